// Branching on more than one column: a signed sum of integer columns that
// share a cost magnitude, held as a branching cut in the cut pool and
// switched on with its own side in each son; and the bound a variable branch
// implies in one son on a switch binary or on the slack column of the
// branched column's row, inserted above that son.
#include <algorithm>
#include <cmath>

#include <vector>

#include "bnb/branch/branch.h"
#include "bnb/cut_pool.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"

namespace {

constexpr int32_t kRowToEq = 0x20, kRowGe = 0x80, kRowLe = 0x100;
constexpr int32_t kColSlackMarked = 0x100, kColNonlinear = 0x10, kColSlack = 0x80;

// Inserts above son a record carrying one modification; 1, or -1 when no
// record is left.
int insert_above_son(BnbContext *ctx, int son, int8_t kind, int col, int32_t old_value, int32_t new_value) {
  int h;
  if (node_get_freeNode(&ctx->nodes, &h)) return -1;
  BnbNode *hn = tnode(ctx, h);
  node_initialize(hn, nullptr, tnode(ctx, son)->depth, &ctx->nodes);
  hn->flags |= NODE_INSERTED;
  hn->mod.kind = kind;
  hn->mod.index = col;
  hn->mod.old_value = old_value;
  hn->mod.new_value = new_value;
  node_insert_parent(son, h, ctx, 0);
  return 1;
}

// The slack column's bound implied in son by the branch on j: w bounds the
// activity that row r loses or gains when x_j moves (D = |a_rj / a_rw| per
// unit). Upper bound max(glob_lb(w) + D, 0), or, when w has no upper side
// to bound, the mirror lower bound min(glob_ub(w) - D, 0).
int slack_bound_node(BnbContext *ctx, int j, int r, int son, bool second) {
  const lpdata &lp = ctx->lp;
  const lmat *A = lp.arow;
  Model *m = ctx->model;
  int w = -1;
  double arw = 0, arj = 0;
  for (int q = A->adjlist[r]; q < A->adjlist[r + 1]; ++q) {
    int c = A->ind[q] < 0 ? -A->ind[q] - 1 : A->ind[q];
    if (c == j) arj = A->val[q];
    if (w < 0 && c != j && lp.col_flags && (lp.col_flags[c] & kColSlack)) w = c, arw = A->val[q];
  }
  if (w < 0 || arw == 0) return 0;
  double gl = ctx->orig_lb[w], gu = ctx->orig_ub[w];
  if (gl > -1e30 && gu < 1e30) return 0;
  double D = std::fabs(arj / arw);
  int32_t flags = lp.row_flags[r];
  if (!((arw < 0 && (flags & kRowGe)) || (arw > 0 && (flags & kRowLe)))) return 0;
  if (m->padU[w] >= 1e30) {
    double value = std::max(gl + D, 0.0);
    if (value < 1e8) {
      float f = (float)value;
      if (f < value) f += 1e-6f;
      return insert_above_son(ctx, son, MOD_CONT_UB, w, mod_word(1e30f), mod_word(f));
    }
  }
  if (m->padL[w] <= -1e30) {
    double value = gu >= 1e30 ? 0.0 : std::min(gu - D, 0.0);
    if (value > -1e8) {
      float f = (float)value;
      if (second ? f > value + ctx->inttol : f > value) f -= 1e-6f;
      return insert_above_son(ctx, son, MOD_CONT_LB, w, mod_word(-1e30f), mod_word(f));
    }
  }
  return 0;
}

}  // namespace

