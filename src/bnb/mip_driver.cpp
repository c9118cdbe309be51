// The serial MIP pipeline behind VQsolveMIPSerial: rewrites set constraints
// into rows, takes in known and supplied solutions as a cutoff, may run the
// pre-relaxation heuristic and a block decomposition, presolves, loads a
// search record and runs the branch-and-bound search, maps the answer back,
// verifies it against the user's model, fills the MIP solution record, logs,
// and restores every parameter block it changed.
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/mip_solve.h"
#include "clib/base/alloc.h"
#include "clib/base/decomp_solve.h"
#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_services.h"
#include "clib/base/params.h"
#include "clib/base/solve_services.h"
#include "clib/base/vq_internal.h"
#include "clib/nlp/gop_pam.h"
#include "clib/nlp/nlp_pam.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"
#include "clib/simplex/spx_reports.h"
#include "pnplib/mip_pre.h"
#include "pnplib/poststack.h"
#include "varko.h"

int vqi_mip_obj_sign(const Model *m) { return m && m->nObjSense == -1 ? -1 : 1; }

int vqi_mip_print_level(const Model *m) { return m && m->BandBPam ? m->BandBPam->mip_printlevel : 0; }

void vqi_mip_set_gaps(Model *m, double obj, double bound) {
  if (!m || !m->mipsol) return;
  const double gap = std::fabs(bound - obj);
  m->mipsol->dAbsGap = gap;
  m->mipsol->dRelGap = gap / std::fmax(1.0, std::fmax(std::fabs(obj), std::fabs(bound)));
}

int vqi_mip_verify(Model *m) {
  double pinf = 0, intpinf = 0;
  int err = 0, mismatch = 0;
  int ran = mip_check_feas_omodel(m, &pinf, &intpinf, &err, 1, 1, &mismatch);
  if (ran && m->mipsol) {
    m->mipsol->dValues[0] = pinf;
    m->mipsol->dValues[1] = intpinf;
  }
  return ran;
}


