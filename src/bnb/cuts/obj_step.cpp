// Objective-step values: when the objective less a constant can only be a
// non-negative integer combination of two steps, the nearest values of that
// lattice below and above a target. Both give up (answer the target) rather
// than return a partly searched value.
#include <algorithm>
#include <cmath>

#include "bnb/cuts/cut_loop.h"

namespace {

// Common guards; false when the target is to be returned as it is.
bool lattice_setup(double a, double b, double g, double *big, double *small, double *h) {
  if (std::isnan(a) || std::isnan(b) || std::isnan(g) || a < 0 || b < 0 || g < 0) return false;
  *big = std::max(a, b);
  *small = std::min(a, b);
  if (*big == 0) return false;
  *h = g / *big;
  return !(std::isnan(*h) || *h > 10000);
}

}  // namespace

double vqttngp(double a, double b, double g) {
  double big, small, h;
  if (!lattice_setup(a, b, g, &big, &small, &h)) return g;
  const double n = std::trunc(h);
  double best = n * big;
  if (!(small > 0)) return best;
  for (double i = 0; i <= n; i += 1) {
    const double r = (g - i * big) / small;
    if (r > 1e8) return g;
    const double j = std::max(std::trunc(r), 0.0);
    best = std::max(best, i * big + j * small);
  }
  return best;
}

double vqttngp_ge(double a, double b, double g) {
  double big, small, h;
  if (!lattice_setup(a, b, g, &big, &small, &h)) return g;
  const double low = g - (std::fabs(g) + 1) * 1e-10;
  double n = std::trunc(h);
  double best = n * big;
  if (low > best) {
    n += 1;
    best = n * big;
  }
  if (!(small > 0)) return best;
  for (double i = 0; i <= n; i += 1) {
    const double r = (g - i * big) / small;
    if (r > 1e8) return g;
    const double j = std::max(std::trunc(r), 0.0);
    double v = j * small + i * big;
    if (low > v) v = (j + 1) * small + i * big;
    best = std::min(best, v);
  }
  return best;
}
