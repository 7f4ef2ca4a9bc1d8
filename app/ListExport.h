// The export of the personal list as text, one tab-separated line per MyList
// row, ready to paste into a spreadsheet: the pasted line a row came from,
// or the export line built from the title's catalogue record.
#pragma once

#include <vector>
#include <string>

#include "app/PersonalList.h"
#include "app/TitleQueries.h"

namespace zemlato {

// Comments shorter than this many bytes are not a pasted line.
inline constexpr std::size_t kPastedLineMinimum = 11;

// The lines of `rows` in their order: a comment of kPastedLineMinimum or
// more bytes as it is (WithoutEscapedEnd); otherwise MyListLine of the row's AID and its
// AnimeInfo record (an empty record when the catalogue no longer holds the
// title, so only the AID and the fixed columns are filled).
std::vector<std::string> ExportLines(const std::vector<MyListRow>& rows, ITitleQueries& queries);

}  // namespace zemlato
