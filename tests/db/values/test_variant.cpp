// The variant value: typed access, buffer ownership, arithmetic, comparison
// and the stream form.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "db/values/KestrinConverts.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinMemory.h"
#include "db/values/KestrinVariant.h"
#include "platform/UserLocale.h"

namespace kestrin {
namespace {

// Fixes the user locale to en_US before each test and records the memory manager's allocated size.
// TearDown compares against that figure.
class VariantTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUserLocale("en_US");
    allocated_ = MemoryManager.AllocatedSize();
  }
  // Runs after the test body's local variants are destroyed, so any difference from the SetUp
  // figure is memory a variant still held.
  void TearDown() override { EXPECT_EQ(MemoryManager.AllocatedSize(), allocated_) << "buffers leaked"; }
  int64_t allocated_ = 0;
};

// Passes only if action throws EKestrinException with exactly this native code and what() text.
// Another exception type propagates out of the test; a normal return is recorded as a failure.
void ExpectError(const std::function<void()>& action, int32_t code, const std::string& message) {
  try {
    action();
    ADD_FAILURE() << "no exception, expected " << code;
  } catch (const EKestrinException& e) {
    EXPECT_EQ(e.NativeError(), code);
    EXPECT_EQ(e.what(), message);
  }
}

// Sets an empty string and checks it is stored as a null varchar with StrLen -1. "abc" gives
// StrLen 3 and DataSize 4, one byte more than its characters. Two wide characters give DataSize 6:
// 2 × 2 bytes plus 2.
TEST_F(VariantTest, EmptyStringIsNull) {
  TKestrinVariant v;
  v.SetDataAsString("");
  EXPECT_TRUE(v.GetIsNull());
  EXPECT_EQ(v.StrLen(), -1);
  EXPECT_EQ(v.DataType(), bftVarchar);
  v.SetDataAsString("abc");
  EXPECT_EQ(v.StrLen(), 3);
  EXPECT_EQ(v.DataSize(), 4);
  v.SetDataAsString("");
  EXPECT_TRUE(v.GetIsNull());
  TKestrinVariant wide;
  wide.SetDataAsWideString(u"\u65e5\u672c");
  EXPECT_EQ(wide.StrLen(), 2);
  EXPECT_EQ(wide.DataSize(), 6);
  // Reading a null as an integer throws rather than returning a default.
  ExpectError([&] { v.GetDataAsSignedInt32(); }, 30016, "Value is Null - Native error: 30016");
  // A variant built from a type alone starts null.
  EXPECT_EQ(TKestrinVariant(bftDate).StrLen(), -1);
}

// Checks that a variant created with a type stays that type under every setter.
TEST_F(VariantTest, TypedVariantKeepsItsType) {
  TKestrinVariant v(bftSignedInt32);
  // On a variant created as SignedInt32, the string setter parses into that type instead of
  // switching to varchar.
  v.SetDataAsString("3030");
  EXPECT_EQ(v.DataType(), bftSignedInt32);
  EXPECT_EQ(v.GetDataAsSignedInt32(), 3030);
  EXPECT_EQ(v.GetDataAsString(), "3030");
  EXPECT_DOUBLE_EQ(v.GetDataAsDouble(), 3030);

  // A failed conversion leaves the value as it was...
  EXPECT_THROW(v.SetDataAsString("abc"), platform::EConvertError);
  // The failed parse of "abc" left 3030 in place.
  EXPECT_EQ(v.GetDataAsSignedInt32(), 3030);
  // 1 << 40 = 1099511627776 does not fit 32 bits, so the setter throws ERangeError and again keeps
  // 3030.
  EXPECT_THROW(v.SetDataAsSignedInt64(1LL << 40), ERangeError);
  EXPECT_EQ(v.GetDataAsSignedInt32(), 3030);

  // ...but SetDataType swallows it and leaves a null of the new type.
  TKestrinVariant text;
  text.SetDataAsString("abc");
  // Converting "abc" to SignedInt32 fails, yet SetDataType raises nothing. The variant becomes a
  // null of the new type, unlike the setters above, which keep the old value.
  text.SetDataType(bftSignedInt32);
  EXPECT_TRUE(text.GetIsNull());
  EXPECT_EQ(text.DataType(), bftSignedInt32);

  TKestrinVariant number;
  number.SetDataAsDouble(12.5);
  // SetDataType and Cast both convert the held value: 12.5 becomes the text "12.5" and parses back
  // to 12.5.
  number.SetDataType(bftVarchar);
  EXPECT_EQ(number.GetDataAsString(), "12.5");
  number.Cast(bftDouble);
  EXPECT_DOUBLE_EQ(number.GetDataAsDouble(), 12.5);
}

