// The stream through which every blob value is read and written: the value's
// bytes kept in an underlying stream as a chain of separately compressed
// blocks, each with a header carrying its sizes and a CRC32 of its data, so
// that reading a range decompresses only the blocks that cover it.  With
// algorithm acaNone the value is its raw bytes, without headers.
#pragma once

#include <cstdint>
#include <vector>

#include "db/storage/compression/KestrinCompression.h"
#include "db/storage/streams/KestrinStream.h"

namespace kestrin {

// Blob block sizes: for level 0 (and the default of a field), for levels
// 1-3, 4-6 and 7-9.
inline constexpr int32_t DefaultBLOBBlockSize = 102400;
inline constexpr int32_t BlockSizeForFastest = 524288;
inline constexpr int32_t BlockSizeForNormal = 1048576;
inline constexpr int32_t BlockSizeForMax = 1572864;

// The block size a new value of `level` (0-9) uses when none is given.
int32_t BlockSizeForLevel(uint8_t level);

// Where a blob value lies in its underlying stream and how it is coded.
struct TKestrinBLOBDescriptor {
  // Uncompressed bytes per block; 0 = choose from the level.
  int32_t BlockSize = 0;
  int64_t BlockCount = 0;
  int64_t UncompressedSize = 0;
  // Where the first block (or, uncompressed, the first byte) lies.
  int64_t StartPosition = 0;
  TKestrinCompressionAlgorithm CompressionAlgorithm = acaNone;
  uint8_t CompressionMode = 0;
};

// The 20-byte little-endian header in front of each compressed block.
struct TKestrinCompressedStreamBlockHeader {
  int32_t CompressedSize = 0;
  int32_t UncompressedSize = 0;
  uint32_t Crc32 = 0;
  // 20 + CompressedSize: the distance to the next block's header.
  int64_t BlockLength = 0;
};

inline constexpr int32_t CompressedStreamBlockHeaderSize = 20;

// A block header and where it lies in the underlying stream.
struct TKestrinCompressedStreamBlockHeaderEntry {
  TKestrinCompressedStreamBlockHeader Header;
  int64_t Position = 0;
};

using TKestrinCompressedStreamBlockHeadersArray = std::vector<TKestrinCompressedStreamBlockHeaderEntry>;

// One blob value seen as a plain stream of its uncompressed bytes.  The
// underlying stream is not owned and must outlive this one; the value runs
// from the descriptor's start position to the underlying stream's end.
class TKestrinCompressedBLOBStream : public TKestrinStream {
 public:
  // Seeks `underlying` to the start position (10103 when it cannot).  With a
  // compression algorithm, a new value (`isNew`) starts with no blocks and
  // a block size of 0 becomes the level's; an existing value's block list
  // is read from the headers (LoadHeaders).  Uncompressed, an existing value
  // has the descriptor's size; an underlying stream too short for it fails
  // with 10081 "Stream size = %d too small. Should be at least = %d" unless
  // `tolerant`, which cuts the value to the bytes present.
  //
  // Reading headers fails with 10082 "Stream size = %d too small. Should be
  // at least = %d" when a header or its data runs past the end (a tolerant
  // stream keeps the complete blocks before it instead), with 10083 "Cannot
  // set stream position to %d. Position = %d, Size = %d" when a header's
  // block length is not 20 + its compressed size, and with 10088
  // "Decompress buffer failed. UncompSize = %d, Header.UncompSize = %d" when
  // a block's uncompressed size does not fit the block size (every block
  // but the last holds exactly block-size bytes).
  TKestrinCompressedBLOBStream(TKestrinStream* underlying, bool tolerant, bool isNew,
                               const TKestrinBLOBDescriptor& descriptor);

  // Errors while loading a block: 10086 (short read), 10087 "Decompress
  // buffer failed. CompAlg = %d, InSize = %d, OutSize = %d", 10088 (size
  // mismatch), 10089 "Decompress buffer failed. CheckSum = %d,
  // Header.Crc32 = %d"; a step that would copy nothing: 10090.
  int64_t Read(void* buffer, int64_t count) override;
  // Writes at the position, extending the value with zero bytes first when
  // the position lies beyond the end.  Errors: 10085 (compression failed),
  // 10091/10092 (extension), 10099/10100/10101 (placing and writing a
  // block).
  int64_t Write(const void* buffer, int64_t count) override;
  // Only moves the position (uncompressed: seeks the underlying stream to
  // start + position).  A target before the start is refused.
  int64_t Seek(int64_t offset, TKestrinSeekOrigin origin) override;
  // Grows with zero bytes (10097, 10098) or cuts the value (10093-10096).
  void SetSize(int64_t newSize) override;
  int64_t GetSize() override { return size_; }

  // The underlying stream's size.
  int64_t GetCompressedSize();
  // (1 - compressed / uncompressed) x 100; 0 uncompressed or when empty.
  float GetCompressionRate() const { return compressionRate_; }
  // The descriptor with the current block count and uncompressed size.
  const TKestrinBLOBDescriptor& Descriptor() const { return descriptor_; }
  const TKestrinCompressedStreamBlockHeadersArray& Headers() const { return headers_; }
  // How many blocks were decompressed since construction.
  int64_t BlocksDecompressed() const { return blocksDecompressed_; }

 private:
  bool Compressed() const { return descriptor_.CompressionAlgorithm != acaNone; }
  void LoadHeaders();
  // Makes block `k` the cached block (decompressing it unless cached).
  void LoadBlock(int64_t k);
  // Compresses `data` as block `k`, writes header and data at `position`
  // (error codes for the seek, the header and the data), and makes it the
  // cached block.  Returns the header written.
  TKestrinCompressedStreamBlockHeader InternalWriteBlock(int64_t k, int64_t position,
                                                         std::vector<uint8_t> data, int32_t seekError,
                                                         int32_t headerError, int32_t dataError);
  // Rewrites block `k` with new data; when the compressed length changes,
  // the blocks behind it move.
  void ReplaceBlock(int64_t k, std::vector<uint8_t> data);
  // Cuts the underlying stream just behind the last block (`sizeError`
  // when it does not end there afterwards).
  void TruncateUnderlying(int32_t sizeError);
  int64_t EndOfBlocks() const;
  void UpdateTotals();
  int64_t WriteCompressed(const uint8_t* data, int64_t count);
  void SetSizeCompressed(int64_t newSize);

  TKestrinStream* underlying_;
  TKestrinBLOBDescriptor descriptor_;
  TKestrinCompressedStreamBlockHeadersArray headers_;
  bool tolerant_;
  int64_t size_ = 0;
  int64_t compressedSize_ = 0;
  int64_t position_ = 0;
  float compressionRate_ = 0;
  // The last block decompressed or written, -1 for none.
  int64_t cachedBlock_ = -1;
  std::vector<uint8_t> cache_;
  int64_t blocksDecompressed_ = 0;
};

}  // namespace kestrin