namespace {

struct GroupSum {
  std::vector<int32_t> cols;
  double S = 0, A = 0, mag = 0;
  bool has_col = false;
};

double dist_int(double v) { return std::fabs(v - std::floor(v + 0.5)); }

bool infinite_bound(int32_t lb, int32_t ub) { return lb <= INT_BOUND_MBIG || ub >= INT_BOUND_BIG; }

// Adds integer k (column c, LP value x) to g: the expression's part S above
// the members' bounds and its constant A, with the sign of the cost.
void join(GroupSum &g, const BnbContext *ctx, int k, int c, double x, double cost) {
  int32_t lb = ctx->ip.int_lb[k], ub = ctx->ip.int_ub[k];
  if (cost * ctx->lp.obj_sign > 0) {
    g.S += x - lb;
    g.A += lb;
  } else {
    g.S += ub - x;
    g.A -= ub;
  }
  g.cols.push_back(c);
  g.mag = std::max(g.mag, std::fabs(cost));
}

// Trial of one side: the cut with its type and right-hand side, active.
int cut_trial(BnbContext *ctx, int cut, char type, double rhs, double *obj, int *nfrac, int node, int *err) {
  Model *m = ctx->model;
  VQmodifyCutsRHS(m, 1, &cut, &rhs);
  VQmodifyCutsType(m, 1, &cut, &type);
  VQsetCutsActive(m, 1, &cut);
  int changed = 0;
  int r = node_compute_lp_cut(ctx, obj, nfrac, &changed, err);
  if (changed && !ctx->lp.has_nonlinear && !ctx->no_basis) {
    std::vector<int> bas((size_t)ctx->lp.ncols + m->nCons + cp_num_cuts(m) + 8);
    reload_basis(ctx, node, 1, bas.data(), bas.data() + ctx->lp.ncols);
  }
  return r;
}

// Removes the rejected cut. Only the pool's last cut is deleted: a cut
// added behind it meanwhile (an objective cut of a new incumbent) keeps its
// number, and the rejected one merely stays switched off.
int drop_cut(BnbContext *ctx, CutBranchDecision *d) {
  int k = 0;
  VQgetCutsInfo(ctx->model, &k, nullptr);
  if (d->cut >= 0 && d->cut == k - 1) VQdeleteCuts(ctx->model, 1, &d->cut);
  else if (d->cut >= 0) VQunsetCutsActive(ctx->model, 1, &d->cut);
  d->cut = -1;
  d->error = 0;
  return 0;
}

}  // namespace

int node_compute_lp_cut(BnbContext *ctx, double *obj, int *nfrac, int *basis_changed, int *err) {
  Model *m = ctx->model;
  const int n = ctx->lp.ncols;
  *basis_changed = 0;
  *err = 0;
  *nfrac = 0;
  bnb_update_bounds_stack(ctx, nullptr);
  double deadline = ctx->time_limit, sim_lim = -1;
  bool own_limit = false;
  if (ctx->general_mode & 2) {
    sim_lim = reference_iteration_limit(ctx);
  } else {
    double maxlp = lt_get_dsec(ctx->max_node_lp_time);
    double budget = std::max(2 * maxlp, 0.05);
    int ncuts = cp_num_cuts(m);
    if (maxlp < 5 && ncuts > ctx->lp.nrows) budget *= budget > 10 ? 2 : std::min(4.0, (double)ctx->lp.nrows * (ctx->lp.nrows + ncuts));
    double t = -bnb_time_left(ctx, 0.0);
    if (ctx->time_limit == -1 || t + budget < ctx->time_limit) {
      deadline = t + budget;
      own_limit = true;
    }
  }
  int status = 0, susp = 0;
  bnb_optimizeLP(ctx, &status, 4, nullptr, 1, &susp, deadline, sim_lim, -1, -1, bnb_get_globalbound_opt(ctx), 0, 1,
                 2031);
  *basis_changed = 1;
  switch (status) {
    case 1:
    case 2:
    case 50: {
      std::vector<double> x(std::max(n, 1));
      if (VQgetObjective(m, obj) || VQgetPrimalSolution(m, x.data())) return -2;
      *nfrac = ipdata_is_x_int2(&ctx->ip, x.data(), ctx->inttol, ctx->relinttol);
      if (ctx->lp_pinf <= ctx->feas_tol) {
        int outcome = 0;
        int e;
        if (*nfrac == 0 && status != 50) {
          e = bnb_update_ipsol(ctx, x.data(), nullptr, 1, 1, 1, *obj, ctx->time_limit, &outcome, 3);
        } else {
          e = bnb_check_sol_indep(ctx, x.data(), 0, 3, 1, &outcome, ctx->time_limit, 1);
        }
        if (!e && outcome) e = bnb_incumbent_stop(ctx, outcome);
        if (e) {
          *err = e;
          return -3;
        }
        // The side holds nothing better than its own integral optimum, once
        // the incumbent is at least as good.
        if (*nfrac == 0 && status != 50 &&
            bnb_local_bound_obj(ctx, ctx->lp.obj_sign * *obj) >= ctx->prune_obj)
          return -1;
      }
      return status == 50 ? 2 : 0;
    }
    case 3:
    case 10: return -1;
    case 4:
    case 20: return -2;
    case 2001: *err = 2001; return -3;
    case 2016:
    case 2023: *err = status; return 0;
    case 2017: return own_limit ? -4 : -3;
    default: return 0;
  }
}

