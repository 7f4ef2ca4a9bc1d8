// The desktop catalogue: the main window over the catalogue in the data
// folder ("--data DIR", else $ZEMLATO_DATA, else the program's folder) on
// the desktop's dialogs, until it closes.  An error while the window is
// built is shown (engine messages are Windows-1251 text) and ends the
// program.
#include <QApplication>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/DataFolder.h"
#include "db/values/KestrinException.h"
#include "platform/Codepage.h"
#include "window/Dialogs.h"
#include "window/MainWindow.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setApplicationDisplayName("Zemlato");
  zemlato::QtDialogs dialogs;
  try {
    std::vector<std::string> args;
    for (const QString& arg : application.arguments().mid(1)) args.push_back(arg.toStdString());
    const std::filesystem::path folder = zemlato::ChooseDataFolder(
        zemlato::TakeDataOption(args), std::getenv(zemlato::kDataFolderVariable), zemlato::ExecutableFolder());
    zemlato::MainWindow window(dialogs, folder);
    window.show();
    return application.exec();
  } catch (const kestrin::EKestrinException& error) {
    dialogs.ShowMessage(nullptr, QString::fromStdU16String(platform::Win1251ToWide(error.what())));
  } catch (const std::exception& error) {
    dialogs.ShowMessage(nullptr, QString::fromUtf8(error.what()));
  }
  return 1;
}
