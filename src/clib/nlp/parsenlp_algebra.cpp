// The term pool of the symbolic parser and the algebra on its forms: linear
// forms (chains sorted by decreasing variable), quadratic term lists in
// homogeneous form (variable -1 standing for the constant 1), merging,
// scaling, products, sums of stack entries, and the Hessian marks of the
// pairs a product or a nonlinear operator couples.
#include <initializer_list>
#include <algorithm>

#include "clib/nlp/parsenlp.h"

// ---- Pool -------------------------------------------------------------------------

int GetSpace(ParseData *pd, int *index) {
  if (pd->freeHead < 0) {
    const size_t old = pd->termNext.size();
    size_t cap = old < 1 ? 2 : 2 * old;
    if (cap > 0x7ffffff0) return 2001;
    pd->termCoef.resize(cap);
    pd->termFlag.resize(cap);
    pd->termVar.resize(cap);
    pd->termNext.resize(cap);
    for (size_t i = old; i < cap; ++i) pd->termNext[i] = (int)i + 1;
    pd->termNext[cap - 1] = -1;
    pd->freeHead = (int)old;
  }
  const int k = pd->freeHead;
  pd->freeHead = pd->termNext[k];
  pd->termNext[k] = -1;
  if (k + 1 > pd->poolHigh) pd->poolHigh = k + 1;
  *index = k;
  return 0;
}

void ReturnSpace(ParseData *pd, int index) {
  if (index < 0) return;
  pd->termNext[index] = pd->freeHead;
  pd->freeHead = index;
}

void FreeLF(ParseData *pd, int head) {
  while (head >= 0) {
    const int next = pd->termNext[head];
    ReturnSpace(pd, head);
    head = next;
  }
}

void FreeQF(ParseData *pd, int *head) {
  for (int o = *head; o >= 0;) {
    const int next = pd->termNext[o];
    FreeLF(pd, pd->termFlag[o]);
    ReturnSpace(pd, o);
    o = next;
  }
  *head = -1;
}

void FreeQFstk(ParseData *pd, int top) {
  for (int k = top; k >= 0; --k)
    if (pd->stkQuad[k] >= 0) FreeQF(pd, &pd->stkQuad[k]);
}

int MergExp(ParseData *pd, int nonlinear, int right, int left, int *result) {
  if (right < -1 || left < -1) return 1;
  int head = -1, tail = -1;
  auto append = [&](int k) {
    if (tail < 0) head = k;
    else pd->termNext[tail] = k;
    tail = k;
  };
  std::vector<int> &next = pd->termNext;
  while (left >= 0 || right >= 0) {
    int take;
    if (right < 0 || (left >= 0 && pd->termVar[left] > pd->termVar[right])) {
      take = left;
      left = next[left];
    } else if (left < 0 || pd->termVar[right] > pd->termVar[left]) {
      take = right;
      right = next[right];
    } else {
      // Same variable: the right entry survives.
      const int l = left, r = right;
      left = next[l];
      right = next[r];
      if (nonlinear) {
        pd->termFlag[r] = 1;
        pd->termCoef[r] = 1.0;
      } else {
        const int fl = std::max(pd->termFlag[l], pd->termFlag[r]);
        pd->termFlag[r] = fl;
        if (fl == 0) pd->termCoef[r] += pd->termCoef[l];
        else pd->termCoef[r] = 1.0;
      }
      ReturnSpace(pd, l);
      if (!pd->termFlag[r] && pd->termCoef[r] == 0.0) {
        ReturnSpace(pd, r);
        continue;
      }
      take = r;
    }
    if (nonlinear) {
      pd->termFlag[take] = 1;
      pd->termCoef[take] = 1.0;
    }
    append(take);
  }
  if (tail >= 0) next[tail] = -1;
  *result = head;
  return 0;
}

void QCMult(ParseData *pd, int head, double factor) {
  for (int o = head; o >= 0; o = pd->termNext[o])
    for (int i = pd->termFlag[o]; i >= 0; i = pd->termNext[i]) pd->termCoef[i] *= factor;
}

