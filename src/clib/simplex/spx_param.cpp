// Taking the simplex settings of a model into a new working instance: the
// parameter block SplexPam of the model is copied into the instance's own
// fields, automatic and derived values are resolved, and the counters of the
// instance start from their initial state. The simplex works only from these
// copies afterwards.
#include <cstring>

#include "clib/base/model.h"
#include "clib/base/params.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"

namespace {

// The nonzero-histogram switch stands only for models that look like a user
// model; internal sub-models of other solvers drop it.
bool nzhist_allowed(const Model *model, const SplexPam *pam) {
  int in_gop = model->GOPPam ? model->GOPPam->gop_subsolve : 0;
  int in_iis = model->IISPam ? model->IISPam->iis_running : 0;
  if (pam->in_mip || pam->in_msw || pam->in_nlp || in_gop) return pam->in_dual != 0;
  if (pam->in_dual) return true;
  if (pam->in_stoc || pam->in_ga || pam->in_bnp || pam->in_prealg || pam->in_cc ||
      pam->in_internal || pam->in_ranges || in_iis)
    return false;
  return model->instrCodeModel == 0;
}

}  // namespace

int VQI_spx_param(glp *g, int m, int n, int nzcap, const double * /*cost*/, int sense,
                  Model *model) {
  if (!g || !model) return 2010;
  const SplexPam *pam = model->SplexPam;
  if (!pam) return 2015;

  g->model = model;
  g->m = m;
  g->n = n;
  g->nzcap = nzcap;
  g->objsense = sense;

  g->basrecov = pam->lp_basrecov_method > 0 ? pam->lp_basrecov_method : 1;

  // Option word of the simplex loops: one on/off field per bit.
  const int of = pam->lp_oprfree;
  g->oprfree = of;
  g->oprfree_1 = (of & 0x1) != 0;
  g->oprfree_2 = (of & 0x2) != 0;
  g->oprfree_4 = (of & 0x4) != 0;
  g->oprfree_8 = (of & 0x8) != 0;
  g->oprfree_10 = (of & 0x10) != 0;
  g->oprfree_20 = (of & 0x20) != 0;
  g->oprfree_40 = (of & 0x40) != 0;
  g->oprfree_80 = (of & 0x80) != 0;
  g->oprfree_100 = (of & 0x100) != 0;
  g->oprfree_200 = (of & 0x300) == 0x300;
  g->oprfree_400 = (of & 0x400) != 0;
  g->oprfree_800 = (of & 0x800) != 0;
  g->oprfree_1000 = (of & 0x1000) != 0;
  g->oprfree_2000 = (of & 0x2000) != 0;
  g->oprfree_4000 = (of & 0x4000) != 0;
  g->oprfree_8000 = (of & 0x8000) != 0;
  g->expand = g->oprfree_2;
  g->pshiftok = g->oprfree_4;
  g->pshiftbas = g->oprfree_8;
  g->cepsoscal = g->oprfree_10;
  g->reps2halve = g->oprfree_20;
  g->keepbpert = g->oprfree_80;
  g->pivcnchk = g->oprfree_100;
  g->pivcnrej = g->oprfree_200;
  g->degobj = g->oprfree_1000;
  g->dynpvt = g->oprfree_4000;
  g->wfactchk = g->oprfree_8000;

  const int xm = pam->lp_xmode;
  g->xmode = xm;
  g->nzhist = (xm & XMODE_NZHIST) != 0;
  g->objrow_keep = (xm & XMODE_OBJROW_KEEP) != 0;
  g->objrow = g->objrow_keep ? 1 : ((xm & XMODE_OBJROW) != 0);
  g->prtfg = pam->lp_prtfg;
  if (g->nzhist && !nzhist_allowed(model, pam)) {
    VQlogmod(model, g->prtfg, "\nWarning: ignoring 'NZ_HISTOGRAM' setting for internal models");
    g->nzhist = 0;
  }
  g->xmode80 = (xm & XMODE_INTMARK) != 0;

  g->dbgexport = (g->prtfg & 0x80000) != 0;
  g->prtfg25 = (g->prtfg & 0x2000000) != 0;
  g->palloc = pam->lp_palloc;
  g->dpswitch = pam->lp_dpswitch;
  g->inf = pam->inf;
  g->bndinf = pam->lp_bndinf;
  g->reps = g->reps0 = pam->solver_feastol;
  g->ceps = g->ceps0 = g->ceps1 = pam->solver_opttol;
  g->reps_min = pam->lp_min_feastol;
  g->ceps_min = pam->lp_min_opttol;
  g->reps_max = pam->lp_max_feastol;
  g->ceps_max = pam->lp_max_opttol;
  g->pvteps_min = pam->lp_min_pivtol;
  g->pvteps_max = pam->lp_max_pivtol;
  g->pvteps = g->pvteps0 = pam->lp_piv_zerotol;
  g->pivbig = pam->lp_piv_bigtol;
  g->aijtol = pam->lp_aij_zerotol;
  g->ratrange = g->ratrange0 = pam->lp_ratrange;
  g->bigM = g->bigm0 = pam->lp_bigm;
  g->ppricing = pam->splex_ppricing;
  g->dpricing = pam->splex_dpricing;
  g->ppartial = pam->lp_ppartial;
  g->scale = pam->lp_scale;
  g->itrlim = pam->lp_itrlmt;
  g->timlim = model->SolverPam ? model->SolverPam->solver_timlmt : -1.0;
  g->iusol = pam->solver_iusol;
  g->usecutoff = pam->solver_usecutoffval;
  g->cutoffval = pam->solver_cutoffval;
  g->refacfrq = pam->splex_refacfrq;
  g->refacfrqmin = 50;
  g->dualphase = pam->splex_dual_phase;
  g->intswitch = pam->spx_switch;
  g->pivhist_on = pam->pivhist_on;
  g->luupdtype = pam->lu_update_type;
  g->mkweps = pam->lu_eps_pivrel;
  g->proflevel = (pam->profiler_level >> 7) & 7;

  // Derived values.
  g->pcolal = pam->lp_pcolal_factor / 100.0;
  if (g->pcolal <= 0.0) g->pcolal = 0.1;
  if (pam->lp_maxmerge > 0) {
    g->maxmerge = pam->lp_maxmerge;
  } else {
    long long f = pam->splex_refacfrq < 200 ? pam->splex_refacfrq : 200;
    long long mm = f * static_cast<long long>(m);
    g->maxmerge = mm > 2147483647LL ? 2147483647 : static_cast<int>(mm);
  }
  g->mergefact = pam->lp_mergefact;
  g->pertfact = pam->lp_pertfact > 0.0 ? pam->lp_pertfact : 0.999 * pam->solver_opttol;
  g->dynobjfact = pam->lp_dynobjfact;
  g->dynobjmode = pam->lp_dynobjmode;
  g->solver_mode = pam->solver_mode;
  if (g->dynobjmode > 0) {
    g->objrow = 1;
    g->objrow_keep = 1;
  }
  g->lukind = pam->lu_core != 0 ? pam->lu_core : 4;
  g->umode = pam->lp_umode;
  g->umode_1 = (g->umode & 1) != 0;
  g->umode_2 = (g->umode & 2) != 0;
  g->umode_4 = (g->umode & 4) != 0;
  g->zdropcol = g->umode_1;
  g->zdroprow = g->umode_2;
  g->usebest = g->umode_4;
  g->lumode2 = (pam->lu_mode & 2) != 0;

  // Counters and state.
  g->stat = XSTAT_CONT;
  g->wfact = WFACT_INIT;
  g->usedual = 0;
  g->iter = 0.0;
  g->nfact = 0;
  g->nflip = 0;
  g->nsuperbas = 0;
  g->crcflag = 0;
  g->bshift = 0;
  g->pcolnzsum = g->prownzsum = g->rhonzsum = g->taunzsum = 0.0;
  g->pcolnz = g->prownz = g->rhonz = 0.0;
  g->pcolnzsum0 = g->prownzsum0 = g->rhonzsum0 = 0.0;
  g->objval = g->pobj = g->dobj = 0.0;
  std::memset(g->wfactcnt, 0, sizeof g->wfactcnt);
  g->nobasis = 1;
  g->minus1 = -1;
  g->npinf = -1;
  g->ppfeas = 1e30;
  g->big1e30 = 1e30;
  g->ptval = 2e-4;
  g->impmax_limit = 50;
  g->cond1est = 1.0;
  g->imptol = 1e-10;
  g->impmax = 1e-5;
  g->imprel = 1e-12;
  g->rhscnd = vqi_init_rhscndmax(g);
  g->iter0 = model->sol ? model->sol->dSimplexIters : 0.0;
  if (model->pMasterModel) g->sflags |= SFLAG_MSWORKER;

  if (g->objrow) {
    g->m += 1;
    g->n += 1;
    g->nzcap += n + 2;
    g->ncostnz += 2;
  }
  return 0;
}
