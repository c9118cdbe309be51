// Parameter passing to the solver library: the translation table's cases,
// a full pass on a real environment and model, the report of the first
// failure only, and the overrides of VARKO.PAR and APISET.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../engine/engine_fixture.h"
#include "modeling/engine/api_params.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/param_passing.h"
#include "varko.h"

namespace {

// The value a translation gives a parameter at a place; NaN when absent.
double translated(EngineWorkArea *wa, TvrParamWhere where, int id) {
  for (const TvrParamSetting &p : tvr_parameter_translation(wa))
    if (p.where == where && p.id == id) return p.value;
  return std::nan("");
}

TEST(ParameterPassing, TranslationCases) {
  struct Case {
    const char *name;
    void (*setup)(EngineWorkArea *);
    int id;
    double value;
  } cases[] = {
      {"PRBLVL 0", [](EngineWorkArea *w) { w->settings.PRBLVL = 0; }, VQ_IPARAM_MIP_PRELEVEL, 1022},
      {"PRBLVL 1", [](EngineWorkArea *w) { w->settings.PRBLVL = 1; }, VQ_IPARAM_MIP_PRELEVEL, 0},
      {"PRBLVL 2", [](EngineWorkArea *w) { w->settings.PRBLVL = 2; }, VQ_IPARAM_MIP_PRELEVEL, 62},
      {"PRBLVL 7", [](EngineWorkArea *w) { w->settings.PRBLVL = 7; }, VQ_IPARAM_MIP_PRELEVEL, 2046},
      {"NODESL 0", [](EngineWorkArea *w) { w->settings.NODESL = 0; }, VQ_IPARAM_MIP_NODESELRULE, 4},
      {"NODESL 1", [](EngineWorkArea *w) { w->settings.NODESL = 1; }, VQ_IPARAM_MIP_NODESELRULE, 1},
      {"NODESL 3", [](EngineWorkArea *w) { w->settings.NODESL = 3; }, VQ_IPARAM_MIP_NODESELRULE, 3},
      {"no cuts, top", [](EngineWorkArea *w) { w->settings = {}, w->settings.OBJCTS = 0; },
       VQ_IPARAM_MIP_CUTLEVEL_TOP, 16384},
      {"no cuts, tree", [](EngineWorkArea *w) { w->settings = {}; }, VQ_IPARAM_MIP_CUTLEVEL_TREE, 16384},
      {"basis cuts, top", [](EngineWorkArea *w) { w->settings = {}, w->settings.BASCTS = 1; },
       VQ_IPARAM_MIP_CUTLEVEL_TOP, 20480},
      {"basis cuts, tree", [](EngineWorkArea *w) { w->settings = {}, w->settings.BASCTS = 1; },
       VQ_IPARAM_MIP_CUTLEVEL_TREE, 16384},
      {"small nonlinear model",
       [](EngineWorkArea *w) { w->num_rows = 3, w->num_vars = 4, w->num_nonlinear_vars = 2; },
       VQ_IPARAM_NLP_MAXLOCALSEARCH, 5},
      {"larger nonlinear model",
       [](EngineWorkArea *w) { w->num_rows = 6, w->num_vars = 7, w->num_nonlinear_vars = 2; },
       VQ_IPARAM_NLP_MAXLOCALSEARCH, 1},
      {"MULTIS given", [](EngineWorkArea *w) { w->num_nonlinear_vars = 2, w->settings.MULTIS = 3; },
       VQ_IPARAM_NLP_MAXLOCALSEARCH, 3},
      {"IPTOLR 0", [](EngineWorkArea *w) { w->settings.IPTOLR = 0; }, VQ_DPARAM_MIP_PEROPTTOL, 1e-10},
      {"DERCMP 3", [](EngineWorkArea *w) { w->settings.DERCMP = 3; }, VQ_IPARAM_NLP_DERIV_DIFFTYPE, 3},
      {"DERCMP 4", [](EngineWorkArea *w) { w->settings.DERCMP = 4; }, VQ_IPARAM_NLP_AUTODERIV, 0},
      {"GLBREF 2", [](EngineWorkArea *w) { w->settings.GLBREF = 2; }, VQ_IPARAM_GOP_ALGREFORMMD, 6},
      {"REFRAQ 0", [](EngineWorkArea *w) { w->settings.REFRAQ = 0; }, VQ_IPARAM_SPLEX_REFACFRQ, 200},
      {"QP reoptimises with 3", [](EngineWorkArea *w) { w->model_class = 5; }, VQ_IPARAM_MIP_REOPT, 3},
      {"LP cores take the threads",
       [](EngineWorkArea *w) { w->settings.NTHRDS = 4, w->settings.MTMODE = 1, w->settings.LCORES = 2; },
       VQ_IPARAM_NUM_THREADS, 1},
      {"threads", [](EngineWorkArea *w) { w->settings.NTHRDS = 4, w->settings.MTMODE = 1; }, VQ_IPARAM_NUM_THREADS,
       4},
      {"BNPBLK -1", [](EngineWorkArea *w) { w->settings.BNPBLK = -1; }, VQ_IPARAM_BNP_FIND_BLK, 4},
  };
  for (const Case &c : cases) {
    TestEngine e;
    c.setup(e.wa.get());
    SCOPED_TRACE(c.name);
    EXPECT_EQ(translated(e.wa.get(), TVR_PARAM_ENV, c.id), c.value);
    EXPECT_EQ(translated(e.wa.get(), TVR_PARAM_MODEL, c.id), c.value);
  }
}

TEST(ParameterPassing, ConditionalRows) {
  TestEngine e;
  EngineWorkArea *wa = e.wa.get();
  EXPECT_TRUE(std::isnan(translated(wa, TVR_PARAM_MODEL, VQ_DPARAM_MIP_CUTOFFOBJ)));
  EXPECT_TRUE(std::isnan(translated(wa, TVR_PARAM_STOC, VQ_IPARAM_STOC_METHOD)));
  EXPECT_EQ(translated(wa, TVR_PARAM_STOC, VQ_DPARAM_STOC_BIGM), wa->settings.SPBIGM);
  wa->settings.HURDLE = 1;
  wa->settings.HURDLE_VALUE = 42;
  wa->stochastic_mode = 0;
  EXPECT_EQ(translated(wa, TVR_PARAM_MODEL, VQ_IPARAM_MIP_USECUTOFFOBJ), 1);
  EXPECT_EQ(translated(wa, TVR_PARAM_MODEL, VQ_DPARAM_MIP_CUTOFFOBJ), 42);
  EXPECT_EQ(translated(wa, TVR_PARAM_STOC, VQ_IPARAM_STOC_BENCHMARK_SCEN), -5);
  EXPECT_EQ(translated(wa, TVR_PARAM_STOC, VQ_IPARAM_STOC_CALC_EVPI), 0);
  // Version 4 of the reduced-gradient solver opens the project's NLP layer.
  EXPECT_TRUE(std::isnan(translated(wa, TVR_PARAM_LIBRARY, 10)));
  wa->settings.NLPVER = 4;
  bool found = false;
  for (const TvrParamSetting &p : tvr_parameter_translation(wa))
    if (p.where == TVR_PARAM_LIBRARY && p.id == 10) {
      found = true;
      EXPECT_NE(std::string(p.library).find("libvqcoi64.so"), std::string::npos) << p.library;
    }
  EXPECT_TRUE(found);
}

struct LibraryEngine : TestEngine {
  pVQenv env = nullptr;
  pVQmodel model = nullptr;
  LibraryEngine() : TestEngine(int64_t(1) << 20) {
    capture();
    wa->batch_flag = 1;
    int rc = 0;
    env = VQcreateEnv(&rc, nullptr);
    model = VQcreateModel(env, &rc);
    wa->solver_env = env;
    wa->solver_model = model;
    wa->LastMessageNumber = -1;
  }
  ~LibraryEngine() {
    VQdeleteModel(&model);
    VQdeleteEnv(&env);
  }
  int model_int(int id) {
    int v = -12345;
    VQgetModelIntParameter(model, id, &v);
    return v;
  }
};

// Every parameter of a pass with the default settings is one the library
// takes; the model then holds the translated values.
TEST(ParameterPassing, DefaultPassIsAcceptedByTheLibrary) {
  LibraryEngine e;
  e->settings.PRBLVL = 2;
  passparamstoapi_(e.wa.get());
  EXPECT_EQ(e->LastMessageNumber, -1) << e.output();
  EXPECT_EQ(e.model_int(VQ_IPARAM_MIP_PRELEVEL), 62);
  EXPECT_EQ(e.model_int(VQ_IPARAM_MIP_CUTLEVEL_TREE),
            translated(e.wa.get(), TVR_PARAM_MODEL, VQ_IPARAM_MIP_CUTLEVEL_TREE));
}

// A report state lets one pass report only its first failure; the pass
// still runs to its end.
TEST(ParameterPassing, FirstFailureOfAPassIsReported) {
  LibraryEngine e;
  int state = 0, none = 0, negative = -3, failed = 2010;
  paramerror_(e.wa.get(), none, state);
  paramerror_(e.wa.get(), negative, state);
  EXPECT_EQ(e->LastMessageNumber, -1);
  paramerror_(e.wa.get(), failed, state);
  paramerror_(e.wa.get(), failed, state);
  std::string out = e.output();
  size_t first = out.find("VARKO API returned");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.find("VARKO API returned", first + 1), std::string::npos) << out;

