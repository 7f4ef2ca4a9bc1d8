// Whole-buffer compression over none, zlib, bzip2 and the engine's PPM
// coder; the algorithm names; and the engine's CRC32 on top of zlib's.
//
// Decompression never trusts a size it is given: output buffers start no
// larger than the input could plausibly produce and grow as data really
// decodes, up to the expected size when one is known.
#include "db/storage/KestrinCompression.h"

#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
#include <exception>
#include <limits>

#include "db/storage/KestrinPPM.h"
#include "platform/TextCase.h"

namespace kestrin {
namespace {

// The first output buffer of a decompression holds at most this many bytes
// per input byte (fewer when the expected size is smaller).
constexpr size_t kFirstGuessRatio = 8;

size_t RoundUp256(size_t n) { return (n + 255) / 256 * 256; }

// Largest output buffer for an expected size: one byte more, so that data
// decoding to more than expected shows as such; 0 = no limit.
size_t OutputLimit(size_t expected) {
  if (expected == 0) return 0;
  return expected == std::numeric_limits<size_t>::max() ? expected : expected + 1;
}

// Size of the first output buffer for `inputSize` compressed bytes.
size_t FirstOutputSize(size_t inputSize, size_t limit) {
  const size_t guess = std::max<size_t>(RoundUp256(inputSize), 256);
  if (limit == 0) return guess;
  if (inputSize > std::numeric_limits<size_t>::max() / kFirstGuessRatio) return limit;
  return std::min(limit, std::max(guess, inputSize * kFirstGuessRatio));
}

// Next output buffer size: grows by at least the first guess and at least
// half again, never past `limit` (0 = none); 0 when it may not grow.
size_t GrownOutputSize(size_t current, size_t step, size_t limit) {
  const size_t grown = current + std::max(step, current / 2);
  if (limit == 0) return grown;
  return current >= limit ? 0 : std::min(grown, limit);
}

bool ZlibCompress(int level, const uint8_t* input, size_t size, std::vector<uint8_t>& output) {
  uLongf outSize = compressBound(size);
  output.resize(outSize);
  if (compress2(output.data(), &outSize, input, size, level) != Z_OK) return false;
  output.resize(outSize);
  return true;
}

bool ZlibDecompress(const uint8_t* input, size_t size, size_t expected, std::vector<uint8_t>& output) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  const size_t step = std::max<size_t>(RoundUp256(size), 256);
  const size_t limit = OutputLimit(expected);
  output.resize(FirstOutputSize(size, limit));
  zs.next_in = const_cast<Bytef*>(input);
  size_t inLeft = size;
  size_t produced = 0;
  int rc = Z_OK;
  for (;;) {
    if (produced == output.size()) {
      const size_t grown = GrownOutputSize(output.size(), step, limit);
      if (grown == 0) break;
      output.resize(grown);
    }
    const uInt inChunk = static_cast<uInt>(std::min<size_t>(inLeft, std::numeric_limits<uInt>::max()));
    const uInt outChunk =
        static_cast<uInt>(std::min<size_t>(output.size() - produced, std::numeric_limits<uInt>::max()));
    zs.avail_in = inChunk;
    zs.next_out = output.data() + produced;
    zs.avail_out = outChunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    inLeft -= inChunk - zs.avail_in;
    produced += outChunk - zs.avail_out;
    if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR)) break;
    // No progress although there was room: the input ended early.
    if (rc == Z_BUF_ERROR && produced < output.size()) break;
  }
  inflateEnd(&zs);
  if (rc != Z_STREAM_END || (expected != 0 && produced > expected)) return false;
  output.resize(produced);
  return true;
}

bool BzipCompress(int level, const uint8_t* input, size_t size, std::vector<uint8_t>& output) {
  if (level < 1 || level > 9 || size > std::numeric_limits<unsigned>::max() / 2) return false;
  unsigned outSize = static_cast<unsigned>(size + size / 100 + 600);
  output.resize(outSize);
  const int rc = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(output.data()), &outSize,
                                          const_cast<char*>(reinterpret_cast<const char*>(input)),
                                          static_cast<unsigned>(size), level, 0, 0);
  if (rc != BZ_OK) return false;
  output.resize(outSize);
  return true;
}

