// Follow-up solves of a simplex instance: the unscaled re-optimisation, which
// removes the scaling and re-solves from the current basis, and basis
// polishing, which looks for an optimal basis with fewer fractional integer
// columns under an objective cut.
#include "clib/base/model.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"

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

// Polishing needs the objective row and the dynamic objective of the
// instance; it declines instances that are not optimal or have no objective
// row, and reports that the secondary objective is not available otherwise.
int vqi_polish_basis(glp *g, Model *) {
  if (!g) return 2010;
  if (g->stat != XSTAT_OPT || !g->objrow) return 2009;
  return 2029;
}
