// Timer arithmetic and the two clocks.
#include "bnb/lt_timer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "varko.h"

TEST(LtTimer, ArithmeticWithCarry) {
  struct Case {
    lt_time a, b, diff, sum;
  } cases[] = {
      {{5, 100}, {3, 900}, {1, 200}, {9, 0}},
      {{5, 900}, {3, 100}, {2, 800}, {9, 0}},
      {{1, 600}, {2, 400}, {-1, 200}, {4, 0}},
      {{7, 0}, {7, 0}, {0, 0}, {14, 0}},
  };
  for (const auto &c : cases) {
    lt_time d = lt_diff_time(&c.a, &c.b);
    lt_time s = lt_add_time(&c.a, &c.b);
    EXPECT_EQ(d.sec, c.diff.sec);
    EXPECT_EQ(d.msec, c.diff.msec);
    EXPECT_EQ(s.sec, c.sum.sec);
    EXPECT_EQ(s.msec, c.sum.msec);
  }
}

TEST(LtTimer, Conversions) {
  lt_time t{12, 345};
  EXPECT_EQ(lt_get_sec(t), 12);
  EXPECT_EQ(lt_get_hsec(t), 1234);
  EXPECT_DOUBLE_EQ(lt_get_dsec(t), 12.345);
  lt_time u{};
  lt_set_time(&u, &t);
  EXPECT_EQ(u.sec, 12);
  EXPECT_EQ(u.msec, 345);
}

TEST(LtTimer, MaxPrefersFirstOnTie) {
  lt_time a{3, 500}, b{3, 500};
  lt_time m = lt_max_time(a, b);
  EXPECT_EQ(m.sec, 3);
  EXPECT_EQ(lt_max_time({3, 400}, {3, 500}).msec, 500);
  EXPECT_EQ(lt_max_time({4, 0}, {3, 999}).sec, 4);
}

TEST(LtTimer, WallClockCountsSleep) {
  // Processor time counts every thread of the process, and helper threads of
  // the linked libraries may run for a while: so it is compared between a
  // busy interval and a sleeping one of the same length, not against zero.
  double b0 = VQgetTic();
  lt_time s0 = lt_get_cputime();
  for (lt_time s1 = s0; lt_get_dsec(lt_diff_time(&s1, &s0)) < 0.12;) s1 = lt_get_cputime();
  double b1 = VQgetTic();
  lt_time t0 = lt_get_cputime();
  double c0 = VQgetTic();
  usleep(120000);
  lt_time t1 = lt_get_cputime();
  double c1 = VQgetTic();
  lt_time d = lt_diff_time(&t1, &t0);
  EXPECT_GE(lt_get_dsec(d), 0.11);
  EXPECT_LT(lt_get_dsec(d), 2.0);
  EXPECT_GE(d.msec, 0);
  EXPECT_LT(d.msec, 1000);
  // Processor time moves less while asleep than while busy.
  EXPECT_LT(c1 - c0, b1 - b0);
  lt_time p = lt_get_cputime2();
  EXPECT_GE(p.msec, 0);
  EXPECT_LT(p.msec, 1000);
}
