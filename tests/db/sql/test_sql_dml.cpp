// Data-changing statements that fail: each case runs one statement that
// must fail with its code on tables with keys, a unique and a secondary
// index, a memo, a blob and a foreign key, then walks every index, blob
// and constraint of every table against the rows, and checks that the
// failure changed no row: a statement changes all or nothing.
#include <gtest/gtest.h>

#include "tests/support/SqlTestDatabase.h"
#include "tests/support/TableConsistency.h"

namespace kestrin {
namespace {

struct TFailingCase {
  const char* name;
  const char* sql;
  int32_t code;
  // The rows of D afterwards ("id mid code" lines in id order); empty when
  // the failure must leave D as it was.
  std::vector<std::string> detailAfter;
  // The ids of M afterwards; empty when M must be as it was.
  std::vector<std::string> masterAfter;
};

class DmlFailure : public ::testing::TestWithParam<TFailingCase> {
 protected:
  void SetUp() override {
    runner_.Declare("table M id:integer name:string:10 pk=id");
    runner_.Declare("table D id:integer mid:integer code:string:8 n:integer note:memo data:blob pk=id "
                    "unique=code check=n:0:100 fk=FK_D:mid:M:cascade:restrict");
    runner_.Declare("index D ByMid mid/DESC");
    runner_.Declare("table S id:integer mid:integer");
    runner_.Declare("row S 11 | 2");
    runner_.Declare("row S 12 | 4");
    for (const char* sql : {"INSERT INTO M VALUES (1, 'one')", "INSERT INTO M VALUES (2, 'two')",
                            "INSERT INTO M VALUES (3, 'three')",
                            "INSERT INTO D VALUES (1, 1, 'a', 10, 'note one', 'blob one')",
                            "INSERT INTO D VALUES (2, 2, 'b', 20, 'note two', 'blob two')",
                            "INSERT INTO D VALUES (3, 2, 'c', 90, 'note three', NULL)"})
      sql_test::RunQuery(runner_.Host(), sql);
  }

  std::vector<std::string> Rows(const char* sql) { return sql_test::RunQuery(runner_.Host(), sql).rows; }

  sql_test::TSqlTestDatabase runner_;
};

TEST_P(DmlFailure, FailsWithItsCodeAndLeavesTablesConsistent) {
  const TFailingCase& c = GetParam();
  const char* detailRows = "select id, mid, code from D order by id";
  const char* masterRows = "select id from M order by id";
  std::vector<std::string> detailBefore = Rows(detailRows), masterBefore = Rows(masterRows);
  try {
    sql_test::RunQuery(runner_.Host(), c.sql);
    ADD_FAILURE() << "the statement succeeded";
  } catch (const std::exception& error) {
    // Conversion errors of values are the platform's, without a code.
    auto* engine = dynamic_cast<const EKestrinException*>(&error);
    EXPECT_EQ(engine ? engine->NativeError() : 0, c.code) << error.what();
  }
  for (const char* table : {"M", "D"})
    test_support::ExpectTableConsistent(*runner_.Host().FindTableData("", table, true));
  EXPECT_EQ(Rows(detailRows), c.detailAfter.empty() ? detailBefore : c.detailAfter);
  EXPECT_EQ(Rows(masterRows), c.masterAfter.empty() ? masterBefore : c.masterAfter);
}

const TFailingCase kFailingCases[] = {
    {"InsertDuplicateKey", "INSERT INTO D VALUES (1, 1, 'z', 1, 'memo', 'bytes')", 30319},
    {"InsertDuplicateUnique", "INSERT INTO D VALUES (9, 1, 'a', 1, 'memo', 'bytes')", 30320},
    {"InsertMissingMaster", "INSERT INTO D VALUES (9, 7, 'z', 1, 'memo', 'bytes')", 11420},
    {"InsertAboveCheck", "INSERT INTO D (id, n, note, data) VALUES (9, 101, 'memo', 'bytes')", 30030},
    {"InsertBadValue", "INSERT INTO D (id, note, n) VALUES (9, 'memo', 'many')", 30139},
    // The first row of S could be stored, the second cannot.
    {"InsertSelectPartly", "INSERT INTO D SELECT * FROM S", 11350},
    // Rows are changed one after the other; the first could be.
    {"UpdateBulkDuplicate", "UPDATE D SET code = 'same'", 30320},
    {"UpdateBulkMissingMaster", "UPDATE D SET mid = 7 WHERE id = 2", 11420},
    {"UpdateRowsStopAtCheck", "UPDATE D SET n = n + 20, note = 'changed', data = code", 30030},
    {"UpdateRowsDuplicateKey", "UPDATE D SET id = id + 1, note = code WHERE id < 3", 30319},
    {"UpdateReferencedKey", "UPDATE M SET id = id + 10 WHERE id = 2", 11454},
    {"UpdateReferencedKeysRowByRow", "UPDATE M SET id = id + 10, name = name", 11454},
};

INSTANTIATE_TEST_SUITE_P(Cases, DmlFailure, ::testing::ValuesIn(kFailingCases),
                         [](const ::testing::TestParamInfo<TFailingCase>& info) { return info.param.name; });

// A failed row of the row-by-row update gives the rows before it their
// values and large objects back.
TEST_F(DmlFailure, RowByRowUpdateUndoesRowsChangedBeforeTheFailure) {
  EXPECT_THROW(sql_test::RunQuery(runner_.Host(), "UPDATE D SET n = n * 5, note = 'x' || code, data = code"),
               EKestrinException);
  EXPECT_EQ(Rows("select id, n, note, data from D order by id"),
            (std::vector<std::string>{"1 | 10 | note one | blob one", "2 | 20 | note two | blob two",
                                      "3 | 90 | note three | NULL"}));
  test_support::ExpectTableConsistent(*runner_.Host().FindTableData("", "D", true));
}

// Cascading deletes through a statement reach the detail rows, their
// blobs and their index entries.
TEST_F(DmlFailure, DeleteCascadesToDetailRows) {
  int64_t rows = 0;
  sql_test::RunQuery(runner_.Host(), "DELETE FROM M WHERE id = 2", &rows);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(Rows("select id from D"), std::vector<std::string>{"1"});
  for (const char* table : {"M", "D"})
    test_support::ExpectTableConsistent(*runner_.Host().FindTableData("", table, true));
}

}  // namespace
}  // namespace kestrin
