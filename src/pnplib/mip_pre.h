// MIP presolve entry, postsolve and the checks of MIP points against a
// user's model.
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

// Maps a point of the reduced model back to the input model by undoing the
// stack's records from the top down; x receives the input model's columns.
// xred may be null or x itself when no reduced model was built. With a
// model, bounds that presolve wrote into it are restored. *err is 0, or 2015
// for a corrupt record (the records above it are applied).
void mip_undo_pre_stack(poststack *ps, Model *model, double *x, const double *xred, int *err);
// Maps a point of the input model into the reduced model (xred, one value
// per reduced column). 0, or 2015 when the stack holds no column map or a
// corrupt record.
int mip_map_into_reduced(poststack *ps, const double *x, double *xred);
// Puts back the bounds that presolve wrote into the input model.
void mip_pre_restore_model(poststack *ps, Model *model);
// Copies the reduced model's MIP answer (status, objective, bound and the
// point mapped back) into the input model's record. 0 or 2015.
int mip_pre_map_solution(Model *model, Model *red, poststack *ps);

// Callbacks of a reduced model that call the input model's callbacks with
// points mapped back through the reduced model's stack (pre_stack) and its
// input model (pre_parent). The evaluation bridges answer 2010 for a row or
// an index list outside the reduced model, 2015 without a bridge block.
int FDE_presolve(Model *red, void *user, int base, int row, int type, double *x, int newpnt, int *parlist, int npar,
                 double *fval, double *partial, int *err);
int Hessdccalc_presolve(Model *red, void *user, int row, double *x, double *vec, double *lb, double *ub, int newpnt,
                        int npar, int *parlist, double *out);
// User data: the input model. The MIP bridge passes the mapped point to the
// input model's MIP callback. The insert bridge installs the user's point in
// the input model's MIP record only when it beats the incumbent, meets the
// bounds and rows within feas_tol and has every integer column within
// int_tol of an integer; it always answers 0 (the caller's buffer is never
// written).
int layered_MIP_caller(Model *red, void *model, double obj, double *x);
int layered_MIP_caller_install_mip(Model *red, void *model, double *buf, int *nvars);
int layered_MIP_caller_install_mip_obj(Model *red, void *model, double *obj);
// Installs on red the bridges of the callbacks that model has. 0 or the
// setter's error.
int mip_pre_install_bridges(Model *model, Model *red);

// Header line of the presolve size table (through the model's log).
void print_banner_pre(Model *model);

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

// Largest violation of a point (bounds, rows, sets and cones) with its integer
// infeasibility; the evaluation error flag is set when the rows could not
// be evaluated. Returns 1, or 0 without memory.
int mip_point_infeas(Model *model, const double *x, double *pinf, double *intpinf, int *eval_err);

// Violation of one cone at the values v of its n members: 'Q' (x0^2 >=
// sum of the tail's squares, x0 >= 0), 'R' (2 x0 x1 >= sum of squares from
// member 2, x0, x1 >= 0), 'P' (x0^a x1^(1-a) >= |x2| plus squares from
// member 3, x0, x1 >= 0) and 'E' (x0 >= x1 exp(x2 / x1) with x1 > 0, or
// x0 >= 0, x2 <= 0 at x1 = 0). The squared-form excess, or the distance of
// a head from its sign where larger; a NaN value or an overflow counts as
// 1e30. 0 for another type.
double mip_cone_member_violation(char type, double a, const double *v, int n);
// Largest violation over the model's cones at x (0 without cones).
double mip_cone_violation(Model *model, const double *x);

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
