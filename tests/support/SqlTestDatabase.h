// A database for tests of the SQL layer on its own: tables declared in a
// memory database of its own (SqlScriptDeclarations.h), statements run
// straight through the SQL processor with results in a temporary database.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/sql/KestrinAO.h"
#include "db/sql/KestrinSQLHost.h"
#include "db/sql/KestrinSQLProcessor.h"
#include "db/sql/KestrinSQLTableCursor.h"
#include "db/storage/tables/KestrinMemEngine.h"
#include "db/storage/tables/KestrinTempEngine.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinForeignErrors.h"
#include "db/values/KestrinVariant.h"
#include "tests/support/SqlScriptDeclarations.h"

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

inline std::string Render(const TKestrinVariant& value) {
  return value.GetIsNull() ? "NULL" : value.GetDataAsString();
}

// Runs `sql` and renders every row of its result as "v1 | v2 | ...";
// `rowsAffected` (may be null) receives the rows the statements changed.
// Platform and standard errors leave as engine errors, translated as the
// access layer's boundary translates them for the components' callers.
inline TScriptResult RunQuery(TScriptHost& host, const std::string& sql, int64_t* rowsAffected = nullptr) {
  TKestrinLocalSQLProcessor processor(host, sql, nullptr);
  TKestrinAO* result = nullptr;
  try {
    result = processor.OpenQuery();
  } catch (const EKestrinException&) {
    throw;
  } catch (const std::exception& e) {
    throw KestrinErrorFromForeign(e);
  }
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

class TSqlTestDatabase {
 public:
  // One declaration line (see SqlScriptDeclarations.h).
  void Declare(const std::string& line) { TScriptDeclarations(host_.memory).Declare(line); }
  TScriptHost& Host() { return host_; }

 private:
  TScriptHost host_;
};

}  // namespace kestrin::sql_test
