// Objectives inside a simplex instance and the objective cut: the backup of
// the model's objective and its restoration, the secondary objectives of
// basis polishing (a fixed random one and two that are recomputed while the
// simplex runs), the cut that holds the optimal value on the instance's
// objective row, the removal of that row, and the basis-exchange helpers
// they need. Also the two exported helpers that switch bits of an integer
// parameter are in spx_bitmask.cpp.
#include <cmath>
#include <cstring>

#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_polish.h"

namespace {

// Structural columns a secondary objective covers (z excluded).
int covered(const glp *g) { return (g->sflags & SFLAG_OBJROW) ? g->n - 1 : g->n; }

int zcol(const glp *g) { return g->n - 1; }
int zslack(const glp *g) { return g->n + g->m - 1; }

void export_as(glp *g, const char *name) {
  if (g->dbgexport) fwrite_glp(g, name, 0, 1);
}

// Backs up the installed objective when it is the model's own; 2015 when
// neither a backup exists nor the model's objective is installed.
int ensure_backup(glp *g) {
  if (g->sflags & SFLAG_OBJBACKUP) return 0;
  if (!(g->sflags & SFLAG_OWNOBJ)) return 2015;
  return vqi_objv_backup(g, g->cost, 1, g->objconst);
}

}  // namespace

int vqi_objv_backup(glp *g, const double *src, int flag, double constant) {
  if (!g) return 2010;
  if (flag && (g->sflags & SFLAG_OBJBACKUP)) return 0;
  const int nt = g->n + g->m;
  if (!g->cost0) {
    if (DoubleCalloc(&g->cost0, static_cast<uint64_t>(nt) + 1, __FILE__, __LINE__) || !g->cost0)
      return 2001;
  }
  if (src && src != g->cost0) std::memmove(g->cost0, src, sizeof(double) * nt);
  g->objconst0 = constant;
  if (flag) g->sflags |= SFLAG_OBJBACKUP;
  else g->sflags &= ~SFLAG_OBJBACKUP;
  return 0;
}

int vqi_objv_install(glp *g, const double *src, int flag, double constant) {
  if (!g) return 2010;
  if (flag && (g->sflags & SFLAG_OWNOBJ)) return 0;
  const int nt = g->n + g->m;
  if (src) std::memmove(g->cost, src, sizeof(double) * nt);
  else std::memset(g->cost, 0, sizeof(double) * nt);
  g->objconst = constant;
  if (flag) g->sflags |= SFLAG_OWNOBJ;
  else g->sflags &= ~SFLAG_OWNOBJ;
  return 0;
}

int vqi_objv_restore_orig(glp *g) {
  if (!g) return 2010;
  if (g->sflags & SFLAG_OWNOBJ) return 0;
  if ((g->sflags & SFLAG_OBJBACKUP) && g->cost0) {
    vqi_objv_install(g, g->cost0, 1, g->objconst0);
    g->dynobjfn = nullptr;
    VQlogmod(g->model, g->prtfg, "\nRestored original model function");
    return 0;
  }
  VQlogmod(g->model, g->prtfg, "\nError: Cannot restore original model function");
  return 2015;
}

int vqi_objv_zeroout(glp *g) {
  if (!g) return 2010;
  if (!(g->sflags & SFLAG_OBJBACKUP)) return -1;
  std::memset(g->cost, 0, sizeof(double) * (g->n + g->m));
  g->objconst = 0.0;
  return 0;
}

double vqi_calc_dfdx(glp *, double t, double x) {
  if (x <= t) return t != 0.0 ? 2 * (x - t) / (t * t) : 0.0;
  return t != 1.0 ? 2 * (x - t) / ((1 - t) * (1 - t)) : 0.0;
}

