// Date and time functions: calendar dates as yyyymmdd integers, times of day
// as hhmmss.fff doubles, day numbers, weekdays and weeks, working-day
// stepping, and scalar (from a settable base date) and Julian time scales.
// The base date is one process-wide state guarded by a mutex; the present
// time is read with localtime_r.
#include <sys/time.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <mutex>

#include "varko.h"
#include "clib/base/vq_internal.h"

namespace {

constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int kLongest[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

struct BaseDate {
  int date = 19000101;
  int dayNumber = 2415021;
  double secLimit = 202861764000.0;
};

std::mutex gBaseMutex;
BaseDate gBase;

BaseDate base() {
  std::lock_guard<std::mutex> lock(gBaseMutex);
  return gBase;
}

// A 64-bit value clamped into the int range: dates whose fields lie beyond
// what a yyyymmdd integer can hold saturate instead of overflowing.
int clamp_int(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int>(v));
}

// A double truncated toward zero into 64 bits; values beyond the range (and
// NaN, as 0) saturate instead of converting with undefined behaviour.
int64_t trunc_i64(double v) {
  if (!(v == v)) return 0;
  if (v >= 9.2e18) return INT64_C(9200000000000000000);
  if (v <= -9.2e18) return -INT64_C(9200000000000000000);
  return static_cast<int64_t>(v);
}

int julian_day(int d) {
  int y = d / 10000, m = (d % 10000) / 100, D = d % 100;
  int s = (18 - m) >> 4;
  int Y = y - s, M = m + 12 * s;
  int A = Y / 100;
  return D + static_cast<int>((36525LL * Y) / 100) + (A >> 2) - A +
         static_cast<int>((306001LL * (M + 1)) / 10000) + 1720997;
}

// Present local date and time: date, time of day with milliseconds, and the
// time in hundredths.
void now_parts(int *date, double *time, int *hund) {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  time_t secs = tv.tv_sec;
  struct tm lt;
  localtime_r(&secs, &lt);
  int y = lt.tm_year + 1900, mo = lt.tm_mon + 1;
  if (date) *date = y * 10000 + mo * 100 + lt.tm_mday;
  if (time)
    *time = lt.tm_hour * 10000 + lt.tm_min * 100 + lt.tm_sec + (tv.tv_usec / 1000) / 1000.0;
  if (hund)
    *hund = lt.tm_hour * 1000000 + lt.tm_min * 10000 + lt.tm_sec * 100 +
            static_cast<int>(tv.tv_usec / 10000);
}

int hundredths_of(double time) { return static_cast<int>(time * 100); }

// Hundredths since midnight of a time stamp in hundredths.
int64_t stamp_to_hund_since_midnight(int h) {
  int hh = h / 1000000, mm = (h % 1000000) / 10000, ss = (h % 10000) / 100, cc = h % 100;
  return ((hh * 3600LL + mm * 60 + ss) * 100) + cc;
}

int hund_since_midnight_to_stamp(int64_t c) {
  int64_t s = c / 100, cc = c % 100;
  int64_t hh = s / 3600, mm = (s % 3600) / 60, ss = s % 60;
  return static_cast<int>(hh * 1000000 + mm * 10000 + ss * 100 + cc);
}

}  // namespace

