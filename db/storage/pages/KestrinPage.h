// Page managers: fixed-size pages handed out by number, a small cache of
// clean pages, and per-session change sets.  A session sees the pages it
// has changed ("dirty") apart from everybody else's until it applies them
// (they become the stored pages) or cancels them (numbers it added are
// given back).  Indexes keep all their pages in one manager; temporary
// tables keep their data in one.
//
// Two kinds exist: TKestrinMemoryPageManager keeps every page in memory
// and changes stored pages in place; TKestrinTemporaryPageManager keeps
// pages in memory up to a limit and the rest in a temporary file.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/values/KestrinErrorCodes.h"

namespace kestrin {

class TKestrinStream;

// Page size of both managers; users see the whole page as data.
inline constexpr uint16_t KestrinDefaultMemoryPageSize = 4096;
inline constexpr uint16_t KestrinDefaultTemporaryPageSize = 4096;
// Clean, unpinned pages kept in a manager's cache.
inline constexpr int32_t KestrinDefaultPageManagerCacheCapacity = 30;
// Slots a memory page manager adds when it runs out of page numbers.
inline constexpr int32_t KestrinDefaultMemoryPageAllocBy = 50;

// A growable array of bits with a count of the set ones.  Stream form:
// bit count (32-bit), set-bit count (32-bit), then ceil(bits / 8) bytes with
// bit n at bit (n mod 8), least significant first, of byte n div 8.
class TKestrinBitsArray {
 public:
  int32_t Size() const { return size_; }
  int32_t SetCount() const { return setCount_; }
  // Grows or shrinks to `bits` bits; new bits are clear.
  void Resize(int32_t bits);
  bool Get(int32_t bit) const { return (bytes_[bit >> 3] >> (bit & 7)) & 1; }
  void Set(int32_t bit);
  void Clear(int32_t bit);
  // The lowest clear bit, or -1 when every bit is set.
  int32_t FindFirstClear() const;
  void SaveToStream(TKestrinStream& stream, int32_t errorCode) const;
  // Replaces the contents.  Sizes that the rest of the stream cannot hold,
  // or a set count that disagrees with the bits, raise `errorCode`.
  void LoadFromStream(TKestrinStream& stream, int32_t errorCode);

 private:
  std::vector<uint8_t> bytes_;
  int32_t size_ = 0;
  int32_t setCount_ = 0;
};

class TKestrinPageManager;

// One page in use.  It lives while it is pinned or sits in the manager's
// cache or in a session's dirty list; the manager owns it.
class TKestrinPage {
 public:
  explicit TKestrinPage(TKestrinPageManager* manager);
  ~TKestrinPage();
  TKestrinPage(const TKestrinPage&) = delete;
  TKestrinPage& operator=(const TKestrinPage&) = delete;

  // Gives the page a buffer of its own of the manager's page size, laid
  // out with the 32-byte "ZQMP" page header.
  void AllocPageBuffer();
  // Lets the page hold `newSize` bytes for a moment (an index inserts one
  // entry too many before splitting).  Raises 20038 without a buffer and
  // 20039 when `newSize` is below the page size.
  void EnlargePageBuffer(int32_t newSize);
  // Drops a buffer the page owns (the page then has none).
  void FreeOwnBuffer();
  // Drops a buffer the page owns and serves the page from `stored`, a
  // buffer of the manager's page size that the manager keeps.
  void UseStoredBuffer(uint8_t* stored);
  // The bytes after the manager's page header, and their count.
  uint8_t* GetPageData() const;
  int32_t GetPageDataSize() const;
  // The size of the buffer now (at least the page size).
  int32_t BufferSize() const { return bufferSize_; }

  TKestrinPageManager* PageManager;
  int32_t PageNo = -1;
  uint8_t* PageBuffer = nullptr;
  bool OwnBuffer = false;
  bool IsDirty = false;
  int32_t UseCount = 0;
  int32_t SessionID = 0;
  // Manager state seen when the page was last read or written.
  int32_t State = 0;

