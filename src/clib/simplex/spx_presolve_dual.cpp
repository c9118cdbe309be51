// Simplex-side presolve, dual reductions (dprep): from the bound structure of
// each column, sign conditions on its reduced cost; multiplier bounds of the
// rows tightened by a queue over columns; then columns whose reduced cost has
// a strict sign are fixed at the bound it selects, zero-cost columns that only
// loosen their rows are fixed, and rows with a strictly non-zero multiplier
// become equalities. Fixed columns get equal bounds; the fixing step of the
// primal reductions removes them and records them for postsolve.
#include <cmath>
#include <new>
#include <vector>

#include "clib/simplex/spx_presolve_work.h"

namespace {

// Reduced-cost bounds: min and max of (sum_i a_ij y_i) - c_j.
void dcomprmax(PrepWork &w) {
  const double inf = w.inf;
  for (int j = 0; j < w.n; ++j) {
    w.dmin[j] = w.dmax[j] = -w.cost[j];
    w.dnimin[j] = w.dnimax[j] = 0;
    if (w.colcnt[j] < 0) continue;
    for (int k = w.colhead[j]; k >= 0; k = w.pool[k].nextc) {
      const aelem &e = w.pool[k];
      if (e.col < 0) continue;
      const double a = e.val, lo = w.ylo[e.row], up = w.yup[e.row];
      const bool li = lo <= -inf, ui = up >= inf;
      if (a > 0) {
        if (ui) w.dnimax[j]++;
        else w.dmax[j] += a * up;
        if (li) w.dnimin[j]++;
        else w.dmin[j] += a * lo;
      } else {
        if (li) w.dnimax[j]++;
        else w.dmax[j] += a * lo;
        if (ui) w.dnimin[j]++;
        else w.dmin[j] += a * up;
      }
    }
  }
}

// Applies a new multiplier bound of row i to the reduced-cost bounds of its
// columns; each column is handed to `touched`.
template <class F>
void apply_ybound(PrepWork &w, int i, bool lower, double nb, F touched) {
  const double ob = lower ? w.ylo[i] : w.yup[i];
  const bool oinf = lower ? ob <= -w.inf : ob >= w.inf;
  for (int k = w.rowhead[i]; k >= 0; k = w.pool[k].nextr) {
    const aelem &e = w.pool[k];
    if (e.col < 0) continue;
    const int j = e.col;
    // A lower multiplier bound feeds the minimum for a > 0, the maximum for
    // a < 0; an upper bound the other way round.
    const bool tomin = (e.val > 0) == lower;
    double &s = tomin ? w.dmin[j] : w.dmax[j];
    int &cnt = tomin ? w.dnimin[j] : w.dnimax[j];
    if (oinf) {
      s += e.val * nb;
      cnt--;
    } else {
      s += e.val * (nb - ob);
    }
    touched(j);
  }
  if (lower) w.ylo[i] = nb;
  else w.yup[i] = nb;
}

// Tightens the multiplier bounds over a queue of columns.
int dbndtitan(PrepWork &w) {
  const int n = w.n;
  if (n <= 0) return 0;
  std::vector<int> q, inq;
  try {
    q.assign(n, 0);
    inq.assign(n, 0);
  } catch (const std::bad_alloc &) {
    return 0;
  }
  int head = 0, tail = 0, count = 0;
  for (int j = 0; j < n; ++j)
    if (w.colcnt[j] >= 0) {
      q[tail] = j;
      inq[j] = 1;
      tail = (tail + 1) % n;
      ++count;
    }
  auto touched = [&](int j) {
    if (inq[j] || w.dtype[j] == -2 || w.colcnt[j] < 0) return;
    q[tail] = j;
    inq[j] = 1;
    tail = (tail + 1) % n;
    ++count;
  };
  const double tol = w.ftol, inf = w.inf;
  int wraps = 0;
  // Like the primal sweep, the queue gives up after ten wraps of the buffer.
  while (count > 0 && wraps < 10) {
    const int j = q[head];
    const int dt = w.dtype[j];
    if (dt != -2) {
      if ((dt == 0 || dt == 1) && w.dnimin[j] == 0 && w.dmin[j] > tol) return j + 1;
      if ((dt == 0 || dt == -1) && w.dnimax[j] == 0 && w.dmax[j] < -tol) return j + 1;
      for (int k = w.colhead[j]; k >= 0; k = w.pool[k].nextc) {
        const aelem &e = w.pool[k];
        if (e.col < 0) continue;
        const int i = e.row;
        const double lo = w.ylo[i], up = w.yup[i];
        const bool li = lo <= -inf, ui = up >= inf;
        double nl = -inf, nu = inf;
        if (dt == 1 || dt == 0)
          prep_tbound(e.val, w.dmin[j], w.dnimin[j], lo, up, li, ui, inf, &nl, &nu);
        if (dt == -1 || dt == 0) {
          double nl2 = -inf, nu2 = inf;
          prep_tbound(-e.val, -w.dmax[j], w.dnimax[j], lo, up, li, ui, inf, &nl2, &nu2);
          if (nl2 > nl) nl = nl2;
          if (nu2 < nu) nu = nu2;
        }
        if (nl > -1e8 && (li || nl > lo + 100.0 * tol * (1.0 + std::fabs(lo)))) {
          if (nl > up + tol) return ~i;
          apply_ybound(w, i, true, nl, touched);
        }
        const double cu = w.yup[i];
        if (nu < 1e8 && (cu >= inf || nu < cu - 100.0 * tol * (1.0 + std::fabs(cu)))) {
          if (nu < w.ylo[i] - tol) return ~i;
          apply_ybound(w, i, false, nu, touched);
        }
      }
    }
    inq[j] = 0;
    --count;
    if (++head == n) {
      head = 0;
      ++wraps;
    }
  }
  return 0;
}

}  // namespace

