// The serial tree loop of a search and its node selection. Each iteration
// picks an open node (a dive through the children of the node just branched,
// a short backtrack list, or the open-node heap), moves the working LP to it
// by replaying bound changes, loads its stored basis, solves its LP and hands
// it to the node check, which fathoms it, stores an incumbent or branches.
// Between nodes the loop applies the stop tests: tree exhausted, optimality,
// user tolerances, time and branch limits, interrupts.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "bnb/cuts/cut_loop.h"
#include "bnb/heur/heur.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

constexpr int kPoolLimit = 100000;

bool pool_full(const BnbContext *ctx) { return ctx->nodes.used >= kPoolLimit; }

int to_heap(BnbContext *ctx, int node) {
  tnode(ctx, node)->flags &= (uint8_t)~NODE_IN_DIVE_LIST;
  return heap_insert(tree_cur_heap(ctx), node, &ctx->nodes) ? 2001 : 0;
}

double ref_bound(const BnbContext *ctx) {
  if (ctx->n_trees > 0 && ctx->tree_bound && ctx->current_tree >= 0) return ctx->tree_bound[ctx->current_tree];
  return ctx->global_bound;
}

// The first backtrack entry is kept when its bound is the reference bound.
int protected_first(BnbContext *ctx) {
  if (ctx->backtrack_count > 0 && std::fabs(tnode(ctx, ctx->backtrack_list[0])->bound - ref_bound(ctx)) <= 1e-7)
    return 1;
  return 0;
}

// Flushes the backtrack list to the heap except a protected first entry and,
// with keep_last, the most recent one.
int flush_backtrack(BnbContext *ctx, bool keep_last) {
  int p = protected_first(ctx);
  int n = ctx->backtrack_count;
  int out = p;
  for (int q = p; q < n; ++q) {
    int node = ctx->backtrack_list[q];
    if (keep_last && q == n - 1) {
      ctx->backtrack_list[out++] = node;
      continue;
    }
    if (to_heap(ctx, node)) {
      ctx->backtrack_count = out;
      return 2001;
    }
  }
  ctx->backtrack_count = out;
  return 0;
}

int append_backtrack(BnbContext *ctx, int node) {
  if (ctx->backtrack_count >= 4) {
    int rc = reduce_backtrac_pool(ctx, 1);
    if (rc) return rc;
    if (ctx->backtrack_count >= 4) {
      if (to_heap(ctx, ctx->backtrack_list[ctx->backtrack_count - 1])) return 2001;
      --ctx->backtrack_count;
    }
  }
  ctx->backtrack_list[ctx->backtrack_count++] = node;
  tnode(ctx, node)->flags |= NODE_IN_DIVE_LIST;
  return 0;
}

// Sets a node aside: to the heap with a full pool, else to the backtrack
// list after a flush by the given rule.
int set_aside(BnbContext *ctx, int node, bool keep_last) {
  if (pool_full(ctx)) return to_heap(ctx, node);
  int rc = flush_backtrack(ctx, keep_last);
  if (rc) return rc;
  return append_backtrack(ctx, node);
}

bool cmp(BnbContext *ctx, int a, int b) { return ctx->node_cmp(tnode(ctx, a), tnode(ctx, b), &ctx->nodes) != 0; }

int32_t level_single(BnbContext *ctx, const BnbNode *, const NodePool *) { return bnb_cal_LB_val(ctx); }

void install_rule(BnbContext *ctx, NodeCompareFn rule) {
  ctx->node_cmp = rule;
  heap_crossover(&ctx->open_heap, rule, &ctx->nodes);
  for (int t = 0; ctx->tree_heaps && t < ctx->n_trees; ++t) heap_crossover(&ctx->tree_heaps[t], rule, &ctx->nodes);
}

// Bookkeeping of the node-order switches, kept by the tree loop.
struct RuleState {
  int checks = 0, min_active = -1, switches = 0, parity = 0;
  double switch_gap = 0.1;
  int switch_mark_lps = 0, switch_mark_branches = 0;
  double bound_mark = -1e30;
  int bound_mark_lps = 0, bound_mark_active = 0;
};

int open_in_heaps(const BnbContext *ctx) {
  int c = ctx->open_heap.size + ctx->open_heap.delay_count;
  for (int t = 0; ctx->tree_heaps && t < ctx->n_trees; ++t) c += ctx->tree_heaps[t].size + ctx->tree_heaps[t].delay_count;
  return c;
}

