// The in-memory storage kind used by the application's tables: records in
// fixed-size slots with a deletion bitmap, index pages in a memory page
// manager, and the "MEMORY" database whose sessions all share id 0.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "db/storage/KestrinBaseEngine.h"
#include "db/storage/KestrinPage.h"

namespace kestrin {

// Records in numbered slots (the slot number is the record id's PageNo).
// Slot numbers only grow while the table holds records; deleted slots are
// marked in a bitmap (a set bit means empty) and reused only after the
// table became empty.  Slots are allocated AllocBy at a time in separate
// blocks, so growing never moves stored records.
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
  // Bytes held by the slots.
  int64_t AllocatedBytes() const { return static_cast<int64_t>(capacity_) * recordSize_; }

 private:
  friend class TKestrinTableFile;
  uint8_t* Slot(int32_t slot) const {
    return blocks_[slot / allocBy_].get() + static_cast<size_t>(slot % allocBy_) * recordSize_;
  }
  bool IsDeleted(int32_t slot) const { return (deletedMap_[slot >> 3] >> (slot & 7)) & 1; }
  void SetDeleted(int32_t slot, bool deleted);
  void Grow();

  int32_t allocBy_;
  int32_t capacity_ = 0;
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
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
  int CompareRecordID(const TKestrinRecordID& a, const TKestrinRecordID& b) override;

  // 10025 "Error creating table - no fields were specified" without fields.
  void CreateTable(TKestrinCursorState& cursor, const TKestrinFieldDefs& fieldDefs,
                   const TKestrinIndexDefs& indexDefs, const TKestrinConstraintDefs& constraintDefs) override;
  // Drops the indexes and records; the database then frees the object.
  void DeleteTable(int32_t sessionID, bool ignoreOpenCursors) override;
  void EmptyTable(TKestrinCursorState& cursor) override;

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
  void InternalEmptyTable(int32_t sessionID);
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
