// Stand-ins for the tree operations the search record's load and unload need
// until the tree code lands: they free the pools' arrays, keep the LP
// snapshot, and change the working model's bounds; fathoming does nothing.
#include "bnb/bnb_context.h"
#include "clib/base/alloc.h"
#include "varko.h"

BnbNode *node_get_pool_node(NodePool *pool, int index) {
  if (!pool || index < 0 || index >= pool->used || !pool->nodes) return nullptr;
  return &pool->nodes[index];
}

void node_destroy_NodePool(NodePool *pool) {
  if (!pool) return;
  char *n = reinterpret_cast<char *>(pool->nodes);
  char *b = reinterpret_cast<char *>(pool->bin_nodes);
  VQIFree(&n);
  VQIFree(&b);
  *pool = NodePool{};
}

void node_destroy_BasicPool(BasisPool *pool) {
  if (!pool) return;
  VQIFree(&pool->slots);
  VQIFree(&pool->free_slots);
  VQIFree(&pool->slot_rows);
  VQIFree(&pool->store);
  VQIFree(&pool->slot_table);
  VQIFree(&pool->list_free);
  VQIFree(&pool->refcount);
  *pool = BasisPool{};
}

void heap_unload(NodeHeap *heap) {
  if (!heap) return;
  VQIFree(&heap->entries);
  char *d = reinterpret_cast<char *>(heap->delay_entries);
  VQIFree(&d);
  heap->delay_entries = nullptr;
  heap->size = heap->capacity = heap->delay_count = heap->delay_capacity = 0;
}

int solution_initialize(NodeLpSolution *sol, int ncols, int nrows, int with_duals, int) {
  if (!sol || ncols < 0 || nrows < 0) return 2015;
  solution_unload(sol);
  int64_t n = 2 * static_cast<int64_t>(ncols) + 2 * static_cast<int64_t>(nrows);
  if (n > 0 && DoubleCalloc(&sol->primal, n, __FILE__, __LINE__) != 0) return 2001;
  sol->num_cols = ncols;
  sol->num_rows = nrows;
  if (sol->primal) {
    sol->slacks = sol->primal + ncols;
    sol->reduced_costs = with_duals ? sol->slacks + nrows : nullptr;
    sol->duals = with_duals ? sol->slacks + nrows + ncols : nullptr;
  }
  return 0;
}

void solution_unload(NodeLpSolution *sol) {
  if (!sol) return;
  VQIFree(&sol->primal);
  VQIFree(&sol->barrier_primal);
  VQIFree(&sol->barrier_duals);
  *sol = NodeLpSolution{};
}

int node_fathom_dead(BnbNode *, BnbContext *) { return 0; }

int bnb_VQmodifyLowerBounds(BnbContext *ctx, int n, int *cols, double *vals) {
  if (!ctx || !ctx->model) return 2010;
  return VQmodifyLowerBounds(ctx->model, n, cols, vals);
}

int bnb_VQmodifyUpperBounds(BnbContext *ctx, int n, int *cols, double *vals) {
  if (!ctx || !ctx->model) return 2010;
  return VQmodifyUpperBounds(ctx->model, n, cols, vals);
}

void VQIdeleteSymInfo(SymInfo **sym) {
  if (sym) *sym = nullptr;
}
