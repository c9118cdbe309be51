// Rows added to a loaded model: a netlib model extended with a row and an
// objective term equals the MPS model with them; additions to existing
// rows, added numbers and variables; malformed additions leave the model as
// it was.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "../common/env_fixture.h"
#include "clib/base/model.h"
#include "clib/nlp/instruction_codes.h"
#include "model_data_compare.h"
#include "varko.h"

namespace {

using namespace model_data;

double solve(pVQmodel m) {
  int status = -1;
  double obj = 0;
  EXPECT_EQ(VQoptimize(m, VQ_METHOD_FREE, &status), 0);
  EXPECT_EQ(status, VQ_STATUS_BASIC_OPTIMAL);
  VQgetObjective(m, &obj);
  return obj;
}

// min x0 + x1 with x0 + x1 >= 2, x0 - x1 <= 1, 0 <= x <= 10.
void small_lp(pVQmodel m) {
  double c[] = {1, 1}, b[] = {2, 1}, a[] = {1, 1, 1, -1}, lo[] = {0, 0}, up[] = {10, 10};
  int beg[] = {0, 2, 4}, rows[] = {0, 1, 0, 1};
  char types[] = "GL";
  ASSERT_EQ(VQloadLPData(m, 2, 2, 1, 0.0, c, b, types, 4, beg, nullptr, a, rows, lo, up), 0);
}

}  // namespace

