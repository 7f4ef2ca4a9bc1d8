// Reduces arbitrary bytes to a search title as title recognition does and
// builds the cascade's SQL texts from it.  The input's first line is taken
// as a separator, the rest as the list line.  The reduced title must hold
// nothing the cleaning removes, every word must be a run of Latin letters
// and digits (or a rewritten type word), and each SQL text must stay one
// statement, its literal unbroken by anything in the line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/RecognitionSql.h"
#include "app/TitleText.h"
#include "kestrin/KestrinSQLText.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsWordChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// `sql` is a single statement ending in ";" or, without one, the whole text.
void CheckOneStatement(const std::string& sql) {
  std::string rest;
  std::vector<std::string> statements = kestrin::CutSQLStatements(sql, rest);
  if (sql.ends_with(";")) {
    Check(statements.size() == 1 && rest.empty());
  } else {
    Check(statements.empty() && rest == sql);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  std::vector<std::string> separators;
  std::string_view line = input;
  if (newline != std::string_view::npos) {
    separators.emplace_back(input.substr(0, newline));
    line = input.substr(newline + 1);
  }
  const zemlato::TitleSearch search = zemlato::PrepareTitleLine(line, separators);
  Check(search.bare.find_first_of("\"%*") == std::string::npos);
  Check(search.title.starts_with(search.bare));
  const std::vector<std::string> words = zemlato::SplitWords(search.title);
  std::vector<std::string_view> views;
  for (const std::string& word : words) {
    Check(!word.empty());
    for (char c : word) Check(IsWordChar(c) || c == ' ');
    views.push_back(word);
  }
  CheckOneStatement(zemlato::ExactTitleSql(search.title));
  CheckOneStatement(zemlato::IncludeTitleSql(search.title));
  CheckOneStatement(zemlato::ExactTypeSql(search.type, search.bare));
  // The literals must hold even for raw line text.
  CheckOneStatement(zemlato::ExactTitleSql(line));
  if (!views.empty()) CheckOneStatement(zemlato::WordsSql(views));
  return 0;
}
