// A grid model that shows another model's columns with one more column
// after a key column, whose text is looked up from the key: the personal
// list's grid shows each entry's title beside its AID.  Rows, the other
// columns and every change of the source pass through unchanged.
#pragma once

#include <QAbstractProxyModel>
#include <functional>

namespace zemlato {

class LookupColumnModel final : public QAbstractProxyModel {
  Q_OBJECT

 public:
  // The text of the looked-up column for a row's key text.
  using Lookup = std::function<QString(const QString& key)>;

  // Shows `source` (which must outlive this model) with a column titled
  // `title` after column `keyColumn`, filled by `lookup`.
  LookupColumnModel(QAbstractItemModel& source, int keyColumn, QString title, Lookup lookup,
                    QObject* parent = nullptr);

  // The added column's position.
  int LookupColumn() const { return keyColumn_ + 1; }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
  QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  // The source column shown at `column` (not the looked-up one).
  int SourceColumn(int column) const { return column < LookupColumn() ? column : column - 1; }

  int keyColumn_;
  QString title_;
  Lookup lookup_;
};

}  // namespace zemlato
