// The catalogue end to end, beside SQLite doing the same work:
// - startup: from the saved table files of the title dump's catalogue to a
//   built title index with its search indexes, against SQLite opening a
//   database of the same rows, reading them and inserting every title and
//   synonym piece into an indexed table and a trigram table (the full-text
//   module's trigram tokenizer) in one transaction;
// - keystroke: one quick-filter run ("naruto": SQL built, query run, every
//   row read), against SQLite running the same condition over the same
//   title rows by a scan ("sqlite") and its trigram table answering the
//   same pattern and reading the same rows ("fts5");
// - import: pages of a folder parsed and stored per second, against the
//   same parse with the records inserted into SQLite.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>

#include "BenchTitles.h"
#include "PairReporter.h"
#include "SqliteCount.h"
#include "app/AnimeInfoRow.h"
#include "app/Catalogue.h"
#include "app/PageParser.h"
#include "app/TitleDump.h"
#include "app/TitleGridSql.h"
#include "app/TitleIndex.h"
#include "db/access/KestrinAccessEngine.h"
#include "db/access/KestrinEngineSession.h"
#include "db/access/KestrinField.h"
#include "db/storage/KestrinBaseEngine.h"
#include "db/storage/KestrinSubstringIndex.h"

namespace {

namespace fs = std::filesystem;

fs::path WorkFolder(const char* name) {
  fs::path folder =
      fs::temp_directory_path() / ("zemlato-bench-catalogue-" + std::to_string(getpid())) / name;
  fs::create_directories(folder);
  return folder;
}

// Runs the SQL text `sql` on `db`, failing with SQLite's message.
void Exec(sqlite3* db, const char* sql) {
  bench::Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

// The catalogue of the whole title dump, saved once into its table files.
const fs::path& DumpCatalogueFolder() {
  static const fs::path folder = [] {
    fs::path at = WorkFolder("dump");
    zemlato::TCatalogue catalogue(at);
    catalogue.ImportTitleDump(zemlato::ReadTitleDump(bench::TitlesPath()));
    catalogue.SaveTables();
    return at;
  }();
  return folder;
}

// A SQLite database file with the same AnimeInfo rows (the columns the
// title index reads).
const fs::path& DumpSqliteFile() {
  static const fs::path file = [] {
    fs::path at = WorkFolder("sqlite") / "anime_info.db";
    fs::remove(at);
    sqlite3* db = nullptr;
    sqlite3_open(at.c_str(), &db);
    Exec(db,
         "CREATE TABLE AnimeInfo(AID INTEGER PRIMARY KEY, Title TEXT, Synonyms TEXT);"
         "BEGIN;");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO AnimeInfo VALUES(?,?,?)", -1, &insert, nullptr);
    for (const zemlato::AnimeRecord& record : zemlato::ReadTitleDump(bench::TitlesPath()).records) {
      sqlite3_bind_int(insert, 1, record.AID);
      sqlite3_bind_text(insert, 2, record.Title.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 3, record.Synonyms.c_str(), -1, SQLITE_TRANSIENT);
      bench::Check(sqlite3_step(insert), db);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "COMMIT;");
    sqlite3_close(db);
    return at;
  }();
  return file;
}

void StartupOurs(benchmark::State& state) {
  const fs::path& folder = DumpCatalogueFolder();
  int64_t titles = 0;
  for (auto _ : state) {
    auto catalogue = std::make_unique<zemlato::TCatalogue>(folder);
    catalogue->BuildTitleIndex();
    state.PauseTiming();
    titles = catalogue->AnimeTitles().RecordCount();
    catalogue.reset();
    state.ResumeTiming();
  }
  state.counters["titles"] = static_cast<double>(titles);
}

// Fills the table "titles" of `db` from AnimeInfo in one transaction, as
// the title index does: every title longer than one character and the
// pieces of its synonyms.  Returns the rows inserted.
int64_t SqliteTitleIndex(sqlite3* db) {
  Exec(db,
       "CREATE TEMP TABLE titles(AID INTEGER, Title TEXT);"
       "CREATE INDEX temp.titles_aid ON titles(AID);"
       "CREATE VIRTUAL TABLE temp.trigrams USING fts5(Title, AID UNINDEXED, tokenize='trigram'); BEGIN;");
  sqlite3_stmt* rows = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* trigrams = nullptr;
  sqlite3_prepare_v2(db, "SELECT AID, Title, Synonyms FROM AnimeInfo WHERE length(Title)>1", -1, &rows,
                     nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO titles VALUES(?,?)", -1, &insert, nullptr);
  bench::Check(sqlite3_prepare_v2(db, "INSERT INTO trigrams(Title, AID) VALUES(?,?)", -1, &trigrams, nullptr), db);
  int64_t count = 0;
  auto add = [&](int aid, const std::string& title) {
    for (sqlite3_stmt* statement : {insert, trigrams}) {
      sqlite3_bind_text(statement, statement == insert ? 2 : 1, title.data(), static_cast<int>(title.size()),
                        SQLITE_TRANSIENT);
      sqlite3_bind_int(statement, statement == insert ? 1 : 2, aid);
      bench::Check(sqlite3_step(statement), db);
      sqlite3_reset(statement);
    }
    ++count;
  };
  while (sqlite3_step(rows) == SQLITE_ROW) {
    const int aid = sqlite3_column_int(rows, 0);
    add(aid, reinterpret_cast<const char*>(sqlite3_column_text(rows, 1)));
    const unsigned char* synonyms = sqlite3_column_text(rows, 2);
    for (const std::string& piece :
         zemlato::SynonymPieces(synonyms ? reinterpret_cast<const char*>(synonyms) : ""))
      add(aid, piece);
  }
  sqlite3_finalize(rows);
  sqlite3_finalize(insert);
  sqlite3_finalize(trigrams);
  Exec(db, "COMMIT;");
  return count;
}

void StartupSqlite(benchmark::State& state) {
  const fs::path& file = DumpSqliteFile();
  int64_t titles = 0;
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    titles = SqliteTitleIndex(db);
    sqlite3_close(db);
  }
  state.counters["titles"] = static_cast<double>(titles);
}

// Prints, for every substring index of the catalogue's tables, its memory
// against the bytes of the texts it covers.
void PrintSubstringIndexMemory() {
  std::lock_guard guard(kestrin::KestrinAccess().DBDataList.Lock());
  kestrin::TKestrinDatabaseData* memory = kestrin::TKestrinLocalSession::FindDatabaseData("MEMORY", "");
  for (const char* name : {"AnimeTitlesTemp", "AnimeInfo"}) {
    kestrin::TKestrinCursorState cursor;
    cursor.TableName = name;
    kestrin::TKestrinTableData* table = memory ? memory->FindTableData(cursor) : nullptr;
    if (!table || !table->SubstringIndexesIfAny()) continue;
    for (const auto& index : table->SubstringIndexesIfAny()->Items()) {
      const double memoryBytes = static_cast<double>(index->MemoryBytes());
      const double textBytes = static_cast<double>(std::max<int64_t>(1, index->TextBytes()));
      std::printf("substring index %s.%s: %.2f MB for %.2f MB of text (%.2f bytes per text byte), %lld keys\n", name,
                  index->Name().c_str(), memoryBytes / 1e6, textBytes / 1e6, memoryBytes / textBytes,
                  static_cast<long long>(index->TrigramCount()));
    }
  }
}

void KeystrokeOurs(benchmark::State& state) {
  zemlato::TCatalogue catalogue(DumpCatalogueFolder());
  catalogue.BuildTitleIndex();
  static const bool printed = (PrintSubstringIndexMemory(), true);
  benchmark::DoNotOptimize(printed);
  int64_t rows = 0;
  for (auto _ : state) {
    catalogue.SetQuickFilterText(u"naruto");
    catalogue.RunQuickFilter();
    kestrin::TKestrinQuery& grid = catalogue.TitleGrid();
    rows = 0;
    for (grid.First(); !grid.Eof(); grid.Next()) {
      benchmark::DoNotOptimize(grid.FieldByName("AID").AsInteger());
      benchmark::DoNotOptimize(grid.FieldByName("Title").AsString());
      ++rows;
    }
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// Runs `sql` over the title rows of the SQLite database as the keystroke
// does, reading every row.
void SqliteKeystroke(benchmark::State& state, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(DumpSqliteFile().c_str(), &db);
  SqliteTitleIndex(db);
  int64_t rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* query = nullptr;
    bench::Check(sqlite3_prepare_v2(db, sql, -1, &query, nullptr), db);
    rows = 0;
    while (sqlite3_step(query) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_int(query, 0));
      benchmark::DoNotOptimize(sqlite3_column_text(query, 1));
      ++rows;
    }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  state.counters["rows"] = static_cast<double>(rows);
}

void KeystrokeSqlite(benchmark::State& state) {
  SqliteKeystroke(state, "SELECT * FROM titles WHERE AID='0' OR upper(Title) LIKE '%NARUTO%' ORDER BY AID");
}

// No title row has AID 0, so the trigram table's pattern alone finds the
// same rows.
void KeystrokeTrigrams(benchmark::State& state) {
  SqliteKeystroke(state, "SELECT AID, Title FROM trigrams WHERE Title LIKE '%NARUTO%' ORDER BY AID");
}

constexpr int kPages = 1000;

// A folder of kPages copies of a fixture page, each with its own AID.
const fs::path& PageFolder() {
  static const fs::path folder = [] {
    fs::path at = WorkFolder("pages");
    std::ifstream in(fs::path(ZEMLATO_TEST_DATA) / "pages" / "seikai-no-senki.htm", std::ios::binary);
    const std::string page{std::istreambuf_iterator<char>(in), {}};
    const std::string marker = "name=\"aid\" value=\"143\"";
    const std::size_t at143 = page.find(marker);
    for (int i = 1; i <= kPages; ++i) {
      std::string copy = page;
      if (at143 != std::string::npos)
        copy.replace(at143, marker.size(), "name=\"aid\" value=\"" + std::to_string(i) + "\"");
      std::ofstream(at / ("page" + std::to_string(i) + ".htm"), std::ios::binary) << copy;
    }
    return at;
  }();
  return folder;
}

// Keeps nothing of the parser's report.
class NoReport : public zemlato::ParseReport {
 public:
  void BeginPage(std::string_view) override {}
  void AddLine(std::u16string_view, const zemlato::ReportFont&) override {}
  void ShowMessage(const zemlato::Message&) override {}
};

void ImportOurs(benchmark::State& state) {
  zemlato::TCatalogue catalogue(WorkFolder("import"));
  NoReport report;
  for (auto _ : state) {
    state.PauseTiming();
    catalogue.ClearTables();
    state.ResumeTiming();
    if (catalogue.ImportFolder(PageFolder(), report).stored != kPages)
      state.SkipWithError("pages not stored");
  }
  state.SetItemsProcessed(state.iterations() * kPages);
}

void ImportSqlite(benchmark::State& state) {
  NoReport report;
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_stmt* info = nullptr;
  sqlite3_stmt* desc = nullptr;
  for (auto _ : state) {
    state.PauseTiming();
    Exec(db,
         "DROP TABLE IF EXISTS AnimeInfo; DROP TABLE IF EXISTS AnimeDesc;"
         "CREATE TABLE AnimeInfo(AID INTEGER PRIMARY KEY, Title, Picfile, parts, ryear, ann,"
         " animenfo, animeplanet, rating, Jap, Synonyms, Short, type, Producer, URL, genres);"
         "CREATE TABLE AnimeDesc(AID INTEGER PRIMARY KEY, \"Desc\");");
    sqlite3_prepare_v2(db, "INSERT INTO AnimeInfo VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &info,
                       nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO AnimeDesc VALUES(?,?)", -1, &desc, nullptr);
    state.ResumeTiming();
    for (const fs::directory_entry& entry : fs::directory_iterator(PageFolder())) {
      zemlato::AnimeRecord record;
      if (!zemlato::ParsePage(entry.path(), record, report) || record.AID == 0) continue;
      const zemlato::AnimeInfoRow row = zemlato::StoredRow(record);
      const int32_t ints[] = {row.parts, row.ryear, row.ann, row.animenfo, row.animeplanet, row.rating};
      sqlite3_bind_int(info, 1, row.AID);
      sqlite3_bind_text(info, 2, row.Title.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(info, 3, row.Picfile.c_str(), -1, SQLITE_TRANSIENT);
      for (int i = 0; i < 6; ++i) sqlite3_bind_int(info, 4 + i, ints[i]);
      sqlite3_bind_text(info, 10, row.Jap.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(info, 11, row.Synonyms.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(info, 12, row.Short.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(info, 13, row.type);
      sqlite3_bind_text(info, 14, row.Producer.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(info, 15, row.URL.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(info, 16, row.genres.c_str(), -1, SQLITE_TRANSIENT);
      bench::Check(sqlite3_step(info), db);
      sqlite3_reset(info);
      sqlite3_bind_int(desc, 1, record.AID);
      sqlite3_bind_text(desc, 2, record.Desc.c_str(), -1, SQLITE_TRANSIENT);
      bench::Check(sqlite3_step(desc), db);
      sqlite3_reset(desc);
    }
    state.PauseTiming();
    sqlite3_finalize(info);
    sqlite3_finalize(desc);
    state.ResumeTiming();
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kPages);
}

BENCHMARK(StartupOurs)->Name("startup/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(StartupSqlite)->Name("startup/sqlite")->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeOurs)->Name("keystroke/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeSqlite)->Name("keystroke/sqlite")->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeTrigrams)->Name("keystroke/fts5")->Unit(benchmark::kMillisecond);
BENCHMARK(ImportOurs)->Name("import/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ImportSqlite)->Name("import/sqlite")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int status = bench::RunPairs(argc, argv);
  std::error_code ignored;
  fs::remove_all(fs::temp_directory_path() / ("zemlato-bench-catalogue-" + std::to_string(getpid())),
                 ignored);
  return status;
}
