// Basis recovery and saved bases. When a refactorisation finds the basis
// singular the simplex continues from a basis it can factorise: method 1
// returns to the fallback basis, method 2 replaces each dependent column by
// the logical column of an uncovered row, method 3 undoes the pivots made
// since the previous factorisation. Also the two saved bases of an instance
// (fallback and best) with their save and restore operations, and the
// roll-back of pivots through the pivot-history ring.
#include <algorithm>
#include <cstring>

#include "clib/base/alloc.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

namespace {

const char *const kUnit = "bupdate";

int hist_top(const glp *g) { return g->simhist ? g->simhist->top : -1; }

// Nothing to recover on the slack basis: reset the pricing weights to their
// starting values.
bool identity_basis(glp *g) {
  if (!g->nobasis) return false;
  if (g->stpedg == 1 && g->dnorms)
    for (int i = 0; i < g->m; ++i) g->dnorms[i] = 1.0;
  if (g->stpedg == 2 && g->norms)
    for (int j = 0; j < g->n + g->m; ++j) g->norms[j] = j < g->n ? 1.0 : 0.0;
  return true;
}

void flip_swing(glp *g, int j, bool warn) {
  int &st = g->bpos[j];
  if (st == BAS_LOWER)
    st = BAS_UPPER;
  else if (st == BAS_UPPER)
    st = BAS_LOWER;
  else if (warn)
    VQlogmod(g->model, g->prtfg, "\nWARNING: swing bound cbas[%d]=%d, lb=%g, ub=%g", j, st, g->lo[j], g->up[j]);
}

inline char row_letter(const glp *g, int v) {
  const double lb = g->lo[v];
  return (lb <= -g->inf || lb >= g->inf) ? 'F' : 'N';
}

}  // namespace

void vqi_undo_failed_pivot(glp *g) {
  if (!g || g->pivi == -2 || g->pivj < 0) return;
  if (g->pivi >= 0) {
    g->bpos[g->vleave] = g->pivi;
    g->bhead[g->pivi] = g->vleave;
    g->bpos[g->pivj] = g->pivjstat;
    if (g->rowkind) g->rowkind[g->pivi] = row_letter(g, g->vleave);
  } else {
    flip_swing(g, g->pivj, false);
  }
  VQlogmod(g->model, g->prtfg & PRTFG_LUTRACE,
           "\n%c%6d %8.0f :Previous basis is restored, pivi:%d, in:%d, out:%d (rej:%d)", vqi_logchar(g), g->nfact,
           g->iter, g->pivi, g->vleave, g->pivj, 1);
  vqi_reject_col(g, g->pivj, kUnit, 301);
}

int VQI_spx_save_curbas(glp *g, SavedBasis *sb) {
  if (!g || !sb) return 0;
  const int nt = g->n + g->m;
  if (!sb->cbas && IntCalloc(&sb->cbas, static_cast<uint64_t>(nt > 0 ? nt : 1), "lu_recover.cpp", __LINE__))
    return 2;
  sb->iter = g->iter;
  sb->hist_idx = hist_top(g);
  sb->cond2est = g->cond2est;
  sb->rcond = g->rcond;
  int changes = 0;
  for (int j = 0; j < nt; ++j) {
    if (sb->nused && g->bpos[j] < 0 && g->bpos[j] != sb->cbas[j]) ++changes;
    sb->cbas[j] = g->bpos[j];
  }
  // Perturbation snapshot, each only where the instance keeps the copy.
  if (g->cshift && g->cshift0) std::memcpy(g->cshift0, g->cshift, sizeof(double) * static_cast<size_t>(nt));
  if (g->bpert && g->bpert0) std::memcpy(g->bpert0, g->bpert, sizeof(double) * static_cast<size_t>(g->m));
  if (g->stpedg == 2 && g->norms && g->norms0)
    std::memcpy(g->norms0, g->norms, sizeof(double) * static_cast<size_t>(nt));
  if (g->stpedg == 1 && g->dnorms && g->dnorms0)
    std::memcpy(g->dnorms0, g->dnorms, sizeof(double) * static_cast<size_t>(g->m));
  if (changes) {
    sb->nused = 0;
  } else if (sb->nused) {
    VQlogmod(g->model, g->prtfg & PRTFG_LUTRACE,
             "\n%c%6d %8.0f :WARNING: current basis already the fallback basis, top:%d, bhash=%llx", vqi_logchar(g),
             g->nfact, g->iter, hist_top(g), static_cast<unsigned long long>(g->bhash));
    return 0;
  }
  VQlogmod(g->model, g->prtfg & PRTFG_LUTRACE,
           "\n%c%6d %8.0f :Saved current basis as the %s basis, top:%d, cond2est:%g, rcond:%g, bhash=%llx",
           vqi_logchar(g), g->nfact, g->iter, sb->isbest ? "best" : "fallback", hist_top(g), g->cond2est, g->rcond,
           static_cast<unsigned long long>(g->bhash));
  return 0;
}

