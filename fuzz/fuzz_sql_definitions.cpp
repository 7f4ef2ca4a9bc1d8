// Runs arbitrary text as an SQL script of definition statements (and
// queries) against a fresh small database with constraints, foreign keys,
// indexes and blobs, then checks that every table that is left is whole:
// each index intact and listing every record once.  Coded errors and the
// platform's conversion errors are expected; crashes, hangs, leaks, other
// exceptions and damaged tables are not.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/btree/KestrinIndexManager.h"
#include "tests/support/SqlTestDatabase.h"

namespace {

using kestrin::sql_test::RunQuery;
using kestrin::sql_test::TSqlTestDatabase;

// Runs `sql`, accepting the errors bad input may raise.
void RunAccepting(TSqlTestDatabase& runner, const std::string& sql) {
  try {
    RunQuery(runner.Host(), sql);
  } catch (const kestrin::EKestrinException&) {
  } catch (const std::invalid_argument&) {  // conversion errors
  } catch (const std::range_error&) {
  } catch (const std::overflow_error&) {
  } catch (const std::domain_error&) {
  }
}

// Aborts unless every index of every table lists each record once.
void CheckTables(TSqlTestDatabase& runner) {
  std::vector<std::string> names;
  runner.Host().memory.GetTablesList(names);
  for (const std::string& name : names) {
    kestrin::TKestrinTableData& table = *runner.Host().FindTableData("", name, true);
    const int64_t records = table.InternalGetRecordCount();
    for (int32_t i = 0; i < table.IndexDefs().GetCount(); ++i) {
      int32_t id = table.IndexDefs().GetIndexDef(i)->ObjectID;
      table.IndexManager()->OpenIndex(id)->CheckIntegrity(0);
      kestrin::TKestrinSQLTableCursor cursor(table, 0, nullptr);
      cursor.SetIndex(id);
      int64_t seen = 0;
      for (bool on = cursor.First(); on; on = cursor.Next()) ++seen;
      if (seen != records) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TSqlTestDatabase runner;
  for (const char* sql :
       {"create table M (ID integer, Name varchar(10) unique, primary key (ID))",
        "create table D (ID autoinc, MID integer not null, Score smallint minvalue 0 maxvalue 9, Pic blob, "
        "Note memo, foreign key fk (MID) references M on delete cascade on update set null, primary key (ID))",
        "create index ByScore on D (Score desc, Note)"})
    RunQuery(runner.Host(), sql);
  for (const char* line : {"row M 1 | one", "row M 2 | two", "row D 1 | 1 | 3 | NULL | NULL", "row D 2 | 2 | 9 | NULL | NULL"})
    runner.Declare(line);
  RunAccepting(runner, std::string(reinterpret_cast<const char*>(data), size));
  CheckTables(runner);
  return 0;
}
