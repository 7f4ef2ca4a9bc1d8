// The looked-up column over a source model.
#include "window/LookupColumnModel.h"

namespace zemlato {

// Only the source's resets and data changes are forwarded; the source must be set before these
// connections, since every method below reads sourceModel().
LookupColumnModel::LookupColumnModel(QAbstractItemModel& source, int keyColumn, QString title, Lookup lookup,
                                     QObject* parent)
    : QAbstractProxyModel(parent), keyColumn_(keyColumn), title_(std::move(title)), lookup_(std::move(lookup)) {
  setSourceModel(&source);
  // A reset of the source is a reset of this model too, so a view drops every index before the
  // source's row or column counts change underneath it.
  connect(&source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
  connect(&source, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
  connect(&source, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
            // The looked-up text follows its key, so the whole rows change.
            emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), columnCount() - 1), roles);
          });
}

QModelIndex LookupColumnModel::index(int row, int column, const QModelIndex& parent) const {
  // Flat table: only top-level indexes inside the current counts are made, with no internal
  // pointer.
  if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return {};
  return createIndex(row, column);
}

QModelIndex LookupColumnModel::parent(const QModelIndex&) const { return {}; }

int LookupColumnModel::rowCount(const QModelIndex& parent) const {
  // The same number of rows as the source, so a row number means the same record on both sides.
  return parent.isValid() ? 0 : sourceModel()->rowCount();
}

int LookupColumnModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  const int columns = sourceModel()->columnCount();
  // The column is added only when the key column exists: with 3 source columns and keyColumn_ 1
  // there are 4 columns and the looked-up one is 2; with keyColumn_ 3 the count stays 3.
  return columns > keyColumn_ ? columns + 1 : columns;
}

QModelIndex LookupColumnModel::mapToSource(const QModelIndex& proxyIndex) const {
  // The looked-up column has no source cell, so it maps to an invalid index; data() and flags()
  // answer for it themselves.
  if (!proxyIndex.isValid() || proxyIndex.column() == LookupColumn()) return {};
  return sourceModel()->index(proxyIndex.row(), SourceColumn(proxyIndex.column()));
}

QModelIndex LookupColumnModel::mapFromSource(const QModelIndex& sourceIndex) const {
  if (!sourceIndex.isValid()) return {};
  // Source columns from the looked-up position on move right by one: with keyColumn_ 1, source
  // column 2 shows at 3, while columns 0 and 1 keep their places.
  const int column = sourceIndex.column() < LookupColumn() ? sourceIndex.column() : sourceIndex.column() + 1;
  return index(sourceIndex.row(), column);
}

QVariant LookupColumnModel::data(const QModelIndex& index, int role) const {
  // Every other column is read from the source through mapToSource in the base class.
  if (!index.isValid() || index.column() != LookupColumn()) return QAbstractProxyModel::data(index, role);
  const QModelIndex key = sourceModel()->index(index.row(), keyColumn_);
  // The lookup runs on each display request, with the key cell's display text, and nothing is
  // cached.
  if (role == Qt::DisplayRole) return lookup_(key.data().toString());
  // Drawn like the rest of its row.
  if (role == Qt::BackgroundRole) return key.data(role);
  return {};
}

QVariant LookupColumnModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Vertical sections are rows, which are not shifted.
  if (orientation != Qt::Horizontal) return sourceModel()->headerData(section, orientation, role);
  // Only the title text is given; other roles of this section are empty.
  if (section == LookupColumn()) return role == Qt::DisplayRole ? QVariant(title_) : QVariant();
  return sourceModel()->headerData(SourceColumn(section), orientation, role);
}

Qt::ItemFlags LookupColumnModel::flags(const QModelIndex& index) const {
  // Neither editable nor draggable: the text comes from the key and cannot be set here.
  if (index.isValid() && index.column() == LookupColumn()) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  return QAbstractProxyModel::flags(index);
}

}  // namespace zemlato
