// The fixed-variable reduction of the structural analysis: the block
// triangular ordering of the paired rows, the transversal that pairs
// equalities with the variables they are solved for, and the one-row
// solver with its root finder and rounding helpers.
//
// Arrays are passed as plain pointers to their first element; the values
// they hold (nodes, positions, rows, variables) are 1-based, so entry i of a
// caller's array is element i - 1 of the pointer.
#pragma once

#include <cstdint>

#include "modeling/engine/work_area.h"

// ---- Block triangular ordering --------------------------------------------
// Strongly connected components of the graph on nodes 1..n whose node v has
// the successors adj[start[v-1]-1 .. end[v-1]-1] (inclusive 1-based list
// positions). On return perm[p-1] is the node at position p and
// bstart[b-1] the first position of block b (b = 1..nblocks); every node
// depends only on nodes of its own block or of earlier ones. numb, lowl and
// prev are work arrays of n entries. Iterative: deep chains need no
// recursion.
void bumps_(int n, int reserved, const int *start, const int *end, const int *adj, int *perm, int *numb,
            int *bstart, int *lowl, int *prev, int &nblocks);
// Rearranges the block form of bumps_ so that single rows that need no
// simultaneous block come first and those no simultaneous block needs come
// last; nblocks is unchanged. mark, newperm and newbstart are work arrays
// of n entries.
void minbmp_(int n, const int *adj, const int *start, int reserved, const int *end, int nblocks, int *perm,
             int *bstart, int *mark, int *newperm, int *newbstart);

// ---- Transversal of fixed rows ---------------------------------------------
// Pairs candidate rows 1..nrows (row J is the generator row at position J of
// the row order) with variables: row J's variables are
// columnList[ip[J-1]-1 .. ip[J-1]+lenr[J-1]-2]. iperm[I-1] receives the row
// paired with variable I (0 none) and numnz the number of pairs. pr, arp and
// out hold nrows entries, cv nvars. undecided is set when a linearity test
// could not decide under the linear-only reduction; interrupted when an
// interrupt stopped the search (numnz is then 0).
void trnrec_(int32_t *heap, EngineWorkArea *wa, int nvars, int nrows, const int *columnList, int reserved,
             const int *ip, const int *lenr, int *iperm, int &numnz, int *pr, int *arp, int *cv, int *out,
             bool &undecided, bool &interrupted);
// True when variable var may not be solved for: a non-unique-root mark, a
// positive-semidefinite mark or an all-different mark.
bool varisnosub_(int32_t *heap, EngineWorkArea *wa, int var);

// ---- Fixed-variable solving -------------------------------------------------
// Evaluates generator row `row` at the current variable values: status 0
// evaluated, 5 domain error (value: the violation measure), 8 more than 60
// index values (nothing evaluated), else the evaluator's failure; aux is
// the evaluation's auxiliary sum.
void gcomp2_(int32_t *heap, EngineWorkArea *wa, int row, double &value, int &status, double &aux);
// Solves row for var inside its bounds: status 0 solved with a unique root
// as far as the probes show, -1 solved with a second root nearby, 1 no
// solution. The variable holds the final point and the row value block the
// row's value there; domainErrors counts the evaluations that failed with a
// domain error.
void secslv_(int32_t *heap, EngineWorkArea *wa, int row, int var, int &domainErrors, int &status);
// One step of the reverse-communication root finder over four-entry state
// arrays; s[3] is the mode (0 finished, 1 searching for a value, 2 probing,
// 3 extrapolating, 4 bracketing). The next point to evaluate is x[0].
void rooter_(double *x, double *f, double *g, int *s);
double nearestint_(double x);
double roundup_(double x);
double rounddown_(double x);
// Forward-difference derivative of row with respect to var (step 2^-12)
// against the row's stored value: status 0, or 1 when the evaluation failed.
// The variable's value is restored.
void cmprtl_(int32_t *heap, EngineWorkArea *wa, int row, int var, double &derivative, int &status);
// Partial derivative of a generated row with respect to a variable at the
// current values, both evaluated afresh; error non-zero when the row cannot
// be evaluated.
double tvr_row_derivative(int32_t *heap, EngineWorkArea *wa, int row, int var, int &error);
