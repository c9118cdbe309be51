// The successive-LP warm start before the local NLP solver. vq_lgtryl looks
// for defining columns that let the model be solved as one LP followed by
// back-substitution; otherwise it relaxes the nonlinear rows with penalty
// columns and runs the step sequence. It works on the caller's model in
// place and gives it back as it was: penalty columns deleted, right-hand
// sides put back, the start point reattached. What stays is the point in the
// solution record (with objective, slacks and duals after a settling LP),
// the relinearised NLP elements and nonlinear objective placeholders.
#include <algorithm>
#include <cmath>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_services.h"
#include "clib/base/solve_services.h"
#include "clib/nlp/ctrylle/ctrylle.h"
#include "clib/nlp/ctrylle/slp_util.h"
#include "varko.h"

int vqi_nlp_row_pattern(Model *m);

int mark_nlp(Model *m, SlpMarks *mk) {
  if (!m || !mk) return 2010;
  const int n = m->nVars;
  mk->mark.assign((size_t)n + 1, 0);
  mk->objvars.clear();
  mk->nmarked = mk->n_nlrows = 0;
  for (int j = 0; j < n && m->panNLPcols; ++j)
    if (m->panNLPcols[j] > 0) mk->mark[j] |= SlpMarks::kInRow;
  for (int q = 0; q < m->nNLPobj && m->paiNLPobj; ++q) {
    mk->mark[m->paiNLPobj[q]] |= SlpMarks::kInObj;
    mk->objvars.push_back(m->paiNLPobj[q]);
  }
  std::sort(mk->objvars.begin(), mk->objvars.end());
  for (int j = 0; j < n; ++j)
    if (mk->mark[j]) ++mk->nmarked;
  const std::vector<char> nl = slp::nl_rows(m);
  mk->n_nlrows = (int)std::count(nl.begin(), nl.end(), 1);
  return 0;
}

int clgmodl(Model *m, int npen, SlpDefining *def, const SlpMarks &mk) {
  if (!m || !def) return 2010;
  const int n = m->nVars - npen, rows = m->nCons;
  const double inf = m->NLPPam ? m->NLPPam->inf : 1e30, zt = slp::zero_tol(m);
  def->rows.clear();
  def->colOfRow.assign((size_t)rows, 0);
  def->rowOfCol.assign((size_t)n, -1);
  def->ndef = def->all_defined = 0;
  for (int j = 0; j < n; ++j)
    if (m->padL[j] <= -inf && m->padU[j] >= inf && std::fabs(m->padC[j]) < zt && !(mk.mark[j] & SlpMarks::kInObj))
      def->rowOfCol[j] = 0;
  const std::vector<char> nl = slp::nl_rows(m);
  auto nl_in = [&](int j, int pos) {
    for (int k = 0; m->panNLPcols && k < m->panNLPcols[j]; ++k)
      if (m->paiNLProws[m->paiNLPcols[j] + k] == pos) return true;
    return false;
  };
  int nlDefined = 0;
  for (bool assigned = true; assigned;) {
    assigned = false;
    for (int j = 0; j < n; ++j) {
      if (def->rowOfCol[j] != 0) continue;
      int found = -1, count = 0;
      bool blocked = false;
      for (int k = 0; k < m->panAcols[j]; ++k) {
        const int i = m->paiArows[m->paiAcols[j] + k];
        if (def->colOfRow[i]) continue;
        if (nl_in(j, k)) blocked = true;
        found = i;
        ++count;
      }
      if (blocked || count != 1) continue;
      def->rows.push_back(found + 1);
      def->colOfRow[found] = j + 1;
      def->rowOfCol[j] = found + 1;
      if (nl[found]) ++nlDefined;
      assigned = true;
    }
  }
  if (nlDefined == 0) {
    def->rows.clear();
    def->ndef = 0;
    bool linear = true;
    for (int j = 0; j < n && linear; ++j) linear = mk.mark[j] == 0;
    def->all_defined = linear ? 1 : 0;
    return 0;
  }
  def->ndef = (int)def->rows.size();
  def->all_defined = 1;
  for (int j = 0; j < n && def->all_defined; ++j) {
    if (!mk.mark[j] || m->padL[j] == m->padU[j] || def->rowOfCol[j] > 0) continue;
    if (mk.mark[j] & SlpMarks::kInObj) {
      def->all_defined = 0;
      break;
    }
    for (int k = 0; k < m->panNLPcols[j]; ++k) {
      const int i = m->paiArows[m->paiAcols[j] + m->paiNLProws[m->paiNLPcols[j] + k]];
      if (!def->colOfRow[i]) {
        def->all_defined = 0;
        break;
      }
    }
  }
  return 0;
}

