// The weighted ordered tree: lookups, the replace flag, weights, releasing,
// and refusals when memory cannot be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "clib/base/tavl.h"

namespace {

struct Item {
  int key;
  int serial;
};

int g_items = 0;     // items alive
int g_allowed = -1;  // allocations left before the allocator fails (-1: no limit)
int g_serial = 0;

int compare(const void *a, const void *b) {
  const int x = *static_cast<const int *>(a), y = *static_cast<const int *>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}
const void *key(const void *item) { return &static_cast<const Item *>(item)->key; }
void *make(const void *k) {
  ++g_items;
  return new Item{*static_cast<const int *>(k), g_serial++};
}
void free_item(void *item) {
  --g_items;
  delete static_cast<Item *>(item);
}
void *data(void *dest, const void *item) {
  if (dest) *static_cast<int *>(dest) = static_cast<const Item *>(item)->serial;
  return const_cast<void *>(item);
}
void *alloc(size_t n) {
  if (g_allowed == 0) return nullptr;
  if (g_allowed > 0) --g_allowed;
  return std::malloc(n);
}

TEST(WeightedTree, FindsInsertsAndCountsItsItems) {
  g_items = g_serial = 0;
  g_allowed = -1;
  TavlTree *t = tavl_init(compare, key, make, free_item, data, alloc, std::free);
  ASSERT_NE(t, nullptr);
  // Ascending and descending runs keep the tree balanced enough for 2e5 items.
  for (int k = 0; k < 100000; ++k) ASSERT_NE(tavl_insert(t, &k, 0), nullptr);
  for (int k = 199999; k >= 100000; --k) ASSERT_NE(tavl_insert(t, &k, 0), nullptr);
  EXPECT_EQ(tavl_get_weight(t), 200000);
  for (int k : {0, 77777, 150000, 199999}) {
    TavlNode *n = tavl_find(t, &k);
    ASSERT_NE(n, nullptr) << k;
    EXPECT_EQ(static_cast<Item *>(tavl_getdata(t, n, nullptr))->key, k);
  }
  const int missing = 200000;
  EXPECT_EQ(tavl_find(t, &missing), nullptr);
  // Flag 0 with the key present changes nothing; flag 1 adds an equal item
  // after it, and a lookup finds the first.
  const int k5 = 5;
  TavlNode *first = tavl_find(t, &k5);
  EXPECT_EQ(tavl_insert(t, &k5, 0), first);
  EXPECT_EQ(tavl_get_weight(t), 200000);
  TavlNode *second = tavl_insert(t, &k5, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(tavl_get_weight(t), 200001);
  int s1 = -1, s2 = -1;
  tavl_getdata(t, tavl_find(t, &k5), &s1);
  tavl_getdata(t, second, &s2);
  EXPECT_LT(s1, s2);
  tavl_delete_all(t);
  EXPECT_EQ(tavl_get_weight(t), 0);
  EXPECT_EQ(g_items, 0);
  EXPECT_EQ(tavl_find(t, &k5), nullptr);
  ASSERT_NE(tavl_insert(t, &k5, 0), nullptr);
  tavl_destroy(t);
  EXPECT_EQ(g_items, 0);
}

TEST(WeightedTree, MemoryThatRunsOutGivesNoNode) {
  g_items = 0;
  g_allowed = 0;
  EXPECT_EQ(tavl_init(compare, key, make, free_item, data, alloc, std::free), nullptr);
  g_allowed = 2;  // the tree and one node
  TavlTree *t = tavl_init(compare, key, make, free_item, data, alloc, std::free);
  ASSERT_NE(t, nullptr);
  const int a = 1, b = 2;
  EXPECT_NE(tavl_insert(t, &a, 0), nullptr);
  EXPECT_EQ(tavl_insert(t, &b, 0), nullptr);
  EXPECT_EQ(tavl_get_weight(t), 1);
  g_allowed = -1;
  tavl_destroy(t);
  EXPECT_EQ(g_items, 0);
}

}  // namespace
