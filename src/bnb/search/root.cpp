// Root processing of a loaded search: bnb_solve prepares the working model,
// solves the root LP relaxation, reads its status through check_lpstatus,
// accepts an integral root, tightens bounds, hands the root to the tree loop
// and maps the outcome to the search status, the best bound and the MIP
// solution record. restore_bounds puts the working model back as it was
// loaded on every way out. The root cut phase runs before the tree; the
// feasibility pumps, probing and enumerators of the root belong to later
// subsystems.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bnb/cuts/cut_loop.h"
#include "bnb/heur/heur.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"
#include "clib/base/model_extract.h"
#include "clib/simplex/splex_pam.h"
#include "varko.h"

namespace {

double elapsed(const BnbContext *ctx) {
  lt_time now = lt_get_cputime();
  return lt_get_dsec(lt_diff_time(&now, &ctx->start_time));
}

bool gates(const BnbContext *ctx) {
  return ctx->print_level > 1 && !ctx->is_internal && ctx->model && ctx->model->logFunc;
}

MIPSolutionRecord *record(BnbContext *ctx) { return ctx->model ? ctx->model->mipsol : nullptr; }

void set_record_status(BnbContext *ctx, int status) {
  if (MIPSolutionRecord *r = record(ctx)) r->MIPstatus = status;
}

// The LP point lies outside the root bounds by more than the tolerance.
bool point_outside_root(const BnbContext *ctx) {
  const double *x = ctx->lp_sol.primal;
  if (!x || !ctx->orig_lb) return false;
  for (int j = 0; j < ctx->lp.ncols; ++j)
    if (x[j] < ctx->orig_lb[j] - ctx->feas_tol || x[j] > ctx->orig_ub[j] + ctx->feas_tol) return true;
  return false;
}

// Number of fractional integer columns of the LP point (list in ip.frac_list).
int frac_count(BnbContext *ctx) {
  if (!ctx->lp_sol.primal || !ctx->ip.frac_list) return 0;
  int near = 0, fixed_frac = 0;
  int n = ipdata_x_vio_list(&ctx->ip, ctx->lp_sol.primal, ctx->ip.frac_list, &near, &fixed_frac, ctx->inttol,
                            ctx->relinttol);
  ctx->ip.n_frac = n;
  return n;
}

// Re-solves the root LP after bound changes; 1 when that settled the root
// (its outcome is then in the record), 0 to go on.
int resolve_root(BnbContext *ctx, int *err) {
  int lps = 0, aux = 0;
  bnb_optimizeLP(ctx, &lps, ctx->is_internal ? 4 : 2, ctx->dwork, 1, &aux, ctx->time_limit, -1, -1, -1,
                 bnb_get_globalbound_opt(ctx), 1, 1, 1);
  int r = check_lpstatus(ctx, lps, 0, err, ctx->msg_buf);
  return r == 1 ? 0 : 1;
}

// Accepts the LP point as an incumbent; 1 when the search is then optimal.
int accept_lp_point(BnbContext *ctx, int *err) {
  int outcome = 0;
  double obj = ctx->lp_sol.objective;
  *err = bnb_update_ipsol(ctx, ctx->lp_sol.primal, nullptr, 1, 1, 1, obj, -1.0, &outcome, 5);
  if (!*err && outcome) *err = bnb_incumbent_stop(ctx, outcome);
  if (ctx->search_status == 3) {
    ctx->search_status = 4;
    set_record_status(ctx, 1);
    if (MIPSolutionRecord *r = record(ctx)) bnb_set_bestbound(ctx, r->dObj);
    return 1;
  }
  return 0;
}

// Continuous columns that every solution takes integral get the implied-
// integer flag of the working LP (used by bound rounding and the cut loop);
// the detection also lists the rows in the search's row-order groups.
void mark_implied_ints(BnbContext *ctx) {
  const int n = ctx->lp.ncols, m = ctx->lp.nrows;
  if (ctx->row_order || !ctx->lp.col_flags || n <= 0) return;
  std::vector<int> mark((size_t)n + m + 1, 0), cnt(2 * (size_t)m + 1, 0);
  std::vector<double> rhs((size_t)3 * m + n + 2, 0.0);
  if (bnb_find_ints(ctx, mark.data(), cnt.data(), rhs.data(), 1e-6) <= 0) return;
  for (int j = 0; j < n; ++j)
    if (mark[j] == 1 && ctx->ip.int_index[j] < 0) ctx->lp.col_flags[j] |= LPD_COL_IMPLIED_INT;
}

}  // namespace

