// Partial pricing of the primal simplex (glp.stpedg = 0).
//
// After every refactorisation a reduced-cost builder (pprdc1, pprdc2, pprdc3)
// recomputes all reduced costs and orders the columns by a magnitude class,
// highest first, into the pricer list glp.pricelist (variant 3: 101 linked
// buckets). Between refactorisations one scanner prices a short window of
// that order per iteration: pgetpj1 (whole list), pgetpj2 (attractive part),
// pgetpj3 (bucket walk), pgetp0j (first improving column), pgetpLj (the
// solution-pool list). ppscanfull is the full scan every scanner falls back
// on; ppdual keeps the simplex multipliers glp.duals current.
#include <cmath>

#include "clib/common/list.h"
#include "clib/simplex/simplex.h"

#define PFX(g) (g)->phasechr, (g)->nfact, (g)->iter

namespace {

inline bool pflagged(const glp *g, int j) { return (g->cmark[j] & (CMARK_REJECT | CMARK_EXCLUDE)) != 0; }

inline bool pcand(int code) { return code == BAS_LOWER || code == BAS_UPPER || code == BAS_FREE; }

inline double prc(const glp *g, int j) {
  const svcol &c = g->col[j];
  double s = g->cost[j];
  const double *y = g->duals;
  for (int k = 0; k < c.len; k++) s -= c.val[k] * y[c.ind[k]];
  return s;
}

inline bool pattractive(int code, double d, double eps) {
  return (code == BAS_LOWER && d < -eps) || (code == BAS_UPPER && d > eps) ||
         (code == BAS_FREE && std::fabs(d) > eps);
}

inline int pexp(double v) {
  int e;
  std::frexp(v, &e);
  return e;
}

int pkey12(int code, double d, double eps) {
  if (code == BAS_FREE) return std::fabs(d) > eps ? 100 : 99;
  double w;
  if (code == BAS_LOWER)
    w = d;
  else if (code == BAS_UPPER)
    w = -d;
  else
    return 0;
  const double aw = std::fabs(w);
  const int e = aw >= 33554432.0 ? 25 : aw < 2.9802322387695312e-8 ? -25 : pexp(aw);
  return w < 0 ? 75 + e : 25 - e;
}

int pkey3w(double w) {
  const double aw = std::fabs(w);
  const int e = aw >= 17179500000.0 ? 34 : aw < 3.051758e-06 ? -15 : pexp(aw);
  int k = w < 0 ? 65 + e : 35 - e;
  if (k < 0) k = 0;
  if (k > 100) k = 100;
  return k;
}

int pkey3(int code, double d) {
  if (code == BAS_FREE) return std::fabs(d) < 3.051758e-06 ? 99 : 100;
  if (code == BAS_LOWER) return pkey3w(d);
  if (code == BAS_UPPER) return pkey3w(-d);
  return 0;
}

void punreject(glp *g, int j) {
  g->cmark[j] &= ~CMARK_REJECT;
  if (g->nrejcol > 0) g->nrejcol--;
  if (g->prtfg)
    VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : unrejected col %d, total: %d, %s(%d)", PFX(g), j, g->nrejcol,
             "ppartial", 101);
}

// Pricing state of one scan.
struct PScan {
  double eps;
  int best = -1;
  double besto = 0.0;
  int h = -1;
  double habs = 0.0;
  int nhits = 0;
};

// Common pricing step; returns true when the column is a hit.
bool pprice(glp *g, int j, PScan &ps, bool halfrule) {
  const int code = g->bpos[j];
  if (!pcand(code)) return false;
  const double d = prc(g, j);
  if (code == BAS_FREE) {
    if (std::fabs(d) > ps.eps) {
      if (ps.h < 0 || std::fabs(d) > ps.habs) {
        ps.h = j;
        ps.habs = std::fabs(d);
      }
      g->dj[j] = d;
      return true;
    }
    return false;
  }
  const double t = code == BAS_LOWER ? 1.0 : -1.0;
  const double o = t * d;
  if (o < -ps.eps) {
    const double old = g->dj[j];
    g->dj[j] = d;
    const bool elig = !halfrule || 2 * o < t * old;
    if (elig && (ps.best < 0 || o < ps.besto)) {
      ps.best = j;
      ps.besto = o;
    }
    return true;
  }
  return false;
}

