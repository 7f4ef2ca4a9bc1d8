// Table file speed: the catalogue's AnimeInfo and AnimeDesc tables (20,000
// titles from the real title dump, descriptions of about 600 bytes) saved
// with ZLIB level 9 and loaded back, against SQLite writing the same rows to
// a database file and reading them all back; and a temporary table taking
// 1,000,000 records under a small memory share and reading them back.
// The compression alone is also set beside the stock zlib at level 9 on
// the same uncompressed table files, time and size (the engine's stream
// must stay within 2% of the stock library's).
// Prints the file sizes and where the save's time goes (./scripts/bench
// prints the ratios).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "BenchTitles.h"
#include "db/storage/compression/KestrinCompression.h"
#include "db/storage/tables/KestrinMemEngine.h"
#include "db/storage/tables/KestrinTableFile.h"
#include "db/storage/tables/KestrinTempEngine.h"
#include "db/values/KestrinMemory.h"
#include "platform/Codepage.h"

namespace {

using namespace kestrin;

// Row count of the catalogue: Catalogue() cuts or pads its list to exactly this many titles, and
// KestrinLoad checks the loaded AnimeInfo table against it.
constexpr size_t kTitles = 20000;

// One catalogue row holding the values of both tables; Fill and SqliteWrite read the same objects,
// so both engines store identical data.
struct TTitle {
  int32_t aid = 0;
  // numbers[0..5] go to the six integer columns after Picfile and numbers[6] to "type", in both
  // Fill and SqliteWrite.
  int32_t numbers[7] = {};  // parts, ryear, ann, animenfo, animeplanet, rating, type
  std::string title, picfile, jap, synonyms, shortNames, producer, url, genres, desc;
};

// Cut to `size` characters of 8-bit text.
std::string Fit(const std::string& text, size_t size) { return text.substr(0, size); }

// One record per AID of the dump: its primary title, synonyms, short names
// and Japanese title; the other fields made up but shaped like real ones.
const std::vector<TTitle>& Catalogue() {
  // Built once, on the first call, and shared by every benchmark.
  static const std::vector<TTitle> titles = [] {
    // Keyed by AID so that the several dump lines of one title merge into one record, and so that
    // the later walk visits titles in ascending AID order.
    std::map<int32_t, TTitle> byAid;
    std::ifstream in = bench::OpenTitles();
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      // For the line "7|2|en|Foo", a is 1, b is 3 and c is 6, which gives AID 7, type 2 (atoi
      // stops at the '|'), language "en" and text "Foo"; a line with fewer than three separators
      // is skipped.
      size_t a = line.find('|'), b = line.find('|', a + 1), c = line.find('|', b + 1);
      if (c == std::string::npos) continue;
      int32_t aid = std::atoi(line.c_str());
      int type = std::atoi(line.c_str() + a + 1);
      std::string lang = line.substr(b + 1, c - b - 1);
      // The text goes through Utf8ToWin1251 for the 8-bit string fields; the Japanese title below
      // uses the raw line instead.
      std::string text = platform::Utf8ToWin1251(line.substr(c + 1));
      TTitle& t = byAid[aid];
      t.aid = aid;
      // A later type-1 line for the same AID replaces the earlier title.
      if (type == 1) t.title = Fit(text, 100);
      // Synonyms and short names build up across lines, joined by '|', and are cut again after
      // each addition: "A" then "B" gives "A|B", up to the limit of 300 or 30 characters.
      if (type == 2 && !text.empty()) t.synonyms = Fit(t.synonyms + (t.synonyms.empty() ? "" : "|") + text, 300);
      if (type == 3 && !text.empty()) t.shortNames = Fit(t.shortNames + (t.shortNames.empty() ? "" : "|") + text, 30);
      // Only type-4 lines in Japanese are used; each raw byte becomes two upper-case hex digits
      // between '#' marks, so n bytes take 2n+2 characters and up to 74 bytes keep both marks
      // within 150.
      if (type == 4 && lang == "ja") {
        // The compact form: CJK runs as "#"-framed hexadecimal.
        std::string raw = line.substr(c + 1), hex = "#";
        for (unsigned char ch : raw) {
          char digits[3];
          std::snprintf(digits, sizeof digits, "%02X", ch);
          hex += digits;
        }
        t.jap = Fit(hex + "#", 150);
      }
    }
    std::vector<TTitle> result;
    std::vector<std::string> words;
    for (auto& [aid, t] : byAid) {
      // AIDs that never got a type-1 line are left out.
      if (t.title.empty()) continue;
      // Splits the title on single spaces; the check q > p drops the empty pieces that doubled
      // spaces would give. These words feed the made-up producer, URL and description.
      for (size_t p = 0, q; p < t.title.size(); p = q + 1) {
        q = t.title.find(' ', p);
        if (q == std::string::npos) q = t.title.size();
        if (q > p) words.push_back(t.title.substr(p, q - p));
      }
      result.push_back(t);
      // Stops at kTitles even when the dump holds more titles.
      if (result.size() == kTitles) break;
    }
    // The dump has fewer primary titles than a full catalogue: repeat them
    // under new AIDs.
    for (size_t i = 0, unique = result.size(); result.size() < kTitles; ++i) {
      TTitle t = result[i % unique];
      t.aid = result.back().aid + 1;
      t.title = Fit(t.title + " " + std::to_string(i / unique + 2), 100);
      result.push_back(t);
    }
    // A linear congruential generator with a fixed seed, so every run builds the same made-up
    // fields; next() returns the 24 bits above the low 8 bits of the state.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    for (TTitle& t : result) {
      // AID 20000, for example, gives "40000.jpg"; the name is at most 9 characters, within
      // Picfile's 12.
      t.picfile = std::to_string(t.aid * 7 % 100000) + ".jpg";
      // Every integer column, "type" included, gets a value from 0 to 1999.
      for (int32_t& n : t.numbers) n = static_cast<int32_t>(next() % 2000);
      t.producer = "Studio " + words[next() % words.size()] + " / " + words[next() % words.size()];
      t.url = Fit("http://www." + words[next() % words.size()] + ".jp/anime/" + std::to_string(t.aid) + "/", 100);
      t.genres = "G";
      // Genres is "G" plus 38 positions. About one position in five holds the character 64 +
      // position and the rest hold a space, for 39 characters, within the 51-character genres
      // field.
      for (int g = 1; g <= 38; ++g) t.genres += next() % 5 == 0 ? static_cast<char>(64 + g) : ' ';
      // A description of about 600 bytes in the page's markup.
      t.desc = t.title + " is a story about ";
      // Words are added until the text reaches 600 bytes, so it ends at 600 or over by one word
      // and its separator; about one word in nine is followed by ".<br> " instead of a space.
      while (t.desc.size() < 600) {
        t.desc += words[next() % words.size()];
        t.desc += next() % 9 == 0 ? ".<br> " : " ";
      }
    }
    return result;
  }();
  return titles;
}

