// Random generators: repeatability, ranges, known Mersenne-twister output,
// integer draws, permutations and the buffered multi-stream form.
#include "spex/random_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "clib/base/env.h"
#include "clib/base/params.h"
#include "varko.h"
#include "../clib/common/env_fixture.h"

namespace {

class RG : public EnvTest {
 protected:
  std::vector<double> draws(int type, int seed, int n) {
    pVQrg rg = VQcreateRG(env, type);
    EXPECT_NE(rg, nullptr);
    if (seed) VQsetRGSeed(rg, seed);
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(VQgetDoubleRV(rg));
    VQdisposeRG(&rg);
    EXPECT_EQ(rg, nullptr);
    return v;
  }
};

}  // namespace

TEST_F(RG, EveryTypeRepeatsAndStaysInRange) {
  for (int type = -1; type <= 6; ++type) {
    auto a = draws(type, 10007, 2000);
    auto b = draws(type, 10007, 2000);
    EXPECT_EQ(a, b) << "type " << type;
    auto c = draws(type, 4242, 2000);
    EXPECT_NE(a, c) << "type " << type;
    double lo = *std::min_element(a.begin(), a.end());
    double hi = *std::max_element(a.begin(), a.end());
    EXPECT_GE(lo, 0.0) << type;
    EXPECT_LE(hi, 1.0) << type;
    // A rough check of uniformity: the mean of 2000 draws is near 1/2.
    double mean = 0;
    for (double x : a) mean += x;
    mean /= a.size();
    EXPECT_NEAR(mean, 0.5, 0.05) << "type " << type;
  }
}

TEST_F(RG, MersenneTwisterMatchesReferenceOutput) {
  // MT19937 seeded with 5489 gives 3499211612 as its first 32-bit output.
  auto a = draws(6, 5489, 3);
  EXPECT_DOUBLE_EQ(a[0], 3499211612.0 / 4294967296.0);
  // Never seeded means seeded with 5489.
  EXPECT_EQ(draws(6, 0 /* no seed */, 3), a);
}

TEST_F(RG, UnseededSimpleTypesAreConstant) {
  EXPECT_EQ(draws(1, 0, 3), std::vector<double>(3, 1.0));
  EXPECT_EQ(draws(2, 0, 3), std::vector<double>(3, 0.0));
  EXPECT_EQ(draws(4, 0, 3), std::vector<double>(3, 0.0));
}

TEST_F(RG, TypeThreeStaysBelowItsCap) {
  for (double x : draws(3, 1, 5000)) EXPECT_LE(x, 0.99999988);
}

TEST_F(RG, IntegerDrawsAndPermutations) {
  pVQrg rg = VQcreateRG(env, -1);
  VQsetRGSeed(rg, 77);
  EXPECT_EQ(VQgetInitSeed(rg), 77);
  EXPECT_EQ(VQgetInt32RV(rg, 5, 5), 5);
  EXPECT_EQ(VQgetInt32RV(rg, 7, 3), 7);
  std::vector<int> hits(4, 0);
  for (int i = 0; i < 4000; ++i) {
    int r = VQgetInt32RV(rg, 1, 4);
    ASSERT_GE(r, 1);
    ASSERT_LE(r, 4);
    hits[r - 1]++;
  }
  for (int h : hits) EXPECT_GT(h, 800);
  std::vector<int> perm(50);
  vq_randperm(rg, 50, perm.data());
  std::vector<int> sorted = perm;
  std::sort(sorted.begin(), sorted.end());
  for (int k = 0; k < 50; ++k) EXPECT_EQ(sorted[k], k + 1);
  int one;
  vq_randperm(rg, 1, &one);
  EXPECT_EQ(one, 1);
  EXPECT_EQ(vqrg_get_envptr(rg), env);
  int nt = 0;
  EXPECT_EQ(VQgetRGNumThreads(rg, &nt), 0);
  EXPECT_EQ(nt, 1);
  EXPECT_EQ(VQgetRGNumThreads(rg, nullptr), 2010);
  EXPECT_EQ(VQgetRGBufferPtr(rg, nullptr), nullptr);
  VQdisposeRG(&rg);
}

