// Random feasible, bounded LPs with mixed bound types and row senses: the
// dual simplex must reach the same optimum with the long-step and the Harris
// ratio test and in phase 3, at a point that is primal feasible and whose
// duals (computed here independently) prove optimality; and a solve repeats
// exactly.
#include <gtest/gtest.h>

#include <random>

#include "dual_test_lp.h"

namespace {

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
    double c = std::round((U(rng) * 20 - 10)) / 2;
    if (r < 0.55) {  // boxed
      lp.lo.push_back(std::round(U(rng) * 4 - 2));
      lp.up.push_back(lp.lo.back() + 1 + std::round(U(rng) * 5));
    } else if (r < 0.8) {  // lower bound only, cost keeps it bounded
      lp.lo.push_back(0);
      lp.up.push_back(1e30);
      c = std::fabs(c) + 0.5;
    } else if (r < 0.9) {  // free, no cost
      lp.lo.push_back(-1e30);
      lp.up.push_back(1e30);
      c = 0;
    } else {  // fixed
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
      if (U(rng) < 0.25) { lp.a[i][j] = std::round(U(rng) * 18 - 9) / 3; ++k; }
    if (k == 0) lp.a[i][i % n] = 1.0;
    double act = 0;
    for (int j = 0; j < n; ++j) act += lp.a[i][j] * x0[j];
    const double r = U(rng);
    if (r < 0.4) { lp.sense.push_back('L'); lp.rhs.push_back(std::ceil(act + U(rng) * 2)); }
    else if (r < 0.8) { lp.sense.push_back('G'); lp.rhs.push_back(std::floor(act - U(rng) * 2)); }
    else { lp.sense.push_back('E'); lp.rhs.push_back(act); }
  }
  return lp;
}

// Optimality certificate: duals y from the final basis, reduced costs of the
// nonbasic columns with the sign their bound status allows.
double dual_violation(DualInstance &d, const TestLP &lp) {
  glp *g = d.g();
  const int m = g->m, n = g->n, nm = n + m;
  std::vector<double> B((size_t)m * m, 0.0), cb(m, 0.0);
  auto colval = [&](int j, int i) { return j < n ? lp.a[i][j] : (j - n == i ? 1.0 : 0.0); };
  for (int p = 0; p < m; ++p) {
    const int j = g->bhead[p];
    for (int i = 0; i < m; ++i) B[(size_t)i * m + p] = colval(j, i);
    cb[p] = j < n ? lp.c[j] : 0.0;
  }
  // Solve B^T y = cb by Gaussian elimination on the transpose.
  std::vector<double> T((size_t)m * (m + 1));
  for (int r = 0; r < m; ++r) {
    for (int c = 0; c < m; ++c) T[(size_t)r * (m + 1) + c] = B[(size_t)c * m + r];
    T[(size_t)r * (m + 1) + m] = cb[r];
  }
  for (int c = 0; c < m; ++c) {
    int p = c;
    for (int r = c + 1; r < m; ++r)
      if (std::fabs(T[(size_t)r * (m + 1) + c]) > std::fabs(T[(size_t)p * (m + 1) + c])) p = r;
    for (int k = 0; k <= m; ++k) std::swap(T[(size_t)p * (m + 1) + k], T[(size_t)c * (m + 1) + k]);
    const double dv = T[(size_t)c * (m + 1) + c];
    if (std::fabs(dv) < 1e-12) return 1e30;
    for (int r = 0; r < m; ++r) {
      if (r == c) continue;
      const double f = T[(size_t)r * (m + 1) + c] / dv;
      if (f != 0)
        for (int k = c; k <= m; ++k) T[(size_t)r * (m + 1) + k] -= f * T[(size_t)c * (m + 1) + k];
    }
  }
  std::vector<double> y(m);
  for (int r = 0; r < m; ++r) y[r] = T[(size_t)r * (m + 1) + m] / T[(size_t)r * (m + 1) + r];
  double worst = 0;
  for (int j = 0; j < nm; ++j) {
    const int s = g->bpos[j];
    if (s >= 0) continue;
    double dj = j < n ? lp.c[j] : 0.0;
    for (int i = 0; i < m; ++i) dj -= colval(j, i) * y[i];
    const double lo = j < n ? lp.lo[j] : g->lo[j], up = j < n ? lp.up[j] : g->up[j];
    if (lo == up) continue;
    if (s == -1) worst = std::fmax(worst, -dj);
    else if (s == -2) worst = std::fmax(worst, dj);
    else worst = std::fmax(worst, std::fabs(dj));
  }
  return worst;
}

}  // namespace

TEST(DualRandom, SameOptimumAllVariants) {
  int nopt = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    const int m = 8 + (int)(seed % 5) * 6, n = 10 + (int)(seed % 7) * 7;
    TestLP lp = random_lp(seed, m, n);
    double ref = 0;
    bool have = false;
    for (int variant = 0; variant < 3; ++variant) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " variant " + std::to_string(variant));
      DualInstance d(lp, variant == 2 ? 3 : 0, variant == 1 ? 0 : 1);
      const int ret = dsimplex(d.g());
      ASSERT_EQ(ret, 0);
      const int xs = d.g()->stat;
      // The dual alone either proves optimality or hands the basis over.
      ASSERT_TRUE(xs == XSTAT_OPT || xs == XSTAT_SWITCH) << "xstat " << xs;
      if (xs != XSTAT_OPT) continue;
      ++nopt;
      EXPECT_LE(d.violation(), 1e-6);
      EXPECT_LE(dual_violation(d, lp), 1e-6);
      if (!have) { ref = d.objective(); have = true; }
      else EXPECT_NEAR(d.objective(), ref, 1e-6 * (1 + std::fabs(ref)));
    }
  }
  EXPECT_GE(nopt, 100);
}

TEST(DualRandom, RepeatsExactly) {
  TestLP lp = random_lp(7, 26, 40);
  double it[2], obj[2];
  for (int k = 0; k < 2; ++k) {
    DualInstance d(lp, 0);
    ASSERT_EQ(dsimplex(d.g()), 0);
    it[k] = d.g()->iter;
    obj[k] = d.objective();
  }
  EXPECT_EQ(it[0], it[1]);
  EXPECT_EQ(obj[0], obj[1]);
}

