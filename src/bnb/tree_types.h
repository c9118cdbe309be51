// Records of the branch-and-bound tree that the search record embeds: the
// node pool with its node and fixing-chain records, the open-node heap with
// its delay pool, the pool of packed node bases and the snapshot of the
// working LP's solution. Nodes are always referred to by index, so the pools
// may move their arrays when they grow.
#pragma once

#include <cstdint>

struct Model;
struct BnbContext;
struct SymInfo;

// A node's own modification of the working LP (kind codes: 1 integer upper
// bound, 2 integer lower bound, 3 right-hand side, 5 GUB bound, 6 GUB son,
// 7 constraint type or cut activation, 8/9 continuous upper/lower bound,
// 10-12 cut row activated as <=, >=, =, 15/16 coefficient raised/lowered).
struct NodeModification {
  int32_t old_value;  // float bits for kinds 8, 9, 15, 16
  int32_t new_value;
  int32_t index;
  int32_t index2;     // while the node is queued in a heap: its heap position
  int8_t kind;
};

// Node flag bits (BnbNode::flags).
enum : uint8_t {
  NODE_IN_DIVE_LIST = 0x01,
  NODE_IN_HEAP = 0x02,
  NODE_BENIGN = 0x04,
  NODE_INSERTED = 0x20,
  NODE_HAS_FIRST = 0x40,
  NODE_HAS_SECOND = 0x80,
};

struct BnbNode {
  int32_t parent;        // -1 for a root; next free record while free
  int32_t first_child;
  int32_t second_child;
  int32_t depth;
  double bound;          // LP bound, minimisation form
  int16_t num_frac;
  float branch_frac;
  float est_degradation;
  NodeModification mod;
  uint8_t flags;
  int32_t branch_flags;  // 0x2 son of an ordinary variable branch, 0x4 orbital mark
  uint8_t lp_flags;
  int32_t basis;         // basis-pool slot, -1 none
  int32_t bin_list;      // first BinNode of the node's chain, -1 none
};

// One fixing of a node's chain: k >= 0 raises column k to 1, -(k+1) lowers
// it to 0, k >= ncols fixes the slack of row k - ncols.
struct BinNode {
  int32_t entry;
  int32_t next;
};

struct NodePool {
  int32_t used;
  int32_t capacity;
  BnbNode *nodes;
  int32_t free_head;
  int32_t branch_dir;
  int32_t *int_index;
  int16_t *col_class;
  int32_t num_bin;
  int32_t free_count;
  int32_t print_level;
  Model *model;
  double cmp_offset;
  int32_t bin_used;
  int32_t bin_capacity;
  int32_t bin_free_count;
  int32_t bin_free_head;
  BinNode *bin_nodes;
  BnbContext *owner;
};

// Node comparator: nonzero when a is to leave the heap before b.
using NodeCompareFn = int (*)(const BnbNode *a, const BnbNode *b, const NodePool *pool);
// Level of a node for the delay pool.
using NodeLevelFn = int32_t (*)(BnbContext *ctx, const BnbNode *node, const NodePool *pool);

struct NodeDelayEntry {
  int32_t node;
  int32_t level;
};

struct NodeHeap {
  int32_t initial_capacity;
  int32_t size;
  int32_t capacity;
  int32_t *entries;
  NodeCompareFn compare;
  int32_t level_limit;
  int32_t level_threshold;
  int32_t delay_count;
  int32_t delay_min_first;
  int32_t delay_capacity;
  NodeDelayEntry *delay_entries;
  NodeLevelFn level_fn;
};

struct BasisPool {
  // Fixed (bit-packed) layout.
  uint8_t *slots;
  int32_t capacity;
  int32_t used;
  int32_t *free_slots;
  int32_t *slot_rows;
  int32_t free_count;
  int32_t slot_bytes;
  int32_t max_rows;
  // List layout.
  int32_t *store;
  int32_t *slot_table;
  int32_t *list_free;
  int32_t *refcount;     // per slot, both layouts: 32-bit so a widely shared slot is never freed early
  int32_t list_free_count;
  int32_t slot_capacity;
  int32_t store_capacity;
  int32_t freed_ints;
  int32_t slots_used;
  int32_t store_used;
  int32_t fixed;
  int32_t list_mode;
};

struct NodeLpSolution {
  double objective;
  double *primal;         // block of 2*num_cols + 2*num_rows doubles
  double *slacks;
  double *reduced_costs;
  double *duals;
  double pinfeas, dinfeas;
  int32_t num_cols, num_rows;
  int32_t num_cuts;
  double dual_bound;
  int32_t rhs_changed;
  int32_t want_barrier;
  int32_t has_barrier;
  int32_t barrier_status;
  double barrier_distance;
  double barrier_pobj, barrier_dobj;
  double *barrier_primal;  // block of 2*num_cols + num_rows doubles
  double *barrier_slacks;
  double *barrier_rc;
  double *barrier_duals;   // num_rows + num_cuts + 1 (owned)
  double barrier_pinfeas, barrier_dinfeas;
  double info_a, info_b;
};

// ---- Operations the search record's load and unload use ---------------------
BnbNode *node_get_pool_node(NodePool *pool, int index);
void node_destroy_NodePool(NodePool *pool);
void node_destroy_BasicPool(BasisPool *pool);
void heap_unload(NodeHeap *heap);
int solution_initialize(NodeLpSolution *sol, int ncols, int nrows, int with_duals,
                        int with_basis);
void solution_unload(NodeLpSolution *sol);
int node_fathom_dead(BnbNode *node, BnbContext *ctx);
int bnb_VQmodifyLowerBounds(BnbContext *ctx, int n, int *cols, double *vals);
int bnb_VQmodifyUpperBounds(BnbContext *ctx, int n, int *cols, double *vals);
void VQIdeleteSymInfo(SymInfo **sym);
