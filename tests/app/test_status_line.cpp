// The catalogue list's status line and the genre and rating texts it shares
// with the title view and the personal list's line.
#include <gtest/gtest.h>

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

  AnimeInfoRow bare;  // nothing known: no genre row, no episodes, rating or year
  bare.Title = "X";
  bare.Producer = "Production I.G, Inc.";
  EXPECT_EQ(StatusLine(bare), "X   unknown  []     <>  (c) Production I.G,: ");

  AnimeInfoRow odd = bare;  // a type code without a name
  odd.type = 9;
  odd.rating = 800;
  EXPECT_EQ(StatusLine(odd), "X     []     <8>  (c) Production I.G,: ");
  EXPECT_EQ(ShownNumber(0), "");
  EXPECT_EQ(ShownNumber(-1), "-1");
  EXPECT_EQ(ShownRating(0), "");
  EXPECT_EQ(ShownRating(5), RatingText(5));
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
