// Parameter files: the reading syntax, the loaders' logging, the writers'
// files and companion files, and a write-read round trip.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/params.h"
#include "../common/env_fixture.h"

namespace {

std::string g_log;
void env_logger(pVQenv, const char *text, void *) { g_log += text; }
void model_logger(pVQmodel, const char *text, void *) { g_log += text; }

std::string temp_path(const std::string &name) {
  return ::testing::TempDir() + "varko_params_" + std::to_string(getpid()) + "_" + name;
}

void write_file(const std::string &path, const std::string &text) {
  std::ofstream(path) << text;
}

std::string read_file(const std::string &path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct FileFixture : EnvModelTest {
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EnvModelTest::SetUp());
    g_log.clear();
  }
  int env_int(int id) {
    int v = -999;
    VQgetEnvIntParameter(env, id, &v);
    return v;
  }
};

}  // namespace

using ParamFiles = FileFixture;

TEST_F(ParamFiles, ReadingSyntax) {
  struct {
    std::string text;
    int scale;  // expected VQ_IPARAM_LP_SCALE afterwards (default -1)
  } cases[] = {
      {"VQ_IPARAM_LP_SCALE = 2\n", 2},
      {"!VQ_IPARAM_LP_SCALE = 2\n", -1},
      {"VQ_IPARAM_LP_SCALEX = 2\n", -1},
      {"VQ_IPARAM_LP_SCALE =   \n", -1},
      {"vq_iparam_lp_scale = 2\n", -1},
      {"VQ_IPARAM_LP_SCALE = abc\n", -1},
      {"VQ_IPARAM_LP_SCALE = 1\nVQ_IPARAM_LP_SCALE = 3\n", 1},
      {"   VQ_IPARAM_LP_SCALE=3 trailing words\n", 3},
      {"VQ_IPARAM_LP_SCALE = x\nVQ_IPARAM_LP_SCALE = 2\n", 2},
      // A long comment line is one line: its tail does not set anything.
      {"!" + std::string(254, '-') + "VQ_IPARAM_LP_SCALE = 3\n", -1},
  };
  std::string path = temp_path("syntax.par");
  for (auto &c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(VQsetEnvIntParameter(env, VQ_IPARAM_LP_SCALE, -1), 0);
    write_file(path, c.text);
    EXPECT_EQ(VQreadEnvParameter(env, path.c_str()), 0);
    EXPECT_EQ(env_int(VQ_IPARAM_LP_SCALE), c.scale);
  }
  write_file(path, "  VQ_DPARAM_MIP_INTTOL=1e-5 and some words\nVQ_IPARAM_SOLVER_TIMLMT = 30\n");
  ASSERT_EQ(VQreadEnvParameter(env, path.c_str()), 0);
  double d = 0;
  VQgetEnvDouParameter(env, VQ_DPARAM_MIP_INTTOL, &d);
  EXPECT_EQ(d, 1e-5);
  VQgetEnvDouParameter(env, VQ_DPARAM_SOLVER_TIMLMT, &d);
  EXPECT_EQ(d, 30);
  std::remove(path.c_str());
  EXPECT_EQ(VQreadEnvParameter(env, temp_path("missing.par").c_str()), 2002);
  EXPECT_EQ(VQreadEnvParameter(env, nullptr), 2010);
  EXPECT_EQ(VQloadEnvParameter(env, "whatever", 0, vqi_parlist()), 0);
}

TEST_F(ParamFiles, LoadersLog) {
  std::string path = temp_path("log.par");
  write_file(path, "VQ_IPARAM_LP_SCALE = 2\nVQ_IPARAM_SOLVER_METHOD = 99\n");
  VQsetEnvLogfunc(env, env_logger, nullptr);
  EXPECT_EQ(VQreadEnvParameter(env, path.c_str()), 0);  // the last set decides
  EXPECT_NE(g_log.find("Reading environment parameters from"), std::string::npos);
  const char *shortDesc = VQgetParamShortDescPtr(env, VQ_IPARAM_LP_SCALE);
  EXPECT_NE(g_log.find(std::string("\n") + shortDesc + ": 2"), std::string::npos);
  EXPECT_NE(g_log.find("*** Warning: Env failed to set VQ_IPARAM_SOLVER_METHOD to 99"),
            std::string::npos);
  // A model with a reference model logs only settings that differ from it.
  int rc = 0;
  Model *ref = VQcreateModel(env, &rc);
  ASSERT_NE(ref, nullptr);
  VQsetModelIntParameter(ref, VQ_IPARAM_LP_SCALE, 2);
  ASSERT_EQ(VQsetParModel(model, ref), 0);
  VQsetModelLogfunc(model, model_logger, nullptr);
  g_log.clear();
  write_file(path, "VQ_IPARAM_LP_SCALE = 2\nVQ_IPARAM_LP_PRINTLEVEL = 5\n");
  EXPECT_EQ(VQreadModelParameter(model, path.c_str()), 0);
  EXPECT_EQ(g_log.find(shortDesc), std::string::npos);
  EXPECT_NE(g_log.find(": 5"), std::string::npos);
  EXPECT_EQ(model->SplexPam->lp_scale, 2);
  EXPECT_EQ(VQsetParModel(model, nullptr), 2010);
  model->pParRefModel = nullptr;
  VQdeleteModel(&ref);
  std::remove(path.c_str());
}

