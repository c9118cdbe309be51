// The instruction-list store of a model: nonlinear rows and objectives kept as
// postfix instruction code with a number table and a variable table. The model
// holds one store in `instrList`; the loaders, evaluator and linearizer of the
// nonlinear subsystems fill and read it.
#pragma once

#include <cstdint>

// Instruction words the model store refers to directly.
enum {
  EP_PLUS = 1001,
  EP_MULTIPLY = 1003,
  EP_PUSH_NUM = 1062,
  EP_PUSH_VAR = 1063,
  EP_VPUSH_VAR = 1075,
};

// One list of equations (the objectives, or the constraints): per row a type
// letter and the span of its code inside one word array.
struct EquationList {
  int nEqs;          // rows in use
  int nEqsAlloc;     // rows allocated
  char *pszTypes;    // type letter per row ("L"/"G" for objectives: min/max)
  int *paiBeg;       // first code word of each row
  int *paiEnd;       // one past the last code word of each row
  int *panLen;       // code words of each row
  int *paiCode;      // the code words
  int nCodeAlloc;    // capacity of paiCode
  int nCodeLen;      // words in use
  int nCodeCount;    // instructions in use
};

struct InstructionList {
  EquationList objs;
  EquationList cons;

  // Number table; negative operands name built-in constants (-8 is 0).
  double *padNumVal;
  int nNumbers;
  int nNumbersAlloc;

  // Variable table.
  int nVars;
  int nVars2;
  int nInts;
  int nVars3;
  double *padLB;
  double *padUB;
  double *padLB0;  // copies of the bounds as loaded
  double *padUB0;
  double *padVal;  // value or start point
  char *pszVarType;
  int *paiVarIndex;
  int *paiGopPriority;  // branching priorities of the global optimiser

  // Constraint properties: objective and one per constraint.
  int nObjProp;
  int *paiConProp;

  // Evaluation counters (information items 11221 to 11223).
  int64_t nFuncEvals;
  int64_t nGradEvals;
  int64_t nHessEvals;
};
