// Host variants into engine variants and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrin/KestrinHostVariant.h"
#include "test_fake_dataset.h"
#include "tests/support/EngineError.h"

namespace kestrin {
namespace {

TEST(HostVariant, EachKindGoesInAsItsTypeAndComesBack) {
  // Each case pairs a host kind with the engine type it is stored as and the kind it comes back
  // as: every integer kind returns as varInteger, single, double and currency return as varDouble,
  // and date stays varDate.
  struct TCase {
    THostVariant in;
    TKestrinBaseFieldType stored;
    THostVarType back;
  };
  std::vector<TCase> cases = {
      {THostVariant::Integer(varSmallint, -7), bftSignedInt16, varInteger},
      {THostVariant::Integer(varInteger, 143), bftSignedInt32, varInteger},
      {THostVariant::Integer(varShortInt, -3), bftSignedInt8, varInteger},
      {THostVariant::Integer(varByte, 200), bftUnsignedInt8, varInteger},
      {THostVariant::Integer(varWord, 60000), bftUnsignedInt16, varInteger},
      {THostVariant::Integer(varLongWord, 70000), bftUnsignedInt32, varInteger},
      {THostVariant::Number(varSingle, 1.5), bftSingle, varDouble},
      {THostVariant::Number(varDouble, 2.25), bftDouble, varDouble},
      {THostVariant::Number(varCurrency, 3.5), bftCurrency, varDouble},
      {THostVariant::Number(varDate, 36526.5), bftDateTime, varDate},
      {THostVariant::Boolean(true), bftLogical, varBoolean},
      {THostVariant::Text("Seikai"), bftVarchar, varString},
      {THostVariant::WideText(u"\u661f\u754c"), bftWideVarchar, varOleStr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.in.Type);
    TKestrinVariant value;
    SetDataAsVariant(value, c.in);
    EXPECT_EQ(static_cast<int>(value.DataType()), static_cast<int>(c.stored));
    THostVariant back = GetDataAsVariant(value);
    EXPECT_EQ(back.Type, c.back);
    // Integer values are compared as int64_t, while other kinds compare the whole stored value.
    if (std::holds_alternative<int64_t>(c.in.Value))
      EXPECT_EQ(std::get<int64_t>(back.Value), std::get<int64_t>(c.in.Value));
    else
      EXPECT_EQ(back.Value, c.in.Value);
  }
}

// Null replaces an earlier value of 5, and it reads back as varNull.
TEST(HostVariant, NullsAndUnsupportedKinds) {
  TKestrinVariant value;
  value.SetDataAsSignedInt32(5);
  SetDataAsVariant(value, THostVariant::Null());
  EXPECT_TRUE(value.GetIsNull());
  EXPECT_EQ(GetDataAsVariant(value).Type, varNull);
  // EngineError expects the given code and returns the message: a varInt64 host value is refused
  // on the way in, with the host type's number in the text.
  EXPECT_EQ(EngineError(30113, [] {
              TKestrinVariant v;
              SetDataAsVariant(v, THostVariant::Integer(varInt64, 1));
            }),
            "Unsupported Variant Type 20 - Native error: 30113");
  // A default-built host variant is refused with the same code; its message is not checked.
  EngineError(30113, [] {
    TKestrinVariant v;
    SetDataAsVariant(v, THostVariant{});
  });
  // A 64-bit engine value cannot be turned into a host variant: it fails with 30114, and only the
  // start of the message is checked.
  TKestrinVariant big;
  big.SetDataAsSignedInt64(1);
  std::string message = EngineError(30114, [&] { GetDataAsVariant(big); });
  EXPECT_EQ(message.rfind("Unsupported Variant Type ", 0), 0u);
}

// Through a field, the text "42" is converted into the integer ID, and Null makes Name null; after
// Post, ID reads back as varInteger 42.
TEST(HostVariant, FieldsTakeAndGiveHostVariants) {
  access_test::TFakeDataSet ds;
  ds.AddRow(1, "a");
  ds.Open();
  ds.Edit();
  ds.FieldByName("ID").SetAsVariant(THostVariant::Text("42"));
  EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 42);
  ds.FieldByName("Name").SetAsVariant(THostVariant::Null());
  EXPECT_EQ(ds.FieldByName("Name").AsVariant().Type, varNull);
  ds.Post();
  THostVariant id = ds.FieldByName("ID").AsVariant();
  EXPECT_EQ(id.Type, varInteger);
  EXPECT_EQ(std::get<int64_t>(id.Value), 42);
}

}  // namespace
}  // namespace kestrin
