// What the B-tree index's source files share and callers do not see: pages
// pinned for one step, the frames of a descent, the key of one record, and
// small page helpers.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/pages/KestrinPage.h"

namespace kestrin {

// A page pinned for the length of one step, given back when it goes out of
// scope.
class TKestrinBTreeIndex::TPin {
 public:
  TPin(TKestrinPageManager* pm, TKestrinPage* page) : pm_(pm), page_(page), view_(page) {}
  TPin(const TPin&) = delete;
  TPin& operator=(const TPin&) = delete;
  ~TPin() {
    try {
      pm_->PutPage(page_);
    } catch (...) {
      // A page that cannot be given back stays pinned; nothing to undo here.
    }
  }
  static std::unique_ptr<TPin> Get(TKestrinPageManager* pm, int32_t sessionID, int32_t pageNo) {
    return std::make_unique<TPin>(pm, pm->GetPage(sessionID, pageNo));
  }
  static std::unique_ptr<TPin> Add(TKestrinPageManager* pm, int32_t sessionID) {
    return std::make_unique<TPin>(pm, pm->AddPage(sessionID));
  }
  TKestrinBTreePage* operator->() { return &view_; }
  TKestrinBTreePage& operator*() { return view_; }
  int32_t No() const { return page_->PageNo; }
  void Dirty() { page_->IsDirty = true; }

  // Every key inserted or looked up pins a page per tree level: their
  // memory is kept on a per-thread free list instead of going back to the
  // allocator (KestrinBTreePin.cpp).
  static void* operator new(size_t size);
  static void operator delete(void* memory, size_t size);

 private:
  TKestrinPageManager* pm_;
  TKestrinPage* page_;
  TKestrinBTreePage view_;
};

struct TKestrinBTreeIndex::TFrame {
  TPin* pin;
  int32_t entry;
};

// The key of one record, kept on the stack unless it is long.
class TKestrinBTreeIndex::TKey {
 public:
  TKey(const TKestrinBTreeKeyRef& keyRef, const uint8_t* record) {
    if (keyRef.KeySize > static_cast<int32_t>(sizeof small_)) {
      large_.resize(keyRef.KeySize);
      data_ = large_.data();
    }
    keyRef.MakeKeyFromRecordBuffer(record, data_);
  }
  TKey(const TKey&) = delete;
  TKey& operator=(const TKey&) = delete;
  const uint8_t* data() const { return data_; }

 private:
  uint8_t small_[512];
  std::vector<uint8_t> large_;
  uint8_t* data_ = small_;
};

namespace btree_detail {

// The fewest entries a page of every index must be able to hold.
inline constexpr int32_t kMinimumEntriesOnPage = 3;

inline TKestrinRecordID ReferenceAt(const TKestrinBTreePage& page, int32_t i) {
  TKestrinRecordID id;
  std::memcpy(&id, page.GetPReference(i), sizeof id);
  return id;
}

}  // namespace btree_detail

}  // namespace kestrin