// Free-column rule: the free candidate replaces the choice when there is no
// other, when it is large in phase 1, or when it is within a factor 100.
int pfreerule(const glp *g, const PScan &ps, double thr1) {
  if (ps.h < 0) return ps.best;
  if (ps.best < 0 || (g->npinf > 0 && ps.habs > thr1) || ps.habs >= std::fabs(ps.besto) / 100) return ps.h;
  return ps.best;
}

double pvalue(const glp *g, const PScan &ps, int choice) {
  if (choice < 0) return 0.0;
  if (choice == ps.h) return -ps.habs;
  if (choice == ps.best) return ps.besto;
  return g->dj[choice];
}

// Fills the descending counting sort of columns by key (keys in g->pwork).
void pcountsort(glp *g, const int *cols, int ncols, int *out) {
  int cnt[101] = {0};
  for (int k = 0; k < ncols; k++) cnt[g->pwork[cols ? cols[k] : k]]++;
  int end[101];
  int acc = 0;
  for (int key = 100; key >= 0; key--) {
    acc += cnt[key];
    end[key] = acc;  // one past the last slot of this key's block
  }
  for (int k = 0; k < ncols; k++) {
    const int j = cols ? cols[k] : k;
    out[--end[g->pwork[j]]] = j;
  }
}

// pend after a sort: the seven classes from the best one downwards.
void psetpend(glp *g, const int *sorted, int nsorted) {
  if (g->ndinf <= 0 || nsorted <= 0) return;
  const int b = g->pwork[sorted[0]];
  int c = 0;
  while (c < nsorted && g->pwork[sorted[c]] >= b - 6) c++;
  g->pend = c > g->m ? c : g->m;
  if (g->pend > glp_nt(g)) g->pend = glp_nt(g);
}

void pbucket_append(glp *g, int b, int j) {
  g->pricelist[j] = -1;
  if (g->bktail[b] >= 0)
    g->pricelist[g->bktail[b]] = j;
  else
    g->bkhead[b] = j;
  g->bktail[b] = j;
}

// Rebuilds the buckets of variant 3 from the stored reduced costs.
void pbuckets_from_dj(glp *g) {
  const int nt = glp_nt(g);
  for (int b = 0; b <= 100; b++) g->bkhead[b] = g->bktail[b] = -1;
  for (int j = 0; j < nt; j++) {
    const int k = pkey3(g->bpos[j], g->dj[j]);
    if (k > 0) pbucket_append(g, k, j);
  }
}

}  // namespace

void ppdual(glp *g) {
  const int m = g->m;
  if (g->flagmode == 2) {
    const svec *r = g->binvi;
    if (r->top < 0) {
      const double tol = g->aijtol * (g->npinf > 0 ? g->bigM : 1.0);
      for (int i = 0; i < m; i++)
        if (std::fabs(r->val[i]) > tol) g->duals[i] += r->val[i];
    } else {
      for (int k = 0; k < r->top; k++) g->duals[r->ind[k]] += r->val[k];
    }
    g->flagmode = 1;
    return;
  }
  svec *w = g->wvec;
  for (int i = 0; i < m; i++) {
    double c = g->cost[g->bhead[i]];
    if (g->rowkind[i] == 'B')
      c -= g->bigM;
    else if (g->rowkind[i] == 'A')
      c += g->bigM;
    w->val[i] = c;
  }
  w->top = -1;
  svec *out = g->binvi;
  out->keep_input = 0;
  VQI_lu_btran(g, w, out);
  w->top = 0;
  if (out->top < 0) {
    for (int i = 0; i < m; i++) g->duals[i] = out->val[i];
  } else {
    for (int i = 0; i < m; i++) g->duals[i] = 0.0;
    for (int k = 0; k < out->top; k++) g->duals[out->ind[k]] = out->val[k];
  }
  out->top = 0;
  g->flagmode = 1;
}

