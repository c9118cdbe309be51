// SOS, cardinality and all-different sets formatted for the solver library.
#include <gtest/gtest.h>

#include "gen_fixture.h"

namespace {

struct SetEngine : GenEngine {
  // A block of ints holding the values.
  void fill(int &handle, const std::vector<int> &values) {
    int n = std::max(int(values.size()), 1), status = 0;
    setblk_(2, n, heap, wa.get(), handle, status);
    ASSERT_EQ(status, 0);
    EngineHeapLock lock;
    for (size_t k = 0; k < values.size(); ++k) st().put(handle, int(k) + 1, values[k]);
  }
  // Sets of the given types and cardinalities; members (variable, set).
  void sos(const std::vector<std::pair<int, int>> &sets, const std::vector<std::pair<int, int>> &members) {
    GeneratorState &g = wa->gen;
    std::vector<int> a, b, v, s;
    for (auto [type, card] : sets) a.push_back(type), b.push_back(card);
    for (auto [var, set] : members) v.push_back(var), s.push_back(set);
    fill(g.sos_type, a);
    fill(g.sos_card, b);
    fill(g.sos_member_var, v);
    fill(g.sos_member_set, s);
    g.sos_set_count = g.sos_set_capacity = int(sets.size());
    g.sos_member_count = g.sos_member_capacity = int(members.size());
  }
};

// Members recorded interleaved come out grouped by set, each group in
// recording order; begins are 0-based with the total last.
TEST(SosFormatting, GroupsMembersBySetInRecordingOrder) {
  SetEngine e;
  e.variables({{0, 1e307}, {0, 1e307}, {0, 1e307}, {0, -1e307}});
  e.identity_orders(4, {}, 0);
  e.sos({{1, -1}, {2, -1}, {4, 2}}, {{2, 2}, {1, 1}, {3, 2}, {4, 1}, {1, 3}});
  int status = -1;
  formatsos_(e.heap, e.w(), status);
  ASSERT_EQ(status, 0);
  const GeneratorState &g = e->gen;
  EXPECT_EQ(e.ints(g.sos_begins, 4), (std::vector<int>{0, 2, 4, 5}));
  // The free member (variable 4) passes the bound test.
  EXPECT_EQ(e.ints(g.sos_columns, 5), (std::vector<int>{0, 3, 1, 2, 0}));
  EngineHeapLock lock;
  const char *types = e.st().chars(g.sos_type_chars);
  EXPECT_EQ(std::vector<int>(types, types + 3), (std::vector<int>{1, 2, 4}));
}

TEST(SosFormatting, RefusedMembersAndSets) {
  struct Case {
    std::pair<double, double> bounds;
    int type, card, solvedOut;
    int status;
  } cases[] = {
      {{0, 1e307}, 4, -1, 0, 3},  // cardinality set without cardinality
      {{0.5, 1}, 1, -1, 0, 4},    // cannot take 0
      {{0, 0.5}, 3, -1, 0, 4},    // a type-3 member cannot reach 1
      {{0, 0.5}, 1, -1, 0, 0},
      {{0, 1}, 1, -1, 1, 2},      // solved out by the analysis
  };
  for (const Case &c : cases) {
    SetEngine e;
    e.variables({c.bounds, {0, 1}});
    e.identity_orders(2, {}, 0);
    e->gen_maps.solved_out = c.solvedOut;
    e->gen_maps.generated_vars = 2 - c.solvedOut;
    e.sos({{c.type, c.card}}, {{1, 1}});
    int status = -1;
    formatsos_(e.heap, e.w(), status);
    EXPECT_EQ(status, c.status) << c.type << " " << c.bounds.first << " " << c.bounds.second;
    if (status == 2 || status == 4) {
      EXPECT_EQ(e->MessageInt0, 1);
      EXPECT_EQ(e->MessageInt1, 1);
    }
  }
}

// A parameter (a variable after the generated ones) is no column either.
TEST(SosFormatting, ParametersAreNoColumns) {
  SetEngine e;
  e.variables({{0, 1}, {0, 1}});
  e.identity_orders(2, {}, 0);
  e->gen_maps.generated_vars = 1;
  e.sos({{1, -1}}, {{2, 1}});
  int status = -1;
  formatsos_(e.heap, e.w(), status);
  EXPECT_EQ(status, 2);
}

TEST(AlldiffFormatting, DefaultRangeAndRefusedMembers) {
  SetEngine e;
  e.variables({{0, 9}, {0, 9}, {0, 9}});
  e.identity_orders(3, {}, 0);
  GeneratorState &g = e->gen;
  // Set 1 without a range, set 2 with 5..7; members interleaved.
  e.fill(g.ad_lower, {kTvrMaxInt, 5});
  e.fill(g.ad_upper, {-kTvrMaxInt, 7});
  e.fill(g.ad_member_var, {3, 1, 2});
  e.fill(g.ad_member_set, {2, 1, 1});
  g.ad_set_count = 2;
  g.ad_member_count = 3;
  int status = -1;
  formatalldiff_(e.heap, e.w(), status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(e.ints(g.ad_sizes, 2), (std::vector<int>{2, 1}));
  EXPECT_EQ(e.ints(g.ad_begins, 2), (std::vector<int>{0, 2}));
  EXPECT_EQ(e.ints(g.ad_lower, 2), (std::vector<int>{1, 5}));
  EXPECT_EQ(e.ints(g.ad_upper, 2), (std::vector<int>{2, 7}));
  EXPECT_EQ(e.ints(g.ad_columns, 3), (std::vector<int>{0, 1, 2}));
  // The same member solved out is refused.
  e->gen_maps.solved_out = 1;
  e->gen_maps.generated_vars = 2;
  formatalldiff_(e.heap, e.w(), status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(e->MessageInt1, 1);
}

}  // namespace
