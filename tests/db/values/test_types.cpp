// The type catalogue: mappings in catalogue order, names, buffer sizes,
// value copies and the type predicates.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "db/values/KestrinConverts.h"
#include "db/values/KestrinException.h"
#include "tests/support/EngineError.h"
#include "db/values/KestrinMemory.h"
#include "db/values/KestrinTypes.h"

namespace kestrin {
namespace {

// Checks the type catalogue's mappings case by case from tables. Each declared (advanced) type
// maps to its storage (base) type, host field type and name. Each storage code maps back to the
// first declared type that uses it. Each host field type maps to the first matching declared type,
// and unmapped host codes raise 30289. Further tests cover buffer sizes from GetDataSizeInMemory
// for declared lengths and for values, copies made by AllocMemAndSetData in the global
// MemoryManager, GetStrLength on narrow and wide text, and each type predicate for every code from
// 0 to 255. Enum values outside the catalogue are cast in to check the fallbacks.
TEST(TypeCatalogue, DeclaredTypesMapToStorageHostTypeAndName) {
  struct Row {
    TKestrinAdvancedFieldType aft;
    TKestrinBaseFieldType bft;
    TFieldType ft;
    const char* name;
  };
  // Several declared types share a storage type: aftAutoInc and aftInteger both store as
  // bftSignedInt32, and aftTimeStamp has no host type. The last row casts 200, which no row
  // covers, and expects the Unknown fallback from all three maps.
  const Row rows[] = {
      {aftUnknown, bftUnknown, ftUnknown, "Unknown"},
      {aftChar, bftChar, ftFixedChar, "CHAR"},
      {aftString, bftVarchar, ftString, "STRING"},
      {aftWideChar, bftWideChar, ftWideString, "WIDECHAR"},
      {aftWideString, bftWideVarchar, ftWideString, "WIDESTRING"},
      {aftShortint, bftSignedInt8, ftSmallint, "SIGNEDINT8"},
      {aftSmallint, bftSignedInt16, ftSmallint, "SIGNEDINT16"},
      {aftInteger, bftSignedInt32, ftInteger, "SIGNEDINT32"},
      {aftLargeint, bftSignedInt64, ftLargeint, "SIGNEDINT64"},
      {aftByte, bftUnsignedInt8, ftWord, "UNSIGNEDINT8"},
      {aftWord, bftUnsignedInt16, ftWord, "UNSIGNEDINT16"},
      {aftCardinal, bftUnsignedInt32, ftLargeint, "UNSIGNEDINT32"},
      {aftAutoInc, bftSignedInt32, ftAutoInc, "AUTOINC"},
      {aftAutoIncShortint, bftSignedInt8, ftAutoInc, "AUTOINCSHORTINT"},
      {aftAutoIncSmallint, bftSignedInt16, ftAutoInc, "AUTOINCSMALLINT"},
      {aftAutoIncInteger, bftSignedInt32, ftAutoInc, "AUTOINCINTEGER"},
      {aftAutoIncLargeint, bftSignedInt64, ftLargeint, "AUTOINCLARGEINT"},
      {aftAutoIncByte, bftUnsignedInt8, ftAutoInc, "AUTOINCBYTE"},
      {aftAutoIncWord, bftUnsignedInt16, ftAutoInc, "AUTOINCWORD"},
      {aftAutoIncCardinal, bftUnsignedInt32, ftAutoInc, "AUTOINCCARDINAL"},
      {aftSingle, bftSingle, ftFloat, "SINGLE"},
      {aftDouble, bftDouble, ftFloat, "FLOAT"},
      {aftExtended, bftExtended, ftFloat, "EXTENDED"},
      {aftBoolean, bftLogical, ftBoolean, "LOGICAL"},
      {aftCurrency, bftCurrency, ftCurrency, "CURRENCY"},
      {aftDate, bftDate, ftDate, "DATE"},
      {aftTime, bftTime, ftTime, "TIME"},
      {aftDateTime, bftDateTime, ftDateTime, "DATETIME"},
      {aftTimeStamp, bftDateTime, ftUnknown, "TIMESTAMP"},
      {aftBytes, bftBytes, ftBytes, "BYTES"},
      {aftVarBytes, bftVarBytes, ftVarBytes, "VARBYTES"},
      {aftBlob, bftBlob, ftBlob, "BLOB"},
      {aftGraphic, bftBlob, ftGraphic, "GRAPHIC"},
      {aftMemo, bftClob, ftMemo, "MEMO"},
      {aftFormattedMemo, bftClob, ftFmtMemo, "FORMATTEDMEMO"},
      {aftWideMemo, bftWideClob, ftMemo, "WIDEMEMO"},
      {static_cast<TKestrinAdvancedFieldType>(200), bftUnknown, ftUnknown, "Unknown"},
  };
  for (const Row& r : rows) {
    // Tags each failure with the numeric declared type, since a Row has no printable name of its
    // own.
    SCOPED_TRACE(static_cast<int>(r.aft));
    EXPECT_EQ(AdvancedFieldTypeToBaseFieldType(r.aft), r.bft);
    EXPECT_EQ(KestrinAdvFieldTypeToFieldType(r.aft), r.ft);
    EXPECT_EQ(AftToStr(r.aft), r.name);
  }
}

TEST(TypeCatalogue, StorageTypesMapToFirstDeclaredTypeAndName) {
  // The declared type and name of the first catalogue row for each code.
  const std::pair<TKestrinAdvancedFieldType, const char*> expected[26] = {
      {aftUnknown, "Unknown"},   {aftChar, "CHAR"},
      {aftWideChar, "WIDECHAR"}, {aftString, "STRING"},
      {aftWideString, "WIDESTRING"}, {aftShortint, "SIGNEDINT8"},
      {aftSmallint, "SIGNEDINT16"}, {aftInteger, "SIGNEDINT32"},
      {aftLargeint, "SIGNEDINT64"}, {aftByte, "UNSIGNEDINT8"},
      {aftWord, "UNSIGNEDINT16"}, {aftCardinal, "UNSIGNEDINT32"},
      {aftSingle, "SINGLE"},     {aftDouble, "FLOAT"},
      {aftExtended, "EXTENDED"}, {aftDate, "DATE"},
      {aftTime, "TIME"},         {aftDateTime, "DATETIME"},
      {aftBlob, "BLOB"},         {aftMemo, "MEMO"},
      {aftWideMemo, "WIDEMEMO"}, {aftBoolean, "LOGICAL"},
      {aftCurrency, "CURRENCY"}, {aftBytes, "BYTES"},
      {aftVarBytes, "VARBYTES"}, {aftUnknown, "Unknown"},
  };
  // Walks storage codes 0 to 25 in order. Code 25 has no declared type and yields Unknown.
  for (int code = 0; code < 26; ++code) {
    auto t = static_cast<TKestrinBaseFieldType>(code);
    EXPECT_EQ(BaseFieldTypeToAdvancedFieldType(t), expected[code].first) << code;
    EXPECT_EQ(BftToStr(t), expected[code].second) << code;
  }
  // A code far past the table falls back to the name Unknown.
  EXPECT_EQ(BftToStr(static_cast<TKestrinBaseFieldType>(99)), "Unknown");
}

TEST(TypeCatalogue, HostTypesMapToFirstMatchingRow) {
  // Indexed by host type code. The aftUnknown entries at ftBCD and ftCursor are never compared,
  // because the loop expects those codes to throw.
  const TKestrinAdvancedFieldType expected[26] = {
      aftTimeStamp, aftString, aftSmallint, aftInteger, aftWord,  aftBoolean, aftDouble,
      aftCurrency,  aftUnknown /* ftBCD fails */, aftDate, aftTime, aftDateTime, aftBytes,
      aftVarBytes,  aftAutoInc, aftBlob, aftMemo, aftGraphic, aftFormattedMemo, aftBlob,
      aftBlob,      aftBlob, aftUnknown /* ftCursor fails */, aftChar, aftWideChar, aftLargeint,
  };
  // Walks host codes 0 to 35. ftBCD, ftCursor and every code from ftADT up must raise 30289, with
  // the decimal code quoted in the message.
  for (int code = 0; code <= 35; ++code) {
    auto ft = static_cast<TFieldType>(code);
    if (code == ftBCD || code == ftCursor || code >= ftADT) {
      std::string message = EngineError(30289, [&] { FieldTypeToKestrinAdvFieldType(ft); });
      EXPECT_EQ(message, "Unknown DataType: '" + std::to_string(code) + "' - Native error: 30289");
    } else {
      EXPECT_EQ(FieldTypeToKestrinAdvFieldType(ft), expected[code]) << code;
    }
  }
}

TEST(TypeCatalogue, DisplayNamesCoverEveryDeclaredTypeOnce) {
  std::set<int> seen;
  // Collects the distinct declared types in the display list: 35 of them, running from aftChar to
  // aftWideMemo.
  for (const TKestrinFieldTypeDesc& d : KestrinFieldTypes) seen.insert(d.AdvancedFieldType);
  EXPECT_EQ(seen.size(), 35u);
  EXPECT_EQ(*seen.begin(), aftChar);
  EXPECT_EQ(*seen.rbegin(), aftWideMemo);
  // Display names differ from the names AftToStr returns; aftString is shown as "Varchar".
  EXPECT_STREQ(KestrinFieldTypes[1].Name, "Varchar");
  EXPECT_EQ(KestrinFieldTypes[1].AdvancedFieldType, aftString);
  EXPECT_STREQ(KestrinFieldTypes[29].Name, "WideMemo");
  EXPECT_STREQ(KestrinFieldTypes[34].Name, "VarBytes");
}

TEST(DataSize, FixedAndDeclaredSizes) {
  struct Case {
    TKestrinBaseFieldType t;
    int32_t declared;
    int32_t size;
  };
  // Narrow text types add a terminator byte (10 gives 11), and wide types double that (10 gives
  // 22). Fixed types ignore the declared size: bftSignedInt8 with 99 is 1, and bftExtended is 10.
  // bftBytes takes the declared size as is.
  const Case cases[] = {
      {bftChar, 10, 11},         {bftVarchar, 10, 11},     {bftWideChar, 10, 22},
      {bftWideVarchar, 10, 22},  {bftBytes, 10, 10},       {bftVarBytes, 0, 0},
      {bftSignedInt8, 99, 1},    {bftUnsignedInt16, 0, 2}, {bftLogical, 0, 2},
      {bftSignedInt32, 0, 4},    {bftSingle, 0, 4},        {bftDate, 0, 4},
      {bftTime, 0, 4},           {bftSignedInt64, 0, 8},   {bftDouble, 0, 8},
      {bftDateTime, 0, 8},       {bftBlob, 0, 8},          {bftWideClob, 0, 8},
      {bftCurrency, 0, 8},       {bftExtended, 1234, 10},
  };
  for (const Case& c : cases) EXPECT_EQ(GetDataSizeInMemory(c.t, c.declared), c.size) << int(c.t);
}

TEST(DataSize, UnknownTypesAndForgedSizesFail) {
  // bftBFile has no in-memory size, and the message names it 'Unknown'.
  EXPECT_EQ(EngineError(30050, [] { GetDataSizeInMemory(bftBFile, 4); }),
            "Unknown DataType: 'Unknown' - Native error: 30050");
  EngineError(30050, [] { GetDataSizeInMemory(bftUnknown, 4); });
  // Code 26 is one past the last storage code.
  EngineError(30050, [] { GetDataSizeInMemory(static_cast<TKestrinBaseFieldType>(26), 4); });
  // Sizes read from a damaged file must not wrap into small buffers.
  EXPECT_THROW(GetDataSizeInMemory(bftVarchar, -1), ERangeError);
  // Negative sizes throw, and so do sizes whose terminator or doubling would pass INT32_MAX.
  // Examples: INT32_MAX + 1 for Char, and (INT32_MAX / 2 + 1) × 2 = 2147483648 for WideChar.
  EXPECT_THROW(GetDataSizeInMemory(bftBytes, -5), ERangeError);
  EXPECT_THROW(GetDataSizeInMemory(bftChar, INT32_MAX), ERangeError);
  EXPECT_THROW(GetDataSizeInMemory(bftWideChar, INT32_MAX / 2), ERangeError);
}

TEST(DataSize, MeasuresStringValues) {
  // Measured from a value, narrow text is its length plus the terminator: "hello" gives 6, ""
  // gives 1.
  EXPECT_EQ(GetDataSizeInMemory(bftVarchar, static_cast<const void*>("hello")), 6);
  EXPECT_EQ(GetDataSizeInMemory(bftChar, static_cast<const void*>("")), 1);
  // Wide text at an odd address, as it can sit in a record buffer.
  char buffer[16] = {};
  const char16_t text[] = u"hi!";
  // Placing the text at buffer + 1 gives it an odd address. Three characters plus the terminator
  // is 4 units, or 8 bytes.
  std::memcpy(buffer + 1, text, sizeof text);
  EXPECT_EQ(GetDataSizeInMemory(bftWideVarchar, static_cast<const void*>(buffer + 1)), 8);
  int32_t ignored = 0;
  // Fixed-size types return their fixed size whatever the value holds.
  EXPECT_EQ(GetDataSizeInMemory(bftSignedInt32, static_cast<const void*>(&ignored)), 4);
}

TEST(AllocMemAndSetData, CopiesValuesWithTerminators) {
  char* buffer = nullptr;
  int32_t size = -1;

  std::string text = "abc";
  // The value is passed as the address of a std::string. The buffer comes from the global
  // MemoryManager and is sized exactly: "abc" plus the terminator is 4.
  AllocMemAndSetData(bftVarchar, &text, buffer, size);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(std::memcmp(buffer, "abc", 4), 0);
  EXPECT_EQ(MemoryManager.GetMemoryBufferSize(buffer), 4);
  MemoryManager.FreeAndNilMem(buffer);

  std::u16string wide = u"\u0416x";
  // Two UTF-16 units plus the terminator make 6 bytes.
  AllocMemAndSetData(bftWideChar, &wide, buffer, size);
  EXPECT_EQ(size, 6);
  EXPECT_EQ(std::memcmp(buffer, wide.c_str(), 6), 0);
  MemoryManager.FreeAndNilMem(buffer);

  double value = 2.5;
  // bftCurrency holds a double, so its 8 bytes are copied unchanged.
  AllocMemAndSetData(bftCurrency, &value, buffer, size);
  EXPECT_EQ(size, 8);
  EXPECT_EQ(std::memcmp(buffer, &value, 8), 0);
  MemoryManager.FreeAndNilMem(buffer);

  std::string empty;
  // Empty text allocates nothing, for narrow and wide types alike: the buffer stays null and the
  // size is 0.
  AllocMemAndSetData(bftChar, &empty, buffer, size);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(size, 0);
  std::u16string emptyWide;
  AllocMemAndSetData(bftWideVarchar, &emptyWide, buffer, size);
  EXPECT_EQ(buffer, nullptr);
}

TEST(AllocMemAndSetData, FailuresBecomeCopyError) {
  char* buffer = nullptr;
  int32_t size = 0;
  int64_t value = 7;
  // bftBytes gets a size of 0 from the value and fails just like the unknown types. Each failure
  // becomes 30054 and leaves the buffer null.
  for (TKestrinBaseFieldType t : {bftUnknown, bftBFile, bftBytes /* no size known: 0 bytes */}) {
    EXPECT_EQ(EngineError(30054, [&] { AllocMemAndSetData(t, &value, buffer, size); }),
              "Cannot copy data into new memory - Native error: 30054");
    EXPECT_EQ(buffer, nullptr);
  }
}

TEST(GetStrLength, CountsBytesOrNarrowedWideText) {
  // Narrow text is counted in bytes up to the first NUL.
  EXPECT_EQ(GetStrLength("abc\0def", aftString), 3);
  EXPECT_EQ(GetStrLength("", aftMemo), 0);
  // Six Cyrillic letters narrow to six bytes: 2 x 6.
  const char16_t russian[] = u"\u041F\u0440\u0438\u0432\u0435\u0442";
  EXPECT_EQ(GetStrLength(russian, aftWideString), 12);
  EXPECT_EQ(GetStrLength(russian, aftWideMemo), 12);
  // A character outside the code page narrows to one "?".
  const char16_t cjk[] = u"\u4E00";
  // One narrowed "?" gives 2 × 1 = 2.
  EXPECT_EQ(GetStrLength(cjk, aftWideChar), 2);
}

TEST(TypePredicates, StorageTypes) {
  using Pred = bool (*)(TKestrinBaseFieldType);
  struct Case {
    const char* name;
    Pred pred;
    std::set<int> codes;
  };
  // Each set lists the storage codes for which the predicate must hold; every other code from 0 to
  // 255 must give false. Clob and WideClob (19, 20) count as strings, and Currency (22) counts as
  // numeric while Logical (21) does not.
  const Case cases[] = {
      {"BLOB", IsBLOBFieldType, {18, 19, 20}},
      {"Varchar", IsVarcharFieldType, {3, 4}},
      {"String", IsStringFieldType, {1, 2, 3, 4, 19, 20}},
      {"WideString", IsWideStringFieldType, {2, 4, 20}},
      {"Bytes", IsBytesFieldType, {23, 24}},
      {"Numeric", IsNumericFieldType, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 22}},
      {"DateTime", IsDateTimeFieldType, {15, 16, 17}},
  };
  for (const Case& c : cases)
    for (int code = 0; code < 256; ++code)
      EXPECT_EQ(c.pred(static_cast<TKestrinBaseFieldType>(code)), c.codes.count(code) == 1) << c.name << " " << code;
}

TEST(TypePredicates, DeclaredTypes) {
  using Pred = bool (*)(TKestrinAdvancedFieldType);
  struct Case {
    const char* name;
    Pred pred;
    std::set<int> codes;
  };
  // Declared-type sets. Convertable takes aftAutoInc (12) but none of the sized autoinc types
  // 13–19, and excludes aftUnknown and the bytes and BLOB types from 29 upward.
  const Case cases[] = {
      {"BLOB", IsBLOBFieldType, {31, 32, 33, 34, 35}},
      {"Varchar", IsVarcharFieldType, {2, 4}},
      {"String", IsStringFieldType, {1, 2, 3, 4}},
      {"WideString", IsWideStringFieldType, {3, 4, 35}},
      {"Bytes", IsBytesFieldType, {29, 30}},
      {"Autoinc", IsAutoincFieldType, {12, 13, 14, 15, 16, 17, 18, 19}},
      {"Convertable", IsConvertableFieldType, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 20, 21, 22, 23, 24, 25, 26, 27, 28}},
  };
  for (const Case& c : cases)
    for (int code = 0; code < 256; ++code)
      EXPECT_EQ(c.pred(static_cast<TKestrinAdvancedFieldType>(code)), c.codes.count(code) == 1)
          << c.name << " " << code;
}

}  // namespace
}  // namespace kestrin
