// The linearity checker: how one generated row depends on one variable,
// given the variables already fixed, for the fixed-variable reduction. It
// walks the row's compiled code keeping for every stack entry a dependency
// type, a constant part and the coefficient of the tested variable.
#pragma once

#include <cstdint>

#include "modeling/engine/work_area.h"

// Dependency types of a stack entry.
enum LinType : int {
  kLinText = 0,         // a text
  kLinConstant = 1,     // a constant
  kLinOther = 2,        // depends on unsolved variables, not on the tested one
  kLinLinear = 3,       // value + coefficient * x
  kLinLinearOther = 4,  // as 3, with other unsolved variables
  kLinNonlinear = 5,    // nonlinear in the tested variable
  kLinUndetermined = 6  // a function of constants without a valid value
};

// Results of xecute_lincheck_.
enum LinResult : int {
  kLinInternalStop = -1,  // inconsistent compiled code: the text is in gen_maps.internal_stop
  kLinIsLinear = 0,
  kLinLinearWithOthers = 1,
  kLinUndecided = 2,
  kLinIsNonlinear = 3,
  kLinIndependent = 4,
  kLinIsUndetermined = 5
};

// Classifies engine row `row` with respect to element `var`. code is the
// compiled code block (0: the work area's). For result 5 the code position
// where the row ends is stored in both error-position fields.
void xecute_lincheck_(int32_t *heap, EngineWorkArea *wa, int row, int var, int code, int &result);
// The same on an explicit code start and frame (the row evaluation's
// setup done by the caller).
int lincheck_code(int32_t *heap, EngineWorkArea *wa, int codeStart, const int *frame, int frameLength, int var);
// Combined type of types[top - n + 1 .. top] (1-based top into a 1-based
// array given as types - 1 offset: types[i] for i = top - n + 1 .. top).
// -1 when a type lies outside 0..6 (a corrupt stack).
int check_symbolic_stack_(int n, const int *types, int top, int &maxType, int &minType, int &nonlinearFlag);
// Result kind of an operation on operands kinds[0..n-1] with handles: a
// variable not yet fixed makes it ARG_UNFIXED, else ARG_NUMBER; handles[0]
// becomes -1.
void updatetypestack_(int32_t *heap, EngineWorkArea *wa, int *kinds, int *handles, int n);
