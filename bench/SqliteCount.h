// The SQLite side of the benchmarks that count matching rows: the error
// check of SQLite calls and the timed loop of one prepared count query.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>

namespace bench {

// Fails with SQLite's message unless `rc` reports success or a row.
inline void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

// Steps the prepared "SELECT count(*) ..." `count` once per iteration,
// finalizes it and reports its last answer as the "matches" counter.
inline void TimeCount(benchmark::State& state, sqlite3* db, sqlite3_stmt* count) {
  int64_t matches = 0;
  for (auto _ : state) {
    Check(sqlite3_step(count), db);
    matches = sqlite3_column_int64(count, 0);
    sqlite3_reset(count);
  }
  sqlite3_finalize(count);
  state.counters["matches"] = static_cast<double>(matches);
}

}  // namespace bench
