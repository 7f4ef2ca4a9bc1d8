// The dataset layer under the table and query components: an open dataset
// keeps a small ring of record buffers around its current record, moves
// through the records (First, Last, Next, Prior, MoveBy), changes them
// (Insert, Append, Edit, Post, Cancel, Delete) through a state machine
// (browse, edit, insert, set-key, calculate-fields, filter, inactive),
// offers its fields by name and number, computes calculated and lookup
// fields, hands out bookmarks and tells its data sources what changed.  Everything that touches stored records is a
// virtual hook that a concrete dataset (the engine cursor's owner)
// implements.  Misuse (a closed dataset, posting in browse state, an
// unknown field, a foreign bookmark) raises the plain database error and
// leaves the dataset as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kestrin/KestrinDataSetTypes.h"
#include "kestrin/KestrinField.h"
#include "kestrin/KestrinHostDefs.h"

namespace kestrin {

class TKestrinDataSource;
class TKestrinDatabaseUse;
// Which record a concrete dataset reads and how the read went (the
// engine's record reading, see GetRecord).
enum TKestrinGetRecordMode : uint8_t;
enum TKestrinGetRecordResult : uint8_t;

// Resync flags: rmExact (the current record must still exist, else "Record
// not found") and rmCenter (put the current record in the middle of the
// buffered window).
enum TKestrinResyncMode : uint8_t { rmExact = 1, rmCenter = 2 };
// What a failed post, edit or delete does next (the dataset's error events).
enum TKestrinDataAction : uint8_t { daFail, daAbort, daRetry };

class TKestrinDataSetBase {
 public:
  using TNotify = std::function<void(TKestrinDataSetBase&)>;

  // Joins the process-wide dataset list.
  TKestrinDataSetBase();
  TKestrinDataSetBase(const TKestrinDataSetBase&) = delete;
  TKestrinDataSetBase& operator=(const TKestrinDataSetBase&) = delete;
  // Data sources lose their dataset; the dataset leaves the process-wide
  // list.  A concrete dataset closes itself in its own destructor, while
  // its hooks still exist.
  virtual ~TKestrinDataSetBase();

  // Opening: BeforeOpen, InternalOpen (which fills FieldDefs), the fields
  // are made from FieldDefs, the first records are read, browse state,
  // AfterOpen.  A failure closes the cursor again and passes the error on.
  void Open();
  // Closing cancels an edit or insert first, then BeforeClose,
  // InternalClose, inactive state, AfterClose.  Closing a closed dataset
  // does nothing.
  void Close();
  bool Active() const { return state_ != dsInactive; }
  void SetActive(bool active) { active ? Open() : Close(); }
  TKestrinDataSetState State() const { return state_; }

  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  // Moves up to `distance` records (negative: backwards); returns how many
  // it moved.  Eof or Bof is set when the end was reached.
  int32_t MoveBy(int32_t distance);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const { return activeRecord_ >= recordCount_; }
  // 0 when closed.
  int32_t RecordCount();
  // 1-based number of the current record (-1 when there is none or in
  // insert state); SetRecNo moves to record n.
  int32_t RecNo();
  void SetRecNo(int32_t recNo);

  // A new empty record before the current one (Insert) or after the last
  // (Append) becomes current in insert state.
  void Insert();
  void Append();
  // Edit state on the current record (insert state on an empty dataset).
  void Edit();
  // Stores the record being edited or inserted and returns to browse
  // state; "Dataset not in edit or insert mode" in any other state.
  void Post();
  // Drops the changes of an edit or insert, or leaves set-key state with
  // the key as it was before (the current record shows again); nothing in
  // other states.
  void Cancel();
  // Deletes the current record (cancels an insert instead);
  // "Cannot perform this operation on an empty dataset" without one.
  void Delete();
  // A field changed since Edit, Insert or Append.
  bool Modified() const { return modified_; }
  // Rereads the buffered records around the cursor's current record.
  void Resync(uint8_t mode);
  // Insert or Append, then `values` into the fields in field order (more
  // values than fields: "Too many values"), then Post.
  void InsertRecord(const std::vector<THostVariant>& values);
  void AppendRecord(const std::vector<THostVariant>& values);
  // Refreshes the records from the cursor, keeping the current one:
  // BeforeRefresh, InternalRefresh (a filtered or ranged view works out
  // again which records it shows, so records others posted appear), the
  // reread, AfterRefresh.
  void Refresh();

