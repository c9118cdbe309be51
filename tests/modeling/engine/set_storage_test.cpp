// Set member tables and set allocation on hand-built set tables: table sizes
// and growth, duplicates, odometer order, dense and sparse sets, conditions
// with their messages, empty parents, emptying a set, name normalisation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "storage_fixture.h"

namespace {

using Tuple = std::vector<int>;

struct TwoByThree : StorageEngine {
  int a, b, d;
  explicit TwoByThree(const std::vector<int32_t> &condition = {}) {
    a = prim("A", {"A1", "A2", "A3"});
    b = prim("B", {"B1", "B2"});
    d = declare("D", {a, b}, {"X", "Y"}, condition);
  }
};

TEST(SetHash, NewTableSizesGrowthAndDuplicates) {
  TwoByThree e;
  ASSERT_EQ(allocset_(e.heap, e.w(), e.a), 0);
  ASSERT_EQ(allocset_(e.heap, e.w(), e.b), 0);
  int big = e.prim("BIG", std::vector<std::string>(60, "M"));
  int s = e.declare("S", {big, e.b});
  ASSERT_EQ(allocset_(e.heap, e.w(), big), 0);
  ASSERT_EQ(set_hash_init_(e.heap, e.w(), s), 0);
  e.set_field(&SetTable::member_order, s, 0);
  EXPECT_EQ(e.field(&SetTable::tuple_capacity, s), 101);
  EXPECT_EQ(e.field(&SetTable::added_capacity, s), 101);
  EXPECT_EQ(e.field(&SetTable::hash_size, s), 409);
  int slot = 0;
  int t0[2] = {1, 1};
  EXPECT_FALSE(set_hash_lookup_member_(e.heap, e.w(), s, t0, slot));
  EXPECT_GT(slot, 0);
  int rehashes = e->set_rehashes;
  for (int i = 1; i <= 50; ++i) {
    int t[2] = {i, 1 + i % 2};
    ASSERT_EQ(set_hash_add_member_(e.heap, e.w(), s, t), 0);
  }
  EXPECT_EQ(e.field(&SetTable::tuple_capacity, s), 101);  // the 50th fitted
  int t51[2] = {51, 1};
  ASSERT_EQ(set_hash_add_member_(e.heap, e.w(), s, t51), 0);
  EXPECT_EQ(e.field(&SetTable::tuple_capacity, s), 211);
  EXPECT_EQ(e.field(&SetTable::hash_size, s), 853);
  EXPECT_EQ(e->set_rehashes, rehashes + 1);
  for (int i = 1; i <= 51; ++i) {
    int t[2] = {i, i == 51 ? 1 : 1 + i % 2};
    int m = 0;
    ASSERT_TRUE(set_hash_lookup_member_(e.heap, e.w(), s, t, m));
    EXPECT_EQ(m, i);
  }
  int dup[2] = {3, 2};
  EXPECT_EQ(set_hash_add_member_(e.heap, e.w(), s, dup), 2);
  EXPECT_EQ(e.field(&SetTable::member_count, s), 51);
  EXPECT_EQ(e->MessageInt1, s);
  EXPECT_EQ(std::string(e->MessageText1, size_t(e->MessageInt2)), "(M,B2)");
  int outside[2] = {61, 1};
  EXPECT_EQ(set_hash_add_member_(e.heap, e.w(), s, outside), 4);
  EXPECT_EQ(set_hash_add_member_(e.heap, e.w(), e.a, t0), 5);
  EXPECT_EQ(derived_set_add_member_(e.heap, e.w(), e.a, t0), 5);
}

TEST(SetHash, TablelessSetsDimensionsAndPlainAppends) {
  TwoByThree e;
  int c = e.declare("C", {e.d, e.a});
  int slot = 0;
  int t[3] = {1, 1, 1};
  // No table: not a member, and no hashing modulo 0.
  EXPECT_FALSE(set_hash_lookup_member_(e.heap, e.w(), e.d, t, slot));
  EXPECT_EQ(slot, -1);
  EXPECT_EQ(getsetdim_(e.heap, e.w(), c), 3);
  EXPECT_EQ(getsetdim_(e.heap, e.w(), e.a), 1);
  ASSERT_EQ(derived_set_add_member_(e.heap, e.w(), e.d, t), 0);
  EXPECT_EQ(e.field(&SetTable::tuple_capacity, e.d), 100);
  EXPECT_EQ(e.field(&SetTable::member_count, e.d), 1);
}

TEST(SetStorage, DenseSetInOdometerOrderWithAttributesAtTheTop) {
  TwoByThree e;
  ASSERT_EQ(allocset_(e.heap, e.w(), e.d), 0);
  EXPECT_EQ(e.field(&SetTable::member_count, e.d), 6);
  EXPECT_EQ(e.field(&SetTable::member_order, e.d), -1);
  EXPECT_EQ(e.field(&SetTable::hash_handle, e.d), 0);
  EXPECT_EQ(e.field(&SetTable::added_handle, e.d), 0);
  EXPECT_EQ(e.field(&SetTable::allocated, e.d), 1);
  const Tuple want[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}};
  for (int m = 1; m <= 6; ++m) EXPECT_EQ(e.tuple(e.d, m), want[m - 1]) << m;
  // Parents first; the two attributes of D take 12 elements at the top.
  EXPECT_EQ(e.field(&SetTable::allocated, e.a), 1);
  EXPECT_EQ(e->set_elements, 12);
  EXPECT_EQ(e->element_capacity, 256);
  EXPECT_EQ(e.field(&SetTable::attr_base, e.d), 256 - 12 + 1);
  EXPECT_EQ(e.vname(256 - 12 + 1), "X( A1, B1)");
  EXPECT_EQ(e.vname(256 - 12 + 4), "Y( A1, B2)");
  EXPECT_EQ(e.vname(256), "Y( A3, B2)");
  // Allocating again changes nothing.
  int base = e.field(&SetTable::attr_base, e.d);
  EXPECT_EQ(allocset_(e.heap, e.w(), e.d), 0);
  EXPECT_EQ(e.field(&SetTable::attr_base, e.d), base);
  EXPECT_EQ(e->set_elements, 12);
}

