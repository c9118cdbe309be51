// The open-node heap: a binary heap of node indices ordered by an exchangeable
// comparison rule, with a second unordered tier (the delay pool) for nodes
// whose level says they lie too far from the incumbent. A queued node keeps
// its position in the index2 word of its modification.
#include <algorithm>
#include <cstring>

#include "bnb/tree/tree.h"
#include "bnb/tree/tree_alloc.h"

namespace {

constexpr int kInitialSlots = 32001;

inline BnbNode *nd(const NodePool *pool, int idx) { return &pool->nodes[idx]; }

void place(NodeHeap *h, const NodePool *pool, int pos, int idx) {
  h->entries[pos] = idx;
  BnbNode *n = nd(pool, idx);
  n->mod.index2 = pos;
  n->flags |= NODE_IN_HEAP;
}

void sift_up(NodeHeap *h, const NodePool *pool, int p, int idx) {
  const BnbNode *cand = nd(pool, idx);
  while (p > 0) {
    int par = (p - 1) / 2;
    if (!h->compare(cand, nd(pool, h->entries[par]), pool)) break;
    place(h, pool, p, h->entries[par]);
    p = par;
  }
  place(h, pool, p, idx);
}

void sift_down(NodeHeap *h, const NodePool *pool, int c) {
  for (;;) {
    int e = c;
    int l = 2 * c + 1, r = 2 * c + 2;
    if (l < h->size && h->compare(nd(pool, h->entries[l]), nd(pool, h->entries[e]), pool)) e = l;
    if (r < h->size && h->compare(nd(pool, h->entries[r]), nd(pool, h->entries[e]), pool)) e = r;
    if (e == c) return;
    int a = h->entries[c], b = h->entries[e];
    place(h, pool, c, b);
    place(h, pool, e, a);
    c = e;
  }
}

// Takes the entry at position p out of the heap: the last entry moves into
// its place and is sifted up or down, whichever restores the order.
void remove_at(NodeHeap *h, const NodePool *pool, int p) {
  int idx = h->entries[p];
  nd(pool, idx)->flags &= (uint8_t)~NODE_IN_HEAP;
  --h->size;
  if (p == h->size) return;
  int moved = h->entries[h->size];
  if (p > 0 && h->compare(nd(pool, moved), nd(pool, h->entries[(p - 1) / 2]), pool)) {
    sift_up(h, pool, p, moved);
  } else {
    place(h, pool, p, moved);
    sift_down(h, pool, p);
  }
}

int ensure_heap_room(NodeHeap *h, int64_t need) {
  if (need <= h->capacity) return 0;
  int64_t cap = std::max<int64_t>(h->capacity, 1);
  while (cap < need) cap = 2 * cap + 1;
  if (cap > 0x7ffffff0) return 2001;
  if (tree_realloc(&h->entries, (uint64_t)cap)) return 2001;
  h->capacity = (int32_t)cap;
  return 0;
}

int push_heap(NodeHeap *h, const NodePool *pool, int idx) {
  if (ensure_heap_room(h, (int64_t)h->size + 1)) return 2001;
  int p = h->size++;
  sift_up(h, pool, p, idx);
  return 0;
}

// Puts a node into the delay pool; when the pool cannot be had, delaying is
// switched off for the rest of the search and the node goes into the heap.
int delay_insert(NodeHeap *h, const NodePool *pool, int idx, int level) {
  if (h->delay_capacity == 0) {
    int cap = std::max(h->initial_capacity, h->capacity) / 2;
    if (cap < 1) cap = 1;
    if (tree_realloc(&h->delay_entries, (uint64_t)cap)) {
      h->level_limit = -1;
      h->delay_capacity = 0;
      return push_heap(h, pool, idx);
    }
    h->delay_capacity = cap;
  } else if (h->delay_count >= h->delay_capacity) {
    int64_t cap = 2 * (int64_t)h->delay_capacity + 1;
    if (cap > 0x3ffffff0 || tree_realloc(&h->delay_entries, (uint64_t)cap)) return 2001;
    h->delay_capacity = (int32_t)cap;
  }
  int k = h->delay_count;
  if (k == 0) {
    h->delay_min_first = 1;
  } else if (h->delay_min_first == 1 && level < h->delay_entries[0].level) {
    h->delay_entries[k] = h->delay_entries[0];
    nd(pool, h->delay_entries[k].node)->mod.index2 = -(k + 1);
    k = 0;
  }
  h->delay_entries[k].node = idx;
  h->delay_entries[k].level = level;
  BnbNode *n = nd(pool, idx);
  n->flags |= NODE_IN_HEAP;
  n->mod.index2 = -(k + 1);
  ++h->delay_count;
  return 0;
}

// Moves delay entries into the heap: all of them (threshold < 0) or those
// whose level is at most the threshold; the kept ones close up in order.
int release_delay(NodeHeap *h, const NodePool *pool, int threshold) {
  int keep = 0;
  for (int k = 0; k < h->delay_count; ++k) {
    NodeDelayEntry e = h->delay_entries[k];
    if (threshold < 0 || e.level <= threshold) {
      if (push_heap(h, pool, e.node)) {
        // Keep what was not released yet so that no node is lost.
        for (int r = k; r < h->delay_count; ++r) {
          h->delay_entries[keep] = h->delay_entries[r];
          nd(pool, h->delay_entries[keep].node)->mod.index2 = -(keep + 1);
          ++keep;
        }
        h->delay_count = keep;
        return 2001;
      }
    } else {
      h->delay_entries[keep] = e;
      nd(pool, e.node)->mod.index2 = -(keep + 1);
      ++keep;
    }
  }
  h->delay_count = keep;
  return 0;
}

}  // namespace

