// Feeds arbitrary bytes to the PPM whole-buffer decompressor.  The first byte
// chooses the expected size: 0 unknown, 1 the next four bytes (any size, as
// a damaged header could claim), otherwise a small multiple of itself.
// Whatever the input, decompression must fail cleanly or give a buffer of
// the size it reports, within the expected size.  The input is also
// compressed at a level it chooses and must come back unchanged.
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/storage/KestrinCompression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t expected = 0;
  size_t skip = 1;
  if (data[0] == 1 && size >= 5) {
    uint32_t claimed;
    std::memcpy(&claimed, data + 1, 4);
    expected = claimed;
    skip = 5;
  } else if (data[0] > 1) {
    expected = size_t{data[0]} * 61;
  }
  std::vector<uint8_t> out;
  size_t got = expected;
  const bool ok = kestrin::KestrinInternalDecompressBuffer(kestrin::acaPPM, data + skip, size - skip, got, out);
  if (ok && (got != out.size() || (expected != 0 && got > expected))) __builtin_trap();
  if (!ok && (!out.empty() || got != expected)) __builtin_trap();

  std::vector<uint8_t> packed;
  if (!kestrin::KestrinInternalCompressBuffer(kestrin::acaPPM, 1 + data[0] % 9, data, size, packed)) __builtin_trap();
  got = 0;
  if (!kestrin::KestrinInternalDecompressBuffer(kestrin::acaPPM, packed.data(), packed.size(), got, out) ||
      got != size || std::memcmp(out.data(), data, size) != 0)
    __builtin_trap();
  return 0;
}
