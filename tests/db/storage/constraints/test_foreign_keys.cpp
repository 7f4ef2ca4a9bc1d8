// Constraints: index-backed constraints following their indexes, and
// between tables: automatic names, foreign-key definitions and
// their paired actions, the foreign-key test on writes, every referential
// action on delete and on update, the definition changes that keep both
// ends in step, and foreign keys kept through a table's saved form.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/streams/KestrinStream.h"
#include "db/storage/tables/KestrinMemEngine.h"
#include "db/values/KestrinVariant.h"
#include "tests/db/storage/tables/test_table_data_fixture.h"

namespace kestrin::storage_test {
namespace {

// One table of a shared memory database, with a cursor and a record
// buffer; integer fields only.
struct TLinkedTable {
  // Made by the database's CreateTableData; this struct never frees it, and Create frees it only
  // when CreateTable throws.
  TKestrinMemoryTableData* table = nullptr;
  // Carries the session, table name, scan position and record buffer pointer used by every table
  // call below.
  TKestrinCursorState cursor;
  // Backing store for cursor.RecordBuffer; every scan, insert and update reads or writes the
  // record through it.
  std::vector<uint8_t> buffer;

  int32_t FieldNo(const std::string& name) const { return table->FieldDefs().GetDefNumberByName(name); }
  void Clear() {
    buffer.assign(table->RecordBufferSize(), 0);
    // Setting every null-flag byte marks every field null, so Rows prints "-" for any field not
    // written afterwards, as in "10,-,10".
    std::fill(buffer.begin(), buffer.begin() + NullFlagsSize(table->FieldDefs().GetCount()), 0xFF);
    // Re-pointed after each assign, which may move the vector's storage.
    cursor.RecordBuffer = buffer.data();
  }
  // Inserts a record of the given values (nullopt = null) after checking it.
  void Insert(const std::map<std::string, std::optional<int32_t>>& values) {
    // Defaults go in first so the given values override them; a field neither given nor defaulted
    // stays null.
    Clear();
    table->ApplyDefaultValuesToRecordBuffer(cursor.SessionID, buffer.data(), false);
    for (auto& [name, value] : values)
      SetFieldData(FieldNo(name), table->FieldDefs(), value ? &*value : nullptr, buffer.data());
    // Checks as an insert, with no old record; a violation throws before InsertRecord runs, and
    // CodeOf turns it into its error code.
    table->CheckConstraints(cursor.SessionID, true, nullptr, buffer.data());
    // On failure ASSERT_TRUE ends only this helper.
    ASSERT_TRUE(table->InsertRecord(cursor));
  }
  // The records in storage order, as "<field>=<value>" lists ("-" = null).
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    // IndexID -1 walks storage order, and resetting BeforeFirst and AfterLast restarts the scan
    // from the top on every call.
    cursor.IndexID = -1;
    cursor.BeforeFirst = true;
    cursor.AfterLast = false;
    // Each grmNext overwrites buffer, so a record still being built there is lost.
    while (table->GetRecordBuffer(cursor, grmNext) == grrOK) {
      std::string row;
      for (int32_t i = 0; i < table->FieldDefs().GetCount(); ++i) {
        int32_t v = 0;
        // Every field is a 32-bit integer; a false return means null.
        bool present = GetFieldData(i, table->FieldDefs(), &v, buffer.data());
        row += (i ? "," : "") + (present ? std::to_string(v) : std::string("-"));
      }
      rows.push_back(row);
    }
    return rows;
  }
  // The record whose field `name` is `value`, placed in the cursor.
  void Locate(const std::string& name, int32_t value) {
    // Same scan as Rows; on a match it returns with the cursor on that record and buffer holding
    // it, the state DeleteWhere and UpdateWhere act on.
    cursor.IndexID = -1;
    cursor.BeforeFirst = true;
    cursor.AfterLast = false;
    while (table->GetRecordBuffer(cursor, grmNext) == grrOK) {
      int32_t v = 0;
      if (GetFieldData(FieldNo(name), table->FieldDefs(), &v, buffer.data()) && v == value) return;
    }
    // FAIL ends only this helper.
    FAIL() << name << "=" << value << " not found";
  }
  int32_t DeleteWhere(const std::string& name, int32_t value) {
    Locate(name, value);
    // Returns 0 when the delete and its referential actions succeed, otherwise the thrown error
    // code.
    return CodeOf([&] { table->DeleteRecord(cursor); });
  }
  int32_t UpdateWhere(const std::string& name, int32_t value, const std::string& field, int32_t newValue) {
    Locate(name, value);
    // The unchanged image lets CheckConstraints (false = update) compare old and new values, which
    // is how a change to a non-key column leaves referencing rows alone.
    std::vector<uint8_t> old = buffer;
    SetFieldData(FieldNo(field), table->FieldDefs(), &newValue, buffer.data());
    return CodeOf([&] {
      // Checks run before UpdateRecord, so a refused change throws before anything is written, as
      // the unchanged rows of the 11454 case show.
      table->CheckConstraints(cursor.SessionID, false, old.data(), buffer.data());
      table->UpdateRecord(cursor);
    });
  }
  // Walks every index against the records.
  void CheckIndexes() {
    // Opens each index by object id through the index manager and checks it against the records,
    // catching indexes a cascade left out of step.
    const TKestrinIndexDefs& indexes = table->IndexDefs();
    for (int32_t i = 0; i < indexes.GetCount(); ++i)
      table->IndexManager()->OpenIndex(indexes.GetIndexDef(i)->ObjectID)->CheckIntegrity(cursor.SessionID);
  }
  const TKestrinConstraintDef* Constraint(const std::string& name) const {
    return static_cast<const TKestrinConstraintDef*>(table->ConstraintDefs().GetDefByName(name));
  }
  std::vector<const TKestrinConstraintDef*> OfKind(TKestrinConstraintType type) const {
    // Results keep definition order, which tests rely on when they pair keys[i] with actions[i].
    std::vector<const TKestrinConstraintDef*> found;
    for (int32_t i = 0; i < table->ConstraintDefs().GetCount(); ++i)
      if (table->ConstraintDefs().GetConstraintDef(i)->ConstraintType == type)
        found.push_back(table->ConstraintDefs().GetConstraintDef(i));
    return found;
  }
};

// An empty name gets an automatic one; the referenced table is found regardless of case, as the
// key to "m" in AutomaticNamesAndPairedActions shows.
struct TForeignKeySpec {
  std::string name;
  std::string referenced;
  std::vector<std::string> columns;
  TKestrinConstraintForeignKeyAction onDelete = cfkaDefault;
  TKestrinConstraintForeignKeyAction onUpdate = cfkaDefault;
  TKestrinConstraintForeignKeyMatchType match = cfkmtDefault;
};

// Holds the tables on the heap, so references returned by Create stay valid while the vector
// grows.
class TLinkedDatabase {
 public:
  // Creates an integer table with the given primary key columns (none for
  // no key), foreign keys, and default values per field.
  TLinkedTable& Create(const std::string& name, const std::vector<std::string>& fields,
                       const std::vector<std::string>& key, const std::vector<TForeignKeySpec>& foreignKeys = {},
                       const std::map<std::string, int32_t>& defaults = {},
                       const std::function<void(TKestrinConstraintDefs&)>& more = nullptr) {
    TKestrinFieldDefs fieldDefs;
    for (const std::string& field : fields) {
      TKestrinFieldDef* def = fieldDefs.InternalAddCreated();
      def->Name = field;
      // All fields are 32-bit integers, which Rows and Locate assume.
      def->SetFieldDefDataType(aftInteger, 0);
      if (defaults.count(field)) def->DefaultValue->SetDataAsSignedInt32(defaults.at(field));
    }
    TKestrinIndexDefs indexDefs;
    TKestrinConstraintDefs constraintDefs;
    // With no key columns no primary index or constraint is made, so such a table cannot be
    // referenced (11442).
    if (!key.empty()) {
      TKestrinIndexDef* index = indexDefs.InternalAddCreated();
      // The index and its primary key constraint share the name PK_<table>, and ThirdName ties the
      // constraint to that index.
      index->Name = "PK_" + name;
      index->Primary = index->Unique = true;
      index->SetColumnCount(static_cast<int32_t>(key.size()));
      auto* pk = constraintDefs.AddPK();
      pk->Name = index->Name;
      pk->ThirdName.Name = index->Name;
      for (size_t i = 0; i < key.size(); ++i) {
        index->GetIndexColumn(static_cast<int32_t>(i))->Name = key[i];
        // ObjectID -1 leaves the column to be resolved by name at creation;
        // AutomaticNamesAndPairedActions checks that a foreign key column gets the field's object
        // id.
        pk->Columns.push_back({key[i], -1});
      }
    }
    for (const TForeignKeySpec& declared : foreignKeys) {
      auto* fk = constraintDefs.AddFK();
      fk->Name = declared.name;
      // FirstName holds the referenced table's name.
      fk->FirstName.Name = declared.referenced;
      for (const std::string& column : declared.columns) fk->Columns.push_back({column, -1});
      fk->DeleteAction = declared.onDelete;
      fk->UpdateAction = declared.onUpdate;
      fk->MatchType = declared.match;
    }
    // Runs after the key and foreign keys, so its definitions come last; with a key and no foreign
    // keys, its first one is def 1.
    if (more) more(constraintDefs);
    auto linked = std::make_unique<TLinkedTable>();
    linked->cursor.TableName = name;
    // Each table gets its own session.
    db.ConnectSession(linked->cursor.SessionID);
    linked->table = static_cast<TKestrinMemoryTableData*>(db.CreateTableData(linked->cursor));
    // If CreateTable throws, the half-made table data is freed before the error goes on, so a
    // failed create leaves no table behind.
    try {
      linked->table->CreateTable(linked->cursor, fieldDefs, indexDefs, constraintDefs);
    } catch (...) {
      db.FreeTableData(linked->table);
      throw;
    }
    // Sizes the buffer to the new table's record layout.
    linked->Clear();
    tables.push_back(std::move(linked));
    return *tables.back();
  }

