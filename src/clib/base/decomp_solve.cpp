// Total decomposition of a model whose constraint matrix falls apart into
// independent blocks. The dispatcher offers every model to
// vqi_solvelp_decomp; with decomposition type 2 the blocks are found,
// extracted as sub-models and solved one after another or by worker threads
// (one sub-model per block, each solved single-threaded), each block's
// solution is copied into the model's record at the block's own rows and
// columns, and a linear model is re-solved once from the consolidated basis.
// The model's status after the blocks is optimal only when every block was.
#include "clib/base/decomp_solve.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "bnb/lt_timer.h"
#include "clib/base/dual_model.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/solve_dispatch.h"
#include "clib/base/solve_log.h"
#include "clib/base/vq_internal.h"
#include "varko.h"

namespace {

constexpr int kNoCounterpart = 2147483646;

// Guards what the block workers share: the model's records they merge into
// and the extraction of sub-models from the model. The workers are plain
// threads and the lock a plain mutex, so the thread sanitizer sees every
// edge between them.
std::mutex g_decompLock;

int decode(int e) { return e < 0 ? -e - 1 : e; }

bool has_solution(int st) { return vqi_status_has_solution(st); }

// Combines a block's primal status into the model's: optimal only while
// every block so far is optimal; a feasible block leaves "feasible"; a block
// without a solution makes the whole unknown to the consolidation (0).
int combine_status(int sofar, int block, bool first) {
  if (first) return block;
  if (!has_solution(sofar) || !has_solution(block)) return 0;
  if (sofar == block) return sofar;
  if (sofar == VQ_STATUS_FEASIBLE || block == VQ_STATUS_FEASIBLE) return VQ_STATUS_FEASIBLE;
  if (sofar == VQ_STATUS_LOCAL_OPTIMAL || block == VQ_STATUS_LOCAL_OPTIMAL) return VQ_STATUS_LOCAL_OPTIMAL;
  return VQ_STATUS_OPTIMAL;
}

struct Decomp {
  Model *model;
  int method;
  int nBlocks;
  std::vector<DecompBlockRecord> rec;
};

// Solves block i into the model's record; returns the block's code.
int solve_block(Decomp &d, int i, int print, bool serial) {
  Model *model = d.model;
  int rc = 0;
  Model *sub = VQcreateModel(model->env, &rc);
  if (!sub) return rc ? rc : 2001;
  sub->mipFunc = model->mipFunc;
  sub->mipData = model->mipData;
  sub->cbFunc = model->cbFunc;
  sub->cbData = model->cbData;
  sub->logFunc = model->logFunc;
  sub->logData = model->logData;
  rc = XSP_memCopyPam(sub, model);
  if (!rc) {
    VQsetModelDouParameter(sub, VQ_DPARAM_OBJPRINTMUL, vqi_model_dou(model, VQ_DPARAM_OBJPRINTMUL, 1.0));
    VQsetModelIntParameter(sub, VQ_IPARAM_LP_PRINTLEVEL, print);
    VQsetModelIntParameter(sub, VQ_IPARAM_MIP_PRINTLEVEL, print);
    VQsetModelIntParameter(sub, VQ_IPARAM_NLP_PRINTLEVEL, print);
    const bool linear = model->nNLPnnz == 0 && model->nNLPobj == 0;
    std::lock_guard<std::mutex> lock(g_decompLock);
    rc = linear ? VQIgetSubmodel(model, sub, i, 0) : VQIgetSubNLPmodel2(model, sub, i, 0);
  }
  if (!rc) {
    VQsetModelIntParameter(sub, VQ_IPARAM_NUM_THREADS, 1);
    VQsetModelIntParameter(sub, VQ_IPARAM_NLP_MSW_NUM_THREADS, 1);
    VQsetModelIntParameter(sub, VQ_IPARAM_IPM_NUM_THREADS, 1);
    VQsetModelIntParameter(sub, VQ_IPARAM_DECOMPOSITION_TYPE, 1);
    if (serial) VQlogmod(model, print > 0 && model->logFunc != nullptr, "\n\nSolving subproblem %d\n", i);
    int src;
    if (d.method == VQ_METHOD_GOP) {
      src = 2029;  // no global optimiser in this library
    } else {
      BlockInfo *bi = sub->blockinfo;
      sub->blockinfo = nullptr;
      src = VQoptimize(sub, d.method, nullptr);
      sub->blockinfo = bi;
    }
    if (src == 2001 || src == 2015) {
      rc = src;
    } else if ((src == 2017 || src == 2023) && i < d.nBlocks - 1) {
      rc = src;
    } else {
      rc = vqi_block_copy_sol(model, i, print, sub, d.rec.data());
      if (rc == 0 && sub->gopsol) rc = vqi_block_copy_gopsol(model, i, print, sub, d.rec.data());
    }
  }
  VQdeleteModel(&sub);
  return rc;
}

int decompose(Model *model, int method) {
  const int P = std::max(vqi_model_int(model, VQ_IPARAM_LP_PRINTLEVEL, 0),
                         vqi_model_int(model, VQ_IPARAM_NLP_PRINTLEVEL, 0));
  if (model->nStatus == VQ_STATUS_UNLOADED) return 2031;
  if (model->nQCnnz > 0 || model->nConeNnz > 0 || model->nCones > 0) {
    VQlogmod(model, P, "\nWARNING: total decomposition is not supported for conic or quadratic models\n");
    return 0;
  }
  int rc = VQfindBlockStructure(model, 0, 2);
  if (rc) return rc;
  const BlockInfo *bi = model->blockinfo;
  const int B = bi ? bi->nBlocks : 0;
  if (B - 1 < 2) {
    VQlogmod(model, P, "\nWARNING: model is not totally decomposable");
    VQlogmod(model, P, "\nWARNING: reverting back to the original model...\n");
    return 0;
  }
  const bool nlpRows = model->nNLPnnz > 0;
  const bool nlpObj = model->nNLPobj > 0;
  if (nlpObj) {
    VQlogmod(model, P, "\nNLP has been decomposed into %d blocks..\n", B - 1);
    VQlogmod(model, P, "\nWARNING: total decomposition is not supported for models with non-separable objective "
                       "functions");
    VQlogmod(model, P, "\nWARNING: ignoring the objective function...\n");
    return 0;
  }
  VQlogmod(model, P, "\n%s has been decomposed into %d independent blocks..\n", nlpRows ? "NLP" : "LP", B - 1);

  const int T = std::max(1, vqi_model_int(model, VQ_IPARAM_NUM_THREADS, 1));
  Decomp d{model, method, B, std::vector<DecompBlockRecord>((size_t)B)};
  rc = VQallocateSolution(model);
  if (rc) return rc;
  // Rows and columns of the blocks; sizes give the parallel order.
  std::vector<long long> rows((size_t)B, 0), cols((size_t)B, 0);
  for (int i = 0; i < model->nCons; ++i) ++rows[bi->paiRowBlock[i]];
  for (int j = 0; j < model->nVars; ++j) ++cols[bi->paiColBlock[j]];

  std::vector<double> workload((size_t)T + 1, 0.0);
  std::atomic<int> shared{0};
  if (T < 2) {
    for (int i = 1; i < B; ++i) {
      rc = solve_block(d, i, P, true);
      if (rc) return rc;
    }
  } else {
    // Ascending size key, ties by block number: a stable sort by key.
    std::vector<int> order;
    order.reserve((size_t)B - 1);
    for (int i = 1; i < B; ++i) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return (long long)std::sqrt((double)(rows[a] * cols[a])) < (long long)std::sqrt((double)(rows[b] * cols[b]));
    });
    const int cnt = (int)order.size();
    // Worker t takes the t-th contiguous share of the ordered blocks.
    auto work = [&](int tid) {
      vqi_set_log_thread_number(tid);
      const int from = (int)((long long)cnt * tid / T), to = (int)((long long)cnt * (tid + 1) / T);
      for (int pos = from; pos < to; ++pos) {
        if (shared.load()) break;
        const double t0 = VQgetTic();
        const int i = order[pos];
        int brc = solve_block(d, i, 0, false);
        const DecompBlockRecord &r = d.rec[i];
        VQlogmodtid(model, P, "\nCompleted solving block %d, status:%d, iter:%g, error:%d", i, r.primalStatus,
                    r.simplexIters + r.barrierIters + r.nlpIters, brc);
        workload[tid] += VQgetTic() - t0;
        if (brc) {
          int none = 0;
          shared.compare_exchange_strong(none, brc);
        }
      }
      vqi_set_log_thread_number(-1);
    };
    std::vector<std::thread> workers;
    workers.reserve((size_t)T - 1);
    for (int t = 1; t < T; ++t) workers.emplace_back(work, t);
    work(0);
    for (std::thread &w : workers) w.join();
    // A block's error ends the solve as on the serial path.
    if (shared.load()) return shared.load();
  }

  // Consolidation.
  VQlogmod(model, P, "\nConsolidating the solution to the original %s model..\n", nlpRows ? "NLP" : "LP");
  SolutionRecord *s = model->sol;
  int status = 0;
  double it[3] = {0, 0, 0};
  for (int i = 1; i < B; ++i) {
    const DecompBlockRecord &r = d.rec[i];
    status = combine_status(status, r.stored ? r.primalStatus : 0, i == 1);
    it[0] += r.barrierIters;
    it[1] += r.simplexIters;
    it[2] += r.nlpIters;
  }
  s->nSolStatus = status;
  for (int j = 0; j < model->nVars; ++j) {
    if (bi->paiColBlock[j] != 0) continue;
    const double l = model->padL[j], u = model->padU[j];
    if (s->padDj) s->padDj[j] = model->padC[j];
    if (s->panColBasis) s->panColBasis[j] = l > -1e30 ? -1 : (u < 1e30 ? -2 : -3);
  }
  for (int i = 0; i < model->nCons; ++i) {
    if (bi->paiRowBlock[i] != 0) continue;
    if (s->padSlack) s->padSlack[i] = 0;
    if (s->padY) s->padY[i] = 0;
    if (s->panRowBasis) s->panRowBasis[i] = 0;
  }

  rc = 0;
  if (!nlpRows) {
    VQlogmod(model, P, "\nReoptimizing the original LP with consolidated basis.");
    const int savedType = vqi_model_int(model, VQ_IPARAM_DECOMPOSITION_TYPE, 1);
    VQsetModelIntParameter(model, VQ_IPARAM_DECOMPOSITION_TYPE, 1);
    VQsetModelIntParameter(model, VQ_IPARAM_NUM_THREADS, 1);
    int st = 0;
    rc = VQoptimize(model, VQ_METHOD_FREE, &st);
    VQsetModelIntParameter(model, VQ_IPARAM_NUM_THREADS, T);
    VQsetModelIntParameter(model, VQ_IPARAM_DECOMPOSITION_TYPE, savedType);
  }
  if (!rc && model->sol) {
    model->sol->dBarrierIters += it[0];
    model->sol->dSimplexIters += it[1];
    model->sol->dNlpIters += it[2];
  }
  if (P && model->logFunc && T > 1) {
    double W = 0;
    for (int t = 0; t < T; ++t) W += workload[t];
    char buf[128];
    snprintf(buf, sizeof buf, "\n%s workload: %.2f secs\n  ", "\nThread", W);
    model->logFunc(model, buf, model->logData);
    for (int c = 0; c < 10; ++c) VQlogmod(model, 1, "  %d ", c);
    VQlogmod(model, 1, "\n");
    snprintf(buf, sizeof buf, "%d:|", 0);
    model->logFunc(model, buf, model->logData);
    int line = 0;
    for (int t = 0; t < T; ++t) {
      snprintf(buf, sizeof buf, "%.0f%%|", W > 0 ? 100.0 * workload[t] / W : 0.0);
      model->logFunc(model, buf, model->logData);
      if (t % 10 == 9) VQlogmod(model, 1, "\n%d:|", ++line % 10);
    }
  }
  return rc;
}

}  // namespace

