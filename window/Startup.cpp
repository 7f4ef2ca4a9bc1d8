// Starting the catalogue window, and showing what stops the start.
#include "window/Startup.h"

#include <QApplication>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DataFolder.h"
#include "window/Dialogs.h"
#include "window/MainWindow.h"
#include "window/Translation.h"
#include "window/WorkbenchReport.h"

namespace zemlato {
int RunCatalogueWindow(IDialogs& dialogs, const QStringList& arguments) {
  try {
    QStringList rest = arguments;
    const Language language = TakeLanguageOption(rest).value_or(LanguageOf(QLocale::system()));
    const Translation translation(language);
    std::vector<std::string> args;
    for (const QString& arg : rest) args.push_back(arg.toStdString());
    const std::filesystem::path folder =
        ChooseDataFolder(TakeDataOption(args), std::getenv(kDataFolderVariable), DefaultDataFolder());
    // The window can fill a new catalogue, so its folder is made when missing.
    std::filesystem::create_directories(folder);
    MainWindow window(dialogs, folder);
    window.show();
    return QApplication::exec();
  } catch (const std::exception& error) {
    dialogs.ShowMessage(nullptr, ErrorText(error));
  }
  return 1;
}

}  // namespace zemlato