// Changes the node order as the search progresses: a depth-first phase while
// very many nodes are open; with an incumbent, between best bound (mode 3)
// and best estimate or largest bound (mode 5). 1 when it switched to mode 3
// or 5.
int set_node_select_rule(BnbContext *ctx, int *mode, const RuleState &r) {
  const int64_t A = ctx->n_active_nodes, P = ctx->nodes.used, L = ctx->lp_count;
  const double s = ctx->lp.obj_sign;
  ctx->nodes.cmp_offset = ctx->global_bound;
  if (ctx->df_saved_mode == -1 && ctx->node_cmp != node_largestBound && ctx->anodes_switch_df >= 0 &&
      ctx->anodes_switch_df < A) {
    install_rule(ctx, node_largestBound);
    ctx->df_saved_mode = *mode;
    *mode = 1;
    return 0;
  }
  if (*mode == 1 && ctx->anodes_switch_df >= 0) {
    if (10 * A >= 9LL * ctx->anodes_switch_df) return 0;
    *mode = ctx->df_saved_mode;
    ctx->df_saved_mode = -1;
    install_rule(ctx, node_compare_for_mode(*mode == 3 ? 4 : *mode));
    return 0;
  }
  if (ctx->nodeselrule != 4 && ctx->nodeselrule != 6) return 0;
  const bool target = ctx->search_status == 3 || ctx->cutoff_mode > 1;
  if (!target) return 0;
  const int64_t cnt = open_in_heaps(ctx);
  double ref = ctx->search_status == 3 ? ctx->best_obj : ctx->cutoff_obj;
  const double g = std::fabs(ref - ctx->global_bound * s) / (std::fabs(ref) + 1);
  const int64_t ni = ctx->ip.n_int;
  if (*mode == 5) {
    const int64_t v = ctx->open_nodes_at_incumbent;
    const int64_t D = L - std::max(ctx->lps_at_incumbent, r.switch_mark_lps);
    const int64_t D2 = L - std::max(r.bound_mark_lps, r.switch_mark_lps);
    const int64_t M = std::max<int64_t>(ni, 1000), N = std::max<int64_t>(ni, 10000);
    bool sw = ctx->branch_count - r.switch_mark_branches > 5000;
    if (!sw) {
      bool activity;
      if (cnt >= 2 * v || (D >= 4 * M && r.switch_gap > g)) activity = true;
      else if (D >= M && r.min_active < A && A < 100) activity = true;
      else if (A >= 100 && A <= std::max<int64_t>(10LL * r.min_active, 1000)) activity = r.checks > 100 && D >= 10000;
      else activity = N <= D || (r.checks > 100 && D >= 10000);
      if (activity && r.switches > 0 &&
          ((r.min_active < A - 10 && A < 10000) || (r.min_active < A - 50 && A > 10000)))
        sw = true;
      if (!sw) sw = (D2 > 10000 && D > 10000 && D2 > 50 * (cnt - v)) || (r.switches == 0 && D >= N);
    }
    if (!sw) return 0;
    install_rule(ctx, r.parity ? node_smallestBound : node_smallestBound2);
    *mode = 3;
    return 1;
  }
  if (*mode != 3 || ctx->branch_count - r.switch_mark_branches <= 2000) return 0;
  if (!(g == 0 || g > 0.005 || P > 200000 || A > 20000)) return 0;
  NodeCompareFn rule;
  if (P > 500000 && A > 7500) {
    rule = node_largestBound;
  } else {
    if (g > 1e-4 ? !(A > 5000 || P > 100000) : !(A > 20000)) return 0;
    if (L < r.switch_mark_lps + 1000) return 0;
    const int64_t h = std::max(r.bound_mark_lps, r.switch_mark_lps);
    if (L < h + 10000 && P > 300000 && A > 10000) rule = node_largestBound;
    else if (L < h + 4000) return 0;
    else rule = (A > 5000 || P > 100000) ? node_largestBound : node_bestEstimate;
  }
  install_rule(ctx, rule);
  *mode = 5;
  return 1;
}

// The problem is decided (no open node can hold a better solution):
// optimal with an incumbent, else infeasible.
void decide(BnbContext *ctx) {
  MIPSolutionRecord *rec = ctx->model->mipsol;
  if (ctx->search_status == 3) {
    ctx->search_status = 4;
    if (rec) {
      rec->MIPstatus = 1;
      bnb_set_bestbound(ctx, rec->dObj);
      ctx->global_bound = rec->dObj * ctx->lp.obj_sign;
    }
  } else if (ctx->search_status != 1) {
    ctx->search_status = 2;
    if (rec) rec->MIPstatus = 3;
  }
  ctx->stop_reason = 0;
}

// The time and interrupt test of the loop: 2017 (stop reason 1), 2023 (stop
// reason 2) or 0.
int time_stop(BnbContext *ctx, int force, double limit) {
  int t = bnb_timelapsed(ctx->model, ctx->start_time, 5, force, limit);
  if (t > 0) {
    ctx->stop_reason = 1;
    return 2017;
  }
  if (t < 0) {
    ctx->stop_reason = 2;
    return 2023;
  }
  return 0;
}

