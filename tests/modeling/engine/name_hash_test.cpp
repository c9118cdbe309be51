// Name lists: hash functions, appends with their growth points, exact lookups
// by length, range lookups and a rebuild that runs out of heap.
#include <gtest/gtest.h>

#include <string>

#include "storage_fixture.h"

namespace {

std::string nm(int i) { return "N" + std::to_string(i); }

TEST(NameHash, HashFunctionsAndPrimes) {
  EXPECT_EQ(_HASH_FUNK_FC8("", 67), 1);
  EXPECT_EQ(_HASH_FUNK_FC8("", 409), 1);
  EXPECT_EQ(_HASH_FUNK_FC8("A", 67), 65 * 256 % 67 + 1);
  EXPECT_EQ(_HASH_FUNK_FC8("A", 67), 25);
  int none[1] = {0};
  EXPECT_EQ(_HASH_FUNK_FI8(none, 0, 409), 1);
  int one[1] = {3};
  EXPECT_EQ(_HASH_FUNK_FI8(one, 1, 409), 3 * 256 % 409 + 1);
  // A long text passes 2^55 and is reduced on the way; the slot stays in range.
  std::string longText(64, 'Z');
  int h = _HASH_FUNK_FC8(longText.c_str(), 137);
  EXPECT_GE(h, 1);
  EXPECT_LE(h, 137);
  const int primes[][2] = {{64, 67}, {100, 101}, {128, 131}, {134, 137}, {400, 401},
                           {404, 409}, {2, 2}, {1, 1}, {9, 11}};
  for (const auto &p : primes) EXPECT_EQ(fprime_(p[0]), p[1]) << p[0];
}

TEST(NameHash, AppendsGrowAtTheirPointsAndEveryNameIsFound) {
  StorageEngine e;
  NameHashTable t{};
  e.add_name(t, nm(1));
  EXPECT_EQ(t.count, 1);
  EXPECT_EQ(t.capacity, 64);
  EXPECT_EQ(t.hash_size, 67);
  for (int i = 2; i <= 33; ++i) e.add_name(t, nm(i));
  EXPECT_EQ(t.hash_size, 67);  // 2 x 32 + 1 = 65 < 67 before the 33rd
  e.add_name(t, nm(34));
  EXPECT_EQ(t.hash_size, 137);  // 2 x 33 + 1 = 67: rebuilt first
  for (int i = 35; i <= 64; ++i) e.add_name(t, nm(i));
  EXPECT_EQ(t.capacity, 64);
  e.add_name(t, nm(65));
  EXPECT_EQ(t.capacity, 128);
  for (int i = 66; i <= 300; ++i) e.add_name(t, nm(i));
  EXPECT_EQ(t.hash_size, 1117);  // 67, 137, 277, 557, 1117
  for (int i = 1; i <= 300; ++i) {
    std::string n = nm(i);
    EXPECT_EQ(find_name_hash_(e.heap, e.w(), t, n.data(), int(n.size())), i);
  }
  char text[64];
  int len = -1;
  getnam2_(e.st().chars(t.names), 7, 64, text, len);
  EXPECT_EQ(std::string(text, size_t(len)), "N7");
}

TEST(NameHash, LookupIsExactByLengthAndAbsentGivesTheEmptySlot) {
  StorageEngine e;
  NameHashTable t{};
  EXPECT_EQ(find_name_hash_(e.heap, e.w(), t, "ABC", 3), 0);  // no hash block yet
  e.add_name(t, "ABC");
  EXPECT_EQ(find_name_hash_(e.heap, e.w(), t, "ABC", 3), 1);
  EXPECT_LT(find_name_hash_(e.heap, e.w(), t, "ABC ", 4), 0);
  EXPECT_LT(find_name_hash_(e.heap, e.w(), t, "AB", 2), 0);
  // A chain of names in consecutive slots: the absent name stops at the first
  // empty slot after it.
  NameHashTable c{};
  for (int i = 1; i <= 20; ++i) e.add_name(c, nm(i));
  std::string absent = "ZZZ";
  int r = find_name_hash_(e.heap, e.w(), c, absent.data(), 3);
  ASSERT_LT(r, 0);
  EXPECT_EQ(e.st().get(c.hash, -r), 0);
  int h = _HASH_FUNK_FC8("ZZZ", c.hash_size);
  for (int s = h; s != -r; s = s == c.hash_size ? 1 : s + 1) EXPECT_NE(e.st().get(c.hash, s), 0);
  // Range lookups pass over entries outside the range.
  EXPECT_EQ(find_name_rng_hash_(e.heap, e.w(), c, "N5", 2, 5, 5), 5);
  EXPECT_LT(find_name_rng_hash_(e.heap, e.w(), c, "N5", 2, 6, 20), 0);
  EXPECT_LT(find_name_rng_hash_(e.heap, e.w(), c, "N5", 2, 9, 3), 0);
}

TEST(NameHash, NameAppendedWithTrailingBlanksStaysFindableAcrossRebuilds) {
  StorageEngine e;
  NameHashTable t{};
  ASSERT_EQ(add_name_hash_(e.heap, e.w(), t, "AB      ", 8), 0);
  EXPECT_EQ(find_name_hash_(e.heap, e.w(), t, "AB", 2), 1);
  for (int i = 2; i <= 40; ++i) e.add_name(t, nm(i));  // rebuilt at 137 slots
  EXPECT_EQ(find_name_hash_(e.heap, e.w(), t, "AB", 2), 1);
}

TEST(NameHash, BlankEntryAndPutnamPadding) {
  char block[128];
  putnam_(nullptr, block, 1, "", 0);
  putnam_(nullptr, block, 2, "XY", 2);
  char text[64];
  int len = -1;
  getnam2_(block, 1, 64, text, len);
  EXPECT_EQ(len, 0);
  getnam2_(block, 2, 64, text, len);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(text[2], ' ');
  getnam_(block, 2, text, len);
  EXPECT_EQ(len, 2);
}

TEST(NameHash, FailedRebuildKeepsEveryNameFindable) {
  // Room for the names block and the first hash block, not for a second one.
  StorageEngine e(1024 + 68 + 100);
  NameHashTable t{};
  for (int i = 1; i <= 33; ++i) e.add_name(t, nm(i));
  std::string n34 = nm(34);
  EXPECT_EQ(add_name_hash_(e.heap, e.w(), t, n34.data(), int(n34.size())), 1);
  EXPECT_EQ(t.count, 33);
  EXPECT_EQ(t.hash_size, 67);
  for (int i = 1; i <= 33; ++i) {
    std::string n = nm(i);
    EXPECT_EQ(find_name_hash_(e.heap, e.w(), t, n.data(), int(n.size())), i);
  }
}

}  // namespace
