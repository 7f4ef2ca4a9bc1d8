// The variant value: buffer ownership, typed access, the stream form,
// arithmetic and comparison.
#include "db/values/KestrinVariant.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinMemory.h"
#include "platform/Errors.h"

namespace kestrin {

namespace {

// Whether `size` bytes at `data` can be read as a value of `type`: text
// must end within them, fixed-size values must fit.
bool HoldsValue(const void* data, int32_t size, TKestrinBaseFieldType type) {
  // An empty or negative size never holds a value.
  if (size <= 0) return false;
  // ANSI text needs a zero byte somewhere within the size.
  if (HoldsAnsiText(type)) return std::memchr(data, 0, static_cast<size_t>(size)) != nullptr;
  if (IsWideStringFieldType(type)) {
    const char* bytes = static_cast<const char*>(data);
    // Only zero pairs at even offsets count, so the wide terminator must start on a unit boundary;
    // with size 5 the pairs at 0 and 2 are checked and the odd last byte is ignored.
    for (int32_t i = 0; i + 1 < size; i += 2)
      if (bytes[i] == 0 && bytes[i + 1] == 0) return true;
    return false;
  }
  // Unknown, byte and bfile values have no fixed layout, so any positive size is accepted.
  if (type == bftUnknown || IsBytesFieldType(type) || type == bftBFile) return true;
  // Fixed-size values need at least their in-memory size.
  return size >= GetDataSizeInMemory(type, 0);
}

// A value converted to `type` for the duration of an operation: the
// variant's own buffer when it already has that type.
class TOperand {
 public:
  TOperand(const TKestrinVariant& value, TKestrinBaseFieldType type) {
    if (value.DataType() == type) {
      // The same type borrows the variant's buffer without copying; it stays valid only while the
      // variant is unchanged.
      data_ = value.Data();
    } else {
      // Otherwise a converted copy is owned and freed with the operand; Get returns nullptr when
      // the variant is null or the conversion gives no value.
      owned_.reset(CastToNewBuffer(value.Data(), value.DataType(), type));
      data_ = owned_.get();
    }
  }
  const char* Get() const { return data_; }

