// General presolve of models with nonlinear rows or a nonlinear objective
// given through evaluation callbacks: the nonlinear marks of the working LP,
// the linearisation of a row whose nonlinear columns have all been fixed,
// the evaluation bridge through which the reduced model evaluates its
// nonlinear rows and objective with the caller's callback at points mapped
// back into the caller's space, and the reduced costs of a postsolved
// nonlinear model.
#include <algorithm>
#include <cmath>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/solve_services.h"
#include "pnplib/c/genpre.h"
#include "varko.h"

// What the reduced model's evaluation callback needs of the caller.
struct GenPresolveBridge {
  Model *caller = nullptr;
  poststack *stack = nullptr;
  std::vector<int> rowinv;  // reduced row -> caller row
  std::vector<int> colinv;  // reduced column -> presolve column
  double redConst = 0.0, callerConst = 0.0;
  // Per reduced column: its reduced cost less the caller's cost, which
  // eliminations of linear columns added (their chain-rule share of the
  // objective gradient, which the caller's callback does not see).
  std::vector<double> costShift;
  std::vector<double> last, x, slack, grad, dir;
  std::vector<int> vars;
  bool haveLast = false;
};

void genpre_free_bridge(GenPresolveBridge *b) { delete b; }

namespace {

bool nonlinear_model(const Model *m) { return m->nNLPnnz > 0 || m->nNLPobj > 0; }

// Value of caller row i (-1 the objective) at x through its callback.
int caller_value(Model *m, int row, double *x, int fresh, double *v) {
  if (!m->fdeFunc) return 1;
  int nfail = 0;
  *v = 0.0;
  const int rc = m->fdeFunc(m, m->fdeData, 0, row, 1, x, fresh, nullptr, 0, v, nullptr, &nfail);
  return rc || nfail > 0 ? 1 : 0;
}

}  // namespace

void genpre_mark_nonlinear(GenPresolveContext *ctx, Model *model) {
  ctx->nlcols.clear();
  ctx->model = model;
  ctx->nonlinear = 0;
  if (!nonlinear_model(model) || !model->fdeFunc) return;
  const int n = model->nVars, m = model->nCons;
  GenPresolveLp &lp = ctx->lp;
  ctx->nonlinear = 1;
  ctx->nlcols.assign(static_cast<size_t>(m), {});
  for (int j = 0; j < n && model->panNLPcols; ++j)
    for (int k = 0; k < model->panNLPcols[j]; ++k) {
      const int pos = model->paiNLProws[model->paiNLPcols[j] + k];
      const int r = model->paiArows[model->paiAcols[j] + pos];
      lp.rflag[r] |= GP_RF_NONLIN;
      lp.cflag[j] |= GP_RF_NONLIN;
      ctx->nlcols[static_cast<size_t>(r)].push_back(j);
    }
  for (int k = 0; k < model->nNLPobj && model->paiNLPobj; ++k) lp.cflag[model->paiNLPobj[k]] |= GP_RF_NONLIN;
  // Every column of a nonlinear row is left to the row: eliminating one of
  // them would substitute into a row whose value only the callback knows,
  // and merging or dual-fixing one would ignore its part in that row.
  for (int i = 0; i < m; ++i)
    if (!ctx->nlcols[static_cast<size_t>(i)].empty())
      for (const GpEnt &e : lp.row[i]) lp.cflag[e.idx] |= GP_RF_NONLIN;
}

int genpre_linearise_row(GenPresolveContext *ctx, int i) {
  if (!ctx->nonlinear || static_cast<size_t>(i) >= ctx->nlcols.size()) return 0;
  GenPresolveLp &lp = ctx->lp;
  if (!(lp.rflag[i] & GP_RF_NONLIN) || (lp.rflag[i] & GP_RF_DELETED) || lp.rtype[i] == GP_ROW_N) return 0;
  const std::vector<int> &cols = ctx->nlcols[static_cast<size_t>(i)];
  if (cols.empty()) return 0;
  for (int j : cols)
    if (ctx->colcnt[j] >= 0) return 0;
  Model *m = ctx->model;
  const int n = m->nVars;
  // Removed columns at their fixed values, the others at 0: the row's value
  // there is its constant once the kept columns' linear terms are left out.
  std::vector<double> p(static_cast<size_t>(n), 0.0);
  for (int j = 0; j < n; ++j)
    if (ctx->colcnt[j] < 0) p[static_cast<size_t>(j)] = ctx->lb[j];
  double v = 0.0;
  if (caller_value(m, i, p.data(), 1, &v)) return -1;
  ctx->rhs[i] = (m->padB ? m->padB[i] : 0.0) - v;
  lp.rflag[i] &= ~GP_RF_NONLIN;
  genpre_mark_row(ctx, i);
  return 1;
}

