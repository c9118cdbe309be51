// Levenberg-Marquardt core: a plain C++ rendering of the MINPACK routines
// lmdif, lmpar, qrfac, qrsolv and enorm with their published constants.
// Matrices are column-major with leading dimension m (fjac) or ldr.
#include "clib/nlp/lsqsolve/lm_core.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr double kEps = DBL_EPSILON;

inline double &at(double *a, int ld, int i, int j) { return a[i + (long)j * ld]; }

}  // namespace

double lm_enorm(int n, const double *x) {
  if (n <= 0) return 0;
  const double rdwarf = std::sqrt(DBL_MIN), agiant = std::sqrt(DBL_MAX) / n;
  double s1 = 0, s2 = 0, s3 = 0, x1max = 0, x3max = 0;
  for (int i = 0; i < n; ++i) {
    const double xa = std::fabs(x[i]);
    if (xa > rdwarf && xa < agiant) {
      s2 += xa * xa;
    } else if (xa <= rdwarf) {
      if (xa > x3max) {
        s3 = 1 + s3 * (x3max / xa) * (x3max / xa);
        x3max = xa;
      } else if (xa != 0) {
        s3 += (xa / x3max) * (xa / x3max);
      }
    } else if (xa > x1max) {
      s1 = 1 + s1 * (x1max / xa) * (x1max / xa);
      x1max = xa;
    } else {
      s1 += (xa / x1max) * (xa / x1max);
    }
  }
  if (s1 != 0) return x1max * std::sqrt(s1 + (s2 / x1max) / x1max);
  if (s2 != 0) {
    if (s2 >= x3max) return std::sqrt(s2 * (1 + (x3max / s2) * (x3max * s3)));
    return std::sqrt(x3max * ((s2 / x3max) + (x3max * s3)));
  }
  return x3max * std::sqrt(s3);
}

void lm_qrfac(int m, int n, double *a, int lda, int pivot, int *ipvt, double *rdiag, double *acnorm, double *wa) {
  for (int j = 0; j < n; ++j) {
    acnorm[j] = lm_enorm(m, &at(a, lda, 0, j));
    rdiag[j] = wa[j] = acnorm[j];
    if (pivot) ipvt[j] = j;
  }
  const int minmn = std::min(m, n);
  for (int j = 0; j < minmn; ++j) {
    if (pivot) {
      int kmax = j;
      for (int k = j; k < n; ++k)
        if (rdiag[k] > rdiag[kmax]) kmax = k;
      if (kmax != j) {
        for (int i = 0; i < m; ++i) std::swap(at(a, lda, i, j), at(a, lda, i, kmax));
        rdiag[kmax] = rdiag[j];
        wa[kmax] = wa[j];
        std::swap(ipvt[j], ipvt[kmax]);
      }
    }
    double ajnorm = lm_enorm(m - j, &at(a, lda, j, j));
    if (ajnorm == 0) {
      rdiag[j] = 0;
      continue;
    }
    if (at(a, lda, j, j) < 0) ajnorm = -ajnorm;
    for (int i = j; i < m; ++i) at(a, lda, i, j) /= ajnorm;
    at(a, lda, j, j) += 1;
    for (int k = j + 1; k < n; ++k) {
      double sum = 0;
      for (int i = j; i < m; ++i) sum += at(a, lda, i, j) * at(a, lda, i, k);
      const double temp = sum / at(a, lda, j, j);
      for (int i = j; i < m; ++i) at(a, lda, i, k) -= temp * at(a, lda, i, j);
      if (pivot && rdiag[k] != 0) {
        const double t = at(a, lda, j, k) / rdiag[k];
        rdiag[k] *= std::sqrt(std::max(0.0, 1 - t * t));
        if (0.05 * (rdiag[k] / wa[k]) * (rdiag[k] / wa[k]) <= kEps) {
          rdiag[k] = lm_enorm(m - j - 1, &at(a, lda, j + 1, k));
          wa[k] = rdiag[k];
        }
      }
    }
    rdiag[j] = -ajnorm;
  }
}

