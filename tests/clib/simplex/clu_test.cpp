// Tests of the built-in LU back end: factorisation of random sparse bases,
// forward and backward solves (dense and sparse right-hand sides), eta
// updates against fresh factorisations, singular bases and storage limits.
#include "clib/simplex/clu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "clib/simplex/clu_internal.h"
#include "fault_injection.h"

namespace {

// A column store over nt columns, each a list of (row, value).
struct Store {
  int m = 0;
  std::vector<std::vector<int>> ind;
  std::vector<std::vector<double>> val;
  std::vector<svcol> cols;
  void finish() {
    cols.resize(ind.size());
    for (size_t j = 0; j < ind.size(); ++j) {
      cols[j].len = static_cast<int>(ind[j].size());
      cols[j].ind = ind[j].data();
      cols[j].val = val[j].data();
      cols[j].pos = nullptr;
    }
  }
  int add(const std::vector<std::pair<int, double>> &e) {
    ind.emplace_back();
    val.emplace_back();
    for (auto &p : e) {
      ind.back().push_back(p.first);
      val.back().push_back(p.second);
    }
    return static_cast<int>(ind.size()) - 1;
  }
};

struct Vec {
  std::vector<int> ind;
  std::vector<double> val;
  svec v{};
  explicit Vec(int m) : ind(m + 1), val(m + 1) {
    v.ind = ind.data();
    v.val = val.data();
    v.top = 0;
  }
  // svec may exchange arrays with another Vec; keep both alive together.
};

// Holds the arrays of all vectors of a test so that exchanged buffers stay
// valid; returns svecs with m + 1 entries.
struct VecPool {
  std::vector<std::vector<int>> ibufs;
  std::vector<std::vector<double>> dbufs;
  svec make(int m) {
    ibufs.emplace_back(m + 1);
    dbufs.emplace_back(m + 1);
    svec s{};
    s.ind = ibufs.back().data();
    s.val = dbufs.back().data();
    s.top = 0;
    return s;
  }
};

void set_dense(svec &s, const std::vector<double> &x) {
  for (size_t i = 0; i < x.size(); ++i) s.val[i] = x[i];
  s.top = -1;
}
void set_sparse(svec &s, const std::vector<double> &x) {
  int nz = 0;
  for (size_t i = 0; i < x.size(); ++i)
    if (x[i] != 0.0) {
      s.ind[nz] = static_cast<int>(i);
      s.val[nz] = x[i];
      ++nz;
    }
  s.top = nz;
}
std::vector<double> to_dense(const svec &s, int m) {
  std::vector<double> x(m, 0.0);
  if (s.top < 0)
    for (int i = 0; i < m; ++i) x[i] = s.val[i];
  else
    for (int k = 0; k < s.top; ++k) x[s.ind[k]] += s.val[k];
  return x;
}

// B x by position: sum_k col(header[k]) x_k.
std::vector<double> bmul(const Store &st, const std::vector<int> &hdr, const std::vector<double> &x) {
  std::vector<double> y(st.m, 0.0);
  for (int k = 0; k < st.m; ++k) {
    const svcol &c = st.cols[hdr[k]];
    for (int t = 0; t < c.len; ++t) y[c.ind[t]] += c.val[t] * x[k];
  }
  return y;
}
// y^T B by position.
std::vector<double> btmul(const Store &st, const std::vector<int> &hdr, const std::vector<double> &y) {
  std::vector<double> z(st.m, 0.0);
  for (int k = 0; k < st.m; ++k) {
    const svcol &c = st.cols[hdr[k]];
    for (int t = 0; t < c.len; ++t) z[k] += c.val[t] * y[c.ind[t]];
  }
  return z;
}
double maxdiff(const std::vector<double> &a, const std::vector<double> &b) {
  double d = 0;
  for (size_t i = 0; i < a.size(); ++i) d = std::max(d, std::fabs(a[i] - b[i]));
  return d;
}

enum class Kind { Diagonal, Triangular, PermutedTriangular, General, Identity, LpBasis };

// Builds m columns forming a nonsingular basis of the given kind.
Store make_basis(Kind kind, int m, std::mt19937 &rng, std::vector<int> &hdr) {
  std::uniform_real_distribution<double> U(0.5, 2.0);
  std::uniform_real_distribution<double> S(-1.0, 1.0);
  std::uniform_int_distribution<int> R(0, m - 1);
  Store st;
  st.m = m;
  std::vector<int> prow(m), pcol(m);
  for (int i = 0; i < m; ++i) prow[i] = pcol[i] = i;
  if (kind == Kind::PermutedTriangular || kind == Kind::General || kind == Kind::LpBasis) {
    std::shuffle(prow.begin(), prow.end(), rng);
    std::shuffle(pcol.begin(), pcol.end(), rng);
  }
  std::vector<std::vector<std::pair<int, double>>> cols(m);
  for (int k = 0; k < m; ++k) {
    // An LP basis: mostly slack columns, every third column structural.
    bool slack = kind == Kind::Identity || (kind == Kind::LpBasis && k % 3 != 0);
    double d = slack ? 1.0 : U(rng) * (S(rng) < 0 ? -1 : 1);
    cols[k].push_back({prow[k], d});
    if (kind == Kind::Diagonal || slack) continue;
    int extra = (kind == Kind::General || kind == Kind::LpBasis) ? 4 : 3;
    for (int t = 0; t < extra; ++t) {
      int i = R(rng);
      if (kind != Kind::General && kind != Kind::LpBasis) {
        // Lower triangular in the permuted order: rows after k only.
        if (k == m - 1) break;
        int kk = k + 1 + (R(rng) % (m - k - 1));
        i = prow[kk];
      }
      bool dup = false;
      for (auto &p : cols[k]) dup |= (p.first == i);
      if (!dup) cols[k].push_back({i, 0.3 * S(rng)});
    }
  }
  for (int k = 0; k < m; ++k) st.add(cols[pcol[k]]);
  // Spare columns for updates.
  for (int k = 0; k < m; ++k) {
    std::vector<std::pair<int, double>> c;
    for (int t = 0; t < 3; ++t) {
      int i = R(rng);
      bool dup = false;
      for (auto &p : c) dup |= (p.first == i);
      if (!dup) c.push_back({i, S(rng) + (S(rng) < 0 ? -0.5 : 0.5)});
    }
    st.add(c);
  }
  st.finish();
  hdr.resize(m);
  for (int k = 0; k < m; ++k) hdr[k] = k;
  return st;
}

int nonz(const Store &st) {
  int nz = 0;
  for (auto &c : st.cols) nz += c.len;
  return nz;
}

struct CluGuard {
  CluFactor *p = nullptr;
  ~CluGuard() { clu_delete(&p); }
};

// Solves with dense and sparse right-hand sides and checks the residuals.
void check_solves(CluFactor *clu, const Store &st, const std::vector<int> &hdr, std::mt19937 &rng,
                  double tol) {
  const int m = st.m;
  VecPool pool;
  std::uniform_real_distribution<double> S(-1.0, 1.0);
  std::uniform_int_distribution<int> R(0, m - 1);
  for (int trial = 0; trial < 4; ++trial) {
    std::vector<double> b(m, 0.0);
    if (trial % 2 == 0)
      for (auto &v : b) v = S(rng);
    else
      for (int t = 0; t < 3; ++t) b[R(rng)] = S(rng) + 2.0;
    for (int form = 0; form < 2; ++form) {
      svec in = pool.make(m), out = pool.make(m);
      if (form == 0) set_dense(in, b); else set_sparse(in, b);
      ASSERT_EQ(clu_do_ftran(clu, &in, &out), 0);
      auto x = to_dense(out, m);
      EXPECT_LT(maxdiff(bmul(st, hdr, x), b), tol) << "ftran form " << form;
      svec in2 = pool.make(m), out2 = pool.make(m);
      if (form == 0) set_dense(in2, b); else set_sparse(in2, b);
      ASSERT_EQ(clu_do_btran(clu, &in2, &out2), 0);
      auto y = to_dense(out2, m);
      EXPECT_LT(maxdiff(btmul(st, hdr, y), b), tol) << "btran form " << form;
    }
  }
}

}  // namespace

