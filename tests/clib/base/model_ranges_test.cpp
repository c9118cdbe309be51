// Ranged rows: slack columns with the coefficients and bounds of each row
// type, the row types afterwards, the statistics count and the range getter.
#include <gtest/gtest.h>

#include <cstring>

#include "clib/base/model_internal.h"
#include "clib/base/model_ranges.h"
#include "clib/simplex/model_stats.h"
#include "model_fixture.h"

namespace {

class RangesTest : public ModelTest {
 protected:
  void set_ranges(std::initializer_list<double> r) {
    ASSERT_EQ(vqi_new(&model->padR, model->nConsAlloc + 1), 0);
    int i = 0;
    for (double v : r) model->padR[i++] = v;
  }
  void column(int j, int *row, double *coef, double *up) {
    int n = 0;
    char type;
    double c, l;
    ASSERT_EQ(VQgetLPVariableDataj(model, j, &type, &c, &l, up, &n, row, coef), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(l, 0.0);
    EXPECT_EQ(c, 0.0);
  }
};

TEST_F(RangesTest, GetterNeedsRangeValues) {
  double r[3];
  EXPECT_EQ(VQgetRangeData(model, r), 2009);
  EXPECT_EQ(VQgetRangeData(nullptr, r), 2010);
  loaded();
  set_ranges({0, 2.5, 0});
  EXPECT_EQ(VQgetRangeData(model, r), 0);
  EXPECT_EQ(r[1], 2.5);
}

TEST_F(RangesTest, NoRangedRowsLeavesModel) {
  loaded();
  set_ranges({0, 0, 0});
  int flags[3] = {0, 0, 1};  // a flag on an E row with R = 0 is not a range
  EXPECT_EQ(VQincorporateRanges(model, flags), 0);
  EXPECT_EQ(model->nVars, 4);
  EXPECT_EQ(model->stats->ncon_r, 0);
  EXPECT_EQ(VQincorporateRanges(model, nullptr), 0);
}

TEST_F(RangesTest, SlackPerRowType) {
  loaded();  // rows: G, L, E
  set_ranges({-3, 5, -2});
  ASSERT_EQ(VQincorporateRanges(model, nullptr), 0);
  ASSERT_EQ(model->nVars, 7);
  EXPECT_EQ(model->stats->ncon_r, 3);
  struct Expect {
    int row;
    double coef, up;
    const char *name;
  } cases[] = {{0, -1.0, 3.0, "slk00000"}, {1, 1.0, 5.0, "slk00001"}, {2, 1.0, 2.0, "slk00002"}};
  for (int k = 0; k < 3; ++k) {
    int row;
    double coef, up;
    column(4 + k, &row, &coef, &up);
    EXPECT_EQ(row, cases[k].row);
    EXPECT_EQ(coef, cases[k].coef);
    EXPECT_EQ(up, cases[k].up);
    char name[64] = "";
    if (model->pszVarNameBuf) {
      EXPECT_EQ(VQgetVariableNamej(model, 4 + k, name), 0);
      EXPECT_STREQ(name, cases[k].name);
    }
  }
  char types[3];
  ASSERT_EQ(VQgetLPData(model, nullptr, nullptr, nullptr, nullptr, types, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr),
            0);
  EXPECT_EQ(std::string(types, 3), "EEE");
}

TEST_F(RangesTest, FlaggedZeroRangeAndFreeRows) {
  loaded();
  set_ranges({0, 0, 4});
  // Row 0 (G) flagged with R = 0 gets a slack fixed at 0; an N row is skipped.
  int typeRow[1] = {1};
  char n[1] = {'N'};
  ASSERT_EQ(VQmodifyConstraintType(model, 1, typeRow, n), 0);
  model->padR[1] = 7;
  int flags[3] = {1, 1, 0};
  ASSERT_EQ(VQincorporateRanges(model, flags), 0);
  ASSERT_EQ(model->nVars, 6);
  int row;
  double coef, up;
  column(4, &row, &coef, &up);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(up, 0.0);
  column(5, &row, &coef, &up);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(coef, -1.0);  // E with R > 0: b <= a.x <= b + R
  EXPECT_EQ(up, 4.0);
  char t;
  double b;
  ASSERT_EQ(VQgetConstraintDatai(model, 1, &t, nullptr, &b), 0);
  EXPECT_EQ(t, 'N');
}

}  // namespace
