// LP driver: one LP solve by the simplex with up to four retries under other
// scaling and warm-start settings when the result looks numerically doubtful,
// and the tests that decide whether a slightly infeasible result may stand.
// General presolve reduces nothing here, so the driver solves the model
// itself.
#include <cmath>
#include <cstdlib>

#include "clib/base/kkt_pool.h"
#include "clib/base/model.h"
#include "clib/base/model_objpool.h"
#include "clib/base/model_services.h"
#include "clib/base/solve_dispatch.h"
#include "clib/simplex/glp.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"
#include "pnplib/c/genpre.h"
#include "varko.h"

namespace {

constexpr double kEps = 2.220446049250313e-16;

int print_level(Model *m) { return vqi_model_int(m, VQ_IPARAM_LP_PRINTLEVEL, 0); }

// The settings of the successive retries after a doubtful result.
struct RetrySetting {
  int scale;    // VQ_IPARAM_LP_SCALE for the retry
  int restart;  // VQ_IPARAM_SOLVER_RESTART: 1 drops the kept basis
  const char *note;
};
constexpr RetrySetting kRetries[] = {
    {0, 0, "\nWarning: scaling off, warm-start on"},
    {1, 0, "\nWarning: scaling on, warm-start on"},
    {1, 1, "\nWarning: scaling on, warm-start off"},
    {0, 1, "\nWarning: scaling off, warm-start off"},
};
constexpr int kNumRetries = static_cast<int>(sizeof kRetries / sizeof kRetries[0]);

}  // namespace

int vqi_accept_priminf(Model *model) {
  const double F = vqi_model_dou(model, VQ_DPARAM_SOLVER_FEASTOL, 1e-7);
  SolutionRecord *s = model->sol;
  double t = F;
  double c, a, b;
  glp *g = model->glp;
  if (g) {
    c = g->cond1est;
    a = g->pinf_rel;
    b = g->ppfeas;
  } else {
    c = s ? s->dCondEst1 : 1.0;
    a = b = s ? s->dPinf : 0.0;
  }
  if (s && s->dFinalPrimTol > t) t = s->dFinalPrimTol;
  if (a > std::max(t, 10 * F) && b > std::max(kEps * c, t)) return 0;
  VQlogmod(model, print_level(model) > 0,
           "\nWarning: accepting primal infeasibility (%12.6e), condest=%.8e", a, c);
  return 1;
}

int vqi_accept_dualinf(Model *model) {
  const double O = vqi_model_dou(model, VQ_DPARAM_SOLVER_OPTTOL, 1e-7);
  SolutionRecord *s = model->sol;
  double t = O;
  if (s && s->dFinalOptTol > t) t = s->dFinalOptTol;
  double c, mm, r, p, y;
  int n;
  glp *g = model->glp;
  if (g) {
    c = g->cond1est;
    mm = g->dinf_rel;
    r = g->ddfeas;
    p = g->pobj;
    y = g->ynorm;
    n = g->m;
  } else {
    c = std::max(1.0 / O, s ? std::max(s->dCondEst1, s->dCondEst2) : 0.0);
    mm = r = s ? s->dDinf : 0.0;
    p = s ? s->dPobj : 0.0;
    y = s ? s->dYnorm : 0.0;
    n = model->nCons;
  }
  if (n < 1) n = 1;
  double d = 10 * std::max(kEps * c, t);
  if (mm > std::max(t, 10 * O) && mm > d && r > d && r > kEps * std::fabs(p) && r > y * O / n)
    return 0;
  VQlogmod(model, print_level(model) > 0,
           "\nWarning: accepting dual infeasibility (%12.6e), condest=%.8e, ynorm=%.8e", mm, c, y);
  return 1;
}

