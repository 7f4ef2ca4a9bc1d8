// Storing a value into a field; see the header.
#include "db/sql/KestrinSQLStoreValue.h"

#include <string>

#include "db/sql/KestrinSQLTableCursor.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinVariant.h"

namespace kestrin {

void SetKestrinVariantIntoField(const TKestrinVariant* value, TKestrinSQLTableCursor& cursor, int32_t fieldNo) {
  if (!value) throw EKestrinException(30359, "Value is Null");
  if (value->GetIsNull()) {
    cursor.ClearField(fieldNo);
    return;
  }
  switch (cursor.GetFieldDefs().GetFieldDef(fieldNo)->BaseFieldType) {
    case bftBlob:
      cursor.WriteBlob(fieldNo, value->Data(), value->DataSize());
      return;
    case bftClob: {
      std::string text = value->GetDataAsString();
      cursor.WriteBlob(fieldNo, text.data(), static_cast<int32_t>(text.size()));
      return;
    }
    case bftWideClob: {
      std::u16string text = value->GetDataAsWideString();
      cursor.WriteBlob(fieldNo, text.data(), static_cast<int32_t>(text.size() * sizeof(char16_t)));
      return;
    }
    default:
      cursor.WriteField(fieldNo, *value);
  }
}

}  // namespace kestrin
