// TKestrinVariant, the engine's one value type: a typed, nullable value held
// in a small buffer laid out exactly like a field of a record buffer.
// Expression results, query parameters, defaults, aggregate accumulators and
// search keys are variants; their comparison is CompareValueBuffers.
//
// An empty string is never stored: setting one leaves the variant without a
// buffer, so it reads as null.
#pragma once

#include <cstdint>
#include <string>

#include "db/values/KestrinConverts.h"
#include "db/values/KestrinTypes.h"
#include "db/values/KestrinValueCompare.h"

namespace kestrin {

// The byte transport of a variant's stream form.  Read and Write move up to
// `count` bytes and return how many they moved (the signatures of the
// engine's streams).
class TKestrinByteStream {
 public:
  virtual ~TKestrinByteStream() = default;
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
};

class TKestrinVariant {
 public:
  // A null value of type `dataType`.
  explicit TKestrinVariant(TKestrinBaseFieldType dataType = bftUnknown) : DataType_(dataType) {}
  virtual ~TKestrinVariant();
  TKestrinVariant(const TKestrinVariant&) = delete;
  TKestrinVariant& operator=(const TKestrinVariant&) = delete;

  // Stream form: type byte, null flag (255 null, 0 value), then for a value
  // its size (32 bits) and its bytes.  Write errors 10179-10182 and read
  // errors 10183-10186 name the field that failed; a read also fails with
  // the field's code when the stored type, size or text is not one a
  // variant can hold.  A failed load leaves the variant null.
  virtual void LoadFromStream(TKestrinByteStream& stream);
  virtual void SaveToStream(TKestrinByteStream& stream) const;

  // Takes `source`'s type, size and null flag; with `copyData` a private
  // copy of its buffer, otherwise a reference to it (valid while the source
  // keeps it).
  virtual void Assign(const TKestrinVariant& source, bool copyData);

  TKestrinBaseFieldType DataType() const { return DataType_; }
  int32_t DataSize() const { return DataSize_; }
  const char* Data() const { return Data_; }
  bool IsReference() const { return IsReference_; }
  bool GetIsNull() const { return NullFlag_ != 0 || Data_ == nullptr; }

  // Frees an owned buffer and becomes a null of type `dataType`.
  void Clear(TKestrinBaseFieldType dataType);
  // Marks the value null; type and buffer stay.
  void SetNull() { NullFlag_ = 255; }
  // 0 makes the value null; otherwise the variant gets an owned, zeroed
  // buffer of `size` bytes and is not null.
  void SetDataSize(int32_t size);
  // Converts to `dataType` like Cast, but a value that cannot be converted
  // leaves a null of the new type instead of an error.
  void SetDataType(TKestrinBaseFieldType dataType);
  // Converts the value in place (CastToNewBuffer); a null only changes type,
  // a conversion without value leaves a null.  On error the variant is
  // unchanged.
  void Cast(TKestrinBaseFieldType dataType);

  // Holds `size` bytes at `data` as a value of `dataType`: a private copy
  // with `copy`, otherwise a reference to the caller's bytes.  Error 20056
  // "Buffer size exceeded" when `size` is too small for the type or a text
  // lacks its terminator within `size`.  A size of 0 gives a null.
  void SetData(const void* data, int32_t size, TKestrinBaseFieldType dataType, bool copy);

  // Copies the value to `address`; false for null.  Error 20056 when
  // `length` is not -1 and smaller than DataSize.
  bool CopyDataToAddress(void* address, int32_t length) const;

  // Error 30016 "Value is Null" when null.
  void CheckDataForNull() const;

  // Characters of a string value; -1 for null and for other types.
  int32_t StrLen() const;

  bool IsNumericDataType() const { return IsNumericFieldType(DataType_); }
  bool IsStringDataType() const { return IsStringFieldType(DataType_); }
  bool IsWideStringDataType() const { return IsWideStringFieldType(DataType_); }
  bool IsBlobDataType() const { return IsBLOBFieldType(DataType_); }
  bool IsDateTimeDataType() const { return IsDateTimeFieldType(DataType_); }

