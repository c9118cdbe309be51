// Formatted information: aligned header and value columns from a format
// file and from the built-in tables, the refusals, and formats that a file
// may not supply.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "clib/base/model_info_format.h"
#include "model_fixture.h"

namespace {

class FormatTest : public ModelTest {
 protected:
  std::string path;
  char header[8192] = "", values[8192] = "";
  void SetUp() override {
    ModelTest::SetUp();
    path = "fmt_test_" + std::to_string(getpid()) + ".txt";
  }
  void TearDown() override { std::remove(path.c_str()); }
  int run_file(const char *text) {
    FILE *f = std::fopen(path.c_str(), "w");
    std::fputs(text, f);
    std::fclose(f);
    return VQgetFormattedInfo(model, path.c_str(), header, values, 0);
  }
};

TEST_F(FormatTest, FileItemsAreAligned) {
  loaded();
  ASSERT_EQ(run_file("n_cons %8d VQ_IINFO_NUM_CONS\n"), 0);
  EXPECT_STREQ(header, "  n_cons");
  EXPECT_STREQ(values, "       3");
  // A blank second line makes the first the only item.
  ASSERT_EQ(run_file("nv %5d VQ_IINFO_NUM_VARS\n\nnc %5d VQ_IINFO_NUM_CONS\n"), 0);
  EXPECT_STREQ(values, "    4");
  // A text item that is not available prints a blank in its width.
  run_file("obj %9.3f VQ_DINFO_POBJ\nthr %6s VQ_SINFO_NLP_THREAD_LOAD\n");
  EXPECT_STREQ(header, "      obj   thr");
  EXPECT_STREQ(values, "1000000000000000019884624838656.000      ");
}

TEST_F(FormatTest, RefusedFilesAndFormats) {
  loaded();
  EXPECT_EQ(run_file("a %8d VQ_IINFO_NUM_CONS extra\n"), 2015);
  EXPECT_EQ(VQgetFormattedInfo(model, "/nonexistent/fmt.txt", header, values, 0), 2002);
  EXPECT_EQ(VQgetFormattedInfo(nullptr, nullptr, header, values, 0), 2010);
  EXPECT_EQ(VQgetFormattedInfo(model, nullptr, header, values, 17), 2024);
  // Conversions of another kind, two conversions or %n are refused.
  for (const char *text : {"a %s VQ_IINFO_NUM_CONS\n", "a %d%d VQ_IINFO_NUM_CONS\n", "a %n VQ_IINFO_NUM_CONS\n",
                           "a %999d VQ_IINFO_NUM_CONS\n"})
    EXPECT_EQ(run_file(text), 2025) << text;
  EXPECT_STREQ(values, "");
}

TEST_F(FormatTest, BuiltinTables) {
  loaded();
  char h2[8192], v2[8192];
  // The model table ends with stochastic items, which this model lacks: the
  // answer is the code of the last row.
  EXPECT_EQ(VQgetFormattedInfo(model, nullptr, header, values, 11), 2009);
  EXPECT_EQ(VQgetFormattedInfo(model, nullptr, h2, v2, 12), 2009);
  EXPECT_STREQ(header, h2);
  EXPECT_STREQ(values, v2);
  EXPECT_NE(std::string(header).find("nCONS_L"), std::string::npos);
  VQgetFormattedInfo(model, nullptr, header, values, 0);
  EXPECT_EQ(std::string(header).substr(0, 18), "  n_cons,  n_vars,");
  EXPECT_EQ(std::string(values).substr(0, 18), "       3,       4,");
  // The two MIP tables share their result and counter columns.
  VQgetFormattedInfo(model, nullptr, header, values, 3);
  std::string mip = header;
  VQgetFormattedInfo(model, nullptr, header, values, 4);
  std::string run = header;
  for (const std::string &h : {mip, run}) {
    const size_t a = h.find("MIPstatus"), b = h.find("bestbound"), c = h.find("LP_count"), d = h.find("sTHRLOAD");
    EXPECT_TRUE(a < b && b < c && c < d && d < h.find("narch")) << h;
  }
  EXPECT_LT(mip.find("n_int_red"), mip.find("MIPstatus"));
  EXPECT_EQ(mip.substr(mip.size() - 6), "narch ");
  EXPECT_LT(run.find(" PF, IN,"), run.find("LP_count"));  // labels cut to the value width
  EXPECT_EQ(run.substr(run.size() - 16), "narch, strategy ");
  EXPECT_EQ(VQgetFormattedInfo(model, nullptr, header, values, 10), 0);
  EXPECT_EQ(std::string(header).rfind("VQ_DPARAM_LP_PIV_ZEROTOL"), std::string(header).size() - 24);
  EXPECT_NE(std::string(values).back(), ' ');
}

TEST_F(FormatTest, EmptyListGivesEmptyTexts) {
  loaded();
  info_fmt_t none[1] = {};
  strcpy(header, "x");
  strcpy(values, "y");
  EXPECT_EQ(VQI_get_info_byfmt(model, none, values, header), 0);
  EXPECT_STREQ(header, "");
  EXPECT_STREQ(values, "");
}

}  // namespace