TEST_F(VariantTest, GettersConvert) {
  TKestrinVariant v;
  v.SetDataAsExtended(1.25L);
  EXPECT_EQ(v.DataType(), bftExtended);
  EXPECT_EQ(v.GetDataAsExtended(), 1.25L);
  EXPECT_DOUBLE_EQ(v.GetDataAsDouble(), 1.25);
  EXPECT_EQ(v.GetDataAsString(), "1.25");
  EXPECT_EQ(v.GetDataAsWideString(), u"1.25");
  // A nonzero number reads as true.
  EXPECT_TRUE(v.GetDataAsBoolean());

  TKestrinVariant b;
  b.SetDataAsBoolean(true);
  // A true boolean reads as "True" in text and 1 as an integer. Its first two stored bytes have
  // every bit set.
  EXPECT_EQ(b.GetDataAsString(), "True");
  EXPECT_EQ(b.GetDataAsSignedInt8(), 1);
  EXPECT_EQ(*reinterpret_cast<const uint16_t*>(b.Data()), 0xFFFF);

  // Date and time through the host's day count.
  TKestrinVariant when;
  // The whole part of 38051.5 becomes Date 38051 shifted by KestrinDateDelta. The half-day
  // fraction becomes Time = MSecsPerDay / 2.
  when.SetDataAsTDateTime(38051.5);
  EXPECT_EQ(when.GetDataAsKestrinDateTime().Date, 38051 + KestrinDateDelta);
  EXPECT_EQ(when.GetDataAsKestrinDateTime().Time, MSecsPerDay / 2);
  EXPECT_DOUBLE_EQ(when.GetDataAsTDateTime(), 38051.5);
  // TDate keeps only the whole days (38051) and TTime only the fraction (0.5).
  EXPECT_DOUBLE_EQ(when.GetDataAsTDate(), 38051);
  EXPECT_DOUBLE_EQ(when.GetDataAsTTime(), 0.5);

  TKestrinVariant noDate;
  // A null date makes the date getter throw the null error.
  noDate.SetDataAsKestrinDate(DATE_IS_NULL);
  ExpectError([&] { noDate.GetDataAsTDate(); }, 30016, "Value is Null - Native error: 30016");
  TKestrinVariant timeOnly;
  // A null date paired with a time still converts: the result is only the fraction, a quarter day,
  // 0.25.
  timeOnly.SetDataAsKestrinDateTime({DATE_IS_NULL, MSecsPerDay / 4});
  EXPECT_DOUBLE_EQ(timeOnly.GetDataAsTDateTime(), 0.25);

  // A value that converts to nothing: "" for text, an error otherwise.
  TKestrinVariant midnight;
  // A time of zero gives an empty string as text.
  midnight.SetDataAsKestrinTime(0);
  EXPECT_EQ(midnight.GetDataAsString(), "");
  TKestrinVariant logical;
  logical.SetDataAsBoolean(true);
  // A boolean has no date form; asking for one raises the same error as a null value.
  ExpectError([&] { logical.GetDataAsKestrinDate(); }, 30016, "Value is Null - Native error: 30016");
}

