// Matrix scaling of a simplex instance: rows and structural columns are
// multiplied by powers of two (repeated geometric-mean passes, then one
// equilibration pass), costs, right-hand sides and bounds follow, the
// objective may get a further factor, and the phase-1 penalty bigM is set to
// the objective's magnitude. The scaled ranges go into the model statistics.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "bnb/bandb_pam.h"
#include "clib/base/model.h"
#include "clib/base/params.h"
#include "clib/simplex/model_stats.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"

namespace {

// The power of two that brings a positive measure v into [1, 2].
double pow2_factor(double v) {
  if (!(v > 0.0) || !std::isfinite(v) || (v >= 1.0 && v <= 2.0)) return 1.0;
  int e;
  double mant = std::frexp(v, &e);  // v = mant * 2^e, mant in [0.5, 1)
  if (v > 2.0) {
    int k = (mant == 0.5) ? e - 1 : e;  // smallest k with v <= 2^k
    return std::ldexp(1.0, 1 - k);
  }
  return std::ldexp(1.0, 1 - e);  // smallest 2^k with 2^k v >= 1
}

// Report lines of the scaler go straight to the model's log relay.
void slog(Model *model, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void slog(Model *model, const char *fmt, ...) {
  if (!model || !model->logFunc) return;
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  model->logFunc(model, buf, model->logData);
}

inline double ratio(double hi, double lo) { return lo != 0.0 ? hi / lo : 0.0; }

void log_bigm(glp *g, double factor, int line) {
  VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : new bigM:%e (factor:%e), file=%s(%d)", 'X',
           g->nfact, g->iter, g->bigM, factor, "spx_scale.cpp", line);
}

struct Work {
  double *r = nullptr, *s = nullptr, *rf = nullptr, *cf = nullptr, *rmin = nullptr,
         *rmax = nullptr;
  void free_all() {
    std::free(r); std::free(s); std::free(rf); std::free(cf); std::free(rmin); std::free(rmax);
    r = s = rf = cf = rmin = rmax = nullptr;
  }
};

}  // namespace

void vqi_scale_slack_bnds(int m, int n, double *lo, double *up, double inf, const double *r, int inverse) {
  for (int i = 0; i < m; ++i) {
    const int64_t k = int64_t{n} + i;
    const double f = inverse ? 1.0 / r[i] : r[i];
    if (lo[k] > -inf) lo[k] *= f;
    if (up[k] < inf) up[k] *= f;
  }
}

int vqi_chuz_scal(glp *g) {
  if (g && g->scale == -1) g->scale = 1;
  return 0;
}

