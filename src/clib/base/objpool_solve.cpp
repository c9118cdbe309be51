// Pool solves over the objective pool: the lexicographic optimisation
// VQoptimizePool, which optimises the pool's objectives in ascending rank,
// each on the optimal face of the ones before it, and the services it shares
// with the next-best edge enumeration (objective cuts, cost-vector swaps and
// the LP solve under the pool's parameter settings).
#include <algorithm>
#include <climits>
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
#include "clib/simplex/spx_reports.h"
#include "varko.h"

namespace {

const double kEps = 2.220446049250313e-16;  // 2^-52

double elapsed_since(lt_time start) {
  lt_time now = lt_get_cputime();
  return lt_get_dsec(lt_diff_time(&now, &start));
}

int primal_status(Model *m) { return m->sol ? m->sol->nSolStatus : VQ_STATUS_UNKNOWN; }

double iterations_of(const SolutionRecord *s) { return s->dSimplexIters + s->dBarrierIters + s->dNlpIters; }

// Tolerance of an objective's cut: relative to its value, capped by its
// absolute tolerance when one is set.
double cut_tolerance(const ObjPoolEntry &e) {
  const double u = std::max(0.0, (std::fabs(e.dObjVal) + 1e-7) * e.dRelTol);
  if (e.dAbsTol > 9.999999999999999e-31) return std::min(std::max(e.dAbsTol, kEps), u);
  return u;
}

void report_levels(Model *m, const KKTPool *p, const ObjPoolList *l) {
  VQlogmod(m, 1, "\n");
  for (int k = 0; k < l->nCount; ++k) {
    const ObjPoolEntry &e = l->entries[k];
    const int rank = e.nRank == INT_MAX ? -1 : e.nRank;
    const SolutionRecord *first =
        e.nSol > 0 && e.paiSolIds[0] >= 0 && e.paiSolIds[0] < p->nSols ? p->entries[e.paiSolIds[0]] : nullptr;
    if (first)
      VQlogmod(m, 1, "\nObjRank:%2d  #Solutions:%2d, Objval:%16.7f, Status:%d", rank, e.nSol, first->dPobj,
               first->nSolStatus);
    else
      VQlogmod(m, 1, "\nObjRank:%2d  #Solutions:%2d, Objval:%16s, Status:%s", rank, e.nSol, "N/A", "N/A");
  }
}

// The optimisation loop over objectives 1 .. count-1; `used` holds the
// iterations spent so far.
int optimize_levels(Model *m, ObjPoolList *l, lt_time start, double tlim, double itrlim, double used,
                    int printLevel) {
  for (int k = 0; k + 1 < l->nCount; ++k) {
    ObjPoolEntry &cur = l->entries[k];
    int rc = vqi_objpool_add_cut(m, l, cur.padCoef, cur.dObjVal, cut_tolerance(cur), std::max(1.0, cur.dWeight));
    if (rc) return rc;
    ObjPoolEntry &next = l->entries[k + 1];
    if ((rc = vqi_objpool_set_costs(m, next.padCoef))) return rc;
    l->nCurrent = k + 1;
    const int tl = timelapsed(m, start, 27, 1, tlim);
    if (tl > 0) return 2017;
    if (tl < 0) return 2023;
    if ((rc = VQuseCuts(m))) return rc;
    VQlogmod(m, 1, "\n");
    VQlogmod(m, 1, "\nOptimizing w.r.t obj #%d (rank:%d, reltol:%g, abstol:%g, wgt:%g, sense:%d)", k + 1,
             next.nRank == INT_MAX ? -1 : next.nRank, next.dRelTol, next.dAbsTol, next.dWeight, next.nSense);
    if (tlim >= 0) {
      const double spent = elapsed_since(start), left = tlim - spent;
      if (left < 0) return 2017;
      VQsetModelDouParameter(m, VQ_DPARAM_SOLVER_TIMLMT, left);
      VQlogmod(m, 1, " elapsed:%.2f, left:%.2f", spent, left);
    }
    if (itrlim >= 0) {
      if (itrlim - used <= 0) return 2016;
      VQlogmod(m, 1, " iters:%g, left:%g", used, itrlim - used);
    }
    const int solveRc = vqi_objpool_solve(m, printLevel);
    VQI_DispSolStatsLP(m);
    const int ps = primal_status(m);
    if (ps != VQ_STATUS_OPTIMAL && ps != VQ_STATUS_BASIC_OPTIMAL) {
      VQlogmod(m, 1, "\nWarning: optimality has been lost (status: %d)", ps);
      VQlogmod(m, 1, "\nWarning: stopping optimization beyond obj #%d", k);
      return solveRc;
    }
    l->nLastOpt = k + 1;
    next.dObjVal = m->sol->dPobj;
    int added = 0;
    if ((rc = KKT_add_sol2pool(m, k + 1, m->sol, l, &added))) return rc;
    if ((rc = VQunuseCuts(m))) return rc;
    if (solveRc) return solveRc;
    used += iterations_of(m->sol);
  }
  return 0;
}

int optimize_pool(Model *m) {
  if (!m || !m->sol) return 2010;
  KKTPool *p = m->pLPObjPool;
  if (!p) return 2010;
  ObjPoolList *l = p->objList;
  if (!l) return 2009;
  if (l->nCount <= 0) return 2087;
  if (!vqi_objpool_fits(m, p)) return 2029;
  const lt_time start = m->sol->tStamp;
  const int savedPrint = vqi_model_int(m, VQ_IPARAM_LP_PRINTLEVEL, 0);
  const double savedTlim = vqi_model_dou(m, VQ_DPARAM_SOLVER_TIMLMT, -1);
  const double itrlim = vqi_model_dou(m, VQ_DPARAM_LP_ITRLMT, -1);
  if (primal_status(m) != VQ_STATUS_BASIC_OPTIMAL) return 2009;
  const double used = iterations_of(m->sol);
  if (itrlim >= 0 && itrlim <= used) return 2016;

  int added = 0;
  int rc = KKT_add_sol2pool(m, 0, m->sol, l, &added);
  if (rc) return rc;
  VQsetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, std::max(0, savedPrint - 2));
  VQI_DispSolStatsLP(m);
  const std::vector<double> savedCosts(m->padC, m->padC + m->nVars);
  const int savedSense = m->nObjSense;
  std::stable_sort(l->entries, l->entries + l->nCount,
                   [](const ObjPoolEntry &a, const ObjPoolEntry &b) { return a.nRank < b.nRank; });
  const double savedConst = m->dObjConst;
  const bool constOut = std::fabs(savedConst) >= kEps;
  l->entries[0].dObjVal = m->sol->dPobj - savedConst;
  if (constOut) m->dObjConst = 0;
  VQlogmod(m, 1, "\nOptimizing other objective functions (remaining '%d')", l->nCount - 1);
  {
    // The faces are those of this solve's optima: the cuts of an earlier
    // pool solve, possibly of a model changed since, are dropped.
    cp_clear_cuts(l->cutpool);
    ActiveCutsScope cuts(m, l->cutpool);
    rc = optimize_levels(m, l, start, savedTlim, itrlim, used, savedPrint);
    if (savedPrint >= 0) report_levels(m, p, l);
  }
  VQsetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, savedPrint);
  VQsetModelDouParameter(m, VQ_DPARAM_SOLVER_TIMLMT, savedTlim);
  if (constOut) {
    m->dObjConst = savedConst;
    m->nObjSense = savedSense;
  }
  const int costRc = vqi_objpool_set_costs(m, savedCosts.data());
  if (!rc) rc = costRc;
  const ObjPoolEntry &own = l->entries[0];
  if (own.nSol > 0) {
    const int first = own.paiSolIds[0];
    if (first >= 0 && first < p->nSols && p->entries[first]->nSolStatus == VQ_STATUS_BASIC_OPTIMAL) {
      const int loadRc = KKT_load_kkt2sol(m, p, first);
      if (!rc) rc = loadRc;
    }
  }
  return rc;
}

}  // namespace

