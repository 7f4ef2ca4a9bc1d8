// The title index rows of one catalogue record, the names query of the
// current record and the Japanese forms of a name.
#include <gtest/gtest.h>

#include "app/JapaneseForm.h"
#include "app/Markup.h"
#include "app/RecordNames.h"
#include "app/TitleIndex.h"

namespace zemlato {
namespace {

TEST(TitleIndex, RowsOfOneRecordForEachSynonymCase) {
  struct Case {
    std::string title, synonyms;
    std::vector<TitleRow> rows;
  };
  const Case cases[] = {
      {"Naruto", "", {{7, "Naruto"}}},
      {"Naruto", "   ", {{7, "Naruto"}}},
      {"Naruto", "A| B|C", {{7, "Naruto"}, {7, "A"}, {7, "B"}, {7, "C"}}},
      {"Naruto", "A||B", {{7, "Naruto"}, {7, "A"}, {7, ""}, {7, "B"}}},
      {"Naruto", " A |  B  ", {{7, "Naruto"}, {7, "A"}, {7, "B"}}},
      {"Naruto", "A| ", {{7, "Naruto"}, {7, "A"}, {7, ""}}},
      {"Naruto", "||", {{7, "Naruto"}, {7, ""}, {7, ""}, {7, ""}}},
      // Synonyms of one character or none give no row (the build's query
      // asks for more than one character of the synonyms text).
      {"Naruto", "|", {{7, "Naruto"}}},
      {"Naruto", "Row one|title 2| Row two", {{7, "Naruto"}, {7, "Row one"}, {7, "title 2"}, {7, "Row two"}}},
      // A title of one character or none gives no row of its own.
      {"X", "A| B|C", {{7, "A"}, {7, "B"}, {7, "C"}}},
      {"", "A", {}},
      {"Xy", "Zz", {{7, "Xy"}, {7, "Zz"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(TitleIndexRows(7, c.title, c.synonyms), c.rows) << c.synonyms;
}

TEST(TitleIndex, ShortNamesJapaneseTitleAndNamesKeptApartJoinOnceEach) {
  const std::vector<std::string> apart = {"&#12490;&#12523;&#12488;", "Extra", "Naruto"};
  EXPECT_EQ(TitleIndexRows(7, "Naruto", "Naruto TV", "NTV|Naruto|N", EncodeJapanese(u"ナルト"), apart),
            (std::vector<TitleRow>{{7, "Naruto"}, {7, "Naruto TV"}, {7, "NTV"}, {7, "N"},
                                   {7, "&#12490;&#12523;&#12488;"}, {7, "Extra"}}));
  // A record whose title is too short still gives them.
  EXPECT_EQ(TitleIndexRows(8, "X", "", "", "", {"Extra"}), (std::vector<TitleRow>{{8, "Extra"}}));
}

TEST(TitleIndex, WorkingCopyKeepsTitlesLongerThanOneCharacter) {
  std::vector<std::string> working;
  for (const TitleRow& row : TitleIndexRows(1, "Naruto", "A||Bc| D"))
    if (IsWorkingTitle(row.Title)) working.push_back(row.Title);
  EXPECT_EQ(working, (std::vector<std::string>{"Naruto", "Bc"}));
}

TEST(RecordNames, QueriesTheNamesOfTheCurrentRecord) {
  EXPECT_EQ(RecordNamesSql(3030), "select Title from AnimeTitles where AID=3030;");
}

TEST(RecordNames, ShowsANameAsCharactersAndAsReferences) {
  struct Case {
    std::string name;
    NameForms forms;
  };
  const Case cases[] = {
      {"&#26143;&#30028;", {u"星界", u"&#26143;&#30028;"}},
      // A name of the index is stored text, Cyrillic included; "#" is a
      // plain character there.
      {"C# &#26085;&#26412;", {u"C# 日本", u"C# &#26085;&#26412;"}},
      {"\xC5\xE2\xE0", {u"Ева", u"Ева"}},
      // A name stored by an older version shows as it is stored now.
      {"&#8212;&#55357;&#56832;", {u"—😀", u"—&#128512;"}},
      {"Seikai no Senki", {u"Seikai no Senki", u"Seikai no Senki"}},
      {"", {u"", u""}},
  };
  for (const Case& c : cases) EXPECT_EQ(FormsOfName(c.name), c.forms) << c.name;
}

}  // namespace
}  // namespace zemlato