  // Declared before tables, so it is destroyed after them.
  TKestrinMemoryDatabaseData db;
  std::vector<std::unique_ptr<TLinkedTable>> tables;
};

TEST(ForeignKeys, AutomaticNamesAndPairedActions) {
  TLinkedDatabase d;
  TLinkedTable& m = d.Create("M", {"ID", "X"}, {"ID"}, {}, {}, [](TKestrinConstraintDefs& defs) {
    // Takes the name the first foreign key's action would get.
    defs.AddNotNull()->ThirdName.Name = "X";
    // Def 0 is PK_M, so this renames the not-null constraint to the name FK1's action would
    // otherwise take in M.
    defs.GetDef(1)->Name = "FK1_Action";
  });
  // The second key has no name and refers to M as "m"; it still gets an action in M.
  TLinkedTable& t = d.Create("T", {"ID", "AID", "MID"}, {"ID"},
                             {{"FK1", "M", {"MID"}, cfkaCascade, cfkaSetNull, cfkmtFull}, {"", "m", {"AID"}}}, {},
                             [](TKestrinConstraintDefs& defs) {
                               defs.AddNotNull()->ThirdName.Name = "AID";
                               defs.AddCheck()->ThirdName.Name = "AID";
                             });
  // Unnamed not-null and check constraints are named $C_<kind>$<table>$<field>.
  EXPECT_TRUE(t.Constraint("$C_NotNull$T$AID"));
  EXPECT_TRUE(t.Constraint("$C_Check$T$AID"));
  auto keys = t.OfKind(ctFK);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[1]->Name.rfind("FOREIGN_KEY_", 0), 0u);
  EXPECT_GT(keys[1]->Name.size(), std::string("FOREIGN_KEY_").size());