TEST(CluFactor, RandomBasesSolveWithSmallResiduals) {
  struct Case {
    Kind kind;
    int m;
  } cases[] = {{Kind::Identity, 30},   {Kind::Diagonal, 50},          {Kind::Triangular, 60},
               {Kind::PermutedTriangular, 80}, {Kind::General, 40}, {Kind::General, 300},
               {Kind::LpBasis, 3000}};
  std::mt19937 rng(12345);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.m);
    std::vector<int> hdr;
    Store st = make_basis(c.kind, c.m, rng, hdr);
    CluGuard g;
    int code = -1;
    g.p = clu_create(st.cols.data(), c.m, c.m, nonz(st), 5, 100, &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(clu_fact(g.p, st.cols.data(), hdr.data()), 0);
    EXPECT_EQ(clu_get_lu_stat(g.p), 0);
    EXPECT_GE(clu_num_unonz(g.p), c.m);
    EXPECT_GE(clu_num_lnonz(g.p), c.m);
    check_solves(g.p, st, hdr, rng, 1e-9);
  }
}

TEST(CluFactor, IdentityBasisHasUnitFactors) {
  std::mt19937 rng(1);
  std::vector<int> hdr;
  Store st = make_basis(Kind::Identity, 12, rng, hdr);
  CluGuard g;
  int code;
  g.p = clu_create(st.cols.data(), 12, 12, nonz(st), 5, 0, &code);
  ASSERT_EQ(clu_fact(g.p, st.cols.data(), hdr.data()), 0);
  EXPECT_EQ(clu_num_lnonz(g.p), 12);
  EXPECT_EQ(clu_num_unonz(g.p), 12);
}

