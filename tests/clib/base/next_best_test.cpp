// Next-best solutions of a solved LP.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "clib/base/kkt_pool.h"
#include "clib/base/model.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

namespace {

struct Fx {
  pVQenv env = nullptr;
  pVQmodel m = nullptr;
  std::string log;
  static void fn(pVQmodel, const char *t, void *d) { *static_cast<std::string *>(d) += t; }
  Fx() {
    int rc = 0;
    env = VQcreateEnv(&rc, nullptr);
    m = VQcreateModel(env, &rc);
    VQsetModelLogfunc(m, fn, &log);
  }
  ~Fx() { VQdeleteEnv(&env); }
  // min -x1 - x2, x1 + 2x2 <= 4, 3x1 + x2 <= rhs2, x >= 0.
  void load(double rhs2, double lb = 0) {
    double c[] = {-1, -1}, b[] = {4, rhs2}, l[] = {lb, 0}, u[] = {1e30, 1e30}, v[] = {1, 3, 2, 1};
    int st[] = {0, 2, 4}, r[] = {0, 1, 0, 1};
    char t[] = "LL";
    EXPECT_EQ(VQloadLPData(m, 2, 2, 1, 0, c, b, t, 4, st, nullptr, v, r, l, u), 0);
  }
};

}  // namespace

TEST(NextBest, UniqueOptimumHasNoAlternative) {
  Fx f;
  f.load(6);
  int st = -1;
  EXPECT_EQ(VQgetNextBestSol(f.m, &st), 2009);  // not solved yet
  ASSERT_EQ(VQoptimize(f.m, 0, nullptr), 0);
  st = -1;
  EXPECT_EQ(VQgetNextBestSol(f.m, &st), 2009);
  EXPECT_NE(f.log.find("\nAdded resident optimal solution to the solution pool."), std::string::npos);
  EXPECT_NE(f.log.find("\nNo alternative optimal solutions were found ("), std::string::npos);
  // Later calls reset the marker and answer 2009 again.
  EXPECT_EQ(VQgetNextBestSol(f.m, &st), 2009);
  EXPECT_NE(f.log.find("\nSolution pool marker has been reset..."), std::string::npos);
  double obj = 0;
  VQgetObjective(f.m, &obj);
  EXPECT_NEAR(obj, -2.8, 1e-9);
  EXPECT_EQ(VQgetNextBestSol(nullptr, &st), 2010);
}

TEST(NextBest, InfeasibleModelReportsItsStatus) {
  Fx f;
  f.load(6, 5);  // x1 >= 5 contradicts x1 + 2x2 <= 4
  ASSERT_EQ(VQoptimize(f.m, 0, nullptr), 0);
  int st = -1;
  EXPECT_EQ(VQgetNextBestSol(f.m, &st), 0);
  EXPECT_EQ(st, VQ_STATUS_INFEASIBLE);
  EXPECT_EQ(f.m->pLPObjPool, nullptr);
  VQsetModelIntParameter(f.m, VQ_IPARAM_SOLVER_MODE, VQ_SOLVER_MODE_POOLEDGE);
  st = -1;
  EXPECT_EQ(VQgetNextBestSol(f.m, &st), 0);
  EXPECT_EQ(st, VQ_STATUS_INFEASIBLE);
  EXPECT_EQ(f.m->pLPObjPool, nullptr);
}

namespace {

// sense * (x1 + x2) over x1 + x2 <= 4, 0 <= x <= 3 (min -x1-x2 or max x1+x2):
// every point of the segment (1,3)-(3,1) is optimal with value -4 or 4.
void load_face(Fx &f, int sense) {
  const double s = sense == 1 ? -1 : 1;
  double c[] = {s, s}, b[] = {4}, l[] = {0, 0}, u[] = {3, 3}, v[] = {1, 1};
  int st[] = {0, 1, 2}, r[] = {0, 0};
  char t[] = "L";
  ASSERT_EQ(VQloadLPData(f.m, 1, 2, sense, 0.5, c, b, t, 2, st, nullptr, v, r, l, u), 0);
}

void primal(Fx &f, double *x) { ASSERT_EQ(VQgetPrimalSolution(f.m, x), 0); }

}  // namespace

