// The reports of the generated model through the exported API: RANGE,
// LISTFIX, PICTURE and VECTOR, the model files of SMPS and SMPI, and the
// DUAL display, with the library's own answers as the reference where the
// report restates them.
#include <cmath>
#include <map>
#include <sstream>

#include "../../clib/common/data_sets.h"
#include "host_fixture.h"
#include "varko.h"

namespace {

// A small LP with a variable that the structure analysis fixes (Z by FIXZ),
// a <= row, a >= row and an equality; optimum 9.5 at X = 2, Y = 1.
const std::string kModel =
    "MODEL:\n"
    " MIN = 2 * X + 3 * Y + Z;\n"
    " [CAP] X + Y <= 10;\n"
    " [DEM] X + 2 * Y >= 4;\n"
    " [BAL] X - Y = 1;\n"
    " [FIXZ] Z = 2.5;\n"
    "END\n";

class ModelReports : public HostTest {
 protected:
  // The text after the first occurrence of marker, up to the next one of end.
  static std::string between(const std::string &text, const std::string &marker, const std::string &end) {
    size_t a = text.find(marker);
    if (a == std::string::npos) return "";
    size_t b = text.find(end, a + marker.size());
    return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
  }
  static std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  // The VECTOR listing of a diverted file, without the generator's progress
  // lines before it, saved as a model file of its own.
  std::string save_listing(const std::string &diverted, const std::string &file) {
    std::string all = read(diverted);
    size_t at = all.find(" MODEL:");
    std::string listing = at == std::string::npos ? "" : all.substr(at);
    write(file, listing);
    return listing;
  }
};

TEST_F(ModelReports, GoldenLayouts) {
  EXPECT_EQ(run(kModel + "SET DUALCO 2\nTERSE\nGO\nRANGE\nLISTFIX\nPICTURE\nQUIT\n"), TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{});
  std::string text = log();
  const std::string range =
      " Ranges in which the basis is unchanged:\n"
      " \n"
      "                                       Objective Coefficient Ranges:\n"
      " \n"
      "                                        Current        Allowable        Allowable\n"
      "                      Variable      Coefficient         Increase         Decrease\n"
      "                             X         2.000000         INFINITY         5.000000\n"
      "                             Y         3.000000         INFINITY         5.000000\n"
      " \n"
      "                                           Righthand Side Ranges:\n"
      " \n"
      "                                        Current        Allowable        Allowable\n"
      "                           Row              RHS         Increase         Decrease\n"
      "                           CAP         10.00000         INFINITY         7.000000\n"
      "                           DEM         4.000000         10.50000         3.000000\n"
      "                           BAL         1.000000         3.000000         3.000000\n";
  EXPECT_NE(text.find(range), std::string::npos) << text;
  const std::string listfix =
      "                                Fixed Variable Report\n"
      "                                ---------------------\n"
      " \n"
      "                          Variable                          Key Row           Value\n"
      "                                 Z                             FIXZ        2.500000\n";
  EXPECT_NE(text.find(listfix), std::string::npos) << text;
  // Digits, the grid mark of the third row, relations and right-hand sides.
  const std::string picture =
      "      X Y\n"
      " \n"
      "   1: 2 3  MIN\n"
      " CAP: 1 1  < B\n"
      " DEM: 1 2' > 4\n"
      " BAL: 1-1  = 1\n";
  EXPECT_NE(text.find(picture), std::string::npos) << text;
}

// The picture's pages, vertical labels, grid and maximisation sign: 40
// columns at LINLEN 64 with row names of 3 characters give pages of
// (64 - 3 - 3) / 2 = 29 and 11 columns.
TEST_F(ModelReports, PicturePagesLabelsAndMaximisation) {
  std::string model = "MODEL:\n SETS: S /1..40/: X; ENDSETS\n MAX = @SUM( S( I): I * X( I));\n"
                      " [CAP] @SUM( S( I): 0.5 * X( I)) <= 7;\n [LOW] X( 1) - X( 40) >= -0.001;\n"
                      " [THR] 1e6 * X( 2) + 2.5 * X( 3) <= 0;\nEND\n";
  EXPECT_EQ(run(model + "SET LINLEN 64\nPICTURE\nQUIT\n"), TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{});
  std::string text = log();
  // Labels X(1) .. X(40) bottom-aligned in five lines: X(1) to X(9) leave
  // the first line blank.
  EXPECT_NE(text.find("\n                        X X X X X X X X X X X X X X X X X X X X\n"
                      "      X X X X X X X X X ( ( ( ( ( ( ( ( ( ( ( ( ( ( ( ( ( ( ( (\n"
                      "      ( ( ( ( ( ( ( ( ( 1 1 1 1 1 1 1 1 1 1 2 2 2 2 2 2 2 2 2 2\n"
                      "      1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9\n"
                      "      ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) )\n"),
            std::string::npos)
      << text;
  // First page: no relations; the third row has grid marks every three
  // places, the others every six.
  EXPECT_NE(text.find("\n   1: 1 2 3 4 5 6 7 8 9 B B B B B B B B B B B B B B B B B B B B\n"
                      " CAP: T T T T T T T T T T T T T T T T T T T T T T T T T T T T T\n"
                      " LOW: 1  '  '  '  '  '  '  '  '  '  '  '  '  '  '  '  '  '  '  \n"
                      " THR: ' G A '     '     '     '     '     '     '     '     '\n"),
            std::string::npos)
      << text;
  // Second page: columns 30 to 40, the relations and right-hand sides.
  EXPECT_NE(text.find("\n   1: B B B B B B B B B B B  MAX\n"
                      " CAP: T T T T T T T T T T T  < 7\n"
                      " LOW: '  '  '  '  '  '  '-1' >-V\n"
                      " THR: '     '     '     '    < 0\n"),
            std::string::npos)
      << text;
}

TEST_F(ModelReports, PictureEdgeForms) {
  // A row name longer than half the line is cut to F = LINLEN / 2 = 32.
  EXPECT_EQ(run("MODEL:\n MIN = X;\n [A_VERY_LONG_ROW_NAME_OF_FORTY_CHARACTERS] X >= 1;\nEND\n"
                "SET LINLEN 64\nPICTURE\nQUIT\n"),
            TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{});
  std::string text = log();
  EXPECT_NE(text.find("\n                                1: 1  MIN\n A_VERY_LONG_ROW_NAME_OF_FORTY_CH: 1  > 1\n"), std::string::npos) << text;
}

// The library's sensitivity ranges of afiro, read straight from the library,
// are what RANGE prints for each column and row.
TEST_F(ModelReports, RangeOfAfiroEqualsTheLibraryRanges) {
  const std::string file = data_set_dir("netlib") + "afiro.mps.gz";
  if (!std::ifstream(file)) GTEST_SKIP() << "netlib data absent";
  EXPECT_EQ(run("SET LINLEN 120\nRMPS " + file + "\nSET DUALCO 2\nTERSE\nGO\nRANGE\nQUIT\n"), TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{});
  std::string text = log();
  std::map<std::string, std::vector<double>> printed;
  std::istringstream in(between(text, "Objective Coefficient Ranges:", "\n \n \n"));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name, a, b, c;
    if (!(fields >> name >> a >> b >> c) || name == "Variable" || name == "Current" || name == "Row") continue;
    auto value = [](const std::string &s) { return s == "INFINITY" ? 1e30 : std::stod(s); };
    printed[name] = {value(a), value(b), value(c)};
  }

