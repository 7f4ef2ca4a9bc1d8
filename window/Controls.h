// The small builders every tab uses to make its controls: each control gets
// its window name as objectName (the settings store and the tests know the
// controls by it) and, where it has one, its hint; grids get the compact
// row layout of the title lists and their designed columns.
#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

class QFont;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QWidget;

namespace zemlato {

// Lists and multi-line fields may shrink this far, so that every tab fits
// the window's designed size.
inline constexpr int kScrollAreaMinimumHeight = 40;

// Names `widget` (and gives it `hint` when not empty); returns it.
template <class Widget>
Widget* Named(Widget* widget, const char* name, const QString& hint = {}) {
  widget->setObjectName(name);
  if (!hint.isEmpty()) widget->setToolTip(hint);
  return widget;
}

QPushButton* Button(const char* name, const QString& caption, const QString& hint = {});
QLineEdit* Edit(const char* name, const QString& text, bool readOnly = false);
QPlainTextEdit* Memo(const char* name, bool readOnly = false);
// A spin edit over every AID; an empty field stands for no value (0).
QSpinBox* SpinEdit(const char* name, bool enabled);
// A grid of whole rows, one selected at a time, without row numbers.
QTableView* Grid(const char* name, const QString& hint = {});
QLabel* Caption(const QString& text, QWidget* buddy = nullptr);
QLabel* ValueLabel(const char* name, const QString& text = {});
QFont Bold(QFont font, int pointSize = 0);
// A row of widgets, left to right, with a stretch after them.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, bool stretch = true);

// A grid column before the catalogue binds its dataset: its title, and the
// sample text it must show whole (the widest value it holds), or, with
// `stretch`, a column that takes the room the others leave.
struct GridColumn {
  QString title;
  QString sample;
  bool stretch = false;
};

// Gives `grid` its columns, wide enough for their title and sample in the
// grid's font; stretching columns share the room left.
void SetColumns(QTableView* grid, std::initializer_list<GridColumn> columns);

// The width a grid column needs to show `text` whole in `grid`'s font.
int ColumnWidthFor(const QTableView& grid, const QString& text);

// The sample of an AID column: six digits.
inline const QString kAidSample = QStringLiteral("999999");

}  // namespace zemlato