// The simplex reaches the pool through the store hook only while a
// next-best enumeration has the pool-lookup flag raised.
TEST(NextBest, StoreHookServesOnlyTheEnumeration) {
  Fx f;
  f.load(6);
  ASSERT_EQ(VQoptimize(f.m, 0, nullptr), 0);
  EXPECT_EQ(vqi_solpool_store_hook(f.m), nullptr);
  int st = -1;
  EXPECT_EQ(VQgetNextBestSol(f.m, &st), 2009);  // creates the pool
  ASSERT_NE(f.m->pLPObjPool, nullptr);
  EXPECT_EQ(vqi_solpool_store_hook(f.m), nullptr);
  EXPECT_EQ(vqi_solpool_count(f.m), 1);
  VQsetModelIntParameter(f.m, VQ_IPARAM_SOLPOOL_LIM, 7);
  EXPECT_EQ(vqi_solpool_limit(f.m), 7);
  f.m->nModelFlags |= kModelPoolLookup;
  SolPoolStoreFn store = vqi_solpool_store_hook(f.m);
  ASSERT_NE(store, nullptr);
  // At the kept optimal basis the current solution is the stored one.
  int isNew = -1;
  EXPECT_EQ(store(f.m, 0, 0, &isNew), 0);
  EXPECT_EQ(isNew, 0);
  EXPECT_EQ(vqi_solpool_count(f.m), 1);
  f.m->nModelFlags &= ~kModelPoolLookup;
}

// The edge method walks from the resident vertex to the other end of the
// optimal edge, then finds nothing new; the model keeps its costs and rows.
TEST(NextBest, EdgeMethodFindsTheOtherVertex) {
  for (int sense : {1, -1}) {
    SCOPED_TRACE(sense);
    Fx f;
    load_face(f, sense);
    ASSERT_EQ(VQoptimize(f.m, 0, nullptr), 0);
    double x0[2], x1[2], obj = 0;
    primal(f, x0);
    VQsetModelIntParameter(f.m, VQ_IPARAM_SOLVER_MODE, VQ_SOLVER_MODE_POOLEDGE);
    int st = -1;
    ASSERT_EQ(VQgetNextBestSol(f.m, &st), 0);
    EXPECT_EQ(st, -1);  // basic optimal: not reported
    primal(f, x1);
    EXPECT_NEAR(x1[0] + x1[1], 4, 1e-5);
    EXPECT_GT(std::fabs(x1[0] - x0[0]), 1.5);  // the other vertex
    VQgetObjective(f.m, &obj);
    EXPECT_NEAR(obj, sense == 1 ? -3.5 : 4.5, 1e-5);
    int nSol = 0;
    EXPECT_EQ(VQgetObjPoolNumSol(f.m, 0, &nSol), 0);
    EXPECT_EQ(nSol, 2);
    EXPECT_EQ(VQgetNextBestSol(f.m, &st), 2009);  // the edge has two vertices
    int rows = 0;
    VQgetInfo(f.m, VQ_IINFO_NUM_CONS, &rows);
    EXPECT_EQ(rows, 1);
    const double *c = f.m->padC;
    EXPECT_EQ(c[0], sense == 1 ? -1 : 1);
    EXPECT_EQ(f.m->dObjConst, 0.5);
    // The pool the method made for itself takes no caller objectives.
    double extra[] = {1, 0};
    EXPECT_EQ(VQaddObjPool(f.m, extra, 1, 1, -1), 2088);
  }
}

TEST(NextBest, EdgeMethodRefusesCallerObjectivePool) {
  Fx f;
  load_face(f, 1);
  double extra[] = {1, 0};
  ASSERT_EQ(VQaddObjPool(f.m, extra, 1, 1, -1), 0);
  ASSERT_EQ(VQoptimize(f.m, 0, nullptr), 0);
  VQsetModelIntParameter(f.m, VQ_IPARAM_SOLVER_MODE, VQ_SOLVER_MODE_POOLEDGE);
  int st = -1;
  EXPECT_EQ(VQgetNextBestSol(f.m, &st), 2029);
}

