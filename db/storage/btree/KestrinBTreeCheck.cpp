// The B+-tree index's integrity check: every rule of the tree's shape and
// order, walked page by page.
#include <vector>

#include "db/storage/btree/KestrinBTreeInternals.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

// --- integrity -------------------------------------------------------------

void TKestrinBTreeIndex::CheckIntegrity(int32_t sessionID) {
  // An empty index, marked by a negative root page number, has nothing to check. Otherwise the
  // walk starts at the root with an empty path, which records the pages above each visited page.
  if (def_->RootPageNo < 0) return;
  TKestrinKeyPath path;
  CheckSubtree(sessionID, def_->RootPageNo, path);
}

// A leaf only checks that its keys never descend. A node first checks each child's sibling links
// against its neighbouring entries and recurses into that child with itself pushed on the path.
// Afterwards it checks each separator key against the last key of the subtree to its left and the
// first key of the subtree to its right.
void TKestrinBTreeIndex::CheckSubtree(int32_t sessionID, int32_t pageNo, TKestrinKeyPath& path) {
  auto pin = TPin::Get(PageManager(), sessionID, pageNo);
  TKestrinBTreePage& page = **pin;
  int32_t count = page.EntryCount();
  if (page.IsLeaf()) {
    for (int32_t i = 0; i + 1 < count; ++i)
      if (keyRef_.CompareKeys(page.GetPKey(i), page.GetPKey(i + 1)) > 0)
        throw EKestrinException(codes::kIndexIntegrityLeafOrder, "Index integrity violated. PageNo=%d EntryNo=%d", pageNo, i);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    int32_t child = page.ChildPageNo(i);
    // A child that already sits on the path above, or that is the page itself, means the links
    // form a cycle.
    for (int32_t k = 0; k < path.Count; ++k)
      if (path.Items[k].PageNo == child || child == pageNo)
        throw EKestrinException(codes::kIndexIntegrityViolatedCircularLinks, "Index integrity violated. Circular links. PageNo=%d EntryNo=%d", pageNo, i);
    if (child == pageNo)
      throw EKestrinException(codes::kIndexIntegrityViolatedCircularLinks, "Index integrity violated. Circular links. PageNo=%d EntryNo=%d", pageNo, i);
    {
      auto c = TPin::Get(PageManager(), sessionID, child);
      if (i > 0 && (*c)->LeftPageNo() != page.ChildPageNo(i - 1))
        throw EKestrinException(codes::kIndexIntegrityViolatedInvlaidLeaf, "Index integrity violated. Invlaid leaf link. PageNo=%d EntryNo=%d", pageNo, i);
      if (i + 1 < count && (*c)->RightPageNo() != page.ChildPageNo(i + 1))
        throw EKestrinException(codes::kNoSQLStatementOrLeafLinkInvalid, "Index integrity violated. Invlaid leaf link. PageNo=%d EntryNo=%d", pageNo, i);
    }
    // Descending past what the path can hold is reported as a cycle too, so the recursion depth
    // stays below MaxLevels.
    if (path.Count >= TKestrinKeyPath::MaxLevels - 1)
      throw EKestrinException(codes::kIndexIntegrityViolatedCircularLinks, "Index integrity violated. Circular links. PageNo=%d EntryNo=%d", pageNo, i);
    path.AddItem(pageNo, i, count);
    CheckSubtree(sessionID, child, path);
    path.DeleteLastItem();
  }
  // Entry i's key must not be below the last key of subtree i-1 nor above the first key of subtree
  // i. An empty edge key skips that test.
  for (int32_t i = 1; i < count; ++i) {
    if (i + 1 < count && keyRef_.CompareKeys(page.GetPKey(i), page.GetPKey(i + 1)) > 0)
      throw EKestrinException(codes::kIndexIntegrityLeftLink, "Index integrity violated. PageNo=%d EntryNo=%d", pageNo, i);
    auto previous = TPin::Get(PageManager(), sessionID, page.ChildPageNo(i - 1));
    std::vector<uint8_t> last = SubtreeEdgeKey(sessionID, **previous, true);
    if (!last.empty() && keyRef_.CompareKeys(last.data(), page.GetPKey(i)) > 0)
      throw EKestrinException(codes::kIndexIntegrityRightLink, "Index integrity violated. PageNo=%d EntryNo=%d", pageNo, i);
    auto next = TPin::Get(PageManager(), sessionID, page.ChildPageNo(i));
    std::vector<uint8_t> first = SubtreeEdgeKey(sessionID, **next, false);
    if (!first.empty() && keyRef_.CompareKeys(first.data(), page.GetPKey(i)) < 0)
      throw EKestrinException(codes::kIndexIntegrityNodeKey, "Index integrity violated. PageNo=%d EntryNo=%d", pageNo, i);
  }
}

}  // namespace kestrin
