// Bounds of a substituted variable for the evaluator's interval narrowing.
// A side is tightened by solving the variable's bound problem with the
// global optimiser; without it the bounds come back as given (zeros read as
// infinite) and a side that would need a solve answers 2029.
#include "clib/nlp/linearz/var_bounds.h"

#include "clib/base/model.h"
#include "clib/nlp/instruction_list.h"

int CalcOptVarBnd(Model *m, int v, double *lower, double *upper) {
  if (!m || !lower || !upper) return 2010;
  const InstructionList *il = m->instrList;
  if (!il || v < 0 || v >= m->nVars || v >= il->varTable.nVars) {
    *lower = *upper = 0.0;
    return 2015;
  }
  const double lo = *lower == 0.0 ? -1e30 : *lower, up = *upper == 0.0 ? 1e30 : *upper;
  *lower = lo;
  *upper = up;
  if (lo > -1e20 || up < 1e20) return 2029;
  return lo > up ? 2015 : 0;
}
