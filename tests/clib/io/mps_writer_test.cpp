// Tests of the MPS writer: number format, and round trips through the reader.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "../base/model_fixture.h"
#include "clib/base/model_objpool.h"
#include "clib/io/mps_writer.h"
#include "io_test_util.h"

TEST(FreeFmt, WidthsAndExponents) {
  struct Case {
    int width;
    double x;
    const char *text;
  } cases[] = {
      {12, 0.1, "0.1"},           {12, 1.0 / 3.0, "0.3333333333"},
      {12, 0.001, "1.0000000E-3"}, {12, 1e30, "1E30"},
      {22, 0.1, "0.10000000000000000555"}, {22, 0.001, "1.00000000000000002E-3"},
      {22, 1e30, "1.00000000000000002E30"}, {22, -1e30, "-1E30"},
      {12, 0.5, "0.5"},           {22, -5, "-5"},
  };
  char buf[64];
  for (auto &c : cases) EXPECT_STREQ(free_fmt(c.width, buf, c.x), c.text) << c.x;
  // Fixed form never gives up on a number.
  EXPECT_NE(free_fmt(12, buf, -1.2345e-300), nullptr);
  EXPECT_EQ(free_fmt(5, buf, 1.0), nullptr);
}

namespace {

void expect_same_model(Model *a, Model *b, double tol) {
  ASSERT_EQ(a->nCons, b->nCons);
  ASSERT_EQ(a->nVars, b->nVars);
  ASSERT_EQ(a->nAnnz, b->nAnnz);
  EXPECT_EQ(a->nObjSense, b->nObjSense);
  auto close = [tol](double x, double y) { return std::fabs(x - y) <= tol * (1 + std::fabs(x)); };
  for (int i = 0; i < a->nCons; ++i) {
    EXPECT_EQ(a->pszConTypes[i], b->pszConTypes[i]);
    EXPECT_TRUE(close(a->padB[i], b->padB[i])) << i;
  }
  for (int j = 0; j < a->nVars; ++j) {
    EXPECT_TRUE(close(a->padC[j], b->padC[j])) << j;
    EXPECT_TRUE(close(a->padL[j], b->padL[j])) << j;
    EXPECT_TRUE(close(a->padU[j], b->padU[j])) << j;
    int la = a->panAcols[j], lb = b->panAcols[j];
    ASSERT_EQ(la, lb) << j;
    for (int q = 0; q < la; ++q) {
      EXPECT_EQ(a->paiArows[a->paiAcols[j] + q], b->paiArows[b->paiAcols[j] + q]);
      EXPECT_TRUE(close(a->padAcoef[a->paiAcols[j] + q], b->padAcoef[b->paiAcols[j] + q]));
    }
  }
  EXPECT_TRUE(close(a->dObjConst, b->dObjConst));
}

}  // namespace

TEST(MpsRoundTrip, NetlibThroughFreeAndFixed) {
  std::string dir = std::string(VARKO_SHARED_DATA) + "/netlib/";
  const char *names[] = {"afiro", "adlittle", "boeing1", "e226", "grow7", "sc50a", "stair", "degen2"};
  if (!std::ifstream(dir + "afiro.mps.gz")) GTEST_SKIP() << "no netlib data";
  for (const char *name : names) {
    TestEnv te;
    int rc = 0;
    Model *orig = VQcreateModel(te.env, &rc);
    ASSERT_EQ(VQreadMPSFile(orig, (dir + name + ".mps.gz").c_str(), 1), 0) << name;
    for (int format : {0, 1}) {
      std::string out = ::testing::TempDir() + std::to_string(getpid()) + "_rt.mps";
      ASSERT_EQ(VQwriteMPSFile(orig, out.c_str(), format), 0);
      Model *back = VQcreateModel(te.env, &rc);
      // Ranged rows come back as slack columns already present: compare the
      // written model with what was read.
      ASSERT_EQ(VQreadMPSFile(back, out.c_str(), format), 0) << name << " format " << format;
      expect_same_model(orig, back, format == 0 ? 1e-15 : 1e-9);
      VQdeleteModel(&back);
    }
  }
}

