// Penalty columns of the successive-LP warm start, and the repair of points:
// artificial columns relaxing the nonlinear rows (added, re-priced, deleted
// with the model's start data kept aside), the repair of rows that fail to
// evaluate, and a coordinate search that lowers large row violations.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/solve_dispatch.h"
#include "clib/base/solve_services.h"
#include "clib/nlp/ctrylle/ctrylle.h"
#include "clib/nlp/ctrylle/slp_util.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

namespace {

// Start data and row-wise copies a column edit would free, kept aside for
// the duration of one edit and put back afterwards. Arrays indexed by
// column position (the start points, the MIP solution record) are kept
// aside only around a deletion, where they come back longer than the model
// needs, never shorter; around an addition the edit resizes or drops them
// as it does for any caller.
class StartDataAside {
 public:
  StartDataAside(Model *m, bool positional) : m_(m), positional_(positional) { swap_all(); }
  ~StartDataAside() { swap_all(); }

 private:
  void swap_all() {
    std::swap(nlp1_, m_->pNLPmat1);
    std::swap(nlp2_, m_->pNLPmat2);
    std::swap(pIdx_, m_->paiPartialStart);
    std::swap(pVal_, m_->padPartialStart);
    std::swap(pCnt_, m_->nPartialStart);
    std::swap(mIdx_, m_->paiPartialMIPStart);
    std::swap(mVal_, m_->padPartialMIPStart);
    std::swap(mVal2_, m_->padPartialMIPStart2);
    std::swap(mInt_, m_->panPartialMIPStart);
    std::swap(mCnt_, m_->nPartialMIPStart);
    if (!positional_) return;
    std::swap(primal_, m_->padPrimalStart);
    std::swap(mStart_, m_->padMIPStart);
    std::swap(mipsol_, m_->mipsol);
  }
  Model *m_;
  bool positional_;
  double *primal_ = nullptr;
  MIPSolutionRecord *mipsol_ = nullptr;
  lmat *nlp1_ = nullptr, *nlp2_ = nullptr;
  int *pIdx_ = nullptr;
  double *pVal_ = nullptr;
  int pCnt_ = 0;
  double *mStart_ = nullptr;
  int *mIdx_ = nullptr;
  double *mVal_ = nullptr, *mVal2_ = nullptr;
  int *mInt_ = nullptr;
  int mCnt_ = 0;
};

double penalty_cost(const Model *m, double w) { return std::fabs(w) * slp::sense(m); }

// Failure measure of one evaluation: 0 when it evaluated, else positive.
double fail_measure(bool ok, double v) {
  if (ok) return 0.0;
  return std::isfinite(v) ? std::fabs(v) + 1e-6 : 1e30;
}

}  // namespace

int add_penalties_prob(double w, Model *m, int *npen, int flags, const double *dir) {
  if (!m || !npen) return 2010;
  *npen = 0;
  const int rows = m->nCons;
  if (rows <= 0) return 0;
  std::vector<int> beg, ind;
  std::vector<double> val;
  try {
    beg.reserve(2 * (size_t)rows + 1);
    ind.reserve(2 * (size_t)rows);
    val.reserve(2 * (size_t)rows);
  } catch (...) {
    return 2001;
  }
  const std::vector<char> nl = slp::nl_rows(m);
  auto add = [&](int i, double a) {
    beg.push_back((int)ind.size());
    ind.push_back(i);
    val.push_back(a);
  };
  for (int i = 0; i < rows; ++i) {
    if (!nl[i] && !(flags & 1)) continue;
    const char t = m->pszConTypes[i];
    if (!dir) {
      if (t == 'E') {
        add(i, 1.0);
        add(i, -1.0);
      } else if (t == 'L') {
        add(i, -1.0);
      } else if (t == 'G') {
        add(i, 1.0);
      }
    } else {
      const double d = dir[i];
      if (t == 'E' && d != 0) add(i, d < 0 ? -1.0 : 1.0);
      else if (t == 'L' && d < 0) add(i, -1.0);
      else if (t == 'G' && d > 0) add(i, 1.0);
    }
  }
  const int k = (int)beg.size();
  if (k == 0) return 0;
  beg.push_back((int)ind.size());
  std::vector<double> cost(k, penalty_cost(m, w));
  int rc;
  {
    StartDataAside aside(m, false);
    rc = VQaddVariables(m, k, nullptr, nullptr, beg.data(), nullptr, val.data(), ind.data(), cost.data(), nullptr,
                        nullptr);
  }
  if (rc == 0) *npen = k;
  return rc;
}

