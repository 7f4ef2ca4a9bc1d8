// Date format templates: tokenising, writing, reading and the counted
// output size.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/Errors.h"
#include "db/values/KestrinDateFormat.h"
#include "db/values/KestrinException.h"
#include "platform/DateTime.h"
#include "platform/UserLocale.h"

namespace kestrin {
namespace {

double At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  double date = 0, time = 0;
  EXPECT_TRUE(platform::EncodeDate(year, month, day, date));
  EXPECT_TRUE(platform::EncodeTime(hour, minute, second, 0, time));
  return date >= 0 ? date + time : date - time;
}

class DateFormatTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUserLocale("en_US"); }
};

TEST_F(DateFormatTest, TokenisesTemplates) {
  struct Case {
    const char* format;
    const char* tokens;
  } cases[] = {
      {"YYYY-MM-DD", "1 <dfYYYY> = 'YYYY'\r\n2 <dfText> = '-'\r\n3 <dfMM> = 'MM'\r\n4 <dfText> = '-'\r\n"
                     "5 <dfDD> = 'DD'\r\n"},
      // Longest word first; letter case kept as written.
      {"HH24MONTHyyyy", "1 <dfHH24> = 'HH24'\r\n2 <dfMONTH> = 'MONTH'\r\n3 <dfYYYY> = 'yyyy'\r\n"},
      {"Day mm", "1 <dfDAY> = 'Day'\r\n2 <dfText> = ' '\r\n3 <dfMM> = 'mm'\r\n"},
      // A lone A is literal text and the M after it is the month.
      {"HH:NN AM", "1 <dfHH> = 'HH'\r\n2 <dfText> = ':'\r\n3 <dfNN> = 'NN'\r\n4 <dfText> = ' A'\r\n"
                   "5 <dfM> = 'M'\r\n"},
      {"abc", "1 <dfText> = 'abc'\r\n"},
      // Quoted sections: words inside are literal, the other quote is text,
      // an empty section is an empty token, an unclosed one runs to the end.
      {"DD \"of\" MONTH", "1 <dfDD> = 'DD'\r\n2 <dfText> = ' '\r\n3 <dfText> = 'of'\r\n4 <dfText> = ' '\r\n"
                          "5 <dfMONTH> = 'MONTH'\r\n"},
      {"'YY\"'''", "1 <dfText> = 'YY\"'\r\n2 <dfText> = ''\r\n"},
      {"D'unclosed MM", "1 <dfD> = 'D'\r\n2 <dfText> = 'unclosed MM'\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TDateFormater(c.format).DebugGetTotenList(), c.tokens) << c.format;
}

TEST_F(DateFormatTest, ReservedWordLookup) {
  EXPECT_EQ(GetReservedWord("yyyy"), dfYYYY);
  EXPECT_EQ(GetReservedWord("AmPm"), dfAMPM);
  EXPECT_EQ(GetReservedWord("MONTHS"), dfText);
  EXPECT_EQ(GetReservedWord(""), dfText);
  EXPECT_EQ(DateFormatReservedWordsMaxLength, 5u);
}

TEST_F(DateFormatTest, WritesEveryKind) {
  const double friday = At(2004, 3, 5, 13, 5, 9);
  struct Case {
    const char* format;
    double value;
    const char* text;
  } cases[] = {
      {"YYYY-MM-DD", friday, "2004-03-05"},
      {"YEAR YY Q MM M RM DDD DD D DW", friday, "2004 04 1 03 3 III 65 05 5 6"},
      {"HH12 HH24 HH H12 H24 H NN N SS S AMPM", friday, "01 13 01 1 13 1 05 5 09 9 PM"},
      {"MONTH MON DAY DY", friday, "March Mar Friday Fri"},
      {"DD \"of\" MONTH", friday, "05 of March"},
      {"abc", friday, "abc"},
      {"HH:NN AM", friday, "01:05 A3"},
      {"HH12 AMPM", At(2004, 3, 5, 12), "00 PM"},
      {"HH12 AMPM", At(2004, 3, 5), "00 AM"},
      {"Q", At(2004, 4, 1), "2"},
      {"Q", At(2004, 6, 30), "2"},
      {"RM DW", At(2004, 8, 1), "VIII 1"},
      {"DDD", At(2004, 12, 31, 23, 59), "366"},
      // Before the zero day the time of day must not shift the day number.
      {"DDD DD.MM.YYYY HH24", At(1899, 12, 25, 6), "359 25.12.1899 06"},
  };
  for (const Case& c : cases) EXPECT_EQ(TDateFormater(c.format).ToString(c.value), c.text) << c.format;
  for (double outside : {1e300, -1e300, -693594.0, 2958466.0, std::nan("")})
    EXPECT_THROW(TDateFormater("YYYY").ToString(outside), platform::EConvertError) << outside;
  EXPECT_EQ(TDateFormater("YYYY-MM-DD").ToString(At(1, 1, 1)), "0001-01-01");
  EXPECT_EQ(TDateFormater("YYYY-MM-DD").ToString(At(9999, 12, 31, 23, 59, 59)), "9999-12-31");
}

TEST_F(DateFormatTest, ReadsDates) {
  struct Case {
    const char* format;
    const char* text;
    double value;
  } cases[] = {
      {"YYYY-MM-DD", "2004-03-05", At(2004, 3, 5)},
      {"DD.MM.YY", "01.02.29", At(2029, 2, 1)},
      {"DD.MM.YY", "01.02.30", At(1930, 2, 1)},
      {"D.M.YYYY", "5.3.2004", At(2004, 3, 5)},
      {"D.M.YYYY", "15.12.2004", At(2004, 12, 15)},
      {"HH12:NN AMPM", "01:05 PM", At(1899, 12, 30, 13, 5)},
      {"HH:NN ampm", "11:59 am", At(1899, 12, 30, 11, 59)},
      {"HH24:NN", "08:30", At(1899, 12, 30, 8, 30)},
      {"H24:N:S", "8:3:7", At(1899, 12, 30, 8, 3, 7)},
      // Names are skipped by the length of the word in the template.
      {"DD.MM MON YYYY DY", "05.03 Mar 2004 Fri", At(2004, 3, 5)},
      {"Q/DD/YYYY", "2/15/2004", At(2004, 4, 15)},
      // Without a day the whole date falls back to the zero day.
      {"YYYY-MM HH24", "2004-03 10", At(1899, 12, 30, 10)},
      {"YYYY-MM-DD HH24:NN:SS", "1899-12-25 06:00:00", At(1899, 12, 25, 6)},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(TDateFormater(c.format).ToDate(c.text), c.value) << c.text;
}

TEST_F(DateFormatTest, ReadingRejectsBadText) {
  try {
    TDateFormater("HH12:NN AMPM").ToDate("01:05 XM");
    FAIL() << "no exception";
  } catch (const EKestrinException& e) {
    EXPECT_EQ(e.NativeError(), 30129);
    EXPECT_STREQ(e.what(), "AM/PM word expected, but 'XM' found - Native error: 30129");
  }
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"YYYY-MM-DD", "abcd-01-01"},  // not a number
      {"YYYY-MM-DD", "2004-03"},     // text ends before the day
      {"YYYY-MM-DD", "2004-13-01"},  // no such month
      {"YYYY-MM-DD", "2003-02-29"},  // no such day
      {"HH12 AMPM", "12 PM"},        // hour 24
      {"HH24:NN", "07:60"},
  };
  for (const Case& c : cases) EXPECT_THROW(TDateFormater(c.format).ToDate(c.text), platform::EConvertError) << c.text;
}

TEST_F(DateFormatTest, WrittenTextReadsBack) {
  // Names vary in length, so only templates with fixed-width skips (or
  // names at the end) read back what they wrote.
  const char* formats[] = {"YYYY-MM-DD HH24:NN:SS", "DD.MM.YY H24.N.S", "D/M/YEAR HH12:NN:SS AMPM",
                           "DD-MM-YYYY HH24:NN:SS MONTH"};
  const double values[] = {At(2004, 3, 5, 13, 5, 9), At(1999, 12, 31, 23, 59, 59), At(2029, 1, 1),
                           At(1930, 7, 4, 0, 0, 1)};
  for (const char* format : formats) {
    TDateFormater formater(format);
    for (double value : values) EXPECT_DOUBLE_EQ(formater.ToDate(formater.ToString(value)), value) << format;
  }
}

TEST_F(DateFormatTest, CountedSizeHoldsEveryWrittenText) {
  const char* all = "YYYY YY YEAR Q MONTH MON MM M RM DDD DD DAY DY DW D HH12 HH24 HH H12 H24 H NN N SS S AMPM 'x'";
  EXPECT_EQ(TDateFormater("YYYY-MM-DD").GetStringMaxSize(), 10);
  EXPECT_EQ(TDateFormater("DD \"of\" MONTH").GetStringMaxSize(), 15);
  for (const char* locale : {"en_US", "ru_RU"}) {
    platform::SetUserLocale(locale);
    TDateFormater formater(all);
    const int counted = formater.GetStringMaxSize();
    for (int day = 0; day < 366; ++day) {
      double value = At(2004, 1, 1, day % 24, 59, 59) + day;
      EXPECT_LE(static_cast<int>(formater.ToString(value).size()), counted) << locale << " day " << day;
    }
  }
}

}  // namespace
}  // namespace kestrin
