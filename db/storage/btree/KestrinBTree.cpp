// B+-tree index changes: opening, building and dropping an index, inserting
// with splits, deleting with merges, updating, and the uniqueness checks.
#include "db/storage/btree/KestrinBTree.h"

#include <algorithm>
#include <cstring>

#include "db/storage/btree/KestrinBTreeBuild.h"
#include "db/storage/btree/KestrinBTreeInternals.h"
#include "db/storage/btree/KestrinIndexChange.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

using btree_detail::kMinimumEntriesOnPage;

TKestrinBTreeIndex::TKestrinBTreeIndex(TKestrinIndexHost* host)
    : host_(host), def_(std::make_unique<TKestrinIndexDef>()) {}

TKestrinBTreeIndex::~TKestrinBTreeIndex() = default;

TKestrinPageManager* TKestrinBTreeIndex::PageManager() const { return host_->GetPageManager(*def_); }

void TKestrinBTreeIndex::OpenIndex(const TKestrinIndexDef& indexDef) {
  ++version_;
  def_->Assign(indexDef);
  keyRef_.Assign(*def_, host_->Table()->FieldDefs());
}

void TKestrinBTreeIndex::CreateIndex(int32_t sessionID, TKestrinIndexDef& indexDef) {
  OpenIndex(indexDef);
  // A page split leaves both halves at least one entry and hands one up;
  // with fewer than three entries to a page that never ends.
  const int32_t widest = (PageManager()->PageSize() - TKestrinBTreePage::HeaderSize) / kMinimumEntriesOnPage -
                         TKestrinBTreePage::LeafReferenceSize;
  if (keyRef_.KeySize > widest)
    throw EKestrinException(codes::kIndexCannotCreatedItsKey, "Index '%s' cannot be created - its key takes %d bytes, at most %d are allowed",
                            def_->Name, keyRef_.KeySize, widest);
  {
    auto root = TPin::Add(PageManager(), sessionID);
    (*root)->InitAsRoot(keyRef_.KeySize);
    def_->RootPageNo = root->No();
    indexDef.RootPageNo = root->No();
  }
  TKestrinBaseRecordManager* records = host_->Table()->RecordManager();
  if (!records) return;
  std::vector<uint8_t> buffer(host_->Table()->RecordBufferSize());
  // A unique or primary index over records that repeat a key would let
  // the duplicates stand: it is refused.
  const bool unique = def_->Unique || def_->Primary;
  const int32_t usable = PageManager()->PageSize() - TKestrinBTreePage::HeaderSize;
  const int32_t leafCapacity = usable / (keyRef_.KeySize + TKestrinBTreePage::LeafReferenceSize);
  const int32_t nodeCapacity = usable / (keyRef_.KeySize + TKestrinBTreePage::NodeReferenceSize);
  const size_t keySize = static_cast<size_t>(keyRef_.KeySize);
  std::vector<uint8_t> keys;
  std::vector<TKestrinRecordID> ids;
  records->ForEachRecord(sessionID, buffer.data(), [&](const TKestrinRecordID& id) {
    keys.resize(keys.size() + keySize);
    keyRef_.MakeKeyFromRecordBuffer(buffer.data(), keys.data() + keys.size() - keySize);
    ids.push_back(id);
  });
  if (ids.empty()) return;
  ++version_;
  std::vector<int32_t> ranks = RankKeys(keyRef_, keys.data(), static_cast<int32_t>(ids.size()));
  // Ranks are dense: all differ when the highest is the last one.
  if (unique && *std::max_element(ranks.begin(), ranks.end()) + 1 != static_cast<int32_t>(ranks.size()))
    throw EKestrinException(codes::kUniqueIndexOverDuplicates, "Cannot create unique index '%s' - records with equal keys exist", def_->Name);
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
  {
    // Pages added before one failed go again, unpinned first.
    TKestrinOnFailure removeAdded([&] {
      pins.clear();
      for (size_t i = 1; i < numbers.size(); ++i) pm->RemovePage(sessionID, numbers[i]);
    });
    pins.push_back(TPin::Get(pm, sessionID, def_->RootPageNo));
    numbers.push_back(def_->RootPageNo);
    for (size_t i = 1; i < model.size(); ++i) {
      pins.push_back(TPin::Add(pm, sessionID));
      numbers.push_back(pins.back()->No());
    }
  }
  const size_t keySize = static_cast<size_t>(keyRef_.KeySize);
  for (size_t i = 0; i < model.size(); ++i) {
    const TKestrinBTreeModelPage& from = model[i];
    TKestrinBTreePage& page = **pins[i];
    page.InitAsRoot(keyRef_.KeySize);
    page.SetIsRoot(i == 0);
    page.SetIsLeaf(from.Leaf);
    if (from.Left >= 0) page.SetLeftPageNo(numbers[static_cast<size_t>(from.Left)]);
    if (from.Right >= 0) page.SetRightPageNo(numbers[static_cast<size_t>(from.Right)]);
    for (size_t k = 0; k < from.Entries.size(); ++k) {
      const TKestrinBTreeModelEntry& entry = from.Entries[k];
      const uint8_t* key = entry.Key >= 0 ? keys + static_cast<size_t>(entry.Key) * keySize : nullptr;
      const size_t reference = static_cast<size_t>(entry.Reference);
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
    auto page = TPin::Get(pm, sessionID, pageNo);
    if (!(*page)->IsLeaf())
      for (int32_t i = 0; i < (*page)->EntryCount(); ++i) FreeSubtree(sessionID, (*page)->ChildPageNo(i));
  }
  pm->RemovePage(sessionID, pageNo);
}

void TKestrinBTreeIndex::DropIndex(int32_t sessionID) {
  ++version_;
  if (def_->RootPageNo >= 0) FreeSubtree(sessionID, def_->RootPageNo);
  def_->RootPageNo = -1;
}

// --- insert ----------------------------------------------------------------

void TKestrinBTreeIndex::InsertRecord(int32_t sessionID, const uint8_t* record, const TKestrinRecordID& id) {
  ++version_;
  TKey key(keyRef_, record);
  TKestrinPageManager* pm = PageManager();
  if (def_->RootPageNo < 0) {
    auto root = TPin::Add(pm, sessionID);
    (*root)->InitAsRoot(keyRef_.KeySize);
    (*root)->InsertEntry(key.data(), reinterpret_cast<const uint8_t*>(&id), 0);
    root->Dirty();
    def_->RootPageNo = root->No();
    return;
  }
  std::vector<std::unique_ptr<TPin>> pins;
  pins.reserve(TKestrinKeyPath::MaxLevels + 1);
  std::vector<TFrame> stack;
  stack.reserve(TKestrinKeyPath::MaxLevels);
  pins.push_back(TPin::Get(pm, sessionID, def_->RootPageNo));
  TKestrinKeyPathPosition position;
  while (!(**pins.back()).IsLeaf()) {
    TKestrinBTreePage& page = **pins.back();
    if (page.EntryCount() == 0)
      throw EKestrinException(codes::kIndexNodePageEmpty, "Index error: node page %d has no entries", page.PageNo());
    int32_t at = page.GetKeyPosition(keyRef_, key.data(), 1, kstAny, position);
    int32_t child = position == kppOnKey ? at : at - 1;
    stack.push_back({pins.back().get(), child});
    if (stack.size() >= TKestrinKeyPath::MaxLevels) ThrowIndexTooDeep();
    pins.push_back(TPin::Get(pm, sessionID, page.ChildPageNo(child)));
  }
  TPin& leaf = *pins.back();
  int32_t at = leaf->GetKeyPosition(keyRef_, key.data(), 0, kstAny, position);
  leaf->InsertEntry(key.data(), reinterpret_cast<const uint8_t*>(&id), at);
  leaf.Dirty();
  SplitUpward(sessionID, stack, leaf);
}

void TKestrinBTreeIndex::SplitUpward(int32_t sessionID, std::vector<TFrame>& stack, TPin& start) {
  TKestrinPageManager* pm = PageManager();
  TPin* current = &start;
  while ((*current)->IsOverflow()) {
    TKestrinBTreePage& page = **current;
    int32_t count = page.EntryCount();
    int32_t half = count / 2;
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
    TFrame parent = stack.back();
    stack.pop_back();
    auto fresh = TPin::Add(pm, sessionID);
    (*fresh)->InitLike(page);
    (*fresh)->InsertEntriesFrom(page, half, count - half, 0);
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
    int32_t at = std::min(parent.entry + 1, up.EntryCount());
    int32_t freshNo = fresh->No();
    up.InsertEntry((*fresh)->GetPKey(0), reinterpret_cast<const uint8_t*>(&freshNo), at);
    parent.pin->Dirty();
    current = parent.pin;
  }
}

// --- delete ----------------------------------------------------------------

void TKestrinBTreeIndex::GetChildPagesToCheck(const TKestrinBTreePage& page, const uint8_t* key,
                                              TKestrinSearchCondition condition, int32_t& first,
                                              int32_t& last) const {
  int32_t count = page.EntryCount();
  first = 0;
  last = count - 1;
  if (!key || condition == scNone || count == 0) return;
  TKestrinKeyPathPosition position;
  auto search = [&](TKestrinKeySearchType type) { return page.GetKeyPosition(keyRef_, key, 1, type, position); };
  switch (condition) {
    case scEqual: {
      int32_t f = search(kstFirst);
      first = std::max(f - 1, 0);
      last = position == kppOnKey ? search(kstLast) : first;
      break;
    }
    case scLower:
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
  first = std::clamp(first, 0, count - 1);
  last = std::clamp(last, 0, count - 1);
}

void TKestrinBTreeIndex::DeleteRecord(int32_t sessionID, const uint8_t* record, const TKestrinRecordID& id) {
  ++version_;
  TKey key(keyRef_, record);
  if (def_->RootPageNo < 0) throw EKestrinException(codes::kIndexCannotDeleteEntryEntry, "Index error: cannot delete entry. Entry not found");
  auto root = TPin::Get(PageManager(), sessionID, def_->RootPageNo);
  std::vector<TFrame> stack;
  if (!DeleteInSubtree(sessionID, *root, key.data(), id, stack))
    throw EKestrinException(codes::kIndexCannotDeleteEntryEntry, "Index error: cannot delete entry. Entry not found");
}

bool TKestrinBTreeIndex::DeleteInSubtree(int32_t sessionID, TPin& page, const uint8_t* key,
                                         const TKestrinRecordID& id, std::vector<TFrame>& stack) {
  if (page->IsLeaf()) {
    TKestrinKeyPathPosition position;
    int32_t at = page->GetKeyPosition(keyRef_, key, 0, kstFirst, position);
    if (position != kppOnKey) return false;
    for (int32_t i = at; i < page->EntryCount() && keyRef_.CompareKeys(key, page->GetPKey(i)) == 0; ++i) {
      if (std::memcmp(page->GetPReference(i), &id, sizeof id) == 0) {
        RemoveLeafEntry(sessionID, page, i, stack);
        return true;
      }
    }
    return false;
  }
  if (stack.size() >= TKestrinKeyPath::MaxLevels) ThrowIndexTooDeep();
  int32_t first, last;
  GetChildPagesToCheck(*page, key, scEqual, first, last);
  for (int32_t i = first; i <= last && i < page->EntryCount(); ++i) {
    auto child = TPin::Get(PageManager(), sessionID, page->ChildPageNo(i));
    stack.push_back({&page, i});
    if (DeleteInSubtree(sessionID, *child, key, id, stack)) return true;
    stack.pop_back();
  }
  return false;
}

// The pages one delete changes, each with its bytes as they were before
// its first change, and the pages it frees.  Every page stays pinned until
// the delete ends, so that putting the bytes back reads nothing: a delete
// that fails at any step leaves the tree exactly as it was.  Freed pages
// go back to the page manager only once every step has succeeded.
class TKestrinBTreeIndex::TDeleteJournal {
 public:
  // Keeps `pin` pinned until the delete ends.
  TPin& Hold(std::unique_ptr<TPin> pin) {
    held_.push_back(std::move(pin));
    return *held_.back();
  }
  // To be called before each change of `pin`'s page.
  void Change(TPin& pin) {
    pin.Dirty();
    uint8_t* bytes = pin->PageBuffer();
    for (const TSaved& saved : saved_)
      if (saved.bytes == bytes) return;
    saved_.push_back({bytes, std::vector<uint8_t>(bytes, bytes + pin->PageSize())});
  }
  void Free(int32_t pageNo) { freed_.push_back(pageNo); }
  // Puts every changed page back as it was; nothing is freed.
  void Restore() {
    for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved)
      std::memcpy(saved->bytes, saved->before.data(), saved->before.size());
  }
  void FreePages(TKestrinPageManager* pm, int32_t sessionID) {
    for (int32_t pageNo : freed_) pm->RemovePage(sessionID, pageNo);
  }

 private:
  struct TSaved {
    uint8_t* bytes;
    std::vector<uint8_t> before;
  };
  std::vector<std::unique_ptr<TPin>> held_;
  std::vector<TSaved> saved_;
  std::vector<int32_t> freed_;
};

// One merge of an underfull page into a neighbour, with every page it needs
// already read and held.
struct TKestrinBTreeIndex::TMerge {
  // The page's entries go to the end of its left neighbour, or else to the
  // start of its right one.
  bool intoLeft = true;
  // The neighbour that takes the entries.
  TPin* partner = nullptr;
  // The page on the page's other side, whose link then leads to the
  // partner; none at the end of a level.
  TPin* beyond = nullptr;
  // The moved entries' outermost key, for the separators above.
  std::vector<uint8_t> movedKey;
  // For node pages: the real first key below the entry 0 that stops being
  // the first of its page (its own key is never compared); empty when none.
  std::vector<uint8_t> firstKey;
};

void TKestrinBTreeIndex::RemoveLeafEntry(int32_t sessionID, TPin& leaf, int32_t entry,
                                         std::vector<TFrame>& stack) {
  TDeleteJournal journal;
  journal.Change(leaf);
  leaf->DeleteEntry(entry);
  try {
    TPin* page = &leaf;
    TMerge merge;
    while (!(*page)->IsRoot() && (*page)->CanUnderflow() && PlanMerge(sessionID, *page, merge, journal)) {
      page = CarryOutMerge(*page, stack, merge, journal);
      merge = TMerge{};
    }
    if ((*page)->IsRoot())
      while (!(*page)->IsLeaf() && (*page)->EntryCount() == 1) CollapseRoot(sessionID, *page, journal);
  } catch (...) {
    journal.Restore();
    throw;
  }
  journal.FreePages(PageManager(), sessionID);
}

bool TKestrinBTreeIndex::PlanMerge(int32_t sessionID, TPin& page, TMerge& merge, TDeleteJournal& journal) {
  TKestrinPageManager* pm = PageManager();
  if (page->LeftPageNo() >= 0) {
    auto left = TPin::Get(pm, sessionID, page->LeftPageNo());
    if ((*left)->CanMergeWithPage(*page)) {
      merge.intoLeft = true;
      merge.movedKey = SubtreeEdgeKey(sessionID, *page, true);
      if (!page->IsLeaf() && page->EntryCount() > 0) merge.firstKey = SubtreeEdgeKey(sessionID, *page, false);
      if (page->RightPageNo() >= 0)
        merge.beyond = &journal.Hold(TPin::Get(pm, sessionID, page->RightPageNo()));
      merge.partner = &journal.Hold(std::move(left));
      return true;
    }
  }
  if (page->RightPageNo() >= 0) {
    auto right = TPin::Get(pm, sessionID, page->RightPageNo());
    if (page->CanMergeWithPage(**right)) {
      merge.intoLeft = false;
      merge.movedKey = SubtreeEdgeKey(sessionID, *page, false);
      if (!(*right)->IsLeaf() && (*right)->EntryCount() > 0)
        merge.firstKey = SubtreeEdgeKey(sessionID, **right, false);
      if (page->LeftPageNo() >= 0) merge.beyond = &journal.Hold(TPin::Get(pm, sessionID, page->LeftPageNo()));
      merge.partner = &journal.Hold(std::move(right));
      return true;
    }
  }
  return false;
}

TKestrinBTreeIndex::TPin* TKestrinBTreeIndex::CarryOutMerge(TPin& page, std::vector<TFrame>& stack,
                                                            const TMerge& merge, TDeleteJournal& journal) {
  TPin& partner = *merge.partner;
  journal.Change(page);
  journal.Change(partner);
  if (merge.beyond) journal.Change(*merge.beyond);
  if (!merge.firstKey.empty())
    std::memcpy((merge.intoLeft ? *page : *partner).GetPKey(0), merge.firstKey.data(), keyRef_.KeySize);
  if (merge.intoLeft) {
    partner->InsertEntriesFrom(*page, 0, page->EntryCount(), partner->EntryCount());
    partner->SetRightPageNo(page->RightPageNo());
    if (merge.beyond) (*merge.beyond)->SetLeftPageNo(partner.No());
  } else {
    partner->InsertEntriesFrom(*page, 0, page->EntryCount(), 0);
    partner->SetLeftPageNo(page->LeftPageNo());
    if (merge.beyond) (*merge.beyond)->SetRightPageNo(partner.No());
  }
  journal.Free(page.No());
  return RemoveFromParent(stack, merge.intoLeft, merge.movedKey, journal);
}

void TKestrinBTreeIndex::CollapseRoot(int32_t sessionID, TPin& root, TDeleteJournal& journal) {
  int32_t childNo = root->ChildPageNo(0);
  auto child = TPin::Get(PageManager(), sessionID, childNo);
  journal.Change(root);
  int32_t bytes = (*child)->EntriesOffset() + (*child)->EntryCount() * (*child)->EntrySize();
  std::memcpy(root->PageBuffer(), (*child)->PageBuffer(), bytes);
  root->SetIsRoot(true);
  root->SetLeftPageNo(-1);
  root->SetRightPageNo(-1);
  journal.Free(childNo);
}

std::vector<uint8_t> TKestrinBTreeIndex::SubtreeEdgeKey(int32_t sessionID, const TKestrinBTreePage& page,
                                                        bool last) {
  int32_t count = page.EntryCount();
  if (count == 0) return {};
  int32_t at = last ? count - 1 : 0;
  if (page.IsLeaf()) return {page.GetPKey(at), page.GetPKey(at) + keyRef_.KeySize};
  auto child = TPin::Get(PageManager(), sessionID, page.ChildPageNo(at));
  return SubtreeEdgeKey(sessionID, **child, last);
}

// Removes the merged page's entry from its parent.  The keys that moved into
// a neighbour under another parent must stay on the right side of the
// ancestor separator between the two parents: merging left raises that
// separator to the largest moved key, merging right lowers it to the
// smallest.
TKestrinBTreeIndex::TPin* TKestrinBTreeIndex::RemoveFromParent(std::vector<TFrame>& stack, bool leftVariant,
                                                               const std::vector<uint8_t>& movedKey,
                                                               TDeleteJournal& journal) {
  TFrame frame = stack.back();
  TKestrinBTreePage& parent = **frame.pin;
  int32_t keySize = keyRef_.KeySize;
  auto setKey = [&](TFrame& f, int32_t entry) {
    journal.Change(*f.pin);
    std::memcpy((**f.pin).GetPKey(entry), movedKey.data(), keySize);
  };
  if (!movedKey.empty()) {
    if (leftVariant) {
      if (frame.entry == 0) {
        for (int32_t j = static_cast<int32_t>(stack.size()) - 2; j >= 0; --j)
          if (stack[j].entry > 0) {
            setKey(stack[j], stack[j].entry);
            break;
          }
      }
    } else if (frame.entry < parent.EntryCount() - 1) {
      setKey(frame, frame.entry + 1);
    } else {
      for (int32_t j = static_cast<int32_t>(stack.size()) - 2; j >= 0; --j)
        if (stack[j].entry < (**stack[j].pin).EntryCount() - 1) {
          setKey(stack[j], stack[j].entry + 1);
          break;
        }
    }
  }
  journal.Change(*frame.pin);
  parent.DeleteEntry(frame.entry);
  stack.pop_back();
  return frame.pin;
}

namespace {

// Moving a record's entry to its new key, as two steps of the one index
// (both named after it): the old entry goes out, then the new one comes
// in.  When the new one cannot come in, the old one is put back.
class TKeyMove : public TKestrinIndexChange {
 public:
  TKeyMove(TKestrinBTreeIndex& index, int32_t sessionID, const uint8_t* oldRecord, const uint8_t* newRecord,
           const TKestrinRecordID& id)
      : index_(index), sessionID_(sessionID), oldRecord_(oldRecord), newRecord_(newRecord), id_(id) {}

  int32_t IndexCount() const override { return 2; }
  std::string IndexName(int32_t) const override { return index_.Def().Name; }
  void Apply(int32_t step) override {
    if (step == 0) index_.DeleteRecord(sessionID_, oldRecord_, id_);
    else index_.InsertRecord(sessionID_, newRecord_, id_);
  }
  void Undo(int32_t step) override {
    if (step == 0) index_.InsertRecord(sessionID_, oldRecord_, id_);
    else index_.DeleteRecord(sessionID_, newRecord_, id_);
  }

 private:
  TKestrinBTreeIndex& index_;
  int32_t sessionID_;
  const uint8_t* oldRecord_;
  const uint8_t* newRecord_;
  const TKestrinRecordID& id_;
};

}  // namespace

bool TKestrinBTreeIndex::UpdateRecord(int32_t sessionID, const uint8_t* oldRecord, const uint8_t* newRecord,
                                      const TKestrinRecordID& id) {
  TKey oldKey(keyRef_, oldRecord), newKey(keyRef_, newRecord);
  if (keyRef_.CompareKeys(oldKey.data(), newKey.data()) == 0) return false;
  TKeyMove move(*this, sessionID, oldRecord, newRecord, id);
  ApplyToEveryIndex(move, [this](const std::string& reason) { host_->MarkNeedsRepair(reason); });
  return true;
}

// --- uniqueness ------------------------------------------------------------

bool TKestrinBTreeIndex::CanInsertRecord(int32_t sessionID, const uint8_t* record) {
  if (def_->RootPageNo < 0 || !(def_->Unique || def_->Primary)) return true;
  TKey key(keyRef_, record);
  TKestrinKeyPath path;
  return !FindByCondition(sessionID, def_->RootPageNo, true, scEqual, key.data(), path);
}

bool TKestrinBTreeIndex::CanUpdateRecord(int32_t sessionID, const uint8_t* oldRecord, const uint8_t* newRecord) {
  TKey oldKey(keyRef_, oldRecord), newKey(keyRef_, newRecord);
  if (keyRef_.CompareKeys(oldKey.data(), newKey.data()) == 0) return true;
  return CanInsertRecord(sessionID, newRecord);
}

}  // namespace kestrin
