// A memory table against SQLite's in-memory database with the same indexes
// in one transaction: insert 100,000 catalogue-like records (an integer
// key, a 100-character title and a 300-character text), look every record
// up by its key, and walk the table in title order (CPU time of each; the
// ratios are printed by ./scripts/bench).  Prints the memory our table
// holds against the bare record buffers plus index pages.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <ctime>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchTitles.h"
#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/tables/KestrinMemEngine.h"
#include "platform/Codepage.h"

namespace {

using namespace kestrin;

// Used both as the number of records built and as the record count in the ideal-memory sum after
// the insert benchmark.
constexpr int kRecords = 100000;

// One catalogue-like row; Records() always cuts text to exactly 300 bytes, and the title is at
// most 100 bytes.
struct TRecord {
  int32_t id;
  std::string title;  // up to 100 characters
  std::string text;   // up to 300 characters
};

// Records built from the real title dump: titles converted to Windows-1251,
// the text made of the following titles.
const std::vector<TRecord>& Records() {
  // Built once on first use. In each dump line the title is the text after the third '|', so
  // "1|x|y|Naruto" gives "Naruto" (bars at 1, 3 and 5). Empty lines and lines starting with '#'
  // are skipped.
  static const std::vector<TRecord> records = [] {
    std::vector<std::string> titles;
    std::ifstream in = bench::OpenTitles();
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      size_t bar = line.find('|', line.find('|', line.find('|') + 1) + 1);
      if (bar == std::string::npos) continue;
      std::string title = platform::Utf8ToWin1251(line.substr(bar + 1));
      if (!title.empty()) titles.push_back(title.substr(0, 100));
    }
    // Keeps titles non-empty so the modulo by titles.size() below never divides by zero.
    if (titles.empty()) titles.push_back("untitled");
    std::vector<TRecord> out;
    // The fixed seed makes the shuffled keys the same on every run; the keys are 1..kRecords in
    // random order, so inserts do not arrive in key order.
    std::mt19937 rng(7);
    std::vector<int32_t> ids(kRecords);
    for (int i = 0; i < kRecords; ++i) ids[i] = i + 1;
    std::shuffle(ids.begin(), ids.end(), rng);
    for (int i = 0; i < kRecords; ++i) {
      TRecord r{ids[i], titles[i % titles.size()], ""};
      // Text is the titles at i+7, i+14, … each followed by ". " until at least 300 bytes, then
      // cut to 300. With 3 titles and i=0 it takes titles 1, 2, 0, 1, ….
      for (size_t k = 1; r.text.size() < 300; ++k) r.text += titles[(i + k * 7) % titles.size()] + ". ";
      r.text.resize(300);
      out.push_back(std::move(r));
    }
    return out;
  }();
  return records;
}

// --- our table ---------------------------------------------------------------

struct TOurs {
  // Shared by every benchmark of our side: the cursor reads and writes records through buffer, and
  // the two index IDs select the AID lookup and the title-order walk.
  TKestrinMemoryDatabaseData db;
  TKestrinCursorState cursor;
  TKestrinTableData* table = nullptr;
  std::vector<uint8_t> buffer;
  int32_t idIndex = -1, titleIndex = -1;

  // Defines the three fields, a unique AID index, a non-unique TITLE index and a unique constraint
  // on AID, then creates and opens the table. The buffer is sized only after opening, from the
  // table's own record size.
  TOurs() {
    TKestrinFieldDefs fields;
    auto add = [&](const char* name, TKestrinAdvancedFieldType type, int32_t size) {
      TKestrinFieldDef* f = fields.InternalAddCreated();
      f->Name = name;
      f->SetFieldDefDataType(type, size);
    };
    add("AID", aftInteger, 0);
    add("TITLE", aftString, 100);
    add("TEXT", aftString, 300);
    TKestrinIndexDefs indexes;
    auto index = [&](const char* name, const char* column, bool unique) {
      TKestrinIndexDef* d = indexes.InternalAddCreated();
      d->Name = name;
      d->Unique = unique;
      d->SetColumnCount(1);
      d->GetIndexColumn(0)->Name = column;
    };
    index("BYAID", "AID", true);
    index("BYTITLE", "TITLE", false);
    TKestrinConstraintDefs constraints;
    TKestrinConstraintDefUnique* unique = constraints.AddUnique();
    unique->Name = "BYAID";
    unique->Columns.push_back({"AID", -1});
    cursor.TableName = "AnimeInfo";
    db.ConnectSession(cursor.SessionID);
    table = db.CreateTableData(cursor);
    table->CreateTable(cursor, fields, indexes, constraints);
    table->OpenTable(cursor);
    buffer.assign(table->RecordBufferSize(), 0);
    // Insert fills buffer directly, and InsertRecord and GetRecordBuffer work through the cursor,
    // so both must use this same memory.
    cursor.RecordBuffer = buffer.data();
    // Index ObjectIDs are looked up by name; Lookup passes idIndex in its search condition and the
    // walk sets titleIndex on the cursor.
    idIndex = table->IndexDefs().GetIndexDefByName("BYAID")->ObjectID;
    titleIndex = table->IndexDefs().GetIndexDefByName("BYTITLE")->ObjectID;
  }
  ~TOurs() { table->CloseTable(cursor); }

