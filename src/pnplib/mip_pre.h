// MIP presolve entry and the checks of MIP points against a user's model.
// Presolve itself does not reduce anything yet: mip_pre reports "unchanged"
// and leaves the undo stack empty, so the serial MIP driver searches the
// model itself. The feasibility check and the rounding evaluation are real.
#pragma once

#include "bnb/lt_timer.h"

struct Model;
struct poststack;
struct cgraph;

// Result codes of mip_pre.
constexpr int kMipPreUnchanged = 0;
constexpr int kMipPreReduced = 1;
constexpr int kMipPreChangedInPlace = 2;
constexpr int kMipPreSolved = 3;
constexpr int kMipPreInfeasible = -1;
constexpr int kMipPreUnbounded = -2;
constexpr int kMipPreNumerical = -3;

// Presolves `model`; may store a reduced model in *work_model (else leaves
// it at model). Returns 0 or an error code; *result receives one of the
// result codes above.
int mip_pre(Model *model, Model **work_model, poststack *stack, int level, int elim_fill,
            int pre_print_level, double time_limit, double cutoff, int *result, int cutoff_flag,
            void *presolve_data, cgraph **graph, int time_limit_flag, int print_level,
            const lt_time *start_time, int rounding_flag);

// Checks the primal values of the model's MIP solution record against the
// model: column bounds, rows, semicontinuous columns and sets not held as
// rows, and integrality. *pinf receives the largest bound or row violation,
// *intpinf the largest distance of an integer column from an integer,
// *eval_err 1 when the rows could not be evaluated, *obj_mismatch 1 when the
// stored objective differs from the recomputed one by more than
// 1e-6 (1 + |objective|). Returns 1 when the check ran, 0 when it could not
// (no record, no values, no memory).
int mip_check_feas_omodel(Model *model, double *pinf, double *intpinf, int *eval_err, int check_rows,
                          int check_ints, int *obj_mismatch);

// Largest violation of a point (bounds and rows) with its integer
// infeasibility; the evaluation error flag is set when the rows could not
// be evaluated. Returns 1, or 0 without memory.
int mip_point_infeas(Model *model, const double *x, double *pinf, double *intpinf, int *eval_err);

// Rounds every non-continuous column with |x| < 1e8 to the nearest integer
// (halves upward), moves it one unit back inside its bounds when it left
// them, copies the continuous values, and evaluates the largest row
// violation and the objective of the rounded point. Returns a positive
// value, 0 when the slacks cannot be evaluated (*slack_err set), or a
// negative value when memory runs out.
int mip_cal_round_feas_model(Model *model, const double *x, double *rounded, double *max_vio,
                             double *obj, int *slack_err);

// Largest row violation of a slack vector of the model: "E" rows by
// |slack|, "L" rows by -slack, "G" rows by slack, "N" rows skipped.
double mip_slack_violation(const Model *model, const double *slacks);
