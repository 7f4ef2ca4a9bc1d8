// Folding names for comparison and the similarity of two folded names.
#include "app/TitleSimilarity.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "app/NameSearch.h"
#include "platform/AsciiDigits.h"

namespace zemlato {

namespace {

// The six bits one trail byte of a search key carries.
char32_t TrailBits(unsigned char byte) { return byte >= 0xC0 ? byte - 0xC0 : byte - 0xA0 + 32; }

// The characters of a search key (the folded text it encodes).
std::u32string KeyChars(std::string_view key) {
  // Lead bytes 'A' to 'P' carry four bits and their two trail bytes twelve more; 'Q' to 'X' carry
  // three bits and three trail bytes. For example, 'B', 0xC1, 0xA0 gives 1<<12 | 1<<6 | 32 =
  // 0x1060. A trail byte past the key's end counts as 0.
  std::u32string chars;
  std::size_t i = 0;
  const auto trail = [&](std::size_t at) { return at < key.size() ? TrailBits(static_cast<unsigned char>(key[at])) : 0; };
  while (i < key.size()) {
    const unsigned char byte = static_cast<unsigned char>(key[i]);
    if (byte >= 'A' && byte <= 'P') {
      chars.push_back(static_cast<char32_t>(byte - 'A') << 12 | trail(i + 1) << 6 | trail(i + 2));
      i += 3;
    } else if (byte >= 'Q' && byte <= 'X') {
      chars.push_back(static_cast<char32_t>(byte - 'Q') << 18 | trail(i + 1) << 12 | trail(i + 2) << 6 |
                      trail(i + 3));
      i += 4;
    } else if (byte >= 0xE0) {
      // Each byte from 0xE0 up is one character, counted from U+0430, so 0xE2 gives U+0432.
      chars.push_back(0x0430 + (byte - 0xE0));
      ++i;
    } else {
      chars.push_back(byte);
      ++i;
    }
  }
  return chars;
}

bool IsWordChar(char32_t c) {
  // Below 0x80 only lowercase ASCII letters and digits count; above it, letters, digits and
  // modifier letters do.
  if (c < 0x80) return (c >= 'a' && c <= 'z') || platform::IsAsciiDigit(c);
  return u_isalnum(static_cast<UChar32>(c)) || u_charType(static_cast<UChar32>(c)) == U_MODIFIER_LETTER;
}

// By default a number has two digits at most, so "100" or "2024" is no part number; the year check
// passes 4.
std::optional<int> Number(const std::u32string& word, std::size_t maxDigits = 2) {
  if (word.empty() || word.size() > maxDigits) return std::nullopt;
  int value = 0;
  for (char32_t c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<int>(c - '0');
  }
  return value;
}

std::optional<int> Roman(const std::u32string& word) {
  static const std::array<std::u32string, 9> kNumerals = {U"ii", U"iii", U"iv", U"v", U"vi",
                                                          U"vii", U"viii", U"ix", U"x"};
  // A lone "i" is not listed, so it never reads as 1; "ii" gives 2 and "x" gives 10.
  for (std::size_t i = 0; i < kNumerals.size(); ++i)
    if (word == kNumerals[i]) return static_cast<int>(i) + 2;
  return std::nullopt;
}

std::optional<int> Ordinal(const std::u32string& word) {
  // At least one character must come before the suffix, so "th" alone is no ordinal; "3rd" gives
  // 3.
  if (word.size() < 3) return std::nullopt;
  const std::u32string suffix = word.substr(word.size() - 2);
  if (suffix != U"st" && suffix != U"nd" && suffix != U"rd" && suffix != U"th") return std::nullopt;
  return Number(word.substr(0, word.size() - 2));
}

// The number a name's words give its part or season.
int PartNumber(const std::vector<std::u32string>& words) {
  // A number after "season", "part" or "cour", or an ordinal before "season", wins first: [naruto,
  // 2nd, season] gives 2 at i = 1. Otherwise a trailing number above 0 is taken, then a trailing
  // Roman numeral, else 0.
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] == U"season" || words[i] == U"part" || words[i] == U"cour")
      if (std::optional<int> n = Number(words[i + 1])) return *n;
    if (words[i + 1] == U"season")
      if (std::optional<int> n = Ordinal(words[i])) return *n;
  }
  if (words.empty()) return 0;
  if (std::optional<int> n = Number(words.back()); n && *n > 0) return *n;
  if (std::optional<int> n = Roman(words.back())) return *n;
  return 0;
}

