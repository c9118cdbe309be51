// The LP sub-problems of the successive-LP warm start. TLPoptimize solves
// the caller's nonlinear model as the LP of its current matrix (NLP elements
// taken as numbers), with the solver settings the sub-problem needs, inside
// what is left of the time limit, and gives every setting and every zeroed
// objective coefficient back on each path. modify_bounds and perturb_rhs
// change the model around such solves; set_old_solstatus maps an outcome to
// the warm start's result code.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/lt_timer.h"
#include "clib/base/model.h"
#include "clib/base/model_services.h"
#include "clib/base/solve_services.h"
#include "clib/nlp/ctrylle/ctrylle.h"
#include "clib/nlp/ctrylle/slp_util.h"
#include "clib/simplex/splex_pam.h"
#include "varko.h"

namespace {

// The parameters a sub-problem solve may change, saved on entry and written
// back on exit whatever the path.
class ParamGuard {
 public:
  explicit ParamGuard(Model *m) : m_(m) {
    for (int id : kInt) {
      int v = 0;
      ints_.push_back({id, VQgetModelIntParameter(m, id, &v) == 0, v});
    }
    for (int id : kDou) {
      double v = 0;
      dous_.push_back({id, VQgetModelDouParameter(m, id, &v) == 0, v});
    }
  }
  // Doubles first: writing the cut-off value raises its use flag, which the
  // integers then put back.
  ~ParamGuard() {
    for (const auto &p : dous_)
      if (p.ok) VQsetModelDouParameter(m_, p.id, p.v);
    for (const auto &p : ints_)
      if (p.ok) VQsetModelIntParameter(m_, p.id, p.v);
  }
  double dou(int id) const {
    for (const auto &p : dous_)
      if (p.id == id) return p.v;
    return 0;
  }

 private:
  static constexpr int kInt[] = {VQ_IPARAM_SOLVER_USECUTOFFVAL, VQ_IPARAM_SOLVER_RESTART, VQ_IPARAM_SOLVER_IPMSOL,
                                 VQ_IPARAM_SOLVER_IUSOL,        VQ_IPARAM_LP_PRINTLEVEL,  VQ_IPARAM_LP_PRELEVEL,
                                 VQ_IPARAM_NLP_SOLVE_AS_LP};
  static constexpr int kDou[] = {VQ_DPARAM_SOLVER_TIMLMT, VQ_DPARAM_SOLVER_CUTOFFVAL, VQ_DPARAM_SOLVER_FEASTOL,
                                 VQ_DPARAM_SOLVER_OPTTOL};
  template <class T>
  struct Saved {
    int id;
    bool ok;
    T v;
  };
  Model *m_;
  std::vector<Saved<int>> ints_;
  std::vector<Saved<double>> dous_;
};

// One solve within what is left of the time limit (negative: none). The
// record's start time is kept, so the inner solve does not restart the clock.
int timed_solve(Model *m, int method, double tlim) {
  SolutionRecord *s = m->sol;
  lt_time start = s ? s->tStamp : lt_get_realtime();
  double left = -1.0;
  if (tlim >= 0) {
    lt_time now = lt_get_realtime();
    left = tlim - lt_get_dsec(lt_diff_time(&now, &start));
    if (left <= 0) return 2017;
    VQsetModelDouParameter(m, VQ_DPARAM_SOLVER_TIMLMT, left);
  }
  // The sub-problem is a nested solve: marked so, the dispatcher neither
  // splits it into blocks nor clears the NLP counters.
  SplexPam *sp = m->SplexPam;
  const int mark = sp ? sp->in_nlp : 0;
  if (sp && mark == 0) sp->in_nlp = 1;
  int st = 0;
  const int rc = VQoptimize(m, method, &st);
  if (sp) sp->in_nlp = mark;
  if (tlim >= 0) VQsetModelDouParameter(m, VQ_DPARAM_SOLVER_TIMLMT, tlim);
  if (m->sol) m->sol->tStamp = start;
  return rc;
}

int model_status(Model *m) {
  int st = 14;
  if (VQgetInfo(m, VQ_IINFO_MODEL_STATUS, &st)) return 14;
  return st == 7 ? 5 : st;
}

double clamp11(double a) { return std::fabs(a) > 1e11 ? std::copysign(1e11, a) : a; }

}  // namespace

