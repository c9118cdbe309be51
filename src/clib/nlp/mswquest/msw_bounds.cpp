// Bound preprocessing of a multistart run: turns the model's variable bounds
// into the sampling box (optional tightening by the presolvers, clamping to
// the bound limit, which is raised when the model's own bounds lie beyond
// it), counts free and fixed variables, computes a seed value per variable
// and builds the free-variable order by which evaluation repairs rows.
#include <cmath>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/solve_dispatch.h"
#include "clib/nlp/mswquest/msw.h"

// The global optimiser's bound reduction (a later module); the stand-in
// tightens nothing.
int VQboundReduction(Model *model, double *lb, double *ub, int *out);

namespace {

constexpr double kCenterShift = 1.23456789e-7;

bool is_free(double l, double u) { return l <= -1e30 && u >= 1e30; }

int write_bounds(MSWenv *env) {
  const int n = env->nvars;
  for (Model *w : env->workers) {
    if (int rc = VQmodifyLowerBounds(w, n, env->colidx.data(), env->lb.data())) return rc;
    if (int rc = VQmodifyUpperBounds(w, n, env->colidx.data(), env->ub.data())) return rc;
  }
  return 0;
}

}  // namespace

void MSW_get_bnd_stats(MSWenv *env, const double *oL, const double *oU, const double *nL, const double *nU, int *tight,
                       int *loose) {
  int t = 0, l = 0;
  for (int j = 0; j < env->nvars; ++j) {
    const double d = (oU[j] - oL[j]) - (nU[j] - nL[j]);
    if (d > env->feastol) ++t;
    else if (d < -env->feastol) ++l;
  }
  if (tight) *tight = t;
  if (loose) *loose = l;
}

int build_free_order(Model *model, const double *lb, const double *ub, int *freeRow, int *freeVar, int *varmark,
                     int *count) {
  const int m = model->nCons, n = model->nVars;
  std::vector<std::vector<int>> lists((size_t)m);
  for (int i = 0; i < m; ++i) freeRow[i] = freeVar[i] = -1;
  int entries = 0;
  for (int j = 0; j < n; ++j) {
    varmark[j] = -1;
    if (!is_free(lb[j], ub[j])) continue;
    const int len = model->panAcols ? model->panAcols[j] : 0;
    int r = -1;
    for (int k = 0; k < len; ++k) {
      r = model->paiArows[model->paiAcols[j] + k];
      ++entries;
    }
    if (len == 1) lists[(size_t)r].push_back(j);
    const bool cont = !model->pszVarTypes || model->pszVarTypes[j] == 'C';
    varmark[j] = (len == 1 && cont) ? r : 2147483647;
    if (count) ++*count;
  }
  int pos = 0;
  for (int i = 0; i < m; ++i)
    if (lists[(size_t)i].empty()) freeRow[pos++] = i;
  if (entries == 0) return 0;
  int left = 0;
  for (auto &l : lists) left += (int)l.size();
  bool assigned = true;
  while (left > 0 && assigned) {
    assigned = false;
    for (int i = 0; i < m; ++i)
      if (lists[(size_t)i].size() == 1) {
        freeRow[pos] = i;
        freeVar[pos++] = lists[(size_t)i][0];
        lists[(size_t)i].clear();
        --left;
        assigned = true;
      }
  }
  return 0;
}

int MSW_dbg_bnd(MSWenv *env, const char *label, const double *x, const double *lb, const double *ub, int j, int k) {
  Model *m = env->model;
  const int pl = vqi_model_int(m, VQ_IPARAM_NLP_PRINTLEVEL, 1);
  if (pl <= 0) return 0;
  const double v = x[j], ft = env->feastol;
  if (v < lb[j] - ft || v > ub[j] + ft)
    return VQlogmod(m, pl, "\nWarning: %s point[%d] is off-bounds at x[%d]=%g (%g,%g)", label, k, j, v, lb[j], ub[j]);
  if (std::fabs(std::fabs(v) - 1e30) < ft)
    return VQlogmod(m, pl, "\nWarning: %s point[%d] is near infinity, x[%d]=%g (%g,%g)", label, k, j, v, lb[j], ub[j]);
  if (std::fabs(std::fabs(v) - env->bndlim) < ft)
    return VQlogmod(m, pl, "\nWarning: tight bounds near infinity, j:%d, lb:%g, ub:%g", j, lb[j], ub[j]);
  return 0;
}

