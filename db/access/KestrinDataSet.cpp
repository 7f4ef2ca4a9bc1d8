// The engine's dataset: opening and closing through the database use flags
// and the cursor, record reads and changes passed to the cursor with the
// ring buffer they concern, filters, Locate and Lookup, BLOB streams and
// wide memo text.
#include "kestrin/KestrinDataSet.h"

#include <cstring>
#include <limits>

#include "db/access/KestrinDataSetBlobStream.h"
#include "db/access/KestrinDatabase.h"
#include "db/access/KestrinDatabaseError.h"
#include "db/access/KestrinDatabaseUse.h"
#include "db/access/KestrinDefConversions.h"
#include "db/access/KestrinErrorBoundary.h"
#include "db/access/KestrinLocalCursor.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

TKestrinDataSet::TKestrinDataSet() : databaseUse_(std::make_unique<TKestrinDatabaseUse>(*this)) {}

// Every stream still registered is detached before the dataset goes away, because each stream was
// built with a reference to this dataset.
TKestrinDataSet::~TKestrinDataSet() { DetachBlobStreams(); }

const std::string& TKestrinDataSet::DatabaseName() const { return databaseUse_->DatabaseName; }

// Allowed only while closed. inMemory_ follows the new name, set when SameName matches it against
// "MEMORY".
void TKestrinDataSet::SetDatabaseName(const std::string& name) {
  CheckInactive();
  databaseUse_->DatabaseName = name;
  inMemory_ = SameName(name, "MEMORY");
}

const std::string& TKestrinDataSet::SessionName() const { return databaseUse_->SessionName; }

void TKestrinDataSet::SetSessionName(const std::string& name) {
  CheckInactive();
  databaseUse_->SessionName = name;
}

// Allowed only while closed. InternalOpen can still turn read-only on when the database itself is
// read-only, but never turns it off.
void TKestrinDataSet::SetReadOnly(bool readOnly) {
  CheckInactive();
  readOnly_ = readOnly;
}

// Points the cursor at the ring buffer the coming call concerns, so each cursor read or write
// lands in that buffer. Throws when the dataset is closed.
TKestrinLocalCursor& TKestrinDataSet::CursorOn(uint8_t* buffer) {
  CheckActive();
  cursor_->RecordBuffer = buffer;
  return *cursor_;
}

// ---------------------------------------------------------------------------
// Opening and closing

void TKestrinDataSet::InternalOpen() {
  // The cursor must exist before the field definitions are converted from its visible fields and
  // constraints, and before ApplyFilters, which does nothing without a cursor.
  KestrinBoundary([&] {
    databaseUse_->SetDBFlag(dbfOpened, true);
    // A dataset of a read-only database is read-only itself.
    if (databaseUse_->Database() && databaseUse_->Database()->ReadOnly) readOnly_ = true;
    cursor_ = CreateHandle();
    ConvertKestrinFieldDefsToFieldDefs(cursor_->VisibleFieldDefs, cursor_->ConstraintDefs, FieldDefs());
    ApplyFilters();
  });
}

// Streams are detached and the kept post copy is dropped before the cursor they belong to is
// released. The opened flag is cleared only if it is set.
void TKestrinDataSet::InternalClose() {
  DetachBlobStreams();
  posted_.clear();
  cursor_.reset();
  if (databaseUse_->HasDBFlag(dbfOpened)) databaseUse_->SetDBFlag(dbfOpened, false);
}

// Needs the cursor, so it is valid only after InternalOpen; Open reads it right there.
int32_t TKestrinDataSet::GetRecordBufferSize() const { return cursor_->RecordBufferSize(); }

// ---------------------------------------------------------------------------
// Reading

TKestrinGetRecordResult TKestrinDataSet::GetRecord(uint8_t* buffer, TKestrinGetRecordMode mode, bool doCheck) {
  // After InternalPost a copy of the posted record may be kept. It is moved out first so it is
  // used at most once, whether or not it matches this read.
  if (!posted_.empty()) {
    std::vector<uint8_t> posted = std::move(posted_);
    posted_.clear();
    // The copy stands in only for a grmCurrent read of the very record the cursor is on. This is
    // the read Resync makes right after Post, which then skips a trip to the cursor.
    if (mode == grmCurrent && cursor_->OnRecord() && cursor_->GetBookmarkRecordID(posted.data()) == cursor_->RecordID) {
      std::memcpy(buffer, posted.data(), posted.size());
      cursor_->SetBookmarkFlag(buffer, abfCurrent);
      return grrOK;
    }
  }
  TKestrinGetRecordResult result = KestrinBoundary([&] { return CursorOn(buffer).GetRecordBuffer(mode); });
  // Only grrError is turned into an exception, and only with doCheck. grrBOF and grrEOF are
  // returned as they are in every case.
  if (result == grrError && doCheck)
    throw EKestrinException(codes::kCannotRetrieveRecord, "Cannot retreive record");
  return result;
}

