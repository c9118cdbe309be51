// Artificial columns: penalised columns that make every row of a model
// satisfiable at a point formed from the bounds, added before a sifting solve
// and removed after it. The columns are appended after the model's own
// (nArtVars counts them) through the penalty columns of the nonlinear warm
// start, one per violated row with the sign that closes its gap.
#include <cstdio>
#include <new>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/solve_services.h"
#include "clib/nlp/ctrylle/ctrylle.h"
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
    rc = add_penalties_prob(pen, m, &added, 1, work.data());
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
