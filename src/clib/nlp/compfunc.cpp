// Constant folding of function operators during the symbolic pass, and the
// scalar special functions it uses (normal distribution, log-gamma, floor,
// rounding, queueing and financial functions). A fold writes the first
// operand's entry: the value, and a fault when the argument lies outside
// the function's domain; a failing service stops the pass with code 11.
#include <initializer_list>
#include <algorithm>
#include <cmath>

#include "clib/base/model.h"
#include "clib/nlp/loadnlp.h"
#include "clib/nlp/parsenlp.h"
#include "varko.h"

namespace {

constexpr double kM = 1e30;
constexpr double kEps = 5e-15;
constexpr double kMaxDouble = 1.7976931348623157e308;

// Standard normal distribution function, density and linear loss.
void CalcPSNrml(double x, double *cdf, double *pdf, double *loss) {
  const double d = std::exp(-0.5 * x * x) / std::sqrt(2.0 * M_PI);
  const double c = 0.5 * std::erfc(-x / std::sqrt(2.0));
  if (cdf) *cdf = c;
  if (pdf) *pdf = d;
  if (loss) *loss = std::max(d - x * (1.0 - c), 4.450147717014403e-308);
}

// Inverse of the standard normal distribution function (rational start,
// refined by Newton steps).
double CalcNormInv(double p) {
  if (p <= 0.0) return -kM;
  if (p >= 1.0) return kM;
  double x = 0.0;
  for (int it = 0; it < 100; ++it) {
    double c, d;
    CalcPSNrml(x, &c, &d, nullptr);
    if (d < 1e-300) break;
    const double step = (c - p) / d;
    x -= std::clamp(step, -2.0, 2.0);
    if (std::fabs(step) < 1e-15 * (1.0 + std::fabs(x))) break;
  }
  return x;
}

// Integer part toward zero, moved to the next integer away from zero when x
// lies within a relative 1.1e-14 of it.
double CalcFloor(double x) {
  double t = std::trunc(x);
  const double ax = std::fabs(x);
  const int k = ax >= 1.0 ? (int)std::log10(ax) : 0;
  const double tol = 1.1 * std::pow(10.0, k - 14);
  if (std::fabs(x - (t + (x < 0 ? -1.0 : 1.0))) <= tol) t += x < 0 ? -1.0 : 1.0;
  return t;
}

double round_digits(double x, double d, int mode) {
  d = std::clamp(d, -14.0, 14.0);
  d = std::trunc(d + (d >= 0 ? 1e-8 : -1e-8));
  if (x == 0.0) return 0.0;
  const double s = std::pow(10.0, d), a = std::fabs(x) * s;
  double r;
  if (mode == 0) r = std::floor(a + 0.5 + 1e-15);
  else if (mode == 1) r = (a - std::floor(a) > 1e-15) ? std::floor(a) + 1.0 : std::floor(a);
  else r = std::floor(a + 1e-15);
  return std::copysign(r / s, x);
}

double erlang_loss(double load, double servers) {
  double b = 1.0;
  const int n = (int)std::floor(servers);
  for (int k = 1; k <= n; ++k) b = load * b / (k + load * b);
  return b;
}

// Comparisons with a tolerance relative to the magnitude of the operand.
double ctol(double y, double f) {
  const double ay = std::fabs(y);
  const int e = ay <= kEps ? 0 : (int)std::trunc(std::log10(ay));
  return f * std::pow(10.0, e - 14);
}

}  // namespace

