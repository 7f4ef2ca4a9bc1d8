// The record buffer ring, navigation, the edit state machine, fields,
// bookmarks and change notification of the dataset layer.
//
// The ring holds up to BufferCount consecutive records around the current
// one; ring_[recordCount_] (one past the buffered records, or the extra
// buffer when the ring is full) receives each record read ahead, and the
// ring rotates so that the records stay in order.  currentRecord_ says on
// which buffered record the cursor stands (-1: unknown), so that reading
// next or prior first puts the cursor back where the ring's edge is.
//
// Each buffer ends with the calculated-fields area: for every calculated
// or lookup field a flag byte and room for its value, filled whenever a
// record is read into the buffer.
#include "kestrin/KestrinDataSetBase.h"

#include <algorithm>
#include <cstring>

#include "db/access/KestrinAccessEngine.h"
#include "db/access/KestrinDatabaseError.h"
#include "db/storage/records/KestrinRecordManager.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "kestrin/KestrinDataSource.h"

namespace kestrin {

// Each dataset is listed in the access engine's DataSets for its whole life; the destructor takes
// it out again.
TKestrinDataSetBase::TKestrinDataSetBase() { KestrinAccess().DataSets.Add(this); }

TKestrinDataSetBase::~TKestrinDataSetBase() {
  KestrinAccess().DataSets.Remove(this);
  // Sources still attached lose their dataset pointer and update their state, so none of them
  // keeps a dangling pointer.
  for (TKestrinDataSource* source : sources_) {
    source->dataSet_ = nullptr;
    source->UpdateState();
  }
}

// ---------------------------------------------------------------------------
// Opening and closing

void TKestrinDataSetBase::Open() {
  // Opening an open dataset does nothing.
  if (Active()) return;
  Fire(BeforeOpen);
  {
    TKestrinOnFailure closeAgain([&] {
      InternalClose();
      dataFields_.clear();
      fields_.clear();
    });
    // The order matters: the record size is known only after InternalOpen, and the
    // calculated-fields size only after CreateFields. Lookup fields are bound before allocation
    // and may open other datasets. Any failure closes again and drops the fields.
    InternalOpen();
    recordSize_ = GetRecordBufferSize();
    CreateFields();
    bufferSize_ = recordSize_ + calcFieldsSize_;
    BindLookupFields();
    AllocateBuffers();
  }
  modified_ = false;
  SetState(dsBrowse);
  ClearBuffers();
  // The ring is filled from the first record, and the dataset starts at its beginning.
  GetNextRecords();
  bof_ = true;
  DataEvent(deDataSetChange);
  Fire(AfterOpen);
  // AfterScroll fires only when there is a record to stand on.
  if (!IsEmpty()) DoAfterScroll();
}

void TKestrinDataSetBase::Close() {
  if (!Active()) return;
  // A pending edit or insert is dropped, not posted.
  if (state_ == dsEdit || state_ == dsInsert) Cancel();
  Fire(BeforeClose);
  SetState(dsInactive);
  InternalClose();
  ClearBuffers();
  ring_.clear();
  tempBuffer_.reset();
  Fire(AfterClose);
}

void TKestrinDataSetBase::CreateFields() {
  // Reopening with the same definitions keeps the field objects, so that
  // references taken before stay valid.
  bool same = static_cast<int32_t>(dataFields_.size()) == fieldDefs_.Count();
  // Name, data type, size and Required are compared for each definition in order. A count change
  // or any difference rebuilds all data fields.
  for (int32_t i = 0; same && i < fieldDefs_.Count(); ++i) {
    const TFieldDef& def = fieldDefs_[i];
    const TKestrinField& field = *dataFields_[i];
    same = field.FieldName() == def.Name && field.DataType() == def.DataType && field.Size() == def.Size &&
           field.Required() == def.Required;
  }
  if (!same) {
    dataFields_.clear();
    for (int32_t i = 0; i < fieldDefs_.Count(); ++i) {
      const TFieldDef& def = fieldDefs_[i];
      dataFields_.push_back(
          std::make_unique<TKestrinField>(*this, def.Name, def.DataType, def.Size, i + 1, def.Required));
    }
  }
  fields_.clear();
  for (auto& field : dataFields_) fields_.push_back(field.get());
  // The calculated fields follow, numbered on, each with its slot in the
  // calculated-fields area.
  calcFieldsSize_ = 0;
  // Calculated fields are numbered after the data fields and packed into the area with one flag
  // byte each. Data sizes 4 and 8 give offsets 0 and 5 and an area of 14 bytes. A name already
  // used by a data field throws.
  for (auto& field : calcFields_) {
    if (FindField(field->FieldName())) throw EKestrinDatabaseError(SDuplicateFieldName, field->FieldName());
    field->fieldNo_ = FieldCount() + 1;
    field->calcOffset_ = calcFieldsSize_;
    calcFieldsSize_ += 1 + field->calcDataSize_;
    fields_.push_back(field.get());
  }
}

TKestrinField& TKestrinDataSetBase::DeclareCalcField(const std::string& name, TFieldType type, int32_t size,
                                                     TFieldKind kind) {
  // Allowed only while closed, because the area layout is fixed when the dataset opens.
  CheckInactive();
  for (auto& field : calcFields_)
    if (SameName(field->FieldName(), name)) throw EKestrinDatabaseError(SDuplicateFieldName, name);
  const TKestrinBaseFieldType engineType = AdvancedFieldTypeToBaseFieldType(FieldTypeToKestrinAdvFieldType(type));
  // The value lives in a fixed-size slot, so unknown, BFile and BLOB types are refused.
  if (engineType == bftUnknown || engineType == bftBFile || IsBLOBFieldType(engineType))
    throw EKestrinDatabaseError("Invalid field type for calculated field '%s'", name);
  auto field = std::make_unique<TKestrinField>(*this, name, type, size, 0, false, kind);
  field->calcType_ = engineType;
  // The field number stays 0 until CreateFields assigns one when the dataset opens.
  field->calcDataSize_ = GetDataSizeInMemory(engineType, size);
  calcFields_.push_back(std::move(field));
  return *calcFields_.back();
}

TKestrinField& TKestrinDataSetBase::AddCalculatedField(const std::string& name, TFieldType type, int32_t size) {
  return DeclareCalcField(name, type, size, fkCalculated);
}

TKestrinField& TKestrinDataSetBase::AddLookupField(const std::string& name, TFieldType type, int32_t size,
                                                   TKestrinLookupDef lookup) {
  TKestrinField& field = DeclareCalcField(name, type, size, fkLookup);
  field.SetLookupDef(std::move(lookup));
  return field;
}

void TKestrinDataSetBase::BindLookupFields() {
  for (auto& field : calcFields_) {
    if (field->FieldKind() != fkLookup) continue;
    const TKestrinLookupDef& lookup = field->LookupDef();
    const std::vector<std::string> keys = GetNamesList(lookup.KeyFields);
    const std::vector<std::string> lookupKeys = GetNamesList(lookup.LookupKeyFields);
    // Needs a lookup dataset, at least one key, as many lookup keys as keys, and a result field
    // name.
    if (!lookup.LookupDataSet || keys.empty() || keys.size() != lookupKeys.size() ||
        lookup.LookupResultField.empty())
      throw EKestrinDatabaseError("Lookup information for field '%s' is incomplete", field->FieldName());
    if (lookup.LookupDataSet == this) throw EKestrinDatabaseError(SCircularDataLink);
    // Each FieldByName call here only checks that the field exists; a missing one throws before
    // any lookup is made. The lookup dataset is opened to check its fields.
    for (const std::string& key : keys) FieldByName(key);
    lookup.LookupDataSet->Open();
    for (const std::string& key : lookupKeys) lookup.LookupDataSet->FieldByName(key);
    lookup.LookupDataSet->FieldByName(lookup.LookupResultField);
  }
}

void TKestrinDataSetBase::AllocateBuffers() {
  ring_.clear();
  // bufferCount_ + 1 buffers: the extra one at index recordCount_ takes each record read ahead or
  // resynced. TempBuffer has the same layout.
  for (int32_t i = 0; i <= bufferCount_; ++i) ring_.push_back(std::make_unique<uint8_t[]>(bufferSize_));
  tempBuffer_ = std::make_unique<uint8_t[]>(bufferSize_);
}

void TKestrinDataSetBase::SetState(TKestrinDataSetState state) {
  // Each real change clears modified_ and tells the sources through deUpdateState; setting the
  // same state does nothing.
  if (state_ == state) return;
  state_ = state;
  modified_ = false;
  DataEvent(deUpdateState);
}

void TKestrinDataSetBase::CheckActive() const {
  if (!Active()) throw EKestrinDatabaseError(SDataSetClosed);
}

void TKestrinDataSetBase::CheckInactive() const {
  if (Active()) throw EKestrinDatabaseError(SDataSetOpen);
}

// ---------------------------------------------------------------------------
// The ring

void TKestrinDataSetBase::ClearBuffers() {
  // Marks the ring empty without freeing or clearing any buffer.
  recordCount_ = 0;
  activeRecord_ = 0;
  currentRecord_ = -1;
  bof_ = eof_ = true;
}

void TKestrinDataSetBase::ActivateBuffers() {
  // One buffered record at index 0, which is both active and where the cursor stands.
  recordCount_ = 1;
  activeRecord_ = 0;
  currentRecord_ = 0;
  bof_ = eof_ = false;
}

void TKestrinDataSetBase::SetCurrentRecord(int32_t index) {
  // Nothing happens when the cursor already stands on that buffer. Placeholder buffers from Insert
  // and Append carry BOF or EOF flags, and for those the cursor goes to the first or last record.
  if (currentRecord_ == index) return;
  const uint8_t* buffer = ring_[index].get();
  switch (GetBookmarkFlag(buffer)) {
    case abfCurrent:
    case abfInserted:
      InternalSetToRecord(buffer);
      break;
    case abfBOF:
      InternalFirst();
      break;
    case abfEOF:
      InternalLast();
      break;
  }
  currentRecord_ = index;
}

void TKestrinDataSetBase::UpdateCursorPos() {
  // With an empty ring there is no record to return to.
  if (recordCount_ > 0) SetCurrentRecord(activeRecord_);
}

TKestrinGetRecordResult TKestrinDataSetBase::ReadRecord(uint8_t* buffer, TKestrinGetRecordMode mode, bool doCheck) {
  // grrBOF, grrEOF and an unchecked grrError return before calculated fields are computed.
  TKestrinGetRecordResult result = GetRecord(buffer, mode, doCheck);
  if (result != grrOK) return result;
  // On failure the cursor has moved although the ring has not taken the
  // record.
  TKestrinOnFailure moved([&] { CursorPosChanged(); });
  CalculateFields(buffer);
  return result;
}

bool TKestrinDataSetBase::GetNextRecord() {
  // The cursor is first put on the last buffered record, so grmNext reads the one after the ring's
  // end.
  if (recordCount_ > 0) SetCurrentRecord(recordCount_ - 1);
  bool ok = ReadRecord(ring_[recordCount_].get(), grmNext, true) == grrOK;
  if (!ok) {
    CursorPosChanged();
    return false;
  }
  if (recordCount_ == 0) {
    ActivateBuffers();
  } else if (recordCount_ < bufferCount_) {
    ++recordCount_;
  } else {
    // Full: the oldest record leaves and becomes the read-ahead buffer.
    std::rotate(ring_.begin(), ring_.begin() + 1, ring_.end());
  }
  currentRecord_ = recordCount_ - 1;
  return true;
}

bool TKestrinDataSetBase::GetPriorRecord() {
  // The cursor is first put on the first buffered record, so grmPrior reads the one before it.
  if (recordCount_ > 0) SetCurrentRecord(0);
  bool ok = ReadRecord(ring_[recordCount_].get(), grmPrior, true) == grrOK;
  if (!ok) {
    CursorPosChanged();
    return false;
  }
  if (recordCount_ == 0) {
    ActivateBuffers();
  } else {
    // The record read goes in front; when the ring is full the newest
    // record leaves.
    std::rotate(ring_.begin(), ring_.begin() + recordCount_, ring_.begin() + recordCount_ + 1);
    // Only when the ring grows does activeRecord_ move up, so that it stays on the same record.
    if (recordCount_ < bufferCount_) {
      ++recordCount_;
      ++activeRecord_;
    }
    currentRecord_ = 0;
  }
  return true;
}

int32_t TKestrinDataSetBase::GetNextRecords() {
  int32_t n = 0;
  while (recordCount_ < bufferCount_ && GetNextRecord()) ++n;
  return n;
}

int32_t TKestrinDataSetBase::GetPriorRecords() {
  int32_t n = 0;
  while (recordCount_ < bufferCount_ && GetPriorRecord()) ++n;
  return n;
}

void TKestrinDataSetBase::UpdateBufferCount() {
  int32_t count = 1;
  // The largest BufferCount asked by any link of any source, and at least 1.
  for (TKestrinDataSource* source : sources_)
    for (TKestrinDataLink* link : source->links_) count = std::max(count, link->BufferCount());
  SetBufferCount(count);
}

void TKestrinDataSetBase::SetBufferCount(int32_t count) {
  if (count == bufferCount_) return;
  // While closed, only the number is stored; Open allocates the buffers.
  if (!Active()) {
    bufferCount_ = count;
    return;
  }
  // Keep the active record and as many records before it as fit.
  int32_t drop = std::max(0, activeRecord_ + 1 - count);
  std::rotate(ring_.begin(), ring_.begin() + drop, ring_.end());
  recordCount_ = std::min(recordCount_ - drop, count);
  activeRecord_ -= drop;
  ring_.resize(count + 1);
  // Growing leaves null entries at the end of the ring, which get fresh buffers here.
  for (auto& buffer : ring_)
    if (!buffer) buffer = std::make_unique<uint8_t[]>(bufferSize_);
  bufferCount_ = count;
  // The buffer indexes moved, so the cursor position is marked unknown before the ring is filled
  // again.
  CursorPosChanged();
  if (recordCount_ > 0 && state_ == dsBrowse) {
    GetNextRecords();
    GetPriorRecords();
  }
}

uint8_t* TKestrinDataSetBase::ActiveBuffer() const {
  // Null before the first Open and after Close.
  return ring_.empty() ? nullptr : ring_[activeRecord_].get();
}

uint8_t* TKestrinDataSetBase::TempBuffer() const { return tempBuffer_.get(); }

// ---------------------------------------------------------------------------
// Navigation

void TKestrinDataSetBase::DoBeforeScroll() { Fire(BeforeScroll); }
void TKestrinDataSetBase::DoAfterScroll() { Fire(AfterScroll); }

void TKestrinDataSetBase::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  InternalFirst();
  // Fills the ring forward from the first record with the first one active.
  GetNextRecords();
  bof_ = true;
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

void TKestrinDataSetBase::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  InternalLast();
  // GetPriorRecord puts each record in front, so the last record ends at index recordCount_ - 1
  // and is made active.
  GetPriorRecords();
  eof_ = true;
  activeRecord_ = std::max(0, recordCount_ - 1);
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

int32_t TKestrinDataSetBase::MoveBy(int32_t distance) {
  CheckBrowseMode();
  int32_t moved = 0;
  DoBeforeScroll();
  // A move toward an end already reached returns 0. BeforeScroll has fired anyway, but AfterScroll
  // does not.
  if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
    bof_ = eof_ = false;
    int32_t oldRecordCount = recordCount_;
    int32_t scrolled = 0;
    // Inside the ring only activeRecord_ moves. At the edge a record is read, and when the ring
    // was full the records shift one place, counted in scrolled. With a full ring of 3, active at
    // 2, MoveBy(2) reads twice, scrolled becomes -2 and 2 is returned.
    for (; distance > 0; --distance, ++moved) {
      if (activeRecord_ < recordCount_ - 1) {
        ++activeRecord_;
        continue;
      }
      int32_t shift = recordCount_ < bufferCount_ ? 0 : 1;
      if (!GetNextRecord()) {
        eof_ = true;
        break;
      }
      scrolled -= shift;
      if (activeRecord_ < recordCount_ - 1) ++activeRecord_;
    }
    for (; distance < 0; ++distance, --moved) {
      if (activeRecord_ > 0) {
        --activeRecord_;
        continue;
      }
      int32_t shift = recordCount_ < bufferCount_ ? 0 : 1;
      if (!GetPriorRecord()) {
        bof_ = true;
        break;
      }
      scrolled += shift;
      if (activeRecord_ > 0) --activeRecord_;
    }
    // A changed ring size needs a full redraw; otherwise the sources get the shift.
    if (recordCount_ != oldRecordCount)
      DataEvent(deDataSetChange);
    else
      DataEvent(deDataSetScroll, nullptr, scrolled);
    DoAfterScroll();
  }
  return moved;
}