int vqi_restore_bas(glp *g, SavedBasis *sb) {
  if (!g || !sb) return 3;
  if (!sb->cbas) return 3;  // nothing was ever saved into this record
  ++sb->nused;
  ++sb->ncalls;
  g->sflags |= SFLAG_BASRESTORED;
  const int nt = g->n + g->m;
  const bool dual = g->isdual != 0;
  for (int j = 0; j < nt; ++j) {
    int st = sb->cbas[j];
    if (st < 0) {
      if (g->dualphase == DPHASE_3) {
        const double lb = g->lo[j], ub = g->up[j];
        if (lb <= -g->inf || (dual && lb <= -g->bndinf))
          st = BAS_FREE;
        else if (ub >= g->inf || (dual && ub >= g->bndinf))
          st = BAS_LOWER;
      }
      g->bpos[j] = st;
    } else {
      g->bpos[j] = st;
      if (st < g->m) {
        g->bhead[st] = j;
        if (!dual && g->rowkind) g->rowkind[st] = g->lo[j] <= -g->inf ? 'F' : 'N';
      }
    }
  }
  if (dual) reset_nnb(g);
  g->crcflag = 1;
  VQlogmod(g->model, g->prtfg,
           "\n%c%6d %8.0f : restored fallback basis (#nused:%d, #ncalls:%d, iter-saved:%g, hist_idx:%d, "
           "cond2est:%g, rcond:%g, bhash:%llx)",
           vqi_logchar(g), g->nfact, g->iter, sb->nused, sb->ncalls, sb->iter, sb->hist_idx, sb->cond2est, sb->rcond,
           0ULL);
  int rc = vqi_reset_norms(g, 1);
  if (g->npshift) vqi_remove_pshifts(g);
  return rc;
}

int vqi_restore_oldbas(glp *g) { return g ? vqi_restore_bas(g, &g->oldbas) : 3; }
int vqi_restore_bestbas(glp *g) { return g ? vqi_restore_bas(g, &g->bestbas) : 3; }

int vqi_restore_prevbas(glp *g, int rej) {
  if (!g) return -1;
  simhist_t *h = g->simhist;
  const int top = h ? h->top : -1;
  const char lc = vqi_logchar(g);
  if (top < 0) {
    VQlogmod(g->model, g->prtfg & PRTFG_LUTRACE,
             "\n%c%6d %8.0f : WARNING: cannot rollback, no iterations were logged (top:%d)", lc, g->nfact, g->iter,
             top);
    return -1;
  }
  if (top == h->tail) {
    VQlogmod(g->model, g->prtfg & PRTFG_LUTRACE, "\n%c%6d %8.0f : WARNING: cannot rollback, reached to tail:%d (top:%d)",
             lc, g->nfact, g->iter, h->tail, top);
    return -1;
  }
  const simhistrec e = h->rec[top];
  const int nt = g->n + g->m;
  if (e.pivj < 0 || e.pivj >= nt) return -1;
  if (e.pivi >= 0) {
    if (e.pivi >= g->m || e.vleave < 0 || e.vleave >= nt) return -1;
    g->bpos[e.vleave] = e.pivi;
    g->bhead[e.pivi] = e.vleave;
    g->bpos[e.pivj] = e.pivbas;
    if (g->rowkind) g->rowkind[e.pivi] = row_letter(g, e.vleave);
  } else {
    flip_swing(g, e.pivj, g->prtfg != 0);
  }
  g->perturb = e.per;
  int nt2 = top - 1;
  if (nt2 < 0) nt2 = h->size - 1;
  h->top = nt2;
  VQlogmod(g->model, g->prtfg & PRTFG_LUTRACE,
           "\n%c%6d %8.0f : Basis is rolled back to iter %g (top:%d), pivi:%d, in:%d, out:%d, pivbas=%d (rej:%d)", lc,
           g->nfact, g->iter, h->rec[nt2].it, nt2, e.pivi, e.vleave, e.pivj, e.pivbas, rej);
  if (rej) vqi_reject_col(g, e.pivj, kUnit, 302);
  return nt2;
}

