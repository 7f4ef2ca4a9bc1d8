// The record that one saved anime description page yields: every field the
// catalogue stores for a title, as the page parser filled it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zemlato {

// Numbers are 0 and texts empty until the page supplies them.  8-bit texts
// are Windows-1251; `Jap` is the UTF-16 Japanese title.
struct AnimeRecord {
  int32_t AID = 0;          // anime id; 0 means the page gave no title
  int32_t parts = 0;        // episodes
  int32_t ryear = 0;        // year of release
  int32_t ann = 0;          // AnimeNewsNetwork encyclopedia id
  int32_t animenfo = 0;     // AnimeNfo id
  int32_t animeplanet = 0;  // AnimePlanet id
  int32_t rating = 0;       // rating x 100, truncated toward zero
  int32_t type = 0;         // type code (CatalogueCodes.h)
  std::string Title;
  std::string Synonyms;     // "|" between the titles of a row, "| " between rows
  std::string Short;        // short names, "|"-separated
  std::string Producer;
  std::string URL;
  std::string Picfile;      // picture file name on the picture host
  std::string Desc;         // description with its markup
  std::u16string Jap;       // Japanese title
  // Further names that fit none of the fields above (references form, one
  // name each); the catalogue keeps them in AnimeNames.
  std::vector<std::string> ExtraNames;
  // Genre flags (CatalogueCodes.h) in bytes 0..38 once a genre row was read;
  // bytes 39..49 stay zero.
  std::array<unsigned char, 50> genres{};
};

// The genre text as AnimeInfo.genres stores it: the genre bytes up to the
// first zero byte (39 characters, or empty when no genre row was read).
inline std::string StoredGenres(const AnimeRecord& record) {
  std::string text;
  for (unsigned char byte : record.genres) {
    if (byte == 0) break;
    text.push_back(static_cast<char>(byte));
  }
  return text;
}

}  // namespace zemlato