int solve_lp_decompose(Model *model, int method, int type) {
  if (!model) return 2010;
  if (type != 2) return 2040;
  return vqi_api_guard([&] { return decompose(model, method); });
}

int vqi_solvelp_decomp(Model *model, int method, int *done) {
  if (done) *done = 0;
  if (!model) return 2010;
  int type = 0;
  if (VQgetModelIntParameter(model, VQ_IPARAM_DECOMPOSITION_TYPE, &type) != 0 || type != 2) return 0;
  const Model *user = model->pParentModel;
  if (user) {
    if (!(vqi_model_int(const_cast<Model *>(user), VQ_IPARAM_LP_PRELEVEL, 0) & 4096)) return 0;
  } else if (vqi_model_int(model, VQ_IPARAM_LP_PRELEVEL, 0) & 4096) {
    return 0;
  }
  int rc = solve_lp_decompose(model, method, 2);
  if (rc) return rc;
  const int ps = model->sol ? model->sol->nSolStatus : VQ_STATUS_UNKNOWN;
  if (done) *done = !(ps == VQ_STATUS_UNKNOWN || ps == VQ_STATUS_UNLOADED || ps == VQ_STATUS_LOADED);
  return 0;
}

int vqi_block_copy_sol(Model *model, int block, int printLevel, Model *sub, DecompBlockRecord *records) {
  SolutionRecord *ms = model->sol, *ss = sub->sol;
  if (!ms || !ss) return 0;
  const int ps = ss->nSolStatus;
  const bool ok = has_solution(ps);
  const BlockInfo *map = sub->blockinfo;
  {
    std::lock_guard<std::mutex> lock(g_decompLock);
    if (ok) {
      ms->nBasisStatus = ss->nBasisStatus;
      ms->nDualStatus = ss->nDualStatus;
      ms->model_status = ps;
      ms->dElapsed += ss->dElapsed;
      ms->dPobj += ss->dPobj;
      ms->dDobj += ss->dDobj;
      ms->dPinf += ss->dPinf;
      ms->dDinf += ss->dDinf;
      if (records) {
        DecompBlockRecord &r = records[block];
        r.stored = 1;
        r.primalStatus = ps;
        r.simplexIters = ss->dSimplexIters;
        r.barrierIters = ss->dBarrierIters;
        r.nlpIters = ss->dNlpIters;
      }
    }
  }
  if (!ok) {
    VQlogmod(model, printLevel, "\nWARNING: failed to find a solution to subproblem #%d, status: %d", block, ps);
    return 0;
  }
  // Each block writes only its own rows and columns: no lock needed.
  for (int c = 0; map && c < sub->nVars; ++c) {
    const int j = decode(map->paiColBlock[c]);
    if (j == kNoCounterpart || j < 0 || j >= model->nVars) continue;
    if (ss->padX && ms->padX) ms->padX[j] = ss->padX[c];
    if (ss->padDj && ms->padDj) ms->padDj[j] = ss->padDj[c];
    if (ss->panColBasis && ms->panColBasis) ms->panColBasis[j] = ss->panColBasis[c];
  }
  for (int r = 0; map && r < sub->nCons; ++r) {
    const int i = decode(map->paiRowBlock[r]);
    if (i == kNoCounterpart || i < 0 || i >= model->nCons) continue;
    if (ss->padSlack && ms->padSlack) ms->padSlack[i] = ss->padSlack[r];
    if (ss->padY && ms->padY) ms->padY[i] = ss->padY[r];
    if (ss->panRowBasis && ms->panRowBasis) ms->panRowBasis[i] = ss->panRowBasis[r];
  }
  return 0;
}

