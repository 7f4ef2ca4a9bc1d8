// Loads arbitrary bytes as a table file into a memory table, then reads
// every record back in storage order and in the order of every index.
// Damage must end in an engine error that leaves the table empty, never in
// a crash, a hang or an allocation the input cannot back.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/streams/KestrinStream.h"
#include "db/storage/tables/KestrinMemEngine.h"
#include "db/values/KestrinException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestrin;
  TKestrinMemoryDatabaseData database;
  TKestrinCursorState cursor;
  cursor.TableName = "T";
  auto* table = static_cast<TKestrinMemoryTableData*>(database.CreateTableData(cursor));
  TKestrinMemoryStream stream;
  stream.Write(data, static_cast<int64_t>(size));
  stream.SetPosition(0);
  try {
    table->LoadTableFromStream(stream);
  } catch (const EKestrinException&) {
    // A failed load leaves nothing behind.
    if (table->FieldDefs().GetCount() != 0 || table->InternalGetRecordCount() != 0) std::abort();
    return 0;
  }
  std::vector<uint8_t> buffer(table->RecordBufferSize());
  cursor.RecordBuffer = buffer.data();
  std::vector<int32_t> orders = {-1};
  for (int32_t i = 0; i < table->IndexDefs().GetCount(); ++i) orders.push_back(table->IndexDefs().GetDef(i)->ObjectID);
  for (int32_t order : orders) {
    cursor.IndexID = order;
    cursor.BeforeFirst = true;
    cursor.AfterLast = false;
    try {
      for (int64_t n = 0; n <= table->InternalGetRecordCount() &&
                          table->GetRecordBuffer(cursor, grmNext) == grrOK;
           ++n) {
      }
    } catch (const EKestrinException&) {
      // Damaged index pages are reported by the index.
    }
  }
  return 0;
}
