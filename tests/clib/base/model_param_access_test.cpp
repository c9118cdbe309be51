// Model parameters: defaults read back from a new model, the model's value
// rules and their effects, independence from the environment, presolved
// copies, the outside-solver relay and the stochastic parameters; plus the
// range queries.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/params.h"
#include "clib/common/xsolver_table.h"
#include "clib/nlp/instruction_list.h"
#include "spex/spdata.h"
#include "../common/env_fixture.h"

namespace {

bool near(double a, double b) {
  return a == b || std::fabs(a - b) <= 1e-5 * std::fmax(std::fabs(a), std::fabs(b));
}

}  // namespace

using ModelParams = EnvModelTest;

TEST_F(ModelParams, EveryParameterReadsBackItsDefault) {
  const std::map<int, double> overrides = {
      {VQ_IPARAM_LP_XMODE, 128},         {VQ_IPARAM_LP_UMODE, 30},
      {VQ_IPARAM_LP_SPRINT_COLFACT, 10}, {VQ_IPARAM_LP_BASPOLISH_ITRLMT, 0},
      {VQ_IPARAM_LP_BASPOLISH_DEPTH, 0}, {VQ_DPARAM_IPM_CO_TOL_INFEAS, 1e-10},
      {VQ_IPARAM_GOP_LINEARZ, -1},       {VQ_IPARAM_NLP_ITRLMT, 2147483647},
      {VQ_DPARAM_NLP_ITRLMT, 2147483647.0},
  };
  int n = 0;
  const ParamDef *defs = vqi_param_defs(&n);
  int checked = 0;
  for (int i = 0; i < n; ++i) {
    const ParamDef &d = defs[i];
    SCOPED_TRACE(d.szid);
    double expect = d.dfl;
    auto ov = overrides.find(d.id);
    if (ov != overrides.end()) expect = ov->second;
    bool env_only = d.block == PB_COMMON;
    if (int_par_ok(d.id) || int_sp_par_ok(d.id)) {
      int v = -12345;
      int rc = VQgetModelIntParameter(model, d.id, &v);
      if (env_only) {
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
      int rc = VQgetModelDouParameter(model, d.id, &v);
      if (env_only) {
        EXPECT_EQ(rc, 2009);
      } else if (d.special == SPC_NOTIMPL) {
        EXPECT_EQ(rc, 2029);
      } else if (d.id == VQ_DPARAM_MIP_CUTOFFOBJ) {
        EXPECT_EQ(rc, 2009);
      } else {
        ASSERT_EQ(rc, 0);
        EXPECT_TRUE(near(v, expect)) << v << " vs " << expect;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 400);
  // The model's list is bound to the model's own fields.
  EXPECT_EQ(model->AllPamItems[0].xxx_pos, VQ_PARCLASS_MODEL);
  int bound = 0;
  for (int i = 0; i < model->nAllPamItems; ++i)
    if (model->AllPamItems[i].xxx_local) ++bound;
  EXPECT_EQ(bound, 357);
  par_list_t *it = gss_getitem_by_id(model->AllPamItems, model->nAllPamItems, VQ_IPARAM_OBJSENSE, nullptr);
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(it->xxx_local, &model->nObjSense);
}

struct ModelSetCase {
  int id;
  bool dbl;
  double value;
  int rc;
};

TEST_F(ModelParams, SetterRulesAndErrors) {
  const ModelSetCase cases[] = {
      {VQ_IPARAM_SOLVER_METHOD, false, 13, 2024},
      {VQ_IPARAM_SOLVER_METHOD, false, 12, 0},
      {VQ_IPARAM_OBJSENSE, false, 0, 2007},
      {VQ_IPARAM_OBJSENSE, false, -1, 0},
      {VQ_IPARAM_DEFAULT_SEED, false, 5, 2011},  // environment only
      {VQ_IPARAM_SAMP_NUM_THREADS, false, 1, 2011},
      {VQ_IPARAM_VER_MAJOR, false, 1, 2011},
      {VQ_DPARAM_LP_INFINITY, true, 1e20, 2011},
      {VQ_IPARAM_IIS_NUM_THREADS, false, 1, 2029},
      {VQ_DPARAM_GOP_AOPTTIMLIM, true, 1, 2029},
      {VQ_IPARAM_LP_PRATIO, false, 1, 2029},
      {VQ_DPARAM_LU_EPS_PIVREL, true, 0.5, 0},
      {VQ_DPARAM_LU_EPS_PIVREL, true, -1, 0},
      {VQ_DPARAM_LU_EPS_PIVREL, true, 0, 2024},
      {VQ_DPARAM_LU_EPS_PIVREL, true, 1, 2024},
      {VQ_IPARAM_SOLVER_RESTART, false, 5, 0},   // wider than at environment level
      {VQ_IPARAM_IIS_PRINT_LEVEL, false, 50, 0},
      {VQ_IPARAM_NLP_FEASCHK, false, 7, 0},
      {VQ_IPARAM_SPLEX_DPRICING, false, 5, 0},
      {VQ_DPARAM_MIP_LBIGM, true, 0, 0},
      {VQ_IPARAM_GOP_QUADMD, false, 2, 0},
      {VQ_IPARAM_STRING_LENLMT, false, 0, 2024},
      {VQ_IPARAM_STRING_LENLMT, false, 256, 0},
      {VQ_IPARAM_INSTRUCT_READMODE, false, 3, 2024},
      {VQ_IPARAM_GOP_TIMLIM, false, -2, 2024},
      {VQ_DPARAM_GOP_TIMLIM, true, -5, 0},
      {VQ_IPARAM_GOP_NUM_THREADS, false, 0, 2024},
      {VQ_DPARAM_GOP_RELOPTTOL, true, 1.5, 2024},
      {VQ_IPARAM_MIP_SYMMETRY_MODE, false, -1, 2024},
      {VQ_DPARAM_NLP_FEASTOL, true, NAN, 2024},
  };
  for (const ModelSetCase &c : cases) {
    SCOPED_TRACE(c.id);
    int rc = c.dbl ? VQsetModelDouParameter(model, c.id, c.value)
                   : VQsetModelIntParameter(model, c.id, static_cast<int>(c.value));
    EXPECT_EQ(rc, c.rc);
  }
  int v = 0;
  EXPECT_EQ(model->SolverPam->solver_method, 12);
  EXPECT_EQ(model->nObjSense, -1);
  EXPECT_EQ(VQsetModelParameter(nullptr, VQ_IPARAM_SOLVER_METHOD, &v), 2010);
  EXPECT_EQ(VQgetModelParameter(model, VQ_IPARAM_SOLVER_METHOD, nullptr), 2010);
  EXPECT_EQ(VQsetModelParameter(model, 4242, &v), 2011);
  EXPECT_EQ(VQgetModelParameter(model, 4242, &v), 2009);
  EXPECT_EQ(VQsetModelParameter(model, VQ_IPARAM_STOC_METHOD, &v), 2011);
  EXPECT_EQ(VQgetModelParameter(model, VQ_IPARAM_DEFAULT_SEED, &v), 2009);
  EXPECT_EQ(VQsetModelDouParameter(model, VQ_IPARAM_SOLVER_METHOD, 1.0), 0);
  EXPECT_EQ(model->SolverPam->solver_method, 12);
  EXPECT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_GA_POPSIZE, 3), 0);
  EXPECT_EQ(VQsetModelIntParameter(nullptr, VQ_IPARAM_SOLVER_METHOD, 1), 2010);
}

TEST_F(ModelParams, SharedFieldsCutoffsAndKeptInstance) {
  int i = 0;
  double d = 0;
  ASSERT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_SOLVER_TIMLMT, -5), 0);
  ASSERT_EQ(VQgetModelDouParameter(model, VQ_DPARAM_SOLVER_TIMLMT, &d), 0);
  EXPECT_EQ(d, -1);
  ASSERT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_LP_ITRLMT, INT_MAX), 0);
  ASSERT_EQ(VQgetModelIntParameter(model, VQ_IPARAM_LP_ITRLMT, &i), 0);
  EXPECT_EQ(i, INT_MAX);
  ASSERT_EQ(VQgetModelDouParameter(model, VQ_DPARAM_LP_ITRLMT, &d), 0);
  EXPECT_EQ(d, -1);
  EXPECT_EQ(VQgetModelDouParameter(model, VQ_DPARAM_MIP_CUTOFFOBJ, &d), 2009);
  ASSERT_EQ(VQsetModelDouParameter(model, VQ_DPARAM_MIP_CUTOFFOBJ, 42), 0);
  ASSERT_EQ(VQgetModelDouParameter(model, VQ_DPARAM_MIP_CUTOFFOBJ, &d), 0);
  EXPECT_EQ(d, 42);
  ASSERT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_MIP_USECUTOFFOBJ, 1), 0);
  ASSERT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_MIP_USECUTOFFOBJ, 0), 0);
  EXPECT_EQ(VQgetModelDouParameter(model, VQ_DPARAM_MIP_CUTOFFOBJ, &d), 2009);
  ASSERT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_NLP_MAX_RETRY, 3), 0);
  ASSERT_EQ(VQgetModelIntParameter(model, VQ_IPARAM_NLP_MAX_RETRY, &i), 0);
  EXPECT_EQ(i, 3);
  EXPECT_EQ(model->NLPPam->maxsup, -1);
  ASSERT_EQ(VQgetModelDouParameter(model, VQ_DPARAM_LP_INFINITY, &d), 0);
  EXPECT_EQ(d, 1e30);
  ASSERT_EQ(VQgetModelIntParameter(model, VQ_IPARAM_VER_NUMBER, &i), 0);
  EXPECT_EQ(i, 100);
}

