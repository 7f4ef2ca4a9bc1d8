// The record store's part of a table file: the slot header (capacity,
// NoHoles, first and last slot), the deleted-slot bitmap, then every live
// record, each followed by its blob records.  In the stored record a blob
// slot holds the position of its blob record: `base` plus the body
// stream's position.  Reading trusts nothing: counts, slots and positions
// are checked against each other and against what the body holds before
// anything is allocated.
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/storage/streams/KestrinStream.h"
#include "db/storage/tables/KestrinMemEngine.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinMemory.h"

namespace kestrin {

namespace {

// Codes of the individual writes and reads, in file order.
constexpr int32_t kCapacityWrite = codes::kTableFileCapacityWrite;
constexpr int32_t kNoHolesWrite = codes::kTableFileNoHolesWrite;
constexpr int32_t kFirstWrite = codes::kTableFileFirstWrite;
constexpr int32_t kLastWrite = codes::kTableFileLastWrite;
constexpr int32_t kMapWrite = codes::kTableFileMapWrite;
constexpr int32_t kBlobRecordWrite = codes::kTableFileBlobRecordWrite;
constexpr int32_t kBlobHeaderWrite = codes::kTableFileBlobHeaderWrite;
constexpr int32_t kBlobDataWrite = codes::kTableFileBlobDataWrite;
constexpr int32_t kRecordWrite = codes::kTableFileRecordWrite;
constexpr int32_t kCapacityRead = codes::kTableFileCapacityRead;
constexpr int32_t kNoHolesRead = codes::kTableFileNoHolesRead;
constexpr int32_t kFirstRead = codes::kTableFileFirstRead;
constexpr int32_t kLastRead = codes::kTableFileLastRead;
constexpr int32_t kMapRead = codes::kTableFileMapRead;
constexpr int32_t kRecordRead = codes::kTableFileRecordRead;
constexpr int32_t kBlobPositionRead = codes::kTableFileBlobPositionRead;
constexpr int32_t kBlobHeaderRead = codes::kTableFileBlobHeaderRead;
constexpr int32_t kBlobDataRead = codes::kTableFileBlobDataRead;

// A blob record's header: block count, uncompressed size, stored bytes D.
constexpr int32_t kBlobRecordHeaderSize = 20;
// A blob value block's header: block count and uncompressed size.
constexpr int32_t kBlobBlockHeaderSize = 12;
// What the memory manager's largest block keeps below the 32-bit limit.
constexpr int64_t kLargestBlockSlack = 64;

// The bytes a blob value block takes in the body: its blob record.
int64_t BlobRecordBytes(const uint8_t* block) {
  return kBlobRecordHeaderSize + MemoryManager.GetMemoryBufferSize(block) - kBlobBlockHeaderSize;
}

bool IsWideText(TKestrinBaseFieldType t) { return t == bftWideChar || t == bftWideVarchar; }

// True when a wide string field's bytes hold a terminating zero unit, so
// that readers of the text stay inside the field.
bool HasWideTerminator(const uint8_t* value, int32_t size) {
  for (int32_t i = 0; i + 1 < size; i += 2)
    if (value[i] == 0 && value[i + 1] == 0) return true;
  return false;
}

}  // namespace

void TKestrinMemoryRecordManager::WriteTo(TKestrinStream& body, int64_t base) {
  if (recordCount_ == 0) return;
  SaveValueToStream<int32_t>(body, capacity_, kCapacityWrite);
  SaveValueToStream<uint8_t>(body, noHoles_, kNoHolesWrite);
  SaveValueToStream<int32_t>(body, firstRecordID_, kFirstWrite);
  SaveValueToStream<int32_t>(body, lastRecordID_, kLastWrite);
  SaveDataToStream(deletedMap_.data(), static_cast<int64_t>(deletedMap_.size()), body, kMapWrite);

  const TKestrinFieldDefs& fields = owner_->FieldDefs();
  const int32_t recordSize = recordSize_;
  std::vector<int32_t> blobFields;
  for (int32_t i = 0; i < fields.GetCount(); ++i)
    if (IsBLOBFieldType(fields.GetFieldDef(i)->BaseFieldType)) blobFields.push_back(i);
  // The records' bytes are known before they are written: growing the
  // body to hold them and back at once gives it their room in one step
  // (a memory stream keeps the room), instead of a chain of ever larger
  // copies of everything written so far.
  std::vector<uint8_t> record(static_cast<size_t>(recordSize));
  int64_t bytes = recordCount_ * recordSize;
  for (int32_t k = firstRecordID_; !blobFields.empty() && k <= lastRecordID_; ++k) {
    if (IsDeleted(k)) continue;
    ReadSlot(k, record.data());
    for (int32_t fieldNo : blobFields) {
      if (CheckNullFlag(record.data(), fieldNo)) continue;
      if (const uint8_t* block = GetBlobBlock(record.data() + fields.GetFieldDef(fieldNo)->MemoryOffset))
        bytes += BlobRecordBytes(block);
    }
  }
  // A body too large for one memory block fails at its first write, as
  // without the room.
  const int64_t start = body.GetPosition();
  if (start == body.GetSize() && bytes <= INT32_MAX - kLargestBlockSlack - start) {
    body.SetSize(start + bytes);
    body.SetSize(start);
  }
  std::vector<const uint8_t*> blocks;
  for (int32_t k = firstRecordID_; k <= lastRecordID_; ++k) {
    if (IsDeleted(k)) continue;
    ReadSlot(k, record.data());
    if (blobFields.empty()) {
      SaveDataToStream(record.data(), recordSize, body, kRecordWrite);
      continue;
    }
    // The blob slots carry the positions of the blob records that follow.
    int64_t position = base + body.GetPosition() + recordSize;
    blocks.clear();
    for (int32_t fieldNo : blobFields) {
      if (CheckNullFlag(record.data(), fieldNo)) continue;
      uint8_t* slot = record.data() + fields.GetFieldDef(fieldNo)->MemoryOffset;
      const uint8_t* block = GetBlobBlock(slot);
      if (!block) throw EKestrinException(kBlobHeaderWrite, "Nil pointer occured");
      blocks.push_back(block);
      std::memcpy(slot, &position, 8);
      position += BlobRecordBytes(block);
    }
    SaveDataToStream(record.data(), recordSize, body, kBlobRecordWrite);
    for (const uint8_t* block : blocks) {
      int64_t stored = MemoryManager.GetMemoryBufferSize(block) - kBlobBlockHeaderSize;
      uint8_t header[kBlobRecordHeaderSize];
      std::memcpy(header, block, kBlobBlockHeaderSize);
      std::memcpy(header + kBlobBlockHeaderSize, &stored, 8);
      SaveDataToStream(header, kBlobRecordHeaderSize, body, kBlobHeaderWrite);
      SaveDataToStream(block + kBlobBlockHeaderSize, stored, body, kBlobDataWrite);
    }
  }
}

void TKestrinMemoryRecordManager::ReadFrom(TKestrinStream& body, int64_t base, int64_t recordCount) {
  const int32_t recordSize = recordSize_;
  int32_t capacity = LoadValueFromStream<int32_t>(body, kCapacityRead);
  uint8_t noHoles = LoadValueFromStream<uint8_t>(body, kNoHolesRead);
  int32_t first = LoadValueFromStream<int32_t>(body, kFirstRead);
  int32_t last = LoadValueFromStream<int32_t>(body, kLastRead);
  if (capacity < recordCount)
    throw EKestrinException(kCapacityRead, "Invalid capacity = %d for %d records", capacity, recordCount);
  if (noHoles != 0 && noHoles != 255) throw EKestrinException(kNoHolesRead, "Invalid NoHoles = %d", noHoles);
  std::vector<uint8_t> map;
  LoadCheckedFromStream(body, map, (static_cast<int64_t>(capacity) + 7) / 8, kMapRead);
  // The live slots must be exactly the records the file says it holds.
  int64_t live = 0;
  int32_t lowest = -1;
  int32_t highest = -1;
  for (int32_t k = 0; k < capacity; ++k) {
    if ((map[k >> 3] >> (k & 7)) & 1) continue;
    ++live;
    if (lowest < 0) lowest = k;
    highest = k;
  }
  if (live != recordCount)
    throw EKestrinException(kMapRead, "Invalid record count = %d. Should be %d", live, recordCount);
  if (first != lowest) throw EKestrinException(kFirstRead, "Invalid record No = %d. Should be %d", first, lowest);
  if (last != highest) throw EKestrinException(kLastRead, "Invalid record No = %d. Should be %d", last, highest);
  if (noHoles == 255 && (first != 0 || last != recordCount - 1))
    throw EKestrinException(kNoHolesRead, "Invalid NoHoles = %d for records %d to %d", noHoles, first, last);
  // Every record needs its buffer in the body, so the records present bound
  // what the slots take: slots past the last record are not made at all,
  // and references of slots holding no record are not allocated until
  // inserts fill them.
  CheckStreamHolds(body, recordCount * recordSize, kRecordRead);
  while (capacity_ <= last) Grow();

  const TKestrinFieldDefs& fields = owner_->FieldDefs();
  std::vector<int32_t> blobFields;
  std::vector<int32_t> wideFields;
  for (int32_t i = 0; i < fields.GetCount(); ++i) {
    TKestrinBaseFieldType type = fields.GetFieldDef(i)->BaseFieldType;
    if (IsBLOBFieldType(type)) blobFields.push_back(i);
    if (IsWideText(type)) wideFields.push_back(i);
  }
  std::vector<uint8_t*> blocks;
  std::vector<uint8_t> buffer(static_cast<size_t>(recordSize));
  uint8_t* record = buffer.data();
  for (int32_t k = first; k <= last; ++k) {
    if ((map[k >> 3] >> (k & 7)) & 1) continue;
    LoadDataFromStream(record, recordSize, body, kRecordRead);
    for (int32_t fieldNo : wideFields) {
      const TKestrinFieldDef* field = fields.GetFieldDef(fieldNo);
      if (!CheckNullFlag(record, fieldNo) &&
          !HasWideTerminator(record + field->MemoryOffset, field->MemoryDataSize))
        throw EKestrinException(kRecordRead, "Invalid text in field '%s' of record No = %d", field->Name, k);
    }
    // The record becomes live only whole: its blob blocks are freed
    // here when one of them cannot be read.
    blocks.clear();
    TKestrinOnFailure freeBlocks([&] {
      for (uint8_t* block : blocks) MemoryManager.FreeAndNilMem(block);
    });
    for (int32_t fieldNo : blobFields) {
      if (CheckNullFlag(record, fieldNo)) continue;
      uint8_t* slot = record + fields.GetFieldDef(fieldNo)->MemoryOffset;
      int64_t position;
      std::memcpy(&position, slot, 8);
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
      if (blockCount < 0 || uncompressed < 0 || stored < 0 || stored > INT32_MAX - kBlobBlockHeaderSize)
        throw EKestrinException(kBlobHeaderRead, "Invalid blob header: blocks = %d, size = %d, stored = %d",
                                blockCount, uncompressed, stored);
      CheckStreamHolds(body, stored, kBlobDataRead);
      uint8_t* block = reinterpret_cast<uint8_t*>(MemoryManager.GetMem(kBlobBlockHeaderSize + stored));
      blocks.push_back(block);
      std::memcpy(block, header, kBlobBlockHeaderSize);
      LoadDataFromStream(block + kBlobBlockHeaderSize, stored, body, kBlobDataRead);
      SetBlobBlock(slot, block);
      SetBlobMarker(slot, KestrinBlobInRecord);
    }
    FillSlot(k, record);
  }
  noHoles_ = noHoles;
}

}  // namespace kestrin
