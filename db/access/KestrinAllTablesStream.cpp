// Saving and loading every table of a database through one stream.
#include "db/access/KestrinAllTablesStream.h"

#include <mutex>
#include <string>
#include <vector>

#include "db/storage/streams/KestrinStream.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

namespace {

constexpr int32_t kCountWrite = codes::kAllTablesStreamCountWrite;
constexpr int32_t kCountRead = codes::kAllTablesStreamCountRead;

// The table data named `name` (ignoring case) that was there before
// `loaded`, the newest table of the database; null when none.
TKestrinTableData* FindOlder(TKestrinDatabaseData& database, const std::string& name, TKestrinTableData* loaded) {
  TKestrinCursorState probe;
  probe.TableName = name;
  TKestrinTableData* found = database.FindTableData(probe);
  return found == loaded ? nullptr : found;
}

}  // namespace

void SaveAllTablesToStream(TKestrinDatabaseData& database, TKestrinStream& stream,
                           TKestrinCompressionAlgorithm algorithm, uint8_t level, int32_t blockSize) {
  std::lock_guard guard(database.Lock());
  std::vector<std::string> names;
  database.GetTablesList(names);
  SaveValueToStream<int32_t>(stream, static_cast<int32_t>(names.size()), kCountWrite);
  for (const std::string& name : names) {
    TKestrinCursorState cursor;
    cursor.TableName = name;
    database.FindTableData(cursor)->SaveTableToStream(stream, algorithm, level, blockSize);
  }
}

void LoadAllTablesFromStream(TKestrinDatabaseData& database, TKestrinStream& stream) {
  std::lock_guard guard(database.Lock());
  int32_t count = LoadValueFromStream<int32_t>(stream, kCountRead);
  if (count < 0) throw EKestrinException(kCountRead, "Invalid table count = %d", count);
  for (int32_t i = 0; i < count; ++i) {
    // Load into a table of its own first: the stream names the table.
    TKestrinCursorState cursor;
    TKestrinTableData* loaded = database.CreateTableData(cursor);
    TKestrinTableData* old = nullptr;
    {
      TKestrinOnFailure freeLoaded([&] { database.FreeTableData(loaded); });
      loaded->LoadTableFromStream(stream);
      old = FindOlder(database, loaded->TableName(), loaded);
      if (old && old->OpenCursorCount() > 0)
        throw EKestrinException(codes::kCannotLoadTableTableOpen,
                                "Cannot load table '%s'. Table is open by another dataset", old->TableName());
    }
    if (old) database.FreeTableData(old);
  }
}

}  // namespace kestrin