int bnb_incumbent_stop(BnbContext *ctx, int outcome) {
  if (outcome == 2023) {
    ctx->stop_reason = 2;
    if (ctx->model) ctx->model->nInterruptLatch = 1;
  } else if (outcome == 2089) {
    ctx->stop_reason = 1;
  }
  return outcome;
}

void bnb_get_best_obj(BnbContext *ctx, double *bound, double *best) {
  const double s = ctx->lp.obj_sign;
  double b = ctx->best_obj;
  if (ctx->search_status != 3 && ctx->search_status != 4 && ctx->search_status != 5) b = s * 1e30;
  if (ctx->cutoff_mode != 0 && s * ctx->cutoff_obj < s * b) b = ctx->cutoff_obj;
  *best = b;
  *bound = ctx->outer_bound_mode != 0 ? std::max(ctx->global_bound, ctx->outer_bound) : ctx->global_bound;
}

int bnb_work_ok_for_add_onecut(BnbContext *ctx) {
  int64_t n = ctx->lp.ncols;
  int64_t cuts = (ctx->model && ctx->model->cutpool) ? ctx->model->cutpool->num_cuts : 0;
  int64_t c = ctx->lp.nrows + cuts + 1, m = std::max(n, c);
  int64_t nr = ctx->ip.n_int_removed, ni = ctx->ip.n_int;
  return ctx->iwork_size >= 2 * (n + nr + c) + 3 * ni + m + 8 && ctx->dwork_size >= n + nr + 2 * ni + 3 * m + 10;
}

int bound_tighing(BnbContext *ctx, int, int) {
  lpdata &lp = ctx->lp;
  ipdata &ip = ctx->ip;
  if (ip.n_int <= 0 || !ctx->orig_lb || !ctx->dwork || !lp.row_nterms) return 0;
  if (ctx->dwork_size < (int64_t)lp.nrows + 2LL * lp.ncols) return 0;
  int passes = 0;
  for (int pass = 0; pass < 20; ++pass) {
    int32_t fixed = 0;
    int r = lpdata_ip_tighing(&lp, ctx->model, 0, ip.n_int, 0, ip.int_cols, ctx->inttol, -1e30, 1e30, ip.int_index,
                              ip.int_lb, ip.int_ub, ctx->orig_rhs, ctx->orig_lb, ctx->orig_ub, ctx->dwork, nullptr,
                              nullptr, &fixed, 1, 1);
    if (r < 0) return -1;
    if (r == 0) break;
    ++passes;
  }
  return passes;
}

int bnb_bound_tighting(BnbContext *ctx, int, const int32_t *, const int32_t *) {
  lpdata &lp = ctx->lp;
  ipdata &ip = ctx->ip;
  if (ip.n_int <= 0 || !ctx->orig_lb || !ctx->orig_rhs || !lp.row_nterms) return 0;
  // The integer bounds only: the working model and the root bounds stay.
  int changes = 0;
  for (int pass = 0; pass < 10; ++pass) {
    int32_t fixed = 0;
    int r = lpdata_ip_tighing(&lp, nullptr, 0, ip.n_int, 0, ip.int_cols, ctx->inttol, -1e30, 1e30, ip.int_index,
                              ip.int_lb, ip.int_ub, ctx->orig_rhs, ctx->orig_lb, ctx->orig_ub, nullptr, nullptr,
                              nullptr, &fixed, 0, 0);
    if (r < 0) return -1;
    if (r == 0) break;
    ++changes;
  }
  return changes;
}

