// Block triangular ordering of the rows paired by the transversal: the
// strongly connected components of the row dependency graph (Tarjan's
// search, iterative with an explicit stack), then the blocks rearranged so
// single rows are solved before and after the simultaneous blocks.
#include <algorithm>

#include "modeling/engine/generator/fixed_vars.h"

void bumps_(int n, int, const int *start, const int *end, const int *adj, int *perm, int *numb, int *bstart,
            int *lowl, int *prev, int &nblocks) {
  nblocks = 0;
  if (n < 1) return;
  // 1-based views; perm is the per-node scan pointer during the search and
  // the top of bstart the node stack.
  int *N = numb - 1, *L = lowl - 1, *P = prev - 1, *ptr = perm - 1, *B = bstart - 1;
  const int *S = start - 1, *E = end - 1, *A = adj - 1;
  for (int v = 1; v <= n; ++v) {
    N[v] = 0;
    L[v] = n + 1;
    ptr[v] = S[v];
  }
  int assigned = 0, depth = 0, root = 0;
  while (assigned < n) {
    do ++root;
    while (N[root] != 0);
    int v = root;
    P[v] = -1;
    ++depth;
    L[v] = N[v] = depth;
    B[n - depth + 1] = v;
    for (;;) {
      bool pushed = false;
      while (ptr[v] <= E[v]) {
        int w = A[ptr[v]++];
        if (N[w] == 0) {
          P[w] = v;
          v = w;
          ++depth;
          L[v] = N[v] = depth;
          B[n - depth + 1] = v;
          pushed = true;
          break;
        }
        L[v] = std::min(L[v], L[w]);
      }
      if (pushed) continue;
      if (L[v] >= N[v]) {
        // v roots a block: pop down to it, the last pushed first.
        int first = assigned + 1, x = 0;
        do {
          x = B[n - depth + 1];
          --depth;
          L[x] = n + 1;
          N[x] = ++assigned;
        } while (x != v);
        B[++nblocks] = first;
        if (depth == 0) break;
      }
      int u = P[v];
      L[u] = std::min(L[u], L[v]);
      v = u;
    }
  }
  for (int i = 1; i <= n; ++i) ptr[N[i]] = i;
}

void minbmp_(int n, const int *adj, const int *start, int, const int *end, int nblocks, int *perm, int *bstart,
             int *mark, int *newperm, int *newbstart) {
  if (nblocks >= n - 1) return;
  int *M = mark - 1, *NP = newperm - 1, *NB = newbstart - 1, *PM = perm - 1, *B = bstart - 1;
  const int *S = start - 1, *E = end - 1, *A = adj - 1;
  auto blockEnd = [&](int b) { return b < nblocks ? B[b + 1] - 1 : n; };
  int first = nblocks + 1, k = 0;
  for (int b = 1; b <= nblocks; ++b) {
    int bs = B[b], be = blockEnd(b);
    if (bs == be) {
      int v = PM[bs];
      M[v] = -1;
      if (b > first)
        for (int q = S[v]; q <= E[v]; ++q)
          if (M[A[q]] > 0) {
            M[v] = 1;
            break;
          }
      if (M[v] == -1) {
        ++k;
        NP[k] = v;
        NB[k] = k;
      }
    } else {
      first = std::min(first, b);
      for (int p = bs; p <= be; ++p) M[PM[p]] = 2;
    }
  }
  if (first >= nblocks) return;
  // Backward: the simultaneous part marks the single rows it needs; the
  // single rows nothing there needs go to the back.
  int backPos = n, backBlock = nblocks;
  for (int p = n; p >= B[first]; --p) {
    int v = PM[p];
    if (M[v] == 2) {
      for (int q = S[v]; q <= E[v]; ++q)
        if (M[A[q]] > 0) M[A[q]] = 2;
    } else if (M[v] == 1) {
      NP[backPos] = v;
      NB[backBlock--] = backPos--;
    }
  }
  int pos = k, block = k;
  for (int b = first; b <= nblocks; ++b) {
    if (M[PM[B[b]]] != 2) continue;
    NB[++block] = pos + 1;
    for (int p = B[b]; p <= blockEnd(b); ++p) NP[++pos] = PM[p];
  }
  for (int i = 1; i <= n; ++i) {
    PM[i] = NP[i];
    B[i] = NB[i];
  }
}