TEST(SetStorage, ConditionsDecideMembershipAndOrder) {
  struct Case {
    bool rejectOne;
    int members;
    int order;
  } cases[] = {{true, 5, 0}, {false, 6, -1}};
  for (const Case &c : cases) {
    // @IF(&1 #EQ# 3, 0 / 0, #NOT# (&1 #EQ# 2 #AND# &2 #EQ# 1)), or 1 in place
    // of the #NOT#: a NaN counts as true.
    Code cond;
    cond.atx(1).num(3).op(36).num(0).num(0).op(34);
    if (c.rejectOne)
      cond.atx(1).num(2).op(36).atx(2).num(1).op(36).op(42).op(22);
    else
      cond.num(1);
    cond.op(80);
    TwoByThree e(cond);
    ASSERT_EQ(allocset_(e.heap, e.w(), e.d), 0);
    EXPECT_EQ(e.field(&SetTable::member_count, e.d), c.members);
    EXPECT_EQ(e.field(&SetTable::member_order, e.d), c.order);
    EXPECT_EQ(e.field(&SetTable::hash_handle, e.d) > 0, c.order == 0);
    EXPECT_EQ(e.tuple(e.d, 3), c.rejectOne ? Tuple({2, 2}) : Tuple({2, 1}));
  }
}

