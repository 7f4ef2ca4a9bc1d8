// The window placement store: keys "Left", "Top", "Geometry" and the list of
// column widths, under the title grid's object name, in section "www".
#include "window/WindowPlacement.h"

#include <QHeaderView>
#include <QRect>
#include <QSettings>
#include <QTableView>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace zemlato {
namespace {

constexpr const char* kSection = "www";
constexpr const char* kLeft = "Left";
constexpr const char* kTop = "Top";
constexpr const char* kGeometry = "Geometry";
constexpr const char* kTitleGridColumns = "RxDBGrid1";

// Opens the store at its current path (tests move it between runs).
std::unique_ptr<QSettings> OpenStore() {
  // A new store is opened on every call, so each save or restore reads the file afresh. The group
  // makes every key live under "www".
  auto store = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "qqq");
  store->beginGroup(kSection);
  return store;
}

}  // namespace

QRect FirstPlacement(const QRect& available) {
  constexpr QSize kLargest(1280, 720);
  constexpr double kShare = 0.94;
  // Each side is 94% of the available side, capped at 1280 x 720. For example, 1920 x 1080 gives
  // 1804 x 1015, capped to 1280 x 720. A 1024 x 768 area gives 962 x 721, capped to 962 x 720.
  const QSize size(std::min(kLargest.width(), static_cast<int>(available.width() * kShare)),
                   std::min(kLargest.height(), static_cast<int>(available.height() * kShare)));
  QRect placement(QPoint(), size);
  // Moving the centre keeps the size and centres the rectangle in the available area.
  placement.moveCenter(available.center());
  return placement;
}

void SaveWindowPlacement(const QWidget& window, const QTableView& titleGrid) {
  const std::unique_ptr<QSettings> store = OpenStore();
  // Left and Top are written alongside Geometry so that restoring has a position to fall back on.
  store->setValue(kLeft, window.x());
  store->setValue(kTop, window.y());
  store->setValue(kGeometry, window.saveGeometry());
  QVariantList widths;
  // One width per header section, in column order, so restoring can match them by index.
  for (int column = 0; column < titleGrid.horizontalHeader()->count(); ++column)
    widths.append(titleGrid.columnWidth(column));
  store->setValue(kTitleGridColumns, widths);
}

void RestoreWindowPlacement(QWidget& window, QTableView& titleGrid) {
  const std::unique_ptr<QSettings> store = OpenStore();
  // restoreGeometry fails on a missing or unreadable value. The position is then used only when
  // both Left and Top convert to numbers.
  if (!window.restoreGeometry(store->value(kGeometry).toByteArray())) {
    bool leftOk = false;
    bool topOk = false;
    const int left = store->value(kLeft).toInt(&leftOk);
    const int top = store->value(kTop).toInt(&topOk);
    if (leftOk && topOk) window.move(left, top);
  }
  QHeaderView& header = *titleGrid.horizontalHeader();
  const QVariantList widths = store->value(kTitleGridColumns).toList();
  // If the counts differ, for example after the grid gained a column, no width is applied at all.
  if (widths.size() != header.count()) return;
  for (int column = 0; column < widths.size(); ++column) {
    bool ok = false;
    const int width = widths[column].toInt(&ok);
    // Values that are not numbers or are not positive are ignored. Stretching columns are skipped
    // because the header sizes them itself.
    if (ok && width > 0 && header.sectionResizeMode(column) != QHeaderView::Stretch)
      titleGrid.setColumnWidth(column, width);
  }
}

}  // namespace zemlato
