// Small services shared by the simplex Parts: coefficient ranges of a matrix,
// an objective and the bound vectors (scaling, presolve, statistics), number
// text for the tabular reports, and the pre-perturbation test of the loops.
#include <cmath>
#include <cstdio>

#include "clib/base/model.h"
#include "clib/simplex/simplex.h"

namespace {

// Text slots of the reports: 32 bytes each, per thread, addressed by slot
// index; a slot's text lives until the next call that uses the same slot.
constexpr int kSlots = 8;
constexpr int kSlotLen = 32;
thread_local char g_slots[kSlots][kSlotLen];

char *slot_buf(int slot) {
  if (slot < 0 || slot >= kSlots) slot = kSlots - 1;
  return g_slots[slot];
}

inline void cost_range(int n, const double *cost, double *cmax, double *cmin) {
  double hi = 0.0, lo = 1e30;
  bool any = false;
  if (cost) {
    for (int j = 0; j < n; ++j) {
      double a = std::fabs(cost[j]);
      if (a == 0.0 || a >= 1e30) continue;
      any = true;
      if (a > hi) hi = a;
      if (a < lo) lo = a;
    }
  }
  if (!any) hi = lo = 1e-100;
  *cmax = hi;
  *cmin = lo;
}

inline void track(double v, double *amax, double *amin) {
  double a = std::fabs(v);
  if (a > *amax) *amax = a;
  if (a != 0.0 && a < *amin) *amin = a;
}

}  // namespace

void coemax(int n, int, const svcol *col, const double *cost, double *amax, double *amin,
            double *cmax, double *cmin) {
  *amax = 0.0;
  *amin = 1e30;
  if (n < 1 || !col) {
    *cmax = *cmin = 1e-100;
    return;
  }
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < col[j].len; ++k) track(col[j].val[k], amax, amin);
  cost_range(n, cost, cmax, cmin);
}

void coemax1(int n, int, const int *colbeg, const int *collen, const double *val,
             const double *cost, double *amax, double *amin, double *cmax, double *cmin) {
  *amax = 0.0;
  *amin = 1e30;
  if (n < 1 || !colbeg || !val) {
    *cmax = *cmin = 1e-100;
    return;
  }
  for (int j = 0; j < n; ++j) {
    int len = collen ? collen[j] : colbeg[j + 1] - colbeg[j];
    for (int k = colbeg[j]; k < colbeg[j] + len; ++k) track(val[k], amax, amin);
  }
  cost_range(n, cost, cmax, cmin);
}

void coemax2(int n, int, const int *colbeg, const double *val, const double *cost,
             double *amax, double *amin, double *cmax, double *cmin) {
  *amax = 0.0;
  *amin = 1e30;
  if (n < 1 || !colbeg || !val) {
    *cmax = *cmin = 1e-100;
    return;
  }
  for (int j = 0; j < n; ++j)
    for (int k = colbeg[j]; k < colbeg[j + 1]; ++k) track(val[k], amax, amin);
  cost_range(n, cost, cmax, cmin);
}

void coemaxv(int n, int m, const double *rhs, const double *lo, const double *up, double inf,
             double *bmax, double *bmin, double *lmax, double *lmin, double *umax,
             double *umin) {
  auto range = [inf](int cnt, const double *v, double empty, double *hi, double *lo2) {
    double h = 0.0, l = 1e300;
    bool any = false;
    if (v) {
      for (int i = 0; i < cnt; ++i) {
        double a = std::fabs(v[i]);
        if (a == 0.0 || a >= inf) continue;
        any = true;
        if (a > h) h = a;
        if (a < l) l = a;
      }
    }
    if (!any) h = l = empty;
    *hi = h;
    *lo2 = l;
  };
  range(m, rhs, 1e-100, bmax, bmin);
  range(n, lo, 1e-100, lmax, lmin);
  range(n, up, 1e30, umax, umin);
}

const char *VQS_FormatDou(Model *, int slot, int width, int decimals, double value) {
  char *buf = slot_buf(slot);
  if (width > kSlotLen - 1) width = kSlotLen - 1;
  if (width < 0) width = 0;
  if (decimals < 0) decimals = 0;
  if (decimals > kSlotLen - 1) decimals = kSlotLen - 1;
  bool expo = false;
  int dec = decimals;
  if (value != 0.0 && std::isfinite(value)) {
    int room = width - decimals - 2;
    double lg = std::floor(std::log(std::fabs(value)) / std::log(10.0));
    int d = static_cast<int>(lg);
    if (d >= 0) d += 1;
    if (d > room || (d < 0 && decimals < -d)) {
      expo = true;
      dec = width - 8;
      if (dec < 0) dec = 0;
    }
  }
  char fmt[32];
  std::snprintf(fmt, sizeof fmt, expo ? "%%%d.%de" : "%%%d.%df", width, dec);
  std::snprintf(buf, kSlotLen, fmt, value);
  return buf;
}

const char *VQS_BadScaleMessage(Model *, int slot, double ratio, double tol) {
  char *buf = slot_buf(slot);
  buf[0] = '\0';
  if (ratio > 1.0 / tol) std::snprintf(buf, kSlotLen, "%s", "(badly scaled)");
  return buf;
}

int VQV_FormatDou(char *buf, int width, int decimals, double value) {
  if (!buf) return 0;
  if (width > 31) width = 31;
  int room = width - decimals - 2;
  double lg = std::log(std::fabs(value)) / std::log(10.0);
  int d = std::isfinite(lg) ? static_cast<int>(lg) + 1 : 0;
  char fmt[32];
  if (d > room || (d < 0 && decimals < -d))
    std::snprintf(fmt, sizeof fmt, "%%%d.%de", width, room < 0 ? 0 : room);
  else
    std::snprintf(fmt, sizeof fmt, "%%%d.%df", width, decimals);
  return std::snprintf(buf, 32, fmt, value);
}

int vqi_spx_is_prepert(glp *g) {
  if (!g || g->iter != 0.0 || g->nfact > 1) return 0;
  if (g->usedual == 1) return (g->umode & 8) != 0;
  if (g->usedual == 0) return (g->umode & 16) != 0;
  return 0;
}
