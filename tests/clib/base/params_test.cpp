// Environment parameters: every parameter reads back its default from a new
// environment, the value rules and conversions of the setters, the error
// codes, and the metadata lookups by identifier and macro name.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "clib/base/env.h"
#include "clib/base/params.h"
#include "../common/env_fixture.h"

namespace {

bool near(double a, double b) {
  if (a == b) return true;
  return std::fabs(a - b) <= 1e-5 * std::fmax(std::fabs(a), std::fabs(b));
}

}  // namespace

using EnvParams = EnvTest;

// What a new environment holds where it differs from the descriptor default.
const std::map<int, double> kEnvDefaultOverrides = {
    {VQ_IPARAM_LP_XMODE, 128},         {VQ_IPARAM_LP_UMODE, 30},
    {VQ_IPARAM_LP_SPRINT_COLFACT, 10}, {VQ_IPARAM_LP_BASPOLISH_ITRLMT, 0},
    {VQ_IPARAM_LP_BASPOLISH_DEPTH, 0}, {VQ_DPARAM_IPM_CO_TOL_INFEAS, 1e-10},
    {VQ_IPARAM_GOP_LINEARZ, -1},       {VQ_IPARAM_NLP_ITRLMT, 2147483647},
    {VQ_DPARAM_NLP_ITRLMT, 2147483647.0},
};

TEST_F(EnvParams, EveryParameterReadsBackItsDefault) {
  int n = 0;
  const ParamDef *defs = vqi_param_defs(&n);
  ASSERT_EQ(n, 454);
  int checked = 0;
  for (int i = 0; i < n; ++i) {
    const ParamDef &d = defs[i];
    SCOPED_TRACE(d.szid);
    double expect = d.dfl;
    auto ov = kEnvDefaultOverrides.find(d.id);
    if (ov != kEnvDefaultOverrides.end()) expect = ov->second;
    bool model_only = (d.cls & VQ_PARCLASS_MODEL) && !(d.cls & VQ_PARCLASS_ENV) && d.block == PB_MODEL;
    if (int_par_ok(d.id) || int_sp_par_ok(d.id)) {
      int v = -12345;
      int rc = VQgetEnvIntParameter(env, d.id, &v);
      if (model_only) {
        EXPECT_EQ(rc, 2009);
      } else if (d.special == SPC_NOTIMPL) {
        EXPECT_EQ(rc, 2029);
      } else {
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(v, static_cast<int>(expect));
        ++checked;
      }
    } else if (dou_par_ok(d.id) || dou_sp_par_ok(d.id)) {
      double v = -12345;
      int rc = VQgetEnvDouParameter(env, d.id, &v);
      if (model_only) {
        EXPECT_EQ(rc, 2009);
      } else if (d.special == SPC_NOTIMPL) {
        EXPECT_EQ(rc, 2029);
      } else if (d.id == VQ_DPARAM_MIP_CUTOFFOBJ) {
        EXPECT_EQ(rc, 2009);  // no cutoff on a new environment
        EXPECT_EQ(env->BandBPam->mip_cutoffobj, expect);
      } else {
        ASSERT_EQ(rc, 0);
        EXPECT_TRUE(near(v, expect)) << v << " vs " << expect;
        ++checked;
      }
    } else if (string_sp_par_ok(d.id)) {
      char buf[256];
      ASSERT_EQ(VQgetEnvStocParameter(env, d.id, buf), 0);
      EXPECT_STREQ(buf, d.id == VQ_SPARAM_STOC_FMT_NODE_NAME ? "_ND%06d" : "_SC%06d");
    } else {
      // Genetic-algorithm settings are not served by the environment.
      ASSERT_GE(d.id, 8500);
      int v = -7;
      EXPECT_EQ(VQgetEnvIntParameter(env, d.id, &v), 0);
      EXPECT_EQ(v, -7);
    }
  }
  EXPECT_GT(checked, 400);
}

