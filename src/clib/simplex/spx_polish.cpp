// Follow-up solves of a simplex instance: the unscaled re-optimisation, which
// removes the scaling and re-solves from the current basis, and basis
// polishing, which looks for an optimal basis with fewer fractional integer
// columns under an objective cut.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"
#include "clib/simplex/spx_polish.h"

int vqi_unscale_opt(glp *g, int resolve, int strict) {
  if (!g) return 2010;
  g->sflags &= ~SFLAG_SCALED;
  if (g->scale == 0) return 0;
  VQlogmod(g->model, g->prtfg, "\nUnscaling row and col structures");
  vqi_remove_pshifts(g);
  const int n = g->n, m = g->m;
  const bool have = g->rscale && g->cscale;
  if (have) {
    for (int i = 0; i < m; ++i) g->rhs[i] /= g->rscale[i];
    vqi_scale_slack_bnds(m, n, g->lo, g->up, g->inf, g->rscale, 1);
    if (g->rowmat && g->rowmat[0].ind) {
      for (int i = 0; i < m; ++i) {
        svcol &r = g->rowmat[i];
        for (int k = 0; k < r.len; ++k) {
          int j = r.ind[k];
          if (j < n) r.val[k] /= g->cscale[j] * g->rscale[i];
        }
      }
    }
    const double oscal = g->oscal != 0.0 ? g->oscal : 1.0;
    for (int j = 0; j < n; ++j) {
      svcol &c = g->col[j];
      for (int k = 0; k < c.len; ++k) c.val[k] /= g->cscale[j] * g->rscale[c.ind[k]];
      if (g->lo[j] > -g->inf) g->lo[j] *= g->cscale[j];
      if (g->up[j] < g->inf) g->up[j] *= g->cscale[j];
      g->cost[j] = g->cost[j] / g->cscale[j] / oscal;
    }
    for (int i = 0; i < m; ++i) g->rscale[i] = 1.0;
    for (int j = 0; j < n; ++j) g->cscale[j] = 1.0;
  }
  g->scale = 0;
  int rc = VQI_spx_mscale(g);
  if (rc || !resolve) return rc;

  VQlogmod(g->model, g->prtfg, "\nReoptimizing unscaled model");
  g->usedual = 0;
  g->stat = XSTAT_CONT;
  g->wfact = WFACT_INIT;
  g->stpedg = 0;
  g->ppricing = 0;
  rc = vqi_spx_ret2err(g, psimplex(g));
  if (rc == 0 && g->stat == XSTAT_SWITCH) rc = vqi_spx_switch_loop(g);
  if (rc == 0 && strict && g->stat != XSTAT_OPT) rc = 2009;
  return rc;
}

namespace {

int loop_primal(glp *g) { return g->iusol ? psimplex_phase1_mode(g) : psimplex(g); }

// Runs the dual or primal loop and the switch loop on a hand-over. *raw
// receives the loop's own return code.
int resolve(glp *g, bool dual, int *raw, bool polishswitch) {
  *raw = dual ? dsimplex(g) : loop_primal(g);
  int rc = vqi_spx_ret2err(g, *raw);
  if (!rc && g->stat == XSTAT_SWITCH) {
    if (polishswitch) g->sflags |= SFLAG_POLISH_SWITCH;
    rc = vqi_spx_switch_loop(g);
    g->sflags &= ~SFLAG_POLISH_SWITCH;
  }
  return rc;
}

int count_frac(glp *g) { return g->dynobjmode == 1 ? vqi_count_frac(g) : vqi_count_frac_b(g); }

double basic_norm(const glp *g) {
  if (!g->xb || g->m < 2) return 0.0;
  return vec_normp(g->xb, g->m - 1, "double", 2.0);
}

}  // namespace

