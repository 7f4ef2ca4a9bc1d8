// Whole-buffer compression: algorithm names, CRC32, round trips of every
// algorithm at every level, the formats the libraries produce, zlib streams
// joined from pieces compressed at the same time, and decompression of
// damaged or forged data.
#include <bzlib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "db/storage/compression/KestrinCompression.h"
#include "db/storage/compression/KestrinZlibPieces.h"

namespace kestrin {
namespace {

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(gen());
  return v;
}

// Catalogue-like text: lines of an id, a type, a language and a title made
// of words drawn from a small vocabulary.
std::vector<uint8_t> TitleText(size_t n, uint32_t seed) {
  static const char* const kWords[] = {"Kimi", "no", "Sora", "Tenshi", "Hoshi", "Densetsu", "Mahou", "Shoujo",
                                       "Senki", "Gakuen", "Ore", "Monogatari", "the", "of", "Star", "Girl"};
  static const char* const kLangs[] = {"x-jat", "en", "ja", "ru", "de"};
  std::mt19937 gen(seed);
  std::string text;
  while (text.size() < n) {
    text += std::to_string(gen() % 20000) + "|" + std::to_string(1 + gen() % 4) + "|" + kLangs[gen() % 5] + "|";
    for (int w = 1 + gen() % 5; w > 0; --w) text += std::string(kWords[gen() % 16]) + (w > 1 ? " " : "");
    text += "\n";
  }
  text.resize(n);
  return {text.begin(), text.end()};
}

// A table-driven CRC with the same definition, kept independent of zlib.
uint32_t ReferenceCrc(uint32_t reg, const uint8_t* data, size_t n) {
  uint32_t table[256];
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    table[i] = c;
  }
  for (size_t i = 0; i < n; ++i) reg = (reg >> 8) ^ table[(reg ^ data[i]) & 0xFF];
  return reg;
}

TEST(CompressionNames, LookupIgnoresCaseAndUnknownNamesGiveNone) {
  const struct {
    const char* name;
    TKestrinCompressionAlgorithm algorithm;
  } cases[] = {{"zlib", acaZLIB}, {"ZLIB", acaZLIB}, {"Bzip", acaBZIP}, {"ppm", acaPPM}, {"none", acaNone},
               {"lzma", acaNone}, {"", acaNone},      {"zlib ", acaNone}};
  for (const auto& c : cases) EXPECT_EQ(GetCompressionAlgorithm(c.name), c.algorithm) << c.name;
  for (uint8_t a = 0; a < 4; ++a) {
    const auto algorithm = static_cast<TKestrinCompressionAlgorithm>(a);
    EXPECT_EQ(GetCompressionAlgorithm(GetCompressionAlgorithmSQLName(algorithm)), algorithm);
  }
  EXPECT_EQ(GetCompressionAlgorithmSQLName(acaBZIP), "BZIP");
  EXPECT_EQ(GetCompressionAlgorithmSQLName(static_cast<TKestrinCompressionAlgorithm>(4)), "");
}

TEST(CompressionCrc, HasNoComplementsAndChains) {
  const uint8_t abc[] = {'a', 'b', 'c'};
  const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  // With both complements applied by hand, the usual CRC-32 check values.
  EXPECT_EQ(~CRC32(0xFFFFFFFFu, abc, 3), 0x352441C2u);
  EXPECT_EQ(~CRC32(0xFFFFFFFFu, digits, 9), 0xCBF43926u);
  EXPECT_NE(CRC32(0, abc, 3), 0x352441C2u);
  EXPECT_EQ(CRC32(0, abc, 3), ReferenceCrc(0, abc, 3));

  EXPECT_EQ(CRC32(0, abc, 0), 0u);
  EXPECT_EQ(CRC32(0x1234u, abc, -5), 0x1234u);
  EXPECT_EQ(CRC32(0x1234u, nullptr, 3), 0x1234u);

  const auto data = RandomBytes(100000, 7);
  EXPECT_EQ(CRC32(0, data.data(), data.size()), ReferenceCrc(0, data.data(), data.size()));
  EXPECT_EQ(CRC32(0xDEADBEEFu, data.data(), data.size()), ReferenceCrc(0xDEADBEEFu, data.data(), data.size()));
  const uint32_t head = CRC32(0, data.data(), 33333);
  EXPECT_EQ(CRC32(head, data.data() + 33333, data.size() - 33333), CRC32(0, data.data(), data.size()));
}