TEST_F(VariantTest, ReferencesAndCopies) {
  int32_t field = 7;
  TKestrinVariant reference, copy;
  // With false, SetData keeps a pointer to field; with true, it copies the four bytes.
  reference.SetData(&field, 4, bftSignedInt32, false);
  copy.SetData(&field, 4, bftSignedInt32, true);
  EXPECT_TRUE(reference.IsReference());
  // Changing field after both calls shows that only the reference follows it.
  field = 8;
  EXPECT_EQ(reference.GetDataAsSignedInt32(), 8);
  EXPECT_EQ(copy.GetDataAsSignedInt32(), 7);

  TKestrinVariant assigned, borrowed;
  // Assign with true gives assigned its own buffer. With false, borrowed points at copy's buffer,
  // so their Data() pointers are equal.
  assigned.Assign(copy, true);
  borrowed.Assign(copy, false);
  EXPECT_TRUE(borrowed.IsReference());
  EXPECT_EQ(borrowed.Data(), copy.Data());
  copy.SetDataAsSignedInt32(9);  // same size: overwritten in place
  // Because copy reused its buffer, borrowed sees 9 while the deep copy still holds 7.
  EXPECT_EQ(borrowed.GetDataAsSignedInt32(), 9);
  EXPECT_EQ(assigned.GetDataAsSignedInt32(), 7);

  TKestrinVariant null(bftDate);
  // Assigning a null takes over its type as well as its nullness.
  assigned.Assign(null, true);
  EXPECT_TRUE(assigned.GetIsNull());
  EXPECT_EQ(assigned.DataType(), bftDate);

  int32_t out[2] = {0, 0};
  // With -1 as the size, the copy succeeds and writes the 4-byte value into out[0].
  EXPECT_TRUE(copy.CopyDataToAddress(out, -1));
  EXPECT_EQ(out[0], 9);
  // A null copies nothing and returns false instead of throwing.
  EXPECT_FALSE(null.CopyDataToAddress(out, 4));
  // Three bytes are fewer than the 4-byte integer, so it throws the buffer error.
  ExpectError([&] { copy.CopyDataToAddress(out, 3); }, 20056, "Buffer size exceeded - Native error: 20056");

  // Bytes that cannot hold the type are refused rather than over-read.
  const char unterminated[3] = {'a', 'b', 'c'};
  // Three bytes with no terminating zero cannot hold a varchar, and 2 bytes cannot hold a 32-bit
  // integer. Both calls throw before copy changes, so it still reads 9.
  ExpectError([&] { copy.SetData(unterminated, 3, bftVarchar, false); }, 20056,
              "Buffer size exceeded - Native error: 20056");
  ExpectError([&] { copy.SetData(&field, 2, bftSignedInt32, true); }, 20056,
              "Buffer size exceeded - Native error: 20056");
  EXPECT_EQ(copy.GetDataAsSignedInt32(), 9);

  TKestrinVariant sized(bftSignedInt64);
  // SetDataSize(8) gives a non-null value that reads as 0. Size 0 makes the variant null again.
  sized.SetDataSize(8);
  EXPECT_FALSE(sized.GetIsNull());
  EXPECT_EQ(sized.GetDataAsSignedInt64(), 0);
  sized.SetDataSize(0);
  EXPECT_TRUE(sized.GetIsNull());
}

TEST_F(VariantTest, CompareFoldsNulls) {
  TKestrinVariant null1(bftSignedInt32), null2(bftVarchar), value;
  value.SetDataAsSignedInt32(1);
  // With the first flag true, nulls get their own results (BothNull, LeftNull, RightNull) whatever
  // their types. With it false, null equals null and sorts below any value.
  EXPECT_EQ(null1.Compare(null2, true, false, false), cmprBothNull);
  EXPECT_EQ(null1.Compare(value, true, false, false), cmprLeftNull);
  EXPECT_EQ(value.Compare(null1, true, false, false), cmprRightNull);
  EXPECT_EQ(null1.Compare(null2, false, false, false), cmprEqual);
  EXPECT_EQ(null1.Compare(value, false, false, false), cmprLower);
  EXPECT_EQ(value.Compare(null1, false, false, false), cmprGreater);

  TKestrinVariant text, longer;
  text.SetDataAsString("abc");
  longer.SetDataAsString("ABCdef");
  // The third flag ignores case and the fourth stops at the shorter text. "abc" vs "ABCdef" is
  // Equal with both flags, Lower without partial length, and not Equal when case counts.
  EXPECT_EQ(text.Compare(longer, false, true, true), cmprEqual);
  EXPECT_EQ(text.Compare(longer, false, true, false), cmprLower);
  EXPECT_NE(text.Compare(longer, false, false, true), cmprEqual);
  // Partial length does nothing to a number compared as text.
  TKestrinVariant number;
  number.SetDataAsSignedInt32(3030);
  TKestrinVariant digits;
  digits.SetDataAsString("30");
  // 3030 stays Greater than "30" even though its first two characters match.
  EXPECT_EQ(number.Compare(digits, false, false, true), cmprGreater);
}