  // Actions follow the order of T's keys, so actions[i] pairs with keys[i].
  auto actions = m.OfKind(ctFKAction);
  ASSERT_EQ(actions.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    auto* action = static_cast<const TKestrinConstraintDefForeignKeyAction*>(actions[i]);
    auto* key = static_cast<const TKestrinConstraintDefForeignKeyAction*>(keys[i]);
    // Each end names the other.
    EXPECT_EQ(key->SecondName.Name, action->Name);
    EXPECT_EQ(key->SecondName.ObjectID, action->ObjectID);
    EXPECT_EQ(action->SecondName.Name, key->Name);
    EXPECT_EQ(action->SecondName.ObjectID, key->ObjectID);
    EXPECT_EQ(action->FirstName.Name, "T");
    // The action names the detail table by name only; its object id stays -1.
    EXPECT_EQ(action->FirstName.ObjectID, -1);
    EXPECT_EQ(action->Columns, key->Columns);
    EXPECT_EQ(action->DeleteAction, key->DeleteAction);
    EXPECT_EQ(action->UpdateAction, key->UpdateAction);
    EXPECT_EQ(action->MatchType, key->MatchType);
  }
  // "FK1_Action" was taken in M.
  EXPECT_EQ(actions[0]->Name.rfind("FK1_", 0), 0u);
  EXPECT_NE(actions[0]->Name, "FK1_Action");
  // Without a clash the action takes the key's name plus _Action.
  EXPECT_EQ(actions[1]->Name, keys[1]->Name + "_Action");
  EXPECT_EQ(static_cast<const TKestrinConstraintDefForeignKey*>(keys[0])->Columns[0].ObjectID, t.table->FieldDefs().GetFieldDefByName("MID")->ObjectID);
}

TEST(ForeignKeys, DefinitionErrorsLeaveTheReferencedTableAlone) {
  TLinkedDatabase d;
  // A table with no primary key, for the first case.
  d.Create("NOKEY", {"ID"}, {});
  TLinkedTable& m = d.Create("M", {"ID"}, {"ID"});
  struct TCase {
    TForeignKeySpec key;
    std::vector<std::string> fields;
    int32_t code;
  };
  // Expected codes: referenced table without a key 11442, unknown table 11435, two columns against
  // a one-column key 11443, unknown local column 11419.
  for (const TCase& c : std::vector<TCase>{
           {{"F", "NOKEY", {"A"}}, {"ID", "A"}, 11442},
           {{"F", "NOWHERE", {"A"}}, {"ID", "A"}, 11435},
           {{"F", "M", {"A", "B"}}, {"ID", "A", "B"}, 11443},
           {{"F", "M", {"MISSING"}}, {"ID", "A"}, 11419},
       }) {
    // A valid first key to M must not leave an action behind either.
    EXPECT_EQ(CodeOf([&] { d.Create("D", c.fields, {"ID"}, {{"OK", "M", {"ID"}}, c.key}); }), c.code) << c.key.referenced;
    // The database is shared by all cases, so each failure must leave M without an action and no
    // table D.
    EXPECT_TRUE(m.OfKind(ctFKAction).empty());
    EXPECT_FALSE(d.db.TableExists("D"));
  }
}