TEST_F(EnvParams, ItemListIsSortedBoundAndIndexed) {
  ASSERT_EQ(env->nParams, 454);
  EXPECT_EQ(env->nParamsCheck, 454);
  EXPECT_EQ(env->nAllPamItems, 454);
  EXPECT_EQ(env->AllPamItems[0].xxx_pos, VQ_PARCLASS_ENV);
  int bound = 0;
  for (int i = 0; i < env->nAllPamItems; ++i) {
    if (i) {
      EXPECT_LT(env->AllPamItems[i - 1].xxx_id, env->AllPamItems[i].xxx_id);
    }
    if (env->AllPamItems[i].xxx_local) ++bound;
    if (i) {
      EXPECT_LT(strcasecmp(env->AllPamItems[env->paramIndex[i - 1]].xxx_szid,
                           env->AllPamItems[env->paramIndex[i]].xxx_szid),
                0);
    }
  }
  EXPECT_EQ(bound, 361);
  // A descriptor read goes through the bound field.
  ASSERT_EQ(VQsetEnvIntParameter(env, VQ_IPARAM_SOLVER_METHOD, 3), 0);
  par_list_t *it = gss_getitem_by_id(env->AllPamItems, env->nParams, VQ_IPARAM_SOLVER_METHOD, nullptr);
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(VQI_GetItemValue(it), 3);
  ASSERT_EQ(VQsetEnvDouParameter(env, VQ_DPARAM_SOLVER_TIMLMT, 100), 0);
  it = gss_getitem_by_id(env->AllPamItems, env->nParams, VQ_IPARAM_SOLVER_TIMLMT, nullptr);
  EXPECT_EQ(VQI_GetItemValue(it), 100);
  // Integer descriptor over a double field: the write converts.
  ASSERT_EQ(VQI_SetIntPar(env->AllPamItems, env->nParams, VQ_IPARAM_LP_ITRLMT, 100), 0);
  double d = 0;
  ASSERT_EQ(VQgetEnvDouParameter(env, VQ_DPARAM_LP_ITRLMT, &d), 0);
  EXPECT_EQ(d, 100.0);
}

TEST(ParamTable, ClassCountsAndAcceptLists) {
  int n = 0;
  const ParamDef *defs = vqi_param_defs(&n);
  std::map<int, int> classes;
  int ints = 0, dous = 0, sints = 0, sdous = 0, texts = 0;
  for (int i = 0; i < n; ++i) {
    classes[defs[i].cls]++;
    if (i) {
      EXPECT_LT(defs[i - 1].id, defs[i].id);
    }
    ints += int_par_ok(defs[i].id);
    dous += dou_par_ok(defs[i].id);
    sints += int_sp_par_ok(defs[i].id);
    sdous += dou_sp_par_ok(defs[i].id);
    texts += string_sp_par_ok(defs[i].id);
  }
  EXPECT_EQ(classes[3072], 379);
  EXPECT_EQ(classes[3073], 28);
  EXPECT_EQ(classes[3074], 25);
  EXPECT_EQ(classes[1024], 10);
  EXPECT_EQ(classes[1025], 1);
  EXPECT_EQ(classes[2048], 6);
  EXPECT_EQ(classes[0], 5);
  EXPECT_EQ(ints, 257);
  EXPECT_EQ(dous, 121);
  EXPECT_EQ(sints, 35);
  EXPECT_EQ(sdous, 12);
  EXPECT_EQ(texts, 2);
  int rn = 0;
  while (parrenamelist[rn][0]) ++rn;
  EXPECT_EQ(rn, 66);
}

struct SetCase {
  int id;
  bool dbl;
  double value;
  int rc;
};

