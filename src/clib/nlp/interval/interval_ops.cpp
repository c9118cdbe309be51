// Interval enclosures of the operators of the instruction set. Each routine
// writes the bounds of its function over the operand box, rounded outward
// by one unit in the last place; infinite ends are +-1e300. Functions that
// are monotone on their domain are bounded from their end points; the
// periodic and the unimodal ones add their interior extrema.
#include <algorithm>
#include <cmath>

#include "clib/nlp/interval/special_functions.h"

namespace {

constexpr double kBig = 1e300;
constexpr double kPi = 3.141592653589793;

double down(double v) {
  if (std::isnan(v) || v <= -kBig) return -kBig;
  if (v >= kBig) return kBig;
  return std::nextafter(v, -INFINITY);
}
double upw(double v) {
  if (std::isnan(v) || v >= kBig) return kBig;
  if (v <= -kBig) return -kBig;
  return std::nextafter(v, INFINITY);
}

int put(double *lo, double *up, double a, double b) {
  *lo = down(std::min(a, b));
  *up = upw(std::max(a, b));
  return 0;
}

int whole(double *lo, double *up) {
  *lo = -kBig;
  *up = kBig;
  return 0;
}

template <class F>
int monotone(double *lo, double *up, double a, double b, F f) {
  return put(lo, up, f(a), f(b));
}

// True when some t = base + k * period lies in [a, b].
bool hits(double a, double b, double base, double period) {
  const double k = std::ceil((a - base) / period);
  return base + k * period <= b;
}

double mul0(double a, double b) { return (a == 0.0 || b == 0.0) ? 0.0 : a * b; }

double phi(double x) { return 0.3989422804014327 * std::exp(-x * x / 2); }
double cdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

}  // namespace

int IntervalNegate(double *lo, double *up, double a, double b) { return put(lo, up, -b, -a); }

int IntervalNot(double *lo, double *up, double a, double b) {
  if (a > 0 || b < 0) return put(lo, up, 0, 0);
  if (a == 0 && b == 0) return put(lo, up, 1, 1);
  return put(lo, up, 0, 1);
}

int IntervalAbs(double *lo, double *up, double a, double b) {
  if (a >= 0) return put(lo, up, a, b);
  if (b <= 0) return put(lo, up, -b, -a);
  return put(lo, up, 0, std::max(-a, b));
}

int IntervalSqr(double *lo, double *up, double a, double b) {
  if (a >= 0) return put(lo, up, a * a, b * b);
  if (b <= 0) return put(lo, up, b * b, a * a);
  return put(lo, up, 0, std::max(a * a, b * b));
}

int IntervalSqrt(double *lo, double *up, double a, double b) {
  if (b < 0) return put(lo, up, 1e30, 1e30);
  return put(lo, up, std::sqrt(std::max(a, 0.0)), std::sqrt(b));
}

int IntervalLog(double *lo, double *up, double a, double b) {
  if (b <= 0) return put(lo, up, -kBig, -kBig);
  return put(lo, up, a <= 0 ? -kBig : std::log10(a), std::log10(b));
}

int IntervalLn(double *lo, double *up, double a, double b) {
  if (b <= 0) return put(lo, up, -kBig, -kBig);
  return put(lo, up, a <= 0 ? -kBig : std::log(a), std::log(b));
}

int IntervalExp(double *lo, double *up, double a, double b) {
  return monotone(lo, up, a, b, [](double v) { return v > 709.78 ? kBig : std::exp(v); });
}

int IntervalSin(double *lo, double *up, double a, double b) {
  if (!(b - a < 2 * kPi) || std::fabs(a) > 1e15 || std::fabs(b) > 1e15) return put(lo, up, -1, 1);
  double l = std::min(std::sin(a), std::sin(b)), u = std::max(std::sin(a), std::sin(b));
  if (hits(a, b, kPi / 2, 2 * kPi)) u = 1;
  if (hits(a, b, -kPi / 2, 2 * kPi)) l = -1;
  return put(lo, up, std::max(l, -1.0), std::min(u, 1.0));
}

