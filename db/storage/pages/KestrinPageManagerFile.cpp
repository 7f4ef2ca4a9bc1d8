// The page managers' part of a table file: each manager writes and reads
// its own pages and state, checking on reading what a damaged or forged
// file could make it allocate or address.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "db/storage/pages/KestrinPage.h"
#include "db/storage/streams/KestrinStream.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

namespace {

// Saves page manager state to a table file stream and restores it. The memory manager loads
// through its own LoadFromStream and then adds bound checks. The temporary manager writes its
// inner manager, its allocation bits and header values, then the raw bytes of its page file, and
// reads them back in the same order. Reading checks these values against each other and against
// the stream before it sets its own members or opens the file.
constexpr int32_t kPagesHeader = codes::kTableFilePagesHeader;
constexpr int32_t kPagesBits = codes::kTableFilePagesBits;
constexpr int32_t kPagesData = codes::kTableFilePagesData;
// Growth steps of a memory page manager accepted from a file.
constexpr int32_t kMaxPageAllocBy = 1 << 16;

}  // namespace

void TKestrinMemoryPageManager::Reset() {
  std::lock_guard guard(lock_);
  DropAllPageObjects();
  slotCount_ = 0;
  maxPageNo_ = 0;
  allocated_ = TKestrinBitsArray();
  buffers_.clear();
  pageCount_ = 0;
}

void TKestrinMemoryPageManager::ReadFrom(TKestrinStream& stream) {
  std::lock_guard guard(lock_);
  LoadFromStream(stream);
  // Beyond what the manager checks: a growth step that would make the next
  // new page allocate without bound, and numbers above the highest one.
  int32_t highest = -1;
  // Scans every slot, so highest ends as the last allocated page number, or -1 when no bit is set.
  for (int32_t no = 0; no < slotCount_; ++no)
    if (allocated_.Get(no)) highest = no;
  if (allocBy_ > kMaxPageAllocBy || highest > maxPageNo_) {
    // Reset throws away the loaded state so a manager that fails the check is not left in use; the
    // step is taken before Reset for the message.
    int32_t allocBy = allocBy_;
    Reset();
    throw EKestrinException(kPagesHeader, "Invalid page manager state: step = %d, highest page = %d, max page = %d",
                            allocBy, highest, maxPageNo_);
  }
}

void TKestrinTemporaryPageManager::WriteTo(TKestrinStream& stream) {
  std::lock_guard guard(lock_);
  inner_.SaveToStream(stream);
  allocated_.SaveToStream(stream, kPagesBits);
  SaveValueToStream<int32_t>(stream, slotCount_, kPagesHeader);
  SaveValueToStream<int32_t>(stream, memoryPageLimit_, kPagesHeader);
  SaveValueToStream<uint16_t>(stream, PageSize(), kPagesHeader);
  SaveValueToStream<uint16_t>(stream, PageHeaderSize(), kPagesHeader);
  SaveValueToStream<int32_t>(stream, pageCount_, kPagesHeader);
  // A manager with no open file writes a size of zero and then no data bytes.
  int64_t fileSize = fd_ >= 0 ? fileSize_ : 0;
  SaveValueToStream<int64_t>(stream, fileSize, kPagesData);
  std::vector<uint8_t> chunk(1 << 16);
  // pread may return fewer bytes than asked, so the loop advances by what it got; a zero or failed
  // read throws instead of looping forever.
  for (int64_t done = 0; done < fileSize;) {
    size_t n = static_cast<size_t>(std::min<int64_t>(fileSize - done, static_cast<int64_t>(chunk.size())));
    ssize_t got = ::pread(fd_, chunk.data(), n, done);
    if (got <= 0) throw EKestrinException(kPagesData, "Cannot read temporary page file at %d", done);
    SaveDataToStream(chunk.data(), got, stream, kPagesData);
    done += got;
  }
}

void TKestrinTemporaryPageManager::Reset() {
  std::lock_guard guard(lock_);
  DropAllPageObjects();
  inner_.Reset();
  allocated_ = TKestrinBitsArray();
  slotCount_ = 0;
  pageCount_ = 0;
  CloseFile();
}

void TKestrinTemporaryPageManager::ReadFrom(TKestrinStream& stream) {
  std::lock_guard guard(lock_);
  // Reset closes any previous file and clears the inner manager before the inner manager reads its
  // own part.
  Reset();
  inner_.ReadFrom(stream);
  TKestrinBitsArray bits;
  bits.LoadFromStream(stream, kPagesBits);
  const int32_t bitCount = bits.Size();
  const int32_t setCount = bits.SetCount();
  int32_t slotCount = LoadValueFromStream<int32_t>(stream, kPagesHeader);
  int32_t memoryPageLimit = LoadValueFromStream<int32_t>(stream, kPagesHeader);
  uint16_t pageSize = LoadValueFromStream<uint16_t>(stream, kPagesHeader);
  uint16_t pageHeaderSize = LoadValueFromStream<uint16_t>(stream, kPagesHeader);
  int32_t pageCount = LoadValueFromStream<int32_t>(stream, kPagesHeader);
  int64_t fileSize = LoadValueFromStream<int64_t>(stream, kPagesData);
  // Pages below the limit live in the inner manager, the others in the file.
  int32_t counted = 0;
  int32_t highestInFile = -1;
  bool innerAgrees = true;
  // One pass counts the set bits and compares each bit below the limit with the inner manager's
  // allocation. It also finds the highest set bit at or above the limit.
  for (int32_t i = 0; i < bitCount; ++i) {
    bool set = bits.Get(i);
    counted += set;
    if (i < memoryPageLimit && set != inner_.IsAllocated(i)) innerAgrees = false;
    if (i >= memoryPageLimit && set) highestInFile = i;
  }
  // The file must reach the end of its highest page. With highestInFile = 5 and pageSize = 4096,
  // it needs at least 24576 bytes. The product is taken in 64 bits, so it cannot wrap.
  if (slotCount != bitCount || counted != setCount || pageCount != setCount || memoryPageLimit < 0 ||
      pageSize != PageSize() || pageHeaderSize != PageHeaderSize() || !innerAgrees ||
      inner_.GetPageCount() > pageCount || fileSize < (highestInFile + 1) * int64_t{pageSize} ||
      (highestInFile < 0 && fileSize != 0))
    throw EKestrinException(kPagesHeader, "Invalid temporary page manager state: slots = %d, limit = %d, pages = %d",
                            slotCount, memoryPageLimit, pageCount);
  // The stream is checked against fileSize before the file is opened and grown to that size.
  CheckStreamHolds(stream, fileSize, kPagesData);
  memoryPageLimit_ = memoryPageLimit;
  slotCount_ = slotCount;
  allocated_ = std::move(bits);
  pageCount_ = pageCount;
  // Without file pages, no file is opened and nothing more is read.
  if (fileSize == 0) return;
  OpenFile();
  SetFileSize(fileSize);
  std::vector<uint8_t> chunk(1 << 16);
  for (int64_t done = 0; done < fileSize;) {
    int64_t n = std::min<int64_t>(fileSize - done, static_cast<int64_t>(chunk.size()));
    LoadDataFromStream(chunk.data(), n, stream, kPagesData);
    // A short or failed pwrite throws with the offset it had reached.
    if (::pwrite(fd_, chunk.data(), static_cast<size_t>(n), done) != n)
      throw EKestrinException(kPagesData, "Cannot write temporary page file at %d", done);
    done += n;
  }
}

}  // namespace kestrin