// Quadratic terms, cones and sets survive write and read in both forms:
// sets by markers, and by an SOS section when a column is in two sets.
TEST(MpsRoundTrip, QuadraticConicAndSetSections) {
  const std::string head =
      "NAME          PARTS\n"
      "ROWS\n"
      " N  obj\n"
      " L  c1\n"
      " G  c2\n"
      "COLUMNS\n"
      "    x1  obj  1  c1  1\n"
      " S2 SOS 'MARKER' 'SOSORG'\n"
      "    x2  c1  1\n"
      "    x3  c2  1\n"
      "    x4  c1  1\n"
      "    SOS 'MARKER' 'SOSEND'\n"
      "    x5  c2  1\n"
      "RHS\n"
      "    rhs  c1  10  c2  1\n"
      "BOUNDS\n"
      " UP bnd  x1  4\n";
  const std::string sos =
      "SOS\n"
      " S1 s\n"
      "    x4\n"
      "    x5\n";
  const std::string tail =
      "QUADOBJ\n"
      "    x1  x1  2\n"
      "    x2  x1  -0.5\n"
      "QCMATRIX c2\n"
      "    x3  x3  1\n"
      "CSECTION  k1  0.0  RQUAD\n"
      "    x6\n"
      "    x7\n"
      "    x8\n"
      "CSECTION  k2  0.0  PEXP\n"
      "    x9\n"
      "    x10\n"
      "    x11\n"
      "ENDATA\n";
  const std::string in = ::testing::TempDir() + std::to_string(getpid()) + "_parts.mps";
  const std::string out = ::testing::TempDir() + std::to_string(getpid()) + "_parts_rt.mps";
  for (bool twoSets : {false, true}) {
    std::ofstream(in) << head << (twoSets ? sos : "") << tail;
    TestEnv te;
    int rc = 0;
    Model *orig = VQcreateModel(te.env, &rc);
    ASSERT_EQ(VQreadMPSFile(orig, in.c_str(), 0), 0);
    ASSERT_EQ(orig->nSETS, twoSets ? 2 : 1);
    ASSERT_EQ(orig->nQCnnz, 3);
    ASSERT_EQ(orig->nCones, 2);
    for (int format : {0, 1}) {
      ASSERT_EQ(VQwriteMPSFile(orig, out.c_str(), format), 0);
      Model *back = VQcreateModel(te.env, &rc);
      ASSERT_EQ(VQreadMPSFile(back, out.c_str(), format), 0) << "format " << format << " two sets " << twoSets;
      io_expect_same_model(orig, back, format == 0 ? 1e-15 : 1e-9, "parts");
      VQdeleteModel(&back);
    }
    VQdeleteModel(&orig);
  }
  unlink(in.c_str());
  unlink(out.c_str());
}

// A maximisation written with flipped signs carries negated objective
// quadratic terms; constraint terms keep theirs.
TEST(MpsRoundTrip, FlippedMaximisationNegatesObjectiveTerms) {
  const std::string in = ::testing::TempDir() + std::to_string(getpid()) + "_max.mps";
  const std::string out = ::testing::TempDir() + std::to_string(getpid()) + "_max_rt.mps";
  std::ofstream(in) << "NAME\nOBJSENSE\n    MAX\nROWS\n N  obj\n L  c1\nCOLUMNS\n    x1  obj  1  c1  1\n"
                       "    x2  c1  1\nRHS\nQUADOBJ\n    x1  x2  3\nQCMATRIX c1\n    x2  x2  4\nENDATA\n";
  TestEnv te;
  int rc = 0;
  Model *orig = VQcreateModel(te.env, &rc);
  ASSERT_EQ(VQreadMPSFile(orig, in.c_str(), 0), 0);
  ASSERT_EQ(VQwriteMPSFile(orig, out.c_str(), 0), 0);  // default style: flipped signs
  Model *back = VQcreateModel(te.env, &rc);
  ASSERT_EQ(VQreadMPSFile(back, out.c_str(), 0), 0);
  EXPECT_EQ(back->nObjSense, 1);
  ASSERT_EQ(back->nQCnnz, 2);
  EXPECT_DOUBLE_EQ(back->padQCcoef[0], -3.0);
  EXPECT_DOUBLE_EQ(back->padQCcoef[1], 4.0);
  VQdeleteModel(&back);
  VQdeleteModel(&orig);
  unlink(in.c_str());
  unlink(out.c_str());
}

