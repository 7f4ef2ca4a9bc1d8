// Feeds arbitrary bytes to the reader that inflates the pieces of a zlib
// stream at the same time.  The first input byte chooses the number of
// pieces (2-16), the next three the uncompressed size (under 1 MiB); the
// rest is the stream.  Whatever the input, the reader must either refuse
// it or fill exactly the output it was given, and a stream it accepts must
// carry the Adler-32 of what it wrote.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/storage/compression/KestrinZlibPieces.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int pieces = 2 + data[0] % 15;
  const size_t length = (data[1] | size_t{data[2]} << 8 | size_t{data[3]} << 16) % (size_t{1} << 20);
  // Room on both sides of the output, so that a write outside it shows.
  std::vector<uint8_t> out(length + 64, 0xA5);
  if (kestrin::InflateZlibPieces(data + 4, size - 4, pieces, out.data() + 32, length)) {
    const uint8_t* trailer = data + size - 4;
    const uint32_t stored = uint32_t{trailer[0]} << 24 | uint32_t{trailer[1]} << 16 | uint32_t{trailer[2]} << 8 |
                            trailer[3];
    if (adler32(1, out.data() + 32, static_cast<uInt>(length)) != stored) __builtin_trap();
  }
  for (size_t i = 0; i < 32; ++i)
    if (out[i] != 0xA5 || out[length + 32 + i] != 0xA5) __builtin_trap();
  return 0;
}
