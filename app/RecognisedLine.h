// What recognition made of one memo line, for those who show it: the
// reading of the line, the step that decided, the title found or the
// ranked candidates of an unresolved line, and a one-line account of it
// all for the command line's --explain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ListLineReading.h"
#include "app/RecognitionScoring.h"

namespace zemlato {

// The most candidates an unresolved line is given.
inline constexpr std::size_t kMaxCandidates = 5;

struct RecognisedLine {
  std::size_t index = 0;  // the memo line, from 0
  std::string input;      // the line as it was before recognition
  ListLineReading reading;
  // "exact name" (the line names a title exactly), a step of the cascade
  // ("exact", "include", "exact+type", "words-->", "<--words"), "scored",
  // "unresolved", or "nothing to search" for a line left unchanged.
  std::string step;
  int32_t aid = 0;  // the title found, 0 when none
  // Unresolved: up to kMaxCandidates titles, best first.
  std::vector<ScoredTitle> candidates;
};

// A score as a whole percentage ("87"), clamped to 0..100.
std::string ScorePercent(double score);

// "read: title=...; type=...; number=...; year=...; group=...; episodes=...;
// step: ..." with the fields the line gave, then " -> aid" for a found
// title or ' [aid "name" score%]' for each candidate (texts in the
// references form).
std::string ExplainText(const RecognisedLine& line);

}  // namespace zemlato