  // Raises "Cannot perform this operation on a closed dataset" when closed.
  void CheckActive() const;
  // Raises "Cannot perform this operation on an open dataset" when open.
  void CheckInactive() const;
  // Posts (when modified) or cancels a pending edit or insert.
  void CheckBrowseMode();
  // Asks the controls to write their pending edits.
  void UpdateRecord();
  // Puts the cursor on the current record / forgets where the cursor is.
  void UpdateCursorPos();
  void CursorPosChanged() { currentRecord_ = -1; }
  // Switches the state without notification (a filter or key buffer is
  // being worked on) and back.
  TKestrinDataSetState SetTempState(TKestrinDataSetState state);
  void RestoreState(TKestrinDataSetState state);
  // The current record's buffer, and a scratch buffer of the same size.
  uint8_t* ActiveBuffer() const;
  uint8_t* TempBuffer() const;

  // The declared fields (filled by the concrete dataset while opening).
  TFieldDefs& FieldDefs() { return fieldDefs_; }
  const TFieldDefs& FieldDefs() const { return fieldDefs_; }
  int32_t FieldCount() const { return static_cast<int32_t>(fields_.size()); }
  // The fields: those made from FieldDefs when the dataset opens (they stay
  // the same objects across a close and a reopen with the same
  // definitions), then the declared calculated and lookup fields.
  // Field `index` (0-based); "Field index out of range" beyond them.
  TKestrinField& Fields(int32_t index) const;
  // Case-insensitive; null when none.
  TKestrinField* FindField(const std::string& name) const;
  // As FindField; "Field '%s' not found" when none.
  TKestrinField& FieldByName(const std::string& name) const;
  // By 1-based field number; null when none.
  TKestrinField* FieldByNumber(int32_t fieldNo) const;
  // Field values of the record the state designates (see
  // GetActiveRecordBuffer).  Reading needs an open dataset; writing also
  // edit, insert, set-key, calculate-fields or filter state.  Calculated
  // and lookup fields are set only in calculate-fields state ("Field '%s'
  // cannot be modified" otherwise), data fields never in it ("Dataset not
  // in edit or insert mode").  With AutoCalcFields, a changed data field of
  // the record being edited recomputes the calculated fields.
  bool GetFieldValue(const TKestrinField& field, TKestrinVariant& value);
  void SetFieldValue(TKestrinField& field, const TKestrinVariant& value);
  // A field's value in `buffer`, a record buffer of this open dataset
  // (RecordBufferSize bytes): false and a null variant when null.
  bool ReadFieldValue(const TKestrinField& field, const uint8_t* buffer, TKestrinVariant& value);

  // Declares a calculated field (OnCalcFields sets its value) or a lookup
  // field (its value is the result field of the lookup dataset's record
  // whose lookup key fields equal this record's key fields).  The dataset
  // must be closed; the field joins Fields after the data fields when the
  // dataset opens and the reference stays valid for the dataset's life.
  // "Duplicate field name '%s'" for a name declared twice or also a data
  // field (raised when opening), "Invalid field type for calculated field
  // '%s'" for BLOB and unknown types.  Opening opens the lookup dataset and
  // checks the lookup's field names; incomplete lookup settings raise
  // "Lookup information for field '%s' is incomplete", a lookup into the
  // dataset itself "Circular datalinks are not allowed".
  TKestrinField& AddCalculatedField(const std::string& name, TFieldType type, int32_t size = 0);
  TKestrinField& AddLookupField(const std::string& name, TFieldType type, int32_t size, TKestrinLookupDef lookup);
  // Computes the calculated and lookup fields of the record in `buffer` (a
  // record buffer of this dataset): the area is cleared, lookup values are
  // found, then OnCalcFields runs in calculate-fields state with `buffer`
  // as its record.  Every record read is computed this way.
  void CalculateFields(uint8_t* buffer);
  // Bytes of one record buffer of the open dataset: the concrete dataset's
  // record, then the calculated-fields area.
  int32_t RecordBufferSize() const { return bufferSize_; }
  // The values of `resultFields` in the first record whose `keyFields`
  // equal `values`, without moving; an empty list when there is none.  A
  // dataset that cannot search finds nothing.
  virtual std::vector<THostVariant> Lookup(const std::string& keyFields, const std::vector<THostVariant>& values,
                                           const std::string& resultFields);

  // The current record's bookmark; empty when there is no stored current
  // record.
  TKestrinBookmark GetBookmark();
  // Makes the bookmarked record current; an empty bookmark does nothing,
  // one of another dataset raises "Bookmark belongs to another dataset".
  void GotoBookmark(const TKestrinBookmark& bookmark);
  // Order of two bookmarks of this dataset (empty ones first).
  int CompareBookmarks(const TKestrinBookmark& a, const TKestrinBookmark& b);
  bool BookmarkValid(const TKestrinBookmark& bookmark);