// ---------------------------------------------------------------------------
// The engine's side

struct TCatalogueTables {
  // Fields are added in the order that Fill's indexes assume: AID 0, Title 1, Picfile 2, the six
  // integers 3 to 8, Jap 9, Synonyms 10, Short 11, type 12, Producer 13, URL 14, genres 15.
  // Reordering them here without changing Fill puts values in the wrong columns.
  TCatalogueTables() {
    TKestrinFieldDefs info;
    auto field = [](TKestrinFieldDefs& defs, const char* name, TKestrinAdvancedFieldType type, int32_t size) {
      TKestrinFieldDef* def = defs.InternalAddCreated();
      def->Name = name;
      def->SetFieldDefDataType(type, size);
    };
    field(info, "AID", aftInteger, 0);
    field(info, "Title", aftString, 100);
    field(info, "Picfile", aftString, 12);
    for (const char* name : {"parts", "ryear", "ann", "animenfo", "animeplanet", "rating"}) field(info, name, aftInteger, 0);
    field(info, "Jap", aftString, 150);
    field(info, "Synonyms", aftString, 300);
    field(info, "Short", aftString, 30);
    field(info, "type", aftInteger, 0);
    field(info, "Producer", aftString, 75);
    field(info, "URL", aftString, 100);
    field(info, "genres", aftChar, 51);
    TKestrinFieldDefs desc;
    field(desc, "AID", aftInteger, 0);
    field(desc, "Desc", aftMemo, 0);
    // Both tables must exist before Fill, which writes into each through the pointers kept here.
    infoTable = Create("AnimeInfo", info, "Ind1");
    descTable = Create("AnimeDesc", desc, "Ind2");
    Fill();
  }

