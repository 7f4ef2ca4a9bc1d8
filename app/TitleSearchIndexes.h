// The indexes the catalogue's text searches run on.  The quick filter and
// recognition look titles up by a run of their folded search key (`Search
// like "%...%"`, `Search = "..."`) in the title index's working copy, and
// recognition also searches AnimeInfo's titles of one type; the quick
// filter's other half looks for an AID.  Substring indexes over the
// searched text columns and a B-tree index over the working copy's AID let
// the engine read only the rows that can match instead of every row.
#pragma once

#include <string_view>

#include "app/TitleIndex.h"

namespace kestrin {
class TKestrinTable;
}

namespace zemlato {

// Creates the search indexes on the working copy `titles` (a substring
// index over its `titleColumn`, and a B-tree index over AID unless one
// leads with it; call after each rebuild of the table, which drops them)
// and on `animeInfo` (over Title; kept while the table lives, also across
// loads).  An index the table already has is kept.  Engine errors pass
// through.
void CreateTitleSearchIndexes(kestrin::TKestrinTable& titles, kestrin::TKestrinTable& animeInfo,
                              std::string_view titleColumn = kTitleSearchColumn);

}  // namespace zemlato
