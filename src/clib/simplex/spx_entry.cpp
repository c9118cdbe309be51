// Front door of the simplex method: VQsplexOptimize builds a working instance
// from a loaded model and solves it, VQsplexReoptimize solves the model's kept
// instance again from its current basis. Between them and the primal and
// dual loops sit the shared solve routine, the primal/dual switch loop and the
// mapping of loop results to library error codes.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bnb/lt_timer.h"
#include "clib/base/model.h"
#include "clib/base/params.h"
#include "clib/simplex/model_stats.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"
#include "clib/simplex/splex_pam.h"

namespace {

constexpr int kMethodPrimal = 1;
constexpr int kMethodDual = 2;
constexpr int kMethodSprint = 11;
constexpr int kParamXmode = 4082;

// Counts the "Reoptimizing model" lines of the process; shared by threads
// that re-optimise different models at the same time.
std::atomic<int> g_reopt_lines{0};

inline int lp_printlevel(const Model *m) { return m->SplexPam ? m->SplexPam->lp_printlevel : 0; }
inline int lp_prtfg(const Model *m) { return m->SplexPam ? m->SplexPam->lp_prtfg : 0; }
inline double model_timlim(const Model *m) {
  return m->SolverPam ? m->SolverPam->solver_timlmt : -1.0;
}

// The solve start stamp of the model; a model without one starts now.
lt_time solve_stamp(const Model *m) {
  if (m->sol && (m->sol->tStamp.sec != 0 || m->sol->tStamp.msec != 0)) return m->sol->tStamp;
  return lt_get_cputime();
}

inline double ratio0(double a, double b) { return b != 0.0 ? a / b : 0.0; }

int run_loop(glp *g) {
  if (g->usedual) return dsimplex(g);
  if (g->iusol) return psimplex_phase1_mode(g);
  return psimplex(g);
}

// The statistics block printed under the simplex print flags.
void print_stats(glp *g) {
  Model *model = g->model;
  const int c = g->prtfg;
  const int m = g->m, n = g->n;
  const double mm1 = static_cast<double>(m) * (m - 1);
  auto sd = [](const svec *v, unsigned *s, unsigned *d) {
    *s = v ? static_cast<unsigned>(v->nsparse) : 0u;
    *d = v ? static_cast<unsigned>(v->ndense) : 0u;
  };
  unsigned s, d;
  VQlogmod(model, c, "\niters/fact          = %8g", ratio0(g->iter, g->nfact));
  sd(g->pivrow, &s, &d);
  VQlogmod(model, c, "\npivrow (s/d)        = %8d/%-8d", s, d);
  sd(g->pivcol, &s, &d);
  VQlogmod(model, c, "\npivcol (s/d)        = %8d/%-8d", s, d);
  sd(g->binvi, &s, &d);
  VQlogmod(model, c, "\nbinvi  (s/d)        = %8d/%-8d", s, d);
  sd(g->blist, &s, &d);
  VQlogmod(model, c, "\nblist  (s/d)        = %8d/%-8d", s, d);
  VQlogmod(model, c, "\ncalls to nrdcdiff   = %8d (%.1f per factor)", g->nrdcdiff,
           ratio0(g->nrdcdiff, g->nfact));
  VQlogmod(model, c, "\ncalls to full-pricer= %8d (%.1f iters per full-price)", g->nfullprice,
           g->iter / (g->nfullprice + 1.0));
  VQlogmod(model, c, "\npivcol.len (avr)    = %8.1f/%-8d", g->pcolnzsum / (g->iter + 0.001), m);
  VQlogmod(model, c, "\npcolal (last fact.) = %8.1f/%-8d (%4.2f)", g->pcolnz, m,
           ratio0(100.0 * g->pcolnz, m));
  VQlogmod(model, c, "\npivrow.len (avr)    = %8.1f/%-8d", g->prownzsum / (g->iter + 0.001),
           n + m);
  VQlogmod(model, c, "\nprowal (last fact.) = %8.1f/%-8d (%4.2f)", g->prownz, n + m,
           ratio0(100.0 * g->prownz, n + m));
  VQlogmod(model, c, "\nbinvi (avr)         = %8.1f/%-8d", ratio0(g->rhonzsum, g->iter), m);
  VQlogmod(model, c, "\nbinvi-f (avr)       = %8.1f/%-8d", ratio0(g->taunzsum, g->iter), m);
  int ln = VQI_lu_num_lnonz(g), un = VQI_lu_num_unonz(g), pn = VQI_lu_num_pnonz(g);
  VQlogmod(model, c, "\nlnonz               = %8d (%4.2f)", ln, ratio0(ln, mm1));
  VQlogmod(model, c, "\nunonz               = %8d (%4.2f)", un, ratio0(un, mm1));
  VQlogmod(model, c, "\npnonz               = %8d (%4.2f)", pn, ratio0(pn, m));
}

void set_model_status(Model *model, int status) {
  if (!model) return;
  if (model->sol) model->sol->model_status = status;
  else model->nStatus = status;
}

}  // namespace

