// Main titles longer than AnimeInfo's Title field, as AniDB's published
// title dump has them: each is shown whole wherever the title is shown (the
// title view, the titles of the personal list and its export line), read
// back from the names that hold it whole.  The dump itself is the
// oracle.  Skipped when the dump is not at hand ($ZEMLATO_TITLES, else the
// shared data folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/Catalogue.h"
#include "app/Markup.h"
#include "app/TitleDump.h"
#include "platform/Codepage.h"
#include "platform/StoredText.h"
#include "tests/support/PublishedDump.h"
#include "tests/support/ScratchFolder.h"

namespace zemlato {
namespace {

// The main title (type 1) of every AID of the dump, as UTF-8.
std::map<int32_t, std::string> PrimaryTitles(const std::filesystem::path& file) {
  std::map<int32_t, std::string> titles;
  for (const testing::DumpName& name : testing::ReadDumpNames(file))
    if (name.type == 1) titles.emplace(name.aid, name.title);
  return titles;
}

TEST(LongTitles, AMainTitleLongerThanItsFieldIsShownWhole) {
  const std::filesystem::path dumpFile = testing::PublishedDump();
  if (!std::filesystem::exists(dumpFile)) GTEST_SKIP() << "no published dump at " << dumpFile;
  const std::map<int32_t, std::string> primary = PrimaryTitles(dumpFile);
  testing::ScratchFolder folder("zemlato-long-titles");
  TCatalogue catalogue(folder.Path());
  catalogue.ImportTitleDump(ReadTitleDump(dumpFile));

  // The titles whose main title does not fit the field, with no other
  // Latin or Cyrillic title that does: the two the dump has, and any more.
  std::size_t untitled = 0;
  for (const auto& [aid, title] : primary) {
    const std::string stored = platform::ToStored(platform::Utf8ToWide(title)).bytes;
    const std::string shown = platform::WideToUtf8(platform::ShownText(catalogue.TitleOf(aid)));
    EXPECT_FALSE(shown.empty()) << aid;
    if (stored.size() <= kTitleFieldSize) continue;
    const TitleViewState view = catalogue.ShowTitle(aid);
    ASSERT_TRUE(view.found) << aid;
    if (shown != title) continue;  // another of its titles fits the field and stands for it
    ++untitled;
    EXPECT_EQ(platform::WideToUtf8(platform::ShownText(view.texts.title)), title) << aid;
    const std::optional<std::string> line = catalogue.AddTitleToMyList(aid);
    ASSERT_TRUE(line) << aid;
    EXPECT_NE(platform::WideToUtf8(platform::ShownText(*line)).find("\t" + title + "\t"), std::string::npos)
        << aid;
  }
  EXPECT_GE(untitled, 2u);
  for (const int32_t aid : {19298, 18254}) {
    ASSERT_TRUE(primary.contains(aid));
    EXPECT_EQ(platform::WideToUtf8(platform::ShownText(catalogue.ShowTitle(aid).texts.title)),
              primary.at(aid))
        << aid;
  }
}

}  // namespace
}  // namespace zemlato