TEST_F(VariantTest, ArithmeticWithNulls) {
  TKestrinVariant seven, null(bftSignedInt32);
  seven.SetDataAsSignedInt32(7);

  TKestrinVariant sum(bftSignedInt32);
  sum.Add(seven);  // null + 7
  // A null on the left takes the right operand's value, so null + 7 gives 7.
  EXPECT_EQ(sum.GetDataAsSignedInt32(), 7);
  sum.Add(null);  // 7 + null
  // A null on the right makes the sum null, while the left's type is kept.
  EXPECT_TRUE(sum.GetIsNull());
  EXPECT_EQ(sum.DataType(), bftSignedInt32);
  // Sub, Mul and Division on a null left all leave it null, unlike Add.
  for (auto op : {&TKestrinVariant::Sub, &TKestrinVariant::Mul, &TKestrinVariant::Division}) {
    TKestrinVariant left(bftSignedInt32);
    (left.*op)(seven);
    EXPECT_TRUE(left.GetIsNull());
  }
}

TEST_F(VariantTest, IntegerArithmetic) {
  // One case per operation: the type both operands are created with, the two values, the operator
  // and the expected result.
  struct Case {
    TKestrinBaseFieldType type;
    int64_t a, b;
    char op;
    int64_t result;
  } cases[] = {
      {bftSignedInt32, INT32_MAX, 1, '+', INT32_MIN},    // 32-bit wraps
      {bftUnsignedInt32, 0, 1, '-', UINT32_MAX},
      {bftSignedInt64, INT64_MAX, 1, '+', INT64_MIN},
      {bftSignedInt64, INT64_MAX, 2, '*', -2},
      {bftSignedInt32, -7, 2, '/', -3},                 // truncates toward zero
      {bftSignedInt16, 300, 100, '*', 30000},
      {bftUnsignedInt8, 200, 55, '+', 255},
  };
  for (const Case& c : cases) {
    TKestrinVariant a(c.type), b(c.type);
    // Operands are set through the 64-bit setter and stored in the case's type, since the variants
    // were created typed.
    a.SetDataAsSignedInt64(c.a);
    b.SetDataAsSignedInt64(c.b);
    switch (c.op) {
      case '+': a.Add(b); break;
      case '-': a.Sub(b); break;
      case '*': a.Mul(b); break;
      default: a.Division(b); break;
    }
    // The result keeps the operand type and 32- and 64-bit results wrap. For example, INT32_MAX +
    // 1 gives INT32_MIN and INT64_MAX × 2 gives -2. 300 × 100 = 30000 still fits Int16.
    EXPECT_EQ(a.DataType(), c.type);
    // 0 - 1 under UnsignedInt32 is read back through the unsigned getter as UINT32_MAX.
    if (c.type == bftUnsignedInt32)
      EXPECT_EQ(a.GetDataAsUnsignedInt32(), c.result);
    else
      EXPECT_EQ(a.GetDataAsSignedInt64(), c.result) << c.a << c.op << c.b;
  }

  // 8- and 16-bit results must fit; the variant keeps its value.
  TKestrinVariant hundred(bftSignedInt8), other(bftSignedInt8);
  hundred.SetDataAsSignedInt8(100);
  other.SetDataAsSignedInt8(100);
  // 100 + 100 = 200 leaves the Int8 range, so Add throws ERangeError and the left operand keeps
  // 100.
  EXPECT_THROW(hundred.Add(other), ERangeError);
  EXPECT_EQ(hundred.GetDataAsSignedInt8(), 100);
  TKestrinVariant small(bftUnsignedInt16), big(bftUnsignedInt16);
  small.SetDataAsUnsignedInt16(1);
  big.SetDataAsUnsignedInt16(2);
  // 1 - 2 under UnsignedInt16 throws as well, instead of wrapping as the 32-bit types do.
  EXPECT_THROW(small.Sub(big), ERangeError);

  // Mixed types meet in their common type.
  TKestrinVariant byte, shortint;
  byte.SetDataAsUnsignedInt8(200);
  shortint.SetDataAsSignedInt8(-100);
  // UnsignedInt8 200 plus SignedInt8 -100: the sum is made in SignedInt16 and gives 100.
  byte.Add(shortint);
  EXPECT_EQ(byte.DataType(), bftSignedInt16);
  EXPECT_EQ(byte.GetDataAsSignedInt16(), 100);
}

