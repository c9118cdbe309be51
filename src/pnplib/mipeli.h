// The column eliminator of MIP presolve (substitution of columns through
// equality rows under integrality, numerics and fill-in rules) and the batch
// substitutions through two-column GUB equalities.
#pragma once

struct MipPresolveContext;
struct MipPresolveStats;
struct poststack;

// Work marks of one eliminator call, per column.
enum : unsigned char {
  ELIM_HAS_PIVOT_ROW = 0x02,
  ELIM_SEARCHED = 0x04,
  ELIM_FILL_KNOWN = 0x08,
  ELIM_REJECTED = 0x10,
};

// Eliminates columns in sweeps whose column-length and fill-in caps grow
// up to fill_limit. mode 0 full, 1 light (integer columns only with one
// entry). Returns 0 nothing changed, 1 changed, 3 a record could not be
// pushed; *infeasible is set when a pivot proves infeasibility, and
// *time_status to the time check's status (5 time limit, 4 interrupted)
// when it struck.
int mip_eliminator(MipPresolveContext *ctx, MipPresolveStats *stats, int mode, int fill_limit, int few_ints,
                   int *infeasible, int *time_status);

// Substitutes one column of each listed two-column GUB equality through the
// other (x_d = (b - a_c x_c) / a_d) in every row and the objective, with an
// elimination record each. 0 nothing done, 1 done, 2 a record failed.
int mip_elim_doubleton_cons(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, const int *rows,
                            int nrows);

// Substitutes column w[t] by E[t] x_v[t] - b[t] for each of the e
// implications whose w-bounds follow from v's bounds (so dropping them loses
// nothing), one implication per column and pass. 0 nothing done, 1 done, 2
// a record failed.
int mip_elim_impli_cons(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int e, const int *v,
                        const int *w, const double *E, const double *b);

// Collects the two-column equalities of binaries that state x_a + x_b = 1
// or x_a = x_b and substitutes them when there are at least three.
int mip_gub_doubleton_pass(MipPresolveContext *ctx, MipPresolveStats *stats);
