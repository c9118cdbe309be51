// The arithmetic of the engine's operators and numeric functions: the one
// place where the evaluator and the statement executor compute values and
// decide domain failures.
#include "modeling/engine/executor/eval_math.h"

#include <algorithm>
#include <cmath>

#include "clib/nlp/interval/special_functions.h"
#include "modeling/engine/executor/numeric/numeric.h"
#include "modeling/engine/neighbours.h"
#include "varko.h"

namespace {

constexpr double kTiny = 1e-30;

using PlainFunction = double (*)(double);

// Functions of one argument defined everywhere, by engine code.
PlainFunction plain_function(int c) {
  static const struct {
    int code;
    PlainFunction fn;
  } kPlain[] = {{51, [](double x) { return std::fabs(x); }},  {52, [](double x) { return std::sin(x); }},
                {53, [](double x) { return std::cos(x); }},   {54, [](double x) { return std::tan(x); }},
                {111, [](double x) { return std::atan(x); }}, {112, [](double x) { return std::asin(x); }},
                {113, [](double x) { return std::acos(x); }}, {120, [](double x) { return std::sinh(x); }},
                {121, [](double x) { return std::cosh(x); }}, {122, [](double x) { return std::tanh(x); }},
                {123, [](double x) { return ASinh(x); }}};
  for (const auto &f : kPlain)
    if (f.code == c) return f.fn;
  return nullptr;
}

// Distribution opcodes: the sampler's distribution code and parameter count.
struct DistributionCode {
  int code, params;
};
constexpr DistributionCode kDistributions[24] = {
    {801, 2}, {802, 2}, {803, 1}, {804, 1}, {805, 2}, {806, 2}, {807, 2}, {808, 2}, {810, 2}, {809, 2}, {811, 2}, {812, 2},
    {814, 1}, {815, 3}, {816, 2}, {817, 2}, {701, 2}, {705, 1}, {708, 3}, {707, 1}, {704, 2}, {706, 1}, {819, 3}, {820, 1}};

double floor_part(double x) {
  double r = 0;
  CalcFloor(&x, &r, nullptr);
  return r;
}

}  // namespace

// Distribution, function kind (1 density, 2 distribution function, 3
// inverse) of a distribution opcode; false for other codes.
bool tvr_distribution_of(int c, int &index, int &kind) {
  if (c == 67) c = 227;
  if (c == 68) c = 217;
  if (c == 69) c = 219;
  if (c >= 171 && c <= 236) {
    index = (c - 171) % 22;
    kind = c <= 192 ? 1 : (c <= 214 ? 3 : 2);
    return true;
  }
  if (c >= 237 && c <= 242) {
    index = 22 + (c - 237) / 3;
    int r = (c - 237) % 3;
    kind = r == 0 ? 1 : (r == 1 ? 3 : 2);
    return true;
  }
  return false;
}

int tvr_distribution_code(int index, bool params) {
  return params ? kDistributions[index].params : kDistributions[index].code;
}

int tvr_function_arity(int c) {
  if (plain_function(c)) return 1;
  switch (c) {
    case 55: case 59: case 60: case 70: case 71: case 72: case 77: case 81: case 107: case 108: case 114:
    case 124: case 125: case 296:
      return 1;
    case 35: case 57: case 58: case 62: case 63: case 64: case 65: case 74: case 82: case 110: case 117:
    case 126: case 297: case 298: case 299: case 330: case 331: case 332:
      return 2;
    case 61: case 66: case 115: case 118:
      return 3;
    case 73: case 116:
      return 4;
    default:
      return 0;
  }
}

bool tvr_power(EngineWorkArea *wa, double x, double y, bool signedPower, double &r, double &measure) {
  bool negate = false;
  if (signedPower && x < 0) {
    negate = true;
    x = -x;
  }
  if (x == 0) {
    if (y > 0) return r = 0, true;
    measure = -std::fabs(x - 1) - std::fabs(y - 1);
    return false;
  }
  if (x < 0) {
    double rem = std::fmod(y, 2.0);
    if (std::fabs(rem) == 1) {
      negate = true;
    } else if (rem != 0) {
      measure = -std::fabs(1 - std::fabs(x)) - std::fabs(1 - y);
      return false;
    }
    x = -x;
  }
  if (std::fabs(y) > 1) {
    double t = x < 1 ? 1 / x : x;
    double sc = std::fabs(y) / wa->engine_log_infinity;
    if ((0.25 * t + 1) * sc > 1 && sc * std::log(t) > 1) {
      bool large = (x > 1 && y > 0) || (x < 1 && y < 0);
      if (large) {
        measure = -2 * std::fabs(y - 1);
        return false;
      }
      r = 0;
      return true;
    }
  }
  double v = std::pow(x, y);
  r = negate ? -v : v;
  return true;
}

