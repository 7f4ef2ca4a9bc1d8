// Runs SQL behaviour scripts (the way sqllogictest files work) against a
// memory database and the temporary database, through the SQL processor.
// A script is a list of records separated by blank lines; '#' starts a
// comment line.
//
//   table NAME COLUMN:TYPE[:SIZE] ...     declares a memory table
//         [CONSTRAINT ...]                (TYPE: integer, string, float,
//                                         boolean, date, largeint, memo,
//                                         blob, autoinc); constraints:
//                                           pk=COL[,COL]  (index PK_NAME)
//                                           unique=COL    (index UQ_COL)
//                                           notnull=COL
//                                           check=COL:MIN:MAX (either empty)
//                                           default=COL:VALUE
//                                           fk=NAME:COL[,COL]:TABLE[:DELETE
//                                             [:UPDATE]] with the actions
//                                             restrict, cascade, setnull,
//                                             setdefault, noaction
//   index TABLE NAME COLUMN[/DESC][/NOCASE] ...
//   row TABLE v1 | v2 | ...               appends a row (NULL = null)
//
//   query [rowsort] [names]               SQL lines, "----", expected rows
//   SQL ...                               as "v1 | v2"; "names" makes the
//   ----                                  first line the column names,
//   rows ...                              "rowsort" compares sorted rows
//
//   error CODE                            SQL lines that must fail with
//   SQL ...                               that native error code
//
//   statement ok [ROWS]                   SQL lines that must succeed
//   SQL ...                               (and report ROWS rows affected)
#pragma once

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "db/sql/KestrinAO.h"
#include "db/sql/KestrinSQLHost.h"
#include "db/sql/KestrinSQLProcessor.h"
#include "db/sql/KestrinSQLTableCursor.h"
#include "db/storage/KestrinMemEngine.h"
#include "db/storage/KestrinTempEngine.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinVariant.h"

namespace kestrin::sql_test {

// The host of the tests: tables of one memory database, results in the
// temporary database.
class TScriptHost : public TKestrinSQLHost {
 public:
  int32_t GetSessionID() const override { return 0; }
  TKestrinTableData* FindTableData(const std::string&, const std::string& tableName, bool) override {
    TKestrinCursorState cursor;
    cursor.TableName = tableName;
    return memory.FindTableData(cursor);
  }
  TKestrinDatabaseData* FindDatabaseData(const std::string&, bool) override { return &memory; }
  TKestrinDatabaseData& ResultDatabase() override { return temp; }

  TKestrinMemoryDatabaseData memory;
  TKestrinTemporaryDatabaseData temp;
};

// A result read out: column names and rows of rendered values.
struct TScriptResult {
  std::vector<std::string> names;
  std::vector<std::string> rows;
};

inline std::string Trim(const std::string& text) {
  size_t b = text.find_first_not_of(" \t\r"), e = text.find_last_not_of(" \t\r");
  return b == std::string::npos ? "" : text.substr(b, e - b + 1);
}

inline std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(Trim(part));
  return parts;
}

inline std::string Render(const TKestrinVariant& value) {
  return value.GetIsNull() ? "NULL" : value.GetDataAsString();
}

// Runs `sql` and renders every row of its result; `rowsAffected` (may be
// null) receives the rows the statements changed.
inline TScriptResult RunQuery(TScriptHost& host, const std::string& sql, int64_t* rowsAffected = nullptr) {
  TKestrinLocalSQLProcessor processor(host, sql, nullptr);
  TKestrinAO* result = processor.OpenQuery();
  if (rowsAffected) *rowsAffected = processor.RowsAffected();
  TScriptResult out;
  if (!result) return out;
  out.names = result->ResultNames();
  TKestrinSQLTableCursor& rows = *result->Result();
  TKestrinVariant value;
  for (bool on = rows.First(); on; on = rows.Next()) {
    std::string row;
    for (size_t i = 0; i < result->ResultFields().size(); ++i) {
      rows.ReadField(result->ResultFields()[i], value);
      row += (i ? " | " : "") + Render(value);
    }
    out.rows.push_back(row);
  }
  return out;
}

class TSqlScriptRunner {
 public:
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

  TScriptHost& Host() { return host_; }

