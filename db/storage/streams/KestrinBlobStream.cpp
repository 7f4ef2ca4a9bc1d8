// The compressed blob stream: block list, block cache, reads, writes and
// size changes over an underlying stream.
#include "db/storage/streams/KestrinBlobStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

// Headers are copied field by field with memcpy into the 20-byte little-endian layout, so the
// stored form matches only on a little-endian host; the build stops elsewhere.
static_assert(std::endian::native == std::endian::little, "block headers are read and written in host order");

namespace {

// Each step passes its own error code, so a failure tells where it happened.
constexpr int32_t kUncompressedTooSmall = codes::kBlobStreamUncompressedTooSmall;
constexpr int32_t kHeadersTooSmall = codes::kBlobStreamHeadersTooSmall;
constexpr int32_t kHeaderSeek = codes::kBlobStreamHeaderSeek;
constexpr int32_t kCompressFailed = codes::kBlobStreamCompressFailed;
constexpr int32_t kBlockReadFailed = codes::kBlobStreamBlockReadFailed;
constexpr int32_t kDecompressFailed = codes::kBlobStreamDecompressFailed;
constexpr int32_t kDecompressSize = codes::kBlobStreamDecompressSize;
constexpr int32_t kChecksum = codes::kBlobStreamChecksum;
constexpr int32_t kReadNothing = codes::kBlobStreamReadNothing;
constexpr int32_t kExtendSeek = codes::kBlobStreamExtendSeek;
constexpr int32_t kExtendSize = codes::kBlobStreamExtendSize;
constexpr int32_t kShrinkSize = codes::kBlobStreamShrinkSize;
constexpr int32_t kShrinkSeek = codes::kBlobStreamShrinkSeek;
constexpr int32_t kShrinkHeader = codes::kBlobStreamShrinkHeader;
constexpr int32_t kShrinkData = codes::kBlobStreamShrinkData;
constexpr int32_t kGrowWrite = codes::kBlobStreamGrowWrite;
constexpr int32_t kGrowSize = codes::kBlobStreamGrowSize;
constexpr int32_t kBlockSeek = codes::kBlobStreamBlockSeek;
constexpr int32_t kBlockHeader = codes::kBlobStreamBlockHeader;
constexpr int32_t kBlockData = codes::kBlobStreamBlockData;
constexpr int32_t kStartSeek = codes::kBlobStreamStartSeek;

// Layout: compressed size at 0, uncompressed size at 4, CRC32 at 8 and the 8-byte block length at
// 12; DecodeHeader reads the same offsets.
void EncodeHeader(const TKestrinCompressedStreamBlockHeader& header, uint8_t* out) {
  std::memcpy(out, &header.CompressedSize, 4);
  std::memcpy(out + 4, &header.UncompressedSize, 4);
  std::memcpy(out + 8, &header.Crc32, 4);
  std::memcpy(out + 12, &header.BlockLength, 8);
}

TKestrinCompressedStreamBlockHeader DecodeHeader(const uint8_t* in) {
  TKestrinCompressedStreamBlockHeader header;
  std::memcpy(&header.CompressedSize, in, 4);
  std::memcpy(&header.UncompressedSize, in + 4, 4);
  std::memcpy(&header.Crc32, in + 8, 4);
  std::memcpy(&header.BlockLength, in + 12, 8);
  return header;
}

// a + b for the figures of messages, held at the ends of the range instead
// of overflowing on forged sizes.
int64_t SaturatedSum(int64_t a, int64_t b) {
  int64_t sum;
  // On overflow the result saturates toward the sign of b, e.g. INT64_MAX + 1 gives INT64_MAX.
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? INT64_MAX : INT64_MIN;
}

}  // namespace

// Levels above 9 fall to the last case and get BlockSizeForMax.
int32_t BlockSizeForLevel(uint8_t level) {
  if (level == 0) return DefaultBLOBBlockSize;
  if (level <= 3) return BlockSizeForFastest;
  if (level <= 6) return BlockSizeForNormal;
  return BlockSizeForMax;
}

