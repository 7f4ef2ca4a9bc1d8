// SELECT end to end against SQLite on the same data: SQL text in, every
// column of every row read out.
//   quick_filter    - the quick filter of the title list over the 94,667
//                     titles of the dump in AnimeTitlesTemp (AID, Title);
//   order_by_title  - the whole title list sorted by title;
//   catalogue_list  - the genre-filtered catalogue list over 16,000
//                     AnimeInfo records (genre flags built deterministically);
//   join_group      - AnimeInfo joined with AnimeTitlesTemp on AID, titles
//                     counted per AnimeInfo record, ordered by the count;
//   in_subquery     - the AnimeInfo records whose title is among the titles
//                     of AnimeTitlesTemp (IN over a subquery of every title).
// A table of the ratios (ours / SQLite) is printed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Markup.h"
#include "bench/PairReporter.h"
#include "bench/SqliteCount.h"
#include "bench/TitleDump.h"
#include "platform/StoredText.h"
#include "tests/support/SqlTestDatabase.h"

namespace {

using namespace kestrin;

constexpr int kInfoRecords = 16000;

struct TTitle {
  int32_t aid;
  std::string title;  // Windows-1251 with character references
};

struct TInfo {
  int32_t aid, type, parts, ryear;
  std::string title, genres;
};

const std::vector<TTitle>& Titles() {
  static const std::vector<TTitle> titles = [] {
    std::vector<TTitle> out;
    for (const bench::TDumpEntry& e : bench::ReadDumpEntries())
      out.push_back({e.AID, platform::ToStored(e.Title).bytes.substr(0, 199)});
    std::printf("titles: %zu\n", out.size());
    return out;
  }();
  return titles;
}

// One record per AID of the first kInfoRecords AIDs of the dump, with the
// AID's first title and 39 genre positions, each a letter or a blank by a
// fixed pseudo-random rule.
const std::vector<TInfo>& Infos() {
  static const std::vector<TInfo> infos = [] {
    std::vector<TInfo> out;
    std::set<int32_t> seen;
    uint32_t seed = 12345;
    for (const TTitle& t : Titles()) {
      if (out.size() == kInfoRecords) break;
      if (!seen.insert(t.aid).second) continue;
      std::string genres(39, ' ');
      for (int g = 0; g < 39; ++g) {
        seed = seed * 1103515245u + 12345u;
        if ((seed >> 16) % 5 == 0) genres[static_cast<size_t>(g)] = static_cast<char>('A' + g % 26);
      }
      out.push_back({t.aid, static_cast<int32_t>(t.aid % 5), t.aid % 50, 1960 + t.aid % 60, t.title, genres});
    }
    return out;
  }();
  return infos;
}

// --- ours ----------------------------------------------------------------------

struct TOurs {
  sql_test::TSqlTestDatabase database;

  TOurs() {
    database.Declare("table AnimeTitlesTemp AID:integer Title:string:200");
    database.Declare("index AnimeTitlesTemp KestrinTable6Index1 AID");
    database.Declare(
        "table AnimeInfo AID:integer Title:string:100 type:integer parts:integer ryear:integer "
        "genres:string:51");
    database.Declare("index AnimeInfo Ind1 AID");
    Fill("AnimeTitlesTemp", Titles().size(), [](size_t i, std::vector<TKestrinVariant>& v) {
      v[0].SetDataAsSignedInt32(Titles()[i].aid);
      v[1].SetDataAsString(Titles()[i].title);
    });
    Fill("AnimeInfo", Infos().size(), [](size_t i, std::vector<TKestrinVariant>& v) {
      const TInfo& info = Infos()[i];
      v[0].SetDataAsSignedInt32(info.aid);
      v[1].SetDataAsString(info.title);
      v[2].SetDataAsSignedInt32(info.type);
      v[3].SetDataAsSignedInt32(info.parts);
      v[4].SetDataAsSignedInt32(info.ryear);
      v[5].SetDataAsString(info.genres);
    });
  }

  template <typename Set>
  void Fill(const char* table, size_t count, Set set) {
    TKestrinSQLTableCursor cursor(*database.Host().FindTableData("", table, true), 0, nullptr);
    std::vector<TKestrinVariant> values(static_cast<size_t>(cursor.FieldCount()));
    for (size_t i = 0; i < count; ++i) {
      set(i, values);
      cursor.ClearBuffer();
      for (size_t f = 0; f < values.size(); ++f) cursor.WriteField(static_cast<int32_t>(f), values[f]);
      cursor.Append();
    }
  }

