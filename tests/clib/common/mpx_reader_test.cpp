// MPX algebraic text through the expression-parser library: sections,
// refusals with their code and line, and round trips of public models
// through the MPX writer and reader.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "data_sets.h"
#include "../io/io_test_util.h"
#include "clib/base/model.h"
#include "clib/nlp/instruction_list.h"
#include "varko.h"

namespace {

int read_mpx(pVQmodel m, const std::string &text) {
  return VQreadMPXStream(m, text.c_str(), static_cast<int>(text.size()));
}

// Objective value at x, nonlinear code included.
double obj_value(pVQmodel m, double *x) {
  double f = 0;
  if (m->funcFunc && m->funcFunc(m, m->funcData, -1, x, -1, &f, 0.0, nullptr) == 0) return f;
  EXPECT_EQ(VQcalcObjFunc(m, x, &f), 0);
  return f;
}

int file_line(pVQmodel m) {
  int line = -1;
  char text[256];
  VQgetFileError(m, &line, text);
  return line;
}

struct MpxRead : TestEnvModel, ::testing::Test {
  void SetUp() override {
    // The library must be found beside the build's libraries.
    const int rc = read_mpx(model, "min x;\ns.t.\nx >= 1;\nEnd\n");
    if (rc == 2080) GTEST_SKIP() << "libvarkoexpr not built";
    ASSERT_EQ(rc, 0);
    model = TestEnv::model();
  }
};

TEST_F(MpxRead, ObjectiveConstraintsAndSections) {
  const std::string text =
      "MAXIMIZE obj: 3 x + 2 y;\n"
      "subject to\n"
      "R1: x + y = 4;\n"
      "c2: x - y <= 1;\n"
      "c3: x*x + sin(y) >= -1;\n"
      "BOUNDS\n"
      "0 <= x <= 10 y >= 2\n"
      "z <= 5\n"
      "binary\n b\n"
      "GENERAL\n g;\n"
      "End\n";
  // b and g never appear in the algebraic part: they are dropped.
  ASSERT_EQ(read_mpx(model, text), 0);
  const InstructionList *il = model->instrList;
  ASSERT_NE(il, nullptr);
  EXPECT_EQ(il->varTable.nVars, 2);
  ASSERT_EQ(il->conList.nRows, 3);
  EXPECT_EQ(il->conList.rowType[0], 'E');
  EXPECT_EQ(il->conList.rowType[1], 'L');
  EXPECT_EQ(il->conList.rowType[2], 'G');
  EXPECT_EQ(il->varTable.upper[0], 10);
  EXPECT_EQ(il->varTable.lower[1], 2);
  char name[64];
  ASSERT_EQ(VQgetConstraintNamei(model, 0, name), 0);
  EXPECT_STREQ(name, "R0000000");
  ASSERT_EQ(VQgetVariableNamej(model, 1, name), 0);
  EXPECT_STREQ(name, "y");
  double x[2] = {3, 1};
  EXPECT_DOUBLE_EQ(obj_value(model, x), 11);
  double f0 = 1, f2 = 0;
  ASSERT_EQ(VQcalcConFunc(model, 0, x, &f0), 0);
  ASSERT_EQ(VQcalcConFunc(model, 2, x, &f2), 0);
  EXPECT_NEAR(f0, 0, 1e-12);
  EXPECT_NEAR(std::fabs(f2), 9 + std::sin(1.0) + 1, 1e-12);
}

TEST_F(MpxRead, MalformedTextsGiveTheirCodeAndLine) {
  const struct {
    const char *what;
    std::string text;
    int rc, line;
  } cases[] = {
      {"no sense word", "obj 3 x;\ns.t.\nx >= 1;\nEnd\n", 2008, 0},
      {"no section keyword", "min x;\ns.t.\nx >= 1;\n", 2008, 0},
      {"no constraint", "min x;\ns.t.\nEnd\n", 2008, 0},
      {"unsigned infinity", "min x;\ns.t.\nx >= 1;\nBOUNDS\n-Inf <= x <= Inf;\nEnd\n", 2025, 3},
      {"a name alone", "min x;\ns.t.\nx >= 1;\nBOUNDS\nx\nEnd\n", 2025, 3},
      {"data after end", "min x;\ns.t.\nx >= 1;\nEnd\nx <= 2\n", 2025, 3},
      {"line too long", "min x;\ns.t.\nx >= 1;\nBOUNDS\n" + std::string(1025, ' ') + "\nEnd\n", 2008, 3},
      {"syntax error", "min x;\ns.t.\nx + * 2 >= 1;\nEnd\n", 2015, -1},
  };
  for (const auto &c : cases) {
    TestEnv e;
    pVQmodel m = e.model();
    ::testing::internal::CaptureStdout();
    const int rc = read_mpx(m, c.text);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, c.rc) << c.what;
    if (c.line >= 0) {
      EXPECT_EQ(file_line(m), c.line) << c.what;
    }
    EXPECT_EQ(m->nVars, 0) << c.what;
  }
  // Free columns with signed infinities, a bound with an unknown name.
  ASSERT_EQ(read_mpx(model, "min x;\ns.t.\nx >= 1;\nBOUNDS\n-inf <= x <= +inf;\nunknown <= 5\nEnd\n"), 0);
  EXPECT_EQ(model->instrList->varTable.lower[0], -1e30);
  EXPECT_EQ(read_mpx(nullptr, "min x;"), 2010);
  EXPECT_EQ(VQreadMPXStream(model, nullptr, 3), 2010);
}

