// Small helpers the pieces of the successive-LP warm start share: the
// objective sign, row evaluation through the model's FDE entry, the rows
// with a nonlinear part, and violations in the residual convention.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "clib/base/model.h"
#include "clib/nlp/nlp_pam.h"

namespace slp {

inline double sense(const Model *m) { return m->nObjSense == -1 ? -1.0 : 1.0; }
inline double feastol(const Model *m) { return m->NLPPam ? m->NLPPam->feastol : 1e-6; }
inline double zero_tol(const Model *m) { return m->NLPPam ? m->NLPPam->zero_tol : 1e-12; }

// Value of row i (-1: the objective, without its constant) at x through the
// FDE entry; false when the evaluation failed.
inline bool eval_row(Model *m, int i, const double *xc, double *v, int fresh = 1) {
  *v = 0.0;
  if (!m->fdeFunc) return false;
  int fails = 0;
  const int rc = m->fdeFunc(m, m->fdeData, 0, i, 1, const_cast<double *>(xc), fresh, nullptr, 0, v, nullptr, &fails);
  return rc == 0 && fails == 0 && std::isfinite(*v);
}

// 1 for every row with a nonlinear part.
inline std::vector<char> nl_rows(const Model *m) {
  std::vector<char> nl((size_t)std::max(m->nCons, 0), 0);
  if (!m->panNLPcols || !m->paiNLPcols) return nl;
  for (int j = 0; j < m->nVars; ++j)
    for (int k = 0; k < m->panNLPcols[j]; ++k)
      nl[m->paiArows[m->paiAcols[j] + m->paiNLProws[m->paiNLPcols[j] + k]]] = 1;
  return nl;
}

// Violation of a row of type t with residual r = activity - rhs.
inline double resid_viol(char t, double r) {
  switch (t) {
    case 'E': return std::fabs(r);
    case 'L': return std::max(r, 0.0);
    case 'G': return std::max(-r, 0.0);
    default: return 0.0;
  }
}

}  // namespace slp