TEST_F(VariantTest, DivisionErrorsAreWrapped) {
  using Setter = std::function<void(TKestrinVariant&)>;
  struct Case {
    const char* name;
    Setter dividend, divisor;
    const char* message;
  } cases[] = {
      {"int / 0", [](TKestrinVariant& v) { v.SetDataAsSignedInt32(7); },
       [](TKestrinVariant& v) { v.SetDataAsSignedInt32(0); }, "Division error: Division by zero - Native error: 30128"},
      {"double / 0", [](TKestrinVariant& v) { v.SetDataAsDouble(7); },
       [](TKestrinVariant& v) { v.SetDataAsSignedInt32(0); }, "Division error: Division by zero - Native error: 30128"},
      {"int64 min / -1", [](TKestrinVariant& v) { v.SetDataAsSignedInt64(INT64_MIN); },
       [](TKestrinVariant& v) { v.SetDataAsSignedInt64(-1); }, "Division error: Integer overflow - Native error: 30128"},
      {"int8 out of range", [](TKestrinVariant& v) { v.SetDataAsSignedInt8(-128); },
       [](TKestrinVariant& v) { v.SetDataAsSignedInt8(-1); }, "Division error: Range check error - Native error: 30128"},
  };
  // Every case expects code 30128, with a message naming the underlying cause.
  for (const Case& c : cases) {
    TKestrinVariant dividend, divisor;
    c.dividend(dividend);
    c.divisor(divisor);
    ExpectError([&] { dividend.Division(divisor); }, 30128, c.message);
  }
  TKestrinVariant a, b;
  a.SetDataAsString("a");
  b.SetDataAsString("b");
  // Engine errors pass through unwrapped.
  ExpectError([&] { a.Division(b); }, 30127, "Not numeric argument in numeric operator '/' - Native error: 30127");
}