int vqi_spx_ret2err(int code) {
  switch (code) {
    case SPX_RET_NOMEM: return 2001;
    case SPX_RET_NUMERR: return 2019;
    case SPX_RET_USERSTOP: return 2023;
    case SPX_RET_POOLFULL: return 2088;
    default: return 0;
  }
}

int vqi_spx_ret2err(glp *g, int code) {
  int err = vqi_spx_ret2err(code);
  if (err && g && g->model) {
    set_model_status(g->model, VQ_STATUS_LOADED);
    g->model->nErrorCode = err;
  }
  return err;
}

void vqi_spx_switch_pord(glp *g) {
  if (!g) return;
  g->usedual = g->usedual ? 0 : 1;
}

int vqi_spx_switch_loop(glp *g) {
  if (!g || g->stat != XSTAT_SWITCH) return 0;
  Model *model = g->model;
  const char *pre = (g->sflags & SFLAG_REOPT) ? "(Reopt) " : "";
  for (int pass = 1; pass <= 10; ++pass) {
    VQlogmod(model, g->prtfg, "\nRecovering %sfrom stat=%d, #pass=%d", pre, g->stat, pass);
    g->stat = XSTAT_CONT;
    vqi_spx_switch_pord(g);
    int rc;
    if (g->usedual) {
      if (!(g->sflags & SFLAG_REOPT)) {
        g->dpricing = 3;
        VQlogmod(model, g->prtfg, "\nUsing dprice=%d in switch-loop", 3);
      }
      rc = dsimplex(g);
    } else {
      rc = g->iusol ? psimplex_phase1_mode(g) : psimplex(g);
    }
    int err = vqi_spx_ret2err(g, rc);
    if (err || g->stat != XSTAT_SWITCH) return err;
  }
  set_model_status(model, (g->sflags & SFLAG_REOPT) ? VQ_STATUS_UNKNOWN : VQ_STATUS_LOADED);
  if (model) model->nErrorCode = 2019;
  VQlogmod(model, g->prtfg, "\nWARNING: Simplex %sfailed to recover from stat=%d, #pass=%d", pre,
           XSTAT_SWITCH, 11);
  VQlogmod(model, g->prtfg, "\nWARNING: Simplex will return numerical instability");
  return 2019;
}

namespace {
// Whether an optimal end on scaled data leaves the installed solution outside
// the feasibility or optimality tolerance in the model's own terms.
bool unscaled_cleanup_due(const glp *g, const Model *model) {
  if (!model || !model->sol || !model->SplexPam || g->stat != XSTAT_OPT) return false;
  if (g->scale == 0 || !g->rscale || !g->cscale) return false;
  if (g->sflags & (SFLAG_POLISHING | SFLAG_SIFTING)) return false;
  const SplexPam *pam = model->SplexPam;
  return model->sol->dPinf > pam->solver_feastol || model->sol->dDinf > pam->solver_opttol;
}
}  // namespace

