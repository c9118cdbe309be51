// The exported MIP solves and the routines that decide where a solve runs:
// an outside MIP solver through the environment's relay table, the
// concurrent MIP solver, or the serial driver. VQsolveMIP is the public
// entry, VQsolveMIPSerial the serial path, VQbnbSolve solves and writes the
// solution file. Also the presolved runs that wrap MIP presolve around
// another algorithm (the outside relay, the pre-relaxation heuristic).
#include <cmath>
#include <cstring>

#include "bnb/bandb_pam.h"
#include "bnb/mip_solve.h"
#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/kkt_pool.h"
#include "clib/base/model_objpool.h"
#include "clib/base/model_services.h"
#include "clib/base/nlp_paths.h"
#include "clib/base/outside_solver.h"
#include "clib/base/params.h"
#include "clib/base/vq_internal.h"
#include "clib/common/xsolver_table.h"
#include "clib/nlp/gop_pam.h"
#include "clib/nlp/nlp_pam.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"
#include "clib/simplex/spx_reports.h"
#include "pnplib/mip_pre.h"
#include "pnplib/poststack.h"
#include "varko.h"

namespace {

using SetIntFn = int (*)(Model *, void *, int, int);
using GetInfoFn = int (*)(Model *, void *, int, void *);
using GetSolFn = int (*)(Model *, void *, int, int *, int *, int *, int *, int *, int *, double *, double *,
                         double *, double *, double *, double *, double *, double *);
using SolveMipFn = int (*)(Model *, void *, int *);

template <class F>
F as(XSolverOp op) {
  return reinterpret_cast<F>(reinterpret_cast<void *>(op));
}

ExternalSolverTable *table_of(Model *m) { return m && m->env ? m->env->xsolver : nullptr; }

double mul(const Model *m) { return m->dObjPrintMul != 0 ? m->dObjPrintMul : 1.0; }

void log_found(Model *m, const char *head) {
  if (vqi_mip_print_level(m) <= 0 || !m->logFunc || !m->mipsol) return;
  VQlogmod(m, 1, head, m->mipsol->dObj * mul(m));
  VQlogmod(m, 1, "\nInfeasibility of solution: %2.1e", m->mipsol->dValues[0]);
  VQlogmod(m, 1, "\nInteger infeasibility of solution: %2.1e\n\n", m->mipsol->dValues[1]);
}

}  // namespace

int vqi_mip_nested_marker(const Model *m) {
  if (!m || !m->SplexPam) return 0;
  const SplexPam *p = m->SplexPam;
  const bool gop = m->GOPPam && m->GOPPam->gop_subsolve;
  return (p->in_mip || p->in_bnp || p->in_sbd || p->in_stoc || gop) ? 1 : 0;
}

int vqi_xsolve_get_mip_vendor(Model *m) {
  if (!m || !m->BandBPam || !m->SplexPam) return 0;
  int vendor = m->BandBPam->mip_xsolver;
  if (vendor == 0) vendor = m->SplexPam->splex_use_external;
  if (vendor == 1 || vendor == 2 || vendor == 5) return 0;  // LP-only outside solvers
  return vendor;
}


int vqi_relay_premip(Model *m, void *, void *, int *status) {
  ExternalSolverTable *t = table_of(m);
  if (!t || !m->pXTask) return 2015;
  if (!m->mipsol && VQmipallocateSolution(m)) return 2001;
  MIPSolutionRecord *rec = m->mipsol;
  int st = VQ_STATUS_UNKNOWN;
  double obj = 1e30, bound = 1e30, spx = 0, bar = 0, pinf = 0, ipinf = 0;
  int branches = 0, active = 0;
  as<SolveMipFn>(t->solveMIP)(m, m->pXTask, &st);
  int rc = 2015;
  if (t->getTaskSolution)
    rc = as<GetSolFn>(t->getTaskSolution)(m, m->pXTask, 1, &st, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          rec->padX, nullptr, nullptr, nullptr, &obj, nullptr, nullptr, nullptr);
  if (t->getInfo) {
    GetInfoFn gi = as<GetInfoFn>(t->getInfo);
    gi(m, m->pXTask, VQ_IINFO_MIP_STATUS, &st);
    gi(m, m->pXTask, VQ_DINFO_MIP_OBJ, &obj);
    gi(m, m->pXTask, VQ_DINFO_MIP_BESTBOUND, &bound);
    gi(m, m->pXTask, 11362, &spx);
    gi(m, m->pXTask, 11363, &bar);
    gi(m, m->pXTask, VQ_IINFO_MIP_BRANCHCOUNT, &branches);
    gi(m, m->pXTask, VQ_IINFO_MIP_ACTIVENODES, &active);
    gi(m, m->pXTask, VQ_DINFO_MIP_PFEAS, &pinf);
    gi(m, m->pXTask, VQ_DINFO_MIP_INTPFEAS, &ipinf);
  }
  if (st == VQ_STATUS_BASIC_OPTIMAL) st = VQ_STATUS_OPTIMAL;
  rec->MIPstatus = st;
  rec->dObj = obj;
  rec->dBestBound = bound;
  rec->dSimplexIters = spx;
  rec->dBarrierIters = bar;
  rec->nBranches = branches;
  rec->nActive = active;
  rec->dValues[0] = pinf;
  rec->dValues[1] = ipinf;
  if (status) *status = st;
  return rc;
}

