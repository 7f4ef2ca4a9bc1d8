// zemlato-cli: the catalogue's command-line tool.
//
//   zemlato-cli parse FILE...   one JSON line per saved anime page
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/CoreVersion.h"
#include "app/PageParser.h"
#include "app/RecordJson.h"
#include "platform/Codepage.h"

namespace {

void PrintHelp() {
  std::printf(
      "%s %s - anime catalogue command-line tool\n"
      "\n"
      "usage: zemlato-cli COMMAND [ARGS...]\n"
      "\n"
      "commands:\n"
      "  parse FILE...   parse saved anime description pages; prints one JSON\n"
      "                  object per page and line (messages go to stderr)\n"
      "  --help, help    show this text\n",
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
  std::fprintf(stderr, "zemlato-cli: unknown command '%s' (try --help)\n", argv[1]);
  return 2;
}
