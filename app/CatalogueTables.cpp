// The catalogue's tables and files: start-up, "SaveTable", "LoadTable",
// "ClearTable", and the small dataset helpers the other operations share.
#include <exception>
#include <system_error>
#include <utility>

#include "app/Catalogue.h"
#include "app/CatalogueSchema.h"
#include "app/DataFolder.h"
#include "app/ReleasedQueries.h"
#include "app/TitleGridSql.h"
#include "db/access/KestrinHostVariant.h"

namespace zemlato {

namespace {

// Shows nothing; for a catalogue without a window.
class NoProgressDisplay : public IProgressDisplay {
 public:
  void SetText(const std::u16string&) override {}
  void Show() override {}
  void ProcessPendingEvents() override {}
  void Hide() override {}
};

// The folder as text, ending in one separator (an empty folder is the
// current one).
std::string FolderText(const std::filesystem::path& folder) {
  constexpr char kSeparator = std::filesystem::path::preferred_separator;
  std::string text = folder.empty() ? std::string(".") : folder.string();
  if (text.back() != kSeparator) text += kSeparator;
  return text;
}

}  // namespace

TCatalogue::TCatalogue(const std::filesystem::path& dataFolder, CatalogueWindow window)
    : noProgress_(window.progress ? nullptr : std::make_unique<NoProgressDisplay>()),
      progress_(window.progress ? *window.progress : *noProgress_),
      titleIndexTimer_(window.titleIndexTimer ? *window.titleIndexTimer : noTimer_),
      quickFilterTimer_(window.quickFilterTimer ? *window.quickFilterTimer : noTimer_),
      recordNamesTimer_(window.recordNamesTimer ? *window.recordNamesTimer : noTimer_) {
  // The components as the window declares them: every table with its
  // definitions, the queries with their first SQL.  Tables a previous
  // catalogue of this process left in the memory database are recreated
  // empty, so every table starts open and empty.
  for (int i = 0; i < kCatalogueTableCount; ++i) {
    tables_[i] = std::make_unique<kestrin::TKestrinTable>();
    DeclareTable(*tables_[i], CatalogueTableDecls()[i]);
    Recreate(*tables_[i]);
  }
  titleGridSqlText_ = kTitleGridInitialSql;
  titleGrid_.SetSQL(titleGridSqlText_);
  catalogueList_.SetSQL(std::string(kCatalogueListSql));
  catalogueList_.Open();
  batchMove_.Source = &tempGrid_;
  batchMove_.Mode = kestrin::batCopy;

  CatalogueFiles files = FilesIn(dataFolder);
  dataFolder_ = FolderText(dataFolder);
  infoFileName_ = files.info;
  descFileName_ = files.desc;
  namesFileName_ = files.names;

  try {
    LoadTables();
  } catch (const std::exception& error) {
    // A damaged or foreign file: the catalogue starts empty instead, and
    // the file stays on disk as it is.
    startupError_ = error.what();
    ReleasedQueries released(AllQueries());
    for (int i : {kAnimeInfoTable, kAnimeDescTable, kAnimeNamesTable}) {
      tables_[i]->Close();
      DeclareTable(*tables_[i], CatalogueTableDecls()[i]);
      Recreate(*tables_[i]);
    }
  }
  Recreate(AnimeTitlesTemp());
  titleIndexTimer_.Enable();
}

TCatalogue::~TCatalogue() {
  for (kestrin::TKestrinQuery* query : AllQueries()) query->UnPrepare();
  for (auto& table : tables_) {
    try {
      table->Close();
      if (table->Exists()) table->DeleteTable();
    } catch (const std::exception&) {
      // The memory database goes with the process anyway.
    }
  }
}

void TCatalogue::SaveTables() {
  ProgressScope scope(progress_, std::u16string(kSavingTablesText));
  ReleasedQueries released(AllQueries());
  const std::pair<kestrin::TKestrinTable*, const std::filesystem::path*> files[] = {
      {&AnimeInfo(), &infoFileName_}, {&AnimeNames(), &namesFileName_}, {&AnimeDesc(), &descFileName_}};
  for (const auto& [table, file] : files) {
    table->Close();
    table->SaveTableToFile(file->string(), kestrin::caZLIB, 9, 0);
    table->Open();
  }
  released.OpenAfterwards(&catalogueList_);
}

void TCatalogue::LoadTables() {
  std::error_code ignored;
  if (!std::filesystem::exists(infoFileName_, ignored)) return;
  ReleasedQueries released(AllQueries());
  AnimeInfo().Close();
  AnimeInfo().LoadTableFromFile(infoFileName_.string());
  AnimeInfo().Open();
  if (std::filesystem::exists(namesFileName_, ignored)) {
    AnimeNames().Close();
    AnimeNames().LoadTableFromFile(namesFileName_.string());
    AnimeNames().Open();
  } else {
    Recreate(AnimeNames());
  }
  if (!std::filesystem::exists(descFileName_, ignored)) return;
  AnimeDesc().Close();
  AnimeDesc().LoadTableFromFile(descFileName_.string());
  AnimeDesc().Open();
  released.OpenAfterwards(&catalogueList_);
}

void TCatalogue::ClearTables() {
  ReleasedQueries released(AllQueries());
  Recreate(AnimeInfo());
  Recreate(AnimeNames());
  Recreate(AnimeDesc());
}

void TCatalogue::Recreate(kestrin::TKestrinTable& table) {
  table.Close();
  table.CreateTable();
  table.Open();
}

void TCatalogue::Run(kestrin::TKestrinQuery& query, const std::string& sql) {
  query.SetSQL(sql);
  query.Close();
  query.Open();
}

bool TCatalogue::LocateAid(kestrin::TKestrinDataSet& table, int32_t aid) {
  return table.Locate("AID", {kestrin::THostVariant::Integer(kestrin::varInteger, aid)}, 0);
}

std::array<kestrin::TKestrinQuery*, 4> TCatalogue::AllQueries() {
  return {&titleGrid_, &namesGrid_, &catalogueList_, &tempGrid_};
}

void TCatalogue::RefreshCatalogueList() {
  catalogueList_.Close();
  catalogueList_.Open();
}

}  // namespace zemlato
