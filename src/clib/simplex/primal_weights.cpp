// Devex and steepest-edge pricing of the primal simplex (glp.stpedg = 2).
//
// The entering column is the attractive column with the largest d^2 / w, w its
// reference weight in glp.norms. This unit keeps the weights up to date after
// every basis change (pupdnorm1 steepest edge, pupdnorm2 devex, pupdnorm3 the
// unnormalised-row rule), keeps glp.dj current from the pivot row between
// refactorisations (pupdual, pdupdrdc), maintains the pricer list of promising
// columns with its level ladder glp.pladder (pdscanfull, pdscancandy), and
// computes rows of B^-1 [A I] (pgetrow).
#include <cmath>

#include "clib/simplex/simplex.h"

#define PFX(g) (g)->phasechr, (g)->nfact, (g)->iter

namespace {

inline bool pflagged(const glp *g, int j) { return (g->cmark[j] & (CMARK_REJECT | CMARK_EXCLUDE)) != 0; }

// Price of column j with reduced cost d (0 when not attractive); free
// attractive columns report -1 through *isfree.
inline double pdprice(const glp *g, int j, double d, double eps, bool *isfree) {
  const int code = g->bpos[j];
  *isfree = false;
  if (code == BAS_FREE) {
    if (d > eps || d < -eps) {
      *isfree = true;
      return std::fabs(d);
    }
    return 0.0;
  }
  if ((code == BAS_LOWER && d < -eps) || (code == BAS_UPPER && d > eps)) {
    double w = g->norms[j];
    if (!(w > 0)) w = 1.0;
    return d * d / w;
  }
  return 0.0;
}

// Highest level k with price > pladder[k].
inline int plevel_of(const glp *g, double price) {
  int lo = 0, hi = 58;
  if (!(price > g->pladder[0])) return -1;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (price > g->pladder[mid])
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

// Weight of the leaving column (gamma_q / p^2 or its unnormalised form) from
// the pivot column, before the factors are updated.
double pgamma(glp *g, int r, int l, double p) {
  const svec *pc = g->pivcol;
  double gam = 1.0;
  if (g->norms[l] > 0) gam += p * p;
  if (pc->top < 0) {
    for (int i = 0; i < g->m; i++) {
      const double a = pc->val[i];
      if (i == r || !(std::fabs(a) > g->aijtol)) continue;
      if (g->norms[g->bhead[i]] > 0) gam += a * a;
    }
  } else {
    for (int k = 0; k < pc->top; k++) {
      const int i = pc->ind[k];
      if (i == r) continue;
      if (g->norms[g->bhead[i]] > 0) gam += pc->val[k] * pc->val[k];
    }
  }
  return gam;
}

// rho = row r of B^-1 and prow = rho [A I].
void prowr(glp *g, int r) {
  svec *w = g->wvec;
  w->top = 1;
  w->ind[0] = r;
  w->val[0] = 1.0;
  g->binvi->keep_input = 0;
  VQI_lu_btran(g, w, g->binvi);
  w->top = 0;
  // The running mean chooses the form of the next backward solve; a dense
  // result counts its actual entries, or once the mean passed the threshold
  // every later solve would stay dense however sparse rho became.
  const svec *rho = g->binvi;
  double c = rho->top;
  if (rho->top < 0) {
    int cnt = 0;
    for (int i = 0; i < g->m; ++i) cnt += std::fabs(rho->val[i]) > g->aijtol;
    c = cnt;
  }
  g->rhonz = (c + g->rhonz * g->fiter) / (g->fiter + 1.0);
  g->rhonzsum += c;
  pgetrow(g, 1);
}

template <class F>
void pforrow(glp *g, F f) {
  const svec *pr = g->pivrow;
  if (pr->top < 0) {
    const int nt = glp_nt(g);
    for (int j = 0; j < nt; j++) {
      const double a = pr->val[j];
      if (std::fabs(a) > g->aijtol) f(j, a);
    }
  } else {
    for (int k = 0; k < pr->top; k++) f(pr->ind[k], pr->val[k]);
  }
}

}  // namespace

void pgetrow(glp *g, int flag) {
  const int m = g->m, nt = glp_nt(g);
  const svec *rho = g->binvi;
  svec *pr = g->pivrow;
  double tol = g->aijtol;
  if (flag == 0 && g->npinf > 0) tol *= g->bigM;
  const int t = rho->top;
  if (t > 0 && (double)g->n * m > 3.0 * g->nonz * t) {
    double *acc = g->ratval;
    int *mark = g->ratidx;
    int nz = 0;
    for (int k = 0; k < t; k++) {
      const double v = rho->val[k];
      const svcol &row = g->rowmat[rho->ind[k]];
      for (int e = 0; e < row.len; e++) {
        const int j = row.ind[e];
        if (!mark[j]) {
          mark[j] = 1;
          pr->ind[nz++] = j;
        }
        acc[j] += v * row.val[e];
      }
    }
    int c = 0;
    for (int k = 0; k < nz; k++) {
      const int j = pr->ind[k];
      const double v = acc[j];
      acc[j] = 0.0;
      mark[j] = 0;
      if (std::fabs(v) > tol) {
        pr->ind[c] = j;
        pr->val[c] = v;
        c++;
      }
    }
    pr->top = c;
    return;
  }
  for (int j = 0; j < nt; j++) pr->val[j] = 0.0;
  if (t < 0) {
    for (int i = 0; i < m; i++) {
      const double v = rho->val[i];
      if (!(std::fabs(v) > tol)) continue;
      const svcol &row = g->rowmat[i];
      for (int e = 0; e < row.len; e++) pr->val[row.ind[e]] += v * row.val[e];
    }
  } else {
    for (int k = 0; k < t; k++) {
      const double v = rho->val[k];
      if (!(std::fabs(v) > tol)) continue;
      const svcol &row = g->rowmat[rho->ind[k]];
      for (int e = 0; e < row.len; e++) pr->val[row.ind[e]] += v * row.val[e];
    }
  }
  pr->top = -1;
}

int pdrdc(glp *g, int n, int m, const double *cost, svcol *cols, const int *status, double tol, double *rdc,
          double *duals, int *count) {
  const int nt = n + m;
  int nd = 0;
  for (int j = 0; j < nt; j++) {
    if (g->cmark[j] & CMARK_REJECT) {
      g->cmark[j] &= ~CMARK_REJECT;
      if (g->nrejcol > 0) g->nrejcol--;
      if (g->prtfg)
        VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : unrejected col %d, total: %d, %s(%d)", PFX(g), j,
                 g->nrejcol, "pdevex", 101);
    }
    const int code = status[j];
    if (code == BAS_LOWER || code == BAS_UPPER || code == BAS_FREE) {
      const svcol &c = cols[j];
      double d = cost[j];
      for (int k = 0; k < c.len; k++) d -= c.val[k] * duals[c.ind[k]];
      rdc[j] = d;
      if ((code == BAS_LOWER && d < -tol) || (code == BAS_UPPER && d > tol) ||
          (code == BAS_FREE && std::fabs(d) > tol))
        nd++;
    } else {
      rdc[j] = 0.0;
    }
  }
  if (count) *count = nd;
  g->ndinf = nd;
  return 0;
}