TEST_F(MpxRead, SectionLinesUpToTheLimitAndKeywordsAtWordStarts) {
  // A column named legend does not end the algebraic part.
  const std::string text = "min legend + x;\ns.t.\nlegend + x >= 1;\nBOUNDS\nx <= 3" + std::string(1017, ' ') +
                           "\nEnd\n";
  ASSERT_EQ(read_mpx(model, text), 0);
  EXPECT_EQ(model->instrList->varTable.nVars, 2);
}

// name -> optimum of a data set's optimal.csv (entries with a number only).
std::map<std::string, double> optima(const std::string &dir) {
  std::map<std::string, double> out;
  for (const DataSetEntry &e : optimal_csv(dir))
    if (e.known) out[e.name] = e.obj;
  return out;
}

// Writes the model of `path` as MPX, reads it back and checks the data: the
// same columns (by the writer's cleaned names), bounds and rows, the same
// objective at a point, and with `solve` the optimum of `opt` (by file
// stem). Returns 0 when the model cannot be read as MPS, 2 when the
// expression-parser library is not built, else 1.
int mpx_round_trip(const std::string &path, bool solve, const std::map<std::string, double> &opt) {
  TestEnv e;
  pVQmodel a = e.model(), b = e.model();
  if (VQreadMPSFile(a, path.c_str(), 0) != 0) return 0;
  const std::string out = io_temp_path("rt.mpx");
  EXPECT_EQ(VQwriteMPXFile(a, out.c_str(), 1), 0) << path;
  const int rc = VQreadMPXFile(b, out.c_str());
  if (rc == 0) {
    EXPECT_EQ(std::string(b->pszTitle ? b->pszTitle : ""), out) << "an untitled model takes the file's name";
  }
  std::remove(out.c_str());
  if (rc == 2080) return 2;
  EXPECT_EQ(rc, 0) << path;
  if (rc != 0) return 1;
  EXPECT_EQ(b->instrList->varTable.nVars, a->nVars) << path;
  EXPECT_EQ(b->instrList->conList.nRows, a->nCons) << path;
  if (b->instrList->varTable.nVars != a->nVars) return 1;
  // Columns by name; the rows keep their order.
  std::vector<double> xa(a->nVars), xb(b->nVars);
  for (int j = 0; j < a->nVars; ++j) xa[j] = 0.5 + 0.25 * (j % 7);
  std::map<std::string, int> byName;
  char name[256];
  for (int k = 0; k < a->nVars; ++k) {
    VQgetVariableNamej(a, k, name);
    // The writer's cleaned form of each name.
    std::string c = name;
    for (char &ch : c)
      if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') ch = '_';
    if (!c.empty() && !std::isalpha(static_cast<unsigned char>(c[0])) && c[0] != '_') c.insert(0, 1, '_');
    byName.emplace(c, k);
  }
  for (int j = 0; j < b->nVars; ++j) {
    EXPECT_EQ(VQgetVariableNamej(b, j, name), 0);
    const auto it = byName.find(name);
    if (it == byName.end()) {
      ADD_FAILURE() << path << ": " << name;
      return 1;
    }
    const int idx = it->second;
    xb[j] = xa[idx];
    EXPECT_EQ(b->instrList->varTable.lower[j], a->padL[idx] <= -1e30 ? -1e30 : a->padL[idx]) << name;
    EXPECT_EQ(b->instrList->varTable.upper[j], a->padU[idx] >= 1e30 ? 1e30 : a->padU[idx]) << name;
  }
  const double oa = obj_value(a, xa.data()), ob = obj_value(b, xb.data());
  EXPECT_NEAR(oa, ob, 1e-9 * std::max(1.0, std::fabs(oa))) << path;
  if (solve) {
    int st = 0;
    EXPECT_EQ(VQoptimize(b, 0, &st), 0) << path;
    double obj = 0;
    VQgetInfo(b, VQ_DINFO_POBJ, &obj);
    std::string nm = path.substr(path.rfind('/') + 1);
    nm = nm.substr(0, nm.find('.'));
    if (opt.count(nm)) {
      EXPECT_NEAR(obj, opt.at(nm), 1e-6 * std::max(1.0, std::fabs(opt.at(nm)))) << nm;
    }
  }
  return 1;
}

