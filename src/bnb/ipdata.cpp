// The ipdata record: the integer columns of a model (binaries first), their
// rounded integer bounds and branching weights, and the integrality tests
// the search runs on every node LP solution.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "bnb/ipdata.h"
#include "bnb/lpdata.h"
#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

constexpr int kNoMem = 2001;
constexpr int kInternal = 2015;

inline double strict_tol(double ta) { return std::max(1e-16, std::min(1e-10, ta * ta)); }

inline bool is_bigm(const ipdata *ip, int j) {
  return ip->col_flags && (ip->col_flags[j] & LPD_COL_BIGM);
}

// Fractional part with the level rule: a value below a level t > 1 counts
// by its distance to the level.
inline double frac_level(const ipdata *ip, int k, int j, double x) {
  double f = std::fabs(x) > 2147483646 ? 0.0 : std::fabs(x - std::trunc(x));
  if (ip->int_level && !(ip->col_flags && (ip->col_flags[j] & LPD_COL_SC))) {
    double t = ip->int_level[k];
    if (t > 1 && x < t) f = (t - x) / t;
  }
  return f > 0.5 ? 1.0 - f : f;
}

inline bool integral_phi(double phi, double x, double ta, double tr, bool bigm) {
  return phi <= ta && phi / (std::fabs(x) + 1) <= tr && (!bigm || phi <= strict_tol(ta));
}

int32_t round_lb(double lb, double ti, double tz, int *flag) {
  if (!(lb > -2147483647.0)) return LPD_INT_LB_NONE;
  double t = lb >= 0 ? std::trunc(lb + ti) : std::trunc(lb - ti);
  if (lb - 10 * ti > t) t += 1;
  t = std::min(t, 2147483647.0);
  if (lpd_lb_finite(lb) && std::fabs(lb - t) > tz) *flag = 1;
  return static_cast<int32_t>(t);
}

int32_t round_ub(double ub, double ti, double tz, int *flag) {
  if (!(ub < 2147483646.0)) return LPD_INT_UB_NONE;
  double t = ub >= 0 ? std::trunc(ub + ti) : std::trunc(ub - ti);
  if (t > ub + 10 * ti) t -= 1;
  t = std::max(t, -2147483648.0);
  if (lpd_ub_finite(ub) && std::fabs(ub - t) > tz) *flag = 1;
  return static_cast<int32_t>(t);
}

}  // namespace

double ipdata_phi(double x) {
  double f = std::fabs(x) > 2147483646 ? 0.0 : std::fabs(x - std::trunc(x));
  return f > 0.5 ? 1.0 - f : f;
}

bool ipdata_is_integral(double x, double ta, double tr, bool bigm) {
  return integral_phi(ipdata_phi(x), x, ta, tr, bigm);
}

int ipdata_count_ints(Model *model) {
  int n = 0;
  if (VQgetDimensions(model, &n, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr) != 0)
    return -1;
  if (n == 0) return 0;
  char *t = nullptr;
  if (CharMalloc(&t, n, __FILE__, __LINE__)) return -1;
  int count = -1;
  if (VQgetVarType(model, t) == 0) {
    count = 0;
    for (int j = 0; j < n; ++j)
      if (t[j] != 'C') ++count;
  }
  VQIFree(&t);
  return count;
}

