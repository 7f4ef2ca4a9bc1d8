// A grid model that shows another model's rows in the order of one column,
// chosen by a click on the column's title: the grid's own query or filter
// stays as it is, only the rows it gave are put in order.  Texts compare in
// the user's collation as they are shown (a name's characters, not its
// stored references); a column whose every value is a whole number
// compares as numbers; empty cells (values a title does not have) come
// last in both directions.  The order holds over every reset of the
// source (a new quick filter, a rebuilt list) until the user clears it.
#pragma once

#include <QAbstractProxyModel>
#include <vector>

namespace zemlato {

class SortedRowsModel final : public QAbstractProxyModel {
  Q_OBJECT

 public:
  // Shows `source` (which must outlive this model) in its own order.
  explicit SortedRowsModel(QAbstractItemModel& source, QObject* parent = nullptr);

  // The row shown for source row `row`, and back; -1 outside the rows.
  int ShownRow(int sourceRow) const;
  int SourceRow(int shownRow) const;

  // Orders the rows by `column` (-1: the source's own order).
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
  QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
  // The source's column titles.
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  // Reads the sort column of every source row and orders them.
  void Order();
  // Every source row's values in the columns from `firstColumn` to
  // `lastColumn` changed: ordered again, then shown.
  void AllRowsChanged(int firstColumn, int lastColumn, const QList<int>& roles);

  QAbstractItemModel& source_;
  int column_ = -1;
  Qt::SortOrder order_ = Qt::AscendingOrder;
  // shown row -> source row, and source row -> shown row; empty while
  // the rows are in the source's order.
  std::vector<int> toSource_;
  std::vector<int> toShown_;
};

}  // namespace zemlato
