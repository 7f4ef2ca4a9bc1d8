// Runs SQL behaviour scripts (the way sqllogictest files work) through the
// SQL shell's own code: each record's statements go to a shell in JSON
// mode, which cuts them, runs each through a query component in the
// in-memory database and reports rows, rows affected or a coded error;
// the runner compares those reports with the record.  A script is a list
// of records separated by blank lines; '#' starts a comment line.
//
//   table / index / row ...               declarations, straight into the
//                                         in-memory database (see
//                                         SqlScriptDeclarations.h)
//
//   query [rowsort] [names]               SQL lines, "----", expected rows
//   SQL ...                               of the last result as
//   ----                                  "v1 | v2"; "names" makes the
//   rows ...                              first line the column names,
//                                         "rowsort" compares sorted rows
//
//   error CODE                            SQL lines that must fail with
//   SQL ...                               that native error code
//
//   statement ok [ROWS]                   SQL lines that must succeed
//   SQL ...                               (and report ROWS rows affected
//                                         in all)
//
// Values are shown as the shell shows them: null as NULL, text as it is,
// numbers as JSON numbers.  A script starts and ends with an empty
// in-memory database.
#pragma once

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/access/KestrinAccessEngine.h"
#include "db/access/KestrinEngineSession.h"
#include "tests/support/SqlScriptDeclarations.h"
#include "tools/shell/SqlShell.h"

namespace kestrin::sql_test {

// The in-memory database the query components and the shell use.
inline TKestrinDatabaseData& MemoryDatabase() {
  std::lock_guard guard(KestrinAccess().DBDataList.Lock());
  TKestrinDatabaseData* memory = TKestrinLocalSession::FindDatabaseData("MEMORY", "");
  if (!memory) throw std::runtime_error("no in-memory database");
  return *memory;
}

// Drops every table of the in-memory database, foreign keys or not.
inline void DropMemoryTables() {
  TKestrinDatabaseData& memory = MemoryDatabase();
  std::vector<std::string> names;
  memory.GetTablesList(names);
  for (const std::string& name : names) {
    TKestrinCursorState state;
    state.TableName = name;
    if (TKestrinTableData* table = memory.FindTableData(state)) table->DeleteTable(0, true, false);
  }
}

class TSqlScriptRunner {
 public:
  TSqlScriptRunner() { DropMemoryTables(); }
  ~TSqlScriptRunner() { DropMemoryTables(); }
  TSqlScriptRunner(const TSqlScriptRunner&) = delete;
  TSqlScriptRunner& operator=(const TSqlScriptRunner&) = delete;

  // Runs the script in `path`; every failed record adds a line to the
  // returned list ("line N: ...").
  std::vector<std::string> RunFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return {"cannot open " + path};
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::vector<std::string> failures;
    for (size_t i = 0; i < lines.size();) {
      std::string head = Trim(lines[i]);
      if (head.empty() || head[0] == '#') {
        ++i;
        continue;
      }
      size_t start = i++;
      std::vector<std::string> body;
      while (i < lines.size() && !Trim(lines[i]).empty()) body.push_back(lines[i++]);
      try {
        std::string problem = RunRecord(head, body);
        if (!problem.empty()) failures.push_back("line " + std::to_string(start + 1) + ": " + problem);
      } catch (const std::exception& e) {
        failures.push_back("line " + std::to_string(start + 1) + ": " + e.what());
      }
    }
    return failures;
  }

 private:
  // What the shell reported for one record's statements.
  struct TShellReport {
    std::vector<nlohmann::json> lines;
    // The first {"error":…} object, or null.
    const nlohmann::json* Error() const {
      for (const nlohmann::json& line : lines)
        if (line.contains("error")) return &line["error"];
      return nullptr;
    }
  };

