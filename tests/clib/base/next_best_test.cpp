// Next-best solutions of a solved LP.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "clib/base/kkt_pool.h"
#include "clib/base/model.h"
#include "clib/simplex/simplex.h"
#include "varko.h"
#include "../common/env_fixture.h"

namespace {

struct Fx : TestEnvModel {
  std::string log;
  static void fn(pVQmodel, const char *t, void *d) { *static_cast<std::string *>(d) += t; }
  Fx() { VQsetModelLogfunc(model, fn, &log); }
  // min -x1 - x2, x1 + 2x2 <= 4, 3x1 + x2 <= rhs2, x >= 0.
  void load(double rhs2, double lb = 0) {
    double c[] = {-1, -1}, b[] = {4, rhs2}, l[] = {lb, 0}, u[] = {1e30, 1e30}, v[] = {1, 3, 2, 1};
    int st[] = {0, 2, 4}, r[] = {0, 1, 0, 1};
    char t[] = "LL";
    EXPECT_EQ(VQloadLPData(model, 2, 2, 1, 0, c, b, t, 4, st, nullptr, v, r, l, u), 0);
  }
};

}  // namespace

TEST(NextBest, UniqueOptimumHasNoAlternative) {
  Fx f;
  f.load(6);
  int st = -1;
  EXPECT_EQ(VQgetNextBestSol(f.model, &st), 2009);  // not solved yet
  ASSERT_EQ(VQoptimize(f.model, 0, nullptr), 0);
  st = -1;
  EXPECT_EQ(VQgetNextBestSol(f.model, &st), 2009);
  EXPECT_NE(f.log.find("\nAdded resident optimal solution to the solution pool."), std::string::npos);
  EXPECT_NE(f.log.find("\nNo alternative optimal solutions were found ("), std::string::npos);
  // Later calls reset the marker and answer 2009 again.
  EXPECT_EQ(VQgetNextBestSol(f.model, &st), 2009);
  EXPECT_NE(f.log.find("\nSolution pool marker has been reset..."), std::string::npos);
  double obj = 0;
  VQgetObjective(f.model, &obj);
  EXPECT_NEAR(obj, -2.8, 1e-9);
  EXPECT_EQ(VQgetNextBestSol(nullptr, &st), 2010);
}

TEST(NextBest, InfeasibleModelReportsItsStatus) {
  Fx f;
  f.load(6, 5);  // x1 >= 5 contradicts x1 + 2x2 <= 4
  ASSERT_EQ(VQoptimize(f.model, 0, nullptr), 0);
  int st = -1;
  EXPECT_EQ(VQgetNextBestSol(f.model, &st), 0);
  EXPECT_EQ(st, VQ_STATUS_INFEASIBLE);
  EXPECT_EQ(f.model->pLPObjPool, nullptr);
  VQsetModelIntParameter(f.model, VQ_IPARAM_SOLVER_MODE, VQ_SOLVER_MODE_POOLEDGE);
  st = -1;
  EXPECT_EQ(VQgetNextBestSol(f.model, &st), 0);
  EXPECT_EQ(st, VQ_STATUS_INFEASIBLE);
  EXPECT_EQ(f.model->pLPObjPool, nullptr);
}

namespace {

// sense * (x1 + x2) over x1 + x2 <= 4, 0 <= x <= 3 (min -x1-x2 or max x1+x2):
// every point of the segment (1,3)-(3,1) is optimal with value -4 or 4.
void load_face(Fx &f, int sense) {
  const double s = sense == 1 ? -1 : 1;
  double c[] = {s, s}, b[] = {4}, l[] = {0, 0}, u[] = {3, 3}, v[] = {1, 1};
  int st[] = {0, 1, 2}, r[] = {0, 0};
  char t[] = "L";
  ASSERT_EQ(VQloadLPData(f.model, 1, 2, sense, 0.5, c, b, t, 2, st, nullptr, v, r, l, u), 0);
}

void primal(Fx &f, double *x) { ASSERT_EQ(VQgetPrimalSolution(f.model, x), 0); }

}  // namespace

