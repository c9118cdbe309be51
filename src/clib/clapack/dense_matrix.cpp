// Dense matrix functions of the solver library: transpose, inverse,
// determinant, QR and Cholesky factors, general eigenvalues and linear
// regression. Each checks its arguments, hands LAPACK a column-major copy
// (or the row-major array itself with the triangle letter inverted where
// only a triangle is read), and maps LAPACK's status to the library's
// codes. Work arrays live only for the call.
#include "clib/clapack/dense_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "clib/base/vq_internal.h"
#include "distrib/incomplete_beta.h"
#include "varko.h"

extern "C" {
void dgeev_(const char *jobvl, const char *jobvr, const int *n, double *a, const int *lda, double *wr, double *wi,
            double *vl, const int *ldvl, double *vr, const int *ldvr, double *work, const int *lwork, int *info,
            size_t, size_t);
void dpotrf_(const char *uplo, const int *n, double *a, const int *lda, int *info, size_t);
void dgesv_(const int *n, const int *nrhs, double *a, const int *lda, int *ipiv, double *b, const int *ldb,
            int *info);
void dgetrf_(const int *m, const int *n, double *a, const int *lda, int *ipiv, int *info);
void dgeqrf_(const int *m, const int *n, double *a, const int *lda, double *tau, double *work, const int *lwork,
             int *info);
void dorgqr_(const int *m, const int *n, const int *k, double *a, const int *lda, const double *tau, double *work,
             const int *lwork, int *info);
void dgglse_(const int *m, const int *n, const int *p, double *a, const int *lda, double *b, const int *ldb,
             double *c, double *d, double *x, double *work, const int *lwork, int *info);
}

namespace {

using Vec = std::vector<double>;

size_t cells(int m, int n) { return size_t(m) * size_t(n); }

// The column-major copy of a row-major m x n array.
Vec column_major(int m, int n, const double *A) {
  Vec t(cells(m, n));
  VQgetMatrixTranspose(m, n, A, t.data());
  return t;
}

// LAPACK's letter for the triangle a row-major array names: the upper
// triangle read row by row is the lower one read column by column.
char inverted_triangle(char uplo) {
  switch (uplo) {
    case 'U': case 'u': return 'L';
    case 'L': case 'l': return 'U';
    default: return 0;
  }
}

// The F distribution's upper tail at f with d1 and d2 degrees of freedom.
double f_upper_tail(double f, double d1, double d2) {
  if (!(f > 0)) return 1.0;
  if (std::isinf(f)) return 0.0;
  double tail = 1.0;
  if (VQI_calcRegIncompleteBetaFunction(d2 / (d2 + d1 * f), d2 / 2, d1 / 2, &tail) != 0) return 1.0;
  return std::clamp(tail, 0.0, 1.0);
}

}  // namespace

int cholesky_decomposition(int n, char uplo, double *A) {
  const char letter = inverted_triangle(uplo);
  if (!letter) return -1;
  int info = 0;
  const int lda = std::max(1, n);
  dpotrf_(&letter, &n, A, &lda, &info, 1);
  return info;
}

void MMproduct(int m, int n, int p, const double *A, const double *B, double *C) {
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < p; ++j) {
      double s = 0.0;
      for (int k = 0; k < n; ++k) s += A[size_t(i) * n + k] * B[size_t(k) * p + j];
      C[size_t(i) * p + j] = s;
    }
}

extern "C" VQ_API int VQgetMatrixTranspose(int m, int n, const double *A, double *AT) {
  return vqi_api_guard([&]() -> int {
    if (m <= 0 || n <= 0) return 0;
    if (!A || !AT) return VQERR_ILLEGAL_NULL_POINTER;
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < n; ++j) AT[size_t(j) * m + i] = A[size_t(i) * n + j];
    return 0;
  });
}

