// A small search record over a loaded integer model, with the node pool and
// heap set up, for the tree tests: columns 0..nbin-1 are binaries, the next
// ones general integers in [0, 20], the last one a free integer column.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/tree/tree.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/alloc.h"
#include "bnb/lt_timer.h"
#include "clib/base/model.h"
#include "../../clib/common/env_fixture.h"

struct TreeFixture {
  TestEnv te;
  Model *model = nullptr;
  std::unique_ptr<BnbContext> holder{new BnbContext{}};
  BnbContext &ctx = *holder;
  int n, m, nbin;
  std::vector<double> glb, gub;
  char msg[BNB_MSG_BUF_SIZE];

  TreeFixture(int nbin_, int ngen, int m_, unsigned seed = 1) : n(nbin_ + ngen + 1), m(m_), nbin(nbin_) {
    model = te.model();
    std::mt19937 g(seed);
    std::vector<double> c(n), l(n, 0.0), u(n), b(m, 10.0);
    std::vector<int> beg(n + 1), rows;
    std::vector<double> vals;
    for (int j = 0; j < n; ++j) {
      c[j] = 1 + (double)(g() % 5);
      u[j] = j < nbin ? 1 : 20;
      beg[j] = (int)rows.size();
      for (int i = 0; i < m; ++i)
        if (g() % 2) rows.push_back(i), vals.push_back(1 + (double)(g() % 4));
    }
    l[n - 1] = -1e30;
    u[n - 1] = 1e30;
    beg[n] = (int)rows.size();
    std::string types(m, 'L'), vtypes(n, 'I');
    for (int j = 0; j < nbin; ++j) vtypes[j] = 'B';
    EXPECT_EQ(VQloadLPData(model, m, n, 1, 0, c.data(), b.data(), types.data(), (int)rows.size(), beg.data(), nullptr,
                           vals.data(), rows.data(), l.data(), u.data()),
              0);
    EXPECT_EQ(VQloadVarType(model, vtypes.data()), 0);
    EXPECT_EQ(bnb_load(&ctx, model, nullptr, model->BandBPam, model->BandBPam, lt_get_cputime(), 0, 0,
                       lt_get_cputime(), nullptr, msg),
              0);
    // Row activity bounds under the root's bounds, as the search sets them
    // up before its tree.
    std::vector<double> rhs_work(m + 1);
    EXPECT_EQ(lpdata_setup_rowbounds2(&ctx.lp, model, rhs_work.data(), 0, ctx.orig_lb, ctx.orig_ub, ctx.ip.int_index,
                                      ctx.ip.int_lb, ctx.ip.int_ub),
              1);
    glb.assign(ctx.orig_lb, ctx.orig_lb + n);
    gub.assign(ctx.orig_ub, ctx.orig_ub + n);
    for (int j = 0; j < n; ++j) EXPECT_EQ(ctx.ip.int_index[j], j) << "integer index of column " << j;
    EXPECT_EQ(node_create_NodePool(&ctx.nodes, 4, 0, 0, nbin, model), 0);
    ctx.nodes.owner = &ctx;
    ctx.nodes.int_index = ctx.ip.int_index;
    EXPECT_EQ(heap_initialize(&ctx.open_heap, node_smallestBound, nullptr, 0), 0);
    EXPECT_EQ(bnb_increase_work(&ctx), 0);
    EXPECT_EQ(tree_ensure_stacks(&ctx), 0);
  }

  ~TreeFixture() { bnb_unload(&ctx); }

  // Integer bounds and flags of a column (integer index = column here).
  int32_t &lb(int j) { return ctx.ip.int_lb[j]; }
  int32_t &ub(int j) { return ctx.ip.int_ub[j]; }
  int32_t &iflags(int j) { return ctx.ip.int_flags[j]; }

  BnbNode &node(int k) { return ctx.nodes.nodes[k]; }

  int new_root() {
    int r;
    EXPECT_EQ(node_get_freeNode(&ctx.nodes, &r), 0);
    node_initialize(&node(r), nullptr, 0, &ctx.nodes);
    node(r).bound = -1e30;
    return r;
  }

  // A son of p at depth + 1 with bound change (kind, col, value), linked in a
  // free child slot of p.
  int son(int p, int kind, int col, int value) {
    int s;
    EXPECT_EQ(node_get_freeNode(&ctx.nodes, &s), 0);
    node_initialize(&node(s), &node(p), node(p).depth + 1, &ctx.nodes);
    node(s).mod.kind = (int8_t)kind;
    node(s).mod.index = col;
    node(s).mod.new_value = value;
    node(s).mod.old_value = kind == MOD_INT_UB ? INT_BOUND_INF : INT_BOUND_MINF;
    if (!(node(p).flags & NODE_HAS_FIRST)) {
      node(p).first_child = s;
      node(p).flags |= NODE_HAS_FIRST;
    } else {
      node(p).second_child = s;
      node(p).flags |= NODE_HAS_SECOND;
    }
    return s;
  }
};

// Tolerant 1e30 test for model bounds.
inline double model_lb(const Model *m, int j) { return m->padL[j]; }
inline double model_ub(const Model *m, int j) { return m->padU[j]; }
