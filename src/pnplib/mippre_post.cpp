// MIP postsolve: maps a point of the reduced model back to the input model
// by undoing the presolve records from the top of the stack down, and maps
// points of the input model forward into the reduced model.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "clib/base/model.h"
#include "pnplib/mip_pre.h"
#include "pnplib/mippresl.h"
#include "pnplib/poststack.h"
#include "varko.h"

namespace {

inline int unsign(int v) { return v < 0 ? -v - 1 : v; }

// The value of working column j: the output point below norig, the created
// columns' values above it; null for a column outside both.
double *slot(poststack *ps, double *x, int j) {
  if (j < 0) return nullptr;
  if (j < ps->n) return x + j;
  if (j - ps->n < ps->nextra && ps->xextra) return ps->xextra + (j - ps->n);
  return nullptr;
}

bool int_inf_ub(double u, bool is_int) { return u >= 1e28 || (is_int && u >= 2147483645.0); }
bool int_inf_lb(double l, bool is_int) { return l <= -1e28 || (is_int && l <= -2147483646.0); }

// Splits the merged value P of a duplicate-column record into its two
// columns.
void undo_dup(double P, double la, double ua, double lb, double ub, double mu, bool is_int, double *xa,
              double *xb) {
  double lo, hi;
  const bool ua_inf = int_inf_ub(ua, is_int), la_inf = int_inf_lb(la, is_int);
  if (mu > 0) {
    lo = ua_inf ? -1e30 : P - mu * ua;
    hi = la_inf ? 1e30 : P - mu * la;
  } else {
    hi = ua_inf ? 1e30 : P - mu * ua;
    lo = la_inf ? -1e30 : P - mu * la;
  }
  double G;
  if (hi <= ub + 1e-6 && hi < 1e28 && (!is_int || hi <= 2147483645.0))
    G = hi;
  else if (lo > lb)
    G = lo;
  else if (!int_inf_lb(lb, is_int))
    G = lb;
  else if (ub > hi)
    G = hi;
  else if (!int_inf_ub(ub, is_int))
    G = ub;
  else
    G = 0;
  *xa = mu != 0 ? (P - G) / mu : 0.0;
  *xb = G;
}

}  // namespace