int check_cut_branch_use_obj(BnbContext *ctx, int col, const StrongBranchResult *sb, double f, double e, int root,
                             int node, CutBranchDecision *d) {
  *d = CutBranchDecision{};
  d->cut = -1;
  const lpdata &lp = ctx->lp;
  const ipdata &ip = ctx->ip;
  Model *m = ctx->model;
  const double *x = ctx->lp_sol.primal;
  const int ni = ip.n_int;
  const double s = lp.obj_sign;
  const double z = s * e;
  const double gap = std::fabs(z - ctx->prune_obj);
  const double m1 = std::min(gap, std::fabs(e) + 1), m2 = std::min(0.99 * gap, 0.01 * (std::fabs(e) + 1));
  const double gb = 0.01 * std::fabs(ctx->global_bound);
  d->obj_down = d->obj_up = e;
  const int kcol = tree_int_index(ctx, col);
  if (!m || !x || !m->padC || kcol < 0 || ctx->n_trees > 0 || lp.has_nonlinear) return 0;
  if (ctx->obj_improve_step > 0 && ctx->num_col_groups == 1) return 0;
  const bool incumbent = tree_has_incumbent(ctx) || ctx->cutoff_mode;
  // Degradations of the variable branch: strong-branching sides where they
  // prove a bound, else pseudocost estimates.
  double down = sb && sb->a.valid ? std::fabs(sb->a.obj - e) : f * (ip.pcost_dn ? ip.pcost_dn[kcol] : 0);
  double up = sb && sb->b.valid ? std::fabs(sb->b.obj - e) : (1 - f) * (ip.pcost_up ? ip.pcost_up[kcol] : 0);
  const double dmin = std::min(down, up), dmax = std::max(down, up);
  const bool nested_low = ctx->is_internal && ctx->internal_mode < 2;
  const double *c = m->padC;
  GroupSum g;
  bool col_in_group = false, two_value = false;
  if (ctx->obj_two_values) {
    two_value = true;
    GroupSum g1, g2;
    for (int k = 0; k < ni; ++k) {
      int j = ip.int_cols[k];
      if (ip.int_lb[k] == ip.int_ub[k] || !(std::fabs(c[j]) > ctx->zero_tol)) continue;
      if (infinite_bound(ip.int_lb[k], ip.int_ub[k])) break;
      join(std::fabs(c[j]) == ctx->obj_value_pair[0] ? g1 : g2, ctx, k, j, x[j], c[j]);
    }
    double d1 = dist_int(g1.S), d2 = dist_int(g2.S);
    if (!(std::max(d1, d2) > 0.01)) return 0;
    g = d1 >= d2 ? g1 : g2;
    col_in_group = std::find(g.cols.begin(), g.cols.end(), col) != g.cols.end();
  } else {
    bool good = (dmax > m2 / 100 || (dmin >= m1 && incumbent)) && !root && (dmin >= 1e-6 || dmax >= gap);
    if (good && ctx->max_int_cost < m1 / 10) return 0;
    // Large-cost mode: the columns of the largest costs form the group.
    if (gap <= 10 * dmax && ctx->max_int_cost <= 2 * gap) return 0;
    if (ni < 21 || ctx->prune_obj >= 1e30) return 0;
    if (!(ctx->max_int_cost > std::min(std::max(gb, 2 * gap), 10 * gap)) || !(gap > 0.5)) return 0;
    const double t = std::max({ctx->max_int_cost / 10, 2 * gap, gb});
    if (!nested_low && ctx->sc_list.n > 0 && 10LL * ni < lp.ncols) {
      bool wide = false;
      for (int k = 0; k < ni && !wide; ++k) {
        int j = ip.int_cols[k];
        wide = ctx->orig_lb && ctx->orig_ub && ctx->orig_ub[j] - ctx->orig_lb[j] > 1.5;
      }
      if (!wide) return 0;
    }
    auto scan = [&](double lo, double hi, GroupSum &out) {
      for (int k = 0; k < ni; ++k) {
        int j = ip.int_cols[k];
        double a = std::fabs(c[j]);
        if (ip.int_lb[k] == ip.int_ub[k] || infinite_bound(ip.int_lb[k], ip.int_ub[k])) continue;
        if (a > lo && a <= hi) join(out, ctx, k, j, x[j], c[j]);
      }
    };
    scan(t, 1e300, g);
    if (g.mag > 4 * t) {
      const double t2 = std::max(2 * t, g.mag / 4);
      GroupSum ga, gbb;
      scan(t2, 1e300, ga);
      scan(t / 10, t2, gbb);
      if (ga.cols.size() >= 2 && dist_int(ga.S) > 0.001) g = ga;
      else if (!gbb.cols.empty() && dist_int(gbb.S) > 0.001) g = gbb;
    }
    col_in_group = std::find(g.cols.begin(), g.cols.end(), col) != g.cols.end();
  }
  if (g.cols.size() < 2) return 0;
  double dsel = dist_int(g.S);
  if (!two_value && !(dsel > 0.0001)) return 0;
  bool almost = !two_value && dsel < 0.001;
  double rhs = two_value ? std::floor(g.S) + g.A : g.A + std::floor(g.S + 1e-5) - (almost ? 1 : 0);
  if (!two_value && std::floor(g.S + 1e-5) == 0) d->expand_down = 1;
  // The signed list and its cut.
  std::vector<double> coef(g.cols.size());
  for (size_t q = 0; q < g.cols.size(); ++q) coef[q] = c[g.cols[q]] * s > 0 || (two_value && c[g.cols[q]] * s >= 0) ? 1 : -1;
  int cut;
  if (!add_cut_son(ctx, (int)g.cols.size(), g.cols.data(), coef.data(), &cut)) return 0;
  d->cut = cut;
  if (almost) ctx->cut_branch_small = 1;
  double od = e, ou = e;
  int nfd = 0, nfu = 0;
  // The <= side.
  int r = cut_trial(ctx, cut, 'L', rhs, &od, &nfd, node, &d->error);
  if (d->error == 2001) {
    VQunsetCutsActive(m, 1, &cut);
    return 0;
  }
  if (r < -1 || d->error) return drop_cut(ctx, d);
  if (r == 2) od = e;
  bool tighten = false;
  if (r == -1) {
    if (almost) {
      if (!col_in_group) return drop_cut(ctx, d);
      d->dive_down = d->down_eq = 1;
      rhs += 1;
      almost = false;
      od = e;
    } else {
      tighten = true;
    }
  }
  if (tighten) {
    double r1 = rhs + 1;
    char t = 'G';
    VQmodifyCutsRHS(m, 1, &cut, &r1);
    VQmodifyCutsType(m, 1, &cut, &t);
    VQsetCutsActive(m, 1, &cut);
    return 2;
  }
  d->rhs_down = rhs;
  d->obj_down = od;
  // The >= side.
  double rhs_up = rhs + (almost ? 2 : 1);
  r = cut_trial(ctx, cut, 'G', rhs_up, &ou, &nfu, node, &d->error);
  if (d->error == 2001) {
    VQunsetCutsActive(m, 1, &cut);
    return 0;
  }
  if (r < -1 || d->error) return drop_cut(ctx, d);
  if (r == 2) ou = e;
  if (r == -1) {
    if (d->down_eq || almost) return drop_cut(ctx, d);
    char t = 'L';
    VQmodifyCutsRHS(m, 1, &cut, &rhs);
    VQmodifyCutsType(m, 1, &cut, &t);
    VQsetCutsActive(m, 1, &cut);
    return 2;
  }
  if (almost) return drop_cut(ctx, d);
  d->rhs_up = rhs_up;
  d->obj_up = ou;
  VQunsetCutsActive(m, 1, &cut);
  // Acceptance against the variable branch.
  const double dL = s * (od - e), dG = s * (ou - e);
  const double lo = std::min(dL, dG), hi = std::max(dL, dG);
  if (two_value) {
    if (dmin <= lo && dmax <= hi && (dmin * 1.00001 < lo || dmax * 1.00001 < hi)) return 1;
    return drop_cut(ctx, d);
  }
  const bool eq = d->down_eq || d->up_eq;
  if (!(!eq && d->expand_down && col_in_group)) {
    double sV = ctx->score_w_min * dmin + ctx->score_w_max * dmax;
    double sC = ctx->score_w_min * lo + ctx->score_w_max * hi;
    if (gap < 1e30 && gap > 0) {
      sV += 0.9 * (dmax * (dmax - dmin) * ctx->score_w_min / gap - (dmax - dmin) * ctx->score_w_max);
      sC += 0.9 * (hi * (hi - lo) * ctx->score_w_min / gap - (hi - lo) * ctx->score_w_max);
    }
    bool reject = (2 * dmax <= gap || dmax <= 2 * hi) && sV >= ctx->zero_tol && sC - 1e-6 <= sV &&
                  (hi <= std::max({2 * dmax, 1e-4, 5 * dmin}) || nested_low) &&
                  (hi <= 1e-6 ||
                   ((hi <= dmax || (!eq && (std::fabs(dmin - lo) >= 1e-6 || dmax <= 1e-6))) &&
                    (hi < dmax || lo + 1e-8 < dmin || (hi <= 1.00001 * dmax && lo <= 1.00001 * dmin))));
    if (reject) return drop_cut(ctx, d);
  }
  if (!d->dive_down) {
    if (dmin <= 2 * lo) {
      if (lo <= 1.05 * dmin || dmax <= hi) {
      } else if (hi <= dG) {
        d->dive_up = 1;
      } else {
        d->dive_down = 1;
      }
    } else if (dG < hi) {
      d->dive_up = 1;
    } else {
      d->dive_down = 1;
    }
  }
  return 1;
}

