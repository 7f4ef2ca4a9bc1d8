// One field of an open dataset: its name, host type, size, number and kind,
// and its value in the dataset's current record, read and written as text,
// as integers, as a floating number, as a date-time or as an engine
// variant.  The dataset decides which record buffer the value lives in (the
// current record, or a key, filter or calculation buffer in those states)
// and converts between the variant and its record format.  A calculated or
// lookup field keeps its value in the calculated-fields area after the
// record data: one flag byte (non-zero: has a value) and the value in the
// engine's memory form of its type.
#pragma once

#include <cstdint>
#include <string>

#include "db/values/KestrinTypes.h"
#include "db/values/KestrinVariant.h"
#include "kestrin/KestrinDataSetTypes.h"
#include "kestrin/KestrinHostVariant.h"

namespace kestrin {

class TKestrinDataSetBase;

// Where a lookup field finds its value: the record of `LookupDataSet` whose
// `LookupKeyFields` equal this dataset's `KeyFields` (";"-separated lists of
// the same length) gives its `LookupResultField`.
struct TKestrinLookupDef {
  TKestrinDataSetBase* LookupDataSet = nullptr;
  std::string KeyFields;
  std::string LookupKeyFields;
  std::string LookupResultField;
};

class TKestrinField {
 public:
  TKestrinField(TKestrinDataSetBase& dataSet, std::string name, TFieldType type, int32_t size, int32_t fieldNo,
                bool required, TFieldKind kind = fkData);
  TKestrinField(const TKestrinField&) = delete;
  TKestrinField& operator=(const TKestrinField&) = delete;

  const std::string& FieldName() const { return name_; }
  TFieldType DataType() const { return type_; }
  int32_t Size() const { return size_; }
  // 1-based number of the field among the dataset's fields.
  int32_t FieldNo() const { return fieldNo_; }
  bool Required() const { return required_; }
  TKestrinDataSetBase& DataSet() const { return dataSet_; }
  TFieldKind FieldKind() const { return kind_; }
  bool IsCalculated() const { return kind_ != fkData; }
  // Lookup fields only.
  const TKestrinLookupDef& LookupDef() const { return lookup_; }
  void SetLookupDef(TKestrinLookupDef lookup) { lookup_ = std::move(lookup); }

  // The value in the current record (false and a null variant when null).
  bool GetValue(TKestrinVariant& value) const;
  // Stores `value` (a null variant clears the field).  The dataset must be
  // in edit, insert, set-key, calculate-fields or filter state.
  void SetValue(const TKestrinVariant& value);

  bool IsNull() const;
  void Clear();
  // Getters give "", 0 or 0.0 for a null value; conversions are the
  // variant's.  AsDateTime is a host day count with the time as fraction.
  // Text ends at its first zero, except the value of a binary blob, which
  // is all its bytes (AsString and AsVariant alike).
  std::string AsString() const;
  int32_t AsInteger() const;
  int64_t AsLargeInt() const;
  double AsFloat() const;
  double AsDateTime() const;
  bool AsBoolean() const;
  // The value as a host variant (null when null; see GetDataAsVariant).
  THostVariant AsVariant() const;
  // Setters; an empty text stores null; 8-bit text into a binary blob
  // (BLOB, graphic and the other binary kinds) keeps every byte.
  void SetAsString(const std::string& value);
  void SetAsInteger(int32_t value);
  void SetAsLargeInt(int64_t value);
  void SetAsFloat(double value);
  void SetAsDateTime(double value);
  void SetAsBoolean(bool value);
  void SetAsVariant(const THostVariant& value);

 private:
  TKestrinDataSetBase& dataSet_;
  std::string name_;
  TFieldType type_;
  int32_t size_;
  int32_t fieldNo_;
  bool required_;
  TFieldKind kind_;
  TKestrinLookupDef lookup_;

  // The dataset numbers its fields and places the calculated ones.
  friend class TKestrinDataSetBase;
  // Calculated and lookup fields: engine type of the value and its place in
  // the calculated-fields area (the flag byte; the value follows it).
  TKestrinBaseFieldType calcType_ = bftUnknown;
  int32_t calcOffset_ = 0;
  int32_t calcDataSize_ = 0;
};

}  // namespace kestrin