TEST_F(EnvParams, SetterRulesAndErrors) {
  const SetCase cases[] = {
      {VQ_IPARAM_OBJSENSE, false, 1, 2011},        // model only
      {VQ_IPARAM_VER_MAJOR, false, 2, 2011},       // read only
      {VQ_DPARAM_LP_INFINITY, true, 1e30, 2011},   // read only
      {VQ_IPARAM_IIS_NUM_THREADS, false, 1, 2029}, // not implemented
      {VQ_DPARAM_GOP_PEROPTTOL, true, 0.1, 2029},
      {VQ_IPARAM_LP_DPARTIAL, false, 1, 2029},
      {VQ_IPARAM_SOLVER_METHOD, false, 13, 2024},
      {VQ_IPARAM_SOLVER_METHOD, false, 12, 0},
      {VQ_DPARAM_LU_EPS_DIAG, true, -0.5, 0},      // negatives allowed
      {VQ_DPARAM_LU_EPS_DIAG, true, 0, 2024},
      {VQ_DPARAM_LU_EPS_DIAG, true, 1, 2024},
      {VQ_DPARAM_LP_ITRLMT, true, -1.5, 0},
      {VQ_DPARAM_LP_ITRLMT, true, -2, 2024},
      {VQ_DPARAM_LP_AIJ_ZEROTOL, true, 2, 2024},
      {VQ_IPARAM_ALLOW_CNTRLBREAK, false, 2, 2024},
      {VQ_IPARAM_ALLOW_CNTRLBREAK, false, 1, 0},
      {VQ_DPARAM_SOLVER_FEASTOL, true, NAN, 2024},
      {VQ_DPARAM_CALLBACKFREQ, true, NAN, 2024},
      {VQ_IPARAM_SOLVER_RESTART, false, 2, 2024},  // env level: 0 or 1
      {VQ_IPARAM_IIS_PRINT_LEVEL, false, 11, 2024},
      {VQ_IPARAM_NLP_FEASCHK, false, 3, 2024},
      {VQ_DPARAM_MIP_LBIGM, true, 0, 2024},
      {VQ_IPARAM_GOP_QUADMD, false, 2, 2024},
      {VQ_IPARAM_DEFAULT_SEED, false, -1, 2024},
      {VQ_IPARAM_SAMP_NCM_DSTORAGE, false, 1, 0},
      {VQ_IPARAM_MIP_PREHEU_VAR_SEQ, false, 0, 2024},
      {VQ_IPARAM_MIP_PREHEU_VAR_SEQ, false, 1, 0},
      {VQ_IPARAM_LU_NUM_CANDITS, false, 0, 2024},
      {VQ_IPARAM_LU_NUM_CANDITS, false, -1, 0},
      {VQ_IPARAM_STOC_METHOD, false, 3, 2024},     // stochastic rules
      {VQ_IPARAM_STOC_METHOD, false, 4, 0},
      {VQ_DPARAM_STOC_BIGM, true, 1e30, 2024},
      {VQ_IPARAM_STOC_SHARE_BEGSTAGE, false, 0, 2024},
      {VQ_IPARAM_STOC_SHARE_BEGSTAGE, false, -1, 0},
  };
  for (const SetCase &c : cases) {
    SCOPED_TRACE(c.id);
    int rc = c.dbl ? VQsetEnvDouParameter(env, c.id, c.value)
                   : VQsetEnvIntParameter(env, c.id, static_cast<int>(c.value));
    EXPECT_EQ(rc, c.rc);
  }
  // The generic functions: null pointers, unknown and stochastic identifiers.
  int v = 0;
  EXPECT_EQ(VQsetEnvParameter(nullptr, VQ_IPARAM_SOLVER_METHOD, &v), 2010);
  EXPECT_EQ(VQsetEnvParameter(env, VQ_IPARAM_SOLVER_METHOD, nullptr), 2010);
  EXPECT_EQ(VQgetEnvParameter(env, VQ_IPARAM_SOLVER_METHOD, nullptr), 2010);
  EXPECT_EQ(VQsetEnvParameter(env, 12345, &v), 2011);
  EXPECT_EQ(VQsetEnvParameter(env, VQ_IPARAM_STOC_METHOD, &v), 2011);
  EXPECT_EQ(VQgetEnvParameter(env, 12345, &v), 2009);
  EXPECT_EQ(VQgetEnvIntParameter(env, VQ_IPARAM_OBJSENSE, &v), 2009);
  EXPECT_EQ(VQgetEnvIntParameter(env, VQ_IPARAM_VER_NUMBER, &v), 0);
  EXPECT_EQ(v, 100);
  // Wrong type and genetic-algorithm identifiers are ignored by the typed forms.
  double before = env->BandBPam->mip_inttol;
  EXPECT_EQ(VQsetEnvIntParameter(env, VQ_DPARAM_MIP_INTTOL, 1), 0);
  EXPECT_EQ(env->BandBPam->mip_inttol, before);
  EXPECT_EQ(VQsetEnvIntParameter(env, VQ_IPARAM_GA_POPSIZE, 5), 0);
  // A refused value leaves the field alone.
  EXPECT_EQ(env->SolverPam->solver_method, 12);
}