// The approximate-optimality test: -1 to go on, else the code to stop with
// (2017 for its time stop, 0 when a user tolerance is met).
int approx_stop(BnbContext *ctx, bool after_node) {
  double gap = 0, left = -1;
  int a = bnb_check_approx_opt(ctx, &gap, &left);
  if (a == 0) return -1;
  if (a == 3) {
    ctx->stop_reason = 1;
    ctx->last_sol_state = 2;
    return 2017;
  }
  if (after_node) bnb_prune_treebds(ctx);
  ctx->stop_reason = 0;
  if (!after_node || ctx->n_active_nodes != 0) {
    if (ctx->print_level > 1 && ctx->model->logFunc)
      bnb_log_msg(ctx, after_node ? "\nUser optimality tolerance satisfied." : "\nUser optimality tolerance satisfied.\n");
    if (!bnb_check_if_opt(ctx)) ctx->search_status = ctx->search_status == 3 ? 5 : -5;
  }
  return 0;
}

// The node LP came out below the node's inherited bound and its point lies
// outside the node's integer bounds: it must be solved again.
bool recheck_needed(BnbContext *ctx, int node, int lp_status) {
  if (!(lp_status == 1 || lp_status == 2 || (lp_status == 50 && ctx->feas_tol >= ctx->lp_pinf))) return false;
  const double s = ctx->lp.obj_sign;
  double obj = 0;
  if (VQgetObjective(ctx->model, &obj)) return false;
  double z = bnb_local_bound_obj(ctx, obj * s);
  double nb = bnb_local_bound_obj(ctx, tnode(ctx, node)->bound);
  if (!(nb > z + std::max(std::fabs(z), 1e-5) * std::max(ctx->relopttol + 1e-16, 1e-6))) return false;
  if (solution_load(&ctx->lp_sol, ctx, 1, ctx->no_basis ? nullptr : ctx->iwork)) return false;
  if (ctx->lp_sol.dinfeas < std::min(ctx->feas_tol, 1e-6) && ctx->col_dbuf && ctx->lp_sol.reduced_costs) {
    std::memcpy(ctx->col_dbuf, ctx->lp_sol.reduced_costs, sizeof(double) * ctx->lp.ncols);
    ctx->saved_redcost_obj = ctx->lp_sol.objective;
    ctx->saved_redcost_valid = 1;
  }
  const ipdata &ip = ctx->ip;
  for (int k = 0; k < ip.n_int; ++k) {
    double x = ctx->lp_sol.primal[ip.int_cols[k]];
    if (ip.int_lb[k] > x + ctx->feas_tol || x - ctx->feas_tol > ip.int_ub[k]) return true;
  }
  return false;
}

// When the tree runs its dives: every few nodes while it has no incumbent,
// far less often once it has one, and less often still after dives that
// found nothing; only while the dives have solved at most a twentieth of
// the search's LPs and used at most a tenth of its simplex iterations
// (beyond a fixed allowance for the first ones).
struct DiveSchedule {
  int64_t next = 0;
  double iters = 0;
  int64_t lps = 0;
  int fails = 0;
  bool due(const BnbContext *ctx) const {
    if (ctx->lp.has_nonlinear || ctx->branch_count < next) return false;
    return lps <= 0.05 * (double)ctx->lp_count + 200 && iters <= 0.1 * (ctx->simplex_iters - iters) + 5000;
  }
  // A dive takes at most a fiftieth of the time the search has run (a
  // tenth of a second at least) and of its time limit.
  double seconds(const BnbContext *ctx) const {
    lt_time now = lt_get_cputime();
    double s = std::max(0.1, 0.02 * lt_get_dsec(lt_diff_time(&now, &ctx->start_time)));
    return ctx->time_limit > 0 ? std::min(s, 0.02 * ctx->time_limit) : s;
  }
  void done(const BnbContext *ctx, double used_iters, int used_lps, bool found) {
    iters += used_iters;
    lps += used_lps;
    fails = found ? 0 : std::min(fails + 1, 20);
    next = ctx->branch_count + (ctx->search_status == 3 ? 500 : 50) * (1 + fails);
  }
};

}  // namespace

int reduce_backtrac_pool(BnbContext *ctx, int keep) {
  int p = protected_first(ctx);
  int n = ctx->backtrack_count;
  if (p - n + 2 >= keep) return 0;
  int moved = 0;
  int q = p;
  while (q < n && !(p + moved - n + 2 >= keep)) {
    if (to_heap(ctx, ctx->backtrack_list[q])) return 2001;
    ++moved;
    ++q;
  }
  int out = p;
  for (; q < n; ++q) ctx->backtrack_list[out++] = ctx->backtrack_list[q];
  ctx->backtrack_count = out;
  return 0;
}

