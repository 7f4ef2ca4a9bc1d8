// The type catalogue's tables and the lookups, sizes and predicates on them.
#include "db/values/KestrinTypes.h"

#include <cstring>
#include <string>

#include "db/values/KestrinConverts.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinMemory.h"
#include "platform/Codepage.h"

namespace kestrin {

// Rows are aliases in search order, so the first row for a type decides each reverse lookup.
// bftSignedInt32 maps to aftInteger (SIGNEDINT32 comes before AUTOINC), ftFloat to aftDouble,
// ftWideString to aftWideChar and ftMemo to aftMemo. The four BLOB rows send each of four host
// blob types to aftBlob, while aftBlob maps back only to ftBlob.
const std::array<TSQLFieldType, 58> SQLFieldTypes = {{
    {"CHAR", aftChar, bftChar, ftFixedChar},
    {"FIXEDCHAR", aftChar, bftChar, ftFixedChar},
    {"STRING", aftString, bftVarchar, ftString},
    {"VARCHAR", aftString, bftVarchar, ftString},
    {"VARCHAR2", aftString, bftVarchar, ftString},
    {"WIDECHAR", aftWideChar, bftWideChar, ftWideString},
    {"FIXEDWIDECHAR", aftWideChar, bftWideChar, ftWideString},
    {"WIDESTRING", aftWideString, bftWideVarchar, ftWideString},
    {"WIDEVARCHAR", aftWideString, bftWideVarchar, ftWideString},
    {"SIGNEDINT16", aftSmallint, bftSignedInt16, ftSmallint},
    {"SMALLINT", aftSmallint, bftSignedInt16, ftSmallint},
    {"SIGNEDINT8", aftShortint, bftSignedInt8, ftSmallint},
    {"SHORTINT", aftShortint, bftSignedInt8, ftSmallint},
    {"SIGNEDINT32", aftInteger, bftSignedInt32, ftInteger},
    {"INTEGER", aftInteger, bftSignedInt32, ftInteger},
    {"SIGNEDINT64", aftLargeint, bftSignedInt64, ftLargeint},
    {"LARGEINT", aftLargeint, bftSignedInt64, ftLargeint},
    {"INT64", aftLargeint, bftSignedInt64, ftLargeint},
    {"UNSIGNEDINT16", aftWord, bftUnsignedInt16, ftWord},
    {"WORD", aftWord, bftUnsignedInt16, ftWord},
    {"UNSIGNEDINT8", aftByte, bftUnsignedInt8, ftWord},
    {"BYTE", aftByte, bftUnsignedInt8, ftWord},
    {"UNSIGNEDINT32", aftCardinal, bftUnsignedInt32, ftLargeint},
    {"CARDINAL", aftCardinal, bftUnsignedInt32, ftLargeint},
    {"AUTOINC", aftAutoInc, bftSignedInt32, ftAutoInc},
    {"AUTOINCSHORTINT", aftAutoIncShortint, bftSignedInt8, ftAutoInc},
    {"AUTOINCSMALLINT", aftAutoIncSmallint, bftSignedInt16, ftAutoInc},
    {"AUTOINCINTEGER", aftAutoIncInteger, bftSignedInt32, ftAutoInc},
    {"AUTOINCLARGEINT", aftAutoIncLargeint, bftSignedInt64, ftLargeint},
    {"AUTOINCBYTE", aftAutoIncByte, bftUnsignedInt8, ftAutoInc},
    {"AUTOINCWORD", aftAutoIncWord, bftUnsignedInt16, ftAutoInc},
    {"AUTOINCCARDINAL", aftAutoIncCardinal, bftUnsignedInt32, ftAutoInc},
    {"FLOAT", aftDouble, bftDouble, ftFloat},
    {"SINGLE", aftSingle, bftSingle, ftFloat},
    {"DOUBLE", aftDouble, bftDouble, ftFloat},
    {"EXTENDED", aftExtended, bftExtended, ftFloat},
    {"LOGICAL", aftBoolean, bftLogical, ftBoolean},
    {"BOOLEAN", aftBoolean, bftLogical, ftBoolean},
    {"BOOL", aftBoolean, bftLogical, ftBoolean},
    {"BIT", aftBoolean, bftLogical, ftBoolean},
    {"CURRENCY", aftCurrency, bftCurrency, ftCurrency},
    {"MONEY", aftCurrency, bftCurrency, ftCurrency},
    {"DATE", aftDate, bftDate, ftDate},
    {"TIME", aftTime, bftTime, ftTime},
    {"DATETIME", aftDateTime, bftDateTime, ftDateTime},
    {"TIMESTAMP", aftTimeStamp, bftDateTime, ftUnknown},
    {"BYTES", aftBytes, bftBytes, ftBytes},
    {"VARBYTES", aftVarBytes, bftVarBytes, ftVarBytes},
    {"BLOB", aftBlob, bftBlob, ftBlob},
    {"BLOB", aftBlob, bftBlob, ftParadoxOle},
    {"BLOB", aftBlob, bftBlob, ftTypedBinary},
    {"BLOB", aftBlob, bftBlob, ftDBaseOle},
    {"GRAPHIC", aftGraphic, bftBlob, ftGraphic},
    {"MEMO", aftMemo, bftClob, ftMemo},
    {"CLOB", aftMemo, bftClob, ftMemo},
    {"FORMATTEDMEMO", aftFormattedMemo, bftClob, ftFmtMemo},
    {"WIDEMEMO", aftWideMemo, bftWideClob, ftMemo},
    {"WIDECLOB", aftWideMemo, bftWideClob, ftMemo},
}};

// Holds only display names and declared types; none of the lookups in this file read it. Its names
// differ from the catalogue's, e.g. "Varchar" against "STRING".
const std::array<TKestrinFieldTypeDesc, 35> KestrinFieldTypes = {{
    {"Char", aftChar},
    {"Varchar", aftString},
    {"WideChar", aftWideChar},
    {"WideVarchar", aftWideString},
    {"ShortInt", aftShortint},
    {"SmallInt", aftSmallint},
    {"Integer", aftInteger},
    {"LargeInt", aftLargeint},
    {"Byte", aftByte},
    {"Word", aftWord},
    {"Cardinal", aftCardinal},
    {"AutoInc", aftAutoInc},
    {"AutoIncShortInt", aftAutoIncShortint},
    {"AutoIncSmallInt", aftAutoIncSmallint},
    {"AutoIncInteger", aftAutoIncInteger},
    {"AutoIncLargeInt", aftAutoIncLargeint},
    {"AutoIncByte", aftAutoIncByte},
    {"AutoIncWord", aftAutoIncWord},
    {"AutoIncCardinal", aftAutoIncCardinal},
    {"Single", aftSingle},
    {"Double", aftDouble},
    {"Extended", aftExtended},
    {"Boolean", aftBoolean},
    {"Currency", aftCurrency},
    {"Date", aftDate},
    {"Time", aftTime},
    {"DateTime", aftDateTime},
    {"TimeStamp", aftTimeStamp},
    {"Memo", aftMemo},
    {"WideMemo", aftWideMemo},
    {"FormattedMemo", aftFormattedMemo},
    {"BLOB", aftBlob},
    {"Graphic", aftGraphic},
    {"Bytes", aftBytes},
    {"VarBytes", aftVarBytes},
}};

namespace {

// The first catalogue row for which `match` holds, or nullptr.
template <typename Pred>
const TSQLFieldType* FirstRow(Pred match) {
  // Linear scan of the 58 rows; it returns at the first hit, so later aliases of the same type are
  // never reached.
  for (const TSQLFieldType& row : SQLFieldTypes)
    if (match(row)) return &row;
  return nullptr;
}

const TSQLFieldType* RowOf(TKestrinAdvancedFieldType t) {
  return FirstRow([t](const TSQLFieldType& r) { return r.AdvancedFieldType == t; });
}

// bftUnknown and bftBFile have no row, so they get nullptr and the callers fall back to their
// defaults.
const TSQLFieldType* RowOf(TKestrinBaseFieldType t) {
  return FirstRow([t](const TSQLFieldType& r) { return r.BaseFieldType == t; });
}

// Length in units of zero-terminated UTF-16 text at a possibly unaligned
// address.
size_t WideLength(const void* p) {
  const char* bytes = static_cast<const char*>(p);
  size_t n = 0;
  // The loop has no bound, so the text must contain a zero unit. Example: units 'a', 'b', 0 give
  // 2.
  for (;; ++n) {
    char16_t unit;
    // Each unit is copied out because the address may be odd.
    std::memcpy(&unit, bytes + 2 * n, 2);
    if (unit == 0) return n;
  }
}

int32_t CheckedSize(int64_t bytes) {
  // Example: a wide string of declared size 1,073,741,823 needs 2 * 1,073,741,824 = 2,147,483,648
  // bytes, one more than INT32_MAX, so a range error is thrown.
  if (bytes > INT32_MAX) throw ERangeError();
  return static_cast<int32_t>(bytes);
}

}  // namespace

TKestrinBaseFieldType AdvancedFieldTypeToBaseFieldType(TKestrinAdvancedFieldType t) {
  const TSQLFieldType* row = RowOf(t);
  return row ? row->BaseFieldType : bftUnknown;
}

TKestrinAdvancedFieldType BaseFieldTypeToAdvancedFieldType(TKestrinBaseFieldType t) {
  const TSQLFieldType* row = RowOf(t);
  return row ? row->AdvancedFieldType : aftUnknown;
}

TKestrinAdvancedFieldType FieldTypeToKestrinAdvFieldType(TFieldType t) {
  const TSQLFieldType* row = FirstRow([t](const TSQLFieldType& r) { return r.FieldType == t; });
  // Unlike the other mappings, a missing host type raises an error instead of returning a default.
  // For example, ftBCD (8) has no row, so the message carries "8".
  if (!row)
    throw EKestrinException(codes::kUnknownDataTypeInFieldTypeToKestrinAdvFieldType, "Unknown DataType: '%s'",
                            std::to_string(static_cast<int>(t)));
  return row->AdvancedFieldType;
}

TFieldType KestrinAdvFieldTypeToFieldType(TKestrinAdvancedFieldType t) {
  const TSQLFieldType* row = RowOf(t);
  return row ? row->FieldType : ftUnknown;
}

std::string AftToStr(TKestrinAdvancedFieldType t) {
  const TSQLFieldType* row = RowOf(t);
  // The first row's name wins, so aftDouble reads "FLOAT" and bftSignedInt16 reads "SIGNEDINT16".
  return row ? row->Name : "Unknown";
}

std::string BftToStr(TKestrinBaseFieldType t) {
  const TSQLFieldType* row = RowOf(t);
  return row ? row->Name : "Unknown";
}

int32_t GetDataSizeInMemory(TKestrinBaseFieldType t, int32_t size) {
  switch (t) {
    case bftChar:
    case bftVarchar:
      if (size < 0) throw ERangeError();
      // The size is widened to 64 bits before the terminator is added, so size INT32_MAX reaches
      // CheckedSize instead of overflowing. A declared size of 10 gives 11.
      return CheckedSize(int64_t{size} + 1);
    case bftWideChar:
    case bftWideVarchar:
      if (size < 0) throw ERangeError();
      // Size 10 gives 22: ten units plus the zero unit, two bytes each.
      return CheckedSize(2 * (int64_t{size} + 1));
    case bftBytes:
    case bftVarBytes:
      if (size < 0) throw ERangeError();
      // Byte strings carry no terminator, so the declared size is the buffer size unchanged.
      return size;
    case bftSignedInt8:
    case bftUnsignedInt8:
      return 1;
    case bftSignedInt16:
    case bftUnsignedInt16:
    // bftLogical takes 2 bytes, the same as the 16-bit integers.
    case bftLogical:
      return 2;
    case bftSignedInt32:
    case bftUnsignedInt32:
    case bftSingle:
    case bftDate:
    case bftTime:
      return 4;
    case bftSignedInt64:
    case bftDouble:
    case bftDateTime:
    case bftBlob:
    case bftClob:
    case bftWideClob:
    case bftCurrency:
      // The three blob types take 8 bytes here whatever the length of the blob.
      return 8;
    case bftExtended:
      return 10;
    default:
      // No row exists for bftUnknown or bftBFile, so their message names the type "Unknown".
      throw EKestrinException(codes::kUnknownDataTypeInGetDataSizeInMemory, "Unknown DataType: '%s'",
                              BftToStr(t));
  }
}

int32_t GetDataSizeInMemory(TKestrinBaseFieldType t, const void* value) {
  size_t length = 0;
  switch (t) {
    case bftChar:
    case bftVarchar:
      // Only the string types read value; for all other types the length stays 0.
      length = std::strlen(static_cast<const char*>(value));
      break;
    case bftWideChar:
    case bftWideVarchar:
      length = WideLength(value);
      break;
    default:
      break;
  }
  // For bftBytes and bftVarBytes the length stays 0, so this overload returns 0 for them.
  if (length > INT32_MAX) throw ERangeError();
  return GetDataSizeInMemory(t, static_cast<int32_t>(length));
}

void AllocMemAndSetData(TKestrinBaseFieldType t, const void* source, char*& buffer, int32_t& size) {
  // Outputs are cleared first and buffer is set only after the copy, so an empty string or a
  // failure leaves buffer null and size 0.
  buffer = nullptr;
  size = 0;
  try {
    const void* bytes = source;
    int64_t count = 0;
    switch (t) {
      case bftChar:
      case bftVarchar: {
        const std::string& s = *static_cast<const std::string*>(source);
        if (s.empty()) return;
        bytes = s.c_str();
        // The count includes the terminator; "abc" copies 4 bytes.
        count = static_cast<int64_t>(s.size()) + 1;
        break;
      }
      case bftWideChar:
      case bftWideVarchar: {
        const std::u16string& s = *static_cast<const std::u16string*>(source);
        if (s.empty()) return;
        bytes = s.c_str();
        // u"ab" copies 6 bytes: two units and the zero unit.
        count = 2 * (static_cast<int64_t>(s.size()) + 1);
        break;
      }
      default:
        // Fixed-size types ignore the size argument, so 0 just selects their fixed width, e.g. 8
        // for bftDouble.
        count = GetDataSizeInMemory(t, 0);
        break;
    }
    char* p = MemoryManager.GetMem(count);
    std::memcpy(p, bytes, static_cast<size_t>(count));
    buffer = p;
    size = static_cast<int32_t>(count);
  } catch (const std::exception&) {
    throw EKestrinException(codes::kCannotCopyDataIntoNew, "Cannot copy data into new memory");
  }
}

int32_t GetStrLength(const void* buffer, TKestrinAdvancedFieldType t) {
  if (IsWideStringFieldType(t)) {
    const char* bytes = static_cast<const char*>(buffer);
    // The units are copied into a u16string before narrowing, because buffer may sit at any
    // offset.
    std::u16string text(WideLength(buffer), u'\0');
    std::memcpy(text.data(), bytes, 2 * text.size());
    // Example: u"abc" narrows to 3 bytes, so 6 is returned.
    return CheckedSize(2 * static_cast<int64_t>(platform::WideToWin1251(text).size()));
  }
  // For narrow types the count stops at the first zero byte.
  return CheckedSize(static_cast<int64_t>(std::strlen(static_cast<const char*>(buffer))));
}

bool IsBLOBFieldType(TKestrinBaseFieldType t) { return t == bftBlob || t == bftClob || t == bftWideClob; }
bool IsVarcharFieldType(TKestrinBaseFieldType t) { return t == bftVarchar || t == bftWideVarchar; }
bool IsStringFieldType(TKestrinBaseFieldType t) {
  // These ranges rely on the enum's numbering: 1-4 are the two char and two varchar codes.
  // Renumbering the enum changes what the predicates accept.
  return (t >= bftChar && t <= bftWideVarchar) || t == bftClob || t == bftWideClob;
}
bool IsWideStringFieldType(TKestrinBaseFieldType t) {
  return t == bftWideChar || t == bftWideVarchar || t == bftWideClob;
}
bool IsBytesFieldType(TKestrinBaseFieldType t) { return t == bftBytes || t == bftVarBytes; }
bool IsNumericFieldType(TKestrinBaseFieldType t) {
  // 5-14 spans the seven integer codes and the three floating-point codes.
  return (t >= bftSignedInt8 && t <= bftExtended) || t == bftCurrency;
}
// 15-17 are bftDate, bftTime and bftDateTime.
bool IsDateTimeFieldType(TKestrinBaseFieldType t) { return t >= bftDate && t <= bftDateTime; }

// 31-35 includes aftGraphic, aftMemo and aftFormattedMemo along with aftBlob and aftWideMemo.
bool IsBLOBFieldType(TKestrinAdvancedFieldType t) { return t >= aftBlob && t <= aftWideMemo; }
bool IsVarcharFieldType(TKestrinAdvancedFieldType t) { return t == aftString || t == aftWideString; }
bool IsStringFieldType(TKestrinAdvancedFieldType t) { return t >= aftChar && t <= aftWideString; }
bool IsWideStringFieldType(TKestrinAdvancedFieldType t) {
  return t == aftWideChar || t == aftWideString || t == aftWideMemo;
}
bool IsBytesFieldType(TKestrinAdvancedFieldType t) { return t == aftBytes || t == aftVarBytes; }
// 12-19 covers aftAutoInc and its seven sized variants.
bool IsAutoincFieldType(TKestrinAdvancedFieldType t) { return t >= aftAutoInc && t <= aftAutoIncCardinal; }
bool IsConvertableFieldType(TKestrinAdvancedFieldType t) {
  // The first range stops at aftAutoInc (12) and so leaves out 13-19; the second runs from
  // aftSingle to aftTimeStamp.
  return (t >= aftChar && t <= aftAutoInc) || (t >= aftSingle && t <= aftTimeStamp);
}

}  // namespace kestrin
