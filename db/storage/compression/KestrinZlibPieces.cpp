// Deflating pieces of one buffer at the same time and joining them into one
// zlib stream, and inflating such a stream's pieces at the same time; the
// walk over a deflate stream's blocks that finds where its final block
// begins.
#include "db/storage/compression/KestrinZlibPieces.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <thread>

namespace kestrin {
namespace {

constexpr int kMaxCodeBits = 15;
constexpr int kLiteralCodes = 288;
constexpr int kDistanceCodes = 30;
constexpr int kEndOfBlock = 256;

// Extra bits of the length codes 257-285 and of the distance codes 0-29.
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// Extra bits of every literal/length symbol: those of its length code.
constexpr std::array<uint8_t, kLiteralCodes> kLiteralExtra = [] {
  std::array<uint8_t, kLiteralCodes> extra{};
  for (size_t i = 0; i < kLengthExtra.size(); ++i) extra[257 + i] = kLengthExtra[i];
  return extra;
}();
// The order in which a dynamic block sends the code lengths of its
// code-length code.
constexpr std::array<uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5,
                                                      11, 4, 12, 3, 13, 2, 14, 1, 15};

// Deflate's bits, least significant bit of each byte first.
class TBitReader {
 public:
  TBitReader(const uint8_t* data, size_t size) : data_(data), size_(size), end_(uint64_t{size} * 8) {}

  // The next `count` bits (0-16) as a number; past the end, sets Failed.
  uint32_t Take(int count) {
    uint32_t value = Peek() & ((1u << count) - 1);
    Skip(count);
    return value;
  }
  // At least the next 25 bits, without moving (zeros past the end).
  uint32_t Peek() const {
    const size_t byte = static_cast<size_t>(position_ >> 3);
    uint64_t word = 0;
    if (byte + sizeof word <= size_) {
      std::memcpy(&word, data_ + byte, sizeof word);  // little-endian, as deflate's bits
    } else {
      for (size_t k = 0; k < 4 && byte + k < size_; ++k) word |= static_cast<uint64_t>(data_[byte + k]) << (8 * k);
    }
    return static_cast<uint32_t>(word >> (position_ & 7));
  }
  void Skip(uint64_t count) {
    position_ += count;
    if (position_ > end_) failed_ = true;
  }
  void ToByteBoundary() { Skip((8 - (position_ & 7)) & 7); }
  uint64_t Position() const { return position_; }
  bool Failed() const { return failed_; }

 private:
  const uint8_t* data_;
  size_t size_;
  uint64_t end_;
  uint64_t position_ = 0;
  bool failed_ = false;
};

// Codes up to this long are decoded by one table lookup.
constexpr int kFastBits = 11;

// A canonical Huffman code: how many codes each length has, the symbols in
// code order, the extra bits that follow each symbol when they are only
// stepped over, and for the next kFastBits bits of input the symbol of a
// short code they start with and the bits it takes with its extra bits
// (0: a longer code).
struct THuffman {
  std::array<uint16_t, kMaxCodeBits + 1> count{};
  std::array<uint16_t, kLiteralCodes> symbol{};
  std::array<uint8_t, kLiteralCodes> extra{};
  std::array<uint16_t, 1 << kFastBits> fast{};

  // Builds the code of symbols 0..n-1 from their code lengths; `extraBits`
  // (n entries, or null for none) are the extra bits Decode steps over.
  // False for a set of lengths that no prefix code has.
  bool Build(const uint8_t* lengths, int n, const uint8_t* extraBits = nullptr) {
    count.fill(0);
    extra.fill(0);
    if (extraBits) std::copy(extraBits, extraBits + n, extra.begin());
    for (int i = 0; i < n; ++i) ++count[lengths[i]];
    int left = 1;
    for (int len = 1; len <= kMaxCodeBits; ++len) {
      left = left * 2 - count[len];
      if (left < 0) return false;
    }
    std::array<uint16_t, kMaxCodeBits + 2> offset{};
    for (int len = 1; len <= kMaxCodeBits; ++len) offset[len + 1] = offset[len] + count[len];
    for (int i = 0; i < n; ++i)
      if (lengths[i] != 0) symbol[offset[lengths[i]]++] = static_cast<uint16_t>(i);
    // Codes are sent first bit first, so a code's table entries are those
    // whose low bits are its bits reversed.
    fast.fill(0);
    uint32_t code = 0;
    for (int len = 1, index = 0; len <= kFastBits; ++len, code <<= 1) {
      for (int k = 0; k < count[len]; ++k, ++index, ++code) {
        uint32_t reversed = 0;
        for (int bit = 0; bit < len; ++bit) reversed |= ((code >> bit) & 1) << (len - 1 - bit);
        for (uint32_t at = reversed; at < fast.size(); at += 1u << len)
          fast[at] = static_cast<uint16_t>(symbol[index] << 5 | (len + extra[symbol[index]]));
      }
    }
    return true;
  }