void pddual(glp *g) { ppdual(g); }

double pdscancandy(glp *g) {
  const double eps = ppriceeps(g);
  g->dpivj = -1;
  if (g->ncand <= 0) return 0.0;
  int best = -1, fbest = -1;
  double bp = 0.0, fp = 0.0;
  for (int k = 0; k < g->ncand; k++) {
    const int j = g->pricelist[k];
    if (pflagged(g, j)) continue;
    bool isfree;
    const double p = pdprice(g, j, g->dj[j], eps, &isfree);
    if (!(p > 0)) continue;
    if (isfree) {
      if (fbest < 0 || p > fp) {
        fbest = j;
        fp = p;
      }
    } else if (best < 0 || p > bp) {
      best = j;
      bp = p;
    }
  }
  double xd;
  const int xc = vqi_get_xray(g, &xd);
  if (xc >= 0) {
    g->dpivj = xc;
    return xd;
  }
  int choice = best;
  if (fbest >= 0 && (best < 0 || fp > bp / 100 || (g->npinf > 0 && fp > std::sqrt(eps)))) choice = fbest;
  g->dpivj = choice;
  return choice == best ? bp : fp;
}

double pdscanfull(glp *g) {
  const int nt = glp_nt(g);
  const double eps = ppriceeps(g);
  g->nfullprice++;
  if (g->prtfg & PRTFG_RATIO)
    VQlogmod(g->model, g->prtfg & PRTFG_RATIO,
             "\n%c%6d %8.0f : pricer-list #%d isempty (%d), performing full-pricing.", PFX(g), g->plevel,
             g->ncand);
  g->plevel = 0;
  g->ncand = 0;
  int *list = g->pricelist;
  int natt = 0;
  for (int j = 0; j < nt; j++) {
    if (pflagged(g, j)) continue;
    bool isfree;
    const double p = pdprice(g, j, g->dj[j], eps, &isfree);
    if (!(p > 0)) continue;
    natt++;
    if (isfree) {
      if (g->plevel != 58) {
        g->plevel = 58;
        g->ncand = 0;
      }
      list[g->ncand++] = j;
    } else if (p > g->pladder[g->plevel]) {
      const int k = plevel_of(g, p);
      if (k > g->plevel) {
        g->plevel = k;
        g->ncand = 0;
      }
      list[g->ncand++] = j;
    }
  }
  g->scannedfull = 1;
  g->ndinf = natt;
  return pdscancandy(g);
}