int dprep(PrepWork &w) {
  const int n = w.n, m = w.m;
  const double inf = w.inf;
  try {
    w.ylo.assign(m, 0.0);
    w.yup.assign(m, 0.0);
    w.dmin.assign(n, 0.0);
    w.dmax.assign(n, 0.0);
    w.dnimin.assign(n, 0);
    w.dnimax.assign(n, 0);
    w.dtype.assign(n, -2);
  } catch (const std::bad_alloc &) {
    return 0;
  }
  prep_mkcbnd(w);
  // Live columns by count, ascending, ties in column order.
  int maxc = 0;
  for (int j = 0; j < n; ++j)
    if (w.colcnt[j] > maxc) maxc = w.colcnt[j];
  std::vector<int> start(maxc + 2, 0), order;
  for (int j = 0; j < n; ++j)
    if (w.colcnt[j] >= 0) start[w.colcnt[j] + 1]++;
  for (int c = 0; c <= maxc; ++c) start[c + 1] += start[c];
  order.assign(start[maxc + 1], 0);
  for (int j = 0; j < n; ++j)
    if (w.colcnt[j] >= 0) order[start[w.colcnt[j]]++] = j;

  // Bounds that a row implies do not restrict the reduced cost.
  for (int j : order) {
    if (w.upinf(j)) continue;
    if (prep_implies_up(w, j)) {
      prep_drop_up(w, j);
      w.cbt[j] = w.loinf(j) ? 3 : 2;
    }
  }
  for (int j : order) {
    if (w.cbt[j] != 0 && w.cbt[j] != 2) continue;
    if (prep_implies_lo(w, j)) {
      prep_drop_lo(w, j);
      w.cbt[j] = w.cbt[j] == 0 ? 1 : 3;
    }
  }
  for (int j = 0; j < n; ++j) {
    if (w.colcnt[j] < 0) continue;
    switch (w.cbt[j]) {
      case 3: w.dtype[j] = 0; break;
      case 1: w.dtype[j] = -1; break;
      case 2: w.dtype[j] = 1; break;
      default: w.dtype[j] = -2; break;
    }
  }
  for (int i = 0; i < m; ++i) {
    if (w.rowcnt[i] < 1) {
      w.ylo[i] = w.yup[i] = 0.0;
    } else if (w.rtype[i] == 0) {
      w.ylo[i] = -inf;
      w.yup[i] = inf;
    } else {
      w.ylo[i] = -inf;
      w.yup[i] = 0.0;
    }
  }
  dcomprmax(w);
  int rc = dbndtitan(w);
  if (rc) return rc;

  const double otol = w.otol;
  for (int j = 0; j < n; ++j) {
    if (w.colcnt[j] < 1) continue;
    if (w.dnimax[j] == 0 && w.dmax[j] < -otol) {
      if (w.lo[j] > -inf) w.up[j] = w.lo[j];
      continue;
    }
    if (w.dnimin[j] == 0 && w.dmin[j] > otol) {
      if (w.up[j] < inf) w.lo[j] = w.up[j];
      continue;
    }
    if (w.cost[j] != 0.0) continue;
    bool allpos = true, allneg = true;
    for (int k = w.colhead[j]; k >= 0; k = w.pool[k].nextc) {
      const aelem &e = w.pool[k];
      if (e.col < 0) continue;
      const bool le = w.rtype[e.row] == 1;
      if (!(e.val > 0 && le)) allpos = false;
      if (!(e.val < 0 && le)) allneg = false;
    }
    if (allpos && w.lo[j] > -inf) w.up[j] = w.lo[j];
    else if (allneg && w.up[j] < inf) w.lo[j] = w.up[j];
  }
  const double ftol = w.ftol;
  for (int i = 0; i < m; ++i)
    if (w.rowcnt[i] >= 1 && (w.ylo[i] > ftol || w.yup[i] < -ftol)) w.rtype[i] = 0;
  return 0;
}
