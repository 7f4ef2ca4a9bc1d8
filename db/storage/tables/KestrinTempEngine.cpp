// The temporary table kind: its record manager that spills to a file, its
// table data with a blob file, and the "TEMP" database.
#include "db/storage/tables/KestrinTempEngine.h"

#include <algorithm>
#include <cstring>

#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/storage/tables/KestrinTableFile.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "platform/Random.h"
#include "platform/SystemMemory.h"

namespace kestrin {

namespace {

// The blob file entry's header: block count, uncompressed size, D.
constexpr int32_t kBlobEntryHeaderSize = 20;

}  // namespace

// Builds a name from `prefix` and the decimal form of a random number from platform::RandomBelow.
// Two calls can give the same name, so NewTemporaryTableName retries until the name is free.
std::string GetTemporaryName(const std::string& prefix) {
  return prefix + std::to_string(platform::RandomBelow(2147483647));
}

// Packs a record ID into one record number. PageNo fills the low 32 bits, read as unsigned, and
// PageItemNo fills the bits above them. For example, PageNo 5 with PageItemNo 1 gives 0x100000005.
int64_t TemporaryRecordNumber(const TKestrinRecordID& id) {
  return static_cast<int64_t>(static_cast<uint32_t>(id.PageNo)) | (static_cast<int64_t>(id.PageItemNo) << 32);
}

// Reverses TemporaryRecordNumber. Bits 0-31 go to PageNo and bits 32-47 go to PageItemNo; anything
// above bit 47 is lost. This is why LoadFromStream accepts at most 2^48 records.
TKestrinRecordID TemporaryRecordID(int64_t number) {
  TKestrinRecordID id;
  id.PageNo = static_cast<int32_t>(static_cast<uint32_t>(number & 0xFFFFFFFF));
  id.PageItemNo = static_cast<uint16_t>((number >> 32) & 0xFFFF);
  return id;
}

// ---------------------------------------------------------------------------
// TKestrinTemporaryFile

void TKestrinTemporaryFile::Open() {
  // Closes any earlier temporary file first, so reopening always starts from an empty file.
  Close();
  stream_ = TKestrinFileStream::CreateTemporary();
}

// ---------------------------------------------------------------------------
// TKestrinTemporaryRecordManager

TKestrinTemporaryRecordManager::TKestrinTemporaryRecordManager(TKestrinTableData* owner, int32_t recordSize,
                                                               int32_t allocBy, int32_t pageRecords,
                                                               int64_t memoryLimit)
    : TKestrinBaseRecordManager(owner, recordSize),
      allocBy_(allocBy > 0 ? allocBy : KestrinDefaultTemporaryTableAllocBy),
      pageRecords_(pageRecords > 0 ? pageRecords : 1) {
  // This check runs after the base is built, but before the memory limit below divides by
  // recordSize.
  if (recordSize <= 0)
    throw EKestrinException(codes::kInvalidRecordSize0InTKestrinTemporaryRecordManager,
                            "Invalid record size = %d", recordSize);
  // A negative limit means a tenth of free physical memory, counted in records. For example,
  // 4,000,000,000 free bytes with 100-byte records gives 4,000,000 records.
  if (memoryLimit < 0) memoryLimit = static_cast<int64_t>(platform::FreePhysicalMemory() / 10 / recordSize);
  // The limit is kept as a record count, clamped so it fits in the int32 field.
  memoryLimit_ = static_cast<int32_t>(std::min<int64_t>(memoryLimit, INT32_MAX));
}

TKestrinTemporaryRecordManager::~TKestrinTemporaryRecordManager() = default;

// Drops every record, from memory and from the file. The page buffer is kept, so a later spill
// reuses it.
void TKestrinTemporaryRecordManager::Empty() {
  recordCount_ = 0;
  memoryCount_ = 0;
  memoryCapacity_ = 0;
  arena_ = TKestrinRecordArena();
  entries_ = {};
  waiting_ = 0;
  file_.Close();
}

// New records fill memory until memoryLimit_ is reached; every later record goes to the file. Any
// failure is caught and turned into false, and then neither `id` nor recordCount_ changes.
bool TKestrinTemporaryRecordManager::AddRecord(const uint8_t* buffer, TKestrinRecordID& id) {
  try {
    // Capacity grows in steps of allocBy_ and stops exactly at memoryLimit_. With allocBy_ 1000
    // and a limit of 2500, capacity goes 0, 1000, 2000, 2500. The 2501st record then goes to the
    // file, so memoryCount_ equals memoryLimit_ whenever the file is in use.
    if (memoryCount_ >= memoryCapacity_ && memoryCapacity_ < memoryLimit_) {
      // One more step, but no room beyond the memory share.
      int32_t step = std::min(allocBy_, memoryLimit_ - memoryCapacity_);
      entries_.reserve(static_cast<size_t>(memoryCapacity_) + step);
      memoryCapacity_ += step;
    }
    if (memoryCount_ < memoryCapacity_) {
      entries_.push_back(arena_.AddRecord(buffer, recordSize_));
      ++memoryCount_;
    } else {
      // Opening the file inside the guarded block means a failure to create it also ends as false.
      if (!file_.IsOpen()) file_.Open();
      // The page buffer exists once records go to the file.
      if (page_.empty()) page_.resize(static_cast<size_t>(pageRecords_) * recordSize_);
      // The previous waiting record is written before the page is overwritten. As a result, at
      // most one record ever waits in page_, whatever pageRecords_ is.
      SaveTempPage();
      std::memcpy(page_.data(), buffer, static_cast<size_t>(recordSize_));
      waiting_ = 1;
    }
  } catch (...) {
    return false;
  }
  id = TemporaryRecordID(recordCount_);
  ++recordCount_;
  return true;
}

// Writes the waiting records to the file slot they belong to. This must run before any read or
// measurement of the file, or the last added record would be missing.
void TKestrinTemporaryRecordManager::SaveTempPage() {
  if (waiting_ == 0) return;
  if (waiting_ > pageRecords_)
    throw EKestrinException(codes::kInvalidRecordCountLimitInSaveTempPage,
                            "Invalid record count = %d. Limit is %d", waiting_, pageRecords_);
  TKestrinFileStream& file = file_.Stream();
  // The waiting records are the last ones counted in recordCount_. With memoryLimit_ 100,
  // recordCount_ 102 and one record waiting, the record is number 101 and is written at
  // (102-100-1)*recordSize, which is file slot 1.
  SetStreamPosition(file, codes::kCannotSeekInSaveTempPage,
                    (recordCount_ - memoryLimit_ - waiting_) * recordSize_);
  int64_t size = static_cast<int64_t>(waiting_) * recordSize_;
  int64_t position = file.GetPosition();
  int64_t written = file.Write(page_.data(), size);
  if (written != size)
    throw EKestrinException(codes::kWritingStream,
                            "Error writing to stream. Position = %d, Size = %d, Bytes = %d, Written = %d",
                            position, file.GetSize(), size, written);
  waiting_ = 0;
}

// Record number k lives in memory below memoryLimit_, and at file slot k - memoryLimit_ from there
// on.
void TKestrinTemporaryRecordManager::ReadRecord(int64_t k, uint8_t* buffer) {
  if (k < 0 || k >= recordCount_ || !buffer)
    throw EKestrinException(codes::kTempRecordUnreadable, "Error retreiving record");
  if (k < memoryLimit_) {
    // A number below the limit but not yet stored in memory cannot be read.
    if (k >= memoryCount_) throw EKestrinException(codes::kTempRecordUnreadable, "Error retreiving record");
    TKestrinRecordArena::ReadRecord(entries_[static_cast<size_t>(k)], recordSize_, buffer);
    return;
  }
  if (!file_.IsOpen()) throw EKestrinException(codes::kTempRecordUnreadable, "Error retreiving record");
  // Writes out the waiting record first, since it may be the very record asked for.
  SaveTempPage();
  SetStreamPosition(file_.Stream(), codes::kCannotSeekTempRecordFile, (k - memoryLimit_) * recordSize_);
  LoadDataFromStream(buffer, recordSize_, file_.Stream(), codes::kCannotReadTempRecord);
}

// Record numbers are dense from 0, so any number below the count exists.
bool TKestrinTemporaryRecordManager::IsRecordExists(const TKestrinRecordID& id) {
  return TemporaryRecordNumber(id) < recordCount_;
}

// Moves by record number, one step at a time, with the first record as number 0. Asking for
// grmCurrent or anything other than grmNext while before the first record gives grrError; the same
// applies after the last record with anything other than grmPrior.
void TKestrinTemporaryRecordManager::GetRecordBuffer(TKestrinNavigationInfo& nav) {
  auto result = [&](TKestrinGetRecordResult r) { nav.GetRecordResult = r; };
  if (recordCount_ == 0) return result(grrEOF);
  TKestrinGetRecordMode mode = nav.GetRecordMode;
  int64_t k;
  if (nav.BeforeFirst) {
    if (mode != grmNext) return result(mode == grmPrior ? grrBOF : grrError);
    k = 0;
  } else if (nav.AfterLast) {
    if (mode != grmPrior) return result(mode == grmNext ? grrEOF : grrError);
    k = recordCount_ - 1;
  } else {
    k = TemporaryRecordNumber(nav.RecordID);
    if (mode == grmCurrent) {
      if (k >= recordCount_) return result(grrError);
    } else if (mode == grmNext) {
      if (k >= recordCount_ - 1) return result(grrEOF);
      ++k;
    } else {
      if (k < 1) return result(grrBOF);
      // From a number past the end, grmPrior lands on the last record. With 10 records and a
      // current number of 15, k becomes 9.
      k = std::min(k, recordCount_) - 1;
    }
  }
  ReadRecord(k, nav.RecordBuffer);
  nav.RecordID = TemporaryRecordID(k);
  nav.BeforeFirst = nav.AfterLast = false;
  result(grrOK);
}

// Returns the 1-based position, or -1 when the number is past the end.
int64_t TKestrinTemporaryRecordManager::GetApproximateRecNo(const TKestrinRecordID& id) {
  int64_t k = TemporaryRecordNumber(id);
  return k < recordCount_ ? k + 1 : -1;
}

// Layout: recordSize (4 bytes), recordCount (8), then pageRecords, pageBytes, memoryCount,
// memoryCapacity, memoryLimit and allocBy (4 each). These are followed by the in-memory records,
// the file size (8) and the file's bytes. LoadFromStream reads the same layout back in the same
// order.
void TKestrinTemporaryRecordManager::SaveToStream(TKestrinStream& stream) {
  SaveDataToStream(&recordSize_, 4, stream, codes::kCannotWriteRecordSize);
  SaveDataToStream(&recordCount_, 8, stream, codes::kCannotWriteRecordCount);
  int32_t pageBytes = pageRecords_ * recordSize_;
  SaveDataToStream(&pageRecords_, 4, stream, codes::kCannotWritePageRecords);
  SaveDataToStream(&pageBytes, 4, stream, codes::kCannotWritePageBytes);
  SaveDataToStream(&memoryCount_, 4, stream, codes::kCannotWriteMemoryCount);
  SaveDataToStream(&memoryCapacity_, 4, stream, codes::kCannotWriteMemoryCapacity);
  SaveDataToStream(&memoryLimit_, 4, stream, codes::kCannotWriteMemoryLimit);
  SaveDataToStream(&allocBy_, 4, stream, codes::kCannotWriteAllocBy);
  std::vector<uint8_t> record(static_cast<size_t>(recordSize_));
  for (int32_t k = 0; k < memoryCount_; ++k) {
    TKestrinRecordArena::ReadRecord(entries_[static_cast<size_t>(k)], recordSize_, record.data());
    SaveDataToStream(record.data(), recordSize_, stream, codes::kCannotWriteTempRecordsInMemory);
  }
  int64_t fileSize = 0;
  // Flushes the waiting record so that the measured file size covers every spilled record.
  if (memoryLimit_ < recordCount_ && file_.IsOpen()) {
    SaveTempPage();
    fileSize = file_.Stream().GetSize();
  }
  SaveDataToStream(&fileSize, 8, stream, codes::kCannotWriteFileSize);
  if (fileSize > 0) {
    file_.Stream().SetPosition(0);
    file_.Stream().SaveToStream(stream);
    // SaveToStream leaves the destination's position where it was, so the position is moved past
    // the copied bytes here.
    SetStreamPosition(stream, codes::kCannotWriteFileSize, stream.GetPosition() + fileSize);
  }
}

// Rebuilds the store from the layout SaveToStream writes. Every count is checked against the
// others and against the bytes left in the stream before anything is allocated.
void TKestrinTemporaryRecordManager::LoadFromStream(TKestrinStream& stream) {
  Empty();
  int32_t recordSize, pageRecords, pageBytes, memoryCount, memoryCapacity, memoryLimit, allocBy;
  int64_t recordCount;
  LoadDataFromStream(&recordSize, 4, stream, codes::kCannotReadRecordSize);
  LoadDataFromStream(&recordCount, 8, stream, codes::kInvalidTemporaryRecordStoreSize);
  LoadDataFromStream(&pageRecords, 4, stream, codes::kCannotReadPageRecords);
  LoadDataFromStream(&pageBytes, 4, stream, codes::kCannotReadPageBytes);
  LoadDataFromStream(&memoryCount, 4, stream, codes::kCannotReadMemoryCount);
  LoadDataFromStream(&memoryCapacity, 4, stream, codes::kCannotReadMemoryCapacity);
  LoadDataFromStream(&memoryLimit, 4, stream, codes::kCannotReadMemoryLimit);
  LoadDataFromStream(&allocBy, 4, stream, codes::kCannotReadAllocBy);
  // The values must agree with each other and with the table's records.
  if (recordSize != recordSize_ || pageRecords < 1 || pageBytes != static_cast<int64_t>(pageRecords) * recordSize ||
      allocBy < 1 || memoryLimit < 0 || memoryCapacity < memoryCount || memoryCapacity > memoryLimit ||
      memoryCount != std::min<int64_t>(recordCount, memoryLimit) || recordCount < 0 ||
      recordCount > (int64_t{1} << 48))
    throw EKestrinException(
        codes::kInvalidTemporaryRecordStoreSize,
        "Invalid temporary record store: size %d, records %d, in memory %d of %d, limit %d", recordSize,
        recordCount, memoryCount, memoryCapacity, memoryLimit);
  int64_t memoryBytes = static_cast<int64_t>(memoryCount) * recordSize;
  // Confirms the in-memory records are really present before the loop reserves space for them.
  CheckStreamHolds(stream, memoryBytes, codes::kStreamTooShortMemoryBytes);
  allocBy_ = allocBy;
  pageRecords_ = pageRecords;
  memoryLimit_ = memoryLimit;
  page_.clear();
  // The memory holds only the records the stream brings (its capacity in
  // whole AllocBy steps); it grows again as records are added.
  std::vector<uint8_t> record(static_cast<size_t>(recordSize_));
  entries_.reserve(static_cast<size_t>(memoryCount));
  for (int32_t k = 0; k < memoryCount; ++k) {
    LoadDataFromStream(record.data(), recordSize_, stream, codes::kStreamTooShortMemoryBytes);
    entries_.push_back(arena_.AddRecord(record.data(), recordSize_));
  }
  // Rounds memoryCount up to whole allocBy_ steps and caps the result at the limit. With 250
  // records and allocBy_ 100 this gives 300, or 280 if the limit is 280.
  memoryCapacity_ = static_cast<int32_t>(
      std::min<int64_t>((static_cast<int64_t>(memoryCount) + allocBy_ - 1) / allocBy_ * allocBy_, memoryLimit_));
  memoryCount_ = memoryCount;
  int64_t fileSize;
  LoadDataFromStream(&fileSize, 8, stream, codes::kInvalidRecordFileSizeRecords);
  int64_t fileRecords = recordCount - memoryCount;
  int64_t left = stream.GetSize() - stream.GetPosition();
  // Compares by division, so a huge forged record count cannot overflow the product. The file size
  // must then be exactly the spilled records times the record size.
  if (fileRecords > left / recordSize || fileSize != fileRecords * recordSize)
    throw EKestrinException(codes::kInvalidRecordFileSizeRecords,
                            "Invalid record file size = %d for %d records", fileSize, fileRecords);
  if (fileSize > 0) {
    file_.Open();
    file_.Stream().LoadFromStreamWithPosition(stream, fileSize, stream.GetPosition());
    SetStreamPosition(stream, codes::kInvalidRecordFileSizeRecords, stream.GetPosition() + fileSize);
  }
  // The count is set last, after every record is in place.
  recordCount_ = recordCount;
}

// ---------------------------------------------------------------------------
// TKestrinTemporaryTableData

TKestrinTemporaryTableData::TKestrinTemporaryTableData(TKestrinDatabaseData* database, std::string tableName,
                                                       int32_t allocBy, int32_t pageRecords, int64_t memoryLimit,
                                                       int32_t memoryPageLimit)
    : TKestrinTableData(database, std::move(tableName)),
      pageManager_(memoryPageLimit),
      allocBy_(allocBy),
      pageRecords_(pageRecords),
      memoryLimit_(memoryLimit) {}

TKestrinTemporaryTableData::~TKestrinTemporaryTableData() {
  // Index pages go with the page manager; the blob slots hold file
  // positions, not blocks, so the records must not reach the base's
  // clean-up.
  indexManager_.reset();
  recordManager_.reset();
}

// Compares combined record numbers, which is insertion order. Because of the packing, PageItemNo
// outranks PageNo here.
int TKestrinTemporaryTableData::CompareRecordID(const TKestrinRecordID& a, const TKestrinRecordID& b) {
  int64_t x = TemporaryRecordNumber(a);
  int64_t y = TemporaryRecordNumber(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// A negative memoryLimit_ is passed on unchanged, which makes the manager derive its limit from
// free memory.
std::unique_ptr<TKestrinBaseRecordManager> TKestrinTemporaryTableData::CreateRecordManager() {
  return std::make_unique<TKestrinTemporaryRecordManager>(this, RecordBufferSize(), allocBy_, pageRecords_,
                                                          memoryLimit_);
}

// Starts a new, empty blob file, or none when the table has no BLOB fields. Positions stored in
// older records become meaningless, so this is done only together with a new or emptied record
// store.
void TKestrinTemporaryTableData::ResetBlobFile() {
  blobFile_.reset();
  if (hasBlobFields_) blobFile_ = std::make_unique<TKestrinTemporaryStream>();
}

void TKestrinTemporaryTableData::CreateTable(TKestrinCursorState& cursor, const TKestrinFieldDefs& fieldDefs,
                                             const TKestrinIndexDefs& indexDefs,
                                             const TKestrinConstraintDefs& constraintDefs) {
  // Both rejections happen before the base creates anything, so a refused definition leaves the
  // table unchanged.
  std::lock_guard guard(lock_);
  if (fieldDefs.GetCount() == 0)
    throw EKestrinException(codes::kTempTableWithoutFields,
                            "Error creating table - no fields were specified");
  for (int32_t i = 0; i < constraintDefs.GetCount(); ++i)
    if (constraintDefs.GetConstraintDef(i)->ConstraintType == ctFK)
      throw EKestrinException(codes::kForeignKeysAreNotSupported,
                              "Foreign keys are not supported in temporary tables");
  TKestrinTableData::CreateTable(cursor, fieldDefs, indexDefs, constraintDefs);
  // Temporary tables keep no sequences: the rows they receive are made.
  sequenceDefs_.Clear();
  ResetBlobFile();
}

// Records and index entries are emptied first. ApplyChanges then writes the index page changes,
// and only after that are the blob entries the records pointed at dropped.
void TKestrinTemporaryTableData::InternalEmptyTable(int32_t sessionID) {
  if (recordManager_) recordManager_->Empty();
  if (indexManager_) indexManager_->EmptyAllIndexes(sessionID);
  pageManager_.ApplyChanges(sessionID);
  ResetBlobFile();
}

void TKestrinTemporaryTableData::OpenTable(TKestrinCursorState& cursor) {
  std::lock_guard guard(lock_);
  // Takes the cursor's name, since LoadTableFromStream may have given the table a generated name.
  tableName_ = cursor.TableName;
  TKestrinTableData::OpenTable(cursor);
}

// The guard's scope ends before FreeTableData, so the table's lock is not held across that call.
// Nothing of this object is touched after it.
void TKestrinTemporaryTableData::CloseTable(TKestrinCursorState& cursor) {
  {
    std::lock_guard guard(lock_);
    TKestrinTableData::CloseTable(cursor);
    if (!cursors_.empty()) return;
    // The pages of the last operations are written before the table goes.
    pageManager_.ApplyChanges(cursor.SessionID);
  }
  database_->FreeTableData(this);
}

bool TKestrinTemporaryTableData::InsertRecord(TKestrinCursorState& cursor) {
  std::lock_guard guard(lock_);
  if (!recordManager_) throw EKestrinException(codes::kTempInsertWithoutRecordStore, "Nil pointer occured");
  if (!cursor.RecordBuffer)
    throw EKestrinException(codes::kTempInsertWithoutRecordBuffer, "Nil pointer occured");
  TKestrinRecordID id;
  // A record that cannot be stored, whether from memory or from the file, is reported as false
  // rather than thrown.
  if (!recordManager_->AddRecord(cursor.RecordBuffer, id)) return false;
  // Most result tables have no index: their records need no index upkeep.
  if (IndexDefs().GetCount() > 0) {
    // Runs ApplyChanges even when the index insert throws, so page changes already made are not
    // left pending.
    TKestrinOnExit applyPages([&] { pageManager_.ApplyChanges(cursor.SessionID); });
    indexManager_->InsertRecord(cursor.SessionID, cursor.RecordBuffer, id);
  }
  // The earlier position is passed along so that the view can place the new record relative to
  // where the cursor was.
  TKestrinCursorPosition previous = cursor.Position();
  cursor.SetPosition({id, false, false});
  PlaceStoredRecordInView(cursor, id, false, previous);
  return true;
}

void TKestrinTemporaryTableData::DeleteVisibleRecords(TKestrinCursorState& cursor) {
  // Every call throws; this table kind cannot delete the visible records.
  throw EKestrinException(codes::kTemporaryDeleteAllOrMemoryIndexTable, "Error - operation is not supported");
}

void TKestrinTemporaryTableData::InternalSetRecNo(TKestrinCursorState& cursor, int64_t recNo) {
  if (!recordManager_)
    throw EKestrinException(codes::kNilPointerOccuredInInternalSetRecNo, "Nil pointer occured");
  // RecNo is 1-based and anything below 2 maps to the first record. RecNo 5 becomes record number
  // 4. The value is not checked against the record count.
  cursor.RecordID = TemporaryRecordID(recNo < 2 ? 0 : recNo - 1);
}

int64_t TKestrinTemporaryTableData::InternalGetRecNo(TKestrinCursorState& cursor) {
  if (!recordManager_)
    throw EKestrinException(codes::kNilPointerOccuredInInternalGetRecNo, "Nil pointer occured");
  // The inverse of InternalSetRecNo: record number 4 gives RecNo 5.
  return TemporaryRecordNumber(cursor.RecordID) + 1;
}

int64_t TKestrinTemporaryTableData::InternalGetRecordCount() {
  if (!recordManager_)
    throw EKestrinException(codes::kNilPointerOccuredInInternalGetRecordCount, "Nil pointer occured");
  return recordManager_->GetRecordCount();
}

// A blob entry in the file is a 20-byte header followed by the stored bytes. The header holds the
// block count (int32 at offset 0), the uncompressed size (int64 at 4) and the stored size (int64
// at 12). The record's field holds the entry's 8-byte file position.
TKestrinBLOBValue TKestrinTemporaryTableData::InternalCreateBlobStream(TKestrinCursorState& cursor, int32_t fieldNo,
                                                                       bool keepValue) {
  std::lock_guard guard(lock_);
  if (!blobFile_) throw EKestrinException(codes::kTempBlobStreamWithoutBlobFile, "Nil pointer occured");
  const TKestrinFieldDef* field = fieldDefs_.GetFieldDef(fieldNo);
  TKestrinBLOBDescriptor descriptor = EmptyBLOBDescriptor(*field);
  TKestrinBLOBValue value;
  value.Stored = std::make_unique<TKestrinTemporaryStream>();
  // The value starts empty when the caller does not keep the old one or when the field is null.
  // Otherwise the stored bytes and the descriptor come from the entry in the file.
  bool isNew = !keepValue || CheckNullFlag(cursor.RecordBuffer, fieldNo);
  if (!isNew) {
    int64_t position;
    std::memcpy(&position, cursor.RecordBuffer + field->MemoryOffset, 8);
    SetStreamPosition(*blobFile_, codes::kCannotSeekInInternalCreateBlobStream, position);
    uint8_t header[kBlobEntryHeaderSize];
    LoadDataFromStream(header, kBlobEntryHeaderSize, *blobFile_, codes::kCannotReadHeader);
    int32_t blocks;
    int64_t stored;
    std::memcpy(&blocks, header, 4);
    std::memcpy(&descriptor.UncompressedSize, header + 4, 8);
    std::memcpy(&stored, header + 12, 8);
    descriptor.BlockCount = blocks;
    // Copies exactly the stored size, starting right after the header just read.
    value.Stored->LoadFromStreamWithPosition(*blobFile_, stored, blobFile_->GetPosition());
  }
  // The compressed stream reads from, and writes into, value.Stored; the returned value owns both.
  value.Stream = std::make_unique<TKestrinCompressedBLOBStream>(value.Stored.get(), false, isNew, descriptor);
  return value;
}

void TKestrinTemporaryTableData::WriteBLOBFieldToRecordBuffer(TKestrinCursorState& cursor, int32_t fieldNo,
                                                              TKestrinBLOBValue& value) {
  std::lock_guard guard(lock_);
  if (!blobFile_)
    throw EKestrinException(codes::kNilPointerOccuredInWriteBLOBFieldToRecordBuffer, "Nil pointer occured");
  // An unchanged value leaves the record as it is. A changed but empty value makes the field null,
  // and no entry is written.
  if (!value.Stream->Modified) return;
  if (value.Stream->GetSize() == 0) {
    SetNullFlag(cursor.RecordBuffer, fieldNo, true);
    return;
  }
  const TKestrinBLOBDescriptor& descriptor = value.Stream->Descriptor();
  // Each write appends a new entry at the end of the file. Earlier entries of the field stay in
  // the file; only the record's position changes.
  int64_t position = blobFile_->Seek(0, soFromEnd);
  SetStreamPosition(*blobFile_, codes::kCannotSeekInWriteBLOBFieldToRecordBuffer, position);
  uint8_t header[kBlobEntryHeaderSize];
  int32_t blocks = static_cast<int32_t>(descriptor.BlockCount);
  int64_t stored = value.Stored->GetSize();
  std::memcpy(header, &blocks, 4);
  std::memcpy(header + 4, &descriptor.UncompressedSize, 8);
  std::memcpy(header + 12, &stored, 8);
  SaveDataToStream(header, kBlobEntryHeaderSize, *blobFile_, codes::kCannotWriteHeader);
  value.Stored->SaveToStream(*blobFile_);
  // SaveToStream keeps the destination's position; the entry ends the file.
  std::memcpy(cursor.RecordBuffer + fieldDefs_.GetFieldDef(fieldNo)->MemoryOffset, &position, 8);
  SetNullFlag(cursor.RecordBuffer, fieldNo, false);
}

// The compression arguments are not used. The order is field definitions, index definitions, index
// pages, records, then the blob file size (8 bytes) and its bytes. LoadTableFromStream reads in
// the same order.
void TKestrinTemporaryTableData::SaveTableToStream(TKestrinStream& stream, TKestrinCompressionAlgorithm, uint8_t,
                                                   int32_t) {
  std::lock_guard guard(lock_);
  fieldDefs_.SaveToStream(stream);
  IndexDefs().SaveToStream(stream);
  pageManager_.WriteTo(stream);
  Records()->SaveToStream(stream);
  int64_t blobSize = blobFile_ ? blobFile_->GetSize() : 0;
  SaveDataToStream(&blobSize, 8, stream, codes::kCannotWriteBlobSize);
  if (blobSize > 0) {
    blobFile_->SaveToStream(stream);
    // SaveToStream leaves the position as it was, so it is moved past the blob bytes here.
    SetStreamPosition(stream, codes::kCannotWriteBlobSize, stream.GetPosition() + blobSize);
  }
}

// The loaded table gets a fresh generated name that no table in the temporary database has. The
// database's lock is held only while that name is chosen.
void TKestrinTemporaryTableData::LoadTableFromStream(TKestrinStream& stream) {
  std::lock_guard guard(lock_);
  {
    std::lock_guard databaseGuard(database_->Lock());
    auto* temporary = dynamic_cast<TKestrinTemporaryDatabaseData*>(database_);
    tableName_ = temporary ? temporary->NewTemporaryTableName() : GetTemporaryName(KestrinTemporaryTablePrefix);
  }
  // Returns the table to an empty state with no definitions, records, pages or blob file. It also
  // makes a new empty index manager, so the table still has one after a failed load.
  auto reset = [&] {
    indexManager_.reset();
    recordManager_.reset();
    pageManager_.Reset();
    fieldDefs_.Clear();
    constraints_.Defs().Clear();
    sequenceDefs_.Clear();
    hasBlobFields_ = false;
    blobFile_.reset();
    indexManager_ = std::make_unique<TKestrinBaseIndexManager>(this);
  };
  reset();
  try {
    fieldDefs_.LoadFromStream(stream);
    if (fieldDefs_.GetCount() == 0)
      throw EKestrinException(codes::kTempTableWithoutFields,
                              "Error creating table - no fields were specified");
    // The record size starts from the null flags and adds each field's data size in 64 bits. A sum
    // above INT32_MAX is rejected before any record buffer is sized from it.
    int64_t recordSize = NullFlagsSize(fieldDefs_.GetCount());
    for (int32_t i = 0; i < fieldDefs_.GetCount(); ++i) {
      const TKestrinFieldDef* field = fieldDefs_.GetFieldDef(i);
      if (IsBLOBFieldType(field->BaseFieldType) && field->BLOBBlockSize <= 0)
        throw EKestrinException(codes::kTempBlobBlockSizeZero, "BLOB block size should be > 0 for field %s",
                                field->Name);
      if (field->BaseFieldType == bftUnknown || field->BaseFieldType >= bftBFile || field->MemoryDataSize < 0 ||
          (recordSize += field->MemoryDataSize) > INT32_MAX)
        throw EKestrinException(codes::kTempBlobBlockSizeZero, "Invalid data type %d, size %d of field '%s'",
                                field->BaseFieldType, field->Size, field->Name);
      hasBlobFields_ = hasBlobFields_ || IsBLOBFieldType(field->BaseFieldType);
    }
    fieldDefs_.RecalcFieldOffsets();
    TKestrinIndexDefs& indexes = indexManager_->IndexDefs();
    indexes.LoadFromStream(stream);
    pageManager_.ReadFrom(stream);
    // Each index definition is assigned to a throwaway key reference against the loaded fields
    // before any record is read. The result is discarded, so only a throw from Assign has an
    // effect.
    for (int32_t i = 0; i < indexes.GetCount(); ++i) {
      TKestrinBTreeKeyRef check;
      check.Assign(*indexes.GetIndexDef(i), fieldDefs_);
    }
    // The record manager is made only once the field definitions are final, because its record
    // size comes from them.
    recordManager_ = CreateRecordManager();
    Records()->LoadFromStream(stream);
    int64_t blobSize;
    LoadDataFromStream(&blobSize, 8, stream, codes::kInvalidBlobFileSize);
    // The blob size may not exceed what is left of the stream. A table without BLOB fields has no
    // blob file, so a nonzero size is rejected for it.
    if (blobSize < 0 || blobSize > stream.GetSize() - stream.GetPosition())
      throw EKestrinException(codes::kInvalidBlobFileSize, "Invalid blob file size = %d", blobSize);
    ResetBlobFile();
    if (blobSize > 0) {
      if (!blobFile_)
        throw EKestrinException(codes::kInvalidBlobFileSize, "Invalid blob file size = %d", blobSize);
      blobFile_->LoadFromStreamWithPosition(stream, blobSize, stream.GetPosition());
      SetStreamPosition(stream, codes::kInvalidBlobFileSize, stream.GetPosition() + blobSize);
    }
  } catch (const EKestrinException&) {
    reset();
    throw;
  } catch (const std::exception& e) {
    reset();
    throw EKestrinException(codes::kTempBlobBlockSizeZero, "Invalid temporary table: %s", e.what());
  }
}

// ---------------------------------------------------------------------------
// TKestrinTemporaryDatabaseData

TKestrinTemporaryDatabaseData::TKestrinTemporaryDatabaseData() : TKestrinDatabaseData("TEMP") {}

// The tables are destroyed here, while the derived part of the database still exists, since each
// table keeps a pointer to this database.
TKestrinTemporaryDatabaseData::~TKestrinTemporaryDatabaseData() { tables_.clear(); }

TKestrinTableData* TKestrinTemporaryDatabaseData::CreateTableData(const TKestrinCursorState& cursor) {
  std::lock_guard guard(lock_);
  // Each request creates a new table data owned by tables_. The returned pointer stays valid when
  // the vector grows, because the table itself does not move.
  tables_.push_back(std::make_unique<TKestrinTemporaryTableData>(this, cursor.TableName));
  return tables_.back().get();
}

std::string TKestrinTemporaryDatabaseData::NewTemporaryTableName() {
  std::lock_guard guard(lock_);
  std::string name;
  // Draws again until the name belongs to no table. The lock is held throughout, so a table
  // created at the same time cannot take the name between the check and the return.
  do {
    name = GetTemporaryName(KestrinTemporaryTablePrefix);
  } while (TableExists(name));
  return name;
}

}  // namespace kestrin