void TKestrinDataSet::InternalFirst() { cursor_->InternalFirst(); }

void TKestrinDataSet::InternalLast() { cursor_->InternalLast(); }

void TKestrinDataSet::InternalSetToRecord(const uint8_t* buffer) {
  InternalGotoBookmark(buffer + cursor_->BookmarkOffset());
}

// The bookmark starts with the record ID, which is all the cursor needs to position itself.
void TKestrinDataSet::InternalGotoBookmark(const uint8_t* bookmark) {
  TKestrinRecordID id;
  std::memcpy(&id, bookmark, sizeof id);
  cursor_->SetPosition({id, false, false});
}

void TKestrinDataSet::GetBookmarkData(const uint8_t* buffer, uint8_t* bookmark) const {
  std::memcpy(bookmark, buffer + cursor_->BookmarkOffset(), 6);
}

void TKestrinDataSet::SetBookmarkData(uint8_t* buffer, const uint8_t* bookmark) {
  std::memcpy(buffer + cursor_->BookmarkOffset(), bookmark, 6);
}

TKestrinBookmarkFlag TKestrinDataSet::GetBookmarkFlag(const uint8_t* buffer) const {
  return static_cast<TKestrinBookmarkFlag>(cursor_->GetBookmarkFlag(buffer));
}

void TKestrinDataSet::SetBookmarkFlag(uint8_t* buffer, TKestrinBookmarkFlag flag) {
  cursor_->SetBookmarkFlag(buffer, flag);
}

// Moves the cursor to the record only to read its record number. The old position comes back on
// exit, on a throw as well.
int64_t TKestrinDataSet::RecNoOf(const TKestrinRecordID& id) {
  const TKestrinCursorPosition position = cursor_->Position();
  TKestrinOnExit back([&] { cursor_->SetPosition(position); });
  cursor_->SetPosition({id, false, false});
  return cursor_->GetRecNo();
}