  // While controls are disabled, data sources hear nothing; enabling them
  // again reports the state change and one dataset change.  Calls nest.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }
  // Tells every data source about `event`.
  void DataEvent(TKestrinDataEvent event, TKestrinField* field = nullptr, int32_t distance = 0);
  // The data source this dataset follows as a detail (none by default);
  // used to refuse circular links.
  virtual TKestrinDataSource* GetDataSource() const { return nullptr; }
  // How the dataset holds its database (none for datasets without one).
  virtual TKestrinDatabaseUse* DatabaseUse() { return nullptr; }

  TNotify BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TNotify BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost;
  TNotify BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TNotify BeforeRefresh, AfterRefresh;
  // A post, edit or delete that failed: the handler hears the error with
  // the action daFail and may change it.  daFail raises the error; daAbort
  // gives the step up without an error (a post leaves the record in edit
  // or insert, an edit or delete leaves the dataset browsing); daRetry
  // runs the step again (the handler may have mended the record first).
  using TDataSetError =
      std::function<void(TKestrinDataSetBase&, const std::exception& error, TKestrinDataAction& action)>;
  TDataSetError OnPostError, OnEditError, OnDeleteError;
  TNotify OnNewRecord;
  // Sets the calculated fields of the record being computed.
  TNotify OnCalcFields;
  // Recompute calculated fields when a data field of the edited record
  // changes (they are always computed when a record is read).
  bool AutoCalcFields = true;

 protected:
  // --- Hooks of the concrete dataset ---
  // Opens the cursor and fills FieldDefs.  InternalClose must cope with a
  // half-finished open.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  // Bytes of one record buffer, asked after InternalOpen.
  virtual int32_t GetRecordBufferSize() const = 0;
  // Reads the current, next or prior record (from the cursor's position)
  // into `buffer`, writing its bookmark; with `doCheck` a failure raises.
  // The calculated fields are computed afterwards by the dataset layer.
  virtual TKestrinGetRecordResult GetRecord(uint8_t* buffer, TKestrinGetRecordMode mode, bool doCheck) = 0;
  // Place the cursor before the first / after the last record.
  virtual void InternalFirst() = 0;
  virtual void InternalLast() = 0;
  // Places the cursor on the record of `buffer` / of `bookmark`.
  virtual void InternalSetToRecord(const uint8_t* buffer) = 0;
  virtual void InternalGotoBookmark(const uint8_t* bookmark) = 0;
  // A new, empty record.
  virtual void InternalInitRecord(uint8_t* buffer) = 0;
  virtual void InternalInsert() {}
  virtual void InternalEdit() {}
  // Stores the active buffer (a new record in insert state, else an update
  // of the record it came from) and leaves the cursor on it.
  virtual void InternalPost() = 0;
  virtual void InternalCancel() {}
  // Before Refresh rereads the records.
  virtual void InternalRefresh() {}
  // Leaving set-key state by Cancel: the key being edited goes back to
  // what it held when set-key state began.
  virtual void InternalCancelKey() {}
  // Deletes the record of the active buffer and leaves the cursor on the
  // record to show next.
  virtual void InternalDelete() = 0;
  // Bookmarks: their size, and their bytes and flag inside a buffer.
  virtual int32_t BookmarkSize() const = 0;
  virtual void GetBookmarkData(const uint8_t* buffer, uint8_t* bookmark) const = 0;
  virtual void SetBookmarkData(uint8_t* buffer, const uint8_t* bookmark) = 0;
  virtual TKestrinBookmarkFlag GetBookmarkFlag(const uint8_t* buffer) const = 0;
  virtual void SetBookmarkFlag(uint8_t* buffer, TKestrinBookmarkFlag flag) = 0;
  virtual int CompareBookmarkData(const uint8_t* a, const uint8_t* b) = 0;
  virtual bool IsBookmarkDataValid(const uint8_t* bookmark) = 0;
  // Record count and 1-based record number of the active buffer's record;
  // InternalSetRecNo places the cursor on record n.
  virtual int32_t GetRecordCount() = 0;
  virtual int32_t GetRecNo() = 0;
  virtual void InternalSetRecNo(int32_t recNo) = 0;
  // A field's value in `buffer` and storing one there (null variant: null).
  virtual bool GetFieldData(const TKestrinField& field, const uint8_t* buffer, TKestrinVariant& value) = 0;
  virtual void SetFieldData(const TKestrinField& field, uint8_t* buffer, const TKestrinVariant& value) = 0;
  // The buffer field values are read from and written to in the current
  // state: the active buffer in browse (none when empty), edit and insert
  // state, the record being computed in calculate-fields state, the
  // temporary buffer in filter state, none in set-key state (a dataset
  // with key buffers overrides this).
  virtual uint8_t* GetActiveRecordBuffer();
  // False refuses Insert, Append, Edit and Delete with "Cannot modify a
  // read-only dataset".
  virtual bool CanModify() const { return true; }
  // Scroll notifications (BeforeScroll / AfterScroll by default).
  virtual void DoBeforeScroll();
  virtual void DoAfterScroll();

