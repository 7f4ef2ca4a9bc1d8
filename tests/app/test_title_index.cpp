// The title index rows of one catalogue record, the names query of the
// current record and the Japanese forms of a name.
#include <gtest/gtest.h>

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
      {"Naruto", "|", {{7, "Naruto"}, {7, ""}, {7, ""}}},
      {"Naruto", "Row one|title 2| Row two", {{7, "Naruto"}, {7, "Row one"}, {7, "title 2"}, {7, "Row two"}}},
      // A title of one character or none: no row at all.
      {"X", "A| B|C", {}},
      {"", "A", {}},
      {"Xy", "Z", {{7, "Xy"}, {7, "Z"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(TitleIndexRows(7, c.title, c.synonyms), c.rows) << c.synonyms;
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
      {"&#26143;&#30028;", {u"星界", "&#26143;&#30028;"}},
      {"#eE5g2C", {u"日本", "&#26085;&#26412;"}},
      {"Seikai no Senki", {u"Seikai no Senki", "Seikai no Senki"}},
      {"", {u"", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(FormsOfName(c.name), c.forms) << c.name;
}

}  // namespace
}  // namespace zemlato
