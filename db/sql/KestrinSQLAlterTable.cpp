// ALTER TABLE and RENAME TABLE; see the header.
#include "db/sql/KestrinSQLAlterTable.h"

#include <exception>
#include <mutex>

#include "db/sql/KestrinSQLNames.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

namespace {

// The format takes the expected word first, then the found token's text, line and column; the
// CASCADE/RESTRICT and TO errors below use it.
constexpr const char* kTokenExpected = "Token '%s' expected, but '%s' found at line %d, column %d";

// The first index or foreign key of the table that uses field `name`, as
// "index 'X'" / "foreign key 'X'"; empty when none does.  (The columns of
// an action name the other table's fields; the fields of this table that a
// foreign key references are its primary index's.)
std::string UserOfField(const TKestrinIndexDefs& indexes, const TKestrinConstraintDefs& constraints,
                        const std::string& name) {
  // Indexes are searched before foreign keys, so a field that is in both an index and a key is
  // reported as the index's. Only the first user found is named.
  for (int32_t i = 0; i < indexes.GetCount(); ++i)
    if (indexes.GetIndexDef(i)->FindField(name) >= 0) return "index '" + indexes.GetIndexDef(i)->Name + "'";
  for (int32_t i = 0; i < constraints.GetCount(); ++i) {
    const TKestrinConstraintDef* c = constraints.GetConstraintDef(i);
    // Only foreign keys are checked. The cast below is valid only because a ctFK definition is a
    // TKestrinConstraintDefForeignKeyAction.
    if (c->ConstraintType != ctFK) continue;
    for (const TKestrinObjectName& column : static_cast<const TKestrinConstraintDefForeignKeyAction*>(c)->Columns)
      if (SameSQLName(column.Name, name)) return "foreign key '" + c->Name + "'";
  }
  // The caller takes an empty result to mean that no index or key uses the field, so the field may
  // be dropped.
  return "";
}

}  // namespace

// The lexer was left on TABLE, so Advance moves to the table name; ParseTableName raises the
// blank-command error when nothing follows.
void TKestrinDDLAlterTable::Parse() {
  Advance();
  ParseTableName(codes::kAlterTableBlank);
  ParseAlteration();
}

void TKestrinDDLAlterTable::ParseAlteration() {
  constexpr const char* kKeyword = "ADD, DROP or ALTER keyword expected, but '%s' found at line %d, column %d";
  // A token that is not a reserved word (including the end of the command, which Unexpected turns
  // into the end error) gets kAlterActionWordExpected. A reserved word other than the accepted
  // ones reaches the final else and gets kAlterActionExpected.
  if (!IsReservedWord(token_)) Unexpected(codes::kAlterActionWordExpected, kKeyword);
  if (Is(rwADD)) {
    Advance();
    // ADD COLUMN skips COLUMN and falls through to a plain column add. A bare ADD followed by
    // anything other than PRIMARY or FOREIGN is also read as columns from the current token.
    if (Is(rwCOLUMN)) {
      Advance();
    } else if (Is(rwPRIMARY)) {
      // PRIMARY and FOREIGN are not skipped, because the key parsers start on that word
      // themselves.
      AlterType = atAddConstraintPrimaryKey;
      ParsePrimaryKey();
      return;
    } else if (Is(rwFOREIGN)) {
      AlterType = atAddConstraintForeignKey;
      ParseForeignKey();
      return;
    }
    AlterType = atAdd;
    ParseElementList();
  } else if (Is(rwDROP)) {
    Advance();
    if (Is(rwCONSTRAINT)) {
      AlterType = atDropConstraint;
      Advance();
      if (!IsName())
        Unexpected(codes::kConstraintNameExpected,
                   "Constraint name expected, but '%s' found at line %d, column %d");
      ConstraintName = token_.Text;
      Advance();
      // With nothing after the constraint name, Cascade keeps its default of false and the drop
      // behaves as RESTRICT.
      if (AtEnd()) return;
      if (!Is(rwCASCADE) && !Is(rwRESTRICT)) {
        throw EKestrinException(codes::kCascadeOrRestrictExpected, kTokenExpected,
                                std::string("CASCADE or RESTRICT"), token_.Text, token_.LineNo,
                                token_.ColumnNo);
      }
      // Cascade is true only for CASCADE; RESTRICT leaves it false.
      Cascade = Is(rwCASCADE);
      return;
    }
    // DROP [COLUMN] takes one name or a parenthesised list of names.
    AlterType = atDrop;
    if (Is(rwCOLUMN)) Advance();
    ParseDropColumns();
  } else if (Is(rwALTER) || Is(rwMODIFY)) {
    Advance();
    if (Is(rwCOLUMN)) Advance();
    AlterType = atModify;
    ParseElementList();
  } else if (Is(rwRENAME)) {
    Advance();
    // RENAME TO renames the table; RENAME [COLUMN] old TO new renames a column. The names are
    // taken from the token's Text whatever its type, so a bracketed [x] gives x.
    if (Is(rwTO)) {
      AlterType = atRenameTable;
      Advance();
      // Unexpected is reached here only at the end of the command, so its end-of-command error is
      // raised and the empty format is never used.
      if (AtEnd()) Unexpected(codes::kAlterTableUnexpectedEndSQLCommand, "");
      NewTableName = token_.Text;
      return;
    }
    AlterType = atRenameColumn;
    if (Is(rwCOLUMN)) Advance();
    if (AtEnd()) Unexpected(codes::kAlterTableUnexpectedEndSQLCommand, "");
    OldColumnName = token_.Text;
    Advance();
    if (!Is(rwTO)) {
      // At the end of the command Unexpected gives the end error; otherwise the explicit error
      // names TO and the token that was found.
      if (AtEnd()) Unexpected(codes::kRenameColumnToExpected, "");
      throw EKestrinException(codes::kRenameColumnToExpected, kTokenExpected, std::string("TO"), token_.Text,
                              token_.LineNo, token_.ColumnNo);
    }
    Advance();
    if (AtEnd()) Unexpected(codes::kAlterTableUnexpectedEndSQLCommand, "");
    NewColumnName = token_.Text;
  } else {
    Unexpected(codes::kAlterActionExpected, kKeyword);
  }
}

