// Working state of one run of the simplex-side presolve, shared by the
// primal reductions (spx_presolve_primal.cpp) and the dual reductions
// (spx_presolve_dual.cpp). Matrix entries live in one pool and are linked
// into a list per row and a list per column; a deleted entry keeps its place
// in both lists (column -1) until raempty unlinks it.
#pragma once

#include <vector>

#include "clib/simplex/spx_presolve.h"

struct aelem {
  double val;
  int row;
  int col;    // -1 once deleted
  int nextr;  // next entry of the same row, -1 at the end
  int nextc;  // next entry of the same column
};

struct PrepWork {
  int m = 0, n = 0;
  double inf = 1e30, ftol = 1e-7, otol = 1e-7, ztol = 0.0;
  int fill = 10;
  std::vector<aelem> pool;
  int freehead = -1;
  int spare = 0;
  std::vector<int> rowhead, colhead;
  std::vector<int> rowcnt, colcnt;  // live entries, or the negative map codes
  // Row activity bounds relative to the rhs, with infinite-term counts.
  std::vector<double> rmin, rmax;
  std::vector<int> nimin, nimax;
  std::vector<int> cbt;  // bound type per column
  std::vector<double> cost, rhs, lo, up, lo0, up0;
  std::vector<int> rtype;
  double constant = 0.0;
  // Postsolve stack.
  std::vector<int> stepbeg, stepcol;
  std::vector<double> stepval;
  // Multiplier bounds and reduced-cost bounds of the dual reductions.
  std::vector<double> ylo, yup, dmin, dmax;
  std::vector<int> dnimin, dnimax, dtype;

  bool loinf(int j) const { return cbt[j] == 1 || cbt[j] == 3; }
  bool upinf(int j) const { return cbt[j] == 2 || cbt[j] == 3; }
};

// Shared pieces of the run.
void prep_mkcbnd(PrepWork &w);
void prep_comprmax(PrepWork &w);
// Implied bounds of one column from a row in less-or-equal form with
// activity minimum L (relative to the rhs) and k infinite terms; colinf_lo /
// colinf_up say whether the column's own bounds are infinite.
void prep_tbound(double a, double L, int k, double lo, double up, bool colinf_lo, bool colinf_up,
                 double inf, double *newlo, double *newup);
// Tests whether a row implies a column's upper / lower bound (the rules of
// rlxub0/rlxub1 and rlxlb0/rlxlb1 by the column's bound type).
bool prep_implies_up(const PrepWork &w, int j);
bool prep_implies_lo(const PrepWork &w, int j);
// Treats a column's upper / lower bound as infinite in the activity bounds of
// its rows.
void prep_drop_up(PrepWork &w, int j);
void prep_drop_lo(PrepWork &w, int j);
int dprep(PrepWork &w);
