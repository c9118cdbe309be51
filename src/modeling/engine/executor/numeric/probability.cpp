// The engine's own probability and queuing routines: the standard normal,
// Student t, chi-square and F distribution functions, the binomial,
// hypergeometric and Poisson distribution functions with the Erlang loss and
// waiting probabilities and the Poisson linear loss, the finite-source queue
// and the log-gamma function. Pure numeric routines. Invalid arguments make
// the main result negative; the auxiliary output measures how far the
// arguments lie outside the well-behaved region, for the evaluator's
// accumulator. Cut-offs written 1e-8, 1e-11, 1e-13, 1e-14 are single-precision
// values widened to double, so the generator and the evaluator agree.
#include <algorithm>
#include <cmath>

#include "distrib/incomplete_beta.h"
#include "modeling/engine/executor/numeric/numeric.h"

namespace {

constexpr double k1e8 = double(1e-8f);
constexpr double k1e11 = double(1e-11f);
constexpr double k1e13 = double(1e-13f);
constexpr double k1e14 = double(1e-14f);
constexpr double kTwoOverPi = 0.6366197723675813;
constexpr double kSqrt2Pi = 2.5066282749176025;
constexpr double k2p30 = 1073741824.0;
constexpr double k2p31 = 2147483648.0;

double sqrt_single(double x) { return double(std::sqrt(float(x))); }
double phi(double x) {
  double c = 0, a = 0;
  psnrml_(x, c, a);
  return c;
}

// Two-point interpolation over the integer neighbours of a real degree of
// freedom; a weight of at most 1e-8 drops its term.
template <typename F>
double interpolate(double nu, F f) {
  double lo = std::floor(nu), fr = nu - lo;
  if (fr <= k1e8) return f(int(lo));
  if (1 - fr <= k1e8) return f(int(lo) + 1);
  return (1 - fr) * f(int(lo)) + fr * f(int(lo) + 1);
}

}  // namespace

void psnrml_(double x, double &cdf, double &aux) {
  double a = std::min(std::fabs(x), 8.0);
  double t = 1 / (1 + 0.2316419 * a);
  double q = 0.3989422803 * std::exp(-a * a / 2) * t *
             (0.31938153 + t * (-0.356563782 + t * (1.781477937 + t * (-1.821255978 + 1.330274429 * t))));
  double P = std::max(0.5, 1 - q);
  // The polynomial misses 1/2 at the centre by 7e-10; the centre is exact.
  cdf = x == 0 ? 0.5 : (x > 0 ? P : 1 - P);
  aux = x;
}

void vqiptd_(double x, int n, double &cdf, int &flag) {
  if (n < 1) {
    flag = 1;
    cdf = 0;
    return;
  }
  flag = 0;
  if (n > 99999) {
    cdf = phi(x);
    return;
  }
  double t = std::fabs(x) / sqrt_single(n);
  double e = 1 / (1 + t * t);
  double g, c = 0;
  bool odd = n % 2 == 1;
  if (odd) {
    g = 1 - kTwoOverPi * std::atan(t);
    if (n > 1) {
      c = kTwoOverPi * t * e;
      g -= c;
    }
  } else {
    c = t * std::sqrt(e);
    g = 1 - c;
  }
  if ((!odd && n >= 4) || (odd && n >= 5)) {
    int h = odd ? 0 : 1;
    for (int i = 1; i <= (n - 2) / 2; ++i) {
      double d = 2 * i - h;
      c = c * e * d / (d + 1);
      g -= c;
    }
  }
  double L = 1 - std::max(g, 0.0) / 2;
  cdf = x >= 0 ? L : 1 - L;
}

