// Dual feasibility checks of a node LP result: an optimal simplex result
// with small dual infeasibilities is not a proven bound, so before a node is
// pruned on it the search measures the infeasibility relative to the
// objective, tries to prove a Lagrangian bound from the reduced costs, row
// duals and column bounds, and otherwise reports the node as contradictory or
// solves it again unscaled. cal_bTy gives the row part of the dual objective
// and whether it may serve as a bound.
#include <algorithm>
#include <cmath>

#include "bnb/search/search.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

constexpr double kInf = 1e30;

bool lb_finite(double l) { return l > -kInf; }
bool ub_finite(double u) { return u < kInf; }

int model_rows(const BnbContext *ctx) { return ctx->model ? ctx->model->nCons : 0; }

double rel_amount(double w, double c, int ncols) {
  double ac = std::fabs(c);
  if (ac < 1) return w;
  if (w > 1e-11 * ac) return w / std::max(1.0, std::sqrt(ac / std::max(ncols, 1)));
  return 0;
}

// Sign violation of a row dual (internal sense) by row type.
double row_violation(char type, double y, double tol) {
  if (type == 'N') return std::fabs(y) > tol ? std::fabs(y) : 0;
  if (type == 'G') return y < -tol ? -y : 0;
  if (type == 'L') return y > tol ? y : 0;
  return 0;
}

}  // namespace

double cal_rel_dual_feas(BnbContext *ctx) {
  Model *m = ctx->model;
  if (ctx->lp.has_nonlinear || !m || !m->sol || !m->sol->padDj) return ctx->lp_dinf;
  const double tol = std::min(ctx->feas_tol, 1e-7);
  const double s = ctx->lp.obj_sign;
  const int n = ctx->lp.ncols;
  const int *cst = m->sol->panColBasis;
  double g = 0, sum = 0;
  for (int j = 0; j < n; ++j) {
    double d = m->sol->padDj[j];
    if (std::fabs(d) <= tol) continue;
    double o = d * s, l = m->padL[j], u = m->padU[j];
    int b = cst ? cst[j] : 0;
    bool lf = lb_finite(l), uf = ub_finite(u);
    double w = 0, bound = 0;
    bool nonbasic = b < 0;
    if (!lf && !uf) {
      w = std::fabs(o);
      nonbasic = false;
    } else if (lf && !uf && o < 0) {
      w = -o, bound = l;
    } else if (b == -1 && o < 0) {
      w = -o, bound = l;
    } else if (uf && !lf && b != -1 && o > 0) {
      w = o, bound = u;
    } else if (lf && uf && b == -2 && o > 0) {
      w = o, bound = u;
    }
    if (w == 0) continue;
    if (nonbasic) sum += std::fabs(o * bound);
    g = std::max(g, rel_amount(w, m->padC[j], n));
  }
  if (g <= tol && m->sol->padY && m->pszConTypes) {
    for (int i = 0; i < model_rows(ctx); ++i) g = std::max(g, row_violation(m->pszConTypes[i], m->sol->padY[i] * s, tol));
  }
  double obj = 0;
  VQgetObjective(m, &obj);
  return sum < std::fabs(obj) * 1e-8 ? std::max(ctx->lp_opttol, g) : ctx->lp_dinf;
}

int make_dual_feas(BnbContext *ctx, double *bound, double *dual_infeas, int cutoff_armed, double cutoff) {
  Model *m = ctx->model;
  if (ctx->lp.has_nonlinear || !m || !m->sol || !m->sol->padDj) return 0;
  const double tol = std::min(ctx->feas_tol, 1e-7);
  const double s = ctx->lp.obj_sign;
  const int n = ctx->lp.ncols;
  double L = 0, h = 0, r = 0, wrong = 0;
  for (int j = 0; j < n; ++j) {
    double d = m->sol->padDj[j];
    if (std::fabs(d) <= tol) continue;
    double o = d * s, l = m->padL[j], u = m->padU[j];
    bool lf = lb_finite(l), uf = ub_finite(u);
    if (lf && uf) {
      L += o >= 0 ? o * l : o * u;
    } else if (!lf && !uf) {
      h = std::max(h, std::fabs(o));
    } else if ((uf && o > 0) || (lf && o < 0)) {
      double b = uf ? u : l;
      wrong += std::fabs(o * b);
      h = std::max(h, std::fabs(o));
      r = std::max(r, rel_amount(std::fabs(o), m->padC[j], n));
    } else {
      L += o * (uf ? u : l);
    }
  }
  double obj = 0;
  VQgetObjective(m, &obj);
  if (r <= tol && wrong <= std::fabs(obj) * 1e-8) h = r;
  if (h <= tol && m->sol->padY && m->padB && m->pszConTypes) {
    for (int i = 0; i < model_rows(ctx); ++i) {
      double y = m->sol->padY[i];
      L += m->padB[i] * y * s;
      h = std::max(h, row_violation(m->pszConTypes[i], y * s, tol));
    }
  }
  *bound = L * s + ctx->lp.obj_const;
  *dual_infeas = h;
  if (h >= tol) return 0;
  if (std::fabs(*bound - obj) <= (std::fabs(obj) + 1) * ctx->relopttol) return 1;
  return (cutoff_armed && *bound * s >= s * cutoff) ? 1 : 0;
}

