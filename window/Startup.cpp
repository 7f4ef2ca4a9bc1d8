// Starting the catalogue window, and showing what stops the start.
#include "window/Startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/DataFolder.h"
#include "window/Dialogs.h"
#include "window/MainWindow.h"
#include "window/Translation.h"
#include "window/WorkbenchReport.h"

namespace zemlato {
namespace {

// The program's own folder when the catalogue can be saved there (a program
// unpacked or built in the user's folders), else the user's data folder for
// the program (an installed program, whose folder belongs to the system).
std::filesystem::path DefaultDataFolder() {
  const std::filesystem::path program = ExecutableFolder();
  if (QFileInfo(QString::fromStdU16String(program.u16string())).isWritable()) return program;
  const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(user);
  return user.toStdU16String();
}

}  // namespace

int RunCatalogueWindow(IDialogs& dialogs, const QStringList& arguments) {
  try {
    QStringList rest = arguments;
    const Language language = TakeLanguageOption(rest).value_or(LanguageOf(QLocale::system()));
    const Translation translation(language);
    std::vector<std::string> args;
    for (const QString& arg : rest) args.push_back(arg.toStdString());
    const std::filesystem::path folder =
        ChooseDataFolder(TakeDataOption(args), std::getenv(kDataFolderVariable), DefaultDataFolder());
    MainWindow window(dialogs, folder);
    window.show();
    return QApplication::exec();
  } catch (const std::exception& error) {
    dialogs.ShowMessage(nullptr, ErrorText(error));
  }
  return 1;
}

}  // namespace zemlato
