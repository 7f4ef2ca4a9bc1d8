// The imports of the personal list from a pasted list of ids: each memo line
// that starts with an AnimeNfo id or an AniDB id (AID) adds the titles it
// names to the list, and the memo is left showing what happened to each
// line - removed, or marked "[unknown]", "[aid title]" or "[already aid]" -
// as the two check boxes of the tab choose.
#pragma once

#include "app/MemoLines.h"
#include "app/PersonalList.h"
#include "app/TitleQueries.h"

namespace zemlato {

// Which id the lines start with.
enum class IdKind { AnimeNfo, AniDB };

// The two check boxes of the tab; both checked at start.
struct IdImportOptions {
  bool removeAdded = true;   // remove a line whose title was added
  bool removeListed = true;  // remove a line whose title was already listed
};

// Walks the memo's lines.  A line whose leading decimal number n is 0 (or
// that does not start with a number) stays as it is.  Otherwise the catalogue
// titles with AnimeNfo id n (several may share one) or with AID n are looked
// up: none marks the line "[unknown] " + line; each title a in result order
// that is not listed yet is added with the line as its comment and then
// removes the line or prefixes it with "[a Title] "; a title already listed
// removes the line or makes it "[already a] " + line.  A removed line is not
// touched by the later titles of its result (they are still added), and the
// line after it is not skipped.  Engine errors propagate, leaving what was done so far.
void ImportIdList(IdKind kind, IMemoLines& memo, ITitleQueries& queries, PersonalList& list,
                  const IdImportOptions& options = {});

}  // namespace zemlato