LpRetryEvent do_the_event_check(Model *model, int result) {
  glp *g = model->glp;
  if (!g || !model->sol) return kLpAccept;
  const double F = vqi_model_dou(model, VQ_DPARAM_SOLVER_FEASTOL, 1e-7);
  const double O = vqi_model_dou(model, VQ_DPARAM_SOLVER_OPTTOL, 1e-7);
  const int st = model->sol->nSolStatus;
  const int s = g->scale;
  const bool log = print_level(model) > 0;
  if (g->iter == 0 && result == 2019) {
    VQlogmod(model, log, "\nWarning: initial basis singular,\nWarning: crashing a new basis...");
    return kLpSingularStart;
  }
  if (s > 0) {
    if (result == 2019) {
      VQlogmod(model, log, "\nWarning: numerical instability,\nWarning: optimizing unscaled model...");
      return kLpUnstableScaled;
    }
    if (st == 2 && g->ppfeas > 10 * F) {
      VQlogmod(model, log, "\nWarning: descaled solution is not primal feasible (ppfeas=%12.6e)", g->ppfeas);
      if (vqi_accept_priminf(model)) return kLpAccept;
      VQlogmod(model, log, "\nWarning: optimizing unscaled model...");
      return kLpNotPrimalFeasible;
    }
    if (st == 2 && g->ddfeas > 10 * O) {
      VQlogmod(model, log, "\nWarning: descaled solution is not dual feasible (ddfeas=%12.6e)", g->ddfeas);
      if (vqi_accept_dualinf(model)) return kLpAccept;
      VQlogmod(model, log, "\nWarning: optimizing unscaled model...");
      return kLpNotDualFeasible;
    }
    if (st == 10 && g->ddfeas > 10 * O) {
      VQlogmod(model, log, "\nWarning: descaled cutoff solution is not dual feasible (ddfeas=%12.6e)",
               g->ddfeas);
      if (vqi_accept_dualinf(model)) return kLpAccept;
      VQlogmod(model, log, "\nWarning: optimizing unscaled model...");
      return kLpCutoffNotDualFeasible;
    }
    if (st == 3) {
      if (g->ppfeas < F) {
        VQlogmod(model, log,
                 "\nWarning: descaled solution is primal feasible (ppfeas=%12.6e, ddfeas=%12.6e),\n"
                 "Warning: optimizing unscaled model...",
                 g->ppfeas, g->ddfeas);
        return kLpNearFeasible;
      }
      double ce = g->cond1est * kEps;
      double T = std::pow(10.0, std::min(-1.0, std::floor(std::log10(ce > 0 ? ce : kEps)) + 1));
      if (g->ppfeas < T) {
        VQlogmod(model, log,
                 "\nWarning: scaled solution is near (primal) feasible (ppfeas=%12.6e, ddfeas=%12.6e),\n"
                 "Warning: optimizing unscaled model...",
                 g->ppfeas, g->ddfeas);
        return kLpNearFeasible;
      }
    }
    return kLpAccept;
  }
  if (result == 2019) {
    VQlogmod(model, log, "\nWarning: numerical instability,\nWarning: optimizing model using another method...");
    return kLpUnstableUnscaled;
  }
  if (s == 0 && st == 2 && g->ppfeas > 10 * F) {
    VQlogmod(model, log, "\nWarning: solution to the original model is not primal feasible (ppfeas=%12.6e)",
             g->ppfeas);
    if (vqi_accept_priminf(model)) return kLpAccept;
    VQlogmod(model, log, "\nWarning: optimizing unscaled model...");
    return kLpNotPrimalFeasible;
  }
  if (s == 0 && st == 2 && g->ddfeas > 10 * O) {
    VQlogmod(model, log, "\nWarning: solution to the original model is not dual feasible (ddfeas=%12.6e)",
             g->ddfeas);
    if (vqi_accept_dualinf(model)) return kLpAccept;
    VQlogmod(model, log, "\nWarning: reoptimizing model...");
    return kLpNotDualFeasible;
  }
  return kLpAccept;
}