void set_old_solstatus(int st, int code, int *result) {
  if (!result) return;
  switch (code) {
    case 0:
      if (st == 1 || st == 2 || st == 7) *result = kSlpOptimal;
      else if (st == 3 || st == 6 || st == 10) *result = kSlpInfeasible;
      else if (st == 4) *result = kSlpUnbounded;
      else if (st == 5 || st == 12 || st == 14) *result = kSlpNoVerdict;
      else *result = kSlpOther;
      return;
    case 2001: *result = kSlpNoMemory; return;
    case 2016: *result = kSlpCode2016; return;
    case 2017: *result = kSlpTimeLimit; return;
    case 2019:
    case 2021: *result = kSlpNoVerdict; return;
    case 2023: *result = kSlpInterrupted; return;
    default: *result = kSlpOther; return;
  }
}

int TLPoptimize(Model *m, int *status_out, int mode, int npen, const double *x, int *iwork, double *dwork,
                int iwork_len, int dwork_len, int zero_obj) {
  if (status_out) *status_out = 14;
  if (!m) return 2010;
  if (!m->sol && VQallocateSolution(m)) return 2001;
  NLPPam *p = m->NLPPam;
  // The barrier with crossover is asked for by subsolver 0 and 3; the
  // library has no barrier method for LPs, so the dual simplex serves.
  const int sub = p ? p->subsolver : 0;
  const bool barrier = sub == 0 || sub == 3;
  const int method = sub == 1 ? VQ_METHOD_PSIMPLEX : VQ_METHOD_DSIMPLEX;
  const int n = m->nVars, nown = std::max(0, n - std::max(npen, 0));

  SolutionRecord *s = m->sol;
  const double savedSim = s->dSimplexIters, savedBar = s->dBarrierIters, savedNlp = s->dNlpIters;
  const int savedState = m->nStatus, savedErr = m->nErrorCode;
  ParamGuard guard(m);
  const double tlim = guard.dou(VQ_DPARAM_SOLVER_TIMLMT);

  VQsetModelIntParameter(m, VQ_IPARAM_SOLVER_USECUTOFFVAL, 0);
  VQsetModelDouParameter(m, VQ_DPARAM_SOLVER_FEASTOL, slp::feastol(m));
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_SOLVE_AS_LP, 1);

  if (m->fdeFunc && m->panNLPcols) {
    bool changed = false;
    auto each_nl = [&](auto &&fn) {
      for (int j = 0; j < nown; ++j)
        for (int k = 0; k < m->panNLPcols[j]; ++k) fn(j, m->padAcoef[m->paiAcols[j] + m->paiNLProws[m->paiNLPcols[j] + k]]);
    };
    if (mode == -1) {
      each_nl([&](int, double &a) {
        const double b = std::fabs(a) < 1e-10 ? 0.0 : clamp11(a);
        if (b != a) changed = true;
        a = b;
      });
    } else if (mode == 1 && x) {
      if ((long long)n + m->nCons <= dwork_len && n <= iwork_len && dwork && iwork) {
        VQupdateNLPelements(m, x, nullptr, nullptr, dwork, iwork, nullptr, nullptr);
        each_nl([&](int j, double &a) {
          if (!(std::fabs(a) >= 1e-10 || std::fabs(x[j] * a) >= 1e-6)) a = 0.0;
          a = clamp11(a);
        });
      }
      changed = true;
    }
    for (int q = 0; q < m->nNLPobj && m->paiNLPobj; ++q) {
      double &c = m->padC[m->paiNLPobj[q]];
      if (std::fabs(c) > 1e11) {
        c = clamp11(c);
        changed = true;
      }
    }
    if (changed) VQfreeLPSolverMemory(m);
  }

  // Objective of the model's own columns, zeroed for a penalty-only LP; it
  // is written back on every path below.
  std::vector<double> savedC;
  if (zero_obj && nown > 0) {
    savedC.assign(m->padC, m->padC + nown);
    std::fill(m->padC, m->padC + nown, 0.0);
    VQfreeLPSolverMemory(m);
  }

  if (barrier) {
    VQsetModelIntParameter(m, VQ_IPARAM_SOLVER_IUSOL, 0);
    VQsetModelIntParameter(m, VQ_IPARAM_SOLVER_IPMSOL, 1);
  } else {
    VQsetModelIntParameter(m, VQ_IPARAM_SOLVER_IUSOL, 1);
  }
  VQsetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, 0);
  VQsetModelIntParameter(m, VQ_IPARAM_SOLVER_RESTART, 1);

  int rc = timed_solve(m, method, tlim);
  int st = 14;
  if (rc == 0 || rc == 2019 || rc == 2021) {
    st = model_status(m);
    const int crash = p ? p->use_varko_crash : 0;
    if (barrier && crash == 2 && (st == 3 || st == 4 || st == 6)) {
      double ft = 0, ot = 0;
      VQgetModelDouParameter(m, VQ_DPARAM_SOLVER_FEASTOL, &ft);
      VQgetModelDouParameter(m, VQ_DPARAM_SOLVER_OPTTOL, &ot);
      if (st != 6) {
        VQsetModelDouParameter(m, VQ_DPARAM_SOLVER_FEASTOL, ft * 1e5);
        VQsetModelDouParameter(m, VQ_DPARAM_SOLVER_OPTTOL, ot * 1e5);
      }
      VQfreeSolverMemory(m);
      rc = timed_solve(m, method, tlim);
      VQsetModelDouParameter(m, VQ_DPARAM_SOLVER_FEASTOL, ft);
      VQsetModelDouParameter(m, VQ_DPARAM_SOLVER_OPTTOL, ot);
      st = (rc == 0 || rc == 2019 || rc == 2021) ? model_status(m) : 14;
    }
  }
  if (!savedC.empty()) {
    std::copy(savedC.begin(), savedC.end(), m->padC);
    VQfreeLPSolverMemory(m);
  }
  if (status_out) *status_out = st;
  if ((s = m->sol)) {
    s->dSimplexIters += savedSim;
    s->dBarrierIters += savedBar;
    s->dNlpIters = savedNlp;
  }
  VQfreePresolvMemory(m);
  m->nStatus = savedState;
  // The outcome travels in the returned code; the model's error word stays
  // as the caller's solve had it.
  m->nErrorCode = savedErr;
  return rc;
}

