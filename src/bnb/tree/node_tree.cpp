// Tree operations on the node pool: contra and inserted nodes, re-linking
// children, splicing a node out, and removing nodes and whole subtrees (the
// latter with an explicit stack so deep trees cannot exhaust the call stack).
// A child that its parent does not link means the tree is broken: the
// operation reports 2015 and records it in the search (tree_error).
#include <algorithm>

#include "bnb/tree/tree_alloc.h"
#include "bnb/tree/tree_internal.h"

namespace {

void clear_first(BnbNode *p) {
  p->first_child = -1;
  p->flags &= (uint8_t)~NODE_HAS_FIRST;
}

void clear_second(BnbNode *p) {
  p->second_child = -1;
  p->flags &= (uint8_t)~NODE_HAS_SECOND;
}

bool has_first(const BnbNode *n) { return (n->flags & NODE_HAS_FIRST) && n->first_child >= 0; }
bool has_second(const BnbNode *n) { return (n->flags & NODE_HAS_SECOND) && n->second_child >= 0; }

int remove_from_list(int32_t *list, int32_t *count, int node) {
  for (int k = 0; k < *count; ++k) {
    if (list[k] == node) {
      list[k] = list[--*count];
      return 1;
    }
  }
  return 0;
}

int broken(BnbContext *ctx) {
  ctx->tree_error = 2015;
  return 2015;
}

// Unlinks a node from its parent, if it has one.
int unlink_from_parent(BnbContext *ctx, BnbNode *n) {
  if (n->parent < 0) return 0;
  int rc = node_removeChild(tnode(ctx, n->parent), node_index(&ctx->nodes, n), &ctx->nodes);
  if (rc) broken(ctx);
  return rc;
}

}  // namespace

int node_make_contra_node(int node, BnbContext *ctx, int *out, int depth) {
  int idx;
  if (node_get_freeNode(&ctx->nodes, &idx)) return 2001;
  BnbNode *c = tnode(ctx, idx);
  const BnbNode *n = tnode(ctx, node);
  node_initialize(c, nullptr, depth, &ctx->nodes);
  c->flags |= NODE_INSERTED;
  c->branch_frac = 0.5f;
  int col = n->mod.index;
  int k = tree_int_index(ctx, col);
  c->mod.index = col;
  if (n->mod.kind == MOD_INT_UB) {
    c->mod.kind = MOD_INT_LB;
    c->mod.new_value = n->mod.new_value + 1;
    c->mod.old_value = k >= 0 ? ctx->ip.int_lb[k] : INT_BOUND_MINF;
  } else {
    c->mod.kind = MOD_INT_UB;
    c->mod.new_value = n->mod.new_value - 1;
    c->mod.old_value = k >= 0 ? ctx->ip.int_ub[k] : INT_BOUND_INF;
  }
  *out = idx;
  return 0;
}

void node_insert_parent(int node, int new_node, BnbContext *ctx, int merge) {
  BnbNode *n = tnode(ctx, node);
  BnbNode *q = tnode(ctx, new_node);
  int p = n->parent;
  q->parent = p;
  n->parent = new_node;
  if (p >= 0) {
    BnbNode *pp = tnode(ctx, p);
    if (has_first(pp) && pp->first_child == node) pp->first_child = new_node;
    else if (has_second(pp) && pp->second_child == node) pp->second_child = new_node;
  }
  q->first_child = node;
  q->flags |= NODE_HAS_FIRST;
  q->bound = n->bound;
  if (merge > 0 && q->mod.kind == n->mod.kind && q->mod.index == n->mod.index &&
      (q->mod.kind == MOD_INT_UB || q->mod.kind == MOD_INT_LB)) {
    if (q->mod.kind == MOD_INT_UB) {
      q->mod.old_value = std::max(q->mod.old_value, n->mod.old_value);
      int m = std::min(q->mod.new_value, n->mod.new_value);
      q->mod.new_value = m;
      n->mod.old_value = n->mod.new_value = m;
    } else {
      q->mod.old_value = std::min(q->mod.old_value, n->mod.old_value);
      int m = std::max(q->mod.new_value, n->mod.new_value);
      q->mod.new_value = m;
      n->mod.old_value = n->mod.new_value = m;
    }
  }
}

