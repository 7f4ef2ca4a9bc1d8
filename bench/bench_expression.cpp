// Speed of evaluating an SQL condition record by record against SQLite on
// the same data: the 94,667 titles of the title dump (Windows-1251 where
// they fit, numeric character references otherwise) in a memory table,
// scanned in storage order with upper(Title) like "%NARU%" evaluated on
// every record (the working title table of the catalogue: AID Integer,
// Title String 200, titles cut to 200 characters), against SQLite's SELECT count(*) ... WHERE upper(Title)
// LIKE '%NARU%' over an in-memory table.  The dump is read from
// $ZEMLATO_TITLES, else ../shared/data/anime-titles.dat, else the shared
// data folder of the build.  Prints ours / SQLite per row at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Markup.h"
#include "bench/PairReporter.h"
#include "bench/SqliteCount.h"
#include "bench/TitleDump.h"
#include "db/sql/KestrinExpression.h"
#include "db/storage/tables/KestrinMemEngine.h"
#include "db/values/KestrinLike.h"
#include "platform/Codepage.h"
#include "platform/StoredText.h"
#include "platform/TextCase.h"
#include "tests/support/ExprTestCursor.h"

namespace {

using namespace kestrin;

const char* const kCondition = "upper(Title) like \"%NARU%\"";
constexpr size_t kTitleSize = 200;

// Every title of the dump as the catalogue keeps text.
const std::vector<std::string>& Titles() {
  static const std::vector<std::string> titles = [] {
    const std::string path = bench::TitlesPath();
    std::vector<std::string> out;
    for (const std::u16string& wide : bench::ReadDumpTitles(path)) {
      std::string ansi = platform::WideToWin1251(wide);
      std::string title = platform::Win1251ToWide(ansi) == wide ? ansi : platform::ToStored(wide).bytes;
      out.push_back(title.substr(0, kTitleSize));
    }
    std::printf("titles: %zu from %s\n", out.size(), path.c_str());
    return out;
  }();
  return titles;
}

// A memory table with one record per title.
struct TTitleTable {
  TTitleTable() {
    TKestrinFieldDefs fields;
    TKestrinFieldDef* aid = fields.InternalAddCreated();
    aid->Name = "AID";
    aid->SetFieldDefDataType(aftInteger, 0);
    TKestrinFieldDef* title = fields.InternalAddCreated();
    title->Name = "Title";
    title->SetFieldDefDataType(aftString, static_cast<int32_t>(kTitleSize));
    TKestrinIndexDefs indexes;
    TKestrinConstraintDefs constraints;
    cursor.TableName = "AnimeTitlesTemp";
    db.ConnectSession(cursor.SessionID);
    table = static_cast<TKestrinMemoryTableData*>(db.CreateTableData(cursor));
    table->CreateTable(cursor, fields, indexes, constraints);
    buffer.assign(table->RecordBufferSize(), 0);
    cursor.RecordBuffer = buffer.data();
    int32_t n = 0;
    for (const std::string& t : Titles()) {
      std::fill(buffer.begin(), buffer.end(), 0);
      ++n;
      SetFieldData(0, table->FieldDefs(), &n, buffer.data());
      SetFieldData(1, table->FieldDefs(), t.c_str(), buffer.data());
      if (!table->InsertRecord(cursor)) throw std::runtime_error("insert failed");
    }
  }

  // Walks every record and counts those for which `accept` holds.
  template <typename Accept>
  int64_t Count(const Accept& accept) {
    cursor.BeforeFirst = true;
    cursor.AfterLast = false;
    int64_t count = 0;
    while (table->GetRecordBuffer(cursor, grmNext) == grrOK) count += accept(buffer.data());
    return count;
  }

  TKestrinMemoryDatabaseData db;
  TKestrinMemoryTableData* table = nullptr;
  TKestrinCursorState cursor;
  std::vector<uint8_t> buffer;
};

TTitleTable& Table() {
  static TTitleTable table;
  return table;
}

void UpperLikeOurs(benchmark::State& state) {
  TTitleTable& t = Table();
  TExprTestCursor cursor(*t.table, t.buffer.data());
  TKestrinExpression expression;
  expression.ParseForFilter(&cursor, kCondition, false, false);
  int64_t matches = 0;
  for (auto _ : state) {
    matches = t.Count([&](const uint8_t* record) { return expression.IsSatisfiedBy(record); });
    benchmark::DoNotOptimize(matches);
  }
  state.counters["matches"] = static_cast<double>(matches);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Titles().size()));
}

void UpperLikeSqlite(benchmark::State& state) {
  sqlite3* db = nullptr;
  bench::Check(sqlite3_open(":memory:", &db), db);
  bench::Check(sqlite3_exec(db, "CREATE TABLE t(AID INTEGER, Title TEXT); BEGIN", nullptr, nullptr, nullptr),
               db);
  sqlite3_stmt* insert = nullptr;
  bench::Check(sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?)", -1, &insert, nullptr), db);
  int n = 0;
  for (const std::string& title : Titles()) {
    sqlite3_bind_int(insert, 1, ++n);
    sqlite3_bind_text(insert, 2, title.c_str(), static_cast<int>(title.size()), SQLITE_STATIC);
    bench::Check(sqlite3_step(insert), db);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  bench::Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* count = nullptr;
  bench::Check(
      sqlite3_prepare_v2(db, "SELECT count(*) FROM t WHERE upper(Title) LIKE '%NARU%'", -1, &count, nullptr),
      db);
  bench::TimeCount(state, db, count);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Titles().size()));
}

}  // namespace

int main(int argc, char** argv) {
  // The fast path must give exactly what upper-casing every title gives.
  const int64_t plain = Table().Count([](const uint8_t* record) {
    char text[4096] = {};
    if (!GetFieldData(1, Table().table->FieldDefs(), text, record)) return false;
    return IsStrMatchPattern(platform::AnsiUpperCase(text).c_str(), "%NARU%", true);
  });
  TExprTestCursor cursor(*Table().table, Table().buffer.data());
  TKestrinExpression expression;
  expression.ParseForFilter(&cursor, kCondition, false, false);
  const int64_t ours = Table().Count([&](const uint8_t* record) { return expression.IsSatisfiedBy(record); });
  std::printf("matches: %lld by the expression, %lld by upper-casing each title\n",
              static_cast<long long>(ours), static_cast<long long>(plain));
  if (ours != plain) return 1;

  benchmark::RegisterBenchmark("upper_like/ours", UpperLikeOurs)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("upper_like/sqlite", UpperLikeSqlite)->Unit(benchmark::kMillisecond);
  return bench::RunPairs(argc, argv);
}
