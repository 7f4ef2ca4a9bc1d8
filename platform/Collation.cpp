// Locale collation on ICU.  Wide text goes straight to the collator.  8-bit
// text has a fast path: the collation elements of every Windows-1251
// character are read from the collator once, and two strings are compared
// level by level (primary weights of the whole string, then secondary, then
// tertiary) exactly as the collator does for text without contractions.
// Text where two adjacent characters begin a contraction or prefix rule
// (a rule that Windows-1251 text can spell out at all), and characters that
// need long-primary continuation elements, send the comparison to the
// collator itself; so do locales with French secondary order or case
// options.
#include "platform/Collation.h"

#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Codepage.h"
#include "platform/UserLocale.h"

namespace platform {

namespace {

struct CollatorCloser {
  void operator()(UCollator* c) const { ucol_close(c); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorCloser>;

constexpr int kMaxElements = 4;

struct ByteElements {
  uint8_t count = 0;
  uint16_t primary[kMaxElements] = {};
  uint8_t secondary[kMaxElements] = {};
  uint8_t tertiary[kMaxElements] = {};
};

struct Collators {
  unsigned generation = 0;
  CollatorPtr caseSensitive;
  CollatorPtr caseInsensitive;
  bool fastPath = false;
  std::array<bool, 256> slowByte{};
  // Pairs of adjacent bytes (first << 8 | second) that begin a rule.
  std::vector<bool> slowPair = std::vector<bool>(0x10000, false);
  std::array<ByteElements, 256> elements{};
  // For the common case of one element with a non-zero primary weight and
  // no part in any rule: that weight, else 0.
  std::array<uint16_t, 256> simplePrimary{};
};

CollatorPtr OpenCollator(const std::string& locale, UColAttributeValue strength) {
  UErrorCode status = U_ZERO_ERROR;
  CollatorPtr coll(ucol_open(locale.c_str(), &status));
  if (U_FAILURE(status)) {
    status = U_ZERO_ERROR;
    coll.reset(ucol_open("", &status));
  }
  if (U_FAILURE(status)) throw std::runtime_error("cannot open the locale collator");
  // Punctuation and blanks are counted, as a string sort does.
  ucol_setAttribute(coll.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
  ucol_setStrength(coll.get(), strength);
  return coll;
}

bool Attribute(UCollator* coll, UColAttribute attr, UColAttributeValue expected) {
  UErrorCode status = U_ZERO_ERROR;
  return ucol_getAttribute(coll, attr, &status) == expected && U_SUCCESS(status);
}

// The raw primary weights of collation elements do not show a locale's
// script reordering (Cyrillic before Latin, say), so they are replaced by
// their rank in the collator's own order, found by sorting one character of
// each primary weight.  A weight that no single character carries alone
// cannot be ranked; characters using it take the slow path.
void RankPrimaries(Collators& c) {
  std::map<uint16_t, UChar> representative;
  for (int b = 0; b < 256; ++b) {
    const ByteElements& e = c.elements[b];
    if (!c.slowByte[b] && e.count == 1 && e.primary[0] != 0)
      representative.emplace(e.primary[0], Win1251CharToWide(static_cast<unsigned char>(b)));
  }
  CollatorPtr primaryOnly = OpenCollator(UserLocaleName(), UCOL_PRIMARY);
  std::vector<std::pair<uint16_t, UChar>> order(representative.begin(), representative.end());
  std::sort(order.begin(), order.end(), [&](const auto& x, const auto& y) {
    return ucol_strcoll(primaryOnly.get(), &x.second, 1, &y.second, 1) == UCOL_LESS;
  });
  std::map<uint16_t, uint16_t> rank;
  for (size_t i = 0; i < order.size(); ++i) rank[order[i].first] = static_cast<uint16_t>(i + 1);
  for (int b = 0; b < 256; ++b) {
    ByteElements& e = c.elements[b];
    for (int k = 0; k < e.count; ++k) {
      if (e.primary[k] == 0) continue;
      auto it = rank.find(e.primary[k]);
      if (it == rank.end()) {
        c.slowByte[b] = true;
        break;
      }
      e.primary[k] = it->second;
    }
  }
}

void BuildFastPath(Collators& c) {
  UCollator* coll = c.caseSensitive.get();
  c.fastPath = Attribute(coll, UCOL_FRENCH_COLLATION, UCOL_OFF) && Attribute(coll, UCOL_CASE_LEVEL, UCOL_OFF) &&
               Attribute(coll, UCOL_CASE_FIRST, UCOL_OFF) && Attribute(coll, UCOL_NUMERIC_COLLATION, UCOL_OFF);
  if (!c.fastPath) return;

  // The contraction and prefix rules.  Only a rule all of whose characters
  // Windows-1251 has can apply to 8-bit text; its characters are not
  // simple (the quick scan leaves them alone), and the pair of its first
  // two characters marks text that needs the collator.  A rule of one
  // character makes that character slow.
  std::vector<int> byteOf(0x10000, -1);
  for (int b = 0; b < 256; ++b) byteOf[Win1251CharToWide(static_cast<unsigned char>(b))] = b;
  std::array<bool, 256> inRule{}, slowAlone{};
  UErrorCode status = U_ZERO_ERROR;
  USet* contractions = uset_openEmpty();
  ucol_getContractionsAndExpansions(coll, contractions, nullptr, true, &status);
  if (U_SUCCESS(status)) {
    int32_t items = uset_getItemCount(contractions);
    for (int32_t i = 0; i < items; ++i) {
      UChar32 start, end;
      UChar str[64];
      UErrorCode st = U_ZERO_ERROR;
      int32_t len = uset_getItem(contractions, i, &start, &end, str, 64, &st);
      if (len == 0) {
        for (UChar32 ch = start; ch <= end && ch < 0x10000; ++ch)
          if (byteOf[ch] >= 0) slowAlone[byteOf[ch]] = true;
        continue;
      }
      // A rule too long for the buffer is judged by the part that fits.
      len = std::min(len, 64);
      bool spelled = true;
      for (int32_t k = 0; k < len; ++k) spelled = spelled && byteOf[str[k]] >= 0;
      if (!spelled) continue;
      for (int32_t k = 0; k < len; ++k) inRule[byteOf[str[k]]] = true;
      if (len == 1)
        slowAlone[byteOf[str[0]]] = true;
      else
        c.slowPair[static_cast<size_t>(byteOf[str[0]] << 8 | byteOf[str[1]])] = true;
    }
  } else {
    c.fastPath = false;
  }
  uset_close(contractions);

  for (int b = 0; b < 256; ++b) {
    UChar ch = Win1251CharToWide(static_cast<unsigned char>(b));
    ByteElements& e = c.elements[b];
    bool slow = slowAlone[b];
    UErrorCode st = U_ZERO_ERROR;
    UCollationElements* it = ucol_openElements(coll, &ch, 1, &st);
    if (U_FAILURE(st)) {
      slow = true;
    } else {
      for (int32_t ce = ucol_next(it, &st); ce != UCOL_NULLORDER && U_SUCCESS(st); ce = ucol_next(it, &st)) {
        uint32_t u = static_cast<uint32_t>(ce);
        if (u == 0) continue;
        if ((u & 0xC0) == 0xC0 || e.count == kMaxElements) {
          slow = true;  // continuation of a long primary, or too long an expansion
          break;
        }
        e.primary[e.count] = static_cast<uint16_t>(u >> 16);
        e.secondary[e.count] = static_cast<uint8_t>((u >> 8) & 0xFF);
        e.tertiary[e.count] = static_cast<uint8_t>(u & 0x3F);
        ++e.count;
      }
      ucol_closeElements(it);
    }
    c.slowByte[b] = slow;
  }
  RankPrimaries(c);
  for (int b = 0; b < 256; ++b) {
    const ByteElements& e = c.elements[b];
    c.simplePrimary[b] = (!c.slowByte[b] && !inRule[b] && e.count == 1) ? e.primary[0] : 0;
  }
}

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

const Collators& Current() {
  static Collators* current = nullptr;
  static std::vector<std::unique_ptr<Collators>> retired;  // never freed while others may hold them
  unsigned generation = UserLocaleGeneration();
  Collators* c = current;
  if (c && c->generation == generation) return *c;
  std::lock_guard<std::mutex> guard(Lock());
  if (current && current->generation == generation) return *current;
  auto fresh = std::make_unique<Collators>();
  fresh->generation = generation;
  std::string locale = UserLocaleName();
  fresh->caseSensitive = OpenCollator(locale, UCOL_TERTIARY);
  fresh->caseInsensitive = OpenCollator(locale, UCOL_SECONDARY);
  BuildFastPath(*fresh);
  current = fresh.get();
  retired.push_back(std::move(fresh));
  return *current;
}

int Sign(UCollationResult r) { return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0; }

// Walks the weights of one level over both strings, skipping zero weights.
template <typename Weight>
int CompareLevel(const Collators& c, std::string_view a, std::string_view b, Weight weight) {
  size_t ia = 0, ib = 0;
  int ka = 0, kb = 0;
  auto next = [&](std::string_view s, size_t& i, int& k) -> int {
    while (i < s.size()) {
      const ByteElements& e = c.elements[static_cast<unsigned char>(s[i])];
      while (k < e.count) {
        int w = weight(e, k++);
        if (w != 0) return w;
      }
      ++i;
      k = 0;
    }
    return -1;  // end of string sorts first
  };
  for (;;) {
    int wa = next(a, ia, ka);
    int wb = next(b, ib, kb);
    if (wa != wb) return wa < wb ? -1 : 1;
    if (wa < 0) return 0;
  }
}

// Whether byte `at` of a text (after `previous`, 0 at the start) needs the
// collator: alone, or with the byte before it as the start of a rule.
bool IsSlowAt(const Collators& c, unsigned char previous, unsigned char at) {
  return c.slowByte[at] || c.slowPair[static_cast<size_t>(previous << 8 | at)];
}

bool HasSlowByte(const Collators& c, std::string_view s) {
  unsigned char previous = 0;
  for (char ch : s) {
    if (IsSlowAt(c, previous, static_cast<unsigned char>(ch))) return true;
    previous = static_cast<unsigned char>(ch);
  }
  return false;
}

// The full level-by-level comparison, or the collator when either string has
// a character the tables cannot speak for.
int CompareLevels(const Collators& c, std::string_view a, std::string_view b, bool ignoreCase) {
  if (HasSlowByte(c, a) || HasSlowByte(c, b)) return CompareAnsiSlow(a, b, ignoreCase);
  int r = CompareLevel(c, a, b, [](const ByteElements& e, int k) { return int(e.primary[k]); });
  if (r) return r;
  if (a == b) return 0;
  r = CompareLevel(c, a, b, [](const ByteElements& e, int k) { return int(e.secondary[k]); });
  if (r || ignoreCase) return r;
  return CompareLevel(c, a, b, [](const ByteElements& e, int k) { return int(e.tertiary[k]); });
}

// Most comparisons are decided by the first pair of different bytes when
// both are simple characters with different primary weights.  Identical
// bytes before them give identical weights: no rule can join them to the
// differing bytes, because every character of every rule is not simple.
// Returns 2 when the quick scan cannot decide.
template <typename AtEnd>
int QuickPrimary(const Collators& c, const unsigned char* a, const unsigned char* b, AtEnd atEnd) {
  const uint16_t* primary = c.simplePrimary.data();
  for (size_t i = 0;; ++i) {
    if (atEnd(i)) return 2;
    unsigned char x = a[i], y = b[i];
    if (x == y) continue;
    uint16_t px = primary[x], py = primary[y];
    if (px == 0 || py == 0) return 2;
    if (px != py) return px < py ? -1 : 1;
  }
}

}  // namespace

int CompareWide(std::u16string_view a, std::u16string_view b, bool ignoreCase) {
  const Collators& c = Current();
  UCollator* coll = ignoreCase ? c.caseInsensitive.get() : c.caseSensitive.get();
  return Sign(ucol_strcoll(coll, reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                           reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size())));
}

int CompareAnsiSlow(std::string_view a, std::string_view b, bool ignoreCase) {
  return CompareWide(Win1251ToWide(a), Win1251ToWide(b), ignoreCase);
}

int CompareAnsi(std::string_view a, std::string_view b, bool ignoreCase) {
  const Collators& c = Current();
  if (!c.fastPath) return CompareAnsiSlow(a, b, ignoreCase);
  size_t n = a.size() < b.size() ? a.size() : b.size();
  int r = QuickPrimary(c, reinterpret_cast<const unsigned char*>(a.data()),
                       reinterpret_cast<const unsigned char*>(b.data()), [n](size_t i) { return i >= n; });
  return r != 2 ? r : CompareLevels(c, a, b, ignoreCase);
}

int CompareAnsiZ(const char* a, const char* b, bool ignoreCase) {
  const Collators& c = Current();
  if (c.fastPath) {
    const auto* ua = reinterpret_cast<const unsigned char*>(a);
    const auto* ub = reinterpret_cast<const unsigned char*>(b);
    int r = QuickPrimary(c, ua, ub, [ua, ub](size_t i) { return ua[i] == 0 || ub[i] == 0; });
    if (r != 2) return r;
    // Identical texts (repeated keys) need no levels.
    if (std::strcmp(a, b) == 0) return 0;
    return CompareLevels(c, a, b, ignoreCase);
  }
  return CompareAnsiSlow(a, b, ignoreCase);
}

bool AnsiPrimaryPrefix(const char* text, uint64_t* words, int count) {
  const Collators& c = Current();
  if (!c.fastPath) return false;
  std::fill(words, words + count, 0);
  const int capacity = 8 * count;
  int filled = 0;
  unsigned char previous = 0;
  for (const auto* at = reinterpret_cast<const unsigned char*>(text); *at; previous = *at++) {
    // Every character is checked: one the tables cannot weigh sends the
    // whole comparison to the collator.
    if (IsSlowAt(c, previous, *at)) return false;
    const ByteElements& e = c.elements[*at];
    for (int k = 0; k < e.count && filled < capacity; ++k) {
      if (e.primary[k] == 0) continue;
      if (e.primary[k] > 0xFF) return false;
      words[filled / 8] |= static_cast<uint64_t>(e.primary[k]) << (56 - 8 * (filled % 8));
      ++filled;
    }
  }
  return true;
}

}  // namespace platform