// The model's copy of the cuts belongs to the pool it was built from: each
// swap of the pool marks it stale.
ActiveCutsScope::ActiveCutsScope(Model *m, CutPool *use) : model(m), saved(m->cutpool) {
  VQunuseCuts(m);
  m->cutpool = use;
  m->cutsValid = 0;
}

int ActiveCutsScope::end() {
  if (!model) return 0;
  const int rc = VQunuseCuts(model);
  model->cutpool = saved;
  model->cutsValid = 0;
  model = nullptr;
  return rc;
}

int vqi_objpool_add_cut(Model *m, ObjPoolList *l, const double *coef, double v, double t, double w) {
  const int n = m->nVars;
  std::vector<int> idx;
  std::vector<double> val;
  idx.reserve((size_t)n);
  val.reserve((size_t)n);
  for (int j = 0; j < n; ++j) {
    if (std::fabs(coef[j]) <= kEps) continue;
    idx.push_back(j);
    val.push_back(coef[j] / w);
  }
  const int dir = m->nObjSense == -1 ? -1 : 1;
  const double bound = (dir == 1 ? v + t : v - t) / w;
  return cp_insert_one_cut_cutpool2(m, l->cutpool, (int)idx.size(), idx.data(), val.data(), 0, bound, kEps, dir);
}

int vqi_objpool_set_costs(Model *m, const double *coef) {
  std::vector<int> all((size_t)m->nVars);
  for (int j = 0; j < m->nVars; ++j) all[(size_t)j] = j;
  return VQmodifyObjective(m, m->nVars, all.data(), const_cast<double *>(coef));
}

int vqi_objpool_solve(Model *m, int printLevel) {
  VQsetModelIntParameter(m, VQ_IPARAM_USE_NAMEDATA, 0);
  VQsetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, std::max(0, printLevel - 2));
  if (SolutionRecord *s = m->sol) {
    s->dAccSimplexIters = s->dSimplexIters;
    s->dAccBarrierIters = s->dBarrierIters;
    s->dAccNlpIters = s->dNlpIters;
  }
  const int rc = ydo_the_lp_opt(m, 1);
  if (SolutionRecord *s = m->sol) s->dAccSimplexIters = s->dAccBarrierIters = s->dAccNlpIters = 0;
  return rc;
}

extern "C" VQ_API int VQoptimizePool(pVQmodel model) {
  return vqi_api_guard([&] { return optimize_pool(model); });
}