int clgadjv(Model *m, double *x, const SlpDefining &def, int *flag) {
  if (!m || !x || !flag) return 2010;
  *flag = 0;
  const std::vector<char> nl = slp::nl_rows(m);
  const double zt = slp::zero_tol(m);
  // Row-wise copy of the linear matrix for the residuals of linear rows.
  const int rows = m->nCons, n = m->nVars;
  std::vector<int> beg((size_t)rows + 1, 0), col;
  std::vector<double> val;
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < m->panAcols[j]; ++k) beg[m->paiArows[m->paiAcols[j] + k] + 1]++;
  for (int i = 0; i < rows; ++i) beg[i + 1] += beg[i];
  col.resize(beg[rows]);
  val.resize(beg[rows]);
  {
    std::vector<int> fill(beg.begin(), beg.end() - 1);
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < m->panAcols[j]; ++k) {
        const int p = fill[m->paiArows[m->paiAcols[j] + k]]++;
        col[p] = j;
        val[p] = m->padAcoef[m->paiAcols[j] + k];
      }
  }
  for (int t = def.ndef - 1; t >= 0; --t) {
    const int i = def.rows[t] - 1, c = def.colOfRow[i] - 1;
    x[c] = 0;
    double res;
    if (nl[i]) {
      double v;
      if (!slp::eval_row(m, i, x, &v)) {
        *flag = i + 1 + 2;
        return 0;
      }
      res = v - m->padB[i];
    } else {
      res = -m->padB[i];
      for (int p = beg[i]; p < beg[i + 1]; ++p) res += val[p] * x[col[p]];
    }
    double a = 0;
    bool have = false;
    for (int k = 0; k < m->panAcols[c]; ++k)
      if (m->paiArows[m->paiAcols[c] + k] == i) {
        a = m->padAcoef[m->paiAcols[c] + k];
        have = true;
        break;
      }
    // A coefficient too small to divide by counts as missing.
    if (!have || std::fabs(a) <= zt || a == 0) {
      *flag = 1;
      return 0;
    }
    x[c] = -res / a;
    const double l = m->padL[c], u = m->padU[c];
    if (x[c] > u) {
      if (!nl[i]) {
        *flag = 1;
        return 0;
      }
      x[c] = u - std::min((u - l) / 10, 1e-11);
    } else if (x[c] < l) {
      if (!nl[i]) {
        *flag = 1;
        return 0;
      }
      x[c] = l + std::min((u - l) / 10, 1e-11);
    }
  }
  return 0;
}

void clgdual(const SlpDefining &def, double *dual, double *slack) {
  for (int t = 0; t < def.ndef; ++t) {
    const int i = def.rows[t] - 1;
    if (dual) dual[i] = 0;
    if (slack) slack[i] = 0;
  }
}

int restore_var_startpoint(Model *m, double **saved, int *flag, int saved_len) {
  if (!m || !saved || !flag) return 2010;
  int rc = 0;
  if (*flag && *saved) {
    if (saved_len < m->nVars && vqi_grow(saved, saved_len, m->nVars)) {
      // A point shorter than the model is never attached.
      vqi_free(saved);
      rc = 2001;
    } else {
      vqi_free(&m->padPrimalStart);
      m->padPrimalStart = *saved;
    }
  }
  *saved = nullptr;
  *flag = 0;
  return rc;
}

namespace {

// State of one warm start that every exit path gives back. While penalty
// columns exist the caller's start point, MIP start and MIP solution record
// are kept aside, so that the column edits neither drop nor resize them.
struct WarmStart {
  Model *m;
  double *start = nullptr;
  int startLen = 0;
  int detached = 0;
  int npen = 0;
  double *mipStart = nullptr;
  MIPSolutionRecord *mipsol = nullptr;

