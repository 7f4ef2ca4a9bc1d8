// Title recognition in place: every line of the working memo is read
// (ListLineReading.h) and looked up - first as an exact name, then by the
// search cascade, then, for a line the cascade leaves open, by the scored
// step (RecognitionScoring.h) - and gets tab-separated result columns
// appended: the found title's AID, name, episodes and type (the title also
// joins the personal list unless it is listed already, which is marked),
// or the number of candidates and up to five of them, best first, with
// their scores.  A run can be stopped between lines and continued later
// from where it stopped; the user can later pick one of a line's
// candidates.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/MemoLines.h"
#include "app/PersonalList.h"
#include "app/RecognisedLine.h"
#include "app/Progress.h"
#include "app/TitleQueries.h"

namespace zemlato {

// What a run leaves for the next one.
struct RecognitionState {
  // Set (from the Stop button or a signal) to end the run before its next
  // line; cleared when a run starts.
  std::atomic<bool> StopRequested{false};
  // The memo line (from 0) at which the next run starts: the first line not
  // yet processed after a stopped run, 0 after a complete one.
  std::size_t ResumeLine = 0;
  // The line count of the last run, on which the percentage is based.
  std::size_t TotalLines = 0;
  // Lines processed across a stopped and a continued run, 0 after a
  // complete one.
  std::size_t DoneLines = 0;
};

// Runs recognition over `memo` from state.ResumeLine on.  `separators` are
// the texts dividing alternative names within a line (empty ones are
// ignored).  Lines are stored text (platform/StoredText.h), so a line in
// any script is kept whole.  A line that gives nothing to search (no name
// and no word) stays as it is.  Otherwise its outcome is appended:
//   found:      TAB aid ["*" when already listed] TAB Title TAB parts " " type
//               and a title not listed yet is added to `list` with its
//               export line (a listed one is only marked);
//   unresolved: TAB "[count]" TAB "?" TAB "?", then for each of up to five
//               candidates, best first, TAB "[aid]" TAB Title TAB parts " "
//               type TAB score "%".
// The same line always gives the same outcome.  `observe` (when set) is
// told each line's outcome after the memo and the list were updated.  The
// progress display shows "Обработка... N%" and each step's label.
// Returns true when every line was processed (the state is reset), false
// when the run was stopped.  Engine errors propagate; the lines done so far
// stay done and ResumeLine keeps its value.
bool RecogniseInPlace(IMemoLines& memo, const std::vector<std::string>& separators, ITitleQueries& queries,
                      PersonalList& list, RecognitionState& state, IProgressDisplay& progress,
                      const std::function<void(const RecognisedLine& line)>& observe = {});

// The user's pick of candidate `aid` for the unresolved `line`: the title
// joins the list (unless listed already) and the memo line gets the found
// columns in place of the candidates.  False, changing nothing, when the
// memo line no longer starts with the line's input (it was edited or
// moved).
bool AcceptCandidate(IMemoLines& memo, const RecognisedLine& line, int32_t aid, ITitleQueries& queries,
                     PersonalList& list);

}  // namespace zemlato
