// Conflict graph: literal numbering, adding with the duplicate check and the
// slot limit, reuse of freed slots, removing edges and literals, compaction
// and copying through a column map.
#include <gtest/gtest.h>

#include <vector>

#include "bnb/cgraph.h"

namespace {

std::vector<int> adj(const cgraph *g, int v) {
  int n = 0;
  cgraph_get_adj_edges(g, v, &n, nullptr);
  std::vector<int> out(static_cast<size_t>(n));
  cgraph_get_adj_edges(g, v, &n, out.data());
  return out;
}

}  // namespace

TEST(Cgraph, AddCheckAndLimits) {
  cgraph *g = cgraph_create(3, 2);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(cgraph_add_edge(g, 6, 0, 0, 0), 0);  // literals 0..5
  EXPECT_EQ(cgraph_add_edge(g, -1, 0, 0, 0), 0);
  EXPECT_EQ(cgraph_add_edge(g, 0, 1, 1, 0), 1);
  EXPECT_EQ(cgraph_add_edge(g, 0, 1, 1, 0), 2);
  EXPECT_EQ(cgraph_add_edge(g, 0, 2, 0, 0), 1);
  EXPECT_EQ(cgraph_add_edge(g, 0, 3, 0, 0), 1);  // grows past 2 edges
  EXPECT_EQ(adj(g, 0), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(cgraph_num_egdes(g), 6);
  EXPECT_EQ(cgraph_add_edge(g, 4, 5, 0, 10), 1);  // 8 live slots
  EXPECT_EQ(cgraph_add_edge(g, 1, 5, 0, 10), 0);  // the limit admits 8
  EXPECT_EQ(cgraph_exsist_egde(g, 5, 4), 1);
  EXPECT_EQ(cgraph_exsist_egde(g, 9, 4), 0);
  cgraph_destroy(&g);
  EXPECT_EQ(g, nullptr);
  cgraph_destroy(&g);
}

TEST(Cgraph, DeleteReuseAndCompact) {
  cgraph *g = cgraph_create(3, 10);
  ASSERT_NE(g, nullptr);
  cgraph_add_edge(g, 0, 1, 0, 0);
  cgraph_add_edge(g, 0, 2, 0, 0);
  cgraph_add_edge(g, 1, 4, 0, 0);
  EXPECT_EQ(cgraph_delete_egde(g, 2, 0), 1);
  EXPECT_EQ(cgraph_delete_egde(g, 2, 0), 0);
  EXPECT_EQ(g->nfree, 2);
  const int high = g->nslots;
  cgraph_add_edge(g, 2, 3, 0, 0);  // one freed slot reused, one new
  EXPECT_EQ(g->nfree, 1);
  EXPECT_EQ(g->nslots, high + 1);
  // Removing literal 1 with its complement 4 clears both.
  cgraph_delete_vertex(g, 1, 1);
  EXPECT_TRUE(adj(g, 1).empty());
  EXPECT_TRUE(adj(g, 4).empty());
  EXPECT_TRUE(adj(g, 0).empty());
  EXPECT_EQ(adj(g, 3), (std::vector<int>{2}));
  const int edges = cgraph_num_egdes(g);
  cgraph_fit_current_size(g);
  EXPECT_EQ(g->nfree, 0);
  EXPECT_EQ(g->nslots, edges);
  EXPECT_EQ(cgraph_num_egdes(g), edges);
  EXPECT_EQ(adj(g, 3), (std::vector<int>{2}));
  EXPECT_EQ(adj(g, 2), (std::vector<int>{3}));
  cgraph_destroy(&g);
}

TEST(Cgraph, CopyThroughMap) {
  cgraph *src = cgraph_create(3, 10), *dst = cgraph_create(2, 1);
  ASSERT_NE(src, nullptr);
  ASSERT_NE(dst, nullptr);
  cgraph_add_edge(src, 0, 1, 0, 0);      // kept: 0 -> 1, 1 -> 0
  cgraph_add_edge(src, 2, 0, 0, 0);      // column 2 dropped
  cgraph_add_edge(src, 1 + 3, 5, 0, 0);  // complement of 1 with complement of 2: dropped
  cgraph_add_edge(src, 0 + 3, 1, 0, 0);  // complement of 0 with 1
  const int map[3] = {1, 0, -1};
  cgraph_copy(dst, src, map, 1);
  EXPECT_EQ(cgraph_num_egdes(dst), 4);
  EXPECT_EQ(cgraph_exsist_egde(dst, 1, 0), 1);
  EXPECT_EQ(cgraph_exsist_egde(dst, 1 + 2, 0), 1);
  cgraph_destroy(&src);
  cgraph_destroy(&dst);
}
