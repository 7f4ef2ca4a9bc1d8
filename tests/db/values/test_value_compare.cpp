// Raw value buffers: common types, conversions in every direction and the
// comparison behind every value and index key comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/Errors.h"
#include "db/values/KestrinConverts.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinMemory.h"
#include "db/values/KestrinValueCompare.h"
#include "platform/UserLocale.h"

namespace kestrin {
namespace {

// The bytes of a value as a buffer would hold them.
template <typename T>
std::string Raw(T value) {
  // Checks how raw value buffers are converted and compared. Small helpers build the exact bytes a
  // buffer holds: Raw for fixed types, Text and Wide with their terminators, and Extended in
  // 10-byte form. Cast runs CastToNewBuffer and returns the resulting bytes or kNone. Compare
  // calls CompareValueBuffers with both sides non-null. The fixture pins the user locale to en_US
  // and fails any test that changes MemoryManager's allocated total. Tests cover
  // GetCommonDataType's order-dependent pairing, casts in every direction and their failures, the
  // effect of locale on float and date text, comparison results, null handling and comparison
  // errors.
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}
// The terminating NUL is kept, so "abc" is 4 bytes.
std::string Text(const char* text) { return std::string(text, std::strlen(text) + 1); }
std::string Wide(const std::u16string& text) {
  // Two bytes per UTF-16 unit plus a 2-byte terminator: u"abc" is 8 bytes.
  return std::string(reinterpret_cast<const char*>(text.c_str()), 2 * (text.size() + 1));
}
std::string Extended(long double value) {
  char bytes[10];
  // Fills exactly 10 bytes, the size GetDataSizeInMemory gives bftExtended.
  WriteExtended(value, bytes);
  return std::string(bytes, 10);
}
// Marks a cast that produced no buffer; none of the expected byte strings equals it.
const std::string kNone = "<none>";
// Stored truth values: true is 0xFFFF and false is 0.
const std::string kTrue = Raw<TKestrinLogical>(0xFFFF), kFalse = Raw<TKestrinLogical>(0);

// The converted buffer as bytes, or kNone.
std::string Cast(const std::string& source, TKestrinBaseFieldType from, TKestrinBaseFieldType to) {
  int32_t size = -1;
  // The result is held in a TKestrinBufferPtr so it is released when Cast returns, which the
  // fixture's leak check relies on.
  TKestrinBufferPtr buffer(CastToNewBuffer(source.data(), from, to, size));
  if (!buffer) {
    // A cast without a result must also report a size of 0.
    EXPECT_EQ(size, 0);
    return kNone;
  }
  // The reported size must match the block's real size in the manager.
  EXPECT_EQ(size, MemoryManager.GetMemoryBufferSize(buffer.get()));
  return std::string(buffer.get(), static_cast<size_t>(size));
}

class ValueBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUserLocale("en_US");
    // Saves the global total so TearDown can catch buffers a test leaked or freed twice.
    allocated_ = MemoryManager.AllocatedSize();
  }
  void TearDown() override {
    EXPECT_EQ(MemoryManager.AllocatedSize(), allocated_) << "buffers leaked";
    // Restores en_US after tests that switch locale.
    platform::SetUserLocale("en_US");
  }
  int64_t allocated_ = 0;
};

TEST_F(ValueBufferTest, CommonTypeTableIsAsymmetric) {
  struct Case {
    TKestrinBaseFieldType a, b, common;
  } cases[] = {
      {bftSignedInt32, bftVarchar, bftVarchar},    {bftVarchar, bftSignedInt32, bftVarchar},
      {bftCurrency, bftSignedInt32, bftSignedInt32}, {bftSignedInt32, bftCurrency, bftCurrency},
      {bftDate, bftDateTime, bftDate},             {bftDateTime, bftDate, bftDate},
      {bftTime, bftDateTime, bftTime},             {bftDate, bftTime, bftDateTime},
      {bftSignedInt8, bftUnsignedInt8, bftSignedInt16}, {bftUnsignedInt32, bftSignedInt8, bftSignedInt64},
      {bftClob, bftWideVarchar, bftWideVarchar},   {bftWideClob, bftVarchar, bftWideVarchar},
      {bftVarchar, bftDate, bftDate},              {bftLogical, bftDate, bftUnknown},
      {bftBlob, bftBlob, bftUnknown},              {bftBytes, bftBytes, bftUnknown},
      {bftUnknown, bftVarchar, bftUnknown},        {bftVarchar, bftBFile, bftUnknown},
  };
  // The result depends on operand order. Currency against int32 takes the right side's type. Date
  // with DateTime gives Date either way, while Date with Time gives DateTime. Int8 with UInt8
  // widens to Int16, and UInt32 with Int8 widens to Int64. Pairs of Blob, Bytes, Logical with
  // Date, or unknown types have no common type.
  for (const Case& c : cases) EXPECT_EQ(GetCommonDataType(c.a, c.b), c.common) << int(c.a) << "," << int(c.b);

  EXPECT_EQ(GetCommonDataType(aftInteger, aftString), aftString);
  EXPECT_EQ(GetCommonDataType(aftAutoInc, aftInteger), aftAutoInc);  // same storage type: the first wins
  EXPECT_EQ(GetCommonDataType(aftShortint, aftByte), aftSmallint);  // neither's storage type
  EXPECT_EQ(GetCommonDataType(aftBytes, aftInteger), aftUnknown);
}