  // Makes an empty table named `name` in db, with a one-column primary unique index on AID; the
  // cast relies on db being the memory database.
  TKestrinMemoryTableData* Create(const char* name, const TKestrinFieldDefs& fields, const char* indexName) {
    TKestrinIndexDefs indexes;
    TKestrinIndexDef* index = indexes.InternalAddCreated();
    index->Name = indexName;
    index->Primary = index->Unique = true;
    index->SetColumnCount(1);
    index->GetIndexColumn(0)->Name = "AID";
    TKestrinCursorState cursor;
    cursor.TableName = name;
    auto* table = static_cast<TKestrinMemoryTableData*>(db.CreateTableData(cursor));
    table->CreateTable(cursor, fields, indexes, TKestrinConstraintDefs());
    return table;
  }

  // Inserts every catalogue row into both tables through one cursor, whose RecordBuffer points at
  // a buffer sized for each table in turn.
  void Fill() {
    TKestrinCursorState cursor;
    std::vector<uint8_t> buffer(infoTable->RecordBufferSize());
    cursor.RecordBuffer = buffer.data();
    const TKestrinFieldDefs& f = infoTable->FieldDefs();
    for (const TTitle& t : Catalogue()) {
      // The buffer is zeroed for each row, so nothing of the previous record stays in fields or
      // flags that this row does not set.
      std::fill(buffer.begin(), buffer.end(), 0);
      SetFieldData(0, f, &t.aid, buffer.data());
      SetFieldData(1, f, t.title.c_str(), buffer.data());
      SetFieldData(2, f, t.picfile.c_str(), buffer.data());
      for (int i = 0; i < 6; ++i) SetFieldData(3 + i, f, &t.numbers[i], buffer.data());
      SetFieldData(9, f, t.jap.c_str(), buffer.data());
      SetFieldData(10, f, t.synonyms.c_str(), buffer.data());
      SetFieldData(11, f, t.shortNames.c_str(), buffer.data());
      SetFieldData(12, f, &t.numbers[6], buffer.data());
      SetFieldData(13, f, t.producer.c_str(), buffer.data());
      SetFieldData(14, f, t.url.c_str(), buffer.data());
      SetFieldData(15, f, t.genres.c_str(), buffer.data());
      infoTable->InsertRecord(cursor);
    }
    std::vector<uint8_t> descBuffer(descTable->RecordBufferSize());
    cursor.RecordBuffer = descBuffer.data();
    // The memo's field definition is needed for its MemoryOffset inside the record buffer.
    const TKestrinFieldDef* memo = descTable->FieldDefs().GetFieldDef(1);
    for (const TTitle& t : Catalogue()) {
      std::fill(descBuffer.begin(), descBuffer.end(), 0);
      SetFieldData(0, descTable->FieldDefs(), &t.aid, descBuffer.data());
      // An uncompressed memo: the block header and the text.
      auto* block = reinterpret_cast<uint8_t*>(MemoryManager.GetMem(12 + t.desc.size()));
      int32_t blocks = 0;
      int64_t size = static_cast<int64_t>(t.desc.size());
      std::memcpy(block, &blocks, 4);
      std::memcpy(block + 4, &size, 8);
      std::memcpy(block + 12, t.desc.data(), t.desc.size());
      // The record holds the block's pointer at the memo field's offset; the next line clears
      // field 1's null flag so that the memo reads as present.
      SetBlobBlock(descBuffer.data() + memo->MemoryOffset, block);
      SetNullFlag(descBuffer.data(), 1, false);
      descTable->InsertRecord(cursor);
    }
  }

