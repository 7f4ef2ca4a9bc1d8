// The catalogue commands of zemlato-cli: each starts the catalogue over the
// data folder, does what the window's handler does, prints what the window
// would show (text, or one JSON object with --json) and, when it changed
// the catalogue, saves it before it returns.  Arguments and output are
// UTF-8; the catalogue's own texts are Windows-1251 and converted here.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zemlato::cli {

struct CommandOptions {
  std::filesystem::path dataFolder;
  bool json = false;
};

// True when `command` is one of: import, import-page, find, genres, show,
// sql, clear, import-titles.
bool IsCatalogueCommand(const std::string& command);

// Runs `command` with its arguments `args` (options already taken out).
// Returns the exit status: 0 done, 1 failed, 2 wrong arguments.
int RunCatalogueCommand(const std::string& command, const std::vector<std::string>& args,
                        const CommandOptions& options);

}  // namespace zemlato::cli
