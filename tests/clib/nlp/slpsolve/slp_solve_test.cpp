// Successive linear programming and the convex MINLP outer approximation:
// linear models end after one LP, a nonlinear objective is reported feasible
// until the LP and true objectives agree, the outer approximation solves
// the public batchdes model and stops after two masters without integers.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "clib/base/model.h"
#include "../../common/data_sets.h"
#include "../../common/env_fixture.h"
#include "clib/nlp/instruction_codes.h"
#include "clib/nlp/slpsolve/slp.h"
#include "varko.h"

namespace {

constexpr int V = EP_PUSH_VAR, N = EP_PUSH_NUM;

// min (x0 - 3)^2 + x1 subject to x0 + x1 >= 1 (linear), 0 <= x <= 10.
int load_quadratic_objective(pVQmodel m, bool quadData = false) {
  std::vector<int> code = {V, 0, N, 0, EP_MINUS, N, 1, EP_POWER, V, 1, EP_PLUS};
  const int c1 = (int)code.size();
  code.insert(code.end(), {V, 0, V, 1, EP_PLUS, N, 2, EP_MINUS});
  int objBeg = 0, objLen = c1, sense = 1, conBeg = c1, conLen = (int)code.size() - c1;
  char types[] = "G";
  double nums[] = {3, 2, 1}, lo[] = {0, 0}, up[] = {10, 10};
  // Squares stay instruction code rather than becoming quadratic data.
  if (!quadData) VQsetModelIntParameter(m, VQ_IPARAM_NLP_QUADCHK, 0);
  return VQloadNLPCode(m, 1, 1, 2, 3, &sense, types, nullptr, code.data(), (int)code.size(), nullptr, nums, nullptr,
                       &objBeg, &objLen, &conBeg, &conLen, lo, up);
}

}  // namespace

TEST(SlpSolve, LinearModelEndsAfterOneLp) {
  TestEnvModel t;
  // max x0 + 2 x1 s.t. x0 + x1 <= 4, x in [0, 3].
  double c[] = {1, 2}, b[] = {4}, a[] = {1, 1}, lo[] = {0, 0}, up[] = {3, 3};
  int beg[] = {0, 1, 2}, len[] = {1, 1}, rows[] = {0, 0};
  char types[] = "L";
  ASSERT_EQ(VQloadLPData(t.model, 1, 2, -1, 0, c, b, types, 2, beg, len, a, rows, lo, up), 0);
  int status = 0;
  ASSERT_EQ(VQoptimizeSLP(t.model, &status), 0);
  EXPECT_EQ(status, VQ_STATUS_OPTIMAL);
  double obj = 0;
  VQgetInfo(t.model, VQ_DINFO_POBJ, &obj);
  EXPECT_NEAR(obj, 7, 1e-9);
}

TEST(SlpSolve, NonlinearObjectiveThroughTheDispatch) {
  // The square as code, and as the model's quadratic data.
  for (bool quadData : {false, true}) {
  SCOPED_TRACE(quadData);
  TestEnvModel t;
  ASSERT_EQ(load_quadratic_objective(t.model, quadData), 0);
  VQsetModelIntParameter(t.model, VQ_IPARAM_NLP_SOLVER, 8);
  int status = 0;
  ASSERT_EQ(VQoptimize(t.model, VQ_METHOD_NLP, &status), 0);
  // Two columns: at most two LPs, each at a vertex of the box; the true
  // objective at the answer is reported, feasible but not proven optimal.
  EXPECT_EQ(status, VQ_STATUS_FEASIBLE);
  double x[2] = {}, obj = 0;
  VQgetPrimalSolution(t.model, x);
  VQgetInfo(t.model, VQ_DINFO_POBJ, &obj);
  EXPECT_NEAR(obj, (x[0] - 3) * (x[0] - 3) + x[1], 1e-9);
  EXPECT_GE(x[0] + x[1], 1 - 1e-9);
  }
}

