// The grid view: rows by number without moving the dataset, and staying
// right while records are inserted, edited and deleted through it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/values/KestrinException.h"
#include "kestrin/KestrinGridView.h"
#include "kestrin/KestrinTable.h"

namespace kestrin {
namespace {

// The rows go in as 30, 10, 20 while the table is opened on its primary index PK, so dataset order
// (10, 20, 30) differs from insert order.
class GridViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table.SetTableName("GridView");
    table.FieldDefs().Add("K", ftInteger);
    table.FieldDefs().Add("T", ftString, 10);
    table.IndexDefs().Add("PK", "K", ixPrimary | ixUnique);
    table.CreateTable();
    table.SetIndexName("PK");
    table.Open();
    for (int32_t k : {30, 10, 20}) Put(k);
  }
  void TearDown() override {
    table.Close();
    table.DeleteTable();
  }
  void Put(int32_t k) {
    table.Insert();
    table.FieldByName("K").SetAsInteger(k);
    table.FieldByName("T").SetAsString("v" + std::to_string(k));
    table.Post();
  }
  // Column `column` of every row, as text.
  std::vector<std::string> Column(int32_t column) {
    std::vector<std::string> out;
    for (int32_t row = 0; row < view.RowCount(); ++row) {
      TKestrinVariant value;
      out.push_back(view.GetValue(row, column, value) ? value.GetDataAsString() : "null");
    }
    return out;
  }

  TKestrinTable table;
  // Declared after table, so it is constructed after the table and destroyed before it.
  TKestrinGridView view{table};
};

// The table is left on 20 while the view reads every row; still reading 20, then 30 after Next,
// shows that reading the view does not move the dataset.
TEST_F(GridViewTest, RowsInDataSetOrderWithoutMovingIt) {
  table.Locate("K", {THostVariant::Integer(varInteger, 20)}, 0);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"10", "20", "30"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"v10", "v20", "v30"}));
  EXPECT_EQ(table.FieldByName("K").AsInteger(), 20);
  table.Next();
  EXPECT_EQ(table.FieldByName("K").AsInteger(), 30);
  TKestrinVariant value;
  // With 3 rows and 2 fields, row 3 and column 2 are both out of range.
  EXPECT_THROW(view.GetValue(3, 0, value), EKestrinException);
  EXPECT_THROW(view.GetValue(0, 2, value), EKestrinException);
}

TEST_F(GridViewTest, FollowsInsertEditDeleteAndClose) {
  EXPECT_EQ(view.RowCount(), 3);
  // 15 shows up between 10 and 20 because rows follow the PK order.
  Put(15);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"10", "15", "20", "30"}));
  table.Locate("K", {THostVariant::Integer(varInteger, 30)}, 0);
  table.Edit();
  table.FieldByName("K").SetAsInteger(5);
  // Clearing T makes it null, which Column shows as "null".
  table.FieldByName("T").Clear();
  table.Post();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"5", "10", "15", "20"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"null", "v10", "v15", "v20"}));
  table.Locate("K", {THostVariant::Integer(varInteger, 10)}, 0);
  table.Delete();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"5", "15", "20"}));
  // The filter drops the row with K = 5, and the view follows it.
  table.SetFilter("K > 5");
  table.SetFiltered(true);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"15", "20"}));
  table.Close();
  // A closed dataset has no rows in the view; reopening keeps the filter, so 2 rows come back.
  EXPECT_EQ(view.RowCount(), 0);
  table.Open();
  EXPECT_EQ(view.RowCount(), 2);
}

}  // namespace
}  // namespace kestrin