TKestrinCompressedBLOBStream::TKestrinCompressedBLOBStream(TKestrinStream* underlying, bool tolerant,
                                                           bool isNew,
                                                           const TKestrinBLOBDescriptor& descriptor)
    : underlying_(underlying), descriptor_(descriptor), tolerant_(tolerant) {
  BlockSize = DefaultBLOBBlockSize;
  // A negative start is clamped to 0 before the seek.
  descriptor_.StartPosition = std::max<int64_t>(descriptor_.StartPosition, 0);
  SetStreamPosition(*underlying_, kStartSeek, descriptor_.StartPosition);
  if (Compressed()) {
    // The block size must be positive because reads and writes find a byte's block by dividing its
    // position by it.
    if (descriptor_.BlockSize <= 0) descriptor_.BlockSize = BlockSizeForLevel(descriptor_.CompressionMode);
    if (isNew) {
      descriptor_.BlockCount = 0;
      descriptor_.UncompressedSize = 0;
    } else {
      // LoadHeaders reads from the position the seek above has just set, so the seek must come
      // first.
      LoadHeaders();
    }
  } else {
    // An uncompressed value has no blocks; its raw bytes follow the start position directly.
    descriptor_.BlockCount = 0;
    if (isNew) {
      descriptor_.UncompressedSize = 0;
    } else {
      // Example: start 100, size 50, underlying size 130 gives 30 available, less than 50, so a
      // tolerant stream keeps 30 bytes and any other throws.
      int64_t wanted = std::max<int64_t>(descriptor_.UncompressedSize, 0);
      int64_t available = std::max<int64_t>(underlying_->GetSize() - descriptor_.StartPosition, 0);
      if (available < wanted) {
        if (!tolerant_)
          throw EKestrinException(kUncompressedTooSmall,
                                  "Stream size = %d too small. Should be at least = %d",
                                  underlying_->GetSize(), SaturatedSum(descriptor_.StartPosition, wanted));
        wanted = available;
      }
      descriptor_.UncompressedSize = wanted;
    }
    // Only the uncompressed case sets size_ here; compressed, UpdateTotals sums it from the
    // headers.
    size_ = descriptor_.UncompressedSize;
  }
  // This writes the size back into the descriptor and, for a compressed value, the block count.
  UpdateTotals();
}

void TKestrinCompressedBLOBStream::LoadHeaders() {
  const int64_t blockSize = descriptor_.BlockSize;
  const int64_t streamSize = underlying_->GetSize();
  int64_t position = descriptor_.StartPosition;
  headers_.clear();
  // The descriptor's block count says how many headers to follow; each header lies at the previous
  // one's position plus its block length.
  for (int64_t i = 0; i < descriptor_.BlockCount; ++i) {
    // Room for the header is checked before reading it, so the message names the size needed
    // rather than reporting a bare short read.
    if (streamSize - position < CompressedStreamBlockHeaderSize) {
      // A tolerant stream stops after the last complete block, and UpdateTotals then counts only
      // those blocks.
      if (tolerant_) break;
      throw EKestrinException(kHeadersTooSmall, "Stream size = %d too small. Should be at least = %d",
                              streamSize, position + CompressedStreamBlockHeaderSize);
    }
    uint8_t raw[CompressedStreamBlockHeaderSize];
    LoadDataFromStream(raw, CompressedStreamBlockHeaderSize, *underlying_, kHeadersTooSmall);
    TKestrinCompressedStreamBlockHeader header = DecodeHeader(raw);
    // A block length other than 20 + C would send the next header anywhere
    // (or nowhere, for 0): the chain is broken.
    if (header.CompressedSize < 0 ||
        header.BlockLength != CompressedStreamBlockHeaderSize + int64_t{header.CompressedSize})
      throw EKestrinException(kHeaderSeek, "Cannot set stream position to %d. Position = %d, Size = %d",
                              SaturatedSum(position, header.BlockLength), position, streamSize);
    // Room for the block's data is checked although the data is not read now; LoadBlock reads it
    // on demand.
    if (streamSize - position < header.BlockLength) {
      if (tolerant_) break;
      throw EKestrinException(kHeadersTooSmall, "Stream size = %d too small. Should be at least = %d",
                              streamSize, position + header.BlockLength);
    }
    // Every block but the last holds exactly block-size bytes; reads find a
    // byte's block by division, so anything else would point them astray.
    if (header.UncompressedSize <= 0 || header.UncompressedSize > blockSize)
      throw EKestrinException(kDecompressSize,
                              "Decompress buffer failed. UncompSize = %d, Header.UncompSize = %d", blockSize,
                              header.UncompressedSize);
    // The previous block is checked once another follows it, so only the final block may be short;
    // e.g. with 102400, the sizes 102400, 102400, 5000 pass, and 5000 followed by 102400 fails.
    if (!headers_.empty() && headers_.back().Header.UncompressedSize != blockSize)
      throw EKestrinException(kDecompressSize,
                              "Decompress buffer failed. UncompSize = %d, Header.UncompSize = %d", blockSize,
                              headers_.back().Header.UncompressedSize);
    // The position stored is that of the header itself; the data starts 20 bytes later.
    headers_.push_back({header, position});
    position += header.BlockLength;
    // The seek to the next header skips the compressed data.
    SetStreamPosition(*underlying_, kHeaderSeek, position);
  }
  UpdateTotals();
}

