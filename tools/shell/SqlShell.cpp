// The SQL shell's logic: statements through query components, dot
// commands through table components, results and errors in text, JSON or
// CSV.
#include "tools/shell/SqlShell.h"

#include <cctype>
#include <chrono>
#include <exception>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "kestrin/KestrinPublicTypes.h"
#include "kestrin/KestrinQuery.h"
#include "kestrin/KestrinSQLText.h"
#include "kestrin/KestrinTable.h"
#include "platform/Codepage.h"
#include "platform/StoredText.h"
#include "platform/TextCase.h"
#include "platform/TrimBlanks.h"
#include "tools/ToolMessages.h"
#include "tools/shell/CsvImport.h"
#include "tools/shell/ShellResult.h"

namespace kestrin::shell {

namespace {

constexpr const char* HelpText =
    ".tables                      list the tables of the in-memory database\n"
    ".schema [NAME]               show the fields and indexes of table NAME,\n"
    "                             or of every table\n"
    ".load FILE                   load a table file under its stored name\n"
    ".save NAME FILE [NONE|ZLIB|BZIP|PPM [LEVEL]]\n"
    "                             save table NAME to a table file\n"
    ".import FILE TABLE           add the records of a CSV file whose first\n"
    "                             line names the columns to TABLE (made when\n"
    "                             missing); all of them or, on an error, none\n"
    ".read FILE                   run the statements and commands of FILE\n"
    ".output [FILE]               write results to FILE (replaced), or again\n"
    "                             to standard output\n"
    ".mode table|json|csv         how results are written\n"
    ".timer on|off                show each statement's time on standard error\n"
    ".help                        show this text\n"
    "CREATE SUBSTRING INDEX N ON T (C) / DROP SUBSTRING INDEX T.N\n"
    "                             index text column C of T for LIKE '%...%'\n"
    ".quit                        leave the shell\n";

// How deeply .read files may read others.
constexpr int kMaxReadDepth = 16;

// A command's arguments: words separated by blanks; a word in double or
// single quotes may hold blanks (the quotes are dropped).
std::vector<std::string> Words(const std::string& line) {
  // A quote starts a word only at its start and ends it at the next same quote, with no escaping.
  // So `.import "a b.csv" t` gives three words, and `"a"b` gives "a" and "b". An unclosed quote
  // throws kUnclosedQuote.
  std::vector<std::string> words;
  for (std::size_t i = 0; i < line.size();) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    if (line[i] == '"' || line[i] == '\'') {
      const std::size_t end = line.find(line[i], i + 1);
      if (end == std::string::npos)
        throw zemlato::AppError(zemlato::MessageId::kUnclosedQuote, {line.substr(i)});
      words.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
    words.push_back(line.substr(i, end - i));
    i = end;
  }
  return words;
}

std::string Trimmed(const std::string& text) { return std::string(platform::TrimBlanks(text)); }

// Names are matched case-insensitively; an unknown name throws kUnknownCompression.
TCompressionAlgorithm AlgorithmByName(const std::string& name) {
  const std::string upper = platform::AnsiUpperCase(name);
  if (upper == "NONE") return caNone;
  if (upper == "ZLIB") return caZLIB;
  if (upper == "BZIP") return caBZIP;
  if (upper == "PPM") return caPPM;
  throw zemlato::AppError(zemlato::MessageId::kUnknownCompression, {name});
}

// Every table name of the in-memory database (a table component's
// database is "MEMORY" unless told otherwise).
std::vector<std::string> MemoryTables() { return TKestrinTable().GetTableNames(); }

// The CREATE statements of table `name` (engine text).
std::string SchemaText(const std::string& name) {
  TKestrinTable table;
  table.SetTableName(name);
  // Opening a missing memory table would create it.
  if (!table.Exists())
    throw EKestrinException(codes::kTableNotFoundTableInOpenTableByFieldDefs,
                            "Table not found, table name = %s", name);
  table.Open();
  // Each field is written with its type, a size only when above 0, and NOT NULL when required;
  // every field but the last ends with a comma.
  std::string schema = "CREATE TABLE " + table.TableName() + " (\n";
  const TFieldDefs& fields = table.FieldDefs();
  for (int32_t i = 0; i < fields.Count(); ++i) {
    const TFieldDef& field = fields[i];
    schema += "  " + field.Name + " " + FieldTypeName(field.DataType);
    if (field.Size > 0) schema.append("(").append(std::to_string(field.Size)).append(")");
    if (field.Required) schema += " NOT NULL";
    schema += i + 1 < fields.Count() ? ",\n" : "\n";
  }
  schema += ");\n";
  TIndexDefs& indexes = table.IndexDefs();
  for (int32_t i = 0; i < indexes.Count(); ++i) {
    const TIndexDef& index = indexes[i];
    // Index columns are stored separated by ';' and are shown separated by ','.
    std::string columns = index.Fields;
    for (char& c : columns)
      if (c == ';') c = ',';
    // PRIMARY takes precedence over UNIQUE when an index has both flags.
    schema += std::string("CREATE ") + (index.Has(ixPrimary) ? "PRIMARY " : index.Has(ixUnique) ? "UNIQUE " : "") +
              "INDEX " + index.Name + " ON " + table.TableName() + " (" + columns + ");\n";
  }
  table.Close();
  return schema;
}

}  // namespace

const char* DotCommandHelp() { return HelpText; }

TSqlShell::TSqlShell(TShellOptions options, std::ostream& out, std::ostream& err)
    : options_(options), out_(out), err_(err) {}

template <typename F>
bool TSqlShell::Guarded(F&& action) {
  try {
    action();
    return true;
  } catch (const EKestrinException& e) {
    ReportError(e.NativeError(), platform::ShownUtf8(e.what()));
  } catch (const zemlato::AppError& e) {
    ReportError(std::nullopt, zemlato::ToolText(e.Content()));
  } catch (const std::exception& e) {
    ReportError(std::nullopt, e.what());
  }
  return false;
}

void TSqlShell::ReportError(std::optional<int32_t> code, const std::string& message) {
  failed_ = true;
  // stopped_ is checked by Consume, Finish, RunText and ReadFile, so Bail halts everything still
  // to run.
  if (options_.Bail) stopped_ = true;
  // In JSON mode an error goes to the result output as an object, so a reader of that stream sees
  // it in place; other modes write it to err_. The replace handler keeps invalid UTF-8 in the
  // message from making dump throw.
  if (options_.Mode == TOutputMode::Json) {
    Out() << nlohmann::json{{"error", {{"code", code ? nlohmann::json(*code) : nlohmann::json(nullptr)},
                                       {"message", message}}}}
                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
          << '\n';
    return;
  }
  err_ << "Error" << (code ? " " + std::to_string(*code) : std::string()) << ": " << message << '\n';
}

void TSqlShell::ReportRowsAffected(int64_t rows) {
  // CSV mode prints nothing here, so its output stays pure CSV.
  if (options_.Mode == TOutputMode::Json)
    Out() << nlohmann::json{{"rows_affected", rows}}.dump() << '\n';
  else if (options_.Mode == TOutputMode::Table)
    Out() << "Rows affected: " << rows << '\n';
}

bool TSqlShell::LoadTable(const std::string& path) {
  return Guarded([&] {
    TKestrinTable table;
    table.LoadTableFromFile(path);
  });
}

bool TSqlShell::RunStatement(const std::string& text) {
  // A blank statement returns before timing starts, so it prints neither a time nor an error.
  if (IsBlankSQL(text)) return true;
  const auto started = std::chrono::steady_clock::now();
  const bool done = Guarded([&] {
    // The UTF-8 text is turned into engine text before it is given to the query and to YieldsRows.
    const std::string sql = platform::Utf8ToStored(text).bytes;
    TKestrinQuery query;
    query.ParamCheck = false;
    query.SetSQL(sql);
    // A statement that yields no rows is executed and its row count reported; any other one is
    // opened and printed in the current mode.
    if (!YieldsRows(sql)) {
      query.ExecSQL();
      ReportRowsAffected(query.RowsAffected());
      return;
    }
    query.Open();
    switch (options_.Mode) {
      case TOutputMode::Json:
        Out() << ResultJson(query).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        break;
      case TOutputMode::Csv:
        PrintResultCsv(query, Out());
        break;
      case TOutputMode::Table:
        PrintResultTable(query, Out());
        break;
    }
  });
  // The time is shown even when the statement failed; it goes to err_ so it never mixes with
  // results.
  if (timer_) {
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    // defaultfloat is restored so later numbers on err_ are not forced into fixed notation.
    err_ << "Run Time: " << std::fixed << std::setprecision(6) << took.count() << " s\n" << std::defaultfloat;
  }
  return done;
}

bool TSqlShell::RunCommand(const std::string& line) {
  return Guarded([&] {
    // Words runs inside Guarded, so an unclosed quote is reported like any other error.
    const std::vector<std::string> words = Words(line);
    RunDotCommand(words, line);
  });
}

void TSqlShell::RunDotCommand(const std::vector<std::string>& words, const std::string& line) {
  const std::string command = words.empty() ? std::string() : words[0];
  const std::size_t count = words.size();
  // Each command needs an exact word count; ".tables x" falls through to the unknown-command
  // error, as does an empty word list.
  if ((command == ".quit" || command == ".exit") && count == 1) {
    stopped_ = true;
  } else if (command == ".help" && count == 1) {
    Out() << HelpText;
  } else if (command == ".tables" && count == 1) {
    ListTables();
  } else if (command == ".schema" && count <= 2) {
    if (count == 2)
      ShowSchema(platform::Utf8ToStored(words[1]).bytes);
    else
      ShowAllSchemas();
  } else if (command == ".load" && count == 2) {
    TKestrinTable table;
    table.LoadTableFromFile(words[1]);
  } else if (command == ".save" && count >= 3 && count <= 5) {
    SaveTable(words);
  } else if (command == ".import" && count == 3) {
    // The table name is converted to engine text; the file path is used as typed.
    const int64_t rows = ImportCsvFile(words[1], platform::Utf8ToStored(words[2]).bytes);
    ReportRowsAffected(rows);
  } else if (command == ".read" && count == 2) {
    ReadFile(words[1]);
  } else if (command == ".output" && count <= 2) {
    SetOutput(words);
  } else if (command == ".mode" && count == 2) {
    SetMode(words);
  } else if (command == ".timer" && count == 2 && (words[1] == "on" || words[1] == "off")) {
    timer_ = words[1] == "on";
  } else {
    throw zemlato::AppError(zemlato::MessageId::kUnknownDotCommand, {Trimmed(line)});
  }
}

void TSqlShell::SaveTable(const std::vector<std::string>& words) {
  TKestrinTable table;
  table.SetTableName(platform::Utf8ToStored(words[1]).bytes);
  // Without further words, ZLIB at level 9 is used.
  TCompressionAlgorithm algorithm = words.size() > 3 ? AlgorithmByName(words[3]) : caZLIB;
  int level = 9;
  if (words.size() > 4) {
    size_t used = 0;
    try {
      // The whole word must be a number from 0 to 9. "9x" stops after one character, "10" is out
      // of range, and anything stoi rejects sets used to 0; all three are reported as
      // kBadCompressionLevel.
      level = std::stoi(words[4], &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used != words[4].size() || level < 0 || level > 9)
      throw zemlato::AppError(zemlato::MessageId::kBadCompressionLevel, {words[4]});
  }
  // The table is checked only after the arguments, so bad arguments are reported first.
  if (!table.Exists())
    throw EKestrinException(codes::kTableNotFoundTableInSaveTableToStream, "Table not found, table name = %s",
                            table.TableName());
  table.SaveTableToFile(words[2], algorithm, static_cast<uint8_t>(level));
}

void TSqlShell::ReadFile(const std::string& file) {
  // A file that reads itself is stopped after 16 nested levels with kReadTooDeep.
  if (readDepth_ >= kMaxReadDepth)
    throw zemlato::AppError(zemlato::MessageId::kReadTooDeep, {std::to_string(kMaxReadDepth), file});
  std::ifstream in(file, std::ios::binary);
  if (!in) throw zemlato::AppError(zemlato::MessageId::kCannotRead, {file});
  std::ostringstream text;
  text << in.rdbuf();
  // The depth is raised only after the file has been read. The guard's destructor lowers it again
  // on every exit, including an exception.
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(++d) {}
    ~Depth() { --depth; }
  } depth(readDepth_);
  // A separate pending buffer keeps a file's unfinished statement from merging with the
  // interactive pending_.
  std::string pending;
  Consume(std::string(platform::WithoutByteOrderMark(text.str())), pending);
  // Text left without a terminator still runs as the file's last statement; a blank remainder is
  // skipped inside RunStatement.
  if (!stopped_) RunStatement(pending);
}

void TSqlShell::SetOutput(const std::vector<std::string>& words) {
  // The old file is flushed before it is replaced; resetting the pointer closes it.
  if (file_) file_->flush();
  if (words.size() == 1 || words[1] == "stdout") {
    file_.reset();
    return;
  }
  auto file = std::make_unique<std::ofstream>(words[1], std::ios::binary | std::ios::trunc);
  // On failure file_ is left as it was, so output keeps going to the previous target.
  if (!*file) throw zemlato::AppError(zemlato::MessageId::kCannotWrite, {words[1]});
  file_ = std::move(file);
}

void TSqlShell::SetMode(const std::vector<std::string>& words) {
  if (words[1] == "table")
    options_.Mode = TOutputMode::Table;
  else if (words[1] == "json")
    options_.Mode = TOutputMode::Json;
  else if (words[1] == "csv")
    options_.Mode = TOutputMode::Csv;
  else
    throw zemlato::AppError(zemlato::MessageId::kUnknownOutputMode, {words[1]});
}

void TSqlShell::ListTables() {
  const std::vector<std::string> names = MemoryTables();
  // JSON mode writes one object; the other modes, CSV included, write one name per line.
  if (options_.Mode == TOutputMode::Json) {
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& name : names) list.push_back(platform::ShownUtf8(name));
    Out() << nlohmann::json{{"tables", list}}.dump() << '\n';
    return;
  }
  for (const std::string& name : names) Out() << platform::ShownUtf8(name) << '\n';
}