// The simplex reaches the pool through the store hook only while a
// next-best enumeration has the pool-lookup flag raised.
TEST(NextBest, StoreHookServesOnlyTheEnumeration) {
  Fx f;
  f.load(6);
  ASSERT_EQ(VQoptimize(f.model, 0, nullptr), 0);
  EXPECT_EQ(vqi_solpool_store_hook(f.model), nullptr);
  int st = -1;
  EXPECT_EQ(VQgetNextBestSol(f.model, &st), 2009);  // creates the pool
  ASSERT_NE(f.model->pLPObjPool, nullptr);
  EXPECT_EQ(vqi_solpool_store_hook(f.model), nullptr);
  EXPECT_EQ(vqi_solpool_count(f.model), 1);
  VQsetModelIntParameter(f.model, VQ_IPARAM_SOLPOOL_LIM, 7);
  EXPECT_EQ(vqi_solpool_limit(f.model), 7);
  f.model->nModelFlags |= kModelPoolLookup;
  SolPoolStoreFn store = vqi_solpool_store_hook(f.model);
  ASSERT_NE(store, nullptr);
  // At the kept optimal basis the current solution is the stored one.
  int isNew = -1;
  EXPECT_EQ(store(f.model, 0, 0, &isNew), 0);
  EXPECT_EQ(isNew, 0);
  EXPECT_EQ(vqi_solpool_count(f.model), 1);
  f.model->nModelFlags &= ~kModelPoolLookup;
}

// The edge method walks from the resident vertex to the other end of the
// optimal edge, then finds nothing new; the model keeps its costs and rows.
TEST(NextBest, EdgeMethodFindsTheOtherVertex) {
  for (int sense : {1, -1}) {
    SCOPED_TRACE(sense);
    Fx f;
    load_face(f, sense);
    ASSERT_EQ(VQoptimize(f.model, 0, nullptr), 0);
    double x0[2], x1[2], obj = 0;
    primal(f, x0);
    VQsetModelIntParameter(f.model, VQ_IPARAM_SOLVER_MODE, VQ_SOLVER_MODE_POOLEDGE);
    int st = -1;
    ASSERT_EQ(VQgetNextBestSol(f.model, &st), 0);
    EXPECT_EQ(st, -1);  // basic optimal: not reported
    primal(f, x1);
    EXPECT_NEAR(x1[0] + x1[1], 4, 1e-5);
    EXPECT_GT(std::fabs(x1[0] - x0[0]), 1.5);  // the other vertex
    VQgetObjective(f.model, &obj);
    EXPECT_NEAR(obj, sense == 1 ? -3.5 : 4.5, 1e-5);
    int nSol = 0;
    EXPECT_EQ(VQgetObjPoolNumSol(f.model, 0, &nSol), 0);
    EXPECT_EQ(nSol, 2);
    EXPECT_EQ(VQgetNextBestSol(f.model, &st), 2009);  // the edge has two vertices
    int rows = 0;
    VQgetInfo(f.model, VQ_IINFO_NUM_CONS, &rows);
    EXPECT_EQ(rows, 1);
    const double *c = f.model->padC;
    EXPECT_EQ(c[0], sense == 1 ? -1 : 1);
    EXPECT_EQ(f.model->dObjConst, 0.5);
    // The pool the method made for itself takes no caller objectives.
    double extra[] = {1, 0};
    EXPECT_EQ(VQaddObjPool(f.model, extra, 1, 1, -1), 2088);
  }
}

TEST(NextBest, EdgeMethodRefusesCallerObjectivePool) {
  Fx f;
  load_face(f, 1);
  double extra[] = {1, 0};
  ASSERT_EQ(VQaddObjPool(f.model, extra, 1, 1, -1), 0);
  ASSERT_EQ(VQoptimize(f.model, 0, nullptr), 0);
  VQsetModelIntParameter(f.model, VQ_IPARAM_SOLVER_MODE, VQ_SOLVER_MODE_POOLEDGE);
  int st = -1;
  EXPECT_EQ(VQgetNextBestSol(f.model, &st), 2029);
}

