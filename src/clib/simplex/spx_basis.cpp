// Basis handling of a simplex instance: loading caller statuses into the
// instance's basis arrays, repairing a basis with the wrong number of basic
// variables, verifying the resident basis, and recomputing primal values,
// near-zero reduced costs and pricing weights from a basis.
#include <cmath>
#include <cstring>
#include <vector>

#include "clib/base/model.h"
#include "clib/common/list.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"

namespace {

constexpr const char *kFile = "spx_basis.cpp";

inline char phase_letter(const glp *g) { return g->phasechr ? g->phasechr : '*'; }

// Numbers the basic variables in index order: bpos and bhead agree afterwards.
void renumber_basis(glp *g) {
  const int nt = g->n + g->m;
  int k = 0;
  for (int v = 0; v < nt; ++v) {
    if (g->bpos[v] >= 0) {
      if (k < g->m) {
        g->bpos[v] = k;
        g->bhead[k] = v;
      }
      ++k;
    }
  }
}

}  // namespace

int vqi_minifix_bas(glp *g, const char *who) {
  if (!g) return 0;
  VQlogmod(g->model, g->prtfg, "\n%s is fixing resident basis... ", who ? who : "");
  const int n = g->n, m = g->m, nt = n + m;
  int b = 0;
  for (int v = 0; v < nt; ++v)
    if (g->bpos[v] >= 0) ++b;
  if (b > m) {
    VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f :WARNING: dropping %d basic columns (m=%d,#basics=%d)",
             phase_letter(g), g->nfact, g->iter, b - m, m, b);
    for (int v = n; v < nt && b > m; ++v)
      if (g->bpos[v] >= 0) {
        g->bpos[v] = BAS_LOWER;
        --b;
      }
    for (int v = 0; v < n && b > m; ++v)
      if (g->bpos[v] >= 0) {
        g->bpos[v] = (g->lo[v] <= -g->inf && g->up[v] >= g->inf) ? BAS_FREE : BAS_LOWER;
        --b;
      }
  } else if (b < m) {
    VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f :WARNING: adding %d slack columns (m=%d,#basics=%d)",
             phase_letter(g), g->nfact, g->iter, m - b, m, b);
    for (int v = n; v < nt && b < m; ++v)
      if (g->bpos[v] < 0) {
        g->bpos[v] = b;
        g->bhead[b] = v;
        ++b;
      }
  }
  return b;
}

int vqi_load_basis(glp *g, const int *rowstat, int m, const int *colstat, int n, int *nbasic) {
  if (!g || !rowstat || !colstat) return 2010;
  int k = 0;
  auto place = [&](int v) {
    if (k < g->m) {
      g->bpos[v] = k;
      g->bhead[k] = v;
    } else {
      // A basic status beyond the m-th position is counted but not placed:
      // the variable leaves the basis at a defined nonbasic status.
      g->bpos[v] = (v < g->n && g->lo[v] <= -g->inf && g->up[v] >= g->inf) ? BAS_FREE : BAS_LOWER;
    }
    ++k;
  };
  for (int j = 0; j < n && j < g->n; ++j) {
    const int s = colstat[j];
    const bool flip = g->flipped && g->flipped[j];
    if (s == -1) g->bpos[j] = flip ? BAS_UPPER : BAS_LOWER;
    else if (s == -2) g->bpos[j] = flip ? BAS_LOWER : BAS_UPPER;
    else if (s == -3) g->bpos[j] = BAS_FREE;
    else if (s >= 0) place(j);
    else if (g->lo[j] <= -g->inf && g->up[j] >= g->inf) g->bpos[j] = BAS_FREE;
    else if (g->up[j] < g->inf && std::fabs(g->lo[j]) > std::fabs(g->up[j])) g->bpos[j] = BAS_UPPER;
    else g->bpos[j] = BAS_LOWER;
  }
  int v = n;
  if (g->objrow) {
    if (g->objrow_keep && g->m > 0) {
      g->bpos[v] = g->m - 1;
      g->bhead[g->m - 1] = v;
    } else {
      g->bpos[v] = BAS_FREE;
    }
    ++v;
  }
  for (int i = 0; i < m; ++i, ++v) {
    const int s = rowstat[i];
    if (s == -1 || s == -4) g->bpos[v] = BAS_LOWER;
    else if (s == -3) g->bpos[v] = BAS_FREE;
    else if (s >= 0) place(v);
    else {
      if (nbasic) *nbasic = k;
      return 2045;
    }
  }
  if (g->objrow && g->objrow_keep && v < g->n + g->m) g->bpos[v] = BAS_LOWER;
  const int mm = g->m - ((g->objrow && g->objrow_keep) ? 1 : 0);
  if (k != mm) {
    k = vqi_minifix_bas(g, "vqi_load_basis");
    renumber_basis(g);
  }
  if (nbasic) *nbasic = k;
  return 0;
}

