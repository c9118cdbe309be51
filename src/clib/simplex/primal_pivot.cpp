// Primal simplex pivot execution.
//
// pgetcol forward-solves the entering column and rejects it when fresh factors
// look unstable; vqi_spx_ppivot_bassta decides at which bound the leaving
// variable leaves (or that the ray is unbounded); vqi_spx_ppivot_swing and
// vqi_spx_ppivot_step record a bound swing or a basis exchange together with
// the pricing-weight update; pbasupd hands the exchange to the basis update on
// the next pass of the loop. Also: the automatic partial/devex switch (pckstp),
// the recorded unboundedness candidate (vqi_get_xray) and the count of dual
// infeasibilities (vqi_num_dinfs).
#include <cfloat>
#include <cmath>

#include "clib/common/list.h"
#include "clib/simplex/simplex.h"

#define PFX(g) (g)->phasechr, (g)->nfact, (g)->iter

// Raises the LU pivot threshold by 0.05 while it stays within [mkweps, 0.9].
static void pbump_mkweps(glp *g, int line) {
  double p = g->mkweps;
  if (VQI_lu_get_dpar(g, LUOPT_EPS_PIVREL, &p) != 0) p = g->mkweps;
  const double q = p + 0.05;
  if (q <= 0.9 && q >= g->mkweps) {
    VQI_lu_set_dpar(g, LUOPT_EPS_PIVREL, q);
    if (g->prtfg)
      VQlogmod(g->model, g->prtfg,
               "\n%c%6d %8.0f : new _mkweps:%g, fiter:%d, rcond:%g, cond2est:%g, file=%s(%d)",
               PFX(g), q, g->fiter, g->rcond, g->cond2est, "pgetcol", line);
  }
}

static void plower_refacfrq(glp *g, int above, int line) {
  if (g->refacfrq > above && g->refacfrq - 10 >= g->refacfrqmin) {
    g->refacfrq -= 10;
    if (g->prtfg)
      VQlogmod(g->model, g->prtfg,
               "\n%c%6d %8.0f : new refactfrq:%d (change:%d), fiter=%d, file=%s(%d)", PFX(g),
               g->refacfrq, -10, g->fiter, "pgetcol", line);
  }
}

int pgetcol(glp *g, int j) {
  const int m = g->m;
  const svcol &cj = g->col[j];
  svec *w = g->wvec;
  for (int k = 0; k < cj.len; k++) {
    w->ind[k] = cj.ind[k];
    w->val[k] = cj.val[k];
  }
  w->top = cj.len;
  svec *pc = g->pivcol;
  VQI_lu_ftran(g, w, pc, 1);
  w->top = 0;
  const bool dense = pc->top < 0;
  const int cnt = dense ? m : pc->top;

  if (g->fiter == 0) {
    double *s = g->rhs1ph1->val;
    const double pv = g->pvteps;
    for (int k = 0; k < cnt; k++) {
      const double a = pc->val[k];
      if (dense && !(std::fabs(a) > pv)) continue;
      const int i = dense ? k : pc->ind[k];
      const svcol &c = g->col[g->bhead[i]];
      for (int t = 0; t < c.len; t++) s[c.ind[t]] += a * c.val[t];
    }
    for (int t = 0; t < cj.len; t++) s[cj.ind[t]] -= cj.val[t];
    double maxerr = 0.0;
    auto sweep = [&](const svcol &c) {
      for (int t = 0; t < c.len; t++) {
        const double v = std::fabs(s[c.ind[t]]);
        if (v > maxerr) maxerr = v;
        s[c.ind[t]] = 0.0;
      }
    };
    for (int k = 0; k < cnt; k++) {
      const double a = pc->val[k];
      if (dense && !(std::fabs(a) > pv)) continue;
      sweep(g->col[g->bhead[dense ? k : pc->ind[k]]]);
    }
    sweep(cj);
    if (!(maxerr > pv)) maxerr = 0.0;
    const double c = std::pow(g->cond2est > 0 ? g->cond2est : 1.0, 1.5);
    const double thr = c < 1e7 ? 1e-5 : c < 1e8 ? 1e-4 : c < 1e9 ? 1e-3 : 1e-2;
    if (maxerr > thr) {
      pbump_mkweps(g, 101);
      if (g->prtfg & PRTFG_COLREJ)
        VQlogmod(g->model, g->prtfg & PRTFG_COLREJ,
                 "\n%c%6d %8.0f : WARNING: rejecting pivj=%-5d due to instable basis, "
                 "maxerr=%e, rcond: %g, mkweps=%g, unstab=%4.2f",
                 PFX(g), j, maxerr, g->rcond, g->mkweps, 0.0);
      plower_refacfrq(g, 100, 111);
      return -1;
    }
    if (maxerr > 0.1 * thr) plower_refacfrq(g, 150, 115);
  }

  const int st = g->bpos[j];
  if (st == BAS_UPPER)
    g->spdir = 1;
  else if (st == BAS_LOWER)
    g->spdir = 0;
  else if (st == BAS_FREE || st == BAS_SUPER) {
    if (g->rdc > 0)
      g->spdir = 1;
    else if (g->rdc < 0)
      g->spdir = 0;
  }
  if (dense) {
    int nz = 0;
    for (int i = 0; i < m; i++)
      if (std::fabs(pc->val[i]) > g->aijtol) nz++;
    g->pivcl = nz;
  } else {
    g->pivcl = pc->top;
  }
  if (g->spdir == 1)
    for (int k = 0; k < cnt; k++) pc->val[k] = -pc->val[k];
  if (g->pivcnchk) {
    g->pivcn = vqi_spvec_norm2(pc, m);
    if (g->pivcn > 1e14 || g->pivcn < 1e-14) {
      if (g->prtfg & PRTFG_COLREJ)
        VQlogmod(g->model, g->prtfg & PRTFG_COLREJ,
                 g->pivcn > 1e14
                     ? "\n%c%6d %8.0f : WARNING: basis near-singular, pivcn=%g, pivj=%d, pivi=%d, fiter=%d"
                     : "\n%c%6d %8.0f : WARNING: pivcol dependent, pivcn=%g, pivj=%d, pivi=%d, fiter=%d",
                 PFX(g), g->pivcn, j, g->pivi, g->fiter);
      return g->pivcnrej ? -1 : 0;
    }
  } else {
    g->pivcn = -1.0;
  }
  return 0;
}