void lm_qrsolv(int n, double *r, int ldr, const int *ipvt, const double *diag, const double *qtb, double *x,
               double *sdiag, double *wa) {
  for (int j = 0; j < n; ++j) {
    for (int i = j; i < n; ++i) at(r, ldr, i, j) = at(r, ldr, j, i);
    x[j] = at(r, ldr, j, j);
    wa[j] = qtb[j];
  }
  for (int j = 0; j < n; ++j) {
    const int l = ipvt[j];
    if (diag[l] != 0) {
      for (int k = j; k < n; ++k) sdiag[k] = 0;
      sdiag[j] = diag[l];
      double qtbpj = 0;
      for (int k = j; k < n; ++k) {
        if (sdiag[k] == 0) continue;
        double s, c;
        const double rkk = at(r, ldr, k, k);
        if (std::fabs(rkk) < std::fabs(sdiag[k])) {
          const double cot = rkk / sdiag[k];
          s = 0.5 / std::sqrt(0.25 + 0.25 * cot * cot);
          c = s * cot;
        } else {
          const double tan = sdiag[k] / rkk;
          c = 0.5 / std::sqrt(0.25 + 0.25 * tan * tan);
          s = c * tan;
        }
        at(r, ldr, k, k) = c * rkk + s * sdiag[k];
        const double temp = c * wa[k] + s * qtbpj;
        qtbpj = -s * wa[k] + c * qtbpj;
        wa[k] = temp;
        for (int i = k + 1; i < n; ++i) {
          const double t = c * at(r, ldr, i, k) + s * sdiag[i];
          sdiag[i] = -s * at(r, ldr, i, k) + c * sdiag[i];
          at(r, ldr, i, k) = t;
        }
      }
    }
    sdiag[j] = at(r, ldr, j, j);
    at(r, ldr, j, j) = x[j];
  }
  int nsing = n;
  for (int j = 0; j < n; ++j) {
    if (sdiag[j] == 0 && nsing == n) nsing = j;
    if (nsing < n) wa[j] = 0;
  }
  for (int j = nsing - 1; j >= 0; --j) {
    double sum = 0;
    for (int i = j + 1; i < nsing; ++i) sum += at(r, ldr, i, j) * wa[i];
    wa[j] = (wa[j] - sum) / sdiag[j];
  }
  for (int j = 0; j < n; ++j) x[ipvt[j]] = wa[j];
}

