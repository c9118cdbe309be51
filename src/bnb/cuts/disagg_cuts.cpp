// Structural cuts of the all-disaggregation root pass: plant-location cuts
// x_i <= y from rows sum x_i <= M*y, disaggregation cuts x_j <= u_j*y from
// variable-upper-bound rows with one 0-1 indicator, the listing of
// flow-structure rows, and the pass itself, which adds them all in one sweep,
// re-solves the root LP and takes back slack cuts, or all of them when the
// re-solve fails. Every two-term cut is checked against its row before it is
// added, so that only cuts the row implies within the bounds enter the pool.
#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/cut_pool.h"
#include "bnb/cuts/cut_loop.h"
#include "bnb/heur/heur.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "varko.h"

namespace {

bool fin(double v) { return std::fabs(v) < 1e28; }

// Row i in the "at most" form sign * row: entries on the columns with
// distinct bounds, and the right-hand side less the fixed columns.
struct OrientedRow {
  std::vector<int> ind;
  std::vector<double> val;
  double b = 0;
};

bool read_row(const BnbContext *ctx, int i, int sign, const double *lb, const double *ub, OrientedRow *r) {
  const lmat *R = ctx->lp.arow;
  const double *rhs = ctx->lp.rhs ? ctx->lp.rhs : ctx->model->padB;
  if (!R || !rhs) return false;
  r->ind.clear();
  r->val.clear();
  r->b = sign * rhs[i];
  for (int p = R->adjlist[i]; p < R->adjlist[i + 1]; ++p) {
    const int j = R->ind[p];
    const double a = sign * R->val[p];
    if (a == 0) continue;
    if (lb[j] == ub[j]) {
      r->b -= a * lb[j];
      continue;
    }
    r->ind.push_back(j);
    r->val.push_back(a);
  }
  return true;
}

// The cut v*x_j + w*y <= rhs holds at every point of the row within the
// bounds, y taking each of its two values lb_y and lb_y + 1.
bool implied_two_term(const OrientedRow &row, const double *lb, const double *ub, int j, int y, double v, double w,
                      double rhs) {
  if (!(ub[y] - lb[y] == 1)) return false;
  double aj = 0, ay = 0, minact = 0;
  bool min_fin = true;
  for (size_t e = 0; e < row.ind.size(); ++e) {
    const int k = row.ind[e];
    const double a = row.val[e];
    if (k == j) {
      aj += a;
    } else if (k == y) {
      ay += a;
    } else {
      const double bnd = a > 0 ? lb[k] : ub[k];
      if (!fin(bnd)) min_fin = false;
      else minact += a * bnd;
    }
  }
  for (int t = 0; t < 2; ++t) {
    const double yv = lb[y] + t;
    double lo = lb[j], hi = ub[j];
    if (min_fin && aj != 0) {
      const double lim = (row.b - ay * yv - minact) / aj;
      if (aj > 0) hi = std::min(hi, lim);
      else lo = std::max(lo, lim);
    } else if (min_fin && aj == 0 && row.b - ay * yv - minact < -1e-9) {
      continue;  // the row cannot hold at this y
    }
    if (lo > hi + 1e-9) continue;
    const double xv = v > 0 ? hi : lo;
    if (!fin(xv) && v != 0) return false;
    if (v * xv + w * yv > rhs + 1e-9 * (1 + std::fabs(rhs))) return false;
  }
  return true;
}

int add_two_term(BnbContext *ctx, int maxcut, int *numcuts, int j, double v, int y, double w, double r,
                 const char *tag) {
  int ind[2];
  double val[2];
  if (j < y)
    ind[0] = j, val[0] = v, ind[1] = y, val[1] = w;
  else
    ind[0] = y, val[0] = w, ind[1] = j, val[1] = v;
  return bnb_add_cut(ctx, maxcut, 1, 2, ind, val, r, ctx->zero_tol, numcuts, 0, nullptr, 0, tag);
}

// Plant column and customers of a plant-location row: one entry with
// |a| != 1 (the plant), the others with |a| = 1; false otherwise.
bool plant_and_customers(const OrientedRow &row, int *plant_pos) {
  int plant = -1;
  for (size_t e = 0; e < row.ind.size(); ++e)
    if (std::fabs(row.val[e]) != 1) {
      if (plant >= 0) return false;
      plant = (int)e;
    }
  if (plant < 0 || row.ind.size() < 2) return false;
  *plant_pos = plant;
  return true;
}

bool nlp_mode(const BnbContext *ctx) { return ctx->lp.has_nonlinear != 0; }

}  // namespace

