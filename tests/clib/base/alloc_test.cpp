// Allocation wrappers: zero counts, resizing, overflow and rebasing.
#include "clib/base/alloc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

TEST(Alloc, ZeroCountGivesNullAndSuccess) {
  int32_t *ip = reinterpret_cast<int32_t *>(0x1);
  EXPECT_EQ(IntCalloc(&ip, 0, __FILE__, __LINE__), 0);
  EXPECT_EQ(ip, nullptr);
  double *dp = nullptr;
  ASSERT_EQ(DoubleCalloc(&dp, 4, __FILE__, __LINE__), 0);
  ASSERT_NE(dp, nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dp[i], 0.0);
  EXPECT_EQ(DoubleRealloc(&dp, 0, __FILE__, __LINE__), 0);
  EXPECT_EQ(dp, nullptr);
}

TEST(Alloc, ResizeKeepsContentsAndAllocatesFromNull) {
  char *cp = nullptr;
  ASSERT_EQ(CharRealloc(&cp, 5, __FILE__, __LINE__), 0);
  ASSERT_NE(cp, nullptr);
  memcpy(cp, "abcd", 5);
  ASSERT_EQ(CharRealloc(&cp, 1 << 20, __FILE__, __LINE__), 0);
  EXPECT_STREQ(cp, "abcd");
  VQIFree(&cp);
  EXPECT_EQ(cp, nullptr);
}

TEST(Alloc, OverflowingSizeIsOutOfMemory) {
  double *dp = nullptr;
  EXPECT_EQ(DoubleMalloc(&dp, UINT64_MAX / 4, __FILE__, __LINE__), 2001);
  EXPECT_EQ(dp, nullptr);
  int32_t *ip = nullptr;
  ASSERT_EQ(IntMalloc(&ip, 3, __FILE__, __LINE__), 0);
  EXPECT_EQ(IntRealloc(&ip, UINT64_MAX / 2, __FILE__, __LINE__), 2001);
  EXPECT_EQ(ip, nullptr);
  char **pp = nullptr;
  EXPECT_EQ(CharPtrCalloc(&pp, UINT64_MAX / 8 + 1, __FILE__, __LINE__), 2001);
}

TEST(Alloc, PACharPtrReallocRebasesOffsets) {
  char oldBuf[16], newBuf[16];
  char **names = nullptr;
  ASSERT_EQ(CharPtrMalloc(&names, 3, __FILE__, __LINE__), 0);
  names[0] = oldBuf;
  names[1] = oldBuf + 4;
  names[2] = oldBuf + 9;
  ASSERT_EQ(PACharPtrRealloc(&names, newBuf, 3, 5, __FILE__, __LINE__), 0);
  EXPECT_EQ(names[0], newBuf);
  EXPECT_EQ(names[1], newBuf + 4);
  EXPECT_EQ(names[2], newBuf + 9);
  ASSERT_EQ(PACharPtrRealloc(&names, oldBuf, 5, 1, __FILE__, __LINE__), 0);
  EXPECT_EQ(names[0], oldBuf);
  EXPECT_EQ(PACharPtrRealloc(&names, oldBuf, 1, 0, __FILE__, __LINE__), 0);
  EXPECT_EQ(names, nullptr);
}
