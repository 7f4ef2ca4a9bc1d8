// The index manager: a table's index definitions and open indexes, kept in
// step with every record change.
#include "db/storage/btree/KestrinIndexManager.h"

#include <functional>
#include <string>
#include <utility>

#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/btree/KestrinIndexChange.h"
#include "db/storage/pages/KestrinPage.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

TKestrinBaseIndexManager::TKestrinBaseIndexManager(TKestrinTableData* table) : table_(table) {}

// Open indexes are closed first. Temporary indexes are dropped only when a temporary page manager
// was ever created, with -1 passed as the session id. Any error is swallowed so that the
// destructor does not throw.
TKestrinBaseIndexManager::~TKestrinBaseIndexManager() {
  open_.clear();
  if (temporaryPageManager_) {
    try {
      DropTemporaryIndexes(-1);
    } catch (...) {
      // The temporary pages go with their manager below.
    }
  }
}

// Temporary definitions go to the temporary page manager, which is created on first use. Every
// other definition uses the table's page manager.
TKestrinPageManager* TKestrinBaseIndexManager::GetPageManager(const TKestrinIndexDef& def) {
  if (def.Temporary) return GetTemporaryPageManager();
  return table_->GetPageManager();
}

TKestrinTemporaryPageManager* TKestrinBaseIndexManager::GetTemporaryPageManager() {
  if (!temporaryPageManager_) temporaryPageManager_ = std::make_unique<TKestrinTemporaryPageManager>();
  return temporaryPageManager_.get();
}

// Only a temporary index has its page changes applied here. The table's page changes are applied
// by callers such as AddIndex and DeleteIndex.
void TKestrinBaseIndexManager::ApplyTemporary(int32_t sessionID, const TKestrinIndexDef& def) {
  if (def.Temporary) GetTemporaryPageManager()->ApplyChanges(sessionID);
}

// An index operation can replace the root page, so the open index's root is written into the
// stored definition after each operation. If no definition has that object id, nothing changes.
void TKestrinBaseIndexManager::CopyRootBack(const TKestrinBTreeIndex& index) {
  auto* def = static_cast<TKestrinIndexDef*>(indexDefs_.GetDefByObjectId(index.Def().ObjectID));
  if (def) def->RootPageNo = index.RootPageNo();
}

// The object id and a RootPageNo of -1 are set before cloning, so the stored copy starts without a
// root. `stored` keeps a pointer to the clone after its ownership moves into indexDefs_.
int32_t TKestrinBaseIndexManager::CreateIndex(int32_t sessionID, TKestrinIndexDef& indexDef) {
  indexDef.ObjectID = table_->Database()->GetNewObjectId();
  indexDef.RootPageNo = -1;
  auto copy = indexDef.Clone();
  auto* stored = static_cast<TKestrinIndexDef*>(copy.get());
  indexDefs_.Add(std::move(copy));
  TKestrinBTreeIndex index(this);
  // On failure the definition goes (the first guard, run last) after the
  // half-built tree's pages, which stay allocated when they cannot be freed.
  TKestrinOnFailure forgetDefinition([&] {
    indexDefs_.Delete(indexDefs_.GetDefNumberByObjectId(indexDef.ObjectID));
    indexDef.RootPageNo = -1;
  });
  TKestrinOnFailure freePages([&] { index.DropIndex(sessionID); });
  index.CreateIndex(sessionID, indexDef);
  // The stored copy takes the definition as the build filled it in, including its root page.
  stored->Assign(indexDef);
  ApplyTemporary(sessionID, indexDef);
  return indexDef.ObjectID;
}

// The name is checked before anything is cloned. The clone is handed to CreateIndex, which writes
// ObjectID and RootPageNo into it, so the caller's const definition stays unchanged.
int32_t TKestrinBaseIndexManager::AddIndex(int32_t sessionID, const TKestrinIndexDef& indexDef) {
  if (indexDefs_.IsIndexExists(indexDef.Name))
    throw EKestrinException(codes::kCannotCreateIndexIndexAlready, "Cannot create index '%s'. Index already exists",
                            indexDef.Name);
  auto copy = indexDef.Clone();
  TKestrinOnExit applyPages([&] { table_->GetPageManager()->ApplyChanges(sessionID); });
  return CreateIndex(sessionID, static_cast<TKestrinIndexDef&>(*copy));
}