  int rc = 0;
  pVQenv env = VQcreateEnv(&rc, nullptr);
  pVQmodel model = VQcreateModel(env, &rc);
  ASSERT_EQ(VQreadMPSFile(model, file.c_str(), 1), 0);
  int status = 0;
  ASSERT_EQ(VQoptimize(model, 0, &status), 0);
  int n = 0, m = 0;
  ASSERT_EQ(VQgetInfo(model, VQ_IINFO_NUM_VARS, &n), 0);
  ASSERT_EQ(VQgetInfo(model, VQ_IINFO_NUM_CONS, &m), 0);
  std::vector<double> od(n), oi(n), cd(m), ci(m), c(n), b(m);
  ASSERT_EQ(VQgetObjectiveRanges(model, od.data(), oi.data()), 0);
  ASSERT_EQ(VQgetConstraintRanges(model, cd.data(), ci.data()), 0);
  ASSERT_EQ(VQgetLPData(model, nullptr, nullptr, c.data(), b.data(), nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr),
            0);
  auto near = [](double x, double y) {
    if (x >= 1e30 || y >= 1e30) return x >= 1e30 && y >= 1e30;
    return std::fabs(x - y) <= 1e-6 * std::max(1.0, std::fabs(y)) + 1e-6;
  };
  int compared = 0;
  char name[256];
  for (int j = 0; j < n; ++j) {
    ASSERT_EQ(VQgetVariableNamej(model, j, name), 0);
    const std::vector<double> &p = printed[trimmed(name)];
    ASSERT_EQ(p.size(), 3u) << name;
    EXPECT_TRUE(near(p[0], c[j]) && near(p[1], oi[j]) && near(p[2], od[j]))
        << name << ": " << p[0] << " " << p[1] << " " << p[2] << " vs " << c[j] << " " << oi[j] << " " << od[j];
    ++compared;
  }
  for (int i = 0; i < m; ++i) {
    ASSERT_EQ(VQgetConstraintNamei(model, i, name), 0);
    const std::vector<double> &p = printed[trimmed(name)];
    ASSERT_EQ(p.size(), 3u) << name;
    EXPECT_TRUE(near(p[0], b[i]) && near(p[1], ci[i]) && near(p[2], cd[i]))
        << name << ": " << p[0] << " " << p[1] << " " << p[2] << " vs " << b[i] << " " << ci[i] << " " << cd[i];
    ++compared;
  }
  EXPECT_EQ(compared, n + m);
  VQdeleteModel(&model);
  VQdeleteEnv(&env);
}

