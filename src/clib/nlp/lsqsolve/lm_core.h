// Levenberg-Marquardt core for nonlinear least squares (the MINPACK lmdif
// scheme: forward-difference Jacobian, QR factorisation with column
// pivoting, the Levenberg-Marquardt parameter within a trust region).
#pragma once

// Residual function: fvec (m values) at x (n values); a negative *info stops
// the core with that info.
using LmResidualFunc = void (*)(void *data, const double *x, double *fvec, int *info);
// Progress report: event 0 after the first evaluation, 1 after each
// difference evaluation, 2 after each trial evaluation, 3 at the start of
// each outer iteration; iter is the count of accepted steps.
using LmPrintFunc = void (*)(void *data, const double *x, const double *fvec, int event, int iter);

// Minimises the sum of squares of the m residuals over the n values of x.
// tol serves as ftol, xtol, gtol and epsfcn; maxIter -1 means no limit.
// Work arrays: diag, qtf, wa1..wa3 (n each), wa4 (m), fjac (m*n), ipvt (n).
// *info: 0 improper input, 1..8 as MINPACK (5: iteration limit), or the
// negative value the residual function returned.
void lm_lmdif(int m, int n, double *x, double *fvec, int maxIter, double *diag, int mode, double tol, double factor,
              double *fjac, int *ipvt, double *qtf, double *wa1, double *wa2, double *wa3, double *wa4,
              LmResidualFunc fcn, LmPrintFunc print, void *data, int *info, int *iter);
void lm_lmpar(int n, double *r, int ldr, const int *ipvt, const double *diag, const double *qtb, double delta,
              double *par, double *x, double *sdiag, double *wa1, double *wa2);
void lm_qrfac(int m, int n, double *a, int lda, int pivot, int *ipvt, double *rdiag, double *acnorm, double *wa);
void lm_qrsolv(int n, double *r, int ldr, const int *ipvt, const double *diag, const double *qtb, double *x,
               double *sdiag, double *wa);
double lm_enorm(int n, const double *x);