void vqrptd_(double x, double nu, double &cdf, double &aux) {
  if (nu >= 2.14748e8) {
    cdf = phi(x);
    aux = x;
    return;
  }
  if (nu < 1) {
    cdf = nu - 1;
    aux = 1 - nu;
    return;
  }
  cdf = interpolate(nu, [&](int n) {
    double v = 0;
    int f = 0;
    vqiptd_(x, n, v, f);
    return v;
  });
  aux = std::fabs(x) > 3 ? x : 0;
}

void vqipcx_(int n, double x, double &cdf, int &flag) {
  if (n < 1) {
    cdf = 0;
    flag = 1;
    return;
  }
  flag = 0;
  if (x <= 0) {
    cdf = 0;
    return;
  }
  double w = 5 * std::sqrt(2.0 * n);
  if (x <= n - w) {
    cdf = 0;
    return;
  }
  if (x >= n + w) {
    cdf = 1;
    return;
  }
  double a = x / 2;
  bool even = n % 2 == 0, big = x > 40;
  double y = 0;
  if (even || (n > 2 && !big)) y = std::exp(-a);
  // 2 Phi(-sqrt x), the chi-square tail of one degree of freedom.
  double s = even ? y : std::erfc(std::sqrt(a));
  if (n >= 3) {
    int k = (n - 1) / 2;
    double z = even ? 1 : 0.5;
    if (!big) {
      double e = even ? 1 : 0.564189612865448 / std::sqrt(a), c = 0;
      for (int i = 0; i < k; ++i) {
        e = e * a / z;
        c += e;
        z += 1;
      }
      s += c * y;
    } else {
      double e = even ? 0 : 0.5723649263381958, l = std::log(a);
      for (int i = 0; i < k; ++i) {
        e += std::log(z);
        s += std::exp(l * z - a - e);
        z += 1;
      }
    }
  }
  cdf = 1 - s;
}

void vqrpcx_(double nu, double x, double &cdf, double &aux) {
  if (nu < 1) {
    cdf = nu - 1;
    aux = 1 - nu;
    return;
  }
  aux = x - nu;
  if (nu >= 2.14748e8) {
    cdf = phi((x - nu) / std::sqrt(2 * nu));
    return;
  }
  cdf = interpolate(nu, [&](int n) {
    double v = 0;
    int f = 0;
    vqipcx_(n, x, v, f);
    return v;
  });
}

void vqipfd_(int m, int n, double x, double &cdf, double &aux) {
  aux = x - 1;
  if (m < 1 || n < 1) {
    cdf = 0;
    return;
  }
  if (x <= 0) {
    cdf = 0;
    return;
  }
  double w = x * m / n;
  cdf = 1;  // the limit as w grows without bound
  if (std::isfinite(w)) VQI_calcRegIncompleteBetaFunction(w / (1 + w), m / 2.0, n / 2.0, &cdf);
}

void vqrpfd_(double m, double n, double x, double &cdf, double &aux) {
  double e = 0;
  if (m < 1) e = m - 1;
  if (n < 1) e = e - 1 + n;
  if (e < 0) {
    cdf = e;
    aux = 0;
    return;
  }
  aux = (m + n) * (x - 1);
  if (x <= 0) {
    cdf = 0;
    return;
  }
  if (m > 9999999 || n > 9999999) {
    cdf = x <= 1 ? 0 : 1;
    return;
  }
  if (m >= 500 && n >= 500) {
    cdf = phi((x - 1) / std::sqrt(2 / m + 2 / n));
    return;
  }
  double a = 0;
  if (n >= 750 * m) {
    vqrpcx_(m, m * x, cdf, a);
    return;
  }
  if (m >= 750 * n) {
    vqrpcx_(n, n / x, cdf, a);
    cdf = 1 - cdf;
    return;
  }
  int mi = int(std::floor(m)), ni = int(std::floor(n));
  double fm = double(float(m - mi)), fn = double(float(n - ni)), s = fm + fn;
  auto F = [&](int p, int q) {
    double v = 0, t = 0;
    vqipfd_(p, q, x, v, t);
    return v;
  };
  if (s > 0.99999999) {
    double F10 = F(mi + 1, ni), F01 = F(mi, ni + 1);
    if (s > 1.00000001) {
      cdf = F(mi + 1, ni + 1) * (s - 1) + (fm * F10 + fn * F01) * (2 - s) / s;
      aux = x - 1;
    } else {
      cdf = (fm * F10 + fn * F01) / s;
    }
    return;
  }
  double F00 = F(mi, ni);
  bool bm = fm > k1e8, bn = fn > k1e8;
  if (bm && bn) cdf = fm * F(mi + 1, ni) + (1 - fm - fn) * F00 + fn * F(mi, ni + 1);
  else if (bm) cdf = (1 - fm) * F00 + fm * F(mi + 1, ni);
  else if (bn) cdf = (1 - fn) * F00 + fn * F(mi, ni + 1);
  else cdf = F00;
  aux = x - 1;
}