namespace {

// Ends the copy of a block's global or MIP solution: warns when the block
// has none, else scatters its primal values into the model's.
int scatter_block_x(Model *model, int block, int printLevel, int st, const Model *sub, const double *subX,
                    double *x) {
  if (!has_solution(st)) {
    VQlogmod(model, printLevel, "\nWARNING: failed to find a solution to subproblem #%d, status: %d", block, st);
    return 0;
  }
  const BlockInfo *map = sub->blockinfo;
  for (int c = 0; map && subX && x && c < sub->nVars; ++c) {
    const int j = decode(map->paiColBlock[c]);
    if (j != kNoCounterpart && j >= 0 && j < model->nVars) x[j] = subX[c];
  }
  return 0;
}

}  // namespace

int vqi_block_copy_gopsol(Model *model, int block, int printLevel, Model *sub, DecompBlockRecord *records) {
  (void)records;
  GOPSolutionRecord *ss = sub->gopsol;
  if (!ss) return 0;
  int rc = 0;
  GOPSolutionRecord *ms = nullptr;
  const int st = ss->GOPstatus;
  // Blocks finish in parallel: the first to arrive allocates the record,
  // under the same lock as the merge.
  {
    std::lock_guard<std::mutex> lock(g_decompLock);
    if (!model->gopsol) rc = VQgopallocateSolution(model);
    if (rc) return rc;
    ms = model->gopsol;
    ms->GOPstatus = st;
    if (has_solution(st)) {
      ms->dObj += ss->dObj;
      ms->dBestBound += ss->dBestBound;
      for (int k = 0; k < 3; ++k) ms->dTimes[k] += ss->dTimes[k];
      for (int k = 0; k < 2; ++k) ms->dVals[k] = std::max(ms->dVals[k], ss->dVals[k]);
    }
  }
  return scatter_block_x(model, block, printLevel, st, sub, ss->padX, ms->padX);
}

