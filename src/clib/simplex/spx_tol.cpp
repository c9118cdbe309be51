// Working tolerances of the simplex loops (expanding feasibility and
// optimality tolerances, the pivot tolerance that grows with the age of the
// factorisation, condition-based tolerances), the saved bounds and costs
// that bound shifting works against, and the rejected/excluded column marks.
#include <cmath>
#include <cstring>

#include "clib/base/model.h"
#include "clib/base/params.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"

namespace {

constexpr const char *kFile = "spx_tol.cpp";

// The caller's source file name without its directory.
const char *base_name(const char *file) {
  if (!file) return kFile;
  const char *b = std::strrchr(file, '\\');
  if (b) return b + 1;
  const char *f = std::strrchr(file, '/');
  return f ? f + 1 : file;
}

inline int period(const glp *g) { return g->expperiod > 0 ? g->expperiod : 10000; }

int set_mark(glp *g, int j, int bit, int *counter, const char *what, const char *file, int line,
             int fixed_line) {
  if (!g || j < 0 || j >= g->n + g->m) return 0;
  if (g->cmark[j] & bit) return 0;
  g->cmark[j] |= bit;
  *counter += 1;
  VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : %s col %d, total: %d, %s(%d)", g->phasechr,
           g->nfact, g->iter, what, j, *counter, base_name(file), line > 0 ? line : fixed_line);
  return 0;
}

int clear_mark(glp *g, int j, int bit, int *counter, const char *what, const char *file, int line,
               int fixed_line) {
  if (!g || j < 0 || j >= g->n + g->m) return 0;
  if (!(g->cmark[j] & bit)) return 0;
  g->cmark[j] &= ~bit;
  *counter -= 1;
  VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : %s col %d, total: %d, %s(%d)", g->phasechr,
           g->nfact, g->iter, what, j, *counter, base_name(file), line > 0 ? line : fixed_line);
  return 0;
}

int clear_all(glp *g, int bit, int *counter, const char *what) {
  if (!g) return 0;
  VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f :WARNING: removing %s flags from %d cols, nloop:%d",
           g->phasechr, g->nfact, g->iter, what, *counter, g->nloop);
  int cleared = 0;
  const int nt = g->n + g->m;
  for (int j = 0; j < nt; ++j)
    if (g->cmark[j] & bit) {
      g->cmark[j] &= ~bit;
      *counter -= 1;
      ++cleared;
    }
  return cleared;
}

}  // namespace

void vqi_init_expcyc(glp *g) {
  if (!g || !g->oprfree_2) return;
  if (g->usedual == 0) {
    g->reps = 0.01 * g->reps0;
    g->reps_step = (0.99 * g->reps0 - g->reps) / period(g);
  } else if (g->usedual == 1) {
    g->ceps = 0.01 * g->ceps0;
    g->ceps_step = (0.99 * g->ceps0 - g->ceps) / period(g);
  }
}

void vqi_set_dynreps(glp *g) {
  if (!g) return;
  if (g->oprfree_2 && g->usedual == 0) {
    if (g->iter / period(g) > g->expmaxcyc) {
      g->oprfree_2 = 0;
      g->expand = 0;
    }
    double x = g->reps + g->reps_step;
    if (g->reps0 >= x) {
      g->reps = x;
      return;
    }
    if (g->fiter != 0) return;
    vqi_init_expcyc(g);
    if (g->npshift > 0) vqi_remove_pshifts(g);
    return;
  }
  g->reps = g->reps0;
  if (g->fiter == 0 && g->nfact % (period(g) + 1) == 1 && g->oprfree_1 && g->npshift > 0)
    vqi_remove_pshifts(g);
}

