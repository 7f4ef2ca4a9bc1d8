// The engine's SQL shell without its terminal: it loads table files into
// the in-memory database, runs SQL statements each through a query
// component, runs the shell's dot commands, and writes every result to
// its output (aligned tables, or one JSON object per statement and line).
// The program reads its arguments and input and hands them here; tests
// drive it the same way without a process.
#pragma once

#include <ostream>
#include <string>

namespace kestrin::shell {

struct TShellOptions {
  bool Json = false;
  // Stop at the first failing statement or command.
  bool Bail = false;
};

class TSqlShell {
 public:
  // Results go to `out`, errors of the text output to `err`.
  TSqlShell(TShellOptions options, std::ostream& out, std::ostream& err);

  // Loads the table file `path` into "MEMORY" under the table name stored
  // in it.  False (and the error reported) on failure.
  bool LoadTable(const std::string& path);
  // Runs one statement (text without its ";"): a statement that starts
  // with SELECT or "(" shows its rows, any other reports the rows it
  // affected.  Blank text does nothing.  False on failure.
  bool RunStatement(const std::string& sql);
  // Runs a dot command line (".tables", ".schema NAME", ".load FILE",
  // ".save NAME FILE [NONE|ZLIB|BZIP|PPM [LEVEL]]", ".help", ".quit").
  bool RunCommand(const std::string& line);
  // Feeds input text: dot commands on lines of their own outside a
  // statement, and statements ended by ";" (cut as the SQL lexer cuts
  // them).  An unfinished statement waits for more input; Finish runs it.
  void Feed(const std::string& text);
  void Finish();
  // Runs the statements of `text` (a -c argument) in order, and a last
  // one without ";".
  void RunText(const std::string& text);

  // Some statement or command failed.
  bool Failed() const { return failed_; }
  // Input should stop: .quit, or a failure under Bail.
  bool Stopped() const { return stopped_; }
  // A statement is waiting for its ";".
  bool Pending() const { return !pending_.empty(); }

 private:
  // Runs `action`, reporting an exception as this statement's error.
  template <typename F>
  bool Guarded(F&& action);
  void ReportError(int32_t code, const std::string& message);
  void ReportRowsAffected(int64_t rows);
  void ListTables();
  void ShowSchema(const std::string& name);
  void SaveTable(const std::string& arguments);

  TShellOptions options_;
  std::ostream& out_;
  std::ostream& err_;
  std::string pending_;
  bool failed_ = false;
  bool stopped_ = false;
};

}  // namespace kestrin::shell