TEST(SetStorage, ConditionFailuresRaiseTheirMessages) {
  struct Case {
    const char *what;
    Code cond;
    int last;
  } cases[] = {
      {"a decision variable", Code().op(2, 1), 42},
      {"1 / 0", Code().num(1).num(0).op(34), 43},
      {"@STRLEN(5)", Code().num(5).op(90), 43},
      {"2e9 * 'ab'", Code().num(2e9).text("ab").op(33), 177},
      {"a code no expression holds", Code().op(17), 43},
  };
  for (const Case &c : cases) {
    TwoByThree e(c.cond);
    e.capture();
    // Variable 1 is a scalar whose value the solve determines.
    ASSERT_EQ(grwvr3_(e.heap, e.w(), 8), 0);
    e->scalar_elements = 1;
    e->elements_in_use = 1;
    e.st().put(e->var_kind_block, 1, 0);
    e->LastMessageNumber = -5;
    EXPECT_EQ(allocset_(e.heap, e.w(), e.d), 1);
    EXPECT_EQ(e->LastMessageNumber, c.last) << c.what;
    EXPECT_EQ(e->MessageInt1, e.d);
    std::string out = e.output();
    EXPECT_NE(out.find("    D\n"), std::string::npos) << out;  // the message names the set
  }
  // An interrupt or the time limit during the enumeration.
  for (const auto &c : {std::pair{1, 73}, std::pair{3, 73}, std::pair{2, 90}}) {
    TwoByThree e(Code().num(1));
    e.capture();
    e->interrupt_state = c.first;
    EXPECT_EQ(allocset_(e.heap, e.w(), e.d), 1);
    EXPECT_EQ(e->LastMessageNumber, c.second) << c.first;
    EXPECT_EQ(e.field(&SetTable::allocated, e.d), 0);
  }
  // A set that cannot be built: the caller reports it, the set builder adds nothing.
  TwoByThree e(Code().op(161, 99));
  e->LastMessageNumber = -5;
  EXPECT_EQ(allocset_(e.heap, e.w(), e.d), 1);
  EXPECT_EQ(e->LastMessageNumber, -5);
}

TEST(SetStorage, EmptyParentsAndMemberlessPrimitives) {
  StorageEngine e;
  int a = e.prim("A", {"A1"});
  int z = e.prim("Z", {}, {"W"});
  // A condition that would fail shows that it is never evaluated.
  int d = e.declare("D", {a, z}, {"X"}, Code().op(17));
  e.capture();
  ASSERT_EQ(allocset_(e.heap, e.w(), d), 0);
  EXPECT_EQ(e.output().find("UNSUPPORTED"), std::string::npos);
  EXPECT_EQ(e.field(&SetTable::member_count, d), 0);
  EXPECT_EQ(e.field(&SetTable::allocated, d), 1);
  EXPECT_EQ(e.field(&SetTable::allocated, z), 1);
  EXPECT_EQ(e.field(&SetTable::attr_base, z), 0);
}

TEST(SetStorage, TooManyCombinationsFailWithoutWrapping) {
  StorageEngine e;
  std::vector<std::string> names;
  for (int i = 0; i < 2000; ++i) names.push_back("M" + std::to_string(i));
  int a = e.prim("A", names), b = e.prim("B", names), c = e.prim("C", names);
  int d = e.declare("D", {a, b, c});
  e.capture();
  EXPECT_EQ(allocset_(e.heap, e.w(), d), 1);
  EXPECT_EQ(e->LastMessageNumber, 177);
  EXPECT_EQ(e->MessageInt1, d);
  EXPECT_EQ(e.field(&SetTable::allocated, d), 0);
}

TEST(SetStorage, MemberNamesAndMembershipTests) {
  TwoByThree e;
  ASSERT_EQ(allocset_(e.heap, e.w(), e.d), 0);
  char name[64];
  std::memset(name, ' ', 64);
  std::memcpy(name, "B2", 2);
  int set = 0;
  EXPECT_EQ(psendx_(e.heap, e.w(), name, set), 2);
  EXPECT_EQ(set, e.b);
  set = e.a;
  EXPECT_EQ(psendx_(e.heap, e.w(), name, set), 0);
  int good[2] = {3, 2}, bad[2] = {4, 1};
  EXPECT_TRUE(validmember2_(e.heap, e.w(), e.d, good));
  EXPECT_FALSE(validmember2_(e.heap, e.w(), e.d, bad));
  EXPECT_FALSE(prntsparse_(e.heap, e.w(), e.d));
  int x[3] = {1, 2, 3}, y[3] = {1, 3, 0};
  EXPECT_EQ(cmptup_(x, 1, y, 1, 3), -1);
  EXPECT_EQ(cmptup_(x, 1, x, 1, 3), 0);
  EXPECT_EQ(cmptup_(y, 1, x, 1, 3), 1);
}

