// The page parser on saved pages: the fixture pages, each kind of row, each
// layout failure, and damaged input of every shape.
#include "app/PageParser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/support/LabelWords.h"

namespace zemlato {
namespace {

// Folder of saved fixture pages, built from the ZEMLATO_TEST_DATA macro that the build has to
// define; the trailing slash lets file names be appended directly.
const std::string kPages = std::string(ZEMLATO_TEST_DATA) + "/pages/";

// Reads the whole file in binary mode, so zero bytes and bytes above 127 reach the parser
// unchanged; a file that cannot be opened yields an empty string instead of an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A minimal page in the expected layout with the given data rows.
std::string Page(std::string_view rows, std::string_view title = "Main Title",
                 std::string_view desc = "<td>About it.</td>") {
  // The layout the parser walks: a header table, then a layout table holding the hidden aid field
  // (value 42, hence "Anime #42" in the expected reports) and an <hr>, then the main table with
  // the data table whose first row is the title.
  std::string page =
      "<html><body><table class=\"header\"><tr><td>menu</td></tr></table>\n"
      "<table class=\"layout\"><tr><td><input type=\"hidden\" name=\"aid\" value=\"42\">\n<hr>\n"
      "<table class=\"main\"><tr><td>\n<table class=\"data\">\n<tr><td>Title:</td><td>";
  // The rows go inside the data table right after the title row, so they must be whole <tr> rows
  // such as Row builds.
  page.append(title).append("</td></tr>\n").append(rows);
  // The description cells form the main table's row after the data table and are inserted raw, so
  // a test can put stray tags in them.
  page.append("</table>\n</td></tr><tr>").append(desc).append("</tr></table></td></tr></table></body></html>");
  return page;
}

// Label and value are inserted without escaping, so either cell may carry markup such as links or
// bold tags.
std::string Row(std::string_view label, std::string_view value) {
  return "<tr><td>" + std::string(label) + "</td><td>" + std::string(value) + "</td></tr>\n";
}

// The stored genre text flagging exactly `genres`.
std::string GenreText(std::initializer_list<int> genres) {
  // Index 0 holds the 0xFF marker and indexes 1 to 38 hold a space or a letter; genre g is flagged
  // by character 64 + g at index g, e.g. 1 gives 'A', 12 gives 'L' and 38 gives 'f'. An empty list
  // gives the marker and 38 spaces.
  std::string text = "\xFF" + std::string(38, ' ');
  for (int g : genres) text[g] = static_cast<char>(64 + g);
  return text;
}

// The report's lines, the parser's findings in the program's English.
std::vector<std::u16string> Lines(const CollectedReport& report) { return testing::ReportLines(report); }

// Holds the record and report from one parse, so every case starts from default-constructed state.
struct Parsed {
  AnimeRecord record;
  CollectedReport report;
};

// Parses the text directly, with no file involved; by default the split question is an empty
// SplitQuestion.
Parsed Parse(std::string_view bytes, const SplitQuestion& ask = {}) {
  Parsed parsed;
  ParsePageText(bytes, parsed.record, parsed.report, ask);
  return parsed;
}

// Reads the fixture through ParsePage, the file entry point, and checks every field the page
// fills.
TEST(PageParser, ReadsACompletePage) {
  Parsed p;
  ASSERT_TRUE(ParsePage(kPages + "seikai-no-senki.htm", p.record, p.report));
  const AnimeRecord& r = p.record;
  EXPECT_EQ(r.AID, 143);
  EXPECT_EQ(r.Picfile, "10234.jpg");
  EXPECT_EQ(r.Title, "Seikai no Senki");
  EXPECT_EQ(r.Synonyms, "Banner of the Stars| Seikai no Senki I| Banner of the Stars I");
  EXPECT_EQ(r.Short, "BotS| SnS2");
  EXPECT_EQ(r.Jap, u"星界の戦旗");
  EXPECT_EQ(r.type, 1);
  EXPECT_EQ(r.parts, 13);
  EXPECT_EQ(r.ryear, 2000);
  EXPECT_EQ(StoredGenres(r), GenreText({1, 9, 21}));
  EXPECT_EQ(r.Producer, "Sunrise, Bandai Visual");
  EXPECT_EQ(r.URL, "http://www.example.jp/senki/");
  EXPECT_EQ(r.ann, 311);
  EXPECT_EQ(r.animenfo, 517);
  EXPECT_EQ(r.rating, 751);
  EXPECT_EQ(r.animeplanet, 1455);
  EXPECT_EQ(r.Desc,
            "Jinto and Lafiel return to the front line.<br>Lafiel is given the command of the assault ship "
            "<i>Basroil</i>.");

  // Recognised rows add no report line. The report holds the AID, the title, the Japanese name,
  // the unknown Awards row as label||value, and the description.
  std::vector<std::u16string> expected = {u"Anime #143", u"Title:Seikai no Senki", u"星界の戦旗",
                                          u"<b>Awards:</b>||none",
                                          u"Jinto and Lafiel return to the front line.<br>Lafiel is given the "
                                          u"command of the assault ship <i>Basroil</i>."};
  EXPECT_EQ(Lines(p.report), expected);
  // Only the Japanese line, index 2, uses the Japanese font; every other line uses the report
  // font.
  for (std::size_t i = 0; i < p.report.lines.size(); ++i)
    EXPECT_EQ(p.report.lines[i].font, i == 2 ? kJapaneseFont.name : kReportFont.name) << i;
  EXPECT_TRUE(p.report.messages.empty());
}

TEST(PageParser, AsksHowToSplitSynonymsOfATitleWithCommas) {
  std::vector<std::string> questions;
  // Records each question as caption / prompt / proposal and returns a split that differs from the
  // proposal, so the stored synonyms show the answer was used.
  SplitQuestion ask = [&](std::string_view caption, std::string_view prompt, std::string_view proposal) {
    questions.push_back(std::string(caption) + " / " + std::string(prompt) + " / " + std::string(proposal));
    return std::string("Heroes, Legends|Gaiden|Legend of the Galactic Heroes|Side Stories");
  };
  Parsed p = Parse(ReadFile(kPages + "ginga-gaiden.htm"), ask);
  const AnimeRecord& r = p.record;
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0],
            "Ginga Eiyuu Densetsu, Gaiden / Heroes, Legends, Gaiden, Legend of the Galactic Heroes, Side Stories / "
            "Heroes, Legends| Gaiden, Legend of the Galactic Heroes| Side Stories");
  // The blank "Other:" row adds only the row separator.
  EXPECT_EQ(r.Synonyms, "Heroes, Legends|Gaiden|Legend of the Galactic Heroes|Side Stories| ");
  EXPECT_EQ(r.Short, "LoGH| GinEiDen");
  EXPECT_EQ(r.type, 0);  // "TV Series"
  EXPECT_EQ(r.parts, 52);
  EXPECT_EQ(r.ryear, 1998);
  EXPECT_EQ(r.Producer, "Kitty Films &amp; Artland");
  EXPECT_EQ(r.rating, 800);
  EXPECT_EQ(r.animeplanet, 0);
  EXPECT_EQ(StoredGenres(r), "");
  // Desc keeps the page's bytes as they are, while the expected report line below shows them
  // converted to UTF-16, with byte 0x98 becoming U+FFFD.
  EXPECT_EQ(r.Desc, "Side stories of the \xc3\xe0\xeb\xe0\xea\xf2\xe8\xea\xe0 war \x98.");
  std::vector<std::u16string> expected = {
      u"Anime #2101", u"Title:Ginga Eiyuu Densetsu, Gaiden", u"Similar Animes:||none yet",
      u"Episodes (<i>aired</i>):||<table><tr><td>1-26</td></tr></table>",
      u"Side stories of the Галактика war \uFFFD."};
  EXPECT_EQ(Lines(p.report), expected);
}