  // The next symbol, its code and extra bits stepped over, or -1 for bits
  // that are no code.
  int Decode(TBitReader& in) const {
    const uint32_t bits = in.Peek();
    if (const uint16_t entry = fast[bits & (fast.size() - 1)]) {
      in.Skip(entry & 31);
      return entry >> 5;
    }
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxCodeBits; ++len) {
      code |= (bits >> (len - 1)) & 1;
      const int n = count[len];
      if (code - n < first) {
        const int found = symbol[index + (code - first)];
        in.Skip(len + extra[found]);
        return found;
      }
      index += n;
      first = (first + n) << 1;
      code <<= 1;
    }
    return -1;
  }
};

// Reads a dynamic block's two codes.
bool ReadDynamicCodes(TBitReader& in, THuffman& literals, THuffman& distances) {
  const int literalCount = static_cast<int>(in.Take(5)) + 257;
  const int distanceCount = static_cast<int>(in.Take(5)) + 1;
  const int lengthCodes = static_cast<int>(in.Take(4)) + 4;
  if (literalCount > 286 || distanceCount > kDistanceCodes) return false;
  std::array<uint8_t, 19> codeLengths{};
  for (int i = 0; i < lengthCodes; ++i) codeLengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(in.Take(3));
  THuffman lengthCode;
  if (!lengthCode.Build(codeLengths.data(), 19)) return false;
  std::array<uint8_t, 286 + kDistanceCodes> lengths{};
  for (int i = 0; i < literalCount + distanceCount && !in.Failed();) {
    const int symbol = lengthCode.Decode(in);
    if (symbol < 0) return false;
    if (symbol < 16) {
      lengths[i++] = static_cast<uint8_t>(symbol);
      continue;
    }
    int repeat;
    uint8_t value = 0;
    if (symbol == 16) {
      if (i == 0) return false;
      value = lengths[i - 1];
      repeat = 3 + static_cast<int>(in.Take(2));
    } else if (symbol == 17) {
      repeat = 3 + static_cast<int>(in.Take(3));
    } else {
      repeat = 11 + static_cast<int>(in.Take(7));
    }
    if (i + repeat > literalCount + distanceCount) return false;
    while (repeat-- > 0) lengths[i++] = value;
  }
  if (lengths[kEndOfBlock] == 0) return false;
  return literals.Build(lengths.data(), literalCount, kLiteralExtra.data()) &&
         distances.Build(lengths.data() + literalCount, distanceCount, kDistanceExtra.data());
}

// The codes of a fixed block.
void FixedCodes(THuffman& literals, THuffman& distances) {
  std::array<uint8_t, kLiteralCodes> lengths{};
  std::fill(lengths.begin(), lengths.begin() + 144, 8);
  std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
  std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
  std::fill(lengths.begin() + 280, lengths.end(), 8);
  literals.Build(lengths.data(), kLiteralCodes, kLiteralExtra.data());
  lengths.fill(5);
  distances.Build(lengths.data(), kDistanceCodes, kDistanceExtra.data());
}

// Steps over a compressed block's symbols up to its end-of-block code (the
// codes step over the extra bits of lengths and distances).
bool SkipSymbols(TBitReader& in, const THuffman& literals, const THuffman& distances) {
  while (!in.Failed()) {
    const int symbol = literals.Decode(in);
    if (symbol < 0) return false;
    if (symbol < kEndOfBlock) continue;
    if (symbol == kEndOfBlock) return true;
    if (symbol - 257 >= static_cast<int>(kLengthExtra.size())) return false;
    const int distance = distances.Decode(in);
    if (distance < 0 || distance >= kDistanceCodes) return false;
  }
  return false;
}

}  // namespace

