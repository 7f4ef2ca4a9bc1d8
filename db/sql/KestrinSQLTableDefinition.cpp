// Parsing of table elements and their translation into engine
// definitions; see the header.
#include "db/sql/KestrinSQLTableDefinition.h"

#include <charconv>
#include <limits>

#include "db/sql/KestrinExpression.h"
#include "db/sql/KestrinSQLHost.h"
#include "db/sql/KestrinSQLNames.h"
#include "db/storage/compression/KestrinCompression.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/storage/tables/KestrinTempEngine.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "platform/TextCase.h"

namespace kestrin {

namespace {

// Message formats shared by the element parsers below; each one ends with the placeholders for the
// token found, its line and its column.
constexpr const char* kParenExpected = "'(' symbol expected, but '%s' found at line %d, column %d";
constexpr const char* kCloseExpected = "')' or ',' symbol expected, but '%s' found at line %d, column %d";
constexpr const char* kFieldExpected = "Field name expected, but '%s' found at line %d, column %d";
constexpr const char* kTableExpected = "Table name expected, but '%s' found at line %d, column %d";
constexpr const char* kUnexpected = "Unexpected token '%s' found at line %d, column %d";

// The declared type named `name` (upper-cased) in the type catalogue, or
// aftUnknown.
TKestrinAdvancedFieldType TypeNamed(const std::string& name) {
  // The name is upper-cased before the compare, so only catalogue names written in upper case can
  // match.
  const std::string upper = platform::AnsiUpperCase(name);
  for (const TSQLFieldType& type : SQLFieldTypes)
    if (upper == type.Name) return type.AdvancedFieldType;
  return aftUnknown;
}

// The autoincrement type counting in the width of integer type `t`, or
// aftUnknown.
TKestrinAdvancedFieldType AutoincOfWidth(TKestrinAdvancedFieldType t) {
  // Example: aftSmallint gives aftAutoIncSmallint. An autoincrement type maps to itself, and any
  // other type gives aftUnknown.
  switch (t) {
    case aftShortint: return aftAutoIncShortint;
    case aftSmallint: return aftAutoIncSmallint;
    case aftInteger: return aftAutoInc;
    case aftLargeint: return aftAutoIncLargeint;
    case aftByte: return aftAutoIncByte;
    case aftWord: return aftAutoIncWord;
    case aftCardinal: return aftAutoIncCardinal;
    default: return IsAutoincFieldType(t) ? t : aftUnknown;
  }
}

// A bound written after MINVALUE / MAXVALUE: the token's text as a 64-bit
// integer.
std::unique_ptr<TKestrinVariant> BoundValue(const TToken& token) {
  int64_t number = 0;
  const char* end = token.Text.data() + token.Text.size();
  // from_chars takes an optional minus sign and decimal digits. The at != end test rejects
  // trailing characters such as "12x", and it also rejects values that do not fit 64 bits.
  auto [at, error] = std::from_chars(token.Text.data(), end, number);
  if (error != std::errc() || at != end || token.Text.empty())
    throw EKestrinException(codes::kIntegerOutOfBounds,
                            "Integer expected, but '%s' found at line %d, column %d", token.Text,
                            token.LineNo, token.ColumnNo);
  // A bound is always held as a signed 64-bit variant, whatever the column's own type.
  auto value = std::make_unique<TKestrinVariant>(bftSignedInt64);
  value->SetDataAsSignedInt64(number);
  return value;
}

// `base` followed by a random number, drawn again from the previous result
// while `indexes` has an index of that name.
std::string FreeIndexName(const std::string& base, const TKestrinIndexDefs& indexes) {
  // Each retry draws again from the previous name, not from `base`. The result is limited to 255
  // characters.
  std::string name = GetTemporaryName(base);
  while (indexes.IsIndexExists(name)) name = GetTemporaryName(name);
  return name.substr(0, 255);
}

}  // namespace

void TKestrinDDLTableManipulation::Missing(int32_t code, const std::string& expected) const {
  // At the end of the statement the error is reported with an empty format instead of naming a
  // found token.
  if (AtEnd()) Unexpected(code, "");
  throw EKestrinException(code, "Token '%s' expected, but '%s' found at line %d, column %d", expected, token_.Text,
                          token_.LineNo, token_.ColumnNo);
}

void TKestrinDDLTableManipulation::ExpectEnd() const {
  if (!AtEnd()) Unexpected(codes::kDefinitionUnexpectedToken, kUnexpected);
}

void TKestrinDDLTableManipulation::ParseTableName(int32_t blankCode) {
  // Nothing left to parse at all gives the caller's own code.
  if (AtEnd()) throw EKestrinException(blankCode, "Blank SQL command");
  if (Is(rwMEMORY)) {
    // MEMORY sets InMemory, and a missing name after it has its own error code.
    InMemory = true;
    Advance();
    if (!IsObjectName(true)) Unexpected(codes::kDefinitionMemoryTableExpected, kTableExpected);
  } else if (!IsObjectName(false)) {
    Unexpected(codes::kDefinitionTableExpected, kTableExpected);
  }
  TableName = token_.Text;
  Advance();
}

void TKestrinDDLTableManipulation::ParseElementList() {
  // Missing raises, so the list always starts at '('.
  if (token_.TokenType != tktLeftParenthesis) Missing(codes::kTableDefinitionExpectedOpenParenthesis, "(");
  TNesting nesting(*this);
  do {
    // Each pass first steps past the '(' or ',' that opened the element.
    Advance();
    if (!IsObjectName(true)) Unexpected(codes::kElementExpected, kFieldExpected);
    // PRIMARY and FOREIGN begin table-level keys; any other name begins a column.
    if (Is(rwPRIMARY)) {
      ParsePrimaryKey();
    } else if (Is(rwFOREIGN)) {
      ParseForeignKey();
    } else {
      Columns.emplace_back();
      ParseColumn(Columns.back());
    }
    if (token_.TokenType != tktComma && token_.TokenType != tktRightParenthesis)
      Unexpected(codes::kElementSeparatorExpected, kCloseExpected);
  } while (token_.TokenType == tktComma);
  // Steps past the closing ')'.
  Advance();
}

void TKestrinDDLTableManipulation::ParseColumn(TSQLFieldDef& column) {
  column.Name = token_.Text;
  Advance();
  ParseColumnType(column);
  // Autoincrement options are parsed only when '(' directly follows the type.
  if (IsAutoincFieldType(column.Type) && token_.TokenType == tktLeftParenthesis) ParseAutoincOptions(column);
  ParseColumnOptions(column);
}

void TKestrinDDLTableManipulation::ParseColumnType(TSQLFieldDef& column) {
  if (!IsObjectName(false))
    Unexpected(codes::kFieldTypeExpected, "Field type expected, but '%s' found at line %d, column %d");
  column.Type = TypeNamed(token_.Text);
  if (column.Type == aftUnknown)
    throw EKestrinException(codes::kUnknownFieldType, "Unknown field type '%s' at line %d, column %d",
                            token_.Text, token_.LineNo, token_.ColumnNo);
  Advance();
  // Only string and bytes types take a size, and for them the size is required. Example: VARCHAR
  // followed by a comma fails with the open-parenthesis error.
  if (!IsStringFieldType(column.Type) && !IsBytesFieldType(column.Type)) return;
  if (token_.TokenType != tktLeftParenthesis) Unexpected(codes::kColumnSizeOpenExpected, kParenExpected);
  Advance();
  // With 32 bits, ParseInteger accepts sizes up to 2147483647.
  column.Size =
      static_cast<int32_t>(ParseInteger(32, codes::kDecimalConstantExpected,
                                        "Decimal constant expected, but '%s' found at line %d, column %d"));
  if (token_.TokenType != tktRightParenthesis) Unexpected(codes::kColumnSizeCloseExpected, kCloseExpected);
  Advance();
}

int64_t TKestrinDDLTableManipulation::ParseInteger(int bits, int32_t kindCode, const char* format) {
  constexpr const char* kInteger = "Integer expected, but '%s' found at line %d, column %d";
  // When no format is given, the generic integer message is used, together with the out-of-bounds
  // code.
  if (token_.TokenType != tktInt) Unexpected(kindCode, format ? format : kInteger);
  int64_t value = IntegerValue(format ? kindCode : codes::kIntegerOutOfBounds, format ? format : kInteger);
  // Rejects values of 2^(bits-1) and above. Example: bits 9 allows up to 255, and bits 32 allows
  // up to 2147483647. No lower bound is checked here.
  if (bits < 64 && value >= (int64_t{1} << (bits - 1)))
    Unexpected(format ? kindCode : codes::kIntegerOutOfBounds, format ? format : kInteger);
  Advance();
  return value;
}

void TKestrinDDLTableManipulation::ParseAutoincOptions(TSQLFieldDef& column) {
  // Only a plain aftAutoInc column may name a width type among its options.
  const bool plain = column.Type == aftAutoInc;
  do {
    Advance();
    // The statement may not end right after the '(' or a ','.
    if (AtEnd())
      throw EKestrinException(codes::kTableDefinitionUnexpectedEndSQLCommand,
                              "Unexpected end of SQL command found at line %d, column %d", lexer_.EndLineNo(),
                              lexer_.EndColumnNo());
    if (Is(rwINCREMENT) || Is(rwINITIALVALUE) || Is(rwMINVALUE) || Is(rwMAXVALUE)) {
      TReservedWord word = token_.ReservedWord;
      Advance();
      int64_t value = ParseInteger(64);
      if (word == rwINCREMENT) column.Increment = value;
      else if (word == rwINITIALVALUE) column.InitialValue = value;
      else if (word == rwMINVALUE) column.AutoincMinValue = value;
      else column.AutoincMaxValue = value;
    } else if (Is(rwNOMINVALUE)) {
      // NOMINVALUE and NOMAXVALUE set fixed bounds, 0 and the largest 64-bit value, instead of
      // leaving the bound unset.
      column.AutoincMinValue = 0;
      Advance();
    } else if (Is(rwNOMAXVALUE)) {
      column.AutoincMaxValue = std::numeric_limits<int64_t>::max();
      Advance();
    } else if (Is(rwCYCLED) || Is(rwNOCYCLED)) {
      // Whichever of CYCLED and NOCYCLED comes last wins.
      column.Cycled = Is(rwCYCLED);
      Advance();
    } else if (TKestrinAdvancedFieldType type = TypeNamed(token_.Text); plain && type != aftUnknown) {
      column.Type = AutoincOfWidth(type);
      if (column.Type == aftUnknown)
        throw EKestrinException(codes::kUnsupportedAutoincDataType,
                                "Unsupported Autoinc DataType (%s) found at line %d, column %d", token_.Text,
                                token_.LineNo, token_.ColumnNo);
      Advance();
    } else {
      Unexpected(codes::kTableDefinitionUnexpectedToken, kUnexpected);
    }
    if (AtEnd())
      throw EKestrinException(codes::kTableDefinitionUnexpectedEndSQLCommand,
                              "Unexpected end of SQL command found at line %d, column %d", lexer_.EndLineNo(),
                              lexer_.EndColumnNo());
    // After each option only ',' (another option) or ')' (the end of the options) may follow.
    if (token_.TokenType != tktComma && token_.TokenType != tktRightParenthesis)
      Unexpected(codes::kTableDefinitionUnexpectedToken, kUnexpected);
  } while (token_.TokenType == tktComma);
  Advance();
}

void TKestrinDDLTableManipulation::CheckOptionEnd() const {
  // After an option, a ')' or ',' may follow, or a name that begins the next option.
  if (token_.TokenType != tktRightParenthesis && token_.TokenType != tktComma && !IsObjectName(true))
    Unexpected(codes::kElementSeparatorExpected, kCloseExpected);
}

void TKestrinDDLTableManipulation::ParseColumnOptions(TSQLFieldDef& column) {
  // Options run up to the ',' or ')' that ends the element, so the caller sees that separator.
  while (!AtEnd() && token_.TokenType != tktComma && token_.TokenType != tktRightParenthesis) {
    if (Is(rwNOT)) {
      Advance();
      if (!Is(rwNULL)) {
        // A reserved word found after NOT gets code 2011, and any other token gets
        // kNullExpectedAfterNot.
        if (IsReservedWord(token_))
          Unexpected(2011, "'NULL' expected (for NOT NULL), but '%s' found at line %d, column %d");
        Unexpected(codes::kNullExpectedAfterNot,
                   "'NULL' expected (for NOT NULL), but '%s' found at line %d, column %d");
      }
      column.Required = true;
      Advance();
      CheckOptionEnd();
    } else if (Is(rwNULL)) {
      column.Required = false;
      Advance();
      CheckOptionEnd();
    } else if (Is(rwBLOBBLOCKSIZE)) {
      Advance();
      column.BLOBBlockSize = static_cast<int32_t>(ParseInteger(32));
      CheckOptionEnd();
    } else if (Is(rwBLOBCOMPRESSIONMODE)) {
      Advance();
      // With 9 bits the mode is at most 255, so it fits the uint8_t.
      column.BLOBCompressionMode = static_cast<uint8_t>(ParseInteger(9));
      CheckOptionEnd();
    } else if (Is(rwBLOBCOMPRESSIONALGORITHM)) {
      Advance();
      // The end is checked before the algorithm name is read from the token.
      if (AtEnd()) Unexpected(codes::kElementSeparatorExpected, kCloseExpected);
      column.BLOBCompressionAlgorithm = GetCompressionAlgorithm(token_.Text);
      Advance();
      CheckOptionEnd();
    } else if (Is(rwDEFAULT)) {
      // A second DEFAULT on the same column is rejected.
      if (column.DefaultValue)
        throw EKestrinException(codes::kDefaultValueColumnDeclaredTwice,
                                "default value for column '%s' declared twice", column.Name);
      Advance();
      // The default is created with the column's base type before parsing, so DEFAULT NULL leaves
      // a null of that type.
      column.DefaultValue = std::make_unique<TKestrinVariant>(AdvancedFieldTypeToBaseFieldType(column.Type));
      if (Is(rwNULL)) {
        Advance();
        // continue skips the expression parsing below.
        continue;
      }
      TKestrinExpression expression;
      // The expression reads from lexer_ itself, and Resync follows it.
      expression.ParseForValueExpression(lexer_);
      Resync();
      // Any column reference is rejected, because the value is evaluated once, here.
      if (!expression.FieldNodes().empty())
        throw EKestrinException(codes::kDefaultValueColumnCannotRead,
                                "Default value of column '%s' cannot read a column", column.Name);
      // Example: DEFAULT 1+1 on a floating-point column is stored as that type's 2. A blob column
      // keeps the value's own type, and a null is never cast.
      column.DefaultValue->Assign(expression.GetValue(true), true);
      if (!column.DefaultValue->GetIsNull() && !IsBLOBFieldType(column.Type))
        column.DefaultValue->Cast(AdvancedFieldTypeToBaseFieldType(column.Type));
    } else if (Is(rwMINVALUE) || Is(rwMAXVALUE)) {
      // Outside the autoincrement options, MINVALUE and MAXVALUE become check-constraint bounds.
      // BoundValue raises for anything that is not a 64-bit integer.
      bool minimum = Is(rwMINVALUE);
      Advance();
      if (AtEnd()) Unexpected(codes::kIntegerOutOfBounds, "");
      (minimum ? column.MinValue : column.MaxValue) = BoundValue(token_);
      Advance();
    } else if (Is(rwNOMINVALUE) || Is(rwNOMAXVALUE)) {
      (Is(rwNOMINVALUE) ? column.MinValue : column.MaxValue) = std::make_unique<TKestrinVariant>(bftSignedInt64);
      Advance();
    } else if (Is(rwPRIMARY)) {
      // A column-level PRIMARY KEY appends this column to the table's key, so several marked
      // columns form one composite key, in order of appearance.
      Advance();
      if (Is(rwKEY)) Advance();
      TKestrinIndexField key{column.Name};
      for (;; Advance()) {
        // Only the last order word and the last case word count. The loop stops on the first other
        // token without stepping past it.
        if (Is(rwASC) || Is(rwDESC)) key.Descending = Is(rwDESC);
        else if (Is(rwCASE) || Is(rwNOCASE)) key.CaseInsensitive = Is(rwNOCASE);
        else break;
      }
      PrimaryKey.push_back(key);
    } else if (Is(rwUNIQUE)) {
      // Each UNIQUE column later gets its own one-column index.
      UniqueColumns.push_back(column.Name);
      Advance();
    } else {
      // Any other token is stepped over without effect.
      Advance();
    }
  }
  // Running out of tokens inside the element list is an error.
  if (AtEnd()) Unexpected(codes::kElementSeparatorExpected, kCloseExpected);
}

void TKestrinDDLTableManipulation::ParsePrimaryKey() {
  Advance();
  if (Is(rwKEY)) Advance();
  // An optional constraint name may stand between KEY and '('.
  if (!AtEnd() && token_.TokenType != tktLeftParenthesis) {
    PrimaryKeyName = token_.Text;
    Advance();
  }
  if (token_.TokenType != tktLeftParenthesis) Unexpected(codes::kPrimaryKeyOpenExpected, kParenExpected);
  do {
    Advance();
    if (!IsObjectName(false)) Unexpected(codes::kPrimaryKeyColumnExpected, kFieldExpected);
    TKestrinIndexField key{token_.Text};
    // Order and case words after a column may repeat, and the last of each kind wins.
    for (Advance(); Is(rwASC) || Is(rwDESC) || Is(rwCASE) || Is(rwNOCASE); Advance()) {
      if (Is(rwASC) || Is(rwDESC)) key.Descending = Is(rwDESC);
      else key.CaseInsensitive = Is(rwNOCASE);
    }
    PrimaryKey.push_back(key);
    if (token_.TokenType != tktComma && token_.TokenType != tktRightParenthesis)
      Unexpected(codes::kPrimaryKeySeparatorExpected, kCloseExpected);
  } while (token_.TokenType == tktComma);
  Advance();
}

void TKestrinDDLTableManipulation::ParseForeignKey() {
  Advance();
  if (!Is(rwKEY)) Missing(codes::kKeyKeywordExpected, "KEY");
  Advance();
  // The key is added before its clauses are parsed.
  TKestrinConstraintDefForeignKey* key = ForeignKeys.AddFK();
  if (!AtEnd() && token_.TokenType != tktLeftParenthesis) {
    // The constraint name is limited to 255 characters.
    key->Name = token_.Text.substr(0, 255);
    Advance();
  }
  if (token_.TokenType != tktLeftParenthesis)
    Unexpected(codes::kForeignKeyOpenParenthesisExpected, kParenExpected);
  do {
    Advance();
    // A column must be a word or a bracketed string.
    if (!IsWord(token_) && token_.TokenType != tktBracketedString)
      Unexpected(codes::kForeignKeyColumnExpected, kFieldExpected);
    key->Columns.push_back({token_.Text, -1});
    Advance();
    if (token_.TokenType != tktComma && token_.TokenType != tktRightParenthesis)
      Unexpected(codes::kForeignKeyCommaOrCloseExpected, kCloseExpected);
  } while (token_.TokenType == tktComma);
  Advance();
  if (!Is(rwREFERENCES)) Missing(codes::kReferencesKeywordExpected, "REFERENCES");
  Advance();
  if (!IsWord(token_) && token_.TokenType != tktBracketedString)
    Unexpected(codes::kForeignKeyReferencedTableExpected, kTableExpected);
  key->FirstName = {token_.Text, -1};
  Advance();
  // MATCH is optional; when it is given, FULL or PARTIAL must follow.
  if (Is(rwMATCH)) {
    Advance();
    if (!Is(rwFULL) && !Is(rwPARTIAL)) Missing(codes::kFullOrPartialExpected, "FULL or PARTIAL");
    key->MatchType = Is(rwFULL) ? cfkmtFull : cfkmtPartial;
    Advance();
  }
  bool updateGiven = false, deleteGiven = false;
  // At most two ON clauses are read, each action at most once. Example: ON DELETE CASCADE ON
  // UPDATE SET NULL.
  for (int clause = 0; clause < 2 && Is(rwON); ++clause) {
    Advance();
    bool onUpdate = Is(rwUPDATE) && !updateGiven;
    bool onDelete = Is(rwDELETE) && !deleteGiven;
    if (!onUpdate && !onDelete) {
      if (clause == 0) Missing(codes::kUpdateOrDeleteExpected, "UPDATE or DELETE");
      // On the second clause, the message names the action that has not been given yet.
      Missing(codes::kDeleteKeywordExpected, updateGiven ? "DELETE" : "UPDATE");
    }
    Advance();
    (onUpdate ? key->UpdateAction : key->DeleteAction) = ParseForeignKeyAction();
    (onUpdate ? updateGiven : deleteGiven) = true;
  }
}

TKestrinConstraintForeignKeyAction TKestrinDDLTableManipulation::ParseForeignKeyAction() {
  TKestrinConstraintForeignKeyAction action;
  if (Is(rwCASCADE)) {
    action = cfkaCascade;
  } else if (Is(rwSET)) {
    Advance();
    if (!Is(rwNULL) && !Is(rwDEFAULT)) Missing(codes::kNullOrDefaultExpected, "NULL or DEFAULT");
    action = Is(rwNULL) ? cfkaSetNull : cfkaSetDefault;
  } else if (Is(rwNO)) {
    Advance();
    if (!Is(rwACTION)) Missing(codes::kActionKeywordExpected, "ACTION");
    action = cfkaNoAction;
  } else {
    Missing(codes::kCascadeSetOrNoExpected, "CASCADE or SET or NO");
  }
  // Steps past the last word of the action: CASCADE, NULL or DEFAULT, or ACTION.
  Advance();
  return action;
}

// ---------------------------------------------------------------------------
// Execution helpers

TKestrinDatabaseData& TKestrinDDLTableManipulation::Database() const {
  // The database is looked up in memory when either the statement or the context says so. A
  // missing database is reported as a missing table, naming the table.
  TKestrinDatabaseData* database =
      context_.Host->FindDatabaseData(context_.DatabaseName, InMemory || context_.InMemory);
  if (!database)
    throw EKestrinException(codes::kTableNotFoundTableInOpenTableByFieldDefs,
                            "Table not found, table name = %s", TableName);
  return *database;
}

TKestrinTableData* TKestrinDDLTableManipulation::FindTable() const {
  // This returns null when there is no such table, and the caller must check for that.
  return context_.Host->FindTableData(context_.DatabaseName, TableName, InMemory || context_.InMemory);
}

TKestrinCursorState TKestrinDDLTableManipulation::StructureCursor() const {
  TKestrinCursorState cursor;
  // A bare cursor state carrying the session and the table name, and nothing else.
  cursor.SessionID = context_.Host->GetSessionID();
  cursor.TableName = TableName;
  return cursor;
}

void TKestrinDDLTableManipulation::ApplyColumn(const TSQLFieldDef& column, TKestrinFieldDef& field) {
  field.Name = column.Name;
  // Type and size are always set. Each option below overrides the field only when it was written,
  // and otherwise the field keeps what it already holds.
  field.SetFieldDefDataType(column.Type, column.Size);
  if (column.Increment) field.Increment = *column.Increment;
  if (column.InitialValue) field.InitialValue = *column.InitialValue;
  if (column.AutoincMinValue) field.MinValue = *column.AutoincMinValue;
  if (column.AutoincMaxValue) field.MaxValue = *column.AutoincMaxValue;
  if (column.Cycled) field.Cycled = *column.Cycled;
  if (column.BLOBBlockSize) field.BLOBBlockSize = *column.BLOBBlockSize;
  if (column.BLOBCompressionAlgorithm) field.BLOBCompressionAlgorithm = *column.BLOBCompressionAlgorithm;
  if (column.BLOBCompressionMode) field.BLOBCompressionMode = *column.BLOBCompressionMode;
  // The default is copied into the field's existing variant.
  if (column.DefaultValue) field.DefaultValue->Assign(*column.DefaultValue, true);
}

void TKestrinDDLTableManipulation::ApplyColumnConstraints(const TSQLFieldDef& column,
                                                          TKestrinConstraintDefs& constraints) {
  auto replace = [&](TKestrinConstraintType type, bool wanted) {
    // The loop runs backwards, so deleting one entry does not shift the entries still to be
    // visited.
    for (int32_t i = constraints.GetCount() - 1; i >= 0; --i) {
      const TKestrinConstraintDef* c = constraints.GetConstraintDef(i);
      if (c->ConstraintType == type && SameSQLName(c->ThirdName.Name, column.Name)) constraints.Delete(i);
    }
    if (!wanted) return static_cast<TKestrinConstraintDef*>(nullptr);
    TKestrinConstraintDef* added =
        type == ctNotNull ? static_cast<TKestrinConstraintDef*>(constraints.AddNotNull()) : constraints.AddCheck();
    added->ThirdName = {column.Name, -1};
    return added;
  };
  // NULL removes the column's NOT NULL constraint, and NOT NULL replaces it with a fresh one.
  if (column.Required) replace(ctNotNull, *column.Required);
  if (column.MinValue || column.MaxValue) {
    // The check is kept only if at least one bound is non-null. NOMINVALUE together with
    // NOMAXVALUE removes it.
    bool bounded = (column.MinValue && !column.MinValue->GetIsNull()) ||
                   (column.MaxValue && !column.MaxValue->GetIsNull());
    if (auto* check = static_cast<TKestrinConstraintDefCheck*>(replace(ctCheck, bounded))) {
      // A bound is copied only when it was written. The bound that was not written keeps whatever
      // the newly added check starts with.
      if (column.MinValue) check->MinValue->Assign(*column.MinValue, true);
      if (column.MaxValue) check->MaxValue->Assign(*column.MaxValue, true);
    }
  }
}

void TKestrinDDLTableManipulation::AddPrimaryIndex(TKestrinIndexDefs& indexes,
                                                   TKestrinConstraintDefs& constraints) const {
  if (PrimaryKey.empty()) return;
  TKestrinIndexDef* index = indexes.InternalAddCreated();
  // Example: PRIMARY KEY (a, b) with no name gives the base "C_PK$a$b", to which FreeIndexName
  // adds a random number.
  std::string base = "C_PK";
  for (const TKestrinIndexField& key : PrimaryKey) base += "$" + key.Name;
  index->Name = PrimaryKeyName.empty() ? FreeIndexName(base, indexes) : PrimaryKeyName;
  index->Primary = true;
  // The order and case words are recorded only: the primary index is
  // ascending and case-sensitive.
  index->SetColumnCount(static_cast<int32_t>(PrimaryKey.size()));
  // Only the column names are copied into the index.
  for (size_t i = 0; i < PrimaryKey.size(); ++i) index->GetIndexColumn(static_cast<int32_t>(i))->Name = PrimaryKey[i].Name;
  AddConstraintForIndex(*index, constraints);
}

void TKestrinDDLTableManipulation::AddUniqueIndexes(TKestrinIndexDefs& indexes,
                                                    TKestrinConstraintDefs& constraints) const {
  for (const std::string& column : UniqueColumns) {
    // The name is checked against the indexes already present, including those added by earlier
    // passes of this loop.
    std::string name = FreeIndexName("C_Unique$" + column, indexes);
    TKestrinIndexDef* index = indexes.InternalAddCreated();
    index->Name = name;
    index->Unique = true;
    index->SetColumnCount(1);
    index->GetIndexColumn(0)->Name = column;
    AddConstraintForIndex(*index, constraints);
  }
}

}  // namespace kestrin
