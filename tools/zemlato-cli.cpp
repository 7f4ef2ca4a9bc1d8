// zemlato-cli: the catalogue's command-line tool.
//
//   zemlato-cli parse FILE...   one JSON line per saved anime page
//   zemlato-cli [--data DIR] [--json] COMMAND ...   the catalogue commands
//                               (tools/cli/CatalogueCommands.h)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CoreVersion.h"
#include "app/DataFolder.h"
#include "app/PageParser.h"
#include "app/RecordJson.h"
#include "platform/Codepage.h"
#include "tools/ToolMessages.h"
#include "tools/cli/CatalogueCommands.h"
#include "tools/cli/MyListCommands.h"

namespace {

// Writes the usage text, headed by the program's name and version; main sends it to standard error
// with exit 2 when no argument is given, and to standard output with exit 0 when help is asked
// for.
void PrintHelp(std::FILE* out) {
  std::fprintf(out,
      "%s %s - anime catalogue command-line tool\n"
      "\n"
      "usage: zemlato-cli COMMAND [ARGS...]\n"
      "\n"
      "commands:\n"
      "  parse FILE...        parse saved anime description pages; prints one JSON\n"
      "                       object per page and line (messages go to stderr)\n"
      "  import FOLDER        import every saved page (*.htm*) of FOLDER\n"
      "  import-page FILE     import one saved page\n"
      "  import-titles FILE   add the titles of AniDB's title dump (plain or gzip)\n"
      "  find TEXT            the quick filter: titles holding TEXT, or AID TEXT;\n"
      "                       prints AID and title, tab-separated, a line each\n"
      "  genres [+G|-G ...]   the catalogue list with (+) or without (-) genres,\n"
      "                       each a genre letter or name; its rows, then the\n"
      "                       status line\n"
      "  show AID             the title view of one title (\"Name: value\" lines;\n"
      "                       empty, or null in JSON, for what the title lacks)\n"
      "  sql \"TEXT\"           run SQL over the catalogue as kestrin-sql does\n"
      "  clear                empty the catalogue\n"
      "  mylist import-anidb FILE [--keep-added] [--keep-listed]\n"
      "  mylist import-animenfo FILE [--keep-added] [--keep-listed]\n"
      "                       add the titles whose AniDB or AnimeNfo ids start\n"
      "                       the lines of FILE; prints the lines left\n"
      "  mylist add AID       add one title to the personal list\n"
      "  mylist recognise FILE [--separator TEXT ...] [--explain]\n"
      "                       recognise the titles of FILE's lines; prints each\n"
      "                       line with its result columns (Ctrl-C stops, the\n"
      "                       same command goes on later); --explain adds what\n"
      "                       was read from each line and which step decided;\n"
      "                       --json adds each line's step, title or ranked\n"
      "                       candidates\n"
      "  mylist export        the personal list as tab-separated lines\n"
      "  mylist show          the rows of the personal list as a table (AID,\n"
      "                       Comment) with a header\n"
      "  sites [--proxy HOST:PORT]\n"
      "                       ask the partner site which titles it offers\n"
      "  --help, help         show this text\n"
      "\n"
      "options of the catalogue commands:\n"
      "  --data DIR   the catalogue's folder (default: $ZEMLATO_DATA, else\n"
      "               ~/.local/share/zemlato for an installed program, the\n"
      "               program's folder for one run where it was built); only\n"
      "               the commands that save make it when it is missing\n"
      "  --json       one JSON value instead of text (mylist show: an array of\n"
      "               objects)\n"
      "  --csv        CSV (RFC 4180) for find, genres, sql, mylist show and\n"
      "               mylist export, with a header line except for the export\n"
      "  --verbose    the SQL that find and genres ran, on standard error\n"
      "import, import-page, import-titles and clear save the catalogue when they\n"
      "are done; mylist import-*, add and recognise save the personal list\n"
      "(myanime.ctb).  Errors go to standard error.\n"
      "\n"
      "exit status:\n"
      "  0  done\n"
      "  1  failed (a missing file, nothing to import, an unknown AID...);\n"
      "     nothing was changed\n"
      "  2  wrong usage (unknown command or option, wrong arguments)\n"
      "  3  stopped by the user (Ctrl-C in mylist recognise; run it again to go on)\n",
      zemlato::kProgramName, zemlato::ProgramVersion());
}

// Parses each page; comma lists take the proposed split.  Fails (1) when a
// file could not be read.
int Parse(const std::vector<std::string>& files) {
  // Starts at 0 and only ever becomes kExitFailed, so one unreadable file doesn't stop the loop:
  // the other pages still print, and the run ends with the failure status.
  int status = 0;
  for (const std::string& name : files) {
    std::filesystem::path file(name);
    zemlato::CollectedReport report;
    zemlato::AnimeRecord record;
    // The report's messages go to standard error before `read` is checked, so a file that fails
    // still shows why.
    bool read = zemlato::ParsePage(file, record, report);
    for (const zemlato::Message& message : report.messages)
      std::fprintf(stderr, "zemlato-cli: %s: %s\n", name.c_str(), zemlato::ToolText(message).c_str());
    // An unreadable page prints no JSON line; the loop goes on with the next file.
    if (!read) {
      status = zemlato::cli::kExitFailed;
      continue;
    }
    // The report's lines are turned from UTF-8 into wide text so they can go into the record's
    // JSON with the page's file name, stripped of its folder.
    std::vector<std::u16string> lines;
    for (const std::string& line : zemlato::cli::ReportLineTexts(report))
      lines.push_back(platform::Utf8ToWide(line));
    std::string json = zemlato::RecordToJson(file.filename().string(), record, lines);
    // The newline keeps each page's object on a line of its own; fwrite writes the JSON's bytes as
    // they are.
    json.push_back('\n');
    std::fwrite(json.data(), 1, json.size(), stdout);
  }
  return status;
}

// Whether the command of `args` prints rows, which --csv can print.
bool PrintsRows(const std::vector<std::string>& args) {
  // For example, {"mylist", "show"} gives true, while {"mylist"} alone or {"mylist", "add", ...}
  // gives false.
  if (args.empty()) return false;
  if (args[0] == "mylist") return args.size() > 1 && (args[1] == "show" || args[1] == "export");
  return args[0] == "find" || args[0] == "genres" || args[0] == "sql";
}

}  // namespace

