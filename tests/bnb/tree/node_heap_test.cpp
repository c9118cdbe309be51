// Open-node heap: order under removal from inside, growth, the delay pool
// and its refill, benign nodes, rule exchange; and the comparison rules on
// the cases that decide between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "bnb/tree/tree.h"

namespace {

// A pool of n nodes whose bounds are given; the level of a node for the
// delay pool is its depth.
struct HeapFixture {
  NodePool pool{};
  NodeHeap heap{};

  explicit HeapFixture(int n, int level_limit = 0, NodeCompareFn cmp = node_smallestBound) {
    EXPECT_EQ(node_create_NodePool(&pool, n, 0, 0, 0, nullptr), 0);
    for (int k = 0; k < n; ++k) {
      int idx;
      EXPECT_EQ(node_get_freeNode(&pool, &idx), 0);
      node_initialize(&pool.nodes[idx], nullptr, 0, &pool);
    }
    EXPECT_EQ(heap_initialize(&heap, cmp, depth_level, level_limit), 0);
  }
  ~HeapFixture() {
    heap_unload(&heap);
    node_destroy_NodePool(&pool);
  }
  static int32_t depth_level(BnbContext *, const BnbNode *n, const NodePool *) { return n->depth; }
  BnbNode &node(int k) { return pool.nodes[k]; }
};

TEST(NodeHeap, KeepsTheBestOnTopUnderRemovalsFromInside) {
  const int n = 400;
  HeapFixture f(n);
  std::mt19937 g(5);
  for (int k = 0; k < n; ++k) f.node(k).bound = (double)(g() % 1000);
  for (int k = 0; k < n; ++k) ASSERT_EQ(heap_insert(&f.heap, k, &f.pool), 0);
  // Remove a third of the nodes from arbitrary positions, then extract all.
  std::set<int> removed;
  for (int k = 0; k < n; k += 3) {
    ASSERT_EQ(heap_find_and_remove(&f.heap, k, &f.pool), 0);
    EXPECT_FALSE(f.node(k).flags & NODE_IN_HEAP);
    removed.insert(k);
  }
  EXPECT_EQ(heap_find_and_remove(&f.heap, 0, &f.pool), 0) << "a node no longer queued";
  double last = -1;
  int count = 0, out = -1;
  while (!heap_isEmpty(&f.heap)) {
    ASSERT_EQ(heap_extractBest(&f.heap, &out, &f.pool), 0);
    EXPECT_FALSE(removed.count(out));
    EXPECT_GE(f.node(out).bound, last);
    last = f.node(out).bound;
    ++count;
  }
  EXPECT_EQ(count, n - (int)removed.size());
  EXPECT_EQ(heap_extractBest(&f.heap, &out, &f.pool), 2002);
}

TEST(NodeHeap, RemovalMovesTheLastEntryUpWhenItBeatsTheParent) {
  // Heap of bounds [0 | 10, 1 | 11, 12, 2, 3]: removing 11 (position 3)
  // brings 3 into its place below 10, so it must rise above 10.
  HeapFixture f(7);
  double bounds[7] = {0, 10, 1, 11, 12, 2, 3};
  for (int k = 0; k < 7; ++k) f.node(k).bound = bounds[k];
  for (int k = 0; k < 7; ++k) ASSERT_EQ(heap_insert(&f.heap, k, &f.pool), 0);
  ASSERT_EQ(f.heap.entries[3], 3);
  ASSERT_EQ(heap_find_and_remove(&f.heap, 3, &f.pool), 0);
  for (int p = 1; p < f.heap.size; ++p)
    EXPECT_LE(f.node(f.heap.entries[(p - 1) / 2]).bound, f.node(f.heap.entries[p]).bound) << "position " << p;
  for (int p = 0; p < f.heap.size; ++p) EXPECT_EQ(f.node(f.heap.entries[p]).mod.index2, p);
}

TEST(NodeHeap, GrowsAndRejectsStalePositions) {
  HeapFixture f(32002);
  EXPECT_EQ(f.heap.capacity, 32001);
  for (int k = 0; k < 32002; ++k) ASSERT_EQ(heap_insert(&f.heap, k, &f.pool), 0);
  EXPECT_EQ(f.heap.capacity, 64003);
  int p = f.node(5).mod.index2;
  f.node(5).mod.index2 = p == 0 ? 1 : 0;
  EXPECT_EQ(heap_find_and_remove(&f.heap, 5, &f.pool), 2004);
  f.node(5).mod.index2 = 40000;
  EXPECT_EQ(heap_find_and_remove(&f.heap, 5, &f.pool), 2003);
  f.node(5).mod.index2 = p;
  EXPECT_EQ(heap_find_and_remove(&f.heap, 5, &f.pool), 0);
}

TEST(NodeHeap, DelayPoolHoldsFarNodesAndRefills) {
  // Level limit 5: levels above 5 wait in the delay pool.
  HeapFixture f(6, 5);
  int levels[6] = {6, 3 + 5 + 1, 3, 20, 9, 8};  // as depths
  for (int k = 0; k < 6; ++k) f.node(k).depth = levels[k];
  ASSERT_EQ(heap_insert(&f.heap, 0, &f.pool), 0);
  EXPECT_EQ(f.heap.size, 0);
  EXPECT_EQ(f.heap.delay_count, 1);
  EXPECT_FALSE(heap_isEmpty(&f.heap));
  EXPECT_TRUE(f.node(0).flags & NODE_IN_HEAP);
  EXPECT_EQ(f.node(0).mod.index2, -1);
  // Put in levels 9, 3 (3 is kept in the heap: not above the threshold).
  ASSERT_EQ(heap_insert(&f.heap, 1, &f.pool), 0);
  ASSERT_EQ(heap_insert(&f.heap, 2, &f.pool), 0);
  EXPECT_EQ(f.heap.size, 1);
  int out;
  ASSERT_EQ(heap_extractBest(&f.heap, &out, &f.pool), 0);
  EXPECT_EQ(out, 2);
  // Only the delay pool holds nodes: smallest level 6, threshold 11, all of
  // levels 6 and 9 come out.
  ASSERT_EQ(heap_extractBest(&f.heap, &out, &f.pool), 0);
  EXPECT_EQ(f.heap.level_threshold, 11);
  EXPECT_EQ(f.heap.delay_count, 0);
  ASSERT_EQ(heap_extractBest(&f.heap, &out, &f.pool), 0);
  EXPECT_TRUE(heap_isEmpty(&f.heap));
}

TEST(NodeHeap, RefillKeepsTooFarNodesOrSuspendsDelaying) {
  {
    HeapFixture f(3, 5);
    f.heap.level_threshold = 2;
    int lv[3] = {3, 9, 8};
    for (int k = 0; k < 3; ++k) {
      f.node(k).depth = lv[k];
      ASSERT_EQ(heap_insert(&f.heap, k, &f.pool), 0);
    }
    ASSERT_EQ(f.heap.delay_count, 3);
    int out;
    ASSERT_EQ(heap_extractBest(&f.heap, &out, &f.pool), 0);  // threshold 3 + 5
    EXPECT_EQ(f.heap.level_threshold, 8);
    EXPECT_EQ(f.heap.delay_count, 1) << "level 9 stays delayed";
    EXPECT_EQ(f.heap.delay_entries[0].node, 1);
    EXPECT_EQ(f.node(1).mod.index2, -1);
  }
  {
    HeapFixture f(2, 5);
    f.heap.level_threshold = 2;
    f.node(0).depth = 20;
    f.node(1).depth = 30;
    ASSERT_EQ(heap_insert(&f.heap, 0, &f.pool), 0);
    ASSERT_EQ(heap_insert(&f.heap, 1, &f.pool), 0);
    int out;
    ASSERT_EQ(heap_extractBest(&f.heap, &out, &f.pool), 0);  // 25 > 20: all released
    EXPECT_EQ(f.heap.level_threshold, 0);
    EXPECT_EQ(f.heap.delay_count, 0);
    EXPECT_EQ(f.heap.size, 1);
    EXPECT_EQ(heap_update_delay_pool_LB_val(&f.heap, &f.pool), 0);
    EXPECT_EQ(f.heap.level_threshold, 5);
  }
  {
    HeapFixture f(1, 0);
    f.node(0).depth = 1000;
    ASSERT_EQ(heap_insert(&f.heap, 0, &f.pool), 0);
    EXPECT_EQ(f.heap.delay_count, 0) << "level limit 0 never delays";
  }
}

TEST(NodeHeap, BenignNodesComeLastAndRulesCanBeExchanged) {
  HeapFixture f(3, 0, node_largestBound);
  for (int k = 0; k < 3; ++k) {
    f.node(k).bound = k;
    ASSERT_EQ(node_pushBenignNode(&f.heap, &f.node(k), &f.pool), 0);
  }
  int out;
  int last = f.heap.entries[f.heap.size - 1];
  ASSERT_EQ(heap_extractBest(&f.heap, &out, &f.pool), 0);
  EXPECT_EQ(out, last) << "all benign: the last heap entry";
  for (int k = 0; k < 3; ++k) {
    f.node(k).flags &= (uint8_t)~NODE_BENIGN;
    f.node(k).branch_frac = 0.1f * (float)k;  // equal depths: the larger fraction decides
  }
  heap_find_and_remove(&f.heap, (out + 1) % 3, &f.pool);
  heap_find_and_remove(&f.heap, (out + 2) % 3, &f.pool);
  ASSERT_TRUE(heap_isEmpty(&f.heap));
  ASSERT_EQ(heap_crossover(&f.heap, node_smallestBound, &f.pool), 0);
  for (int k = 0; k < 3; ++k) ASSERT_EQ(heap_insert(&f.heap, k, &f.pool), 0);
  ASSERT_EQ(heap_crossover(&f.heap, node_largestBound, &f.pool), 0);
  ASSERT_EQ(heap_extractBest(&f.heap, &out, &f.pool), 0);
  EXPECT_EQ(out, 2);
  ASSERT_EQ(heap_crossover(&f.heap, node_smallestBound, &f.pool), 0);
  ASSERT_EQ(heap_extractBest(&f.heap, &out, &f.pool), 0);
  EXPECT_EQ(out, 0);
}

TEST(NodeCompare, RulesOnDecidingCases) {
  NodePool pool{};
  ASSERT_EQ(node_create_NodePool(&pool, 4, 0, 0, 0, nullptr), 0);
  BnbNode a{}, b{};
  node_initialize(&a, nullptr, 3, &pool);
  node_initialize(&b, nullptr, 3, &pool);
  // Bounds within min(h, 1e-8)(|B|+1) are not ordered by bound.
  a.bound = 100.0;
  b.bound = 100.0 + 5e-7;
  a.num_frac = 2;
  b.num_frac = 30;
  EXPECT_TRUE(node_smallestBound(&a, &b, &pool)) << "fewer fractional columns";
  EXPECT_FALSE(node_smallestBound(&b, &a, &pool));
  b.bound = 101;
  b.num_frac = 2;
  EXPECT_TRUE(node_smallestBound(&a, &b, &pool));
  b.branch_frac = 0.5f;  // equal depths, larger bound: the direction tie-break
  EXPECT_TRUE(node_largestBound(&b, &a, &pool));
  a.depth = 9;
  EXPECT_TRUE(node_depthfirst_smallestBound(&a, &b, &pool));
  // Estimates: bound plus degradation.
  a.est_degradation = 5;
  EXPECT_FALSE(node_bestEstimate(&a, &b, &pool));
  EXPECT_TRUE(node_worstEstimate(&a, &b, &pool));
  // A benign node comes after any other.
  a.flags |= NODE_BENIGN;
  EXPECT_FALSE(node_largestBound(&a, &b, &pool));
  EXPECT_TRUE(node_largestBound(&b, &a, &pool));
  EXPECT_EQ(node_compare_for_mode(0), node_smallestBound);
  EXPECT_EQ(node_compare_for_mode(7), node_worstEstimate);
  EXPECT_EQ(node_compare_for_mode(9), node_smallestBound);
  node_destroy_NodePool(&pool);
}

}  // namespace
