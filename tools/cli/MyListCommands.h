// The personal-list and partner-site commands of zemlato-cli: the id-list
// imports, single additions, title recognition, export and listing of the
// personal list kept in "myanime.ctb" of the data folder, and the request
// for the partner site's list.  Each command loads the list first, prints
// what the tab would show (text, or one JSON object with --json) and, when
// it changed the list, saves it before it returns.  Arguments and output
// are UTF-8; the catalogue's texts are Windows-1251 and converted here.
#pragma once

#include <string>
#include <vector>

#include "tools/cli/CatalogueCommands.h"

namespace zemlato::cli {

// True for "mylist" and "sites".
bool IsMyListCommand(const std::string& command);

// Runs `command` with its arguments `args` (--data and --json already
// taken out).  Returns the exit status: 0 done, 1 failed, 2 wrong
// arguments, 3 recognition stopped by Ctrl-C (a later run resumes); the
// kExit... statuses of tools/cli/CatalogueCommands.h.
int RunMyListCommand(const std::string& command, const std::vector<std::string>& args,
                     const CommandOptions& options);

}  // namespace zemlato::cli
