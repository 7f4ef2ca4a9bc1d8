// B+-tree indexes.  Leaf entries hold a key and a record id, node entries a
// key and a child page number; every level is a chain of pages linked both
// ways.  In a node, entry i (i >= 1) leads to the keys from key i up to key
// i + 1, entry 0 to everything below key 1 (its key is never compared);
// equal keys may sit on both sides of a separator equal to them.
//
// An index keeps no position between calls: a place in index order is found
// again from the record's key and id each time, so navigation stays right
// while others change the table.  Pages are pinned only within one
// operation.  The index manager (KestrinIndexManager.h) owns a table's
// index definitions and keeps every index in step with record changes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "db/storage/btree/KestrinBTreePage.h"
#include "db/storage/btree/KestrinIndexHost.h"
#include "db/storage/records/KestrinRecordManager.h"
#include "db/storage/schema/KestrinDefinitions.h"
#include "db/storage/search/KestrinSearchExpression.h"
#include "db/storage/tables/KestrinCursorState.h"

namespace kestrin {

struct TKestrinBTreeModelPage;

struct TKestrinKeyPathItem {
  int32_t PageNo = -1;
  int32_t EntryNo = 0;
  int32_t EntryCount = 0;
};

// Raises 30406 "Index error: the tree is deeper than %d levels": a tree
// deeper than a key path can hold is damaged.
[[noreturn]] void ThrowIndexTooDeep();

// A root-to-leaf path; the last item is the leaf entry.
class TKestrinKeyPath {
 public:
  static constexpr int32_t MaxLevels = 32;

  // Writes at Items[Level] and advances Level and Count (ThrowIndexTooDeep
  // past 32 levels).
  void AddItem(int32_t pageNo, int32_t entryNo, int32_t entryCount);
  void DeleteLastItem() {
    --Count;
    --Level;
  }
  void IncLevel() { ++Level; }
  void DecLevel() { --Level; }
  int32_t CurrentPageNo() const { return Items[Level].PageNo; }
  void Clear() { Count = Level = 0; }
  TKestrinKeyPathItem& Last() { return Items[Count - 1]; }
  const TKestrinKeyPathItem& Last() const { return Items[Count - 1]; }
  // -1, 0, 1 as this path's entry comes before, at or after `other`'s.
  // 20051 for paths of different length, 20052 for different pages at one
  // level before the entries differ.
  int Compare(const TKestrinKeyPath& other) const;

  TKestrinKeyPathItem Items[MaxLevels];
  int32_t Count = 0;
  int32_t Level = 0;
};

// State of one conditional scan.
struct TKestrinBTreeSearchInfo {
  bool Forward = true;
  bool Started = false;
  std::unique_ptr<TKestrinKeyPath> EndPath;
  TKestrinKeyPath CurrentPath;
};

// One open B-tree index.
class TKestrinBTreeIndex {
 public:
  explicit TKestrinBTreeIndex(TKestrinIndexHost* host);
  ~TKestrinBTreeIndex();

  // Takes a copy of `indexDef`, gives the index a root page (its number is
  // written into `indexDef` too) and inserts every record of the table;
  // 20079 when the index is unique or primary and two records have equal
  // keys (nulls are equal); 20080 when its key is too wide for three
  // entries to share a page.
  void CreateIndex(int32_t sessionID, TKestrinIndexDef& indexDef);
  // Takes a copy of `indexDef` and builds the key description.
  void OpenIndex(const TKestrinIndexDef& indexDef);
  // Releases every page; RootPageNo becomes -1.
  void DropIndex(int32_t sessionID);

  const TKestrinIndexDef& Def() const { return *def_; }
  TKestrinBTreeKeyRef& KeyRef() { return keyRef_; }
  int32_t RootPageNo() const { return def_->RootPageNo; }

  // Keeps the tree in step with one record.  Delete and update raise 20027
  // when the record's entry is not in the tree.  UpdateRecord returns false
  // (and changes nothing) when the keys are equal; when the new entry
  // cannot be inserted, the old one is put back and the insert's error goes
  // on, and when putting it back fails too, the index manager is marked as
  // needing repair with both reasons (KestrinIndexChange.h).  A delete
  // that fails at any step, the merges of the pages it leaves underfull
  // included, leaves the tree as it was.
  void InsertRecord(int32_t sessionID, const uint8_t* record, const TKestrinRecordID& id);
  void DeleteRecord(int32_t sessionID, const uint8_t* record, const TKestrinRecordID& id);
  bool UpdateRecord(int32_t sessionID, const uint8_t* oldRecord, const uint8_t* newRecord,
                    const TKestrinRecordID& id);

