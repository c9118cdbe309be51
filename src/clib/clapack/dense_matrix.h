// Dense matrix functions over LAPACK: the internal routines behind the
// exported VQget... matrix functions of varko.h.
#pragma once

// The Cholesky factor of the named triangle of the row-major n x n array A,
// in place (the letter is inverted for LAPACK, which reads column-major);
// the LAPACK status, -1 for a letter other than U, u, L, l.
int cholesky_decomposition(int n, char uplo, double *A);
// C = A * B for row-major A (m x n) and B (n x p).
void MMproduct(int m, int n, int p, const double *A, const double *B, double *C);