int bnb_test_local_pool(BnbContext *ctx, int threshold) {
  bool long_dive = ctx->dive_length > 10 * threshold ||
                   (ctx->dive_length > threshold && ctx->search_status == 3 &&
                    ctx->lp_count - ctx->lps_at_incumbent > threshold);
  if (!long_dive) return 0;
  // Nodes that cannot be queued stay on their list: none is dropped.
  int rc = 0;
  auto move = [&](int32_t *list, int32_t *count) {
    int out = 0;
    for (int q = 0; q < *count; ++q) {
      if (to_heap(ctx, list[q])) {
        tnode(ctx, list[q])->flags |= NODE_IN_DIVE_LIST;
        list[out++] = list[q];
        rc = 2001;
      }
    }
    *count = out;
  };
  move(ctx->child_list, &ctx->child_count);
  move(ctx->backtrack_list, &ctx->backtrack_count);
  return rc;
}

int bnb_selectNode(BnbContext *ctx, int restart, int *load_basis) {
  *load_basis = 0;
  int b0 = ctx->basis_loaded;
  ctx->basis_loaded = 0;
  ctx->prev_node = ctx->cur_node;
  int chosen = -1, from_store = 0, rc = 0;
  const double s = ctx->lp.obj_sign;
  if (restart) {
    for (int q = 0; q < ctx->child_count; ++q)
      if ((rc = to_heap(ctx, ctx->child_list[q]))) return rc;
    ctx->child_count = 0;
    double t = 0.99 * ctx->global_bound + 0.01 * ctx->best_obj * s;
    int out = 0;
    for (int q = 0; q < ctx->backtrack_count; ++q) {
      int node = ctx->backtrack_list[q];
      if (tnode(ctx, node)->bound < t) ctx->backtrack_list[out++] = node;
      else if ((rc = to_heap(ctx, node))) return rc;
    }
    ctx->backtrack_count = out;
  } else if (ctx->child_count > 0) {
    int *c = ctx->child_list;
    if (ctx->child_count == 4) {
      if (cmp(ctx, c[0], c[1]) && cmp(ctx, c[0], c[2]) && cmp(ctx, c[0], c[3]) &&
          std::fabs(tnode(ctx, c[0])->bound - tnode(ctx, c[1])->bound) > 0.001 * std::fabs(tnode(ctx, c[0])->bound)) {
        bool drop3 = cmp(ctx, c[2], c[3]);
        int out = drop3 ? c[3] : c[2];
        if (!drop3) c[2] = c[3];
        ctx->child_count = 3;
        if ((rc = set_aside(ctx, out, drop3))) return rc;
      } else {
        int out = c[0];
        c[0] = c[1], c[1] = c[2], c[2] = c[3];
        ctx->child_count = 3;
        tnode(ctx, out)->flags &= (uint8_t)~NODE_IN_DIVE_LIST;
        if (pool_full(ctx)) {
          if ((rc = to_heap(ctx, out))) return rc;
        } else {
          if ((rc = reduce_backtrac_pool(ctx, 1))) return rc;
          if ((rc = append_backtrack(ctx, out))) return rc;
        }
      }
    }
    if (ctx->child_count == 3) {
      double d = std::fabs(tnode(ctx, c[0])->bound - tnode(ctx, c[1])->bound);
      double b0v = tnode(ctx, c[0])->bound;
      bool dive0 = cmp(ctx, c[0], c[1]) && cmp(ctx, c[0], c[2]);
      if (dive0) {
        if (ctx->prune_obj >= 1e30)
          dive0 = d > 0.001 * std::fabs(b0v) && tnode(ctx, c[0])->num_frac <= tnode(ctx, c[1])->num_frac + 5;
        else
          dive0 = (d > (std::fabs(b0v - ctx->prune_obj) + 1) * 0.5 || d > 0.001 * std::fabs(b0v)) &&
                  tnode(ctx, c[0])->num_frac <= tnode(ctx, c[1])->num_frac + 100;
      }
      if (dive0) {
        chosen = c[0];
        int a = c[1], b = c[2];
        ctx->child_count = 0;
        if (pool_full(ctx)) {
          if ((rc = to_heap(ctx, a)) || (rc = to_heap(ctx, b))) return rc;
        } else {
          if ((rc = flush_backtrack(ctx, false))) return rc;
          if ((rc = append_backtrack(ctx, a)) || (rc = append_backtrack(ctx, b))) return rc;
        }
      } else {
        int out = c[0];
        if ((rc = set_aside(ctx, out, true))) return rc;
        int a = c[1], b = c[2];
        bool take_a = cmp(ctx, a, b);
        chosen = take_a ? a : b;
        c[0] = take_a ? b : a;
        ctx->child_count = 1;
      }
    } else if (ctx->child_count == 2) {
      bool take0 = cmp(ctx, c[0], c[1]);
      chosen = take0 ? c[0] : c[1];
      c[0] = take0 ? c[1] : c[0];
      ctx->child_count = 1;
    } else if (ctx->child_count == 1) {
      chosen = c[0];
      ctx->child_count = 0;
    }
    if (chosen >= 0) {
      tnode(ctx, chosen)->flags &= (uint8_t)~NODE_IN_DIVE_LIST;
      ++ctx->dive_length;
    }
  }
  if (chosen < 0) {
    // End of the dive.
    ctx->dive_length = 1;
    from_store = 1;
    if (ctx->backtrack_count > 0) {
      chosen = ctx->backtrack_list[--ctx->backtrack_count];
      tnode(ctx, chosen)->flags &= (uint8_t)~NODE_IN_DIVE_LIST;
    } else {
      int node = -1;
      if (heap_extractBest(tree_cur_heap(ctx), &node, &ctx->nodes)) return 2001;
      chosen = node;
    }
  }
  ctx->cur_node = chosen;
  BnbNode *nd = tnode(ctx, chosen);
  if (!from_store && b0 == 4) ctx->basis_loaded = 2;
  else if (nd->parent >= 0) *load_basis = 1;
  else if (b0 == 1 || b0 == 2 || b0 == 4) ctx->basis_loaded = 2;
  else *load_basis = 1;
  ctx->next_node = -1;
  return 0;
}

