// Definition statements on tables that hold rows: ALTER TABLE keeps every
// row (values converted, blobs intact) and, when it is refused, leaves rows,
// indexes, blobs and constraints as they were; constraints declared in SQL
// hold on writes and survive the table's saved form.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/streams/KestrinStream.h"
#include "tests/support/SqlTestDatabase.h"

namespace kestrin {
namespace {

using TRow = std::vector<std::string>;

// Returns the engine code of an EKestrinException thrown by the action, or 0 when the action
// finishes; any other exception passes through.
int32_t CodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EKestrinException& e) {
    return e.NativeError();
  }
  return 0;
}

class SqlDefinitions : public ::testing::Test {
 protected:
  // Every table reached through the script host here is treated as a memory table by this cast.
  TKestrinMemoryTableData& Table(const std::string& name) {
    TKestrinTableData* table = host_.FindTableData("", name, true);
    EXPECT_NE(table, nullptr) << name;
    return static_cast<TKestrinMemoryTableData&>(*table);
  }
  void Run(const std::string& sql) { sql_test::RunQuery(host_, sql); }
  // 0 means the statement ran without an engine error.
  int32_t RunCode(const std::string& sql) {
    return CodeOf([&] { Run(sql); });
  }

  // Inserts a row as a cursor does: defaults and counters first, then the
  // values by field name (nullopt = null; blob fields take the text as
  // their bytes), then the constraint check.
  void Insert(const std::string& table, const std::map<std::string, std::optional<std::string>>& values) {
    TKestrinMemoryTableData& data = Table(table);
    TKestrinSQLTableCursor cursor(data, 0, nullptr);
    // Cleared before the defaults so any field neither defaulted nor given stays null.
    cursor.ClearBuffer();
    // Defaults and counters go in before the given values, so a given value overrides a default
    // and a field left out keeps it.
    data.ApplyDefaultValuesToRecordBuffer(0, cursor.Buffer().data(), true);
    TKestrinVariant value;
    for (const auto& [name, text] : values) {
      int32_t no = data.FieldDefs().GetDefNumberByName(name);
      // An ASSERT failing inside this helper leaves Insert early, so no row is appended.
      ASSERT_GE(no, 0) << name;
      // A nullopt writes nothing, so the field keeps what the clear and the defaults put there.
      if (!text) continue;
      if (IsBLOBFieldType(data.FieldDefs().GetFieldDef(no)->BaseFieldType)) {
        // A fresh stream is filled with the text bytes, flagged modified and attached to the
        // record buffer, all before the constraint check.
        TKestrinBLOBValue blob = data.InternalCreateBlobStream(cursor.State(), no, false);
        blob.Stream->Write(text->data(), static_cast<int64_t>(text->size()));
        blob.Stream->Modified = true;
        data.WriteBLOBFieldToRecordBuffer(cursor.State(), no, blob);
        continue;
      }
      // Every other value is handed over as char text and WriteField converts it to the field
      // type, e.g. "3030" into an integer field.
      value.Clear(bftChar);
      value.SetDataAsString(*text);
      cursor.WriteField(no, value);
    }
    try {
      // Checked before Append so a refused row is never stored; on failure the blobs already
      // attached to the buffer are cleared and the constraint error is rethrown for CodeOf to
      // read.
      data.CheckConstraints(0, true, nullptr, cursor.Buffer().data());
    } catch (...) {
      data.ClearBLOBFieldsInRecordBuffer(cursor.Buffer().data());
      throw;
    }
    cursor.Append();
  }

  // Every record in storage order, each field as text ("NULL" for null,
  // blobs read whole).
  std::vector<TRow> Rows(const std::string& table) {
    TKestrinMemoryTableData& data = Table(table);
    TKestrinSQLTableCursor cursor(data, 0, nullptr);
    std::vector<TRow> rows;
    TKestrinVariant value;
    // No index is set, so rows come in storage order, the order before_ was taken in.
    for (bool on = cursor.First(); on; on = cursor.Next()) {
      TRow row;
      for (int32_t i = 0; i < cursor.FieldCount(); ++i) {
        // The null flag is tested first, so a null blob also reads as "NULL".
        if (CheckNullFlag(cursor.Buffer().data(), i)) {
          row.push_back("NULL");
        } else if (IsBLOBFieldType(data.FieldDefs().GetFieldDef(i)->BaseFieldType)) {
          TKestrinBLOBValue blob = data.InternalCreateBlobStream(cursor.State(), i, true);
          // The stream is read whole in one call, sized by GetSize.
          std::string bytes(static_cast<size_t>(blob.Stream->GetSize()), '\0');
          blob.Stream->Read(bytes.data(), static_cast<int64_t>(bytes.size()));
          row.push_back(bytes);
        } else {
          // Non-blob values become text through the variant, so an integer compares as its decimal
          // digits, e.g. "1999".
          cursor.ReadField(i, value);
          row.push_back(value.GetDataAsString());
        }
      }
      rows.push_back(row);
    }
    return rows;
  }

