// Tests of the derived-model exports and the extension helper.
#include <gtest/gtest.h>

#include <string>

#include "../base/model_fixture.h"
#include "clib/io/mps_writer.h"
#include "io_test_util.h"

namespace {

TEST(NewExtension, ReplacesOnlyInTheLastComponent) {
  struct Case {
    const char *path, *ext, *out;
  } cases[] = {
      {"model.mps", ".vtx", "model.vtx"},   {"model", ".mps", "model.mps"},
      {"model", "mps", "model.mps"},        {"model.x.lp", ".mps", "model.x.mps"},
      {"./dir/model", ".mps", "./dir/model.mps"}, {"a.d/m", "vtx", "a.d/m.vtx"},
      {"dir\\m.lp", ".mps", "dir\\m.mps"},  {"m.lp", "x.y.slu", "m.slu"},
  };
  char out[255];
  for (const Case &c : cases) {
    vqi_strcpy_newext(out, c.path, c.ext);
    EXPECT_STREQ(out, c.out) << c.path << " " << c.ext;
  }
  std::string longPath(400, 'a');
  vqi_strcpy_newext(out, longPath.c_str(), ".mps");
  EXPECT_EQ(std::string(out).size(), 254u);
}

TEST(DerivedExports, ArgumentChecks) {
  TestEnv te;
  int rc = 0;
  Model *m = VQcreateModel(te.env, &rc);
  EXPECT_EQ(VQwriteDualMPSFile(nullptr, "x", 0, 1), 2010);
  EXPECT_EQ(VQwriteDualMPSFile(m, "x", 0, 1), 2009);  // not loaded
  EXPECT_EQ(VQwriteDualVARKOFile(m, "x", 1), 2009);
  EXPECT_EQ(VQwriteReducedMPSFile(nullptr, "x", 0), 2010);
  VQdeleteModel(&m);
}

}  // namespace
