// Basis condition of a simplex instance: the 1-norm condition estimate of the
// basis matrix from a few solves against its LU factors, the reaction to a
// large estimate (a higher LU pivot tolerance, or the slack basis), and the
// slack (identity) basis every fallback starts from.
#include <cmath>
#include <cstdlib>

#include "bnb/lt_timer.h"
#include "clib/base/model.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"
#include "clib/simplex/splex_pam.h"

namespace {

constexpr const char *kFile = "spx_cond.cpp";

struct Vec {
  svec v{};
  bool make(int m) {
    v.ind = static_cast<int *>(std::malloc(sizeof(int) * static_cast<size_t>(m + 1)));
    v.val = static_cast<double *>(std::calloc(static_cast<size_t>(m + 1), sizeof(double)));
    return v.ind && v.val;
  }
  ~Vec() {
    std::free(v.ind);
    std::free(v.val);
  }
  // Dense value of position i whether the solve left the result sparse or dense.
  void densify(int m, double *out) const {
    for (int i = 0; i < m; ++i) out[i] = 0.0;
    if (v.top >= 0) {
      for (int k = 0; k < v.top; ++k) out[v.ind[k]] = v.val[k];
    } else {
      for (int i = 0; i < m; ++i) out[i] = v.val[i];
    }
  }
};

}  // namespace

int vqi_get_basis_cond1est(glp *g) {
  if (!g) return 0;
  const int st = VQI_lu_stat(g);
  if (st == 1 || st == 3) {
    g->cond1est = 1e29;
    return 0;
  }
  const int m = g->m;
  if (m <= 0) return 0;
  Vec in, out;
  double *y = static_cast<double *>(std::malloc(sizeof(double) * static_cast<size_t>(m)));
  if (!in.make(m) || !out.make(m) || !y) {
    std::free(y);
    return 0;
  }
  double s = 0.0, prev_s = 0.0;
  int prev_j = -1;
  for (int i = 0; i < m; ++i) in.v.val[i] = 1.0 / m;
  for (int k = 1;; ++k) {
    in.v.top = -1;
    if (VQI_lu_ftran(g, &in.v, &out.v, 0) != 0) break;
    out.densify(m, y);
    s = 0.0;
    for (int i = 0; i < m; ++i) s += std::fabs(y[i]);
    if (k > 1 && prev_s >= s) {
      s = prev_s > s ? prev_s : s;
      break;
    }
    for (int i = 0; i < m; ++i) in.v.val[i] = y[i] < 0.0 ? -1.0 : 1.0;
    in.v.top = -1;
    if (VQI_lu_btran(g, &in.v, &out.v) != 0) break;
    if (k == 5) break;
    out.densify(m, y);
    int j = 0;
    for (int i = 1; i < m; ++i)
      if (std::fabs(y[i]) > std::fabs(y[j])) j = i;
    if (j == prev_j) break;
    prev_j = j;
    prev_s = s;
    for (int i = 0; i < m; ++i) in.v.val[i] = 0.0;
    in.v.val[j] = 1.0;
  }
  double bn = 0.0;
  for (int p = 0; p < m; ++p) {
    const int v = g->bhead[p];
    if (v < 0 || v >= g->n + g->m) continue;
    double cs = 0.0;
    const svcol &c = g->col[v];
    for (int k = 0; k < c.len; ++k) cs += std::fabs(c.val[k]);
    if (cs > bn) bn = cs;
  }
  g->bnorm1 = bn;
  g->cond1est = s * bn;
  std::free(y);
  return 0;
}

void VQI_spx_set_biden(glp *g, int *status, int *header) {
  if (!g || !status) return;
  const int n = g->n, m = g->m;
  for (int j = 0; j < n; ++j) {
    if (g->lo[j] <= -g->inf && g->up[j] >= g->inf) status[j] = BAS_FREE;
    else if (g->lo[j] == g->up[j]) status[j] = BAS_FIXED;
    else status[j] = BAS_LOWER;
  }
  for (int i = 0; i < m; ++i) {
    if (header) {
      status[n + i] = i;
      header[i] = n + i;
    } else {
      status[n + i] = 0;
    }
  }
  if (g->objrow_keep && !(g->sflags & SFLAG_OBJCUT) && status == g->bpos && n > 0 && m > 0 &&
      g->bpos[n - 1] < 0) {
    int pos = -1;
    vqi_spx_baschg(g, n - 1, n + m - 1, BAS_LOWER, &pos);
  }
  VQlogmod(g->model, g->prtfg,
           status == g->bpos ? "\nSetting identity matrix (I) as initial basis (bhash=%llx)."
                             : "\nSetting identity matrix (I) as fallback basis (bhash=%llx).",
           static_cast<unsigned long long>(g->bhash));
}

