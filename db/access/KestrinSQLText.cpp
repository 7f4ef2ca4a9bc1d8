// Walking SQL text as the lexer does, for cutting statements, listing
// parameter names and finding a statement's first word.
#include "kestrin/KestrinSQLText.h"

#include <cctype>
#include <string_view>

#include "platform/TextCase.h"

namespace kestrin {

namespace {

// When a string, bracketed name or comment starts at `i`, the position
// just past it (the text's end when it is not closed); otherwise `i`.
size_t SkipOpaque(const std::string& text, size_t i) {
  const size_t n = text.size();
  const char c = text[i];
  const char next = i + 1 < n ? text[i + 1] : '\0';
  if (c == '-' && next == '-') {
    size_t end = text.find('\n', i);
    return end == std::string::npos ? n : end + 1;
  }
  if (c == '/' && next == '*') {
    size_t end = text.find("*/", i + 2);
    return end == std::string::npos ? n : end + 2;
  }
  if (c == '\'' || c == '"' || c == '[') {
    const char close = c == '[' ? ']' : c;
    for (size_t j = i + 1; j < n; ++j) {
      if (text[j] != close) continue;
      if (j + 1 < n && text[j + 1] == close) {
        ++j;
        continue;
      }
      return j + 1;
    }
    return n;
  }
  return i;
}

bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Where the first character of `text` that is neither a blank nor part of
// a comment stands (the text's size when there is none).
size_t FirstTokenAt(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t skipped = SkipOpaque(text, i);
    const bool comment = skipped != i && (text[i] == '-' || text[i] == '/');
    if (comment) {
      i = skipped;
    } else if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
    } else {
      break;
    }
  }
  return i;
}

}  // namespace

std::vector<std::string> CutSQLStatements(const std::string& text, std::string& rest) {
  std::vector<std::string> statements;
  size_t start = 0;
  for (size_t i = 0; i < text.size();) {
    size_t skipped = SkipOpaque(text, i);
    if (skipped != i) {
      i = skipped;
    } else if (text[i] == ';') {
      statements.push_back(text.substr(start, i - start));
      start = ++i;
    } else {
      ++i;
    }
  }
  rest = text.substr(start);
  return statements;
}

std::vector<std::string> SQLParameterNames(const std::string& text) {
  std::vector<std::string> names;
  for (size_t i = 0; i < text.size();) {
    size_t skipped = SkipOpaque(text, i);
    if (skipped != i) {
      i = skipped;
      continue;
    }
    if (text[i] != ':' || i + 1 >= text.size() || !IsNameCharacter(text[i + 1])) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < text.size() && IsNameCharacter(text[end])) ++end;
    std::string name = text.substr(i + 1, end - i - 1);
    bool known = false;
    for (const std::string& seen : names) known = known || platform::AnsiUpperCase(seen) == platform::AnsiUpperCase(name);
    if (!known) names.push_back(name);
    i = end;
  }
  return names;
}

bool IsBlankSQL(const std::string& text) { return FirstTokenAt(text) == text.size(); }

bool YieldsRows(const std::string& text) {
  constexpr std::string_view kSelect = "SELECT";
  const size_t start = FirstTokenAt(text);
  if (start < text.size() && text[start] == '(') return true;
  const size_t end = start + kSelect.size();
  return end <= text.size() && platform::AnsiUpperCase(text.substr(start, kSelect.size())) == kSelect &&
         (end == text.size() || !IsNameCharacter(text[end]));
}

}  // namespace kestrin
