// The check every whole-buffer decompression fuzz target runs.  The first
// input byte chooses the expected size: 0 unknown, 1 the next four bytes
// (any size, as a damaged header could claim), otherwise a small multiple
// of itself; the rest is the compressed data.  Whatever the input,
// decompression must fail cleanly or give a buffer of the size it reports,
// within the expected size, and the form that returns a fresh buffer must
// agree with it byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "db/storage/compression/KestrinCompression.h"

// Decompresses `data` (size >= 1) with `algorithm` as described above and
// traps when the result breaks the decompressor's contract.
inline void CheckDecompression(kestrin::TKestrinCompressionAlgorithm algorithm, const uint8_t* data, size_t size) {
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
  const bool ok = kestrin::KestrinInternalDecompressBuffer(algorithm, data + skip, size - skip, got, out);
  if (ok && (got != out.size() || (expected != 0 && got > expected))) __builtin_trap();
  if (!ok && (!out.empty() || got != expected)) __builtin_trap();
  std::unique_ptr<uint8_t[]> fresh;
  size_t freshSize = expected;
  const bool freshOk = kestrin::KestrinInternalDecompressBuffer(algorithm, data + skip, size - skip, freshSize, fresh);
  if (freshOk != ok || freshSize != got || (freshOk ? !fresh || !std::equal(out.begin(), out.end(), fresh.get())
                                                     : fresh != nullptr))
    __builtin_trap();
}