void VQI_spx_set_biden2(glp *g, int *status, int *header) {
  if (!g || !status) return;
  const int n = g->n, m = g->m;
  for (int j = 0; j < n; ++j) {
    if (g->lo[j] <= -g->inf && g->up[j] >= g->inf) status[j] = BAS_FREE;
    else if (g->lo[j] == g->up[j]) status[j] = BAS_UPPER;
    else status[j] = BAS_LOWER;
  }
  for (int i = 0; i < m; ++i) {
    if (header) {
      status[n + i] = i;
      header[i] = n + i;
    } else {
      status[n + i] = 0;
    }
  }
}

bool vqi_spx_mip_reopt(const glp *g) {
  const Model *model = g ? g->model : nullptr;
  return model && model->SplexPam && model->SplexPam->in_mip && (g->sflags & SFLAG_REOPT);
}

int vqi_check_condest(glp *g, int *fellback) {
  if (!g) return 2010;
  Model *model = g->model;
  const int pr = g->prtfg;
  int lust = VQI_lu_stat(g);
  const int psize = VQI_lu_eta_size(g);
  VQlogmod(model, pr, "\nChecking condest of B (psize=%d, stat=%d) ...", psize, lust);
  int e;
  if (psize > 0 || lust == 5) {
    VQlogmod(model, pr, "\nFactoring B ...");
    e = VQI_lu_fact(g);
  } else {
    e = lust;
  }
  bool unstable = false;
  if (e != 0) {
    if (pr) {
      VQlogmod(model, pr, "\nWARNING: Factorization failed. ");
      VQlogmod(model, pr, " rcond(B)   : %g", g->rcond);
      VQlogmod(model, pr, " cond2est(B): %g", g->cond2est);
      VQlogmod(model, pr, " cond4est(B): %g", g->cond4est);
      VQlogmod(model, pr, " rank       : %d (%d)", VQI_lu_get_rank(g), g->m);
    }
    if (g->basrecov != 2 && VQI_lu_stat(g) == 1) {
      int nf = 0, nart = 0;
      e = recover_basis2(g, &nf, &nart);
    }
    if (e == 0 || e == 2 || e == 4) return e;
    unstable = true;
  } else {
    VQlogmod(model, pr, "\nComputing condest of B ...");
    vqi_get_basis_cond1est(g);
    if (pr) {
      VQlogmod(model, pr, " cond1est(B): %g", g->cond1est);
      VQlogmod(model, pr, " cond2est(B): %g", g->cond2est);
      VQlogmod(model, pr, " cond4est(B): %g", g->cond4est);
    }
    const double c = g->cond1est;
    double t = -1.0;
    if (c > 1e20 || (c > 1e15 && g->cond2est > 1e15)) {
      e = 3;
      unstable = true;
    } else if (c > 1e10 && c < 1e15) {
      t = g->mkweps > 0.375 ? g->mkweps : 0.375;
    } else if (c > 1e7 && c < 1e10) {
      t = g->mkweps > 0.1825 ? g->mkweps : 0.1825;
    } else {
      return 0;
    }
    if (!unstable) {
      if (t >= 0.001 && t <= 0.9) {
        int rc = VQI_lu_set_dpar(g, LUOPT_EPS_PIVREL, t);
        if ((rc == 0 || rc == 2010) && pr)
          VQlogmod(model, pr, "\n%c%6d %8.0f : new mkweps:%g, fiter:%d, rcond:%g, cond2est:%g, file=%s(%d)",
                   g->phasechr, g->nfact, g->iter, t, g->fiter, g->rcond, g->cond2est, kFile,
                   __LINE__);
      }
      return 0;
    }
  }
  (void)unstable;
  VQlogmod(model, pr, " (*unstable*)");
  if (!fellback) return e;
  VQlogmod(model, pr, "\nWARNING: current basis is ill-conditioned, falling back to identity matrix (I)");
  VQI_spx_set_biden(g, g->bpos, g->bhead);
  g->ceps = g->ceps0;
  g->reps = g->reps0;
  g->cond1est = 1.0;
  *fellback = 1;
  return 0;
}