int vqi_polish_basis(glp *g, Model *model) {
  if (!g) return 2010;
  if (g->stat != XSTAT_OPT || !g->objrow || !(g->sflags & SFLAG_OBJROW)) return 2009;
  int rc = vqi_unscale_opt(g, 1, 1);
  if (rc) return rc;

  const int nt = g->n + g->m;
  SavedBasis saved{};
  saved.cbas = static_cast<int *>(std::calloc(static_cast<size_t>(nt), sizeof(int)));
  if (!g->sbas[2].cbas) IntCalloc(&g->sbas[2].cbas, static_cast<uint64_t>(nt), __FILE__, __LINE__);
  if (!saved.cbas || !g->sbas[2].cbas) {
    std::free(saved.cbas);
    return 2001;
  }
  VQI_spx_save_curbas(g, &saved);
  VQI_spx_save_curbas(g, &g->sbas[2]);
  const double iter_start = g->iter;

  const int initial = count_frac(g);
  g->bestviol = std::numeric_limits<int>::max();
  g->sflags |= SFLAG_POLISHING;
  const double obj0 = g->usedual ? g->dobj : g->pobj;
  VQlogmod(g->model, g->prtfg,
           "\nStarting to polish optimal basis (solve=%-5d, objval=%16.7f, objc=%12g, #vio=%d) |rhs1|=%16.7f",
           0, obj0, g->objconst, initial, basic_norm(g));

  // The installed objective is the one to come back to: the builder's copy
  // in cost0 holds the model's costs in the model's sense, not the installed
  // minimisation form.
  if (g->sflags & SFLAG_OWNOBJ) {
    vqi_objv_backup(g, g->cost, 0, g->objconst);
    g->sflags |= SFLAG_OBJBACKUP;
  }
  const double ceps = g->ceps, pvteps = g->pvteps, reps = g->reps, itrlim = g->itrlim;
  const int stpedg = g->stpedg, ppricing = g->ppricing;
  const bool usedual = g->usedual != 0;
  int raw = 0;
  int err = 0;

  // The cut holds the objective at the value z has in the optimal basis.
  const double c = (g->sflags & SFLAG_OBJBACKUP) ? g->objconst0 : g->objconst;
  const double keepval = g->objval;
  g->objval = vqi_colval(g, g->n - 1) + c;
  err = vqi_objv_driver(g, reps);
  if (!err) err = vqi_objcut_actv(g, 1);
  g->objval = keepval;

  if (!err) {
    g->itrlim = g->m + g->iter;
    g->usedual = 0;
    g->stat = XSTAT_CONT;
    g->wfact = WFACT_INIT;
    g->stpedg = 0;
    g->ppricing = 0;
    err = resolve(g, false, &raw, true);
  }
  if (!err) {
    if (vqi_objcut_remove(g, 0, reps) != 0)
      VQlogmod(g->model, g->prtfg, "\nCritical: failed to remove objcut");
    vqi_objv_restore_orig(g);
    if (g->bestviol != std::numeric_limits<int>::max()) {
      vqi_restore_bas(g, &g->sbas[2]);
      VQlogmod(g->model, g->prtfg, "\nLoading a new basis with %d fractionals (initial: %d)", g->bestviol,
               initial);
    }
    g->ceps = ceps;
    g->reps = reps;
    g->pvteps = pvteps;
    g->stat = XSTAT_CONT;
    g->wfact = WFACT_INIT;
    VQlogmod(g->model, g->prtfg, "\nReoptimizing w.r.t original model function");
    // The caller's limit (none included), not the secondary solve's.
    g->itrlim = itrlim;
    g->usedual = usedual ? 1 : 0;
    err = resolve(g, usedual, &raw, false);
    if (!err && g->stat != XSTAT_OPT) {
      VQlogmod(g->model, g->prtfg, "\nWarning: Lost optimality while polishing (stat:%d).", g->stat);
      VQlogmod(g->model, g->prtfg, "\nWarning: Reverting to last known optimal basis");
      vqi_restore_bas(g, &saved);
      if (g->itrlim > 0) g->itrlim += std::fmin(static_cast<double>(g->m), std::fmax(g->iter0, g->iter));
      g->stat = XSTAT_CONT;
      g->wfact = WFACT_INIT;
      err = resolve(g, usedual, &raw, false);
    }
    if (!err) {
      if (g->stat != XSTAT_OPT) {
        VQlogmod(g->model, g->prtfg, "\nCritical: Cannot restore optimality while polishing (stat:%d).",
                 g->stat);
      } else {
        err = vqi_spx_install_sol(g, model);
      }
    }
    const int final_cnt = count_frac(g);
    VQlogmod(g->model, g->prtfg,
             "\nFinished polishing optimal basis (solve=%-5d, objval=%16.7f, objc=%12g, #vio=%d) |rhs1|=%16.7f",
             0, g->usedual ? g->dobj : g->pobj, g->objconst, final_cnt, basic_norm(g));
    if (final_cnt >= initial)
      VQlogmod(g->model, g->prtfg, "\nWarning: no improvements in the fractional count, initial:%d, final:%d",
               initial, final_cnt);
  }

  // Every path: the model's objective, the cut and the saved settings back.
  if (g->sflags & SFLAG_OBJCUT) vqi_objcut_actv(g, 0);
  vqi_objv_restore_orig(g);
  g->ppricing = ppricing;
  g->stpedg = stpedg;
  g->itrlim = itrlim;
  g->sflags &= ~SFLAG_POLISHING;
  (void)iter_start;
  std::free(saved.cbas);
  if (err) return err;
  return raw != 0 ? 2009 : 0;
}
