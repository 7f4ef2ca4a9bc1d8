// The SQL processor as the query component uses it: the result of the last
// statement of a script, live results of request-live queries over one
// table (the base table itself, filtered and in a fitting index's order)
// against copied ones, parameters, and temporary result tables going away
// with their processor.
#include <gtest/gtest.h>

#include "db/sql/KestrinSQLParams.h"
#include "tests/support/SqlTestDatabase.h"

namespace kestrin {
namespace {

class SqlProcessor : public ::testing::Test {
 protected:
  SqlProcessor() {
    for (const char* line : {"table T AID:integer Title:string:20", "index T ByAID AID", "row T 30 | c",
                             "row T 10 | a", "row T 20 | b", "row T 40 | NULL"})
      db.Declare(line);
  }
  // The AIDs of the result, in its order.
  static std::vector<std::string> Column0(TKestrinAO& result) {
    std::vector<std::string> values;
    TKestrinVariant value;
    TKestrinSQLTableCursor& rows = *result.Result();
    for (bool on = rows.First(); on; on = rows.Next()) {
      rows.ReadField(result.ResultFields()[0], value);
      values.push_back(sql_test::Render(value));
    }
    return values;
  }
  sql_test::TSqlTestDatabase db;
};

using Values = std::vector<std::string>;

TEST_F(SqlProcessor, RequestLiveOverOneTableReturnsTheBaseTableFilteredAndOrdered) {
  TKestrinLocalSQLProcessor processor(db.Host(), "select Title, AID from T where AID > 15 order by AID",
                                      nullptr);
  processor.RequestLive = true;
  TKestrinAO* result = processor.OpenQuery();
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->IsLive());
  EXPECT_FALSE(processor.ReadOnly());
  EXPECT_EQ(&result->Result()->Table(), db.Host().FindTableData("", "T", true));
  EXPECT_EQ(Column0(*result), (Values{"b", "c", "NULL"}));
  std::vector<std::string> names;
  db.Host().temp.GetTablesList(names);
  EXPECT_TRUE(names.empty());
}

TEST_F(SqlProcessor, CopiesWhenNotLiveOrWhenTheResultNeedsIt) {
  for (auto [sql, live] : {std::pair{"select AID from T order by AID", false},
                           {"select AID, Title from T order by Title", true},
                           {"select distinct AID from T", true},
                           {"select AID * 2 from T", true},
                           {"select top 1 AID from T", true}}) {
    TKestrinLocalSQLProcessor processor(db.Host(), sql, nullptr);
    processor.RequestLive = live;
    TKestrinAO* result = processor.OpenQuery();
    ASSERT_NE(result, nullptr) << sql;
    EXPECT_FALSE(result->IsLive()) << sql;
    EXPECT_TRUE(processor.ReadOnly()) << sql;
    EXPECT_NE(&result->Result()->Table(), db.Host().FindTableData("", "T", true)) << sql;
  }
}

TEST_F(SqlProcessor, ResultTablesGoWithTheProcessor) {
  std::vector<std::string> names;
  {
    TKestrinLocalSQLProcessor processor(
        db.Host(), "select a.AID, count(*) from T a, T b where a.AID = b.AID group by a.AID order by 1",
        nullptr);
    TKestrinAO* result = processor.OpenQuery();
    EXPECT_EQ(Column0(*result), (Values{"10", "20", "30", "40"}));
    db.Host().temp.GetTablesList(names);
    EXPECT_EQ(names.size(), 1u);  // only the final result is left
  }
  names.clear();
  db.Host().temp.GetTablesList(names);
  EXPECT_TRUE(names.empty());
}

TEST_F(SqlProcessor, LastStatementOfAScriptIsTheResultAndParametersResolve) {
  TKestrinSQLParams params;
  TKestrinSQLParam* low = params.AddCreated();
  low->Name = "low";
  low->SetDataAsSignedInt32(25);
  TKestrinLocalSQLProcessor processor(
      db.Host(), "select AID from T; select AID from T where AID > :low order by AID", &params);
  TKestrinAO* result = processor.OpenQuery();
  EXPECT_EQ(Column0(*result), (Values{"30", "40"}));
}

TEST_F(SqlProcessor, FailuresAreCodedAndLeaveNoResultTables) {
  for (auto [sql, code] : {std::pair{"select AID from T where Nope = 1", 30144},
                           {"select AID from T where (select AID from T) = 1", 10849},
                           {"select AID from T; update T set AID = 1 where AID = (select AID from T)", 10849}}) {
    TKestrinLocalSQLProcessor processor(db.Host(), sql, nullptr);
    int32_t got = 0;
    try {
      processor.OpenQuery();
    } catch (const EKestrinException& e) {
      got = e.NativeError();
    }
    EXPECT_EQ(got, code) << sql;
  }
  std::vector<std::string> names;
  db.Host().temp.GetTablesList(names);
  EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace kestrin

namespace kestrin {
namespace {

// Rows of a table's plain fields are copied into results field by field:
// the result records must hold exactly the bytes that writing each value
// gives, even where a stored record has stale bytes past a text's end or
// under a null field; a row with a field that cannot be copied so (a large
// object) still comes out whole.
TEST(ResultCopy, CopiedRowsHoldTheBytesTheirWrittenValuesGive) {
  sql_test::TSqlTestDatabase db;
  db.Declare("table T n:integer w:largeint f:float d:date s:string:12 m:memo");
  TKestrinTableData& table = *db.Host().FindTableData("", "T", true);
  const TKestrinFieldDefs& defs = table.FieldDefs();
  TKestrinSQLTableCursor source(table, 0, nullptr);
  // Each value is written from a fresh variant.
  auto put = [&](int32_t field, auto set) {
    TKestrinVariant fresh;
    set(fresh);
    source.WriteField(field, fresh);
  };
  for (int32_t i = 0; i < 5; ++i) {
    source.ClearBuffer();
    put(0, [&](TKestrinVariant& v) { v.SetDataAsSignedInt32(i * 1000 - 2000); });
    put(1, [&](TKestrinVariant& v) { v.SetDataAsSignedInt64(int64_t{i} << 40); });
    if (i != 2) put(2, [&](TKestrinVariant& v) { v.SetDataAsDouble(i / 3.0); });
    // The empty text of row 0 is null.
    put(4, [&](TKestrinVariant& v) {
      v.SetDataAsString(std::string(static_cast<size_t>(i) * 2, static_cast<char>('a' + i)));
    });
    put(5, [&](TKestrinVariant& v) { v.SetDataAsString("note"); });
    // Stale bytes past the text's end and under the null float of row 2.
    source.Buffer()[static_cast<size_t>(defs.GetFieldDef(4)->MemoryOffset + i * 2 + 1)] = 'x';
    if (i == 2) std::fill_n(source.Buffer().begin() + defs.GetFieldDef(2)->MemoryOffset, 8, uint8_t{0x55});
    source.Append();
  }
  for (const char* sql : {"select s, n, d, f, w from T where n > -2000", "select * from T"}) {
    SCOPED_TRACE(sql);
    TKestrinLocalSQLProcessor processor(db.Host(), sql, nullptr);
    TKestrinAO* result = processor.OpenQuery();
    TKestrinSQLTableCursor& rows = *result->Result();
    const TKestrinFieldDefs& resultDefs = rows.Table().FieldDefs();
    std::vector<std::vector<uint8_t>> copied;
    for (bool on = rows.First(); on; on = rows.Next()) copied.push_back(rows.Buffer());
    // The same rows, written value by value.
    size_t row = 0;
    const bool filtered = std::string(sql).find("where") != std::string::npos;
    for (bool on = source.First(); on; on = source.Next()) {
      TKestrinVariant n;
      source.ReadField(0, n);
      if (filtered && n.GetDataAsSignedInt32() <= -2000) continue;
      ASSERT_LT(row, copied.size());
      rows.ClearBuffer();
      bool largeObject = false;
      for (int32_t field = 0; field < resultDefs.GetCount(); ++field) {
        TKestrinVariant value;
        source.ReadField(defs.GetDefNumberByName(resultDefs.GetFieldDef(field)->Name), value);
        if (IsBLOBFieldType(resultDefs.GetFieldDef(field)->BaseFieldType)) {
          // A large object lies beside the record: its value is compared.
          TKestrinVariant written;
          rows.ReadField(field, written, copied[row].data());
          EXPECT_EQ(written.GetDataAsString(), value.GetDataAsString());
          largeObject = true;
        } else {
          rows.WriteField(field, value);
        }
      }
      if (!largeObject) EXPECT_EQ(copied[row], rows.Buffer()) << "row " << row;
      ++row;
    }
    EXPECT_EQ(row, copied.size());
  }
}

}  // namespace
}  // namespace kestrin