int ipdata_allocate(Model *model, lpdata *lp, int with_search, int extra_cols, int int_extra,
                    ipdata *ip, double zero_tol, double int_tol, int force, int *rounded) {
  if (rounded) *rounded = 0;
  if (!ip) return kInternal;
  std::memset(static_cast<void *>(ip), 0, sizeof(ipdata));
  if (int_extra < 0 || extra_cols < 0) return kInternal;
  ip->int_extra = int_extra;
  int nc = 0, nr = 0;
  if (VQgetDimensions(model, &nc, &nr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr) != 0)
    return kInternal;
  char *types = nullptr;
  double *obj = nullptr, *lb = nullptr, *ub = nullptr;
  auto release = [&]() {
    VQIFree(&types);
    VQIFree(&obj);
    VQIFree(&lb);
    VQIFree(&ub);
  };
  if (nc > 0 && (CharMalloc(&types, nc, __FILE__, __LINE__) ||
                 DoubleMalloc(&obj, nc, __FILE__, __LINE__) ||
                 DoubleMalloc(&lb, nc, __FILE__, __LINE__) ||
                 DoubleMalloc(&ub, nc, __FILE__, __LINE__))) {
    release();
    return kNoMem;
  }
  int sense = 1;
  if (nc > 0 && (VQgetVarType(model, types) != 0 ||
                 VQgetLPData(model, &sense, nullptr, obj, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, lb, ub) != 0)) {
    release();
    return kInternal;
  }
  const double sign = sense == -1 ? -1.0 : 1.0;
  auto is_bin = [&](int j) {
    return types[j] == 'B' || (types[j] != 'C' && lb[j] == 0.0 && ub[j] == 1.0);
  };
  int nint = 0, nbin = 0;
  for (int j = 0; j < nc; ++j) {
    if (types[j] == 'C') continue;
    ++nint;
    if (is_bin(j)) ++nbin;
  }
  ip->n_int = nint;
  ip->n_bin = nbin;
  if (nint == 0 && !force) {
    release();
    return 0;
  }
  const int64_t cap = static_cast<int64_t>(nint) + int_extra;
  const int64_t block = (with_search ? 13 : 4) * cap + 1;
  const int64_t isz = static_cast<int64_t>(nc) + nr + extra_cols + int_extra;
  if (block > 2147483647 || isz + 1 > 2147483647) {
    release();
    return kNoMem;
  }
  if (IntCalloc(&ip->int_cols, block, __FILE__, __LINE__) ||
      IntMalloc(&ip->int_index, isz + 1, __FILE__, __LINE__)) {
    release();
    return kNoMem;
  }
  ip->int_block_size = static_cast<int32_t>(block);
  ip->int_cap = static_cast<int32_t>(cap);
  ip->int_index_size = static_cast<int32_t>(isz);
  ip->int_lb = ip->int_cols + cap;
  ip->int_ub = ip->int_cols + 2 * cap;
  ip->frac_list = ip->int_cols + 3 * cap;
  if (with_search) {
    ip->int_aux_a = ip->int_cols + 4 * cap;
    ip->int_aux_b = ip->int_cols + 5 * cap;
    ip->pcost_dn = reinterpret_cast<float *>(ip->int_cols + 6 * cap);
    ip->pcost_up = reinterpret_cast<float *>(ip->int_cols + 7 * cap);
    ip->int_pairs_a = ip->int_cols + 8 * cap;
    ip->int_pairs_b = ip->int_cols + 10 * cap;
    ip->int_flags = ip->int_cols + 12 * cap;
  }
  ip->obj_int_only = 1;
  ip->n_int_obj = 0;
  for (int64_t t = nc; t <= isz; ++t) ip->int_index[t] = -1;
  int flag = 0;
  int nextb = 0, nextg = nbin;
  for (int j = 0; j < nc; ++j) {
    ip->int_index[j] = -1;
    const bool big_c = std::fabs(obj[j]) > zero_tol;
    if (types[j] == 'C') {
      if (big_c) ip->obj_int_only = 0;
      continue;
    }
    int k = is_bin(j) ? nextb++ : nextg++;
    if (big_c) ip->n_int_obj++;
    ip->int_cols[k] = j;
    ip->int_lb[k] = round_lb(lb[j], int_tol, zero_tol, &flag);
    ip->int_ub[k] = round_ub(ub[j], int_tol, zero_tol, &flag);
    ip->int_index[j] = k;
    if (with_search) ip->pcost_dn[k] = ip->pcost_up[k] = static_cast<float>(obj[j] * sign);
  }
  if (rounded) *rounded = flag;
  (void)lp;
  release();
  return 0;
}

void ipdata_delete(ipdata *ip) {
  if (!ip) return;
  VQIFree(&ip->int_level);
  char *aux = static_cast<char *>(ip->int_aux);
  VQIFree(&aux);
  VQIFree(&ip->int_cols);
  VQIFree(&ip->int_index);
  VQIFree(&ip->int_opt);
  std::memset(static_cast<void *>(ip), 0, sizeof(ipdata));
}