bool vqi_glp_fits_model(const glp *g, const Model *m, int rows) {
  return g && m && !g->fromprep && !(g->sflags & (SFLAG_SIFTING | SFLAG_OBJROW)) && g->n == m->nVars &&
         g->m == rows;
}

int vqi_set_col_bound(glp *g, int j, double v, int lower, int code) {
  if (!g || j < 0 || j >= g->n) return 1;
  const double inf = g->inf;
  // The value in the instance's units: scaled, and mirrored for a column
  // that the builder mirrored (its bounds are [-u, -l]).
  double s;
  if (lower ? v <= -inf : v >= inf) s = lower ? -inf : inf;
  else s = (g->scale && g->cscale) ? v / g->cscale[j] : v;
  const bool flip = g->flipped && g->flipped[j];
  double lo = g->lo[j], up = g->up[j];
  if (!flip) {
    (lower ? lo : up) = s;
  } else if (lower) {
    up = s <= -inf ? inf : -s;
  } else {
    lo = s >= inf ? -inf : -s;
  }
  if (lo == g->lo[j] && up == g->up[j]) return 0;
  // A column that loses its last finite lower bound would have to be
  // mirrored, and one that becomes or stops being free changes its marks:
  // the builder does both, so such a change asks for a new instance.
  const bool wasFree = g->lo[j] <= -inf && g->up[j] >= inf, isFree = lo <= -inf && up >= inf;
  if (wasFree != isFree || (lo <= -inf && up < inf)) return 1;
  g->lo[j] = lo;
  g->up[j] = up;
  if (g->bpos[j] >= 0 || isFree) return 0;
  // A nonbasic column sits at a bound that exists: the side the model's
  // basis code names (mirrored for a mirrored column), else the bound of
  // smaller magnitude.
  int st;
  if (code == -1) st = flip ? BAS_UPPER : BAS_LOWER;
  else if (code == -2) st = flip ? BAS_LOWER : BAS_UPPER;
  else st = (up < inf && std::fabs(up) < std::fabs(lo)) ? BAS_UPPER : BAS_LOWER;
  if (st == BAS_UPPER && up >= inf) st = BAS_LOWER;
  if (st == BAS_LOWER && lo <= -inf) st = BAS_UPPER;
  g->bpos[j] = st;
  return 0;
}

int vqi_copy_inibas(glp *g, const int *status, int mode) {
  if (!g || !status) return 0;
  const int nt = g->n + g->m;
  int k = 0, extra = 0;
  for (int i = 0; i < nt; ++i) {
    const int s = status[i];
    const bool fixed = g->lo[i] == g->up[i];
    const bool freev = g->lo[i] <= -g->inf && g->up[i] >= g->inf;
    if (s < 0) {
      g->bpos[i] = fixed ? BAS_FIXED : (freev ? BAS_FREE : s);
    } else if (k < g->m) {
      g->bhead[k] = i;
      g->bpos[i] = k;
      if (mode == 1 && g->rowkind) g->rowkind[k] = 'N';
      ++k;
    } else {
      VQlogmod(g->model, 1,
               "\nWARNING: vqi_copy_inibas detected invalid initial basis, nbas(+)=%d < m=%d ??, cbas[%d]=%d, changing as",
               k + extra, g->m, i, s);
      int ns = freev ? BAS_FREE : (fixed ? BAS_FIXED : (g->lo[i] > -g->inf ? BAS_LOWER : BAS_UPPER));
      g->bpos[i] = ns;
      VQlogmod(g->model, 1, " cbas[%d]=%d, ok.", i, ns);
      ++extra;
    }
  }
  return k;
}