TEST(AddInstruct, NetlibWithARowAndAnObjectiveTermEqualsTheMpsModelWithThem) {
  const std::string dir = data_dir("netlib");
  if (!std::ifstream(dir + "optimal.csv")) GTEST_SKIP() << "no netlib data at " << dir;
  for (const char *name : {"afiro", "sc50a", "adlittle"}) {
    SCOPED_TRACE(name);
    TestEnv t;
    pVQmodel a = t.model(), b = t.model();
    const std::string path = dir + name + ".mps.gz";
    ASSERT_EQ(VQreadMPSFile(a, path.c_str(), 1), 0);
    ASSERT_EQ(VQreadMPSFile(b, path.c_str(), 1), 0);
    // Objective + 1.5 x2; new row x0 + x1 - 100 <= 0.
    int code[] = {EP_PUSH_VAR, 2, EP_PUSH_NUM, 0, EP_MULTIPLY,
                  EP_PUSH_VAR, 0, EP_PUSH_VAR, 1, EP_PLUS, EP_PUSH_NUM, 1, EP_MINUS};
    double nums[] = {1.5, 100};
    int objBeg = 0, objLen = 5, conBeg = 5, conLen = 8;
    char type[] = "L";
    ASSERT_EQ(VQaddInstruct(a, 1, 1, 0, 2, nullptr, type, nullptr, code, 13, nullptr, nums, nullptr, &objBeg, &objLen,
                            &conBeg, &conLen, nullptr, nullptr),
              0);
    double c2 = 0;
    ASSERT_EQ(VQgetLPVariableDataj(b, 2, nullptr, &c2, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    int var2 = 2;
    double newC = c2 + 1.5;
    ASSERT_EQ(VQmodifyObjective(b, 1, &var2, &newC), 0);
    int rowBeg[] = {0, 2}, cols[] = {0, 1};
    double coef[] = {1, 1}, rhs[] = {100};
    ASSERT_EQ(VQaddConstraints(b, 1, type, nullptr, rowBeg, coef, cols, rhs), 0);
    expect_same(data_of(b), data_of(a));
    EXPECT_NEAR(solve(a), solve(b), 1e-7 * (1 + std::fabs(solve(b))));
  }
}

TEST(AddInstruct, ExtendsRowsAddsVariablesAndRebasesNumbers) {
  TestEnvModel t;
  pVQmodel m = t.model;
  small_lp(m);
  // Row 0 gets + 2 x2 and + x2 (two additions, argument order); x2 is new
  // with bounds [2, 4]; numbers: the added 2.0 is operand 0; -6 stays 1.
  int code[] = {EP_PUSH_VAR, 2, EP_PUSH_NUM, 0, EP_MULTIPLY, EP_PUSH_VAR, 2, EP_PUSH_NUM, -6, EP_MULTIPLY};
  int rowMap[] = {0, 0}, conBeg[] = {0, 5}, conLen[] = {5, 5};
  double nums[] = {2.0}, lo[] = {2}, up[] = {4};
  char vtype[] = "C";
  ASSERT_EQ(VQaddInstruct(m, 2, 0, 1, 1, nullptr, nullptr, vtype, code, 10, rowMap, nums, nullptr, nullptr, nullptr,
                          conBeg, conLen, lo, up),
            0);
  LinearData d = data_of(m);
  ASSERT_EQ(d.c.size(), 3u);
  EXPECT_DOUBLE_EQ((d.a[{0, 2}]), 3.0);
  EXPECT_EQ(d.a.count({1, 2}), 0u);
  EXPECT_DOUBLE_EQ(d.lo[2], 2.0);
  EXPECT_DOUBLE_EQ(d.up[2], 4.0);
  // x2 >= 2 contributes 6 to row 0, so x0 + x1 >= -4 is slack: optimum 0.
  EXPECT_NEAR(solve(m), 0.0, 1e-9);
  // A new binary variable with bounds [0, 3] is loaded as integer.
  int code2[] = {EP_PUSH_VAR, 3};
  int conBeg2 = 0, conLen2 = 2;
  char ctype[] = "L", btype[] = "B";
  double lo2 = 0, up2 = 3;
  ASSERT_EQ(VQaddInstruct(m, 1, 0, 1, 0, nullptr, ctype, btype, code2, 2, nullptr, nullptr, nullptr, nullptr, nullptr,
                          &conBeg2, &conLen2, &lo2, &up2),
            0);
  char types[5] = {};
  ASSERT_EQ(VQgetVarType(m, types), 0);
  EXPECT_EQ(types[3], 'I');
}

TEST(AddInstruct, MalformedAdditionsLeaveTheModelUnchanged) {
  TestEnvModel t;
  pVQmodel m = t.model;
  small_lp(m);
  const LinearData before = data_of(m);
  const double objBefore = solve(m);
  int good[] = {EP_PUSH_VAR, 0, EP_PUSH_VAR, 1, EP_PLUS};
  int bad[] = {EP_PUSH_VAR, 0, EP_PLUS};
  char L[] = "L";
  struct Case {
    const char *what;
    int *code;
    int nInstruct;
    int rowMap;  // -9: no row map
    char *types;
    int beg, len, sense;
    int expect;
  };
  const Case cases[] = {
      {"row map -2", good, 5, -2, L, 0, 5, 1, 2012},
      {"row map past the rows", good, 5, 2, L, 0, 5, 1, 2012},
      {"new row without types", good, 5, -9, nullptr, 0, 5, 1, 2010},
      {"code too short", good, 4, -9, L, 0, 5, 1, 2065},
      {"negative length", good, 5, -9, L, 0, -1, 1, 2065},
      {"row outside the code", good, 5, -9, L, 3, 5, 1, 2065},
      {"objective sense 0", good, 5, -9, L, 0, 5, 0, 2007},
      {"bad row type", good, 5, -9, const_cast<char *>("X"), 0, 5, 1, 2004},
      {"syntax error", bad, 3, -9, L, 0, 3, 1, 2067},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int rowMap = c.rowMap, beg = c.beg, len = c.len, sense = c.sense;
    const int rc = VQaddInstruct(m, 1, 0, 0, 0, &sense, c.types, nullptr, c.code, c.nInstruct,
                                 c.rowMap == -9 ? nullptr : &rowMap, nullptr, nullptr, nullptr, nullptr, &beg, &len,
                                 nullptr, nullptr);
    EXPECT_EQ(rc, c.expect);
    expect_same(before, data_of(m));
    EXPECT_EQ(m->nInstrLoaded, 0);
  }
  // The syntax error names the new row (index 2) as the error row.
  int row = -1;
  EXPECT_EQ(VQgetErrorRowIndex(m, &row), 0);
  EXPECT_EQ(row, 2);
  EXPECT_NEAR(solve(m), objBefore, 1e-9);
  // Nothing to add: 0 at once; no model, no data, cones.
  EXPECT_EQ(VQaddInstruct(m, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr, nullptr),
            0);
  int beg = 0, len = 5;
  EXPECT_EQ(VQaddInstruct(nullptr, 1, 0, 0, 0, nullptr, L, nullptr, good, 5, nullptr, nullptr, nullptr, nullptr,
                          nullptr, &beg, &len, nullptr, nullptr),
            2010);
  TestEnvModel empty;
  EXPECT_EQ(VQaddInstruct(empty.model, 1, 0, 0, 0, nullptr, L, nullptr, good, 5, nullptr, nullptr, nullptr, nullptr,
                          nullptr, &beg, &len, nullptr, nullptr),
            2031);
  char coneType[] = "Q";
  int coneBeg[] = {0, 2}, coneCols[] = {0, 1};
  ASSERT_EQ(VQloadConeData(m, 1, coneType, nullptr, coneBeg, coneCols), 0);
  EXPECT_EQ(VQaddInstruct(m, 1, 0, 0, 0, nullptr, L, nullptr, good, 5, nullptr, nullptr, nullptr, nullptr, nullptr,
                          &beg, &len, nullptr, nullptr),
            2029);
}
