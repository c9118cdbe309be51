// Values and partial derivatives (to third order) of the one-, two- and
// three-operand operators of the instruction set, with their domain rules:
// an undefined result gets the library's infinity and a count, and the run
// goes on.
#include "clib/nlp/executenlp/execute_local.h"

#include <algorithm>
#include <cmath>

#include "clib/nlp/instruction_codes.h"
#include "clib/nlp/interval/special_functions.h"

namespace {

constexpr double kLn10 = 2.302585092994046;
constexpr double kMaxDouble = 1.7976931348623157e308;
constexpr double kPhiC = 0.3989422804014327;

void set1(Local &L, double v, double g, double h, double t) {
  L.v = v;
  L.g[0] = g;
  L.h[0] = h;
  L.t[0] = t;
}

void undefined1(Local &L, double v, double factor) {
  set1(L, v, factor, 0, 0);
  L.err = 1;
  L.flat = true;
}

void sym2(Local &L, double aa, double ab, double bb) {
  L.h[0] = aa;
  L.h[1] = L.h[3] = ab;
  L.h[4] = bb;
}

// Third partials of two operands: aaa, aab, abb, bbb.
void sym3(Local &L, double aaa, double aab, double abb, double bbb) {
  auto T = [&](int i, int j, int l) -> double & { return L.t[(i * 3 + j) * 3 + l]; };
  T(0, 0, 0) = aaa;
  T(0, 0, 1) = T(0, 1, 0) = T(1, 0, 0) = aab;
  T(0, 1, 1) = T(1, 0, 1) = T(1, 1, 0) = abb;
  T(1, 1, 1) = bbb;
}

int unary(const EvalConsts &c, int code, double x, int order, Local &L) {
  const double K3 = c.K3, K4 = c.K4;
  (void)order;
  switch (code) {
    case EP_NEGATE: set1(L, -x, -1, 0, 0); return 0;
    case EP_PERCENT: set1(L, x / 100, 0.01, 0, 0); return 0;
    case EP_POSATE: set1(L, x, 1, 0, 0); return 0;
    case EP_RADIANS: set1(L, x / 57.29577951308232, 0.017453292519943295, 0, 0); return 0;
    case EP_DEGREES: set1(L, x / 0.017453292519943295, 57.29577951308232, 0, 0); return 0;
    case EP_NOT:
      set1(L, x == 0.0 ? 1.0 : 0.0, 0, 0, 0);
      L.flat = true;
      return 0;
    case EP_ABS: set1(L, std::fabs(x), x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0), 0, 0); return 0;
    case EP_SQR: set1(L, x * x, 2 * x, 2, 0); return 0;
    case EP_SQRT: {
      if (x < 0) return undefined1(L, K3, K3), 0;
      const double s = std::sqrt(x);
      if (s == 0) {
        set1(L, 0, K4, 0, 0);
        L.flat = true;
        return 0;
      }
      set1(L, s, 1 / (2 * s), -1 / (4 * x * s), 3 / (8 * x * x * s));
      return 0;
    }
    case EP_LOG:
    case EP_LN: {
      const double sc = code == EP_LOG ? 1 / kLn10 : 1.0;
      if (x < 0) return undefined1(L, K3, K3), 0;
      if (!(x > 0)) {
        set1(L, -K3, K4, 0, 0);
        L.flat = true;
        return 0;
      }
      set1(L, code == EP_LOG ? std::log10(x) : std::log(x), sc / x, -sc / (x * x), 2 * sc / (x * x * x));
      return 0;
    }
    case EP_SIN: set1(L, std::sin(x), std::cos(x), -std::sin(x), -std::cos(x)); return 0;
    case EP_COS: set1(L, std::cos(x), -std::sin(x), -std::cos(x), std::sin(x)); return 0;
    case EP_TAN: {
      const double t = std::tan(x), s = 1 + t * t;
      set1(L, t, s, 2 * t * s, 2 * s * (1 + 3 * t * t));
      return 0;
    }
    case EP_ATAN: {
      const double r = 1 + x * x;
      set1(L, std::atan(x), 1 / r, -2 * x / (r * r), (6 * x * x - 2) / (r * r * r));
      return 0;
    }
    case EP_ASIN:
    case EP_ACOS: {
      const double s = code == EP_ASIN ? 1.0 : -1.0;
      if (std::fabs(x) > 1) return undefined1(L, K3, s * K3), 0;
      const double v = code == EP_ASIN ? std::asin(x) : std::acos(x);
      if (std::fabs(x) == 1) {
        set1(L, v, s * K3, 0, 0);
        L.flat = true;
        return 0;
      }
      const double r = 1 - x * x, q = 1 / std::sqrt(r);
      set1(L, v, s * q, s * x * q / r, s * (1 + 2 * x * x) * q / (r * r));
      return 0;
    }
    case EP_EXP: {
      if (x > 709.782712893384) {
        undefined1(L, kMaxDouble, kMaxDouble);
        return 0;
      }
      const double e = std::exp(x);
      set1(L, e, e, e, e);
      return 0;
    }
    case EP_SINH: set1(L, std::sinh(x), std::cosh(x), std::sinh(x), std::cosh(x)); return 0;
    case EP_COSH: set1(L, std::cosh(x), std::sinh(x), std::cosh(x), std::sinh(x)); return 0;
    case EP_TANH: {
      const double t = std::tanh(x), s = 1 - t * t;
      set1(L, t, s, -2 * t * s, -2 * s * (1 - 3 * t * t));
      return 0;
    }
    case EP_ASINH: {
      const double r = 1 + x * x, q = 1 / std::sqrt(r);
      set1(L, ASinh(x), q, -x * q / r, (2 * x * x - 1) * q / (r * r));
      return 0;
    }
    case EP_ACOSH: {
      if (x < 1) return undefined1(L, K3, K3), 0;
      if (x == 1) {
        set1(L, 0, K3, 0, 0);
        L.flat = true;
        return 0;
      }
      const double r = x * x - 1, q = 1 / std::sqrt(r);
      set1(L, ACosh(x), q, -x * q / r, (2 * x * x + 1) * q / (r * r));
      return 0;
    }
    case EP_ATANH: {
      if (x < -1 || x > 1) return undefined1(L, K3, K3), 0;
      if (std::fabs(x) == 1) {
        set1(L, x * K3, K3, 0, 0);
        L.flat = true;
        return 0;
      }
      const double r = 1 - x * x;
      set1(L, ATanh(x), 1 / r, 2 * x / (r * r), (2 + 6 * x * x) / (r * r * r));
      return 0;
    }
    case EP_LOGX:
    case EP_LNX: {
      const double sc = code == EP_LOGX ? 1 / kLn10 : 1.0;
      if (x < 0) return undefined1(L, K3, K3), 0;
      if (x == 0) {
        set1(L, 0, K4, 0, 0);
        L.flat = true;
        return 0;
      }
      const double l = std::log(x);
      set1(L, sc * x * l, sc * (l + 1), sc / x, -sc / (x * x));
      return 0;
    }
    case EP_LGM: {
      double v, d;
      const double seed = 1.0;
      if (CalcLogGama(2, &x, &seed, &v, &d) != 0) return undefined1(L, 1e30, 1e30), 0;
      set1(L, v, d, vq_polygamma(1, x), vq_polygamma(2, x));
      return 0;
    }
    case EP_SIGN:
      set1(L, x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0), 1, 0, 0);
      L.flat = true;
      return 0;
    case EP_FLOOR:
    case EP_INT: {
      double r;
      CalcFloor(&x, &r, nullptr);
      // EP_INT is the largest integer not above x; a value snapped to the
      // next integer keeps it.
      if (code == EP_INT && r > x && r == std::trunc(x)) r -= 1;
      set1(L, r, 1, 0, 0);
      L.flat = true;
      return 0;
    }
    case EP_PSN:
    case EP_PSL:
    case EP_NORMDENS:
    case EP_LNPSNX:
    case EP_LNCPSN: {
      double cd, pd, ls;
      CalcPSNrml(&x, &cd, &pd, &ls);
      switch (code) {
        case EP_PSN: set1(L, cd, pd, -x * pd, (x * x - 1) * pd); break;
        case EP_PSL: set1(L, ls, cd - 1, pd, -x * pd); break;
        case EP_NORMDENS: {
          const double y = x < -8 ? -8 : (x > 8 ? 8 : x);
          set1(L, pd, -y * pd, (x * x - 1) * pd, (3 * x - x * x * x) * pd);
          break;
        }
        default: {
          const double q = code == EP_LNPSNX ? cd : 1 - cd;
          if (!(q > 0)) return undefined1(L, -c.K3, c.K3), 0;
          const double r = code == EP_LNPSNX ? pd / q : -pd / q;
          const double h = -x * r - r * r;
          set1(L, std::log(q), r, h, -r - x * h - 2 * r * h);
        }
      }
      if ((code == EP_PSN || code == EP_PSL || code == EP_NORMDENS) && L.v <= -c.K5) {
        L.v = 0;
        L.err = 1;
      }
      return 0;
    }
    case EP_NORMSINV: {
      if (x < 0 || x > 1) return undefined1(L, 1e30, 1e30), 0;
      double z, dz;
      const double m0 = 0, s1 = 1, one = 1, zero = 0;
      CalcNormInv(2, &x, &m0, &s1, &one, &zero, &zero, &z, &dz);
      if (std::fmin(x, 1 - x) <= 1e-18) {
        set1(L, z, 0, 0, 0);
        L.flat = true;
        return 0;
      }
      const double ph = kPhiC * std::exp(-z * z / 2);
      set1(L, z, 1 / ph, z / (ph * ph), (1 + 2 * z * z) / (ph * ph * ph));
      return 0;
    }
    case EP_ERF: {
      const double g = 1.1283791670955126 * std::exp(-x * x);
      set1(L, VQerf(x), g, -2 * x * g, (4 * x * x - 2) * g);
      return 0;
    }
    case EP_LOGIT: {
      if (!(x > 0 && x < 1)) return undefined1(L, 0, 1e30), 0;
      const double y = 1 - x;
      set1(L, std::log(x) - std::log(y), 1 / x + 1 / y, -1 / (x * x) + 1 / (y * y), 2 / (x * x * x) + 2 / (y * y * y));
      return 0;
    }
    case EP_RAND: {
      double seed = x, r;
      CalcRand(0, &seed, &r);
      set1(L, r, 0, 0, 0);
      L.flat = true;
      return 0;
    }
    default: return 2029;
  }
}

