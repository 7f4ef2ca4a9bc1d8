// Type names, genre letters and names, and reading the stored genre flags.
#include "app/CatalogueCodes.h"

#include <gtest/gtest.h>

#include <string>

namespace zemlato {
namespace {

TEST(CatalogueCodes, NamesTypes) {
  const char* names[] = {"unknown", "TV", "OVA", "Movie", "Special"};
  for (int code = 0; code < 5; ++code) EXPECT_EQ(TypeName(code), names[code]);
  EXPECT_EQ(TypeName(5), "");
  EXPECT_EQ(TypeName(-1), "");
}

TEST(CatalogueCodes, LettersAndNamesOfGenres) {
  const std::pair<int, std::pair<char, const char*>> cases[] = {
      {1, {'A', "Action"}},    {12, {'L', "Historical"}}, {13, {'M', "unknown1"}}, {26, {'Z', "Cars"}},
      {27, {'[', "Kids"}},     {28, {'\\', "Music"}},     {32, {'`', "unknown2"}}, {33, {'a', "Game"}},
      {38, {'f', "Shounen Ai"}},
  };
  for (const auto& [number, expected] : cases) {
    EXPECT_EQ(GenreLetter(number), expected.first) << number;
    EXPECT_EQ(GenreName(number), expected.second) << number;
  }
  EXPECT_EQ(GenreName(0), "unknown0");
  EXPECT_EQ(GenreName(39), "unknown");
  EXPECT_EQ(GenreName(40), "");
}

TEST(CatalogueCodes, GenreFlagsArePositional) {
  std::string genres = "\xFF" "A C" + std::string(35, ' ');
  EXPECT_TRUE(HasGenre(genres, 1));
  EXPECT_FALSE(HasGenre(genres, 2));
  EXPECT_TRUE(HasGenre(genres, 3));
  EXPECT_FALSE(HasGenre(genres, 0));   // the marker never counts
  EXPECT_FALSE(HasGenre(genres, 39));  // beyond the text
  EXPECT_FALSE(HasGenre("\xFF\xC0", 1));  // bytes of 128 and more never count
  EXPECT_FALSE(HasGenre("", 1));
}

}  // namespace
}  // namespace zemlato