  // Runs `sql` and reads every field of every row; the row count.
  int64_t Run(const std::string& sql) {
    TKestrinLocalSQLProcessor processor(database.Host(), sql, nullptr);
    TKestrinAO* result = processor.OpenQuery();
    TKestrinSQLTableCursor& rows = *result->Result();
    TKestrinVariant value;
    int64_t count = 0;
    for (bool on = rows.First(); on; on = rows.Next()) {
      for (int32_t field : result->ResultFields()) rows.ReadField(field, value);
      ++count;
    }
    return count;
  }
};

TOurs& Ours() {
  static TOurs ours;
  return ours;
}

// --- SQLite --------------------------------------------------------------------

struct TPeer {
  sqlite3* db = nullptr;
  TPeer() {
    bench::Check(sqlite3_open(":memory:", &db), db);
    bench::Check(sqlite3_exec(db,
                              "CREATE TABLE AnimeTitlesTemp(AID INTEGER, Title TEXT);"
                              "CREATE INDEX KestrinTable6Index1 ON AnimeTitlesTemp(AID);"
                              "CREATE TABLE AnimeInfo(AID INTEGER PRIMARY KEY, Title TEXT, type INTEGER,"
                              " parts INTEGER, ryear INTEGER, genres TEXT); BEGIN",
                              nullptr, nullptr, nullptr),
                 db);
    sqlite3_stmt* insert = nullptr;
    bench::Check(sqlite3_prepare_v2(db, "INSERT INTO AnimeTitlesTemp VALUES(?,?)", -1, &insert, nullptr), db);
    for (const TTitle& t : Titles()) {
      sqlite3_bind_int(insert, 1, t.aid);
      sqlite3_bind_text(insert, 2, t.title.c_str(), static_cast<int>(t.title.size()), SQLITE_STATIC);
      bench::Check(sqlite3_step(insert), db);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    bench::Check(sqlite3_prepare_v2(db, "INSERT INTO AnimeInfo VALUES(?,?,?,?,?,?)", -1, &insert, nullptr),
                 db);
    for (const TInfo& i : Infos()) {
      sqlite3_bind_int(insert, 1, i.aid);
      sqlite3_bind_text(insert, 2, i.title.c_str(), static_cast<int>(i.title.size()), SQLITE_STATIC);
      sqlite3_bind_int(insert, 3, i.type);
      sqlite3_bind_int(insert, 4, i.parts);
      sqlite3_bind_int(insert, 5, i.ryear);
      sqlite3_bind_text(insert, 6, i.genres.c_str(), static_cast<int>(i.genres.size()), SQLITE_STATIC);
      bench::Check(sqlite3_step(insert), db);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    bench::Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  }
  ~TPeer() { sqlite3_close(db); }

  // Prepares `sql` each time (as our side parses each time) and reads
  // every column of every row; the row count.
  int64_t Run(const std::string& sql) {
    sqlite3_stmt* query = nullptr;
    bench::Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr), db);
    int64_t count = 0, bytes = 0;
    int rc;
    while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(query); ++c)
        bytes += sqlite3_column_type(query, c) == SQLITE_TEXT ? sqlite3_column_bytes(query, c)
                                                              : sqlite3_column_int64(query, c) != 0;
      ++count;
    }
    bench::Check(rc, db);
    sqlite3_finalize(query);
    benchmark::DoNotOptimize(bytes);
    return count;
  }
};

TPeer& Peer() {
  static TPeer peer;
  return peer;
}

// --- measures ------------------------------------------------------------------

struct TMeasure {
  const char* name;
  std::string ours, sqlite;
};

const std::vector<TMeasure>& Measures() {
  static const std::vector<TMeasure> measures = {
      {"quick_filter",
       "select * from AnimeTitlesTemp where AID=\"0\" or upper(Title) like \"%NARU%\" order by AID;",
       "select * from AnimeTitlesTemp where AID='0' or upper(Title) like '%NARU%' order by AID;"},
      {"order_by_title", "select * from AnimeTitlesTemp order by Title;",
       "select * from AnimeTitlesTemp order by Title;"},
      {"catalogue_list",
       "SELECT AID,Title,type,parts,ryear,genres FROM AnimeInfo  WHERE (genres LIKE \"%A%\") AND (genres NOT "
       "LIKE \"%C%\") ORDER BY Title;",
       "SELECT AID,Title,type,parts,ryear,genres FROM AnimeInfo  WHERE (genres LIKE '%A%') AND (genres NOT "
       "LIKE '%C%') ORDER BY Title;"},
      {"join_group",
       "SELECT AnimeInfo.AID, count(*) AS n FROM AnimeInfo, AnimeTitlesTemp WHERE AnimeInfo.AID = "
       "AnimeTitlesTemp.AID GROUP BY AnimeInfo.AID ORDER BY n DESC;",
       "SELECT AnimeInfo.AID, count(*) AS n FROM AnimeInfo, AnimeTitlesTemp WHERE AnimeInfo.AID = "
       "AnimeTitlesTemp.AID GROUP BY AnimeInfo.AID ORDER BY n DESC;"},
      {"in_subquery", "SELECT AID FROM AnimeInfo WHERE Title IN (SELECT Title FROM AnimeTitlesTemp);",
       "SELECT AID FROM AnimeInfo WHERE Title IN (SELECT Title FROM AnimeTitlesTemp);"},
  };
  return measures;
}

// Registers `<measure>/<side>`: `sql` run on `side` once per iteration.
template <typename Side>
void RegisterSide(const std::string& name, Side& (*side)(), const std::string& sql) {
  benchmark::RegisterBenchmark(name.c_str(), [side, sql](benchmark::State& state) {
    int64_t rows = 0;
    for (auto _ : state) rows = side().Run(sql);
    state.counters["rows"] = static_cast<double>(rows);
  })->Unit(benchmark::kMillisecond);
}

void Register() {
  for (const TMeasure& m : Measures()) {
    RegisterSide(std::string(m.name) + "/ours", Ours, m.ours);
    RegisterSide(std::string(m.name) + "/sqlite", Peer, m.sqlite);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Ours();
  Peer();
  Register();
  return bench::RunPairs(argc, argv);
}