int vqi_xsolve_mip(Model *m, int *status) {
  if (!m) return 2010;
  VQfreeMIPSolutionMemory(m);
  int rc = VQmipallocateSolution(m);
  if (rc) return rc;
  const lt_time start = lt_get_cputime();
  m->mipsol->tStamps[0] = start;
  const int saved_marker = m->SplexPam->in_mip;
  m->SplexPam->in_mip = 1;
  ExternalSolverTable *t = table_of(m);
  ExternalTaskInfo info{0, 1};
  if (!t) rc = 2084;
  if (!rc && !m->pXTask) rc = setup_external_task(m, &info);
  if (!rc && t->setModelIntParameter)
    as<SetIntFn>(t->setModelIntParameter)(m, m->pXTask, VQ_IPARAM_NUM_THREADS, 1);
  const int print = vqi_mip_print_level(m);
  if (!rc) {
    if (!t->solveMIP) {
      rc = 2083;
    } else if (m->BandBPam->mip_prelevel != 0) {
      rc = VQPreAlgMIP(m, vqi_relay_premip, m->BandBPam->mip_prelevel, print, &info, status);
    } else {
      rc = vqi_relay_premip(m, nullptr, nullptr, status);
      if (!rc) {
        MIPSolutionRecord *r = m->mipsol;
        vqi_mip_set_gaps(m, r->dObj, r->dBestBound);
        if (vqi_mip_verify(m)) log_found(m, "\nFOUND MIP solution ,  Original Objvalue  : %e  (*P)\n");
      }
    }
  }
  m->SplexPam->in_mip = saved_marker;
  m->nErrorCode = rc;
  if (rc) return rc;
  const lt_time now = lt_get_cputime();
  m->mipsol->tStart = lt_diff_time(&now, &start);
  if (!vqi_mip_nested_marker(m)) rc = VQI_DispSolStatsMIP(m);
  return rc;
}

// ---- Presolved runs ----------------------------------------------------------------

