// Hand-built simplex instances for the dual simplex tests: a small LP given
// by dense rows is turned into a glp with its column store, row copy, work
// vectors and default tolerances, as the instance builder lays them out
// (logical column n+i has the single entry 1 in row i; its bounds carry the
// row sense).
#pragma once

#include <cmath>
#include <vector>

#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"


// One environment for all dual tests.
inline pVQenv dual_test_env() {
  static pVQenv env = [] {
    int err = 0;
    return VQcreateEnv(&err, nullptr);
  }();
  return env;
}

struct TestLP {
  int m = 0, n = 0;
  std::vector<std::vector<double>> a;  // m rows of n coefficients
  std::vector<double> c;               // n costs (minimised)
  std::vector<char> sense;             // 'L', 'G', 'E', 'N' per row
  std::vector<double> rhs;
  std::vector<double> lo, up;          // n column bounds
};

class DualInstance {
 public:
  // dratio: VQ_IPARAM_LP_DRATIO (1 long-step, 0 Harris); dphase 3 selects phase 3.
  explicit DualInstance(const TestLP &lp, int dphase = 0, int dratio = 1);
  ~DualInstance();
  DualInstance(const DualInstance &) = delete;
  DualInstance &operator=(const DualInstance &) = delete;
  glp *g() { return &g_; }
  bool lu_ok() const { return lu_ok_; }
  // Primal values of all n+m columns from the statuses and basic values.
  std::vector<double> x() const;
  double objective() const;
  // Largest violation of rows and bounds of the structural point.
  double violation() const;

 private:
  svec *vec(int dim);
  TestLP lp_;
  glp g_{};
  std::vector<svec *> vecs_;
  std::vector<std::vector<int>> ci_, cp_, ri_, rp_;
  std::vector<std::vector<double>> cv_, rv_;
  std::vector<svcol> cols_, rows_;
  std::vector<double> cost_, rhs_, lo_, up_, lo0_, up0_, dj_, ratval_, dnorms_, cshift_, cshift0_, dnorms0_;
  std::vector<int> cbas_, rbas_, arowact_, ratidx_, rcand_, oldcb_, bestcb_;
  std::vector<char> rhsf_;
  std::vector<bpqrec> bpq_;
  bool lu_ok_ = false;
  pVQmodel model_ = nullptr;
  pVQrg rg_ = nullptr;
};

inline svec *DualInstance::vec(int dim) {
  svec *v = new svec{};
  v->ind = new int[dim + 1]();
  v->val = new double[dim + 1]();
  v->top = 0;
  vecs_.push_back(v);
  return v;
}

