// Pieces of text shared by every place that shows or exports a title: the
// list of its genre names, its rating as a number, and the numbers a title
// may not have.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zemlato {

// The name of every genre the flag text `genres` has (HasGenre), in genre
// order, each followed by `separator` (so the list ends with it):
// Action and Comedy with ", " give ‹Action, Comedy, ›.
std::string GenreNameList(std::string_view genres, std::string_view separator);

// The stored rating (x 100) as rating x 0.01 in the general floating-point
// form with the locale's decimal separator: 752 -> "7.52", 800 -> "8",
// 0 -> "0".
std::string RatingText(int32_t rating);

// The numbers a title may lack (episodes, year, rating, the ids of outside
// pages) are stored as 0 when it does; what shows them shows nothing then.
// Shown: the number's decimal text, "" for 0.
std::string ShownNumber(int32_t value);
// Shown: RatingText, "" for 0.
std::string ShownRating(int32_t rating);

}  // namespace zemlato