int32_t TKestrinDataSetBase::RecordCount() { return Active() ? GetRecordCount() : 0; }

int32_t TKestrinDataSetBase::RecNo() {
  if (!Active() || state_ == dsInsert || IsEmpty()) return -1;
  // The cursor is put on the active record first; GetRecNo itself reads the record number from the
  // active buffer's bookmark.
  UpdateCursorPos();
  return GetRecNo();
}

void TKestrinDataSetBase::SetRecNo(int32_t recNo) {
  CheckBrowseMode();
  DoBeforeScroll();
  InternalSetRecNo(recNo);
  Resync(rmCenter);
  DoAfterScroll();
}

void TKestrinDataSetBase::Resync(uint8_t mode) {
  // The record is read into the read-ahead buffer. Without rmExact, a record that is gone gives
  // way to the next one, then to the prior one, and only when all three fail is the dataset shown
  // empty.
  uint8_t* target = ring_[recordCount_].get();
  if (mode & rmExact) {
    CursorPosChanged();
    if (ReadRecord(target, grmCurrent, true) != grrOK) throw EKestrinDatabaseError(SRecordNotFound);
  } else if (ReadRecord(target, grmCurrent, false) != grrOK && ReadRecord(target, grmNext, false) != grrOK &&
             ReadRecord(target, grmPrior, false) != grrOK) {
    ClearBuffers();
    DataEvent(deDataSetChange);
    return;
  }
  // With rmCenter and bufferCount_ 5, up to 2 records are placed before the target; otherwise as
  // many as the active record had before it.
  int32_t before = (mode & rmCenter) ? (bufferCount_ - 1) / 2 : activeRecord_;
  std::swap(ring_[recordCount_], ring_[0]);
  ActivateBuffers();
  while (before > 0 && GetPriorRecord()) --before;
  GetNextRecords();
  GetPriorRecords();
  DataEvent(deDataSetChange);
}

