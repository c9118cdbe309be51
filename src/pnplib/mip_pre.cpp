// MIP presolve entry (no reductions yet) and the checks of MIP points against
// the user's model: bounds, rows, semicontinuous columns, set constraints not
// held as rows, and integrality.
#include "pnplib/mip_pre.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/solve_services.h"
#include "pnplib/poststack.h"

int mip_pre(Model *model, Model **work_model, poststack *, int, int, int, double, double, int *result,
            int, void *, cgraph **graph, int, int, const lt_time *, int) {
  if (result) *result = kMipPreUnchanged;
  if (work_model) *work_model = model;
  if (graph) *graph = nullptr;
  return model ? 0 : 2010;
}

double mip_slack_violation(const Model *model, const double *slacks) {
  double worst = 0.0;
  if (!model || !slacks || !model->pszConTypes) return 0.0;
  for (int i = 0; i < model->nCons; ++i) {
    double v;
    switch (model->pszConTypes[i]) {
      case 'E': v = std::fabs(slacks[i]); break;
      case 'L': v = -slacks[i]; break;
      case 'G': v = slacks[i]; break;
      default: continue;
    }
    worst = std::max(worst, v);
  }
  return worst;
}

namespace {

bool is_int_col(const Model *m, int j) {
  return m->pszVarTypes && m->pszVarTypes[j] != 'C' && m->pszVarTypes[j] != 0;
}

// Violation of the set constraints and semicontinuous columns that are not
// represented by appended rows.
double sets_violation(const Model *m, const double *x) {
  const double nz_tol = 1e-6;
  double worst = 0.0;
  if (!m->nSetsToMip2)
    for (int k = 0; k < m->nSC; ++k) {
      const int j = m->paiSCvars[k];
      const double t = m->padSCl[k], v = x[j];
      if (t > 0 && std::fabs(v) > nz_tol) worst = std::max(worst, std::min(std::fabs(v), std::max(0.0, t - v)));
    }
  if (m->nSetsToMip1) return worst;
  std::vector<double> mag;
  for (int s = 0; s < m->nSETS; ++s) {
    if (m->paiSETSoff && m->paiSETSoff[s]) continue;
    const int type = m->pszSETStype[s], beg = m->paiSETSbegcol[s], n = m->panSETScnt[s];
    const int *cols = m->paiSETScols + beg;
    if (type == 2) {
      // All non-zeros must sit in one adjacent pair.
      double best_out = 0.0;
      bool first = true;
      for (int p = 0; p + 1 < std::max(n, 2); ++p) {
        double out = 0.0;
        for (int q = 0; q < n; ++q)
          if (q != p && q != p + 1) out = std::max(out, std::fabs(x[cols[q]]));
        if (first || out < best_out) best_out = out;
        first = false;
      }
      if (best_out > nz_tol) worst = std::max(worst, best_out);
      continue;
    }
    int k = type == 4 ? (m->paiCARDnum ? m->paiCARDnum[s] : 1) : 1;
    mag.clear();
    for (int q = 0; q < n; ++q) mag.push_back(std::fabs(x[cols[q]]));
    std::sort(mag.begin(), mag.end(), std::greater<double>());
    if (k < n && mag[k] > nz_tol) worst = std::max(worst, mag[k]);
    if (type == 3) {
      double sum = 0.0;
      for (int q = 0; q < n; ++q) sum += x[cols[q]];
      worst = std::max(worst, std::fabs(sum - 1.0));
    }
  }
  return worst;
}

}  // namespace

int mip_point_infeas(Model *m, const double *x, double *pinf, double *intpinf, int *eval_err) {
  if (pinf) *pinf = 0.0;
  if (intpinf) *intpinf = 0.0;
  if (eval_err) *eval_err = 0;
  if (!m || !x) return 0;
  double worst = 0.0, iworst = 0.0;
  for (int j = 0; j < m->nVars; ++j) {
    const double v = x[j];
    if (std::isnan(v)) {
      worst = 1e30;
      continue;
    }
    if (m->padL && m->padL[j] > -1e30) worst = std::max(worst, m->padL[j] - v);
    if (m->padU && m->padU[j] < 1e30) worst = std::max(worst, v - m->padU[j]);
    if (is_int_col(m, j)) iworst = std::max(iworst, std::fabs(v - std::floor(v + 0.5)));
  }
  if (m->nCons > 0) {
    std::vector<double> slacks;
    try {
      slacks.assign(static_cast<size_t>(m->nCons) + 1, 0.0);
    } catch (...) {
      return 0;
    }
    int info = 0;
    int rc = VQcalSlacks(m, x, slacks.data(), &info, 0, 0);
    if (rc || info) {
      if (eval_err) *eval_err = 1;
    } else {
      worst = std::max(worst, mip_slack_violation(m, slacks.data()));
    }
  }
  worst = std::max(worst, sets_violation(m, x));
  if (pinf) *pinf = worst;
  if (intpinf) *intpinf = iworst;
  return 1;
}

int mip_check_feas_omodel(Model *model, double *pinf, double *intpinf, int *eval_err, int, int,
                          int *obj_mismatch) {
  if (obj_mismatch) *obj_mismatch = 0;
  if (eval_err) *eval_err = 0;
  if (!model || !model->mipsol || !model->mipsol->padX) return 0;
  MIPSolutionRecord *rec = model->mipsol;
  if (!mip_point_infeas(model, rec->padX, pinf, intpinf, eval_err)) return 0;
  int nerr = 0;
  double obj = VQcalObjective(model, rec->padX, &nerr);
  if (nerr) {
    if (eval_err) *eval_err = 1;
  } else if (obj_mismatch && std::fabs(obj - rec->dObj) > 1e-6 * (1.0 + std::fabs(rec->dObj))) {
    *obj_mismatch = 1;
  }
  return 1;
}

int mip_cal_round_feas_model(Model *model, const double *x, double *rounded, double *max_vio, double *obj,
                             int *slack_err) {
  if (slack_err) *slack_err = 0;
  if (!model || !x || !rounded) return -1;
  for (int j = 0; j < model->nVars; ++j) {
    double v = x[j];
    if (is_int_col(model, j) && std::fabs(v) < 1e8) {
      v = std::floor(v + 0.5);
      if (model->padL && v < model->padL[j]) v += 1.0;
      if (model->padU && v > model->padU[j]) v -= 1.0;
    }
    rounded[j] = v;
  }
  double vio = 0.0;
  if (model->nCons > 0) {
    std::vector<double> slacks;
    try {
      slacks.assign(static_cast<size_t>(model->nCons) + 1, 0.0);
    } catch (...) {
      return -1;
    }
    int info = 0;
    int rc = VQcalSlacks(model, rounded, slacks.data(), &info, 0, 0);
    if (rc || info) {
      if (slack_err) *slack_err = 1;
      return 0;
    }
    vio = mip_slack_violation(model, slacks.data());
  }
  if (max_vio) *max_vio = vio;
  int nerr = 0;
  double f = VQcalObjective(model, rounded, &nerr);
  if (obj) *obj = f;
  if (nerr) {
    if (slack_err) *slack_err = 1;
    return 0;
  }
  return 1;
}
