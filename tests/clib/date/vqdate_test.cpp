// Tests of the date and time functions.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "varko.h"

TEST(Date, DayNumbersAndCalendar) {
  struct {
    int got, want;
  } cases[] = {
      {VQdateDateToDays(20000101), 2451545},
      {VQdateDaysToDate(2451545), 20000101},
      {VQdateDateNum(19000101), 693992},
      {VQdateDayOfWeek(20000101), 6},
      {VQdateNextWeekDay(20240315), 20240318},
      {VQdatePrevWeekDay(20240318), 20240315},
      {VQdateNextMonth(20241231), 20250131},
      {VQdateNextMonth(20240131), 20240231},
      {VQdateIsValidDate(20240229), 1},
      {VQdateIsValidDate(19000229), 0},
      {VQdateIsValidDate(0), 1},
      {VQdateWeekOfYear(20000101), 0},
      {VQdateWeekOfYear(20000102), 1},
      {VQdateJulianDay(20000101), 2451545},
      {VQdateDayOfYear(20240301), 61},
      {VQdateQuarterOfYear(20241115), 4},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
  // Round trip of day numbers over several centuries.
  for (int n = 2415021; n < 2415021 + 80000; n += 97)
    ASSERT_EQ(VQdateDateToDays(VQdateDaysToDate(n)), n);
}

TEST(Date, TimesAndScales) {
  EXPECT_DOUBLE_EQ(VQdateMakeTime(14, 30, 5.5), 143005.5);
  EXPECT_DOUBLE_EQ(VQdateTimeToSecs(143005.5), 52205.5);
  EXPECT_DOUBLE_EQ(VQdateSecsToTime(52205.5), 143005.5);
  EXPECT_DOUBLE_EQ(VQdateScalarSec(19000102, 0), 86400.0);
  int date;
  double time;
  ASSERT_EQ(VQdateScalarSecInverse(-1, &date, &time), 0);
  EXPECT_EQ(date, 18991231);
  EXPECT_DOUBLE_EQ(time, 235959.0);
  ASSERT_EQ(VQdateJulianSecInverse(VQdateJulianSec(20240315, 120000), &date, &time), 0);
  EXPECT_EQ(date, 20240315);
  EXPECT_DOUBLE_EQ(time, 120000.0);
  int y;
  EXPECT_EQ(VQdateYmdhms(-86400, 1900, 1, 1, 0, 0, 0, &y, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr),
            2024);
  int d = 20241231;
  double t = 235959.5;
  VQdateFutureDate(&d, &t, 0, 1);
  EXPECT_EQ(d, 20250101);
  EXPECT_DOUBLE_EQ(t, 0.5);
  VQdatePastDate(&d, &t, 0, 1.0);
  EXPECT_EQ(d, 20241231);
  EXPECT_DOUBLE_EQ(t, 235959.5);
  EXPECT_EQ(VQdateIsDatePast(19990101, 0), 1);
  EXPECT_EQ(VQdateIsDateFuture(29990101, 0), 1);
  char buf[40];
  EXPECT_NE(VQdateLocalTimeStamp(buf), nullptr);
}

// Fields beyond what a yyyymmdd integer holds saturate; nothing overflows
// (the sanitizer build checks the arithmetic).
TEST(Date, ExtremeFieldsSaturate) {
  EXPECT_EQ(VQdateMakeDate(INT_MAX, 12, 31), INT_MAX);
  EXPECT_EQ(VQdateMakeDate(INT_MIN, 1, 1), INT_MIN);
  EXPECT_EQ(VQdateMakeDate(1, INT_MAX, INT_MAX), INT_MAX);
  EXPECT_EQ(VQdateMakeDate(2024, 2, 29), 20240229);
  EXPECT_EQ(VQdateNextMonth(INT_MAX), INT_MAX);
  // Callers of the date builder with huge years.
  EXPECT_EQ(VQdateMakeDateNum(INT_MAX, 1, 1), VQdateDateNum(INT_MAX));
  double diff = 0;
  EXPECT_EQ(VQdateDiffSecs(INT_MAX, 1, 1, 0, 0, 0, 2000, 1, 1, 0, 0, 0, &diff), 2024);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, wd = 0;
  double s = 0;
  EXPECT_EQ(VQdateYmdhms(0, INT_MAX, 1, 1, 0, 0, 0, &y, &mo, &d, &h, &mi, &s, &wd), 2024);
  EXPECT_EQ(VQdateSetBaseDate(1900, 1, 1), 0);
  // Times and scales far outside any calendar.
  int date = 0;
  double time = 0;
  for (double v : {1e300, -1e300, std::nan("")}) {
    VQdateHour(v);
    VQdateMinute(v);
    VQdateSecond(v);
    VQdateIsValidTime(v);
    VQdateTimeToSecs(v);
    VQdateSecsToTime(v);
    EXPECT_EQ(VQdateJulianSecInverse(v, &date, &time), 0);
    EXPECT_EQ(VQdateScalarSecInverse(v, &date, &time), 0);
  }
}
