// Tests of the basis files: the binary dump and its reader, and the MPS,
// text and matrix layouts of a solved model's basis.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../base/model_fixture.h"
#include "clib/io/basis_files.h"
#include "io_test_util.h"

namespace {

class BasisFileTest : public ModelTest {
 protected:
  void solve() {
    SmallLP lp;
    ASSERT_EQ(lp.load(model), 0);
    int st = 0;
    ASSERT_EQ(VQoptimize(model, 0, &st), 0);
    ASSERT_NE(model->sol, nullptr);
    ASSERT_NE(model->sol->panColBasis, nullptr);
  }
  int basic_cols() {
    int k = 0;
    for (int j = 0; j < model->nVars; ++j) k += model->sol->panColBasis[j] >= 0;
    return k;
  }
  int basic_rows() {
    int k = 0;
    for (int i = 0; i < model->nCons; ++i) k += model->sol->panRowBasis[i] >= 0;
    return k;
  }
};

TEST_F(BasisFileTest, BinaryDumpAndReaderChecks) {
  solve();
  std::string path = io_temp_path("b.bas");
  ASSERT_EQ(VQwriteBasis(model, path.c_str(), 1), 0);
  std::string raw = io_slurp(path);
  ASSERT_EQ(raw.size(), sizeof(int) * 7);
  std::vector<int> st(7);
  std::memcpy(st.data(), raw.data(), raw.size());
  for (int j = 0; j < 4; ++j) EXPECT_EQ(st[j], model->sol->panColBasis[j]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(st[4 + i], model->sol->panRowBasis[i]);
  // One int short.
  std::string shortPath = io_write_temp("s.bas", raw.substr(0, raw.size() - sizeof(int)));
  EXPECT_EQ(VQreadBasis(model, shortPath.c_str(), 1), 2015);
  EXPECT_EQ(VQreadBasis(model, path.c_str(), 2), 2024);
  EXPECT_EQ(VQreadBasis(model, "/nonexistent/b.bas", 1), 2002);
  EXPECT_EQ(VQwriteBasis(model, path.c_str(), 5), 2024);
  EXPECT_EQ(VQwriteBasis(model, "/nonexistent/dir/b.bas", 1), 2002);
  unlink(path.c_str());
  unlink(shortPath.c_str());
}

TEST_F(BasisFileTest, UnsolvedModelHasNoBasis) {
  loaded();
  EXPECT_EQ(VQwriteBasis(model, io_temp_path("n.bas").c_str(), 3), 2009);
  EXPECT_EQ(VQwriteBasis(nullptr, "x", 1), 2010);
}

TEST_F(BasisFileTest, MpsLayoutReadsBackAsTheBasisModel) {
  solve();
  std::string path = io_temp_path("b2.mps");
  ASSERT_EQ(VQwriteBasis(model, path.c_str(), 2), 0);
  std::string t = io_slurp(path);
  EXPECT_EQ(t.rfind("NAME           NO_TITLE\nROWS\n N  OBJ\n E  R0000000\n", 0), 0u) << t;
  int rc = 0;
  Model *b = VQcreateModel(env, &rc);
  ASSERT_EQ(VQreadMPSFile(b, path.c_str(), 0), 0) << t;
  EXPECT_EQ(b->nCons, 3);
  EXPECT_EQ(b->nVars, basic_cols() + basic_rows());
  for (int j = 0; j < b->nVars; ++j) {
    EXPECT_EQ(b->padL[j], -1e30);
    EXPECT_EQ(b->padU[j], 1e30);
  }
  VQdeleteModel(&b);
  unlink(path.c_str());
}

TEST_F(BasisFileTest, MpsLayoutRefusesAnNRow) {
  SmallLP lp;
  lp.types[1] = 'N';
  ASSERT_EQ(lp.load(model), 0);
  std::string path = io_temp_path("n.mps");
  EXPECT_EQ(VQIwriteBasMPSFile(model, path.c_str()), 2005);
  EXPECT_EQ(io_slurp(path), "NAME           NO_TITLE\nROWS\n N  OBJ\n E  R0000000\n");
  unlink(path.c_str());
}

TEST_F(BasisFileTest, TextAndMatrixLayouts) {
  solve();
  std::string path = io_temp_path("b.txt");
  ASSERT_EQ(VQwriteBasis(model, path.c_str(), 3), 0);
  std::string t = io_slurp(path);
  size_t lines = 0;
  for (char ch : t) lines += ch == '\n';
  EXPECT_EQ(lines, 7u);
  // Names of at most 8 characters: width 13, then four spaces and a
  // right-justified status of 22 characters.
  std::string first = t.substr(0, t.find('\n'));
  EXPECT_EQ(first.size(), 2u + 13 + 4 + 22) << first;
  EXPECT_NE(t.find("VQ_BASTYPE_BAS "), std::string::npos);

  ASSERT_EQ(VQwriteBasis(model, path.c_str(), 4), 0);
  t = io_slurp(path);
  int m = 0, m2 = 0, nnz = 0;
  ASSERT_EQ(std::sscanf(t.c_str(), "%d %d %d", &m, &m2, &nnz), 3);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(m2, 3);
  // One basic variable too few: the file is complete and the code is 2044.
  for (int i = 0; i < 3; ++i)
    if (model->sol->panRowBasis[i] >= 0) {
      model->sol->panRowBasis[i] = -1;
      break;
    } else if (i == 2) {
      for (int j = 0; j < 4; ++j)
        if (model->sol->panColBasis[j] >= 0) {
          model->sol->panColBasis[j] = -1;
          break;
        }
    }
  EXPECT_EQ(VQIwriteBasMtxFile(model, path.c_str()), 2044);
  t = io_slurp(path);
  lines = 0;
  for (char ch : t) lines += ch == '\n';
  ASSERT_EQ(std::sscanf(t.c_str(), "%d %d %d", &m, &m2, &nnz), 3);
  EXPECT_EQ(lines, static_cast<size_t>(nnz) + 1);
  unlink(path.c_str());
}

}  // namespace