  void Insert(const TRecord& r) {
    const TKestrinFieldDefs& f = table->FieldDefs();
    buffer[0] = 0xFF;
    SetFieldData(0, f, &r.id, buffer.data());
    SetFieldData(1, f, r.title.c_str(), buffer.data());
    SetFieldData(2, f, r.text.c_str(), buffer.data());
    // Constraints are checked against the filled buffer before the record is inserted from the
    // cursor's buffer.
    table->CheckConstraints(cursor.SessionID, true, nullptr, buffer.data());
    table->InsertRecord(cursor);
  }

  // Reads the record with key `id` into the buffer.
  bool Lookup(int32_t id, std::vector<uint8_t>& key, TKestrinBTreeIndex* index) {
    SetFieldData(0, table->FieldDefs(), &id, key.data());
    TKestrinScanSearchCondition equal{scEqual, key.data(), 1, idIndex};
    TKestrinBTreeSearchInfo info;
    TKestrinRecordID rid;
    if (!index->FindRecord(cursor.SessionID, true, true, &equal, nullptr, nullptr, rid, &info)) return false;
    cursor.RecordID = rid;
    cursor.BeforeFirst = cursor.AfterLast = false;
    return table->GetRecordBuffer(cursor, grmCurrent) == grrOK;
  }
};

// --- SQLite --------------------------------------------------------------------

struct TPeer {
  sqlite3* db = nullptr;
  // AID UNIQUE gives SQLite an index on AID, and BYTITLE matches our title index, so both sides
  // keep the same indexes.
  TPeer() {
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db,
                 "CREATE TABLE AnimeInfo(AID INTEGER UNIQUE, TITLE VARCHAR(100), TEXT VARCHAR(300));"
                 "CREATE INDEX BYTITLE ON AnimeInfo(TITLE);",
                 nullptr, nullptr, nullptr);
  }
  ~TPeer() { sqlite3_close(db); }
};

// Created by the insert benchmarks and reused by the lookup and walk benchmarks, so those need the
// inserts to have run first.
std::unique_ptr<TOurs> ours;
std::unique_ptr<TPeer> peer;
int64_t ourBytes = 0, idealBytes = 0;
long rssBefore = 0, rssAfter = 0;

// ru_maxrss is the process's peak, so a difference of two readings shows only growth beyond the
// earlier peak.
long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// CPU time of the process: both sides run on this thread, and the machine
// may be busy with other work.
double CpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

template <typename F>
double Seconds(F&& f) {
  double start = CpuNow();
  f();
  return CpuNow() - start;
}

void BM_Insert_Ours(benchmark::State& state) {
  const auto& records = Records();
  for (auto _ : state) {
    rssBefore = PeakRssKb();
    // Table creation happens before timing starts; only the 100,000 inserts are timed.
    ours = std::make_unique<TOurs>();
    const double seconds = Seconds([&] {
      for (const TRecord& r : records) ours->Insert(r);
    });
    rssAfter = PeakRssKb();
    state.SetIterationTime(seconds);
  }
  auto* records_ = static_cast<TKestrinMemoryRecordManager*>(ours->table->RecordManager());
  auto& pages = static_cast<TKestrinMemoryTableData*>(ours->table)->MemoryPageManager();
  // ourBytes is what the record manager allocated plus what the page manager stores. idealBytes is
  // the bare record buffers plus the full index pages, and main prints their ratio.
  ourBytes = records_->AllocatedBytes() + pages.StoredBytes();
  idealBytes = static_cast<int64_t>(kRecords) * ours->table->RecordBufferSize() +
               static_cast<int64_t>(pages.GetPageCount()) * pages.PageSize();
  state.counters["records"] = static_cast<double>(ours->table->InternalGetRecordCount());
}

