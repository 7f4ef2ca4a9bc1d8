// The reduction of free-text list lines to search titles, types and numbers.
#include "app/TitleText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zemlato {
namespace {

TEST(PrepareTitleLine, ReducesListLines) {
  struct Case {
    std::string line;
    std::vector<std::string> separators;
    std::string title;
    int type;
    int number;
  };
  // Type 1 is TV, 2 is OVA and 3 is Movie, as these cases show, and number is the number after the
  // type. A type taken from brackets moves to the end of the title, as in "Bad) Show x TV". "Area
  // 51" loses its last digit in CleanTitleText. Unmatched brackets are kept before the first open,
  // while an open bracket never closed still cuts or reads to the end.
  const Case cases[] = {
      {"Kimagure Orange Road TV 2 [fansub]", {}, "Kimagure Orange Road TV 2", 1, 2},
      // The "2" joins the episode range and goes with it.
      {"Kimagure Orange Road TV 2 1-48 [fansub]", {}, "Kimagure Orange Road TV", 1, 0},
      {"Slayers Next (TV2) 1-26", {}, "Slayers Next TV 2", 1, 2},
      {"Area 51", {}, "Area 5", 0, 0},
      {"Cowboy Bebop / \xCA\xEE\xE2\xE1\xEE\xE9 \xC1\xE8\xE1\xEE\xEF", {" / "}, "Cowboy Bebop", 0, 0},
      {"Z / Slayers", {" / "}, "Slayers", 0, 0},
      {"Naruto 1-26 (TV)", {}, "Naruto TV", 1, 0},
      {"Ghost in the Shell (movie) [DVD]", {}, "Ghost in the Shell Movie", 3, 0},
      {"Tenchi Muyo (OAV3) [raw]", {}, "Tenchi Muyo OVA 3", 2, 3},
      {"Show TV 2 and TV", {}, "Show and TV", 1, 0},     // a later token overwrites
      {"Patlabor OVA 2 (TV)", {}, "Patlabor TV 2", 1, 2},  // a bare type keeps the number
      {"Lodoss  [a]  [b]  War (notes)", {}, "Lodoss War", 0, 0},
      {"It's_a \"Test\" 50%", {}, "It`s a Test 50", 0, 0},
      {"[only brackets]", {}, "", 0, 0},
      {"", {}, "", 0, 0},
      // A close before the first open, and an open never closed.
      {"Oops] Title [note]", {}, "Oops] Title", 0, 0},
      {"Bad) Show (TV) x", {}, "Bad) Show x TV", 1, 0},
      {"Title [unfinished", {}, "Title", 0, 0},
      {"Title (OVA", {}, "Title OVA", 2, 0},
  };
  for (const Case& c : cases) {
    TitleSearch search = PrepareTitleLine(c.line, c.separators);
    EXPECT_EQ(search.title, c.title) << c.line;
    EXPECT_EQ(search.type, c.type) << c.line;
    EXPECT_EQ(search.number, c.number) << c.line;
  }
}

// A run of digits joined by '-', ',' or '+', with the blanks around it, becomes one blank, so "
// 1-26 " turns into " ". A lone number stays, and so does a run with no digit, such as "-5" or
// "x,-,y".
TEST(RemoveNumberRuns, ReplacesRangesAndListsByOneBlank) {
  const std::pair<std::string, std::string> cases[] = {
      {"Naruto 1-26 (TV)", "Naruto (TV)"},
      {"Re-Cutie", "Re-Cutie"},
      {"Title 2, The", "Title The"},
      {"Title 1, 2, 5", "Title "},
      {"A 1-2 B 3,4 C", "A B C"},
      {"No separators 12", "No separators 12"},
      {"-5", "-5"},
      {"1-2", " "},
      {"x,-,y", "x,-,y"},
      {"End 1+2-", "End "},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(RemoveNumberRuns(in), out) << in;
}

// Underscores and NULs become blanks, an apostrophe becomes a backquote, and quotes, '%' and '*'
// go. A final digit or full stop is cut before blanks are trimmed, so "Title 1 " keeps its 1 while
// "Area 51." ends as "Area 5".
TEST(CleanTitleText, RemovesWhatBreaksTheSearch) {
  const std::pair<std::string, std::string> cases[] = {
      {"a__b", "a b"},
      {std::string("Ore\0no\0\0Imouto", 14), "Ore no Imouto"},
      {"It's", "It`s"},
      {"say \"hi\" 50% *", "say hi 50"},
      {"  lots   of    blanks  ", "lots of blanks"},
      {"Area 51.", "Area 5"},
      {"Title 1 ", "Title 1"},  // the tests come before the trimming
      {"Trailing.", "Trailing"},
      {"1", ""},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CleanTitleText(in), out) << in;
}

// Tokens match case-sensitively and anywhere, even inside a word: "OVAL" loses its OVA and leaves
// "NameL". A number may follow the token directly or after one blank.
TEST(TakeTypeTokens, RemovesEachTokenOnce) {
  struct Case {
    std::string text;
    std::string rest;
    int type;
    int number;
  };
  const Case cases[] = {
      {"Name OVA4 x", "Name x", 2, 4},
      {"Name OVA 3", "Name", 2, 3},
      {"Name TV TV", "Name TV", 1, 0},  // only the first occurrence goes
      {"Name Movie", "Name ", 3, 0},
      {"Name movie", "Name movie", 0, 0},
      {"Name OVAL", "NameL", 2, 0},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    int type = 0, number = 0;
    TakeTypeTokens(text, type, number);
    EXPECT_EQ(text, c.rest) << c.text;
    EXPECT_EQ(type, c.type) << c.text;
    EXPECT_EQ(number, c.number) << c.text;
  }
}

// "OAV1" is rewritten "OVA 1", and "TV3" after '/' becomes "TV 3", yet "TV4" after a blank and
// "ova1" stay whole. Non-Latin bytes separate words.
TEST(SplitWords, SplitsOnEverythingButLatinLettersAndDigits) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"Slayers Next TV 2", {"Slayers", "Next", "TV", "2"}},
      {"Tenchi OAV1/TV3 TV4 ova1", {"Tenchi", "OVA 1", "TV 3", "TV4", "ova1"}},
      {"Ab\xC0\xE1" "cd-ef", {"Ab", "cd", "ef"}},
      {"  ", {}},
      // Kana and kanji runs are words; a lone accented letter separates,
      // and no digit of a reference is a word.
      {"&#26862;&#12398; &#31532;&#20108; TV 2", {"&#26862;&#12398;", "&#31532;&#20108;", "TV", "2"}},
      {"Pok&#233;mon &#239;", {"Pok", "mon"}},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(SplitWords(text), words) << text;
}

