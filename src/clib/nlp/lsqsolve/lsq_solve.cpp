// Nonlinear least squares: recognises a model that minimises a sum of
// squared residual columns, each residual defined by an equality row over
// free parameter columns, and fits the parameters with the
// Levenberg-Marquardt core. Residuals are computed by evaluating the defining
// rows through the instruction evaluator, solving each row for its one
// undetermined column.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/solve_dispatch.h"
#include "clib/base/solve_services.h"
#include "clib/base/vq_internal.h"
#include "clib/nlp/executenlp/execute.h"
#include "clib/nlp/instruction_list.h"
#include "clib/nlp/lsqsolve/lm_core.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

namespace {

// Recognition results and the evaluation state of one fit.
struct LsqWork {
  Model *model = nullptr;
  std::vector<int> params, resids;
  std::vector<double> x;  // every column's value
  std::vector<std::vector<int>> rowCols;  // columns with an entry, per row
  std::vector<std::vector<double>> rowCoef;
  std::vector<std::vector<std::pair<int, double>>> cols;  // per column: (row, coefficient)
  lt_time tstart{};
  int printLevel = 0;
};

bool log_on(Model *m) { return m->logFunc && vqi_model_int(m, VQ_IPARAM_NLP_PRINTLEVEL, 1) > 0; }

// The column-wise entries the recognition and the evaluation read: the
// model's matrix, where a stored 0 marks a nonlinear entry, and for each
// quadratic term of a row a stored 0 at its columns where the matrix has no
// entry (the instruction list holds those terms as code).
void build_cols(Model *m, LsqWork &w) {
  const int n = m->nVars;
  w.cols.assign((size_t)n, {});
  for (int j = 0; j < n && m->panAcols; ++j)
    for (int k = 0; k < m->panAcols[j]; ++k)
      w.cols[(size_t)j].push_back({m->paiArows[m->paiAcols[j] + k], m->padAcoef[m->paiAcols[j] + k]});
  for (int q = 0; q < m->nQCnnz && m->paiQCrows; ++q) {
    const int r = m->paiQCrows[q];
    if (r < 0 || r >= m->nCons) continue;
    for (int j : {m->paiQCcols1[q], m->paiQCcols2[q]}) {
      if (j < 0 || j >= n) continue;
      auto &c = w.cols[(size_t)j];
      bool have = false;
      for (const auto &e : c) have = have || e.first == r;
      if (!have) c.push_back({r, 0.0});
    }
  }
}

int col_len(const LsqWork &w, int j) { return (int)w.cols[(size_t)j].size(); }
int col_row(const LsqWork &w, int j, int k) { return w.cols[(size_t)j][(size_t)k].first; }
double col_val(const LsqWork &w, int j, int k) { return w.cols[(size_t)j][(size_t)k].second; }
double col_coef(const LsqWork &w, int j, int r) {
  for (int k = 0; k < col_len(w, j); ++k)
    if (col_row(w, j, k) == r) return col_val(w, j, k);
  return 0;
}

// Number operand k of the instruction list.
bool num_value(Model *m, int k, double *v) {
  const NumberTable &t = m->instrList->numTable;
  if (k < 0 || k >= t.count) return false;
  *v = t.values[k];
  return true;
}

// Checks a squared-term row r defining objective column t: v^2 - t in one of
// the three accepted forms; the residual column v, or -1.
int squared_residual(Model *m, int r, int t) {
  const InstructionList *il = m->instrList;
  if (!il || r >= il->conList.nRows) return -1;
  const int *c = il->conList.code + il->conList.rowStart[r];
  const int len = il->conList.rowEnd[r] - il->conList.rowStart[r];
  if (len < 6 || c[0] != EP_PUSH_VAR) return -1;
  const int v = c[1];
  if (c[len - 3] != EP_PUSH_VAR || c[len - 2] != t) return -1;
  bool ok = false;
  if (len == 6) ok = c[2] == EP_SQR;
  else if (len == 8 && c[2] == EP_PUSH_NUM && c[4] == EP_POWER) {
    double k = 0;
    ok = num_value(m, c[3], &k) && k == 2.0;
  } else if (len == 8) {
    ok = c[2] == EP_PUSH_VAR && c[3] == v && c[4] == EP_MULTIPLY;
  }
  return ok && v >= 0 && v < m->nVars ? v : -1;
}

// Recognition; *answer 1 least squares, -1 not.
int LSQ_check(Model *m, LsqWork &w, int *answer) {
  *answer = -1;
  const int n = m->nVars, rows = m->nCons;
  std::vector<int> cmark((size_t)n, -1), rmark((size_t)rows, 0), stack;
  for (int j = 0; j < n; ++j) {
    const double c = m->padC ? m->padC[j] : 0;
    if (c == 0) continue;
    if (c != 1.0) return 0;
    stack.push_back(j);
  }
  if (stack.empty()) return 0;
  std::vector<int> explore;
  auto explore_row = [&](int r) {
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < col_len(w, j); ++k)
        if (col_row(w, j, k) == r && cmark[(size_t)j] == -1) explore.push_back(j);
  };
  auto drain = [&]() {
    while (!explore.empty()) {
      const int j = explore.back();
      explore.pop_back();
      if (cmark[(size_t)j] != -1) continue;
      if (col_len(w, j) != 2) {
        cmark[(size_t)j] = 1;
        continue;
      }
      cmark[(size_t)j] = 0;
      const int r0 = col_row(w, j, 0), r1 = col_row(w, j, 1);
      const int r = rmark[(size_t)r0] ? r1 : r0;
      if (rmark[(size_t)r]) continue;
      rmark[(size_t)r] = 1;
      explore_row(r);
    }
  };
  while (!stack.empty()) {
    const int t = stack.back();
    stack.pop_back();
    const int len = col_len(w, t);
    if (len != 1 && len != 2) return 0;
    int r = col_row(w, t, 0);
    if (rmark[(size_t)r] && len == 2) r = col_row(w, t, 1);
    rmark[(size_t)r] = 1;
    cmark[(size_t)t] = 0;
    bool nonlinear = false;  // a stored zero marks a nonlinear entry
    for (int j = 0; j < n && !nonlinear; ++j)
      for (int k = 0; k < col_len(w, j); ++k)
        if (col_row(w, j, k) == r && col_val(w, j, k) == 0) nonlinear = true;
    if (nonlinear) {
      if (col_coef(w, t, r) != -1.0 || (m->padB && m->padB[r] != 0)) return 0;
      const int v = squared_residual(m, r, t);
      if (v < 0 || col_len(w, v) != 2) return 0;
      cmark[(size_t)v] = 2;
      const int o = col_row(w, v, 0) == r ? col_row(w, v, 1) : col_row(w, v, 0);
      if (!rmark[(size_t)o]) {
        rmark[(size_t)o] = 1;
        explore_row(o);
        drain();
      }
    } else {
      const double a = col_coef(w, t, r);
      for (int j = 0; j < n; ++j) {
        if (j == t) continue;
        for (int k = 0; k < col_len(w, j); ++k)
          if (col_row(w, j, k) == r) {
            if (col_val(w, j, k) != -a) return 0;
            if (cmark[(size_t)j] == -1) stack.push_back(j);
          }
      }
    }
  }
  for (int r = 0; r < rows; ++r) {
    if (rmark[(size_t)r]) continue;
    bool hasParam = false;
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < col_len(w, j); ++k)
        if (col_row(w, j, k) == r && cmark[(size_t)j] == 1) hasParam = true;
    if (!hasParam) continue;
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < col_len(w, j); ++k)
        if (col_row(w, j, k) == r) {
          if (cmark[(size_t)j] == 1) cmark[(size_t)j] = 0;
          else if (cmark[(size_t)j] == -1) cmark[(size_t)j] = 1;
        }
  }
  for (int j = 0; j < n; ++j) {
    if (cmark[(size_t)j] == 1) w.params.push_back(j);
    if (cmark[(size_t)j] == 2) w.resids.push_back(j);
  }
  *answer = 1;
  return 0;
}