int IntervalCos(double *lo, double *up, double a, double b) {
  if (!(b - a < 2 * kPi) || std::fabs(a) > 1e15 || std::fabs(b) > 1e15) return put(lo, up, -1, 1);
  double l = std::min(std::cos(a), std::cos(b)), u = std::max(std::cos(a), std::cos(b));
  if (hits(a, b, 0, 2 * kPi)) u = 1;
  if (hits(a, b, kPi, 2 * kPi)) l = -1;
  return put(lo, up, std::max(l, -1.0), std::min(u, 1.0));
}

int IntervalTan(double *lo, double *up, double a, double b) {
  if (!(b - a < kPi) || hits(a, b, kPi / 2, kPi)) return whole(lo, up);
  return put(lo, up, std::tan(a), std::tan(b));
}

int IntervalATan(double *lo, double *up, double a, double b) { return put(lo, up, std::atan(a), std::atan(b)); }

int IntervalASin(double *lo, double *up, double a, double b) {
  return put(lo, up, std::asin(std::clamp(a, -1.0, 1.0)), std::asin(std::clamp(b, -1.0, 1.0)));
}

int IntervalACos(double *lo, double *up, double a, double b) {
  return put(lo, up, std::acos(std::clamp(b, -1.0, 1.0)), std::acos(std::clamp(a, -1.0, 1.0)));
}

int IntervalSinh(double *lo, double *up, double a, double b) { return put(lo, up, std::sinh(a), std::sinh(b)); }

int IntervalCosh(double *lo, double *up, double a, double b) {
  if (a >= 0) return put(lo, up, std::cosh(a), std::cosh(b));
  if (b <= 0) return put(lo, up, std::cosh(b), std::cosh(a));
  return put(lo, up, 1.0, std::max(std::cosh(a), std::cosh(b)));
}

int IntervalTanh(double *lo, double *up, double a, double b) { return put(lo, up, std::tanh(a), std::tanh(b)); }
int IntervalASinh(double *lo, double *up, double a, double b) { return put(lo, up, ASinh(a), ASinh(b)); }

int IntervalACosh(double *lo, double *up, double a, double b) {
  return put(lo, up, ACosh(std::max(a, 1.0)), ACosh(std::max(b, 1.0)));
}

int IntervalATanh(double *lo, double *up, double a, double b) {
  const double l = a <= -1 ? -kBig : ATanh(a), u = b >= 1 ? kBig : ATanh(b);
  return put(lo, up, l, u);
}

namespace {

// x ln x scaled by s (1 or 1/ln 10): minimum -s/e at 1/e.
int xlogx(double *lo, double *up, double a, double b, double s) {
  auto f = [s](double v) { return v <= 0 ? 0.0 : s * v * std::log(v); };
  a = std::max(a, 0.0);
  if (b < 0) return put(lo, up, 1e30, 1e30);
  double l = std::min(f(a), f(b)), u = std::max(f(a), f(b));
  if (a <= 1 / M_E && b >= 1 / M_E) l = -s / M_E;
  return put(lo, up, l, u);
}

}  // namespace

int IntervalLogx(double *lo, double *up, double a, double b) { return xlogx(lo, up, a, b, 1 / std::log(10.0)); }
int IntervalLnx(double *lo, double *up, double a, double b) { return xlogx(lo, up, a, b, 1.0); }

int IntervalLgm(double *lo, double *up, double a, double b) {
  if (a <= 0) return whole(lo, up);
  constexpr double xm = 1.4616321449683623, fm = -0.12148629053584961;
  double l = std::min(std::lgamma(a), std::lgamma(b)), u = std::max(std::lgamma(a), std::lgamma(b));
  if (a <= xm && b >= xm) l = fm;
  return put(lo, up, l, u);
}

int IntervalSign(double *lo, double *up, double a, double b) {
  auto s = [](double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); };
  *lo = s(a);
  *up = s(b);
  return 0;
}

int IntervalFloor(double *lo, double *up, double a, double b) {
  double l, u;
  CalcFloor(&a, &l, nullptr);
  CalcFloor(&b, &u, nullptr);
  *lo = std::min(l, u);
  *up = std::max(l, u);
  return 0;
}

