// Reading AniDB's published title dump (lines "aid|type|language|title" in
// UTF-8, "#" comments; type 1 the primary title, 2 synonyms, 3 short titles,
// 4 official titles, one per language) into catalogue records, so that a new
// catalogue can be filled without saved pages.
//
// Each AID becomes one AnimeRecord whose texts are in the form the page
// import gives them (Windows-1251, other characters as numeric character
// references) and fit their AnimeInfo fields: a title that does not fit its
// field is never cut but kept whole among the record's extra names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/AnimeInfoRow.h"
#include "app/AnimeRecord.h"

namespace zemlato {

// Field sizes of AnimeInfo that the dump's titles must fit.
inline constexpr std::size_t kTitleFieldSize = 100;
inline constexpr std::size_t kJapFieldSize = 150;
inline constexpr std::size_t kSynonymsFieldSize = 300;
inline constexpr std::size_t kShortFieldSize = 30;

// The largest dump read, unpacked (the published one is a few megabytes).
inline constexpr std::size_t kMaxTitleDumpBytes = std::size_t{256} << 20;

// What the dump gave.
struct TitleDumpCounts {
  std::size_t titles = 0;     // title lines read
  std::size_t malformed = 0;  // lines that are neither comments nor titles
  std::size_t leftOut = 0;    // titles too long even for an extra name, left out whole
  std::size_t untitled = 0;   // records whose Title has at most one character,
                              // which the title index passes by

  bool operator==(const TitleDumpCounts&) const = default;
};

struct TitleDump {
  std::vector<AnimeRecord> records;  // one per AID, in AID order
  TitleDumpCounts counts;
};

// The records of the dump text `text` (UTF-8; a leading byte-order mark, "\r"
// before line ends and empty lines are ignored).  A title line is a
// positive 32-bit AID, "|", a decimal type, "|", a language, "|" and a
// non-empty title; anything else counts as malformed.  Per AID:
// - Title: the primary title (the first type-1 line), when it fits
//   kTitleFieldSize; otherwise it heads the other titles, and the title is
//   the first that fits of the other Latin or Cyrillic titles (in the order
//   below; it then leaves them), the short titles, the remaining others;
// - Jap: the first official title in "ja", when its compact form
//   (EncodeJapanese) fits kJapFieldSize; otherwise it joins the other titles;
// - Synonyms: every other title except short ones, Latin and Cyrillic
//   titles first, official titles before synonyms and other kinds within
//   each group, otherwise in dump order; "|" between the titles of a group
//   and "| " between the two groups; a title equal to one already kept is
//   skipped, one that would take the text past kSynonymsFieldSize becomes
//   an extra name;
// - Short: the short titles joined by "|", within kShortFieldSize the same
//   way;
// - ExtraNames: the titles that fit neither field, each once, unless longer
//   than kExtraNameSize (then counted as left out);
// - every other field 0 or empty.
// Texts are stored text (platform::ToStored); a "|" inside a title of Synonyms
// or Short is written "&#124;" so that it does not split the title.
TitleDump ParseTitleDump(std::string_view text);

// Reads the dump file `file`, plain or gzip-compressed, as ParseTitleDump.
// Throws AppError kCannotRead {file} when the file cannot be read, and as
// MaybeGunzip (GzipText.h) for damaged or oversized data.
TitleDump ReadTitleDump(const std::filesystem::path& file);

// Completes the catalogue row `existing` from the dump's row `dump` for the
// same AID: each of Title, Jap, Synonyms and Short that is empty takes the
// dump's text; everything else stays.  True when anything changed.
bool FillEmptyFields(AnimeInfoRow& existing, const AnimeInfoRow& dump);

}  // namespace zemlato