namespace {

// One fixed-form line, each field in its columns (numbers right-aligned).
std::string fixed_line(const char *f1, const char *f2, const char *f3 = "", const char *f4 = "",
                       const char *f5 = "", const char *f6 = "") {
  char b[128];
  std::snprintf(b, sizeof b, " %-2s %-8s  %-8s  %12s   %-8s  %12s", f1, f2, f3, f4, f5, f6);
  std::string t(b);
  t.erase(t.find_last_not_of(' ') + 1);
  return t + "\n";
}

// A pool objective as the solves see it: its coefficients in minimising
// form, whatever the sense of the model and of the objective.
struct PoolObj {
  int rank;
  double weight, absTol, relTol;
  std::vector<double> minCoef;
};

std::vector<PoolObj> pool_of(Model *m) {
  std::vector<PoolObj> out;
  const ObjPoolList *l = vqi_get_objpool_t(m);
  for (int k = 0; l && k < l->nCount; ++k) {
    PoolObj o{};
    double v = 0;
    EXPECT_EQ(VQgetObjPoolParam(m, k, VQ_IINFO_OBJRANK, &v), 0);
    o.rank = static_cast<int>(v);
    EXPECT_EQ(VQgetObjPoolParam(m, k, VQ_DINFO_OBJWEIGHT, &o.weight), 0);
    EXPECT_EQ(VQgetObjPoolParam(m, k, VQ_DINFO_OBJABSTOL, &o.absTol), 0);
    EXPECT_EQ(VQgetObjPoolParam(m, k, VQ_DINFO_OBJRELTOL, &o.relTol), 0);
    for (int j = 0; j < m->nVars; ++j) o.minCoef.push_back(l->entries[k].padCoef[j] * m->nObjSense);
    out.push_back(o);
  }
  return out;
}

void expect_same_pool(const std::vector<PoolObj> &a, const std::vector<PoolObj> &b, const std::string &what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  auto near = [](double x, double y) { return std::fabs(x - y) <= 1e-6 * std::max(1.0, std::fabs(x)); };
  for (size_t k = 0; k < a.size(); ++k) {
    EXPECT_EQ(a[k].rank, b[k].rank) << what << " obj " << k;
    EXPECT_TRUE(near(a[k].weight, b[k].weight)) << what << " obj " << k;
    EXPECT_TRUE(near(a[k].absTol, b[k].absTol)) << what << " obj " << k;
    EXPECT_TRUE(near(a[k].relTol, b[k].relTol)) << what << " obj " << k;
    ASSERT_EQ(a[k].minCoef.size(), b[k].minCoef.size()) << what;
    for (size_t j = 0; j < a[k].minCoef.size(); ++j)
      EXPECT_DOUBLE_EQ(a[k].minCoef[j], b[k].minCoef[j]) << what << " obj " << k << " col " << j;
  }
}

}  // namespace