int IntervalInt(double *lo, double *up, double a, double b) {
  double l, u;
  CalcFloor(&a, &l, nullptr);
  CalcFloor(&b, &u, nullptr);
  if (l > a && l == std::trunc(a)) l -= 1;
  if (u > b && u == std::trunc(b)) u -= 1;
  *lo = l;
  *up = u;
  return 0;
}

int IntervalPsn(double *lo, double *up, double a, double b) { return put(lo, up, cdf(a), cdf(b)); }

int IntervalPsl(double *lo, double *up, double a, double b) {
  auto loss = [](double v) { return phi(v) - v * (1 - cdf(v)); };
  return put(lo, up, std::max(0.0, loss(b)), loss(a));
}

int IntervalNormSDist(double *lo, double *up, double a, double b) {
  double l = std::min(phi(a), phi(b)), u = std::max(phi(a), phi(b));
  if (a <= 0 && b >= 0) u = phi(0);
  return put(lo, up, l, u);
}

int IntervalNormSInv(double *lo, double *up, double a, double b) {
  auto q = [](double p) { return p <= 0 ? -kBig : (p >= 1 ? kBig : vq_norm_quantile(p)); };
  return put(lo, up, q(a), q(b));
}

int IntervalErf(double *lo, double *up, double a, double b) {
  auto e = [](double v) { return v >= 8 ? 1.0 : (v <= -8 ? -1.0 : std::erf(v)); };
  return put(lo, up, e(a), e(b));
}

int IntervalLogit(double *lo, double *up, double a, double b) {
  auto f = [](double v) { return v <= 0 ? -kBig : (v >= 1 ? kBig : std::log(v) - std::log(1 - v)); };
  return put(lo, up, f(a), f(b));
}

int IntervalPlus(double *lo, double *up, double a1, double b1, double a2, double b2) {
  return put(lo, up, a1 + a2, b1 + b2);
}

int IntervalMinus(double *lo, double *up, double a1, double b1, double a2, double b2) {
  return put(lo, up, a1 - b2, b1 - a2);
}

int IntervalMultiply(double *lo, double *up, double a1, double b1, double a2, double b2) {
  const double p[4] = {mul0(a1, a2), mul0(a1, b2), mul0(b1, a2), mul0(b1, b2)};
  return put(lo, up, *std::min_element(p, p + 4), *std::max_element(p, p + 4));
}

int IntervalDivide(double *lo, double *up, double a1, double b1, double a2, double b2) {
  if (a2 <= 0 && b2 >= 0) return whole(lo, up);
  return IntervalMultiply(lo, up, a1, b1, 1 / b2, 1 / a2);
}

int IntervalPower(double *lo, double *up, double a1, double b1, double a2, double b2) {
  if (a2 == b2 && std::floor(a2) == a2 && std::fabs(a2) < 1e6) {
    const double k = a2;
    if (k == 0) return put(lo, up, 1, 1);
    if (k > 0) {
      const long ik = (long)k;
      if (ik % 2 == 0) {
        double l, u;
        IntervalAbs(&l, &u, a1, b1);
        return put(lo, up, std::pow(l, k), std::pow(u, k));
      }
      return put(lo, up, std::pow(a1, k), std::pow(b1, k));
    }
    if (a1 <= 0 && b1 >= 0) return whole(lo, up);
    const double p = std::pow(a1, k), q = std::pow(b1, k);
    return put(lo, up, std::min(p, q), std::max(p, q));
  }
  if (a1 < 0) return whole(lo, up);
  const double xs[2] = {a1, b1}, ys[2] = {a2, b2};
  double l = INFINITY, u = -INFINITY;
  for (double xv : xs)
    for (double yv : ys) {
      const double v = (xv == 0 && yv <= 0) ? kBig : std::pow(xv, yv);
      l = std::min(l, v);
      u = std::max(u, v);
    }
  return put(lo, up, l, u);
}

int IntervalMod(double *lo, double *up, double, double, double a2, double b2) {
  const double m = std::max(std::fabs(a2), std::fabs(b2));
  if (a2 > 0) return put(lo, up, 0, m);
  if (b2 < 0) return put(lo, up, -m, 0);
  return put(lo, up, -m, m);
}

