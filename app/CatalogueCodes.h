// The catalogue's fixed codes: title type codes and their display names, and
// the positional genre flags kept in AnimeInfo.genres with their names.
//
// A genre text is 39 bytes: byte 0 is the marker 0xFF ("я" in Windows-1251)
// saying that a genre row was read, and byte i (1..38) is the genre letter
// of genre i (the character 64 + i) when the title has that genre, or a
// space when it has not.
#pragma once

#include <cstddef>
#include <string_view>

namespace zemlato {

// Type codes of AnimeInfo.type.  Page import produces 0 to 3 only.
inline constexpr int kTypeUnknown = 0;
inline constexpr int kTypeTV = 1;
inline constexpr int kTypeOVA = 2;
inline constexpr int kTypeMovie = 3;
inline constexpr int kTypeSpecial = 4;

// The display name of a type code ("unknown", "TV", "OVA", "Movie",
// "Special"), or an empty text for a code outside 0 to 4.
std::string_view TypeName(int code);

// Genre numbers run from 1 to kGenreCount; a genre text is kGenreTextLength
// bytes (the marker and one flag per genre).
inline constexpr int kGenreCount = 38;
inline constexpr std::size_t kGenreTextLength = kGenreCount + 1;
inline constexpr unsigned char kGenreMarker = 0xFF;

// The letter that flags genre `number` (1..38): "A".."Z", "[", "\\", "]",
// "^", "_", "`", "a".."f".  Also the letter the SQL genre filter looks for.
constexpr char GenreLetter(int number) { return static_cast<char>(64 + number); }

// The display name of genre `number`: 1..38 as in the genre table, 0
// "unknown0", 39 "unknown"; an empty text for anything else.
std::string_view GenreName(int number);

// True when the stored genre text `genres` flags genre `number`: the
// character at that position is above a space as a signed 8-bit value (so
// the marker and bytes of 128 or more never count).  Positions outside
// 1..length-1 are never set.
bool HasGenre(std::string_view genres, int number);

}  // namespace zemlato
