// Reading one line of a personal title list the way a person wrote it:
// "[Group] Some Title (2019) 2nd Season 01-12 [BD 1080p] / Другое имя".
// The reading sets apart what only describes the copy (release groups and
// bracketed notes, episode numbers and ranges, resolutions) from what names
// the title, and notes the type, the season or part number and the year the
// line gives.  What tells two titles apart stays in the names: a year in
// parentheses and a number or roman numeral that ends a name.  Underscores
// count as blanks, and so do dots in a line without blanks (a file name).
// Texts are stored text (platform/StoredText.h) so a line in any script is
// read whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zemlato {

// The most characters of a line that are read; the rest of a longer line
// (a pasted page, say) is left out.
inline constexpr std::size_t kMaxReadLineChars = 1000;

// One name the line gives.
struct ReadName {
  // The name as written with the copy's notes taken out: type and season
  // words stay ("Ushio to Tora OVA 3", "Slime 2nd Season").
  std::string written;
  // The name without type, season and part words ("Ushio to Tora").  A
  // trailing number or roman numeral and a year in parentheses stay.
  std::string bare;

  bool operator==(const ReadName&) const = default;
};

// What one line says.
struct ListLineReading {
  // The names: the line's alternatives in order (split at the separators
  // given and at " / " and " | "), those without any letter or digit left
  // out.  Empty for a line of noise alone ("[BD] 1-26").
  std::vector<ReadName> names;
  int type = 0;    // type code (CatalogueCodes.h), 0 when the line names none
  int number = 0;  // season or part number, 0 when the line names none
  int year = 0;    // a year from 1900 to 2099 the line names, 0 when none
  std::string group;     // the bracketed note that opens the line, when any
  std::string episodes;  // the episode numbers and ranges as written, blank-separated

  bool operator==(const ListLineReading&) const = default;
};

// Reads `line` (references form); `separators` are further texts dividing
// alternative names (empty ones are skipped).  Control characters count as
// blanks; at most kMaxReadLineChars characters are read.
ListLineReading ReadListLine(std::string_view line, const std::vector<std::string>& separators);

}  // namespace zemlato
