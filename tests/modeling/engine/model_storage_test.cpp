// Release and regrowth of model storage: the emptied state after a release,
// the growth of elements, sets and rows with their worked examples, the move
// of set elements with every array, and fresh layouts after run-time members.
#include <gtest/gtest.h>

#include <string>

#include "storage_fixture.h"

namespace {

struct Elements : StorageEngine {
  using StorageEngine::StorageEngine;
  // A storage of `capacity` elements whose arrays all exist.
  void make(int capacity) {
    ASSERT_EQ(setvarblocks_(heap, w(), capacity), 0);
    w()->element_capacity = capacity;
    for (int e = 1; e <= capacity; ++e) tvr_fresh_element(heap, w(), e);
  }
  // Marks element e with values derived from a tag in every array.
  void tag(int e, int t) {
    TvrStore s = st();
    s.dput(w()->var_value_block, e, t + 0.5);
    s.put(w()->elem_mark_block, e, t);
    s.put(w()->var_kind_block, e, t % 6);
    s.put(w()->elem_type_block, e, 1);
    s.dput(w()->elem_redcost_block, e, -t);
    s.dput(w()->elem_lower_block, e, t - 1.0);
    s.dput(w()->elem_upper_block, e, t + 1.0);
  }
  void expect_tag(int e, int t) {
    TvrStore s = st();
    EXPECT_EQ(s.dget(w()->var_value_block, e), t + 0.5) << e;
    EXPECT_EQ(s.get(w()->elem_mark_block, e), t) << e;
    EXPECT_EQ(s.get(w()->var_kind_block, e), t % 6) << e;
    EXPECT_EQ(s.get(w()->elem_type_block, e), 1) << e;
    EXPECT_EQ(s.dget(w()->elem_redcost_block, e), -t) << e;
    EXPECT_EQ(s.dget(w()->elem_lower_block, e), t - 1.0) << e;
    EXPECT_EQ(s.dget(w()->elem_upper_block, e), t + 1.0) << e;
  }
  void expect_fresh(int e) {
    TvrStore s = st();
    EXPECT_EQ(s.dget(w()->var_value_block, e), w()->settings.STARTP) << e;
    EXPECT_EQ(s.get(w()->elem_mark_block, e), kTvrMaxInt) << e;
    EXPECT_EQ(s.get(w()->var_kind_block, e), 0) << e;
    EXPECT_EQ(s.dget(w()->elem_lower_block, e), 0.0) << e;
    EXPECT_EQ(s.dget(w()->elem_upper_block, e), kTvrHuge) << e;
  }
};

TEST(ModelStorage, ReleaseOfAnEmptyWorkAreaLeavesTheInstructionBlock) {
  StorageEngine e;
  rlscompandgen_(e.heap, e.w());
  EXPECT_GT(e->code_block, 0);
  EXPECT_EQ(blocksize_(e.w(), e->code_block), 1000);
  EXPECT_EQ(e->code_used, 0);
  EXPECT_EQ(e->set_count, 0);
  EXPECT_EQ(e->sets.capacity, 0);
  EXPECT_EQ(e->stochastic_mode, -1);
  int freeHandles = e->free_handles;
  rlscompandgen_(e.heap, e.w());
  EXPECT_EQ(e->free_handles, freeHandles);
}

TEST(ModelStorage, ReleaseOfAModelFreesEveryBlock) {
  StorageEngine e;
  rlscompandgen_(e.heap, e.w());
  int64_t freeWords = e->free_words;
  int freeHandles = e->free_handles;
  int a = e.prim("A", {"A1", "A2", "A3"}, {"P"});
  int b = e.prim("B", {"B1", "B2"});
  int d = e.declare("D", {a, b}, {"X"});
  int s = e.declare("S", {d, b}, {});
  ASSERT_EQ(allocset_(e.heap, e.w(), d), 0);
  ASSERT_EQ(set_hash_init_(e.heap, e.w(), s), 0);
  ASSERT_EQ(grwrow_(e.heap, e.w(), 10), 0);
  e.add_name(e->row_names, "R1");
  rlscompandgen_(e.heap, e.w());
  EXPECT_EQ(e->free_handles, freeHandles);
  EXPECT_EQ(e->free_words, freeWords);
  EXPECT_EQ(e->sets.prim_start, 0);
  EXPECT_EQ(e->sets.tuple_handle, 0);
  EXPECT_EQ(e->member_names.names, 0);
  EXPECT_EQ(e->var_value_block, 0);
  EXPECT_EQ(e->element_capacity, 0);
  EXPECT_EQ(e->row_capacity, 0);
}

TEST(ModelStorage, ReleaseOfTheGeneratedAndStochasticParts) {
  Elements e;
  e->stochastic_mode = 1;
  e.make(10);
  e->block_count = 2;
  ASSERT_EQ(grwrow_(e.heap, e.w(), 5), 0);
  EXPECT_GT(e->row_block_block, 0);
  EXPECT_EQ(e.st().get(e->row_stoch_block[0], 3), kTvrMaxInt);
  e->generated.m = 5;
  rlsgenerated_(e.heap, e.w());
  EXPECT_EQ(e->stochastic_mode, -1);
  EXPECT_EQ(e->elem_stage_block, 0);
  EXPECT_EQ(e->row_stoch_block[0], 0);
  EXPECT_EQ(e->row_block_block, 0);
  EXPECT_EQ(e->block_count, 0);
  EXPECT_EQ(e->generated.m, 0);
  EXPECT_EQ(e->stoch_counts[0], -kTvrMaxInt);
  EXPECT_EQ(e->stoch_results[5], -kTvrHuge);
  EXPECT_GT(e->var_value_block, 0);  // the compiled model stays
}

TEST(ModelStorage, ElementGrowthSteps) {
  const int cases[][2] = {{10, 1256}, {300, 1300}};
  for (const auto &c : cases) {
    Elements e;
    e.make(1000);
    ASSERT_EQ(grwvr3_(e.heap, e.w(), c[0]), 0);
    EXPECT_EQ(e->element_capacity, c[1]);
  }
}

TEST(ModelStorage, GrowthMovesSetElementsWithEveryArray) {
  Elements e;
  int a = e.prim("A", {"A1", "A2", "A3"}, {"X"});
  e.make(1000);
  e->set_elements = 3;
  e->scalar_elements = 5;
  e->elements_in_use = 8;
  e.set_field(&SetTable::attr_base, a, 998);
  for (int i = 0; i < 3; ++i) e.tag(998 + i, 10 + i);
  e.tag(4, 77);
  int n = 2, st = 0;
  setblk_(2, n, e.heap, e.w(), e->runtime_start_block, st);
  e.st().put(e->runtime_start_block, 1, 999);
  e.st().put(e->runtime_start_block, 2, 4);
  e->runtime_start_count = 2;
  ASSERT_EQ(grwvr3_(e.heap, e.w(), 10), 0);
  EXPECT_EQ(e->element_capacity, 1256);
  for (int i = 0; i < 3; ++i) e.expect_tag(1254 + i, 10 + i);
  for (int i = 0; i < 3; ++i) e.expect_fresh(998 + i);
  e.expect_tag(4, 77);
  EXPECT_EQ(e.field(&SetTable::attr_base, a), 1254);
  EXPECT_EQ(e.st().get(e->runtime_start_block, 1), 1255);
  EXPECT_EQ(e.st().get(e->runtime_start_block, 2), 4);
  EXPECT_EQ(e.vname(1255), "X( A2)");
}

TEST(ModelStorage, RebuildPacksRunsAndAppendsAddedMembers) {
  Elements e;
  int a = e.prim("A", {"A1", "A2", "A3"});
  int s = e.declare("S", {a}, {"X", "Y"});
  e.set_field(&SetTable::member_order, s, 0);
  e.make(12);
  e->set_elements = 6;
  e->elements_in_use = 6;
  e.set_field(&SetTable::member_count, s, 3);
  e.set_field(&SetTable::attr_base, s, 9);
  e.set_field(&SetTable::added_count, s, 1);
  int h = 0, n = 4, st = 0;
  setblk_(2, n, e.heap, e.w(), h, st);
  e.st().put(h, 1, 7);
  e.set_field(&SetTable::added_handle, s, h);
  e.set_field(&SetTable::added_capacity, s, 4);
  for (int i = 0; i < 4; ++i) e.tag(9 + i, 20 + i);  // members 1 and 2
  e.tag(7, 30);
  e.tag(8, 31);  // member 3, added at run time
  e->attr_rebuild_flag = 1;
  ASSERT_EQ(mergedynamicsetattributes_(e.heap, e.w(), 0), 0);
  EXPECT_EQ(e->element_capacity, 12);
  EXPECT_EQ(e.field(&SetTable::attr_base, s), 7);
  EXPECT_EQ(e.field(&SetTable::added_count, s), 0);
  EXPECT_EQ(e.field(&SetTable::added_handle, s), 0);
  EXPECT_EQ(e->attr_rebuild_flag, 0);
  for (int i = 0; i < 4; ++i) e.expect_tag(7 + i, 20 + i);
  e.expect_tag(11, 30);
  e.expect_tag(12, 31);
  for (int i = 1; i <= 6; ++i) e.expect_fresh(i);
}

TEST(ModelStorage, FailedRebuildKeepsTheOldArrays) {
  Elements e(40000);
  e.make(2000);
  e.tag(1500, 5);
  int before = e->var_value_block;
  e->attr_rebuild_flag = 1;
  EXPECT_EQ(grwvr3_(e.heap, e.w(), 1000000), 2);
  EXPECT_EQ(e->var_value_block, before);
  EXPECT_EQ(e->element_capacity, 2000);
  EXPECT_EQ(e->attr_rebuild_flag, 1);
  e.expect_tag(1500, 5);
}

TEST(ModelStorage, SetAndRowTablesGrow) {
  StorageEngine e;
  ASSERT_EQ(grwset_(e.heap, e.w()), 0);
  EXPECT_EQ(e->sets.capacity, 32);
  EXPECT_EQ(blocksize_(e.w(), e->sets.member_count), 32);
  EXPECT_EQ(blocksize_(e.w(), e->set_names.names), 256 * 8 / 4);
  ASSERT_EQ(grwrow_(e.heap, e.w(), 10), 0);
  EXPECT_EQ(e->row_capacity, 256);
  for (int r = 1; r <= 256; ++r) {
    EXPECT_EQ(e.st().dget(e->row_slack_block, r), 0.0);
    EXPECT_EQ(e.st().dget(e->row_dual_block, r), 0.0);
  }
  EXPECT_EQ(blocksize_(e.w(), e->row_start_block), 257 + 1);
}

TEST(ModelStorage, ZeroCountReleasesAllTenElementArrays) {
  Elements e;
  e->stochastic_mode = 0;
  e.make(50);
  EXPECT_GT(e->elem_stoch3_block, 0);
  e->stochastic_mode = -1;
  EXPECT_EQ(setvarblocks_(e.heap, e.w(), 0), 0);
  for (int h : {e->var_value_block, e->elem_mark_block, e->var_kind_block, e->elem_type_block, e->elem_redcost_block,
                e->elem_lower_block, e->elem_upper_block, e->elem_stage_block, e->elem_stoch2_block,
                e->elem_stoch3_block})
    EXPECT_EQ(h, 0);
}

}  // namespace
