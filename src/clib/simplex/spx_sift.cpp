// Sifting: solves a linear program whose columns far outnumber its rows by
// repeatedly solving a subproblem over all rows and a working set of columns,
// pricing every column of the full (master) instance with the subproblem's
// row duals, and rebuilding the working set from the best-priced columns.
// The final statuses warm-start a simplex solve of the full model.
//
// The subproblem carries its own slack for every row, which is the same
// column as the master's slack of that row; master slacks are therefore
// represented by the subproblem's own slacks rather than listed as columns.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bnb/lt_timer.h"
#include "clib/base/model.h"
#include "clib/base/params.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"

namespace {

constexpr double kEps52 = 2.220446049250313e-16;

int bound_status(double lo, double up) {
  if (up - lo <= kEps52) return BAS_FIXED;
  if (lo > -1e30) return BAS_LOWER;
  if (up < 1e30) return BAS_UPPER;
  return BAS_FREE;
}

double bound_value(int st, double lo, double up) {
  if (st == BAS_FIXED || st == BAS_LOWER) return lo;
  if (st == BAS_UPPER) return up;
  return 0.0;
}

struct Sifter {
  glp *g;
  Model *model;
  int n, m, nt, ndart;
  int plevel;
  std::vector<int> cbas, sort, place, inset, subcols;
  std::vector<double> weight, wsort, xval, rowshift;
  glp *sub = nullptr;
  double cumiter = 0.0;

