// Binds a grid to its dataset's model both ways: the grid selects the row of
// the dataset's current record whenever it moves, a row the user picks moves
// the dataset, the column widths and the stretching columns survive the
// model's resets, rows the model colours keep their colour when selected,
// and a click on a column's title orders the rows shown.
#pragma once

#include <functional>

class QAbstractItemModel;
class QTableView;

namespace zemlato {

class DataSetModel;

// Runs a handler and shows what it throws (the main window's guard).
using HandlerGuard = std::function<void(const std::function<void()>&)>;

// Gives `grid` the model `model` (owned by the caller, outliving the grid's
// use of it), keeping the widths the grid's columns had; moves of the
// dataset that the user starts run under `guard`.  With `shown`, a model
// over `model` with the same rows (owned by the caller too), the grid shows
// that one instead.  The grid shows the rows through a SortedRowsModel
// (owned by the model it orders), so a click on a column's title orders
// them without touching the dataset's query.
void BindGrid(QTableView& grid, DataSetModel& model, HandlerGuard guard, QAbstractItemModel* shown = nullptr);

}  // namespace zemlato
