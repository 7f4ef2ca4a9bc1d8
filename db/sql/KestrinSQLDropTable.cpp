// DROP TABLE; see the header.
#include "db/sql/KestrinSQLDropTable.h"

#include <exception>
#include <mutex>

#include "db/sql/KestrinSQLHost.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

void TKestrinDDLDropTable::Parse() {
  Advance();
  ParseTableName(codes::kDropTableBlank);
  // RESTRICT leaves cascade_ false, the same as writing neither word; only CASCADE sets it.
  if (Is(rwCASCADE) || Is(rwRESTRICT)) {
    cascade_ = Is(rwCASCADE);
    Advance();
  }
  ExpectEnd();
}

void TKestrinDDLDropTable::ExecSQL() {
  try {
    TKestrinDatabaseData& database = Database();
    // The lookup and the deletion run under the database's lock, so the table found is the one
    // deleted.
    std::lock_guard guard(database.Lock());
    if (TKestrinTableData* table = FindTable())
      table->DeleteTable(context_.Host->GetSessionID(), cascade_, false);
  } catch (const std::exception& e) {
    // Each std::exception caught here is rethrown under one code, with its own message kept inside
    // the text.
    throw EKestrinException(codes::kDroppingTable, "Error dropping table: '%s'", std::string(e.what()));
  }
}

}  // namespace kestrin
