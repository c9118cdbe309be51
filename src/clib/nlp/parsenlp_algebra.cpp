// The term pool of the symbolic parser and the algebra on its forms: linear
// forms (chains sorted by decreasing variable), quadratic term lists in
// homogeneous form (variable -1 standing for the constant 1), merging,
// scaling, products, sums of stack entries, and the Hessian marks of the
// pairs a product or a nonlinear operator couples.
#include <initializer_list>
#include <algorithm>

#include "clib/nlp/parsenlp.h"

void FreeQFstk(ParseData *pd, int top) {
  for (int k = top; k >= 0; --k)
    if (pd->stkQuad[k] >= 0) FreeQF(pd, &pd->stkQuad[k]);
}

int DecideStrStk(int a, int b, int code) {
  if (a == 0 && b == 0) return 0;
  if (a == 1 && b == 1 && code >= EP_EQUAL && code <= EP_GTHAN) return 0;
  return -1;
}

int addNLFncList(ParseData *pd, int code) {
  for (int c : pd->nlCodes)
    if (c == code) return 0;
  pd->nlCodes.push_back(code);
  return 0;
}

// ---- Hessian marks ------------------------------------------------------------------

static void hess_member(HessGroup *g, int v) {
  if (v < 0 || v >= g->hgSize || g->hgSlot[v]) return;
  g->hgMembers.push_back(v);
  g->hgSlot[v] = (int)g->hgMembers.size();
}

static void hess_mark(HessGroup *g, int a, int b) {
  if (a < 0 || b < 0) return;
  const uint64_t i = (uint64_t)std::max(a, b), j = (uint64_t)std::min(a, b);
  g->hgMarks.push_back(i * (i + 1) / 2 + j);
}

void Hess_set_group(ParseData *pd, int head) {
  HessGroup *g = pd->hessGroup;
  if (!g) return;
  for (int k = head; k >= 0; k = pd->termNext[k]) {
    hess_member(g, pd->termVar[k]);
    for (int m = k; m >= 0; m = pd->termNext[m]) hess_mark(g, pd->termVar[k], pd->termVar[m]);
  }
}

void Hess_cross(ParseData *pd, int headA, int headB) {
  HessGroup *g = pd->hessGroup;
  if (!g) return;
  for (int k = headA; k >= 0; k = pd->termNext[k]) {
    hess_member(g, pd->termVar[k]);
    for (int m = headB; m >= 0; m = pd->termNext[m]) {
      hess_member(g, pd->termVar[m]);
      hess_mark(g, pd->termVar[k], pd->termVar[m]);
    }
  }
}

// ---- Sums and products of stack entries ---------------------------------------------

// Long sums: every term goes to the slot of its variable, so the cost is one
// pass over the terms plus sorting the variables met.
static int sum_by_slots(ParseData *pd, ParseFlags *f, int b, int code, int *top) {
  std::vector<int> &slot = pd->slotScratch;
  if ((int)slot.size() < pd->nVars + 2) slot.assign((size_t)pd->nVars + 2, -1);
  double total = 0.0;
  for (int k = b; k <= *top; ++k) {
    if (k > b) {
      pd->stkFaults[b] += pd->stkFaults[k];
      pd->stkString[b] = DecideStrStk(pd->stkString[b], pd->stkString[k], code);
      pd->stkShape[b] = convexity_add(pd->stkShape[b], pd->stkShape[k]);
    }
    if (pd->stkQuad[k] >= 0) FreeQF(pd, &pd->stkQuad[k]);
    total += pd->stkValue[k];
  }
  SumLF(pd, pd->stkLinear.data(), b, *top, f->mergeNonlinear, slot);
  pd->stkValue[b] = total;
  *top = b;
  return 0;
}

int parse_sum(ParseData *pd, ParseFlags *f, int n, int code, int *top) {
  if (n < 1) return 2067;
  const int b = *top - n + 1;
  bool anyQuad = false;
  for (int k = b; k <= *top && !anyQuad; ++k) anyQuad = pd->stkQuad[k] >= 0;
  if (n >= 64 && !(anyQuad && f->quadRule())) return sum_by_slots(pd, f, b, code, top);
  // Pairwise from the top down; each entry carries the sum of those above it.
  for (int k = *top; k > b; --k) {
    if (f->quadRule() && (pd->stkQuad[k] >= 0 || pd->stkQuad[k - 1] >= 0)) {
      if (QuadAdd(pd, &pd->stkQuad[k - 1], &pd->stkQuad[k], pd->stkLinear[k - 1], pd->stkLinear[k],
                  pd->stkValue[k - 1], pd->stkValue[k]))
        return 2001;
      pd->stkValue[k - 1] = pd->stkValue[k] = 0.0;
    }
    if (pd->stkLinear[k] >= 0 || pd->stkLinear[k - 1] >= 0) {
      int res;
      if (MergExp(pd, f->mergeNonlinear, pd->stkLinear[k], pd->stkLinear[k - 1], &res)) return 1;
      pd->stkLinear[k - 1] = res;
      pd->stkLinear[k] = -1;
    }
    pd->stkValue[k - 1] += pd->stkValue[k];
    pd->stkFaults[b] += pd->stkFaults[k];
    pd->stkString[b] = DecideStrStk(pd->stkString[b], pd->stkString[k], code);
    pd->stkShape[b] = convexity_add(pd->stkShape[b], pd->stkShape[k]);
  }
  *top = b;
  return 0;
}

