// Two cheap attempts at a first incumbent or cutoff during the search
// initialisation: the all-zero start (every integer that may be zero at
// zero, completed by an LP over the continuous columns) and the knapsack
// objective bound of small all-binary models whose rows hold every integer
// column. Also the exact small 0/1 knapsack solver they use.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bnb/init/search_init.h"
#include "bnb/tree/tree.h"
#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

inline int plain(int i) { return i < 0 ? ~i : i; }

constexpr int32_t kRowZeroOk = LPD_ROW_ZERO_OK;
constexpr int32_t kRowTrivial = 0x200;

// Largest violation of rows and bounds by x (row senses of the working LP).
double point_violation(const BnbContext *ctx, const double *x) {
  const lpdata &lp = ctx->lp;
  const Model *mo = ctx->model;
  double worst = 0;
  for (int j = 0; j < lp.ncols; ++j) {
    worst = std::max(worst, mo->padL[j] - x[j]);
    worst = std::max(worst, x[j] - mo->padU[j]);
  }
  for (int i = 0; i < lp.nrows; ++i) {
    int s = lp.row_sense[i];
    if (s == -2) continue;
    double act = 0;
    for (int q = lp.arow->adjlist[i]; q < lp.arow->adjlist[i + 1]; ++q) act += lp.arow->val[q] * x[plain(lp.arow->ind[q])];
    double b = mo->padB[i];
    double tol = 1e-7 * (1 + std::fabs(b));
    double v = 0;
    if (s == 1 || s == 0) v = std::max(v, act - b - tol);
    if (s == -1 || s == 0) v = std::max(v, b - act - tol);
    worst = std::max(worst, v);
  }
  return worst;
}

double objective_of(const BnbContext *ctx, const double *x) {
  double z = ctx->model->dObjConst;
  for (int j = 0; j < ctx->lp.ncols; ++j) z += ctx->model->padC[j] * x[j];
  return z;
}

bool all_integral(const BnbContext *ctx, const double *x) {
  for (int k = 0; k < ctx->ip.n_int; ++k) {
    double v = x[ctx->ip.int_cols[k]];
    if (std::fabs(v - std::nearbyint(v)) > std::max(ctx->inttol, 1e-9)) return false;
  }
  return true;
}

void install(BnbContext *ctx, std::vector<double> &x, double obj) {
  if (point_violation(ctx, x.data()) > 1e-7 || !all_integral(ctx, x.data())) return;
  if (ctx->lp.obj_sign * obj >= ctx->prune_obj) return;
  int outcome = 0;
  bnb_update_ipsol(ctx, x.data(), nullptr, 1, 1, 0, obj, ctx->time_limit, &outcome, 4);
}

}  // namespace

int bnb_simple_knap_solver(BnbContext *, int n, const double *w, const double *p, double cap, int sense,
                           double int_tol, double, double *z, int *solved, int32_t *choice) {
  *solved = 0;
  *z = 0;
  // Complement items of negative weight so that every weight is >= 0.
  std::vector<int64_t> wi(n);
  std::vector<double> pi(n);
  std::vector<char> comp(n, 0);
  double konst = 0;
  int64_t total = 0;
  const double t = std::max(int_tol, 1e-9);
  for (int k = 0; k < n; ++k) {
    double wk = w[k], pk = p[k];
    if (wk < 0) {
      comp[k] = 1;
      cap -= wk;
      konst += pk;
      wk = -wk;
      pk = -pk;
    }
    if (std::fabs(wk - std::nearbyint(wk)) > t || wk > 1e7) return 0;
    wi[k] = static_cast<int64_t>(std::nearbyint(wk));
    pi[k] = pk;
    total += wi[k];
  }
  int64_t lo, hi;
  if (sense == 0) {
    if (std::fabs(cap - std::nearbyint(cap)) > t) return 0;
    lo = hi = static_cast<int64_t>(std::nearbyint(cap));
  } else if (sense == 1) {
    lo = 0;
    hi = static_cast<int64_t>(std::floor(cap + t));
  } else {
    lo = static_cast<int64_t>(std::ceil(cap - t));
    hi = total;
  }
  lo = std::max<int64_t>(lo, 0);
  hi = std::min(hi, total);
  if (lo > hi) return 0;
  const int64_t W = hi;
  if (static_cast<int64_t>(n + 1) * (W + 1) > 20000000) return 0;
  const double NEG = -1e300;
  std::vector<double> best(W + 1, NEG);
  std::vector<char> take(static_cast<size_t>(n) * (W + 1), 0);
  best[0] = 0;
  for (int k = 0; k < n; ++k) {
    const int64_t wk = wi[k];
    for (int64_t c = W; c >= wk; --c) {
      if (best[c - wk] == NEG) continue;
      double v = best[c - wk] + pi[k];
      if (v > best[c]) {
        best[c] = v;
        take[static_cast<size_t>(k) * (W + 1) + c] = 1;
      }
    }
  }
  int64_t arg = -1;
  for (int64_t c = lo; c <= hi; ++c)
    if (best[c] != NEG && (arg < 0 || best[c] > best[arg])) arg = c;
  if (arg < 0) return 0;
  // Recover the choice backwards: item k was taken at capacity c when it
  // improved that capacity; a later item that did not changed nothing there.
  int64_t c = arg;
  for (int k = n - 1; k >= 0; --k) {
    int chosen = (c >= wi[k] && take[static_cast<size_t>(k) * (W + 1) + c]) ? 1 : 0;
    if (chosen) c -= wi[k];
    if (choice) choice[k] = comp[k] ? 1 - chosen : chosen;
  }
  *z = konst + best[arg];
  *solved = c == 0 ? 1 : 0;
  return 0;
}