// Row position and value of the pivot entry (pivi is a list position for a
// sparse pivot column until the exchange converts it).
static inline void ppiventry(const glp *g, int *row, double *a) {
  const svec *pc = g->pivcol;
  if (pc->top < 0) {
    *row = g->pivi;
    *a = pc->val[g->pivi];
  } else {
    *row = pc->ind[g->pivi];
    *a = pc->val[g->pivi];
  }
}

int vqi_spx_ppivot_bassta(glp *g) {
  const int q = g->pivj;
  if ((g->prtfg & PRTFG_DENSECOL) && q >= 0 && q < g->n && g->col[q].len > 0.1 * g->m)
    VQlogmod(g->model, g->prtfg & PRTFG_DENSECOL,
             "\niter:%g: Dense col[%d]=%d will enter B (act=%d), nzj=%d (%.2f) ", g->iter, q,
             g->col[q].len, g->pivcl, g->col[q].len, (double)g->col[q].len / (g->m ? g->m : 1));
  int row;
  double a;
  ppiventry(g, &row, &a);
  if (std::fabs(a) < g->pvteps) {
    if (g->prtfg)
      VQlogmod(g->model, g->prtfg,
               "\n%c%6d %8.0f : **WARNING: pivcoe=%e is too small, fiter:%d, pivj=%d, pivi=%d, "
               "kcycle:%d, file=%s(%d)",
               PFX(g), a, g->fiter, q, g->pivi, g->kcycle, "pgetcol", 201);
    if (g->fiter == 0) pbump_mkweps(g, 203);
  }
  const int l = g->bhead[row];
  g->vleave = l;
  const bool tiny = std::fabs(a) * std::fabs(g->mrat) < g->reps;
  const bool eq = g->lo[l] == g->up[l];
  int s;
  switch (g->rowkind[row]) {
    case 'A': s = a >= 0 ? (eq ? BAS_FIXED : BAS_UPPER) : BAS_FREE; break;
    case 'B': s = a >= 0 ? BAS_FREE : (eq ? BAS_FIXED : BAS_LOWER); break;
    case 'L': s = a >= 0 ? BAS_LOWER : (tiny ? BAS_LOWER : BAS_UPPER); break;
    case 'N': s = a >= 0 ? BAS_LOWER : BAS_UPPER; break;
    case 'U': s = a >= 0 ? (tiny ? BAS_UPPER : BAS_LOWER) : BAS_UPPER; break;
    case 'X': s = BAS_FIXED; break;
    default: s = BAS_FREE; break;
  }
  // A column made nonbasic free would be placed at zero by the next
  // recomputation; one with a finite bound leaves at that bound instead.
  if (s == BAS_FREE) {
    if (g->up[l] < g->inf)
      s = BAS_UPPER;
    else if (g->lo[l] > -g->inf)
      s = BAS_LOWER;
  }
  g->vleavestat = s;
  if ((s == BAS_LOWER && g->lo[l] <= -g->inf) || (s == BAS_UPPER && g->up[l] >= g->inf)) {
    g->pivi = -2;
    g->pivj = -1;
    if (g->stat != XSTAT_UNB) psetxstat(g, XSTAT_UNB, "pgetcol", 241);
    g->stat = XSTAT_UNB;
  }
  return 0;
}

