// Storage of the sparse LU factor record: segment relocation and packing of
// the row file, eta slot growth, and the index heaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "slu_test_util.h"

using namespace slutest;

namespace {

// A factor record of dimension n with three rows laid out in order.
struct Rec {
  SluHandle *h = nullptr;
  SluFactor *f = nullptr;
  ColStore s;
  explicit Rec(int n) {
    make_matrix(s, n, Shape::Diagonal, 1, 1);
    int err = 0;
    h = slu_create(n, &s, fetch, &err);
    std::vector<int> ids(n);
    for (int i = 0; i < n; ++i) ids[i] = i;
    slu_do_factor(h, ids.data());
    f = h->factor;
  }
  ~Rec() { slu_delete(&h); }
};

TEST(SluStorage, RelocationLeavesRoomToPredecessorAndPackingCompacts) {
  Rec r(3);
  SluFactor *f = r.f;
  // Lay out three rows of room 2, lengths 2, 1, 2.
  for (int i = 0; i < 3; ++i) {
    f->urow_beg[i] = 2 * i;
    f->urow_cap[i] = 2;
    f->urow_len[i] = i == 1 ? 1 : 2;
    for (int k = 0; k < f->urow_len[i]; ++k) {
      f->urow_idx[2 * i + k] = 10 * i + k;
      f->urow_val[2 * i + k] = 10.0 * i + k;
    }
  }
  f->urow_used = 6;
  f->urow_cap[3] = 0;
  for (int i = 0; i <= 3; ++i) {
    f->row_nodes.next[i] = i == 3 ? 0 : (i == 2 ? 3 : i + 1);
    f->row_nodes.prev[i] = i == 0 ? 3 : i - 1;
  }
  // Row 1 (not last) is relocated to the end: row 0 takes its room.
  ASSERT_EQ(slu_resize_ut(f, 1, 4), 0);
  EXPECT_EQ(f->urow_beg[1], 6);
  EXPECT_EQ(f->urow_cap[1], 4);
  EXPECT_EQ(f->urow_cap[0], 4);
  EXPECT_EQ(f->urow_used, 10);
  EXPECT_EQ(f->urow_idx[6], 10);
  EXPECT_EQ(f->row_nodes.prev[3], 1);
  // Row 0 (first, no predecessor) relocated: its room goes to the head.
  ASSERT_EQ(slu_resize_ut(f, 0, 5), 0);
  EXPECT_EQ(f->urow_cap[3], 4);
  // Order is now 2, 1, 0. Row 2 needs more than the file holds: the file
  // is packed (2, 1, 0 at 0, 2, 3) and grown, then row 2 moves to the end
  // and, having no predecessor, leaves its room to the head.
  int size = f->urow_size;
  ASSERT_EQ(slu_resize_ut(f, 2, size + 3), 0);
  EXPECT_GE(f->urow_size, size + 3 + 5 * 5);
  EXPECT_EQ(f->urow_cap[3], 2);
  EXPECT_EQ(f->urow_beg[1], 2);
  EXPECT_EQ(f->urow_cap[1], 1);
  EXPECT_EQ(f->urow_beg[0], 3);
  EXPECT_EQ(f->urow_cap[0], 2);
  EXPECT_EQ(f->urow_beg[2], 5);
  EXPECT_EQ(f->urow_cap[2], size + 3);
  EXPECT_EQ(f->urow_used, 5 + size + 3);
  EXPECT_EQ(f->urow_idx[2], 10);
  EXPECT_EQ(f->urow_val[4], 1.0);
  EXPECT_EQ(f->urow_val[6], 21.0);
  // The last row grows in place when the tail has room.
  ASSERT_EQ(slu_resize_ut(f, 2, size + 4), 0);
  EXPECT_EQ(f->urow_beg[2], 5);
  EXPECT_EQ(f->urow_used, 5 + size + 4);
}

TEST(SluStorage, EtaSlotsGrowByHundred) {
  Rec r(4);
  SluFactor *f = r.f;
  int cap = f->eta_cap;
  f->num_eta = 0;
  f->eta_beg[0] = 0;
  int s = -1;
  for (int k = 0; k < cap + 5; ++k) ASSERT_EQ(slu_resize_ll(f, 1, 0, &s), 0);
  EXPECT_EQ(f->eta_cap, cap + 100);
  EXPECT_EQ(f->num_eta, cap + 5);
  EXPECT_EQ(f->eta_used, cap + 5);
  EXPECT_EQ(s, cap + 4);
}

TEST(SluStorage, Heaps) {
  std::vector<int> h(100);
  int c = 0;
  slu_push_maxh(h.data(), &c, 7);
  EXPECT_EQ(slu_pop_maxh(h.data(), &c), 7);
  EXPECT_EQ(c, 0);
  std::mt19937 rng(2);
  std::vector<int> keys(60);
  for (int &k : keys) k = static_cast<int>(rng() % 40);
  for (int k : keys) slu_push_maxh(h.data(), &c, k);
  std::vector<int> got;
  while (c > 0) got.push_back(slu_pop_maxh(h.data(), &c));
  std::vector<int> want = keys;
  std::sort(want.rbegin(), want.rend());
  EXPECT_EQ(got, want);
  for (int k : keys) slu_push_minh(h.data(), &c, k);
  got.clear();
  while (c > 0) got.push_back(slu_pop_minh(h.data(), &c));
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

}  // namespace
