// Dense matrix functions: results on small square and rectangular matrices
// checked against values worked by hand or against the defining identities
// (Q orthogonal with QR = A, A v = lambda v), and the argument codes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "varko.h"

namespace {

using Vec = std::vector<double>;

void expect_near(const Vec &got, const Vec &want, double tol = 1e-12) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "element " << i;
}

// Row-major product of an m x n and an n x p matrix.
Vec product(const Vec &a, const Vec &b, int m, int n, int p) {
  Vec c(size_t(m) * p, 0.0);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < p; ++j)
      for (int k = 0; k < n; ++k) c[size_t(i) * p + j] += a[size_t(i) * n + k] * b[size_t(k) * p + j];
  return c;
}

TEST(DenseMatrix, TransposeInverseAndDeterminant) {
  const Vec A = {1, 2, 3, 4, 5, 6};  // 2 x 3
  Vec AT(6, -1);
  EXPECT_EQ(VQgetMatrixTranspose(2, 3, A.data(), AT.data()), 0);
  expect_near(AT, {1, 4, 2, 5, 3, 6});
  Vec untouched(6, -1);
  EXPECT_EQ(VQgetMatrixTranspose(2, 0, A.data(), untouched.data()), 0);
  expect_near(untouched, Vec(6, -1));

  // A non-symmetric matrix, so a transposed read would show.
  Vec inv(4);
  EXPECT_EQ(VQgetMatrixInverse(2, Vec{4, 7, 2, 6}.data(), inv.data()), 0);
  expect_near(inv, {0.6, -0.7, -0.2, 0.4});
  EXPECT_EQ(VQgetMatrixInverse(2, Vec{1, 2, 2, 4}.data(), inv.data()), VQERR_SINGULAR_MATRIX);

  struct {
    int n;
    Vec a;
    double det;
  } dets[] = {
      {2, {1, 2, 3, 4}, -2},                      // the LU exchanges the two rows
      {3, {2, 0, 1, 1, 3, 2, 1, 1, 2}, 6},
      {3, {1, 2, 3, 2, 4, 6, 0, 1, 1}, 0},        // singular: 0 and success
      {1, {-5}, -5},
  };
  for (const auto &c : dets) {
    double d = 99;
    EXPECT_EQ(VQgetMatrixDeterminant(c.n, c.a.data(), &d), 0);
    EXPECT_NEAR(d, c.det, 1e-12);
  }
  double d = 0;
  EXPECT_EQ(VQgetMatrixDeterminant(0, A.data(), &d), VQERR_ERROR_IN_INPUT);
  EXPECT_EQ(VQgetMatrixDeterminant(2, nullptr, &d), VQERR_ILLEGAL_NULL_POINTER);
  EXPECT_EQ(VQgetMatrixInverse(2, A.data(), nullptr), VQERR_ILLEGAL_NULL_POINTER);
}

TEST(DenseMatrix, CholeskyFactorOfEitherTriangle) {
  const Vec A = {4, 2, 2, 3};
  const double r2 = std::sqrt(2.0);
  Vec C(4);
  int info = -7;
  // The factor fills the named triangle; the other keeps A's entries.
  EXPECT_EQ(VQgetMatrixCholFactor(2, 'L', A.data(), C.data(), &info), 0);
  EXPECT_EQ(info, 0);
  expect_near(C, {2, 2, 1, r2});
  EXPECT_EQ(VQgetMatrixCholFactor(2, 'u', A.data(), C.data(), nullptr), 0);
  expect_near(C, {2, 1, 2, r2});
  // Not positive definite: the failing minor in info.
  EXPECT_EQ(VQgetMatrixCholFactor(2, 'L', Vec{1, 2, 2, 1}.data(), C.data(), &info), VQERR_NOT_CONVEX);
  EXPECT_EQ(info, 2);
  EXPECT_EQ(VQgetMatrixCholFactor(2, 'X', A.data(), C.data(), &info), VQERR_ERROR_IN_INPUT);
  EXPECT_EQ(info, -1);
}

