// The regularised incomplete beta function by its power series with the
// argument reflected to the side where the series converges fast.
#include "distrib/incomplete_beta.h"

#include <cmath>

double betain_(double x, double p, double q, double beta, int &ifault) {
  ifault = 0;
  if (x <= 0.0 || x >= 1.0) return x <= 0.0 ? 0.0 : 1.0;
  constexpr double kAccuracy = 1e-15;
  constexpr int kStepLimit = 1000000;
  double psq = p + q, cx = 1.0 - x, xx = x, pp = p, qq = q;
  const bool reflected = p < psq * x;
  if (reflected) {
    xx = cx;
    cx = x;
    pp = q;
    qq = p;
  }
  double term = 1.0, ai = 1.0, value = 1.0;
  double ns = std::floor(qq + cx * psq);
  double rx = xx / cx, temp = qq - ai;
  if (ns == 0) rx = xx;
  for (int step = 0; step < kStepLimit; ++step) {
    term = term * temp * rx / (pp + ai);
    value += term;
    temp = std::fabs(term);
    if (temp <= kAccuracy && temp <= kAccuracy * value) break;
    ai += 1.0;
    ns -= 1.0;
    if (ns >= 0) {
      temp = qq - ai;
      if (ns == 0) rx = xx;
    } else {
      temp = psq;
      psq += 1.0;
    }
    if (step + 1 == kStepLimit) ifault = 1;
  }
  value = value * std::exp(pp * std::log(xx) + (qq - 1.0) * std::log(cx) - beta) / pp;
  return reflected ? 1.0 - value : value;
}

int VQI_calcRegIncompleteBetaFunction(double x, double a, double b, double *out) {
  if (!(a > 0) || !(b > 0)) return 2348;
  if (!(x >= 0 && x <= 1)) return 2347;
  const double lnB = std::lgamma(a) + std::lgamma(b) - std::lgamma(a + b);
  int fault = 0;
  *out = betain_(x, a, b, lnB, fault);
  return fault;
}