void TKestrinDataSetBase::Refresh() {
  CheckBrowseMode();
  Fire(BeforeRefresh);
  UpdateCursorPos();
  // The cursor is put on the active record before refreshing, so Resync(0) finds that record again
  // or one next to it.
  InternalRefresh();
  Resync(0);
  Fire(AfterRefresh);
}

// ---------------------------------------------------------------------------
// Changing records

void TKestrinDataSetBase::CheckCanModify() const {
  if (!CanModify()) throw EKestrinDatabaseError(SDataSetReadOnly);
}

void TKestrinDataSetBase::CheckBrowseMode() {
  CheckActive();
  // The sources are told before the state is checked, so they can push pending values into the
  // record first.
  DataEvent(deCheckBrowseMode);
  switch (state_) {
    case dsEdit:
    case dsInsert:
      UpdateRecord();
      // An edit with no changes is cancelled instead of posted.
      if (modified_)
        Post();
      else
        Cancel();
      break;
    case dsSetKey:
      Post();
      break;
    default:
      break;
  }
}

void TKestrinDataSetBase::UpdateRecord() {
  if (state_ != dsEdit && state_ != dsInsert && state_ != dsSetKey) throw EKestrinDatabaseError(SNotEditing);
  DataEvent(deUpdateRecord);
}

