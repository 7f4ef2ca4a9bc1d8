// Bulk update: setting fields of every record in a cursor's view to given
// values, as constant-value updates and the referential actions need.
#include <cstring>

#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

// Checks the arguments and resolves every field name before any record changes, then takes the
// list of ids to visit. For each record it reads it into the cursor's buffer, keeps a copy as the
// old record, sets the given fields and checks the constraints against old and new. It then stores
// the record through UpdateRecord. The first failure throws, and this method does not undo records
// it already updated.
void TKestrinTableData::UpdateVisibleRecords(TKestrinCursorState& cursor, const std::vector<std::string>& fieldNames,
                                             const std::vector<const TKestrinVariant*>& values,
                                             bool skipForeignKeyChecks) {
  std::lock_guard guard(lock_);
  if (!recordManager_)
    throw EKestrinException(codes::kNilPointerOccuredInUpdateVisibleRecords, "Nil pointer occured");
  // The counts must match and be non-zero; for example, two names with one value throws with
  // ItemNo = 1, ItemCount = 2.
  if (values.empty() || values.size() != fieldNames.size())
    throw EKestrinException(codes::kInvalidItemNumberItemNoInUpdateVisibleRecords,
                            "Invalid item number - ItemNo = %d, ItemCount = %d",
                            static_cast<int32_t>(values.size()), static_cast<int32_t>(fieldNames.size()));
  if (!cursor.RecordBuffer)
    throw EKestrinException(codes::kNilPointerOccuredInUpdateVisibleRecords, "Nil pointer occured");
  std::vector<int32_t> fieldNos;
  for (const std::string& name : fieldNames) {
    int32_t fieldNo = fieldDefs_.GetDefNumberByName(name);
    if (fieldNo < 0)
      throw EKestrinException(codes::kCannotFindFieldTableInExecSQL, "Cannot find field %s in table %s", name,
                              tableName_);
    fieldNos.push_back(fieldNo);
  }
  // The ids are copied, so changes the updates make to the cursor's own list don't change which
  // records are visited.
  std::vector<TKestrinRecordID> ids;
  if (TKestrinRecordBitmap* view = RestrictedView(cursor)) {
    ids = view->Items;
  } else {
    // Only the ids are kept; the scratch buffer just gives ForEachRecord somewhere to read each
    // record.
    std::vector<uint8_t> scratch(RecordBufferSize());
    recordManager_->ForEachRecord(cursor.SessionID, scratch.data(),
                                  [&](const TKestrinRecordID& id) { ids.push_back(id); });
  }
  std::vector<uint8_t> old(RecordBufferSize());
  // The cursor's own old-record buffer comes back on every path.
  struct TRestoreOld {
    TKestrinCursorState& cursor;
    uint8_t* saved;
    ~TRestoreOld() { cursor.OldRecordBuffer = saved; }
  } restore{cursor, cursor.OldRecordBuffer};
  // The guard above is declared after `old`, so it puts the caller's pointer back before `old` is
  // freed.
  cursor.OldRecordBuffer = old.data();
  for (const TKestrinRecordID& id : ids) {
    if (!ReadRecord(cursor.SessionID, id, cursor.RecordBuffer))
      throw EKestrinException(codes::kCannotLoadRecordPageNoInUpdateVisibleRecords,
                              "Error - cannot load record (PageNo = %d, PageItemNo = %d) in table '%s'",
                              id.PageNo, id.PageItemNo, tableName_);
    std::memcpy(old.data(), cursor.RecordBuffer, old.size());
    for (size_t k = 0; k < fieldNos.size(); ++k) SetFieldValue(fieldNos[k], values[k], cursor.RecordBuffer);
    // Runs before the store, so a violation throws with this record still unchanged.
    CheckConstraints(cursor.SessionID, false, old.data(), cursor.RecordBuffer, skipForeignKeyChecks);
    // UpdateRecord takes the record to change from the cursor's RecordID.
    cursor.SetPosition({id, false, false});
    if (!UpdateRecord(cursor))
      throw EKestrinException(codes::kCannotLoadRecordPageNoInUpdateVisibleRecords,
                              "Error - cannot load record (PageNo = %d, PageItemNo = %d) in table '%s'",
                              id.PageNo, id.PageItemNo, tableName_);
  }
  // With both edge flags cleared, the cursor reads as standing on the last id it was set to.
  cursor.BeforeFirst = cursor.AfterLast = false;
}

}  // namespace kestrin
