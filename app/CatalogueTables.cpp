// The catalogue's tables and files: start-up, "SaveTable", "LoadTable",
// "ClearTable", and the small dataset helpers the other operations share.
#include <exception>
#include <system_error>
#include <utility>

#include "app/BestEffort.h"
#include "app/Catalogue.h"
#include "app/CatalogueSchema.h"
#include "app/DataFolder.h"
#include "app/ReleasedQueries.h"
#include "app/TitleGridSql.h"
#include "kestrin/KestrinHostVariant.h"

namespace zemlato {

namespace {

// Shows nothing; for a catalogue without a window.
class NoProgressDisplay : public IProgressDisplay {
 public:
  void SetText(const Message&) override {}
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
  // From here on every row posted or deleted through the components is a
  // change the files do not hold yet.
  for (kestrin::TKestrinTable* table : {&AnimeInfo(), &AnimeDesc()}) {
    table->AfterPost = table->AfterDelete = [this](kestrin::TKestrinDataSetBase&) { NoteCatalogueChange(); };
  }
  MyList().AfterPost = MyList().AfterDelete = [this](kestrin::TKestrinDataSetBase&) { myListChanged_ = true; };
  titleIndexTimer_.Enable();
}

TCatalogue::~TCatalogue() {
  for (kestrin::TKestrinQuery* query : AllQueries()) query->UnPrepare();
  // A table the engine cannot drop goes with the process's memory anyway.
  for (auto& table : tables_) {
    BestEffort([&] {
      table->Close();
      if (table->Exists()) table->DeleteTable();
    });
  }
}

std::array<SavedTable, 3> TCatalogue::SaveTables() {
  ProgressScope scope(progress_, {MessageId::kSavingTables});
  ReleasedQueries released(AllQueries());
  std::array<SavedTable, 3> saved = {SavedTable{infoFileName_}, SavedTable{descFileName_},
                                     SavedTable{namesFileName_}};
  kestrin::TKestrinTable* tables[] = {&AnimeInfo(), &AnimeDesc(), &AnimeNames()};
  for (std::size_t i = 0; i < saved.size(); ++i) {
    // The engine writes a file beside the old one and renames it over it.
    tables[i]->Close();
    tables[i]->SaveTableToFile(saved[i].file.string(), kestrin::caZLIB, 9, 0);
    tables[i]->Open();
    saved[i].rows = static_cast<std::size_t>(tables[i]->RecordCount());
  }
  released.OpenAfterwards(&catalogueList_);
  catalogueChanged_ = false;
  return saved;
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
  // The tables are the files' now (a missing description file leaves the
  // descriptions as they were, which the next save writes).
  titlesRead_ = false;
  catalogueChanged_ = false;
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
  NoteCatalogueChange();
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
