// Data-changing statements end to end against SQLite, through the same SQL
// text on both sides (SQLite prepares each statement as we parse each, and
// works inside one transaction):
//   insert_rows     - 100,000 INSERT statements, one row each, into a table
//                     with a primary key and one secondary index;
//   update_rows     - one UPDATE of 10% of those rows by a condition on the
//                     secondary index, with a constant value;
//   update_computed - the same with a value computed on each row;
//   delete_rows     - one DELETE of 10% of the rows by the same condition;
//   delete_cascade  - one DELETE of 10% of a referenced table's rows, whose
//                     foreign key cascades to a detail table of 100,000
//                     rows (indexed on the foreign key on both sides).
// Every iteration starts from fresh tables, built outside the timing.  A
// table of the ratios (ours / SQLite) is printed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "bench/PairReporter.h"
#include "bench/SqliteCount.h"
#include "tests/support/SqlTestDatabase.h"

namespace {

using namespace kestrin;

constexpr int kRows = 100000;
constexpr int kMasters = 1000;

// The secondary key of row `id`: a permutation of 0 .. kRows - 1.
int KeyOf(int id) { return static_cast<int>((static_cast<int64_t>(id) * 7919) % kRows); }

std::string InsertText(int id) {
  char text[96];
  std::snprintf(text, sizeof text, "INSERT INTO T VALUES (%d, %d, 'name %d')", id, KeyOf(id), id);
  return text;
}

// --- ours ----------------------------------------------------------------------

struct TOurs {
  sql_test::TSqlTestDatabase database;

  // T with its keys, and with `rows` rows when `rows` > 0; M and D of the
  // cascade with `detail`.
  explicit TOurs(int rows, bool detail = false) {
    database.Declare("table T id:integer k:integer name:string:20 pk=id");
    database.Declare("index T ByK k");
    Fill("T", rows, [](int i, TKestrinSQLTableCursor& c, TKestrinVariant& v) {
      Set(c, v, 0, i);
      Set(c, v, 1, KeyOf(i));
      v.Clear(bftChar);
      v.SetDataAsString("name " + std::to_string(i));
      c.WriteField(2, v);
    });
    if (!detail) return;
    database.Declare("table M id:integer pk=id");
    database.Declare("table D id:integer mid:integer pk=id fk=FK_D:mid:M:cascade");
    database.Declare("index D ByMid mid");
    Fill("M", kMasters, [](int i, TKestrinSQLTableCursor& c, TKestrinVariant& v) { Set(c, v, 0, i); });
    Fill("D", kRows, [](int i, TKestrinSQLTableCursor& c, TKestrinVariant& v) {
      Set(c, v, 0, i);
      Set(c, v, 1, i % kMasters);
    });
  }

  static void Set(TKestrinSQLTableCursor& cursor, TKestrinVariant& value, int32_t field, int32_t number) {
    value.Clear(bftSignedInt32);
    value.SetDataAsSignedInt32(number);
    cursor.WriteField(field, value);
  }

  void Fill(const char* table, int rows,
            const std::function<void(int, TKestrinSQLTableCursor&, TKestrinVariant&)>& set) {
    TKestrinSQLTableCursor cursor(*database.Host().FindTableData("", table, true), 0, nullptr);
    TKestrinVariant value;
    for (int i = 0; i < rows; ++i) {
      cursor.ClearBuffer();
      set(i, cursor, value);
      cursor.Append();
    }
  }

  int64_t Run(const std::string& sql) {
    TKestrinLocalSQLProcessor processor(database.Host(), sql, nullptr);
    processor.OpenQuery();
    return processor.RowsAffected();
  }
};

// --- SQLite --------------------------------------------------------------------

struct TPeer {
  sqlite3* db = nullptr;