// Gaussian bump slopes of the comparisons.
constexpr double kBump = 0.05;
double bumpL(double d) { return d / (kBump * kBump) * std::exp(-d * d / (2 * kBump * kBump)); }
double bumpS(double d) {
  const double s = std::fabs(d) + kBump;
  return s / (kBump * kBump) * std::exp(-s * s / (2 * kBump * kBump));
}

int binary(const EvalConsts &c, int code, double a, double b, int order, Local &L) {
  (void)order;
  const double K3 = c.K3, K5 = c.K5;
  switch (code) {
    case EP_PLUS: L.v = a + b; L.g[0] = L.g[1] = 1; return 0;
    case EP_MINUS: L.v = a - b; L.g[0] = 1; L.g[1] = -1; return 0;
    case EP_MULTIPLY:
      L.v = a * b;
      L.g[0] = b;
      L.g[1] = a;
      sym2(L, 0, 1, 0);
      return 0;
    case EP_DIVIDE: {
      double d = b;
      if (std::fabs(d) < K5) L.err = 1;
      if (d >= 0 && d < 1e-10) d = 1e-10;
      else if (d < 0 && d > -1e-10) d = -1e-10;
      const double d2 = d * d, d3 = d2 * d;
      L.v = a / d;
      L.g[0] = 1 / d;
      L.g[1] = -a / d2;
      sym2(L, 0, -1 / d2, 2 * a / d3);
      sym3(L, 0, 0, 2 / d3, -6 * a / (d3 * d));
      return 0;
    }
    case EP_POWER: {
      double v, dv, pu, pw;
      const double consts[5] = {c.K1, c.K2, c.K3, c.K4, c.K5};
      if (CalcPower(2, consts, &v, &dv, &pu, &pw, a, b, 0, 0) == 11) {
        L.v = K3;
        L.err = 1;
        L.flat = true;
        L.hasDevOverride = true;
        L.devOverride = K3;
        L.noRecord = true;
        return 0;
      }
      L.v = v;
      L.g[0] = pu;
      L.g[1] = pw;
      if (std::fabs(a) > K5) {
        const double w = b;
        const double uw2 = std::pow(a, w - 2), uw3 = std::pow(a, w - 3);
        if (a > 0) {
          const double l = std::log(a), uw1 = std::pow(a, w - 1);
          sym2(L, w * (w - 1) * uw2, uw1 * (1 + w * l), v * l * l);
          sym3(L, w * (w - 1) * (w - 2) * uw3, uw2 * ((2 * w - 1) + w * (w - 1) * l), uw1 * l * (2 + w * l),
               v * l * l * l);
        } else {
          sym2(L, w * (w - 1) * uw2, 0, 0);
          sym3(L, w * (w - 1) * (w - 2) * uw3, 0, 0, 0);
        }
      }
      return 0;
    }
    case EP_MOD: {
      if (std::fabs(b) < K5) {
        L.v = K3;
        L.err = 1;
        L.flat = true;
        L.hasDevOverride = true;
        L.devOverride = K3;
        return 0;
      }
      // The quotient is nudged up before its floor is taken, so that an
      // exact multiple gives 0 on either side of zero.
      const double g = c.flttol;
      const double q = a / b;
      const double k = std::floor(q + g * std::fmax(1.0, std::fabs(q)));
      double r = a - k * b;
      if (std::fabs(r) <= g * std::fmax(1.0, std::fabs(a))) r = 0.0;
      L.v = r;
      L.g[0] = 1;
      L.g[1] = -k;
      L.flat = true;
      return 0;
    }
    case EP_EQUAL:
    case EP_NOT_EQUAL:
    case EP_LTOREQ:
    case EP_GTOREQ:
    case EP_LTHAN:
    case EP_GTHAN: {
      bool r = false;
      double pa = 0;
      switch (code) {
        case EP_EQUAL: r = a + cmp_tol(a, 0.5, K5) >= b && b + cmp_tol(b, 1.1, K5) >= a; pa = -bumpL(a - b); break;
        case EP_NOT_EQUAL:
          r = !(a + cmp_tol(a, 1.1, K5) >= b && b + cmp_tol(b, 1.1, K5) >= a);
          pa = bumpL(a - b);
          break;
        case EP_LTOREQ: r = b + cmp_tol(b, 1.1, K5) >= a; pa = -bumpS(a - b); break;
        case EP_GTOREQ: r = a + cmp_tol(a, 0.5, K5) >= b; pa = bumpS(a - b); break;
        case EP_LTHAN: r = b >= a + cmp_tol(a, 1.1, K5); pa = -bumpS(a - b); break;
        default: r = a >= b + cmp_tol(b, 1.1, K5); pa = bumpS(a - b); break;
      }
      L.v = r ? 1.0 : 0.0;
      L.g[0] = pa;
      L.g[1] = -pa;
      return 0;
    }
    case EP_AND:
      L.v = (a > 0 && b > 0) ? 1.0 : 0.0;
      L.g[0] = b;
      L.g[1] = a;
      sym2(L, 0, 1, 0);
      return 0;
    case EP_OR:
      L.v = (a > 0 || b > 0) ? 1.0 : 0.0;
      L.g[0] = L.g[1] = 1;
      return 0;
    default: return 2029;
  }
}

}  // namespace