extern "C" VQ_API int VQgetMatrixInverse(int n, const double *A, double *B) {
  return vqi_api_guard([&]() -> int {
    if (!A || !B) return VQERR_ILLEGAL_NULL_POINTER;
    if (n <= 0) return VQERR_ERROR_IN_INPUT;
    // The inverse of the transpose is the transpose of the inverse: the
    // row-major array goes to LAPACK as it is.
    Vec work(A, A + cells(n, n));
    std::vector<int> pivots(static_cast<size_t>(n));
    std::fill(B, B + cells(n, n), 0.0);
    for (int i = 0; i < n; ++i) B[size_t(i) * n + i] = 1.0;
    int info = 0;
    dgesv_(&n, &n, work.data(), &n, pivots.data(), B, &n, &info);
    if (info < 0) return VQERR_ERROR_IN_INPUT;
    if (info > 0) return VQERR_SINGULAR_MATRIX;
    return 0;
  });
}

extern "C" VQ_API int VQgetMatrixDeterminant(int n, const double *A, double *det) {
  return vqi_api_guard([&]() -> int {
    if (!A || !det) return VQERR_ILLEGAL_NULL_POINTER;
    if (n <= 0) return VQERR_ERROR_IN_INPUT;
    Vec lu = column_major(n, n, A);
    std::vector<int> pivots(static_cast<size_t>(n));
    int info = 0;
    dgetrf_(&n, &n, lu.data(), &n, pivots.data(), &info);
    if (info < 0) return VQERR_ERROR_IN_INPUT;
    if (info > 0) {
      *det = 0.0;
      return 0;
    }
    double d = 1.0;
    for (int i = 0; i < n; ++i) {
      d *= lu[size_t(i) * n + i];
      if (pivots[size_t(i)] - 1 != i) d = -d;
    }
    *det = d;
    return 0;
  });
}

extern "C" VQ_API int VQgetMatrixQRFactor(int m, int n, const double *A, double *Q, double *R) {
  return vqi_api_guard([&]() -> int {
    if (!A || !Q || !R) return VQERR_ILLEGAL_NULL_POINTER;
    if (m <= 0 || n <= 0) return VQERR_ERROR_IN_INPUT;
    Vec qr = column_major(m, n, A);
    const int r = std::min(m, n), lwork = 64 * n;
    Vec tau(static_cast<size_t>(r)), work(static_cast<size_t>(lwork));
    int info = 0;
    dgeqrf_(&m, &n, qr.data(), &m, tau.data(), work.data(), &lwork, &info);
    if (info < 0) return VQERR_ERROR_IN_INPUT;
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < n; ++j) R[size_t(i) * n + j] = j >= i ? qr[size_t(j) * m + i] : 0.0;
    // Q = H_0 H_1 ... H_{r-1}, the whole m x m factor, formed by LAPACK
    // from the reflectors stored below R's diagonal.
    Vec q(cells(m, m), 0.0);
    std::copy(qr.begin(), qr.begin() + cells(m, r), q.begin());
    const int qwork = 64 * m;
    if (static_cast<int>(work.size()) < qwork) work.resize(static_cast<size_t>(qwork));
    dorgqr_(&m, &m, &r, q.data(), &m, tau.data(), work.data(), &qwork, &info);
    if (info < 0) return VQERR_ERROR_IN_INPUT;
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j) Q[size_t(i) * m + j] = q[size_t(j) * m + i];
    return 0;
  });
}

extern "C" VQ_API int VQgetMatrixCholFactor(int n, char uplo, const double *A, double *C, int *info) {
  return vqi_api_guard([&]() -> int {
    if (!A || !C) return VQERR_ILLEGAL_NULL_POINTER;
    if (n <= 0) return VQERR_ERROR_IN_INPUT;
    std::copy(A, A + cells(n, n), C);
    const int status = cholesky_decomposition(n, uplo, C);
    if (info) *info = status;
    if (status < 0) return VQERR_ERROR_IN_INPUT;
    if (status > 0) return VQERR_NOT_CONVEX;
    return 0;
  });
}

