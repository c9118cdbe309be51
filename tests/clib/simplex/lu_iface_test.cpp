// Tests of the LU dispatch, the basis update and the basis recovery through a
// working instance built by lpini: factorise, solve, update and recover with
// the built-in LU and, once it is in the library, the sparse LU package.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "../base/model_fixture.h"
#include "clib/simplex/glp.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"


namespace {

// m rows, 2m columns; columns 0..m-1 are column diagonally dominant, so they
// form a nonsingular basis.
struct RandLP {
  int m, n;
  std::vector<double> c, b, lo, up, val;
  std::vector<int> beg, len, idx;
  std::vector<char> types;
  RandLP(int mm, unsigned seed) : m(mm), n(2 * mm) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> S(-1.0, 1.0);
    std::uniform_int_distribution<int> R(0, m - 1);
    for (int j = 0; j < n; ++j) {
      beg.push_back(static_cast<int>(idx.size()));
      std::vector<int> rows;
      if (j < m) rows.push_back(j);
      while (rows.size() < 3) {
        int i = R(rng);
        if (std::find(rows.begin(), rows.end(), i) == rows.end()) rows.push_back(i);
      }
      for (size_t t = 0; t < rows.size(); ++t) {
        idx.push_back(rows[t]);
        val.push_back((j < m && t == 0) ? 4.0 : S(rng));
      }
      len.push_back(static_cast<int>(rows.size()));
      c.push_back(S(rng));
      lo.push_back(0.0);
      up.push_back(10.0);
    }
    beg.push_back(static_cast<int>(idx.size()));
    const char kinds[3] = {'L', 'G', 'E'};
    for (int i = 0; i < m; ++i) {
      b.push_back(1.0);
      types.push_back(kinds[i % 3]);
    }
  }
  glp *build(Model *model, int *err) {
    return lpini(model, 1, m, n, c.data(), beg.data(), 0.0, len.data(), idx.data(), val.data(), b.data(),
                 lo.data(), up.data(), types.data(), err);
  }
};

// Installs the basis given by hdr (variables by position).
void set_basis(glp *g, const std::vector<int> &hdr) {
  const int nt = g->n + g->m;
  for (int j = 0; j < nt; ++j) g->bpos[j] = BAS_LOWER;
  for (int k = 0; k < g->m; ++k) {
    g->bhead[k] = hdr[k];
    g->bpos[hdr[k]] = k;
  }
  g->nobasis = 0;
}

std::vector<double> column(const glp *g, int j) {
  std::vector<double> a(g->m, 0.0);
  for (int t = 0; t < g->col[j].len; ++t) a[g->col[j].ind[t]] += g->col[j].val[t];
  return a;
}

std::vector<double> dense(const svec *v, int m) {
  std::vector<double> x(m, 0.0);
  if (v->top < 0)
    for (int i = 0; i < m; ++i) x[i] = v->val[i];
  else
    for (int k = 0; k < v->top; ++k) x[v->ind[k]] += v->val[k];
  return x;
}

void load(svec *v, const std::vector<double> &x, bool sparse) {
  if (!sparse) {
    for (size_t i = 0; i < x.size(); ++i) v->val[i] = x[i];
    v->top = -1;
    return;
  }
  int nz = 0;
  for (size_t i = 0; i < x.size(); ++i)
    if (x[i] != 0.0) {
      v->ind[nz] = static_cast<int>(i);
      v->val[nz++] = x[i];
    }
  v->top = nz;
}

// Largest residual of B x = b and y^T B = b^T for a dense and a sparse b.
double solve_residual(glp *g) {
  const int m = g->m;
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> S(-1, 1);
  double worst = 0.0;
  for (int form = 0; form < 2; ++form) {
    std::vector<double> b(m, 0.0);
    if (form == 0)
      for (auto &v : b) v = S(rng);
    else
      b[m / 2] = 1.0, b[m / 3] = -2.0;
    load(g->wvec, b, form == 1);
    VQI_lu_ftran(g, g->wvec, g->sevec, 0);
    auto x = dense(g->sevec, m);
    std::vector<double> r = b;
    for (int k = 0; k < m; ++k) {
      auto a = column(g, g->bhead[k]);
      for (int i = 0; i < m; ++i) r[i] -= a[i] * x[k];
    }
    for (double v : r) worst = std::max(worst, std::fabs(v));
    load(g->wvec, b, form == 1);
    VQI_lu_btran(g, g->wvec, g->binvi);
    auto y = dense(g->binvi, m);
    for (int k = 0; k < m; ++k) {
      auto a = column(g, g->bhead[k]);
      double s = 0;
      for (int i = 0; i < m; ++i) s += a[i] * y[i];
      worst = std::max(worst, std::fabs(s - b[k]));
    }
  }
  return worst;
}

