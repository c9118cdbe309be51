// VQoptimize: checks the model, resets its solution record, picks the
// solver from the method, the method parameter and the model's class, and
// reports the result (elapsed time, last error, closing callback, summary).
// Linear models go to the LP driver; models without rows or columns to the
// trivial optimizer. Routes whose solvers this library does not have
// (barrier, nonlinear, conic) answer 2029; an LP asked for several threads
// is solved serially.
#include "clib/base/solve_dispatch.h"

#include <cstdlib>

#include "bnb/cut_pool.h"
#include "bnb/lt_timer.h"
#include "clib/base/decomp_solve.h"
#include "clib/base/dual_model.h"
#include "clib/base/iis_pam.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/nlp_paths.h"
#include "clib/base/solve_services.h"
#include "clib/base/vq_internal.h"
#include "clib/nlp/gop_pam.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"
#include "clib/simplex/spx_reports.h"
#include "varko.h"

namespace {

bool has_nonlinear(const Model *m) { return m->nNLPnnz + m->nNLPobj > 0 || m->nInstrLoaded; }

}  // namespace

int vqi_model_int(Model *m, int id, int def) {
  int v = def;
  return VQgetModelIntParameter(m, id, &v) == 0 ? v : def;
}

double vqi_model_dou(Model *m, int id, double def) {
  double v = def;
  return VQgetModelDouParameter(m, id, &v) == 0 ? v : def;
}

int vqi_is_top_level(Model *m) {
  const SplexPam *p = m->SplexPam;
  if (p && (p->in_mip || p->in_bnp || p->in_nlp || p->in_dual || p->in_msw || p->in_stoc ||
            p->in_ga || p->in_prealg || p->in_cc || p->in_internal || p->in_ranges))
    return 0;
  return 1;
}