TEST(ForeignKeys, MatchTypesDecideWhichKeysAreLookedUp) {
  struct TCase {
    TKestrinConstraintForeignKeyMatchType match;
    std::optional<int32_t> a, b;
    int32_t code;
  };
  // M holds (1,2) and (4,3). Default looks up only keys with no null; Full refuses a mix of null
  // and non-null; Partial needs some record of M to match the non-null columns, so (null,3) passes
  // through (4,3) and (9,null) fails.
  for (const TCase& c : std::vector<TCase>{
           {cfkmtDefault, 1, 2, 0},
           {cfkmtDefault, 1, 9, 11420},
           {cfkmtDefault, 9, std::nullopt, 0},  // a null column: not looked up
           {cfkmtDefault, std::nullopt, std::nullopt, 0},
           {cfkmtFull, 1, 2, 0},
           {cfkmtFull, 1, std::nullopt, 11420},  // mixed nulls
           {cfkmtFull, std::nullopt, 2, 11420},
           {cfkmtFull, std::nullopt, std::nullopt, 0},
           {cfkmtPartial, 1, std::nullopt, 0},  // some record of M has A = 1
           {cfkmtPartial, std::nullopt, 3, 0},
           {cfkmtPartial, 9, std::nullopt, 11420},
           {cfkmtPartial, std::nullopt, std::nullopt, 0},
       }) {
    // A fresh database for each case.
    TLinkedDatabase d;
    TLinkedTable& m = d.Create("M", {"A", "B"}, {"A", "B"});
    m.Insert({{"A", 1}, {"B", 2}});
    m.Insert({{"A", 4}, {"B", 3}});
    TLinkedTable& t = d.Create("D", {"ID", "A", "B"}, {"ID"}, {{"FK", "M", {"A", "B"}, cfkaDefault, cfkaDefault, c.match}});
    t.Clear();
    SetFieldData(t.FieldNo("ID"), t.table->FieldDefs(), &c.code, t.buffer.data());
    if (c.a) SetFieldData(t.FieldNo("A"), t.table->FieldDefs(), &*c.a, t.buffer.data());
    if (c.b) SetFieldData(t.FieldNo("B"), t.table->FieldDefs(), &*c.b, t.buffer.data());
    // Only the insert check runs; nothing is stored, and columns left unset stay null from Clear.
    EXPECT_EQ(CodeOf([&] { t.table->CheckConstraints(t.cursor.SessionID, true, nullptr, t.buffer.data()); }), c.code)
        << int(c.match) << " " << c.a.value_or(-1) << " " << c.b.value_or(-1);
  }
}