int vqi_spx_solve(glp *g, Model *model, int mode) {
  if (!g) return 2010;
  int err = vqi_spx_ret2err(g, run_loop(g));
  if (err) return err;

  if (mode == 2) {
    int s = g->stat;
    if (s != XSTAT_OPT && s != XSTAT_ITERLIM && s != XSTAT_TIMELIM && s != XSTAT_CTRLC &&
        s != XSTAT_CUTOFF)
      g->stat = XSTAT_SWITCH;
  }
  if (g->stat == XSTAT_SWITCH) {
    err = vqi_spx_switch_loop(g);
    if (err) return err;
  }

  // A scaled solve that ends infeasible or unbounded is checked on the
  // unscaled data when the model's ranges call for it.
  if ((g->stat == XSTAT_INF || g->stat == XSTAT_INFORUNB || g->stat == XSTAT_UNB) && model &&
      model->stats) {
    const ModelStats *st = model->stats;
    double arat = st->a_min != 0.0 ? st->a_max / st->a_min : 0.0;
    double crat = st->c_min != 0.0 ? st->c_max / st->c_min : 0.0;
    if (arat < 2.220446049250313e-16 || (crat != 0.0 && (g->sflags & SFLAG_OBJROW)))
      (void)vqi_unscale_opt(g, 1, 0);
  }

  err = vqi_spx_install_sol(g, model);
  if (err) return err;
  if (unscaled_cleanup_due(g, model)) {
    // Optimal on the scaled data but not within the tolerances on the
    // model's own: the primal finishes from the current basis unscaled.
    VQlogmod(model, g->prtfg, "\nOptimal on scaled data with unscaled infeasibilities (%g, %g)",
             model->sol->dPinf, model->sol->dDinf);
    if (vqi_unscale_opt(g, 1, 0) == 0 && g->stat != XSTAT_CONT) {
      err = vqi_spx_install_sol(g, model);
      if (err) return err;
    }
  }
  if (g->dynobjmode > 0) (void)vqi_polish_basis(g, model);
  return 0;
}

int VQsplexOptimize(Model *model, int method) {
  if (!model) return 2010;
  if (!model->SplexPam) return 2015;
  const lt_time stamp = solve_stamp(model);
  model->nErrorCode = 0;
  const int prtfg = lp_prtfg(model);
  const int plevel = lp_printlevel(model);
  const int logc = (prtfg != 0 || plevel > 0);
  VQlogmod(model, logc,
           "\nOptimizing model (rows:%d, cols:%d, nnz:%d, cnt:%d, bh:%llx, itrlim:%g, timlim:%g) ... ",
           model->nCons, model->nVars, model->nAnnz, 0, 0ULL, model->SplexPam->lp_itrlmt,
           model_timlim(model));

  int result = 0;
  bool sprint_on = false;
  int *pstat = nullptr;
  double *px = nullptr;
  int hint = -1;
  glp *g = nullptr;

  if (method == kMethodSprint) {
    VQupdate_bitmask_on(model, kParamXmode, XMODE_SIFT);
    sprint_on = true;
    method = kMethodPrimal;
  }
  const bool sifting = (model->SplexPam->lp_xmode & XMODE_SIFT) != 0;

  do {
    if (sifting) {
      double cmax = model->stats ? model->stats->c_max : 0.0;
      double pen = std::sqrt(static_cast<double>(model->nVars)) * cmax;
      if (pen < model->SplexPam->lp_bigm) pen = model->SplexPam->lp_bigm;
      result = VQaddArtColumns(model, 0, pen);
      if (result) break;
      int lvl = 0;
      VQI_get_base_printlevel(model, &lvl);
      VQI_DisplayBaseSize(model, lvl);
    }

    if (model->SplexPam->prepmode) {
      int done = 0;
      result = prepOptimize(model, method, &pstat, &px, &done, &hint, nullptr);
      if (result || done) break;
    }

    int err = 0;
    g = lpini(model, model->nObjSense, model->nCons, model->nVars, model->padC, model->paiAcols,
              model->dObjConst, model->panAcols, model->paiArows, model->padAcoef, model->padB,
              model->padL, model->padU, model->pszConTypes, &err);
    if (!g) {
      set_model_status(model, VQ_STATUS_LOADED);
      model->nErrorCode = 2001;
      result = err ? err : 2001;
      break;
    }
    model->glp = g;
    g->sflags &= ~0xFu;
    g->time = stamp;
    g->fromprep = 0;
    g->usedual = (method == kMethodDual) ? 1 : 0;

    bool loaded_ok = true;
    if (model->SplexPam->prepmode && pstat) {
      if (VQI_spx_loadbas(g, pstat, px) != 0) {
        set_model_status(model, VQ_STATUS_LOADED);
        model->nErrorCode = 2001;
        result = 2001;
        loaded_ok = false;
      } else {
        VQlogmod(model, prtfg > 1, "\nNumber of superbasic variables = %d.", g->nsuperbas);
        std::free(pstat);
        std::free(px);
        pstat = nullptr;
        px = nullptr;
        g->usedual = 0;
      }
    }

    if (loaded_ok) {
      VQlogmod(model, logc, "\nSolving...");
      if (sifting) {
        result = vqi_spx_sprint(g, model);
        g = model->glp;
        if (!g) break;
      } else {
        result = vqi_spx_solve(g, model, model->SplexPam->prepmode ? hint : -1);
      }
    }

    if (prtfg > 0) {
      print_stats(g);
      g = nullptr;  // the closing line is left out under the print flags
    }
  } while (false);

  if (g && plevel > 0 && model->sol) {
    SolutionRecord *s = model->sol;
    VQlogmod(model, 1,
             "\nFinished solving, status:%d, Objval:%g, Iter:%g, Feas:(%e,%e), Time:%.2f (o)\n",
             s->nSolStatus, s->dPobj, g->iter0 + g->iter, s->dPinf, s->dDinf,
             std::floor(s->dElapsed));
  }
  std::free(pstat);
  std::free(px);
  if (result == 2001 && model->glp) {
    freeglp(model->glp);
    model->glp = nullptr;
  }
  if (sprint_on) VQupdate_bitmask_off(model, kParamXmode, XMODE_SIFT);
  if (result && model->nErrorCode == 0) model->nErrorCode = result;
  return result;
}

