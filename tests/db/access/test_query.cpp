// The query component over the engine: results copied or live, text and
// parameter handling, preparing and its errors, statements run without a
// result, a master filling parameters, and the text walker that cuts
// statements and finds parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/access/KestrinDatabaseError.h"
#include "db/sql/KestrinSQLParams.h"
#include "db/storage/streams/KestrinStream.h"
#include "kestrin/KestrinDataSource.h"
#include "kestrin/KestrinQuery.h"
#include "kestrin/KestrinSQLText.h"
#include "kestrin/KestrinTable.h"
#include "tests/support/EngineError.h"
#include "tests/support/KeyTextTable.h"

namespace kestrin {
namespace {

// A memory table "Q_<test>" of K integer (primary) and T string(20) with
// K = 1..5, T = "tK"; queries read it by that name.
class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    name = std::string("Q_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    CreateKeyTextTable(table, name, 5, "t");
  }
  void TearDown() override {
    // A prepared query keeps the statement's tables open.
    query.UnPrepare();
    table.DeleteTable();
  }
  // Every row of the open query, fields joined by ",".
  static std::vector<std::string> Rows(TKestrinQuery& q) {
    std::vector<std::string> rows;
    for (q.First(); !q.Eof(); q.Next()) {
      std::string row;
      for (int32_t i = 0; i < q.FieldCount(); ++i)
        row += (i ? "," : "") + (q.Fields(i).IsNull() ? std::string("NULL") : q.Fields(i).AsString());
      rows.push_back(row);
    }
    return rows;
  }
  // Opens `master` on the fixture's table and makes it the query's master
  // through `source`, with `sql` as the query's text.
  void LinkToMaster(TKestrinTable& master, TKestrinDataSource& source, const std::string& sql) {
    master.SetTableName(name);
    master.Open();
    source.SetDataSet(&master);
    query.SetSQL(sql);
    query.SetDataSource(&source);
  }
  std::string name;
  TKestrinTable table;
  TKestrinQuery query;
};

using Rows_ = std::vector<std::string>;

TEST_F(QueryTest, CopiedResultShowsRowsUnderResultNamesAndRefusesEdits) {
  query.SetSQL("select T as Name, K * 10 from " + name + " where K > 2 order by Name desc");
  query.Open();
  ASSERT_EQ(query.FieldCount(), 2);
  EXPECT_EQ(query.Fields(0).FieldName(), "Name");
  EXPECT_EQ(Rows(query), (Rows_{"t5,50", "t4,40", "t3,30"}));
  EXPECT_TRUE(query.ReadOnly());
  query.First();
  EXPECT_THROW(query.Edit(), EKestrinException);
  EXPECT_THROW(query.Delete(), EKestrinException);
  // Reopening runs the statement again and sees new rows.
  query.Close();
  table.Open();
  table.Append();
  table.FieldByName("K").SetAsInteger(9);
  table.Post();
  table.Close();
  query.Open();
  EXPECT_EQ(query.RecordCount(), 4);
}

TEST_F(QueryTest, LiveResultIsTheBaseTableUnderTheStatementsFilterAndOrder) {
  query.RequestLive = true;
  query.SetSQL("select * from " + name + " where K >= 3 order by K");
  query.Open();
  EXPECT_FALSE(query.ReadOnly());
  EXPECT_EQ(Rows(query), (Rows_{"3,t3", "4,t4", "5,t5"}));
  query.First();
  query.Edit();
  query.FieldByName("T").SetAsString("edited");
  query.Post();
  query.Last();
  query.Delete();
  query.Close();
  table.Open();
  EXPECT_EQ(table.RecordCount(), 4);
  EXPECT_TRUE(table.Locate("K", {THostVariant::Integer(varInteger, 3)}, 0));
  EXPECT_EQ(table.FieldByName("T").AsString(), "edited");
  table.Close();
}

TEST_F(QueryTest, ParametersAreListedFromTheTextAndKeepTheirValues) {
  query.SetSQL("select K from " + name + " where K = :Key or T = ':not' -- :neither\n or K = :KEY + :other");
  ASSERT_EQ(query.GetParamsCount(), 2);
  query.ParamByName("key")->SetDataAsSignedInt32(4);
  query.ParamByName("other")->SetDataAsSignedInt32(0);
  query.Open();
  EXPECT_EQ(Rows(query), (Rows_{"4"}));
  // A new text keeps the value of a parameter it still names.
  query.SetSQL("select K from " + name + " where K > :key");
  EXPECT_FALSE(query.Active());
  EXPECT_EQ(query.GetParamsCount(), 1);
  query.Open();
  EXPECT_EQ(Rows(query), (Rows_{"5"}));
}

TEST_F(QueryTest, PrepareAndOpenErrors) {
  EngineError(KestrinErrNoSQLOnOpen, [&] { query.Open(); });
  query.SetSQL(" ");
  EngineError(KestrinErrNoSQLOnPrepare, [&] { query.Open(); });
  EXPECT_FALSE(query.Prepared());
  query.SetSQL("select K from " + name);
  query.Open();
  EngineError(KestrinErrPrepareOpen, [&] { query.Prepare(); });
  // A different text closes the query.
  query.SetSQL("select T from " + name);
  EXPECT_FALSE(query.Active());
  EXPECT_FALSE(query.Prepared());
  // Broken SQL leaves the query closed and usable.
  query.SetSQL("select from where");
  EXPECT_THROW(query.Open(), EKestrinException);
  EXPECT_FALSE(query.Active());
  query.SetSQL("select count(*) from " + name);
  query.Open();
  EXPECT_EQ(Rows(query), (Rows_{"5"}));
}

TEST_F(QueryTest, ExecSQLRunsWithoutAResultAndRowsAffectedStartsUnknown) {
  EXPECT_EQ(query.RowsAffected(), -1);
  query.SetSQL("select K from " + name);
  query.ExecSQL();
  EXPECT_FALSE(query.Active());
  EXPECT_TRUE(query.Prepared());
  query.UnPrepare();
  EXPECT_GE(query.RowsAffected(), 0);
}

// Changing statements through the query component: parameters in values
// and conditions, rows affected over the script, and the table component
// seeing the changes.
TEST_F(QueryTest, ChangingStatementsReportRowsAffectedAndChangeTheTable) {
  query.SetSQL("insert into " + name + " values (:k, :t); update " + name + " set T = T || '!' where K >= :k - 1; " +
               "delete from " + name + " where K < 3");
  query.ParamByName("k")->SetDataAsSignedInt32(6);
  query.ParamByName("t")->SetDataAsString("t6");
  query.ExecSQL();
  EXPECT_EQ(query.RowsAffected(), 1 + 2 + 2);
  table.Open();
  std::vector<std::string> rows;
  for (table.First(); !table.Eof(); table.Next())
    rows.push_back(table.FieldByName("K").AsString() + "," + table.FieldByName("T").AsString());
  EXPECT_EQ(rows, (Rows_{"3,t3", "4,t4", "5,t5!", "6,t6!"}));
  table.Close();
  query.UnPrepare();
  query.SetSQL("insert into " + name + " values (3, 'again')");
  EngineError(30319, [&] { query.ExecSQL(); });
}

TEST_F(QueryTest, MasterFillsParametersAndRerunsTheQueryOnItsMoves) {
  TKestrinTable master;
  TKestrinDataSource masterSource;
  LinkToMaster(master, masterSource, "select T from " + name + " where K = :K");
  query.Open();
  EXPECT_EQ(Rows(query), (Rows_{"t1"}));
  master.Next();
  master.Next();
  EXPECT_TRUE(query.Active());
  EXPECT_EQ(Rows(query), (Rows_{"t3"}));
  TKestrinDataSource own(&query);
  TKestrinQuery other;
  other.SetDataSource(&own);
  TKestrinDataSource otherSource(&other);
  EXPECT_THROW(query.SetDataSource(&otherSource), EKestrinException);
  other.SetDataSource(nullptr);
  query.SetDataSource(nullptr);
  query.UnPrepare();
  master.Close();
}

// A copied result holds its rows in a table of its own: once open it
// needs no cursor on the tables it read, which may then be deleted under
// it.  A live result is the base table itself and keeps it (20017).
TEST_F(QueryTest, CopiedResultsLetGoOfTheirTablesLiveResultsKeepThem) {
  TKestrinQuery live;
  live.RequestLive = true;
  live.SetSQL("select * from " + name + " where K > 3");
  live.Open();
  EngineError(20017, [&] { table.DeleteTable(); });
  live.UnPrepare();
  const struct {
    std::string sql;
    Rows_ rows;
  } cases[] = {
      {"select T from " + name + " where K > 3 order by T desc", {"t5", "t4"}},
      {"select K, T from " + name + " where K > 3 order by K", {"4,t4", "5,t5"}},
      {"select top 1 T from " + name, {"t1"}},
      {"select a.T from " + name + " a, " + name + " b where a.K = b.K + 3 order by 1", {"t4", "t5"}},
      {"select T from " + name + " where K = 1 union select T from " + name + " where K = 2", {"t1", "t2"}},
      {"select T, count(*) from " + name + " where K < 3 group by T", {"t1,1", "t2,1"}},
      {"select X from (select T as X from " + name + " where K = 2) s", {"t2"}},
      {"select T from " + name + " where K = (select max(K) from " + name + ")", {"t5"}},
  };
  table.DeleteTable();
  for (const auto& c : cases) {
    TKestrinTable read;
    CreateKeyTextTable(read, name, 5, "t");
    query.SetSQL(c.sql);
    query.Open();
    EXPECT_NO_THROW(read.DeleteTable()) << c.sql;
    EXPECT_EQ(Rows(query), c.rows) << c.sql;
    query.UnPrepare();
    if (read.Exists()) read.DeleteTable();
  }
  table.CreateTable();
}

// The parameters' stored form: typed values, a null and the names come
// back; a stream cut anywhere short, or with a negative count, raises a
// coded error and leaves the reading query's parameters as they were.
TEST_F(QueryTest, ParamDataRoundTripsAndDamageLosesNothing) {
  query.SetSQL("select K from " + name + " where K = :Key or T = :Text or T = :Missing");
  query.ParamByName("Key")->SetDataAsSignedInt32(4);
  query.ParamByName("Text")->SetDataAsString("t5");
  TKestrinMemoryStream stored;
  query.WriteParamData(stored);

  TKestrinQuery loaded;
  loaded.SetSQL("select K from " + name + " where K = :old");
  loaded.ParamByName("old")->SetDataAsSignedInt32(9);
  stored.SetPosition(0);
  loaded.ReadParamData(stored);
  ASSERT_EQ(loaded.GetParamsCount(), 3);
  EXPECT_EQ(loaded.Params().GetValue(0)->Name, "Key");
  EXPECT_EQ(loaded.ParamByName("Key")->DataType(), bftSignedInt32);
  EXPECT_EQ(loaded.ParamByName("Key")->GetDataAsString(), "4");
  EXPECT_EQ(loaded.ParamByName("Text")->GetDataAsString(), "t5");
  EXPECT_TRUE(loaded.ParamByName("Missing")->GetIsNull());
  loaded.SetSQL(query.SQL());
  loaded.Open();
  EXPECT_EQ(Rows(loaded), (Rows_{"4", "5"}));
  loaded.Close();
  loaded.UnPrepare();

  const auto* bytes = stored.Memory();
  for (int64_t size = 0; size < stored.GetSize(); ++size) {
    TKestrinMemoryStream cut;
    cut.Write(bytes, size);
    cut.SetPosition(0);
    TKestrinQuery target;
    target.SetSQL("select K from " + name + " where K = :old");
    target.ParamByName("old")->SetDataAsSignedInt32(9);
    EXPECT_THROW(target.ReadParamData(cut), EKestrinException) << "cut at " << size;
    ASSERT_EQ(target.GetParamsCount(), 1) << "cut at " << size;
    EXPECT_EQ(target.ParamByName("old")->GetDataAsString(), "9");
  }
  TKestrinMemoryStream negative;
  const int32_t count = -1;
  negative.Write(&count, sizeof count);
  negative.SetPosition(0);
  EngineError(11188, [&] { loaded.ReadParamData(negative); });
  EXPECT_EQ(loaded.GetParamsCount(), 3);
}

// The detail link: each parameter named like a master field pairs that
// field with the query's own field of the name, null while the query is
// closed or does not select it.
TEST_F(QueryTest, DetailLinkFieldsPairMasterFieldsWithTheQuerysNamesakes) {
  EXPECT_TRUE(query.GetDetailLinkFields().empty());
  TKestrinTable master;
  TKestrinDataSource masterSource;
  LinkToMaster(master, masterSource, "select K, T as Other from " + name + " where T = :t or K = :unknown or K = :K");
  auto links = query.GetDetailLinkFields();
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].Master, &master.FieldByName("T"));
  EXPECT_EQ(links[0].Detail, nullptr);
  EXPECT_EQ(links[1].Master, &master.FieldByName("K"));
  EXPECT_EQ(links[1].Detail, nullptr);
  query.Open();
  EXPECT_EQ(Rows(query), (Rows_{"1,t1"}));
  links = query.GetDetailLinkFields();
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].Detail, nullptr);
  EXPECT_EQ(links[1].Detail, &query.FieldByName("K"));
  query.Close();
  query.SetDataSource(nullptr);
  query.UnPrepare();
  master.Close();
}