TEST(CompressionBuffer, RefusesWhatCannotBeCompressed) {
  const auto data = TitleText(1000, 1);
  const struct {
    TKestrinCompressionAlgorithm algorithm;
    uint8_t level;
    size_t size;
  } cases[] = {
      {acaNone, 5, data.size()}, {acaZLIB, 5, 0},  {acaBZIP, 5, 0},  {acaPPM, 5, 0},
      {acaZLIB, 10, data.size()}, {acaBZIP, 0, data.size()}, {acaBZIP, 10, data.size()},
      {acaPPM, 0, data.size()},   {acaPPM, 10, data.size()}, {static_cast<TKestrinCompressionAlgorithm>(9), 5, data.size()},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out = {1, 2, 3};
    EXPECT_FALSE(KestrinInternalCompressBuffer(c.algorithm, c.level, data.data(), c.size, out))
        << int(c.algorithm) << " level " << int(c.level) << " size " << c.size;
    EXPECT_TRUE(out.empty());
  }
  std::vector<uint8_t> out;
  EXPECT_FALSE(KestrinInternalCompressBuffer(acaZLIB, 5, nullptr, 10, out));
}

struct AlgorithmLevel {
  TKestrinCompressionAlgorithm algorithm;
  uint8_t level;
};

std::vector<AlgorithmLevel> EveryLevel() {
  std::vector<AlgorithmLevel> all;
  for (uint8_t level = 0; level <= 9; ++level) all.push_back({acaZLIB, level});
  for (uint8_t level = 1; level <= 9; ++level) all.push_back({acaBZIP, level});
  for (uint8_t level = 1; level <= 9; ++level) all.push_back({acaPPM, level});
  return all;
}

class CompressionRoundTrip : public testing::TestWithParam<AlgorithmLevel> {
 protected:
  // Compresses and decompresses `data`, with the exact and (unless
  // `exactOnly`) with an unknown expected size; returns the compressed size.
  size_t RoundTrip(const std::vector<uint8_t>& data, bool exactOnly = false) {
    const auto [algorithm, level] = GetParam();
    std::vector<uint8_t> packed;
    EXPECT_TRUE(KestrinInternalCompressBuffer(algorithm, level, data.data(), data.size(), packed));
    EXPECT_FALSE(packed.empty());
    for (size_t expected : {data.size(), size_t{0}}) {
      if (exactOnly && expected == 0) break;
      size_t size = expected;
      std::vector<uint8_t> unpacked;
      EXPECT_TRUE(KestrinInternalDecompressBuffer(algorithm, packed.data(), packed.size(), size, unpacked))
          << "expected " << expected;
      EXPECT_EQ(size, data.size());
      EXPECT_TRUE(unpacked == data) << "expected " << expected;
    }
    return packed.size();
  }
};

TEST_P(CompressionRoundTrip, SmallTextAndIncompressibleInputs) {
  RoundTrip({'x'});
  RoundTrip(TitleText(5000, 2));
  const auto noise = RandomBytes(70000, 3);
  const size_t packed = RoundTrip(noise);
  if (GetParam().algorithm == acaPPM) {
    EXPECT_LE(packed, noise.size() + noise.size() / 20 + 50);
  }
}

