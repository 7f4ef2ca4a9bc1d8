// Calculated and lookup fields: values computed for every record read and
// for the record being edited, lookups following their key, the grid view
// showing them, and the misuse that must raise and leave the dataset usable.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "db/access/KestrinDatabaseError.h"
#include "db/values/KestrinException.h"
#include "kestrin/KestrinGridView.h"
#include "kestrin/KestrinTable.h"
#include "tests/support/EngineError.h"

namespace kestrin {
namespace {

THostVariant Int(int32_t v) { return THostVariant::Integer(varInteger, v); }

// The plain database error (native code 0) that `f` raises.
template <typename F>
std::string ErrorText(F f) {
  return EngineError(0, f);
}

// "Orders" (K primary, A, B, C) with a calculated "Sum" = A + B, a
// calculated text "Tag" of at most 4 characters, and a lookup "CodeName"
// of C in "Codes" (C primary, Name).
class CalcFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    codes.SetTableName("CalcCodes");
    codes.FieldDefs().Add("C", ftInteger);
    codes.FieldDefs().Add("Name", ftString, 20);
    codes.IndexDefs().Add("PK", "C", ixPrimary | ixUnique);
    codes.CreateTable();
    codes.Open();
    for (auto [c, name] : {std::pair{1, "one"}, {2, "two"}}) {
      codes.Append();
      codes.FieldByName("C").SetAsInteger(c);
      codes.FieldByName("Name").SetAsString(name);
      codes.Post();
    }

    orders.SetTableName("CalcOrders");
    for (const char* name : {"K", "A", "B", "C"}) orders.FieldDefs().Add(name, ftInteger);
    orders.IndexDefs().Add("PK", "K", ixPrimary | ixUnique);
    orders.CreateTable();
    sum = &orders.AddCalculatedField("Sum", ftInteger);
    tag = &orders.AddCalculatedField("Tag", ftString, 4);
    codeName = &orders.AddLookupField("CodeName", ftString, 20, {&codes, "C", "C", "Name"});
    orders.OnCalcFields = [this](TKestrinDataSetBase& d) {
      ++calculations;
      const TKestrinField& a = d.FieldByName("A");
      const TKestrinField& b = d.FieldByName("B");
      if (!a.IsNull() && !b.IsNull()) sum->SetAsInteger(a.AsInteger() + b.AsInteger());
      tag->SetAsString("tag" + d.FieldByName("K").AsString());
    };
    orders.SetIndexName("PK");
    orders.Open();
    Add(1, 10, 5, 1);
    Add(2, 20, 7, 2);
    Add(3, 30, 1, 9);
  }
  void TearDown() override {
    orders.Close();
    orders.DeleteTable();
    codes.Close();
    codes.DeleteTable();
  }
  void Add(int32_t k, int32_t a, int32_t b, int32_t c) {
    orders.Append();
    orders.FieldByName("K").SetAsInteger(k);
    orders.FieldByName("A").SetAsInteger(a);
    orders.FieldByName("B").SetAsInteger(b);
    orders.FieldByName("C").SetAsInteger(c);
    orders.Post();
  }
  // "K:Sum:Tag:CodeName" of the current record.
  std::string Row() {
    return orders.FieldByName("K").AsString() + ":" + sum->AsString() + ":" + tag->AsString() + ":" +
           codeName->AsString();
  }

  TKestrinTable codes;
  TKestrinTable orders;
  TKestrinField* sum = nullptr;
  TKestrinField* tag = nullptr;
  TKestrinField* codeName = nullptr;
  int calculations = 0;
};

TEST_F(CalcFieldsTest, CalculatedFieldsFollowNavigationEditAndPost) {
  ASSERT_EQ(orders.FieldCount(), 7);
  EXPECT_EQ(orders.FieldByNumber(5), sum);
  std::vector<std::string> rows;
  for (orders.First(); !orders.Eof(); orders.Next()) rows.push_back(Row());
  // The text is cut to the field's size.
  EXPECT_EQ(rows, (std::vector<std::string>{"1:15:tag1:one", "2:27:tag2:two", "3:31:tag3:"}));
  orders.Prior();
  EXPECT_EQ(Row(), "2:27:tag2:two");

  // A changed data field recomputes at once; Cancel brings the old values
  // back, Post keeps the new ones.
  orders.Edit();
  orders.FieldByName("A").SetAsInteger(100);
  orders.FieldByName("C").SetAsInteger(1);
  EXPECT_EQ(Row(), "2:107:tag2:one");
  orders.Cancel();
  EXPECT_EQ(Row(), "2:27:tag2:two");
  orders.Edit();
  orders.FieldByName("B").SetAsInteger(-20);
  orders.Post();
  EXPECT_EQ(Row(), "2:0:tag2:two");
  orders.First();
  orders.Next();
  EXPECT_EQ(Row(), "2:0:tag2:two");

  // Without AutoCalcFields only a read recomputes.
  orders.AutoCalcFields = false;
  orders.Edit();
  orders.FieldByName("A").SetAsInteger(1);
  EXPECT_EQ(sum->AsInteger(), 0);
  orders.Post();
  EXPECT_EQ(sum->AsInteger(), -19);
  orders.AutoCalcFields = true;

  // A new record starts with its calculated fields null.
  orders.Insert();
  EXPECT_TRUE(sum->IsNull());
  EXPECT_TRUE(codeName->IsNull());
  orders.FieldByName("K").SetAsInteger(4);
  orders.FieldByName("A").SetAsInteger(1);
  EXPECT_TRUE(sum->IsNull());
  orders.FieldByName("B").SetAsInteger(2);
  EXPECT_EQ(sum->AsInteger(), 3);
  orders.Post();
  EXPECT_EQ(Row(), "4:3:tag4:");

  // A filter handler and Lookup see the calculated values too.
  orders.SetOnFilterRecord([&](TKestrinDataSet&, bool& accept) { accept = sum->AsInteger() > 10; });
  orders.SetFiltered(true);
  EXPECT_EQ(orders.RecordCount(), 2);
  orders.SetFiltered(false);
  std::vector<THostVariant> found = orders.Lookup("K", {Int(3)}, "Sum;CodeName");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(std::get<int64_t>(found[0].Value), 31);
  EXPECT_EQ(found[1].Type, varNull);
}

