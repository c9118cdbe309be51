// Sparse-vector store: record layout and item counts, index slots, reading
// back, the capacity check on reading, opening errors and 64-bit offsets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "varko.h"

namespace {

std::string base_name(const std::string &tag) {
  return "/tmp/varko_spv_" + std::to_string(getpid()) + "_" + tag;
}

long long file_size(const std::string &p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

SPV *make(int cap, int count, int index) {
  SPV *v = VQcreateSPV(nullptr, cap);
  v->count = count;
  v->index = index;
  for (int k = 0; k < 3; ++k) v->adVal[k] = index + 0.25 * k;
  for (int k = 0; k < count; ++k) {
    v->paiIdx[k] = 10 * k + index;
    v->padVal[k] = 1.5 * k - index;
  }
  return v;
}

void remove_store(const std::string &b) {
  std::remove((b + ".coff").c_str());
  std::remove((b + ".spv").c_str());
}

}  // namespace

TEST(SpvStore, AppendReadBackAndSlots) {
  const std::string b = base_name("a");
  int rc = -1;
  SpvStore *s = VQbioNewFile(nullptr, b.c_str(), &rc);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(rc, 0);
  SPV *v0 = make(2, 2, 0), *v1 = make(4, 0, 1), *v2 = make(5, 5, 2);
  EXPECT_EQ(VQbioAppendSPV(s, v0), 9);
  EXPECT_EQ(VQbioAppendSPV(s, v1), 0);  // the header is written all the same
  EXPECT_EQ(VQbioAppendSPV(s, v2), 15);
  EXPECT_EQ(VQbioGetSPVCount(s), 3);
  const unsigned long long want[3] = {0, 56, 88};
  for (int i = 0; i < 3; ++i) {
    unsigned long long off = 99;
    EXPECT_EQ(VQbioReadIdxAt(s, i, &off), 1);
    EXPECT_EQ(off, want[i]);
  }
  unsigned long long off = 99;
  EXPECT_EQ(VQbioReadIdxAt(s, 3, &off), 0);
  EXPECT_EQ(off, 0u);

  SPV *r = VQcreateSPV(nullptr, 5);
  EXPECT_EQ(VQbioReadSPVAt(s, 56, r), 0);
  EXPECT_EQ(r->count, 0);
  EXPECT_EQ(r->index, 1);
  EXPECT_EQ(r->adVal[2], 1.5);
  EXPECT_EQ(VQbioReadSPVAt(s, 88, r), 15);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(r->paiIdx[k], v2->paiIdx[k]);
    EXPECT_EQ(r->padVal[k], v2->padVal[k]);
  }
  // A record larger than the vector is refused and leaves it unchanged.
  SPV *small = VQcreateSPV(nullptr, 2);
  EXPECT_EQ(VQbioReadSPVAt(s, 88, small), 0);
  EXPECT_EQ(small->count, 0);
  EXPECT_EQ(small->index, 0);
  EXPECT_EQ(VQbioCloseFile(s), 0);
  std::free(s);
  EXPECT_EQ(file_size(b + ".coff"), 24);
  EXPECT_EQ(file_size(b + ".spv"), 56 + 32 + 92);

  // Reopened for appending: reads anywhere, writes at the end.
  s = VQbioOpenFile(nullptr, b.c_str(), &rc);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(VQbioReadSPVAt(s, 0, r), 9);
  EXPECT_EQ(r->padVal[1], 1.5);
  SPV *v3 = make(1, 1, 3);
  EXPECT_EQ(VQbioAppendSPV(s, v3), 7);
  EXPECT_EQ(VQbioGetSPVCount(s), 4);
  EXPECT_EQ(VQbioReadIdxAt(s, 3, &off), 1);
  EXPECT_EQ(off, 180u);
  VQbioCloseFile(s);
  std::free(s);
  for (SPV *v : {v0, v1, v2, v3, r, small}) VQdeleteSPV(&v);
  remove_store(b);
}

TEST(SpvStore, WriteAtOffsetAndLargeOffsets) {
  const std::string b = base_name("b");
  SpvStore *s = VQbioNewFile(nullptr, b.c_str(), nullptr);
  ASSERT_NE(s, nullptr);
  SPV *v = make(3, 3, 5);
  EXPECT_EQ(VQbioWriteSPVAt(s, 0, v), 11);
  EXPECT_EQ(VQbioGetSPVCount(s), 6);
  for (int i = 0; i < 5; ++i) {
    unsigned long long off = 7;
    EXPECT_EQ(VQbioReadIdxAt(s, i, &off), 1);
    EXPECT_EQ(off, 0u);
  }
  // A record beyond 4 GB (a sparse file) and its slot round-trip.
  const unsigned long long big = 5ull << 30;
  v->index = 1;
  EXPECT_EQ(VQbioWriteSPVAt(s, big, v), 11);
  unsigned long long off = 0;
  EXPECT_EQ(VQbioReadIdxAt(s, 1, &off), 1);
  EXPECT_EQ(off, big);
  SPV *r = VQcreateSPV(nullptr, 3);
  EXPECT_EQ(VQbioReadSPVAt(s, big, r), 11);
  EXPECT_EQ(r->index, 1);
  EXPECT_EQ(r->paiIdx[2], v->paiIdx[2]);
  VQbioCloseFile(s);
  std::free(s);
  VQdeleteSPV(&v);
  VQdeleteSPV(&r);
  EXPECT_EQ(r, nullptr);
  VQdeleteSPV(&r);  // already none: nothing happens
  remove_store(b);
}

TEST(SpvStore, OpeningErrors) {
  int rc = 0;
  EXPECT_EQ(VQbioNewFile(nullptr, nullptr, &rc), nullptr);
  EXPECT_EQ(rc, 2010);
  EXPECT_EQ(VQbioNewFile(nullptr, "/nonexistent_dir/x", &rc), nullptr);
  EXPECT_EQ(rc, 2002);
  EXPECT_EQ(VQbioCloseFile(nullptr), 2010);
  // Base names longer than any fixed name area work.
  const std::string b = base_name(std::string(300, 'n'));
  SpvStore *s = VQbioNewFile(nullptr, b.substr(0, 250).c_str(), &rc);
  ASSERT_NE(s, nullptr) << rc;
  VQbioCloseFile(s);
  std::free(s);
  remove_store(b.substr(0, 250));
}
