// Feeds arbitrary bytes to the PPM whole-buffer decompressor (see
// DecompressTarget.h for how the input is read and what must hold).  The
// input is also compressed at a level it chooses and must come back
// unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/DecompressTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  CheckDecompression(kestrin::acaPPM, data, size);

  std::vector<uint8_t> packed;
  if (!kestrin::KestrinInternalCompressBuffer(kestrin::acaPPM, 1 + data[0] % 9, data, size, packed)) __builtin_trap();
  std::vector<uint8_t> out;
  size_t got = 0;
  if (!kestrin::KestrinInternalDecompressBuffer(kestrin::acaPPM, packed.data(), packed.size(), got, out) ||
      got != size || std::memcmp(out.data(), data, size) != 0)
    __builtin_trap();
  return 0;
}
