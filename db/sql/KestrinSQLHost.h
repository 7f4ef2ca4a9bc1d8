// What a statement needs of the layer that runs it: the session it runs
// in (its number, its databases and their tables by name) and the
// database that holds intermediate and result tables.  The access layer's query component implements it;
// the tests implement it over a memory database and the temporary
// database directly.
#pragma once

#include <cstdint>
#include <string>

namespace kestrin {

class TKestrinDatabaseData;
class TKestrinSessionSequences;
class TKestrinTableData;

class TKestrinSQLHost {
 public:
  virtual ~TKestrinSQLHost() = default;
  virtual int32_t GetSessionID() const = 0;
  // Where the session keeps the last values it drew from sequences; null
  // lets each table keep them by session number.
  virtual TKestrinSessionSequences* SessionSequences() const { return nullptr; }
  // The table data named `tableName` (ignoring case) in the database
  // `databaseName` (the in-memory database with `inMemory`), or null.
  virtual TKestrinTableData* FindTableData(const std::string& databaseName, const std::string& tableName,
                                           bool inMemory) = 0;
  // The database `databaseName` (the in-memory database with `inMemory`),
  // where definition statements create, change and drop tables; null when
  // there is none.
  virtual TKestrinDatabaseData* FindDatabaseData(const std::string& databaseName, bool inMemory) = 0;
  // The database where operators create their result tables (the
  // temporary database "TEMP").
  virtual TKestrinDatabaseData& ResultDatabase() = 0;
  // The database a table reference without a database name means.
  virtual std::string DefaultDatabaseName() const { return std::string(); }
};

}  // namespace kestrin
