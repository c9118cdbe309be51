// The explicit dual of a linear model and the solve path that uses it: the
// sparse transpose, the dual model builder, the dual basis derived from a
// primal basis, the orientation rule that picks the dual path, and the solve
// with very large bounds dropped.
#pragma once

struct Model;

// Transposes an m x n column-wise matrix (column lengths optional) into row
// starts (m + 1), column indices and values, entries of each row in
// increasing column order. 0 or 2001.
int makeAt(int m, int n, int nnz, const int *colStart, const int *colLen, const int *rowIdx,
           const double *val, int *rowStart, int *colIdx, double *outVal);
// Stores in `dual` a starting basis derived from the primal's basis: 0,
// 2009 when the primal has no usable basis, or an allocation code.
int dual_basis_build(Model *model, Model *dual);
// Solves a loaded LP through its explicit dual and re-solves the primal from
// the basis the dual gives.
int VQIoptimizeDual(Model *model, int method, int *status);
// 1 when the LP should be solved through its explicit dual, else 0.
int VQI_choose_orient(Model *model, int method);
// Solves with bounds beyond the limit (1e20 when negative) dropped; keeps the
// new solution only when it respects the original bounds.
int vqi_optimize_expand(Model *model, int method, int *status, double bndlim);
// Copies every public parameter of `src` into `dst`.
int XSP_memCopyPam(Model *dst, Model *src);