int vqi_restore_prevfac(glp *g, int *nsteps) {
  if (nsteps) *nsteps = 0;
  if (!g || !g->simhist) return -1;
  simhist_t *h = g->simhist;
  auto prev_of = [&](int t) -> int {
    if (t < 0) return -1;
    if (t > 0) return t - 1;
    return h->nwrap > 0 ? h->size - 1 : -1;
  };
  int top = h->top;
  int prev = prev_of(top);
  if (prev < 0) return -1;
  int steps = 0, res = top;
  while (prev >= 0 && h->rec[top].fiter > h->rec[prev].fiter && steps < h->size) {
    res = vqi_restore_prevbas(g, h->rec[top].fiter < 3 ? 1 : 0);
    ++steps;
    if (res < 0) break;
    top = h->top;
    prev = prev_of(top);
  }
  vqi_reset_norms(g, 1);
  if (nsteps) *nsteps = steps;
  VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : rolled back to previous fact in %d steps, top:%d, size:%d",
           vqi_logchar(g), g->nfact, g->iter, steps, res, h->size);
  if (g->isdual) reset_nnb(g);
  return res;
}

void vqi_reset_prgstats(glp *g) {
  if (!g) return;
  g->pivj = -1;
  g->pivi = 0;
  if ((g->prtfg & PRTFG_LUTRACE) && g->perturb)
    VQlogmod(g->model, g->prtfg & PRTFG_LUTRACE, "\n%c%6d %8.0f : removing perturbation(%d), file=%s(%d)",
             vqi_logchar(g), g->nfact, g->iter, g->npert, kUnit, 401);
  g->crcflag = 1;
  g->perturb = 0;
  g->bestobj = g->prevobj = g->prevsinf = g->bestsinf = 1e30;
  g->pstart = 0;
}

void vqi_adjust_param(glp *g) {
  if (!g) return;
  const int f = g->refacfrq - 10;
  if (f >= g->refacfrqmin) {
    g->refacfrq = f;
    VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : new refactfrq:%d (change:%d), fiter=%d, file=%s(%d)",
             vqi_logchar(g), g->nfact, g->iter, f, -10, g->fiter, kUnit, 402);
  }
}

int recover_basis1(glp *g, int *nfacts) {
  if (nfacts) *nfacts = 0;
  if (!g) return 3;
  if (identity_basis(g)) return 0;
  int rc = vqi_restore_oldbas(g);
  if (rc) return rc;
  if (g->refacfrq <= g->refacfrqmin || g->iter == 0) return 3;
  int s = VQI_lu_fact(g);
  if (nfacts) ++*nfacts;
  if (s == 0) {
    vqi_reset_prgstats(g);
    return 0;
  }
  if (s == LU_NOMEM || s == LU_NOSPACE) return s;
  return 3;
}