static inline void pcolstats(glp *g) {
  g->pcolnz = (g->pivcl + g->pcolnz * g->fiter) / (g->fiter + 1.0);
  g->pcolnzsum += g->pivcl;
  g->fiter++;
  g->iter += 1;
  g->sflags &= ~SFLAG_BASRESTORED;
}

int vqi_spx_ppivot_swing(glp *g) {
  const int j = g->pivj;
  pcolstats(g);
  if (g->numsp > 0) {
    g->numsp--;
    g->pivjstat = g->numsp;
  } else {
    g->pivjstat = g->bpos[j];
  }
  if (g->prtfg & PRTFG_RATIO)
    VQlogmod(g->model, g->prtfg & PRTFG_RATIO,
             "\n%c%6d %8.0f :Switch bound clb=%e cub=%e cbas=%d mrat=%g, fiter=%u", PFX(g),
             g->lo[j], g->up[j], g->bpos[j], g->mrat, (unsigned)g->fiter);
  const double l = g->lo[j], u = g->up[j];
  const int old = g->bpos[j];
  int s;
  if (l <= -g->inf && u >= g->inf)
    s = BAS_FREE;
  else if (g->spdir == 0 && u < g->inf)
    s = BAS_UPPER;
  else
    s = BAS_LOWER;
  if (s == old && g->pivjstat < 0) {
    g->pivj = -1;
    return 0;
  }
  if (g->pshiftok && g->iwork && g->iwork[j] != 0) {
    if (s == BAS_UPPER) {
      g->lo[j] = g->lob[j];
      if (g->prtfg && std::fabs(g->upb[j] - g->up[j]) > DBL_EPSILON)
        VQlogmod(g->model, g->prtfg, "\nWARNING: pivj=%d, fabs(cub0[pivj]-cub[pivj])=%g > DBL_EPSILON",
                 j, std::fabs(g->upb[j] - g->up[j]));
    } else {
      g->up[j] = g->upb[j];
      if (g->prtfg && std::fabs(g->lob[j] - g->lo[j]) > DBL_EPSILON)
        VQlogmod(g->model, g->prtfg, "\nWARNING: pivj=%d, fabs(clb0[pivj]-clb[pivj])=%g > DBL_EPSILON",
                 j, std::fabs(g->lob[j] - g->lo[j]));
    }
    g->iwork[j] = 0;
    g->xwork[j] = 0.0;
    if (g->npshift > 0) g->npshift--;
  }
  g->bpos[j] = s;
  return 0;
}

int vqi_spx_ppivot_step(glp *g) {
  pcolstats(g);
  svec *pc = g->pivcol;
  if (pc->top < 0) {
    g->pivcoe = pc->val[g->pivi];
    pc->val[g->pivi] = 0.0;
  } else {
    const int k = g->pivi, last = pc->top - 1;
    g->pivcoe = pc->val[k];
    const int row = pc->ind[k];
    pc->ind[k] = pc->ind[last];
    pc->val[k] = pc->val[last];
    pc->top = last;
    g->pivi = row;
  }
  if (g->spdir == 1) g->pivcoe = -g->pivcoe;
  const int q = g->pivj, r = g->pivi, l = g->vleave;
  const bool pool = vqi_spx_is_poolmode(g);
  const double s = std::fabs(g->pivcoe) * g->mrat;
  const double e = std::fmin(g->reps, g->pvteps);
  const bool deg = g->degobj ? (-g->ceps < s * g->rdc && s * g->rdc < g->ceps) : (-e < s && s < e);
  const int oldst = g->bpos[q];
  if (deg && oldst != BAS_FREE && g->rowkind[r] != 'X' && !pool) g->toldeg++;
  if (g->numsp > 0) {
    g->numsp--;
    g->pivjstat = g->numsp;
  } else {
    g->pivjstat = oldst;
  }
  g->bpos[q] = r;
  g->bpos[l] = g->vleavestat;
  g->bhead[r] = q;
  if (pool && g->djnul) {
    lnode *nd = list_last(g->djnul);
    if (nd) lnode_put(nd, &g->dj[l]);
  }
  if (g->stpedg == 0 && g->ppartial == 3) {
    const double v = std::fabs(g->dj[q] / g->pivcoe);
    int b;
    if (v >= 1.71795e10)
      b = 1;
    else if (v < 3.051758e-06)
      b = 45;
    else {
      int ex;
      std::frexp(v, &ex);
      b = 20 - ex;
      if (b < 1) b = 1;
      if (b > 100) b = 100;
    }
    g->pricelist[l] = -1;
    if (g->bktail[b] >= 0)
      g->pricelist[g->bktail[b]] = l;
    else
      g->bkhead[b] = l;
    g->bktail[b] = l;
  }
  if (g->stpedg == 2) {
    if (g->ppricing == 1)
      pupdnorm1(g);
    else if (g->ppricing == 3)
      pupdnorm3(g);
    else
      pupdnorm2(g);
  }
  return 0;
}

