// Small helpers of the tree code: typed use of the library's allocation
// wrappers for the pools' record arrays, and reads of the working model's
// column bounds.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "clib/base/alloc.h"

struct Model;

template <class T>
inline int tree_calloc(T **p, uint64_t n) {
  char *c = nullptr;
  int rc = CharCalloc(&c, n * sizeof(T), __FILE__, __LINE__);
  if (rc == 0) *p = reinterpret_cast<T *>(c);
  return rc;
}

// Grows or shrinks an array and keeps the old one (and the caller's pointer)
// when the new size cannot be had: the pools then go on with what they hold.
template <class T>
inline int tree_realloc(T **p, uint64_t n) {
  if (n == 0 || n > (uint64_t)INT64_MAX / sizeof(T)) return 2001;
  void *m = std::realloc(static_cast<void *>(*p), n * sizeof(T));
  if (!m) return 2001;
  *p = static_cast<T *>(m);
  return 0;
}

// The model's bounds of column j; false when the model holds no such column.
bool tree_model_col_bounds(const Model *model, int j, double *lb, double *ub);