void cumbok_(double n, double p, double x, double &cdf) {
  double e = 0;
  if (n < 0) e = 100 * n - 0.5;
  if (p < 0) e = e - 0.5 + 100 * p;
  if (p > 1) e = e - 0.5 - 100 * p;
  if (e < 0) {
    cdf = e;
    return;
  }
  if (x < 0) {
    cdf = 0;
    return;
  }
  if (x >= n) {
    cdf = 1;
    return;
  }
  double r = p / (1 - p);
  double M = std::floor(n * p), X = std::floor(x);
  double T = 1, S = M <= X ? 1 : 0, next = M == X + 1 ? 1 : 0;
  double term = 1;
  for (double k = M - 1; k >= 0; --k) {
    term = term * (k + 1) / ((n - k) * r);
    T += term;
    if (k <= X) S += term;
    if (k == X + 1) next = term;
    if (term <= k1e8) break;
  }
  term = 1;
  long steps = 0;
  for (double k = M + 1; k <= n; ++k) {
    term = term * r * (n - k + 1) / k;
    T += term;
    if (k <= X) S += term;
    if (k == X + 1) next = term;
    if (term <= k1e8 || ++steps >= 10000000) break;
  }
  cdf = (S + next * (x - X)) / T;
}

void cumbin_(double n, double p, double x, double &cdf, double &aux) {
  double mu = n * p, v = (1 - p) * mu, d = std::fabs(x - mu);
  aux = 4 * v <= d * d ? d : 0;
  if (v > 0 && mu + 5 * std::sqrt(v) > k2p30) {
    cdf = phi((x - mu) / std::sqrt(v));
    return;
  }
  double ni = std::floor(n);
  cumbok_(ni, p, x, cdf);
  if (ni < n && cdf >= 0) {
    double up = 0;
    cumbok_(ni + 1, p, x, up);
    cdf = (n - ni) * up + (ni + 1 - n) * cdf;
  }
}

// The invalid-argument code of the hypergeometric routines: negative when a
// size is negative or the sample or the marked members exceed the population.
static double hypergeometric_error(double N, double K, double n) {
  double e = 0;
  if (n < 0) e = 100.0 * n - 0.5;
  if (N < n) e = e - 0.5 + 100 * (N - n);
  if (K < 0) e = e - 0.5 + 100 * K;
  if (N < K) e = e - 10 - 100 * (K - N);
  return e;
}

