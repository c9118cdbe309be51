// Test fixture of the model-store suites: an environment with its parameter
// blocks, a ready mutex and one empty model, and a small linear model builder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/params.h"
#include "../common/env_fixture.h"

// A 3-row, 4-column LP:
//   min  x0 + 2x1 + 3x2 + 4x3 + 0.5
//   r0:  x0 + x1            >= 1
//   r1:       x1 + x2 + x3  <= 10
//   r2:  x0      + 2x2      =  4
struct SmallLP {
  int nCons = 3, nVars = 4;
  std::vector<double> c{1, 2, 3, 4};
  std::vector<double> b{1, 10, 4};
  std::vector<char> types{'G', 'L', 'E'};
  std::vector<int> starts{0, 2, 4, 6, 7};
  std::vector<int> rows{0, 2, 0, 1, 1, 2, 1};
  std::vector<double> vals{1, 1, 1, 1, 1, 2, 1};
  std::vector<double> l{0, 0, 0, 0};
  std::vector<double> u{1e30, 1e30, 5, 1e30};
  int load(Model *m) {
    return VQloadLPData(m, nCons, nVars, 1, 0.5, c.data(), b.data(), types.data(), (int)rows.size(),
                        starts.data(), nullptr, vals.data(), rows.data(), l.data(), u.data());
  }
};

class ModelTest : public EnvModelTest {
 protected:
  Model *loaded() {
    SmallLP lp;
    EXPECT_EQ(lp.load(model), 0);
    return model;
  }
};
