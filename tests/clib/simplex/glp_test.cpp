// Tests of the simplex working instance: the record's shared field names, the
// build from model arrays (zeros dropped, mirrored and free columns, slacks,
// maximisation), sub-instances, the random generator and build failures.
#include "clib/simplex/glp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../base/model_fixture.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"
#include "varko.h"

TEST(GlpRecord, AliasedFieldsShareStorage) {
  glp g;
  std::memset(&g, 0, sizeof g);
  g.stat = XSTAT_OPT;
  EXPECT_EQ(g.stat, XSTAT_OPT);
  g.iter = 42;
  EXPECT_EQ(g.iter, 42);
  int st[3] = {0, -1, -2};
  g.bpos = st;
  EXPECT_EQ(g.bpos, st);
  g.sbas[1].isbest = 1;
  EXPECT_EQ(g.bestbas.isbest, 1);
  g.sflags = SFLAG_REOPT;
  EXPECT_EQ(g.sflags, 2);
}

TEST(GlpRecord, NameTables) {
  EXPECT_STREQ(szXSTAT_[XSTAT_SWITCH], "XSTAT_SWITCH");
  EXPECT_STREQ(szWFACT_[WFACT_CYCLING], "WFACT_CYCLING");
  EXPECT_STREQ(szWFACT_[WFACT_LUSPACE], "WFACT_LUSPACE");
}

namespace {

// 3 rows (L, G, N) and 5 columns exercising the build rules:
//  col0 (0,1) (1,0.0): the exact zero is dropped; bounds [0,10], cost 2
//  col1 (0,0.0): empty column; [0,1], cost 0
//  col2 (0,2) (2,3): bounds [-inf,5] -> mirrored; cost 4
//  col3 (1,1): free; cost 1
//  col4 (2,1): bounds beyond 1e30 -> clamped, free; cost 0.5
struct BuildLP {
  int m = 3, n = 5;
  std::vector<double> c{2, 0, 4, 1, 0.5};
  std::vector<int> beg{0, 2, 3, 5, 6, 7};
  std::vector<int> len{2, 1, 2, 1, 1};
  std::vector<int> idx{0, 1, 0, 0, 2, 1, 2};
  std::vector<double> val{1, 0.0, 0.0, 2, 3, 1, 1};
  std::vector<double> b{4, 1, 0};
  std::vector<char> types{'L', 'G', 'N'};
  std::vector<double> lo{0, 0, -1e30, -1e30, -1e35};
  std::vector<double> up{10, 1, 5, 1e30, 1e35};
  glp *build(Model *model, int sense, int *err) {
    return lpini(model, sense, m, n, c.data(), beg.data(), 1.5, len.data(), idx.data(), val.data(),
                 b.data(), lo.data(), up.data(), types.data(), err);
  }
};

struct GlpFixture : ::testing::Test {
  TestEnv env;
  Model *model = nullptr;
  void SetUp() override {
    int err = 0;
    model = VQcreateModel(env.env, &err);
    ASSERT_NE(model, nullptr);
    model->SplexPam->lu_core = LUKIND_CLU;
    model->SplexPam->lp_scale = 0;
  }
};

}  // namespace