void flag_chain(ParseData *pd, int head) {
  for (int k = head; k >= 0; k = pd->termNext[k]) {
    pd->termFlag[k] = 1;
    pd->termCoef[k] = 1.0;
  }
}

// Chains pairs (i >= j, -1 the constant) sorted by decreasing i then j into
// a quadratic term list; duplicate pairs are added.
static int chain_pairs(ParseData *pd, std::vector<ParseData::Pair> &pairs, int *result) {
  std::sort(pairs.begin(), pairs.end(), [](const ParseData::Pair &a, const ParseData::Pair &b) {
    return a.i != b.i ? a.i > b.i : a.j > b.j;
  });
  int head = -1, tailOuter = -1, tailInner = -1, curOuter = -1;
  for (size_t k = 0; k < pairs.size();) {
    size_t e = k + 1;
    double c = pairs[k].c;
    while (e < pairs.size() && pairs[e].i == pairs[k].i && pairs[e].j == pairs[k].j) c += pairs[e++].c;
    if (curOuter < 0 || pd->termVar[curOuter] != pairs[k].i) {
      int o;
      if (GetSpace(pd, &o)) return 2001;
      pd->termVar[o] = pairs[k].i;
      pd->termCoef[o] = 1.0;
      pd->termFlag[o] = -1;
      if (tailOuter < 0) head = o;
      else pd->termNext[tailOuter] = o;
      tailOuter = curOuter = o;
      tailInner = -1;
    }
    int t;
    if (GetSpace(pd, &t)) return 2001;
    pd->termVar[t] = pairs[k].j;
    pd->termCoef[t] = c;
    pd->termFlag[t] = 0;
    if (tailInner < 0) pd->termFlag[curOuter] = t;
    else pd->termNext[tailInner] = t;
    tailInner = t;
    k = e;
  }
  *result = head;
  return 0;
}

int LLQMult(ParseData *pd, double a, double b, int chainA, int chainB, int *result) {
  auto &pairs = pd->pairScratch;
  pairs.clear();
  auto add = [&](int x, int y, double c) {
    if (c == 0.0) return;
    pairs.push_back({std::max(x, y), std::min(x, y), c});
  };
  for (int p = chainA; p >= 0; p = pd->termNext[p]) {
    for (int q = chainB; q >= 0; q = pd->termNext[q])
      add(pd->termVar[p], pd->termVar[q], pd->termCoef[p] * pd->termCoef[q]);
    add(pd->termVar[p], -1, pd->termCoef[p] * b);
  }
  for (int q = chainB; q >= 0; q = pd->termNext[q]) add(pd->termVar[q], -1, pd->termCoef[q] * a);
  add(-1, -1, a * b);
  return chain_pairs(pd, pairs, result);
}

int CopyLF_parse(ParseData *pd, int head, int *result) {
  *result = -1;
  int tail = -1;
  for (int k = head; k >= 0; k = pd->termNext[k]) {
    int t;
    if (GetSpace(pd, &t)) return 2001;
    pd->termVar[t] = pd->termVar[k];
    pd->termFlag[t] = pd->termFlag[k];
    pd->termCoef[t] = pd->termCoef[k];
    if (tail < 0) *result = t;
    else pd->termNext[tail] = t;
    tail = t;
  }
  return 0;
}