int recover_basis2(glp *g, int *nfacts, int *nart) {
  if (nfacts) *nfacts = 0;
  if (nart) *nart = 0;
  if (!g) return 3;
  if (identity_basis(g)) return 0;
  const char lc = vqi_logchar(g);
  const char *who = "vqi_restore_artbas";
  const int t = g->prtfg & PRTFG_LUTRACE;
  int res = VQI_lu_stat(g);
  // Only a singular factor can be mended here. Any other status that would
  // make the caller call again (out of space, no factor) ends the recovery
  // with a numerical error instead of an endless retry.
  if (res == LU_NOSPACE || res == LU_NOFACT) res = LU_NUMERR;
  if (res == LU_SINGULAR) {
    for (int pass = 0;; ++pass) {
      VQlogmod(g->model, t, "\n%c%6d %8.0f : %s: Pivoting in artificials...", lc, g->nfact, g->iter, who);
      int c = 0;
      VQI_lu_sing_num(g, &c);
      if (c <= 0 || pass > g->m) {
        VQlogmod(g->model, t, "\n%c%6d %8.0f : %s: Warning -- no dependent rows/cols were found.", lc, g->nfact,
                 g->iter, who);
        VQlogmod(g->model, t, "\n%c%6d %8.0f : %s: Terminating with numerical error.", lc, g->nfact, g->iter, who);
        res = LU_NUMERR;
        break;
      }
      bool failed = false;
      for (int k = 0; k < c; ++k) {
        int p = -1, r = -1;
        if (VQI_lu_sing_idx(g, &p, &r, k) != 0 || p < 0 || p >= g->m || r < 0 || r >= g->m) {
          failed = true;
          break;
        }
        g->pivj = g->n + r;
        g->vleave = g->bhead[p];
        int pos = -1;
        if (vqi_spx_baschg(g, g->pivj, g->vleave, BAS_LOWER, &pos) != 0) {
          failed = true;
          break;
        }
        g->pivi = p;
        VQlogmod(g->model, t, "\n%c%6d %8.0f : %s: pivout=%6d, pivin=%6d at row=%6d", lc, g->nfact, g->iter, who,
                 g->vleave, g->pivj, g->pivi);
        g->iter += 1;
        if (g->simhist) simhist_update(g, g->simhist);
      }
      if (failed) {
        g->pivj = -1;
        g->pivi = -2;
        res = LU_NUMERR;
        break;
      }
      if (nart) *nart += c;
      int s = VQI_lu_fact(g);
      if (nfacts) ++*nfacts;
      VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : pivoted-in %d artificial vars, rank:%d (%d)", lc, g->nfact,
               g->iter, c, VQI_lu_get_rank(g), g->m);
      if (s == LU_SINGULAR) {
        VQlogmod(g->model, t, "\n%c%6d %8.0f :%s: Repaired basis is still singular... Adding more artificial vars...",
                 lc, g->nfact, g->iter, "recover_basis2");
        continue;
      }
      if (s == 0) {
        vqi_reset_prgstats(g);
        res = vqi_reset_norms(g, 0);
      } else {
        res = s;
      }
      break;
    }
  }
  VQlogmod(g->model, g->prtfg, "\n Basis recovery (2) terminated (retval=%d). ", res);
  VQlogmod(g->model, g->prtfg, " rcond(B)   : %g", g->rcond);
  VQlogmod(g->model, g->prtfg, " cond2est(B): %g", g->cond2est);
  VQlogmod(g->model, g->prtfg, " cond4est(B): %g", g->cond4est);
  return res;
}

int recover_basis3(glp *g, int *nfacts, int *nrolls) {
  if (nfacts) *nfacts = 0;
  if (!g) return 3;
  if (identity_basis(g)) return 0;
  const char lc = vqi_logchar(g);
  int rolls = 0;
  if ((g->prtfg & 0x140) == 0x140 && g->simhist) dbg_disp_simhist(g, g->simhist, g->oldbas.iter);
  vqi_undo_failed_pivot(g);
  int steps = 0;
  if (vqi_restore_prevfac(g, &steps) == -1) return recover_basis1(g, nfacts);
  rolls += steps;
  ++rolls;
  if (g->ratrange != 2 && g->ratrange0 >= 2) {
    int ierr = VQI_lu_set_ipar(g, LUOPT_NUM_CANDITS, 2);
    if (ierr == 0) {
      VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : set ratrange:%d (old:%d), ierr=%d, file=%s(%d)", lc, g->nfact,
               g->iter, 2, g->ratrange, ierr, kUnit, 403);
      g->ratrange = 2;
    }
  }
  int s = VQI_lu_fact(g);
  if (nfacts) ++*nfacts;
  const int t = g->prtfg & PRTFG_LUTRACE;
  int res = s;
  if (s == LU_SINGULAR) {
    VQlogmod(g->model, t, "\n%c%6d %8.0f : Repaired basis is still singular... ", lc, g->nfact, g->iter);
  } else if (s == LU_NUMERR) {
    VQlogmod(g->model, t, "\n%c%6d %8.0f : Numeric error during basis recovery. ", lc, g->nfact, g->iter);
  } else if (s == LU_NOMEM) {
    VQlogmod(g->model, t, "\n%c%6d %8.0f : Out-of-memory during basis recovery. ", lc, g->nfact, g->iter);
  } else if (s == 0) {
    g->pivj = -1;
    g->pivi = 0;
    res = vqi_reset_norms(g, 0);
  }
  if (nrolls) *nrolls = rolls;
  return res;
}
