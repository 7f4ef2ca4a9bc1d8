// The compressed blob stream: block layout, reads that touch only the blocks
// they need, damaged and forged block chains, tolerant opening, block sizes
// per level, uncompressed values, and random writes/resizes checked against
// a plain byte vector.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "db/storage/streams/KestrinBlobStream.h"
#include "db/values/KestrinException.h"
#include "tests/db/storage/streams/test_stream_contents.h"
#include "tests/support/EngineError.h"

namespace kestrin {
namespace {

// Returns the same bytes for the same seed, so a fresh StoredValue holds exactly the value another
// one holds; the random edits below pass random() as the seed so that each written piece differs.
std::vector<uint8_t> Sample(size_t size, uint32_t seed = 7) {
  // Text-like bytes: compressible but not trivially.
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<uint8_t>('a' + random() % 12);
  return bytes;
}

// BlockSize 0 leaves the block size to the stream, which then picks one from the level given here
// as CompressionMode, as the level test below shows.
TKestrinBLOBDescriptor Zlib(int32_t blockSize, uint8_t level = 1) {
  TKestrinBLOBDescriptor descriptor;
  descriptor.BlockSize = blockSize;
  descriptor.CompressionAlgorithm = acaZLIB;
  descriptor.CompressionMode = level;
  return descriptor;
}

using storage_test::ReadAll;

// A 250,000-byte value stored with block size 102,400: the stored bytes and
// the descriptor the writer ended with.
struct StoredValue {
  // 250,000 bytes at 102,400 per block give two full blocks and a last one of 250000 - 2 * 102400
  // = 45,200 bytes. The descriptor and headers are taken from the writer because the reader needs
  // them to open the same bytes.
  StoredValue() {
    TKestrinCompressedBLOBStream writer(&stored, false, true, Zlib(102400));
    EXPECT_EQ(writer.Write(value.data(), static_cast<int64_t>(value.size())), 250000);
    descriptor = writer.Descriptor();
    headers = writer.Headers();
  }

  // Header field at `offset` of block `k`, overwritten with `value`.
  template <typename T>
  void Forge(size_t k, int offset, T value) {
    // The offsets used by the tests below are 0 for the compressed size (int32), 4 for the
    // uncompressed size (int32), 8 for the checksum (uint32) and 12 for the block length (int64),
    // inside a 20-byte header. The bytes are overwritten in place, so the stored size does not
    // change.
    stored.SetPosition(headers[k].Position + offset);
    stored.Write(&value, sizeof value);
  }

  // Default member initializers run before the constructor body, so value is filled before the
  // writer reads it.
  std::vector<uint8_t> value = Sample(250000);
  TKestrinMemoryStream stored;
  TKestrinBLOBDescriptor descriptor;
  TKestrinCompressedStreamBlockHeadersArray headers;
};

TEST(StoredBlob, IsThreeBlocksAndReadsBack) {
  StoredValue v;
  // 250000 / 102400 rounded up gives 3 blocks.
  EXPECT_EQ(v.descriptor.BlockCount, 3);
  EXPECT_EQ(v.descriptor.UncompressedSize, 250000);
  ASSERT_EQ(v.headers.size(), 3u);
  const int32_t sizes[] = {102400, 102400, 45200};
  int64_t position = 0;
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(v.headers[k].Header.UncompressedSize, sizes[k]);
    EXPECT_EQ(v.headers[k].Position, position);
    // Each block is its 20-byte header followed by its compressed bytes, and the next block starts
    // right after it.
    EXPECT_EQ(v.headers[k].Header.BlockLength, 20 + v.headers[k].Header.CompressedSize);
    position += v.headers[k].Header.BlockLength;
  }
  // The stored stream is exactly the chain of blocks, with no trailing bytes.
  EXPECT_EQ(v.stored.GetSize(), position);