TEST_F(GlpFixture, BuildFollowsTheColumnRules) {
  BuildLP lp;
  int err = 0;
  glp *g = lp.build(model, -1, &err);
  ASSERT_NE(g, nullptr) << err;
  EXPECT_EQ(g->m, 3);
  EXPECT_EQ(g->n, 5);
  EXPECT_EQ(g->lukind, LUKIND_CLU);
  ASSERT_NE(g->clu, nullptr);
  // Zero dropped, empty column marked.
  EXPECT_EQ(g->col[0].len, 1);
  EXPECT_EQ(g->col[1].len, 0);
  EXPECT_TRUE(g->cmark[1] & CMARK_EMPTY);
  // Mirrored column: entries and cost negated, bounds [-5, inf].
  EXPECT_EQ(g->flipped[2], 1);
  EXPECT_EQ(g->nflip, 1);
  EXPECT_EQ(g->fliplist[0], 2);
  EXPECT_EQ(g->lo[2], -5.0);
  EXPECT_EQ(g->up[2], 1e30);
  EXPECT_EQ(g->col[2].val[0], -2.0);
  EXPECT_EQ(g->col[2].val[1], -3.0);
  // Maximisation: costs in minimisation form (negated; the mirrored one twice).
  EXPECT_EQ(g->cost[0], -2.0);
  EXPECT_EQ(g->cost[2], 4.0);
  EXPECT_EQ(g->objconst, -1.5);
  EXPECT_EQ(g->objconst0, 1.5);
  // Free columns, clamped bounds, slacks.
  EXPECT_TRUE(g->cmark[3] & CMARK_FREE);
  EXPECT_TRUE(g->cmark[4] & CMARK_FREE);
  EXPECT_EQ(g->lo[4], -1e30);
  EXPECT_EQ(g->up[4], 1e30);
  EXPECT_EQ(g->col[5].val[0], 1.0);   // L row
  EXPECT_EQ(g->col[6].val[0], -1.0);  // G row
  EXPECT_EQ(g->lo[6], 0.0);
  EXPECT_EQ(g->up[6], 1e30);
  EXPECT_TRUE(g->cmark[7] & CMARK_FREE);  // N row
  EXPECT_EQ(g->lo[7], -1e30);
  EXPECT_EQ(g->rowkind[0], 'N');
  EXPECT_EQ(g->rhs[1], 1.0);
  EXPECT_EQ(g->sflags & SFLAG_BUILT, SFLAG_BUILT);
  // Slacks occupy the last m entries of the pools.
  EXPECT_EQ(g->col[5].ind, g->col[0].ind + g->nzcap - 3);
  EXPECT_EQ(g->stat, XSTAT_CONT);
  EXPECT_EQ(g->wfact, WFACT_INIT);
  EXPECT_EQ(g->nobasis, 1);
  freeglp(g);
}

TEST_F(GlpFixture, TwoBuildsDrawTheSameRandomSequence) {
  BuildLP lp;
  int err = 0;
  glp *a = lp.build(model, 1, &err);
  glp *b = lp.build(model, 1, &err);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(VQgetDoubleRV(a->rg), VQgetDoubleRV(b->rg));
  freeglp(a);
  freeglp(b);
}

TEST_F(GlpFixture, BuildFailures) {
  BuildLP lp;
  int err = 0;
  EXPECT_EQ(lp.build(nullptr, 1, &err), nullptr);
  EXPECT_EQ(err, 2010);
  for (int kind : {5, 6, 9}) {
    model->SplexPam->lu_core = kind;
    err = 0;
    EXPECT_EQ(lp.build(model, 1, &err), nullptr);
    EXPECT_EQ(err, 2029) << kind;
  }
  // A row index outside the model is refused.
  model->SplexPam->lu_core = LUKIND_CLU;
  lp.idx[0] = 7;
  EXPECT_EQ(lp.build(model, 1, &err), nullptr);
  EXPECT_EQ(err, 2015);
  freeglp(nullptr);
  freesparsv(nullptr);
  freesparsv2(nullptr);
}

TEST_F(GlpFixture, SubInstanceTakesListedColumns) {
  BuildLP lp;
  int err = 0;
  glp *p = lp.build(model, 1, &err);
  ASSERT_NE(p, nullptr);
  int list[2] = {2, 0};
  glp *s = vqi_spx_glpsub(p, 3, nullptr, 2, list, 7, 0, &err);
  ASSERT_NE(s, nullptr) << err;
  EXPECT_EQ(s->n, 2);
  EXPECT_EQ(s->m, 3);
  EXPECT_EQ(s->scale, 0);
  EXPECT_EQ(s->col[0].len, 2);
  EXPECT_EQ(s->col[0].val[0], p->col[2].val[0]);
  EXPECT_EQ(s->lo[0], p->lo[2]);
  EXPECT_EQ(s->col[3].val[0], p->col[6].val[0]);  // slack of row 1
  EXPECT_EQ(s->rhs[1], p->rhs[1]);
  EXPECT_EQ(s->ncostnz, -1);
  // A missing column list is refused.
  glp *bad = vqi_spx_glpsub(p, 3, nullptr, 2, nullptr, 0, 0, &err);
  EXPECT_EQ(bad, nullptr);
  freeglp(s);
  freeglp(p);
}