struct CastCase {
  const char* name;
  std::string source;
  TKestrinBaseFieldType from, to;
  std::string expected;
};

TEST_F(ValueBufferTest, CastsEveryDirection) {
  // Expected values are built with the same helpers, so whole buffers are compared, terminators
  // included. Only "true" in any case and "1" read as true, so "yes" gives false. 10.5 as a
  // date-time is day 10 plus 0.5 × 86400000 = 43200000 ms. For time, 90000000.7 is truncated to
  // 90000000 ms and wraps past one 86400000-ms day to 3600000. A null date, a zero time and an
  // empty date-time give no text. Currency text keeps four decimals: 12.34567 gives "12.3457".
  const CastCase cases[] = {
      // Text.
      {"text to int", Text("3030"), bftVarchar, bftSignedInt32, Raw<int32_t>(3030)},
      {"text to int8", Text("-5"), bftChar, bftSignedInt8, Raw<int8_t>(-5)},
      {"text to int64", Text("3000000000"), bftVarchar, bftSignedInt64, Raw<int64_t>(3000000000)},
      {"text to double", Text("12.5"), bftVarchar, bftDouble, Raw<double>(12.5)},
      {"text to single", Text("0.25"), bftVarchar, bftSingle, Raw<float>(0.25f)},
      {"text to extended", Text("1.5"), bftVarchar, bftExtended, Extended(1.5L)},
      {"text to currency", Text("12.5"), bftVarchar, bftCurrency, Raw<double>(12.5)},
      {"yes is false", Text("yes"), bftVarchar, bftLogical, kFalse},
      {"true is true", Text("true"), bftVarchar, bftLogical, kTrue},
      {"TRUE is true", Text("TRUE"), bftVarchar, bftLogical, kTrue},
      {"1 is true", Text("1"), bftVarchar, bftLogical, kTrue},
      {"text widened", Text("abc"), bftVarchar, bftWideVarchar, Wide(u"abc")},
      {"text to clob", Text("abc"), bftVarchar, bftClob, Text("abc")},
      {"text to wide clob", Text("abc"), bftChar, bftWideClob, Wide(u"abc")},
      {"clob read as text", Text("42"), bftClob, bftSignedInt32, Raw<int32_t>(42)},
      {"empty text", Text(""), bftVarchar, bftChar, kNone},
      // Wide text.
      {"wide narrowed", Wide(u"\u0429\u0443\u043a\u0430"), bftWideVarchar, bftVarchar, Text("\xD9\xF3\xEA\xE0")},
      {"wide kept", Wide(u"\u65e5\u672c"), bftWideChar, bftWideVarchar, Wide(u"\u65e5\u672c")},
      {"wide to int", Wide(u"42"), bftWideVarchar, bftSignedInt16, Raw<int16_t>(42)},
      {"wide clob to text", Wide(u"ab"), bftWideClob, bftVarchar, Text("ab")},
      // Integers.
      {"int to text", Raw<int32_t>(-42), bftSignedInt32, bftVarchar, Text("-42")},
      {"int to wide", Raw<uint16_t>(65535), bftUnsignedInt16, bftWideChar, Wide(u"65535")},
      {"int64 to text", Raw<int64_t>(INT64_MIN), bftSignedInt64, bftVarchar, Text("-9223372036854775808")},
      {"uint32 to int64", Raw<uint32_t>(4000000000u), bftUnsignedInt32, bftSignedInt64, Raw<int64_t>(4000000000)},
      {"int to double", Raw<int8_t>(-7), bftSignedInt8, bftDouble, Raw<double>(-7)},
      {"int to date", Raw<int32_t>(10), bftSignedInt32, bftDate, Raw<int32_t>(10)},
      {"int to time", Raw<int16_t>(10), bftSignedInt16, bftTime, Raw<int32_t>(10)},
      {"int to date-time", Raw<int32_t>(10), bftSignedInt32, bftDateTime, Raw(TKestrinDateTime{10, 0})},
      {"int 0 to logical", Raw<int32_t>(0), bftSignedInt32, bftLogical, kFalse},
      {"int to logical", Raw<int32_t>(-3), bftSignedInt32, bftLogical, kTrue},
      {"int to blob", Raw<int32_t>(1), bftSignedInt32, bftBlob, kNone},
      // Floats.
      {"double to text", Raw<double>(12.5), bftDouble, bftVarchar, Text("12.5")},
      {"double truncated", Raw<double>(-3.9), bftDouble, bftSignedInt32, Raw<int32_t>(-3)},
      {"double to date-time", Raw<double>(10.5), bftDouble, bftDateTime, Raw(TKestrinDateTime{10, 43200000})},
      {"double to time", Raw<double>(90000000.7), bftDouble, bftTime, Raw<int32_t>(3600000)},
      {"double to date", Raw<double>(10.9), bftDouble, bftDate, Raw<int32_t>(10)},
      {"double 0 to logical", Raw<double>(0), bftDouble, bftLogical, kFalse},
      {"single to double", Raw<float>(0.5f), bftSingle, bftDouble, Raw<double>(0.5)},
      {"extended to double", Extended(2.25L), bftExtended, bftDouble, Raw<double>(2.25)},
      {"double to currency", Raw<double>(1.5), bftDouble, bftCurrency, Raw<double>(1.5)},
      {"double to clob", Raw<double>(1.5), bftDouble, bftClob, kNone},
      // Dates and times.
      {"date to int", Raw<int32_t>(730000), bftDate, bftSignedInt32, Raw<int32_t>(730000)},
      {"date to double", Raw<int32_t>(730000), bftDate, bftDouble, Raw<double>(730000)},
      {"null date to text", Raw<int32_t>(DATE_IS_NULL), bftDate, bftVarchar, kNone},
      {"null date to logical", Raw<int32_t>(DATE_IS_NULL), bftDate, bftLogical, kFalse},
      {"date to time", Raw<int32_t>(1000), bftDate, bftTime, Raw<int32_t>(1000)},
      {"date to date-time", Raw<int32_t>(5), bftDate, bftDateTime, Raw(TKestrinDateTime{5, 0})},
      {"time 0 to text", Raw<int32_t>(0), bftTime, bftVarchar, kNone},
      {"time to double", Raw<int32_t>(43200000), bftTime, bftDouble, Raw<double>(43200000)},
      {"time to date-time", Raw<int32_t>(7), bftTime, bftDateTime, Raw(TKestrinDateTime{DATE_IS_NULL, 7})},
      {"date-time to double", Raw(TKestrinDateTime{10, 43200000}), bftDateTime, bftDouble, Raw<double>(10.5)},
      {"timeless day to double", Raw(TKestrinDateTime{DATE_IS_NULL, 43200000}), bftDateTime, bftDouble,
       Raw<double>(0.5)},
      {"date-time to date", Raw(TKestrinDateTime{10, 5}), bftDateTime, bftDate, Raw<int32_t>(10)},
      {"date-time to time", Raw(TKestrinDateTime{10, 5}), bftDateTime, bftTime, Raw<int32_t>(5)},
      {"date-time to int", Raw(TKestrinDateTime{10, 5}), bftDateTime, bftSignedInt8, Raw<int8_t>(10)},
      {"empty date-time to text", Raw(TKestrinDateTime{DATE_IS_NULL, 0}), bftDateTime, bftVarchar, kNone},
      {"empty date-time to logical", Raw(TKestrinDateTime{DATE_IS_NULL, 0}), bftDateTime, bftLogical, kFalse},
      // Truth values and currency.
      {"true to text", kTrue, bftLogical, bftVarchar, Text("True")},
      {"false to wide", kFalse, bftLogical, bftWideVarchar, Wide(u"False")},
      {"true to int", kTrue, bftLogical, bftSignedInt32, Raw<int32_t>(1)},
      {"true to double", Raw<TKestrinLogical>(1), bftLogical, bftDouble, Raw<double>(1)},
      {"logical to date", kTrue, bftLogical, bftDate, kNone},
      {"logical to currency", kTrue, bftLogical, bftCurrency, kNone},
      {"currency to text", Raw<double>(12.34567), bftCurrency, bftVarchar, Text("12.3457")},
      {"currency truncated", Raw<double>(7.9), bftCurrency, bftSignedInt32, Raw<int32_t>(7)},
      {"currency to logical", Raw<double>(0), bftCurrency, bftLogical, kFalse},
      {"currency to date", Raw<double>(3), bftCurrency, bftDate, kNone},
      // Types without conversions.
      {"bytes", Text("ab"), bftBytes, bftVarchar, kNone},
      {"to bytes", Text("ab"), bftVarchar, bftVarBytes, kNone},
      {"to unknown", Text("ab"), bftVarchar, bftUnknown, kNone},
  };
  for (const CastCase& c : cases) EXPECT_EQ(Cast(c.source, c.from, c.to), c.expected) << c.name;
}

