// Opens a compressed blob stream over arbitrary bytes and reads it: the
// input's first 15 bytes are the descriptor and flags, the rest is the
// underlying stream.  Damage must end in an engine error, never in a crash,
// a hang or an allocation the input cannot back.
//
// Layout: [0] bits 0-1 algorithm, bit 2 tolerant, bit 3 edit after reading;
// [1] level; [2..5] block size; [6..9] block count; [10..13] uncompressed
// size (all little-endian int32); [14] start position; then the stored bytes.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "db/storage/streams/KestrinBlobStream.h"
#include "db/values/KestrinException.h"

namespace {

int32_t Int32At(const uint8_t* data) {
  int32_t value;
  std::memcpy(&value, data, 4);
  return value;
}

void ReadAll(kestrin::TKestrinStream& stream) {
  uint8_t chunk[4096];
  stream.SetPosition(0);
  while (stream.Read(chunk, sizeof chunk) > 0) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestrin;
  constexpr size_t kHead = 15;
  if (size < kHead) return 0;
  TKestrinBLOBDescriptor descriptor;
  descriptor.CompressionAlgorithm = static_cast<TKestrinCompressionAlgorithm>(data[0] & 3);
  const bool tolerant = (data[0] & 4) != 0;
  const bool edit = (data[0] & 8) != 0;
  descriptor.CompressionMode = data[1];
  descriptor.BlockSize = Int32At(data + 2);
  descriptor.BlockCount = Int32At(data + 6);
  descriptor.UncompressedSize = Int32At(data + 10);
  descriptor.StartPosition = data[14];

  TKestrinMemoryStream underlying;
  underlying.Write(data + kHead, static_cast<int64_t>(size - kHead));
  try {
    TKestrinCompressedBLOBStream stream(&underlying, tolerant, false, descriptor);
    ReadAll(stream);
    // A read from the middle, across a block boundary when there is one.
    uint8_t bytes[64];
    stream.SetPosition(stream.GetSize() / 2);
    stream.Read(bytes, sizeof bytes);
    if (edit && stream.GetSize() < (1 << 20)) {
      // Cut, append and reopen what was written: the edited chain must read
      // back through a new stream.
      stream.SetSize(stream.GetSize() / 2);
      stream.Seek(0, soFromEnd);
      stream.Write(data, static_cast<int64_t>(kHead));
      TKestrinCompressedBLOBStream reopened(&underlying, false, false, stream.Descriptor());
      ReadAll(reopened);
    }
  } catch (const EKestrinException&) {
  }
  return 0;
}
