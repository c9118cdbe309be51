// Time stamps of the library: whole seconds plus milliseconds, read from the
// wall clock (almost everything) or the process clock, subtracted and added
// with carry, and converted for reports. Used for time limits, progress
// callbacks, log lines and information items.
#pragma once

#include <cstdint>

struct lt_time {
  int32_t sec;
  int32_t msec;
};

lt_time lt_get_realtime();
lt_time lt_get_cputime();
lt_time lt_get_cputime2();
double lt_tic_cputime();
lt_time lt_diff_time(const lt_time *a, const lt_time *b);
lt_time lt_add_time(const lt_time *a, const lt_time *b);
lt_time lt_max_time(lt_time a, lt_time b);
int32_t lt_get_sec(lt_time t);
int32_t lt_get_hsec(lt_time t);
double lt_get_dsec(lt_time t);
void lt_set_time(lt_time *dst, const lt_time *src);
