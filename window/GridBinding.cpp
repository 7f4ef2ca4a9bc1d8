// The two-way binding of a grid and its dataset model.
#include "window/GridBinding.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <memory>
#include <vector>

#include "window/DataSetModel.h"

namespace zemlato {
namespace {

// A coloured row is drawn in its own colour also when selected: the
// catalogue has selected forms of its row colours.
class RowColourDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(Qt::BackgroundRole).isValid()) option->state &= ~QStyle::State_Selected;
  }
};

std::vector<int> ColumnWidths(const QTableView& grid) {
  std::vector<int> widths;
  for (int column = 0; column < grid.horizontalHeader()->count(); ++column)
    widths.push_back(grid.columnWidth(column));
  return widths;
}

void SetColumnWidths(QTableView& grid, const std::vector<int>& widths) {
  const int columns = grid.horizontalHeader()->count();
  for (int column = 0; column < columns && column < static_cast<int>(widths.size()); ++column)
    grid.setColumnWidth(column, widths[column]);
}

void SelectRow(QTableView& grid, DataSetModel& model, int row) {
  if (row < 0 || grid.currentIndex().row() == row) return;
  const int column = std::max(grid.currentIndex().column(), 0);
  grid.selectionModel()->setCurrentIndex(model.index(row, column),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace

void BindGrid(QTableView& grid, DataSetModel& model, HandlerGuard guard) {
  // The widths the grid was designed with (or restored to) outlive every
  // reset of the model, which would give each column the default width.
  auto widths = std::make_shared<std::vector<int>>(ColumnWidths(grid));
  grid.setItemDelegate(new RowColourDelegate(&grid));
  grid.setModel(&model);
  SetColumnWidths(grid, *widths);
  QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset, &grid, [&grid, widths] {
    if (grid.horizontalHeader()->count() > 0) *widths = ColumnWidths(grid);
  });
  QObject::connect(&model, &QAbstractItemModel::modelReset, &grid,
                   [&grid, widths] { SetColumnWidths(grid, *widths); });
  QObject::connect(&model, &DataSetModel::CurrentRowChanged, &grid,
                   [&grid, &model](int row) { SelectRow(grid, model, row); });
  QObject::connect(grid.selectionModel(), &QItemSelectionModel::currentRowChanged, &grid,
                   [&model, guard](const QModelIndex& current) {
                     if (current.isValid()) guard([&] { model.MoveTo(current.row()); });
                   });
  SelectRow(grid, model, model.CurrentRow());
}

}  // namespace zemlato
