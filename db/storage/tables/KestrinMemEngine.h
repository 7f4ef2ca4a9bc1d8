// The in-memory storage kind used by the application's tables: records in
// fixed-size slots with a deletion bitmap, index pages in a memory page
// manager, and the "MEMORY" database whose sessions all share id 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/storage/pages/KestrinPage.h"
#include "db/storage/records/KestrinPackedRecords.h"
#include "db/storage/tables/KestrinBaseEngine.h"

namespace kestrin {

// Records in numbered slots (the slot number is the record id's PageNo).
// Slot numbers only grow while the table holds records; deleted slots are
// marked in a bitmap (a set bit means empty) and reused only after the
// table became empty.  A slot refers to its record packed in an arena
// (KestrinPackedRecords.h), so a record takes the room of what it holds,
// not the table's record size; readers get the whole record buffer back.
// Slot references are allocated AllocBy at a time in separate groups; a
// group that holds no record (holes of a loaded table) is allocated only
// when a record enters it.
class TKestrinMemoryRecordManager : public TKestrinBaseRecordManager {
 public:
  // 10011 "Invalid record size = 0" for a zero record size.
  TKestrinMemoryRecordManager(TKestrinTableData* owner, int32_t recordSize, int32_t allocBy);
  ~TKestrinMemoryRecordManager() override;

  void Empty() override;
  bool AddRecord(const uint8_t* buffer, TKestrinRecordID& id) override;
  // Also settles the blob blocks: a stored block replaced or cleared by the
  // new buffer is freed.
  bool UpdateRecord(uint8_t* buffer, const TKestrinRecordID& id) override;
  // On success, when the deleted slot was the last one, `id` receives the
  // new last slot.
  bool DeleteRecord(TKestrinRecordID& id) override;
  // Puts `buffer` back into slot `slot`, which a deletion emptied and
  // nothing has filled since (statement undo); false for any other slot.
  bool RestoreRecord(const uint8_t* buffer, int32_t slot);
  bool IsRecordExists(const TKestrinRecordID& id) override;
  void GetRecordBuffer(TKestrinNavigationInfo& nav) override;
  int64_t GetApproximateRecNo(const TKestrinRecordID& id) override;

  // 1-based position of slot `slot` in slot order (-1 outside the slots).
  int64_t GetTablePositionByRecordID(int32_t slot) const;
  // Slot of the record at 1-based position `recNo`, or -1.
  int32_t FindRecord(int64_t recNo) const;

  int32_t Capacity() const { return capacity_; }
  int32_t FirstRecordID() const { return firstRecordID_; }
  int32_t LastRecordID() const { return lastRecordID_; }
  bool NoHoles() const { return noHoles_ == 255; }
  // Bytes held by the records and the slots' references to them.
  int64_t AllocatedBytes() const;

  // The record store's part of a table file (nothing while it holds no
  // record): capacity, NoHoles, first and last slot, the deleted-slot
  // bitmap, then every live record followed by its blob records, a blob
  // slot holding its blob record's position, `base` plus the body's
  // position.  ReadFrom fills an empty store with the `recordCount` records
  // the file says it holds, checking every count, slot, position and wide
  // text against the rest (10449-10453, 10201-10204); a record whose blobs
  // cannot be read is not kept.
  void WriteTo(TKestrinStream& body, int64_t base);
  void ReadFrom(TKestrinStream& body, int64_t base, int64_t recordCount);

 private:
  // The arena entry of a live slot.
  uint8_t*& Entry(int32_t slot) const { return places_[slot / allocBy_][slot % allocBy_]; }
  // Copies the record of live slot `slot` into `buffer`.
  void ReadSlot(int32_t slot, uint8_t* buffer) const {
    TKestrinRecordArena::ReadRecord(Entry(slot), recordSize_, buffer);
  }
  // Stores `buffer` in empty slot `slot` below the capacity as a record;
  // raises the memory manager's error, changing nothing, when there is no
  // room for it.
  void FillSlot(int32_t slot, const uint8_t* buffer);
  // Moves the live records into a new arena when the old one is mostly
  // released room; keeps the old one when the new cannot be had.
  void CompactArena();
  bool IsDeleted(int32_t slot) const { return (deletedMap_[slot >> 3] >> (slot & 7)) & 1; }
  void SetDeleted(int32_t slot, bool deleted);
  // Adds AllocBy empty slots (their references' group is allocated when a
  // record enters one of them).
  void Grow();

  int32_t allocBy_;
  int32_t capacity_ = 0;
  // Groups of AllocBy slot references (null: no slot of the group is live
  // yet).
  std::vector<std::unique_ptr<uint8_t*[]>> places_;
  TKestrinRecordArena arena_;
  std::vector<uint8_t> deletedMap_;
  int32_t firstRecordID_ = 0;
  int32_t lastRecordID_ = 0;
  uint8_t noHoles_ = 255;
};

class TKestrinMemoryTableData : public TKestrinTableData {
 public:
  TKestrinMemoryTableData(TKestrinDatabaseData* database, std::string tableName, int32_t allocBy);
  ~TKestrinMemoryTableData() override;

  TKestrinPageManager* GetPageManager() override { return &pageManager_; }
  TKestrinMemoryPageManager& MemoryPageManager() { return pageManager_; }

