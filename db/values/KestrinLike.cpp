// LIKE pattern matching for 8-bit and wide text.
//
// The rules of the engine's matcher (see the header) come down to ordinary
// "%"/"_" wildcard matching except at the end of the pattern: a trailing run
// of two or more "%" needs at least one text character.  So a pattern
// `core` + "%%..." matches a text exactly when `core` + "%" matches the text
// without its last character, that is when `core` + "_%" matches the text.
// Ordinary matching takes the fixed-length segments between the "%" at
// their leftmost places, one after the other, which needs at most
// O(text x pattern) steps whatever the pattern.
//
// Characters are equal when the collation says so for the two one-character
// strings.  For 8-bit text the answers for all 256 x 256 byte pairs are
// asked once per case mode and kept in tables.
#include "db/values/KestrinLike.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Collation.h"
#include "platform/TextCase.h"
#include "platform/UserLocale.h"

namespace kestrin {

namespace {

// Collation equality of every pair of bytes, for one case mode and one
// generation of the user's locale.  Indexed [pattern byte][text byte], so
// that the row of one pattern character is a 256-byte lookup table for the
// text.
struct AnsiEqualityTable {
  unsigned generation = 0;
  uint8_t equal[256][256] = {};
  // The one text byte (never 0) equal to a pattern byte, or -1 when there
  // are more or none: such characters can be searched for with strchr.
  int16_t only[256] = {};
  // The text bytes (never 0) equal to a pattern byte when there are at most
  // four of them, zero-terminated, else empty: such characters (a letter
  // and its other case) can be searched for with strpbrk.
  char few[256][5] = {};
};

// How the text's bytes meet the pattern's: as they are, folding case, or
// upper-cased first (UPPER(text) LIKE pattern without the upper-cased copy).
enum AnsiMode { kCaseSensitive, kIgnoreCase, kUpperText, kAnsiModes };

std::unique_ptr<AnsiEqualityTable> BuildAnsiTable(AnsiMode mode, unsigned generation) {
  auto table = std::make_unique<AnsiEqualityTable>();
  table->generation = generation;
  for (int p = 0; p < 256; ++p) {
    char cp = static_cast<char>(p);
    for (int t = 0; t < 256; ++t) {
      char ct =
          static_cast<char>(mode == kUpperText ? platform::AnsiUpperChar(static_cast<unsigned char>(t)) : t);
      table->equal[p][t] =
          platform::CompareAnsi(std::string_view(&ct, 1), std::string_view(&cp, 1), mode == kIgnoreCase) == 0;
    }
    int equals = 0;
    for (int t = 1; t < 256; ++t)
      if (table->equal[p][t]) {
        if (equals < 4) table->few[p][equals] = static_cast<char>(t);
        ++equals;
        table->only[p] = static_cast<int16_t>(t);
      }
    if (equals != 1) table->only[p] = -1;
    if (equals > 4) table->few[p][0] = 0;
  }
  return table;
}

std::atomic<const AnsiEqualityTable*> currentAnsiTable[kAnsiModes];

// Builds the table for `generation` unless another thread just did.
// Superseded tables are kept, so a reference handed out stays valid.
const AnsiEqualityTable& RebuildAnsiTable(AnsiMode mode, unsigned generation) {
  static std::mutex buildLock;
  static std::vector<std::unique_ptr<AnsiEqualityTable>> built;
  std::lock_guard<std::mutex> guard(buildLock);
  const AnsiEqualityTable* table = currentAnsiTable[mode].load(std::memory_order_acquire);
  if (table && table->generation == generation) return *table;
  built.push_back(BuildAnsiTable(mode, generation));
  table = built.back().get();
  currentAnsiTable[mode].store(table, std::memory_order_release);
  return *table;
}

// The table for the current locale, built on first use and again after the
// locale changes.
inline const AnsiEqualityTable& AnsiTable(AnsiMode mode) {
  unsigned generation = platform::UserLocaleGeneration();
  const AnsiEqualityTable* table = currentAnsiTable[mode].load(std::memory_order_acquire);
  if (table && table->generation == generation) return *table;
  return RebuildAnsiTable(mode, generation);
}

enum class SegmentResult { kMatch, kMismatch, kTextEnds };

// Matches the `length` pattern characters at `pattern` (literals and "_",
// no "%") against the zero-terminated text at `text`.
template <typename Char, typename Chars>
SegmentResult SegmentAt(const Char* text, const Char* pattern, size_t length, const Chars& chars) {
  for (size_t k = 0; k < length; ++k) {
    if (text[k] == 0) return SegmentResult::kTextEnds;
    if (pattern[k] != Char('_') && !chars.Equal(text[k], pattern[k])) return SegmentResult::kMismatch;
  }
  return SegmentResult::kMatch;
}

// The leftmost place in zero-terminated `text` where the segment of
// `length` pattern characters (first one a literal) matches, or nullptr.
template <typename Char, typename Chars>
const Char* FindSegmentBySteps(const Char* text, const Char* segment, size_t length, const Chars& chars) {
  for (;; ++text) {
    if (!(text = chars.Find(text, segment[0]))) return nullptr;
    SegmentResult r = SegmentAt(text, segment, length, chars);
    if (r == SegmentResult::kMatch) return text;
    if (r == SegmentResult::kTextEnds) return nullptr;
  }
}

// Ordinary wildcard matching of zero-terminated `text`: "%" matches any run
// (empty included), "_" one character.  The pattern is cut at its "%" into
// fixed-length segments: the first must match at the start of the text, the
// last at its end, and each one between them is taken at its leftmost place
// after the one before - leftmost is always safe, since a "%" follows it
// and can absorb whatever a later place would have skipped.  So no choice
// is ever revisited.  The text's length is only measured when the last
// segment has to be anchored at its end.
template <typename Char, typename Chars>
bool MatchWildcards(const Char* text, std::basic_string_view<Char> pattern, const Chars& chars) {
  const size_t m = pattern.size();
  const Char* p = pattern.data();
  size_t cut = 0;
  while (cut < m && p[cut] != Char('%')) ++cut;
  if (SegmentAt(text, p, cut, chars) != SegmentResult::kMatch) return false;
  text += cut;
  if (cut == m) return *text == 0;
  for (;;) {
    size_t from = cut;
    while (from < m && p[from] == Char('%')) ++from;
    if (from == m) return true;  // the pattern ends in "%"
    cut = from;
    while (cut < m && p[cut] != Char('%')) ++cut;
    size_t length = cut - from;
    if (cut == m) {
      size_t left = std::char_traits<Char>::length(text);
      return left >= length &&
             SegmentAt(text + left - length, p + from, length, chars) == SegmentResult::kMatch;
    }
    // "%_" matches what "_%" does, so leading "_" just take characters.
    while (length > 0 && p[from] == Char('_')) {
      if (*text++ == 0) return false;
      ++from;
      --length;
    }
    if (length == 0) continue;
    if (!(text = chars.FindSegment(text, p + from, length))) return false;
    text += length;
  }
}

// The engine's rules: a pattern `core` + "%%..." matches exactly when
// `core` + "_%" does in ordinary matching.
template <typename Char, typename Chars>
bool MatchPattern(const Char* text, const Char* pattern, const Chars& chars) {
  // The part before the first "%" has to match the start of the text
  // whatever the rest of the pattern says: reject early without measuring.
  for (size_t k = 0; pattern[k] != 0 && pattern[k] != Char('%') && text[k] != 0; ++k)
    if (pattern[k] != Char('_') && !chars.Equal(text[k], pattern[k])) return false;
  // One pass for the length and the run of "%" at the end (patterns are
  // short; this beats a library call).
  size_t m = 0, percents = 0;
  for (Char c; (c = pattern[m]) != 0; ++m) percents = c == Char('%') ? percents + 1 : 0;
  if (percents >= 2) {
    std::basic_string<Char> core(pattern, m - percents);
    core += Char('_');
    core += Char('%');
    return MatchWildcards(text, std::basic_string_view<Char>(core), chars);
  }
  return MatchWildcards(text, std::basic_string_view<Char>(pattern, m), chars);
}

// Character equality and search for 8-bit text, from the byte tables.
struct AnsiChars {
  const AnsiEqualityTable& table;

