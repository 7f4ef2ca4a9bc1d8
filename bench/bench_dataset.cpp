// Speed of the table component against SQLite on 20,000 AnimeInfo-shaped
// records (AID 1..20,000, titles from the title dump, the other fields
// made up), four pairs:
//   insert - ours: Insert, set 16 fields, Post on an empty table with the
//            primary index "Ind1" on AID; SQLite: a prepared INSERT into a
//            table with a unique index on AID, in one transaction;
//   locate - ours: Locate on "AID" for every AID in random order; SQLite:
//            a prepared SELECT of the whole record by AID;
//   walk   - ours: First..Eof reading every field of every record as a
//            variant; SQLite: stepping SELECT * and reading every column;
//   grid   - ours: every field of rows 0..N-1 in random order through the
//            grid view; SQLite: a prepared SELECT * by rowid.
// The dump is read from $ZEMLATO_TITLES, else from the shared data folder.
// A table of the ratios (ours / SQLite) is printed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "SqliteCount.h"
#include "app/Markup.h"
#include "bench/PairReporter.h"
#include "bench/TitleDump.h"
#include "kestrin/KestrinGridView.h"
#include "kestrin/KestrinTable.h"
#include "platform/StoredText.h"
#include "tests/support/CatalogueTables.h"

namespace {

using namespace kestrin;

constexpr int32_t kRecords = 20000;

// One AnimeInfo record: 8 integers and 7 texts in declaration order, and
// the genre flags.
struct TRecord {
  int32_t ints[8];
  std::string texts[7];
};

// Field positions of the integers and texts in AnimeInfo.
constexpr int32_t kIntFields[8] = {0, 3, 4, 5, 6, 7, 8, 12};
constexpr int32_t kTextFields[7] = {1, 2, 9, 10, 11, 13, 14};

const std::vector<TRecord>& Records() {
  static const std::vector<TRecord> records = [] {
    std::vector<std::u16string> titles = bench::ReadDumpTitles();
    if (titles.empty()) throw std::runtime_error("no titles");
    std::vector<TRecord> out(kRecords);
    for (int32_t i = 0; i < kRecords; ++i) {
      TRecord& r = out[static_cast<size_t>(i)];
      r.ints[0] = i + 1;
      for (int32_t k = 1; k < 8; ++k) r.ints[k] = (i * 7919 + k * 104729) % 100000;
      std::string title = platform::ToStored(titles[static_cast<size_t>(i) % titles.size()]).bytes;
      r.texts[0] = title.substr(0, 100);
      r.texts[1] = std::to_string(i) + ".jpg";
      r.texts[2] = "#30a230cb#";
      r.texts[3] = title.substr(0, 300) + "| " + r.texts[1];
      r.texts[4] = title.substr(0, 30);
      r.texts[5] = "Studio " + std::to_string(i % 97);
      r.texts[6] = "http://example.org/" + std::to_string(i);
    }
    return out;
  }();
  return records;
}

// AIDs (and row numbers) in a fixed random order.
const std::vector<int32_t>& RandomOrder() {
  static const std::vector<int32_t> order = [] {
    std::vector<int32_t> v(kRecords);
    std::iota(v.begin(), v.end(), 0);
    std::shuffle(v.begin(), v.end(), std::mt19937(7));
    return v;
  }();
  return order;
}

// --- ours ----------------------------------------------------------------------

void Fill(TKestrinTable& table) {
  for (const TRecord& r : Records()) {
    table.Insert();
    for (int32_t k = 0; k < 8; ++k) table.Fields(kIntFields[k]).SetAsInteger(r.ints[k]);
    for (int32_t k = 0; k < 7; ++k) table.Fields(kTextFields[k]).SetAsString(r.texts[k]);
    table.Fields(15).SetAsString("010010001000000000000000000000000000000000000000000");
    table.Post();
  }
}

// The AnimeInfo component, created empty.
struct TOurs {
  TKestrinTable table;
  TOurs() {
    catalogue::Declare(table, catalogue::Tables()[0]);
    table.SetTableName("BenchAnimeInfo");
    table.CreateTable();
    table.Open();
  }
  ~TOurs() {
    table.Close();
    table.DeleteTable();
  }
};

// The filled component shared by the reading measures.
TOurs& Filled() {
  static TOurs* ours = [] {
    auto* o = new TOurs;
    Fill(o->table);
    return o;
  }();
  return *ours;
}

void OursInsert(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      TOurs fresh;
      state.ResumeTiming();
      Fill(fresh.table);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void OursLocate(benchmark::State& state) {
  TKestrinTable& table = Filled().table;
  int64_t sum = 0;
  for (auto _ : state) {
    for (int32_t at : RandomOrder()) {
      if (!table.Locate("AID", {THostVariant::Integer(varInteger, at + 1)}, 0)) throw std::runtime_error("missing");
      sum += table.Fields(0).AsInteger();
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void OursWalk(benchmark::State& state) {
  TKestrinTable& table = Filled().table;
  size_t bytes = 0;
  TKestrinVariant value;
  for (auto _ : state) {
    for (table.First(); !table.Eof(); table.Next())
      for (int32_t i = 0; i < table.FieldCount(); ++i)
        if (table.Fields(i).GetValue(value)) bytes += static_cast<size_t>(value.DataSize());
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void OursGrid(benchmark::State& state) {
  TKestrinTable& table = Filled().table;
  TKestrinGridView view(table);
  size_t bytes = 0;
  TKestrinVariant value;
  for (auto _ : state) {
    for (int32_t row : RandomOrder())
      for (int32_t i = 0; i < 16; ++i)
        if (view.GetValue(row, i, value)) bytes += static_cast<size_t>(value.DataSize());
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// --- SQLite --------------------------------------------------------------------

using bench::Check;

const char* kCreate =
    "CREATE TABLE AnimeInfo(AID INTEGER, Title TEXT, Picfile TEXT, parts INTEGER, ryear INTEGER, ann INTEGER,"
    " animenfo INTEGER, animeplanet INTEGER, rating INTEGER, Jap TEXT, Synonyms TEXT, Short TEXT, type INTEGER,"
    " Producer TEXT, URL TEXT, genres TEXT); CREATE UNIQUE INDEX Ind1 ON AnimeInfo(AID)";

void PeerFill(sqlite3* db) {
  Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO AnimeInfo VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr),
        db);
  for (const TRecord& r : Records()) {
    for (int32_t k = 0; k < 8; ++k) sqlite3_bind_int(insert, kIntFields[k] + 1, r.ints[k]);
    for (int32_t k = 0; k < 7; ++k)
      sqlite3_bind_text(insert, kTextFields[k] + 1, r.texts[k].c_str(), static_cast<int>(r.texts[k].size()),
                        SQLITE_STATIC);
    sqlite3_bind_text(insert, 16, "010010001000000000000000000000000000000000000000000", 51, SQLITE_STATIC);
    Check(sqlite3_step(insert), db);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

struct TPeer {
  sqlite3* db = nullptr;
  TPeer() {
    Check(sqlite3_open(":memory:", &db), db);
    Check(sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr), db);
  }
  ~TPeer() { sqlite3_close(db); }
};

TPeer& PeerFilled() {
  static TPeer* peer = [] {
    auto* p = new TPeer;
    PeerFill(p->db);
    return p;
  }();
  return *peer;
}

void PeerInsert(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      TPeer fresh;
      state.ResumeTiming();
      PeerFill(fresh.db);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// Reads every column of the current row of `select`.
size_t ReadRow(sqlite3_stmt* select) {
  size_t bytes = 0;
  for (int i = 0; i < 16; ++i) {
    if (sqlite3_column_type(select, i) == SQLITE_INTEGER) {
      benchmark::DoNotOptimize(sqlite3_column_int(select, i));
      bytes += 4;
    } else {
      benchmark::DoNotOptimize(sqlite3_column_text(select, i));
      bytes += static_cast<size_t>(sqlite3_column_bytes(select, i));
    }
  }
  return bytes;
}

// One prepared SELECT * by `column`, run for every row in random order.
void PeerByKey(benchmark::State& state, const char* column, int32_t base) {
  sqlite3* db = PeerFilled().db;
  std::string sql = std::string("SELECT * FROM AnimeInfo WHERE ") + column + " = ?";
  sqlite3_stmt* select = nullptr;
  Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr), db);
  size_t bytes = 0;
  for (auto _ : state) {
    for (int32_t at : RandomOrder()) {
      sqlite3_bind_int(select, 1, at + base);
      if (sqlite3_step(select) != SQLITE_ROW) throw std::runtime_error("missing");
      bytes += column[0] == 'A' ? 4 : ReadRow(select);
      sqlite3_reset(select);
    }
  }
  sqlite3_finalize(select);
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void PeerWalk(benchmark::State& state) {
  sqlite3* db = PeerFilled().db;
  sqlite3_stmt* select = nullptr;
  Check(sqlite3_prepare_v2(db, "SELECT * FROM AnimeInfo", -1, &select, nullptr), db);
  size_t bytes = 0;
  for (auto _ : state) {
    while (sqlite3_step(select) == SQLITE_ROW) bytes += ReadRow(select);
    sqlite3_reset(select);
  }
  sqlite3_finalize(select);
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

}  // namespace

int main(int argc, char** argv) {
  Records();
  benchmark::RegisterBenchmark("dataset-insert/ours", OursInsert)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("dataset-insert/sqlite", PeerInsert)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("dataset-locate/ours", OursLocate)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("dataset-locate/sqlite", PeerByKey, "AID", 1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("walk/ours", OursWalk)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("walk/sqlite", PeerWalk)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("grid/ours", OursGrid)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("grid/sqlite", PeerByKey, "rowid", 1)->Unit(benchmark::kMillisecond);
  return bench::RunPairs(argc, argv);
}