  // Uniqueness: true unless the index is unique or primary and an entry
  // with an equal key exists (nulls are equal).
  bool CanInsertRecord(int32_t sessionID, const uint8_t* record);
  bool CanUpdateRecord(int32_t sessionID, const uint8_t* oldRecord, const uint8_t* newRecord);

  // Next or prior record in index order (grmCurrent is refused, 20053).
  void GetRecordBuffer(int32_t sessionID, TKestrinNavigationInfo& nav);
  // True when the last ordered step ended on `id` and the tree has not
  // changed since: the next step from there needs neither the record's key
  // nor a search.
  bool RemembersPosition(int32_t sessionID, const TKestrinRecordID& id) const {
    return lastStep_.valid && lastStep_.version == version_ && lastStep_.sessionID == sessionID &&
           lastStep_.id == id;
  }
  // Notes that `path` leads to the entry of `id` (a step or a scan ended
  // there), for RemembersPosition.
  void RememberStep(int32_t sessionID, const TKestrinRecordID& id, const TKestrinKeyPath& path) {
    lastStep_.valid = true;
    lastStep_.sessionID = sessionID;
    lastStep_.version = version_;
    lastStep_.id = id;
    lastStep_.path = path;
  }

  // The path to the entry of record `id` whose data is `record`.
  bool GetIndexPosition(int32_t sessionID, const TKestrinRecordID& id, const uint8_t* record,
                        TKestrinKeyPath& path);
  // -1, 0, 1; 10384 / 10385 for a missing first / second position.
  int CompareRecordPositionsInIndex(const TKestrinKeyPath* position1, const TKestrinKeyPath* position2) const;

  // 1-based number of the record in index order (only records visible in
  // an active bitmap counted), -1 when it is not in the index.
  int64_t GetRecNoByRecordID(int32_t sessionID, const TKestrinRecordID& id, const uint8_t* record,
                             const TKestrinRecordBitmap* bitmap);
  // The record at 1-based `recNo`: 20074 on an empty index, 20075 past the
  // end or below 1.
  void GetRecordIDByRecNo(int32_t sessionID, const TKestrinRecordBitmap* bitmap, TKestrinRecordID& id,
                          int64_t recNo);
  // Hides, in `bitmap`, every visible entry whose key equals the previous
  // visible entry's (20076 without a bitmap).
  void ApplyDistinctToRecordBitmap(int32_t sessionID, TKestrinRecordBitmap* bitmap);

  std::unique_ptr<TKestrinBTreeSearchInfo> CreateSearchInfo() const;
  // One step of a conditional scan (see the algorithm notes in the source).
  bool FindRecord(int32_t sessionID, bool restart, bool forward, const TKestrinScanSearchCondition* startCondition,
                  const TKestrinScanSearchCondition* endCondition, const uint8_t* record, TKestrinRecordID& id,
                  TKestrinBTreeSearchInfo* info);

  // Compares two records over the first `columnCount` columns (all when
  // <= 0); -1, 0, 1.
  int CompareRecordBuffersByIndex(const uint8_t* buffer1, const uint8_t* buffer2, int32_t columnCount);
  // -1 when `condition1` is a lower bound (scGreater, scGreaterEqual), 1
  // when an upper bound (scLower, scLowerEqual), else 0.
  static int CompareConditions(const TKestrinScanSearchCondition& condition1,
                               const TKestrinScanSearchCondition& condition2);
  // Estimated number of records between two bounds (a single bound passed
  // twice), clamped to 0 .. recordCount.
  int64_t GetApproxRangeRecordCount(int32_t sessionID, const TKestrinScanSearchCondition& condition1,
                                    const TKestrinScanSearchCondition& condition2, int64_t recordCount);

  // Position primitives.
  bool GetFirstPosition(int32_t sessionID, TKestrinKeyPath& path);
  bool GetLastPosition(int32_t sessionID, TKestrinKeyPath& path);
  bool GetNextPosition(int32_t sessionID, TKestrinKeyPath& path);
  bool GetPriorPosition(int32_t sessionID, TKestrinKeyPath& path);
  void GetRecordID(int32_t sessionID, const TKestrinKeyPath& path, TKestrinRecordID& id);

