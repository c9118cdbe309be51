// Conflict graph of binary literals (see cgraph.h): adjacency lists in slot
// arrays with a free-slot stack; the capacity grows by half plus 1000 edges.
#include "bnb/cgraph.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "clib/base/alloc.h"
#include "clib/base/nlp_paths.h"

namespace {

bool lit_ok(const cgraph *g, int u) { return g && u >= 0 && static_cast<int64_t>(u) < 2 * static_cast<int64_t>(g->nvars); }

int complement(const cgraph *g, int u) { return u < g->nvars ? u + g->nvars : u - g->nvars; }

// Reallocates the three slot arrays to `slots` entries; false when one
// fails (those done keep their new size, which is never below the old).
bool grow_slots(cgraph *g, int64_t slots) {
  if (slots > 2147483647) return false;
  const int s = static_cast<int>(slots);
  return IntRealloc(&g->adj_target, s, __FILE__, __LINE__) == 0 &&
         IntRealloc(&g->adj_next, s, __FILE__, __LINE__) == 0 &&
         IntRealloc(&g->free_slots, s, __FILE__, __LINE__) == 0;
}

void link(cgraph *g, int s, int from, int to) {
  g->adj_target[s] = to;
  g->adj_next[s] = g->adj_head[from];
  g->adj_head[from] = s;
}

// Unlinks the slot with target t from u's list and frees it; false when none.
bool unlink_target(cgraph *g, int u, int t) {
  int prev = -1;
  for (int s = g->adj_head[u]; s >= 0; prev = s, s = g->adj_next[s]) {
    if (g->adj_target[s] != t) continue;
    if (prev < 0)
      g->adj_head[u] = g->adj_next[s];
    else
      g->adj_next[prev] = g->adj_next[s];
    g->free_slots[g->nfree++] = s;
    return true;
  }
  return false;
}

}  // namespace

cgraph *cgraph_create(int nvars, int max_edges) {
  if (nvars < 0 || max_edges < 0 || static_cast<int64_t>(max_edges) * 2 + 1 > 2147483647 ||
      static_cast<int64_t>(nvars) * 2 > 2147483647)
    return nullptr;
  char *raw = nullptr;
  if (CharCalloc(&raw, sizeof(cgraph), __FILE__, __LINE__) != 0) return nullptr;
  cgraph *g = reinterpret_cast<cgraph *>(raw);
  g->nvars = nvars;
  const int slots = 2 * max_edges + 1;
  if (IntMalloc(&g->adj_target, slots, __FILE__, __LINE__) != 0 ||
      IntMalloc(&g->adj_next, slots, __FILE__, __LINE__) != 0 ||
      IntMalloc(&g->free_slots, slots, __FILE__, __LINE__) != 0 ||
      IntMalloc(&g->adj_head, std::max(2 * nvars, 1), __FILE__, __LINE__) != 0) {
    cgraph_destroy(&g);
    return nullptr;
  }
  std::fill(g->adj_head, g->adj_head + 2 * nvars, -1);
  g->max_edges = max_edges;
  return g;
}

void cgraph_destroy(cgraph **graph) {
  if (!graph || !*graph) return;
  cgraph *g = *graph;
  VQIFree(&g->adj_target);
  VQIFree(&g->adj_next);
  VQIFree(&g->adj_head);
  VQIFree(&g->free_slots);
  char *raw = reinterpret_cast<char *>(g);
  VQIFree(&raw);
  *graph = nullptr;
}

int cgraph_exsist_egde(const cgraph *g, int u, int v) {
  if (!lit_ok(g, u) || !lit_ok(g, v)) return 0;
  for (int s = g->adj_head[u]; s >= 0; s = g->adj_next[s])
    if (g->adj_target[s] == v) return 1;
  return 0;
}

int cgraph_has_edge(const cgraph *g, int u, int v) { return cgraph_exsist_egde(g, u, v); }

int cgraph_add_edge(cgraph *g, int u, int v, int check_dup, int slot_limit) {
  if (!lit_ok(g, u) || !lit_ok(g, v)) return 0;
  if (check_dup && cgraph_exsist_egde(g, u, v)) return 2;
  if (slot_limit != 0 && (g->nslots - g->nfree) + 2 >= slot_limit) return 0;
  const int need = 2;
  // Capacity first, so that a failure leaves the graph unchanged.
  const int from_stack = std::min(2, std::max(0, g->nfree - 1));
  const int fresh = need - from_stack;
  if (fresh > 0 && 2 * static_cast<int64_t>(g->max_edges) - g->nslots < fresh) {
    const int64_t m = static_cast<int64_t>(g->max_edges) + g->max_edges / 2 + 1000;
    if (2 * m + 1 > 2147483647 || !grow_slots(g, 2 * m + 1)) return 0;
    g->max_edges = static_cast<int32_t>(m);
  }
  // The u-side slot first, then the v-side one; freed slots before new
  // ones, but a free stack with a single entry is left alone.
  for (int k = 0; k < need; ++k) {
    const int s = g->nfree > 1 ? g->free_slots[--g->nfree] : g->nslots++;
    if (k == 0)
      link(g, s, u, v);
    else
      link(g, s, v, u);
  }
  return 1;
}