int vqi_block_copy_mipsol(Model *model, int block, int printLevel, Model *sub, DecompBlockRecord *records) {
  MIPSolutionRecord *ss = sub->mipsol;
  if (!ss) return 0;
  int rc = 0;
  MIPSolutionRecord *ms = nullptr;
  const int st = ss->MIPstatus;
  {
    std::lock_guard<std::mutex> lock(g_decompLock);
    if (!model->mipsol) rc = VQmipallocateSolution(model);
    if (rc) return rc;
    ms = model->mipsol;
    ms->MIPstatus = st;
    if (has_solution(st)) {
      if (records) {
        records[block].stored = 1;
        records[block].primalStatus = st;
        records[block].simplexIters = ss->dSimplexIters;
        records[block].barrierIters = ss->dBarrierIters;
        records[block].nlpIters = ss->dNlpIters;
      }
      for (int k = 0; k < 4; ++k) ms->dValues[k] = std::max(ms->dValues[k], ss->dValues[k]);
      ms->dBestBound += std::min(ss->dBestBound, ss->dObj);
      ms->dObj += ss->dObj;
      ms->dSimplexIters += ss->dSimplexIters;
      ms->dBarrierIters += ss->dBarrierIters;
      ms->dNlpIters += ss->dNlpIters;
      ms->nLPs += ss->nLPs;
      ms->nBranches += ss->nBranches;
      ms->nActive += ss->nActive;
      for (int k = 0; k < 2; ++k) ms->tStamps[k] = lt_add_time(&ms->tStamps[k], &ss->tStamps[k]);
      for (int k = 0; k < 6; ++k) ms->nCounters[k] += ss->nCounters[k];
      for (int k = 0; k < 10; ++k) ms->nCuts[k] += ss->nCuts[k];
    }
  }
  return scatter_block_x(model, block, printLevel, st, sub, ss->padX, ms->padX);
}
