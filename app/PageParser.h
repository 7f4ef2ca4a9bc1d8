// Reads a saved anime description page into an AnimeRecord.
//
// The parser knows nothing of HTML beyond tag brackets and table nesting:
// it finds the title's data in the page's fixed table layout by plain,
// case-sensitive substring search in the raw page text, and reports what it
// finds (or the first step of the layout that did not match) to a
// ParseReport.  It never touches the catalogue tables.
#pragma once

#include <filesystem>
#include <string_view>

#include "app/AnimeRecord.h"
#include "app/Markup.h"
#include "app/ParseReport.h"

namespace zemlato {

// The hidden form field that carries the anime id; a page without it is not
// an anime description page.
inline constexpr std::string_view kAidMarker = "<input type=\"hidden\" name=\"aid\" value=\"";

// The start of the title picture's address; the picture file name follows
// it up to the next double quote.
inline constexpr std::string_view kPictureMarker = "<img src=\"http://img7.anidb.net/pics/anime/";

// At most this many FindCloseTag warnings of one page reach the report as
// messages; a broken page could otherwise raise one per tag.
inline constexpr int kMaxTagWarnings = 10;

// Parses the bytes of a saved page (taken up to the first zero byte, as
// Windows-1251 text) into `record`, which is first reset to a new record.
// `report` gets the page text, then in order: kReportAnime {AID},
// kReportTitle {title}, the Japanese title (in kJapaneseFont), one
// kReportUnknownRow {label cell, value} per unrecognised row, the
// description, and at most one kReportLayoutFailed (kReportNotAnimePage
// alone for a page without an AID).
// Comma lists whose split is uncertain go to `ask` (none: take the
// proposal).  Success is record.AID != 0; a layout failure after the AID
// leaves AID and Picfile set and everything else empty.
void ParsePageText(std::string_view fileBytes, AnimeRecord& record, ParseReport& report,
                   const SplitQuestion& ask = {});

// Reads `file` and parses it as ParsePageText does.  A file that cannot be
// read gets the message kCannotProcess {file}, leaves `report`'s views
// untouched and returns false; `record` is reset either way.
bool ParsePage(const std::filesystem::path& file, AnimeRecord& record, ParseReport& report,
               const SplitQuestion& ask = {});

}  // namespace zemlato
