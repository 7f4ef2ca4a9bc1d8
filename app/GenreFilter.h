// The genre filter of the catalogue list: one three-state switch per genre
// (ignore, only titles with it, only titles without it), the list's SQL built
// from them, and the colours of the genre labels for the list's current row.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "app/CatalogueCodes.h"
#include "app/Colours.h"

namespace zemlato {

enum class GenreState { kIgnore = 0, kInclude = 1, kExclude = 2 };

// The catalogue list's query without any genre condition.
inline constexpr std::string_view kCatalogueListSql =
    "SELECT AID,Title,type,parts,ryear,genres FROM AnimeInfo ORDER BY Title;";

class GenreFilter {
 public:
  // Every genre starts ignored.
  GenreFilter() { states_.fill(GenreState::kIgnore); }

  // The state of genre `number` (1..kGenreCount); kIgnore outside that.
  GenreState State(int number) const;

  // A click on the label of genre `number`: ignore -> include -> exclude ->
  // ignore.  Numbers outside 1..kGenreCount change nothing.  The caller then
  // shows the label in kClickedColour and rebuilds the list with Sql().
  void Click(int number);

  // The catalogue list's query: the columns of kCatalogueListSql, then for
  // every genre not ignored, in genre order and joined by " AND ",
  // "(genres LIKE \"%L%\")" or "(genres IS NULL OR genres NOT LIKE \"%L%\")"
  // with L its letter (a title without genres lacks every genre),
  // after " WHERE ", then " ORDER BY Title;".  With nothing selected:
  //   SELECT AID,Title,type,parts,ryear,genres FROM AnimeInfo  ORDER BY Title;
  // (two blanks).  The letter "_" of genre 31 is LIKE's one-character
  // wildcard, so that genre is tested with POS("_",genres) instead, which
  // finds only the letter itself.
  std::string Sql() const;

  // The colour of the label of genre `number` while the list's current row
  // has the flag text `rowGenres` (empty when there is no row): green for
  // include, blue for exclude, else kGenrePresentColour when the row has the
  // genre (HasGenre), else kButtonFaceColour.
  Colour LabelColour(int number, std::string_view rowGenres) const;

 private:
  std::array<GenreState, kGenreCount> states_;
};

}  // namespace zemlato
