// Memo and blob columns through the query component: a copied result and a
// live one show the whole values through their fields, also values longer
// than a page; SELECT ... INTO makes a table that the table component reads,
// saves and loads back with those values.
#include <gtest/gtest.h>

#include <string>

#include "db/storage/streams/KestrinStream.h"
#include "db/values/KestrinVariant.h"
#include "kestrin/KestrinQuery.h"
#include "kestrin/KestrinTable.h"

namespace kestrin {
namespace {

class QueryLargeObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    Exec("create table QLO (id integer, t memo, w widememo, b blob)");
    Exec("insert into QLO values (1, '" + std::string(9000, 'm') + "end', 'wide', toblob('AAEC/w=='))");
    Exec("insert into QLO values (2, NULL, NULL, NULL)");
  }
  void TearDown() override {
    query.Close();
    query.UnPrepare();
    Exec("drop table QLO");
  }
  void Exec(const std::string& sql) {
    TKestrinQuery exec;
    exec.SetSQL(sql);
    exec.ExecSQL();
  }
  // Checks the rows of the open dataset: the long memo, the wide memo and
  // the blob's bytes, then the row of nulls.
  static void ExpectRows(TKestrinDataSet& query) {
    query.First();
    EXPECT_EQ(query.FieldByName("t").AsString(), std::string(9000, 'm') + "end");
    EXPECT_EQ(query.FieldByName("w").AsString(), "wide");
    TKestrinVariant blob;
    ASSERT_TRUE(query.FieldByName("b").GetValue(blob));
    // A binary value carries a terminating zero in the variant.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.Data()), static_cast<size_t>(blob.DataSize())),
              std::string("\x00\x01\x02\xFF\x00", 5));
    query.Next();
    EXPECT_TRUE(query.FieldByName("t").IsNull());
    EXPECT_TRUE(query.FieldByName("b").IsNull());
    query.Next();
    EXPECT_TRUE(query.Eof());
  }
  TKestrinQuery query;
};

TEST_F(QueryLargeObjects, CopiedResultCarriesTheValues) {
  query.SetSQL("select id * 1 as k, t, w, b from QLO order by k");
  query.Open();
  ExpectRows(query);
}

TEST_F(QueryLargeObjects, LiveResultReadsTheBaseTable) {
  query.RequestLive = true;
  // The live cursor evaluates the condition on the memo itself.
  query.SetSQL("select * from QLO where t like '%mend' or t is null");
  query.Open();
  EXPECT_FALSE(query.ReadOnly());
  ExpectRows(query);
}

TEST_F(QueryLargeObjects, FieldSetterKeepsEveryByteOfABinaryValue) {
  const std::string bytes("\x00" "ab\x00" "c", 5);
  TKestrinTable table;
  table.SetTableName("QLO");
  table.Open();
  table.First();
  table.Edit();
  table.FieldByName("b").SetAsString(bytes);
  // Memo text still ends at its first zero.
  table.FieldByName("t").SetAsString(std::string("x\0y", 3));
  table.Post();
  table.Close();
  table.Open();
  table.First();
  EXPECT_EQ(table.FieldByName("b").AsString(), bytes);
  EXPECT_EQ(table.FieldByName("t").AsString(), "x");
  // The host variant carries the same bytes both ways.
  THostVariant host = table.FieldByName("b").AsVariant();
  EXPECT_EQ(std::get<std::string>(host.Value), bytes);
  table.Edit();
  table.FieldByName("b").SetAsVariant(THostVariant::Text(bytes + '\0'));
  table.Post();
  EXPECT_EQ(table.FieldByName("b").AsString(), bytes + '\0');
  table.Close();
}

TEST_F(QueryLargeObjects, SelectIntoMakesATableThatSavesAndLoads) {
  for (bool live : {false, true}) {
    query.RequestLive = live;
    query.SetSQL("select * into QLO_COPY from QLO order by id");
    query.Open();
    EXPECT_EQ(query.RowsAffected(), 0);
    ExpectRows(query);
    query.Close();
    query.UnPrepare();

    TKestrinTable copy;
    copy.SetTableName("QLO_COPY");
    copy.Open();
    ExpectRows(copy);
    copy.Close();
    TKestrinMemoryStream stream;
    copy.SaveTableToStream(stream);
    copy.EmptyTable();
    stream.SetPosition(0);
    copy.LoadTableFromStream(stream);
    copy.Open();
    ExpectRows(copy);
    copy.Close();
    copy.DeleteTable();
  }
}

}  // namespace
}  // namespace kestrin