 private:
  friend class TKestrinPageManager;
  enum class TList { None, Cache, Dirty };
  TList list_ = TList::None;
  std::list<TKestrinPage*>::iterator cachePos_;
  int32_t bufferSize_ = 0;
};

// Tells whether a cached page must be read again; given the state recorded
// in the page.  Supplied by table data that shares its pages.
using TKestrinIsPageSynchronizationRequired = bool (*)(void* context, int32_t pageState);

// Page objects by number.  Page numbers are small and dense, so a table
// indexed by them finds a page without hashing; it grows only to the
// highest number entered.
class TKestrinPageTable {
 public:
  // The page entered under `pageNo`, or null.
  TKestrinPage* Find(int32_t pageNo) const {
    return pageNo >= 0 && static_cast<size_t>(pageNo) < pages_.size() ? pages_[pageNo] : nullptr;
  }
  void Set(int32_t pageNo, TKestrinPage* page) {
    if (static_cast<size_t>(pageNo) >= pages_.size()) pages_.resize(static_cast<size_t>(pageNo) + 1, nullptr);
    pages_[pageNo] = page;
  }
  void Erase(int32_t pageNo) {
    if (pageNo >= 0 && static_cast<size_t>(pageNo) < pages_.size()) pages_[pageNo] = nullptr;
  }
  void Clear() { pages_.clear(); }

 private:
  std::vector<TKestrinPage*> pages_;
};

// The base of page managers: the cache, the per-session change sets and the
// lock.  Every public operation runs under the manager's lock.
class TKestrinPageManager {
 public:
  TKestrinPageManager(uint16_t pageSize, uint16_t pageHeaderSize);
  // Frees every page object without checks; call Close() first to have
  // unapplied or unreleased pages reported.
  virtual ~TKestrinPageManager();
  TKestrinPageManager(const TKestrinPageManager&) = delete;
  TKestrinPageManager& operator=(const TKestrinPageManager&) = delete;

  // A new page, pinned once and dirty in `sessionID`; its number is
  // allocated at once.  Raises 20064 when no number could be assigned.
  TKestrinPage* AddPage(int32_t sessionID);
  // The page `pageNo`, pinned: the session's own dirty copy, else the cached
  // one (revalidated unless switched off or `syncTest` says no), else read
  // anew.  Raises 20090 when another session holds the page (pinned, or
  // changed and not yet applied).
  TKestrinPage* GetPage(int32_t sessionID, int32_t pageNo,
                        TKestrinIsPageSynchronizationRequired syncTest = nullptr,
                        void* context = nullptr);
  // Unpins.  Raises 20065 for a page without number, 20040 for a page that
  // is in no list, 10665 when the use count would drop below 0.
  void PutPage(TKestrinPage* page);
  // Records `pageNo` as removed by the session; released at ApplyChanges.
  void RemovePage(int32_t sessionID, int32_t pageNo);
  // Writes the session's dirty pages (10822 for a page that is not dirty,
  // 10823 for one still pinned), releases its removed numbers and forgets
  // its change set.  An unknown session changes nothing.
  void ApplyChanges(int32_t sessionID);
  // Gives back the numbers the session added and drops its dirty pages
  // unwritten (10820 not dirty, 10821 still pinned).
  void CancelChanges(int32_t sessionID);
  // True when `sessionID` has pages it has changed and not applied.
  bool HasChanges(int32_t sessionID);

  // Checks, before the manager goes away, that no session has unapplied
  // pages (20097) and that every page number was released (the kind's
  // own code).
  void Close();

  virtual int32_t GetPageCount();
  virtual int32_t UpdateState() { return 0; }
  virtual int32_t GetState() { return 0; }
  virtual void LoadFromStream(TKestrinStream& stream) {}
  virtual void SaveToStream(TKestrinStream& stream) {}
  virtual void FlushFileBuffers() {}

  uint16_t PageSize() const { return pageSize_; }
  uint16_t PageHeaderSize() const { return pageHeaderSize_; }
  int32_t CacheCapacity() const { return cacheCapacity_; }
  // Switches the revalidation of cached pages off or on.
  void SetRevalidation(bool on) { revalidate_ = on; }
  // Number of page objects in the cache (pinned ones included).
  int32_t CachedPageCount();