int MSW_get_bounds(MSWenv *env, double *lb, double *ub, double *lbO, double *ubO, double *center) {
  Model *model = env->model;
  const int n = env->nvars, m = env->ncons;
  const int pl = vqi_model_int(model, VQ_IPARAM_NLP_PRINTLEVEL, 1);
  VQlogmod(model, pl > 0, "\nPreprocessing bounds");
  int nlpnz = 0;
  VQgetInfo(model, VQ_IINFO_NUM_NLP_NONZ, &nlpnz);
  if (int rc = VQgetLPData(model, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           lbO, ubO))
    return rc;
  env->bounds_changed = 1;
  std::vector<double> work((size_t)4 * n + 1);
  double *gL = work.data(), *gU = gL + n, *mL = gU + n, *mU = mL + n;
  const int bit1 = env->prepmode & VQ_MSW_MODE_TRUNCATE_FREE;
  double smallest = 1e30, largest = -1e30;
  for (;;) {
    const double B = env->bndlim;
    for (int j = 0; j < n; ++j) {
      lb[j] = gL[j] = mL[j] = lbO[j];
      ub[j] = gU[j] = mU[j] = ubO[j];
    }
    int tight[2] = {0, 0}, loose[2] = {0, 0};
    if (m > 0) {
      if (env->prepmode & VQ_MSW_MODE_BEST_GLOBAL_BND) {
        int out = 0;
        const int rc = VQboundReduction(model, gL, gU, &out);
        if (!rc) {
          MSW_get_bnd_stats(env, lbO, ubO, gL, gU, &tight[0], &loose[0]);
          for (int j = 0; j < n; ++j) lb[j] = std::max(lb[j], gL[j]), ub[j] = std::min(ub[j], gU[j]);
          VQlogmod(model, pl > 0, "\nGOP presolver tightened/loosened bounds for %d/%d vars.", tight[0], loose[0]);
        } else {
          VQlogmod(model, pl > 0, "\nWarning: GOP presolver failed to tighten/loosen bounds (error: %d).", rc);
        }
      }
      if (nlpnz == 0 && (env->prepmode & VQ_MSW_MODE_BEST_LOCAL_BND)) {
        const int rc = VQgetBestBounds(model, mL, mU);
        if (!rc) {
          MSW_get_bnd_stats(env, lbO, ubO, mL, mU, &tight[1], &loose[1]);
          for (int j = 0; j < n; ++j) lb[j] = std::max(lb[j], mL[j]), ub[j] = std::min(ub[j], mU[j]);
          VQlogmod(model, pl > 0, "\nMIP presolver tightened/loosened bounds for %d/%d vars.", tight[1], loose[1]);
        } else {
          VQlogmod(model, pl > 0, "\nWarning: MIP presolver failed to tighten/loosen bounds (error: %d).", rc);
        }
      }
      if (tight[0] + tight[1] >= 1)
        if (int rc = write_bounds(env)) return rc;
    }
    env->nfree = env->nfree_sb = env->nfixed = 0;
    smallest = 1e30;
    largest = -1e30;
    for (int j = 0; j < n; ++j) {
      const bool single = (!model->pszVarTypes || model->pszVarTypes[j] == 'C') && model->panAcols &&
                          model->panAcols[j] == 1;
      const bool lfin = lb[j] > -1e30, ufin = ub[j] < 1e30;
      if (!lfin && !ufin) {
        if (bit1 && !single) {
          lb[j] = -B;
          ub[j] = B;
        } else {
          lb[j] = -1e30;
          ub[j] = 1e30;
          ++env->nfree;
          if (single) ++env->nfree_sb;
        }
        center[j] = kCenterShift;
      } else if (lfin && ufin) {
        lb[j] = std::max(lb[j], -B);
        ub[j] = std::min(ub[j], B);
        if (std::fabs(ub[j] - lb[j]) < std::max(env->feastol / 100, 1e-8)) ++env->nfixed;
        center[j] = (lb[j] + ub[j]) / 2 + kCenterShift;
      } else if (lfin) {
        lb[j] = std::max(lb[j], -B);
        if (bit1) ub[j] = std::min(ub[j], B);
        center[j] = kCenterShift + lb[j] + std::fabs(lb[j]);
      } else {
        ub[j] = std::min(ub[j], B);
        if (bit1) lb[j] = std::max(lb[j], -B);
        center[j] = kCenterShift + ub[j] - std::fabs(ub[j]);
      }
      const double r = std::min(std::fabs(ub[j] - lb[j]), 1e30);
      if (r < 1e30 && r > env->feastol) smallest = std::min(smallest, r);
      if (lb[j] > -1e30) largest = std::max(largest, std::fabs(lb[j]));
      if (ub[j] < 1e30) largest = std::max(largest, std::fabs(ub[j]));
    }
    if (env->nfixed == n) return 0;
    if (largest <= B) break;
    double b = B;
    while (b < largest) b *= 10;
    b = std::min(1e30, 20 * b);
    env->bndlim = b;
    VQlogmod(model, pl > 0, "\nIncreasing VQ_DPARAM_GOP_BNDLIM to %g", b);
    if (b >= 1e30) break;
  }
  VQlogmod(model, pl > 0 && env->eucdist_thres > smallest,
           "\n*** Warning: L(x,y) threshold (%g) exceeds smallest bound range (%g)", env->eucdist_thres, smallest);
  env->nfree_order = 0;
  if (int rc = build_free_order(model, lb, ub, env->free_order_row.data(), env->free_order_var.data(),
                                env->varmark.data(), &env->nfree_order))
    return rc;
  const double B = env->bndlim;
  for (int j = 0; j < n; ++j)
    if (env->varmark[(size_t)j] == -1 && (lb[j] <= -B || ub[j] >= B)) env->varmark[(size_t)j] = -2;
  VQlogmod(model, pl > 0, "\nPreprocessing complete, free:%d (sb:%d)\n", env->nfree, env->nfree_sb);
  if (pl > 0 && env->nfree > 0 && env->nfree == n - env->nfixed && !bit1) {
    VQlogmod(model, 1, "\nWarning: all variables are free (have no finite bounds), multistart will perform a single run.\n");
    VQlogmod(model, 1, "\nWarning: set VQ_MSW_MODE_TRUNCATE_FREE bit in VQ_IPARAM_NLP_MSW_PREPMODE to enable bound truncation.\n");
  }
  if (bit1)
    if (int rc = write_bounds(env)) return rc;
  return 0;
}