// Makes the pivot "column q enters at the position of largest |alpha|" on
// the instance, as a simplex loop would, and returns that position.
int pivot_in(glp *g, int q) {
  load(g->wvec, column(g, q), true);
  VQI_lu_ftran(g, g->wvec, g->pivcol, 1);
  auto a = dense(g->pivcol, g->m);
  int r = 0;
  for (int i = 1; i < g->m; ++i)
    if (std::fabs(a[i]) > std::fabs(a[r])) r = i;
  g->pivi = r;
  g->pivj = q;
  g->vleave = g->bhead[r];
  g->pivjstat = g->bpos[q];
  g->pivcoe = a[r];
  g->spdir = 0;
  g->pivcl = g->pivcol->top < 0 ? g->m : g->pivcol->top;
  g->bpos[g->vleave] = BAS_LOWER;
  g->bpos[q] = r;
  g->bhead[r] = q;
  return r;
}

struct LuFixture : ::testing::TestWithParam<int> {
  TestEnv env;
  Model *model = nullptr;
  glp *g = nullptr;
  RandLP lp{40, 17};
  void SetUp() override {
    int err = 0;
    model = VQcreateModel(env.env, &err);
    ASSERT_NE(model, nullptr);
    model->SplexPam->lu_core = GetParam();
    g = lp.build(model, &err);
    if (!g && GetParam() == LUKIND_SLU && err == 2029) GTEST_SKIP() << "sparse LU package not in the library";
    ASSERT_NE(g, nullptr) << err;
    std::vector<int> hdr(lp.m);
    for (int k = 0; k < lp.m; ++k) hdr[k] = k;
    set_basis(g, hdr);
  }
  void TearDown() override { freeglp(g); }
};

}  // namespace

TEST_P(LuFixture, FactoriseSolveUpdateAndRefactorise) {
  g->wfact = WFACT_INIT;
  ASSERT_EQ(VQI_spx_bupdate(g), 0);
  EXPECT_EQ(g->nfact, 1);
  EXPECT_EQ(g->nupd, 0);
  EXPECT_EQ(VQI_lu_stat(g), 0);
  EXPECT_EQ(VQI_lu_get_rank(g), g->m);
  EXPECT_LT(solve_residual(g), 1e-10);
  // The fallback basis now holds this basis.
  EXPECT_EQ(g->oldbas.cbas[0], 0);
  g->wfact = WFACT_NO;
  int done = 0;
  for (int q = lp.m; q < lp.m + 15; ++q) {
    pivot_in(g, q);
    int s = VQI_spx_bupdate(g);
    if (s == LU_NOSPACE) {
      ASSERT_EQ(g->wfact, WFACT_LUSPACE);
      ASSERT_EQ(VQI_spx_bupdate(g), 0);
      g->wfact = WFACT_NO;
      continue;
    }
    ASSERT_EQ(s, 0);
    ++done;
    EXPECT_LT(solve_residual(g), 1e-9);
  }
  EXPECT_GT(done, 0);
  EXPECT_EQ(g->nupd, VQI_lu_eta_size(g));
  // A bound swing changes nothing.
  g->pivi = -1;
  EXPECT_EQ(VQI_spx_bupdate(g), 0);
  // Fresh factors of the updated basis solve the same systems.
  g->wfact = WFACT_REFACT;
  ASSERT_EQ(VQI_spx_bupdate(g), 0);
  EXPECT_EQ(VQI_lu_eta_size(g), 0);
  EXPECT_LT(solve_residual(g), 1e-10);
}

