// Post-solve services of the solve dispatch: basis tools on the kept simplex
// instance (basis_tools.cpp), sensitivity ranges (sens_ranges.cpp), solution
// information (solution_info.cpp), release of solver memory and model
// compaction (solver_memory.cpp), callbacks and callback information
// (callbacks.cpp). The exported members are declared in varko.h; these are
// the internal ones.
#pragma once

#include <vector>

#include "clib/base/model.h"
#include "clib/slu/slu.h"
#include "varko.h"

struct Model;

// Scratch of the basis solves, reusable across calls of one analysis so that
// a loop of solves allocates once.
struct TranWork {
  int dim = -1;
  std::vector<int> ind, ind2;
  std::vector<double> val, val2, dense;
  std::vector<char> seen;
  svec in{}, out{};
  void resize(int m);
};

// ---- Basis tools ------------------------------------------------------------
// Sparse FTRAN (forward != 0) or BTRAN with the scratch of work (null: a
// scratch of its own), in the caller's terms like VQdoFTRAN / VQdoBTRAN.
int vqi_sparse_tran(Model *model, TranWork *work, int forward, int nIn, const int *inInd, const double *inVal,
                    int *pnOut, int *outInd, double *outVal);
// 1 when forward and backward solves with the model's basis are possible.
int is_tran_ok(Model *model);
// Dense solves: input by basis position (BTRAN) or by row (FTRAN) of m
// values; the caller's input is left unchanged.
int VQdoDenseBTRAN(Model *model, double *padIn, double *padOut);
int VQdoDenseFTRAN(Model *model, double *padIn, double *padOut);
// Basis exchange of the simplex driver (spx_baschg.cpp).
int vqi_spx_baschg(struct glp *g, int in, int out, int status, int *pos);

// ---- Sensitivity ranges -------------------------------------------------------
// Ratio test of one row k (k >= 0) or column j (k = -(j + 1)) on the final basis.
int clsrngr(Model *model, int k, double *dec, double *inc, const double *x, double pivtol, const double *slack,
            const int *basisMap);

// ---- Model evaluation (nonlinear solvers) --------------------------------------
// Value of quadratic entry k at x as part of 1/2 x'Qx over the stored
// triangle: a diagonal entry counts half, an off-diagonal one whole.
inline double vqi_qc_term(const Model *m, int k, const double *x) {
  const int i = m->paiQCcols1[k], j = m->paiQCcols2[k];
  return (i == j ? 0.5 : 1.0) * m->padQCcoef[k] * x[i] * x[j];
}
// Objective value at x; *nerr receives the number of failed evaluations.
double VQcalObjective(Model *model, const double *x, int *nerr);
// Dual objective of the pair (x; y, d): constant plus b'y plus each reduced
// cost times the finite bound it points to, with the quadratic terms.
double VQcalDualObjective(Model *model, const double *x, const double *y, const double *d, int *nerr);
// Row slacks (right-hand side minus activity) at x into slack (rows + 1);
// *nerr (may be null) counts nonlinear rows whose evaluation reported
// errors; with `skipNonlinear` those rows keep only their linear and
// quadratic part. `storeStatus` asks for a per-row evaluation status, which
// the model does not keep yet. 0, or 2010 for a null argument.
int VQcalSlacks(Model *model, const double *x, double *slacks, int *nerr, int storeStatus, int skipNonlinear);

// Partial derivatives of the listed variables of one row by finite
// differences through the model's function callback.
int compute_partials_finite_diff(Model *model, int changed, int rowBase, double *x, double *lb, double *ub,
                                 double *partials, int count, int *vars, int rowPlus1, int *nfail);

// ---- Callbacks --------------------------------------------------------------------
// The evaluation adaptor VQsetFuncalc installs.
int FDE_general(Model *model, void *data, int rowBase, int row, int mode, double *x, int changed, int *vars,
                int count, double *fval, double *partials, int *nfail);
// Information items of a model (answered by the model store).
extern "C" int VQgetInfo(Model *model, int id, void *result);

// ---- Solver memory release -------------------------------------------------------
int VQfreeLPSolverMemory(Model *model);
void VQfreeRowMemory(Model *model);
void VQfreevarHashMemory(Model *model);
void VQfreeconHashMemory(Model *model);
void VQfreeconeHashMemory(Model *model);
void freeQCmem(Model *model);
int VQdeleteHessian(Model *model);
int VQcopyHessian(Model *src, Model *dst);
void compressQC(Model *model);
void VQcompressA(Model *model);
int VQcompressLPdata();
int VQuncompressLPdata();
