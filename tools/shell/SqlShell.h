// The engine's SQL shell without its terminal: it loads table files into
// the in-memory database, runs SQL statements each through a query
// component, runs the shell's dot commands, and writes every result to
// its output: aligned tables, one JSON object per statement and line, or
// CSV.  The program reads its arguments and input and hands them here;
// tests drive it the same way without a process.
//
// Text handed in and written out is UTF-8; statements reach the engine as
// its Windows-1251 text with character references for what the code page
// lacks, and results come back as characters (platform/StoredText.h).
// Dot-command file names are used as they are given.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kestrin::shell {

// How results are written.
enum class TOutputMode {
  Table,  // an aligned table with a header; errors on the error stream
  Json,   // one JSON object per statement and line, errors included
  Csv,    // RFC 4180 CSV with a header record; errors on the error stream
};

struct TShellOptions {
  TOutputMode Mode = TOutputMode::Table;
  // Stop at the first failing statement or command.
  bool Bail = false;
};

// The dot commands, one a line, as .help shows them.
const char* DotCommandHelp();

class TSqlShell {
 public:
  // Results go to `out`, errors of the text and CSV output to `err`.
  TSqlShell(TShellOptions options, std::ostream& out, std::ostream& err);

  // Loads the table file `path` into "MEMORY" under the table name stored
  // in it.  False (and the error reported) on failure.
  bool LoadTable(const std::string& path);
  // Runs one statement (text without its ";"): a statement that starts
  // with SELECT or "(" shows its rows, any other reports the rows it
  // affected (not in CSV).  Blank text does nothing.  False on failure.
  bool RunStatement(const std::string& sql);
  // Runs a dot command line (see kShellHelp).  Arguments are separated by
  // blanks; one in double or single quotes may hold blanks.
  bool RunCommand(const std::string& line);
  // Feeds input text: dot commands on lines of their own outside a
  // statement, and statements ended by ";" (cut as the SQL lexer cuts
  // them).  An unfinished statement waits for more input; Finish runs it.
  void Feed(const std::string& text);
  void Finish();
  // Runs the statements of `script` (a -c argument) in order, and a last
  // one without ";"; or, when it starts with ".", that dot command.  A
  // byte-order mark at its start is skipped, as at the start of a .read
  // file.
  void RunText(const std::string& script);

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
  // An error: the engine's code when it has one, and the UTF-8 message.
  void ReportError(std::optional<int32_t> code, const std::string& message);
  void ReportRowsAffected(int64_t rows);
  // Runs the lines of `text` as Feed does, keeping an unfinished
  // statement in `pending`.
  void Consume(const std::string& text, std::string& pending);
  void RunDotCommand(const std::vector<std::string>& words, const std::string& line);
  void ListTables();
  void ShowSchema(const std::string& name);
  void ShowAllSchemas();
  void SaveTable(const std::vector<std::string>& words);
  void ReadFile(const std::string& file);
  void SetOutput(const std::vector<std::string>& words);
  void SetMode(const std::vector<std::string>& words);
  std::ostream& Out() { return file_ ? *file_ : out_; }

  TShellOptions options_;
  std::ostream& out_;
  std::ostream& err_;
  // The file .output sends results to, while there is one.
  std::unique_ptr<std::ofstream> file_;
  std::string pending_;
  bool timer_ = false;
  int readDepth_ = 0;
  bool failed_ = false;
  bool stopped_ = false;
};

}  // namespace kestrin::shell