TEST(PageParser, ClassifiesEachKindOfRow) {
  struct Case {
    std::string label;
    std::string value;
    int32_t AnimeRecord::*field;
    int32_t expected;
  };
  // Ratings are stored as hundredths with the fraction cut off, so values with no exact binary
  // form land one lower: 7.52 gives 751 and 9.1 gives 909. Text that is not a number and inf give
  // 0, 1e300 stops at the int32 maximum, and Tmp. Rating rows are ignored. Type matches TV, OVA
  // and Movie case-sensitively after trimming and removing the bold tags; anything else gives 0.
  const Case cases[] = {
      {"Rating:", "7.52", &AnimeRecord::rating, 751},
      {"Rating:", "8.00", &AnimeRecord::rating, 800},
      {"Rating:", " 9.25 (12 votes)", &AnimeRecord::rating, 925},
      {"Rating:", "9.1", &AnimeRecord::rating, 909},  // stored just below 9.1
      {"Rating:", ".5", &AnimeRecord::rating, 50},
      {"Rating:", "-0.25", &AnimeRecord::rating, -25},
      {"Rating:", "N/A", &AnimeRecord::rating, 0},
      {"Rating:", "inf", &AnimeRecord::rating, 0},
      {"Rating:", "1e300", &AnimeRecord::rating, 2147483647},
      {"Tmp. Rating:", "7.0", &AnimeRecord::rating, 0},
      {"Tmp. Rating: Rating:", "7.0", &AnimeRecord::rating, 0},
      {"Type:", "TV", &AnimeRecord::type, 1},
      {"Type:", "OVA", &AnimeRecord::type, 2},
      {"<b>Type:</b>", " Movie ", &AnimeRecord::type, 3},
      {"Type:", "TV Series", &AnimeRecord::type, 0},
      {"Type:", "tv", &AnimeRecord::type, 0},
      {"Parts:", "26", &AnimeRecord::parts, 26},
      {"Episodes:", "12 (24 min)", &AnimeRecord::parts, 12},
      {"Episodes:", "unknown", &AnimeRecord::parts, 0},
      {"Year:", "1999-2001", &AnimeRecord::ryear, 1999},
      {"ANN:", "<a href=\"x?id=5\">ID: 311</a>", &AnimeRecord::ann, 311},
      {"ANN:", "311", &AnimeRecord::ann, 0},
      {"Animenfo:", "ID: 517, Name: x", &AnimeRecord::animenfo, 517},
      {"Similar Animes:", "<a href=\"http://a.example/animerec/77.html\">x</a>", &AnimeRecord::animeplanet, 77},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(Page(Row(c.label, c.value)));
    // The pointer to member picks the one field each case checks.
    EXPECT_EQ(p.record.*(c.field), c.expected) << c.label << " " << c.value;
    EXPECT_EQ(p.report.lines.size(), 3u) << c.label << " " << c.value;  // AID, title, description
  }
}

