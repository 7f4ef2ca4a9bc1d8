// Writing a table as CREATE TABLE, CREATE INDEX and INSERT text.
#include "db/access/KestrinTableSQLExport.h"

#include <algorithm>
#include <charconv>

#include "db/values/KestrinBinaryText.h"
#include "kestrin/KestrinHostDefs.h"

namespace kestrin {

namespace {

// The end of every statement.
constexpr const char* kEnd = ";\r\n";

// The columns of `index` in parentheses, each with DESC and NOCASE when
// the column has them.
std::string IndexColumnList(const TKestrinIndexDef& index) {
  std::string text = "(";
  for (int32_t i = 0; i < index.GetColumnCount(); ++i) {
    const TKestrinIndexColumn& column = *index.GetIndexColumn(i);
    if (i > 0) text += ", ";
    text += BracketedSQLName(column.Name);
    if (column.Descending) text += " DESC";
    if (column.CaseInsensitive) text += " NOCASE";
  }
  return text + ")";
}

// `text` between `open` and `close`, a `close` inside doubled: how the
// lexer reads quoted and bracketed text back.
std::string Delimited(const std::string& text, char open, char close) {
  std::string delimited(1, open);
  for (char c : text) {
    delimited += c;
    if (c == close) delimited += c;
  }
  return delimited + close;
}

std::string Quoted(const std::string& text) { return Delimited(text, '\'', '\''); }

// The shortest decimal text that reads back as `value`.
template <typename T>
std::string ExactNumber(T value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// " DEFAULT " and the field's default value as an SQL literal (text in
// single quotes with quotes doubled, numbers as they are); empty when the
// field has no default.
std::string DefaultClause(const TKestrinFieldDef& field) {
  const TKestrinVariant* value = field.DefaultValue.get();
  if (!value || value->GetIsNull() || IsBLOBFieldType(field.BaseFieldType)) return {};
  const std::string text = value->GetDataAsString();
  if (value->IsNumericDataType()) return " DEFAULT " + text;
  return " DEFAULT " + Quoted(text);
}

bool IsRequired(const TKestrinConstraintDefs& constraints, const std::string& fieldName) {
  for (int32_t i = 0; i < constraints.GetCount(); ++i) {
    const TKestrinConstraintDef& c = *constraints.GetConstraintDef(i);
    if (c.ConstraintType == ctNotNull && SameName(c.ThirdName.Name, fieldName)) return true;
  }
  return false;
}

}  // namespace

std::string SQLTypeName(TKestrinAdvancedFieldType type) {
  for (const TSQLFieldType& entry : SQLFieldTypes)
    if (entry.AdvancedFieldType == type) return entry.Name;
  return {};
}

std::string BracketedSQLName(const std::string& name) { return Delimited(name, '[', ']'); }

std::string SQLValueLiteral(const TKestrinFieldDef& field, const TKestrinVariant& value) {
  if (value.GetIsNull()) return "NULL";
  switch (field.BaseFieldType) {
    case bftBlob:
      // A binary value carries a terminating zero in a variant, as text
      // does; it is not part of the value.
      return "TOBLOB('" + KestrinBinaryToHEX(value.Data(), std::max(value.DataSize() - 1, 0)) + "', HEX)";
    case bftSingle:
      return ExactNumber(value.GetDataAsSingle());
    case bftDouble:
      return ExactNumber(value.GetDataAsDouble());
    case bftExtended:
      return ExactNumber(value.GetDataAsExtended());
    case bftLogical:
      return value.GetDataAsBoolean() ? "TRUE" : "FALSE";
    default:
      break;
  }
  if (IsNumericFieldType(field.BaseFieldType)) return value.GetDataAsString();
  return Quoted(value.GetDataAsString());
}

TKestrinTableScript::TKestrinTableScript(const std::string& tableName, const TKestrinFieldDefs& fields,
                                         const TKestrinIndexDefs& indexes,
                                         const TKestrinConstraintDefs& constraints,
                                         const TKestrinSQLExportOptions& options)
    : table_((options.InMemoryNames ? "MEMORY " : "") + BracketedSQLName(tableName)),
      fields_(fields),
      indexes_(indexes),
      constraints_(constraints),
      options_(options) {}

std::string TKestrinTableScript::CreateTable() const {
  if (!options_.CreateTables) return {};
  std::string text = "CREATE TABLE " + table_ + " (";
  for (int32_t i = 0; i < fields_.GetCount(); ++i) {
    const TKestrinFieldDef& field = *fields_.GetFieldDef(i);
    if (i > 0) text += ", ";
    text += BracketedSQLName(field.Name) + " " + SQLTypeName(field.AdvancedFieldType);
    if (IsStringFieldType(field.AdvancedFieldType) || IsBytesFieldType(field.AdvancedFieldType))
      text += "(" + std::to_string(field.Size) + ")";
    text += DefaultClause(field);
    if (IsRequired(constraints_, field.Name)) text += " NOT NULL";
  }
  for (int32_t i = 0; i < indexes_.GetCount(); ++i) {
    const TKestrinIndexDef& index = *indexes_.GetIndexDef(i);
    if (index.Primary && !index.Temporary)
      text += ", PRIMARY KEY " + BracketedSQLName(index.Name) + " " + IndexColumnList(index);
  }
  return text + ")" + kEnd;
}

std::string TKestrinTableScript::CreateIndexes() const {
  if (!options_.CreateIndexes) return {};
  std::string text;
  for (int32_t i = 0; i < indexes_.GetCount(); ++i) {
    const TKestrinIndexDef& index = *indexes_.GetIndexDef(i);
    if (index.Primary || index.Temporary) continue;
    text += std::string("CREATE ") + (index.Unique ? "UNIQUE " : "") + "INDEX " +
            BracketedSQLName(index.Name) + " ON " + table_ + " " + IndexColumnList(index) + kEnd;
  }
  return text;
}

std::string TKestrinTableScript::Insert(const std::vector<TKestrinVariant>& values) const {
  std::string names, literals;
  for (int32_t i = 0; i < fields_.GetCount(); ++i) {
    const TKestrinFieldDef& field = *fields_.GetFieldDef(i);
    const bool left = IsBLOBFieldType(field.BaseFieldType) && !options_.IncludeBlobs;
    if (i > 0) {
      names += ", ";
      literals += ", ";
    }
    names += BracketedSQLName(field.Name);
    literals += left ? "NULL" : SQLValueLiteral(field, values[static_cast<size_t>(i)]);
  }
  std::string text = "INSERT INTO " + table_ + " ";
  if (options_.ColumnNamesInInserts) text += "(" + names + ") ";
  return text + "VALUES (" + literals + ")" + kEnd;
}

}  // namespace kestrin