int countbas(glp *g, const char *who) {
  if (!g) return 0;
  VQlogmod(g->model, g->prtfg, "\n%s is verifying resident basis... ", who ? who : "");
  const int nt = g->n + g->m;
  int b = 0;
  for (int v = 0; v < nt; ++v)
    if (g->bpos[v] >= 0) ++b;
  const int top = g->simhist ? g->simhist->top : -1;
  const unsigned long long bh = g->bhash;
  if (b != g->m) {
    VQlogmod(g->model, g->prtfg, "failed (top:%d, bhash:%llx)", top, bh);
    VQlogmod(g->model, g->prtfg,
             b > g->m ? "\n%c%6d %8.0f :WARNING: countbas found too many basic columns (m=%d,#basics=%d)"
                      : "\n%c%6d %8.0f :WARNING: countbas found too few basic columns (m=%d,#basics=%d)",
             phase_letter(g), g->nfact, g->iter, g->m, b);
    return b > g->m ? 1 : 2;
  }
  VQlogmod(g->model, g->prtfg, "ok (top:%d, bhash:%llx)", top, bh);
  if (g->objrow_keep && g->m > 0 && g->n > 0)
    VQlogmod(g->model, g->prtfg, "\nchksolution: pi_m=%g, cbas[%d]=%d, rbas[%d]=%d",
             g->dj ? g->dj[g->n + g->m - 1] : 0.0, g->n - 1, g->bpos[g->n - 1], g->m - 1,
             g->bhead[g->m - 1]);
  return 0;
}

void vqi_verify_objrow_bas(glp *g) {
  if (!g || (g->sflags & SFLAG_POLISH_SWITCH) || !g->objrow_keep || g->m < 1) return;
  const int v = (g->sflags & SFLAG_OBJCUT) ? g->n + g->m - 1 : g->n - 1;
  const int last = g->m - 1;
  if (v < 0 || (g->bpos[v] == last && g->bhead[last] == v)) return;
  // Put the objective variable at the last basis position; the variable that
  // held that position moves to the objective variable's old position, or
  // leaves the basis at its lower bound when the objective variable was not
  // basic.
  const int other = g->bhead[last];
  const int oldpos = g->bpos[v];
  if (oldpos >= 0 && oldpos < g->m) {
    g->bhead[oldpos] = other;
    if (other >= 0) g->bpos[other] = oldpos;
  } else if (other >= 0) {
    g->bpos[other] = BAS_LOWER;
  }
  g->bpos[v] = last;
  g->bhead[last] = v;
  g->wfact = WFACT_REFACT;
}

