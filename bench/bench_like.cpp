// Speed of the engine's 8-bit LIKE matcher against SQLite's LIKE on the same
// strings: 100,000 upper-cased anime titles (those that fit Windows-1251
// exactly, repeated as needed) matched against a few typical patterns.  Our
// matcher runs case-sensitive (as LIKE does on 8-bit text) and
// case-insensitive; SQLite is measured through sqlite3_strlike and through
// a prepared "SELECT count(*) ... LIKE ?" over an in-memory table.  A table
// of per-row times and ratios (ours / SQLite's) is printed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/SqliteCount.h"
#include "bench/PairReporter.h"
#include "bench/TitleDump.h"
#include "db/values/KestrinLike.h"
#include "platform/Codepage.h"
#include "platform/TextCase.h"

namespace {

constexpr size_t kRows = 100000;

const char* const kPatterns[] = {
    "%NARU%",
    "NARUTO%",
    "%SHIPPUUDEN",
    "%A%B%C%D%",
    "%\xCD\xC0\xD0\xD3%",  // Cyrillic "NARU" in Windows-1251
    "%_O_A%",
};

// Titles from the shared dump that survive Windows-1251 unchanged,
// upper-cased, repeated up to kRows.
const std::vector<std::string>& Titles() {
  static const std::vector<std::string> titles = [] {
    std::vector<std::string> distinct;
    for (const std::u16string& wide : bench::ReadDumpTitles()) {
      std::string ansi = platform::WideToWin1251(wide);
      if (ansi.empty() || platform::Win1251ToWide(ansi) != wide) continue;
      distinct.push_back(platform::AnsiUpperCase(ansi));
    }
    if (distinct.empty()) throw std::runtime_error("no titles");
    std::printf("titles: %zu distinct that fit Windows-1251, cycled to %zu rows\n", distinct.size(), kRows);
    std::vector<std::string> rows;
    rows.reserve(kRows);
    for (size_t i = 0; i < kRows; ++i) rows.push_back(distinct[i % distinct.size()]);
    return rows;
  }();
  return titles;
}

void KestrinLike(benchmark::State& state, const char* pattern, bool caseSensitive) {
  const std::vector<std::string>& rows = Titles();
  size_t matches = 0;
  for (auto _ : state) {
    matches = 0;
    for (const std::string& row : rows)
      matches += kestrin::IsStrMatchPattern(row.c_str(), pattern, caseSensitive);
    benchmark::DoNotOptimize(matches);
  }
  state.counters["matches"] = static_cast<double>(matches);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows.size()));
}

void SqliteStrlike(benchmark::State& state, const char* pattern) {
  const std::vector<std::string>& rows = Titles();
  size_t matches = 0;
  for (auto _ : state) {
    matches = 0;
    for (const std::string& row : rows) matches += sqlite3_strlike(pattern, row.c_str(), 0) == 0;
    benchmark::DoNotOptimize(matches);
  }
  state.counters["matches"] = static_cast<double>(matches);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows.size()));
}

void SqliteSelect(benchmark::State& state, const char* pattern) {
  const std::vector<std::string>& rows = Titles();
  sqlite3* db = nullptr;
  bench::Check(sqlite3_open(":memory:", &db), db);
  bench::Check(sqlite3_exec(db, "CREATE TABLE t(title TEXT); BEGIN", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* insert = nullptr;
  bench::Check(sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?)", -1, &insert, nullptr), db);
  for (const std::string& row : rows) {
    sqlite3_bind_text(insert, 1, row.c_str(), static_cast<int>(row.size()), SQLITE_STATIC);
    bench::Check(sqlite3_step(insert), db);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  bench::Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* count = nullptr;
  bench::Check(sqlite3_prepare_v2(db, "SELECT count(*) FROM t WHERE title LIKE ?", -1, &count, nullptr), db);
  sqlite3_bind_text(count, 1, pattern, -1, SQLITE_STATIC);
  bench::TimeCount(state, db, count);
  sqlite3_close(db);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows.size()));
}

}  // namespace

int main(int argc, char** argv) {
  Titles();
  for (size_t i = 0; i < std::size(kPatterns); ++i) {
    const char* p = kPatterns[i];
    // The function against SQLite's function; without case and through a
    // whole statement are measured on their own.
    std::string id = "-p" + std::to_string(i);
    benchmark::RegisterBenchmark(("like" + id + "/ours").c_str(), KestrinLike, p, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("like" + id + "/sqlite").c_str(), SqliteStrlike, p)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("like-nocase" + id + "/ours").c_str(), KestrinLike, p, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("like-select" + id + "/sqlite").c_str(), SqliteSelect, p)
        ->Unit(benchmark::kMillisecond);
  }
  return bench::RunPairs(argc, argv);
}
