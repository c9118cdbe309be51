// Loading and unloading a branch-and-bound search: bnb_load fills a
// BnbContext from the working model and a copy of the MIP parameter block
// (working LP, integer data, work buffers, cut allowance, work weights,
// slack and duplicate columns, removal of explicit zero coefficients);
// bnb_unload frees everything the record owns and leaves the working model
// as it was before the load, also after a load that failed at any step.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "bnb/bnb_context.h"
#include "bnb/mip_solve.h"
#include "bnb/tree/tree.h"
#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "clib/base/model_extract.h"
#include "spex/random_generator.h"
#include "varko.h"

namespace {

constexpr int kNoMem = 2001;

inline int plain(int i) { return i < 0 ? ~i : i; }

void copy_settings(BnbContext *c, const BandBPam &p) {
  c->inttol = p.mip_inttol;
  c->relinttol = p.mip_relinttol;
  c->relopttol = p.mip_relopttol;
  c->absopttol = p.mip_absopttol;
  c->abscuttol = p.mip_abscuttol;
  c->obj_threshold = p.mip_obj_threshold;
  c->minabsobjstep = p.mip_minabsobjstep;
  c->peropttol = p.mip_peropttol;
  c->zero_tol = p.zero_tol;
  c->feas_tol = p.feas_tol;
  c->small_tol = p.aux_tol;
  c->aopttimlim = p.mip_aopttimlim;
  c->maxcutpass_top = p.mip_maxcutpass_top;
  c->maxcutpass_tree = p.mip_maxcutpass_tree;
  c->maxnonimp_cutpass = p.mip_maxnonimp_cutpass;
  c->makecut_inactive_count = p.mip_makecut_inactive_count;
  c->nodeselrule = p.mip_nodeselrule;
  c->topopt = p.mip_topopt;
  c->concurrent_topoptmode = p.mip_concurrent_topoptmode;
  c->reopt = p.mip_reopt;
  c->concurrent_reoptmode = p.mip_concurrent_reoptmode;
  c->topopt_aux = p.top_method_aux;
  c->reopt_aux = p.aux_mode_b;
  c->cutlevel_top = p.mip_cutlevel_top;
  c->cutlevel_tree = p.mip_cutlevel_tree;
  c->cutdepth = p.mip_cutdepth;
  c->cutfreq = p.mip_cutfreq;
  c->aggcutlim_top = p.mip_aggcutlim_top;
  c->aggcutlim_tree = p.mip_aggcutlim_tree;
  c->bascuts_donum = p.mip_bascuts_donum;
  c->branchdir = p.mip_branchdir;
  c->bigm_for_inttol = p.mip_bigm_for_inttol;
  c->addcutper_tree = p.mip_addcutper_tree;
  c->addcutper = p.mip_addcutper;
  c->frac_tol = p.sb_deep_weight;
  c->redcostfix_cutoff = p.mip_redcostfix_cutoff;
  c->redcostfix_cutoff_tree = p.mip_redcostfix_cutoff_tree;
  c->addcutobjtol = p.mip_addcutobjtol;
  c->cutoff_obj = p.mip_cutoffobj;
  c->cutoff_mode = p.mip_usecutoffobj;
  c->general_mode = p.mip_general_mode;
  c->heulevel = p.mip_heulevel;
  c->heu_mode = p.mip_heu_mode;
  c->enum_heumode = p.mip_enum_heumode;
  c->fp_mode = p.mip_fp_mode;
  c->fp_heu_mode = p.mip_fp_heu_mode;
  c->fp_weight = p.mip_fp_weight;
  c->fp_opt_method = p.mip_fp_opt_method;
  c->fp_timlim = p.mip_fp_timlim;
  c->fp_itrlim = p.mip_fp_itrlim;
  c->sol_pool_size = p.mip_maxnum_mip_sol_storage;
  c->polish_num_branch_next = p.mip_polish_num_branch_next;
  c->polish_max_branch_count = p.mip_polish_max_branch_count;
  c->polish_alpha_target = p.mip_polish_alpha_target;
  c->strongbranchlevel = p.mip_strongbranchlevel;
  c->strongbranchdonum = p.mip_strongbranchdonum;
  c->treereorderlevel = p.mip_treereorderlevel;
  c->treereordermode = p.mip_treereordermode;
  c->branchrule = p.mip_branchrule;
  c->branch_top_val_diff_weight = p.mip_branch_top_val_diff_weight;
  c->localbranchnum = p.mip_localbranchnum;
  c->solvertype = p.mip_solvertype;
  c->keepinmem = p.mip_keepinmem;
  c->max_aux_rows = 32000;
  c->last_sol_timlim = p.mip_lsoltimlim;
  c->branch_prio = p.mip_branch_prio;
  c->branch_limit = p.mip_branch_limit;
  c->itrlim = p.mip_itrlim;
  c->itrlim_nlp = p.mip_itrlim_nlp;
  c->itrlim_sim = p.mip_itrlim_sim;
  c->itrlim_ipm = p.mip_itrlim_ipm;
  c->cuttimlim = p.mip_cuttimlim;
  c->switchfac_sim_ipm_iter = p.mip_switchfac_sim_ipm_iter;
  c->switchfac_sim_ipm_time = p.mip_switchfac_sim_ipm_time;
  c->anodes_switch_df = p.mip_anodes_switch_df;
  c->df_saved_mode = -1;
  c->prelevel_tree = p.mip_prelevel_tree;
  c->pseudocost_rule = p.mip_pseudocost_rule;
  c->use_int_zero_tol = p.mip_use_int_zero_tol;
  c->use_partialsol_level = p.mip_use_partialsol_level;
  c->symmetry_mode = p.mip_symmetry_mode;
  c->work_scale = p.auto_coef_a;
  c->work_share = p.auto_coef_b;
}

// Zero-filled allocation of n doubles/ints/chars through the wrappers.
template <class T>
int zalloc(T **p, int64_t n);
template <>
int zalloc<double>(double **p, int64_t n) {
  return n <= 0 ? 0 : DoubleCalloc(p, n, __FILE__, __LINE__);
}
template <>
int zalloc<int32_t>(int32_t **p, int64_t n) {
  return n <= 0 ? 0 : IntCalloc(p, n, __FILE__, __LINE__);
}

void log_load(BnbContext *ctx, int rc) {
  if (!(ctx->print_level & 0x20)) return;
  if (rc == 0)
    bnb_log_msg(ctx, "\nCompleted bnb_load ...");
  else
    bnb_log_msg(ctx, "\nError: bnb_load returned err %d...", rc);
}

// Removes the model's explicit zero coefficients (not nonlinear positions),
// recording them in lp.zero_aij so that the unload can put them back.
int remove_explicit_zeros(BnbContext *ctx) {
  Model *m = ctx->model;
  lpdata &lp = ctx->lp;
  if (!m->paiAcols || !m->padAcoef) return 0;
  int64_t count = 0;
  for (int j = 0; j < m->nVars; ++j) {
    int b = m->paiAcols[j], n = m->panAcols ? m->panAcols[j] : m->paiAcols[j + 1] - b;
    for (int t = 0; t < n; ++t)
      if (m->padAcoef[b + t] == 0.0) ++count;
  }
  if (count == 0) return 0;
  int32_t *nlrows = nullptr;
  if (IntMalloc(&nlrows, std::max(m->nCons, 1), __FILE__, __LINE__)) return kNoMem;
  int32_t *pairs = nullptr;
  if (IntMalloc(&pairs, 2 * count, __FILE__, __LINE__)) {
    VQIFree(&nlrows);
    return kNoMem;
  }
  int npairs = 0;
  int32_t *rows = ctx->iwork;  // room for any column (iwork holds > rows ints)
  for (int j = 0; j < m->nVars; ++j) {
    int b = m->paiAcols[j], n = m->panAcols ? m->panAcols[j] : m->paiAcols[j + 1] - b;
    int nz = 0;
    for (int t = 0; t < n; ++t)
      if (m->padAcoef[b + t] == 0.0) rows[nz++] = m->paiArows[b + t];
    if (nz == 0) continue;
    int nnl = 0;
    if (VQgetNLPVariableDataj(m, j, &nnl, nullptr, nullptr) != 0 || nnl < 0 || nnl > m->nCons)
      nnl = 0;
    if (nnl > 0 && VQgetNLPVariableDataj(m, j, &nnl, nlrows, nullptr) != 0) nnl = 0;
    int keep = 0;
    for (int t = 0; t < nz; ++t) {
      bool nonlinear = std::find(nlrows, nlrows + nnl, rows[t]) != nlrows + nnl;
      if (!nonlinear) rows[keep++] = rows[t];
    }
    if (keep == 0) continue;
    for (int t = 0; t < keep; ++t) {
      pairs[2 * npairs] = j;
      pairs[2 * npairs + 1] = rows[t];
      ++npairs;
    }
    int rc = bnb_VQdeleteAj(ctx, j, keep, rows);
    if (rc) {
      // Keep only the pairs actually removed so the unload restores exactly them.
      npairs -= keep;
      lp.zero_aij = pairs;
      lp.n_zero_aij = npairs;
      VQIFree(&nlrows);
      return rc;
    }
  }
  VQIFree(&nlrows);
  lp.zero_aij = pairs;
  lp.n_zero_aij = npairs;
  return 0;
}

}  // namespace

