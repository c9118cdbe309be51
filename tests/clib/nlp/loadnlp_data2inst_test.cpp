// A model's data written as instruction lists: the exact words of terms,
// right-hand sides, quadratic terms and cones; the lists parsed back (loaded
// as code into a fresh model) give the same linear and quadratic data on
// netlib, Maros-Meszaros, the quadratic MPS edge cases and the second-order
// cone models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../common/env_fixture.h"
#include "clib/base/model.h"
#include "clib/nlp/instruction_list.h"
#include "model_data_compare.h"
#include "varko.h"

namespace {

using namespace model_data;

// Row r of a list as words, number operands replaced by their values
// (built-in operands kept negative) so tests read as the code they expect.
std::vector<double> row_words(const InstructionList *il, const EquationList &e, int r) {
  std::vector<double> out;
  for (int w = e.rowStart[r]; w < e.rowEnd[r]; ++w) {
    out.push_back(e.code[w]);
    if (e.code[w] == EP_PUSH_NUM) {
      const int k = e.code[++w];
      out.push_back(k >= 0 ? il->numTable.values[k] : k);
    } else if (e.code[w] == EP_PUSH_VAR) {
      out.push_back(e.code[++w]);
    }
  }
  return out;
}

// Loads the model's lists as code into `target` (which parses them).
int reload(pVQmodel src, pVQmodel target) {
  const InstructionList *il = src->instrList;
  const EquationList &ol = il->objList, &cl = il->conList;
  std::vector<int> code, objBeg, objLen, conBeg, conLen, sense;
  for (int r = 0; r < ol.nRows; ++r) {
    objBeg.push_back((int)code.size());
    code.insert(code.end(), ol.code + ol.rowStart[r], ol.code + ol.rowEnd[r]);
    objLen.push_back(ol.rowEnd[r] - ol.rowStart[r]);
    sense.push_back(ol.rowType[r] == 'G' ? -1 : 1);
  }
  for (int r = 0; r < cl.nRows; ++r) {
    conBeg.push_back((int)code.size());
    code.insert(code.end(), cl.code + cl.rowStart[r], cl.code + cl.rowEnd[r]);
    conLen.push_back(cl.rowEnd[r] - cl.rowStart[r]);
  }
  const InstVariableTable &vt = il->varTable;
  std::vector<char> types(cl.rowType, cl.rowType + cl.nRows), vtypes(vt.varType, vt.varType + vt.nVars);
  types.push_back(0);
  vtypes.push_back(0);
  std::vector<double> nums(il->numTable.values, il->numTable.values + il->numTable.count);
  if (nums.empty()) nums.push_back(0.0);
  return VQloadNLPCode(target, cl.nRows, ol.nRows, vt.nVars, (int)nums.size(), sense.data(), types.data(),
                       vtypes.data(), code.data(), (int)code.size(), nullptr, nums.data(), nullptr, objBeg.data(),
                       objLen.data(), conBeg.data(), conLen.data(), vt.lower, vt.upper);
}

// Reads a file, writes it as lists, parses them back and compares.
void roundtrip(const std::string &path, bool cbf) {
  SCOPED_TRACE(path);
  TestEnv t;
  pVQmodel m = t.model(), back = t.model();
  const int read = cbf ? VQreadCBFFile(m, path.c_str()) : VQreadMPSFile(m, path.c_str(), path.find(".gz") != std::string::npos ? 1 : 0);
  if (read != 0) {
    std::printf("%s: not readable, left out\n", path.c_str());
    return;
  }
  ASSERT_EQ(VQloadData2Inst(m), 0);
  int cones = -1;
  VQgetInfo(m, VQ_IINFO_NUM_CONES, &cones);
  EXPECT_EQ(cones, 0);
  ASSERT_EQ(reload(m, back), 0);
  expect_same(data_of(m), data_of(back));
}

void run_set(const char *set, const char *suffix, const std::vector<std::string> &only, bool cbf = false) {
  const std::string dir = data_dir(set);
  if (!std::ifstream(dir + "optimal.csv")) GTEST_SKIP() << "no data at " << dir;
  for (const Case &c : cases_of(set)) {
    if (!only.empty() && std::find(only.begin(), only.end(), c.name) == only.end()) continue;
    roundtrip(dir + c.name + suffix, cbf);
  }
}

}  // namespace

