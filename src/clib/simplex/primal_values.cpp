// Primal simplex basic values and row statuses (pdrhs).
//
// Keeps glp.rhs1 (values of the basic variables by row position), the row
// letters glp.rhsf ('F' free, 'B' below lower, 'X' fixed, 'L' at lower, 'N'
// between, 'U' at upper, 'A' above upper) and glp.npinf. After a pivot or a
// bound swing the values are updated along the pivot column and the change
// of the phase-1 costs of the basic variables is collected in glp.wvec, from
// which pupdual (primal_weights.cpp) updates the duals; right after a
// factorisation everything is recomputed from the bounds and right-hand sides.
#include <cmath>
#include <utility>

#include "clib/simplex/simplex.h"

// Letter of a basic variable with value x and bounds [l, u]. A variable with
// an upper bound but no lower bound is judged against its upper bound alone:
// only a variable without either bound is free ('F') and never infeasible.
static inline char pclass(const glp *g, double x, double l, double u) {
  if (l <= -g->inf) {
    if (u >= g->inf) return 'F';
    const double du = x - u;
    if (du < -g->reps) return 'N';
    if (du < g->reps) return 'U';
    return 'A';
  }
  const double dl = x - l;
  if (dl < -g->reps) return 'B';
  if (dl < g->reps) return (l == u) ? 'X' : 'L';
  const double du = x - u;
  if (du < -g->reps) return 'N';
  if (du < g->reps) return 'U';
  return 'A';
}

// Records a bound shift of column k by d (side -1 lower, -2 upper).
static void pshift_bound(glp *g, int k, int side, double d) {
  if (side == -1)
    g->lo[k] += d;
  else
    g->up[k] -= d;
  if (g->iwork[k] == 0) g->npshift++;
  g->iwork[k] = side;
  g->xwork[k] += d;
}

// Classifies row i (basic column k, value x) with the shift rule of shifted
// iterations: once feasible, a would-be infeasible variable gets its bound
// moved instead.
static inline char pclass_shift(glp *g, int k, double x, bool shifted) {
  char c = pclass(g, x, g->lo[k], g->up[k]);
  if (shifted && g->pshiftbas && (g->sflags & SFLAG_PFEAS)) {
    if (c == 'B') {
      pshift_bound(g, k, -1, (x + g->reps) - g->lo[k]);
      c = 'L';
    } else if (c == 'A') {
      pshift_bound(g, k, -2, g->up[k] - (x - g->reps));
      c = 'U';
    }
  }
  return c;
}

// Brings a solve result into dense form over m rows (scratch: glp.rowwork).
static void pdensify(glp *g, svec *v, int m) {
  if (v->top < 0) return;
  double *w = g->rowwork;
  for (int i = 0; i < m; i++) w[i] = 0.0;
  for (int k = 0; k < v->top; k++) w[v->ind[k]] = v->val[k];
  for (int i = 0; i < m; i++) {
    v->val[i] = w[i];
    w[i] = 0.0;
  }
  v->top = -1;
}