int vqi_objv_driver(glp *g, double) {
  if (!g) return 2010;
  int rc = ensure_backup(g);
  if (rc) return rc;
  const int k = covered(g);
  const char *name = nullptr;
  const char *line = nullptr;
  switch (g->dynobjmode) {
    case 1:
      std::memset(g->cost, 0, sizeof(double) * (g->n + g->m));
      for (int i = 0; i < k; ++i)
        g->cost[i] = (g->rg ? VQgetDoubleRV(g->rg) : 0.5) + static_cast<double>(i) / k;
      g->dynobjfn = vqi_fxobj_rand;
      name = "fxobj_rand";
      line = "\nInstalled a fixed random objective";
      break;
    case 2:
      std::memset(g->cost, 0, sizeof(double) * (g->n + g->m));
      g->dynobjfn = vqi_dynobj_fracmin;
      name = "dynobj_fracmin";
      line = "\nInstalled a frac-minimizing dynamic objective";
      break;
    case 3:
      std::memset(g->cost, 0, sizeof(double) * (g->n + g->m));
      g->dynobjfn = vqi_dynobj_normx;
      name = "dynobj_norm";
      line = "\nInstalled a norm-minimizing dynamic objective";
      break;
    default:
      return -2;
  }
  VQlogmod(g->model, g->prtfg, "%s", line);
  export_as(g, name);
  g->objconst = 0.0;
  g->sflags &= ~SFLAG_OWNOBJ;
  return 0;
}

int vqi_fxobj_rand(glp *g, int, void *) {
  if (!g) return 0;
  const int cnt = vqi_count_frac(g);
  g->nintvio = cnt;
  if (cnt < g->bestviol) {
    g->bestviol = cnt;
    VQI_spx_save_curbas(g, &g->sbas[2]);
  }
  if (cnt == 0)
    VQlogmod(g->model, g->prtfg,
             "\nWarning: no fractional integer variables were found in the basic solution");
  return 0;
}

int vqi_dynobj_fracmin(glp *g, int, void *) {
  if (!g) return 0;
  const int cnt = vqi_count_frac_b(g);
  g->nintvio = cnt;
  if (cnt == 0) {
    VQlogmod(g->model, g->prtfg,
             "\nWarning: no fractional integer variables were found in the basic solution");
    return 0;
  }
  const int rc = vqi_objv_zeroout(g);
  if (rc) {
    VQlogmod(g->model, g->prtfg,
             "\nWarning: cannot zero-out obj vector, original was not backed up");
    return rc;
  }
  for (int t = 0; t < g->nviol && g->violist; ++t) {
    const int j = g->violist[t];
    g->cost[j] = vqi_calc_dfdx(g, g->dynobjfact, vqi_colval(g, j));
  }
  return 0;
}

int vqi_dynobj_normx(glp *g, int, void *) {
  if (!g) return 0;
  if (ensure_backup(g)) return -3;
  g->nintvio = vqi_count_frac_b(g);
  const int k = covered(g);
  const double scale = g->maxoc != 0.0 ? g->maxoc : 1.0;
  for (int i = 0; i < k; ++i) g->cost[i] = vqi_colval(g, i) / scale;
  g->sflags &= ~SFLAG_OWNOBJ;
  g->objconst = 0.0;
  export_as(g, "objx");
  return 0;
}

int vqi_pivout_objvar(glp *g) {
  if (!g) return 2010;
  if (!g->objrow_keep || !(g->sflags & SFLAG_OBJROW)) return -1;
  const int z = zcol(g), s = zslack(g);
  VQlogmod(g->model, g->prtfg, "\nPivoting out objvar 'z' from the basis");
  const int pz = g->bpos[z];
  if (pz >= 0) {
    // The slack of the objective row takes z's basis position; the basis is
    // refactorised before the next solve.
    if (g->bpos[s] >= 0) return -1;
    g->bhead[pz] = s;
    g->bpos[s] = pz;
  }
  g->bpos[z] = BAS_FREE;
  g->wfact = WFACT_INIT;
  const double pi = g->dj ? g->dj[s] : 0.0;
  VQlogmod(g->model, g->prtfg, "\nvqi_pivout_objvar: pi_m=%g, cbas[%d]=%d, rbas[%d]=%d", pi, z,
           g->bpos[z], g->m - 1, g->bpos[s]);
  return 0;
}