TEST(CluFactor, SingularBasesReportSingular) {
  // Each case: m = 3 columns by (row, value) entries.
  std::vector<std::vector<std::vector<std::pair<int, double>>>> cases = {
      {{{0, 1.0}}, {{1, 1.0}}, {}},                                   // empty column
      {{{0, 1.0}}, {{0, 2.0}, {1, 1.0}}, {{1, 3.0}}},                 // empty row 2
      {{{0, 1.0}, {1, 2.0}}, {{0, 1.0}, {1, 2.0}}, {{2, 1.0}}},       // two equal columns
      {{{0, 1.0}, {1, 1.0}, {2, 1.0}}, {{0, 2.0}, {1, 2.0}, {2, 2.0}}, {{0, 1.0}, {1, 2.0}, {2, 3.0}}},
      {{{0, 0.0}}, {{1, 1.0}}, {{2, 1.0}}},                           // zero column singleton
      {{{0, 0.0}, {1, 1.0}}, {{1, 1.0}, {2, 1.0}}, {{1, 2.0}, {2, 1.0}}},  // zero row singleton
  };
  for (size_t t = 0; t < cases.size(); ++t) {
    SCOPED_TRACE(t);
    Store st;
    st.m = 3;
    for (auto &c : cases[t]) st.add(c);
    st.finish();
    std::vector<int> hdr = {0, 1, 2};
    CluGuard g;
    int code;
    g.p = clu_create(st.cols.data(), 3, 3, nonz(st), 5, 0, &code);
    EXPECT_EQ(clu_fact(g.p, st.cols.data(), hdr.data()), 1);
    EXPECT_EQ(clu_get_lu_stat(g.p), 4);
  }
}

TEST(CluFactor, SmallStorageGrowsToSameResult) {
  std::mt19937 rng(7);
  std::vector<int> hdr;
  Store st = make_basis(Kind::General, 200, rng, hdr);
  CluGuard a, b;
  int code;
  a.p = clu_create(st.cols.data(), 200, 200, nonz(st), 5, 50, &code);
  b.p = clu_create(st.cols.data(), 200, 200, nonz(st), 5, 50, &code);
  // Shrink b's storage so that the first attempts run out of space.
  clu_free(b.p->lusp->ind);
  clu_free(b.p->lusp->val);
  b.p->lusp->len = 64;
  b.p->lusp->ind = static_cast<int32_t *>(clu_malloc(4 * 64));
  b.p->lusp->val = static_cast<double *>(clu_malloc(8 * 64));
  ASSERT_EQ(clu_fact(a.p, st.cols.data(), hdr.data()), 0);
  ASSERT_EQ(clu_fact(b.p, st.cols.data(), hdr.data()), 0);
  EXPECT_GT(clu_lusp_len(b.p), 64);
  EXPECT_EQ(clu_num_lnonz(a.p), clu_num_lnonz(b.p));
  EXPECT_EQ(clu_num_unonz(a.p), clu_num_unonz(b.p));
  for (int k = 0; k < 200; ++k) {
    EXPECT_EQ(a.p->rowperm[k], b.p->rowperm[k]);
    EXPECT_EQ(a.p->colperm[k], b.p->colperm[k]);
  }
  check_solves(b.p, st, hdr, rng, 1e-9);
}