double cal_bTy(BnbContext *ctx, int *invalid, int node_status) {
  *invalid = 0;
  Model *m = ctx->model;
  if (!m || !m->sol) {
    *invalid = 1;
    return 0;
  }
  double v = 0;
  VQgetObjective(m, &v);
  const double s = ctx->lp.obj_sign;
  if (m->sol->padDj) {
    for (int j = 0; j < ctx->lp.ncols; ++j) {
      double d = m->sol->padDj[j];
      if (d * s < 0 && ub_finite(m->padU[j])) v -= d * m->padU[j];
      else if (lb_finite(m->padL[j])) v -= d * m->padL[j];
    }
  }
  if (ctx->orig_rhs_on && ctx->orig_rhs && m->padB) {
    for (int i = 0; i < std::min(ctx->lp.nrows, m->nCons); ++i)
      if (m->padB[i] != ctx->orig_rhs[i]) {
        *invalid = 1;
        return v;
      }
    return v;
  }
  bool linear_cutoff = !ctx->lp.has_nonlinear && node_status == 10;
  if ((linear_cutoff || ctx->cut_branch_count > 0 || ctx->ivb_coef_count != 0) && m->cutpool && m->cutpool->num_cuts > 0) {
    // Cut rows may carry changed coefficients: their duals make b'y doubtful.
    *invalid = 1;
    return v;
  }
  if (ctx->ivb_coef_count != 0 && ctx->lp.row_flags && m->sol->padY) {
    for (int i = 0; i < ctx->lp.nrows; ++i)
      if ((ctx->lp.row_flags[i] & 0x80000) && std::fabs(m->sol->padY[i]) > ctx->zero_tol) {
        *invalid = 1;
        break;
      }
  }
  return v;
}

int check_feas(BnbContext *ctx, int *status, int *solve_rc, int *suspicious, int method, int lp_status,
               double deadline, int retry_mode, int *proved, int) {
  *proved = 0;
  if (lp_status != 1 && lp_status != 2) return 0;
  const double big = std::max(ctx->feas_tol, ctx->lp_opttol);
  double b = 0, h = 0;
  if ((method != 1 && method != 2) || ctx->scaling_state == 2) {
    if ((method == 1 || method == 2) && ctx->lp_dinf > big && ctx->feas_tol >= ctx->lp_pinf &&
        make_dual_feas(ctx, &b, &h, 0, 0))
      *proved = 1;
    return 0;
  }
  if (ctx->lp_dinf > big && ctx->feas_tol >= ctx->lp_pinf) {
    double r = cal_rel_dual_feas(ctx);
    if (r <= ctx->lp_opttol) {
      ctx->lp_dinf = r;
      *proved = 1;
      return 0;
    }
    if (make_dual_feas(ctx, &b, &h, 0, 0)) {
      *proved = 1;
      return 0;
    }
  }
  bool bad = ctx->lp_dinf > 10 * big || ctx->lp_pinf > 10 * ctx->feas_tol;
  if (!bad) return 0;
  *suspicious = 1;
  if (ctx->global_bound > -1e30 && retry_mode != 0) {
    *status = 50;
    return 1;
  }
  // Solve again from scratch without scaling, within half of the time left.
  Model *m = ctx->model;
  int scale = 1;
  VQgetModelIntParameter(m, VQ_IPARAM_LP_SCALE, &scale);
  VQsetModelIntParameter(m, VQ_IPARAM_LP_SCALE, 0);
  VQfreeSolverMemory(m);
  int rc = bnb_do_the_opt(ctx, method, 1, 1, 1, 1000000, bnb_half_time_left(ctx, deadline));
  *solve_rc = rc == 2017 ? 0 : rc;
  VQsetModelIntParameter(m, VQ_IPARAM_LP_SCALE, scale);
  return 0;
}
