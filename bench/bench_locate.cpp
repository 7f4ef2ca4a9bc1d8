// Speed of Locate against SQLite on the same table: the 94,667 titles of the
// title dump (ID = line number, AID, NUM = ID without an index, TITLE in
// Windows-1251 with character references for what does not fit), found by
// an integer key four ways, 1,000 random keys per iteration:
//   locate_indexed - ours: ID under a unique index; SQLite: K = ID under a
//                    unique index;
//   locate_rowid   - ours: the same; SQLite: the rowid;
//   locate_aid     - ours and SQLite: AID under a non-unique index (the
//                    first record of the key in record order);
//   locate_scan    - ours and SQLite: NUM without any index.
// Each lookup reads the title of the record found.  The dump is read from
// $ZEMLATO_TITLES, else from the shared data folder.  A table of the ratios
// (ours / SQLite) is printed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Markup.h"
#include "bench/PairReporter.h"
#include "bench/TitleDump.h"
#include "db/storage/tables/KestrinMemEngine.h"
#include "platform/Codepage.h"
#include "platform/StoredText.h"
#include "tests/support/FakeSearchExpression.h"

namespace {

using namespace kestrin;

struct TTitle {
  int32_t aid;
  std::string title;  // Windows-1251 with character references
};

const std::vector<TTitle>& Titles() {
  static const std::vector<TTitle> titles = [] {
    std::vector<TTitle> out;
    for (const bench::TDumpEntry& entry : bench::ReadDumpEntries())
      out.push_back({entry.AID, platform::ToStored(entry.Title).bytes.substr(0, 254)});
    if (out.empty()) throw std::runtime_error("no titles in " + bench::TitlesPath());
    std::printf("titles: %zu\n", out.size());
    return out;
  }();
  return titles;
}

constexpr int kLookups = 1000;

// The keys looked up: IDs (and NUMs) and AIDs of random records.
struct TKeys {
  std::vector<int32_t> ids, aids;
  TKeys() {
    std::mt19937 rng(11);
    std::uniform_int_distribution<size_t> pick(0, Titles().size() - 1);
    for (int i = 0; i < kLookups; ++i) {
      size_t at = pick(rng);
      ids.push_back(static_cast<int32_t>(at + 1));
      aids.push_back(Titles()[at].aid);
    }
  }
};

const TKeys& Keys() {
  static const TKeys keys;
  return keys;
}

// --- ours ----------------------------------------------------------------------

struct TOurs {
  TKestrinMemoryDatabaseData db;
  TKestrinCursorState cursor;
  TKestrinTableData* table = nullptr;
  std::vector<uint8_t> buffer;

  TOurs() {
    TKestrinFieldDefs fields;
    for (const char* name : {"ID", "AID", "NUM"}) {
      TKestrinFieldDef* f = fields.InternalAddCreated();
      f->Name = name;
      f->SetFieldDefDataType(aftInteger, 0);
    }
    TKestrinFieldDef* title = fields.InternalAddCreated();
    title->Name = "TITLE";
    title->SetFieldDefDataType(aftString, 255);
    TKestrinIndexDefs indexes;
    for (auto [name, column, unique] : {std::tuple{"BYID", "ID", true}, std::tuple{"BYAID", "AID", false}}) {
      TKestrinIndexDef* d = indexes.InternalAddCreated();
      d->Name = name;
      d->Unique = unique;
      d->SetColumnCount(1);
      d->GetIndexColumn(0)->Name = column;
    }
    cursor.TableName = "AnimeTitles";
    db.ConnectSession(cursor.SessionID);
    table = db.CreateTableData(cursor);
    table->CreateTable(cursor, fields, indexes, TKestrinConstraintDefs());
    table->OpenTable(cursor);
    buffer.assign(static_cast<size_t>(table->RecordBufferSize()), 0);
    cursor.RecordBuffer = buffer.data();
    int32_t id = 0;
    for (const TTitle& t : Titles()) {
      ++id;
      buffer[0] = 0xFF;
      SetFieldData(0, table->FieldDefs(), &id, buffer.data());
      SetFieldData(1, table->FieldDefs(), &t.aid, buffer.data());
      SetFieldData(2, table->FieldDefs(), &id, buffer.data());
      SetFieldData(3, table->FieldDefs(), t.title.c_str(), buffer.data());
      if (!table->InsertRecord(cursor)) throw std::runtime_error("insert failed");
    }
  }
  ~TOurs() { table->CloseTable(cursor); }

  int32_t FieldNo(const char* name) const { return table->FieldDefs().GetDefNumberByName(name); }
  int32_t IndexID(const char* name) const { return table->IndexDefs().GetIndexDefByName(name)->ObjectID; }

