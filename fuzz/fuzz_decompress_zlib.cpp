// Feeds arbitrary bytes to the ZLIB whole-buffer decompressor (see
// DecompressTarget.h for how the input is read and what must hold).
#include <cstddef>
#include <cstdint>

#include "fuzz/DecompressTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 1) CheckDecompression(kestrin::acaZLIB, data, size);
  return 0;
}
