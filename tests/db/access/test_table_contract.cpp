// What the catalogue relies on from the table component, run on its five
// table declarations: declare and open without CreateTable, CreateTable,
// insert and post, the duplicate-key error, Locate found and not found,
// save, CreateTable, load and compare.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "db/values/KestrinException.h"
#include "kestrin/KestrinTable.h"
#include "tests/support/CatalogueTables.h"

namespace kestrin {
namespace {

// Every field of every record as text, in the table's order.
std::vector<std::string> Rows(TKestrinTable& table) {
  std::vector<std::string> rows;
  for (table.First(); !table.Eof(); table.Next()) {
    std::string row;
    for (int32_t i = 0; i < table.FieldCount(); ++i) row += table.Fields(i).AsString() + "|";
    rows.push_back(row);
  }
  return rows;
}

// Inserts a record with AID `aid` and a text in the table's last field.
void InsertRecord(TKestrinTable& table, int32_t aid, const std::string& text) {
  table.Insert();
  table.FieldByName("AID").SetAsInteger(aid);
  table.Fields(table.FieldCount() - 1).SetAsString(text);
  table.Post();
}

struct TScenario {
  catalogue::TTableDecl Decl;
  // The text of the duplicate-key error, or "" when duplicates are stored.
  std::string DuplicateError;
};

TEST(TableContract, CatalogueTables) {
  const std::vector<TScenario> scenarios = {
      {catalogue::Tables()[0], "Primary Key constraint 'Ind1' violated. Duplicate found. - Native error: 30319"},
      {catalogue::Tables()[1], "Primary Key constraint 'Ind2' violated. Duplicate found. - Native error: 30319"},
      {catalogue::Tables()[2], "Primary Key constraint 'Ind1' violated. Duplicate found. - Native error: 30319"},
      {catalogue::Tables()[3], ""},
      {catalogue::Tables()[4], ""},
  };
  for (const TScenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.Decl.Name);
    TKestrinTable table;
    catalogue::Declare(table, scenario.Decl);
    EXPECT_EQ(table.CurrentVersion(), "3.01 ");

    // Declared and opened without CreateTable: empty and usable.
    table.Open();
    ASSERT_TRUE(table.Active());
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_EQ(table.FieldCount(), static_cast<int32_t>(scenario.Decl.Fields.size()));
    InsertRecord(table, 10, "stale");
    table.Close();

    // CreateTable leaves it empty with its declared structure.
    table.CreateTable();
    table.Open();
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_EQ(table.FieldCount(), static_cast<int32_t>(scenario.Decl.Fields.size()));

    InsertRecord(table, 1, "first");
    InsertRecord(table, 2, "second");
    if (scenario.DuplicateError.empty()) {
      InsertRecord(table, 1, "again");
      EXPECT_EQ(table.RecordCount(), 3);
    } else {
      try {
        InsertRecord(table, 1, "again");
        ADD_FAILURE() << "duplicate key stored";
      } catch (const EKestrinException& e) {
        EXPECT_EQ(std::string(e.what()), scenario.DuplicateError);
      }
      EXPECT_EQ(table.State(), dsInsert);
      table.Cancel();
      EXPECT_EQ(table.RecordCount(), 2);
    }

    // Locate: found moves, not found stays.
    EXPECT_TRUE(table.Locate("AID", {THostVariant::Integer(varInteger, 2)}, 0));
    EXPECT_EQ(table.FieldByName("AID").AsInteger(), 2);
    int32_t recNo = table.RecNo();
    EXPECT_FALSE(table.Locate("AID", {THostVariant::Integer(varInteger, 999)}, 0));
    EXPECT_EQ(table.RecNo(), recNo);
    EXPECT_EQ(table.FieldByName("AID").AsInteger(), 2);

    // Save, CreateTable, load: the saved rows come back.
    std::vector<std::string> saved = Rows(table);
    std::string file = ::testing::TempDir() + "contract_" + scenario.Decl.Name + ".ctb";
    table.Close();
    table.SaveTableToFile(file, caZLIB, 9, 0);
    table.CreateTable();
    table.Open();
    EXPECT_EQ(table.RecordCount(), 0);
    table.Close();
    table.LoadTableFromFile(file);
    EXPECT_EQ(table.TableName(), scenario.Decl.Name);
    table.Open();
    EXPECT_EQ(Rows(table), saved);
    table.Close();
    table.DeleteTable();
    std::remove(file.c_str());
  }
}

}  // namespace
}  // namespace kestrin
