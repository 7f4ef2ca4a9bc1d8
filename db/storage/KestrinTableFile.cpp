// Writing a memory table into its table file and reading it back, with the
// checks that keep a damaged or forged file from reaching memory unchecked.
#include "db/storage/KestrinTableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

#include "db/storage/KestrinBTree.h"
#include "db/storage/KestrinMemEngine.h"
#include "db/storage/KestrinStream.h"
#include "db/storage/KestrinSubstringIndex.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinMemory.h"
#include "platform/TempFiles.h"

namespace kestrin {

namespace {

// Codes of the individual writes and reads, in file order.
constexpr int32_t kHeaderWrite = codes::kTableFileHeaderWrite;
constexpr int32_t kNameWrite = codes::kTableFileNameWrite;
constexpr int32_t kCounterWrite = codes::kTableFileCounterWrite;
constexpr int32_t kSequenceCountWrite = codes::kTableFileSequenceCountWrite;
constexpr int32_t kCapacityWrite = codes::kTableFileCapacityWrite;
constexpr int32_t kNoHolesWrite = codes::kTableFileNoHolesWrite;
constexpr int32_t kFirstWrite = codes::kTableFileFirstWrite;
constexpr int32_t kLastWrite = codes::kTableFileLastWrite;
constexpr int32_t kMapWrite = codes::kTableFileMapWrite;
constexpr int32_t kBlobRecordWrite = codes::kTableFileBlobRecordWrite;
constexpr int32_t kBlobHeaderWrite = codes::kTableFileBlobHeaderWrite;
constexpr int32_t kBlobDataWrite = codes::kTableFileBlobDataWrite;
constexpr int32_t kRecordWrite = codes::kTableFileRecordWrite;
constexpr int32_t kHeaderRead = codes::kTableFileHeaderRead;
constexpr int32_t kNameRead = codes::kTableFileNameRead;
constexpr int32_t kCounterRead = codes::kTableFileCounterRead;
constexpr int32_t kSequenceCountRead = codes::kTableFileSequenceCountRead;
constexpr int32_t kCapacityRead = codes::kTableFileCapacityRead;
constexpr int32_t kNoHolesRead = codes::kTableFileNoHolesRead;
constexpr int32_t kFirstRead = codes::kTableFileFirstRead;
constexpr int32_t kLastRead = codes::kTableFileLastRead;
constexpr int32_t kMapRead = codes::kTableFileMapRead;
constexpr int32_t kRecordRead = codes::kTableFileRecordRead;
constexpr int32_t kBlobPositionRead = codes::kTableFileBlobPositionRead;
constexpr int32_t kBlobHeaderRead = codes::kTableFileBlobHeaderRead;
constexpr int32_t kBlobDataRead = codes::kTableFileBlobDataRead;
// The codes from here on have no write and read pair: kCompressFailed and kBodyWrite serve Save,
// kBadDefinition serves Load and ReadBody, the kPages codes serve both directions of the page
// managers, and kFileReplace serves the file replacement.
constexpr int32_t kCompressFailed = codes::kTableFileCompressFailed;
constexpr int32_t kBodyWrite = codes::kTableFileBodyWrite;
constexpr int32_t kBadDefinition = codes::kTableFileBadDefinition;
constexpr int32_t kPagesHeader = codes::kTableFilePagesHeader;
constexpr int32_t kPagesBits = codes::kTableFilePagesBits;
constexpr int32_t kPagesData = codes::kTableFilePagesData;
constexpr int32_t kFileReplace = codes::kTableFileFileReplace;

// Symbolic links followed to the file a save replaces, as the system does.
constexpr int kMaxLinkHops = 40;
// The random part of a temporary file's name.
constexpr size_t kTemporarySuffixLength = 6;

// A blob record's header: block count, uncompressed size, stored bytes D.
constexpr int32_t kBlobRecordHeaderSize = 20;
// A blob value block's header: block count and uncompressed size.
constexpr int32_t kBlobBlockHeaderSize = 12;
// Growth steps of a memory page manager accepted from a file.
constexpr int32_t kMaxPageAllocBy = 1 << 16;

// Reads `size` bytes into `data` after checking that the stream holds them.
void ReadChecked(TKestrinStream& stream, std::vector<uint8_t>& data, int64_t size, int32_t code) {
  // The check comes before the resize, so a size claimed by a damaged file raises `code` instead
  // of growing the vector to bytes the stream cannot supply.
  CheckStreamHolds(stream, size, code);
  data.resize(static_cast<size_t>(size));
  LoadDataFromStream(data.data(), size, stream, code);
}

// A read-only stream over bytes held elsewhere (the body being loaded).
class TByteSpanStream : public TKestrinStream {
 public:
  // Borrows `data` without copying it, so the bytes must outlive the stream, as `bytes` in Load
  // outlives `body`; SetSize and Write do nothing.
  TByteSpanStream(const uint8_t* data, int64_t size) : data_(data), size_(size) { BlockSize = DefaultMemoryBlockSize; }

  void SetSize(int64_t) override {}
  int64_t Read(void* buffer, int64_t count) override {
    // A count below 1, or a position at or past the end, reads nothing. A truncated or empty body
    // therefore gives the caller a short read rather than bytes from outside the span.
    if (count < 1 || position_ >= size_) return 0;
    // Example: size 10, position 7, count 5 gives n = 3, and the position ends at 10.
    int64_t n = std::min(count, size_ - position_);
    std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
  }
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t offset, TKestrinSeekOrigin origin) override {
    int64_t base = origin == soFromBeginning ? 0 : origin == soFromCurrent ? position_ : size_;
    // An offset that would move before the start or overflow int64 leaves the position unchanged
    // and returns it. Example: size 100, seeking -120 from the end gives base 100, and -120 < -100
    // is refused. A position past the end is allowed, and later reads there return 0.
    if (offset < -base || offset > INT64_MAX - base) return position_;
    position_ = base + offset;
    return position_;
  }
  int64_t GetSize() override { return size_; }

 private:
  const uint8_t* data_;
  int64_t size_;
  int64_t position_ = 0;
};

// The 43-byte header in file order.
struct THeader {
  // Save overrides RecordCount, Algorithm, Level and NameLength, and sets StoredSize.
  // UncompressedSize stays 0 unless the body is compressed.
  double Version = KestrinTableFileVersion;
  int64_t RecordCount = 0;
  int64_t UncompressedSize = 0;
  // Holds the compressed body's byte count. For an uncompressed body it holds the blockSize that
  // Save was given.
  int32_t StoredSize = 0;
  uint8_t Algorithm = acaNone;
  uint8_t Level = 1;
  uint8_t NameLength = 0;

