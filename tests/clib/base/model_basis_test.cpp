// Warm starts: basis load, start points (full,
// partial and from a start-point file), priorities and their files.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model_fixture.h"

namespace {

std::string tmp_name(const char *stem) { return std::string(stem) + "_" + std::to_string(getpid()); }

void write_file(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

class BasisTest : public ModelTest {
 protected:
  void name_vars() {
    char n0[] = "x0", n1[] = "x1", n2[] = "x2", n3[] = "x3";
    char *names[] = {n0, n1, n2, n3};
    ASSERT_EQ(VQloadNameData(model, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, names, nullptr), 0);
  }
};

TEST_F(BasisTest, LoadChecksEveryStatusBeforeStoring) {
  loaded();
  model->padL[1] = -1e30;
  model->padU[1] = 1e30;  // column 1 is free
  struct Case {
    std::vector<int> c, r;
    int rc;
  } cases[] = {
      {{-1, -1, -1, -1}, {0, 1, 2}, 2042},  // free column at lower
      {{-2, -3, -1, -1}, {0, 1, 2}, 2042},  // column 0 has no upper bound
      {{-1, -3, -2, -5}, {0, 1, 2}, 2015},
      {{-1, -3, -2, -1}, {0, -2, 2}, 2015},  // a row at upper
      {{-1, -3, -2, -4}, {0, -1, 2}, 0},
  };
  for (auto &c : cases) {
    EXPECT_EQ(VQloadBasis(model, c.c.data(), c.r.data()), c.rc);
    if (c.rc) {
      EXPECT_TRUE(!model->sol || model->sol->nBasisStatus != VQ_STATUS_LOADED);
    }
  }
  ASSERT_NE(model->sol, nullptr);
  EXPECT_EQ(model->sol->nBasisStatus, VQ_STATUS_LOADED);
  EXPECT_EQ(model->sol->panColBasis[2], -2);
  // A null row array discards the basis and turns basic optimal into optimal.
  model->sol->nSolStatus = model->sol->model_status = VQ_STATUS_BASIC_OPTIMAL;
  EXPECT_EQ(VQloadBasis(model, model->sol->panColBasis, nullptr), 0);
  EXPECT_EQ(model->sol->nBasisStatus, VQ_STATUS_UNLOADED);
  EXPECT_EQ(model->sol->nSolStatus, VQ_STATUS_OPTIMAL);
  EXPECT_EQ(model->sol->model_status, VQ_STATUS_OPTIMAL);
}

TEST_F(BasisTest, StartPointsFullAndPartial) {
  loaded();
  double x[] = {1, 2, 3, 4}, out[4];
  EXPECT_EQ(VQgetVarStartPoint(model, out), 2009);
  ASSERT_EQ(VQloadVarStartPoint(model, x), 0);
  ASSERT_EQ(VQgetVarStartPoint(model, out), 0);
  EXPECT_EQ(out[3], 4.0);
  ASSERT_EQ(VQloadVarStartPoint(model, nullptr), 0);
  EXPECT_EQ(VQgetVarStartPoint(model, out), 2009);

  int vars[] = {1, 3}, bad[] = {1, 4};
  ASSERT_EQ(VQloadVarStartPointPartial(model, 2, vars, x), 0);
  EXPECT_EQ(VQloadVarStartPointPartial(model, 2, bad, x), 2012);
  int n = 0;
  EXPECT_EQ(VQgetVarStartPointPartial(model, &n, nullptr, nullptr), 2009);

  // With integers a short list goes to the partial MIP start, truncated.
  char types[] = {'C', 'I', 'C', 'C'};
  ASSERT_EQ(VQloadVarType(model, types), 0);
  double v[] = {2.7, -1.5};
  ASSERT_EQ(VQloadPrimalStartPoint(model, 2, vars, v), 0);
  int gv[2], gi[2];
  ASSERT_EQ(VQgetMIPVarStartPointPartial(model, &n, gv, gi), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(gi[0], 2);
  EXPECT_EQ(gi[1], -1);
  // A full vector sets both the MIP and the primal start point.
  ASSERT_EQ(VQloadPrimalStartPoint(model, 4, nullptr, x), 0);
  ASSERT_EQ(VQgetMIPVarStartPoint(model, out), 0);
  EXPECT_EQ(out[2], 3.0);
  ASSERT_EQ(VQgetVarStartPoint(model, out), 0);
  EXPECT_EQ(VQloadPrimalStartPoint(model, 5, nullptr, x), 2025);
  EXPECT_EQ(VQloadPrimalStartPoint(model, 2, nullptr, x), 2025);
}

TEST_F(BasisTest, StartPointFileWithAndWithoutNames) {
  loaded();
  std::string path = tmp_name("start.sol");
  // Without names lines take variables in order, then rows.
  write_file(path, "! comment\n a 1.5\n b 2.5\n\n c 3\n d 4\n r0 9 x VQ_BASTYPE_BAS\n");
  ASSERT_EQ(VQreadVarStartPoint(model, path.c_str()), 0);
  double out[4];
  ASSERT_EQ(VQgetVarStartPoint(model, out), 0);
  EXPECT_EQ(out[0], 1.5);
  EXPECT_EQ(out[3], 4.0);
  EXPECT_EQ(model->sol->nBasisStatus, VQ_STATUS_LOADED);
  EXPECT_EQ(model->sol->panRowBasis[0], 0);

  name_vars();
  write_file(path, "x3 1.5 any VQ_BASTYPE_ATLO\nzz 7\n* x0 8\n");
  ASSERT_EQ(VQreadVarStartPoint(model, path.c_str()), 0);
  ASSERT_EQ(VQgetVarStartPoint(model, out), 0);
  EXPECT_EQ(out[3], 1.5);
  EXPECT_EQ(out[0], 0.0);
  EXPECT_EQ(model->sol->panColBasis[3], -1);
  remove(path.c_str());
  // A missing file keeps the old point.
  EXPECT_EQ(VQreadVarStartPoint(model, path.c_str()), 2002);
  ASSERT_EQ(VQgetVarStartPoint(model, out), 0);
  EXPECT_EQ(out[3], 1.5);
}

TEST_F(BasisTest, PrioritiesLoadReadWrite) {
  loaded();
  int pri[] = {3, -1, 0, 5};
  EXPECT_EQ(VQloadVarPriorities(model, pri), 2012);
  EXPECT_EQ(model->paiVarPriorities[0], 3);
  EXPECT_EQ(model->paiVarPriorities[3], 5);

  std::string path = tmp_name("prio.pri");
  ASSERT_EQ(VQwriteVarPriorities(model, path.c_str(), 1), 0);
  std::ifstream in(path);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "  C1" + std::string(21, ' ') + "3");
  ASSERT_EQ(VQloadVarPriorities(model, nullptr), 0);
  EXPECT_EQ(VQwriteVarPriorities(model, path.c_str(), 1), 2009);
  ASSERT_EQ(VQwriteVarPriorities(model, path.c_str(), -3), 0);
  std::ifstream in2(path);
  std::string line;
  int lines = 0;
  while (std::getline(in2, line)) {
    int v = std::stoi(line.substr(line.size() - 12));
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 3);
    ++lines;
  }
  EXPECT_EQ(lines, 4);

  name_vars();
  write_file(path, "x1 7\nx2 abc\nx3 -2\n");
  ASSERT_EQ(VQreadVarPriorities(model, path.c_str()), 0);
  EXPECT_EQ(model->paiVarPriorities[1], 7);
  EXPECT_EQ(model->paiVarPriorities[3], 0);
  // An unknown name ends the reading and keeps the old priorities.
  write_file(path, "x0 4\nnope 1\n");
  EXPECT_NE(VQreadVarPriorities(model, path.c_str()), 0);
  EXPECT_EQ(model->paiVarPriorities[0], 0);
  EXPECT_EQ(model->paiVarPriorities[1], 7);
  remove(path.c_str());
}

TEST_F(BasisTest, InfeasibilityPriorities) {
  loaded();
  int r[] = {1, 2, 3}, c[] = {4, 5, 6, 7};
  ASSERT_EQ(VQloadIISPriorities(model, r, c), 0);
  EXPECT_EQ(model->paiIISRowPriorities[2], 3);
  EXPECT_EQ(model->paiIISColPriorities[3], 7);
  ASSERT_EQ(VQloadIISPriorities(model, nullptr, c), 0);
  EXPECT_EQ(model->paiIISRowPriorities, nullptr);
  EXPECT_NE(model->paiIISColPriorities, nullptr);
  EXPECT_EQ(VQloadIISPriorities(nullptr, r, c), 2010);
}

}  // namespace