void bnb_log_msg(BnbContext *ctx, const char *fmt, ...) {
  if (!ctx || !ctx->msg_buf || ctx->msg_buf_size <= 0 || !ctx->model || !ctx->model->logFunc)
    return;
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(ctx->msg_buf, static_cast<size_t>(ctx->msg_buf_size), fmt, ap);
  va_end(ap);
  ctx->model->logFunc(ctx->model, ctx->msg_buf, ctx->model->logData);
}

int bnb_load(BnbContext *ctx, Model *model, Model *outer_model, BandBPam *model_params,
             const BandBPam *params, lt_time start_time, int print_level, int is_internal,
             lt_time caller_time, cgraph *graph, char *msg_buf) {
  if (!ctx) return 2015;
  if (!model || !params) return 2010;
  int64_t buf_size = ctx->msg_buf_size > 0 ? ctx->msg_buf_size : BNB_MSG_BUF_SIZE;
  // 1. Row-wise copy of the working matrix; clear the record.
  if (!model->paiRowBeg && model->nCons > 0 && model->nVars > 0) {
    int rc = VQtransposeA(model);
    if (rc) return rc;
  }
  std::memset(static_cast<void *>(ctx), 0, sizeof(BnbContext));
  ctx->msg_buf_size = msg_buf ? buf_size : 0;
  ctx->current_tree = -1;
  ctx->next_node = -1;
  // 2. Random generator.
  ctx->rng = VQcreateRG(model->env, -1);
  if (!ctx->rng) return kNoMem;
  vqi_set_rg_seed(ctx->rng, 10009);
  // 3. Settings.
  ctx->msg_buf = msg_buf;
  ctx->cgraph = graph;
  ctx->print_level = print_level;
  ctx->caller_time = caller_time;
  ctx->root_node = -1;
  ctx->is_internal = is_internal;
  copy_settings(ctx, *params);
  ctx->enum_target_frac = 0.5;
  ctx->bound_factor = 20.0;
  ctx->stop_gap_time = -1.0;
  ctx->search_status = 0;
  ctx->last_sol_state = -1;
  ctx->node_lp_method = -1;
  double opttol = 1e-7;
  if (VQgetModelDouParameter(model, VQ_DPARAM_SOLVER_OPTTOL, &opttol) == 0) ctx->lp_opttol = opttol;
  // 4. Feasibility-pump and polishing overrides of a top-level search.
  if (!is_internal) {
    if (ctx->general_mode & 0x4) {
      if (ctx->fp_mode == -1) ctx->fp_mode = 2;
      if (ctx->general_mode & 0x8) {
        ctx->sol_pool_size = std::max(10, params->mip_maxnum_mip_sol_storage);
        ctx->polish_num_branch_next = std::clamp(params->mip_polish_num_branch_next, 500, 1000);
        ctx->polish_max_branch_count = std::clamp(params->mip_polish_max_branch_count, 200, 2000);
        ctx->polish_alpha_target = std::min(std::max(params->mip_polish_alpha_target, 0.5), 0.6);
      }
    } else if ((ctx->general_mode & 0x8) && ctx->fp_mode != 0) {
      ctx->fp_mode = -1;
    }
  }
  // 5. Pseudocost weights.
  ctx->short_col_mode = 0;
  if (ctx->pseudocost_rule == 1) {
    ctx->pc_weight_down = 0;
    ctx->pc_weight_up = 6.25;
  } else if (ctx->pseudocost_rule == 2) {
    ctx->pc_weight_down = 6.25;
    ctx->pc_weight_up = 0;
  } else {
    double w = params->mip_pseudocost_weigt;
    ctx->pc_weight_down = 6.25 / std::max(w, 1.0);
    ctx->pc_weight_up = w * ctx->pc_weight_down;
  }
  // 6. Callback, models, back-pointer, MIP solution record.
  Model *cbm = outer_model ? outer_model : model;
  ctx->mip_callback = cbm->mipFunc;
  ctx->mip_callback_data = cbm->mipData;
  ctx->model = model;
  ctx->outer_model = outer_model;
  model->pBnbSearch = ctx;
  if (!is_internal) model->nInterruptLatch = 0;
  int rc = 0;
  if (!model->mipsol && (rc = VQmipallocateSolution(model)) != 0) {
    log_load(ctx, rc);
    return rc;
  }
  // 7. Node rule, time limit, counters.
  if (ctx->nodeselrule == 0) ctx->nodeselrule = 4;
  ctx->time_limit = ctx->time_limit_orig = params->mip_timlim;
  ctx->has_time_limit = params->mip_timlim != -1;
  ctx->start_time = start_time;
  ctx->n_active_nodes = 0;
  ctx->child_count = ctx->backtrack_count = 0;
  ctx->cur_node = ctx->prev_node = -1;
  if (ctx->general_mode & 0x10) {
    ctx->heu_mode = 2;
    ctx->switchfac_sim_ipm_time = 0;
  }
  // 8. Cut allowance.
  int nc = 0, nr = 0, nz = 0;
  if ((rc = VQgetDimensions(model, &nc, &nr, nullptr, &nz, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr)) != 0) {
    log_load(ctx, rc);
    return rc;
  }
  int64_t cut = std::max<int64_t>(10, static_cast<int64_t>(nr * 2.0 * ctx->addcutper) + 5);
  if (nr < 200)
    cut *= 2;
  else if (nc > 50LL * nr)
    cut = cut * 3 / 2;
  ctx->cut_rows_top = static_cast<int32_t>(std::min<int64_t>(cut, 1 << 28));
  // 9. Structural cut rows and the cut pool.
  ctx->ns_cut_rows = 0;
  if (!is_internal) {
    int ns = bnb_find_nscuts(ctx, model);
    if (ns > ctx->cut_rows_top / 10) {
      ctx->cut_rows_top += ns;
      ctx->ns_cut_rows = ns;
    }
  }
  ctx->cut_pool_space = static_cast<int32_t>(std::min<int64_t>(
      std::max<int64_t>(1000, static_cast<int64_t>(nc) + nr + static_cast<int64_t>(nz * ctx->addcutper)),
      1 << 28));
  ctx->basis_rows_cap = -1;  // no basis-pool row limit until the tree sets one
  // 10. Working LP and its solution snapshot.
  if ((rc = lpdata_allocate(model, outer_model ? 0 : 1, 1, &ctx->lp, 0, 0, 0.0, 0, 0, 1)) != 0) {
    log_load(ctx, rc);
    return rc;
  }
  const bool linear = !ctx->lp.has_nonlinear;
  if ((rc = solution_initialize(&ctx->lp_sol, nc, nr, linear, linear)) != 0) {
    log_load(ctx, rc);
    return rc;
  }
  if (ctx->lp.lb) {
    // Index list for restoring the bounds at unload.
    if (zalloc(&ctx->restore_cols, std::max(nc, 1))) return kNoMem;
    for (int j = 0; j < nc; ++j) ctx->restore_cols[j] = j;
    ctx->n_restore_cols = nc;
  }
  ctx->lp.zero_tol = ctx->zero_tol;
  int ns_save = ctx->ns_cut_rows;
  ctx->ns_cut_rows = ns_save;
  if (ctx->lp.n_nlrows > 0) {
    ctx->relinttol *= 10;
    ctx->no_basis = 1;
  }
  // 11. Integer data.
  int rounded = 0;
  if ((rc = ipdata_allocate(model, &ctx->lp, 1, 0, ctx->cut_rows_top, &ctx->ip, ctx->zero_tol,
                            ctx->inttol, 0, &rounded)) != 0) {
    log_load(ctx, rc);
    return rc;
  }
  // 12. Work weights.
  if (ctx->work_scale < 0 && !ctx->sub_search) {
    double ratio = nr > 0 ? std::fabs(double(nc) / nr - 1.0) : 1e30;
    bool small = (ratio < 0.1 && (nc == ctx->ip.n_int || nc > 30LL * ctx->ip.n_int)) ||
                 (nr < 500 && nz < 100.0 * nr && nc > 500);
    ctx->work_scale = small ? 0.2 : 1.0;
    if (model_params) model_params->auto_coef_a = ctx->work_scale;
  }
  const double rows_d = std::max(nr, 0);
  if (ctx->work_scale > 0) {
    ctx->work_per_sim_iter = 1.4e-5 * ctx->work_scale * std::sqrt(rows_d);
    ctx->work_per_ipm_iter = ctx->work_per_nlp_iter =
        0.019 * ctx->work_scale * std::pow(rows_d, 0.162) * std::pow(double(nz), 0.15);
  } else {
    ctx->work_per_sim_iter = 1.4e-5 * std::sqrt(rows_d);
    ctx->work_per_ipm_iter = ctx->work_per_nlp_iter = 0.019 * std::pow(rows_d, 0.162);
  }
  if (ctx->work_share < 0) {
    ctx->work_share = (nr >= 100 || nc >= 1000) ? 2.0 / 3.0 : 0.5;
    if (model_params) model_params->auto_coef_b = ctx->work_share;
  }
  ctx->work_units = 0;
  ctx->bnb_try_bnp = params->mip_bnb_try_bnp;
  ctx->symmetry_mode = params->mip_symmetry_mode;
  ctx->alldiff_method = params->mip_alldiff_method;
  ctx->sollim = params->mip_sollim;
  // 13. Short columns.
  {
    int E = 0;
    for (int k = 0; k < ctx->ip.n_int; ++k) {
      int j = ctx->ip.int_cols[k];
      if (ctx->lp.acol->adjlist[j + 1] - ctx->lp.acol->adjlist[j] < 3) ++E;
    }
    if (2 * E > ctx->ip.n_int && 10LL * E > 9LL * nc && !is_internal && nc > 2LL * nr) {
      if (ctx->cut_rows_top >= std::min(5 * nr, 500)) {
        ctx->short_col_mode = 1;
      } else {
        ctx->short_col_mode = 2;
        ctx->cut_pool_space *= 2;
        ctx->cut_rows_top *= 2;
      }
    }
  }
  // 14.
  ctx->ip.col_flags = ctx->lp.col_flags;
  const int nint = ctx->ip.n_int;
  if (nint == 0) {
    // 15. A model without integer columns.
    if (print_level >= 1 && !is_internal && model->logFunc) {
      const char *what = !ctx->lp.has_nonlinear ? "\n\nThe problem is an LP.\n\n"
                         : (ctx->lp.n_qcnnz > 0 || ctx->lp.ncones > 0 || ctx->lp.nposd > 0)
                             ? "\n\nThe problem is an QP/QC/CONE (with out any integers).\n\n"
                             : "\n\nThe problem is an NLP (with out any integers).\n\n";
      bnb_log_msg(ctx, "%s", what);
    }
  } else {
    // 16. Work buffers, sized once for the rows and the whole cut allowance.
    const int64_t rcap = ctx->lp.row_cap;
    ctx->dwork_size = nc + 2LL * nint + ctx->ip.n_int_removed + std::max(nc, nr) +
                      3LL * std::max<int64_t>(nc, rcap);
    ctx->iwork_size = 3LL * nc + 4 * rcap + std::max<int64_t>(rcap, nc) +
                      std::max(nr, nint) + 2LL * (ctx->ip.n_int_removed + nint) + 8;
    int64_t rc_doubles = 3LL * nc + (linear ? (nr + 1) / 2 : 0);
    double *rcb = nullptr;
    if (zalloc(&ctx->dwork, ctx->dwork_size) || zalloc(&rcb, rc_doubles) ||
        zalloc(&ctx->iwork, ctx->iwork_size) ||
        zalloc(&ctx->col_scratch, static_cast<int64_t>(nint) + nr + 2LL * nc) ||
        zalloc(&ctx->int_scratch, 4LL * nint) ||
        zalloc(&ctx->orig_lb, 2LL * nc + 3LL * nr + 1)) {
      ctx->rc_block = rcb;
      return kNoMem;
    }
    ctx->rc_block = rcb;
    if (rcb) {
      ctx->rc_dn = reinterpret_cast<float *>(rcb);
      ctx->rc_up = ctx->rc_dn + nc;
      ctx->root_rc = rcb + nc;
      ctx->root_x = rcb + 2LL * nc;
      ctx->row_dual_score = linear ? reinterpret_cast<float *>(rcb + 3LL * nc) : nullptr;
    }
    ctx->pair_fix_cols = ctx->col_scratch;
    ctx->orig_ub = ctx->orig_lb + nc;
    ctx->orig_rhs = ctx->orig_lb + 2LL * nc;
    ctx->row_inf = ctx->orig_rhs + nr;
    ctx->row_absmax = ctx->row_inf + nr;
    if ((rc = VQgetLPData(model, nullptr, nullptr, nullptr, ctx->orig_rhs, nullptr, nullptr,
                          nullptr, nullptr, nullptr, ctx->orig_lb, ctx->orig_ub)) != 0) {
      log_load(ctx, rc);
      return rc;
    }
    // 17. Rounded integer bounds go to the model.
    if (rounded) {
      for (int k = 0; k < nint; ++k) {
        int j = ctx->ip.int_cols[k];
        int32_t il = ctx->ip.int_lb[k], iu = ctx->ip.int_ub[k];
        if (il != LPD_INT_LB_NONE && std::fabs(il - ctx->orig_lb[j]) > ctx->zero_tol) {
          ctx->orig_lb[j] = il;
          if ((rc = bnb_VQmodifyLowerBounds(ctx, 1, &j, &ctx->orig_lb[j])) != 0) {
            log_load(ctx, rc);
            return rc;
          }
        }
        if (iu != LPD_INT_UB_NONE && std::fabs(iu - ctx->orig_ub[j]) > ctx->zero_tol) {
          ctx->orig_ub[j] = iu;
          if ((rc = bnb_VQmodifyUpperBounds(ctx, 1, &j, &ctx->orig_ub[j])) != 0) {
            log_load(ctx, rc);
            return rc;
          }
        }
      }
    }
    // 18. Row magnitudes and slack ranges.
    for (int i = 0; i < nr; ++i) {
      double mx = 0;
      for (int p = ctx->lp.arow->adjlist[i]; p < ctx->lp.arow->adjlist[i + 1]; ++p)
        mx = std::max(mx, std::fabs(ctx->lp.arow->val[p]));
      ctx->row_absmax[i] = mx;
      ctx->row_inf[i] = ctx->lp.row_sense[i] == 0 ? 0.0 : 1e30;
    }
    // 19.
    if (nint > ctx->ip.n_bin && zalloc(&ctx->gint_block, 3LL * (nint - ctx->ip.n_bin)))
      return kNoMem;
    if (ctx->ip.n_bin > 0 && zalloc(&ctx->rowcol_mark, static_cast<int64_t>(nr) + nc))
      return kNoMem;
  }
  // 20. Objective state.
  ctx->best_obj = ctx->lp.obj_sense == -1 ? -1e30 : 1e30;
  ctx->global_bound = -1e30;
  ctx->max_global_bound = ctx->cur_node_bound = 1e30;
  ctx->prune_obj = ctx->prune_obj_at_load = ctx->best_obj * ctx->lp.obj_sign;
  ctx->n_short_rows = 0;
  for (int i = 0; i < nr; ++i)
    if (ctx->lp.arow->adjlist[i + 1] - ctx->lp.arow->adjlist[i] < 3) ctx->n_short_rows++;
  ctx->arow_nnz = ctx->lp.arow->adjlist[nr];
  // 21. Slack columns.
  if (nint > 0) {
    find_slack_vars(ctx);
    ctx->nint_at_load = ctx->ip.n_int;
    if (ctx->nint_at_load > 0 && zalloc(&ctx->col_dbuf, std::max(nc, 1))) return kNoMem;
  } else {
    ctx->nint_at_load = 0;
  }
  // 22. Column copy of the model matrix before the search changes it.
  if (linear && !outer_model && nc > 0) {
    int dropped = 0;
    ctx->lp.acol_orig = lmat_get_acol_model(model, 0, 0, 0, 0, &dropped, 0.0);
    if (!ctx->lp.acol_orig) return kNoMem;
  }
  // 23. Explicit zero coefficients.
  if (ctx->lp.n_dropped > 0 && ctx->iwork) {
    if ((rc = remove_explicit_zeros(ctx)) != 0) {
      log_load(ctx, rc);
      return rc;
    }
  }
  // 24.
  if (ctx->iwork) find_dup_cols(ctx);
  // 25. Top cut level overrides.
  if (nc > 20000 && nr > 5000 && nr < 10000 && nz < 150000 && nr > 0 && nz / nr > 20 &&
      nint > 0 && nc / nint > 40) {
    ctx->cutlevel_top = 0;
    if (model_params) model_params->mip_cutlevel_top = 0;
  } else if (ctx->ip.n_bin == 0 && nint < 40 && nr >= 11 && nr <= 19 && nc < 60 && nz < 150 &&
             (ctx->general_mode & 0x2)) {
    ctx->cutlevel_top = 256;
    if (model_params) model_params->mip_cutlevel_top = 256;
  }
  // 26. LP feasibility tolerance no tighter than the integrality tolerance.
  double feastol = 1e-7;
  if (VQgetModelDouParameter(model, VQ_DPARAM_SOLVER_FEASTOL, &feastol) == 0 &&
      ctx->inttol > feastol) {
    VQsetModelDouParameter(model, VQ_DPARAM_SOLVER_FEASTOL, ctx->inttol < 1e-4 ? ctx->inttol : 1e-6);
  }
  if (ctx->lp.n_nlrows > 0) {
    int lvl = 0;
    if (VQgetModelIntParameter(model, VQ_IPARAM_LP_PRELEVEL, &lvl) == 0) ctx->node_lp_prelevel = lvl;
  }
  log_load(ctx, 0);
  return 0;
}