void restore_bounds(BnbContext *ctx) {
  lpdata &lp = ctx->lp;
  Model *m = ctx->model;
  if (!m || !lp.lb) return;
  int n = std::min(lp.ncols, m->nVars), rows = std::min(lp.nrows, m->nCons);
  std::vector<int> idx(std::max(std::max(n, rows), 1));
  for (int j = 0; j < n; ++j) idx[j] = j;
  bnb_VQmodifyLowerBounds(ctx, n, idx.data(), lp.lb);
  bnb_VQmodifyUpperBounds(ctx, n, idx.data(), lp.ub);
  if (rows > 0 && lp.rhs && lp.sense) {
    for (int i = 0; i < rows; ++i) idx[i] = i;
    VQmodifyRHS(m, rows, idx.data(), lp.rhs);
    VQmodifyConstraintType(m, rows, idx.data(), lp.sense);
  }
  // Coefficients the search set to zero go back to zero in the model.
  for (int q = 0; q + 1 < 2 * lp.n_zero_aij && lp.zero_aij; q += 2) {
    int col = lp.zero_aij[q], row = lp.zero_aij[q + 1];
    double zero = 0;
    bnb_VQmodifyAj(ctx, col, 1, &row, &zero, 0);
  }
  // The matrix as it was loaded: entries the search added go, changed or
  // dropped entries come back.
  if (lp.acol_orig && m->nVars == lp.ncols && m->paiAcols && m->paiArows && m->padAcoef) {
    const lmat *a = lp.acol_orig;
    std::vector<int> drop, rows_j;
    std::vector<double> vals_j;
    for (int j = 0; j < lp.ncols && j < a->nvec; ++j) {
      int mb = m->paiAcols[j];
      int me = m->panAcols ? mb + m->panAcols[j] : m->paiAcols[j + 1];
      drop.clear();
      rows_j.clear();
      vals_j.clear();
      for (int q = a->adjlist[j]; q < a->adjlist[j + 1]; ++q) {
        rows_j.push_back(a->ind[q] < 0 ? ~a->ind[q] : a->ind[q]);
        vals_j.push_back(a->val ? a->val[q] : 0.0);
      }
      bool same = true;
      for (int p = mb; p < me; ++p) {
        auto it = std::find(rows_j.begin(), rows_j.end(), m->paiArows[p]);
        if (it == rows_j.end()) drop.push_back(m->paiArows[p]);
        else if (vals_j[it - rows_j.begin()] != m->padAcoef[p]) same = false;
      }
      if ((int)rows_j.size() != me - mb - (int)drop.size()) same = false;
      if (!drop.empty()) VQdeleteAj(m, j, (int)drop.size(), drop.data());
      if (!same && !rows_j.empty()) VQmodifyAj(m, j, (int)rows_j.size(), rows_j.data(), vals_j.data());
    }
  }
  bnb_restore_sc_constrains(ctx);
}

int restore_a(BnbContext *ctx) {
  lmat *a = lmat_get_arow_model(ctx->model, 0, 0, 1, 0, 0.0);
  if (!a) return 2001;
  lpdata_delete_arow(&ctx->lp);
  ctx->lp.arow = a;
  return 0;
}

int bnb_set_rowcla(BnbContext *ctx) {
  if (ctx->ip.n_int <= 0) return 0;
  lpdata &lp = ctx->lp;
  if (!ctx->dwork || !lp.row_class) return 2015;
  if (lpdata_setup_rowbounds2(&lp, ctx->model, ctx->dwork, 0, ctx->orig_lb, ctx->orig_ub, ctx->ip.int_index,
                              ctx->ip.int_lb, ctx->ip.int_ub) != 1)
    return 2015;
  int32_t infeas = 0, ngub = 0, maxc = 0;
  if (lpdata_rowcla(&lp, nullptr, lp.row_class, nullptr, ctx->feas_tol, ctx->zero_tol, 0, ctx->ip.int_index,
                    ctx->ip.int_lb, ctx->ip.int_ub, &ngub, nullptr, &infeas, ctx->orig_lb, ctx->orig_ub,
                    ctx->orig_rhs, 0, nullptr, nullptr, &maxc) != 0)
    return 2015;
  return 0;
}

