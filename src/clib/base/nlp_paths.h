// Solve paths for models that are not plain LPs: the NLP driver, the
// barrier entry, and the evaluation callbacks that let the nonlinear solvers
// treat quadratic rows as nonlinear rows.
#pragma once

struct Model;

int VQoptimizeNLP(Model *model, int method);
int VQoptimizeNLPsub(Model *model, int method);
int do_the_nlp_opt(Model *model, int solver, int presolveLevel);
int BarrierOptimizer(Model *model, int printLevel, int presolveLevel);
int setup_arow_qc_nlp(Model *model);
int QP_Funcalc(Model *model, void *data, int row, double *x, int jCol, double *f, double base, void *reserved);
int QP_Gradcalc(Model *model, void *data, int row, double *x, double *lb, double *ub, int newPoint, int count,
                int *cols, double *partials);
// y = Q x of quadratic block q (y holds 2n doubles, its second half zero on
// entry and on return); returns 1/2 x'Qx of the block.
double qc_block_product(Model *model, int q, const double *x, double *y);
int compare_int(const void *a, const void *b);
int fn_compare_objrank(const void *a, const void *b);

// Solvers of other modules reached from these paths.
int MOSEKoptimize(Model *model, int printLevel, int presolveLevel);
int MOSEKoptimize_pre(Model *model, int printLevel, int presolveLevel);
int conopt_slp2con3(Model *model, int unused, void *unusedPtr, int *wsResult, int *wsFlag, int *wsBadRow);
int conopt_mswopt(Model *model);
int VQoptimizeQP(Model *model, int mode);
int vqi_ipopt_solve(Model *model, int *status);
int VQI_optimizeGenericCC(Model *model, int method, int *status);