int bnb_loop(BnbContext *ctx, int top_level, int stop_after_first, double time_limit) {
  Model *m = ctx->model;
  const double s = ctx->lp.obj_sign;
  MIPSolutionRecord *rec = m->mipsol;
  int rc = 0;
  int sel_mode = ctx->nodeselrule == 6 ? 5 : ctx->nodeselrule == 4 ? 3 : ctx->nodeselrule;
  const int log_interval = ctx->lp.has_nonlinear > 0 ? 50 : 200;
  int restart = 1, load_basis = 0, iter_count = 0, gb_blocks = 0;
  RuleState rs;
  DiveSchedule dives;
  dives.next = ctx->branch_count + 50;
  rs.switch_mark_lps = ctx->lp_count;
  rs.switch_mark_branches = ctx->branch_count;
  rs.bound_mark = ctx->global_bound;
  rs.bound_mark_lps = ctx->lp_count;
  rs.bound_mark_active = ctx->n_active_nodes;
  TreeHeurState hs;
  tree_heur_init(ctx, &hs, time_limit);
  bool stop = false, solved = false, reduce = false;
  ctx->in_tree = 1;
  ctx->lp_recheck_off = 0;
  // Close to the best known objective: the largest bound goes first.
  if ((ctx->nodeselrule == 4 || ctx->nodeselrule == 6) && (ctx->search_status == 3 || ctx->cutoff_mode > 0)) {
    double bound = 0, best = 0;
    bnb_get_best_obj(ctx, &bound, &best);
    if (std::fabs(ctx->lp_sol.objective - best) / (std::fabs(best) + 1) < 1e-5 && !ctx->lp.has_nonlinear &&
        ctx->n_trees == 0) {
      if (ctx->open_heap.size > 0 || ctx->open_heap.delay_count > 0) {
        if (heap_crossover(&ctx->open_heap, node_largestBound, &ctx->nodes)) return 2001;
      } else {
        heap_unload(&ctx->open_heap);
        if (heap_initialize(&ctx->open_heap, node_largestBound, level_single, ctx->localbranchnum)) return 2001;
      }
      ctx->node_cmp = node_largestBound;
      sel_mode = 5;
    }
  }
  if ((rc = bnb_print_iplog(ctx)) != 0) return rc;

  for (;;) {
    // 1.
    bool open = ctx->n_trees > 0 || !heap_isEmpty(&ctx->open_heap) || ctx->child_count > 0 || ctx->backtrack_count > 0;
    if (!open) break;
    // 2.
    if (ctx->incumbent_flips) {
      if (ctx->n_trees == 0 && heap_update_delay_pool_LB_val(&ctx->open_heap, &ctx->nodes)) return 2001;
      ctx->incumbent_flips = 0;
    }
    // 4.
    if (rec) rec->nActive = ctx->n_active_nodes + ctx->node_count_base;
    if (ctx->n_trees > 0 && heap_isEmpty(tree_cur_heap(ctx)) && ctx->child_count == 0 && ctx->backtrack_count == 0)
      break;
    // 6. Branch limit.
    if (ctx->branch_limit >= 0 && ctx->branch_count >= ctx->branch_limit) {
      rc = 2037;
      ctx->stop_reason = 1;
      stop = true;
      break;
    }
    // 7.
    ++iter_count;
    // 8 to 12. Polishing or a root restart, the optimality test, the top
    // of the tree once more with the incumbent known, the test again.
    const TreeLoopMarks marks = tree_loop_marks(ctx, top_level != 0, rs.bound_mark_lps, rs.bound_mark_active);
    bool heur_finished = false, optimal = false;
    for (int point = 0; point < 2 && !heur_finished && !optimal; ++point) {
      rc = point == 0 ? tree_heur_iteration(ctx, &hs, marks, &heur_finished)
                      : tree_heur_reopt(ctx, &hs, marks, time_limit, &heur_finished);
      if (rc) {
        if (rc == 2016 || rc == 2017) ctx->stop_reason = 1;
        else if (rc == 2023) ctx->stop_reason = 2;
        stop = true;
        break;
      }
      if (!heur_finished && bnb_check_if_opt(ctx)) {
        ctx->stop_reason = 0;
        optimal = true;
      }
    }
    if (stop || optimal) break;
    if (heur_finished) {
      solved = true;
      decide(ctx);
      break;
    }
    // 13. Selection.
    if ((rc = bnb_selectNode(ctx, restart, &load_basis)) != 0) {
      stop = true;
      break;
    }
    restart = 0;
    int node = ctx->cur_node;
    // 15. A benign-error node is split without its LP.
    if (tnode(ctx, node)->flags & NODE_BENIGN) {
      int conflict = -1;
      int r1 = node_constructLP(ctx->prev_node, node, ctx, &conflict);
      int r2 = r1 ? r1 : node_branchandSpawnChildren_no_fracs(node, ctx);
      if (r1 || r2 || !(tnode(ctx, node)->flags & (NODE_HAS_FIRST | NODE_HAS_SECOND))) {
        if (ctx->print_level > 1) bnb_log_msg(ctx, "All active nodes are benign-error flagged.\n");
        ctx->cur_node = ctx->prev_node;
        rc = 2015;
        stop = true;
        break;
      }
      tnode(ctx, node)->flags &= (uint8_t)~NODE_BENIGN;
      tnode(ctx, node)->flags |= NODE_INSERTED;
      if (--ctx->n_active_nodes == 0) {
        rc = 2019;
        stop = true;
        break;
      }
      ++ctx->branch_count;
      continue;
    }
    // 17. Node trace.
    const bool trace = ctx->print_level > 10 && (!ctx->is_internal || ctx->outer_bound_mode > 1) && m->logFunc;
    if (trace) {
      const BnbNode *nd = tnode(ctx, node);
      if (nd->mod.kind == MOD_INT_UB || nd->mod.kind == MOD_INT_LB)
        bnb_log_msg(ctx, "\nCurrent nnum=%6u pnum=%6d  j=%6u dir=%c bound=%e ninf=%u", (unsigned)node, nd->parent,
                    (unsigned)nd->mod.index, nd->mod.kind == MOD_INT_UB ? 'U' : 'D', nd->bound,
                    (unsigned)std::max<int>(nd->num_frac, 0));
      else
        bnb_log_msg(ctx, "\nCurrent nnum=%6u pnum=%6d  j=%6d TOP   bound=%e", (unsigned)node, nd->parent, -1,
                    ctx->global_bound * s);
    }
    // 18. The node's LP.
    int conflict = -1;
    if ((rc = node_constructLP(ctx->prev_node, node, ctx, &conflict)) != 0) {
      stop = true;
      break;
    }
    // 19. Its stored basis.
    if (load_basis && node != tree_top_node(ctx)) bnb_loadbasic_pool(ctx, node, ctx->iwork, ctx->iwork + ctx->lp.ncols, 1);
    // Process the node, possibly several times.
    int lp_status = 0;
    for (int pass = 1;; ++pass) {
      // Branching may have reduced the node into an inserted child.
      if (pass > 1 && ctx->cur_node >= 0) node = ctx->cur_node;
      BnbNode *nd = tnode(ctx, node);
      ctx->cur_node_bound = nd->bound;
      int pre = conflict >= 0 ? -1 : 0;
      // 4. Banner.
      if (ctx->branch_count > 0 && ctx->branch_count % log_interval == 0) {
        int b = print_banner(ctx, 2, 0, time_limit);
        if (b == 2016 || b == 2017 || b == 2023) {
          rc = b;
          stop = true;
          break;
        }
      }
      // 5, 6. Time limit and approximate optimality.
      if (time_limit != -1 && (rc = time_stop(ctx, 1, time_limit)) != 0) {
        stop = true;
        break;
      }
      int a = approx_stop(ctx, false);
      if (a >= 0) {
        rc = a;
        stop = true;
        break;
      }
      // 7, 8. Solve.
      ++ctx->branch_count;
      ++ctx->node_lp_serial;
      int aux = 0;
      if (pre < 0) {
        lp_status = 3;
      } else if (nd->bound >= ctx->prune_obj ||
                 (ctx->cutoff_mode > 0 && nd->bound > ctx->cutoff_obj * s)) {
        // The bound the node inherited already reaches the incumbent: its LP
        // could only confirm the cutoff. The model's duals are not this
        // node's: nothing may read them as its own.
        lp_status = 10;
        ctx->lp_bty_invalid = 1;
      } else {
        bnb_optimizeLP(ctx, &lp_status, 4, ctx->dwork, 1, &aux, time_limit, -1, -1, -1, nd->bound, 1, 1, 18);
        // 9. An LP better than its parent allowed is checked against the
        // node's integer bounds and solved again (at most twice).
        for (int again = 0; again < 2 && !ctx->lp.has_nonlinear && recheck_needed(ctx, node, lp_status); ++again)
          bnb_optimizeLP(ctx, &lp_status, 4, ctx->dwork, 1, &aux, time_limit, -1, -1, -1, nd->bound, 1, 1, 188);
      }
      if (rec) {
        rec->nBranches = ctx->branch_count;
        rec->nLastBranchStat = lp_status == 50 ? 2 : lp_status == 40 ? 11 : lp_status;
      }
      // 11. Integrality check of the node's point.
      int nfb = 0, nfg = 0, nfc = 0;
      if ((rc = check_sol_add_cuts(ctx, &lp_status, &nfb, &nfg, &nfc)) != 0) {
        stop = true;
        break;
      }
      // Rounding and a dive from the node's point when the schedule allows;
      // the node's LP is then solved again from its basis, which a new
      // incumbent may cut off.
      if ((lp_status == 1 || lp_status == 2) && ctx->ip.n_frac > 0 && dives.due(ctx)) {
        const double before = ctx->simplex_iters;
        int found = 0, lps_dive = 0, ok = 0;
        int hr = bnb_try_round_solution(ctx, ctx->lp_sol.primal, ctx->ip.frac_list, ctx->ip.n_frac,
                                        ctx->lp_sol.objective, nullptr, nullptr, &ok, 20, 5);
        if (!hr)
          hr = bnb_dive_heu(ctx, std::max(1000.0, 0.05 * ctx->simplex_iters), dives.seconds(ctx), 5, &found,
                            &lps_dive);
        dives.done(ctx, ctx->simplex_iters - before, lps_dive, found || ok);
        if (hr) {
          if (hr == 2016 || hr == 2017) ctx->stop_reason = 1;
          else if (hr == 2023) ctx->stop_reason = 2;
          rc = hr;
          stop = true;
          break;
        }
        if (lps_dive > 0) {
          bnb_optimizeLP(ctx, &lp_status, 4, ctx->dwork, 1, &aux, time_limit, -1, -1, -1, nd->bound, 1, 1, 18);
          if ((rc = check_sol_add_cuts(ctx, &lp_status, &nfb, &nfg, &nfc)) != 0) {
            stop = true;
            break;
          }
        }
      }
      // Cuts at the node: violated pool cuts come back into its LP (with a
      // re-solve when any did), once per node.
      if (pass == 1 && (lp_status == 1 || lp_status == 2) && ctx->ip.n_frac > 0 && ctx->cutlevel_tree != 0 &&
          cp_num_cuts(m) > 0) {
        ctx->cut_node_depth = std::max(1, (int)nd->depth);
        int ncut = 0, ncut2 = 0, cut_status = 0;
        const int r = bnb_add_simple_cuts_tree(ctx, &ncut, &ncut2, 1000, 1000, ctx->cutlevel_tree, &cut_status,
                                               &lp_status);
        ctx->cut_node_depth = 0;
        if (cut_status) {
          rc = cut_status;
          stop = true;
          break;
        }
        if (r && (rc = check_sol_add_cuts(ctx, &lp_status, &nfb, &nfg, &nfc)) != 0) {
          stop = true;
          break;
        }
      }
      // 14. Enumeration or a sub-MIP of the node when the schedule lets them.
      if (pass == 1) {
        double target = 0;
        int again = 0;
        const int hr = tree_heur_node(ctx, &hs, node, &lp_status, nfb, nfg, 0, &target, &again);
        if (hr) {
          ctx->stop_reason = 1;
          rc = hr;
          stop = true;
          break;
        }
        if (lp_status == 2023) {
          ctx->stop_reason = 2;
          rc = 2023;
          stop = true;
          break;
        }
        if (again) restart = 1;
      }
      // 12. First node's point.
      if (ctx->n_active_nodes == 1 && (lp_status == 1 || lp_status == 2) && !ctx->first_solution) {
        double *fs = nullptr;
        if (DoubleCalloc(&fs, (uint64_t)ctx->lp.ncols + 1, __FILE__, __LINE__) == 0) {
          std::memcpy(fs, ctx->lp_sol.primal, sizeof(double) * ctx->lp.ncols);
          ctx->first_solution = fs;
        }
      }
      // A node sent back to its LP too often is split without it.
      if (pass > 20 && (lp_status == 1 || lp_status == 2)) lp_status = 20;
      // 15, 16. Node check.
      tnode(ctx, node)->lp_flags = (lp_status == 1 || lp_status == 2 || lp_status == 50) ? 3 : 4;
      int nstop = 0, resolve = 0, finished = 0, rst = 0;
      rc = check_LPnode(ctx, &lp_status, &nstop, sel_mode, &rst, &resolve, iter_count, &finished);
      if (finished) solved = true;
      if (rc || nstop) {
        stop = true;
        break;
      }
      if (!resolve) break;
      conflict = -1;
    }
    if (solved) {
      decide(ctx);
      break;
    }
    if (stop) break;
    // After the node.
    if (trace && (lp_status == 10 || lp_status == 3)) bnb_log_msg(ctx, "Node is %s", lp_status == 10 ? "cutoff" : "inf");
    ctx->cur_node_bound = 1e30;
    if (stop_after_first && ctx->n_active_nodes > 1 && (ctx->model->mipsol ? ctx->model->mipsol->nNewSols : 0) <= 1) reduce = true;
    if (m->cbFunc && (rc = time_stop(ctx, 1, -1)) != 0) {
      stop = true;
      break;
    }
    if (reduce) break;
    // Lists that cannot go back to the heap would lose nodes: stop with the
    // memory error.
    if (bnb_test_local_pool(ctx, 100)) {
      rc = 2001;
      stop = true;
      break;
    }
    // 7. The bound mark of the best-bound phase.
    if (ctx->nodeselrule == 4 && sel_mode == 3) {
      double f = ctx->n_active_nodes >= 20000 ? std::max(0.01, ctx->relopttol) : std::max(1e-4, ctx->relopttol);
      if (ctx->global_bound - rs.bound_mark > f * (std::fabs(ctx->global_bound) + 1)) {
        rs.bound_mark = ctx->global_bound;
        rs.bound_mark_lps = ctx->lp_count;
        rs.bound_mark_active = ctx->n_active_nodes;
      }
    }
    // 9. Node-order switches.
    if (ctx->child_count == 0 && ctx->backtrack_count == 0) {
      ++rs.checks;
      if (rs.min_active == -1 || ctx->n_active_nodes < rs.min_active) rs.min_active = ctx->n_active_nodes;
      if (set_node_select_rule(ctx, &sel_mode, rs)) {
        rs.bound_mark = ctx->global_bound;
        rs.min_active = ctx->n_active_nodes;
        rs.switch_mark_lps = ctx->lp_count;
        rs.switch_mark_branches = ctx->branch_count;
        if (sel_mode == 3) rs.parity = !rs.parity;
        rs.switch_gap = std::fabs(ctx->best_obj - ctx->global_bound * s) / (3 * (std::fabs(ctx->best_obj) + 1));
        rs.checks = 0;
        ctx->open_nodes_at_incumbent = rs.min_active;
        ++rs.switches;
      }
    }
    // 11, 12. Approximate optimality and time limit.
    int a = approx_stop(ctx, true);
    if (a >= 0) {
      rc = a;
      stop = true;
      break;
    }
    if (time_limit != -1 && (rc = time_stop(ctx, 0, time_limit)) != 0) {
      stop = true;
      break;
    }
    // 13. Last-solution time limit.
    if (ctx->last_sol_timlim > -1 && ctx->last_sol_state > 0) {
      lt_time now = lt_get_cputime();
      if (lt_get_dsec(lt_diff_time(&now, &ctx->last_incumbent_time)) >= ctx->last_sol_timlim) {
        ctx->stop_reason = 1;
        ctx->last_sol_state = 2;
        rc = 2017;
        stop = true;
        break;
      }
    }
    // 14. Every 1000 iterations the global bound from the open nodes.
    if (iter_count >= 1000) {
      iter_count = 0;
      update_globalbound(ctx);
      if (++gb_blocks % 10 == 0 && bnb_rec_cost_fixing_ini(ctx, 1, nullptr) < 0) {
        solved = true;
        decide(ctx);
        break;
      }
    }
  }
  // Finish: the tree is exhausted, optimality is proved or the problem decided.
  if (!stop) {
    bnb_prune_treebds(ctx);
    ctx->stop_reason = 0;
  }
  // Exit.
  ctx->cur_node_bound = 1e30;
  int top = tree_top_node(ctx);
  if (!reduce && top >= 0 && ctx->cur_node >= 0 && top != ctx->cur_node && ctx->ip.n_int) {
    node_constructLP(ctx->cur_node, top, ctx, nullptr);
    ctx->cur_node = top;
  } else {
    bnb_update_bounds_stack(ctx, ctx->dwork);
  }
  if (rc == 0 && ctx->n_active_nodes == 0) {
    double v = ctx->global_bound;
    bool has_v = false;
    if (ctx->search_status == 3 || ctx->search_status == 4) v = ctx->best_obj * s, has_v = true;
    else if (ctx->cutoff_mode > 0 && ctx->search_status == 0) v = ctx->cutoff_obj * s, has_v = true;
    double g = std::max(ctx->prune_obj, ctx->global_bound);
    if (has_v) g = std::max(g, v);
    ctx->global_bound = std::min(ctx->max_global_bound, g);
  }
  return rc;
}
