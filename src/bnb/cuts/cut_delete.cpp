// Deleting cuts from the working model's pool while a search runs: the one
// routine that removes a set of cuts and keeps what the search remembers in
// step (the saved basis, the objective-cut positions, the integer marks of
// the cut slacks), and the clean-ups built on it: the newest cuts, the last
// cuts of the pool, listed cuts that are slack, and the deactivation of
// slack cuts that stay in the pool.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/cut_pool.h"
#include "bnb/cuts/cut_loop.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

constexpr int kDeleted = 2147483646;

bool nlp_mode(const BnbContext *ctx) { return ctx->lp.has_nonlinear != 0; }

// Takes one from the family counter of a deleted new cut.
void uncount(CutStats *s, unsigned char cls, bool basis) {
  if (!s) return;
  auto dec = [](int32_t &c, bool only_positive) {
    if (!only_positive || c > 0) --c;
  };
  switch (cls) {
    case 2: dec(basis ? s->n_flow_b : s->n_flow, true); break;
    case 3: dec(basis ? s->n_lift_b : s->n_lift, false); break;
    case 5:
    case 23: dec(s->n_disagg, false); break;
    case 7: dec(basis ? s->n_gomory : s->n_mir, false); break;
    case 8: dec(basis ? s->n_coef_b : s->n_coef, false); break;
    case 9: dec(basis ? s->n_gcd_b : s->n_gcd, false); break;
    case 12: dec(basis ? s->n_disjun_b : s->n_disjun, false); break;
    case 13: dec(basis ? s->n_cover_b : s->n_cover, false); break;
    case 22: dec(s->n_pflow, false); break;
    default: break;
  }
}

}  // namespace

int delete_cut_set(BnbContext *ctx, int n, const int *idx) {
  Model *m = ctx->model;
  const int k = cp_num_cuts(m);
  if (n <= 0 || !idx || k == 0) return 0;
  const int ncols = ctx->lp.ncols, nrows = ctx->lp.nrows;
  std::vector<int> cst(std::max(ncols, 1)), rst((size_t)std::max(m->nCons, nrows) + k + 1, 0);
  // A basis is kept only where one exists; a failing save of an existing
  // basis leaves the model unchanged and reports the failure.
  bool have_basis = false;
  if (!nlp_mode(ctx)) {
    const int rc = VQgetBasis(m, cst.data(), rst.data());
    if (rc == 0)
      have_basis = true;
    else if (rc != 2009)
      return 2015;
  }
  std::vector<char> drop(k, 0);
  for (int i = 0; i < n; ++i)
    if (idx[i] >= 0 && idx[i] < k) drop[idx[i]] = 1;
  for (int c = 0; c < k; ++c) {
    if (!drop[c]) continue;
    rst[nrows + c] = kDeleted;
    unsigned char flags = 0;
    int len = 0;
    if (VQgetCut(m, c, nullptr, &flags, nullptr, nullptr, &len, nullptr, nullptr, nullptr) == 0 &&
        (flags & CUT_FLAG_BASIS)) {
      --ctx->nbasis_cuts;
      ctx->nbasis_cut_nnz -= len;
    }
  }
  int32_t *slack_mark = ctx->ip.int_index;
  const int64_t slack0 = (int64_t)ncols + nrows;
  const bool marks = slack_mark && ctx->ip.int_index_size >= slack0 + k;
  // Each remembered position (1 + index) names one cut: it follows the cut
  // kept, and is cleared with a deleted one.
  int *remembered[6] = {&ctx->objcut_row, &ctx->objcut2_rows[0], &ctx->objcut2_rows[1], &ctx->objcut2_rows[2],
                        &ctx->objcut2_rows[3], &ctx->objcut2_rows[4]};
  int renumbered[6];
  for (int q = 0; q < 6; ++q) {
    const int old = *remembered[q] - 1;
    renumbered[q] = (old >= 0 && old < k && drop[old]) ? 0 : *remembered[q];
  }
  int p = 0;
  for (int i = 0; i < k; ++i) {
    if (drop[i]) continue;
    rst[nrows + p] = rst[nrows + i];
    for (int q = 0; q < 6; ++q)
      if (*remembered[q] == i + 1 && renumbered[q] != 0) renumbered[q] = p + 1;
    if (marks) slack_mark[slack0 + p] = slack_mark[slack0 + i] >= 0 ? p : -1;
    ++p;
  }
  for (int q = 0; q < 6; ++q) *remembered[q] = renumbered[q];
  if (marks)
    for (int i = p; i < k; ++i) slack_mark[slack0 + i] = -1;
  std::vector<int> list;
  for (int i = 0; i < k; ++i)
    if (drop[i]) list.push_back(i);
  VQdeleteCuts(m, (int)list.size(), list.data());
  if (cp_num_cuts(m) != k - (int)list.size()) return 2015;
  if (have_basis) {
    if (VQloadBasis(m, cst.data(), rst.data())) return 2015;
    ctx->warm_start = 1;
  }
  return 0;
}