TEST_F(EnvParams, SharedFieldsAndConversions) {
  int i = 0;
  double d = 0;
  ASSERT_EQ(VQsetEnvIntParameter(env, VQ_IPARAM_SOLVER_TIMLMT, -5), 0);
  ASSERT_EQ(VQgetEnvDouParameter(env, VQ_DPARAM_SOLVER_TIMLMT, &d), 0);
  EXPECT_EQ(d, -1);
  ASSERT_EQ(VQgetEnvIntParameter(env, VQ_IPARAM_SOLVER_TIMLMT, &i), 0);
  EXPECT_EQ(i, -1);
  ASSERT_EQ(VQsetEnvDouParameter(env, VQ_DPARAM_SOLVER_TIMLMT, 7.9), 0);
  ASSERT_EQ(VQgetEnvIntParameter(env, VQ_IPARAM_SOLVER_TIMLMT, &i), 0);
  EXPECT_EQ(i, 7);
  ASSERT_EQ(VQsetEnvIntParameter(env, VQ_IPARAM_LP_ITRLMT, INT_MAX), 0);
  ASSERT_EQ(VQgetEnvIntParameter(env, VQ_IPARAM_LP_ITRLMT, &i), 0);
  EXPECT_EQ(i, INT_MAX);
  ASSERT_EQ(VQgetEnvDouParameter(env, VQ_DPARAM_LP_ITRLMT, &d), 0);
  EXPECT_EQ(d, -1);
  ASSERT_EQ(VQsetEnvIntParameter(env, VQ_IPARAM_NLP_MAXSUP, INT_MAX), 0);
  EXPECT_EQ(env->NLPPam->maxsup, -1);
  ASSERT_EQ(VQgetEnvIntParameter(env, VQ_IPARAM_NLP_MAXSUP, &i), 0);
  EXPECT_EQ(i, INT_MAX);
  // Integer views of doubles beyond the int range clamp.
  ASSERT_EQ(VQsetEnvDouParameter(env, VQ_DPARAM_MIP_TIMLIM, 1e12), 0);
  ASSERT_EQ(VQgetEnvIntParameter(env, VQ_IPARAM_MIP_TIMLIM, &i), 0);
  EXPECT_EQ(i, INT_MAX);
  ASSERT_EQ(VQsetEnvDouParameter(env, VQ_DPARAM_MIP_ITRLIM, -0.5), 0);
  EXPECT_EQ(env->BandBPam->mip_itrlim, -1);
  EXPECT_EQ(VQsetEnvDouParameter(env, VQ_DPARAM_MIP_ITRLIM, -2), 2024);
  ASSERT_EQ(VQsetEnvIntParameter(env, VQ_IPARAM_SOLVER_PRE_ELIM_FILL, -3), 0);
  EXPECT_EQ(env->SplexPam->solver_pre_elim_fill, 0);
  // 5331 changes only the branching rule.
  int print = env->BandBPam->mip_printlevel;
  ASSERT_EQ(VQsetEnvIntParameter(env, VQ_IPARAM_MIP_BRANCHRULE, 3), 0);
  EXPECT_EQ(env->BandBPam->mip_branchrule, 3);
  EXPECT_EQ(env->BandBPam->mip_printlevel, print);
}