TEST_F(ValueBufferTest, CastRejectsBadTextAndRange) {
  struct Case {
    const char* name;
    std::string source;
    TKestrinBaseFieldType from, to;
    bool range;  // ERangeError, else a conversion error
  } cases[] = {
      {"letters to int", Text("abc"), bftVarchar, bftSignedInt32, false},
      {"int32 overflow text", Text("3000000000"), bftVarchar, bftSignedInt32, false},
      {"int64 overflow text", Text("99999999999999999999"), bftVarchar, bftSignedInt64, false},
      {"text out of int8", Text("300"), bftVarchar, bftSignedInt8, true},
      {"negative text to uint32", Text("-1"), bftVarchar, bftUnsignedInt32, true},
      {"letters to double", Text("1.2.3"), bftVarchar, bftDouble, false},
      {"letters to date", Text("soon"), bftVarchar, bftDate, false},
      {"letters to time", Text("later"), bftVarchar, bftTime, false},
      {"int out of int8", Raw<int32_t>(300), bftSignedInt32, bftSignedInt8, true},
      {"negative to unsigned", Raw<int8_t>(-1), bftSignedInt8, bftUnsignedInt16, true},
      {"uint32 to int32", Raw<uint32_t>(3000000000u), bftUnsignedInt32, bftSignedInt32, true},
      {"int64 to date", Raw<int64_t>(1LL << 40), bftSignedInt64, bftDate, true},
      {"huge double to int", Raw<double>(1e20), bftDouble, bftSignedInt64, true},
      {"NaN to int", Raw<double>(std::nan("")), bftDouble, bftSignedInt32, true},
      {"infinite double to date", Raw<double>(INFINITY), bftDouble, bftDateTime, true},
      {"date-time day to int8", Raw(TKestrinDateTime{1000, 0}), bftDateTime, bftSignedInt8, true},
  };
  // Text that overflows during parsing is a conversion error, as "3000000000" is for int32. A
  // parsed value outside the target range, such as "300" for int8 or "-1" for uint32, is an
  // ERangeError. NaN and infinity also count as out of range.
  for (const Case& c : cases) {
    if (c.range)
      EXPECT_THROW(Cast(c.source, c.from, c.to), ERangeError) << c.name;
    else
      EXPECT_THROW(Cast(c.source, c.from, c.to), platform::EConvertError) << c.name;
  }
}