bool FindFinalDeflateBlock(const uint8_t* data, size_t size, uint64_t& headerBit, uint64_t& endBit) {
  TBitReader in(data, size);
  THuffman literals, distances;
  for (;;) {
    const uint64_t header = in.Position();
    const bool final = in.Take(1) != 0;
    const uint32_t type = in.Take(2);
    if (in.Failed()) return false;
    if (type == 0) {
      in.ToByteBoundary();
      const uint32_t length = in.Take(16);
      const uint32_t check = in.Take(16);
      if (in.Failed() || (length ^ 0xFFFFu) != check) return false;
      in.Skip(uint64_t{length} * 8);
    } else if (type == 1) {
      FixedCodes(literals, distances);
      if (!SkipSymbols(in, literals, distances)) return false;
    } else if (type == 2) {
      if (!ReadDynamicCodes(in, literals, distances) || !SkipSymbols(in, literals, distances)) return false;
    } else {
      return false;
    }
    if (in.Failed()) return false;
    if (final) {
      headerBit = header;
      endBit = in.Position();
      return true;
    }
  }
}

libdeflate_compressor* ThreadCompressor(int level) {
  struct TFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
  };
  constexpr int kLevels = 13;
  thread_local std::array<std::unique_ptr<libdeflate_compressor, TFree>, kLevels> compressors;
  if (level < 0 || level >= kLevels) return nullptr;
  auto& compressor = compressors[static_cast<size_t>(level)];
  if (!compressor) compressor.reset(libdeflate_alloc_compressor(level));
  return compressor.get();
}

libdeflate_decompressor* ThreadDecompressor() {
  struct TFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
  };
  thread_local std::unique_ptr<libdeflate_decompressor, TFree> decompressor(libdeflate_alloc_decompressor());
  return decompressor.get();
}

