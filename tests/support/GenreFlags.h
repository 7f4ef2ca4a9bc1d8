// Builds stored genre flag texts for the catalogue tests.
#pragma once

#include <initializer_list>
#include <string>

#include "app/CatalogueCodes.h"

namespace zemlato {

// The 39-character flag text of a title with the genres `numbers`.
inline std::string GenreFlags(std::initializer_list<int> numbers) {
  std::string text(kGenreTextLength, ' ');
  text[0] = static_cast<char>(kGenreMarker);
  for (int number : numbers) text[number] = GenreLetter(number);
  return text;
}

}  // namespace zemlato
