// kestrin-sql: the engine's SQL shell.
//   kestrin-sql [--json|--csv] [--bail] [FILE.ctb ...] [-c SQL ...]
// Loads the table files into the in-memory database, then runs each -c
// text in order, or else the statements and dot commands of standard
// input; on a terminal it prompts and keeps line history.  Exit status 0
// when everything ran, 1 when a statement, command or file failed, 2 for
// wrong usage.
#include <unistd.h>

#include <histedit.h>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Codepage.h"
#include "tools/shell/SqlShell.h"

namespace {

// editline asks for the prompt before each line. The shell pointer is read from the client data
// set in RunInteractive, and Pending() selects the continuation prompt while a statement is still
// open.
char* Prompt(EditLine* editor) {
  // The buffers are static because editline uses the returned pointer after Prompt returns.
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
  // The history keeps at most 1000 entries.
  history(lines, &event, H_SETSIZE, 1000);
  // The client data is set before the prompt function, which reads it.
  el_set(editor, EL_CLIENTDATA, &shell);
  el_set(editor, EL_PROMPT, &Prompt);
  el_set(editor, EL_EDITOR, "emacs");
  el_set(editor, EL_HIST, history, lines);
  int count = 0;
  while (!shell.Stopped()) {
    const char* line = el_gets(editor, &count);
    // A null line, or a count of zero or less, is end of input.
    if (!line || count <= 0) break;
    std::string text(line);
    // Blank lines are still fed to the shell but are kept out of the history.
    if (text.find_first_not_of(" \t\r\n") != std::string::npos) history(lines, &event, H_ENTER, line);
    shell.Feed(text);
    // Output is flushed after each line so results appear before the next prompt.
    std::cout.flush();
  }
  history_end(lines);
  el_end(editor);
  // Finish is called only when the loop ended at end of input, not when the shell stopped.
  if (!shell.Stopped()) shell.Finish();
}

constexpr const char* kUsage = "usage: kestrin-sql [--json|--csv] [--bail] [FILE.ctb ...] [-c SQL ...]\n";

void PrintHelp() {
  std::cout << kUsage
            << "\n"
               "Loads the table files into the in-memory database, then runs each -c\n"
               "text (statements, or one dot command) in order, or else the statements\n"
               "and dot commands of standard input.  Text in and out is UTF-8.\n"
               "\n"
               "options:\n"
               "  --json      one JSON object per statement and line (errors too)\n"
               "  --csv       results as CSV (RFC 4180) with a header line\n"
               "  --bail      stop at the first failure\n"
               "  -c SQL      run SQL; may be given more than once\n"
               "  --help, -h  show this text\n"
               "\n"
               "dot commands:\n"
            << kestrin::shell::DotCommandHelp()
            << "\n"
               "exit status: 0 done, 1 a statement, command or file failed, 2 wrong usage\n";
}

// Prints the problem and the usage line on standard error, then returns exit status 2.
int Usage(const std::string& problem) {
  std::cerr << "kestrin-sql: " << problem << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  kestrin::shell::TShellOptions options;
  std::vector<std::string> files, texts;
  // Options and files may be mixed in any order. Of --json and --csv, the one given last wins.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--json") {
      options.Mode = kestrin::shell::TOutputMode::Json;
    } else if (arg == "--csv") {
      options.Mode = kestrin::shell::TOutputMode::Csv;
    } else if (arg == "--bail") {
      options.Bail = true;
    } else if (arg == "-c") {
      if (++i >= argc) return Usage("-c needs SQL text");
      texts.push_back(argv[i]);
    } else if (arg == "--help" || arg == "-h") {
      PrintHelp();
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage("unknown option " + arg);
    } else {
      files.push_back(arg);
    }
  }
  kestrin::shell::TSqlShell shell(options, std::cout, std::cerr);
  // A failed load ends the program only when the shell reports Stopped afterwards; otherwise the
  // remaining files are still loaded.
  for (const std::string& file : files)
    if (!shell.LoadTable(file) && shell.Stopped()) return 1;
  // When -c texts are given, standard input is not read at all.
  if (!texts.empty()) {
    for (const std::string& text : texts) shell.RunText(text);
  } else if (isatty(STDIN_FILENO)) {
    RunInteractive(shell, argv[0]);
  } else {
    // Non-terminal input is read whole, stripped of a leading byte-order mark and fed at once,
    // then Finish is called.
    const std::string input(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>{});
    shell.Feed(std::string(platform::WithoutByteOrderMark(input)));
    shell.Finish();
  }
  // The exit status follows shell.Failed() rather than the outcome of the last statement.
  return shell.Failed() ? 1 : 0;
}
