// zemlato-cli: the catalogue's command-line tool.
#include <cstdio>
#include <cstring>

#include "app/CoreVersion.h"

namespace {

void PrintHelp() {
  std::printf(
      "%s %s - anime catalogue command-line tool\n"
      "\n"
      "usage: zemlato-cli COMMAND [ARGS...]\n"
      "\n"
      "commands:\n"
      "  --help, help    show this text\n",
      zemlato::kProgramName, zemlato::ProgramVersion());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "help")) {
    PrintHelp();
    return argc < 2 ? 1 : 0;
  }
  std::fprintf(stderr, "zemlato-cli: unknown command '%s' (try --help)\n", argv[1]);
  return 2;
}
