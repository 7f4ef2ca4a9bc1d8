// Title recognition over the lines of the working memo.
#include "app/Recognition.h"

#include "app/CatalogueCodes.h"
#include "app/RecognitionCascade.h"
#include "app/TitleText.h"
#include "platform/Codepage.h"

namespace zemlato {
namespace {

// TAB Title TAB parts " " type-name of a found or candidate title.
std::string TitleColumns(const AnimeInfoRow& row) {
  return "\t" + row.Title + "\t" + std::to_string(row.parts) + " " + std::string(TypeName(row.type));
}

// "Обработка... N%" for the lines done so far.
std::u16string ProgressText(const RecognitionState& state) {
  std::size_t percent = state.TotalLines == 0 ? 0 : state.DoneLines * 100 / state.TotalLines;
  return u"Обработка... " + platform::Utf8ToWide(std::to_string(percent)) + u"%";
}

// Recognises one line; returns the line to write back.
std::string RecogniseLine(const std::string& input, const std::vector<std::string>& separators,
                          ITitleQueries& queries, PersonalList& list, RecognitionState& state,
                          ProgressScope& progress, const std::function<void(int32_t)>& found) {
  const TitleSearch search = PrepareTitleLine(input, separators);
  const std::u16string progressText = ProgressText(state);
  ++state.DoneLines;
  progress.SetText(progressText + u"\ncleaning");
  std::vector<std::string> words = SplitWords(search.title);
  // A title in a script outside Windows-1251 (its characters are references)
  // has no words but is still searched whole.
  if (words.empty() && search.title.find("&#") == std::string::npos) return input;

  CascadeOutcome outcome = RunCascade(search, std::move(words), queries,
                                      [&](std::u16string_view label) { progress.SetText(progressText + std::u16string(label)); });
  if (outcome.found) {
    progress.SetText(progressText + u"\nFOUND!");
    const int32_t aid = outcome.aids.front();
    const AnimeInfoRow row = CatalogueRecord(queries, aid);
    // A title already listed is marked and not listed twice.
    const bool listed = list.Has(aid);
    if (!listed) list.AddTitle(aid, row);
    if (found) found(aid);
    return input + "\t" + std::to_string(aid) + (listed ? "*" : "") + TitleColumns(row);
  }
  const std::string count = std::to_string(outcome.aids.size());
  progress.SetText(progressText + u"\nVariants: " + platform::Utf8ToWide(count));
  std::string line = input + "\t[" + count + "]\t?\t?";
  if (outcome.aids.size() >= 1 && outcome.aids.size() <= 3)
    for (int32_t aid : outcome.aids) line += "\t[" + std::to_string(aid) + "]" + TitleColumns(CatalogueRecord(queries, aid));
  return line;
}

}  // namespace

bool RecogniseInPlace(IMemoLines& memo, const std::vector<std::string>& separators, ITitleQueries& queries,
                      PersonalList& list, RecognitionState& state, IProgressDisplay& progress,
                      const std::function<void(int32_t aid)>& found) {
  state.TotalLines = memo.Count();
  state.StopRequested = false;
  ProgressScope scope(progress, u"Обработка...");
  for (std::size_t i = state.ResumeLine; i < memo.Count(); ++i) {
    if (state.StopRequested) {
      state.ResumeLine = i;
      return false;
    }
    memo.SetLine(i, RecogniseLine(memo.Line(i), separators, queries, list, state, scope, found));
  }
  state.ResumeLine = 0;
  state.DoneLines = 0;
  return true;
}

}  // namespace zemlato
