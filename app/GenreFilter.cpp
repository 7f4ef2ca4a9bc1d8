// Genre switches, the catalogue list's SQL and the genre label colours.
#include "app/GenreFilter.h"

namespace zemlato {

namespace {

bool InRange(int number) { return number >= 1 && number <= kGenreCount; }

// The condition that genre `number` holds (or, with `negate`, does not).
// A title without a genre row has null genres, and NOT LIKE on null is
// null, so the exclusion names that case: such a title lacks every genre.
std::string GenreCondition(int number, bool negate) {
  const char letter = GenreLetter(number);
  if (letter == '_') return negate ? "(POS(\"_\",genres)=0)" : "(POS(\"_\",genres)>0)";
  if (negate) return std::string("(genres IS NULL OR genres NOT LIKE \"%") + letter + "%\")";
  return std::string("(genres LIKE \"%") + letter + "%\")";
}

}  // namespace

GenreState GenreFilter::State(int number) const {
  return InRange(number) ? states_[number - 1] : GenreState::kIgnore;
}

void GenreFilter::Click(int number) {
  if (!InRange(number)) return;
  GenreState& state = states_[number - 1];
  switch (state) {
    case GenreState::kIgnore:
      state = GenreState::kInclude;
      break;
    case GenreState::kInclude:
      state = GenreState::kExclude;
      break;
    case GenreState::kExclude:
      state = GenreState::kIgnore;
      break;
  }
}

std::string GenreFilter::Sql() const {
  std::string condition;
  for (int number = 1; number <= kGenreCount; ++number) {
    const GenreState state = states_[number - 1];
    if (state == GenreState::kIgnore) continue;
    if (!condition.empty()) condition += " AND ";
    condition += GenreCondition(number, state == GenreState::kExclude);
  }
  if (!condition.empty()) condition = " WHERE " + condition;
  return "SELECT AID,Title,type,parts,ryear,genres FROM AnimeInfo " + condition + " ORDER BY Title;";
}

Colour GenreFilter::LabelColour(int number, std::string_view rowGenres) const {
  switch (State(number)) {
    case GenreState::kInclude:
      return kIncludeColour;
    case GenreState::kExclude:
      return kExcludeColour;
    case GenreState::kIgnore:
      break;
  }
  return HasGenre(rowGenres, number) ? kGenrePresentColour : kButtonFaceColour;
}

}  // namespace zemlato
