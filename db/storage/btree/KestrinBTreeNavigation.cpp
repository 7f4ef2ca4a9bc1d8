// B+-tree index reading: key paths, positions, ordered navigation, record
// numbers, distinct runs, conditional scans and range estimates.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "db/storage/btree/KestrinBTreeInternals.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

using btree_detail::ReferenceAt;

// ---------------------------------------------------------------------------
// TKestrinKeyPath

void ThrowIndexTooDeep() {
  // Every place that finds a path would exceed MaxLevels throws through here, so all of them
  // report the same code.
  throw EKestrinException(codes::kIndexTooDeep, "Index error: the tree is deeper than %d levels",
                          TKestrinKeyPath::MaxLevels);
}

// Level is checked before the write, so Items never takes an entry at or past MaxLevels. Level and
// Count advance together.
void TKestrinKeyPath::AddItem(int32_t pageNo, int32_t entryNo, int32_t entryCount) {
  if (Level < 0 || Level >= MaxLevels) ThrowIndexTooDeep();
  Items[Level] = {pageNo, entryNo, entryCount};
  ++Level;
  ++Count;
}

// Two paths compare only when they walk the same pages down to the first level whose entry numbers
// differ, and that level decides. For example, (root entry 2, leaf 0) against (root entry 1, leaf
// 5) gives 1 at the root. Differing lengths, or differing pages at a level reached, throw.
int TKestrinKeyPath::Compare(const TKestrinKeyPath& other) const {
  if (Count != other.Count) throw EKestrinException(codes::kKeyPathLengthsDiffer, "Invalid index key path");
  for (int32_t i = 0; i < Count; ++i) {
    if (Items[i].PageNo != other.Items[i].PageNo) throw EKestrinException(codes::kKeyPathPagesDiffer, "Invalid index key path");
    if (Items[i].EntryNo != other.Items[i].EntryNo) return Items[i].EntryNo < other.Items[i].EntryNo ? -1 : 1;
  }
  return 0;
}
// --- positions -------------------------------------------------------------

bool TKestrinBTreeIndex::FindEntry(int32_t sessionID, int32_t pageNo, const uint8_t* key,
                                   const TKestrinRecordID& id, TKestrinKeyPath& path) {
  // Finds the leaf entry that holds both `key` and the record id. Equal keys can span several
  // children and leaves.
  auto page = TPin::Get(PageManager(), sessionID, pageNo);
  int32_t count = (*page)->EntryCount();
  if ((*page)->IsLeaf()) {
    TKestrinKeyPathPosition position;
    // kstFirst lands on the first key of the equal run, so the loop below walks the whole run on
    // this leaf and compares each entry's reference bytes with id.
    int32_t at = (*page)->GetKeyPosition(keyRef_, key, 0, kstFirst, position);
    if (position != kppOnKey) return false;
    for (int32_t i = at; i < count && keyRef_.CompareKeys(key, (*page)->GetPKey(i)) == 0; ++i)
      if (std::memcmp((*page)->GetPReference(i), &id, sizeof id) == 0) {
        path.AddItem(pageNo, i, count);
        return true;
      }
    return false;
  }
  // Each child that could hold the key is tried in turn. Its entry is pushed before the recursion
  // and popped on failure, so on success the path is exactly the route to the match.
  int32_t first, last;
  GetChildPagesToCheck(**page, key, scEqual, first, last);
  for (int32_t i = first; i <= last && i < count; ++i) {
    path.AddItem(pageNo, i, count);
    if (FindEntry(sessionID, (*page)->ChildPageNo(i), key, id, path)) return true;
    path.DeleteLastItem();
  }
  return false;
}

// The key is rebuilt from the record buffer. The result is false when the index is empty or no
// entry carries this record id.
bool TKestrinBTreeIndex::GetIndexPosition(int32_t sessionID, const TKestrinRecordID& id, const uint8_t* record,
                                          TKestrinKeyPath& path) {
  path.Clear();
  if (def_->RootPageNo < 0) return false;
  TKey key(keyRef_, record);
  return FindEntry(sessionID, def_->RootPageNo, key.data(), id, path);
}