int bnb_bound_knap_obj(BnbContext *ctx, int *status) {
  *status = 0;
  lpdata &lp = ctx->lp;
  Model *mo = ctx->model;
  const int n = lp.ncols, m = lp.nrows;
  const double s = lp.obj_sign;
  if (lp.has_nonlinear || n > 1000 || n == 0 || ctx->prune_obj < 1e30) return 0;
  for (int j = 0; j < n; ++j) {
    int k = ctx->ip.int_index[j];
    if (k < 0 || ctx->ip.int_lb[k] < 0 || ctx->ip.int_ub[k] > 1) return 0;
  }
  // Full rows: rows that hold every non-fixed integer column.
  std::vector<int> full;
  int nonfixed = 0;
  for (int j = 0; j < n; ++j)
    if (mo->padL[j] != mo->padU[j]) ++nonfixed;
  for (int i = 0; i < m; ++i) {
    if (lp.row_sense[i] == -2) continue;
    int cnt = 0;
    for (int q = lp.arow->adjlist[i]; q < lp.arow->adjlist[i + 1]; ++q) {
      int j = plain(lp.arow->ind[q]);
      if (mo->padL[j] != mo->padU[j] && lp.arow->val[q] != 0.0) ++cnt;
    }
    if (cnt == nonfixed && cnt > 0) full.push_back(i);
  }
  if (full.empty()) return 0;
  const bool every_full = static_cast<int>(full.size()) == m;
  bool note = true;
  for (int j = 0; j < n; ++j) {
    int cc = lp.col_class[j];
    if (!(mo->padL[j] == mo->padU[j] || cc == 3 || cc == 4 || cc == 21 || cc == 22)) note = false;
  }
  std::vector<int> chosen_count(n, 0);
  int solved_ineq = 0;
  std::vector<double> w, p;
  std::vector<int> cols;
  std::vector<int32_t> choice;
  int rc = 0;
  for (int i : full) {
    int cls = lp.row_class[i];
    int se = lp.row_sense[i];
    bool eq = se == 0;
    if (!((cls == 1 || cls == 2) && eq) && !(every_full && note)) continue;
    double cap = mo->padB[i], konst = mo->dObjConst;
    w.clear();
    p.clear();
    cols.clear();
    for (int q = lp.arow->adjlist[i]; q < lp.arow->adjlist[i + 1]; ++q) {
      int j = plain(lp.arow->ind[q]);
      double a = lp.arow->val[q];
      if (mo->padL[j] == mo->padU[j]) {
        konst += mo->padC[j] * mo->padL[j];
        cap -= a * mo->padL[j];
        continue;
      }
      cols.push_back(j);
      w.push_back(a);
      // For an equality row the knapsack finds the largest objective the row
      // allows, so the cutoff it gives never falls below the optimum.
      p.push_back(eq ? s * mo->padC[j] : -s * mo->padC[j]);
    }
    // Costs of columns outside the row (fixed ones) are in the constant.
    int ksense = se;
    if (eq) ksense = 0;
    choice.assign(cols.size(), 0);
    double z = 0;
    int solved = 0;
    rc = bnb_simple_knap_solver(ctx, static_cast<int>(cols.size()), w.data(), p.data(), cap, ksense, ctx->inttol,
                                ctx->time_limit, &z, &solved, choice.data());
    if (rc) break;
    if (!solved) continue;
    if (eq) {
      double cand = konst + s * z + (ctx->obj_improve_step + 1e-4) * s / 2;
      if (ctx->cutoff_mode == 0 || s * cand < s * ctx->cutoff_obj) {
        ctx->cutoff_obj = cand;
        ctx->prune_obj = std::min(ctx->prune_obj, cand * s);
        ctx->cutoff_mode = 1;
      }
    } else {
      for (size_t t = 0; t < cols.size(); ++t) chosen_count[cols[t]] += choice[t];
      ++solved_ineq;
    }
  }
  if (rc || !every_full || solved_ineq != m) return rc;
  // Every row solved as an inequality: combine the choices and improve.
  std::vector<double> x(n, 0.0);
  struct Rec {
    int col, key;
    float score;
  };
  std::vector<Rec> recs;
  const double *xl = ctx->lp_sol.primal;
  for (int j = 0; j < n; ++j) {
    int cc = lp.col_class[j];
    if (mo->padL[j] == mo->padU[j]) {
      x[j] = mo->padL[j];
    } else if (cc == 4 || cc == 22) {
      x[j] = chosen_count[j] > 0 ? 1 : 0;
      if (x[j] == 1) recs.push_back({j, m - chosen_count[j], static_cast<float>(s * mo->padC[j] * (1 - (xl ? xl[j] : 0)))});
    } else {
      x[j] = chosen_count[j] == m ? 1 : 0;
      if (x[j] == 0) recs.push_back({j, chosen_count[j], static_cast<float>(s * mo->padC[j] * (xl ? xl[j] : 0))});
    }
  }
  if (point_violation(ctx, x.data()) > 1e-7) return 0;
  std::sort(recs.begin(), recs.end(), [](const Rec &a, const Rec &b) {
    return a.key != b.key ? a.key > b.key : a.score < b.score;
  });
  for (const Rec &r : recs) {
    int j = r.col;
    double old = x[j], nv = (lp.col_class[j] == 4 || lp.col_class[j] == 22) ? 0.0 : 1.0;
    x[j] = nv;
    if (point_violation(ctx, x.data()) > 1e-7) x[j] = old;
  }
  install(ctx, x, objective_of(ctx, x.data()));
  return 0;
}

