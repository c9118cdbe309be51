// Scalar special functions and interval routines used by the instruction
// evaluator: powers, integer parts and rounding, the normal family, the
// log-gamma function, temperature-difference means, signed powers, and the
// interval enclosures of the operators. Infinite interval ends are +-1e300.
#pragma once

// ---- Scalar functions ---------------------------------------------------------
double ASinh(double x);
double ACosh(double x);
double ATanh(double x);
double VQerf(double x);
// base^exponent; with work kind 2 also the chain derivative and both
// partials. 0, or 11 when the power is undefined.
int CalcPower(int workKind, const double *consts, double *result, double *deriv, double *pBase, double *pExp,
              double base, double expo, double dBase, double dExpo);
int CalcLogGama(int workKind, const double *x, const double *seed, double *value, double *deriv);
int CalcPSNrml(const double *z, double *cdf, double *pdf, double *loss);
int CalcNormInv(int workKind, const double *p, const double *mean, const double *dev, const double *sp,
                const double *sm, const double *sd, double *z, double *dz);
// Inverse distribution functions in mode 1 (value only): 0, or 11 for a
// probability outside the domain.
int CalcExpoInv(int workKind, double p, double mean, double *result);
int CalcUnifInv(int workKind, double p, double low, double high, double *result);
int CalcTriaInv(int workKind, double p, double low, double mode, double high, double *result);
int CalcFloor(const double *x, double *result, double *deriv);
int CalcRound(double *result, double x, double digits);
int CalcRoundUp(double *result, double x, double digits);
int CalcRoundDown(double *result, double x, double digits);
double CalcLMTD(double a, double b);
double CalcRLMTD(double a, double b);
double CalcSignPower(double x, double p);
double CalcXPOWDIVAB(double x, double a, double b);
double CalcLOGABEXPX(double x, double a, double b);
int CalcRand(int ignored, double *seed, double *result);
// Polygamma functions psi^(k)(x), k = 0..3, for x > 0.
double vq_polygamma(int k, double x);
// Standard normal quantile (no clamping of the tails).
double vq_norm_quantile(double p);

// ---- Interval routines ----------------------------------------------------------
// One operand: result bounds, operand bounds.
using IntervalFn1 = int (*)(double *lo, double *up, double a, double b);
// Two operands: result bounds, bounds of operand 1, bounds of operand 2.
using IntervalFn2 = int (*)(double *lo, double *up, double a1, double b1, double a2, double b2);

int IntervalNegate(double *, double *, double, double);
int IntervalNot(double *, double *, double, double);
int IntervalAbs(double *, double *, double, double);
int IntervalSqrt(double *, double *, double, double);
int IntervalSqr(double *, double *, double, double);
int IntervalLog(double *, double *, double, double);
int IntervalLn(double *, double *, double, double);
int IntervalExp(double *, double *, double, double);
int IntervalSin(double *, double *, double, double);
int IntervalCos(double *, double *, double, double);
int IntervalTan(double *, double *, double, double);
int IntervalATan(double *, double *, double, double);
int IntervalASin(double *, double *, double, double);
int IntervalACos(double *, double *, double, double);
int IntervalSinh(double *, double *, double, double);
int IntervalCosh(double *, double *, double, double);
int IntervalTanh(double *, double *, double, double);
int IntervalASinh(double *, double *, double, double);
int IntervalACosh(double *, double *, double, double);
int IntervalATanh(double *, double *, double, double);
int IntervalLogx(double *, double *, double, double);
int IntervalLnx(double *, double *, double, double);
int IntervalLgm(double *, double *, double, double);
int IntervalSign(double *, double *, double, double);
int IntervalFloor(double *, double *, double, double);
int IntervalInt(double *, double *, double, double);
int IntervalPsn(double *, double *, double, double);
int IntervalPsl(double *, double *, double, double);
int IntervalNormSDist(double *, double *, double, double);
int IntervalNormSInv(double *, double *, double, double);
int IntervalErf(double *, double *, double, double);
int IntervalLogit(double *, double *, double, double);

int IntervalPlus(double *, double *, double, double, double, double);
int IntervalMinus(double *, double *, double, double, double, double);
int IntervalMultiply(double *, double *, double, double, double, double);
int IntervalDivide(double *, double *, double, double, double, double);
int IntervalPower(double *, double *, double, double, double, double);
int IntervalMod(double *, double *, double, double, double, double);
int IntervalEqual(double *, double *, double, double, double, double);
int IntervalNotequal(double *, double *, double, double, double, double);
int IntervalLtoreq(double *, double *, double, double, double, double);
int IntervalGtoreq(double *, double *, double, double, double, double);
int IntervalLthan(double *, double *, double, double, double, double);
int IntervalGthan(double *, double *, double, double, double, double);
// A two-operand enclosure for functions without a sharper routine: the
// whole line.
int IntervalWhole(double *, double *, double, double, double, double);

int IntervalExtAnd(const double *lo, const double *up, int n, double *rlo, double *rup);
int IntervalExtOr(const double *lo, const double *up, int n, double *rlo, double *rup);
int IntervalSum(const double *lo, const double *up, int n, double *rlo, double *rup);
int IntervalAvg(const double *lo, const double *up, int n, double *rlo, double *rup);
int IntervalMax(const double *lo, const double *up, int n, double *rlo, double *rup);
int IntervalMin(const double *lo, const double *up, int n, double *rlo, double *rup);
int IntervalIf(const double *tol, double *rlo, double *rup, double cl, double cu, double tl, double tu, double el,
               double eu);