int ipdate_reallocate_var_num(ipdata *ip, int n) {
  if (ip->int_index_size >= n) return 1;
  int64_t sz = static_cast<int64_t>(n) + 1000;
  if (sz + 1 > 2147483647) return 0;
  int32_t *p = nullptr;
  if (IntMalloc(&p, sz + 1, __FILE__, __LINE__)) return 0;
  int old = ip->int_index ? ip->int_index_size : 0;
  for (int t = 0; t < old; ++t) p[t] = ip->int_index[t];
  for (int64_t t = old; t <= sz; ++t) p[t] = -1;
  VQIFree(&ip->int_index);
  ip->int_index = p;
  ip->int_index_size = static_cast<int32_t>(sz);
  return 1;
}

namespace {

// One integer variable of ipdata_is_x_int and ipdata_is_x_int3: its phi, or
// 0.5 when it lies outside its integer bounds; *oob set then.
inline double phi_bounded(const ipdata *ip, int k, double x, double ta, bool *oob) {
  double phi = ipdata_phi(x);
  *oob = (lpd_int_lb_finite(ip->int_lb[k]) && ip->int_lb[k] > x + ta) ||
         (ip->int_ub[k] <= 2147483645 && x - ta > ip->int_ub[k]);
  return *oob ? 0.5 : phi;
}

}  // namespace

int ipdata_is_x_int(const ipdata *ip, const double *x, double *sum, double ta, double tr) {
  if (sum) *sum = 0.0;
  int ok = 1;
  for (int k = 0; k < ip->n_int; ++k) {
    int j = ip->int_cols[k];
    bool oob = false;
    double phi = phi_bounded(ip, k, x[j], ta, &oob);
    if (oob || !integral_phi(phi, x[j], ta, tr, is_bigm(ip, j))) {
      ok = 0;
      if (!sum) return 0;
      *sum += phi;
    }
  }
  return ok;
}

int ipdata_is_x_int3(const ipdata *ip, const double *x, int *count, double ta, double tr) {
  int n = 0;
  for (int k = 0; k < ip->n_int; ++k) {
    int j = ip->int_cols[k];
    bool oob = false;
    double phi = phi_bounded(ip, k, x[j], ta, &oob);
    if (oob || !integral_phi(phi, x[j], ta, tr, is_bigm(ip, j))) ++n;
  }
  if (count) *count = n;
  return n == 0 ? 1 : 0;
}

int ipdata_numfrac_x(const ipdata *ip, const double *x, double ta, double tr) {
  int n = 0;
  for (int k = 0; k < ip->n_int; ++k) {
    int j = ip->int_cols[k];
    if (!ipdata_is_integral(x[j], ta, tr, is_bigm(ip, j))) ++n;
  }
  return n;
}

int ipdata_is_x_int2(const ipdata *ip, const double *x, double ta, double tr) {
  return ipdata_numfrac_x(ip, x, ta, tr);
}

int ipdata_x_vio_list(const ipdata *ip, const double *x, int32_t *list, int *n_near,
                      int *n_fixed_frac, double ta, double tr) {
  *n_near = 0;
  *n_fixed_frac = 0;
  const double na = std::min(100 * ta, 1e-4), nrr = std::min(100 * tr, 1e-4);
  const double ts = strict_tol(ta);
  const int n = ip->n_int;
  int first = 0, second = 0;  // second list grows from the buffer's end
  for (int k = 0; k < n; ++k) {
    int j = ip->int_cols[k];
    double v = x[j];
    double phi = frac_level(ip, k, j, v);
    bool bigm = is_bigm(ip, j);
    bool integral = integral_phi(phi, v, ta, tr, bigm);
    if (ip->int_lb[k] == ip->int_ub[k]) {
      if (!integral) ++*n_fixed_frac;
      continue;
    }
    if (integral) continue;
    bool near = (phi <= na || phi / (std::fabs(v) + 1) <= nrr) && !(bigm && phi > ts);
    if (near)
      list[n - 1 - second++] = j;
    else
      list[first++] = j;
  }
  // The second list, in reverse order of discovery, follows the first.
  for (int t = 0; t < second; ++t) list[first + t] = list[n - second + t];
  *n_near = second;
  return first + second;
}

