// The symbolic parser of instruction lists: its work record (`ParseData`),
// the term pool of linear forms and quadratic term lists, the algebra on
// stack entries, the operator handlers, the shape tags and the constant
// folding of function operators. The linearizer uses the same record and
// pass on single expressions.
#pragma once

#include <cstdint>
#include <vector>

#include "clib/nlp/instruction_list.h"
#include "clib/nlp/term_pool.h"

struct Model;

// Hessian sparsity of one row: its variables in order of entry and the
// marked pairs, kept sparse (a key i(i+1)/2 + j per pair, 64-bit).
struct HessGroup {
  int hgSize = 0;
  std::vector<int> hgMembers;
  std::vector<int> hgSlot;  // position in hgMembers + 1, 0 when absent
  std::vector<uint64_t> hgMarks;
};

struct ParseData : TermPool {
  // Parse stack: one QuadForm per entry.
  std::vector<double> stkValue;
  std::vector<int> stkFaults;
  std::vector<int> stkString;
  std::vector<int> stkLinear;
  std::vector<int> stkQuad;
  std::vector<int> stkShape;
  // Per-row results.
  std::vector<int> rowVars;
  std::vector<int> linVar;
  std::vector<int> linNonlin;
  std::vector<double> linCoef;
  std::vector<int> quadRow;
  std::vector<int> quadVar1;
  std::vector<int> quadVar2;
  std::vector<double> quadCoef;
  std::vector<int> nlVars;
  std::vector<int> nlCodes;  // over the whole parse
  int wantHessian = 0;
  HessGroup *hessGroup = nullptr;
  double rhsShift = 0.0;
  int nLin = 0;
  int nNl = 0;
  int nQuad = 0;
  int linQuadOnly = 1;
  double minAbs = 1e30;
  double maxAbs = -1e30;
  int minRow = -1, minCol = -1;
  int maxRow = -1, maxCol = -1;
  int constIndex = -1;
  int nVars = 0;
  std::vector<int> slotScratch;
};

// Flags of one pass, passed to every handler.
struct ParseFlags {
  int rowNonlinear = 0;
  int rowQuadratic = 0;
  int mergeNonlinear = 0;
  int quadChk = 0;
  // Quadratic term lists may be formed, added or scaled.
  bool quadRule() const { return quadChk && (!rowNonlinear || rowQuadratic); }
};

// ---- Record (parsenlp_driver.cpp) --------------------------------------------------
int AllocParseData(ParseData *pd, int nVars);
void ResetParseData(ParseData *pd);
void DeleteParseData(ParseData *pd);
int VQparseRow(Model *model, ParseData *pd, int list, int row);
// As VQparseRow, with the row analysed by the evaluator's structure pass
// (at the variable table's start values) instead of the symbolic pass.
int VQstructureRow(Model *model, ParseData *pd, int list, int row);
// Offers the coefficient range of the last parsed row to the model's record
// (only a strictly smaller or larger figure replaces it).
void merge_range(Model *m, const ParseData *pd);
// Folds the variables of the last parsed row's quadratic terms into its
// linear entries as nonlinear ones, for callers that keep no quadratic data
// (loadnlp_rowwise.cpp).
void vqi_flag_quadratic(ParseData *pd);

// ---- Form algebra on the parse stack (parsenlp_algebra.cpp; the pool
// operations are term_pool.h's) --------------------------------------------------
void FreeQFstk(ParseData *pd, int top);
int parse_sum(ParseData *pd, ParseFlags *f, int n, int code, int *top);
int parse_multiply(ParseData *pd, ParseFlags *f, int left, int right);
int addNLFncList(ParseData *pd, int code);
void Hess_set_group(ParseData *pd, int head);
void Hess_cross(ParseData *pd, int headA, int headB);
int DecideStrStk(int a, int b, int code);

// ---- Shape tags (parsenlp_ops.cpp) ------------------------------------------------
int convexity_add(int a, int b);
int operator_convexity(int code);
int operator_monotonicity(int code);

// ---- Symbolic pass (parsenlp_pass.cpp) -------------------------------------------
int VQparseInstruct(Model *model, ParseData *pd, int list, int row, int first, int end, double *constant);

// ---- Folding of function operators (compfunc.cpp) ---------------------------------
// Folds code over the number entries s.. of the stack into s. Returns 0, 11
// for a failed service (the pass stops), 2067 for a code without a rule, or
// a service's own code.
int fold_operator(Model *model, ParseData *pd, int code, int s, int nArgs);
