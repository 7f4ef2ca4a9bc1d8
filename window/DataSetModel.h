// A grid's model over one engine dataset: the rows and values come from the
// dataset's random-access view, so painting any row costs one record read
// and never walks the table.  The model follows the dataset: it resets when
// the dataset opens, closes or changes its rows, and announces every move
// of the current record so the grid can select that row; the grid moves the
// dataset back with MoveTo when the user picks a row.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kestrin/KestrinDataSet.h"
#include "kestrin/KestrinDataSource.h"
#include "kestrin/KestrinGridView.h"

namespace zemlato {

class DataSetModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The background of a row from the value of its first column (the AID
  // in the title lists) and whether it is the current row; nothing keeps
  // the grid's own colours.
  using RowColour = std::function<std::optional<QColor>(int32_t firstValue, bool current)>;

  // Follows `dataSet`, which must outlive the model.  `titles` replace the
  // field names as column titles, in order, as far as they go; while the
  // dataset is closed they are the grid's columns (with no rows), so the
  // grid keeps its designed columns and their widths.
  explicit DataSetModel(kestrin::TKestrinDataSet& dataSet, QStringList titles = {},
                        QObject* parent = nullptr);
  ~DataSetModel() override;

  void SetRowColour(RowColour colour) { rowColour_ = std::move(colour); }
  // Column `column`'s values are drawn right-aligned (numbers).
  void AlignRight(int column) { rightAligned_.push_back(column); }
  // The columns are AnimeInfo fields: each value is shown as
  // CatalogueCellText gives it (an empty cell for a number the title does
  // not have, the type's name for the type).
  void ShowCatalogueValues() { catalogueValues_ = true; }
  // The text of an empty "Title" cell, looked up by the row's AID (its
  // first column): a main title too long for the field is kept elsewhere.
  using TitleLookup = std::function<QString(int32_t aid)>;
  void SetEmptyTitle(TitleLookup lookup) { emptyTitle_ = std::move(lookup); }

  // While paused the model stops following its dataset and shows it as
  // closed, so a long loop that changes the dataset record by record does
  // not make the grid read every row again after each one; resuming shows
  // the dataset as it is then.
  void SetPaused(bool paused) { source_.SetEnabled(!paused); }

  // The 0-based row of the dataset's current record; -1 when there is none.
  int CurrentRow() const { return currentRow_; }
  // Makes row `row` the dataset's current record (nothing when it already
  // is or lies outside the rows).  Engine errors escape.
  void MoveTo(int row);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  // Display text (stored values as the characters they stand for,
  // ShownCellValue), the alignment of
  // right-aligned columns and, with a row colour set, the background;
  // nothing for null values and for what a title does not have
  // (ShowCatalogueValues).
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 signals:
  // The open dataset's current record is now row `row` (-1: none); also
  // after every reset while the dataset is open.
  void CurrentRowChanged(int row);

 private:
  class Link;

  // The dataset's rows or state changed: the grid reads everything again.
  void Reset();
  // The dataset's records changed: with as many rows and columns as before
  // every cell is read again without a reset, else Reset.
  void Changed();
  // The dataset's current record may have moved.
  void Scrolled();
  // The current record's values changed in place.
  void CurrentRecordEdited();
  int ReadCurrentRow() const;
  // The dataset is open and followed (not paused).
  bool Following() const;
  // The columns: the dataset's fields when followed, else the titles.
  int ReadColumnCount() const;

  kestrin::TKestrinDataSet& dataSet_;
  // Declared before the link so that it forgets its rows before the model
  // reads them again.
  mutable kestrin::TKestrinGridView view_;
  kestrin::TKestrinDataSource source_;
  std::unique_ptr<Link> link_;
  QStringList titles_;
  RowColour rowColour_;
  std::vector<int> rightAligned_;
  bool catalogueValues_ = false;
  TitleLookup emptyTitle_;
  int rows_ = 0;
  int columns_ = 0;
  int currentRow_ = -1;
};

}  // namespace zemlato
