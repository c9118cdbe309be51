// The frame of one evaluator run: the work chosen at entry, the stacks of
// the instruction list with their top, the code being run, and the
// bookkeeping shared by the operator cases (term pool, reverse tape,
// Taylor vectors).
#pragma once

#include "clib/nlp/executenlp/execute.h"
#include "clib/nlp/executenlp/execute_local.h"

struct Frame {
  Model *m = nullptr;
  InstructionList *il = nullptr;
  EvalWork *w = nullptr;
  int mode = 0, list = 0, row = -1;
  int work = WORK_BOUNDS_ONLY;
  int imode = -1;  // 1 when interval bounds are propagated
  int rev = 0;     // 1 for the reverse gradient
  int dirVar = -1;
  int nVars = 0;
  const double *x = nullptr, *lb = nullptr, *ub = nullptr;
  const int *code = nullptr;
  int pos = 0, end = 0;
  int top = -1;
  int cap = 0;
  double *val = nullptr, *dev = nullptr, *lo = nullptr, *up = nullptr;
  int *err = nullptr, *str = nullptr, *lf = nullptr, *qf = nullptr;
  // Structure pass: lf holds the head of an entry's linear form and qf the
  // head of its quadratic form (-1 none); an entry with neither is the
  // constant in val.
  int nlSeen = 0, qfSeen = 0, quadchk = 0;
  // Reverse tape: qf holds a variable index, -2 for a constant or -1 for a
  // computed entry whose node is in lf.
  int nNodes = 0, nChild = 0;
  int nRowVars = 0;
  EvalConsts K{};

  void bind();
  int grow(int need);
  int push();
  int push_const(double c, int errCount);
  int push_var(int v, bool general);
  int hv_reserve(int slots);
  double *hv(int k) { return w->hv.data() + (size_t)k * (size_t)w->stride; }
  TermPool *pool() { return &w->pool; }
  bool constant(int k) const { return lf[k] < 0 && qf[k] < 0; }
  // Quadratic forms may be built: the model asks for them and no nonlinear
  // operator has met a variable of the row.
  bool quad_allowed() const { return quadchk && !(nlSeen == 1 && qfSeen == 0); }
  // Multiplies entry k (linear terms, quadratic form, constant) by s.
  void scale_entry(int k, double s);
  // Merges B's linear form into A's; with `nonlinear` every term is flagged.
  int merge_lf(int A, int B, bool nonlinear);
  // Releases every quadratic form of the stack up to `upto` and clears qf_seen.
  void drop_quadratics(int upto);
  void tape_record(int A, int k, const double *g);
  void tape_record_var_list(int first, int k, const double *g);
  void backward(int root, double *grad);
  void compose(int A, int k, double v, const double *g, const double *h, const double *t, int ld);
  void flat_vector(int A, double v);
};

// Operator cases (execute_ops.cpp): run the instruction at f.pos; 0 or an
// error code (11 for an undefined result that ends a structure pass).
int run_instruction(Frame &f, int opcode);