TEST_F(VariantTest, ArithmeticOnOtherTypes) {
  TKestrinVariant text, more, number;
  text.SetDataAsString("ab");
  more.SetDataAsString("cd");
  number.SetDataAsSignedInt32(5);
  // Add on two strings concatenates them: "ab" + "cd" = "abcd".
  text.Add(more);
  EXPECT_EQ(text.GetDataAsString(), "abcd");
  text.Add(number);  // a number meets a string as a string
  EXPECT_EQ(text.GetDataAsString(), "abcd5");
  // Sub and Mul on text raise not-numeric errors with a code per operator: '-' 30125, '*' 30126.
  ExpectError([&] { text.Sub(more); }, 30125, "Not numeric argument in numeric operator '-' - Native error: 30125");
  ExpectError([&] { text.Mul(more); }, 30126, "Not numeric argument in numeric operator '*' - Native error: 30126");

  TKestrinVariant wide, wideMore;
  wide.SetDataAsWideString(u"\u65e5");
  wideMore.SetDataAsWideString(u"\u672c");
  wide.Add(wideMore);
  EXPECT_EQ(wide.GetDataAsWideString(), u"\u65e5\u672c");

  TKestrinVariant price, two;
  price.SetDataAsDouble(1.5);
  two.SetDataAsSignedInt32(2);
  // A double times an Int32 stays double: 1.5 × 2 = 3.0.
  price.Mul(two);
  EXPECT_EQ(price.DataType(), bftDouble);
  EXPECT_DOUBLE_EQ(price.GetDataAsDouble(), 3.0);

  TKestrinVariant day;
  day.SetDataAsKestrinDate(10);
  // Adding an integer to a date counts days: 10 + 5 = 15, and the type stays date.
  day.Add(number);
  EXPECT_EQ(day.DataType(), bftDate);
  EXPECT_EQ(day.GetDataAsKestrinDate(), 15);

  // Date-times carry whole days out of the milliseconds.
  struct Case {
    TKestrinDateTime a, b;
    bool add;
    TKestrinDateTime result;
  } moments[] = {
      {{10, 80000000}, {0, 10000000}, true, {11, 3600000}},
      {{10, 0}, {0, 1000}, false, {9, MSecsPerDay - 1000}},
      {{10, 5}, {3, 5}, false, {7, 0}},
  };
  for (const Case& c : moments) {
    TKestrinVariant a, b;
    a.SetDataAsKestrinDateTime(c.a);
    b.SetDataAsKestrinDateTime(c.b);
    // Both parts are added or subtracted and whole days move between them. 80000000 + 10000000 ms
    // = 90000000, one day over, giving day 11 and 3600000 ms. 0 - 1000 ms borrows a day: day 9 and
    // MSecsPerDay - 1000.
    c.add ? a.Add(b) : a.Sub(b);
    EXPECT_EQ(a.GetDataAsKestrinDateTime().Date, c.result.Date);
    EXPECT_EQ(a.GetDataAsKestrinDateTime().Time, c.result.Time);
  }

  TKestrinVariant no, yes;
  no.SetDataAsBoolean(false);
  yes.SetDataAsBoolean(true);
  no.Mul(yes);
  EXPECT_TRUE(no.GetDataAsBoolean());

  TKestrinVariant blob, other;
  // Each blob holds "x" or "y" with its terminating zero, 2 bytes. Add on blobs raises the
  // not-numeric error 30124.
  blob.SetData("x", 2, bftBlob, true);
  other.SetData("y", 2, bftBlob, true);
  ExpectError([&] { blob.Add(other); }, 30124, "Not numeric argument in numeric operator '+' - Native error: 30124");
}

