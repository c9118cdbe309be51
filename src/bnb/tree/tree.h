// Operations of the branch-and-bound tree: the node and binary-fixing pools
// and the tree links, the open-node heap and its comparison rules, the basis
// pool, node modifications and the move of the working LP between nodes,
// node bounds and the LP snapshot, the tree start and node-LP set-up, and the
// branching driver with variable selection, pseudocosts, fixing before
// branching and the objective cut. The records live in bnb/tree_types.h.
#pragma once

#include <cstdint>

#include "bnb/tree_types.h"

struct lpdata;

// Modification kinds.
enum : int8_t {
  MOD_NONE = 0,
  MOD_INT_UB = 1,
  MOD_INT_LB = 2,
  MOD_RHS = 3,
  MOD_GUB = 5,
  MOD_GUB_SON = 6,
  MOD_CONTYPE = 7,
  MOD_CONT_UB = 8,
  MOD_CONT_LB = 9,
  MOD_CUT_LE = 10,
  MOD_CUT_GE = 11,
  MOD_CUT_EQ = 12,
  MOD_COEF_GE = 15,
  MOD_COEF_LE = 16,
};

// Bits of BnbNode::branch_flags.
enum : int32_t {
  NODE_BRANCH_VARSON = 0x2,
  NODE_BRANCH_ORBITAL = 0x4,
};

// Integer bounds standing for infinity, and the limits past which a bound
// counts as infinite in the bound tests.
constexpr int32_t INT_BOUND_INF = 2147483647;
constexpr int32_t INT_BOUND_MINF = -2147483647 - 1;
constexpr int32_t INT_BOUND_BIG = 2147483645;
constexpr int32_t INT_BOUND_MBIG = -2147483646;

// The float form of a modification word (kinds 8, 9, 15, 16).
float mod_float(int32_t word);
int32_t mod_word(float value);

// ---- Node pool and tree ----------------------------------------------------
int node_create_NodePool(NodePool *pool, int capacity, int print_level, int branch_dir, int num_bin, Model *model);
int node_get_freeNode(NodePool *pool, int *out);
int node_resize_NodePool(NodePool *pool, int capacity);
void node_free_Node(NodePool *pool, int node);
int node_get_freebinNode(NodePool *pool, int *out);
int node_resize_binNodePool(NodePool *pool, int capacity);
// Frees one BinNode and returns the next index of its chain.
int node_free_binNode(NodePool *pool, int index);
void node_initialize(BnbNode *node, const BnbNode *parent, int depth, NodePool *pool);
int node_make_contra_node(int node, BnbContext *ctx, int *out, int depth);
void node_insert_parent(int node, int new_node, BnbContext *ctx, int merge);
void node_switch_children(int from, int to, BnbContext *ctx);
void node_transfer_bin_node(int from, int to, BnbContext *ctx);
int node_delete_from_tree(int node, BnbContext *ctx);
// 0, or 2015 when the parent does not link the child (the tree is broken;
// nothing is changed).
int node_removeChild(BnbNode *parent, int child, NodePool *pool);
int node_remove(BnbNode *node, BnbContext *ctx);
int node_fathom(BnbNode *node, BnbContext *ctx);
int node_fathom_rec(BnbNode *node, BnbContext *ctx);
int node_pushBenignNode(NodeHeap *heap, BnbNode *node, NodePool *pool);
// Index of a record of the pool.
inline int node_index(const NodePool *pool, const BnbNode *node) { return node ? (int)(node - pool->nodes) : -1; }

// ---- Open-node heap -----------------------------------------------------------
int heap_initialize(NodeHeap *heap, NodeCompareFn compare, NodeLevelFn level_fn, int level_limit);
int heap_insert(NodeHeap *heap, int node, NodePool *pool);
int heap_extractBest(NodeHeap *heap, int *out, NodePool *pool);
int heap_find_and_remove(NodeHeap *heap, int node, NodePool *pool);
int heap_isEmpty(const NodeHeap *heap);
int heap_crossover(NodeHeap *heap, NodeCompareFn compare, NodePool *pool);
int heap_update_delay_pool_LB_val(NodeHeap *heap, NodePool *pool);

int node_smallestBound(const BnbNode *a, const BnbNode *b, const NodePool *pool);
int node_smallestBound2(const BnbNode *a, const BnbNode *b, const NodePool *pool);
int node_largestBound(const BnbNode *a, const BnbNode *b, const NodePool *pool);
int node_depthfirst_smallestBound(const BnbNode *a, const BnbNode *b, const NodePool *pool);
int node_bestEstimate(const BnbNode *a, const BnbNode *b, const NodePool *pool);
int node_worstEstimate(const BnbNode *a, const BnbNode *b, const NodePool *pool);
// The comparison rule of a node-selection mode (0 counts as 4).
NodeCompareFn node_compare_for_mode(int mode);

