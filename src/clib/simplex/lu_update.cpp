// Basis update and refactorisation: after each simplex pivot the factors
// follow the new basis either by an LU update that replaces one column or by
// a complete refactorisation. The refactorisation carries the numerical
// safety net: it judges fresh factors by their condition estimates, treats a
// too poor basis as singular, tightens the LU pivoting, hands a singular basis
// to a recovery method (lu_recover.cpp) and keeps the last good basis as the
// fallback. The loops ask for a refactorisation by setting glp.wfact.
#include <algorithm>
#include <cstdio>

#include "bnb/lt_timer.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

namespace {

constexpr double kEps52 = 2.220446049250313e-16;   // 2^-52
constexpr double kEps26 = 1.4901161193847656e-08;  // 2^-26
constexpr double kTwo52 = 4503599627370496.0;      // 2^52
const char *const kUnit = "bupdate";

struct ProfSlot {
  glp *g;
  int slot;
  double t0 = 0.0;
  ProfSlot(glp *gg, int s) : g(gg), slot(s) {
    if (g && (g->proflevel & PROF_TIME) && g->prof) {
      t0 = lt_tic_cputime();
      g->prof->count[slot] += 1.0;
    } else {
      g = nullptr;
    }
  }
  ~ProfSlot() {
    if (g) g->prof->time[slot] += lt_tic_cputime() - t0;
  }
};

int hist_top(const glp *g) { return g->simhist ? g->simhist->top : -1; }

}  // namespace

char vqi_logchar(const glp *g) {
  if (!g) return ' ';
  if (g->phasechr) return g->phasechr;
  return g->isdual ? 'D' : 'P';
}

void vqi_set_wfact(glp *g, int r, const char *file, int line, const char *suffix) {
  if (!g || r < 0 || r >= WFACT_COUNT) return;
  if (g->prtfg > 0) {
    const int cb = g->pivj >= 0 ? g->bpos[g->pivj] : -99;
    VQlogmod(g->model, g->prtfg,
             "\n%c%6d %8.0f : new wfact(%d):%s (#cnt:%d), fiter=%d, npinf=%d, ndinf=%d, cbas=%d, pivj=%d, "
             "pivi=%d, vleave=%d, rdc=%g, top=%d, ceps=%g, reps=%g, mkweps=%g, pvteps=%g, file=%s(%d) %s%s %s",
             vqi_logchar(g), g->nfact, g->iter, r, szWFACT_[r], g->wfactcnt[r] + 1, g->fiter, g->npinf,
             g->ndinf, cb, g->pivj, g->pivi, g->pivi < 0 ? -1 : g->vleave, g->rdc, hist_top(g), g->ceps,
             g->reps, g->mkweps, g->pvteps, file ? file : kUnit, line, g->npinf == 0 ? "(PF)" : "",
             g->ndinf == 0 ? "(DF)" : "", suffix ? suffix : "");
  }
  g->wfact = r;
  ++g->wfactcnt[r];
}

int VQI_spx_bupdate(glp *g) {
  if (!g) return 3;
  if (g->wfact != WFACT_NO) {
    ProfSlot prof(g, PROF_SLOT_REFACT);
    return VQI_spx_refactor(g);
  }
  if (g->pivi < 0) return 0;
  ProfSlot prof(g, PROF_SLOT_PUPDATE);
  return VQI_spx_pupdate(g);
}