// M(ID) referenced by D(ID, MID default 2); M holds 1, 2, 3 and D refers
// to 1 twice and to 2 once.  Delete M's 1, change M's 1 to 5, or change a
// column of M's 1 that is not its key (which leaves its referencing rows
// alone, whatever the action).
TEST(ForeignKeys, EveryActionOnDeleteAndOnUpdate) {
  enum TOperation { opDelete, opUpdateKey, opUpdateOther };
  struct TCase {
    TOperation operation;
    TKestrinConstraintForeignKeyAction action;
    int32_t code;
    std::vector<std::string> master, detail;
  };
  // M records read "ID,X" and D records read "ID,MID".
  const std::vector<std::string> untouchedMaster{"1,0", "2,0", "3,0"};
  const std::vector<std::string> untouchedDetail{"10,1", "11,1", "12,2"};
  // Default refuses both changes (11455 on delete, 11454 on key update) and changes nothing;
  // NoAction lets M change and leaves D pointing at 1; SetDefault writes MID's default 2, which M
  // still holds.
  for (const TCase& c : std::vector<TCase>{
           {opDelete, cfkaDefault, 11455, untouchedMaster, untouchedDetail},
           {opDelete, cfkaCascade, 0, {"2,0", "3,0"}, {"12,2"}},
           {opDelete, cfkaSetNull, 0, {"2,0", "3,0"}, {"10,-", "11,-", "12,2"}},
           {opDelete, cfkaSetDefault, 0, {"2,0", "3,0"}, {"10,2", "11,2", "12,2"}},
           {opDelete, cfkaNoAction, 0, {"2,0", "3,0"}, untouchedDetail},
           {opUpdateKey, cfkaDefault, 11454, untouchedMaster, untouchedDetail},
           {opUpdateKey, cfkaCascade, 0, {"5,0", "2,0", "3,0"}, {"10,5", "11,5", "12,2"}},
           {opUpdateKey, cfkaSetNull, 0, {"5,0", "2,0", "3,0"}, {"10,-", "11,-", "12,2"}},
           {opUpdateKey, cfkaSetDefault, 0, {"5,0", "2,0", "3,0"}, {"10,2", "11,2", "12,2"}},
           {opUpdateKey, cfkaNoAction, 0, {"5,0", "2,0", "3,0"}, untouchedDetail},
           {opUpdateOther, cfkaDefault, 0, {"1,7", "2,0", "3,0"}, untouchedDetail},
           {opUpdateOther, cfkaSetNull, 0, {"1,7", "2,0", "3,0"}, untouchedDetail},
           {opUpdateOther, cfkaNoAction, 0, {"1,7", "2,0", "3,0"}, untouchedDetail},
       }) {
    TLinkedDatabase d;
    TLinkedTable& m = d.Create("M", {"ID", "X"}, {"ID"});
    for (int32_t id : {1, 2, 3}) m.Insert({{"ID", id}, {"X", 0}});
    // The same action serves on delete and on update.
    TLinkedTable& t = d.Create("D", {"ID", "MID"}, {"ID"}, {{"FK", "M", {"MID"}, c.action, c.action}}, {{"MID", 2}});
    t.Insert({{"ID", 10}, {"MID", 1}});
    t.Insert({{"ID", 11}, {"MID", 1}});
    t.Insert({{"ID", 12}, {"MID", 2}});
    int32_t code = c.operation == opDelete        ? m.DeleteWhere("ID", 1)
                   : c.operation == opUpdateKey ? m.UpdateWhere("ID", 1, "ID", 5)
                                                : m.UpdateWhere("ID", 1, "X", 7);
    std::string label = std::to_string(c.operation) + "/" + std::to_string(c.action);
    EXPECT_EQ(code, c.code) << label;
    EXPECT_EQ(m.Rows(), c.master) << label;
    EXPECT_EQ(t.Rows(), c.detail) << label;
    // Both tables' indexes must still match their records after the actions ran.
    m.CheckIndexes();
    t.CheckIndexes();
  }
}

TEST(ForeignKeys, CascadingDeletesReachTablesReferencingTheDetail) {
  TLinkedDatabase d;
  TLinkedTable& m = d.Create("M", {"ID"}, {"ID"});
  TLinkedTable& t = d.Create("D", {"ID", "MID"}, {"ID"}, {{"FK_D", "M", {"MID"}, cfkaCascade}});
  // E refers to D, so a delete in M cascades two levels.
  TLinkedTable& e = d.Create("E", {"ID", "DID"}, {"ID"}, {{"FK_E", "D", {"DID"}, cfkaCascade}});
  for (int32_t id : {1, 2}) m.Insert({{"ID", id}});
  t.Insert({{"ID", 10}, {"MID", 1}});
  t.Insert({{"ID", 20}, {"MID", 2}});
  e.Insert({{"ID", 100}, {"DID", 10}});
  e.Insert({{"ID", 200}, {"DID", 20}});
  // No record of D has ID 99, so E's key refuses the insert.
  EXPECT_EQ(CodeOf([&] { e.Insert({{"ID", 300}, {"DID", 99}}); }), 11420);
  // A bulk delete of the whole view runs the actions record by record.
  m.cursor.SetPosition({});
  m.table->DeleteVisibleRecords(m.cursor);
  EXPECT_TRUE(m.Rows().empty());
  EXPECT_TRUE(t.Rows().empty());
  EXPECT_TRUE(e.Rows().empty());
  e.CheckIndexes();
}

TEST(Constraints, IndexBackedConstraintsFollowTheirIndexes) {
  TLinkedDatabase d;
  TLinkedTable& t = d.Create("T", {"ID", "CODE"}, {"ID"});
  t.Insert({{"ID", 1}, {"CODE", 5}});
  TKestrinIndexDef unique;
  unique.Name = "UQ_CODE";
  unique.Unique = true;
  unique.SetColumnCount(1);
  unique.GetIndexColumn(0)->Name = "CODE";
  // Adding a unique index also adds a unique constraint with the index's name.
  t.table->AddIndex(t.cursor, unique);
  ASSERT_EQ(t.OfKind(ctUnique).size(), 1u);
  EXPECT_EQ(t.OfKind(ctUnique)[0]->Name, "UQ_CODE");
  EXPECT_EQ(CodeOf([&] { t.Insert({{"ID", 2}, {"CODE", 5}}); }), 30320);
  // Dropping the index drops its constraint too, so the duplicate below is accepted.
  t.table->DeleteIndex(t.cursor, "UQ_CODE");
  EXPECT_TRUE(t.OfKind(ctUnique).empty());
  t.Insert({{"ID", 2}, {"CODE", 5}});
  t.CheckIndexes();
}

