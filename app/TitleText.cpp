// The text steps of title recognition.  Each is a single forward pass over
// the line.
#include "app/TitleText.h"

#include <functional>

#include "app/CatalogueCodes.h"
#include "app/Markup.h"
#include "platform/AsciiDigits.h"
#include "platform/StoredText.h"
#include "platform/TextCase.h"
#include "platform/TrimBlanks.h"

namespace zemlato {

namespace {

bool IsLatinLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsRunChar(char c) { return platform::IsAsciiDigit(c) || c == '-' || c == ',' || c == '+' || c == ' '; }

// The length of the well-formed character reference at `at`; 0 when none
// starts there.
std::size_t ReferenceLength(std::string_view text, std::size_t at) {
  const std::optional<platform::CharRef> ref = platform::ReadCharRef(text, at);
  return ref ? ref->length : 0;
}

// Removes every part from `open` to the first `close` after it (or to the
// end), handing each part's inner text to `inner`.  Where the removal leaves
// two blanks side by side, the second one goes.
std::string RemoveEnclosed(std::string_view text, char open, char close,
                           const std::function<void(std::string_view)>& inner) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  for (;;) {
    std::size_t start = text.find(open, i);
    if (start == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, start - i));
    std::size_t end = text.find(close, start + 1);
    if (inner) inner(text.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1));
    if (end == std::string_view::npos) break;
    i = end + 1;
    if (!out.empty() && out.back() == ' ' && i < text.size() && text[i] == ' ') ++i;
  }
  return out;
}

struct TypeToken {
  std::string_view text;
  int type;
  int number;
};

constexpr TypeToken kTypeTokens[] = {
    {" TV 1", kTypeTV, 1},   {" TV 2", kTypeTV, 2},   {" TV 3", kTypeTV, 3},   {" TV1", kTypeTV, 1},
    {" TV2", kTypeTV, 2},    {" TV3", kTypeTV, 3},    {" OVA 1", kTypeOVA, 1}, {" OVA 2", kTypeOVA, 2},
    {" OVA 3", kTypeOVA, 3}, {" OVA 4", kTypeOVA, 4}, {" OVA1", kTypeOVA, 1},  {" OVA2", kTypeOVA, 2},
    {" OVA3", kTypeOVA, 3},  {" OVA4", kTypeOVA, 4},  {" TV", kTypeTV, 0},     {" OVA", kTypeOVA, 0},
    {"Movie", kTypeMovie, 0},
};

// Type words inside parentheses; number -1 keeps the number found so far.
constexpr TypeToken kTypeWords[] = {
    {"TV", kTypeTV, -1},    {"OAV", kTypeOVA, -1},  {"OVA", kTypeOVA, -1}, {"OAV1", kTypeOVA, 1},
    {"OVA1", kTypeOVA, 1},  {"OAV2", kTypeOVA, 2},  {"OVA2", kTypeOVA, 2}, {"OAV3", kTypeOVA, 3},
    {"OVA3", kTypeOVA, 3},  {"OAV4", kTypeOVA, 4},  {"OVA4", kTypeOVA, 4}, {"TV1", kTypeTV, 1},
    {"TV2", kTypeTV, 2},    {"TV3", kTypeTV, 3},
};

struct WordRewrite {
  std::string_view from;
  std::string_view to;
};

constexpr WordRewrite kWordRewrites[] = {
    {"OAV1", "OVA 1"}, {"OVA1", "OVA 1"}, {"OAV2", "OVA 2"}, {"OVA2", "OVA 2"}, {"OAV3", "OVA 3"},
    {"OVA3", "OVA 3"}, {"OAV4", "OVA 4"}, {"OVA4", "OVA 4"}, {"TV1", "TV 1"},   {"TV2", "TV 2"},
    {"TV3", "TV 3"},
};

}  // namespace

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    if (const std::size_t reference = ReferenceLength(text, i)) {
      // Two or more characters outside Windows-1251 side by side (a run of
      // kana, kanji, Hangul...) make a word of their own; a lone one, as
      // inside a Latin name with a diacritic, only separates.
      std::size_t end = i + reference, count = 1;
      while (const std::size_t next = end < text.size() ? ReferenceLength(text, end) : 0) {
        end += next;
        ++count;
      }
      if (count >= 2) words.emplace_back(text.substr(i, end - i));
      i = end;
      continue;
    }
    if (!IsLatinLetter(text[i]) && !platform::IsAsciiDigit(text[i])) {
      ++i;
      continue;
    }
    std::size_t start = i;
    while (i < text.size() && (IsLatinLetter(text[i]) || platform::IsAsciiDigit(text[i]))) ++i;
    words.emplace_back(text.substr(start, i - start));
  }
  for (std::string& word : words) {
    for (const WordRewrite& rewrite : kWordRewrites) {
      if (word == rewrite.from) {
        word = rewrite.to;
        break;
      }
    }
  }
  return words;
}

