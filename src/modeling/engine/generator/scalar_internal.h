// Helpers shared by the generator's list routines, row evaluator and
// drivers: typed growth and release of C-memory blocks.
#pragma once

#include "modeling/engine/block_memory.h"

// Resizes a C-memory block to at least `want` elements of type `code`
// (rounded up to 32), keeping its contents; capacity receives the rounded
// count. False (block and capacity unchanged) when memory is short.
bool gen_cm_resize(void *&ptr, int code, int &capacity, int want);

template <class T>
bool gen_cm_grow(T *&p, int code, int &capacity, int want) {
  void *v = p;
  if (!gen_cm_resize(v, code, capacity, want)) return false;
  p = static_cast<T *>(v);
  return true;
}

template <class T>
void gen_cm_free(T *&p) {
  void *v = p;
  rlsblkcm_(v);
  p = nullptr;
}