  explicit TPeer(int rows, bool detail = false) {
    bench::Check(sqlite3_open(":memory:", &db), db);
    Exec("PRAGMA foreign_keys = ON;"
         "CREATE TABLE T(id INTEGER PRIMARY KEY, k INTEGER, name TEXT);"
         "CREATE INDEX ByK ON T(k);");
    if (detail)
      Exec("CREATE TABLE M(id INTEGER PRIMARY KEY);"
           "CREATE TABLE D(id INTEGER PRIMARY KEY, mid INTEGER REFERENCES M(id) ON DELETE CASCADE);"
           "CREATE INDEX ByMid ON D(mid);");
    Exec("BEGIN");
    Fill("INSERT INTO T VALUES (?, ?, ?)", rows, [](int i, sqlite3_stmt* s, std::string& text) {
      sqlite3_bind_int(s, 1, i);
      sqlite3_bind_int(s, 2, KeyOf(i));
      text = "name " + std::to_string(i);
      sqlite3_bind_text(s, 3, text.c_str(), static_cast<int>(text.size()), SQLITE_STATIC);
    });
    if (detail) {
      Fill("INSERT INTO M VALUES (?)", kMasters, [](int i, sqlite3_stmt* s, std::string&) { sqlite3_bind_int(s, 1, i); });
      Fill("INSERT INTO D VALUES (?, ?)", kRows, [](int i, sqlite3_stmt* s, std::string&) {
        sqlite3_bind_int(s, 1, i);
        sqlite3_bind_int(s, 2, i % kMasters);
      });
    }
  }
  ~TPeer() {
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

  void Exec(const char* sql) { bench::Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); }

  void Fill(const char* sql, int rows, const std::function<void(int, sqlite3_stmt*, std::string&)>& bind) {
    sqlite3_stmt* insert = nullptr;
    bench::Check(sqlite3_prepare_v2(db, sql, -1, &insert, nullptr), db);
    std::string text;
    for (int i = 0; i < rows; ++i) {
      bind(i, insert, text);
      bench::Check(sqlite3_step(insert), db);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
  }

  // Prepares `sql` each time, as our side parses each time.
  int64_t Run(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    bench::Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), db);
    bench::Check(sqlite3_step(statement), db);
    sqlite3_finalize(statement);
    return sqlite3_changes(db);
  }
};

// --- measures ------------------------------------------------------------------

// Registers `<measure>/<side>`: each iteration builds the side's tables
// untimed and times `work` on them; the counter reports the rows changed.
template <typename Side>
void RegisterSide(const std::string& name, int rows, bool detail, std::function<int64_t(Side&)> work) {
  benchmark::RegisterBenchmark(name.c_str(), [rows, detail, work](benchmark::State& state) {
    int64_t changed = 0;
    for (auto _ : state) {
      state.PauseTiming();
      auto side = std::make_unique<Side>(rows, detail);
      state.ResumeTiming();
      changed = work(*side);
      state.PauseTiming();
      side.reset();
      state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(changed);
  })->Unit(benchmark::kMillisecond)->Iterations(3);
}

template <typename Side>
int64_t InsertAll(Side& side) {
  int64_t changed = 0;
  for (int id = 0; id < kRows; ++id) changed += side.Run(InsertText(id));
  return changed;
}

void RegisterPair(const std::string& name, int rows, bool detail, const std::string& sql) {
  RegisterSide<TOurs>(name + "/ours", rows, detail, [sql](TOurs& side) { return side.Run(sql); });
  RegisterSide<TPeer>(name + "/sqlite", rows, detail, [sql](TPeer& side) { return side.Run(sql); });
}

void Register() {
  RegisterSide<TOurs>("insert_rows/ours", 0, false, InsertAll<TOurs>);
  RegisterSide<TPeer>("insert_rows/sqlite", 0, false, InsertAll<TPeer>);
  const std::string tenth = std::to_string(kRows / 10);
  RegisterPair("update_rows", kRows, false, "UPDATE T SET name = 'changed' WHERE k < " + tenth);
  RegisterPair("update_computed", kRows, false, "UPDATE T SET name = name || 'x' WHERE k < " + tenth);
  RegisterPair("delete_rows", kRows, false, "DELETE FROM T WHERE k < " + tenth);
  RegisterPair("delete_cascade", 0, true, "DELETE FROM M WHERE id < " + std::to_string(kMasters / 10));
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  return bench::RunPairs(argc, argv);
}
