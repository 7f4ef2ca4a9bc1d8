// Genre name lists and rating texts.
#include "app/TitleDisplay.h"

#include "app/CatalogueCodes.h"
#include "platform/NumberFormat.h"

namespace zemlato {

std::string GenreNameList(std::string_view genres, std::string_view separator) {
  std::string list;
  for (int number = 1; number <= kGenreCount; ++number) {
    if (!HasGenre(genres, number)) continue;
    list += GenreName(number);
    list += separator;
  }
  return list;
}

std::string RatingText(int32_t rating) { return platform::FloatToText(rating * 0.01); }

std::string ShownNumber(int32_t value) { return value ? std::to_string(value) : std::string(); }

std::string ShownRating(int32_t rating) { return rating ? RatingText(rating) : std::string(); }

}  // namespace zemlato
