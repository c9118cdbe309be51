// Fractional basic integer columns of a simplex instance: whether a column's
// current value counts as fractional under the integrality tolerances, the
// plain count over the basis positions, and the list of fractional basic
// integer columns that basis polishing works on (clearly fractional first,
// then slightly fractional, then integral).
#include <cmath>
#include <cstdlib>

#include "clib/base/model.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"
#include "clib/simplex/spx_polish.h"
#include "varko.h"

namespace {

void model_tolerances(const glp *g, double *tol, double *rel) {
  *tol = 1e-6;
  *rel = 8e-6;
  if (!g->model) return;
  double v = 0.0;
  if (VQgetModelDouParameter(g->model, VQ_DPARAM_MIP_INTTOL, &v) == 0) *tol = v;
  if (VQgetModelDouParameter(g->model, VQ_DPARAM_MIP_RELINTTOL, &v) == 0) *rel = v;
}

double unscale(const glp *g, int j, double v) {
  if (g->scale && g->cscale && j < g->n) return v * g->cscale[j];
  return v;
}

// The fractional part f of x for a column with bounds lo, up.
double frac_part(double x, double lo, double up, double tol, double rel) {
  if (lo != up) {
    const double A = std::fmax(std::fmax(tol, 1e-5), rel);
    if (x < lo - (std::fabs(lo) + 1) * A || x > up + (std::fabs(up) + 1) * A) return 0.5;
  }
  if (std::fabs(x) > 2147483646.0) return 0.0;
  return std::fabs(x - std::trunc(x));
}

bool integral(double d, double x, double tol, double rel, bool strict, double s) {
  return d <= tol && d / (std::fabs(x) + 1) <= rel && (!strict || d <= s);
}

}  // namespace

double vqi_colval(const glp *g, int j) {
  const int b = g->bpos[j];
  if (b >= 0) {
    double v = g->xb ? g->xb[b] : 0.0;
    if (g->bshift && g->lo[j] > -g->inf) v += g->lo[j];
    return v;
  }
  if (b == BAS_LOWER) return g->lo[j];
  if (b == BAS_UPPER || b == BAS_FIXED) return g->up[j];
  return 0.0;
}

int vqi_is_frac(glp *g, int j, double *fracpart) {
  if (fracpart) *fracpart = 0.0;
  if (!g || j < 0 || j >= g->n + g->m) return 0;
  double tol, rel;
  model_tolerances(g, &tol, &rel);
  const double x = unscale(g, j, vqi_colval(g, j));
  const double lo = unscale(g, j, g->lo[j]), up = unscale(g, j, g->up[j]);
  if (lo == up && std::fabs(x) >= 2147483646.0) return 0;
  const double f = frac_part(x, lo, up, tol, rel);
  if (fracpart) *fracpart = f;
  const double d = std::fmin(f, 1 - f);
  return integral(d, x, tol, rel, false, 0.0) ? 0 : 1;
}

int vqi_count_frac(glp *g) {
  if (!g || !g->intlist || !g->model) return 0;
  const char *types = g->model->pszVarTypes;
  if (!types) return 0;
  int cnt = 0;
  for (int p = 0; p < g->m; ++p) {
    const int j = g->bhead[p];
    if (j < 0 || j >= g->n || j >= g->model->nVars || types[j] == 'C') continue;
    if (vqi_is_frac(g, j, nullptr)) ++cnt;
  }
  return cnt;
}

int vqi_vio_list_basis_b(glp *g, const IntColRecord *rec, const int *, const int *bpos,
                         const double *, int *list, double tol, double rel, int *nslight,
                         int *nintegral, int *nfixfrac) {
  if (nslight) *nslight = 0;
  if (nintegral) *nintegral = 0;
  if (nfixfrac) *nfixfrac = 0;
  if (!g || !rec || !list || !bpos) return 0;
  const int L = rec->count;
  const double s = std::fmax(1e-16, std::fmin(1e-10, tol * tol));
  int front = 0, back = L;  // front region [0, front), back region [back, L)
  int nint = 0, nfix = 0;
  for (int t = 0; t < L; ++t) {
    const int j = rec->cols[t];
    if (j < 0 || j >= g->n || bpos[j] < 0) continue;
    const double x = unscale(g, j, vqi_colval(g, j));
    const double lo = unscale(g, j, g->lo[j]), up = unscale(g, j, g->up[j]);
    const bool strict = rec->flags && (rec->flags[t] & 2048);
    double f;
    if (lo == up) {
      if (std::fabs(x) >= 2147483646.0) continue;
      f = std::fabs(x - std::trunc(x));
      const double d = std::fmin(f, 1 - f);
      if (!integral(d, x, tol, rel, strict, s)) ++nfix;
      continue;
    }
    f = frac_part(x, lo, up, tol, rel);
    if (rec->thresholds && rec->flags && !(rec->flags[t] & 8192)) {
      const double C = rec->thresholds[t];
      if (C > 1 && x < C) f = (C - x) / C;
    }
    const double d = std::fmin(f, 1 - f);
    if (integral(d, x, tol, rel, strict, s)) {
      list[--back] = ~j;
      ++nint;
    } else if ((d > std::fmin(100 * tol, 1e-4) && d / (std::fabs(x) + 1) > std::fmin(100 * rel, 1e-4)) ||
               (strict && d > s)) {
      list[front++] = j;
    } else {
      list[--back] = j;
    }
  }
  // Back region, in finding order: slightly fractional first, then integral.
  const int nback = L - back;
  int *tmp = static_cast<int *>(std::malloc(sizeof(int) * (nback > 0 ? nback : 1)));
  if (!tmp) return front;
  int k = 0;
  for (int p = L - 1; p >= back; --p)
    if (list[p] >= 0) tmp[k++] = list[p];
  for (int p = L - 1; p >= back; --p)
    if (list[p] < 0) tmp[k++] = ~list[p];
  for (int q = 0; q < nback; ++q) list[front + q] = tmp[q];
  std::free(tmp);
  if (nslight) *nslight = nback - nint;
  if (nintegral) *nintegral = nint;
  if (nfixfrac) *nfixfrac = nfix;
  const int result = front + nback - nint;
  VQlogmod(g->model, g->prtfg > 200, "\nNumber of frac. basics: %d (%d)", result, L);
  return result;
}

int vqi_count_frac_b(glp *g) {
  if (!g) return 0;
  // Without a MIP search in progress there is no integer-column record.
  g->nviol = 0;
  return 0;
}

int f_set_vio_list(glp *, int *list, int, int pos, int value) {
  if (!list || pos < 0) return 2010;
  list[pos] = value;
  return 0;
}

int f_get_vio_list(glp *, const int *list, int, int pos) { return list && pos >= 0 ? list[pos] : -1; }