// N rows with pool attributes become the model's pool objectives (the
// objective row's attributes go to objective 0, rows without a rank or
// with a negative one add nothing); the writer carries them as extra N
// rows that read back to the same pool, in either form.
TEST(MpsRoundTrip, ObjectivePoolRows) {
  const std::string freeText =
      "NAME          POOLF\n"
      "OBJSENSE\n"
      "    MAX\n"
      "ROWS\n"
      " N  COST  -1  1  0.5  0.0001\n"
      " N  PROFIT  2  3  0.25  0.01  -1\n"
      " N  SPARE\n"
      " N  WASTE  1  0  0  0.001\n"
      " N  SKIP  -3  1  1  0.5\n"
      " L  LIM1\n"
      "COLUMNS\n"
      "    X1  COST  1  LIM1  1\n"
      "    X1  PROFIT  2  WASTE  -1\n"
      "    X1  SPARE  7  SKIP  9\n"
      "    X2  COST  2  LIM1  1\n"
      "    X2  WASTE  4\n"
      "    X3  PROFIT  5\n"
      "RHS\n"
      "    RHS  LIM1  4\n"
      "BOUNDS\n"
      " UP BND  X3  1\n"
      "ENDATA\n";
  const std::string fixedText = "NAME          POOLX\nROWS\n" + fixed_line("N", "COST", "-1", "2", "0.125", "1E-5") +
                                fixed_line("N", "OBJB", "1", "0.5", "1E-3", "0.02") +
                                fixed_line("N", "OBJC", "4") + fixed_line("E", "ROW1") + "COLUMNS\n" +
                                fixed_line("", "X1", "COST", "1", "ROW1", "1") + fixed_line("", "X1", "OBJB", "3") +
                                fixed_line("", "X2", "OBJC", "-2", "ROW1", "1") + fixed_line("", "X2", "OBJB", "1") +
                                "RHS\n" + fixed_line("", "RHS", "ROW1", "2") + "ENDATA\n";
  const double eps = 2.220446049250313e-16;
  struct Case {
    const std::string *text;
    int readFormat;
    std::vector<PoolObj> expect;  // minimising coefficients
  } cases[] = {
      {&freeText, 0,
       {{-1, 1, 0.5, 1e-4, {-1, -2, 0}}, {2, 3, 0.25, 0.01, {-2, 0, -5}}, {1, 0, 0, 0.001, {-1, 4, 0}}}},
      {&fixedText, 1, {{-1, 2, 0.125, 1e-5, {1, 0}}, {1, 0.5, 1e-3, 0.02, {3, 1}}, {4, 0, 0, eps, {0, -2}}}},
  };
  const std::string in = ::testing::TempDir() + std::to_string(getpid()) + "_pool.mps";
  const std::string out = ::testing::TempDir() + std::to_string(getpid()) + "_pool_rt.mps";
  for (const Case &c : cases) {
    std::ofstream(in) << *c.text;
    TestEnv te;
    int rc = 0;
    Model *orig = VQcreateModel(te.env, &rc);
    ASSERT_EQ(VQreadMPSFile(orig, in.c_str(), c.readFormat), 0) << *c.text;
    const std::vector<PoolObj> pool = pool_of(orig);
    expect_same_pool(c.expect, pool, "read " + std::to_string(c.readFormat));
    double sense = 0;
    EXPECT_EQ(VQgetObjPoolParam(orig, 2, VQ_IINFO_OBJPOOL_SENSE, &sense), 0);
    EXPECT_EQ(sense, 1.0);
    const int rows = orig->nCons;
    // Pool names become the rows' names unless another row has the name.
    ASSERT_EQ(VQsetObjPoolName(orig, 1, orig->pszConNameBuf + orig->paiConNameOff[0]), 0);
    ASSERT_EQ(VQsetObjPoolName(orig, 2, "GREEN"), 0);
    for (int format : {0, 1}) {
      const std::string what = "read " + std::to_string(c.readFormat) + " written " + std::to_string(format);
      ASSERT_EQ(VQwriteMPSFile(orig, out.c_str(), format), 0);
      EXPECT_EQ(orig->nCons, rows);
      Model *back = VQcreateModel(te.env, &rc);
      ASSERT_EQ(VQreadMPSFile(back, out.c_str(), format), 0) << what << "\n" << io_slurp(out);
      expect_same_pool(pool, pool_of(back), what);
      EXPECT_NE(io_slurp(out).find("GREEN"), std::string::npos) << what;
      EXPECT_EQ(back->nCons, rows) << what;
      VQdeleteModel(&back);
    }
    VQdeleteModel(&orig);
  }
  unlink(in.c_str());
  unlink(out.c_str());
}
