// The catalogue list's status line.
#include "app/StatusLine.h"

#include "app/TitleDisplay.h"

namespace zemlato {

std::string StatusLine(const AnimeInfoRow& row) {
  std::string line = row.Title;
  // Each piece is added only when present. ShownTypeName gives "" for an unknown or unnamed type,
  // and the three blanks are dropped with it.
  if (const std::string type = ShownTypeName(row.type); !type.empty()) line += "   " + type;
  if (row.parts) line += "  [" + ShownNumber(row.parts) + "]";
  if (row.rating) line += "     <" + ShownRating(row.rating) + ">";
  if (row.ryear) line += " " + ShownNumber(row.ryear);
  // substr keeps a producer of 15 or fewer bytes whole and cuts a longer one at 15.
  if (!row.Producer.empty()) line += " (c) " + row.Producer.substr(0, kStatusProducerLength);
  if (const std::string genres = GenreNameList(row.genres, ", "); !genres.empty()) line += ": " + genres;
  return line;
}

}  // namespace zemlato
