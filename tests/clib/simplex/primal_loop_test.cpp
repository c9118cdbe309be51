// The primal simplex end to end on small LPs with known answers (feasible,
// infeasible, unbounded, degenerate, boxed, free, equality-heavy), solved by
// the primal alone under every pricing variant; random feasible LPs reach the
// dual simplex's optimum under every variant; a solve repeats exactly; the
// feasibility-first form and the modified-problem bookkeeping.
#include <gtest/gtest.h>

#include <random>

#include "dual_test_lp.h"

namespace {

constexpr double INF = 1e30;

// The dual tests' hand-built instance with the primal's work arrays added.
struct PrimalInstance {
  DualInstance d;
  std::vector<int> colflag, pwork, iwork2, shiftside, pricelist;
  std::vector<double> shiftamt, duals, norms, norms0, bpert, rowwork, pladder;
  int posdummy = 0;
  PrimalInstance(const TestLP &lp, int pprice, int ppartial) : d(lp) {
    glp *g = d.g();
    const int nt = g->n + g->m, m = g->m;
    colflag.assign(nt, 0);
    pwork.assign(2 * nt + 2, 0);
    iwork2.assign(2 * nt + 2, 0);
    shiftside.assign(nt, 0);
    pricelist.assign(nt, 0);
    shiftamt.assign(nt, 0.0);
    duals.assign(m + 1, 0.0);
    norms.assign(nt, 0.0);
    norms0.assign(nt, 0.0);
    bpert.assign(m + 1, 0.0);
    rowwork.assign(m + 1, 0.0);
    pladder.assign(60, 0.0);
    g->cmark = colflag.data();
    g->pwork = pwork.data();
    g->iwork2 = iwork2.data();
    g->iwork = shiftside.data();
    g->xwork = shiftamt.data();
    g->pricelist = pricelist.data();
    g->duals = duals.data();
    g->norms = norms.data();
    g->norms0 = norms0.data();
    g->bpert = bpert.data();
    g->rowwork = rowwork.data();
    g->pladder = pladder.data();
    // The row copy is complete already (an empty first column has no position
    // array of its own).
    if (!g->col[0].pos) g->col[0].pos = &posdummy;
    g->ppricing = pprice;
    g->ppartial = ppartial;
    g->dpswitch = 3;  // the primal takes every verdict itself
    g->refacfrq = 50;
  }
  glp *g() { return d.g(); }
};

struct Result {
  int ret, xstat;
  double obj, viol, iters;
};

Result solve(const TestLP &lp, int pprice, int ppartial, bool phase1 = false) {
  PrimalInstance p(lp, pprice, ppartial);
  EXPECT_TRUE(p.d.lu_ok());
  Result r;
  r.ret = phase1 ? psimplex_phase1_mode(p.g()) : psimplex(p.g());
  r.xstat = p.g()->stat;
  r.obj = p.d.objective();
  r.viol = p.d.violation();
  r.iters = p.g()->iter;
  // Every modification is undone whatever the outcome.
  EXPECT_EQ(p.g()->npshift, 0);
  EXPECT_EQ(p.g()->nrejcol, 0);
  EXPECT_EQ(p.g()->nexcol, 0);
  return r;
}

struct Variant {
  const char *name;
  int pprice, ppartial;
};
const Variant kVariants[] = {
    {"partial-1", 0, 1}, {"partial-2", 0, 2}, {"partial-3", 0, 3}, {"first-improving", 0, -1},
    {"devex", 2, 2},     {"steepest-edge", 1, 2}, {"row-rule", 3, 2},  {"auto", -1, 0},
};

struct Case {
  const char *name;
  TestLP lp;
  int xstat;
  double obj;
};

std::vector<Case> cases() {
  std::vector<Case> v;
  v.push_back({"feasible", {2, 2, {{1, 2}, {3, 1}}, {-1, -1}, {'L', 'L'}, {4, 6}, {0, 0}, {INF, INF}}, XSTAT_OPT,
               -2.8});
  v.push_back({"infeasible", {2, 2, {{1, 1}, {1, 1}}, {1, 1}, {'G', 'L'}, {5, 3}, {0, 0}, {INF, INF}}, XSTAT_INF, 0});
  v.push_back({"unbounded", {1, 2, {{1, -1}}, {-1, 0}, {'L'}, {1}, {0, 0}, {INF, INF}}, XSTAT_UNB, 0});
  v.push_back({"degenerate",
               {3, 2, {{1, 1}, {-1, 1}, {1, 2}}, {1, -1}, {'L', 'L', 'L'}, {1, 1, 2}, {0, 0}, {INF, INF}},
               XSTAT_OPT, -1});
  v.push_back({"boxed", {1, 2, {{1, 1}}, {-1, -2}, {'L'}, {3}, {0, 0}, {2, 2}}, XSTAT_OPT, -5});
  v.push_back({"free", {2, 2, {{1, 1}, {1, -1}}, {1, 0}, {'G', 'G'}, {1, -3}, {-INF, 0}, {INF, 10}}, XSTAT_OPT, -1});
  v.push_back({"equality",
               {2, 3, {{1, 1, 1}, {1, -1, 0}}, {2, 3, 1}, {'E', 'E'}, {10, 2}, {0, 0, 0}, {INF, INF, INF}}, XSTAT_OPT,
               12});
  v.push_back({"ge_rows",
               {3, 3, {{1, 1, 0}, {0, 1, 1}, {1, 0, 1}}, {2, 3, 4}, {'G', 'G', 'G'}, {2, 3, 4}, {0, 0, 0},
                {INF, INF, INF}},
               XSTAT_OPT, 14.5});
  // Costs that dwarf big-M: the composite objective alone would stop at a
  // violated point; the feasibility pass must find the feasible optimum.
  v.push_back({"huge_costs", {1, 2, {{1, 1}}, {-1e9, 1e9}, {'G'}, {1}, {0, 0}, {1, INF}}, XSTAT_OPT, -1e9});
  // Infeasible through bounds only, with a cost pulling away.
  v.push_back({"infeasible_bounds", {1, 1, {{1}}, {-1}, {'E'}, {5}, {0}, {2}}, XSTAT_INF, 0});
  // Unbounded in a free column.
  v.push_back({"unbounded_free", {1, 2, {{1, 1}}, {0, 1}, {'E'}, {1}, {-INF, -INF}, {INF, INF}}, XSTAT_UNB, 0});
  return v;
}

TEST(PrimalLoop, KnownAnswersEveryPricingVariant) {
  for (const Case &c : cases()) {
    for (const Variant &var : kVariants) {
      SCOPED_TRACE(std::string(c.name) + " " + var.name);
      Result r = solve(c.lp, var.pprice, var.ppartial);
      EXPECT_EQ(r.ret, 0);
      EXPECT_EQ(r.xstat, c.xstat);
      if (c.xstat == XSTAT_OPT) {
        EXPECT_NEAR(r.obj, c.obj, 1e-6 * (1 + std::fabs(c.obj)));
        EXPECT_LE(r.viol, 1e-6);
      }
    }
  }
}

TEST(PrimalLoop, FeasibilityFirstMode) {
  for (const Case &c : cases()) {
    SCOPED_TRACE(c.name);
    Result r = solve(c.lp, 0, 2, true);
    EXPECT_EQ(r.ret, 0);
    EXPECT_EQ(r.xstat, c.xstat);
    if (c.xstat == XSTAT_OPT) {
      EXPECT_NEAR(r.obj, c.obj, 1e-6 * (1 + std::fabs(c.obj)));
    }
  }
}

TestLP random_lp(unsigned seed, int m, int n) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> U(0.0, 1.0);
  TestLP lp;
  lp.m = m;
  lp.n = n;
  lp.a.assign(m, std::vector<double>(n, 0.0));
  std::vector<double> x0(n);
  for (int j = 0; j < n; ++j) {
    const double r = U(rng);
    double c = std::round(U(rng) * 20 - 10) / 2;
    if (r < 0.55) {
      lp.lo.push_back(std::round(U(rng) * 4 - 2));
      lp.up.push_back(lp.lo.back() + 1 + std::round(U(rng) * 5));
    } else if (r < 0.8) {
      lp.lo.push_back(0);
      lp.up.push_back(INF);
      c = std::fabs(c) + 0.5;
    } else if (r < 0.9) {
      lp.lo.push_back(-INF);
      lp.up.push_back(INF);
      c = 0;
    } else {
      lp.lo.push_back(std::round(U(rng) * 4));
      lp.up.push_back(lp.lo.back());
    }
    lp.c.push_back(c);
    const double lo = lp.lo[j] > -1e29 ? lp.lo[j] : -3, up = lp.up[j] < 1e29 ? lp.up[j] : lo + 5;
    x0[j] = lo + (up - lo) * U(rng);
  }
  for (int i = 0; i < m; ++i) {
    int k = 0;
    for (int j = 0; j < n; ++j)
      if (U(rng) < 0.25) {
        lp.a[i][j] = std::round(U(rng) * 18 - 9) / 3;
        ++k;
      }
    if (k == 0) lp.a[i][i % n] = 1.0;
    double act = 0;
    for (int j = 0; j < n; ++j) act += lp.a[i][j] * x0[j];
    const double r = U(rng);
    if (r < 0.4) {
      lp.sense.push_back('L');
      lp.rhs.push_back(std::ceil(act + U(rng) * 2));
    } else if (r < 0.8) {
      lp.sense.push_back('G');
      lp.rhs.push_back(std::floor(act - U(rng) * 2));
    } else {
      lp.sense.push_back('E');
      lp.rhs.push_back(act);
    }
  }
  return lp;
}

