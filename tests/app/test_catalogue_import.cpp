// Filling the catalogue: a folder of fixture pages with its report, the
// entries that are not pages (binary, huge, a folder, a pipe, a name that
// is not UTF-8) reported and skipped, a title already present ending the
// import with nothing lost; one page; the title dump adding and completing
// titles.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "tests/support/CatalogueFixture.h"

namespace zemlato {
namespace {

using testing::CatalogueTest;
using testing::Rows;

const std::filesystem::path kPages = std::filesystem::path(ZEMLATO_TEST_DATA) / "pages";

class CatalogueImportTest : public CatalogueTest {
 protected:
  // A folder with the fixture pages and `extra` entries made by the test.
  std::filesystem::path PageFolder() {
    std::filesystem::path pages = folder_ / "pages";
    std::filesystem::create_directories(pages);
    for (const auto& entry : std::filesystem::directory_iterator(kPages))
      std::filesystem::copy_file(entry.path(), pages / entry.path().filename());
    return pages;
  }
};

TEST_F(CatalogueImportTest, FolderImportStoresPagesAndReportsTheRest) {
  TCatalogue& catalogue = Start();
  const std::filesystem::path pages = PageFolder();
  {
    std::ofstream binary(pages / "binary.html", std::ios::binary);
    binary << std::string("\x01\x02\x00<input type=\"hidden\" name=\"aid\" value=\"9\">", 46);
  }
  { std::ofstream huge(pages / "huge.htm", std::ios::binary); }
  std::filesystem::resize_file(pages / "huge.htm", kMaxPageFileBytes + 1);
  std::filesystem::create_directory(pages / "folder.htm");
  ASSERT_EQ(mkfifo((pages / "pipe.htm").c_str(), 0600), 0);
  {
    std::ofstream latin1(pages / "caf\xe9.htm", std::ios::binary);
    latin1 << "not a page";
    std::ofstream ignored(pages / "notes.txt", std::ios::binary);
    ignored << "<input type=\"hidden\" name=\"aid\" value=\"8\">";
  }

  CollectedReport report;
  std::vector<std::size_t> steps;
  const FolderImport outcome = catalogue.ImportFolder(
      pages, report, {}, [&](std::size_t done, std::size_t total) { steps.push_back(total); });
  EXPECT_EQ(outcome.error, "");
  EXPECT_FALSE(outcome.noPages);
  EXPECT_EQ(outcome.stored, 3u);
  EXPECT_EQ(steps, std::vector<std::size_t>(9, 9));
  EXPECT_EQ(outcome.untitled, (std::vector<std::string>{"binary.html", "caf&#65533;.htm", "not-a-page.htm"}));
  ASSERT_EQ(outcome.skipped.size(), 3u);
  EXPECT_EQ(outcome.skipped[0].name, "folder.htm");
  EXPECT_EQ(outcome.skipped[0].reason, Message{MessageId::kSkippedFolder});
  EXPECT_EQ(outcome.skipped[1].name, "huge.htm");
  EXPECT_EQ(outcome.skipped[1].reason, (Message{MessageId::kSkippedTooLarge, {"16"}}));
  EXPECT_EQ(outcome.skipped[2].name, "pipe.htm");
  EXPECT_EQ(outcome.skipped[2].reason, Message{MessageId::kSkippedNotRegular});
  ASSERT_EQ(outcome.summary.size(), 4u);
  EXPECT_EQ(outcome.summary[0], "2101 Title: 28: Ginga Eiyuu Densetsu, Gaiden");
  EXPECT_EQ(outcome.summary[2].substr(0, 14), "143 Kanji: 16:");
  EXPECT_EQ(outcome.summary[3], "binary.html\ncaf&#65533;.htm\nnot-a-page.htm\n");

  EXPECT_EQ(catalogue.AnimeInfo().RecordCount(), 3);
  EXPECT_EQ(catalogue.AnimeDesc().RecordCount(), 3);
  EXPECT_EQ(catalogue.CatalogueList().RecordCount(), 3);
  const TitleViewState view = catalogue.ShowTitle(143);
  EXPECT_EQ(view.texts.title.bytes, "Seikai no Senki");
  EXPECT_EQ(view.texts.japanese, u"星界の戦旗");

  // The same folder again: the first stored page is refused, the import
  // ends there, and nothing already in the catalogue is lost.
  const std::vector<std::string> before = Rows(catalogue.AnimeInfo());
  const FolderImport again = catalogue.ImportFolder(pages, report);
  EXPECT_NE(again.error.find("Duplicate"), std::string::npos) << again.error;
  EXPECT_EQ(again.stored, 0u);
  EXPECT_EQ(Rows(catalogue.AnimeInfo()), before);
  EXPECT_EQ(catalogue.AnimeDesc().RecordCount(), 3);
  EXPECT_EQ(catalogue.AnimeInfo().State(), kestrin::dsBrowse);
}

TEST_F(CatalogueImportTest, EmptyFolderAndSinglePages) {
  TCatalogue& catalogue = Start();
  CollectedReport report;
  const FolderImport empty = catalogue.ImportFolder(folder_, report);
  EXPECT_TRUE(empty.noPages);
  EXPECT_EQ(empty.summary, (std::vector<std::string>{"0 Title: 0: ", "0 Names: 0: ", "0 Kanji: 0: ", ""}));

  // The trial run stores nothing; a page import stores one title.
  EXPECT_TRUE(catalogue.TryPage(kPages / "seikai-no-senki.htm", report));
  EXPECT_EQ(report.lines.front().finding, (Message{MessageId::kReportAnime, {"143"}}));
  EXPECT_EQ(catalogue.AnimeInfo().RecordCount(), 0);
  EXPECT_TRUE(catalogue.ImportPage(kPages / "seikai-no-senki.htm", report));
  EXPECT_FALSE(catalogue.ImportPage(kPages / "not-a-page.htm", report));
  EXPECT_FALSE(catalogue.ImportPage(kPages / "no-such-page.htm", report));
  EXPECT_EQ(catalogue.AnimeInfo().RecordCount(), 1);
  EXPECT_THROW(catalogue.ImportPage(kPages / "seikai-no-senki.htm", report), std::exception);
  EXPECT_EQ(catalogue.AnimeInfo().RecordCount(), 1);
}

TEST_F(CatalogueImportTest, SearchNextTagSelectsToTheClosingTag) {
  const std::string text = "<td>cell <b>bold</b> text</td><td>next</td>";
  struct Case {
    std::size_t caret;
    std::string tag;
    std::size_t length;
  };
  const Case cases[] = {{4, "td", 21}, {0, "b", 16}, {100, "td", 0}, {34, "td", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caret);
    EXPECT_EQ(TCatalogue::SearchNextTag(text, c.caret, c.tag), c.length);
  }
}

TEST_F(CatalogueImportTest, TitleDumpAddsNewTitlesAndCompletesOthers) {
  TCatalogue& catalogue = Start();
  CollectedReport report;
  ASSERT_TRUE(catalogue.ImportPage(kPages / "seikai-no-senki.htm", report));
  AnimeInfoRow partial;
  partial.AID = 7;
  partial.Title = "Seven";
  partial.ryear = 1999;
  AddTitle(partial);
  const TitleDump dump = ParseTitleDump(
      "143|1|x-jat|Other Main Title\n"
      "7|1|x-jat|Seven Main\n7|2|en|Seven Alias\n7|4|ja|\xe4\xb8\x83\n"
      "5|1|x-jat|Five\n");
  const TitleDumpImport outcome = catalogue.ImportTitleDump(dump);
  // Both present titles gain: 7 its empty texts, 143 the dump's main title,
  // which it had nowhere, as a name kept apart.
  EXPECT_EQ(outcome.added, 1u);
  EXPECT_EQ(outcome.updated, 2u);
  EXPECT_EQ(outcome.unchanged, 0u);
  EXPECT_EQ(catalogue.ShowTitle(143).texts.title.bytes, "Seikai no Senki");  // page data kept
  EXPECT_TRUE(catalogue.ShowTitle(143).texts.synonyms.bytes.ends_with("|Other Main Title"));
  const TitleViewState seven = catalogue.ShowTitle(7);
  EXPECT_EQ(seven.texts.title.bytes, "Seven");
  EXPECT_EQ(seven.texts.year, "1999");
  EXPECT_EQ(seven.texts.synonyms.bytes, "Seven Alias|Seven Main");  // with the name kept apart
  EXPECT_EQ(seven.texts.japanese, u"七");
  EXPECT_EQ(catalogue.ShowTitle(5).texts.title.bytes, "Five");
  catalogue.BuildTitleIndex();
  catalogue.SetQuickFilterText(u"five");
  catalogue.RunQuickFilter();
  EXPECT_EQ(Rows(catalogue.TitleGrid()), (std::vector<std::string>{"5|Five"}));
  for (const char16_t* name : {u"other main", u"seven main", u"七"}) {
    catalogue.SetQuickFilterText(name);
    catalogue.RunQuickFilter();
    EXPECT_EQ(catalogue.TitleGrid().RecordCount(), 1) << catalogue.TitleGridSqlText();
  }
  // A second import of the same dump adds nothing.
  const TitleDumpImport again = catalogue.ImportTitleDump(dump);
  EXPECT_EQ(again.unchanged, 3u);
  EXPECT_EQ(catalogue.AnimeNames().RecordCount(), 2);
}

// Titles stored by an older version, which wrote "—" and "Б" as references
// and a character beyond U+FFFF as the references of its two halves: the
// dump's same names are no new names, and the import rewrites the stored
// ones in the current form, meaning the same, so SQL finds them by the
// bytes the shell and the dump store.
TEST_F(CatalogueImportTest, TitleDumpRewritesNamesStoredInTheOlderForm) {
  TCatalogue& catalogue = Start();
  AnimeInfoRow older;
  older.AID = 9;
  older.Title = "Kaze &#8212; Tachinu";
  older.Synonyms = "&#1041;&#124;x|&#55357;&#56832;";
  AddTitle(older);
  const TitleDump dump =
      ParseTitleDump("9|1|x-jat|Kaze \xe2\x80\x94 Tachinu\n9|2|ru|\xd0\x91|x\n9|2|en|\xf0\x9f\x98\x80\n");
  const TitleDumpImport outcome = catalogue.ImportTitleDump(dump);
  EXPECT_EQ(outcome.updated, 1u);
  EXPECT_EQ(catalogue.AnimeNames().RecordCount(), 0);
  const TitleViewState view = catalogue.ShowTitle(9);
  EXPECT_EQ(view.texts.title.bytes, "Kaze \x97 Tachinu");
  EXPECT_EQ(view.texts.synonyms.bytes, "\xC1&#124;x|&#128512;");
  EXPECT_EQ(catalogue.ImportTitleDump(dump).unchanged, 1u);
}

}  // namespace
}  // namespace zemlato
