// Environment creation and deletion, outside-library selection, exit
// function and the stream layer's fatal-error handler.
#include "clib/base/env.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/model_builder.h"
#include "clib/base/params.h"
#include "clib/common/xsolver_table.h"
#include "spex/sampler.h"
#include "varko.h"

namespace {

struct LogCapture {
  std::string text;
  static void fn(pVQenv, const char *t, void *data) {
    static_cast<LogCapture *>(data)->text += t;
  }
};

pVQenv make_env() {
  int err = -1;
  pVQenv env = VQcreateEnv(&err, nullptr);
  EXPECT_EQ(err, 0);
  EXPECT_NE(env, nullptr);
  return env;
}

// Scoped setting of an environment variable.
struct EnvVar {
  std::string name;
  std::string old;
  bool had;
  EnvVar(const char *n, const char *v) : name(n) {
    const char *o = getenv(n);
    had = o != nullptr;
    if (had) old = o;
    if (v) setenv(n, v, 1);
    else unsetenv(n);
  }
  ~EnvVar() {
    if (had) setenv(name.c_str(), old.c_str(), 1);
    else unsetenv(name.c_str());
  }
};

}  // namespace

TEST(Env, NewEnvironmentState) {
  pVQenv env = make_env();
  EXPECT_EQ(env->optind, 1);
  EXPECT_EQ(env->optarg, nullptr);
  EXPECT_DOUBLE_EQ(env->infinity, 1e30);
  EXPECT_EQ(env->mutexReady, 1);
  EXPECT_NE(env->lua, nullptr);
  ASSERT_NE(env->CommonPam, nullptr);
  EXPECT_EQ(env->CommonPam->default_seed, 1031);
  EXPECT_STREQ(env->CommonPam->exprLibName, "libvarkoexpr.so");
  EXPECT_NE(env->SolverPam, nullptr);
  EXPECT_NE(env->SplexPam, nullptr);
  EXPECT_NE(env->SPPam, nullptr);
  EXPECT_NE(env->mosek, nullptr);
  char buf[256];
  EXPECT_EQ(VQgetErrorMessage(env, 2001, buf), 0);
  EXPECT_STREQ(buf, "Could not allocate enough memory.");
  EXPECT_EQ(VQdeleteEnv(&env), 0);
  EXPECT_EQ(env, nullptr);
}

TEST(Env, NullArguments) {
  EXPECT_EQ(VQcreateEnv(nullptr, nullptr), nullptr);
  pVQenv env = nullptr;
  EXPECT_EQ(VQdeleteEnv(&env), 2010);
  EXPECT_EQ(VQdeleteEnv(nullptr), 2010);
  EXPECT_EQ(VQsetXSolverLibrary(nullptr, 1, nullptr), 2010);
  char buf[8];
  EXPECT_EQ(VQgetXSolverLibrary(nullptr, 2, buf), 2010);
  EXPECT_EQ(VQsetEnvExitFunc(nullptr, nullptr, nullptr), 2010);
  EXPECT_EQ(VQgetEnvLogModel(nullptr), nullptr);
  EXPECT_EQ(VQcopyEnv(nullptr, nullptr), 2010);
  EXPECT_EQ(VQclearTuner(nullptr), 2010);
}

TEST(Env, MessageFileFromCVARKO) {
  char dir[] = "/tmp/vqenvXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  {
    // A folder without the file: built-in texts.
    EnvVar v("CVARKO", dir);
    pVQenv env = make_env();
    char buf[256];
    VQgetErrorMessage(env, 2011, buf);
    EXPECT_STREQ(buf, "Specified parameter cannot be set.");
    VQdeleteEnv(&env);
  }
  std::string file = std::string(dir) + "/vqerr.txt";
  FILE *fp = fopen(file.c_str(), "w");
  fputs("{0, \"zero\"}{1, \"one\"}", fp);
  fclose(fp);
  {
    EnvVar v("CVARKO", dir);
    pVQenv env = make_env();
    char buf[256];
    EXPECT_EQ(VQgetErrorMessage(env, 1, buf), 0);
    EXPECT_STREQ(buf, "one");
    EXPECT_EQ(VQgetErrorMessage(env, 2001, buf), 0);
    EXPECT_STREQ(buf, "");
    VQdeleteEnv(&env);
  }
  unlink(file.c_str());
  rmdir(dir);
}