void BM_Insert_SQLite(benchmark::State& state) {
  const auto& records = Records();
  for (auto _ : state) {
    peer = std::make_unique<TPeer>();
    // Prepared outside the timed region; BEGIN and COMMIT are timed along with the inserts.
    sqlite3_stmt* insert;
    sqlite3_prepare_v2(peer->db, "INSERT INTO AnimeInfo VALUES(?,?,?)", -1, &insert, nullptr);
    const double seconds = Seconds([&] {
      sqlite3_exec(peer->db, "BEGIN", nullptr, nullptr, nullptr);
      for (const TRecord& r : records) {
        sqlite3_bind_int(insert, 1, r.id);
        sqlite3_bind_text(insert, 2, r.title.c_str(), static_cast<int>(r.title.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, r.text.c_str(), static_cast<int>(r.text.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
      }
      sqlite3_exec(peer->db, "COMMIT", nullptr, nullptr, nullptr);
    });
    sqlite3_finalize(insert);
    state.SetIterationTime(seconds);
  }
}

void BM_Lookup_Ours(benchmark::State& state) {
  const auto& records = Records();
  // A key buffer the size of a record; the index is opened once, outside timing, and reused for
  // every lookup.
  std::vector<uint8_t> key(ours->buffer.size(), 0xFF);
  TKestrinBTreeIndex* index = ours->table->IndexManager()->OpenIndex(ours->idIndex);
  int64_t found = 0;
  for (auto _ : state) {
    const double seconds = Seconds([&] {
      // With one iteration, found should equal kRecords when every key is present.
      for (const TRecord& r : records) found += ours->Lookup(r.id, key, index);
    });
    state.SetIterationTime(seconds);
  }
  state.counters["found"] = static_cast<double>(found);
}

void BM_Lookup_SQLite(benchmark::State& state) {
  const auto& records = Records();
  sqlite3_stmt* select;
  sqlite3_prepare_v2(peer->db, "SELECT AID, TITLE, TEXT FROM AnimeInfo WHERE AID=?", -1, &select, nullptr);
  int64_t found = 0;
  for (auto _ : state) {
    const double seconds = Seconds([&] {
      for (const TRecord& r : records) {
        sqlite3_bind_int(select, 1, r.id);
        if (sqlite3_step(select) == SQLITE_ROW) {
          // A row counts only when its AID equals the key searched for; reading both text columns
          // makes SQLite produce the whole record, as our side does.
          found += sqlite3_column_int(select, 0) == r.id;
          benchmark::DoNotOptimize(sqlite3_column_text(select, 1));
          benchmark::DoNotOptimize(sqlite3_column_text(select, 2));
        }
        sqlite3_reset(select);
      }
    });
    state.SetIterationTime(seconds);
  }
  sqlite3_finalize(select);
  state.counters["found"] = static_cast<double>(found);
}

void BM_TitleWalk_Ours(benchmark::State& state) {
  int64_t rows = 0;
  for (auto _ : state) {
    const double seconds = Seconds([&] {
      TKestrinCursorState& c = ours->cursor;
      // Setting the title index and BeforeFirst makes each grmNext step return the next record in
      // title order.
      c.IndexID = ours->titleIndex;
      c.BeforeFirst = true;
      c.AfterLast = false;
      while (ours->table->GetRecordBuffer(c, grmNext) == grrOK) {
        // Touching one byte of the record keeps each read from being optimised away.
        benchmark::DoNotOptimize(c.RecordBuffer[5]);
        ++rows;
      }
      // Puts -1 back so the shared cursor is not left on the title index.
      c.IndexID = -1;
    });
    state.SetIterationTime(seconds);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_TitleWalk_SQLite(benchmark::State& state) {
  sqlite3_stmt* select;
  sqlite3_prepare_v2(peer->db, "SELECT AID, TITLE, TEXT FROM AnimeInfo ORDER BY TITLE", -1, &select, nullptr);
  int64_t rows = 0;
  for (auto _ : state) {
    const double seconds = Seconds([&] {
      while (sqlite3_step(select) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_text(select, 1));
        ++rows;
      }
      // Reset so a later iteration would run the sorted query again from the start.
      sqlite3_reset(select);
    });
    state.SetIterationTime(seconds);
  }
  sqlite3_finalize(select);
  state.counters["rows"] = static_cast<double>(rows);
}

// Benchmarks run in this order, so inserts fill both tables before the lookups and walks use them.
// Each runs once, and its time is the CPU time reported through Seconds.
BENCHMARK(BM_Insert_Ours)->Name("table-insert/ours")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert_SQLite)->Name("table-insert/sqlite")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lookup_Ours)->Name("lookup/ours")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lookup_SQLite)->Name("lookup/sqlite")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleWalk_Ours)->Name("ordered-walk/ours")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleWalk_SQLite)
    ->Name("ordered-walk/sqlite")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Example: 150 MB held against 100 MB of buffers and pages prints a ratio of 1.50.
  std::printf("memory: table holds %.1f MB, record buffers + index pages %.1f MB, ratio %.2f (target <= 1.5)\n",
              ourBytes / 1e6, idealBytes / 1e6, static_cast<double>(ourBytes) / idealBytes);
  std::printf("peak RSS grew by %.1f MB while our table was filled\n", (rssAfter - rssBefore) / 1024.0);
  // Destroys both tables explicitly before main returns.
  ours.reset();
  peer.reset();
  return 0;
}