void node_switch_children(int from, int to, BnbContext *ctx) {
  BnbNode *p = tnode(ctx, from);
  BnbNode *q = tnode(ctx, to);
  if (has_first(p)) {
    q->first_child = p->first_child;
    tnode(ctx, p->first_child)->parent = to;
    q->flags |= NODE_HAS_FIRST;
    clear_first(p);
  } else {
    clear_first(q);
  }
  if (has_second(p)) {
    q->second_child = p->second_child;
    tnode(ctx, p->second_child)->parent = to;
    q->flags |= NODE_HAS_SECOND;
    clear_second(p);
  } else {
    clear_second(q);
  }
}

void node_transfer_bin_node(int from, int to, BnbContext *ctx) {
  BnbNode *p = tnode(ctx, from);
  if (p->bin_list < 0) return;
  BnbNode *q = tnode(ctx, to);
  if (q->bin_list < 0) {
    q->bin_list = p->bin_list;
  } else {
    int b = q->bin_list;
    while (ctx->nodes.bin_nodes[b].next >= 0) b = ctx->nodes.bin_nodes[b].next;
    ctx->nodes.bin_nodes[b].next = p->bin_list;
  }
  p->bin_list = -1;
}

int node_delete_from_tree(int node, BnbContext *ctx) {
  BnbNode *n = tnode(ctx, node);
  if (n->parent < 0) return 0;
  int pi = n->parent;
  BnbNode *p = tnode(ctx, pi);
  bool n_two = has_first(n) && has_second(n);
  bool p_two = has_first(p) && has_second(p);
  if (n_two && p_two) return 0;
  bool was_second = has_second(p) && p->second_child == node;
  bool was_first = !was_second && has_first(p) && p->first_child == node;
  if (!was_first && !was_second) return 0;
  if (!has_first(n) && !has_second(n)) {
    if (was_second) clear_second(p);
    else clear_first(p);
    n->parent = -1;
    return 1;
  }
  // The parent's slot that named N is free from here on.
  if (was_second) clear_second(p);
  else clear_first(p);
  bool moved_second = false;
  if (has_second(n)) {
    int c = n->second_child;
    clear_second(n);
    if (was_first && !has_first(n)) {
      p->first_child = c;
      p->flags |= NODE_HAS_FIRST;
    } else {
      p->second_child = c;
      p->flags |= NODE_HAS_SECOND;
    }
    tnode(ctx, c)->parent = pi;
    moved_second = true;
  }
  if (has_first(n)) {
    int c = n->first_child;
    clear_first(n);
    if (was_first || moved_second) {
      if (!has_first(p)) {
        p->first_child = c;
        p->flags |= NODE_HAS_FIRST;
      } else {
        p->second_child = c;
        p->flags |= NODE_HAS_SECOND;
      }
    } else {
      p->second_child = c;
      p->flags |= NODE_HAS_SECOND;
    }
    tnode(ctx, c)->parent = pi;
  }
  n->parent = -1;
  return 1;
}

int node_removeChild(BnbNode *parent, int child, NodePool *) {
  if (!parent) return 0;
  if (has_first(parent) && parent->first_child == child) {
    clear_first(parent);
    return 0;
  }
  if (has_second(parent) && parent->second_child == child) {
    clear_second(parent);
    return 0;
  }
  return 2015;
}

int node_remove(BnbNode *n, BnbContext *ctx) {
  int idx = node_index(&ctx->nodes, n);
  bool was_open = false;
  int rc = 0;
  if (n->flags & NODE_IN_HEAP) {
    was_open = true;
    --ctx->n_active_nodes;
    NodeHeap *h = tree_cur_heap(ctx);
    rc = heap_find_and_remove(h, idx, &ctx->nodes);
    // A node queued in another tree's heap is looked for there.
    for (int t = 0; rc && ctx->n_trees > 0 && ctx->tree_heaps && t < ctx->n_trees; ++t)
      if (&ctx->tree_heaps[t] != h) rc = heap_find_and_remove(&ctx->tree_heaps[t], idx, &ctx->nodes);
    if (rc) {
      n->flags &= (uint8_t)~NODE_IN_HEAP;
      rc = broken(ctx);
    }
  } else if (n->flags & NODE_IN_DIVE_LIST) {
    was_open = true;
    if (!remove_from_list(ctx->child_list, &ctx->child_count, idx))
      remove_from_list(ctx->backtrack_list, &ctx->backtrack_count, idx);
    --ctx->n_active_nodes;
    n->flags &= (uint8_t)~NODE_IN_DIVE_LIST;
  }
  if (was_open && n->basis >= 0) {
    node_dec_usebasic(&ctx->basis_pool, n->basis);
    bnb_free_basic(ctx, idx);
  }
  if (idx == ctx->cur_node) {
    int urc = undo_modification(n, ctx, 1, 1, 1);
    if (urc && !rc) rc = urc;
    ctx->basis_loaded = 3;
    ctx->cur_node = n->parent;
  }
  node_free_Node(&ctx->nodes, idx);
  return rc;
}