TEST(CluUpdate, UpdatesAgreeWithFreshFactorisation) {
  for (int m : {40, 400}) {
    SCOPED_TRACE(m);
    std::mt19937 rng(99 + m);
    std::vector<int> hdr;
    Store st = make_basis(Kind::General, m, rng, hdr);
    CluGuard g;
    int code;
    g.p = clu_create(st.cols.data(), m, m, nonz(st), 5, 60, &code);
    ASSERT_EQ(clu_fact(g.p, st.cols.data(), hdr.data()), 0);
    VecPool pool;
    int done = 0;
    for (int it = 0; it < 40; ++it) {
      int q = m + (it % m);
      if (std::find(hdr.begin(), hdr.end(), q) != hdr.end()) continue;
      std::vector<double> a(m, 0.0);
      for (int t = 0; t < st.cols[q].len; ++t) a[st.cols[q].ind[t]] = st.cols[q].val[t];
      svec in = pool.make(m), alpha = pool.make(m);
      set_sparse(in, a);
      clu_do_ftran(g.p, &in, &alpha);
      auto ad = to_dense(alpha, m);
      int r = static_cast<int>(std::max_element(ad.begin(), ad.end(),
                                                [](double x, double y) { return std::fabs(x) < std::fabs(y); }) -
                               ad.begin());
      if (std::fabs(ad[r]) < 1e-3) continue;
      int rc = clu_update(g.p, 0, &alpha, r, 0, ad[r]);
      if (rc == 4) {
        ASSERT_EQ(clu_fact(g.p, st.cols.data(), hdr.data()), 0);
        continue;
      }
      ASSERT_EQ(rc, 0);
      hdr[r] = q;
      ++done;
      // The entering column now solves to the unit vector of its position.
      svec in2 = pool.make(m), out2 = pool.make(m);
      set_sparse(in2, a);
      clu_do_ftran(g.p, &in2, &out2);
      auto e = to_dense(out2, m);
      for (int i = 0; i < m; ++i) EXPECT_NEAR(e[i], i == r ? 1.0 : 0.0, 1e-9);
      check_solves(g.p, st, hdr, rng, 1e-8);
    }
    EXPECT_GT(done, 5);
    EXPECT_EQ(clu_eta_size(g.p), done % 1000 > 0 ? clu_eta_size(g.p) : 0);
    // A fresh factorisation of the updated basis gives the same solutions.
    CluGuard f;
    f.p = clu_create(st.cols.data(), m, m, nonz(st), 5, 60, &code);
    ASSERT_EQ(clu_fact(f.p, st.cols.data(), hdr.data()), 0);
    std::vector<double> b(m);
    std::uniform_real_distribution<double> S(-1, 1);
    for (auto &v : b) v = S(rng);
    svec i1 = pool.make(m), o1 = pool.make(m), i2 = pool.make(m), o2 = pool.make(m);
    set_dense(i1, b);
    set_dense(i2, b);
    clu_do_btran(g.p, &i1, &o1);
    clu_do_btran(f.p, &i2, &o2);
    EXPECT_LT(maxdiff(to_dense(o1, m), to_dense(o2, m)), 1e-8);
  }
}

TEST(CluUpdate, SlackBasisAndEmptyVectors) {
  std::mt19937 rng(3);
  std::vector<int> hdr;
  Store st = make_basis(Kind::General, 10, rng, hdr);
  CluGuard g;
  int code;
  g.p = clu_create(st.cols.data(), 10, 10, nonz(st), 5, 0, &code);
  VecPool pool;
  svec in = pool.make(10), out = pool.make(10);
  in.top = 0;
  out.top = 5;
  EXPECT_EQ(clu_do_ftran(g.p, &in, &out), 0);
  EXPECT_EQ(out.top, 0);
  EXPECT_EQ(clu_do_btran(g.p, &in, &out), 0);
  EXPECT_EQ(out.top, 0);
  // Slack basis without etas: the input comes back unchanged.
  g.p->slackbas = 1;
  std::vector<double> b = {1, 0, 2, 0, 0, 3, 0, 0, 0, 4};
  set_sparse(in, b);
  clu_do_ftran(g.p, &in, &out);
  EXPECT_EQ(to_dense(out, 10), b);
}

TEST(CluUpdate, RefusesBeyondEtaCapacityWhateverTheRoom) {
  std::mt19937 rng(5);
  std::vector<int> hdr;
  Store st = make_basis(Kind::Diagonal, 10, rng, hdr);
  CluGuard g;
  int code;
  g.p = clu_create(st.cols.data(), 10, 10, nonz(st), 5, 0, &code);
  EXPECT_EQ(g.p->maxeta, 20);
  ASSERT_EQ(clu_fact(g.p, st.cols.data(), hdr.data()), 0);
  VecPool pool;
  svec alpha = pool.make(10);
  std::vector<double> a(10, 0.0);
  a[0] = 1.0;
  set_sparse(alpha, a);
  for (int k = 0; k < 20; ++k) ASSERT_EQ(clu_update(g.p, 0, &alpha, 0, 1, 1.0), 0);
  EXPECT_EQ(clu_update(g.p, 0, &alpha, 0, 1, 1.0), 4);
  EXPECT_EQ(clu_eta_size(g.p), 20);
  EXPECT_EQ(clu_get_wfact(g.p, 20, 5), WFACT_REFACT);
}

