// Pure-integer tightening of the root: on a small model of general integer
// columns, the homogeneous integer equalities are brought to reduced echelon
// form by integer elimination; when exactly one column is left without a
// pivot, every solution with that column positive has it at a multiple of the
// least common multiple of the pivots, which raises its lower bound.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/search/search.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"

namespace {

double gcd_d(double a, double b) {
  a = std::fabs(a);
  b = std::fabs(b);
  while (b > 1e-6) {
    double r = std::fmod(a, b);
    a = b;
    b = r;
  }
  return a;
}

// Divides the row by the gcd of its entries when that exceeds one.
void reduce_row(std::vector<double> &row) {
  double g = 0;
  for (double v : row)
    if (v != 0) g = g == 0 ? std::fabs(v) : gcd_d(g, v);
  if (g > 1.99999)
    for (double &v : row) v = std::nearbyint(v / g);
}

}  // namespace

int pure_IP_bound_tightening(BnbContext *ctx, int32_t *buffer, int length) {
  const lpdata &lp = ctx->lp;
  ipdata &ip = ctx->ip;
  Model *m = ctx->model;
  const int n = lp.ncols;
  if (ip.n_int != n || ip.n_bin != 0 || n > 50 || n < 2 || !lp.arow || lp.nrows < 1 || !buffer || length < n ||
      !m || !m->padB || !m->pszConTypes)
    return 0;
  // 1. Homogeneous equalities with integral coefficients, as dense rows.
  std::vector<std::vector<double>> rows;
  for (int i = 0; i < lp.nrows && (int)rows.size() < n - 1; ++i) {
    if (m->pszConTypes[i] != 'E' || m->padB[i] != 0) continue;
    std::vector<double> row(n, 0.0);
    bool integral = true;
    for (int q = lp.arow->adjlist[i]; q < lp.arow->adjlist[i + 1]; ++q) {
      int j = lp.arow->ind[q] < 0 ? ~lp.arow->ind[q] : lp.arow->ind[q];
      double a = lp.arow->val[q], r = std::nearbyint(a);
      if (std::fabs(a - r) > ctx->inttol || std::fabs(r) > 1e9) integral = false;
      if (j >= 0 && j < n) row[j] = r;
    }
    if (!integral) continue;
    reduce_row(row);
    rows.push_back(std::move(row));
  }
  if (rows.empty()) return 0;
  // 2. Integer Gauss-Jordan elimination.
  std::fill(buffer, buffer + n, -1);
  std::vector<double> pivots;
  for (size_t i = 0; i < rows.size(); ++i) {
    int g = -1;
    for (int j = 0; j < n; ++j)
      if (rows[i][j] != 0) {
        g = j;
        break;
      }
    if (g < 0) return 0;
    buffer[g] = (int32_t)i;
    double p = rows[i][g];
    pivots.push_back(p);
    for (size_t k = 0; k < rows.size(); ++k) {
      if (k == i || rows[k][g] == 0) continue;
      double f = rows[k][g];
      for (int j = 0; j < n; ++j) {
        rows[k][j] = rows[k][j] * p - rows[i][j] * f;
        if (std::fabs(rows[k][j]) > 1e15) return 0;  // growth beyond exact doubles
      }
      reduce_row(rows[k]);
    }
  }
  // Pivots may have changed through the later eliminations: read them again.
  int unpivoted = 0, c = -1;
  for (int j = 0; j < n; ++j)
    if (buffer[j] < 0) {
      ++unpivoted;
      c = j;
    }
  // 3. Only a single free column is determined by the pivots.
  if (unpivoted != 1) return 0;
  double L = 1;
  for (int j = 0; j < n; ++j) {
    if (buffer[j] < 0) continue;
    double p = std::fabs(rows[buffer[j]][j]);
    if (p == 0) return 0;
    L = L / gcd_d(L, p) * p;
    if (L > 1e9) return 0;
  }
  int k = ip.int_index[c];
  if (k < 0 || ip.int_lb[k] < 1) return 0;
  int32_t nl = (int32_t)std::max(1.0, L);
  if (nl <= ip.int_lb[k]) return 0;
  lpdata_update_row_lbound(&ctx->lp, c, ip.int_lb[k], nl);
  ip.int_lb[k] = nl;
  if (ctx->orig_lb && ctx->orig_lb[c] < nl) {
    ctx->orig_lb[c] = nl;
    double v = nl;
    bnb_VQmodifyLowerBounds(ctx, 1, &c, &v);
  }
  return 0;
}
