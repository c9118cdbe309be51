// Initial basis load: a basis and primal values mapped back from a reduced
// problem are copied into a full instance, converted to its internal form
// (scaled, mirrored columns negated), every nonbasic variable is classed
// from its value, and the superbasic variables are listed for the primal
// simplex to drive to a bound or into the basis.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "clib/simplex/simplex.h"

namespace {
struct SuperEntry {
  int index;
  double value;
};
}  // namespace

int compare_sp(const void *a, const void *b) {
  double x = std::fabs(static_cast<const SuperEntry *>(a)->value);
  double y = std::fabs(static_cast<const SuperEntry *>(b)->value);
  return x > y ? 1 : (x < y ? -1 : 0);
}

int VQI_spx_loadbas(glp *g, const int *status, double *x) {
  if (!g || !status) return 0;
  if (!x) return 2010;
  const int n = g->n, nt = g->n + g->m;
  std::memcpy(g->bpos, status, static_cast<size_t>(nt) * sizeof(int));
  if (g->scale && g->cscale)
    for (int j = 0; j < n; ++j) x[j] /= g->cscale[j];
  for (int k = 0; k < g->nflip; ++k) x[g->fliplist[k]] = -x[g->fliplist[k]];

  const double tol = 10.0 * g->reps;
  int ncand = 0;
  for (int i = 0; i < nt; ++i) {
    if (status[i] >= 0) continue;
    const double lo = g->lo[i], up = g->up[i], xi = x[i];
    if (lo == up) {
      g->bpos[i] = BAS_FIXED;
    } else if (lo > -g->inf && std::fabs(xi - lo) < tol) {
      g->bpos[i] = BAS_LOWER;
    } else if (up < g->inf && std::fabs(xi - up) < tol) {
      g->bpos[i] = BAS_UPPER;
    } else {
      g->bpos[i] = BAS_FREE;
      if (std::fabs(xi) > g->reps || lo > -g->inf || up < g->inf) {
        g->sbcandind[ncand] = i;
        g->sbcandval[ncand] = xi;
        ++ncand;
      }
    }
  }

  g->nsuperbas = ncand;
  if (ncand > 0) {
    SuperEntry *e = static_cast<SuperEntry *>(std::malloc(sizeof(SuperEntry) * ncand));
    int *ind = static_cast<int *>(std::malloc(sizeof(int) * ncand));
    double *val = static_cast<double *>(std::malloc(sizeof(double) * ncand));
    if (!e || !ind || !val) {
      std::free(e);
      std::free(ind);
      std::free(val);
      g->nsuperbas = 0;
      return 2001;
    }
    for (int k = 0; k < ncand; ++k) {
      e[k].index = g->sbcandind[k];
      e[k].value = g->sbcandval[k];
      g->sbcandind[k] = 0;
      g->sbcandval[k] = 0.0;
    }
    std::qsort(e, static_cast<size_t>(ncand), sizeof(SuperEntry), compare_sp);
    for (int k = 0; k < ncand; ++k) {
      ind[k] = e[k].index;
      val[k] = e[k].value;
    }
    std::free(e);
    std::free(g->sbind);
    std::free(g->sbval);
    g->sbind = ind;
    g->sbval = val;
  }
  g->nobasis = 0;
  if (g->xfull) std::memcpy(g->xfull, x, static_cast<size_t>(nt) * sizeof(double));
  return 0;
}