// True when entry k is exactly the constant 0.
static bool is_zero(const ParseData *pd, int k) {
  return pd->stkLinear[k] < 0 && pd->stkQuad[k] < 0 && pd->stkValue[k] == 0.0;
}

static void scale_linear(ParseData *pd, int head, double s) {
  for (int k = head; k >= 0; k = pd->termNext[k])
    if (!pd->termFlag[k]) pd->termCoef[k] *= s;
}

int parse_multiply(ParseData *pd, ParseFlags *f, int A, int B) {
  std::vector<int> &L = pd->stkLinear, &Q = pd->stkQuad;
  const double a = pd->stkValue[A], b = pd->stkValue[B];
  if (is_zero(pd, A) || is_zero(pd, B)) {
    if (f->quadChk) {
      FreeQF(pd, &Q[A]);
      FreeQF(pd, &Q[B]);
      if (f->rowQuadratic) {
        bool below = false;
        for (int k = 0; k < A; ++k) below = below || Q[k] >= 0;
        if (!below) f->rowQuadratic = f->rowNonlinear = 0;
      }
    }
    FreeLF(pd, L[A]);
    FreeLF(pd, L[B]);
    L[A] = L[B] = -1;
    f->mergeNonlinear = 0;
    pd->stkValue[A] = 0.0;
    pd->stkFaults[A] = 0;
    pd->stkString[A] = 0;
    pd->stkShape[A] = 1;
    return 0;
  }
  // Shape of the product.
  auto flip = [](int s) { return s == 3 ? 4 : s == 4 ? 3 : s; };
  int shape;
  if (pd->stkShape[A] == 1) shape = a < 0 ? flip(pd->stkShape[B]) : pd->stkShape[B];
  else if (pd->stkShape[B] != 1) shape = 0;
  else shape = b < 0 ? flip(pd->stkShape[A]) : pd->stkShape[A];
  pd->stkShape[A] = shape;
  const bool linA = L[A] >= 0, linB = L[B] >= 0;
  if (f->quadRule()) {
    if (linA && linB && Q[A] < 0 && Q[B] < 0) {
      addNLFncList(pd, EP_MULTIPLY);
      int q;
      if (LLQMult(pd, a, b, L[A], L[B], &q)) return 2001;
      Q[A] = q;
      Hess_cross(pd, L[A], L[B]);
      f->rowQuadratic = 1;
    } else if (f->rowQuadratic && !linA && Q[B] >= 0) {
      QCMult(pd, Q[B], a);
      Q[A] = Q[B];
      Q[B] = -1;
    } else if (f->rowQuadratic && !linB && Q[A] >= 0) {
      QCMult(pd, Q[A], b);
    } else if (!((!linA && Q[A] < 0 && Q[B] < 0) || (!linB && Q[B] < 0 && Q[A] < 0))) {
      FreeQFstk(pd, std::max(A, B));
      f->rowQuadratic = 0;
      f->rowNonlinear = f->mergeNonlinear = 1;
      addNLFncList(pd, EP_MULTIPLY);
      Hess_cross(pd, L[A], L[B]);
      int res;
      if (MergExp(pd, 1, L[B], L[A], &res)) return 1;
      L[A] = res;
      L[B] = -1;
      pd->stkValue[A] = 0.0;
      pd->stkFaults[A] += pd->stkFaults[B];
      pd->stkString[A] = DecideStrStk(pd->stkString[A], pd->stkString[B], EP_MULTIPLY);
      pd->stkShape[A] = 0;
      return 0;
    }
  }
  if (linA && linB) {
    f->rowNonlinear = f->mergeNonlinear = 1;
    Hess_cross(pd, L[A], L[B]);
    addNLFncList(pd, EP_MULTIPLY);
    int res;
    if (MergExp(pd, 1, L[B], L[A], &res)) return 1;
    L[A] = res;
    L[B] = -1;
  } else if (linA || linB) {
    const double s = linA ? b : a;
    const int head = linA ? L[A] : L[B];
    L[A] = L[B] = -1;
    if (s != 0.0) {
      scale_linear(pd, head, s);
      L[A] = head;
    } else {
      FreeLF(pd, head);
      pd->stkValue[A] = 0.0;
      pd->stkFaults[A] = 0;
      pd->stkString[A] = 0;
      return 0;
    }
  }
  pd->stkValue[A] = a * b;
  pd->stkFaults[A] += pd->stkFaults[B];
  pd->stkString[A] = DecideStrStk(pd->stkString[A], pd->stkString[B], EP_MULTIPLY);
  return 0;
}
