// Conflict graph of binary literals: literal j (0 <= j < n) is column j at 1,
// literal n + j its complement; an edge u-v says the two literals cannot both
// hold. Presolve builds it, the search owns it while it runs.
//
// Stored as adjacency lists in three parallel slot arrays (target, next,
// and a free-slot stack) so that edges come and go during presolve without
// reallocation; every edge takes one slot in each end's list, and new slots
// go to the front of a list.
#pragma once

#include <cstdint>

struct cgraph {
  int32_t nvars;       // columns; literals are 0 .. 2 nvars - 1
  int32_t max_edges;   // edge capacity; slot arrays hold 2 max_edges + 1
  int32_t *adj_target; // per slot: literal at the far end
  int32_t *adj_next;   // per slot: next slot of the same list, -1 ends it
  int32_t *adj_head;   // per literal: first slot, -1 for none
  int32_t *free_slots; // stack of released slots
  int32_t nfree;
  int32_t nslots;      // slots handed out so far (high-water mark)
};

// New empty graph over nvars columns with room for max_edges edges; null
// when memory runs out or a count is negative.
cgraph *cgraph_create(int nvars, int max_edges);
void cgraph_destroy(cgraph **graph);
// Adds the edge u-v: 1 added, 2 already there (check_dup set), 0 refused (a
// literal out of range, the slot limit reached, or no memory to grow).
int cgraph_add_edge(cgraph *g, int u, int v, int check_dup, int slot_limit);
// 1 when v is on u's list.
int cgraph_exsist_egde(const cgraph *g, int u, int v);
int cgraph_has_edge(const cgraph *g, int u, int v);
// 1 when the edge existed and was removed.
int cgraph_delete_egde(cgraph *g, int u, int v);
// Removes every edge at literal v (and first at its complement when both is
// set).
void cgraph_delete_vertex(cgraph *g, int v, int both);
// Number of neighbours of v, written in list order to out when given.
int cgraph_get_adj_edges(const cgraph *g, int v, int *count, int *out);
// v's first slot and the slot arrays, for walking the list in place.
void cgraph_get_prt_adj_edges(const cgraph *g, int v, int *first, const int32_t **next, const int32_t **target);
// Live slots: twice the number of edges.
int cgraph_num_egdes(const cgraph *g);
int cgraph_resize_max_edges(cgraph *g, int m);
// Packs the live slots to the front, keeping every list's order, and
// shrinks the capacity.
void cgraph_fit_current_size(cgraph *g);
// Adds the edges of src to dst, renumbering columns through map (null: the
// same columns, those below dst's count). Stops at the first refused edge.
void cgraph_copy(cgraph *dst, const cgraph *src, const int *map, int use_map);
