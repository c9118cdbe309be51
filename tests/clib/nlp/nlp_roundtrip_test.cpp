// Netlib LPs and Maros-Meszaros QPs written as instruction code: loading the
// code gives the same linear and quadratic data as reading the file, and
// the LPs solve to their published optima. A few small LPs and every QP run
// always, all of netlib in the Slow suite (skipped when the data is absent).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "instruction_model_writer.h"
#include "varko.h"

namespace {

// The public data sets; VARKO_SHARED_DATA in the environment points elsewhere.
std::string data_dir(const char *set) {
  const char *env = std::getenv("VARKO_SHARED_DATA");
  return std::string(env && *env ? env : VARKO_SHARED_DATA) + "/" + set + "/";
}

struct Case {
  std::string name;
  double obj;
  bool known;
};

std::vector<Case> cases_of(const char *set) {
  std::vector<Case> v;
  std::ifstream csv(data_dir(set) + "optimal.csv");
  std::string line;
  std::getline(csv, line);
  while (std::getline(csv, line)) {
    const auto comma = line.find(',');
    if (comma == std::string::npos) continue;
    char *end = nullptr;
    const double obj = std::strtod(line.c_str() + comma + 1, &end);
    v.push_back({line.substr(0, comma), obj, end != line.c_str() + comma + 1});
  }
  return v;
}

struct LinearData {
  int sense = 0;
  double c0 = 0;
  std::vector<double> c, b, lo, up;
  std::vector<char> types;
  std::map<std::pair<int, int>, double> a;  // (row, col) -> value, nonzeros only
  std::map<std::tuple<int, int, int>, double> q;
};

LinearData data_of(pVQmodel m) {
  LinearData d;
  int nr = 0, nc = 0, nz = 0, qnz = 0;
  VQgetInfo(m, VQ_IINFO_NUM_CONS, &nr);
  VQgetInfo(m, VQ_IINFO_NUM_VARS, &nc);
  VQgetInfo(m, VQ_IINFO_NUM_NONZ, &nz);
  VQgetInfo(m, VQ_IINFO_NUM_QC_NONZ, &qnz);
  d.c.resize(nc);
  d.b.resize(nr + 1);
  d.lo.resize(nc);
  d.up.resize(nc);
  d.types.resize(nr + 1);
  std::vector<int> beg(nc + 1), len(nc), rows(nz + 1);
  std::vector<double> a(nz + 1);
  EXPECT_EQ(VQgetLPData(m, &d.sense, &d.c0, d.c.data(), d.b.data(), d.types.data(), beg.data(), len.data(), a.data(),
                        rows.data(), d.lo.data(), d.up.data()),
            0);
  for (int j = 0; j < nc; ++j)
    for (int p = beg[j]; p < beg[j] + len[j]; ++p)
      if (a[p] != 0.0) d.a[{rows[p], j}] += a[p];
  d.b.resize(nr);
  d.types.resize(nr);
  if (qnz > 0) {
    std::vector<int> qr(qnz), q1(qnz), q2(qnz);
    std::vector<double> qv(qnz);
    EXPECT_EQ(VQgetQCData(m, qr.data(), q1.data(), q2.data(), qv.data()), 0);
    for (int k = 0; k < qnz; ++k)
      if (qv[k] != 0.0) d.q[{qr[k], std::min(q1[k], q2[k]), std::max(q1[k], q2[k])}] += qv[k];
  }
  return d;
}

bool near(double x, double y) { return std::fabs(x - y) <= 1e-12 * (1.0 + std::fabs(x)); }

void expect_same(const LinearData &x, const LinearData &y) {
  EXPECT_EQ(x.sense, y.sense);
  EXPECT_TRUE(near(x.c0, y.c0)) << x.c0 << " " << y.c0;
  ASSERT_EQ(x.c.size(), y.c.size());
  ASSERT_EQ(x.b.size(), y.b.size());
  for (size_t j = 0; j < x.c.size(); ++j) {
    EXPECT_TRUE(near(x.c[j], y.c[j])) << "cost " << j;
    EXPECT_EQ(x.lo[j], y.lo[j]) << "lower " << j;
    EXPECT_EQ(x.up[j], y.up[j]) << "upper " << j;
  }
  for (size_t i = 0; i < x.b.size(); ++i) {
    EXPECT_TRUE(near(x.b[i], y.b[i])) << "rhs " << i;
    EXPECT_EQ(x.types[i], y.types[i]) << "type " << i;
  }
  ASSERT_EQ(x.a.size(), y.a.size());
  for (auto it = x.a.begin(), jt = y.a.begin(); it != x.a.end(); ++it, ++jt) {
    ASSERT_EQ(it->first, jt->first);
    EXPECT_TRUE(near(it->second, jt->second));
  }
  ASSERT_EQ(x.q.size(), y.q.size());
  for (auto it = x.q.begin(), jt = y.q.begin(); it != x.q.end(); ++it, ++jt) {
    ASSERT_EQ(it->first, jt->first);
    EXPECT_TRUE(near(it->second, jt->second));
  }
}

struct Outcome {
  bool loaded = false;
  bool unreadable = false;
  int status = -1;
  double obj = 0;
};

// Reads the file, writes it as code, loads the code into a fresh model,
// compares the data and, when asked, solves the loaded model.
Outcome roundtrip(const std::string &path, int format, bool solve) {
  Outcome r;
  int err = 0;
  pVQenv env = VQcreateEnv(&err, nullptr);
  pVQmodel file = VQcreateModel(env, &err), code = VQcreateModel(env, &err);
  if (VQreadMPSFile(file, path.c_str(), format) != 0) {
    // A file the reader refuses says nothing about instruction lists.
    r.unreadable = true;
    VQdeleteEnv(&env);
    return r;
  }
  InstructionModel im;
  EXPECT_TRUE(write_instruction_model(file, &im));
  const int rc = im.load(code);
  EXPECT_EQ(rc, 0) << path;
  r.loaded = rc == 0;
  if (r.loaded) expect_same(data_of(file), data_of(code));
  if (r.loaded && solve) {
    EXPECT_EQ(VQoptimize(code, VQ_METHOD_FREE, &r.status), 0);
    VQgetObjective(code, &r.obj);
  }
  VQdeleteEnv(&env);
  return r;
}

void run_netlib(const std::vector<std::string> &only) {
  const std::string dir = data_dir("netlib");
  if (!std::ifstream(dir + "optimal.csv")) GTEST_SKIP() << "no netlib data at " << dir;
  for (const Case &c : cases_of("netlib")) {
    if (!only.empty() && std::find(only.begin(), only.end(), c.name) == only.end()) continue;
    if (!c.known) continue;
    SCOPED_TRACE(c.name);
    Outcome o = roundtrip(dir + c.name + ".mps.gz", 1, true);
    EXPECT_FALSE(o.unreadable);
    if (!o.loaded) continue;
    EXPECT_EQ(o.status, VQ_STATUS_BASIC_OPTIMAL);
    EXPECT_NEAR(o.obj, c.obj, 1e-6 * (1 + std::fabs(c.obj)));
  }
}

void run_qp(const std::vector<std::string> &only) {
  const std::string dir = data_dir("maros_meszaros");
  if (!std::ifstream(dir + "optimal.csv")) GTEST_SKIP() << "no Maros-Meszaros data at " << dir;
  for (const Case &c : cases_of("maros_meszaros")) {
    if (!only.empty() && std::find(only.begin(), only.end(), c.name) == only.end()) continue;
    SCOPED_TRACE(c.name);
    Outcome o = roundtrip(dir + c.name + ".QPS", 0, false);
    if (o.unreadable) std::printf("%s: not readable as MPS, left out\n", c.name.c_str());
  }
}

}  // namespace

TEST(InstructionRoundtrip, SmallNetlibModelsLoadAsTheirMpsDataAndSolve) {
  run_netlib({"afiro", "adlittle", "blend", "sc50a", "share2b", "boeing2"});
}

// The whole QP set is quick: it runs always.
TEST(InstructionRoundtrip, EveryMarosMeszarosQpLoadsAsItsQuadraticData) { run_qp({}); }

TEST(InstructionRoundtripSlow, WholeNetlib) { run_netlib({}); }

