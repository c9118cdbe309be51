// Conflict graph of binary literals (see cgraph.h): an edge list that grows
// by half plus 1000 entries when full.
#include "bnb/cgraph.h"

#include "bnb/cut_pool.h"
#include "clib/base/alloc.h"

cgraph *cgraph_create(int n, int cap) {
  if (n < 0 || cap < 0) return nullptr;
  cgraph *g = nullptr;
  char *raw = nullptr;
  if (CharCalloc(&raw, sizeof(cgraph), __FILE__, __LINE__) != 0) return nullptr;
  g = reinterpret_cast<cgraph *>(raw);
  g->n = n;
  if (cap > 0 && (IntMalloc(&g->eu, cap, __FILE__, __LINE__) != 0 ||
                  IntMalloc(&g->ev, cap, __FILE__, __LINE__) != 0)) {
    cgraph_destroy(&g);
    return nullptr;
  }
  g->cap = cap;
  return g;
}

void cgraph_destroy(cgraph **graph) {
  if (!graph || !*graph) return;
  VQIFree(&(*graph)->eu);
  VQIFree(&(*graph)->ev);
  char *raw = reinterpret_cast<char *>(*graph);
  VQIFree(&raw);
  *graph = nullptr;
}

int cgraph_has_edge(const cgraph *g, int u, int v) {
  if (!g) return 0;
  for (int k = 0; k < g->nedges; ++k)
    if ((g->eu[k] == u && g->ev[k] == v) || (g->eu[k] == v && g->ev[k] == u)) return 1;
  return 0;
}

int cgraph_add_edge(cgraph *g, int u, int v, int check, int limit) {
  if (!g || u < 0 || v < 0 || u == v) return 0;
  int64_t nlit = 2 * static_cast<int64_t>(g->n);
  if (u >= nlit || v >= nlit) return 0;
  if (check && cgraph_has_edge(g, u, v)) return 2;
  if (limit > 0 && g->nedges >= limit) return 0;
  if (g->nedges >= g->cap) {
    int64_t grown = g->cap + g->cap / 2 + 1000;
    if (grown > 2147483647) return 0;
    int32_t *eu = g->eu, *ev = g->ev;
    // Grow into fresh arrays so that a failure leaves the graph intact.
    int32_t *nu = nullptr, *nv = nullptr;
    if (IntMalloc(&nu, grown, __FILE__, __LINE__) != 0) return 0;
    if (IntMalloc(&nv, grown, __FILE__, __LINE__) != 0) {
      VQIFree(&nu);
      return 0;
    }
    for (int k = 0; k < g->nedges; ++k) {
      nu[k] = eu[k];
      nv[k] = ev[k];
    }
    VQIFree(&g->eu);
    VQIFree(&g->ev);
    g->eu = nu;
    g->ev = nv;
    g->cap = static_cast<int32_t>(grown);
  }
  g->eu[g->nedges] = u;
  g->ev[g->nedges] = v;
  g->nedges++;
  return 1;
}