  // Every index checked for integrity and walked against the records: it
  // must list each record exactly once.
  void CheckIndexes(const std::string& table) {
    TKestrinMemoryTableData& data = Table(table);
    const int64_t records = data.InternalGetRecordCount();
    for (int32_t i = 0; i < data.IndexDefs().GetCount(); ++i) {
      const TKestrinIndexDef* index = data.IndexDefs().GetIndexDef(i);
      // The tree's own integrity is checked before its entries are compared with the records.
      data.IndexManager()->OpenIndex(index->ObjectID)->CheckIntegrity(0);
      TKestrinSQLTableCursor cursor(data, 0, nullptr);
      cursor.SetIndex(index->ObjectID);
      std::vector<TKestrinRecordID> seen;
      for (bool on = cursor.First(); on; on = cursor.Next()) seen.push_back(cursor.State().RecordID);
      // Sorting by CompareRecordIDs lets unique count distinct records; distinct equal to the
      // record count means none is missing, and the full size equal to it means none is listed
      // twice.
      std::sort(seen.begin(), seen.end(), [](auto& a, auto& b) { return CompareRecordIDs(a, b) < 0; });
      EXPECT_EQ(static_cast<int64_t>(std::unique(seen.begin(), seen.end()) - seen.begin()), records) << index->Name;
      EXPECT_EQ(static_cast<int64_t>(seen.size()), records) << index->Name;
    }
  }

  // The constraints' kinds and names, in order.
  std::vector<std::string> Constraints(const std::string& table) {
    std::vector<std::string> names;
    const TKestrinConstraintDefs& defs = Table(table).ConstraintDefs();
    for (int32_t i = 0; i < defs.GetCount(); ++i)
      names.push_back(std::to_string(defs.GetConstraintDef(i)->ConstraintType) + ":" + defs.GetDef(i)->Name);
    return names;
  }

  // Holds every table the statements create; each test gets a new fixture and so a new host.
  sql_test::TScriptHost host_;
};

// Each row of `rows` with field `at` removed, or `value` inserted at `at`.
std::vector<TRow> WithoutField(std::vector<TRow> rows, size_t at) {
  // at must be a valid position in every row.
  for (TRow& row : rows) row.erase(row.begin() + static_cast<std::ptrdiff_t>(at));
  return rows;
}
std::vector<TRow> WithField(std::vector<TRow> rows, size_t at, const std::string& value) {
  // at may equal the row's size, which appends the value.
  for (TRow& row : rows) row.insert(row.begin() + static_cast<std::ptrdiff_t>(at), value);
  return rows;
}

class AlterTableWithRows : public SqlDefinitions {
 protected:
  void SetUp() override {
    // The five fields are AID, Title, Eps, Pic and Note, positions 0 to 4, which the row helpers
    // in the tests rely on.
    Run("create table Titles (AID integer, Title varchar(30) not null unique, Eps varchar(6), Pic blob, "
        "Note memo blobcompressionalgorithm zlib, primary key (AID))");
    // A two-field index, so any alteration touching Eps or Title has to rebuild it.
    Run("create index ByEps on Titles (Eps desc, Title nocase)");
    for (int i = 1; i <= 60; ++i) {
      std::optional<std::string> pic;
      // Pic is null when i is a multiple of 3; for i = 1 it is 37 bytes of 'b'.
      if (i % 3) pic = std::string(static_cast<size_t>(i * 37), static_cast<char>('a' + i % 26));
      std::optional<std::string> note;
      // Note is null when i is a multiple of 4; for i = 1 it is "Note 1" followed by 300 'n'
      // characters.
      if (i % 4) note = "Note " + std::to_string(i) + std::string(static_cast<size_t>(i * 300), 'n');
      Insert("Titles", {{"AID", std::to_string(i)},
                        {"Title", "Title " + std::to_string(i)},
                        {"Eps", i % 5 ? std::optional<std::string>(std::to_string(i % 13)) : std::nullopt},
                        {"Pic", pic},
                        {"Note", note}});
    }
    // Taken once, before any alteration, as the reference every test compares against.
    before_ = Rows("Titles");
  }

