// Solve dispatch: VQoptimize routes a continuous model to its solver; the LP
// driver runs the simplex with its retries and acceptance tests; the trivial
// optimizer solves models without rows or without columns.
#pragma once

struct Model;

int VQoptimizeLP(Model *model, int method);
int ydo_the_lp_opt(Model *model, int method);
// What the LP driver's check of a finished simplex solve found, and so which
// retry follows (kLpStart stands for the first solve).
enum LpRetryEvent {
  kLpStart = -1,
  kLpAccept = 0,                // the result stands
  kLpUnstableScaled = 1,        // numerical trouble on the scaled model: solve unscaled
  kLpUnstableUnscaled = 2,      // numerical trouble unscaled: another method from a cold start
  kLpNotPrimalFeasible = 3,     // a claimed optimum is not primal feasible
  kLpNotDualFeasible = 4,       // a claimed optimum is not dual feasible
  kLpNearFeasible = 5,          // a claimed infeasibility is (nearly) feasible
  kLpSingularStart = 6,         // the initial basis is singular: crash a new one
  kLpCutoffNotDualFeasible = 7  // a cutoff answer is not dual feasible
};
int pick_imethod_lp(Model *model, int event, int method, int *chosen);
LpRetryEvent do_the_event_check(Model *model, int result);
int vqi_accept_priminf(Model *model);
int vqi_accept_dualinf(Model *model);
int VQtrivialOptimizer(Model *model);
// The objective recorded for an infeasible model: +1e30 when minimising,
// -1e30 when maximising.
double vqi_infeasible_obj(const Model *model);
// When a column's lower bound lies above its upper one by more than the
// feasibility tolerance, records the infeasible answer (status 3, objective
// +1e30 when minimising and -1e30 when maximising, primal infeasibility the
// largest crossing) and returns 1; else 0.
// Allocates the solution record when needed (2001 when that fails).
int vqi_answer_crossed_bounds(Model *model);
// Model parameter by id, or def when it cannot be read.
int vqi_model_int(Model *model, int id, int def);
double vqi_model_dou(Model *model, int id, double def);
// 1 when no solver-context mark is set on the model (a top-level call).
int vqi_is_top_level(Model *model);
