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

int node_resize_NodePool(NodePool *pool, int capacity) {
  if (capacity <= pool->capacity) return 0;
  if (tree_realloc(&pool->nodes, (uint64_t)capacity)) return 2001;
  std::memset(pool->nodes + pool->capacity, 0, sizeof(BnbNode) * (size_t)(capacity - pool->capacity));
  VQlogmod(pool->model, pool->print_level > 1, "\nIncrease node pool size from =%u to %u \n\n",
           (unsigned)pool->capacity, (unsigned)capacity);
  pool->capacity = capacity;
  return 0;
}

int node_get_freeNode(NodePool *pool, int *out) {
  int idx;
  if (pool->free_count > 0 && pool->free_head >= 0) {
    idx = pool->free_head;
    pool->free_head = pool->nodes[idx].parent;
    --pool->free_count;
  } else {
    if (pool->used >= pool->capacity) {
      int64_t cap = pool->capacity > 0 ? 2 * (int64_t)pool->capacity : 1024;
      if (cap > 0x7fffffff || node_resize_NodePool(pool, (int)cap)) return 2001;
    }
    idx = pool->used++;
  }
  BnbNode *n = &pool->nodes[idx];
  n->bin_list = -1;
  n->branch_flags = 0;
  *out = idx;
  return 0;
}

int node_resize_binNodePool(NodePool *pool, int capacity) {
  if (capacity <= pool->bin_capacity) return 0;
  if (tree_realloc(&pool->bin_nodes, (uint64_t)capacity)) return 2001;
  VQlogmod(pool->model, pool->print_level > 1, "\nIncrease bin node pool size from =%u to %u \n\n",
           (unsigned)pool->bin_capacity, (unsigned)capacity);
  pool->bin_capacity = capacity;
  return 0;
}

int node_get_freebinNode(NodePool *pool, int *out) {
  int idx;
  if (pool->bin_free_count > 0 && pool->bin_free_head >= 0) {
    idx = pool->bin_free_head;
    pool->bin_free_head = pool->bin_nodes[idx].next;
    --pool->bin_free_count;
  } else {
    if (pool->bin_used >= pool->bin_capacity) {
      int64_t cap = pool->bin_capacity > 0 ? 2 * (int64_t)pool->bin_capacity : 100;
      if (cap > 0x7fffffff || node_resize_binNodePool(pool, (int)cap)) return 2001;
    }
    idx = pool->bin_used++;
  }
  pool->bin_nodes[idx].next = -1;
  *out = idx;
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
