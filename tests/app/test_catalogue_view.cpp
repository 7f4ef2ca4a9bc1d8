// The catalogue list with its genre filter, label and row colours and
// status line, and the title view with its marks and the addition of a
// title to the personal list, over a small catalogue.
#include <gtest/gtest.h>

#include "app/GenreFilter.h"
#include "app/MyListLine.h"
#include "app/StatusLine.h"
#include "kestrin/KestrinHostVariant.h"
#include "platform/Codepage.h"
#include "tests/support/CatalogueFixture.h"

namespace zemlato {
namespace {

using testing::CatalogueTest;

// The flag text of a title with `genres` (numbers).
std::string Flags(std::initializer_list<int> genres) {
  std::string text(kGenreTextLength, ' ');
  text[0] = static_cast<char>(kGenreMarker);
  for (int number : genres) text[number] = GenreLetter(number);
  return text;
}

AnimeInfoRow Row(int32_t aid, std::string title, std::string genres) {
  AnimeInfoRow row;
  row.AID = aid;
  row.Title = std::move(title);
  row.genres = std::move(genres);
  row.type = 1;
  row.parts = 12;
  row.ryear = 2001;
  row.rating = 752;
  row.Producer = "Production I.G, Inc.";
  return row;
}

class CatalogueViewTest : public CatalogueTest {
 protected:
  TCatalogue& StartWithTitles() {
    TCatalogue& catalogue = Start();
    AddTitle(Row(1, "Action Comedy", Flags({1, 3})), std::string("a\r\nb<br>c"));
    AddTitle(Row(2, "Action only", Flags({1})));
    AddTitle(Row(3, "No genres", ""));
    AddTitle(Row(4, "Game", Flags({33})));
    catalogue.RebuildCatalogueList();
    return catalogue;
  }

