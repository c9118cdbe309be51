// The table of an outside solver installed on an environment: the relay
// operations a bridge hands to VQinstalExternalSolver, the vendor code and
// the bridge's own user pointer. One per Env (field xsolver), owned by it.
#pragma once

#include "clib/base/env.h"

using XSolverOp = int (*)();  // placeholder type of relays not called from here

struct ExternalSolverTable {
  int (*deleteEnv)(void **user);
  void *(*createModel)(Model *model, void *user, int *err);
  int (*deleteModel)(void **task);
  XSolverOp loadLPData;
  XSolverOp modifyLowerBounds;
  XSolverOp modifyUpperBounds;
  XSolverOp modifyRHS;
  XSolverOp modifyAj;
  XSolverOp deleteAj;
  XSolverOp modifyObjective;
  XSolverOp modifyObjConstant;
  XSolverOp modifyConstraintType;
  XSolverOp addConstraints;
  XSolverOp addVariables;
  XSolverOp deleteConstraints;
  XSolverOp deleteVariables;
  XSolverOp loadBasis;
  XSolverOp setModelIntParameter;
  XSolverOp setModelDouParameter;
  XSolverOp optimize;
  XSolverOp doBTRAN;
  XSolverOp doDenseBTRAN;
  XSolverOp doFTRAN;
  XSolverOp doDenseFTRAN;
  XSolverOp setProbAllocSizes;
  XSolverOp addEmptySpacesAcolumns;
  int (*setEnvExitFunc)(Env *env, void *user, EnvExitFunc func, void *data);
  XSolverOp setCallback;
  XSolverOp setLOGfunc;
  XSolverOp getTaskSolution;
  XSolverOp getInfo;
  XSolverOp solveMIP;
  XSolverOp loadVarType;
  XSolverOp loadMIPStart;
  int vendor;
  void *user;
};
