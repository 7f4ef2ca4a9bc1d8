// Where the command line keeps a stopped recognition run between two
// program runs: a small text file beside the personal list holding the
// input file it came from, the run's counters and the memo as it was left
// (the lines done with their result columns, the others untouched).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Recognition.h"

namespace zemlato::cli {

// The file's name in the data folder.
inline constexpr const char* kResumeFileName = "myanime.resume";

// A stopped run.
struct StoppedRun {
  std::string source;  // the input file, as an absolute path
  std::size_t resumeLine = 0;
  std::size_t doneLines = 0;
  std::size_t totalLines = 0;
  std::vector<std::string> memo;  // Windows-1251 lines
};

// Writes `run` to `file`, replacing it (written beside it first).  Throws
// AppError kCannotWrite or kCannotReplace when it cannot be written.
void SaveStoppedRun(const std::filesystem::path& file, const StoppedRun& run);

// The run kept in `file`; nothing when there is none or it is not one
// (a damaged file is ignored: the run starts afresh).
std::optional<StoppedRun> LoadStoppedRun(const std::filesystem::path& file);

}  // namespace zemlato::cli
