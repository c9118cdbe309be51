// Scalar special functions of the instruction set: powers with their domain
// rules, integer parts and rounding to digits, the standard normal family,
// the log-gamma function and its derivatives, temperature-difference means,
// signed powers and the generator of EP_RAND.
#include "clib/nlp/interval/special_functions.h"

#include <cmath>

namespace {

constexpr double kEps = 2.220446049250313e-16;
constexpr double kInvSqrt2Pi = 0.3989422804014327;

}  // namespace

double ASinh(double x) { return std::log(std::sqrt(x * x + 1.0) + x); }
double ACosh(double x) { return std::log(std::sqrt(x * x - 1.0) + x); }
double ATanh(double x) { return std::log((1.0 + x) / (1.0 - x)) / 2.0; }
double VQerf(double x) { return std::erf(x); }

int CalcPower(int workKind, const double *consts, double *result, double *deriv, double *pBase, double *pExp,
              double u, double w, double du, double dw) {
  const double tol = consts ? consts[4] : 5e-15;
  const bool wInt = std::floor(w) == w;
  if ((std::fabs(u) <= tol && w <= tol) || (u < 0.0 && !wInt)) return 11;
  double v;
  double pu, pw;
  if (std::fabs(u) <= tol) {
    // 0^w with w > 0: the slope in the base is finite only from w >= 1.
    v = 0.0;
    pu = w == 1.0 ? 1.0 : (w > 1.0 ? 0.0 : (consts ? consts[3] : 1e15));
    pw = 0.0;
  } else {
    v = std::pow(u, w);
    pu = w == 0.0 ? 0.0 : w * std::pow(u, w - 1.0);
    pw = u > 0.0 ? v * std::log(u) : 0.0;
  }
  *result = v;
  if (workKind == 2 || workKind == 3) {
    if (pBase) *pBase = pu;
    if (pExp) *pExp = pw;
    if (deriv) *deriv = pu * du + pw * dw;
  }
  return 0;
}

double vq_polygamma(int k, double x) {
  // Recurrence up to x >= 10, then the asymptotic series.
  double acc = 0.0;
  while (x < 10.0) {
    switch (k) {
      case 0: acc -= 1.0 / x; break;
      case 1: acc += 1.0 / (x * x); break;
      case 2: acc -= 2.0 / (x * x * x); break;
      default: acc += 6.0 / (x * x * x * x); break;
    }
    x += 1.0;
  }
  const double x2 = 1.0 / (x * x);
  switch (k) {
    case 0:
      return acc + std::log(x) - 0.5 / x -
             x2 * (1.0 / 12 - x2 * (1.0 / 120 - x2 * (1.0 / 252 - x2 * (1.0 / 240 - x2 / 132))));
    case 1:
      return acc + 1.0 / x + 0.5 * x2 +
             x2 / x * (1.0 / 6 - x2 * (1.0 / 30 - x2 * (1.0 / 42 - x2 * (1.0 / 30 - x2 * 5.0 / 66))));
    case 2:
      return acc - x2 - x2 / x -
             x2 * x2 * (0.5 - x2 * (1.0 / 6 - x2 * (1.0 / 6 - x2 * (3.0 / 10 - x2 * 5.0 / 6))));
    default:
      return acc + 2.0 * x2 / x + 3.0 * x2 * x2 +
             x2 * x2 / x * (2.0 - x2 * (1.0 - x2 * (4.0 / 3 - x2 * (3.0 - x2 * 10.0))));
  }
}

int CalcLogGama(int workKind, const double *x, const double *seed, double *value, double *deriv) {
  if (*x <= 8e-8) {
    *value = 16.63555;
    if (deriv) *deriv = -12500000;
    return 11;
  }
  *value = std::lgamma(*x);
  if (deriv) *deriv = workKind >= 2 ? vq_polygamma(0, *x) * (seed ? *seed : 1.0) : 0.0;
  if (!std::isfinite(*value)) return 11;
  return 0;
}

int CalcPSNrml(const double *z, double *cdf, double *pdf, double *loss) {
  const double x = *z;
  const double c = 0.5 * std::erfc(-x / std::sqrt(2.0));
  const double p = kInvSqrt2Pi * std::exp(-x * x / 2.0);
  if (cdf) *cdf = c;
  if (pdf) *pdf = p;
  if (loss) {
    // phi(z) - z (1 - Phi(z)) with the upper tail taken directly for accuracy.
    double l = p - x * 0.5 * std::erfc(x / std::sqrt(2.0));
    *loss = l < 4.450147717014403e-308 ? 4.450147717014403e-308 : l;
  }
  return 0;
}

double vq_norm_quantile(double p) {
  // Acklam's rational start, refined by two Halley steps on erfc.
  static const double a[] = {-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                             1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
  static const double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                             6.680131188771972e+01,  -1.328068155288572e+01};
  static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                             -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
  static const double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                             3.754408661907416e+00};
  double x;
  if (p < 0.02425) {
    const double q = std::sqrt(-2 * std::log(p));
    x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  } else if (p > 1 - 0.02425) {
    const double q = std::sqrt(-2 * std::log(1 - p));
    x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  } else {
    const double q = p - 0.5, r = q * q;
    x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
        (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
  }
  for (int it = 0; it < 2; ++it) {
    const double e = 0.5 * std::erfc(-x / std::sqrt(2.0)) - p;
    const double u = e * std::sqrt(2 * M_PI) * std::exp(x * x / 2);
    x = x - u / (1 + x * u / 2);
  }
  return x;
}

