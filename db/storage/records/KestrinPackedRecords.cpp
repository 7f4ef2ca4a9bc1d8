// Packing records into literal stretches and zero runs, and the arena that
// holds the packed records.
#include "db/storage/records/KestrinPackedRecords.h"

#include <algorithm>
#include <cstring>

#include "db/values/KestrinMemory.h"

namespace kestrin {

namespace {

// Entries share blocks that start small and double up to the largest size;
// an entry larger than that gets a block of its own.
constexpr size_t kFirstBlockSize = size_t{1} << 10;
constexpr size_t kBlockSize = size_t{64} << 10;
// Waste below this is never worth a rebuild.
constexpr int64_t kRebuildFloor = int64_t{1} << 20;

uint8_t* PutVarint(uint8_t* out, size_t value) {
  while (value >= 0x80) {
    *out++ = static_cast<uint8_t>(value | 0x80);
    value >>= 7;
  }
  *out++ = static_cast<uint8_t>(value);
  return out;
}

const uint8_t* GetVarint(const uint8_t* in, size_t& value) {
  value = 0;
  for (int shift = 0;; shift += 7) {
    uint8_t byte = *in++;
    value |= static_cast<size_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) return in;
  }
}

size_t VarintSize(size_t value) {
  size_t bytes = 1;
  for (; value >= 0x80; value >>= 7) ++bytes;
  return bytes;
}

size_t ZerosFrom(const uint8_t* bytes, size_t from, size_t size) {
  size_t end = from;
  while (end < size && bytes[end] == 0) ++end;
  return end - from;
}

}  // namespace

size_t PackRecord(const uint8_t* record, int32_t size, uint8_t* packed) {
  const size_t n = static_cast<size_t>(size);
  // The zeros that end the record (most of a record whose texts are short)
  // are found from the end a word at a time.
  size_t end = n;
  for (uint64_t word; end >= 8 && (std::memcpy(&word, record + end - 8, 8), word == 0);) end -= 8;
  while (end > 0 && record[end - 1] == 0) --end;
  uint8_t* out = packed;
  if (end == 0) {
    out = PutVarint(out, 0);
    return static_cast<size_t>(PutVarint(out, n) - packed);
  }
  size_t pos = 0;
  while (pos < end) {
    // The literal runs up to a zero run long enough to leave out, or to the
    // zeros that end the record.
    const size_t start = pos;
    size_t zeros = 0;
    while (pos < end) {
      const void* zero = std::memchr(record + pos, 0, end - pos);
      if (!zero) {
        pos = end;
        break;
      }
      pos = static_cast<size_t>(static_cast<const uint8_t*>(zero) - record);
      zeros = ZerosFrom(record, pos, end);
      if (zeros >= static_cast<size_t>(kMinZeroRun)) break;
      pos += zeros;
      zeros = 0;
    }
    if (pos == end) zeros = n - end;
    out = PutVarint(out, pos - start);
    std::memcpy(out, record + start, pos - start);
    out += pos - start;
    out = PutVarint(out, zeros);
    pos += zeros;
  }
  return static_cast<size_t>(out - packed);
}

void UnpackRecord(const uint8_t* packed, int32_t size, uint8_t* record) {
  const size_t n = static_cast<size_t>(size);
  size_t pos = 0;
  while (pos < n) {
    size_t literal;
    size_t zeros;
    packed = GetVarint(packed, literal);
    std::memcpy(record + pos, packed, literal);
    packed += literal;
    pos += literal;
    packed = GetVarint(packed, zeros);
    std::memset(record + pos, 0, zeros);
    pos += zeros;
  }
}

void TKestrinRecordArena::TBlockFree::operator()(uint8_t* block) const { MemoryManager.FreeAndNilMem(block); }

uint8_t* TKestrinRecordArena::Add(const uint8_t* packed, size_t size) {
  const size_t entry = VarintSize(size) + size;
  if (entry > freeBytes_) {
    const size_t shared = std::clamp(static_cast<size_t>(allocated_), kFirstBlockSize, kBlockSize);
    const size_t blockSize = std::max(entry, shared);
    TBlock block(reinterpret_cast<uint8_t*>(MemoryManager.GetMem(static_cast<int64_t>(blockSize))));
    blocks_.reserve(blocks_.size() + 1);
    allocated_ += static_cast<int64_t>(blockSize);
    if (entry > shared && freeBytes_ > 0) {
      // A block made for one large entry leaves the shared block open.
      uint8_t* own = block.get();
      blocks_.push_back(std::move(block));
      used_ += static_cast<int64_t>(entry);
      std::memcpy(PutVarint(own, size), packed, size);
      return own;
    }
    free_ = block.get();
    freeBytes_ = blockSize;
    blocks_.push_back(std::move(block));
  }
  uint8_t* at = free_;
  std::memcpy(PutVarint(at, size), packed, size);
  free_ += entry;
  freeBytes_ -= entry;
  used_ += static_cast<int64_t>(entry);
  return at;
}

size_t TKestrinRecordArena::Pack(const uint8_t* record, int32_t size) {
  if (packed_.size() < MaxPackedSize(size)) packed_.resize(MaxPackedSize(size));
  return PackRecord(record, size, packed_.data());
}

uint8_t* TKestrinRecordArena::AddRecord(const uint8_t* record, int32_t size) {
  return Add(packed_.data(), Pack(record, size));
}

uint8_t* TKestrinRecordArena::ReplaceRecord(uint8_t* entry, const uint8_t* record, int32_t size) {
  const size_t packed = Pack(record, size);
  size_t room;
  uint8_t* body = const_cast<uint8_t*>(GetVarint(entry, room));
  if (packed <= room) {
    std::memcpy(body, packed_.data(), packed);
    return entry;
  }
  uint8_t* moved = Add(packed_.data(), packed);
  Release(entry);
  return moved;
}

void TKestrinRecordArena::ReadRecord(const uint8_t* entry, int32_t size, uint8_t* record) {
  size_t room;
  UnpackRecord(GetVarint(entry, room), size, record);
}

uint8_t* TKestrinRecordArena::AddCopy(const uint8_t* entry) {
  size_t room;
  const uint8_t* body = GetVarint(entry, room);
  return Add(body, room);
}

void TKestrinRecordArena::Release(const uint8_t* entry) {
  size_t room;
  GetVarint(entry, room);
  used_ -= static_cast<int64_t>(VarintSize(room) + room);
}

bool TKestrinRecordArena::WorthRebuilding() const {
  const int64_t waste = allocated_ - used_;
  return waste > kRebuildFloor && waste > used_;
}

}  // namespace kestrin
