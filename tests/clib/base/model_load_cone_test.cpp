// Cone and semidefinite loaders: member rules, refusals that leave the model
// unchanged, read-back, and the semidefinite source text.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clib/base/model_nonlinear.h"
#include "model_fixture.h"

namespace {

class ConeLoadTest : public ModelTest {};

TEST_F(ConeLoadTest, MemberRulesAndRefusals) {
  loaded();
  struct Case {
    const char *types;
    bool alpha;
    std::vector<int> beg, cols;
    int rc;
  } cases[] = {
      {"P", false, {0, 3}, {0, 1, 2}, 2004},     // power cone without alpha
      {"R", false, {0, 1}, {0}, 2050},           // rotated cone needs two
      {"E", false, {0, 2}, {0, 1}, 2050},        // exponential needs three
      {"Q", false, {0, 0}, {9}, 2050},           // empty
      {"X", false, {0, 1}, {0}, 2004},           // unknown letter
      {"QQ", false, {0, 2, 4}, {0, 1, 1, 2}, 2049},  // a column in two cones
      {"Q", false, {0, 2}, {0, 0}, 2049},        // twice in one cone
      {"Q", false, {0, 1}, {4}, 2049},           // out of range
  };
  double alpha[] = {0.3, 0.3};
  for (auto &c : cases) {
    std::vector<char> t(c.types, c.types + strlen(c.types));
    EXPECT_EQ(VQloadConeData(model, (int)t.size(), t.data(), c.alpha ? alpha : nullptr, c.beg.data(),
                             c.cols.data()),
              c.rc)
        << c.types;
    EXPECT_EQ(model->nCones, 0);
  }
  char t[] = {'Q', 'P'};
  int beg[] = {0, 1, 4}, cols[] = {3, 0, 1, 2};
  ASSERT_EQ(VQloadConeData(model, 2, t, alpha, beg, cols), 0);
  char ty = 0;
  double a = -1;
  int n = 0, mem[3];
  ASSERT_EQ(VQgetConeDatai(model, 1, &ty, &a, &n, mem), 0);
  EXPECT_EQ(ty, 'P');
  EXPECT_EQ(a, 0.3);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(mem[2], 2);
  EXPECT_EQ(model->pachConeMark[3], 1);
  // A refused reload keeps the loaded cones.
  int bad[] = {0, 1};
  EXPECT_EQ(VQloadConeData(model, 1, t, nullptr, bad, cols + 3) == 0, true);
  EXPECT_EQ(model->nCones, 1);
  EXPECT_EQ(VQloadConeData(nullptr, 0, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(ConeLoadTest, RefusedOnAModelWithNonlinearData) {
  loaded();
  int starts[] = {0, 1, 1, 1}, counts[] = {1, 0, 0, 0}, rows[] = {0};
  ASSERT_EQ(VQloadNLPData(model, starts, counts, nullptr, rows, 0, nullptr, nullptr), 0);
  char t[] = {'Q'};
  int beg[] = {0, 1}, cols[] = {1};
  EXPECT_EQ(VQloadConeData(model, 1, t, nullptr, beg, cols), 2030);
}

TEST_F(ConeLoadTest, SemidefiniteBlocksRoundTrip) {
  loaded();
  int dim[] = {2, 1}, beg[] = {0, 2, 3};
  int r[] = {1, 0, 0}, c[] = {0, 0, 0}, v[] = {2, 0, 3};
  ASSERT_EQ(VQloadPOSDData(model, 2, dim, beg, r, c, v), 0);
  int n = 0, dims[2], nnz[2], b[3], rr[3], cc[3], vv[3];
  ASSERT_EQ(VQgetPOSDData(model, &n, dims, nnz, b, rr, cc, vv), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(nnz[0], 2);
  // Listed in triangle order: (0,0) before (1,0).
  EXPECT_EQ(vv[0], 0);
  EXPECT_EQ(vv[1], 2);
  EXPECT_EQ(model->pPOSDBlocks[0].nTri, 3);
  EXPECT_EQ(model->pPOSDBlocks[0].marker, -1);

  std::string path = "posd_src_" + std::to_string(getpid()) + ".c";
  ASSERT_EQ(VQI_writePOSDDataSrc(model, path.c_str(), nullptr), 0);
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string txt = ss.str();
  remove(path.c_str());
  EXPECT_NE(txt.find("int nPOSD = 2;"), std::string::npos);
  EXPECT_NE(txt.find("int paiPOSDdim[] = {\n 2, 1,\n -1};"), std::string::npos);
  EXPECT_NE(txt.find("int paiPOSDvarndx[] = {\n 0, 2, 3,\n -1 };"), std::string::npos);
  EXPECT_NE(txt.find("} // end POSD data"), std::string::npos);
}

TEST_F(ConeLoadTest, SemidefiniteRefusalsKeepTheOldBlocks) {
  loaded();
  int dim[] = {2}, beg[] = {0, 1}, r[] = {1}, c[] = {1}, v[] = {0};
  ASSERT_EQ(VQloadPOSDData(model, 1, dim, beg, r, c, v), 0);
  int cAbove[] = {2};  // column above row
  EXPECT_EQ(VQloadPOSDData(model, 1, dim, beg, r, cAbove, v), 2012);
  int beg2[] = {0, 2}, r2[] = {0, 1}, c2[] = {0, 0}, v2[] = {1, 1};  // variable used twice
  EXPECT_EQ(VQloadPOSDData(model, 1, dim, beg2, r2, c2, v2), 2032);
  int vOut[] = {9};
  EXPECT_EQ(VQloadPOSDData(model, 1, dim, beg, r, c, vOut), 2012);
  ASSERT_EQ(model->nPOSD, 1);
  EXPECT_EQ(model->pPOSDBlocks[0].paiTriVar[2], 0);
  EXPECT_EQ(VQI_writePOSDDataSrc(nullptr, nullptr, nullptr), 2010);
}

}  // namespace
