// Fingerprints against the published lookup3 values, seeded wrappers and
// chaining, and the evaluation entry points on a small linear model.
#include <gtest/gtest.h>

#include <cstring>

#include "clib/base/model_hash_eval.h"
#include "model_fixture.h"

namespace {

TEST(Hash, Lookup3KnownValues) {
  const char *s = "Four score and seven years ago";
  EXPECT_EQ(hashlittle("", 0, 0), 0xdeadbeefu);
  EXPECT_EQ(hashlittle(s, 30, 0), 0x17770551u);
  EXPECT_EQ(hashlittle(s, 30, 1), 0xcd628161u);
  struct Case {
    const char *text;
    size_t len;
    uint32_t c0, b0, c, b;
  } cases[] = {{"", 0, 0, 0, 0xdeadbeefu, 0xdeadbeefu},
               {"", 0, 0, 0xdeadbeefu, 0xbd5b7ddeu, 0xdeadbeefu},
               {"", 0, 0xdeadbeefu, 0xdeadbeefu, 0x9c093ccdu, 0xbd5b7ddeu},
               {s, 30, 0, 0, 0x17770551u, 0xce7226e6u},
               {s, 30, 0, 1, 0xe3607caeu, 0xbd371de4u},
               {s, 30, 1, 0, 0xcd628161u, 0x6cbea4b3u}};
  for (const Case &k : cases) {
    uint32_t c = k.c0, b = k.b0;
    hashlittle2(k.text, k.len, &c, &b);
    EXPECT_EQ(c, k.c) << k.len << " " << k.c0 << " " << k.b0;
    EXPECT_EQ(b, k.b);
  }
}

TEST(Hash, WrappersAndChaining) {
  const char *s = "Four score and seven years ago";
  uint32_t c = 1031, b = 19;
  hashlittle2(s, 30, &c, &b);
  EXPECT_EQ(vqi_hash64(s, 30), ((uint64_t)b << 32) | c);
  EXPECT_EQ(vqi_hash32(s, 30), hashlittle(s, 30, 1031));
  // Chaining two blocks: each result pair seeds the next block.
  uint32_t pc = 1031, pb = 19;
  vqi_hash64_u(s, 10, &pc, &pb);
  uint64_t two = vqi_hash64_u(s + 10, 20, &pc, &pb);
  EXPECT_EQ(vqi_hash64_u(nullptr, 0, &pc, &pb), two);
  EXPECT_NE(two, vqi_hash64(s, 30));
}

class EvalTest : public ModelTest {};

TEST_F(EvalTest, ObjectiveAndSlacks) {
  loaded();
  double x[4] = {0, 0, 0, 0}, f = -1;
  EXPECT_EQ(VQcalcObjFunc(model, x, &f), 0);
  EXPECT_EQ(f, 0.5);  // the objective constant
  EXPECT_EQ(VQcalcObjFunc(model, nullptr, &f), 2010);
  EXPECT_EQ(f, 0.0);
  double pt[4] = {1, 2, 1, 0}, s[3];
  ASSERT_EQ(VQcalcConFunc(model, -1, pt, s), 0);
  EXPECT_EQ(s[0], 1 - 3.0);
  EXPECT_EQ(s[1], 10 - 3.0);
  EXPECT_EQ(s[2], 4 - 3.0);
  EXPECT_EQ(VQcalcConFunc(model, 3, pt, s), 2052);
  EXPECT_EQ(VQcalcConFunc(model, 0, pt, s), 2009);  // no function callback
}

TEST_F(EvalTest, GradientChecksAndCallback) {
  loaded();
  double x[4] = {0, 0, 0, 0}, g[2];
  int list[2] = {0, 3};
  EXPECT_EQ(VQcalcObjGrad(model, x, 2, list, g), 2009);  // no gradient callback
  EXPECT_EQ(VQcalcObjGrad(model, x, 0, list, g), 2052);
  EXPECT_EQ(VQcalcConGrad(model, 3, x, 2, list, g), 2052);
  using Grad = int (*)(Model *, void *, int, double *, double *, double *, int, int, int *, double *);
  Grad fn = [](Model *, void *data, int row, double *, double *, double *, int, int n, int *vars, double *out) {
    *static_cast<int *>(data) = row;
    for (int k = 0; k < n; ++k) out[k] = vars[k] + 0.5;
    return 0;
  };
  int seenRow = 99;
  model->gradFunc = reinterpret_cast<ModelGradFunc>(fn);
  model->gradData = &seenRow;
  int bad[2] = {0, 4};
  EXPECT_EQ(VQcalcObjGrad(model, x, 2, bad, g), 2049);
  ASSERT_EQ(VQcalcObjGrad(model, x, 2, list, g), 0);
  EXPECT_EQ(seenRow, -1);
  EXPECT_EQ(g[1], 3.5);
  ASSERT_EQ(VQcalcConGrad(model, 2, x, 2, list, g), 0);
  EXPECT_EQ(seenRow, 2);
}

}  // namespace
