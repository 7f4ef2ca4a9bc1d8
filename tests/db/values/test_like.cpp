// LIKE matching: the engine's rules on fixed cases, agreement with a
// straightforward recursive matcher on random inputs, bounded work on
// patterns that make naive backtracking explode, and the per-byte equality
// tables against the collation itself.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "db/values/KestrinLike.h"
#include "platform/Codepage.h"
#include "platform/Collation.h"
#include "platform/TextCase.h"
#include "platform/UserLocale.h"

namespace kestrin {
namespace {

// The matching loop exactly as the engine defines it, character equality
// straight from the collator.  Exponential in the worst case; only for small
// inputs.
template <typename Char, typename Equal>
bool ReferenceMatch(const Char* t, const Char* p, const Equal& equal) {
  for (;;) {
    if (p[0] == Char('%') && p[1] == 0) return true;
    if (*t == 0) return *p == 0;
    if (*p == Char('%')) {
      for (const Char* s = t; *s; ++s)
        if (ReferenceMatch(s, p + 1, equal)) return true;
      return false;
    }
    if (*p == Char('_')) {
      ++t;
      ++p;
      continue;
    }
    if (*p == 0 || !equal(*t, *p)) return false;
    ++t;
    ++p;
  }
}

bool ReferenceAnsi(const std::string& text, const std::string& pattern, bool caseSensitive) {
  return ReferenceMatch(text.c_str(), pattern.c_str(), [&](char a, char b) {
    return platform::CompareAnsi(std::string_view(&a, 1), std::string_view(&b, 1), !caseSensitive) == 0;
  });
}

bool ReferenceWide(const std::u16string& text, const std::u16string& pattern, bool ignoreCase) {
  return ReferenceMatch(text.c_str(), pattern.c_str(), [&](char16_t a, char16_t b) {
    return platform::CompareWide(std::u16string_view(&a, 1), std::u16string_view(&b, 1), ignoreCase) == 0;
  });
}

struct LikeCase {
  const char* text;
  const char* pattern;
  bool matches;
};

const LikeCase kRuleCases[] = {
    {"abc", "a%", true},     {"abc", "%c", true},       {"abc", "a_c", true},     {"", "%", true},
    {"", "_", false},        {"abc", "abc%%", false},   {"a", "a%%", false},      {"abc", "ab", false},
    {"ab", "abc", false},    {"", "", true},            {"a", "", false},         {"", "%%", false},
    {"x", "%%", true},       {"abcd", "abc%%", true},   {"abc", "%b%", true},     {"abc", "%a%", true},
    {"abc", "%%a%", true},   {"abc", "%c%", true}, {"abc", "%c%%", false},     {"abc", "%_", true},      {"", "%_", false},
    {"abc", "a%%c", true},   {"abc", "___", true},      {"abc", "____", false},   {"ac", "a%c", true},
    {"abcbc", "a%bc", true}, {"abcbd", "a%bc", false},  {"a%b", "a%b", true},     {"a_b", "a_b", true},
};

TEST(Like, EngineRulesOnAnsiAndWideText) {
  for (const LikeCase& c : kRuleCases) {
    SCOPED_TRACE(std::string(c.text) + " LIKE " + c.pattern);
    EXPECT_EQ(IsStrMatchPattern(c.text, c.pattern, true), c.matches);
    std::u16string text = platform::Win1251ToWide(c.text), pattern = platform::Win1251ToWide(c.pattern);
    EXPECT_EQ(IsWideStrMatchPattern(text.c_str(), pattern.c_str(), false), c.matches);
    EXPECT_EQ(ReferenceAnsi(c.text, c.pattern, true), c.matches) << "reference";
  }
}

TEST(Like, NullPointersAreEmptyText) {
  EXPECT_TRUE(IsStrMatchPattern(nullptr, "%", true));
  EXPECT_FALSE(IsStrMatchPattern(nullptr, "_", true));
  EXPECT_TRUE(IsStrMatchPattern("", nullptr, true));
  EXPECT_TRUE(IsWideStrMatchPattern(nullptr, u"%", false));
  EXPECT_FALSE(IsWideStrMatchPattern(u"a", nullptr, false));
}

TEST(Like, CaseFlagsHaveOppositeSenses) {
  EXPECT_TRUE(IsStrMatchPattern("ABC", "a%", false));
  EXPECT_FALSE(IsStrMatchPattern("ABC", "a%", true));
  EXPECT_TRUE(IsWideStrMatchPattern(u"ABC", u"a%", true));
  EXPECT_FALSE(IsWideStrMatchPattern(u"ABC", u"a%", false));
  // Cyrillic in Windows-1251: "\xCF\xF0\xE8" is an upper-case Pe followed by
  // lower-case er and i; "\xEF" is lower-case pe.
  EXPECT_TRUE(IsStrMatchPattern("\xCF\xF0\xE8", "\xEF%", false));
  EXPECT_FALSE(IsStrMatchPattern("\xCF\xF0\xE8", "\xEF%", true));
  EXPECT_TRUE(IsWideStrMatchPattern(u"\u041F\u0440\u0438\u0432\u0435\u0442", u"%\u0412\u0415_", true));
  EXPECT_FALSE(IsWideStrMatchPattern(u"\u041F\u0440\u0438\u0432\u0435\u0442", u"%\u0412\u0415_", false));
}

TEST(Like, AgreesWithReferenceOnRandomInputs) {
  std::mt19937 rng(20240229);
  const char alphabet[] = {'a', 'b', 'A', '%', '_', '\xE0' /* Cyrillic a */};
  auto randomText = [&](int maxLength, int letters) {
    std::string s(rng() % (maxLength + 1), ' ');
    for (char& c : s) c = alphabet[rng() % letters];
    return s;
  };
  for (int i = 0; i < 30000; ++i) {
    // Short texts over every letter, then longer ones over "a", "b", "A"
    // with several places for each segment to match.
    bool longer = i >= 20000;
    std::string text = longer ? randomText(24, 3) : randomText(7, 6);
    std::string pattern = randomText(longer ? 8 : 6, 6);
    bool caseSensitive = i % 2 == 0;
    ASSERT_EQ(IsStrMatchPattern(text.c_str(), pattern.c_str(), caseSensitive),
              ReferenceAnsi(text, pattern, caseSensitive))
        << "'" << text << "' LIKE '" << pattern << "' case-sensitive " << caseSensitive;
    if (i % 4 == 1) {
      std::u16string wt = platform::Win1251ToWide(text), wp = platform::Win1251ToWide(pattern);
      ASSERT_EQ(IsWideStrMatchPattern(wt.c_str(), wp.c_str(), caseSensitive), ReferenceWide(wt, wp, caseSensitive))
          << "'" << text << "' LIKE '" << pattern << "' ignore case " << caseSensitive;
    }
  }
}

TEST(Like, ManyPercentSignsDoNotExplode) {
  std::string text(300, 'a');
  std::string pattern;
  for (int i = 0; i < 12; ++i) pattern += "%a";
  EXPECT_TRUE(IsStrMatchPattern(text.c_str(), (pattern + "%").c_str(), true));
  EXPECT_FALSE(IsStrMatchPattern(text.c_str(), (pattern + "%b").c_str(), true));
  EXPECT_FALSE(IsStrMatchPattern(text.c_str(), (pattern + "%b%%").c_str(), true));
  std::u16string wide(300, u'a');
  std::u16string widePattern = platform::Win1251ToWide(pattern + "%b");
  EXPECT_FALSE(IsWideStrMatchPattern(wide.c_str(), widePattern.c_str(), false));
}

// The tables must give the collator's answer for every pair of bytes, in
// both case modes, also after the locale changes.
TEST(Like, ByteTablesEqualCollation) {
  const std::string original = platform::UserLocaleName();
  for (const char* locale : {"ru_RU", ""}) {
    platform::SetUserLocale(locale);
    for (bool ignoreCase : {false, true}) {
      int mismatches = 0;
      for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
          char ca = static_cast<char>(a), cb = static_cast<char>(b);
          bool expected = platform::CompareAnsi(std::string_view(&ca, 1), std::string_view(&cb, 1), ignoreCase) == 0;
          if (AnsiCharsEqual(static_cast<unsigned char>(a), static_cast<unsigned char>(b), ignoreCase) != expected &&
              ++mismatches < 5)
            ADD_FAILURE() << "locale '" << locale << "' bytes " << a << ", " << b << " ignore case " << ignoreCase;
        }
      EXPECT_EQ(mismatches, 0);
    }
  }
  platform::SetUserLocale(original);
}

}  // namespace
}  // namespace kestrin

namespace kestrin {
namespace {

// UPPER(text) LIKE pattern answered without the upper-cased copy agrees
// with matching the copy, for every byte as text and as pattern character
// and for patterns with both wildcards.
TEST(Like, UpperTextMatchesItsUpperCasedCopy) {
  const char* patterns[] = {"%NARU%", "NARU%", "%\xCD\xC0\xD0\xD3%", "_A%", "%%", "%"};
  std::string text = "naruto Naruto \xED\xE0\xF0\xF3 x";
  for (const char* pattern : patterns)
    EXPECT_EQ(IsUpperStrMatchPattern(text.c_str(), pattern),
              IsStrMatchPattern(platform::AnsiUpperCase(text).c_str(), pattern, true))
        << pattern;
  for (int t = 1; t < 256; ++t)
    for (int p = 1; p < 256; ++p) {
      if (p == '%' || p == '_') continue;
      const char tx[2] = {static_cast<char>(t), 0}, px[2] = {static_cast<char>(p), 0};
      ASSERT_EQ(IsUpperStrMatchPattern(tx, px), IsStrMatchPattern(platform::AnsiUpperCase(tx).c_str(), px, true))
          << t << " " << p;
    }
}

}  // namespace
}  // namespace kestrin