TEST_F(ModelParams, ModelAndEnvironmentAreIndependent) {
  ASSERT_EQ(VQsetEnvIntParameter(env, VQ_IPARAM_LP_SCALE, 2), 0);
  int i = 0;
  ASSERT_EQ(VQgetModelIntParameter(model, VQ_IPARAM_LP_SCALE, &i), 0);
  EXPECT_EQ(i, -1);
  int rc = 0;
  Model *m2 = VQcreateModel(env, &rc);
  ASSERT_NE(m2, nullptr);
  ASSERT_EQ(VQgetModelIntParameter(m2, VQ_IPARAM_LP_SCALE, &i), 0);
  EXPECT_EQ(i, 2);
  ASSERT_EQ(VQsetModelIntParameter(m2, VQ_IPARAM_LP_SCALE, 1), 0);
  ASSERT_EQ(VQgetEnvIntParameter(env, VQ_IPARAM_LP_SCALE, &i), 0);
  EXPECT_EQ(i, 2);
  // The tuner print level is served by the model's functions even though its
  // descriptor carries the environment class only.
  EXPECT_EQ(VQsetModelIntParameter(m2, VQ_IPARAM_TUNER_PRINT_LEVEL, 3), 0);
  EXPECT_EQ(VQI_SetIntPar(m2->AllPamItems, m2->nAllPamItems, VQ_IPARAM_TUNER_PRINT_LEVEL, 3), 2011);
  VQdeleteModel(&m2);
}

