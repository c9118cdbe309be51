// The penalty path of the successive-LP warm start: the merit of a point
// (penalised objective), the improvement sequence clgslp that repairs,
// compares and early-stops, and the LP step loop lgtinx that solves short
// sequences of LP sub-problems over shrinking boxes with shifted right-hand
// sides, judging the point after each by its merit.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/lpdata.h"
#include "clib/base/model.h"
#include "clib/nlp/ctrylle/ctrylle.h"
#include "clib/nlp/ctrylle/slp_util.h"
#include "varko.h"

namespace {

// Residuals at x (r[0] the objective, r[i + 1] row i) with the entries that
// have a nonlinear part evaluated. First-failure mode stops at the first
// failing entry (*fail = its position + 1); counting mode evaluates all
// (*fail = their number, f[pos] = |r| + 1e-6, *failsum = sum of |r|).
void residuals(Model *m, int npen, const double *x, double *r, bool counting, double *f, int *fail,
               double *failsum) {
  const int rows = m->nCons, nown = m->nVars - npen;
  *fail = 0;
  *failsum = 0;
  r[0] = m->dObjConst;
  for (int i = 0; i < rows; ++i) r[i + 1] = -m->padB[i];
  for (int j = 0; j < nown; ++j) {
    r[0] += m->padC[j] * x[j];
    for (int k = 0; k < m->panAcols[j]; ++k)
      r[m->paiArows[m->paiAcols[j] + k] + 1] += m->padAcoef[m->paiAcols[j] + k] * x[j];
  }
  if (f) std::fill(f, f + rows + 1, 0.0);
  const std::vector<char> nl = slp::nl_rows(m);
  int fresh = 1;
  auto entry = [&](int pos, int row) {
    double v;
    const bool ok = slp::eval_row(m, row, x, &v, fresh);
    fresh = 0;
    r[pos] = row < 0 ? v + m->dObjConst : v - m->padB[row];
    if (ok) return true;
    if (!std::isfinite(r[pos])) r[pos] = 1e30;
    if (!counting) {
      *fail = pos + 1;
      return false;
    }
    ++*fail;
    *failsum += std::fabs(r[pos]);
    if (f) f[pos] = std::fabs(r[pos]) + 1e-6;
    return true;
  };
  if (m->nNLPobj > 0 && !entry(0, -1)) return;
  for (int i = 0; i < rows; ++i)
    if (nl[i] && !entry(i + 1, i)) return;
}

// Total violation of the rows; with addLinear the violation of the linear
// rows is counted twice once it exceeds eps.
double violation(Model *m, const double *r, bool addLinear, double eps) {
  const std::vector<char> nl = slp::nl_rows(m);
  double T = 0, lin = 0;
  for (int i = 0; i < m->nCons; ++i) {
    const double v = slp::resid_viol(m->pszConTypes[i], r[i + 1]);
    T += v;
    if (!nl[i]) lin += v;
  }
  if (addLinear && lin > eps) T += lin;
  return T;
}

// Merit variants: the sequence's (a failure makes M = B), the step loop's
// first-failure one (M + B) and its counting one ((failsum + 1) B + M).
enum class Variant { Sequence, LoopFirst, Counting };

void merit(Model *m, int npen, const double *x, double *r, double w, double B, Variant var, double *f, SlpMerit *o) {
  const bool counting = var == Variant::Counting;
  residuals(m, npen, x, r, counting, f, &o->fail, &o->failsum);
  o->T = violation(m, r, true, 1e-5);
  o->M = std::fabs(w) * o->T + slp::sense(m) * r[0];
  if (!o->fail) return;
  if (var == Variant::Sequence) o->M = B;
  else if (var == Variant::LoopFirst) o->M += B;
  else o->M = (o->failsum + 1) * B + o->M;
}

bool any_marked(const SlpMarks &mk, int j) { return j < (int)mk.mark.size() && mk.mark[j]; }

// Tightens the box [tl, tu] (the model bounds on entry) against the rows with
// the working LP of the MIP solver: at most 10 passes while one changes a
// bound. The result only ever narrows the model bounds; a column the passes
// leave crossed keeps its model bounds.
void tighten_box(Model *m, int n, const double *lb, const double *ub, double *tl, double *tu) {
  double tol = 1e-7;
  VQgetModelDouParameter(m, VQ_DPARAM_SOLVER_FEASTOL, &tol);
  lpdata lp{};
  std::vector<double> rhs((size_t)std::max(m->nCons, 1) + 1, 0.0);
  if (lpdata_allocate(m, 1, 1, &lp, 0, 0, slp::zero_tol(m), 0, 0, 0) == 0 &&
      lpdata_setup_rowbounds2(&lp, m, rhs.data(), 0, tl, tu, nullptr, nullptr, nullptr) == 1) {
    for (int pass = 0; pass < 10; ++pass)
      if (lpdata_lp_tighing(&lp, tl, tu, rhs.data(), 0, nullptr, -1e30, 1e30, std::max(1e-8, tol), 0.0, nullptr,
                            nullptr, 0, 0, nullptr, nullptr, 0, nullptr) != 1)
        break;
  }
  lpdata_delete(&lp);
  for (int j = 0; j < n; ++j) {
    tl[j] = std::max(tl[j], lb[j]);
    tu[j] = std::min(tu[j], ub[j]);
    if (!(tl[j] <= tu[j])) {
      tl[j] = lb[j];
      tu[j] = ub[j];
    }
  }
}

}  // namespace

