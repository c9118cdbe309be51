// Quadratic loader: term layout, pair merging, refusals and the convexity
// flag, read back through the public getters.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model_fixture.h"
#include "clib/base/model_nonlinear.h"

namespace {

struct Terms {
  std::vector<int> r, a, b;
  std::vector<double> c;
  int load(Model *m) {
    return VQloadQCData(m, (int)r.size(), r.data(), a.data(), b.data(), c.data());
  }
};

struct Stored {
  std::vector<int> r, a, b;
  std::vector<double> c;
};

Stored read_all(Model *m) {
  int n = 0;
  VQgetDimensions(m, nullptr, nullptr, nullptr, nullptr, &n, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  Stored s;
  s.r.resize(n);
  s.a.resize(n);
  s.b.resize(n);
  s.c.resize(n);
  EXPECT_EQ(VQgetQCData(m, s.r.data(), s.a.data(), s.b.data(), s.c.data()), 0);
  return s;
}

int convex(Model *m) {
  int v = -1;
  VQgetModelIntParameter(m, VQ_IPARAM_NLP_CONVEX, &v);
  return v;
}

}  // namespace

class QuadLoadTest : public ModelTest {};

TEST_F(QuadLoadTest, MergesRepeatedPairsIntoTheirAverage) {
  loaded();
  struct Case {
    Terms in;
    Stored want;
  } cases[] = {
      // (1,2) and (2,1) are one pair: average of 4 and 4.
      {{{0, 0}, {1, 2}, {2, 1}, {4.0, 4.0}}, {{0}, {1}, {2}, {4.0}}},
      {{{0, 0}, {1, 1}, {2, 2}, {4.0, 2.0}}, {{0}, {1}, {2}, {3.0}}},
      // Zero terms are not stored; pairs averaging to zero vanish.
      {{{1, 1, 1}, {0, 3, 0}, {0, 3, 0}, {0.0, 1.0, 0.0}}, {{1}, {3}, {3}, {1.0}}},
      {{{1, 1}, {0, 0}, {1, 1}, {2.0, -2.0}}, {{}, {}, {}, {}}},
  };
  for (auto &cs : cases) {
    ASSERT_EQ(cs.in.load(model), 0);
    Stored s = read_all(model);
    EXPECT_EQ(s.r, cs.want.r);
    EXPECT_EQ(s.a, cs.want.a);
    EXPECT_EQ(s.b, cs.want.b);
    EXPECT_EQ(s.c, cs.want.c);
  }
}

TEST_F(QuadLoadTest, RowsAscendingObjectiveFirstAndGroupedByFirstColumn) {
  loaded();
  // Row 1 terms: (2,3) (0,1) (2,2) (0,0); grouped: 2-group first.
  Terms t{{1, -1, 1, 1, 1, 0}, {3, 0, 0, 2, 0, 1}, {2, 0, 1, 2, 0, 1}, {1, 2, 3, 4, 5, 6}};
  ASSERT_EQ(t.load(model), 0);
  Stored s = read_all(model);
  EXPECT_EQ(s.r, (std::vector<int>{-1, 0, 1, 1, 1, 1}));
  EXPECT_EQ(s.a, (std::vector<int>{0, 1, 2, 2, 0, 0}));
  EXPECT_EQ(s.b, (std::vector<int>{0, 1, 3, 2, 1, 0}));
  EXPECT_EQ(s.c, (std::vector<double>{2, 6, 1, 4, 3, 5}));
  int n = 0;
  std::vector<int> a(4), b(4);
  std::vector<double> c(4);
  ASSERT_EQ(VQgetQCDatai(model, 1, &n, a.data(), b.data(), c.data()), 0);
  EXPECT_EQ(n, 4);
  ASSERT_EQ(VQgetQCDatai(model, 2, &n, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(model->nNLPvars, 4);
  EXPECT_EQ(convex(model), 1);
}

TEST_F(QuadLoadTest, EqualityRowClearsConvexity) {
  loaded();
  Terms t{{2}, {0}, {0}, {1.0}};
  ASSERT_EQ(t.load(model), 0);
  EXPECT_EQ(convex(model), 0);
  Terms u{{-1}, {0}, {0}, {1.0}};
  ASSERT_EQ(u.load(model), 0);  // a reload replaces the terms
  EXPECT_EQ(convex(model), 1);
  EXPECT_EQ(read_all(model).r, (std::vector<int>{-1}));
}

TEST_F(QuadLoadTest, RefusedInputLeavesTheTermsAsTheyWere) {
  loaded();
  Terms good{{0}, {0}, {1}, {1.5}};
  ASSERT_EQ(good.load(model), 0);
  struct Case {
    Terms t;
    int rc;
  } cases[] = {
      {{{3}, {0}, {0}, {1.0}}, 2052},
      {{{-2}, {0}, {0}, {1.0}}, 2052},
      {{{0}, {4}, {0}, {1.0}}, 2049},
      {{{0}, {0}, {-1}, {1.0}}, 2049},
      {{{0}, {0}, {0}, {NAN}}, 2025},
  };
  for (auto &cs : cases) {
    EXPECT_EQ(cs.t.load(model), cs.rc);
    Stored s = read_all(model);
    ASSERT_EQ(s.c.size(), 1u);
    EXPECT_EQ(s.c[0], 1.5);
  }
  EXPECT_EQ(VQloadQCData(nullptr, 0, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(VQloadQCData(nullptr, 1, good.r.data(), good.a.data(), good.b.data(), good.c.data()), 2010);
  EXPECT_EQ(VQloadQCData(model, 1, good.r.data(), nullptr, good.b.data(), good.c.data()), 2010);
}

TEST_F(QuadLoadTest, RefusedOnAModelWithCones) {
  loaded();
  char types[] = {'Q'};
  int beg[] = {0, 2}, cols[] = {0, 1};
  ASSERT_EQ(VQloadConeData(model, 1, types, nullptr, beg, cols), 0);
  Terms t{{0}, {0}, {0}, {1.0}};
  EXPECT_EQ(t.load(model), 2030);
}

TEST_F(QuadLoadTest, LoadMarksTheSolutionStale) {
  loaded();
  ASSERT_EQ(VQallocateSolution(model), 0);
  model->sol->model_status = VQ_STATUS_OPTIMAL;
  model->sol->nSolStatus = VQ_STATUS_OPTIMAL;
  Terms t{{-1}, {0}, {0}, {1.0}};
  ASSERT_EQ(t.load(model), 0);
  EXPECT_EQ(model->sol->model_status, VQ_STATUS_LOADED);
  EXPECT_EQ(model->sol->nSolStatus, VQ_STATUS_UNKNOWN);
}