TEST(Data2Inst, TermsRightHandSidesAndEmptyRows) {
  TestEnvModel t;
  pVQmodel m = t.model;
  // min 3x - y + 2; rows: -x + y >= 0, (empty) = 5, (empty) <= 0.
  double c[] = {3, -1}, b[] = {0, 5, 0}, a[] = {-1, 1}, lo[] = {0, 0}, up[] = {10, 10};
  int beg[] = {0, 1, 2}, rows[] = {0, 0};
  char types[] = "GEL";
  ASSERT_EQ(VQloadLPData(m, 3, 2, 1, 2.0, c, b, types, 2, beg, nullptr, a, rows, lo, up), 0);
  ASSERT_EQ(VQloadData2Inst(m), 0);
  const InstructionList *il = m->instrList;
  using W = std::vector<double>;
  EXPECT_EQ(row_words(il, il->objList, 0),
            (W{EP_PUSH_VAR, 0, EP_PUSH_NUM, 3, EP_MULTIPLY, EP_PUSH_VAR, 1, EP_MINUS, EP_PUSH_NUM, 2, EP_PLUS}));
  EXPECT_EQ(row_words(il, il->conList, 0), (W{EP_PUSH_VAR, 0, EP_NEGATE, EP_PUSH_VAR, 1, EP_PLUS}));
  EXPECT_EQ(row_words(il, il->conList, 1), (W{EP_PUSH_NUM, 5, EP_NEGATE}));
  EXPECT_EQ(row_words(il, il->conList, 2), (W{EP_PUSH_NUM, -8}));
  EXPECT_EQ(il->objList.rowType[0], 'L');
  EXPECT_EQ(std::string(il->conList.rowType, 3), "GEL");
  EXPECT_EQ(m->nInstrLoaded, 1);
}

TEST(Data2Inst, QuadraticTermsAndACone) {
  TestEnvModel t;
  pVQmodel m = t.model;
  // Four variables, one row x3 >= 1; objective 0.5 (4 x2^2) + 4 x3 x1.
  double c[] = {0, 0, 0, 0}, b[] = {1}, a[] = {1}, lo[] = {0, 0, 0, 0}, up[] = {9, 9, 9, 9};
  int beg[] = {0, 0, 0, 0, 1}, rows[] = {0};
  char types[] = "G";
  ASSERT_EQ(VQloadLPData(m, 1, 4, 1, 0.0, c, b, types, 1, beg, nullptr, a, rows, lo, up), 0);
  int qr[] = {-1, -1}, q1[] = {2, 3}, q2[] = {2, 1};
  double qv[] = {4, 4};
  ASSERT_EQ(VQloadQCData(m, 2, qr, q1, q2, qv), 0);
  char coneType[] = "Q";
  int coneBeg[] = {0, 3}, coneCols[] = {0, 1, 2};
  ASSERT_EQ(VQloadConeData(m, 1, coneType, nullptr, coneBeg, coneCols), 0);
  ASSERT_EQ(VQloadData2Inst(m), 0);
  const InstructionList *il = m->instrList;
  using W = std::vector<double>;
  // The getter gives the terms in its own order: each product once, with
  // q/2 on the diagonal and q off it.
  const W obj = row_words(il, il->objList, 0);
  const W diag{EP_PUSH_VAR, 2, EP_PUSH_VAR, 2, EP_MULTIPLY, EP_PUSH_NUM, 2, EP_MULTIPLY};
  EXPECT_NE(std::search(obj.begin(), obj.end(), diag.begin(), diag.end()), obj.end());
  EXPECT_EQ(il->conList.nRows, 2);
  EXPECT_EQ(row_words(il, il->conList, 1),
            (W{EP_PUSH_VAR, 0, EP_SQR, EP_NEGATE, EP_PUSH_VAR, 1, EP_SQR, EP_PLUS, EP_PUSH_VAR, 2, EP_SQR, EP_PLUS}));
  EXPECT_EQ(il->conList.rowType[1], 'L');
  EXPECT_EQ(il->conList.rowProp[1], 5);
  ASSERT_EQ(il->conProps.count, 1);
  EXPECT_EQ(il->conProps.entries[0].row, 1);
  EXPECT_EQ(il->conProps.entries[0].nMembers, 3);
  int nCons = 0, cones = -1;
  VQgetInfo(m, VQ_IINFO_NUM_CONS, &nCons);
  VQgetInfo(m, VQ_IINFO_NUM_CONES, &cones);
  EXPECT_EQ(nCons, 2);
  EXPECT_EQ(cones, 0);
  LinearData d = data_of(m);
  EXPECT_EQ(d.types[1], 'L');
  EXPECT_DOUBLE_EQ((d.q[{1, 0, 0}]), -2.0);
  EXPECT_DOUBLE_EQ((d.q[{1, 1, 1}]), 2.0);
  EXPECT_DOUBLE_EQ((d.q[{1, 2, 2}]), 2.0);
  EXPECT_DOUBLE_EQ((d.q[{-1, 2, 2}]), 4.0);
}

