// Runs arbitrary text as an SQL script of data-changing statements against
// a small fresh database - a referenced table, a detail table whose foreign
// key cascades, a unique and a secondary index, a not-null and a check
// constraint, a memo - through the SQL processor.  Coded errors and the
// platform's conversion errors are expected; crashes, hangs, leaks and
// other exceptions are not, and afterwards every index must still hold
// exactly the rows of its table, and the substring index over U's titles
// must answer as a scan does.
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/search/KestrinSubstringIndex.h"
#include "tests/support/SqlTestDatabase.h"

namespace {

using kestrin::sql_test::TSqlTestDatabase;

void Declare(TSqlTestDatabase& runner) {
  for (const char* line :
       {"table M id:integer name:string:10 pk=id notnull=name", "row M 1 | one", "row M 2 | two",
        "row M 3 | three",
        "table D id:integer mid:integer code:string:8 n:integer note:memo pk=id unique=code check=n:0:100 "
        "fk=FK_D:mid:M:cascade:setnull",
        "index D ByMid mid/DESC", "row D 1 | 1 | a | 10", "row D 2 | 2 | b | 20", "row D 3 | 2 | c | 90",
        "row D 4 | NULL | NULL | NULL", "table U id:integer title:string:20 default=title:none",
        "index U ByTitle title/NOCASE", "row U 1 | Naruto", "row U 2 | NARUTO", "row U NULL | NULL"})
    runner.Declare(line);
}

// Every index of `name` must walk exactly as many records as the table has.
void CheckTable(TSqlTestDatabase& runner, const char* name) {
  kestrin::TKestrinTableData& table = *runner.Host().FindTableData("", name, true);
  const kestrin::TKestrinIndexDefs& indexes = table.IndexDefs();
  std::vector<uint8_t> buffer(static_cast<size_t>(table.RecordBufferSize()));
  for (int32_t i = -1; i < indexes.GetCount(); ++i) {
    kestrin::TKestrinCursorState cursor;
    cursor.TableName = name;
    cursor.IndexID = i < 0 ? -1 : indexes.GetIndexDef(i)->ObjectID;
    cursor.RecordBuffer = buffer.data();
    if (i >= 0) table.IndexManager()->OpenIndex(cursor.IndexID)->CheckIntegrity(0);
    int64_t count = 0;
    while (table.GetRecordBuffer(cursor, kestrin::grmNext) == kestrin::grrOK) ++count;
    if (count != table.InternalGetRecordCount()) std::abort();
  }
}

// Searches U's titles with its substring index (when the script left it)
// and again without it: the rows must be the same.
void CheckSubstringIndex(TSqlTestDatabase& runner) {
  kestrin::TKestrinTableData* table = runner.Host().FindTableData("", "U", true);
  if (!table || !table->SubstringIndexesIfAny() || !table->SubstringIndexesIfAny()->Find("UT")) return;
  const char* const searches[] = {"select id, title from U where title like '%aru%'",
                                  "select id, title from U where upper(title) like '%NAR%' or id = 2",
                                  "select id, title from U where upper(title) = 'NARUTO'"};
  std::vector<std::vector<std::string>> indexed;
  for (const char* sql : searches) indexed.push_back(kestrin::sql_test::RunQuery(runner.Host(), sql).rows);
  kestrin::sql_test::RunQuery(runner.Host(), "drop substring index U.UT");
  for (size_t i = 0; i < std::size(searches); ++i)
    if (kestrin::sql_test::RunQuery(runner.Host(), searches[i]).rows != indexed[i]) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string sql(reinterpret_cast<const char*>(data), size);
  TSqlTestDatabase runner;
  Declare(runner);
  kestrin::sql_test::RunQuery(runner.Host(), "create substring index UT on U (title)");
  try {
    kestrin::sql_test::RunQuery(runner.Host(), sql);
  } catch (const kestrin::EKestrinException&) {
  } catch (const std::invalid_argument&) {  // conversion errors
  } catch (const std::range_error&) {
  } catch (const std::overflow_error&) {
  } catch (const std::domain_error&) {
  }
  for (const char* table : {"M", "D", "U"}) CheckTable(runner, table);
  CheckSubstringIndex(runner);
  return 0;
}