TEST(PrimalLoop, RandomLPsReachTheDualOptimumUnderEveryVariant) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    // Small ones, then ones long enough for several refactorisations.
    const TestLP lp = seed <= 12 ? random_lp(seed, 6 + seed % 7, 9 + seed % 5)
                                 : random_lp(seed, 40 + 3 * seed, 60 + 4 * seed);
    // Reference: the dual simplex on the same instance data.
    PrimalInstance ref(lp, 0, 2);
    ASSERT_EQ(dsimplex(ref.g()), 0);
    ASSERT_EQ(ref.g()->stat, XSTAT_OPT);  // the generator makes feasible, bounded LPs
    const double want = ref.d.objective();
    for (const Variant &var : kVariants) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " " + var.name);
      Result r = solve(lp, var.pprice, var.ppartial);
      EXPECT_EQ(r.ret, 0);
      ASSERT_EQ(r.xstat, XSTAT_OPT);
      EXPECT_NEAR(r.obj, want, 1e-6 * (1 + std::fabs(want)));
      EXPECT_LE(r.viol, 1e-6);
    }
  }
}

TEST(PrimalLoop, SolveRepeatsExactly) {
  const TestLP lp = random_lp(7, 12, 15);
  for (const Variant &var : kVariants) {
    Result a = solve(lp, var.pprice, var.ppartial);
    Result b = solve(lp, var.pprice, var.ppartial);
    EXPECT_EQ(a.iters, b.iters) << var.name;
    EXPECT_EQ(a.obj, b.obj) << var.name;
  }
}

