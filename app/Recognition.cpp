// Title recognition over the lines of the working memo.
#include "app/Recognition.h"

#include <algorithm>
#include <optional>

#include "app/RecognitionCascade.h"
#include "app/RecognitionScoring.h"
#include "app/TitleDisplay.h"
#include "app/TitleText.h"
#include "platform/Codepage.h"

namespace zemlato {
namespace {

// TAB Title TAB episodes and type (EpisodesAndType: what the title does
// not have is left out) of a found or candidate title.
std::string TitleColumns(const AnimeInfoRow& row) {
  return "\t" + row.Title + "\t" + EpisodesAndType(row.parts, row.type);
}

// The share of the lines done so far, in percent.
std::string PercentDone(const RecognitionState& state) {
  return std::to_string(state.TotalLines == 0 ? 0 : state.DoneLines * 100 / state.TotalLines);
}

// The progress of the line at `percent` during `step` (a step label of the
// cascade, which starts with a line break).
Message LineProgress(const std::string& percent, std::u16string_view step) {
  if (step.starts_with(u'\n')) step.remove_prefix(1);
  return {MessageId::kRecognisingLine, {percent, platform::WideToUtf8(step)}};
}

// input TAB aid ["*"] TAB Title TAB parts type for a found title, which
// joins the list unless it is listed already.
std::string FoundLine(const std::string& input, int32_t aid, ITitleQueries& queries, PersonalList& list) {
  const AnimeInfoRow row = CatalogueRecord(queries, aid);
  const bool listed = list.Has(aid);
  if (!listed) list.AddTitle(aid, row);
  return input + "\t" + std::to_string(aid) + (listed ? "*" : "") + TitleColumns(row);
}

bool DecidedByName(const std::string& step) { return step == "exact" || step == "include" || step == "exact+type"; }

// Recognises one line into `outcome` (its index, input and reading set);
// returns the line to write back.
std::string RecogniseLine(RecognisedLine& outcome, const std::vector<std::string>& separators,
                          ITitleQueries& queries, PersonalList& list, RecognitionState& state,
                          ProgressScope& progress) {
  const std::string& input = outcome.input;
  const TitleSearch search = PrepareTitleLine(input, separators);
  const std::string percent = PercentDone(state);
  ++state.DoneLines;
  progress.SetText(LineProgress(percent, u"cleaning"));
  std::vector<std::string> words = SplitWords(search.title);
  // A title in a script outside Windows-1251 (its characters are references)
  // has no words but is still searched whole.
  const bool cascadable = !words.empty() || search.title.find("&#") != std::string::npos;
  if (!cascadable && outcome.reading.names.empty()) {
    outcome.step = "nothing to search";
    return input;
  }
  const auto step = [&](std::u16string_view label) { progress.SetText(LineProgress(percent, label)); };
  const auto found = [&](int32_t aid, std::string how) {
    outcome.aid = aid;
    outcome.step = std::move(how);
    progress.SetText(LineProgress(percent, u"FOUND!"));
    return FoundLine(input, aid, queries, list);
  };

  step(u"\nexact name?");
  if (std::optional<int32_t> aid = ExactNameStep(outcome.reading, queries)) return found(*aid, "exact name");
  CascadeOutcome cascade;
  if (cascadable) cascade = RunCascade(search, std::move(words), queries, step);
  if (cascade.found && DecidedByName(cascade.step)) return found(cascade.aids.front(), cascade.step);

  // The word searches may find a title that shares a word or two with the
  // line; one the scored step puts clearly ahead of it is taken instead.
  step(u"\nscored?");
  const std::vector<ScoredTitle> ranked =
      ScoreTitles(outcome.reading, queries, cascade.found ? std::vector<int32_t>{} : cascade.aids);
  if (ClearlyAhead(ranked)) return found(ranked.front().aid, "scored");
  if (cascade.found) return found(cascade.aids.front(), cascade.step);

  outcome.step = "unresolved";
  const std::string count = std::to_string(std::max(ranked.size(), cascade.aids.size()));
  progress.SetText({MessageId::kRecognisingVariants, {percent, count}});
  std::string line = input + "\t[" + count + "]\t?\t?";
  for (std::size_t i = 0; i < ranked.size() && i < kMaxCandidates; ++i) {
    outcome.candidates.push_back(ranked[i]);
    line += "\t[" + std::to_string(ranked[i].aid) + "]" + TitleColumns(CatalogueRecord(queries, ranked[i].aid)) +
            "\t" + ScorePercent(ranked[i].score) + "%";
  }
  return line;
}

}  // namespace

bool RecogniseInPlace(IMemoLines& memo, const std::vector<std::string>& separators, ITitleQueries& queries,
                      PersonalList& list, RecognitionState& state, IProgressDisplay& progress,
                      const std::function<void(const RecognisedLine& line)>& observe) {
  state.TotalLines = memo.Count();
  state.StopRequested = false;
  ProgressScope scope(progress, {MessageId::kRecognising});
  for (std::size_t i = state.ResumeLine; i < memo.Count(); ++i) {
    if (state.StopRequested) {
      state.ResumeLine = i;
      return false;
    }
    RecognisedLine outcome{i, memo.Line(i), ReadListLine(memo.Line(i), separators), {}, 0, {}};
    memo.SetLine(i, RecogniseLine(outcome, separators, queries, list, state, scope));
    if (observe) observe(outcome);
  }
  state.ResumeLine = 0;
  state.DoneLines = 0;
  return true;
}

bool AcceptCandidate(IMemoLines& memo, const RecognisedLine& line, int32_t aid, ITitleQueries& queries,
                     PersonalList& list) {
  if (line.index >= memo.Count() || !memo.Line(line.index).starts_with(line.input)) return false;
  memo.SetLine(line.index, FoundLine(line.input, aid, queries, list));
  return true;
}

}  // namespace zemlato