void TKestrinDDLAlterTable::ParseDropColumns() {
  constexpr const char* kField = "Field name expected, but '%s' found at line %d, column %d";
  // The opening parenthesis is optional, but when present it must be matched below.
  const bool parenthesised = token_.TokenType == tktLeftParenthesis;
  if (parenthesised) Advance();
  if (!IsName()) Unexpected(codes::kDropColumnNameExpected, kField);
  // Every later name must have the same token type as the first. For example, "DROP a, [b]" fails
  // at [b] because a is tktString and [b] is tktBracketedString.
  const TTokenType kind = token_.TokenType;
  for (;;) {
    DropColumns.push_back(token_.Text);
    Advance();
    // The list ends at the first token that is not a comma, and that token stays current.
    if (token_.TokenType != tktComma) break;
    Advance();
    if (token_.TokenType != kind)
      Unexpected(codes::kAlterTableUnexpectedToken, "Unexpected token '%s' found at line %d, column %d");
  }
  if (parenthesised) {
    if (token_.TokenType != tktRightParenthesis)
      Unexpected(codes::kAlterTableUnexpectedToken, "Unexpected token '%s' found at line %d, column %d");
    Advance();
  }
}

void TKestrinDDLRenameTable::Parse() {
  // The lexer is already past RENAME [TABLE], so there is no Advance. A command of just "RENAME
  // TABLE" ends here with kRenameTableBlank.
  if (AtEnd()) throw EKestrinException(codes::kRenameTableBlank, "Blank SQL command");
  ParseTableName(codes::kRenameTableBlank);
  if (!Is(rwTO)) {
    if (AtEnd()) Unexpected(codes::kRenameToExpected, "");
    throw EKestrinException(codes::kRenameToExpected, kTokenExpected, std::string("TO"), token_.Text,
                            token_.LineNo, token_.ColumnNo);
  }
  Advance();
  if (AtEnd()) Unexpected(codes::kAlterTableUnexpectedEndSQLCommand, "");
  NewTableName = token_.Text;
  // The form then runs through ExecSQL's table-rename case, like ALTER TABLE ... RENAME TO.
  AlterType = atRenameTable;
}