  std::vector<int32_t> ListAids() {
    std::vector<int32_t> aids;
    kestrin::TKestrinQuery& list = catalogue_->CatalogueList();
    for (list.First(); !list.Eof(); list.Next()) aids.push_back(list.FieldByName("AID").AsInteger());
    return aids;
  }
};

TEST_F(CatalogueViewTest, GenreClicksFilterTheList) {
  TCatalogue& catalogue = StartWithTitles();
  EXPECT_EQ(catalogue.CatalogueList().SQL(),
            "SELECT AID,Title,type,parts,ryear,genres FROM AnimeInfo  ORDER BY Title;");
  EXPECT_EQ(ListAids(), (std::vector<int32_t>{1, 2, 4, 3}));
  struct Step {
    int genre;
    GenreState state;
    std::vector<int32_t> aids;
  };
  const Step steps[] = {
      {1, GenreState::kInclude, {1, 2}},
      {3, GenreState::kInclude, {1}},
      {3, GenreState::kExclude, {2}},
      // A title without genres lacks every genre, so exclusions keep it.
      {1, GenreState::kExclude, {4, 3}},
      {1, GenreState::kIgnore, {2, 4, 3}},
      {3, GenreState::kIgnore, {1, 2, 4, 3}},
      {33, GenreState::kInclude, {4}},  // "a" (Game) is not "A" (Action)
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.genre);
    EXPECT_EQ(catalogue.ClickGenre(step.genre), step.state);
    EXPECT_EQ(catalogue.CatalogueList().SQL(), catalogue.Genres().Sql());
    EXPECT_EQ(ListAids(), step.aids);
  }
}

TEST_F(CatalogueViewTest, LabelColoursAndStatusLineFollowTheCurrentRow) {
  TCatalogue& catalogue = StartWithTitles();
  catalogue.ClickGenre(4);  // Drama included: no title has it
  catalogue.ClickGenre(4);
  catalogue.ClickGenre(4);
  catalogue.ClickGenre(2);  // Adventure included, then excluded
  catalogue.ClickGenre(2);
  ASSERT_EQ(ListAids(), (std::vector<int32_t>{1, 2, 4, 3}));
  catalogue.CatalogueList().First();
  const std::array<Colour, kGenreCount> colours = catalogue.GenreLabelColours();
  EXPECT_EQ(colours[0], kGenrePresentColour);
  EXPECT_EQ(colours[1], kExcludeColour);
  EXPECT_EQ(colours[2], kGenrePresentColour);
  EXPECT_EQ(colours[3], kButtonFaceColour);
  EXPECT_EQ(colours[32], kButtonFaceColour);
  EXPECT_EQ(catalogue.StatusLineText(),
            "Action Comedy   TV  [12]     <7.52> 2001 (c) Production I.G,: Action, Comedy, ");
  EXPECT_EQ(catalogue.AnimeInfo().FieldByName("AID").AsInteger(), 1);

  // An empty list: no genre lit, the status line keeps its text.
  catalogue.ClickGenre(2);
  catalogue.ClickGenre(1);
  catalogue.ClickGenre(1);
  catalogue.ClickGenre(3);
  ASSERT_EQ(ListAids(), (std::vector<int32_t>{}));
  EXPECT_EQ(catalogue.GenreLabelColours()[2], kIncludeColour);
  EXPECT_EQ(catalogue.GenreLabelColours()[1], kButtonFaceColour);
  EXPECT_EQ(catalogue.StatusLineText(), std::nullopt);
}

TEST_F(CatalogueViewTest, RowColoursMarkOfferedAndListedTitles) {
  TCatalogue& catalogue = StartWithTitles();
  catalogue.DownloadableAids() = {2, 3};
  catalogue.MyListAids() = {3};
  EXPECT_EQ(catalogue.RowColour(1, false), std::nullopt);
  EXPECT_EQ(catalogue.RowColour(2, false), kPartnerRowColour);
  EXPECT_EQ(catalogue.RowColour(2, true), kPartnerSelectedRowColour);
  EXPECT_EQ(catalogue.RowColour(3, false), kMyListRowColour);
}

TEST_F(CatalogueViewTest, TitleViewShowsTheTitleAndItsMarks) {
  TCatalogue& catalogue = StartWithTitles();
  catalogue.DownloadableAids() = {1};
  TitleViewState view = catalogue.ShowTitle(1);
  EXPECT_TRUE(view.shown);
  EXPECT_TRUE(view.found);
  EXPECT_EQ(view.aniDbId, 1);
  EXPECT_EQ(view.texts.title.bytes, "Action Comedy");
  EXPECT_EQ(view.texts.genres, "Action  Comedy  ");
  EXPECT_EQ(view.texts.typeName, "TV");
  EXPECT_EQ(view.texts.description, "a b\r\nc");
  EXPECT_EQ(view.texts.rating, "7.52");
  EXPECT_EQ(view.marks.partnerCaption, kOfferedCaptionColour);
  EXPECT_TRUE(view.marks.offered);
  EXPECT_TRUE(view.marks.canAdd);

  // Without a description the field is empty; an unknown AID shows the
  // empty view and cannot be added; below 1 nothing is shown.
  EXPECT_EQ(catalogue.ShowTitle(2).texts.description, "");
  view = catalogue.ShowTitle(99);
  EXPECT_TRUE(view.shown);
  EXPECT_FALSE(view.found);
  EXPECT_FALSE(view.marks.canAdd);
  EXPECT_EQ(view.texts.title.bytes, "");
  EXPECT_EQ(view.texts.pictureAddress, "");
  EXPECT_FALSE(catalogue.ShowTitle(0).shown);
  EXPECT_EQ(catalogue.ShowTitle(0).aniDbId, 0);
}

TEST_F(CatalogueViewTest, AddingATitleWritesItsExportLine) {
  TCatalogue& catalogue = StartWithTitles();
  const std::optional<std::string> line = catalogue.AddTitleToMyList(2);
  ASSERT_TRUE(line);
  AnimeInfoRow row = Row(2, "Action only", Flags({1}));
  EXPECT_EQ(*line, MyListLine(2, row));
  ASSERT_EQ(catalogue.MyList().RecordCount(), 1);
  catalogue.MyList().First();
  EXPECT_EQ(catalogue.MyList().FieldByName("AID").AsInteger(), 2);
  EXPECT_EQ(catalogue.MyList().FieldByName("Comment").AsString(), *line);
  EXPECT_EQ(catalogue.MyListAids(), (AidList{2}));
  const TitleViewState view = catalogue.ShowTitle(2);
  EXPECT_FALSE(view.marks.canAdd);
  EXPECT_EQ(view.marks.titleField, kMyListTitleFieldColour);
  // Nothing is added for an AID the catalogue lacks, even while another
  // title is current.
  for (const int32_t missing : {0, 99, 99999}) {
    EXPECT_EQ(catalogue.AddTitleToMyList(missing), std::nullopt) << missing;
    if (missing > 0) {
      EXPECT_FALSE(catalogue.ShowTitle(missing).marks.canAdd) << missing;
    }
  }
  EXPECT_EQ(catalogue.MyList().RecordCount(), 1);
  EXPECT_EQ(catalogue.MyListAids(), (AidList{2}));
}

}  // namespace
}  // namespace zemlato
