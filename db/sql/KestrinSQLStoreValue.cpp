// Storing a value into a field; see the header.
#include "db/sql/KestrinSQLStoreValue.h"

#include "db/sql/KestrinSQLTableCursor.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinVariant.h"

namespace kestrin {

void SetKestrinVariantIntoField(const TKestrinVariant* value, TKestrinSQLTableCursor& cursor, int32_t fieldNo) {
  // Without a value object there is nothing to store, which is an error; a value that is null is a
  // different case and is handled just below.
  if (!value) throw EKestrinException(codes::kValueNullInSetKestrinVariantIntoField, "Value is Null");
  // A null value goes through ClearField, which also frees a blob value the record buffer made,
  // and not through WriteField.
  if (value->GetIsNull()) {
    cursor.ClearField(fieldNo);
    return;
  }
  cursor.WriteField(fieldNo, *value);
}

}  // namespace kestrin
