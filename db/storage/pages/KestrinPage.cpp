// Page managers: the shared cache and change-set bookkeeping, the memory
// kind that keeps stored pages in one buffer per number, and the temporary
// kind that spills pages beyond its memory limit into a temporary file.
#include "db/storage/pages/KestrinPage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <system_error>

#include "db/storage/streams/KestrinStream.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "platform/SystemMemory.h"
#include "platform/TempFiles.h"

namespace kestrin {

namespace {

// Copies the value's bytes as they lie in memory, in host byte order, to p; p need not be aligned.
void PutInt32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
void PutInt16(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }

}  // namespace

// ---------------------------------------------------------------------------
// TKestrinBitsArray

void TKestrinBitsArray::Resize(int32_t bits) {
  // A negative count is taken as 0, so Resize(-5) empties the array.
  if (bits < 0) bits = 0;
  // When shrinking, the set bits being cut off are subtracted first, so setCount_ still counts
  // only bits below the new size.
  if (bits < size_) {
    for (int32_t i = bits; i < size_; ++i)
      if (Get(i)) --setCount_;
  }
  // Keeps ceil(bits / 8) bytes, and bytes added by growing are zero; 13 bits need 2 bytes, and the
  // last byte is then masked with 0x1F.
  bytes_.resize((static_cast<size_t>(bits) + 7) / 8, 0);
  // Clear the unused high bits of the last byte, so that growing again
  // brings back clear bits.
  if (bits & 7) bytes_.back() &= static_cast<uint8_t>((1u << (bits & 7)) - 1);
  size_ = bits;
}

// Set and Clear move setCount_ only when the bit really changes, so setting a bit twice counts it
// once; neither checks that bit lies inside the array.
void TKestrinBitsArray::Set(int32_t bit) {
  uint8_t& b = bytes_[bit >> 3];
  uint8_t mask = static_cast<uint8_t>(1u << (bit & 7));
  if (!(b & mask)) {
    b |= mask;
    ++setCount_;
  }
}

void TKestrinBitsArray::Clear(int32_t bit) {
  uint8_t& b = bytes_[bit >> 3];
  uint8_t mask = static_cast<uint8_t>(1u << (bit & 7));
  if (b & mask) {
    b &= static_cast<uint8_t>(~mask);
    --setCount_;
  }
}

// When every bit is set there is nothing to search. Otherwise the first byte that is not 0xFF
// holds the lowest clear bit, found by counting its trailing ones: byte 0x07 at index 2 gives 16 +
// 3 = 19.
int32_t TKestrinBitsArray::FindFirstClear() const {
  if (setCount_ == size_) return -1;
  for (size_t i = 0; i < bytes_.size(); ++i) {
    if (bytes_[i] != 0xFF) {
      int32_t bit = static_cast<int32_t>(i * 8) + std::countr_one(bytes_[i]);
      // Bits past size_ are kept clear, so a clear bit found at or beyond size_ means none inside
      // the array.
      return bit < size_ ? bit : -1;
    }
  }
  return -1;
}

// Writes the bit count, the set count and then the ceil(size / 8) bytes; an empty array writes
// only the two counts.
void TKestrinBitsArray::SaveToStream(TKestrinStream& stream, int32_t errorCode) const {
  SaveDataToStream(&size_, 4, stream, errorCode);
  SaveDataToStream(&setCount_, 4, stream, errorCode);
  if (!bytes_.empty()) SaveDataToStream(bytes_.data(), static_cast<int64_t>(bytes_.size()), stream, errorCode);
}

// Reads into locals and replaces the members only after every check, so a refused stream leaves
// the array as it was.
void TKestrinBitsArray::LoadFromStream(TKestrinStream& stream, int32_t errorCode) {
  int32_t size = 0, setCount = 0;
  LoadDataFromStream(&size, 4, stream, errorCode);
  LoadDataFromStream(&setCount, 4, stream, errorCode);
  int64_t byteCount = (static_cast<int64_t>(size) + 7) / 8;
  // Negative or inconsistent counts are refused, and so is a byte count larger than what the
  // stream has left, before anything is allocated for it; 10 bits need 2 more bytes.
  if (size < 0 || setCount < 0 || setCount > size || byteCount > stream.GetSize() - stream.GetPosition())
    throw EKestrinException(errorCode, "Invalid bit array: bits = %d, set bits = %d", size, setCount);
  std::vector<uint8_t> bytes(static_cast<size_t>(byteCount));
  if (byteCount > 0) LoadDataFromStream(bytes.data(), byteCount, stream, errorCode);
  int32_t counted = 0;
  // Counts only the bits below size, so stray high bits in the last byte take no part in the
  // check.
  for (int32_t bit = 0; bit < size; ++bit) counted += (bytes[bit >> 3] >> (bit & 7)) & 1;
  if (counted != setCount)
    throw EKestrinException(errorCode, "Invalid bit array: bits = %d, set bits = %d", size, setCount);
  // Stray high bits are then cleared, as Resize does: for 10 bits the last byte is masked with
  // 0x03.
  if (size & 7) bytes.back() &= static_cast<uint8_t>((1u << (size & 7)) - 1);
  bytes_ = std::move(bytes);
  size_ = size;
  setCount_ = setCount;
}

// ---------------------------------------------------------------------------
// TKestrinPage

TKestrinPage::TKestrinPage(TKestrinPageManager* manager) : PageManager(manager) {}

// Only a buffer the page owns is freed; a stored buffer belongs to the manager.
TKestrinPage::~TKestrinPage() { FreeOwnBuffer(); }

// For a page that does not own its buffer, PageBuffer and bufferSize_ are left as they are and
// only the ownership flag is reset.
void TKestrinPage::FreeOwnBuffer() {
  if (OwnBuffer) {
    delete[] PageBuffer;
    PageBuffer = nullptr;
    bufferSize_ = 0;
  }
  OwnBuffer = false;
}

// The stored buffer counts as exactly one page long, whatever the page held before.
void TKestrinPage::UseStoredBuffer(uint8_t* stored) {
  FreeOwnBuffer();
  PageBuffer = stored;
  bufferSize_ = PageManager->PageSize();
}

// The buffer is value-initialised to zero and then the header fields are written at fixed offsets;
// bytes 18 to 21 and everything after offset 31 stay zero.
void TKestrinPage::AllocPageBuffer() {
  FreeOwnBuffer();
  int32_t size = PageManager->PageSize();
  PageBuffer = new uint8_t[size]();
  OwnBuffer = true;
  bufferSize_ = size;
  std::memcpy(PageBuffer, "ZQMP", 4);
  PutInt32(PageBuffer + 4, 0);
  PutInt16(PageBuffer + 8, 0);
  PutInt32(PageBuffer + 10, -1);
  PutInt32(PageBuffer + 14, 0);
  PutInt32(PageBuffer + 22, -1);
  PutInt32(PageBuffer + 26, -1);
  PutInt16(PageBuffer + 30, 0);
}

// A page served from a stored buffer always gets a new owned copy here, so the stored page is not
// touched until the manager writes the page back.
void TKestrinPage::EnlargePageBuffer(int32_t newSize) {
  if (!PageBuffer)
    throw EKestrinException(codes::kInvalidPageBufferBufferNil, "Invalid page buffer. Buffer is Nil");
  int32_t pageSize = PageManager->PageSize();
  if (newSize < pageSize)
    throw EKestrinException(codes::kInvalidPageModification, "Invalid page modification");
  // An owned buffer that is already large enough is kept as it is.
  if (OwnBuffer && newSize <= bufferSize_) return;
  auto* grown = new uint8_t[newSize]();
  // Copies what the old buffer holds, capped at the new size; a buffer whose size was never
  // recorded is taken as one page. A 4096-byte stored page enlarged to 4200 copies 4096 bytes, and
  // the rest stays zero.
  std::memcpy(grown, PageBuffer, std::min(bufferSize_ > 0 ? bufferSize_ : pageSize, newSize));
  // The old buffer is read before it is released, and FreeOwnBuffer deletes it only when the page
  // owned it.
  FreeOwnBuffer();
  PageBuffer = grown;
  OwnBuffer = true;
  bufferSize_ = newSize;
}

// With a header size of 0 the data starts at the buffer's first byte and covers the whole page.
uint8_t* TKestrinPage::GetPageData() const { return PageBuffer + PageManager->PageHeaderSize(); }

int32_t TKestrinPage::GetPageDataSize() const {
  return PageManager->PageSize() - PageManager->PageHeaderSize();
}

// ---------------------------------------------------------------------------
// TKestrinPageManager

TKestrinPageManager::TKestrinPageManager(uint16_t pageSize, uint16_t pageHeaderSize)
    : pageSize_(pageSize), pageHeaderSize_(pageHeaderSize) {}

TKestrinPageManager::~TKestrinPageManager() { DropAllPageObjects(); }

// Deletes every cached and every dirty page object without checks and forgets all sessions;
// objects waiting in spare_ are freed with that vector.
void TKestrinPageManager::DropAllPageObjects() {
  for (TKestrinPage* page : cache_) delete page;
  cache_.clear();
  cached_.Clear();
  for (auto& [id, session] : sessions_)
    for (auto& [no, page] : session.dirty) delete page;
  sessions_.clear();
}

// Creates an empty record the first time a session ID is used, so any call with a new ID starts a
// change set.
TKestrinPageManager::TSession& TKestrinPageManager::SessionRecord(int32_t sessionID) {
  return sessions_[sessionID];
}

// Appends the page at the most recently used end of the cache, moving in a spare list node when
// one exists instead of allocating.
void TKestrinPageManager::EnterCache(TKestrinPage* page) {
  page->list_ = TKestrinPage::TList::Cache;
  if (spareNodes_.empty()) {
    page->cachePos_ = cache_.insert(cache_.end(), page);
  } else {
    // The spare node is overwritten with the page and spliced to the end of the cache; splicing
    // keeps the iterator valid, so cachePos_ then points into cache_.
    page->cachePos_ = spareNodes_.begin();
    *page->cachePos_ = page;
    cache_.splice(cache_.end(), spareNodes_, page->cachePos_);
  }
  cached_.Set(page->PageNo, page);
}

// An entry for the same number is replaced in place; otherwise a spare map node is reused when one
// exists.
void TKestrinPageManager::EnterDirty(TSession& session, TKestrinPage* page) {
  auto found = session.dirty.find(page->PageNo);
  if (found != session.dirty.end()) {
    found->second = page;
  } else if (spareDirtyNodes_.empty()) {
    session.dirty.emplace(page->PageNo, page);
  } else {
    auto node = std::move(spareDirtyNodes_.back());
    spareDirtyNodes_.pop_back();
    node.key() = page->PageNo;
    node.mapped() = page;
    session.dirty.insert(std::move(node));
  }
}

// The extracted node is kept for the next EnterDirty, up to cacheCapacity_ nodes, and erased
// beyond that; the page object itself is not touched.
void TKestrinPageManager::LeaveDirty(TSession& session, int32_t pageNo) {
  auto found = session.dirty.find(pageNo);
  if (found == session.dirty.end()) return;
  if (spareDirtyNodes_.size() < static_cast<size_t>(cacheCapacity_))
    spareDirtyNodes_.push_back(session.dirty.extract(found));
  else
    session.dirty.erase(found);
}

// Clears the table entry and moves the list node to the spare list, again keeping at most
// cacheCapacity_ spare nodes.
void TKestrinPageManager::LeaveCache(TKestrinPage* page) {
  cached_.Erase(page->PageNo);
  if (spareNodes_.size() < static_cast<size_t>(cacheCapacity_))
    spareNodes_.splice(spareNodes_.end(), cache_, page->cachePos_);
  else
    cache_.erase(page->cachePos_);
}

// Only a cached page leaves the cache here; a caller freeing a dirty page must remove its
// dirty-list entry itself, as DropFromLists does.
void TKestrinPageManager::FreePage(TKestrinPage* page) {
  if (page->list_ == TKestrinPage::TList::Cache) LeaveCache(page);
  RecyclePage(page);
}

// Reuses a recycled object when one waits; spare objects come only from RecyclePage, which keeps
// PageManager unchanged.
std::unique_ptr<TKestrinPage> TKestrinPageManager::NewPageObject() {
  if (spare_.empty()) return std::make_unique<TKestrinPage>(this);
  std::unique_ptr<TKestrinPage> page = std::move(spare_.back());
  spare_.pop_back();
  return page;
}

// Takes ownership at once: when spare_ already holds cacheCapacity_ objects, the page is deleted
// on return.
void TKestrinPageManager::RecyclePage(TKestrinPage* page) {
  std::unique_ptr<TKestrinPage> owned(page);
  if (spare_.size() >= static_cast<size_t>(cacheCapacity_)) return;
  // The object is reset so that NewPageObject can hand it out as if new.
  owned->FreeOwnBuffer();
  owned->PageBuffer = nullptr;
  owned->PageNo = -1;
  owned->IsDirty = false;
  owned->UseCount = 0;
  owned->SessionID = 0;
  owned->State = 0;
  owned->list_ = TKestrinPage::TList::None;
  spare_.push_back(std::move(owned));
}

// The lock is recursive, so the virtual hooks called below may take it again.
TKestrinPage* TKestrinPageManager::AddPage(int32_t sessionID) {
  std::lock_guard guard(lock_);
  TSession& session = SessionRecord(sessionID);
  // The object stays owned until its number is checked, so a throwing InternalAddPage or a
  // negative number frees it.
  auto page = NewPageObject();
  InternalAddPage(page.get());
  if (page->PageNo < 0) throw EKestrinException(codes::kInvalidPageNumberInAddPage, "Invalid page number");
  page->State = GetState();
  page->UseCount = 1;
  page->IsDirty = true;
  page->SessionID = sessionID;
  page->list_ = TKestrinPage::TList::Dirty;
  // The number is recorded as added so that CancelChanges can give it back.
  session.added.push_back(page->PageNo);
  TKestrinPage* result = page.release();
  EnterDirty(session, result);
  return result;
}

// Looks in three places in order: the session's own dirty copy, then the cache, then a fresh read.
TKestrinPage* TKestrinPageManager::GetPage(int32_t sessionID, int32_t pageNo,
                                           TKestrinIsPageSynchronizationRequired syncTest, void* context) {
  std::lock_guard guard(lock_);
  TKestrinPage* page = nullptr;
  auto own = sessions_.find(sessionID);
  if (own != sessions_.end()) {
    auto it = own->second.dirty.find(pageNo);
    if (it != own->second.dirty.end()) page = it->second;
  }
  if (!page) {
    page = cached_.Find(pageNo);
    if (page) {
      // A cached page pinned by another session is refused; an unpinned one is taken over by this
      // session below.
      if (page->UseCount > 0 && page->SessionID != sessionID)
        throw EKestrinException(codes::kPageUsedOtherSession, "Page is used by other session");
      // Rereads only when revalidation is on, the callback is absent or asks for it, and the
      // page's recorded state differs from the manager's current one.
      if (revalidate_ && (!syncTest || syncTest(context, page->State)) && page->State != GetState()) {
        InternalReadPage(page);
        page->State = GetState();
      }
    }
  }
  if (!page) {
    // Changed and not yet applied by another session: that session owns it.
    for (auto& [id, session] : sessions_)
      if (id != sessionID && session.dirty.count(pageNo))
        throw EKestrinException(codes::kPageUsedOtherSession, "Page is used by other session");
    // The read goes into an object still held by a unique_ptr, so a failing InternalReadPage frees
    // it.
    auto fresh = NewPageObject();
    fresh->PageNo = pageNo;
    InternalReadPage(fresh.get());
    fresh->State = GetState();
    page = fresh.release();
    EnterCache(page);
  }
  // Each call hands the page to this session and pins it once more, so every GetPage needs its own
  // PutPage.
  page->SessionID = sessionID;
  ++page->UseCount;
  return page;
}

// Pages without a number or on no list are refused before the count is touched.
void TKestrinPageManager::PutPage(TKestrinPage* page) {
  std::lock_guard guard(lock_);
  if (page->PageNo < 0) throw EKestrinException(codes::kInvalidPageNumberInPutPage, "Invalid page number");
  if (page->list_ == TKestrinPage::TList::None)
    throw EKestrinException(codes::kUsedPageWasReleasedToo, "Used page was released too early");
  if (page->UseCount - 1 < 0)
    throw EKestrinException(codes::kInvalidUseCountPageNo, "Error - invalid use count = %d, pageNo = %d",
                            page->UseCount - 1, page->PageNo);
  // Only a cached page reacts to its last unpin. One whose IsDirty was set while pinned moves from
  // the cache to its session's dirty list; a clean one goes to the end of the cache, so it is
  // trimmed last. Pages on a dirty list stay where they are.
  if (--page->UseCount == 0 && page->list_ == TKestrinPage::TList::Cache) {
    if (page->IsDirty) {
      LeaveCache(page);
      page->list_ = TKestrinPage::TList::Dirty;
      EnterDirty(SessionRecord(page->SessionID), page);
    } else {
      cache_.splice(cache_.end(), cache_, page->cachePos_);
    }
  }
  // Runs on every unpin, so the cache drops back to capacity as soon as pages are released.
  TrimCache();
}

// Walks from the least recently released end, freeing unpinned pages until the cache is within
// capacity; pinned pages are skipped and can keep it above. With capacity 30 and 32 entries, the
// first of them pinned, the second and third are freed.
void TKestrinPageManager::TrimCache() {
  for (auto it = cache_.begin(); it != cache_.end() && static_cast<int32_t>(cache_.size()) > cacheCapacity_;) {
    TKestrinPage* page = *it;
    // The iterator moves on before FreePage moves the page's node out of cache_.
    ++it;
    if (page->UseCount == 0) FreePage(page);
  }
}

void TKestrinPageManager::RemovePage(int32_t sessionID, int32_t pageNo) {
  std::lock_guard guard(lock_);
  // Nothing is released now: the number and any cached copy stay until ApplyChanges.
  SessionRecord(sessionID).removed.push_back(pageNo);
}

// Frees the single cached object for the number and every session's dirty copy of it.
void TKestrinPageManager::DropFromLists(int32_t pageNo) {
  if (TKestrinPage* cached = cached_.Find(pageNo)) FreePage(cached);
  for (auto& [id, session] : sessions_) {
    auto d = session.dirty.find(pageNo);
    if (d != session.dirty.end()) {
      RecyclePage(d->second);
      session.dirty.erase(d);
    }
  }
}

void TKestrinPageManager::ApplyChanges(int32_t sessionID) {
  std::lock_guard guard(lock_);
  auto found = sessions_.find(sessionID);
  if (found == sessions_.end()) return;
  TSession& session = found->second;
  // Everything is checked before anything is written, so that a refused
  // apply leaves the change set as it was.
  for (auto& [no, page] : session.dirty) {
    if (!page->IsDirty)
      throw EKestrinException(codes::kPageNotDirtyPageNoInApplyChanges, "Page is not dirty, pageNo = %d", no);
    if (page->UseCount > 0)
      throw EKestrinException(codes::kCannotRemoveUsedPageInApplyChanges,
                              "Cannot remove used page, pageNo = %d, UseCount = %d", no, page->UseCount);
  }
  // Removed numbers whose cached page is still pinned also refuse the whole apply.
  for (int32_t no : session.removed) {
    TKestrinPage* cached = cached_.Find(no);
    if (cached && cached->UseCount > 0)
      throw EKestrinException(codes::kCannotRemoveUsedPageInApplyChanges,
                              "Cannot remove used page, pageNo = %d, UseCount = %d", no, cached->UseCount);
  }
  // The dirty map is copied into a reused member vector because LeaveDirty changes the map inside
  // the loop; sorting writes the pages in ascending number order.
  std::vector<std::pair<int32_t, TKestrinPage*>>& dirty = applying_;
  dirty.assign(session.dirty.begin(), session.dirty.end());
  std::sort(dirty.begin(), dirty.end());
  for (auto& [no, page] : dirty) {
    InternalWritePage(page);
    page->IsDirty = false;
    page->State = GetState();
    LeaveDirty(session, no);
    // Any cached object with the same number is freed, so the written page becomes the only object
    // for it.
    if (TKestrinPage* old = cached_.Find(no)) FreePage(old);
    EnterCache(page);
  }
  // The session record stays (emptied) for the session's next changes.
  std::vector<int32_t> removed;
  // Swapping leaves the record's removed list empty; a page that was both changed and removed is
  // written above and released here.
  removed.swap(session.removed);
  session.added.clear();
  for (int32_t no : removed) {
    InternalRemovePage(no);
    DropFromLists(no);
  }
  // EnterCache above may have pushed the cache past capacity.
  TrimCache();
}

// Makes the same checks as ApplyChanges before changing anything, so a refused cancel leaves the
// change set as it was.
void TKestrinPageManager::CancelChanges(int32_t sessionID) {
  std::lock_guard guard(lock_);
  auto found = sessions_.find(sessionID);
  if (found == sessions_.end()) return;
  TSession& session = found->second;
  for (auto& [no, page] : session.dirty) {
    if (!page->IsDirty)
      throw EKestrinException(codes::kPageNotDirtyPageNoInCancelChanges, "Page is not dirty, pageNo = %d",
                              no);
    if (page->UseCount > 0)
      throw EKestrinException(codes::kCannotRemoveUsedPageInCancelChanges,
                              "Cannot remove used page, pageNo = %d, UseCount = %d", no, page->UseCount);
  }
  // Numbers the session added are released; removed numbers were never released, so forgetting
  // them is enough.
  for (int32_t no : session.added) InternalRemovePage(no);
  // Dirty objects are recycled unwritten.
  for (auto& [no, page] : session.dirty) RecyclePage(page);
  session.dirty.clear();
  session.added.clear();
  session.removed.clear();
}

// After an apply or a cancel the record remains but is empty, so this returns false.
bool TKestrinPageManager::HasChanges(int32_t sessionID) {
  std::lock_guard guard(lock_);
  auto found = sessions_.find(sessionID);
  return found != sessions_.end() &&
         (!found->second.dirty.empty() || !found->second.removed.empty() || !found->second.added.empty());
}

// Checks only; nothing is freed or closed here.
void TKestrinPageManager::Close() {
  std::lock_guard guard(lock_);
  for (auto& [id, session] : sessions_)
    if (!session.dirty.empty())
      throw EKestrinException(codes::kCannotFreeNotCommitedPages,
                              "Cannot free not commited pages, page manager classname = %s", ClassName());
  // GetPageCount takes the lock again, which the recursive mutex allows.
  if (GetPageCount() > 0) throw EKestrinException(NotReleasedErrorCode(), "Index pages are not released");
}

int32_t TKestrinPageManager::GetPageCount() {
  std::lock_guard guard(lock_);
  return pageCount_;
}

int32_t TKestrinPageManager::CachedPageCount() {
  std::lock_guard guard(lock_);
  return static_cast<int32_t>(cache_.size());
}

// ---------------------------------------------------------------------------
// TKestrinMemoryPageManager

TKestrinMemoryPageManager::TKestrinMemoryPageManager(uint16_t pageSize, uint16_t pageHeaderSize)
    : TKestrinPageManager(pageSize, pageHeaderSize) {}

TKestrinMemoryPageManager::~TKestrinMemoryPageManager() {
  // Page objects may point at stored buffers; drop them first.
  DropAllPageObjects();
}

// Numbers outside the bit array, negative ones included, count as not allocated.
bool TKestrinMemoryPageManager::IsAllocated(int32_t pageNo) {
  std::lock_guard guard(lock_);
  return pageNo >= 0 && pageNo < allocated_.Size() && allocated_.Get(pageNo);
}

// Grows by at least allocBy_ buffers at a time, each zeroed and one page long: with no buffers,
// count 1 and allocBy_ 50 make 50. The vector holds pointers, so buffers lent to pages keep their
// address when it reallocates.
void TKestrinMemoryPageManager::GrowBuffers(int32_t count) {
  size_t wanted = static_cast<size_t>(count);
  if (wanted <= buffers_.size()) return;
  wanted = std::max(wanted, buffers_.size() + static_cast<size_t>(allocBy_));
  while (buffers_.size() < wanted) buffers_.push_back(std::make_unique<uint8_t[]>(PageSize()));
}

void TKestrinMemoryPageManager::InternalAddPage(TKestrinPage* page) {
  // The lowest released number is reused first.
  int32_t no = allocated_.FindFirstClear();
  // A manager that never had a slot has handed out nothing: its first page
  // is 0, whatever its highest number says.
  if (no < 0) no = slotCount_ == 0 ? 0 : maxPageNo_ + 1;
  AllocateNumber(page, no);
}

// Slots grow in whole steps of allocBy_ until they cover the number. With 50 slots and a step of
// 50, number 50 gives 100 slots and number 120 gives 150.
void TKestrinMemoryPageManager::AllocateNumber(TKestrinPage* page, int32_t no) {
  if (no >= slotCount_) {
    slotCount_ += allocBy_ * ((no - slotCount_) / allocBy_ + 1);
    allocated_.Resize(slotCount_);
  }
  // A number that is already allocated is refused.
  if (allocated_.Get(no))
    throw EKestrinException(codes::kNotReleasedPageAllocatedInAllocateNumber,
                            "Not released page is allocated");
  allocated_.Set(no);
  ++pageCount_;
  // Makes sure a stored buffer exists for the number; the page is then served from it directly.
  GrowBuffers(no + 1);
  maxPageNo_ = std::max(maxPageNo_, no);
  page->PageNo = no;
  page->UseStoredBuffer(buffers_[no].get());
}

// Unknown or already released numbers are ignored, and the stored buffer is kept for the number's
// next use.
void TKestrinMemoryPageManager::InternalRemovePage(int32_t pageNo) {
  if (pageNo < 0 || pageNo >= allocated_.Size() || !allocated_.Get(pageNo)) return;
  allocated_.Clear(pageNo);
  --pageCount_;
}

// A stored page is never copied: the object just points at the stored buffer.
void TKestrinMemoryPageManager::InternalReadPage(TKestrinPage* page) {
  int32_t no = page->PageNo;
  if (no < 0 || no >= allocated_.Size() || !allocated_.Get(no))
    throw EKestrinException(codes::kMemPageReadWhileAllocated, "Not released page is allocated");
  page->UseStoredBuffer(buffers_[no].get());
}

void TKestrinMemoryPageManager::InternalWritePage(TKestrinPage* page) {
  int32_t no = page->PageNo;
  if (no < 0 || no >= allocated_.Size() || !allocated_.Get(no))
    throw EKestrinException(codes::kMemPageWriteWhileAllocated, "Not released page is allocated");
  // Only an enlarged page owns its buffer, because a page served in place has already written into
  // the stored buffer; only the first PageSize() bytes are copied back.
  if (page->OwnBuffer) {
    std::memcpy(buffers_[no].get(), page->PageBuffer, PageSize());
    // From now on the page is served from its stored buffer again.
    page->UseStoredBuffer(buffers_[no].get());
  }
}

// Slots that have no buffer yet are written as zero pages, so the form always holds slotCount_
// pages.
void TKestrinMemoryPageManager::SaveToStream(TKestrinStream& stream) {
  std::lock_guard guard(lock_);
  constexpr int32_t code = codes::kCannotWritePageStore;
  uint16_t pageSize = PageSize(), headerSize = PageHeaderSize();
  SaveDataToStream(&slotCount_, 4, stream, code);
  SaveDataToStream(&maxPageNo_, 4, stream, code);
  SaveDataToStream(&allocBy_, 4, stream, code);
  SaveDataToStream(&pageSize, 2, stream, code);
  SaveDataToStream(&headerSize, 2, stream, code);
  SaveDataToStream(&pageCount_, 4, stream, code);
  allocated_.SaveToStream(stream, code);
  std::vector<uint8_t> empty(pageSize, 0);
  for (int32_t no = 0; no < slotCount_; ++no)
    SaveDataToStream(no < static_cast<int32_t>(buffers_.size()) ? buffers_[no].get() : empty.data(), pageSize, stream,
                     code);
}

namespace {

// The largest growth step accepted from a stream: the engine writes
// KestrinDefaultMemoryPageAllocBy, and a forged step must not make the next
// AddPage allocate without bound.
constexpr int32_t kMaxLoadedPageAllocBy = 1024;

}  // namespace

// Reads and checks everything into locals first, every page buffer included, and replaces the
// members only at the end.
void TKestrinMemoryPageManager::LoadFromStream(TKestrinStream& stream) {
  std::lock_guard guard(lock_);
  constexpr int32_t code = codes::kCannotWritePageStore;
  int32_t slotCount = 0, maxPageNo = 0, allocBy = 0, pageCount = 0;
  uint16_t pageSize = 0, headerSize = 0;
  LoadDataFromStream(&slotCount, 4, stream, code);
  LoadDataFromStream(&maxPageNo, 4, stream, code);
  LoadDataFromStream(&allocBy, 4, stream, code);
  LoadDataFromStream(&pageSize, 2, stream, code);
  LoadDataFromStream(&headerSize, 2, stream, code);
  LoadDataFromStream(&pageCount, 4, stream, code);
  TKestrinBitsArray allocated;
  allocated.LoadFromStream(stream, code);
  int64_t left = stream.GetSize() - stream.GetPosition();
  // Also requires maxPageNo to fit the slots (at most 0 when there are none) and the rest of the
  // stream to hold every page before any is allocated; 100 slots of 4096 bytes need 409600 bytes
  // left.
  if (pageSize != PageSize() || headerSize != PageHeaderSize() || slotCount < 0 || allocBy <= 0 ||
      allocBy > kMaxLoadedPageAllocBy ||
      allocated.Size() != slotCount || allocated.SetCount() != pageCount || maxPageNo < -1 || maxPageNo >= std::max(slotCount, 1) ||
      static_cast<int64_t>(slotCount) * pageSize > left)
    throw EKestrinException(code, "Invalid page manager data: slots = %d, page size = %d, pages = %d", slotCount,
                            pageSize, pageCount);
  std::vector<std::unique_ptr<uint8_t[]>> buffers;
  for (int32_t no = 0; no < slotCount; ++no) {
    buffers.push_back(std::make_unique<uint8_t[]>(pageSize));
    LoadDataFromStream(buffers.back().get(), pageSize, stream, code);
  }
  // Existing page objects may point at the old stored buffers, so they are dropped before the
  // buffers are replaced.
  DropAllPageObjects();
  slotCount_ = slotCount;
  // Without slots the highest number is written 0 by most writers and -1 by
  // earlier ones of ours; either means none was handed out.
  maxPageNo_ = slotCount == 0 ? 0 : maxPageNo;
  allocBy_ = allocBy;
  pageCount_ = pageCount;
  allocated_ = std::move(allocated);
  buffers_ = std::move(buffers);
}

// ---------------------------------------------------------------------------
// TKestrinTemporaryPageManager

namespace {

// Takes a tenth of free physical memory in pages, capped at INT32_MAX: 4 GiB free and 4096-byte
// pages give 104857 pages.
int32_t DefaultMemoryPageLimit(uint16_t pageSize) {
  uint64_t pages = platform::FreePhysicalMemory() / 10 / pageSize;
  return static_cast<int32_t>(std::min<uint64_t>(pages, INT32_MAX));
}

}  // namespace

TKestrinTemporaryPageManager::TKestrinTemporaryPageManager(int32_t memoryPageLimit, uint16_t pageSize,
                                                           uint16_t pageHeaderSize)
    : TKestrinPageManager(pageSize, pageHeaderSize),
      memoryPageLimit_(memoryPageLimit < 0 ? DefaultMemoryPageLimit(pageSize) : memoryPageLimit),
      inner_(pageSize, pageHeaderSize) {}

// Page objects are dropped while inner_ and the file still exist.
TKestrinTemporaryPageManager::~TKestrinTemporaryPageManager() {
  DropAllPageObjects();
  CloseFile();
}

// Creates the file at most once; later calls do nothing while it is open.
void TKestrinTemporaryPageManager::OpenFile() {
  if (fd_ >= 0) return;
  const std::string folder = platform::SystemTempDir();
  try {
    fd_ = platform::OpenNamelessTempFile(folder);
  } catch (const std::system_error&) {
    throw EKestrinException(codes::kCannotCreateFileFileName, "Cannot create file. FileName = %s", folder);
  }
  // A new file starts empty.
  fileSize_ = 0;
}

void TKestrinTemporaryPageManager::CloseFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  fileSize_ = 0;
}