TEST_P(CompressionRoundTrip, MultiMegabyteInput) {
  // Text, a long run and noise, so that every kind of block occurs.
  auto data = TitleText(1400000, 4);
  data.insert(data.end(), 300000, 0);
  const auto noise = RandomBytes(300000, 5);
  data.insert(data.end(), noise.begin(), noise.end());
  const size_t packed = RoundTrip(data, true);
  if (GetParam().level > 0) {
    EXPECT_LT(packed, data.size() * 3 / 4);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryAlgorithm, CompressionRoundTrip, testing::ValuesIn(EveryLevel()),
                         [](const testing::TestParamInfo<AlgorithmLevel>& info) {
                           return std::string(KestrinCompressionAlgorithmNames[info.param.algorithm]) +
                                  std::to_string(info.param.level);
                         });

TEST(CompressionBuffer, ProducesTheLibrariesStreamFormats) {
  const auto data = TitleText(20000, 6);
  for (uint8_t level : {1, 6, 9}) {
    std::vector<uint8_t> packed;
    ASSERT_TRUE(KestrinInternalCompressBuffer(acaZLIB, level, data.data(), data.size(), packed));
    std::vector<uint8_t> plain(data.size());
    uLongf plainSize = plain.size();
    ASSERT_EQ(uncompress(plain.data(), &plainSize, packed.data(), packed.size()), Z_OK);
    EXPECT_TRUE(plain == data);
    // The zlib header's level field: 0 fastest, 2 default, 3 maximum.
    EXPECT_EQ(packed[1] >> 6, level == 1 ? 0 : level == 6 ? 2 : 3);

    ASSERT_TRUE(KestrinInternalCompressBuffer(acaBZIP, level, data.data(), data.size(), packed));
    unsigned bzSize = plain.size();
    ASSERT_EQ(BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(plain.data()), &bzSize,
                                         reinterpret_cast<char*>(packed.data()), packed.size(), 0, 0),
              BZ_OK);
    EXPECT_TRUE(plain == data);
    EXPECT_EQ(packed[3], '0' + level);  // block size in 100 kB units
  }
}

// Inflates a zlib stream with the stock library.
std::vector<uint8_t> StockInflate(const std::vector<uint8_t>& packed, size_t size) {
  std::vector<uint8_t> plain(size + 1);
  uLongf plainSize = plain.size();
  EXPECT_EQ(uncompress(plain.data(), &plainSize, packed.data(), packed.size()), Z_OK);
  plain.resize(plainSize);
  return plain;
}

// Records as a table stores them, `size` bytes: a number and two texts
// taken from `text`, each padded with zeros to its field's size (100 and
// 300 bytes); the second text takes `shortest` to `shortest` + 149 bytes.
std::vector<uint8_t> PaddedRecords(const std::vector<uint8_t>& text, size_t size, size_t shortest, uint32_t seed) {
  std::vector<uint8_t> records;
  std::mt19937 gen(seed);
  for (size_t at = 0; records.size() < size; at = (at + 300) % (text.size() - 400)) {
    std::vector<uint8_t> record(404, 0);
    const uint32_t id = gen() % 30000;
    std::memcpy(record.data(), &id, 4);
    std::memcpy(record.data() + 4, text.data() + at, 20 + gen() % 80);
    std::memcpy(record.data() + 104, text.data() + at + 100, shortest + gen() % 150);
    records.insert(records.end(), record.begin(), record.end());
  }
  return records;
}

TEST(CompressionBuffer, ZlibNineIsAsTightAsTheStockLibrary) {
  // Text and records, small ones compressed in one piece and large ones in
  // pieces: mostly text, and mostly padding as the catalogue's titles are.
  const auto text = TitleText(1200000, 20);
  const auto records = PaddedRecords(text, 1600000, 150, 21);
  const auto largeText = TitleText(KestrinZlibPieceMinimum + 600000, 22);
  const auto largeRecords = PaddedRecords(largeText, KestrinZlibPieceMinimum + 700000, 10, 23);
  for (const std::vector<uint8_t>* data : {&text, &records, &largeText, &largeRecords}) {
    std::vector<uint8_t> packed;
    ASSERT_TRUE(KestrinInternalCompressBuffer(acaZLIB, 9, data->data(), data->size(), packed));
    uLongf stockSize = compressBound(data->size());
    std::vector<uint8_t> stock(stockSize);
    ASSERT_EQ(compress2(stock.data(), &stockSize, data->data(), data->size(), 9), Z_OK);
    EXPECT_LE(packed.size(), stockSize + stockSize / 50) << data->size();
  }
}