int CalcNormInv(int workKind, const double *p, const double *mean, const double *dev, const double *sp,
                const double *sm, const double *sd, double *z, double *dz) {
  const double pr = *p;
  double q;
  if (std::fmin(pr, 1.0 - pr) <= 1e-18) {
    q = pr < 0.5 ? -1e30 : 1e30;
    *z = *mean + *dev * q;
    if (pr < 0.5 ? q < -1e29 : q > 1e29) *z = q;
    if (dz) *dz = 0.0;
    return 0;
  }
  q = vq_norm_quantile(pr);
  *z = *mean + *dev * q;
  if (workKind >= 2 && dz) {
    const double phi = kInvSqrt2Pi * std::exp(-q * q / 2.0);
    *dz = *dev / phi * (sp ? *sp : 0.0) + (sm ? *sm : 0.0) + q * (sd ? *sd : 0.0);
  }
  return 0;
}

int CalcExpoInv(int, double p, double mean, double *result) {
  if (p < 0 || p > 1) return 11;
  double q = 1 - p;
  if (q == 0) q = 1e-11;
  *result = -mean * std::log(q);
  return 0;
}

int CalcUnifInv(int, double p, double low, double high, double *result) {
  if (p < 0 || p > 1) return 11;
  *result = low + (high - low) * p;
  return 0;
}

int CalcTriaInv(int, double p, double low, double mode, double high, double *result) {
  if (p < 0 || p > 1 || low > mode || mode > high) return 11;
  const double w = high - low;
  if (w <= 0) {
    *result = low;
    return 0;
  }
  const double f = (mode - low) / w;
  *result = p <= f ? low + std::sqrt(p * w * (mode - low)) : high - std::sqrt((1 - p) * w * (high - mode));
  return 0;
}

int CalcFloor(const double *x, double *result, double *deriv) {
  const double v = *x;
  if (!std::isfinite(v)) {
    // An infinity or a NaN is its own integer part.
    *result = v;
    if (deriv) *deriv = 1.0;
    return 0;
  }
  const double a = std::fabs(v);
  const int e = a <= kEps ? 0 : (int)std::log10(a);
  double t = std::trunc(v);
  const double next = v >= 0 ? t + 1.0 : t - 1.0;
  if (std::fabs(next - v) < 1.1 * std::pow(10.0, e - 14)) t = next;
  *result = t;
  if (deriv) *deriv = 1.0;
  return 0;
}

namespace {

int round_digits(double *result, double x, double digits, int how) {
  double d = digits < -14 ? -14 : (digits > 14 ? 14 : digits);
  // A digit count a hair below a whole number counts as that number.
  d = std::trunc(d + (d >= 0 ? 1e-8 : -1e-8));
  const double scale = std::pow(10.0, d);
  const double ax = std::fabs(x) * scale;
  double cut;
  CalcFloor(&ax, &cut, nullptr);
  const double rem = ax - cut;
  if ((how == 0 && rem >= 0.5 - 1e-15) || (how == 1 && rem > 1e-15)) cut += 1.0;
  const double r = cut / scale;
  *result = x < 0 ? -r : r;
  return 0;
}

}  // namespace

int CalcRound(double *result, double x, double digits) { return round_digits(result, x, digits, 0); }
int CalcRoundUp(double *result, double x, double digits) { return round_digits(result, x, digits, 1); }
int CalcRoundDown(double *result, double x, double digits) { return round_digits(result, x, digits, 2); }

double CalcLMTD(double a, double b) {
  if (std::fabs(a - b) <= 2.220446049250313e-12) return (a + b) / 2;
  if (a < 2.220446049250313e-12 || b < 2.220446049250313e-12) return 0.0;
  return (a - b) / (std::log(a) - std::log(b));
}

double CalcRLMTD(double a, double b) {
  if (a < 2.220446049250313e-12 || b < 2.220446049250313e-12) return 1e30;
  if (std::fabs(a - b) <= 2.220446049250313e-12) return 2.0 / (a + b);
  return (std::log(a) - std::log(b)) / (a - b);
}

double CalcSignPower(double x, double p) {
  if (x > 2.220446049250313e-15) return std::pow(x, p);
  if (x < -2.220446049250313e-15) return -std::pow(-x, p);
  return 0.0;
}

double CalcXPOWDIVAB(double x, double a, double b) { return std::pow(x, a) / (b - x); }
double CalcLOGABEXPX(double x, double a, double b) { return std::log(a + b * std::exp(x)); }

int CalcRand(int, double *seed, double *result) {
  double f = std::fabs(*seed);
  f -= std::floor(f);
  *seed = f;
  long long s = (long long)(f * 2147483648.0);
  if (s < 1 || s > 2147483646) s = 1;
  const long long m = 2147483647;
  s = (21309LL * s) % m;
  s = (34865LL * s) % m;
  *result = (double)s / 2147483648.0;
  return 0;
}
