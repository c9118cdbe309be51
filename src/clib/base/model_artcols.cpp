// Artificial columns: penalised columns that make every row of a model
// satisfiable at a point formed from the bounds, added before a sifting solve
// and removed after it. The columns are appended after the model's own
// (nArtVars counts them) through the penalty routines at the end of this
// file, which cover linear rows.
#include <cstdio>
#include <new>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/model_artcols.h"
#include "clib/base/solve_services.h"
#include "clib/simplex/spx_driver.h"

int VQaddArtColumns(Model *m, int flags, double penalty) {
  if (!m) return 2010;
  if (m->nArtVars != 0) return 2062;
  const double pen = penalty > 0.0 ? penalty : 1e8;
  try {
    // A point from the bounds: the lower bound when positive, else the upper
    // bound when negative, else zero; then the row slacks at it.
    std::vector<double> work((size_t)m->nCons + (size_t)m->nVars + 1, 0.0);
    double *x = work.data() + m->nCons + 1;
    for (int j = 0; j < m->nVars; ++j) {
      double l = m->padL ? m->padL[j] : 0.0, u = m->padU ? m->padU[j] : 1e30;
      x[j] = l > 0.0 ? l : (u < 0.0 ? u : 0.0);
    }
    int nerr = 0;
    int rc = VQcalSlacks(m, x, work.data(), &nerr, 0, 0);
    if (rc) return rc;
    int added = 0;
    rc = add_penalties_prob(m, &added, 1, work.data(), pen);
    if (rc) return rc;
    m->nArtVars = added;
    if (flags & 2) VQwriteVARKOFile(m, "pmodel_artvars.vtx");
    VQlogmod(m, 1, "\nAdded %d artificial cols with penalty '%g'", added, pen);
    return 0;
  } catch (const std::bad_alloc &) {
    return 2001;
  }
}

int VQdelArtColumns(Model *m, int flags) {
  if (!m) return 2010;
  if (m->nArtVars == 0) return 2009;
  const int n = m->nArtVars;
  int rc = delete_penalties(m, n);
  m->nArtVars = 0;
  if (flags & 2) VQwriteVARKOFile(m, "pmodel_delart.vtx");
  if (rc == 0) VQlogmod(m, 1, "\nRemoved artificial %d cols", n);
  return rc;
}

// Penalty columns for the violated rows of a point: a violated row gets one
// column with a unit coefficient of the sign that closes its gap, the penalty
// as objective coefficient (by the objective sense) and bounds [0, infinity].
// `slack` holds each row's right-hand side minus its activity.
int add_penalties_prob(Model *m, int *count, int, const double *slack, double penalty) {
  if (!m || !count || !slack) return 2010;
  *count = 0;
  std::vector<int> beg, rows;
  std::vector<double> vals, cost;
  for (int i = 0; i < m->nCons; ++i) {
    char t = m->pszConTypes ? m->pszConTypes[i] : 'N';
    double s = slack[i];  // right-hand side minus activity
    double coef = 0.0;
    if ((t == 'L' || t == 'E') && s < 0) coef = -1.0;
    if ((t == 'G' || t == 'E') && s > 0) coef = 1.0;
    if (coef == 0.0) continue;
    beg.push_back((int)rows.size());
    rows.push_back(i);
    vals.push_back(coef);
    cost.push_back(m->nObjSense < 0 ? -penalty : penalty);
  }
  const int k = (int)cost.size();
  if (k == 0) return 0;
  beg.push_back((int)rows.size());
  std::vector<double> lo(k, 0.0), up(k, 1e30);
  int rc = VQaddVariables(m, k, nullptr, nullptr, beg.data(), nullptr, vals.data(), rows.data(), cost.data(),
                          lo.data(), up.data());
  if (rc == 0) *count = k;
  return rc;
}

int delete_penalties(Model *m, int count) {
  if (!m) return 2010;
  if (count <= 0) return 0;
  if (count > m->nVars) count = m->nVars;
  std::vector<int> cols(count);
  for (int k = 0; k < count; ++k) cols[k] = m->nVars - count + k;
  return VQdeleteVariables(m, count, cols.data());
}
