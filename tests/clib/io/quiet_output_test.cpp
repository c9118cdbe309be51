// The library writes nothing on standard output or standard error while
// reading model files (file-based LP, vtx grammar, CBF): progress and
// refusal texts go to the model's log. (The LU option dump is checked with
// the LU suite.)
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "varko.h"
#include "../common/env_fixture.h"

namespace {

std::string tmp_name(const std::string &tag) {
  return ::testing::TempDir() + "varko_quiet_" + std::to_string(getpid()) + "_" + tag;
}

// Everything written to file descriptors 1 and 2 while `body` runs.
std::string captured_output(const std::function<void()> &body) {
  const std::string path = tmp_name("capture.txt");
  std::fflush(stdout);
  std::fflush(stderr);
  const int out = dup(1), err = dup(2);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(fd, 1);
  dup2(fd, 2);
  close(fd);
  body();
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(out, 1);
  dup2(err, 2);
  close(out);
  close(err);
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  std::remove(path.c_str());
  return s.str();
}

void collect(pVQmodel, const char *text, void *data) { *static_cast<std::string *>(data) += text; }

TEST(QuietOutput, ReadersWriteOnlyToTheLog) {
  TestEnv e;
  const std::string mps = tmp_name("q.mps"), sol = tmp_name("q.sol"), vtx = tmp_name("q.vtx"),
                    cbf = tmp_name("q.cbf");
  std::ofstream(mps) << "ROWS\n N z\n G a\nCOLUMNS\n x z 1 a 1\nRHS\n r a 1\nENDATA\n";
  std::ofstream(vtx) << "MIN x * y ST x + y >= 1 END FOO 3\n";  // a stray '*', then a syntax error
  std::ofstream(cbf) << "VER\n1\nOBJSENSE\nMIN\nVAR\n1 1\nF 1\nHCOORD\n1\n0 0 0\n";  // bad HCOORD entry
  std::string log;
  const std::string printed = captured_output([&] {
    int st = 0, rows = 0;
    long long cols = 0, line = 0;
    pVQmodel f = e.model();
    VQsetModelLogfunc(f, collect, &log);
    EXPECT_EQ(VQsolveFileLP(f, mps.c_str(), sol.c_str(), 0, 0, 0, &st, &rows, &cols, &line), 0);
    EXPECT_EQ(VQsolveFileLP(e.model(), "/nonexistent/q.mps", sol.c_str(), 0, 0, 0, &st, &rows, &cols, &line), 2002);
    EXPECT_EQ(VQreadVARKOFileX(e.model(), vtx.c_str()), 2003);
    EXPECT_NE(VQreadCBFFile(e.model(), cbf.c_str()), 0);
  });
  EXPECT_EQ(printed, "");

  // With a print level set, the log (not standard output) carries them.
  log.clear();
  const std::string printed2 = captured_output([&] {
    pVQmodel f = e.model();
    VQsetModelLogfunc(f, collect, &log);
    VQsetModelIntParameter(f, VQ_IPARAM_LP_PRINTLEVEL, 3);
    int st = 0, rows = 0;
    long long cols = 0, line = 0;
    EXPECT_EQ(VQsolveFileLP(f, mps.c_str(), sol.c_str(), 0, 0, 0, &st, &rows, &cols, &line), 0);
    pVQmodel g = e.model();
    VQsetModelLogfunc(g, collect, &log);
    VQsetModelIntParameter(g, VQ_IPARAM_LP_PRINTLEVEL, 3);
    EXPECT_EQ(VQreadVARKOFileX(g, vtx.c_str()), 2003);
  });
  EXPECT_EQ(printed2, "");
  EXPECT_NE(log.find("Checking for ROWS tag"), std::string::npos) << log;
  EXPECT_NE(log.find("Parsing Error"), std::string::npos) << log;
  for (const std::string &p : {mps, sol, vtx, cbf}) std::remove(p.c_str());
}

}  // namespace
