// Constant folding of function operators during the symbolic pass, and the
// scalar special functions it uses (normal distribution, log-gamma, floor,
// rounding, queueing and financial functions). A fold writes the first
// operand's entry: the value, and a fault when the argument lies outside
// the function's domain; a failing service stops the pass with code 11.
#include <initializer_list>
#include <algorithm>
#include <cmath>

#include "clib/base/model.h"
#include "clib/base/vq_internal.h"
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

// One-argument functions defined everywhere; false for other codes.
bool total_unary(int code, double x, double *out) {
  switch (code) {
    case EP_NOT: *out = x == 0.0 ? 1.0 : 0.0; return true;
    case EP_ABS: *out = std::fabs(x); return true;
    case EP_SIN: *out = std::sin(x); return true;
    case EP_COS: *out = std::cos(x); return true;
    case EP_TAN: *out = std::tan(x); return true;
    case EP_ATAN: *out = std::atan(x); return true;
    case EP_SINH: *out = std::sinh(x); return true;
    case EP_COSH: *out = std::cosh(x); return true;
    case EP_TANH: *out = std::tanh(x); return true;
    case EP_ASINH: *out = std::asinh(x); return true;
    case EP_SIGN: *out = x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; return true;
    case EP_FLOOR: *out = CalcFloor(x); return true;
    case EP_INT: *out = std::floor(x); return true;  // the largest integer not above x
    case EP_ERF: *out = std::erf(x); return true;
    default: return false;
  }
}

// The seeded random number: the seed becomes the fractional part of its
// absolute value, then two multiplicative congruential steps.
double calc_rand(double *seed) {
  *seed = std::fabs(*seed) - std::floor(std::fabs(*seed));
  int64_t is = (int64_t)(*seed * 2147483648.0);
  if (is < 1 || is > 2147483646) is = 1;
  is = (is * 21309) % 2147483647;
  is = (is * 34865) % 2147483647;
  return (double)is / 2147483648.0;
}

// Log-mean temperature difference of two positive differences, or its
// reciprocal.
double calc_lmtd(int code, double a, double b) {
  const double t = 2.220446049250313e-12;
  if (code == EP_LMTD) return std::fabs(a - b) <= t ? 0.5 * (a + b) : (a - b) / (std::log(a) - std::log(b));
  return std::fabs(a - b) <= t ? 2.0 / (a + b) : (std::log(a) - std::log(b)) / (a - b);
}

double erlang_busy(double load, double servers) {
  const double bl = erlang_loss(load, servers), rho = servers > 0 ? load / servers : 1.0;
  return rho >= 1.0 ? 1.0 : bl / (1.0 - rho + rho * bl);
}