  void log(int lvl, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
  void free_sub() {
    if (sub) freeglp(sub);
    sub = nullptr;
  }
};

void Sifter::log(int lvl, const char *fmt, ...) {
  if (plevel < lvl || !model || !model->logFunc) return;
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  VQlogmod(model, 1, "%s", buf);
}

// Leaves the model without its artificial columns and without an instance
// that still holds them; used on every early end of sifting.
void drop_artificials(Sifter &s) {
  if (s.ndart <= 0) return;
  if (s.model->glp) {
    s.model->glp->sflags &= ~SFLAG_SIFTING;
    freeglp(s.model->glp);
    s.model->glp = nullptr;
  }
  VQdelArtColumns(s.model, 0);
}

int early_end(Sifter &s, int code) {
  s.free_sub();
  s.g->sflags &= ~SFLAG_SIFTING;
  if (code == 2016 || code == 2017 || code == 2023) {
    if (s.model->sol) s.model->sol->model_status = VQ_STATUS_LOADED;
    s.model->nStatus = VQ_STATUS_LOADED;
  }
  drop_artificials(s);
  return code;
}

}  // namespace

int vqi_spx_sprint(glp *g, Model *model) {
  if (!model || !model->SplexPam) return 2010;
  if (!g) return 2010;
  Sifter s;
  s.g = g;
  s.model = model;
  s.n = g->n;
  s.m = g->m;
  s.nt = g->n + g->m;
  s.ndart = model->nArtVars > 0 && model->nArtVars <= g->n ? model->nArtVars : 0;
  s.plevel = model->SplexPam->lp_printlevel;
  int maxpass = model->SplexPam->lp_sprint_maxpass;
  int factor = model->SplexPam->lp_sprint_colfact;
  const int n = s.n, m = s.m, nt = s.nt;
  if (factor <= 0) {
    int lo = m < n ? m : n, hi = m < n ? n : m;
    double r = lo > 0 ? static_cast<double>(hi) / lo : static_cast<double>(hi);
    factor = static_cast<int>(std::floor(r / 25.0 + 1.0));
    if (factor < 3) factor = 3;
  }
  long long u = static_cast<long long>(factor) * m;
  if (u > nt) u = nt;
  if (u < 3000) u = 3000;
  if (u > nt) u = nt;

  try {
    s.cbas.resize(nt);
    s.sort.resize(nt);
    s.place.resize(nt);
    s.inset.assign(nt, 0);
    s.subcols.resize(nt);
    s.weight.assign(nt, 0.0);
    s.wsort.assign(nt, 0.0);
    s.xval.resize(nt);
    s.rowshift.assign(m > 0 ? m : 1, 0.0);
  } catch (...) {
    return 2001;
  }
  g->sflags |= SFLAG_SIFTING;

  for (int k = 0; k < nt; ++k) {
    s.cbas[k] = bound_status(g->lo[k], g->up[k]);
    s.xval[k] = bound_value(s.cbas[k], g->lo[k], g->up[k]);
  }
  // Initial working set: the artificial columns and the slacks.
  int e = 0;
  for (int j = n - s.ndart; j < n; ++j) s.sort[e++] = j;
  for (int i = 0; i < m; ++i) s.sort[e++] = n + i;

  double lastobj = 1e31, lastinf = 1e31;
  (void)lastinf;
  int rc = 0;
  for (int pass = 0; maxpass > 0; ++pass) {
    s.log(2, "\nSPRINT");
    s.log(2, "\nSPRINT:Start of pass %d", pass);
    XSP_nqsort_DI(s.wsort.data(), s.sort.data(), e);
    s.log(4, "\nSPRINT:Sorting column indices (size:%d).. ", e);
    s.log(4, "Done.");

    // Columns of the subproblem: the structural members of the working set.
    std::fill(s.inset.begin(), s.inset.end(), 0);
    int k = 0;
    for (int t = 0; t < e; ++t) {
      const int v = s.sort[t];
      s.inset[v] = 1;
      if (v < n) s.subcols[k++] = v;
    }
    s.log(4, "\nSPRINT:Creating subproblem with ncons:%d, nvars:%d.. ", m, k);
    int err = 0;
    s.sub = vqi_spx_glpsub(g, m, nullptr, k, s.subcols.data(), pass, 0, &err);
    if (!s.sub) return early_end(s, err ? err : 2001);
    glp *sub = s.sub;
    if (g->dbgexport) {
      s.log(4, "\nSPRINT:Exporting subproblem at pass %d.. ", pass);
      fwrite_glp(sub, nullptr, pass, 0);
    }

    // Starting basis.
    if (pass == 0) {
      sub->usedual = 1;
      s.log(4, "\nSPRINT:Will crash an initial basis for subproblem using %d columns.. ", k);
    } else {
      s.log(4, "\nSPRINT:Setting up initial basis for subproblem from %d columns.. ", k);
      int nbas = 0;
      for (int t = 0; t < k; ++t) {
        const int v = s.subcols[t];
        if (s.cbas[v] >= 0) {
          sub->bpos[t] = 1;
          ++nbas;
        } else {
          sub->bpos[t] = s.cbas[v];
        }
      }
      for (int i = 0; i < m; ++i) {
        const int v = n + i;
        if (s.cbas[v] >= 0) {
          sub->bpos[k + i] = 1;
          ++nbas;
        } else {
          sub->bpos[k + i] = s.cbas[v];
        }
      }
      if (nbas != m)
        s.log(4, "\nSPRINT:WARNING: invalid initial basis for glpsub;  nbas_s:%d ? m=%d . ", nbas, m);
      sub->nobasis = 0;
      sub->usedual = 0;
    }

    // Columns outside the working set sit at their bound values; their
    // activity moves into the right-hand side of the subproblem.
    for (int t = 0; t < e; ++t) s.xval[s.sort[t]] = 0.0;
    std::fill(s.rowshift.begin(), s.rowshift.end(), 0.0);
    double offset = 0.0, xnorm = 0.0;
    for (int v = 0; v < nt; ++v)
      if (!s.inset[v]) xnorm = std::fmax(xnorm, std::fabs(s.xval[v]));
    for (int j = 0; j < n; ++j) {
      if (s.inset[j]) continue;
      const double h = bound_value(s.cbas[j], g->lo[j], g->up[j]);
      s.xval[j] = h;
      if (std::fabs(h) > kEps52) {
        const svcol &c = g->col[j];
        for (int q = 0; q < c.len; ++q) s.rowshift[c.ind[q]] += c.val[q] * h;
        offset += g->cost[j] * h;
      }
    }
    for (int i = 0; i < m; ++i)
      if (std::fabs(s.rowshift[i]) > kEps52) sub->rhs[i] -= s.rowshift[i];
    sub->objconst = g->objconst - offset;
    s.log(4, "\nSPRINT:Subproblem size: m_s:%d, n_s:%d, nt_s:%d, xnorm:%g", m, k, m + k, xnorm);
    s.log(2, "\nSPRINT:Optimizing subproblem..");

    sub->iter = s.cumiter;
    if (g->itrlim > 0) sub->itrlim = g->itrlim;
    if (g->timlim > 0) {
      int tl = timelapsed(model, g->time, 0, 0, g->timlim);
      if (tl > 0) {
        g->stat = XSTAT_TIMELIM;
        return early_end(s, 2017);
      }
      if (tl < 0) return early_end(s, 2023);
      lt_time now = lt_get_cputime();
      sub->timlim = g->timlim - lt_get_dsec(lt_diff_time(&now, &g->time));
      sub->time = now;
    }
    rc = vqi_spx_solve(sub, nullptr, -1);
    // Numerical trouble in a subproblem says nothing about the model: the
    // passes end and the full model is re-optimised from the basis the
    // subproblem reached. Every other failure ends sifting.
    const bool trouble = rc == 2019;
    if (rc && !trouble) return early_end(s, rc);
    if (trouble) {
      s.log(2, "\nSPRINT:WARNING: numerical trouble in the subproblem at pass %d", pass);
      rc = 0;
    }
    s.cumiter = sub->iter;
    if (g->dbgexport) fwrite_glprow(sub, "sprint", pass);

    // Copy the subproblem's statuses and values back to the master.
    s.log(4, "\nSPRINT:Copying optimal basis of subproblem to cbas_");
    int nbas = 0;
    for (int t = 0; t < k; ++t) {
      const int v = s.subcols[t];
      s.cbas[v] = sub->bpos[t] >= 0 ? 1 : sub->bpos[t];
      if (sub->xfull) s.xval[v] = sub->xfull[t];
      if (s.cbas[v] >= 0) ++nbas;
    }
    for (int i = 0; i < m; ++i) {
      const int v = n + i;
      s.cbas[v] = sub->bpos[k + i] >= 0 ? 1 : sub->bpos[k + i];
      if (sub->xfull) s.xval[v] = sub->xfull[k + i];
      if (s.cbas[v] >= 0) ++nbas;
    }
    if (nbas != m) s.log(2, "\nSPRINT:WARNING: invalid basis for glp;  nbas:%d ? m=%d . ", nbas, m);
    if (trouble) break;

    const double obj = sub->pobj;
    if (obj > lastobj - 1e-7 && pass > 50) {
      s.log(2, "\nSPRINT: No improvements in the objective function value (%g)", obj);
      break;
    }
    if (s.cumiter == 0 && pass >= 1) {
      s.log(2, "\nSPRINT: Unexpected terminated at first iteration at pass %d", pass);
      break;
    }
    if (pass + 1 == maxpass) {
      s.log(2, "\nSPRINT: Maximum passes has been reached %d.", maxpass);
      break;
    }
    lastobj = obj;
    lastinf = sub->npinf;

    // Price every master variable with the subproblem's row duals.
    s.log(4, "\nSPRINT:Calculating dj[] of master (%d cols)", nt);
    const double *y = sub->dj + sub->n;
    double mindj = 1e50;
    const double q = (2.0 * pass + 2.0) < 10.0 ? 2.0 * pass + 2.0 : 10.0;
    s.log(4, "\nSPRINT:Updating weight[] of master (%d cols)", nt);
    for (int v = 0; v < nt; ++v) {
      const svcol &c = g->col[v];
      double dj = g->cost[v];
      for (int p = 0; p < c.len; ++p) dj -= c.val[p] * y[c.ind[p]];
      double score;
      const double x = s.xval[v];
      if (s.cbas[v] >= 0) {
        score = -1e50;
      } else {
        if (dj < 0.0 && x < g->up[v]) score = dj;
        else if (dj > 0.0 && x > g->lo[v]) score = -dj;
        else score = (g->up[v] > g->lo[v]) ? std::fabs(dj) : 1e50;
        if (s.cbas[v] != BAS_FIXED && score < mindj) mindj = score;
      }
      const double r = g->rg ? VQgetDoubleRV(g->rg) : 0.5;
      const int cnt = c.len > 0 ? c.len : 1;
      s.weight[v] = (score - r * g->ceps / q) / cnt;
      s.sort[v] = v;
      s.wsort[v] = s.weight[v];
    }
    if (mindj > -g->ceps) {
      s.log(2, "\nSPRINT:Done pass #%d, min(dj[]|j in N):%g", pass, mindj);
      break;
    }
    s.log(4, "\nSPRINT:Sorting dj[] (size:%d).. ", nt);
    XSP_nqsort_ID(s.sort.data(), s.wsort.data(), nt);
    for (int t = 0; t < nt; ++t) s.place[s.sort[t]] = t;
    s.log(4, "Done.");
    e = static_cast<int>(u);
    for (int t = 0; t < e; ++t) s.wsort[t] = s.weight[s.sort[t]];
    s.free_sub();
    if (pass + 1 >= maxpass) break;
  }
  s.free_sub();

  // Final phase: basic artificial columns hand their position to the slack
  // of their row.
  int nbas = 0, nart = 0;
  for (int v = 0; v < nt; ++v)
    if (s.cbas[v] >= 0) ++nbas;
  for (int j = n - s.ndart; j < n; ++j) {
    if (s.cbas[j] < 0) continue;
    ++nart;
    if (g->col[j].len > 0) s.cbas[n + g->col[j].ind[0]] = 1;
    s.cbas[j] = BAS_SUPER;
  }
  if (nart) s.log(4, "\nSPRINT:WARNING: Forcing %d basic artificials out of basis", nart);
  if (nbas != m) s.log(4, "\nSPRINT:WARNING: final basis in not valid, %d ? %d", nbas, m);

  const int D = s.ndart;
  lt_time stamp = g->time;
  glp *fin = g;
  g->sflags &= ~SFLAG_SIFTING;
  if (D > 0) {
    freeglp(g);
    model->glp = nullptr;
    VQdelArtColumns(model, 0);
    int err = 0;
    fin = lpini(model, model->nObjSense, model->nCons, model->nVars, model->padC, model->paiAcols,
                model->dObjConst, model->panAcols, model->paiArows, model->padAcoef, model->padB,
                model->padL, model->padU, model->pszConTypes, &err);
    if (!fin) {
      model->nErrorCode = 2001;
      if (model->sol) model->sol->model_status = VQ_STATUS_LOADED;
      return 2001;
    }
    model->glp = fin;
  }
  if (model->sol) model->sol->dSimplexIters = s.cumiter;
  fin->time = stamp;
  s.log(2, "\nSPRINT:Loading final basis and re-optimizing full model\n");
  const int nn = n - D;
  for (int j = 0; j < nn && j < fin->n; ++j) fin->bpos[j] = s.cbas[j];
  for (int i = 0; i < m && i < fin->m; ++i) fin->bpos[fin->n + i] = s.cbas[n + i];
  fin->nobasis = 0;
  fin->wfact = WFACT_INIT;
  fin->iter0 = s.cumiter;
  fin->iter = 0;
  return VQsplexReoptimize(model, 1);
}