// The homogeneous form of c + L: one outer entry for the constant 1.
static int homogenise(ParseData *pd, double c, int lin, int *result) {
  int o, inner = -1;
  if (GetSpace(pd, &o)) return 2001;
  pd->termVar[o] = -1;
  pd->termCoef[o] = 1.0;
  if (CopyLF_parse(pd, lin, &inner)) return 2001;
  if (lin < 0 || c != 0.0) {
    int t;
    if (GetSpace(pd, &t)) return 2001;
    pd->termVar[t] = -1;
    pd->termCoef[t] = c;
    pd->termFlag[t] = 0;
    if (inner < 0) {
      inner = t;
    } else {
      int last = inner;
      while (pd->termNext[last] >= 0) last = pd->termNext[last];
      pd->termNext[last] = t;
    }
  }
  // Flags of copied linear terms say nothing inside a term list.
  for (int k = inner; k >= 0; k = pd->termNext[k]) pd->termFlag[k] = 0;
  pd->termFlag[o] = inner;
  *result = o;
  return 0;
}

int QuadAdd(ParseData *pd, int *leftQ, int *rightQ, int leftL, int rightL, double leftC, double rightC) {
  if (*leftQ < 0 && *rightQ < 0) return 0;
  if (*leftQ < 0 && homogenise(pd, leftC, leftL, leftQ)) return 2001;
  if (*rightQ < 0 && homogenise(pd, rightC, rightL, rightQ)) return 2001;
  int l = *leftQ, r = *rightQ, head = -1, tail = -1;
  auto append = [&](int k) {
    if (tail < 0) head = k;
    else pd->termNext[tail] = k;
    tail = k;
  };
  while (l >= 0 || r >= 0) {
    int take;
    if (r < 0 || (l >= 0 && pd->termVar[l] > pd->termVar[r])) {
      take = l;
      l = pd->termNext[l];
    } else if (l < 0 || pd->termVar[r] > pd->termVar[l]) {
      take = r;
      r = pd->termNext[r];
    } else {
      const int ln = pd->termNext[l], rn = pd->termNext[r];
      int merged;
      if (MergExp(pd, 0, pd->termFlag[r], pd->termFlag[l], &merged)) return 1;
      pd->termFlag[l] = merged;
      ReturnSpace(pd, r);
      take = l;
      l = ln;
      r = rn;
    }
    append(take);
  }
  if (tail >= 0) pd->termNext[tail] = -1;
  *leftQ = head;
  *rightQ = -1;
  return 0;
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
  if ((int)slot.size() < pd->nVars + 1) slot.assign((size_t)pd->nVars + 1, -1);
  std::vector<int> touched;
  double total = 0.0;
  for (int k = b; k <= *top; ++k) {
    if (k > b) {
      pd->stkFaults[b] += pd->stkFaults[k];
      pd->stkString[b] = DecideStrStk(pd->stkString[b], pd->stkString[k], code);
      pd->stkShape[b] = convexity_add(pd->stkShape[b], pd->stkShape[k]);
    }
    if (pd->stkQuad[k] >= 0) FreeQF(pd, &pd->stkQuad[k]);
    total += pd->stkValue[k];
    for (int t = pd->stkLinear[k]; t >= 0;) {
      const int next = pd->termNext[t];
      const int v = pd->termVar[t];
      if (f->mergeNonlinear) {
        pd->termFlag[t] = 1;
        pd->termCoef[t] = 1.0;
      }
      const int r = slot[v];
      if (r < 0) {
        slot[v] = t;
        touched.push_back(v);
      } else {
        const int fl = std::max(pd->termFlag[r], pd->termFlag[t]);
        pd->termFlag[r] = fl;
        if (fl == 0) pd->termCoef[r] += pd->termCoef[t];
        else pd->termCoef[r] = 1.0;
        ReturnSpace(pd, t);
      }
      t = next;
    }
    pd->stkLinear[k] = -1;
  }
  std::sort(touched.begin(), touched.end(), [](int x, int y) { return x > y; });
  int head = -1, tail = -1;
  for (int v : touched) {
    const int t = slot[v];
    slot[v] = -1;
    if (!pd->termFlag[t] && pd->termCoef[t] == 0.0) {
      ReturnSpace(pd, t);
      continue;
    }
    pd->termNext[t] = -1;
    if (tail < 0) head = t;
    else pd->termNext[tail] = t;
    tail = t;
  }
  pd->stkLinear[b] = head;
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
