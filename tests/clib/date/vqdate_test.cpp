// Tests of the date and time functions.
#include <gtest/gtest.h>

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