void cumhok_(double N, double K, int n, double x, double &cdf, double &aux) {
  double e = hypergeometric_error(N, K, n);
  if (e < 0) {
    cdf = e;
    aux = 0;
    return;
  }
  if (x < 0) {
    cdf = 0;
    aux = -x + 1e-5;
    return;
  }
  if (x >= n) {
    cdf = 1;
    aux = x - n * K / N + 1e-5;
    return;
  }
  if (x >= K) {
    cdf = 1;
    aux = x - K + 1e-5;
    return;
  }
  double M = std::floor(n * K / N), X = std::floor(x);
  double T = 1, S = M <= X ? 1 : 0, next = M == X + 1 ? 1 : 0, term = 1;
  double downSteps = std::min(M, std::floor(N - n - K + M + 0.9999));
  double k = M;
  for (double i = 0; i < downSteps; ++i) {
    term = term * k * (N - n - K + k) / ((n - k + 1) * (K - k + 1));
    k -= 1;
    T += term;
    if (k <= X) S += term;
    if (k == X + 1) next = term;
    if (term <= k1e13) break;
  }
  double lowEnd = k;
  double top = K < n ? std::floor(K + 0.9999) : n;
  term = 1;
  k = M;
  bool cut = false;
  while (k < top) {
    term = term * (K - k) * (n - k) / ((k + 1) * (N - K - n + k + 1));
    k += 1;
    T += term;
    if (k <= X) S += term;
    if (k == X + 1) next = term;
    if (term <= k1e13) {
      cut = k < top;
      break;
    }
  }
  if (x < lowEnd - 1) {
    cdf = 0;
    aux = lowEnd - 1 - x;
    return;
  }
  aux = (cut && k < x) ? x - k : 0;
  cdf = (S + next * (x - X)) / T;
}

void cumhyg_(double N, double K, double n, double x, double &cdf, double &aux) {
  if (n > 2147483646.0) {
    cdf = 2147483646.0 - n;
    aux = 0;
    return;
  }
  double ni = std::floor(n);
  if (ni < 0) {
    cdf = hypergeometric_error(N, K, ni);
    aux = 0;
    return;
  }
  cumhok_(N, K, int(ni), x, cdf, aux);
  if (ni != n && cdf >= 0) {
    double c2 = 0, a2 = 0;
    cumhok_(N, K, int(ni) + 1, x, c2, a2);
    double w2 = double(float(n - ni)), w1 = double(float(ni + 1 - n));
    cdf = w2 * c2 + w1 * cdf;
    aux = w2 * a2 + w1 * aux;
  }
}

void cumpoi_(double lambda, double x, double &cdf, double &lossprob, double &waitprob, double &loss, double &aux) {
  aux = x - lambda;
  if (lambda < 0) {
    cdf = lossprob = waitprob = loss = 1000 * lambda - 0.5;
    return;
  }
  auto below = [&] {
    cdf = 0;
    lossprob = waitprob = 1;
    loss = lambda - x;
  };
  auto above = [&] {
    cdf = 1;
    lossprob = waitprob = loss = 0;
  };
  if (x < 0) return below();
  if (lambda == 0) return above();
  double root = sqrt_single(lambda);
  double z = (x - lambda) / root;
  if (z >= 6 && lambda > 6) return above();
  if (z <= -5) return below();
  if (lambda + 6 * std::sqrt(lambda) > k2p30) {
    double c = phi(z);
    cdf = c;
    lossprob = waitprob = 1;
    loss = 0.3989422803 * std::exp(-z * z / 2) - z * (1 - c);
    aux = z;
    return;
  }
  double m = std::floor(lambda), X = std::floor(x);
  double T = 1, S = m <= X ? 1 : 0, D = m <= X ? (x - m) : 0;
  double pX = m == X ? 1 : 0, pX1 = m == X + 1 ? 1 : 0;
  // Adds term j to the sums; true once the terms have become negligible.
  auto take = [&](double j, double term) {
    T += term;
    if (j <= X) {
      S += term;
      D += (x - j) * term;
    }
    if (j == X) pX = term;
    if (j == X + 1) pX1 = term;
    return term <= k1e11;
  };
  double term = 1;
  for (double k = m; k >= 1; --k) {
    term = term * k / lambda;
    if (take(k - 1, term)) break;
  }
  term = 1;
  double limit = std::floor(lambda + 6 * std::sqrt(lambda) + 6);
  for (double k = m; k <= limit; ++k) {
    term = term * lambda / (k + 1);
    if (take(k + 1, term)) break;
  }
  pX = double(float(pX));
  pX1 = double(float(pX1));
  cdf = (pX1 * (x - X) + S) / T;
  loss = std::max(0.0, lambda - x + D / T);
  aux = (S <= 0 || S >= T) ? x - lambda : 0;
  if (S == 0) {
    lossprob = 1;
  } else {
    lossprob = (x - X) * pX1 / (S + pX1) + (X + 1 - x) * pX / S;
  }
  if (S == 0 || lambda >= double(0.99999f) * x) {
    waitprob = 1;
  } else {
    double CX;
    if (lambda >= 0.99999 * X) {
      CX = 1;
    } else {
      double q = pX / (1 - lambda / X);
      CX = q / ((S - pX) + q);
    }
    double q1 = pX1 / (1 - lambda / (X + 1));
    waitprob = (x - X) * q1 / (S + q1) + (X + 1 - x) * CX;
  }
}