void pprdc1(glp *g) {
  const int nt = glp_nt(g);
  const double eps = ppriceeps(g);
  int nd = 0;
  for (int j = 0; j < nt; j++) {
    if (g->cmark[j] & CMARK_REJECT) punreject(g, j);
    const int code = g->bpos[j];
    if (pcand(code)) {
      const double d = prc(g, j);
      g->dj[j] = d;
      if (pattractive(code, d, eps)) nd++;
      g->pwork[j] = pkey12(code, d, eps);
    } else {
      g->dj[j] = 0.0;
      g->pwork[j] = 0;
    }
  }
  g->ndinf = nd;
  pcountsort(g, nullptr, nt, g->pricelist);
}

void pprdc2(glp *g) {
  const int nt = glp_nt(g);
  long long L = 0;
  if (g->pstart > 0) {
    const long long base = g->m > g->pstart ? g->m : g->pstart;
    L = base * (3LL * g->pgrow + 3);
  }
  if (L > nt) L = 0;
  g->pgrow = (L == 0) ? 1 : g->pgrow + 1;
  if (L == 0) {
    pprdc1(g);
    psetpend(g, g->pricelist, nt);
    return;
  }
  const double eps = ppriceeps(g);
  int nd = 0, p = 0;
  for (; p < nt && nd < L; p++) {
    const int j = g->pricelist[p];
    const int code = g->bpos[j];
    if (pcand(code)) {
      const double d = prc(g, j);
      g->dj[j] = d;
      if (pattractive(code, d, eps)) nd++;
      g->pwork[j] = pkey12(code, d, eps);
    } else {
      g->dj[j] = 0.0;
      g->pwork[j] = 0;
    }
  }
  g->ndinf = nd;
  int *scratch = g->iwork2;
  for (int k = 0; k < p; k++) scratch[k] = g->pricelist[k];
  pcountsort(g, scratch, p, g->pricelist);
  psetpend(g, g->pricelist, p);
}

void pprdc3(glp *g) {
  const int nt = glp_nt(g);
  const double eps = ppriceeps(g);
  int nd = 0;
  for (int b = 0; b <= 100; b++) g->bkhead[b] = g->bktail[b] = -1;
  for (int j = 0; j < nt; j++) {
    if (g->cmark[j] & CMARK_REJECT) punreject(g, j);
    const int code = g->bpos[j];
    int k = 0;
    if (pcand(code)) {
      const double d = prc(g, j);
      g->dj[j] = d;
      if (pattractive(code, d, eps)) nd++;
      k = pkey3(code, d);
    } else {
      g->dj[j] = 0.0;
    }
    g->pwork[j] = k;
    if (k > 0) pbucket_append(g, k, j);
  }
  g->ndinf = nd;
}

double ppscanfull(glp *g) {
  const int nt = glp_nt(g);
  PScan ps;
  ps.eps = ppriceeps(g);
  int *list = g->pricelist;
  int front = 0, back = nt - 1, natt = 0;
  for (int j = 0; j < nt; j++) {
    if (pflagged(g, j)) continue;
    const int code = g->bpos[j];
    bool att = false;
    if (pcand(code)) {
      const double d = prc(g, j);
      g->dj[j] = d;
      att = pattractive(code, d, ps.eps);
      if (att) {
        if (code == BAS_FREE) {
          if (ps.h < 0 || std::fabs(d) > ps.habs) {
            ps.h = j;
            ps.habs = std::fabs(d);
          }
        } else {
          const double o = code == BAS_LOWER ? d : -d;
          if (ps.best < 0 || o < ps.besto) {
            ps.best = j;
            ps.besto = o;
          }
        }
      }
    }
    if (att) {
      list[front++] = j;
      natt++;
    } else {
      list[back--] = j;
    }
  }
  const int pend = back + 1;
  for (int j = 0; j < nt && front <= back; j++)
    if (pflagged(g, j)) list[front++] = j;
  g->pstart = 0;
  g->pend = pend;
  const int choice = pfreerule(g, ps, std::sqrt(ps.eps));
  g->scannedfull = 1;
  g->ndinf = natt;
  g->pivj = choice;
  if (g->stpedg == 0 && g->ppartial == 3 && !vqi_spx_is_poolmode(g)) pbuckets_from_dj(g);
  return pvalue(g, ps, choice);
}