 protected:
  // Assign a number and a buffer to `page`.
  virtual void InternalAddPage(TKestrinPage* page) = 0;
  virtual void InternalRemovePage(int32_t pageNo) = 0;
  virtual void InternalReadPage(TKestrinPage* page) = 0;
  virtual void InternalWritePage(TKestrinPage* page) = 0;
  // The code raised by Close() when numbers are still allocated.
  virtual int32_t NotReleasedErrorCode() const = 0;
  virtual const char* ClassName() const = 0;
  // Drops every page object (after a load replaced the stored pages).
  void DropAllPageObjects();

  std::recursive_mutex lock_;
  int32_t pageCount_ = 0;

 private:
  struct TSession {
    std::unordered_map<int32_t, TKestrinPage*> dirty;
    std::vector<int32_t> added;
    std::vector<int32_t> removed;
  };

  TSession& SessionRecord(int32_t sessionID);
  // Page objects are reused: a freed one waits in `spare_` for the next.
  std::unique_ptr<TKestrinPage> NewPageObject();
  void RecyclePage(TKestrinPage* page);
  // Puts `page` at the end of the cache / takes it out, reusing list nodes.
  void EnterCache(TKestrinPage* page);
  void LeaveCache(TKestrinPage* page);
  // Puts `page` on / takes page `pageNo` off a session's dirty list, reusing
  // the list's map nodes (every change of a page passes through it).
  void EnterDirty(TSession& session, TKestrinPage* page);
  void LeaveDirty(TSession& session, int32_t pageNo);
  void FreePage(TKestrinPage* page);
  void TrimCache();
  void DropFromLists(int32_t pageNo);

  uint16_t pageSize_;
  uint16_t pageHeaderSize_;
  int32_t cacheCapacity_ = KestrinDefaultPageManagerCacheCapacity;
  bool revalidate_ = true;
  std::list<TKestrinPage*> cache_;
  // Every page object in the cache, by number; a number has at most one
  // object in the whole manager.
  TKestrinPageTable cached_;
  // List nodes kept for reuse by the cache, map nodes by the dirty lists.
  std::list<TKestrinPage*> spareNodes_;
  std::vector<std::unordered_map<int32_t, TKestrinPage*>::node_type> spareDirtyNodes_;
  std::map<int32_t, TSession> sessions_;
  std::vector<std::unique_ptr<TKestrinPage>> spare_;
  std::vector<std::pair<int32_t, TKestrinPage*>> applying_;
};

// Keeps every page in memory; stored pages are changed in place, so a page
// is served without copying and only an enlarged page is copied back.
class TKestrinMemoryPageManager : public TKestrinPageManager {
 public:
  TKestrinMemoryPageManager(uint16_t pageSize = KestrinDefaultMemoryPageSize, uint16_t pageHeaderSize = 0);
  ~TKestrinMemoryPageManager() override;

  // Stream form: slot count, MaxPageNo, AllocBy (32-bit each), page size,
  // header size (16-bit each), page count (32-bit), the bit array of
  // allocated numbers, then one page buffer per slot.  Loading refuses, with
  // 10394, a form whose sizes disagree or exceed what the stream holds or
  // whose growth step is above 1024, and leaves the manager as it was.  A
  // form without slots may give its highest number as 0 or -1.
  void SaveToStream(TKestrinStream& stream) override;
  void LoadFromStream(TKestrinStream& stream) override;
  // The manager's part of a table file: the stream form, read by
  // LoadFromStream and also refused, with 10165 (the manager then empty),
  // for a growth step above 65536 pages or allocated numbers above the
  // highest page number.  Written by SaveToStream.
  void ReadFrom(TKestrinStream& stream);
  // Drops every page, number and page object: an empty manager.
  void Reset();

  int32_t SlotCount() const { return slotCount_; }
  int32_t MaxPageNo() const { return maxPageNo_; }
  // True when `pageNo` is allocated.
  bool IsAllocated(int32_t pageNo);
  // Bytes held by the stored page buffers.
  int64_t StoredBytes() const { return static_cast<int64_t>(buffers_.size()) * PageSize(); }