int node_fathom_rec(BnbNode *n, BnbContext *ctx) {
  int idx = node_index(&ctx->nodes, n);
  int rc = 0;
  if (has_first(n)) rc = node_fathom_rec(tnode(ctx, n->first_child), ctx);
  n = tnode(ctx, idx);
  if (!rc && has_second(n)) rc = node_fathom_rec(tnode(ctx, n->second_child), ctx);
  if (rc) return rc;
  n = tnode(ctx, idx);
  if ((rc = unlink_from_parent(ctx, n))) return rc;
  return node_remove(n, ctx);
}

int node_fathom(BnbNode *n, BnbContext *ctx) {
  int idx = node_index(&ctx->nodes, n);
  if ((n->parent >= 0) && unlink_from_parent(ctx, n)) return 2015;
  if (ctx->iwork_size < 2) tree_grow_iwork(ctx, 1000);
  int64_t cap = ctx->iwork ? ctx->iwork_size : 0;
  if (cap < 1) return node_fathom_rec(n, ctx);
  int64_t top = 0;
  ctx->iwork[top++] = idx;
  int rc = 0;
  while (top > 0) {
    if (cap < top + 2) {
      int64_t add = std::max<int64_t>(1000, 2 * (top - cap) + 2000);
      if (!tree_grow_iwork(ctx, cap + add)) cap = ctx->iwork_size;
    }
    int32_t *stack = ctx->iwork;
    BnbNode *t = tnode(ctx, stack[top - 1]);
    bool pushed = false;
    if (has_first(t)) {
      int c = t->first_child;
      if (top >= cap) {
        int r = node_fathom_rec(tnode(ctx, c), ctx);
        if (r && !rc) rc = r;
        t = tnode(ctx, stack[top - 1]);
        if (r) clear_first(t);
      } else {
        stack[top++] = c;
        clear_first(t);
        pushed = true;
      }
    }
    if (has_second(t)) {
      int c = t->second_child;
      if (top >= cap) {
        int r = node_fathom_rec(tnode(ctx, c), ctx);
        if (r && !rc) rc = r;
        t = tnode(ctx, stack[top - 1 - (pushed ? 1 : 0)]);
        if (r) clear_second(t);
      } else {
        stack[top++] = c;
        clear_second(t);
        pushed = true;
      }
    }
    if (!pushed) {
      int r = node_remove(tnode(ctx, stack[top - 1]), ctx);
      if (r && !rc) rc = r;
      --top;
    }
  }
  return rc;
}

int node_fathom_dead(BnbNode *n, BnbContext *ctx) {
  int top = tree_top_node(ctx);
  int rc = 0;
  while (n) {
    int p = n->parent;
    int r = node_fathom(n, ctx);
    if (r) return r;
    if (p < 0 || p == top) break;
    BnbNode *pp = tnode(ctx, p);
    if (has_first(pp) || has_second(pp)) break;
    n = pp;
  }
  return rc;
}

int node_pushBenignNode(NodeHeap *heap, BnbNode *n, NodePool *pool) {
  n->flags |= NODE_BENIGN;
  return heap_insert(heap, node_index(pool, n), pool) ? 2001 : 0;
}

int tree_grow_iwork(BnbContext *ctx, int64_t n) {
  if (ctx->iwork && ctx->iwork_size >= n) return 0;
  if (n > 0x7ffffff0) return 2001;
  if (tree_realloc(&ctx->iwork, (uint64_t)n)) return 2001;
  ctx->iwork_size = n;
  return 0;
}
