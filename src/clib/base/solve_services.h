// Post-solve services of the solve dispatch: basis tools on the kept simplex
// instance (basis_tools.cpp), sensitivity ranges (sens_ranges.cpp), solution
// information (solution_info.cpp), release of solver memory and model
// compaction (solver_memory.cpp), callbacks and callback information
// (callbacks.cpp). The exported members are declared in varko.h; these are
// the internal ones.
#pragma once

#include "varko.h"

struct Model;

// ---- Basis tools ------------------------------------------------------------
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
// Objective value at x; *nerr receives the number of failed evaluations.
double VQcalObjective(Model *model, const double *x, int *nerr);
// Row slacks (right-hand side minus activity) at x into slack (rows + 1).
int VQcalSlacks(Model *model, const double *x, double *slack, int *nerr, int flag1, int flag2);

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
