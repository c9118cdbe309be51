// Coefficient tightening of the pool's cuts against the current column
// bounds: one pass over the pool that finds cuts that can no longer hold
// (the node is infeasible) or no longer bind (redundant), derives implied
// column bounds from the others and, at the root, strengthens their integer
// coefficients with the right-hand side moved so that no integer point
// within the bounds is cut off. Below the root only node bounds are derived:
// the pool's cuts serve every node and stay as they are.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/cut_pool.h"
#include "bnb/cuts/cut_loop.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

bool ub_fin(double u, bool integer) { return integer ? u < 2147483645.0 : u < 1e28; }
bool lb_fin(double l, bool integer) { return integer ? l > -2147483646.0 : l > -1e28; }

struct Activity {
  double P, Q;  // b less the minimum, resp. maximum, activity (finite parts)
  int nmin, nmax, n;
};

struct CutView {
  int nnz;
  int *ind;
  double *val;
  double b;
};

bool is_int(const BnbContext *ctx, int j) { return ctx->ip.int_index[j] >= 0; }

// Finite contributions of entry (j, a) to the minimum and maximum activity.
void contrib(const BnbContext *ctx, int j, double a, const double *lb, const double *ub, double *cmin, bool *fmin,
             double *cmax, bool *fmax) {
  const bool it = is_int(ctx, j);
  const bool lf = lb_fin(lb[j], it), uf = ub_fin(ub[j], it);
  if (a > 0) {
    *fmin = lf, *cmin = lf ? a * lb[j] : 0;
    *fmax = uf, *cmax = uf ? a * ub[j] : 0;
  } else {
    *fmin = uf, *cmin = uf ? a * ub[j] : 0;
    *fmax = lf, *cmax = lf ? a * lb[j] : 0;
  }
}

Activity activity(const BnbContext *ctx, const CutView &c, const double *lb, const double *ub) {
  Activity r{c.b, c.b, 0, 0, 0};
  for (int e = 0; e < c.nnz; ++e) {
    const int j = c.ind[e];
    const double a = c.val[e];
    if (j < 0 || a == 0) continue;
    if (lb[j] == ub[j]) {
      r.P -= a * lb[j];
      r.Q -= a * lb[j];
      continue;
    }
    ++r.n;
    double cmin, cmax;
    bool fmin, fmax;
    contrib(ctx, j, a, lb, ub, &cmin, &fmin, &cmax, &fmax);
    if (fmin) r.P -= cmin, ++r.nmin;
    if (fmax) r.Q -= cmax, ++r.nmax;
  }
  return r;
}

// Applies one derived bound (code j upper, -1 - j lower); true when a bound
// of the working model changed.
bool apply_bound(BnbContext *ctx, int code, double v, int *err) {
  Model *m = ctx->model;
  const int j = code >= 0 ? code : -1 - code;
  const double lo = m->padL[j], up = m->padU[j];
  SimpleBoundList one{};
  one.nbounds = 1;
  one.bound_col[0] = code;
  one.bound_val[0] = v;
  const int r = insert_simple_bounds(ctx, &one, nullptr, ctx->iwork);
  if (r == 2015) *err = 2015;
  return m->padL[j] != lo || m->padU[j] != up;
}

}  // namespace

