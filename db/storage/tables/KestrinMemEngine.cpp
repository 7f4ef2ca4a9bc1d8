// The in-memory table kind: its record manager, table data and database.
#include "db/storage/tables/KestrinMemEngine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/search/KestrinSubstringIndex.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/storage/tables/KestrinStatementUndo.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinMemory.h"

namespace kestrin {

namespace {

// Frees a block a stored record let go, or, while a statement undo is in
// force, leaves it to the undo (the record may get it back).
void ReleaseStoredBlock(uint8_t* block) {
  // While a statement undo is current, it takes the block, so a record the undo brings back can
  // use it again.
  if (TKestrinStatementUndo* undo = TKestrinStatementUndo::Current())
    undo->KeepBlock(block);
  else
    MemoryManager.FreeAndNilMem(block);
}

}  // namespace

// ---------------------------------------------------------------------------
// TKestrinMemoryRecordManager

TKestrinMemoryRecordManager::TKestrinMemoryRecordManager(TKestrinTableData* owner, int32_t recordSize,
                                                         int32_t allocBy)
    : TKestrinBaseRecordManager(owner, recordSize),
      allocBy_(allocBy > 0 ? allocBy : KestrinDefaultMemoryTableAllocBy) {
  // A non-positive allocBy falls back to the default growth step, but a non-positive record size
  // is an error.
  if (recordSize <= 0) throw EKestrinException(codes::kInvalidRecordSize0InTKestrinMemoryRecordManager, "Invalid record size = %d", recordSize);
}

TKestrinMemoryRecordManager::~TKestrinMemoryRecordManager() = default;

// Capacity goes back to 0, so the next AddRecord grows again from slot 0.
void TKestrinMemoryRecordManager::Empty() {
  places_.clear();
  arena_ = TKestrinRecordArena();
  deletedMap_.clear();
  capacity_ = 0;
  recordCount_ = 0;
  firstRecordID_ = lastRecordID_ = 0;
}

// One bit per slot: byte slot >> 3, bit slot & 7. For example, slot 13 is bit 5 of byte 1 (mask
// 0x20).
void TKestrinMemoryRecordManager::SetDeleted(int32_t slot, bool deleted) {
  uint8_t mask = static_cast<uint8_t>(1u << (slot & 7));
  if (deleted)
    deletedMap_[slot >> 3] |= mask;
  else
    deletedMap_[slot >> 3] &= static_cast<uint8_t>(~mask);
}

// Adds one group of allocBy_ slots. The group's pointer array is only allocated when FillSlot
// first uses it. The bits past capacity stay set, so counting live slots as 8 minus popcount never
// counts them.
void TKestrinMemoryRecordManager::Grow() {
  places_.push_back(nullptr);
  capacity_ += allocBy_;
  // New slots are empty; so are the bits past the last slot.
  deletedMap_.resize((static_cast<size_t>(capacity_) + 7) / 8, 0xFF);
  for (int32_t slot = capacity_ - allocBy_; slot < capacity_; ++slot) SetDeleted(slot, true);
}

// Arena bytes plus one pointer array per allocated group. For example, two groups of 1000 with
// 8-byte pointers add 16000.
int64_t TKestrinMemoryRecordManager::AllocatedBytes() const {
  int64_t groups = std::count_if(places_.begin(), places_.end(), [](const auto& group) { return group != nullptr; });
  return arena_.AllocatedBytes() + groups * allocBy_ * static_cast<int64_t>(sizeof(uint8_t*));
}

// slot / allocBy_ picks the group, and Entry(slot) is the record's copy in the arena. The
// first/last range widens to take in the slot; when the table was empty, the range becomes just
// that slot.
void TKestrinMemoryRecordManager::FillSlot(int32_t slot, const uint8_t* buffer) {
  std::unique_ptr<uint8_t*[]>& group = places_[slot / allocBy_];
  if (!group) group = std::make_unique<uint8_t*[]>(static_cast<size_t>(allocBy_));
  Entry(slot) = arena_.AddRecord(buffer, recordSize_);
  SetDeleted(slot, false);
  if (recordCount_ == 0) {
    firstRecordID_ = lastRecordID_ = slot;
  } else {
    firstRecordID_ = std::min(firstRecordID_, slot);
    lastRecordID_ = std::max(lastRecordID_, slot);
  }
  ++recordCount_;
}

// Copies every live record into a fresh arena first and repoints the entries only after all copies
// are made. A throw part way through therefore leaves every entry pointing into the old arena.
void TKestrinMemoryRecordManager::CompactArena() {
  if (!arena_.WorthRebuilding()) return;
  try {
    TKestrinRecordArena fresh;
    std::vector<uint8_t*> moved;
    moved.reserve(static_cast<size_t>(recordCount_));
    for (int32_t k = firstRecordID_; k <= lastRecordID_; ++k)
      if (!IsDeleted(k)) moved.push_back(fresh.AddCopy(Entry(k)));
    size_t next = 0;
    for (int32_t k = firstRecordID_; k <= lastRecordID_; ++k)
      if (!IsDeleted(k)) Entry(k) = moved[next++];
    arena_ = std::move(fresh);
  } catch (...) {
    // The records stay where they are; the room comes back another time.
  }
}

// A new record goes after the last live slot; holes below it are not reused. An empty table starts
// at slot 0. Any exception from growing or copying comes back as false.
bool TKestrinMemoryRecordManager::AddRecord(const uint8_t* buffer, TKestrinRecordID& id) {
  try {
    int32_t slot = recordCount_ > 0 ? lastRecordID_ + 1 : 0;
    // A negative slot is refused before any growth.
    if (slot < 0) return false;
    while (slot >= capacity_) Grow();
    FillSlot(slot, buffer);
    id.PageNo = slot;
    id.PageItemNo = 0;
    return true;
  } catch (...) {
    return false;
  }
}

bool TKestrinMemoryRecordManager::UpdateRecord(uint8_t* buffer, const TKestrinRecordID& id) {
  int32_t k = id.PageNo;
  if (recordCount_ == 0 || k < firstRecordID_ || k > lastRecordID_ || IsDeleted(k)) return false;
  // The new buffer's blobs become the stored record's; a stored block that
  // the new buffer replaced or cleared is let go once the new record is in
  // place.  Without room for the new record nothing changes.
  std::vector<uint8_t*> released;
  // Each entry is a buffer blob slot and the marker it had before being set to InRecord, so a
  // failed replace can put the markers back.
  std::vector<std::pair<uint8_t*, uint16_t>> markers;
  if (owner_->HasBlobFields()) {
    std::vector<uint8_t> stored(static_cast<size_t>(recordSize_));
    ReadSlot(k, stored.data());
    const TKestrinFieldDefs& fields = owner_->FieldDefs();
    for (int32_t i = 0; i < fields.GetCount(); ++i) {
      const TKestrinFieldDef* field = fields.GetFieldDef(i);
      if (!IsBLOBFieldType(field->BaseFieldType)) continue;
      uint8_t* newSlot = buffer + field->MemoryOffset;
      bool newNull = CheckNullFlag(buffer, i);
      // A stored block is let go when the new value is null, or when it is marked as the buffer's
      // own and points to a different block. The same block stays with the record.
      if (!CheckNullFlag(stored.data(), i) && (newNull || GetBlobMarker(newSlot) == KestrinBlobModified)) {
        uint8_t* block = GetBlobBlock(stored.data() + field->MemoryOffset);
        if (block && (newNull || block != GetBlobBlock(newSlot))) released.push_back(block);
      }
      if (!newNull && GetBlobMarker(newSlot) != KestrinBlobInRecord) {
        markers.emplace_back(newSlot, GetBlobMarker(newSlot));
        SetBlobMarker(newSlot, KestrinBlobInRecord);
      }
    }
  }
  try {
    // When the replace throws, the markers are restored and nothing is released, so the stored
    // record and the buffer are as they were.
    Entry(k) = arena_.ReplaceRecord(Entry(k), buffer, recordSize_);
  } catch (...) {
    for (const auto& [slot, marker] : markers) SetBlobMarker(slot, marker);
    return false;
  }
  for (uint8_t* block : released) ReleaseStoredBlock(block);
  CompactArena();
  return true;
}

// Frees the record's arena space and marks its slot deleted. noHoles_ = 0 turns off the slot + 1
// shortcut in the position lookups.
bool TKestrinMemoryRecordManager::DeleteRecord(TKestrinRecordID& id) {
  int32_t k = id.PageNo;
  if (recordCount_ == 0 || k < firstRecordID_ || k > lastRecordID_ || IsDeleted(k)) return false;
  arena_.Release(Entry(k));
  Entry(k) = nullptr;
  SetDeleted(k, true);
  --recordCount_;
  noHoles_ = 0;
  if (recordCount_ == 0) {
    // An empty table holds no record memory.
    arena_ = TKestrinRecordArena();
    firstRecordID_ = lastRecordID_ = 0;
    return true;
  }
  // The scans stop inside the old range because at least one live record is left in it.
  if (k == firstRecordID_) {
    int32_t next = k + 1;
    while (IsDeleted(next)) ++next;
    firstRecordID_ = next;
  }
  if (k == lastRecordID_) {
    int32_t prior = k - 1;
    while (IsDeleted(prior)) --prior;
    lastRecordID_ = prior;
    // When the last record goes, the caller's id is moved to the new last slot.
    id.PageNo = prior;
  }
  CompactArena();
  return true;
}

// Only a deleted slot within capacity can be filled. FillSlot widens the first/last range when the
// slot lies outside it.
bool TKestrinMemoryRecordManager::RestoreRecord(const uint8_t* buffer, int32_t slot) {
  if (slot < 0 || slot >= capacity_ || !IsDeleted(slot)) return false;
  FillSlot(slot, buffer);
  return true;
}

// Checks capacity and the deleted bit rather than the first/last range; slots outside the range
// are marked deleted.
bool TKestrinMemoryRecordManager::IsRecordExists(const TKestrinRecordID& id) {
  return recordCount_ > 0 && id.PageNo >= 0 && id.PageNo < capacity_ && !IsDeleted(id.PageNo);
}

// From before-first, only grmNext works (it gives the first record), and grmPrior answers BOF.
// From after-last, only grmPrior works, and grmNext answers EOF. Any other mode is an error. On a
// record, grmNext and grmPrior skip deleted slots. The slot found is read into nav's buffer, and
// nav is placed on it.
void TKestrinMemoryRecordManager::GetRecordBuffer(TKestrinNavigationInfo& nav) {
  TKestrinGetRecordMode mode = nav.GetRecordMode;
  auto result = [&](TKestrinGetRecordResult r) { nav.GetRecordResult = r; };
  if (recordCount_ == 0) return result(grrEOF);
  int32_t k;
  if (nav.BeforeFirst) {
    if (mode != grmNext) return result(mode == grmPrior ? grrBOF : grrError);
    k = firstRecordID_;
  } else if (nav.AfterLast) {
    if (mode != grmPrior) return result(mode == grmNext ? grrEOF : grrError);
    k = lastRecordID_;
  } else {
    k = nav.RecordID.PageNo;
    if (mode == grmCurrent) {
      if (k > lastRecordID_ || k < firstRecordID_ || IsDeleted(k)) return result(grrError);
    } else if (mode == grmNext) {
      // The current slot is the last slot of the capacity, so there is none after it.
      if (k >= capacity_ - 1) return result(grrEOF);
      // A position below the range starts the scan at the first record. For example, with first =
      // 5 and k = 2, k becomes 4 and the scan stops at 5.
      k = std::max(k, firstRecordID_ - 1);
      do {
        ++k;
      } while (k <= lastRecordID_ && IsDeleted(k));
      if (k > lastRecordID_) return result(grrEOF);
    } else {
      // Slot 0 has nothing before it.
      if (k < 1) return result(grrBOF);
      k = std::min(k, lastRecordID_ + 1);
      do {
        --k;
      } while (k >= firstRecordID_ && IsDeleted(k));
      if (k < firstRecordID_) return result(grrBOF);
    }
  }
  if (!nav.RecordBuffer) throw EKestrinException(codes::kMemReadWithoutBuffer, "Error retreiving record");
  ReadSlot(k, nav.RecordBuffer);
  nav.RecordID.PageNo = k;
  nav.RecordID.PageItemNo = 0;
  nav.BeforeFirst = nav.AfterLast = false;
  result(grrOK);
}

// Scales the slot's offset in the range. For example, with first = 0, last = 9, 5 records and slot
// 4: 4 / 5 * 9 = 7.2 rounds to 7, giving 8. A single record gives 1; a slot outside the range
// gives -1.
int64_t TKestrinMemoryRecordManager::GetApproximateRecNo(const TKestrinRecordID& id) {
  int32_t k = id.PageNo;
  if (recordCount_ == 0 || k < firstRecordID_ || k > lastRecordID_) return -1;
  if (recordCount_ == 1) return 1;
  double place = static_cast<double>(k - firstRecordID_) / static_cast<double>(recordCount_) *
                 static_cast<double>(lastRecordID_ - firstRecordID_);
  return static_cast<int64_t>(std::nearbyint(place)) + 1;
}

// Counts the live slots up to and including `slot`, byte by byte and then bit by bit. For example,
// with slot 3 deleted, slot 10 gives 7 from byte 0 and 3 from byte 1, so 10. When noHoles_ is 255,
// the position is simply slot + 1.
int64_t TKestrinMemoryRecordManager::GetTablePositionByRecordID(int32_t slot) const {
  if (slot < 0 || slot >= capacity_) return -1;
  if (noHoles_ == 255) return static_cast<int64_t>(slot) + 1;
  int64_t live = 0;
  int32_t byte = slot >> 3;
  for (int32_t i = 0; i < byte; ++i) live += 8 - std::popcount(deletedMap_[i]);
  for (int32_t bit = 0; bit <= (slot & 7); ++bit) live += !((deletedMap_[byte] >> bit) & 1);
  return live;
}

// Does the reverse of GetTablePositionByRecordID. It finds the first byte where the running live
// count reaches recNo, then the bit within it. For example, with slot 3 deleted, recNo 8 passes
// byte 0 (7 live) and stops at slot 8.
int32_t TKestrinMemoryRecordManager::FindRecord(int64_t recNo) const {
  if (recNo < 1 || recNo > recordCount_) return -1;
  if (noHoles_ == 255) return static_cast<int32_t>(recNo - 1);
  int64_t live = 0;
  size_t byte = 0;
  for (; byte < deletedMap_.size(); ++byte) {
    int32_t here = 8 - std::popcount(deletedMap_[byte]);
    if (live + here >= recNo) break;
    live += here;
  }
  for (int32_t bit = 0; bit < 8; ++bit) {
    int32_t slot = static_cast<int32_t>(byte * 8) + bit;
    if (slot >= capacity_) break;
    if (!((deletedMap_[byte] >> bit) & 1) && ++live == recNo) return slot;
  }
  // Reached only when the map's bits give fewer live slots than recordCount_ says.
  throw EKestrinException(codes::kInvalidBitNoNumberBits, "Invalid bit no = %d, number of bits = %d", static_cast<int64_t>(byte * 8),
                          capacity_);
}

// ---------------------------------------------------------------------------
// TKestrinMemoryTableData

TKestrinMemoryTableData::TKestrinMemoryTableData(TKestrinDatabaseData* database, std::string tableName,
                                                 int32_t allocBy)
    : TKestrinTableData(database, std::move(tableName)), allocBy_(allocBy) {}

// Reset in the destructor body, so the index manager goes before any member of this class is
// destroyed.
TKestrinMemoryTableData::~TKestrinMemoryTableData() {
  // The indexes' pages go with the page manager.
  indexManager_.reset();
}

// Only PageNo is compared; the ids this engine hands out always carry PageItemNo 0.
int TKestrinMemoryTableData::CompareRecordID(const TKestrinRecordID& a, const TKestrinRecordID& b) {
  return a.PageNo < b.PageNo ? -1 : (a.PageNo > b.PageNo ? 1 : 0);
}

std::unique_ptr<TKestrinBaseRecordManager> TKestrinMemoryTableData::CreateRecordManager() {
  return std::make_unique<TKestrinMemoryRecordManager>(this, RecordBufferSize(), allocBy_);
}

void TKestrinMemoryTableData::CreateTable(TKestrinCursorState& cursor, const TKestrinFieldDefs& fieldDefs,
                                          const TKestrinIndexDefs& indexDefs,
                                          const TKestrinConstraintDefs& constraintDefs) {
  // A table with no fields is refused before the base does any work.
  if (fieldDefs.GetCount() == 0) throw EKestrinException(codes::kMemTableWithoutFields, "Error creating table - no fields were specified");
  TKestrinTableData::CreateTable(cursor, fieldDefs, indexDefs, constraintDefs);
}

// Each record's blob blocks are freed first, because emptying the record store drops the records
// without them.
void TKestrinMemoryTableData::InternalEmptyTable(int32_t sessionID) {
  if (!recordManager_) return;
  if (hasBlobFields_) {
    std::vector<uint8_t> buffer(RecordBufferSize());
    recordManager_->ForEachRecord(sessionID, buffer.data(),
                                  [&](const TKestrinRecordID&) { ClearBLOBFieldsInRecordBuffer(buffer.data()); });
  }
  recordManager_->Empty();
  // The indexes must not keep entries of records that are gone.
  if (indexManager_) indexManager_->EmptyAllIndexes(sessionID);
  if (substringIndexes_) substringIndexes_->RecordsEmptied();
  pageManager_.ApplyChanges(sessionID);
}

bool TKestrinMemoryTableData::InsertRecord(TKestrinCursorState& cursor) {
  std::lock_guard guard(lock_);
  if (!recordManager_) throw EKestrinException(codes::kMemInsertWithoutRecordStore, "Nil pointer occured");
  if (!cursor.RecordBuffer) throw EKestrinException(codes::kMemInsertWithoutRecordBuffer, "Nil pointer occured");
  // With no stored record to compare against, every blob block that is not already the buffer's
  // own is copied, so the stored record owns all its blocks.
  OwnForeignBlobs(cursor.RecordBuffer, nullptr);
  MarkBlobs(cursor.RecordBuffer, KestrinBlobInRecord);
  TKestrinRecordID id;
  // A record that is not stored leaves its blob blocks with the buffer, so
  // that cancelling the edit frees them.
  if (!recordManager_->AddRecord(cursor.RecordBuffer, id)) {
    // Markers go back to Modified, so the buffer again owns the blocks it would have handed to the
    // record.
    MarkBlobs(cursor.RecordBuffer, KestrinBlobModified);
    return false;
  }
  {
    // A record the indexes refuse is not kept.
    TKestrinOnFailure removeRecord([&] {
      // The guard takes the record out of the store again, hands the blocks back to the buffer and
      // applies the page changes. This happens when the index insert below does not complete.
      TKestrinRecordID undo = id;
      recordManager_->DeleteRecord(undo);
      MarkBlobs(cursor.RecordBuffer, KestrinBlobModified);
      pageManager_.ApplyChanges(cursor.SessionID);
    });
    indexManager_->InsertRecord(cursor.SessionID, cursor.RecordBuffer, id);
  }
  if (substringIndexes_) substringIndexes_->RecordAdded(static_cast<uint32_t>(id.PageNo), cursor.RecordBuffer);
  if (TKestrinStatementUndo* undo = TKestrinStatementUndo::Current()) undo->NoteInserted(*this, cursor.SessionID, id);
  // The position before the insert goes to PlaceStoredRecordInView.
  TKestrinCursorPosition previous = cursor.Position();
  cursor.SetPosition({id, false, false});
  pageManager_.ApplyChanges(cursor.SessionID);
  PlaceStoredRecordInView(cursor, id, false, previous);
  return true;
}

// Reads the stored record and runs the update actions of referencing foreign keys. It updates the
// indexes, then the record store; a refused store puts the index entries back and returns false.
// On success it notes the old record for a statement undo, hands the blobs to the stored record,
// then updates the substring indexes and the cursor's view.
bool TKestrinMemoryTableData::UpdateRecord(TKestrinCursorState& cursor) {
  std::lock_guard guard(lock_);
  if (!recordManager_) throw EKestrinException(codes::kMemUpdateWithoutRecordStore, "Nil pointer occured");
  if (!cursor.RecordBuffer) throw EKestrinException(codes::kMemUpdateWithoutRecordBuffer, "Nil pointer occured");
  TKestrinRecordID id = cursor.RecordID;
  std::vector<uint8_t> stored(RecordBufferSize());
  if (!ReadRecord(cursor.SessionID, id, stored.data())) return false;
  // The record is marked for the scope, so a cascade that reaches it again does not run its
  // actions a second time.
  if (ConstraintDefs().GetForeignKeysActionsUpdateExists() && !foreignKeys_.IsRecordInAction(id)) {
    TKestrinTableForeignKeys::TRecordInAction running(foreignKeys_, id);
    ExecuteForeignKeyActions(cursor.SessionID, stored.data(), cursor.RecordBuffer, true);
  }
  // Blocks the stored record already holds are not copied, so unchanged blobs stay shared with it.
  OwnForeignBlobs(cursor.RecordBuffer, stored.data());
  {
    TKestrinOnFailure applyPages([&] { pageManager_.ApplyChanges(cursor.SessionID); });
    indexManager_->UpdateRecord(cursor.SessionID, stored.data(), cursor.RecordBuffer, id);
  }
  if (!recordManager_->UpdateRecord(cursor.RecordBuffer, id)) {
    // The index update is reversed, from new back to old, because the record store kept the old
    // record.
    indexManager_->UpdateRecord(cursor.SessionID, cursor.RecordBuffer, stored.data(), id);
    pageManager_.ApplyChanges(cursor.SessionID);
    return false;
  }
  if (TKestrinStatementUndo* undo = TKestrinStatementUndo::Current())
    undo->NoteUpdated(*this, cursor.SessionID, id, stored.data());
  // The stored record now holds the blocks, so the buffer stops treating them as its own.
  MarkBlobs(cursor.RecordBuffer, KestrinBlobInRecord);
  if (substringIndexes_)
    substringIndexes_->RecordUpdated(static_cast<uint32_t>(id.PageNo), stored.data(), cursor.RecordBuffer);
  pageManager_.ApplyChanges(cursor.SessionID);
  PlaceStoredRecordInView(cursor, id, true, cursor.Position());
  return true;
}

// Takes no lock itself; DeleteRecord and DeleteVisibleRecords call it while holding lock_. It runs
// the delete actions first, then removes the index entries, then the record.
bool TKestrinMemoryTableData::RemoveRecord(int32_t sessionID, const TKestrinRecordID& id) {
  std::vector<uint8_t> stored(RecordBufferSize());
  // A cascade that came back to a record being deleted leaves it to that
  // deletion.
  if (foreignKeys_.IsRecordInAction(id)) return true;
  if (!ReadRecord(sessionID, id, stored.data())) return false;
  if (ConstraintDefs().GetForeignKeysActionsDeleteExists()) {
    TKestrinTableForeignKeys::TRecordInAction running(foreignKeys_, id);
    ExecuteForeignKeyActions(sessionID, stored.data(), nullptr, false);
  }
  {
    TKestrinOnFailure applyPages([&] { pageManager_.ApplyChanges(sessionID); });
    indexManager_->DeleteRecord(sessionID, stored.data(), id);
  }
  TKestrinRecordID deleted = id;
  if (!recordManager_->DeleteRecord(deleted)) {
    // The record is still stored, so its index entries are put back.
    indexManager_->InsertRecord(sessionID, stored.data(), id);
    pageManager_.ApplyChanges(sessionID);
    return false;
  }
  if (substringIndexes_) substringIndexes_->RecordRemoved(static_cast<uint32_t>(id.PageNo), stored.data());
  if (TKestrinStatementUndo* undo = TKestrinStatementUndo::Current()) {
    // The record may come back with its blocks.
    undo->NoteDeleted(*this, sessionID, id, stored.data());
    for (int32_t i = 0; HasBlobFields() && i < fieldDefs_.GetCount(); ++i)
      if (IsBLOBFieldType(fieldDefs_.GetFieldDef(i)->BaseFieldType) && !CheckNullFlag(stored.data(), i))
        if (uint8_t* block = GetBlobBlock(stored.data() + fieldDefs_.GetFieldDef(i)->MemoryOffset))
          undo->KeepBlock(block);
  } else {
    // Without an undo, the record's blob blocks are freed through the copy read above.
    ClearBLOBFieldsInRecordBuffer(stored.data());
  }
  pageManager_.ApplyChanges(sessionID);
  return true;
}

// Reverses a noted insert: index entries, substring entry, record and blob blocks all go. A record
// that is no longer there is left alone.
void TKestrinMemoryTableData::UndoInsert(int32_t sessionID, const TKestrinRecordID& id) {
  std::lock_guard guard(lock_);
  std::vector<uint8_t> stored(RecordBufferSize());
  if (!ReadRecord(sessionID, id, stored.data())) return;
  indexManager_->DeleteRecord(sessionID, stored.data(), id);
  if (substringIndexes_) substringIndexes_->RecordRemoved(static_cast<uint32_t>(id.PageNo), stored.data());
  TKestrinRecordID deleted = id;
  Records()->DeleteRecord(deleted);
  ClearBLOBFieldsInRecordBuffer(stored.data());
  pageManager_.ApplyChanges(sessionID);
}

void TKestrinMemoryTableData::UndoUpdate(int32_t sessionID, const TKestrinRecordID& id,
                                         std::vector<uint8_t>& stored) {
  std::lock_guard guard(lock_);
  std::vector<uint8_t> current(RecordBufferSize());
  if (!ReadRecord(sessionID, id, current.data())) return;
  // The indexes move from the current record back to the former one.
  indexManager_->UpdateRecord(sessionID, current.data(), stored.data(), id);
  if (substringIndexes_)
    substringIndexes_->RecordUpdated(static_cast<uint32_t>(id.PageNo), current.data(), stored.data());
  // Marked as the buffer's own, the former blocks replace the current ones,
  // which are freed.
  MarkBlobs(stored.data(), KestrinBlobModified);
  // The record manager lets go of current blocks that differ from the former ones, as its
  // UpdateRecord does for any Modified blob.
  Records()->UpdateRecord(stored.data(), id);
  pageManager_.ApplyChanges(sessionID);
}

// Puts the record back into the slot it had. When that slot is live again, nothing happens.
void TKestrinMemoryTableData::UndoDelete(int32_t sessionID, const TKestrinRecordID& id,
                                         const std::vector<uint8_t>& stored) {
  std::lock_guard guard(lock_);
  if (!Records()->RestoreRecord(stored.data(), id.PageNo)) return;
  indexManager_->InsertRecord(sessionID, stored.data(), id);
  if (substringIndexes_) substringIndexes_->RecordAdded(static_cast<uint32_t>(id.PageNo), stored.data());
  pageManager_.ApplyChanges(sessionID);
}

// Moves the cursor to the next record in its view, else to the prior one, else to before-first.
// The neighbour is found before the removal, while the record still has its place in the view.
bool TKestrinMemoryTableData::DeleteRecord(TKestrinCursorState& cursor) {
  std::lock_guard guard(lock_);
  if (!recordManager_) throw EKestrinException(codes::kNilPointerOccuredInDeleteRecord, "Nil pointer occured");
  TKestrinRecordID id = cursor.RecordID;
  if (!recordManager_->IsRecordExists(id)) return false;
  // Find where the cursor goes: the next record in its view, else the prior.
  TKestrinRecordID neighbour;
  bool hasNeighbour = NeighbourInView(cursor, id, neighbour);
  if (!RemoveRecord(cursor.SessionID, id)) return false;
  cursor.RecordBitmap.Remove(id);
  if (hasNeighbour) {
    cursor.RecordID = neighbour;
    cursor.BeforeFirst = cursor.AfterLast = false;
  } else {
    cursor.BeforeFirst = true;
    cursor.AfterLast = false;
  }
  return true;
}

void TKestrinMemoryTableData::DeleteVisibleRecords(TKestrinCursorState& cursor) {
  std::lock_guard guard(lock_);
  if (!recordManager_) throw EKestrinException(codes::kNilPointerOccuredInDeleteRecord, "Nil pointer occured");
  int64_t tableCount = recordManager_->GetRecordCount();
  TKestrinRecordBitmap* view = RestrictedView(cursor);
  bool restricted = view != nullptr;
  int64_t viewCount = restricted ? view->Count() : tableCount;
  // A view list longer than the table is an error; for example, 12 ids against 10 records.
  if (viewCount > tableCount)
    throw EKestrinException(codes::kInvalidRecordCountLimitInDeleteVisibleRecords, "Invalid record count = %d. Limit is %d", viewCount, tableCount);
  // In one step unless a statement undo must be able to put the records
  // back.
  if (!restricted && !ConstraintDefs().GetForeignKeysActionsDeleteExists() && !TKestrinStatementUndo::Current()) {
    InternalEmptyTable(cursor.SessionID);
  } else {
    // Record by record, so that each runs the delete actions of the foreign
    // keys referencing this table.  A cascade through a table that
    // references itself may have removed a record of the list already.
    std::vector<TKestrinRecordID> ids;
    if (restricted) {
      ids = cursor.RecordBitmap.Items;
    } else {
      std::vector<uint8_t> scratch(RecordBufferSize());
      recordManager_->ForEachRecord(cursor.SessionID, scratch.data(),
                                    [&](const TKestrinRecordID& id) { ids.push_back(id); });
    }
    // The cursor's list is made again on its next read: taking the ids out
    // one by one would move the rest of the list each time.
    cursor.RecordBitmap.Clear();
    for (const TKestrinRecordID& id : ids) {
      if (!recordManager_->IsRecordExists(id)) continue;
      // A failure throws; this method does not put back records it already removed.
      if (!RemoveRecord(cursor.SessionID, id))
        throw EKestrinException(codes::kCannotLoadRecordPageNoInDeleteVisibleRecords, "Error - cannot load record (PageNo = %d, PageItemNo = %d) in table '%s'",
                                id.PageNo, id.PageItemNo, tableName_);
    }
  }
  cursor.BeforeFirst = true;
  cursor.AfterLast = false;
}

// FindRecord gives -1 for a recNo outside 1..count, and then the cursor is not moved.
void TKestrinMemoryTableData::InternalSetRecNo(TKestrinCursorState& cursor, int64_t recNo) {
  int32_t slot = Records()->FindRecord(recNo);
  if (slot >= 0) cursor.RecordID = {slot, 0};
}

// Gives a 1-based position counted over live slots, or -1 when the cursor's record is gone.
int64_t TKestrinMemoryTableData::InternalGetRecNo(TKestrinCursorState& cursor) {
  if (!recordManager_->IsRecordExists(cursor.RecordID)) return -1;
  return Records()->GetTablePositionByRecordID(cursor.RecordID.PageNo);
}

int64_t TKestrinMemoryTableData::InternalGetRecordCount() {
  return recordManager_ ? recordManager_->GetRecordCount() : 0;
}

// Throws unless the field number is in range and the field is a blob type.
const TKestrinFieldDef* TKestrinMemoryTableData::BlobFieldDef(int32_t fieldNo) const {
  if (fieldNo < 0 || fieldNo >= fieldDefs_.GetCount() ||
      !IsBLOBFieldType(fieldDefs_.GetFieldDef(fieldNo)->BaseFieldType))
    throw EKestrinException(codes::kInvalidFieldNumberFieldNoInInternalCreateBlobStream, "Invalid field number - FieldNo = %d, FieldCount = %d", fieldNo,
                            fieldDefs_.GetCount());
  return fieldDefs_.GetFieldDef(fieldNo);
}

// A non-null blob whose block is not marked as the buffer's own, and is not the block the stored
// record holds, is copied. The copy is marked Modified, so the buffer owns a block of its own.
void TKestrinMemoryTableData::OwnForeignBlobs(uint8_t* buffer, const uint8_t* stored) const {
  if (!hasBlobFields_) return;
  for (int32_t i = 0; i < fieldDefs_.GetCount(); ++i) {
    const TKestrinFieldDef* field = fieldDefs_.GetFieldDef(i);
    if (!IsBLOBFieldType(field->BaseFieldType) || CheckNullFlag(buffer, i)) continue;
    uint8_t* slot = buffer + field->MemoryOffset;
    const uint8_t* block = GetBlobBlock(slot);
    if (!block || GetBlobMarker(slot) == KestrinBlobModified) continue;
    if (stored && !CheckNullFlag(stored, i) && GetBlobBlock(stored + field->MemoryOffset) == block) continue;
    int32_t size = MemoryManager.GetMemoryBufferSize(block);
    uint8_t* copy = reinterpret_cast<uint8_t*>(MemoryManager.GetMem(size));
    std::memcpy(copy, block, static_cast<size_t>(size));
    SetBlobBlock(slot, copy);
    SetBlobMarker(slot, KestrinBlobModified);
  }
}

// When keepValue is false or the field is null, the stream starts empty. Otherwise the block's
// header gives the block count (4 bytes) and the uncompressed size (8 bytes), and the data after
// the header is copied into a temporary stream.
TKestrinBLOBValue TKestrinMemoryTableData::InternalCreateBlobStream(TKestrinCursorState& cursor, int32_t fieldNo,
                                                                    bool keepValue) {
  std::lock_guard guard(lock_);
  const TKestrinFieldDef* field = BlobFieldDef(fieldNo);
  if (field->BLOBBlockSize == 0) throw EKestrinException(codes::kStreamBlockSize0Not, "Stream block size = 0 is not allowed");
  if (!cursor.RecordBuffer) throw EKestrinException(codes::kMemBlobStreamWithoutRecordBuffer, "Nil pointer occured");
  TKestrinBLOBDescriptor descriptor = EmptyBLOBDescriptor(*field);
  TKestrinBLOBValue value;
  value.Stored = std::make_unique<TKestrinTemporaryStream>();
  bool isNew = !keepValue || CheckNullFlag(cursor.RecordBuffer, fieldNo);
  int64_t headerSize = 0;
  if (!isNew) {
    const uint8_t* block = GetBlobBlock(cursor.RecordBuffer + field->MemoryOffset);
    if (!block) throw EKestrinException(codes::kMemBlobStreamWithoutRecordBuffer, "Nil pointer occured");
    int64_t blockSize = MemoryManager.GetMemoryBufferSize(block);
    // A block shorter than its header cannot be read.
    if (blockSize < KestrinBLOBBlockHeaderSize)
      throw EKestrinException(codes::kMemBlobStreamWithoutRecordBuffer,
                              "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, "
                              "Bytes Read = %d",
                              0, blockSize, KestrinBLOBBlockHeaderSize, blockSize);
    int32_t blockCount = 0;
    std::memcpy(&blockCount, block, 4);
    std::memcpy(&headerSize, block + 4, 8);
    descriptor.BlockCount = blockCount;
    descriptor.UncompressedSize = headerSize;
    SaveDataToStream(block + KestrinBLOBBlockHeaderSize, blockSize - KestrinBLOBBlockHeaderSize, *value.Stored,
                     codes::kMemBlobStreamWithoutRecordBuffer);
  }
  value.Stream = std::make_unique<TKestrinCompressedBLOBStream>(value.Stored.get(), false, isNew, descriptor);
  // The block list is built from the blocks' own headers; a value whose
  // blocks add up to another size than its header says is damaged.
  if (!isNew && value.Stream->GetSize() != headerSize)
    throw EKestrinException(codes::kBlobStreamDecompressSize, "Decompress buffer failed. UncompSize = %d, Header.UncompSize = %d",
                            value.Stream->GetSize(), headerSize);
  return value;
}

// Does nothing unless the stream was modified. An empty stream leaves no block and sets the field
// null. Otherwise a new block gets the header (block count, uncompressed size) followed by every
// byte of the stored stream. The stream's position is put back afterwards.
void TKestrinMemoryTableData::WriteBLOBFieldToRecordBuffer(TKestrinCursorState& cursor, int32_t fieldNo,
                                                           TKestrinBLOBValue& value) {
  std::lock_guard guard(lock_);
  const TKestrinFieldDef* field = BlobFieldDef(fieldNo);
  if (!cursor.RecordBuffer || !value.Stream || !value.Stored) throw EKestrinException(codes::kBlobWriteWithoutBuffers, "Nil pointer occured");
  if (!value.Stream->Modified) return;
  uint8_t* buffer = cursor.RecordBuffer;
  uint8_t* block = nullptr;
  if (value.Stream->GetSize() > 0) {
    // The new block is complete before the old one goes, so a failure
    // leaves the buffer as it was.
    const TKestrinBLOBDescriptor& descriptor = value.Stream->Descriptor();
    int64_t stored = value.Stored->GetSize();
    block = reinterpret_cast<uint8_t*>(MemoryManager.GetMem(KestrinBLOBBlockHeaderSize + stored));
    TKestrinOnFailure freeBlock([&] { MemoryManager.FreeAndNilMem(block); });
    int32_t blockCount = static_cast<int32_t>(descriptor.BlockCount);
    std::memcpy(block, &blockCount, 4);
    std::memcpy(block + 4, &descriptor.UncompressedSize, 8);
    int64_t position = value.Stored->GetPosition();
    value.Stored->SetPosition(0);
    LoadDataFromStream(block + KestrinBLOBBlockHeaderSize, stored, *value.Stored, codes::kBlobBlockShortRead);
    value.Stored->SetPosition(position);
  }
  // Only a block marked as the buffer's own is freed here; a block the stored record holds is left
  // for the record manager's UpdateRecord to let go.
  if (IsBLOBModified(buffer, fieldNo)) ClearBLOBFieldInRecordBuffer(buffer, fieldNo);
  uint8_t* slot = buffer + field->MemoryOffset;
  SetBlobBlock(slot, block);
  SetBlobMarker(slot, KestrinBlobModified);
  SetNullFlag(buffer, fieldNo, block == nullptr);
}

// ---------------------------------------------------------------------------
// TKestrinMemoryDatabaseData

TKestrinMemoryDatabaseData::TKestrinMemoryDatabaseData() : TKestrinDatabaseData("MEMORY") {}

// The tables are dropped in the destructor body, before the base class is destroyed.
TKestrinMemoryDatabaseData::~TKestrinMemoryDatabaseData() { tables_.clear(); }

void TKestrinMemoryDatabaseData::ConnectSession(int32_t& sessionID) {
  // The id starts at 0 when it is handed to the base.
  sessionID = 0;
  TKestrinDatabaseData::ConnectSession(sessionID);
}

// Creates the table under the database lock and with the cursor's growth step. The database keeps
// ownership and returns a plain pointer.
TKestrinTableData* TKestrinMemoryDatabaseData::CreateTableData(const TKestrinCursorState& cursor) {
  std::lock_guard guard(lock_);
  tables_.push_back(std::make_unique<TKestrinMemoryTableData>(this, cursor.TableName, cursor.MemoryTableAllocBy));
  return tables_.back().get();
}

}  // namespace kestrin