  TKestrinMemoryDatabaseData db;
  TKestrinMemoryTableData* infoTable;
  TKestrinMemoryTableData* descTable;
};

// Built on the first call, so the 20,000-row fill happens before the first timed loop that calls
// Tables().
TCatalogueTables& Tables() {
  static TCatalogueTables tables;
  return tables;
}

// One folder per process, named with the PID so that runs at the same time do not share files. The
// trailing '/' lets callers append a file name, and main removes the folder at the end.
std::string Folder() {
  static const std::string folder = [] {
    std::string path = std::filesystem::temp_directory_path() / ("bench_table_file_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path + "/";
  }();
  return folder;
}

// Mean seconds per iteration of each benchmark, by name.
std::map<std::string, double> seconds;
// Total bytes of each engine's catalogue files, keyed "kestrin" and "sqlite". main reads them with
// operator[], so a benchmark that did not run prints 0.
std::map<std::string, uintmax_t> fileSizes;

// Runs body once per benchmark iteration and times only body with steady_clock. It stores the mean
// under `name` for main's summary: five iterations totalling 0.5 s store 0.1.
template <typename F>
void Timed(benchmark::State& state, const std::string& name, F&& body) {
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    body();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  seconds[name] = total / static_cast<double>(state.iterations());
}

// Overwrites AnimeInfo.dat and AnimeDesc.dat in Folder() with the two memory tables, saved with
// the given algorithm and level.
void SaveCatalogue(TKestrinCompressionAlgorithm algorithm, uint8_t level) {
  SaveTableToFile(*Tables().infoTable, Folder() + "AnimeInfo.dat", algorithm, level, 0);
  SaveTableToFile(*Tables().descTable, Folder() + "AnimeDesc.dat", algorithm, level, 0);
}

void KestrinSaveZlib9(benchmark::State& state) {
  // Forces the table build here, before Timed, so the build is not counted in the first iteration.
  Tables();
  Timed(state, "save", [] { SaveCatalogue(acaZLIB, 9); });
  // The sizes come from the files that the last iteration left.
  fileSizes["kestrin"] = std::filesystem::file_size(Folder() + "AnimeInfo.dat") +
                         std::filesystem::file_size(Folder() + "AnimeDesc.dat");
  state.counters["bytes"] = static_cast<double>(fileSizes["kestrin"]);
}

// The same save without compression: what the body alone costs.
void KestrinSaveUncompressed(benchmark::State& state) {
  Tables();
  // The difference between this mean and "save" is what main reports as the ZLIB share.
  Timed(state, "save-none", [] { SaveCatalogue(acaNone, 0); });
  // The ZLIB files are written back after the timing, outside the measurement.
  SaveCatalogue(acaZLIB, 9);  // leave the real files for the load
}

void KestrinLoad(benchmark::State& state) {
  // Writes its own input files, so it does not rely on an earlier benchmark having left them.
  SaveCatalogue(acaZLIB, 9);
  TKestrinMemoryDatabaseData db;
  TKestrinCursorState cursor;
  // Two empty tables; every iteration loads both files into the same pair.
  cursor.TableName = "Info";
  TKestrinTableData* info = db.CreateTableData(cursor);
  cursor.TableName = "Desc";
  TKestrinTableData* desc = db.CreateTableData(cursor);
  Timed(state, "load", [&] {
    LoadTableFromFile(*info, Folder() + "AnimeInfo.dat");
    LoadTableFromFile(*desc, Folder() + "AnimeDesc.dat");
  });
  // Only the info table's count after the last iteration is checked against kTitles.
  if (info->InternalGetRecordCount() != static_cast<int64_t>(kTitles)) state.SkipWithError("records lost");
}

// The two table files saved uncompressed, each as one buffer.
const std::vector<std::vector<uint8_t>>& UncompressedFiles() {
  // Built once, on first use. It saves both tables uncompressed, overwriting the .dat files, and
  // reads each file whole into memory, so the compression benchmarks time compression and no file
  // work.
  static const std::vector<std::vector<uint8_t>> files = [] {
    SaveCatalogue(acaNone, 0);
    std::vector<std::vector<uint8_t>> read;
    for (const char* name : {"AnimeInfo.dat", "AnimeDesc.dat"}) {
      std::ifstream in(Folder() + name, std::ios::binary);
      read.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return read;
  }();
  return files;
}

// Compresses every uncompressed table file with `compress(file, out)`,
// counting the compressed bytes.
template <typename F>
void CompressFiles(benchmark::State& state, F&& compress) {
  // Taken before the loop, so the save on the first call stays outside the timing.
  const auto& files = UncompressedFiles();
  std::vector<uint8_t> out;
  size_t bytes = 0;
  // bytes restarts each iteration, so the counter reports the compressed size of one pass over
  // both files; each compress call must leave `out` at exactly the size of its result.
  for (auto _ : state) {
    bytes = 0;
    for (const auto& file : files) {
      // A failure flags the benchmark, but the loop goes on.
      if (!compress(file, out)) state.SkipWithError("compression failed");
      bytes += out.size();
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void CompressOurs(benchmark::State& state) {
  CompressFiles(state, [](const std::vector<uint8_t>& file, std::vector<uint8_t>& out) {
    return KestrinInternalCompressBuffer(acaZLIB, 9, file.data(), file.size(), out);
  });
}

void CompressStockZlib(benchmark::State& state) {
  CompressFiles(state, [](const std::vector<uint8_t>& file, std::vector<uint8_t>& out) {
    // compressBound gives the largest output that compression could need, so the buffer is big
    // enough. compress2 writes the real length back into size, and the second resize keeps that
    // length.
    uLongf size = compressBound(file.size());
    out.resize(size);
    if (compress2(out.data(), &size, file.data(), file.size(), 9) != Z_OK) return false;
    out.resize(size);
    return true;
  });
}

// ---------------------------------------------------------------------------
// SQLite's side

void Check(int rc, sqlite3* db) {
  // SQLITE_DONE and SQLITE_ROW count as success because sqlite3_step returns them for a finished
  // statement or a row. Any other code prints SQLite's message and ends the program.
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::abort();
  }
}

void SqliteWrite(benchmark::State& state) {
  const std::string path = Folder() + "catalogue.db";
  Timed(state, "sqlite-write", [&] {
    // Each iteration starts with no file, so CREATE TABLE does not meet the tables of the previous
    // iteration.
    std::filesystem::remove(path);
    sqlite3* db;
    Check(sqlite3_open(path.c_str(), &db), db);
    // The script ends with BEGIN, so all 40,000 inserts run in one transaction, committed after
    // the loop.
    Check(sqlite3_exec(db,
                       "CREATE TABLE AnimeInfo(AID INTEGER PRIMARY KEY, Title TEXT, Picfile TEXT, parts INT, ryear INT,"
                       " ann INT, animenfo INT, animeplanet INT, rating INT, Jap TEXT, Synonyms TEXT, Short TEXT,"
                       " type INT, Producer TEXT, URL TEXT, genres TEXT);"
                       "CREATE TABLE AnimeDesc(AID INTEGER PRIMARY KEY, Desc TEXT); BEGIN;",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_stmt* info;
    sqlite3_stmt* desc;
    Check(sqlite3_prepare_v2(db, "INSERT INTO AnimeInfo VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &info, nullptr), db);
    Check(sqlite3_prepare_v2(db, "INSERT INTO AnimeDesc VALUES(?,?)", -1, &desc, nullptr), db);
    // Empty strings are stored as NULL. SQLITE_STATIC means SQLite keeps the pointer without
    // copying, which holds because the strings live in Catalogue()'s static vector for the whole
    // program.
    auto text = [](sqlite3_stmt* s, int i, const std::string& v) {
      if (v.empty())
        sqlite3_bind_null(s, i);
      else
        sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    };
    for (const TTitle& t : Catalogue()) {
      // Parameter numbers start at 1 and follow the column order of CREATE TABLE: numbers[0..5]
      // take 4 to 9, and type is 13.
      sqlite3_bind_int(info, 1, t.aid);
      text(info, 2, t.title);
      text(info, 3, t.picfile);
      for (int i = 0; i < 6; ++i) sqlite3_bind_int(info, 4 + i, t.numbers[i]);
      text(info, 10, t.jap);
      text(info, 11, t.synonyms);
      text(info, 12, t.shortNames);
      sqlite3_bind_int(info, 13, t.numbers[6]);
      text(info, 14, t.producer);
      text(info, 15, t.url);
      text(info, 16, t.genres);
      Check(sqlite3_step(info), db);
      // The reset lets the statement run again; every parameter is bound again for the next title,
      // so no value carries over.
      sqlite3_reset(info);
      sqlite3_bind_int(desc, 1, t.aid);
      text(desc, 2, t.desc);
      Check(sqlite3_step(desc), db);
      sqlite3_reset(desc);
    }
    sqlite3_finalize(info);
    sqlite3_finalize(desc);
    Check(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
  });
  fileSizes["sqlite"] = std::filesystem::file_size(path);
  state.counters["bytes"] = static_cast<double>(fileSizes["sqlite"]);
}

void SqliteRead(benchmark::State& state) {
  const std::string path = Folder() + "catalogue.db";
  int64_t rows = 0;
  // rows counts across all iterations and is only kept alive by DoNotOptimize, not reported.
  Timed(state, "sqlite-read", [&] {
    sqlite3* db;
    Check(sqlite3_open(path.c_str(), &db), db);
    // Relies on the catalogue.db that SqliteWrite leaves, which is why SqliteWrite is registered
    // before this benchmark.
    for (const char* sql : {"SELECT * FROM AnimeInfo", "SELECT * FROM AnimeDesc"}) {
      sqlite3_stmt* s;
      Check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db);
      int columns = sqlite3_column_count(s);
      while (sqlite3_step(s) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < columns; ++i) {
          // Every column is fetched so that its value is actually produced; NULL and text columns
          // both go to sqlite3_column_text.
          if (sqlite3_column_type(s, i) == SQLITE_INTEGER)
            benchmark::DoNotOptimize(sqlite3_column_int(s, i));
          else
            benchmark::DoNotOptimize(sqlite3_column_text(s, i));
        }
      }
      sqlite3_finalize(s);
    }
    sqlite3_close(db);
  });
  benchmark::DoNotOptimize(rows);
}

// ---------------------------------------------------------------------------
// Temporary table spilling

long ResidentBytes() {
  // The second number in /proc/self/statm is the resident set in pages, multiplied here by the
  // page size to give bytes; where the file can't be read, the result stays 0.
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

void TemporaryAppendMillion(benchmark::State& state) {
  constexpr int64_t kRecords = 1000000;
  // Passed to the temporary table as its memory share: 20,000 of the 1,000,000 records.
  constexpr int64_t kMemoryRecords = 20000;
  for (auto _ : state) {
    TKestrinTemporaryDatabaseData db;
    TKestrinCursorState cursor;
    cursor.TableName = "TEMPORARY_TABLE_1";
    // Made with new and deleted at the end of each iteration, so every iteration starts from an
    // empty table.
    auto* table = new TKestrinTemporaryTableData(&db, cursor.TableName, 1000, 10, kMemoryRecords, 16);
    TKestrinFieldDefs fields;
    TKestrinFieldDef* aid = fields.InternalAddCreated();
    aid->Name = "AID";
    aid->SetFieldDefDataType(aftInteger, 0);
    TKestrinFieldDef* title = fields.InternalAddCreated();
    title->Name = "Title";
    title->SetFieldDefDataType(aftString, 200);
    // No indexes or constraints; the read-back below expects the records in insertion order.
    table->CreateTable(cursor, fields, {}, {});
    std::vector<uint8_t> buffer(table->RecordBufferSize());
    cursor.RecordBuffer = buffer.data();
    const std::vector<TTitle>& titles = Catalogue();
    // The resident size is sampled around the insert loop only, not around the read.
    long before = ResidentBytes();
    // Titles repeat every 20,000 records, but field 0 holds i itself, so record k must read back
    // with AID k.
    for (int64_t i = 0; i < kRecords; ++i) {
      const TTitle& t = titles[i % titles.size()];
      std::fill(buffer.begin(), buffer.end(), 0);
      int32_t n = static_cast<int32_t>(i);
      SetFieldData(0, table->FieldDefs(), &n, buffer.data());
      SetFieldData(1, table->FieldDefs(), t.title.c_str(), buffer.data());
      table->InsertRecord(cursor);
    }
    long grown = ResidentBytes() - before;
    // BeforeFirst makes the first grmNext return the first record.
    cursor.BeforeFirst = true;
    int64_t read = 0;
    while (table->GetRecordBuffer(cursor, grmNext) == grrOK) {
      int32_t n;
      GetFieldData(0, table->FieldDefs(), &n, buffer.data());
      // A mismatch flags the run, but reading continues so that the count check still runs.
      if (n != read) state.SkipWithError("record out of order");
      ++read;
    }
    if (read != kRecords) state.SkipWithError("records lost");
    // The counters describe the last iteration's table.
    state.counters["memory_share_MB"] = static_cast<double>(table->Records()->MemoryBytes()) / 1e6;
    state.counters["resident_growth_MB"] = static_cast<double>(grown) / 1e6;
    // The record file has no name in its folder: its size comes from the open stream.
    kestrin::TKestrinFileStream* recordFile = table->Records()->RecordFile();
    // A null record file reports 0 MB.
    state.counters["record_file_MB"] = recordFile ? static_cast<double>(recordFile->GetSize()) / 1e6 : 0.0;
    delete table;
  }
}

}  // namespace

// Benchmarks run in registration order: the SQLite load reads the file that the SQLite save wrote,
// so that order must stay. Iterations fixes each count instead of letting the library choose one.
BENCHMARK(KestrinSaveZlib9)->Name("catalogue-save/ours")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SqliteWrite)->Name("catalogue-save/sqlite")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(KestrinSaveUncompressed)->Name("catalogue-save-uncompressed/ours")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(KestrinLoad)->Name("catalogue-load/ours")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(SqliteRead)->Name("catalogue-load/sqlite")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(CompressOurs)->Name("catalogue-zlib9/ours")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CompressStockZlib)->Name("catalogue-zlib9/zlib")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(TemporaryAppendMillion)->Name("temporary-append/ours")->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nCatalogue of %zu titles (AnimeInfo + AnimeDesc):\n", Catalogue().size());
  std::printf("  files: ours (ZLIB 9) %ju bytes, SQLite %ju bytes\n", fileSizes["kestrin"], fileSizes["sqlite"]);
  // The ZLIB share is "save" minus "save-none": 180 ms against 60 ms prints 120.0 ms.
  std::printf("  save: %.1f ms, of which body and file %.1f ms, ZLIB level 9 %.1f ms\n", seconds["save"] * 1e3,
              seconds["save-none"] * 1e3, (seconds["save"] - seconds["save-none"]) * 1e3);
  // Removes the folder with every table file and catalogue.db.
  std::filesystem::remove_all(Folder());
  return 0;
}