inline DualInstance::DualInstance(const TestLP &lp, int dphase, int dratio) : lp_(lp) {
  const int m = lp.m, n = lp.n, nm = n + m;
  ci_.resize(nm); cp_.resize(nm); cv_.resize(nm);
  ri_.resize(m); rp_.resize(m); rv_.resize(m);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i)
      if (lp.a[i][j] != 0.0) {
        cp_[j].push_back((int)ri_[i].size());
        ci_[j].push_back(i);
        cv_[j].push_back(lp.a[i][j]);
        rp_[i].push_back((int)ci_[j].size() - 1);
        ri_[i].push_back(j);
        rv_[i].push_back(lp.a[i][j]);
      }
  for (int i = 0; i < m; ++i) {
    const int j = n + i;
    cp_[j].push_back((int)ri_[i].size());
    ci_[j].push_back(i);
    cv_[j].push_back(1.0);
    rp_[i].push_back(0);
    ri_[i].push_back(j);
    rv_[i].push_back(1.0);
  }
  cols_.resize(nm);
  rows_.resize(m);
  for (int j = 0; j < nm; ++j) cols_[j] = svcol{(int)ci_[j].size(), 0, ci_[j].data(), cp_[j].data(), cv_[j].data()};
  for (int i = 0; i < m; ++i) rows_[i] = svcol{(int)ri_[i].size(), 0, ri_[i].data(), rp_[i].data(), rv_[i].data()};
  int nonz = 0;
  for (int j = 0; j < nm; ++j) nonz += (int)ci_[j].size();

  cost_.assign(nm, 0.0);
  lo_.assign(nm, 0.0);
  up_.assign(nm, 0.0);
  for (int j = 0; j < n; ++j) { cost_[j] = lp.c[j]; lo_[j] = lp.lo[j]; up_[j] = lp.up[j]; }
  rhs_ = lp.rhs;
  for (int i = 0; i < m; ++i) {
    double &l = lo_[n + i], &u = up_[n + i];
    switch (lp.sense[i]) {
      case 'L': l = 0.0; u = 1e30; break;
      case 'G': l = -1e30; u = 0.0; break;
      case 'E': l = 0.0; u = 0.0; break;
      default: l = -1e30; u = 1e30; break;
    }
  }
  lo0_ = lo_; up0_ = up_;
  dj_.assign(nm, 0.0);
  ratval_.assign(nm + 1, 0.0);
  ratidx_.assign(nm + 1, 0);
  cbas_.assign(nm, -1);
  rbas_.assign(m, 0);
  arowact_.assign(m, 0);
  rhsf_.assign(m + 1, '1');
  oldcb_.assign(nm, 0);
  bestcb_.assign(nm, 0);
  dnorms_.assign(m + 1, 1.0);
  dnorms0_.assign(m + 1, 1.0);
  rcand_.assign(m + 1, 0);
  cshift_.assign(nm, 0.0);
  cshift0_.assign(nm, 0.0);
  bpq_.assign(nm + 1, bpqrec{0, 0.0});

  glp &g = g_;
  g.m = m; g.n = n; g.nonz = nonz;
  g.col = cols_.data(); g.rowmat = rows_.data(); g.arowact = arowact_.data();
  g.cost = cost_.data(); g.rhs = rhs_.data();
  g.lo = lo_.data(); g.up = up_.data(); g.lob = lo0_.data(); g.upb = up0_.data();
  g.bpos = cbas_.data(); g.bhead = rbas_.data(); g.dj = dj_.data(); g.xb = new double[m + 1]();  // swapped with wvec storage by the solver
  g.ratval = ratval_.data(); g.ratidx = ratidx_.data(); g.rowkind = rhsf_.data();
  g.dnorms = dnorms_.data(); g.dnorms0 = dnorms0_.data(); g.rcand = rcand_.data();
  g.cshift = cshift_.data(); g.cshift0 = cshift0_.data(); g.bpq = bpq_.data();
  g.oldbas.cbas = oldcb_.data(); g.bestbas.cbas = bestcb_.data();
  g.pivrow = vec(nm); g.pivcol = vec(m); g.binvi = vec(nm); g.wvec = vec(nm); g.bvec = vec(nm);
  g.sevec = vec(m); g.rhs1ph1 = vec(m); g.dinflo = vec(nm); g.dinfhi = vec(nm); g.rjlist = vec(nm);
  g.rhs1ph1->top = -1;
  int rc = 0;
  model_ = VQcreateModel(dual_test_env(), &rc);
  if (model_ && model_->SplexPam) model_->SplexPam->lp_dratio = dratio;
  g.model = model_;
  rg_ = VQcreateRG(dual_test_env(), -1);
  VQsetRGSeed(rg_, 10007);
  g.rg = rg_;
  g.objsense = 1; g.oscal = 1.0; g.objconst = 0.0;
  g.inf = 1e30; g.bndinf = 1e15;
  g.reps = g.reps0 = 1e-7; g.ceps = g.ceps0 = 1e-7; g.reps_min = 1e-9; g.reps_max = 1e-5; g.ceps_min = 1e-9; g.ceps_max = 1e-5;
  g.pvteps = g.pvteps0 = 1e-9; g.pvteps_min = 1e-10; g.pivbig = 1e-5; g.aijtol = 2.220446049250313e-16;
  g.ratrange = g.ratrange0 = 4; g.mkweps = 0.5; g.refacfrq = 100; g.refacfrqmin = 50;
  g.mergefact = 0.7; g.maxmerge = 100 * m; g.pertfact = 0.999e-7; g.pcolal = 0.1;
  g.rhscnd = vqi_init_rhscndmax(&g);
  g.dpricing = -1; g.dualphase = dphase; g.dpswitch = 1; g.itrlim = -1; g.timlim = -1;
  g.imptol = 1e-10; g.impmax = 1e-5; g.imprel = 1e-12; g.bigM = 1e6;
  g.nobasis = 1; g.wfact = WFACT_INIT; g.stat = XSTAT_CONT; g.npinf = -1; g.ptval = 2e-4;
  g.kcycle = 5;
  g.lukind = LUKIND_SLU;
  lu_ok_ = VQI_lu_create(&g) == 0;
}

inline DualInstance::~DualInstance() {
  VQI_lu_delete(&g_);
  if (rg_) VQdisposeRG(&rg_);
  if (model_) VQdeleteModel(&model_);
  // The cost save of the feasibility-first pass is made on demand by the
  // loop and belongs to the instance.
  VQIFree(&g_.costsave);
  delete[] g_.xb;
  for (svec *v : vecs_) { delete[] v->ind; delete[] v->val; delete v; }
}

inline std::vector<double> DualInstance::x() const {
  const int nm = g_.n + g_.m;
  std::vector<double> v(nm, 0.0);
  for (int j = 0; j < nm; ++j) {
    const int s = g_.bpos[j];
    if (s >= 0) v[j] = g_.xb[s];
    else if (s == -1 || s == -4) v[j] = g_.lo[j];
    else if (s == -2) v[j] = g_.up[j];
  }
  return v;
}

inline double DualInstance::objective() const {
  std::vector<double> v = x();
  double s = 0.0;
  for (int j = 0; j < lp_.n; ++j) s += lp_.c[j] * v[j];
  return s;
}

inline double DualInstance::violation() const {
  std::vector<double> v = x();
  double worst = 0.0;
  for (int j = 0; j < lp_.n; ++j) {
    worst = std::fmax(worst, lp_.lo[j] - v[j]);
    worst = std::fmax(worst, v[j] - lp_.up[j]);
  }
  for (int i = 0; i < lp_.m; ++i) {
    double r = 0.0;
    for (int j = 0; j < lp_.n; ++j) r += lp_.a[i][j] * v[j];
    const double d = r - lp_.rhs[i];
    if (lp_.sense[i] == 'L') worst = std::fmax(worst, d);
    else if (lp_.sense[i] == 'G') worst = std::fmax(worst, -d);
    else if (lp_.sense[i] == 'E') worst = std::fmax(worst, std::fabs(d));
  }
  return worst;
}