void TKestrinCompressedBLOBStream::UpdateTotals() {
  // Example: three blocks of 102400 bytes, each compressed to 30000, give size 307200, compressed
  // size 90000 and a rate of (1 - 90000/307200) x 100, about 70.7.
  if (Compressed()) {
    size_ = 0;
    compressedSize_ = 0;
    for (const auto& entry : headers_) {
      size_ += entry.Header.UncompressedSize;
      compressedSize_ += entry.Header.CompressedSize;
    }
    descriptor_.BlockCount = static_cast<int64_t>(headers_.size());
    compressionRate_ =
        size_ > 0 ? static_cast<float>((1.0 - static_cast<double>(compressedSize_) / size_) * 100.0) : 0;
  } else {
    compressionRate_ = 0;
  }
  descriptor_.UncompressedSize = size_;
  // The cached index is dropped when the block list was cut below it, so LoadBlock does not treat
  // a removed block as cached.
  if (cachedBlock_ >= static_cast<int64_t>(headers_.size())) cachedBlock_ = -1;
}

int64_t TKestrinCompressedBLOBStream::EndOfBlocks() const {
  // With no blocks the end is the start position, which is where the first block is written.
  if (headers_.empty()) return descriptor_.StartPosition;
  return headers_.back().Position + headers_.back().Header.BlockLength;
}

// This counts all of the underlying stream, including headers and any bytes before the start
// position.
int64_t TKestrinCompressedBLOBStream::GetCompressedSize() { return underlying_->GetSize(); }

void TKestrinCompressedBLOBStream::LoadBlock(int64_t k) {
  // A hit on the cached block costs nothing, so sequential reads within one block decompress it
  // only once.
  if (cachedBlock_ == k) return;
  const TKestrinCompressedStreamBlockHeaderEntry& entry = headers_[static_cast<size_t>(k)];
  const auto& header = entry.Header;
  std::vector<uint8_t> compressed(static_cast<size_t>(header.CompressedSize));
  // The compressed data lies right after the 20-byte header.
  SetStreamPosition(*underlying_, kBlockReadFailed, entry.Position + CompressedStreamBlockHeaderSize);
  LoadDataFromStream(compressed.data(), header.CompressedSize, *underlying_, kBlockReadFailed);
  size_t size = static_cast<size_t>(header.UncompressedSize);
  std::vector<uint8_t> data;
  if (!KestrinInternalDecompressBuffer(descriptor_.CompressionAlgorithm, compressed.data(), compressed.size(),
                                       size, data))
    throw EKestrinException(kDecompressFailed,
                            "Decompress buffer failed. CompAlg = %d, InSize = %d, OutSize = %d",
                            descriptor_.CompressionAlgorithm, header.CompressedSize, header.UncompressedSize);
  // The size check runs before the CRC32 check, so a wrong length fails with its own code.
  if (data.size() != static_cast<size_t>(header.UncompressedSize))
    throw EKestrinException(kDecompressSize,
                            "Decompress buffer failed. UncompSize = %d, Header.UncompSize = %d", data.size(),
                            header.UncompressedSize);
  uint32_t crc = CRC32(0, data.data(), static_cast<int64_t>(data.size()));
  if (crc != header.Crc32)
    throw EKestrinException(kChecksum, "Decompress buffer failed. CheckSum = %d, Header.Crc32 = %d", crc,
                            header.Crc32);
  // Only real decompressions are counted, not cache hits.
  ++blocksDecompressed_;
  // The cache is replaced only after every check has passed, so a failed load leaves the previous
  // cached block and its index intact.
  cache_ = std::move(data);
  cachedBlock_ = k;
}

