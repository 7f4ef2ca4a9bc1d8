// The title index built from the catalogue and the grids over it: index
// rows for the synonym cases, the quick filter run against a small
// catalogue (a double quote and ";" searched as text), its timer, manual
// SQL, sorting, the catalogue list following the title grid, and the
// names of the current record.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/JapaneseForm.h"
#include "app/Markup.h"
#include "app/TitleGridSql.h"
#include "app/TitleIndex.h"
#include "kestrin/KestrinHostVariant.h"
#include "tests/support/CatalogueFixture.h"

namespace zemlato {
namespace {

using testing::CatalogueTest;
using testing::Rows;

AnimeInfoRow Title(int32_t aid, std::string title, std::string synonyms = {}) {
  AnimeInfoRow row;
  row.AID = aid;
  row.Title = std::move(title);
  row.Synonyms = std::move(synonyms);
  return row;
}

class CatalogueTitlesTest : public CatalogueTest {
 protected:
  // A small catalogue with its index built.
  TCatalogue& StartWithTitles() {
    TCatalogue& catalogue = Start();
    AddTitle(Title(1, "Naruto", "NARUTO Shippuuden| Naruto the Movie"));
    AddTitle(Title(2, "Say \"Hi\"; again", "Hi;Hi"));
    // The synonym query's WHERE tests its alias Title, that is Synonyms,
    // so a one-character title still gives its synonyms.
    AddTitle(Title(3, "X", "Only synonyms"));
    AddTitle(Title(4, "Tokyo Babylon", "A||B"));
    AddTitle(Title(3030, "C# Corner"));
    catalogue.BuildTitleIndex();
    return catalogue;
  }
};

TEST_F(CatalogueTitlesTest, IndexHasEveryTitleAndSynonymPiece) {
  TCatalogue& catalogue = StartWithTitles();
  EXPECT_FALSE(indexTimer_.enabled);
  EXPECT_EQ(progress_.last, Message{MessageId::kBuildingTitleIndex});
  EXPECT_EQ(progress_.shows, progress_.hides);
  catalogue.SetTempSqlText("select AID,Title from AnimeTitles order by AID,Title;");
  catalogue.RunTempSql();
  EXPECT_EQ(Rows(catalogue.TempGrid()),
            (std::vector<std::string>{"1|Naruto", "1|NARUTO Shippuuden", "1|Naruto the Movie", "2|Hi;Hi",
                                      "2|Say \"Hi\"; again", "3|Only synonyms", "4|", "4|A", "4|B",
                                      "4|Tokyo Babylon", "3030|C# Corner"}));
  // The working copy leaves out titles of one character or none.
  catalogue.SetTempSqlText("select AID,Title from AnimeTitlesTemp where AID=4 order by Title;");
  catalogue.RunTempSql();
  EXPECT_EQ(Rows(catalogue.TempGrid()), (std::vector<std::string>{"4|Tokyo Babylon"}));
  // The title grid ran its first SQL over the working copy.
  EXPECT_EQ(catalogue.TitleGrid().RecordCount(), 8);
  EXPECT_EQ(catalogue.MyList().RecordCount(), 0);
}

TEST_F(CatalogueTitlesTest, IndexKeepsTheLongestNameWhole) {
  // Synonym pieces longer than AnimeInfo's Title column, a Japanese title
  // and a name kept apart in AnimeNames all reach the index whole.
  TCatalogue& catalogue = Start();
  std::string longName(250, 'L');
  longName += "&#12454;&#12457;";
  AddTitle(Title(9, "Long", longName));
  AnimeInfoRow withJap = Title(10, "Ten");
  withJap.Jap = EncodeJapanese(u"十 の 話");
  AddTitle(withJap);
  const std::string apart = std::string(600, 'x') + "&#12354;";
  catalogue.AnimeNames().Append();
  catalogue.AnimeNames().FieldByName("AID").SetAsInteger(10);
  catalogue.AnimeNames().FieldByName("Title").SetAsString(apart);
  catalogue.AnimeNames().Post();
  catalogue.BuildTitleIndex();
  catalogue.SetQuickFilterText(u"LLLウォ");
  catalogue.RunQuickFilter();
  EXPECT_EQ(Rows(catalogue.TitleGrid()), (std::vector<std::string>{"9|" + longName}));
  catalogue.SetQuickFilterText(u"の 話");
  catalogue.RunQuickFilter();
  EXPECT_EQ(Rows(catalogue.TitleGrid()), (std::vector<std::string>{"10|&#21313; &#12398; &#35441;"}));
  catalogue.SetQuickFilterText(u"XXあ");
  catalogue.RunQuickFilter();
  EXPECT_EQ(Rows(catalogue.TitleGrid()), (std::vector<std::string>{"10|" + apart}));
}

TEST_F(CatalogueTitlesTest, QuickFilterReadsDigitsAndWildcardsAsTyped) {
  TCatalogue& catalogue = Start();
  AddTitle(Title(7, "7 Seeds", "7seeds"));
  AddTitle(Title(77, "Area 77"));
  AddTitle(Title(86, "86", "86 Eighty-Six"));
  AddTitle(Title(100, "100% Pascal-sensei", "_summer|Lovely_Complex|Lovely Complex"));
  catalogue.BuildTitleIndex();
  struct Case {
    std::u16string typed;
    std::vector<std::string> rows;  // in the grid's order
  };
  const Case cases[] = {
      // Digits followed by anything else are a name, not an AID.
      {u"7seeds", {"7|7seeds"}},
      {u"86 eighty", {"86|86 Eighty-Six"}},
      {u"77th", {}},
      // Digits alone are an AID, whose names come first.
      {u"86", {"86|86", "86|86 Eighty-Six"}},
      {u" 7 ", {"7|7 Seeds", "7|7seeds"}},
      {u"7", {"7|7 Seeds", "7|7seeds", "77|Area 77"}},
      // "%" and "_" typed are plain characters.
      {u"%", {"100|100% Pascal-sensei"}},
      {u"_", {"100|Lovely_Complex", "100|_summer"}},
      {u"0%", {"100|100% Pascal-sensei"}},
      {u"y_c", {"100|Lovely_Complex"}},
      {u"_s", {"100|_summer"}},
      {u"o_", {}},
      {u"%%", {}},
      {u"\\", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    catalogue.SetQuickFilterText(c.typed);
    catalogue.RunQuickFilter();
    EXPECT_EQ(Rows(catalogue.TitleGrid()), c.rows);
  }
}

TEST_F(CatalogueTitlesTest, QuickFilterFindsTitlesAsText) {
  TCatalogue& catalogue = StartWithTitles();
  struct Case {
    std::u16string typed;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {u"naruto", {"1|NARUTO Shippuuden", "1|Naruto", "1|Naruto the Movie"}},
      {u"\"shippuuden\"", {"1|NARUTO Shippuuden"}},
      {u"3030", {"3030|C# Corner"}},
      {u"c#", {"3030|C# Corner"}},
      {u"30", {}},  // no AID 30; "3030" is an AID, not a name
      {u"\"babylon\"", {"4|Tokyo Babylon"}},
      {u"hi\"; again", {"2|Say \"Hi\"; again"}},
      {u"i;h", {"2|Hi;Hi"}},
      {u"\" or 1=1 or \"", {}},
      {u"%", {}},  // a plain character, which no name here holds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    catalogue.SetQuickFilterText(c.typed);
    catalogue.RunQuickFilter();
    EXPECT_EQ(catalogue.TitleGridSqlText(), QuickFilterSql(c.typed));
    EXPECT_EQ(catalogue.TitleGrid().SQL(), catalogue.TitleGridSqlText());
    std::vector<std::string> rows = Rows(catalogue.TitleGrid());
    std::vector<std::string> expected = c.rows;
    std::sort(rows.begin(), rows.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected);
  }
  // Nothing typed: every working title by title.
  catalogue.SetQuickFilterText(u"");
  catalogue.RunQuickFilter();
  EXPECT_EQ(catalogue.TitleGridSqlText(), kAllTitlesByTitleSql);
  EXPECT_EQ(Rows(catalogue.TitleGrid()).front(), "3030|C# Corner");
}

TEST_F(CatalogueTitlesTest, AnAidTypedListsItsRowsFirst) {
  TCatalogue& catalogue = Start();
  AddTitle(Title(1, "Room 239", "Another 239"));
  AddTitle(Title(97, "Na&#239;ve"));  // the digits of a reference never match
  AddTitle(Title(239, "Eva", "&#1045;&#1074;&#1072;"));
  AddTitle(Title(2390, "Nothing here"));
  catalogue.BuildTitleIndex();
  catalogue.SetQuickFilterText(u"239");
  catalogue.RunQuickFilter();
  EXPECT_EQ(Rows(catalogue.TitleGrid()),
            (std::vector<std::string>{"239|Eva", "239|&#1045;&#1074;&#1072;", "1|Room 239", "1|Another 239"}));

  // Bad input searches something sensible and changes no name.
  const std::vector<std::string> before = Rows(catalogue.AnimeTitlesTemp());
  struct Case {
    std::u16string typed;
    std::size_t rows;
  };
  const Case cases[] = {
      {u"239" + std::u16string(1 << 20, u'進'), 0},  // a pasted megabyte: a name too long for any
      {u"&#;", 0}, {u"&#99999999;", 0}, {u"Na&#239", 0}, {u"Na&#239;", 1}, {u"\xD800", 0}, {u"a\xDC00", 0},
  };
  for (const Case& c : cases) {
    catalogue.SetQuickFilterText(c.typed);
    catalogue.RunQuickFilter();
    EXPECT_EQ(catalogue.TitleGrid().RecordCount(), static_cast<int64_t>(c.rows)) << c.typed.size();
  }
  EXPECT_EQ(Rows(catalogue.AnimeTitlesTemp()), before);
}

TEST_F(CatalogueTitlesTest, QuickFilterRunsOnceAfterTheLastChange) {
  TCatalogue& catalogue = StartWithTitles();
  int runs = 0;
  for (const char16_t* typed : {u"n", u"na", u"nar", u"naru", u"narut"}) {
    catalogue.SetQuickFilterText(typed);
    EXPECT_TRUE(filterTimer_.enabled);
  }
  EXPECT_EQ(filterTimer_.starts, 5);
  while (filterTimer_.enabled) {
    catalogue.RunQuickFilter();
    ++runs;
  }
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(catalogue.TitleGrid().RecordCount(), 3);
}

TEST_F(CatalogueTitlesTest, ManualSqlSortingAndFollowing) {
  TCatalogue& catalogue = StartWithTitles();
  catalogue.SetTitleGridSqlText(std::string(kAllTitlesByTitleSql));
  catalogue.RunTitleGridSql();
  EXPECT_EQ(Rows(catalogue.TitleGrid()).front(), "3030|C# Corner");
  catalogue.SetTitleGridSqlText("select AID,Title from AnimeTitlesTemp order by AID;");
  catalogue.RunTitleGridSql();
  EXPECT_EQ(catalogue.TitleGridAid(), 1);

  catalogue.SetTitleGridSqlText("select * from AnimeTitlesTemp where AID=4;");
  catalogue.RunTitleGridSql();
  EXPECT_EQ(catalogue.TitleGridAid(), 4);
  catalogue.RebuildCatalogueList();
  catalogue.FollowTitleGrid();
  EXPECT_EQ(catalogue.CatalogueListAid(), 4);

  // A broken statement is the engine's error; the field keeps the text.
  catalogue.SetTitleGridSqlText("select from where");
  EXPECT_THROW(catalogue.RunTitleGridSql(), std::exception);
  EXPECT_EQ(catalogue.TitleGridSqlText(), "select from where");
}

TEST_F(CatalogueTitlesTest, NamesOfTheCurrentRecord) {
  TCatalogue& catalogue = StartWithTitles();
  ASSERT_TRUE(
      catalogue.AnimeInfo().Locate("AID", {kestrin::THostVariant::Integer(kestrin::varInteger, 1)}, 0));
  catalogue.CurrentRecordChanged();
  EXPECT_TRUE(namesTimer_.enabled);
  catalogue.LoadRecordNames();
  EXPECT_FALSE(namesTimer_.enabled);
  EXPECT_EQ(catalogue.NamesGrid().SQL(), "select Title from AnimeTitles where AID=1;");
  EXPECT_EQ(catalogue.NamesGrid().RecordCount(), 3);
  EXPECT_EQ(catalogue.CurrentNameForms(), FormsOfName(catalogue.NamesGrid().FieldByName("Title").AsString()));

  // Japanese forms: references become characters.
  AddTitle(Title(5, "Seikai", "&#26143;&#30028;"));
  catalogue.BuildTitleIndex();
  ASSERT_TRUE(
      catalogue.AnimeInfo().Locate("AID", {kestrin::THostVariant::Integer(kestrin::varInteger, 5)}, 0));
  catalogue.LoadRecordNames();
  catalogue.NamesGrid().Last();
  EXPECT_EQ(catalogue.CurrentNameForms().japanese, u"星界");
}

}  // namespace
}  // namespace zemlato