double signed_power(double a, double b) {
  return a > 2.220446049250313e-15 ? std::pow(a, b) : a < -2.220446049250313e-15 ? -std::pow(-a, b) : 0.0;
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
    double t;
    if (total_unary(code, x, &t)) return ok(t);
    switch (code) {
      case EP_SQRT: return x < 0 ? soft(kM) : ok(std::sqrt(x));
      case EP_LOG: case EP_LN:
        if (x < 0) return soft(kM);
        if (x == 0) return ok(-kM);
        return ok(code == EP_LOG ? std::log10(x) : std::log(x));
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
      case EP_RAND: {
        double seed = x;
        return ok(calc_rand(&seed));
      }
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
        return ok(signed_power(a, b));
      case EP_LMTD: case EP_RLMTD: {
        if (a <= 0 || b <= 0) {
          v[0] = 0.0;
          fs += faults + 1;
          return 0;
        }
        return ok(calc_lmtd(code, a, b));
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
        return check(code == EP_PEL ? erlang_loss(a, b) : erlang_busy(a, b));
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

// ---- The single-operator calculator ------------------------------------------------------
// Computes one operator on numbers for callers: arguments in push order
// (counted operators take the count first), the same domain rules and
// special functions as the rest of the instruction machinery. A failed
// argument check writes the blamed position and answers 2025; a value that
// is not finite is never reported as success (2019).

namespace {

// The codes the calculator computes, as ranges.
bool computed_code(int c) {
  static const int kRanges[][2] = {{1014, 1014}, {1018, 1021}, {1023, 1025}, {1027, 1030}, {1035, 1047},
                                   {1049, 1053}, {1059, 1059}, {1064, 1069}, {1078, 1083}, {1085, 1086},
                                   {1088, 1089}, {1093, 1094}, {1096, 1098}, {1100, 1137}, {1139, 1160},
                                   {1166, 1173}, {1178, 1180}, {1182, 1183}, {1185, 1188}};
  for (const auto &r : kRanges)
    if (c >= r[0] && c <= r[1]) return true;
  return false;
}

// Argument checks of the distribution codes: pairs of (position, rule),
// rules '+' > 0, 'n' >= 0, '1' >= 1, 'g' > 1, 'p' in [0, 1], 'o' in (0, 1),
// 'h' in (0, 1], 'a' in (0, 2], 'T' first <= second argument, 'M' the
// third between the first and the second. Arguments are the parameters
// first and x (or the probability) last; a strict family turns every
// non-zero answer of its service into 2019.
struct DistRule {
  int code;
  int nArgs;
  bool strict;
  const char *checks;
};

const DistRule kDistRules[] = {
    {EP_PBT, 3, true, "0+1+"},       {EP_BTDENS, 3, true, "0+1+"},     {EP_PBTINV, 3, true, "0+1+2p"},
    {EP_PBN, 3, false, "0n1n"},      {EP_BNDENS, 3, false, "0n1n"},    {EP_PBNINV, 3, false, "0+1+2p"},
    {EP_PBNO, 3, false, ""},         {EP_PCC, 3, false, "1+"},         {EP_CCDENS, 3, false, "1+"},
    {EP_PCCINV, 3, false, "1+2p"},   {EP_PCX, 2, false, "0n1n"},       {EP_CXDENS, 2, false, "0n1n"},
    {EP_PCXINV, 2, false, "0+1p"},   {EP_EXPN, 2, false, "0+"},        {EP_EXPDENS, 2, false, "0+"},
    {EP_EXPNINV, 2, false, "0+1p"},  {EP_PFD, 3, false, "01112n"},     {EP_FDENS, 3, false, "01112n"},
    {EP_PFDINV, 3, false, "0g1g2p"}, {EP_PGA, 3, false, "0+1+2n"},     {EP_GADENS, 3, false, "0+1+2n"},
    {EP_PGAINV, 3, false, "0+1+2p"}, {EP_PGE, 2, true, "0h1n"},        {EP_GEDENS, 2, true, "0h1n"},
    {EP_PGEINV, 2, true, "0h1p"},    {EP_PGU, 3, false, "1+"},         {EP_GUDENS, 3, false, "1+"},
    {EP_PGUINV, 3, false, "1+2p"},   {EP_PHG, 4, false, "0n112n"},     {EP_HGDENS, 4, false, "0n112n"},
    {EP_PHGINV, 4, false, "0n1n2n3p"}, {EP_PLA, 3, false, "1+"},       {EP_LADENS, 3, false, "1+"},
    {EP_PLAINV, 3, false, "1+2p"},   {EP_PLG, 2, false, "0o11"},       {EP_LGDENS, 2, false, "0o11"},
    {EP_PLGINV, 2, false, "0o1p"},   {EP_LGT, 3, false, "1+"},         {EP_LGTDENS, 3, false, "1+"},
    {EP_LGTINV, 3, false, "1+2p"},   {EP_LGNM, 3, false, "1+2+"},      {EP_LGNMDENS, 3, false, "1+2+"},
    {EP_LGNMINV, 3, false, "1+2p"},  {EP_NGBN, 3, false, "0+1o2n"},    {EP_NGBNDENS, 3, false, "0+1o2n"},
    {EP_NGBNINV, 3, false, "0+1o2p"}, {EP_NRM, 3, false, "1n"},        {EP_NRMDENS, 3, false, "1n"},
    {EP_NRMINV, 3, false, "1n2p"},   {EP_PPT, 3, false, "0+1+"},       {EP_PTDENS, 3, false, "0+1+"},
    {EP_PPTINV, 3, false, "0+1+2p"}, {EP_PPS, 2, false, ""},           {EP_PSDENS, 2, false, ""},
    {EP_PPSINV, 2, false, "1p"},     {EP_PTD, 2, false, "0n"},         {EP_TDENS, 2, false, "0n"},
    {EP_PTDINV, 2, false, "0n1p"},   {EP_TRIAN, 4, true, "1T2M"},      {EP_TRIADENS, 4, true, "1T2M"},
    {EP_TRIANINV, 4, true, "3p"},    {EP_UNIFM, 3, true, ""},          {EP_UNIFDENS, 3, true, ""},
    {EP_UNIFMINV, 3, true, "2p"},    {EP_PWB, 3, false, "0+1+2n"},     {EP_WBDENS, 3, false, "0+1+2n"},
    {EP_PWBINV, 3, false, "0+1+2p"}, {EP_PBB, 4, false, "0n1n2n"},     {EP_BBDENS, 4, false, "0n1n2n"},
    {EP_PBBINV, 4, false, "0n1n2n3p"}, {EP_PSS, 2, false, "0a"},       {EP_SSDENS, 2, false, "0a"},
    {EP_SSINV, 2, false, "0a1p"},    {EP_PPL, 2, false, ""},           {EP_PFS, 3, false, "0n112n"},
};

bool dist_check(char rule, int k, const double *x) {
  const double v = x[k];
  switch (rule) {
    case '+': return v > 0;
    case 'n': return v >= 0;
    case '1': return v >= 1;
    case 'g': return v > 1;
    case 'p': return v >= 0 && v <= 1;
    case 'o': return v > 0 && v < 1;
    case 'h': return v > 0 && v <= 1;
    case 'a': return v > 0 && v <= 2;
    case 'T': return x[0] <= x[1];
    case 'M': return x[0] <= x[2] && x[2] <= x[1];
    default: return true;
  }
}

int compute_function(int code, double *x, double *r) {
  if (!r) return 2010;
  if (!computed_code(code)) return 2029;
  if (!x) {
    *r = 0.0;
    return 2025;
  }
  auto blame = [&](int k) {
    *r = k;
    return 2025;
  };
  auto val = [&](double v) {
    *r = v;
    return std::isfinite(v) ? 0 : 2019;
  };
  const double a = x[0];
  if (double t; total_unary(code, a, &t)) return val(t);
  switch (code) {
    case EP_SQRT: return a >= 0 ? val(std::sqrt(a)) : blame(0);
    case EP_LOG: return a > 0 ? val(std::log10(a)) : blame(0);
    case EP_LN: return a > 0 ? val(std::log(a)) : blame(0);
    case EP_ASIN: return a >= -1 && a <= 1 ? val(std::asin(a)) : blame(0);
    case EP_ACOS: return a >= -1 && a <= 1 ? val(std::acos(a)) : blame(0);
    case EP_EXP: return a <= 709.782712893384 ? val(std::exp(a)) : blame(0);
    case EP_ACOSH: return a >= 1 ? val(std::acosh(a)) : blame(0);
    case EP_ATANH: return a >= -1 && a <= 1 ? val(std::atanh(a)) : blame(0);
    case EP_LOGX: case EP_LNX:
      if (a < 0) return blame(0);
      return val(a == 0 ? 0.0 : a * (code == EP_LOGX ? std::log10(a) : std::log(a)));
    case EP_LOGIT: return a > 0 && a < 1 ? val(std::log(a) - std::log(1.0 - a)) : blame(0);
    case EP_LGM:
      if (a <= 8e-8) return 2019;
      return val(std::lgamma(std::min(a, 1e31)));
    case EP_RAND: return val(calc_rand(&x[0]));
    case EP_PSN: case EP_NORMDENS: case EP_PSL: {
      double cdf, pdf, loss;
      CalcPSNrml(a, &cdf, &pdf, &loss);
      return val(code == EP_PSN ? cdf : code == EP_NORMDENS ? pdf : loss);
    }
    case EP_LNPSNX: case EP_LNCPSN: {
      double cdf;
      CalcPSNrml(a, &cdf, nullptr, nullptr);
      return val(std::log(code == EP_LNPSNX ? cdf : 1.0 - cdf));
    }
    case EP_NORMSINV: return a >= 0 && a <= 1 ? val(CalcNormInv(a)) : blame(0);
    case EP_NORMPDF: case EP_NORMCDF: {
      if (x[2] < 0) return blame(2);
      if (x[2] == 0) return 2019;  // no density or distribution without spread
      double cdf, pdf;
      CalcPSNrml((x[0] - x[1]) / x[2], &cdf, &pdf, nullptr);
      return val(code == EP_NORMPDF ? pdf / x[2] : cdf);
    }
    case EP_XEXPNAX: return val(x[1] == 0 ? 0.0 : x[1] * std::exp(-x[0] / x[1]));
    case EP_SIGNPOWER: return val(signed_power(x[0], x[1]));
    case EP_LMTD: case EP_RLMTD:
      if (!(x[0] * x[1] > 0)) return blame(0);
      return val(calc_lmtd(code, x[0], x[1]));
    case EP_XPOWDIVAB:
      if (x[0] < 0) return blame(0);
      if (x[2] == x[0]) return 2019;
      return val(std::pow(x[0], x[1]) / (x[2] - x[0]));
    case EP_LOGABEXPX: {
      const double in = x[1] + x[2] * std::exp(x[0]);
      return in > 0 ? val(std::log(in)) : 2019;
    }
    case EP_FPA: case EP_FPL:
      if (x[0] < 0) return blame(0);
      if (x[1] < 0) return blame(1);
      if (code == EP_FPA) return val(x[0] == 0 ? x[1] : (1.0 - std::pow(1.0 + x[0], -x[1])) / x[0]);
      return val(x[0] == 0 || x[1] == 0 ? 1.0 : std::pow(1.0 + x[0], -x[1]));
    case EP_PEL: case EP_PEB:
      if (x[0] < 0 || x[1] < 0) return 2019;
      return val(code == EP_PEL ? erlang_loss(x[0], x[1]) : erlang_busy(x[0], x[1]));
    case EP_NORMINV:
      if (x[0] < 0 || x[0] > 1) return blame(0);
      if (x[2] < 0) return blame(2);
      return val(x[1] + x[2] * CalcNormInv(x[0]));
    case EP_EXPOINV:
      if (x[0] < 0 || x[0] > 1) return blame(0);
      if (x[1] <= 0) return blame(1);
      return val(-x[1] * std::log(1.0 - x[0]));
    case EP_UNIFINV:
      if (x[0] < 0 || x[0] > 1) return blame(0);
      return val(x[1] + x[0] * (x[2] - x[1]));
    case EP_TRIAINV: {
      const double p = x[0], lo = x[1], mode = x[2], hi = x[3];
      if (p < 0 || p > 1) return blame(0);
      if (lo > hi) return blame(1);
      if (mode < lo || mode > hi) return blame(2);
      if (hi == lo) return val(lo);
      const double f = (mode - lo) / (hi - lo);
      return val(p < f ? lo + std::sqrt(p * (hi - lo) * (mode - lo)) : hi - std::sqrt((1 - p) * (hi - lo) * (hi - mode)));
    }
    default: break;
  }
  // Operators with a count first.
  const int n = (int)std::trunc(a);
  const double *v = x + 1;
  switch (code) {
    case EP_NPV: {
      if (n < 1) return blame(0);
      if (n == 1) return val(0.0);
      const double f = 1.0 + v[0];
      double sum = 0.0, disc = std::pow(f, -(n - 1));
      for (int k = n - 1; k >= 1; --k, disc *= f) sum += v[k] * disc;
      return val(sum);
    }
    case EP_MULTINV: {
      if (n < 5) return blame(0);
      if (n % 2 == 0) {
        *r = 0.0;
        return 2025;
      }
      const int k = (n - 1) / 2;
      const double p = v[0];
      if (p < 0 || p > 1) {
        *r = 1e30;
        return 0;
      }
      // The value the parse folds to: p = 0 takes none of the values.
      double run = 0.0, out = 0.0;
      for (int j = 1; j <= k && p > run; ++j) {
        run += v[j];
        out = v[k + j];
      }
      return val(out);
    }
    case EP_QUADPROD: {
      if (n < 1) return blame(0);
      const double *q = v, *y = v + (size_t)n * n;
      double sum = 0.0;
      for (int i = 0; i < n; ++i) {
        sum += q[(size_t)i * n + i] * y[i] * y[i];
        for (int j = i + 1; j < n; ++j) sum += (q[(size_t)i * n + j] + q[(size_t)j * n + i]) * y[i] * y[j];
      }
      return val(sum);
    }
    case EP_LOGSUMEXP: {
      if (n < 1) return blame(0);
      double sum = 0.0;
      for (int i = 0; i < n; ++i) sum += std::exp(v[i]);
      return sum > 0 ? val(std::log(sum)) : 2019;
    }
    case EP_LOGSUMAEXP: {
      if (n < 1) {
        *r = 0.0;
        return 2025;
      }
      double sum = 0.0;
      for (int i = 0; i < n; ++i) sum += v[i] * std::exp(v[n + i]);
      return sum > 0 ? val(std::log(sum)) : 2019;
    }
    default: break;
  }
  // Distribution families: their argument checks, then the distribution
  // services of the library.
  const DistRule *rule = nullptr;
  for (const DistRule &d : kDistRules)
    if (d.code == code) rule = &d;
  if (!rule) return 2029;
  if (code == EP_PBNO && (x[1] < 0 || x[0] < 0)) {
    *r = x[1] < 0 ? 0.0 : 1.0;
    return 0;
  }
  for (const char *c = rule->checks; c[0] && c[1]; c += 2) {
    const int k = c[0] - '0';
    if (!dist_check(c[1], k, x)) return blame(k);
  }
  double out = 0.0;
  const int rc = vqi_distribution_call(code, x, rule->nArgs, &out);
  if (rc == 2029) return 2029;
  if (rc == 2353 && !rule->strict) {
    *r = out;
    return 2353;
  }
  if (rc != 0) return 2019;
  return val(out);
}

}  // namespace

extern "C" VQ_API int VQcomputeFunction(int nInst, double *padInput, double *pdOutput) {
  return vqi_api_guard([&]() { return compute_function(nInst, padInput, pdOutput); });
}