TEST(ZlibPieces, JoinedStreamsInflateWithStockZlib) {
  // Text, runs and noise, so that pieces end in every kind of block and at
  // every bit position.
  std::vector<uint8_t> mixed = TitleText(700000, 11);
  mixed.insert(mixed.end(), 200000, 0);
  const auto noise = RandomBytes(150000, 12);
  mixed.insert(mixed.end(), noise.begin(), noise.end());
  const std::vector<uint8_t> inputs[] = {TitleText(1500000, 13), mixed, std::vector<uint8_t>(900000, 'z'),
                                         RandomBytes(300000, 14), TitleText(7, 15)};
  for (const auto& input : inputs) {
    for (int level : {1, 7}) {
      std::vector<uint8_t> whole;
      ASSERT_TRUE(CompressZlibInPieces(level, input.data(), input.size(), 1, whole));
      for (int pieces : {2, 3, 5}) {
        SCOPED_TRACE(std::to_string(input.size()) + " bytes, level " + std::to_string(level) + ", " +
                     std::to_string(pieces) + " pieces");
        std::vector<uint8_t> packed;
        ASSERT_TRUE(CompressZlibInPieces(level, input.data(), input.size(), pieces, packed));
        EXPECT_TRUE(StockInflate(packed, input.size()) == input);
        // Each joint costs an empty block and the matches across it.
        if (input.size() > 100000) {
          EXPECT_LE(packed.size(), whole.size() + whole.size() / 100 + 64);
        }
        size_t size = input.size();
        std::vector<uint8_t> out;
        ASSERT_TRUE(KestrinInternalDecompressBuffer(acaZLIB, packed.data(), packed.size(), size, out));
        EXPECT_TRUE(out == input);
      }
    }
  }
  // Large buffers take this way through the engine's compression too.
  const auto large = TitleText(KestrinZlibPieceMinimum + 12345, 16);
  std::vector<uint8_t> packed;
  ASSERT_TRUE(KestrinInternalCompressBuffer(acaZLIB, 9, large.data(), large.size(), packed));
  EXPECT_EQ(packed[1] >> 6, 3);
  EXPECT_TRUE(StockInflate(packed, large.size()) == large);
}

