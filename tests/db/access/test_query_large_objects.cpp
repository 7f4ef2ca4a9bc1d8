// Memo and blob columns through the query component: a copied result and a
// live one show the whole values through their fields, also values longer
// than a page.
#include <gtest/gtest.h>

#include <string>

#include "db/access/KestrinQuery.h"
#include "db/values/KestrinVariant.h"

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
  // Checks the rows of the open query: the long memo, the wide memo and the
  // blob's bytes, then the row of nulls.
  void ExpectRows() {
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
  ExpectRows();
}

TEST_F(QueryLargeObjects, LiveResultReadsTheBaseTable) {
  query.RequestLive = true;
  query.SetSQL("select * from QLO");
  query.Open();
  EXPECT_FALSE(query.ReadOnly());
  ExpectRows();
}

}  // namespace
}  // namespace kestrin