int make_all_planloc_row(BnbContext *ctx, int row, int maxcut, const double *, const double *lb, const double *ub,
                         int *numcuts, int sign) {
  OrientedRow r;
  if (!read_row(ctx, row, 1, lb, ub, &r)) return 0;
  int pp = -1;
  if (!plant_and_customers(r, &pp)) return 0;
  const int y = r.ind[pp];
  const double ay = sign * r.val[pp];
  OrientedRow at_most = r;
  for (double &v : at_most.val) v *= sign;
  at_most.b *= sign;
  int rc = 0;
  for (size_t e = 0; e < r.ind.size(); ++e) {
    if ((int)e == pp) continue;
    const int i = r.ind[e];
    double v = 1, rr = 1, w = 1;
    if (sign * r.val[e] <= 0) v = -1, rr = 0;
    if (ay <= 0) w = -1, rr -= 1;
    if (!implied_two_term(at_most, lb, ub, i, y, v, w, rr)) continue;
    if (ctx->lp.col_flags) ctx->lp.col_flags[y] |= LPD_COL_GUB;
    rc = add_two_term(ctx, maxcut, numcuts, i, v, y, w, rr, "PLANLOC");
    if (rc != 1) return rc;
  }
  return rc;
}

int make_all_gen_planloc_row(BnbContext *ctx, int row, int maxcut, const double *x, const double *lb,
                             const double *ub, int *numcuts, int sign) {
  OrientedRow r;
  if (!read_row(ctx, row, sign, lb, ub, &r)) return 0;
  int pp = -1;
  if (!plant_and_customers(r, &pp)) return 0;
  const int y = r.ind[pp];
  if (!(lb[y] == 0 && ub[y] < 1e8 && x[y] < 0.99) || ctx->ip.int_index[y] < 0 || r.val[pp] >= 0) return 0;
  // With y = 0 the row must force every customer to 0, and no customer may
  // exceed 1: then x_i <= y at every integer y.
  OrientedRow y0 = r;
  int rc = 0;
  for (size_t e = 0; e < r.ind.size(); ++e) {
    if ((int)e == pp) continue;
    const int i = r.ind[e];
    if (r.val[e] <= 0 || lb[i] < 0 || ub[i] > 1) continue;
    double minact = 0;
    bool ok = true;
    for (size_t q = 0; q < r.ind.size(); ++q) {
      if (q == e || (int)q == pp) continue;
      const double bnd = r.val[q] > 0 ? lb[r.ind[q]] : ub[r.ind[q]];
      if (!fin(bnd)) ok = false;
      else minact += r.val[q] * bnd;
    }
    if (!ok || (r.b - minact) / r.val[e] > 1e-9) continue;
    if (ctx->lp.col_flags) ctx->lp.col_flags[y] |= LPD_COL_GUB;
    rc = add_two_term(ctx, maxcut, numcuts, i, 1.0, y, -1.0, 0.0, "PLANLOC");
    if (rc != 1) return rc;
  }
  (void)y0;
  return rc;
}

