// Penalty routines that the artificial columns are built with (both in
// model_artcols.cpp); VQaddArtColumns and VQdelArtColumns themselves are
// declared in clib/simplex/spx_driver.h.
#pragma once

struct Model;

// Appends one penalised artificial column for every row the slacks show
// violated (mode 1) and reports their number in *count.
int add_penalties_prob(Model *model, int *count, int mode, const double *slacks, double penalty);
// Removes the last `count` columns of the model.
int delete_penalties(Model *model, int count);
