// CREATE TABLE; see the header.
#include "db/sql/KestrinSQLCreateTable.h"

#include <exception>
#include <mutex>

#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

void TKestrinDDLCreateTable::Parse() {
  // The step past TABLE, then the name, then the parenthesised elements. ExpectEnd refuses any
  // token left over.
  Advance();
  ParseTableName(codes::kCreateTableBlank);
  ParseElementList();
  ExpectEnd();
}

void TKestrinDDLCreateTable::ExecSQL() {
  TKestrinDatabaseData& database = Database();
  std::lock_guard guard(database.Lock());
  // This check is made outside the try, so 30247 is raised as it is rather than wrapped in 30248.
  if (database.TableExists(TableName))
    throw EKestrinException(codes::kCannotCreateTableTableAlready,
                            "Cannot create table. Table '%s' already exists", TableName);
  try {
    TKestrinFieldDefs fields;
    TKestrinIndexDefs indexes;
    TKestrinConstraintDefs constraints;
    // Columns and their constraints come first, then the primary index, UNIQUE indexes and foreign
    // keys, so the indexes can refer to the fields they use.
    for (const TSQLFieldDef& column : Columns) {
      ApplyColumn(column, *fields.InternalAddCreated());
      ApplyColumnConstraints(column, constraints);
    }
    AddPrimaryIndex(indexes, constraints);
    AddUniqueIndexes(indexes, constraints);
    for (int32_t i = 0; i < ForeignKeys.GetCount(); ++i) constraints.Add(ForeignKeys.GetDef(i)->Clone());
    TKestrinCursorState cursor = StructureCursor();
    TKestrinTableData* table = database.CreateTableData(cursor);
    // If CreateTable throws, the new table data is freed, so a failed creation leaves no table in
    // the database.
    TKestrinOnFailure freeTable([&] { database.FreeTableData(table); });
    table->CreateTable(cursor, fields, indexes, constraints);
  } catch (const std::exception& e) {
    // Any failure inside the try, including the guard's case, reaches the caller as 30248 with the
    // original message.
    throw EKestrinException(codes::kCreatingTable, "Error creating table: '%s'", std::string(e.what()));
  }
}

}  // namespace kestrin