const TKestrinIndexDef& TKestrinBaseIndexManager::IndexToDelete(const std::string& name) const {
  const TKestrinMetaObjectDef* def = indexDefs_.GetDefByName(name);
  if (!def)
    throw EKestrinException(codes::kCannotDeleteIndexIndexNot, "Cannot delete index '%s'. Index not found", name);
  return static_cast<const TKestrinIndexDef&>(*def);
}

void TKestrinBaseIndexManager::DeleteIndex(int32_t sessionID, int32_t objectID) {
  DropIndex(sessionID, objectID);
  table_->GetPageManager()->ApplyChanges(sessionID);
}

TKestrinBTreeIndex* TKestrinBaseIndexManager::FindOpenIndex(int32_t objectID) {
  auto it = open_.find(objectID);
  return it == open_.end() ? nullptr : it->second.get();
}

// open_ caches and owns each opened index by object id. A returned pointer stays valid until
// CloseIndex, CreateIndexDefs or the destructor removes the entry.
TKestrinBTreeIndex* TKestrinBaseIndexManager::OpenIndex(int32_t objectID) {
  if (TKestrinBTreeIndex* open = FindOpenIndex(objectID)) return open;
  auto* def = static_cast<TKestrinIndexDef*>(indexDefs_.GetDefByObjectId(objectID));
  if (!def) throw EKestrinException(codes::kIndexNotFoundInExecute, "Index not found");
  auto index = std::make_unique<TKestrinBTreeIndex>(this);
  index->OpenIndex(*def);
  // The index is opened before it is stored, so a failing OpenIndex leaves no entry in open_.
  return (open_[objectID] = std::move(index)).get();
}

void TKestrinBaseIndexManager::CloseIndex(int32_t objectID) { open_.erase(objectID); }

// The pages are dropped and the resulting root is copied back. The index is then closed, so the
// next OpenIndex builds a fresh one from the updated definition.
void TKestrinBaseIndexManager::EmptyIndex(int32_t sessionID, int32_t objectID) {
  TKestrinBTreeIndex* index = OpenIndex(objectID);
  index->DropIndex(sessionID);
  CopyRootBack(*index);
  ApplyTemporary(sessionID, index->Def());
  CloseIndex(objectID);
}

void TKestrinBaseIndexManager::EmptyAllIndexes(int32_t sessionID) {
  // EmptyIndex keeps the definitions, so GetCount stays the same throughout the loop.
  for (int32_t i = 0; i < indexDefs_.GetCount(); ++i) EmptyIndex(sessionID, indexDefs_.GetIndexDef(i)->ObjectID);
  // Empty indexes match a table without records again.
  repairReason_.clear();
}

void TKestrinBaseIndexManager::DropIndex(int32_t sessionID, int32_t objectID) {
  EmptyIndex(sessionID, objectID);
  indexDefs_.Delete(indexDefs_.GetDefNumberByObjectId(objectID));
}

void TKestrinBaseIndexManager::DropAllIndexes(int32_t sessionID) {
  while (indexDefs_.GetCount() > 0) DropIndex(sessionID, indexDefs_.GetIndexDef(0)->ObjectID);
  repairReason_.clear();
}

void TKestrinBaseIndexManager::DropTemporaryIndexes(int32_t sessionID) {
  // The loop walks backwards because dropping definition i shifts the later ones down. Positions
  // not yet visited lie below i and do not move.
  for (int32_t i = indexDefs_.GetCount() - 1; i >= 0; --i)
    if (indexDefs_.GetIndexDef(i)->Temporary) DropIndex(sessionID, indexDefs_.GetIndexDef(i)->ObjectID);
}

// One record change as the manager's indexes take it: each step changes
// one index and keeps its definition and temporary pages in step.
class TKestrinBaseIndexManager::TRecordChange : public TKestrinIndexChange {
 public:
  using TStep = std::function<void(TKestrinBTreeIndex&)>;
  TRecordChange(TKestrinBaseIndexManager& manager, int32_t sessionID, TStep apply, TStep undo)
      : manager_(manager), sessionID_(sessionID), apply_(std::move(apply)), undo_(std::move(undo)) {}

  int32_t IndexCount() const override { return manager_.indexDefs_.GetCount(); }
  std::string IndexName(int32_t i) const override { return manager_.indexDefs_.GetIndexDef(i)->Name; }
  void Apply(int32_t i) override { Run(i, apply_); }
  void Undo(int32_t i) override { Run(i, undo_); }

