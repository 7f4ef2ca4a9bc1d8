// The tabs' control builders.
#include "window/Controls.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <algorithm>
#include <climits>

namespace zemlato {

// The caption is the button's text; the hint, when given, becomes its tooltip.
QPushButton* Button(const char* name, const QString& caption, const QString& hint) {
  return Named(new QPushButton(caption), name, hint);
}

QLineEdit* Edit(const char* name, const QString& text, bool readOnly) {
  auto* edit = Named(new QLineEdit(text), name);
  edit->setReadOnly(readOnly);
  return edit;
}

// The minimum height lets the memo shrink as far as kScrollAreaMinimumHeight, so every tab fits
// the window.
QPlainTextEdit* Memo(const char* name, bool readOnly) {
  auto* memo = Named(new QPlainTextEdit, name);
  memo->setReadOnly(readOnly);
  memo->setMinimumHeight(kScrollAreaMinimumHeight);
  return memo;
}

// Qt shows the special value text at the minimum, 0. It is a blank and not an empty string,
// because an empty special text would turn the feature off and show "0".
QSpinBox* SpinEdit(const char* name, bool enabled) {
  auto* spin = Named(new QSpinBox, name);
  spin->setRange(0, INT_MAX);
  // A title that lacks an id shows an empty field, not a 0.
  spin->setSpecialValueText(QStringLiteral(" "));
  spin->setEnabled(enabled);
  return spin;
}

QTableView* Grid(const char* name, const QString& hint) {
  auto* grid = Named(new QTableView, name, hint);
  grid->setMinimumHeight(kScrollAreaMinimumHeight);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // Compact rows of one line, without row numbers: a title list runs to
  // tens of thousands of rows.
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Each row is one font line high plus 4 pixels, and Fixed keeps rows from being sized one by
  // one.
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
  return grid;
}

// For example, a text 50 pixels wide in the header's font and 48 in the grid's font needs 50 + 14
// = 64 pixels.
int ColumnWidthFor(const QTableView& grid, const QString& text) {
  // The cell's margins and the header's sort mark on either side.
  constexpr int kPadding = 14;
  const int header = grid.horizontalHeader()->fontMetrics().horizontalAdvance(text);
  return std::max(header, grid.fontMetrics().horizontalAdvance(text)) + kPadding;
}

void SetColumns(QTableView* grid, std::initializer_list<GridColumn> columns) {
  // The model is parented to the grid, so it is deleted with the grid; it starts with no rows and
  // one column for each GridColumn.
  auto* model = new QStandardItemModel(0, static_cast<int>(columns.size()), grid);
  int column = 0;
  for (const GridColumn& each : columns) model->setHeaderData(column++, Qt::Horizontal, each.title);
  grid->setModel(model);
  QHeaderView* header = grid->horizontalHeader();
  column = 0;
  for (const GridColumn& each : columns) {
    // Each column gets the wider of its title and its sample. A stretching column's resize mode
    // then sizes it from the room the others leave.
    grid->setColumnWidth(column, std::max(ColumnWidthFor(*grid, each.title), ColumnWidthFor(*grid, each.sample)));
    if (each.stretch) header->setSectionResizeMode(column, QHeaderView::Stretch);
    ++column;
  }
}

// With a buddy, the label's shortcut letter moves the focus to that widget.
QLabel* Caption(const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text);
  if (buddy) label->setBuddy(buddy);
  return label;
}

QLabel* ValueLabel(const char* name, const QString& text) { return Named(new QLabel(text), name); }

// A point size of 0 or less keeps the font's own size and only makes it bold.
QFont Bold(QFont font, int pointSize) {
  font.setBold(true);
  if (pointSize > 0) font.setPointSize(pointSize);
  return font;
}

// The layout is returned without a parent; the caller adds it to its own layout.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, bool stretch) {
  auto* row = new QHBoxLayout;
  for (QWidget* widget : widgets) row->addWidget(widget);
  if (stretch) row->addStretch();
  return row;
}

}  // namespace zemlato