  // Runs `sql` through a shell that stops at the first failure, as a
  // script does.
  static TShellReport RunShell(const std::string& sql) {
    std::ostringstream out, err;
    shell::TSqlShell shell(shell::TShellOptions{shell::TOutputMode::Json, true}, out, err);
    shell.RunText(sql);
    TShellReport report;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) report.lines.push_back(nlohmann::json::parse(line));
    return report;
  }

  static std::string Describe(const nlohmann::json& error) {
    return "error " + error["code"].dump() + ": " + error["message"].get<std::string>();
  }

  static std::string Cell(const nlohmann::json& value) {
    if (value.is_null()) return "NULL";
    return value.is_string() ? value.get<std::string>() : value.dump();
  }

  std::string RunRecord(const std::string& head, const std::vector<std::string>& body) {
    std::vector<std::string> words = Words(head);
    if (TScriptDeclarations::IsDeclaration(head)) {
      TScriptDeclarations declarations(MemoryDatabase());
      declarations.Declare(head);
      for (const std::string& line : body) declarations.Declare(Trim(line));
      return "";
    }
    if (words[0] == "error") return ExpectError(std::stoi(words.at(1)), Join(body));
    if (words[0] == "statement" && words.size() > 1 && words[1] == "ok") {
      TShellReport report = RunShell(Join(body));
      if (const nlohmann::json* error = report.Error()) return "statement\n" + Join(body) + Describe(*error);
      int64_t rows = 0;
      for (const nlohmann::json& line : report.lines)
        if (line.contains("rows_affected")) rows += line["rows_affected"].get<int64_t>();
      if (words.size() > 2 && rows != std::stoll(words[2]))
        return "statement\n" + Join(body) + "expected " + words[2] + " rows affected, got " + std::to_string(rows);
      return "";
    }
    if (words[0] == "query") return CheckQuery(words, body);
    return "unknown record '" + words[0] + "'";
  }

  std::string CheckQuery(const std::vector<std::string>& words, const std::vector<std::string>& body) {
    bool rowsort = std::find(words.begin(), words.end(), "rowsort") != words.end();
    bool names = std::find(words.begin(), words.end(), "names") != words.end();
    auto dashes = std::find_if(body.begin(), body.end(), [](const std::string& l) { return Trim(l) == "----"; });
    std::string sql = Join({body.begin(), dashes});
    std::vector<std::string> expected;
    if (dashes != body.end())
      for (auto it = dashes + 1; it != body.end(); ++it) expected.push_back(Trim(*it));
    TShellReport report = RunShell(sql);
    if (const nlohmann::json* error = report.Error()) return "query\n" + sql + Describe(*error);
    // The last result set of the statements.
    auto result = std::find_if(report.lines.rbegin(), report.lines.rend(),
                               [](const nlohmann::json& line) { return line.contains("columns"); });
    std::vector<std::string> got;
    if (result != report.lines.rend()) {
      for (const nlohmann::json& row : (*result)["rows"]) {
        std::string text;
        for (size_t i = 0; i < row.size(); ++i) text += (i ? " | " : "") + Cell(row[i]);
        got.push_back(text);
      }
      if (rowsort) std::sort(got.begin(), got.end());
      if (names) {
        std::string header;
        for (const nlohmann::json& column : (*result)["columns"])
          header += (header.empty() ? "" : " | ") + column["name"].get<std::string>();
        got.insert(got.begin(), header);
      }
    }
    if (got != expected) return "query\n" + sql + "expected:\n" + Lines(expected) + "got:\n" + Lines(got);
    return "";
  }

  static std::string ExpectError(int32_t code, const std::string& sql) {
    TShellReport report = RunShell(sql);
    const nlohmann::json* error = report.Error();
    if (!error) return "expected error " + std::to_string(code) + ", the statement succeeded:\n" + sql;
    if ((*error)["code"] == code) return "";
    return "expected error " + std::to_string(code) + ", got " + Describe(*error);
  }

  static std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }
  static std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "  " + line + "\n";
    return text;
  }
};

}  // namespace kestrin::sql_test
