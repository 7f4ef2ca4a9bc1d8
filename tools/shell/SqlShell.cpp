// The SQL shell's logic: statements through query components, dot
// commands through table components, results and errors in text or JSON.
#include "tools/shell/SqlShell.h"

#include <cctype>
#include <mutex>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/access/KestrinAccessEngine.h"
#include "db/access/KestrinEngineSession.h"
#include "db/access/KestrinQuery.h"
#include "db/access/KestrinSQLText.h"
#include "db/access/KestrinTable.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinTypes.h"
#include "platform/Codepage.h"
#include "platform/TextCase.h"
#include "tools/shell/ShellResult.h"

namespace kestrin::shell {

namespace {

constexpr const char* HelpText =
    ".tables                      list the tables of the in-memory database\n"
    ".schema NAME                 show the fields and indexes of table NAME\n"
    ".load FILE                   load a table file under its stored name\n"
    ".save NAME FILE [NONE|ZLIB|BZIP|PPM [LEVEL]]\n"
    "                             save table NAME to a table file\n"
    ".help                        show this text\n"
    "CREATE SUBSTRING INDEX N ON T (C) / DROP SUBSTRING INDEX T.N\n"
    "                             index text column C of T for LIKE '%...%'\n"
    ".quit                        leave the shell\n";

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::string Trimmed(const std::string& text) {
  size_t b = text.find_first_not_of(" \t\r\n"), e = text.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
}

// Whether the statement yields rows: its first token is SELECT or "(".
bool YieldsRows(const std::string& sql) {
  std::string rest;
  std::string text = Trimmed(sql);
  while (!text.empty() && (text.rfind("--", 0) == 0 || text.rfind("/*", 0) == 0)) {
    size_t end = text.rfind("--", 0) == 0 ? text.find('\n') : text.find("*/");
    text = end == std::string::npos ? std::string() : Trimmed(text.substr(end + (text[0] == '-' ? 1 : 2)));
  }
  if (!text.empty() && text[0] == '(') return true;
  return platform::AnsiUpperCase(text.substr(0, 7)).rfind("SELECT", 0) == 0 &&
         (text.size() == 6 || !std::isalnum(static_cast<unsigned char>(text[6])));
}

TCompressionAlgorithm AlgorithmByName(const std::string& name) {
  const std::string upper = platform::AnsiUpperCase(name);
  if (upper == "NONE") return caNone;
  if (upper == "ZLIB") return caZLIB;
  if (upper == "BZIP") return caBZIP;
  if (upper == "PPM") return caPPM;
  throw EKestrinException::WithMessage(0, "Unknown compression '" + name + "': NONE, ZLIB, BZIP or PPM");
}

}  // namespace

TSqlShell::TSqlShell(TShellOptions options, std::ostream& out, std::ostream& err)
    : options_(options), out_(out), err_(err) {}

template <typename F>
bool TSqlShell::Guarded(F&& action) {
  try {
    action();
    return true;
  } catch (const EKestrinException& e) {
    ReportError(e.NativeError(), e.what());
  } catch (const std::exception& e) {
    ReportError(0, e.what());
  }
  return false;
}

void TSqlShell::ReportError(int32_t code, const std::string& message) {
  failed_ = true;
  if (options_.Bail) stopped_ = true;
  const std::string text = platform::Win1251ToUtf8(message);
  if (options_.Json)
    out_ << nlohmann::json{{"error", {{"code", code}, {"message", text}}}}.dump() << '\n';
  else
    err_ << "Error " << code << ": " << text << '\n';
}

void TSqlShell::ReportRowsAffected(int64_t rows) {
  if (options_.Json)
    out_ << nlohmann::json{{"rows_affected", rows}}.dump() << '\n';
  else
    out_ << "Rows affected: " << rows << '\n';
}

bool TSqlShell::LoadTable(const std::string& path) {
  return Guarded([&] {
    TKestrinTable table;
    table.LoadTableFromFile(path);
  });
}

bool TSqlShell::RunStatement(const std::string& sql) {
  if (IsBlankSQL(sql)) return true;
  return Guarded([&] {
    TKestrinQuery query;
    query.ParamCheck = false;
    query.SetSQL(sql);
    if (!YieldsRows(sql)) {
      query.ExecSQL();
      ReportRowsAffected(query.RowsAffected());
      return;
    }
    query.Open();
    if (options_.Json)
      out_ << ResultJson(query).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    else
      PrintResultTable(query, out_);
  });
}

bool TSqlShell::RunCommand(const std::string& line) {
  std::vector<std::string> words = Words(line);
  const std::string command = words.empty() ? std::string() : words[0];
  if (command == ".quit" || command == ".exit") {
    stopped_ = true;
    return true;
  }
  if (command == ".help") {
    out_ << HelpText;
    return true;
  }
  return Guarded([&] {
    if (command == ".tables" && words.size() == 1) {
      ListTables();
    } else if (command == ".schema" && words.size() == 2) {
      ShowSchema(words[1]);
    } else if (command == ".load" && words.size() == 2) {
      TKestrinTable table;
      table.LoadTableFromFile(words[1]);
    } else if (command == ".save" && words.size() >= 3 && words.size() <= 5) {
      TKestrinTable table;
      table.SetTableName(words[1]);
      TCompressionAlgorithm algorithm = words.size() > 3 ? AlgorithmByName(words[3]) : caZLIB;
      int level = 9;
      if (words.size() > 4) {
        size_t used = 0;
        try {
          level = std::stoi(words[4], &used);
        } catch (const std::exception&) {
          used = 0;
        }
        if (used != words[4].size() || level < 0 || level > 9)
          throw EKestrinException::WithMessage(0, "Invalid compression level '" + words[4] + "': 0 to 9");
      }
      if (!table.Exists()) throw EKestrinException(10154, "Table not found, table name = %s", words[1]);
      table.SaveTableToFile(words[2], algorithm, static_cast<uint8_t>(level));
    } else {
      throw EKestrinException::WithMessage(0, "Unknown command or wrong arguments: '" + Trimmed(line) +
                                                  "' (see .help)");
    }
  });
}

void TSqlShell::ListTables() {
  std::vector<std::string> names;
  {
    std::lock_guard guard(KestrinAccess().DBDataList.Lock());
    TKestrinDatabaseData* memory = TKestrinLocalSession::FindDatabaseData("MEMORY", "");
    if (memory) {
      std::lock_guard tables(memory->Lock());
      memory->GetTablesList(names);
    }
  }
  if (options_.Json) {
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& name : names) list.push_back(platform::Win1251ToUtf8(name));
    out_ << nlohmann::json{{"tables", list}}.dump() << '\n';
    return;
  }
  for (const std::string& name : names) out_ << platform::Win1251ToUtf8(name) << '\n';
}