  // Typed setters.  A variant of type bftUnknown takes the setter's type; a
  // typed one keeps its type and converts the value into it (setting the
  // text "3030" into a bftSignedInt32 stores 3030).  Conversion errors as
  // CastToNewBuffer; on error the variant is unchanged.
  void SetDataAsSignedInt8(int8_t value);
  void SetDataAsSignedInt16(int16_t value);
  void SetDataAsSignedInt32(int32_t value);
  void SetDataAsSignedInt64(int64_t value);
  void SetDataAsUnsignedInt8(uint8_t value);
  void SetDataAsUnsignedInt16(uint16_t value);
  void SetDataAsUnsignedInt32(uint32_t value);
  void SetDataAsString(const std::string& value);
  void SetDataAsWideString(const std::u16string& value);
  void SetDataAsSingle(float value);
  void SetDataAsDouble(double value);
  void SetDataAsExtended(long double value);
  void SetDataAsKestrinDate(TKestrinDate value);
  void SetDataAsKestrinTime(TKestrinTime value);
  void SetDataAsKestrinDateTime(TKestrinDateTime value);
  // Host day counts, converted with DateToKestrinDate and its companions.
  void SetDataAsTDate(double value);
  void SetDataAsTTime(double value);
  void SetDataAsTDateTime(double value);
  void SetDataAsBoolean(bool value);
  void SetDataAsCurrency(double value);

  // Typed getters: the value converted to the getter's type.  Error 30016
  // "Value is Null" for null and for a value that converts to none (the
  // string getters give "" then); conversion errors as CastToNewBuffer.
  int8_t GetDataAsSignedInt8() const;
  int16_t GetDataAsSignedInt16() const;
  int32_t GetDataAsSignedInt32() const;
  int64_t GetDataAsSignedInt64() const;
  uint8_t GetDataAsUnsignedInt8() const;
  uint16_t GetDataAsUnsignedInt16() const;
  uint32_t GetDataAsUnsignedInt32() const;
  std::string GetDataAsString() const;
  std::u16string GetDataAsWideString() const;
  float GetDataAsSingle() const;
  double GetDataAsDouble() const;
  long double GetDataAsExtended() const;
  TKestrinDate GetDataAsKestrinDate() const;
  TKestrinTime GetDataAsKestrinTime() const;
  TKestrinDateTime GetDataAsKestrinDateTime() const;
  // Host day counts.  A date without day (DATE_IS_NULL) is "Value is Null";
  // a date-time without day gives its time of day alone.
  double GetDataAsTDate() const;
  double GetDataAsTTime() const;
  double GetDataAsTDateTime() const;
  bool GetDataAsBoolean() const;
  double GetDataAsCurrency() const;

  // self := self op right, in GetCommonDataType(self, right).  A null right
  // operand makes self null; a null self stays null except for Add, which
  // takes the right operand (so a running sum can start from null).
  // Strings concatenate under Add; 8- and 16-bit integers raise ERangeError
  // when the result does not fit, 32- and 64-bit ones wrap; date-times work
  // on days and milliseconds apart and carry whole days out of the
  // milliseconds; truth values give the OR.  Error 30124-30127 "Not numeric
  // argument in numeric operator '%s'" for other types.  Division reports
  // every failure that is not an engine error (division by zero, range,
  // overflow) as 30128 "Division error: %s".  On error self is unchanged.
  void Add(const TKestrinVariant& right);
  void Sub(const TKestrinVariant& right);
  void Mul(const TKestrinVariant& right);
  void Division(const TKestrinVariant& right);

  // Unary minus.  Unsigned integers become the signed type of their width
  // (ERangeError when -v does not fit it); truth values are negated.  Error
  // 30123 "Cannot invert value with not numeric type '%s'" for strings,
  // times, date-times and blobs.
  void InvertValue();

  // Compares with `value` through CompareValueBuffers in the user's
  // collation.  `partialLength` compares strings only over the shorter one's
  // length.  Without `keepNullResults` nulls sort below every value and equal
  // each other (cmprLower / cmprGreater / cmprEqual).
  TKestrinCompareResult Compare(const TKestrinVariant& value, bool keepNullResults, bool ignoreCase,
                                bool partialLength) const;

 private:
  // Sets a value given in the encoding of `type` (strings with their
  // terminator), converting it into DataType_ when that differs.
  void SetDataValue(const void* value, int32_t size, TKestrinBaseFieldType type);
  // Copies the value, converted to `type`, to `out` (`size` bytes).
  void GetDataValue(void* out, int32_t size, TKestrinBaseFieldType type) const;
  // Replaces the buffer by an owned one (nullptr: null).
  void TakeBuffer(char* buffer, int32_t size, TKestrinBaseFieldType type);
  void FreeBuffer();
  void Arithmetic(const TKestrinVariant& right, char op);

  TKestrinBaseFieldType DataType_;
  int32_t DataSize_ = 0;
  char* Data_ = nullptr;
  bool IsReference_ = false;
  uint8_t NullFlag_ = 255;
};

}  // namespace kestrin