int bnb_load_reduced(BnbContext *ctx, Model *model, const BandBPam *params, lt_time start_time,
                     int print_level, char *msg_buf) {
  if (!ctx) return 2015;
  if (!model || !params) return 2010;
  if (!model->paiRowBeg && model->nCons > 0 && model->nVars > 0) VQtransposeA(model);
  int64_t buf_size = ctx->msg_buf_size > 0 ? ctx->msg_buf_size : BNB_MSG_BUF_SIZE;
  double prune = ctx->prune_obj;
  std::memset(static_cast<void *>(ctx), 0, sizeof(BnbContext));
  ctx->prune_obj = prune;
  ctx->msg_buf = msg_buf;
  ctx->msg_buf_size = msg_buf ? buf_size : 0;
  ctx->print_level = print_level;
  ctx->root_node = -1;
  ctx->current_tree = -1;
  copy_settings(ctx, *params);
  ctx->enum_target_frac = 0.5;
  ctx->bound_factor = 20.0;
  ctx->stop_gap_time = -1.0;
  ctx->last_sol_state = -1;
  ctx->mip_callback = model->mipFunc;
  ctx->mip_callback_data = model->mipData;
  ctx->model = model;
  if (ctx->nodeselrule == 0) ctx->nodeselrule = 4;
  ctx->time_limit = ctx->time_limit_orig = params->mip_timlim;
  ctx->has_time_limit = params->mip_timlim != -1;
  ctx->start_time = start_time;
  ctx->cur_node = ctx->prev_node = -1;
  ctx->global_bound = -1e30;
  ctx->max_global_bound = ctx->cur_node_bound = 1e30;
  ctx->search_status = 0;
  lpdata_set_dim(model, &ctx->lp, 1e-10);
  if (!model->mipsol) return VQmipallocateSolution(model);
  return 0;
}

