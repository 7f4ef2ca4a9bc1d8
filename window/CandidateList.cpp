// The table of unresolved lines' candidates.
#include "window/CandidateList.h"

#include <QHeaderView>

#include "window/WorkbenchReport.h"

namespace zemlato {

namespace {

// Where a row's line and candidate are kept: the line's place in lines_
// and the candidate's place among its candidates.
constexpr int kLineRole = Qt::UserRole;
// Both roles are set only on column 0's item; PickAt and RemoveLine read them from there.
constexpr int kCandidateRole = Qt::UserRole + 1;

// Enabled and selectable but not editable; the table takes ownership of the item once it is set in
// a cell.
QTableWidgetItem* Cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

}  // namespace

CandidateList::CandidateList(QWidget* parent) : QTableWidget(0, 4, parent) {
  setObjectName("Candidates");
  setHorizontalHeaderLabels({tr("Line"), tr("AID"), tr("Title"), tr("Score")});
  setToolTip(tr("Щелчок по варианту добавляет его в список"));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  verticalHeader()->setVisible(false);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
}

QString CandidateList::CaptionText() { return tr("Варианты нераспознанных строк:"); }

// The line is stored once, and each row points to it by its slot in lines_. For example, a line
// with three candidates gives three rows with the same slot and candidate places 0, 1 and 2; only
// the first row shows the line's text. A line without candidates still takes a slot but adds no
// rows.
void CandidateList::Add(const RecognisedLine& line) {
  const int lineSlot = static_cast<int>(lines_.size());
  lines_.push_back(line);
  for (std::size_t i = 0; i < line.candidates.size(); ++i) {
    const ScoredTitle& candidate = line.candidates[i];
    const int row = rowCount();
    insertRow(row);
    QTableWidgetItem* first = Cell(i == 0 ? FromCatalogueText(line.input) : QString());
    first->setData(kLineRole, lineSlot);
    first->setData(kCandidateRole, static_cast<int>(i));
    setItem(row, 0, first);
    setItem(row, 1, Cell(QString::number(candidate.aid)));
    setItem(row, 2, Cell(FromCatalogueText(candidate.name)));
    setItem(row, 3, Cell(QString::fromStdString(ScorePercent(candidate.score)) + "%"));
  }
}

// Both must be emptied together, since the rows' slots index into lines_.
void CandidateList::Clear() {
  setRowCount(0);
  lines_.clear();
}

// The row's slot and candidate place lead back to the stored line and its candidate; the line is
// returned whole, with that candidate's AID.
std::optional<CandidateList::Pick> CandidateList::PickAt(int row) const {
  const QTableWidgetItem* first = row >= 0 && row < rowCount() ? item(row, 0) : nullptr;
  if (!first) return std::nullopt;
  const RecognisedLine& line = lines_.at(static_cast<std::size_t>(first->data(kLineRole).toInt()));
  return Pick{line, line.candidates.at(static_cast<std::size_t>(first->data(kCandidateRole).toInt())).aid};
}

// Walks from the last row up, so that removing a row doesn't shift the rows still to be checked.
// The lines_ entry stays, keeping the other rows' slots valid. Rows are matched by the line's memo
// index, not by slot.
void CandidateList::RemoveLine(std::size_t index) {
  for (int row = rowCount() - 1; row >= 0; --row) {
    const std::size_t slot = static_cast<std::size_t>(item(row, 0)->data(kLineRole).toInt());
    if (lines_.at(slot).index == index) removeRow(row);
  }
}

}  // namespace zemlato