  std::vector<TRow> before_;
};

TEST_F(AlterTableWithRows, AddModifyAndDropKeepEveryRow) {
  Run("alter table Titles add (Aired integer default 1999, Extra varchar(4))");
  // Aired lands at position 5 with its default 1999 in each old row; Extra has no default, so
  // position 6 is "NULL".
  EXPECT_EQ(Rows("Titles"), WithField(WithField(before_, 5, "1999"), 6, "NULL"));
  CheckIndexes("Titles");

  // Numeric text becomes numbers; the indexes are rebuilt over them.
  Run("alter table Titles modify (Eps integer)");
  // The rows read the same because Eps held only digit text, which converts to the same numbers
  // and reads back as the same text.
  EXPECT_EQ(Rows("Titles"), WithField(WithField(before_, 5, "1999"), 6, "NULL"));
  CheckIndexes("Titles");

  Run("alter table Titles drop Note, Extra");
  // Dropping Note (position 4) and Extra moves Aired into position 4, hence removing field 4 and
  // inserting 1999 there.
  EXPECT_EQ(Rows("Titles"), WithField(WithoutField(before_, 4), 4, "1999"));
  CheckIndexes("Titles");

  // The constraints still hold on the new table.
  EXPECT_EQ(CodeOf([&] { Insert("Titles", {{"AID", "100"}, {"Title", "Title 7"}}); }), 30320);
  EXPECT_EQ(CodeOf([&] { Insert("Titles", {{"AID", "7"}, {"Title", "New"}}); }), 30319);
  EXPECT_EQ(CodeOf([&] { Insert("Titles", {{"AID", "101"}}); }), 30026);
  // A valid row with a blob still appends and keeps every index consistent.
  Insert("Titles", {{"AID", "102"}, {"Title", "New"}, {"Pic", std::string("pic")}});
  CheckIndexes("Titles");
}

TEST_F(AlterTableWithRows, RefusedAlterationsLeaveTheTableAsItWas) {
  // Empty has no rows, so a foreign key into it matches no row of Titles.
  Run("create table Empty (ID integer, primary key (ID))");
  const std::vector<std::string> constraints = Constraints("Titles");
  const std::vector<std::string> failing = {
      "alter table Titles modify (Title integer)",              // text that is no number
      "alter table Titles add (Must integer not null)",         // a null in every row
      "alter table Titles modify (Eps varchar(6) not null)",    // some rows have none
      "alter table Titles add primary key (Eps)",               // a second primary key
      "alter table Titles add foreign key (AID) references Empty",  // no row matches
      "alter table Titles modify (Pic integer)",                // a blob cannot become a number
      "alter table Titles modify (Note blob)",                  // nor text become bytes
      "alter table Titles drop Title",                          // indexes use it
      "alter table Titles add (Code varchar(3) unique)",        // nulls repeat in a unique index
      "alter table Titles modify (AID smallint minvalue 5)",    // rows below the minimum
  };
  for (const std::string& sql : failing) {
    SCOPED_TRACE(sql);
    // Every refusal comes out as the same code, 30265, whatever its cause, and must leave rows,
    // constraints and indexes as they were.
    EXPECT_EQ(RunCode(sql), 30265);
    EXPECT_EQ(Rows("Titles"), before_);
    EXPECT_EQ(Constraints("Titles"), constraints);
    CheckIndexes("Titles");
  }
  // The unique constraint still holds after all the refusals.
  EXPECT_EQ(CodeOf([&] { Insert("Titles", {{"AID", "100"}, {"Title", "Title 7"}}); }), 30320);
  // No action was left behind in the table a refused key referenced.
  EXPECT_EQ(Table("Empty").ConstraintDefs().HasForeignKeyActions(), false);
}

