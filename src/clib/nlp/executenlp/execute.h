// The instruction evaluator: one interpreter of the postfix code of an
// instruction-list model, run for a row or for a stretch of code words in
// one of its work kinds (structure, value, forward or reverse derivative,
// Taylor vectors up to third order, interval bounds), and the evaluation
// callbacks and sparse derivative services built on it.
#pragma once

#include <cstdint>
#include <vector>

#include "clib/nlp/instruction_list.h"
#include "clib/nlp/term_pool.h"

struct Model;

enum WorkKind {
  WORK_BOUNDS_ONLY = -1,
  WORK_STRUCTURE = 0,
  WORK_VALUE = 1,
  WORK_DERIVATIVE = 2,
  WORK_TAYLOR = 3,
};

// Work state the evaluator keeps in a model's instruction list between
// calls: the reverse tape, the Taylor vectors with the row-local numbering
// of the last row, and the term pool of the structure pass. Everything
// only grows, so repeated calls allocate nothing.
struct EvalWork {
  // Reverse tape: node k owns children [nodeStart[k], nodeStart[k + 1]);
  // a child link is a variable index (>= 0) or -(node + 1).
  std::vector<int> nodeStart;
  std::vector<int> child;
  std::vector<double> partial;
  std::vector<double> adj;
  // Taylor vectors: one of `stride` doubles per stack entry.
  int64_t hesLen = 0;
  int64_t stride = 0;
  int hesOrder = 0;
  std::vector<double> hv;
  std::vector<double> hesRes;
  std::vector<double> scratch;
  // Row-local numbering of the nonlinear variables of one row or range.
  std::vector<int> rowMap;  // per variable: local index or -1
  std::vector<int> rowVec;  // local index -> variable
  int keyList = -1, keyRow = -2, keyStart = -1, keyEnd = -1;
  // The linear terms of that row: variable and coefficient.
  std::vector<int> linVar;
  std::vector<double> linCoef;
  // Constant Hessians of quadratic rows (class 2): slot 0 the objective,
  // r + 1 constraint r; each remembers the code stretch it was made from.
  struct QuadHessian {
    int start = -1, end = -1, n = -1;
    std::vector<double> h;
  };
  std::vector<QuadHessian> qpCache;
  // Term pool of the structure pass: linear and quadratic forms.
  TermPool pool;
  std::vector<int> pos;  // per variable + 1: term of a long sum being merged, or -1
  // Scratch of the many-operand operators.
  std::vector<double> bufA, bufB, bufC;
  // Full-gradient buffer of the gradient callback when the variable table
  // has none.
  std::vector<double> grad;
  std::vector<int> ibuf;
};

// Runs the code of `row` of list 0 (objective) or 1 (constraints), or with
// row -1 the code words [rangeStart, rangeEnd). `mode`: 0 structure; 1, 2, 3
// point work (forward derivative with respect to `dirVar` when `dev` is
// given); 4 Taylor vectors of order `dirVar`; -2 reverse gradient into
// `dev` (one entry per variable); -3 as 3. Intervals when lb, ub and lo or
// up are given. Returns 0 or an error code; outputs are written also with
// 2019 and 2058.
int VQexecuteInstruct(Model *model, int mode, int list, int row, int dirVar, int rangeStart, int rangeEnd,
                      const double *x, const double *lb, const double *ub, double *val, double *dev, double *lo,
                      double *up);

// The work state of a list, created on first use; null when out of memory.
EvalWork *eval_work(InstructionList *il);
void eval_work_free(InstructionList *il);

// Records opcode `code` in the model's sorted list of nonlinear functions
// (each code once). 0 or 2001.
int VQaddNLFncList(Model *model, int code);

// Row-local numbering of the nonlinear variables of a row (row >= 0) or a
// code range (row -1) of `list`; `n` receives their count. 0 or an error.
int setup_row_nlvar_vec(Model *model, int row, int list, int rangeStart, int rangeEnd, const double *x, int *n);

// Reads the Taylor result of the last run: second derivative of the row
// with respect to the variables of local indices a and b.
double hes_res_value(const EvalWork *w, int n, int a, int b);

// Evaluation callbacks installed by the instruction-list loader.
int VQFuncalcNLPCode(Model *model, void *data, int row, double *x, int jCol, double *f, double base,
                     void *reserved);
int VQGradcalcNLPCode(Model *model, void *data, int row, double *x, double *lb, double *ub, int newPoint, int count,
                      int *vars, double *partials);
// Hessian of the row at x times the direction restricted to the k listed
// variables, for each listed variable.
int VQHessdccalcNLPCode(Model *model, void *data, int row, double *x, double *dir, double *lb, double *ub,
                        int newPoint, int k, int *vars, double *out);