  // The table's part of a table file (KestrinTableFile.h), its body: the
  // sequences, the field, constraint and index definitions, the page
  // manager's part and the record store's.  Blob positions count from
  // `base`.  ReadBodyFrom fills a table emptied by ResetContents, checking
  // the definitions before it makes the record store (10131, 10164, 10421,
  // 20043, and its parts' codes); the caller resets the table again when it
  // fails.
  void WriteBodyTo(TKestrinStream& body, int64_t base);
  void ReadBodyFrom(TKestrinStream& body, int64_t base, int64_t recordCount);
  // Frees every blob block and drops records, indexes, pages and
  // definitions: the table a failed load leaves.
  void ResetContents();
  // Takes the name a table file gives the table.
  void TakeLoadedName(const std::string& name) { tableName_ = name; }
  int CompareRecordID(const TKestrinRecordID& a, const TKestrinRecordID& b) override;

  // 10025 "Error creating table - no fields were specified" without fields.
  void CreateTable(TKestrinCursorState& cursor, const TKestrinFieldDefs& fieldDefs,
                   const TKestrinIndexDefs& indexDefs, const TKestrinConstraintDefs& constraintDefs) override;

  // The cursor's buffer becomes a stored record and its keys enter every
  // index.  Constraints are checked by the caller first (CheckConstraints).
  bool InsertRecord(TKestrinCursorState& cursor) override;
  // Replaces the record at the cursor's record id with its buffer.
  bool UpdateRecord(TKestrinCursorState& cursor) override;
  // Deletes the record at the cursor's record id; the cursor then stands on
  // the next record in its order (else the prior one, else before the
  // first).
  bool DeleteRecord(TKestrinCursorState& cursor) override;
  // Deletes every record of the cursor's view (11311 when the view claims
  // more records than the table has); the cursor stands before the first.
  void DeleteVisibleRecords(TKestrinCursorState& cursor) override;

  void InternalSetRecNo(TKestrinCursorState& cursor, int64_t recNo) override;
  int64_t InternalGetRecNo(TKestrinCursorState& cursor) override;
  int64_t InternalGetRecordCount() override;

  // Opens blob field `fieldNo` of the cursor's buffer.  Writing without
  // `keepValue`, or a null field, gives an empty value with the field's
  // compression settings; otherwise the value's stored bytes are copied out
  // of its blob block, so the stream never touches the stored record.
  // Errors: 10110 for a field number that is not a blob field, 10420 for a
  // field whose block size is 0, 10112 for a missing buffer or block or a
  // block too short for its header, 10088 when the block's header disagrees
  // with its blocks, and the blob stream's errors for a damaged value.
  TKestrinBLOBValue InternalCreateBlobStream(TKestrinCursorState& cursor, int32_t fieldNo, bool keepValue);
  // Puts a written value into the cursor's buffer as a new blob block
  // (marked modified) and frees the block it replaces when that one was
  // made for the buffer; an empty value sets the field null.  Nothing
  // happens unless the stream was written to.  10117 for a short read of
  // the stored bytes (or a missing buffer or stream); 10110 as above.
  void WriteBLOBFieldToRecordBuffer(TKestrinCursorState& cursor, int32_t fieldNo, TKestrinBLOBValue& value);

  // Statement undo (KestrinStatementUndo.h): each puts back one change in
  // the records and indexes, without checks, referential actions or
  // noting: removes the record added as `id`; gives the record at `id` its
  // former buffer `stored` again; puts the deleted record `stored` back at
  // `id`.
  void UndoInsert(int32_t sessionID, const TKestrinRecordID& id);
  void UndoUpdate(int32_t sessionID, const TKestrinRecordID& id, std::vector<uint8_t>& stored);
  void UndoDelete(int32_t sessionID, const TKestrinRecordID& id, const std::vector<uint8_t>& stored);

  // The table file (KestrinTableFile.h).
  void SaveTableToStream(TKestrinStream& stream, TKestrinCompressionAlgorithm algorithm, uint8_t level,
                         int32_t blockSize) override;
  void LoadTableFromStream(TKestrinStream& stream) override;

 protected:
  std::unique_ptr<TKestrinBaseRecordManager> CreateRecordManager() override;

 private:
  TKestrinMemoryRecordManager* Records() const {
    return static_cast<TKestrinMemoryRecordManager*>(recordManager_.get());
  }
  // Frees every record's blobs, empties the records and the indexes.
  void InternalEmptyTable(int32_t sessionID) override;
  // The definition of blob field `fieldNo` (10110 for any other number).
  const TKestrinFieldDef* BlobFieldDef(int32_t fieldNo) const;
  // Gives `buffer` its own copy of every blob block that it refers to
  // without owning it (marked as a stored record's) and that is not the
  // block of the same field in `stored` (null when inserting), so that no
  // block ever belongs to two records.
  void OwnForeignBlobs(uint8_t* buffer, const uint8_t* stored) const;
  // Removes one stored record (keys, slot, blobs); false when it is gone.
  bool RemoveRecord(int32_t sessionID, const TKestrinRecordID& id);

  TKestrinMemoryPageManager pageManager_;
  int32_t allocBy_;
};

// The in-memory database "MEMORY".
class TKestrinMemoryDatabaseData : public TKestrinDatabaseData {
 public:
  TKestrinMemoryDatabaseData();
  ~TKestrinMemoryDatabaseData() override;

  // Every session of a memory database has id 0.
  void ConnectSession(int32_t& sessionID) override;
  // A new memory table named like the cursor's table, with the cursor's
  // record allocation step.
  TKestrinTableData* CreateTableData(const TKestrinCursorState& cursor) override;
};

}  // namespace kestrin