int pick_imethod_lp(Model *model, int event, int method, int *chosen) {
  int m = method;
  if (m == 0) {
    bool iis = model->IISPam && model->iisinfo && !model->glp;
    m = iis ? 1 : 2;
  }
  if (vqi_model_int(model, VQ_IPARAM_SOLVER_RESTART, 0)) {
    VQfreeSolverMemory(model);
  } else if (!model->glp && model->sol &&
             (model->sol->nBasisStatus == 2 || model->sol->nBasisStatus == 14) &&
             model->sol->panColBasis && model->sol->panRowBasis) {
    int err = 0;
    int sense = model->nObjSense == -1 ? -1 : 1;
    glp *g = lpini(model, sense, model->nCons, model->nVars, model->padC, model->paiAcols,
                   model->dObjConst, model->panAcols, model->paiArows, model->padAcoef, model->padB,
                   model->padL, model->padU, model->pszConTypes, &err);
    if (!g) return err ? err : 2001;
    model->glp = g;
    int nbasic = 0;
    vqi_load_basis(g, model->sol->panRowBasis, model->nCons, model->sol->panColBasis, model->nVars,
                   &nbasic);
    if (nbasic == model->nCons) {
      g->stat = 1;
      g->iter = 1;
      g->nobasis = 0;
      g->crcflag = 1;
      VQI_spx_set_biden2(g, nullptr, nullptr);
    } else {
      VQfreeSolverMemory(model);
    }
  }
  if (event > kLpAccept) {
    SolutionRecord *s = model->sol;
    if (s) {
      double F = vqi_model_dou(model, VQ_DPARAM_SOLVER_FEASTOL, 1e-7);
      double O = vqi_model_dou(model, VQ_DPARAM_SOLVER_OPTTOL, 1e-7);
      m = s->dPinf < F ? 1 : (s->dDinf < O ? 2 : 1);
    } else {
      m = event == kLpNotDualFeasible ? 1 : 2;
    }
  }
  *chosen = m;
  return 0;
}

int ydo_the_lp_opt(Model *model, int method) {
  const int top = vqi_is_top_level(model);
  if (model->nCons == 0 || model->nVars == 0) return VQtrivialOptimizer(model);
  if (method != 0 && method != 1 && method != 2 && method != 3 && method != 11) return 2006;
  if (method == 3) return 2029;  // no barrier solver in this library
  SplexPam *sp = model->SplexPam;
  sp->in_relay = 1;
  int chosen = 0;
  int rc = pick_imethod_lp(model, kLpStart, method, &chosen);
  if (rc) {
    sp->in_relay = 0;
    return rc;
  }
  const int runMethod = method == 11 ? 11 : chosen;
  if (model->sol) {
    model->sol->nMethod = chosen + 1;
    model->sol->nReqMethod = method;
  }
  const int savedScale = vqi_model_int(model, VQ_IPARAM_LP_SCALE, -1);
  VQsetModelIntParameter(model, VQ_IPARAM_SOLVER_RESTART, 0);
  if (!model->glp) {
    VQfreeSolverMemory(model);
    rc = VQsplexOptimize(model, runMethod);
  } else {
    model->glp->iter = 0;
    model->glp->iter0 = model->sol ? model->sol->dAccSimplexIters : 0;
    rc = VQsplexReoptimize(model, runMethod);
  }
  if (rc == 2001) {
    sp->in_relay = 0;
    return rc;
  }
  LpRetryEvent E = do_the_event_check(model, rc);
  int attempt = 0;
  while (E != kLpAccept && attempt < kNumRetries) {
    if (model->sol) {
      if (model->glp) model->sol->dAccSimplexIters += model->glp->iter;
      model->sol->model_status = 12;
      model->sol->nSolStatus = 12;
    }
    VQsetModelIntParameter(model, VQ_IPARAM_LP_SCALE, -1);
    VQsetModelIntParameter(model, VQ_IPARAM_SOLVER_RESTART, 0);
    if (E == kLpUnstableUnscaled || E == kLpSingularStart) {
      // A cold start; after trouble on the unscaled model it is the last try.
      VQfreeSolverMemory(model);
      VQsetModelIntParameter(model, VQ_IPARAM_SOLVER_RESTART, 1);
      pick_imethod_lp(model, E, method, &chosen);
      if (E == kLpUnstableUnscaled) attempt = kNumRetries;
    } else {
      const RetrySetting &r = kRetries[attempt];
      VQfreeSolverMemory(model);
      VQsetModelIntParameter(model, VQ_IPARAM_LP_SCALE, r.scale);
      VQsetModelIntParameter(model, VQ_IPARAM_SOLVER_RESTART, r.restart);
      pick_imethod_lp(model, E, method, &chosen);
      VQlogmod(model, print_level(model) > 0, "%s", r.note);
    }
    rc = model->glp ? VQsplexReoptimize(model, chosen) : VQsplexOptimize(model, chosen);
    if (rc == 2001) break;
    if (rc && model->glp) {
      if (sp->nosol) {
        VQfreeSolverMemory(model);
        sp->nosol = 0;
      }
    }
    E = do_the_event_check(model, rc);
    ++attempt;
  }
  VQsetModelIntParameter(model, VQ_IPARAM_LP_SCALE, savedScale);
  VQsetModelIntParameter(model, VQ_IPARAM_SOLVER_RESTART, 0);
  if (model->glp && model->sol) {
    model->sol->dSimplexIters = model->glp->iter0 + model->glp->iter;
    model->sol->dAccSimplexIters = 0;
    model->glp->iter = 0;
    model->glp->iter0 = 0;
  }
  if (rc == 2001) {
    sp->in_relay = 0;
    return rc;
  }
  if (model->cbFunc && model->sol) {
    model->sol->nFinalCallback = 1;
    if (timelapsed(model, model->sol->tStamp, method == 1 ? 0 : 1, top, -1.0) < 0) rc = 2023;
    if (model->sol) model->sol->nFinalCallback = 0;
  }
  sp->in_relay = 0;
  return rc;
}