void TKestrinDataSetBase::InitRecord(uint8_t* buffer) {
  InternalInitRecord(buffer);
  // Every calculated field starts null, because a flag byte of 0 means null.
  std::memset(buffer + recordSize_, 0, static_cast<size_t>(calcFieldsSize_));
  SetBookmarkFlag(buffer, abfInserted);
}

void TKestrinDataSetBase::BeginInsertAppend() {
  CheckBrowseMode();
  CheckCanModify();
  Fire(BeforeInsert);
  DoBeforeScroll();
}

void TKestrinDataSetBase::EndInsertAppend() {
  SetState(dsInsert);
  {
    // A failing OnNewRecord leaves the dataset browsing where it was.
    TKestrinOnFailure browseAgain([&] {
      UpdateCursorPos();
      SetState(dsBrowse);
      Resync(0);
    });
    Fire(OnNewRecord);
  }
  modified_ = false;
  DataEvent(deDataSetChange);
  Fire(AfterInsert);
  DoAfterScroll();
}

void TKestrinDataSetBase::Insert() {
  BeginInsertAppend();
  // Taken before the rotation, while the active buffer still holds the record being inserted
  // before.
  TKestrinBookmark old = GetBookmark();
  // The read-ahead buffer moves to the active position; the records from
  // there on move one place on (the last one drops out when full).
  std::rotate(ring_.begin() + activeRecord_, ring_.begin() + recordCount_, ring_.begin() + recordCount_ + 1);
  uint8_t* buffer = ActiveBuffer();
  InternalInsert();
  InitRecord(buffer);
  // In an empty dataset the new buffer is marked BOF. Otherwise it gets the bookmark of the record
  // it stands before, so SetCurrentRecord can move the cursor there.
  if (recordCount_ == 0)
    SetBookmarkFlag(buffer, abfBOF);
  else if (!old.Empty())
    SetBookmarkData(buffer, old.Data.data());
  if (recordCount_ < bufferCount_) ++recordCount_;
  EndInsertAppend();
}