static int optimize(Model *model, int method, int *status) {
  const lt_time start = lt_get_realtime();
  if (!model) return 2010;
  SplexPam *sp = model->SplexPam;
  if (!sp) return 2015;
  const int prelevel = vqi_model_int(model, VQ_IPARAM_LP_PRELEVEL, 0);
  if (prelevel & 8192) {
    VQsetModelIntParameter(model, VQ_IPARAM_LP_PRELEVEL, 0);
    sp->prepmode = 2;
  }
  const int top = vqi_is_top_level(model);
  const bool nonlinear = has_nonlinear(model);
  const bool quadratic = model->nQCnnz > 0;
  const bool conic = model->nCones > 0;
  const bool posd = model->nPOSD > 0;
  const bool pureLP = !nonlinear && !quadratic && !conic && !posd;

  // This library has no concurrent LP solver: an LP asked to run on several
  // threads is solved on one, and the log says so once per solve.
  if (top) {
    int nthr = vqi_model_int(model, VQ_IPARAM_NUM_THREADS, 1);
    int ithr = vqi_model_int(model, VQ_IPARAM_IPM_NUM_THREADS, 1);
    int decomp = vqi_model_int(model, VQ_IPARAM_DECOMPOSITION_TYPE, 0);
    if ((nthr > 1 || ithr > 1) && pureLP && method != VQ_METHOD_BARRIER && decomp != 2)
      VQlogmod(model, vqi_model_int(model, VQ_IPARAM_LP_PRINTLEVEL, 0) > 0,
               "\nNote: %d threads requested; the LP is solved on one thread.\n", nthr > ithr ? nthr : ithr);
  }
  if (method == VQ_METHOD_FREE) {
    int pm = vqi_model_int(model, VQ_IPARAM_SOLVER_METHOD, 0);
    if (pm == 1 || pm == 2 || pm == 3 || pm == 4 || pm == 6 || pm == 11) method = pm;
  }
  if (model->paiColWork) {
    free(model->paiColWork);
    model->paiColWork = nullptr;
    model->nColWorkAlloc = 0;
  }
  // A solution record (a loaded basis or start point) does not make a model.
  if (model->nStatus == VQ_STATUS_UNLOADED) {
    model->nErrorCode = 2031;
    VQsetModelIntParameter(model, VQ_IPARAM_LP_PRELEVEL, prelevel);
    return 2031;
  }
  model->nErrorCode = 0;
  if (status) *status = VQ_STATUS_UNKNOWN;
  // An existing record is kept: its basis (loaded or from the last solve)
  // is the warm start of this solve.
  int rc = model->sol ? 0 : VQallocateSolution(model);
  if (rc) {
    model->nErrorCode = rc;
    return rc;
  }
  SolutionRecord *s = model->sol;
  s->model_status = VQ_STATUS_UNKNOWN;
  s->tStamp = start;
  if (sp->in_nlp >= 0) {
    s->nMethod = 0;
    s->dBarrierIters = s->dSimplexIters = 0;
    if (sp->in_nlp == 0 && sp->in_dual == 0) s->dNlpIters = 0;
  }
  if (s->nSolStatus != VQ_STATUS_UNLOADED) {
    s->nSolStatus = VQ_STATUS_LOADED;
    s->nDualStatus = VQ_STATUS_LOADED;
  }

  const int nlpAsLp = vqi_model_int(model, VQ_IPARAM_NLP_SOLVE_AS_LP, 0);
  int decompDone = 0;
  // Crossed column bounds are answered before any solver runs, so the
  // answer depends neither on presolve nor on the method.
  const int crossed = vqi_answer_crossed_bounds(model);
  if (crossed) {
    rc = crossed == 1 ? 0 : crossed;
  } else if (top && pureLP && model->nVars > 0 && model->nCons > 0 && VQI_choose_orient(model, method)) {
    rc = VQIoptimizeDual(model, method, status);
  } else if (sp->in_nlp == 0 && !sp->in_mip && !model->nBlockIndex &&
             ((rc = vqi_solvelp_decomp(model, method, &decompDone)) != 0 || decompDone)) {
    // solved block by block (or failed there)
  } else if (model->nVars == 0 ||
      (model->nCons == 0 && !quadratic && !conic && !posd && (!nonlinear || nlpAsLp))) {
    rc = VQtrivialOptimizer(model);
  } else if (method == VQ_METHOD_NLP && vqi_model_int(model, VQ_IPARAM_NLP_SOLVER, 7) == 10) {
    rc = vqi_ipopt_solve(model, status);
  } else if (pureLP || nlpAsLp) {
    rc = VQoptimizeLP(model, method);
    if (rc == 2001 && prelevel > 0 && sp->prepmode == 0) {
      VQsetModelIntParameter(model, VQ_IPARAM_LP_PRELEVEL, 0);
      sp->prepmode = 2;
      rc = VQoptimizeLP(model, method);
      sp->prepmode = 0;
    }
  } else if (posd && (quadratic || nonlinear)) {
    rc = 2029;
  } else if (quadratic) {
    rc = VQoptimizeNLP(model, method);
  } else if (nonlinear) {
    const int solver = vqi_model_int(model, VQ_IPARAM_NLP_SOLVER, 7);
    if (method != VQ_METHOD_FREE && method != VQ_METHOD_NLP) rc = 2006;
    else if (solver == 4 || solver == 5 || solver == 7 || solver == 8 || solver == 9) rc = VQoptimizeNLP(model, solver);
    else if (solver == 10) rc = vqi_ipopt_solve(model, status);
    else rc = 2006;
  } else if (method == VQ_METHOD_FREE || method == VQ_METHOD_BARRIER) {
    // Conic or semidefinite model: the barrier.
    if (model->qcCompressDue) compressQC(model);
    s->nMethod = VQ_METHOD_BARRIER + 1;
    rc = BarrierOptimizer(model, vqi_model_int(model, VQ_IPARAM_LP_PRINTLEVEL, 0), prelevel);
    if (rc == 2018) {
      VQsetModelIntParameter(model, VQ_IPARAM_NLP_CONVEX, 0);
      if (model->sol) model->sol->model_status = VQ_STATUS_NUMERICAL_ERROR;
    } else if (rc == 0 && model->cbFunc && model->sol) {
      if (timelapsed(model, start, 2, top, -1.0) < 0) rc = 2023;
    }
  } else if (method == VQ_METHOD_NLP && !conic) {
    rc = VQoptimizeNLP(model, 7);
  } else {
    rc = 2006;  // conic or semidefinite model with a simplex method
  }

  VQsetModelIntParameter(model, VQ_IPARAM_LP_PRELEVEL, prelevel);
  if (model->nErrorCode == 2023) rc = 2023;
  if (rc) model->nErrorCode = rc;
  if (model->sol) {
    lt_time now = lt_get_realtime();
    model->sol->dElapsed = lt_get_dsec(lt_diff_time(&now, &start));
    if (status) *status = model->sol->model_status;
  }
  if (model->cbFunc && model->sol && !model->iisinfo && !model->iusinfo) {
    model->sol->nFinalCallback = 1;
    if (timelapsed(model, start, 11, top, -1.0) < 0) rc = 2023;
    if (model->sol) model->sol->nFinalCallback = 0;
  }
  const int lpl = vqi_model_int(model, VQ_IPARAM_LP_PRINTLEVEL, 0);
  const int npl = vqi_model_int(model, VQ_IPARAM_NLP_PRINTLEVEL, 0);
  if ((lpl > 0 || npl > 0) && model->logFunc && top) {
    model->logFunc(model, "\n", model->logData);
    VQI_DispSolStatsLP(model);
  }
  return rc;
}

extern "C" VQ_API int VQoptimize(pVQmodel model, int nMethod, int *pnStatus) {
  return vqi_api_guard([&] {
    // Inside a MIP search the LP carries the cuts of the model's pool as
    // rows for this solve; cuts a caller already exposed stay as they are.
    const bool cuts = model && model->cutpool && model->nCutsInt == 0 && vqi_in_mip_solve(model);
    if (cuts) {
      if (const int rc = VQuseCuts(model)) return rc;
    }
    // The rows exposed here are hidden again on every way out.
    struct Unuse {
      Model *m;
      ~Unuse() {
        if (m) VQunuseCuts(m);
      }
    } unuse{cuts ? model : nullptr};
    cp_drop_stale_lp(model);
    return optimize(model, nMethod, pnStatus);
  });
}