int VQI_spx_pupdate(glp *g) {
  if (!g) return 3;
  int s = VQI_lu_update(g);
  g->rcond = VQI_lu_get_rcond(g);
  const int e = VQI_lu_eta_size(g);
  if (s == LU_NOMEM) return LU_NOMEM;
  if (s == LU_NOSPACE) {
    VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f :WARNING: LU update returned CLU_OUT_OF_SPACE, pivj=%d",
             vqi_logchar(g), g->nfact, g->iter, g->pivj);
    vqi_set_wfact(g, WFACT_LUSPACE, kUnit, 101, "");
    return LU_NOSPACE;
  }
  if (s == LU_SINGULAR) {
    VQlogmod(g->model, g->prtfg,
             "\n%c%6d %8.0f :WARNING: LU update returned CLU_SINGULAR, pivj=%d, rcond:%g, m=%d, rank=%d, "
             "ratrange=%d",
             vqi_logchar(g), g->nfact, g->iter, g->pivj, VQI_lu_get_rcond(g), g->m, VQI_lu_get_rank(g),
             g->ratrange);
    vqi_set_wfact(g, WFACT_BUPERR, kUnit, 102, "(*BERR)");
    return LU_SINGULAR;
  }
  if (e >= g->refacfrq) {
    g->wfact = WFACT_LUSPACE;
    return LU_NOSPACE;
  }
  if (s != 0) return s;
  ++g->nupd;
  if (g->rcond < kEps52) {
    if (g->prtfg & PRTFG_LUTRACE) {
      g->cond2est = VQI_lu_get_condest(g, 2);
      g->cond4est = VQI_lu_get_condest(g, 4);
      VQlogmod(g->model, g->prtfg & PRTFG_LUTRACE,
               "\n%c%6d %8.0f : WARNING: too small rcond:%g, cond2est:%g, fiter=%d, pivi=%d, pivj=%d, "
               "vleave:%d, %s(%d)",
               vqi_logchar(g), g->nfact, g->iter, g->rcond, g->cond2est, g->fiter, g->pivi, g->pivj,
               g->vleave, kUnit, 103);
    }
    vqi_set_wfact(g, WFACT_BUPERR, kUnit, 104, "(*BERR)");
    return LU_SINGULAR;
  }
  return 0;
}

namespace {

// Recovery from a singular factorisation; f is the factorisation's own
// status, forced marks a singularity declared by the condition test.
int recover(glp *g, int f, int forced) {
  const char lc = vqi_logchar(g);
  VQlogmod(g->model, g->prtfg,
           "\n%c%6d %8.0f :WARNING: LU factorz returned CLU_SINGULAR(%d), recovering (pivj=%d, rcond:%g, m=%d, "
           "rank=%d, top:%d, ratrange:%d), bhash:%llx",
           lc, g->nfact, g->iter, forced, g->pivj, VQI_lu_get_rcond(g), g->m, VQI_lu_get_rank(g), hist_top(g),
           g->ratrange, static_cast<unsigned long long>(g->bhash));
  int r = g->basrecov;
  if (r == 1 && f == LU_SINGULAR &&
      (g->oldbas.nused > 7 || (g->oldbas.nused > 1 && g->cond1est > kTwo52))) {
    r = 2;
    VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : Switched to basis recovery method %d", lc, g->nfact, g->iter, r);
  }
  // Fewer pivot candidates.
  const int nr = g->ratrange - 1;
  if (nr >= 2 && nr <= g->ratrange0) {
    int ierr = VQI_lu_set_ipar(g, LUOPT_NUM_CANDITS, nr);
    if (ierr == 0) {
      VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : new ratrange:%d (old:%d), ierr=%d, file=%s(%d)", lc, g->nfact,
               g->iter, nr, g->ratrange, ierr, kUnit, 201);
      g->ratrange = nr;
    }
  }
  // Stricter pivoting.
  double x = g->mkweps;
  double y = 0.0;
  if (VQI_lu_get_dpar(g, LUOPT_EPS_PIVREL, &y) == 0) x = y;
  x += 0.02;
  if (g->mkweps <= x && x <= 0.9) {
    VQI_lu_set_dpar(g, LUOPT_EPS_PIVREL, x);
    VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : new _mkweps:%g, fiter:%d, rcond:%g, cond2est:%g, file=%s(%d)",
             lc, g->nfact, g->iter, g->mkweps, g->fiter, g->rcond, g->cond2est, kUnit, 202);
  }
  int nfacts = 0, nart = 0, nrolls = 0, res;
  if (r <= 1) {
    if (g->isdual) {
      g->dpickrow = g->dpickrow == 0 ? 2 : g->dpickrow + 1;
      VQlogmod(g->model, g->prtfg & PRTFG_LUTRACE, "\n%c%6d %8.0f :Warning: increased dpickrow = %d", lc,
               g->nfact, g->iter, g->dpickrow);
    }
    res = recover_basis1(g, &nfacts);
  } else if (r == 3) {
    res = recover_basis3(g, &nfacts, &nrolls);
  } else {
    res = recover_basis2(g, &nfacts, &nart);
  }
  const int t = g->prtfg & PRTFG_LUTRACE;
  switch (res) {
    case 0: {
      VQlogmod(g->model, t, "\n%c%6d %8.0f : Stable basis is constructed, #nrolls:%d, top:%d", lc, g->nfact,
               g->iter, r == 3 ? nrolls : 0, hist_top(g));
      char text[64];
      std::snprintf(text, sizeof text, "%s (%d) ", " basis recovery", r);
      if (countbas(g, text) != 0)
        res = 3;
      else
        VQI_spx_save_curbas(g, &g->oldbas);
      vqi_adjust_param(g);
      break;
    }
    case 1:
      VQlogmod(g->model, t, "\n%c%6d %8.0f : Singularity persists during basis recovery. ", lc, g->nfact, g->iter);
      break;
    case 2:
      VQlogmod(g->model, t, "\n%c%6d %8.0f : Ran out of memory during basis recovery, quiting...", lc, g->nfact,
               g->iter);
      break;
    case 3:
      VQlogmod(g->model, t, "\n%c%6d %8.0f : Numeric error during basis recovery. ", lc, g->nfact, g->iter);
      break;
    case 4:
      VQlogmod(g->model, t, "\n%c%6d %8.0f : Ran out of space during basis recovery, quiting...", lc, g->nfact,
               g->iter);
      break;
    default:
      break;
  }
  return res;
}

}  // namespace