int bnb_coef_tight_cuts(BnbContext *ctx, int delete_redundant, int derive_bounds, int *reset, int *cut_room) {
  Model *m = ctx->model;
  const int k = cp_num_cuts(m);
  if (reset) *reset = 0;
  if (k == 0) return 0;
  const double t1 = std::max(1e-5, ctx->inttol), t2 = std::max(1e-8, ctx->feas_tol), bt = ctx->feas_tol,
               zt = ctx->zero_tol;
  const bool at_root = ctx->cut_node_depth == 0;
  const int32_t *cflags = ctx->lp.col_flags;
  std::vector<int> redundant;
  int result = 0, err = 0;
  bool zeroed = false;
  // The cuts the model's pool held before the search are the caller's: the
  // search's bounds may be tighter than the model's own, so they stay as
  // they are.
  for (int c = std::max(ctx->pool_cuts_at_load, 0); c < k; ++c) {
    unsigned char flags = 0;
    VQgetCutsFlag(m, 1, &c, &flags);
    signed char state = 0;
    char type = 0;
    unsigned char cls = 0;
    CutView cv{};
    VQgetCutPrt(m, c, &state, &type, &cls, &cv.nnz, &cv.ind, &cv.val, &cv.b);
    if ((flags & (CUT_FLAG_BRANCH | CUT_FLAG_NOTOUCH | CUT_FLAG_CLIQUE)) || cls == 10) continue;
    if (type != 'L' && type != 'G') continue;
    const bool L = type == 'L';
    const double *lb = m->padL, *ub = m->padU;
    Activity A = activity(ctx, cv, lb, ub);
    auto near_fin = [&](const Activity &a) { return L ? a.nmin == a.n : a.nmax == a.n; };
    auto far_fin = [&](const Activity &a) { return L ? a.nmax == a.n : a.nmin == a.n; };
    const bool infeasible = L ? A.P < -bt : A.Q > bt;
    const bool crossed = L ? A.P < A.Q - (std::fabs(A.P) + 1) * bt : A.P < A.Q - (std::fabs(A.Q) + 1) * bt;
    const bool beyond = L ? A.Q > bt : A.P < -bt;
    const bool flat = std::fabs(A.P - A.Q) < zt;
    if (near_fin(A)) {
      if (infeasible) return -1;
      if (crossed && far_fin(A)) return -1;
      if (!crossed && far_fin(A) && (beyond || flat)) {
        redundant.push_back(c);
        continue;
      }
    } else {
      if (far_fin(A) && beyond) redundant.push_back(c);
      continue;
    }
    bool edited = false;
    for (int e = 0; e < cv.nnz; ++e) {
      const int j = cv.ind[e];
      double a = cv.val[e];
      if (j < 0 || lb[j] == ub[j] || std::fabs(a) <= 1e-8) continue;
      const bool integer = is_int(ctx, j);
      const bool rounded = integer || (cflags && (cflags[j] & LPD_COL_IMPLIED_INT));
      double cmin, cmax;
      bool fmin, fmax;
      contrib(ctx, j, a, lb, ub, &cmin, &fmin, &cmax, &fmax);
      double Pj = A.P + (fmin ? cmin : 0), Qj = A.Q + (fmax ? cmax : 0);
      const bool min_rest = A.nmin - (fmin ? 1 : 0) == A.n - 1, max_rest = A.nmax - (fmax ? 1 : 0) == A.n - 1;
      if (derive_bounds && (L ? min_rest : max_rest)) {
        const double N0 = (L ? Pj : Qj) / a;
        const bool upper = L ? a > 0 : a < 0;
        const double lo = lb[j], up = ub[j];
        const bool lof = lb_fin(lo, integer), upf = ub_fin(up, integer);
        bool consider = upper ? ((upf && N0 < up - (std::fabs(up) + 1) * bt) || (!upf && N0 < 1e8))
                              : ((lof && N0 > lo + (std::fabs(lo) + 1) * bt) || (!lof && N0 > -1e8));
        if (consider) {
          double N = N0;
          if (rounded && std::fabs(N) < 2e9) {
            const double base = N >= 0 ? std::floor(N) : std::floor(N + t1);
            N = upper ? (N <= base - t2 ? base - 1 : base) : (N >= base + t2 ? base + 1 : base);
          }
          // A cut edited before the end is still registered with the pool.
          if ((upper && N < lo - (std::fabs(N) + 1) * t2) || (!upper && N > up + (std::fabs(N) + 1) * t2)) {
            if (edited) cp_modified_cut(m, c);
            return -1;
          }
          if ((upper && N < up) || (!upper && N > lo)) {
            if (apply_bound(ctx, upper ? j : -1 - j, N, &err)) result = 1;
            if (err) {
              if (edited) cp_modified_cut(m, c);
              return err;
            }
            lb = m->padL, ub = m->padU;
            A = activity(ctx, cv, lb, ub);
            contrib(ctx, j, a, lb, ub, &cmin, &fmin, &cmax, &fmax);
            Pj = A.P + (fmin ? cmin : 0), Qj = A.Q + (fmax ? cmax : 0);
          }
        }
      }
      // Strengthening edits the pooled cut, which every node shares: only at
      // the root, where the bounds are global.
      if (!at_root || !integer || lb[j] == ub[j] || !far_fin(A)) continue;
      const double lo = lb[j], up = ub[j];
      const bool lof = lb_fin(lo, true), upf = ub_fin(up, true);
      auto take = [&](double S, double at) {
        if (!((std::fabs(S) < 1e8 || std::fabs(a) > 10 * std::fabs(S)) &&
              std::fabs(std::fabs(S) - std::fabs(a)) > 0.001 * (1 + std::fabs(S))))
          return;
        if (std::fabs(S) < zt) S = 0;
        else if (std::fabs(S) < 1000 * zt) return;
        const double delta = (S - a) * at;
        cv.val[e] = S;
        if (delta != 0) {
          cv.b += delta;
          int cc = c;
          VQmodifyCutsRHS(m, 1, &cc, &cv.b);
        }
        a = S;
        if (S == 0) zeroed = true;
        edited = true;
        A = activity(ctx, cv, lb, ub);
        contrib(ctx, j, a, lb, ub, &cmin, &fmin, &cmax, &fmax);
        Pj = A.P + (fmin ? cmin : 0), Qj = A.Q + (fmax ? cmax : 0);
      };
      if (lof) {
        const double Fj = L ? Qj : Pj, F = L ? A.Q : A.P, R = Fj - a * lo;
        if (L && R > a) {
          if (a < 0) take(std::min(0.0, R), lo);
          else if (upf && R > a * (up - lo)) take(std::max(a, R / (up - lo)), lo);
        } else if (!L && a > R) {
          if (a > 0) take(std::max(0.0, R), lo);
          else if (upf && a * (up - lo) > F - a * lo) take(std::min(a, R / (up - lo)), lo);
        }
      }
      if (upf && a != 0) {
        const double Fj = L ? Qj : Pj, F = L ? A.Q : A.P, R = a * up - Fj;
        if (L && a > R) {
          if (a > 0) take(std::max(0.0, R), up);
          else if (lof && a * (up - lo) > a * up - F) take(std::min(a, R / (up - lo)), up);
        } else if (!L && R > a) {
          if (a < 0) take(std::min(0.0, R), up);
          else if (lof && R > a * (up - lo)) take(std::max(a, R / (up - lo)), up);
        }
      }
    }
    if (edited) {
      cp_modified_cut(m, c);
      result = 1;
    }
  }
  if (at_root && !redundant.empty() && delete_redundant) {
    int local = 0;
    const int d = delete_slack_rcuts_in_list(ctx, (int)redundant.size(), redundant.data(), ctx->lp_sol.primal,
                                             ctx->feas_tol, &local, cut_room);
    if (d < 0) return -d;
  }
  if (zeroed) {
    std::vector<int> cst(std::max(m->nVars, 1));
    if (VQgetBasis(m, cst.data(), nullptr) == 0)
      cp_reduce_nnz_last_ncuts(m, cp_num_cuts(m), m->padL, m->padU, cst.data(), ctx->objcut_row - 1);
  }
  return result;
}
