// The foreign keys of one table and the actions paired with them: checking
// a new table's foreign keys against the tables they reference and giving
// each referenced table its paired action, testing a record against a
// foreign key, running the referential actions when a referenced record is
// deleted or updated, and keeping both ends paired when a table is dropped
// or renamed.  The definitions themselves belong to the table's
// constraints (KestrinTableConstraints.h).
//
// Foreign keys join tables as peers: a table's foreign keys read and change
// the other tables of the database, so this part works on table data
// objects, its own and theirs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "db/storage/records/KestrinRecordBuffer.h"
#include "db/storage/schema/KestrinDefinitions.h"

namespace kestrin {

class TKestrinTableData;

// A foreign key or the action paired with one.
inline bool IsForeignKeyKind(const TKestrinConstraintDef& c) {
  return c.ConstraintType == ctFK || c.ConstraintType == ctFKAction;
}

class TKestrinTableForeignKeys {
 public:
  explicit TKestrinTableForeignKeys(TKestrinTableData& table) : table_(table) {}
  TKestrinTableForeignKeys(const TKestrinTableForeignKeys&) = delete;
  TKestrinTableForeignKeys& operator=(const TKestrinTableForeignKeys&) = delete;

  // Foreign keys of a new table not yet paired with their actions, each
  // with the table it references.
  using TNewKeys = std::vector<std::pair<TKestrinConstraintDefForeignKey*, TKestrinTableData*>>;

  // Validates the foreign keys of a new table against their referenced
  // tables (11435, 11442-11446) and, when all pass, gives each referenced
  // table its paired action and links each foreign key to it.
  void CheckDefinitionsAndCreateActions(int32_t sessionID);
  // The validating half: each foreign key not yet paired with its action,
  // with its referenced table.  Changes nothing.
  TNewKeys ValidateNew();
  // The pairing half: the referenced tables receive their actions.
  void CreateActions(int32_t sessionID, const TNewKeys& keys);
  // Adds to this (referenced) table the action paired with `foreignKey` of
  // table `detailName`, named "<key>_Action" unless that is taken; returns
  // its name and object id.
  TKestrinObjectName CreateAction(const TKestrinConstraintDefForeignKeyAction& foreignKey,
                                  const std::string& detailName);
  // Removes the counterpart of foreign key or action `c` of this table from
  // the table at its other end, when both are there.
  void DeleteCounterpart(int32_t sessionID, const TKestrinConstraintDef& c);
  // Removes, from every other table named by a foreign key or action of
  // this one, the counterpart of that definition, and then the definitions
  // themselves.
  void DropCounterparts(int32_t sessionID);
  // Replaces, in every foreign key and action, a referenced table named
  // `oldName` (ignoring case) by `newName`.
  void RenameReferenceTableName(const std::string& oldName, const std::string& newName);

  // True when the record in `buffer` breaks the foreign key: under its
  // match type its key must be found in the referenced table's primary key
  // (11421-11425 for broken definitions or a referenced table that cannot
  // be opened).
  bool IsConstraintFailed(int32_t sessionID, const TKestrinConstraintDefForeignKeyAction& foreignKey,
                          const uint8_t* buffer);
  // 11420 for the first stored record that breaks one of the table's
  // foreign keys.
  void CheckRecords(int32_t sessionID);

  // Runs, for the record of this table whose stored state is `oldBuffer`,
  // the update (`newBuffer` = the record as it will be stored) or delete
  // action of every foreign key that references this table: refuse while
  // referencing records exist (11454 / 11455), cascade, set null or set
  // default.  Nothing for cfkaNoAction, nor for an update that keeps the
  // primary key.  The actions that the changes of referencing records
  // call for in turn are queued and run one after the other once this
  // record's are done, so a chain of any length takes constant stack.
  void ExecuteActions(int32_t sessionID, const uint8_t* oldBuffer, const uint8_t* newBuffer, bool updating);

  // Records whose referential actions are running.  A cascade that comes
  // back to one of them (foreign keys that form a cycle) leaves it to the
  // operation already under way instead of recursing without end.
  bool IsRecordInAction(const TKestrinRecordID& id) const {
    return std::find(recordsInAction_.begin(), recordsInAction_.end(), id) != recordsInAction_.end();
  }
  // Marks a record as having its referential actions running while it
  // lives.
  class TRecordInAction {
   public:
    TRecordInAction(TKestrinTableForeignKeys& keys, const TKestrinRecordID& id) : list_(keys.recordsInAction_) {
      list_.push_back(id);
    }
    ~TRecordInAction() { list_.pop_back(); }
    TRecordInAction(const TRecordInAction&) = delete;
    TRecordInAction& operator=(const TRecordInAction&) = delete;

   private:
    std::vector<TKestrinRecordID>& list_;
  };

 private:
  // The table at the other end of foreign key or action `c`, or null.
  TKestrinTableData* OtherEnd(const TKestrinConstraintDef& c) const;
  // The actions of ExecuteActions for one record, run now.
  void RunActions(int32_t sessionID, const uint8_t* oldBuffer, const uint8_t* newBuffer, bool updating);

  TKestrinTableData& table_;
  std::vector<TKestrinRecordID> recordsInAction_;
};

}  // namespace kestrin