int make_cut_sons(BnbContext *ctx, int node, int nfrac, int to_heap, const CutBranchDecision *d, int *down, int *up) {
  *down = *up = -1;
  int D, U;
  if (take_two_sons(ctx, node, &D, &U)) return 2001;
  BnbNode *dn = tnode(ctx, D), *un = tnode(ctx, U);
  const double s = ctx->lp.obj_sign;
  dn->bound = std::max(dn->bound, s * d->obj_down);
  un->bound = std::max(un->bound, s * d->obj_up);
  if (!ctx->no_basis) {
    node_inc_usebasic(&ctx->basis_pool, dn->basis);
    node_inc_usebasic(&ctx->basis_pool, un->basis);
  }
  dn->num_frac = un->num_frac = (int16_t)std::min(nfrac, 32767);
  dn->mod.index = un->mod.index = ctx->lp.nrows + d->cut;
  dn->mod.kind = d->down_eq ? MOD_CUT_EQ : MOD_CUT_LE;
  dn->mod.new_value = (int32_t)std::floor(d->rhs_down);
  un->mod.kind = d->up_eq ? MOD_CUT_EQ : MOD_CUT_GE;
  un->mod.new_value = (int32_t)std::floor(d->rhs_up);
  if (d->expand_down) {
    // The <= son at the expression's smallest value fixes every member at
    // its bound instead of holding the cut.
    signed char state;
    char type;
    unsigned char cls;
    int nnz = 0, *ind = nullptr;
    double *val = nullptr, rhs = 0;
    if (VQgetCutPrt(ctx->model, d->cut, &state, &type, &cls, &nnz, &ind, &val, &rhs) == 0 && ind && val) {
      double least = 0;
      bool ok = true;
      for (int q = 0; q < nnz && ok; ++q) {
        int k = tree_int_index(ctx, ind[q]);
        ok = k >= 0;
        if (ok) least += val[q] * (val[q] > 0 ? ctx->ip.int_lb[k] : ctx->ip.int_ub[k]);
      }
      if (ok && std::fabs(least - d->rhs_down) <= ctx->zero_tol) {
        bool first = true;
        for (int q = 0; q < nnz; ++q) {
          int j = ind[q], k = tree_int_index(ctx, j);
          int32_t lb = ctx->ip.int_lb[k], ub = ctx->ip.int_ub[k];
          if (lb == ub) continue;
          if (ctx->ip.int_flags) ctx->ip.int_flags[k] |= 0x10;
          bool pos = val[q] > 0;
          int8_t kind = pos ? MOD_INT_UB : MOD_INT_LB;
          int32_t nv = pos ? lb : ub, ov = pos ? ub : lb;
          if (first) {
            first = false;
            dn = tnode(ctx, D);
            dn->mod = NodeModification{};
            dn->mod.kind = kind;
            dn->mod.index = j;
            dn->mod.new_value = nv;
            dn->mod.old_value = ov;
            dn->branch_frac = 0.5f;
            const float *pc = pos ? ctx->ip.pcost_dn : ctx->ip.pcost_up;
            dn->est_degradation = pc ? 0.5f * pc[k] : 0.0f;
            continue;
          }
          bool binary = ctx->orig_lb && ctx->orig_ub && ctx->orig_lb[j] == 0 && ctx->orig_ub[j] == 1;
          if (binary) {
            int bn;
            if (node_get_freebinNode(&ctx->nodes, &bn)) return 2001;
            ctx->nodes.bin_nodes[bn].entry = pos ? -(j + 1) : j;
            ctx->nodes.bin_nodes[bn].next = tnode(ctx, D)->bin_list;
            tnode(ctx, D)->bin_list = bn;
          } else {
            int h;
            if (node_get_freeNode(&ctx->nodes, &h)) return 2001;
            BnbNode *hn = tnode(ctx, h);
            node_initialize(hn, tnode(ctx, node), tnode(ctx, node)->depth + 1, &ctx->nodes);
            hn->basis = -1;
            hn->flags |= NODE_INSERTED | NODE_HAS_FIRST;
            hn->mod.kind = kind;
            hn->mod.index = j;
            hn->mod.new_value = nv;
            hn->mod.old_value = ov;
            hn->branch_frac = 0.5f;
            node_insert_parent(D, h, ctx, 0);
          }
        }
      }
    }
  }
  *down = D;
  *up = U;
  // Queueing, the >= son first.
  const int order[2][2] = {{U, d->dive_up}, {D, d->dive_down}};
  for (const auto &o : order) {
    int son = o[0];
    if (o[1]) {
      tnode(ctx, son)->flags |= NODE_INSERTED;
      --ctx->n_active_nodes;
      continue;
    }
    int rc = to_heap ? (heap_insert(tree_cur_heap(ctx), son, &ctx->nodes) ? 2001 : 0) : tree_queue_son(ctx, son);
    if (rc) return rc;
  }
  return 0;
}