  static unsigned char Byte(char c) { return static_cast<unsigned char>(c); }
  bool Equal(char t, char p) const { return table.equal[Byte(p)][Byte(t)] != 0; }
  // The first character of zero-terminated `text` equal to `p`, or nullptr.
  const char* Find(const char* text, char p) const {
    int only = table.only[Byte(p)];
    if (only > 0) return std::strchr(text, only);
    const char* few = table.few[Byte(p)];
    if (few[0]) return std::strpbrk(text, few);
    const uint8_t* row = table.equal[Byte(p)];
    for (; *text; ++text)
      if (row[Byte(*text)]) return text;
    return nullptr;
  }
  // When every character of the segment equals only itself, matching is
  // byte identity and the library's substring search does the work.
  const char* FindSegment(const char* text, const char* segment, size_t length) const {
    char needle[64];
    if (length < sizeof needle) {
      size_t k = 0;
      while (k < length && segment[k] != '_' && table.only[Byte(segment[k])] == Byte(segment[k])) {
        needle[k] = segment[k];
        ++k;
      }
      if (k == length) {
        needle[k] = 0;
        return std::strstr(text, needle);
      }
    }
    return FindSegmentBySteps(text, segment, length, *this);
  }
};

// The same for wide text, asking the collator for every pair of distinct
// characters.
struct WideChars {
  bool ignoreCase;

  bool Equal(char16_t t, char16_t p) const {
    return t == p ||
           platform::CompareWide(std::u16string_view(&t, 1), std::u16string_view(&p, 1), ignoreCase) == 0;
  }
  const char16_t* Find(const char16_t* text, char16_t p) const {
    for (; *text; ++text)
      if (Equal(*text, p)) return text;
    return nullptr;
  }
  const char16_t* FindSegment(const char16_t* text, const char16_t* segment, size_t length) const {
    return FindSegmentBySteps(text, segment, length, *this);
  }
};

AnsiMode CaseMode(bool ignoreCase) { return ignoreCase ? kIgnoreCase : kCaseSensitive; }

}  // namespace

bool AnsiCharsEqual(unsigned char a, unsigned char b, bool ignoreCase) {
  return AnsiTable(CaseMode(ignoreCase)).equal[b][a];
}

bool IsStrMatchPattern(const char* text, const char* pattern, bool caseSensitive) {
  if (!text) text = "";
  if (!pattern) pattern = "";
  return MatchPattern(text, pattern, AnsiChars{AnsiTable(CaseMode(!caseSensitive))});
}

bool IsUpperStrMatchPattern(const char* text, const char* pattern) {
  if (!text) text = "";
  if (!pattern) pattern = "";
  return MatchPattern(text, pattern, AnsiChars{AnsiTable(kUpperText)});
}

bool IsWideStrMatchPattern(const char16_t* text, const char16_t* pattern, bool ignoreCase) {
  if (!text) text = u"";
  if (!pattern) pattern = u"";
  return MatchPattern(text, pattern, WideChars{ignoreCase});
}

}  // namespace kestrin