TEST_F(RG, ZeroSeedTakesTheClock) {
  pVQrg rg = VQcreateRG(env, 2);
  VQsetRGSeed(rg, 0);
  EXPECT_NE(VQgetInitSeed(rg), 0);
  VQdisposeRG(&rg);
}

TEST_F(RG, ConstructorRefusals) {
  EXPECT_EQ(VQcreateRG(nullptr, 1), nullptr);
  EXPECT_EQ(VQcreateRG(env, 7), nullptr);
  EXPECT_EQ(VQcreateRG(env, -2), nullptr);
  env->CommonPam->samp_num_threads = 4;
  EXPECT_EQ(VQcreateRGMT(env, 2), nullptr);
  env->CommonPam->samp_num_threads = 1;
  pVQrg rg = VQcreateRGMT(env, 2);
  ASSERT_NE(rg, nullptr);
  EXPECT_EQ(VQgetRGBufferPtr(rg, nullptr), nullptr);
  VQdisposeRG(&rg);
  VQdisposeRG(nullptr);
}

TEST_F(RG, BufferedStreamsDoNotDependOnThreadCount) {
  auto run = [&](int threads, int bufSize) {
    env->CommonPam->samp_num_threads = threads;
    env->CommonPam->samp_rg_buffer_size = bufSize;
    pVQrg rg = VQcreateRGMT(env, -1);
    EXPECT_NE(rg, nullptr);
    VQsetRGSeed(rg, 1234);
    int size = 0;
    double *buf = VQgetRGBufferPtr(rg, &size);
    EXPECT_NE(buf, nullptr);
    std::vector<double> v;
    for (int i = 0; i < size; ++i) v.push_back(VQgetDoubleRV(rg));
    v.push_back(VQgetDoubleRV(rg));  // forces a second refill
    EXPECT_EQ(rg->nStreams, 4096);
    VQdisposeRG(&rg);
    return v;
  };
  auto a = run(2, 8192);
  auto b = run(8, 8192);
  ASSERT_EQ(a.size(), 8193u);
  // With no remainder the whole buffer is the same for every thread count.
  EXPECT_EQ(a, b);
  // Stream 0 starts from the seed itself: the first value is MT(1234)'s first.
  auto single = draws(6, 1234, 2);
  EXPECT_EQ(a[0], single[0]);
  EXPECT_EQ(a[1], single[1]);
  // 5000 values over 8 threads: chunk 1, remainder 904 split 113 each.
  env->CommonPam->samp_num_threads = 8;
  env->CommonPam->samp_rg_buffer_size = 5000;
  pVQrg rg = VQcreateRGMT(env, 6);
  ASSERT_NE(rg, nullptr);
  EXPECT_EQ(rg->chunk, 1u);
  EXPECT_EQ(rg->remainder, 904);
  EXPECT_EQ(VQfillRGBuffer(rg), 0);
  int size = 0;
  double *buf = VQgetRGBufferPtr(rg, &size);
  EXPECT_EQ(size, 5000);
  for (int i = 0; i < size; ++i) {
    EXPECT_GE(buf[i], 0.0);
    EXPECT_LT(buf[i], 1.0);
  }
  VQdisposeRG(&rg);
}

// The draws answer a value, never a code: a null generator gives seed 0,
// draw 0 and the low end of the integer range.
TEST(RGNull, DrawsFromNoGeneratorAreSafe) {
  EXPECT_EQ(VQgetInitSeed(nullptr), 0);
  EXPECT_EQ(VQgetDoubleRV(nullptr), 0.0);
  EXPECT_EQ(VQgetInt32RV(nullptr, 3, 9), 3);
  VQsetRGSeed(nullptr, 5);
  int t = -1;
  EXPECT_EQ(VQgetRGNumThreads(nullptr, &t), 2010);
}