TEST_P(LuFixture, UpdateAtTheFrequencyAsksForRefactorisation) {
  g->wfact = WFACT_INIT;
  ASSERT_EQ(VQI_spx_bupdate(g), 0);
  g->wfact = WFACT_NO;
  g->refacfrq = 1;
  const int cnt = g->wfactcnt[WFACT_LUSPACE];
  pivot_in(g, lp.m + 1);
  EXPECT_EQ(VQI_spx_bupdate(g), LU_NOSPACE);
  EXPECT_EQ(g->wfact, WFACT_LUSPACE);
  EXPECT_EQ(g->wfactcnt[WFACT_LUSPACE], cnt);
}

TEST_P(LuFixture, SingularBasisRecoversTheFallbackBasis) {
  g->wfact = WFACT_INIT;
  ASSERT_EQ(VQI_spx_bupdate(g), 0);
  std::vector<int> good(g->bhead, g->bhead + g->m);
  // Column 0 at two positions: the basis is singular.
  g->bhead[1] = 0;
  g->bpos[1] = BAS_LOWER;
  g->iter = 10;
  g->pivj = -1;
  g->wfact = WFACT_REFACT;
  const int rf = g->refacfrq, rr = g->ratrange;
  ASSERT_EQ(VQI_spx_bupdate(g), 0);
  EXPECT_TRUE(std::equal(good.begin(), good.end(), g->bhead));
  EXPECT_EQ(g->bpos[1], 1);
  EXPECT_EQ(g->refacfrq, rf - 10);
  EXPECT_EQ(g->ratrange, rr - 1);
  EXPECT_NEAR(g->mkweps, 0.52, 1e-12);
  EXPECT_EQ(g->oldbas.nused, 1);
  EXPECT_EQ(g->nfact, 2);
  EXPECT_LT(solve_residual(g), 1e-10);
}

TEST_P(LuFixture, RecoveryWithoutIterationsOrOnTheSlackBasis) {
  g->wfact = WFACT_INIT;
  ASSERT_EQ(VQI_spx_bupdate(g), 0);
  g->bhead[1] = 0;
  g->wfact = WFACT_REFACT;
  g->iter = 0;
  // Method 1 cannot help before any iteration: numerical error.
  EXPECT_EQ(VQI_spx_bupdate(g), LU_NUMERR);
  // On the slack basis there is nothing to recover.
  g->nobasis = 1;
  int nf = -1;
  EXPECT_EQ(recover_basis1(g, &nf), 0);
  EXPECT_EQ(nf, 0);
  g->nobasis = 0;
  // Method 3 with an empty history falls back to method 1.
  int nr = -5;
  EXPECT_EQ(recover_basis3(g, &nf, &nr), LU_NUMERR);
  EXPECT_EQ(nr, -5);
}

TEST_P(LuFixture, QueriesAndDumpPath) {
  g->wfact = WFACT_INIT;
  ASSERT_EQ(VQI_spx_bupdate(g), 0);
  int cnt = -1, pos = 5, row = 5;
  EXPECT_EQ(VQI_lu_sing_num(g, &cnt), 0);
  EXPECT_EQ(cnt, 0);
  EXPECT_EQ(VQI_lu_num_profiled(g), 19);
  int v = 0;
  EXPECT_EQ(VQI_lu_get_iinfo(g, 21499, &v), 2009);
  EXPECT_EQ(VQI_lu_get_dinfo(g, 3100, nullptr), 2009);
  if (GetParam() == LUKIND_CLU) {
    EXPECT_EQ(VQI_lu_sing_idx(g, &pos, &row, 0), 2009);
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(row, -1);
    EXPECT_EQ(VQI_lu_get_rcond(g), 1.0);
    EXPECT_EQ(VQI_lu_get_condest(g, 2), 1.0);
    EXPECT_EQ(VQI_lu_profiles(g), nullptr);
    EXPECT_EQ(VQI_lu_redim(g, g->m - 1), 2029);
    EXPECT_EQ(VQI_lu_get_iinfo(g, 21500, &v), 0);
    EXPECT_EQ(v, 1);
  }
  g->nfact = 2;
  VQI_lu_dump(g, nullptr);
  EXPECT_EQ(std::string(vqi_lu_dump_path(g)),
            "./lu/temp.lu." + std::to_string(g->m) + "x" + std::to_string(g->n) + ".2");
  std::snprintf(model->szSourceName, sizeof model->szSourceName, "%s", "/nonexistent/dir/model.mps");
  VQI_lu_dump(g, nullptr);
  const char *ext = GetParam() == LUKIND_CLU ? "clu" : "slu";
  EXPECT_EQ(std::string(vqi_lu_dump_path(g)), "/nonexistent/dir/lu/model." + std::string(ext) + "." +
                                                   std::to_string(g->m) + "x" + std::to_string(g->n) + ".2");
  // The path belongs to the instance: another one has dumped nothing.
  glp *other = static_cast<glp *>(std::calloc(1, sizeof(glp)));
  ASSERT_NE(other, nullptr);
  EXPECT_STREQ(vqi_lu_dump_path(other), "");
  std::free(other);
}