double pdupdrdc(glp *g) {
  const int m = g->m, n = g->n;
  const double eps = ppriceeps(g);
  g->nrdcupd += 40;
  int *nl = g->pwork;
  int nnew = 0;
  int nupd = 0;
  // Every reduced cost is kept exact; only columns outside rejection and
  // exclusion join the candidate lists.
  pforrow(g, [&](int j, double v) {
    g->dj[j] -= v;
    nupd++;
    if (!(std::fabs(v) > g->aijtol) || pflagged(g, j)) return;
    bool isfree;
    const double p = pdprice(g, j, g->dj[j], eps, &isfree);
    if (!(p > 0)) return;
    if (isfree) {
      nl[nnew++] = j;
    } else if (p > g->pladder[g->plevel]) {
      const int k = plevel_of(g, p);
      if (k > g->plevel) {
        g->ncand = 0;
        nnew = 0;
        g->plevel = k;
      }
      nl[nnew++] = j;
    }
  });
  g->nrdcupd += nupd;
  double res;
  if (g->nrdcupd > 40 * m + 10 * n) {
    if (g->prtfg & PRTFG_RATIO)
      VQlogmod(g->model, g->prtfg & PRTFG_RATIO,
               "\n%c%6d %8.0f : too many rdc[] updates. steepest-edge scalers will reset, pricer-list has %d cands",
               PFX(g), g->ncand);
    vqi_reset_norms(g, 0);
    g->nrdcupd = 0;
    g->nnormreset++;
    res = pdscanfull(g);
  } else {
    int *mark = g->ratidx;
    for (int k = 0; k < nnew; k++) mark[nl[k]] = 1;
    int c = 0;
    for (int k = 0; k < g->ncand; k++) {
      const int j = g->pricelist[k];
      if (mark[j] || pflagged(g, j)) continue;
      bool isfree;
      const double p = pdprice(g, j, g->dj[j], eps, &isfree);
      if (!(p > 0)) continue;
      if (!isfree && !(p > g->pladder[g->plevel])) continue;
      g->pricelist[c++] = j;
    }
    for (int k = 0; k < nnew; k++) {
      mark[nl[k]] = 0;
      g->pricelist[c++] = nl[k];
    }
    g->ncand = c;
    res = c > 0 ? pdscancandy(g) : pdscanfull(g);
  }
  // Apply the pending dual change so that glp.duals stays current as well.
  if (g->flagmode == 2) ppdual(g);
  g->flagmode = 1;
  return res;
}