namespace {

int vqi_solvemip_decomp(Model *m, int threads, int *solved) {
  *solved = 0;
  int type = 0;
  if (VQgetModelIntParameter(m, VQ_IPARAM_DECOMPOSITION_TYPE, &type)) return 0;
  int rc = 0;
  if (type == 2)
    rc = solve_mip_total_decompose(m, threads);
  else if (type == 3)
    rc = solve_mip_dual_decompose(m, 3);
  else
    return 0;
  if (rc == 0 && m->mipsol && m->mipsol->MIPstatus != VQ_STATUS_UNKNOWN) *solved = 1;
  return rc;
}

double mul(const Model *m) { return m->dObjPrintMul != 0 ? m->dObjPrintMul : 1.0; }

void free_on_request(MIPSolutionRecord *r) {
  vqi_free(&r->padY);
  vqi_free(&r->padDj);
  vqi_free(&r->panColBasis);
  vqi_free(&r->panRowBasis);
}

int count_ints(const Model *m) {
  int k = 0;
  if (m->pszVarTypes)
    for (int j = 0; j < m->nVars; ++j) k += m->pszVarTypes[j] != 'C';
  return k;
}

// The parameter blocks and solution record the driver changes, put back on
// every path once they were saved.
struct SavedState {
  Model *m = nullptr;
  bool saved = false;
  SplexPam lp{};
  SolverPam common{};
  BandBPam bb{};
  NLPPam nlp{};
  SolutionRecord *sol = nullptr;
  void save(Model *model) {
    m = model;
    lp = *m->SplexPam;
    common = *m->SolverPam;
    bb = *m->BandBPam;
    nlp = *m->NLPPam;
    sol = m->sol;
    m->sol = nullptr;
    saved = true;
  }
  void restore() {
    if (!saved) return;
    *m->SplexPam = lp;
    *m->SolverPam = common;
    *m->BandBPam = bb;
    *m->NLPPam = nlp;
    VQdeleteSolution(&m->sol);
    m->sol = sol;
    saved = false;
  }
};

// Stop status of the search -> the driver's code.
int stop_code(int stop) {
  switch (stop) {
    case 5: return 2019;
    case 6: return 2018;
    case 8: return 2006;
    default: return 0;
  }
}

// Search solution status -> MIP status (-1: not set by the driver).
int mip_status_of(int sol_status, bool local) {
  switch (sol_status) {
    case 1: return VQ_STATUS_UNBOUNDED;
    case 2: return local ? VQ_STATUS_LOCAL_INFEASIBLE : VQ_STATUS_INFEASIBLE;
    case 3: return VQ_STATUS_FEASIBLE;
    case 4:
    case 5: return local ? VQ_STATUS_LOCAL_OPTIMAL : VQ_STATUS_OPTIMAL;
    default: return -1;
  }
}

// The search without objective: presolves the working model with all
// objective coefficients 0, so that presolve alone may prove the model
// infeasible or find a point. Returns -1 when the model is infeasible, else
// 0; *stop is set when an interrupt ended it.
int with_out_obj_heu(Model *work, Model *user, int pre_level, const lt_time *start, int print, int *stop) {
  *stop = 0;
  if (work->nCones > 0 || work->nQCnnz > 0 || work->nNLPnnz > 0 || work->nNLPobj > 0 || work->nInstrLoaded)
    return 0;
  if (work->mipsol && work->mipsol->MIPstatus == VQ_STATUS_FEASIBLE) return 0;
  Model *logm = user ? user : work;
  const int n = work->nVars;
  std::vector<double> saved_c;
  try {
    saved_c.assign(work->padC, work->padC + n);
  } catch (...) {
    return 0;
  }
  VQlogmod(logm, print > 0, "\nStarting heu with objective replaced off 0.0 \n");
  VQlogmod(logm, print > 0,
           "\n(Infeasible solution means problem is infeasible.\n Feasible solutions is converged to a solution for "
           "original problem )");
  const double saved_const = work->dObjConst;
  std::vector<int> idx(static_cast<size_t>(n));
  std::vector<double> zero(static_cast<size_t>(n), 0.0);
  for (int j = 0; j < n; ++j) idx[j] = j;
  if (n > 0) VQmodifyObjective(work, n, idx.data(), zero.data());
  VQlogmod(logm, print > 0, " Presolving MIP without objective function...");
  Model *reduced = work;
  poststack stack{};
  int result = 0;
  const double tl = work->BandBPam->mip_timlim;
  int rc = mip_pre(work, &reduced, &stack, pre_level, work->BandBPam->mip_pre_elim_fill, 1, tl > 0 ? 0.5 * tl : -1,
                   0.0, &result, 0, nullptr, nullptr, 1, 0, start, 1);
  int out = 0;
  if (!rc && result == kMipPreInfeasible) {
    if (work->mipsol) work->mipsol->MIPstatus = VQ_STATUS_INFEASIBLE;
    if (user && user->mipsol) user->mipsol->MIPstatus = VQ_STATUS_INFEASIBLE;
    out = -1;
  }
  if (reduced != work) VQdeleteModel(&reduced);
  else mip_pre_restore_model(&stack, work);
  deallocate_poststack(&stack);
  if (n > 0) VQmodifyObjective(work, n, idx.data(), saved_c.data());
  work->dObjConst = saved_const;
  VQlogmod(logm, print > 0, "\nEnd of heu \n");
  if (out < 0) VQlogmod(logm, print > 0, "\nProblem found infeasible");
  return out;
}

}  // namespace

bool inserted_point_acceptable(Model *m) {
  if (!m || !m->mipsol || !m->mipsol->padX || !m->BandBPam) return false;
  double pinf = 0, intpinf = 0;
  int err = 0;
  if (!mip_point_infeas(m, m->mipsol->padX, &pinf, &intpinf, &err) || err) return false;
  return pinf <= m->BandBPam->feas_tol && intpinf <= m->BandBPam->mip_inttol;
}

