// Next-best solutions: after an LP has been solved to optimality a caller
// steps through alternative optimal solutions kept in the model's LP pool.
// The first call stores the resident solution and re-solves with the
// pool-lookup flag raised, under which the simplex offers every basic
// optimal solution it passes to the pool; later calls hand out the stored
// entries one by one and wrap around with a message.
#include <algorithm>

#include "bnb/lt_timer.h"
#include "clib/base/kkt_pool.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/solve_dispatch.h"
#include "clib/base/vq_internal.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

namespace {

// Hands out entry cursor + 1 as the model's solution.
int hand_out(Model *model, KKTPool *pool, int *status) {
  pool->nCursor += 1;
  int rc = KKT_load_kkt2sol(model, pool, pool->nCursor);
  if (!rc && status && model->sol && model->sol->nSolStatus != VQ_STATUS_BASIC_OPTIMAL)
    *status = model->sol->nSolStatus;
  return rc;
}

int next_basic(Model *model, int *status) {
  const double t0 = lt_tic_cputime();
  const int savedPrint = vqi_model_int(model, VQ_IPARAM_LP_PRINTLEVEL, 0);
  const int savedExt = vqi_model_int(model, VQ_IPARAM_SPLEX_USE_EXTERNAL, 0);
  VQsetModelIntParameter(model, VQ_IPARAM_SPLEX_USE_EXTERNAL, 0);
  int savedScale = -1;
  bool scaleSaved = false;
  int rc = 0;
  [&] {
    SolutionRecord *s = model->sol;
    const int ps = s ? s->nSolStatus : -1;
    if (!s) {
      if (status) *status = VQ_STATUS_UNKNOWN;
      rc = 2009;
      return;
    }
    if (ps == VQ_STATUS_UNKNOWN || ps == VQ_STATUS_LOADED) {
      if (status) *status = ps;
      rc = 2009;
      return;
    }
    if (ps != VQ_STATUS_OPTIMAL && ps != VQ_STATUS_BASIC_OPTIMAL) {
      if (status) *status = ps;
      return;
    }
    model->nModelFlags |= kModelPoolLookup;
    if (!model->pLPObjPool) {
      int err = 0;
      model->pLPObjPool = KKT_create_pool(model, 1, &err);
      if (err) {
        KKT_delete(model->pLPObjPool, -1);
        model->pLPObjPool = nullptr;
        rc = err;
        return;
      }
    }
    KKTPool *pool = model->pLPObjPool;
    const int size0 = pool->nSols;
    if (size0 == 0) {
      int added = 0;
      if ((rc = KKT_add_sol2pool(model, 0, model->sol, pool->objList, &added))) return;
      VQlogmod(model, savedPrint, "\nAdded resident optimal solution to the solution pool.");
      VQlogmod(model, savedPrint, "\nSearching for alternative optimal solutions...");
    }
    if (pool->nCursor + 1 < size0) {
      rc = hand_out(model, pool, status);
      return;
    }
    if (size0 > 0) {
      pool->nCursor = 0;
      VQlogmod(model, savedPrint, "\nSolution pool marker has been reset...");
      rc = size0 >= vqi_model_int(model, VQ_IPARAM_SOLPOOL_LIM, 20) ? 2088 : 2009;
      return;
    }
    // Enumerate: re-solve with the pool-lookup flag raised.
    VQsetModelIntParameter(model, VQ_IPARAM_USE_NAMEDATA, 0);
    VQsetModelIntParameter(model, VQ_IPARAM_LP_PRINTLEVEL, std::max(0, savedPrint - 2));
    s->dAccSimplexIters = s->dSimplexIters;
    s->dAccBarrierIters = s->dBarrierIters;
    s->dAccNlpIters = s->dNlpIters;
    savedScale = vqi_model_int(model, VQ_IPARAM_LP_SCALE, 1);
    scaleSaved = true;
    VQsetModelIntParameter(model, VQ_IPARAM_LP_SCALE, 0);
    rc = ydo_the_lp_opt(model, 1);
    if (model->sol) model->sol->dAccSimplexIters = model->sol->dAccBarrierIters = model->sol->dAccNlpIters = 0;
    if (rc) return;
    const double secs = lt_tic_cputime() - t0;
    if (pool->nSols < 2) {
      VQlogmod(model, savedPrint, "\nNo alternative optimal solutions were found (%.2f secs).", secs);
      rc = 2009;
      return;
    }
    VQlogmod(model, savedPrint, "\n%d alternative optimal solution(s) were found (%.2f secs).", pool->nSols - 1,
             secs);
    rc = pool->nCursor + 1 < pool->nSols ? hand_out(model, pool, status) : 2009;
  }();
  VQsetModelIntParameter(model, VQ_IPARAM_LP_PRINTLEVEL, savedPrint);
  if (scaleSaved) VQsetModelIntParameter(model, VQ_IPARAM_LP_SCALE, savedScale);
  VQsetModelIntParameter(model, VQ_IPARAM_SPLEX_USE_EXTERNAL, savedExt);
  model->nModelFlags &= ~kModelPoolLookup;
  return rc;
}

}  // namespace

// The edge method needs the objective pool's cut machinery, which this
// library does not have yet: it answers 2029.
int VQIgetNextEdgeSol(Model *model, int *status) {
  if (!model) return 2010;
  (void)status;
  return 2029;
}

int VQIgetNextBasicSol(Model *model, int *status) {
  if (!model) return 2010;
  return vqi_api_guard([&] { return next_basic(model, status); });
}

extern "C" VQ_API int VQgetNextBestSol(pVQmodel model, int *pnStatus) {
  if (!model) return 2010;
  if (vqi_model_int(model, VQ_IPARAM_SOLVER_MODE, 0) & 2) return VQIgetNextEdgeSol(model, pnStatus);
  return VQIgetNextBasicSol(model, pnStatus);
}
