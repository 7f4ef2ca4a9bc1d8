// Whole-buffer compression over none, zlib, bzip2 and the engine's PPM
// coder; the algorithm names; and the engine's CRC32 on top of zlib's.
//
// ZLIB data is a zlib stream (RFC 1950) made and read in one call by
// libdeflate, which compresses as tightly as the stock zlib library at a
// lower level and several times faster; a large input is compressed in
// pieces at the same time, joined into one stream, and its pieces are read
// back at the same time.  The stock library still reads streams whose size
// is not known in advance.
//
// Decompression never trusts a size it is given: output buffers start no
// larger than the input could plausibly produce and grow as data really
// decodes, up to the expected size when one is known.  An expected size is
// taken as the buffer size in one step only when the input could really
// decode to that many bytes.
#include "db/storage/compression/KestrinCompression.h"

#include <bzlib.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>

#include "db/storage/compression/KestrinPPM.h"
#include "db/storage/compression/KestrinZlibPieces.h"
#include "platform/SystemMemory.h"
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

// A deflate block codes at most 258 bytes per bit pair: no zlib stream of
// n bytes decodes to more than this many.
constexpr size_t kMaxDeflateRatio = 1032;

// Levels of libdeflate for a zlib level.  One piece (an input below
// KestrinZlibPieceMinimum) takes the same level number, which compresses
// within 1% of the stock library's and still several times faster; its
// time is bounded by the piece size.  The pieces of a large input take at
// most level 7 (lazy matching that looks two bytes ahead): within 1% on
// text and on zero-padded records alike, in half the time of level 8,
// whose tree-based search pays per byte of a long run of zeros.  Level 6
// and below fall 4-10% behind on text of a small vocabulary.
constexpr int kPieceLevel = 7;

// Sets the level hint of the zlib header at `stream` to what the stock
// library writes for `level` (0 fastest ... 3 maximum), with the header's
// check bits that make its two bytes a multiple of 31.
void SetLevelHint(uint8_t* stream, int level) {
  const int hint = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
  const int flags = hint << 6;
  stream[1] = static_cast<uint8_t>(flags + (31 - (stream[0] * 256 + flags) % 31) % 31);
}

// Pieces compressed (and read back) at the same time for a large input.
int PieceCount(size_t size) { return size < KestrinZlibPieceMinimum ? 1 : KestrinZlibPieceCount; }

bool ZlibCompress(int level, const uint8_t* input, size_t size, std::vector<uint8_t>& output) {
  const int pieces = PieceCount(size);
  if (pieces > 1 && CompressZlibInPieces(std::min(level, kPieceLevel), input, size, pieces, output)) {
    SetLevelHint(output.data(), level);
    return true;
  }
  libdeflate_compressor* compressor = ThreadCompressor(level);
  if (!compressor) return false;
  output.resize(libdeflate_zlib_compress_bound(compressor, size));
  const size_t written = libdeflate_zlib_compress(compressor, input, size, output.data(), output.size());
  if (written == 0) return false;
  output.resize(written);
  SetLevelHint(output.data(), level);
  return true;
}

// What one decoder call reports to DecodeGrowing.
enum class TDecodeStep {
  kMore,     // went on; call again
  kEnded,    // the stream ended
  kFailed,   // damaged data or a decoder error
  kStalled,  // cannot go on without more output room or input
};

// Runs a streaming decoder over `size` input bytes into `output`, which
// starts at FirstOutputSize and grows (GrownOutputSize) whenever the decoder
// has filled it.  `decode(inAvail, out, outAvail, inputEnds)` hands the
// decoder its next input chunk (`inputEnds`: the last one) and `outAvail`
// bytes of room at `out`, and leaves in both what it did not use.  True when
// the stream ended within the expected size (0 = any); `output` then holds
// exactly the decoded bytes.
template <class Decode>
bool DecodeGrowing(size_t size, size_t expected, std::vector<uint8_t>& output, Decode decode) {
  constexpr size_t kMaxChunk = std::numeric_limits<unsigned>::max();
  const size_t step = std::max<size_t>(RoundUp256(size), 256);
  const size_t limit = OutputLimit(expected);
  output.resize(FirstOutputSize(size, limit));
  size_t inLeft = size;
  size_t produced = 0;
  bool ended = false;
  for (;;) {
    if (produced == output.size()) {
      const size_t grown = GrownOutputSize(output.size(), step, limit);
      if (grown == 0) break;
      output.resize(grown);
    }
    const unsigned inChunk = static_cast<unsigned>(std::min(inLeft, kMaxChunk));
    const unsigned outChunk = static_cast<unsigned>(std::min(output.size() - produced, kMaxChunk));
    unsigned inAvail = inChunk;
    unsigned outAvail = outChunk;
    const TDecodeStep result = decode(inAvail, output.data() + produced, outAvail, inChunk == inLeft);
    inLeft -= inChunk - inAvail;
    produced += outChunk - outAvail;
    ended = result == TDecodeStep::kEnded;
    if (ended || result == TDecodeStep::kFailed) break;
    // Stalled although there was room: the input ended early.
    if (result == TDecodeStep::kStalled && produced < output.size()) break;
  }
  if (!ended || (expected != 0 && produced > expected)) return false;
  output.resize(produced);
  return true;
}