void TKestrinDataSetBase::Append() {
  BeginInsertAppend();
  ClearBuffers();
  uint8_t* buffer = ring_[0].get();
  InternalInsert();
  InitRecord(buffer);
  SetBookmarkFlag(buffer, abfEOF);
  recordCount_ = 1;
  bof_ = false;
  // Each record read goes in front and moves activeRecord_ up, so the new EOF-flagged record stays
  // active at the end.
  GetPriorRecords();
  EndInsertAppend();
}

bool TKestrinDataSetBase::WithErrorEvent(const TDataSetError& event, const std::function<void()>& step) {
  // daFail, and also having no handler, throws the error again. daAbort gives false, and the
  // caller then quietly leaves its operation. Any other action runs the step again.
  for (;;) {
    try {
      step();
      return true;
    } catch (const std::exception& error) {
      TKestrinDataAction action = daFail;
      if (event) event(*this, error, action);
      if (action == daFail) throw;
      if (action == daAbort) return false;
    }
  }
}

void TKestrinDataSetBase::SetFields(const std::vector<THostVariant>& values) {
  // Values go to the fields by position; fields beyond the values keep what they hold.
  if (values.size() > fields_.size()) throw EKestrinDatabaseError("Too many values");
  for (size_t i = 0; i < values.size(); ++i) Fields(static_cast<int32_t>(i)).SetAsVariant(values[i]);
}