// Windowed scan over list positions [start, stop) shared by pgetpj1/pgetpj2.
static double pwindow(glp *g, int stop, bool xray_each, double thr1_after, bool free_inside) {
  const int nt = glp_nt(g);
  int *list = g->pricelist;
  PScan ps;
  ps.eps = ppriceeps(g);
  const int start = g->pstart;
  int end = -1;
  bool reached_end = true;
  int choice = -1;
  double xd;
  const double sq = std::sqrt(ps.eps);
  int p = start;
  for (; p < stop; p++) {
    const int j = list[p];
    if (!pflagged(g, j)) {
      if (pprice(g, j, ps, true)) {
        list[p] = ~j;
        ps.nhits++;
      }
    }
    if (xray_each) {
      const int xc = vqi_get_xray(g, &xd);
      if (xc >= 0) {
        choice = xc;
        end = p;
        reached_end = false;
        break;
      }
    }
    if (free_inside && ps.h >= 0 && (ps.habs > sq || ps.habs >= std::fabs(ps.besto) / 100)) {
      choice = ps.h;
      end = p;
      reached_end = false;
      break;
    }
    if (!pflagged(g, j) && p - start + 1 > g->ncand && ps.nhits > 0) {
      end = p;
      reached_end = false;
      break;
    }
  }
  if (reached_end) end = (stop > start ? stop : start) - 1;
  if (choice < 0) {
    if (!xray_each) {
      const int xc = vqi_get_xray(g, &xd);
      if (xc >= 0) choice = xc;
    }
    if (choice < 0) choice = pfreerule(g, ps, thr1_after);
  }
  // Rotate the window: non-hits first, hits last, marks removed.
  if (end >= start) {
    if (reached_end && stop >= nt) {
      for (int q = start; q <= end; q++)
        if (list[q] < 0) list[q] = ~list[q];
      g->pstart = nt;
    } else {
      int *tmp = g->iwork2;
      int nh = 0, w = start;
      for (int q = start; q <= end; q++) {
        if (list[q] < 0)
          tmp[nh++] = ~list[q];
        else
          list[w++] = list[q];
      }
      for (int k = 0; k < nh; k++) list[w++] = tmp[k];
      g->pstart = end - nh + 1;
    }
  }
  if (choice < 0 && !g->scannedfull) return ppscanfull(g);
  g->pivj = choice;
  return pvalue(g, ps, choice);
}

double pgetpj1(glp *g) {
  const double eps = ppriceeps(g);
  return pwindow(g, glp_nt(g), false, std::sqrt(eps), false);
}

double pgetpj2(glp *g) {
  const double eps = ppriceeps(g);
  int stop = g->pend;
  if (stop > glp_nt(g)) stop = glp_nt(g);
  return pwindow(g, stop, true, eps > 1e-6 ? eps : 1e-6, true);
}

