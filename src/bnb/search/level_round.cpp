// Data of the level-rounding heuristic, prepared once the columns are
// classified: rows that hold with every column at the value of its range
// nearest zero, columns that may follow a pushed column through a row that
// only they can repair (classes 21 and 22), and a ranking of the columns by
// the objective weight of the chains of GUB rows that hang on them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bnb/search/search.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

inline int plain(int i) { return i < 0 ? ~i : i; }

// Value of column j's saved range nearest zero.
double nearest_zero(const BnbContext *ctx, int j) {
  const double l = ctx->orig_lb[j], u = ctx->orig_ub[j];
  if (l == u) return l;
  if (l > 0) return l;
  if (u < 0) return u;
  return 0;
}

// Walks the links of the chain nodes (2j up, 2j+1 down) and accumulates the
// weights; a node passes its weight on once every link into it has.
void chain_weights(const std::vector<int> &link, const std::vector<double> &cost, std::vector<double> &weight) {
  const int nn = (int)link.size();
  std::vector<int> count(nn, 0);
  std::vector<char> done(nn, 0);
  for (int v = 0; v < nn; ++v)
    if (link[v] >= 0) ++count[link[v]];
  std::vector<int> cols;
  for (int j = 0; 2 * j < nn; ++j)
    if (link[2 * j] >= 0 || link[2 * j + 1] >= 0) cols.push_back(j);
  bool stepped = true;
  for (int guard = 0; stepped && guard <= nn; ++guard) {
    stepped = false;
    for (int j : cols) {
      for (int side = 0; side < 2; ++side) {
        int x = 2 * j + side;
        if (link[x] < 0 || count[x] != 0 || done[x]) continue;
        done[x] = 1;
        const bool from_up = side == 0;
        for (int steps = 0; steps < nn; ++steps) {
          const int t = link[x];
          if (t < 0 || done[t]) break;
          stepped = true;
          --count[t];
          const double add = cost[x / 2] + weight[x];
          weight[t] = (from_up && t % 2 == 0) ? 2 * weight[t] + add : weight[t] + add;
          if (link[t] < 0 || count[t] != 0) break;
          done[t] = 1;
          x = t;
        }
      }
    }
  }
}

}  // namespace

int check_j_rows_for_chain_round(BnbContext *ctx, int j, int32_t *list, int *len, double t, double) {
  lpdata &lp = ctx->lp;
  const int cls = lp.col_class[j];
  if (cls != 3 && cls != 4 && cls != 21 && cls != 22) return 0;
  const double h = (cls == 4 || cls == 22) ? ctx->orig_ub[j] : ctx->orig_lb[j];
  if (std::fabs(h) >= LPD_FIN) return 0;
  const lmat *ac = lp.acol, *ar = lp.arow;
  int added = 0;
  for (int q = ac->adjlist[j]; q < ac->adjlist[j + 1]; ++q) {
    const int i = plain(ac->ind[q]);
    const double u = ac->val[q];
    if (lp.row_flags[i] & LPD_ROW_UNRELIABLE)
      lpdata_setup_rowbounds_irow_prob(ctx->model, &lp, ctx->orig_lb, ctx->orig_ub, ctx->orig_rhs, ctx->ip.int_index,
                                       ctx->ip.int_lb, ctx->ip.int_ub, i);
    const int s = lp.row_sense[i];
    if ((s != 1 && s != -1) || (lp.row_flags[i] & LPD_ROW_NONLINEAR)) continue;
    double R;
    int k;
    if (s == 1) {
      const double v = u > 0 ? ctx->orig_ub[j] : ctx->orig_lb[j];
      if (std::fabs(v) < LPD_FIN) R = lp.row_res_max[i] + u * (v - h), k = lp.row_nfin_max[i];
      else R = lp.row_res_max[i], k = lp.row_nfin_max[i] + 1;
      if (!(lp.row_nterms[i] == k + 1 && R >= -t)) continue;
    } else {
      const double v = u < 0 ? ctx->orig_ub[j] : ctx->orig_lb[j];
      if (std::fabs(v) < LPD_FIN) R = lp.row_res_min[i] + u * (v - h), k = lp.row_nfin_min[i];
      else R = lp.row_res_min[i], k = lp.row_nfin_min[i] + 1;
      if (!(lp.row_nterms[i] == k + 1 && R <= t)) continue;
    }
    // A kept row: columns that only this row locks may follow j.
    for (int p = ar->adjlist[i]; p < ar->adjlist[i + 1]; ++p) {
      const int a_col = plain(ar->ind[p]);
      if (a_col == j) continue;
      const int c = lp.col_class[a_col];
      if (c != 6 && c != 16) continue;
      const int nnz = ac->adjlist[a_col + 1] - ac->adjlist[a_col];
      if (nnz != lp.col_uplocks[a_col] + lp.col_dnlocks[a_col]) continue;
      const double as = ar->val[p] * s;
      int to = 0;
      if (as > 0 && lp.col_uplocks[a_col] == 1) to = 22;
      else if (as < 0 && lp.col_dnlocks[a_col] == 1) to = 21;
      if (!to || *len >= lp.ncols) continue;
      lp.col_class[a_col] = (int16_t)to;
      list[(*len)++] = a_col;
      ++added;
    }
  }
  return added;
}