namespace {

// Shared frame of the presolved runs: marker, feasibility tolerance, set rows
// and the solution record; presolve; the run on the model to solve; the
// mapping of its answer back.
struct PresolvedRun {
  Model *m;
  bool sets_added = false;
  int print;
  int setup() {
    BandBPam *bp = m->BandBPam;
    bp->feas_tol = m->SplexPam->solver_feastol;
    if (m->nNLPnnz + m->nQCnnz > 0) bp->feas_tol = std::fmax(bp->feas_tol, m->NLPPam->feastol);
    if (!m->nSetsToMip1 && !m->nSetsToMip2 && !m->nSetsAddedRows) {
      int rc = bnb_add_sets_prob(m, nullptr);
      sets_added = true;
      if (rc) return rc;
    }
    if (!m->mipsol) return VQmipallocateSolution(m);
    return 0;
  }
  // Presolves (level 0: logs the size only). Returns 0 or an error code; the
  // result says what presolve found, work the model to solve.
  int presolve(int level, Model **work, poststack *stack, int *result) {
    *work = m;
    *result = kMipPreUnchanged;
    int nc = 0, nr = 0, nz = 0;
    VQgetDimensions(m, &nc, &nr, nullptr, &nz, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    int nint = 0;
    if (m->pszVarTypes)
      for (int j = 0; j < m->nVars; ++j) nint += m->pszVarTypes[j] != 'C';
    VQlogmod(m, print > 0, "\nOri. size (m, n, nz,  nip): %6d, %6d, %8d,  %6u\n", nr, nc, nz, nint);
    VQlogmod(m, print > 0, "\n");
    if (level == 0) return 0;
    const double tl = m->BandBPam->mip_timlim;
    cgraph *graph = nullptr;
    int rc = mip_pre(m, work, stack, level, m->BandBPam->mip_pre_elim_fill, m->BandBPam->mip_preprintlevel,
                     tl > 0 ? 0.5 * tl : tl, m->BandBPam->mip_cutoffobj, result, m->BandBPam->mip_usecutoffobj,
                     nullptr, &graph, 1, print, nullptr, 0);
    if (!*work) *work = m;
    return rc;
  }
  void finish() {
    if (sets_added) bnb_del_sets_prob(m);
  }
};

}  // namespace

extern "C" VQ_API int VQPreAlgMIP(pVQmodel m, VQmipAlgFunc algorithm, int pre_level, int print_level, void *user,
                                  int *status) try {
  if (!m) return 2010;
  if (m->nStatus == 13) return 2031;
  if (!algorithm) return 2010;
  const int saved_marker = m->SplexPam->in_prealg;
  m->SplexPam->in_prealg = 1;
  PresolvedRun run{m, false, 0};
  run.print = print_level == -1 ? vqi_mip_print_level(m) : print_level;
  int rc = run.setup();
  Model *work = m;
  poststack stack{};
  int result = 0;
  if (!rc) rc = run.presolve(pre_level, &work, &stack, &result);
  if (!rc && (result == kMipPreUnchanged || result == kMipPreChangedInPlace || result == kMipPreReduced)) {
    ExternalTaskInfo *info = static_cast<ExternalTaskInfo *>(user);
    if (!work->pXTask && table_of(work)) rc = setup_external_task(work, info);
    if (!rc) rc = algorithm(work, user, nullptr, status);
    if (!rc && work != m) rc = mip_pre_map_solution(m, work, &stack);
    MIPSolutionRecord *r = m->mipsol;
    if (!rc && r && (r->MIPstatus == VQ_STATUS_OPTIMAL || r->MIPstatus == VQ_STATUS_FEASIBLE)) {
      vqi_mip_set_gaps(m, r->dObj, r->dBestBound);
      if (work == m) mip_pre_restore_model(&stack, m);
      deallocate_poststack(&stack);
      if (vqi_mip_verify(m)) log_found(m, "\nFOUND MIP solution ,  Original Objvalue  : %e  (*P)\n");
    }
  } else if (!rc && m->mipsol) {
    if (result == kMipPreInfeasible) m->mipsol->MIPstatus = VQ_STATUS_INFEASIBLE;
    if (result == kMipPreUnbounded) m->mipsol->MIPstatus = VQ_STATUS_UNBOUNDED;
    if (result == kMipPreNumerical) m->mipsol->MIPstatus = VQ_STATUS_NUMERICAL_ERROR;
  }
  if (work == m) mip_pre_restore_model(&stack, m);
  deallocate_poststack(&stack);
  if (work != m) VQdeleteModel(&work);
  run.finish();
  m->SplexPam->in_prealg = saved_marker;
  if (status && m->mipsol) *status = m->mipsol->MIPstatus;
  return rc;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQPreRelaxMIP(pVQmodel m, int heu_level, int pre_level, int print_level, int *result) try {
  if (m && m->nPOSD > 0) return 0;
  if (!m) return 2010;
  const int mip_print = vqi_mip_print_level(m);
  VQlogmod(m, mip_print > 4, "\nStarted VQPreRelaxMIP (nPreRelaxLevel:%d, nPreLevel:%d)", heu_level, pre_level);
  if (m->nStatus == 13) return 2031;
  PresolvedRun run{m, false, 0};
  int heu_print = print_level;
  if (print_level == -1) heu_print = mip_print == 0 ? 0 : mip_print <= 2 ? 1 : 2;
  run.print = print_level == -1 ? mip_print : print_level;
  int rc = run.setup();
  Model *work = m;
  poststack stack{};
  int pre_result = 0;
  if (!rc) rc = run.presolve(pre_level, &work, &stack, &pre_result);
  if (!rc && (pre_result == kMipPreUnchanged || pre_result == kMipPreChangedInPlace || pre_result == kMipPreReduced)) {
    rc = VQPreRelaxMIP2(work, heu_level, heu_print, result);
    if (!rc && work != m) rc = mip_pre_map_solution(m, work, &stack);
    MIPSolutionRecord *r = m->mipsol;
    if (!rc && r && (r->MIPstatus == VQ_STATUS_OPTIMAL || r->MIPstatus == VQ_STATUS_FEASIBLE) &&
        vqi_mip_verify(m))
      log_found(m, "\nFOUND MIP solution in PRERELAX HEU,  Original Objvalue  : %e  (*P)\n");
  }
  if (work == m) mip_pre_restore_model(&stack, m);
  deallocate_poststack(&stack);
  if (work != m) VQdeleteModel(&work);
  VQlogmod(m, mip_print > 4, "\nTerminated VQPreRelaxMIP (error:%d)", rc);
  run.finish();
  return rc;
} VQI_API_CATCH(int)

// ---- Exported entry points -----------------------------------------------------------

extern "C" {

VQ_API int VQsolveMIPSerial(pVQmodel model, int *pnStatus) {
  return vqi_api_guard([&]() -> int {
    if (!model) return 2010;
    const lt_time start = lt_get_cputime();
    // Bit 32 of the general mode (no barrier for LP relaxations) stays in the
    // model's own MIP block, which the search reads; no setting shared with
    // other solves of the environment is changed.
    model->nInterruptLatch = 0;
    int rc;
    if (model->nStatus == 13) {
      rc = 2031;
    } else if (model->NLPPam && model->NLPPam->solver == 8) {
      rc = VQoptimizeSLP(model, nullptr);
    } else {
      if (model->mipsol) {
        MIPSolutionRecord *r = model->mipsol;
        vqi_free(&r->padY);
        vqi_free(&r->padDj);
        vqi_free(&r->panColBasis);
        vqi_free(&r->panRowBasis);
        r->dSimplexIters = r->dBarrierIters = r->dNlpIters = 0;
        r->nLPs = r->nBranches = r->nActive = r->nNewSols = 0;
        std::memset(r->nCuts, 0, sizeof r->nCuts);
        std::memset(r->nCounters, 0, sizeof r->nCounters);
      }
      if (pnStatus) *pnStatus = VQ_STATUS_UNKNOWN;
      VQfreeSolverMemory(model);
      if (vqi_xsolve_get_mip_vendor(model))
        rc = vqi_xsolve_mip(model, pnStatus);
      else
        rc = VQsolveMIP2(model, pnStatus, start, 1);
    }
    model->nInterruptLatch = 0;
    return rc;
  });
}

VQ_API int VQsolveMIP(pVQmodel model, int *pnStatus) {
  return vqi_api_guard([&]() -> int {
    if (!model) return 2010;
    int mip_threads = 1, threads = 1, mode = -1, decomp = 0;
    int rc = VQgetModelIntParameter(model, VQ_IPARAM_MIP_NUM_THREADS, &mip_threads);
    if (rc) return rc;
    if (!rc) rc = VQgetModelIntParameter(model, VQ_IPARAM_NUM_THREADS, &threads);
    if (!rc) rc = VQgetModelIntParameter(model, VQ_IPARAM_MULTITHREAD_MODE, &mode);
    if (!rc) rc = VQgetModelIntParameter(model, VQ_IPARAM_DECOMPOSITION_TYPE, &decomp);
    if (!rc) {
      if (decomp == 2) mode = 2;
      if (mip_threads > 1) {
        threads = mip_threads;
      } else if (threads > 1 && mode != 0) {
        rc = VQsetModelIntParameter(model, VQ_IPARAM_MIP_NUM_THREADS, threads);
      }
    }
    ObjPoolList *pool = model->pMIPObjPool ? model->pMIPObjPool->objList : nullptr;
    const bool has_pool = pool && pool->nCount > 0;
    if (!rc) {
      if (vqi_mip_nested_marker(model)) threads = 1;
      if (has_pool && vqi_mip_print_level(model) > 0) {
        VQlogmod(model, 1, "\n");
        VQlogmod(model, 1, "\nOptimizing a pool of %d objective functions", pool->nCount);
        for (int i = 0; i < pool->nCount; ++i) {
          const ObjPoolEntry &e = pool->entries[i];
          VQlogmod(model, 1, "\nlex-obj: %d, rank:%d, wgt:%g, abstol:%g, reltol:%g, sense:%d", i,
                   e.nRank == 2147483647 ? -1 : e.nRank, e.dWeight, e.dAbsTol, e.dRelTol, e.nSense);
        }
      }
      if (vqi_xsolve_get_mip_vendor(model)) {
        rc = vqi_xsolve_mip(model, pnStatus);
      } else {
        VQI_DisplayEnabledCutTypes(model);
        if ((mode == 3 || mode == 4) && threads > 1)
          rc = VQsolveMIPCC(model, pnStatus);
        else
          rc = VQsolveMIPSerial(model, pnStatus);
      }
      // The pool solve runs after a failed first solve too; its code counts.
      if (has_pool) {
        rc = VQsolveMIPPool(model);
        if (pnStatus && model->mipsol) *pnStatus = model->mipsol->MIPstatus;
      }
    }
    VQsetModelIntParameter(model, VQ_IPARAM_MIP_NUM_THREADS, mip_threads);
    return rc;
  });
}

VQ_API int VQbnbSolve(pVQmodel model, const char *pszFname) {
  return vqi_api_guard([&]() -> int {
    if (!model) return 2010;
    int rc = VQsolveMIP(model, nullptr);
    if (rc) return rc;
    if (!pszFname) return 2010;
    return VQwriteSolution(model, pszFname);
  });
}

}  // extern "C"
