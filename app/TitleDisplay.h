// Pieces of text shared by every place that shows or exports a title: the
// list of its genre names, its rating as a number, and the numbers a title
// may not have.
#pragma once

#include <cstdint>
#include <optional>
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
// Shown: the type's name (TypeName), "" for kTypeUnknown and for a code
// without a name.
std::string ShownTypeName(int32_t type);
// The episodes and the type's name as one column, a blank between them
// when both are there: "26 TV", "52", "Movie", "".
std::string EpisodesAndType(int32_t parts, int32_t type);

// A value of the AnimeInfo field `fieldName` as grids, text lines, CSV and
// JSON show it: nothing (an empty cell, JSON null) for a 0 of a number
// whose 0 stands for a value the title does not have (type, episodes,
// year, rating, the outside ids); the type's name (ShownTypeName) for a
// known "type"; the rating as RatingText; any other value as it is.  Field names compare without
// regard to case, as the engine's do.
std::optional<std::string> CatalogueCellText(std::string_view fieldName, std::string text);

// A stored value of the field `fieldName` as the characters it stands for:
// the Japanese title ("Jap") in its compact form (JapaneseForm.h), any other
// field as stored text (platform/StoredText.h).  Field names compare as
// above.
std::u16string ShownCellValue(std::string_view fieldName, std::string_view value);

}  // namespace zemlato