int hyb_scaler(int m, int n, svcol *col, double *lo, double *up, double *rhs, double *cost,
               double inf, int prlevel, int dorows, int docols, glp *g) {
  Model *model = g->model;
  Work w;
  size_t mm = static_cast<size_t>(m > 0 ? m : 1), nn = static_cast<size_t>(n > 0 ? n : 1);
  w.r = static_cast<double *>(std::malloc(mm * sizeof(double)));
  w.s = static_cast<double *>(std::malloc(nn * sizeof(double)));
  w.rf = static_cast<double *>(std::malloc(mm * sizeof(double)));
  w.cf = static_cast<double *>(std::malloc(nn * sizeof(double)));
  w.rmin = static_cast<double *>(std::malloc(mm * sizeof(double)));
  w.rmax = static_cast<double *>(std::malloc(mm * sizeof(double)));
  if (!w.r || !w.s || !w.rf || !w.cf || !w.rmin || !w.rmax) {
    w.free_all();
    return -1;
  }
  for (int i = 0; i < m; ++i) w.r[i] = 1.0;
  for (int j = 0; j < n; ++j) w.s[j] = 1.0;

  double limit = 1e30;
  if (model && model->SplexPam && model->SplexPam->in_mip && model->BandBPam &&
      model->BandBPam->mip_scaling_bound >= 0)
    limit = model->BandBPam->mip_scaling_bound;
  const char *vtype = model ? model->pszVarTypes : nullptr;
  const int nmodel = model ? model->nVars : 0;

  // Column factor f for column j; applies the floor of sub-problem columns.
  auto col_factor = [&](int j, double f) {
    if (limit < 1e30 && f < 1.0) {
      bool cont = !vtype || j >= nmodel || vtype[j] == 'C';
      if (!cont && lo[j] > -inf && up[j] < inf && up[j] - lo[j] < limit &&
          w.s[j] * f < 0.015625)
        f = 0.015625 / w.s[j];
    }
    return f;
  };

  if (prlevel > 0) slog(model, "\nScaling LP data (c,A,b,l,u)...");
  if (prlevel >= 6) slog(model, "\nAbs. Ranges (Or): %12s  %12s  %12s", "Min.", "Max.", "Condition.");

  double prev = inf;
  double amax, amin, cmax, cmin;
  for (int pass = 0; pass < 10; ++pass) {
    coemax(n, m, col, cost, &amax, &amin, &cmax, &cmin);
    double rat = ratio(amax, amin);
    if (prlevel >= 6)
      slog(model, "\nScaling geo. (A): %s  %s  %s %s", VQS_FormatDou(model, 0, 12, 5, amin),
           VQS_FormatDou(model, 1, 12, 5, amax), VQS_FormatDou(model, 2, 12, 5, rat),
           VQS_BadScaleMessage(model, 3, rat, 1e-9));
    if (pass == 0) g->acond_pre = rat;
    if (prev - rat < 0.05 * prev) break;
    prev = rat;

    int changed = 0;
    for (int i = 0; i < m; ++i) {
      w.rmin[i] = 1e300;
      w.rmax[i] = 0.0;
    }
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < col[j].len; ++k) {
        int i = col[j].ind[k];
        double a = std::fabs(col[j].val[k]);
        if (a < w.rmin[i]) w.rmin[i] = a;
        if (a > w.rmax[i]) w.rmax[i] = a;
      }
    if (dorows) {
      for (int i = 0; i < m; ++i) {
        double p = w.rmax[i] > 0.0 ? w.rmin[i] * w.rmax[i] : 0.0;
        double f = pow2_factor(std::sqrt(p));
        w.rf[i] = f;
        w.r[i] *= f;
        if (f != 1.0) ++changed;
      }
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < col[j].len; ++k) col[j].val[k] *= w.rf[col[j].ind[k]];
    }
    if (docols) {
      for (int j = 0; j < n; ++j) {
        double cmn = 1e300, cmx = 0.0;
        for (int k = 0; k < col[j].len; ++k) {
          double a = std::fabs(col[j].val[k]);
          if (a < cmn) cmn = a;
          if (a > cmx) cmx = a;
        }
        double p = cmx > 0.0 ? cmn * cmx : 0.0;
        double f0 = pow2_factor(std::sqrt(p));
        if (f0 != 1.0) ++changed;
        double f = col_factor(j, f0);
        w.s[j] *= f;
        if (f != 1.0)
          for (int k = 0; k < col[j].len; ++k) col[j].val[k] *= f;
      }
    }
    if (!docols || !dorows) break;
    if (10 * changed < m + n) break;
  }

  // Equilibration.
  if (dorows) {
    for (int i = 0; i < m; ++i) w.rmax[i] = 0.0;
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < col[j].len; ++k) {
        double a = std::fabs(col[j].val[k]);
        if (a > w.rmax[col[j].ind[k]]) w.rmax[col[j].ind[k]] = a;
      }
    for (int i = 0; i < m; ++i) {
      w.rf[i] = pow2_factor(w.rmax[i]);
      w.r[i] *= w.rf[i];
    }
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < col[j].len; ++k) col[j].val[k] *= w.rf[col[j].ind[k]];
  }
  if (docols) {
    for (int j = 0; j < n; ++j) {
      double cmx = 0.0;
      for (int k = 0; k < col[j].len; ++k) cmx = std::fmax(cmx, std::fabs(col[j].val[k]));
      double f = col_factor(j, pow2_factor(cmx));
      w.s[j] *= f;
      if (f != 1.0)
        for (int k = 0; k < col[j].len; ++k) col[j].val[k] *= f;
    }
  }

  // Bounds, costs and right-hand sides follow the factors.
  double smax = 1.0, slog_sum = 0.0;
  for (int j = 0; j < n; ++j) {
    if (lo[j] > -inf) lo[j] /= w.s[j];
    if (up[j] < inf) up[j] /= w.s[j];
    cost[j] *= w.s[j];
    if (w.s[j] > smax) smax = w.s[j];
    slog_sum += std::log(w.s[j]);
  }
  g->cscale_norm = smax;
  g->cscale_geo = n > 0 ? std::exp(slog_sum / n) : 1.0;
  double rmx = 1.0, rlog_sum = 0.0;
  vqi_scale_slack_bnds(m, n, lo, up, inf, w.r, 0);
  for (int i = 0; i < m; ++i) {
    rhs[i] *= w.r[i];
    if (w.r[i] > rmx) rmx = w.r[i];
    rlog_sum += std::log(w.r[i]);
  }
  g->rscale_norm = rmx;
  g->rscale_geo = m > 0 ? std::exp(rlog_sum / m) : 1.0;

  // Objective factor.
  int result = 0;
  coemax(n, m, col, cost, &amax, &amin, &cmax, &cmin);
  double bmax, bmin, lmax, lmin, umax, umin;
  coemaxv(n, m, rhs, lo, up, inf, &bmax, &bmin, &lmax, &lmin, &umax, &umin);
  double f = 1.0;
  if (g->oprfree_40) {
    if (cmax == 1e-100) {
      f = 1.0;
    } else if (cmax > 1e8 * cmin) {
      f = 1.0;
      result = 1;
    } else {
      f = pow2_factor(cmax);
    }
  }
  if (g->oprfree_40 && f > 0.001 && f != 1.0) {
    g->oscal = f;
    for (int j = 0; j < n; ++j) cost[j] *= f;
    cmax *= f;
    cmin *= f;
  } else {
    g->oscal = 1.0;
  }

  ModelStats *st = model ? model->stats : nullptr;
  if (st) {
    st->a_max_sc = amax; st->a_min_sc = amin;
    st->c_max_sc = cmax; st->c_min_sc = cmin;
    st->b_max_sc = bmax; st->b_min_sc = bmin;
    st->l_max_sc = lmax; st->l_min_sc = lmin;
    st->u_max_sc = umax; st->u_min_sc = umin;
    if (ratio(amax, amin) > 1.0 / 1e-9) st->badscale_sc |= 1u;
    if (ratio(cmax, cmin) > 1.0 / 1e-12) st->badscale_sc |= 16u;
    if (ratio(bmax, bmin) > 1.0 / 1e-12) st->badscale_sc |= 2u;
    if (ratio(lmax, lmin) > 1.0 / 1e-12) st->badscale_sc |= 4u;
    if (ratio(umax, umin) > 1.0 / 1e-12) st->badscale_sc |= 8u;
  }

  if (prlevel >= 6)
    slog(model, "\nScaling equ. (A): %s  %s  %s %s\n", VQS_FormatDou(model, 0, 12, 5, amin),
         VQS_FormatDou(model, 1, 12, 5, amax), VQS_FormatDou(model, 2, 12, 5, ratio(amax, amin)),
         VQS_BadScaleMessage(model, 3, ratio(amax, amin), 1e-9));
  if (prlevel >= 5) {
    slog(model, "\nAbs. Ranges (Sc): %12s  %12s  %12s", "Min.", "Max.", "Condition");
    struct Line { const char *fmt; double lo, hi, tol; } lines[] = {
        {"\nMatrix Coef. (A): %s  %s  %s %s", amin, amax, 1e-9},
        {"\nObj. Vector  (c): %s  %s  %s %s", cmin, cmax, 1e-12},
        {"\nRHS Vector   (b): %s  %s  %s %s", bmin, bmax, 1e-12},
        {"\nLower Bounds (l): %s  %s  %s %s", lmin, lmax, 1e-12},
        {"\nUpper Bounds (u): %s  %s  %s %s", umin, umax, 1e-12}};
    for (const Line &l : lines) {
      double r = ratio(l.hi, l.lo);
      slog(model, l.fmt, VQS_FormatDou(model, 0, 12, 5, l.lo), VQS_FormatDou(model, 1, 12, 5, l.hi),
           VQS_FormatDou(model, 2, 12, 5, r), VQS_BadScaleMessage(model, 3, r, l.tol));
    }
    slog(model, "\n");
  }

  std::free(g->rscale);
  std::free(g->cscale);
  g->rscale = w.r;
  g->cscale = w.s;
  w.r = w.s = nullptr;
  w.free_all();
  return result;
}