void bnb_unload(BnbContext *ctx) {
  if (!ctx) return;
  if (ctx->rng) {
    pVQrg rg = ctx->rng;
    VQdisposeRG(&rg);
    ctx->rng = nullptr;
  }
  if (ctx->n_trees == 0) {
    heap_unload(&ctx->open_heap);
  } else if (ctx->tree_heaps) {
    for (int t = 0; t < ctx->n_trees; ++t) heap_unload(&ctx->tree_heaps[t]);
  }
  tree_unload(ctx);
  cgraph_destroy(&ctx->cgraph);
  node_destroy_NodePool(&ctx->nodes);
  node_destroy_BasicPool(&ctx->basis_pool);
  ipdata_delete(&ctx->ip);
  VQIFree(&ctx->int_scratch);
  Model *m = ctx->model;
  // Put back the explicit zero coefficients the load removed.
  if (m && ctx->lp.zero_aij) {
    for (int t = 0; t < ctx->lp.n_zero_aij; ++t) {
      int j = ctx->lp.zero_aij[2 * t], i = ctx->lp.zero_aij[2 * t + 1];
      double zero = 0.0;
      VQmodifyAj(m, j, 1, &i, &zero);
    }
  }
  // Bounds as loaded, over the record's own index list (the LP snapshot may
  // be absent after a failed load).
  if (m && ctx->lp.lb && ctx->restore_cols && ctx->n_restore_cols > 0 &&
      ctx->n_restore_cols <= m->nVars) {
    bnb_modify_col_bounds(m, ctx->n_restore_cols, ctx->restore_cols, ctx->lp.lb, true);
    bnb_modify_col_bounds(m, ctx->n_restore_cols, ctx->restore_cols, ctx->lp.ub, false);
  }
  solution_unload(&ctx->lp_sol);
  VQIFree(&ctx->iwork);
  VQIFree(&ctx->dwork);
  double *rcb = static_cast<double *>(ctx->rc_block);
  VQIFree(&rcb);
  ctx->rc_block = nullptr;
  lpdata_delete(&ctx->lp);
  if (ctx->ext_buffer_owned) {
    char *eb = static_cast<char *>(ctx->ext_buffer);
    VQIFree(&eb);
  }
  ctx->ext_buffer = nullptr;
  VQIFree(&ctx->orig_lb);
  VQIFree(&ctx->gint_block);
  cp_destroy_info(&ctx->cut_info);
  free(ctx->row_order);
  ctx->row_order = nullptr;
  VQIFree(&ctx->col_tree);
  VQIFree(&ctx->tree_cols);
  VQIFree(&ctx->tree_col_end);
  VQIFree(&ctx->tree_solution);
  VQIFree(&ctx->tree_obj);
  VQIFree(&ctx->tree_prune_obj);
  VQIFree(&ctx->tree_status);
  VQIFree(&ctx->tree_lp_obj);
  VQIFree(&ctx->tree_bound);
  VQIFree(&ctx->tree_col_rc);
  VQIFree(&ctx->tree_root);
  char *th = reinterpret_cast<char *>(ctx->tree_heaps);
  VQIFree(&th);
  ctx->tree_heaps = nullptr;
  VQIFree(&ctx->rowcol_mark);
  VQIFree(&ctx->col_scratch);
  VQIFree(&ctx->dup_cols_1);
  VQIFree(&ctx->dup_cols_2);
  VQIFree(&ctx->col_dbuf);
  VQIFree(&ctx->first_solution);
  lpdata_delete_SClist(&ctx->sc_list);
  char *ll = static_cast<char *>(ctx->level_list);
  VQIFree(&ll);
  ctx->level_list = nullptr;
  VQIFree(&ctx->level_rank);
  VQIFree(&ctx->restore_cols);
  BnbSolPool &sp = ctx->sol_pool;
  VQIFree(&sp.probe);
  VQIFree(&sp.block);
  VQIFree(&sp.free_marks);
  VQIFree(&sp.objs);
  sp = BnbSolPool{};
  // Structure tables of the search initialisation.
  VQIFree(&ctx->gub_rows);
  VQIFree(&ctx->gub_pair_block);
  char *gr = static_cast<char *>(ctx->gub_records);
  VQIFree(&gr);
  ctx->gub_records = nullptr;
  VQIFree(&ctx->gub_bytes);
  VQIFree(&ctx->vub_coef);
  VQIFree(&ctx->switch_pairs);
  ctx->switch_pair_count = 0;
  VQIFree(&ctx->sc_int_list);
  VQIFree(&ctx->round_rows);
  VQIFree(&ctx->slack_bound);
  ctx->round_row_count = 0;
  VQIFree(&ctx->sb_sing_switch);
  VQIFree(&ctx->sb_sing_val);
  VQIFree(&ctx->penalty_col_of_row);
  VQIdeleteSymInfo(&ctx->sym);
  if (m && m->pBnbSearch == ctx) m->pBnbSearch = nullptr;
  ctx->pair_fix_cols = nullptr;
  ctx->orig_ub = ctx->orig_rhs = ctx->row_inf = ctx->row_absmax = nullptr;
  ctx->rc_dn = ctx->rc_up = ctx->row_dual_score = nullptr;
  ctx->root_rc = ctx->root_x = nullptr;
}

