// Inverse of the normal distribution function: the standard quantile by
// Acklam's rational approximation (lower tail, central region, mirrored upper
// tail; no refinement step) and the quantile of a normal distribution with a
// given mean and standard deviation, clamped at the cut point +-c beyond
// which the distribution functions treat the tails as empty.
#include "distrib/normal_quantile.h"

#include <cmath>

#include "clib/base/vq_internal.h"
#include "varko.h"

namespace {

constexpr double kCut = 8.199980227013494;

constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                        1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                        6.680131188771972e+01,  -1.328068155288572e+01};
constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                        -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                        3.754408661907416e+00};

double tail(double p) {
  const double q = std::sqrt(-2 * std::log(p));
  return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
         ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
}

}  // namespace

double VQnormsinv(double p) {
  if (!(p > 0 && p < 1)) return 0.0;
  constexpr double lo = 0.02425, hi = 1 - lo;
  if (p < lo) return tail(p);
  if (p > hi) return -tail(1 - p);
  const double q = p - 0.5, r = q * q;
  return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
         (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
}

extern "C" VQ_API int VQcalcCdfInverseNormal(double p, double mean, double sigma, double *out) {
  return vqi_api_guard([&]() -> int {
    if (!out) return 2010;
    if (sigma < 0) return 2346;
    if (!(p >= 0 && p <= 1)) return 2344;
    if (sigma == 0) *out = mean;
    else if (p == 0) *out = mean - kCut * sigma;
    else if (p == 1) *out = mean + kCut * sigma;
    else *out = mean + sigma * VQnormsinv(p);
    return 0;
  });
}