int main(int argc, char** argv) {
  // With no arguments at all, the help goes to standard error and the run counts as wrong usage
  // (2).
  if (argc < 2) {
    PrintHelp(stderr);
    return zemlato::cli::kExitWrongUsage;
  }
  // Help as the very first argument is answered before the data folder is chosen, so a bad
  // environment can't turn it into an error.
  if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "help")) {
    PrintHelp(stdout);
    return zemlato::cli::kExitDone;
  }
  // The arguments without the program's name; options are taken out of this vector in place,
  // leaving the command and its own arguments.
  std::vector<std::string> args(argv + 1, argv + argc);
  zemlato::cli::CommandOptions options;
  try {
    // The data folder is chosen for every command, parse included, from the --data value, the
    // environment variable and the default; an AppError here ends the run as wrong usage.
    options.dataFolder =
        zemlato::ChooseDataFolder(zemlato::TakeDataOption(args), std::getenv(zemlato::kDataFolderVariable),
                                  zemlato::DefaultDataFolder());
  } catch (const zemlato::AppError& error) {
    std::fprintf(stderr, "zemlato-cli: %s\n", zemlato::ToolText(error.Content()).c_str());
    return zemlato::cli::kExitWrongUsage;
  }
  // Each assignment also yields true, so every --json, --csv and --verbose, wherever it stands and
  // however often it appears, sets its option and is removed from args.
  std::erase_if(args, [&](const std::string& arg) {
    if (arg == "--json") return options.json = true;
    if (arg == "--csv") return options.csv = true;
    if (arg == "--verbose") return options.verbose = true;
    return false;
  });
  // Checked after both flags are read, so their order on the command line doesn't matter.
  if (options.json && options.csv) {
    std::fprintf(stderr, "zemlato-cli: --json and --csv exclude each other\n");
    return zemlato::cli::kExitWrongUsage;
  }
  // Checked on args after the flags are removed, so "--csv find X" and "find X --csv" are judged
  // alike.
  if (options.csv && !PrintsRows(args)) {
    std::fprintf(stderr, "zemlato-cli: --csv is for find, genres, sql, mylist show and mylist export\n");
    return zemlato::cli::kExitWrongUsage;
  }
  // Checked again after the options are removed, so that "zemlato-cli --json help" still prints
  // the help and exits 0.
  if (!args.empty() && (args[0] == "--help" || args[0] == "help")) {
    PrintHelp(stdout);
    return zemlato::cli::kExitDone;
  }
  // Parse receives no CommandOptions: its output is JSON lines whatever --json or --csv say, and
  // the data folder is not used.
  if (!args.empty() && args[0] == "parse") {
    if (args.size() < 2) {
      std::fprintf(stderr, "zemlato-cli: parse needs at least one FILE (try --help)\n");
      return zemlato::cli::kExitWrongUsage;
    }
    return Parse(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  // Personal-list commands are tried before catalogue commands, and get the rest of the arguments
  // without their own name.
  if (!args.empty() && zemlato::cli::IsMyListCommand(args[0]))
    return zemlato::cli::RunMyListCommand(args[0], std::vector<std::string>(args.begin() + 1, args.end()), options);
  // Options alone leave args empty, e.g. "zemlato-cli --json", which is reported as the unknown
  // command '' with exit 2.
  if (args.empty() || !zemlato::cli::IsCatalogueCommand(args[0])) {
    std::fprintf(stderr, "zemlato-cli: unknown command '%s' (try --help)\n",
                 args.empty() ? "" : args[0].c_str());
    return zemlato::cli::kExitWrongUsage;
  }
  return zemlato::cli::RunCatalogueCommand(args[0], std::vector<std::string>(args.begin() + 1, args.end()),
                                           options);
}
