// Speed of title recognition: 1,000 noisy list lines (dump titles with
// episode ranges, type words, bracketed notes, parenthesised types and
// alternative names after a separator) recognised against a title index of
// the dump's ~95,000 titles and a catalogue of its ~16,000 AIDs.  Ours runs
// the cascade's SQL texts through the engine's query component; the peer is
// SQLite running the very same SQL texts over the same two tables.  Both
// sides add found titles to the same personal list, on our engine.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/EngineTitleQueries.h"
#include "app/Markup.h"
#include "app/MemoLines.h"
#include "app/NameSearch.h"
#include "app/PersonalList.h"
#include "app/Recognition.h"
#include "app/TitleIndex.h"
#include "app/TitleSearchIndexes.h"
#include "bench/PairReporter.h"
#include "bench/SqliteCount.h"
#include "bench/TitleDump.h"
#include "db/access/KestrinTable.h"
#include "tests/support/CatalogueTables.h"

namespace {

constexpr std::size_t kLines = 1000;

struct Catalogue {
  std::vector<std::pair<int32_t, std::string>> titles;  // every (AID, title)
  std::map<int32_t, std::string> main;                  // the first title of each AID
};

// The dump's titles as the catalogue stores them (characters outside
// Windows-1251 as numeric character references, cut to the index's 200
// characters), and the first one of each AID (cut to AnimeInfo's 100).
const Catalogue& Dump() {
  static const Catalogue catalogue = [] {
    Catalogue c;
    for (bench::TDumpEntry& entry : bench::ReadDumpEntries()) {
      std::string title = zemlato::WideToCharRefs(entry.Title).substr(0, 200);
      if (title.size() < 2) continue;
      c.main.emplace(entry.AID, title.substr(0, 100));
      c.titles.emplace_back(entry.AID, std::move(title));
    }
    std::printf("titles: %zu, AIDs: %zu\n", c.titles.size(), c.main.size());
    return c;
  }();
  return catalogue;
}

// A type code for the catalogue record of `aid` (the dump has none).
int32_t TypeOf(int32_t aid) { return aid % 4; }

// kLines list lines made from dump titles spread over the whole dump, each
// with some noise.
std::vector<std::string> NoisyLines() {
  static const char* const kNoise[] = {" 1-26", " [fansub]", " (TV)", " TV 2", " 1, 2, 5", " (OVA3) [raw]",
                                       " / \xCA\xEE\xE2\xE1\xEE\xE9", "", " Movie", " 13-24 [DVD]"};
  const Catalogue& c = Dump();
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < kLines; ++i) {
    const std::string& title = c.titles[(i * 7919) % c.titles.size()].second;
    lines.push_back(title + kNoise[i % std::size(kNoise)]);
  }
  return lines;
}

const std::vector<std::string> kSeparators = {" / "};

// The dump in our engine, in the catalogue's own tables: AnimeInfo (AID,
// Title, parts and type filled), the title index AnimeTitlesTemp and an
// empty MyList.
struct EngineTables {
  EngineTables() {
    using kestrin::catalogue::Declare;
    using kestrin::catalogue::Tables;
    Declare(info, Tables()[0]);
    Declare(index, Tables()[3]);
    Declare(myList, Tables()[4]);
    for (kestrin::TKestrinTable* table : {&info, &index, &myList}) {
      table->CreateTable();
      table->Open();
    }
    const Catalogue& c = Dump();
    for (const auto& [aid, title] : c.main) {
      info.Append();
      info.FieldByName("AID").SetAsInteger(aid);
      info.FieldByName("Title").SetAsString(title);
      info.FieldByName("parts").SetAsInteger(12);
      info.FieldByName("type").SetAsInteger(TypeOf(aid));
      info.Post();
    }
    for (const auto& [aid, title] : c.titles) {
      index.Append();
      index.FieldByName("AID").SetAsInteger(aid);
      index.FieldByName("Title").SetAsString(title);
      index.FieldByName(std::string(zemlato::kTitleSearchColumn)).SetAsString(zemlato::StoredSearchKey(title));
      index.Post();
    }
    // As the catalogue has them once its title index is built.
    zemlato::CreateTitleSearchIndexes(index, info);
  }

  kestrin::TKestrinTable info;
  kestrin::TKestrinTable index;
  kestrin::TKestrinTable myList;
  zemlato::AidList aids;
  zemlato::PersonalList list{myList, aids};
};

EngineTables& Tables() {
  static EngineTables tables;
  return tables;
}

