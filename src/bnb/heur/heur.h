// Primal heuristics of the search that work on the LP points it solves:
// rounding of a fractional point against the row activities, and the dive
// that fixes fractional columns one at a time and re-solves the LP until the
// point is integral, infeasible or out of budget. Both offer what they find
// to the incumbent update.
#pragma once

#include <cstdint>

#include "bnb/bnb_context.h"

// Rounds the fractional integer columns of x (list frac, n_frac entries) one
// by one towards the side that keeps every row of the column within its
// sides, the cheaper side first; a point that then meets every row, bound and
// integrality within the tolerances is offered with the given source code.
// *success is 1 when a point was offered. kind is the caller's code (20 tree
// and probing, 100 root). The work arrays may be null. 0, or the incumbent
// update's stop code (2023, 2089).
int bnb_try_round_solution(BnbContext *ctx, const double *x, const int32_t *frac, int n_frac, double lp_obj,
                           int32_t *iwork, double *dwork, int *success, int kind, int source);

// Dives from the LP point the model holds: fixes a fractional integer column
// at a time on its side with fewer locks and re-solves, flipping the last
// fixing once when the LP turns infeasible or cut off, and tries rounding at
// every point. Stops at an integral point, a dead end, after about
// iter_budget simplex iterations, or time_budget seconds (negative: none;
// the search's time limit holds either way). The bounds and the basis of the working
// model are put back before it returns; the LP solution it held is not (the
// caller solves the LP again). *found is 1 when an incumbent was offered;
// *lps receives the number of LPs solved. 0, 2001, or a stop code (2016,
// 2017, 2023, 2089).
int bnb_dive_heu(BnbContext *ctx, double iter_budget, double time_budget, int source, int *found, int *lps);