TEST(ZlibPieces, PiecesInflateAtTheSameTime) {
  // Noise that holds the bytes closing a piece, which the stored blocks of
  // incompressible data carry into the stream as they are.
  auto noise = RandomBytes(200000, 21);
  for (size_t at = 1000; at + 4 < noise.size(); at += 50000) std::memcpy(&noise[at], "\0\0\xFF\xFF", 4);
  std::vector<uint8_t> mixed = TitleText(600000, 22);
  mixed.insert(mixed.end(), 300000, 0);
  const std::vector<uint8_t> text = TitleText(1500000, 23);
  for (const std::vector<uint8_t>* input : {&text, static_cast<const std::vector<uint8_t>*>(&mixed)}) {
    for (int pieces : {2, 3, 4, 5}) {
      SCOPED_TRACE(std::to_string(input->size()) + " bytes, " + std::to_string(pieces) + " pieces");
      std::vector<uint8_t> packed;
      ASSERT_TRUE(CompressZlibInPieces(6, input->data(), input->size(), pieces, packed));
      std::vector<uint8_t> out(input->size());
      ASSERT_TRUE(InflateZlibPieces(packed.data(), packed.size(), pieces, out.data(), out.size()));
      EXPECT_TRUE(out == *input);
      // Any other shape is refused, for the stream to be read in one go.
      std::vector<uint8_t> longer(input->size() + 1);
      EXPECT_FALSE(InflateZlibPieces(packed.data(), packed.size(), pieces, longer.data(), longer.size()));
      EXPECT_FALSE(InflateZlibPieces(packed.data(), packed.size(), pieces, out.data(), out.size() - 1));
      EXPECT_FALSE(InflateZlibPieces(packed.data(), packed.size(), pieces + 1, out.data(), out.size()));
      for (size_t at : {packed.size() - 1, packed.size() / 3, size_t{0}}) {
        std::vector<uint8_t> damaged = packed;
        damaged[at] ^= 0x10;
        EXPECT_FALSE(InflateZlibPieces(damaged.data(), damaged.size(), pieces, out.data(), out.size())) << at;
      }
    }
  }
  // The same shape made by the stock library, each piece deflated on its own
  // and closed by a flush, is read too.
  {
    const size_t count = 3;
    std::vector<uint8_t> joined = {0x78, 0x9C};
    for (size_t i = 0; i < count; ++i) {
      const size_t from = text.size() / count * i;
      const size_t to = i + 1 == count ? text.size() : text.size() / count * (i + 1);
      z_stream zs{};
      ASSERT_EQ(deflateInit2(&zs, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
      std::vector<uint8_t> raw(deflateBound(&zs, to - from) + 16);
      zs.next_in = const_cast<Bytef*>(text.data() + from);
      zs.avail_in = static_cast<uInt>(to - from);
      zs.next_out = raw.data();
      zs.avail_out = static_cast<uInt>(raw.size());
      const bool last = i + 1 == count;
      ASSERT_EQ(deflate(&zs, last ? Z_FINISH : Z_SYNC_FLUSH), last ? Z_STREAM_END : Z_OK);
      joined.insert(joined.end(), raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(zs.total_out));
      deflateEnd(&zs);
    }
    const uLong adler = adler32(1, text.data(), static_cast<uInt>(text.size()));
    for (int shift = 24; shift >= 0; shift -= 8) joined.push_back(static_cast<uint8_t>(adler >> shift));
    ASSERT_TRUE(StockInflate(joined, text.size()) == text);
    std::vector<uint8_t> out(text.size());
    ASSERT_TRUE(InflateZlibPieces(joined.data(), joined.size(), count, out.data(), out.size()));
    EXPECT_TRUE(out == text);
  }
  // A stream in one piece, a stock zlib stream, and pieces whose data holds
  // the closing bytes are not read this way.
  std::vector<uint8_t> withNoise = text;
  withNoise.insert(withNoise.begin() + 700000, noise.begin(), noise.end());
  std::vector<uint8_t> packed;
  ASSERT_TRUE(CompressZlibInPieces(6, withNoise.data(), withNoise.size(), 4, packed));
  std::vector<uint8_t> out(withNoise.size());
  EXPECT_FALSE(InflateZlibPieces(packed.data(), packed.size(), 4, out.data(), out.size()));
  ASSERT_TRUE(CompressZlibInPieces(6, text.data(), text.size(), 1, packed));
  EXPECT_FALSE(InflateZlibPieces(packed.data(), packed.size(), 2, out.data(), text.size()));
  uLongf stockSize = compressBound(text.size());
  std::vector<uint8_t> stock(stockSize);
  ASSERT_EQ(compress2(stock.data(), &stockSize, text.data(), text.size(), 6), Z_OK);
  EXPECT_FALSE(InflateZlibPieces(stock.data(), stockSize, 2, out.data(), text.size()));
}

TEST(ZlibPieces, LargeStreamsOfEveryShapeDecompress) {
  // What the engine writes now (its fixed number of pieces), what it wrote
  // on machines with other numbers of cores, and a stream whose pieces hold
  // the closing bytes: all read back, the expected size given or not.
  auto large = TitleText(KestrinZlibPieceMinimum + 12345, 24);
  const auto noise = RandomBytes(100000, 25);
  std::copy(noise.begin(), noise.end(), large.begin() + 1000000);
  std::memcpy(&large[1000000 + 5000], "\0\0\xFF\xFF", 4);
  std::vector<std::vector<uint8_t>> streams(1);
  ASSERT_TRUE(KestrinInternalCompressBuffer(acaZLIB, 9, large.data(), large.size(), streams[0]));
  for (int pieces : {1, 2, 3, 8}) {
    streams.emplace_back();
    ASSERT_TRUE(CompressZlibInPieces(6, large.data(), large.size(), pieces, streams.back()));
  }
  for (const auto& packed : streams) {
    for (size_t expected : {large.size(), size_t{0}}) {
      size_t size = expected;
      std::vector<uint8_t> out;
      ASSERT_TRUE(KestrinInternalDecompressBuffer(acaZLIB, packed.data(), packed.size(), size, out));
      EXPECT_EQ(size, large.size());
      EXPECT_TRUE(out == large);
    }
    // Damage is found on every way.
    std::vector<uint8_t> damaged = packed;
    damaged[damaged.size() - 2] ^= 1;
    size_t size = large.size();
    std::vector<uint8_t> out;
    EXPECT_FALSE(KestrinInternalDecompressBuffer(acaZLIB, damaged.data(), damaged.size(), size, out));
    EXPECT_TRUE(out.empty());
  }
}

TEST(ZlibPieces, FinalBlockOfStockDeflateStreams) {
  // Raw deflate streams of the stock library: stored, fixed and dynamic
  // blocks, several of them.
  const std::vector<uint8_t> inputs[] = {TitleText(300000, 17), RandomBytes(100000, 18), TitleText(20, 19), {}};
  for (const auto& input : inputs) {
    for (int level : {0, 1, 9}) {
      z_stream zs{};
      ASSERT_EQ(deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
      std::vector<uint8_t> raw(deflateBound(&zs, input.size()));
      zs.next_in = const_cast<Bytef*>(input.data());
      zs.avail_in = static_cast<uInt>(input.size());
      zs.next_out = raw.data();
      zs.avail_out = static_cast<uInt>(raw.size());
      ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
      raw.resize(zs.total_out);
      deflateEnd(&zs);
      uint64_t header = 0, end = 0;
      ASSERT_TRUE(FindFinalDeflateBlock(raw.data(), raw.size(), header, end)) << input.size() << " " << level;
      EXPECT_EQ((end + 7) / 8, raw.size());
      EXPECT_LT(header, end);
      EXPECT_EQ((raw[header / 8] >> (header % 8)) & 1, 1);  // the final mark
      // Cut short, the stream has no final block.
      for (size_t cut : {size_t{0}, raw.size() / 2, raw.size() - 1}) {
        uint64_t h, e;
        EXPECT_FALSE(FindFinalDeflateBlock(raw.data(), cut, h, e)) << cut;
      }
    }
  }
  const uint8_t reserved[] = {0x07, 0x00};  // block type 3
  uint64_t h, e;
  EXPECT_FALSE(FindFinalDeflateBlock(reserved, sizeof reserved, h, e));
}

TEST(CompressionBuffer, ExpectedSizeBoundsTheOutput) {
  const auto data = TitleText(30000, 8);
  for (auto algorithm : {acaZLIB, acaBZIP, acaPPM}) {
    SCOPED_TRACE(int(algorithm));
    std::vector<uint8_t> packed, out;
    ASSERT_TRUE(KestrinInternalCompressBuffer(algorithm, 9, data.data(), data.size(), packed));
    size_t size = data.size() - 1;
    EXPECT_FALSE(KestrinInternalDecompressBuffer(algorithm, packed.data(), packed.size(), size, out));
    EXPECT_EQ(size, data.size() - 1);
    EXPECT_TRUE(out.empty());
    // A size far beyond what the data holds is never allocated up front.
    size = size_t{1} << 40;
    const bool ok = KestrinInternalDecompressBuffer(algorithm, packed.data(), packed.size(), size, out);
    if (algorithm == acaPPM) {
      EXPECT_FALSE(ok);  // the data records its own size
    } else {
      EXPECT_TRUE(ok);
      EXPECT_EQ(size, data.size());
    }
  }
  std::vector<uint8_t> out;
  size_t size = 0;
  const uint8_t byte = 0;
  EXPECT_FALSE(KestrinInternalDecompressBuffer(acaNone, &byte, 1, size, out));
  EXPECT_FALSE(KestrinInternalDecompressBuffer(acaZLIB, &byte, 0, size, out));
}

TEST(CompressionBuffer, DamagedDataFailsOrKeepsItsSize) {
  const auto data = TitleText(40000, 9);
  for (auto algorithm : {acaZLIB, acaBZIP, acaPPM}) {
    SCOPED_TRACE(int(algorithm));
    std::vector<uint8_t> packed, out;
    ASSERT_TRUE(KestrinInternalCompressBuffer(algorithm, 6, data.data(), data.size(), packed));
    // Every cut short stream fails.
    for (size_t cut = 0; cut < packed.size(); cut += 1 + cut / 4) {
      size_t size = 0;
      EXPECT_FALSE(KestrinInternalDecompressBuffer(algorithm, packed.data(), cut, size, out)) << "cut " << cut;
    }
    // Altered bytes fail, or still give the data (zlib and bzip2 check their
    // output), or for PPM, which leaves checking to its callers, keep to the
    // recorded size.
    std::mt19937 gen(10);
    for (int i = 0; i < 200; ++i) {
      auto bad = packed;
      bad[gen() % bad.size()] ^= static_cast<uint8_t>(1 + gen() % 255);
      size_t size = data.size();
      if (KestrinInternalDecompressBuffer(algorithm, bad.data(), bad.size(), size, out)) {
        EXPECT_EQ(size, data.size());
        EXPECT_EQ(out.size(), data.size());
        if (algorithm != acaPPM) {
          EXPECT_TRUE(out == data);
        }
      }
    }
  }
}

TEST(CompressionBuffer, FreshBufferFormAgreesWithTheVectorForm) {
  // Small and large (pieced) streams of every algorithm, a large stream of
  // the stock library (read in one pass) and damaged ones, with the exact
  // size, none, too small a size and one far beyond the data: both forms
  // succeed or fail alike and give the same bytes and size.
  auto large = TitleText(KestrinZlibPieceMinimum + 4321, 31);
  large.insert(large.end(), 500000, 0);
  auto small = TitleText(30000, 32);
  struct TCase {
    TKestrinCompressionAlgorithm algorithm;
    const std::vector<uint8_t>* data;
    std::vector<uint8_t> packed;
  };
  std::vector<TCase> cases;
  for (auto algorithm : {acaZLIB, acaBZIP, acaPPM})
    for (const auto* data : {&small, &large}) {
      if (algorithm == acaPPM && data == &large) continue;
      cases.push_back({algorithm, data, {}});
      ASSERT_TRUE(KestrinInternalCompressBuffer(algorithm, 9, data->data(), data->size(), cases.back().packed));
    }
  uLongf stockSize = compressBound(large.size());
  std::vector<uint8_t> stock(stockSize);
  ASSERT_EQ(compress2(stock.data(), &stockSize, large.data(), large.size(), 6), Z_OK);
  stock.resize(stockSize);
  cases.push_back({acaZLIB, &large, stock});
  const size_t count = cases.size();
  for (size_t i = 0; i < count; ++i) {
    cases.push_back(cases[i]);
    cases.back().packed[cases.back().packed.size() / 2] ^= 0x21;
  }
  for (const TCase& c : cases) {
    for (size_t expected : {c.data->size(), size_t{0}, c.data->size() - 1, size_t{1} << 40}) {
      SCOPED_TRACE(std::to_string(c.algorithm) + ": " + std::to_string(c.packed.size()) + " bytes, expected " +
                   std::to_string(expected));
      size_t vectorSize = expected;
      std::vector<uint8_t> vectorOut;
      const bool vectorOk =
          KestrinInternalDecompressBuffer(c.algorithm, c.packed.data(), c.packed.size(), vectorSize, vectorOut);
      size_t freshSize = expected;
      std::unique_ptr<uint8_t[]> freshOut(new uint8_t[1]);
      const bool freshOk =
          KestrinInternalDecompressBuffer(c.algorithm, c.packed.data(), c.packed.size(), freshSize, freshOut);
      ASSERT_EQ(freshOk, vectorOk);
      EXPECT_EQ(freshSize, vectorSize);
      if (!freshOk) {
        EXPECT_EQ(freshOut, nullptr);
        continue;
      }
      ASSERT_NE(freshOut, nullptr);
      EXPECT_TRUE(std::equal(vectorOut.begin(), vectorOut.end(), freshOut.get()));
    }
  }
}

}  // namespace
}  // namespace kestrin