int test_if_all_int_eq_null_get_mip(BnbContext *ctx) {
  lpdata &lp = ctx->lp;
  ipdata &ip = ctx->ip;
  Model *mo = ctx->model;
  const int n = lp.ncols, m = lp.nrows;
  if (lp.has_nonlinear || (ctx->is_internal && ctx->internal_mode < 2)) return 0;
  // 2.
  int flagged = 0, trivial = 0;
  for (int i = 0; i < m; ++i) {
    int fl = lp.row_flags[i];
    if (lp.row_class[i] == 10 || (fl & LPD_ROW_SEMIFREE) || (fl & kRowTrivial)) ++trivial;
    else if (fl & kRowZeroOk) ++flagged;
  }
  if (trivial + flagged == m) {
    int all = 0;
    for (int i = 0; i < m; ++i)
      if (lp.row_flags[i] & kRowZeroOk) ++all;
    if (all == m) ctx->zero_start_done = 1;
    return 0;
  }
  // 3. Zero every binary that may be zero.
  std::vector<int32_t> save_lb(ip.int_lb, ip.int_lb + ip.n_int), save_ub(ip.int_ub, ip.int_ub + ip.n_int);
  auto restore = [&] {
    for (int k = 0; k < ip.n_int; ++k)
      if (ip.int_ub[k] != save_ub[k]) {
        lpdata_update_row_ubound(&lp, ip.int_cols[k], ip.int_ub[k], save_ub[k]);
        ip.int_ub[k] = save_ub[k];
      }
  };
  int zeroed = 0, ngen = 0;
  for (int k = 0; k < ip.n_int; ++k) {
    int j = ip.int_cols[k];
    if (ip.int_lb[k] == 0 && ip.int_ub[k] == 1 && lp.col_class[j] != 4) {
      lpdata_update_row_ubound(&lp, j, 1, 0);
      ip.int_ub[k] = 0;
      ++zeroed;
    } else if (static_cast<int64_t>(ip.int_ub[k]) > static_cast<int64_t>(ip.int_lb[k]) + 1) {
      ++ngen;
    }
  }
  // Integer bounds as column bounds for the row test.
  auto bounds = [&](std::vector<double> &l, std::vector<double> &u) {
    l.assign(mo->padL, mo->padL + n);
    u.assign(mo->padU, mo->padU + n);
    for (int k = 0; k < ip.n_int; ++k) {
      int j = ip.int_cols[k];
      if (lpd_int_lb_finite(ip.int_lb[k])) l[j] = std::max(l[j], static_cast<double>(ip.int_lb[k]));
      if (lpd_int_ub_finite(ip.int_ub[k])) u[j] = std::min(u[j], static_cast<double>(ip.int_ub[k]));
    }
  };
  std::vector<double> l, u;
  if (zeroed) {
    bounds(l, u);
    if (bnb_test_infeas_rows(ctx, &lp, nullptr, l.data(), u.data(), 0, 1e-7, 1e-10) < 0) {
      restore();
      return 0;
    }
  }
  // 5.
  if (ngen) {
    int more = 0;
    for (int k = 0; k < ip.n_int; ++k) {
      int j = ip.int_cols[k];
      if (ip.int_lb[k] == 0 && ip.int_ub[k] > 1 && lp.col_class[j] != 4) {
        lpdata_update_row_ubound(&lp, j, ip.int_ub[k], 0);
        ip.int_ub[k] = 0;
        ++more;
      }
    }
    zeroed += more;
    if (more) {
      bounds(l, u);
      if (bnb_test_infeas_rows(ctx, &lp, nullptr, l.data(), u.data(), 0, 1e-7, 1e-10) < 0) {
        restore();
        return 0;
      }
    }
  }
  // 6.
  if (!zeroed) return 0;
  bounds(l, u);
  std::vector<double> x(n, 0.0);
  double obj = 0;
  const bool pure = ip.n_int == n;
  if (!pure) {
    // 7. Complete the point with an LP over the continuous columns.
    std::vector<int> cstat(n), rstat(m + 1);
    if (VQgetBasis(mo, cstat.data(), rstat.data())) {
      restore();
      return 0;
    }
    std::vector<double> l0(mo->padL, mo->padL + n), u0(mo->padU, mo->padU + n);
    std::vector<int> idx;
    for (int k = 0; k < ip.n_int; ++k) idx.push_back(ip.int_cols[k]);
    std::vector<double> li, ui;
    for (int j : idx) {
      li.push_back(l[j]);
      ui.push_back(u[j]);
    }
    int status = 0;
    bool have = false;
    if (!idx.empty() && VQmodifyLowerBounds(mo, static_cast<int>(idx.size()), idx.data(), li.data()) == 0 &&
        VQmodifyUpperBounds(mo, static_cast<int>(idx.size()), idx.data(), ui.data()) == 0 &&
        VQoptimize(mo, VQ_METHOD_FREE, &status) == 0 && (status == VQ_STATUS_OPTIMAL || status == VQ_STATUS_BASIC_OPTIMAL)) {
      have = VQgetPrimalSolution(mo, x.data()) == 0 && VQgetObjective(mo, &obj) == 0;
    }
    std::vector<double> lo0, uo0;
    for (int j : idx) {
      lo0.push_back(l0[j]);
      uo0.push_back(u0[j]);
    }
    VQmodifyLowerBounds(mo, static_cast<int>(idx.size()), idx.data(), lo0.data());
    VQmodifyUpperBounds(mo, static_cast<int>(idx.size()), idx.data(), uo0.data());
    VQloadBasis(mo, cstat.data(), rstat.data());
    restore();
    if (!have) return 0;
  } else {
    // 8. Pure integer model: the point itself.
    for (int j = 0; j < n; ++j) x[j] = l[j] == u[j] ? l[j] : std::min(u[j], 1e8);
    obj = objective_of(ctx, x.data());
    if (point_violation(ctx, x.data()) > 1e-7) {
      restore();
      return 0;
    }
  }
  // 9. Only integral, feasible points are installed.
  install(ctx, x, obj);
  ctx->zero_start_done = 1;
  if (pure) restore();
  return 0;
}