namespace {

// Where input piece `i` of `count` begins in an input of `size` bytes.
size_t PieceStart(size_t size, size_t count, size_t i) { return i == count ? size : size / count * i; }

// Runs piece(i) for i = 0 .. count-1, piece 0 on this thread and each other
// on a thread of its own; true when every call returned true.
template <typename Piece>
bool RunPieces(size_t count, Piece piece) {
  std::unique_ptr<bool[]> done(new bool[count]());
  {
    std::vector<std::jthread> threads;
    for (size_t i = 1; i < count; ++i) threads.emplace_back([&, i] { done[i] = piece(i); });
    done[0] = piece(0);
  }
  return std::all_of(done.get(), done.get() + count, [](bool ok) { return ok; });
}

// Deflates one piece; unless it is the last, turns its final block into an
// ordinary one and closes it with an empty stored block.
bool CompressPiece(int level, const uint8_t* input, size_t size, bool last, std::vector<uint8_t>& out) {
  try {
    libdeflate_compressor* compressor = ThreadCompressor(level);
    if (!compressor) return false;
    out.resize(libdeflate_deflate_compress_bound(compressor, size) + 5);
    const size_t written = libdeflate_deflate_compress(compressor, input, size, out.data(), out.size());
    if (written == 0) return false;
    out.resize(written);
    if (last) return true;
    uint64_t header = 0, end = 0;
    if (!FindFinalDeflateBlock(out.data(), out.size(), header, end) || (end + 7) / 8 != written) return false;
    out[header / 8] &= static_cast<uint8_t>(~(1u << (header % 8)));
    // The stored block's three header bits are zero: they fit in the
    // padding after the end-of-block code, or take one more byte.
    if (8 - end % 8 < 3 || end % 8 == 0) out.push_back(0);
    out.insert(out.end(), {0x00, 0x00, 0xFF, 0xFF});
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool CompressZlibInPieces(int level, const uint8_t* input, size_t size, int pieces, std::vector<uint8_t>& output) {
  output.clear();
  try {
    const size_t count = static_cast<size_t>(std::clamp(pieces, 1, 16));
    std::vector<std::vector<uint8_t>> parts(count);
    const bool done = RunPieces(count, [&](size_t i) {
      const size_t from = PieceStart(size, count, i);
      return CompressPiece(level, input + from, PieceStart(size, count, i + 1) - from, i + 1 == count, parts[i]);
    });
    if (!done) return false;
    size_t total = 2 + 4;
    for (const auto& part : parts) total += part.size();
    output.reserve(total);
    // Deflate with a 32 KiB window, default level hint; 0x789C is a multiple
    // of 31 as the header's check bits require.
    output.insert(output.end(), {0x78, 0x9C});
    for (const auto& part : parts) output.insert(output.end(), part.begin(), part.end());
    const uint32_t adler = libdeflate_adler32(1, input, size);
    for (int shift = 24; shift >= 0; shift -= 8) output.push_back(static_cast<uint8_t>(adler >> shift));
    return true;
  } catch (const std::exception&) {
    output = {};
    return false;
  }
}

namespace {

// The length bytes of the empty stored block that closes every piece but
// the last.
constexpr uint8_t kPieceEnd[] = {0x00, 0x00, 0xFF, 0xFF};
// An empty stored block marked final, to close a piece's copy so that it
// inflates on its own.
constexpr uint8_t kFinalEmptyBlock[] = {0x01, 0x00, 0x00, 0xFF, 0xFF};

// Inflates the raw deflate blocks at `data` into exactly the `size` bytes
// at `output`, using every input byte.
bool InflateExactly(const uint8_t* data, size_t length, uint8_t* output, size_t size) {
  libdeflate_decompressor* decompressor = ThreadDecompressor();
  size_t used = 0, produced = 0;
  return decompressor &&
         libdeflate_deflate_decompress_ex(decompressor, data, length, output, size, &used, &produced) ==
             LIBDEFLATE_SUCCESS &&
         used == length && produced == size;
}

}  // namespace

bool InflateZlibPieces(const uint8_t* input, size_t inputSize, int pieces, uint8_t* output, size_t size) {
  try {
    const size_t count = static_cast<size_t>(pieces);
    if (pieces < 2 || pieces > 16 || size < count || inputSize < 2 + 4) return false;
    // Deflate, 32 KiB window at most, no preset dictionary, valid check bits.
    if ((input[0] & 0x0F) != 8 || (input[0] >> 4) > 7 || (input[1] & 0x20) != 0 ||
        (input[0] * 256 + input[1]) % 31 != 0)
      return false;
    const uint8_t* body = input + 2;
    const uint8_t* end = input + inputSize - 4;
    // Where each piece's blocks begin: the body, then just after each
    // closing marker; exactly one marker per joint, or another shape.
    std::vector<const uint8_t*> starts{body};
    for (const uint8_t* at = body; at < end;) {
      const void* found = memmem(at, static_cast<size_t>(end - at), kPieceEnd, sizeof kPieceEnd);
      if (!found) break;
      at = static_cast<const uint8_t*>(found) + sizeof kPieceEnd;
      if (starts.size() == count) return false;
      starts.push_back(at);
    }
    if (starts.size() != count) return false;
    starts.push_back(end);
    std::vector<uint32_t> adlers(count);
    const bool done = RunPieces(count, [&](size_t i) {
      uint8_t* to = output + PieceStart(size, count, i);
      const size_t share = PieceStart(size, count, i + 1) - PieceStart(size, count, i);
      bool ok;
      if (i + 1 == count) {
        ok = InflateExactly(starts[i], static_cast<size_t>(end - starts[i]), to, share);
      } else {
        std::vector<uint8_t> piece(starts[i], starts[i + 1]);
        piece.insert(piece.end(), std::begin(kFinalEmptyBlock), std::end(kFinalEmptyBlock));
        ok = InflateExactly(piece.data(), piece.size(), to, share);
      }
      if (ok) adlers[i] = libdeflate_adler32(1, to, share);
      return ok;
    });
    if (!done) return false;
    uLong adler = adlers[0];
    for (size_t i = 1; i < count; ++i)
      adler = adler32_combine(adler, adlers[i],
                              static_cast<z_off_t>(PieceStart(size, count, i + 1) - PieceStart(size, count, i)));
    const uint32_t stored = uint32_t{end[0]} << 24 | uint32_t{end[1]} << 16 | uint32_t{end[2]} << 8 | end[3];
    return adler == stored;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace kestrin