extern "C" {

VQ_API int VQdateMakeDate(int year, int month, int day) try {
  return clamp_int(static_cast<int64_t>(year) * 10000 + static_cast<int64_t>(month) * 100 + day);
} VQI_API_CATCH(int)

VQ_API double VQdateMakeTime(int hour, int minute, double second) try {
  double ts = std::trunc(second);
  return (hour * 1000000.0 + minute * 10000.0 + ts * 100.0) / 100.0 + (second - ts);
} VQI_API_CATCH(double)

VQ_API int VQdateYear(int date) try { return date / 10000; } VQI_API_CATCH(int)
VQ_API int VQdateMonth(int date) try { return (date % 10000) / 100; } VQI_API_CATCH(int)
VQ_API int VQdateDay(int date) try { return date % 100; } VQI_API_CATCH(int)

VQ_API int VQdateHour(double time) try {
  int64_t t = trunc_i64(time * 100);
  return clamp_int(t / 1000000);
} VQI_API_CATCH(int)

VQ_API int VQdateMinute(double time) try {
  int64_t t = trunc_i64(time * 100);
  return static_cast<int>((t % 1000000) / 10000);
} VQI_API_CATCH(int)

VQ_API double VQdateSecond(double time) try {
  double tt = std::trunc(time);
  int64_t x = trunc_i64(tt) % 100 * 100;
  return static_cast<double>((x % 10000) / 100) + (time - tt);
} VQI_API_CATCH(double)

VQ_API int VQdateIsLeapYear(int year) try {
  return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
} VQI_API_CATCH(int)

VQ_API int VQdateIsValidDate(int date) try {
  if (date == 0) return 1;
  int y = date / 10000, m = (date % 10000) / 100, d = date % 100;
  if (m < 1 || m > 12 || d < 1 || d > kLongest[m - 1]) return 0;
  if (m == 2 && d == 29 && !VQdateIsLeapYear(y)) return 0;
  return 1;
} VQI_API_CATCH(int)

VQ_API int VQdateIsValidTime(double time) try {
  int64_t t = trunc_i64(time * 100);
  return ((t % 10000) / 100 < 60 && (t % 1000000) / 10000 < 60 && t / 1000000 < 24) ? 1 : 0;
} VQI_API_CATCH(int)

VQ_API int VQdateDayOfWeek(int date) try {
  int y = date / 10000, m = (date % 10000) / 100, D = date % 100;
  int mp;
  if (m > 2) {
    mp = m - 2;
  } else {
    mp = m + 10;
    y = y - 1;
  }
  int c = y / 100, yy = y - 100 * c;
  return (D + yy + yy / 4 + c / 4 - 2 * c + (13 * mp - 1) / 5 + 77) % 7;
} VQI_API_CATCH(int)

VQ_API int VQdateDateToDays(int d) try {
  int C = d / 1000000, Y = (d % 1000000) / 10000, M = (d % 10000) / 100, D = d % 100;
  if (M > 2) {
    M -= 3;
  } else {
    M += 9;
    if (Y == 0) {
      Y = 99;
      C -= 1;
    } else {
      Y -= 1;
    }
  }
  return static_cast<int>(D + (1461LL * Y) / 4 + (146097LL * C) / 4 + (153 * M + 2) / 5 + 1721119);
} VQI_API_CATCH(int)

VQ_API int VQdateDaysToDate(int n) try {
  int64_t j = static_cast<int64_t>(n) - 1721119;
  int64_t C = (4 * j - 1) / 146097;
  int64_t d = (4 * j - 1 - 146097 * C) / 4;
  int64_t Y = (4 * d + 3) / 1461;
  d = (4 * d + 3 - 1461 * Y + 4) / 4;
  int64_t M = (5 * d - 3) / 153;
  int64_t D = (5 * d - 3 - 153 * M + 5) / 5;
  if (M < 10) {
    M += 3;
  } else {
    M -= 9;
    if (Y == 99) {
      Y = 0;
      C += 1;
    } else {
      Y += 1;
    }
  }
  return clamp_int(C * 1000000 + Y * 10000 + M * 100 + D);
} VQI_API_CATCH(int)

VQ_API int VQdateJulianDay(int date) try { return julian_day(date); } VQI_API_CATCH(int)
VQ_API int VQdateDateNum(int date) try { return VQdateDateToDays(date) - 1721029; } VQI_API_CATCH(int)
VQ_API int VQdateMakeDateNum(int year, int month, int day) try {
  return VQdateDateNum(VQdateMakeDate(year, month, day));
} VQI_API_CATCH(int)

VQ_API int VQdateDayOfYear(int date) try {
  return julian_day(date) - julian_day((date / 10000) * 10000 + 101) + 1;
} VQI_API_CATCH(int)

VQ_API int VQdateWeekOfYear(int date) try {
  int y = date / 10000, m = (date % 10000) / 100, d = date % 100;
  int w = 365 * (y - 1501) + (y - 1501) / 4 - (y - 1501) / 100 + (y - 1801) / 400 - 29867;
  int mi = m >= 1 && m <= 12 ? m - 1 : 0;
  int doy = kDaysBefore[mi] + d + ((m > 2 && VQdateIsLeapYear(y)) ? 1 : 0);
  return (doy + w % 7) / 7;
} VQI_API_CATCH(int)

VQ_API int VQdateWeekOfMonth(int date) try {
  int f = julian_day((date / 100) * 100 + 1), g = julian_day(date);
  if (g < f) return 0;
  // Multiples of 7 in [f + 1, g + 1].
  auto floordiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  return floordiv(g + 1, 7) - floordiv(f, 7);
} VQI_API_CATCH(int)

VQ_API int VQdateQuarterOfYear(int date) try { return ((date % 10000) / 100 - 1) / 3 + 1; } VQI_API_CATCH(int)

VQ_API int VQdateNextWeekDay(int date) try {
  int wd = VQdateDayOfWeek(date);
  int step = wd == 5 ? 3 : (wd == 6 ? 2 : 1);
  return VQdateDaysToDate(VQdateDateToDays(date) + step);
} VQI_API_CATCH(int)

VQ_API int VQdatePrevWeekDay(int date) try {
  int wd = VQdateDayOfWeek(date);
  int step = wd == 1 ? 3 : (wd == 0 ? 2 : 1);
  return VQdateDaysToDate(VQdateDateToDays(date) - step);
} VQI_API_CATCH(int)

VQ_API int VQdateNextMonth(int date) try {
  int m = (date % 10000) / 100;
  return clamp_int(static_cast<int64_t>(date) + (m == 12 ? 8900 : 100));
} VQI_API_CATCH(int)

VQ_API double VQdateTimeToSecs(double time) try {
  double tt = std::trunc(time);
  int64_t t = trunc_i64(tt);
  int64_t hh = t / 10000, mm = (t % 10000) / 100, ss = t % 100;
  return static_cast<double>(hh * 3600 + mm * 60 + ss) + (time - tt);
} VQI_API_CATCH(double)

VQ_API double VQdateSecsToTime(double seconds) try {
  double s = std::trunc(seconds);
  int64_t w = trunc_i64(s);
  int64_t hh = w / 3600, mm = (w % 3600) / 60, ss = w % 60;
  return static_cast<double>(hh) * 10000.0 + static_cast<double>(mm * 100 + ss) + (seconds - s);
} VQI_API_CATCH(double)

VQ_API double VQdateScalarSec(int date, double time) try {
  BaseDate b = base();
  return static_cast<double>(static_cast<int64_t>(VQdateDateToDays(date)) - b.dayNumber) * 86400.0 +
         VQdateTimeToSecs(time);
} VQI_API_CATCH(double)

VQ_API double VQdateScalarHour(int date, double time) try { return VQdateScalarSec(date, time) / 3600.0; } VQI_API_CATCH(double)

VQ_API int VQdateScalarSecInverse(double seconds, int *date, double *time) try {
  if (!date || !time) return 2010;
  BaseDate b = base();
  double k = std::floor(seconds / 86400.0);
  *date = VQdateDaysToDate(clamp_int(b.dayNumber + trunc_i64(k)));
  *time = VQdateSecsToTime(seconds - 86400.0 * k);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQdateScalarHourInverse(double hours, int *date, double *time) try {
  return VQdateScalarSecInverse(hours * 3600.0, date, time);
} VQI_API_CATCH(int)

VQ_API double VQdateJulianSec(int date, double time) try {
  return static_cast<double>(julian_day(date)) * 86400.0 + VQdateTimeToSecs(time);
} VQI_API_CATCH(double)

VQ_API double VQdateJulianHour(int date, double time) try { return VQdateJulianSec(date, time) / 3600.0; } VQI_API_CATCH(double)

VQ_API int VQdateJulianSecInverse(double seconds, int *date, double *time) try {
  if (!date || !time) return 2010;
  // Day counts are kept within what a yyyymmdd date can reach.
  int64_t n = trunc_i64(seconds / 86400.0);
  if (n > INT32_MAX) n = INT32_MAX;
  if (n < -INT32_MAX) n = -INT32_MAX;
  int64_t l = n + 68569;
  int64_t k = 4 * l / 146097;
  l = l - (146097 * k + 3) / 4;
  int64_t i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  int64_t j = 80 * l / 2447;
  int64_t day = l - 2447 * j / 80;
  l = j / 11;
  int64_t month = j + 2 - 12 * l;
  int64_t year = 100 * (k - 49) + i + l;
  *date = VQdateMakeDate(clamp_int(year), clamp_int(month), clamp_int(day));
  *time = VQdateSecsToTime(seconds - 86400.0 * static_cast<double>(n));
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQdateJulianHourInverse(double hours, int *date, double *time) try {
  return VQdateJulianSecInverse(hours * 3600.0, date, time);
} VQI_API_CATCH(int)

VQ_API int VQdateDiff(int date1, double time1, int date2, double time2, int *days, double *secs) try {
  if (!days || !secs) return 2010;
  *days = VQdateDateToDays(date1) - VQdateDateToDays(date2);
  *secs = VQdateTimeToSecs(time1) - VQdateTimeToSecs(time2);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQdateDiffSecs(int y1, int mo1, int d1, int h1, int mi1, double s1, int y2, int mo2,
                          int d2, int h2, int mi2, double s2, double *diff) try {
  BaseDate b = base();
  double a = VQdateScalarSec(VQdateMakeDate(y1, mo1, d1), VQdateMakeTime(h1, mi1, s1));
  double c = VQdateScalarSec(VQdateMakeDate(y2, mo2, d2), VQdateMakeTime(h2, mi2, s2));
  if (a > b.secLimit || c > b.secLimit) return 2024;
  if (diff) *diff = c - a;
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQdateYmdhms(double add, int year, int month, int day, int hour, int minute,
                        double second, int *oyear, int *omonth, int *oday, int *ohour,
                        int *ominute, double *osecond, int *oweekday) try {
  BaseDate b = base();
  double u = VQdateScalarSec(VQdateMakeDate(year, month, day), VQdateMakeTime(hour, minute, second));
  if (u > b.secLimit) return 2024;
  u += add;
  if (u < 0) return 2024;
  int date;
  double time;
  VQdateScalarSecInverse(u, &date, &time);
  if (oyear) *oyear = VQdateYear(date);
  if (omonth) *omonth = VQdateMonth(date);
  if (oday) *oday = VQdateDay(date);
  if (ohour) *ohour = VQdateHour(time);
  if (ominute) *ominute = VQdateMinute(time);
  if (osecond) *osecond = VQdateSecond(time);
  if (oweekday) *oweekday = VQdateDayOfWeek(date);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQdateSetBaseDate(int year, int month, int day) try {
  std::lock_guard<std::mutex> lock(gBaseMutex);
  gBase.date = VQdateMakeDate(year, month, day);
  gBase.dayNumber = VQdateDateToDays(gBase.date);
  gBase.secLimit = static_cast<double>(gBase.dayNumber) * 86400.0;
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQdateNow(int *date, double *time) try {
  now_parts(date, time, nullptr);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQdateToday(int *year, int *month, int *day, int *hour, int *minute, double *second,
                       int *weekday) try {
  int date;
  double time;
  now_parts(&date, &time, nullptr);
  if (year) *year = VQdateYear(date);
  if (month) *month = VQdateMonth(date);
  if (day) *day = VQdateDay(date);
  if (hour) *hour = VQdateHour(time);
  if (minute) *minute = VQdateMinute(time);
  if (second) *second = VQdateSecond(time);
  if (weekday) *weekday = VQdateDayOfWeek(date);
  return 0;
} VQI_API_CATCH(int)

VQ_API char *VQdateLocalTimeStamp(char *buffer) try {
  if (!buffer) return nullptr;
  time_t now = std::time(nullptr);
  struct tm lt;
  localtime_r(&now, &lt);
  if (std::strftime(buffer, 40, "%d %B %Y %I:%M:%S %p", &lt) == 0) buffer[0] = '\0';
  return buffer;
} VQI_API_CATCH(char *)

VQ_API int VQdateIsDateFuture(int date, double time) try {
  int today, hund;
  now_parts(&today, nullptr, &hund);
  return (date > today || (date == today && hundredths_of(time) > hund)) ? 1 : 0;
} VQI_API_CATCH(int)

VQ_API int VQdateIsDatePast(int date, double time) try {
  int today, hund;
  now_parts(&today, nullptr, &hund);
  return (date < today || (date == today && hundredths_of(time) < hund)) ? 1 : 0;
} VQI_API_CATCH(int)

VQ_API int VQdateFutureDate(int *date, double *time, int days, int seconds) try {
  if (!date || !time) return 2010;
  int h = hundredths_of(*time);
  int64_t s = static_cast<int64_t>(seconds) * 100;
  if (*date == 0 && h == 0) now_parts(date, nullptr, &h);
  int64_t n = static_cast<int64_t>(VQdateDateToDays(*date)) + days;
  int64_t c = stamp_to_hund_since_midnight(h) + s;
  while (c >= 8640000) {
    c -= 8640000;
    ++n;
  }
  *date = VQdateDaysToDate(static_cast<int>(n));
  *time = hund_since_midnight_to_stamp(c) / 100.0;
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQdatePastDate(int *date, double *time, int days, double seconds) try {
  if (!date || !time) return 2010;
  int h = hundredths_of(*time);
  int64_t s = static_cast<int64_t>(seconds * 100);
  if (*date == 0 && h == 0) now_parts(date, nullptr, &h);
  int64_t n = static_cast<int64_t>(VQdateDateToDays(*date)) - days;
  int64_t c = stamp_to_hund_since_midnight(h) - s;
  while (c < 0) {
    c += 8640000;
    --n;
  }
  *date = VQdateDaysToDate(static_cast<int>(n));
  *time = hund_since_midnight_to_stamp(c) / 100.0;
  return 0;
} VQI_API_CATCH(int)

}  // extern "C"
