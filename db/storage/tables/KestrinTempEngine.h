// The temporary storage kind that holds the SQL engine's intermediate and
// final results: append-only tables in the "TEMP" database whose records
// stay in memory up to a share of the free memory and then go to a
// temporary file, and whose blob values are appended to a temporary blob
// file.  Records are numbered 0, 1, 2, ... in insertion order; the record
// id is that number as an unsigned 48-bit little-endian value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/storage/records/KestrinPackedRecords.h"
#include "db/storage/pages/KestrinPage.h"
#include "db/storage/streams/KestrinBlobStream.h"
#include "db/storage/streams/KestrinStream.h"
#include "db/storage/tables/KestrinBaseEngine.h"

namespace kestrin {

// Prefix of the names the engine gives its temporary tables.
inline constexpr char KestrinTemporaryTablePrefix[] = "TEMPORARY_TABLE_";
// Records added to the memory array per growth step, and records per page
// of the record file, of a new temporary table.
inline constexpr int32_t KestrinDefaultTemporaryTableAllocBy = 1000;
inline constexpr int32_t KestrinDefaultTemporaryPageRecords = 10;

// `prefix` followed by the decimal text of a random number from 0 to
// 2,147,483,646.
std::string GetTemporaryName(const std::string& prefix);

// The record number a temporary record id stands for, and back.
int64_t TemporaryRecordNumber(const TKestrinRecordID& id);
TKestrinRecordID TemporaryRecordID(int64_t number);

// A temporary file that no name leads to, gone when closed or destroyed
// (TKestrinFileStream::CreateTemporary).
class TKestrinTemporaryFile {
 public:
  TKestrinTemporaryFile() = default;
  ~TKestrinTemporaryFile() { Close(); }
  TKestrinTemporaryFile(const TKestrinTemporaryFile&) = delete;
  TKestrinTemporaryFile& operator=(const TKestrinTemporaryFile&) = delete;

  // Creates a new empty file (10104 when it cannot).
  void Open();
  // Closes the file, if any, which is then gone.
  void Close() { stream_.reset(); }
  bool IsOpen() const { return stream_ != nullptr; }
  TKestrinFileStream& Stream() { return *stream_; }

 private:
  std::unique_ptr<TKestrinFileStream> stream_;
};

// Records in insertion order: the first MemoryLimit in memory (grown
// AllocBy records at a time), the rest in a record file, with the latest
// record waiting in a page buffer until the next one arrives or a record of
// the file is read.
class TKestrinTemporaryRecordManager : public TKestrinBaseRecordManager {
 public:
  // 10124 "Invalid record size = 0" for a zero record size.  A negative
  // `memoryLimit` keeps in memory a tenth of the free physical memory's
  // worth of records.  `pageRecords` 0 is taken as 1.
  TKestrinTemporaryRecordManager(TKestrinTableData* owner, int32_t recordSize, int32_t allocBy = 1000,
                                 int32_t pageRecords = KestrinDefaultTemporaryPageRecords, int64_t memoryLimit = -1);
  ~TKestrinTemporaryRecordManager() override;

  // Drops every record, the memory array and the record file.
  void Empty() override;
  // Appends the record; its number is the old record count.
  bool AddRecord(const uint8_t* buffer, TKestrinRecordID& id) override;
  bool IsRecordExists(const TKestrinRecordID& id) override;
  // Steps by record number; grrError for a current record beyond the
  // last.  A record that cannot be read raises ReadRecord's error.
  void GetRecordBuffer(TKestrinNavigationInfo& nav) override;
  // The record number + 1, or -1 beyond the records.
  int64_t GetApproximateRecNo(const TKestrinRecordID& id) override;

  // Copies record `k` into `buffer`.  Errors: 10129 / 10130 seeking /
  // reading the record file, 10127 "Error retreiving record" otherwise.
  void ReadRecord(int64_t k, uint8_t* buffer);

  // Stream form: RecordSize, RecordCount (64-bit), PageRecords, PageBytes,
  // MemoryCount, MemoryCapacity, MemoryLimit, AllocBy, the memory array's
  // records, the record file's size (64-bit) and content.  Loading checks
  // every value against the others and against what the stream holds.
  void SaveToStream(TKestrinStream& stream);
  void LoadFromStream(TKestrinStream& stream);

  int32_t MemoryLimit() const { return memoryLimit_; }
  int32_t MemoryCount() const { return memoryCount_; }
  int32_t MemoryCapacity() const { return memoryCapacity_; }
  int32_t PageRecords() const { return pageRecords_; }
  // Bytes held by the records in memory.
  int64_t MemoryBytes() const {
    return arena_.AllocatedBytes() + static_cast<int64_t>(entries_.capacity() * sizeof(uint8_t*));
  }
  // The nameless file of the records beyond memory; none until the first
  // of them spills.
  TKestrinFileStream* RecordFile() { return file_.IsOpen() ? &file_.Stream() : nullptr; }

 private:
  // Writes the waiting records to the record file (SaveTempPage).
  void SaveTempPage();