 protected:
  friend class TKestrinTemporaryPageManager;
  void InternalAddPage(TKestrinPage* page) override;
  void InternalRemovePage(int32_t pageNo) override;
  void InternalReadPage(TKestrinPage* page) override;
  void InternalWritePage(TKestrinPage* page) override;
  int32_t NotReleasedErrorCode() const override { return codes::kMemIndexPagesNotReleased; }
  const char* ClassName() const override { return "TKestrinMemoryPageManager"; }

  // Allocates exactly `pageNo` (used by the temporary manager, which picks
  // its numbers itself) and gives `page` the stored buffer.
  void AllocateNumber(TKestrinPage* page, int32_t pageNo);

 private:
  void GrowBuffers(int32_t count);

  int32_t slotCount_ = 0;
  // Highest number handed out; 0 while there are no slots.
  int32_t maxPageNo_ = 0;
  int32_t allocBy_ = KestrinDefaultMemoryPageAllocBy;
  TKestrinBitsArray allocated_;
  std::vector<std::unique_ptr<uint8_t[]>> buffers_;
};

// Keeps pages below a memory limit in an inner memory manager and the rest
// in a nameless temporary file (created on first need, gone with the
// manager).
class TKestrinTemporaryPageManager : public TKestrinPageManager {
 public:
  // `memoryPageLimit` < 0 takes a tenth of the free memory.
  explicit TKestrinTemporaryPageManager(int32_t memoryPageLimit = -1,
                                        uint16_t pageSize = KestrinDefaultTemporaryPageSize,
                                        uint16_t pageHeaderSize = 0);
  ~TKestrinTemporaryPageManager() override;

  int32_t MemoryPageLimit() const { return memoryPageLimit_; }
  // Whether the temporary file exists yet (it has no name: a process that
  // ends, however it ends, leaves nothing behind), and its size in bytes.
  bool HasFile() const { return fd_ >= 0; }
  int64_t FileSize() const;

  // The stream form: the inner memory manager's form, the bit array, slot
  // count, memory page limit (32-bit), page size and header size (16-bit),
  // page count (32-bit), the file's size (64-bit) and bytes.  Reading
  // replaces every page (errors 10394, 10165-10167) and recreates the file.
  void WriteTo(TKestrinStream& stream);
  void ReadFrom(TKestrinStream& stream);
  // Drops every page and the file: an empty manager.
  void Reset();

 protected:
  void InternalAddPage(TKestrinPage* page) override;
  void InternalRemovePage(int32_t pageNo) override;
  void InternalReadPage(TKestrinPage* page) override;
  void InternalWritePage(TKestrinPage* page) override;
  int32_t NotReleasedErrorCode() const override { return codes::kTempIndexPagesNotReleased; }
  const char* ClassName() const override { return "TKestrinTemporaryPageManager"; }

 private:
  void OpenFile();
  void CloseFile();
  void SetFileSize(int64_t size);
  void FileIO(int32_t pageNo, uint8_t* buffer, bool write, int32_t errorCode);

  TKestrinBitsArray allocated_;
  int32_t slotCount_ = 0;
  int32_t memoryPageLimit_;
  int64_t fileSize_ = 0;
  int fd_ = -1;
  TKestrinMemoryPageManager inner_;
};

// A view of one page, the base of index pages.
class TKestrinPageController {
 public:
  explicit TKestrinPageController(TKestrinPage* page) : page_(page) {}
  TKestrinPage* Page() const { return page_; }
  int32_t PageNo() const { return page_->PageNo; }
  int32_t PageSize() const { return page_->PageManager->PageSize(); }
  uint8_t* PageBuffer() const { return page_->PageBuffer; }
  bool OwnBuffer() const { return page_->OwnBuffer; }
  bool IsDirty() const { return page_->IsDirty; }
  void SetDirty() { page_->IsDirty = true; }
  int32_t UseCount() const { return page_->UseCount; }
  TKestrinPageManager* PageManager() const { return page_->PageManager; }
  void EnlargePageBuffer(int32_t newSize) { page_->EnlargePageBuffer(newSize); }

 protected:
  TKestrinPage* page_;
};

}  // namespace kestrin
