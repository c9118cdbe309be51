// General presolve: duplicate rows. Two equality rows whose entries on
// columns that occur elsewhere (their common part) are proportional are
// compared pairwise once their column-singleton entries are set aside: a
// repeated row is deleted, a singleton column forced by the pair is fixed, a
// row with several singletons is rewritten into its singleton part, and two
// rows with one singleton each become a two-entry row of those singletons.
// Both copies of the matrix are kept in step throughout.
#include <algorithm>
#include <cmath>
#include <vector>

#include "pnplib/c/genpre.h"

namespace {

struct DupRow {
  std::vector<GpEnt> common, single;  // entries in stored (index) order
};

bool is_single(const GenPresolveContext *ctx, int j) { return ctx->colcnt[j] == 1 && !(ctx->lp.cflag[j] & 16); }

int store_duprow(poststack *stack, int p, int q, int x, int count, const int *list, double rho) {
  int *ip = get_post_stack_ispace(stack, count + 5);
  double *dp = ip ? get_post_stack_rspace(stack, 1) : nullptr;
  if (!dp) return 0;
  for (int k = 0; k < count; ++k) ip[k] = list[k];
  ip[count] = count;
  ip[count + 1] = p;
  ip[count + 2] = q;
  ip[count + 3] = x;
  ip[count + 4] = GENPRE_REC_DUP_ROW;
  dp[0] = rho;
  return 1;
}

// Clears row r's common entries (both copies, with the counts).
void clear_common(GenPresolveContext *ctx, GenPresolveStats *st, int r, const DupRow &d) {
  for (const GpEnt &e : d.common) {
    if (ctx->colcnt[e.idx] < 0 || genpre_coef(ctx, r, e.idx) == 0.0) continue;
    genpre_set_coef(ctx, r, e.idx, 0.0);
    --ctx->colcnt[e.idx];
    --st->nnz;
    genpre_mark_col(ctx, e.idx);
  }
  genpre_mark_row(ctx, r);
}

// Fixes the forced singleton column c of row r (coefficient a) at v and
// deletes r; in row r the column is recorded with coefficient arec, so that
// the dual postsolve gives r lands, through the duplicate-row record, on
// both rows of the pair. Returns 1 done, 0 skipped, -1 infeasible, 3 no room.
int fix_forced(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st, int o, int r, int c, double a,
               double v, double rho, double arec, int rewrites) {
  const double t = ctx->tol * (std::fabs(v) + 1);
  const double l = ctx->lb[c], u = ctx->ub[c];
  if (v < l - t || v > u + t) return -1;
  if (rewrites != 0) return 0;
  if (ctx->cstat && ctx->cstat[c] < 0 && ctx->rstat[r] < 0) return 0;
  if (!store_duprow(stack, o, r, c, 0, nullptr, rho)) return 3;
  v = std::min(u, std::max(v, l));
  genpre_set_bounds(ctx, c, v, v);
  genpre_set_coef(ctx, r, c, arec);
  const int ok = genpre_remove_fixe(ctx, stack, c, st, r, r, l, u, 1, -1);
  genpre_set_coef(ctx, r, c, a);
  if (!ok) return 3;
  if (!genpre_delete_row(r, ctx, stack, st, 1)) return 3;
  return 1;
}

// Rewrites row r into its singleton part scaled by f, with rhs b:
// f * singles(r) = b.
void rewrite_singles(GenPresolveContext *ctx, GenPresolveStats *st, int r, const DupRow &d, double f, double b) {
  clear_common(ctx, st, r, d);
  for (const GpEnt &e : d.single)
    if (ctx->colcnt[e.idx] >= 0) {
      genpre_set_coef(ctx, r, e.idx, e.val * f);
      genpre_mark_col(ctx, e.idx);
    }
  ctx->rhs[r] = b;
}

// The rows of one group, taken pairwise. Returns 0, 1, 3 or -1.
int check_dup_rows(GenPresolveContext *ctx, GenPresolveStats *st, std::vector<int> L, poststack *stack,
                   std::vector<DupRow> &rows, int *rewrites) {
  const double ftol = ctx->tol;
  bool changed = false;
  for (size_t pi = 0; pi < L.size(); ++pi) {
    const int p = L[pi];
    bool endp = false;
    for (size_t qi = pi + 1; qi < L.size() && !endp;) {
      const int q = L[qi];
      DupRow &P = rows[p], &Q = rows[q];
      const double J = P.common[0].val / Q.common[0].val;
      const double K = ctx->rhs[p] - J * ctx->rhs[q];
      const int np = static_cast<int>(P.single.size()), nq = static_cast<int>(Q.single.size());
      bool drop = false;  // q leaves the list
      int r = 0;
      if (np == 0 && nq == 0) {
        if (std::fabs(K) > ftol * (std::fabs(ctx->rhs[q]) + 1)) return -1;
        if (!genpre_delete_row(q, ctx, stack, st, 1)) return 3;
        drop = true;
        r = 1;
      } else if (np == 0 && nq == 1) {
        const GpEnt &s = Q.single[0];
        r = fix_forced(ctx, stack, st, p, q, s.idx, s.val, -K / (J * s.val), J, -J * s.val, *rewrites);
        drop = r == 1;
      } else if (np == 1 && nq == 0) {
        const GpEnt &s = P.single[0];
        r = fix_forced(ctx, stack, st, q, p, s.idx, s.val, K / s.val, 1 / J, -s.val / J, *rewrites);
        if (r == 1) {
          L.erase(L.begin() + static_cast<long>(pi));
          --pi;
          endp = true;
        }
      } else if (np == 0 && nq >= 2) {
        if (!ctx->cstat || ctx->rstat[q] >= 0) {
          if (!store_duprow(stack, p, q, -1, 0, nullptr, J)) return 3;
          ++*rewrites;
          rewrite_singles(ctx, st, q, Q, -J, ctx->rhs[p] - J * ctx->rhs[q]);
          drop = true;
          r = 1;
        }
      } else if (np >= 2 && nq == 0) {
        bool ok = !ctx->cstat || ctx->rstat[p] >= 0;
        if (!ok)
          for (const GpEnt &e : P.single) ok = ok || ctx->cstat[e.idx] >= 0;
        if (ok) {
          if (!store_duprow(stack, q, p, -1, 0, nullptr, 1 / J)) return 3;
          ++*rewrites;
          rewrite_singles(ctx, st, p, P, -1 / J, ctx->rhs[q] - ctx->rhs[p] / J);
          r = 1;
          endp = true;
        }
      } else if (np == 1 && nq == 1) {
        const int lp = static_cast<int>(P.common.size() + 1), lq = static_cast<int>(Q.common.size() + 1);
        if (lp > 2 && lq > 2 && std::min(J, 1 / J) > 1e-4) {
          const int x = P.single[0].idx;
          const double a = P.single[0].val;
          if (!store_duprow(stack, p, q, -1, 1, &x, J)) return 3;
          // q becomes a x + c y = rhs[p] - J rhs[q]; p keeps x, so x is no
          // longer a singleton.
          rewrite_singles(ctx, st, q, Q, -J, K);
          genpre_set_coef(ctx, q, x, a);
          ++ctx->colcnt[x];
          ++st->nnz;
          genpre_mark_col(ctx, x);
          ++*rewrites;
          r = 1;
          drop = true;
          endp = true;
        }
      }
      if (r < 0 || r == 3) return r;
      if (r == 1) changed = true;
      if (drop) {
        L[qi] = L.back();
        L.pop_back();
      } else {
        ++qi;
      }
    }
  }
  return changed ? 1 : 0;
}

}  // namespace

