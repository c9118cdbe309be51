// Stand-ins for the penalty routines of the nonlinear subsystem, weak so the
// real definitions replace them. They cover linear rows: a violated row gets
// one column with a unit coefficient of the sign that closes its gap, the
// penalty as objective coefficient (by the objective sense) and bounds
// [0, infinity].
#include <vector>

#include "clib/base/model.h"
#include "clib/base/model_artcols.h"

__attribute__((weak)) int add_penalties_prob(Model *m, int *count, int, const double *slack, double penalty) {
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

__attribute__((weak)) int delete_penalties(Model *m, int count) {
  if (!m) return 2010;
  if (count <= 0) return 0;
  if (count > m->nVars) count = m->nVars;
  std::vector<int> cols(count);
  for (int k = 0; k < count; ++k) cols[k] = m->nVars - count + k;
  return VQdeleteVariables(m, count, cols.data());
}