int bnb_find_nscuts(BnbContext *ctx, Model *model) {
  lpdata lp{};
  ipdata ip{};
  int total = 0;
  double *rhs = nullptr;
  char *cls = nullptr;
  if (lpdata_allocate(model, 1, 1, &lp, 0, 0, ctx->zero_tol, 0, 0, 0) == 0 &&
      ipdata_allocate(model, &lp, 0, 0, 0, &ip, ctx->zero_tol, ctx->inttol, 1, nullptr) == 0 &&
      DoubleMalloc(&rhs, std::max(lp.nrows, 1), __FILE__, __LINE__) == 0 &&
      CharCalloc(&cls, static_cast<uint64_t>(lp.nrows) + 1, __FILE__, __LINE__) == 0 &&
      lpdata_setup_rowbounds2(&lp, model, rhs, 0, lp.lb, lp.ub, nullptr, nullptr, nullptr) == 1) {
    int32_t infeas = 0, ngub = 0, maxc = 0;
    if (lpdata_rowcla(&lp, nullptr, cls, nullptr, ctx->feas_tol, ctx->zero_tol, 0, ip.int_index,
                      ip.int_lb, ip.int_ub, &ngub, nullptr, &infeas, lp.lb, lp.ub, lp.rhs, 0,
                      nullptr, nullptr, &maxc) == 0) {
      for (int i = 0; i < lp.nrows; ++i) {
        int c = cls[i];
        bool counted = c == 6 || c == 7 || c == 19 || c == 20 || c == 27 ||
                       (c == 2 && (lp.row_flags[i] & 0x8));
        if (counted) total += lp.arow->adjlist[i + 1] - lp.arow->adjlist[i] - 2;
      }
    }
  }
  VQIFree(&rhs);
  VQIFree(&cls);
  ipdata_delete(&ip);
  lpdata_delete(&lp);
  return std::max(total, 0);
}

