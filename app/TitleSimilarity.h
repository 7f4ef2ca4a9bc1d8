// How alike two names are, in whatever script they are written.  Both are
// folded as the title index folds its search keys (NameSearch.h: case,
// compatibility forms, Latin diacritics), punctuation becomes blanks, and
// the similarity is taken over their words and over their pairs of
// adjacent characters, so that kana, kanji and Hangul, which do not
// separate words by blanks, compare as well as Latin or Cyrillic.  A folded
// name also tells the number that ends it or its season and the year in it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zemlato {

// A name folded for comparison.
struct ComparableName {
  std::u32string text;                // folded letters and digits, words divided by one blank
  std::vector<std::u32string> words;  // its words; each kana or kanji is a word of its own
  int number = 0;                     // "Title 2", "Title II", "Season 2", "2nd Season", "Part 2"; 0 when none
  int year = 0;                       // a word from 1900 to 2099; 0 when none
  bool film = false;                  // a film by its name ("Movie", "Gekijouban", "劇場版", "Film")
};

// The comparable form of a name in stored text (platform/StoredText.h).
ComparableName Comparable(std::string_view name);

// 0 (nothing shared) to 1 (the same folded text): the mean of the Dice
// coefficients of the two word multisets and of the two multisets of
// adjacent-character pairs.
double Similarity(const ComparableName& a, const ComparableName& b);

// The kana, kanji and Hangul of `name` alone ("進撃の巨人" of "進撃の巨人
// attack on titan"), with its number, year and film mark; empty text when
// it has none or nothing else.
ComparableName IdeographicPart(const ComparableName& name);

// The search key (NameSearch.h) of a folded word, for looking it up in the
// title index.
std::string WordSearchKey(const std::u32string& word);

// True for a kana, kanji or Hangul character.
bool IsIdeographicChar(char32_t c);

}  // namespace zemlato