double pgetpj3(glp *g) {
  const int nt = glp_nt(g);
  PScan ps;
  ps.eps = ppriceeps(g);
  const double sq = std::sqrt(ps.eps);
  const int psize = VQI_lu_eta_size(g);
  int *walked = g->iwork2;
  int nwalk = 0;
  int k = 100;
  while (k > 0 && g->bkhead[k] < 0) k--;
  int j = k > 0 ? g->bkhead[k] : -1;
  int choice = -1;
  int rem = -1;
  bool stopped = false;
  double xd;
  const int maxwalk = 2 * nt + 2;
  while (k > 0 && !stopped) {
    while (j >= 0) {
      walked[nwalk++] = j;
      const int next = g->pricelist[j];
      if (!pflagged(g, j)) {
        pprice(g, j, ps, false);
        const int xc = vqi_get_xray(g, &xd);
        if (xc >= 0) {
          choice = xc;
          rem = next;
          stopped = true;
          break;
        }
        if (ps.h >= 0 && (ps.best < 0 || (g->npinf > 0 ? ps.habs > sq : ps.habs >= std::fabs(ps.besto) / 100)))
          choice = ps.h;
        else
          choice = ps.best;
      }
      j = next;
      if ((nwalk > g->ncand && (ps.best >= 0 || ps.h >= 0)) || nwalk >= maxwalk) {
        rem = j;
        stopped = true;
        break;
      }
    }
    if (stopped) break;
    k--;
    while (k > 0 && g->bkhead[k] < 0) k--;
    j = k > 0 ? g->bkhead[k] : -1;
  }
  if (stopped) {
    for (int b = k + 1; b <= 100; b++) g->bkhead[b] = g->bktail[b] = -1;
    if (rem >= 0)
      g->bkhead[k] = rem;
    else
      g->bkhead[k] = g->bktail[k] = -1;
    if (k >= 1 && k <= 99 && g->ncand > 0 && psize % g->ncand == g->ncand - 1) {
      for (int b = k; b >= 0; b--) {
        g->bkhead[b + 1] = g->bkhead[b];
        g->bktail[b + 1] = g->bktail[b];
      }
      g->bkhead[0] = g->bktail[0] = -1;
    }
  } else {
    for (int b = 0; b <= 100; b++) g->bkhead[b] = g->bktail[b] = -1;
  }
  // Walked columns go back into the buckets by their stored reduced cost.
  for (int t = 0; t < nwalk; t++) {
    const int c = walked[t];
    if (c == choice) continue;
    const int code = g->bpos[c];
    if (code != BAS_LOWER && code != BAS_UPPER) continue;
    int b = pkey3w(g->dj[c]) - 2;
    if (b < 1) b = 1;
    pbucket_append(g, b, c);
  }
  if (choice < 0 && !g->scannedfull) return ppscanfull(g);
  g->pivj = choice;
  return pvalue(g, ps, choice);
}

double pgetp0j(glp *g) {
  const int nt = glp_nt(g);
  const double eps = ppriceeps(g);
  int choice = -1;
  for (int j = 0; j < nt; j++) {
    if (pflagged(g, j)) continue;
    const int code = g->bpos[j];
    if (!pcand(code)) continue;
    const double d = prc(g, j);
    g->dj[j] = d;
    if (pattractive(code, d, eps)) {
      choice = j;
      break;
    }
  }
  g->pstart = 0;
  g->pend = nt;
  g->scannedfull = 1;
  g->ndinf = choice >= 0 ? 1 : 0;
  g->pivj = choice;
  return choice >= 0 ? g->dj[choice] : 0.0;
}

double pgetpLj(glp *g) {
  g->scannedfull = 0;
  g->ndinf = 0;
  g->pivj = -1;
  if (!g->djnul) return 0.0;
  lnode *nd = list_del_first(g->djnul);
  if (!nd) return 0.0;
  const double *p = static_cast<const double *>(lnode_get(nd));
  const int j = static_cast<int>(p - g->dj);
  if (j < 0 || j >= glp_nt(g) || g->bpos[j] < -5) {
    lnode_destroy(nd);
    return 0.0;
  }
  list_append(g->djnul, nd);
  g->pivj = j;
  return g->dj[j];
}