int find_level_round_vars(BnbContext *ctx) {
  lpdata &lp = ctx->lp;
  Model *m = ctx->model;
  const int n = lp.ncols, nr = lp.nrows;
  // The level data is rebuilt from scratch.
  {
    char *ll = static_cast<char *>(ctx->level_list);
    VQIFree(&ll);
    ctx->level_list = nullptr;
    VQIFree(&ctx->level_rank);
    ctx->n_level = 0;
  }
  if (!m || !lp.acol || !lp.arow || !lp.col_class || !lp.row_flags || !lp.col_dnlocks || !ctx->orig_lb ||
      !ctx->orig_rhs || !m->padC || n <= 0)
    return 0;
  int print = 0;
  VQgetModelIntParameter(m, VQ_IPARAM_MIP_PREHEU_PRINT_LEVEL, &print);
  if (print > 3) bnb_log_msg(ctx, "\nRunning rounding heuristics...");
  const double t = std::min(ctx->feas_tol, 1e-6);
  // Chains of columns that may follow a pushed column.
  std::vector<int32_t> work(n);
  int len = 0;
  for (int j = 0; j < n; ++j)
    if (ctx->orig_lb[j] != ctx->orig_ub[j] && (lp.col_class[j] == 3 || lp.col_class[j] == 4))
      check_j_rows_for_chain_round(ctx, j, work.data(), &len, t, ctx->zero_tol);
  for (int q = 0; q < len; ++q) check_j_rows_for_chain_round(ctx, work[q], work.data(), &len, t, ctx->zero_tol);
  // Rows that hold with every column at its value nearest zero.
  for (int i = 0; i < nr; ++i) {
    lp.row_flags[i] &= ~LPD_ROW_ZERO_OK;
    const int s = lp.row_sense[i];
    if (s == -2 || (lp.row_class && lp.row_class[i] == 18) || (lp.row_flags[i] & LPD_ROW_NONLINEAR)) continue;
    double act = 0;
    for (int q = lp.arow->adjlist[i]; q < lp.arow->adjlist[i + 1]; ++q)
      act += lp.arow->val[q] * nearest_zero(ctx, plain(lp.arow->ind[q]));
    const double u = ctx->orig_rhs[i] - act;
    const bool holds = s == 0 ? std::fabs(u) <= t : s == -1 ? u <= t : u >= -t;
    if (holds) lp.row_flags[i] |= LPD_ROW_ZERO_OK;
  }
  // GUB parents: in a GUB row the columns that pay for being pushed hang on
  // the single column the row lets carry the objective.
  const double eps = lp.zero_tol, sg = lp.obj_sign;
  std::vector<int> link(2 * (size_t)n, -1);
  std::vector<double> cost(n);
  for (int j = 0; j < n; ++j) cost[j] = std::fabs(m->padC[j]);
  for (int i = 0; lp.row_class && i < nr; ++i) {
    if (lp.row_sense[i] == -2 || (lp.row_class[i] != 3 && lp.row_class[i] != 15)) continue;
    const double w = lp.row_class[i] == 3 ? 1 : -1;
    int costly = -1, n_costly = 0, n_cheap = 0;
    for (int q = lp.arow->adjlist[i]; q < lp.arow->adjlist[i + 1]; ++q) {
      const int j = plain(lp.arow->ind[q]);
      if (ctx->orig_lb[j] == ctx->orig_ub[j] || !(cost[j] > eps)) continue;
      const double P = lp.arow->val[q] * w * m->padC[j] * sg;
      if (P > eps) ++n_costly, costly = q;
      else if (P < -eps) ++n_cheap;
    }
    int parent = -1;  // matrix position of C
    bool cheap_rule = false;
    if (n_costly == 1) {
      parent = costly;
    } else if (n_costly == 0 && n_cheap > 0) {
      int cnt = 0;
      for (int q = lp.arow->adjlist[i]; q < lp.arow->adjlist[i + 1]; ++q) {
        const int j = plain(lp.arow->ind[q]);
        if (ctx->orig_lb[j] == ctx->orig_ub[j]) continue;
        const double P = lp.arow->val[q] * w * m->padC[j] * sg;
        if (P < -eps) continue;
        ++cnt;
        if (parent < 0 || cost[j] > cost[plain(lp.arow->ind[parent])]) parent = q;
      }
      if (cnt != 1) parent = -1;
      cheap_rule = true;
    }
    if (parent < 0) continue;
    const int C = plain(lp.arow->ind[parent]);
    const int target = 2 * C + (lp.arow->val[parent] * w < 0 ? 1 : 0);
    for (int q = lp.arow->adjlist[i]; q < lp.arow->adjlist[i + 1]; ++q) {
      const int j = plain(lp.arow->ind[q]);
      if (j == C || ctx->orig_lb[j] == ctx->orig_ub[j]) continue;
      const double P = lp.arow->val[q] * w * m->padC[j] * sg;
      if (cheap_rule ? !(P < -eps) : P > 0) continue;
      link[2 * j + (lp.arow->val[q] * w > 0 ? 1 : 0)] = target;
    }
  }
  std::vector<double> weight(2 * (size_t)n, 0.0);
  chain_weights(link, cost, weight);
  // The ranking.
  struct Rec {
    double weight;
    int32_t col;
    int32_t pad;
  };
  std::vector<Rec> recs;
  for (int j = 0; j < n; ++j) {
    const double up = weight[2 * j], dn = weight[2 * j + 1];
    if (up == 0 && dn == 0) continue;
    recs.push_back({up < dn ? -dn : up, j, 0});
  }
  std::stable_sort(recs.begin(), recs.end(),
                   [](const Rec &a, const Rec &b) { return compare_mod_cost_sort(&a.weight, &b.weight) < 0; });
  char *buf = nullptr;
  int32_t *rank = nullptr;
  if (!recs.empty() && CharCalloc(&buf, sizeof(Rec) * recs.size(), __FILE__, __LINE__) == 0 &&
      IntCalloc(&rank, n, __FILE__, __LINE__) == 0) {
    std::memcpy(buf, recs.data(), sizeof(Rec) * recs.size());
    for (size_t p = 0; p < recs.size(); ++p) rank[recs[p].col] = (int32_t)p + 2;
    ctx->level_list = buf;
    ctx->level_rank = rank;
    ctx->n_level = (int32_t)recs.size();
  } else {
    VQIFree(&buf);
  }
  if (print > 3) bnb_log_msg(ctx, " Done.");
  return 0;
}
