// The progress line on a terminal's standard error.
#include "tools/cli/TerminalProgress.h"

#include <unistd.h>

#include <cstdio>

namespace zemlato::cli {

TerminalProgress::TerminalProgress(std::string label) : label_(std::move(label)), terminal_(isatty(STDERR_FILENO)) {}

TerminalProgress::~TerminalProgress() {
  if (drawn_) std::fputc('\n', stderr);
}

ImportProgress TerminalProgress::Callback() {
  if (!terminal_) return {};
  return [this](std::size_t done, std::size_t total) {
    // Redrawing every item would cost more than the work; about a hundred
    // steps are enough to see it move.
    if (done != total && total > 100 && done % (total / 100) != 0) return;
    std::fprintf(stderr, "\r%s %zu/%zu", label_.c_str(), done, total);
    std::fflush(stderr);
    drawn_ = true;
  };
}

}  // namespace zemlato::cli
