// The index manager: one per table, owning the table's index definitions
// and its open B-tree indexes (KestrinBTree.h), and keeping every index in
// step with each record change.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "db/storage/btree/KestrinIndexHost.h"
#include "db/storage/records/KestrinRecordManager.h"
#include "db/storage/schema/KestrinDefinitions.h"

namespace kestrin {

class TKestrinBTreeIndex;
class TKestrinPageManager;
class TKestrinTableData;
class TKestrinTemporaryPageManager;

// The indexes of one table.
class TKestrinBaseIndexManager : public TKestrinIndexHost {
 public:
  explicit TKestrinBaseIndexManager(TKestrinTableData* table);
  ~TKestrinBaseIndexManager() override;

  TKestrinTableData* Table() const override { return table_; }
  TKestrinIndexDefs& IndexDefs() { return indexDefs_; }
  const TKestrinIndexDefs& IndexDefs() const { return indexDefs_; }

  // Gives `indexDef` a new object id, stores a copy and builds the index
  // from the table's records (the stored copy records the root page).  A
  // failure deletes the stored definition and passes the error on.
  int32_t CreateIndex(int32_t sessionID, TKestrinIndexDef& indexDef);
  // Adds a copy of `indexDef` and builds it (CreateIndex); 20022 "Cannot
  // create index '%s'. Index already exists" when an index has its name.
  // The table's page changes are applied, also when building fails.
  // Returns the new index's object id.
  int32_t AddIndex(int32_t sessionID, const TKestrinIndexDef& indexDef);
  // The definition of index `name` (ignoring case); 20021 "Cannot delete
  // index '%s'. Index not found" when there is none.
  const TKestrinIndexDef& IndexToDelete(const std::string& name) const;
  // DropIndex, then the table's page changes applied.
  void DeleteIndex(int32_t sessionID, int32_t objectID);
  // The open index with that object id, opened now when needed (20018 when
  // no definition has it).
  TKestrinBTreeIndex* OpenIndex(int32_t objectID);
  void CloseIndex(int32_t objectID);
  TKestrinBTreeIndex* FindOpenIndex(int32_t objectID);

  void EmptyIndex(int32_t sessionID, int32_t objectID);
  void EmptyAllIndexes(int32_t sessionID);
  void DropIndex(int32_t sessionID, int32_t objectID);
  void DropAllIndexes(int32_t sessionID);
  void DropTemporaryIndexes(int32_t sessionID);

  // Keep every index in step with one record change.  A failure part-way
  // undoes the indexes already changed, so all indexes stay consistent, and
  // the failure goes on.  When putting an index back fails as well, that
  // index no longer matches the records: the manager is marked as needing
  // repair (NeedsRepair, RepairReason: the index and both reasons), and
  // every later record change is refused with 20081 "Indexes of table '%s'
  // need repair: %s" until the indexes are emptied or dropped.
  void InsertRecord(int32_t sessionID, const uint8_t* record, const TKestrinRecordID& id);
  void DeleteRecord(int32_t sessionID, const uint8_t* record, const TKestrinRecordID& id);
  void UpdateRecord(int32_t sessionID, const uint8_t* oldRecord, const uint8_t* newRecord,
                    const TKestrinRecordID& id);
  bool NeedsRepair() const { return !repairReason_.empty(); }
  const std::string& RepairReason() const { return repairReason_; }
  // Adds `reason` to what the indexes need repair for.
  void MarkNeedsRepair(const std::string& reason) override;

  // Next or prior record in the order of index nav.IndexID; reads the
  // current record by id first so that its key is known.
  void GetRecordBuffer(int32_t sessionID, TKestrinNavigationInfo& nav);
  // 11497 "Cannot find index by ID = %d" for an unknown id.
  int CompareRecordBuffersByIndex(int32_t objectID, const uint8_t* buffer1, int32_t columnCount,
                                  const uint8_t* buffer2);
  // Replaces the definitions with a copy of `defs`.
  void CreateIndexDefs(const TKestrinIndexDefs& defs);

  TKestrinPageManager* GetPageManager(const TKestrinIndexDef& def) override;
  TKestrinTemporaryPageManager* GetTemporaryPageManager();

 private:
  class TRecordChange;
  void ApplyTemporary(int32_t sessionID, const TKestrinIndexDef& def);
  void CopyRootBack(const TKestrinBTreeIndex& index);
  // Runs `apply` on every index and, on failure, `undo` on those it changed
  // (ApplyToEveryIndex), each followed by CopyRootBack and ApplyTemporary.
  void ChangeEveryIndex(int32_t sessionID, std::function<void(TKestrinBTreeIndex&)> apply,
                        std::function<void(TKestrinBTreeIndex&)> undo);

  TKestrinTableData* table_;
  TKestrinIndexDefs indexDefs_;
  std::map<int32_t, std::unique_ptr<TKestrinBTreeIndex>> open_;
  std::unique_ptr<TKestrinTemporaryPageManager> temporaryPageManager_;
  // Why the indexes no longer match the records; empty while they do.
  std::string repairReason_;
};

}  // namespace kestrin
