// Standard time: seconds since 1 January of the engine's base year at
// 00:00:00. Conversion to and from calendar fields, with seconds rounded to
// five decimals and carried into the minute, hour, day, month and year. The
// calendar arithmetic is the solver library's date functions, reached
// through the bindings below.
#include <cmath>
#include <ctime>

#include "modeling/engine/engine.h"
#include "modeling/engine/executor/numeric/numeric.h"
#include "varko.h"

namespace {

// Day count of a date by the solver library (a day the month does not have
// runs on into the next month).
int64_t day_count(int y, int m, int d) { return VQdateDateToDays(VQdateMakeDate(y, m, 1)) + int64_t(d) - 1; }

bool in_range(int y) { return y >= 1 && y <= 9999; }

}  // namespace

int _FVQDATEISLEAPYEAR(int year) { return VQdateIsLeapYear(year); }

int _FVQDATEDIFFSECS(int y1, int m1, int d1, int h1, int min1, double s1, int y2, int m2, int d2, int h2, int min2,
                     double s2, double &difference) {
  if (!in_range(y1) || !in_range(y2) || m1 < 1 || m1 > 12 || m2 < 1 || m2 > 12) return 2024;
  int64_t days = day_count(y2, m2, d2) - day_count(y1, m1, d1);
  difference = double(days) * 86400.0 + (h2 - h1) * 3600.0 + (min2 - min1) * 60.0 + (s2 - s1);
  return 0;
}

int _FVQDATEYMDHMS(double seconds, int by, int bm, int bd, int bh, int bmin, double bs, int &year, int &month,
                   int &day, int &hour, int &minute, double &second, int &weekday) {
  if (!in_range(by) || bm < 1 || bm > 12 || !std::isfinite(seconds) || std::fabs(seconds) > 3.2e11) return 2024;
  double total = seconds + bh * 3600.0 + bmin * 60.0 + bs;
  double dayPart = std::floor(total / 86400.0);
  double rest = total - dayPart * 86400.0;
  int64_t days = day_count(by, bm, bd) + int64_t(dayPart);
  if (days < 1721426 || days > 5373484) return 2024;  // 1 January 1 to 31 December 9999
  int date = VQdateDaysToDate(int(days));
  year = date / 10000;
  month = (date / 100) % 100;
  day = date % 100;
  hour = int(rest / 3600);
  rest -= hour * 3600.0;
  minute = int(rest / 60);
  second = rest - minute * 60.0;
  if (hour > 23) hour = 23;
  if (minute > 59) minute = 59;
  weekday = int(((days % 7) + 7) % 7);  // 0 Monday
  return 0;
}

void _FVQDATETODAY(int &year, int &month, int &day, int &hour, int &minute, double &second, int &weekday) {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  year = t.tm_year + 1900;
  month = t.tm_mon + 1;
  day = t.tm_mday;
  hour = t.tm_hour;
  minute = t.tm_min;
  second = t.tm_sec;
  weekday = (t.tm_wday + 6) % 7;
}

void droundtime_(int &year, int &month, int &day, int &hour, int &minute, double &second) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  double s = std::floor(second * 100000 + 0.5) / 100000;
  if (s < 60) {
    second = s;
    return;
  }
  second = s - 60;
  if (++minute < 60) return;
  minute = 0;
  if (++hour < 24) return;
  hour = 0;
  int length = (month >= 1 && month <= 12) ? kDays[month - 1] : 31;
  if (month == 2 && _FVQDATEISLEAPYEAR(year)) ++length;
  if (++day <= length) return;
  day = 1;
  if (++month <= 12) return;
  month = 1;
  ++year;
}

int ymd2stm_(EngineWorkArea *wa, int year, int month, int day, int hour, int minute, double second, double &stime) {
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      !(second >= 0 && second < 60)) {
    stime = kTvrInvalidTime;
    return 0;
  }
  droundtime_(year, month, day, hour, minute, second);
  double d = 0;
  if (_FVQDATEDIFFSECS(wa->settings.BASEYR, 1, 1, 0, 0, 0.0, year, month, day, hour, minute, second, d) != 0) {
    stime = kTvrInvalidTime;
    return 0;
  }
  stime = d;
  return -1;
}

int stm2dmy_(EngineWorkArea *wa, double stime, int &year, int &month, int &day, int &hour, int &minute,
             double &second, int &weekday) {
  year = month = day = hour = minute = weekday = 1;
  second = 1.0;
  if (_FVQDATEYMDHMS(stime, wa->settings.BASEYR, 1, 1, 0, 0, 0.0, year, month, day, hour, minute, second, weekday) !=
      0)
    return 0;
  weekday += 1;
  droundtime_(year, month, day, hour, minute, second);
  return -1;
}
