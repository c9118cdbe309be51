// The term pool shared by the symbolic parser and the evaluator's structure
// pass, and the algebra on its linear and quadratic forms (term_pool.h).
#include "clib/nlp/term_pool.h"

#include <algorithm>

int InitLF(TermPool *pd, int nVars) {
  const size_t cap = (size_t)std::max(1024, nVars);
  try {
    pd->termCoef.resize(cap);
    pd->termFlag.resize(cap);
    pd->termVar.resize(cap);
    pd->termNext.resize(cap);
  } catch (...) {
    return 2001;
  }
  for (size_t i = 0; i < cap; ++i) pd->termNext[i] = i + 1 < cap ? (int)i + 1 : -1;
  pd->freeHead = 0;
  pd->poolHigh = 0;
  return 0;
}

void ResetLF(TermPool *pd) {
  // Slots at or above the high-water mark were never taken and still link
  // in order; only those below it are chained again.
  const int cap = (int)pd->termNext.size();
  for (int i = 0; i < pd->poolHigh; ++i) pd->termNext[i] = i + 1 < cap ? i + 1 : -1;
  pd->poolHigh = 0;
  pd->freeHead = cap > 0 ? 0 : -1;
}

void FreeQFstk(TermPool *pd, int *heads, int top) {
  for (int k = top; k >= 0; --k)
    if (heads[k] >= 0) FreeQF(pd, &heads[k]);
}

void SumLF(TermPool *pd, int *heads, int first, int last, int nonlinear, std::vector<int> &slot) {
  std::vector<int> touched;
  for (int k = first; k <= last; ++k) {
    for (int t = heads[k]; t >= 0;) {
      const int next = pd->termNext[t];
      const int v = pd->termVar[t] + 1;  // the constant -1 takes position 0
      if (nonlinear) {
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
    heads[k] = -1;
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
  heads[first] = head;
}

// ---- Pool -------------------------------------------------------------------------

int GetSpace(TermPool *pd, int *index) {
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

void ReturnSpace(TermPool *pd, int index) {
  if (index < 0) return;
  pd->termNext[index] = pd->freeHead;
  pd->freeHead = index;
}

void FreeLF(TermPool *pd, int head) {
  while (head >= 0) {
    const int next = pd->termNext[head];
    ReturnSpace(pd, head);
    head = next;
  }
}

void FreeQF(TermPool *pd, int *head) {
  for (int o = *head; o >= 0;) {
    const int next = pd->termNext[o];
    FreeLF(pd, pd->termFlag[o]);
    ReturnSpace(pd, o);
    o = next;
  }
  *head = -1;
}


int MergExp(TermPool *pd, int nonlinear, int right, int left, int *result) {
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

void QCMult(TermPool *pd, int head, double factor) {
  for (int o = head; o >= 0; o = pd->termNext[o])
    for (int i = pd->termFlag[o]; i >= 0; i = pd->termNext[i]) pd->termCoef[i] *= factor;
}

void flag_chain(TermPool *pd, int head) {
  for (int k = head; k >= 0; k = pd->termNext[k]) {
    pd->termFlag[k] = 1;
    pd->termCoef[k] = 1.0;
  }
}

// Chains pairs (i >= j, -1 the constant) sorted by decreasing i then j into
// a quadratic term list; duplicate pairs are added.
static int chain_pairs(TermPool *pd, std::vector<TermPool::Pair> &pairs, int *result) {
  std::sort(pairs.begin(), pairs.end(), [](const TermPool::Pair &a, const TermPool::Pair &b) {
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

int LLQMult(TermPool *pd, double a, double b, int chainA, int chainB, int *result) {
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

int CopyLF_parse(TermPool *pd, int head, int *result) {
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
static int homogenise(TermPool *pd, double c, int lin, int *result) {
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

int QuadAdd(TermPool *pd, int *leftQ, int *rightQ, int leftL, int rightL, double leftC, double rightC) {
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