TEST(PageParser, ReportsRowsItDoesNotKnow) {
  // Only Awards and Similar Animes get report lines, with the value trimmed; the other five rows,
  // including the label naming two kinds, add nothing.
  Parsed p = Parse(Page(Row("Awards:", " none ") + Row("Similar Animes:", "none yet") +
                        Row("Relations:", "x") + Row("Reviews:", "x") + Row("Notification:", "x") +
                        Row("Wishlist:", "x") + Row("Similar Animes: Wishlist:", "x")));
  std::vector<std::u16string> expected = {u"Anime #42", u"Title:Main Title", u"Awards:||none",
                                          u"Similar Animes:||none yet", u"About it."};
  EXPECT_EQ(Lines(p.report), expected);
}

TEST(PageParser, TextRows) {
  // Tags are removed from Producer and URL, numeric character references in the kanji row are
  // decoded into Jap, and in Short the trailing comma is dropped and each comma becomes "| ".
  Parsed p = Parse(Page(Row("Producer:", "<a href=x>Studio</a> Pierrot") + Row("URL:", "<a>http://x.example/</a>") +
                        Row("Jap. Kanji:", "&#26085;&#26412;") + Row("Short:", "A, B, C,")));
  EXPECT_EQ(p.record.Producer, "Studio Pierrot");
  EXPECT_EQ(p.record.URL, "http://x.example/");
  EXPECT_EQ(p.record.Jap, u"日本");
  EXPECT_EQ(p.record.Short, "A| B| C");
}

