// The catalogue commands of zemlato-cli: each starts the catalogue over the
// data folder, does what the window's handler does, prints what the window
// would show (text, or one JSON object with --json) and, when it changed
// the catalogue, saves it before it returns.  Arguments and output are
// UTF-8; the catalogue's own texts are Windows-1251 and converted here.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/ParseReport.h"

namespace zemlato::cli {

struct CommandOptions {
  std::filesystem::path dataFolder;
  bool json = false;     // one JSON value instead of text
  bool csv = false;      // CSV (RFC 4180) where a command prints rows
  bool verbose = false;  // the SQL a command ran, on standard error
};

// The exit statuses of zemlato-cli.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;      // the command failed; nothing was saved
inline constexpr int kExitWrongUsage = 2;  // unknown command, wrong arguments
inline constexpr int kExitStopped = 3;     // stopped by the user (Ctrl-C); a later run goes on

// kExitDone when the data folder of `options` exists; otherwise says so on
// standard error and returns kExitFailed.  Only the commands that make a
// catalogue (the imports and clear) may start without it.
int RequireDataFolder(const CommandOptions& options);

// True when `command` is one of: import, import-page, find, genres, show,
// sql, clear, import-titles.
bool IsCatalogueCommand(const std::string& command);

// The page parser's report lines of `report` as the tools print them
// (UTF-8): page text as it stands, the parser's findings in ToolText.
std::vector<std::string> ReportLineTexts(const CollectedReport& report);

// Runs `command` with its arguments `args` (options already taken out).
// Returns the exit status: kExitDone, kExitFailed or kExitWrongUsage.  A
// command that changes the catalogue saves it only when it is done, and
// prints what it did only once the save succeeded (a failed save is the
// command's failure); one that fails (a missing file or data folder, a
// file or folder with nothing to import, an unknown AID) says why on
// standard error and leaves the data folder as it was.
int RunCatalogueCommand(const std::string& command, const std::vector<std::string>& args,
                        const CommandOptions& options);

}  // namespace zemlato::cli
