// SDPA reader: the model built from small files (variables of the lower
// triangles, diagonal blocks, doubled off-diagonal entries, the objective),
// refusals of malformed files with their lines, and every SDPA file of the
// public data sets.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "clib/base/model.h"
#include "io_test_util.h"
#include "varko.h"

namespace {

struct Fixture : IoReaderFixture {
  int read_text(const std::string &text) { return IoReaderFixture::read_text("f.dat-s", text, VQreadSDPAFile); }
  // Coefficient of column j in row i (0 when absent).
  double coef(int i, int j) {
    char t;
    double c, l, u;
    int nnz = 0;
    int rows[64];
    double vals[64];
    VQgetLPVariableDataj(model, j, &t, &c, &l, &u, &nnz, rows, vals);
    for (int k = 0; k < nnz; ++k)
      if (rows[k] == i) return vals[k];
    return 0.0;
  }
  double obj(int j) {
    char t;
    double c = 0, l, u;
    VQgetLPVariableDataj(model, j, &t, &c, &l, &u, nullptr, nullptr, nullptr);
    return c;
  }
};

}  // namespace

TEST(SdpaReader, BlocksVariablesAndCoefficients) {
  Fixture f;
  // Comments of both kinds, sizes and c in braces and parentheses, a
  // diagonal block of dimension 3 and an off-diagonal entry written in the
  // upper triangle.
  ASSERT_EQ(f.read_text("* comment\n\"quoted comment\n2 = m\n2\n{2, -3}\n(1.0, 2.0)\n"
                        "0 1 1 1 4.0\n0 1 1 1 5.0\n1 1 1 2 0.5\n1 2 3 3 7\n2 2 1 1 -1\n2 1 2 2 3\n"),
            0);
  Model *m = f.model;
  EXPECT_EQ(m->nCons, 2);
  EXPECT_EQ(m->nVars, 3 + 1 + 1 + 1);
  EXPECT_EQ(m->nObjSense, -1);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(m->pszConTypes[i], 'E');
  EXPECT_EQ(m->padB[0], 1.0);
  EXPECT_EQ(m->padB[1], 2.0);
  ASSERT_EQ(m->nPOSD, 4);
  const int dims[4] = {2, 1, 1, 1};
  for (int b = 0; b < 4; ++b) EXPECT_EQ(m->pPOSDBlocks[b].dim, dims[b]);
  EXPECT_EQ(m->pPOSDBlocks[0].nTri, 3);
  EXPECT_EQ(m->pPOSDBlocks[3].paiTriVar[0], 5);
  // F0: the later of two entries for one position stays.
  EXPECT_EQ(f.obj(0), 5.0);
  // (1,2) in the upper triangle is position (2,1): variable 1, doubled.
  EXPECT_EQ(f.coef(0, 1), 1.0);
  // (3,3) of the diagonal block 2 is the second appended block: variable 5.
  EXPECT_EQ(f.coef(0, 5), 7.0);
  EXPECT_EQ(f.coef(1, 3), -1.0);
  EXPECT_EQ(f.coef(1, 2), 3.0);
  double lo = 0, up = 0;
  VQgetLowerBoundj(m, 4, &lo);
  VQgetUpperBoundj(m, 4, &up);
  EXPECT_EQ(lo, -1e30);
  EXPECT_EQ(up, 1e30);
}

TEST(SdpaReader, MalformedFilesAreRefusedWithTheirLine) {
  struct Case {
    const char *text;
    int rc;
    int line;
  };
  const Case cases[] = {
      {"", 2025, 0},                                                   // empty
      {"0\n1\n1\n\n", 2025, 1},                                        // m < 1
      {"1\n0\n1\n1\n", 2025, 2},                                       // no block
      {"1\n1\n0\n1\n", 2025, 3},                                       // block size 0
      {"1\n2\n2 ?\n1\n", 2025, 3},                                     // a bad size token
      {"2\n1\n2\n1\n", 2025, 4},                                       // c cut short
      {"1\n1\n2\n1\n1 1 1 1\n", 2025, 5},                              // four fields
      {"1\n1\n2\n1\n2 1 1 1 1\n", 2025, 5},                            // matrix beyond m
      {"1\n1\n2\n1\n1 2 1 1 1\n", 2025, 5},                            // block beyond the count
      {"1\n1\n2\n1\n1 1 0 1 1\n", 2025, 5},                            // row 0
      {"1\n1\n2\n1\n* c\n1 1 1 3 1\n", 2025, 6},                       // column beyond the block
      {"1\n1\n-3\n1\n1 1 1 2 1\n", 2025, 5},                           // off-diagonal, diagonal block
      {"1\n1\n2\n1\n1 1 1 1 x\n", 2025, 5},                            // value not a number
      {"1\n1\n2\n1\n1 1 1 1 inf\n", 2025, 5},                          // value not finite
  };
  for (const Case &c : cases) {
    Fixture f;
    EXPECT_EQ(f.read_text(c.text), c.rc) << c.text;
    EXPECT_EQ(f.error_line(), c.line) << c.text;
    EXPECT_EQ(f.model->nVars, 0) << c.text;
    EXPECT_EQ(f.model->nPOSD, 0) << c.text;
  }
  Fixture f;
  EXPECT_EQ(VQreadSDPAFile(f.model, "/nonexistent/x.dat-s"), 2002);
  EXPECT_EQ(VQreadSDPAFile(nullptr, "x"), 2010);
  EXPECT_EQ(VQreadSDPAFile(f.model, nullptr), 2010);
  ASSERT_EQ(f.read_text("1\n1\n1\n1\n1 1 1 1 1\n"), 0);
  EXPECT_EQ(f.read_text("1\n1\n1\n1\n1 1 1 1 1\n"), 2030);
}