// Netlib and Maros-Meszaros models written as MPX and read back give the
// same data and objective at a point; small netlib models solve to their optima.
TEST(MpxRoundTrip, PublicModelsComeBackWithTheSameData) {
  const std::string root = shared_data_root();
  const std::map<std::string, double> opt = optima(root + "/netlib/");
  int done = 0;
  const struct {
    const char *path;
    bool solve;
  } files[] = {{"netlib/afiro.mps.gz", true}, {"netlib/adlittle.mps.gz", true}, {"netlib/blend.mps.gz", true},
               {"netlib/sc50a.mps.gz", true}, {"netlib/kb2.mps.gz", true},       {"maros_meszaros/HS21.QPS", false},
               {"maros_meszaros/QAFIRO.QPS", false}};
  for (const auto &f : files) {
    const std::string path = root + "/" + f.path;
    if (!std::ifstream(path)) continue;
    const int r = mpx_round_trip(path, f.solve, opt);
    if (r == 2) GTEST_SKIP() << "libvarkoexpr not built";
    if (r) ++done;
    if (HasFailure()) return;
  }
  if (!done) GTEST_SKIP() << "no public models under " << root;
}

// Every netlib model (solved to its optimum) and every Maros-Meszaros model.
TEST(MpxRoundTripSlow, WholeNetlibAndMarosMeszaros) {
  const std::string root = shared_data_root();
  const std::map<std::string, double> opt = optima(root + "/netlib/");
  int done = 0;
  for (const char *set : {"netlib", "maros_meszaros"}) {
    const std::string dir = root + "/" + set;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) continue;
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(dir, std::filesystem::directory_options::skip_permission_denied)) {
      const std::string n = entry.path().filename().string();
      if (n.find(".mps") != std::string::npos || n.find(".QPS") != std::string::npos) files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    for (const std::string &f : files) {
      SCOPED_TRACE(f);
      const int r = mpx_round_trip(f, std::string(set) == "netlib", opt);
      if (r == 2) GTEST_SKIP() << "libvarkoexpr not built";
      if (r) ++done;
    }
  }
  if (!done) GTEST_SKIP() << "no public models under " << root;
  std::printf("%d models round-tripped through MPX\n", done);
}

}  // namespace
