// The differential check of the SQL engine against SQLite over a fixed set
// of seeds: every statement of every seed must answer as SQLite answers
// with the engine's semantics mirrored.  A mismatch is shown reduced, with
// the script that keeps it as a case.
#include <gtest/gtest.h>

#include "tests/differential/SqlDifferential.h"

namespace kestrin {
namespace {

TEST(SqlDifferential, FixedSeedsAnswerAsTheOracle) {
  constexpr uint64_t kSeeds = 120;
  constexpr int kStatements = 60;
  int64_t statements = 0;
  for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
    std::optional<sql_diff::TMismatch> mismatch =
        sql_diff::RunScript(sql_diff::GenerateScript(seed, kStatements), &statements);
    if (!mismatch) continue;
    mismatch->Seed = seed;
    sql_diff::TMismatch reduced = sql_diff::Reduce(*mismatch);
    ADD_FAILURE() << reduced.Describe() << "as a case:\n" << sql_diff::CaseScript(reduced);
  }
  // Every seed ran its schema, rows and statements.
  EXPECT_GE(statements, static_cast<int64_t>(kSeeds * kStatements));
}

}  // namespace
}  // namespace kestrin
