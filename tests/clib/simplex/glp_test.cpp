// Tests of the simplex working instance: record layout aliases and name tables.
#include "clib/simplex/glp.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GlpRecord, AliasedFieldsShareStorage) {
  glp g;
  std::memset(&g, 0, sizeof g);
  g.stat = XSTAT_OPT;
  EXPECT_EQ(g.xstat, XSTAT_OPT);
  g.iter = 42;
  EXPECT_EQ(g.niter, 42);
  int st[3] = {0, -1, -2};
  g.bpos = st;
  EXPECT_EQ(g.cbas, st);
  g.sbas[1].isbest = 1;
  EXPECT_EQ(g.bestbas.isbest, 1);
  g.sflags = SFLAG_REOPT;
  EXPECT_EQ(g.spxflags, 2);
}

TEST(GlpRecord, NameTables) {
  EXPECT_STREQ(szXSTAT_[XSTAT_SWITCH], "XSTAT_SWITCH");
  EXPECT_STREQ(szWFACT_[WFACT_CYCLING], "WFACT_CYCLING");
  EXPECT_STREQ(szWFACT_[WFACT_LUSPACE], "WFACT_LUSPACE");
}
