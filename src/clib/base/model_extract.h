// Matrix extraction from a model (model_extract.cpp): lmat copies of a
// model's constraint matrix by columns or rows, with small entries dropped
// and nonlinear entries kept, and the row-wise nonlinear pattern.
#pragma once

struct Model;
struct lmat;

// Column-wise copy with room for `extraVecs` more columns and `extraNnz`
// more entries. An entry is kept when |v| > tol, when tol = 0 and drop = 0,
// or when it is nonlinear (then set to 1.0 with nlToOne when |v| <= tol);
// *dropped counts the others. Null on failure or without variables.
lmat *lmat_get_acol_model(Model *model, int extraVecs, int extraNnz, int nlToOne, int drop, int *dropped,
                          double tol);
// Row-wise copy under the same rule (values only with withVals); rows list
// their columns in ascending order. Null on failure.
lmat *lmat_get_arow_model(Model *model, int extraVecs, int extraNnz, int withVals, int drop, double tol);
// Row-wise pattern of the nonlinear entries of the constraints. Null on
// failure or without constraints.
lmat *lmat_get_arow_model_nlp(Model *model, int withVals);
