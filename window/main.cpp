// The desktop catalogue: the main window on the desktop's dialogs, until it
// closes.  An error while the window is built is shown (engine messages are
// Windows-1251 text) and ends the program.
#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "platform/Codepage.h"
#include "window/Dialogs.h"
#include "window/MainWindow.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  zemlato::QtDialogs dialogs;
  try {
    zemlato::MainWindow window(dialogs);
    window.show();
    return application.exec();
  } catch (const std::exception& error) {
    QMessageBox::critical(nullptr, zemlato::kMainWindowCaption,
                          QString::fromStdU16String(platform::Win1251ToWide(error.what())));
    return 1;
  }
}