int check_lpstatus(BnbContext *ctx, int lp_status, int full, int *err, char *) {
  Model *m = ctx->model;
  *err = 0;
  switch (lp_status) {
    case 1:
    case 2:
    case 50:
      break;
    case 3:
    case 10:
      ctx->stop_reason = 0;
      if (ctx->search_status == 0) ctx->search_status = 2;
      return -1;
    case 4:
      ctx->stop_reason = 0;
      if (ctx->search_status != 3) ctx->search_status = 1;
      return -3;
    case 20:
      ctx->stop_reason = 5;
      if (gates(ctx)) bnb_log_msg(ctx, full ? "Solver failed at the root node.\n" : "\nBENIGN on the top. \n");
      return -4;
    case 25:
      *err = 2015;
      restore_bounds(ctx);
      return -2;
    case 40:
      ctx->stop_reason = 6;
      if (gates(ctx)) bnb_log_msg(ctx, "Solver found root node not Convex (use NLP solver).\n");
      return -4;
    case 60:
      *err = 2006;
      ctx->stop_reason = 8;
      if (gates(ctx)) bnb_log_msg(ctx, "Given topopt solver can not be used on given problem.\n");
      return -4;
    case 2001:
      *err = 2001;
      restore_bounds(ctx);
      return -2;
    case 2016: {
      *err = 2016;
      ctx->stop_reason = 7;
      int ms = 0;
      VQgetInfo(m, VQ_IINFO_PRIMAL_STATUS, &ms);
      std::vector<double> x(std::max(ctx->lp.ncols, 1));
      double obj = 0;
      if ((ms == 1 || ms == 2 || ms == 5) && VQgetPrimalSolution(m, x.data()) == 0 && VQgetObjective(m, &obj) == 0) {
        int near = 0, ff = 0;
        int nf = ctx->ip.frac_list ? ipdata_x_vio_list(&ctx->ip, x.data(), ctx->ip.frac_list, &near, &ff,
                                                        ctx->inttol, ctx->relinttol)
                                   : 1;
        MIPSolutionRecord *r = record(ctx);
        double rec_obj = (r && ctx->search_status == 3) ? ctx->lp.obj_sign * r->dObj : 1e30;
        if (nf == 0 && ctx->lp.obj_sign * obj < rec_obj) {
          int outcome = 0;
          bnb_update_ipsol(ctx, x.data(), nullptr, 1, 1, 1, obj, -1.0, &outcome, 4);
        }
      }
      restore_bounds(ctx);
      return -2;
    }
    case 2017:
      *err = 2017;
      ctx->stop_reason = 1;
      restore_bounds(ctx);
      return -2;
    case 2023:
      *err = 2023;
      ctx->stop_reason = 2;
      return -2;
    default:
      *err = 2015;
      return -4;
  }
  // The LP was solved.
  int rc = solution_load(&ctx->lp_sol, ctx, 1, ctx->iwork);
  if (rc) {
    *err = rc;
    restore_bounds(ctx);
    return -2;
  }
  ctx->basis_loaded = 1;
  const double *x = ctx->lp_sol.primal;
  if (full && (ctx->n_tree_trivial > 0 || ctx->n_trees != 0) && ctx->col_tree) {
    for (int j = 0; j < ctx->lp.ncols; ++j) {
      if (ctx->orig_lb[j] != ctx->orig_ub[j] && ctx->col_tree[j] == -1) {
        double v = std::min(ctx->orig_ub[j], std::max(ctx->orig_lb[j], x[j]));
        lpdata_update_row_lp_ubound(&ctx->lp, j, ctx->orig_ub[j], v);
        lpdata_update_row_lp_lbound(&ctx->lp, j, ctx->orig_lb[j], v);
        ctx->orig_lb[j] = ctx->orig_ub[j] = v;
        bnb_VQmodifyUpperBounds(ctx, 1, &j, &v);
        bnb_VQmodifyLowerBounds(ctx, 1, &j, &v);
        if (ctx->n_trees != 0 && ctx->tree_solution) ctx->tree_solution[j] = v;
      }
      if (ctx->n_trees != 0 && ctx->orig_lb[j] == ctx->orig_ub[j] && ctx->col_tree[j] == -1 && m->padC)
        ctx->tree_obj_const += ctx->orig_lb[j] * m->padC[j];
    }
  }
  if (full && gates(ctx)) {
    double mul = 1;
    VQgetModelDouParameter(m, VQ_DPARAM_OBJPRINTMUL, &mul);
    bnb_log_msg(ctx, "\nInitial continuous objective: %f\n", ctx->lp_sol.objective * mul);
  }
  *err = bnb_update_global_bound(ctx, x, 0, 1, 0, 2, ctx->lp_sol.objective * ctx->lp.obj_sign, ctx->time_limit);
  if (!full) return *err == 0 ? 1 : -1;
  if (*err) return -1;
  if (frac_count(ctx) == 0) {
    if (ctx->prune_obj > ctx->lp_sol.objective * ctx->lp.obj_sign) {
      int outcome = 0;
      *err = bnb_update_ipsol(ctx, ctx->lp_sol.primal, nullptr, 1, 1, 1, ctx->lp_sol.objective, -1.0, &outcome, 4);
      if (!*err && outcome) *err = bnb_incumbent_stop(ctx, outcome);
    }
    return -1;
  }
  *err = bnb_init_solve(ctx);
  if (*err) {
    restore_bounds(ctx);
    return -2;
  }
  return 1;
}