int add_all_disagg_cut(BnbContext *ctx, int row, int maxcut, const double *, const double *lb, const double *ub,
                       int *numcuts, int sign, int *marker) {
  OrientedRow r;
  if (!read_row(ctx, row, sign, lb, ub, &r)) return 0;
  int ypos = -1;
  for (size_t e = 0; e < r.ind.size(); ++e) {
    const int j = r.ind[e];
    if (ctx->ip.int_index[j] >= 0 && ub[j] - lb[j] == 1) {
      if (ypos >= 0) return 0;
      ypos = (int)e;
    }
  }
  if (ypos < 0) return 0;
  const int y = r.ind[ypos];
  const double ay = r.val[ypos];
  bool any_pos = false;
  for (size_t e = 0; e < r.ind.size(); ++e)
    if ((int)e != ypos && r.val[e] > 0) any_pos = true;
  if (!any_pos) return 0;
  const double C = std::fabs(ay) - std::max(1e-6, ctx->feas_tol);
  int added = 0;
  for (size_t e = 0; e < r.ind.size(); ++e) {
    if ((int)e == ypos) continue;
    const int j = r.ind[e];
    const double u = ub[j];
    // Only x_j <= u_j*y (or u_j*(1 - y)) for a column at lower bound 0 with
    // a positive coefficient in the "at most" form.
    if (r.val[e] <= 0 || lb[j] != 0 || !fin(u) || !(C > std::fabs(r.val[e]) * u)) continue;
    if (ctx->lp.col_flags && (ctx->lp.col_flags[j] & 0x1000)) continue;
    if (marker && marker[j] != 0 && marker[j] != y + 1) continue;
    double wy, rhs;
    if (ay > 0)
      wy = u, rhs = u;  // x_j <= u_j*(1 - y)
    else
      wy = -u, rhs = 0;  // x_j <= u_j*y
    if (lb[y] != 0 || !implied_two_term(r, lb, ub, j, y, 1.0, wy, rhs)) continue;
    if (ctx->lp.col_flags) ctx->lp.col_flags[j] |= 0x1000;
    const int rc = add_two_term(ctx, maxcut, numcuts, j, 1.0, y, wy, rhs, "DISAGG");
    if (rc != 1) return rc;
    if (marker) marker[j] = -marker[j];
    ++added;
  }
  return added > 0 ? 1 : 0;
}

int find_FS_constraints(cutgenar *gen, BnbContext *ctx, int) {
  gen->fs_count = 0;
  const lpdata &lp = ctx->lp;
  const lmat *R = lp.arow, *A = lp.acol;
  const int m = lp.nrows;
  if (!R || !A || !lp.row_class) return 0;
  auto candidate = [&](int i) {
    const int c = (unsigned char)lp.row_class[i];
    if (lp.row_flags && (lp.row_flags[i] & (LPD_ROW_REMOVED | LPD_ROW_NONLINEAR))) return false;
    if ((c >= 1 && c <= 7) || c == 12 || c == 13 || c == 15 || c == 17 || c == 19 || c == 22 || c == 23 ||
        c == 26 || c == 27)
      return false;
    const int len = R->adjlist[i + 1] - R->adjlist[i];
    return len >= 3 && len <= 1000;
  };
  int K = 0;
  for (int i = 0; i < m; ++i) K += candidate(i);
  if (K == 0) return 0;
  std::vector<int> list;
  int result = 0;
  for (int i = 0; i < m; ++i) {
    if (!candidate(i)) continue;
    const int len = R->adjlist[i + 1] - R->adjlist[i];
    if (len > 100 && K > std::min(m / 100, 100)) continue;
    int plain_pos = 0, plain_np = 0, bnd_pos = 0, bnd_np = 0;
    bool single = false;
    for (int p = R->adjlist[i]; p < R->adjlist[i + 1]; ++p) {
      const int j = R->ind[p];
      if (gen->col_lb[j] == gen->col_ub[j]) continue;
      if (A->adjlist[j + 1] - A->adjlist[j] == 1) {
        single = true;
        break;
      }
      const bool plain = gen->col_ivb2[j] < 1 || (gen->col_mark && (gen->col_mark[j] & 2));
      const bool pos = R->val[p] > 0;
      (plain ? (pos ? plain_pos : plain_np) : (pos ? bnd_pos : bnd_np)) += 1;
    }
    if (single) continue;
    const int type = lp.row_sense[i];
    const int all_pos = plain_pos + bnd_pos, all_np = plain_np + bnd_np;
    const bool fs = (bnd_pos > 0 && all_np > 0 && all_pos > 1 && type < 1) ||
                    (bnd_np > 0 && all_pos > 0 && all_np > 1 && type >= 0);
    if (!fs) continue;
    if (type == 0 && ((bnd_pos && plain_pos) || (bnd_np && plain_np))) ++result;
    list.push_back(i);
  }
  if (!list.empty()) {
    int *rows = nullptr;
    if (vqi_new(&rows, (int64_t)list.size()) == 0) {
      std::copy(list.begin(), list.end(), rows);
      std::free(gen->fs_rows);
      gen->fs_rows = rows;
      gen->fs_count = (int)list.size();
      if (gen->row_mark)
        for (int i : list) gen->row_mark[i] |= 0x10;
    }
  }
  return result;
}

