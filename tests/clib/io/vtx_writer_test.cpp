// Tests of the vtx writer: layout, names, bounds and types, numbers that
// read back exactly, and round trips through the vtx readers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../base/model_fixture.h"
#include "clib/io/vtx_writer.h"
#include "io_test_util.h"

namespace {

class VtxWriterTest : public ModelTest {
 protected:
  // min 5 + x + 0 a+b + ... with rows "c-1" (L), unnamed (G), an empty row,
  // an N row, and columns x (binary), a+b (integer 0..10), free f, and a
  // column with lower bound -inf and upper bound 5.
  void build() {
    std::vector<double> c{1, 0, 0.1, 1e-20};
    std::vector<double> b{4, 1.0 / 3.0, 4, 0};
    std::vector<char> types{'L', 'G', 'L', 'N'};
    std::vector<int> starts{0, 2, 3, 4, 5};
    std::vector<int> rows{0, 1, 0, 1, 3};
    std::vector<double> vals{1, 2.5, -1, 123456789.123456789, 7};
    std::vector<double> l{0, 0, -1e30, -1e30};
    std::vector<double> u{1, 10, 1e30, 5};
    ASSERT_EQ(VQloadLPData(model, 4, 4, 1, 5.0, c.data(), b.data(), types.data(), 5, starts.data(), nullptr,
                           vals.data(), rows.data(), l.data(), u.data()),
              0);
    char vt[] = "BICC";
    ASSERT_EQ(VQloadVarType(model, vt), 0);
    char r0[] = "c-1", r1[] = "", r2[] = "", r3[] = "nrow";
    char c0[] = "x", c1[] = "a+b", c2[] = "f", c3[] = "";
    char *rn[] = {r0, r1, r2, r3}, *cn[] = {c0, c1, c2, c3};
    ASSERT_EQ(VQloadNameData(model, nullptr, nullptr, nullptr, nullptr, nullptr, rn, cn, nullptr), 0);
  }
};

TEST(VtxNumber, ShortestExactFixedForm) {
  struct Case {
    double x;
    const char *text;
  } cases[] = {{1, "+1."}, {-2.5, "-2.5"}, {0, "+0."}, {1e30, "+1000000000000000019884624838656."},
               {0.1, "+0.1"}, {1e-20, "+0.00000000000000000001"}};
  for (const Case &c : cases) EXPECT_EQ(vqi_vtx_number(c.x), c.text) << c.x;
  char d[16];
  vqi_strncpy_rmbad(d, "a b+c)d!", 15);
  EXPECT_STREQ(d, "a_b_c_d_");
}

TEST_F(VtxWriterTest, LayoutNamesBoundsAndTypes) {
  build();
  std::string path = io_temp_path("w.vtx");
  ASSERT_EQ(VQwriteVARKOFile(model, path.c_str()), 0);
  std::string t = io_slurp(path);
  const char *expected =
      "MINIMIZE\n"
      "   +1. x\n"
      "   +0. a_b\n"
      "   +0.1 f\n"
      "   +0.00000000000000000001 C0000003\n"
      "   +5.0000000000000000\n"
      "\nSUBJECT TO\n"
      "c_1)   +1. x\n"
      "   -1. a_b\n"
      "   < +4. \n"
      "R0000001)   +2.5 x\n"
      "   +123456789.12345679 f\n"
      "   > +0.3333333333333333 \n"
      "R0000002)   < +4. \n"
      "!nrow)   +7. C0000003\n"
      "!   ~ +0. \n"
      "\nEND\n"
      "FREE        f\n"
      "SLB   C0000003 -1000000000000000019884624838656.\n"
      "SUB   C0000003 +5.\n"
      "SUB   x +1.\n"
      "SUB   a_b +10.\n"
      "INT         x\n"
      "GIN       a_b\n";
  // Bound lines are written column by column: x, a_b, f, C0000003.
  std::string want = expected;
  size_t p = want.find("FREE");
  want = want.substr(0, p) + "SUB   x +1.\nSUB   a_b +10.\nFREE        f\n" +
         "SLB   C0000003 -1000000000000000019884624838656.\nSUB   C0000003 +5.\n" + "INT         x\nGIN       a_b\n";
  EXPECT_EQ(t, want);

  // The reader restores every number exactly (the N row is a comment).
  int rc = 0;
  Model *back = VQcreateModel(env, &rc);
  ASSERT_EQ(VQreadVARKOFile(back, path.c_str()), 0);
  ASSERT_EQ(back->nCons, 3);
  EXPECT_EQ(back->padB[1], 1.0 / 3.0);
  EXPECT_EQ(io_coef(back, 1, 2), 123456789.123456789);
  EXPECT_EQ(back->padC[3], 1e-20);
  EXPECT_EQ(back->dObjConst, 5.0);
  EXPECT_EQ(back->pszVarTypes[1], 'I');
  EXPECT_EQ(back->padL[3], -1e30);
  VQdeleteModel(&back);

  // Without names every row and column gets its generated name.
  ASSERT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_USE_NAMEDATA, 0), 0);
  ASSERT_EQ(VQwriteVARKOFile(model, path.c_str()), 0);
  t = io_slurp(path);
  EXPECT_NE(t.find("R0000000)   +1. C0000000\n"), std::string::npos);
  EXPECT_EQ(t.find("c_1"), std::string::npos);
  unlink(path.c_str());
}

TEST_F(VtxWriterTest, Errors) {
  EXPECT_EQ(VQwriteVARKOFile(nullptr, "x"), 2010);
  EXPECT_EQ(VQwriteVARKOFile(model, nullptr), 2010);
  EXPECT_EQ(VQwriteVARKOFile(model, io_temp_path("u.vtx").c_str()), 2031);
  loaded();
  EXPECT_EQ(VQwriteVARKOFile(model, "/nonexistent/dir/m.vtx"), 2002);
  EXPECT_EQ(VQwriteDualVARKOFile(nullptr, "x", 1), 2010);
}

// Both readers give back the model the writer wrote.
TEST_F(VtxWriterTest, RoundTripThroughBothReaders) {
  SmallLP lp;
  ASSERT_EQ(lp.load(model), 0);
  char vt[] = "CICC";
  ASSERT_EQ(VQloadVarType(model, vt), 0);
  std::string path = io_temp_path("rt.vtx");
  ASSERT_EQ(VQwriteVARKOFile(model, path.c_str()), 0);
  for (int grammar : {0, 1}) {
    int rc = 0;
    Model *back = VQcreateModel(env, &rc);
    ASSERT_EQ(grammar ? VQreadVARKOFileX(back, path.c_str()) : VQreadVARKOFile(back, path.c_str()), 0);
    io_expect_same_model(model, back, 0.0, grammar ? "grammar" : "line");
    VQdeleteModel(&back);
  }
  unlink(path.c_str());
}

}  // namespace
