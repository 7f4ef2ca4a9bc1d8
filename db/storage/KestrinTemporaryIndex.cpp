// Temporary indexes and the find-or-create lookup; see the header.
#include "db/storage/KestrinTemporaryIndex.h"

#include <mutex>
#include <string>

#include "db/storage/KestrinBaseEngine.h"
#include "db/storage/KestrinTempEngine.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

int32_t CreateTemporaryIndex(TKestrinTableData& table, TKestrinCursorState& cursor,
                             const std::vector<TKestrinIndexColumn>& columns) {
  if (columns.empty())
    throw EKestrinException(codes::kCreateTemporaryIndexNotSupported, "Error - operation is not supported");
  // The table lock covers both the name check and AddIndex, so no other holder of that lock can
  // add an index with the chosen name in between.
  std::lock_guard guard(table.Lock());
  TKestrinIndexDef def;
  // Random names are drawn until one matches no index of this table.
  do {
    def.Name = GetTemporaryName(KestrinTemporaryIndexPrefix);
  } while (table.IndexDefs().IsIndexExists(def.Name));
  def.Temporary = true;
  def.SetColumnCount(static_cast<int32_t>(columns.size()));
  // Column i of the definition is a copy of columns[i], so the caller's order becomes the key
  // order.
  for (size_t i = 0; i < columns.size(); ++i) def.GetIndexColumn(static_cast<int32_t>(i))->Assign(columns[i]);
  return table.AddIndex(cursor, def);
}

int32_t FindOrCreateIndex(TKestrinTableData& table, TKestrinCursorState& cursor,
                          const std::vector<TKestrinIndexColumn>& columns) {
  if (columns.empty())
    throw EKestrinException(codes::kTemporaryIndexWithoutColumns, "Error - operation is not supported");
  std::lock_guard guard(table.Lock());
  // These are three parallel lists with one entry per column at the same position. For example, (A
  // descending, B) gives {A,B}, {DESC,ASC} and {CASE,CASE}.
  std::vector<std::string> names, sortWords, caseWords;
  for (const TKestrinIndexColumn& column : columns) {
    names.push_back(column.Name);
    sortWords.push_back(column.Descending ? "DESC" : "ASC");
    caseWords.push_back(column.CaseInsensitive ? "NO_CASE" : "CASE");
  }
  int32_t found = table.IndexDefs().FindIndex(names, sortWords, caseWords);
  // A negative result from FindIndex means that no index matches, and only then is a new temporary
  // index built.
  return found >= 0 ? found : CreateTemporaryIndex(table, cursor, columns);
}

}  // namespace kestrin