void TKestrinDDLAlterTable::ApplyToDefinitions(const TKestrinTableData& table, TKestrinFieldDefs& fields,
                                               TKestrinIndexDefs& indexes, TKestrinConstraintDefs& constraints) const {
  // The new definitions start as copies of the table's own. Temporary indexes are left out, so the
  // rebuilt table does not keep them.
  fields.Assign(table.FieldDefs());
  for (int32_t i = 0; i < table.IndexDefs().GetCount(); ++i)
    if (!table.IndexDefs().GetIndexDef(i)->Temporary) indexes.Add(table.IndexDefs().GetIndexDef(i)->Clone());
  constraints.Assign(table.ConstraintDefs());
  switch (AlterType) {
    case atAdd:
      for (const TSQLFieldDef& column : Columns) {
        // An added column whose name the table already has is refused before anything is changed.
        if (fields.GetDefByName(column.Name))
          throw EKestrinException(codes::kFieldNameAlreadyExists, "Field by name '%s' already exists",
                                  column.Name);
        // The new field's definition is written into a fresh entry; its constraints then join the
        // copied ones.
        ApplyColumn(column, *fields.InternalAddCreated());
        ApplyColumnConstraints(column, constraints);
      }
      // Only ADD creates indexes for UNIQUE columns; a changed column's UNIQUE gets no index here.
      AddUniqueIndexes(indexes, constraints);
      break;
    case atModify:
      for (const TSQLFieldDef& column : Columns) {
        // The existing field's definition is overwritten in place, so its position among the
        // fields is kept.
        auto* field = fields.GetFieldDefByName(column.Name);
        if (!field)
          throw EKestrinException(codes::kFieldNotFoundInApplyToDefinitions, "Field '%s' not found",
                                  column.Name);
        ApplyColumn(column, *field);
        ApplyColumnConstraints(column, constraints);
      }
      break;
    case atDrop:
      for (const std::string& name : DropColumns) {
        int32_t at = fields.GetDefNumberByName(name);
        if (at < 0)
          throw EKestrinException(codes::kFieldNotFoundInDeleteFieldDef, "Field '%s' not found", name);
        // The check runs on the copied, non-temporary definitions, so a temporary index does not
        // block the drop.
        std::string user = UserOfField(indexes, constraints, name);
        if (!user.empty())
          throw EKestrinException(codes::kCannotDropFieldIncludesThis,
                                  "Cannot drop field '%s' - %s includes this field", name, user);
        fields.Delete(at);
        // The loop runs backwards so that Delete(i) shifts only entries already visited. NOT NULL
        // and CHECK constraints on the dropped field go with it.
        for (int32_t i = constraints.GetCount() - 1; i >= 0; --i) {
          const TKestrinConstraintDef* c = constraints.GetConstraintDef(i);
          if ((c->ConstraintType == ctNotNull || c->ConstraintType == ctCheck) && SameSQLName(c->ThirdName.Name, name))
            constraints.Delete(i);
        }
      }
      break;
    case atAddConstraintPrimaryKey:
      AddPrimaryIndex(indexes, constraints);
      break;
    case atAddConstraintForeignKey:
      // The new key joins those the table has.
      for (int32_t i = 0; i < ForeignKeys.GetCount(); ++i) constraints.Add(ForeignKeys.GetDef(i)->Clone());
      break;
    // The rename and drop-constraint forms are handled by ExecSQL and never ask for new
    // definitions.
    default:
      break;
  }
}

void TKestrinDDLAlterTable::ExecSQL() {
  try {
    TKestrinDatabaseData& database = Database();
    // The database lock is held from the table lookup to the end of the rebuild. Other users of
    // the same lock therefore cannot change the table between reading its definitions and
    // replacing them.
    std::lock_guard guard(database.Lock());
    TKestrinTableData* table = FindTable();
    if (!table)
      throw EKestrinException(codes::kTableNotFoundTableInOpenTableByFieldDefs,
                              "Table not found, table name = %s", TableName);
    TKestrinCursorState cursor = StructureCursor();
    // These three forms change the table directly and need no rebuild.
    switch (AlterType) {
      case atRenameTable:
        table->RenameTable(cursor, NewTableName);
        return;
      case atRenameColumn:
        table->RenameField(cursor, OldColumnName, NewColumnName);
        return;
      case atDropConstraint:
        table->DeleteConstraint(cursor, ConstraintName, Cascade, false);
        return;
      default:
        break;
    }
    // Empty containers are filled by ApplyToDefinitions from the table's current definitions plus
    // the alteration.
    TKestrinFieldDefs fields;
    TKestrinIndexDefs indexes;
    TKestrinConstraintDefs constraints;
    ApplyToDefinitions(*table, fields, indexes, constraints);
    try {
      table->RestructureTable(cursor, fields, indexes, constraints);
    } catch (const std::exception& e) {
      // A rebuild failure is wrapped here and again by the outer catch, so its message ends up
      // nested inside both texts.
      throw EKestrinException(codes::kRestructureTable, "Restructure table error: '%s'",
                              std::string(e.what()));
    }
  } catch (const std::exception& e) {
    throw EKestrinException(codes::kAlteringTeble, "Error altering teble: '%s'", std::string(e.what()));
  }
}

}  // namespace kestrin
