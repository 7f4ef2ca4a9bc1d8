// Writing a table's definition as CREATE TABLE and CREATE INDEX text.
#include "db/access/KestrinTableSQLExport.h"

#include "db/access/KestrinHostDefs.h"

namespace kestrin {

namespace {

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

// " DEFAULT " and the field's default value as an SQL literal (text in
// single quotes with quotes doubled, numbers as they are); empty when the
// field has no default.
std::string DefaultClause(const TKestrinFieldDef& field) {
  const TKestrinVariant* value = field.DefaultValue.get();
  if (!value || value->GetIsNull() || IsBLOBFieldType(field.BaseFieldType)) return {};
  const std::string text = value->GetDataAsString();
  if (value->IsNumericDataType()) return " DEFAULT " + text;
  std::string quoted = "'";
  for (char c : text) {
    quoted += c;
    if (c == '\'') quoted += c;
  }
  return " DEFAULT " + quoted + "'";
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

std::string BracketedSQLName(const std::string& name) {
  std::string text = "[";
  for (char c : name) {
    text += c;
    if (c == ']') text += c;
  }
  return text + "]";
}

std::string TableDefinitionToSQL(const std::string& tableName, const TKestrinFieldDefs& fields,
                                 const TKestrinIndexDefs& indexes, const TKestrinConstraintDefs& constraints) {
  constexpr const char* kEnd = ";\r\n";
  const std::string table = BracketedSQLName(tableName);
  std::string text = "CREATE TABLE " + table + " (";
  for (int32_t i = 0; i < fields.GetCount(); ++i) {
    const TKestrinFieldDef& field = *fields.GetFieldDef(i);
    if (i > 0) text += ", ";
    text += BracketedSQLName(field.Name) + " " + SQLTypeName(field.AdvancedFieldType);
    if (IsStringFieldType(field.AdvancedFieldType) || IsBytesFieldType(field.AdvancedFieldType))
      text += "(" + std::to_string(field.Size) + ")";
    text += DefaultClause(field);
    if (IsRequired(constraints, field.Name)) text += " NOT NULL";
  }
  for (int32_t i = 0; i < indexes.GetCount(); ++i) {
    const TKestrinIndexDef& index = *indexes.GetIndexDef(i);
    if (index.Primary && !index.Temporary)
      text += ", PRIMARY KEY " + BracketedSQLName(index.Name) + " " + IndexColumnList(index);
  }
  text += std::string(")") + kEnd;
  for (int32_t i = 0; i < indexes.GetCount(); ++i) {
    const TKestrinIndexDef& index = *indexes.GetIndexDef(i);
    if (index.Primary || index.Temporary) continue;
    text += std::string("CREATE ") + (index.Unique ? "UNIQUE " : "") + "INDEX " + BracketedSQLName(index.Name) +
            " ON " + table + " " + IndexColumnList(index) + kEnd;
  }
  return text;
}

}  // namespace kestrin