bool tvr_operator_value(EngineWorkArea *wa, int c, double a, double b, double &r, double &measure) {
  switch (c) {
    case 31: r = a + b; break;
    case 32: r = a - b; break;
    case 33: r = a * b; break;
    case 34:
      if (std::fabs(b) >= 1 || std::fabs(a) <= wa->engine_infinity * std::fabs(b) || std::isnan(a) || std::isnan(b)) {
        r = a / b;
        break;
      }
      measure = -std::fabs(1 - b);
      return false;
    case 36: r = a == b; break;
    case 37: r = a != b; break;
    case 38: r = a <= b; break;
    case 39: r = a >= b; break;
    case 40: r = a < b; break;
    case 41: r = a > b; break;
    case 42: r = (a != 0) && (b != 0); break;
    case 43: r = (a != 0) || (b != 0); break;
    case 44: r = a > b ? a : b; break;
    case 45: r = a < b ? a : b; break;
    case 84:
      if (std::fabs(b) < kTiny) {
        measure = -std::fabs(b - 1);
        return false;
      }
      // x - y floor(x / y): a multiple of y gives 0 whatever the signs.
      r = a - b * std::floor(a / b);
      break;
    default: r = 0; break;
  }
  return true;
}

bool tvr_function_value(EngineWorkArea *wa, int c, const double *a, double &r, double &measure, double &aux) {
  aux = 0;
  auto fails = [&](double m) {
    measure = m;
    return false;
  };
  if (PlainFunction fn = plain_function(c)) return r = fn(a[0]), true;
  const double x = a[0];
  switch (c) {
    // ---- Elementary functions ---------------------------------------------------------
    case 55:
      if (x < kTiny) return fails(x - 1);
      return r = std::log(x), true;
    case 108:
      if (x < kTiny) return fails(x - 1);
      return r = std::log10(x), true;
    case 70: {
      double v = 0, e = 0;
      logama_(x, v, e);
      if (e != 0) return fails(-std::fabs(e) - 1);
      return r = v, true;
    }
    case 71:
      aux = x;
      return r = x > 0 ? 1.0 : (x == 0 ? 0.0 : -1.0), true;
    case 72:
      return r = floor_part(x), true;
    case 296: {
      // The largest integer not above x, with the integer part's tolerance.
      double t = floor_part(x);
      return r = x < t ? t - 1 : t, true;
    }
    case 81:
      if (x < 0) return fails(x - 1);
      return r = std::sqrt(x), true;
    case 124:
      // Defined from 1 on.
      if (x < 1) return fails(x - 1.1);
      return r = ACosh(x), true;
    case 125:
      if (std::fabs(x) >= 1) return fails(-std::fabs(x));
      return r = ATanh(x), true;
    case 74: {
      double i = a[0], n = a[1];
      if (n < kTiny) return fails(n - 1);
      double v = std::fmod(i - 1, n) + 1;
      return r = v < 1 ? v + n : v, true;
    }
    case 35:
    case 82:
      return tvr_power(wa, a[0], a[1], false, r, measure);
    case 332:
      return tvr_power(wa, a[0], a[1], true, r, measure);
    case 110:
      if (a[0] == 0 && a[1] == 0) return fails(-std::fabs(a[1] - 1) - std::fabs(a[0] - 1));
      return r = std::atan2(a[1], a[0]), true;
    case 126: {
      double v = a[0], b = a[1];
      if (v > 0 && b > 0 && b != 1) return r = std::log(v) / std::log(b), true;
      double m = std::min(v, 0.0) + std::min(b, 0.0);
      if (b == 1) m -= std::fabs(b - 2);
      return fails(m);
    }
    case 297:
      CalcRound(&r, a[0], a[1]);
      return true;
    case 298:
      CalcRoundUp(&r, a[0], a[1]);
      return true;
    case 299:
      CalcRoundDown(&r, a[0], a[1]);
      return true;
    case 330:
    case 331: {
      double args[2] = {a[0], a[1]};
      if (VQcomputeFunction(c == 330 ? 1178 : 1179, args, &r) != 0)
        return fails(-std::fabs(a[0] - a[1]) - std::fabs(std::min(a[0], 0.0)) - std::fabs(std::min(a[1], 0.0)));
      return true;
    }

    // ---- Financial, probability and inverse functions --------------------------------------
    case 57:
    case 58: {
      double i = a[0], n = a[1];
      if (n < 0 || i < 0) return fails(-std::fabs(n - 0.1) - std::fabs(i - 0.1));
      if (c == 58) return r = std::pow(1 + i, -n), true;
      return r = i == 0 ? n : (1 - std::pow(1 + i, -n)) / i, true;
    }
    case 59:
      psnrml_(x, r, aux);
      return true;
    case 60: {
      double cdf = 0, e = 0;
      psnrml_(x, cdf, e);
      return r = 0.3989422803 * std::exp(-x * x / 2) - x * (1 - cdf), true;
    }
    case 61:
    case 66: {
      double v = 0, e = 0;
      if (c == 61)
        cumbin_(a[1], a[0], a[2], v, e);
      else
        finsrc_(a[1], a[2], a[0], v, e);
      // A negative value reports invalid arguments.
      if (v < 0) return fails(v - 1);
      aux = e;
      return r = v, true;
    }
    case 62:
    case 63:
    case 64:
    case 65: {
      double v = 0;
      if (c == 62) {
        erlngl_(a[0], a[1], v, aux);
      } else if (c == 63) {
        erlngb_(a[0], a[1], v, aux);
      } else {
        double cdf, lp, wp, loss;
        cumpoi_(a[0], a[1], cdf, lp, wp, loss, aux);
        v = c == 64 ? cdf : loss;
      }
      if (v <= -kTiny) return fails(v - 1);
      return r = v, true;
    }
    case 73: {
      double v = 0, e = 0;
      cumhyg_(a[0], a[1], a[2], a[3], v, e);
      if (v <= -kTiny) return fails(-std::fabs(v) - 1);
      aux = e;
      return r = v, true;
    }
    case 77: {
      double seed = x;
      randlf_(seed, r);
      return true;
    }
    case 107: {
      if (x < 0) return fails(x - 0.5);
      if (x > 1) return fails(0.5 - x);
      double pr = x, mean = 0, dev = 1;
      CalcNormInv(1, &pr, &mean, &dev, nullptr, nullptr, nullptr, &r, nullptr);
      return true;
    }
    case 114: {
      double v = x;
      CalcPSNrml(&v, nullptr, &r, nullptr);
      return true;
    }
    case 115: {
      double pr = a[0], mean = a[1], dev = a[2];
      if (pr < 0) return fails(-std::fabs(pr - 0.5));
      if (pr > 1) return fails(-std::fabs(0.5 - pr));
      if (dev < 0) return fails(dev - 1);
      if (CalcNormInv(1, &pr, &mean, &dev, nullptr, nullptr, nullptr, &r, nullptr) != 0)
        return fails(-std::fabs(pr - 0.5) - std::fabs(dev - 1) - std::fabs(0.5 - pr));
      return true;
    }
    case 116: {
      double pr = a[0], L = a[1], M = a[2], H = a[3], m = 0;
      if (pr < 0) m += pr - 0.5;
      if (pr > 1) m += 0.5 - pr;
      if (L > H) m += H - L;
      if (L > M) m += M - L;
      if (M > H) m += H - M;
      if (m != 0) return fails(m);
      CalcTriaInv(1, pr, L, M, H, &r);
      return true;
    }
    case 117: {
      double pr = a[0], mean = a[1];
      double m = std::min(pr, 0.0) + std::min(mean, 0.0);
      if (pr < 0 || mean < 0) return fails(m);
      if (CalcExpoInv(1, pr, mean, &r) != 0) return fails(m);
      return true;
    }
    case 118: {
      double pr = a[0], lo = a[1], hi = a[2], m = 0;
      if (lo > hi) m += hi - lo;
      if (pr > 1) m += 0.5 - pr;
      if (pr < 0) m += pr - 0.5;
      if (m != 0) return fails(m);
      CalcUnifInv(1, pr, lo, hi, &r);
      return true;
    }
    default:
      r = 0;
      return true;
  }
}

bool tvr_multinv_value(const double *a, int n, double &r, double &measure) {
  const int k = (n - 1) / 2;
  const double pr = a[0];
  if (pr < 0 || pr > 1) return measure = -std::fabs(pr - 0.5), false;
  // Too few arguments for one value: a domain failure, never a read past them.
  if (k < 1) return measure = -std::fabs(pr - 0.5) - 1, false;
  int i = 1;
  double sum = 0;
  if (pr > 0) {
    for (i = 1; i <= k; ++i) {
      const double q = a[i];
      if (q < 0 || q > 1) return measure = -std::fabs(q - 0.5), false;
      sum += q;
      if (i == k || sum >= pr) break;
    }
  }
  r = a[k + std::max(1, std::min(i, k))];
  return true;
}