  void detach() {
    start = m->padPrimalStart;
    startLen = m->nVars;
    m->padPrimalStart = nullptr;
    detached = 1;
    std::swap(mipStart, m->padMIPStart);
    std::swap(mipsol, m->mipsol);
  }
  int reattach() {
    if (detached) {
      std::swap(mipStart, m->padMIPStart);
      std::swap(mipsol, m->mipsol);
    }
    return restore_var_startpoint(m, &start, &detached, startLen);
  }
  int drop_penalties() {
    const int rc = delete_penalties(m, npen);
    if (!rc) npen = 0;
    return rc;
  }
  // Every exit: penalty columns deleted, start point back, presolve freed.
  int finish(int rc) {
    const int d = drop_penalties();
    const int a = reattach();
    VQfreePresolvMemory(m);
    return rc ? rc : d ? d : a;
  }
};

// Line search of one column of an unconstrained objective, upward (dir 1)
// or downward (-1); *unbounded when s * f reached -1e30.
void polish_column(Model *m, double *x, int j, int dir, double s, double *f, bool *unbounded) {
  double step = 0.2 * dir;
  const double lo = m->padL[j], up = m->padU[j];
  for (int it = 0; it < 100; ++it) {
    double trial = x[j] + step;
    if (dir > 0 && up < 1e30 && trial >= up) {
      step = (up - x[j]) / 2;
      trial = x[j] + step;
    } else if (dir < 0 && lo > -1e30 && trial <= lo) {
      step = (lo - x[j]) / 2;
      trial = x[j] + step;
    }
    const double old = x[j];
    x[j] = trial;
    double v;
    if (!slp::eval_row(m, -1, x, &v) || !(s * (v + m->dObjConst) < s * *f)) {
      x[j] = old;
      return;
    }
    *f = v + m->dObjConst;
    step *= 2;
    if (s * *f <= -1e30) {
      *unbounded = true;
      return;
    }
    if (dir > 0 ? x[j] >= 1e20 : x[j] <= -1e20) return;
  }
}

}  // namespace

