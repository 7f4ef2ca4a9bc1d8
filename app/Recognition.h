// Title recognition in place: every line of the working memo is reduced to
// a searchable title, looked up by the search cascade, and gets
// tab-separated result columns appended - the found title's AID, name,
// episodes and type (the title also joins the personal list unless it is
// listed already, which is marked), or the number
// of candidates and, for one to three of them, their AIDs and names.  A run
// can be stopped between lines and continued later from where it stopped.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/MemoLines.h"
#include "app/PersonalList.h"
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
// ignored).  Lines are in the references form (NameText.h), so a line in
// any script is kept whole.  Each line is reduced with PrepareTitleLine; a
// line without words stays as it is, unless its title holds characters
// outside Windows-1251, which is searched whole.  Otherwise the cascade's outcome is appended:
//   found:     TAB aid ["*" when already listed] TAB Title TAB parts " " type
//              and a title not listed yet is added to `list` with its
//              export line (a listed one is only marked);
//   not found: TAB "[count]" TAB "?" TAB "?", then for one to three
//              candidates TAB "[aid]" TAB Title TAB parts " " type each.
// `found` (when set) is told each AID a line was recognised as, after the
// list was updated.  The progress display shows "Обработка... N%" and each
// step's label.
// Returns true when every line was processed (the state is reset), false
// when the run was stopped.  Engine errors propagate; the lines done so far
// stay done and ResumeLine keeps its value.
bool RecogniseInPlace(IMemoLines& memo, const std::vector<std::string>& separators, ITitleQueries& queries,
                      PersonalList& list, RecognitionState& state, IProgressDisplay& progress,
                      const std::function<void(int32_t aid)>& found = {});

}  // namespace zemlato
