// The arithmetic of the engine's operators and numeric functions, shared by
// the evaluator and the statement executor: each routine computes a value
// from plain numbers or reports a domain failure with the evaluator's
// violation measure. Texts, pending errors and result kinds are the
// callers' business.
#pragma once

#include "modeling/engine/work_area.h"

// Number of arguments of a numeric function code (0: not one of them).
int tvr_function_arity(int c);

// Function c on its arguments a (first argument first): true with the
// value in r; false on a domain failure, with the violation measure in
// measure. aux is an auxiliary output the evaluator adds to its
// accumulator (0 for most functions).
bool tvr_function_value(EngineWorkArea *wa, int c, const double *a, double &r, double &measure, double &aux);

// The binary operators 31..45 and @MOD (84) on numbers.
bool tvr_operator_value(EngineWorkArea *wa, int c, double a, double b, double &r, double &measure);

// x to the power y; signedPower: |x|^y with the sign of x.
bool tvr_power(EngineWorkArea *wa, double x, double y, bool signedPower, double &r, double &measure);

// @MULTINV( p, q1..qk, y1..yk) on n = 2k + 1 numbers: the first y whose
// running sum of q reaches p; false when p or a visited q is outside [0, 1].
bool tvr_multinv_value(const double *a, int n, double &r, double &measure);

// Distribution functions: the distribution (0..23, in the order of the
// sampler's table) and function kind (1 density, 2 distribution function, 3
// inverse) of an engine code; false for other codes. The older names 67, 68
// and 69 are the t, chi-square and F distribution functions.
bool tvr_distribution_of(int c, int &index, int &kind);
// The sampler's code of distribution index, or its parameter count.
int tvr_distribution_code(int index, bool params);
