// CBF reading and loading: the model built from small files (rows, bounds,
// auxiliary columns and cones of quadratic constraint cones, integer types,
// the objective), the reader's refusals with their lines, the back ends, and
// every CBF file of the public data set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "clib/base/model.h"
#include "clib/io/cbf_format.h"
#include "io_test_util.h"
#include "varko.h"

extern "C" int VQloadConeData(pVQmodel model, int nCone, char *pszConeTypes, double *padConeAlpha,
                              int *paiConebegcone, int *paiConecols);

namespace {

struct Fixture : IoReaderFixture {
  int read_text(const std::string &text) { return IoReaderFixture::read_text("f.cbf", text, VQreadCBFFile); }
  void bounds(int j, double *lo, double *up) {
    VQgetLowerBoundj(model, j, lo);
    VQgetUpperBoundj(model, j, up);
  }
  std::vector<int> cone(int k, char *type) {
    int nnz = 0;
    std::vector<int> cols(64);
    EXPECT_EQ(VQgetConeDatai(model, k, type, nullptr, &nnz, cols.data()), 0);
    cols.resize(nnz);
    return cols;
  }
};

const double kInf = 1e30;

// True once the model store's cone loader is in the library (its stand-in
// refuses cones with 2029).
bool cone_loader_ready() {
  Fixture f;
  double c[2] = {0, 0}, lo[2] = {0, -kInf};
  int beg[3] = {0, 0, 0};
  double b[1] = {0}, v[1] = {0};
  char ty[1] = {0};
  int r[1] = {0};
  int rc = VQloadLPData(f.model, 0, 2, 1, 0.0, c, b, ty, 0, beg, nullptr, v, r, lo, nullptr);
  char t[] = "Q";
  int cb[2] = {0, 2}, cols[2] = {0, 1};
  return rc == 0 && VQloadConeData(f.model, 1, t, nullptr, cb, cols) == 0;
}

}  // namespace

TEST(CbfLoader, LinearRowsBoundsAndObjective) {
  Fixture f;
  ASSERT_EQ(f.read_text("# comment before VER\nVER\n1\n\nOBJSENSE\nMIN\n\nVAR\n3 1\nL+ 3\n\nCON\n1 1\nL+ 1\n\n"
                        "OBJACOORD\n1\n2 5\n\nOBJBCOORD\n7\n\nACOORD\n2\n0 0 1\n0 1 1\n\nBCOORD\n1\n0 -1\n"),
            0);
  Model *m = f.model;
  ASSERT_EQ(m->nCons, 1);
  ASSERT_EQ(m->nVars, 3);
  EXPECT_EQ(m->pszConTypes[0], 'G');
  EXPECT_EQ(m->padB[0], 1.0);
  EXPECT_EQ(m->padC[2], 5.0);
  EXPECT_EQ(m->padC[0], 0.0);
  EXPECT_EQ(m->dObjConst, 7.0);
  EXPECT_EQ(m->nObjSense, 1);
  EXPECT_EQ(m->paiAcols[2], 2);  // column 2 has no entries and starts at entry 2
  EXPECT_EQ(m->paiAcols[3], 2);
  for (int j = 0; j < 3; ++j) {
    double lo, up;
    f.bounds(j, &lo, &up);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(up, kInf);
  }
  EXPECT_EQ(m->nCones, 0);
}

