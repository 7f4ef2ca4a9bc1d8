// Tables of the catalogue's type and genre names.
#include "app/CatalogueCodes.h"

#include <array>

namespace zemlato {

namespace {

// Index is the type code, so the five entries make 0 to 4 the codes TypeName accepts.
constexpr std::array<std::string_view, 5> kTypeNames = {"unknown", "TV", "OVA", "Movie", "Special"};

// Index i is the name of genre i; 0 and 39 are never reached by readers.
constexpr std::array<std::string_view, kGenreCount + 2> kGenreNames = {
    "unknown0", "Action",   "Adventure", "Comedy",    "Drama",      "Ecchi",     "Hentai",     "Horror",
    "Romance",  "SciFi",    "Demons",    "Fantasy",   "Historical", "unknown1",  "Magic",      "Martial Arts",
    "Mecha",    "Mystery",  "Parody",    "Samurai",   "School",     "Space",     "Sports",     "Super Power",
    "Vampires", "Dementia", "Cars",      "Kids",      "Music",      "Yaoi",      "Shounen",    "Shoujo",
    "unknown2", "Game",     "Ghibli",    "Detective", "Yuri",       "Shoujo Ai", "Shounen Ai", "unknown"};

}  // namespace

std::string_view TypeName(int code) {
  // A negative code, or 5 and up, gives an empty view instead of reading past the array.
  if (code < 0 || code >= static_cast<int>(kTypeNames.size())) return {};
  return kTypeNames[code];
}

std::string_view GenreName(int number) {
  // Accepts 0 to 39 (kGenreCount + 2 entries), so both placeholder names are reachable here; 40
  // gives an empty view.
  if (number < 0 || number >= static_cast<int>(kGenreNames.size())) return {};
  return kGenreNames[number];
}

bool HasGenre(std::string_view genres, int number) {
  // Byte 0 is the marker, so genre numbers start at 1; a text too short for the position,
  // including an empty one, flags nothing.
  if (number < 1 || static_cast<std::size_t>(number) >= genres.size()) return false;
  // The signed cast makes 0xFF and any byte of 128 or more negative: 'A' (65) for genre 1 counts,
  // a space (32) does not.
  return static_cast<signed char>(genres[number]) > ' ';
}

}  // namespace zemlato