int modify_bounds(Model *m, const double *lb, const double *ub, int clamp) {
  if (!m || !lb || !ub) return 2010;
  struct Undo {
    int j;
    double l, u;
  };
  std::vector<Undo> done;
  int rc = 0;
  for (int j = 0; j < m->nVars && !rc; ++j) {
    const double oldL = m->padL[j], oldU = m->padU[j];
    const bool wl = lb[j] != oldL || (clamp && oldL < -1e11);
    const bool wu = ub[j] != oldU || (clamp && oldU > 1e11);
    if (!wl && !wu) continue;
    done.push_back({j, oldL, oldU});
    double l = lb[j], u = ub[j];
    if (clamp) {
      l = l < -1e16 ? -1e30 : std::max(l, -1e11);
      u = u > 1e16 ? 1e30 : std::min(u, 1e11);
    }
    if (wl) rc = VQmodifyLowerBounds(m, 1, &j, &l);
    if (!rc && wu) rc = VQmodifyUpperBounds(m, 1, &j, &u);
  }
  if (rc)
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
      int j = it->j;
      VQmodifyLowerBounds(m, 1, &j, &it->l);
      VQmodifyUpperBounds(m, 1, &j, &it->u);
    }
  return rc;
}

int perturb_rhs(Model *m, double delta) {
  if (!m) return 2010;
  if (m->nCons <= 0 || !m->padB || !m->pszConTypes) return 0;
  const std::vector<char> nl = slp::nl_rows(m);
  std::vector<int> rows;
  std::vector<double> vals;
  for (int i = 0; i < m->nCons; ++i) {
    const char t = m->pszConTypes[i];
    if (nl[i] || (t != 'L' && t != 'G')) continue;
    rows.push_back(i);
    vals.push_back(m->padB[i] - delta);
  }
  if (rows.empty()) return 0;
  // One modification for all rows: it checks everything before writing, so
  // a refusal leaves every right-hand side as it was.
  return VQmodifyRHS(m, (int)rows.size(), rows.data(), vals.data());
}