TEST_F(EnvParams, CutoffValuesAndTheirFlags) {
  int i = 0;
  double d = 0;
  ASSERT_EQ(VQsetEnvIntParameter(env, VQ_IPARAM_SOLVER_USECUTOFFVAL, 1), 0);
  EXPECT_EQ(env->SplexPam->solver_usecutoffval, 0);
  ASSERT_EQ(VQsetEnvDouParameter(env, VQ_DPARAM_SOLVER_CUTOFFVAL, 5), 0);
  EXPECT_EQ(env->SplexPam->solver_usecutoffval, 1);
  ASSERT_EQ(VQsetEnvDouParameter(env, VQ_DPARAM_MIP_CUTOFFOBJ, 100), 0);
  ASSERT_EQ(VQgetEnvIntParameter(env, VQ_IPARAM_MIP_USECUTOFFOBJ, &i), 0);
  EXPECT_EQ(i, 1);
  ASSERT_EQ(VQsetEnvIntParameter(env, VQ_IPARAM_MIP_USECUTOFFOBJ, 1), 0);
  ASSERT_EQ(VQgetEnvDouParameter(env, VQ_DPARAM_MIP_CUTOFFOBJ, &d), 0);
  EXPECT_EQ(d, 100);
  ASSERT_EQ(VQsetEnvIntParameter(env, VQ_IPARAM_MIP_USECUTOFFOBJ, 0), 0);
  d = 7;
  EXPECT_EQ(VQgetEnvDouParameter(env, VQ_DPARAM_MIP_CUTOFFOBJ, &d), 2009);
  EXPECT_EQ(d, 7);
}

TEST_F(EnvParams, MacroNamesAndRenames) {
  struct {
    const char *name;
    int rc, type, id;
  } cases[] = {
      {"vq_iparam_lp_scale", 0, 4, 4029},
      {"VQ_IPARAM_SPLEX_SCALE", 0, 4, 4029},
      {"VQ_IPARAM_MIPTIMLIM", 0, 4, 5300},
      {"VQ_DPARAM_MIP_OPTTOL", 0, 8, 5307},
      {"VQ_IPARAM_ITRLMT", 2074, -1, -1},  // a rename to an old name is not followed
      {"VQLOC_BANDB", 2074, -1, -1},
      {"NO_SUCH_PARAMETER", 2074, -1, -1},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    int type = -1, id = -1;
    EXPECT_EQ(VQgetParamMacroID(env, c.name, &type, &id), c.rc);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(id, c.id);
  }
  int type = 0, id = 0;
  EXPECT_EQ(VQgetParamMacroID(env, nullptr, &type, &id), 2010);
  // Lookup through the name index.
  int err = 0;
  par_list_t *it = gss_getitem_by_szid(env->AllPamItems, env->nParams, env->paramIndex,
                                       "vq_dparam_mip_inttol", &err);
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(it->xxx_id, VQ_DPARAM_MIP_INTTOL);
  EXPECT_EQ(gss_getitem_by_szid(env->AllPamItems, env->nParams, env->paramIndex, "nope", &err),
            nullptr);
  EXPECT_EQ(err, 2074);
}