int modify_penalties(Model *m, int npen, double w) {
  if (!m) return 2010;
  if (npen <= 0) return 0;
  std::vector<int> idx;
  std::vector<double> c;
  try {
    idx.resize(npen);
    c.assign(npen, penalty_cost(m, w));
  } catch (...) {
    return 2001;
  }
  for (int k = 0; k < npen; ++k) idx[k] = m->nVars - npen + k;
  return VQmodifyObjective(m, npen, idx.data(), c.data());
}

int delete_penalties(Model *m, int npen) {
  if (!m) return 2010;
  if (npen <= 0) return 0;
  if (npen > m->nVars) return 2012;
  std::vector<int> idx;
  try {
    idx.resize(npen);
  } catch (...) {
    return 2001;
  }
  for (int k = 0; k < npen; ++k) idx[k] = m->nVars - npen + k;
  StartDataAside aside(m, true);
  return VQdeleteVariables(m, npen, idx.data());
}

int compare_inf(const void *a, const void *b) {
  const double va = static_cast<const SlpViolation *>(a)->viol, vb = static_cast<const SlpViolation *>(b)->viol;
  return va > vb ? -1 : va < vb ? 1 : 0;
}

int clgkilr(Model *m, int npen, double *x, const double *lb, const double *ub, int sweeps, int *nfail, double *f,
            double *dwork, int dwork_len, int *iwork, int iwork_len, const SlpMarks &marks) {
  if (!m || !x || !lb || !ub || !nfail) return 2010;
  const int n = m->nVars, rows = m->nCons;
  // Too short work: nothing is repaired and nothing is touched.
  if (iwork_len < rows || !iwork || (!f && (!dwork || dwork_len < rows + 1))) return 2001;
  if (!f) f = dwork;
  const int nown = n - npen;
  for (int sweep = 0; sweep < sweeps; ++sweep) {
    int improved = 0;
    for (int j = 0; j < nown; ++j) {
      if (j >= (int)marks.mark.size() || !marks.mark[j] || lb[j] == ub[j]) continue;
      int cnt = 0;
      if (VQgetNLPVariableDataj(m, j, &cnt, iwork, nullptr)) cnt = 0;
      const bool inObj = marks.mark[j] & SlpMarks::kInObj;
      bool fails = inObj && f[0] > 0;
      for (int k = 0; k < cnt && !fails; ++k) fails = f[iwork[k] + 1] > 0;
      if (!fails) continue;
      const double wstep = (std::fabs(x[j]) + 1) * (x[j] > 1e5 ? 1e-6 : 5e-4);
      double C = x[j] < ub[j] ? std::min(ub[j], x[j] + wstep) - x[j] : std::max(lb[j], x[j] - wstep) - x[j];
      std::vector<double> fresh((size_t)cnt + 1);
      for (int trial = 0; trial <= sweeps; ++trial) {
        const double old = x[j];
        x[j] = std::clamp(old + C, lb[j], ub[j]);
        double H = 0;
        bool anyFail = false;
        if (inObj) {
          double v;
          const bool ok = slp::eval_row(m, -1, x, &v);
          fresh[cnt] = fail_measure(ok, v);
          H += fresh[cnt] - f[0];
          anyFail |= !ok;
        }
        for (int k = 0; k < cnt; ++k) {
          double v;
          const bool ok = slp::eval_row(m, iwork[k], x, &v, 0);
          fresh[k] = fail_measure(ok, v);
          H += fresh[k] - f[iwork[k] + 1];
          anyFail |= !ok;
        }
        if (H >= 0) {
          x[j] = old;
          if (H != 0) C = -C;
          if (trial >= 1) break;
        } else {
          if (inObj) f[0] = fresh[cnt];
          for (int k = 0; k < cnt; ++k) f[iwork[k] + 1] = fresh[k];
          ++improved;
        }
        if (!anyFail) break;
        C = C >= 0 ? 4 * C + 1 : 4 * C - 1;
        if (trial >= 1 && (H == 0 || x[j] <= lb[j] || x[j] >= ub[j])) break;
      }
    }
    if (!improved) break;
  }
  *nfail = 0;
  for (int i = 0; i <= rows; ++i)
    if (f[i] > 0) ++*nfail;
  return 0;
}