TEST_F(ModelParams, PresolvedCopyFollowsAcceptedSettings) {
  int rc = 0;
  Model *copy = VQcreateModel(env, &rc);
  ASSERT_NE(copy, nullptr);
  model->pPrepModel = copy;
  ASSERT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_LP_PRINTLEVEL, 7), 0);
  EXPECT_EQ(copy->SplexPam->lp_printlevel, 7);
  EXPECT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_SOLVER_METHOD, 99), 2024);
  EXPECT_EQ(copy->SolverPam->solver_method, 0);
  model->pPrepModel = nullptr;
  VQdeleteModel(&copy);
}

namespace {
int g_relayed = 0;
int relay_int(Model *, void *, int id, int value) {
  g_relayed = id * 1000 + value;
  return 0;
}
}  // namespace

TEST_F(ModelParams, OutsideSolverHearsOnlyAcceptedSettings) {
  ExternalSolverTable table{};
  table.setModelIntParameter = reinterpret_cast<XSolverOp>(relay_int);
  int task = 0;
  env->xsolver = &table;
  model->pXTask = &task;
  g_relayed = 0;
  EXPECT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_LP_SCALE, 9), 2024);
  EXPECT_EQ(g_relayed, 0);
  EXPECT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_LP_SCALE, 2), 0);
  EXPECT_EQ(g_relayed, VQ_IPARAM_LP_SCALE * 1000 + 2);
  g_relayed = 0;
  EXPECT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_MIP_PRINTLEVEL, 2), 0);  // not relayed
  EXPECT_EQ(g_relayed, 0);
  model->pXTask = nullptr;
  env->xsolver = nullptr;
}

