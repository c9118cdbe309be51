// Small LPs for the post-solve suites, given densely and loaded column-wise,
// and a fixture with an environment and a model to solve them in.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "varko.h"
#include "../common/env_fixture.h"

struct DenseLP {
  int sense = 1;
  std::vector<double> c;
  std::vector<std::vector<double>> A;  // rows
  std::vector<double> b;
  std::string types;
  std::vector<double> l, u;
  int rows() const { return static_cast<int>(A.size()); }
  int cols() const { return static_cast<int>(c.size()); }
  int load(Model *m) const {
    std::vector<int> beg, idx;
    std::vector<double> val;
    for (int j = 0; j < cols(); ++j) {
      beg.push_back(static_cast<int>(idx.size()));
      for (int i = 0; i < rows(); ++i)
        if (A[i][j] != 0.0) {
          idx.push_back(i);
          val.push_back(A[i][j]);
        }
    }
    beg.push_back(static_cast<int>(idx.size()));
    std::vector<double> lo = l, up = u;
    if (lo.empty()) lo.assign(cols(), 0.0);
    if (up.empty()) up.assign(cols(), 1e30);
    std::vector<char> t(types.begin(), types.end());
    return VQloadLPData(m, rows(), cols(), sense, 0.0, const_cast<double *>(c.data()),
                        const_cast<double *>(b.data()), t.data(), static_cast<int>(idx.size()), beg.data(),
                        nullptr, val.data(), idx.data(), lo.data(), up.data());
  }
};

// min -x1 - x2, x1 + 2x2 <= 4, 3x1 + x2 <= 6, x >= 0; optimum (1.6, 1.2).
inline DenseLP tiny_lp() {
  DenseLP lp;
  lp.c = {-1, -1};
  lp.A = {{1, 2}, {3, 1}};
  lp.b = {4, 6};
  lp.types = "LL";
  return lp;
}

class PostsolveTest : public EnvModelTest {
 protected:
  // Loads lp into the fixture's model and solves it; returns the status.
  int solve(const DenseLP &lp, int method = VQ_METHOD_FREE) {
    EXPECT_EQ(lp.load(model), 0);
    int status = -1;
    EXPECT_EQ(VQoptimize(model, method, &status), 0);
    return status;
  }
};
