// Modelling-language and MPX text writers: layout, digits, names, bounds,
// types, quadratic blocks and the refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "io_test_util.h"
#include "varko.h"

namespace {

const char *kModel =
    "NAME TW\n"
    "ROWS\n"
    " N OBJ\n"
    " L R1\n"
    " G R2\n"
    "COLUMNS\n"
    "    x-1.b OBJ 0.1 R1 1\n"
    "    a+b R1 2 R2 1\n"
    "    a-b R2 3\n"
    "    MARKER 'MARKER' 'INTORG'\n"
    "    i01 R1 1\n"
    "    i02 R2 1\n"
    "    MARKER 'MARKER' 'INTEND'\n"
    "RHS\n"
    "    RHS R1 4 R2 1\n"
    "BOUNDS\n"
    " FR BND x-1.b\n"
    " UP BND a+b 1e25\n"
    " UP BND i01 1\n"
    " UP BND i02 2\n"
    "QUADOBJ\n"
    "    x-1.b x-1.b 2\n"
    "    x-1.b a+b 3\n"
    "ENDATA\n";

struct TextWriters : IoReaderFixture, ::testing::Test {
  std::string out = io_temp_path("tw.txt");
  void SetUp() override {
    const std::string p = io_write_temp("tw.mps", kModel);
    ASSERT_EQ(VQreadMPSFile(model, p.c_str(), 0), 0);
    std::remove(p.c_str());
  }
  void TearDown() override { std::remove(out.c_str()); }
  bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
};

TEST_F(TextWriters, ModellingLanguageText) {
  ASSERT_EQ(VQwriteTEVROFile(model, out.c_str()), 0);
  const std::string t = io_slurp(out);
  EXPECT_EQ(t.rfind("model:\n[OBJ] min=\n", 0), 0u) << t;
  EXPECT_TRUE(has(t, "   +0.10000000000000001 * x_1_b\n")) << t;  // every digit, the name cleaned
  EXPECT_TRUE(has(t, "[R1]\n")) << t;
  // a+b and a-b clean to the same name; the second gets a name of its own.
  EXPECT_TRUE(has(t, " * a_b\n")) << t;
  EXPECT_TRUE(has(t, " * a_b_1\n")) << t;
  EXPECT_TRUE(has(t, "   +0.5*(\n   +2*x_1_b*x_1_b\n   +6*x_1_b*a_b\n  )")) << t;
  EXPECT_TRUE(has(t, "@FREE (x_1_b);\n")) << t;
  EXPECT_TRUE(has(t, "@BND  (0,a_b,1e+20);\n")) << t;
  EXPECT_TRUE(has(t, "@BIN (i01);\n")) << t;
  EXPECT_TRUE(has(t, "@GIN (i02);\n")) << t;
  EXPECT_TRUE(has(t, "   < 4;\n")) << t;
  EXPECT_TRUE(has(t, "\nend\n")) << t;
}

TEST_F(TextWriters, MpxTextWithFlagsAndGeneratedNames) {
  ASSERT_EQ(VQwriteMPXFile(model, out.c_str(), 0), 0);
  std::string t = io_slurp(out);
  EXPECT_EQ(t.rfind("min\nOBJ:    0.10000000000000001 x_1_b", 0), 0u) << t;
  EXPECT_TRUE(has(t, ";\ns.t.\nR1:")) << t;
  EXPECT_TRUE(has(t, "   <= 4;\n")) << t;
  EXPECT_TRUE(has(t, "-inf <= x_1_b <= +inf;\n")) << t;  // a free column the reader reads
  EXPECT_TRUE(has(t, "GENERAL\ni02;\nBINARY\ni01;\n")) << t;
  EXPECT_TRUE(has(t, "\nEnd\n")) << t;
  // Flags 4: "*" between coefficient and name, no labels, rows on one line.
  ASSERT_EQ(VQwriteMPXFile(model, out.c_str(), 4), 0);
  t = io_slurp(out);
  EXPECT_FALSE(has(t, "R1:")) << t;
  EXPECT_TRUE(has(t, "s.t.\n    1*x_1_b   +2*a_b   +1*i01   <= 4;\n")) << t;
  // Without name data the names are generated.
  ASSERT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_USE_NAMEDATA, 0), 0);
  ASSERT_EQ(VQwriteMPXFile(model, out.c_str(), 1), 0);
  t = io_slurp(out);
  EXPECT_TRUE(has(t, "R0000000:    1 C0000000")) << t;
}

TEST(TextWritersArgs, RefusalsComeBeforeTheFile) {
  TestEnv e;
  pVQmodel m = e.model();
  const std::string out = io_temp_path("tw_bad.txt");
  const std::string p = io_write_temp("free.mps",
                                      "NAME F\nROWS\n N OBJ\n L R1\n N FREE\nCOLUMNS\n x OBJ 1 R1 1\n x FREE 1\n"
                                      "RHS\n RHS R1 1\nENDATA\n");
  ASSERT_EQ(VQreadMPSFileFR(m, p.c_str(), 0, 1, 1), 0);
  std::remove(p.c_str());
  EXPECT_EQ(VQwriteMPXFile(nullptr, out.c_str(), 1), 2010);
  EXPECT_EQ(VQwriteTEVROFile(m, nullptr), 2010);
  if (m->nCons == 2) {
    EXPECT_EQ(VQwriteTEVROFile(m, out.c_str()), 2004);
    EXPECT_EQ(VQwriteMPXFile(m, out.c_str(), 1), 2004);
    EXPECT_FALSE(std::ifstream(out).good());
  }
  EXPECT_EQ(VQwriteMPXFile(m, "/nonexistent/dir/x.mpx", 1), m->nCons == 2 ? 2004 : 2002);
}

}  // namespace
