// The genre filter: three-state switches, the catalogue list's SQL and the
// label colours.
#include <gtest/gtest.h>

#include <string>

#include "app/GenreFilter.h"
#include "tests/support/GenreFlags.h"

namespace zemlato {
namespace {

constexpr int kAction = 1, kComedy = 3, kShoujo = 31, kGame = 33;

TEST(GenreFilter, ClicksCycleIgnoreIncludeExclude) {
  GenreFilter filter;
  const GenreState expected[] = {GenreState::kInclude, GenreState::kExclude, GenreState::kIgnore,
                                 GenreState::kInclude};
  for (GenreState state : expected) {
    filter.Click(kComedy);
    EXPECT_EQ(filter.State(kComedy), state);
  }
  EXPECT_EQ(filter.State(kAction), GenreState::kIgnore);
  // Numbers outside the genres change nothing.
  filter.Click(0);
  filter.Click(kGenreCount + 1);
  EXPECT_EQ(filter.State(0), GenreState::kIgnore);
  EXPECT_EQ(filter.State(kGenreCount + 1), GenreState::kIgnore);
}

TEST(GenreFilter, BuildsTheListSqlInGenreOrder) {
  GenreFilter filter;
  EXPECT_EQ(filter.Sql(), "SELECT AID,Title,type,parts,ryear,genres FROM AnimeInfo  ORDER BY Title;");
  // Comedy excluded first, Action included after: the order is the genres'.
  filter.Click(kComedy);
  filter.Click(kComedy);
  filter.Click(kAction);
  EXPECT_EQ(filter.Sql(),
            "SELECT AID,Title,type,parts,ryear,genres FROM AnimeInfo  WHERE (genres LIKE \"%A%\") AND "
            "(genres IS NULL OR genres NOT LIKE \"%C%\") ORDER BY Title;");
  filter.Click(kGame);
  EXPECT_EQ(filter.Sql(),
            "SELECT AID,Title,type,parts,ryear,genres FROM AnimeInfo  WHERE (genres LIKE \"%A%\") AND "
            "(genres IS NULL OR genres NOT LIKE \"%C%\") AND (genres LIKE \"%a%\") ORDER BY Title;");
  // Three clicks on each bring back the plain list.
  for (int genre : {kAction, kAction, kGame, kGame, kComedy}) filter.Click(genre);
  EXPECT_EQ(filter.Sql(), "SELECT AID,Title,type,parts,ryear,genres FROM AnimeInfo  ORDER BY Title;");
}

TEST(GenreFilter, TestsTheWildcardLetterOfGenre31ByPosition) {
  GenreFilter filter;
  filter.Click(kShoujo);
  EXPECT_EQ(
      filter.Sql(),
      "SELECT AID,Title,type,parts,ryear,genres FROM AnimeInfo  WHERE (POS(\"_\",genres)>0) ORDER BY Title;");
  filter.Click(kShoujo);
  EXPECT_EQ(
      filter.Sql(),
      "SELECT AID,Title,type,parts,ryear,genres FROM AnimeInfo  WHERE (POS(\"_\",genres)=0) ORDER BY Title;");
}

TEST(GenreFilter, ColoursLabelsByStateThenByTheRowsGenres) {
  GenreFilter filter;
  for (int genre : {kComedy, kGame, kGame}) filter.Click(genre);  // Comedy included, Game excluded
  const std::string row = GenreFlags({kAction, kComedy});
  struct Case {
    int number;
    std::string genres;
    Colour colour;
  };
  const Case cases[] = {
      {kAction, row, kGenrePresentColour},
      {kComedy, row, kIncludeColour},  // the state wins over the row
      {kGame, row, kExcludeColour},
      {2, row, kButtonFaceColour},
      {kAction, "", kButtonFaceColour},  // no row, or no genre row
      {kAction,
       "\xFF"
       "A",
       kGenrePresentColour},  // a short text is read as far as it goes
      {2,
       "\xFF"
       "A",
       kButtonFaceColour},
      {kAction, "\xFF\xC1", kButtonFaceColour},  // bytes of 128 and above never count
  };
  for (const Case& c : cases) EXPECT_EQ(filter.LabelColour(c.number, c.genres), c.colour) << c.number;
}

}  // namespace
}  // namespace zemlato