int bnb_solve_opt_only(BnbContext *ctx, int *lp_status, const char *caption) {
  Model *m = ctx->model;
  *lp_status = 0;
  ctx->stop_reason = 3;
  ctx->basis_loaded = 0;
  bool banner = m && m->logFunc && ctx->print_level > 2;
  VQsetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, banner ? std::max(2, ctx->print_level - 9) : 0);
  if (banner)
    bnb_log_msg(ctx, "\n-------------------------BEGIN  OPTIMIZATION (%s)----------------------\n", caption);
  ctx->node_lp_prelevel = 510;
  int aux = 0;
  bnb_optimizeLP(ctx, lp_status, 2, nullptr, 0, &aux, ctx->time_limit, -1, -1, -1, -1e30, 0, 0, 2);
  ctx->node_lp_prelevel = 0;
  if (banner) {
    bnb_log_msg(ctx, "\n-------------------------END    OPTIMIZATION (%s)----------------------\n", caption);
    VQsetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, 0);
  }
  return 0;
}

namespace {

// Marks the working model as inside a MIP solve while the search runs, so
// that the search's own model changes keep the MIP record and count the cut
// rows in the basis; the previous mark comes back at the end.
struct InMipMark {
  Model *m;
  int32_t saved = 0;
  explicit InMipMark(Model *model) : m(model) {
    if (m->SplexPam) {
      saved = m->SplexPam->in_mip;
      m->SplexPam->in_mip = 1;
    }
  }
  ~InMipMark() {
    if (m->SplexPam) m->SplexPam->in_mip = saved;
  }
};

}  // namespace