TEST_F(CalcFieldsTest, LookupFollowsItsKeyAndTheLookupTable) {
  EXPECT_TRUE(orders.Locate("K", {Int(3)}, 0));
  EXPECT_TRUE(codeName->IsNull());
  orders.Edit();
  orders.FieldByName("C").SetAsInteger(2);
  EXPECT_EQ(codeName->AsString(), "two");
  orders.FieldByName("C").Clear();
  EXPECT_TRUE(codeName->IsNull());
  orders.Post();

  // A record added to the lookup table shows on the next read.
  codes.Append();
  codes.FieldByName("C").SetAsInteger(9);
  codes.FieldByName("Name").SetAsString("nine");
  codes.Post();
  orders.First();
  EXPECT_EQ(codeName->AsString(), "one");
  EXPECT_TRUE(orders.Locate("K", {Int(3)}, 0));
  EXPECT_TRUE(codeName->IsNull());
  orders.Edit();
  orders.FieldByName("C").SetAsInteger(9);
  orders.Post();
  EXPECT_EQ(codeName->AsString(), "nine");
  // The lookup did not move the lookup table.
  EXPECT_EQ(codes.FieldByName("C").AsInteger(), 9);
}

TEST_F(CalcFieldsTest, GridViewShowsCalculatedValuesOfRowN) {
  TKestrinGridView view(orders);
  orders.Last();
  TKestrinVariant value;
  ASSERT_EQ(view.RowCount(), 3);
  ASSERT_TRUE(view.GetValue(1, 4, value));
  EXPECT_EQ(value.GetDataAsSignedInt32(), 27);
  ASSERT_TRUE(view.GetValue(0, 6, value));
  EXPECT_EQ(value.GetDataAsString(), "one");
  EXPECT_FALSE(view.GetValue(2, 6, value));
  EXPECT_THROW(view.GetValue(0, 7, value), EKestrinException);
  // The dataset's own record keeps its values.
  EXPECT_EQ(Row(), "3:31:tag3:");
  orders.First();
  orders.Edit();
  orders.FieldByName("A").SetAsInteger(0);
  orders.Post();
  ASSERT_TRUE(view.GetValue(0, 4, value));
  EXPECT_EQ(value.GetDataAsSignedInt32(), 5);
}

TEST_F(CalcFieldsTest, MisuseRaisesAndLeavesTheDatasetUsable) {
  // Calculated fields are set only while calculating, data fields never then.
  orders.First();
  orders.Edit();
  EXPECT_EQ(ErrorText([&] { sum->SetAsInteger(1); }), "Field 'Sum' cannot be modified");
  orders.Cancel();
  auto handler = orders.OnCalcFields;
  orders.OnCalcFields = [](TKestrinDataSetBase& d) { d.FieldByName("A").SetAsInteger(1); };
  EXPECT_EQ(ErrorText([&] { orders.Next(); }), std::string(SNotEditing));
  orders.OnCalcFields = handler;
  orders.First();
  orders.Next();
  EXPECT_EQ(Row(), "2:27:tag2:two");
  EXPECT_EQ(ErrorText([&] { orders.AddCalculatedField("X", ftInteger); }), std::string(SDataSetOpen));

  struct TCase {
    const char* what;
    std::function<void(TKestrinTable&)> declare;
    std::string error;
  };
  const std::vector<TCase> cases = {
      {"same name as a data field", [](TKestrinTable& t) { t.AddCalculatedField("a", ftInteger); },
       "Duplicate field name 'a'"},
      {"declared twice",
       [](TKestrinTable& t) {
         t.AddCalculatedField("X", ftInteger);
         t.AddCalculatedField("x", ftFloat);
       },
       "Duplicate field name 'x'"},
      {"BLOB type", [](TKestrinTable& t) { t.AddCalculatedField("M", ftMemo); },
       "Invalid field type for calculated field 'M'"},
      {"no lookup dataset",
       [](TKestrinTable& t) {
         t.AddLookupField("L", ftString, 20, {nullptr, "C", "C", "Name"});
       },
       "Lookup information for field 'L' is incomplete"},
      {"key lists differ",
       [this](TKestrinTable& t) {
         t.AddLookupField("L", ftString, 20, {&codes, "C;K", "C", "Name"});
       },
       "Lookup information for field 'L' is incomplete"},
      {"lookup into itself",
       [](TKestrinTable& t) {
         t.AddLookupField("L", ftString, 20, {&t, "C", "C", "A"});
       },
       std::string(SCircularDataLink)},
      {"unknown result field",
       [this](TKestrinTable& t) {
         t.AddLookupField("L", ftString, 20, {&codes, "C", "C", "Nope"});
       },
       "Field 'Nope' not found"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TKestrinTable other;
    other.SetTableName("CalcOrders");
    std::string error = ErrorText([&] {
      c.declare(other);
      other.Open();
    });
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(other.Active());
  }
  EXPECT_EQ(Row(), "2:27:tag2:two");
}

}  // namespace
}  // namespace kestrin
