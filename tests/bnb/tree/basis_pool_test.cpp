// Basis pool: packing and unpacking in both layouts and the nonbasic-only
// list form, slot reuse, compaction that keeps every live record, growth, and
// reference counts past one byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bnb/tree/tree.h"

namespace {

struct Basis {
  std::vector<int> c, r;
};

// A basis with m basic entries over n columns and m rows; nonbasic columns
// take -1, -2 or -3 at random.
Basis random_basis(int n, int m, unsigned seed) {
  std::mt19937 g(seed);
  Basis b{std::vector<int>(n), std::vector<int>(m)};
  std::vector<int> pos(n + m);
  for (int k = 0; k < n + m; ++k) pos[k] = k;
  std::shuffle(pos.begin(), pos.end(), g);
  std::vector<int> stat(n + m, 0);
  for (int k = 0; k < n + m; ++k) stat[k] = -1 - (int)(g() % 3);
  for (int k = 0; k < m; ++k) stat[pos[k]] = k;  // basis position
  for (int k = 0; k < n + m; ++k) {
    if (k < n) b.c[k] = stat[k];
    else b.r[k - n] = stat[k] >= 0 ? stat[k] : -1;  // rows are basic or at a bound
  }
  return b;
}

// Basic-ness and nonbasic statuses agree (basis positions may differ).
void expect_same(const Basis &want, const std::vector<int> &c, const std::vector<int> &r) {
  for (size_t j = 0; j < want.c.size(); ++j) {
    if (want.c[j] >= 0) EXPECT_GE(c[j], 0) << "column " << j;
    else EXPECT_EQ(c[j], want.c[j]) << "column " << j;
  }
  for (size_t i = 0; i < want.r.size(); ++i) EXPECT_EQ(r[i] >= 0, want.r[i] >= 0) << "row " << i;
}

int pack(BasisPool *bp, const Basis &b, int growth = 1) {
  int n = (int)b.c.size(), m = (int)b.r.size();
  int mode1 = 0;
  int len = node_basis_record_length(bp, b.c.data(), b.r.data(), m, n, &mode1);
  int slot = node_get_free_basic(bp, len, growth);
  if (slot < 0) return -1;
  EXPECT_EQ(node_pack_basic(bp, slot, b.c.data(), b.r.data(), m, n, len, mode1), 0);
  return slot;
}

struct LayoutCase {
  const char *name;
  int n, m, extra;
  int fixed, list_mode;
};

class BasisLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BasisLayout, RoundTripsManyBases) {
  const LayoutCase &lc = GetParam();
  BasisPool bp{};
  ASSERT_EQ(node_create_BasicPool(&bp, 4, lc.n, lc.m, lc.extra), 0);
  EXPECT_EQ(bp.fixed, lc.fixed);
  EXPECT_EQ(bp.list_mode, lc.list_mode);
  std::vector<Basis> bases;
  std::vector<int> slots;
  for (unsigned s = 0; s < 40; ++s) {  // beyond the 4 initial slots: the pool grows
    bases.push_back(random_basis(lc.n, lc.m, s));
    int slot = pack(&bp, bases.back());
    ASSERT_GE(slot, 0);
    slots.push_back(slot);
  }
  // Free every other basis and store new ones in their place.
  for (size_t k = 0; k < slots.size(); k += 2) node_make_basic_free(&bp, slots[k]);
  for (size_t k = 0; k < slots.size(); k += 2) {
    bases[k] = random_basis(lc.n, lc.m, 1000 + (unsigned)k);
    slots[k] = pack(&bp, bases[k]);
    ASSERT_GE(slots[k], 0);
  }
  std::vector<int> c(lc.n), r(lc.m + 3);
  for (size_t k = 0; k < slots.size(); ++k) {
    int stored = -1;
    // Three rows more than stored (cuts added since) come back basic.
    ASSERT_EQ(node_unpack_basic(&bp, slots[k], c.data(), r.data(), lc.m + 3, lc.n, &stored, nullptr), 1) << k;
    EXPECT_EQ(stored, lc.m);
    expect_same(bases[k], c, std::vector<int>(r.begin(), r.begin() + lc.m));
    for (int i = lc.m; i < lc.m + 3; ++i) EXPECT_GE(r[i], 0);
  }
  node_destroy_BasicPool(&bp);
}

