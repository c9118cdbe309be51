// The single-operator calculator: values, blamed argument positions, codes
// it does not compute, and results that are never reported finite when
// they are not.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "clib/nlp/instruction_codes.h"
#include "varko.h"

namespace {

struct Case {
  const char *what;
  int code;
  std::vector<double> args;
  int rc;
  double result;  // NaN: not checked
};

const double kUnset = -777.0;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(ComputeFunction, ValuesChecksAndCodes) {
  const Case cases[] = {
      {"sqrt of -1 blames argument 0", EP_SQRT, {-1}, 2025, 0},
      {"normal inverse with sigma -1 blames argument 2", EP_NORMINV, {0.5, 0, -1}, 2025, 2},
      {"exp at its limit", EP_EXP, {709.782712893384}, 0, std::exp(709.782712893384)},
      {"exp beyond it", EP_EXP, {710}, 2025, 0},
      {"plus is not computed here", EP_PLUS, {1, 2}, 2029, kUnset},
      {"code 1013", 1013, {1, 2}, 2029, kUnset},
      {"code 1189", 1189, {1}, 2029, kUnset},
      {"not of 0", EP_NOT, {0}, 0, 1},
      {"not of NaN", EP_NOT, {kNaN}, 0, 0},
      {"int is the floor", EP_INT, {-2.5}, 0, -3},
      {"int of an integer", EP_INT, {-3}, 0, -3},
      {"x ln x at 0", EP_LNX, {0}, 0, 0},
      {"multinv with an even count", EP_MULTINV, {6, 0.5, 0.5, 0.5, 1, 2}, 2025, 0},
      {"multinv with p outside [0, 1]", EP_MULTINV, {5, 1.5, 0.5, 0.5, 1, 2}, 0, 1e30},
      {"multinv with p = 0 as the parse folds it", EP_MULTINV, {5, 0, 0.5, 0.5, 1, 2}, 0, 0},
      {"multinv picks the bracket of p", EP_MULTINV, {5, 0.7, 0.5, 0.5, 1, 2}, 0, 2},
      {"npv of one argument", EP_NPV, {1, 0.1}, 0, 0},
      {"npv", EP_NPV, {3, 0.1, 100, 200}, 0, 100 / 1.1 + 200 / 1.21},
      {"logsumaexp with count 0", EP_LOGSUMAEXP, {0}, 2025, 0},
      {"logsumaexp with a sum at 0", EP_LOGSUMAEXP, {1, 0, 3}, 2019, kNaN},
      {"normpdf with sigma 0", EP_NORMPDF, {1, 0, 0}, 2019, kNaN},
      {"normcdf with sigma 0", EP_NORMCDF, {1, 0, 0}, 2019, kNaN},
      {"xpowdivab with b = x", EP_XPOWDIVAB, {2, 1, 2}, 2019, kNaN},
      {"cosh overflow", EP_COSH, {1000}, 2019, kNaN},
      {"lmtd", EP_LMTD, {2, 1}, 0, 1 / std::log(2.0)},
      {"lmtd of differences of mixed sign", EP_LMTD, {2, -1}, 2025, 0},
      {"fpa blames n", EP_FPA, {0.1, -1}, 2025, 1},
      {"quadratic product", EP_QUADPROD, {2, 1, 2, 3, 4, 1, 2}, 0, 1 + 5 * 2 + 4 * 4},
      {"log-gamma of 0", EP_LGM, {0}, 2019, kNaN},
      {"beta with alpha -1 blames argument 0", EP_PBT, {-1, 2, 0.5}, 2025, 0},
      {"triangular with low above high", EP_TRIAN, {2, 1, 1.5, 1.5}, 2025, 1},
      {"triangular with the mode outside", EP_TRIADENS, {0, 2, 3, 1}, 2025, 2},
      {"stable Paretian with alpha 3", EP_PSS, {3, 0.5}, 2025, 0},
      {"gamma inverse with p 2", EP_PGAINV, {1, 1, 2}, 2025, 2},
      {"binomial cumulative with n below 0", EP_PBNO, {-1, 0.5, 1}, 0, 1},
      {"binomial cumulative with p below 0", EP_PBNO, {3, -0.5, 1}, 0, 0},
  };
  for (const Case &c : cases) {
    std::vector<double> args = c.args;
    double r = kUnset;
    EXPECT_EQ(VQcomputeFunction(c.code, args.data(), &r), c.rc) << c.what;
    if (!std::isnan(c.result)) {
      EXPECT_NEAR(r, c.result, 1e-12 * (1 + std::fabs(c.result))) << c.what;
    }
    if (c.rc == 0) {
      EXPECT_TRUE(std::isfinite(r)) << c.what;
    }
  }
  double x = 1, r = kUnset;
  EXPECT_EQ(VQcomputeFunction(EP_SQRT, &x, nullptr), 2010);
  EXPECT_EQ(VQcomputeFunction(EP_SQRT, nullptr, &r), 2025);
  EXPECT_EQ(r, 0.0);
  // The random number replaces its seed by the seed's fractional part.
  double seed = -3.25;
  ASSERT_EQ(VQcomputeFunction(EP_RAND, &seed, &r), 0);
  EXPECT_EQ(seed, 0.25);
  EXPECT_GE(r, 0.0);
  EXPECT_LT(r, 1.0);
}