void vqi_set_dynceps(glp *g) {
  if (!g) return;
  if (g->oprfree_2 && g->usedual == 1) {
    if (g->iter / period(g) > g->expmaxcyc) {
      g->oprfree_2 = 0;
      g->expand = 0;
    }
    double x = g->ceps + g->ceps_step;
    if (g->ceps0 >= x) {
      g->ceps = x;
    } else if (g->fiter == 0) {
      vqi_init_expcyc(g);
      if (g->ndshift > 0) vqi_remove_dshifts(g);
    }
  } else {
    g->ceps = g->ceps0;
    if (g->fiter == 0 && g->nfact % (period(g) + 1) == 1 && g->oprfree_1 && g->ndshift > 0)
      vqi_remove_dshifts(g);
  }
  if (g->oprfree_2000) {
    double e = g->ynorm * g->ceps / 1000.0;
    if (e < g->ceps_min) e = g->ceps_min;
    double c = g->ceps_max < e ? g->ceps_max : e;
    if (c > g->ceps_min) {
      g->ceps = c;
      VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : set ceps:%e, fiter=%d, file=%s(%d)",
               g->phasechr, g->nfact, g->iter, g->ceps, g->fiter, kFile, __LINE__);
    }
  }
}

void vqi_set_dynpvteps(glp *g) {
  if (!g) return;
  const double p0 = g->pvteps0;
  if (g->fiter > 10) g->pvteps = 1000.0 * p0;
  else if (g->fiter >= 6) g->pvteps = 100.0 * p0;
  else if (g->fiter >= 1) g->pvteps = p0;
  else g->pvteps = (g->iter > 100) ? p0 : 0.1 * p0;
}

void vqi_do_eps2cond(glp *g) {
  if (!g) return;
  Model *model = g->model;
  if (model && ((model->SplexPam && model->SplexPam->in_mip) ||
                (model->GOPPam && model->GOPPam->gop_subsolve)))
    g->oprfree_400 = 1;
  if (!(g->sflags & SFLAG_REOPT) || g->oprfree_400) return;
  const double eps52 = 2.220446049250313e-16, eps51 = 4.440892098500626e-16;
  double v = g->cond1est * eps52;
  double t = 0.0;
  if (v > 0.0 && std::isfinite(v)) {
    double k = std::floor(std::log10(v)) + 1.0;
    t = std::pow(10.0, k < -1.0 ? k : -1.0);
  }
  double r = (g->reps > t ? g->reps : t) + eps51;
  double c = (g->ceps > t ? g->ceps : t) + eps51;
  if (model && model->sol && c > model->sol->dDinf && r > model->sol->dPinf) {
    VQlogmod(model, g->prtfg, "\nTemporarily switching to cond(B) based reps=%g, ceps=%g", r, c);
    g->reps = r;
    g->ceps = c;
    g->sflags |= SFLAG_EPS2COND;
  }
}

void vqi_undo_eps2cond(glp *g) {
  if (!g) return;
  g->reps = g->reps0;
  g->ceps = g->ceps0;
  if (g->wfact == WFACT_NO && g->stat == XSTAT_CONT) g->wfact = WFACT_CHKFSB;
  g->sflags &= ~SFLAG_EPS2COND;
}

int vqi_backup_bnds(glp *g) {
  if (!g) return 0;
  const size_t nt = static_cast<size_t>(g->n + g->m);
  std::memcpy(g->lob, g->lo, nt * sizeof(double));
  std::memcpy(g->upb, g->up, nt * sizeof(double));
  return 0;
}

int vqi_restore_bnds(glp *g) {
  if (!g) return 0;
  const size_t nt = static_cast<size_t>(g->n + g->m);
  std::memcpy(g->lo, g->lob, nt * sizeof(double));
  std::memcpy(g->up, g->upb, nt * sizeof(double));
  return 0;
}

int vqi_truncate_bnds(glp *g) {
  if (!g) return 0;
  const int nt = g->n + g->m;
  const double b = g->bndinf;
  for (int j = 0; j < nt; ++j) {
    if (g->lo[j] < -b) g->lo[j] = -b;
    if (g->up[j] > b) g->up[j] = b;
  }
  return 0;
}

int vqi_backup_objv(glp *g, double *dst) {
  if (g && dst) std::memcpy(dst, g->cost, static_cast<size_t>(g->n + g->m) * sizeof(double));
  return 0;
}

int vqi_restore_objv(glp *g, const double *src) {
  if (g && src) std::memcpy(g->cost, src, static_cast<size_t>(g->n + g->m) * sizeof(double));
  return 0;
}