int cgraph_delete_egde(cgraph *g, int u, int v) {
  if (!lit_ok(g, u) || !lit_ok(g, v) || !cgraph_exsist_egde(g, u, v)) return 0;
  unlink_target(g, u, v);
  unlink_target(g, v, u);
  return 1;
}

void cgraph_delete_vertex(cgraph *g, int v, int both) {
  if (!lit_ok(g, v)) return;
  if (both) cgraph_delete_vertex(g, complement(g, v), 0);
  for (int s = g->adj_head[v]; s >= 0;) {
    const int next = g->adj_next[s], w = g->adj_target[s];
    if (w != v) unlink_target(g, w, v);
    g->free_slots[g->nfree++] = s;
    s = next;
  }
  g->adj_head[v] = -1;
}

int cgraph_get_adj_edges(const cgraph *g, int v, int *count, int *out) {
  int k = 0;
  if (lit_ok(g, v))
    for (int s = g->adj_head[v]; s >= 0; s = g->adj_next[s]) {
      if (out) out[k] = g->adj_target[s];
      ++k;
    }
  if (count) *count = k;
  return k;
}

void cgraph_get_prt_adj_edges(const cgraph *g, int v, int *first, const int32_t **next, const int32_t **target) {
  if (first) *first = lit_ok(g, v) ? g->adj_head[v] : -1;
  if (next) *next = g ? g->adj_next : nullptr;
  if (target) *target = g ? g->adj_target : nullptr;
}

int cgraph_num_egdes(const cgraph *g) { return g ? g->nslots - g->nfree : 0; }

int cgraph_resize_max_edges(cgraph *g, int m) {
  if (!g || m < 0) return 0;
  if (2 * static_cast<int64_t>(m) <= g->nslots) return 1;
  if (2 * static_cast<int64_t>(m) + 1 > 2147483647 || !grow_slots(g, 2 * static_cast<int64_t>(m) + 1)) return 0;
  g->max_edges = m;
  return 1;
}

void cgraph_fit_current_size(cgraph *g) {
  if (!g) return;
  const int live = g->nslots - g->nfree;
  if (g->nfree > 0) {
    std::qsort(g->free_slots, static_cast<size_t>(g->nfree), sizeof(int32_t), compare_int);
    while (g->nfree > 0 && g->free_slots[g->nfree - 1] == g->nslots - 1) {
      --g->nfree;
      --g->nslots;
    }
  }
  if (g->nfree > 0) {
    // Move every slot at or above `live` into the lowest free slots.
    int next_free = 0;
    for (int v = 0; v < 2 * g->nvars; ++v) {
      int *pred = &g->adj_head[v];
      for (int s = *pred; s >= 0; s = *pred) {
        if (s >= live && next_free < g->nfree && g->free_slots[next_free] < live) {
          const int t = g->free_slots[next_free++];
          g->adj_target[t] = g->adj_target[s];
          g->adj_next[t] = g->adj_next[s];
          *pred = t;
          s = t;
        }
        pred = &g->adj_next[s];
      }
    }
    g->nfree = 0;
    g->nslots = live;
  }
  cgraph_resize_max_edges(g, (g->nslots + 1) / 2 + 1);
}

void cgraph_copy(cgraph *dst, const cgraph *src, const int *map, int use_map) {
  if (!dst || !src) return;
  const int n = src->nvars;
  auto taken = [&](int var) { return map ? map[var] >= 0 : var < dst->nvars; };
  auto lit = [&](int i) {
    const bool comp = i >= n;
    const int var = comp ? i - n : i;
    const int d = use_map && map ? map[var] : var;
    return comp ? d + dst->nvars : d;
  };
  for (int i = 0; i < 2 * n; ++i) {
    const int var = i >= n ? i - n : i;
    if (!taken(var)) continue;
    for (int s = src->adj_head[i]; s >= 0; s = src->adj_next[s]) {
      const int w = src->adj_target[s];
      if (w <= i) continue;
      const int wv = w >= n ? w - n : w;
      if (!taken(wv)) continue;
      if (!cgraph_add_edge(dst, lit(i), lit(w), 0, 0)) return;
    }
  }
}