// The VECTOR listing of afiro, taken as a model of its own, solves to the
// same objective.
TEST_F(ModelReports, VectorOfAfiroSolvesToTheSameObjective) {
  const std::string file = data_set_dir("netlib") + "afiro.mps.gz";
  if (!std::ifstream(file)) GTEST_SKIP() << "netlib data absent";
  EXPECT_EQ(run("SET LINLEN 200\nRMPS " + file + "\nDIVERT vector.lng\nVECTOR\nRVRT\nQUIT\n"), TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{});
  std::string listing = save_listing("vector.lng", "afiro.lng");
  EXPECT_NE(listing.find("    COL, OBJ, SLB, SUB, TYPEC =\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" MIN = @SUM( COL( J): OBJ( J) * X( J));\n"), std::string::npos) << listing;
  messages_.clear();
  pTVRenv e = make_env("vector.log");
  EXPECT_EQ(run("TAKE afiro.lng\nTERSE\nGO\nQUIT\n", e), TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{});
  VQcloseLogFileTvr(e);
  std::string solved = read("vector.log");
  EXPECT_NE(solved.find("Objective value:                             -464.7531"), std::string::npos) << solved;
}

// Names that legalising makes equal get a suffix (the scalar X_A comes
// first, the member X(A) second); free, integer and binary columns keep
// their bounds and types; the listing of the integer model solves alike.
TEST_F(ModelReports, VectorNamesAndTypes) {
  EXPECT_EQ(run("MODEL:\n SETS: S /A B/: X; ENDSETS\n MAX = X( 1) + 2 * X( 2) + X_A;\n"
                " [R_1] X( 1) + X( 2) + X_A <= 3.5;\n @GIN( X( 1)); @BIN( X( 2)); @FREE( X_A); X_A <= 1;\nEND\n"
                "SET LINLEN 200\nDIVERT v.lng\nVECTOR\nRVRT\nQUIT\n"),
            TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{});
  std::string listing = save_listing("v.lng", "small.lng");
  EXPECT_NE(listing.find("       X_A, 1, -1e+30, 1e+30, 3\n       X_A_1, 1, 0, 1e+30, 2\n       X_B, 2, 0, 1, 1\n"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("       R_1, 3.5, 1\n       _3, 1, 1\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" MAX = @SUM("), std::string::npos) << listing;
  pTVRenv e = make_env("v.log");
  EXPECT_EQ(run("TAKE small.lng\nTERSE\nGO\nQUIT\n", e), TVR_OK);
  VQcloseLogFileTvr(e);
  EXPECT_NE(read("v.log").find("Objective value:                              4.500000"), std::string::npos)
      << read("v.log");
}

// SMPS and SMPI write the generated model; the library's own readers take
// the files back and solve them to the optimum GO finds.
TEST_F(ModelReports, ModelFilesReadBackToTheSameOptimum) {
  EXPECT_EQ(run(kModel + "SMPS out.mps\nSMPI out.mpi\nQUIT\n"), TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{});
  int rc = 0;
  pVQenv env = VQcreateEnv(&rc, nullptr);
  for (int kind : {1, 2}) {
    pVQmodel model = VQcreateModel(env, &rc);
    ASSERT_EQ(kind == 1 ? VQreadMPSFile(model, "out.mps", 0) : VQreadMPIFile(model, "out.mpi"), 0) << kind;
    int status = 0;
    ASSERT_EQ(VQoptimize(model, 0, &status), 0);
    double objective = 0;
    ASSERT_EQ(VQgetInfo(model, VQ_DINFO_POBJ, &objective), 0);
    EXPECT_NEAR(objective, 9.5, 1e-7) << kind;
    VQdeleteModel(&model);
  }
  VQdeleteEnv(&env);
}

// DUAL lists the dual of the generated LP and then leaves the user's model
// text as it was: LOOK lists it and GO solves it.
TEST_F(ModelReports, DualListsTheDualAndKeepsTheModel) {
  EXPECT_EQ(run(kModel + "DUAL\nLOOK ALL\nTERSE\nGO\nQUIT\n"), TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{});
  std::string text = log();
  EXPECT_NE(text.find("1]  MAX= 10 * CAP + 4 * DEM + BAL;\n2] [X] CAP + DEM + BAL <= 2;\n"
                      "3] [Y] CAP + 2 * DEM - BAL <= 3;\n4] @BND( -1e+30, CAP, 0); @FREE( BAL);\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("1] MIN = 2 * X + 3 * Y + Z;\n2] [CAP] X + Y <= 10;\n3] [DEM] X + 2 * Y >= 4;\n"
                      "4] [BAL] X - Y = 1;\n5] [FIXZ] Z = 2.5;\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Objective value:                              9.500000"), std::string::npos) << text;
}

// A generated matrix without a nonzero draws its rows empty instead of
// failing for want of memory.
TEST_F(ModelReports, PictureOfAMatrixWithoutNonzeros) {
  EXPECT_EQ(run("MODEL:\n [R] 0 * X <= 4;\n @FREE( X);\nEND\nPICTURE\nQUIT\n"), TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{});
  EXPECT_EQ(log().find("out of memory"), std::string::npos);
}

const ScriptCase kRefusals[] = {
    // The dual of an integer or quadratic model is refused; the user's text stays.
    {"dual_of_integer_model", "MODEL:\n MAX = X + Y;\n X + Y <= 3.5;\n @GIN( X);\nEND\nDUAL\nLOOK ALL\nQUIT\n",
     {272}, {"1] MAX = X + Y;\n2] X + Y <= 3.5;\n3] @GIN( X);\n"}},
    // VECTOR lists linear models only.
    {"vector_of_quadratic_model", "MODEL:\n MIN = X * X + Y;\n X + Y >= 2;\nEND\nVECTOR\nQUIT\n", {61}, {},
     {"COL: OBJ"}},
    {"dual_of_quadratic_model", "MODEL:\n MIN = X * X + Y;\n X + Y >= 2;\nEND\nDUAL\nQUIT\n", {272}, {}},
    // The derived models of a stochastic program need a stochastic model.
    {"deterministic_equivalent_of_plain_model", "MODEL:\n MIN = X;\n X >= 1;\nEND\nXDETEQ\nQUIT\n", {317}, {}},
    {"scenario_of_plain_model", "MODEL:\n MIN = X;\n X >= 1;\nEND\nSCENE 1\nQUIT\n", {317}, {}},
    // The lower-triangular and block orders are the library's block
    // structure services, which it does not offer.
    {"picture_triangular", "MODEL:\n MIN = X;\n X >= 1;\nEND\nPICTURE L\nQUIT\n", {191},
     {"VARKO API routine: VQfindLTF"}},
    {"picture_blocks", "MODEL:\n MIN = X;\n X >= 1;\nEND\nPICTURE B 2\nQUIT\n", {359}, {}},
    // A file that cannot be made; a model that structure analysis fixes whole.
    {"smps_cannot_open", "MODEL:\n MIN = X;\n X >= 1;\nEND\nSMPS no_such_dir/out.mps\nQUIT\n", {7},
     {"no_such_dir/out.mps"}},
    {"smps_entirely_fixed", "MODEL:\n X = 3;\nEND\nSMPS fixed.mps\nQUIT\n", {357}, {}},
    // Ranges are computed only by a solve with DUALCO 2.
    {"range_without_ranges", "MODEL:\n MIN = X;\n X >= 1;\nEND\nTERSE\nGO\nSET DUALCO 2\nRANGE\nQUIT\n", {237},
     {}, {"Ranges in which"}},
    {"range_too_wide",
     "MODEL:\n MIN = X;\n X >= 1;\nEND\nSET DUALCO 2\nTERSE\nGO\nSET LINLEN 64\nSET PRECIS 12\nRANGE\nQUIT\n",
     {239}, {}, {"Ranges in which"}},
    {"listfix_without_fixed_variables", "MODEL:\n MIN = X;\n X >= 1;\nEND\nLISTFIX\nQUIT\n", {},
     {}, {"Fixed Variable Report"}},
};
INSTANTIATE_TEST_SUITE_P(ModelReports, Scripts, ::testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
