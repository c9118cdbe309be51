// Parameter blocks: initialisers, defaults and release.
#include <gtest/gtest.h>

#include "clib/base/env.h"
#include "clib/base/params.h"

TEST(ParamBlocks, InitialisersFillDefaults) {
  Env env{};
  ASSERT_EQ(VQloadSolverPam(&env), 0);
  ASSERT_EQ(VQloadSplexPam(&env), 0);
  ASSERT_EQ(VQinitBandBPam(&env.BandBPam), 0);
  EXPECT_EQ(VQinitBandBPam(nullptr), 1);
  ASSERT_EQ(VQloadNLPPam(&env), 0);
  ASSERT_EQ(VQinitGOPPam(&env), 0);
  ASSERT_EQ(VQinitIISPam(&env), 0);
  ASSERT_EQ(VQinitCommonPam(&env), 0);
  ASSERT_EQ(VQinitSPPam(&env), 0);
  ASSERT_EQ(VQloadIPMPam(&env, env.SplexPam), 0);
  EXPECT_EQ(env.SolverPam->solver_timlmt, -1.0);
  EXPECT_EQ(env.SplexPam->lp_xmode, 128);
  EXPECT_EQ(env.SplexPam->lp_umode, 30);
  EXPECT_EQ(env.SplexPam->ipm_basis_tol_s, 1e-7);
  EXPECT_EQ(env.SplexPam->ipm_co_tol_infeas, 1e-10);
  EXPECT_EQ(env.SplexPam->ipm_max_iterations, 1000);
  EXPECT_EQ(env.BandBPam->mip_cutlevel_top, 57342);
  EXPECT_EQ(env.BandBPam->bnp_role, -1);
  EXPECT_EQ(env.NLPPam->maxsup, -1);
  EXPECT_EQ(env.GOPPam->gop_linearz, -1);
  EXPECT_EQ(env.IISPam->ius_analyze_level, 2);
  EXPECT_EQ(env.CommonPam->default_seed, 1031);
  EXPECT_STREQ(env.SPPam->stoc_fmt_scenario_name, "_SC%06d");
  VQI_free_env_param_blocks(&env);
  EXPECT_EQ(env.SplexPam, nullptr);
  EXPECT_EQ(env.SPPam, nullptr);
}