TEST(Env, DeleteRemovesSamplersAndRunsXSolverRelease) {
  pVQenv env = make_env();
  int err = -1;
  std::vector<pVQsampler> samplers;
  for (int i = 0; i < 3; ++i) {
    samplers.push_back(VQsampCreate(env, 701, &err));
    ASSERT_EQ(err, 0);
  }
  // Deleting one in the middle keeps the list linked.
  EXPECT_EQ(VQsampDelete(&samplers[1]), 0);
  EXPECT_EQ(samplers[1], nullptr);
  static int released = 0;
  released = 0;
  auto *table = static_cast<ExternalSolverTable *>(calloc(1, sizeof(ExternalSolverTable)));
  table->deleteEnv = [](void **user) {
    ++released;
    *user = nullptr;
    return 0;
  };
  env->xsolver = table;
  EXPECT_EQ(VQdeleteEnv(&env), 0);
  EXPECT_EQ(env, nullptr);
  EXPECT_EQ(released, 1);
}

TEST(Env, XSolverLibrarySelection) {
  pVQenv env = make_env();
  CommonPam *cp = env->CommonPam;
  // Unknown vendors store nothing.
  EXPECT_EQ(VQsetXSolverLibrary(env, 3, "x.so"), 2091);
  EXPECT_EQ(VQsetXSolverLibrary(env, 11, "x.so"), 2091);
  EXPECT_STREQ(cp->osiLibPath, "");
  // CONOPT is only recorded; it is loaded by the first solve that needs it.
  EXPECT_EQ(VQsetXSolverLibrary(env, 10, "libconopt.so"), 0);
  EXPECT_STREQ(cp->coiLibPath, "libconopt.so");
  char buf[256];
  EXPECT_EQ(VQgetXSolverLibrary(env, 10, buf), 2009);
  EXPECT_EQ(VQgetXSolverLibrary(env, 1, buf), 2029);
  EXPECT_EQ(VQgetXSolverLibrary(env, 2, buf), 2009);
  EXPECT_EQ(VQgetXSolverLibrary(env, 2, nullptr), 2010);
  // MOSEK without a name keeps the linked back end.
  EXPECT_EQ(VQsetXSolverLibrary(env, 1, nullptr), 0);
  EXPECT_STREQ(cp->mskLibPath, "");
  // Libraries that are not on this machine cannot be loaded.
  EXPECT_EQ(VQsetXSolverLibrary(env, 1, "libmosek64.so.9"), 2080);
  EXPECT_EQ(VQsetXSolverLibrary(env, 2, nullptr), 2080);
  EXPECT_STREQ(cp->grbLibPath, "gurobi46.dll");
  EXPECT_EQ(VQsetXSolverLibrary(env, 5, nullptr), 2080);
  EXPECT_STREQ(cp->osiLibPath, "cplex111.dll");
  EXPECT_EQ(VQsetXSolverLibrary(env, 7, "glpk"), 2029);
  EXPECT_EQ(VQsetXSolverLibrary(env, 7, "cbc"), 2080);
  EXPECT_EQ(VQsetXSolverLibrary(env, 99, nullptr), 2010);
  EXPECT_EQ(VQsetXSolverLibrary(env, 99, "libvarko12.so"), 2080);
  EXPECT_STREQ(cp->xvarkoLibPath, "libvarko12.so");
  VQdeleteEnv(&env);
}

TEST(Env, OverlongLibraryNameIsRefused) {
  pVQenv env = make_env();
  std::string name(255, 'a');
  EXPECT_EQ(VQsetXSolverLibrary(env, 10, name.c_str()), 2025);
  EXPECT_STREQ(env->CommonPam->coiLibPath, "");
  name.resize(254);
  EXPECT_EQ(VQsetXSolverLibrary(env, 10, name.c_str()), 0);
  EXPECT_EQ(std::string(env->CommonPam->coiLibPath), name);
  VQdeleteEnv(&env);
}