TEST_F(ValueBufferTest, FloatTextFollowsLocaleButAlwaysReadsDot) {
  platform::SetUserLocale("ru_RU");
  EXPECT_EQ(Cast(Text("12.5"), bftVarchar, bftDouble), Raw<double>(12.5));
  EXPECT_EQ(Cast(Raw<double>(12.5), bftDouble, bftVarchar), Text("12,5"));
}

TEST_F(ValueBufferTest, DateTextRoundTrips) {
  for (const char* locale : {"en_US", "ru_RU"}) {
    platform::SetUserLocale(locale);
    // The time is 13:05:09 in milliseconds: 46800000 + 300000 + 9000 = 47109000.
    const TKestrinDateTime when{DateToKestrinDate(38051), 13 * 3600000 + 5 * 60000 + 9000};
    for (TKestrinBaseFieldType type : {bftDate, bftTime, bftDateTime}) {
      std::string value = type == bftDate   ? Raw(when.Date)
                          : type == bftTime ? Raw(when.Time)
                                            : Raw(when);
      // Each type is written as text in the current locale and must parse back to the same bytes.
      std::string text = Cast(value, type, bftVarchar);
      ASSERT_NE(text, kNone);
      EXPECT_EQ(Cast(text, bftVarchar, type), value) << locale << " " << text;
    }
  }
}