TEST(Constraints, KeyConstraintsOfANewTableMustNameItsIndexAndFields) {
  struct TCase {
    TKestrinConstraintType type;
    std::string index;
    std::string column;
    int32_t code;
  };
  // A key constraint naming a missing index fails with 30325 (primary) or 30326 (unique); naming
  // the real index with an unknown column fails with 30331 or 30332.
  for (const TCase& c : {TCase{ctPK, "NO_SUCH", "ID", 30325}, TCase{ctUnique, "NO_SUCH", "ID", 30326},
                         TCase{ctPK, "PK_T", "NOPE", 30331}, TCase{ctUnique, "PK_T", "NOPE", 30332}}) {
    TLinkedDatabase d;
    EXPECT_EQ(CodeOf([&] {
                d.Create("T", {"ID"}, {"ID"}, {}, {}, [&](TKestrinConstraintDefs& defs) {
                  TKestrinConstraintDefUnique* key = c.type == ctPK ? defs.AddPK() : defs.AddUnique();
                  key->Name = "K";
                  key->ThirdName.Name = c.index;
                  key->Columns.push_back({c.column, -1});
                });
              }),
              c.code);
    // The failure also leaves no table T.
    EXPECT_FALSE(d.db.TableExists("T"));
  }
}

TEST(Constraints, AUniqueIndexIsNotBuiltOverEqualKeys) {
  TLinkedDatabase d;
  TLinkedTable& t = d.Create("T", {"ID", "CODE"}, {"ID"});
  t.Insert({{"ID", 1}, {"CODE", 5}});
  t.Insert({{"ID", 2}, {"CODE", 5}});
  TKestrinIndexDef unique;
  unique.Name = "UQ_CODE";
  unique.Unique = true;
  unique.SetColumnCount(1);
  unique.GetIndexColumn(0)->Name = "CODE";
  // Two records already share CODE 5, so the build fails with 30413 and leaves neither index nor
  // constraint.
  EXPECT_EQ(CodeOf([&] { t.table->AddIndex(t.cursor, unique); }), 30413);
  EXPECT_FALSE(t.table->IndexDefs().IsIndexExists("UQ_CODE"));
  EXPECT_TRUE(t.OfKind(ctUnique).empty());
  t.CheckIndexes();
}

TEST(ForeignKeys, CascadesThroughACycleEnd) {
  TLinkedDatabase d;
  // PARENT refers to T's own ID; deletes cascade, updates take no action.
  TLinkedTable& t = d.Create("T", {"ID", "PARENT"}, {"ID"}, {{"UP", "T", {"PARENT"}, cfkaCascade, cfkaNoAction}});
  t.Insert({{"ID", 1}});
  t.Insert({{"ID", 2}, {"PARENT", 1}});
  t.Insert({{"ID", 3}, {"PARENT", 2}});
  // Record 1 now points at 2 while 2 points at 1, a cycle; 2 exists, so the check passes.
  EXPECT_EQ(t.UpdateWhere("ID", 1, "PARENT", 2), 0);
  // 1 takes 2 along, 2 takes 3 and comes back to 1.
  EXPECT_EQ(t.DeleteWhere("ID", 1), 0);
  // The cascade stops at the record already deleted instead of looping.
  EXPECT_TRUE(t.Rows().empty());
  t.CheckIndexes();
}

// Each record of T refers to the one before it; deleting the first takes
// every other along, one link after the other.  Run as nested calls, a
// chain this long would exhaust the stack.
TEST(ForeignKeys, ALongCascadeChainRunsInConstantStack) {
  constexpr int32_t kLinks = 5000;
  TLinkedDatabase d;
  TLinkedTable& t = d.Create("T", {"ID", "PARENT"}, {"ID"}, {{"UP", "T", {"PARENT"}, cfkaCascade, cfkaNoAction}});
  TKestrinIndexDefs byParent;
  // A non-unique index on PARENT, the column each cascade step searches.
  TKestrinIndexDef* index = byParent.InternalAddCreated();
  index->Name = "BY_PARENT";
  index->SetColumnCount(1);
  index->GetIndexColumn(0)->Name = "PARENT";
  t.table->AddIndex(t.cursor, *index);
  t.Insert({{"ID", 1}});
  // Record n refers to n - 1, giving a chain of 5000 links.
  for (int32_t id = 2; id <= kLinks; ++id) t.Insert({{"ID", id}, {"PARENT", id - 1}});
  EXPECT_EQ(t.DeleteWhere("ID", 1), 0);
  EXPECT_TRUE(t.Rows().empty());
  t.CheckIndexes();
}