TEST(Env, XSolverLogsAtPositivePrintLevelOnly) {
  pVQenv env = make_env();
  LogCapture cap;
  VQsetEnvLogfunc(env, LogCapture::fn, &cap);
  for (int id : {VQ_IPARAM_LP_PRINTLEVEL, VQ_IPARAM_MIP_PRINTLEVEL, VQ_IPARAM_NLP_PRINTLEVEL})
    ASSERT_EQ(VQsetEnvIntParameter(env, id, 0), 0);
  EXPECT_EQ(VQsetXSolverLibrary(env, 10, "c.so"), 0);
  EXPECT_EQ(cap.text, "");
  ASSERT_EQ(VQsetEnvIntParameter(env, VQ_IPARAM_LP_PRINTLEVEL, 1), 0);
  EXPECT_EQ(VQsetXSolverLibrary(env, 10, "c.so"), 0);
  EXPECT_EQ(cap.text, "\nSet external library #10 'xdll=c.so'\n");
  cap.text.clear();
  EXPECT_EQ(VQsetXSolverLibrary(env, 10, nullptr), 0);
  EXPECT_EQ(cap.text, "\nSet external library #10 'xdll=default'\n");
  cap.text.clear();
  EXPECT_EQ(VQsetXSolverLibrary(env, 1, nullptr), 0);
  EXPECT_EQ(cap.text,
            "\nWarning: Mosek dllname was not specified, continuing with statically linked "
            "version.\n");
  VQdeleteEnv(&env);
}

TEST(Env, ExitFunctionReachesInstalledSolver) {
  pVQenv env = make_env();
  static void *seenData = nullptr;
  auto *table = static_cast<ExternalSolverTable *>(calloc(1, sizeof(ExternalSolverTable)));
  table->setEnvExitFunc = [](Env *, void *, EnvExitFunc, void *data) {
    seenData = data;
    return 0;
  };
  env->xsolver = table;
  int token = 0;
  auto fn = [](void *, const char *, int, const char *) {};
  EXPECT_EQ(VQsetEnvExitFunc(env, fn, &token), 0);
  EXPECT_EQ(env->exitData, &token);
  EXPECT_EQ(seenData, &token);
  VQdeleteEnv(&env);
}

TEST(Env, FatalStreamErrorLogsAndReturns) {
  pVQenv env = make_env();
  LogCapture cap;
  VQsetEnvLogfunc(env, LogCapture::fn, &cap);
  EXPECT_EQ(vqi_exit_onerror(env, "bad mode '%s'", "q"), 2015);
  EXPECT_EQ(cap.text, "\nbad mode 'q'");
  // The environment is still usable afterwards.
  char buf[64];
  EXPECT_EQ(VQgetErrorMessage(env, 2010, buf), 0);
  std::string big(2000, 'z');
  cap.text.clear();
  vqi_exit_onerror(env, "%s", big.c_str());
  EXPECT_EQ(cap.text.size(), 511u);
  VQdeleteEnv(&env);
}

TEST(Env, LuaStateAndLuaDir) {
  EnvVar v("LUA_DIR", "/opt/x");
  pVQenv env = make_env();
  lua_State *L = env->lua;
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "path");
  std::string path = lua_tostring(L, -1);
  lua_pop(L, 2);
  EXPECT_NE(path.find(";;/opt/x/?.lua;;/opt/x/lua/?.lua;;/opt/x/lua/?/?.lua;;/opt/x/lua/?/init.lua"),
            std::string::npos)
      << path;
  VQdeleteEnv(&env);
}

TEST(Env, CopyEnvCopiesInfinityOnly) {
  pVQenv a = make_env(), b = make_env();
  a->infinity = 5.0;
  b->optind = 7;
  EXPECT_EQ(VQcopyEnv(b, a), 0);
  EXPECT_EQ(b->infinity, 5.0);
  EXPECT_EQ(b->optind, 7);
  VQdeleteEnv(&a);
  VQdeleteEnv(&b);
}

TEST(Env, LogModelIsFirstModelWithLogFunction) {
  pVQenv env = make_env();
  Model *a = static_cast<Model *>(calloc(1, sizeof(Model)));
  Model *b = static_cast<Model *>(calloc(1, sizeof(Model)));
  ModelNode nb{b, nullptr}, na{a, &nb};
  env->modelList = &na;
  EXPECT_EQ(VQgetEnvLogModel(env), nullptr);
  VQsetModelLogfunc(b, [](pVQmodel, const char *, void *) {}, nullptr);
  EXPECT_EQ(VQgetEnvLogModel(env), b);
  env->modelList = nullptr;
  free(a);
  free(b);
  VQdeleteEnv(&env);
}

TEST(Env, DeleteWithModelsAndSamplers) {
  pVQenv env = make_env();
  int err = -1;
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(VQcreateModel(env, &err), nullptr);
    ASSERT_EQ(err, 0);
    ASSERT_NE(VQsampCreate(env, 702, &err), nullptr);
  }
  // Models and samplers are freed with the environment (leaks would show in
  // the sanitizer build).
  EXPECT_EQ(VQdeleteEnv(&env), 0);
  EXPECT_EQ(env, nullptr);
}