void mip_undo_pre_stack(poststack *ps, Model *model, double *x, const double *xred, int *err) {
  int e = 0;
  if (err) *err = 0;
  if (!ps || !x) {
    if (err) *err = ps ? 2015 : 0;
    return;
  }
  if (xred && xred != x && ps->n == ps->nred) std::copy(xred, xred + ps->n, x);
  int i = ps->ilen, r = ps->rlen;
  const int *I = ps->istack;
  const double *R = ps->rstack;
  auto need = [&](int ni, int nr) { return i >= ni && r >= nr && ni >= 1 && nr >= 0; };
  auto set = [&](int j, double v) {
    double *p = slot(ps, x, j);
    if (!p) return false;
    *p = v;
    return true;
  };
  auto get = [&](int j, double *v) {
    double *p = slot(ps, x, j);
    if (!p) return false;
    *v = *p;
    return true;
  };
  while (i > 0 && !e) {
    const int code = I[i - 1];
    switch (code) {
      case POST_EMPTY:
        i -= 1;
        break;
      case POST_FIXED_CONT:
        if (!need(2, 1) || !set(I[i - 2], R[r - 1])) e = 2015;
        i -= 2;
        r -= 1;
        break;
      case POST_FIXED_INT:
        if (!need(3, 0) || !set(I[i - 2], I[i - 3])) e = 2015;
        i -= 3;
        break;
      case POST_ELIM_ROW: {
        if (!need(4, 0)) {
          e = 2015;
          break;
        }
        const int j = I[i - 2], f = I[i - 3], c = I[i - 4];
        if (c < 0 || !need(4 + c, c + 4)) {
          e = 2015;
          break;
        }
        const int *k = I + (i - 4 - c);
        const double *a = R + (r - 4 - c);
        const double aj = a[c], b = a[c + 1], lj = a[c + 2], uj = a[c + 3];
        double t = b;
        for (int q = 0; q < c && !e; ++q) {
          double v = 0;
          if (!get(k[q], &v)) e = 2015;
          t -= a[q] * v;
        }
        if (e) break;
        if (aj == 0) {
          e = 2015;
          break;
        }
        double v = std::min(std::max(t / aj, lj), uj);
        if (f != 0 && v > 0 && v < 1 && std::fabs(v - std::trunc(v + 1e-6)) > 1e-6) v = f < 0 ? 1.0 : 0.0;
        if (!set(j, v)) e = 2015;
        i -= 4 + c;
        r -= c + 4;
        break;
      }
      case POST_COL_MAP: {
        if (!need(2, 0)) {
          e = 2015;
          break;
        }
        const int n = I[i - 2];
        if (n < 0 || !need(2 + n, 0) || (n > 0 && !xred)) {
          e = 2015;
          break;
        }
        const int *o = I + (i - 2 - n);
        for (int q = 0; q < n; ++q)
          if (o[q] >= ps->n + ps->nextra) e = 2015;
        if (e) break;
        std::fill(x, x + ps->n, 0.0);
        for (int q = 0; q < n; ++q)
          if (o[q] >= 0) set(o[q], xred[q]);
        i -= 2 + n;
        break;
      }
      case POST_ORIG_BOUND: {
        if (!need(2, 1)) {
          e = 2015;
          break;
        }
        const int v = I[i - 2], j = unsign(v);
        double b = R[r - 1];
        if (j >= ps->n) {
          e = 2015;
          break;
        }
        if (model) {
          if (v >= 0)
            VQmodifyLowerBounds(model, 1, const_cast<int *>(&j), &b);
          else
            VQmodifyUpperBounds(model, 1, const_cast<int *>(&j), &b);
        }
        i -= 2;
        r -= 1;
        break;
      }
      case POST_DUP_COL: {
        if (!need(4, 5)) {
          e = 2015;
          break;
        }
        const int a = I[i - 4], b = I[i - 3], cv = I[i - 2];
        const double *d = R + (r - 5);
        double P = 0, xa = 0, xb = 0;
        if (!get(unsign(cv), &P)) {
          e = 2015;
          break;
        }
        undo_dup(P, d[0], d[1], d[2], d[3], d[4], cv < 0, &xa, &xb);
        if (!set(a, xa) || !set(b, xb)) e = 2015;
        i -= 4;
        r -= 5;
        break;
      }
      case POST_BOUND_MOVE:
      case POST_BOUND_MUL: {
        double v = 0;
        if (!need(2, 1) || !get(I[i - 2], &v)) {
          e = 2015;
          break;
        }
        set(I[i - 2], code == POST_BOUND_MOVE ? v + R[r - 1] : v * R[r - 1]);
        i -= 2;
        r -= 1;
        break;
      }
      case POST_MUL_BOUND_MOVE: {
        double v = 0;
        if (!need(2, 2) || !get(I[i - 2], &v)) {
          e = 2015;
          break;
        }
        set(I[i - 2], R[r - 2] + R[r - 1] * v);
        i -= 2;
        r -= 2;
        break;
      }
      case POST_INV_BIN: {
        double v = 0;
        if (!need(3, 0) || !get(I[i - 3], &v)) {
          e = 2015;
          break;
        }
        const int h = I[i - 2];
        if (!(h >= 0 ? set(h, 1.0 - v) : set(unsign(h), v))) e = 2015;
        i -= 3;
        break;
      }
      case POST_SEMIBIN_DUP: {
        if (!need(2, 0)) {
          e = 2015;
          break;
        }
        const int c = I[i - 2];
        if (c < 1 || !need(2 + 2 * c, 2 * c)) {
          e = 2015;
          break;
        }
        // Pair k (k = 0 nearest the count word) sits at ints i-2-2(k+1) and
        // doubles r-2(k+1).
        auto w = [&](int k) { return I[i - 2 - 2 * (k + 1)]; };
        auto z = [&](int k) { return I[i - 2 - 2 * (k + 1) + 1]; };
        auto ratio = [&](int k) { return R[r - 2 * (k + 1)]; };
        auto upper = [&](int k) { return R[r - 2 * (k + 1) + 1]; };
        double N = 0, M = 0;
        if (!get(w(0), &N) || z(0) == 0 || !get(std::abs(z(0)) - 1, &M)) {
          e = 2015;
          break;
        }
        for (int k = 0; k < c && !e; ++k) {
          const double t = std::min(M, 1.0);
          M -= t;
          const int zk = z(k);
          if (zk == 0 || !set(std::abs(zk) - 1, zk > 0 ? t : 1.0 - t)) {
            e = 2015;
            break;
          }
          const double rk = ratio(k);
          const double y = std::min(upper(k), N * rk);
          if (!set(w(k), y) || rk == 0) e = 2015;
          else N -= y / rk;
        }
        i -= 2 + 2 * c;
        r -= 2 * c;
        break;
      }
      case POST_FIXED_MINBIN: {
        if (!need(3, 0)) {
          e = 2015;
          break;
        }
        const int h = I[i - 2], c = I[i - 3];
        if (c < 0 || !need(3 + c, 0)) {
          e = 2015;
          break;
        }
        double v = 1.0;
        for (int q = 0; q < c && !e; ++q) {
          const int zq = I[i - 3 - c + q];
          double xv = 0;
          if (!get(unsign(zq), &xv)) e = 2015;
          v = std::min(v, zq >= 0 ? 1.0 - xv : xv);
        }
        if (!e && !(h >= 0 ? set(h, v) : set(unsign(h), 1.0 - v))) e = 2015;
        i -= 3 + c;
        break;
      }
      default:
        e = 2015;
        break;
    }
  }
  if (err) *err = e;
}

