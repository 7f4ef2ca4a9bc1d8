// Rows of the title index for one catalogue record.
#include "app/TitleIndex.h"

#include <algorithm>

#include "app/JapaneseForm.h"
#include "app/Markup.h"
#include "platform/StoredText.h"
#include "platform/TrimBlanks.h"

namespace zemlato {

std::vector<std::string> SynonymPieces(std::string_view synonyms) {
  std::vector<std::string> pieces;
  std::string_view rest = platform::TrimBlanks(synonyms);
  if (rest.empty()) return pieces;
  // Each pass takes the text before the next bar and goes on after it, trimmed. Whatever follows
  // the last bar becomes the final piece, so "A|" ends with an empty piece and a text with no bar
  // gives one piece.
  for (std::size_t bar = rest.find('|'); bar != std::string_view::npos; bar = rest.find('|')) {
    pieces.emplace_back(platform::TrimBlanks(rest.substr(0, bar)));
    rest = platform::TrimBlanks(rest.substr(bar + 1));
  }
  pieces.emplace_back(rest);
  return pieces;
}

std::vector<TitleRow> TitleIndexRows(int32_t aid, std::string_view title, std::string_view synonyms,
                                     std::string_view shortNames, std::string_view jap,
                                     const std::vector<std::string>& extraNames) {
  std::vector<TitleRow> rows;
  // The title and the synonym pieces are added as they stand, without the duplicate check. A
  // synonym equal to the title, or an empty piece, therefore gets a row of its own.
  if (IsWorkingTitle(title)) rows.push_back({aid, std::string(title)});
  if (IsWorkingTitle(synonyms))
    for (std::string& piece : SynonymPieces(synonyms)) rows.push_back({aid, std::move(piece)});
  auto addNew = [&](std::string name) {
    if (name.empty()) return;
    if (std::none_of(rows.begin(), rows.end(), [&](const TitleRow& row) { return row.Title == name; }))
      rows.push_back({aid, std::move(name)});
  };
  for (std::string& piece : SynonymPieces(shortNames)) addNew(std::move(piece));
  // Jap holds the compact form. Decoding and storing it gives the references form the other names
  // use, so addNew can compare it with them.
  if (!jap.empty()) addNew(platform::ToStored(DecodeJapanese(jap)).bytes);
  for (const std::string& name : extraNames) addNew(name);
  return rows;
}

bool IsWorkingTitle(std::string_view title) { return title.size() > 1; }

}  // namespace zemlato