  // Every model call fails; the environment still gets the last rows.
  e->solver_model = nullptr;
  e->settings.REPROD = 1;
  e->LastMessageNumber = -1;
  passparamstoapi_(e.wa.get());
  EXPECT_EQ(e->LastMessageNumber, 191);
  EXPECT_NE(e.output().find("VQsetParameter"), std::string::npos);
  int mode = 0;
  VQgetEnvIntParameter(e.env, VQ_IPARAM_NLP_MSW_PREPMODE, &mode);
  EXPECT_EQ(mode, 400);
  e->solver_model = e.model;
}

TEST(ParameterPassing, ApisetOverridesAndReportsOnlyTotalFailures) {
  LibraryEngine e;
  int status = 0;
  storeapiparam_(e.heap, e.wa.get(), VQ_IPARAM_MIP_PRELEVEL, 0, 14, status);
  storeapiparam_(e.heap, e.wa.get(), VQ_DPARAM_SOLVER_FEASTOL, 1, 2.5e-6, status);
  ASSERT_EQ(e->apiset_count, 2);
  passparamstoapi_(e.wa.get());
  passapisetparams_(e.heap, e.wa.get());
  EXPECT_EQ(e.model_int(VQ_IPARAM_MIP_PRELEVEL), 14);
  double tol = 0;
  VQgetModelDouParameter(e.model, VQ_DPARAM_SOLVER_FEASTOL, &tol);
  EXPECT_EQ(tol, 2.5e-6);
  EXPECT_EQ(e->LastMessageNumber, -1) << e.output();
  // Taken by the model alone (no environment, not a stochastic parameter):
  // not a failure.
  e->solver_env = nullptr;
  passapisetparams_(e.heap, e.wa.get());
  EXPECT_EQ(e->LastMessageNumber, -1) << e.output();
  // Refused by all three: each entry is reported and the next still runs.
  e->solver_model = nullptr;
  passapisetparams_(e.heap, e.wa.get());
  std::string out = e.output();
  size_t first = out.find("Unable to set Varko API parameter");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find("Unable to set Varko API parameter", first + 1), std::string::npos) << out;
  EXPECT_NE(out.find("DOUBLE"), std::string::npos);
  EXPECT_EQ(e->LastMessageNumber, 191);
  e->solver_env = e.env;
  e->solver_model = e.model;
}

