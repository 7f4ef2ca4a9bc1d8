// The grid model over a dataset's random-access view, and the data link
// through which the dataset tells it what changed.
#include "window/DataSetModel.h"

#include <algorithm>
#include <exception>

#include "app/TitleDisplay.h"
#include "kestrin/KestrinField.h"
#include "platform/Codepage.h"
#include "platform/StoredText.h"

namespace zemlato {

class DataSetModel::Link final : public kestrin::TKestrinDataLink {
 public:
  explicit Link(DataSetModel& model) : model_(model) {}

 protected:
  void ActiveChanged() override { model_.Reset(); }
  void DataSetChanged() override { model_.Changed(); }
  void LayoutChanged() override { model_.Reset(); }
  void DataSetScrolled(int32_t) override { model_.Scrolled(); }
  void RecordChanged(kestrin::TKestrinField* field) override {
    if (field) {
      model_.CurrentRecordEdited();
    } else {
      model_.Reset();
    }
  }

 private:
  DataSetModel& model_;
};

namespace {

QString Text(const std::string& text) { return QString::fromStdU16String(platform::ShownText(text)); }

}  // namespace

DataSetModel::DataSetModel(kestrin::TKestrinDataSet& dataSet, QStringList titles, QObject* parent)
    : QAbstractTableModel(parent),
      dataSet_(dataSet),
      view_(dataSet),
      source_(&dataSet),
      link_(std::make_unique<Link>(*this)),
      titles_(std::move(titles)) {
  link_->SetDataSource(&source_);
  rows_ = Following() ? view_.RowCount() : 0;
  columns_ = ReadColumnCount();
  currentRow_ = ReadCurrentRow();
}

DataSetModel::~DataSetModel() { link_->SetDataSource(nullptr); }

int DataSetModel::ReadCurrentRow() const {
  if (!Following() || dataSet_.IsEmpty()) return -1;
  try {
    const int32_t recNo = dataSet_.RecNo();
    return recNo >= 1 && recNo <= rows_ ? recNo - 1 : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

bool DataSetModel::Following() const { return link_->Active(); }

int DataSetModel::ReadColumnCount() const {
  return Following() ? dataSet_.FieldCount() : static_cast<int>(titles_.size());
}

void DataSetModel::Reset() {
  beginResetModel();
  rows_ = Following() ? view_.RowCount() : 0;
  columns_ = ReadColumnCount();
  endResetModel();
  currentRow_ = ReadCurrentRow();
  // A closed or paused dataset has no current record to announce.
  if (Following()) emit CurrentRowChanged(currentRow_);
}

void DataSetModel::Changed() {
  if (!Following() || view_.RowCount() != rows_ || ReadColumnCount() != columns_) return Reset();
  // The same rows: every cell is read again, and the grid keeps the cell
  // it is pressed on, so the double click whose first press moved the
  // dataset (which the engine may announce as a change) still counts.
  if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
  currentRow_ = ReadCurrentRow();
  emit CurrentRowChanged(currentRow_);
}

void DataSetModel::Scrolled() {
  const int row = ReadCurrentRow();
  if (row == currentRow_) return;
  const int old = currentRow_;
  currentRow_ = row;
  // The current row's colour changes with it.
  if (rowColour_ && columns_ > 0) {
    for (int changed : {old, row})
      if (changed >= 0) emit dataChanged(index(changed, 0), index(changed, columns_ - 1), {Qt::BackgroundRole});
  }
  emit CurrentRowChanged(row);
}

void DataSetModel::CurrentRecordEdited() {
  if (currentRow_ >= 0 && columns_ > 0) emit dataChanged(index(currentRow_, 0), index(currentRow_, columns_ - 1));
}

void DataSetModel::MoveTo(int row) {
  if (row < 0 || row >= rows_ || row == currentRow_) return;
  dataSet_.SetRecNo(row + 1);
}

int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_ || index.column() >= columns_ || !Following()) return {};
  try {
    kestrin::TKestrinVariant value;
    if (role == Qt::DisplayRole) {
      const std::string fieldName = dataSet_.Fields(index.column()).FieldName();
      // A null cell reads as empty; a main title too long for its field is
      // null or empty there and shown from where it is kept whole.
      const bool known = view_.GetValue(index.row(), index.column(), value);
      std::optional<std::string> text = known ? value.GetDataAsString() : std::string();
      if (text->empty() && emptyTitle_ && fieldName == "Title" && view_.GetValue(index.row(), 0, value))
        return emptyTitle_(value.GetDataAsSignedInt32());
      if (!known) return {};
      if (catalogueValues_) text = CatalogueCellText(fieldName, std::move(*text));
      if (!text) return {};
      return QString::fromStdU16String(ShownCellValue(fieldName, *text));
    }
    if (role == Qt::TextAlignmentRole &&
        std::find(rightAligned_.begin(), rightAligned_.end(), index.column()) != rightAligned_.end()) {
      return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    }
    if (role == Qt::BackgroundRole && rowColour_) {
      if (!view_.GetValue(index.row(), 0, value)) return {};
      const std::optional<QColor> colour =
          rowColour_(value.GetDataAsSignedInt32(), index.row() == currentRow_);
      if (colour) return *colour;
    }
  } catch (const std::exception&) {
    // A row that cannot be read shows nothing; the dataset's own error
    // reaches the user when it is moved there.
  }
  return {};
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columns_) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  if (section < titles_.size()) return titles_[section];
  return Following() ? Text(dataSet_.Fields(section).FieldName()) : QVariant();
}

}  // namespace zemlato