// Residuals at the parameter values p: every other column is solved from
// the row in which it is the one undetermined column.
void LSQ_evaluate(void *data, const double *p, double *fvec, int *info) {
  LsqWork &w = *static_cast<LsqWork *>(data);
  Model *m = w.model;
  *info = 0;
  const double tl = vqi_model_dou(m, VQ_DPARAM_SOLVER_TIMLMT, -1.0);
  const int t = timelapsed(m, w.tstart, 21, 0, tl);
  if (t) {
    *info = t < 0 ? -2023 : -2017;
    return;
  }
  const int n = m->nVars, rows = m->nCons;
  std::vector<char> known((size_t)n, 0), done((size_t)rows, 0);
  for (size_t k = 0; k < w.params.size(); ++k) {
    w.x[(size_t)w.params[k]] = p[k];
    known[(size_t)w.params[k]] = 1;
  }
  auto all_known = [&] {
    for (int j = 0; j < n; ++j)
      if (!known[(size_t)j] && col_len(w, j) > 0) return false;
    return true;
  };
  while (!all_known()) {
    bool progress = false;
    for (int r = 0; r < rows; ++r) {
      if (done[(size_t)r]) continue;
      int u = -1, cnt = 0;
      double a = 0;
      for (size_t k = 0; k < w.rowCols[(size_t)r].size(); ++k) {
        const int j = w.rowCols[(size_t)r][k];
        if (!known[(size_t)j]) {
          ++cnt;
          u = j;
          a = w.rowCoef[(size_t)r][k];
        }
      }
      if (cnt == 0) {
        done[(size_t)r] = 1;
        continue;
      }
      if (cnt != 1 || a == 0) continue;
      w.x[(size_t)u] = 0;
      double val = 0;
      const int rc = VQFuncalcNLPCode(m, nullptr, r, w.x.data(), 0, &val, 0, nullptr);
      if (rc && rc != 11) {
        *info = -rc;
        return;
      }
      w.x[(size_t)u] = -val / a;
      known[(size_t)u] = 1;
      done[(size_t)r] = 1;
      progress = true;
    }
    // A pass that determines nothing new would repeat for ever: the model
    // cannot be evaluated by substitution.
    if (!progress) {
      *info = -2015;
      return;
    }
  }
  for (size_t k = 0; k < w.resids.size(); ++k) fvec[k] = w.x[(size_t)w.resids[k]];
}

