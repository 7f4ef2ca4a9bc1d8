// Declares the tables, indexes and rows that SQL tests start from, straight
// in a database's table data, one line each:
//
//   table NAME COLUMN:TYPE[:SIZE] ...     a table (TYPE: integer, string,
//         [CONSTRAINT ...]                float, boolean, date, largeint,
//                                         memo, blob, autoinc); constraints:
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
// The SQL-layer tests declare into a database of their own, the script
// runner into the in-memory database the query components use.
#pragma once

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/sql/KestrinSQLTableCursor.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/values/KestrinVariant.h"

namespace kestrin::sql_test {

// Turns the declaration lines of SQL tests into tables, indexes and rows in the
// `TKestrinDatabaseData` given to `TScriptDeclarations`. `Declare` splits a line into words and
// dispatches on the first one. A table line has its column and constraint definitions gathered by
// `DeclareTable` and `DeclareConstraint`, then created in one step. Index and row lines find their
// table by name through `Table`, so the table line has to come first. `Trim`, `Split` and `Words`
// are the shared text helpers, and the script runner uses them as well.
inline std::string Trim(const std::string& text) {
  // Only space, tab and carriage return count as blanks; text that is all blanks gives "", e.g. "
  // a b\r" gives "a b".
  size_t b = text.find_first_not_of(" \t\r"), e = text.find_last_not_of(" \t\r");
  return b == std::string::npos ? "" : text.substr(b, e - b + 1);
}

inline std::vector<std::string> Split(const std::string& text, char separator) {
  // Each piece is trimmed and empty pieces in the middle are kept ("a||b" on '|' gives "a", "",
  // "b"); getline yields no piece after a trailing separator, and empty text gives no pieces at
  // all.
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(Trim(part));
  return parts;
}

// The words of a line, blanks between them dropped.
inline std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words = Split(line, ' ');
  // Splitting on single spaces leaves "" for each extra space, so removing them collapses runs of
  // blanks; a tab between two characters stays inside its word.
  words.erase(std::remove(words.begin(), words.end(), ""), words.end());
  return words;
}

class TScriptDeclarations {
 public:
  // Only a reference is kept, so the database must outlive this object.
  explicit TScriptDeclarations(TKestrinDatabaseData& database) : database_(database) {}

  // Whether `line` is a declaration ("table ...", "index ...", "row ...").
  static bool IsDeclaration(const std::string& line) {
    std::vector<std::string> words = Words(line);
    // Only the first word decides, so leading blanks and any following text are allowed.
    return !words.empty() && (words[0] == "table" || words[0] == "index" || words[0] == "row");
  }