// The edge method's own pool with an objective removed by the caller is no
// longer the pool it made: the next call refuses it.
TEST(NextBest, EdgeMethodRefusesItsPoolWithAnObjectiveRemoved) {
  for (int removed : {1, 0}) {
    SCOPED_TRACE(removed);
    Fx f;
    load_face(f, 1);
    ASSERT_EQ(VQoptimize(f.model, 0, nullptr), 0);
    VQsetModelIntParameter(f.model, VQ_IPARAM_SOLVER_MODE, VQ_SOLVER_MODE_POOLEDGE);
    int st = -1;
    ASSERT_EQ(VQgetNextBestSol(f.model, &st), 0);
    ASSERT_EQ(VQremObjPool(f.model, removed), 0);
    EXPECT_EQ(VQgetNextBestSol(f.model, &st), 2029);
  }
}

// Objectives of ranks 5 (max x2) and 1 (max x1): rank 1 is optimised first
// on the face of the model's objective, rank 5 then cannot move x1 off 3.
TEST(OptimizePool, OptimisesObjectivesByRankOnEarlierFaces) {
  Fx f;
  load_face(f, 1);
  double maxX2[] = {0, 1}, maxX1[] = {1, 0};
  ASSERT_EQ(VQaddObjPool(f.model, maxX2, -1, 5, -1), 0);
  ASSERT_EQ(VQaddObjPool(f.model, maxX1, -1, 1, -1), 0);
  ASSERT_EQ(VQoptimize(f.model, 0, nullptr), 0);
  EXPECT_NE(f.log.find("\nOptimizing other objective functions (remaining '2')"), std::string::npos);
  // The model's own optimum stays current.
  double obj = 0, x[2];
  VQgetObjective(f.model, &obj);
  EXPECT_NEAR(obj, -3.5, 1e-7);
  int rows = 0;
  VQgetInfo(f.model, VQ_IINFO_NUM_CONS, &rows);
  EXPECT_EQ(rows, 1);
  double rank = 0;
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(VQgetObjPoolParam(f.model, k, VQ_IINFO_OBJRANK, &rank), 0);
    EXPECT_EQ(rank, k == 0 ? -1 : k == 1 ? 1 : 5);
  }
  const double want[3][2] = {{-1, -1}, {3, 1}, {3, 1}};  // -1: any point of the face
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(VQloadSolutionAt(f.model, k, 0), 0);
    primal(f, x);
    EXPECT_NEAR(x[0] + x[1], 4, 1e-5);
    if (want[k][0] >= 0) {
      EXPECT_NEAR(x[0], want[k][0], 1e-5);
      EXPECT_NEAR(x[1], want[k][1], 1e-5);
    }
  }
}

// A second solve after the model changed optimises the pool on the new
// faces only: the cuts of the first solve do not carry over.
TEST(OptimizePool, LaterSolveKeepsNoCutsOfTheEarlierOne) {
  Fx f;
  load_face(f, 1);
  double maxX1[] = {1, 0};
  ASSERT_EQ(VQaddObjPool(f.model, maxX1, -1, 1, -1), 0);
  ASSERT_EQ(VQoptimize(f.model, 0, nullptr), 0);
  int row[] = {0};
  double rhs[] = {3};
  ASSERT_EQ(VQmodifyRHS(f.model, 1, row, rhs), 0);
  f.log.clear();
  ASSERT_EQ(VQoptimize(f.model, 0, nullptr), 0);
  EXPECT_EQ(f.log.find("optimality has been lost"), std::string::npos);
  int nSol = 0;
  ASSERT_EQ(VQgetObjPoolNumSol(f.model, 1, &nSol), 0);
  ASSERT_EQ(nSol, 2);
  double x[2];
  ASSERT_EQ(VQloadSolutionAt(f.model, 1, 1), 0);
  primal(f, x);
  EXPECT_NEAR(x[0], 3, 1e-5);
  EXPECT_NEAR(x[1], 0, 1e-5);
}