TEST_F(SqlDefinitions, DeclaredConstraintsHoldOnWritesAndSurviveTheSavedForm) {
  Run("create table Master (ID integer, Name varchar(10), primary key (ID))");
  Run("create table Detail (ID autoinc, MID integer not null, Score integer minvalue 1 maxvalue 10, "
      "foreign key fk_m (MID) references Master on delete cascade, primary key (ID))");
  Insert("Master", {{"ID", "1"}, {"Name", "one"}});
  Insert("Detail", {{"MID", "1"}, {"Score", "5"}});

  TKestrinMemoryDatabaseData target;
  // Both tables are saved to memory streams and loaded into a new database, so the checks below
  // run only on the definitions read back from the saved form.
  for (const std::string name : {"Master", "Detail"}) {
    TKestrinMemoryStream stream;
    Table(name).SaveTableToStream(stream, acaNone, 0, 0);
    // Rewound so the load reads from the start of what was just written.
    stream.Seek(0, soFromBeginning);
    TKestrinCursorState cursor;
    cursor.TableName = name;
    target.CreateTableData(cursor)->LoadTableFromStream(stream);
  }
  TKestrinCursorState lookup;
  lookup.TableName = "Detail";
  TKestrinTableData& detail = *target.FindTableData(lookup);
  TKestrinSQLTableCursor cursor(detail, 0, nullptr);
  // Builds one Detail row (field 1 is MID, written only when given, field 2 is Score) and returns
  // the code of its constraint check, 0 when it passes.
  auto check = [&](std::optional<int> mid, int score) {
    cursor.ClearBuffer();
    detail.ApplyDefaultValuesToRecordBuffer(0, cursor.Buffer().data(), true);
    TKestrinVariant value(bftSignedInt32);
    if (mid) {
      value.SetDataAsSignedInt32(*mid);
      cursor.WriteField(1, value);
    }
    value.SetDataAsSignedInt32(score);
    cursor.WriteField(2, value);
    return CodeOf([&] { detail.CheckConstraints(0, true, nullptr, cursor.Buffer().data()); });
  };
  // MID 2 has no Master row; the next cases are a null MID, a score above the maximum and one
  // below the minimum.
  EXPECT_EQ(check(2, 5), 11420);
  EXPECT_EQ(check(std::nullopt, 5), 30026);
  EXPECT_EQ(check(1, 11), 30030);
  EXPECT_EQ(check(1, 0), 30029);
  // 10 equals the maximum and passes, so the bound is inclusive.
  EXPECT_EQ(check(1, 10), 0);
}

TEST_F(SqlDefinitions, CreateTableDeclaresTypesKeysAndCounters) {
  Run("create table t (id autoinc(largeint, increment 2, initialvalue 10, cycled), "
      "name varchar(10) not null default 'x', pic blob blobblocksize 512 blobcompressionalgorithm bzip "
      "blobcompressionmode 3, primary key (id))");
  TKestrinMemoryTableData& t = Table("t");
  const TKestrinFieldDef& id = *t.FieldDefs().GetFieldDef(0);
  // The options given in autoinc(...) are kept on the field definition.
  EXPECT_EQ(id.AdvancedFieldType, aftAutoIncLargeint);
  EXPECT_EQ(id.Increment, 2);
  EXPECT_EQ(id.InitialValue, 10);
  EXPECT_TRUE(id.Cycled);
  const TKestrinFieldDef& name = *t.FieldDefs().GetFieldDef(1);
  EXPECT_EQ(name.Size, 10);
  EXPECT_EQ(name.DefaultValue->GetDataAsString(), "x");
  const TKestrinFieldDef& pic = *t.FieldDefs().GetFieldDef(2);
  EXPECT_EQ(pic.BLOBBlockSize, 512);
  EXPECT_EQ(pic.BLOBCompressionAlgorithm, acaBZIP);
  EXPECT_EQ(pic.BLOBCompressionMode, 3);
  const TKestrinIndexDef* primary = t.IndexDefs().FindPrimaryIndex();
  ASSERT_NE(primary, nullptr);
  // The primary key's generated name starts with "C_PK$id" and, as the next check shows, has more
  // after it.
  EXPECT_EQ(primary->Name.rfind("C_PK$id", 0), 0u);
  EXPECT_GT(primary->Name.size(), std::string("C_PK$id").size());
  // With no values every field takes its default: the counter, 'x' and a null pic.
  Insert("t", {});
  Insert("t", {});
  // The first two rows get 12 and 14: 10 plus the increment 2, then 2 more.
  EXPECT_EQ(Rows("t"), (std::vector<TRow>{{"12", "x", "NULL"}, {"14", "x", "NULL"}}));

  // A counter added to a table with rows numbers them.
  Run("alter table t add (seq autoinc(initialvalue 100))");
  // A counter added to a table with rows numbers them in storage order, here 101 and 102 from the
  // initial value 100.
  EXPECT_EQ(Rows("t"), (std::vector<TRow>{{"12", "x", "NULL", "101"}, {"14", "x", "NULL", "102"}}));
}

}  // namespace
}  // namespace kestrin
