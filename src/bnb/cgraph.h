// Conflict graph of binary literals: literal j (0 <= j < n) is column j at 1,
// literal n + j its complement; an edge u-v says the two literals cannot both
// be 1. Presolve builds it, the search owns it while it runs.
#pragma once

#include <cstdint>

struct cgraph {
  int32_t n;        // columns; literals are 0 .. 2n-1
  int32_t nedges;
  int32_t cap;      // edge room
  int32_t *eu;      // first literal of each edge
  int32_t *ev;      // second literal of each edge
};

// New empty graph over n columns with room for cap edges; null on failure.
cgraph *cgraph_create(int n, int cap);
// Adds the undirected edge u-v. Returns 1 when added, 2 when check is set and
// the edge exists, 0 when a literal is out of range, u equals v, the edge
// limit (0: none) is reached or growing the store failed.
int cgraph_add_edge(cgraph *g, int u, int v, int check, int limit);
// 1 when the edge u-v is present.
int cgraph_has_edge(const cgraph *g, int u, int v);