int find_slack_vars(BnbContext *ctx) {
  lpdata &lp = ctx->lp;
  if (!ctx->iwork || !lp.arow || !lp.acol) return 0;
  const double *lb = ctx->orig_lb ? ctx->orig_lb : lp.lb;
  const double *ub = ctx->orig_ub ? ctx->orig_ub : lp.ub;
  if (!lb || !ub) return 0;
  int pairs = 0;
  for (int i = 0; i < lp.nrows; ++i) {
    if (lp.row_sense[i] != 0 || (lp.row_nlflags && (lp.row_nlflags[i] & 0x10))) continue;
    bool slack_found = false;
    for (int p = lp.arow->adjlist[i]; p < lp.arow->adjlist[i + 1]; ++p) {
      int j = plain(lp.arow->ind[p]);
      double a = lp.arow->val[p];
      int len = lp.acol->adjlist[j + 1] - lp.acol->adjlist[j];
      bool nonlin = lp.col_flags[j] & LPD_COL_NONLINEAR;
      if ((len == 1 || (lp.col_flags[j] & LPD_COL_DETERMINED)) && !nonlin)
        lp.row_flags[i] |= 0x40000;
      if (slack_found || len != 1 || nonlin || a == 0.0) continue;
      if (ctx->ip.int_index[j] >= 0 || lpdata_obj_coef(&lp, j) != 0.0) continue;
      bool lf = lpd_lb_finite(lb[j]), uf = lpd_ub_finite(ub[j]);
      if (lf == uf) continue;
      int flag = !uf ? (a > 0 ? LPD_ROW_EQ_AS_LE : LPD_ROW_EQ_AS_GE)
                     : (a < 0 ? LPD_ROW_EQ_AS_LE : LPD_ROW_EQ_AS_GE);
      lp.row_flags[i] |= flag;
      lp.col_flags[j] |= LPD_COL_FIRST_ROW_ONLY;
      if (2LL * pairs + 1 < ctx->iwork_size) {
        ctx->iwork[2 * pairs] = j;
        ctx->iwork[2 * pairs + 1] = i;
        ++pairs;
      }
      slack_found = true;
    }
  }
  return pairs;
}