TKestrinCompareResult Compare(const std::string& a, TKestrinBaseFieldType ta, const std::string& b,
                              TKestrinBaseFieldType tb, int32_t length = -1, bool ignoreCase = false) {
  // Both null flags are false, and a length of -1 compares whole strings.
  return CompareValueBuffers(a.data(), b.data(), ta, tb, false, false, length, ignoreCase);
}

TEST_F(ValueBufferTest, ComparesAcrossTypes) {
  struct Case {
    const char* name;
    std::string a;
    TKestrinBaseFieldType ta;
    std::string b;
    TKestrinBaseFieldType tb;
    TKestrinCompareResult result;
  } cases[] = {
      {"int as text", Raw<int32_t>(3030), bftSignedInt32, Text("3030"), bftVarchar, cmprEqual},
      {"leading zero", Raw<int32_t>(3030), bftSignedInt32, Text("03030"), bftVarchar, cmprGreater},
      {"text order", Raw<int32_t>(5), bftSignedInt32, Text("10"), bftVarchar, cmprGreater},
      {"int and double", Raw<int32_t>(3), bftSignedInt32, Raw<double>(2.5), bftDouble, cmprGreater},
      {"int64 sign", Raw<int64_t>(-1), bftSignedInt64, Raw<int64_t>(1), bftSignedInt64, cmprLower},
      {"int64 extremes", Raw<int64_t>(INT64_MIN), bftSignedInt64, Raw<int64_t>(INT64_MAX), bftSignedInt64,
       cmprLower},
      {"uint32 high bit", Raw<uint32_t>(0x80000000u), bftUnsignedInt32, Raw<uint32_t>(1), bftUnsignedInt32,
       cmprGreater},
      {"date-time meets date", Raw(TKestrinDateTime{10, 5000}), bftDateTime, Raw<int32_t>(10), bftDate, cmprEqual},
      {"date-time by time", Raw(TKestrinDateTime{10, 5000}), bftDateTime, Raw(TKestrinDateTime{10, 6000}),
       bftDateTime, cmprLower},
      {"truth values", Raw<TKestrinLogical>(1), bftLogical, Raw<TKestrinLogical>(0xFFFF), bftLogical, cmprEqual},
      {"false first", kFalse, bftLogical, kTrue, bftLogical, cmprLower},
      {"extended", Extended(-1.5L), bftExtended, Extended(2.0L), bftExtended, cmprLower},
      // A currency loses to an integer on its right and is truncated.
      {"currency", Raw<double>(2.5), bftCurrency, Raw<int32_t>(2), bftSignedInt32, cmprEqual},
      {"currency on the right", Raw<int32_t>(2), bftSignedInt32, Raw<double>(2.5), bftCurrency, cmprLower},
      {"wide and ansi", Wide(u"\u0430\u0431"), bftWideVarchar, Text("\xE0\xE1"), bftVarchar, cmprEqual},
      {"cyrillic order", Text("\xE0"), bftVarchar, Text("\xE1"), bftVarchar, cmprLower},
  };
  // An int against text compares as text. 3030 equals "3030" but is greater than "03030", and 5 is
  // greater than "10" because '5' sorts after '1'. A currency on the left is truncated to the
  // integer's type, so 2.5 becomes 2 and is equal; on the right the int is compared as currency.
  // Truth values 1 and 0xFFFF are equal.
  for (const Case& c : cases) EXPECT_EQ(Compare(c.a, c.ta, c.b, c.tb), c.result) << c.name;
}

