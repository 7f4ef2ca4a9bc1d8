// The catalogue list under the title grid: its genre filter, the colours of
// the genre labels and of the rows, and the status line of its current
// title.
#include <exception>

#include "app/AnimeInfoFields.h"
#include "app/BestEffort.h"
#include "app/Catalogue.h"
#include "app/StatusLine.h"
#include "kestrin/KestrinField.h"

namespace zemlato {

GenreState TCatalogue::ClickGenre(int number) {
  genres_.Click(number);
  RebuildCatalogueList();
  return genres_.State(number);
}

void TCatalogue::RebuildCatalogueList() { Run(catalogueList_, genres_.Sql()); }

std::array<Colour, kGenreCount> TCatalogue::GenreLabelColours() {
  std::string rowGenres;
  // A list without genres lights no genre.
  if (!BestEffort([&] {
        if (catalogueList_.Active() && !catalogueList_.IsEmpty())
          rowGenres = catalogueList_.FieldByName("genres").AsString();
      }))
    rowGenres.clear();
  std::array<Colour, kGenreCount> colours;
  for (int number = 1; number <= kGenreCount; ++number)
    colours[number - 1] = genres_.LabelColour(number, rowGenres);
  return colours;
}

std::optional<std::string> TCatalogue::StatusLineText() {
  if (AnimeInfo().FieldCount() <= 1 || !catalogueList_.Active() || catalogueList_.IsEmpty())
    return std::nullopt;
  const int32_t aid = CatalogueListAid();
  if (!LocateAid(AnimeInfo(), aid)) return std::nullopt;
  AnimeInfoRow row = ReadInfoRow(AnimeInfo());
  if (row.Title.empty()) row.Title = TitleOf(aid).bytes;
  return StatusLine(row);
}

int32_t TCatalogue::CatalogueListAid() { return catalogueList_.FieldByName("AID").AsInteger(); }

std::optional<Colour> TCatalogue::RowColour(int32_t aid, bool selected) const {
  return RowBackground(aid, selected, downloadableAids_, myListAids_);
}

}  // namespace zemlato