 private:
  TKestrinBufferPtr owned_;
  const char* data_ = nullptr;
};

// Sign- or zero-extends to int64; every caller here passes an integer type, and bftUnsignedInt32
// takes the default.
int64_t ReadInteger(const void* p, TKestrinBaseFieldType type) {
  switch (type) {
    case bftSignedInt8: return LoadUnaligned<int8_t>(p);
    case bftSignedInt16: return LoadUnaligned<int16_t>(p);
    case bftSignedInt32: return LoadUnaligned<int32_t>(p);
    case bftSignedInt64: return LoadUnaligned<int64_t>(p);
    case bftUnsignedInt8: return LoadUnaligned<uint8_t>(p);
    case bftUnsignedInt16: return LoadUnaligned<uint16_t>(p);
    default: return LoadUnaligned<uint32_t>(p);
  }
}

// bftDouble and bftCurrency both take the 8-byte double default.
long double ReadFloat(const void* p, TKestrinBaseFieldType type) {
  switch (type) {
    case bftSingle: return LoadUnaligned<float>(p);
    case bftExtended: return ReadExtended(p);
    default: return LoadUnaligned<double>(p);
  }
}

// Builds a fixed-size value of `type` into `bytes` and returns its size.
int32_t StoreInteger(int64_t v, TKestrinBaseFieldType type, char* bytes) {
  // Copies the value's bytes into `bytes`, which needs room for 8, and reports that byte count as
  // the size.
  auto put = [&](auto value) {
    std::memcpy(bytes, &value, sizeof value);
    return static_cast<int32_t>(sizeof value);
  };
  auto fits = [&](int64_t low, int64_t high) {
    // The 8- and 16-bit types are range-checked: 200 into bftSignedInt8 throws ERangeError.
    if (v < low || v > high) throw ERangeError();
  };
  switch (type) {
    case bftSignedInt8: fits(INT8_MIN, INT8_MAX); return put(static_cast<int8_t>(v));
    case bftSignedInt16: fits(INT16_MIN, INT16_MAX); return put(static_cast<int16_t>(v));
    case bftUnsignedInt8: fits(0, UINT8_MAX); return put(static_cast<uint8_t>(v));
    case bftUnsignedInt16: fits(0, UINT16_MAX); return put(static_cast<uint16_t>(v));
    // 32- and 64-bit results wrap around.
    case bftSignedInt32: return put(static_cast<int32_t>(static_cast<uint32_t>(v)));
    // Keeps the low 32 bits: 4294967301 is stored as 5.
    case bftUnsignedInt32: return put(static_cast<uint32_t>(v));
    // Every other type, bftSignedInt64 included, is stored as all 8 bytes.
    default: return put(v);
  }
}

int32_t StoreFloat(long double v, TKestrinBaseFieldType type, char* bytes) {
  // `bytes` needs room for 10 bytes when the type is bftExtended.
  switch (type) {
    case bftSingle: {
      float value = static_cast<float>(v);
      std::memcpy(bytes, &value, 4);
      return 4;
    }
    case bftExtended: WriteExtended(v, bytes); return 10;
    default: {
      double value = static_cast<double>(v);
      std::memcpy(bytes, &value, 8);
      return 8;
    }
  }
}

[[noreturn]] void ThrowDivisionByZero() { throw platform::EZeroDivide(); }

// Integer `a op b` without overflow in the computation itself (callers
// range-check or wrap the result); 64-bit values wrap.
int64_t IntegerOp(int64_t a, int64_t b, char op) {
  // Works on uint64_t so overflow is defined modular arithmetic, then reads the bits back as
  // signed: INT64_MAX + 1 gives INT64_MIN.
  auto wrap = [](uint64_t v) { return static_cast<int64_t>(v); };
  switch (op) {
    case '+': return wrap(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
    case '-': return wrap(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
    case '*': return wrap(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
    default:
      // Any operator other than '+', '-' and '*' divides.
      if (b == 0) ThrowDivisionByZero();
      // The one quotient int64 cannot hold; it is tested before dividing because that division is
      // undefined.
      if (a == INT64_MIN && b == -1) throw EIntOverflow();
      // Truncates toward zero: 7 / -2 gives -3.
      return a / b;
  }
}

long double FloatOp(long double a, long double b, char op) {
  switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    default:
      // A zero divisor, -0.0 included, throws instead of producing infinity or NaN.
      if (b == 0) ThrowDivisionByZero();
      return a / b;
  }
}

// Keeps the low 32 bits as a signed value.
int32_t WrapInt32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// Picks the error code for the operator; anything other than '+', '-' and '*' counts as division.
int ArithmeticErrorCode(char op) {
  switch (op) {
    case '+':
      return codes::kNotNumericArgumentOfAdd;
    case '-':
      return codes::kNotNumericArgumentOfSubtract;
    case '*':
      return codes::kNotNumericArgumentOfMultiply;
    default:
      return codes::kNotNumericArgumentOfDivide;
  }
}

}  // namespace

// Frees only a buffer the variant owns.
TKestrinVariant::~TKestrinVariant() { FreeBuffer(); }

void TKestrinVariant::FreeBuffer() {
  // Borrowed buffers are never freed; the temporary owning pointer releases an owned one at the
  // end of the statement and swallows release errors.
  if (Data_ != nullptr && !IsReference_) TKestrinBufferPtr drop(Data_);
  // Type and null flag are left as they are; the callers set them.
  Data_ = nullptr;
  IsReference_ = false;
  DataSize_ = 0;
}

// Takes ownership of a MemoryManager buffer; the old buffer is freed first, so `buffer` must not
// be the current one.
void TKestrinVariant::TakeBuffer(char* buffer, int32_t size, TKestrinBaseFieldType type) {
  FreeBuffer();
  DataType_ = type;
  Data_ = buffer;
  // A nullptr marks the value null, with flag 255 and size 0.
  DataSize_ = buffer != nullptr ? size : 0;
  NullFlag_ = buffer != nullptr ? 0 : 255;
}

// A null value that keeps `dataType`.
void TKestrinVariant::Clear(TKestrinBaseFieldType dataType) { TakeBuffer(nullptr, 0, dataType); }

void TKestrinVariant::SetDataSize(int32_t size) {
  // A zero or negative size makes the value null.
  if (size <= 0) {
    Clear(DataType_);
    return;
  }
  // Zeroed slack behind the requested size keeps a value that the caller
  // fills only partly readable: fixed-size values fit, text stays ended.
  int64_t typeSize = (DataType_ == bftUnknown || IsBytesFieldType(DataType_) || DataType_ == bftBFile ||
                      HoldsAnsiText(DataType_) || IsWideStringFieldType(DataType_))
                         ? 0
                         : GetDataSizeInMemory(DataType_, 0);
  // Allocates the larger of the requested and the type's fixed size plus two bytes, while
  // DataSize_ records only the request: bftDouble with size 4 allocates 10 bytes and reports 4.
  TakeBuffer(MemoryManager.AllocMem(std::max<int64_t>(size, typeSize) + 2), size, DataType_);
}

void TKestrinVariant::Cast(TKestrinBaseFieldType dataType) {
  // A null value only changes its type.
  if (GetIsNull()) {
    Clear(dataType);
    return;
  }
  if (dataType == DataType_) return;
  int32_t size = 0;
  // The conversion runs before the old buffer is released, so a throw leaves the value unchanged;
  // no value makes it null.
  char* converted = CastToNewBuffer(Data_, DataType_, dataType, size);
  TakeBuffer(converted, size, dataType);
}

void TKestrinVariant::SetDataType(TKestrinBaseFieldType dataType) {
  try {
    Cast(dataType);
  } catch (...) {
    // A failed conversion leaves a null of the new type instead of throwing.
    Clear(dataType);
  }
}

void TKestrinVariant::SetData(const void* data, int32_t size, TKestrinBaseFieldType dataType, bool copy) {
  // A null pointer or a zero size stores a null of `dataType`.
  if (size == 0 || data == nullptr) {
    Clear(dataType);
    return;
  }
  // Rejects a buffer too short for its type, or text without a terminator inside `size`.
  if (!HoldsValue(data, size, dataType))
    throw EKestrinException(codes::kBufferSizeExceeded, "Buffer size exceeded");
  if (!copy) {
    FreeBuffer();
    // The caller's memory is borrowed, never freed here, and must outlive the variant's use of it.
    Data_ = const_cast<char*>(static_cast<const char*>(data));
    IsReference_ = true;
  } else if (Data_ != nullptr && !IsReference_ && DataSize_ == size) {
    // An owned buffer of exactly this size is reused; memmove stays correct even when `data`
    // overlaps it.
    std::memmove(Data_, data, static_cast<size_t>(size));
  } else {
    // The copy is made before the old buffer is freed, so `data` may point into it.
    char* buffer = CopyValueToNewBuffer(data, size);
    FreeBuffer();
    Data_ = buffer;
  }
  DataType_ = dataType;
  DataSize_ = size;
  NullFlag_ = 0;
}

void TKestrinVariant::SetDataValue(const void* value, int32_t size, TKestrinBaseFieldType type) {
  // An untyped variant takes the incoming type; a typed one keeps its type and converts into it,
  // so a bftSignedInt16 variant given an int32 of 70000 throws ERangeError.
  TKestrinBaseFieldType target = DataType_ == bftUnknown ? type : DataType_;
  if (type == target) {
    // Strings always get a buffer of their own; other values overwrite an
    // owned buffer of the right size in place.
    if (HoldsAnsiText(type) || IsWideStringFieldType(type)) {
      // Strings always get a fresh buffer, even when the old one has the same size.
      TakeBuffer(CopyValueToNewBuffer(value, size), size, type);
      return;
    }
    SetData(value, size, type, true);
    return;
  }
  int32_t convertedSize = 0;
  // A conversion with no value makes the variant null.
  char* converted = CastToNewBuffer(value, type, target, convertedSize);
  TakeBuffer(converted, convertedSize, target);
}

void TKestrinVariant::GetDataValue(void* out, int32_t size, TKestrinBaseFieldType type) const {
  // A null value throws before anything is copied.
  CheckDataForNull();
  if (type == DataType_) {
    // The stored value must have at least `size` bytes.
    if (DataSize_ < size) throw EKestrinException(codes::kBufferSizeExceeded, "Buffer size exceeded");
    std::memcpy(out, Data_, static_cast<size_t>(size));
    return;
  }
  TKestrinBufferPtr converted(CastToNewBuffer(Data_, DataType_, type));
  // A conversion with no value, such as empty text to a number, throws.
  if (!converted) throw EKestrinException(codes::kValueNullInGetDataValue, "Value is Null");
  std::memcpy(out, converted.get(), static_cast<size_t>(size));
}

void TKestrinVariant::Assign(const TKestrinVariant& source, bool copyData) {
  // Self-assignment does nothing, which also keeps FreeBuffer from releasing the source's own
  // buffer.
  if (&source == this) return;
  if (source.Data_ == nullptr) {
    // A null source gives a null of its type.
    Clear(source.DataType_);
    return;
  }
  // Without copyData the source's buffer is shared as a reference, so the source must outlive this
  // use of it; the copy, when made, comes before FreeBuffer.
  char* buffer = copyData ? CopyValueToNewBuffer(source.Data_, source.DataSize_) : source.Data_;
  FreeBuffer();
  DataType_ = source.DataType_;
  DataSize_ = source.DataSize_;
  Data_ = buffer;
  IsReference_ = !copyData;
  NullFlag_ = source.NullFlag_;
}

bool TKestrinVariant::CopyDataToAddress(void* address, int32_t length) const {
  // A null value writes nothing and returns false.
  if (GetIsNull()) return false;
  // A length of -1 skips the room check; any other length must cover DataSize_.
  if (length != -1 && length < DataSize_)
    throw EKestrinException(codes::kBufferSizeExceeded, "Buffer size exceeded");
  std::memcpy(address, Data_, static_cast<size_t>(DataSize_));
  return true;
}

void TKestrinVariant::CheckDataForNull() const {
  if (GetIsNull()) throw EKestrinException(codes::kValueNullInGetDataValue, "Value is Null");
}

int32_t TKestrinVariant::StrLen() const {
  // -1 for a null value and for non-string types.
  if (GetIsNull() || !IsStringFieldType(DataType_)) return -1;
  // Bounded by DataSize_, so a missing terminator cannot run past the buffer.
  if (!IsWideStringFieldType(DataType_)) return static_cast<int32_t>(strnlen(Data_, static_cast<size_t>(DataSize_)));
  // Counts UTF-16 units before the first zero pair within DataSize_: u"ab" in a 6-byte buffer
  // gives 2.
  int32_t units = 0;
  while (2 * units + 1 < DataSize_ && (Data_[2 * units] != 0 || Data_[2 * units + 1] != 0)) ++units;
  return units;
}

// Stream form.

void TKestrinVariant::SaveToStream(TKestrinByteStream& stream) const {
  // Each short write throws with the code of the field being written.
  auto write = [&](const void* data, int64_t size, int32_t code) {
    int64_t written = stream.Write(data, size);
    if (written != size)
      throw EKestrinException(code, "Cannot write to stream. Block size = %d, Bytes Write = %d", size, written);
  };
  // Layout: one type byte, one null-flag byte (255 null, 0 not), and for a value a 4-byte
  // native-order size followed by that many data bytes.
  const uint8_t type = DataType_;
  const uint8_t nullFlag = GetIsNull() ? 255 : 0;
  write(&type, 1, codes::kCannotWriteVariantType);
  write(&nullFlag, 1, codes::kCannotWriteVariantNullFlag);
  if (nullFlag != 0) return;
  write(&DataSize_, 4, codes::kCannotWriteVariantDataSize);
  write(Data_, DataSize_, codes::kCannotWriteVariantData);
}

void TKestrinVariant::LoadFromStream(TKestrinByteStream& stream) {
  // Starts from an untyped null, so a failed read leaves no stale value behind.
  Clear(bftUnknown);
  auto read = [&](void* data, int64_t size, int32_t code) {
    int64_t got = stream.Read(data, size);
    if (got != size)
      throw EKestrinException(code, "Cannot read from stream. Block size = %d, Bytes Read = %d", size, got);
  };
  uint8_t type = 0, nullFlag = 0;
  read(&type, 1, codes::kInvalidVariantTypeInStream);
  // bftBFile is taken as the highest valid type code.
  if (type > bftBFile)
    throw EKestrinException(codes::kInvalidVariantTypeInStream, "Invalid data type %d in stream", type);
  read(&nullFlag, 1, codes::kCannotReadVariantNullFlag);
  // Any nonzero flag reads as null.
  if (nullFlag != 0) {
    Clear(static_cast<TKestrinBaseFieldType>(type));
    return;
  }
  int32_t size = 0;
  read(&size, 4, codes::kInvalidVariantSizeInStream);
  // A value always has a positive size in this form.
  if (size <= 0)
    throw EKestrinException(codes::kInvalidVariantSizeInStream, "Invalid data size %d in stream", size);
  // Read in steps, so that a forged size costs no more memory than the
  // stream really holds.
  std::vector<char> bytes;
  constexpr int64_t Step = 65536;
  // Grows by at most 65536 bytes per read: a size of 150000 reads 65536, 65536 and 18928 bytes.
  while (static_cast<int64_t>(bytes.size()) < size) {
    size_t done = bytes.size();
    size_t step = static_cast<size_t>(std::min<int64_t>(Step, size - static_cast<int64_t>(done)));
    bytes.resize(done + step);
    int64_t got = stream.Read(bytes.data() + done, static_cast<int64_t>(step));
    if (got != static_cast<int64_t>(step))
      throw EKestrinException(codes::kCannotReadVariantData,
                              "Cannot read from stream. Block size = %d, Bytes Read = %d", size,
                              static_cast<int64_t>(done) + std::max<int64_t>(got, 0));
  }
  const auto dataType = static_cast<TKestrinBaseFieldType>(type);
  // The bytes must also form a readable value of the type, as SetData requires.
  if (!HoldsValue(bytes.data(), size, dataType))
    throw EKestrinException(codes::kCannotReadVariantData, "Invalid value of type '%s' in stream",
                            BftToStr(dataType));
  // Copied into a MemoryManager buffer because the vector is freed on return.
  TakeBuffer(CopyValueToNewBuffer(bytes.data(), size), size, dataType);
}

// Typed setters.

#define KESTRIN_FIXED_SETTER(Name, CType, Type) \
  void TKestrinVariant::SetDataAs##Name(CType value) { SetDataValue(&value, sizeof value, Type); }

// Each setter goes through SetDataValue, so a typed variant converts the value into its own type.
KESTRIN_FIXED_SETTER(SignedInt8, int8_t, bftSignedInt8)
KESTRIN_FIXED_SETTER(SignedInt16, int16_t, bftSignedInt16)
KESTRIN_FIXED_SETTER(SignedInt32, int32_t, bftSignedInt32)
KESTRIN_FIXED_SETTER(SignedInt64, int64_t, bftSignedInt64)
KESTRIN_FIXED_SETTER(UnsignedInt8, uint8_t, bftUnsignedInt8)
KESTRIN_FIXED_SETTER(UnsignedInt16, uint16_t, bftUnsignedInt16)
KESTRIN_FIXED_SETTER(UnsignedInt32, uint32_t, bftUnsignedInt32)
KESTRIN_FIXED_SETTER(Single, float, bftSingle)
KESTRIN_FIXED_SETTER(Double, double, bftDouble)
KESTRIN_FIXED_SETTER(KestrinDate, TKestrinDate, bftDate)
KESTRIN_FIXED_SETTER(KestrinTime, TKestrinTime, bftTime)
KESTRIN_FIXED_SETTER(KestrinDateTime, TKestrinDateTime, bftDateTime)
KESTRIN_FIXED_SETTER(Currency, double, bftCurrency)
#undef KESTRIN_FIXED_SETTER

void TKestrinVariant::SetDataAsString(const std::string& value) {
  // Text past an embedded zero would be invisible; it ends at the first.
  size_t length = strnlen(value.c_str(), value.size());
  // Empty text makes the value null, keeping its type, or taking bftVarchar when untyped.
  if (length == 0) {
    Clear(DataType_ == bftUnknown ? bftVarchar : DataType_);
    return;
  }
  // The length plus one must fit int32.
  if (length >= static_cast<size_t>(INT32_MAX)) throw ERangeError();
  // The size includes the terminator.
  SetDataValue(value.c_str(), static_cast<int32_t>(length + 1), bftVarchar);
}

void TKestrinVariant::SetDataAsWideString(const std::u16string& value) {
  // Stops at the first zero unit, like the ANSI setter.
  size_t length = std::char_traits<char16_t>::length(value.c_str());
  if (length > value.size()) length = value.size();
  if (length == 0) {
    Clear(DataType_ == bftUnknown ? bftWideVarchar : DataType_);
    return;
  }
  // 2 * (length + 1) bytes must fit int32.
  if (length >= static_cast<size_t>(INT32_MAX / 2)) throw ERangeError();
  SetDataValue(value.c_str(), static_cast<int32_t>(2 * (length + 1)), bftWideVarchar);
}

void TKestrinVariant::SetDataAsExtended(long double value) {
  char bytes[10];
  // Stored in the 10-byte extended form.
  WriteExtended(value, bytes);
  SetDataValue(bytes, 10, bftExtended);
}

// Platform double dates are converted to the engine's day and millisecond encoding before storing.
void TKestrinVariant::SetDataAsTDate(double value) { SetDataAsKestrinDate(DateToKestrinDate(value)); }
void TKestrinVariant::SetDataAsTTime(double value) { SetDataAsKestrinTime(TimeToKestrinTime(value)); }
void TKestrinVariant::SetDataAsTDateTime(double value) {
  SetDataAsKestrinDateTime(DateTimeToKestrinDateTime(value));
}

void TKestrinVariant::SetDataAsBoolean(bool value) {
  // True is stored as 0xFFFF.
  TKestrinLogical logical = value ? 0xFFFF : 0;
  SetDataValue(&logical, sizeof logical, bftLogical);
}

// Typed getters.

#define KESTRIN_FIXED_GETTER(Name, CType, Type) \
  CType TKestrinVariant::GetDataAs##Name() const { \
    CType value;                                    \
    GetDataValue(&value, sizeof value, Type);       \
    return value;                                   \
  }

// Each getter converts from the stored type when it differs, and throws for a null value.
KESTRIN_FIXED_GETTER(SignedInt8, int8_t, bftSignedInt8)
KESTRIN_FIXED_GETTER(SignedInt16, int16_t, bftSignedInt16)
KESTRIN_FIXED_GETTER(SignedInt32, int32_t, bftSignedInt32)
KESTRIN_FIXED_GETTER(SignedInt64, int64_t, bftSignedInt64)
KESTRIN_FIXED_GETTER(UnsignedInt8, uint8_t, bftUnsignedInt8)
KESTRIN_FIXED_GETTER(UnsignedInt16, uint16_t, bftUnsignedInt16)
KESTRIN_FIXED_GETTER(UnsignedInt32, uint32_t, bftUnsignedInt32)
KESTRIN_FIXED_GETTER(Single, float, bftSingle)
KESTRIN_FIXED_GETTER(Double, double, bftDouble)
KESTRIN_FIXED_GETTER(KestrinDate, TKestrinDate, bftDate)
KESTRIN_FIXED_GETTER(KestrinTime, TKestrinTime, bftTime)
KESTRIN_FIXED_GETTER(KestrinDateTime, TKestrinDateTime, bftDateTime)
KESTRIN_FIXED_GETTER(Currency, double, bftCurrency)
#undef KESTRIN_FIXED_GETTER

long double TKestrinVariant::GetDataAsExtended() const {
  char bytes[10];
  // Fetched in the 10-byte form and then read back as long double.
  GetDataValue(bytes, 10, bftExtended);
  return ReadExtended(bytes);
}

bool TKestrinVariant::GetDataAsBoolean() const {
  TKestrinLogical value;
  GetDataValue(&value, sizeof value, bftLogical);
  // Any nonzero value is true.
  return value != 0;
}

std::string TKestrinVariant::GetDataAsString() const {
  CheckDataForNull();
  // ANSI text is copied directly, bounded by DataSize_.
  if (HoldsAnsiText(DataType_)) return std::string(Data_, strnlen(Data_, static_cast<size_t>(DataSize_)));
  int32_t size = 0;
  TKestrinBufferPtr converted(CastToNewBuffer(Data_, DataType_, bftVarchar, size));
  // size - 1 drops the terminator; a conversion with no value gives empty text.
  return converted ? std::string(converted.get(), static_cast<size_t>(size - 1)) : std::string();
}

std::u16string TKestrinVariant::GetDataAsWideString() const {
  CheckDataForNull();
  // DataSize_ / 2 bounds the read to the buffer.
  if (IsWideStringFieldType(DataType_)) return ReadWideText(Data_, DataSize_ / 2);
  TKestrinBufferPtr converted(CastToNewBuffer(Data_, DataType_, bftWideVarchar));
  // A conversion with no value gives empty text.
  return converted ? ReadWideText(converted.get()) : std::u16string();
}

double TKestrinVariant::GetDataAsTDate() const {
  TKestrinDate day = GetDataAsKestrinDate();
  // The null date throws instead of producing a platform date.
  if (day == DATE_IS_NULL) throw EKestrinException(codes::kValueNullInGetDataValue, "Value is Null");
  return KestrinDateToDate(day);
}

double TKestrinVariant::GetDataAsTTime() const { return KestrinTimeToTime(GetDataAsKestrinTime()); }

double TKestrinVariant::GetDataAsTDateTime() const {
  TKestrinDateTime value = GetDataAsKestrinDateTime();
  // Without a day only the time of day is returned.
  if (value.Date == DATE_IS_NULL) return KestrinTimeToTime(value.Time);
  return KestrinDateTimeToDateTime(value);
}

// Arithmetic.

void TKestrinVariant::Add(const TKestrinVariant& right) { Arithmetic(right, '+'); }
void TKestrinVariant::Sub(const TKestrinVariant& right) { Arithmetic(right, '-'); }
void TKestrinVariant::Mul(const TKestrinVariant& right) { Arithmetic(right, '*'); }

void TKestrinVariant::Division(const TKestrinVariant& right) {
  try {
    Arithmetic(right, '/');
  } catch (const EKestrinException&) {
    // Engine errors pass through unchanged.
    throw;
  } catch (const std::exception& e) {
    // Any other std::exception is rethrown as the division error code with its message.
    throw EKestrinException(codes::kDivisionError, "Division error: %s", std::string(e.what()));
  }
}

void TKestrinVariant::Arithmetic(const TKestrinVariant& right, char op) {
  // A null right operand makes the result null, keeping the left type.
  if (right.GetIsNull()) {
    Clear(DataType_);
    return;
  }
  if (GetIsNull()) {
    // A null left becomes a copy of the right for '+'; for the other operators it stays null.
    if (op == '+') Assign(right, true);
    return;
  }
  // Both operands are converted to the common type through TOperand, which borrows a buffer
  // already of that type.
  const TKestrinBaseFieldType common = GetCommonDataType(DataType_, right.DataType_);
  auto notNumeric = [&]() {
    return EKestrinException(ArithmeticErrorCode(op), "Not numeric argument in numeric operator '%s'",
                             std::string(1, op));
  };
  // Pairs without a common type cannot be combined.
  if (common == bftUnknown) throw notNumeric();
  TOperand left(*this, common), other(right, common);
  const char* a = left.Get();
  const char* b = other.Get();
  // A side converting to no value, such as empty text, gives a null of the common type.
  if (a == nullptr || b == nullptr) {
    Clear(common);
    return;
  }
  // Ten bytes holds the largest fixed result, the extended float.
  char bytes[10];
  int32_t size = 0;
  switch (common) {
    case bftChar:
    case bftVarchar: {
      // Text supports only '+', which concatenates: "ab" + "cd" gives "abcd" in a 5-byte buffer.
      if (op != '+') throw notNumeric();
      std::string text = std::string(a) + b;
      TakeBuffer(CopyValueToNewBuffer(text.c_str(), static_cast<int32_t>(text.size() + 1)),
                 static_cast<int32_t>(text.size() + 1), common);
      return;
    }
    case bftWideChar:
    case bftWideVarchar: {
      if (op != '+') throw notNumeric();
      // Wide strings concatenate unit by unit, each read up to its first zero.
      std::u16string text = ReadWideText(a) + ReadWideText(b);
      int32_t textSize = static_cast<int32_t>(2 * (text.size() + 1));
      TakeBuffer(CopyValueToNewBuffer(text.c_str(), textSize), textSize, common);
      return;
    }
    case bftSignedInt8:
    case bftSignedInt16:
    case bftSignedInt32:
    case bftSignedInt64:
    case bftUnsignedInt8:
    case bftUnsignedInt16:
    case bftUnsignedInt32:
      // Computed in 64 bits and then stored in the common type: 8- and 16-bit results are
      // range-checked, 32-bit ones wrap.
      size = StoreInteger(IntegerOp(ReadInteger(a, common), ReadInteger(b, common), op), common, bytes);
      break;
    case bftSingle:
    case bftDouble:
    case bftExtended:
    case bftCurrency:
      // Currency computes as double.
      size = StoreFloat(FloatOp(ReadFloat(a, common), ReadFloat(b, common), op), common, bytes);
      break;
    case bftDate:
    case bftTime:
      // Dates and times compute as wrapped int32 and keep their own type tag.
      size = StoreInteger(WrapInt32(IntegerOp(LoadUnaligned<int32_t>(a), LoadUnaligned<int32_t>(b), op)), bftSignedInt32, bytes);
      break;
    case bftDateTime: {
      TKestrinDateTime x = LoadUnaligned<TKestrinDateTime>(a), y = LoadUnaligned<TKestrinDateTime>(b);
      int64_t days = IntegerOp(x.Date, y.Date, op);
      int64_t msec = IntegerOp(x.Time, y.Time, op);
      // Whole days move out of the milliseconds in both directions, so the
      // time of day stays within one day.
      int64_t carry = msec / MSecsPerDay - (msec % MSecsPerDay < 0 ? 1 : 0);
      // For msec -1 the carry is -1, so the day drops by one and the time becomes MSecsPerDay - 1.
      TKestrinDateTime result{WrapInt32(days + carry), static_cast<int32_t>(msec - carry * MSecsPerDay)};
      std::memcpy(bytes, &result, sizeof result);
      size = sizeof result;
      break;
    }
    case bftLogical: {
      // Every operator gives the logical or of the two values.
      TKestrinLogical result = (LoadUnaligned<TKestrinLogical>(a) != 0 || LoadUnaligned<TKestrinLogical>(b) != 0) ? 0xFFFF : 0;
      std::memcpy(bytes, &result, sizeof result);
      size = sizeof result;
      break;
    }
    default: throw notNumeric();
  }
  // The result bytes are copied into a new owned buffer tagged with the common type.
  TakeBuffer(CopyValueToNewBuffer(bytes, size), size, common);
}

void TKestrinVariant::InvertValue() {
  // A null value stays null.
  if (GetIsNull()) return;
  char bytes[10];
  int32_t size = 0;
  TKestrinBaseFieldType type = DataType_;
  // Unsigned values become the signed type of the same width; `limit` is the magnitude of that
  // type's minimum, so uint8 128 gives -128 and 129 throws ERangeError.
  auto negateUnsigned = [&](TKestrinBaseFieldType signedType, int64_t limit) {
    int64_t v = ReadInteger(Data_, DataType_);
    if (v > limit) throw ERangeError();
    type = signedType;
    size = StoreInteger(-v, signedType, bytes);
  };
  switch (DataType_) {
    case bftSignedInt8:
    case bftSignedInt16:
      // Range-checked by StoreInteger: negating -128 as int8 throws ERangeError.
      size = StoreInteger(-ReadInteger(Data_, DataType_), DataType_, bytes);
      break;
    case bftSignedInt32:
    case bftSignedInt64:
    case bftDate:
      // Wraps, so negating INT32_MIN leaves INT32_MIN; dates negate as int32 and keep bftDate.
      size = StoreInteger(IntegerOp(0, ReadInteger(Data_, DataType_ == bftDate ? bftSignedInt32 : DataType_), '-'),
                          DataType_ == bftDate ? bftSignedInt32 : DataType_, bytes);
      break;
    case bftUnsignedInt8: negateUnsigned(bftSignedInt8, 128); break;
    case bftUnsignedInt16: negateUnsigned(bftSignedInt16, 32768); break;
    case bftUnsignedInt32: negateUnsigned(bftSignedInt32, 2147483648LL); break;
    case bftSingle:
    case bftDouble:
    case bftExtended:
    case bftCurrency:
      // Floats and currency negate in their own type.
      size = StoreFloat(-ReadFloat(Data_, DataType_), DataType_, bytes);
      break;
    case bftLogical: {
      // Logical values invert: nonzero becomes 0 and zero becomes 0xFFFF.
      TKestrinLogical result = LoadUnaligned<TKestrinLogical>(Data_) != 0 ? 0 : 0xFFFF;
      std::memcpy(bytes, &result, sizeof result);
      size = sizeof result;
      break;
    }
    default:
      // Every other type, times and date-times included, throws.
      throw EKestrinException(codes::kCannotInvertValueNotNumeric,
                              "Cannot invert value with not numeric type '%s'", BftToStr(DataType_));
  }
  TakeBuffer(CopyValueToNewBuffer(bytes, size), size, type);
}

// Comparison.

TKestrinCompareResult TKestrinVariant::Compare(const TKestrinVariant& value, bool keepNullResults, bool ignoreCase,
                                               bool partialLength) const {
  int32_t length = -1;
  // With partialLength both sides are cut to the shorter string length; when either is null or not
  // a string, StrLen gives -1 and whole values are compared.
  if (partialLength) length = std::min(StrLen(), value.StrLen());
  TKestrinCompareResult result = CompareValueBuffers(Data_, value.Data_, DataType_, value.DataType_, GetIsNull(),
                                                     value.GetIsNull(), length, ignoreCase);
  // keepNullResults returns the null outcomes unchanged.
  if (keepNullResults) return result;
  switch (result) {
    // Otherwise nulls fold so that a null sorts first and two nulls are equal.
    case cmprLeftNull: return cmprLower;
    case cmprRightNull: return cmprGreater;
    case cmprBothNull: return cmprEqual;
    default: return result;
  }
}

}  // namespace kestrin
