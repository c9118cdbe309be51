// Model data getters: whole LP, rows and columns, names and lookups, counts.
#include <cstring>
#include <string>
#include <vector>

#include "clib/base/model_internal.h"
#include "model_fixture.h"

namespace {

TEST_F(ModelTest, GetLPDataDropsSpareSlots) {
  int starts[] = {0, 3, 5};
  int lens[] = {1, 2};
  int rows[] = {1, 0, 0, 0, 1};
  double vals[] = {5, 0, 0, 6, 7}, c[] = {1, 2}, b[] = {3, 4};
  char types[] = {'L', 'G'};
  double lb[2], ub[2];
  EXPECT_EQ(VQgetLPData(model, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr),
            2009);
  ASSERT_EQ(VQloadLPData(model, 2, 2, 1, 0, c, b, types, 3, starts, lens, vals, rows, nullptr, nullptr), 0);
  int s[3], l[2], r[3], sense;
  double v[3], cc[2];
  char t[2];
  ASSERT_EQ(VQgetLPData(model, &sense, nullptr, cc, nullptr, t, s, l, v, r, lb, ub), 0);
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(s[1], 1);
  EXPECT_EQ(s[2], 3);
  EXPECT_EQ(r[1], 0);
  EXPECT_EQ(v[2], 7);
  EXPECT_EQ(t[1], 'G');
  EXPECT_EQ(ub[1], 1e30);
}

TEST_F(ModelTest, RowQueriesWithPersistentCursors) {
  loaded();
  auto row = [&](int i, std::vector<int> &cols, std::vector<double> &vals) {
    int n = -1;
    cols.assign(4, -1);
    vals.assign(4, 0);
    EXPECT_EQ(VQgetLPConstraintDatai(model, i, nullptr, nullptr, &n, cols.data(), vals.data()), 0);
    cols.resize(n);
    vals.resize(n);
  };
  std::vector<int> cols;
  std::vector<double> vals;
  row(1, cols, vals);
  EXPECT_EQ(cols, (std::vector<int>{1, 2, 3}));
  row(2, cols, vals);
  EXPECT_EQ(cols, (std::vector<int>{0, 2}));
  EXPECT_EQ(vals[1], 2);
  row(0, cols, vals);  // backwards: cursors reset
  EXPECT_EQ(cols, (std::vector<int>{0, 1}));
  EXPECT_EQ(VQgetLPConstraintDatai(model, 3, nullptr, nullptr, nullptr, nullptr, nullptr), 2012);
  char type;
  double rhs, cc, lo, up;
  int n, r[3];
  double a[3];
  ASSERT_EQ(VQgetLPVariableDataj(model, 2, &type, &cc, &lo, &up, &n, r, a), 0);
  EXPECT_EQ(type, 'C');
  EXPECT_EQ(up, 5);
  EXPECT_EQ(n, 2);
  ASSERT_EQ(VQgetConstraintDatai(model, 2, &type, nullptr, &rhs), 0);
  EXPECT_EQ(type, 'E');
  EXPECT_EQ(VQgetLowerBoundj(model, 4, &lo), 2012);
}

TEST_F(ModelTest, NameLookupsAndCopies) {
  loaded();
  char nm[64];
  EXPECT_EQ(VQgetVariableNamej(model, 0, nm), 2009);  // no names yet
  int idx = 5;
  EXPECT_EQ(VQgetVariableIndex(model, "x", &idx), 2009);
  EXPECT_EQ(idx, -1);
  std::string longName(300, 'q');  // longer than any fixed buffer
  char *vars[] = {(char *)"x", (char *)longName.c_str(), (char *)"z", (char *)"w"};
  char *cons[] = {(char *)"c0", (char *)"c1", (char *)"c2"};
  ASSERT_EQ(VQloadNameData(model, nullptr, nullptr, nullptr, nullptr, nullptr, cons, vars, nullptr), 0);
  ASSERT_EQ(VQgetVariableIndex(model, longName.c_str(), &idx), 0);
  EXPECT_EQ(idx, 1);
  EXPECT_EQ(VQgetVariableIndex(model, "nope", &idx), 2068);
  EXPECT_EQ(idx, -1);
  ASSERT_EQ(VQgetConstraintIndex(model, "c2", &idx), 0);
  EXPECT_EQ(idx, 2);
  EXPECT_EQ(VQgetConstraintIndex(model, "x", &idx), 2069);
  EXPECT_EQ(VQgetConeIndex(model, "k", &idx), 2009);  // no cone names
  ASSERT_EQ(VQgetVariableIndex(model, "w", &idx), 0);  // other tables intact
  EXPECT_EQ(idx, 3);
  ASSERT_EQ(VQgetConstraintNamei(model, 1, nm), 0);
  EXPECT_STREQ(nm, "c1");
  char *vp[4];
  std::vector<char> text(400);
  char title[64];
  ASSERT_EQ(VQgetNameData(model, title, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, vp, text.data()), 0);
  EXPECT_STREQ(title, "");
  EXPECT_STREQ(vp[2], "z");
  // New names replace the lookup table.
  char *vars2[] = {(char *)"a", (char *)"b", (char *)"c", (char *)"x"};
  ASSERT_EQ(VQloadNameData(model, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, vars2, nullptr), 0);
  ASSERT_EQ(VQgetVariableIndex(model, "x", &idx), 0);
  EXPECT_EQ(idx, 3);
}

TEST_F(ModelTest, VarTypeCounts) {
  loaded();
  int c, b, g;
  ASSERT_EQ(VQgetVarTypeCount(model, &c, &b, &g), 0);
  EXPECT_EQ(c, 4);
  model->padU[1] = 1;  // an integer with bounds 0 and 1 counts as binary
  char types[] = {'B', 'I', 'I', 'C'};
  ASSERT_EQ(VQloadVarType(model, types), 0);
  ASSERT_EQ(VQgetVarTypeCount(model, &c, &b, &g), 0);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(g, 1);
  ASSERT_EQ(VQgetVarTypeCountByCons(model, &c, &b, &g), 0);
  EXPECT_EQ(c, 1);  // row 1 holds x3
  EXPECT_EQ(b, 3);  // rows 0 and 2 hold x0, rows 0 and 1 hold x1
  EXPECT_EQ(g, 2);  // rows 1 and 2 hold x2
  char out[4];
  ASSERT_EQ(VQgetVarType(model, out), 0);
  EXPECT_EQ(out[1], 'I');
  EXPECT_EQ(VQgetInstruct(model, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr),
            2009);
}

}  // namespace
