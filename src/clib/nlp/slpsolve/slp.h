// Successive linear programming and the convex MINLP outer approximation:
// the linearisation data both share (nonlinear rows and columns, the
// placeholders of nonlinear entries, evaluation of rows and derivatives).
#pragma once

#include <vector>

struct Model;

struct SlpModelData {
  explicit SlpModelData(Model *m);
  Model *model;
  std::vector<int> R, C, Nf, rowPos;          // nonlinear rows, columns, objective variables
  std::vector<std::vector<int>> placeRows;    // per column of C: rows of its nonlinear entries
  // The matrix the linearisation works on, column-wise: the model's entries
  // and, for quadratic terms of a row whose column has no entry there, an
  // added one. `nl` marks the nonlinear positions (a stored 0, or a column
  // of the row's quadratic terms); `coef` holds the linear coefficients.
  std::vector<int> beg, len, rowIdx;
  std::vector<char> nl;
  std::vector<double> coef;
  // Row value g_i(x) (row -1: the objective f(x)); 0 or the evaluator's code.
  int row_value(int r, const double *x, double *g) const;
  int gradient(int r, const double *x, std::vector<int> &vars, std::vector<double> &out) const;
  // Objective, right-hand sides and coefficients of the expansion at x0.
  int linearise(const double *x0, double *objConst, std::vector<double> &c, std::vector<double> &rhs,
                std::vector<double> &a) const;
  // Violated nonlinear rows at x and the largest violation among them.
  void check(const double *x, int *nviol, double *worst) const;
};

int slp_check_optimality(Model *m, double a, double b);
bool slp_is_mixed(const Model *m);
Model *slp_new_submodel(Model *m, int *err);
int VQoptimizeSLP_cMINLP(Model *model);
// Appends to `sub` the tangent planes, at x, of the rows of m that its
// constraint-property list declares convex or concave and x violates; with
// no point, at six points from the lower to the upper bound vector.
int slp_add_tangent_plane_cuts(Model *sub, Model *m, const double *x);
// 1 for the solve codes after which the solve's point may still be used.
int mult_slverr_ok(int rc);
// kind 0: a - b; 1: (a - b) / max(|a|, |b|), or a - b when that maximum is
// below floor; 2: the smaller in magnitude of the two.
double calc_gap(int kind, double a, double b, double floor);