TEST(LuSparsify, KeepsDenseUnlessSparseEnough) {
  std::vector<int> ind(8);
  std::vector<double> val = {0, 1e-17, 3, 0, 0, -2, 0, 0};
  svec v{};
  v.ind = ind.data();
  v.val = val.data();
  v.top = -1;
  VQI_lu_sparsify(8, &v, 0.25);  // 2 entries, 8 * 0.25 = 2: stays dense
  EXPECT_EQ(v.top, -1);
  VQI_lu_sparsify(8, &v, 0.5);
  ASSERT_EQ(v.top, 2);
  EXPECT_EQ(ind[0], 2);
  EXPECT_EQ(val[0], 3);
  EXPECT_EQ(ind[1], 5);
  EXPECT_EQ(val[1], -2);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, LuFixture, ::testing::Values(LUKIND_CLU, LUKIND_SLU),
                         [](const auto &info) { return info.param == LUKIND_CLU ? std::string("Builtin") : std::string("SparseLU"); });

#include "clib/simplex/clu.h"
#include "clib/simplex/clu_internal.h"
#include "fault_injection.h"

// A failed factorisation is passed on as it is: the condition figures left
// from before (here a tiny rcond) must not turn it into a singular basis and
// start a recovery.
TEST(LuRefactor, FailedFactorisationSkipsTheConditionTest) {
  TestEnv env;
  int err = 0;
  Model *model = VQcreateModel(env.env, &err);
  model->SplexPam->lu_core = LUKIND_CLU;
  RandLP lp(30, 3);
  glp *g = lp.build(model, &err);
  ASSERT_NE(g, nullptr);
  std::vector<int> hdr(lp.m);
  for (int k = 0; k < lp.m; ++k) hdr[k] = k;
  set_basis(g, hdr);
  g->iter = 5;
  // Storage too small for the first attempt, and no memory to enlarge it.
  CluLusp *sp = g->clu->lusp;
  clu_free(sp->ind);
  clu_free(sp->val);
  sp->len = 16;
  sp->ind = static_cast<int32_t *>(clu_malloc(4 * 16));
  sp->val = static_cast<double *>(clu_malloc(8 * 16));
  g->rcond = 1e-300;
  g->wfact = WFACT_INIT;
  const int rf = g->refacfrq;
  clu_test_fail_alloc = 1;
  EXPECT_EQ(VQI_spx_bupdate(g), LU_NOMEM);
  clu_test_fail_alloc = 0;
  EXPECT_EQ(g->refacfrq, rf);  // no recovery ran
  EXPECT_EQ(g->nfact, 1);
  freeglp(g);
}

// The candidate count handed to the built-in LU is kept inside the range its
// power table and class arrays hold.
TEST(LuRefactor, RatrangeIsClampedForTheBuiltinLU) {
  TestEnv env;
  int err = 0;
  Model *model = VQcreateModel(env.env, &err);
  model->SplexPam->lu_core = LUKIND_CLU;
  RandLP lp(30, 4);
  for (int rr : {0, -3, 11, 1000}) {
    model->SplexPam->lp_ratrange = rr;
    glp *g = lp.build(model, &err);
    ASSERT_NE(g, nullptr);
    std::vector<int> hdr(lp.m);
    for (int k = 0; k < lp.m; ++k) hdr[k] = k;
    set_basis(g, hdr);
    g->wfact = WFACT_INIT;
    EXPECT_EQ(VQI_spx_bupdate(g), 0) << rr;
    EXPECT_GE(g->clu->ratrange, 1);
    EXPECT_LE(g->clu->ratrange, CLU_MAX_RATRANGE);
    EXPECT_LT(solve_residual(g), 1e-10);
    freeglp(g);
  }
}