int fold_operator(Model *model, ParseData *pd, int code, int s, int nArgs) {
  double *v = &pd->stkValue[s];
  const double a = v[0], b = nArgs > 1 ? v[1] : 0.0, c = nArgs > 2 ? v[2] : 0.0;
  int faults = 0;
  for (int k = 1; k < nArgs; ++k) faults += pd->stkFaults[s + k];
  int &fs = pd->stkFaults[s];
  auto soft = [&](double value) {
    v[0] = value;
    fs = 1;
    return 0;
  };
  auto ok = [&](double value) {
    v[0] = value;
    fs += faults;
    return 0;
  };
  auto fail = [&]() {
    v[0] = kM;
    fs += faults + 1;
    return 11;
  };
  if (nArgs == 1) {
    const double x = a;
    switch (code) {
      case EP_NOT: return ok(x == 0.0 ? 1.0 : 0.0);
      case EP_ABS: return ok(std::fabs(x));
      case EP_SQRT: return x < 0 ? soft(kM) : ok(std::sqrt(x));
      case EP_LOG: case EP_LN:
        if (x < 0) return soft(kM);
        if (x == 0) return ok(-kM);
        return ok(code == EP_LOG ? std::log10(x) : std::log(x));
      case EP_SIN: return ok(std::sin(x));
      case EP_COS: return ok(std::cos(x));
      case EP_TAN: return ok(std::tan(x));
      case EP_ATAN: return ok(std::atan(x));
      case EP_SINH: return ok(std::sinh(x));
      case EP_COSH: return ok(std::cosh(x));
      case EP_TANH: return ok(std::tanh(x));
      case EP_ASIN: return std::fabs(x) > 1 ? soft(kM) : ok(std::asin(x));
      case EP_ACOS: return std::fabs(x) > 1 ? soft(-kM) : ok(std::acos(x));
      case EP_EXP: return x > 709.782712893384 ? soft(kMaxDouble) : ok(std::exp(x));
      case EP_PSN: case EP_PSL: case EP_NORMDENS: {
        double cdf, pdf, loss;
        CalcPSNrml(x, &cdf, &pdf, &loss);
        const double r = code == EP_PSN ? cdf : code == EP_PSL ? loss : pdf;
        if (r <= -kEps) {
          v[0] = 0.0;
          fs += 1;
          return 0;
        }
        return ok(r);
      }
      case EP_LGM:
        if (x <= 8e-8) return fail();
        return ok(std::lgamma(std::min(x, 1e31)));
      case EP_SIGN: return ok(x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0);
      case EP_FLOOR: return ok(CalcFloor(x));
      case EP_INT: return ok(std::floor(x));  // the largest integer not above x
      case EP_RAND: {
        double seed = std::fabs(x) - std::floor(std::fabs(x));
        int64_t is = (int64_t)(seed * 2147483648.0);
        if (is < 1 || is > 2147483646) is = 1;
        is = (is * 21309) % 2147483647;
        is = (is * 34865) % 2147483647;
        return ok((double)is / 2147483648.0);
      }
      case EP_ASINH: return ok(std::asinh(x));
      case EP_ACOSH: return x < 1 ? soft(kM) : ok(std::acosh(x));
      case EP_ATANH: return (x < -1 || x > 1) ? soft(kM) : ok(std::atanh(x));
      case EP_LOGX: return x < 0 ? soft(kM) : ok(x == 0 ? 0.0 : x * std::log10(x));
      case EP_LNX: return x < 0 ? soft(kM) : ok(x == 0 ? 0.0 : x * std::log(x));
      case EP_NORMSINV:
        if (x < 0 || x > 1) {
          v[0] = kM;
          fs += 1;
          return 0;
        }
        return ok(CalcNormInv(x));
      case EP_LNPSNX: case EP_LNCPSN: {
        double cdf;
        CalcPSNrml(x, &cdf, nullptr, nullptr);
        return ok(std::log(code == EP_LNPSNX ? cdf : 1.0 - cdf));
      }
      case EP_ERF: return ok(std::erf(x));
      case EP_LOGIT:
        if (x >= 1) return ok(kM);
        if (x <= 0) return ok(-kM);
        return ok(-std::log(1.0 / x - 1.0));
      default: return 2067;
    }
  }
  if (nArgs == 2) {
    auto check = [&](double r) {
      if (r <= -kEps) {
        v[0] = kM;
        fs += faults + 1;
        return 0;
      }
      return ok(r);
    };
    switch (code) {
      case EP_EQUAL: return ok((a + ctol(a, 0.5) >= b && b + ctol(b, 1.1) >= a) ? 1.0 : 0.0);
      case EP_NOT_EQUAL: return ok((a + ctol(a, 1.1) >= b && b + ctol(b, 1.1) >= a) ? 0.0 : 1.0);
      case EP_LTOREQ: return ok(b + ctol(b, 1.1) >= a ? 1.0 : 0.0);
      case EP_GTOREQ: return ok(a + ctol(a, 0.5) >= b ? 1.0 : 0.0);
      case EP_LTHAN: return ok(b >= a + ctol(a, 1.1) ? 1.0 : 0.0);
      case EP_GTHAN: return ok(a >= b + ctol(b, 1.1) ? 1.0 : 0.0);
      case EP_AND: return ok(a > 0 && b > 0 ? 1.0 : 0.0);
      case EP_OR: return ok(a > 0 || b > 0 ? 1.0 : 0.0);
      case EP_ATAN2: return (a == 0 && b == 0) ? soft(kM) : ok(std::atan2(b, a));
      case EP_ATAN2R: return (a == 0 && b == 0) ? soft(kM) : ok(std::atan2(a, b));
      case EP_MOD: {
        if (std::fabs(b) < kEps) return soft(kM);
        double g = 0.0;
        VQgetModelDouParameter(model, VQ_DPARAM_GOP_FLTTOL, &g);
        // Nudge the quotient up before taking its floor, so that an exact
        // multiple folds to 0 on either side of zero.
        const double q = a / b;
        const double k = std::floor(q + g * std::max(1.0, std::fabs(q)));
        double r = a - k * b;
        if (std::fabs(r) <= g * std::max(1.0, std::fabs(a))) r = 0.0;
        return ok(r);
      }
      case EP_WRAP:
        if (b < kEps) {
          v[0] = kM;
          fs += faults + 1;
          return 0;
        }
        return ok(a - b * std::trunc((a - 1.0) / b));
      case EP_LOGB: return (a <= 0 || b <= 0 || b == 1) ? soft(kM) : ok(std::log(a) / std::log(b));
      case EP_TRUNC: case EP_ROUNDDOWN: return ok(round_digits(a, b, 2));
      case EP_ROUND: return ok(round_digits(a, b, 0));
      case EP_ROUNDUP: return ok(round_digits(a, b, 1));
      case EP_XEXPNAX: return ok(b == 0 ? 0.0 : b * std::exp(-a / b));
      case EP_SIGNPOWER:
        return ok(a > 2.220446049250313e-15 ? std::pow(a, b) : a < -2.220446049250313e-15 ? -std::pow(-a, b) : 0.0);
      case EP_LMTD: case EP_RLMTD: {
        if (a <= 0 || b <= 0) {
          v[0] = 0.0;
          fs += faults + 1;
          return 0;
        }
        const double t = 2.220446049250313e-12;
        double r;
        if (code == EP_LMTD) r = std::fabs(a - b) <= t ? 0.5 * (a + b) : (a - b) / (std::log(a) - std::log(b));
        else r = std::fabs(a - b) <= t ? 2.0 / (a + b) : (std::log(a) - std::log(b)) / (a - b);
        return ok(r);
      }
      case EP_FPA:
        if (a < 0 || b < 0) return fail();
        return check(a == 0 ? b : (1.0 - std::pow(1.0 + a, -b)) / a);
      case EP_FPL:
        if (a < 0 || b < 0) return fail();
        return check((a == 0 || b == 0) ? 1.0 : std::pow(1.0 + a, -b));
      case EP_PEL: case EP_PEB: {
        if (a < 0 || b < 0) {
          fs += 1;
          return 11;
        }
        const double bl = erlang_loss(a, b);
        if (code == EP_PEL) return check(bl);
        const double rho = b > 0 ? a / b : 1.0;
        return check(rho >= 1.0 ? 1.0 : bl / (1.0 - rho + rho * bl));
      }
      default: break;
    }
  }
  if (nArgs == 3) {
    switch (code) {
      case EP_NORMPDF: case EP_NORMCDF: {
        if (c == 0.0) return fail();
        double cdf, pdf;
        CalcPSNrml((a - b) / c, &cdf, &pdf, nullptr);
        return ok(code == EP_NORMPDF ? pdf / c : cdf);
      }
      case EP_XPOWDIVAB:
        if (a < 0) return soft(kM);
        return ok(std::pow(a, b) / (c - a));
      case EP_LOGABEXPX:
        if (a < 0) return soft(kM);
        return ok(std::log(b + c * std::exp(a)));
      default: break;
    }
  }
  // Distribution families and the remaining queueing codes come from the
  // distribution services.
  double r = 0.0;
  const int rc = vqi_distribution_call(code, v, nArgs, &r);
  if (rc == 2067) return 2067;
  if (rc == 2029) return 2029;
  if (rc != 0 && rc != 2353) return fail();
  return ok(r);
}