  // Carries out one declaration line; std::runtime_error for a line the
  // format does not know, engine errors as they come.
  void Declare(const std::string& line) {
    std::vector<std::string> words = Words(line);
    if (words.empty()) throw std::runtime_error("empty declaration");
    if (words[0] == "table") {
      DeclareTable(words);
    } else if (words[0] == "index") {
      // words.at throws std::out_of_range when the table or index name is missing, and Table
      // throws when the table was never declared.
      TKestrinTableData& table = Table(words.at(1));
      TKestrinIndexDef def;
      def.Name = words.at(2);
      // Every word after TABLE and NAME is one index column, in key order.
      def.SetColumnCount(static_cast<int32_t>(words.size() - 3));
      for (size_t i = 3; i < words.size(); ++i) {
        // Flags follow the column name after '/' in any order and must match exactly, e.g.
        // "name/NOCASE/DESC" gives a descending, case-insensitive column.
        std::vector<std::string> pieces = Split(words[i], '/');
        TKestrinIndexColumn* column = def.GetIndexColumn(static_cast<int32_t>(i - 3));
        column->Name = pieces[0];
        column->Descending = std::find(pieces.begin(), pieces.end(), "DESC") != pieces.end();
        column->CaseInsensitive = std::find(pieces.begin(), pieces.end(), "NOCASE") != pieces.end();
      }
      TKestrinSQLTableCursor cursor(table, 0, nullptr);
      table.AddIndex(cursor.State(), def);
    } else if (words[0] == "row") {
      // The values come from the raw line rather than from Words, so blanks inside a value
      // survive, e.g. "row T  a b | 2" gives "a b" and "2".
      std::string rest = Trim(line.substr(line.find(words.at(1)) + words[1].size()));
      TKestrinSQLTableCursor cursor(Table(words[1]), 0, nullptr);
      cursor.ClearBuffer();
      // Values are matched to fields by position; a NULL value skips its field, which keeps
      // whatever ClearBuffer left there.
      std::vector<std::string> values = Split(rest, '|');
      TKestrinVariant value;
      for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] == "NULL") continue;
        value.Clear(bftChar);
        value.SetDataAsString(values[i]);
        cursor.WriteField(static_cast<int32_t>(i), value);
      }
      // The record is inserted only once all of its values have been written into the cursor's
      // buffer.
      cursor.Table().InsertRecord(cursor.State());
    } else {
      throw std::runtime_error("unknown declaration '" + words[0] + "'");
    }
  }

 private:
  TKestrinTableData& Table(const std::string& name) {
    TKestrinCursorState state;
    state.TableName = name;
    TKestrinTableData* table = database_.FindTableData(state);
    // An unknown name is reported as std::runtime_error, not as a null table.
    if (!table) throw std::runtime_error("no table '" + name + "' declared");
    return *table;
  }

  void DeclareTable(const std::vector<std::string>& words) {
    TKestrinFieldDefs fields;
    TKestrinIndexDefs indexes;
    TKestrinConstraintDefs constraints;
    // Words from the third on are either "COLUMN:TYPE[:SIZE]" or, when they contain '=', a
    // constraint. check and default look their column up by name, so that column has to appear
    // earlier on the line.
    for (size_t i = 2; i < words.size(); ++i) {
      size_t equals = words[i].find('=');
      if (equals != std::string::npos) {
        DeclareConstraint(words[1], words[i].substr(0, equals), Split(words[i].substr(equals + 1), ':'), fields,
                          indexes, constraints);
        continue;
      }
      std::vector<std::string> pieces = Split(words[i], ':');
      TKestrinFieldDef* def = fields.InternalAddCreated();
      def->Name = pieces[0];
      // With no SIZE the size is 0; a SIZE that is not a number makes std::stoi throw.
      def->SetFieldDefDataType(TypeNamed(pieces.at(1)), pieces.size() > 2 ? std::stoi(pieces[2]) : 0);
    }
    TKestrinCursorState cursor;
    cursor.TableName = words.at(1);
    TKestrinTableData* table = database_.CreateTableData(cursor);
    // If creation fails, the table data made just before is freed before the exception goes on.
    try {
      table->CreateTable(cursor, fields, indexes, constraints);
    } catch (...) {
      database_.FreeTableData(table);
      throw;
    }
  }

  // One constraint word of a table declaration (see the file comment).
  static void DeclareConstraint(const std::string& table, const std::string& kind,
                                const std::vector<std::string>& args, TKestrinFieldDefs& fields,
                                TKestrinIndexDefs& indexes, TKestrinConstraintDefs& constraints) {
    if (kind == "pk") {
      std::vector<std::string> columns = Split(args.at(0), ',');
      TKestrinIndexDef* index = indexes.InternalAddCreated();
      // The primary key index and its constraint share the name "PK_" plus the table name, e.g.
      // pk=a,b on T gives PK_T over a and then b.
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
      // A unique index is named after its column, e.g. unique=code gives UQ_code.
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
      // An empty or missing bound leaves that side unset, e.g. check=n::10 sets only the maximum
      // of 10. The bounds are cast to the column's base type.
      if (args.size() > 1 && !args[1].empty()) SetText(*check->MinValue, args[1], field->BaseFieldType);
      if (args.size() > 2 && !args[2].empty()) SetText(*check->MaxValue, args[2], field->BaseFieldType);
    } else if (kind == "default") {
      TKestrinFieldDef* field = fields.GetFieldDefByName(args.at(0));
      // The default text is cast to the column's base type, as the check bounds are.
      SetText(*field->DefaultValue, args.at(1), field->BaseFieldType);
    } else if (kind == "fk") {
      auto* fk = constraints.AddFK();
      fk->Name = args.at(0);
      for (const std::string& column : Split(args.at(1), ',')) fk->Columns.push_back({column, -1});
      fk->FirstName.Name = args.at(2);
      // The actions are optional and come in the order delete, then update.
      if (args.size() > 3) fk->DeleteAction = ActionNamed(args[3]);
      if (args.size() > 4) fk->UpdateAction = ActionNamed(args[4]);
    } else {
      throw std::runtime_error("unknown constraint '" + kind + "'");
    }
  }
  static void SetText(TKestrinVariant& value, const std::string& text, TKestrinBaseFieldType type) {
    // The text is stored as character data first, then cast, so every value goes through the
    // variant's string conversion.
    value.Clear(bftChar);
    value.SetDataAsString(text);
    value.Cast(type);
  }
  static TKestrinConstraintForeignKeyAction ActionNamed(const std::string& name) {
    // The word "restrict" maps to the engine's default action.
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
    // The word "float" declares a double column.
    if (name == "float") return aftDouble;
    if (name == "boolean") return aftBoolean;
    if (name == "date") return aftDate;
    if (name == "memo") return aftMemo;
    if (name == "blob") return aftBlob;
    if (name == "autoinc") return aftAutoInc;
    throw std::runtime_error("unknown type '" + name + "'");
  }

  TKestrinDatabaseData& database_;
};

}  // namespace kestrin::sql_test