// VARKO.PAR in the current directory overrides the table; its notice is
// printed once per solve.
TEST(ParameterPassing, ParameterFileOverridesTable) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("tvr_par_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path old = fs::current_path();
  LibraryEngine e;
  {
    int rc = 0;
    pVQmodel writer = VQcreateModel(e.env, &rc);
    VQsetModelIntParameter(writer, VQ_IPARAM_MIP_PRELEVEL, 6);
    ASSERT_EQ(VQwriteModelParameter(writer, (dir / "VARKO.PAR").c_str()), 0);
    VQdeleteModel(&writer);
  }
  fs::current_path(dir);
  passparamstoapi_(e.wa.get());
  passapisetparams_(e.heap, e.wa.get());
  passapisetparams_(e.heap, e.wa.get());
  fs::current_path(old);
  fs::remove_all(dir);
  EXPECT_EQ(e.model_int(VQ_IPARAM_MIP_PRELEVEL), 6);
  std::string out = e.output();
  size_t at = out.find(" Reading API parameters from: VARKO.PAR");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.find("Reading API", at + 2), std::string::npos);
}

TEST(ParameterPassing, DeleteEnvironmentClearsHandle) {
  TestEngine e;
  deletevarko_(e.wa.get());
  int rc = 0;
  e->solver_env = VQcreateEnv(&rc, nullptr);
  deletevarko_(e.wa.get());
  EXPECT_EQ(e->solver_env, nullptr);
}

}  // namespace