int slp_merit(Model *m, int npen, const double *x, double *r, double w, double B, bool counting, double *f,
              SlpMerit *out) {
  if (!m || !x || !r || !out) return 2010;
  merit(m, npen, x, r, w, B, counting ? Variant::Counting : Variant::Sequence, f, out);
  return 0;
}

int clgtinf(double eps, Model *m, int npen, double *r, double *T, int *nfail, double *failsum, double *f, int mode,
            const double *x) {
  if (!m || !r || !T || !nfail || !x) return 2010;
  double fs = 0;
  residuals(m, npen, x, r, mode == 1, f, nfail, &fs);
  if (failsum) *failsum = fs;
  if (mode == 1 || *nfail) return 0;
  *T = violation(m, r, mode == 3, eps);
  return 0;
}

int clgslp(Model *m, int npen, int *result, double w, double B, int *state_flag, double *r, double *x, double *lb,
           double *ub, double *dwork, int *iwork, int dwork_len, int iwork_len, double *o, const SlpMarks &marks,
           int pass, int *zero_obj) {
  if (!m || !result || !state_flag || !r || !x || !lb || !ub || !dwork || !iwork || !o) return 2010;
  const int n = m->nVars, rows = m->nCons;
  if (dwork_len < rows + 1) return 2001;
  int rc = 0;
  for (int j = 0; j < n; ++j) {
    lb[j] = m->padL[j];
    ub[j] = m->padU[j];
  }
  if (npen > 0 && modify_penalties(m, npen, w) == 2001) rc = 2001;

  SlpMerit mx, mo;
  merit(m, npen, x, r, w, B, Variant::Sequence, nullptr, &mx);
  if (mx.fail) {
    SlpMerit cnt;
    merit(m, npen, x, r, w, B, Variant::Counting, dwork, &cnt);
    int nf = 0;
    if (int e = clgkilr(m, npen, x, lb, ub, 4, &nf, dwork, nullptr, 0, iwork, iwork_len, marks)) return e;
    merit(m, npen, x, r, w, B, Variant::Sequence, nullptr, &mx);
    if (mx.fail) {
      mx.M = B;
      double T = 0;
      if (int e = clgkil_infeas(m, npen, x, lb, ub, dwork_len, r + 1, &T, marks, pass)) return e;
    }
  }
  if (pass == 0) {
    merit(m, npen, o, r, w, B, Variant::Sequence, nullptr, &mo);
    if ((mo.fail < mx.fail && (mx.T > 0.01 || mx.T > mo.T)) || (mo.fail == mx.fail && mo.T < 0.5 * mx.T && mx.T > 0.01)) {
      std::copy(o, o + n, x);
      mx = mo;
    } else {
      merit(m, npen, x, r, w, B, Variant::Sequence, nullptr, &mx);
    }
  }
  if (*state_flag != 0) return rc;

  double Tb = mx.T;
  bool toLoop = false;
  if (mx.fail == 0 && mx.T > 0.01) {
    Tb = mx.T;
    if (int e = clgkil_infeas(m, npen, x, lb, ub, dwork_len, r + 1, &mx.T, marks, pass)) return e;
    if (mx.T > 0.2 && std::fabs(mx.T - Tb) < 10 && pass > 2) {
      for (int j = 0; j < n; ++j) {
        o[j] = x[j];
        if (std::fabs(x[j]) >= 1) continue;
        if (pass == 4) o[j] = lb[j] > -1e6 ? lb[j] + 1 : ub[j] < 1e6 ? ub[j] - 1 : 1.0;
        else o[j] = x[j] + 1;
      }
      for (int j = 0; j < n; ++j) {
        if (x[j] < lb[j]) x[j] = ub[j] - lb[j] > 10 ? lb[j] + 1 : lb[j] == 0 ? ub[j] : lb[j];
        x[j] = std::min(x[j], ub[j]);
      }
      double To = 0, fs = 0;
      int nf = 0;
      clgtinf(1e-4, m, npen, r, &To, &nf, &fs, nullptr, 3, o);
      if (nf == 0) {
        if (!(To >= 1e6 && pass != 5)) {
          std::copy(o, o + n, x);
          mx.T = To;
        }
      } else {
        toLoop = true;
      }
    }
  }
  if (!toLoop && (mx.T < 1 || (pass > 0 && (mx.T < 10 || Tb > 10 * mx.T)))) {
    bool allZero = npen == 0;
    const double zt = slp::zero_tol(m);
    for (int j = 0; j < n && allZero; ++j) allZero = std::fabs(x[j]) <= zt;
    if (!allZero) {
      *result = kSlpOptimal;
      return rc;
    }
  }

  std::copy(x, x + n, o);
  const double Tbefore = mx.T;
  const int ebefore = mx.fail;
  int nfail = 0;
  double T = mx.T, M = mx.M;
  if (int e = lgtinx(m, npen, o, lb, ub, result, B, &nfail, r, &T, &M, 0, &w, dwork, iwork, dwork_len, iwork_len,
                     marks, pass, zero_obj))
    return e;
  if (nfail > 0 || (*result != 0 && *result != kSlpOptimal)) {
    if (nfail < ebefore && Tbefore > T) std::copy(o, o + n, x);
    for (int j = 0; j < n; ++j)
      if (std::fabs(x[j]) < 1e-10) x[j] = 0.001;
  } else if ((pass != 1 && pass != 2) || Tbefore > 10 * T) {
    std::copy(o, o + n, x);
  } else {
    const double a = pass == 1 ? 1000 : 10000;
    for (int j = 0; j < n; ++j) {
      if (std::fabs(x[j] - lb[j]) <= 1e-5) x[j] = ub[j] > 1e16 ? x[j] + a : std::min(x[j] + a, x[j] + (ub[j] - lb[j]) / 2);
      else if (std::fabs(x[j] - ub[j]) <= 1e-5)
        x[j] = lb[j] < -1e16 ? x[j] - a : std::max(x[j] - (ub[j] - lb[j]) / 2, x[j] - a);
    }
  }
  return rc;
}