int VQsplexReoptimize(Model *model, int method) {
  if (!model) return 2010;
  glp *g = model->glp;
  if (!g) return 2009;
  model->nErrorCode = 0;
  // The time limit counts from the start of this solve, not from the solve
  // that built the kept instance.
  g->time = solve_stamp(model);
  if (g->crcflag == 1) {
    g->nfact = 0;
    g->wfact = WFACT_REFACT;
  }
  if (model->SplexPam) g->ppartial = model->SplexPam->lp_ppartial;
  const int prtfg = lp_prtfg(model);
  const int plevel = lp_printlevel(model);
  const int logc = (prtfg != 0 || plevel > 0);
  int cnt = g_reopt_lines.fetch_add(1, std::memory_order_relaxed);
  VQlogmod(model, logc,
           "\nReoptimizing model (rows:%d, cols:%d, nnz:%d, cnt:%d(%d), bh:%llx, itrlim:%g, timlim:%g) ... ",
           g->m, g->n, g->nzcap, 0, cnt, static_cast<unsigned long long>(g->bhash), g->itrlim,
           g->timlim);

  if (g->stat != XSTAT_SWITCH) g->sflags &= ~SFLAG_PFEAS;
  for (int j = 0; j < g->n; ++j)
    if (g->bpos[j] == BAS_FIXED) g->bpos[j] = BAS_LOWER;
  for (int &c : g->wfactcnt) c = 0;
  if (g->stat == XSTAT_ITERLIM) {
    g->stat = XSTAT_CONT;
  } else {
    g->iter = 0.0;
    g->stat = XSTAT_CONT;
    g->usedual = (method == kMethodPrimal) ? 0 : 1;
  }
  g->dpswitch = 0;
  if (g->ppricing == -1) g->ppricing = 0;
  if (g->dpricing == -1) g->dpricing = 0;

  VQlogmod(model, logc, "\nSolving...");
  g->sflags |= SFLAG_REOPT;
  int result = vqi_spx_solve(g, model, -1);
  g->sflags &= ~SFLAG_REOPT;
  if (g->stat == XSTAT_CONT) {
    if (model->sol) model->sol->nSolStatus = VQ_STATUS_LOADED;
    if (model->SplexPam) model->SplexPam->nosol = 1;
  }
  if (prtfg) {
    print_stats(g);
    VQlogmod(model, prtfg, "\nReopt exit status=%d, (#pivots=%g), bhash:%llx", g->stat, g->iter,
             static_cast<unsigned long long>(g->bhash));
    std::fflush(stdout);
  } else if (plevel > 0 && model->sol) {
    SolutionRecord *s = model->sol;
    VQlogmod(model, 1,
             "\nFinished solving, status:%d, Objval:%g, Iter:%g, Feas:(%e,%e) Time:%.2f (r)\n",
             s->nSolStatus, s->dPobj, g->iter0 + g->iter, s->dPinf, s->dDinf,
             std::floor(s->dElapsed));
  }
  if (result == 2001) {
    freeglp(model->glp);
    model->glp = nullptr;
  }
  if (result && model->nErrorCode == 0) model->nErrorCode = result;
  return result;
}

void VQsplexResetTime(Model *model) {
  if (!model) return;
  lt_time now = lt_get_cputime();
  if (model->glp) model->glp->time = now;
  if (model->sol) model->sol->tStamp = now;
}
