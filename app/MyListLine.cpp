// The personal list's export line.
#include "app/MyListLine.h"

#include "app/TitleDisplay.h"

namespace zemlato {

namespace {

// How lines made by earlier versions ended: the last column held the
// three characters backslash, "n", backslash.
constexpr std::string_view kEscapedEnd = "\tauto\tN\t\\n\\";

}  // namespace

std::string MyListLine(int32_t aid, const AnimeInfoRow& row) {
  std::string line = std::to_string(aid) + "\t" + ShownNumber(row.animenfo) + "\t\t" + row.Title + "\t";
  line += EpisodesAndType(row.parts, row.type);
  line += "\t?\t?\t0\t...\t" + row.Producer + "\t" + GenreNameList(row.genres, ", ") + "\tauto\tN\t";
  return line;
}

std::string_view WithoutEscapedEnd(std::string_view comment) {
  if (comment.ends_with(kEscapedEnd)) comment.remove_suffix(3);
  return comment;
}

}  // namespace zemlato