TEST(PrimalLoop, InitialisationClearsMarksWithTheirCounters) {
  const TestLP lp = cases()[0].lp;
  PrimalInstance p(lp, 0, 2);
  glp *g = p.g();
  g->cmark[0] = CMARK_REJECT;
  g->cmark[1] = CMARK_EXCLUDE;
  g->nrejcol = 0;  // counters out of step with the marks
  g->nexcol = 0;
  ASSERT_EQ(plpini(g, nullptr), 0);
  EXPECT_EQ(g->cmark[0] & (CMARK_REJECT | CMARK_EXCLUDE), 0);
  EXPECT_EQ(g->cmark[1] & (CMARK_REJECT | CMARK_EXCLUDE), 0);
  EXPECT_EQ(g->wfact, WFACT_INIT);
  // Pricing mode: automatic pricing starts partial with one hand-over allowed,
  // devex once two are.
  g->ppricing = -1;
  g->dpswitch = 1;
  ASSERT_EQ(plpini(g, nullptr), 0);
  EXPECT_EQ(g->stpedg, 0);
  g->dpswitch = 2;
  ASSERT_EQ(plpini(g, nullptr), 0);
  EXPECT_EQ(g->stpedg, 2);
  g->ppricing = 1;
  g->numsp = 1;  // superbasic columns pending: partial pricing first
  ASSERT_EQ(plpini(g, nullptr), 0);
  EXPECT_EQ(g->stpedg, 0);
  g->numsp = 0;
}

TEST(PrimalLoop, IterationLimitStopsWithItsStatus) {
  const TestLP lp = random_lp(3, 10, 12);
  PrimalInstance p(lp, 0, 2);
  p.g()->itrlim = 1;
  EXPECT_EQ(psimplex(p.g()), 0);
  EXPECT_EQ(p.g()->stat, XSTAT_ITERLIM);
}

}  // namespace

namespace {
int g_dynobj_calls = 0;
int count_dynobj(glp *g, int flag, void *) {
  EXPECT_EQ(flag, 0);
  ++g_dynobj_calls;
  g->nintvio = 0;
  return 0;
}
}  // namespace

// An installed dynamic-objective hook is called by both loops; one that
// leaves the costs alone does not change the answer.
TEST(PrimalLoop, BothLoopsCallTheDynamicObjectiveHook) {
  const TestLP lp = {2, 2, {{1, 2}, {3, 1}}, {-1, -1}, {'L', 'L'}, {4, 6}, {0, 0}, {INF, INF}};
  for (bool dual : {false, true}) {
    SCOPED_TRACE(dual ? "dual" : "primal");
    PrimalInstance p(lp, 0, 0);
    p.g()->dynobjfn = count_dynobj;
    g_dynobj_calls = 0;
    EXPECT_EQ(dual ? dsimplex(p.g()) : psimplex(p.g()), 0);
    EXPECT_EQ(p.g()->stat, XSTAT_OPT);
    EXPECT_NEAR(p.d.objective(), -2.8, 1e-9);
    EXPECT_GT(g_dynobj_calls, 0);
  }
}