  TKestrinCompressedBLOBStream reader(&v.stored, false, false, v.descriptor);
  EXPECT_EQ(reader.GetSize(), 250000);
  EXPECT_EQ(ReadAll(reader), v.value);
  EXPECT_EQ(reader.GetCompressedSize(), v.stored.GetSize());
  EXPECT_GT(reader.GetCompressionRate(), 30.0f);
}

TEST(StoredBlob, ReadAcrossTwoBlocksDecompressesOnlyThose) {
  StoredValue v;
  // Block 1 is damaged: a read that does not touch it must not notice.
  v.Forge<uint32_t>(0, 8, v.headers[0].Header.Crc32 ^ 1);
  TKestrinCompressedBLOBStream reader(&v.stored, false, false, v.descriptor);
  // Bytes 204795..204804 lie in the second block (102400..204799) and the third (from 204800),
  // five in each, so the damaged first block is never decompressed.
  reader.SetPosition(204795);
  uint8_t bytes[10];
  ASSERT_EQ(reader.Read(bytes, 10), 10);
  EXPECT_EQ(0, std::memcmp(bytes, v.value.data() + 204795, 10));
  EXPECT_EQ(reader.BlocksDecompressed(), 2);
  EXPECT_EQ(reader.GetPosition(), 204805);

  reader.SetPosition(0);
  // Going back to 0 has to decompress the first block, and its flipped checksum raises 10089.
  EngineError(10089, [&] { reader.Read(bytes, 1); });
}

TEST(StoredBlob, ForgedHeadersGiveTheirCodes) {
  StoredValue v;
  struct Case {
    const char* what;
    std::function<void(StoredValue&)> forge;
    int32_t openCode;  // error when opening, 0 if it opens
    int32_t readCode;  // otherwise the error when reading everything
  };
  // These header copies stay valid for every fresh StoredValue, since each one writes the same
  // value with the same settings.
  const auto c1 = v.headers[1].Header;
  const auto c2 = v.headers[2].Header;
  const Case cases[] = {
      {"checksum", [&](StoredValue& s) { s.Forge<uint32_t>(1, 8, c1.Crc32 + 1); }, 0, 10089},
      {"compressed bytes",
       [&](StoredValue& s) { s.Forge<uint32_t>(2, 20 + c2.CompressedSize / 2, 0xDEADBEEF); }, 0, 10087},
      {"last block claims fewer bytes", [&](StoredValue& s) { s.Forge<int32_t>(2, 4, 45199); }, 0, 10087},
      {"last block claims more than a block", [&](StoredValue& s) { s.Forge<int32_t>(2, 4, 102401); }, 10088,
       0},
      {"middle block not full", [&](StoredValue& s) { s.Forge<int32_t>(1, 4, 102399); }, 10088, 0},
      {"zero uncompressed size", [&](StoredValue& s) { s.Forge<int32_t>(0, 4, 0); }, 10088, 0},
      {"block length disagrees", [&](StoredValue& s) { s.Forge<int64_t>(1, 12, c1.BlockLength + 1); }, 10083,
       0},
      {"block length zero", [&](StoredValue& s) { s.Forge<int64_t>(0, 12, 0); }, 10083, 0},
      {"negative compressed size",
       [&](StoredValue& s) {
         // The block length is set to 20 + (-5) = 15, so it agrees with the forged size, and only
         // the negative size itself can cause the rejection.
         s.Forge<int32_t>(1, 0, -5);
         s.Forge<int64_t>(1, 12, 15);
       },
       10083, 0},
      {"compressed size beyond the end",
       [&](StoredValue& s) {
         // The length is kept consistent here as well. The block then runs past the end of the
         // stream and gives the same code, 10082, as a truncated stream.
         s.Forge<int32_t>(2, 0, 0x7FFFFFF0);
         s.Forge<int64_t>(2, 12, 20 + int64_t{0x7FFFFFF0});
       },
       10082, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StoredValue fresh;
    c.forge(fresh);
    // Returning a unique_ptr lets the same lambda serve as the call expected to throw and as the
    // opener for the cases that open.
    auto open = [&] {
      return std::make_unique<TKestrinCompressedBLOBStream>(&fresh.stored, false, false, fresh.descriptor);
    };
    if (c.openCode) {
      EngineError(c.openCode, open);
      continue;
    }
    auto reader = open();
    std::vector<uint8_t> bytes(250000);
    // A read of the whole value touches every block, so damage anywhere is reached.
    EngineError(c.readCode, [&] { reader->Read(bytes.data(), 250000); });
  }
}

TEST(StoredBlob, TruncatedStreamFailsUnlessTolerant) {
  StoredValue v;
  struct Case {
    int64_t cut;  // bytes kept
    int64_t tolerantSize;
  };
  // This is the start of the third block. Cutting inside its 20-byte header or inside its data
  // keeps only the first two blocks.
  const int64_t third = v.headers[2].Position;
  const Case cases[] = {
      {third + 10, 204800},  // inside the third header
      {third + 30, 204800},  // inside the third block's data
      {v.headers[1].Position, 102400},
      {0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cut);
    TKestrinMemoryStream cut;
    cut.LoadFromStreamWithPosition(v.stored, c.cut, 0);
    // A strict open of a stream that ends before the descriptor's blocks does fails with 10082.
    EngineError(10082, [&] { TKestrinCompressedBLOBStream(&cut, false, false, v.descriptor); });
    TKestrinCompressedBLOBStream tolerant(&cut, true, false, v.descriptor);
    EXPECT_EQ(tolerant.GetSize(), c.tolerantSize);
    // Only whole blocks survive, and every kept block is full, so size / 102400 gives the count;
    // for example, 204800 gives 2 and 0 gives 0.
    EXPECT_EQ(tolerant.Descriptor().BlockCount, c.tolerantSize / 102400);
    EXPECT_EQ(ReadAll(tolerant), std::vector<uint8_t>(v.value.begin(), v.value.begin() + c.tolerantSize));
  }
}

TEST(StoredBlob, ForgedBlockCountStopsAtTheStreamsEnd) {
  StoredValue v;
  TKestrinBLOBDescriptor forged = v.descriptor;
  forged.BlockCount = int64_t{1} << 40;
  // The forged count of 2^40 blocks runs past the three stored blocks. A strict open fails, while
  // a tolerant open counts only the blocks that are present.
  EngineError(10082, [&] { TKestrinCompressedBLOBStream(&v.stored, false, false, forged); });
  TKestrinCompressedBLOBStream tolerant(&v.stored, true, false, forged);
  EXPECT_EQ(tolerant.Descriptor().BlockCount, 3);
  EXPECT_EQ(tolerant.GetSize(), 250000);
}

TEST(BlobStream, NewValueTakesTheBlockSizeOfItsLevel) {
  // These pairs give the block size chosen for each listed level when the descriptor's block size
  // is 0.
  const std::pair<uint8_t, int32_t> cases[] = {{0, 102400},  {1, 524288},  {3, 524288},  {4, 1048576},
                                               {5, 1048576}, {6, 1048576}, {7, 1572864}, {9, 1572864}};
  for (auto [level, blockSize] : cases) {
    TKestrinMemoryStream underlying;
    TKestrinCompressedBLOBStream stream(&underlying, false, true, Zlib(0, level));
    EXPECT_EQ(stream.Descriptor().BlockSize, blockSize) << int(level);
    EXPECT_EQ(stream.Descriptor().BlockCount, 0);
  }
  // Level 5: 1,048,577 bytes make one full block and one of a single byte.
  TKestrinMemoryStream underlying;
  TKestrinCompressedBLOBStream stream(&underlying, false, true, Zlib(0, 5));
  auto value = Sample(1048577);
  stream.Write(value.data(), static_cast<int64_t>(value.size()));
  ASSERT_EQ(stream.Headers().size(), 2u);
  EXPECT_EQ(stream.Headers()[0].Header.UncompressedSize, 1048576);
  // 1,048,577 = 1,048,576 + 1.
  EXPECT_EQ(stream.Headers()[1].Header.UncompressedSize, 1);
}

TEST(BlobStream, ValueAfterAPrefixOfTheUnderlyingStream) {
  TKestrinMemoryStream underlying;
  underlying.Write("prefix--", 8);
  TKestrinBLOBDescriptor descriptor = Zlib(1000);
  // The value starts after the 8 bytes of "prefix--", and block positions count from there.
  descriptor.StartPosition = 8;
  auto value = Sample(2500);
  {
    TKestrinCompressedBLOBStream writer(&underlying, false, true, descriptor);
    writer.Write(value.data(), 2500);
    descriptor = writer.Descriptor();
  }
  EXPECT_EQ(descriptor.StartPosition, 8);
  TKestrinCompressedBLOBStream reader(&underlying, false, false, descriptor);
  EXPECT_EQ(ReadAll(reader), value);
  EXPECT_EQ(reader.Headers()[0].Position, 8);

  descriptor.StartPosition = INT64_MAX;
  // A start far past the end of the underlying stream is rejected with 10103.
  EngineError(10103, [&] { TKestrinCompressedBLOBStream(&underlying, false, false, descriptor); });
}

TEST(BlobStream, UncompressedValueIsItsRawBytes) {
  TKestrinMemoryStream underlying;
  underlying.Write("hdr", 3);
  // No compression algorithm is set, so the value is stored as raw bytes after the 3-byte "hdr",
  // with no blocks.
  TKestrinBLOBDescriptor descriptor;
  descriptor.StartPosition = 3;
  {
    TKestrinCompressedBLOBStream writer(&underlying, false, true, descriptor);
    writer.Write("raw value", 9);
    EXPECT_EQ(writer.GetCompressionRate(), 0.0f);
    descriptor = writer.Descriptor();
  }
  EXPECT_EQ(descriptor.UncompressedSize, 9);
  EXPECT_EQ(descriptor.BlockCount, 0);
  EXPECT_EQ(ReadAll(underlying),
            (std::vector<uint8_t>{'h', 'd', 'r', 'r', 'a', 'w', ' ', 'v', 'a', 'l', 'u', 'e'}));

  TKestrinCompressedBLOBStream reader(&underlying, false, false, descriptor);
  // Position 4 of "raw value" leaves the 5 bytes of "value", and the zeroed buffer ends the string
  // for STREQ.
  reader.SetPosition(4);
  char bytes[16] = {};
  EXPECT_EQ(reader.Read(bytes, 16), 5);
  EXPECT_STREQ(bytes, "value");
  reader.SetSize(3);
  // Shrinking the value to 3 bytes cuts the underlying stream to 3 + 3 = 6.
  EXPECT_EQ(underlying.GetSize(), 6);

  descriptor.UncompressedSize = 20;
  // The descriptor claims 20 bytes where only 3 remain after the start, so a strict open fails
  // with 10081, and a tolerant one keeps the 3 bytes that exist.
  EngineError(10081, [&] { TKestrinCompressedBLOBStream(&underlying, false, false, descriptor); });
  TKestrinCompressedBLOBStream tolerant(&underlying, true, false, descriptor);
  EXPECT_EQ(tolerant.GetSize(), 3);
}

TEST(BlobStream, CompressionFailureIsReported) {
  TKestrinMemoryStream underlying;
  TKestrinBLOBDescriptor descriptor = Zlib(100);
  // 9 is not an algorithm the stream knows, so the write reports 10085.
  descriptor.CompressionAlgorithm = static_cast<TKestrinCompressionAlgorithm>(9);
  TKestrinCompressedBLOBStream stream(&underlying, false, true, descriptor);
  EngineError(10085, [&] { stream.Write("x", 1); });
}

// Random writes, seeks beyond the end and size changes, mirrored on a
// vector; the stored value is reopened from its underlying bytes at the
// end.  Small blocks make every path (rewrite of a middle block, cut blocks,
// zero extension over several blocks) frequent.
TEST(BlobStream, RandomEditsMatchAPlainVector) {
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    TKestrinMemoryStream underlying;
    TKestrinCompressedBLOBStream stream(&underlying, false, true, Zlib(64));
    std::vector<uint8_t> model;
    for (int step = 0; step < 300; ++step) {
      switch (random() % 4) {
        case 0:
        case 1: {
          // A write may start up to 99 bytes past the end; the gap reads back as zeros, and the
          // model mirrors it by resizing with 0.
          size_t at = random() % (model.size() + 100);
          auto piece = Sample(1 + random() % 200, random());
          stream.SetPosition(static_cast<int64_t>(at));
          ASSERT_EQ(stream.Write(piece.data(), static_cast<int64_t>(piece.size())),
                    static_cast<int64_t>(piece.size()));
          if (model.size() < at + piece.size()) model.resize(at + piece.size(), 0);
          std::copy(piece.begin(), piece.end(), model.begin() + at);
          EXPECT_EQ(stream.GetPosition(), static_cast<int64_t>(at + piece.size()));
          break;
        }
        case 2: {
          // Sizes up to 149 bytes past the end both extend the value with zeros and cut it.
          size_t size = random() % (model.size() + 150);
          stream.SetSize(static_cast<int64_t>(size));
          model.resize(size, 0);
          break;
        }
        case 3: {
          size_t at = model.empty() ? 0 : random() % model.size();
          size_t count = random() % 300;
          std::vector<uint8_t> bytes(count);
          stream.SetPosition(static_cast<int64_t>(at));
          int64_t read = stream.Read(bytes.data(), static_cast<int64_t>(count));
          // Reads start inside the value and are clipped at its end; for example, at = 10, count =
          // 50 with a size of 30 expects 20 bytes.
          size_t expected = std::min(count, model.size() - std::min(at, model.size()));
          ASSERT_EQ(read, static_cast<int64_t>(expected));
          EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + read, model.begin() + at));
          break;
        }
      }
      ASSERT_EQ(stream.GetSize(), static_cast<int64_t>(model.size()));
    }
    EXPECT_EQ(ReadAll(stream), model);
    // Reopening from the final descriptor checks that the edits left a valid block chain in the
    // underlying bytes, not just correct cached state.
    TKestrinCompressedBLOBStream reopened(&underlying, false, false, stream.Descriptor());
    EXPECT_EQ(ReadAll(reopened), model);
    // No stale bytes may remain past the last block; when no blocks remain, the underlying stream
    // must be empty.
    EXPECT_EQ(underlying.GetSize(),
              reopened.Headers().empty()
                  ? 0
                  : reopened.Headers().back().Position + reopened.Headers().back().Header.BlockLength);
  }
}

}  // namespace
}  // namespace kestrin