TEST(Constraints, BulkUpdateChecksEveryRecordOfTheView) {
  TLinkedDatabase d;
  TLinkedTable& m = d.Create("M", {"ID"}, {"ID"});
  TLinkedTable& t = d.Create("D", {"ID", "MID", "N"}, {"ID"}, {{"FK", "M", {"MID"}}});
  m.Insert({{"ID", 1}});
  // MID is left null, which the foreign key does not look up.
  for (int32_t id : {10, 11, 12}) t.Insert({{"ID", id}, {"N", id}});
  TKestrinVariant one(bftSignedInt32), missing(bftSignedInt32);
  one.SetDataAsSignedInt32(1);
  missing.SetDataAsSignedInt32(9);
  // No fields (11448), more fields than values (11448), an unknown field (11447) and a value
  // missing from M (11420) are all refused.
  EXPECT_EQ(CodeOf([&] { t.table->UpdateVisibleRecords(t.cursor, {}, {}, false); }), 11448);
  EXPECT_EQ(CodeOf([&] { t.table->UpdateVisibleRecords(t.cursor, {"MID", "N"}, {&one}, false); }), 11448);
  EXPECT_EQ(CodeOf([&] { t.table->UpdateVisibleRecords(t.cursor, {"NONE"}, {&one}, false); }), 11447);
  EXPECT_EQ(CodeOf([&] { t.table->UpdateVisibleRecords(t.cursor, {"MID"}, {&missing}, false); }), 11420);
  // Every MID is still null, so none of the refused updates changed any record.
  EXPECT_EQ(t.Rows(), (std::vector<std::string>{"10,-,10", "11,-,11", "12,-,12"}));
  // Only the records the view shows.
  t.cursor.AcceptRecord = [&](const uint8_t* record) {
    int32_t n = 0;
    return GetFieldData(t.FieldNo("N"), t.table->FieldDefs(), &n, record) && n > 10;
  };
  t.table->UpdateVisibleRecords(t.cursor, {"MID"}, {&one}, false);
  // The filter and its record bitmap are reset before Rows, so the scan sees every record.
  t.cursor.AcceptRecord = nullptr;
  t.cursor.RecordBitmap.Clear();
  EXPECT_EQ(t.Rows(), (std::vector<std::string>{"10,-,10", "11,1,11", "12,1,12"}));
  t.CheckIndexes();
}

TEST(ForeignKeys, DefinitionChangesKeepBothEndsInStep) {
  TLinkedDatabase d;
  TLinkedTable& m = d.Create("M", {"ID", "NOTE"}, {"ID"}, {}, {},
                             [](TKestrinConstraintDefs& defs) { defs.AddNotNull()->ThirdName.Name = "NOTE"; });
  TLinkedTable& t = d.Create("D", {"ID", "MID"}, {"ID"}, {{"FK", "M", {"MID"}, cfkaCascade, cfkaNoAction}});
  m.Insert({{"ID", 1}, {"NOTE", 0}});
  t.Insert({{"ID", 10}, {"MID", 1}});

  // A default-constructed cursor state, used for the definition calls below.
  TKestrinCursorState outside;
  // Refusals: unknown constraint 11482, PK_M still referenced 11483, renaming the referenced
  // column 11489 or the referencing column 11488, unknown field 30343, and a name equal to ID
  // apart from case 30344.
  EXPECT_EQ(CodeOf([&] { m.table->DeleteConstraint(outside, "nothing", false, false); }), 11482);
  EXPECT_EQ(CodeOf([&] { m.table->DeleteConstraint(outside, "PK_M", false, false); }), 11483);
  EXPECT_EQ(CodeOf([&] { m.table->RenameField(outside, "ID", "KEY"); }), 11489);
  EXPECT_EQ(CodeOf([&] { t.table->RenameField(outside, "MID", "M"); }), 11488);
  EXPECT_EQ(CodeOf([&] { t.table->RenameField(outside, "NONE", "M"); }), 30343);
  EXPECT_EQ(CodeOf([&] { t.table->RenameField(outside, "MID", "id"); }), 30344);
  // A not-null constraint follows its field by object id.
  m.table->RenameField(outside, "NOTE", "REMARK");
  // Inserting without REMARK still breaks the not-null rule of the renamed field.
  EXPECT_EQ(CodeOf([&] { m.Insert({{"ID", 2}}); }), 30026);
  // M cannot be emptied while D's key refers to it.
  EXPECT_EQ(CodeOf([&] { m.table->EmptyTable(outside); }), 11494);

  // Renaming either end renames the other's reference.
  m.table->RenameTable(outside, "MASTER");
  EXPECT_EQ(t.OfKind(ctFK)[0]->FirstName.Name, "MASTER");
  t.table->RenameTable(outside, "DETAIL");
  EXPECT_EQ(m.OfKind(ctFKAction)[0]->FirstName.Name, "DETAIL");
  // The key is still enforced after both renames: 7 is not in MASTER.
  EXPECT_EQ(CodeOf([&] { t.Insert({{"ID", 11}, {"MID", 7}}); }), 11420);

  // Forced, the primary key goes with the foreign keys referencing it.
  m.table->DeleteConstraint(outside, "PK_M", true, false);
  EXPECT_TRUE(m.OfKind(ctFKAction).empty());
  EXPECT_TRUE(m.OfKind(ctPK).empty());
  EXPECT_TRUE(t.OfKind(ctFK).empty());
  // The primary index went with its constraint.
  EXPECT_EQ(m.table->IndexDefs().GetCount(), 0);
  // With the key gone, MID 7 is accepted and emptying M leaves both of D's records.
  t.Insert({{"ID", 11}, {"MID", 7}});
  m.table->EmptyTable(outside);
  EXPECT_EQ(t.Rows().size(), 2u);
}