int vqi_remove_pshifts(glp *g) {
  if (!g) return 0;
  const int nt = g->n + g->m;
  if (g->npshift > 0) {
    g->nshiftrm += 1;
    if (g->prtfg) {
      double big = 0.0;
      for (int j = 0; j < nt; ++j) big = std::fmax(big, std::fabs(g->xwork[j]));
      VQlogmod(g->model, g->prtfg, "\nWARNING: removing %d shifts, wfact:%d, nloop:%d, cnt:%d, |shift|=%g",
               g->npshift, g->wfact, g->nloop, g->nshiftrm, big);
      if (g->prtfg & 0x200) dbg_disp_shifts(g);
    }
  }
  std::memcpy(g->lo, g->lob, static_cast<size_t>(nt) * sizeof(double));
  std::memcpy(g->up, g->upb, static_cast<size_t>(nt) * sizeof(double));
  vqi_memset_izero(g->iwork, nt);
  vqi_memset_dzero(g->xwork, nt);
  g->npshift = 0;
  return 0;
}

int vqi_remove_dshifts(glp *) { return 0; }

int vqi_reject_col(glp *g, int j, const char *file, int line) {
  return g ? set_mark(g, j, CMARK_REJECT, &g->nrejcol, "new rejected", file, line, __LINE__) : 0;
}

int vqi_exclude_col(glp *g, int j, const char *file, int line) {
  return g ? set_mark(g, j, CMARK_EXCLUDE, &g->nexcol, "new excluded", file, line, __LINE__) : 0;
}

int vqi_unreject_col(glp *g, int j, const char *file, int line) {
  return g ? clear_mark(g, j, CMARK_REJECT, &g->nrejcol, "unrejected", file, line, __LINE__) : 0;
}

int vqi_unexclude_col(glp *g, int j, const char *file, int line) {
  return g ? clear_mark(g, j, CMARK_EXCLUDE, &g->nexcol, "unexcluded", file, line, __LINE__) : 0;
}

int vqi_unreject_allcol(glp *g) { return g ? clear_all(g, CMARK_REJECT, &g->nrejcol, "rejection") : 0; }

int vqi_unexclude_allcol(glp *g) { return g ? clear_all(g, CMARK_EXCLUDE, &g->nexcol, "exclude") : 0; }

int vqi_mark_int(glp *g) {
  if (!g || !g->intlist || !g->gintlist || !g->binlist) return 0;
  const Model *model = g->model;
  const char *types = model ? model->pszVarTypes : nullptr;
  const int nmodel = model ? model->nVars : 0;
  int ni = 0, ng = 0, nb = 0;
  for (int j = 0; j < g->n; ++j) {
    g->cmark[j] &= ~CMARK_GINT;
    char t = (types && j < nmodel) ? types[j] : 'C';
    if (t == 'I') {
      g->cmark[j] |= CMARK_GINT;
      g->intlist[ni++] = j;
      g->gintlist[ng++] = j;
    } else if (t == 'B') {
      g->cmark[j] |= CMARK_BIN;
      g->intlist[ni++] = j;
      g->binlist[nb++] = j;
    }
  }
  g->sflags |= SFLAG_INTMARKED;
  g->nintcol = ni;
  g->ngintcol = ng;
  g->nbincol = nb;
  return ni;
}

int vqi_mark_ddeg(glp *g, double tol) {
  if (!g) return 0;
  int cnt = 0;
  for (int j = 0; j < g->n; ++j) {
    if (g->bpos[j] < 0 && std::fabs(g->dj[j]) < tol) {
      g->cmark[j] |= CMARK_DDEG;
      VQlogmod(g->model, g->prtfg > 10, "\n%03d: cbas[%d]=%d  rdc[%d]=%g", cnt, j, g->bpos[j], j,
               g->dj[j]);
      ++cnt;
    }
  }
  VQlogmod(g->model, g->prtfg, "\nNumber of degen nonbasics: %d (%d)", cnt, g->n);
  return cnt;
}