  int32_t allocBy_;
  int32_t pageRecords_;
  int32_t memoryLimit_;
  int32_t memoryCount_ = 0;
  int32_t memoryCapacity_ = 0;
  // The records in memory, each packed at the size of what it holds
  // (KestrinPackedRecords.h); MemoryCapacity counts the records they may
  // take, grown AllocBy at a time.
  TKestrinRecordArena arena_;
  std::vector<uint8_t*> entries_;
  std::vector<uint8_t> page_;
  int32_t waiting_ = 0;
  TKestrinTemporaryFile file_;
};

// A temporary table: append-only, its index pages in a temporary page
// manager, its blob values in a blob file.  A blob slot of a record holds
// the 64-bit position of the value's entry in the blob file: block count
// (32-bit), uncompressed size and stored size D (64-bit), then D bytes.
class TKestrinTemporaryTableData : public TKestrinTableData {
 public:
  // `memoryLimit` as for the record manager (negative: a tenth of the free
  // memory); `memoryPageLimit` as for the temporary page manager.
  TKestrinTemporaryTableData(TKestrinDatabaseData* database, std::string tableName,
                             int32_t allocBy = KestrinDefaultTemporaryTableAllocBy,
                             int32_t pageRecords = KestrinDefaultTemporaryPageRecords, int64_t memoryLimit = -1,
                             int32_t memoryPageLimit = -1);
  ~TKestrinTemporaryTableData() override;

  TKestrinPageManager* GetPageManager() override { return &pageManager_; }
  // Record numbers compared as unsigned 48-bit numbers.
  int CompareRecordID(const TKestrinRecordID& a, const TKestrinRecordID& b) override;

  // As for memory tables, without sequences: 10132 "Error creating table -
  // no fields were specified", 11426 "Foreign keys are not supported in
  // temporary tables"; a blob field needs a block size above 0 (10421).
  void CreateTable(TKestrinCursorState& cursor, const TKestrinFieldDefs& fieldDefs,
                   const TKestrinIndexDefs& indexDefs, const TKestrinConstraintDefs& constraintDefs) override;
  // The table takes the cursor's table name, then as for every table.
  void OpenTable(TKestrinCursorState& cursor) override;
  // When the last cursor closes, the table deletes itself: `this` is gone
  // when the call returns in that case.
  void CloseTable(TKestrinCursorState& cursor) override;

  // Appends the cursor's buffer (10134 without record manager, 10135
  // without buffer); false when the record cannot be added.
  bool InsertRecord(TKestrinCursorState& cursor) override;
  // Records cannot change: always false.
  bool DeleteRecord(TKestrinCursorState& cursor) override { return false; }
  bool UpdateRecord(TKestrinCursorState& cursor) override { return false; }
  // 11301 "Error - operation is not supported".
  void DeleteVisibleRecords(TKestrinCursorState& cursor) override;
  // Blob entries are never freed one by one.
  void CancelRecord(TKestrinCursorState& cursor) override {}

  void InternalSetRecNo(TKestrinCursorState& cursor, int64_t recNo) override;
  int64_t InternalGetRecNo(TKestrinCursorState& cursor) override;
  int64_t InternalGetRecordCount() override;

  // A blob value of the cursor's record: empty (for writing without the old
  // value, or a null field) or the value read from the blob file (10140
  // without blob file, 10141 seeking, 10142 reading its entry).
  TKestrinBLOBValue InternalCreateBlobStream(TKestrinCursorState& cursor, int32_t fieldNo, bool keepValue);
  // Appends a written value to the blob file and stores its position in the
  // cursor's buffer (an empty value sets the field null).  Nothing happens
  // unless the stream was written to.  10144 without blob file, 10422
  // seeking, 10145 writing.
  void WriteBLOBFieldToRecordBuffer(TKestrinCursorState& cursor, int32_t fieldNo, TKestrinBLOBValue& value);

  // The temporary form (no header; the compression arguments are ignored):
  // field definitions, index definitions, the page manager's stream, the
  // record manager's stream, the blob file's size and content.  Loading
  // gives the table a fresh temporary name and leaves it empty on failure.
  void SaveTableToStream(TKestrinStream& stream, TKestrinCompressionAlgorithm algorithm, uint8_t level,
                         int32_t blockSize) override;
  void LoadTableFromStream(TKestrinStream& stream) override;

  TKestrinTemporaryRecordManager* Records() const {
    return static_cast<TKestrinTemporaryRecordManager*>(recordManager_.get());
  }
  // The blob file (null when the table has no blob fields).
  TKestrinTemporaryStream* BlobFile() const { return blobFile_.get(); }

 protected:
  std::unique_ptr<TKestrinBaseRecordManager> CreateRecordManager() override;

 private:
  // Drops records, index entries, the record file and the blob file.
  void InternalEmptyTable(int32_t sessionID) override;
  void ResetBlobFile();

  TKestrinTemporaryPageManager pageManager_;
  int32_t allocBy_;
  int32_t pageRecords_;
  int64_t memoryLimit_;
  std::unique_ptr<TKestrinTemporaryStream> blobFile_;
};

// The temporary database "TEMP".
class TKestrinTemporaryDatabaseData : public TKestrinDatabaseData {
 public:
  TKestrinTemporaryDatabaseData();
  ~TKestrinTemporaryDatabaseData() override;

  // A new temporary table named like the cursor's table.
  TKestrinTableData* CreateTableData(const TKestrinCursorState& cursor) override;
  // A name "TEMPORARY_TABLE_<n>" no table of this database has.
  std::string NewTemporaryTableName();
};

}  // namespace kestrin