namespace {

// Terms t(k) of the Poisson shape relative to a start index, for k from the
// lower cut-off up to `top`, with their sum up to c0 and t(c0), t(c0 + 1).
struct ErlangTerms {
  double sum = 0, atC0 = 0, atC1 = 0;
};
ErlangTerms erlang_terms(double A, double c0) {
  ErlangTerms r;
  double k0 = std::min(std::floor(A), c0 + 1);
  double t = 1;
  auto take = [&](double k, double v) {
    if (k <= c0) r.sum += v;
    if (k == c0) r.atC0 = v;
    if (k == c0 + 1) r.atC1 = v;
  };
  take(k0, 1);
  for (double k = k0; k >= 1; --k) {
    t = t * k / A;
    take(k - 1, t);
    if (t <= k1e14) break;
  }
  t = 1;
  for (double k = k0 + 1; k <= c0 + 1; ++k) {
    t = t * A / k;
    take(k, t);
    if (t <= k1e14) break;
  }
  return r;
}

}  // namespace

// The invalid-argument code of the Erlang routines: negative when the load
// or the number of servers is.
static double erlang_error(double A, double c) {
  double e = 0;
  if (c < 0) e = 10 * c;
  if (A < 0) e += 10 * A;
  return e;
}

void erlngb_(double A, double c, double &prob, double &aux) {
  aux = c - 1 - A;
  double e = erlang_error(A, c);
  if (e < 0) {
    prob = e;
    return;
  }
  if (c <= A) {
    prob = 1;
    return;
  }
  if (c > 6) {
    if (A <= 0) {
      prob = 0;
      return;
    }
    double z = (c - A) / std::sqrt(A);
    if (z >= 6) {
      prob = 0;
      return;
    }
    if (c >= k2p31) {
      float f = float(1 / (1 - A / c));
      prob = double(f / (float(std::sqrt(A)) * float(phi(z)) * float(kSqrt2Pi) / float(std::exp(z * z / 2)) + f));
      if (prob > k1e14 && prob < 1) aux = 0;
      return;
    }
  }
  double c0 = std::floor(c);
  ErlangTerms t = erlang_terms(A, c0);
  double W = (t.atC0 * A / c) / (1 - A / c);
  prob = ((c0 + 1 - c) * t.atC0 + W) / (t.sum + W);
  if (prob > k1e14 && prob < 1) aux = 0;
}

void erlngl_(double A, double c, double &prob, double &aux) {
  aux = c - A;
  double e = erlang_error(A, c);
  if (e < 0 || A <= 0) {
    prob = e < 0 ? e : 0;
    return;
  }
  if (c > 6 || A >= k2p31) {
    double z = (c - A) / std::sqrt(A);
    if (z >= 6) {
      prob = 0;
      return;
    }
    if (c >= k2p31 || A >= k2p31) {
      double f = phi(z);
      prob = f <= k1e14 ? 1 : std::exp(-z * z / 2) / (std::sqrt(A) * kSqrt2Pi * f);
      if (prob > k1e14 && prob < 1) aux = 0;
      return;
    }
  }
  double c0 = std::floor(c);
  ErlangTerms t = erlang_terms(A, c0);
  prob = (c0 + 1 - c) * t.atC0 / t.sum + (c - c0) * t.atC1 / (t.atC1 + t.sum);
  if (prob > k1e14 && prob < 1) aux = 0;
}

