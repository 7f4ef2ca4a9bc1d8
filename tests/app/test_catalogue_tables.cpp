// The catalogue's start-up and its whole-catalogue operations: the tables
// after a start in an empty folder, with only the title file, with a
// damaged title file; save, clear and load giving back the same rows.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/CatalogueSchema.h"
#include "app/GenreFilter.h"
#include "app/TitleGridSql.h"
#include "tests/support/CatalogueFixture.h"

namespace zemlato {
namespace {

using testing::CatalogueTest;
using testing::Rows;

const AnimeInfoRow kNaruto{
    239, "Naruto",         "1.jpg",         220, 2002, 5, 6, 7, 790, "", "Naruto Shippuden| NRT", "nrt",
    1,   "Studio Pierrot", "http://naruto", ""};
const AnimeInfoRow kAkira{1, "Akira", "", 1, 1988, 0, 0, 0, 0, "", "", "", 3, "", "", ""};

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(CatalogueTest, StartsInAnEmptyFolderWithEveryTableOpenAndEmpty) {
  TCatalogue& catalogue = Start();
  EXPECT_EQ(catalogue.StartupError(), "");
  for (kestrin::TKestrinTable* table :
       {&catalogue.AnimeInfo(), &catalogue.AnimeDesc(), &catalogue.AnimeTitles(),
        &catalogue.AnimeTitlesTemp(), &catalogue.MyList()}) {
    SCOPED_TRACE(table->TableName());
    EXPECT_TRUE(table->Active());
    EXPECT_EQ(table->RecordCount(), 0);
  }
  EXPECT_EQ(catalogue.DataFolder(), folder_.string() + "/");
  EXPECT_EQ(catalogue.InfoFileName(), folder_ / "anime_info.ctb");
  EXPECT_EQ(catalogue.DescFileName(), folder_ / "anime_desc.ctb");
  EXPECT_TRUE(catalogue.CatalogueList().Active());
  EXPECT_EQ(catalogue.CatalogueList().SQL(), kCatalogueListSql);
  EXPECT_EQ(catalogue.TitleGridSqlText(), kTitleGridInitialSql);
  // The index is built by the first timer, once the window runs.
  EXPECT_TRUE(indexTimer_.enabled);
  EXPECT_FALSE(filterTimer_.enabled);
  EXPECT_FALSE(std::filesystem::exists(catalogue.InfoFileName()));
}

TEST_F(CatalogueTest, SaveClearLoadGivesBackTheSavedRows) {
  TCatalogue& catalogue = Start();
  AddTitle(kNaruto, "A ninja.<br>Long.");
  AddTitle(kAkira);
  const std::vector<std::string> info = Rows(catalogue.AnimeInfo());
  const std::vector<std::string> desc = Rows(catalogue.AnimeDesc());
  catalogue.SaveTables();
  EXPECT_EQ(progress_.last, Message{MessageId::kSavingTables});
  EXPECT_EQ(progress_.shows, 1);
  EXPECT_EQ(progress_.hides, 1);
  // The list is read again after a save.
  EXPECT_EQ(catalogue.CatalogueList().RecordCount(), 2);

  catalogue.ClearTables();
  EXPECT_EQ(catalogue.AnimeInfo().RecordCount(), 0);
  EXPECT_EQ(catalogue.AnimeDesc().RecordCount(), 0);
  catalogue.LoadTables();
  EXPECT_EQ(Rows(catalogue.AnimeInfo()), info);
  EXPECT_EQ(Rows(catalogue.AnimeDesc()), desc);

  // A new start finds the same catalogue.
  TCatalogue& again = Start();
  EXPECT_EQ(again.StartupError(), "");
  EXPECT_EQ(Rows(again.AnimeInfo()), info);
  EXPECT_EQ(Rows(again.AnimeDesc()), desc);
  EXPECT_EQ(again.CatalogueList().RecordCount(), 2);
}

TEST_F(CatalogueTest, NamesKeptApartAreSavedAndLoadedWithTheCatalogue) {
  TCatalogue& catalogue = Start();
  AddTitle(kNaruto);
  kestrin::TKestrinTable& names = catalogue.AnimeNames();
  names.Append();
  names.FieldByName("AID").SetAsInteger(kNaruto.AID);
  names.FieldByName("Title").SetAsString(std::string(400, 'n') + "&#12490;");
  names.Post();
  const std::vector<std::string> saved = Rows(names);
  catalogue.SaveTables();
  EXPECT_EQ(catalogue.NamesFileName(), folder_ / "anime_names.ctb");
  EXPECT_TRUE(std::filesystem::exists(catalogue.NamesFileName()));
  catalogue.ClearTables();
  EXPECT_EQ(catalogue.AnimeNames().RecordCount(), 0);
  TCatalogue& again = Start();
  EXPECT_EQ(Rows(again.AnimeNames()), saved);

  // A catalogue saved before names were kept apart loads as it did.
  std::filesystem::remove(again.NamesFileName());
  TCatalogue& older = Start();
  EXPECT_EQ(older.StartupError(), "");
  EXPECT_EQ(older.AnimeInfo().RecordCount(), 1);
  EXPECT_EQ(older.AnimeNames().RecordCount(), 0);
}

TEST_F(CatalogueTest, OnlyTheTitleFileLoadsTheTitlesWithoutDescriptions) {
  Start();
  AddTitle(kNaruto, "desc");
  catalogue_->SaveTables();
  std::filesystem::remove(catalogue_->DescFileName());
  TCatalogue& catalogue = Start();
  EXPECT_EQ(catalogue.AnimeInfo().RecordCount(), 1);
  EXPECT_EQ(catalogue.AnimeDesc().RecordCount(), 0);
  // The list lets go of AnimeInfo for the load and runs again after it.
  EXPECT_EQ(catalogue.CatalogueList().RecordCount(), 1);
}

TEST_F(CatalogueTest, DamagedTitleFileStartsAnEmptyUsableCatalogueAndStaysOnDisk) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"garbage", "this is not a table file at all"},
      {"empty", ""},
      {"signature only", "ZQM1"},
  };
  for (const Case& damaged : cases) {
    SCOPED_TRACE(damaged.name);
    {
      std::ofstream out(folder_ / "anime_info.ctb", std::ios::binary);
      out << damaged.bytes;
    }
    TCatalogue& catalogue = Start();
    EXPECT_NE(catalogue.StartupError(), "");
    EXPECT_TRUE(catalogue.AnimeInfo().Active());
    EXPECT_EQ(catalogue.AnimeInfo().RecordCount(), 0);
    EXPECT_EQ(FileBytes(folder_ / "anime_info.ctb"), damaged.bytes);
    // Usable: a title goes in and the index finds it.
    AddTitle(kNaruto);
    catalogue.BuildTitleIndex();
    EXPECT_EQ(catalogue.AnimeTitles().RecordCount(), 4);  // title, two synonyms, short name
  }
}

TEST_F(CatalogueTest, ClearSavesNothing) {
  TCatalogue& catalogue = Start();
  AddTitle(kAkira);
  catalogue.SaveTables();
  const std::string saved = FileBytes(catalogue.InfoFileName());
  catalogue.ClearTables();
  EXPECT_EQ(FileBytes(catalogue.InfoFileName()), saved);
}

}  // namespace
}  // namespace zemlato