int vqi_calc_primal(glp *g, double *x, int withpert, int *ninf) {
  if (!g || !x) return 2010;
  const int m = g->m, nt = g->n + g->m;
  svec *r = g->wvec, *out = g->blist;
  if (!r || !out) return 2015;
  double *rv = r->val;
  for (int i = 0; i < m; ++i) rv[i] = g->rhs[i] + ((withpert && g->bpert) ? g->bpert[i] : 0.0);
  auto sub_col = [&](int j, double xv) {
    if (xv == 0.0) return;
    const svcol &c = g->col[j];
    for (int k = 0; k < c.len; ++k) rv[c.ind[k]] -= c.val[k] * xv;
  };
  for (int k = 0; k < g->nsuperbas; ++k) sub_col(g->sbind[k], g->sbval[k]);
  for (int j = 0; j < nt; ++j) {
    int s = g->bpos[j];
    if (s == BAS_LOWER || s == BAS_FIXED) sub_col(j, g->lo[j]);
    else if (s == BAS_UPPER) sub_col(j, g->up[j]);
  }
  r->top = -1;
  int rc = VQI_lu_ftran(g, r, out, 0);
  if (rc) return rc;
  std::vector<double> bvals(static_cast<size_t>(m > 0 ? m : 1), 0.0);
  if (out->top >= 0) {
    for (int k = 0; k < out->top; ++k) bvals[static_cast<size_t>(out->ind[k])] = out->val[k];
  } else {
    for (int i = 0; i < m; ++i) bvals[static_cast<size_t>(i)] = out->val[i];
  }
  int cnt = 0;
  for (int i = 0; i < m; ++i) {
    int v = g->bhead[i];
    if (v < 0 || g->lo[v] <= -g->inf) continue;
    double bi = bvals[static_cast<size_t>(i)];
    if (bi < g->lo[v] - g->reps || (bi >= g->lo[v] + g->reps && bi >= g->up[v] + g->reps)) ++cnt;
  }
  if (ninf) *ninf = cnt;
  return compsol(g, bvals.data(), x);
}

void vqi_calc_djnul(glp *g, const int *status, const double *dj, int *count, double tol) {
  if (!g || !status || !dj || !count) return;
  if (g->oprfree_10) tol *= g->oscal;
  if (g->npinf) tol *= g->bigM;
  *count = 0;
  const int nt = g->n + g->m;
  for (int i = 0; i < nt; ++i) {
    if (g->cmark[i] & CMARK_REJECT) {
      g->cmark[i] &= ~CMARK_REJECT;
      g->nrejcol -= 1;
      VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : unrejected col %d, total: %d, %s(%d)",
               g->phasechr, g->nfact, g->iter, i, g->nrejcol, kFile, __LINE__);
    }
    const int s = status[i];
    if ((s == -1 || s == -2 || s == -3) && std::fabs(dj[i]) <= tol && g->col[i].len > 0) {
      *count += 1;
      if (g->djnul) {
        lnode *node = lnode_create(const_cast<double *>(dj + i));
        if (node) list_append(g->djnul, node);
      }
    }
  }
}

void vqi_restore_pertold(glp *g) {
  if (!g) return;
  const size_t nt = static_cast<size_t>(g->n + g->m), m = static_cast<size_t>(g->m);
  if (g->usedual) {
    if (g->cshift && g->cshift0) std::memcpy(g->cshift, g->cshift0, nt * sizeof(double));
    if (g->dnorms && g->dnorms0) std::memcpy(g->dnorms, g->dnorms0, m * sizeof(double));
  } else {
    if (g->norms && g->norms0) std::memcpy(g->norms, g->norms0, nt * sizeof(double));
    // The right-hand-side perturbation has no saved copy in this instance.
  }
}

int vqi_reset_norms(glp *g, int restore) {
  if (!g) return 0;
  const int nt = g->n + g->m;
  if (g->stpedg == 1 && g->dnorms) {
    if (g->iter == 0.0 || !g->dnorms0) {
      for (int i = 0; i < g->m; ++i) g->dnorms[i] = 1.0;
    } else {
      std::memcpy(g->dnorms, g->dnorms0, static_cast<size_t>(g->m) * sizeof(double));
    }
  } else if (g->stpedg == 2 && g->norms) {
    if (g->ppricing == -1 || g->ppricing == 1 || g->ppricing == 2) {
      for (int j = 0; j < nt; ++j) g->norms[j] = g->bpos[j] >= 0 ? 0.0 : 1.0;
      g->normcnt = 5000;
    } else if (g->ppricing == 3) {
      for (int j = 0; j < nt; ++j) g->norms[j] = g->bpos[j] >= 0 ? 0.0 : g->col[j].len;
      g->normcnt = 5000;
    }
  }
  g->nnormreset += 1;
  if (restore) vqi_restore_pertold(g);
  return 0;
}