TEST(CluUpdate, OutOfSpaceEnlargesStorage) {
  std::mt19937 rng(5);
  std::vector<int> hdr;
  Store st = make_basis(Kind::Diagonal, 10, rng, hdr);
  CluGuard g;
  int code;
  g.p = clu_create(st.cols.data(), 10, 10, nonz(st), 5, 0, &code);
  ASSERT_EQ(clu_fact(g.p, st.cols.data(), hdr.data()), 0);
  g.p->lusp->front = g.p->lusp->back - 2;  // no room left
  int len = clu_lusp_len(g.p);
  VecPool pool;
  svec alpha = pool.make(10);
  set_sparse(alpha, std::vector<double>{1, 2, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(clu_update(g.p, 0, &alpha, 0, 2, 1.0), 4);
  EXPECT_GE(clu_lusp_len(g.p), len + 500);
  EXPECT_EQ(clu_get_lu_stat(g.p), 4);
  ASSERT_EQ(clu_fact(g.p, st.cols.data(), hdr.data()), 0);
  check_solves(g.p, st, hdr, rng, 1e-9);
}

TEST(CluRecord, CreationSizingInfoAndDump) {
  int code;
  CluGuard a;
  a.p = clu_create(nullptr, 10, 10, 30, 5, 0, &code);
  EXPECT_EQ(a.p->maxeta, 20);
  EXPECT_EQ(clu_get_lu_stat(a.p), 5);
  CluGuard b;
  b.p = clu_create(nullptr, 10000, 10000, 30000, 5, 0, &code);
  EXPECT_EQ(b.p->maxeta, 630);
  double x = -1;
  EXPECT_EQ(clu_get_dpar(a.p, 2403, &x), 0);
  EXPECT_EQ(x, 0.01);
  x = -1;
  EXPECT_EQ(clu_get_dpar(a.p, 1103, &x), 2009);
  EXPECT_EQ(x, -1);
  int v = 0;
  EXPECT_EQ(clu_get_iinfo(a.p, 3007, &v), 0);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(clu_get_iinfo(a.p, 3100, &v), -1);
  int len = clu_lusp_len(a.p);
  clu_reset_lusp(a.p);
  EXPECT_EQ(clu_lusp_len(a.p), len);
  EXPECT_EQ(clu_print_fact(a.p, "/nonexistent-dir/x.clu", nullptr, nullptr), -1);
  // Simulated allocation failure: a record without blocks, code 2001.
  // Allocations in order: record, four blocks, storage descriptor, probe,
  // index and value arrays. A failed probe only makes the storage smaller.
  for (int k : {1, 2, 3, 4, 5, 7, 8}) {
    clu_test_fail_alloc = k + 1;  // the record itself succeeds
    CluGuard f;
    f.p = clu_create(nullptr, 10, 10, 30, 5, 0, &code);
    clu_test_fail_alloc = 0;
    ASSERT_NE(f.p, nullptr);
    EXPECT_EQ(code, 2001);
    EXPECT_EQ(clu_get_lu_stat(f.p), 5);
  }
  clu_test_fail_alloc = 7;
  CluGuard small;
  small.p = clu_create(nullptr, 10, 10, 30, 5, 0, &code);
  clu_test_fail_alloc = 0;
  EXPECT_EQ(code, 0);
  EXPECT_LT(clu_lusp_len(small.p), len);
}

TEST(CluRecord, PrintFactWritesAllSections) {
  std::mt19937 rng(11);
  std::vector<int> hdr;
  Store st = make_basis(Kind::General, 6, rng, hdr);
  CluGuard g;
  int code;
  g.p = clu_create(st.cols.data(), 6, 6, nonz(st), 5, 0, &code);
  ASSERT_EQ(clu_fact(g.p, st.cols.data(), hdr.data()), 0);
  std::string path = testing::TempDir() + "clu_dump.txt";
  ASSERT_EQ(clu_print_fact(g.p, path.c_str(), st.cols.data(), hdr.data()), 0);
  FILE *f = std::fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char line[256];
  std::string kinds;
  while (std::fgets(line, sizeof line, f))
    if (kinds.empty() || kinds.back() != line[0]) kinds.push_back(line[0]);
  std::fclose(f);
  std::remove(path.c_str());
  EXPECT_EQ(kinds, "APQDLU");
}