int VQI_spx_mscale(glp *g) {
  if (!g) return 2010;
  Model *model = g->model;
  int plevel = 0;
  if (model && model->SplexPam) plevel = model->SplexPam->lp_printlevel;
  const ModelStats *st = model ? model->stats : nullptr;
  g->acond = g->acond_pre = (st && st->a_min != 0.0) ? st->a_max / st->a_min : 0.0;
  g->rscale_norm = g->cscale_norm = g->rscale_geo = g->cscale_geo = 1.0;
  g->oscal = 1.0;
  g->maxoc = st ? st->c_max : 0.0;
  g->minoc = st ? st->c_min : 0.0;
  // The penalty is measured against the objective afresh on every call (the
  // unscaled re-optimisation scales again): start from the loaded value, not
  // from the product of an earlier measurement.
  if (g->bigm0 <= 0.0) g->bigm0 = g->bigM;
  g->bigM = g->bigm0;

  int res = 0;
  const int n = g->n, m = g->m;
  if (g->scale >= 1) {
    int dorows = (g->scale == 1 || g->scale == 2);
    int docols = (g->scale == 1 || g->scale == 3);
    res = hyb_scaler(m, n, g->col, g->lo, g->up, g->rhs, g->cost, g->inf, plevel, dorows,
                     docols, g);
    if (res == -1) return 2001;
    g->sflags |= SFLAG_SCALED;
  }

  // Measure the (scaled) structural costs.
  double cmax = 0.0, lsum = 0.0;
  int lcnt = 0;
  for (int j = 0; j < n; ++j) {
    double a = std::fabs(g->cost[j]);
    if (a > cmax) cmax = a;
    if (a >= 2.220446049250313e-16) {
      lsum += std::log(a);
      ++lcnt;
    }
  }
  if (cmax == 0.0 || n == 0) cmax = 1.0;
  g->savgoc = lcnt > 0 ? std::exp(lsum / lcnt) : 1.0;
  const double t = (std::sqrt(cmax) + 1.0) * 1e-10;
  double cmin = 1e50;
  for (int j = 0; j < n; ++j) {
    double a = std::fabs(g->cost[j]);
    if (a >= t && a < cmin) cmin = a;
  }
  double cminp = cmax < cmin ? cmax : cmin;

  if (res == 1) {
    // The costs span more than eight decades: rescale the objective by a
    // power of ten around the reciprocal of their geometric mean.
    double f = 1.0 / g->savgoc;
    while (f < 1e-6) f *= 10.0;
    while (cminp * f < 1e-6) f *= 10.0;
    g->oscal = f;
    for (int j = 0; j < n; ++j) g->cost[j] *= f;
    cminp *= f;
    cmax *= f;
    ModelStats *mst = model ? model->stats : nullptr;
    if (mst) {
      mst->c_max_sc *= f;
      mst->c_min_sc *= f;
    }
    if (plevel > 0 && model && model->logFunc) {
      double r = cminp != 0.0 ? cmax / cminp : 0.0;
      slog(model, "\nRescaling    (c): %s  %s  %s %s (*)", VQS_FormatDou(model, 0, 12, 5, cminp),
           VQS_FormatDou(model, 1, 12, 5, cmax), VQS_FormatDou(model, 2, 12, 5, r),
           VQS_BadScaleMessage(model, 3, r, 1e-12));
      slog(model, "\nBadScale Measure: %d", mst ? static_cast<int>(mst->badscale_sc) : 0);
      slog(model, "\n");
    }
    g->bigM *= cmax;
    log_bigm(g, cmax, __LINE__);
    if (cmax > 1e7 * cminp && cmax < 1000.0) {
      g->bigM *= 1e4;
      log_bigm(g, 1e4, __LINE__);
      if (model && model->SplexPam) model->SplexPam->objrange_wide = 1;
    } else {
      if (model && model->SplexPam) model->SplexPam->objrange_wide = 0;
      if (cmax > 1e5 * cminp && cminp < 100.0) {
        g->bigM *= 100.0;
        log_bigm(g, 100.0, __LINE__);
      }
    }
  } else {
    g->bigM *= cmax;
    log_bigm(g, cmax, __LINE__);
    if (cmax > 1e5 * cminp && cminp < 100.0) {
      g->bigM *= 1000.0;
      log_bigm(g, 1000.0, __LINE__);
    }
  }
  g->smaxoc = cmax;
  g->sminoc = cminp;
  if (g->oscal < 0.1) {
    VQlogmod(model, g->prtfg,
             "\nWarning: turned off OSCAL_CEPS (scaling of ceps w.r.t. oscal). oscal:%g", g->oscal);
    g->oprfree_10 = 0;
    g->cepsoscal = 0;
  }
  return 0;
}