void LSQ_printout(void *data, const double *, const double *fvec, int event, int iter) {
  LsqWork &w = *static_cast<LsqWork *>(data);
  if (!log_on(w.model)) return;
  if (event == 0) VQlogmod(w.model, 1, "\nstarting LSQ minimization...\n\n");
  else if (event == 3) {
    const double s = lm_enorm((int)w.resids.size(), fvec);
    VQlogmod(w.model, 1, "iter = %5d, objective = %12g\n", iter, s * s);
  } else if (event == -1) {
    VQlogmod(w.model, 1, "\nterminating LSQ minimization after %d iterations\n", iter);
  }
}

int LSQ_fit(Model *m, LsqWork &w, int *status) {
  const int n = (int)w.params.size(), nr = (int)w.resids.size(), N = m->nVars;
  double lim = vqi_model_dou(m, VQ_DPARAM_NLP_ITRLMT, 2147483647.0);
  // The stored limit is a double: clamp it into int range (-1 means none).
  const int maxIter = lim < 0 ? -1 : (lim >= (double)INT_MAX ? INT_MAX : (int)lim);
  w.x.assign((size_t)N, 0.0);
  if (m->padPrimalStart) std::copy(m->padPrimalStart, m->padPrimalStart + N, w.x.begin());
  w.rowCols.assign((size_t)m->nCons, {});
  w.rowCoef.assign((size_t)m->nCons, {});
  for (int j = 0; j < N; ++j)
    for (int k = 0; k < col_len(w, j); ++k) {
      w.rowCols[(size_t)col_row(w, j, k)].push_back(j);
      w.rowCoef[(size_t)col_row(w, j, k)].push_back(col_val(w, j, k));
    }
  const bool useStart = vqi_model_int(m, VQ_IPARAM_NLP_STARTPOINT, 1) != 0;
  std::vector<double> x((size_t)std::max(n, 1)), fvec((size_t)std::max(nr, 1)), diag((size_t)std::max(n, 1)),
      qtf((size_t)std::max(n, 1)), wa1(x.size()), wa2(x.size()), wa3(x.size()), wa4(fvec.size()),
      fjac((size_t)std::max(n, 1) * (size_t)std::max(nr, 1));
  std::vector<int> ipvt(x.size());
  for (int k = 0; k < n; ++k) x[(size_t)k] = useStart ? w.x[(size_t)w.params[(size_t)k]] : 1.0;
  int info = 0, iter = 0;
  lm_lmdif(nr, n, x.data(), fvec.data(), maxIter, diag.data(), 1, 6.661338147750939e-15, 100, fjac.data(),
           ipvt.data(), qtf.data(), wa1.data(), wa2.data(), wa3.data(), wa4.data(), LSQ_evaluate, LSQ_printout, &w,
           &info, &iter);
  LSQ_printout(&w, x.data(), fvec.data(), -1, iter);
  int rc = 0;
  if (info < 0) {
    *status = VQ_STATUS_FEASIBLE;
    rc = -info;
  } else if (info == 5) {
    *status = VQ_STATUS_FEASIBLE;
    rc = 2016;
  } else if (info == 0) {
    *status = VQ_STATUS_UNKNOWN;
    return 2025;
  } else {
    *status = VQ_STATUS_LOCAL_OPTIMAL;
  }
  // The point the core returned, evaluated once more, is the solution.
  int e = 0;
  LSQ_evaluate(&w, x.data(), fvec.data(), &e);
  if (int r = VQallocateSolution(m)) return r;
  SolutionRecord *s = m->sol;
  std::copy(w.x.begin(), w.x.end(), s->padX);
  const double nrm = lm_enorm(nr, fvec.data());
  s->dPobj = s->dObj = nrm * nrm;
  s->model_status = s->nSolStatus = *status;
  s->dPinf = s->dDinf = 0;
  s->dNlpIters = iter;
  int ne = 0;
  if (s->padSlack) VQcalSlacks(m, s->padX, s->padSlack, &ne, 0, 0);
  lt_time now = lt_get_cputime();
  s->dElapsed = lt_get_dsec(lt_diff_time(&now, &w.tstart));
  return rc;
}

}  // namespace

extern "C" VQ_API int VQsolveLSQ(pVQmodel model, int *pnStatus) {
  return vqi_api_guard([&]() -> int {
    int status = VQ_STATUS_UNKNOWN;
    if (pnStatus) *pnStatus = status;
    if (!model) return 2010;
    const bool log = log_on(model);
    VQlogmod(model, log, "\nLSQ problem recognition... \n");
    bool lsq = model->nObjSense != -1 && model->instrList;
    for (int i = 0; i < model->nCons && lsq; ++i)
      if (!model->pszConTypes || model->pszConTypes[i] != 'E') lsq = false;
    int answer = -1, rc = 0;
    LsqWork w;
    w.model = model;
    w.tstart = lt_get_cputime();
    // The model itself serves as the working copy: its rows are evaluated
    // at points held apart from the model's own data.
    if (lsq) build_cols(model, w);
    if (lsq && (rc = LSQ_check(model, w, &answer))) return rc;
    if (answer != 1) {
      VQlogmod(model, log, "\nThe problem is NOT LSQ \n");
      return 2071;
    }
    rc = LSQ_fit(model, w, &status);
    if (pnStatus) *pnStatus = status;
    model->nErrorCode = rc;
    return rc;
  });
}
