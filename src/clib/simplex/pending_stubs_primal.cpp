// Temporary stand-ins for services the primal simplex calls that other units
// of the library have not landed yet. Every definition is weak: the real
// implementation replaces it as soon as it is linked, and each is removed from
// here once its owner lands it. The bodies do the least that keeps a caller
// sound (no LU: solves leave their output empty, factorisations fail).
#include <cstdarg>
#include <cmath>

#include "clib/simplex/simplex.h"

#define WEAK __attribute__((weak))

extern "C" WEAK int VQlogmod(pVQmodel, int, const char *, ...) { return 0; }
extern "C" WEAK double VQgetDoubleRV(pVQrg) { return 0.5; }
extern "C" WEAK int VQgetInt32RV(pVQrg, int low, int) { return low; }

WEAK int pperturb(glp *) { return 0; }
WEAK int pevent_noimp(glp *, int *) { return 0; }
WEAK int pevent_nworse(glp *, int *) { return 0; }
WEAK SolPoolStoreFn vqi_solpool_store_hook(Model *) { return nullptr; }
WEAK int vqi_solpool_count(Model *) { return 0; }
WEAK int vqi_solpool_limit(Model *) { return 20; }

WEAK int VQI_lu_fact(glp *) { return 3; }
WEAK int VQI_lu_ftran(glp *, svec *, svec *out, int) { out->top = 0; return 0; }
WEAK int VQI_lu_btran(glp *, svec *, svec *out) { out->top = 0; return 0; }
WEAK int VQI_lu_get_wfact(glp *) { return 0; }
WEAK int VQI_lu_eta_size(glp *) { return 0; }
WEAK int VQI_lu_num_lnonz(glp *) { return 0; }
WEAK int VQI_lu_num_unonz(glp *) { return 0; }
WEAK void VQI_lu_reset_lusp(glp *) {}
WEAK int VQI_lu_set_ipar(glp *, int, int) { return 0; }
WEAK int VQI_lu_set_dpar(glp *g, int id, double v) { if (id == LUOPT_EPS_PIVREL) g->mkweps = v; return 0; }
WEAK int VQI_lu_get_dpar(glp *g, int id, double *v) { *v = id == LUOPT_EPS_PIVREL ? g->mkweps : 0.0; return 0; }
WEAK int VQI_spx_bupdate(glp *) { return 3; }
WEAK int VQI_spx_save_curbas(glp *, SavedBasis *) { return 0; }

WEAK int timelapsed(Model *, lt_time, int, int, double) { return 0; }
WEAK void pprinfo2h(glp *) {}
WEAK void pprinfo2(glp *) {}
WEAK void vqi_init_msg(glp *) {}
WEAK void vqi_exit_msg(glp *, int) {}
WEAK int vqi_numint(glp *) { return 0; }
WEAK int fwrite_glp(glp *, const char *, int, int) { return 0; }
WEAK void dbg_disp_simhist(glp *, simhist *, double) {}
WEAK void simhist_update(glp *, simhist *) {}
WEAK int simhist_chkcyc(glp *, simhist *, int, int, int, int) { return -1; }
WEAK int simhist_search_pivj(glp *, int, int) { return 0; }
WEAK void VQI_spx_set_biden(glp *g, int *status, int *header) {
  const int n = g->n, m = g->m;
  for (int j = 0; j < n; j++)
    status[j] = (g->clb[j] <= -g->inf && g->cub[j] >= g->inf) ? BAS_FREE
                : (g->clb[j] == g->cub[j])                    ? BAS_FIXED
                                                              : BAS_LOWER;
  for (int i = 0; i < m; i++) {
    status[n + i] = header ? i : 0;
    if (header) header[i] = n + i;
  }
}
WEAK int vqi_copy_inibas(glp *g, const int *status, int) {
  const int nt = g->n + g->m;
  int k = 0;
  for (int j = 0; j < nt; j++) {
    if (status[j] >= 0 && k < g->m) {
      g->cbas[j] = k;
      g->rbas[k++] = j;
    } else {
      g->cbas[j] = status[j] >= 0 ? BAS_LOWER : status[j];
    }
  }
  return k;
}
WEAK int countbas(glp *g, const char *) {
  int c = 0;
  for (int j = 0; j < g->n + g->m; j++) c += g->cbas[j] >= 0;
  return c == g->m ? 0 : (c > g->m ? 1 : 2);
}
WEAK void vqi_verify_objrow_bas(glp *) {}
WEAK int vqi_build_rows(glp *) { return 0; }
WEAK int vqi_check_condest(glp *, int *) { return 0; }
WEAK int vqi_get_basis_cond1est(glp *) { return 0; }
WEAK int vqi_backup_bnds(glp *) { return 0; }
WEAK int vqi_remove_pshifts(glp *g) {
  if (!g->npshift) return 0;
  for (int j = 0; j < g->n + g->m; j++)
    if (g->shiftside[j]) {
      g->clb[j] = g->clb0[j];
      g->cub[j] = g->cub0[j];
      g->shiftside[j] = 0;
      g->shiftamt[j] = 0.0;
    }
  g->npshift = 0;
  return 0;
}
WEAK int vqi_reject_col(glp *g, int j, const char *, int) {
  if (!(g->colflag[j] & CMARK_REJECT)) {
    g->colflag[j] |= CMARK_REJECT;
    g->nrejcol++;
  }
  return 0;
}
WEAK int vqi_exclude_col(glp *g, int j, const char *, int) {
  if (!(g->colflag[j] & CMARK_EXCLUDE)) {
    g->colflag[j] |= CMARK_EXCLUDE;
    g->nexcol++;
  }
  return 0;
}
WEAK int vqi_unreject_allcol(glp *g) {
  int c = 0;
  for (int j = 0; j < g->n + g->m; j++)
    if (g->colflag[j] & CMARK_REJECT) {
      g->colflag[j] &= ~CMARK_REJECT;
      c++;
    }
  g->nrejcol = 0;
  return c;
}
WEAK int vqi_unexclude_allcol(glp *g) {
  int c = 0;
  for (int j = 0; j < g->n + g->m; j++)
    if (g->colflag[j] & CMARK_EXCLUDE) {
      g->colflag[j] &= ~CMARK_EXCLUDE;
      c++;
    }
  g->nexcol = 0;
  return c;
}
WEAK void vqi_calc_djnul(glp *, const int *, const double *, int *count, double) { *count = 0; }
WEAK void vqi_set_dynpvteps(glp *) {}
WEAK void vqi_set_dynreps(glp *) {}
WEAK void vqi_set_dynceps(glp *) {}
WEAK void vqi_do_eps2cond(glp *) {}
WEAK void vqi_undo_eps2cond(glp *g) { g->spxflags &= ~SFLAG_EPS2COND; }
WEAK void vqi_init_expcyc(glp *) {}
WEAK int vqi_spx_is_prepert(glp *) { return 0; }
WEAK int vqi_reset_norms(glp *g, int) {
  if (g->stpedg == 2 && g->norms) {
    for (int j = 0; j < g->n + g->m; j++)
      g->norms[j] = g->cbas[j] >= 0 ? 0.0 : (g->pprice == 3 ? g->cols[j].len : 1.0);
    g->normcnt = 5000;
  }
  return 0;
}
WEAK double vqi_spvec_norm2(const svec *v, int length) {
  double s = 0.0;
  const int c = v->top < 0 ? length : v->top;
  for (int k = 0; k < c; k++) s += v->val[k] * v->val[k];
  return std::sqrt(s);
}