int TKestrinBTreeIndex::CompareRecordPositionsInIndex(const TKestrinKeyPath* position1,
                                                      const TKestrinKeyPath* position2) const {
  if (!position1) throw EKestrinException(codes::kComparePositionWithoutFirst, "Nil pointer occured");
  if (!position2) throw EKestrinException(codes::kComparePositionWithoutSecond, "Nil pointer occured");
  return position1->Compare(*position2);
}

// Takes the first child (or the last, when `last` is set) at each level until it reaches a leaf,
// recording entry 0 or count-1 on the way. An empty page met anywhere gives false.
bool TKestrinBTreeIndex::DescendEdge(int32_t sessionID, bool last, TKestrinKeyPath& path) {
  path.Clear();
  int32_t pageNo = def_->RootPageNo;
  while (pageNo >= 0) {
    auto page = TPin::Get(PageManager(), sessionID, pageNo);
    int32_t count = (*page)->EntryCount();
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

// Moves to the neighbouring leaf entry like an odometer. It climbs to the deepest level not yet at
// its edge and moves that entry by one. Every level below is then replaced by its right (or left)
// sibling page, starting at that page's first (or last) entry. For example, root entry 1 of 3 with
// leaf entry 4 of 5, stepping forward, gives root entry 2 and entry 0 of the leaf's right sibling.
bool TKestrinBTreeIndex::Step(int32_t sessionID, bool forward, TKestrinKeyPath& path) {
  if (path.Count == 0) throw EKestrinException(forward ? codes::kStepNextFromEmptyPath : codes::kStepPriorFromEmptyPath, "Index error: invalid position");
  int32_t level = path.Count - 1;
  while (level >= 0 && (forward ? path.Items[level].EntryNo >= path.Items[level].EntryCount - 1
                                : path.Items[level].EntryNo <= 0))
    --level;
  // Every level is already at its edge, so there is no neighbour and the path is left as it was.
  if (level < 0) return false;
  path.Items[level].EntryNo += forward ? 1 : -1;
  for (int32_t j = level + 1; j < path.Count; ++j) {
    int32_t next;
    {
      auto page = TPin::Get(PageManager(), sessionID, path.Items[j].PageNo);
      next = forward ? (*page)->RightPageNo() : (*page)->LeftPageNo();
    }
    // A missing or empty sibling means the sibling links disagree with the entries above.
    if (next < 0) throw EKestrinException(forward ? codes::kStepNextPageMissing : codes::kStepPriorPageMissing, "Index error: invalid page number");
    auto page = TPin::Get(PageManager(), sessionID, next);
    int32_t count = (*page)->EntryCount();
    if (count == 0) throw EKestrinException(forward ? codes::kStepNextPageMissing : codes::kStepPriorPageMissing, "Index error: invalid page number");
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

// Reads the record id stored in the path's leaf entry. An entry number outside the leaf's current
// count throws instead of reading stale bytes.
void TKestrinBTreeIndex::GetRecordID(int32_t sessionID, const TKestrinKeyPath& path, TKestrinRecordID& id) {
  if (path.Count == 0) throw EKestrinException(codes::kStepNextFromEmptyPath, "Index error: invalid position");
  auto page = TPin::Get(PageManager(), sessionID, path.Last().PageNo);
  if (path.Last().EntryNo < 0 || path.Last().EntryNo >= (*page)->EntryCount())
    throw EKestrinException(codes::kStepNextFromEmptyPath, "Index error: invalid position");
  id = ReferenceAt(**page, path.Last().EntryNo);
}

// --- navigation ------------------------------------------------------------

void TKestrinBTreeIndex::GetRecordBuffer(int32_t sessionID, TKestrinNavigationInfo& nav) {
  // The index can only move, so grmCurrent is refused. From before-first only a forward move finds
  // anything, and from after-last only a backward one. Otherwise the current record's entry is
  // located again and stepped.
  if (nav.GetRecordMode == grmCurrent)
    throw EKestrinException(codes::kInvalidGetRecordModeIndex, "Invalid get record mode for index: grmCurrent");
  bool forward = nav.GetRecordMode == grmNext;
  TKestrinKeyPath path;
  bool found;
  if (nav.BeforeFirst) {
    found = forward && GetFirstPosition(sessionID, path);
  } else if (nav.AfterLast) {
    found = !forward && GetLastPosition(sessionID, path);
  } else {
    // When RemembersPosition accepts this id, the path saved in lastStep_ replaces a search from
    // the root.
    if (RemembersPosition(sessionID, nav.RecordID)) {
      path = lastStep_.path;
    } else if (!GetIndexPosition(sessionID, nav.RecordID, nav.RecordBuffer, path)) {
      nav.GetRecordResult = grrError;
      return;
    }
    found = Step(sessionID, forward, path);
  }
  // Running off an end parks the navigation beyond it: forward sets AfterLast with grrEOF,
  // backward sets BeforeFirst with grrBOF.
  if (!found) {
    nav.BeforeFirst = !forward;
    nav.AfterLast = forward;
    nav.GetRecordResult = forward ? grrEOF : grrBOF;
    return;
  }
  GetRecordID(sessionID, path, nav.RecordID);
  RememberStep(sessionID, nav.RecordID, path);
  nav.BeforeFirst = nav.AfterLast = false;
  // A copy set to grmCurrent has the record manager read the id just found, and only its result is
  // copied back into nav.
  TKestrinNavigationInfo read = nav;
  read.GetRecordMode = grmCurrent;
  host_->Table()->RecordManager()->GetRecordBuffer(read);
  nav.GetRecordResult = read.GetRecordResult;
}

// --- record numbers --------------------------------------------------------

int64_t TKestrinBTreeIndex::GetRecNoByRecordID(int32_t sessionID, const TKestrinRecordID& id,
                                               const uint8_t* record, const TKestrinRecordBitmap* bitmap) {
  // The 1-based record number counts the visible entries up to and including this one on its leaf,
  // plus every visible entry on all leaves to its left, reached through left links. Unfiltered,
  // entry 3 on a leaf with two left neighbours of 10 entries each gives 4 + 20 = 24.
  TKestrinKeyPath path;
  if (!GetIndexPosition(sessionID, id, record, path)) return -1;
  bool filtered = bitmap && bitmap->Active;
  auto visibleUpTo = [&](const TKestrinBTreePage& page, int32_t last) {
    if (!filtered) return static_cast<int64_t>(last + 1);
    int64_t n = 0;
    // The bool from IsVisible adds 0 or 1.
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

// Walks the leaves rightwards from the first leaf and counts entries until the recNo-th.
// Unfiltered, whole leaves are skipped by their count: with leaves of 10, recNo 24 skips two
// leaves (n = 20) and returns entry 3 of the third leaf. Filtered, each entry's visibility is
// checked one by one.
void TKestrinBTreeIndex::GetRecordIDByRecNo(int32_t sessionID, const TKestrinRecordBitmap* bitmap,
                                            TKestrinRecordID& id, int64_t recNo) {
  TKestrinKeyPath path;
  if (def_->RootPageNo < 0 || !GetFirstPosition(sessionID, path))
    throw EKestrinException(codes::kRecordNumberOfEmptyIndex, "Cannot retreive record from empty index");
  // Numbering starts at 1, so zero or a negative number can never match.
  if (recNo < 1) throw EKestrinException(codes::kCannotSetRecNoGreaterThan, "Cannot set RecNo greater than RecordCount");
  bool filtered = bitmap && bitmap->Active;
  int64_t n = 0;
  int32_t pageNo = path.Last().PageNo;
  while (pageNo >= 0) {
    auto page = TPin::Get(PageManager(), sessionID, pageNo);
    int32_t count = (*page)->EntryCount();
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
  // The walk passed the last leaf, so there are fewer (visible) entries than recNo.
  throw EKestrinException(codes::kCannotSetRecNoGreaterThan, "Cannot set RecNo greater than RecordCount");
}

// For each run of equal keys in index order, only the first visible record stays in the bitmap,
// and later visible records with the same key are removed. Invisible entries neither count nor
// replace the remembered key.
void TKestrinBTreeIndex::ApplyDistinctToRecordBitmap(int32_t sessionID, TKestrinRecordBitmap* bitmap) {
  if (!bitmap) throw EKestrinException(codes::kPointerNilInApplyDistinctToRecordBitmap, "Pointer is nil");
  TKestrinKeyPath path;
  if (def_->RootPageNo < 0 || !GetFirstPosition(sessionID, path)) return;
  std::vector<uint8_t> remembered;
  int32_t pageNo = path.Last().PageNo;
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
  // In a node, GetChildPagesToCheck narrows the children to lo..hi, or to all of them when there
  // is no key. These are tried in scan order, from lo for the first match and from hi for the
  // last. The first subtree that yields a match wins, and failed entries are popped from the path.
  // In a leaf, the condition picks the first or last matching entry.
  auto pin = TPin::Get(PageManager(), sessionID, pageNo);
  TKestrinBTreePage& page = **pin;
  int32_t count = page.EntryCount();
  if (count == 0) return false;
  if (!page.IsLeaf()) {
    // Checked before pushing, so neither this level's entry nor the leaf's entry can overflow the
    // path.
    if (path.Count >= TKestrinKeyPath::MaxLevels - 1) ThrowIndexTooDeep();
    int32_t lo, hi;
    GetChildPagesToCheck(page, key, key ? condition : scNone, lo, hi);
    for (int32_t n = 0; n <= hi - lo; ++n) {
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
  // Without a key, every entry matches.
  if (!key) condition = scNone;
  switch (condition) {
    case scNone:
      at = first ? 0 : count - 1;
      break;
    case scEqual: {
      // kstFirst and kstLast give the two ends of the equal run. If the key is not on this leaf,
      // nothing matches here.
      int32_t i = search(first ? kstFirst : kstLast);
      if (position == kppOnKey) at = i;
      break;
    }
    // The first equal-or-greater entry is at i, so entries 0..i-1 are the lower ones. With keys 1
    // 3 3 5 and key 3, i is 1, and both the first and the last match are entry 0.
    case scLower: {
      int32_t i = search(kstFirst);
      if (i - 1 >= 0) at = first ? 0 : i - 1;
      break;
    }
    // kstLast lands on the last equal key, so one past it is the first greater key; for an absent
    // key the insertion point already is. With keys 1 3 3 5 and key 3, i goes from 2 to 3, so the
    // matches run from 3 to 3.
    case scGreater: {
      int32_t i = search(kstLast);
      if (position == kppOnKey) ++i;
      if (i < count) at = first ? i : count - 1;
      break;
    }
    // The first match is entry 0 whenever any match exists. For the last, a present key gives its
    // last equal entry, and an absent key gives its insertion point minus one. With keys 1 3 3 5
    // and key 4, that is 3 - 1 = 2.
    case scLowerEqual: {
      int32_t i = search(first ? kstFirst : kstLast);
      if (position != kppOnKey) --i;
      if (i >= 0) at = first ? 0 : i;
      break;
    }
    case scGreaterEqual: {
      // The last match is count-1 whenever anything qualifies, so any equal entry will do for it.
      // The first match needs the start of the equal run, or the insertion point when the key is
      // absent.
      int32_t i = search(first ? kstFirst : kstAny);
      if (i < count) at = first ? i : count - 1;
      break;
    }
  }
  if (at < 0) return false;
  path.AddItem(pageNo, at, count);
  return true;
}

// With `first` the leftmost match is sought, otherwise the rightmost. So with no usable condition,
// the path is the index's first or last entry.
bool TKestrinBTreeIndex::FindConditionPath(int32_t sessionID, bool first, const TKestrinScanSearchCondition* condition,
                                           TKestrinKeyPath& path) {
  path.Clear();
  if (def_->RootPageNo < 0) return false;
  if (!condition || !condition->ValueBuffer || condition->Type == scNone)
    return DescendEdge(sessionID, !first, path);
  // The condition's value buffer is laid out like a record, so the key is built from it the same
  // way as from a record.
  TKey key(keyRef_, condition->ValueBuffer);
  TKestrinPartialCompare partial(keyRef_, condition->ColumnCount);
  return FindByCondition(sessionID, def_->RootPageNo, first, condition->Type, key.data(), path);
}

// True when stepping from the path in the scan direction leaves the index, or lands on a key that
// differs from the condition's key.
bool TKestrinBTreeIndex::IsLastOfEqualRun(int32_t sessionID, bool forward, const TKestrinScanSearchCondition& condition,
                                          const TKestrinKeyPath& path) {
  TKestrinKeyPath next = path;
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
  if (restart && info->Started) throw EKestrinException(codes::kIndexInvalidParamsInFindRecord, "Index error: invalid params");
  TKestrinKeyPath& current = info->CurrentPath;
  // A started scan ignores the caller's direction and continues the one it began with.
  if (info->Started) {
    forward = info->Forward;
    if (!Step(sessionID, forward, current)) return false;
  } else {
    if (restart) {
      if (!FindConditionPath(sessionID, forward, startCondition, current)) return false;
    } else {
      // Continuing from the caller's record means first finding its entry. The scan then either
      // jumps to the start condition's first match, if that lies further along, or steps past the
      // record itself.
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
    // The range ends at the last match found by searching the other way, using endCondition or,
    // without one, the start condition itself. If there is no such match, the range is empty.
    if (startCondition) {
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
  // Each position is checked against EndPath before delivery, and passing it ends the scan.
  // Without an EndPath the scan runs to the index's end.
  if (info->EndPath) {
    int order = current.Compare(*info->EndPath);
    if (forward ? order > 0 : order < 0) return false;
  }
  GetRecordID(sessionID, current, id);
  info->Forward = forward;
  info->Started = true;
  // The step is recorded just as GetRecordBuffer records one after a move.
  RememberStep(sessionID, id, current);
  return true;
}

int TKestrinBTreeIndex::CompareRecordBuffersByIndex(const uint8_t* buffer1, const uint8_t* buffer2,
                                                    int32_t columnCount) {
  TKey key1(keyRef_, buffer1), key2(keyRef_, buffer2);
  TKestrinPartialCompare partial(keyRef_, columnCount);
  int c = keyRef_.CompareKeys(key1.data(), key2.data());
  // The comparison result is folded to -1, 0 or 1.
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Only the first condition's type decides. A lower bound (greater or greater-equal) sorts first,
// an upper bound sorts last, and any other type ties.
int TKestrinBTreeIndex::CompareConditions(const TKestrinScanSearchCondition& condition1,
                                          const TKestrinScanSearchCondition&) {
  switch (condition1.Type) {
    case scGreater:
    case scGreaterEqual: return -1;
    case scLower:
    case scLowerEqual: return 1;
    default: return 0;
  }
}

// Maps a path to a fraction of the index in [0, 1), with each level's entry taken as a share of
// its parent's share. Root entry 1 of 4 with leaf entry 2 of 10 gives 1/4 + 2/40 = 0.3.
double TKestrinBTreeIndex::ApproxPlace(const TKestrinKeyPath& path) const {
  double place = 0, scale = 1;
  for (int32_t i = 0; i < path.Count; ++i) {
    // A level with no entries stops the sum at the levels above it.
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
  // If either bound has no match, the range is taken as empty.
  if (!FindConditionPath(sessionID, true, &start, startPath) || !FindConditionPath(sessionID, false, &end, endPath))
    return 0;
  double estimate = std::nearbyint((ApproxPlace(endPath) - ApproxPlace(startPath)) * static_cast<double>(recordCount));
  return std::clamp<int64_t>(static_cast<int64_t>(estimate), 0, recordCount);
}

}  // namespace kestrin
