// Row violations of a point and the relinearisation of a nonlinear model:
// the largest violation of a slack vector with the count of violated rows,
// the violation of one row in the residual convention, and the rewrite of
// the objective coefficients and nonlinear matrix entries (the NLP
// elements) with the partial derivatives at a point.
#include <algorithm>
#include <cmath>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/solve_services.h"
#include "clib/nlp/ctrylle/ctrylle.h"
#include "clib/nlp/nlp_pam.h"

// Row-wise nonlinear pattern of the model, built on first use (model store).
int vqi_nlp_row_pattern(Model *m);

double do_slack_feas2(Model *m, const double *slack, int *count) {
  if (count) *count = 0;
  if (!m || !slack || m->nCons <= 0 || !m->pszConTypes) return 0.0;
  const double tol = m->NLPPam ? m->NLPPam->feastol : 1e-6;
  double worst = 0.0;
  for (int i = 0; i < m->nCons; ++i) {
    const double v = slack[i];
    double viol = 0.0;
    switch (m->pszConTypes[i]) {
      case 'E': viol = std::fabs(v); break;
      case 'L': viol = std::max(-v, 0.0); break;
      case 'G': viol = std::max(v, 0.0); break;
      default: break;
    }
    if (viol > tol && count) ++*count;
    worst = std::max(worst, viol);
  }
  return worst;
}

double get_slack_i(Model *m, const double *v, int i) {
  if (!m || !v || i < 0 || i >= m->nCons || !m->pszConTypes) return 0.0;
  switch (m->pszConTypes[i]) {
    case 'E': return std::fabs(v[i]);
    case 'L': return std::max(v[i], 0.0);
    case 'G': return std::max(-v[i], 0.0);
    default: return 0.0;
  }
}

void VQsetNLPelementsOne(Model *m) {
  if (!m || m->nQCnnz > 0 || !m->panNLPcols) return;
  for (int j = 0; j < m->nVars; ++j)
    for (int k = 0; k < m->panNLPcols[j]; ++k) m->padAcoef[m->paiAcols[j] + m->paiNLProws[m->paiNLPcols[j] + k]] = 1.0;
}

int VQupdateNLPelements(Model *m, const double *xc, SolutionRecord *rec, int *err, double *grad, int *idx,
                        double *gmax, int *nbig) {
  if (!m || !xc) return 2010;
  if (m->nQCnnz > 0) return 0;
  if (gmax) *gmax = 0.0;
  if (nbig) *nbig = 0;
  if (!m->fdeFunc) return 0;
  double *x = const_cast<double *>(xc);
  const int n = m->nVars;
  std::vector<double> own;
  if (!grad) {
    own.assign(n, 0.0);
    grad = own.data();
  }
  std::fill(grad, grad + n, 0.0);
  if (idx) std::fill(idx, idx + n, 0);
  int saved[4] = {0, 0, 0, 0};
  if (rec) {
    saved[0] = rec->model_status;
    saved[1] = rec->nSolStatus;
    saved[2] = rec->nDualStatus;
    saved[3] = rec->nBasisStatus;
  }
  auto note = [&](double d) {
    const double a = std::fabs(d);
    if (gmax) *gmax = std::max(*gmax, a);
    if (nbig && a > 1e-4) ++*nbig;
  };
  int fresh = 1;
  if (m->nNLPobj > 0 && m->paiNLPobj) {
    double v = 0.0;
    int fails = 0;
    m->fdeFunc(m, m->fdeData, 0, -1, 3, x, fresh, m->paiNLPobj, m->nNLPobj, &v, grad, &fails);
    fresh = 0;
    if (err) *err += fails;
    if (!fails)
      for (int k = 0; k < m->nNLPobj; ++k) {
        const int j = m->paiNLPobj[k];
        m->padC[j] = grad[j];
        note(grad[j]);
      }
  }
  if (m->nNLPnnz > 0 && vqi_nlp_row_pattern(m) == 0) {
    std::vector<int> cursor(n, 0);
    for (int i = 0; i < m->nCons; ++i) {
      const int b = m->paiNLPRowBeg[i], e = m->paiNLPRowBeg[i + 1];
      if (b == e) continue;
      double v = 0.0;
      int fails = 0;
      for (int p = b; p < e; ++p) grad[m->paiNLPRowCols[p]] = 0.0;
      m->fdeFunc(m, m->fdeData, 0, i, 2, x, fresh, m->paiNLPRowCols + b, e - b, &v, grad, &fails);
      fresh = 0;
      if (fails) continue;  // the row keeps its previous elements
      for (int p = b; p < e; ++p) {
        const int j = m->paiNLPRowCols[p];
        // Search the column's nonlinear positions from where the last one
        // in this column ended (rows are visited in increasing order).
        for (int k = cursor[j]; k < m->panNLPcols[j]; ++k) {
          const int pos = m->paiAcols[j] + m->paiNLProws[m->paiNLPcols[j] + k];
          if (m->paiArows[pos] == i) {
            m->padAcoef[pos] = grad[j];
            note(grad[j]);
            cursor[j] = k + 1;
            break;
          }
        }
      }
    }
  }
  VQfreeLPSolverMemory(m);
  if (rec) {
    rec->model_status = saved[0];
    rec->nSolStatus = saved[1];
    rec->nDualStatus = saved[2];
    rec->nBasisStatus = saved[3];
  }
  return 0;
}