TKestrinCompressedStreamBlockHeader TKestrinCompressedBLOBStream::InternalWriteBlock(
    int64_t k, int64_t position, std::vector<uint8_t> data, int32_t seekError, int32_t headerError,
    int32_t dataError) {
  TKestrinCompressedStreamBlockHeader header;
  // The CRC32 covers the uncompressed bytes, which is what LoadBlock checks after decompressing.
  header.UncompressedSize = static_cast<int32_t>(data.size());
  header.Crc32 = CRC32(0, data.data(), static_cast<int64_t>(data.size()));
  std::vector<uint8_t> compressed;
  // The limit keeps the compressed size plus the 20-byte header within int32 range.
  if (!KestrinInternalCompressBuffer(descriptor_.CompressionAlgorithm, descriptor_.CompressionMode,
                                     data.data(), data.size(), compressed) ||
      compressed.size() >
          static_cast<size_t>(std::numeric_limits<int32_t>::max() - CompressedStreamBlockHeaderSize))
    throw EKestrinException(
        kCompressFailed, "Compress buffer failed. CompAlg = %d, CompMode = %d, InSize = %d, OutSize = %d",
        descriptor_.CompressionAlgorithm, descriptor_.CompressionMode, data.size(), compressed.size());
  header.CompressedSize = static_cast<int32_t>(compressed.size());
  // The block length is always 20 plus the compressed size, the rule LoadHeaders enforces when
  // reading the block back.
  header.BlockLength = CompressedStreamBlockHeaderSize + int64_t{header.CompressedSize};
  SetStreamPosition(*underlying_, seekError, position);
  uint8_t raw[CompressedStreamBlockHeaderSize];
  EncodeHeader(header, raw);
  SaveDataToStream(raw, CompressedStreamBlockHeaderSize, *underlying_, headerError);
  SaveDataToStream(compressed.data(), header.CompressedSize, *underlying_, dataError);
  // The block's raw bytes become the cache, so a following read or write of this block needs no
  // decompression.
  cache_ = std::move(data);
  cachedBlock_ = k;
  return header;
}

void TKestrinCompressedBLOBStream::TruncateUnderlying(int32_t sizeError) {
  // EndOfBlocks follows headers_, so callers update the header list before cutting.
  int64_t end = EndOfBlocks();
  underlying_->SetSize(end);
  // SetSize reports nothing, so the size is checked afterwards and a stream that could not resize
  // fails with the caller's code.
  if (underlying_->GetSize() != end)
    throw EKestrinException(sizeError, "Invalid stream size = %d. Should be = %d", underlying_->GetSize(),
                            end);
}

void TKestrinCompressedBLOBStream::ReplaceBlock(int64_t k, std::vector<uint8_t> data) {
  auto& entry = headers_[static_cast<size_t>(k)];
  const int64_t oldLength = entry.Header.BlockLength;
  // The last block has nothing behind it, so only its own bytes are rewritten.
  const bool last = k + 1 == static_cast<int64_t>(headers_.size());
  // The blocks behind this one, kept raw while this one is rewritten.
  std::vector<uint8_t> tail;
  if (!last) {
    // Example: a block at 1000 with length 520, and the blocks behind it ending at 2000, gives a
    // tail of 480 bytes read from 1520.
    int64_t tailStart = entry.Position + oldLength;
    tail.resize(static_cast<size_t>(EndOfBlocks() - tailStart));
    SetStreamPosition(*underlying_, kBlockReadFailed, tailStart);
    LoadDataFromStream(tail.data(), static_cast<int64_t>(tail.size()), *underlying_, kBlockReadFailed);
  }
  // A block that grows would overwrite the start of the tail, which is why the tail was read
  // first.
  entry.Header = InternalWriteBlock(k, entry.Position, std::move(data), kBlockSeek, kBlockHeader, kBlockData);
  // In the example, a new length of 600 gives a shift of +80: the tail is written from 1600, and
  // each later header's position grows by 80.
  const int64_t shift = entry.Header.BlockLength - oldLength;
  if (!last) {
    if (shift != 0) {
      // The tail goes right after the new block, where InternalWriteBlock left the stream
      // position.
      SaveDataToStream(tail.data(), static_cast<int64_t>(tail.size()), *underlying_, kBlockData);
      for (size_t j = static_cast<size_t>(k) + 1; j < headers_.size(); ++j) headers_[j].Position += shift;
    }
  }
  // When the block shrank, the stream's old end is cut off behind the last block; growth needs no
  // cut.
  if (shift < 0) TruncateUnderlying(kShrinkSize);
}