int genpre_setup_bridge(Model *red, Model *model, poststack *stack, GenPresolveContext *ctx,
                        const std::vector<int> &rowinv, const std::vector<int> &colinv) {
  GenPresolveBridge *b = new (std::nothrow) GenPresolveBridge;
  if (!b) return 2001;
  genpre_free_bridge(stack->nlbridge);
  stack->nlbridge = b;
  b->caller = model;
  b->stack = stack;
  b->rowinv = rowinv;
  b->colinv = colinv;
  b->redConst = ctx->lp.objconst;
  b->callerConst = model->dObjConst;
  const int n = model->nVars, h = static_cast<int>(colinv.size());
  b->costShift.assign(static_cast<size_t>(h), 0.0);
  for (int t = 0; t < h; ++t) {
    const int j = colinv[static_cast<size_t>(t)];
    const double c0 = j < n && model->padC ? model->padC[j] : 0.0;
    b->costShift[static_cast<size_t>(t)] = ctx->cost[j] - c0;
  }
  b->x.assign(static_cast<size_t>(n + stack->nextra) + 1, 0.0);
  b->slack.assign(static_cast<size_t>(model->nCons) + 1, 0.0);
  b->grad.assign(static_cast<size_t>(n) + 1, 0.0);
  b->last.assign(static_cast<size_t>(h), 0.0);
  int rc = VQsetFDECallback(red, FDE_gen_presolve, b);
  if (!rc && model->hessFunc) {
    b->dir.assign(static_cast<size_t>(n) + 1, 0.0);
    rc = VQsetHessdccalc(red, Hessdccalc_gen_presolve, b);
  }
  return rc;
}

namespace {

// Maps reduced point x into the caller's space when it differs from the
// last one seen; false when the walk fails.
bool map_point(GenPresolveBridge *b, const double *x, bool fresh) {
  const int h = static_cast<int>(b->colinv.size());
  if (!fresh && b->haveLast)
    for (int t = 0; t < h && !fresh; ++t) fresh = x[t] != b->last[static_cast<size_t>(t)];
  if (!fresh && b->haveLast) return true;
  std::copy(x, x + h, b->last.begin());
  b->haveLast = true;
  std::vector<double> xe(2 * static_cast<size_t>(b->stack->nextra) + 1, 0.0);
  if (!gen_undo_pre_stack_no_dual(b->stack, b->caller, b->x.data(), b->slack.data(), x, xe.data())) {
    b->haveLast = false;
    return false;
  }
  return true;
}

}  // namespace

int Hessdccalc_gen_presolve(Model *red, void *data, int row, double *x, double *dir, double *lb, double *ub,
                            int newPoint, int count, int *vars, double *out) {
  (void)lb;
  (void)ub;
  GenPresolveBridge *b = static_cast<GenPresolveBridge *>(data);
  if (!b || !red || !x || !dir) return 1;
  Model *m = b->caller;
  const int h = static_cast<int>(b->colinv.size()), n = m->nVars;
  if (!map_point(b, x, newPoint != 0)) return 1;
  // The direction in the caller's space: removed columns do not move.
  std::fill(b->dir.begin(), b->dir.end(), 0.0);
  for (int t = 0; t < h; ++t) {
    const int j = b->colinv[static_cast<size_t>(t)];
    if (j < n) b->dir[static_cast<size_t>(j)] = dir[t];
  }
  b->vars.clear();
  for (int k = 0; k < count && vars; ++k) {
    const int j = b->colinv[static_cast<size_t>(vars[k])];
    b->vars.push_back(j < n ? j : 0);
  }
  const int crow = row < 0 ? -1 : b->rowinv[static_cast<size_t>(row)];
  SolutionRecord *saved = m->sol;
  m->sol = nullptr;
  const int rc = m->hessFunc(m, m->hessData, crow, b->x.data(), b->dir.data(), m->padL, m->padU, 1, count,
                             b->vars.empty() ? nullptr : b->vars.data(), out);
  m->sol = saved;
  return rc;
}