TEST(Env, DeleteGoesOnPastAFailedDeletionAndReportsIt) {
  pVQenv env = make_env();
  pVQenv other = make_env();
  int err = -1;
  ASSERT_NE(VQcreateModel(env, &err), nullptr);
  pVQsampler bad = VQsampCreate(env, 701, &err);
  ASSERT_NE(VQsampCreate(env, 701, &err), nullptr);
  ASSERT_NE(VQcreateModel(env, &err), nullptr);
  // The first sampler claims another environment, so its own deletion fails.
  bad->env = other;
  EXPECT_EQ(VQdeleteEnv(&env), 2015);
  EXPECT_EQ(env, nullptr);
  free(bad);
  VQdeleteEnv(&other);
}

TEST(Env, LogModelAmongRealModels) {
  pVQenv env = make_env();
  int err;
  pVQmodel a = VQcreateModel(env, &err);
  pVQmodel b = VQcreateModel(env, &err);
  EXPECT_EQ(VQgetEnvLogModel(env), nullptr);
  VQsetModelLogfunc(b, [](pVQmodel, const char *, void *) {}, nullptr);
  EXPECT_EQ(VQgetEnvLogModel(env), b);
  VQsetModelLogfunc(a, [](pVQmodel, const char *, void *) {}, nullptr);
  pVQmodel first = VQgetEnvLogModel(env);
  EXPECT_TRUE(first == a || first == b);
  VQdeleteEnv(&env);
}

TEST(Env, FreeNameData) {
  pVQenv env = make_env();
  int err;
  pVQmodel m = VQcreateModel(env, &err);
  double c[2] = {1, 1}, b[1] = {1}, a[2] = {1, 1}, l[2] = {0, 0}, u[2] = {1, 1};
  int beg[3] = {0, 1, 2}, rows[2] = {0, 0};
  char types[] = "L";
  ASSERT_EQ(VQloadLPData(m, 1, 2, 1, 0, c, b, types, 2, beg, nullptr, a, rows, l, u), 0);
  char title[] = "T", obj[] = "OBJ", rhs[] = "RHS", rng[] = "RNG", bnd[] = "BND";
  char r0[] = "row0", x0[] = "x0", x1[] = "x1";
  char *cons[] = {r0}, *vars[] = {x0, x1};
  ASSERT_EQ(VQloadNameData(m, title, obj, rhs, rng, bnd, cons, vars, nullptr), 0);
  ASSERT_NE(m->pszVarNameBuf, nullptr);
  EXPECT_EQ(VQfreeNameData(m), 0);
  EXPECT_EQ(m->pszTitle, nullptr);
  EXPECT_EQ(m->pszObjName, nullptr);
  EXPECT_EQ(m->pszConNameBuf, nullptr);
  EXPECT_EQ(m->paiConNameOff, nullptr);
  EXPECT_EQ(m->pszVarNameBuf, nullptr);
  EXPECT_EQ(m->paiVarNameOff, nullptr);
  EXPECT_EQ(m->nVarNameBufLen, 0);
  EXPECT_EQ(VQfreeNameData(m), 0);
  EXPECT_EQ(VQfreeNameData(nullptr), 2010);
  VQdeleteEnv(&env);
}

TEST(Env, ErrorLocationsOfANewModel) {
  pVQenv env = make_env();
  int err;
  pVQmodel m = VQcreateModel(env, &err);
  int row = 5, line = 5;
  char text[256] = "junk";
  EXPECT_EQ(VQgetErrorRowIndex(m, &row), 2009);
  EXPECT_EQ(VQgetErrorRowIndex(nullptr, &row), 2010);
  EXPECT_EQ(VQgetErrorRowIndex(m, nullptr), 2010);
  EXPECT_EQ(VQgetFileError(m, &line, text), 0);
  EXPECT_EQ(line, 0);
  EXPECT_STREQ(text, "");
  ASSERT_EQ(vqi_model_set_file_error(m, 17, "COLUMNS  x1  bad"), 0);
  EXPECT_EQ(VQgetFileError(m, &line, text), 0);
  EXPECT_EQ(line, 17);
  EXPECT_STREQ(text, "COLUMNS  x1  bad");
  line = 3;
  strcpy(text, "junk");
  EXPECT_EQ(VQgetFileError(nullptr, &line, text), 0);
  EXPECT_EQ(line, 0);
  EXPECT_STREQ(text, "");
  VQdeleteEnv(&env);
}
