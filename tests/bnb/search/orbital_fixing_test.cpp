// Orbital fixing at a tree node: a node made by hand below the root of a
// loaded search over a model whose four 0-1 columns are all symmetric, and a
// symmetric MIPLIB instance solved with and without it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "bnb/bnb_context.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"
#include "../mip_fixture.h"
#include "search_fixture.h"

namespace {

// max x0 + x1 + x2 + x3 with x_i + x_j <= 1 for every pair: the group
// permutes the four columns freely.
DenseMip four_symmetric() {
  DenseMip d;
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) {
      std::vector<double> r(4, 0.0);
      r[i] = r[j] = 1;
      d.rows.push_back(r);
      d.types += "L";
      d.rhs.push_back(1);
    }
  d.c = {1, 1, 1, 1};
  d.lb = {0, 0, 0, 0};
  d.ub = {1, 1, 1, 1};
  d.vtypes = "BBBB";
  d.sense = -1;
  return d;
}

// A child of the root branching column 0 to v (ordinary branching), made the
// node in process with its change applied.
int branch_child(BnbContext *ctx, int v) {
  int root = ctx->root_node, c = -1;
  EXPECT_EQ(node_get_freeNode(&ctx->nodes, &c), 0);
  BnbNode *n = tnode(ctx, c);
  node_initialize(n, tnode(ctx, root), 1, &ctx->nodes);
  tnode(ctx, root)->first_child = c;
  tnode(ctx, root)->flags |= NODE_HAS_FIRST;
  n->mod.kind = v == 0 ? MOD_INT_UB : MOD_INT_LB;
  n->mod.index = 0;
  n->mod.old_value = v == 0 ? 1 : 0;
  n->mod.new_value = v;
  n->branch_flags |= NODE_BRANCH_VARSON;
  apply_modification(n, ctx, 0, 0, 0);
  ctx->cur_node = c;
  return c;
}

TEST(BnbOrbitalFixing, ColumnsSymmetricToABranchAtZeroAreFixedAtZero) {
  for (int v : {0, 1}) {
    TestEnvModel te;
    ASSERT_EQ(load_dense(te.model, four_symmetric()), 0);
    VQsetModelIntParameter(te.model, VQ_IPARAM_MIP_SYMMETRY_MODE, 2);
    LoadedSearch ls(te.model);
    ASSERT_EQ(ls.rc, 0);
    BnbContext *ctx = ls.ctx;
    ASSERT_EQ(bnb_initialize_symmetry(ctx), 0);
    ASSERT_EQ(ctx->orbital_on, 1);
    ASSERT_EQ(bnb_init_loop(ctx, 0), 0);
    int child = branch_child(ctx, v);
    int count = -1;
    ASSERT_EQ(bnb_orbital_fixing(ctx, &count), 0);
    Model *m = te.model;
    if (v == 0) {
      // Every other column lies in the orbit of column 0: all fixed at 0,
      // each by a closed node inserted between the child and the root.
      EXPECT_EQ(count, 3);
      for (int j = 1; j < 4; ++j) {
        EXPECT_EQ(ctx->ip.int_ub[tree_int_index(ctx, j)], 0) << j;
        EXPECT_EQ(m->padU[j], 0) << j;
      }
      int depth = 0;
      for (int p = tnode(ctx, child)->parent; p != ctx->root_node; p = tnode(ctx, p)->parent) {
        ASSERT_GE(p, 0);
        EXPECT_TRUE(tnode(ctx, p)->flags & NODE_INSERTED);
        EXPECT_EQ(tnode(ctx, p)->mod.kind, MOD_INT_UB);
        ++depth;
      }
      EXPECT_EQ(depth, 3);
    } else {
      // Branched to 1: the stabilizer keeps column 0 apart and nothing on
      // the path is fixed at 0 or fixed at 1 otherwise.
      EXPECT_EQ(count, 0);
      for (int j = 1; j < 4; ++j) EXPECT_EQ(m->padU[j], 1) << j;
    }
  }
}

TEST(BnbOrbitalFixing, SymmetricInstanceReachesItsOptimumWithFewerBranches) {
  if (!miplib_present()) GTEST_SKIP() << "shared MIPLIB 3 data not present";
  int branches[2] = {0, 0};
  for (int mode : {0, 2}) {
    TestEnvModel te;
    ASSERT_EQ(VQreadMPSFile(te.model, (miplib_dir() + "stein27.mps.gz").c_str(), 0), 0);
    VQsetModelIntParameter(te.model, VQ_IPARAM_MIP_SYMMETRY_MODE, mode);
    LoadedSearch ls(te.model);
    ASSERT_EQ(ls.rc, 0);
    ASSERT_EQ(bnb_solve(ls.ctx, 1), 0);
    EXPECT_EQ(te.model->mipsol->MIPstatus, 1);
    EXPECT_NEAR(te.model->mipsol->dObj, 18, 1e-6);
    branches[mode / 2] = ls.ctx->branch_count;
  }
  EXPECT_LT(branches[1], branches[0]);
}

}  // namespace
