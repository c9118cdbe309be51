// The node pool of a search: BnbNode and BinNode records handed out by index
// from two arrays that grow by doubling, with intrusive free lists (a free
// node's parent field and a free BinNode's next field link the lists).
#include <cstring>

#include "bnb/tree/tree.h"
#include "bnb/tree/tree_alloc.h"
#include "clib/base/model.h"
#include "varko.h"

float mod_float(int32_t word) {
  float f;
  std::memcpy(&f, &word, sizeof f);
  return f;
}

int32_t mod_word(float value) {
  int32_t w;
  std::memcpy(&w, &value, sizeof w);
  return w;
}

bool tree_model_col_bounds(const Model *model, int j, double *lb, double *ub) {
  if (!model || j < 0 || j >= model->nVars || !model->padL || !model->padU) return false;
  *lb = model->padL[j];
  *ub = model->padU[j];
  return true;
}

int node_create_NodePool(NodePool *pool, int capacity, int print_level, int branch_dir, int num_bin, Model *model) {
  std::memset(pool, 0, sizeof *pool);
  pool->free_head = -1;
  pool->bin_free_head = -1;
  pool->print_level = print_level;
  pool->branch_dir = branch_dir;
  pool->num_bin = num_bin;
  pool->model = model;
  if (capacity > 0) {
    if (tree_calloc(&pool->nodes, (uint64_t)capacity)) return 2001;
    pool->capacity = capacity;
    int bins = num_bin <= 3 ? 100 : capacity;
    if (tree_calloc(&pool->bin_nodes, (uint64_t)bins)) {
      VQIFree(&pool->nodes);
      pool->capacity = 0;
      return 2001;
    }
    pool->bin_capacity = bins;
  }
  return 0;
}

void node_destroy_NodePool(NodePool *pool) {
  if (!pool) return;
  VQIFree(&pool->nodes);
  VQIFree(&pool->bin_nodes);
  std::memset(pool, 0, sizeof *pool);
  pool->free_head = -1;
  pool->bin_free_head = -1;
}

BnbNode *node_get_pool_node(NodePool *pool, int index) {
  if (!pool || index < 0 || index >= pool->used) return nullptr;
  return &pool->nodes[index];
}

namespace {

// One record array of the pool with its free list: the node array (linked
// through parent) or the BinNode array (linked through next).
template <class Rec>
struct RecordList {
  Rec *&recs;
  int32_t &used, &capacity, &free_head, &free_count;
  int32_t Rec::*link;
  const char *what;
};

template <class Rec>
int resize_records(NodePool *pool, RecordList<Rec> rl, int capacity) {
  if (capacity <= rl.capacity) return 0;
  if (tree_realloc(&rl.recs, (uint64_t)capacity)) return 2001;
  std::memset(static_cast<void *>(rl.recs + rl.capacity), 0, sizeof(Rec) * (size_t)(capacity - rl.capacity));
  VQlogmod(pool->model, pool->print_level > 1, "\nIncrease %s pool size from =%u to %u \n\n", rl.what,
           (unsigned)rl.capacity, (unsigned)capacity);
  rl.capacity = capacity;
  return 0;
}

// Last freed first; otherwise the next record past the high-water mark, the
// array doubling when it is full.
template <class Rec>
int take_record(NodePool *pool, RecordList<Rec> rl, int first_capacity, int *out) {
  int idx;
  if (rl.free_count > 0 && rl.free_head >= 0) {
    idx = rl.free_head;
    rl.free_head = rl.recs[idx].*rl.link;
    --rl.free_count;
  } else {
    if (rl.used >= rl.capacity) {
      int64_t cap = rl.capacity > 0 ? 2 * (int64_t)rl.capacity : first_capacity;
      if (cap > 0x7fffffff || resize_records(pool, rl, (int)cap)) return 2001;
    }
    idx = rl.used++;
  }
  *out = idx;
  return 0;
}

RecordList<BnbNode> node_list(NodePool *p) {
  return {p->nodes, p->used, p->capacity, p->free_head, p->free_count, &BnbNode::parent, "node"};
}

RecordList<BinNode> bin_list(NodePool *p) {
  return {p->bin_nodes, p->bin_used, p->bin_capacity, p->bin_free_head, p->bin_free_count, &BinNode::next, "bin node"};
}

}  // namespace

int node_resize_NodePool(NodePool *pool, int capacity) { return resize_records(pool, node_list(pool), capacity); }

int node_get_freeNode(NodePool *pool, int *out) {
  if (take_record(pool, node_list(pool), 1024, out)) return 2001;
  BnbNode *n = &pool->nodes[*out];
  n->bin_list = -1;
  n->branch_flags = 0;
  return 0;
}

int node_resize_binNodePool(NodePool *pool, int capacity) { return resize_records(pool, bin_list(pool), capacity); }

int node_get_freebinNode(NodePool *pool, int *out) {
  if (take_record(pool, bin_list(pool), 100, out)) return 2001;
  pool->bin_nodes[*out].next = -1;
  return 0;
}

int node_free_binNode(NodePool *pool, int index) {
  if (index < 0 || index >= pool->bin_used) return -1;
  int next = pool->bin_nodes[index].next;
  pool->bin_nodes[index].next = pool->bin_free_head;
  pool->bin_free_head = index;
  ++pool->bin_free_count;
  return next;
}

void node_free_Node(NodePool *pool, int node) {
  if (node < 0 || node >= pool->used) return;
  BnbNode *n = &pool->nodes[node];
  int b = n->bin_list;
  while (b >= 0) b = node_free_binNode(pool, b);
  n->bin_list = -1;
  n->flags = 0;
  n->parent = pool->free_head;
  pool->free_head = node;
  ++pool->free_count;
}

void node_initialize(BnbNode *node, const BnbNode *parent, int depth, NodePool *pool) {
  if (parent) {
    node->parent = node_index(pool, parent);
    node->basis = parent->basis;
    node->est_degradation = parent->est_degradation;
    node->num_frac = parent->num_frac;
    node->bound = parent->bound;
  } else {
    node->parent = -1;
    node->basis = -1;
    node->num_frac = 1;
    node->est_degradation = 0;
  }
  node->branch_frac = 0;
  node->depth = depth;
  node->first_child = -1;
  node->second_child = -1;
  node->flags = 0;
  node->lp_flags = 0;
  node->mod = NodeModification{};
}
