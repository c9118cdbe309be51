// Dense matrix functions over LAPACK: the internal routines behind the
// exported VQget... matrix functions of varko.h.
#pragma once

#include "varko.h"

// Public declarations (pending their place in varko.h).
#ifndef VQERR_SINGULAR_MATRIX
#define VQERR_SINGULAR_MATRIX 2598
#endif
#ifdef __cplusplus
extern "C" {
#endif
VQ_API int VQgetMatrixTranspose(int m, int n, const double *A, double *AT);
VQ_API int VQgetMatrixInverse(int n, const double *A, double *B);
VQ_API int VQgetMatrixQRFactor(int m, int n, const double *A, double *Q, double *R);
VQ_API int VQgetMatrixDeterminant(int n, const double *A, double *det);
VQ_API int VQgetMatrixCholFactor(int n, char uplo, const double *A, double *C, int *info);
VQ_API int VQgetEigg(int n, char job, const double *A, double *WR, double *WI, double *RR, double *RI,
                     double *LR, double *LI);
VQ_API int VQregress(int n, int p, const double *y, const double *X, double *B, double *B0, double *R,
                     double *stats);
#ifdef __cplusplus
}
#endif

// The Cholesky factor of the named triangle of the row-major n x n array A,
// in place (the letter is inverted for LAPACK, which reads column-major);
// the LAPACK status, -1 for a letter other than U, u, L, l.
int cholesky_decomposition(int n, char uplo, double *A);
// C = A * B for row-major A (m x n) and B (n x p).
void MMproduct(int m, int n, int p, const double *A, const double *B, double *C);