TEST(PageParser, SetsExactlyTheLinkedGenres) {
  // Flags come from the genid numbers in the links, not from the link texts.
  std::string genres = "<a href=\"x&amp;genid=1\">Action</a>, <a href=\"x&amp;genid=12\">Historical</a>";
  EXPECT_EQ(StoredGenres(Parse(Page(Row("Genre:", genres))).record), GenreText({1, 12}));
  // A later genre row replaces the earlier one.
  std::string later = Row("Genre:", genres) + Row("Genre:", "<a href=\"genid=38\">Shounen Ai</a>");
  EXPECT_EQ(StoredGenres(Parse(Page(later)).record), GenreText({38}));
  EXPECT_EQ(StoredGenres(Parse(Page(Row("Genre:", "none"))).record), GenreText({}));
}

TEST(PageParser, JoinsSynonymRows) {
  struct Case {
    std::string rows;
    std::string synonyms;
  };
  const Case cases[] = {
      {Row("English:", "Alpha, Beta") + Row("Synonyms:", "Gamma"), "Alpha| Beta| Gamma"},
      {Row("English:", "Alpha, Beta,"), "Alpha| Beta"},
      {Row("English:", "Alpha") + Row("Other:", "  ") + Row("Other:", "Delta"), "Alpha| Delta"},
      {Row("Other:", "  ") + Row("Other:", "Delta"), "Delta"},
      {Row("English:", "A") + Row("Other:", "B"), "A| B"},  // a one-letter title is a row too
      {Row("English:", "Ab") + Row("Other:", "C"), "Ab| C"},
  };
  // A blank Other row adds nothing before a later name; a one- or two-letter name still counts as
  // a row.
  for (const Case& c : cases) EXPECT_EQ(Parse(Page(c.rows)).record.Synonyms, c.synonyms) << c.rows;
}

TEST(PageParser, StopsAtTheFirstLayoutStepThatFails) {
  // The head gives the AID and the picture file, which is the last part of the image URL; both are
  // read before the layout steps, so every case still has them.
  const std::string head =
      "<input type=\"hidden\" name=\"aid\" value=\"5\"><img src=\"http://img7.anidb.net/pics/anime/9.jpg\">";
  // Reaches the data table, so the cases built on it fail only at the title or data steps.
  const std::string toData = head + "<table>x</table><table><hr><table><table>";
  const std::pair<std::string, std::string> cases[] = {
      {head, "failed1: tabheader"},
      {head + "<table><tr><td>x</td>", "failed2: tabheader"},
      {head + "<table>x</table", "failed3: tabheader"},
      {head + "<table>x</table> after", "failed1: tabdesc"},
      {head + "<table>x</table><table><tr><td>no rule</td></tr></table>", "failed3: tabdesc"},
      {head + "<table>x</table><table><hr><table><tr><td>Title:</td><td>X</td></tr></table>", "failed3: tabdesc"},
      {toData + "<tr><td>Name:</td><td>X</td></tr></table>", "failed4: tabdesc"},
      {toData + "<tr><td>Title:</td></tr></table>", "failed50: tabdesc"},
      {toData + "<tr><td>Title:</td><td>X", "failed50: tabdesc"},
      {toData + "<tr><td>Title:</td><td>X</td></tr>", "failed5: tabdesc"},
  };
  for (const auto& [page, failure] : cases) {
    Parsed p = Parse(page);
    EXPECT_EQ(p.record.AID, 5) << failure;
    EXPECT_EQ(p.record.Picfile, "9.jpg") << failure;
    EXPECT_EQ(p.record.Title, "") << failure;
    // The failure text, naming the step, is the report's second and last line; Title stays empty
    // because parsing stops there.
    std::vector<std::u16string> expected = {u"Anime #5", std::u16string(failure.begin(), failure.end())};
    EXPECT_EQ(Lines(p.report), expected) << page;
  }

  Parsed unclosed;
  // A fixture whose data table is never closed fails at step 5 before any row is read, so ryear
  // stays 0.
  ASSERT_TRUE(ParsePage(kPages + "unclosed-data-table.htm", unclosed.record, unclosed.report));
  EXPECT_EQ(unclosed.record.AID, 77);
  EXPECT_EQ(unclosed.record.Picfile, "4411.gif");
  EXPECT_EQ(unclosed.record.Title, "");
  EXPECT_EQ(unclosed.record.ryear, 0);
  EXPECT_EQ(Lines(unclosed.report), (std::vector<std::u16string>{u"Anime #77", u"failed5: tabdesc"}));
}

