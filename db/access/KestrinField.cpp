// Field values through the owning dataset, converted by the engine variant.
#include "kestrin/KestrinField.h"

#include <cstdint>
#include <cstring>

#include "kestrin/KestrinDataSetBase.h"

namespace kestrin {

namespace {

// The field's value through `get`, or `none` when the field is null.
template <typename T, typename Get>
T ReadAs(const TKestrinField& field, T none, Get get) {
  TKestrinVariant value;
  return field.GetValue(value) ? get(value) : none;
}

// Stores a value that `set` puts into a fresh (untyped) variant.
template <typename Set>
void WriteAs(TKestrinField& field, Set set) {
  TKestrinVariant value;
  set(value);
  field.SetValue(value);
}

// Stores `value`, of storage type `type`, through a variant that only
// refers to it for the call: no buffer is allocated and freed per value.
template <typename T>
void WriteReferenced(TKestrinField& field, const T& value, TKestrinBaseFieldType type) {
  TKestrinVariant variant;
  variant.SetData(&value, sizeof value, type, false);
  field.SetValue(variant);
}

// Whether fields of host type `type` hold binary large objects.
bool HoldsBinaryBlobs(TFieldType type) {
  return type == ftBlob || type == ftGraphic || type == ftParadoxOle || type == ftDBaseOle || type == ftTypedBinary;
}

}  // namespace

TKestrinField::TKestrinField(TKestrinDataSetBase& dataSet, std::string name, TFieldType type, int32_t size,
                             int32_t fieldNo, bool required, TFieldKind kind)
    : dataSet_(dataSet),
      name_(std::move(name)),
      type_(type),
      size_(size),
      fieldNo_(fieldNo),
      required_(required),
      kind_(kind) {}

bool TKestrinField::GetValue(TKestrinVariant& value) const {
  value.Clear(bftUnknown);
  return dataSet_.GetFieldValue(*this, value) && !value.GetIsNull();
}

void TKestrinField::SetValue(const TKestrinVariant& value) { dataSet_.SetFieldValue(*this, value); }

bool TKestrinField::IsNull() const {
  TKestrinVariant value;
  return !GetValue(value);
}

void TKestrinField::Clear() { SetValue(TKestrinVariant()); }

std::string TKestrinField::AsString() const {
  return ReadAs<std::string>(*this, "", [](const TKestrinVariant& v) { return GetDataAsHostString(v); });
}
int32_t TKestrinField::AsInteger() const {
  return ReadAs<int32_t>(*this, 0, [](const TKestrinVariant& v) { return v.GetDataAsSignedInt32(); });
}
int64_t TKestrinField::AsLargeInt() const {
  return ReadAs<int64_t>(*this, 0, [](const TKestrinVariant& v) { return v.GetDataAsSignedInt64(); });
}
double TKestrinField::AsFloat() const {
  return ReadAs<double>(*this, 0.0, [](const TKestrinVariant& v) { return v.GetDataAsDouble(); });
}
double TKestrinField::AsDateTime() const {
  return ReadAs<double>(*this, 0.0, [](const TKestrinVariant& v) { return v.GetDataAsTDateTime(); });
}
bool TKestrinField::AsBoolean() const {
  return ReadAs<bool>(*this, false, [](const TKestrinVariant& v) { return v.GetDataAsBoolean(); });
}
THostVariant TKestrinField::AsVariant() const {
  TKestrinVariant value;
  GetValue(value);
  return GetDataAsVariant(value);
}

void TKestrinField::SetAsString(const std::string& value) {
  // Text ends at its first zero, as a variant's text does; a binary blob
  // keeps every byte.  The variant refers to the string's own characters
  // and the zero behind them.
  const bool binary = HoldsBinaryBlobs(type_);
  const size_t length = binary ? value.size() : strnlen(value.c_str(), value.size());
  if (length == 0 || length >= static_cast<size_t>(INT32_MAX)) {
    WriteAs(*this, [&](TKestrinVariant& v) { v.SetDataAsString(value); });
    return;
  }
  TKestrinVariant variant;
  variant.SetData(value.c_str(), static_cast<int32_t>(length + 1), binary ? bftBlob : bftVarchar, false);
  SetValue(variant);
}
void TKestrinField::SetAsInteger(int32_t value) { WriteReferenced(*this, value, bftSignedInt32); }
void TKestrinField::SetAsLargeInt(int64_t value) { WriteReferenced(*this, value, bftSignedInt64); }
void TKestrinField::SetAsFloat(double value) { WriteReferenced(*this, value, bftDouble); }
void TKestrinField::SetAsDateTime(double value) {
  WriteAs(*this, [&](TKestrinVariant& v) { v.SetDataAsTDateTime(value); });
}
void TKestrinField::SetAsBoolean(bool value) {
  WriteAs(*this, [&](TKestrinVariant& v) { v.SetDataAsBoolean(value); });
}
void TKestrinField::SetAsVariant(const THostVariant& value) {
  // 8-bit text into a binary blob is its bytes, as AsVariant gives them.
  if (value.Type == varString && HoldsBinaryBlobs(type_)) return SetAsString(std::get<std::string>(value.Value));
  WriteAs(*this, [&](TKestrinVariant& v) { SetDataAsVariant(v, value); });
}

}  // namespace kestrin