extern "C" VQ_API int VQgetEigg(int n, char job, const double *A, double *WR, double *WI, double *RR, double *RI,
                                double *LR, double *LI) {
  return vqi_api_guard([&]() -> int {
    if (!A || !WR || !WI || n <= 0) return VQERR_ERROR_IN_INPUT;
    const bool right = job == 'B' || job == 'R', left = job == 'B' || job == 'L';
    if ((right && (!RR || !RI)) || (left && (!LR || !LI))) return VQERR_ERROR_IN_INPUT;
    Vec a = column_major(n, n, A);
    const int lwork = 8 * n, one = 1;
    Vec work(static_cast<size_t>(lwork)), none(1);
    const char jobl = left ? 'V' : 'N', jobr = right ? 'V' : 'N';
    int info = 0;
    dgeev_(&jobl, &jobr, &n, a.data(), &n, WR, WI, left ? LR : none.data(), left ? &n : &one,
           right ? RR : none.data(), right ? &n : &one, work.data(), &lwork, &info, 1, 1);
    if (info < 0) return VQERR_ERROR_IN_INPUT;
    if (info > 0) return VQERR_INTERNAL_ERROR;
    // LAPACK stores a conjugate pair's vectors as one real column and one
    // imaginary column; split them into the two vectors' parts.
    constexpr double kPairTolerance = 2.220446049250313e-16;
    auto split = [&](double *re, double *im) {
      for (int j = 0; j < n;) {
        double *rj = re + size_t(j) * n, *ij = im + size_t(j) * n;
        if (j + 1 < n && std::fabs(WI[j]) > kPairTolerance) {
          double *rk = rj + n, *ik = ij + n;
          for (int i = 0; i < n; ++i) {
            ij[i] = rk[i];
            ik[i] = -rk[i];
            rk[i] = rj[i];
          }
          j += 2;
        } else {
          std::fill(ij, ij + n, 0.0);
          j += 1;
        }
      }
    };
    if (right) split(RR, RI);
    if (left) split(LR, LI);
    return 0;
  });
}

extern "C" VQ_API int VQregress(int n, int p, const double *y, const double *X, double *B, double *B0, double *R,
                                double *stats) {
  return vqi_api_guard([&]() -> int {
    if (!y || !X || !B || n <= 0 || p <= 0) return VQERR_ERROR_IN_INPUT;
    const int k = p + (B0 ? 1 : 0);
    if (n < k) return VQERR_ERROR_IN_INPUT;
    // Column-major design matrix; the constant term's column is last.
    Vec design(cells(n, k));
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < p; ++j) design[size_t(j) * n + i] = X[size_t(i) * p + j];
      if (B0) design[size_t(p) * n + i] = 1.0;
    }
    Vec c(y, y + n), x(static_cast<size_t>(k)), noConstraints(1), noRhs(1);
    const int none = 0, ldb = 1, lwork = std::min(n, k) + 64 * std::max(n, k);
    Vec work(static_cast<size_t>(lwork));
    int info = 0;
    dgglse_(&n, &k, &none, design.data(), &n, noConstraints.data(), &ldb, c.data(), noRhs.data(), x.data(),
            work.data(), &lwork, &info);
    if (info < 0) return VQERR_ERROR_IN_INPUT;
    // A design of lower rank than its columns has no unique fit: its
    // coefficients would be meaningless.
    if (info > 0) return VQERR_INTERNAL_ERROR;
    std::copy(x.begin(), x.begin() + p, B);
    if (B0) *B0 = x[size_t(p)];
    Vec residual(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      double fit = B0 ? *B0 : 0.0;
      for (int j = 0; j < p; ++j) fit += X[size_t(i) * p + j] * B[j];
      residual[size_t(i)] = y[i] - fit;
    }
    if (R) std::copy(residual.begin(), residual.end(), R);
    if (stats) {
      double mean = 0.0;
      for (int i = 0; i < n; ++i) mean += y[i];
      mean /= n;
      double sse = 0.0, sst = 0.0;
      for (int i = 0; i < n; ++i) {
        sse += residual[size_t(i)] * residual[size_t(i)];
        sst += (y[i] - mean) * (y[i] - mean);
      }
      const double q = p, d = double(n) - p - 1;
      stats[0] = sst > 0 ? 1.0 - sse / sst : (sse > 0 ? 0.0 : 1.0);
      if (d > 0) {
        stats[3] = sse / d;
        stats[1] = sse > 0 ? ((sst - sse) / q) / stats[3] : 1e30;
        stats[2] = f_upper_tail(stats[1], q, d);
      } else {
        // No degrees of freedom are left for the error: no F test.
        stats[1] = 0.0;
        stats[2] = 1.0;
        stats[3] = 0.0;
      }
    }
    return 0;
  });
}
