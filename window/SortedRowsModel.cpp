// The row order of a sorted grid: one read of the sort column per row, then
// a stable sort by collation keys or numbers.
#include "window/SortedRowsModel.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>
#include <optional>

namespace zemlato {

// Presents the source's rows in an order computed by Order, held as two inverse permutations that
// stay empty while the source order is shown. Source resets are mirrored and re-sorted with the
// remembered column and direction. A change covering every row triggers a new order through a
// layout change that moves persistent indexes, and smaller changes are forwarded to their shown
// rows. Row and column counts come straight from the source, so the proxy never hides a row.
SortedRowsModel::SortedRowsModel(QAbstractItemModel& source, QObject* parent)
    : QAbstractProxyModel(parent), source_(source) {
  setSourceModel(&source);
  // Views are told before the source changes, so they drop their indexes while the old mapping
  // still matches.
  connect(&source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
  connect(&source, &QAbstractItemModel::modelReset, this, [this] {
    // The order is rebuilt before endResetModel, so views reading rows after the reset see the new
    // mapping.
    Order();
    endResetModel();
  });
  connect(&source, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
            // Only a change spanning the first row through the last orders the rows again; a
            // smaller range is forwarded row by row as it stands.
            if (first.row() == 0 && last.row() == rowCount() - 1) return AllRowsChanged(first.column(), last.column(), roles);
            for (int row = first.row(); row <= last.row(); ++row) {
              // Shown rows of consecutive source rows need not be adjacent, so each row gets its
              // own signal; a row with no shown row is skipped.
              const int shown = ShownRow(row);
              if (shown >= 0) emit dataChanged(index(shown, first.column()), index(shown, last.column()), roles);
            }
          });
  connect(&source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
}

void SortedRowsModel::AllRowsChanged(int firstColumn, int lastColumn, const QList<int>& roles) {
  // With the source order shown no row moves, so only dataChanged is needed.
  if (!toShown_.empty()) {
    // The values ordered by may have changed: the rows are ordered again,
    // each index the views hold following its row.
    emit layoutAboutToBeChanged();
    const QModelIndexList held = persistentIndexList();
    std::vector<int> heldRows;
    heldRows.reserve(held.size());
    // Held indexes are translated to source rows before Order replaces the mapping, then mapped
    // back. For example, an index on shown row 0 that held source row 5 follows source row 5 to
    // its new shown row.
    for (const QModelIndex& index : held) heldRows.push_back(SourceRow(index.row()));
    Order();
    QModelIndexList moved;
    for (qsizetype i = 0; i < held.size(); ++i) moved << index(ShownRow(heldRows[i]), held[i].column());
    changePersistentIndexList(held, moved);
    emit layoutChanged();
  }
  emit dataChanged(index(0, firstColumn), index(rowCount() - 1, lastColumn), roles);
}

int SortedRowsModel::ShownRow(int sourceRow) const {
  // Besides the bounds, a source that grew after the last Order has rows beyond the vectors, and
  // those get -1.
  if (sourceRow < 0 || sourceRow >= source_.rowCount()) return -1;
  if (toShown_.empty()) return sourceRow;
  return sourceRow < static_cast<int>(toShown_.size()) ? toShown_[sourceRow] : -1;
}

int SortedRowsModel::SourceRow(int shownRow) const {
  if (shownRow < 0 || shownRow >= source_.rowCount()) return -1;
  if (toSource_.empty()) return shownRow;
  return shownRow < static_cast<int>(toSource_.size()) ? toSource_[shownRow] : -1;
}

void SortedRowsModel::sort(int column, Qt::SortOrder order) {
  beginResetModel();
  column_ = column;
  order_ = order;
  Order();
  endResetModel();
}

void SortedRowsModel::Order() {
  toSource_.clear();
  toShown_.clear();
  const int rows = source_.rowCount();
  // No column, a column outside the source or no rows leaves both vectors empty, which means the
  // source order.
  if (column_ < 0 || column_ >= source_.columnCount() || rows == 0) return;

  std::vector<QString> texts(rows);
  std::vector<std::optional<qlonglong>> numbers(rows);
  bool numeric = true;
  for (int row = 0; row < rows; ++row) {
    texts[row] = source_.data(source_.index(row, column_)).toString();
    // Empty cells do not count against a numeric column. For example, "12", "" and "3" sort as
    // numbers with 3 before 12, while "12" and "x" sort by collation.
    if (texts[row].isEmpty()) continue;
    bool ok = false;
    const qlonglong number = texts[row].toLongLong(&ok);
    if (ok) numbers[row] = number;
    numeric = numeric && ok;
  }
  // Without a language of their own (the C locale) names still sort as
  // words, not by character codes.
  const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
  QCollator collator{locale};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::vector<QCollatorSortKey> keys;
  // Sort keys are built once per row for text columns, so each comparison does not collate both
  // strings again.
  if (!numeric) {
    keys.reserve(rows);
    for (const QString& text : texts) keys.push_back(collator.sortKey(text));
  }
  toSource_.resize(rows);
  std::iota(toSource_.begin(), toSource_.end(), 0);
  const bool descending = order_ == Qt::DescendingOrder;
  std::stable_sort(toSource_.begin(), toSource_.end(), [&](int a, int b) {
    const bool emptyA = texts[a].isEmpty();
    const bool emptyB = texts[b].isEmpty();
    // Empty cells are decided before the direction is applied, so they come last in both orders;
    // two empty cells compare equal.
    if (emptyA || emptyB) return !emptyA && emptyB;
    // Dereferencing is valid because numeric means every non-empty cell parsed, and empty cells
    // returned above.
    const int compared = numeric ? (*numbers[a] < *numbers[b] ? -1 : *numbers[a] > *numbers[b] ? 1 : 0)
                                 : keys[a].compare(keys[b]);
    // Equal values give false in both directions, so the stable sort keeps their source order.
    return descending ? compared > 0 : compared < 0;
  });
  toShown_.resize(rows);
  // Inverts the permutation: toSource_ {2, 0, 1} gives toShown_ {1, 2, 0}.
  for (int shown = 0; shown < rows; ++shown) toShown_[toSource_[shown]] = shown;
}

QModelIndex SortedRowsModel::index(int row, int column, const QModelIndex& parent) const {
  // A flat table: an index with a parent, or one out of range, is invalid.
  if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return {};
  return createIndex(row, column);
}

QModelIndex SortedRowsModel::parent(const QModelIndex&) const { return {}; }

int SortedRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : source_.rowCount(); }

int SortedRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : source_.columnCount();
}

QModelIndex SortedRowsModel::mapToSource(const QModelIndex& proxyIndex) const {
  if (!proxyIndex.isValid()) return {};
  const int row = SourceRow(proxyIndex.row());
  return row < 0 ? QModelIndex() : source_.index(row, proxyIndex.column());
}

QModelIndex SortedRowsModel::mapFromSource(const QModelIndex& sourceIndex) const {
  if (!sourceIndex.isValid()) return {};
  const int row = ShownRow(sourceIndex.row());
  return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

QVariant SortedRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The vertical header comes from the base class, which numbers the shown rows, and not from the
  // source's row headers.
  if (orientation == Qt::Vertical) return QAbstractItemModel::headerData(section, orientation, role);
  return source_.headerData(section, orientation, role);
}

}  // namespace zemlato
