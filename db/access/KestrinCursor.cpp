// The cursor's record and field logic: buffer layout, bookmarks inside a
// buffer, the mapping of visible to table fields and the exchange of field
// values with variants.
#include "db/access/KestrinCursor.h"

#include <algorithm>
#include <cstring>

#include "db/storage/records/KestrinRecordBuffer.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinValueCompare.h"
#include "db/values/KestrinVariant.h"

namespace kestrin {

namespace {

// 8-bit text of fixed or varying width: either kind is stored from the
// other's bytes as they stand (up to the first zero; an empty text is
// null), which is all a conversion between them would do.
bool IsAnsiCharacterType(TKestrinBaseFieldType type) { return type == bftChar || type == bftVarchar; }

}  // namespace

TKestrinCursor::~TKestrinCursor() = default;

// Offsets must be recomputed before the buffer size is read, because the size comes from them. An
// empty kept projection counts as none and is replaced by all table fields.
void TKestrinCursor::InitFieldDefs(const TKestrinFieldDefs& tableFields) {
  FieldDefs.Assign(tableFields);
  FieldDefs.RecalcFieldOffsets();
  recordDataSize_ = FieldDefs.GetMemoryRecordBufferSize();
  if (KeepVisibleFieldDefs && VisibleFieldDefs.GetCount() > 0) return;
  VisibleFieldDefs.Assign(tableFields);
  // Each fresh visible definition points at the table field with the same number, so TableFieldNo
  // is the identity until a projection is applied.
  for (int32_t i = 0; i < VisibleFieldDefs.GetCount(); ++i) VisibleFieldDefs.GetFieldDef(i)->FieldNo = i;
}

// The key buffer is the record buffer without its final bookmark-flag byte: with 40 bytes of
// record data, a key buffer is 46 bytes and a record buffer 47.
void TKestrinCursor::InternalInitKeyBuffer(uint8_t* buffer) const {
  std::memset(buffer, 0, static_cast<size_t>(KeyBufferSize()));
  for (int32_t i = 0; i < FieldDefs.GetCount(); ++i) SetNullFlag(buffer, i, true);
}

TKestrinRecordID TKestrinCursor::GetBookmarkRecordID(const uint8_t* buffer) const {
  TKestrinRecordID id;
  // Copied with memcpy because the id sits at offset RecordDataSize, which need not suit the id
  // type's alignment.
  std::memcpy(&id, buffer + BookmarkOffset(), sizeof id);
  return id;
}

void TKestrinCursor::SetBookmarkRecordID(uint8_t* buffer, const TKestrinRecordID& id) const {
  std::memcpy(buffer + BookmarkOffset(), &id, sizeof id);
}

int32_t TKestrinCursor::TableFieldNo(int32_t fieldNo) const {
  if (fieldNo < 0 || fieldNo >= VisibleFieldCount())
    throw EKestrinException(codes::kVisibleFieldNoOutOfRange,
                            "Invalid field number - FieldNo = %d, FieldCount = %d", fieldNo,
                            VisibleFieldCount());
  // This second check catches a kept projection whose stored table number lies beyond a table
  // redefined with fewer fields.
  int32_t tableNo = VisibleFieldDefs.GetFieldDef(fieldNo)->FieldNo;
  if (tableNo < 0 || tableNo >= FieldDefs.GetCount())
    throw EKestrinException(codes::kTableFieldNoOutOfRange,
                            "Invalid field number - FieldNo = %d, FieldCount = %d", tableNo,
                            FieldDefs.GetCount());
  return tableNo;
}

int32_t TKestrinCursor::CheckedFieldNo(int32_t fieldNo, bool byTableField, int32_t visibleCode,
                                       int32_t tableCode) const {
  // Table numbers are checked against the table's count and use tableCode. Visible numbers are
  // checked against the visible count, use visibleCode and are then mapped: a projection of table
  // fields 4, 0, 2 turns visible field 0 into table field 4.
  int32_t count = byTableField ? FieldDefs.GetCount() : VisibleFieldCount();
  if (fieldNo < 0 || fieldNo >= count)
    throw EKestrinException(byTableField ? tableCode : visibleCode,
                            "Invalid field number - FieldNo = %d, FieldCount = %d", fieldNo, count);
  return byTableField ? fieldNo : TableFieldNo(fieldNo);
}

void TKestrinCursor::GetFieldValue(TKestrinVariant& value, int32_t fieldNo, bool byTableField,
                                   const uint8_t* buffer) {
  int32_t tableNo = CheckedFieldNo(fieldNo, byTableField, codes::kGetVisibleFieldNoOutOfRange,
                                   codes::kGetTableFieldNoOutOfRange);
  // Without a buffer argument the current record buffer is used; when that is unset too, the call
  // throws instead of reading through null.
  if (!buffer) buffer = RecordBuffer;
  if (!buffer) throw EKestrinException(codes::kNilPointerOccuredInGetFieldValue, "Nil pointer occured");
  const TKestrinFieldDef* field = FieldDefs.GetFieldDef(tableNo);
  // The null flag is tested first, so a null blob never reaches the blob routine and yields a
  // cleared variant carrying the field's type.
  if (CheckNullFlag(buffer, tableNo)) {
    value.Clear(field->BaseFieldType);
  } else if (IsBLOBFieldType(field->BaseFieldType)) {
    GetBlobFieldValue(tableNo, buffer, value);
  } else {
    value.SetData(buffer + field->MemoryOffset, field->MemoryDataSize, field->BaseFieldType, true);
  }
}

void TKestrinCursor::SetFieldValue(const TKestrinVariant& value, int32_t fieldNo, bool byTableField,
                                   uint8_t* buffer) {
  int32_t tableNo = CheckedFieldNo(fieldNo, byTableField, codes::kSetVisibleFieldNoOutOfRange,
                                   codes::kSetTableFieldNoOutOfRange);
  if (!buffer) buffer = RecordBuffer;
  if (!buffer) throw EKestrinException(codes::kNilPointerOccuredInGetFieldValue, "Nil pointer occured");
  const TKestrinFieldDef* field = FieldDefs.GetFieldDef(tableNo);
  // A blob's stored value is released through the blob routine before the null flag is set.
  if (value.GetIsNull()) {
    if (IsBLOBFieldType(field->BaseFieldType)) SetBlobFieldValue(tableNo, buffer, nullptr, 0);
    SetNullFlag(buffer, tableNo, true);
    return;
  }
  // A value of the field's own type needs no conversion.
  TKestrinBufferPtr cast;
  const char* data = value.Data();
  int32_t size = value.DataSize();
  // A value is cast into a new buffer when its type differs from the field's, except between fixed
  // and varying 8-bit text, whose bytes are stored as they stand.
  if (value.DataType() != field->BaseFieldType &&
      !(IsAnsiCharacterType(value.DataType()) && IsAnsiCharacterType(field->BaseFieldType))) {
    cast.reset(CastToNewBuffer(value.Data(), value.DataType(), field->BaseFieldType, size));
    // A value that cannot be cast makes the field null instead of raising an error.
    if (!cast) {
      SetNullFlag(buffer, tableNo, true);
      return;
    }
    data = cast.get();
  }
  if (IsBLOBFieldType(field->BaseFieldType)) {
    // Text blobs are stored without their terminator.  A binary value
    // carries a terminating zero in a variant, as text does; zeros before
    // it are part of the value.
    int32_t length = size;
    // Wide text counts two bytes per character, so "ab" gives 4. A binary value of size 5 drops
    // its terminator and gives 4, and size 0 stays 0 through max. 8-bit text stops at the first
    // zero within size, so "abc" with size 4 gives 3. Other blob types keep size.
    if (IsWideStringFieldType(field->BaseFieldType))
      length = static_cast<int32_t>(ReadWideText(data).size() * 2);
    else if (field->BaseFieldType == bftBlob)
      length = std::max(size - 1, 0);
    else if (HoldsAnsiText(field->BaseFieldType))
      length = static_cast<int32_t>(strnlen(data, static_cast<size_t>(size)));
    SetBlobFieldValue(tableNo, buffer, data, length);
  } else if (IsWideStringFieldType(field->BaseFieldType)) {
    SetFieldData(tableNo, FieldDefs, ReadWideText(data).c_str(), buffer);
  } else if (IsStringFieldType(field->BaseFieldType)) {
    SetFieldData(tableNo, FieldDefs, data, buffer);
  } else {
    // A fixed-size value shorter than the field's MemoryDataSize is rejected before SetFieldData
    // writes it, for example 4 bytes into an 8-byte field.
    if (size < field->MemoryDataSize)
      throw EKestrinException(codes::kBufferSizeExceeded, "Buffer size exceeded");
    SetFieldData(tableNo, FieldDefs, data, buffer);
  }
}

void TKestrinCursor::ApplyProjection(const std::vector<std::string>& fieldNames,
                                     const std::vector<std::string>& newNames) {
  // Lengths are checked before emptiness, so an empty field list with a non-empty rename list
  // reports the length error.
  if (!newNames.empty() && newNames.size() != fieldNames.size())
    throw EKestrinException(codes::kProjectionListLengthsDiffer,
                            "Error - different lists length. L1 = %d, L2 = %d",
                            static_cast<int32_t>(fieldNames.size()), static_cast<int32_t>(newNames.size()));
  if (fieldNames.empty())
    throw EKestrinException(codes::kProjectionWithoutFields,
                            "No fields were specified while setting projection");
  TKestrinFieldDefs visible;
  for (size_t i = 0; i < fieldNames.size(); ++i) {
    int32_t tableNo = FieldDefs.GetDefNumberByName(fieldNames[i]);
    if (tableNo < 0)
      throw EKestrinException(codes::kProjectionFieldNotFound, "Cannot find field %s", fieldNames[i]);
    // Clone returns the base type, which is cast back to a field definition. The copy leaves the
    // table's own definition untouched, and its FieldNo becomes the table number that TableFieldNo
    // maps to.
    std::unique_ptr<TKestrinMetaObjectDef> copy = FieldDefs.GetFieldDef(tableNo)->Clone();
    auto* field = static_cast<TKestrinFieldDef*>(copy.get());
    field->FieldNo = tableNo;
    // An empty entry in newNames keeps the table field's name.
    if (!newNames.empty() && !newNames[i].empty()) field->Name = newNames[i];
    visible.Add(std::move(copy));
  }
  // The list is built in full before it is assigned, so an unknown name that throws mid-loop
  // leaves the earlier projection in place.
  VisibleFieldDefs.Assign(visible);
  // Set so that the next InitFieldDefs keeps this projection instead of resetting to all fields.
  KeepVisibleFieldDefs = true;
}

}  // namespace kestrin
