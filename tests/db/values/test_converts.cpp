// Date, time and date-time encodings against the host's day count.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "db/values/KestrinConverts.h"
#include "platform/DateTime.h"

namespace kestrin {
namespace {

// Day 1 is 1 January of year 1, and host day 0 maps to 693594, so KestrinDateDelta is 693594.
TEST(DateEncoding, DayNumbersCountFromFirstOfJanuaryYearOne) {
  double x = 0;
  ASSERT_TRUE(platform::EncodeDate(1, 1, 1, x));
  EXPECT_EQ(DateToKestrinDate(x), 1);
  ASSERT_TRUE(platform::EncodeDate(9999, 12, 31, x));
  EXPECT_EQ(KestrinDateToDate(DateToKestrinDate(x)), x);

  struct Case {
    double host;
    TKestrinDate day;
  };
  // The fraction is cut toward zero: -0.5 stays on day 693594, -1.5 becomes -1 and gives 693593,
  // and 36526.75 gives 36526 + 693594 = 730120.
  const Case cases[] = {
      {0.0, 693594},     {-0.5, 693594},  {0.999, 693594}, {-1.5, 693593},
      {36526.75, 730120}, {1.0, 693595},
  };
  for (const Case& c : cases) EXPECT_EQ(DateToKestrinDate(c.host), c.day) << c.host;
  EXPECT_EQ(KestrinDateToDate(693594), 0.0);
  // Going back subtracts the delta: 1 - 693594 = -693593.
  EXPECT_EQ(KestrinDateToDate(1), -693593.0);
}

TEST(DateEncoding, OutOfRangeValuesFail) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double x : {1e10, -1e10, inf, -inf, std::nan("")}) EXPECT_THROW(DateToKestrinDate(x), ERangeError) << x;
  // The conversion adds the delta in 32-bit range, so INT32_MAX - KestrinDateDelta is the largest
  // host day accepted and one more overflows.
  EXPECT_THROW(DateToKestrinDate(double{INT32_MAX} - KestrinDateDelta + 1), ERangeError);
  EXPECT_EQ(DateToKestrinDate(double{INT32_MAX} - KestrinDateDelta), INT32_MAX);

  EXPECT_THROW(KestrinDateToDate(DATE_IS_NULL), EIntOverflow);
  // Subtracting the delta must not go below INT32_MIN; one day lower than the limit overflows.
  EXPECT_THROW(KestrinDateToDate(INT32_MIN + KestrinDateDelta - 1), EIntOverflow);
  EXPECT_EQ(KestrinDateToDate(INT32_MIN + KestrinDateDelta), double{INT32_MIN});
}

TEST(TimeEncoding, FractionOfDayInMilliseconds) {
  struct Case {
    double host;
    TKestrinTime ms;
  };
  const Case cases[] = {
      {0.5, 43200000}, {-0.5, -43200000}, {1.75, 64800000}, {12345.0, 0}, {-2.25, -21600000},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeToKestrinTime(c.host), c.ms) << c.host;
  EXPECT_THROW(TimeToKestrinTime(std::nan("")), ERangeError);

  // Halves round to the even neighbour.
  for (double half : {2.5, 3.5}) {
    double x = half / MSecsPerDay;
    // This proves the division is exact, so the conversion really receives a half millisecond.
    ASSERT_EQ(x * MSecsPerDay, half);
    EXPECT_EQ(TimeToKestrinTime(x), half == 2.5 ? 2 : 4);
  }
}

TEST(TimeEncoding, MillisecondsBackToFraction) {
  EXPECT_EQ(KestrinTimeToTime(0), 0.0);
  EXPECT_EQ(KestrinTimeToTime(43200000), 0.5);
  // Whole days are dropped here too: 86400000 + 21600000 gives 0.25.
  EXPECT_EQ(KestrinTimeToTime(86400000), 0.0);
  EXPECT_EQ(KestrinTimeToTime(86400000 + 21600000), 0.25);
  EXPECT_EQ(KestrinTimeToTime(-43200000), -0.5);
}

TEST(DateTimeEncoding, RoundTripsThroughHostDayCount) {
  double date = 0, time = 0;
  ASSERT_TRUE(platform::EncodeDate(2024, 2, 29, date));
  ASSERT_TRUE(platform::EncodeTime(13, 45, 30, 250, time));
  TKestrinDateTime v = DateTimeToKestrinDateTime(date + time);
  EXPECT_EQ(v.Date, static_cast<TKestrinDate>(date) + KestrinDateDelta);
  // 13:45:30.250 is (825 × 60 + 30) × 1000 + 250 = 49530250 ms after midnight.
  EXPECT_EQ(v.Time, ((13 * 60 + 45) * 60 + 30) * 1000 + 250);
  double back = KestrinDateTimeToDateTime(v);
  int y, mo, d, h, mi, s, ms;
  platform::DecodeDate(back, y, mo, d);
  platform::DecodeTime(back, h, mi, s, ms);
  EXPECT_EQ(y * 10000 + mo * 100 + d, 20240229);
  EXPECT_EQ(((h * 60 + mi) * 60 + s) * 1000 + ms, v.Time);

  // 730120 - 693594 = 36526 days plus 64800000 / 86400000 = 0.75.
  EXPECT_EQ(KestrinDateTimeToDateTime({730120, 64800000}), 36526.75);
  EXPECT_THROW(KestrinDateTimeToDateTime({DATE_IS_NULL, 0}), EIntOverflow);
}

}  // namespace
}  // namespace kestrin
