// Exchange between host variants and engine variants.
#include "kestrin/KestrinHostVariant.h"

#include <algorithm>

#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

// The host type tag chooses the engine setter. Every integer host kind carries an int64_t and is
// narrowed by static_cast, so 300 tagged varByte is stored as 44 (300 - 256).
void SetDataAsVariant(TKestrinVariant& value, const THostVariant& host) {
  // std::get throws std::bad_variant_access when the alternative the host variant holds does not
  // match what its tag promises.
  auto integer = [&] { return std::get<int64_t>(host.Value); };
  auto number = [&] { return std::get<double>(host.Value); };
  switch (host.Type) {
    case varNull:
      value.SetNull();
      return;
    case varSmallint:
      return value.SetDataAsSignedInt16(static_cast<int16_t>(integer()));
    case varInteger:
      return value.SetDataAsSignedInt32(static_cast<int32_t>(integer()));
    case varSingle:
      return value.SetDataAsSingle(static_cast<float>(number()));
    case varDouble:
      return value.SetDataAsDouble(number());
    case varCurrency:
      return value.SetDataAsCurrency(number());
    case varDate:
      return value.SetDataAsTDateTime(number());
    case varOleStr:
      return value.SetDataAsWideString(std::get<std::u16string>(host.Value));
    case varBoolean:
      return value.SetDataAsBoolean(std::get<bool>(host.Value));
    case varShortInt:
      return value.SetDataAsSignedInt8(static_cast<int8_t>(integer()));
    case varByte:
      return value.SetDataAsUnsignedInt8(static_cast<uint8_t>(integer()));
    case varWord:
      return value.SetDataAsUnsignedInt16(static_cast<uint16_t>(integer()));
    case varLongWord:
      return value.SetDataAsUnsignedInt32(static_cast<uint32_t>(integer()));
    case varString:
      return value.SetDataAsString(std::get<std::string>(host.Value));
    // Any other tag raises the engine error, and its message carries the tag's number.
    default:
      throw EKestrinException(codes::kUnsupportedVariantTypeInSetDataAsVariant, "Unsupported Variant Type %s",
                              std::to_string(host.Type));
  }
}

THostVariant GetDataAsVariant(const TKestrinVariant& value) {
  // Null is tested before the type, so a null value of any type comes back as the host null, even
  // one the switch would reject.
  if (value.GetIsNull()) return THostVariant::Null();
  switch (value.DataType()) {
    case bftChar:
    case bftVarchar:
    case bftBlob:
      return THostVariant::Text(GetDataAsHostString(value));
    case bftWideChar:
    case bftWideVarchar:
      return THostVariant::WideText(value.GetDataAsWideString());
    case bftSignedInt8:
    case bftSignedInt16:
    case bftSignedInt32:
    case bftUnsignedInt8:
    case bftUnsignedInt16:
    case bftUnsignedInt32:
      // All six integer kinds are read through the signed 32-bit getter and reported as
      // varInteger.
      return THostVariant::Integer(varInteger, value.GetDataAsSignedInt32());
    case bftSingle:
    case bftDouble:
    case bftExtended:
    case bftCurrency:
      // Floating and currency kinds become varDouble. Only bftDateTime below keeps varDate; a date
      // or a time alone is a plain double.
      return THostVariant::Number(varDouble, value.GetDataAsDouble());
    case bftDate:
      return THostVariant::Number(varDouble, value.GetDataAsTDate());
    case bftTime:
      return THostVariant::Number(varDouble, value.GetDataAsTTime());
    case bftDateTime:
      return THostVariant::Number(varDate, value.GetDataAsTDateTime());
    case bftLogical:
      return THostVariant::Boolean(value.GetDataAsBoolean());
    default:
      throw EKestrinException(codes::kUnsupportedVariantTypeInGetDataAsVariant, "Unsupported Variant Type %s",
                              BftToStr(value.DataType()));
  }
}

std::string GetDataAsHostString(const TKestrinVariant& value) {
  // Text types and null values use the variant's own string conversion. A non-null blob is copied
  // byte for byte, zero bytes included.
  if (value.DataType() != bftBlob || value.GetIsNull()) return value.GetDataAsString();
  // The size counts one trailing byte that is left out, matching the length + 1 that
  // TKestrinField::SetAsString stores. A DataSize of 5 gives 4 bytes, and std::max keeps a
  // DataSize of 0 from giving -1.
  return std::string(value.Data(), static_cast<size_t>(std::max(value.DataSize() - 1, 0)));
}

}  // namespace kestrin