void TSqlShell::ShowSchema(const std::string& name) {
  const std::string schema = platform::ShownUtf8(SchemaText(name));
  if (options_.Mode == TOutputMode::Json)
    Out() << nlohmann::json{{"schema", schema}}.dump() << '\n';
  else
    Out() << schema;
}

void TSqlShell::ShowAllSchemas() {
  std::string schema;
  // The schemas of all tables are joined into one text; one failing table reports an error and
  // prints none of them.
  for (const std::string& name : MemoryTables()) schema += platform::ShownUtf8(SchemaText(name));
  if (options_.Mode == TOutputMode::Json)
    Out() << nlohmann::json{{"schema", schema}}.dump() << '\n';
  else
    Out() << schema;
}

void TSqlShell::Consume(const std::string& text, std::string& pending) {
  std::istringstream in(text);
  for (std::string line; !stopped_ && std::getline(in, line);) {
    // A line starting with '.' is a command only when no statement is pending, so inside a
    // multi-line statement it is treated as SQL. The pending text, blank at this point, is then
    // discarded.
    if (IsBlankSQL(pending) && !Trimmed(line).empty() && Trimmed(line)[0] == '.') {
      pending.clear();
      RunCommand(line);
      continue;
    }
    // getline drops the line end, so it is added back and the statement text keeps its line
    // breaks.
    pending += line + "\n";
    std::string rest;
    std::vector<std::string> statements = CutSQLStatements(pending, rest);
    // Complete statements are cut off and run; an unfinished remainder is kept for the next line,
    // and a blank one is dropped.
    pending = IsBlankSQL(rest) ? std::string() : rest;
    for (const std::string& statement : statements) {
      if (stopped_) break;
      RunStatement(statement);
    }
  }
}

// pending_ lasts across calls, so a statement may span several Feed calls until Finish.
void TSqlShell::Feed(const std::string& text) { Consume(text, pending_); }

void TSqlShell::Finish() {
  // pending_ is cleared after the move, because a moved-from string may still hold text; a second
  // Finish then runs nothing.
  std::string rest = std::move(pending_);
  pending_.clear();
  if (!stopped_) RunStatement(rest);
}

void TSqlShell::RunText(const std::string& script) {
  if (stopped_) return;
  const std::string text(platform::WithoutByteOrderMark(script));
  const std::string trimmed = Trimmed(text);
  // When the trimmed script starts with '.', all of it is run as one dot command.
  if (!trimmed.empty() && trimmed[0] == '.') {
    RunCommand(trimmed);
    return;
  }
  std::string rest;
  for (const std::string& statement : CutSQLStatements(text, rest)) {
    if (stopped_) return;
    RunStatement(statement);
  }
  // The last statement runs even without a terminator.
  if (!stopped_) RunStatement(rest);
}

}  // namespace kestrin::shell