void lm_lmpar(int n, double *r, int ldr, const int *ipvt, const double *diag, const double *qtb, double delta,
              double *par, double *x, double *sdiag, double *wa1, double *wa2) {
  const double dwarf = DBL_MIN;
  int nsing = n;
  for (int j = 0; j < n; ++j) {
    wa1[j] = qtb[j];
    if (at(r, ldr, j, j) == 0 && nsing == n) nsing = j;
    if (nsing < n) wa1[j] = 0;
  }
  for (int j = nsing - 1; j >= 0; --j) {
    wa1[j] /= at(r, ldr, j, j);
    const double temp = wa1[j];
    for (int i = 0; i < j; ++i) wa1[i] -= at(r, ldr, i, j) * temp;
  }
  for (int j = 0; j < n; ++j) x[ipvt[j]] = wa1[j];
  int iter = 0;
  for (int j = 0; j < n; ++j) wa2[j] = diag[j] * x[j];
  double dxnorm = lm_enorm(n, wa2), fp = dxnorm - delta;
  if (fp <= 0.1 * delta) {
    *par = 0;
    return;
  }
  double parl = 0;
  if (nsing >= n) {
    for (int j = 0; j < n; ++j) {
      const int l = ipvt[j];
      wa1[j] = diag[l] * (wa2[l] / dxnorm);
    }
    for (int j = 0; j < n; ++j) {
      double sum = 0;
      for (int i = 0; i < j; ++i) sum += at(r, ldr, i, j) * wa1[i];
      wa1[j] = (wa1[j] - sum) / at(r, ldr, j, j);
    }
    const double temp = lm_enorm(n, wa1);
    parl = ((fp / delta) / temp) / temp;
  }
  for (int j = 0; j < n; ++j) {
    double sum = 0;
    for (int i = 0; i <= j; ++i) sum += at(r, ldr, i, j) * qtb[i];
    wa1[j] = sum / diag[ipvt[j]];
  }
  const double gnorm = lm_enorm(n, wa1);
  double paru = gnorm / delta;
  if (paru == 0) paru = dwarf / std::min(delta, 0.1);
  *par = std::min(std::max(*par, parl), paru);
  if (*par == 0) *par = gnorm / dxnorm;
  for (;;) {
    ++iter;
    if (*par == 0) *par = std::max(dwarf, 0.001 * paru);
    const double sp = std::sqrt(*par);
    for (int j = 0; j < n; ++j) wa1[j] = sp * diag[j];
    lm_qrsolv(n, r, ldr, ipvt, wa1, qtb, x, sdiag, wa2);
    for (int j = 0; j < n; ++j) wa2[j] = diag[j] * x[j];
    dxnorm = lm_enorm(n, wa2);
    const double temp = fp;
    fp = dxnorm - delta;
    if (std::fabs(fp) <= 0.1 * delta || (parl == 0 && fp <= temp && temp < 0) || iter == 10) break;
    for (int j = 0; j < n; ++j) {
      const int l = ipvt[j];
      wa1[j] = diag[l] * (wa2[l] / dxnorm);
    }
    for (int j = 0; j < n; ++j) {
      wa1[j] /= sdiag[j];
      const double t = wa1[j];
      for (int i = j + 1; i < n; ++i) wa1[i] -= at(r, ldr, i, j) * t;
    }
    const double t = lm_enorm(n, wa1);
    const double parc = ((fp / delta) / t) / t;
    if (fp > 0) parl = std::max(parl, *par);
    if (fp < 0) paru = std::min(paru, *par);
    *par = std::max(parl, *par + parc);
  }
}

