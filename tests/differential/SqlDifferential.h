// The differential check of the SQL engine: a seed gives a random schema,
// random rows and a random sequence of statements (queries over one or
// several tables, grouping, set operators, subqueries, and changes with
// index definitions between them); each statement runs through the
// engine's SQL shell and through SQLite, which is given the engine's
// documented semantics where they differ from its own (see
// docs/sql-differential.md and the comments in SqlDifferential.cpp).  The
// first statement whose answers differ is a mismatch; it is reduced to the
// fewest statements that still show it and can be written as a script of
// tests/db/sql/scripts, with SQLite's answer as the expected one.
//
// The suite runs a fixed set of seeds (tests/tools/test_sql_differential.cpp);
// the program sql-differential runs seeds for as long as it is asked to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrin::sql_diff {

// One statement in both dialects, and how its answers are compared.
struct TStatement {
  std::string Engine;  // the engine's SQL
  std::string Oracle;  // the same statement for SQLite
  bool IsQuery = false;
  // A change whose rows-affected counts must agree.
  bool CountsRows = false;
  // Select-list positions (0-based) of the ORDER BY keys: the answers must
  // agree in the order of these columns; rows are compared as multisets.
  std::vector<int> OrderKeys;
  // For each ORDER BY key: sorted without regard to case (NOCASE).
  std::vector<bool> OrderNoCase;
  // Columns whose text is compared without regard to case (MIN and MAX
  // of text compare without case, so either spelling may come first).
  std::vector<int> CaseBlind;
};

// What one side answered.
struct TAnswer {
  bool Failed = false;
  // Too large to compare (SQLite only): more rows or steps than allowed.
  bool TooLarge = false;
  std::string Error;                           // the failure, for reports
  std::optional<int32_t> Code;                 // the engine's error code
  std::vector<std::vector<std::string>> Rows;  // cells as the shell shows them
  int64_t RowsAffected = 0;
};

// The first statement of a run whose answers differ.
struct TMismatch {
  uint64_t Seed = 0;
  std::vector<TStatement> Script;  // the statements up to and including it
  TAnswer Engine, Oracle;
  std::string Describe() const;
};

// The statements seed `seed` generates, `count` after the schema and rows.
std::vector<TStatement> GenerateScript(uint64_t seed, int count);

// Runs `script` on an empty in-memory database and an empty SQLite
// database; the first mismatch, or none.  `statements` (optional) counts
// the statements run.
std::optional<TMismatch> RunScript(const std::vector<TStatement>& script, int64_t* statements = nullptr);

// The mismatch with as few statements as still show it (the last one
// kept, earlier ones dropped while the mismatch stays).
TMismatch Reduce(const TMismatch& mismatch);

// The mismatch as a script of tests/db/sql/scripts: its statements, then
// the last one with SQLite's answer expected.
std::string CaseScript(const TMismatch& mismatch);

}  // namespace kestrin::sql_diff
