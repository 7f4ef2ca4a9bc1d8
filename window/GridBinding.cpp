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
#include "window/SortedRowsModel.h"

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

// A column's width and whether it takes the room the others leave.
struct ColumnLayout {
  int width = 0;
  QHeaderView::ResizeMode mode = QHeaderView::Interactive;
};

std::vector<ColumnLayout> ColumnLayouts(const QTableView& grid) {
  std::vector<ColumnLayout> columns;
  const QHeaderView& header = *grid.horizontalHeader();
  for (int column = 0; column < header.count(); ++column)
    columns.push_back({grid.columnWidth(column), header.sectionResizeMode(column)});
  return columns;
}

void SetColumnLayouts(QTableView& grid, const std::vector<ColumnLayout>& layouts) {
  QHeaderView& header = *grid.horizontalHeader();
  const int columns = header.count();
  for (int column = 0; column < columns && column < static_cast<int>(layouts.size()); ++column) {
    header.setSectionResizeMode(column, layouts[column].mode);
    grid.setColumnWidth(column, layouts[column].width);
  }
}

// Selects the row that shows the dataset's row `row`.
void SelectRow(QTableView& grid, SortedRowsModel& shown, int row) {
  row = shown.ShownRow(row);
  if (row < 0 || grid.currentIndex().row() == row) return;
  const int column = std::max(grid.currentIndex().column(), 0);
  grid.selectionModel()->setCurrentIndex(shown.index(row, column),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace

void BindGrid(QTableView& grid, DataSetModel& model, HandlerGuard guard, QAbstractItemModel* shownModel) {
  QAbstractItemModel& rows = shownModel ? *shownModel : model;
  // Goes with the model it orders.
  auto& shown = *new SortedRowsModel(rows, &rows);
  // The widths the grid was designed with (or restored to) outlive every
  // reset of the model, which would give each column the default width.
  auto layouts = std::make_shared<std::vector<ColumnLayout>>(ColumnLayouts(grid));
  grid.setItemDelegate(new RowColourDelegate(&grid));
  grid.setModel(&shown);
  SetColumnLayouts(grid, *layouts);
  QObject::connect(&shown, &QAbstractItemModel::modelAboutToBeReset, &grid, [&grid, layouts] {
    if (grid.horizontalHeader()->count() > 0) *layouts = ColumnLayouts(grid);
  });
  QObject::connect(&shown, &QAbstractItemModel::modelReset, &grid,
                   [&grid, layouts] { SetColumnLayouts(grid, *layouts); });
  QObject::connect(&model, &DataSetModel::CurrentRowChanged, &grid,
                   [&grid, &shown](int row) { SelectRow(grid, shown, row); });
  QObject::connect(grid.selectionModel(), &QItemSelectionModel::currentRowChanged, &grid,
                   [&model, &shown, guard](const QModelIndex& current) {
                     if (current.isValid()) guard([&] { model.MoveTo(shown.SourceRow(current.row())); });
                   });
  // A click on a column's title orders the rows shown; a third click
  // gives back the order of the grid's query.
  grid.horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  grid.horizontalHeader()->setSortIndicatorClearable(true);
  grid.setSortingEnabled(true);
  // The dataset's current record stays selected in the new order.
  QObject::connect(&shown, &QAbstractItemModel::modelReset, &grid,
                   [&grid, &shown, &model] { SelectRow(grid, shown, model.CurrentRow()); });
  SelectRow(grid, shown, model.CurrentRow());
}

}  // namespace zemlato