void srcfin_(int c, double N, double A, int start, double &L) {
  double fc = double(float(c));
  int top = int(std::min(std::floor(N), 32767.0));
  int k0 = int(std::max(0.0, std::min(double(start), std::floor(N))));
  double sum = 1, weighted = k0, t = 1;
  for (int k = k0; k < N && k + 1 <= top; ++k) {
    t = t * A * (1 - k / N) / double(std::min(float(k + 1), float(fc)));
    sum += t;
    weighted += (k + 1) * t;
    if (t < 1e-12) break;
  }
  t = 1;
  for (int k = k0; k >= 1; --k) {
    // p(k - 1) = p(k) min(k, c) / (A (1 - (k - 1) / N)).
    double ratio = A * (1 - (k - 1) / N) / double(std::min(float(k), float(fc)));
    if (ratio <= 0) break;
    t = t / ratio;
    sum += t;
    weighted += (k - 1) * t;
    if (t < 1e-12) break;
  }
  L = weighted / sum;
}

void finsrc_(double c, double N, double A, double &L, double &aux) {
  double e = 0;
  if (c < 1) e = 100 * c - 101;
  if (N < 0) e -= 1000 * (1 - N);
  if (A < 0) e -= 1000 * (1 - A);
  if (e < 0) {
    L = e;
    aux = 0;
    return;
  }
  double g = A / (A / N + 1);
  if (N <= c) {
    L = g;
    aux = c - N;
    return;
  }
  aux = 0;
  double g2 = std::max(g, A > 0 ? (1 - c / A) * N : 0.0);
  if ((g2 <= c && g2 + 4 * sqrt_single(g2) <= c) || (g2 > c + 25 && A * (1 / c - 1 / N) > 15) || c > 32700) {
    L = g2;
    return;
  }
  int start = int(std::min(std::floor(g2 + 1), 2147483646.0));
  int c0 = int(std::floor(c));
  double N0 = N, fN = 0;
  if (N <= 32700) {
    N0 = std::floor(N);
    fN = double(float(N - N0));
  }
  double fc = double(float(c - c0));
  auto r = [&](int a, double b) {
    double v = 0;
    srcfin_(a, b, A, start, v);
    return v;
  };
  double r00 = r(c0, N0);
  double r11 = (fc > 0 && fN > 0) ? r(c0 + 1, N0 + 1) : 0;
  if (fc < fN) {
    double r01 = r(c0, N0 + 1);
    L = r00 + fN * (r01 - r00) + fc * (r11 - r01);
  } else {
    double r10 = fc > 0 ? r(c0 + 1, N0) : r00;
    L = r00 + fc * (r10 - r00) + fN * (r11 - r10);
  }
}

void logama_(double x, double &lgamma, double &aux) {
  x = std::min(x, 1e31);
  if (x <= 8e-8) {
    lgamma = 16.635549545288086;
    aux = 1.00000008 - x;
    return;
  }
  aux = 0;
  double f = 1;
  bool shifted = false;
  if (x < 7) {
    shifted = true;
    while (x < 7) {
      f *= x;
      x += 1;
    }
  }
  double r = 1 / (x * x);
  double v = (x - 0.5) * std::log(x) + 0.918938533204673 - x +
             (((-0.000595238095238 * r + 0.000793650793651) * r - 0.002777777777778) * r + 0.083333333333333) / x;
  lgamma = shifted ? v - std::log(f) : v;
}
