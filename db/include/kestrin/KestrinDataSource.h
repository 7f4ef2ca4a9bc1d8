// Data sources and data links: how a dataset tells the rest of the program
// what changed.  A data source joins one dataset to any number of data
// links (grids, record views, the detail side of a master-detail pair) and
// to its own change and state listeners; the dataset sends every event to
// its sources, which pass it on while they are enabled.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "kestrin/KestrinDataSetTypes.h"

namespace kestrin {

class TKestrinDataSetBase;
class TKestrinDataSource;
class TKestrinField;

// The receiving end of a data source.  Subclasses override the
// notifications they care about; the defaults pass scrolls and layout
// changes on as a dataset change and a dataset change as a record change.
// Raises the plain error "Circular datalinks are not allowed" when
// `follower` would come back to itself by following `master` (null: no
// master) and the masters of its dataset.
void CheckMasterNotCircular(const TKestrinDataSource* master, const TKestrinDataSetBase* follower);

class TKestrinDataLink {
 public:
  TKestrinDataLink() = default;
  TKestrinDataLink(const TKestrinDataLink&) = delete;
  TKestrinDataLink& operator=(const TKestrinDataLink&) = delete;
  virtual ~TKestrinDataLink();

  TKestrinDataSource* DataSource() const { return source_; }
  // Leaves the old source and joins `source` (null: none).
  void SetDataSource(TKestrinDataSource* source);
  TKestrinDataSetBase* DataSet() const;
  // The link has an enabled source whose dataset is open.
  bool Active() const { return active_; }
  bool Editing() const { return editing_; }
  // How many records the link wants the dataset to keep buffered (a grid
  // shows several rows at once); at least 1.
  int32_t BufferCount() const { return bufferCount_; }
  void SetBufferCount(int32_t count);

 protected:
  virtual void ActiveChanged() {}
  virtual void EditingChanged() {}
  // `field` is the changed field, or null when the whole record changed.
  virtual void RecordChanged(TKestrinField* field) {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int32_t distance) { DataSetChanged(); }
  virtual void LayoutChanged() { DataSetChanged(); }
  // Write pending edits into the record now.
  virtual void UpdateData() {}
  virtual void CheckBrowseMode() {}

 private:
  friend class TKestrinDataSource;
  void DataEvent(TKestrinDataEvent event, TKestrinField* field, int32_t distance);
  // Re-reads Active and Editing from the source and reports changes.
  void UpdateState();

  TKestrinDataSource* source_ = nullptr;
  int32_t bufferCount_ = 1;
  bool active_ = false;
  bool editing_ = false;
};

class TKestrinDataSource {
 public:
  using TNotify = std::function<void(TKestrinDataSource&)>;
  using TDataChange = std::function<void(TKestrinDataSource&, TKestrinField*)>;

  TKestrinDataSource() = default;
  explicit TKestrinDataSource(TKestrinDataSetBase* dataSet) { SetDataSet(dataSet); }
  TKestrinDataSource(const TKestrinDataSource&) = delete;
  TKestrinDataSource& operator=(const TKestrinDataSource&) = delete;
  // Leaves its dataset; its links lose their source.
  ~TKestrinDataSource();

  TKestrinDataSetBase* DataSet() const { return dataSet_; }
  // Joins `dataSet` (null: none).  A dataset that already follows this
  // source, directly or through its masters, raises the plain error
  // "Circular datalinks are not allowed".
  void SetDataSet(TKestrinDataSetBase* dataSet);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // The dataset's state while enabled, else dsInactive.
  TKestrinDataSetState State() const { return state_; }
  // True when `dataSet` reaches this source through its chain of masters.
  bool IsLinkedTo(const TKestrinDataSetBase* dataSet) const;

  // Called when the current record or its content changes (the field for a
  // single field's change, else null), when the state changes, and when
  // controls must write their pending edits.
  TDataChange OnDataChange;
  TNotify OnStateChange;
  TNotify OnUpdateData;

 private:
  friend class TKestrinDataSetBase;
  friend class TKestrinDataLink;
  void DataEvent(TKestrinDataEvent event, TKestrinField* field, int32_t distance);
  void UpdateState();
  // The links' wish for buffered records changed.
  void LinksBufferCountChanged();

  TKestrinDataSetBase* dataSet_ = nullptr;
  std::vector<TKestrinDataLink*> links_;
  bool enabled_ = true;
  TKestrinDataSetState state_ = dsInactive;
};

}  // namespace kestrin