namespace {

int truth(double *lo, double *up, bool surelyTrue, bool surelyFalse) {
  *lo = surelyTrue ? 1 : 0;
  *up = surelyFalse ? 0 : 1;
  return 0;
}

}  // namespace

int IntervalEqual(double *lo, double *up, double a1, double b1, double a2, double b2) {
  return truth(lo, up, a1 == b1 && a2 == b2 && a1 == a2, b1 < a2 || b2 < a1);
}
int IntervalNotequal(double *lo, double *up, double a1, double b1, double a2, double b2) {
  return truth(lo, up, b1 < a2 || b2 < a1, a1 == b1 && a2 == b2 && a1 == a2);
}
int IntervalLtoreq(double *lo, double *up, double a1, double b1, double a2, double b2) {
  return truth(lo, up, b1 <= a2, a1 > b2);
}
int IntervalGtoreq(double *lo, double *up, double a1, double b1, double a2, double b2) {
  return truth(lo, up, a1 >= b2, b1 < a2);
}
int IntervalLthan(double *lo, double *up, double a1, double b1, double a2, double b2) {
  return truth(lo, up, b1 < a2, a1 >= b2);
}
int IntervalGthan(double *lo, double *up, double a1, double b1, double a2, double b2) {
  return truth(lo, up, a1 > b2, b1 <= a2);
}
int IntervalWhole(double *lo, double *up, double, double, double, double) { return whole(lo, up); }

int IntervalExtAnd(const double *lo, const double *up, int n, double *rlo, double *rup) {
  bool allTrue = true, anyFalse = false;
  for (int i = 0; i < n; ++i) {
    allTrue = allTrue && lo[i] > 0;
    anyFalse = anyFalse || up[i] <= 0;
  }
  return truth(rlo, rup, allTrue, anyFalse);
}

int IntervalExtOr(const double *lo, const double *up, int n, double *rlo, double *rup) {
  bool anyTrue = false, allFalse = true;
  for (int i = 0; i < n; ++i) {
    anyTrue = anyTrue || lo[i] > 0;
    allFalse = allFalse && up[i] <= 0;
  }
  return truth(rlo, rup, anyTrue, allFalse);
}

int IntervalSum(const double *lo, const double *up, int n, double *rlo, double *rup) {
  double l = 0, u = 0;
  for (int i = 0; i < n; ++i) {
    l += lo[i];
    u += up[i];
  }
  return put(rlo, rup, l, u);
}

int IntervalAvg(const double *lo, const double *up, int n, double *rlo, double *rup) {
  if (n <= 0) return put(rlo, rup, 0, 0);
  double l, u;
  IntervalSum(lo, up, n, &l, &u);
  return put(rlo, rup, l / n, u / n);
}

int IntervalMax(const double *lo, const double *up, int n, double *rlo, double *rup) {
  if (n < 1) return *rlo = *rup = -1e30, 0;
  double l = lo[0], u = up[0];
  for (int i = 1; i < n; ++i) {
    l = std::max(l, lo[i]);
    u = std::max(u, up[i]);
  }
  *rlo = l;
  *rup = u;
  return 0;
}

int IntervalMin(const double *lo, const double *up, int n, double *rlo, double *rup) {
  if (n < 1) return *rlo = *rup = 1e30, 0;
  double l = lo[0], u = up[0];
  for (int i = 1; i < n; ++i) {
    l = std::min(l, lo[i]);
    u = std::min(u, up[i]);
  }
  *rlo = l;
  *rup = u;
  return 0;
}

int IntervalIf(const double *tol, double *rlo, double *rup, double cl, double cu, double tl, double tu, double el,
               double eu) {
  const double t = tol ? *tol : 1e-30;
  if (std::fabs(cl) > t && (cl > 0 || cu < 0)) return *rlo = tl, *rup = tu, 0;
  if (std::fabs(cl) <= t && std::fabs(cu) <= t) return *rlo = el, *rup = eu, 0;
  *rlo = std::min(tl, el);
  *rup = std::max(tu, eu);
  return 0;
}
