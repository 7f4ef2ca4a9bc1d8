// The operators' private table cursor; see the header.
#include "db/sql/KestrinSQLTableCursor.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/streams/KestrinBLOBAccess.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/storage/tables/KestrinTempEngine.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinVariant.h"

namespace kestrin {

TKestrinSQLTableCursor::TKestrinSQLTableCursor(TKestrinTableData& table, int32_t sessionID,
                                               TKestrinExprSession* session)
    : table_(table), session_(session) {
  state_.SessionID = sessionID;
  state_.TableName = table.TableName();
  // The table is opened before InitCursor prepares the state for it.
  table_.OpenTable(state_);
  table_.InitCursor(state_);
  // The buffer is zero-filled at the table's record size. The state keeps a pointer into the
  // vector, so buffer_ must never be resized after this.
  buffer_.assign(static_cast<size_t>(table_.RecordBufferSize()), 0);
  state_.RecordBuffer = buffer_.data();
}

// Closing may free a temporary table whose last cursor this was.
TKestrinSQLTableCursor::~TKestrinSQLTableCursor() { table_.CloseTable(state_); }

void TKestrinSQLTableCursor::SetIndex(int32_t objectID) {
  state_.IndexID = objectID;
  // The record set built for the old index is dropped. The cursor goes before the first record, so
  // the next Next starts from the beginning of the new order.
  state_.RecordBitmap.Clear();
  state_.BeforeFirst = true;
  state_.AfterLast = false;
}

void TKestrinSQLTableCursor::SetFilter(TKestrinSearchExpression* filter) {
  state_.SQLFilter = filter;
  // The record set built for the previous filter is dropped.
  state_.RecordBitmap.Clear();
}

bool TKestrinSQLTableCursor::First() {
  // First only resets the position and then reuses Next.
  state_.BeforeFirst = true;
  state_.AfterLast = false;
  return Next();
}

bool TKestrinSQLTableCursor::Next() {
  // Once past the end, Next stays false without asking the table again.
  if (state_.AfterLast) return false;
  if (table_.GetRecordBuffer(state_, grmNext) == grrOK) return true;
  // Any result other than grrOK ends the walk, and both flags then mark the position past the end.
  state_.BeforeFirst = false;
  state_.AfterLast = true;
  return false;
}

void TKestrinSQLTableCursor::ReadField(int32_t fieldNo, TKestrinVariant& value, const uint8_t* buffer) {
  const TKestrinFieldDef* def = table_.FieldDefs().GetFieldDef(fieldNo);
  // A null `buffer` means the cursor's own record buffer.
  const uint8_t* record = buffer ? buffer : buffer_.data();
  // The null flag is tested first. A null keeps the field's type, and no bytes are read for it.
  if (CheckNullFlag(record, fieldNo))
    value.Clear(def->BaseFieldType);
  else if (IsBLOBFieldType(def->BaseFieldType))
    GetBlobFieldValue(fieldNo, record, value);
  else
    value.SetData(record + def->MemoryOffset, def->MemoryDataSize, def->BaseFieldType, false);
}

void TKestrinSQLTableCursor::GetBlobFieldValue(int32_t fieldNo, const uint8_t* buffer, TKestrinVariant& value) {
  // The table reads the value through the cursor's record buffer; it is
  // pointed at `buffer` for the read only.
  TKestrinBLOBValue blob;
  {
    // The table reads the blob through state_.RecordBuffer. The own pointer is saved so it can be
    // put back.
    uint8_t* own = state_.RecordBuffer;
    state_.RecordBuffer = const_cast<uint8_t*>(buffer ? buffer : buffer_.data());
    // The buffer is restored on leaving this block, even when OpenBLOBValue throws.
    TKestrinOnExit restore([&] { state_.RecordBuffer = own; });
    blob = OpenBLOBValue(table_, state_, fieldNo, true);
  }
  // The blob value was opened from `buffer`, so this read runs after the cursor's own buffer is
  // back in place.
  ReadBLOBValue(blob, *table_.FieldDefs().GetFieldDef(fieldNo), fieldNo, value);
}

void TKestrinSQLTableCursor::ClearBuffer() {
  // Field bytes are zeroed first, and then the leading null-flag bytes are set to 0xFF, so every
  // field is flagged null.
  std::fill(buffer_.begin(), buffer_.end(), 0);
  std::fill(buffer_.begin(), buffer_.begin() + NullFlagsSize(FieldCount()), 0xFF);
}

bool TKestrinSQLTableCursor::HoldsWhole(int32_t fieldNo, const TKestrinVariant& value) {
  TKestrinVariant stored;
  // Reads back what the write actually stored in the buffer and compares it with the value that
  // was given.
  ReadField(fieldNo, stored, buffer_.data());
  return stored.Compare(value, false, false, false) == cmprEqual;
}

void TKestrinSQLTableCursor::WriteField(int32_t fieldNo, const TKestrinVariant& value) {
  const TKestrinFieldDefs& defs = table_.FieldDefs();
  const TKestrinFieldDef* def = defs.GetFieldDef(fieldNo);
  if (value.GetIsNull()) {
    // A null pointer to SetFieldData marks the field null.
    SetFieldData(fieldNo, defs, nullptr, buffer_.data());
    return;
  }
  if (def->BaseFieldType == bftBlob && value.DataType() == bftBlob) {
    // A binary value carries a terminating zero in a variant, as text does;
    // the zero is not part of the value.
    WriteBlob(fieldNo, value.Data(), std::max(value.DataSize() - 1, 0));
  } else if (def->BaseFieldType == bftBlob || def->BaseFieldType == bftClob) {
    // Any other value written into a blob or memo field is stored as its 8-bit text.
    std::string text = value.GetDataAsString();
    WriteBlob(fieldNo, text.data(), static_cast<int32_t>(text.size()));
  } else if (def->BaseFieldType == bftWideClob) {
    std::u16string text = value.GetDataAsWideString();
    // The byte count is twice the number of UTF-16 units, for example 3 characters give 6 bytes.
    WriteBlob(fieldNo, text.data(), static_cast<int32_t>(text.size() * sizeof(char16_t)));
  } else if (IsWideStringFieldType(def->BaseFieldType)) {
    std::u16string text = value.GetDataAsWideString();
    // Text fields get zero-terminated text, while other fields get their raw bytes.
    SetFieldData(fieldNo, defs, text.c_str(), buffer_.data());
  } else if (IsStringFieldType(def->BaseFieldType)) {
    std::string text = value.GetDataAsString();
    SetFieldData(fieldNo, defs, text.c_str(), buffer_.data());
  } else if (value.DataType() == def->BaseFieldType && value.DataSize() >= def->MemoryDataSize) {
    // Same type: the value's bytes are the field's.
    SetFieldData(fieldNo, defs, value.Data(), buffer_.data());
  } else {
    // The copy is cast only when its type differs. The zeroed field-sized area leaves zeros
    // wherever the converted value is shorter than the field.
    TKestrinVariant converted;
    converted.Assign(value, true);
    if (converted.DataType() != def->BaseFieldType) converted.Cast(def->BaseFieldType);
    std::vector<uint8_t> data(static_cast<size_t>(def->MemoryDataSize), 0);
    converted.CopyDataToAddress(data.data(), def->MemoryDataSize);
    SetFieldData(fieldNo, defs, data.data(), buffer_.data());
  }
}

namespace {

// The kinds of field whose bytes are their value, so that a value read
// out and written back gives the same bytes; text up to its end.
bool IsCopiedByBytes(TKestrinBaseFieldType type) {
  // This relies on the enum order: every type from bftSignedInt8 to bftDateTime counts, along with
  // bftChar and bftVarchar.
  return type == bftChar || type == bftVarchar || (type >= bftSignedInt8 && type <= bftDateTime);
}

}  // namespace

bool TKestrinSQLTableCursor::CanCopyFields(const TKestrinTableData& source,
                                           const std::vector<int32_t>& fields) const {
  const TKestrinFieldDefs& defs = table_.FieldDefs();
  const TKestrinFieldDefs& sourceDefs = source.FieldDefs();
  // There must be exactly one source field for each target field, given in target order.
  if (static_cast<int32_t>(fields.size()) != defs.GetCount()) return false;
  for (size_t i = 0; i < fields.size(); ++i) {
    // A source index outside the source table's fields rules the copy out instead of being read.
    if (fields[i] < 0 || fields[i] >= sourceDefs.GetCount()) return false;
    const TKestrinFieldDef* def = defs.GetFieldDef(static_cast<int32_t>(i));
    const TKestrinFieldDef* from = sourceDefs.GetFieldDef(fields[i]);
    if (def->BaseFieldType != from->BaseFieldType || def->MemoryDataSize != from->MemoryDataSize ||
        !IsCopiedByBytes(def->BaseFieldType))
      return false;
  }
  return true;
}

void TKestrinSQLTableCursor::CopyFields(const uint8_t* record, const TKestrinFieldDefs& sourceDefs,
                                        const std::vector<int32_t>& fields) {
  // Starting all null means a skipped field stays null.
  ClearBuffer();
  const TKestrinFieldDefs& defs = table_.FieldDefs();
  for (size_t i = 0; i < fields.size(); ++i) {
    // A null source field leaves the target field null.
    if (CheckNullFlag(record, fields[i])) continue;
    const TKestrinFieldDef* def = defs.GetFieldDef(static_cast<int32_t>(i));
    const uint8_t* from = record + sourceDefs.GetFieldDef(fields[i])->MemoryOffset;
    size_t size = static_cast<size_t>(def->MemoryDataSize);
    // Text is written up to its end; empty text is null.
    if (IsStringFieldType(def->BaseFieldType)) {
      // The text length is bounded by size - 1, which keeps the last byte for the terminator.
      // Example: a field of memory size 11 holding "abc" copies 3 bytes, and the zeroed rest ends
      // the text.
      size = strnlen(reinterpret_cast<const char*>(from), size - 1);
      // Empty text is skipped, so it stays flagged null.
      if (size == 0) continue;
    }
    std::copy(from, from + size, buffer_.begin() + def->MemoryOffset);
    SetNullFlag(buffer_.data(), static_cast<int32_t>(i), false);
  }
}

void TKestrinSQLTableCursor::Append() {
  // Append stores the buffer as it stands: unlike Post, it takes no lock and checks no
  // constraints.
  if (!table_.InsertRecord(state_))
    throw EKestrinException(codes::kCannotCopyRecordsLog, "Error - cannot copy records, error log: %s",
                            "the record was refused");
}

void TKestrinSQLTableCursor::WriteBlob(int32_t fieldNo, const void* data, int32_t size) {
  // Opens the field's blob value for writing, not for reading (false).
  TKestrinBLOBValue blob = OpenBLOBValue(table_, state_, fieldNo, false);
  if (size > 0) blob.Stream->Write(data, size);
  // An empty value is a change too: it makes the field null.
  blob.Stream->Modified = true;
  StoreBLOBValue(table_, state_, fieldNo, blob);
}

void TKestrinSQLTableCursor::ClearField(int32_t fieldNo) {
  // Only a non-null blob value that this buffer itself modified is freed here. Every other field
  // is just flagged null.
  if (IsBLOBFieldType(table_.FieldDefs().GetFieldDef(fieldNo)->BaseFieldType) &&
      !CheckNullFlag(buffer_.data(), fieldNo) && table_.IsBLOBModified(buffer_.data(), fieldNo)) {
    table_.ClearBLOBFieldInRecordBuffer(buffer_.data(), fieldNo);
    return;
  }
  SetFieldData(fieldNo, table_.FieldDefs(), nullptr, buffer_.data());
}

void TKestrinSQLTableCursor::Post(const uint8_t* stored) {
  // One lock covers the constraint check and the insert or update, so both see the same table
  // state.
  std::lock_guard guard(table_.Lock());
  // A null `stored` tells both the constraint check and the branch below that this is an insert.
  table_.CheckConstraints(state_.SessionID, stored == nullptr, stored, buffer_.data());
  if (!stored) {
    if (!table_.InsertRecord(state_)) throw EKestrinException(codes::kAddingRecord, "Error adding record");
  } else if (!table_.UpdateRecord(state_)) {
    throw EKestrinException(codes::kUpdatingRecord, "Error updating record");
  }
}

bool TKestrinSQLTableCursor::FindEqual(const uint8_t* key, int32_t columnCount) {
  // The key is copied at the length of this cursor's own buffer, so `key` must be a full record
  // buffer of this table.
  state_.KeyBuffer.assign(key, key + buffer_.size());
  state_.KeyColumnCount = columnCount;
  // FindKey only positions the cursor; the record is read into the buffer afterwards.
  if (!table_.FindKey(state_, scEqual)) return false;
  return table_.GetRecordBuffer(state_, grmCurrent) == grrOK;
}

bool TKestrinSQLTableCursor::ReadRecord(const TKestrinRecordID& id) {
  state_.RecordID = id;
  // Both flags are cleared so that the record id counts as the current position.
  state_.BeforeFirst = state_.AfterLast = false;
  return table_.GetRecordBuffer(state_, grmCurrent) == grrOK;
}

const uint8_t* TKestrinSQLTableCursor::ReadRecordInPlace(const TKestrinRecordID& id) {
  return ReadRecord(id) ? buffer_.data() : nullptr;
}

bool TKestrinSQLTableCursor::KeyEquals(const uint8_t* key, int32_t columnCount) {
  // The comparison uses the cursor's current index; 0 means equal.
  return table_.IndexManager()->CompareRecordBuffersByIndex(state_.IndexID, buffer_.data(), columnCount,
                                                            key) == 0;
}

}  // namespace kestrin