int vq_lgtryl(Model *m, int *result, int *state_flag, int *bad_row, int pass) {
  if (!m || !result || !state_flag || !bad_row) return 2010;
  *result = kSlpOther;
  *state_flag = 0;
  *bad_row = 0;
  NLPPam *p = m->NLPPam;
  double w = p ? p->penalty_weight : 100.0;
  const double s = slp::sense(m);
  const int n = m->nVars, rows = m->nCons;
  if (!m->sol && VQallocateSolution(m)) return 2001;
  if (m->nNLPobj <= 0 && m->nNLPnnz <= 0) {
    *state_flag = -1;
    return 0;
  }
  SlpMarks marks;
  SlpDefining def;
  WarmStart ws{m};
  const bool hadStart = m->padPrimalStart != nullptr;
  if (int rc = mark_nlp(m, &marks)) return rc;
  if (int rc = clgmodl(m, 0, &def, marks)) return rc;
  const std::vector<char> nl = slp::nl_rows(m);
  double bigM = 1e30;
  VQgetModelDouParameter(m, VQ_DPARAM_LP_BIGM, &bigM);

  std::vector<double> x, o, r, dwork, lb, ub;
  std::vector<int> iwork;
  int lpCode = 0, lpStatus = 14, zeroed = 0;
  bool ranLP = false;

  if (def.all_defined) {
    // ---- Structured path: one LP and back-substitution.
    VQsetNLPelementsOne(m);
    x.assign(n, 0.0);
    std::vector<int> cnt(rows, 0);
    for (int j = 0; j < n; ++j)
      if (m->padL[j] != m->padU[j])
        for (int k = 0; m->panNLPcols && k < m->panNLPcols[j]; ++k)
          cnt[m->paiArows[m->paiAcols[j] + m->paiNLProws[m->paiNLPcols[j] + k]]]++;
    // Rows whose nonlinear variables are all fixed are constant in them: the
    // LP sees them as linear rows whose right-hand side takes the nonlinear
    // part at the fixed values (less what the NLP elements contribute).
    std::vector<int> rhsRows;
    std::vector<double> rhsOld, rhsNew;
    if (vqi_nlp_row_pattern(m) == 0)
      for (int i = 0; i < rows; ++i) {
        if (!nl[i] || cnt[i] != 0) continue;
        double lin = 0;
        for (int q = m->paiNLPRowBeg[i]; q < m->paiNLPRowBeg[i + 1]; ++q) {
          const int k = m->paiNLPRowCols[q];
          x[k] = m->padL[k];
          lin += x[k];  // NLP elements are 1 here
        }
        double v;
        const bool ok = slp::eval_row(m, i, x.data(), &v);
        for (int q = m->paiNLPRowBeg[i]; q < m->paiNLPRowBeg[i + 1]; ++q) x[m->paiNLPRowCols[q]] = 0;
        if (!ok) {
          *bad_row = i;
          *result = kSlpOther;
          return 0;
        }
        const double b = m->padB[i] - v + lin;
        if (b != m->padB[i]) {
          rhsRows.push_back(i);
          rhsOld.push_back(m->padB[i]);
          rhsNew.push_back(b);
        }
      }
    auto set_rhs = [&](std::vector<double> &vals) {
      if (rhsRows.empty()) return 0;
      SolutionRecord *keep = m->sol;
      m->sol = nullptr;
      const int e = VQmodifyRHS(m, (int)rhsRows.size(), rhsRows.data(), vals.data());
      m->sol = keep;
      return e;
    };
    if (int e = set_rhs(rhsNew)) return e;
    for (int j = 0; j < n; ++j) x[j] = m->padL[j] == m->padU[j] ? m->padL[j] : 0.0;
    *state_flag = 1;
    try {
      dwork.assign(3 * (size_t)rows + 2 * (size_t)n + rows + 1, 0.0);
      iwork.assign((size_t)n + std::max(n, rows) + 4 * (size_t)rows, 0);
    } catch (...) {
      set_rhs(rhsOld);
      return 2001;
    }
    lpCode = TLPoptimize(m, &lpStatus, 0, 0, x.data(), iwork.data(), dwork.data(), (int)iwork.size(),
                         (int)dwork.size(), 0);
    set_old_solstatus(lpStatus, lpCode, result);
    ranLP = true;
    if (int e = set_rhs(rhsOld); e && !lpCode) lpCode = e;
  } else {
    // ---- Penalty path.
    ws.detach();
    if (int rc = add_penalties_prob(w, m, &ws.npen, 0, nullptr)) return ws.finish(rc);
    const int N = m->nVars;
    try {
      const size_t restLen = 4 * (size_t)rows + 2 + 7 * (size_t)N;
      dwork.assign(restLen + 2 * (size_t)N + 4 * (size_t)rows + 8, 0.0);
      iwork.assign(3 * (size_t)rows + (size_t)std::max(rows, N) + (size_t)N + 8, 0);
      lb.assign(N, 0.0);
      ub.assign(N, 0.0);
      x.assign(N, 0.0);
      o.assign(N, 0.0);
      r.assign((size_t)rows + 1, 0.0);
    } catch (...) {
      return ws.finish(2001);
    }
    std::copy(m->padL, m->padL + N, lb.begin());
    std::copy(m->padU, m->padU + N, ub.begin());
    const bool allNl = std::find(nl.begin(), nl.end(), 0) == nl.end();
    if (!hadStart || !allNl) {
      lpCode = TLPoptimize(m, &lpStatus, -1, ws.npen, nullptr, iwork.data(), dwork.data(), (int)iwork.size(),
                           (int)dwork.size(), 0);
      if (lpCode == 0 && (lpStatus == 6 || lpStatus == 4)) {
        zeroed = 1;
        lpCode = TLPoptimize(m, &lpStatus, -1, ws.npen, nullptr, iwork.data(), dwork.data(), (int)iwork.size(),
                             (int)dwork.size(), 1);
      }
      set_old_solstatus(lpStatus, lpCode, result);
      ranLP = true;
    }
  }

  // ---- Exits that end the warm start after its first LP.
  if (ranLP && (*result == 3 || *result == 6 || *result == 7 || *result == 8 || *result == 9)) {
    if (*result != kSlpOther) *state_flag = 1;
    return ws.finish(lpCode);
  }

  SolutionRecord *sol = m->sol;
  if (def.all_defined) {
    VQgetPrimalSolution(m, x.data());
    if (*result == kSlpUnbounded || *result == kSlpInfeasible) return ws.finish(0);
    if (def.ndef > 0) {
      int flag = 0;
      clgadjv(m, x.data(), def, &flag);
      if (flag == 1 || flag > 1) {
        // A failed row evaluation is reported with its row; any other
        // failure leaves the model to the local solver rather than passing
        // the LP point off as the answer.
        if (flag > 1) *bad_row = flag - 2;
        else *state_flag = 0;
        *result = kSlpOther;
        return ws.finish(0);
      }
      sol = m->sol;
      clgdual(def, sol->padY, sol->padSlack);
    }
    if (*result == kSlpOptimal) {
      int e = 0;
      sol = m->sol;
      sol->dPobj = VQcalObjective(m, x.data(), &e);
      std::copy(x.begin(), x.end(), sol->padX);
      sol->nSolStatus = 1;
      VQcalSlacks(m, x.data(), sol->padSlack, &e, 0, 0);
      return ws.finish(0);
    }
    *state_flag = 0;
    *result = kSlpOptimal;
  } else {
    if (ranLP && *result == kSlpInfeasible) {
      *state_flag = 1;
      const int rc = ws.finish(0);
      sol = m->sol;
      for (int i = 0; i < rows; ++i)
        if (nl[i]) sol->padSlack[i] = 0;
      return rc;
    }
    const int N = m->nVars;
    if (ws.start) {
      std::fill(x.begin(), x.end(), 0.0);
      std::copy(ws.start, ws.start + std::min(n, ws.startLen), x.begin());
    } else {
      std::fill(x.begin(), x.end(), 1.333);
    }
    for (int j = 0; j < n; ++j) x[j] = std::clamp(x[j], m->padL[j], m->padU[j]);
    std::fill(o.begin(), o.end(), 0.0);
    const int rc = clgslp(m, ws.npen, result, w, bigM, state_flag, r.data(), x.data(), lb.data(), ub.data(),
                          dwork.data(), iwork.data(), (int)dwork.size(), (int)iwork.size(), o.data(), marks, pass,
                          &zeroed);
    if (rc) lpCode = rc;
    (void)N;
    if (!rc && rows == 0) {
      // Unconstrained objective: walk down steep columns, spot unboundedness.
      double f = 0;
      sol = m->sol;
      if (slp::eval_row(m, -1, x.data(), &f)) {
        f += m->dObjConst;
        bool unbounded = s * f <= -1e30;
        if (!unbounded && s * f < 1e10) {
          std::vector<double> g(N, 0.0);
          std::vector<int> gi(N, 0);
          VQupdateNLPelements(m, x.data(), nullptr, nullptr, g.data(), gi.data(), nullptr, nullptr);
          for (int j = 0; j < n && !unbounded; ++j) {
            const double cj = s * m->padC[j];
            if (cj < -1e5 && x[j] < 1e20) polish_column(m, x.data(), j, 1, s, &f, &unbounded);
            else if (cj > 1e5 && x[j] > -1e20) polish_column(m, x.data(), j, -1, s, &f, &unbounded);
          }
        }
        if (unbounded) {
          sol = m->sol;
          sol->dPobj = f;
          *state_flag = 1;
          *result = kSlpUnbounded;
        }
      }
    }
  }

  // ---- Final point.
  const int dr = ws.drop_penalties();
  if (dr && !lpCode) lpCode = dr;
  const int ra = ws.reattach();
  if (ra && !lpCode) lpCode = ra;
  x.resize(n);
  const int res = *result;
  if (res == 0 || res == 1 || res == 3 || res == 6 || res == kSlpOptimal) {
    sol = m->sol;
    for (int j = 0; j < n; ++j) {
      const double l = m->padL[j], u = m->padU[j];
      if (x[j] > u) x[j] = std::max(u - 1, (u + l) / 2);
      else if (x[j] < l) x[j] = std::min(l + 1, (u + l) / 2);
    }
    int e1 = 0, e2 = 0;
    const double obj = VQcalObjective(m, x.data(), &e1);
    if (!e1) VQcalSlacks(m, x.data(), sol->padSlack, &e2, 0, 0);
    if (!e1 && !e2) {
      sol->dPobj = obj;
      std::vector<double> g(n, 0.0);
      std::vector<int> gi(n, 0);
      double gmax = 0;
      int err = 0;
      auto relin = [&] {
        err = 0;
        VQupdateNLPelements(m, x.data(), nullptr, &err, g.data(), gi.data(), &gmax, nullptr);
        return err == 0;
      };
      bool ok = relin();
      auto nudge = [&] {
        for (int j = 0; j < n; ++j)
          if (x[j] - m->padL[j] <= 1e-4) x[j] = std::min(x[j] + 1, m->padU[j]);
        for (int j = 0; j < n; ++j)
          if (m->padU[j] - x[j] <= 1e-4) x[j] = std::max(x[j] - 1, m->padL[j]);
      };
      if (ok && (gmax >= 1e20 || std::fabs(obj) >= 1e20)) {
        if (gmax >= 1e20) {
          nudge();
        } else {
          for (int j = 0; j < n; ++j)
            if (x[j] - m->padL[j] <= 1e-4) x[j] = std::min(x[j] + 0.1234, m->padU[j]);
        }
        ok = relin();
        if (ok && gmax >= 1e20) {
          nudge();
          ok = relin();
        }
      }
      sol = m->sol;
      if ((ok && gmax < 1e20) || !m->padPrimalStart) {
        std::copy(x.begin(), x.end(), sol->padX);
      } else {
        std::copy(m->padPrimalStart, m->padPrimalStart + n, sol->padX);
        *result = kSlpStartPoint;
      }
    }
  }
  return ws.finish(lpCode);
}
