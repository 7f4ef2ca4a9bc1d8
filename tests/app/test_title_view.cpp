// The title view: its texts for a record, its description, the addresses
// of its buttons, the marks from the AID lists and the personal list's
// export line.
#include <gtest/gtest.h>

#include "app/AidMarks.h"
#include "app/CatalogueCodes.h"
#include "app/JapaneseForm.h"
#include "app/Markup.h"
#include "app/MyListLine.h"
#include "app/TitleView.h"
#include "platform/Codepage.h"
#include "platform/NumberFormat.h"

namespace zemlato {
namespace {

// A stored record as a page import leaves it.
AnimeInfoRow SeikaiNoSenki() {
  AnimeRecord record;
  record.AID = 143;
  record.Title = "Seikai no Senki";
  record.Picfile = "12345.jpg";
  record.parts = 13;
  record.ryear = 2000;
  record.ann = 71;
  record.animenfo = 1052;
  record.animeplanet = 77;
  record.rating = 752;
  record.Jap = u"星界の戦旗";
  record.Synonyms = "Banner of the Stars|Crest 2| Stars";
  record.Short = "BotS";
  record.type = kTypeTV;
  record.Producer = "Sunrise";
  record.genres[0] = kGenreMarker;
  for (int number = 1; number <= kGenreCount; ++number) record.genres[number] = ' ';
  record.genres[1] = GenreLetter(1);
  record.genres[9] = GenreLetter(9);
  return StoredRow(record);
}

TEST(TitleView, ShowsEveryFieldOfAStoredRecord) {
  const AnimeInfoRow row = SeikaiNoSenki();
  EXPECT_EQ(row.Jap, EncodeJapanese(u"星界の戦旗"));
  EXPECT_EQ(row.genres.size(), kGenreTextLength);
  const TitleViewTexts view = ShowTitle(row, std::string("Two <br>nations\r\n  at war<BR>again"));
  EXPECT_EQ(view.title.bytes, "Seikai no Senki");
  EXPECT_EQ(view.japanese, u"星界の戦旗");
  EXPECT_EQ(view.synonyms.bytes, "Banner of the Stars|Crest 2| Stars");
  EXPECT_EQ(view.shortNames.bytes, "BotS");
  EXPECT_EQ(view.typeName, "TV");
  EXPECT_EQ(view.parts, "13");
  EXPECT_EQ(view.year, "2000");
  EXPECT_EQ(view.genres, "Action  SciFi  ");
  EXPECT_EQ(view.rating, std::string("7") + platform::DecimalSeparator() + "52");
  EXPECT_EQ(view.pictureAddress, "http://img7.anidb.net/pics/anime/12345.jpg");
  EXPECT_EQ(view.producer, "Sunrise");
  EXPECT_EQ(view.description, "Two \r\nnations  at war\r\nagain");
  EXPECT_EQ(view.ann, 71);
  EXPECT_EQ(view.animenfo, 1052);
  EXPECT_EQ(view.animeplanet, 77);
}

TEST(TitleView, ShowsTheResetViewForAnUnknownTitle) {
  // Every text empty: nothing stands in for what is not there.
  const TitleViewTexts reset;
  EXPECT_EQ(ShowTitle(std::nullopt, std::nullopt), reset);
  // A description without a record is not shown either.
  EXPECT_EQ(ShowTitle(std::nullopt, std::string("text")), reset);

  AnimeInfoRow bare;
  bare.AID = 5;
  const TitleViewTexts view = ShowTitle(bare, std::nullopt);
  EXPECT_EQ(view.description, "");  // no description row
  // What a title from the title dump alone lacks is shown as nothing.
  EXPECT_EQ(view.rating, "");
  EXPECT_EQ(view.parts, "");
  EXPECT_EQ(view.year, "");
  EXPECT_EQ(view.ann, 0);
  EXPECT_EQ(view.genres, "");
  EXPECT_EQ(view.typeName, "");
}

TEST(TitleView, TurnsTheStoredDescriptionIntoLines) {
  const struct {
    std::string stored, shown;
  } cases[] = {
      {"a\r\nb<br>c", "a b\r\nc"},
      {"a    b", "a  b"},  // one pass: four blanks become two
      {"a\n\n\nb", "a  b"},
      {"<br><BR><Br>", "\r\n\r\n<Br>"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DescriptionText(c.stored), c.shown) << c.stored;
}

TEST(TitleView, BuildsTheAddressOfEveryButton) {
  EXPECT_EQ(TitlePageAddress(TitlePage::kAniDb, 143),
            "http://anidb.info/perl-bin/animedb.pl?show=anime&aid=143");
  EXPECT_EQ(TitlePageAddress(TitlePage::kAnimeNfo, 1052), "http://www.animenfo.com/anime.php?id=1052");
  EXPECT_EQ(TitlePageAddress(TitlePage::kAnimePlanet, 77), "http://www.anime-planet.com/animerec/77.html");
  EXPECT_EQ(TitlePageAddress(TitlePage::kAnimeNewsNetwork, 71),
            "http://www.animenewsnetwork.com/encyclopedia/anime.php?id=71");
  EXPECT_EQ(TitlePageAddress(TitlePage::kPartnerSite, 143), "http://www.sorabane.net/anidb-143.html");
  // No title has an id below 1: there is no page.
  EXPECT_EQ(TitlePageAddress(TitlePage::kAniDb, 0), "");
  EXPECT_EQ(TitlePageAddress(TitlePage::kAnimeNfo, -3), "");
  EXPECT_EQ(PictureAddress(""), "http://img7.anidb.net/pics/anime/");
}

TEST(AidMarks, MarksTitlesByTheTwoLists) {
  const AidList offered = {7, 143, 7};
  const AidList myList = {143, 9, 9};
  struct Case {
    int32_t aid;
    TitleMarks marks;
    std::optional<Colour> row, selectedRow;
  };
  const Case cases[] = {
      {1, {kCaptionColour, false, kTitleFieldColour, true}, std::nullopt, std::nullopt},
      {7,
       {kOfferedCaptionColour, true, kTitleFieldColour, true},
       kPartnerRowColour,
       kPartnerSelectedRowColour},
      {9,
       {kCaptionColour, false, kMyListTitleFieldColour, false},
       kMyListRowColour,
       kMyListSelectedRowColour},
      // In both lists: the personal list's colours win.
      {143,
       {kOfferedCaptionColour, true, kMyListTitleFieldColour, false},
       kMyListRowColour,
       kMyListSelectedRowColour},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MarksFor(c.aid, offered, myList), c.marks) << c.aid;
    EXPECT_EQ(RowBackground(c.aid, false, offered, myList), c.row) << c.aid;
    EXPECT_EQ(RowBackground(c.aid, true, offered, myList), c.selectedRow) << c.aid;
  }
}

TEST(MyListLine, WritesTheTabSeparatedExportLine) {
  EXPECT_EQ(MyListLine(143, SeikaiNoSenki()),
            "143\t1052\t\tSeikai no Senki\t13 TV\t?\t?\t0\t...\tSunrise\tAction, SciFi, \tauto\tN\t");
  // What a title does not have is an empty column; the line ends with an
  // empty last column, not an escape sequence.
  EXPECT_EQ(MyListLine(5, AnimeInfoRow{}), "5\t\t\t\t\t?\t?\t0\t...\t\t\tauto\tN\t");
  AnimeInfoRow movie;
  movie.type = kTypeMovie;
  EXPECT_EQ(MyListLine(6, movie), "6\t\t\t\tMovie\t?\t?\t0\t...\t\t\tauto\tN\t");
  movie.type = kTypeUnknown;
  movie.parts = 12;
  EXPECT_EQ(MyListLine(6, movie), "6\t\t\t\t12\t?\t?\t0\t...\t\t\tauto\tN\t");
}

TEST(MyListLine, SavedLinesLoseTheEscapeSequenceOfEarlierVersions) {
  const std::pair<const char*, const char*> cases[] = {
      {"7\t0\t\tAlpha\t26 TV\t?\t?\t0\t...\tSunrise\t\tauto\tN\t\\n\\",
       "7\t0\t\tAlpha\t26 TV\t?\t?\t0\t...\tSunrise\t\tauto\tN\t"},
      {"1234\tNaruto\t\\n\\", "1234\tNaruto\t\\n\\"},  // a pasted line keeps what it has
      {"7\tAlpha\tauto\tN\t", "7\tAlpha\tauto\tN\t"},
  };
  for (const auto& [saved, exported] : cases) EXPECT_EQ(WithoutEscapedEnd(saved), exported) << saved;
}

}  // namespace
}  // namespace zemlato
