// The two searches that surround the recognition cascade.  Before it, the
// exact-name step: a line that names a title exactly - a whole name of the
// title index, its year in parentheses included, in any of the line's
// alternatives - is that title.  After it, for a line the cascade leaves
// with no title or with several, the scored step: the names holding the
// line's longest words are taken from the substring index, each title is
// scored by how alike its best name is to the line and by whether its
// type, part number and year agree with what the line says, and the line
// is recognised only when the best title is clearly ahead of the next one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/ListLineReading.h"
#include "app/TitleQueries.h"

namespace zemlato {

// One title the scored step weighed.
struct ScoredTitle {
  int32_t aid = 0;
  double score = 0;  // about 0 to 1.3; higher is better
  std::string name;  // its name most like the line (references form)

  bool operator==(const ScoredTitle&) const = default;
};

// The score the best title needs to be recognised, and its lead over the
// next one.
inline constexpr double kRecognisedScore = 0.75;
inline constexpr double kRecognisedLead = 0.1;

// The exact-name step: the forms of each name of `reading` in turn - as
// written, with the year in parentheses when the line gave one apart, and
// bare when the line names no type other than TV and no season apart - are
// looked up as whole names (one query over the title index's search keys);
// the first form found names the title when all its rows are of one AID.
std::optional<int32_t> ExactNameStep(const ListLineReading& reading, ITitleQueries& queries);

// The scored step: every title holding the line's longest words (and the
// titles `hint`, the cascade's narrowest search, when there are no more
// than twenty), best first, ties by AID.  Empty when the line has no word
// to look for.  Engine errors propagate.
std::vector<ScoredTitle> ScoreTitles(const ListLineReading& reading, ITitleQueries& queries,
                                     const std::vector<int32_t>& hint = {});

// True when `ranked` (best first) has a title of at least kRecognisedScore
// that leads the next one by at least kRecognisedLead.
bool ClearlyAhead(const std::vector<ScoredTitle>& ranked);

}  // namespace zemlato
