// zemlato-cli: the catalogue's command-line tool.
//
//   zemlato-cli parse FILE...   one JSON line per saved anime page
//   zemlato-cli [--data DIR] [--json] COMMAND ...   the catalogue commands
//                               (tools/cli/CatalogueCommands.h)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CoreVersion.h"
#include "app/DataFolder.h"
#include "app/PageParser.h"
#include "app/RecordJson.h"
#include "platform/Codepage.h"
#include "tools/cli/CatalogueCommands.h"
#include "tools/cli/MyListCommands.h"

namespace {

void PrintHelp() {
  std::printf(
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
      "  find TEXT            the quick filter: titles holding TEXT, or AID TEXT\n"
      "  genres [+G|-G ...]   the catalogue list with (+) or without (-) genres,\n"
      "                       each a genre letter or name\n"
      "  show AID             the title view of one title\n"
      "  sql \"TEXT\"           run SQL over the catalogue as kestrin-sql does\n"
      "  clear                empty the catalogue\n"
      "  mylist import-anidb FILE [--keep-added] [--keep-listed]\n"
      "  mylist import-animenfo FILE [--keep-added] [--keep-listed]\n"
      "                       add the titles whose AniDB or AnimeNfo ids start\n"
      "                       the lines of FILE; prints the lines left\n"
      "  mylist add AID       add one title to the personal list\n"
      "  mylist recognise FILE [--separator TEXT ...]\n"
      "                       recognise the titles of FILE's lines; prints each\n"
      "                       line with its result columns (Ctrl-C stops, the\n"
      "                       same command goes on later)\n"
      "  mylist export        the personal list as tab-separated lines\n"
      "  mylist show          the rows of the personal list\n"
      "  sites [--proxy HOST:PORT]\n"
      "                       ask the partner site which titles it offers\n"
      "  --help, help         show this text\n"
      "\n"
      "options of the catalogue commands:\n"
      "  --data DIR   the catalogue's folder (default: $ZEMLATO_DATA, else the\n"
      "               program's folder)\n"
      "  --json       one JSON object instead of text\n"
      "import, import-page, import-titles and clear save the catalogue;\n"
      "mylist import-*, add and recognise save the personal list (myanime.ctb).\n",
      zemlato::kProgramName, zemlato::ProgramVersion());
}

// Parses each page; comma lists take the proposed split.  Returns 1 when a
// file could not be read.
int Parse(int count, char** files) {
  int status = 0;
  for (int i = 0; i < count; ++i) {
    std::filesystem::path file(files[i]);
    zemlato::CollectedReport report;
    zemlato::AnimeRecord record;
    bool read = zemlato::ParsePage(file, record, report);
    for (const std::u16string& message : report.messages)
      std::fprintf(stderr, "zemlato-cli: %s: %s\n", files[i], platform::WideToUtf8(message).c_str());
    if (!read) {
      status = 1;
      continue;
    }
    std::vector<std::u16string> lines;
    for (const auto& line : report.lines) lines.push_back(line.text);
    std::string json = zemlato::RecordToJson(file.filename().string(), record, lines);
    json.push_back('\n');
    std::fwrite(json.data(), 1, json.size(), stdout);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "help")) {
    PrintHelp();
    return argc < 2 ? 1 : 0;
  }
  if (!std::strcmp(argv[1], "parse")) {
    if (argc < 3) {
      std::fprintf(stderr, "zemlato-cli: parse needs at least one FILE (try --help)\n");
      return 2;
    }
    return Parse(argc - 2, argv + 2);
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  zemlato::cli::CommandOptions options;
  try {
    options.dataFolder =
        zemlato::ChooseDataFolder(zemlato::TakeDataOption(args), std::getenv(zemlato::kDataFolderVariable),
                                  zemlato::ExecutableFolder());
  } catch (const std::invalid_argument& error) {
    std::fprintf(stderr, "zemlato-cli: %s\n", error.what());
    return 2;
  }
  std::erase_if(args, [&](const std::string& arg) { return arg == "--json" && (options.json = true); });
  if (!args.empty() && zemlato::cli::IsMyListCommand(args[0]))
    return zemlato::cli::RunMyListCommand(args[0], std::vector<std::string>(args.begin() + 1, args.end()), options);
  if (args.empty() || !zemlato::cli::IsCatalogueCommand(args[0])) {
    std::fprintf(stderr, "zemlato-cli: unknown command '%s' (try --help)\n",
                 args.empty() ? "" : args[0].c_str());
    return 2;
  }
  return zemlato::cli::RunCatalogueCommand(args[0], std::vector<std::string>(args.begin() + 1, args.end()),
                                           options);
}