TEST_F(VariantTest, InvertValue) {
  struct Case {
    TKestrinBaseFieldType type;
    int64_t value;
    TKestrinBaseFieldType resultType;
    int64_t result;
  } cases[] = {
      {bftSignedInt8, 5, bftSignedInt8, -5},
      {bftSignedInt32, INT32_MIN, bftSignedInt32, INT32_MIN},
      {bftSignedInt64, -9, bftSignedInt64, 9},
      {bftUnsignedInt8, 128, bftSignedInt8, -128},
      {bftUnsignedInt16, 32768, bftSignedInt16, -32768},
      {bftUnsignedInt32, 5, bftSignedInt32, -5},
      {bftUnsignedInt32, 2147483648LL, bftSignedInt32, INT32_MIN},
      {bftDate, 10, bftDate, -10},
  };
  for (const Case& c : cases) {
    TKestrinVariant v(c.type);
    v.SetDataAsSignedInt64(c.value);
    // Signed types keep their type; INT32_MIN has no positive counterpart and stays INT32_MIN.
    // Unsigned types become the signed type of the same width, so UnsignedInt8 128 becomes
    // SignedInt8 -128.
    v.InvertValue();
    EXPECT_EQ(v.DataType(), c.resultType);
    EXPECT_EQ(v.GetDataAsSignedInt64(), c.result) << c.value;
  }
  struct Bad {
    TKestrinBaseFieldType type;
    int64_t value;
  } outOfRange[] = {{bftSignedInt8, -128}, {bftUnsignedInt8, 129}, {bftUnsignedInt16, 32769},
                    {bftUnsignedInt32, 2147483649LL}};
  // Negations that leave the 8-bit or 16-bit result range throw and keep the value. -128 would
  // become +128; UnsignedInt8 129 would become -129.
  for (const Bad& c : outOfRange) {
    TKestrinVariant v(c.type);
    v.SetDataAsSignedInt64(c.value);
    EXPECT_THROW(v.InvertValue(), ERangeError) << c.value;
    EXPECT_EQ(v.GetDataAsSignedInt64(), c.value);
  }

  TKestrinVariant d, yes, null(bftVarchar), text, time;
  d.SetDataAsCurrency(2.5);
  d.InvertValue();
  EXPECT_DOUBLE_EQ(d.GetDataAsCurrency(), -2.5);
  yes.SetDataAsBoolean(true);
  yes.InvertValue();
  EXPECT_FALSE(yes.GetDataAsBoolean());
  // Inverting a null leaves it null without an error.
  null.InvertValue();
  EXPECT_TRUE(null.GetIsNull());
  text.SetDataAsString("a");
  // Text and time are not numeric: code 30123, with the type's name in upper case in the message.
  ExpectError([&] { text.InvertValue(); }, 30123,
              "Cannot invert value with not numeric type 'STRING' - Native error: 30123");
  time.SetDataAsKestrinTime(5);
  ExpectError([&] { time.InvertValue(); }, 30123,
              "Cannot invert value with not numeric type 'TIME' - Native error: 30123");
}

// A byte stream in memory that can be cut short.
class TMemoryByteStream : public TKestrinByteStream {
 public:
  // Bytes written so far, which Read also serves.
  std::string bytes;
  // Read offset into bytes; only Read advances it.
  size_t position = 0;
  // Largest size bytes may reach. Write stores only what fits and returns that short count, so a
  // save can be made to fail at a chosen byte.
  size_t writeLimit = SIZE_MAX;

  // Returns fewer than count bytes once position nears the end, and 0 at the end.
  int64_t Read(void* buffer, int64_t count) override {
    size_t n = std::min<size_t>(static_cast<size_t>(count), bytes.size() - position);
    std::memcpy(buffer, bytes.data() + position, n);
    position += n;
    return static_cast<int64_t>(n);
  }
  int64_t Write(const void* buffer, int64_t count) override {
    size_t n = std::min<size_t>(static_cast<size_t>(count), writeLimit - bytes.size());
    bytes.append(static_cast<const char*>(buffer), n);
    return static_cast<int64_t>(n);
  }
};

TEST_F(VariantTest, StreamFormRoundTrips) {
  // One setter per value kind, including a typed null made by Clear.
  std::vector<std::function<void(TKestrinVariant&)>> setters = {
      [](TKestrinVariant& v) { v.Clear(bftSignedInt32); },
      [](TKestrinVariant& v) { v.SetDataAsSignedInt32(-3); },
      [](TKestrinVariant& v) { v.SetDataAsString("abc"); },
      [](TKestrinVariant& v) { v.SetDataAsWideString(u"\u65e5\u672c"); },
      [](TKestrinVariant& v) { v.SetDataAsKestrinDateTime({730000, 5}); },
      [](TKestrinVariant& v) { v.SetDataAsExtended(-0.5L); },
  };
  for (auto& set : setters) {
    // loaded starts as a double holding 1, so the test shows that LoadFromStream replaces both
    // type and value.
    TKestrinVariant original, loaded(bftDouble);
    set(original);
    TMemoryByteStream stream;
    original.SaveToStream(stream);
    loaded.SetDataAsDouble(1);
    loaded.LoadFromStream(stream);
    EXPECT_EQ(loaded.DataType(), original.DataType());
    EXPECT_EQ(loaded.GetIsNull(), original.GetIsNull());
    // Nulls are kept apart here, so a loaded null must give BothNull and anything else Equal.
    EXPECT_EQ(loaded.Compare(original, true, false, false), original.GetIsNull() ? cmprBothNull : cmprEqual);
    // Loading must consume exactly the bytes that were saved.
    EXPECT_EQ(stream.position, stream.bytes.size());
  }
  TKestrinVariant text;
  text.SetDataAsString("ab");
  TMemoryByteStream stream;
  text.SaveToStream(stream);
  // The saved form of "ab" is nine bytes, ending with the text and its terminating zero.
  EXPECT_EQ(stream.bytes, std::string("\x03\x00\x03\x00\x00\x00" "ab\x00", 9));
}

