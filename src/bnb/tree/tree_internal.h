// Helpers shared by the tree sources: the node of an index, the heap and top
// node of the tree being searched, and the incumbent test.
#pragma once

#include "bnb/bnb_context.h"
#include "bnb/tree/tree.h"

inline BnbNode *tnode(BnbContext *ctx, int idx) { return &ctx->nodes.nodes[idx]; }

// The heap of the tree being searched (the single heap when not split).
inline NodeHeap *tree_cur_heap(BnbContext *ctx) {
  if (ctx->n_trees > 0 && ctx->tree_heaps && ctx->current_tree >= 0 && ctx->current_tree < ctx->n_trees)
    return &ctx->tree_heaps[ctx->current_tree];
  return &ctx->open_heap;
}

// The top node of the tree being searched.
inline int tree_top_node(const BnbContext *ctx) {
  if (ctx->n_trees > 0 && ctx->tree_root && ctx->current_tree >= 0 && ctx->current_tree < ctx->n_trees)
    return ctx->tree_root[ctx->current_tree];
  return ctx->root_node;
}

inline bool tree_has_incumbent(const BnbContext *ctx) { return ctx->search_status == 3 || ctx->search_status == 4; }

// Integer index of a column, -1 when continuous or out of range.
inline int tree_int_index(const BnbContext *ctx, int col) {
  if (col < 0 || col >= ctx->lp.ncols || !ctx->ip.int_index) return -1;
  return ctx->ip.int_index[col];
}

// Makes room for the bound stacks; 0 or 2001.
int tree_ensure_stacks(BnbContext *ctx);
// Grows the integer work list to at least n entries; 0 or 2001 (old list kept).
int tree_grow_iwork(BnbContext *ctx, int64_t n);
