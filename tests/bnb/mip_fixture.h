// Small models for the MIP working-data tests, written as dense rows, and
// access to the MIPLIB 3 set of the shared data folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../clib/common/env_fixture.h"
#include "varko.h"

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

// The shared data folder: VARKO_SHARED_DATA from the environment when set
// (worktrees sit elsewhere than the project root), else the build's default.
inline std::string miplib_dir() {
  const char *env = std::getenv("VARKO_SHARED_DATA");
  return std::string(env && *env ? env : VARKO_SHARED_DATA) + "/miplib3/";
}
inline bool miplib_present() { return std::ifstream(miplib_dir() + "optimal.csv").good(); }

// name -> int_objective of miplib3/optimal.csv.
inline std::map<std::string, double> miplib_optima() {
  std::map<std::string, double> out;
  std::ifstream f(miplib_dir() + "optimal.csv");
  std::string line;
  std::getline(f, line);
  while (std::getline(f, line)) {
    std::stringstream ss(line);
    std::string name, obj;
    std::getline(ss, name, ',');
    std::getline(ss, obj, ',');
    try {
      out[name] = std::stod(obj);
    } catch (...) {
    }
  }
  return out;
}

// Reads one MIPLIB 3 instance into m (free form, else fixed form).
inline int read_miplib(pVQmodel m, const std::string &name) {
  std::string path = miplib_dir() + name + ".mps.gz";
  int rc = VQreadMPSFile(m, path.c_str(), 0);
  if (rc) rc = VQreadMPSFile(m, path.c_str(), 1);
  return rc;
}