int mip_pre_map_solution(Model *model, Model *red, poststack *ps) {
  if (!model || !red || red == model || !ps) return 0;
  MIPSolutionRecord *from = red->mipsol, *to = model->mipsol;
  if (!from || !to) return 0;
  if (from->padX && to->padX && (from->MIPstatus == VQ_STATUS_OPTIMAL || from->MIPstatus == VQ_STATUS_FEASIBLE)) {
    int err = 0;
    mip_undo_pre_stack(ps, nullptr, to->padX, from->padX, &err);
    if (err) return err;
    to->dObj = from->dObj;
    to->MIPstatus = from->MIPstatus;
    to->dBestBound = from->dBestBound;
  }
  return 0;
}

void mip_pre_restore_model(poststack *ps, Model *model) {
  if (!ps || !model || ps->ilen <= 0 || ps->n <= 0) return;
  std::vector<double> x(static_cast<size_t>(ps->n), 0.0);
  int err = 0;
  mip_undo_pre_stack(ps, model, x.data(), x.data(), &err);
}

namespace {

// Length in ints and doubles of the record whose code sits at istack[i-1];
// false for a corrupt record.
bool record_size(const poststack *ps, int i, int r, int *ni, int *nr) {
  const int *I = ps->istack;
  const int code = I[i - 1];
  auto cnt = [&](int off) { return i > off ? I[i - 1 - off] : -1; };
  switch (code) {
    case POST_EMPTY: *ni = 1; *nr = 0; break;
    case POST_FIXED_CONT: *ni = 2; *nr = 1; break;
    case POST_FIXED_INT: *ni = 3; *nr = 0; break;
    case POST_ELIM_ROW: {
      const int c = cnt(3);
      if (c < 0) return false;
      *ni = 4 + c;
      *nr = 4 + c;
      break;
    }
    case POST_COL_MAP: {
      const int c = cnt(1);
      if (c < 0) return false;
      *ni = 2 + c;
      *nr = 0;
      break;
    }
    case POST_ORIG_BOUND: *ni = 2; *nr = 1; break;
    case POST_DUP_COL: *ni = 4; *nr = 5; break;
    case POST_BOUND_MOVE: case POST_BOUND_MUL: *ni = 2; *nr = 1; break;
    case POST_MUL_BOUND_MOVE: *ni = 2; *nr = 2; break;
    case POST_INV_BIN: *ni = 3; *nr = 0; break;
    case POST_SEMIBIN_DUP: {
      const int c = cnt(1);
      if (c < 1) return false;
      *ni = 2 + 2 * c;
      *nr = 2 * c;
      break;
    }
    case POST_FIXED_MINBIN: {
      const int c = cnt(2);
      if (c < 0) return false;
      *ni = 3 + c;
      *nr = 0;
      break;
    }
    default: return false;
  }
  return *ni <= i && *nr <= r;
}

}  // namespace

int mip_map_into_reduced(poststack *ps, const double *x, double *xred) {
  if (!ps || !x || !xred || !ps->istack) return 2015;
  // Record starts, found from the top down, then replayed from the bottom
  // up: the shifts and scalings are inverted in the order they were made.
  std::vector<std::pair<int, int>> starts;
  int i = ps->ilen, r = ps->rlen;
  while (i > 0) {
    int ni = 0, nr = 0;
    if (!record_size(ps, i, r, &ni, &nr)) return 2015;
    starts.emplace_back(i, r);
    i -= ni;
    r -= nr;
  }
  std::vector<double> w(static_cast<size_t>(ps->n + ps->nextra), 0.0);
  std::copy(x, x + ps->n, w.begin());
  if (ps->xextra) std::copy(ps->xextra, ps->xextra + ps->nextra, w.begin() + ps->n);
  bool mapped = false;
  const int *I = ps->istack;
  const double *R = ps->rstack;
  const int nw = static_cast<int>(w.size());
  for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
    const int top = it->first, rt = it->second;
    const int code = I[top - 1];
    const int j = top >= 2 ? I[top - 2] : -1;
    switch (code) {
      case POST_BOUND_MOVE:
        if (j < 0 || j >= nw) return 2015;
        w[j] -= R[rt - 1];
        break;
      case POST_BOUND_MUL:
        if (j < 0 || j >= nw || R[rt - 1] == 0) return 2015;
        w[j] /= R[rt - 1];
        break;
      case POST_MUL_BOUND_MOVE:
        if (j < 0 || j >= nw || R[rt - 1] == 0) return 2015;
        w[j] = (w[j] - R[rt - 2]) / R[rt - 1];
        break;
      case POST_COL_MAP: {
        const int n = I[top - 2];
        const int *o = I + (top - 2 - n);
        for (int q = 0; q < n; ++q) {
          if (o[q] >= nw) return 2015;
          xred[q] = o[q] >= 0 ? w[o[q]] : 0.0;
        }
        mapped = true;
        break;
      }
      default:
        break;
    }
  }
  return mapped ? 0 : 2015;
}
