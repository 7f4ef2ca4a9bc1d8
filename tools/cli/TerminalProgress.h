// The command line's progress line: "label done/total" redrawn in place on
// standard error while long work runs, and only when standard error is a
// terminal (so scripts and logs never see it).
#pragma once

#include <cstddef>
#include <string>

#include "app/Catalogue.h"

namespace zemlato::cli {

class TerminalProgress {
 public:
  explicit TerminalProgress(std::string label);
  // Ends the line when one was drawn.
  ~TerminalProgress();
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  // The callback that redraws the line (nothing when not on a terminal).
  ImportProgress Callback();

 private:
  std::string label_;
  bool terminal_;
  bool drawn_ = false;
};

}  // namespace zemlato::cli