TEST(DenseMatrix, QRFactorOfTallAndWideMatrices) {
  struct {
    int m, n;
    Vec a;
  } cases[] = {{3, 2, {1, 0, 1, 1, 0, 1}}, {2, 3, {1, 2, 3, 4, 5, 6}}, {2, 2, {0, 1, 1, 0}}};
  for (const auto &c : cases) {
    Vec Q(size_t(c.m) * c.m), R(size_t(c.m) * c.n, 99);
    ASSERT_EQ(VQgetMatrixQRFactor(c.m, c.n, c.a.data(), Q.data(), R.data()), 0);
    for (int i = 0; i < c.m; ++i)
      for (int j = 0; j < std::min(i, c.n); ++j) EXPECT_EQ(R[size_t(i) * c.n + j], 0.0);
    expect_near(product(Q, R, c.m, c.m, c.n), c.a);
    Vec QT(Q.size());
    VQgetMatrixTranspose(c.m, c.m, Q.data(), QT.data());
    Vec I(size_t(c.m) * c.m, 0.0);
    for (int i = 0; i < c.m; ++i) I[size_t(i) * c.m + i] = 1;
    expect_near(product(QT, Q, c.m, c.m, c.m), I);
  }
  // |R(0,0)| is the length of the first column.
  Vec Q(9), R(6);
  VQgetMatrixQRFactor(3, 2, Vec{1, 0, 1, 1, 0, 1}.data(), Q.data(), R.data());
  EXPECT_NEAR(std::fabs(R[0]), std::sqrt(2.0), 1e-12);
  EXPECT_EQ(VQgetMatrixQRFactor(0, 2, Q.data(), Q.data(), R.data()), VQERR_ERROR_IN_INPUT);
}

TEST(DenseMatrix, GeneralEigenvaluesAndVectors) {
  // Upper triangular: eigenvalues 2 and 3, right vectors (1, 0) and (1, 1)
  // up to scale; each vector occupies n consecutive elements.
  const Vec A = {2, 1, 0, 3};
  Vec wr(2), wi(2), rr(4), ri(4, 9);
  ASSERT_EQ(VQgetEigg(2, 'R', A.data(), wr.data(), wi.data(), rr.data(), ri.data(), nullptr, nullptr), 0);
  expect_near(wi, {0, 0});
  expect_near(ri, {0, 0, 0, 0});
  for (int j = 0; j < 2; ++j) {
    const double *v = rr.data() + 2 * j;
    Vec Av = product(A, Vec{v[0], v[1]}, 2, 2, 1);
    EXPECT_NEAR(Av[0], wr[size_t(j)] * v[0], 1e-12);
    EXPECT_NEAR(Av[1], wr[size_t(j)] * v[1], 1e-12);
  }
  EXPECT_NEAR(wr[0] + wr[1], 5, 1e-12);
  EXPECT_NEAR(wr[0] * wr[1], 6, 1e-12);

  // A rotation: eigenvalues +-i; the two vectors are conjugates, and
  // A (x + iy) = (a + ib)(x + iy) holds for each, left vectors too.
  const Vec rot = {0, -1, 1, 0};
  Vec lr(4), li(4);
  ASSERT_EQ(VQgetEigg(2, 'B', rot.data(), wr.data(), wi.data(), rr.data(), ri.data(), lr.data(), li.data()), 0);
  expect_near(wr, {0, 0});
  EXPECT_NEAR(std::fabs(wi[0]), 1, 1e-12);
  EXPECT_NEAR(wi[1], -wi[0], 1e-12);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(rr[size_t(2 + i)], rr[size_t(i)], 1e-12);
    EXPECT_NEAR(ri[size_t(2 + i)], -ri[size_t(i)], 1e-12);
  }
  for (int j = 0; j < 2; ++j) {
    const Vec x = {rr[size_t(2 * j)], rr[size_t(2 * j + 1)]}, y = {ri[size_t(2 * j)], ri[size_t(2 * j + 1)]};
    const Vec Ax = product(rot, x, 2, 2, 1), Ay = product(rot, y, 2, 2, 1);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(Ax[size_t(i)], wr[size_t(j)] * x[size_t(i)] - wi[size_t(j)] * y[size_t(i)], 1e-12);
      EXPECT_NEAR(Ay[size_t(i)], wr[size_t(j)] * y[size_t(i)] + wi[size_t(j)] * x[size_t(i)], 1e-12);
    }
  }
  // Vectors asked for but no room given.
  EXPECT_EQ(VQgetEigg(2, 'R', A.data(), wr.data(), wi.data(), nullptr, ri.data(), nullptr, nullptr),
            VQERR_ERROR_IN_INPUT);
  EXPECT_EQ(VQgetEigg(2, 'L', A.data(), wr.data(), wi.data(), rr.data(), ri.data(), nullptr, nullptr),
            VQERR_ERROR_IN_INPUT);
  // No vectors: only the eigenvalues.
  EXPECT_EQ(VQgetEigg(2, 'N', A.data(), wr.data(), wi.data(), nullptr, nullptr, nullptr, nullptr), 0);
}

