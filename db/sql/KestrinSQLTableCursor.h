// A private cursor of the relational operators on one table's data: its
// cursor state and record buffer, stepping in record or index order
// through the table data, reading and writing field values as variants,
// appending records, and looking keys up in an index.  It is also what an
// expression binds to when it is evaluated record by record on the table
// (a scan filter), so record search can take index conditions out of it.
#pragma once

#include <cstdint>
#include <vector>

#include "db/sql/KestrinExprBinding.h"
#include "db/storage/tables/KestrinBaseEngine.h"

namespace kestrin {

class TKestrinVariant;

class TKestrinSQLTableCursor : public TKestrinExprCursor {
 public:
  // Opens `table` for session `sessionID`; the table is closed again when
  // the cursor goes (a temporary table then frees itself with its last
  // cursor).
  TKestrinSQLTableCursor(TKestrinTableData& table, int32_t sessionID, TKestrinExprSession* session);
  ~TKestrinSQLTableCursor() override;
  TKestrinSQLTableCursor(const TKestrinSQLTableCursor&) = delete;
  TKestrinSQLTableCursor& operator=(const TKestrinSQLTableCursor&) = delete;

  TKestrinTableData& Table() const { return table_; }
  TKestrinCursorState& State() { return state_; }
  int32_t FieldCount() const { return table_.FieldDefs().GetCount(); }

  // Walks index `objectID` (-1: record order) from now on.
  void SetIndex(int32_t objectID);
  // Installs a scan filter (not owned, may be null): only records that
  // satisfy it are seen.
  void SetFilter(TKestrinSearchExpression* filter);

  // Stands on the first / next record of the view; false at the end.
  bool First();
  bool Next();
  bool Eof() const { return !state_.OnRecord(); }
  int64_t RecordCount() { return table_.GetRecordCount(state_); }

  // Field `fieldNo` of `buffer` (the current record when null) into
  // `value`.  A plain field's value refers to the buffer's bytes (no
  // copy): it is valid until the buffer changes.  A large object (memo,
  // blob) is read whole into a value of its own.
  void ReadField(int32_t fieldNo, TKestrinVariant& value, const uint8_t* buffer = nullptr);
  // Makes the record buffer all null, sets field `fieldNo` from `value`
  // (converted to the field's type; a large object takes the value's bytes
  // or text without the terminating zero a variant carries), and appends
  // the buffer as a record.
  void ClearBuffer();
  void WriteField(int32_t fieldNo, const TKestrinVariant& value);
  // Whether field `fieldNo` of the record buffer holds `value` whole (nulls
  // equal, text case-sensitive): false when writing it cut text to the
  // field's size, dropped a fraction, or another value was written there
  // since.  A key built from such a buffer would find rows unequal to the
  // value.
  bool HoldsWhole(int32_t fieldNo, const TKestrinVariant& value);
  // Whether CopyFields can set field i of this cursor's table from field
  // fields[i] of a record of `source`: every pair has the same base type
  // and size and is a number, a date or time, or 8-bit text.
  bool CanCopyFields(const TKestrinTableData& source, const std::vector<int32_t>& fields) const;
  // The buffer as ClearBuffer and WriteField of each value of `record` (a
  // record of `sourceDefs`' table) would leave it, field i taking field
  // fields[i], without going through values.
  void CopyFields(const uint8_t* record, const TKestrinFieldDefs& sourceDefs,
                  const std::vector<int32_t>& fields);
  void Append();

  // WriteBlob stores `size` bytes at `data` as the value of blob field
  // `fieldNo` of the record buffer (no bytes: null); 10110 "Error -
  // operation is not supported" for a table kind without blob values.
  // ClearField makes a field null, freeing a blob value the buffer made.
  void WriteBlob(int32_t fieldNo, const void* data, int32_t size);
  void ClearField(int32_t fieldNo);
  // Checks the record buffer's constraints (their coded errors) and stores
  // it: as a new record when `stored` is null, else over the current
  // record, whose stored state `stored` is.  30410 "Error adding record" /
  // 30411 "Error updating record" when the table refuses it.  A failure
  // leaves the buffer's own blob values to Cancel.
  void Post(const uint8_t* stored);
  // Frees the blob values the record buffer made and did not store.
  void Cancel() { table_.CancelRecord(state_); }

  // Puts the cursor on the first record of the current index whose first
  // `columnCount` key columns equal those of `key` (a record buffer of the
  // table) and reads it; false when there is none.
  bool FindEqual(const uint8_t* key, int32_t columnCount);
  // Puts the cursor on record `id` and reads it; false when there is none.
  bool ReadRecord(const TKestrinRecordID& id);
  // Puts the cursor on record `id` and gives the buffer it was read into
  // (the buffer argument of ReadField, valid until the next read).  Null
  // when there is no such record.
  const uint8_t* ReadRecordInPlace(const TKestrinRecordID& id);
  // Whether the current record's first `columnCount` key columns of the
  // current index equal those of `key`.
  bool KeyEquals(const uint8_t* key, int32_t columnCount);

  std::vector<uint8_t>& Buffer() { return buffer_; }

  // TKestrinExprCursor.
  const TKestrinFieldDefs& GetFieldDefs() const override { return table_.FieldDefs(); }
  const uint8_t* GetRecordBuffer() const override { return buffer_.data(); }
  void GetBlobFieldValue(int32_t fieldNo, const uint8_t* buffer, TKestrinVariant& value) override;
  TKestrinExprSession* GetSession() override { return session_; }

 private:
  TKestrinTableData& table_;
  TKestrinExprSession* session_;
  TKestrinCursorState state_;
  std::vector<uint8_t> buffer_;
};

}  // namespace kestrin
