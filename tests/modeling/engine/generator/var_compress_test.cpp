// Variable compression and default bounds.
#include <gtest/gtest.h>

#include "../storage_fixture.h"
#include "modeling/engine/generator/generator.h"

namespace {

// Scalar variables 1..2 and set-attribute variables 8..10 of 10 slots: the
// set-attribute group slides down to 3..5 with every per-variable block,
// the integer flag and the second double included, and the lists that
// number them follow.
TEST(VariableCompression, SlidesEveryBlockAndRenumbersTheLists) {
  StorageEngine e;
  EngineWorkArea *a = e.w();
  a->stochastic_mode = 0;  // the stage blocks move too
  ASSERT_EQ(setvarblocks_(e.heap, a, 10), 0);
  a->element_capacity = 10;
  a->scalar_elements = 2;
  a->set_elements = 3;
  ASSERT_EQ(grwset_(e.heap, a), 0);
  a->set_count = 2;
  e.set_field(&SetTable::attr_base, 1, 8);
  e.set_field(&SetTable::attr_base, 2, 0);
  int cap = 0;
  e.append(a->runtime_data_block, a->runtime_data_count, cap, 2);
  e.append(a->runtime_data_block, a->runtime_data_count, cap, 9);
  int doubles[] = {a->var_value_block, a->elem_redcost_block, a->elem_lower_block, a->elem_upper_block};
  int ints[] = {a->elem_mark_block, a->var_kind_block, a->elem_type_block, a->elem_stage_block,
                a->elem_stoch2_block, a->elem_stoch3_block};
  {
    EngineHeapLock lock;
    for (int v = 1; v <= 10; ++v) {
      for (int h : doubles) e.st().dput(h, v, 100.0 * h + v);
      for (int h : ints) e.st().put(h, v, 1000 * h + v);
    }
  }
  compressvars_(e.heap, a);
  EXPECT_EQ(a->element_capacity, 5);
  EXPECT_EQ(a->variable_count, 5);
  EXPECT_EQ(a->compression_shift, 0);
  EngineHeapLock lock;
  for (int j = 1; j <= 5; ++j) {
    int from = j <= 2 ? j : j + 5;
    for (int h : doubles) EXPECT_EQ(e.st().dget(h, j), 100.0 * h + from) << h << " " << j;
    for (int h : ints) EXPECT_EQ(e.st().get(h, j), 1000 * h + from) << h << " " << j;
  }
  EXPECT_EQ(e.field(&SetTable::attr_base, 1), 3);
  EXPECT_EQ(e.field(&SetTable::attr_base, 2), 0);
  EXPECT_EQ(e.st().get(a->runtime_data_block, 1), 2);
  EXPECT_EQ(e.st().get(a->runtime_data_block, 2), 4);
  // A second compression moves nothing.
  compressvars_(e.heap, a);
  EXPECT_EQ(e.st().get(a->elem_type_block, 3), 1000 * ints[2] + 8);
  EXPECT_EQ(e.field(&SetTable::attr_base, 1), 3);
}

TEST(VariableCompression, DefaultBoundsFollowNonneg) {
  for (int nonneg : {1, 0}) {
    StorageEngine e;
    e->settings.NONNEG = nonneg;
    ASSERT_EQ(setvarblocks_(e.heap, e.w(), 1), 0);
    setdefbounds_(e.heap, e.w(), 1);
    EngineHeapLock lock;
    EXPECT_EQ(e.st().dget(e->elem_lower_block, 1), 0.0);
    EXPECT_EQ(e.st().dget(e->elem_upper_block, 1), nonneg ? 1e307 : -1e307);
  }
}

}  // namespace