TEST_F(ModelParams, ObjectiveSenseUpdatesTheInstructionList) {
  InstructionList il{};
  char types[2] = {'L', 0};
  il.objList.nRows = 1;
  il.objList.rowType = types;
  model->instrList = &il;
  model->nInstrLoaded = 1;
  ASSERT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_OBJSENSE, -1), 0);
  EXPECT_EQ(types[0], 'G');
  ASSERT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_NLP_AUTODERIV, 1), 0);
  EXPECT_NE(model->gradFunc, nullptr);
  ASSERT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_NLP_AUTODERIV, 0), 0);
  EXPECT_EQ(model->gradFunc, nullptr);
  ASSERT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_NLP_AUTOHESS, 1), 0);
  EXPECT_NE(model->hessFunc, nullptr);
  ASSERT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_NLP_AUTOHESS, 0), 0);
  EXPECT_EQ(model->hessFunc, nullptr);
  model->instrList = nullptr;
  model->nInstrLoaded = 0;
}

TEST_F(ModelParams, StochasticParameters) {
  struct {
    int id;
    bool dbl;
    double v;
    int rc;
  } cases[] = {
      {VQ_IPARAM_STOC_METHOD, false, 3, 2024},       {VQ_IPARAM_STOC_METHOD, false, 5, 2024},
      {VQ_IPARAM_STOC_DETEQ_TYPE, false, 2, 2024},   {VQ_IPARAM_STOC_BENCHMARK_SCEN, false, 0, 2024},
      {VQ_IPARAM_STOC_BENCHMARK_SCEN, false, -6, 2024}, {VQ_DPARAM_STOC_BIGM, true, 0.5, 2024},
      {VQ_DPARAM_STOC_BIGM, true, 1e30, 2024},       {VQ_DPARAM_STOC_RELOPTTOL, true, 0, 2024},
      {VQ_DPARAM_STOC_RELOPTTOL, true, 1, 2024},     {VQ_DPARAM_STOC_TIME_LIM, true, -0.5, 2024},
      {VQ_DPARAM_STOC_TIME_LIM, true, -1, 0},        {VQ_DPARAM_STOC_BIGM, true, 1, 0},
      {VQ_DPARAM_STOC_SBD_OBJCUTVAL, true, -1e30, 0}, {VQ_IPARAM_STOC_ITER_LIM, false, -1, 0},
      {VQ_IPARAM_STOC_SHARE_BEGSTAGE, false, 0, 2024}, {VQ_IPARAM_STOC_BUCKET_SIZE, false, -2, 2024},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.id);
    int rc = c.dbl ? VQsetModelDouParameter(model, c.id, c.v)
                   : VQsetModelIntParameter(model, c.id, static_cast<int>(c.v));
    EXPECT_EQ(rc, c.rc);
  }
  EXPECT_EQ(VQsetModelStocIntParameter(model, VQ_DPARAM_STOC_TIME_LIM, 1), 2024);
  EXPECT_EQ(VQsetModelStocIntParameter(nullptr, VQ_IPARAM_STOC_METHOD, 1), 2010);
  char buf[256];
  ASSERT_EQ(VQgetModelStocParameter(model, VQ_SPARAM_STOC_FMT_NODE_NAME, buf), 0);
  EXPECT_STREQ(buf, "_ND%06d");
  std::string longname(300, 'x');
  EXPECT_EQ(VQsetModelStocParameter(model, VQ_SPARAM_STOC_FMT_NODE_NAME, longname.data()), 2024);
  // A model with stochastic data passes the setting on.
  SPPam *pam = nullptr;
  ASSERT_EQ(VQI_new_SPPam(&pam), 0);
  SPData sp{};
  sp.SPPam = pam;
  model->spdata = &sp;
  ASSERT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_STOC_NUM_THREADS, 3), 0);
  EXPECT_EQ(pam->stoc_num_threads, 3);
  EXPECT_EQ(model->SPPam->stoc_num_threads, 3);
  ASSERT_EQ(XSP_setModelStocIntParameter(&sp, VQ_IPARAM_STOC_METHOD, 1), 0);
  EXPECT_EQ(model->SPPam->stoc_method, -1);
  model->spdata = nullptr;
  free(pam);
}

