// The catalogue list's status line.
#include "app/StatusLine.h"

#include "app/CatalogueCodes.h"
#include "app/TitleDisplay.h"

namespace zemlato {

std::string StatusLine(const AnimeInfoRow& row) {
  std::string line = row.Title;
  line += "   ";
  line += TypeName(row.type);
  line += "  [" + ShownNumber(row.parts) + "]     <" + ShownRating(row.rating) + "> " + ShownNumber(row.ryear);
  line += " (c) " + row.Producer.substr(0, kStatusProducerLength) + ": ";
  line += GenreNameList(row.genres, ", ");
  return line;
}

}  // namespace zemlato