int FDE_gen_presolve(Model *red, void *data, int base, int row, int mode, double *x, int changed, int *vars,
                     int count, double *f, double *partials, int *nfail) {
  GenPresolveBridge *b = static_cast<GenPresolveBridge *>(data);
  if (!b || !red || !x) return 1;
  Model *m = b->caller;
  const int h = static_cast<int>(b->colinv.size()), n = m->nVars;
  const int r = base != 0 ? row - 1 : row;
  bool fresh = changed != 0 || !b->haveLast;
  if (!fresh)
    for (int t = 0; t < h && !fresh; ++t) fresh = x[t] != b->last[static_cast<size_t>(t)];
  if (!map_point(b, x, fresh)) {
    if (nfail) ++*nfail;
    return 1;
  }
  const int crow = r < 0 ? -1 : b->rowinv[static_cast<size_t>(r)];
  // The caller's columns behind the listed reduced columns; slack columns
  // never occur in a nonlinear row.
  b->vars.clear();
  for (int k = 0; k < count && vars; ++k) {
    const int j = b->colinv[static_cast<size_t>(vars[k])];
    b->vars.push_back(j < n ? j : 0);
  }
  // The caller's solution record stays as it is while its callback runs.
  SolutionRecord *saved = m->sol;
  m->sol = nullptr;
  double v = 0.0;
  int fails = 0;
  const int rc = m->fdeFunc ? m->fdeFunc(m, m->fdeData, 0, crow, mode, b->x.data(), fresh ? 1 : 0,
                                         b->vars.empty() ? nullptr : b->vars.data(), static_cast<int>(b->vars.size()),
                                         &v, b->grad.data(), &fails)
                            : 1;
  m->sol = saved;
  if (nfail) *nfail += fails;
  if (mode == 1 || mode == 3) {
    if (f) *f = crow < 0 ? v - b->redConst + b->callerConst : v;
  }
  if (mode >= 2 && partials)
    for (int k = 0; k < count && vars; ++k) {
      const int t = vars[k], j = b->colinv[static_cast<size_t>(t)];
      double d = j < n ? b->grad[static_cast<size_t>(j)] : 0.0;
      if (crow < 0) d += b->costShift[static_cast<size_t>(t)];
      partials[t] = d;
    }
  return rc;
}

int cal_z_NLP(Model *M, const double *x, double *d, const double *y) {
  const int n = M->nVars, m = M->nCons;
  if (!M->fdeFunc) return 2001;
  std::vector<double> g(static_cast<size_t>(n) + 1, 0.0);
  std::vector<char> nlobj(static_cast<size_t>(n), 0);
  for (int k = 0; k < M->nNLPobj && M->paiNLPobj; ++k) nlobj[static_cast<size_t>(M->paiNLPobj[k])] = 1;
  std::vector<std::vector<int>> rowcols(static_cast<size_t>(m));
  for (int j = 0; j < n; ++j) {
    d[j] = nlobj[static_cast<size_t>(j)] ? 0.0 : (M->padC ? M->padC[j] : 0.0);
    const int beg = M->paiAcols[j], len = M->panAcols ? M->panAcols[j] : M->paiAcols[j + 1] - beg;
    std::vector<char> nlpos(static_cast<size_t>(len) + 1, 0);
    for (int k = 0; M->panNLPcols && k < M->panNLPcols[j]; ++k) {
      const int pos = M->paiNLProws[M->paiNLPcols[j] + k];
      nlpos[static_cast<size_t>(pos)] = 1;
      rowcols[static_cast<size_t>(M->paiArows[beg + pos])].push_back(j);
    }
    for (int k = 0; k < len; ++k)
      if (!nlpos[static_cast<size_t>(k)]) d[j] -= M->padAcoef[beg + k] * y[M->paiArows[beg + k]];
  }
  std::vector<double> xx(x, x + n);
  int fresh = 1, fails = 0;
  double v = 0.0;
  if (M->nNLPobj > 0) {
    std::vector<int> cols(M->paiNLPobj, M->paiNLPobj + M->nNLPobj);
    fails = 0;
    M->fdeFunc(M, M->fdeData, 0, -1, 2, xx.data(), fresh, cols.data(), static_cast<int>(cols.size()), &v, g.data(),
               &fails);
    fresh = 0;
    if (!fails)
      for (int j : cols) d[j] += g[static_cast<size_t>(j)];
  }
  for (int i = 0; i < m; ++i) {
    std::vector<int> &cols = rowcols[static_cast<size_t>(i)];
    if (cols.empty()) continue;
    fails = 0;
    M->fdeFunc(M, M->fdeData, 0, i, 2, xx.data(), fresh, cols.data(), static_cast<int>(cols.size()), &v, g.data(),
               &fails);
    fresh = 0;
    if (!fails)
      for (int j : cols) d[j] -= y[i] * g[static_cast<size_t>(j)];
  }
  return 0;
}
