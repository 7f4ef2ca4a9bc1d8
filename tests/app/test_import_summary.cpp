// The folder import's summary and its page-name pattern.
#include <gtest/gtest.h>

#include "app/FolderPages.h"
#include "app/ImportSummary.h"

namespace zemlato {
namespace {

// Page fills only the fields the summary measures (AID, Title, Synonyms and Jap); every other
// field of the record keeps its default value.
AnimeRecord Page(int32_t aid, std::string title, std::string synonyms, std::u16string jap) {
  AnimeRecord record;
  record.AID = aid;
  record.Title = std::move(title);
  record.Synonyms = std::move(synonyms);
  record.Jap = std::move(jap);
  return record;
}

// Each of the three measures starts at length 0 with empty text, and the last line is the empty
// list of files that failed.
TEST(ImportSummary, StartsWithEmptyMeasures) {
  EXPECT_EQ(ImportSummary().Lines(),
            (std::vector<std::string>{"0 Title: 0: ", "0 Names: 0: ", "0 Kanji: 0: ", ""}));
}

TEST(ImportSummary, KeepsTheFirstLongestOfEachMeasure) {
  ImportSummary summary;
  summary.AddStored(Page(1, "Abc", "x|y", u"日本"));  // compact form 7 characters
  summary.AddFailed("notes.html");
  summary.AddStored(Page(2, "Xyz", "a|b|c", u"é"));  // equal title length: the first stays
  summary.AddStored(Page(3, "Ab", "", u"日本語"));   // compact form 10 characters
  summary.AddFailed("empty.htm");
  EXPECT_EQ(summary.Lines(),
            (std::vector<std::string>{"1 Title: 3: Abc", "2 Names: 5: a|b|c",
                                      "3 Kanji: 10: &#26085;&#26412;&#35486;", "notes.html\nempty.htm\n"}));
}

// As these cases show, a name matches when it holds ".htm" in any letter case, even with another
// extension after it; "htm" without its dot, "a.ht" and "a_htm" do not match.
TEST(FolderPages, MatchesTheSavedPagePattern) {
  for (const char* name : {"a.htm", "a.html", "A.HTML", "page.htm.bak", ".htm"})
    EXPECT_TRUE(IsPageFileName(name)) << name;
  for (const char* name : {"a.txt", "htm", "a.ht", "a_htm"}) EXPECT_FALSE(IsPageFileName(name)) << name;
}

}  // namespace
}  // namespace zemlato
