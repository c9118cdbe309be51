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

// The dual written with sense 1 differs from the one written with -1 only
// in the signs of its objective; any other sense writes nothing.
TEST(DerivedExports, DualModelFiles) {
  TestEnv te;
  int rc = 0;
  Model *m = VQcreateModel(te.env, &rc);
  SmallLP lp;
  ASSERT_EQ(lp.load(m), 0);
  std::string p1 = io_temp_path("d1.mps"), p2 = io_temp_path("d2.mps"), p3 = io_temp_path("d3.mps");
  EXPECT_EQ(VQwriteDualMPSFile(m, p3.c_str(), 0, 2), 2007);
  EXPECT_TRUE(io_slurp(p3).empty());
  ASSERT_EQ(VQwriteDualMPSFile(m, p1.c_str(), 0, 1), 0);
  ASSERT_EQ(VQwriteDualMPSFile(m, p2.c_str(), 2, -1), 0);  // any non-zero format is fixed form
  Model *a = VQcreateModel(te.env, &rc);
  Model *b = VQcreateModel(te.env, &rc);
  ASSERT_EQ(VQreadMPSFile(a, p1.c_str(), 0), 0);
  ASSERT_EQ(VQreadMPSFile(b, p2.c_str(), 1), 0);
  ASSERT_EQ(a->nVars, b->nVars);
  ASSERT_EQ(a->nCons, b->nCons);
  for (int j = 0; j < a->nVars; ++j) EXPECT_DOUBLE_EQ(a->padC[j], -b->padC[j]) << j;
  for (int i = 0; i < a->nCons; ++i) EXPECT_DOUBLE_EQ(a->padB[i], b->padB[i]) << i;

  std::string v1 = io_temp_path("d1.vtx");
  ASSERT_EQ(VQwriteDualVARKOFile(m, v1.c_str(), -1), 0);
  Model *c = VQcreateModel(te.env, &rc);
  ASSERT_EQ(VQreadVARKOFile(c, v1.c_str()), 0);
  EXPECT_EQ(c->nVars, b->nVars);
  EXPECT_EQ(VQwriteDualVARKOFile(m, v1.c_str(), 0), 2007);
  for (Model *x : {a, b, c, m}) VQdeleteModel(&x);
  for (const std::string &p : {p1, p2, p3, v1}) unlink(p.c_str());
}

}  // namespace