TEST_F(EnvParams, MetadataTextsAndKeywordSearch) {
  EXPECT_EQ(VQgetParamCount(env, 0), 454);
  EXPECT_EQ(VQgetParamCount(env, 1), 454);
  EXPECT_EQ(VQgetParamCount(nullptr, 0), 0);
  char buf[2048] = "untouched";
  EXPECT_EQ(VQgetParamShortDesc(env, 99999, buf), 0);
  EXPECT_STREQ(buf, "untouched");
  ASSERT_EQ(VQgetParamMacroName(env, 4029, buf), 0);
  EXPECT_STREQ(buf, "VQ_IPARAM_LP_SCALE");
  ASSERT_NE(VQgetParamLongDescPtr(env, 4029), nullptr);
  EXPECT_STREQ(VQgetParamShortDescPtr(env, 1552), "Option IIS Optimizatio method at root node ");
  EXPECT_EQ(VQgetParamShortDesc(nullptr, 4029, buf), 2010);
  // Walk every macro name containing TIMLIM.
  int pos = 0, id = 0, hits = 0, last = -1;
  for (;;) {
    ASSERT_EQ(VQsearchParamHasKeyword(env, "TIMLIM", &pos, &id), 0);
    if (id == -1) break;
    EXPECT_GT(id, last);
    last = id;
    EXPECT_NE(std::strstr(VQgetParamMacroNamePtr(env, id), "TIMLIM"), nullptr);
    ++hits;
    ++pos;
  }
  EXPECT_EQ(pos, 454);
  EXPECT_GE(hits, 10);
  pos = 0;
  ASSERT_EQ(VQsearchParamHasKeyword(env, "5303", &pos, &id), 0);
  EXPECT_EQ(id, 5303);
  EXPECT_STREQ(env->AllPamItems[pos].xxx_szid, "VQ_IPARAM_MIP_PRELEVEL");
  pos = 454;
  EXPECT_EQ(VQsearchParamHasKeyword(env, "5303", &pos, &id), 2012);
  pos = 10000;
  EXPECT_EQ(VQsearchParamHasKeyword(env, "TIMLIM", &pos, &id), 0);
  EXPECT_EQ(id, -1);
}

TEST_F(EnvParams, ItemLevelSettersAndCopies) {
  par_list_t *l = env->AllPamItems;
  int n = env->nParams;
  EXPECT_EQ(VQI_SetIntPar(l, n, VQ_IPARAM_LP_SCALE, -1), 0);  // the default, outside [0, 3]
  EXPECT_EQ(VQI_SetIntPar(l, n, VQ_IPARAM_LP_SCALE, 4), 2024);
  EXPECT_EQ(VQI_SetDouPar(l, n, VQ_IPARAM_SOLVER_METHOD, 1), 2011);
  EXPECT_EQ(VQI_SetIntPar(l, n, VQ_IPARAM_OBJSENSE, 1), 2011);
  EXPECT_EQ(VQI_SetIntPar(l, n, 77777, 1), 2074);
  EXPECT_EQ(VQI_SetIntPar(nullptr, n, VQ_IPARAM_LP_SCALE, 1), 2010);
  int lo = 0, hi = 0;
  EXPECT_EQ(VQI_GetIntParRange(l, n, VQ_IPARAM_OBJSENSE, &lo, &hi), 2009);
  EXPECT_EQ(VQI_GetIntParRange(l, n, VQ_IPARAM_SOLVER_METHOD, &lo, &hi), 0);
  EXPECT_EQ(hi, 12);
  // Copy into an existing list keeps the target's bindings.
  par_list_t *copy = nullptr;
  ASSERT_EQ(gss_copy_items(l, &copy), 0);
  EXPECT_EQ(copy[5].xxx_local, nullptr);
  int dummy = 0;
  copy[5].xxx_local = &dummy;
  ASSERT_EQ(gss_copy_items(l, &copy), 0);
  EXPECT_EQ(copy[5].xxx_local, &dummy);
  EXPECT_EQ(gss_count_items(copy), 454);
  gss_free_items(&copy);
  EXPECT_EQ(copy, nullptr);
  int m = -1;
  ASSERT_EQ(gss_copy_items_mask(l, &copy, VQ_PARCLASS_TUNPAR, &m), 0);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(copy, nullptr);
  ASSERT_EQ(gss_copy_items_mask(l, &copy, VQ_PARCLASS_BITMASK, &m), 0);
  EXPECT_EQ(m, 29);
  gss_free_items(&copy);
}
