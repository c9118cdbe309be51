// Row sorting for the SORT and RANK statements: rows of numeric or text keys
// ordered ascending, key by key, returned as the permutation of row numbers
// (or, for one text key, as dense ranks); and a max-heap of an index list by
// integer keys for the statistics report.
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "modeling/engine/executor/numeric/numeric.h"

namespace {

// Quicksort of the work list v[0..m-1] by a row comparison. The pivot is the
// median of the first, middle and last rows, so ordered keys split evenly;
// the smaller part is sorted by recursion and the larger one by the loop, so
// the depth stays logarithmic.
template <typename Less>
void quicksort(int *v, int m, const Less &less) {
  while (m >= 2) {
    int mid = m / 2;
    if (less(v[mid], v[0])) std::swap(v[mid], v[0]);
    if (less(v[m - 1], v[0])) std::swap(v[m - 1], v[0]);
    if (less(v[m - 1], v[mid])) std::swap(v[m - 1], v[mid]);
    std::swap(v[0], v[mid]);  // the median becomes the pivot
    int pivot = v[0];
    int lo = 0, hi = m, k = 0;
    for (;;) {
      k = lo + 1;
      while (k < m && less(v[k], pivot)) ++k;
      --hi;
      while (less(pivot, v[hi])) --hi;
      if (hi <= k) break;
      std::swap(v[k], v[hi]);
      lo = k;
    }
    // Rows before position hi are not above the pivot, rows after it not below.
    std::swap(v[0], v[hi]);
    int left = hi, right = m - hi - 1;
    if (left < right) {
      quicksort(v, left, less);
      v += hi + 1;
      m = right;
    } else {
      quicksort(v + hi + 1, right, less);
      m = left;
    }
  }
}

int unsigned_compare(const char *a, const char *b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

void sift(int n, int *list, const int *keys, int j, int moving) {
  for (;;) {
    int c = 2 * j;
    if (c > n) break;
    if (c + 1 <= n && keys[list[c + 1 - 1] - 1] > keys[list[c - 1] - 1]) ++c;
    if (keys[moving - 1] >= keys[list[c - 1] - 1]) break;
    list[j - 1] = list[c - 1];
    j = c;
  }
  list[j - 1] = moving;
}

// Starts of the n strings stored back to back.
bool string_starts(const char *texts, int64_t n, std::vector<const char *> &starts) {
  try {
    starts.resize(size_t(n));
  } catch (const std::bad_alloc &) {
    return false;
  }
  const char *t = texts;
  for (int64_t i = 0; i < n; ++i) {
    starts[size_t(i)] = t;
    t += std::strlen(t) + 1;
  }
  return true;
}

}  // namespace

int _SORTIT(int n, int k, const double *keys, double *result) {
  if (n < 1) return 1;
  std::vector<int> v;
  try {
    v.resize(size_t(n) + 1);
  } catch (const std::bad_alloc &) {
    return 0;
  }
  for (int i = 0; i < n; ++i) v[size_t(i)] = i + 1;
  auto less = [&](int a, int b) {
    const double *x = keys + int64_t(a - 1) * k, *y = keys + int64_t(b - 1) * k;
    for (int j = 0; j < k; ++j) {
      if (x[j] < y[j]) return true;
      if (x[j] > y[j]) return false;
    }
    return false;
  };
  quicksort(v.data(), n, less);
  for (int i = 0; i < n; ++i) result[i] = v[size_t(i)];
  return 1;
}

int _SORTITSTR(int n, int k, const char *texts, double *result) {
  if (n < 1) return 1;
  std::vector<int> v;
  std::vector<const char *> starts;
  try {
    v.resize(size_t(n) + 1);
  } catch (const std::bad_alloc &) {
    return 0;
  }
  if (!string_starts(texts, int64_t(n) * k, starts)) return 0;
  for (int i = 0; i < n; ++i) v[size_t(i)] = i + 1;
  auto less = [&](int a, int b) {
    for (int j = 0; j < k; ++j) {
      int c = unsigned_compare(starts[size_t(int64_t(a - 1) * k + j)], starts[size_t(int64_t(b - 1) * k + j)]);
      if (c != 0) return c < 0;
    }
    return false;
  };
  quicksort(v.data(), n, less);
  for (int i = 0; i < n; ++i) result[i] = v[size_t(i)];
  return 1;
}

int _SORTTEXTNUM(const char *texts, int n, double *result) {
  if (n < 1) return 1;
  std::vector<double> order;
  try {
    order.resize(size_t(n));
  } catch (const std::bad_alloc &) {
    return 0;
  }
  if (!_SORTITSTR(n, 1, texts, order.data())) return 0;
  std::vector<const char *> starts;
  if (!string_starts(texts, n, starts)) return 0;
  int rank = 0;
  const char *previous = nullptr;
  for (int i = 0; i < n; ++i) {
    int r = int(order[size_t(i)]);
    const char *t = starts[size_t(r - 1)];
    if (!previous || unsigned_compare(previous, t) != 0) ++rank;
    result[r - 1] = rank;
    previous = t;
  }
  return 1;
}

void heapit_(int n, int, int *list, const int *keys) {
  for (int j = n / 2; j >= 1; --j) sift(n, list, keys, j, list[j - 1]);
}

void heapfr_(int n, int, int *list, const int *keys) {
  if (n < 2) return;
  int top = list[0];
  int moving = list[n - 1];
  list[n - 1] = top;
  sift(n - 1, list, keys, 1, moving);
}