// Four Latin letters are needed, and they must make up at least half the characters: "Abcd 123"
// has 4 of 8 and passes, while "Ab 1234567" fails.
TEST(LooksLatin, NeedsFourLettersMakingHalfTheText) {
  const std::pair<std::string, bool> cases[] = {
      {"Z", false},        {"abc", false},        {"Abcd", true},          {"Cowboy Bebop", true},
      {"Ab 1234567", false}, {"Abcd 123", true},  {"\xCA\xEE\xE2\xE1\xEE\xE9", false},
  };
  for (const auto& [text, latin] : cases) EXPECT_EQ(LooksLatin(text), latin) << text;
}

// The first part that looks Latin is kept. Text with no separator comes back unchanged.
TEST(ApplySeparators, KeepsTheFirstLatinPart) {
  const std::string cyrillic = "\xCA\xEE\xE2\xE1\xEE\xE9";
  const std::vector<std::string> separators = {"", " / ", " - "};
  EXPECT_EQ(ApplySeparators(cyrillic + " / Cowboy Bebop - " + cyrillic, separators), "Cowboy Bebop");
  EXPECT_EQ(ApplySeparators("Cowboy Bebop / x - y", separators), "Cowboy Bebop");
  EXPECT_EQ(ApplySeparators("no separator here", separators), "no separator here");
  // "ab" is too short to look Latin, so the long part is taken and cut to 10000 characters.
  EXPECT_EQ(ApplySeparators("ab / " + std::string(20000, 'x'), separators).size(), 10000u);
}

}  // namespace
}  // namespace zemlato