void lm_lmdif(int m, int n, double *x, double *fvec, int maxIter, double *diag, int mode, double tol, double factor,
              double *fjac, int *ipvt, double *qtf, double *wa1, double *wa2, double *wa3, double *wa4,
              LmResidualFunc fcn, LmPrintFunc print, void *data, int *info, int *iter) {
  *info = 0;
  *iter = 0;
  if (n < 1 || m < n || tol < 0 || factor <= 0) return;
  if (mode == 2)
    for (int j = 0; j < n; ++j)
      if (diag[j] <= 0) return;
  const double ftol = tol, xtol = tol, gtol = tol;
  int flag = 0;
  fcn(data, x, fvec, &flag);
  if (flag < 0) {
    *info = flag;
    return;
  }
  if (print) print(data, x, fvec, 0, *iter);
  double fnorm = lm_enorm(m, fvec), par = 0, delta = 0, xnorm = 0;
  const double eps = std::sqrt(std::max(tol, kEps));
  bool first = true;
  for (;;) {
    if (print) print(data, x, fvec, 3, *iter);
    for (int j = 0; j < n; ++j) {
      const double temp = x[j];
      double h = eps * std::fabs(temp);
      if (h == 0) h = eps;
      x[j] = temp + h;
      fcn(data, x, wa4, &flag);
      x[j] = temp;
      if (flag < 0) {
        *info = flag;
        return;
      }
      if (print) print(data, x, wa4, 1, *iter);
      for (int i = 0; i < m; ++i) at(fjac, m, i, j) = (wa4[i] - fvec[i]) / h;
    }
    lm_qrfac(m, n, fjac, m, 1, ipvt, wa1, wa2, wa3);
    if (first) {
      if (mode != 2)
        for (int j = 0; j < n; ++j) diag[j] = wa2[j] == 0 ? 1 : wa2[j];
      for (int j = 0; j < n; ++j) wa3[j] = diag[j] * x[j];
      xnorm = lm_enorm(n, wa3);
      delta = factor * xnorm;
      if (delta == 0) delta = factor;
    }
    for (int i = 0; i < m; ++i) wa4[i] = fvec[i];
    for (int j = 0; j < n; ++j) {
      if (at(fjac, m, j, j) != 0) {
        double sum = 0;
        for (int i = j; i < m; ++i) sum += at(fjac, m, i, j) * wa4[i];
        const double temp = -sum / at(fjac, m, j, j);
        for (int i = j; i < m; ++i) wa4[i] += at(fjac, m, i, j) * temp;
      }
      at(fjac, m, j, j) = wa1[j];
      qtf[j] = wa4[j];
    }
    double gnorm = 0;
    if (fnorm != 0)
      for (int j = 0; j < n; ++j) {
        const int l = ipvt[j];
        if (wa2[l] == 0) continue;
        double sum = 0;
        for (int i = 0; i <= j; ++i) sum += at(fjac, m, i, j) * (qtf[i] / fnorm);
        gnorm = std::max(gnorm, std::fabs(sum / wa2[l]));
      }
    if (gnorm <= gtol) {
      *info = 4;
      return;
    }
    if (mode != 2)
      for (int j = 0; j < n; ++j) diag[j] = std::max(diag[j], wa2[j]);
    for (;;) {
      lm_lmpar(n, fjac, m, ipvt, diag, qtf, delta, &par, wa1, wa2, wa3, wa4);
      for (int j = 0; j < n; ++j) {
        wa1[j] = -wa1[j];
        wa2[j] = x[j] + wa1[j];
        wa3[j] = diag[j] * wa1[j];
      }
      const double pnorm = lm_enorm(n, wa3);
      if (first) delta = std::min(delta, pnorm);
      fcn(data, wa2, wa4, &flag);
      if (flag < 0) {
        *info = flag;
        return;
      }
      if (print) print(data, wa2, wa4, 2, *iter);
      const double fnorm1 = lm_enorm(m, wa4);
      double actred = -1;
      if (0.1 * fnorm1 < fnorm) actred = 1 - (fnorm1 / fnorm) * (fnorm1 / fnorm);
      for (int j = 0; j < n; ++j) {
        wa3[j] = 0;
        const double temp = wa1[ipvt[j]];
        for (int i = 0; i <= j; ++i) wa3[i] += at(fjac, m, i, j) * temp;
      }
      const double temp1 = lm_enorm(n, wa3) / fnorm, temp2 = std::sqrt(par) * pnorm / fnorm;
      const double prered = temp1 * temp1 + temp2 * temp2 / 0.5;
      const double dirder = -(temp1 * temp1 + temp2 * temp2);
      const double ratio = prered != 0 ? actred / prered : 0;
      if (ratio <= 0.25) {
        double temp = actred >= 0 ? 0.5 : 0.5 * dirder / (dirder + 0.5 * actred);
        if (0.1 * fnorm1 >= fnorm || temp < 0.1) temp = 0.1;
        delta = temp * std::min(delta, pnorm / 0.1);
        par /= temp;
      } else if (par == 0 || ratio >= 0.75) {
        delta = pnorm / 0.5;
        par *= 0.5;
      }
      if (ratio >= 1e-4) {
        for (int j = 0; j < n; ++j) {
          x[j] = wa2[j];
          wa2[j] = diag[j] * x[j];
        }
        for (int i = 0; i < m; ++i) fvec[i] = wa4[i];
        xnorm = lm_enorm(n, wa2);
        fnorm = fnorm1;
        ++*iter;
        first = false;
      }
      if (std::fabs(actred) <= ftol && prered <= ftol && 0.5 * ratio <= 1) *info = 1;
      if (delta <= xtol * xnorm) *info = *info == 1 ? 3 : 2;
      if (*info) return;
      if (maxIter != -1 && *iter >= maxIter) *info = 5;
      if (std::fabs(actred) <= kEps && prered <= kEps && 0.5 * ratio <= 1) *info = 6;
      if (delta <= kEps * xnorm) *info = 7;
      if (gnorm <= kEps) *info = 8;
      if (*info) return;
      if (ratio >= 1e-4) break;
    }
  }
}
