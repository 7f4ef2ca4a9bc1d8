// Blob values of the two table kinds that keep them (memory and temporary
// table data): opening the value of a record buffer's blob field, storing a
// written value back into the buffer, and reading a value whole into a
// variant.  Cursors of every layer go through these instead of asking
// which kind of table they have.
#pragma once

#include <cstdint>

#include "db/storage/tables/KestrinBaseEngine.h"

namespace kestrin {

class TKestrinVariant;

// Opens blob field `fieldNo` of the cursor's record buffer: with
// `keepValue` the stored value, else an empty one to write.  10110 "Error -
// operation is not supported" for a table kind without blob values; the
// table kind's own errors otherwise.
TKestrinBLOBValue OpenBLOBValue(TKestrinTableData& table, TKestrinCursorState& cursor, int32_t fieldNo,
                                bool keepValue);
// Puts a written value into the cursor's record buffer (nothing when it was
// not written; an empty value makes the field null).  10110 as above.
void StoreBLOBValue(TKestrinTableData& table, TKestrinCursorState& cursor, int32_t fieldNo, TKestrinBLOBValue& value);
// Reads the whole of `blob` into `value`, typed as `field` (text gets its
// terminating zero, two bytes for wide text); an empty binary value is
// null.
// 10117 "Cannot read BLOB field. FieldNo = %d" when the stream falls short.
void ReadBLOBValue(TKestrinBLOBValue& blob, const TKestrinFieldDef& field, int32_t fieldNo, TKestrinVariant& value);

}  // namespace kestrin