static void pdrhs_update(glp *g) {
  const int m = g->m;
  svec *wv = g->wvec;
  svec *pc = g->pivcol;
  double *x = g->xb;
  const double bigM = g->bigM;
  int nw = 0;
  int dcount = 0;
  wv->top = 0;
  const int j = g->pivj;
  // Step length along the entering direction (pivcol carries the direction).
  double step = 0.0;
  bool shifted = false;
  int r = g->pivi;
  if (r < 0) {
    if (j < 0) return;
    const double lj = g->lo[j], uj = g->up[j];
    if (g->pivjstat >= 0 && g->sbval) {
      const double v = g->sbval[g->pivjstat];
      if (lj > -g->inf || uj < g->inf) {
        if (g->spdir == 1)
          step = v - lj;
        else
          step = (uj >= g->inf) ? -(v - lj) : uj - v;
      } else {
        step = (g->spdir == 1) ? v : -v;
      }
      if (step < 0) step = -step;
    } else {
      step = uj - lj;
    }
  } else {
    const int l = g->vleave;
    wv->ind[0] = r;
    wv->val[0] = g->rdc;
    nw = 1;
    const char old = g->rowkind[r];
    if (old == 'B') {
      g->dj[l] += bigM;
      dcount--;
    } else if (old == 'A') {
      g->dj[l] -= bigM;
      dcount--;
    }
    const double xr = x[r];
    double b = (g->vleavestat == BAS_LOWER) ? g->lo[l] : g->up[l];
    if (std::fabs(b) >= g->inf) b = (g->vleavestat == BAS_LOWER) ? g->up[l] : g->lo[l];
    if (std::fabs(b) >= g->inf) b = xr;
    const double sgn = (g->spdir == 1) ? -1.0 : 1.0;
    double theta = (xr - b) / g->pivcoe;  // signed change of the entering variable
    step = theta * sgn;                    // distance along the entering direction
    if (step < 0 && (old == 'L' || old == 'U')) {
      step = 0.0;
      if (g->pshiftok) {
        step = 1e-12;
        shifted = true;
        // Leaving variable after the clamped step, its bound moved to fit it.
        const double xl = xr - step * (g->pivcoe * sgn);
        if (g->vleavestat == BAS_LOWER)
          pshift_bound(g, l, -1, xl - g->lo[l]);
        else if (g->vleavestat == BAS_UPPER)
          pshift_bound(g, l, -2, g->up[l] - xl);
      }
    }
    theta = step * sgn;
    // New value of row r: the entering variable.
    double pos = 0.0;
    if (g->pivjstat >= 0 && g->sbval)
      pos = g->sbval[g->pivjstat];
    else if (g->pivjstat == BAS_UPPER)
      pos = g->up[j];
    else if (g->pivjstat == BAS_LOWER || g->pivjstat == BAS_FIXED)
      pos = g->lo[j];
    x[r] = pos + theta;
    const char c = pclass_shift(g, j, x[r], shifted);
    g->rowkind[r] = c;
    if (c == 'B') {
      wv->val[0] -= bigM;
      dcount++;
    } else if (c == 'A') {
      wv->val[0] += bigM;
      dcount++;
    }
    if (wv->val[0] == 0.0) nw = 0;
  }
  // Every other row along the pivot column.
  const bool dense = pc->top < 0;
  const int cnt = dense ? m : pc->top;
  const double ze = g->aijtol;
  if (step != 0.0) {
    for (int k = 0; k < cnt; k++) {
      const int i = dense ? k : pc->ind[k];
      const double a = pc->val[k];
      if (dense) {
        if (a == 0.0) continue;
        if (g->zdropcol && std::fabs(a) <= ze) continue;
      }
      if (i == r) continue;
      x[i] -= step * a;
      const char old = g->rowkind[i];
      double e = 0.0;
      if (old == 'B') {
        e += bigM;
        dcount--;
      } else if (old == 'A') {
        e -= bigM;
        dcount--;
      }
      {
        const char c = pclass_shift(g, g->bhead[i], x[i], shifted);
        g->rowkind[i] = c;
        if (c == 'B') {
          e -= bigM;
          dcount++;
        } else if (c == 'A') {
          e += bigM;
          dcount++;
        }
      }
      if (e != 0.0) {
        wv->ind[nw] = i;
        wv->val[nw] = e;
        nw++;
      }
    }
  }
  g->npinf += dcount;
  if (g->npinf < 0) g->npinf = 0;
  wv->top = nw;
  if (r < 0 && nw > 0 && g->stpedg == 0) g->flagmode = 2;
  if (!vqi_spx_has_dynobj(g)) pupdual(g);
}

static void pdrhs_recompute(glp *g) {
  const int m = g->m, nt = glp_nt(g);
  double *b = g->bvec->val;
  if (g->perturb) {
    for (int i = 0; i < m; i++) b[i] = g->rhs[i] + g->bpert[i];
  } else {
    for (int i = 0; i < m; i++) b[i] = g->rhs[i];
    if (!g->keepbpert && g->bpert) {
      for (int i = 0; i <= m; i++) g->bpert[i] = 0.0;
      g->bpert2 = 0.0;
    }
  }
  for (int j = 0; j < nt; j++) {
    const int s = g->bpos[j];
    double v;
    if (s == BAS_LOWER || s == BAS_FIXED)
      v = g->lo[j];
    else if (s == BAS_UPPER)
      v = g->up[j];
    else
      continue;
    if (v == 0.0) continue;
    const svcol &c = g->col[j];
    for (int k = 0; k < c.len; k++) b[c.ind[k]] -= v * c.val[k];
  }
  for (int s = 0; s < g->numsp; s++) {
    const int j = g->sbind[s];
    const double v = g->sbval[s];
    if (v == 0.0) continue;
    const svcol &c = g->col[j];
    for (int k = 0; k < c.len; k++) b[c.ind[k]] -= v * c.val[k];
  }
  g->bvec->top = -1;
  g->wvec->top = -1;
  VQI_lu_ftran(g, g->bvec, g->wvec, 0);
  pdensify(g, g->wvec, m);
  std::swap(g->wvec->val, g->xb);
  g->wvec->top = 0;
  g->bvec->top = 0;
  int np = 0;
  for (int i = 0; i < m; i++) {
    const int k = g->bhead[i];
    const char c = pclass(g, g->xb[i], g->lo[k], g->up[k]);
    g->rowkind[i] = c;
    if (c == 'B' || c == 'A') np++;
  }
  g->npinf = np;
  if (!g->perturb && np == 0) g->sflags |= SFLAG_PFEAS;
  if (np > 0 && (g->sflags & SFLAG_PFEAS) && g->scannedfull && g->ndinf == 0) {
    g->ndinf = vqi_num_dinfs(g);
    if (g->ndinf == 0 && g->stat != XSTAT_SWITCH) psetxstat(g, XSTAT_SWITCH, "prhs", 201);
  }
  g->wfact = 0;
  g->wfactcnt[0]++;
}

void pdrhs(glp *g) {
  if (!(g->sflags & SFLAG_EPS2COND)) vqi_set_dynreps(g);
  if (g->fiter != 0)
    pdrhs_update(g);
  else
    pdrhs_recompute(g);
  if (g->phase == 1 && g->npinf == 0) {
    g->phase = 2;
    g->nphasechg++;
  } else if (g->phase != 1 && g->npinf > 0) {
    if (g->phase == 2) g->nphasechg++;
    g->phase = 1;
  }
}
