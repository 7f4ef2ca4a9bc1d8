// A parsed page as one line of JSON, for the command-line tool and for
// comparing parser output in scripts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/AnimeRecord.h"

namespace zemlato {

// `text` (UTF-8) as a JSON string literal, quotes included: quote,
// backslash and control characters escaped, everything else as it is.
std::string JsonString(std::string_view text);

// One JSON object, without a line end, with the keys in this order: "file"
// (`fileName`), "AID", "parts", "ryear", "ann", "animenfo", "animeplanet",
// "rating" (numbers; null for 0, which the page did not give), "type"
// (a number), "Title", "Synonyms", "Short", "Producer", "URL", "Picfile",
// "Desc" (stored texts as the characters they stand for, in UTF-8:
// platform::ShownUtf8),
// "Jap" (UTF-8), "JapStoredHex" (the bytes of
// EncodeJapanese(Jap) in lowercase hexadecimal), "genres" (the stored genre
// text as UTF-8, "" without a genre row) and "report" (`reportLines` as an
// array of UTF-8 strings).  `fileName` is UTF-8.
std::string RecordToJson(std::string_view fileName, const AnimeRecord& record,
                         const std::vector<std::u16string>& reportLines);

}  // namespace zemlato