void TSqlShell::ShowSchema(const std::string& name) {
  TKestrinTable table;
  table.SetTableName(name);
  // Opening a missing memory table would create it.
  if (!table.Exists()) throw EKestrinException(10028, "Table not found, table name = %s", name);
  table.Open();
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
    std::string columns = index.Fields;
    for (char& c : columns)
      if (c == ';') c = ',';
    schema += std::string("CREATE ") + (index.Has(ixPrimary) ? "PRIMARY " : index.Has(ixUnique) ? "UNIQUE " : "") +
              "INDEX " + index.Name + " ON " + table.TableName() + " (" + columns + ");\n";
  }
  table.Close();
  if (options_.Json)
    out_ << nlohmann::json{{"schema", platform::Win1251ToUtf8(schema)}}.dump() << '\n';
  else
    out_ << platform::Win1251ToUtf8(schema);
}

void TSqlShell::Feed(const std::string& text) {
  std::istringstream in(text);
  for (std::string line; !stopped_ && std::getline(in, line);) {
    if (IsBlankSQL(pending_) && !Trimmed(line).empty() && Trimmed(line)[0] == '.') {
      pending_.clear();
      RunCommand(line);
      continue;
    }
    pending_ += line + "\n";
    std::string rest;
    std::vector<std::string> statements = CutSQLStatements(pending_, rest);
    pending_ = IsBlankSQL(rest) ? std::string() : rest;
    for (const std::string& statement : statements) {
      if (stopped_) break;
      RunStatement(statement);
    }
  }
}

void TSqlShell::Finish() {
  std::string rest = std::move(pending_);
  pending_.clear();
  if (!stopped_) RunStatement(rest);
}

void TSqlShell::RunText(const std::string& text) {
  if (stopped_) return;
  const std::string trimmed = Trimmed(text);
  if (!trimmed.empty() && trimmed[0] == '.') {
    RunCommand(trimmed);
    return;
  }
  std::string rest;
  for (const std::string& statement : CutSQLStatements(text, rest)) {
    if (stopped_) return;
    RunStatement(statement);
  }
  if (!stopped_) RunStatement(rest);
}

}  // namespace kestrin::shell