TEST(OptimizePool, RefusesWithoutPoolOrIterationsLeft) {
  Fx f;
  EXPECT_EQ(VQoptimizePool(nullptr), 2010);
  load_face(f, 1);
  ASSERT_EQ(VQoptimize(f.model, 0, nullptr), 0);
  EXPECT_EQ(VQoptimizePool(f.model), 2010);  // no pool
  double maxX1[] = {1, 0};
  ASSERT_EQ(VQaddObjPool(f.model, maxX1, -1, 1, -1), 0);
  int iters = 0;
  VQgetInfo(f.model, VQ_IINFO_SIM_ITER, &iters);
  ASSERT_EQ(VQsetModelDouParameter(f.model, VQ_DPARAM_LP_ITRLMT, iters), 0);
  EXPECT_EQ(VQoptimizePool(f.model), 2016);
  int nSol = -1;
  EXPECT_EQ(VQgetObjPoolNumSol(f.model, 1, &nSol), 0);
  EXPECT_EQ(nSol, 0);
  // A column added after the objectives leaves them without a coefficient
  // for it: the pool is refused rather than read past its ends.
  ASSERT_EQ(VQsetModelDouParameter(f.model, VQ_DPARAM_LP_ITRLMT, -1), 0);
  double c[] = {0}, l[] = {0}, u[] = {1};
  ASSERT_EQ(VQaddVariables(f.model, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, c, l, u), 0);
  EXPECT_EQ(VQoptimize(f.model, 0, nullptr), 2029);
  VQsetModelIntParameter(f.model, VQ_IPARAM_SOLVER_MODE, VQ_SOLVER_MODE_POOLEDGE);
  ASSERT_EQ(VQfreeObjPool(f.model), 0);
  ASSERT_EQ(VQoptimize(f.model, 0, nullptr), 0);
  int st = -1;
  ASSERT_EQ(VQgetNextBestSol(f.model, &st), 0);  // the edge method's own pool
  ASSERT_EQ(VQaddVariables(f.model, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, c, l, u), 0);
  ASSERT_EQ(VQoptimize(f.model, 0, nullptr), 0);
  EXPECT_EQ(VQgetNextBestSol(f.model, &st), 2029);
}

namespace {

// A small LP given column by column, with the vertices of its optimal face.
struct FaceLp {
  const char *name;
  int sense;
  std::vector<double> c, b, lb, ub;
  std::string types;
  std::vector<std::vector<double>> cols;  // dense columns, one entry per row
  std::vector<std::vector<double>> vertices;
};

void load_dense(Fx &f, const FaceLp &lp) {
  const int m = static_cast<int>(lp.b.size()), n = static_cast<int>(lp.c.size());
  std::vector<int> start{0}, rows;
  std::vector<double> vals;
  for (const auto &col : lp.cols) {
    for (int i = 0; i < m; ++i)
      if (col[i] != 0) {
        rows.push_back(i);
        vals.push_back(col[i]);
      }
    start.push_back(static_cast<int>(rows.size()));
  }
  std::vector<double> c = lp.c, b = lp.b, l = lp.lb, u = lp.ub;
  std::string t = lp.types;
  ASSERT_EQ(VQloadLPData(f.model, m, n, lp.sense, 0, c.data(), b.data(), t.data(), static_cast<int>(vals.size()),
                         start.data(), nullptr, vals.data(), rows.data(), l.data(), u.data()),
            0);
}

// Index of the listed vertex that x is, or -1.
int vertex_of(const FaceLp &lp, const double *x) {
  for (size_t k = 0; k < lp.vertices.size(); ++k) {
    bool same = true;
    for (size_t j = 0; j < lp.c.size(); ++j) same = same && std::fabs(x[j] - lp.vertices[k][j]) < 1e-6;
    if (same) return static_cast<int>(k);
  }
  return -1;
}

}  // namespace