int bnb_add_all_disagg(BnbContext *ctx, cutgenar *gen, int *numcuts, int *count2, int *maxcut, int *budget2,
                       int cut_level, int rounding, CutStats *stats, const double *lb, const double *ub, int *outcome,
                       int *lp_status) {
  Model *m = ctx->model;
  if (gen->pass_link) gen->pass_link->nbounds = 0;
  const int k0 = cp_num_cuts(m);
  *outcome = 0;
  const lpdata &lp = ctx->lp;
  const int n = lp.ncols, mr = lp.nrows;
  for (int i = 0; i < mr; ++i) gen->cand_list[i] = 0;
  if (ctx->ip.n_int == 0 || !(cut_level & (16 | 32)) || !lp.row_class || !lp.arow) return 0;
  const double *x = ctx->lp_sol.primal;
  double xs = 0;
  if (!x || ipdata_is_x_int(&ctx->ip, x, &xs, ctx->inttol, ctx->relinttol)) return 0;
  std::vector<int> marker(n, 0);
  setup_disagg_marker(ctx, lb, ub, x, marker.data());
  std::vector<int> cst, rst;
  bool saved = false;
  if (!ctx->no_basis && !nlp_mode(ctx)) {
    cst.resize(std::max(m->nVars, 1));
    rst.assign((size_t)m->nCons + k0 + 1, 0);
    saved = VQgetBasis(m, cst.data(), rst.data()) == 0;
  }
  int R = 0;
  const double *rhs = lp.rhs ? lp.rhs : m->padB;
  auto cls = [&](int i) { return (int)(unsigned char)lp.row_class[i]; };
  if (cut_level & 16) {
    for (int i = 0; i < mr && *maxcut - R > 0; ++i) {
      const int c = cls(i);
      if (c != 26 && c != 6) continue;
      int sign = lp.row_sense[i];
      if (sign == -2) continue;
      if (sign == 0) sign = c == 26 ? -1 : 1;
      int got = 0;
      make_all_planloc_row(ctx, i, *maxcut, x, lb, ub, &got, sign);
      R += got;
      stats->n_planloc += got;
    }
    for (int i = 0; i < mr && *maxcut - R > 0; ++i) {
      if (cls(i) != 36 || lp.row_sense[i] == -2) continue;
      int sign = lp.row_sense[i];
      if (sign == 0) {
        sign = 1;
        for (int p = lp.arow->adjlist[i]; p < lp.arow->adjlist[i + 1]; ++p)
          if (lp.arow->val[p] == -1 && lb[lp.arow->ind[p]] == 0 && ub[lp.arow->ind[p]] == 1) sign = -1;
      }
      int got = 0;
      make_all_gen_planloc_row(ctx, i, *maxcut, x, lb, ub, &got, sign);
      if (got) gen->cand_list[i] = 1;
      R += got;
      stats->n_planloc += got;
    }
  }
  if (cut_level & 32) {
    for (int i = 0; i < mr && *maxcut - R > 0; ++i) {
      const int c = cls(i);
      if (!(c == 27 || c == 19 || c == 7 || (c == 20 && std::fabs(rhs[i]) < ctx->zero_tol))) continue;
      if (lp.row_sense[i] == -2) continue;
      const int sign = lp.row_sense[i] < 0 ? -1 : 1;
      int got = 0;
      add_all_disagg_cut(ctx, i, *maxcut, x, lb, ub, &got, sign, marker.data());
      R += got;
      stats->n_disagg += got;
    }
  }
  if (lp.col_flags)
    for (int j = 0; j < n; ++j) lp.col_flags[j] &= ~LPD_COL_GUB;
  const bool have_bounds = gen->pass_link && gen->pass_link->nbounds > 0;
  int status = 0;
  if (R < 1 && !have_bounds) return 0;
  if (bnb_increase_work(ctx)) return 2001;
  if (have_bounds && insert_simple_bounds(ctx, gen->pass_link, gen->row_rhs, ctx->iwork) < 0) {
    *outcome = 1;
    *lp_status = 3;
    return 0;
  }
  if (saved) VQloadBasis(m, cst.data(), rst.data());
  ctx->warm_start = (n / (mr + 1) > 100 || (R > 1000 && ctx->topopt == 3)) ? 0 : 2;
  if (lp.col_flags)
    for (int j = 0; j < n; ++j) lp.col_flags[j] &= ~0x1000;
  auto book = [&](int r) {
    *numcuts += r;
    *maxcut -= r;
    *budget2 -= r;
    *count2 += r;
  };
  auto delete_slack = [&]() {
    // Slack cuts of this pass go again; the LP is re-solved.
    std::vector<CutSlackPair> found(std::max(mr + n, 1));
    int count = 0;
    cp_check_for_inactive_cuts(m, ctx->lp_sol.primal, lb, ub, found.data(), &count, ctx->feas_tol,
                               (int)found.size(), 1);
    std::vector<int> del;
    for (int q = 0; q < count; ++q)
      if (found[q].k >= k0) del.push_back(found[q].k);
    if (del.empty()) return 0;
    if (delete_cut_set(ctx, (int)del.size(), del.data())) return 2015;
    const int l = cut_resolve_lp(ctx, 112);
    if (l == 2023 || l == 2017) return l;
    const int d = (int)del.size();
    R -= d;
    *maxcut += d;
    *numcuts -= d;
    *budget2 = std::min(*budget2 + d, *maxcut);
    *count2 -= d;
    return 0;
  };
  int i = 0, lps = 0;
  for (;; ++i) {
    lps = cut_resolve_lp(ctx, 113);
    *lp_status = lps;
    if (lps == 2023 || lps == 2017) {
      if (i == 0) book(R);
      return lps;
    }
    if (lps == 1 || lps == 2) {
      if (i == 0) book(R);
      const double z = ctx->lp_sol.objective * lp.obj_sign;
      if ((status = bnb_update_global_bound(ctx, ctx->lp_sol.primal, 0, 1, 0, 10, z, ctx->time_limit)) != 0)
        return status;
      if (ipdata_is_x_int(&ctx->ip, ctx->lp_sol.primal, &xs, ctx->inttol, ctx->relinttol)) {
        int out = 0;
        status = bnb_update_ipsol(ctx, ctx->lp_sol.primal, nullptr, 1, 1, 1, ctx->lp_sol.objective, -1.0, &out, 4);
        if (!status && out) status = bnb_incumbent_stop(ctx, out);
        *outcome = 1;
        return status;
      }
    } else {
      break;
    }
    if (rounding && ctx->ip.frac_list) {
      int near = 0, ff = 0, ok = 0;
      const int nf = ipdata_x_vio_list(&ctx->ip, ctx->lp_sol.primal, ctx->ip.frac_list, &near, &ff, ctx->inttol,
                                       ctx->relinttol);
      const int hr = bnb_try_round_solution(ctx, ctx->lp_sol.primal, ctx->ip.frac_list, nf, ctx->lp_sol.objective,
                                            nullptr, nullptr, &ok, 100, 5);
      if (hr) return hr;
    }
    if (R < 1) goto done;
    if (bnb_check_if_opt(ctx)) {
      *outcome = 2;
      status = delete_slack();
      goto done;
    }
    if (i > 9) {
      status = delete_slack();
      goto done;
    }
    setup_ivbnd2(ctx, gen, ctx->lp_sol.primal, 0);
    if (!check_slack_disagg_cuts(ctx, gen, ctx->lp_sol.primal, 1e-6)) {
      status = delete_slack();
      goto done;
    }
    if (lp.col_flags)
      for (int j = 0; j < n; ++j) lp.col_flags[j] &= ~0x1000;
    ctx->warm_start = 2;
  }
  // The re-solve ended neither optimal nor infeasible: take the cuts back.
  if (lps == 10 || lps == 3) {
    *outcome = 1;
    return 0;
  }
  if (R > 0) {
    if (delete_cuts(ctx, cp_num_cuts(m) - k0, nullptr)) return 2015;
    if (i > 0) book(-R);
    R = 0;
  }
  ctx->warm_start = 2;
  if (saved) VQloadBasis(m, cst.data(), rst.data());
  lps = cut_resolve_lp(ctx, 113);
  *lp_status = lps;
  if (lps == 2023 || lps == 2017) return lps;
  return 0;
done:
  if (R != 0) {
    if (m->mipsol && !ctx->sub_search) ++m->mipsol->nCutPass;
    if (lp.col_flags)
      for (int j = 0; j < n; ++j) lp.col_flags[j] &= ~0x1000;
    if (ctx->print_level > 1 && !ctx->sub_search && m->logFunc && !status) {
      ctx->cut_pass_on = 1;
      status = print_banner(ctx, 0, 207, ctx->time_limit);
      ctx->cut_pass_on = 0;
    }
  }
  return status;
}