TEST_F(ModelParams, Ranges) {
  int lo = 0, hi = 0;
  double dlo = 0, dhi = 0;
  ASSERT_EQ(VQgetIntParameterRange(model, VQ_IPARAM_SOLVER_METHOD, &lo, &hi), 0);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 12);
  ASSERT_EQ(VQgetIntParameterRange(model, VQ_IPARAM_LP_OPRFREE, &lo, &hi), 0);
  EXPECT_EQ(hi, 255);
  ASSERT_EQ(VQgetDouParameterRange(model, VQ_DPARAM_MIP_INTTOL, &dlo, &dhi), 0);
  EXPECT_EQ(dlo, 1e-10);
  EXPECT_EQ(dhi, 0.49999999999999);
  ASSERT_EQ(VQgetIntParameterRange(model, VQ_IPARAM_STOC_METHOD, &lo, &hi), 0);
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(hi, 4);
  ASSERT_EQ(VQgetDouParameterRange(model, VQ_DPARAM_STOC_RELOPTTOL, &dlo, &dhi), 0);
  EXPECT_EQ(dlo, 0x1p-52);
  EXPECT_EQ(dhi, 1 - 0x1p-52);
  ASSERT_EQ(VQgetIntParameterRange(model, VQ_IPARAM_VER_MAJOR, &lo, &hi), 0);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, INT_MAX);
  ASSERT_EQ(VQgetIntParameterRange(model, VQ_IPARAM_GA_POPSIZE, &lo, &hi), 0);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, INT_MAX);
  ASSERT_EQ(VQgetIntParameterRange(model, VQ_DPARAM_MIP_INTTOL, &lo, &hi), 0);  // other type
  EXPECT_EQ(hi, 0);
  ASSERT_EQ(VQgetIntParameterRange(model, VQ_IPARAM_TUNER_PRINT_LEVEL, &lo, &hi), 0);
  EXPECT_EQ(hi, INT_MAX);
  ASSERT_EQ(VQgetIntParameterRange(model, VQ_IPARAM_SAMP_NUM_THREADS, &lo, &hi), 0);
  ASSERT_EQ(VQgetDouParameterRange(model, VQ_DPARAM_LU_EPS_DIAG, &dlo, &dhi), 0);
  EXPECT_EQ(dlo, 0x1p-52);
  EXPECT_EQ(dhi, 1 - 0x1p-52);
  dhi = 77;
  ASSERT_EQ(VQgetDouParameterRange(model, VQ_DPARAM_GOP_ABSOPTTOL, &dlo, &dhi), 0);
  EXPECT_EQ(dlo, 0);
  EXPECT_EQ(dhi, 77);
  lo = hi = 5;
  EXPECT_EQ(VQgetIntParameterRange(model, 31337, &lo, &hi), 2009);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
  dlo = dhi = 5;
  EXPECT_EQ(VQgetDouParameterRange(model, 31337, &dlo, &dhi), 2009);
  EXPECT_EQ(dlo, 5);
  EXPECT_EQ(VQgetIntParameterRange(model, VQ_IPARAM_LP_SCALE, nullptr, &hi), 0);
  EXPECT_EQ(hi, 3);
  EXPECT_EQ(VQgetIntParameterRange(nullptr, VQ_IPARAM_LP_SCALE, &lo, &hi), 2010);
}