// ---- Basis pool ---------------------------------------------------------------
int node_create_BasicPool(BasisPool *pool, int size, int n, int rows, int extra);
int node_get_free_basic(BasisPool *pool, int length, int growth);
// Record length (integers) of a basis in the list layout, and whether mode 1
// (upper-bound exceptions listed) lists fewer columns.
int node_basis_record_length(const BasisPool *pool, const int *cstat, const int *rstat, int rows, int n, int *mode1);
int node_pack_basic(BasisPool *pool, int slot, const int *cstat, const int *rstat, int rows, int n, int length,
                    int mode1);
int node_unpack_basic(BasisPool *pool, int slot, int *cstat, int *rstat, int rows, int n, int *stored_rows,
                      const Model *model);
int node_usebasic(const BasisPool *pool, int slot);
void node_inc_usebasic(BasisPool *pool, int slot);
void node_dec_usebasic(BasisPool *pool, int slot);
void node_make_basic_free(BasisPool *pool, int slot);
void reload_basis(BnbContext *ctx, int node, int enable, int *cstat, int *rstat);
// Releases the node's reference to its stored basis and frees the slot when
// no node refers to it any more; the node's basis becomes -1.
void bnb_free_basic(BnbContext *ctx, int node);
// Frees what the tree search added to the search record.
void tree_unload(BnbContext *ctx);

// ---- Node modifications and node LP ------------------------------------------
int apply_modification(BnbNode *node, BnbContext *ctx, int deferred, int adjust, int chain);
int undo_modification(BnbNode *node, BnbContext *ctx, int deferred, int adjust, int chain);
int apply_bin_modification(BnbNode *node, BnbContext *ctx, int deferred, int adjust);
int undo_bin_modification(BnbNode *node, BnbContext *ctx, int deferred, int adjust);
int apply_bin_node_modification(int bin, BnbContext *ctx, int deferred, int adjust, int *infeasible);
int undo_modification_j(BnbNode *node, BnbContext *ctx, int deferred, int adjust, int chain, int col);
int undo_bin_modification_j(BnbNode *node, BnbContext *ctx, int deferred, int adjust, int col);
int upperbound_apply(NodeModification *r, BnbContext *ctx, int deferred, int adjust, int *infeasible);
int lowerbound_apply(NodeModification *r, BnbContext *ctx, int deferred, int adjust, int *infeasible);
int upperbound_undo(NodeModification *r, BnbContext *ctx, int deferred, int adjust);
int lowerbound_undo(NodeModification *r, BnbContext *ctx, int deferred, int adjust);
int bnb_update_bounds_stack(BnbContext *ctx, double *buffer);
// Moves the working LP from node p to node t; the first node whose bounds
// cross goes to *infeasible (-1 none). 0, 2001, or 2015 when a change of the
// working model failed (the LP then does not match the node).
int node_constructLP(int p, int t, BnbContext *ctx, int *infeasible);

// ---- Node bounds and LP snapshot ----------------------------------------------
int bound_updateLocalBounds(BnbContext *ctx, int node, int *candidate, double x);
int bound_dead_updateLocalBounds(BnbContext *ctx, int node, int *candidate);
double bnb_local_bound_obj(BnbContext *ctx, double bound);
double bnb_local_bound_obj_objstep(BnbContext *ctx, double bound, double step);
double bnb_global_bound_obj(BnbContext *ctx, double bound);
double bnb_cal_non_tree_objbound(BnbContext *ctx, int part);
void bnb_setup_sc_constrains(BnbContext *ctx);
int bnb_restore_sc_constrains(BnbContext *ctx);
int solution_load(NodeLpSolution *sol, BnbContext *ctx, int with_rc, int *basis_buffer);

// ---- Search services the tree uses ------------------------------------------------
// Unpacks the node's stored basis and loads it into the working model.
int bnb_loadbasic_pool(BnbContext *ctx, int node, int *cstat, int *rstat, int caller);
int bnb_increase_work(BnbContext *ctx);
int bnb_restore_int_bounds(BnbContext *ctx, const int32_t *lo, const int32_t *up, int32_t *s1, int32_t *s2,
                           int lp_too);
double bnb_get_globalbound_opt(BnbContext *ctx);
// Negative (-(row+1)) when a row cannot be met under the bounds, else 0.
// Lowers the per-row slack bounds to the largest slack (surplus for a >=
// row) the activity bounds of each inequality allow under the column bounds
// lb, ub: rounded down for an integer slack, 0 for a row every optimum meets
// with equality; values of 1e8 or more are not kept. with_cuts also lets the
// cut pool recompute the slack bounds of its cuts. A bound only decreases.
void bnb_set_slack_bounds(BnbContext *ctx, const double *lb, const double *ub, int with_cuts);
int bnb_test_infeas_rows(BnbContext *ctx, lpdata *lp, void *unused, const double *lb, const double *ub, int mode,
                         double ftol, double ztol);