 private:
  // The root copy and the temporary page changes follow every step, for undo as well as apply.
  // Each index's definition therefore matches its tree even when a later index fails.
  void Run(int32_t i, const TStep& step) {
    TKestrinBTreeIndex* index = manager_.OpenIndex(manager_.indexDefs_.GetIndexDef(i)->ObjectID);
    step(*index);
    manager_.CopyRootBack(*index);
    manager_.ApplyTemporary(sessionID_, index->Def());
  }

  TKestrinBaseIndexManager& manager_;
  int32_t sessionID_;
  TStep apply_;
  TStep undo_;
};

void TKestrinBaseIndexManager::ChangeEveryIndex(int32_t sessionID, std::function<void(TKestrinBTreeIndex&)> apply,
                                                std::function<void(TKestrinBTreeIndex&)> undo) {
  // While a repair reason is recorded, every record change is refused before any index is touched.
  if (NeedsRepair())
    throw EKestrinException(codes::kIndexesNeedRepair, "Indexes of table '%s' need repair: %s", table_->TableName(), repairReason_);
  TRecordChange change(*this, sessionID, std::move(apply), std::move(undo));
  // A failed undo is recorded through MarkNeedsRepair. The check above then refuses the next
  // change.
  ApplyToEveryIndex(change, [this](const std::string& reason) { MarkNeedsRepair(reason); });
}

void TKestrinBaseIndexManager::MarkNeedsRepair(const std::string& reason) {
  // Reasons accumulate rather than replace one another. For example, "A" followed by "B" gives "A;
  // B".
  if (!repairReason_.empty()) repairReason_ += "; ";
  repairReason_ += reason;
}

void TKestrinBaseIndexManager::InsertRecord(int32_t sessionID, const uint8_t* record, const TKestrinRecordID& id) {
  // An insert is undone by deleting the same record buffer and record id from the index.
  ChangeEveryIndex(
      sessionID, [&](TKestrinBTreeIndex& index) { index.InsertRecord(sessionID, record, id); },
      [&](TKestrinBTreeIndex& index) { index.DeleteRecord(sessionID, record, id); });
}

void TKestrinBaseIndexManager::DeleteRecord(int32_t sessionID, const uint8_t* record, const TKestrinRecordID& id) {
  ChangeEveryIndex(
      sessionID, [&](TKestrinBTreeIndex& index) { index.DeleteRecord(sessionID, record, id); },
      [&](TKestrinBTreeIndex& index) { index.InsertRecord(sessionID, record, id); });
}

void TKestrinBaseIndexManager::UpdateRecord(int32_t sessionID, const uint8_t* oldRecord, const uint8_t* newRecord,
                                            const TKestrinRecordID& id) {
  // An update is undone by running UpdateRecord again with the old and new buffers swapped.
  ChangeEveryIndex(
      sessionID, [&](TKestrinBTreeIndex& index) { index.UpdateRecord(sessionID, oldRecord, newRecord, id); },
      [&](TKestrinBTreeIndex& index) { index.UpdateRecord(sessionID, newRecord, oldRecord, id); });
}

void TKestrinBaseIndexManager::GetRecordBuffer(int32_t sessionID, TKestrinNavigationInfo& nav) {
  TKestrinBTreeIndex* index = OpenIndex(nav.IndexID);
  // When nav is at neither end and the index does not remember a position for this record id, the
  // current record is read first. The read uses a copy of nav, so nav's own GetRecordMode is left
  // as it was.
  if (!nav.BeforeFirst && !nav.AfterLast && !index->RemembersPosition(sessionID, nav.RecordID)) {
    TKestrinNavigationInfo current = nav;
    current.GetRecordMode = grmCurrent;
    table_->RecordManager()->GetRecordBuffer(current);
    // A failed read is passed back through nav.GetRecordResult, and the index is not asked for
    // anything.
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
    throw EKestrinException(codes::kCannotFindIndexIDInCompareRecordBuffersByIndex, "Cannot find index by ID = %d", objectID);
  // The index is opened only for this comparison. It is closed afterwards only if it was not
  // already open, so a cached open index survives.
  bool wasOpen = FindOpenIndex(objectID) != nullptr;
  int result = OpenIndex(objectID)->CompareRecordBuffersByIndex(buffer1, buffer2, columnCount);
  if (!wasOpen) CloseIndex(objectID);
  return result;
}

void TKestrinBaseIndexManager::CreateIndexDefs(const TKestrinIndexDefs& defs) {
  // The open indexes were built from the old definitions, so they are discarded before the
  // definitions are replaced.
  open_.clear();
  indexDefs_.Assign(defs);
}

}  // namespace kestrin
