// Blob values of memory and temporary tables; see the header.
#include "db/storage/streams/KestrinBLOBAccess.h"

#include <vector>

#include "db/storage/tables/KestrinMemEngine.h"
#include "db/storage/tables/KestrinTempEngine.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinValueCompare.h"
#include "db/values/KestrinVariant.h"

namespace kestrin {

namespace {

// Runs `operation` with the blob routines of the table's kind (both kinds
// keep their blob values alike).
template <typename F>
decltype(auto) WithBlobTable(TKestrinTableData& table, F&& operation) {
  // The memory kind is tried first, then the temporary kind; the lambda is generic, so one body
  // serves both types, and both calls must return the same type for decltype(auto) to deduce.
  if (auto* memory = dynamic_cast<TKestrinMemoryTableData*>(&table)) return operation(*memory);
  if (auto* temporary = dynamic_cast<TKestrinTemporaryTableData*>(&table)) return operation(*temporary);
  // Any other table kind ends here, so callers never get a default result.
  throw EKestrinException(codes::kInvalidFieldNumberFieldNoInInternalCreateBlobStream,
                          "Error - operation is not supported");
}

}  // namespace

TKestrinBLOBValue OpenBLOBValue(TKestrinTableData& table, TKestrinCursorState& cursor, int32_t fieldNo,
                                bool keepValue) {
  // keepValue is only passed through; the table kind decides whether the stream shows the stored
  // value or an empty one.
  return WithBlobTable(table, [&](auto& kind) { return kind.InternalCreateBlobStream(cursor, fieldNo, keepValue); });
}

void StoreBLOBValue(TKestrinTableData& table, TKestrinCursorState& cursor, int32_t fieldNo, TKestrinBLOBValue& value) {
  WithBlobTable(table, [&](auto& kind) {
    kind.WriteBLOBFieldToRecordBuffer(cursor, fieldNo, value);
    // The 0 is returned only so that WithBlobTable can deduce a return type; it is discarded.
    return 0;
  });
}

void ReadBLOBValue(TKestrinBLOBValue& blob, const TKestrinFieldDef& field, int32_t fieldNo, TKestrinVariant& value) {
  int64_t size = blob.Stream->GetSize();
  // The terminator bytes stay zero from the vector's fill and are never read from the stream; e.g.
  // a 10-byte wide string gives a 12-byte buffer.
  int32_t terminator = IsWideStringFieldType(field.BaseFieldType) ? 2 : HoldsAnsiText(field.BaseFieldType) ? 1 : 0;
  std::vector<char> bytes(static_cast<size_t>(size + terminator), 0);
  // The stream is rewound first because earlier use may have left it anywhere.
  blob.Stream->SetPosition(0);
  if (size > 0 && blob.Stream->Read(bytes.data(), size) != size)
    throw EKestrinException(codes::kCannotReadBlobField, "Cannot read BLOB field. FieldNo = %d", fieldNo);
  // Only an empty non-text value gets here, since text always adds a terminator.
  if (bytes.empty()) {
    value.Clear(field.BaseFieldType);
    return;
  }
  // The size passed includes the terminator bytes.
  value.SetData(bytes.data(), static_cast<int32_t>(bytes.size()), field.BaseFieldType, true);
}

}  // namespace kestrin