// Equal IDs give 0 without moving the cursor. Otherwise the sign of the record-number difference
// decides: record numbers 7 and 3 give 4, so the result is 1.
int TKestrinDataSet::CompareBookmarkData(const uint8_t* a, const uint8_t* b) {
  TKestrinRecordID first, second;
  std::memcpy(&first, a, sizeof first);
  std::memcpy(&second, b, sizeof second);
  if (first == second) return 0;
  int64_t difference = RecNoOf(first) - RecNoOf(second);
  return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

bool TKestrinDataSet::IsBookmarkDataValid(const uint8_t* bookmark) {
  TKestrinRecordID id;
  std::memcpy(&id, bookmark, sizeof id);
  return cursor_->IsRecordExists(id);
}

// A closed dataset counts 0. A count above the int32 range, such as 3,000,000,000, throws rather
// than wrapping.
int32_t TKestrinDataSet::GetRecordCount() {
  if (!cursor_) return 0;
  int64_t count = KestrinBoundary([&] { return cursor_->GetRecordCount(); });
  if (count > std::numeric_limits<int32_t>::max())
    throw EKestrinException::WithMessage(0, "Range check error");
  return static_cast<int32_t>(count);
}

// Gives -1 while inserting, when there is no buffer or no record, or when the active buffer is a
// placeholder (flag not abfCurrent). Otherwise the number comes from the buffer's record ID, not
// from the cursor's own position.
int32_t TKestrinDataSet::GetRecNo() {
  uint8_t* buffer = ActiveBuffer();
  if (State() == dsInsert || !buffer || IsEmpty() || GetBookmarkFlag(buffer) != abfCurrent) return -1;
  return static_cast<int32_t>(RecNoOf(cursor_->GetBookmarkRecordID(buffer)));
}

void TKestrinDataSet::InternalSetRecNo(int32_t recNo) {
  KestrinBoundary([&] { cursor_->SetRecNo(recNo); });
}

// ---------------------------------------------------------------------------
// Fields

bool TKestrinDataSet::GetFieldData(const TKestrinField& field, const uint8_t* buffer, TKestrinVariant& value) {
  // Dataset field numbers start at 1 and the cursor's field index starts at 0. The result is false
  // exactly when the value read is null.
  KestrinBoundary([&] { cursor_->GetFieldValue(value, field.FieldNo() - 1, false, buffer); });
  return !value.GetIsNull();
}

void TKestrinDataSet::SetFieldData(const TKestrinField& field, uint8_t* buffer, const TKestrinVariant& value) {
  KestrinBoundary([&] { cursor_->SetFieldValue(value, field.FieldNo() - 1, false, buffer); });
}

// ---------------------------------------------------------------------------
// Changing records

void TKestrinDataSet::InternalInitRecord(uint8_t* buffer) {
  KestrinBoundary([&] { cursor_->InternalInitRecord(buffer, true); });
}

void TKestrinDataSet::InternalInsert() {
  // A read-only dataset skips the cursor call quietly. The refusal comes later, when InternalPost
  // throws.
  if (!readOnly_) cursor_->InternalInsert();
}

void TKestrinDataSet::InternalEdit() {
  // Returns quietly on read-only, like InternalInsert. Posting the edit then throws.
  if (readOnly_) return;
  KestrinBoundary([&] { CursorOn(ActiveBuffer()).InternalEdit(); });
}

void TKestrinDataSet::InternalPost() {
  if (!cursor_) throw EKestrinException(codes::kDatasetNotOpened, "Dataset is not opened");
  if (State() != dsInsert && State() != dsEdit)
    throw EKestrinException(codes::kDatasetNotInsertOrEditMode, "Dataset is not in insert or edit mode");
  if (readOnly_) throw EKestrinDatabaseError("Dataset is in read only mode");
  // Open BLOB streams are detached before the record is written.
  DetachBlobStreams();
  KestrinBoundary([&] { CursorOn(ActiveBuffer()).InternalPost(State() == dsInsert); });
  // A copy of the posted buffer is kept only when the view is unrestricted and the table has no
  // BLOB fields. Its bookmark gets the cursor's RecordID, so GetRecord can serve the next
  // grmCurrent read of that record from the copy.
  if (!cursor_->IsViewRestricted() && !cursor_->TableData()->HasBlobFields()) {
    uint8_t* buffer = ActiveBuffer();
    posted_.assign(buffer, buffer + cursor_->RecordBufferSize());
    cursor_->SetBookmarkRecordID(posted_.data(), cursor_->RecordID);
  }
}

void TKestrinDataSet::InternalCancel() {
  // Streams are detached before the cursor drops the changes they would write.
  DetachBlobStreams();
  KestrinBoundary([&] { CursorOn(ActiveBuffer()).InternalCancel(); });
}

// Only switches the cursor's record bitmap off. Refresh then calls Resync, which reads the records
// again.
void TKestrinDataSet::InternalRefresh() { cursor_->DisableRecordBitmap(); }

void TKestrinDataSet::InternalDelete() {
  if (readOnly_) throw EKestrinDatabaseError("Dataset is in read only mode");
  KestrinBoundary([&] { CursorOn(ActiveBuffer()).InternalDelete(); });
}

// CheckBrowseMode posts or cancels a pending edit first. Afterwards the dataset goes back to its
// first record, because the buffered records no longer match the table.
void TKestrinDataSet::DeleteVisibleRecords() {
  CheckActive();
  CheckBrowseMode();
  if (readOnly_) throw EKestrinDatabaseError("Dataset is in read only mode");
  KestrinBoundary([&] { cursor_->DeleteVisibleRecords(); });
  First();
}

void TKestrinDataSet::UpdateVisibleRecords(const std::vector<std::string>& fieldNames,
                                           const std::vector<THostVariant>& values) {
  CheckActive();
  CheckBrowseMode();
  if (readOnly_) throw EKestrinDatabaseError("Dataset is in read only mode");
  KestrinBoundary([&] {
    // The converted values stay owned by this vector for the whole cursor call, so the raw
    // pointers handed over stay valid.
    std::vector<std::unique_ptr<TKestrinVariant>> engine = EngineValues(values);
    std::vector<const TKestrinVariant*> pointers;
    for (const auto& value : engine) pointers.push_back(value.get());
    cursor_->UpdateVisibleRecords(fieldNames, pointers);
  });
  First();
}

// ---------------------------------------------------------------------------
// Filters

void TKestrinDataSet::ApplyFilters() {
  if (!cursor_) return;
  // The old filters and the callback are always removed first, so repeated calls replace the
  // filters instead of stacking them. With filtered_ off the function stops here and the dataset
  // is unfiltered.
  cursor_->DeactivateFilters();
  cursor_->AcceptRecord = nullptr;
  if (!filtered_) return;
  if (!filterText_.empty())
    cursor_->ActivateFilters(filterText_, filterOptions_ & foCaseInsensitive, !(filterOptions_ & foNoPartialCompare));
  if (onFilterRecord_) {
    // Copies the candidate into TempBuffer, fills its calculated fields, and switches to dsFilter
    // so that field reads in the handler go to TempBuffer. The record is kept unless the handler
    // clears accept.
    cursor_->AcceptRecord = [this](const uint8_t* record) {
      // The handler reads the record's fields from the filter buffer.
      std::memcpy(TempBuffer(), record, static_cast<size_t>(cursor_->RecordDataSize()));
      CalculateFields(TempBuffer());
      const TKestrinDataSetState state = SetTempState(dsFilter);
      TKestrinOnExit restoreState([&] { RestoreState(state); });
      bool accept = true;
      onFilterRecord_(*this, accept);
      return accept;
    };
  }
}

template <typename T>
void TKestrinDataSet::ChangeFilterSetting(T& setting, T value) {
  // When active, a pending edit is posted or cancelled first. When inactive, the new value is only
  // stored and takes effect through InternalOpen's ApplyFilters.
  if (Active()) CheckBrowseMode();
  T old = std::move(setting);
  setting = std::move(value);
  if (!Active()) return;
  {
    // A setting the cursor refuses gives way to the old one.
    TKestrinOnFailure keepOld([&] {
      setting = std::move(old);
      ApplyFilters();
    });
    KestrinBoundary([&] { ApplyFilters(); });
  }
  // Runs only after filters were applied with success, so the ring is refilled from the start
  // under the new filter.
  First();
}

void TKestrinDataSet::SetFilter(const std::string& text) { ChangeFilterSetting(filterText_, text); }

void TKestrinDataSet::SetFiltered(bool filtered) { ChangeFilterSetting(filtered_, filtered); }

void TKestrinDataSet::SetFilterOptions(TFilterOptions options) { ChangeFilterSetting(filterOptions_, options); }

void TKestrinDataSet::SetOnFilterRecord(TFilterRecord handler) {
  ChangeFilterSetting(onFilterRecord_, std::move(handler));
}

// ---------------------------------------------------------------------------
// Searching

std::vector<std::unique_ptr<TKestrinVariant>> TKestrinDataSet::EngineValues(
    const std::vector<THostVariant>& values) {
  std::vector<std::unique_ptr<TKestrinVariant>> engine;
  for (const THostVariant& value : values) {
    engine.push_back(std::make_unique<TKestrinVariant>());
    SetDataAsVariant(*engine.back(), value);
  }
  return engine;
}

// The found record is read into TempBuffer, not into the ring, so the shown records stay as they
// are until the caller resyncs.
bool TKestrinDataSet::LocateInTempBuffer(const std::string& keyFields, const std::vector<THostVariant>& values,
                                         bool partialKey, bool caseInsensitive) {
  CheckActive();
  CheckBrowseMode();
  // Not finding the record, or failing to search, leaves the cursor where
  // it was.
  const TKestrinCursorPosition position = cursor_->Position();
  // found starts false so that a throw during the search also restores the position.
  bool found = false;
  TKestrinOnExit back([&] {
    if (!found) cursor_->SetPosition(position);
  });
  found = KestrinBoundary([&] {
    std::vector<std::unique_ptr<TKestrinVariant>> engine = EngineValues(values);
    std::vector<const TKestrinVariant*> pointers;
    for (const auto& value : engine) pointers.push_back(value.get());
    return CursorOn(TempBuffer()).Locate(keyFields, pointers, partialKey, caseInsensitive);
  });
  return found;
}

bool TKestrinDataSet::Locate(const std::string& keyFields, const std::vector<THostVariant>& values,
                             TLocateOptions options) {
  // The dataset moves only when the record was found. A miss leaves both cursor and ring
  // untouched.
  if (!LocateInTempBuffer(keyFields, values, options & loPartialKey, options & loCaseInsensitive)) return false;
  MoveToCursorRecord();
  return true;
}

bool TKestrinDataSet::FindRecord(bool restart, bool goForward) {
  CheckActive();
  CheckBrowseMode();
  TKestrinCursorPosition position = cursor_->Position();
  // Walks the records that match the filter text and handler, whether or not the dataset is
  // filtered, by switching filtering on for the search and putting filtered_ back afterwards.
  const TKestrinGetRecordMode mode = goForward ? grmNext : grmPrior;
  const bool wasFiltered = filtered_;
  // Puts the dataset's own filter setting back in force.
  auto restoreFilter = [&] {
    filtered_ = wasFiltered;
    ApplyFilters();
  };
  bool found = false;
  {
    // A failed search leaves the filter and the position as they were.
    TKestrinOnFailure putBack([&] {
      restoreFilter();
      CursorPosChanged();
      cursor_->SetPosition(position);
    });
    found = KestrinBoundary([&] {
      // When continuing, the cursor is first moved to the dataset's active record so the step
      // starts from there.
      if (!restart) {
        CursorPosChanged();
        UpdateCursorPos();
      }
      filtered_ = true;
      ApplyFilters();
      TKestrinLocalCursor& cursor = CursorOn(TempBuffer());
      if (restart) {
        // From the first (or last) matching record one further step is read: grmNext right after
        // InternalFirst, or grmPrior right after InternalLast, yields the first (or last) match.
        if (goForward)
          cursor.InternalFirst();
        else
          cursor.InternalLast();
        return cursor.GetRecordBuffer(mode) == grrOK;
      }
      // Stepping is only possible from a record that matches; from one that
      // does not, the records the dataset shows are walked until one that
      // is among the matching ones.
      cursor.GetRecordCount();
      // When the dataset was already filtered, the matching records are the shown ones, so a plain
      // step is enough.
      if (wasFiltered || cursor.RecordBitmap.IndexOf(cursor.RecordID) >= 0)
        return cursor.GetRecordBuffer(mode) == grrOK;
      // Copied before the filter is restored, because restoring it gives the cursor the shown set
      // again.
      TKestrinRecordBitmap matching = cursor.RecordBitmap;
      restoreFilter();
      while (cursor.GetRecordBuffer(mode) == grrOK)
        if (matching.IndexOf(cursor.RecordID) >= 0) return true;
      return false;
    });
  }
  // Also puts the filter back after a success; a failure has already done so through putBack.
  KestrinBoundary(restoreFilter);
  // The cursor moved under the dataset's feet.
  CursorPosChanged();
  if (!found) {
    cursor_->SetPosition(position);
    return false;
  }
  MoveToCursorRecord();
  return true;
}

void TKestrinDataSet::MoveToCursorRecord() {
  DoBeforeScroll();
  // rmExact makes a vanished record throw. rmCenter places the record in the middle of the ring.
  Resync(rmExact | rmCenter);
  DoAfterScroll();
}

std::vector<THostVariant> TKestrinDataSet::Lookup(const std::string& keyFields, const std::vector<THostVariant>& values,
                                                  const std::string& resultFields) {
  // An inactive dataset gets a blank position, but LocateInTempBuffer then throws through
  // CheckActive. An empty result means no record matched.
  TKestrinCursorPosition position = Active() ? cursor_->Position() : TKestrinCursorPosition{};
  std::vector<THostVariant> result;
  if (!LocateInTempBuffer(keyFields, values, false, false)) return result;
  // A hit leaves the cursor on the found record, so it is moved back; Lookup never moves the
  // dataset. The values are still read from TempBuffer.
  cursor_->SetPosition(position);
  std::vector<TKestrinField*> fields;
  bool calculated = false;
  for (const std::string& name : GetNamesList(resultFields)) {
    fields.push_back(&FieldByName(name));
    calculated = calculated || fields.back()->IsCalculated();
  }
  // Calculated values are computed for TempBuffer only when one of the requested fields needs
  // them.
  if (calculated) CalculateFields(TempBuffer());
  for (TKestrinField* field : fields) {
    TKestrinVariant value;
    ReadFieldValue(*field, TempBuffer(), value);
    result.push_back(KestrinBoundary([&] { return GetDataAsVariant(value); }));
  }
  return result;
}

}  // namespace kestrin

