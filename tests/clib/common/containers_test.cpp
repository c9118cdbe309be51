// Tests of the dictionary, the linked list and the string buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "clib/common/dict.h"
#include "clib/common/list.h"
#include "clib/common/string_buffer.h"

namespace {

int int_cmp(const void *a, const void *b) {
  int x = *static_cast<const int *>(a), y = *static_cast<const int *>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

std::vector<int> walk(dict *d) {
  std::vector<int> keys;
  for (dnode *n = dict_first(d); n; n = dict_next(d, n))
    keys.push_back(*static_cast<const int *>(dnode_getkey(n)));
  return keys;
}

int gFreed = 0;
void count_free(dnode *n, void *) {
  ++gFreed;
  std::free(n);
}
dnode *plain_alloc(void *) { return static_cast<dnode *>(std::malloc(sizeof(dnode))); }

void delete_each(dict *d, dnode *n, void *) { dict_delete_free(d, n); }

}  // namespace

TEST(Dict, InsertLookupWalkAndDelete) {
  dict *d = dict_create(static_cast<uint64_t>(-1), int_cmp);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(dict_first(d), nullptr);
  EXPECT_EQ(dict_verify(d), 1);
  std::vector<int> keys;
  for (int i = 0; i < 200; ++i) keys.push_back((i * 37) % 200);
  std::vector<dnode *> nodes;
  for (int &k : keys) {
    dnode *n = dnode_create(&k);
    ASSERT_EQ(dict_insert(d, n, &k), 1);
    nodes.push_back(n);
  }
  std::vector<int> w = walk(d);
  ASSERT_EQ(w.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(w[i], i);
  int missing = 400;
  EXPECT_EQ(dict_lookup(d, &missing), nullptr);
  // Duplicate keys and nodes already in a dictionary are refused.
  int dup = 5;
  dnode *extra = dnode_create(&dup);
  EXPECT_EQ(dict_insert(d, extra, &dup), 0);
  EXPECT_EQ(dict_insert(d, nodes[3], nodes[3]->dict_key), 0);
  dnode_destroy(extra);
  // Deleting nodes (many with two children) keeps key and data with each node.
  for (int i = 0; i < 200; i += 2) ASSERT_EQ(dict_delete_free(d, nodes[i]), 1);
  EXPECT_EQ(dict_verify(d), 1);
  for (int i = 1; i < 200; i += 2) {
    dnode *n = dict_lookup(d, &keys[i]);
    ASSERT_EQ(n, nodes[i]);
    EXPECT_EQ(dnode_get(n), &keys[i]);
  }
  dict_process(d, nullptr, delete_each);
  EXPECT_EQ(dict_count(d), 0u);
  dict_destroy(d);
}

TEST(Dict, FreeNodesCallsHookAndDupesLookupFirst) {
  dict *d = dict_create(static_cast<uint64_t>(-1), int_cmp);
  ASSERT_EQ(dict_set_allocator(d, plain_alloc, count_free, nullptr), 1);
  EXPECT_EQ(dict_set_allocator(d, plain_alloc, nullptr, nullptr), 0);
  dict_allow_dupes(d);
  int k[3] = {7, 7, 7};
  for (int &x : k) ASSERT_EQ(dict_alloc_insert(d, &x, &x), 1);
  dnode *first = dict_lookup(d, &k[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(dnode_get(first), &k[0]);
  gFreed = 0;
  dict_free_nodes(d);
  EXPECT_EQ(gFreed, 3);
  EXPECT_EQ(dict_count(d), 0u);
  dict_destroy(d);
}

TEST(List, AppendFindDeleteProcess) {
  list *l = list_create(static_cast<uint64_t>(-1));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->list_nilnode.lnode_next, &l->list_nilnode);
  EXPECT_EQ(list_create(0), nullptr);
  int a = 1, b = 2, c = 3;
  lnode *na = lnode_create(&a), *nb = lnode_create(&b), *nc = lnode_create(&c);
  for (lnode *n : {na, nb, nc}) ASSERT_EQ(list_ins_before(l, n, &l->list_nilnode), 1);
  EXPECT_EQ(list_ins_before(l, na, &l->list_nilnode), 0);  // already linked
  EXPECT_EQ(list_find(l, &b, int_cmp), nb);
  EXPECT_EQ(list_delete(l, nb), nb);
  EXPECT_FALSE(lnode_is_in_a_list(nb));
  EXPECT_EQ(list_count(l), 2u);
  EXPECT_EQ(list_first(l), na);
  EXPECT_EQ(list_next(l, na), nc);
  EXPECT_EQ(list_ins_before(l, nb, nc), 1);
  EXPECT_EQ(list_verify(l), 1);
  EXPECT_EQ(list_destroy(l), 0);  // not empty: refused
  list_destroy_nodes(l);
  EXPECT_EQ(list_count(l), 0u);
  EXPECT_EQ(list_destroy(l), 1);
}

TEST(StringBuffer, GrowthRule) {
  StringBuffer *sb = StringBuffer_new(nullptr);
  ASSERT_NE(sb, nullptr);
  EXPECT_EQ(sb->length, 0);
  EXPECT_EQ(sb->capacity, 1024);
  EXPECT_STREQ(StringBuffer_getRef(sb), "");
  std::string t1000(1000, 'x'), t30(30, 'y'), t5000(5000, 'z');
  StringBuffer_add(sb, t1000.c_str());
  StringBuffer_add(sb, t30.c_str());
  EXPECT_EQ(sb->capacity, 2048);
  StringBuffer_add(sb, t5000.c_str());
  EXPECT_EQ(sb->capacity, 10127);
  EXPECT_EQ(sb->length, 6030);
  EXPECT_EQ(std::strlen(StringBuffer_getRef(sb)), 6030u);
  StringBuffer_prune(sb);
  EXPECT_STREQ(StringBuffer_getRef(sb), "");
  EXPECT_EQ(sb->capacity, 10127);
  StringBuffer_delete(sb);
  std::string t2000(2000, 'a');
  sb = StringBuffer_new(t2000.c_str());
  EXPECT_EQ(sb->capacity, 2001);
  EXPECT_EQ(StringBuffer_addPrintf(sb, "%d-%s", 42, "ok"), 5);
  EXPECT_EQ(std::string(StringBuffer_getRef(sb) + 2000), "42-ok");
  StringBuffer_delete(sb);
}
