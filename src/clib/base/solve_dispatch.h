// Solve dispatch: VQoptimize routes a continuous model to its solver; the LP
// driver runs the simplex with its retries and acceptance tests; the trivial
// optimizer solves models without rows or without columns.
#pragma once

struct Model;

int VQoptimizeLP(Model *model, int method);
int ydo_the_lp_opt(Model *model, int method);
int pick_imethod_lp(Model *model, int event, int method, int *chosen);
int do_the_event_check(Model *model, int result);
int vqi_accept_priminf(Model *model);
int vqi_accept_dualinf(Model *model);
int VQtrivialOptimizer(Model *model);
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
