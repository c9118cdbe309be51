// Sort helpers shared by the simplex driver and the stochastic layer: a
// stable counting sort of indices by small non-negative int keys, and two
// non-recursive quicksorts that sort (value, key) pairs by their keys.
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "clib/simplex/simplex.h"

namespace {

// Non-recursive quicksort of keys[0..n-1], carrying vals along. An explicit
// stack of ranges (the larger half is pushed, the smaller one processed
// first) bounds the stack depth by log2(n); short ranges finish by insertion.
template <class K, class V>
void nqsort(K *keys, V *vals, int n) {
  if (!keys || !vals || n < 2) return;
  struct Range { int lo, hi; };
  Range stack[64];
  int top = 0;
  stack[top++] = {0, n - 1};
  while (top > 0) {
    Range r = stack[--top];
    int lo = r.lo, hi = r.hi;
    while (hi - lo > 16) {
      int mid = lo + (hi - lo) / 2;
      // median of three into keys[mid]
      if (keys[mid] < keys[lo]) { std::swap(keys[mid], keys[lo]); std::swap(vals[mid], vals[lo]); }
      if (keys[hi] < keys[lo]) { std::swap(keys[hi], keys[lo]); std::swap(vals[hi], vals[lo]); }
      if (keys[hi] < keys[mid]) { std::swap(keys[hi], keys[mid]); std::swap(vals[hi], vals[mid]); }
      K pivot = keys[mid];
      int i = lo, j = hi;
      while (i <= j) {
        while (keys[i] < pivot) ++i;
        while (pivot < keys[j]) --j;
        if (i <= j) {
          std::swap(keys[i], keys[j]);
          std::swap(vals[i], vals[j]);
          ++i;
          --j;
        }
      }
      // [lo, j] and [i, hi]: push the larger, continue with the smaller.
      if (j - lo > hi - i) {
        if (lo < j) stack[top++] = {lo, j};
        lo = i;
      } else {
        if (i < hi) stack[top++] = {i, hi};
        hi = j;
      }
    }
    for (int a = lo + 1; a <= hi; ++a) {
      K k = keys[a];
      V v = vals[a];
      int b = a - 1;
      while (b >= lo && k < keys[b]) {
        keys[b + 1] = keys[b];
        vals[b + 1] = vals[b];
        --b;
      }
      keys[b + 1] = k;
      vals[b + 1] = v;
    }
  }
}

}  // namespace

extern "C" {

int XSP_getRank_II(const int *keys, int count, int *order, int *positions, int keyrange) {
  if (!keys || (count > 0 && !order)) return 2010;
  if (count <= 0) return 0;
  int kmax = keyrange;
  if (keyrange == INT_MIN) {
    kmax = 0;
    for (int i = 0; i < count; ++i)
      if (keys[i] > kmax) kmax = keys[i];
  }
  if (kmax < 0) kmax = 0;
  for (int i = 0; i < count; ++i)
    if (keys[i] < 0 || keys[i] > kmax) return 2024;  // a key outside the stated range
  std::vector<int> start;
  try {
    start.assign(static_cast<size_t>(kmax) + 2, 0);
  } catch (...) {
    return 2001;
  }
  for (int i = 0; i < count; ++i) ++start[static_cast<size_t>(keys[i]) + 1];
  for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  for (int i = 0; i < count; ++i) {
    int p = start[static_cast<size_t>(keys[i])]++;
    order[p] = i;
    if (positions) positions[i] = p;
  }
  return 0;
}

void XSP_nqsort_DI(double *vals, int *keys, int count) { nqsort(keys, vals, count); }

void XSP_nqsort_ID(int *vals, double *keys, int count) { nqsort(keys, vals, count); }

}  // extern "C"