int delete_cuts(BnbContext *ctx, int count, int *work) {
  const int k = cp_num_cuts(ctx->model);
  count = std::min(count, k);
  if (count <= 0) return 0;
  std::vector<int> own;
  if (!work) {
    own.resize(count);
    work = own.data();
  }
  for (int i = 0; i < count; ++i) work[i] = k - count + i;
  return delete_cut_set(ctx, count, work);
}

int delete_slack_cuts(BnbContext *ctx, const double *x, int max_off, double tol, int *kept, int *dropped, int) {
  Model *m = ctx->model;
  const int k = cp_num_cuts(m);
  if (k == 0 || !x) return 0;
  const int cap = ctx->lp.nrows + ctx->lp.ncols;
  std::vector<CutSlackPair> found(std::max(std::min(cap, k), 1));
  int count = 0;
  cp_check_for_inactive_cuts(m, x, m->padL, m->padU, found.data(), &count, tol, (int)found.size(), 1);
  // The caller's own cuts (in the pool before the search) keep their state.
  count = (int)(std::remove_if(found.begin(), found.begin() + count,
                               [&](const CutSlackPair &p) { return p.k < ctx->pool_cuts_at_load; }) -
                found.begin());
  if (count <= 0) return 0;
  if (max_off >= 0 && max_off < count && count < ctx->lp.ncols) {
    std::stable_sort(found.begin(), found.begin() + count,
                     [](const CutSlackPair &a, const CutSlackPair &b) { return a.r > b.r; });
    count = max_off;
  }
  std::vector<int> idx(count);
  for (int i = 0; i < count; ++i) idx[i] = found[i].k;
  VQunsetCutsActive(m, count, idx.data());
  if (dropped) {
    if (kept) *kept -= count;
    *dropped += count;
  }
  return count;
}

int delete_slack_rcuts_in_list(BnbContext *ctx, int n, const int *list, const double *x, double tol, int *kept,
                               int *dropped) {
  Model *m = ctx->model;
  std::vector<int> take;
  for (int i = 0; i < n; ++i) {
    if (tol == 0 || cp_check_for_inactive_cut(m, x, m->padL, m->padU, list[i], 1, tol, 0.0)) take.push_back(list[i]);
  }
  if (take.empty()) return 0;
  if (int rc = delete_cut_set(ctx, (int)take.size(), take.data())) return -rc;
  cut_resolve_lp(ctx, 112);
  if (dropped) *dropped += (int)take.size();
  if (kept) *kept -= (int)take.size();
  return (int)take.size();
}

int delete_just_added_slack_rcuts(BnbContext *ctx, int nadded, CutStats *stats, int *nnew) {
  *nnew = 0;
  Model *m = ctx->model;
  const int k = cp_num_cuts(m);
  if (k == 0 || !ctx->lp_sol.primal) return 0;
  const int threshold = (ctx->cut_node_depth != 0 || ctx->in_tree) ? -1 : 3;
  std::vector<int> cand(std::max(k, 1));
  int count = 0;
  cp_get_inactive_cuts(m, k - nadded, cand.data(), &count,
                       std::min(k, std::max(ctx->lp.nrows, ctx->lp.ncols)), 5, 50, 0, threshold,
                       ctx->lp_sol.primal, 0.001);
  std::vector<int> del;
  for (int i = 0; i < count; ++i) {
    unsigned char cls = 0;
    VQgetCutsClass(m, 1, &cand[i], &cls);
    if (cls != 1) del.push_back(cand[i]);
  }
  if (del.empty()) return 0;
  for (int c : del) {
    if (c < k - nadded) continue;
    ++*nnew;
    unsigned char cls = 0, flags = 0;
    VQgetCutsClass(m, 1, &c, &cls);
    VQgetCutsFlag(m, 1, &c, &flags);
    uncount(stats, cls, (flags & CUT_FLAG_BASIS) != 0);
  }
  if (int rc = delete_cut_set(ctx, (int)del.size(), del.data())) return -rc;
  return (int)del.size();
}