namespace {

std::string gunzip_tmp(const std::string &from) {
  const std::string to = io_temp_path("gz.dat-s");
  gzFile in = gzopen(from.c_str(), "rb");
  FILE *out = std::fopen(to.c_str(), "wb");
  char buf[1 << 16];
  int n;
  while ((n = gzread(in, buf, sizeof buf)) > 0) std::fwrite(buf, 1, static_cast<size_t>(n), out);
  gzclose(in);
  std::fclose(out);
  return to;
}

}  // namespace

TEST(SdpaReader, EveryDataSetFileLoadsOrIsRefused) {
  const std::string root = std::string(VARKO_SHARED_DATA);
  if (!std::ifstream(root + "/sdplib/arch0.dat-s")) GTEST_SKIP() << "no SDPA data under " << root;
  // Malformed files of the SCIP-SDP tests, with the code and line refusing
  // them; every other SDPA file must load.
  const std::map<std::string, std::pair<int, int>> refused = {
      {"cbf/scip_sdp/example_small_ind.dat-s", {2025, 21}},
      {"cbf/scip_sdp/unittests/LPblock_LPcons.dat-s", {2025, 7}},
      {"cbf/scip_sdp/unittests/LPblock_nondiag.dat-s", {2025, 7}},
      {"cbf/scip_sdp/unittests/LPblock_var.dat-s", {2025, 7}},
      {"cbf/scip_sdp/unittests/blocks_col.dat-s", {2025, 5}},
      {"cbf/scip_sdp/unittests/blocks_invalidline.dat-s", {2025, 5}},
      {"cbf/scip_sdp/unittests/blocks_row.dat-s", {2025, 5}},
      {"cbf/scip_sdp/unittests/blocks_sdpblock.dat-s", {2025, 5}},
      {"cbf/scip_sdp/unittests/blocks_var.dat-s", {2025, 5}},
      {"cbf/scip_sdp/unittests/blocksizes_0.dat-s", {2025, 3}},
      {"cbf/scip_sdp/unittests/blocksizes_LPblocks.dat-s", {2025, 6}},
      {"cbf/scip_sdp/unittests/blocksizes_invalidsymb.dat-s", {2025, 3}},
      {"cbf/scip_sdp/unittests/blocksizes_toofew.dat-s", {2025, 6}},
      {"cbf/scip_sdp/unittests/example_small_fail.dat-s", {2025, 7}},
      {"cbf/scip_sdp/unittests/int_noast.dat-s", {2025, 16}},
      {"cbf/scip_sdp/unittests/nblocks_invalidsymb.dat-s", {2025, 2}},
      {"cbf/scip_sdp/unittests/nblocks_neg.dat-s", {2025, 2}},
      {"cbf/scip_sdp/unittests/nvars_invalidsymb.dat-s", {2025, 1}},
      {"cbf/scip_sdp/unittests/nvars_neg.dat-s", {2025, 1}},
      {"cbf/scip_sdp/unittests/objcoeff_invalidsymb.dat-s", {2025, 4}},
      {"cbf/scip_sdp/unittests/rnk1_noast.dat-s", {2025, 20}},
  };
  std::vector<std::string> all = io_files_in(root + "/sdplib", ".dat-s");
  for (const char *sub : {"/cbf/scip_sdp", "/cbf/scip_sdp/readerrors", "/cbf/scip_sdp/unittests"}) {
    for (const std::string &p : io_files_in(root + sub, ".dat-s")) all.push_back(p);
    for (const std::string &p : io_files_in(root + sub, ".dat-s.gz")) all.push_back(p);
  }
  ASSERT_GT(all.size(), 60u);
  for (const std::string &path : all) {
    const std::string name = path.substr(root.size() + 1);
    const bool gz = path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0;
    const std::string file = gz ? gunzip_tmp(path) : path;
    Fixture f;
    int rc = VQreadSDPAFile(f.model, file.c_str());
    if (gz) std::remove(file.c_str());
    auto it = refused.find(name);
    if (it != refused.end()) {
      EXPECT_EQ(rc, it->second.first) << name;
      EXPECT_EQ(f.error_line(), it->second.second) << name;
      continue;
    }
    if (rc != 0) {
      ADD_FAILURE() << "refused " << name << " rc " << rc << " line " << f.error_line();
      continue;
    }
    EXPECT_GE(f.model->nCons, 1) << name;
    EXPECT_GE(f.model->nPOSD, 1) << name;
    EXPECT_EQ(f.model->nObjSense, -1) << name;
  }
}