int bnb_solve(BnbContext *ctx, int top_level) {
  if (!ctx || !ctx->model) return 2010;
  Model *m = ctx->model;
  InMipMark mark(m);
  // Every search starts from a fresh simplex instance, so that a run does
  // not depend on what an earlier solve left behind.
  VQfreeSolverMemory(m);
  const double s = ctx->lp.obj_sign;
  const bool has_int = ctx->ip.n_int > 0;
  const bool top = !ctx->is_internal || ctx->outer_bound_mode >= 2;
  int err = 0;
  // The start point the caller loaded comes back at the end.
  std::vector<double> saved_start;
  const bool had_start = m->padPrimalStart != nullptr;
  if (had_start) saved_start.assign(m->padPrimalStart, m->padPrimalStart + m->nVars);
  bool finish = false, root_inf_or_unb = false;
  int lps = 0, aux = 0, r = 0;
  // The cuts of this search serve its own bounds: they leave the pool at the
  // end, so that a later solve of the model starts from the same pool.
  const int pool_at_start = cp_num_cuts(m);
  ctx->pool_cuts_at_load = pool_at_start;
  // Symmetry of a model with a matrix: the group the orbital fixing of the
  // tree works with.
  if (m->nAnnz > 0 && (err = bnb_initialize_symmetry(ctx)) != 0) goto common_end;

  // Preparation.
  if (has_int) {
    bool crossed = false;
    for (int k = 0; k < ctx->ip.n_int; ++k)
      if (ctx->ip.int_ub[k] < ctx->ip.int_lb[k]) crossed = true;
    // Row activity bounds under the search's bounds, then tightening.
    if (!crossed && bnb_set_rowcla(ctx) == 0) {
      mark_implied_ints(ctx);
      if (!ctx->sub_search && ctx->iwork)
        pure_IP_bound_tightening(ctx, ctx->iwork, (int)std::min<int64_t>(ctx->iwork_size, 1 << 30));
      if (bound_tighing(ctx, 0, 0) < 0) crossed = true;
    }
    if (crossed) {
      ctx->search_status = 2;
      ctx->stop_reason = 0;
      set_record_status(ctx, 3);
      finish = true;
    }
  }
  if (!finish) ctx->stop_reason = 3;
  if (!finish && has_int && ctx->solvertype == 2) {
    // The small-problem enumerator is not available: nothing found.
    ctx->stop_reason = 3;
    err = 2029;
    goto common_end;
  }
  if (!finish) {
    // Root LP.
    ctx->basis_loaded = 0;
    const bool banners = !ctx->is_internal && m->logFunc && ctx->print_level >= 3;
    if (banners) {
      VQsetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, std::max(2, ctx->print_level - 9));
      bnb_log_msg(ctx, "\n-------------------------BEGIN ROOT OPTIMIZATION----------------------\n");
    }
    lt_time t0 = lt_get_cputime();
    bnb_optimizeLP(ctx, &lps, ctx->is_internal ? 4 : 2, ctx->dwork, 1, &aux, ctx->time_limit, -1, -1, -1,
                   bnb_get_globalbound_opt(ctx), 1, 1, 1);
    lt_time t1 = lt_get_cputime();
    if (MIPSolutionRecord *rec = record(ctx)) {
      rec->nLastLpType = ctx->node_lp_method;
      rec->tOpt = lt_diff_time(&t1, &t0);
      if (ctx->outer_model && ctx->outer_model->mipsol) {
        ctx->outer_model->mipsol->nLastLpType = ctx->node_lp_method;
        ctx->outer_model->mipsol->tOpt = rec->tOpt;
      }
    }
    if (banners) {
      bnb_log_msg(ctx, "\n-------------------------END   ROOT OPTIMIZATION----------------------\n");
      VQsetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, ctx->print_level >= 10 ? ctx->print_level - 9 : 0);
    }
    // A relaxation reported infeasible-or-unbounded proves no infeasibility.
    int ms = 0;
    if (lps == 3 && VQgetInfo(m, VQ_IINFO_MODEL_STATUS, &ms) == 0 && ms == 6) root_inf_or_unb = true;
    r = check_lpstatus(ctx, lps, 1, &err, ctx->msg_buf);
    if (r == -2) goto common_end;
    if (r == -4 || r == -3 || r == -1) {
      if (err) goto common_end;
      if (r == -3) {
        // An unbounded relaxation proves the model unbounded only together
        // with an integer-feasible point; without one it may be infeasible.
        ctx->search_status = 1;
        set_record_status(ctx, (!has_int || ctx->best_obj != s * 1e30) ? 4 : 6);
        if (MIPSolutionRecord *rec = record(ctx)) rec->dBestBound = -1e30 * s;
      } else if (ctx->search_status == 3) {
        ctx->search_status = 4;
      } else if (ctx->search_status == 2) {
        set_record_status(ctx, 3);
      }
      finish = true;
    }
  }
  if (!finish && has_int && !ctx->sub_search && !bnb_check_if_opt(ctx) && frac_count(ctx) > 0)
    bnb_all_zero_heu(ctx);
  if (!finish && has_int && frac_count(ctx) > 0) {
    // One GUB row holding every integer column: dive along it.
    int g = bnb_find_all_int_gub_row(ctx);
    if (g >= 0) {
      int solved = 0;
      if ((err = bnb_solve_use_gub_row(ctx, g, &solved)) != 0) goto common_end;
      if (solved) {
        if (ctx->prune_obj < 1e30 && (ctx->search_status == 3 || ctx->search_status == 4))
          err = bnb_update_global_bound(ctx, nullptr, 0, 1, 0, 2, s * ctx->best_obj, ctx->time_limit);
        ctx->stop_reason = 0;
        finish = true;
        if (err) goto common_end;
      }
    }
  }
  if (!finish && has_int) {
    // Root tightening.
    int t = bound_tighing(ctx, 0, 0);
    if (t < 0) {
      ctx->stop_reason = 0;
      finish = true;
    } else if (t > 0 && point_outside_root(ctx)) {
      if (resolve_root(ctx, &err)) {
        if (err) goto common_end;
        finish = true;
      }
    }
  }
  if (!finish && has_int && !ctx->lp.has_nonlinear && frac_count(ctx) > 0) {
    // Rounding and a dive from the root point: an early incumbent prunes the
    // tree from its first node. The dive leaves the root LP to be solved
    // again from its basis, which the incumbent may now cut off.
    int found = 0, lps_dive = 0, ok = 0;
    err = bnb_try_round_solution(ctx, ctx->lp_sol.primal, ctx->ip.frac_list, ctx->ip.n_frac, ctx->lp_sol.objective,
                                 nullptr, nullptr, &ok, 100, 5);
    // About as much again as the root LP took, and at most a tenth of the
    // time limit.
    double secs = std::max(0.5, elapsed(ctx));
    if (ctx->time_limit > 0) secs = std::min(secs, 0.1 * ctx->time_limit);
    if (!err) err = bnb_dive_heu(ctx, std::max(2000.0, ctx->simplex_iters), secs, 5, &found, &lps_dive);
    if (err == 2016 || err == 2017 || err == 2023 || err == 2089 || err == 2001) {
      if (err == 2017) ctx->stop_reason = 1;
      goto common_end;
    }
    err = 0;
    if (lps_dive > 0 && resolve_root(ctx, &err)) {
      if (err) goto common_end;
      finish = true;
    }
  }
  ctx->root_cut_bound = ctx->global_bound;
  if (!finish && has_int && ctx->cutlevel_top != 0 && !ctx->lp.has_nonlinear && frac_count(ctx) > 0) {
    // Root cut phase: cut passes, cliques, disaggregation and the objective
    // cut strengthen the relaxation before the tree grows.
    int ncuts = 0, nres = 0, cut_err = 0, cut_result = 0;
    bnb_top_cuts_heu(ctx, &ncuts, &nres, ctx->cut_rows_top - ctx->cuts_added,
                     std::max(0, ctx->ns_cut_rows - ctx->cuts_added2), ctx->maxcutpass_top, ctx->cutlevel_top,
                     ctx->heulevel, &cut_err, 1, 1, &cut_result);
    ctx->root_cut_bound = ctx->global_bound;
    if (cut_err) {
      err = cut_err;
      if (err == 2017) ctx->stop_reason = 1;
      if (err == 2023) ctx->stop_reason = 2;
      goto common_end;
    }
    if (cut_result != 0) {
      // The relaxation with the cuts is infeasible or cut off, or the bound
      // meets the incumbent: nothing better than the incumbent exists.
      ctx->stop_reason = 0;
      finish = true;
    }
  }
  if (!finish && has_int) {
    if (frac_count(ctx) == 0 && ctx->lp_sol.pinfeas < ctx->feas_tol) {
      if (accept_lp_point(ctx, &err)) finish = true;
      if (err) goto common_end;
    } else if (ctx->cutoff_mode >= 1) {
      double b = ctx->outer_bound_mode ? std::max(ctx->global_bound, ctx->outer_bound) : ctx->global_bound;
      if (ctx->cutoff_obj * s < b + (std::fabs(b) + 0.01) * ctx->relopttol) {
        if (ctx->search_status != 3) {
          ctx->search_status = 2;
          set_record_status(ctx, 3);
        }
        ctx->stop_reason = 0;
        finish = true;
      }
    }
  }
  if (!finish && has_int) {
    bnb_init_Pseudo_cost(ctx);
    if (ctx->lp_sol.pinfeas < std::min(ctx->feas_tol, 1e-6) && ctx->col_dbuf && ctx->lp_sol.reduced_costs) {
      std::memcpy(ctx->col_dbuf, ctx->lp_sol.reduced_costs, sizeof(double) * ctx->lp.ncols);
      ctx->saved_redcost_obj = ctx->lp_sol.objective;
      ctx->saved_redcost_valid = 1;
    }
    if (ctx->branch_limit == 0) {
      err = 2037;
      ctx->stop_reason = 1;
      goto common_end;
    }
    // Hand-over to the tree.
    if ((err = bnb_init_loop(ctx, 0)) != 0) goto common_end;
    if (ctx->n_trees > 0) ctx->current_tree = 0;
    set_prune_obj(ctx);
    bnb_init_Pseudo_cost(ctx);
    if (gates(ctx) || (ctx->print_level > 1 && m->logFunc && top))
      bnb_log_msg(ctx, "\nStarted %s B&B search", ctx->sub_search ? "sub" : "master");
    err = bnb_loop(ctx, top_level, 0, ctx->time_limit);
    if (gates(ctx) || (ctx->print_level > 1 && m->logFunc && top))
      bnb_log_msg(ctx, "\nTerminated %s B&B search", ctx->sub_search ? "sub" : "master");
    if (!err && ctx->search_status == 3) {
      double lim = ctx->cutoff_mode >= 2 ? ctx->cutoff_obj * s : s * ctx->best_obj;
      double b = ctx->global_bound;
      if (b + (std::fabs(b) + 1) * ctx->relopttol > lim) ctx->stop_reason = 0;
    }
  }
  if (top && ctx->ip.n_int > 0) print_banner(ctx, 0, 0, -1.0);

