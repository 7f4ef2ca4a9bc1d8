// The status line under the catalogue list, describing its current title.
#pragma once

#include <cstddef>
#include <string>

#include "app/AnimeInfoRow.h"

namespace zemlato {

// How many characters of the producer the status line shows.
inline constexpr std::size_t kStatusProducerLength = 15;

// Title, three blanks, the type's name, "  [" episodes "]     <" rating
// (RatingText) "> " year " (c) " the producer's first 15 characters ": "
// and the genre names each followed by ", ":
//   Naruto   TV  [220]     <7.9> 2002 (c) Studio Pierrot: Action, Comedy,
// (with the final ", ").  A piece the title does not have (unknown type,
// 0 episodes, rating or year, no producer, no genres) is left out with its
// brackets and separator: "X (c) Production I.G".  Windows-1251 like the
// row.
std::string StatusLine(const AnimeInfoRow& row);

}  // namespace zemlato