int find_dup_cols(BnbContext *ctx) {
  lpdata &lp = ctx->lp;
  const int nc = lp.ncols, nr = lp.nrows;
  if (!lp.acol || nc == 0) return 0;
  int32_t *work = nullptr, *link = nullptr;
  if (IntMalloc(&work, 6LL * nc + 2LL * nr + 16, __FILE__, __LINE__)) return 0;
  if (IntMalloc(&link, nc, __FILE__, __LINE__)) {
    VQIFree(&work);
    return 0;
  }
  int links = 0;
  for (int pass = 0; pass < 2; ++pass) {
    int strict = pass == 0 ? 1 : 0;
    if (lmat_same_col_struc(lp.acol, nr, work, link, nullptr, strict, lp.zero_tol) <= 0) continue;
    int32_t *list = nullptr;
    if (IntCalloc(&list, 2LL * nc, __FILE__, __LINE__)) continue;
    int made = 0;
    // A group is found from its last member (a negative entry that is not a
    // lone column's complement) by walking back to the first (entry 0).
    for (int v = 0; v < nc; ++v) {
      if (link[v] >= 0 || -link[v] - 1 == v) continue;
      int *members = work;  // reuse the scratch (no longer needed)
      int n = 0, cur = v;
      members[n++] = cur;
      int prev = -link[cur] - 1;
      while (prev >= 0 && n < nc) {
        members[n++] = prev;
        if (link[prev] <= 0) break;
        prev = link[prev] - 1;
      }
      std::reverse(members, members + n);
      int last = -1;
      for (int t = 0; t < n; ++t) {
        int j = members[t];
        if (lp.col_flags[j] & LPD_COL_NONLINEAR) continue;
        if (last >= 0) {
          list[2 * j] = last + 1;
          list[2 * last + 1] = j + 1;
          ++made;
        }
        last = j;
      }
    }
    if (made == 0) {
      VQIFree(&list);
      continue;
    }
    links += made;
    if (pass == 0)
      ctx->dup_cols_1 = list;
    else
      ctx->dup_cols_2 = list;
  }
  VQIFree(&work);
  VQIFree(&link);
  return links;
}