// The same SQL texts answered by SQLite over the same rows.
class SqliteTitleQueries : public zemlato::ITitleQueries {
 public:
  SqliteTitleQueries() {
    bench::Check(sqlite3_open(":memory:", &db_), db_);
    Exec("CREATE TABLE AnimeInfo(AID INTEGER PRIMARY KEY, Title TEXT, parts INTEGER, type INTEGER);"
         "CREATE TABLE AnimeTitlesTemp(AID INTEGER, Title TEXT, Search TEXT); BEGIN");
    const Catalogue& c = Dump();
    sqlite3_stmt* insert = Prepare("INSERT INTO AnimeInfo VALUES(?, ?, 12, ?)");
    for (const auto& [aid, title] : c.main) {
      sqlite3_bind_int(insert, 1, aid);
      sqlite3_bind_text(insert, 2, title.c_str(), static_cast<int>(title.size()), SQLITE_STATIC);
      sqlite3_bind_int(insert, 3, TypeOf(aid));
      bench::Check(sqlite3_step(insert), db_);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    insert = Prepare("INSERT INTO AnimeTitlesTemp VALUES(?, ?, ?)");
    for (const auto& [aid, title] : c.titles) {
      const std::string key = zemlato::StoredSearchKey(title);
      sqlite3_bind_int(insert, 1, aid);
      sqlite3_bind_text(insert, 2, title.c_str(), static_cast<int>(title.size()), SQLITE_STATIC);
      sqlite3_bind_text(insert, 3, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      bench::Check(sqlite3_step(insert), db_);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec("COMMIT");
  }
  ~SqliteTitleQueries() override { sqlite3_close(db_); }

  std::vector<int32_t> SelectAids(const std::string& sql) override {
    sqlite3_stmt* statement = Prepare(sql);
    std::vector<int32_t> aids;
    while (sqlite3_step(statement) == SQLITE_ROW) aids.push_back(sqlite3_column_int(statement, 0));
    sqlite3_finalize(statement);
    return aids;
  }

  std::vector<zemlato::AnimeInfoRow> SelectInfo(const std::string& sql) override {
    sqlite3_stmt* statement = Prepare(sql);
    std::vector<zemlato::AnimeInfoRow> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      zemlato::AnimeInfoRow row;
      row.AID = sqlite3_column_int(statement, 0);
      row.Title = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
      row.parts = sqlite3_column_int(statement, 2);
      row.type = sqlite3_column_int(statement, 3);
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows;
  }

  std::vector<zemlato::TitleRow> SelectNames(const std::string& sql) override {
    sqlite3_stmt* statement = Prepare(sql);
    std::vector<zemlato::TitleRow> rows;
    while (sqlite3_step(statement) == SQLITE_ROW)
      rows.push_back({sqlite3_column_int(statement, 0), reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))});
    sqlite3_finalize(statement);
    return rows;
  }

 private:
  sqlite3_stmt* Prepare(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    bench::Check(sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr), db_);
    return statement;
  }
  void Exec(const char* sql) { bench::Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), db_); }

  sqlite3* db_ = nullptr;
};

class SilentProgress : public zemlato::IProgressDisplay {
 public:
  void SetText(const zemlato::Message&) override {}
  void Show() override {}
  void ProcessPendingEvents() override {}
  void Hide() override {}
};

// Recognises the noisy lines once per iteration, each run over an empty
// personal list (a listed title is only marked, so a second run would add
// nothing); reports how many lines were found: those whose appended
// outcome starts with an AID rather than a "[count]".
void Recognise(benchmark::State& state, zemlato::ITitleQueries& queries) {
  const std::vector<std::string> lines = NoisyLines();
  EngineTables& tables = Tables();
  SilentProgress progress;
  std::size_t found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    tables.myList.Close();
    tables.myList.EmptyTable();
    tables.myList.Open();
    tables.aids.clear();
    zemlato::MemoLines memo(lines);
    zemlato::RecognitionState recognition;
    state.ResumeTiming();
    zemlato::RecogniseInPlace(memo, kSeparators, queries, tables.list, recognition, progress);
    state.PauseTiming();
    found = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string line = memo.Line(i);
      if (line.size() > lines[i].size() + 1 && line[lines[i].size()] == '\t' &&
          std::isdigit(static_cast<unsigned char>(line[lines[i].size() + 1])))
        ++found;
    }
    state.ResumeTiming();
  }
  state.counters["found"] = static_cast<double>(found);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
}

}  // namespace

int main(int argc, char** argv) {
  Tables();
  zemlato::EngineTitleQueries ours;
  SqliteTitleQueries sqlite;
  benchmark::RegisterBenchmark("recognise/ours", [&](benchmark::State& state) { Recognise(state, ours); })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("recognise/sqlite", [&](benchmark::State& state) { Recognise(state, sqlite); })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  return bench::RunPairs(argc, argv);
}