common_end:
  // 40. A limit stop that already meets the tolerances is a success.
  if (err == 2016 || err == 2017 || err == 2037) {
    double gap = 0, left = -1;
    int a = bnb_check_approx_opt(ctx, &gap, &left);
    if (a == 1 || a == 2) {
      err = 0;
      ctx->stop_reason = 0;
      if (!bnb_check_if_opt(ctx)) ctx->search_status = ctx->search_status == 3 ? 5 : -5;
    }
  }
  // 41. Final status.
  if (!err && has_int) {
    MIPSolutionRecord *rec = record(ctx);
    if (ctx->search_status == 3 && ctx->stop_reason == 0) {
      ctx->search_status = 4;
    } else if (ctx->search_status == 1) {
      // Unbounded only with an integer-feasible point.
      set_record_status(ctx, ctx->best_obj != s * 1e30 && rec && rec->padX ? 4 : 6);
    } else if (ctx->search_status != 4 && ctx->search_status != 5 && ctx->search_status != -5 &&
               ctx->stop_reason == 0) {
      ctx->search_status = 2;
      set_record_status(ctx, root_inf_or_unb ? 6 : 3);
      if (ctx->cutoff_mode >= 2 && rec) bnb_set_bestbound(ctx, rec->dObj);
    }
    if (ctx->search_status == 2 && root_inf_or_unb) set_record_status(ctx, 6);
    if (ctx->search_status == 4) set_record_status(ctx, 1);
    if (rec && (ctx->search_status == 3 || ctx->search_status == 4 || ctx->search_status == 5)) {
      bnb_set_bestbound(ctx, ctx->global_bound * s);
      if (ctx->search_status == 4 ||
          bnb_global_bound_obj(ctx, ctx->global_bound + ctx->obj_improve_step) >= s * ctx->best_obj) {
        ctx->global_bound = s * ctx->best_obj;
        bnb_set_bestbound(ctx, rec->dObj);
      }
    }
  } else if (!err && !has_int) {
    if (ctx->search_status == 3 || ctx->search_status == 4) {
      ctx->search_status = 4;
      set_record_status(ctx, 1);
      if (MIPSolutionRecord *rec = record(ctx)) bnb_set_bestbound(ctx, rec->dObj);
    } else if (ctx->search_status == 2) {
      set_record_status(ctx, root_inf_or_unb ? 6 : 3);
    }
  }
  // 42. Time, cuts, bounds stack, model, start point.
  if (MIPSolutionRecord *rec = record(ctx)) {
    double t = elapsed(ctx);
    rec->tHeu.sec = (int32_t)t;
    rec->tHeu.msec = (int32_t)((t - (int32_t)t) * 1000);
  }
  if (ctx->dwork) bnb_update_bounds_stack(ctx, ctx->dwork);
  if (const int extra = cp_num_cuts(m) - pool_at_start; extra > 0) {
    std::vector<int> idx(extra);
    for (int q = 0; q < extra; ++q) idx[q] = pool_at_start + q;
    VQdeleteCuts(m, extra, idx.data());
    VQfixCutpoolSpace(m);
    ctx->objcut_row = 0;
    for (int &q : ctx->objcut2_rows) q = 0;
  }
  restore_bounds(ctx);
  VQloadVarStartPoint(m, had_start ? saved_start.data() : nullptr);
  // 43.
  if (MIPSolutionRecord *rec = record(ctx)) bnb_publish_counters(ctx, rec);
  return err;
}