int vqi_objcut_actv(glp *g, int on) {
  if (!g) return 2010;
  if (!g->objrow_keep || !(g->sflags & SFLAG_OBJROW)) return 2009;
  const int z = zcol(g), r = g->m - 1;
  if (on) {
    if (g->sflags & SFLAG_OBJCUT) return 0;
    if (vqi_pivout_objvar(g) != 0) return 2009;
    const double c = (g->sflags & SFLAG_OBJBACKUP) ? g->objconst0 : g->objconst;
    g->lo[z] = g->up[z] = 0.0;
    g->cost[z] = 0.0;
    g->bpos[z] = BAS_FIXED;
    g->rhs[r] = g->objval - c;
    g->rowkind[r] = RHSF_NONE;
    if (g->xb) g->xb[r] = g->rhs[r];
    g->stat = XSTAT_CONT;
    g->wfact = WFACT_INIT;
    g->sflags |= SFLAG_OBJCUT;
    export_as(g, "objcut-on");
    VQlogmod(g->model, g->prtfg, "\nActivated objective cut, rhs[%d]=%g, obj=%g, objconst=%g", r,
             g->rhs[r], g->objval, g->objconst);
    return 0;
  }
  if (!(g->sflags & SFLAG_OBJCUT)) return 0;
  g->lo[z] = -1e30;
  g->up[z] = 1e30;
  if (g->bpos[z] < 0) g->bpos[z] = BAS_FREE;
  g->rhs[r] = 0.0;
  if (g->xb) g->xb[r] = 0.0;
  g->rowkind[r] = RHSF_NONE;
  g->stat = XSTAT_CONT;
  g->wfact = WFACT_INIT;
  export_as(g, "objcut-off");
  g->sflags &= ~SFLAG_OBJCUT;
  VQlogmod(g->model, g->prtfg, "\nDeactivated objective cut, rhs[%d]=%g, obj=%g, objconst=%g", r,
           g->rhs[r], g->objval, g->objconst);
  return 0;
}

int vqi_assign_basic2row(glp *g, int j, int pos, int) {
  if (!g || j < 0 || j >= g->n + g->m || pos < 0 || pos >= g->m) return 2049;
  const int p = g->bpos[j];
  if (p < 0 || p >= g->m) return 2043;
  if (p == pos) return 0;
  const int k = g->bhead[pos];
  g->bhead[pos] = j;
  g->bpos[j] = pos;
  g->bhead[p] = k;
  if (k >= 0) g->bpos[k] = p;
  g->wfact = WFACT_INIT;
  return 0;
}

int vqi_spx_ppivotin(glp *g, int j) {
  if (!g) return 2010;
  const int nt = g->n + g->m;
  int rc = 0;
  if (j < 0 || j >= nt) {
    rc = 2049;
  } else if (g->bpos[j] >= 0) {
    rc = 2043;
  } else if (g->wfact != 0) {
    rc = 2019;  // the factors are not current: no pivot without a refactorisation
  } else {
    g->pivj = j;
    if (pgetcol(g, j) < 0) {
      rc = 2019;
    } else {
      const int pivi = pchuzr2(g);
      if (pivi < 0 || g->mrat >= g->inf) {
        VQlogmod(g->model, g->prtfg, "\nWarning: no leaving variable for pivj=%d", j);
        rc = 2019;
      } else {
        if (j < g->n) VQlogmod(g->model, g->prtfg, "\nPivoting in structural col x[%d], minrat=%g", j, g->mrat);
        else VQlogmod(g->model, g->prtfg, "\nPivoting in slack of row %d, minrat=%g", j - g->n, g->mrat);
        vqi_spx_ppivot_bassta(g);
        vqi_spx_ppivot_step(g);
        VQlogmod(g->model, g->prtfg, " vleave=%d, pivi=%d", g->vleave, g->pivi);
        g->stat = XSTAT_CONT;
        return 0;
      }
    }
  }
  VQlogmod(g->model, g->prtfg, "\nWarning: failed to pivot-in %d, basis remains unchanged! cbas[%d]=%d",
           j, j, (j >= 0 && j < nt) ? g->bpos[j] : 0);
  return rc;
}

