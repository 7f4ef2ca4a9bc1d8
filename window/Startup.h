// The desktop program's start: the data folder from the command line or the
// environment, the main window over it, and the message loop until the
// window closes, in the language of the command line or the system
// locale.  An error before the loop runs (an unknown language too) is
// shown and ends the program.
#pragma once

#include <QStringList>

namespace zemlato {

class IDialogs;

// Runs the catalogue window with the program's `arguments` (without the
// program name; "--data DIR" names the data folder, else $ZEMLATO_DATA,
// else the program's folder when it is writable, else the user's data
// folder for the program; "--lang en|ru" the language, else the system
// locale's) on `dialogs`.  Returns the message loop's exit
// code, or 1 after showing the error that stopped the start.  A
// QApplication must exist.
int RunCatalogueWindow(IDialogs& dialogs, const QStringList& arguments);

}  // namespace zemlato
