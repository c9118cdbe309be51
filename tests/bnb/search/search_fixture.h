// A search record loaded over a model, as the MIP entry loads it, for the
// search tests; unloaded when it goes out of scope.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "bnb/tree/tree_internal.h"
#include "../mip_fixture.h"

#include "bnb/bnb_context.h"
#include "clib/base/model.h"

struct LoadedSearch {
  std::unique_ptr<BnbContext> holder{new BnbContext{}};
  BnbContext *ctx = holder.get();
  char buf[BNB_MSG_BUF_SIZE];
  int rc;
  explicit LoadedSearch(Model *m, int print = 0)
      : rc(bnb_load(holder.get(), m, nullptr, m->BandBPam, m->BandBPam, lt_get_cputime(), print, 0, lt_get_cputime(),
                    nullptr, buf)) {
    EXPECT_EQ(rc, 0);
  }
  ~LoadedSearch() { bnb_unload(ctx); }
};

// A loaded search over a small model with its tree started, and a helper
// that hangs a son with one bound change below a node and moves the LP there.
struct SmallTree {
  TestEnvModel te;
  std::unique_ptr<LoadedSearch> ls;
  BnbContext *ctx = nullptr;
  int top = -1;
  void load(const DenseMip &d) {
    ASSERT_EQ(load_dense(te.model, d), 0);
    ls = std::make_unique<LoadedSearch>(te.model);
    ctx = ls->ctx;
    ASSERT_EQ(bnb_init_loop(ctx, 0), 0);
    top = tree_top_node(ctx);
    ctx->cur_node = top;
  }
  // A son of p with one bound change in p's first or second slot; not yet
  // applied to the working LP.
  int hang(int p, int kind, int col, int value, bool second) {
    int s;
    EXPECT_EQ(node_get_freeNode(&ctx->nodes, &s), 0);
    BnbNode *n = tnode(ctx, s), *pn = tnode(ctx, p);
    node_initialize(n, pn, pn->depth + 1, &ctx->nodes);
    n->mod.kind = (int8_t)kind;
    n->mod.index = col;
    n->mod.new_value = value;
    int i = ctx->ip.int_index[col];
    n->mod.old_value = kind == MOD_INT_UB ? ctx->ip.int_ub[i] : ctx->ip.int_lb[i];
    if (second) {
      pn->second_child = s;
      pn->flags |= NODE_HAS_SECOND;
    } else {
      pn->first_child = s;
      pn->flags |= NODE_HAS_FIRST;
    }
    return s;
  }
  // A first son, applied: the LP moves there.
  int son(int p, int kind, int col, int value) {
    int s = hang(p, kind, col, value, false);
    apply_modification(tnode(ctx, s), ctx, 0, 0, 1);
    ctx->cur_node = s;
    return s;
  }
  int32_t lb(int col) const { return ctx->ip.int_lb[ctx->ip.int_index[col]]; }
  int32_t ub(int col) const { return ctx->ip.int_ub[ctx->ip.int_index[col]]; }
};

// Binaries x0..x3 with x0 + x3 >= 1 and x1 + x2 <= 2: x3 <= 0 is infeasible
// wherever x0 <= 0 holds, so a branching on x3 can be proven two levels up.
inline DenseMip two_level_model() {
  DenseMip d;
  d.rows = {{1, 0, 0, 1}, {0, 1, 1, 0}};
  d.types = "GL";
  d.rhs = {1, 2};
  d.c = {1, 1, 1, 1};
  d.lb = {0, 0, 0, 0};
  d.ub = {1, 1, 1, 1};
  d.vtypes = "BBBB";
  return d;
}