int VQI_spx_refactor(glp *g) {
  if (!g) return 3;
  g->fiter = 0;
  g->flagmode = 0;
  const int w = g->wfact;
  if (w == WFACT_CHKOPT || w == WFACT_CHKFSB || w == WFACT_NUMERR || w == WFACT_CHKUNB) {
    if (g->nexcol) vqi_unexclude_allcol(g);
    if (g->npshift) vqi_remove_pshifts(g);
  }
  if (g->nrejcol) vqi_unreject_allcol(g);
  if (g->unrejcnt > 0 && --g->unrejcnt == 0) {
    vqi_unreject_allrow(g);
    if (g->nrejcol) vqi_unreject_allcol(g);
  }
  if (w == WFACT_BUPERR) {
    vqi_undo_failed_pivot(g);
    vqi_restore_prevbas(g, 1);
    g->pivj = -1;
    g->pivi = 0;
    if (g->isdual) reset_nnb(g);
  } else if (w == WFACT_NUMERR && (g->sflags & SFLAG_NUMERR_RESTORE)) {
    if (g->usebest)
      vqi_restore_bestbas(g);
    else
      vqi_restore_oldbas(g);
    g->sflags &= ~static_cast<int>(SFLAG_NUMERR_RESTORE);
    g->pivj = -1;
    g->pivi = 0;
  }
  g->ncand = VQI_lu_npcand(g);
  int s = VQI_lu_fact(g);
  const int f = s;
  int forced = 0;
  // Fresh factors are judged by their condition; a failed factorisation
  // (out of memory, numerical error, out of space) is passed on as it is.
  if (s == 0) {
    if (g->rcond < kEps26) {
      if (g->cond2est > kTwo52) {
        if (g->prtfg & PRTFG_LUTRACE)
          VQlogmod(g->model, g->prtfg & PRTFG_LUTRACE,
                   "\n%c%6d %8.0f : WARNING: too high cond2est:%g, fiter=%d, pivi=%d, pivj=%d, vleave:%d, %s(%d)",
                   vqi_logchar(g), g->nfact, g->iter, g->cond2est, g->fiter, g->pivi, g->pivj, g->vleave, kUnit,
                   105);
        s = LU_SINGULAR;
        forced = 1;
      } else if (g->cond2est > 1e12) {
        s = vqi_check_condest(g, nullptr);
        if (g->cond1est > kTwo52) {
          s = LU_SINGULAR;
          forced = 1;
        }
      }
    }
    if (g->rcond < kEps52) {
      s = LU_SINGULAR;
      forced = 1;
    }
  }
  ++g->nfact;
  g->nupd = 0;
  if (s == 0) {
    g->nobasis = 0;
    if (g->isdual && g->dpickrow) {
      if ((g->prtfg & PRTFG_LUTRACE) && g->dpickrow > 1)
        VQlogmod(g->model, g->prtfg & PRTFG_LUTRACE, "\n%c%6d %8.0f :Warning: reset dpickrow = 1",
                 vqi_logchar(g), g->nfact, g->iter);
      g->dpickrow = 1;
    }
    VQI_spx_save_curbas(g, &g->oldbas);
  } else if (s == LU_SINGULAR) {
    s = recover(g, f, forced);
  }
  int v = 0;
  if (VQI_lu_get_iinfo(g, 21502, &v) == 0) g->lutot = v;
  if (VQI_lu_get_iinfo(g, 21503, &v) == 0) g->luatt = v;
  return s;
}