int heap_initialize(NodeHeap *h, NodeCompareFn compare, NodeLevelFn level_fn, int level_limit) {
  std::memset(h, 0, sizeof *h);
  h->level_limit = level_limit;
  h->level_threshold = level_limit;
  h->initial_capacity = kInitialSlots;
  h->compare = compare;
  h->level_fn = level_fn;
  if (tree_calloc(&h->entries, kInitialSlots)) return 2001;
  h->capacity = kInitialSlots;
  return 0;
}

void heap_unload(NodeHeap *h) {
  if (!h) return;
  VQIFree(&h->entries);
  VQIFree(&h->delay_entries);
  h->size = h->capacity = 0;
  h->delay_count = h->delay_capacity = 0;
}

int heap_isEmpty(const NodeHeap *h) { return h->size + std::max(h->delay_count, 0) == 0 ? 1 : 0; }

int heap_insert(NodeHeap *h, int idx, NodePool *pool) {
  if (!h->entries && ensure_heap_room(h, 1)) return 2001;
  if (h->level_limit > 0 && h->level_threshold > 0 && h->level_fn) {
    int level = h->level_fn(pool->owner, nd(pool, idx), pool);
    if (level > h->level_threshold) return delay_insert(h, pool, idx, level);
  }
  return push_heap(h, pool, idx);
}

int heap_extractBest(NodeHeap *h, int *out, NodePool *pool) {
  if (h->size + std::max(h->delay_count, 0) < 1) return 2002;
  if (h->size == 0) {
    int m = h->delay_entries[0].level;
    if (h->delay_min_first != 1)
      for (int k = 1; k < h->delay_count; ++k) m = std::min(m, h->delay_entries[k].level);
    int rc;
    if ((int64_t)m + h->level_limit > std::max(4 * (int64_t)h->level_limit, (int64_t)20)) {
      h->level_threshold = 0;
      rc = release_delay(h, pool, -1);
    } else {
      h->level_threshold = m + h->level_limit;
      rc = release_delay(h, pool, h->level_threshold);
    }
    h->delay_min_first = 1;
    if (rc && h->size == 0) return rc;
  }
  int p = h->size - 1;
  for (int k = 0; k < h->size; ++k) {
    if (!(nd(pool, h->entries[k])->flags & NODE_BENIGN)) {
      p = k;
      break;
    }
  }
  *out = h->entries[p];
  remove_at(h, pool, p);
  return 0;
}

int heap_find_and_remove(NodeHeap *h, int idx, NodePool *pool) {
  BnbNode *n = nd(pool, idx);
  if (!(n->flags & NODE_IN_HEAP)) return 0;
  int pos = n->mod.index2;
  if (pos >= 0) {
    if (pos >= h->size) return 2003;
    if (h->entries[pos] != idx) return 2004;
    remove_at(h, pool, pos);
    return 0;
  }
  int k = -(pos + 1);
  if (k >= h->delay_count) return 2003;
  if (h->delay_entries[k].node != idx) return 2004;
  n->flags &= (uint8_t)~NODE_IN_HEAP;
  --h->delay_count;
  if (k != h->delay_count) {
    h->delay_entries[k] = h->delay_entries[h->delay_count];
    nd(pool, h->delay_entries[k].node)->mod.index2 = -(k + 1);
    if (k == 0) h->delay_min_first = 0;
  }
  return 0;
}

int heap_crossover(NodeHeap *h, NodeCompareFn compare, NodePool *pool) {
  if (h->size == 0) {
    h->compare = compare;
    return 0;
  }
  if (ensure_heap_room(h, 2 * (int64_t)h->size)) return 2001;
  h->compare = compare;
  int n = h->size;
  std::memcpy(h->entries + n, h->entries, sizeof(int32_t) * n);
  h->size = 0;
  for (int k = 0; k < n; ++k) {
    int p = h->size++;
    sift_up(h, pool, p, h->entries[n + k]);
  }
  return 0;
}

int heap_update_delay_pool_LB_val(NodeHeap *h, NodePool *pool) {
  h->level_threshold = h->level_limit;
  return release_delay(h, pool, -1);
}
