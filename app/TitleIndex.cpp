// Rows of the title index for one catalogue record.
#include "app/TitleIndex.h"

#include "app/Markup.h"

namespace zemlato {

std::vector<std::string> SynonymPieces(std::string_view synonyms) {
  std::vector<std::string> pieces;
  std::string_view rest = TrimText(synonyms);
  if (rest.empty()) return pieces;
  for (std::size_t bar = rest.find('|'); bar != std::string_view::npos; bar = rest.find('|')) {
    pieces.emplace_back(TrimText(rest.substr(0, bar)));
    rest = TrimText(rest.substr(bar + 1));
  }
  pieces.emplace_back(rest);
  return pieces;
}

std::vector<TitleRow> TitleIndexRows(int32_t aid, std::string_view title, std::string_view synonyms) {
  std::vector<TitleRow> rows;
  if (!IsWorkingTitle(title)) return rows;
  rows.push_back({aid, std::string(title)});
  for (std::string& piece : SynonymPieces(synonyms)) rows.push_back({aid, std::move(piece)});
  return rows;
}

bool IsWorkingTitle(std::string_view title) { return title.size() > 1; }

}  // namespace zemlato