bool BzipDecompress(const uint8_t* input, size_t size, size_t expected, std::vector<uint8_t>& output) {
  bz_stream bs{};
  if (BZ2_bzDecompressInit(&bs, 0, 0) != BZ_OK) return false;
  const size_t step = std::max<size_t>(RoundUp256(size), 256);
  const size_t limit = OutputLimit(expected);
  output.resize(FirstOutputSize(size, limit));
  bs.next_in = const_cast<char*>(reinterpret_cast<const char*>(input));
  size_t inLeft = size;
  size_t produced = 0;
  int rc = BZ_OK;
  for (;;) {
    if (produced == output.size()) {
      const size_t grown = GrownOutputSize(output.size(), step, limit);
      if (grown == 0) break;
      output.resize(grown);
    }
    const unsigned inChunk = static_cast<unsigned>(std::min<size_t>(inLeft, std::numeric_limits<unsigned>::max()));
    const unsigned outChunk =
        static_cast<unsigned>(std::min<size_t>(output.size() - produced, std::numeric_limits<unsigned>::max()));
    bs.avail_in = inChunk;
    bs.next_out = reinterpret_cast<char*>(output.data() + produced);
    bs.avail_out = outChunk;
    rc = BZ2_bzDecompress(&bs);
    inLeft -= inChunk - bs.avail_in;
    produced += outChunk - bs.avail_out;
    if (rc != BZ_OK) break;
    // The input is used up but the stream has not ended: truncated.
    if (inLeft == 0 && bs.avail_in == 0 && produced < output.size()) break;
  }
  BZ2_bzDecompressEnd(&bs);
  if (rc != BZ_STREAM_END || (expected != 0 && produced > expected)) return false;
  output.resize(produced);
  return true;
}

}  // namespace

TKestrinCompressionAlgorithm GetCompressionAlgorithm(std::string_view name) {
  const std::string upper = platform::AnsiUpperCase(name);
  for (size_t i = 0; i < KestrinCompressionAlgorithmNames.size(); ++i)
    if (upper == KestrinCompressionAlgorithmNames[i]) return static_cast<TKestrinCompressionAlgorithm>(i);
  return acaNone;
}

std::string GetCompressionAlgorithmSQLName(TKestrinCompressionAlgorithm algorithm) {
  if (algorithm >= KestrinCompressionAlgorithmNames.size()) return {};
  return std::string(KestrinCompressionAlgorithmNames[algorithm]);
}

bool KestrinInternalCompressBuffer(TKestrinCompressionAlgorithm algorithm, uint8_t level, const void* input,
                                   size_t inputSize, std::vector<uint8_t>& output) {
  output.clear();
  if (input == nullptr || inputSize == 0) return false;
  const auto* in = static_cast<const uint8_t*>(input);
  bool ok = false;
  try {
    switch (algorithm) {
      case acaZLIB:
        ok = level <= 9 && ZlibCompress(level, in, inputSize, output);
        break;
      case acaBZIP:
        ok = BzipCompress(level, in, inputSize, output);
        break;
      case acaPPM:
        ok = PPMCompressBuffer(in, inputSize, level, output);
        break;
      default:
        break;
    }
  } catch (const std::exception&) {  // out of memory
    ok = false;
  }
  if (!ok || output.empty()) {
    output.clear();
    return false;
  }
  return true;
}

bool KestrinInternalDecompressBuffer(TKestrinCompressionAlgorithm algorithm, const void* input, size_t inputSize,
                                     size_t& size, std::vector<uint8_t>& output) {
  output.clear();
  if (input == nullptr || inputSize == 0) return false;
  const auto* in = static_cast<const uint8_t*>(input);
  bool ok = false;
  try {
    switch (algorithm) {
      case acaZLIB:
        ok = ZlibDecompress(in, inputSize, size, output);
        break;
      case acaBZIP:
        ok = BzipDecompress(in, inputSize, size, output);
        break;
      case acaPPM:
        ok = PPMDecompressBuffer(in, inputSize, size, output);
        break;
      default:
        break;
    }
  } catch (const std::exception&) {  // out of memory
    ok = false;
  }
  if (!ok) {
    output = {};
    return false;
  }
  size = output.size();
  return true;
}

uint32_t CRC32(uint32_t crc, const void* buffer, int64_t length) {
  if (buffer == nullptr || length <= 0) return crc;
  // zlib complements the register before and after; undo both.
  uLong reg = ~crc & 0xFFFFFFFFu;
  const auto* bytes = static_cast<const Bytef*>(buffer);
  while (length > 0) {
    const uInt chunk = static_cast<uInt>(std::min<int64_t>(length, 1 << 30));
    reg = crc32(reg, bytes, chunk);
    bytes += chunk;
    length -= chunk;
  }
  return ~static_cast<uint32_t>(reg);
}

}  // namespace kestrin