TEST_F(ParamFiles, EnvironmentWriterAndCompanion) {
  std::string path = temp_path("env.txt");
  std::string csv = temp_path("env.param.csv");
  ASSERT_EQ(VQsetEnvIntParameter(env, VQ_IPARAM_LP_SCALE, 2), 0);
  ASSERT_EQ(VQwriteEnvParameter(env, path.c_str()), 0);
  std::string text = read_file(path);
  EXPECT_EQ(text.rfind(std::string(79, '!') + "\n", 0), 0u);
  EXPECT_NE(text.find("!VQ_IPARAM_LP_SCALE                         = 2\n"), std::string::npos);
  EXPECT_EQ(text.find("VQ_IPARAM_OBJSENSE"), std::string::npos);
  EXPECT_EQ(text.find("VQ_IPARAM_VER_MAJOR"), std::string::npos);
  std::string comp = read_file(csv);
  size_t nl = comp.find('\n');
  ASSERT_NE(nl, std::string::npos);
  std::string names = comp.substr(0, nl), values = comp.substr(nl + 1);
  auto commas = [](const std::string &s) { return std::count(s.begin(), s.end(), ','); };
  EXPECT_EQ(commas(names), commas(values));
  EXPECT_EQ(names.find("VQ_IPARAM_OBJSENSE"), std::string::npos);
  std::remove(path.c_str());
  std::remove(csv.c_str());
  // A name without a dot gets the suffix appended.
  std::string bare = temp_path("envnodot");
  ASSERT_EQ(VQwriteEnvParameter(env, bare.c_str()), 0);
  EXPECT_FALSE(read_file(bare + ".param.csv").empty());
  std::remove(bare.c_str());
  std::remove((bare + ".param.csv").c_str());
}

TEST_F(ParamFiles, ModelWriterMarksChangedSettingsAndRoundTrips) {
  std::string path = temp_path("model.par");
  ASSERT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_LP_SCALE, 2), 0);
  ASSERT_EQ(VQsetModelDouParameter(model, VQ_DPARAM_MIP_RELOPTTOL, 1e-4), 0);
  ASSERT_EQ(VQwriteModelParameter(model, path.c_str()), 0);
  std::string text = read_file(path);
  EXPECT_NE(text.find("VARKO API 100"), std::string::npos);
  EXPECT_NE(text.find("\nVQ_IPARAM_LP_SCALE                         = 2\n"), std::string::npos);
  EXPECT_NE(text.find("\nVQ_DPARAM_MIP_RELOPTTOL"), std::string::npos);
  EXPECT_NE(text.find("\n!VQ_IPARAM_SOLVER_METHOD"), std::string::npos);
  EXPECT_NE(text.find("\n!VQ_IPARAM_OBJSENSE"), std::string::npos);
  // Reading the file into a new model reproduces the changed settings.
  int rc = 0;
  Model *other = VQcreateModel(env, &rc);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(VQreadModelParameter(other, path.c_str()), 0);
  EXPECT_EQ(other->SplexPam->lp_scale, 2);
  EXPECT_EQ(other->BandBPam->mip_relopttol, 1e-4);
  VQdeleteModel(&other);
  std::remove(path.c_str());
  EXPECT_EQ(VQwriteModelParameter(nullptr, path.c_str()), 2010);
  EXPECT_EQ(VQwriteModelParameter(model, nullptr), 2010);
}

TEST_F(ParamFiles, ModelLogModeWritesTheCompanionOnce) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  std::string dir = temp_path("logmode");
  std::string cmd = "mkdir -p '" + dir + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  std::remove("3.param.csv");
  EXPECT_EQ(VQwriteModelParameter(model, "3"), 0);
  std::string first = read_file("3.param.csv");
  EXPECT_FALSE(first.empty());
  EXPECT_TRUE(read_file("3").empty());
  VQsetModelIntParameter(model, VQ_IPARAM_LP_SCALE, 1);
  EXPECT_EQ(VQwriteModelParameter(model, "3"), 0);
  EXPECT_EQ(read_file("3.param.csv"), first);
  std::remove("3.param.csv");
  ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(ParamFiles, AsciiDocTable) {
  std::string path = temp_path("params.adoc");
  ASSERT_EQ(VQwriteParameterAsciiDoc(env, path.c_str()), 0);
  std::string text = read_file(path);
  EXPECT_EQ(text.rfind("[cols=\"3*\", options=\"header\"] \n|===\n", 0), 0u);
  EXPECT_NE(text.find("|VQ_IPARAM_OBJSENSE\n|Model\n"), std::string::npos);
  EXPECT_NE(text.find("|VQ_IPARAM_DEFAULT_SEED\n|Environment\n"), std::string::npos);
  EXPECT_NE(text.find("|VQ_IPARAM_LP_SCALE\n|Environment,Model\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 5), "|===\n");
  std::remove(path.c_str());
}