// Asks the system for the real size, giving 0 without a file or when fstat fails.
int64_t TKestrinTemporaryPageManager::FileSize() const {
  struct stat info;
  return fd_ >= 0 && ::fstat(fd_, &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
}

// Only ever grows the file; fileSize_ holds the size set last, so a smaller request costs no
// system call.
void TKestrinTemporaryPageManager::SetFileSize(int64_t size) {
  if (size <= fileSize_) return;
  if (::ftruncate(fd_, size) != 0)
    throw EKestrinException(codes::kCannotWriteTemporaryPage, "Cannot set temporary page file size to %d",
                            size);
  fileSize_ = size;
}

// Reads or writes exactly one page at offset number times page size, so page 3 of 4096 bytes is at
// byte 12288. It loops over partial transfers; zero bytes or an error raise errorCode, so reading
// past the end of the file fails.
void TKestrinTemporaryPageManager::FileIO(int32_t pageNo, uint8_t* buffer, bool write, int32_t errorCode) {
  off_t offset = static_cast<off_t>(pageNo) * PageSize();
  size_t done = 0;
  while (done < PageSize()) {
    ssize_t n = write ? ::pwrite(fd_, buffer + done, PageSize() - done, offset + done)
                      : ::pread(fd_, buffer + done, PageSize() - done, offset + done);
    if (n <= 0)
      throw EKestrinException(errorCode, "Cannot %s temporary page file, pageNo = %d", write ? "write" : "read",
                              pageNo);
    done += static_cast<size_t>(n);
  }
}

// Numbers here grow one slot at a time, and a page below the limit keeps the same number in the
// inner manager.
void TKestrinTemporaryPageManager::InternalAddPage(TKestrinPage* page) {
  int32_t no = allocated_.FindFirstClear();
  if (no < 0) {
    no = slotCount_++;
    allocated_.Resize(slotCount_);
  }
  if (no < memoryPageLimit_) {
    // Below the limit the inner manager allocates exactly this number and gives the page its
    // stored buffer.
    inner_.AllocateNumber(page, no);
  } else {
    OpenFile();
    // The file is sized to cover every slot, also numbers below the limit that live in memory, so
    // a page's offset depends only on its number.
    SetFileSize(static_cast<int64_t>(PageSize()) * slotCount_);
    page->PageNo = no;
    // A file page lives in an owned buffer until it is written.
    page->AllocPageBuffer();
  }
  // The bit is set only after either branch succeeds, so a failure above leaves the number unset
  // here.
  allocated_.Set(no);
  ++pageCount_;
}

void TKestrinTemporaryPageManager::InternalRemovePage(int32_t pageNo) {
  if (pageNo < 0 || pageNo >= allocated_.Size() || !allocated_.Get(pageNo)) return;
  allocated_.Clear(pageNo);
  --pageCount_;
  // The file keeps its size; only a memory page is also released in the inner manager.
  if (pageNo < memoryPageLimit_) inner_.InternalRemovePage(pageNo);
}

void TKestrinTemporaryPageManager::InternalReadPage(TKestrinPage* page) {
  int32_t no = page->PageNo;
  if (no < 0 || no >= allocated_.Size() || !allocated_.Get(no))
    throw EKestrinException(codes::kCannotReadTemporaryPage, "Not released page is allocated");
  if (no < memoryPageLimit_) {
    inner_.InternalReadPage(page);
    return;
  }
  // A file page that already owns a buffer is read into it again.
  if (!page->OwnBuffer) page->AllocPageBuffer();
  FileIO(no, page->PageBuffer, false, codes::kCannotReadTemporaryPage);
}

void TKestrinTemporaryPageManager::InternalWritePage(TKestrinPage* page) {
  int32_t no = page->PageNo;
  if (no < 0 || no >= allocated_.Size() || !allocated_.Get(no))
    throw EKestrinException(codes::kCannotWriteTemporaryPage, "Not released page is allocated");
  if (no < memoryPageLimit_) {
    inner_.InternalWritePage(page);
    return;
  }
  // Writes the first PageSize() bytes of the page's buffer to the file, and the page keeps its own
  // buffer.
  FileIO(no, page->PageBuffer, true, codes::kCannotWriteTemporaryPage);
}

}  // namespace kestrin