void TKestrinDataSetBase::InsertRecord(const std::vector<THostVariant>& values) {
  Insert();
  SetFields(values);
  Post();
}

void TKestrinDataSetBase::AppendRecord(const std::vector<THostVariant>& values) {
  Append();
  SetFields(values);
  Post();
}

void TKestrinDataSetBase::Edit() {
  // Already editing or inserting does nothing. An empty dataset starts an insert instead.
  if (state_ == dsEdit || state_ == dsInsert) return;
  CheckActive();
  if (recordCount_ == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  Fire(BeforeEdit);
  UpdateCursorPos();
  if (!WithErrorEvent(OnEditError, [&] { InternalEdit(); })) return;
  SetState(dsEdit);
  DataEvent(deRecordChange);
  Fire(AfterEdit);
}

void TKestrinDataSetBase::Post() {
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert) throw EKestrinDatabaseError(SNotEditing);
  UpdateRecord();
  DataEvent(deCheckBrowseMode);
  Fire(BeforePost);
  // Only an edited record has a place in the cursor to move to; a new record is placed by the
  // bookmark data InitRecord left in the buffer.
  if (state_ == dsEdit) UpdateCursorPos();
  if (!WithErrorEvent(OnPostError, [&] { InternalPost(); })) return;
  SetState(dsBrowse);
  Resync(0);
  Fire(AfterPost);
}

void TKestrinDataSetBase::Cancel() {
  // Leaving key state needs no record reread, only a redraw.
  if (state_ == dsSetKey) {
    InternalCancelKey();
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    return;
  }
  // In any other state, such as browsing, there is nothing to cancel.
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(deCheckBrowseMode);
  Fire(BeforeCancel);
  UpdateCursorPos();
  InternalCancel();
  SetState(dsBrowse);
  Resync(0);
  Fire(AfterCancel);
}

void TKestrinDataSetBase::Delete() {
  CheckActive();
  // Deleting a record not yet posted, or a key being set, only cancels it.
  if (state_ == dsInsert || state_ == dsSetKey) {
    Cancel();
    return;
  }
  if (recordCount_ == 0) throw EKestrinDatabaseError(SDataSetEmpty);
  CheckCanModify();
  DataEvent(deCheckBrowseMode);
  Fire(BeforeDelete);
  DoBeforeScroll();
  UpdateCursorPos();
  if (!WithErrorEvent(OnDeleteError, [&] { InternalDelete(); })) return;
  SetState(dsBrowse);
  Resync(0);
  Fire(AfterDelete);
  DoAfterScroll();
}

TKestrinDataSetState TKestrinDataSetBase::SetTempState(TKestrinDataSetState state) {
  // Unlike SetState, it neither clears modified_ nor tells the sources. Each call is paired with
  // RestoreState on every exit path.
  TKestrinDataSetState old = state_;
  state_ = state;
  return old;
}

void TKestrinDataSetBase::RestoreState(TKestrinDataSetState state) { state_ = state; }

// ---------------------------------------------------------------------------
// Fields

TKestrinField& TKestrinDataSetBase::Fields(int32_t index) const {
  // Index 0 to FieldCount() - 1, covering data fields and then calculated fields; FieldByNumber
  // counts from 1.
  if (index < 0 || index >= FieldCount()) throw EKestrinDatabaseError(SFieldIndexError);
  return *fields_[index];
}

TKestrinField* TKestrinDataSetBase::FindField(const std::string& name) const {
  for (TKestrinField* field : fields_)
    if (SameName(field->FieldName(), name)) return field;
  return nullptr;
}

TKestrinField& TKestrinDataSetBase::FieldByName(const std::string& name) const {
  TKestrinField* field = FindField(name);
  if (!field) throw EKestrinDatabaseError(SFieldNotFound, name);
  return *field;
}

TKestrinField* TKestrinDataSetBase::FieldByNumber(int32_t fieldNo) const {
  return fieldNo >= 1 && fieldNo <= FieldCount() ? fields_[fieldNo - 1] : nullptr;
}

uint8_t* TKestrinDataSetBase::GetActiveRecordBuffer() {
  switch (state_) {
    case dsBrowse:
      // Browsing with no records gives null; in dsCalcFields the buffer being calculated is used,
      // and in dsFilter the TempBuffer copy.
      return IsEmpty() ? nullptr : ActiveBuffer();
    case dsEdit:
    case dsInsert:
      return ActiveBuffer();
    case dsCalcFields:
      return calcBuffer_;
    case dsFilter:
      return TempBuffer();
    default:
      return nullptr;
  }
}

