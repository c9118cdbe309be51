// The engine's random numbers: the multiplicative congruential generator
// x <- 742938285 x mod (2^31 - 1) in two overflow-free steps, the seeded
// value of @RAND, and the stratified sample of the QRAND statement, which
// puts every point of a batch in its own cell of a grid.
#include <algorithm>
#include <cmath>
#include <vector>

#include "clib/nlp/interval/special_functions.h"
#include "modeling/engine/executor/numeric/numeric.h"

namespace {

int step(int x, int a, int q, int r) {
  // Schrage's factorisation: m = a q + r.
  int v = a * (x % q) - r * (x / q);
  if (v < 0) v += 2147483647;
  return v;
}

}  // namespace

double VQrand(int &seed) {
  int x = seed;
  if (x < 1 || x > 2147483646) x = 1;
  x = step(x, 21309, 100778, 5245);
  x = step(x, 34865, 61594, 8837);
  seed = x;
  return x * 4.656612875e-10;
}

// The same generator as the solver library's EP_RAND, from the fraction of
// the seed.
void randlf_(double &seed, double &value) { CalcRand(0, &seed, &value); }

int VQqrand(int npoints, int ndim, double *out, int &seed, int *d, double *work) {
  if (npoints <= 0 || ndim <= 0) return 0;
  int remaining = npoints, offset = 0;
  while (remaining > 0) {
    int64_t cells = 1;
    for (int j = 0; j < ndim; ++j) d[j] = 1;
    if (ndim == 1) {
      d[0] = remaining;
      cells = remaining;
    } else {
      bool grew = true;
      while (grew) {
        grew = false;
        for (int j = 0; j < ndim; ++j) {
          int64_t next = cells / d[j] * (d[j] + 1);
          if (next <= remaining) {
            ++d[j];
            cells = next;
            grew = true;
          }
        }
      }
      if (d[1] > 2) {
        int64_t next = cells / (int64_t(d[0]) * d[1]) * (d[1] - 1) * (d[0] + 2);
        if (next <= remaining && next > cells) {
          d[0] += 2;
          d[1] -= 1;
          cells = next;
        }
      }
    }
    int64_t block = 1;
    for (int j = 0; j < ndim; ++j) {
      for (int64_t k = 0; k < cells; ++k) work[k] = (VQrand(seed) + double(k)) / double(cells);
      int64_t width = cells / d[j];
      std::vector<int64_t> left(size_t(d[j]), width);
      int64_t point = 0;
      int64_t groups = cells / (block * d[j]);
      for (int64_t g = 0; g < groups; ++g)
        for (int sl = 0; sl < d[j]; ++sl)
          for (int64_t b = 0; b < block; ++b) {
            double *slice = work + int64_t(sl) * width;
            int64_t &a = left[size_t(sl)];
            int64_t pick = std::min<int64_t>(int64_t(std::floor(a * VQrand(seed))), a - 1);
            double v = slice[pick];
            slice[pick] = slice[a - 1];
            --a;
            out[(offset + point) * int64_t(ndim) + j] = v;
            ++point;
          }
      block *= d[j];
    }
    remaining -= int(cells);
    offset += int(cells);
  }
  return 0;
}

int _VQQRANDF(const int &npoints, const int &ndim, double *out, int &seed, int *divisions, double *work) {
  return VQqrand(npoints, ndim, out, seed, divisions, work);
}
