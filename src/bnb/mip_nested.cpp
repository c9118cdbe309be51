// A complete nested branch-and-bound search on a model a heuristic prepared
// (a reduced or restricted copy), under the limits the heuristic chooses in
// its SubMipParams; the search's counters and bound are handed back, and
// every setting of the model the call changes is put back on return.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "bnb/bnb_context.h"
#include "bnb/mip_solve.h"
#include "clib/base/model.h"
#include "clib/base/model_services.h"
#include "clib/nlp/nlp_pam.h"
#include "pnplib/mip_pre.h"
#include "varko.h"

double submip_iteration_budget(double work_budget, double iter_cap, double S, double B, double N, double E1,
                               double E2) {
  // A weight of zero (a loader that measured no work) leaves the search
  // without a derived limit instead of dividing by it.
  double r;
  if (B == 0) {
    if (!(E1 > 0)) return -1;
    r = work_budget / E1;
  } else {
    const double den = (S / B) * E1 + E2;
    if (!(den > 0)) return -1;
    r = (1 + S / B) * work_budget / den;
  }
  double budget = 2 * r + S + B + N;
  if (iter_cap > 0) budget = std::min(budget, iter_cap);
  return budget;
}

int internal_bnbSolve(Model *m, SubMipParams *p, SubMipCounters *counters, double *bound, int *optimal,
                      int *solved_in_presolve, int *stop_reason, char *log_buf) {
  if (!m || !p) return 2010;
  if (m->nStatus == 13 || !m->BandBPam) return 2031;
  BandBPam *bp = m->BandBPam;
  // What is put back on every return.
  const BandBPam saved_bb = *bp;
  const ModelInsSolFunc saved_ins = m->insMIPSolFunc;
  void *const saved_ins_data = m->insMIPSolData;
  const int saved_nlp_print = m->NLPPam ? m->NLPPam->print_level : 0;
  if (optimal) *optimal = 0;
  if (solved_in_presolve) *solved_in_presolve = 0;
  const int print = bp->mip_printlevel;
  VQlogmod(m, print > 8, "\nStarting internal B&B p:0x%p, ncons:%d, nvars:%d", static_cast<void *>(m), m->nCons,
           m->nVars);
  std::unique_ptr<BnbContext> ctx(new (std::nothrow) BnbContext{});
  if (!ctx) return 2001;
  char own_buf[BNB_MSG_BUF_SIZE];
  char *buf = log_buf ? log_buf : own_buf;
  VQfreeSolverMemory(m);
  const double sg = vqi_mip_obj_sign(m);
  if (!m->mipsol && VQmipallocateSolution(m)) return 2001;
  // Node selection: a cutoff near the caller's bound keeps best-bound search.
  if (bp->mip_nodeselrule == 4 && p->nodesel_check) {
    const bool near = p->use_cutoff > 0 && bound &&
                      std::fabs(sg * p->cutoff - *bound) <= 0.01 * (std::fabs(p->cutoff) + 1);
    if (!near) bp->mip_nodeselrule = 6;
  }
  m->mipsol->MIPstatus = VQ_STATUS_UNKNOWN;
  if (!p->known_status) {
    if (p->use_cutoff) {
      bp->mip_usecutoffobj = p->use_cutoff;
      bp->mip_cutoffobj = p->cutoff;
    }
  } else {
    m->mipsol->nKnownState = p->known_status;
    if (p->known_status >= 2) {
      m->mipsol->MIPstatus = VQ_STATUS_FEASIBLE;
      m->mipsol->dObj = p->known_obj;
      bp->mip_usecutoffobj = p->known_status;
      bp->mip_cutoffobj = p->known_obj;
    }
  }
  int rc = 0;
  if (p->pre_level != 0) {
    m->insMIPSolFunc = nullptr;
    Model *work = m;
    int result = 0;
    rc = mip_pre(m, &work, nullptr, p->pre_level, bp->mip_pre_elim_fill, 0, p->time_limit > 0 ? 0.9 * p->time_limit : -1,
                 p->cutoff, &result, p->use_cutoff, nullptr, nullptr, 0, 0, nullptr, 1);
    m->insMIPSolFunc = saved_ins;
    if (!rc && result == kMipPreSolved && solved_in_presolve) *solved_in_presolve = 1;
  }
  const bool light = p->role < 2;
  if (!rc) {
    if (m->NLPPam) m->NLPPam->print_level = 0;
    const double addcut = bp->mip_addcutper;
    if (p->use_cutoff < 2) bp->mip_addcutper = std::min(addcut, 1.0);
    bp->pool_init_nodes = std::max(1, bp->pool_init_nodes / 2);
    if (light) {
      bp->mip_strongbranchlevel = std::min(10, bp->mip_strongbranchlevel / 3 + 1);
      if (bp->mip_strongbranchlevel < 5)
        bp->mip_strongbranchdonum = std::max(0, std::min(10, bp->mip_strongbranchdonum) / 3 - 1);
      else
        bp->mip_strongbranchdonum = std::min(10, bp->mip_strongbranchdonum);
      bp->mip_treereorderlevel = std::min(bp->mip_treereorderlevel, 1);
      bp->mip_maxcutpass_top = std::min(bp->mip_maxcutpass_top, 20);
      bp->mip_maxnonimp_cutpass = std::min(bp->mip_maxnonimp_cutpass, 2);
      bp->mip_relopttol = std::min(bp->mip_relopttol, 1e-8);
      bp->mip_absopttol = 0;
    }
    if (p->aopt_timlim > -1) bp->mip_aopttimlim = p->aopt_timlim;
    bp->mip_timlim = p->time_limit > -1 ? p->time_limit : -1;
    ctx->msg_buf_size = BNB_MSG_BUF_SIZE;
    rc = bnb_load(ctx.get(), m, nullptr, bp, bp, lt_get_cputime(), p->print_level, 1, lt_get_cputime(), nullptr, buf);
    bp->mip_addcutper = addcut;
    if (!rc) {
      if (p->role > 0 && counters) {
        ctx->branch_count = counters->branches;
        ctx->lp_count = counters->lps;
        ctx->simplex_iters = counters->sim_iters;
        ctx->barrier_iters = counters->ipm_iters;
        ctx->nlp_iters = counters->nlp_iters;
      }
      if (p->iter_mode == 2) {
        const double budget =
            submip_iteration_budget(p->work_budget, p->iter_cap, ctx->simplex_iters, ctx->barrier_iters,
                                    ctx->nlp_iters, ctx->work_per_sim_iter, ctx->work_per_ipm_iter);
        ctx->itrlim = budget < 0 ? -1 : budget / 6;
        ctx->branch_limit = p->branch_limit;
        ctx->itrlim_sim = p->sim_itrlim;
        ctx->itrlim_nlp = p->nlp_itrlim;
        ctx->itrlim_ipm = p->ipm_itrlim;
      }
      if (stop_reason) ctx->stop_reason = *stop_reason;
      rc = bnb_solve(ctx.get(), 0);
      if (m->nInterruptLatch && rc == 0) rc = 2023;
      if (counters) {
        counters->branches = ctx->branch_count;
        counters->lps = ctx->lp_count;
        counters->sim_iters = ctx->simplex_iters;
        counters->ipm_iters = ctx->barrier_iters;
        counters->nlp_iters = ctx->nlp_iters;
      }
      if (stop_reason) *stop_reason = ctx->stop_reason;
      const int sol = ctx->search_status;
      if (bound && p->role >= 2) *bound = std::max(*bound, ctx->global_bound);
      if (sol == 5 && optimal) *optimal = 1;
      if (sol == 3 || sol == 4 || sol == 5) {
        if (p->use_cutoff != 0) {
          p->use_cutoff = 2;
          p->cutoff = ctx->best_obj;
        }
      } else if (sol == 2) {
        m->mipsol->MIPstatus =
            m->mipsol->MIPstatus == VQ_STATUS_FEASIBLE ? VQ_STATUS_OPTIMAL : VQ_STATUS_INFEASIBLE;
      } else if (sol == 1) {
        m->mipsol->MIPstatus = VQ_STATUS_UNBOUNDED;
      }
    }
    bnb_unload(ctx.get());
  }
  VQlogmod(m, print > 8, "\nExiting internal B&B, err:%d", rc);
  *bp = saved_bb;
  m->insMIPSolFunc = saved_ins;
  m->insMIPSolData = saved_ins_data;
  if (m->NLPPam) m->NLPPam->print_level = saved_nlp_print;
  return rc;
}