 private:
  std::string RunRecord(const std::string& head, const std::vector<std::string>& body) {
    std::vector<std::string> words = Split(head, ' ');
    words.erase(std::remove(words.begin(), words.end(), ""), words.end());
    if (words[0] == "table" || words[0] == "index" || words[0] == "row") {
      Declare(head);
      for (const std::string& line : body) Declare(Trim(line));
      return "";
    }
    if (words[0] == "error") return ExpectError(std::stoi(words.at(1)), Join(body));
    if (words[0] == "statement" && words.size() > 1 && words[1] == "ok") {
      int64_t rows = 0;
      RunQuery(host_, Join(body), &rows);
      if (words.size() > 2 && rows != std::stoll(words[2]))
        return "statement\n" + Join(body) + "expected " + words[2] + " rows affected, got " + std::to_string(rows);
      return "";
    }
    if (words[0] == "query") {
      bool rowsort = std::find(words.begin(), words.end(), "rowsort") != words.end();
      bool names = std::find(words.begin(), words.end(), "names") != words.end();
      auto dashes =
          std::find_if(body.begin(), body.end(), [](const std::string& l) { return Trim(l) == "----"; });
      std::string sql = Join({body.begin(), dashes});
      std::vector<std::string> expected;
      if (dashes != body.end())
        for (auto it = dashes + 1; it != body.end(); ++it) expected.push_back(Trim(*it));
      TScriptResult result = RunQuery(host_, sql);
      std::vector<std::string> got = result.rows;
      if (rowsort) std::sort(got.begin(), got.end());
      if (names) got.insert(got.begin(), JoinNames(result.names));
      if (got != expected) return "query\n" + sql + "\nexpected:\n" + Lines(expected) + "got:\n" + Lines(got);
      return "";
    }
    return "unknown record '" + words[0] + "'";
  }

  std::string ExpectError(int32_t code, const std::string& sql) {
    try {
      RunQuery(host_, sql);
    } catch (const EKestrinException& e) {
      if (e.NativeError() == code) return "";
      return "expected error " + std::to_string(code) + ", got: " + e.what();
    }
    return "expected error " + std::to_string(code) + ", the statement succeeded:\n" + sql;
  }