double cmp_tol(double v, double f, double zeroTol) {
  const double av = std::fabs(v);
  const int e = av > zeroTol ? (int)std::log10(av) : 0;
  return f * std::pow(10.0, e - 14);
}

int local_eval_more(const EvalConsts &c, int code, const double *a, int k, int order, Local &L);

int local_eval(const EvalConsts &c, int code, const double *a, int k, int order, Local &L) {
  if (order >= 2) {
    std::fill(L.h, L.h + 9, 0.0);
    std::fill(L.t, L.t + 27, 0.0);
  }
  int rc = 2029;
  if (k == 1) rc = unary(c, code, a[0], order, L);
  else if (k == 2) rc = binary(c, code, a[0], a[1], order, L);
  if (rc == 2029) rc = local_eval_more(c, code, a, k, order, L);
  return rc;
}

namespace {

// u - log1p(u) and log1p(u) - u/(1 + u), accurate for small u.
double lm_a(double u) {
  if (std::fabs(u) > 1e-3) return u - std::log1p(u);
  double s = 0, p = u;
  for (int k = 2; k <= 8; ++k) {
    p *= u;
    s += ((k % 2) ? -1.0 : 1.0) * p / k;
  }
  return s;
}
double lm_b(double u) {
  if (std::fabs(u) > 1e-3) return std::log1p(u) - u / (1 + u);
  double s = 0, p = u;
  for (int k = 2; k <= 8; ++k) {
    p *= u;
    s += ((k % 2) ? -1.0 : 1.0) * (k - 1.0) / k * p;
  }
  return s;
}

// Value and first partials of the functions of two and three operands.
// Returns 2029 for a code not served here.
int first_more(const EvalConsts &c, int code, const double *a, int k, Local &L) {
  const double x1 = a[0], x2 = k > 1 ? a[1] : 0, x3 = k > 2 ? a[2] : 0;
  const double K3 = c.K3, K5 = c.K5, t = 2.220446049250313e-15;
  if (k == 2) switch (code) {
      case EP_ATAN2: {
        if (x1 == 0 && x2 == 0) {
          L.v = K3;
          L.err = 1;
          L.g[0] = L.g[1] = K3;
          L.flat = true;
          return 0;
        }
        const double r = x1 * x1 + x2 * x2;
        L.v = std::atan2(x2, x1);
        L.g[0] = -x2 / r;
        L.g[1] = x1 / r;
        return 0;
      }
      case EP_LOGB: {
        if (x1 <= 0 || x2 <= 0 || x2 == 1) {
          L.v = K3;
          L.err = 1;
          L.g[0] = L.g[1] = K3;
          L.flat = true;
          return 0;
        }
        const double lb = std::log(x2);
        L.v = std::log(x1) / lb;
        L.g[0] = 1 / (x1 * lb);
        L.g[1] = -std::log(x1) / (x2 * lb * lb);
        return 0;
      }
      case EP_WRAP: {
        if (std::fabs(x2) < K5) {
          L.v = K3;
          L.err = 1;
          L.g[0] = L.g[1] = K3;
          L.flat = true;
          return 0;
        }
        const double kk = std::trunc((x1 - 1) / x2);
        L.v = x1 - x2 * kk;
        L.g[0] = 1;
        L.g[1] = -kk;
        L.flat = true;
        return 0;
      }
      case EP_TRUNC:
      case EP_ROUNDDOWN:
      case EP_ROUND:
      case EP_ROUNDUP: {
        double r;
        if (code == EP_ROUND) CalcRound(&r, x1, x2);
        else if (code == EP_ROUNDUP) CalcRoundUp(&r, x1, x2);
        else CalcRoundDown(&r, x1, x2);
        L.v = r;
        L.g[0] = 1;
        L.g[1] = 2.302585092994046 * (x1 - r);
        L.flat = true;
        return 0;
      }
      case EP_XEXPNAX: {
        if (x2 == 0) {
          L.v = 0;
          return 0;
        }
        const double e = std::exp(-x1 / x2);
        L.v = x2 * e;
        L.g[0] = -e;
        L.g[1] = e * (x1 / x2 + 1);
        return 0;
      }
      case EP_LMTD:
      case EP_RLMTD: {
        if (x1 <= 0 || x2 <= 0) {
          L.v = 0;
          L.err = 1;
          L.flat = true;
          return 0;
        }
        const double u = (x2 - x1) / x1, d = x1 - x2;
        const double lr = std::log1p(u);
        if (code == EP_LMTD) {
          L.v = std::fabs(d) <= 2.220446049250313e-12 ? (x1 + x2) / 2 : d / (-lr);
          if (std::fabs(d) <= t) {
            L.g[0] = L.g[1] = 0.5;
          } else {
            const double l2 = lr * lr;
            L.g[0] = lm_a(u) / l2;
            L.g[1] = lm_b(u) / l2;
          }
        } else {
          L.v = std::fabs(d) <= 2.220446049250313e-12 ? 2 / (x1 + x2) : -lr / d;
          if (std::fabs(d) <= t) {
            L.g[0] = L.g[1] = -1 / (2 * x1 * x1);
          } else {
            const double q = x1 * x1 * u * u;
            L.g[0] = -lm_a(u) / q;
            L.g[1] = -lm_b(u) / q;
          }
        }
        return 0;
      }
      case EP_SIGNPOWER: {
        L.v = CalcSignPower(x1, x2);
        if (x1 > t) {
          L.g[0] = x2 * std::pow(x1, x2 - 1);
          L.g[1] = std::log(x1) * L.v;
        } else if (x1 < -t) {
          L.g[0] = x2 * std::pow(-x1, x2 - 1);
          L.g[1] = std::log(-x1) * L.v;
        }
        return 0;
      }
      case EP_ATAN2R: return 2015;
      default: return 2029;
    }
  if (k == 3) switch (code) {
      case EP_XPOWDIVAB: {
        if (x1 < 0 || x3 == x1) {
          L.v = 1e30;
          L.err = 1;
          L.flat = true;
          return 0;
        }
        L.v = CalcXPOWDIVAB(x1, x2, x3);
        if (x1 > 0) {
          const double q = x3 - x1;
          L.g[0] = std::pow(x1, x2 - 1) * (x2 * x3 + (1 - x2) * x1) / (q * q);
          L.g[1] = std::log(x1) * L.v;
          L.g[2] = -L.v / q;
        }
        return 0;
      }
      case EP_LOGABEXPX: {
        const double e = std::exp(x1), s = x2 + x3 * e;
        if (!(s > 0)) {
          L.v = 1e30;
          L.err = 1;
          L.flat = true;
          return 0;
        }
        L.v = std::log(s);
        L.g[0] = x3 * e / s;
        L.g[1] = 1 / s;
        L.g[2] = e / s;
        return 0;
      }
      default: return 2029;
    }
  return 2029;
}

}  // namespace