  void SetState(TKestrinDataSetState state);
  // A data field of the record being edited changed (other than through
  // SetFieldValue): the record is modified, its calculated fields are
  // recomputed (AutoCalcFields) and the data sources hear of the change.
  void FieldChanged(TKestrinField& field);
  // How many buffers the ring holds (the largest wish of the links).
  int32_t BufferCount() const { return bufferCount_; }
  // Buffered records and the active one's position among them.
  int32_t BufferedRecordCount() const { return recordCount_; }
  int32_t ActiveRecord() const { return activeRecord_; }
  uint8_t* Buffer(int32_t index) const { return ring_[index].get(); }

 private:
  friend class TKestrinDataSource;
  void AddDataSource(TKestrinDataSource* source);
  void RemoveDataSource(TKestrinDataSource* source);
  // Recomputes the ring size from the links of every source.
  void UpdateBufferCount();
  void SetBufferCount(int32_t count);
  void AllocateBuffers();
  void ClearBuffers();
  void ActivateBuffers();
  // Places the cursor on buffered record `index`.
  void SetCurrentRecord(int32_t index);
  bool GetNextRecord();
  bool GetPriorRecord();
  int32_t GetNextRecords();
  int32_t GetPriorRecords();
  // GetRecord, then the calculated fields of a record read.
  TKestrinGetRecordResult ReadRecord(uint8_t* buffer, TKestrinGetRecordMode mode, bool doCheck);
  void CreateFields();
  TKestrinField& DeclareCalcField(const std::string& name, TFieldType type, int32_t size, TFieldKind kind);
  // Opens the lookup datasets and checks the lookup fields' settings.
  void BindLookupFields();
  void CalcLookupValue(TKestrinField& field);
  // Where a calculated field's flag byte is in a record buffer.
  int32_t CalcOffset(const TKestrinField& field) const;
  void WriteCalcValue(const TKestrinField& field, uint8_t* buffer, const TKestrinVariant& value);
  void CheckCanModify() const;
  void BeginInsertAppend();
  void EndInsertAppend();
  // Starts a record in the active buffer.
  void InitRecord(uint8_t* buffer);
  // Runs `step`, and again while `event` asks for a retry of its failure;
  // false when the event gave the step up (see OnPostError).
  bool WithErrorEvent(const TDataSetError& event, const std::function<void()>& step);
  void SetFields(const std::vector<THostVariant>& values);
  void Fire(const TNotify& event) {
    if (event) event(*this);
  }
  void CheckOwnBookmark(const TKestrinBookmark& bookmark) const;

  TKestrinDataSetState state_ = dsInactive;
  TFieldDefs fieldDefs_;
  // Data fields, declared calculated and lookup fields, and both in order.
  std::vector<std::unique_ptr<TKestrinField>> dataFields_;
  std::vector<std::unique_ptr<TKestrinField>> calcFields_;
  std::vector<TKestrinField*> fields_;
  std::vector<TKestrinDataSource*> sources_;
  // The ring: bufferCount_ record buffers plus one for reading ahead.
  std::vector<std::unique_ptr<uint8_t[]>> ring_;
  int32_t bufferSize_ = 0;
  // The concrete dataset's part of a record buffer (where the
  // calculated-fields area starts) and the area's size.
  int32_t recordSize_ = 0;
  int32_t calcFieldsSize_ = 0;
  // The record being computed in calculate-fields state.
  uint8_t* calcBuffer_ = nullptr;
  int32_t bufferCount_ = 1;
  int32_t recordCount_ = 0;
  int32_t activeRecord_ = 0;
  int32_t currentRecord_ = -1;
  std::unique_ptr<uint8_t[]> tempBuffer_;
  bool bof_ = true;
  bool eof_ = true;
  bool modified_ = false;
  int32_t disableCount_ = 0;
  TKestrinDataSetState disableState_ = dsInactive;
  TKestrinDataEvent enableControlsEvent_ = deDataSetChange;
};

}  // namespace kestrin
