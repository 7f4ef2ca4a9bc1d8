// The personal list: the id-list imports with both check-box settings, the
// export lines, and saving and loading the list's file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/IdListImport.h"
#include "app/ListExport.h"
#include "app/MemoLines.h"
#include "app/MyListLine.h"
#include "tests/support/PersonalListTables.h"
#include "tests/support/ScratchFolder.h"

namespace zemlato {
namespace {

using testing::PersonalListTables;
using testing::Title;
using Lines = std::vector<std::string>;

// Built once, as a function-local static. The last argument is the AnimeNfo id the AnimeNfo import
// matches: 77 is shared by AIDs 20 and 21, and 50 belongs to 1234.
const std::vector<AnimeInfoRow>& Catalogue() {
  static const std::vector<AnimeInfoRow> titles = {
      Title(20, "Alpha", 26, 1, "", 77),
      Title(21, "Alpha Beta", 2, 2, "", 77),
      Title(1234, "Some title", 13, 1, "", 50),
  };
  return titles;
}

// Collects the AIDs in the list's row order.
std::vector<int32_t> ListedAids(PersonalListTables& tables) {
  std::vector<int32_t> aids;
  for (const MyListRow& row : tables.list.Rows()) aids.push_back(row.AID);
  return aids;
}

TEST(IdListImport, BothCheckBoxSettingsLeaveTheMemoAsTheyChoose) {
  // The input covers a header, a found id, an unknown id, an empty line, an id followed by a
  // space, and a repeat of an id already found.
  const Lines aidList = {"AID\tTitle", "1234\tSome title\tx", "999\tNope", "", "20 Alpha", "1234\tagain"};
  const Lines nfoList = {"77\tAlpha sheet", "50 x", "12 none", "header"};
  struct Case {
    const char* name;
    IdKind kind;
    Lines memo;
    IdImportOptions options;
    Lines left;
    std::vector<int32_t> listed;
  };
  // The first option removes lines whose title was added and the second removes lines already
  // listed; a cleared option keeps the line with a bracketed prefix instead. Lines that do not
  // start with an id stay as they are.
  const Case cases[] = {
      {"AniDB, both checked", IdKind::AniDB, aidList, {true, true},
       {"AID\tTitle", "[unknown] 999\tNope", ""}, {1234, 20}},
      {"AniDB, both cleared", IdKind::AniDB, aidList, {false, false},
       {"AID\tTitle", "[1234 Some title] 1234\tSome title\tx", "[unknown] 999\tNope", "", "[20 Alpha] 20 Alpha",
        "[already 1234] 1234\tagain"},
       {1234, 20}},
      {"AniDB, added removed, listed kept", IdKind::AniDB, aidList, {true, false},
       {"AID\tTitle", "[unknown] 999\tNope", "", "[already 1234] 1234\tagain"}, {1234, 20}},
      // Two titles share the AnimeNfo id 77: the later prefix comes first.
      {"AnimeNfo, both cleared", IdKind::AnimeNfo, nfoList, {false, false},
       {"[21 Alpha Beta] [20 Alpha] 77\tAlpha sheet", "[1234 Some title] 50 x", "[unknown] 12 none", "header"},
       {20, 21, 1234}},
      // A removed line still adds the later titles of its result.
      {"AnimeNfo, both checked", IdKind::AnimeNfo, nfoList, {true, true},
       {"[unknown] 12 none", "header"}, {20, 21, 1234}},
  };
  for (const Case& c : cases) {
    PersonalListTables tables(Catalogue());
    MemoLines memo(c.memo);
    ImportIdList(c.kind, memo, tables.queries, tables.list, c.options);
    EXPECT_EQ(memo.Lines(), c.left) << c.name;
    EXPECT_EQ(ListedAids(tables), c.listed) << c.name;
    // The aid list has to stay in step with the list's rows.
    EXPECT_EQ(tables.aids, c.listed) << c.name;
  }
}

TEST(IdListImport, PastedLineIsTheCommentAndASecondImportFindsEverythingListed) {
  PersonalListTables tables(Catalogue());
  const Lines list = {"1234\tSome title\t\xE9", "20\tAlpha"};
  MemoLines memo(list);
  ImportIdList(IdKind::AniDB, memo, tables.queries, tables.list, {false, false});
  // Each comment is the whole pasted line, including the byte above 127.
  EXPECT_EQ(tables.list.Rows(), (std::vector<MyListRow>{{1234, list[0]}, {20, list[1]}}));

  MemoLines again(list);
  ImportIdList(IdKind::AniDB, again, tables.queries, tables.list, {false, false});
  // The second import only marks both lines as already listed and adds no rows.
  EXPECT_EQ(again.Lines(), (Lines{"[already 1234] " + list[0], "[already 20] " + list[1]}));
  EXPECT_EQ(tables.list.Rows().size(), 2u);
}

TEST(IdListImport, JunkHugeAndNegativeIdsAreUnknownOrLeftAlone) {
  PersonalListTables tables(Catalogue());
  const Lines junk = {"abc",          "-5\tneg",       "99999999999\thuge", "-99999999999", "0x10",
                      "+1234 plus",   "  20 indented", "\x01\xFF\"%",        "1234\"; drop table MyList; --",
                      std::string(5000, '7')};
  MemoLines memo(junk);
  ASSERT_NO_THROW(ImportIdList(IdKind::AniDB, memo, tables.queries, tables.list, {false, false}));
  // Lines not starting with an id, such as "abc" and "0x10", stay unchanged. Negative, overflowing
  // and 5000-digit ids are unknown, while a leading plus and leading spaces still find the title.
  // The quoted text counts only as a line starting with 1234, which is already listed.
  EXPECT_EQ(memo.Lines(), (Lines{"abc", "[unknown] -5\tneg", "[unknown] 99999999999\thuge", "[unknown] -99999999999",
                                 "0x10", "[1234 Some title] +1234 plus", "[20 Alpha]   20 indented", "\x01\xFF\"%",
                                 "[already 1234] 1234\"; drop table MyList; --",
                                 "[unknown] " + std::string(5000, '7')}));
  MemoLines nfo(junk);
  ASSERT_NO_THROW(ImportIdList(IdKind::AnimeNfo, nfo, tables.queries, tables.list, {true, true}));
  // A comment longer than the field keeps its first 2048 bytes.
  tables.list.Add(1, std::string(5000, 'c'));
  // The stored comment is cut to kMyListCommentSize bytes.
  EXPECT_EQ(tables.list.Rows().back().Comment, std::string(kMyListCommentSize, 'c'));
}

TEST(ListExport, PastedLinesAsTheyAreOthersBuiltFromTheCatalogue) {
  AnimeInfoRow alpha = Title(7, "Alpha", 26, 1);
  alpha.Producer = "Sunrise";
  alpha.genres = std::string(1, '\xFF') + std::string(38, ' ');
  alpha.genres[1] = 'A';   // Action
  alpha.genres[16] = 'P';  // Mecha
  PersonalListTables tables({alpha});
  EXPECT_TRUE(ExportLines(tables.list.Rows(), tables.queries).empty());

  // Comments longer than 10 characters are exported as they are; shorter ones get a line built
  // from the catalogue.
  tables.list.Add(1234, "1234\tNaruto\tTV");  // more than 10 characters
  tables.list.Add(7, "");
  tables.list.Add(7, "0123456789");  // 10 characters: not a pasted line
  tables.list.Add(55, "");           // no longer in the catalogue
  // This long comment is exported with its trailing "\n\" text removed.
  tables.list.Add(7, "7\t0\t\tAlpha\t26 TV\t?\t?\t0\t...\tSunrise\t\tauto\tN\t\\n\\");  // saved by an earlier version
  // The genres are written as names, each followed by ", ", so the list ends in a comma and a
  // space.
  const std::string alphaLine = "7\t\t\tAlpha\t26 TV\t?\t?\t0\t...\tSunrise\tAction, Mecha, \tauto\tN\t";
  EXPECT_EQ(ExportLines(tables.list.Rows(), tables.queries),
            (Lines{"1234\tNaruto\tTV", alphaLine, alphaLine, "55\t\t\t\t\t?\t?\t0\t...\t\t\tauto\tN\t",
                   "7\t0\t\tAlpha\t26 TV\t?\t?\t0\t...\tSunrise\t\tauto\tN\t"}));
  EXPECT_EQ(MyListLine(7, alpha), alphaLine);
}

class ListFile : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so the scratch folder exists before folder and
  // file are taken from it.
  testing::ScratchFolder scratch{"zemlato-mylist"};
  std::filesystem::path folder = scratch.Path();
  std::filesystem::path file = folder / kMyListFileName;
  PersonalListTables tables{Catalogue()};
};

// Rows added after the save are dropped by Load, which rebuilds the aid list from the file. The
// 2048-byte comment of high bytes survives the round trip.
TEST_F(ListFile, SaveAndLoadGiveBackTheRowsAndRebuildTheAids) {
  const std::vector<MyListRow> rows = {{20, "20\tAlpha"}, {1234, ""}, {20, std::string(2048, '\xE9')}};
  for (const MyListRow& row : rows) tables.list.Add(row.AID, row.Comment);
  tables.list.Save(file);
  EXPECT_TRUE(tables.myList.Active());

  tables.list.Add(21, "later");
  tables.aids.push_back(99);
  ASSERT_TRUE(tables.list.Load(file));
  EXPECT_TRUE(tables.myList.Active());
  EXPECT_EQ(tables.list.Rows(), rows);
  EXPECT_EQ(tables.aids, (std::vector<int32_t>{20, 1234, 20}));
}

// A missing file makes Load return false and leaves both the rows and the aid list untouched.
TEST_F(ListFile, MissingFileChangesNothing) {
  tables.list.Add(20, "x");
  EXPECT_FALSE(tables.list.Load(file));
  EXPECT_EQ(tables.aids, (std::vector<int32_t>{20}));
  EXPECT_EQ(tables.list.Rows().size(), 1u);
}

TEST_F(ListFile, FailedSaveKeepsThePreviousFileAndTheTableOpen) {
  tables.list.Add(20, "first");
  tables.list.Save(file);
  const auto saved = std::filesystem::file_size(file);
  tables.list.Add(21, "second");
  // The file beside it cannot be written: a folder stands in its place.
  std::filesystem::create_directories(folder / "myanime.ctb.new");
  // Save has to fail because the test blocks the name myanime.ctb.new beside the file with a
  // folder. The old file keeps its size and the table stays open.
  EXPECT_ANY_THROW(tables.list.Save(file));
  EXPECT_TRUE(tables.myList.Active());
  EXPECT_EQ(std::filesystem::file_size(file), saved);
  // Saving into a folder that does not exist also throws, and the table stays open.
  EXPECT_ANY_THROW(tables.list.Save(folder / "no-such-folder" / "myanime.ctb"));
  EXPECT_TRUE(tables.myList.Active());
  ASSERT_TRUE(tables.list.Load(file));
  EXPECT_EQ(tables.list.Rows(), (std::vector<MyListRow>{{20, "first"}}));
}

TEST_F(ListFile, UnreadableFileThrowsAndKeepsTheList) {
  tables.list.Add(20, "kept");
  std::ofstream(file, std::ios::binary) << "not a table file";
  // A file that is not a table makes Load throw, and the rows and the aid list loaded earlier stay
  // as they were.
  EXPECT_ANY_THROW(tables.list.Load(file));
  EXPECT_TRUE(tables.myList.Active());
  EXPECT_EQ(tables.list.Rows(), (std::vector<MyListRow>{{20, "kept"}}));
  EXPECT_EQ(tables.aids, (std::vector<int32_t>{20}));
}

}  // namespace
}  // namespace zemlato