 public:
  // One declaration line ("table ...", "index ...", "row ...").
  void Declare(const std::string& line) {
    std::vector<std::string> words = Split(line, ' ');
    words.erase(std::remove(words.begin(), words.end(), ""), words.end());
    if (words[0] == "table") {
      TKestrinFieldDefs fields;
      TKestrinIndexDefs indexes;
      TKestrinConstraintDefs constraints;
      for (size_t i = 2; i < words.size(); ++i) {
        size_t equals = words[i].find('=');
        if (equals != std::string::npos) {
          DeclareConstraint(words[1], words[i].substr(0, equals), Split(words[i].substr(equals + 1), ':'),
                            fields, indexes, constraints);
          continue;
        }
        std::vector<std::string> pieces = Split(words[i], ':');
        TKestrinFieldDef* def = fields.InternalAddCreated();
        def->Name = pieces[0];
        def->SetFieldDefDataType(TypeNamed(pieces.at(1)), pieces.size() > 2 ? std::stoi(pieces[2]) : 0);
      }
      TKestrinCursorState cursor;
      cursor.TableName = words[1];
      TKestrinTableData* table = host_.memory.CreateTableData(cursor);
      try {
        table->CreateTable(cursor, fields, indexes, constraints);
      } catch (...) {
        host_.memory.FreeTableData(table);
        throw;
      }
    } else if (words[0] == "index") {
      TKestrinTableData& table = *host_.FindTableData("", words.at(1), true);
      TKestrinIndexDef def;
      def.Name = words.at(2);
      def.SetColumnCount(static_cast<int32_t>(words.size() - 3));
      for (size_t i = 3; i < words.size(); ++i) {
        std::vector<std::string> pieces = Split(words[i], '/');
        TKestrinIndexColumn* column = def.GetIndexColumn(static_cast<int32_t>(i - 3));
        column->Name = pieces[0];
        column->Descending = std::find(pieces.begin(), pieces.end(), "DESC") != pieces.end();
        column->CaseInsensitive = std::find(pieces.begin(), pieces.end(), "NOCASE") != pieces.end();
      }
      TKestrinSQLTableCursor cursor(table, 0, nullptr);
      table.AddIndex(cursor.State(), def);
    } else if (words[0] == "row") {
      std::string rest = Trim(line.substr(line.find(words.at(1)) + words[1].size()));
      TKestrinSQLTableCursor cursor(*host_.FindTableData("", words[1], true), 0, nullptr);
      cursor.ClearBuffer();
      std::vector<std::string> values = Split(rest, '|');
      TKestrinVariant value;
      for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] == "NULL") continue;
        value.Clear(bftChar);
        value.SetDataAsString(values[i]);
        cursor.WriteField(static_cast<int32_t>(i), value);
      }
      cursor.Table().InsertRecord(cursor.State());
    } else {
      throw std::runtime_error("unknown declaration '" + words[0] + "'");
    }
  }

 private:
  // One constraint word of a table declaration (see the file comment).
  static void DeclareConstraint(const std::string& table, const std::string& kind,
                                const std::vector<std::string>& args, TKestrinFieldDefs& fields,
                                TKestrinIndexDefs& indexes, TKestrinConstraintDefs& constraints) {
    if (kind == "pk") {
      std::vector<std::string> columns = Split(args.at(0), ',');
      TKestrinIndexDef* index = indexes.InternalAddCreated();
      index->Name = "PK_" + table;
      index->Primary = index->Unique = true;
      index->SetColumnCount(static_cast<int32_t>(columns.size()));
      auto* pk = constraints.AddPK();
      pk->Name = pk->ThirdName.Name = index->Name;
      for (size_t i = 0; i < columns.size(); ++i) {
        index->GetIndexColumn(static_cast<int32_t>(i))->Name = columns[i];
        pk->Columns.push_back({columns[i], -1});
      }
    } else if (kind == "unique") {
      TKestrinIndexDef* index = indexes.InternalAddCreated();
      index->Name = "UQ_" + args.at(0);
      index->Unique = true;
      index->SetColumnCount(1);
      index->GetIndexColumn(0)->Name = args[0];
      auto* unique = constraints.AddUnique();
      unique->Name = unique->ThirdName.Name = index->Name;
      unique->Columns.push_back({args[0], -1});
    } else if (kind == "notnull") {
      constraints.AddNotNull()->ThirdName.Name = args.at(0);
    } else if (kind == "check") {
      TKestrinConstraintDefCheck* check = constraints.AddCheck();
      check->ThirdName.Name = args.at(0);
      TKestrinFieldDef* field = fields.GetFieldDefByName(args.at(0));
      if (args.size() > 1 && !args[1].empty()) SetText(*check->MinValue, args[1], field->BaseFieldType);
      if (args.size() > 2 && !args[2].empty()) SetText(*check->MaxValue, args[2], field->BaseFieldType);
    } else if (kind == "default") {
      TKestrinFieldDef* field = fields.GetFieldDefByName(args.at(0));
      SetText(*field->DefaultValue, args.at(1), field->BaseFieldType);
    } else if (kind == "fk") {
      auto* fk = constraints.AddFK();
      fk->Name = args.at(0);
      for (const std::string& column : Split(args.at(1), ',')) fk->Columns.push_back({column, -1});
      fk->FirstName.Name = args.at(2);
      if (args.size() > 3) fk->DeleteAction = ActionNamed(args[3]);
      if (args.size() > 4) fk->UpdateAction = ActionNamed(args[4]);
    } else {
      throw std::runtime_error("unknown constraint '" + kind + "'");
    }
  }
  static void SetText(TKestrinVariant& value, const std::string& text, TKestrinBaseFieldType type) {
    value.Clear(bftChar);
    value.SetDataAsString(text);
    value.Cast(type);
  }
  static TKestrinConstraintForeignKeyAction ActionNamed(const std::string& name) {
    if (name == "restrict") return cfkaDefault;
    if (name == "cascade") return cfkaCascade;
    if (name == "setnull") return cfkaSetNull;
    if (name == "setdefault") return cfkaSetDefault;
    if (name == "noaction") return cfkaNoAction;
    throw std::runtime_error("unknown action '" + name + "'");
  }
  static TKestrinAdvancedFieldType TypeNamed(const std::string& name) {
    if (name == "integer") return aftInteger;
    if (name == "largeint") return aftLargeint;
    if (name == "string") return aftString;
    if (name == "float") return aftDouble;
    if (name == "boolean") return aftBoolean;
    if (name == "date") return aftDate;
    if (name == "memo") return aftMemo;
    if (name == "blob") return aftBlob;
    if (name == "autoinc") return aftAutoInc;
    throw std::runtime_error("unknown type '" + name + "'");
  }
  static std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }
  static std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) text += (i ? " | " : "") + names[i];
    return text;
  }
  static std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "  " + line + "\n";
    return text;
  }

  TScriptHost host_;
};

}  // namespace kestrin::sql_test