namespace {

int solve_mip_once(Model *m, int *status, lt_time caller_start, int use_start_points) {
  if (!m) return 2010;
  if (m->nStatus == 13) return 2031;
  if (!m->SplexPam || !m->SolverPam || !m->BandBPam || !m->NLPPam) return 2015;
  int sense = 1;
  if (VQgetLPData(m, &sense, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr))
    return 2015;
  std::unique_ptr<BnbContext> ctx(new (std::nothrow) BnbContext{});
  if (!ctx) return 2001;
  char msg_buf[BNB_MSG_BUF_SIZE];
  msg_buf[0] = 0;

  if (m->mipsol) free_on_request(m->mipsol);
  const lt_time start = lt_get_cputime();
  if (status) *status = VQ_STATUS_UNKNOWN;
  VQfreeSolverMemory(m);

  SavedState saved;
  saved.save(m);
  int print = m->BandBPam->mip_printlevel;
  m->NLPPam->feaschk = 0;
  m->SplexPam->solver_iusol = 0;
  m->SolverPam->solver_timlmt = -1;
  int rc = VQallocateSolution(m);
  const double sg = vqi_mip_obj_sign(m);
  bool loaded = false, searched = false, inserted_won = false;
  int stop_status = 0, sol_status = 0;
  Model *work = m;            // the model searched (a reduced model once presolve builds one)
  poststack stack{};
  cgraph *graph = nullptr;
  int known = 0;              // known-solution state
  double known_obj = 0.0;
  bool sets_added = false;

  // Releases the presolve stack; bounds that presolve wrote into the
  // user's model (no reduced model built) are put back first.
  auto release_stack = [&]() {
    if (work == m) mip_pre_restore_model(&stack, m);
    deallocate_poststack(&stack);
  };
  auto finish_undo = [&]() { release_stack(); };

  if (!rc) {
    BandBPam *bp = m->BandBPam;
    bp->feas_tol = m->SplexPam->solver_feastol;
    if (m->nNLPnnz + m->nQCnnz > 0) bp->feas_tol = std::fmax(bp->feas_tol, m->NLPPam->feastol);
    m->SplexPam->in_mip = 1;
    // Set constraints, semicontinuous columns and all-different constraints.
    rc = bnb_add_sets_prob(m, nullptr);
    sets_added = true;
  }
  // Known and supplied solutions.
  if (!rc) {
    int kflag = 0;
    if (!m->mipsol)
      rc = VQmipallocateSolution(m);
    else
      rc = check_mip_solution(m, msg_buf, &kflag, print);
    if (!rc && use_start_points && m->padPrimalStart)
      rc = check_start_point(m, msg_buf, &kflag, print, m->padPrimalStart);
    if (!rc && use_start_points && m->padMIPStart) rc = check_start_point(m, msg_buf, &kflag, print, m->padMIPStart);
    if (!rc && m->nPartialMIPStart > 0 && m->BandBPam->mip_use_partialsol_level != 0)
      rc = check_partial_mip_start_point(m, msg_buf, &kflag, m->BandBPam->mip_use_partialsol_level, print,
                                         m->nPartialMIPStart, m->paiPartialMIPStart, m->panPartialMIPStart,
                                         count_ints(m), start);
    if (!rc && kflag) known = 1;
  }
  bool done = rc != 0;
  // Pre-relaxation heuristic.
  if (!done && m->BandBPam->mip_preheu_level != 0 && m->mipsol) {
    const int st0 = m->mipsol->MIPstatus;
    const double obj0 = m->mipsol->dObj;
    int result = 0;
    rc = VQPreRelaxMIP(m, m->BandBPam->mip_preheu_level, m->BandBPam->mip_preheu_pre_level,
                       m->BandBPam->mip_preheu_print_level, &result);
    const int st = m->mipsol->MIPstatus;
    if (!rc && (st == 1 || st == 5) && (st != st0 || m->mipsol->dObj != obj0)) {
      VQlogmod(m, print > 0,
               st == 1 ? "\nOptimal obj value found in MIP prerelax heu=%f" : "\nFeasible obj value found in MIP prerelax heu=%f",
               m->mipsol->dObj * mul(m));
      if (st == 1) done = true;
    }
    if (rc) done = true;
  }
  // Block decomposition.
  if (!done && !m->SplexPam->in_internal) {
    int solved = 0;
    rc = vqi_solvemip_decomp(m, -1, &solved);
    if (rc || solved) done = true;
  }
  // Presolve.
  int pre_level = m->BandBPam->mip_prelevel;
  if (!done) {
    const double tl = m->BandBPam->mip_timlim;
    const double pre_tl = tl > 0 ? 0.5 * tl : tl;
    const int pre_print = m->BandBPam->mip_preprintlevel;
    print = m->BandBPam->mip_printlevel;
    if (m->mipsol->MIPstatus == VQ_STATUS_FEASIBLE) {
      known = 2;
      known_obj = m->mipsol->dObj;
      m->BandBPam->mip_usecutoffobj = 2;
      m->BandBPam->mip_cutoffobj = known_obj;
    }
    int nc = 0, nr = 0, nz = 0, nq = 0, nnl = 0, nnlo = 0, ncone = 0;
    VQgetDimensions(m, &nc, &nr, &ncone, &nz, &nq, nullptr, &nnl, &nnlo, nullptr, nullptr, nullptr);
    const int nint = count_ints(m);
    if (pre_level == 0) {
      VQlogmod(m, print > 0, "\nOri. size (m, n, nz,  nip): %6d, %6d, %8d,  %6u\n", nr, nc, nz, nint);
      VQlogmod(m, print > 0, "\n");
    } else {
      if (ncone > 0)
        VQlogmod(m, print > 0, "\nOri. size (m, n, c, nz,  nip): %6d, %6d, , %6u, %8d,  %6u\n", nr, nc, ncone, nz,
                 nint);
      else if (nq + nnl + nnlo > 0)
        VQlogmod(m, print > 0, "\nOri. size (m, n, nz, nlpnz,  nip): %6d, %6d, %8d, %6d,  %6u\n", nr, nc, nz,
                 nq + nnl + nnlo, nint);
      else
        VQlogmod(m, print > 0, "\nOri. size (m, n, nz,  nip): %6d, %6d, %8d,  %6u\n", nr, nc, nz, nint);
      m->mipsol->nPhase = 10;
      const lt_time pre_start = lt_get_cputime();
      int result = 0;
      rc = mip_pre(m, &work, &stack, pre_level, m->BandBPam->mip_pre_elim_fill, pre_print, pre_tl,
                   m->BandBPam->mip_cutoffobj, &result, m->BandBPam->mip_usecutoffobj, nullptr, &graph, 1, print,
                   &start, 1);
      m->mipsol->nPhase = 0;
      if (!work) work = m;
      if (m->mipsol->MIPstatus == VQ_STATUS_FEASIBLE && known != 2) {
        known = 2;
        known_obj = m->mipsol->dObj;
      }
      const lt_time pre_end = lt_get_cputime();
      const double pre_secs = lt_get_dsec(lt_diff_time(&pre_end, &pre_start));
      m->mipsol->dPresolveTime = pre_secs;
      if (work->mipsol) work->mipsol->dPresolveTime = pre_secs;
      bool solved = false;
      if (rc) {
        done = true;
      } else if (result == kMipPreSolved) {
        solved = true;
      } else if (result == kMipPreInfeasible) {
        if (known == 2) {
          solved = true;
        } else {
          VQlogmod(m, print > 0, "Problem found infeasible in MIP presolving.\n");
          m->mipsol->MIPstatus = VQ_STATUS_INFEASIBLE;
          done = true;
        }
      } else if (result == kMipPreUnbounded) {
        VQlogmod(m, print > 0, "Problem found unbounded in MIP presolving.\n");
        m->mipsol->MIPstatus = VQ_STATUS_UNBOUNDED;
        done = true;
      } else if (result == kMipPreNumerical) {
        VQlogmod(m, print > 0, "Problem found to have numerical errors.\n");
        m->mipsol->MIPstatus = VQ_STATUS_NUMERICAL_ERROR;
        done = true;
      } else if (result == kMipPreUnchanged) {
        VQlogmod(m, print > 0, "Model not changed.\n");
      } else if (result == kMipPreReduced) {
        int wn = 0, wr = 0, wz = 0;
        VQgetDimensions(work, &wn, &wr, nullptr, &wz, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        VQlogmod(m, print > 0, "New  size (m, n, nz,  nip): %6u, %6u, %8u,  %6d\n", wr, wn, wz, count_ints(work));
      }
      if (!done) {
        VQlogmod(m, print > 0, "\nTime Consumed in probing: %.2f (sec.)\n", pre_secs);
        VQlogmod(m, print > 0, "\n");
      }
      if (solved) {
        // The known solution is optimal: presolve proved nothing better exists.
        VQlogmod(m, print > 0, "Model solved to optimality in MIP presolve.\n");
        MIPSolutionRecord *r = m->mipsol;
        r->MIPstatus = VQ_STATUS_OPTIMAL;
        r->dBestBound = r->dObj;
        vqi_mip_set_gaps(m, r->dObj, r->dBestBound);
        r->nRedCons = r->nRedVars = r->nRedNnz = r->nRedInts = 0;
        vqi_mip_verify(m);
        VQlogmod(m, print > 0, "Optimal obj value found in MIP presolve=%f \n\n", r->dObj * mul(m));
        done = true;
      }
      if (done) finish_undo();
    }
  }
  // Search without objective.
  if (!done && work->BandBPam->mip_heu_drop_obj != 0 && m->mipsol->MIPstatus != VQ_STATUS_FEASIBLE &&
      (!work->mipsol || work->mipsol->MIPstatus != VQ_STATUS_FEASIBLE)) {
    int stop = 0;
    const int r = with_out_obj_heu(work, work != m ? m : nullptr, pre_level, &start, print, &stop);
    if (r < 0) {
      VQlogmod(m, print > 0, "\nProblem found infeasible in without OBJ heu.\n");
      m->mipsol->MIPstatus = VQ_STATUS_INFEASIBLE;
      done = true;
    } else if (stop) {
      rc = 2023;
      done = true;
    }
  }
  // Search.
  if (!done) {
    const bool reduced = work != m;
    if (known == 2 && reduced && work->mipsol) {
      work->mipsol->nKnownState = 2;
      work->mipsol->dObj = known_obj;
    }
    ctx->msg_buf_size = BNB_MSG_BUF_SIZE;
    rc = bnb_load(ctx.get(), work, reduced ? m : nullptr, work->BandBPam, reduced ? m->BandBPam : work->BandBPam,
                  start, print, 0, caller_start, graph, msg_buf);
    graph = nullptr;  // the search record owns it now (or freed it on failure)
    if (rc) {
      bnb_unload(ctx.get());
      finish_undo();
      done = true;
    } else {
      loaded = true;
    }
  }
  if (!done) {
    ctx->print_level = print;
    ctx->start_time = caller_start;
    if (known == 2) ctx->cutoff_obj = known_obj * sg;
    MIPSolutionRecord *wr = work->mipsol;
    wr->nRedCons = ctx->lp.nrows;
    wr->nRedVars = ctx->lp.ncols;
    wr->nRedNnz = work->nAnnz;
    wr->nRedInts = ctx->ip.n_int;
    if (m->BandBPam->mip_timlim != -1) {
      int r = bnb_timelapsed(m, caller_start, 5, 1, m->BandBPam->mip_timlim);
      if (r > 0) rc = 2017;
      if (r < 0) rc = 2023;
    }
    if (!rc) {
      const int nint = ctx->ip.n_int;
      const int sub = nint == 0 && print != 0 ? 1 : std::max(0, print - 9);
      work->NLPPam->print_level = sub;
      if (nint != 0 || work->nNLPnnz + work->nQCnnz == 0) work->SplexPam->lp_printlevel = sub;
      if (work != m) m->NLPPam->print_level = sub;
      wr->nHeuLevel = 2 * work->BandBPam->mip_heulevel;
      rc = bnb_solve(ctx.get(), 1);
      searched = true;
      if (rc == 2016) ctx->stop_reason = 7;
      stop_status = ctx->stop_reason;
      sol_status = ctx->search_status;
    }
  }
  // Results.
  if (searched) {
    MIPSolutionRecord *ur = m->mipsol;
    const int sc = stop_code(stop_status);
    if (sc) {
      rc = sc;
      if (stop_status == 6 || stop_status == 5) {
        stop_status = 3;
        ur->MIPstatus = VQ_STATUS_UNKNOWN;
        if (work->mipsol) work->mipsol->MIPstatus = VQ_STATUS_UNKNOWN;
      }
    }
    // A solution handed in through the insert callback wins when it is
    // better and passes the check on the user's model (bounds, rows,
    // integrality) here, whatever was checked when it was taken in.
    if (!sc && work != m && m->padInsSolX && ur->MIPstatus == VQ_STATUS_FEASIBLE &&
        ur->dObj * sg < ctx->best_obj * sg && inserted_point_acceptable(m)) {
      ctx->best_obj = ur->dObj;
      if (sol_status == 0) sol_status = 3;
      if (sol_status == 2) sol_status = 4;
      known = -1;
      inserted_won = true;
    } else if (!sc) {
      if (stop_status == 1) rc = 2017;
      if (stop_status == 7) rc = 2016;
      if (known == 2 && sol_status != 3 && sol_status != 4 && sol_status != 5) {
        // The known solution was not beaten: it is the answer.
        if (sol_status == 0) sol_status = 3;
        if (sol_status == 2) sol_status = 4;
        ctx->best_obj = known_obj;
        known = -1;
      }
    }
    const bool has_sol = sol_status == 3 || sol_status == 4 || sol_status == 5;
    const double bound = ctx->global_bound * sg;
    ur->dBestBound = bound;
    if (has_sol) {
      if (sol_status == 4 || sol_status == 5) ur->dBestBound = ctx->best_obj;
      ur->dObj = ctx->best_obj;
      vqi_mip_set_gaps(m, ur->dObj, ur->dBestBound);
      if (work != m && known != -1 && work->mipsol && work->mipsol->padX && ur->padX) {
        // The reduced model's incumbent, mapped back to the user's columns.
        int perr = 0;
        mip_undo_pre_stack(&stack, nullptr, ur->padX, work->mipsol->padX, &perr);
        if (perr && !rc) rc = perr;
      }
      release_stack();
      vqi_mip_verify(m);
    } else {
      release_stack();
    }
    const int st = mip_status_of(sol_status, ur->nLocalSol != 0);
    if (st >= 0) ur->MIPstatus = st;
    bnb_publish_counters(ctx.get(), ur);
  }
  if (loaded) bnb_unload(ctx.get());
  release_stack();

  // Common end.
  if (work != m) VQdeleteModel(&work);
  if (sets_added) {
    int rc2 = bnb_del_sets_prob(m);
    if (!rc) rc = rc2;
  }
  MIPSolutionRecord *rec = m->mipsol;
  if (rec) {
    // A record cleared by the recheck of an earlier answer and given no new
    // one reports UNKNOWN.
    if (rec->MIPstatus == 0) rec->MIPstatus = VQ_STATUS_UNKNOWN;
    const lt_time now = lt_get_cputime();
    rec->tStart = lt_diff_time(&now, &start);
    if (searched && stop_status != 8 && !inserted_won) rec->nCutoffPruned = 0;
    if (rec->MIPstatus == VQ_STATUS_LOCAL_OPTIMAL && m->nConvexFlag) rec->MIPstatus = VQ_STATUS_OPTIMAL;
    if (print > 0) VQI_DispSolStatsMIP(m);
    rec->nPhase = 6;
    if (m->cbFunc) timelapsed(m, caller_start, 5, 1, -1);
    rec->nPhase = 0;
  }
  saved.restore();
  VQfreeSolverMemory(m);
  if (rc && print > 0) {
    char text[1024];
    text[0] = 0;
    VQgetErrorMessage(m->env, rc, text);
    VQlogmod(m, 1, "\nError %d: %s\n", rc, text);
    if (rc == 2017 && stop_status == 1 && ctx->last_sol_timlim > 0)
      VQlogmod(m, 1, "Stopped due to time limit from last MIP sol.\n");
  }
  if (status && rec) *status = vqi_mip_status(rec);
  if (!vqi_mip_nested_marker(m)) timelapsed(m, start, 11, 1, -1);
  m->nErrorCode = rc;
  return rc;
}

// Worst violation of the answer on the caller's model with its set
// constraints and semicontinuous columns read as such (not as their rows);
// 0 without an answer or sets.
double answer_set_violation(Model *m) {
  if (m->nSETS <= 0 && m->nSC <= 0) return 0.0;
  const MIPSolutionRecord *r = m->mipsol;
  if (!r || !r->padX || (r->MIPstatus != VQ_STATUS_OPTIMAL && r->MIPstatus != VQ_STATUS_FEASIBLE)) return 0.0;
  double pinf = 0, intpinf = 0;
  int err = 0;
  if (!mip_point_infeas(m, r->padX, &pinf, &intpinf, &err) || err) return 0.0;
  return pinf;
}

}  // namespace

// Solves the model; when the answer breaks a set constraint although its
// reformulation rows hold, the search is run again with a far tighter
// integrality tolerance. A binary of a big-M row that is integral only
// within the tolerance lets its member move by M times the tolerance, which
// with free members (M = the big-M limit) is far beyond the feasibility
// tolerance.
int VQsolveMIP2(Model *m, int *status, lt_time caller_start, int use_start_points) {
  int rc = solve_mip_once(m, status, caller_start, use_start_points);
  if (rc || !m->BandBPam) return rc;
  const double tight = 1e-12;
  const double inttol = m->BandBPam->mip_inttol;
  if (inttol <= tight || answer_set_violation(m) <= 1e-6) return rc;
  VQlogmod(m, vqi_mip_print_level(m) > 0,
           "\nThe answer breaks a set constraint: solving again with integer tolerance %g\n", tight);
  m->BandBPam->mip_inttol = tight;
  rc = solve_mip_once(m, status, caller_start, use_start_points);
  m->BandBPam->mip_inttol = inttol;
  return rc;
}
