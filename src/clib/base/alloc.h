// Allocation wrappers: every array that a record owns and callers may reach is
// obtained through these. Each stores the result through the address of the
// caller's pointer and returns 0, or 2001 when memory cannot be had (a byte
// size overflowing 64 bits counts as that). A count of 0 stores null and
// succeeds. The file/line arguments name the call site and are not used.
#pragma once

#include <cstdint>

int CharCalloc(char **p, uint64_t n, const char *file, int line);
int CharMalloc(char **p, uint64_t n, const char *file, int line);
int CharRealloc(char **p, uint64_t n, const char *file, int line);
int CharPtrCalloc(char ***p, uint64_t n, const char *file, int line);
int CharPtrMalloc(char ***p, uint64_t n, const char *file, int line);
int CharPtrRealloc(char ***p, uint64_t n, const char *file, int line);
int CharPtrPtrMalloc(char ****p, uint64_t n, const char *file, int line);
// Replaces an array of pointers into one text buffer after the buffer moved to
// newBase: entry 0 becomes newBase and entries 1..min(old,new)-1 keep their
// offsets from entry 0. On failure the caller's array stays as it was.
int PACharPtrRealloc(char ***p, char *newBase, uint64_t oldCount, uint64_t newCount,
                     const char *file, int line);
int DoubleCalloc(double **p, uint64_t n, const char *file, int line);
int DoubleMalloc(double **p, uint64_t n, const char *file, int line);
int DoubleRealloc(double **p, uint64_t n, const char *file, int line);
int DoublePtrMalloc(double ***p, uint64_t n, const char *file, int line);
int DoublePtrRealloc(double ***p, uint64_t n, const char *file, int line);
int DoublePtrPtrMalloc(double ****p, uint64_t n, const char *file, int line);
int IntCalloc(int32_t **p, uint64_t n, const char *file, int line);
int IntMalloc(int32_t **p, uint64_t n, const char *file, int line);
int IntRealloc(int32_t **p, uint64_t n, const char *file, int line);
int IntPtrMalloc(int32_t ***p, uint64_t n, const char *file, int line);
int IntPtrRealloc(int32_t ***p, uint64_t n, const char *file, int line);
int IntPtrPtrMalloc(int32_t ****p, uint64_t n, const char *file, int line);
int VQIIntPtrCalloc(int32_t ***p, uint64_t n);
int VQIIntPtrMalloc(int32_t ***p, uint64_t n);
int VQIIntPtrRealloc(int32_t ***p, uint64_t n);

// Test hooks: after vqi_test_fail_alloc_after(n) with n > 0 the n-th
// following allocation through the wrappers fails with 2001 (0 switches it
// off); vqi_test_alloc_calls counts the allocations made so far.
void vqi_test_fail_alloc_after(int n);
int64_t vqi_test_alloc_calls();

// Frees an array obtained from the wrappers and nulls the pointer.
template <class T>
inline void VQIFree(T **p) {
  extern void vqi_free_raw(void *);
  if (p && *p) {
    vqi_free_raw(static_cast<void *>(*p));
    *p = nullptr;
  }
}
