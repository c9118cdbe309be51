// Walks over the live entries of one column or one row of the MIP presolve
// working LP: the entries whose value is not zero, with the plain index of
// the other dimension and the entry's position in the matrix.
#pragma once

#include "bnb/lpdata.h"

namespace mippre {

inline int plain(int i) { return i < 0 ? ~i : i; }
inline bool row_dead(const lpdata *lp, int r) { return (lp->row_flags[r] & LPD_ROW_REMOVED) != 0; }

template <class F>
void for_col(const lpdata *lp, int j, F f) {
  const lmat *A = lp->acol;
  if (!A || j < 0 || j >= A->nvec) return;
  for (int p = A->adjlist[j]; p < A->adjlist[j + 1]; ++p)
    if (A->val[p] != 0.0) f(plain(A->ind[p]), A->val[p], p);
}

template <class F>
void for_row(const lpdata *lp, int i, F f) {
  const lmat *A = lp->arow;
  if (!A || i < 0 || i >= A->nvec) return;
  for (int p = A->adjlist[i]; p < A->adjlist[i + 1]; ++p)
    if (A->val[p] != 0.0) f(plain(A->ind[p]), A->val[p], p);
}

}  // namespace mippre
