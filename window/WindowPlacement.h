// Keeps the main window's screen position and the title grid's column widths
// between runs, in the settings store "qqq" (section "www") of the user's
// configuration folder.
#pragma once

class QSettings;
class QTableView;
class QWidget;

namespace zemlato {

// Writes the position of `window` (not its size) and the column widths of
// `titleGrid`.
void SaveWindowPlacement(const QWidget& window, const QTableView& titleGrid);

// Moves `window` to the stored position and gives `titleGrid` the stored
// column widths, when the store has them (widths only when their count
// matches the grid's columns); otherwise both stay as they are.
void RestoreWindowPlacement(QWidget& window, QTableView& titleGrid);

}  // namespace zemlato