TEST(SQLText, CutsStatementsAndFindsParametersOutsideStringsAndComments) {
  std::string rest;
  std::vector<std::string> cut =
      CutSQLStatements("select ';' from [a;b]; -- x;y\nselect \"it\"\";\" /* ; */;select :p;  select", rest);
  EXPECT_EQ(cut, (std::vector<std::string>{"select ';' from [a;b]", " -- x;y\nselect \"it\"\";\" /* ; */",
                                           "select :p"}));
  EXPECT_EQ(rest, "  select");
  EXPECT_TRUE(IsBlankSQL("  -- only\n /* comments */ "));
  EXPECT_FALSE(IsBlankSQL(" x "));
  for (const char* rows : {"select 1", " -- note\n /* c */ Select\n*", "(select 1) union (select 2)", "SELECT"})
    EXPECT_TRUE(YieldsRows(rows)) << rows;
  for (const char* none : {"update T set a=1", "selected", "select_x", "-- select\ndelete from T", "/* ( */ x", ""})
    EXPECT_FALSE(YieldsRows(none)) << none;
  EXPECT_EQ(SQLParameterNames("a = :A and ':b' and [:c] and :a and x=:d_1"), (std::vector<std::string>{"A", "d_1"}));
}

}  // namespace
}  // namespace kestrin
