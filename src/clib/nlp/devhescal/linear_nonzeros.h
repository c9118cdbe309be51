// Linear nonzeros of the rows of a nonlinear model (linear_nonzeros.cpp).
#pragma once

struct Model;

// Builds, for the objective (head 0) and each constraint r (head r + 1),
// the list of its nonzero linear coefficients in the model's objective and
// matrix; nothing for a model without nonlinear entries. 0 or 2001.
int SetupLNNZInfo(Model *model);

// Assigns grad[variable] = linear coefficient for every element of the
// list of objective row 0 (list 0) or constraint `row` (list 1); other
// elements are left alone. 2015 when the lists are missing or do not match
// the matrix, else 0.
int load_row_linear_coefs(const Model *model, int list, int row, double *grad);
