// Search initialisation: the analysis of the working LP made once before the
// branch-and-bound tree grows (row and column structure, integer slacks,
// implied integers, objective step, GUB tables, priorities, variable upper
// bounds, problem class, start solutions) and the symmetry set-up.
#pragma once

#include <cstdint>

#include "bnb/bnb_context.h"

int bnb_init_solve(BnbContext *ctx);
void init_round_row_array(BnbContext *ctx);
int bnb_initialize_symmetry(BnbContext *ctx);

// ---- Problem classification ----------------------------------------------------
int bnb_find_mip_prob_class(BnbContext *ctx);
int test_for_transport_problem(BnbContext *ctx);
int test_for_sb_sing_int(BnbContext *ctx);
int test_if_round_except_eq_gub(BnbContext *ctx);
void find_round_eq2_vars(BnbContext *ctx);
void find_round_semi_eq_vars(BnbContext *ctx);
int find_penalty_vars_rows(BnbContext *ctx);
int bnb_find_if_free_conic(BnbContext *ctx, int32_t *iwork);

// ---- Variable upper bounds and GUB cover rows --------------------------------------
void setup_ivbndup(BnbContext *ctx, int32_t *prio);
int look_for_gub_cover_rows(BnbContext *ctx);

// ---- Structure-based start solutions -----------------------------------------------
int test_if_all_int_eq_null_get_mip(BnbContext *ctx);
int bnb_bound_knap_obj(BnbContext *ctx, int *status);

// ---- Services of other subsystems used here ------------------------------------------
// Greatest common divisor of two reals: the largest g (up to tol) with a and
// b integer multiples of g; 0 when there is none above tol.
double vqgcdf(double a, double b, double tol);
// Variable-bound row i: its binary y, the other non-fixed column x, their
// coefficients in <= orientation and the right-hand side less the fixed
// columns' terms. 1 when exactly one binary and one other column exist.
int get_sb_row(BnbContext *ctx, int i, int *y, int *x, double *ay, double *ax, double *b);
// Exact 0/1 knapsack: maximise sum p x subject to sum w x (sense) cap, where
// sense 1 is <=, -1 is >=, 0 is =. Returns 0 or an error code; *solved is 1
// when an optimum was found (then *z holds it and choice the 0/1 values).
int bnb_simple_knap_solver(BnbContext *ctx, int n, const double *w, const double *p, double cap, int sense,
                           double int_tol, double time_limit, double *z, int *solved, int32_t *choice);

// Row-class counter group of a row class (index into the twelve counters in
// the order GUB, GLB, PLANTLOC, DISAGG, SB, IKNAP, KNAP, GKNAP, GINVAR, MIXED,
// NLP, CONT), -1 when the class is not counted.
int row_class_group(int cls);