// Earlier cones keep their quadratic records when an exponential cone
// follows.
TEST(Data2Inst, ExponentialConeKeepsEarlierQuadraticRecords) {
  TestEnvModel t;
  pVQmodel m = t.model;
  double c[] = {0, 0, 0, 0, 0}, b[] = {0}, lo[5] = {}, up[] = {9, 9, 9, 9, 9};
  int beg[] = {0, 0, 0, 0, 0, 0};
  char types[] = "G";
  ASSERT_EQ(VQloadLPData(m, 1, 5, 1, 0.0, c, b, types, 0, beg, nullptr, nullptr, nullptr, lo, up), 0);
  char coneTypes[] = "QE";
  int coneBeg[] = {0, 2, 5}, coneCols[] = {0, 1, 2, 3, 4};
  ASSERT_EQ(VQloadConeData(m, 2, coneTypes, nullptr, coneBeg, coneCols), 0);
  ASSERT_EQ(VQloadData2Inst(m), 0);
  LinearData d = data_of(m);
  EXPECT_DOUBLE_EQ((d.q[{1, 0, 0}]), -2.0);  // the quadratic cone's records
  EXPECT_DOUBLE_EQ((d.q[{1, 1, 1}]), 2.0);
  const InstructionList *il = m->instrList;
  using W = std::vector<double>;
  EXPECT_EQ(row_words(il, il->conList, 2), (W{EP_PUSH_VAR, 2, EP_NEGATE, EP_PUSH_VAR, 4, EP_PUSH_VAR, 3, EP_DIVIDE,
                                              EP_EXP, EP_PUSH_VAR, 3, EP_MULTIPLY, EP_PLUS}));
}

TEST(Data2Inst, SmallNetlibParsesBackToItsData) {
  run_set("netlib", ".mps.gz", {"afiro", "adlittle", "blend", "sc50a", "share2b", "kb2"});
}
TEST(Data2Inst, MarosMeszarosAndEdgeCasesParseBack) {
  run_set("maros_meszaros", ".QPS", {});
  const std::string dir = data_dir("qp_mps_edge");
  for (const char *f : {"highs_2821-duplicate.mps", "highs_2821-qmatrix.mps", "highs_2821-quadobj.mps",
                        "highs_2821-summation.mps", "highs_2821.mps", "highs_qjh.mps", "highs_qjh_qmatrix.mps",
                        "highs_qjh_quadobj.mps", "highs_qjh_quadobj_qmatrix.mps", "highs_semi-continuous.mps",
                        "highs_semi-integer.mps", "scip_ex1266.mps", "scip_meanvarx.mps", "scip_semicon1.mps",
                        "scip_tltr.mps"})
    if (std::ifstream(dir + f)) roundtrip(dir + f, false);
}
TEST(Data2Inst, SecondOrderConeModelsParseBack) {
  const std::string dir = data_dir("cbf");
  for (const char *f : {"pajarito_small/soc_optimal", "pajarito_small/socrot_optimal", "pajarito_small/soc_equality",
                        "pajarito_small/soc_zero"})
    if (std::ifstream(dir + f + ".cbf")) roundtrip(dir + f + ".cbf", true);
}
TEST(Data2InstSlow, WholeNetlibParsesBack) { run_set("netlib", ".mps.gz", {}); }