TEST(SlpSolve, TangentPlaneCutsOfDeclaredRows) {
  TestEnvModel t;
  // x, y in [-2, 2]; min x + y subject to
  //   row 0: x^2 + y^2 - 1 <= 0   declared convex   (an L cut where violated)
  //   row 1: 4 - x^2 - y^2 >= 0   declared concave  (a G cut where violated)
  //   row 2: x^2 + y^2 >= 0       declared convex, but of type G: never cut
  std::vector<int> code = {V, 0, V, 1, EP_PLUS};
  int objLen = (int)code.size();
  std::vector<int> beg, len;
  auto row = [&](std::initializer_list<int> c) {
    beg.push_back((int)code.size());
    code.insert(code.end(), c);
    len.push_back((int)code.size() - beg.back());
  };
  row({V, 0, V, 0, EP_MULTIPLY, V, 1, V, 1, EP_MULTIPLY, EP_PLUS, N, 0, EP_MINUS});
  row({N, 1, V, 0, V, 0, EP_MULTIPLY, EP_MINUS, V, 1, V, 1, EP_MULTIPLY, EP_MINUS});
  row({V, 0, V, 0, EP_MULTIPLY, V, 1, V, 1, EP_MULTIPLY, EP_PLUS});
  int objBeg = 0, sense = 1;
  char types[] = "LGG";
  double nums[] = {1, 4}, lo[] = {-2, -2}, up[] = {2, 2};
  VQsetModelIntParameter(t.model, VQ_IPARAM_NLP_QUADCHK, 0);
  ASSERT_EQ(VQloadNLPCode(t.model, 3, 1, 2, 2, &sense, types, nullptr, code.data(), (int)code.size(), nullptr, nums,
                          nullptr, &objBeg, &objLen, beg.data(), len.data(), lo, up),
            0);
  ASSERT_EQ(VQsetConstraintProperty(t.model, 0, 3), 0);
  ASSERT_EQ(VQsetConstraintProperty(t.model, 1, 4), 0);
  ASSERT_EQ(VQsetConstraintProperty(t.model, 2, 3), 0);
  int err = 0;
  pVQmodel sub = VQcreateModel(t.env, &err);
  ASSERT_NE(sub, nullptr);
  double c[] = {1, 1}, b[] = {10}, a[] = {1, 1};
  int cb[] = {0, 1, 2}, cl[] = {1, 1}, rows[] = {0, 0};
  char st[] = "L";
  ASSERT_EQ(VQloadLPData(sub, 1, 2, 1, 0, c, b, st, 2, cb, cl, a, rows, lo, up), 0);

  double inside[] = {0, 0};
  ASSERT_EQ(slp_add_tangent_plane_cuts(sub, t.model, inside), 0);
  EXPECT_EQ(sub->nCons, 1);  // nothing violated

  double outside[] = {1.5, 1.5};
  ASSERT_EQ(slp_add_tangent_plane_cuts(sub, t.model, outside), 0);
  ASSERT_EQ(sub->nCons, 3);
  struct Want {
    char type;
    double b, ax, ay;
  } want[] = {{'L', 5.5, 3, 3}, {'G', -8.5, -3, -3}};
  for (int r = 0; r < 2; ++r) {
    char ty = 0;
    double rhs = 0, v[2] = {};
    int nnz = 0, var[2] = {};
    ASSERT_EQ(VQgetLPConstraintDatai(sub, 1 + r, &ty, &rhs, &nnz, var, v), 0);
    EXPECT_EQ(ty, want[r].type);
    EXPECT_NEAR(rhs, want[r].b, 1e-9);
    ASSERT_EQ(nnz, 2);
    EXPECT_NEAR(v[var[0]], want[r].ax, 1e-9);
    EXPECT_NEAR(v[var[1]], want[r].ay, 1e-9);
  }
  // Without a point: passes along the bound box's diagonal; the corners
  // (-2, -2) and (2, 2) violate row 0 and (+-2, +-2) row 1.
  ASSERT_EQ(slp_add_tangent_plane_cuts(sub, t.model, nullptr), 0);
  EXPECT_GT(sub->nCons, 3);
  VQdeleteModel(&sub);

  // The declared rows make the solve convex and their cuts keep it valid.
  int status = 0;
  ASSERT_EQ(VQoptimizeSLP(t.model, &status), 0);
  double x[2] = {};
  VQgetPrimalSolution(t.model, x);
  EXPECT_LE(x[0] * x[0] + x[1] * x[1], 1 + 1e-5);
}

TEST(SlpSolve, AgreementTestIsRelativeOrAbsolute) {
  TestEnvModel t;
  EXPECT_EQ(slp_check_optimality(t.model, 1e6, 1e6 + 0.05), 1);
  EXPECT_EQ(slp_check_optimality(t.model, 1, 1 + 1e-8), 1);
  EXPECT_EQ(slp_check_optimality(t.model, 1, 1.001), 0);
  EXPECT_EQ(mult_slverr_ok(2017), 1);
  EXPECT_EQ(mult_slverr_ok(2023), 0);
  EXPECT_DOUBLE_EQ(calc_gap(1, 10, 5, 1e-10), 0.5);
  EXPECT_DOUBLE_EQ(calc_gap(1, 1e-12, 0, 1e-10), 1e-12);
}

TEST(CminlpSlow, OuterApproximationSolvesBatchdes) {
  const std::string path = data_set_dir("nl") + "couenne_batchdes.nl";
  if (!std::ifstream(path)) GTEST_SKIP() << "no " << path;
  TestEnvModel t;
  ASSERT_EQ(VQreadNLFile(t.model, path.c_str()), 0);
  VQsetModelIntParameter(t.model, VQ_IPARAM_LP_PRINTLEVEL, 0);
  VQsetModelIntParameter(t.model, VQ_IPARAM_NLP_PRINTLEVEL, 0);
  testing::internal::CaptureStdout();
  const int rc = VQoptimizeSLP_cMINLP(t.model);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(rc, 0) << out;
  ASSERT_NE(t.model->mipsol, nullptr);
  EXPECT_EQ(t.model->mipsol->MIPstatus, VQ_STATUS_OPTIMAL);
  // Listed as 1.674277e+05: seven significant digits.
  EXPECT_NEAR(t.model->mipsol->dObj, 167427.7, 0.05);
  EXPECT_EQ(t.model->mipsol->dBestBound, t.model->mipsol->dObj);
}

TEST(Cminlp, ModelWithoutIntegersEndsAfterTwoMasters) {
  TestEnvModel t;
  ASSERT_EQ(load_quadratic_objective(t.model), 0);
  VQsetModelIntParameter(t.model, VQ_IPARAM_NLP_PRINTLEVEL, 0);
  testing::internal::CaptureStdout();
  const int rc = VQoptimizeSLP_cMINLP(t.model);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(rc, 0) << out;
  int lines = 0;
  for (size_t p = out.find("niter"); p != std::string::npos; p = out.find("niter", p + 1)) ++lines;
  EXPECT_EQ(lines, 2) << out;
  EXPECT_EQ(t.model->mipsol->MIPstatus, VQ_STATUS_OPTIMAL);
  EXPECT_NEAR(t.model->mipsol->dObj, 0, 1e-6);  // x = (3, 0)
  EXPECT_EQ(t.model->mipsol->dBestBound, t.model->mipsol->dObj);
}