bool TKestrinDataSetBase::GetFieldValue(const TKestrinField& field, TKestrinVariant& value) {
  CheckActive();
  // Key buffers have no calculated-fields area.
  if (state_ == dsSetKey && field.IsCalculated()) return false;
  const uint8_t* buffer = GetActiveRecordBuffer();
  return buffer && ReadFieldValue(field, buffer, value);
}

bool TKestrinDataSetBase::ReadFieldValue(const TKestrinField& field, const uint8_t* buffer, TKestrinVariant& value) {
  CheckActive();
  if (!field.IsCalculated()) return GetFieldData(field, buffer, value);
  const uint8_t* slot = buffer + CalcOffset(field);
  // A flag byte of 0 is a null value of the field's own type.
  if (slot[0] == 0) {
    value.Clear(field.calcType_);
    return false;
  }
  value.SetData(slot + 1, field.calcDataSize_, field.calcType_, true);
  return true;
}

void TKestrinDataSetBase::SetFieldValue(TKestrinField& field, const TKestrinVariant& value) {
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert && state_ != dsSetKey && state_ != dsCalcFields && state_ != dsFilter)
    throw EKestrinDatabaseError(SNotEditing);
  // Calculated fields can be written only while they are being calculated, and then only they can
  // be written.
  if (field.IsCalculated() && state_ != dsCalcFields) throw EKestrinDatabaseError(SFieldReadOnly, field.FieldName());
  if (!field.IsCalculated() && state_ == dsCalcFields) throw EKestrinDatabaseError(SNotEditing);
  uint8_t* buffer = GetActiveRecordBuffer();
  if (!buffer) throw EKestrinDatabaseError(SNotEditing);
  if (field.IsCalculated())
    WriteCalcValue(field, buffer, value);
  else
    SetFieldData(field, buffer, value);
  // Writes made while calculating or filtering do not count as changes to the record.
  if (state_ == dsCalcFields || state_ == dsFilter) return;
  FieldChanged(field);
}

void TKestrinDataSetBase::FieldChanged(TKestrinField& field) {
  modified_ = true;
  // Recalculating the active buffer keeps calculated values in step with the changed field.
  if (state_ != dsSetKey && AutoCalcFields) CalculateFields(ActiveBuffer());
  DataEvent(deFieldChange, &field);
}

// ---------------------------------------------------------------------------
// Calculated and lookup fields

int32_t TKestrinDataSetBase::CalcOffset(const TKestrinField& field) const {
  return recordSize_ + field.calcOffset_;
}

void TKestrinDataSetBase::WriteCalcValue(const TKestrinField& field, uint8_t* buffer, const TKestrinVariant& value) {
  TKestrinVariant typed;
  typed.Assign(value, true);
  typed.Cast(field.calcType_);
  uint8_t* slot = buffer + CalcOffset(field);
  // The slot is zeroed first, so a null leaves the flag 0 and text keeps a zero terminator.
  std::memset(slot, 0, static_cast<size_t>(1 + field.calcDataSize_));
  if (typed.GetIsNull()) return;
  if (typed.IsStringDataType() || typed.IsWideStringDataType()) {
    // Text longer than the field is cut; the zeroed slot keeps the
    // terminator.
    const int32_t terminator = typed.IsWideStringDataType() ? 2 : 1;
    // A data size of 10 and text of 15 bytes copy 9, and the zeroed tenth byte ends the string.
    // Wide text keeps two zero bytes.
    const int32_t size = std::min(typed.DataSize(), field.calcDataSize_ - terminator);
    std::memcpy(slot + 1, typed.Data(), static_cast<size_t>(size));
  } else {
    typed.CopyDataToAddress(slot + 1, field.calcDataSize_);
  }
  slot[0] = 1;
}

void TKestrinDataSetBase::CalculateFields(uint8_t* buffer) {
  if (calcFields_.empty()) return;
  std::memset(buffer + recordSize_, 0, static_cast<size_t>(calcFieldsSize_));
  // The outer calcBuffer_ is saved and restored, so a calculation started from inside another one,
  // such as through the lookup dataset's Lookup, does not clobber it.
  uint8_t* const outer = calcBuffer_;
  calcBuffer_ = buffer;
  const TKestrinDataSetState state = SetTempState(dsCalcFields);
  TKestrinOnExit restore([&] {
    RestoreState(state);
    calcBuffer_ = outer;
  });
  // Lookup values are written before OnCalcFields runs, so the handler can read them.
  for (auto& field : calcFields_)
    if (field->FieldKind() == fkLookup) CalcLookupValue(*field);
  Fire(OnCalcFields);
}

