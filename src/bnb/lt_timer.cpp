// Time-stamp routines and the exported VQgetTic. Stateless: safe from any
// thread. Wall-clock stamps keep the epoch seconds truncated to 32 bits, so
// only differences between stamps carry meaning.
#include "bnb/lt_timer.h"

#include <sys/time.h>

#include <ctime>

#include "varko.h"
#include "clib/base/vq_internal.h"

namespace {
// Ticks of clock() per second; POSIX fixes CLOCKS_PER_SEC at this value.
constexpr double kClockTicks = 1000000.0;
}  // namespace

lt_time lt_get_realtime() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  lt_time t;
  t.sec = static_cast<int32_t>(tv.tv_sec);
  t.msec = static_cast<int32_t>(tv.tv_usec / 1000);
  return t;
}

// Callers that ask for "cpu" time of a solve get wall-clock time: limits and
// reports are meant in elapsed time, also when several threads work.
lt_time lt_get_cputime() { return lt_get_realtime(); }

lt_time lt_get_cputime2() {
  double s = static_cast<double>(clock()) / kClockTicks;
  lt_time t;
  t.sec = static_cast<int32_t>(s);
  t.msec = static_cast<int32_t>((s - t.sec) * 1000.0);
  return t;
}

double lt_tic_cputime() { return static_cast<double>(clock()) / kClockTicks; }

lt_time lt_diff_time(const lt_time *a, const lt_time *b) {
  lt_time r;
  if (a->msec < b->msec) {
    r.sec = a->sec - b->sec - 1;
    r.msec = a->msec - b->msec + 1000;
  } else {
    r.sec = a->sec - b->sec;
    r.msec = a->msec - b->msec;
  }
  return r;
}

lt_time lt_add_time(const lt_time *a, const lt_time *b) {
  lt_time r;
  int32_t m = a->msec + b->msec;
  if (m >= 1000) {
    r.sec = a->sec + b->sec + 1;
    r.msec = m - 1000;
  } else {
    r.sec = a->sec + b->sec;
    r.msec = m;
  }
  return r;
}

lt_time lt_max_time(lt_time a, lt_time b) {
  if (a.sec > b.sec || (a.sec == b.sec && a.msec >= b.msec)) return a;
  return b;
}

int32_t lt_get_sec(lt_time t) { return t.sec; }

int32_t lt_get_hsec(lt_time t) { return t.sec * 100 + t.msec / 10; }

double lt_get_dsec(lt_time t) { return t.sec + t.msec / 1000.0; }

void lt_set_time(lt_time *dst, const lt_time *src) {
  dst->sec = src->sec;
  dst->msec = src->msec;
}

extern "C" VQ_API double VQgetTic(void) try { return lt_tic_cputime(); } VQI_API_CATCH(double)