TEST(PageParser, RejectsPagesWithoutTheAidField) {
  // Three inputs lack a complete aid field: an empty string, a page of another kind, and the
  // marker cut to its first 20 bytes.
  for (std::string page : {std::string(), ReadFile(kPages + "not-a-page.htm"),
                           std::string("<input type=\"hidden\" name=\"aid\" value=\"5\"", 20)}) {
    Parsed p = Parse(page);
    EXPECT_EQ(p.record.AID, 0);
    EXPECT_EQ(Lines(p.report), std::vector<std::u16string>{u"This is not AniDB anime description html"});
  }
}

TEST(PageParser, PageTextEndsAtTheFirstZeroByte) {
  std::string page = ReadFile(kPages + "seikai-no-senki.htm");
  std::string cut = page;
  // A zero byte placed just before the aid marker hides the marker, so the page reads as not a
  // page.
  cut.insert(page.find("<input type=\"hidden\" name=\"aid\""), 1, '\0');
  EXPECT_EQ(Parse(cut).record.AID, 0);

  // The same through a file, with binary junk after the zero byte.
  std::string path = ::testing::TempDir() + "zemlato-page-with-zero.htm";
  {
    std::ofstream out(path, std::ios::binary);
    // The zero byte is followed by a table close and 70000 junk bytes; none of it may reach the
    // description.
    out << page << '\0' << "</table></td>" << std::string(70000, '\x01');
  }
  Parsed p;
  ASSERT_TRUE(ParsePage(path, p.record, p.report));
  EXPECT_EQ(p.record.AID, 143);
  // The description equals the one parsed from the page alone, so reading stopped at the zero
  // byte.
  EXPECT_EQ(p.record.Desc, Parse(page).record.Desc);
  std::filesystem::remove(path);
}

TEST(PageParser, UnreadableFilesGetAMessageOnly) {
  for (std::string path : {kPages + "no-such-page.htm", kPages}) {
    Parsed p;
    // A nonzero AID set beforehand shows that a failed read resets the record.
    p.record.AID = 9;
    // A missing file and the fixture folder itself both fail to read; each gives exactly one
    // kCannotProcess message naming the path and no report lines.
    EXPECT_FALSE(ParsePage(path, p.record, p.report));
    EXPECT_EQ(p.record.AID, 0);
    EXPECT_TRUE(p.report.lines.empty());
    EXPECT_EQ(p.report.messages, (std::vector<Message>{{MessageId::kCannotProcess, {path}}}));
  }
}

TEST(PageParser, PassesStrayTableClosesOnAsAFewMessages) {
  Parsed one = Parse(Page("", "T", "<td>Intro</table>more</td>"));
  // The stray close stays in Desc. The one kTableNesting message holds the text from three bytes
  // into the close tag, so it begins "le>more</td>".
  EXPECT_EQ(one.record.Desc, "Intro</table>more");
  ASSERT_EQ(one.report.messages.size(), 1u);
  EXPECT_EQ(one.report.messages[0].id, MessageId::kTableNesting);
  EXPECT_EQ(one.report.messages[0].values.at(0).substr(0, 12), "le>more</td>");

  std::string flood = "<td>";
  for (int i = 0; i < 1000; ++i) flood += "</table>";
  Parsed many = Parse(Page("", "T", flood + "</td>"));
  // 1000 stray closes still give only kMaxTagWarnings messages.
  EXPECT_EQ(many.report.messages.size(), static_cast<std::size_t>(kMaxTagWarnings));
}

