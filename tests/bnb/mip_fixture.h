// Small models for the MIP working-data tests, written as dense rows, and
// access to the MIPLIB 3 set of the shared data folder.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../clib/common/env_fixture.h"
#include "varko.h"
#include "../clib/common/data_sets.h"

struct DenseMip {
  std::vector<std::vector<double>> rows;  // coefficients per row
  std::string types;                      // row types 'L', 'G', 'E', 'N'
  std::vector<double> rhs, c, lb, ub;
  std::string vtypes;                     // 'C', 'I', 'B' per column ("" all 'C')
  int sense = 1;
};

// Loads the dense model into m; returns the code of the first failing load.
inline int load_dense(pVQmodel m, const DenseMip &d) {
  const int nr = static_cast<int>(d.rows.size());
  const int nc = static_cast<int>(d.c.size());
  std::vector<int> beg(nc + 1, 0), idx;
  std::vector<double> val;
  for (int j = 0; j < nc; ++j) {
    for (int i = 0; i < nr; ++i)
      if (d.rows[i][j] != 0.0) {
        idx.push_back(i);
        val.push_back(d.rows[i][j]);
      }
    beg[j + 1] = static_cast<int>(idx.size());
  }
  std::vector<double> c = d.c, rhs = d.rhs, lb = d.lb, ub = d.ub;
  std::string types = d.types;
  if (idx.empty()) {
    idx.push_back(0);
    val.push_back(0.0);
  }
  int rc = VQloadLPData(m, nr, nc, d.sense, 0.0, c.data(), rhs.data(), types.data(),
                        beg[nc], beg.data(), nullptr, val.data(), idx.data(), lb.data(), ub.data());
  if (rc == 0 && !d.vtypes.empty()) {
    std::string vt = d.vtypes;
    rc = VQloadVarType(m, vt.data());
  }
  return rc;
}

// max 5x0 + 4x1 + 3x2 + 7x3 s.t. 2x0 + 3x1 + x2 + 4x3 <= 6.5 and a second
// row (default x0 + x1 + x2 + x3 <= 3), x binary: the LP is fractional; with
// the default row the optimum is x = (1, 0, 0, 1), value 12.
inline DenseMip knapsack4(const std::vector<double> &row2 = {1, 1, 1, 1}, char type2 = 'L', double rhs2 = 3) {
  DenseMip d;
  d.rows = {{2, 3, 1, 4}, row2};
  d.types = std::string("L") + type2;
  d.rhs = {6.5, rhs2};
  d.c = {5, 4, 3, 7};
  d.lb = {0, 0, 0, 0};
  d.ub = {1, 1, 1, 1};
  d.vtypes = "BBBB";
  d.sense = -1;
  return d;
}

inline std::string miplib_dir() { return data_set_dir("miplib3"); }
inline bool miplib_present() { return std::ifstream(miplib_dir() + "optimal.csv").good(); }

// name -> int_objective of miplib3/optimal.csv.
inline std::map<std::string, double> miplib_optima() {
  std::map<std::string, double> out;
  for (const DataSetEntry &e : optimal_csv(miplib_dir()))
    if (e.known) out[e.name] = e.obj;
  return out;
}

// Reads one MIPLIB 3 instance into m (free form, else fixed form).
inline int read_miplib(pVQmodel m, const std::string &name) {
  std::string path = miplib_dir() + name + ".mps.gz";
  int rc = VQreadMPSFile(m, path.c_str(), 0);
  if (rc) rc = VQreadMPSFile(m, path.c_str(), 1);
  return rc;
}

struct MipSetting {
  int id;
  int value;
};

// Solves a MIPLIB 3 instance through VQsolveMIP with the given settings and
// checks the optimum.
inline void expect_optimum(const std::string &name, const std::vector<MipSetting> &settings) {
  auto opt = miplib_optima();
  ASSERT_TRUE(opt.count(name));
  TestEnvModel te;
  ASSERT_EQ(read_miplib(te.model, name), 0);
  VQsetModelDouParameter(te.model, VQ_DPARAM_MIP_TIMLIM, 300);
  for (const MipSetting &s : settings) VQsetModelIntParameter(te.model, s.id, s.value);
  int status = 0;
  ASSERT_EQ(VQsolveMIP(te.model, &status), 0) << name;
  EXPECT_EQ(status, VQ_STATUS_OPTIMAL) << name;
  double obj = 0;
  VQgetInfo(te.model, VQ_DINFO_MIP_OBJ, &obj);
  double want = opt[name];
  EXPECT_NEAR(obj, want, 1e-6 * std::max(1.0, std::fabs(want))) << name;
}