// Second and third partials of the functions served by first_more come from
// central differences of their exact first partials: accurate to about
// 1e-9 for the second and 1e-6 for the third order, which is what the
// solvers' second-order steps need.
int local_eval_more(const EvalConsts &c, int code, const double *a, int k, int order, Local &L) {
  int rc = first_more(c, code, a, k, L);
  if (rc || order < 2 || L.flat || k > 3) return rc;
  double h[3], p[3];
  for (int i = 0; i < k; ++i) h[i] = 1e-5 * std::fmax(1.0, std::fabs(a[i]));
  for (int j = 0; j < k; ++j) {
    for (int i = 0; i < k; ++i) p[i] = a[i];
    Local lp, lm;
    p[j] = a[j] + h[j];
    first_more(c, code, p, k, lp);
    p[j] = a[j] - h[j];
    first_more(c, code, p, k, lm);
    for (int i = 0; i < k; ++i) L.h[i * 3 + j] = (lp.g[i] - lm.g[i]) / (2 * h[j]);
  }
  for (int i = 0; i < k; ++i)
    for (int j = i + 1; j < k; ++j) L.h[i * 3 + j] = L.h[j * 3 + i] = 0.5 * (L.h[i * 3 + j] + L.h[j * 3 + i]);
  if (order < 3) return 0;
  for (int i = 0; i < k; ++i) h[i] = 1e-4 * std::fmax(1.0, std::fabs(a[i]));
  for (int j = 0; j < k; ++j)
    for (int l = j; l < k; ++l) {
      double acc[3] = {0, 0, 0};
      for (int sj = -1; sj <= 1; sj += 2)
        for (int sl = -1; sl <= 1; sl += 2) {
          for (int i = 0; i < k; ++i) p[i] = a[i];
          p[j] += sj * h[j];
          p[l] += sl * h[l];
          Local q;
          first_more(c, code, p, k, q);
          for (int i = 0; i < k; ++i) acc[i] += sj * sl * q.g[i];
        }
      for (int i = 0; i < k; ++i) {
        const double v = acc[i] / (4 * h[j] * h[l]);
        L.t[(i * 3 + j) * 3 + l] = L.t[(i * 3 + l) * 3 + j] = L.t[(j * 3 + i) * 3 + l] = L.t[(j * 3 + l) * 3 + i] =
            L.t[(l * 3 + i) * 3 + j] = L.t[(l * 3 + j) * 3 + i] = v;
      }
    }
  return 0;
}
