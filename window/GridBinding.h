// Binds a grid to its dataset's model both ways: the grid selects the row of
// the dataset's current record whenever it moves, a row the user picks moves
// the dataset, the column widths survive the model's resets, and rows the
// model colours keep their colour when selected.
#pragma once

#include <functional>

class QTableView;

namespace zemlato {

class DataSetModel;

// Runs a handler and shows what it throws (the main window's guard).
using HandlerGuard = std::function<void(const std::function<void()>&)>;

// Gives `grid` the model `model` (owned by the caller, outliving the grid's
// use of it), keeping the widths the grid's columns had; moves of the
// dataset that the user starts run under `guard`.
void BindGrid(QTableView& grid, DataSetModel& model, HandlerGuard guard);

}  // namespace zemlato