int ipdata_x_vio_list_basis(const ipdata *ip, const int32_t *col_status, const double *x,
                            int32_t *list, int *n_near, int *n_integral, double ta, double tr,
                            int *n_fixed_frac) {
  *n_near = 0;
  *n_integral = 0;
  *n_fixed_frac = 0;
  const double na = std::min(100 * ta, 1e-4), nrr = std::min(100 * tr, 1e-4);
  const double ts = strict_tol(ta);
  const double beta = std::max(std::max(ta, 1e-5), tr);
  const int n = ip->n_int;
  // Category of each integer index: 0 not listed, 1 clearly fractional,
  // 2 near-integral, 3 integral. Three passes keep integer-index order within
  // each group without scratch memory.
  auto category = [&](int k, bool count) -> int {
    int j = ip->int_cols[k];
    if (col_status && col_status[j] < 0) return 0;
    double v = x[j];
    bool bigm = is_bigm(ip, j);
    if (ip->int_lb[k] == ip->int_ub[k]) {
      if (count && std::fabs(v) <= 2147483646 && !ipdata_is_integral(v, ta, tr, bigm))
        ++*n_fixed_frac;
      return 0;
    }
    double phi = frac_level(ip, k, j, v);
    double lo = ip->int_lb[k], hi = ip->int_ub[k];
    if (v < lo - (std::fabs(lo) + 1) * beta || v > hi + (std::fabs(hi) + 1) * beta) phi = 0.5;
    if (integral_phi(phi, v, ta, tr, bigm)) return 3;
    bool near = (phi <= na || phi / (std::fabs(v) + 1) <= nrr) && !(bigm && phi > ts);
    return near ? 2 : 1;
  };
  int pos = 0, listed = 0;
  for (int cat = 1; cat <= 3; ++cat) {
    int before = pos;
    for (int k = 0; k < n; ++k)
      if (category(k, cat == 1) == cat) list[pos++] = ip->int_cols[k];
    if (cat == 2) *n_near = pos - before;
    if (cat == 3) *n_integral = pos - before;
    if (cat == 2) listed = pos;
  }
  return listed;
}

int ipdata_vio_ints(const ipdata *ip, const double *x, int *count, int32_t *cols,
                    double *rounded, double *fracs, double ta, double tr, int *n_serious) {
  const double la = n_serious ? ta / 10 : ta, lr = n_serious ? tr / 10 : tr;
  const double ts = strict_tol(ta);
  int n = 0, ns = 0;
  for (int k = 0; k < ip->n_int; ++k) {
    int j = ip->int_cols[k];
    double v = x[j];
    bool bigm = is_bigm(ip, j);
    double phi = ipdata_phi(v);
    if (integral_phi(phi, v, la, lr, bigm)) continue;
    double f = v - std::trunc(v);
    cols[n] = j;
    if (v < ip->int_lb[k]) {
      rounded[n] = ip->int_lb[k];
      fracs[n] = std::fabs(f);
    } else if (v > ip->int_ub[k]) {
      rounded[n] = ip->int_ub[k] - 1.0;
      fracs[n] = std::fabs(f);
    } else {
      rounded[n] = std::trunc(v);
      fracs[n] = f;
    }
    if ((phi > ta && phi / (std::fabs(v) + 1) > tr) || (bigm && phi > ts)) ++ns;
    ++n;
  }
  *count = n;
  if (n_serious) *n_serious = ns;
  return n;
}

int ipdata_compute_fracs(const ipdata *ip, const double *x, int *n, int32_t *cols,
                         double *rounded, double *fracs, int only_at_bounds) {
  int out = 0;
  for (int t = 0; t < *n; ++t) {
    int j = cols[t];
    int k = (j >= 0 && j < ip->int_index_size) ? ip->int_index[j] : -1;
    if (k < 0) continue;
    double v = x[j];
    double lo = ip->int_lb[k], hi = ip->int_ub[k];
    double r, f;
    bool at_bound = false;
    if (v == hi) {
      r = hi - 1;
      f = 0.001;
      at_bound = true;
    } else if (v == lo) {
      r = lo;
      f = 0.999;
      at_bound = true;
    } else if (v < lo) {
      r = lo;
      f = std::max(1e-5, std::fabs(v - std::trunc(v)));
    } else if (v > hi) {
      r = hi - 1;
      f = std::max(1e-5, std::fabs(v - std::trunc(v)));
    } else {
      r = std::trunc(v);
      f = v - r;
    }
    if (only_at_bounds && !at_bound) continue;
    cols[out] = j;
    rounded[out] = r;
    fracs[out] = f;
    ++out;
  }
  *n = out;
  return out;
}
