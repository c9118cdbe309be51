// The regularised incomplete beta function I_x(a, b), shared by the
// distribution functions and the regression statistics.
#pragma once

// I_x(p, q) given beta = ln B(p, q); ifault 0, or 1 when the series did not
// settle within its step limit (the last partial value is returned).
double betain_(double x, double p, double q, double beta, int &ifault);
// I_x(a, b) into out: 2348 when a or b is not positive, 2347 when x lies
// outside [0, 1], else the series' fault indicator.
int VQI_calcRegIncompleteBetaFunction(double x, double a, double b, double *out);
