// The stopped recognition run kept beside the personal list.
#include "tools/cli/RecognitionResume.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "app/Messages.h"
#include "app/RecognitionWorkbench.h"

namespace zemlato::cli {
namespace {

// The first line of every resume file. LoadStoppedRun rejects a file whose first line differs.
constexpr const char* kHeader = "zemlato recognition run 1";

}  // namespace

void SaveStoppedRun(const std::filesystem::path& file, const StoppedRun& run) {
  std::filesystem::path partial = file;
  partial += ".new";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << kHeader << '\n' << run.source << '\n'
        << run.resumeLine << ' ' << run.doneLines << ' ' << run.totalLines << '\n';
    for (const std::string& line : run.memo) out << line << '\n';
    // Flushing inside the block catches write errors before the stream closes and before the
    // rename runs.
    if (!out.flush()) throw AppError(MessageId::kCannotWrite, {partial.string()});
  }
  std::error_code error;
  std::filesystem::rename(partial, file, error);
  if (error) throw AppError(MessageId::kCannotReplace, {file.string(), error.message()});
}

std::optional<StoppedRun> LoadStoppedRun(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<std::string> lines = SplitMemoText(text.str());
  StoppedRun run;
  // Fewer than three lines, or a different header, means there is no stopped run.
  if (lines.size() < 3 || lines[0] != kHeader) return std::nullopt;
  run.source = lines[1];
  std::istringstream counters(lines[2]);
  if (!(counters >> run.resumeLine >> run.doneLines >> run.totalLines)) return std::nullopt;
  run.memo.assign(lines.begin() + 3, lines.end());
  // A resume line beyond the end of the kept memo marks the file as damaged.
  if (run.resumeLine > run.memo.size()) return std::nullopt;
  return run;
}

}  // namespace zemlato::cli
