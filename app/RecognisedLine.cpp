// The account of one recognised line.
#include "app/RecognisedLine.h"

#include <algorithm>
#include <cmath>

#include "app/CatalogueCodes.h"

namespace zemlato {

std::string ScorePercent(double score) {
  // The score is clamped before rounding: 0.874 gives "87", 1.3 gives "100" and -0.2 gives "0".
  return std::to_string(static_cast<int>(std::lround(std::clamp(score, 0.0, 1.0) * 100)));
}

std::string ExplainText(const RecognisedLine& line) {
  std::string text = "read:";
  // Each name gets its own title entry; a line without names gets " no title;" instead.
  for (const ReadName& name : line.reading.names) text += " title=\"" + name.written + "\";";
  if (line.reading.names.empty()) text += " no title;";
  // A zero type, number or year and an empty group or episodes text are left out of the account.
  if (line.reading.type != 0) text += " type=" + std::string(TypeName(line.reading.type)) + ";";
  if (line.reading.number != 0) text += " number=" + std::to_string(line.reading.number) + ";";
  if (line.reading.year != 0) text += " year=" + std::to_string(line.reading.year) + ";";
  if (!line.reading.group.empty()) text += " group=\"" + line.reading.group + "\";";
  if (!line.reading.episodes.empty()) text += " episodes=" + line.reading.episodes + ";";
  text += " step: " + line.step;
  if (line.aid != 0) text += " -> " + std::to_string(line.aid);
  // Each candidate adds one bracket, for example ' [12 "name" 87%]', after " -> aid" when a title
  // was found.
  for (const ScoredTitle& candidate : line.candidates)
    text += " [" + std::to_string(candidate.aid) + " \"" + candidate.name + "\" " + ScorePercent(candidate.score) + "%]";
  return text;
}

}  // namespace zemlato