int64_t TKestrinCompressedBLOBStream::Read(void* buffer, int64_t count) {
  // Nothing is read for a non-positive count or at or past the end; a position past the end can
  // come from Seek.
  if (count < 1 || position_ >= size_) return 0;
  if (!Compressed()) {
    // Uncompressed reads go straight to start + position and stop at the value's end.
    SetStreamPosition(*underlying_, kBlockReadFailed, SaturatedSum(descriptor_.StartPosition, position_));
    int64_t n = underlying_->Read(buffer, std::min(count, size_ - position_));
    position_ += n;
    return n;
  }
  const int64_t blockSize = descriptor_.BlockSize;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  int64_t p = position_;
  // The first block is found by division, e.g. block size 102400 and position 250000 give block 2
  // at offset 45200.
  int64_t k = p / blockSize;
  while (done < count && p < size_) {
    LoadBlock(k);
    int64_t offset = p - k * blockSize;
    // Each step copies the smallest of what remains in the block, in the value and in the request.
    int64_t n = std::min({static_cast<int64_t>(cache_.size()) - offset, size_ - p, count - done});
    // Only a decoded block shorter than the offset makes n non-positive; without this check the
    // loop would not advance.
    if (n <= 0) throw EKestrinException(kReadNothing, "Cannot read from stream. ReadSize = %d", count);
    std::memcpy(out + done, cache_.data() + offset, static_cast<size_t>(n));
    p += n;
    done += n;
    // Every block after the first is read from offset 0.
    ++k;
  }
  position_ = p;
  return done;
}

int64_t TKestrinCompressedBLOBStream::Write(const void* buffer, int64_t count) {
  if (count < 1) return 0;
  if (!Compressed()) {
    // An uncompressed write goes to start + position and may run past the end, and the size then
    // grows to the write's end.
    SetStreamPosition(*underlying_, kBlockSeek, SaturatedSum(descriptor_.StartPosition, position_));
    int64_t n = underlying_->Write(buffer, count);
    position_ += n;
    size_ = std::max(size_, position_);
    UpdateTotals();
    return n;
  }
  return WriteCompressed(static_cast<const uint8_t*>(buffer), count);
}

int64_t TKestrinCompressedBLOBStream::WriteCompressed(const uint8_t* data, int64_t count) {
  // Writing past the end first fills the gap with zero bytes, so that every block before the write
  // stays full; the position is then set again and both results are checked.
  if (position_ > size_) {
    int64_t wanted = position_;
    SetSizeCompressed(wanted);
    if (size_ != wanted)
      throw EKestrinException(kExtendSize, "Invalid stream size = %d. Should be = %d", size_, wanted);
    if (Seek(wanted, soFromBeginning) != wanted)
      throw EKestrinException(kExtendSeek, "Cannot set stream position to %d. Position = %d, Size = %d",
                              wanted, position_, size_);
  }
  const int64_t blockSize = descriptor_.BlockSize;
  int64_t p = position_;
  int64_t done = 0;
  // Each step covers at most the rest of one block, e.g. block size 102400, position 100000 and
  // 10000 bytes put 2400 into block 0, then start block 1 with 7600.
  while (done < count) {
    int64_t k = p / blockSize;
    int64_t offset = p - k * blockSize;
    int64_t n = std::min(blockSize - offset, count - done);
    // An existing block is decompressed, patched and rewritten whole; the cache is copied because
    // rewriting the block replaces the cache.
    if (k < static_cast<int64_t>(headers_.size())) {
      LoadBlock(k);
      std::vector<uint8_t> block = cache_;
      // A write past the end of a short last block lengthens it, up to the block size.
      if (offset + n > static_cast<int64_t>(block.size())) block.resize(static_cast<size_t>(offset + n));
      std::memcpy(block.data() + offset, data + done, static_cast<size_t>(n));
      ReplaceBlock(k, std::move(block));
    } else {
      // Past the last block, a new block is appended at the end of the chain.
      int64_t position = EndOfBlocks();
      std::vector<uint8_t> block(data + done, data + done + n);
      auto header = InternalWriteBlock(k, position, std::move(block), kBlockSeek, kBlockHeader, kBlockData);
      headers_.push_back({header, position});
    }
    p += n;
    done += n;
    // Totals are refreshed after each block, so size_ and the block count are current for the next
    // step and for SetSizeCompressed's loop.
    UpdateTotals();
  }
  position_ = p;
  return done;
}

