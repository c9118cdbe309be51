// Orders in which the MIP presolve reductions sort their small work arrays,
// and the sort that runs them.
//
// Some comparisons treat values within a tolerance as equal, which is not a
// transitive relation; mippre_sort is a merge sort that stays within the
// array and returns a permutation whatever its comparison answers, so such
// comparisons (and NaN values) cannot make it read or write outside the
// array. NaN values order after every number and equal to each other.
#pragma once

#include <cstddef>

// Index-value pair: `tag` is carried along and never compared.
struct MipPreVecEl {
  int tag;
  int index;
  double value;
};

// Int pair: `first` is carried along and never compared.
struct MipPreIntPair {
  int first;
  int key;
};

using MipPreCompare = int (*)(const void *, const void *);

// Sorts `count` elements of `size` bytes at `base` by `cmp` (negative,
// zero or positive as with qsort). Equal elements keep their order. false
// only when the merge buffer cannot be had (the array is left unchanged).
bool mippre_sort(void *base, size_t count, size_t size, MipPreCompare cmp);

// Index-value pairs: value ascending, values within 1e-10 equal, then index
// ascending.
int compare_vec2_el(const void *a, const void *b);
// Index-value pairs: value ascending / descending, exact.
int compare_vec_el(const void *a, const void *b);
int compare_vec_el_dec(const void *a, const void *b);
// Plain doubles, ascending (plain ints: compare_int of clib/base/nlp_paths.h).
int compare_double(const void *a, const void *b);
// Int pairs: |key| ascending.
int compare_row_sort(const void *a, const void *b);
// Int pairs: key descending (two names, one order, for their two users).
int compare_2_int(const void *a, const void *b);
int compare_int2_sort(const void *a, const void *b);
