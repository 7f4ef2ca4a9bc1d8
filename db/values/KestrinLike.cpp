// LIKE pattern matching for 8-bit and wide text.
//
// The rules of the engine's matcher (see the header) come down to ordinary
// "%"/"_" wildcard matching except at the end of the pattern: a trailing run
// of two or more "%" needs at least one text character.  So a pattern
// `core` + "%%..." matches a text exactly when `core` + "%" matches the text
// without its last character.  Ordinary matching is done with the greedy
// algorithm that backtracks only to the last "%", which needs at most
// O(text x pattern) steps whatever the pattern.
//
// Characters are equal when the collation says so for the two one-character
// strings.  For 8-bit text the answers for all 256 x 256 byte pairs are
// asked once per case mode and kept as bit tables.
#include "db/values/KestrinLike.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/Collation.h"
#include "platform/UserLocale.h"

namespace kestrin {

namespace {

// Collation equality of every pair of bytes, for one case mode and one
// generation of the user's locale.
struct AnsiEqualityTable {
  unsigned generation = 0;
  uint64_t bits[256][4] = {};

  bool Equal(unsigned char a, unsigned char b) const { return (bits[a][b >> 6] >> (b & 63)) & 1; }
};

std::unique_ptr<AnsiEqualityTable> BuildAnsiTable(bool ignoreCase, unsigned generation) {
  auto table = std::make_unique<AnsiEqualityTable>();
  table->generation = generation;
  for (int a = 0; a < 256; ++a) {
    char ca = static_cast<char>(a);
    for (int b = 0; b < 256; ++b) {
      char cb = static_cast<char>(b);
      if (platform::CompareAnsi(std::string_view(&ca, 1), std::string_view(&cb, 1), ignoreCase) == 0)
        table->bits[a][b >> 6] |= uint64_t{1} << (b & 63);
    }
  }
  return table;
}

// The table for the current locale, built on first use and again after the
// locale changes.  Superseded tables are kept, so a reference handed out
// stays valid.
const AnsiEqualityTable& AnsiTable(bool ignoreCase) {
  static std::atomic<const AnsiEqualityTable*> current[2];
  static std::mutex buildLock;
  static std::vector<std::unique_ptr<AnsiEqualityTable>> built;

  unsigned generation = platform::UserLocaleGeneration();
  const AnsiEqualityTable* table = current[ignoreCase].load(std::memory_order_acquire);
  if (table && table->generation == generation) return *table;

  std::lock_guard<std::mutex> guard(buildLock);
  table = current[ignoreCase].load(std::memory_order_acquire);
  if (table && table->generation == generation) return *table;
  built.push_back(BuildAnsiTable(ignoreCase, generation));
  table = built.back().get();
  current[ignoreCase].store(table, std::memory_order_release);
  return *table;
}

// Ordinary wildcard matching: "%" matches any run (empty included), "_" one
// character.  When a literal fails, the last "%" takes one more character
// and matching resumes behind it; earlier "%" never need to be revisited.
template <typename Char, typename Equal>
bool MatchWildcards(const Char* text, size_t n, const Char* pattern, size_t m, const Equal& equal) {
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t i = 0, j = 0;
  size_t starPattern = kNone, starText = 0;
  while (i < n) {
    if (j < m) {
      Char p = pattern[j];
      if (p == Char('%')) {
        starPattern = j++;
        starText = i;
        continue;
      }
      if (p == Char('_') || equal(text[i], p)) {
        ++i;
        ++j;
        continue;
      }
    }
    if (starPattern == kNone) return false;
    j = starPattern + 1;
    i = ++starText;
  }
  while (j < m && pattern[j] == Char('%')) ++j;
  return j == m;
}

template <typename Char, typename Equal>
bool MatchPattern(const Char* text, const Char* pattern, const Equal& equal) {
  std::basic_string_view<Char> t(text), p(pattern);
  size_t percents = 0;
  while (percents < p.size() && p[p.size() - 1 - percents] == Char('%')) ++percents;
  if (percents >= 2) {
    if (t.empty()) return false;
    return MatchWildcards(t.data(), t.size() - 1, p.data(), p.size() - percents + 1, equal);
  }
  return MatchWildcards(t.data(), t.size(), p.data(), p.size(), equal);
}

}  // namespace

bool AnsiCharsEqual(unsigned char a, unsigned char b, bool ignoreCase) {
  return AnsiTable(ignoreCase).Equal(a, b);
}

bool IsStrMatchPattern(const char* text, const char* pattern, bool caseSensitive) {
  const AnsiEqualityTable& table = AnsiTable(!caseSensitive);
  return MatchPattern(text, pattern, [&table](char a, char b) {
    return table.Equal(static_cast<unsigned char>(a), static_cast<unsigned char>(b));
  });
}

bool IsWideStrMatchPattern(const char16_t* text, const char16_t* pattern, bool ignoreCase) {
  return MatchPattern(text, pattern, [ignoreCase](char16_t a, char16_t b) {
    return a == b || platform::CompareWide(std::u16string_view(&a, 1), std::u16string_view(&b, 1), ignoreCase) == 0;
  });
}

}  // namespace kestrin