int clgkil_infeas(Model *m, int npen, double *x, const double *lb, const double *ub, int dwork_len, double *r,
                  double *T, const SlpMarks &marks, int pass) {
  if (!m || !x || !lb || !ub || !r || !T) return 2010;
  double tol = 1e-7;
  VQgetModelDouParameter(m, VQ_DPARAM_SOLVER_FEASTOL, &tol);
  const double big = 1000 * tol, small = 10 * tol;
  const int rows = m->nCons, n = m->nVars, nown = n - npen;
  auto total = [&] {
    double t = 0;
    for (int i = 0; i < rows; ++i) t += slp::resid_viol(m->pszConTypes[i], r[i]);
    return t;
  };
  if (m->NLPPam && m->NLPPam->use_varko_crash == 2) return 0;
  if (rows > dwork_len - rows) return 0;
  const std::vector<char> nl = slp::nl_rows(m);
  std::vector<SlpViolation> cand;
  for (int i = 0; i < rows; ++i) {
    const double v = slp::resid_viol(m->pszConTypes[i], r[i]);
    if ((nl[i] || pass > 0) && v > big) cand.push_back({i, v});
  }
  if (cand.empty()) return 0;
  std::qsort(cand.data(), cand.size(), sizeof(SlpViolation), compare_inf);
  // Row-wise copy of the matrix and, per column, which of its rows it
  // enters nonlinearly.
  std::vector<int> rbeg((size_t)rows + 1, 0), rcol;
  try {
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < m->panAcols[j]; ++k) rbeg[m->paiArows[m->paiAcols[j] + k] + 1]++;
    for (int i = 0; i < rows; ++i) rbeg[i + 1] += rbeg[i];
    rcol.resize(rbeg[rows]);
    std::vector<int> fill(rbeg.begin(), rbeg.end() - 1);
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < m->panAcols[j]; ++k) rcol[fill[m->paiArows[m->paiAcols[j] + k]]++] = j;
  } catch (...) {
    return 2001;
  }
  SolutionRecord *s = m->sol;
  const double tlim = vqi_model_dou(m, VQ_DPARAM_SOLVER_TIMLMT, -1.0);
  double Tcur = total();
  std::vector<double> trialR;
  std::vector<int> crow;
  std::vector<char> cnl;
  std::vector<double> ca;
  for (const SlpViolation &rv : cand) {
    if (slp::resid_viol(m->pszConTypes[rv.row], r[rv.row]) <= big) continue;
    for (int p = rbeg[rv.row]; p < rbeg[rv.row + 1]; ++p) {
      const int c = rcol[p];
      if (c >= nown || lb[c] == ub[c] || lb[c] >= 1e8) continue;
      if (!(pass > 0 || (c < (int)marks.mark.size() && marks.mark[c]))) continue;
      // Rows of column c with its coefficient and whether it is nonlinear there.
      const int cb = m->paiAcols[c], cl = m->panAcols[c];
      crow.assign(m->paiArows + cb, m->paiArows + cb + cl);
      ca.assign(m->padAcoef + cb, m->padAcoef + cb + cl);
      cnl.assign(cl, 0);
      for (int k = 0; m->panNLPcols && k < m->panNLPcols[c]; ++k) cnl[m->paiNLProws[m->paiNLPcols[c] + k]] = 1;
      trialR.assign(cl, 0.0);
      const double L = std::max(lb[c], -1e8), U = std::min(ub[c], 1e8);
      const bool inObj = c < (int)marks.mark.size() && (marks.mark[c] & SlpMarks::kInObj);
      double w = (1 + std::fabs(x[c])) * (std::fabs(x[c]) > 1e5 ? small : 5e-4);
      double step = x[c] >= U - (std::fabs(U) + 1) * small ? -w : w;
      // The budget counts trials that were not accepted; every search stops
      // after 100 trials in all.
      int budget = 4, misses = 0, trials = 0;
      bool lastAccepted = false, reversed = false;
      while (misses < budget && trials < 100) {
        ++trials;
        const double x0 = x[c];
        double t = x0 + step;
        if (t >= U) {
          const double room = U - x0;
          if (room < small || room <= 5e-4) break;
          t = x0 + room / 10;
        } else if (t <= L) {
          const double room = x0 - L;
          if (room < small || room <= 5e-4) break;
          t = x0 - room / 10;
        }
        const double dx = t - x0;
        if (dx == 0) {
          if (!lastAccepted) break;
          lastAccepted = false;
          ++misses;
          step = -step;
          continue;
        }
        x[c] = t;
        bool failed = false;
        double Hnl = 0, Hlin = 0;
        if (inObj) {
          double v;
          failed = !slp::eval_row(m, -1, x, &v);
        }
        for (int k = 0; k < cl && !failed; ++k) {
          const int i = crow[k];
          if (cnl[k]) {
            double v;
            if (!slp::eval_row(m, i, x, &v, 0)) failed = true;
            trialR[k] = v - m->padB[i];
          } else {
            trialR[k] = r[i] + dx * ca[k];
          }
          const char ty = m->pszConTypes[i];
          const double dv = slp::resid_viol(ty, trialR[k]) - slp::resid_viol(ty, r[i]);
          (nl[i] ? Hnl : Hlin) += dv;
        }
        if (s) s->dPinf = s->dIpmPinf = std::max(std::fabs(Hlin), std::fabs(Hnl));
        if (s) {
          const int tl = timelapsed(m, s->tStamp, 4, 0, tlim);
          if (tl < 0 || tl > 0) {
            x[c] = x0;
            *T = total();
            return tl < 0 ? 2023 : 2017;
          }
        }
        const double H = Hlin + Hnl;
        const bool accept = !failed && H < 0 && !(Hnl < 0 && Hlin > 0 && Hlin > -Hnl / 10);
        if (accept) {
          for (int k = 0; k < cl; ++k) r[crow[k]] = trialR[k];
          Tcur += H;
          if (-Hnl > 100 && Hlin < 0) {
            if (std::fabs(Hlin) > 0.001 * std::fabs(Hnl)) --misses;
            else budget = std::min(budget + 1, 100);
          }
          step = Tcur > 10 * std::fabs(Hnl) ? (step >= 0 ? 4 * step + 1 : 4 * step - 1) : step / 2;
          if (!(x[c] > L && x[c] < U)) step = step / -100;
          lastAccepted = true;
          reversed = false;
        } else {
          x[c] = x0;
          ++misses;
          if (H == 0 && !failed && !lastAccepted) break;
          // First the other direction, then shorter steps.
          if (failed) {
            step = -step / 10;
          } else if (!reversed) {
            step = -step;
            reversed = true;
          } else {
            step = std::fabs(step) >= 100 ? step / 1000 : step / 100;
            reversed = false;
          }
          lastAccepted = false;
        }
      }
    }
  }
  *T = total();
  return 0;
}
