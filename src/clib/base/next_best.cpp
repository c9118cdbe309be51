// Next-best solutions: after an LP has been solved to optimality a caller
// steps through alternative optimal solutions kept in the model's LP pool.
// The basic method stores the resident solution and re-solves with the
// pool-lookup flag raised, under which the simplex offers every basic
// optimal solution it passes to the pool; later calls hand out the stored
// entries one by one and wrap around with a message. The edge method keeps
// the model on its optimal face with an objective cut and, on each call,
// minimises the sum of the solutions found so far over that face, which
// leads to a vertex away from them.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/cut_pool.h"
#include "bnb/lt_timer.h"
#include "clib/base/kkt_pool.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_objpool.h"
#include "clib/base/solve_dispatch.h"
#include "clib/base/vq_internal.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"
#include "varko.h"

namespace {

// Flag bits the edge method sets on the objective-pool record it creates;
// kObjPoolFull also closes the pool to further objectives.
constexpr int kEdgePoolFlags = 1 | 2 | kObjPoolFull;

// Checks shared by both methods. Returns true when the model holds an
// optimum to start from; otherwise *rc and *status tell why not.
bool has_optimum(Model *model, int *status, int *rc) {
  const SolutionRecord *s = model->sol;
  const int ps = s ? s->nSolStatus : VQ_STATUS_UNKNOWN;
  if (!s || ps == VQ_STATUS_UNKNOWN || ps == VQ_STATUS_LOADED) {
    if (status) *status = ps;
    *rc = 2009;
    return false;
  }
  if (ps != VQ_STATUS_OPTIMAL && ps != VQ_STATUS_BASIC_OPTIMAL) {
    if (status) *status = ps;
    *rc = 0;
    return false;
  }
  return true;
}

void report_status(const Model *model, int *status) {
  if (status && model->sol && model->sol->nSolStatus != VQ_STATUS_BASIC_OPTIMAL) *status = model->sol->nSolStatus;
}

// The simplex's store hook in solution-pool mode: hands the current basic
// solution to the pool's receiver.
int store_current(Model *model, int, int, int *isNew) {
  if (isNew) *isNew = 0;
  KKTPool *pool = model ? model->pLPObjPool : nullptr;
  if (!pool || !pool->pCallback) return 0;
  auto receive = reinterpret_cast<int (*)(Model *, void *, void *, int *)>(pool->pCallback);
  return receive(model, nullptr, nullptr, isNew);
}

// Hands out entry cursor + 1 as the model's solution.
int hand_out(Model *model, KKTPool *pool, int *status) {
  pool->nCursor += 1;
  int rc = KKT_load_kkt2sol(model, pool, pool->nCursor);
  if (!rc) report_status(model, status);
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
    if (!has_optimum(model, status, &rc)) return;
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
    if (!pool->pCallback) pool->pCallback = reinterpret_cast<void *>(&cbObjPoolLoadSol);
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
    // Enumerate: re-solve unscaled with the pool-lookup flag raised.
    savedScale = vqi_model_int(model, VQ_IPARAM_LP_SCALE, 1);
    scaleSaved = true;
    VQsetModelIntParameter(model, VQ_IPARAM_LP_SCALE, 0);
    // Solution-pool mode: the primal simplex walks the optimal face and
    // offers every basic optimal solution to the pool.
    SplexPam *sp = model->SplexPam;
    if (sp) sp->spx_switch |= SPXSW_SOLPOOL;
    rc = vqi_objpool_solve(model, savedPrint);
    if (sp) sp->spx_switch &= ~SPXSW_SOLPOOL;
    // A walk stopped by a full pool has still found alternatives: hand out
    // the first of them; later calls report the full pool.
    if (rc == 2088 && pool->nSols > 1) {
      model->nErrorCode = 0;
      rc = 0;
    }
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

// First edge call: the pool with the model's objective as objective 0, the
// resident solution in its list and the cut that keeps later solves on the
// optimal face.
int edge_start(Model *model, double objConst) {
  const int n = model->nVars;
  std::vector<double> x(model->sol->padX, model->sol->padX + n);
  int rc = VQaddObjPool(model, x.data(), 1, 1, -1.0);
  if (rc) return rc;
  if (!model->pLPObjPool) {  // a model with integer columns got a MIP pool
    VQfreeObjPool(model);
    return 2029;
  }
  ObjPoolList *l = model->pLPObjPool->objList;
  int added = 0;
  if ((rc = KKT_add_sol2pool(model, 0, model->sol, l, &added))) return rc;
  l->nFlags |= kEdgePoolFlags;
  ObjPoolEntry &own = l->entries[0];
  const double v = model->sol->dPobj - objConst;
  own.dObjVal = v;
  const double t = std::max(1e-6, own.dRelTol * v);
  return vqi_objpool_add_cut(model, l, own.padCoef, v, t, std::max(1.0, own.dWeight));
}

// Solves for the next vertex: minimises the normalised sum of the solutions
// found so far over the optimal face. A new optimum joins objective 0's list
// with its objective value under the model's own costs.
int edge_solve(Model *model, ObjPoolList *l, const double *costs, double objConst, int printLevel) {
  KKTPool *p = model->pLPObjPool;
  const ObjPoolEntry &own = l->entries[0];
  const int n = model->nVars;
  double *s = l->entries[1].padCoef;
  std::fill(s, s + n, 0.0);
  for (int k = 0; k < own.nSol; ++k) {
    const double *x = p->entries[own.paiSolIds[k]]->padX;
    for (int j = 0; j < n; ++j) s[j] += x[j];
  }
  double sum = 0;
  for (int j = 0; j < n; ++j) sum += std::fabs(s[j]);
  // In the model's sense, so that the sum is always minimised.
  const double scale = (model->nObjSense == -1 ? -1.0 : 1.0) / (sum > 0 ? sum : 1.0);
  for (int j = 0; j < n; ++j) s[j] *= scale;
  int rc = vqi_objpool_set_costs(model, s);
  if (rc) return rc;
  l->nCurrent = 1;
  if ((rc = VQuseCuts(model))) return rc;
  rc = vqi_objpool_solve(model, printLevel);
  SolutionRecord *sol = model->sol;
  if (sol && (sol->nSolStatus == VQ_STATUS_OPTIMAL || sol->nSolStatus == VQ_STATUS_BASIC_OPTIMAL)) {
    double obj = objConst;
    for (int j = 0; j < n; ++j) obj += costs[j] * sol->padX[j];
    sol->dPobj = sol->dObj = obj;
    int added = 0;
    const int addRc = KKT_add_sol2pool(model, 0, sol, l, &added);
    if (!rc) rc = addRc;
  }
  return rc;
}

int next_edge(Model *model, int *status) {
  const int savedPrint = vqi_model_int(model, VQ_IPARAM_LP_PRINTLEVEL, 0);
  const double savedConst = model->dObjConst;
  // Only the pool this method made for itself is walked further; a pool of
  // the caller's objectives, or one the basic method filled, is refused, and
  // so is the method's own pool once the caller has removed one of its two
  // objectives or changed the model's columns.
  const KKTPool *lp = model->pLPObjPool;
  if (model->pMIPObjPool || (lp && (!lp->objList || (lp->objList->nFlags & kEdgePoolFlags) != kEdgePoolFlags)))
    return 2029;
  if (lp && (lp->objList->nCount != 2 || !vqi_objpool_fits(model, lp))) return 2029;
  int rc = 0;
  if (!has_optimum(model, status, &rc)) return rc;
  model->dObjConst = 0;
  model->nModelFlags |= kModelPoolLookup;
  std::vector<double> costs;
  int handOut = -1;  // position in objective 0's list to make current
  ActiveCutsScope cuts(model, model->cutpool);
  [&] {
    if (!model->pLPObjPool && (rc = edge_start(model, savedConst))) return;
    KKTPool *p = model->pLPObjPool;
    ObjPoolList *l = p->objList;
    int k = l->entries[0].nSol;
    if (p->nCursor + 1 < k) {
      handOut = ++p->nCursor;
      return;
    }
    if (k >= vqi_model_int(model, VQ_IPARAM_SOLPOOL_LIM, 20)) {
      rc = 2088;
      return;
    }
    costs.assign(model->padC, model->padC + model->nVars);
    model->cutpool = l->cutpool;  // the scope puts the model's own set back
    rc = edge_solve(model, l, costs.data(), savedConst, savedPrint);
    k = l->entries[0].nSol;
    if (rc == 2088 && p->nCursor + 1 < k) {
      model->nErrorCode = 0;
      rc = 0;
    }
    if (rc) return;
    if (p->nCursor + 1 < k)
      handOut = ++p->nCursor;
    else
      rc = 2009;
  }();
  const int unuseRc = cuts.end();
  if (!rc) rc = unuseRc;
  VQsetModelIntParameter(model, VQ_IPARAM_LP_PRINTLEVEL, savedPrint);
  model->dObjConst = savedConst;
  model->nModelFlags &= ~kModelPoolLookup;
  if (!costs.empty()) {
    const int costRc = vqi_objpool_set_costs(model, costs.data());
    if (!rc) rc = costRc;
  }
  if (!rc && handOut >= 0) {
    rc = VQloadSolutionAt(model, 0, handOut);
    if (!rc) report_status(model, status);
  }
  return rc;
}

}  // namespace

SolPoolStoreFn vqi_solpool_store_hook(Model *model) {
  if (!model || !(model->nModelFlags & kModelPoolLookup) || !model->pLPObjPool) return nullptr;
  return &store_current;
}

int vqi_solpool_count(Model *model) { return model && model->pLPObjPool ? model->pLPObjPool->nSols : 0; }

int vqi_solpool_limit(Model *model) { return vqi_model_int(model, VQ_IPARAM_SOLPOOL_LIM, 20); }

int VQIgetNextEdgeSol(Model *model, int *status) {
  if (!model) return 2010;
  return vqi_api_guard([&] { return next_edge(model, status); });
}

int VQIgetNextBasicSol(Model *model, int *status) {
  if (!model) return 2010;
  return vqi_api_guard([&] { return next_basic(model, status); });
}

extern "C" VQ_API int VQgetNextBestSol(pVQmodel model, int *pnStatus) try {
  if (!model) return 2010;
  if (vqi_model_int(model, VQ_IPARAM_SOLVER_MODE, 0) & VQ_SOLVER_MODE_POOLEDGE) return VQIgetNextEdgeSol(model, pnStatus);
  return VQIgetNextBasicSol(model, pnStatus);
} VQI_API_CATCH(int)