int lgtinx(Model *m, int npen, double *x, const double *lb, const double *ub, int *result, double B, int *nfail,
           double *r, double *T, double *M, int objflag, double *w, double *dwork, int *iwork, int dwork_len,
           int iwork_len, const SlpMarks &marks, int pass, int *zero_obj) {
  if (!m || !x || !lb || !ub || !result || !nfail || !r || !T || !M || !w || !dwork || !iwork || !zero_obj) return 2010;
  const int n = m->nVars, rows = m->nCons, nown = n - npen;
  // Work layout: failure vector (m + 1), two boxes, the tightened box, row
  // values, a saved point, then the sub-problem's own work.
  const long long fixedD = 2LL * rows + 5LL * n + 1;
  if (dwork_len < fixedD || (long long)iwork_len - n < std::max(rows, n)) return 2001;
  double *fvec = dwork;
  double *boxL = dwork + rows + 1, *boxU = boxL + n;
  double *tl = boxU + n, *tu = tl + n;
  double *subD = dwork + fixedD;
  const int subDlen = (int)(dwork_len - fixedD);
  int *subI = iwork + n;
  const int subIlen = iwork_len - n;
  *nfail = 0;
  const double sgnObj = objflag == 1 ? 0.0 : 1.0;
  auto eval = [&](Variant v) {
    SlpMerit mm;
    merit(m, npen, x, r, *w, B, v, v == Variant::Counting ? fvec : nullptr, &mm);
    if (sgnObj == 0) mm.M -= slp::sense(m) * r[0];
    *T = mm.T;
    *M = mm.M;
    *nfail = mm.fail;
  };
  auto infeas = [&]() -> int {
    double t = *T;
    const int e = clgkil_infeas(m, npen, x, lb, ub, dwork_len, r + 1, &t, marks, pass);
    if (!e) eval(Variant::Counting);
    return e;
  };
  auto repair = [&]() -> int {
    eval(Variant::Counting);
    int nf = 0;
    if (int e = clgkilr(m, npen, x, lb, ub, 4, &nf, fvec, nullptr, 0, subI, subIlen, marks)) return e;
    if (nf == 0) {
      eval(Variant::Counting);
      if (*T > 0) return infeas();
    }
    return 0;
  };
  const std::vector<char> nl = slp::nl_rows(m);
  const bool allNl = std::find(nl.begin(), nl.end(), 0) == nl.end();

  if (allNl || rows == 0) {
    *result = 0;
    double base = rows > 0 ? 1.2345678 : 3.45678;
    const double inc = rows > 0 ? 0.012345 : 1.2345;
    if (rows > 0) {
      double cmax = 0;
      for (int j = 0; j < nown; ++j)
        if (!(any_marked(marks, j) && (marks.mark[j] & SlpMarks::kInObj))) cmax = std::max(cmax, m->padC[j]);
      if (cmax <= 1e4) *w = 2 * *w * (*T >= 1e4 ? 1.5 : 1.0);
      else *w = std::copysign(cmax, *w);
      if (int e = modify_penalties(m, npen, *w)) return e;
    }
    do {
      for (int j = 0; j < nown; ++j) {
        double step = base + j * inc;
        if (ub[j] < 1e28 && lb[j] > -1e28) step = std::min(step, (ub[j] - lb[j]) / 10);
        x[j] += step;
        if (x[j] <= lb[j]) x[j] = lb[j] + step;
        if (x[j] >= ub[j]) x[j] = ub[j] - step;
        if ((x[j] <= 0 || lb[j] < 0) && ub[j] > 0) x[j] = std::min(ub[j] / 2, base);
      }
      eval(Variant::LoopFirst);
      if (!*nfail && *T > 1)
        if (int e = infeas()) return e;
      base += 1;
    } while (*M > 1e7 && base <= 10);
    return *nfail ? repair() : 0;
  }

  static const double kSteps[] = {0.25, 0.0025, 2.5e-5, 2.5e-7, 2.5e-9, 2.5e-11};
  int prevFail = 0;
  bool first = true;
  int savedRestart = 0;
  VQgetModelIntParameter(m, VQ_IPARAM_SOLVER_RESTART, &savedRestart);
  auto install = [&](const double *L, const double *U, int clamp) {
    VQsetModelIntParameter(m, VQ_IPARAM_SOLVER_RESTART, 1);
    const int e = modify_bounds(m, L, U, clamp);
    VQsetModelIntParameter(m, VQ_IPARAM_SOLVER_RESTART, savedRestart);
    return e;
  };
  for (int lp = 0; lp <= 6; ++lp) {
    const bool plain = lp == 6;
    std::copy(lb, lb + n, boxL);
    std::copy(ub, ub + n, boxU);
    double d = 0;
    if (!plain) {
      std::copy(lb, lb + n, tl);
      std::copy(ub, ub + n, tu);
      if (prevFail) tighten_box(m, n, lb, ub, tl, tu);
      const double st = kSteps[lp];
      for (int j = 0; j < nown; ++j) {
        if (!any_marked(marks, j)) continue;
        double delta = st;
        const bool inObj = marks.mark[j] & SlpMarks::kInObj;
        if (m->panAcols[j] == 0 && (inObj || std::fabs(m->padC[j]) < 1e-8))
          delta = std::min(0.45 * (ub[j] - lb[j]), j + 11.23);
        if (prevFail) delta = std::min(0.1 * (ub[j] - lb[j]), 0.1);
        d = delta;
        if (lb[j] < -1e16 && ub[j] > 1e16 && !prevFail) {
          boxL[j] = 1.567;
          boxU[j] = 234.56;
          continue;
        }
        boxL[j] = tl[j] + delta;
        if (boxL[j] > ub[j]) boxL[j] = 0.75 * lb[j] + 0.25 * ub[j];
        boxU[j] = tu[j] - delta;
        if (boxU[j] < boxL[j]) boxU[j] = 0.75 * ub[j] + 0.25 * lb[j];
      }
      if (int e = perturb_rhs(m, d)) return e;
    }
    auto undo = [&] {
      const int e1 = install(lb, ub, 0);
      const int e2 = plain ? 0 : perturb_rhs(m, -d);
      return e1 ? e1 : e2;
    };
    if (int e = install(boxL, boxU, 1)) {
      undo();
      return e;
    }
    int st = 14;
    const int mode = (pass == 0 || first) ? 1 : 0;
    first = false;
    const int code = TLPoptimize(m, &st, mode, npen, x, subI, subD, subIlen, subDlen, *zero_obj);
    set_old_solstatus(st, code, result);
    if (code != 0 && code != 2019) {
      undo();
      return code;
    }
    prevFail = *nfail;
    *nfail = 0;
    if (st == 1 || st == 2 || st == 7) {
      if (int e = undo()) return e;
      eval(Variant::LoopFirst);
      if (*nfail) {
        if (plain) return repair();
        continue;
      }
      if (*T > 1) {
        const double t0 = *T;
        if (int e = infeas()) return e;
        if (*T < t0 / 10)
          if (int e = infeas()) return e;
        *M = std::fabs(*w) * *T;
        if (*nfail) {
          if (plain) return repair();
          continue;
        }
      }
      if (*M > 1e10 && prevFail == 0 && !plain) continue;
      for (int i = 0; i < rows; ++i) {
        if (nl[i]) continue;
        const char t = m->pszConTypes[i];
        if (t == 'E') r[i + 1] = 0;
        else if (t == 'L') r[i + 1] += d;
        else if (t == 'G') r[i + 1] -= d;
      }
      if (*T >= 1000) {
        *M += *T * std::fabs(*w);
        *w *= 2;
        return modify_penalties(m, npen, *w);
      }
      return 0;
    }
    if (int e = undo()) return e;
    if (*zero_obj) return 0;
  }
  return 0;
}
