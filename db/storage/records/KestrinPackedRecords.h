// Records held at the size of what they contain.  A record buffer has a
// fixed layout in which every text field takes its declared width, so most
// of a typical record is the zero bytes after a short text's terminator (and
// the zero bytes of null fields).  A packed record keeps the record's bytes
// as literal stretches and the lengths of the zero runs between them;
// unpacking gives back the buffer byte for byte, whatever it held.
//
// Packed form: pairs of (literal length L, L bytes, zero run length Z),
// lengths as base-128 varints, until L + Z over all pairs reaches the
// record size.  Zero runs shorter than kMinZeroRun stay in the literals
// (except at the end of the record), so that the zeros inside numbers do
// not cut the record into small pieces.
//
// The arena holds packed records in large blocks from the engine's memory
// manager (so its byte limit applies): an entry is the room it was given (a
// varint) followed by that many bytes, its packed record at the start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kestrin {

inline constexpr int32_t kMinZeroRun = 8;

// The most bytes PackRecord writes for a record of `size` bytes.
inline size_t MaxPackedSize(int32_t size) { return static_cast<size_t>(size) + 16; }
// Writes the packed form of the `size` bytes of `record` to `packed`
// (MaxPackedSize(size) bytes of room); returns the bytes written.
size_t PackRecord(const uint8_t* record, int32_t size, uint8_t* packed);
// Rebuilds the `size` bytes of a record from its packed form.
void UnpackRecord(const uint8_t* packed, int32_t size, uint8_t* record);

// Packed records in blocks; entries are addressed by their first byte.
class TKestrinRecordArena {
 public:
  TKestrinRecordArena() = default;
  TKestrinRecordArena(TKestrinRecordArena&&) noexcept = default;
  TKestrinRecordArena& operator=(TKestrinRecordArena&&) noexcept = default;

  // A new entry holding the `size` bytes of `record` packed; raises the
  // memory manager's error when no block can be had (nothing changes then).
  uint8_t* AddRecord(const uint8_t* record, int32_t size);
  // Puts `record` into `entry` when its room holds it packed and returns
  // it; otherwise a new entry (as AddRecord), `entry` being given up.
  uint8_t* ReplaceRecord(uint8_t* entry, const uint8_t* record, int32_t size);
  // Copies the `size` bytes of the record an entry holds into `record`.
  static void ReadRecord(const uint8_t* entry, int32_t size, uint8_t* record);
  // A new entry holding what `entry` (of any arena) holds, with the same
  // room.
  uint8_t* AddCopy(const uint8_t* entry);
  // The entry is no longer used (its room counts as waste until the arena
  // is rebuilt).
  void Release(const uint8_t* entry);

  // Bytes taken from the memory manager.
  int64_t AllocatedBytes() const { return allocated_; }
  // True when released room outweighs the room in use enough that
  // rebuilding the arena from its live entries is worth a copy of them.
  bool WorthRebuilding() const;

 private:
  // A new entry holding `size` packed bytes.
  uint8_t* Add(const uint8_t* packed, size_t size);
  // Packs `record` into packed_; returns its packed size.
  size_t Pack(const uint8_t* record, int32_t size);

  struct TBlockFree {
    void operator()(uint8_t* block) const;
  };
  using TBlock = std::unique_ptr<uint8_t, TBlockFree>;

  std::vector<TBlock> blocks_;
  // Free bytes at the end of the last block.
  uint8_t* free_ = nullptr;
  size_t freeBytes_ = 0;
  int64_t allocated_ = 0;
  // Bytes of entries (headers included) in use.
  int64_t used_ = 0;
  // Room for one packed record.
  std::vector<uint8_t> packed_;
};

}  // namespace kestrin