TEST(ForeignKeys, DeletingEitherEndNeedsForeignKeysIgnored) {
  TLinkedDatabase d;
  TLinkedTable& m = d.Create("M", {"ID"}, {"ID"});
  TLinkedTable& t = d.Create("D", {"ID", "MID"}, {"ID"}, {{"FK", "M", {"MID"}}});
  TLinkedTable& other = d.Create("O", {"ID", "MID"}, {"ID"}, {{"FK_O", "M", {"MID"}}});
  // Unless the third argument is true, either end of a foreign key refuses deletion with 11481.
  EXPECT_EQ(CodeOf([&] { m.table->DeleteTable(m.cursor.SessionID, false, false); }), 11481);
  EXPECT_EQ(CodeOf([&] { t.table->DeleteTable(t.cursor.SessionID, false, false); }), 11481);
  // Deleting the detail removes its action from M; deleting M then removes
  // the other detail's foreign key.
  t.table->DeleteTable(t.cursor.SessionID, true, false);
  ASSERT_EQ(m.OfKind(ctFKAction).size(), 1u);
  EXPECT_EQ(m.OfKind(ctFKAction)[0]->FirstName.Name, "O");
  m.table->DeleteTable(m.cursor.SessionID, true, false);
  EXPECT_TRUE(other.OfKind(ctFK).empty());
  EXPECT_FALSE(d.db.TableExists("M"));
  // O's key is gone, so MID 5 needs no match in M.
  other.Insert({{"ID", 1}, {"MID", 5}});
}

TEST(ForeignKeys, ForeignKeysAndActionsSurviveTheSavedForm) {
  TLinkedDatabase source;
  TLinkedTable& m = source.Create("M", {"ID"}, {"ID"});
  TLinkedTable& t = source.Create("D", {"ID", "MID"}, {"ID"}, {{"FK", "M", {"MID"}, cfkaCascade, cfkaSetNull}});
  m.Insert({{"ID", 1}});
  t.Insert({{"ID", 10}, {"MID", 1}});

  TLinkedDatabase target;
  // M is loaded first, so target.tables[0] is M and target.tables[1] is D.
  for (TLinkedTable* table : {&m, &t}) {
    TKestrinMemoryStream stream;
    // Each table is written whole, rewound and loaded into a new table data of the target
    // database.
    table->table->SaveTableToStream(stream, acaNone, 0, 0);
    stream.Seek(0, soFromBeginning);
    auto loaded = std::make_unique<TLinkedTable>();
    loaded->cursor.TableName = "LOADING";
    target.db.ConnectSession(loaded->cursor.SessionID);
    loaded->table = static_cast<TKestrinMemoryTableData*>(target.db.CreateTableData(loaded->cursor));
    loaded->table->LoadTableFromStream(stream);
    loaded->Clear();
    TKestrinMemoryStream before, after;
    table->table->ConstraintDefs().SaveToStream(before);
    loaded->table->ConstraintDefs().SaveToStream(after);
    // Equal sizes of the saved constraint definitions are taken as nothing lost or added in the
    // round trip.
    EXPECT_EQ(before.GetSize(), after.GetSize());
    target.tables.push_back(std::move(loaded));
  }
  TLinkedTable& m2 = *target.tables[0];
  TLinkedTable& t2 = *target.tables[1];
  ASSERT_EQ(m2.OfKind(ctFKAction).size(), 1u);
  // The loaded key and action still name each other by name and object id.
  EXPECT_EQ(t2.OfKind(ctFK)[0]->SecondName.Name, m2.OfKind(ctFKAction)[0]->Name);
  EXPECT_EQ(t2.OfKind(ctFK)[0]->SecondName.ObjectID, m2.OfKind(ctFKAction)[0]->ObjectID);
  EXPECT_EQ(CodeOf([&] { t2.Insert({{"ID", 11}, {"MID", 2}}); }), 11420);
  // The update action, SetNull, ran on the loaded tables: D's MID is now null.
  EXPECT_EQ(m2.UpdateWhere("ID", 1, "ID", 3), 0);
  EXPECT_EQ(t2.Rows(), (std::vector<std::string>{"10,-"}));
}

}  // namespace
}  // namespace kestrin::storage_test
