// Keeps the main window's placement - position, size and maximised state -
// and the title grid's column widths between runs, in the settings store
// "qqq" (section "www") of the user's configuration folder.
#pragma once

class QRect;
class QSettings;
class QTableView;
class QWidget;

namespace zemlato {

// Where the window first opens, before any placement was stored: most of
// the screen area `available` (94% of it each way, at most 1280 x 720 so a
// large screen still shows other windows), centred in it.
QRect FirstPlacement(const QRect& available);

// Writes the position of `window` ("Left", "Top"), its whole placement
// ("Geometry": size and maximised state too) and the column widths of
// `titleGrid`.
void SaveWindowPlacement(const QWidget& window, const QTableView& titleGrid);

// Gives `window` the stored placement (or, without one, the stored
// position) and `titleGrid` the stored widths of its columns that do not
// stretch, when the store has them (widths only when their count matches
// the grid's columns); otherwise both stay as they are.
void RestoreWindowPlacement(QWidget& window, QTableView& titleGrid);

}  // namespace zemlato