int genpre_dup_row(GenPresolveContext *ctx, GenPresolveStats *st, poststack *stack) {
  GenPresolveLp &lp = ctx->lp;
  genpre_compact(ctx);
  const int m = lp.nrows;
  std::vector<DupRow> rows(static_cast<size_t>(m));
  std::vector<int> ids;
  std::vector<const std::vector<GpEnt> *> ents;
  for (int i = 0; i < m; ++i) {
    if ((lp.rflag[i] & (GP_RF_DELETED | GP_RF_NONLIN)) || lp.rtype[i] != GP_ROW_E) continue;
    DupRow &d = rows[static_cast<size_t>(i)];
    for (const GpEnt &e : lp.row[i]) {
      if (e.val == 0.0 || ctx->colcnt[e.idx] < 0) continue;
      if (is_single(ctx, e.idx)) {
        d.single.push_back(e);
      } else {
        d.common.push_back(e);
      }
    }
    ids.push_back(i);
    ents.push_back(&d.common);
  }
  const auto groups = genpre_parallel_groups(ids, ents, std::max(1e-10, lp.zerotol));
  int rewrites = 0;
  bool changed = false;
  for (const auto &g : groups) {
    const int r = check_dup_rows(ctx, st, g, stack, rows, &rewrites);
    if (r < 0) return -1;
    if (r == 3) return 3;
    if (r == 1) changed = true;
  }
  if (changed) genpre_compact(ctx);
  return changed ? 1 : 0;
}