// The basic method walks the optimal face with the primal simplex: each call
// hands out another optimal vertex, and once all are out the marker is reset
// and the answer is 2009.
TEST(NextBest, BasicMethodHandsOutEveryOptimalVertex) {
  const double inf = 1e30;
  const FaceLp cases[] = {
      // min -x1 - x2 over x1 + x2 <= 4, 0 <= x <= 3: an edge.
      {"edge", 1, {-1, -1}, {4}, {0, 0}, {3, 3}, "L", {{1}, {1}}, {{1, 3}, {3, 1}}},
      // max x1 + x2 + x3 over x1 + x2 + x3 <= 1, x1 + x3 <= 5, x >= 0: a triangle.
      {"triangle", -1, {1, 1, 1}, {1, 5}, {0, 0, 0}, {inf, inf, inf}, "LL", {{1, 1}, {1, 0}, {1, 1}},
       {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      // max 2x1 + x2 over 2x1 + x2 <= 6, x1 - x2 <= 1, x2 <= 4, x >= 0: the
      // edge (1,4)-(7/3,4/3) with the third row cutting it.
      {"cut edge", -1, {2, 1}, {6, 1, 4}, {0, 0}, {inf, inf}, "LLL", {{2, 1, 0}, {1, -1, 1}},
       {{1, 4}, {7.0 / 3, 4.0 / 3}}},
      // The edge of the first case times 0 <= x3 <= 1 at no cost (x1 + x3 <=
      // 10 does not bind): a square, reached partly by bound swaps of x3.
      {"square", 1, {-1, -1, 0}, {4, 10}, {0, 0, 0}, {3, 3, 1}, "LL", {{1, 1}, {1, 0}, {0, 1}},
       {{1, 3, 0}, {3, 1, 0}, {1, 3, 1}, {3, 1, 1}}},
      // min x2 over -x1 + x2 <= 2, x >= 0: the optimal face is the ray x2 = 0
      // from its one vertex; the unbounded direction yields no alternative.
      {"ray", 1, {0, 1}, {2}, {0, 0}, {inf, inf}, "L", {{-1}, {1}}, {{0, 0}}},
  };
  for (const FaceLp &lp : cases) {
    SCOPED_TRACE(lp.name);
    Fx f;
    load_dense(f, lp);
    ASSERT_EQ(VQoptimize(f.model, 0, nullptr), 0);
    double opt = 0;
    VQgetObjective(f.model, &opt);
    std::vector<double> x(lp.c.size());
    primal(f, x.data());
    std::vector<int> seen{vertex_of(lp, x.data())};
    ASSERT_GE(seen[0], 0);
    for (size_t k = 1; k < lp.vertices.size(); ++k) {
      int st = -1;
      ASSERT_EQ(VQgetNextBestSol(f.model, &st), 0);
      EXPECT_EQ(st, -1);
      primal(f, x.data());
      const int v = vertex_of(lp, x.data());
      EXPECT_GE(v, 0);
      EXPECT_EQ(std::count(seen.begin(), seen.end(), v), 0);
      seen.push_back(v);
      double obj = 0;
      VQgetObjective(f.model, &obj);
      EXPECT_NEAR(obj, opt, 1e-7);
    }
    int st = -1;
    if (lp.vertices.size() == 1) {
      EXPECT_EQ(VQgetNextBestSol(f.model, &st), 2009);
      EXPECT_NE(f.log.find("\nNo alternative optimal solutions were found ("), std::string::npos);
    } else {
      EXPECT_NE(f.log.find(std::to_string(lp.vertices.size() - 1) + " alternative optimal solution(s) were found"),
                std::string::npos);
    }
    EXPECT_EQ(VQgetNextBestSol(f.model, &st), 2009);
    EXPECT_NE(f.log.find("\nSolution pool marker has been reset..."), std::string::npos);
  }
}

// A pool that reaches VQ_IPARAM_SOLPOOL_LIM during the walk stops it; what
// was found is handed out, and the full pool is reported afterwards.
TEST(NextBest, BasicMethodStopsAtThePoolLimit) {
  const FaceLp lp{"triangle", -1, {1, 1, 1}, {1, 5}, {0, 0, 0}, {1e30, 1e30, 1e30}, "LL", {{1, 1}, {1, 0}, {1, 1}},
                  {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  Fx f;
  load_dense(f, lp);
  VQsetModelIntParameter(f.model, VQ_IPARAM_SOLPOOL_LIM, 2);
  ASSERT_EQ(VQoptimize(f.model, 0, nullptr), 0);
  double x0[3], x1[3];
  primal(f, x0);
  int st = -1;
  ASSERT_EQ(VQgetNextBestSol(f.model, &st), 0);
  EXPECT_EQ(st, -1);
  primal(f, x1);
  EXPECT_GE(vertex_of(lp, x1), 0);
  EXPECT_NE(vertex_of(lp, x1), vertex_of(lp, x0));
  EXPECT_EQ(vqi_solpool_count(f.model), 2);
  EXPECT_EQ(VQgetNextBestSol(f.model, &st), 2088);
}