  // `field` = key, answerable by `index` when it is not empty.
  TFakeSearchExpression Equality(const char* field, const char* index, int32_t& key) {
    int32_t fieldNo = FieldNo(field);
    TFakeSearchExpression::TComparison c;
    c.IndexID = index ? IndexID(index) : -1;
    c.Type = scEqual;
    c.Value.assign(buffer.size(), 0xFF);
    c.Holds = [this, fieldNo, &key](const uint8_t* record) {
      int32_t v;
      return GetFieldData(fieldNo, table->FieldDefs(), &v, record) && v == key;
    };
    TFakeSearchExpression e;
    e.And(std::move(c));
    return e;
  }
};

TOurs& Ours() {
  static TOurs ours;
  return ours;
}

void Locate(benchmark::State& state, const char* field, const char* index, bool byAid) {
  TOurs& ours = Ours();
  int32_t key = 0;
  TFakeSearchExpression equal = ours.Equality(field, index, key);
  int32_t fieldNo = ours.FieldNo(field);
  const std::vector<int32_t>& keys = byAid ? Keys().aids : Keys().ids;
  size_t titleBytes = 0;
  for (auto _ : state) {
    for (int32_t k : keys) {
      key = k;
      SetFieldData(fieldNo, ours.table->FieldDefs(), &key, equal.ComparisonAt(0).Value.data());
      if (!ours.table->Locate(ours.cursor, &equal)) throw std::runtime_error("not found");
      titleBytes += std::strlen(reinterpret_cast<const char*>(ours.buffer.data()) +
                                ours.table->FieldDefs().GetFieldDef(3)->MemoryOffset);
    }
  }
  benchmark::DoNotOptimize(titleBytes);
  state.SetItemsProcessed(state.iterations() * kLookups);
}

// --- SQLite --------------------------------------------------------------------

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

struct TPeer {
  sqlite3* db = nullptr;
  TPeer() {
    Check(sqlite3_open(":memory:", &db), db);
    Check(sqlite3_exec(db,
                       "CREATE TABLE AnimeTitles(ID INTEGER PRIMARY KEY, K INTEGER UNIQUE, AID INTEGER, NUM INTEGER,"
                       " TITLE TEXT); CREATE INDEX BYAID ON AnimeTitles(AID); BEGIN",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT INTO AnimeTitles VALUES(?,?,?,?,?)", -1, &insert, nullptr), db);
    int id = 0;
    for (const TTitle& t : Titles()) {
      ++id;
      sqlite3_bind_int(insert, 1, id);
      sqlite3_bind_int(insert, 2, id);
      sqlite3_bind_int(insert, 3, t.aid);
      sqlite3_bind_int(insert, 4, id);
      sqlite3_bind_text(insert, 5, t.title.c_str(), static_cast<int>(t.title.size()), SQLITE_STATIC);
      Check(sqlite3_step(insert), db);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  }
  ~TPeer() { sqlite3_close(db); }
};

TPeer& Peer() {
  static TPeer peer;
  return peer;
}

void SqliteLookup(benchmark::State& state, const char* column, bool byAid) {
  sqlite3* db = Peer().db;
  // A key of many records: the first in record (rowid) order, as Locate
  // finds it.
  std::string sql = std::string("SELECT TITLE FROM AnimeTitles WHERE ") + column + " = ?" +
                    (byAid ? " ORDER BY ID LIMIT 1" : "");
  sqlite3_stmt* select = nullptr;
  Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr), db);
  const std::vector<int32_t>& keys = byAid ? Keys().aids : Keys().ids;
  size_t titleBytes = 0;
  for (auto _ : state) {
    for (int32_t k : keys) {
      sqlite3_bind_int(select, 1, k);
      if (sqlite3_step(select) != SQLITE_ROW) throw std::runtime_error("not found");
      titleBytes += static_cast<size_t>(sqlite3_column_bytes(select, 0));
      sqlite3_reset(select);
    }
  }
  sqlite3_finalize(select);
  benchmark::DoNotOptimize(titleBytes);
  state.SetItemsProcessed(state.iterations() * kLookups);
}

}  // namespace

int main(int argc, char** argv) {
  Titles();
  Ours();
  Peer();
  benchmark::RegisterBenchmark("locate_indexed/ours", Locate, "ID", "BYID", false)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("locate_indexed/sqlite", SqliteLookup, "K", false)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("locate_rowid/ours", Locate, "ID", "BYID", false)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("locate_rowid/sqlite", SqliteLookup, "ID", false)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("locate_aid/ours", Locate, "AID", "BYAID", true)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("locate_aid/sqlite", SqliteLookup, "AID", true)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("locate_scan/ours", Locate, "NUM", nullptr, false)
      ->Unit(benchmark::kMicrosecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("locate_scan/sqlite", SqliteLookup, "NUM", false)
      ->Unit(benchmark::kMicrosecond)
      ->Iterations(3);
  return bench::RunPairs(argc, argv);
}