void TKestrinDataSetBase::CalcLookupValue(TKestrinField& field) {
  const TKestrinLookupDef& lookup = field.LookupDef();
  std::vector<THostVariant> keys;
  for (const std::string& name : GetNamesList(lookup.KeyFields)) {
    const TKestrinField& key = FieldByName(name);
    // A record without its key finds nothing.
    if (key.IsNull()) return;
    keys.push_back(key.AsVariant());
  }
  std::vector<THostVariant> found =
      lookup.LookupDataSet->Lookup(lookup.LookupKeyFields, keys, lookup.LookupResultField);
  // Only the first result value is stored; no match leaves the field null.
  if (found.empty()) return;
  TKestrinVariant value;
  SetDataAsVariant(value, found.front());
  WriteCalcValue(field, calcBuffer_, value);
}

std::vector<THostVariant> TKestrinDataSetBase::Lookup(const std::string&, const std::vector<THostVariant>&,
                                                      const std::string&) {
  // A dataset with no Lookup of its own finds nothing, so lookup fields that use it stay null.
  return {};
}

// ---------------------------------------------------------------------------
// Bookmarks

TKestrinBookmark TKestrinDataSetBase::GetBookmark() {
  TKestrinBookmark bookmark;
  // Inactive, empty and placeholder (not abfCurrent) records give an empty bookmark.
  if (!Active() || IsEmpty() || GetBookmarkFlag(ActiveBuffer()) != abfCurrent) return bookmark;
  bookmark.Owner = this;
  bookmark.Data.resize(BookmarkSize());
  GetBookmarkData(ActiveBuffer(), bookmark.Data.data());
  return bookmark;
}

void TKestrinDataSetBase::CheckOwnBookmark(const TKestrinBookmark& bookmark) const {
  // An empty bookmark always passes. A non-empty one must come from this dataset and have its
  // bookmark size.
  if (!bookmark.Empty() &&
      (bookmark.Owner != this || bookmark.Data.size() != static_cast<size_t>(BookmarkSize())))
    throw EKestrinDatabaseError(SBookmarkOfOtherDataSet);
}

void TKestrinDataSetBase::GotoBookmark(const TKestrinBookmark& bookmark) {
  CheckActive();
  CheckOwnBookmark(bookmark);
  if (bookmark.Empty()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  InternalGotoBookmark(bookmark.Data.data());
  Resync(rmExact | rmCenter);
  DoAfterScroll();
}

int TKestrinDataSetBase::CompareBookmarks(const TKestrinBookmark& a, const TKestrinBookmark& b) {
  CheckOwnBookmark(a);
  CheckOwnBookmark(b);
  // Empty bookmarks compare equal with each other and sort before any non-empty one: empty against
  // non-empty gives 0 - 1 = -1.
  if (a.Empty() || b.Empty()) return (a.Empty() ? 0 : 1) - (b.Empty() ? 0 : 1);
  return CompareBookmarkData(a.Data.data(), b.Data.data());
}

bool TKestrinDataSetBase::BookmarkValid(const TKestrinBookmark& bookmark) {
  CheckActive();
  CheckOwnBookmark(bookmark);
  return !bookmark.Empty() && IsBookmarkDataValid(bookmark.Data.data());
}

// ---------------------------------------------------------------------------
// Notification

void TKestrinDataSetBase::DisableControls() {
  // Calls nest. Only the outermost one records the state and defaults the event sent on
  // re-enabling to deDataSetChange.
  if (disableCount_ == 0) {
    disableState_ = state_;
    enableControlsEvent_ = deDataSetChange;
  }
  ++disableCount_;
}

void TKestrinDataSetBase::EnableControls() {
  if (disableCount_ == 0) return;
  if (--disableCount_ > 0) return;
  if (disableState_ != state_) DataEvent(deUpdateState);
  // Sends any state change that happened, then one catch-up event, unless the dataset was or is
  // inactive.
  if (disableState_ != dsInactive && state_ != dsInactive) DataEvent(enableControlsEvent_);
}

void TKestrinDataSetBase::DataEvent(TKestrinDataEvent event, TKestrinField* field, int32_t distance) {
  if (disableCount_ > 0) {
    // While disabled every event is dropped. A layout change, or becoming inactive, upgrades the
    // catch-up event to deLayoutChange.
    if ((event == deUpdateState && state_ == dsInactive) || event == deLayoutChange)
      enableControlsEvent_ = deLayoutChange;
    return;
  }
  if (sources_.empty()) return;
  // A source may leave the dataset while it is told.
  std::vector<TKestrinDataSource*> sources = sources_;
  for (TKestrinDataSource* source : sources) source->DataEvent(event, field, distance);
}

void TKestrinDataSetBase::AddDataSource(TKestrinDataSource* source) {
  sources_.push_back(source);
  // Adding or removing a source can change the largest buffer count its links need, so the ring is
  // resized.
  UpdateBufferCount();
}

void TKestrinDataSetBase::RemoveDataSource(TKestrinDataSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
  UpdateBufferCount();
}

}  // namespace kestrin
