// kestrin-sql: the engine's SQL shell.
//   kestrin-sql [--json] [--bail] [FILE.ctb ...] [-c SQL ...]
// Loads the table files into the in-memory database, then runs each -c
// text in order, or else the statements and dot commands of standard
// input; on a terminal it prompts and keeps line history.  Exit status 1
// when anything failed.
#include <unistd.h>

#include <histedit.h>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/shell/SqlShell.h"

namespace {

char* Prompt(EditLine* editor) {
  static char first[] = "kestrin> ";
  static char more[] = "   ...> ";
  void* shell = nullptr;
  el_get(editor, EL_CLIENTDATA, &shell);
  return static_cast<kestrin::shell::TSqlShell*>(shell)->Pending() ? more : first;
}

// Reads lines with editing and history until end of input or .quit.
void RunInteractive(kestrin::shell::TSqlShell& shell, const char* program) {
  EditLine* editor = el_init(program, stdin, stdout, stderr);
  History* lines = history_init();
  HistEvent event;
  history(lines, &event, H_SETSIZE, 1000);
  el_set(editor, EL_CLIENTDATA, &shell);
  el_set(editor, EL_PROMPT, &Prompt);
  el_set(editor, EL_EDITOR, "emacs");
  el_set(editor, EL_HIST, history, lines);
  int count = 0;
  while (!shell.Stopped()) {
    const char* line = el_gets(editor, &count);
    if (!line || count <= 0) break;
    std::string text(line);
    if (text.find_first_not_of(" \t\r\n") != std::string::npos) history(lines, &event, H_ENTER, line);
    shell.Feed(text);
    std::cout.flush();
  }
  history_end(lines);
  el_end(editor);
  if (!shell.Stopped()) shell.Finish();
}

int Usage() {
  std::cerr << "usage: kestrin-sql [--json] [--bail] [FILE.ctb ...] [-c SQL ...]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  kestrin::shell::TShellOptions options;
  std::vector<std::string> files, texts;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--json") {
      options.Json = true;
    } else if (arg == "--bail") {
      options.Bail = true;
    } else if (arg == "-c") {
      if (++i >= argc) return Usage();
      texts.push_back(argv[i]);
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      files.push_back(arg);
    }
  }
  kestrin::shell::TSqlShell shell(options, std::cout, std::cerr);
  for (const std::string& file : files)
    if (!shell.LoadTable(file) && shell.Stopped()) return 1;
  if (!texts.empty()) {
    for (const std::string& text : texts) shell.RunText(text);
  } else if (isatty(STDIN_FILENO)) {
    RunInteractive(shell, argv[0]);
  } else {
    shell.Feed(std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()));
    shell.Finish();
  }
  return shell.Failed() ? 1 : 0;
}
