// Typed allocation wrappers over the C allocator (see alloc.h). They add no
// bookkeeping: they sit on every array of every model.
#include "clib/base/alloc.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kNoMemory = 2001;

// Byte size of n elements of size sz; false when it overflows 64 bits.
inline bool byte_size(uint64_t n, uint64_t sz, uint64_t *bytes) {
  return !__builtin_mul_overflow(n, sz, bytes);
}

// Test hook: when positive, counts down on every allocation and makes the
// allocation that brings it to 0 fail (see vqi_test_fail_alloc_after).
std::atomic<int> g_fail_countdown{0};
std::atomic<int64_t> g_alloc_calls{0};

inline bool injected_failure() {
  g_alloc_calls.fetch_add(1, std::memory_order_relaxed);
  if (g_fail_countdown.load(std::memory_order_relaxed) <= 0) return false;
  return g_fail_countdown.fetch_sub(1, std::memory_order_relaxed) == 1;
}

template <class T>
int new_array(T **p, uint64_t n, bool zero) {
  if (n == 0) {
    *p = nullptr;
    return 0;
  }
  if (injected_failure()) {
    *p = nullptr;
    return kNoMemory;
  }
  uint64_t bytes;
  if (!byte_size(n, sizeof(T), &bytes)) {
    *p = nullptr;
    return kNoMemory;
  }
  void *m = zero ? calloc(n, sizeof(T)) : malloc(bytes);
  *p = static_cast<T *>(m);
  return m ? 0 : kNoMemory;
}

// On failure the old array is released too: callers end the operation on
// 2001 and never touch the old array again, so keeping it would only leak.
template <class T>
int resize_array(T **p, uint64_t n) {
  if (n == 0) {
    free(*p);
    *p = nullptr;
    return 0;
  }
  if (*p == nullptr) return new_array(p, n, false);
  if (injected_failure()) {
    free(*p);
    *p = nullptr;
    return kNoMemory;
  }
  uint64_t bytes;
  void *m = nullptr;
  if (byte_size(n, sizeof(T), &bytes)) m = realloc(*p, bytes);
  if (!m) {
    free(*p);
    *p = nullptr;
    return kNoMemory;
  }
  *p = static_cast<T *>(m);
  return 0;
}

}  // namespace

void vqi_free_raw(void *m) { free(m); }

void vqi_test_fail_alloc_after(int n) { g_fail_countdown.store(n > 0 ? n : 0); }
int64_t vqi_test_alloc_calls() { return g_alloc_calls.load(); }

int CharCalloc(char **p, uint64_t n, const char *, int) { return new_array(p, n, true); }
int CharMalloc(char **p, uint64_t n, const char *, int) { return new_array(p, n, false); }
int CharRealloc(char **p, uint64_t n, const char *, int) { return resize_array(p, n); }
int CharPtrCalloc(char ***p, uint64_t n, const char *, int) { return new_array(p, n, true); }
int CharPtrMalloc(char ***p, uint64_t n, const char *, int) { return new_array(p, n, false); }
int CharPtrRealloc(char ***p, uint64_t n, const char *, int) { return resize_array(p, n); }
int CharPtrPtrMalloc(char ****p, uint64_t n, const char *, int) { return new_array(p, n, false); }

int PACharPtrRealloc(char ***p, char *newBase, uint64_t oldCount, uint64_t newCount,
                     const char *, int) {
  if (newCount == 0) {
    free(*p);
    *p = nullptr;
    return 0;
  }
  if (*p == nullptr) return new_array(p, newCount, false);
  char **fresh = nullptr;
  if (new_array(&fresh, newCount, false) != 0) return kNoMemory;
  char **old = *p;
  fresh[0] = newBase;
  uint64_t keep = oldCount < newCount ? oldCount : newCount;
  for (uint64_t k = 1; k < keep; ++k) fresh[k] = newBase + (old[k] - old[0]);
  free(old);
  *p = fresh;
  return 0;
}

int DoubleCalloc(double **p, uint64_t n, const char *, int) { return new_array(p, n, true); }
int DoubleMalloc(double **p, uint64_t n, const char *, int) { return new_array(p, n, false); }
int DoubleRealloc(double **p, uint64_t n, const char *, int) { return resize_array(p, n); }
int DoublePtrMalloc(double ***p, uint64_t n, const char *, int) { return new_array(p, n, false); }
int DoublePtrRealloc(double ***p, uint64_t n, const char *, int) { return resize_array(p, n); }
int DoublePtrPtrMalloc(double ****p, uint64_t n, const char *, int) {
  return new_array(p, n, false);
}
int IntCalloc(int32_t **p, uint64_t n, const char *, int) { return new_array(p, n, true); }
int IntMalloc(int32_t **p, uint64_t n, const char *, int) { return new_array(p, n, false); }
int IntRealloc(int32_t **p, uint64_t n, const char *, int) { return resize_array(p, n); }
int IntPtrMalloc(int32_t ***p, uint64_t n, const char *, int) { return new_array(p, n, false); }
int IntPtrRealloc(int32_t ***p, uint64_t n, const char *, int) { return resize_array(p, n); }
int IntPtrPtrMalloc(int32_t ****p, uint64_t n, const char *, int) {
  return new_array(p, n, false);
}
int VQIIntPtrCalloc(int32_t ***p, uint64_t n) { return new_array(p, n, true); }
int VQIIntPtrMalloc(int32_t ***p, uint64_t n) { return new_array(p, n, false); }
int VQIIntPtrRealloc(int32_t ***p, uint64_t n) { return resize_array(p, n); }
