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
// 1 when no solver-context mark is set on the model (a top-level call).
int vqi_is_top_level(Model *model);