namespace kestrin {

// ---------------------------------------------------------------------------
// BLOB streams and wide memo text

std::unique_ptr<TKestrinBlobStream> TKestrinDataSet::CreateBlobStream(TKestrinField& field,
                                                                      TKestrinBLOBOpenMode mode) {
  CheckActive();
  // Reading needs no edit state; any other mode requires a writable dataset in edit or insert
  // state.
  if (mode != bomRead) CheckBlobWritable();
  uint8_t* buffer = GetActiveRecordBuffer();
  // A browsing dataset with no record has no active buffer.
  if (!buffer) throw EKestrinDatabaseError(SDataSetEmpty);
  TKestrinLocalBLOBStream& stream =
      KestrinBoundary([&]() -> TKestrinLocalBLOBStream& {
        return CursorOn(buffer).InternalCreateBlobStream(field.FieldNo() - 1, mode);
      });
  auto result = std::make_unique<TKestrinBlobStream>(*this, field, stream);
  // Registered so that Post, Cancel, Close and the destructor can detach a stream the caller still
  // owns.
  blobStreams_.push_back(result.get());
  return result;
}

void TKestrinDataSet::CheckBlobWritable() const {
  if (readOnly_)
    throw EKestrinException(codes::kDatasetReadOnlyModeInCheckBlobWritable, "Dataset is in read only mode");
  if (State() != dsEdit && State() != dsInsert)
    throw EKestrinException(codes::kDatasetNotEditInsertMode, "Dataset not in edit or insert mode");
}

void TKestrinDataSet::CloseBlob(TKestrinField& field) {
  CheckActive();
  KestrinBoundary([&] { cursor_->InternalCloseBLOB(field.FieldNo() - 1); });
}

// Unregisters the stream and closes its BLOB on the cursor. Only a stream that wrote counts as a
// field change, which marks the record modified.
void TKestrinDataSet::BlobClosed(TKestrinBlobStream& stream, TKestrinField& field, bool written) {
  std::erase(blobStreams_, &stream);
  CloseBlob(field);
  if (written) FieldChanged(field);
}

void TKestrinDataSet::DetachBlobStreams() {
  for (TKestrinBlobStream* stream : blobStreams_) stream->Detach();
  blobStreams_.clear();
}

void TKestrinDataSet::CheckWideMemo(const TKestrinField& field) const {
  CheckActive();
  // Calculated fields and field numbers beyond the cursor's visible fields have no table
  // definition. Any other field is mapped from its visible position to its table field number.
  const TKestrinFieldDef* def =
      field.IsCalculated() || field.FieldNo() > cursor_->VisibleFieldCount()
          ? nullptr
          : cursor_->FieldDefs.GetFieldDef(cursor_->TableFieldNo(field.FieldNo() - 1));
  if (!def || def->AdvancedFieldType != aftWideMemo)
    throw EKestrinDatabaseError("Field %s is not a wide memo field", field.FieldName());
}

std::u16string TKestrinDataSet::GetWideMemo(TKestrinField& field) {
  CheckWideMemo(field);
  // A null field gives empty text without opening a stream.
  if (field.IsNull()) return {};
  std::unique_ptr<TKestrinBlobStream> stream = CreateBlobStream(field, bomRead);
  std::vector<uint8_t> bytes(static_cast<size_t>(stream->GetSize()));
  stream->SetPosition(0);
  if (stream->Read(bytes.data(), static_cast<int64_t>(bytes.size())) != static_cast<int64_t>(bytes.size()))
    throw EKestrinException(codes::kCannotReadBlobField, "Cannot read BLOB field. FieldNo = %d",
                            field.FieldNo() - 1);
  std::u16string text;
  // Two bytes per unit, low byte first, up to the first zero unit. The bytes {0x41, 0x00, 0x00,
  // 0x00} give one unit, 0x0041. An odd trailing byte is ignored.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

void TKestrinDataSet::SetWideMemo(TKestrinField& field, const std::u16string& text) {
  CheckWideMemo(field);
  // Empty text clears the field instead of storing a lone terminator, but still needs a writable
  // dataset in edit or insert state.
  if (text.empty()) {
    CheckBlobWritable();
    field.Clear();
    return;
  }
  // The characters and a zero unit, little-endian.
  std::vector<uint8_t> bytes;
  // "AB" gives 2 * (2 + 1) = 6 bytes: two per character and two for the terminator.
  bytes.reserve(2 * (text.size() + 1));
  for (char16_t unit : text) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  bytes.insert(bytes.end(), {0, 0});
  std::unique_ptr<TKestrinBlobStream> stream = CreateBlobStream(field, bomWrite);
  if (stream->Write(bytes.data(), static_cast<int64_t>(bytes.size())) != static_cast<int64_t>(bytes.size()))
    throw EKestrinException(codes::kCannotWriteBlobFieldFieldNo, "Cannot write BLOB field. FieldNo = %d",
                            field.FieldNo() - 1);
  stream->Close();
}

}  // namespace kestrin