template <typename Item>
double Dice(std::vector<Item> a, std::vector<Item> b) {
  // Shared items are counted by a merge of the sorted copies, each occurrence matched once. {a, b,
  // b} and {b, c} share 1, giving 2*1/5 = 0.4.
  if (a.empty() && b.empty()) return 1.0;
  if (a.empty() || b.empty()) return 0.0;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  std::size_t shared = 0;
  for (std::size_t i = 0, j = 0; i < a.size() && j < b.size();) {
    if (a[i] < b[j]) {
      ++i;
    } else if (b[j] < a[i]) {
      ++j;
    } else {
      ++shared, ++i, ++j;
    }
  }
  return 2.0 * static_cast<double>(shared) / static_cast<double>(a.size() + b.size());
}

std::vector<uint64_t> Pairs(const std::u32string& text) {
  std::vector<uint64_t> pairs;
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    pairs.push_back(static_cast<uint64_t>(text[i]) << 32 | text[i + 1]);
  if (text.size() == 1) pairs.push_back(text[0]);
  return pairs;
}

}  // namespace

bool IsIdeographicChar(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
  return script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA ||
         script == USCRIPT_HANGUL || (c >= 0x30FC && c <= 0x30FE);
}

ComparableName Comparable(std::string_view name) {
  ComparableName comparable;
  // Non-word characters end the current word and leave one space in text, with runs of them
  // collapsing to one; each ideographic character is a word of its own. A name folding to "k-on!!
  // 2" gives words k, on, 2, text "k on 2" and number 2.
  const std::u32string chars = KeyChars(StoredSearchKey(name));
  std::u32string word;
  const auto endWord = [&] {
    if (word.empty()) return;
    comparable.words.push_back(word);
    word.clear();
  };
  for (char32_t c : chars) {
    if (!IsWordChar(c)) {
      endWord();
      if (!comparable.text.empty() && comparable.text.back() != U' ') comparable.text.push_back(U' ');
      continue;
    }
    comparable.text.push_back(c);
    if (IsIdeographicChar(c)) {
      endWord();
      comparable.words.push_back(std::u32string(1, c));
    } else {
      word.push_back(c);
    }
  }
  endWord();
  if (!comparable.text.empty() && comparable.text.back() == U' ') comparable.text.pop_back();
  comparable.number = PartNumber(comparable.words);
  // The last four-digit word from 1900 to 2099 sets the year.
  for (const std::u32string& w : comparable.words) {
    if (std::optional<int> year = Number(w, 4); year && w.size() == 4 && *year >= 1900 && *year <= 2099)
      comparable.year = *year;
    if (w == U"movie" || w == U"gekijouban" || w == U"film" || w == U"\u5287")  // 劇(場版)
      comparable.film = true;
  }
  return comparable;
}

double Similarity(const ComparableName& a, const ComparableName& b) {
  // Equal texts, both empty included, score 1 at once. Otherwise the score is the mean of the word
  // and character-pair Dice values, each from 0 to 1.
  if (a.text == b.text) return 1.0;
  return (Dice(a.words, b.words) + Dice(Pairs(a.text), Pairs(b.text))) / 2.0;
}

ComparableName IdeographicPart(const ComparableName& name) {
  // The copy keeps number, year and film; only text and words are rebuilt, with the ideographs
  // joined without spaces.
  ComparableName part = name;
  part.text.clear();
  part.words.clear();
  bool other = false;
  for (char32_t c : name.text) {
    if (IsIdeographicChar(c)) {
      part.text.push_back(c);
      part.words.push_back(std::u32string(1, c));
    } else if (c != U' ') {
      other = true;
    }
  }
  // A name of ideographs alone gives an empty part, and so does a name with none.
  if (!other) part.text.clear(), part.words.clear();
  return part;
}

std::string WordSearchKey(const std::u32string& word) {
  std::u16string text;
  for (char32_t c : word) {
    // Characters above U+FFFF become surrogate pairs: U+20000 gives D840 DC00.
    if (c > 0xFFFF) {
      text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      text.push_back(static_cast<char16_t>(c));
    }
  }
  return SearchKey(text);
}

}  // namespace zemlato
