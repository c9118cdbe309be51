// Host handles and nonzero rankings.
#include <gtest/gtest.h>

#include <vector>

#include "clib/base/model.h"
#include "varko.h"
#include "../common/env_fixture.h"

extern "C" {
int VQsetJavaHandle(void *pObject, int nType, int nIndex, void **pHandle);
int VQgetJavaHandle(void *pObject, int nType, int nIndex, void **pHandle);
void *VQgetObjHandle(void *pObject, int nType, int nKey);
int VQgetNnzData(pVQmodel model, int nKind, int *panOut);
}

TEST(HostHandles, EnvironmentTableAndKeys) {
  TestEnv e;
  pVQenv env = e.env;
  int x = 5;
  void *h = &x, *out = nullptr;
  EXPECT_EQ(VQgetJavaHandle(env, 0, 3, &out), 2009);  // no table yet
  EXPECT_EQ(VQsetJavaHandle(env, 0, 100, &h), 2012);
  EXPECT_EQ(VQsetJavaHandle(env, 4, 1, &h), 2009);
  EXPECT_EQ(VQsetJavaHandle(env, 0, 99, &h), 0);
  EXPECT_EQ(VQgetJavaHandle(env, 0, 99, &out), 0);
  EXPECT_EQ(out, h);
  EXPECT_EQ(VQgetJavaHandle(env, 0, 3, &out), 0);
  EXPECT_EQ(out, nullptr);
  pVQmodel m = e.model();
  EXPECT_EQ(VQgetJavaHandle(m, 2, 0, &out), 2009);
  EXPECT_EQ(VQgetObjHandle(m, 1, -13), nullptr);
  EXPECT_EQ(VQgetObjHandle(nullptr, 1, -3), nullptr);
  // Null object: the process-wide table, answered with 2010.
  EXPECT_EQ(VQsetJavaHandle(nullptr, 0, 7, &h), 2010);
  out = nullptr;
  EXPECT_EQ(VQgetJavaHandle(nullptr, 0, 7, &out), 2010);
  EXPECT_EQ(out, h);
}

TEST(HostHandles, NonzeroCountsOfColumnsAndRows) {
  TestEnvModel f;
  pVQmodel m = f.model;
  double c[] = {1, 1, 1}, b[] = {1, 1}, l[] = {0, 0, 0}, u[] = {1, 1, 1}, v[] = {1, 1, 1, 1};
  int st[] = {0, 2, 3, 4}, r[] = {0, 1, 0, 0};
  char t[] = "LL";
  ASSERT_EQ(VQloadLPData(m, 2, 3, 1, 0, c, b, t, 4, st, nullptr, v, r, l, u), 0);
  std::vector<int> out(3, -1);
  EXPECT_EQ(VQgetNnzData(nullptr, 12961, out.data()), 2010);
  if (m->stats) {
    EXPECT_EQ(VQgetNnzData(m, 12961, out.data()), 0);
    EXPECT_EQ(out, (std::vector<int>{2, 1, 1}));
    EXPECT_EQ(VQgetNnzData(m, 12962, out.data()), 0);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(VQgetNnzData(m, 12957, out.data()), 0);  // rankings built on demand
    EXPECT_EQ(out[2], 0);  // the densest column last
  }
}
