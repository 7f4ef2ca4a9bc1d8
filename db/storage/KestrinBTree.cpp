// B+-tree index algorithms (insert with splits, delete with merges, ordered
// navigation, record numbers, conditional scans, range estimates, integrity
// check) and the index manager that keeps a table's indexes in step.
#include "db/storage/KestrinBTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "db/storage/KestrinBTreeBuild.h"
#include "db/storage/KestrinPage.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

// ---------------------------------------------------------------------------
// TKestrinKeyPath

void ThrowIndexTooDeep() {
  // Raised for any descent or path longer than TKestrinKeyPath::MaxLevels, so the walk stops
  // instead of writing past the fixed-size path.
  throw EKestrinException(codes::kIndexTooDeep, "Index error: the tree is deeper than %d levels",
                          TKestrinKeyPath::MaxLevels);
}

void TKestrinKeyPath::AddItem(int32_t pageNo, int32_t entryNo, int32_t entryCount) {
  // Level is checked before Items[Level] is written, so Items never holds more than MaxLevels
  // entries. Level and Count advance together.
  if (Level < 0 || Level >= MaxLevels) ThrowIndexTooDeep();
  Items[Level] = {pageNo, entryNo, entryCount};
  ++Level;
  ++Count;
}

// Orders two paths into the same tree level by level. Both must have the same length and pass the
// same page at each level until their entry numbers first differ; that level decides. Example:
// (root, 1) then (page 7, 0) against (root, 2) then (page 9, 4) gives -1 at the root, before the
// differing pages at level 1 are looked at.
int TKestrinKeyPath::Compare(const TKestrinKeyPath& other) const {
  if (Count != other.Count) throw EKestrinException(codes::kKeyPathLengthsDiffer, "Invalid index key path");
  for (int32_t i = 0; i < Count; ++i) {
    if (Items[i].PageNo != other.Items[i].PageNo)
      throw EKestrinException(codes::kKeyPathPagesDiffer, "Invalid index key path");
    if (Items[i].EntryNo != other.Items[i].EntryNo) return Items[i].EntryNo < other.Items[i].EntryNo ? -1 : 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Pinned pages

// A page pinned for the length of one step, given back when it goes out of
// scope.
class TKestrinBTreeIndex::TPin {
 public:
  // view_ is the B-tree view over the pinned page, reached through -> and *.
  TPin(TKestrinPageManager* pm, TKestrinPage* page) : pm_(pm), page_(page), view_(page) {}
  TPin(const TPin&) = delete;
  TPin& operator=(const TPin&) = delete;
  // The destructor gives the page back to the page manager. It swallows a failure because it may
  // run while another exception unwinds.
  ~TPin() {
    try {
      pm_->PutPage(page_);
    } catch (...) {
      // A page that cannot be given back stays pinned; nothing to undo here.
    }
  }
  // Get pins an existing page by number; Add pins a newly added page, whose number is then read
  // with No().
  static std::unique_ptr<TPin> Get(TKestrinPageManager* pm, int32_t sessionID, int32_t pageNo) {
    return std::make_unique<TPin>(pm, pm->GetPage(sessionID, pageNo));
  }
  static std::unique_ptr<TPin> Add(TKestrinPageManager* pm, int32_t sessionID) {
    return std::make_unique<TPin>(pm, pm->AddPage(sessionID));
  }
  TKestrinBTreePage* operator->() { return &view_; }
  TKestrinBTreePage& operator*() { return view_; }
  int32_t No() const { return page_->PageNo; }
  // Sets the page's dirty flag. Every path in this file that changes a page's entries or links
  // calls it for that page.
  void Dirty() { page_->IsDirty = true; }

  // Every key inserted or looked up pins a page per tree level: their
  // memory is kept on a per-thread free list instead of going back to the
  // allocator.
  static void* operator new(size_t size) {
    // Only blocks of exactly sizeof(TPin) are taken from the free list; a request of any other
    // size, or one made while the list is empty, goes to the global allocator.
    std::vector<void*>& spare = SparePins();
    if (size != sizeof(TPin) || spare.empty()) return ::operator new(size);
    void* memory = spare.back();
    spare.pop_back();
    return memory;
  }
  static void operator delete(void* memory, size_t size) {
    std::vector<void*>& spare = SparePins();
    // At most kMaxSparePins blocks are kept; a block freed beyond that goes back to the global
    // allocator.
    if (size == sizeof(TPin) && spare.size() < kMaxSparePins) {
      spare.push_back(memory);
      return;
    }
    ::operator delete(memory);
  }

 private:
  static constexpr size_t kMaxSparePins = 64;
  // Freed with the thread.
  struct TSparePins : std::vector<void*> {
    ~TSparePins() {
      for (void* memory : *this) ::operator delete(memory);
    }
  };
  static std::vector<void*>& SparePins() {
    // thread_local gives each thread its own list, so no locking is needed, and TSparePins frees
    // the kept blocks when the thread ends.
    thread_local TSparePins spare;
    return spare;
  }

  TKestrinPageManager* pm_;
  TKestrinPage* page_;
  TKestrinBTreePage view_;
};

// A node page on the way down, together with the entry whose child was followed. The pin is not
// owned, so its owner must outlive the frame.
struct TKestrinBTreeIndex::TFrame {
  TPin* pin;
  int32_t entry;
};

namespace {


// The fewest entries a page of every index must be able to hold.
constexpr int32_t kMinimumEntriesOnPage = 3;

// The reference bytes are copied rather than cast, so a record id can be read from any byte offset
// in the page.
TKestrinRecordID ReferenceAt(const TKestrinBTreePage& page, int32_t i) {
  TKestrinRecordID id;
  std::memcpy(&id, page.GetPReference(i), sizeof id);
  return id;
}

}  // namespace

// ---------------------------------------------------------------------------
// TKestrinBTreeIndex

TKestrinBTreeIndex::TKestrinBTreeIndex(TKestrinBaseIndexManager* manager)
    : manager_(manager), def_(std::make_unique<TKestrinIndexDef>()) {}

TKestrinBTreeIndex::~TKestrinBTreeIndex() = default;

// A temporary index definition gets the index manager's temporary page manager; any other gets the
// table's.
TKestrinPageManager* TKestrinBTreeIndex::PageManager() const { return manager_->GetPageManager(*def_); }

// The key of one record, kept on the stack unless it is long.
class TKestrinBTreeIndex::TKey {
 public:
  // A key of up to 512 bytes lives in small_, a longer one in large_, and data_ points at
  // whichever holds it.
  TKey(const TKestrinBTreeKeyRef& keyRef, const uint8_t* record) {
    if (keyRef.KeySize > static_cast<int32_t>(sizeof small_)) {
      large_.resize(keyRef.KeySize);
      data_ = large_.data();
    }
    keyRef.MakeKeyFromRecordBuffer(record, data_);
  }
  // Copying is deleted because data_ may point into this object's own small_; a copy's pointer
  // would keep aiming at the original.
  TKey(const TKey&) = delete;
  TKey& operator=(const TKey&) = delete;
  const uint8_t* data() const { return data_; }

 private:
  uint8_t small_[512];
  std::vector<uint8_t> large_;
  uint8_t* data_ = small_;
};

void TKestrinBTreeIndex::OpenIndex(const TKestrinIndexDef& indexDef) {
  // version_ is raised here and by create, drop, insert and delete.
  ++version_;
  def_->Assign(indexDef);
  keyRef_.Assign(*def_, manager_->Table()->FieldDefs());
}

void TKestrinBTreeIndex::CreateIndex(int32_t sessionID, TKestrinIndexDef& indexDef) {
  OpenIndex(indexDef);
  // A page split leaves both halves at least one entry and hands one up;
  // with fewer than three entries to a page that never ends.
  const int32_t widest = (PageManager()->PageSize() - TKestrinBTreePage::HeaderSize) / kMinimumEntriesOnPage -
                         TKestrinBTreePage::LeafReferenceSize;
  // Example with assumed sizes: a 4096-byte page, a 64-byte header and 8-byte leaf references give
  // widest = (4096 - 64) / 3 - 8 = 1336 bytes.
  if (keyRef_.KeySize > widest)
    throw EKestrinException(codes::kIndexCannotCreatedItsKey,
                            "Index '%s' cannot be created - its key takes %d bytes, at most %d are allowed",
                            def_->Name, keyRef_.KeySize, widest);
  {
    // The root pin is scoped so that the root page is given back before the table's records are
    // read.
    auto root = TPin::Add(PageManager(), sessionID);
    (*root)->InitAsRoot(keyRef_.KeySize);
    def_->RootPageNo = root->No();
    indexDef.RootPageNo = root->No();
  }
  TKestrinBaseRecordManager* records = manager_->Table()->RecordManager();
  // With no record manager the index stays as the empty root leaf.
  if (!records) return;
  std::vector<uint8_t> buffer(manager_->Table()->RecordBufferSize());
  // A unique or primary index over records that repeat a key would let
  // the duplicates stand: it is refused.
  const bool unique = def_->Unique || def_->Primary;
  // The capacities are whole entries per page, counting key plus reference, for leaves and for
  // node pages; they feed the page model below.
  const int32_t usable = PageManager()->PageSize() - TKestrinBTreePage::HeaderSize;
  const int32_t leafCapacity = usable / (keyRef_.KeySize + TKestrinBTreePage::LeafReferenceSize);
  const int32_t nodeCapacity = usable / (keyRef_.KeySize + TKestrinBTreePage::NodeReferenceSize);
  const size_t keySize = static_cast<size_t>(keyRef_.KeySize);
  std::vector<uint8_t> keys;
  std::vector<TKestrinRecordID> ids;
  // Keys are packed end to end in one buffer, keySize bytes each, and ids holds the matching
  // record ids at the same indexes.
  records->ForEachRecord(sessionID, buffer.data(), [&](const TKestrinRecordID& id) {
    keys.resize(keys.size() + keySize);
    keyRef_.MakeKeyFromRecordBuffer(buffer.data(), keys.data() + keys.size() - keySize);
    ids.push_back(id);
  });
  // An empty table leaves just the empty root.
  if (ids.empty()) return;
  ++version_;
  // Example: keys 5, 5, 9 get ranks 0, 0, 1. The highest rank plus one is 2, not 3, so a unique
  // index is refused.
  std::vector<int32_t> ranks = RankKeys(keyRef_, keys.data(), static_cast<int32_t>(ids.size()));
  // Ranks are dense: all differ when the highest is the last one.
  if (unique && *std::max_element(ranks.begin(), ranks.end()) + 1 != static_cast<int32_t>(ranks.size()))
    throw EKestrinException(codes::kUniqueIndexOverDuplicates,
                            "Cannot create unique index '%s' - records with equal keys exist", def_->Name);
  WriteModelPages(sessionID, ModelInserts(ranks, leafCapacity, nodeCapacity), keys.data(), ids);
}

void TKestrinBTreeIndex::WriteModelPages(int32_t sessionID, const std::vector<TKestrinBTreeModelPage>& model,
                                         const uint8_t* keys, const std::vector<TKestrinRecordID>& ids) {
  TKestrinPageManager* pm = PageManager();
  // The pages are added in the model's order, so they get the numbers the
  // inserts would have given them; page 0 is the root made already.
  std::vector<std::unique_ptr<TPin>> pins;
  pins.reserve(model.size());
  std::vector<int32_t> numbers;
  try {
    // Model page 0 is written into the existing root page; every later model page gets a newly
    // added page.
    pins.push_back(TPin::Get(pm, sessionID, def_->RootPageNo));
    numbers.push_back(def_->RootPageNo);
    for (size_t i = 1; i < model.size(); ++i) {
      pins.push_back(TPin::Add(pm, sessionID));
      numbers.push_back(pins.back()->No());
    }
  } catch (...) {
    // The pins are given back before the pages are removed. Only the added pages are removed, and
    // the root is kept.
    pins.clear();
    for (size_t i = 1; i < numbers.size(); ++i) pm->RemovePage(sessionID, numbers[i]);
    throw;
  }
  const size_t keySize = static_cast<size_t>(keyRef_.KeySize);
  for (size_t i = 0; i < model.size(); ++i) {
    const TKestrinBTreeModelPage& from = model[i];
    TKestrinBTreePage& page = **pins[i];
    // Each page is reset with InitAsRoot and then flagged; only model page 0 keeps the root flag.
    page.InitAsRoot(keyRef_.KeySize);
    page.SetIsRoot(i == 0);
    page.SetIsLeaf(from.Leaf);
    // Left and Right are indexes into the model. numbers turns them into the page numbers given
    // above.
    if (from.Left >= 0) page.SetLeftPageNo(numbers[static_cast<size_t>(from.Left)]);
    if (from.Right >= 0) page.SetRightPageNo(numbers[static_cast<size_t>(from.Right)]);
    for (size_t k = 0; k < from.Entries.size(); ++k) {
      const TKestrinBTreeModelEntry& entry = from.Entries[k];
      // A negative key index writes the entry with no key, as the first entry of a node page has.
      const uint8_t* key = entry.Key >= 0 ? keys + static_cast<size_t>(entry.Key) * keySize : nullptr;
      const size_t reference = static_cast<size_t>(entry.Reference);
      // Leaf entries refer to record ids. Node entries refer to child page numbers, again
      // translated through numbers.
      if (from.Leaf)
        page.InsertEntry(key, reinterpret_cast<const uint8_t*>(&ids[reference]), static_cast<int32_t>(k));
      else
        page.InsertEntry(key, reinterpret_cast<const uint8_t*>(&numbers[reference]), static_cast<int32_t>(k));
    }
    pins[i]->Dirty();
  }
}

void TKestrinBTreeIndex::FreeSubtree(int32_t sessionID, int32_t pageNo) {
  TKestrinPageManager* pm = PageManager();
  {
    // The page's pin ends before RemovePage is called, so a page is never removed while this code
    // still holds it. Children are freed before their parent.
    auto page = TPin::Get(pm, sessionID, pageNo);
    if (!(*page)->IsLeaf())
      for (int32_t i = 0; i < (*page)->EntryCount(); ++i) FreeSubtree(sessionID, (*page)->ChildPageNo(i));
  }
  pm->RemovePage(sessionID, pageNo);
}

void TKestrinBTreeIndex::DropIndex(int32_t sessionID) {
  ++version_;
  // All pages are freed, root included. RootPageNo -1 marks the index as empty, and the next
  // InsertRecord makes a new root.
  if (def_->RootPageNo >= 0) FreeSubtree(sessionID, def_->RootPageNo);
  def_->RootPageNo = -1;
}

// --- insert ----------------------------------------------------------------

void TKestrinBTreeIndex::InsertRecord(int32_t sessionID, const uint8_t* record, const TKestrinRecordID& id) {
  ++version_;
  TKey key(keyRef_, record);
  TKestrinPageManager* pm = PageManager();
  // With no root, the first key makes a root leaf holding just this entry.
  if (def_->RootPageNo < 0) {
    auto root = TPin::Add(pm, sessionID);
    (*root)->InitAsRoot(keyRef_.KeySize);
    (*root)->InsertEntry(key.data(), reinterpret_cast<const uint8_t*>(&id), 0);
    root->Dirty();
    def_->RootPageNo = root->No();
    return;
  }
  // pins owns every page on the descent. stack keeps raw pointers to them, so all of them must
  // stay alive until SplitUpward returns.
  std::vector<std::unique_ptr<TPin>> pins;
  pins.reserve(TKestrinKeyPath::MaxLevels + 1);
  std::vector<TFrame> stack;
  stack.reserve(TKestrinKeyPath::MaxLevels);
  pins.push_back(TPin::Get(pm, sessionID, def_->RootPageNo));
  TKestrinKeyPathPosition position;
  while (!(**pins.back()).IsLeaf()) {
    TKestrinBTreePage& page = **pins.back();
    if (page.EntryCount() == 0)
      throw EKestrinException(codes::kIndexNodePageEmpty, "Index error: node page %d has no entries",
                              page.PageNo());
    // Node searches start at entry 1 because entry 0's key is not compared. kstAny lets a
    // duplicate key go anywhere in its run.
    int32_t at = page.GetKeyPosition(keyRef_, key.data(), 1, kstAny, position);
    // On an equal separator the key goes to that entry's child, otherwise to the child before the
    // insertion point. Example: separators (-, 10, 20) and key 15 give at 2, not on a key, so
    // child 1; key 20 gives child 2.
    int32_t child = position == kppOnKey ? at : at - 1;
    stack.push_back({pins.back().get(), child});
    if (stack.size() >= TKestrinKeyPath::MaxLevels) ThrowIndexTooDeep();
    pins.push_back(TPin::Get(pm, sessionID, page.ChildPageNo(child)));
  }
  TPin& leaf = *pins.back();
  // In a leaf the search starts at entry 0, and the entry is inserted at the position found.
  int32_t at = leaf->GetKeyPosition(keyRef_, key.data(), 0, kstAny, position);
  leaf->InsertEntry(key.data(), reinterpret_cast<const uint8_t*>(&id), at);
  leaf.Dirty();
  SplitUpward(sessionID, stack, leaf);
}

void TKestrinBTreeIndex::SplitUpward(int32_t sessionID, std::vector<TFrame>& stack, TPin& start) {
  TKestrinPageManager* pm = PageManager();
  TPin* current = &start;
  // Each pass splits one overflowing page and adds an entry to its parent, which may overflow in
  // turn; the loop ends at the first page that fits.
  while ((*current)->IsOverflow()) {
    TKestrinBTreePage& page = **current;
    int32_t count = page.EntryCount();
    // Example: 7 entries keep 3 on the page and move 4 to the new page.
    int32_t half = count / 2;
    // Splitting the root keeps its page number, so def_->RootPageNo never changes here. The root
    // becomes a node over two new pages, the left one with no key and the right one under its
    // first key, and the tree grows one level.
    if (page.IsRoot()) {
      // The root keeps its number: its entries move down into two new pages.
      auto left = TPin::Add(pm, sessionID);
      auto right = TPin::Add(pm, sessionID);
      (*left)->InitLike(page);
      (*right)->InitLike(page);
      (*left)->InsertEntriesFrom(page, 0, half, 0);
      (*right)->InsertEntriesFrom(page, half, count - half, 0);
      (*left)->SetRightPageNo(right->No());
      (*right)->SetLeftPageNo(left->No());
      left->Dirty();
      right->Dirty();
      page.SetIsLeaf(false);
      page.SetEntryCount(0);
      int32_t leftNo = left->No(), rightNo = right->No();
      page.InsertEntry(nullptr, reinterpret_cast<const uint8_t*>(&leftNo), 0);
      page.InsertEntry((*right)->GetPKey(0), reinterpret_cast<const uint8_t*>(&rightNo), 1);
      current->Dirty();
      return;
    }
    // The frame popped is the parent through which the descent reached this page.
    TFrame parent = stack.back();
    stack.pop_back();
    auto fresh = TPin::Add(pm, sessionID);
    (*fresh)->InitLike(page);
    (*fresh)->InsertEntriesFrom(page, half, count - half, 0);
    // The upper half moves to a new page placed just right of this one in the chain of its level.
    // The old right neighbour's left link is pointed at the new page as well.
    page.Truncate(half);
    (*fresh)->SetLeftPageNo(current->No());
    (*fresh)->SetRightPageNo(page.RightPageNo());
    if (page.RightPageNo() >= 0) {
      auto next = TPin::Get(pm, sessionID, page.RightPageNo());
      (*next)->SetLeftPageNo(fresh->No());
      next->Dirty();
    }
    page.SetRightPageNo(fresh->No());
    current->Dirty();
    fresh->Dirty();
    TKestrinBTreePage& up = **parent.pin;
    // The new page's entry goes right after the entry that led down here, under the new page's
    // first key. The std::min keeps the position within the parent's entries.
    int32_t at = std::min(parent.entry + 1, up.EntryCount());
    int32_t freshNo = fresh->No();
    up.InsertEntry((*fresh)->GetPKey(0), reinterpret_cast<const uint8_t*>(&freshNo), at);
    parent.pin->Dirty();
    // Continue with the parent, which just gained an entry.
    current = parent.pin;
  }
}

// --- delete ----------------------------------------------------------------

void TKestrinBTreeIndex::GetChildPagesToCheck(const TKestrinBTreePage& page, const uint8_t* key,
                                              TKestrinSearchCondition condition, int32_t& first,
                                              int32_t& last) const {
  // Computes the range of child entries whose subtrees can hold keys meeting the condition.
  // Without a key or condition, or on an empty page, it is every child.
  int32_t count = page.EntryCount();
  first = 0;
  last = count - 1;
  if (!key || condition == scNone || count == 0) return;
  TKestrinKeyPathPosition position;
  auto search = [&](TKestrinKeySearchType type) { return page.GetKeyPosition(keyRef_, key, 1, type, position); };
  switch (condition) {
    case scEqual: {
      int32_t f = search(kstFirst);
      // Equal keys can sit in the child before the first equal separator, because a split copies a
      // key upward while duplicates of it stay on the left. Example: separators (-, 10, 20, 20,
      // 30) with key 20 give children 1 to 3; key 15 gives child 1 only.
      first = std::max(f - 1, 0);
      last = position == kppOnKey ? search(kstLast) : first;
      break;
    }
    case scLower:
      // Only children before the first separator that is not lower can hold lower keys.
      last = search(kstFirst) - 1;
      break;
    case scGreater: {
      int32_t l = search(kstLast);
      first = position == kppOnKey ? l : l - 1;
      break;
    }
    case scLowerEqual: {
      int32_t l = search(kstLast);
      last = position == kppOnKey ? l : l - 1;
      break;
    }
    case scGreaterEqual:
      first = search(kstFirst) - 1;
      break;
    default:
      break;
  }
  // The clamps keep both bounds on a real entry. A key below every separator, for example, gives
  // last = 0.
  first = std::clamp(first, 0, count - 1);
  last = std::clamp(last, 0, count - 1);
}

void TKestrinBTreeIndex::DeleteRecord(int32_t sessionID, const uint8_t* record, const TKestrinRecordID& id) {
  ++version_;
  TKey key(keyRef_, record);
  // An empty index has no entry to delete, which is an error.
  if (def_->RootPageNo < 0)
    throw EKestrinException(codes::kIndexCannotDeleteEntryEntry,
                            "Index error: cannot delete entry. Entry not found");
  auto root = TPin::Get(PageManager(), sessionID, def_->RootPageNo);
  std::vector<TFrame> stack;
  // The frames that DeleteInSubtree pushes refer to pins that live in its own call frames, so any
  // merge runs before those pins are released.
  if (!DeleteInSubtree(sessionID, *root, key.data(), id, stack))
    throw EKestrinException(codes::kIndexCannotDeleteEntryEntry,
                            "Index error: cannot delete entry. Entry not found");
}

bool TKestrinBTreeIndex::DeleteInSubtree(int32_t sessionID, TPin& page, const uint8_t* key,
                                         const TKestrinRecordID& id, std::vector<TFrame>& stack) {
  if (page->IsLeaf()) {
    TKestrinKeyPathPosition position;
    // Among equal keys, the record id picks the entry, compared byte for byte.
    int32_t at = page->GetKeyPosition(keyRef_, key, 0, kstFirst, position);
    if (position != kppOnKey) return false;
    for (int32_t i = at; i < page->EntryCount() && keyRef_.CompareKeys(key, page->GetPKey(i)) == 0; ++i) {
      if (std::memcmp(page->GetPReference(i), &id, sizeof id) == 0) {
        page->DeleteEntry(i);
        AfterEntryRemoved(sessionID, page, stack);
        return true;
      }
    }
    return false;
  }
  if (stack.size() >= TKestrinKeyPath::MaxLevels) ThrowIndexTooDeep();
  int32_t first, last;
  GetChildPagesToCheck(*page, key, scEqual, first, last);
  // Each candidate child is tried in turn. Its frame is pushed before the descent and popped if
  // the entry is not there, so the stack always describes the path to the page that changed.
  for (int32_t i = first; i <= last && i < page->EntryCount(); ++i) {
    auto child = TPin::Get(PageManager(), sessionID, page->ChildPageNo(i));
    stack.push_back({&page, i});
    if (DeleteInSubtree(sessionID, *child, key, id, stack)) return true;
    stack.pop_back();
  }
  return false;
}

void TKestrinBTreeIndex::AfterEntryRemoved(int32_t sessionID, TPin& page, std::vector<TFrame>& stack) {
  page.Dirty();
  // A root node with a single child is replaced by that child, again and again, so the tree loses
  // levels. An empty root leaf stays.
  if (page->IsRoot()) {
    while (!page->IsLeaf() && page->EntryCount() == 1) CollapseRoot(sessionID, page);
    return;
  }
  // A non-root page is merged only when CanUnderflow reports it.
  if (page->CanUnderflow()) TryMerge(sessionID, page, stack);
}

void TKestrinBTreeIndex::CollapseRoot(int32_t sessionID, TPin& root) {
  int32_t childNo = root->ChildPageNo(0);
  {
    auto child = TPin::Get(PageManager(), sessionID, childNo);
    // The child's header and entries are copied into the root page, so the root keeps its number
    // while taking over the child's content.
    int32_t bytes = (*child)->EntriesOffset() + (*child)->EntryCount() * (*child)->EntrySize();
    std::memcpy(root->PageBuffer(), (*child)->PageBuffer(), bytes);
  }
  // The copied header belongs to a non-root page, so the root flag is set again and the sibling
  // links are cleared.
  root->SetIsRoot(true);
  root->SetLeftPageNo(-1);
  root->SetRightPageNo(-1);
  root.Dirty();
  PageManager()->RemovePage(sessionID, childNo);
}

std::vector<uint8_t> TKestrinBTreeIndex::SubtreeEdgeKey(int32_t sessionID, const TKestrinBTreePage& page,
                                                        bool last) {
  // Finds the smallest or largest key of a subtree by following the first or last entry down to a
  // leaf. It returns an empty vector when a page on the way has no entries.
  int32_t count = page.EntryCount();
  if (count == 0) return {};
  int32_t at = last ? count - 1 : 0;
  if (page.IsLeaf()) return {page.GetPKey(at), page.GetPKey(at) + keyRef_.KeySize};
  auto child = TPin::Get(PageManager(), sessionID, page.ChildPageNo(at));
  return SubtreeEdgeKey(sessionID, **child, last);
}

bool TKestrinBTreeIndex::TryMerge(int32_t sessionID, TPin& page, std::vector<TFrame>& stack) {
  TKestrinPageManager* pm = PageManager();
  int32_t keySize = keyRef_.KeySize;
  // The left neighbour is tried first, then the right one. Either neighbour may hang under another
  // parent, because the sibling links run across the whole level.
  if (page->LeftPageNo() >= 0) {
    auto left = TPin::Get(pm, sessionID, page->LeftPageNo());
    if ((*left)->CanMergeWithPage(*page)) {
      // moved is this page's largest key; RemoveFromParent may raise an ancestor separator to it.
      std::vector<uint8_t> moved = SubtreeEdgeKey(sessionID, *page, true);
      // Once appended after the left page's entries, this node's first entry becomes a real
      // separator. Its unused key is therefore set to the subtree's true smallest key.
      if (!page->IsLeaf() && page->EntryCount() > 0) {
        std::vector<uint8_t> first = SubtreeEdgeKey(sessionID, *page, false);
        if (!first.empty()) std::memcpy(page->GetPKey(0), first.data(), keySize);
      }
      (*left)->InsertEntriesFrom(*page, 0, page->EntryCount(), (*left)->EntryCount());
      (*left)->SetRightPageNo(page->RightPageNo());
      if (page->RightPageNo() >= 0) {
        auto right = TPin::Get(pm, sessionID, page->RightPageNo());
        (*right)->SetLeftPageNo(left->No());
        right->Dirty();
      }
      left->Dirty();
      pm->RemovePage(sessionID, page.No());
      RemoveFromParent(sessionID, stack, true, moved);
      return true;
    }
  }
  if (page->RightPageNo() >= 0) {
    auto right = TPin::Get(pm, sessionID, page->RightPageNo());
    if (page->CanMergeWithPage(**right)) {
      // moved is this page's smallest key; RemoveFromParent may lower a separator to it.
      std::vector<uint8_t> moved = SubtreeEdgeKey(sessionID, *page, false);
      // The right page's first entry stops being first after the merge, so it gets its subtree's
      // true smallest key.
      if (!(*right)->IsLeaf() && (*right)->EntryCount() > 0) {
        std::vector<uint8_t> first = SubtreeEdgeKey(sessionID, **right, false);
        if (!first.empty()) std::memcpy((*right)->GetPKey(0), first.data(), keySize);
      }
      (*right)->InsertEntriesFrom(*page, 0, page->EntryCount(), 0);
      (*right)->SetLeftPageNo(page->LeftPageNo());
      if (page->LeftPageNo() >= 0) {
        auto left = TPin::Get(pm, sessionID, page->LeftPageNo());
        (*left)->SetRightPageNo(right->No());
        left->Dirty();
      }
      right->Dirty();
      pm->RemovePage(sessionID, page.No());
      RemoveFromParent(sessionID, stack, false, moved);
      return true;
    }
  }
  // Neither neighbour can take the entries; the page stays underfull.
  return false;
}

// Removes the merged page's entry from its parent.  The keys that moved into
// a neighbour under another parent must stay on the right side of the
// ancestor separator between the two parents: merging left raises that
// separator to the largest moved key, merging right lowers it to the
// smallest.
void TKestrinBTreeIndex::RemoveFromParent(int32_t sessionID, std::vector<TFrame>& stack, bool leftVariant,
                                          const std::vector<uint8_t>& movedKey) {
  // The frame on top of the stack is the parent entry that leads to the merged page.
  TFrame frame = stack.back();
  TKestrinBTreePage& parent = **frame.pin;
  int32_t keySize = keyRef_.KeySize;
  auto setKey = [&](TFrame& f, int32_t entry) {
    std::memcpy((**f.pin).GetPKey(entry), movedKey.data(), keySize);
    f.pin->Dirty();
  };
  if (!movedKey.empty()) {
    if (leftVariant) {
      // Merging left from a parent's first child puts the keys under another parent. The nearest
      // ancestor on the path that went through an entry other than 0 holds the separator between
      // them, and it is raised.
      if (frame.entry == 0) {
        for (int32_t j = static_cast<int32_t>(stack.size()) - 2; j >= 0; --j)
          if (stack[j].entry > 0) {
            setKey(stack[j], stack[j].entry);
            break;
          }
      }
    } else if (frame.entry < parent.EntryCount() - 1) {
      // Merging right into the next child of the same parent: that child's separator is lowered to
      // the smallest moved key. Example: parent (-, 10, 20) with child 1 merged into child 2 and
      // smallest moved key 12 becomes (-, 12).
      setKey(frame, frame.entry + 1);
    } else {
      // The merged page was the parent's last child, so the nearest ancestor with an entry to the
      // right holds the separator to lower.
      for (int32_t j = static_cast<int32_t>(stack.size()) - 2; j >= 0; --j)
        if (stack[j].entry < (**stack[j].pin).EntryCount() - 1) {
          setKey(stack[j], stack[j].entry + 1);
          break;
        }
    }
  }
  parent.DeleteEntry(frame.entry);
  stack.pop_back();
  // Losing an entry may make the parent underfull in turn, or leave a root with a single child.
  AfterEntryRemoved(sessionID, *frame.pin, stack);
}

bool TKestrinBTreeIndex::UpdateRecord(int32_t sessionID, const uint8_t* oldRecord, const uint8_t* newRecord,
                                      const TKestrinRecordID& id) {
  TKey oldKey(keyRef_, oldRecord), newKey(keyRef_, newRecord);
  // An unchanged key leaves the index as it is, and the result is false.
  if (keyRef_.CompareKeys(oldKey.data(), newKey.data()) == 0) return false;
  DeleteRecord(sessionID, oldRecord, id);
  try {
    InsertRecord(sessionID, newRecord, id);
  } catch (...) {
    // If inserting the new key fails, the old entry is put back before the error goes on.
    InsertRecord(sessionID, oldRecord, id);
    throw;
  }
  return true;
}

// --- uniqueness ------------------------------------------------------------

bool TKestrinBTreeIndex::CanInsertRecord(int32_t sessionID, const uint8_t* record) {
  // Only unique and primary indexes refuse a key, and an empty index refuses nothing.
  if (def_->RootPageNo < 0 || !(def_->Unique || def_->Primary)) return true;
  TKey key(keyRef_, record);
  TKestrinKeyPath path;
  return !FindByCondition(sessionID, def_->RootPageNo, true, scEqual, key.data(), path);
}

bool TKestrinBTreeIndex::CanUpdateRecord(int32_t sessionID, const uint8_t* oldRecord, const uint8_t* newRecord) {
  TKey oldKey(keyRef_, oldRecord), newKey(keyRef_, newRecord);
  // An unchanged key is allowed; otherwise the search would find the record's own entry.
  if (keyRef_.CompareKeys(oldKey.data(), newKey.data()) == 0) return true;
  return CanInsertRecord(sessionID, newRecord);
}

// --- positions -------------------------------------------------------------

bool TKestrinBTreeIndex::FindEntry(int32_t sessionID, int32_t pageNo, const uint8_t* key,
                                   const TKestrinRecordID& id, TKestrinKeyPath& path) {
  auto page = TPin::Get(PageManager(), sessionID, pageNo);
  int32_t count = (*page)->EntryCount();
  if ((*page)->IsLeaf()) {
    TKestrinKeyPathPosition position;
    int32_t at = (*page)->GetKeyPosition(keyRef_, key, 0, kstFirst, position);
    if (position != kppOnKey) return false;
    // The equal run is searched for the entry whose reference equals id. The path gets its last
    // item only on a match.
    for (int32_t i = at; i < count && keyRef_.CompareKeys(key, (*page)->GetPKey(i)) == 0; ++i)
      if (std::memcmp((*page)->GetPReference(i), &id, sizeof id) == 0) {
        path.AddItem(pageNo, i, count);
        return true;
      }
    return false;
  }
  int32_t first, last;
  GetChildPagesToCheck(**page, key, scEqual, first, last);
  for (int32_t i = first; i <= last && i < count; ++i) {
    // Each tried child adds its level before the descent and removes it on failure, so a
    // successful path holds exactly one item per level.
    path.AddItem(pageNo, i, count);
    if (FindEntry(sessionID, (*page)->ChildPageNo(i), key, id, path)) return true;
    path.DeleteLastItem();
  }
  return false;
}

bool TKestrinBTreeIndex::GetIndexPosition(int32_t sessionID, const TKestrinRecordID& id, const uint8_t* record,
                                          TKestrinKeyPath& path) {
  path.Clear();
  if (def_->RootPageNo < 0) return false;
  // The key comes from the record buffer and the id picks among its duplicates, so the buffer must
  // hold the indexed record's current key.
  TKey key(keyRef_, record);
  return FindEntry(sessionID, def_->RootPageNo, key.data(), id, path);
}

int TKestrinBTreeIndex::CompareRecordPositionsInIndex(const TKestrinKeyPath* position1,
                                                      const TKestrinKeyPath* position2) const {
  if (!position1) throw EKestrinException(codes::kComparePositionWithoutFirst, "Nil pointer occured");
  if (!position2) throw EKestrinException(codes::kComparePositionWithoutSecond, "Nil pointer occured");
  return position1->Compare(*position2);
}

bool TKestrinBTreeIndex::DescendEdge(int32_t sessionID, bool last, TKestrinKeyPath& path) {
  path.Clear();
  int32_t pageNo = def_->RootPageNo;
  while (pageNo >= 0) {
    auto page = TPin::Get(PageManager(), sessionID, pageNo);
    int32_t count = (*page)->EntryCount();
    // A page with no entries, such as a root leaf emptied by deletes, means no position.
    if (count == 0) return false;
    int32_t at = last ? count - 1 : 0;
    path.AddItem(pageNo, at, count);
    if ((*page)->IsLeaf()) return true;
    pageNo = (*page)->ChildPageNo(at);
  }
  return false;
}

bool TKestrinBTreeIndex::GetFirstPosition(int32_t sessionID, TKestrinKeyPath& path) {
  return DescendEdge(sessionID, false, path);
}

bool TKestrinBTreeIndex::GetLastPosition(int32_t sessionID, TKestrinKeyPath& path) {
  return DescendEdge(sessionID, true, path);
}

bool TKestrinBTreeIndex::Step(int32_t sessionID, bool forward, TKestrinKeyPath& path) {
  if (path.Count == 0)
    throw EKestrinException(forward ? codes::kStepNextFromEmptyPath : codes::kStepPriorFromEmptyPath,
                            "Index error: invalid position");
  // Finds the deepest level that can still move in the direction of travel, moves it one entry,
  // and then replaces every level below with the neighbouring page's first or last entry. Example,
  // going forward: leaf and parent both on their last entries, root on 0 of 2; the root moves to
  // 1, and both lower levels move to their right neighbours at entry 0.
  int32_t level = path.Count - 1;
  while (level >= 0 && (forward ? path.Items[level].EntryNo >= path.Items[level].EntryCount - 1
                                : path.Items[level].EntryNo <= 0))
    --level;
  // No level can move, so the path is at the first or last entry of the index.
  if (level < 0) return false;
  path.Items[level].EntryNo += forward ? 1 : -1;
  for (int32_t j = level + 1; j < path.Count; ++j) {
    int32_t next;
    {
      auto page = TPin::Get(PageManager(), sessionID, path.Items[j].PageNo);
      next = forward ? (*page)->RightPageNo() : (*page)->LeftPageNo();
    }
    // A missing neighbour or an empty one below a level that could move means the sibling links
    // disagree with the tree.
    if (next < 0)
      throw EKestrinException(forward ? codes::kStepNextPageMissing : codes::kStepPriorPageMissing,
                              "Index error: invalid page number");
    auto page = TPin::Get(PageManager(), sessionID, next);
    int32_t count = (*page)->EntryCount();
    if (count == 0)
      throw EKestrinException(forward ? codes::kStepNextPageMissing : codes::kStepPriorPageMissing,
                              "Index error: invalid page number");
    path.Items[j] = {next, forward ? 0 : count - 1, count};
  }
  return true;
}

bool TKestrinBTreeIndex::GetNextPosition(int32_t sessionID, TKestrinKeyPath& path) {
  return Step(sessionID, true, path);
}

bool TKestrinBTreeIndex::GetPriorPosition(int32_t sessionID, TKestrinKeyPath& path) {
  return Step(sessionID, false, path);
}

void TKestrinBTreeIndex::GetRecordID(int32_t sessionID, const TKestrinKeyPath& path, TKestrinRecordID& id) {
  if (path.Count == 0)
    throw EKestrinException(codes::kStepNextFromEmptyPath, "Index error: invalid position");
  auto page = TPin::Get(PageManager(), sessionID, path.Last().PageNo);
  // The entry number is checked against the page as it is now, since the path may be older than
  // the page.
  if (path.Last().EntryNo < 0 || path.Last().EntryNo >= (*page)->EntryCount())
    throw EKestrinException(codes::kStepNextFromEmptyPath, "Index error: invalid position");
  id = ReferenceAt(**page, path.Last().EntryNo);
}

// --- navigation ------------------------------------------------------------

void TKestrinBTreeIndex::GetRecordBuffer(int32_t sessionID, TKestrinNavigationInfo& nav) {
  // Only next and prior steps are served here.
  if (nav.GetRecordMode == grmCurrent)
    throw EKestrinException(codes::kInvalidGetRecordModeIndex,
                            "Invalid get record mode for index: grmCurrent");
  bool forward = nav.GetRecordMode == grmNext;
  TKestrinKeyPath path;
  bool found;
  if (nav.BeforeFirst) {
    // Stepping prior from before the first record, or next from after the last, finds nothing.
    found = forward && GetFirstPosition(sessionID, path);
  } else if (nav.AfterLast) {
    found = !forward && GetLastPosition(sessionID, path);
  } else {
    // A remembered position for the record is used as it is; otherwise the record is searched for
    // by its key and id.
    if (RemembersPosition(sessionID, nav.RecordID)) {
      path = lastStep_.path;
    } else if (!GetIndexPosition(sessionID, nav.RecordID, nav.RecordBuffer, path)) {
      nav.GetRecordResult = grrError;
      return;
    }
    found = Step(sessionID, forward, path);
  }
  // Running off an end parks the cursor on that side and reports EOF or BOF.
  if (!found) {
    nav.BeforeFirst = !forward;
    nav.AfterLast = forward;
    nav.GetRecordResult = forward ? grrEOF : grrBOF;
    return;
  }
  GetRecordID(sessionID, path, nav.RecordID);
  RememberStep(sessionID, nav.RecordID, path);
  nav.BeforeFirst = nav.AfterLast = false;
  // The record itself is read by id in grmCurrent mode through a copy of nav. Only the result code
  // is copied back into nav.
  TKestrinNavigationInfo read = nav;
  read.GetRecordMode = grmCurrent;
  manager_->Table()->RecordManager()->GetRecordBuffer(read);
  nav.GetRecordResult = read.GetRecordResult;
}

// --- record numbers --------------------------------------------------------

int64_t TKestrinBTreeIndex::GetRecNoByRecordID(int32_t sessionID, const TKestrinRecordID& id,
                                               const uint8_t* record, const TKestrinRecordBitmap* bitmap) {
  TKestrinKeyPath path;
  // Counts from 1: entries up to and including the record's leaf entry, plus every entry in the
  // leaves to its left, only visible ones when the bitmap is active. Example: leaves of 4 and 4
  // entries, record at entry 2 of the second leaf, gives 4 + 3 = 7. A record not in the index
  // gives -1.
  if (!GetIndexPosition(sessionID, id, record, path)) return -1;
  bool filtered = bitmap && bitmap->Active;
  auto visibleUpTo = [&](const TKestrinBTreePage& page, int32_t last) {
    if (!filtered) return static_cast<int64_t>(last + 1);
    int64_t n = 0;
    for (int32_t i = 0; i <= last; ++i) n += bitmap->IsVisible(ReferenceAt(page, i));
    return n;
  };
  int64_t n;
  int32_t left;
  {
    auto leaf = TPin::Get(PageManager(), sessionID, path.Last().PageNo);
    n = visibleUpTo(**leaf, path.Last().EntryNo);
    left = (*leaf)->LeftPageNo();
  }
  while (left >= 0) {
    auto page = TPin::Get(PageManager(), sessionID, left);
    n += visibleUpTo(**page, (*page)->EntryCount() - 1);
    left = (*page)->LeftPageNo();
  }
  return n;
}

void TKestrinBTreeIndex::GetRecordIDByRecNo(int32_t sessionID, const TKestrinRecordBitmap* bitmap,
                                            TKestrinRecordID& id, int64_t recNo) {
  TKestrinKeyPath path;
  // An empty index has no record numbers.
  if (def_->RootPageNo < 0 || !GetFirstPosition(sessionID, path))
    throw EKestrinException(codes::kRecordNumberOfEmptyIndex, "Cannot retreive record from empty index");
  if (recNo < 1)
    throw EKestrinException(codes::kCannotSetRecNoGreaterThan, "Cannot set RecNo greater than RecordCount");
  bool filtered = bitmap && bitmap->Active;
  int64_t n = 0;
  int32_t pageNo = path.Last().PageNo;
  while (pageNo >= 0) {
    auto page = TPin::Get(PageManager(), sessionID, pageNo);
    int32_t count = (*page)->EntryCount();
    // Unfiltered, a whole leaf is skipped by its count. Example: recNo 6 over leaves of 4 and 4
    // skips the first leaf, then counts 5 and 6 in the second and stops at its entry 1.
    if (!filtered && n + count < recNo) {
      n += count;
    } else {
      for (int32_t i = 0; i < count; ++i) {
        TKestrinRecordID entry = ReferenceAt(**page, i);
        if (filtered && !bitmap->IsVisible(entry)) continue;
        if (++n == recNo) {
          id = entry;
          return;
        }
      }
    }
    pageNo = (*page)->RightPageNo();
  }
  // The leaves ran out before recNo was reached.
  throw EKestrinException(codes::kCannotSetRecNoGreaterThan, "Cannot set RecNo greater than RecordCount");
}

void TKestrinBTreeIndex::ApplyDistinctToRecordBitmap(int32_t sessionID, TKestrinRecordBitmap* bitmap) {
  if (!bitmap) throw EKestrinException(codes::kPointerNilInApplyDistinctToRecordBitmap, "Pointer is nil");
  TKestrinKeyPath path;
  if (def_->RootPageNo < 0 || !GetFirstPosition(sessionID, path)) return;
  std::vector<uint8_t> remembered;
  int32_t pageNo = path.Last().PageNo;
  // The leaves are walked in key order, so equal keys are adjacent. The first visible record of
  // each key stays and later visible ones with the same key are removed. Invisible entries neither
  // stay nor reset the remembered key.
  while (pageNo >= 0) {
    auto page = TPin::Get(PageManager(), sessionID, pageNo);
    for (int32_t i = 0; i < (*page)->EntryCount(); ++i) {
      TKestrinRecordID entry = ReferenceAt(**page, i);
      if (!bitmap->IsVisible(entry)) continue;
      const uint8_t* key = (*page)->GetPKey(i);
      if (!remembered.empty() && keyRef_.CompareKeys(key, remembered.data()) == 0)
        bitmap->Remove(entry);
      else
        remembered.assign(key, key + keyRef_.KeySize);
    }
    pageNo = (*page)->RightPageNo();
  }
}

// --- conditional search ----------------------------------------------------

bool TKestrinBTreeIndex::FindByCondition(int32_t sessionID, int32_t pageNo, bool first,
                                         TKestrinSearchCondition condition, const uint8_t* key,
                                         TKestrinKeyPath& path) {
  auto pin = TPin::Get(PageManager(), sessionID, pageNo);
  TKestrinBTreePage& page = **pin;
  int32_t count = page.EntryCount();
  if (count == 0) return false;
  if (!page.IsLeaf()) {
    // MaxLevels - 1 keeps room in the path for the leaf's item.
    if (path.Count >= TKestrinKeyPath::MaxLevels - 1) ThrowIndexTooDeep();
    int32_t lo, hi;
    GetChildPagesToCheck(page, key, key ? condition : scNone, lo, hi);
    for (int32_t n = 0; n <= hi - lo; ++n) {
      // Candidate children are tried from the low end for the first match and from the high end
      // for the last; the first subtree that yields a match wins.
      int32_t i = first ? lo + n : hi - n;
      path.AddItem(pageNo, i, count);
      if (FindByCondition(sessionID, page.ChildPageNo(i), first, condition, key, path)) return true;
      path.DeleteLastItem();
    }
    return false;
  }
  TKestrinKeyPathPosition position = kppUnknown;
  auto search = [&](TKestrinKeySearchType type) { return page.GetKeyPosition(keyRef_, key, 0, type, position); };
  int32_t at = -1;
  // Without a key the search falls back to the first or last entry.
  if (!key) condition = scNone;
  switch (condition) {
    case scNone:
      at = first ? 0 : count - 1;
      break;
    case scEqual: {
      int32_t i = search(first ? kstFirst : kstLast);
      if (position == kppOnKey) at = i;
      break;
    }
    case scLower: {
      int32_t i = search(kstFirst);
      // Everything before the first entry that is not lower is lower. The first match is entry 0,
      // the last is the one just before it.
      if (i - 1 >= 0) at = first ? 0 : i - 1;
      break;
    }
    case scGreater: {
      int32_t i = search(kstLast);
      // On an equal key the search moves past the last equal one, to the first greater entry.
      if (position == kppOnKey) ++i;
      if (i < count) at = first ? i : count - 1;
      break;
    }
    case scLowerEqual: {
      int32_t i = search(first ? kstFirst : kstLast);
      // When the key is not on the page, the position is the first greater entry, so the last
      // lower-or-equal one is just before it.
      if (position != kppOnKey) --i;
      if (i >= 0) at = first ? 0 : i;
      break;
    }
    case scGreaterEqual: {
      // For the last match, any position inside the page shows a greater-or-equal entry exists,
      // and the page's last entry is then the answer.
      int32_t i = search(first ? kstFirst : kstAny);
      if (i < count) at = first ? i : count - 1;
      break;
    }
  }
  if (at < 0) return false;
  path.AddItem(pageNo, at, count);
  return true;
}

bool TKestrinBTreeIndex::FindConditionPath(int32_t sessionID, bool first, const TKestrinScanSearchCondition* condition,
                                           TKestrinKeyPath& path) {
  path.Clear();
  if (def_->RootPageNo < 0) return false;
  // With no usable condition the scan starts at the first entry, or at the last when first is
  // false.
  if (!condition || !condition->ValueBuffer || condition->Type == scNone)
    return DescendEdge(sessionID, !first, path);
  TKey key(keyRef_, condition->ValueBuffer);
  // partial is made before the search and destroyed after it returns.
  TKestrinPartialCompare partial(keyRef_, condition->ColumnCount);
  return FindByCondition(sessionID, def_->RootPageNo, first, condition->Type, key.data(), path);
}

bool TKestrinBTreeIndex::IsLastOfEqualRun(int32_t sessionID, bool forward, const TKestrinScanSearchCondition& condition,
                                          const TKestrinKeyPath& path) {
  TKestrinKeyPath next = path;
  // True when the next entry in the scan direction does not exist or has a different key, so the
  // current entry ends its run of equal keys.
  if (!Step(sessionID, forward, next)) return true;
  TKey key(keyRef_, condition.ValueBuffer);
  TKestrinPartialCompare partial(keyRef_, condition.ColumnCount);
  auto page = TPin::Get(PageManager(), sessionID, next.Last().PageNo);
  return keyRef_.CompareKeys(key.data(), (*page)->GetPKey(next.Last().EntryNo)) != 0;
}

std::unique_ptr<TKestrinBTreeSearchInfo> TKestrinBTreeIndex::CreateSearchInfo() const {
  return std::make_unique<TKestrinBTreeSearchInfo>();
}

// A scan runs in one direction from its start condition to its end
// condition and delivers one record id per call.  The first call either
// restarts from the first (last) match of the start condition, or
// continues from the caller's record, jumping ahead to the start
// condition's first match when that lies beyond it.  An empty range is not
// an error: the scan simply finds nothing.
bool TKestrinBTreeIndex::FindRecord(int32_t sessionID, bool restart, bool forward,
                                    const TKestrinScanSearchCondition* startCondition,
                                    const TKestrinScanSearchCondition* endCondition, const uint8_t* record,
                                    TKestrinRecordID& id, TKestrinBTreeSearchInfo* info) {
  if (!info) throw EKestrinException(codes::kPointerNilInFindRecord, "Pointer is nil");
  // A restart is refused once the scan has started.
  if (restart && info->Started)
    throw EKestrinException(codes::kIndexInvalidParamsInFindRecord, "Index error: invalid params");
  TKestrinKeyPath& current = info->CurrentPath;
  if (info->Started) {
    // A started scan keeps the direction it began with, whatever forward says now.
    forward = info->Forward;
    if (!Step(sessionID, forward, current)) return false;
  } else {
    if (restart) {
      if (!FindConditionPath(sessionID, forward, startCondition, current)) return false;
    } else {
      // Continuing from the caller's record locates that record by key and id. The next delivered
      // entry is the one after it, unless the start condition's first match lies further along,
      // which is then taken as is.
      if (!GetIndexPosition(sessionID, id, record, current)) return false;
      TKestrinKeyPath match;
      bool jumped = false;
      if (startCondition && FindConditionPath(sessionID, forward, startCondition, match)) {
        int order = match.Compare(current);
        if (forward ? order > 0 : order < 0) {
          current = match;
          jumped = true;
        }
      }
      if (!jumped && !Step(sessionID, forward, current)) return false;
    }
    if (startCondition) {
      // EndPath is the last entry the scan may deliver: the last match of the end condition, or of
      // the start condition when there is none. Example: a forward scan with start "= 5" ends on
      // the last entry equal to 5.
      auto end = std::make_unique<TKestrinKeyPath>();
      // An equality whose first match is the only one (a unique key) ends
      // where it starts; no second search needed.
      if (restart && !endCondition && startCondition->Type == scEqual && startCondition->ValueBuffer &&
          IsLastOfEqualRun(sessionID, forward, *startCondition, current))
        *end = current;
      else if (!FindConditionPath(sessionID, !forward, endCondition ? endCondition : startCondition, *end))
        return false;
      info->EndPath = std::move(end);
    }
  }
  if (info->EndPath) {
    int order = current.Compare(*info->EndPath);
    // Passing EndPath ends the scan. A scan with no start condition has no EndPath and runs to the
    // end of the index.
    if (forward ? order > 0 : order < 0) return false;
  }
  GetRecordID(sessionID, current, id);
  info->Forward = forward;
  info->Started = true;
  // Remembering the step lets the next navigation from this record skip the key search.
  RememberStep(sessionID, id, current);
  return true;
}

int TKestrinBTreeIndex::CompareRecordBuffersByIndex(const uint8_t* buffer1, const uint8_t* buffer2,
                                                    int32_t columnCount) {
  TKey key1(keyRef_, buffer1), key2(keyRef_, buffer2);
  TKestrinPartialCompare partial(keyRef_, columnCount);
  int c = keyRef_.CompareKeys(key1.data(), key2.data());
  // Any comparison result is reduced to -1, 0 or 1.
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int TKestrinBTreeIndex::CompareConditions(const TKestrinScanSearchCondition& condition1,
                                          const TKestrinScanSearchCondition&) {
  // Only the first condition's type decides: a greater type starts the range and a lower type ends
  // it.
  switch (condition1.Type) {
    case scGreater:
    case scGreaterEqual: return -1;
    case scLower:
    case scLowerEqual: return 1;
    default: return 0;
  }
}

// Places a path in the index as a fraction in [0, 1). Each level adds its entry number scaled by
// the product of the entry counts above it. Example: entry 1 of 4 at the root, then entry 2 of 5,
// gives 1/4 + 2/20 = 0.35.
double TKestrinBTreeIndex::ApproxPlace(const TKestrinKeyPath& path) const {
  double place = 0, scale = 1;
  for (int32_t i = 0; i < path.Count; ++i) {
    if (path.Items[i].EntryCount <= 0) return place;
    scale /= path.Items[i].EntryCount;
    place += path.Items[i].EntryNo * scale;
  }
  return place;
}

int64_t TKestrinBTreeIndex::GetApproxRangeRecordCount(int32_t sessionID, const TKestrinScanSearchCondition& condition1,
                                                      const TKestrinScanSearchCondition& condition2,
                                                      int64_t recordCount) {
  if (def_->RootPageNo < 0) return 0;
  bool firstIsStart = CompareConditions(condition1, condition2) < 0;
  const TKestrinScanSearchCondition& start = firstIsStart ? condition1 : condition2;
  const TKestrinScanSearchCondition& end = firstIsStart ? condition2 : condition1;
  TKestrinKeyPath startPath, endPath;
  // Start and end are the first match of the start condition and the last match of the end
  // condition; if either is missing, the estimate is 0.
  if (!FindConditionPath(sessionID, true, &start, startPath) || !FindConditionPath(sessionID, false, &end, endPath))
    return 0;
  // Example: places 0.35 and 0.60 over 1000 records estimate 250. The clamp keeps the result
  // between 0 and recordCount.
  double estimate = std::nearbyint((ApproxPlace(endPath) - ApproxPlace(startPath)) * static_cast<double>(recordCount));
  return std::clamp<int64_t>(static_cast<int64_t>(estimate), 0, recordCount);
}

// --- integrity -------------------------------------------------------------

void TKestrinBTreeIndex::CheckIntegrity(int32_t sessionID) {
  if (def_->RootPageNo < 0) return;
  TKestrinKeyPath path;
  CheckSubtree(sessionID, def_->RootPageNo, path);
}

void TKestrinBTreeIndex::CheckSubtree(int32_t sessionID, int32_t pageNo, TKestrinKeyPath& path) {
  auto pin = TPin::Get(PageManager(), sessionID, pageNo);
  TKestrinBTreePage& page = **pin;
  int32_t count = page.EntryCount();
  if (page.IsLeaf()) {
    // Leaf keys must be non-decreasing.
    for (int32_t i = 0; i + 1 < count; ++i)
      if (keyRef_.CompareKeys(page.GetPKey(i), page.GetPKey(i + 1)) > 0)
        throw EKestrinException(codes::kIndexIntegrityLeafOrder,
                                "Index integrity violated. PageNo=%d EntryNo=%d", pageNo, i);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    int32_t child = page.ChildPageNo(i);
    // A child that is already on the path, or is the page itself, is reported as a circular link.
    for (int32_t k = 0; k < path.Count; ++k)
      if (path.Items[k].PageNo == child || child == pageNo)
        throw EKestrinException(codes::kIndexIntegrityViolatedCircularLinks,
                                "Index integrity violated. Circular links. PageNo=%d EntryNo=%d", pageNo, i);
    if (child == pageNo)
      throw EKestrinException(codes::kIndexIntegrityViolatedCircularLinks,
                              "Index integrity violated. Circular links. PageNo=%d EntryNo=%d", pageNo, i);
    {
      auto c = TPin::Get(PageManager(), sessionID, child);
      // The sibling links of neighbouring children under this node must point at each other. Links
      // across to another parent are not checked here.
      if (i > 0 && (*c)->LeftPageNo() != page.ChildPageNo(i - 1))
        throw EKestrinException(codes::kIndexIntegrityViolatedInvlaidLeaf,
                                "Index integrity violated. Invlaid leaf link. PageNo=%d EntryNo=%d", pageNo,
                                i);
      if (i + 1 < count && (*c)->RightPageNo() != page.ChildPageNo(i + 1))
        throw EKestrinException(codes::kNoSQLStatementOrLeafLinkInvalid,
                                "Index integrity violated. Invlaid leaf link. PageNo=%d EntryNo=%d", pageNo,
                                i);
    }
    // A descent deeper than the path can hold is reported as circular.
    if (path.Count >= TKestrinKeyPath::MaxLevels - 1)
      throw EKestrinException(codes::kIndexIntegrityViolatedCircularLinks,
                              "Index integrity violated. Circular links. PageNo=%d EntryNo=%d", pageNo, i);
    path.AddItem(pageNo, i, count);
    CheckSubtree(sessionID, child, path);
    path.DeleteLastItem();
  }
  // From entry 1 on, separators must be non-decreasing. Each separator must be at least the
  // largest key of the subtree on its left and at most the smallest key of the subtree on its
  // right.
  for (int32_t i = 1; i < count; ++i) {
    if (i + 1 < count && keyRef_.CompareKeys(page.GetPKey(i), page.GetPKey(i + 1)) > 0)
      throw EKestrinException(codes::kIndexIntegrityLeftLink,
                              "Index integrity violated. PageNo=%d EntryNo=%d", pageNo, i);
    auto previous = TPin::Get(PageManager(), sessionID, page.ChildPageNo(i - 1));
    std::vector<uint8_t> last = SubtreeEdgeKey(sessionID, **previous, true);
    if (!last.empty() && keyRef_.CompareKeys(last.data(), page.GetPKey(i)) > 0)
      throw EKestrinException(codes::kIndexIntegrityRightLink,
                              "Index integrity violated. PageNo=%d EntryNo=%d", pageNo, i);
    auto next = TPin::Get(PageManager(), sessionID, page.ChildPageNo(i));
    std::vector<uint8_t> first = SubtreeEdgeKey(sessionID, **next, false);
    if (!first.empty() && keyRef_.CompareKeys(first.data(), page.GetPKey(i)) < 0)
      throw EKestrinException(codes::kIndexIntegrityNodeKey, "Index integrity violated. PageNo=%d EntryNo=%d",
                              pageNo, i);
  }
}

// ---------------------------------------------------------------------------
// TKestrinBaseIndexManager

TKestrinBaseIndexManager::TKestrinBaseIndexManager(TKestrinTableData* table) : table_(table) {}

TKestrinBaseIndexManager::~TKestrinBaseIndexManager() {
  // The open indexes are dropped before the temporary indexes are removed. Any failure is
  // swallowed, since this is a destructor.
  open_.clear();
  if (temporaryPageManager_) {
    try {
      DropTemporaryIndexes(-1);
    } catch (...) {
      // The temporary pages go with their manager below.
    }
  }
}

TKestrinPageManager* TKestrinBaseIndexManager::GetPageManager(const TKestrinIndexDef& def) {
  if (def.Temporary) return GetTemporaryPageManager();
  return table_->GetPageManager();
}

TKestrinTemporaryPageManager* TKestrinBaseIndexManager::GetTemporaryPageManager() {
  // The temporary page manager is made on first use.
  if (!temporaryPageManager_) temporaryPageManager_ = std::make_unique<TKestrinTemporaryPageManager>();
  return temporaryPageManager_.get();
}

void TKestrinBaseIndexManager::ApplyTemporary(int32_t sessionID, const TKestrinIndexDef& def) {
  // Temporary index pages take each change at once.
  if (def.Temporary) GetTemporaryPageManager()->ApplyChanges(sessionID);
}

void TKestrinBaseIndexManager::CopyRootBack(const TKestrinBTreeIndex& index) {
  // An index can change its root on its own copy of the definition. The stored definition is
  // brought into step, and one that is missing is left alone.
  auto* def = static_cast<TKestrinIndexDef*>(indexDefs_.GetDefByObjectId(index.Def().ObjectID));
  if (def) def->RootPageNo = index.RootPageNo();
}

int32_t TKestrinBaseIndexManager::CreateIndex(int32_t sessionID, TKestrinIndexDef& indexDef) {
  // The definition is stored before the tree is built. stored keeps pointing at it, since moving
  // the unique_ptr does not move the object.
  indexDef.ObjectID = table_->Database()->GetNewObjectId();
  indexDef.RootPageNo = -1;
  auto copy = indexDef.Clone();
  auto* stored = static_cast<TKestrinIndexDef*>(copy.get());
  indexDefs_.Add(std::move(copy));
  // The tree is built through an index object that is not kept in open_.
  TKestrinBTreeIndex index(this);
  try {
    index.CreateIndex(sessionID, indexDef);
    stored->Assign(indexDef);
    ApplyTemporary(sessionID, indexDef);
  } catch (...) {
    // On failure the half-built tree is dropped where possible, and the stored definition and the
    // caller's root are reset.
    try {
      index.DropIndex(sessionID);
    } catch (...) {
      // The half-built tree's pages stay allocated; the definition goes.
    }
    indexDefs_.Delete(indexDefs_.GetDefNumberByObjectId(indexDef.ObjectID));
    indexDef.RootPageNo = -1;
    throw;
  }
  return indexDef.ObjectID;
}

TKestrinBTreeIndex* TKestrinBaseIndexManager::FindOpenIndex(int32_t objectID) {
  auto it = open_.find(objectID);
  return it == open_.end() ? nullptr : it->second.get();
}

TKestrinBTreeIndex* TKestrinBaseIndexManager::OpenIndex(int32_t objectID) {
  if (TKestrinBTreeIndex* open = FindOpenIndex(objectID)) return open;
  auto* def = static_cast<TKestrinIndexDef*>(indexDefs_.GetDefByObjectId(objectID));
  if (!def) throw EKestrinException(codes::kIndexNotFoundInExecute, "Index not found");
  auto index = std::make_unique<TKestrinBTreeIndex>(this);
  index->OpenIndex(*def);
  // Open indexes are cached by object id until CloseIndex or CreateIndexDefs.
  return (open_[objectID] = std::move(index)).get();
}

void TKestrinBaseIndexManager::CloseIndex(int32_t objectID) { open_.erase(objectID); }

void TKestrinBaseIndexManager::EmptyIndex(int32_t sessionID, int32_t objectID) {
  TKestrinBTreeIndex* index = OpenIndex(objectID);
  index->DropIndex(sessionID);
  // Closing after the drop makes the next OpenIndex read the emptied definition again.
  CopyRootBack(*index);
  ApplyTemporary(sessionID, index->Def());
  CloseIndex(objectID);
}

void TKestrinBaseIndexManager::EmptyAllIndexes(int32_t sessionID) {
  for (int32_t i = 0; i < indexDefs_.GetCount(); ++i) EmptyIndex(sessionID, indexDefs_.GetIndexDef(i)->ObjectID);
}

void TKestrinBaseIndexManager::DropIndex(int32_t sessionID, int32_t objectID) {
  EmptyIndex(sessionID, objectID);
  indexDefs_.Delete(indexDefs_.GetDefNumberByObjectId(objectID));
}

// Each drop removes entry 0, so the loop always takes the new first one.
void TKestrinBaseIndexManager::DropAllIndexes(int32_t sessionID) {
  while (indexDefs_.GetCount() > 0) DropIndex(sessionID, indexDefs_.GetIndexDef(0)->ObjectID);
}

void TKestrinBaseIndexManager::DropTemporaryIndexes(int32_t sessionID) {
  // Walking backwards keeps the positions of entries not yet visited valid while entries are
  // deleted.
  for (int32_t i = indexDefs_.GetCount() - 1; i >= 0; --i)
    if (indexDefs_.GetIndexDef(i)->Temporary) DropIndex(sessionID, indexDefs_.GetIndexDef(i)->ObjectID);
}

void TKestrinBaseIndexManager::InsertRecord(int32_t sessionID, const uint8_t* record, const TKestrinRecordID& id) {
  int32_t done = 0;
  try {
    // done counts the indexes already changed. If one fails, those are undone on a best-effort
    // basis and the error goes on; the failing index itself is not touched again.
    for (; done < indexDefs_.GetCount(); ++done) {
      TKestrinBTreeIndex* index = OpenIndex(indexDefs_.GetIndexDef(done)->ObjectID);
      index->InsertRecord(sessionID, record, id);
      CopyRootBack(*index);
      ApplyTemporary(sessionID, index->Def());
    }
  } catch (...) {
    for (int32_t i = 0; i < done; ++i) {
      try {
        OpenIndex(indexDefs_.GetIndexDef(i)->ObjectID)->DeleteRecord(sessionID, record, id);
      } catch (...) {
      }
    }
    throw;
  }
}

void TKestrinBaseIndexManager::DeleteRecord(int32_t sessionID, const uint8_t* record, const TKestrinRecordID& id) {
  int32_t done = 0;
  try {
    for (; done < indexDefs_.GetCount(); ++done) {
      TKestrinBTreeIndex* index = OpenIndex(indexDefs_.GetIndexDef(done)->ObjectID);
      index->DeleteRecord(sessionID, record, id);
      ApplyTemporary(sessionID, index->Def());
    }
  } catch (...) {
    for (int32_t i = 0; i < done; ++i) {
      try {
        OpenIndex(indexDefs_.GetIndexDef(i)->ObjectID)->InsertRecord(sessionID, record, id);
      } catch (...) {
      }
    }
    throw;
  }
}

void TKestrinBaseIndexManager::UpdateRecord(int32_t sessionID, const uint8_t* oldRecord, const uint8_t* newRecord,
                                            const TKestrinRecordID& id) {
  int32_t done = 0;
  try {
    for (; done < indexDefs_.GetCount(); ++done) {
      TKestrinBTreeIndex* index = OpenIndex(indexDefs_.GetIndexDef(done)->ObjectID);
      index->UpdateRecord(sessionID, oldRecord, newRecord, id);
      CopyRootBack(*index);
      ApplyTemporary(sessionID, index->Def());
    }
  } catch (...) {
    for (int32_t i = 0; i < done; ++i) {
      try {
        // Undo swaps the old and new records.
        OpenIndex(indexDefs_.GetIndexDef(i)->ObjectID)->UpdateRecord(sessionID, newRecord, oldRecord, id);
      } catch (...) {
      }
    }
    throw;
  }
}

void TKestrinBaseIndexManager::GetRecordBuffer(int32_t sessionID, TKestrinNavigationInfo& nav) {
  TKestrinBTreeIndex* index = OpenIndex(nav.IndexID);
  // Unless the index remembers a position for the record, the current record is read first, and a
  // failed read makes the step an error.
  if (!nav.BeforeFirst && !nav.AfterLast && !index->RemembersPosition(sessionID, nav.RecordID)) {
    TKestrinNavigationInfo current = nav;
    current.GetRecordMode = grmCurrent;
    table_->RecordManager()->GetRecordBuffer(current);
    if (current.GetRecordResult == grrError) {
      nav.GetRecordResult = grrError;
      return;
    }
  }
  index->GetRecordBuffer(sessionID, nav);
}

int TKestrinBaseIndexManager::CompareRecordBuffersByIndex(int32_t objectID, const uint8_t* buffer1,
                                                          int32_t columnCount, const uint8_t* buffer2) {
  if (!indexDefs_.GetDefByObjectId(objectID))
    throw EKestrinException(codes::kCannotFindIndexIDInCompareRecordBuffersByIndex,
                            "Cannot find index by ID = %d", objectID);
  // An index opened only for the comparison is closed again, so the set of open indexes stays as
  // it was.
  bool wasOpen = FindOpenIndex(objectID) != nullptr;
  int result = OpenIndex(objectID)->CompareRecordBuffersByIndex(buffer1, buffer2, columnCount);
  if (!wasOpen) CloseIndex(objectID);
  return result;
}

void TKestrinBaseIndexManager::CreateIndexDefs(const TKestrinIndexDefs& defs) {
  // The open indexes are discarded before the new definitions are taken.
  open_.clear();
  indexDefs_.Assign(defs);
}

}  // namespace kestrin