INSTANTIATE_TEST_SUITE_P(Layouts, BasisLayout,
                         ::testing::Values(LayoutCase{"fixed", 40, 30, 8, 1, 0},
                                           LayoutCase{"list", 2000, 5, 0, 0, 0},
                                           LayoutCase{"nonbasic_only", 3, 400, 4000, 0, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

// m basic columns, k columns at upper bound, the rest at lower bound: the
// list record holds 2 + m + k integers.
Basis lower_basis(int n, int m, int k, unsigned seed) {
  Basis b{std::vector<int>(n, -1), std::vector<int>(m, -1)};
  std::mt19937 g(seed);
  for (int i = 0; i < m; ++i) b.c[(i * 7 + seed) % n] = i;
  int placed = 0;
  for (int j = 0; placed < k; j = (j + 1 + (int)(g() % 5)) % n)
    if (b.c[j] == -1) b.c[j] = -2, ++placed;
  return b;
}

TEST(BasisPool, ListCompactionKeepsLiveRecords) {
  BasisPool bp{};
  int n = 1000, m = 4;
  ASSERT_EQ(node_create_BasicPool(&bp, 20, n, m, 0), 0);
  ASSERT_EQ(bp.fixed, 0);
  std::vector<Basis> bases;
  std::vector<int> slots;
  // Fill the store with 14-integer records until the next would not fit.
  for (unsigned s = 0; bp.store_used + 14 < bp.store_capacity; ++s) {
    bases.push_back(lower_basis(n, m, 8, s));
    slots.push_back(pack(&bp, bases.back(), 0));
    ASSERT_GE(slots.back(), 0);
  }
  ASSERT_GE(slots.size(), 12u);
  for (int k = 0; k < 11; ++k) node_make_basic_free(&bp, slots[k]);
  int cap_before = bp.store_capacity;
  // Longer than every freed region (no best fit), shorter than all of them
  // together: the store is compacted, not grown.
  Basis big = lower_basis(n, m, 40, 999);
  int slot = pack(&bp, big, 1);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(bp.store_capacity, cap_before);
  EXPECT_EQ(bp.freed_ints, 0);
  std::vector<int> c(n), r(m);
  for (size_t k = 11; k < slots.size(); ++k) {
    ASSERT_EQ(node_unpack_basic(&bp, slots[k], c.data(), r.data(), m, n, nullptr, nullptr), 1);
    expect_same(bases[k], c, r);
  }
  ASSERT_EQ(node_unpack_basic(&bp, slot, c.data(), r.data(), m, n, nullptr, nullptr), 1);
  expect_same(big, c, r);
  // A freed slot asked for with a record of the same length is reused as it is.
  node_make_basic_free(&bp, slots[11]);
  int used = bp.store_used;
  EXPECT_EQ(pack(&bp, bases[11], 0), slots[11]);
  EXPECT_EQ(bp.store_used, used);
  node_destroy_BasicPool(&bp);
}

TEST(BasisPool, SlotManagement) {
  BasisPool bp{};
  ASSERT_EQ(node_create_BasicPool(&bp, 2, 8, 4, 0), 0);
  ASSERT_EQ(bp.fixed, 1);
  EXPECT_EQ(node_get_free_basic(&bp, 0, 0), 0);
  EXPECT_EQ(node_get_free_basic(&bp, 0, 0), 1);
  EXPECT_EQ(node_get_free_basic(&bp, 0, 0), -1) << "growth 0 on a full pool";
  node_make_basic_free(&bp, 0);
  EXPECT_EQ(node_get_free_basic(&bp, 0, 0), 0) << "a freed slot is reused";
  EXPECT_EQ(node_get_free_basic(&bp, 0, 3), 2) << "growth by three slots";
  EXPECT_EQ(bp.capacity, 5);
  // A count past one byte: the slot is still referenced after 255 releases.
  for (int k = 0; k < 300; ++k) node_inc_usebasic(&bp, 1);
  for (int k = 0; k < 255; ++k) node_dec_usebasic(&bp, 1);
  EXPECT_EQ(node_usebasic(&bp, 1), 45);
  EXPECT_EQ(node_usebasic(&bp, -1), -1);
  node_destroy_BasicPool(&bp);
}

TEST(BasisPool, FreeNonbasicColumnStatusFollowsTheModelBounds) {
  BasisPool bp{};
  ASSERT_EQ(node_create_BasicPool(&bp, 2, 4, 2, 0), 0);
  Basis b{{0, -3, -4, 1}, {-1, -1}};
  int slot = pack(&bp, b);
  std::vector<int> c(4), r(2);
  ASSERT_EQ(node_unpack_basic(&bp, slot, c.data(), r.data(), 2, 4, nullptr, nullptr), 1);
  EXPECT_EQ(c[1], -3);
  EXPECT_EQ(c[2], -3) << "without a model every free nonbasic column is -3";
  node_destroy_BasicPool(&bp);
}

TEST(BasisPool, ShortListRegionIsAnInternalError) {
  BasisPool bp{};
  ASSERT_EQ(node_create_BasicPool(&bp, 4, 2000, 5, 0), 0);
  ASSERT_EQ(bp.fixed, 0);
  Basis b = random_basis(2000, 5, 7);
  int mode1 = 0;
  int len = node_basis_record_length(&bp, b.c.data(), b.r.data(), 5, 2000, &mode1);
  int slot = node_get_free_basic(&bp, len - 1, 1);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(node_pack_basic(&bp, slot, b.c.data(), b.r.data(), 5, 2000, len, mode1), 2015);
  slot = node_get_free_basic(&bp, len + 1, 1);
  EXPECT_EQ(node_pack_basic(&bp, slot, b.c.data(), b.r.data(), 5, 2000, len + 1, mode1), 2015)
      << "a payload shorter than announced";
  node_destroy_BasicPool(&bp);
}

}  // namespace
