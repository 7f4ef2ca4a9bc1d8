// The title index: one row per (AID, name) for every name of the catalogue
// — main title, alternative titles, short names, the Japanese title and
// the names kept in AnimeNames — rebuilt at every start into AnimeTitles, and its working
// copy AnimeTitlesTemp that the quick filter and title recognition search.
// The working copy keeps beside each name its search key (NameSearch.h) in
// the column kTitleSearchColumn.  This file holds the SQL of the build and
// the rows one AnimeInfo record yields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zemlato {

// The column of AnimeTitlesTemp that holds each name's search key; the
// searches match it with a plain LIKE, so an index on it can answer them.
inline constexpr std::string_view kTitleSearchColumn = "Search";

// The build's queries: the names of every record, in AID order, and the
// names kept apart.
inline constexpr std::string_view kIndexedRecordsSql =
    "select AID,Title,Synonyms,Short,Jap from AnimeInfo order by AID;";
inline constexpr std::string_view kExtraNamesSql = "select AID,Title from AnimeNames order by AID;";

// One row of the index.
struct TitleRow {
  int32_t AID = 0;
  std::string Title;

  bool operator==(const TitleRow&) const = default;
};

// The pieces of a Synonyms text: the text is trimmed; empty, it gives none;
// otherwise it is split at every "|" and each piece trimmed.  Empty pieces
// stay (‹A||B› gives ‹A›, ‹›, ‹B›; ‹A| › gives ‹A›, ‹›).
std::vector<std::string> SynonymPieces(std::string_view synonyms);

// The rows of AnimeTitles for one AnimeInfo record: (aid, title) when
// `title` has more than one character; one row per synonym piece when the
// synonyms text has more than one character; then each piece of the short
// names `shortNames`, the Japanese title `jap` (compact form) in the
// references form and each of `extraNames`, each of these only when not
// empty and not a name of the record already.
std::vector<TitleRow> TitleIndexRows(int32_t aid, std::string_view title, std::string_view synonyms,
                                     std::string_view shortNames = {}, std::string_view jap = {},
                                     const std::vector<std::string>& extraNames = {});

// True when a row of AnimeTitles with this title is copied into the working
// copy (the title has more than one character).
bool IsWorkingTitle(std::string_view title);

}  // namespace zemlato