  // Layout: signature at 0..3, Version at 4..11, RecordCount at 12..19, UncompressedSize at
  // 20..27, reserved zeros at 28..35, StoredSize at 36..39, then Algorithm, Level and NameLength
  // at 40, 41 and 42. The values are copied in host byte order.
  void Encode(uint8_t* out) const {
    std::memset(out, 0, KestrinTableFileHeaderSize);
    std::memcpy(out, KestrinTableFileSignature, 4);
    std::memcpy(out + 4, &Version, 8);
    std::memcpy(out + 12, &RecordCount, 8);
    std::memcpy(out + 20, &UncompressedSize, 8);
    // Offset 28: reserved, 0.
    std::memcpy(out + 36, &StoredSize, 4);
    out[40] = Algorithm;
    out[41] = Level;
    out[42] = NameLength;
  }
  // The signature bytes are not read here; Load compares them before decoding.
  void Decode(const uint8_t* in) {
    std::memcpy(&Version, in + 4, 8);
    std::memcpy(&RecordCount, in + 12, 8);
    std::memcpy(&UncompressedSize, in + 20, 8);
    std::memcpy(&StoredSize, in + 36, 4);
    Algorithm = in[40];
    Level = in[41];
    NameLength = in[42];
  }
};

// Raises the version errors for `version` (accepted: 1.020001 to 3.0101).
void CheckVersion(double version) {
  // The bounds are tested from the newest down, so the first one that fails picks the code.
  // Example: 1.005 passes the upper bound and 1.0001, then fails 1.010001, so it raises the
  // before-1.010001 code.
  const char* message = "Invalid version number = %f. Should be %f";
  // A version that is not a number passes no comparison: refuse it too.
  if (!(version <= 3.0101))
    throw EKestrinException(codes::kTableFileVersionTooNew, message, version, KestrinTableFileVersion);
  if (version < 1.0001)
    throw EKestrinException(codes::kTableFileVersionBefore1_0001, message, version, KestrinTableFileVersion);
  if (version < 1.010001)
    throw EKestrinException(codes::kTableFileVersionBefore1_010001, message, version,
                            KestrinTableFileVersion);
  if (version < 1.020001)
    throw EKestrinException(codes::kTableFileVersionBefore1_020001, message, version,
                            KestrinTableFileVersion);
}

bool IsWideText(TKestrinBaseFieldType t) { return t == bftWideChar || t == bftWideVarchar; }

// True when a wide string field's bytes hold a terminating zero unit, so
// that readers of the text stay inside the field.
bool HasWideTerminator(const uint8_t* value, int32_t size) {
  // Tests whole two-byte units starting at offset 0 and ignores a trailing odd byte. Example:
  // bytes 41 00 00 42 00 00 count the zero pair at offset 4, but not the unaligned pair at 1. A
  // non-null field of 0 or 1 byte never passes.
  for (int32_t i = 0; i + 1 < size; i += 2)
    if (value[i] == 0 && value[i + 1] == 0) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Page manager

void TKestrinTableFile::ResetPageManager(TKestrinMemoryPageManager& manager) {
  // Leaves the manager with no slots, no pages, an empty allocation map and no buffers. The page
  // objects are dropped first; allocBy_ is not touched.
  std::lock_guard guard(manager.lock_);
  manager.DropAllPageObjects();
  manager.slotCount_ = 0;
  manager.maxPageNo_ = 0;
  manager.allocated_ = TKestrinBitsArray();
  manager.buffers_.clear();
  manager.pageCount_ = 0;
}

// The manager's own load runs under its lock, and then two extra checks follow. On failure the
// manager is reset before the throw, so no half-loaded pages stay behind.
void TKestrinTableFile::LoadPageManager(TKestrinMemoryPageManager& manager, TKestrinStream& stream) {
  std::lock_guard guard(manager.lock_);
  manager.LoadFromStream(stream);
  // Beyond what the manager checks: a growth step that would make the next
  // new page allocate without bound, and numbers above the highest one.
  int32_t highest = -1;
  // Finds the highest allocated page number. It stays -1 when nothing is allocated, which passes
  // against any maxPageNo_.
  for (int32_t no = 0; no < manager.slotCount_; ++no)
    if (manager.allocated_.Get(no)) highest = no;
  // Example: page 7 allocated with maxPageNo_ 5 is refused, and so is a step of 65537.
  if (manager.allocBy_ > kMaxPageAllocBy || highest > manager.maxPageNo_) {
    // The step is captured before the reset for the message.
    int32_t allocBy = manager.allocBy_;
    ResetPageManager(manager);
    throw EKestrinException(kPagesHeader, "Invalid page manager state: step = %d, highest page = %d, max page = %d",
                            allocBy, highest, manager.maxPageNo_);
  }
}

// Writes in this order: inner memory manager, allocation bits, slot count, memory page limit, page
// size, page header size, page count, then the page file's byte length followed by its bytes.
// LoadTemporaryPageManager reads the same order. With no open file (fd_ below 0), length 0 is
// written and no bytes follow.
void TKestrinTableFile::SaveTemporaryPageManager(TKestrinTemporaryPageManager& manager, TKestrinStream& stream) {
  std::lock_guard guard(manager.lock_);
  manager.inner_.SaveToStream(stream);
  manager.allocated_.SaveToStream(stream, kPagesBits);
  SaveValueToStream<int32_t>(stream, manager.slotCount_, kPagesHeader);
  SaveValueToStream<int32_t>(stream, manager.memoryPageLimit_, kPagesHeader);
  SaveValueToStream<uint16_t>(stream, manager.PageSize(), kPagesHeader);
  SaveValueToStream<uint16_t>(stream, manager.PageHeaderSize(), kPagesHeader);
  SaveValueToStream<int32_t>(stream, manager.pageCount_, kPagesHeader);
  int64_t fileSize = manager.fd_ >= 0 ? manager.fileSize_ : 0;
  SaveValueToStream<int64_t>(stream, fileSize, kPagesData);
  std::vector<uint8_t> chunk(1 << 16);
  for (int64_t done = 0; done < fileSize;) {
    size_t n = static_cast<size_t>(std::min<int64_t>(fileSize - done, static_cast<int64_t>(chunk.size())));
    // Copies the page file in 64 KiB pieces with pread at explicit offsets, so the descriptor's
    // own position is not used. A read error, or an early end returning 0, stops the save with
    // kPagesData; a partial read just advances by what it got.
    ssize_t got = ::pread(manager.fd_, chunk.data(), n, done);
    if (got <= 0) throw EKestrinException(kPagesData, "Cannot read temporary page file at %d", done);
    SaveDataToStream(chunk.data(), got, stream, kPagesData);
    done += got;
  }
}

// Clears both layers, the inner memory pages and this manager's own map and counts, and closes the
// page file. memoryPageLimit_ is not touched.
void TKestrinTableFile::ResetTemporaryPageManager(TKestrinTemporaryPageManager& manager) {
  std::lock_guard guard(manager.lock_);
  manager.DropAllPageObjects();
  ResetPageManager(manager.inner_);
  manager.allocated_ = TKestrinBitsArray();
  manager.slotCount_ = 0;
  manager.pageCount_ = 0;
  manager.CloseFile();
}

// Resets first, so nothing from an earlier state mixes with the loaded one. Every header value is
// validated before any of them is stored in the manager, and the page file is created only after
// the stream is known to hold all of its bytes.
void TKestrinTableFile::LoadTemporaryPageManager(TKestrinTemporaryPageManager& manager, TKestrinStream& stream) {
  std::lock_guard guard(manager.lock_);
  ResetTemporaryPageManager(manager);
  LoadPageManager(manager.inner_, stream);
  TKestrinBitsArray bits;
  bits.LoadFromStream(stream, kPagesBits);
  const int32_t bitCount = bits.Size();
  const int32_t setCount = bits.SetCount();
  int32_t slotCount = LoadValueFromStream<int32_t>(stream, kPagesHeader);
  int32_t memoryPageLimit = LoadValueFromStream<int32_t>(stream, kPagesHeader);
  uint16_t pageSize = LoadValueFromStream<uint16_t>(stream, kPagesHeader);
  uint16_t pageHeaderSize = LoadValueFromStream<uint16_t>(stream, kPagesHeader);
  int32_t pageCount = LoadValueFromStream<int32_t>(stream, kPagesHeader);
  int64_t fileSize = LoadValueFromStream<int64_t>(stream, kPagesData);
  // Pages below the limit live in the inner manager, the others in the file.
  int32_t counted = 0;
  int32_t highestInFile = -1;
  bool innerAgrees = true;
  // Pages numbered below the limit must match the inner manager's allocation one for one. Set bits
  // at or above it are file pages, and the highest one sets the least file size. Example: page
  // size 4096 with highest file page 10 needs a fileSize of at least 11 * 4096 = 45056.
  for (int32_t i = 0; i < bitCount; ++i) {
    bool set = bits.Get(i);
    counted += set;
    if (i < memoryPageLimit && set != manager.inner_.IsAllocated(i)) innerAgrees = false;
    if (i >= memoryPageLimit && set) highestInFile = i;
  }
  // The slot count, the page count and the map's own set count must agree. The page geometry must
  // equal this manager's, the inner manager cannot hold more pages than the total, and the file
  // must cover its highest page. A map without file pages must come with no file at all.
  if (slotCount != bitCount || counted != setCount || pageCount != setCount || memoryPageLimit < 0 ||
      pageSize != manager.PageSize() || pageHeaderSize != manager.PageHeaderSize() || !innerAgrees ||
      manager.inner_.GetPageCount() > pageCount || fileSize < (highestInFile + 1) * int64_t{pageSize} ||
      (highestInFile < 0 && fileSize != 0))
    throw EKestrinException(kPagesHeader, "Invalid temporary page manager state: slots = %d, limit = %d, pages = %d",
                            slotCount, memoryPageLimit, pageCount);
  CheckStreamHolds(stream, fileSize, kPagesData);
  manager.memoryPageLimit_ = memoryPageLimit;
  manager.slotCount_ = slotCount;
  manager.allocated_ = std::move(bits);
  manager.pageCount_ = pageCount;
  // With no file pages, the page file is never opened.
  if (fileSize == 0) return;
  manager.OpenFile();
  // The file is sized to its full length before the pieces are written at their offsets.
  manager.SetFileSize(fileSize);
  std::vector<uint8_t> chunk(1 << 16);
  for (int64_t done = 0; done < fileSize;) {
    int64_t n = std::min<int64_t>(fileSize - done, static_cast<int64_t>(chunk.size()));
    LoadDataFromStream(chunk.data(), n, stream, kPagesData);
    // A write shorter than the piece counts as a failure.
    if (::pwrite(manager.fd_, chunk.data(), static_cast<size_t>(n), done) != n)
      throw EKestrinException(kPagesData, "Cannot write temporary page file at %d", done);
    done += n;
  }
}

// ---------------------------------------------------------------------------
// Saving

void TKestrinTableFile::Save(TKestrinMemoryTableData& table, TKestrinStream& stream,
                             TKestrinCompressionAlgorithm algorithm, uint8_t level, int32_t blockSize) {
  // Holds the table lock for the whole save and refuses while any cursor is open, so the records
  // and definitions cannot change while the body is built.
  std::lock_guard guard(table.lock_);
  if (!table.cursors_.empty())
    throw EKestrinException(codes::kCannotSaveTableTableOpen,
                            "Cannot save table '%s'. Table is open by another dataset", table.tableName_);
  const std::string& name = table.tableName_;
  // The name length is stored in the single header byte NameLength, so names over 255 bytes are
  // refused rather than cut.
  if (name.size() > 255)
    throw EKestrinException(kNameWrite, "Invalid table name length = %d. Limit is %d", name.size(), 255);
  THeader header;
  header.RecordCount = table.recordManager_ ? table.recordManager_->GetRecordCount() : 0;
  header.Algorithm = algorithm;
  // A level of 0 is stored as 1.
  header.Level = level == 0 ? 1 : level;
  header.NameLength = static_cast<uint8_t>(name.size());
  int64_t counter;
  {
    std::lock_guard idsGuard(table.database_->objectIdsLock_);
    // The database's id counter is read under its own lock and saved after the name. Load raises
    // the counter to at least this value.
    counter = table.database_->objectIds_.CurrentValue;
  }
  // Where the body will start in `stream`: the header, then the name, then the 8-byte counter.
  // Example: stream at 0 and the name "Orders" (6 bytes) give 43 + 6 + 8 = 57.
  int64_t bodyStart = stream.GetPosition() + KestrinTableFileHeaderSize + static_cast<int64_t>(name.size()) + 8;

  // The body is built in memory first: compressed, it must be complete
  // before its size is known; stored as it is, one write is much cheaper
  // than one per record.  Blob positions count from the start of the
  // uncompressed body, or of the output stream when it is stored as it is.
  TKestrinMemoryStream body;
  // The base given here is what WriteBody adds to body positions when it fills the blob slots.
  WriteBody(table, body, algorithm == acaNone ? bodyStart : 0);
  const uint8_t* out = body.Memory();
  int64_t outSize = body.GetSize();
  std::vector<uint8_t> packed;
  if (algorithm == acaNone) {
    // Uncompressed, the body is written exactly as built, and UncompressedSize stays 0.
    header.StoredSize = blockSize;
  } else {
    // A failed compression, or a result too large for the 4-byte StoredSize, raises
    // kCompressFailed before anything reaches `stream`.
    if (!KestrinInternalCompressBuffer(algorithm, header.Level, body.Memory(), static_cast<size_t>(body.GetSize()),
                                       packed) ||
        packed.size() > static_cast<size_t>(INT32_MAX))
      throw EKestrinException(kCompressFailed, "Compress buffer failed. CompAlg = %d, CompMode = %d, InSize = %d",
                              algorithm, header.Level, body.GetSize());
    header.StoredSize = static_cast<int32_t>(packed.size());
    header.UncompressedSize = body.GetSize();
    out = packed.data();
    outSize = static_cast<int64_t>(packed.size());
  }
  uint8_t encoded[KestrinTableFileHeaderSize];
  header.Encode(encoded);
  // File order: header, name, counter, body. Load reads them back in the same order.
  SaveDataToStream(encoded, KestrinTableFileHeaderSize, stream, kHeaderWrite);
  SaveDataToStream(name.data(), static_cast<int64_t>(name.size()), stream, kNameWrite);
  SaveValueToStream<int64_t>(stream, counter, kCounterWrite);
  SaveDataToStream(out, outSize, stream, kBodyWrite);
}

void TKestrinTableFile::WriteBody(TKestrinMemoryTableData& table, TKestrinStream& body, int64_t base) {
  // Definitions come first: the sequence count and each sequence, then fields, constraints,
  // indexes and the index page manager. ReadBody reads them back in this order.
  SaveValueToStream<int32_t>(body, table.sequenceDefs_.GetCount(), kSequenceCountWrite);
  for (int32_t i = 0; i < table.sequenceDefs_.GetCount(); ++i) table.sequenceDefs_.GetDef(i)->SaveToStream(body);
  table.fieldDefs_.SaveToStream(body);
  table.constraintDefs_.SaveToStream(body);
  table.IndexDefs().SaveToStream(body);
  table.MemoryPageManager().SaveToStream(body);

  auto* records = static_cast<TKestrinMemoryRecordManager*>(table.recordManager_.get());
  // An empty table ends the body after the page manager. Load reads records only when the header's
  // record count is above 0, which matches this.
  if (!records || records->GetRecordCount() == 0) return;
  // The record section ReadRecords expects: capacity, the NoHoles byte, first and last slot, then
  // the deletion bitmap.
  SaveValueToStream<int32_t>(body, records->capacity_, kCapacityWrite);
  SaveValueToStream<uint8_t>(body, records->noHoles_, kNoHolesWrite);
  SaveValueToStream<int32_t>(body, records->firstRecordID_, kFirstWrite);
  SaveValueToStream<int32_t>(body, records->lastRecordID_, kLastWrite);
  // The bitmap is written as stored, and ReadRecords reads (capacity + 7) / 8 bytes for it.
  SaveDataToStream(records->deletedMap_.data(), static_cast<int64_t>(records->deletedMap_.size()), body, kMapWrite);

  const TKestrinFieldDefs& fields = table.fieldDefs_;
  const int32_t recordSize = records->RecordSize();
  std::vector<int32_t> blobFields;
  for (int32_t i = 0; i < fields.GetCount(); ++i)
    if (IsBLOBFieldType(fields.GetFieldDef(i)->BaseFieldType)) blobFields.push_back(i);
  // Blob slots are rewritten in this copy, so the stored record keeps its block pointers.
  std::vector<uint8_t> scratch(static_cast<size_t>(recordSize));
  std::vector<const uint8_t*> blocks;
  // Visits the slots from first to last, skipping deleted ones, so the records appear in slot
  // order.
  for (int32_t k = records->firstRecordID_; k <= records->lastRecordID_; ++k) {
    if (records->IsDeleted(k)) continue;
    const uint8_t* record = records->Slot(k);
    // Without blob fields each record is its raw bytes.
    if (blobFields.empty()) {
      SaveDataToStream(record, recordSize, body, kRecordWrite);
      continue;
    }
    // The blob slots carry the positions of the blob records that follow.
    std::memcpy(scratch.data(), record, static_cast<size_t>(recordSize));
    // Each blob record sits right after this record's buffer, and each further one after the
    // previous header and data. Example: base 57, body position 100 and record size 64 put the
    // first at 221; a 112-byte block adds 20 + 100 = 120, so the next goes at 341.
    int64_t position = base + body.GetPosition() + recordSize;
    blocks.clear();
    for (int32_t fieldNo : blobFields) {
      // A null blob field keeps its slot bytes and gets no blob record.
      if (CheckNullFlag(record, fieldNo)) continue;
      uint8_t* slot = scratch.data() + fields.GetFieldDef(fieldNo)->MemoryOffset;
      const uint8_t* block = GetBlobBlock(slot);
      if (!block) throw EKestrinException(kBlobHeaderWrite, "Nil pointer occured");
      blocks.push_back(block);
      // The slot's first 8 bytes now hold the file position. ReadRecords checks that it equals
      // where the blob record really starts.
      std::memcpy(slot, &position, 8);
      position += kBlobRecordHeaderSize + MemoryManager.GetMemoryBufferSize(block) - kBlobBlockHeaderSize;
    }
    SaveDataToStream(scratch.data(), recordSize, body, kBlobRecordWrite);
    for (const uint8_t* block : blocks) {
      // The stored length is the block's buffer size minus its 12-byte header.
      int64_t stored = MemoryManager.GetMemoryBufferSize(block) - kBlobBlockHeaderSize;
      uint8_t header[kBlobRecordHeaderSize];
      // A blob record is the block's 12-byte header, then the stored length in 8 bytes, then the
      // block's bytes after its header.
      std::memcpy(header, block, kBlobBlockHeaderSize);
      std::memcpy(header + kBlobBlockHeaderSize, &stored, 8);
      SaveDataToStream(header, kBlobRecordHeaderSize, body, kBlobHeaderWrite);
      SaveDataToStream(block + kBlobBlockHeaderSize, stored, body, kBlobDataWrite);
    }
  }
}

// ---------------------------------------------------------------------------
// Loading

void TKestrinTableFile::ResetTable(TKestrinMemoryTableData& table) {
  // The indexes refer to pages; they go first.
  table.indexManager_.reset();
  // Only stored records justify a scratch record: the record size of a
  // half-loaded table comes from the file.
  if (table.hasBlobFields_ && table.recordManager_ && table.recordManager_->GetRecordCount() > 0) {
    // For each stored record, the callback clears the blob fields of the record in `buffer`.
    std::vector<uint8_t> buffer(static_cast<size_t>(table.recordManager_->RecordSize()));
    table.recordManager_->ForEachRecord(KestrinTableSessionID, buffer.data(), [&](const TKestrinRecordID&) {
      table.ClearBLOBFieldsInRecordBuffer(buffer.data());
    });
  }
  // Records go before the page manager and definitions. A fresh index manager is made last, so
  // after a failed load the table is empty but still has its managers.
  table.recordManager_.reset();
  ResetPageManager(table.MemoryPageManager());
  table.sequenceDefs_.Clear();
  table.fieldDefs_.Clear();
  // Offsets are recomputed for the now empty field list.
  table.fieldDefs_.RecalcFieldOffsets();
  table.constraintDefs_.Clear();
  table.lastSequenceValues_.clear();
  // Cleared here so that a later reset does not walk blob fields of a table whose records are
  // already gone.
  table.hasBlobFields_ = false;
  table.indexManager_ = std::make_unique<TKestrinBaseIndexManager>(&table);
}

// Follows the same lock and cursor rule as Save. The table is reset before anything is read and
// again on any failure, so a failed load leaves an empty table without definitions, never a
// partial one. The name and the database counter change only after the whole body has been read.
void TKestrinTableFile::Load(TKestrinMemoryTableData& table, TKestrinStream& stream) {
  std::lock_guard guard(table.lock_);
  if (!table.cursors_.empty())
    throw EKestrinException(codes::kCannotLoadTableTableOpen,
                            "Cannot load table '%s'. Table is open by another dataset", table.tableName_);
  ResetTable(table);
  try {
    uint8_t encoded[KestrinTableFileHeaderSize];
    LoadDataFromStream(encoded, KestrinTableFileHeaderSize, stream, kHeaderRead);
    if (std::memcmp(encoded, KestrinTableFileSignature, 4) != 0) {
      // The signature shown stops at the first zero byte or at the header's end.
      std::string read(reinterpret_cast<const char*>(encoded),
                       strnlen(reinterpret_cast<const char*>(encoded), KestrinTableFileHeaderSize));
      throw EKestrinException(codes::kInvalidTableFileSignature, "Invalid signature = %s. Should be %s", read,
                              KestrinTableFileSignature);
    }
    THeader header;
    header.Decode(encoded);
    CheckVersion(header.Version);
    // Slot numbers are int32, so a count beyond INT32_MAX, or a negative one, is refused.
    if (header.RecordCount < 0 || header.RecordCount > INT32_MAX)
      throw EKestrinException(kHeaderRead, "Invalid record count = %d. Limit is %d", header.RecordCount, INT32_MAX);
    if (header.Algorithm > acaPPM)
      throw EKestrinException(kHeaderRead, "Invalid compression algorithm = %d", header.Algorithm);
    // Up to 255 bytes, as NameLength is one byte.
    std::string name(header.NameLength, '\0');
    LoadDataFromStream(name.data(), header.NameLength, stream, kNameRead);
    int64_t counter = LoadValueFromStream<int64_t>(stream, kCounterRead);
    // The counter must fit int32 before it can raise the database's counter.
    if (counter < 0 || counter > INT32_MAX)
      throw EKestrinException(kCounterRead, "Invalid object id counter = %d. Limit is %d", counter, INT32_MAX);

    std::vector<uint8_t> bytes;
    int64_t base = 0;
    if (header.Algorithm == acaNone) {
      // The body runs to the end of the stream; positions in it are stream
      // positions.
      base = stream.GetPosition();
      // Uncompressed, the rest of the stream is taken as the body, after checking it is there.
      // `base` makes the blob positions read from the records match the stream positions Save
      // wrote with bodyStart.
      ReadChecked(stream, bytes, StreamRemaining(stream), kSequenceCountRead);
    } else {
      std::vector<uint8_t> packed;
      // Compressed, exactly StoredSize bytes are read, checked against the stream first.
      ReadChecked(stream, packed, header.StoredSize, kSequenceCountRead);
      // A body that does not decompress is empty: the first read fails.
      size_t size = header.UncompressedSize > 0 ? static_cast<size_t>(header.UncompressedSize) : 0;
      // An empty packed body (StoredSize 0), a negative UncompressedSize or a failed decompression
      // all lead to an empty `bytes`.
      if (packed.empty() || header.UncompressedSize < 0 ||
          !KestrinInternalDecompressBuffer(static_cast<TKestrinCompressionAlgorithm>(header.Algorithm), packed.data(),
                                           packed.size(), size, bytes))
        bytes.clear();
    }
    // Borrows `bytes`, which lives until this try block ends.
    TByteSpanStream body(bytes.data(), static_cast<int64_t>(bytes.size()));
    ReadBody(table, body, base, header.RecordCount);
    // The whole rest of the stream was read into `bytes`, so the stream is set back to just after
    // the part of the body that was used.
    if (header.Algorithm == acaNone) SetStreamPosition(stream, kRecordRead, base + body.GetPosition());

    // The name from the file replaces the table's name.
    table.tableName_ = name;
    std::lock_guard idsGuard(table.database_->objectIdsLock_);
    TKestrinSequenceDef& ids = table.database_->objectIds_;
    // The counter is only raised, never lowered, so ids the database has already issued are not
    // handed out again.
    ids.CurrentValue = std::max(ids.CurrentValue, counter);
  } catch (const EKestrinException&) {
    ResetTable(table);
    throw;
  } catch (const std::bad_alloc&) {
    ResetTable(table);
    // Runs out of memory. The message names the table as it was before the load.
    throw EKestrinException(kBadDefinition, "Not enough memory to load table '%s'", table.tableName_);
  } catch (const std::exception& e) {
    // Range and index errors of damaged definitions.
    ResetTable(table);
    // Other standard exceptions from damaged definitions become kBadDefinition, after the same
    // reset.
    throw EKestrinException(kBadDefinition, "Invalid table file: %s", e.what());
  }
}

void TKestrinTableFile::ReadBody(TKestrinMemoryTableData& table, TKestrinStream& body, int64_t base,
                                 int64_t recordCount) {
  int32_t sequences = LoadValueFromStream<int32_t>(body, kSequenceCountRead);
  // A negative count is refused.
  if (sequences < 0) throw EKestrinException(kSequenceCountRead, "Invalid item count = %d", sequences);
  // One by one: a forged count ends at the body's end.
  for (int32_t i = 0; i < sequences; ++i) table.sequenceDefs_.InternalAddCreated()->LoadFromStream(body);

  TKestrinFieldDefs& fields = table.fieldDefs_;
  // An empty field list is refused, as CreateTable refuses one.
  fields.LoadFromStream(body);
  if (fields.GetCount() == 0)
    throw EKestrinException(codes::kTableFileWithoutFields,
                            "Error creating table - no fields were specified");
  // The size starts with the null flag bytes and adds each field's memory size, checked against
  // KestrinMaxLoadedRecordSize after every addition. Example: fields of 8, 4 and 100 bytes add 112
  // to the flag bytes.
  int64_t recordSize = NullFlagsSize(fields.GetCount());
  for (int32_t i = 0; i < fields.GetCount(); ++i) {
    const TKestrinFieldDef* field = fields.GetFieldDef(i);
    // Types must lie between bftUnknown and bftBFile, both excluded, and memory sizes cannot be
    // negative.
    if (field->BaseFieldType == bftUnknown || field->BaseFieldType >= bftBFile || field->MemoryDataSize < 0)
      throw EKestrinException(kBadDefinition, "Invalid data type %d, size %d of field '%s'", field->BaseFieldType,
                              field->Size, field->Name);
    if (IsBLOBFieldType(field->BaseFieldType)) {
      // Blob fields also need a positive block size, an algorithm up to acaPPM and a compression
      // mode from 0 to 9.
      if (field->BLOBBlockSize <= 0)
        throw EKestrinException(codes::kBlobBlockSizeZero, "BLOB block size should be > 0 for field %s",
                                field->Name);
      if (field->BLOBCompressionAlgorithm > acaPPM || field->BLOBCompressionMode > 9)
        throw EKestrinException(kBadDefinition, "Invalid compression %d, level %d of field '%s'",
                                field->BLOBCompressionAlgorithm, field->BLOBCompressionMode, field->Name);
    }
    recordSize += field->MemoryDataSize;
    if (recordSize > KestrinMaxLoadedRecordSize)
      throw EKestrinException(kBadDefinition, "Invalid record size = %d. Limit is %d", recordSize,
                              KestrinMaxLoadedRecordSize);
  }
  // Offsets come from the sizes just checked.
  fields.RecalcFieldOffsets();
  table.constraintDefs_.LoadFromStream(body);

  TKestrinIndexDefs& indexes = table.indexManager_->IndexDefs();
  indexes.LoadFromStream(body);
  TKestrinMemoryPageManager& pages = table.MemoryPageManager();
  // The page manager is loaded only after the index definitions, so the root pages can be checked
  // against it below.
  LoadPageManager(pages, body);
  for (int32_t i = 0; i < indexes.GetCount(); ++i) {
    const TKestrinIndexDef* index = indexes.GetIndexDef(i);
    TKestrinBTreeKeyRef check;
    // Assign is run only as a check of the key against the loaded fields.
    check.Assign(*index, fields);
    // A root of -1 passes; any other root must be an allocated page.
    if (index->RootPageNo != -1 && !pages.IsAllocated(index->RootPageNo))
      throw EKestrinException(kBadDefinition, "Invalid root page %d of index '%s'", index->RootPageNo, index->Name);
  }
  // Definitions are checked as a whole before the constraints are linked.
  table.CheckDefinitions(fields, indexes, table.constraintDefs_);
  table.LinkConstraints();
  // Computed before the records are read, so a failure while reading them lets ResetTable free the
  // blobs already loaded.
  table.hasBlobFields_ = false;
  for (int32_t i = 0; i < fields.GetCount(); ++i)
    table.hasBlobFields_ = table.hasBlobFields_ || IsBLOBFieldType(fields.GetFieldDef(i)->BaseFieldType);
  // Called through the base class; virtual dispatch still picks the memory table's
  // CreateRecordManager.
  table.recordManager_ = static_cast<TKestrinTableData&>(table).CreateRecordManager();
  // Records are read only when the header counts some, matching WriteBody, which writes no record
  // section for an empty table.
  if (recordCount > 0) ReadRecords(table, body, base, recordCount);
}

void TKestrinTableFile::ReadRecords(TKestrinMemoryTableData& table, TKestrinStream& body, int64_t base,
                                    int64_t recordCount) {
  auto* records = static_cast<TKestrinMemoryRecordManager*>(table.recordManager_.get());
  const int32_t recordSize = records->RecordSize();
  int32_t capacity = LoadValueFromStream<int32_t>(body, kCapacityRead);
  uint8_t noHoles = LoadValueFromStream<uint8_t>(body, kNoHolesRead);
  int32_t first = LoadValueFromStream<int32_t>(body, kFirstRead);
  int32_t last = LoadValueFromStream<int32_t>(body, kLastRead);
  // Capacity must be at least recordCount, which is above 0 here, so the bitmap size below is
  // positive.
  if (capacity < recordCount)
    throw EKestrinException(kCapacityRead, "Invalid capacity = %d for %d records", capacity, recordCount);
  // Only the two values NoHoles() distinguishes are accepted.
  if (noHoles != 0 && noHoles != 255) throw EKestrinException(kNoHolesRead, "Invalid NoHoles = %d", noHoles);
  std::vector<uint8_t> map;
  // One bit per slot, rounded up. Example: capacity 20 gives 27 / 8 = 3 bytes.
  ReadChecked(body, map, (static_cast<int64_t>(capacity) + 7) / 8, kMapRead);
  // The live slots must be exactly the records the file says it holds.
  int64_t live = 0;
  int32_t lowest = -1;
  int32_t highest = -1;
  // A set bit means deleted. Example: capacity 5 with bits 1 and 3 set gives live slots 0, 2 and
  // 4, so live is 3, lowest 0 and highest 4.
  for (int32_t k = 0; k < capacity; ++k) {
    if ((map[k >> 3] >> (k & 7)) & 1) continue;
    ++live;
    if (lowest < 0) lowest = k;
    highest = k;
  }
  if (live != recordCount)
    throw EKestrinException(kMapRead, "Invalid record count = %d. Should be %d", live, recordCount);
  // The stored first and last slot must be exactly the lowest and highest live ones.
  if (first != lowest) throw EKestrinException(kFirstRead, "Invalid record No = %d. Should be %d", first, lowest);
  if (last != highest) throw EKestrinException(kLastRead, "Invalid record No = %d. Should be %d", last, highest);
  // NoHoles 255 means slots 0 to count - 1 are all live. In the example above, with slots 0, 2 and
  // 4, it is refused.
  if (noHoles == 255 && (first != 0 || last != recordCount - 1))
    throw EKestrinException(kNoHolesRead, "Invalid NoHoles = %d for records %d to %d", noHoles, first, last);
  // Every record needs its buffer in the body, so the records present bound
  // what the slots take: slots past the last record are not made at all,
  // and blocks of slots holding no record are not allocated until inserts
  // fill them.
  CheckStreamHolds(body, recordCount * recordSize, kRecordRead);
  while (records->capacity_ <= last) records->Grow(false);

  const TKestrinFieldDefs& fields = table.fieldDefs_;
  std::vector<int32_t> blobFields;
  std::vector<int32_t> wideFields;
  // Field numbers are gathered once for the per-record checks.
  for (int32_t i = 0; i < fields.GetCount(); ++i) {
    TKestrinBaseFieldType type = fields.GetFieldDef(i)->BaseFieldType;
    if (IsBLOBFieldType(type)) blobFields.push_back(i);
    if (IsWideText(type)) wideFields.push_back(i);
  }
  std::vector<uint8_t*> blocks;
  // Only slots from first to last can be live, after the checks above.
  for (int32_t k = first; k <= last; ++k) {
    if ((map[k >> 3] >> (k & 7)) & 1) continue;
    // Read straight into the slot: it counts as a record only once it is
    // marked live below.
    uint8_t* record = records->SlotToFill(k);
    LoadDataFromStream(record, recordSize, body, kRecordRead);
    // Each non-null wide text field must hold an aligned zero unit inside its bytes, or the load
    // stops at this record.
    for (int32_t fieldNo : wideFields) {
      const TKestrinFieldDef* field = fields.GetFieldDef(fieldNo);
      if (!CheckNullFlag(record, fieldNo) &&
          !HasWideTerminator(record + field->MemoryOffset, field->MemoryDataSize))
        throw EKestrinException(kRecordRead, "Invalid text in field '%s' of record No = %d", field->Name, k);
    }
    // The record becomes live only whole: its blob blocks are freed
    // here when one of them cannot be read.
    blocks.clear();
    try {
      for (int32_t fieldNo : blobFields) {
        if (CheckNullFlag(record, fieldNo)) continue;
        uint8_t* slot = record + fields.GetFieldDef(fieldNo)->MemoryOffset;
        int64_t position;
        // The slot holds the position WriteBody stored there, not yet a block pointer.
        std::memcpy(&position, slot, 8);
        // `base` is the stream offset for an uncompressed body and 0 for a compressed one, as in
        // WriteBody.
        int64_t expected = base + body.GetPosition();
        if (position != expected)
          throw EKestrinException(kBlobPositionRead, "Invalid blob position = %d. Should be %d", position, expected);
        uint8_t header[kBlobRecordHeaderSize];
        LoadDataFromStream(header, kBlobRecordHeaderSize, body, kBlobHeaderRead);
        int32_t blockCount;
        int64_t uncompressed;
        int64_t stored;
        std::memcpy(&blockCount, header, 4);
        std::memcpy(&uncompressed, header + 4, 8);
        std::memcpy(&stored, header + kBlobBlockHeaderSize, 8);
        // The stored length is bounded so that the 12-byte header plus the data fits int32.
        if (blockCount < 0 || uncompressed < 0 || stored < 0 || stored > INT32_MAX - kBlobBlockHeaderSize)
          throw EKestrinException(kBlobHeaderRead, "Invalid blob header: blocks = %d, size = %d, stored = %d",
                                  blockCount, uncompressed, stored);
        // The stream must hold the data before the block is allocated, so a forged length cannot
        // take memory.
        CheckStreamHolds(body, stored, kBlobDataRead);
        uint8_t* block = reinterpret_cast<uint8_t*>(MemoryManager.GetMem(kBlobBlockHeaderSize + stored));
        // Kept before it is filled, so the catch below can free it.
        blocks.push_back(block);
        // The block count and the uncompressed size come from the file's header.
        std::memcpy(block, header, kBlobBlockHeaderSize);
        LoadDataFromStream(block + kBlobBlockHeaderSize, stored, body, kBlobDataRead);
        SetBlobBlock(slot, block);
        // The slot now holds a block pointer and the in-record marker instead of the position.
        SetBlobMarker(slot, KestrinBlobInRecord);
      }
    } catch (...) {
      // Only this record's blocks are freed. Records already marked live keep theirs, and
      // ResetTable clears those through hasBlobFields_.
      for (uint8_t* block : blocks) MemoryManager.FreeAndNilMem(block);
      throw;
    }
    // Marked live only after every field of the record has been read. The first live slot sets
    // firstRecordID_, and each one moves lastRecordID_.
    records->SetDeleted(k, false);
    if (records->recordCount_ == 0) records->firstRecordID_ = k;
    records->lastRecordID_ = k;
    ++records->recordCount_;
  }
  // The flag is set once every record is in place.
  records->noHoles_ = noHoles;
}

// ---------------------------------------------------------------------------
// Table data and files

void TKestrinMemoryTableData::SaveTableToStream(TKestrinStream& stream, TKestrinCompressionAlgorithm algorithm,
                                                uint8_t level, int32_t blockSize) {
  // All of the work happens in TKestrinTableFile::Save.
  TKestrinTableFile::Save(*this, stream, algorithm, level, blockSize);
}

void TKestrinMemoryTableData::LoadTableFromStream(TKestrinStream& stream) {
  // Whatever the load leaves, the substring indexes follow it.
  TKestrinSubstringRebuild rebuild(*this);
  TKestrinTableFile::Load(*this, stream);
}

namespace {

// Flushes the file or folder `path` to the disk.
void SyncPath(const std::string& path, int flags, const char* what) {
  // errno is kept right after open or fsync, before close can change it. A failed open is reported
  // like a failed flush.
  int fd = ::open(path.c_str(), flags);
  int result = fd < 0 ? -1 : ::fsync(fd);
  const int error = errno;
  if (fd >= 0) ::close(fd);
  if (result != 0)
    throw EKestrinException(kFileReplace, "Cannot flush %s %s: %s", what, path, std::strerror(error));
}

[[noreturn]] void RaiseCannotCreate(const std::string& fileName, const std::string& reason) {
  // ". reason" is appended only when a reason is given.
  throw EKestrinException(codes::kCannotCreateFileFileName, "Cannot create file. FileName = %s%s", fileName,
                          reason.empty() ? std::string() : ". " + reason);
}

// The file a save replaces: `fileName`, or the file its chain of symbolic
// links ends at, so that the link stays and the file behind it changes.  A
// chain that does not end (a loop, or more links than the system follows)
// is refused rather than replaced by a regular file.
std::filesystem::path SaveTarget(const std::string& fileName) {
  std::filesystem::path target = fileName;
  std::error_code error;
  int hops = 0;
  // A failing is_symlink test ends the loop and returns the path reached so far. After 40 links
  // the chain is refused with the loop error.
  for (; std::filesystem::is_symlink(target, error); ++hops) {
    if (hops == kMaxLinkHops) RaiseCannotCreate(fileName, std::strerror(ELOOP));
    std::filesystem::path next = std::filesystem::read_symlink(target, error);
    if (error) RaiseCannotCreate(fileName, error.message());
    // A relative link is resolved against the folder of the link itself. Example: "d/a" linking to
    // "b" gives "d/b".
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

// Refuses to replace anything but a regular file (or nothing): renaming
// over a named pipe, a device or a folder would destroy it, not save over it.
void CheckReplaceable(const std::filesystem::path& target, const std::string& fileName) {
  std::error_code error;
  // Status is taken without following links. A target that does not exist passes, and so does one
  // whose status cannot be read.
  const std::filesystem::file_status status = std::filesystem::symlink_status(target, error);
  if (status.type() != std::filesystem::file_type::not_found && status.type() != std::filesystem::file_type::regular &&
      !error)
    RaiseCannotCreate(fileName, "not a regular file");
}

// True when `name` is "<baseName>.XXXXXX", the name of one of our
// temporary files for that target.
bool IsTemporaryName(const std::string& name, const std::string& baseName) {
  // Example: base "t.dat" accepts "t.dat.a1B2c3", which is 5 + 1 + 6 = 12 characters, all letters
  // or digits after the dot.
  if (name.size() != baseName.size() + 1 + kTemporarySuffixLength || name.compare(0, baseName.size(), baseName) != 0 ||
      name[baseName.size()] != '.')
    return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(baseName.size()) + 1, name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

// Removes only regular files, not links, whose names have the temporary shape for this target and
// whose age is at least minimumAge. An entry that cannot be examined is skipped, and a folder that
// cannot be read ends the sweep quietly.
void RemoveStaleTemporaryFiles(const std::string& fileName, std::chrono::seconds minimumAge) {
  const std::filesystem::path target = SaveTarget(fileName);
  const std::string baseName = target.filename().string();
  // A bare name means the current folder.
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  const auto now = std::filesystem::file_time_type::clock::now();
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::filesystem::directory_entry& entry = *it;
    std::error_code entryError;
    if (!IsTemporaryName(entry.path().filename().string(), baseName) || !entry.is_regular_file(entryError) ||
        entry.is_symlink(entryError))
      continue;
    const auto written = entry.last_write_time(entryError);
    if (!entryError && now - written >= minimumAge) std::filesystem::remove(entry.path(), entryError);
  }
}

void SaveTableToFile(TKestrinTableData& table, const std::string& fileName, TKestrinCompressionAlgorithm algorithm,
                     uint8_t level, int32_t blockSize) {
  // The table is written through ReplaceFileWith, so it goes into a temporary file that replaces
  // the target only once it is complete.
  ReplaceFileWith(fileName,
                  [&](TKestrinStream& stream) { table.SaveTableToStream(stream, algorithm, level, blockSize); });
}

// Writes a new temporary file beside the target and renames it over the target. Readers see either
// the old file or the complete new one. The file is flushed before the rename and the folder after
// it.
void ReplaceFileWith(const std::string& fileName, const std::function<void(TKestrinStream&)>& write) {
  const std::filesystem::path target = SaveTarget(fileName);
  const std::string targetName = target.string();
  // Ends with a slash, to serve as the folder prefix for the temporary file.
  const std::string folder = target.has_parent_path() ? target.parent_path().string() + "/" : std::string("./");
  // Checked before anything is created, so a refused target leaves no temporary file.
  CheckReplaceable(target, fileName);
  // Runs before this save's own temporary file exists.
  RemoveStaleTemporaryFiles(targetName, KestrinStaleTemporaryAge);
  std::string temporary;
  try {
    // The name prefix is the target's name and a dot, the shape that IsTemporaryName looks for.
    temporary = platform::CreateUniqueTempFile(folder, target.filename().string() + ".");
  } catch (const std::system_error& error) {
    RaiseCannotCreate(fileName, error.code().message());
  }
  try {
    {
      // The stream is closed at the end of this block, before the permissions, the flush and the
      // rename.
      TKestrinFileStream stream(temporary, fmCreate);
      write(stream);
    }
    // The new file takes the old one's permissions, else the usual ones.
    struct stat old;
    ::chmod(temporary.c_str(), ::stat(targetName.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    // Flushed before the rename, so the name never points at contents still unwritten.
    SyncPath(temporary, O_RDONLY, "file");
    // The temporary file sits in the target's folder, so rename replaces the target within one
    // file system.
    if (std::rename(temporary.c_str(), targetName.c_str()) != 0)
      throw EKestrinException(kFileReplace, "Cannot rename file %s to %s: %s", temporary, targetName,
                              std::strerror(errno));
  } catch (...) {
    ::unlink(temporary.c_str());
    // On any failure the temporary file is removed and the target is left untouched.
    throw;
  }
  // The new file is in place; until the folder is flushed the rename may
  // not survive a power loss, and the caller must hear of it.
  SyncPath(folder, O_RDONLY | O_DIRECTORY, "folder");
}

void LoadTableFromFile(TKestrinTableData& table, const std::string& fileName) {
  // Opened for reading with writers shut out while the table loads.
  TKestrinFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  table.LoadTableFromStream(stream);
}

}  // namespace kestrin
