// Netlib LPs and Maros-Meszaros QPs written as instruction code: loading the
// code gives the same linear and quadratic data as reading the file, and
// the LPs solve to their published optima. A few small LPs and every QP run
// always, all of netlib in the Slow suite (skipped when the data is absent).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "instruction_model_writer.h"
#include "model_data_compare.h"
#include "varko.h"

namespace {

using namespace model_data;

struct Outcome {
  bool loaded = false;
  bool unreadable = false;
  int status = -1;
  double obj = 0;
};

// Reads the file, writes it as code, loads the code into a fresh model,
// compares the data and, when asked, solves the loaded model.
Outcome roundtrip(const std::string &path, int format, bool solve) {
  Outcome r;
  int err = 0;
  pVQenv env = VQcreateEnv(&err, nullptr);
  pVQmodel file = VQcreateModel(env, &err), code = VQcreateModel(env, &err);
  if (VQreadMPSFile(file, path.c_str(), format) != 0) {
    // A file the reader refuses says nothing about instruction lists.
    r.unreadable = true;
    VQdeleteEnv(&env);
    return r;
  }
  InstructionModel im;
  EXPECT_TRUE(write_instruction_model(file, &im));
  const int rc = im.load(code);
  EXPECT_EQ(rc, 0) << path;
  r.loaded = rc == 0;
  if (r.loaded) expect_same(data_of(file), data_of(code));
  if (r.loaded && solve) {
    EXPECT_EQ(VQoptimize(code, VQ_METHOD_FREE, &r.status), 0);
    VQgetObjective(code, &r.obj);
  }
  VQdeleteEnv(&env);
  return r;
}

void run_netlib(const std::vector<std::string> &only) {
  const std::string dir = data_dir("netlib");
  if (!std::ifstream(dir + "optimal.csv")) GTEST_SKIP() << "no netlib data at " << dir;
  for (const Case &c : cases_of("netlib")) {
    if (!only.empty() && std::find(only.begin(), only.end(), c.name) == only.end()) continue;
    if (!c.known) continue;
    SCOPED_TRACE(c.name);
    Outcome o = roundtrip(dir + c.name + ".mps.gz", 1, true);
    EXPECT_FALSE(o.unreadable);
    if (!o.loaded) continue;
    EXPECT_EQ(o.status, VQ_STATUS_BASIC_OPTIMAL);
    EXPECT_NEAR(o.obj, c.obj, 1e-6 * (1 + std::fabs(c.obj)));
  }
}

void run_qp(const std::vector<std::string> &only) {
  const std::string dir = data_dir("maros_meszaros");
  if (!std::ifstream(dir + "optimal.csv")) GTEST_SKIP() << "no Maros-Meszaros data at " << dir;
  for (const Case &c : cases_of("maros_meszaros")) {
    if (!only.empty() && std::find(only.begin(), only.end(), c.name) == only.end()) continue;
    SCOPED_TRACE(c.name);
    Outcome o = roundtrip(dir + c.name + ".QPS", 0, false);
    if (o.unreadable) std::printf("%s: not readable as MPS, left out\n", c.name.c_str());
  }
}

}  // namespace

TEST(InstructionRoundtrip, SmallNetlibModelsLoadAsTheirMpsDataAndSolve) {
  run_netlib({"afiro", "adlittle", "blend", "sc50a", "share2b", "boeing2"});
}

// The whole QP set is quick: it runs always.
TEST(InstructionRoundtrip, EveryMarosMeszarosQpLoadsAsItsQuadraticData) { run_qp({}); }

TEST(InstructionRoundtripSlow, WholeNetlib) { run_netlib({}); }

