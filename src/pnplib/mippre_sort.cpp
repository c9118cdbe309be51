// Presolve sort orders and the merge sort that applies them.
#include "pnplib/mippre_sort.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Three-way comparison of two doubles with NaN after every number.
int cmp3(double x, double y) {
  const bool nx = std::isnan(x), ny = std::isnan(y);
  if (nx || ny) return nx == ny ? 0 : (nx ? 1 : -1);
  return x > y ? 1 : (x < y ? -1 : 0);
}

int cmp3i(int x, int y) { return x > y ? 1 : (x < y ? -1 : 0); }

}  // namespace

bool mippre_sort(void *base, size_t count, size_t size, MipPreCompare cmp) {
  if (count < 2 || size == 0 || !base || !cmp) return true;
  char *a = static_cast<char *>(base);
  // Short runs by insertion: every step compares neighbours inside the run,
  // so the walk ends at the run's start whatever the comparison says.
  const size_t run = 8;
  std::vector<char> tmp;
  try {
    tmp.resize(count * size);
  } catch (const std::bad_alloc &) {
    return false;
  }
  for (size_t lo = 0; lo < count; lo += run) {
    const size_t hi = lo + run < count ? lo + run : count;
    for (size_t i = lo + 1; i < hi; ++i) {
      std::memcpy(tmp.data(), a + i * size, size);
      size_t k = i;
      while (k > lo && cmp(a + (k - 1) * size, tmp.data()) > 0) {
        std::memcpy(a + k * size, a + (k - 1) * size, size);
        --k;
      }
      std::memcpy(a + k * size, tmp.data(), size);
    }
  }
  // Bottom-up merges between the array and the buffer; each merge takes
  // exactly the elements of its two runs.
  char *src = a, *dst = tmp.data();
  for (size_t width = run; width < count; width *= 2) {
    for (size_t lo = 0; lo < count; lo += 2 * width) {
      const size_t mid = lo + width < count ? lo + width : count;
      const size_t hi = lo + 2 * width < count ? lo + 2 * width : count;
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) {
        if (cmp(src + j * size, src + i * size) < 0)
          std::memcpy(dst + (k++) * size, src + (j++) * size, size);
        else
          std::memcpy(dst + (k++) * size, src + (i++) * size, size);
      }
      if (i < mid) std::memcpy(dst + k * size, src + i * size, (mid - i) * size), k += mid - i;
      if (j < hi) std::memcpy(dst + k * size, src + j * size, (hi - j) * size);
    }
    char *t = src;
    src = dst;
    dst = t;
  }
  if (src != a) std::memcpy(a, src, count * size);
  return true;
}

int compare_vec2_el(const void *pa, const void *pb) {
  const auto *a = static_cast<const MipPreVecEl *>(pa);
  const auto *b = static_cast<const MipPreVecEl *>(pb);
  const bool na = std::isnan(a->value), nb = std::isnan(b->value);
  if (na != nb) return na ? 1 : -1;
  if (!na) {
    if (a->value > b->value + 1e-10) return 1;
    if (a->value < b->value - 1e-10) return -1;
  }
  return cmp3i(a->index, b->index);
}

int compare_vec_el(const void *a, const void *b) {
  return cmp3(static_cast<const MipPreVecEl *>(a)->value, static_cast<const MipPreVecEl *>(b)->value);
}

// Descending with NaN still last.
int compare_vec_el_dec(const void *pa, const void *pb) {
  const double x = static_cast<const MipPreVecEl *>(pa)->value, y = static_cast<const MipPreVecEl *>(pb)->value;
  if (std::isnan(x) || std::isnan(y)) return cmp3(x, y);
  return cmp3(y, x);
}

int compare_double(const void *a, const void *b) {
  return cmp3(*static_cast<const double *>(a), *static_cast<const double *>(b));
}

int compare_row_sort(const void *a, const void *b) {
  // |INT_MIN| does not fit an int: compare the magnitudes as long long.
  const long long x = std::llabs(static_cast<long long>(static_cast<const MipPreIntPair *>(a)->key));
  const long long y = std::llabs(static_cast<long long>(static_cast<const MipPreIntPair *>(b)->key));
  return x > y ? 1 : (x < y ? -1 : 0);
}

int compare_2_int(const void *a, const void *b) {
  return cmp3i(static_cast<const MipPreIntPair *>(b)->key, static_cast<const MipPreIntPair *>(a)->key);
}

int compare_int2_sort(const void *a, const void *b) { return compare_2_int(a, b); }
