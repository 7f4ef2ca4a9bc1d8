// Number and date text in fixed locales, calendar arithmetic.
#include <gtest/gtest.h>

#include "platform/DateTime.h"
#include "platform/NumberFormat.h"
#include "platform/UserLocale.h"

namespace {

// Sets the user locale for one scope and sets the empty name back when the scope ends, so no
// locale carries over into the next case or test, even after a failed expectation.
struct LocaleGuard {
  explicit LocaleGuard(const char* name) { platform::SetUserLocale(name); }
  ~LocaleGuard() { platform::SetUserLocale(""); }
};

// Each value goes through FloatToText under both locales: en_US uses a point and ru_RU a comma,
// the exponent is an upper-case E with no plus sign or padding, and 1/3 stops at fifteen
// significant digits.
TEST(NumberFormat, GeneralFormatInTwoLocales) {
  struct Case {
    double value;
    const char* en;
    const char* ru;
  } cases[] = {
      {7.52, "7.52", "7,52"}, {8, "8", "8"},           {0, "0", "0"},
      {-0.5, "-0.5", "-0,5"}, {1.5e20, "1.5E20", "1,5E20"}, {1e-7, "1E-7", "1E-7"},
      {0.00001, "0.00001", "0,00001"}, {123456789012345.0, "123456789012345", "123456789012345"},
      {1.0 / 3, "0.333333333333333", "0,333333333333333"},
  };
  for (const auto& c : cases) {
    {
      // The inner scope ends the en_US guard before ru_RU is set, so each of the two expectations
      // runs under a single locale.
      LocaleGuard en("en_US");
      EXPECT_EQ(platform::FloatToText(c.value), c.en);
    }
    LocaleGuard ru("ru_RU");
    EXPECT_EQ(platform::FloatToText(c.value), c.ru);
  }
}

// Under ru_RU the parser takes a point, and it also takes a comma with blanks around it; " 12,5 "
// gives 12.5.
TEST(NumberFormat, ParsingAlwaysTakesAPoint) {
  LocaleGuard ru("ru_RU");
  double v = 0;
  EXPECT_TRUE(platform::TextToFloat("12.5", v));
  EXPECT_EQ(v, 12.5);
  EXPECT_TRUE(platform::TextToFloat(" 12,5 ", v));
  EXPECT_EQ(v, 12.5);
  EXPECT_TRUE(platform::TextToFloat("-1e3", v));
  EXPECT_EQ(v, -1000);
  for (const char* bad : {"", " ", "abc", "1.2.3", "12x", "inf", "nan", "+-1", "--1"})
    EXPECT_FALSE(platform::TextToFloat(bad, v)) << bad;
  int64_t i = 0;
  EXPECT_TRUE(platform::TextToInt64(" -42 ", i));
  EXPECT_EQ(i, -42);
  // A leading '$' reads hex digits, so "$FF" gives 255.
  EXPECT_TRUE(platform::TextToInt64("$FF", i));
  EXPECT_EQ(i, 255);
  // This is one more than the largest int64_t, so it is refused rather than wrapped.
  EXPECT_FALSE(platform::TextToInt64("9223372036854775808", i));
  EXPECT_FALSE(platform::TextToInt64("4x", i));
}

// Dates are day counts from 1899-12-30, which is day 0, so 2000-02-29 is day 36585; the time of
// day is the fraction, so noon is 0.5.
TEST(DateTime, CalendarArithmetic) {
  double d = 0;
  ASSERT_TRUE(platform::EncodeDate(1899, 12, 30, d));
  EXPECT_EQ(d, 0);
  ASSERT_TRUE(platform::EncodeDate(2000, 2, 29, d));
  EXPECT_EQ(d, 36585);
  int y, m, day;
  platform::DecodeDate(-0.5, y, m, day);  // truncation toward zero
  // Packs the date into one number for a single comparison: 1899, 12, 30 gives 18991230.
  EXPECT_EQ(y * 10000 + m * 100 + day, 18991230);
  platform::DecodeDate(-1.25, y, m, day);
  EXPECT_EQ(y * 10000 + m * 100 + day, 18991229);
  EXPECT_FALSE(platform::EncodeDate(2001, 2, 29, d));
  EXPECT_FALSE(platform::EncodeDate(2001, 13, 1, d));
  EXPECT_FALSE(platform::EncodeDate(0, 1, 1, d));
  double t = 0;
  ASSERT_TRUE(platform::EncodeTime(12, 0, 0, 0, t));
  EXPECT_EQ(t, 0.5);
  int h, mi, s, ms;
  // The fraction .75 is 18 of 24 hours, which packs to 180000.
  platform::DecodeTime(36585.75, h, mi, s, ms);
  EXPECT_EQ(h * 10000 + mi * 100 + s, 180000);
  EXPECT_FALSE(platform::EncodeTime(24, 0, 0, 0, t));
}

TEST(DateTime, TextFormsRoundTripInLocales) {
  double dt = 0, t = 0;
  ASSERT_TRUE(platform::EncodeDate(2003, 10, 7, dt));
  ASSERT_TRUE(platform::EncodeTime(14, 5, 9, 0, t));
  for (const char* locale : {"", "en_US", "ru_RU", "de_DE"}) {
    LocaleGuard guard(locale);
    double back = 0;
    std::string text = platform::DateTimeToText(dt + t);
    ASSERT_TRUE(platform::TextToDateTime(text, back)) << locale << ": " << text;
    EXPECT_NEAR(back, dt + t, 1e-9) << text;
    // A whole day number has no time part, so its date-and-time text is the same as its date text.
    EXPECT_EQ(platform::DateTimeToText(dt), platform::DateToText(dt));
  }
  LocaleGuard ru("ru_RU");
  EXPECT_EQ(platform::DateToText(dt), "07.10.2003");
  EXPECT_EQ(platform::TimeToText(t), "14:05:09");
  double back = 0;
  // The ru_RU reading is day first and also takes '/' and a two-digit year: "7/10/03" is 7 October
  // 2003, the same as dt.
  EXPECT_TRUE(platform::TextToDate("7/10/03", back));
  EXPECT_EQ(back, dt);
  for (const char* bad : {"", "31.02.2003", "1.2.3.4", "abc", "12.13.2003"})
    EXPECT_FALSE(platform::TextToDate(bad, back)) << bad;
  // The 12-hour form is accepted: 2:05 PM is 14*60+5 = 845 minutes, that is 845/1440 of a day.
  EXPECT_TRUE(platform::TextToTime("2:05 PM", back));
  EXPECT_NEAR(back, (14 * 60 + 5) / 1440.0, 1e-12);
  EXPECT_FALSE(platform::TextToTime("25:00", back));
  EXPECT_FALSE(platform::TextToTime("13:00 PM", back));
}

}  // namespace
