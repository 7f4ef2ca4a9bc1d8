// The personal list's export line.
#include "app/MyListLine.h"

#include "app/CatalogueCodes.h"
#include "app/TitleDisplay.h"

namespace zemlato {

std::string MyListLine(int32_t aid, const AnimeInfoRow& row) {
  std::string line = std::to_string(aid) + "\t" + std::to_string(row.animenfo) + "\t\t" + row.Title + "\t";
  line += std::to_string(row.parts) + " ";
  line += TypeName(row.type);
  line += "\t?\t?\t0\t...\t" + row.Producer + "\t" + GenreNameList(row.genres, ", ") + "\tauto\tN\t\\n\\";
  return line;
}

}  // namespace zemlato