int pbasupd(glp *g) {
  if (g->wfactchk && g->wfact == 0) {
    const int w = VQI_lu_get_wfact(g);
    if (w > 0 && w < WFACT_COUNT) {
      psetwfact(g, w, "pgetcol", 401);
    }
  }
  int s = 0;
  // A back end that keeps answering "singular" or "out of space" cannot loop
  // the solve forever: after many attempts the failure is numerical.
  for (int tries = 0;; tries++) {
    s = VQI_spx_bupdate(g);
    if (s != 1 && s != 4) break;
    if (tries >= 50) {
      s = 3;
      break;
    }
  }
  if (s == 2) {
    if (g->prtfg) VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f :**Out of memory (rtnval:%d).", PFX(g), s);
    return 2;
  }
  if (s == 3) {
    if (g->prtfg) VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f :**Numeric difficulty (rtnval:%d).", PFX(g), s);
    return 3;
  }
  if (g->flagmode == 1) g->flagmode = 2;
  return s;
}

void pckstp(glp *g) {
  const int w = g->wfact;
  if (w == 0 || g->iter == 0 || g->numsp != 0) return;
  if (w == WFACT_CHKOPT || w == WFACT_CHKFSB || w == WFACT_NUMERR || w == WFACT_CHKUNB) return;
  if (g->iter == g->olditer) return;
  const double m = g->m > 0 ? g->m : 1;
  const double lnz = VQI_lu_num_lnonz(g), unz = VQI_lu_num_unonz(g);
  const double f0 = lnz + unz - 1.5 * m;
  const double fill = f0 * f0 / (g->nonz > 0 ? g->nonz : 1) / m;
  const double deg = (g->toldeg - g->olddeg) / (g->iter - g->olditer);
  if (g->stpedg == 0 && !vqi_spx_has_dynobj(g)) {
    if (deg + fill > 1.2 || g->iter > g->m + g->n) {
      if (g->prtfg) VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : switch to devex", PFX(g));
      g->stpedg = 2;
      vqi_reset_norms(g, 0);
    }
  } else if (g->phase == 1 && g->npinf == 0) {
    g->phase = 2;
    if (deg + fill < 1 && g->iter < g->m + g->n) {
      if (g->prtfg) VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : switch to partial", PFX(g));
      g->stpedg = 0;
    }
  }
}

int vqi_get_xray(glp *g, double *dj) {
  const int q = g->xray;
  if (q < 0) return -1;
  const double t = ppriceeps(g);
  int res = -1;
  if (g->npinf == 0) {
    const double d = g->dj[q];
    const int s = g->bpos[q];
    const bool att = !(g->cmark[q] & (CMARK_REJECT | CMARK_EXCLUDE)) &&
                     ((s == BAS_FREE && std::fabs(d) > t) || (s == BAS_LOWER && d < -t) ||
                      (s == BAS_UPPER && d > t));
    if (att) {
      g->sflags |= SFLAG_XRAY;
      *dj = d;
      if (g->prtfg)
        VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : pchuzc will try pivj=%d rdc=%g, cbas=%d as xray, ceps=%g",
                 PFX(g), q, d, s, g->ceps);
      return q;
    }
    vqi_exclude_col(g, q, "pgetcol", 501);
  }
  g->xray = -1;
  return res;
}

int vqi_num_dinfs(glp *g) {
  const double t = ppriceeps(g);
  const int nt = glp_nt(g);
  int c = 0;
  for (int j = 0; j < nt; j++) {
    const int s = g->bpos[j];
    const double d = g->dj[j];
    if ((s == BAS_FREE && std::fabs(d) > t) || (s == BAS_UPPER && d > t) || (s == BAS_LOWER && d < -t)) c++;
  }
  return c;
}
