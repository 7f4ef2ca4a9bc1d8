// Loads arbitrary bytes as an all-tables stream into an empty memory
// database.  Damage must end in an engine error; the tables that loaded
// before it stay whole, and no half-loaded or unnamed table is left.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "db/access/KestrinAllTablesStream.h"
#include "db/storage/streams/KestrinStream.h"
#include "db/storage/tables/KestrinMemEngine.h"
#include "db/values/KestrinException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestrin;
  TKestrinMemoryDatabaseData database;
  TKestrinMemoryStream stream;
  stream.Write(data, static_cast<int64_t>(size));
  stream.SetPosition(0);
  try {
    LoadAllTablesFromStream(database, stream);
  } catch (const EKestrinException&) {
    // Reported; check what stayed below.
  }
  std::vector<std::string> names;
  database.GetTablesList(names);
  for (const std::string& name : names) {
    TKestrinCursorState cursor;
    cursor.TableName = name;
    TKestrinTableData* table = database.FindTableData(cursor);
    if (!table || table->FieldDefs().GetCount() == 0) std::abort();
  }
  return 0;
}