// Objectives of ranks 5 (max x2) and 1 (max x1): rank 1 is optimised first
// on the face of the model's objective, rank 5 then cannot move x1 off 3.
TEST(OptimizePool, OptimisesObjectivesByRankOnEarlierFaces) {
  Fx f;
  load_face(f, 1);
  double maxX2[] = {0, 1}, maxX1[] = {1, 0};
  ASSERT_EQ(VQaddObjPool(f.m, maxX2, -1, 5, -1), 0);
  ASSERT_EQ(VQaddObjPool(f.m, maxX1, -1, 1, -1), 0);
  ASSERT_EQ(VQoptimize(f.m, 0, nullptr), 0);
  EXPECT_NE(f.log.find("\nOptimizing other objective functions (remaining '2')"), std::string::npos);
  // The model's own optimum stays current.
  double obj = 0, x[2];
  VQgetObjective(f.m, &obj);
  EXPECT_NEAR(obj, -3.5, 1e-7);
  int rows = 0;
  VQgetInfo(f.m, VQ_IINFO_NUM_CONS, &rows);
  EXPECT_EQ(rows, 1);
  double rank = 0;
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(VQgetObjPoolParam(f.m, k, VQ_IINFO_OBJRANK, &rank), 0);
    EXPECT_EQ(rank, k == 0 ? -1 : k == 1 ? 1 : 5);
  }
  const double want[3][2] = {{-1, -1}, {3, 1}, {3, 1}};  // -1: any point of the face
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(VQloadSolutionAt(f.m, k, 0), 0);
    primal(f, x);
    EXPECT_NEAR(x[0] + x[1], 4, 1e-5);
    if (want[k][0] >= 0) {
      EXPECT_NEAR(x[0], want[k][0], 1e-5);
      EXPECT_NEAR(x[1], want[k][1], 1e-5);
    }
  }
}

TEST(OptimizePool, RefusesWithoutPoolOrIterationsLeft) {
  Fx f;
  EXPECT_EQ(VQoptimizePool(nullptr), 2010);
  load_face(f, 1);
  ASSERT_EQ(VQoptimize(f.m, 0, nullptr), 0);
  EXPECT_EQ(VQoptimizePool(f.m), 2010);  // no pool
  double maxX1[] = {1, 0};
  ASSERT_EQ(VQaddObjPool(f.m, maxX1, -1, 1, -1), 0);
  int iters = 0;
  VQgetInfo(f.m, VQ_IINFO_SIM_ITER, &iters);
  ASSERT_EQ(VQsetModelDouParameter(f.m, VQ_DPARAM_LP_ITRLMT, iters), 0);
  EXPECT_EQ(VQoptimizePool(f.m), 2016);
  int nSol = -1;
  EXPECT_EQ(VQgetObjPoolNumSol(f.m, 1, &nSol), 0);
  EXPECT_EQ(nSol, 0);
  // A column added after the objectives leaves them without a coefficient
  // for it: the pool is refused rather than read past its ends.
  ASSERT_EQ(VQsetModelDouParameter(f.m, VQ_DPARAM_LP_ITRLMT, -1), 0);
  double c[] = {0}, l[] = {0}, u[] = {1};
  ASSERT_EQ(VQaddVariables(f.m, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, c, l, u), 0);
  EXPECT_EQ(VQoptimize(f.m, 0, nullptr), 2029);
  VQsetModelIntParameter(f.m, VQ_IPARAM_SOLVER_MODE, VQ_SOLVER_MODE_POOLEDGE);
  ASSERT_EQ(VQfreeObjPool(f.m), 0);
  ASSERT_EQ(VQoptimize(f.m, 0, nullptr), 0);
  int st = -1;
  ASSERT_EQ(VQgetNextBestSol(f.m, &st), 0);  // the edge method's own pool
  ASSERT_EQ(VQaddVariables(f.m, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, c, l, u), 0);
  ASSERT_EQ(VQoptimize(f.m, 0, nullptr), 0);
  EXPECT_EQ(VQgetNextBestSol(f.m, &st), 2029);
}
