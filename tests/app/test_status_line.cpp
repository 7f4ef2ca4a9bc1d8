// The catalogue list's status line and the genre and rating texts it shares
// with the title view and the personal list's line.
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "app/CatalogueCodes.h"
#include "app/StatusLine.h"
#include "app/TitleDisplay.h"
#include "platform/NumberFormat.h"
#include "tests/support/GenreFlags.h"

namespace zemlato {
namespace {

// "7<separator>52" in the locale's notation.
std::string Decimal(std::string whole, std::string fraction) {
  return whole + platform::DecimalSeparator() + fraction;
}

TEST(StatusLine, DescribesTheCurrentTitle) {
  AnimeInfoRow naruto;
  naruto.Title = "Naruto";
  naruto.type = kTypeTV;
  naruto.parts = 220;
  naruto.rating = 790;
  naruto.ryear = 2002;
  naruto.Producer = "Studio Pierrot";
  naruto.genres = GenreFlags({1, 3});
  EXPECT_EQ(StatusLine(naruto),
            "Naruto   TV  ["
            "220]     <" +
                Decimal("7", "9") + "> 2002 (c) Studio Pierrot: Action, Comedy, ");

  // What a title does not have is left out with its brackets.
  AnimeInfoRow bare;  // no type, genres, episodes, rating or year
  bare.Title = "X";
  bare.Producer = "Production I.G, Inc.";
  EXPECT_EQ(StatusLine(bare), "X (c) Production I.G,");

  AnimeInfoRow odd = bare;  // a type code without a name
  odd.type = 9;
  odd.rating = 800;
  EXPECT_EQ(StatusLine(odd), "X     <8> (c) Production I.G,");

  AnimeInfoRow dumpTitle;  // known only from the title dump
  dumpTitle.Title = "Naruto";
  EXPECT_EQ(StatusLine(dumpTitle), "Naruto");
  EXPECT_EQ(ShownNumber(0), "");
  EXPECT_EQ(ShownNumber(-1), "-1");
  EXPECT_EQ(ShownRating(0), "");
  EXPECT_EQ(ShownRating(5), RatingText(5));
}

TEST(TitleDisplay, CatalogueCellsLeaveOutWhatATitleDoesNotHave) {
  struct Case {
    const char* field;
    const char* value;
    std::optional<std::string> shown;
  };
  const Case cases[] = {
      {"type", "0", std::nullopt},  {"type", "1", "TV"},         {"TYPE", "4", "Special"},
      {"type", "9", std::nullopt},  {"parts", "0", std::nullopt}, {"parts", "26", "26"},
      {"ryear", "0", std::nullopt}, {"rating", "0", std::nullopt}, {"rating", "752", RatingText(752)},
      {"animenfo", "0", std::nullopt},
      {"animeplanet", "0", std::nullopt}, {"ann", "0", std::nullopt}, {"ann", "", std::nullopt},
      {"AID", "0", "0"},           {"Title", "0", "0"},           {"genres", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CatalogueCellText(c.field, c.value), c.shown) << c.field << "=" << c.value;
  EXPECT_EQ(ShownTypeName(kTypeUnknown), "");
  EXPECT_EQ(ShownTypeName(kTypeMovie), "Movie");
  EXPECT_EQ(ShownTypeName(-3), "");
  const std::tuple<int32_t, int32_t, const char*> columns[] = {
      {26, kTypeTV, "26 TV"}, {52, kTypeUnknown, "52"}, {0, kTypeMovie, "Movie"}, {0, kTypeUnknown, ""}};
  for (const auto& [parts, type, shown] : columns) EXPECT_EQ(EpisodesAndType(parts, type), shown) << shown;
}

TEST(TitleDisplay, RatingsAndGenreLists) {
  EXPECT_EQ(RatingText(752), Decimal("7", "52"));
  EXPECT_EQ(RatingText(800), "8");
  EXPECT_EQ(RatingText(0), "0");
  EXPECT_EQ(RatingText(5), Decimal("0", "05"));
  EXPECT_EQ(GenreNameList(GenreFlags({1, 3}), "  "), "Action  Comedy  ");
  EXPECT_EQ(GenreNameList(GenreFlags({38, 28, 31}), ", "), "Music, Shoujo, Shounen Ai, ");
  EXPECT_EQ(GenreNameList("", ", "), "");
}

}  // namespace
}  // namespace zemlato
