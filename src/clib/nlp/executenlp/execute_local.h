// Local derivatives of the operators of up to three operands: the value
// and the partial derivatives up to third order with respect to the
// operands, with the domain rules of each function. The evaluator combines
// them with the operands' derivatives in every work kind, so one formula
// serves value, forward, reverse and Taylor work alike.
#pragma once

struct EvalConsts {
  double K1, K2, K3, K4, K5;  // built-in constants -1 .. -5
  double flttol;              // nudge of EP_MOD
};

struct Local {
  double v = 0;
  double g[3] = {0, 0, 0};
  // Second and third partials: set (and zeroed) only for order >= 2.
  double h[9];   // h[i * 3 + j]
  double t[27];  // t[(i * 3 + j) * 3 + l]
  int err = 0;          // undefined results to add to the entry's count
  bool flat = false;    // Taylor: a general vector with zero derivatives
  bool noRule = false;  // no second-order rule: the Taylor run ends with 2029
  double devOverride = 0;
  bool hasDevOverride = false;  // forward derivative written as is
  bool noRecord = false;        // reverse: the entry becomes a constant leaf
};

// Value and partials of operator `code` of k operands at a[0..k-1]; `order`
// is the highest derivative order wanted (0..3). Returns 0, 2029 for a code
// this evaluator does not provide, or 2067 for a code of another arity.
int local_eval(const EvalConsts &c, int code, const double *a, int k, int order, Local &L);

// Comparison tolerance of factor f at v.
double cmp_tol(double v, double f, double zeroTol);