bool LooksLatin(std::string_view text) {
  const std::size_t n = text.size();
  if (n < 3) return false;
  std::size_t letters = 0;
  for (char c : text) letters += IsLatinLetter(c);
  return letters >= n / 2 && letters >= 4;
}

std::string RemoveNumberRuns(std::string_view text) {
  if (text.find_first_of("-,") == std::string_view::npos) return std::string(text);
  std::string result;
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t separator = rest.find_first_of("-,");
    if (separator == std::string_view::npos) break;
    if (separator == 0 || !platform::IsAsciiDigit(rest[separator - 1])) {
      result.append(rest.substr(0, separator + 1));
      rest.remove_prefix(separator + 1);
      continue;
    }
    std::size_t runStart = separator;
    while (runStart > 0 && IsRunChar(rest[runStart - 1])) --runStart;
    std::size_t runEnd = separator + 1;
    while (runEnd < rest.size() && IsRunChar(rest[runEnd])) ++runEnd;
    result.append(rest.substr(0, runStart));
    result.push_back(' ');
    rest.remove_prefix(runEnd);
  }
  result.append(rest);
  return result;
}

std::string RemoveBracketedParts(std::string_view text) { return RemoveEnclosed(text, '[', ']', {}); }

void TakeTypeTokens(std::string& text, int& type, int& number) {
  for (const TypeToken& token : kTypeTokens) {
    std::size_t at = text.find(token.text);
    if (at == std::string::npos) continue;
    text.erase(at, token.text.size());
    type = token.type;
    number = token.number;
  }
}

std::string ApplySeparators(std::string_view text, const std::vector<std::string>& separators) {
  std::string current(text);
  for (const std::string& separator : separators) {
    if (separator.empty()) continue;
    std::size_t at = current.find(separator);
    if (at == std::string::npos) continue;
    std::string left = current.substr(0, at);
    if (LooksLatin(left)) return left;
    current = current.substr(at + separator.size(), 10000);
  }
  return current;
}

std::string CleanTitleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '"' || c == '%' || c == '*') continue;
    // A zero byte cannot stand inside an SQL literal: it is a blank here.
    if (c == '_' || c == '\0') c = ' ';
    if (c == '\'') c = '`';
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out.push_back(c);
  }
  if (!out.empty() && out.back() == '.') out.pop_back();
  if (!out.empty() && out.back() == '1') out.pop_back();
  return std::string(platform::TrimBlanks(out));
}

std::string TakeParenthesisedParts(std::string_view text, int& type, int& number) {
  return RemoveEnclosed(text, '(', ')', [&](std::string_view part) {
    std::string_view inner = platform::TrimBlanks(part);
    if (platform::AnsiUpperCase(inner) == "MOVIE") {
      type = kTypeMovie;
      return;
    }
    for (const TypeToken& word : kTypeWords) {
      if (inner != word.text) continue;
      type = word.type;
      if (word.number >= 0) number = word.number;
      return;
    }
  });
}

TitleSearch PrepareTitleLine(std::string_view line, const std::vector<std::string>& separators) {
  TitleSearch search;
  std::string text = RemoveNumberRuns(RemoveBracketedParts(line));
  TakeTypeTokens(text, search.type, search.number);
  text = CleanTitleText(ApplySeparators(text, separators));
  text = TakeParenthesisedParts(text, search.type, search.number);
  for (char c : platform::TrimBlanks(text)) {
    if (c == ' ' && !search.bare.empty() && search.bare.back() == ' ') continue;
    search.bare.push_back(c);
  }
  search.title = search.bare;
  // Appended piece by piece: a blank prepended to a temporary string sets
  // off a false overlap warning in the library's inlined copy.
  if (search.type != 0) {
    search.title += ' ';
    search.title += TypeName(search.type);
  }
  if (search.number != 0) {
    search.title += ' ';
    search.title += std::to_string(search.number);
  }
  return search;
}

}  // namespace zemlato