int check_eks_slack_branch(BnbContext *ctx, int j, int first, int second) {
  const lpdata &lp = ctx->lp;
  const int n = lp.ncols;
  if (j < 0 || j >= n || !ctx->orig_lb || !ctx->orig_ub) return 0;
  // 1. A switch binary forced on in one son.
  if (ctx->vub_switch && tree_int_index(ctx, j) >= 0) {
    int code = ctx->vub_switch[j];
    int w = std::abs(code) - 2 * n - 1;
    int k = tree_int_index(ctx, w);
    if (std::abs(code) > 2 * n && w >= 0 && w < n && k >= 0 && ctx->ip.int_lb[k] == 0)
      return insert_above_son(ctx, code > 0 ? first : second, MOD_INT_LB, w, 0, 1);
  }
  // 2. The slack column of the column's only row of one direction.
  if (!lp.col_flags || !(lp.col_flags[j] & kColSlackMarked) || (lp.col_flags[j] & kColNonlinear)) return 0;
  if (!(ctx->orig_lb[j] > INT_BOUND_MBIG && ctx->orig_ub[j] < INT_BOUND_BIG)) return 0;
  if (!lp.acol || !lp.arow || !lp.row_flags || j >= lp.acol->nvec || !ctx->model) return 0;
  int pos_row = -1, neg_row = -1, npos = 0, nneg = 0;
  for (int p = lp.acol->adjlist[j]; p < lp.acol->adjlist[j + 1]; ++p) {
    int r = lp.acol->ind[p];
    double a = lp.acol->val[p];
    if (r < 0 || r >= lp.nrows || a == 0) continue;
    int32_t f = lp.row_flags[r];
    int sense = lp.row_sense[r];
    if (sense == -2) continue;
    if ((f & kRowToEq) || (sense == 0 && !(f & (kRowGe | kRowLe)))) return 0;
    int orient = (f & kRowGe) ? -1 : (f & kRowLe) ? 1 : sense;
    if (a * orient > 0) ++npos, pos_row = r;
    else if (a * orient < 0) ++nneg, neg_row = r;
  }
  double sc = ctx->lp.obj_sign * ctx->model->padC[j];
  if (nneg == 1 && sc > 1e-6 && (lp.row_flags[neg_row] & (kRowGe | kRowLe)))
    return slack_bound_node(ctx, j, neg_row, first, false);
  if (npos == 1 && sc <= -1e-6 && (lp.row_flags[pos_row] & (kRowGe | kRowLe)))
    return slack_bound_node(ctx, j, pos_row, second, true);
  return 0;
}
