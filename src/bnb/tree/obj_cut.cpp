// Objective cut at branching: when strong branching at the top node showed
// that both children of the chosen variable lie above the node's objective,
// either a two-term cut links a single-entry objective with a binary
// branching variable, or the global bound is raised and an objective cut
// added through the cut pool.
#include <algorithm>
#include <cmath>

#include "bnb/tree/tree_branch.h"
#include "bnb/tree/tree_internal.h"
#include "bnb/cut_pool.h"
#include "bnb/cuts/cut_loop.h"
#include "clib/base/model.h"

int add_obj_cut(BnbContext *ctx, int, const SbHistory *hist, int jc, int d, double z) {
  const lpdata &lp = ctx->lp;
  if (!hist || hist->count <= 0 || (lp.obj_flags & 0x10) || ctx->obj_improve_step == 0) return 0;
  if (ctx->obj_improve_step > 0 && ctx->num_col_groups == 1 && lp.obj_nnz != 1) return 0;
  double s = lp.obj_sign, sg = lp.obj_sense == -1 ? -1.0 : 1.0;
  auto R = [&](double y) { return bnb_local_bound_obj(ctx, y); };
  double zi = s * z;
  int kS = -1, kA = -1, kB = -1;
  double bestS = 0, bestA = -1e300, bestB = -1e300, zc = zi;
  // Scores in dwork where the driver's reduced-cost copy lay (no longer used).
  double *score = ctx->dwork + 2 * branch_ni(ctx);
  for (int k = 0; k < hist->count; ++k) {
    const SbEntry &e = hist->entries[k];
    double G = 0;
    if (e.a.valid) G += (1 - e.f) * (sg * R(sg * e.a.obj) - z);
    if (e.b.valid) G += e.f * (sg * R(sg * e.b.obj) - z);
    score[k] = sg * G;
    if (kS < 0 || score[k] > bestS) kS = k, bestS = score[k];
    if (e.a.valid && (kA < 0 || s * e.a.obj > bestA)) kA = k, bestA = s * e.a.obj;
    if (e.b.valid && (kB < 0 || s * e.b.obj > bestB)) kB = k, bestB = s * e.b.obj;
    if (e.col == jc) {
      if (e.a.valid) zc = s * e.a.obj;
      if (e.b.valid) zc = std::min(zc, s * e.b.obj);
    }
  }
  if (lp.obj_nnz == 1 && lp.obj_nz_index && lp.obj_nz_value) {
    int j0 = lp.obj_nz_index[0];
    double c0 = lp.obj_nz_value[0];
    if (std::max(bestA, bestB) > zi + (std::fabs(z) + 1) * 1e-5) {
      if (kA < 0 || kB < 0) return 0;
      if (bestS > 0.0055625 * std::max(std::fabs(c0), 1.0)) {
        int k = -1;
        if (score[kA] > score[kB]) {
          k = kA;
        } else {
          for (int q = 0; q < hist->count; ++q)
            if (hist->entries[q].col == jc) k = q;
        }
        if (k >= 0) {
          if (d != 0) return 0;
          const SbEntry &e = hist->entries[k];
          int b = e.col;
          bool binary = ctx->orig_lb && ctx->orig_ub && b >= 0 && b < lp.ncols && ctx->orig_lb[b] == 0 &&
                        ctx->orig_ub[b] == 1;
          // Only children whose objective is a proven bound (both trials
          // solved) may carry the cut; the row has exactly the two terms.
          if (binary && e.v == 0 && e.f > 0 && e.a.valid && e.b.valid && b != j0) {
            double rA = R(s * e.a.obj), rB = R(s * e.b.obj), g = rB - rA;
            int32_t cols[2];
            double vals[2];
            if (j0 < b) {
              cols[0] = j0, vals[0] = c0 * s, cols[1] = b, vals[1] = -g;
            } else {
              cols[0] = b, vals[0] = -g, cols[1] = j0, vals[1] = c0 * s;
            }
            int added = 0;
            if (bnb_add_cut(ctx, 100, -1, 2, cols, vals, rA - lp.obj_const * s, ctx->zero_tol, &added, 0, nullptr, 0,
                            "BOBJ") == 1)
              return 1;
          }
        }
      }
    }
  }
  if (d != 0) return 0;
  if (std::fabs(zc) < 1e8 && zc > zi + 0.01 * (std::fabs(z) + 1) && lp.obj_nnz > 1 && ctx->n_trees == 0) {
    bnb_update_global_bound(ctx, nullptr, 0, 0, 0, -10, zc, -1.0);
    int cap = 100, added = 0, lps = 0, kind = 0;
    bnb_add_objcut(ctx, 2, 0, 0, &cap, &added, &lps, nullptr, 0, ctx->cutlevel_tree, 0, &kind);
    return kind != 0 ? 1 : 0;
  }
  return 0;
}