int64_t TKestrinCompressedBLOBStream::Seek(int64_t offset, TKestrinSeekOrigin origin) {
  // Targets beyond the end are accepted; the next compressed write fills the gap with zeros.
  int64_t base = origin == soFromBeginning ? 0 : origin == soFromCurrent ? position_ : size_;
  int64_t target = SaturatedSum(base, offset);
  // A negative target leaves the position unchanged and returns it, so a caller notices the
  // refusal by comparing with its target.
  if (target < 0) return position_;
  position_ = target;
  // When compressed, the underlying stream is positioned only when a block is read or written.
  if (!Compressed()) underlying_->Seek(SaturatedSum(descriptor_.StartPosition, position_), soFromBeginning);
  return position_;
}

void TKestrinCompressedBLOBStream::SetSize(int64_t newSize) {
  // Negative sizes are treated as 0.
  newSize = std::max<int64_t>(newSize, 0);
  if (!Compressed()) {
    // size_ becomes what the underlying stream really holds beyond the start, capped at the
    // requested size.
    underlying_->SetSize(SaturatedSum(descriptor_.StartPosition, newSize));
    size_ = std::max<int64_t>(underlying_->GetSize() - descriptor_.StartPosition, 0);
    size_ = std::min(size_, newSize);
  } else {
    SetSizeCompressed(newSize);
  }
  // The position is pulled back into the new size.
  position_ = std::min(position_, size_);
  UpdateTotals();
}

void TKestrinCompressedBLOBStream::SetSizeCompressed(int64_t newSize) {
  const int64_t blockSize = descriptor_.BlockSize;
  if (newSize > size_) {
    int64_t extension = newSize - size_;
    if (extension <= 0)
      throw EKestrinException(
          kGrowSize, "Invalid extension size. NewSize = %d, UncompressedSize = %d, ExtensionSize = %d",
          newSize, size_, extension);
    // Growing writes at the old end, so the caller's position is saved and restored around the
    // writes.
    const int64_t savedPosition = position_;
    position_ = size_;
    // One zero buffer, at most one block long, serves every step.
    std::vector<uint8_t> zeros(static_cast<size_t>(std::min(blockSize, extension)), 0);
    while (size_ < newSize) {
      int64_t step = std::min(static_cast<int64_t>(zeros.size()), newSize - size_);
      // At most one block (or what completes the last one) per step.
      step = std::min(step, blockSize - size_ % blockSize);
      int64_t written = WriteCompressed(zeros.data(), step);
      if (written != step)
        throw EKestrinException(kGrowWrite,
                                "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, "
                                "Bytes Write = %d",
                                position_, size_, step, written);
    }
    position_ = savedPosition;
  } else if (newSize < size_) {
    // Example: block size 102400 and new size 150000 keep one full block and cut block 1 to 47600
    // bytes.
    const int64_t keep = newSize / blockSize;
    const int64_t rest = newSize - keep * blockSize;
    if (rest > 0) {
      // The block is decoded before the header list is cut, because LoadBlock needs its header.
      LoadBlock(keep);
      std::vector<uint8_t> data(cache_.begin(), cache_.begin() + rest);
      auto position = headers_[static_cast<size_t>(keep)].Position;
      // Later headers are dropped, and the shortened block is rewritten at its old position.
      headers_.resize(static_cast<size_t>(keep + 1));
      headers_.back().Header =
          InternalWriteBlock(keep, position, std::move(data), kShrinkSeek, kShrinkHeader, kShrinkData);
    } else {
      // A size on a block boundary only drops every block from keep on.
      headers_.resize(static_cast<size_t>(keep));
    }
    // The underlying stream is cut behind the new last block.
    TruncateUnderlying(kShrinkSize);
  }
  UpdateTotals();
}

}  // namespace kestrin
