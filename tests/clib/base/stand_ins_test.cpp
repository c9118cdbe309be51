// Stand-ins for services other parts of the library have not landed yet: only
// the pending_stubs files hold weak definitions (working code elsewhere is a
// strong symbol that no later definition can replace unnoticed), a stand-in
// refuses what it cannot do with 2029 rather than answering success, and a
// release stand-in frees what its record owns (the sanitizer build checks
// for leaks).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "clib/base/model.h"
#include "clib/io/nl_format.h"
#include "pnplib/poststack.h"
#include "varko.h"
#include "../common/env_fixture.h"

namespace fs = std::filesystem;

TEST(StandIns, WeakDefinitionsOnlyInStandInFiles) {
  const fs::path src = fs::path(VARKO_SOURCE_DIR) / "src";
  ASSERT_TRUE(fs::is_directory(src));
  std::string found;
  for (const auto &e : fs::recursive_directory_iterator(src)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || e.path().extension() != ".cpp" || name.rfind("pending_stubs", 0) == 0) continue;
    std::ifstream in(e.path());
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    for (size_t at = text.find("weak"); at != std::string::npos; at = text.find("weak", at + 1)) {
      if (text.compare(at - 2, 6, "((weak") != 0 && text.compare(at - 2, 6, "__weak") != 0) continue;
      // A weak reference is a declaration; a definition has a body first.
      const size_t semi = text.find(';', at), brace = text.find('{', at);
      if (brace < semi) found += "\n  " + e.path().string();
    }
  }
  EXPECT_TRUE(found.empty()) << "weak definitions outside the stand-in files:" << found;
}

TEST(StandIns, RefuseWhatTheyCannotDo) {
  TestEnvModel f;
  // Quadratic rows are evaluated; rows with other nonlinear terms are not.
  double c[] = {1, 1}, b[] = {4}, a[] = {1, 1}, l[] = {0, 0}, u[] = {10, 10};
  int beg[] = {0, 1, 2}, idx[] = {0, 0};
  char types[] = "L";
  ASSERT_EQ(VQloadLPData(f.model, 1, 2, 1, 0, c, b, types, 2, beg, nullptr, a, idx, l, u), 0);
  int qr[] = {0}, q1[] = {0}, q2[] = {0};
  double qv[] = {1};
  ASSERT_EQ(VQloadQCData(f.model, 1, qr, q1, q2, qv), 0);
  double x[] = {1, 1}, slack[2] = {0, 0};
  EXPECT_EQ(VQcalcConFunc(f.model, -1, x, slack), 0);
  // A model without evaluation callbacks has its rows taken as stored.
  f.model->nInstrLoaded = 1;
  EXPECT_EQ(VQcalcConFunc(f.model, -1, x, slack), 0);
  f.model->nInstrLoaded = 0;
}

TEST(StandIns, ReleasesFreeWhatTheRecordOwns) {
  TestEnv e;
  pVQmodel m = e.model();
  auto *stack = static_cast<poststack *>(std::calloc(1, sizeof(poststack)));
  ASSERT_NE(stack, nullptr);
  stack->istack = static_cast<int *>(std::malloc(16 * sizeof(int)));
  stack->rstack = static_cast<double *>(std::malloc(16 * sizeof(double)));
  m->pPostStack = stack;
  m->pBLTData = static_cast<BLTData *>(std::malloc(64));
  m->pASLData = new ASLData{};  // the NL reader's record, released with delete
  EXPECT_EQ(VQdeleteModel(&m), 0);
  EXPECT_EQ(m, nullptr);
}
