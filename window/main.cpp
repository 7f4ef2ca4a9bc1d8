// The desktop catalogue: the main window on the desktop's dialogs until it
// closes (window/Startup.h).
#include <QApplication>

#include "window/Dialogs.h"
#include "window/Startup.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setApplicationDisplayName("Zemlato");
  zemlato::QtDialogs dialogs;
  return zemlato::RunCatalogueWindow(dialogs, application.arguments().mid(1));
}