TEST_F(VariantTest, StreamFailuresNameTheField) {
  TKestrinVariant text;
  text.SetDataAsString("ab");
  TMemoryByteStream full;
  text.SaveToStream(full);
  // Cut after every field boundary and inside the value.
  const struct {
    size_t length;
    int32_t code;
  } cuts[] = {{0, 10183}, {1, 10184}, {2, 10185}, {5, 10185}, {6, 10186}, {8, 10186}};
  for (const auto& cut : cuts) {
    TMemoryByteStream stream;
    stream.bytes = full.bytes.substr(0, cut.length);
    TKestrinVariant v;
    v.SetDataAsSignedInt32(1);
    try {
      v.LoadFromStream(stream);
      ADD_FAILURE() << "loaded from " << cut.length << " bytes";
    } catch (const EKestrinException& e) {
      EXPECT_EQ(e.NativeError(), cut.code) << cut.length;
    }
    // A failed load leaves the variant null, not holding its earlier 1.
    EXPECT_TRUE(v.GetIsNull());
  }
  // Every write limit from 0 to one byte short of the full nine makes the save fail.
  for (size_t limit = 0; limit < full.bytes.size(); ++limit) {
    TMemoryByteStream stream;
    stream.writeLimit = limit;
    // Indexed by the limit: 0 gives 10179, 1 gives 10180, 2 to 5 give 10181, and 6 to 8 give
    // 10182.
    const int32_t codes[] = {10179, 10180, 10181, 10181, 10181, 10181, 10182, 10182, 10182};
    try {
      text.SaveToStream(stream);
      ADD_FAILURE() << "saved into " << limit << " bytes";
    } catch (const EKestrinException& e) {
      EXPECT_EQ(e.NativeError(), codes[limit]) << limit;
    }
  }
}

TEST_F(VariantTest, ForgedStreamsAreRefused) {
  struct Case {
    const char* name;
    std::string bytes;
    int32_t code;
  } cases[] = {
      {"unknown type code", std::string("\x63\x00\x04\x00\x00\x00\x01\x00\x00\x00", 10), 10183},
      {"huge size, few bytes", std::string("\x03\x00\xff\xff\xff\x7f" "abc\x00", 10), 10186},
      {"negative size", std::string("\x07\x00\xff\xff\xff\xff", 6), 10185},
      {"zero size", std::string("\x07\x00\x00\x00\x00\x00", 6), 10185},
      {"short integer", std::string("\x07\x00\x02\x00\x00\x00\x01\x00", 8), 10186},
      {"text without end", std::string("\x03\x00\x03\x00\x00\x00" "abc", 9), 10186},
      {"odd wide text", std::string("\x04\x00\x03\x00\x00\x00" "a\x00\x00", 9), 10186},
  };
  // Each crafted stream must be refused with the listed code and leave the variant null. A zero or
  // negative size gives the same code as a stream cut within that field.
  for (const Case& c : cases) {
    TMemoryByteStream stream;
    stream.bytes = c.bytes;
    TKestrinVariant v;
    try {
      v.LoadFromStream(stream);
      ADD_FAILURE() << c.name;
    } catch (const EKestrinException& e) {
      EXPECT_EQ(e.NativeError(), c.code) << c.name;
    }
    EXPECT_TRUE(v.GetIsNull()) << c.name;
  }
}

}  // namespace
}  // namespace kestrin