// y = (2, 4, 3, 6) on x = (1, 2, 3, 4): slope 1.1 and intercept 1 (worked by
// hand: Sxy = 5.5, Sxx = 5), residuals (-0.1, 0.8, -1.3, 0.6), SSE 2.7,
// SST 8.75, F = 6.05 / 1.35 with 1 and 2 degrees of freedom, whose p-value
// is that of t = sqrt(F) with 2 degrees of freedom: 1 - t / sqrt(t^2 + 2).
TEST(DenseMatrix, RegressionWithAndWithoutConstant) {
  const Vec x = {1, 2, 3, 4}, y = {2, 4, 3, 6};
  Vec B(1), R(4), stats(4);
  double b0 = 0;
  ASSERT_EQ(VQregress(4, 1, y.data(), x.data(), B.data(), &b0, R.data(), stats.data()), 0);
  EXPECT_NEAR(B[0], 1.1, 1e-12);
  EXPECT_NEAR(b0, 1.0, 1e-12);
  expect_near(R, {-0.1, 0.8, -1.3, 0.6});
  const double F = 6.05 / 1.35, t = std::sqrt(F);
  expect_near(stats, {1 - 2.7 / 8.75, F, 1 - t / std::sqrt(t * t + 2), 1.35}, 1e-9);
  // No constant term: B = sum(xy) / sum(x^2) = 43 / 30; the statistics
  // keep n - p - 1 degrees of freedom.
  ASSERT_EQ(VQregress(4, 1, y.data(), x.data(), B.data(), nullptr, R.data(), stats.data()), 0);
  EXPECT_NEAR(B[0], 43.0 / 30, 1e-12);
  double sse = 0;
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(R[size_t(i)], y[size_t(i)] - B[0] * x[size_t(i)], 1e-12);
    sse += R[size_t(i)] * R[size_t(i)];
  }
  EXPECT_NEAR(stats[3], sse / 2, 1e-12);
  // Two regressors, observation by observation; an exact fit.
  const Vec X2 = {1, 0, 0, 1, 1, 1, 2, 1};
  const Vec y2 = {3, -1, 2, 5};  // 3 x1 - x2
  Vec B2(2);
  ASSERT_EQ(VQregress(4, 2, y2.data(), X2.data(), B2.data(), nullptr, nullptr, stats.data()), 0);
  expect_near(B2, {3, -1});
  EXPECT_NEAR(stats[0], 1, 1e-12);
  EXPECT_NEAR(stats[2], 0, 1e-12);
  // A regressor that is zero throughout leaves no unique fit: refused, not
  // answered with meaningless coefficients.
  const Vec zero = {1, 0, 2, 0, 3, 0, 4, 0};
  EXPECT_EQ(VQregress(4, 2, y.data(), zero.data(), B2.data(), nullptr, nullptr, nullptr), VQERR_INTERNAL_ERROR);
  // Two observations and a line through them: no degrees of freedom are
  // left for an F test (F 0, p-value 1, variance 0), never a division by 0.
  ASSERT_EQ(VQregress(2, 1, y.data(), x.data(), B.data(), &b0, nullptr, stats.data()), 0);
  EXPECT_NEAR(B[0], 2, 1e-12);
  EXPECT_NEAR(b0, 0, 1e-12);
  expect_near(stats, {1, 0, 1, 0});
  // Fewer observations than coefficients, and missing arrays.
  EXPECT_EQ(VQregress(1, 1, y.data(), x.data(), B.data(), &b0, nullptr, nullptr), VQERR_ERROR_IN_INPUT);
  EXPECT_EQ(VQregress(4, 1, nullptr, x.data(), B.data(), nullptr, nullptr, nullptr), VQERR_ERROR_IN_INPUT);
}

}  // namespace