namespace {

void free_model_glp(Model *model) {
  if (model->glp) {
    freeglp(model->glp);
    model->glp = nullptr;
  }
}

// Runs general presolve when the model keeps no presolved copy yet. Returns
// an error code; *solved is set when presolve alone settled the status.
int run_presolve(Model *model, int prelevel, int *solved) {
  *solved = 0;
  if (model->pPrepModel || model->pPostStack || prelevel < 1) return 0;
  auto *P = static_cast<poststack *>(calloc(1, sizeof(poststack)));
  if (!P) return 2001;
  Model *red = nullptr;
  int pst = 0;
  const int iusol = vqi_model_int(model, VQ_IPARAM_SOLVER_IUSOL, 0);
  const int restart = vqi_model_int(model, VQ_IPARAM_SOLVER_RESTART, 0);
  int rc = gen_pre(model, &red, P, prelevel, vqi_model_int(model, VQ_IPARAM_SOLVER_PRE_ELIM_FILL, 1000),
                   print_level(model), vqi_model_dou(model, VQ_DPARAM_SOLVER_TIMLMT, -1.0), &pst,
                   restart ? 2 : 0, 1, 1, iusol, 1);
  if (red) VQsetModelIntParameter(red, VQ_IPARAM_SOLVER_RESTART, 0);
  const bool keep = rc == 0 && (pst == 1 || pst == 2);
  if (!keep) {
    if (red) VQdeleteModel(&red);
    deallocate_poststack(P);
    free(P);
    if (rc) return rc;
  }
  // Proven infeasible: that is the answer. A dual-infeasibility verdict does
  // not tell unbounded from infeasible, so the caller's model is solved
  // as it stands to decide.
  if (pst == -1 && !iusol && model->sol) {
    SolutionRecord *s = model->sol;
    s->model_status = s->nSolStatus = VQ_STATUS_INFEASIBLE;
    s->nDualStatus = s->nBasisStatus = VQ_STATUS_UNLOADED;
    // As for an infeasible simplex outcome: the bound of the model's sense.
    s->dPobj = vqi_infeasible_obj(model);
    s->nMethod = -1;
    *solved = 1;
    return 0;
  }
  if (keep) {
    model->pPrepModel = red;
    model->pPostStack = P;
  }
  return 0;
}

// Solves the reduced model and maps its solution back.
int solve_presolved(Model *model, int method) {
  Model *red = model->pPrepModel;
  poststack *P = model->pPostStack;
  int rc = 0;
  free_model_glp(model);
  if (red) {
    if (!red->sol && (rc = VQallocateSolution(red)) != 0) return rc;
    SolutionRecord *rs = red->sol;
    if (model->sol) {
      rs->tStamp = model->sol->tStamp;
      rs->dAccSimplexIters = model->sol->dAccSimplexIters;
    }
    red->nErrorCode = 0;
    rc = ydo_the_lp_opt(red, method);
    if (model->sol && red->sol) {
      SolutionRecord *s = model->sol;
      s->dCondEst1 = red->sol->dCondEst1;
      s->dCondEst2 = red->sol->dCondEst2;
      s->dFinalPrimTol = red->sol->dFinalPrimTol;
      s->dFinalOptTol = red->sol->dFinalOptTol;
      s->dYnorm = red->sol->dYnorm;
      s->nMethod = red->sol->nMethod;
      s->nReqMethod = red->sol->nReqMethod;
    }
  }
  if (model->sol) model->sol->dSimplexIters = 0;
  rc = genpre_postsolv_prob(red, model, P, rc);
  SolutionRecord *s = model->sol;
  if (!s) return rc;
  const int iusol = vqi_model_int(model, VQ_IPARAM_SOLVER_IUSOL, 0);
  const int ps = s->nSolStatus;
  int E = -1;
  bool reopt = false;
  if ((ps == 1 || ps == 2 || ps == 5) && (!red || (red->sol && red->sol->nBasisStatus != 13 && P->keepbasis))) {
    const double F = vqi_model_dou(model, VQ_DPARAM_SOLVER_FEASTOL, 1e-7);
    const double O = vqi_model_dou(model, VQ_DPARAM_SOLVER_OPTTOL, 1e-7);
    const bool log = print_level(model) > 0;
    if (s->dPinf > F) {
      VQlogmod(model, log, "\nWarning: Postsolve leads to primal infeasibility (%.8e)", s->dPinf);
      E = vqi_accept_priminf(model) ? -1 : 2;
    }
    if (s->dDinf > O) {
      VQlogmod(model, log, "\nWarning: Postsolve leads to dual infeasibility (%.8e)", s->dDinf);
      if (!vqi_accept_dualinf(model)) E = 1;
    }
    reopt = E != -1 || (iusol && rc == 0);
  } else if (ps == 3 && red && red->sol && red->sol->dCondEst1 > 1e16) {
    E = 1;
    reopt = true;
  } else {
    reopt = iusol && rc == 0;
  }
  if (!reopt) return rc;
  VQlogmod(model, print_level(model) > 0, "\nPerforming postsolve reoptimization ...");
  const int savedScale = vqi_model_int(model, VQ_IPARAM_LP_SCALE, -1);
  const int savedMethod = s->nMethod;
  const double iters = s->dSimplexIters + (red && red->sol ? red->sol->dSimplexIters : 0.0);
  s->dAccSimplexIters = iters;
  if (vqi_model_int(model, VQ_IPARAM_LP_OPRFREE, 0) & 2048) VQsetModelIntParameter(model, VQ_IPARAM_LP_SCALE, 0);
  rc = ydo_the_lp_opt(model, E == -1 ? 1 : E);
  VQsetModelIntParameter(model, VQ_IPARAM_LP_SCALE, savedScale);
  if (model->sol) {
    model->sol->nMethod = savedMethod;
    model->sol->dAccSimplexIters = 0;
  }
  return rc;
}

}  // namespace

int VQoptimizeLP(Model *model, int method) {
  const bool special = model->nQCnnz > 0 || model->nCones > 0 || model->nNLPnnz + model->nNLPobj > 0;
  if (special && !vqi_model_int(model, VQ_IPARAM_NLP_SOLVE_AS_LP, 0)) return 0;
  const int prelevel = vqi_model_int(model, VQ_IPARAM_LP_PRELEVEL, 0);
  if (model->pPostStack && (model->pPostStack->level != prelevel || model->pPostStack->nlpmark))
    VQfreePresolvMemory(model);
  int solved = 0;
  int rc = special ? 0 : run_presolve(model, prelevel, &solved);
  if (rc) return rc;
  if (solved) return 0;
  if (model->pPostStack) rc = solve_presolved(model, method);
  else rc = ydo_the_lp_opt(model, method);
  // A top-level solve of a model with objectives in its pool goes on to
  // optimise them; a failed solve keeps its own code, and the pool that the
  // next-best edge enumeration made for itself is not a caller's pool.
  const KKTPool *pool = model->pLPObjPool;
  if (rc == 0 && pool && pool->objList && !(pool->objList->nFlags & kObjPoolFull) && vqi_is_top_level(model))
    return VQoptimizePool(model);
  return rc;
}
