// Passing dataset events through data sources to their listeners and links.
#include "kestrin/KestrinDataSource.h"

#include <algorithm>

#include "db/access/KestrinDatabaseError.h"
#include "kestrin/KestrinDataSetBase.h"

namespace kestrin {

// ---------------------------------------------------------------------------
// TKestrinDataLink

TKestrinDataLink::~TKestrinDataLink() { SetDataSource(nullptr); }

// The early return for the current source keeps a link from being listed twice in links_. Each
// source the link leaves or joins asks its dataset to recount buffers. UpdateState then runs last,
// so the link's active and editing flags reflect the new source.
void TKestrinDataLink::SetDataSource(TKestrinDataSource* source) {
  if (source == source_) return;
  if (source_) {
    auto& links = source_->links_;
    // Erase-remove drops every entry for this link, not just the first.
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
    source_->LinksBufferCountChanged();
  }
  source_ = source;
  if (source_) {
    source_->links_.push_back(this);
    source_->LinksBufferCountChanged();
  }
  UpdateState();
}

TKestrinDataSetBase* TKestrinDataLink::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

void TKestrinDataLink::SetBufferCount(int32_t count) {
  // Counts below 1 become 1: for example, 0 or -5 both store 1. An unchanged count returns before
  // the dataset is asked to recount.
  count = std::max(count, 1);
  if (count == bufferCount_) return;
  bufferCount_ = count;
  if (source_) source_->LinksBufferCountChanged();
}

// A link is active when it has a source whose state is not dsInactive. It is editing only while
// active and in dsEdit or dsInsert. Each handler fires only when its flag changes, and
// ActiveChanged fires before EditingChanged.
void TKestrinDataLink::UpdateState() {
  bool active = source_ && source_->State() != dsInactive;
  if (active != active_) {
    active_ = active;
    ActiveChanged();
  }
  bool editing = active && (source_->State() == dsEdit || source_->State() == dsInsert);
  if (editing != editing_) {
    editing_ = editing;
    EditingChanged();
  }
}

void TKestrinDataLink::DataEvent(TKestrinDataEvent event, TKestrinField* field, int32_t distance) {
  // deUpdateState is handled before the active check, because it is how an inactive link becomes
  // active. All other events are dropped while the link is inactive.
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!active_) return;
  switch (event) {
    case deFieldChange:
    case deRecordChange:
      RecordChanged(field);
      break;
    case deDataSetChange:
      DataSetChanged();
      break;
    case deDataSetScroll:
      DataSetScrolled(distance);
      break;
    case deLayoutChange:
      LayoutChanged();
      break;
    case deUpdateRecord:
      UpdateData();
      break;
    case deCheckBrowseMode:
      CheckBrowseMode();
      break;
    // This case is never reached, because deUpdateState returned above.
    case deUpdateState:
      break;
  }
}

// ---------------------------------------------------------------------------
// TKestrinDataSource

TKestrinDataSource::~TKestrinDataSource() {
  SetDataSet(nullptr);
  // The loop runs over a copy, because SetDataSource(nullptr) erases the link from links_ during
  // the iteration.
  for (TKestrinDataLink* link : std::vector<TKestrinDataLink*>(links_)) link->SetDataSource(nullptr);
}

// Walks from the master's dataset through each dataset's own data source and throws
// SCircularDataLink if the follower turns up. It stops without error at a missing dataset or
// source, or after 1024 steps.
void CheckMasterNotCircular(const TKestrinDataSource* master, const TKestrinDataSetBase* follower) {
  const TKestrinDataSetBase* dataSet = master ? master->DataSet() : nullptr;
  for (int32_t depth = 0; dataSet && depth < 1024; ++depth) {
    if (dataSet == follower) throw EKestrinDatabaseError(SCircularDataLink);
    const TKestrinDataSource* next = dataSet->GetDataSource();
    dataSet = next ? next->DataSet() : nullptr;
  }
}

bool TKestrinDataSource::IsLinkedTo(const TKestrinDataSetBase* dataSet) const {
  // Follow the masters of `dataSet`; the chain is finite unless circular,
  // and a circular chain is refused when it would be made.
  for (int32_t depth = 0; dataSet && depth < 1024; ++depth) {
    TKestrinDataSource* master = dataSet->GetDataSource();
    if (!master) return false;
    if (master == this) return true;
    dataSet = master->DataSet();
  }
  // Reached with a null dataset when a chain ended with a dataset but no source (false). Reached
  // with a non-null dataset after 1024 steps, which counts as linked.
  return dataSet != nullptr;
}

void TKestrinDataSource::SetDataSet(TKestrinDataSetBase* dataSet) {
  if (dataSet == dataSet_) return;
  // A dataset whose chain of masters already leads back to this source would close a loop, so it
  // is refused before anything changes.
  if (dataSet && IsLinkedTo(dataSet)) throw EKestrinDatabaseError(SCircularDataLink);
  if (dataSet_) dataSet_->RemoveDataSource(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->AddDataSource(this);
  UpdateState();
}

void TKestrinDataSource::SetEnabled(bool enabled) {
  enabled_ = enabled;
  UpdateState();
}

void TKestrinDataSource::UpdateState() {
  // A disabled source, or one without a dataset, reports dsInactive whatever the dataset's state.
  TKestrinDataSetState state = enabled_ && dataSet_ ? dataSet_->State() : dsInactive;
  if (state == state_) return;
  state_ = state;
  // Iterates a copy, since a link's state handlers may add or remove links.
  for (TKestrinDataLink* link : std::vector<TKestrinDataLink*>(links_)) link->UpdateState();
  if (OnStateChange) OnStateChange(*this);
}

void TKestrinDataSource::LinksBufferCountChanged() {
  if (dataSet_) dataSet_->UpdateBufferCount();
}

void TKestrinDataSource::DataEvent(TKestrinDataEvent event, TKestrinField* field, int32_t distance) {
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (state_ == dsInactive) return;
  // Links hear the event before the source's own OnDataChange and OnUpdateData callbacks.
  for (TKestrinDataLink* link : std::vector<TKestrinDataLink*>(links_)) link->DataEvent(event, field, distance);
  switch (event) {
    case deFieldChange:
      // A field change is reported only with a field. The record, dataset, scroll and layout
      // events report nullptr.
      if (OnDataChange && field) OnDataChange(*this, field);
      break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      if (OnDataChange) OnDataChange(*this, nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(*this);
      break;
    default:
      break;
  }
}

}  // namespace kestrin