TEST(SetStorage, TupleHeapSortsPositions) {
  const int tuples[] = {3, 1, 1, 2, 2, 9, 1, 5, 2, 1};
  int h[5] = {1, 3, 5, 7, 9};
  ghepit_(5, 2, h, tuples);
  for (int n = 5; n >= 2; --n) ghepfr_(n, 2, h, tuples);
  const int sorted[5] = {3, 7, 9, 5, 1};  // (1,2) (1,5) (2,1) (2,9) (3,1)
  for (int i = 0; i < 5; ++i) EXPECT_EQ(h[i], sorted[i]);
}

TEST(SetStorage, FixanameCases) {
  struct Case {
    std::string in;
    int options;
    std::string out;
    bool unchanged;
  } cases[] = {{"  ab-1", 0, "AB_1", false},
               {"  AB", 0, "AB", true},
               {"1ST", 1, "_1ST", false},
               {std::string(70, 'Q'), 0, std::string(64, 'Q'), false},
               {"9" + std::string(69, 'Q'), 1, "_9" + std::string(62, 'Q'), false},
               {"A B", 0, "A_B", false}};
  for (const Case &c : cases) {
    char buf[80];
    std::memcpy(buf, c.in.data(), c.in.size());
    int len = int(c.in.size()), unchanged = 0;
    fixaname_(buf, len, c.options, unchanged);
    EXPECT_EQ(std::string(buf, size_t(len)), c.out) << c.in;
    EXPECT_EQ(unchanged != 0, c.unchanged) << c.in;
  }
  StorageEngine e;
  int h = 0, n = 3 * 64, st = 0;
  setblk_(1, n, e.heap, e.w(), h, st);
  char *t = e.st().chars(h);
  std::memset(t, ' ', 3 * 64);
  std::memcpy(t, "ab", 2);
  std::memcpy(t + 128, "CD", 2);
  int empty = 0, changed = 0;
  fixanametable_(e.heap, e.w(), h, 3, 0, empty, changed);
  EXPECT_TRUE(empty);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(std::string(e.st().chars(h), 3), "AB ");
}

TEST(SetStorage, NulloutEmptiesTheSetAndItsDescendants) {
  TwoByThree e;
  int c = e.declare("C", {e.d}, {"Z"});
  ASSERT_EQ(allocset_(e.heap, e.w(), c), 0);
  EXPECT_EQ(e.field(&SetTable::member_count, c), 6);
  EXPECT_EQ(e->set_elements, 18);
  EXPECT_EQ(nulloutset_(e.heap, e.w(), e.a), 3);
  EXPECT_EQ(nulloutset_(e.heap, e.w(), 99), 3);
  ASSERT_EQ(nulloutset_(e.heap, e.w(), e.d), 0);
  EXPECT_EQ(e.field(&SetTable::member_count, e.d), 0);
  EXPECT_EQ(e.field(&SetTable::allocated, e.d), 1);
  EXPECT_EQ(e.field(&SetTable::member_count, c), 0);
  EXPECT_EQ(e.field(&SetTable::allocated, c), 0);
  EXPECT_EQ(e->set_elements, 0);
  EXPECT_EQ(e->model_status, 12);
  ASSERT_EQ(allocset_(e.heap, e.w(), c), 0);
  EXPECT_EQ(e.field(&SetTable::member_count, c), 0);
  EXPECT_EQ(e.field(&SetTable::allocated, c), 1);
}

}  // namespace