  // Walks the whole tree and raises 20028-20034 on the first broken rule.
  void CheckIntegrity(int32_t sessionID);

 private:
  class TPin;
  class TKey;
  struct TFrame;

  TKestrinPageManager* PageManager() const;
  void GetChildPagesToCheck(const TKestrinBTreePage& page, const uint8_t* key, TKestrinSearchCondition condition,
                            int32_t& first, int32_t& last) const;
  bool FindEntry(int32_t sessionID, int32_t pageNo, const uint8_t* key, const TKestrinRecordID& id,
                 TKestrinKeyPath& path);
  bool FindByCondition(int32_t sessionID, int32_t pageNo, bool first, TKestrinSearchCondition condition,
                       const uint8_t* key, TKestrinKeyPath& path);
  bool FindConditionPath(int32_t sessionID, bool first, const TKestrinScanSearchCondition* condition,
                         TKestrinKeyPath& path);
  bool DescendEdge(int32_t sessionID, bool last, TKestrinKeyPath& path);
  // True when the entry after `path` in the scan direction does not match
  // the equality `condition` (or there is none).
  bool IsLastOfEqualRun(int32_t sessionID, bool forward, const TKestrinScanSearchCondition& condition,
                        const TKestrinKeyPath& path);
  bool Step(int32_t sessionID, bool forward, TKestrinKeyPath& path);
  double ApproxPlace(const TKestrinKeyPath& path) const;
  // Delete machinery.
  bool DeleteInSubtree(int32_t sessionID, TPin& page, const uint8_t* key, const TKestrinRecordID& id,
                       std::vector<TFrame>& stack);
  // Removing entry `entry` of `leaf`, merging the pages it leaves
  // underfull and collapsing a root left with one child.  All or nothing:
  // every page read happens before the page it serves is changed, and a
  // failure at any step puts every changed page back as it was
  // (TDeleteJournal) before the error is raised.
  class TDeleteJournal;
  struct TMerge;
  void RemoveLeafEntry(int32_t sessionID, TPin& leaf, int32_t entry, std::vector<TFrame>& stack);
  // Fills `merge` for the underfull `page`, holding the pages it needs in
  // `journal`; false when no neighbour can take its entries.
  bool PlanMerge(int32_t sessionID, TPin& page, TMerge& merge, TDeleteJournal& journal);
  // Carries out `merge` and returns the parent, which lost an entry.
  TPin* CarryOutMerge(TPin& page, std::vector<TFrame>& stack, const TMerge& merge, TDeleteJournal& journal);
  TPin* RemoveFromParent(std::vector<TFrame>& stack, bool leftVariant, const std::vector<uint8_t>& movedKey,
                         TDeleteJournal& journal);
  std::vector<uint8_t> SubtreeEdgeKey(int32_t sessionID, const TKestrinBTreePage& page, bool last);
  void CollapseRoot(int32_t sessionID, TPin& root, TDeleteJournal& journal);
  // Index building: writes the pages of a model of the inserts (see
  // KestrinBTreeBuild.h) whose records have the keys `keys` (KeySize bytes
  // each) and the ids `ids`.
  void WriteModelPages(int32_t sessionID, const std::vector<TKestrinBTreeModelPage>& model, const uint8_t* keys,
                       const std::vector<TKestrinRecordID>& ids);
  // Insert machinery.
  void SplitUpward(int32_t sessionID, std::vector<TFrame>& stack, TPin& leaf);
  void FreeSubtree(int32_t sessionID, int32_t pageNo);
  void CheckSubtree(int32_t sessionID, int32_t pageNo, TKestrinKeyPath& path);

  TKestrinIndexHost* host_;
  std::unique_ptr<TKestrinIndexDef> def_;
  TKestrinBTreeKeyRef keyRef_;
  // Counts the changes to the tree; a path remembered at one version is
  // exact as long as the version has not moved.
  uint64_t version_ = 0;
  // Where the last ordered step ended, so that the next step from that
  // record needs no search.
  struct {
    bool valid = false;
    int32_t sessionID = 0;
    uint64_t version = 0;
    TKestrinRecordID id;
    TKestrinKeyPath path;
  } lastStep_;
};

}  // namespace kestrin