void pupdual(glp *g) {
  svec *wv = g->wvec;
  const bool weighted = g->stpedg == 2;
  const int q = g->pivj;
  if (weighted && wv->top == 1 && g->pivi >= 0 && wv->ind[0] == g->pivi) {
    const double v = wv->val[0];
    if (q >= 0 && v != g->rdc) g->dj[q] += v - g->rdc;
    const double s = v / g->pivcoe;
    svec *pr = g->pivrow;
    if (pr->top < 0) {
      const int nt = glp_nt(g);
      for (int j = 0; j < nt; j++)
        if (std::fabs(pr->val[j]) > g->aijtol) pr->val[j] *= s;
    } else {
      for (int k = 0; k < pr->top; k++) pr->val[k] *= s;
    }
    // The change row is applied by pdupdrdc; the duals follow the change of
    // the basic cost of row r through rho = e_r B^-1 scaled alike.
    svec *rho = g->binvi;
    if (rho->top < 0) {
      for (int i = 0; i < g->m; i++) rho->val[i] *= s;
    } else {
      for (int k = 0; k < rho->top; k++) rho->val[k] *= s;
    }
    if (g->flagmode == 1) g->flagmode = 2;
    return;
  }
  if (wv->top <= 0) {
    // No change of the basic costs: nothing pending for the duals or the
    // reduced costs.
    g->binvi->top = 0;
    if (weighted) g->pivrow->top = 0;
    return;
  }
  if (weighted) {
    int k0 = 0;
    if (g->pivi >= 0 && wv->ind[0] == g->pivi) {
      const double v = wv->val[0];
      if (q >= 0 && v != g->rdc) g->dj[q] += v - g->rdc;
      k0 = 1;
    }
    for (int k = k0; k < wv->top; k++) g->dj[g->bhead[wv->ind[k]]] += wv->val[k];
  }
  g->binvi->keep_input = 0;
  VQI_lu_btran(g, wv, g->binvi);
  if (weighted) pgetrow(g, 0);
  if (g->flagmode == 1) g->flagmode = 2;
}

void pupdnorm1(glp *g) {
  const int r = g->pivi, l = g->vleave, q = g->pivj;
  const double p = g->pivcoe;
  prowr(g, r);
  // sevec = B^-T alpha_q with the true (undirected) pivot column.
  svec *pc = g->pivcol;
  svec *w = g->wvec;
  const double sg = g->spdir == 1 ? -1.0 : 1.0;
  if (pc->top < 0) {
    for (int i = 0; i < g->m; i++) w->val[i] = sg * pc->val[i];
    w->val[r] = p;
    w->top = -1;
  } else {
    for (int k = 0; k < pc->top; k++) {
      w->ind[k] = pc->ind[k];
      w->val[k] = sg * pc->val[k];
    }
    w->ind[pc->top] = r;
    w->val[pc->top] = p;
    w->top = pc->top + 1;
  }
  g->sevec->keep_input = 0;
  VQI_lu_btran(g, w, g->sevec);
  w->top = 0;
  const double gam = pgamma(g, r, l, p);
  const double gg = gam / (p * p);
  g->norms[l] = gg;
  // Dense view of sevec in the zero scratch rhs1ph1.
  double *v = g->rhs1ph1->val;
  const svec *se = g->sevec;
  const bool sdense = se->top < 0;
  const double *vv = sdense ? se->val : v;
  if (!sdense)
    for (int k = 0; k < se->top; k++) v[se->ind[k]] = se->val[k];
  const double ze = g->aijtol;
  pforrow(g, [&](int j, double a) {
    if (j == l) return;
    const svcol &c = g->col[j];
    double s = 0.0;
    for (int k = 0; k < c.len; k++) {
      const double x = vv[c.ind[k]];
      if (std::fabs(x) > ze) s += c.val[k] * x;
    }
    double wj = g->norms[j] + gg * a * a - (2 * a / p) * s;
    const double lo = 1 + gg * a * a;
    g->norms[j] = wj > lo ? wj : lo;
  });
  if (!sdense)
    for (int k = 0; k < se->top; k++) v[se->ind[k]] = 0.0;
  g->sevec->top = 0;
  g->norms[q] = 1.0;
}

void pupdnorm2(glp *g) {
  const int r = g->pivi, l = g->vleave, q = g->pivj;
  const double p = g->pivcoe;
  prowr(g, r);
  const double gg = pgamma(g, r, l, p) / (p * p);
  g->norms[l] = gg;
  pforrow(g, [&](int j, double a) {
    if (!(std::fabs(a) > g->aijtol)) return;
    const double lo = 1 + gg * a * a;
    if (g->norms[j] < lo) g->norms[j] = lo;
  });
  g->norms[q] = 1.0;
}

void pupdnorm3(glp *g) {
  const int r = g->pivi, l = g->vleave, q = g->pivj;
  const double p = g->pivcoe;
  prowr(g, r);
  const double h = pgamma(g, r, l, p);
  g->norms[l] = h / (p * p);
  pforrow(g, [&](int j, double a) {
    if (j == l) return;
    const double a2 = a * a;
    if (g->norms[j] < a2 + 1) g->norms[j] = a2 + 1;
    g->norms[j] += a2 * (h - 2);
  });
  g->norms[q] = g->col[q].len + 1.0;
}