TEST_F(ValueBufferTest, StringCaseModesAndPartialLength) {
  for (TKestrinBaseFieldType type : {bftVarchar, bftWideVarchar}) {
    // Builds a narrow or a wide buffer from the same ASCII text, so each assertion runs for both
    // string types.
    auto text = [&](const char* s) { return type == bftVarchar ? Text(s) : Wide(std::u16string(s, s + std::strlen(s))); };
    EXPECT_EQ(Compare(text("abc"), type, text("ABC"), type, -1, true), cmprEqual);
    EXPECT_NE(Compare(text("abc"), type, text("ABC"), type, -1, false), cmprEqual);
    // A length of 3 compares only the first three characters. Comparing "ab" with "abc" at length
    // 5 still gives lower, because the shorter string ends first.
    EXPECT_EQ(Compare(text("abcdef"), type, text("abcxyz"), type, 3), cmprEqual);
    EXPECT_EQ(Compare(text("abcdef"), type, text("abcxyz"), type, -1), cmprLower);
    EXPECT_EQ(Compare(text("ab"), type, text("abc"), type, 5), cmprLower);
    EXPECT_EQ(Compare(text("abC"), type, text("ABcd"), type, 3, true), cmprEqual);
  }
}

TEST_F(ValueBufferTest, NullsAndOrder) {
  const std::string one = Raw<int32_t>(1), two = Raw<int32_t>(2);
  struct Case {
    bool null1, null2;
    TKestrinCompareResult result;
    int order;
  } cases[] = {
      {true, true, cmprBothNull, 0},
      {true, false, cmprLeftNull, -1},
      {false, true, cmprRightNull, 1},
      {false, false, cmprLower, -1},
  };
  for (const Case& c : cases) {
    // The null flags decide the result before any value is read.
    EXPECT_EQ(CompareValueBuffers(one.data(), two.data(), bftSignedInt32, bftSignedInt32, c.null1, c.null2, -1,
                                  false),
              c.result);
    // In order form, a null sorts first: -1 when only the left side is null, 1 when only the right
    // side is, and 0 when both are.
    EXPECT_EQ(CompareValueBuffersForOrder(one.data(), two.data(), bftSignedInt32, bftSignedInt32, c.null1, c.null2,
                                          -1, false),
              c.order);
  }
  // A null side is never read, so incompatible types do not matter then.
  EXPECT_EQ(CompareValueBuffers(nullptr, one.data(), bftBlob, bftSignedInt32, true, false, -1, false), cmprLeftNull);
  const std::string b = Text("b"), a = Text("A");
  // Ignoring case, "b" sorts after "A".
  EXPECT_EQ(CompareValueBuffersForOrder(b.data(), a.data(), bftVarchar, bftVarchar, false, false, -1, true), 1);
  // Varchar and Char hold text alike, so equal content gives 0.
  EXPECT_EQ(CompareValueBuffersForOrder(a.data(), a.data(), bftVarchar, bftChar, false, false, -1, false), 0);
}

// Checks both the native code and the full what() text of an EKestrinException. Any other
// exception type passes through and fails the test.
void ExpectError(const std::function<void()>& action, int32_t code, const char* message) {
  try {
    action();
    ADD_FAILURE() << "no exception, expected " << code;
  } catch (const EKestrinException& e) {
    EXPECT_EQ(e.NativeError(), code);
    EXPECT_STREQ(e.what(), message);
  }
}

TEST_F(ValueBufferTest, ComparisonErrors) {
  const std::string number = Raw<int32_t>(1), blob = Text("x"), empty = Text("");
  // Int32 and blob have no common type, so the error is 30044 naming both types. Blob against blob
  // fails under 30047, naming the type itself.
  ExpectError([&] { Compare(number, bftSignedInt32, blob, bftBlob); }, 30044,
              "Cannot compare Incompatible DataTypes: 'SIGNEDINT32' and 'BLOB' - Native error: 30044");
  ExpectError([&] { Compare(blob, bftBlob, blob, bftBlob); }, 30047, "Unknown DataType: 'BLOB' - Native error: 30047");
  // An empty clob converts to no text at all.
  ExpectError([&] { Compare(blob, bftVarchar, empty, bftClob); }, 30140, "Value is Null - Native error: 30140");
  // The common type of text and date is date, and "x" cannot be parsed as a date, so a platform
  // conversion error is thrown rather than an engine error.
  EXPECT_THROW(Compare(Text("x"), bftVarchar, number, bftDate), platform::EConvertError);
}

}  // namespace
}  // namespace kestrin