TEST(PageParser, CutsALabelCellThatReachesPastItsValue) {
  // The table opened in the label cell is never closed inside the row.
  Parsed p = Parse(Page("<tr><td><table>Awards:</td><td>none</td></tr></table>\n"));
  // The reported label runs through the value cell, and the value is still "none"; no nesting
  // message is added.
  std::vector<std::u16string> expected = {u"Anime #42", u"Title:Main Title",
                                          u"<table>Awards:</td><td>none||none", u"About it."};
  EXPECT_EQ(Lines(p.report), expected);
  EXPECT_TRUE(p.report.messages.empty());
}

TEST(PageParser, SurvivesEveryTruncation) {
  const std::string page = ReadFile(kPages + "seikai-no-senki.htm");
  const AnimeRecord whole = Parse(page).record;
  // Offset just past the aid marker, where the id digits begin.
  const std::size_t marker = page.find(kAidMarker) + kAidMarker.size();
  for (std::size_t length = 0; length <= page.size(); ++length) {
    Parsed p = Parse(std::string_view(page).substr(0, length));
    ASSERT_FALSE(p.report.lines.empty());
    if (length < marker) {
      // Before the marker is complete, only the one not-a-page line can appear.
      EXPECT_EQ(p.report.lines.size(), 1u) << length;
      continue;
    }
    // The id 143 has three digits, so only a length past marker + 3 guarantees the id was read
    // whole.
    if (length > marker + 3) {
      EXPECT_EQ(p.report.lines[0].finding, (Message{MessageId::kReportAnime, {"143"}})) << length;
    }
    // A title read from a cut page must match the full one and never be a fragment of it.
    if (!p.record.Title.empty()) {
      EXPECT_EQ(p.record.Title, whole.Title) << length;
    }
  }
}

TEST(PageParser, SurvivesBinaryJunk) {
  const std::string pieces[] = {"<table", "</table>", "<td>", "</td>", "<hr>", "Title", ">", "<", "</",
                                "Genre:", "Rating:", "&#", ";", ",", std::string(kAidMarker) + "1\">"};
  // A fixed seed makes every run build the same 300 inputs.
  std::mt19937 random(1234);
  for (int round = 0; round < 300; ++round) {
    std::string junk;
    while (junk.size() < 3000) {
      // One draw in three adds a layout piece; the rest add a byte from 1 to 255, never zero,
      // since a zero byte would end the text.
      if (random() % 3 == 0)
        junk += pieces[random() % std::size(pieces)];
      else
        junk.push_back(static_cast<char>(random() % 255 + 1));
    }
    Parsed p = Parse(junk);
    ASSERT_FALSE(p.report.lines.empty());
    EXPECT_LE(p.report.messages.size(), static_cast<std::size_t>(kMaxTagWarnings));
  }
}

TEST(PageParser, HandlesTenMegabytePages) {
  // A long description.
  std::string page = ReadFile(kPages + "seikai-no-senki.htm");
  std::string words;
  while (words.size() < (10u << 20)) words += "lorem ipsum ";
  // About 10 MiB of words go in front of the description, after the rows, so the rating is still
  // read.
  page.insert(page.find("Jinto and Lafiel"), words);
  Parsed big = Parse(page);
  EXPECT_EQ(big.record.rating, 751);
  EXPECT_GT(big.record.Desc.size(), 10u << 20);

  // Rows whose label cells each open a table that only closes at the end:
  // every label must stop at its own row.
  const std::string unit = "<tr><td><table>L:</td><td>v</td></tr>";
  // Each row costs its unit plus one 8-byte "</table>", so all the rows together come to just
  // under 10 MiB.
  const int rows = (10 << 20) / (unit.size() + 8);
  std::string rowsText;
  rowsText.reserve(rows * (unit.size() + 8));
  for (int i = 0; i < rows; ++i) rowsText += unit;
  for (int i = 0; i < rows; ++i) rowsText += "</table>";
  Parsed nested = Parse(Page(rowsText));
  // Each row reports its unknown "L:" label once, plus the AID, title and description lines; a
  // label that ran on into later rows would change this count.
  EXPECT_EQ(nested.report.lines.size(), static_cast<std::size_t>(rows) + 3);
  EXPECT_EQ(nested.record.Desc, "About it.");
}

}  // namespace
}  // namespace zemlato
