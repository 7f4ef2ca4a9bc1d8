// Storing a statement's value into a field of a record being written: the
// rule INSERT, UPDATE and the row copy of INSERT ... SELECT share.  A null
// value frees what the buffer holds for the field; any other value is
// written as the cursor writes values (large objects by their kind, every
// other value converted to the field's type).
#pragma once

#include <cstdint>

namespace kestrin {

class TKestrinSQLTableCursor;
class TKestrinVariant;

// Stores `value` into field `fieldNo` of `cursor`'s record buffer.  30359
// "Value is Null" without a value object; a null value makes the field
// null, and so does empty text for a memo.  Conversion errors of the value
// pass through.
void SetKestrinVariantIntoField(const TKestrinVariant* value, TKestrinSQLTableCursor& cursor, int32_t fieldNo);

}  // namespace kestrin