// Inflates in one call into the `expected` bytes at `output`, which the
// caller has checked the input can really fill; `produced` is set to the
// bytes it holds.  A stream of the shape CompressZlibInPieces makes is
// inflated a piece per thread.
bool ZlibDecompressSized(const uint8_t* input, size_t size, uint8_t* output, size_t expected, size_t& produced) {
  if (PieceCount(expected) > 1 && InflateZlibPieces(input, size, PieceCount(expected), output, expected)) {
    produced = expected;
    return true;
  }
  libdeflate_decompressor* decompressor = ThreadDecompressor();
  size_t used = 0;
  return decompressor && libdeflate_zlib_decompress_ex(decompressor, input, size, output, expected, &used,
                                                       &produced) == LIBDEFLATE_SUCCESS;
}

// Buffers up to this size are taken without asking how much memory is free.
constexpr size_t kAlwaysAtHand = size_t{64} << 20;

// True when `size` zlib bytes could decode to `expected` bytes and a buffer
// that large is at hand.
bool CanHold(size_t size, size_t expected) {
  return expected != 0 && size <= std::numeric_limits<size_t>::max() / kMaxDeflateRatio &&
         expected <= size * kMaxDeflateRatio &&
         (expected <= kAlwaysAtHand || expected <= platform::FreePhysicalMemory() / 2);
}

bool ZlibDecompress(const uint8_t* input, size_t size, size_t expected, std::vector<uint8_t>& output) {
  if (CanHold(size, expected)) {
    output.resize(expected);
    size_t produced = 0;
    if (!ZlibDecompressSized(input, size, output.data(), expected, produced)) return false;
    output.resize(produced);
    return true;
  }
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  zs.next_in = const_cast<Bytef*>(input);
  const bool ok =
      DecodeGrowing(size, expected, output, [&zs](unsigned& inAvail, uint8_t* out, unsigned& outAvail, bool) {
        zs.avail_in = inAvail;
        zs.next_out = out;
        zs.avail_out = outAvail;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        inAvail = zs.avail_in;
        outAvail = zs.avail_out;
        if (rc == Z_STREAM_END) return TDecodeStep::kEnded;
        if (rc == Z_BUF_ERROR) return TDecodeStep::kStalled;
        return rc == Z_OK ? TDecodeStep::kMore : TDecodeStep::kFailed;
      });
  inflateEnd(&zs);
  return ok;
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
  bs.next_in = const_cast<char*>(reinterpret_cast<const char*>(input));
  const bool ok = DecodeGrowing(
      size, expected, output, [&bs](unsigned& inAvail, uint8_t* out, unsigned& outAvail, bool inputEnds) {
        bs.avail_in = inAvail;
        bs.next_out = reinterpret_cast<char*>(out);
        bs.avail_out = outAvail;
        const int rc = BZ2_bzDecompress(&bs);
        inAvail = bs.avail_in;
        outAvail = bs.avail_out;
        if (rc == BZ_STREAM_END) return TDecodeStep::kEnded;
        if (rc != BZ_OK) return TDecodeStep::kFailed;
        // The input is used up but the stream has not ended.
        return inputEnds && inAvail == 0 ? TDecodeStep::kStalled : TDecodeStep::kMore;
      });
  BZ2_bzDecompressEnd(&bs);
  return ok;
}

// Runs one coder call; running out of memory in it is its failure.
template <typename Code>
bool RunCoder(Code code) {
  try {
    return code();
  } catch (const std::exception&) {
    return false;
  }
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
  const bool ok = RunCoder([&] {
    switch (algorithm) {
      case acaZLIB:
        return level <= 9 && ZlibCompress(level, in, inputSize, output);
      case acaBZIP:
        return BzipCompress(level, in, inputSize, output);
      case acaPPM:
        return PPMCompressBuffer(in, inputSize, level, output);
      default:
        return false;
    }
  });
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
  const bool ok = RunCoder([&] {
    switch (algorithm) {
      case acaZLIB:
        return ZlibDecompress(in, inputSize, size, output);
      case acaBZIP:
        return BzipDecompress(in, inputSize, size, output);
      case acaPPM:
        return PPMDecompressBuffer(in, inputSize, size, output);
      default:
        return false;
    }
  });
  if (!ok) {
    output = {};
    return false;
  }
  size = output.size();
  return true;
}

bool KestrinInternalDecompressBuffer(TKestrinCompressionAlgorithm algorithm, const void* input, size_t inputSize,
                                     size_t& size, std::unique_ptr<uint8_t[]>& output) {
  output.reset();
  if (input == nullptr || inputSize == 0) return false;
  const auto* in = static_cast<const uint8_t*>(input);
  // The common case, a ZLIB stream of a known size that it can fill, goes
  // straight into a buffer of that size, written once.
  if (algorithm == acaZLIB && CanHold(inputSize, size)) {
    return RunCoder([&] {
      auto buffer = std::make_unique_for_overwrite<uint8_t[]>(size);
      size_t produced = 0;
      if (!ZlibDecompressSized(in, inputSize, buffer.get(), size, produced)) return false;
      output = std::move(buffer);
      size = produced;
      return true;
    });
  }
  std::vector<uint8_t> decoded;
  size_t decodedSize = size;
  if (!KestrinInternalDecompressBuffer(algorithm, input, inputSize, decodedSize, decoded)) return false;
  return RunCoder([&] {
    output = std::make_unique_for_overwrite<uint8_t[]>(decodedSize);
    std::copy(decoded.begin(), decoded.end(), output.get());
    size = decodedSize;
    return true;
  });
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