int vqi_objcut_remove(glp *g, int remmode, double tol) {
  if (!g) return 2010;
  if (!(g->sflags & SFLAG_OBJBACKUP)) return 2015;
  const int z = zcol(g), s = zslack(g), r = g->m - 1;
  int rc = vqi_objcut_actv(g, 0);
  if (rc) {
    VQlogmod(g->model, g->prtfg, "\nCritical: failed to pivot-in objvar %d ('z')", z);
    return rc;
  }
  const int k = g->bhead[r];
  if (k != z && g->bpos[z] < 0) {
    if (g->bpos[s] >= 0) {
      // The objective row's slack is basic: z takes its position.
      rc = vqi_spx_baschg(g, z, s, BAS_LOWER, nullptr);
    } else {
      const double v = vqi_colval(g, k);
      const bool atlo = std::fabs(v - g->lo[k]) <= tol, atup = std::fabs(v - g->up[k]) <= tol;
      VQlogmod(g->model, g->prtfg, "\nWarning: objrow is covered by x[%d]=%g, lb,ub = (%g,%g) degen=%d %s",
               k, v, g->lo[k], g->up[k], (atlo || atup) ? 1 : 0, k >= g->n ? "(*slk*)" : "");
      if (vqi_spx_ppivotin(g, z) == 0 && g->bpos[z] >= 0) {
        rc = vqi_assign_basic2row(g, z, r, 0);
      } else if (atlo || atup) {
        VQlogmod(g->model, g->prtfg,
                 "\nChanging the basis by replacing degenerate basic col %d with objvar ('z') col %d", k, z);
        if (vqi_spx_baschg(g, z, k, atlo ? BAS_LOWER : BAS_UPPER, nullptr) != 0) {
          VQlogmod(g->model, g->prtfg, "\nCritical: failed to replace the degenerate basic col %d with 'z'", k);
          VQlogmod(g->model, g->prtfg, "\nCritical: failed to pivot-in objvar %d ('z')", z);
          return 2015;
        }
      } else {
        VQlogmod(g->model, g->prtfg, "\nWarning: x[%d]=%g is *NOT* degenerate. lb,ub = (%g,%g)", k, v,
                 g->lo[k], g->up[k]);
        VQlogmod(g->model, g->prtfg, "\nCritical: failed to pivot-in objvar %d ('z')", z);
        return 2015;
      }
    }
  } else if (k != z && g->bpos[z] >= 0) {
    rc = vqi_assign_basic2row(g, z, r, 0);
  }
  if (rc) return rc;
  if (remmode != 0) return vqi_remove_objrow(g, remmode);
  return 0;
}

int vqi_remove_objrow(glp *g, int remmode) {
  if (!g) return 2010;
  if (!g->objrow) return 0;
  if (remmode == 2) VQI_lu_delete(g);
  else if (remmode == 1) {
    const int rc = VQI_lu_redim(g, g->m - 1);
    if (rc && rc != 2029) return rc;
  }
  if (g->sflags & SFLAG_OBJROW) {
    const int n = g->n;
    g->m -= 1;
    g->nzcap -= n + 1;
    for (int j = 0; j < n - 1; ++j)
      if ((g->cmark[j] & CMARK_OBJROW) && g->col[j].len > 0) g->col[j].len -= 1;
    if (g->col[n - 1].len > 0) g->col[n - 1].len -= 1;
    VQlogmod(g->model, g->prtfg,
             "\nRemoved objective row (remmode:%d) by adjusting sparse cols, m:%d, n:%d, nonz:%d",
             remmode, g->m, g->n, g->nzcap);
    g->bpos[n - 1] = BAS_FREE;
    g->sflags &= ~SFLAG_OBJROW;
  }
  if (remmode == 2) return VQI_lu_create(g);
  return 0;
}