TEST(CbfLoader, QuadraticConesIntegersAndSense) {
  if (!cone_loader_ready()) GTEST_SKIP() << "the model store's cone loader is not in the library yet";
  Fixture f;
  // Variables: x0 free, x1 in L-, x2..x5 in QR, x6 in L=. Constraints: a Q
  // cone of size 3 on rows 0..2 with b = (1, 0, 0), then an F row.
  ASSERT_EQ(f.read_text("VER\n3\nOBJSENSE\nMAX\nVAR\n7 4\nF 1\nL- 1\nQR 4\nL= 1\nINT\n2\n4\n1\n"
                        "CON\n4 2\nQ 3\nF 1\nACOORD\n3\n0 0 1\n1 2 1\n3 0 2\nBCOORD\n1\n0 1\n"
                        "OBJACOORD\n3\n0 1\n0 2\n3 1\n"),
            0);
  Model *m = f.model;
  ASSERT_EQ(m->nCons, 4);
  ASSERT_EQ(m->nVars, 7 + 3);
  EXPECT_EQ(m->nObjSense, -1);
  const char types[] = {'E', 'E', 'E', 'N'};
  const double rhs[] = {-1, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(m->pszConTypes[i], types[i]);
    EXPECT_EQ(m->padB[i], rhs[i]);
  }
  // OBJACOORD lists variable 0 twice: the values are summed and variable 3
  // keeps its own coefficient.
  EXPECT_EQ(m->padC[0], 3.0);
  EXPECT_EQ(m->padC[3], 1.0);
  const double lo[] = {-kInf, -kInf, 0, 0, -kInf, -kInf, 0, 0, -kInf, -kInf};
  const double up[] = {kInf, 0, kInf, kInf, kInf, kInf, 0, kInf, kInf, kInf};
  for (int j = 0; j < 10; ++j) {
    double l, u;
    f.bounds(j, &l, &u);
    EXPECT_EQ(l, lo[j]) << j;
    EXPECT_EQ(u, up[j]) << j;
  }
  // Auxiliary columns 7..9: a single -1 in rows 0..2.
  for (int t = 0; t < 3; ++t) {
    const int j = 7 + t;
    ASSERT_EQ(m->paiAcols[j + 1] - m->paiAcols[j], 1);
    EXPECT_EQ(m->paiArows[m->paiAcols[j]], t);
    EXPECT_EQ(m->padAcoef[m->paiAcols[j]], -1.0);
  }
  char vt[16] = {};
  ASSERT_EQ(VQgetVarType(m, vt), 0);
  EXPECT_EQ(std::string(vt, 7), "CICCICC");
  ASSERT_EQ(m->nCones, 2);
  char t;
  EXPECT_EQ(f.cone(0, &t), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(t, 'R');
  EXPECT_EQ(f.cone(1, &t), (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(t, 'Q');
}

TEST(CbfLoader, RefusalsCarryCodeAndLine) {
  struct Case {
    const char *text;
    int rc;
    int line;
  };
  const Case cases[] = {
      {"OBJSENSE\nMIN\n", 2003, 1},                                                 // VER first
      {"# c\n# c\nOBJSENSE\nMIN\n", 2003, 3},                                       // comments counted
      {"VER\n4\nOBJSENSE\nMIN\n", 2029, 2},                                         // version
      {"VER\n1\nVAR\n1 1\nF 1\n", 2003, 5},                                         // no OBJSENSE
      {"VER\n1\nOBJSENSE\nMIN\nCON\n3 1\nL+ 2\n", 2003, 7},                         // sizes short of m
      {"VER\n1\nOBJSENSE\nMIN\nVAR\n2 1\nF 2\nCON\n1 1\nL+ 1\nACOORD\n1\n0 2 1\n", 2003, 13},  // column n
      {"VER\n1\nOBJSENSE\nMIN\nCON\n1 1\nL+ 1\nACOORD\n1\n0 0 1\nVAR\n1 1\nF 1\n", 2003, 10},  // before VAR
      {"VER\n1\nOBJSENSE\nMIN\nVAR\n2 1\nF 2\nOBJACOORD\n2\n0 1\n\n1 1\n", 2003, 11},          // blank data line
      {"VER\n1\nOBJSENSE\nMIN\nOBJSENSE\nMAX\n", 2003, 5},                          // section twice
      {"VER\n1\nOBJSENSE\nMIN\nFOO\n", 2003, 5},                                    // unknown keyword
      {"VER\n2\nOBJSENSE\nMIN\nVAR\n3 1\nEXP 3\n", 2029, 7},                        // exponential cone
      {"VER\n3\nOBJSENSE\nMIN\nPOWCONES\n1 2\n", 2029, 5},
      {"VER\n1\nOBJSENSE\nMIN\nVAR\n1 1\nH 1\n", 2003, 7},                          // unknown cone
      {"VER\n1\nOBJSENSE\nMIN\nVAR\n1 1\nF 1\nOBJACOORD\n1\n0 inf\n", 2003, 10},      // value not finite
      {"VER\n1\nOBJSENSE\nMIN\nPSDVAR\n1\n2\n", 2029, 0},                           // semidefinite
      {"", 2003, 0},                                                                // empty
  };
  for (const Case &c : cases) {
    Fixture f;
    EXPECT_EQ(f.read_text(c.text), c.rc) << c.text;
    EXPECT_EQ(f.error_line(), c.line) << c.text;
    EXPECT_EQ(f.model->nVars, 0) << c.text;
  }
  Fixture f;
  EXPECT_EQ(VQreadCBFFile(f.model, "/nonexistent/x.cbf"), 2002);
  EXPECT_EQ(VQreadCBFFile(nullptr, "x"), 2010);
  ASSERT_EQ(f.read_text("VER\n1\nOBJSENSE\nMIN\nVAR\n1 1\nF 1\n"), 0);
  EXPECT_EQ(f.read_text("VER\n1\nOBJSENSE\nMIN\nVAR\n1 1\nF 1\n"), 2030);
  EXPECT_EQ(f.model->nVars, 1);
}

TEST(CbfLoader, OctalCountsAndLongLines) {
  Fixture f;
  // A count of 010 is 8; a comment line of 5000 characters is read whole.
  std::string text = "VER\n1\n#" + std::string(5000, 'x') + "\nOBJSENSE\nMIN\nVAR\n010 1\nL+ 8\n";
  ASSERT_EQ(f.read_text(text), 0);
  EXPECT_EQ(f.model->nVars, 8);
}

TEST(CbfBackEnds, CbfRoundTripAndMpsMatchesTheLoadedModel) {
  const std::string src = io_temp_path("src.cbf"), cbf = io_temp_path("out.cbf"), mps = io_temp_path("out.mps");
  // min x0 + 2 x1 - x2 s.t. x0 + x1 >= 1 (L+ after b = -1), x1 + x2 <= 3,
  // x0 in [0, inf), x1 and x2 free.
  std::ofstream(src) << "VER\n1\nOBJSENSE\nMIN\nVAR\n3 2\nL+ 1\nF 2\nCON\n2 2\nL+ 1\nL- 1\n"
                        "OBJACOORD\n3\n0 1\n1 2\n2 -1\nOBJBCOORD\n4\nACOORD\n4\n0 0 1\n0 1 1\n1 1 1\n1 2 1\n"
                        "BCOORD\n2\n0 -1\n1 -3\n";
  CBFdata d;
  std::memset(&d, 0, sizeof d);
  ASSERT_EQ(frontend_cbf.read(src.c_str(), &d, nullptr), 0);
  EXPECT_EQ(backend_cbf.write(cbf.c_str(), &d), 0);
  EXPECT_EQ(backend_mps.write(mps.c_str(), &d), 0);
  EXPECT_EQ(transform_none.transform(&d), 0);
  CBFdata e;
  std::memset(&e, 0, sizeof e);
  ASSERT_EQ(frontend_cbf.read(cbf.c_str(), &e, nullptr), 0);
  EXPECT_EQ(e.m, d.m);
  EXPECT_EQ(e.n, d.n);
  EXPECT_EQ(e.aCount, d.aCount);
  EXPECT_EQ(e.objb, d.objb);
  EXPECT_EQ(e.bVal[1], d.bVal[1]);
  frontend_cbf.clean(&e, nullptr);
  // PSD content is refused by the MPS back end.
  d.psdVarCount = 1;
  EXPECT_EQ(backend_mps.write(mps.c_str(), &d), 1);
  d.psdVarCount = 0;
  frontend_cbf.clean(&d, nullptr);

  Fixture a, b;
  ASSERT_EQ(VQreadCBFFile(a.model, src.c_str()), 0);
  ASSERT_EQ(VQreadMPSFile(b.model, mps.c_str(), 0), 0);
  int sa = 0, sb = 0;
  ASSERT_EQ(VQoptimize(a.model, 0, &sa), 0);
  ASSERT_EQ(VQoptimize(b.model, 0, &sb), 0);
  double oa = 0, ob = 1;
  VQgetObjective(a.model, &oa);
  VQgetObjective(b.model, &ob);
  EXPECT_EQ(sa, sb);
  EXPECT_NEAR(oa, ob, 1e-9);
  for (const std::string &p : {src, cbf, mps}) std::remove(p.c_str());
}

TEST(CbfBackEnds, BucketSortIsStable) {
  int keys[] = {2, 0, 2, 1, 0};
  int perm[] = {0, 1, 2, 3, 4};
  ASSERT_EQ(CBF_bucketsort(2, 5, keys, perm), 0);
  EXPECT_EQ(std::vector<int>(perm, perm + 5), (std::vector<int>{1, 4, 3, 0, 2}));
  EXPECT_EQ(CBF_bucketsort(2, 0, keys, perm), 0);
}

TEST(CbfLoader, EveryDataSetFileLoadsOrIsRefused) {
  const std::string root = std::string(VARKO_SHARED_DATA) + "/cbf";
  if (!std::ifstream(root + "/optimal.csv")) GTEST_SKIP() << "no CBF data under " << root;
  std::vector<std::string> all;
  for (const char *sub : {"/cblib", "/pajarito_small", "/scip_sdp", "/scip_sdp/readerrors", "/scip_sdp/unittests"})
    for (const std::string &p : io_files_in(root + sub, ".cbf")) all.push_back(p);
  ASSERT_GT(all.size(), 50u);
  // Loaded files: rows, columns (auxiliary ones included) and cones.
  struct Loaded {
    int rows, cols, cones;
  };
  const std::map<std::string, Loaded> loaded = {

  };
  // Files with quadratic cones: refused with 2029 while the model store's
  // cone loader is a stand-in, loaded with their cones once it is real.
  const std::set<std::string> conic = {
      "cblib/sssd-strong-15-4.cbf",
      "cblib/tls5.cbf",
      "cblib/tls4.cbf",
      "cblib/ck_n25_m10_o1_1.cbf",
      "pajarito_small/soc_zero.cbf",
      "pajarito_small/socrot_optimal.cbf",
      "pajarito_small/socrot_infeasible.cbf",
      "pajarito_small/soc_infeasible2.cbf",
      "pajarito_small/soc_infeasible.cbf",
      "pajarito_small/soc_equality.cbf",
      "pajarito_small/soc_optimal.cbf",
  };
  // Refused files: code and line (line 0 for semidefinite content, which is
  // refused after a complete read).
  const std::map<std::string, std::pair<int, int>> refused = {
      {"cblib/2x3_3bars.cbf", {2029, 0}},
      {"cblib/rsyn0805h.cbf", {2029, 430}},
      {"cblib/HMCR-n20-m400.cbf", {2029, 4}},
      {"cblib/port_12_9_3_a_1.cbf", {2029, 48}},
      {"cblib/expdesign_D_8_4.cbf", {2029, 30}},
      {"pajarito_small/sdp_optimalE.cbf", {2029, 0}},
      {"pajarito_small/exp_gatesizing.cbf", {2029, 38}},
      {"pajarito_small/sdpsoc_infeasible.cbf", {2029, 0}},
      {"pajarito_small/expsoc_optimal3.cbf", {2029, 22}},
      {"pajarito_small/sdp_optimalA.cbf", {2029, 0}},
      {"pajarito_small/exp_ising.cbf", {2029, 26}},
      {"pajarito_small/exp_optimal.cbf", {2029, 22}},
      {"pajarito_small/sdpsoc_optimal.cbf", {2029, 0}},
      {"pajarito_small/expsdp_optimalD.cbf", {2029, 30}},
      {"pajarito_small/exp_sepcut.cbf", {2029, 10}},
      {"pajarito_small/expsoc_optimal.cbf", {2029, 25}},
      {"pajarito_small/sdp_cardls.cbf", {2029, 0}},
      {"scip_sdp/example_cbf_dual.cbf", {2029, 0}},
      {"scip_sdp/example_multaggr3.cbf", {2029, 54}},
      {"scip_sdp/example_cbf_mix.cbf", {2029, 0}},
      {"scip_sdp/example_cbf_primal.cbf", {2029, 0}},
      {"scip_sdp/example_diagzeroimpl.cbf", {2029, 0}},
      {"scip_sdp/example_rank1_primal.cbf", {2029, 16}},
      {"scip_sdp/example_multaggr2.cbf", {2029, 54}},
      {"scip_sdp/example_rank1_dual.cbf", {2029, 39}},
      {"scip_sdp/example_small_cbf.cbf", {2029, 0}},
      {"scip_sdp/example_soc_sdp.cbf", {2029, 0}},
      {"scip_sdp/example_multaggr.cbf", {2029, 0}},
      {"scip_sdp/readerrors/psdcon_couldnotread.cbf", {2029, 20}},
      {"scip_sdp/readerrors/hcoord_nononzblock.cbf", {2029, 20}},
      {"scip_sdp/readerrors/emptyfile.cbf", {2003, 0}},
      {"scip_sdp/readerrors/hcoord_infinit.cbf", {2029, 0}},
      {"scip_sdp/readerrors/psdconrank1_wrongind.cbf", {2029, 28}},
      {"scip_sdp/readerrors/acoord_wrongcoeff.cbf", {2029, 20}},
      {"scip_sdp/readerrors/objfcoord_row.cbf", {2029, 20}},
      {"scip_sdp/readerrors/hcoord_col.cbf", {2029, 20}},
      {"scip_sdp/readerrors/objacoord_wrongvar.cbf", {2029, 20}},
      {"scip_sdp/readerrors/psdvarrank1_nexistind.cbf", {2029, 20}},
      {"scip_sdp/readerrors/ver_wrongorder.cbf", {2003, 1}},
      {"scip_sdp/readerrors/var_wrongsum.cbf", {2003, 9}},
      {"scip_sdp/readerrors/bcoord_wrongorder.cbf", {2029, 20}},
      {"scip_sdp/readerrors/objacoord_infinit.cbf", {2029, 0}},
      {"scip_sdp/readerrors/psdvar_wrongorder.cbf", {2003, 28}},
      {"scip_sdp/readerrors/fgets_nocontent.cbf", {2003, 4}},
      {"scip_sdp/readerrors/hcoord_nononztotal.cbf", {2029, 20}},
      {"scip_sdp/readerrors/con_wrongtype.cbf", {2029, 20}},
      {"scip_sdp/readerrors/int_wrongorder.cbf", {2003, 9}},
      {"scip_sdp/readerrors/bcoord_infinity.cbf", {2029, 0}},
      {"scip_sdp/unittests/nopsdcons.cbf", {2029, 41}},
      {"scip_sdp/unittests/example_small_L-.cbf", {2029, 0}},
      {"scip_sdp/unittests/nolincons_primal.cbf", {2029, 35}},
      {"scip_sdp/unittests/example_small_L+.cbf", {2029, 0}},
      {"scip_sdp/unittests/nolincons_dual.cbf", {2029, 50}},
  };
  const bool coneReady = cone_loader_ready();
  for (const std::string &path : all) {
    const std::string name = path.substr(root.size() + 1);
    Fixture f;
    const int rc = VQreadCBFFile(f.model, path.c_str());
    auto r = refused.find(name);
    auto l = loaded.find(name);
    if (conic.count(name)) {
      if (!coneReady) {
        EXPECT_EQ(rc, 2029) << name;
      } else {
        EXPECT_EQ(rc, 0) << name;
        EXPECT_GE(f.model->nCones, 1) << name;
      }
    } else if (r != refused.end()) {
      EXPECT_EQ(rc, r->second.first) << name;
      EXPECT_EQ(f.error_line(), r->second.second) << name;
    } else if (l != loaded.end()) {
      if (l->second.cones > 0 && !coneReady) {
        EXPECT_EQ(rc, 2029) << name;
        continue;
      }
      ASSERT_EQ(rc, 0) << name;
      EXPECT_EQ(f.model->nCons, l->second.rows) << name;
      EXPECT_EQ(f.model->nVars, l->second.cols) << name;
      EXPECT_EQ(f.model->nCones, l->second.cones) << name;
    } else {
      ADD_FAILURE() << name << " is in neither table: rc " << rc << " line " << f.error_line() << " rows "
                    << f.model->nCons << " cols " << f.model->nVars << " cones " << f.model->nCones;
    }
  }
}
