// The title index: one row per (AID, name) for every main and alternative
// title of the catalogue, rebuilt at every start into AnimeTitles, and its
// working copy AnimeTitlesTemp that the quick filter searches.  This file
// holds the SQL of the build and the rows one AnimeInfo record yields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zemlato {

// The build's queries: the main titles (copied into AnimeTitles), the
// synonym texts (split into rows by TitleIndexRows), and the rows that make
// up the working copy.  Only records whose title is longer than one
// character take part.
inline constexpr std::string_view kMainTitlesSql =
    "select AnimeInfo.AID,AnimeInfo.Title from AnimeInfo where length(Title)>1;";
inline constexpr std::string_view kSynonymTextsSql =
    "select AnimeInfo.AID,AnimeInfo.Synonyms as Title from AnimeInfo where length(Title)>1;";
inline constexpr std::string_view kWorkingTitlesSql = "select * from AnimeTitles where length(Title)>1;";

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

// The rows of AnimeTitles for one AnimeInfo record: none when `title` has at
// most one character; otherwise (aid, title) and one row per synonym piece.
std::vector<TitleRow> TitleIndexRows(int32_t aid, std::string_view title, std::string_view synonyms);

// True when a row of AnimeTitles with this title is copied into the working
// copy (the title has more than one character).
bool IsWorkingTitle(std::string_view title);

}  // namespace zemlato
