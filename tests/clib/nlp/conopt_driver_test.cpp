// Local NLP solves end to end: Hock-Schittkowski problems as callback and
// instruction-list models (and two as quadratic models), minimised and as
// maximisations of the negated objective; an LP solved as a nonlinear model
// with its duals; limits, stops and the loadable solver object.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "../common/env_fixture.h"
#include "clib/base/model.h"
#include "clib/nlp/nlp_pam.h"
#include "nlp_problems.h"
#include "varko.h"

namespace {

using nlpt::Problem;

using nlpt::Outcome;
using nlpt::solve;

void expect_objective(const Problem &p, double got) {
  if (p.fstar == 0) EXPECT_NEAR(got, 0.0, 1e-8) << p.name;
  else EXPECT_NEAR(got, p.fstar, 1e-6 * std::fabs(p.fstar)) << p.name;
}

// Largest violation of p's bounds and rows (relative to the right-hand side) at x.
double violation(const Problem &p, const std::vector<double> &x) {
  double v = 0;
  for (int j = 0; j < p.n; ++j) v = std::max({v, p.lo[j] - x[j], x[j] - p.up[j]});
  for (const nlpt::Row &r : p.rows) {
    const double a = nlpt::eval(r.expr, x.data(), -1).v - r.rhs;
    v = std::max(v, (r.type == 'E' ? std::fabs(a) : r.type == 'L' ? a : -a) / std::max(1.0, std::fabs(r.rhs)));
  }
  return v;
}

enum class Form { Callback, Instruction };

struct Case {
  std::string name;
  Form form;
  int sense;
};

class HsSolve : public ::testing::TestWithParam<Case> {};

TEST_P(HsSolve, ReachesKnownOptimum) {
  const Case &c = GetParam();
  const Problem &base = *nlpt::find_problem(c.name);
  const Problem p = c.sense == 1 ? base : nlpt::negated(base);
  TestEnv env;
  pVQmodel m = env.model();
  int rc = c.form == Form::Callback ? nlpt::load_callback_model(m, p, c.sense, true)
                                    : nlpt::load_instruction_model(m, p, c.sense);
  ASSERT_EQ(rc, 0);
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_PRINTLEVEL, 0);
  Outcome o = solve(m, p.n);
  ASSERT_EQ(o.rc, 0) << p.name;
  EXPECT_EQ(o.status, VQ_STATUS_LOCAL_OPTIMAL) << p.name;
  expect_objective(p, o.obj);
  EXPECT_LE(violation(p, o.x), 1e-6) << p.name;
}

std::vector<Case> all_cases() {
  std::vector<Case> v;
  for (const Problem &p : nlpt::hs_problems())
    for (Form f : {Form::Callback, Form::Instruction})
      for (int s : {1, -1}) v.push_back({p.name, f, s});
  return v;
}

INSTANTIATE_TEST_SUITE_P(Hs, HsSolve, ::testing::ValuesIn(all_cases()), [](const auto &info) {
  return info.param.name + (info.param.form == Form::Callback ? "_callback" : "_instruction") +
         (info.param.sense == 1 ? "_min" : "_max");
});

// HS 35 and 76 as quadratic models: linear data plus the terms of 1/2 x'Qx.
TEST(NlpQuadratic, Hs35AndHs76) {
  struct Q {
    const char *name;
    std::vector<double> c;
    double c0;
    std::vector<int> q1, q2;
    std::vector<double> qv;
  };
  const Q qs[] = {{"hs35", {-8, -6, -4}, 9, {0, 1, 2, 0, 0}, {0, 1, 2, 1, 2}, {4, 4, 2, 2, 2}},
                  {"hs76", {-1, -3, 1, -1}, 0, {0, 1, 2, 3, 0, 2}, {0, 1, 2, 3, 2, 3}, {2, 1, 2, 1, -1, 1}}};
  for (const Q &q : qs) {
    const Problem &p = *nlpt::find_problem(q.name);
    for (int sense : {1, -1}) {
      TestEnv env;
      pVQmodel m = env.model();
      // Linear rows of the problem.
      const int rows = (int)p.rows.size(), n = p.n;
      std::vector<double> b, lo = p.lo, up = p.up, c = q.c;
      std::vector<char> types;
      std::vector<std::vector<std::pair<int, double>>> col(n);
      for (int i = 0; i < rows; ++i) {
        std::map<int, double> rc;
        ASSERT_TRUE(nlpt::linear(p.rows[i].expr, rc));
        for (auto [j, v] : rc) col[j].push_back({i, v});
        b.push_back(p.rows[i].rhs);
        types.push_back(p.rows[i].type);
      }
      nlpt::Columns a = nlpt::pack_columns(col);
      std::vector<double> qv = q.qv;
      double c0 = q.c0;
      if (sense == -1) {
        for (double &v : c) v = -v;
        for (double &v : qv) v = -v;
        c0 = -c0;
      }
      ASSERT_EQ(VQloadLPData(m, rows, n, sense, c0, c.data(), b.data(), types.data(), a.nnz(), a.beg.data(),
                             a.len.data(), a.val.data(), a.ind.data(), lo.data(), up.data()),
                0);
      std::vector<int> qr(q.q1.size(), -1), q1 = q.q1, q2 = q.q2;
      ASSERT_EQ(VQloadQCData(m, (int)qr.size(), qr.data(), q1.data(), q2.data(), qv.data()), 0);
      VQsetModelIntParameter(m, VQ_IPARAM_NLP_PRINTLEVEL, 0);
      // Without a start point the first pass starts from the LP of the
      // linearised objective.
      Outcome o = solve(m, n, VQ_METHOD_NLP);
      ASSERT_EQ(o.rc, 0) << q.name;
      EXPECT_EQ(o.status, VQ_STATUS_LOCAL_OPTIMAL) << q.name;
      EXPECT_NEAR(o.obj, sense * p.fstar, 1e-6 * std::fabs(p.fstar)) << q.name << " sense " << sense;
      EXPECT_LE(violation(p, o.x), 1e-6) << q.name;
    }
  }
}

// min -x1 - x2 (or max x1 + x2), x1 + 2x2 <= 4, 3x1 + x2 <= 6, as a nonlinear
// model: the simplex's point and duals.
TEST(NlpLinearModel, PointAndDualsInSimplexSigns) {
  using namespace nlpt;
  for (int sense : {1, -1}) {
    Problem p{"lp", 2, {0, 0}, {1e30, 1e30}, {0, 0}, sense == 1 ? -X(0) - X(1) : X(0) + X(1),
              {{X(0) + 2 * X(1), 'L', 4}, {3 * X(0) + X(1), 'L', 6}}, sense == 1 ? -2.8 : 2.8};
    TestEnv env;
    pVQmodel m = env.model();
    ASSERT_EQ(load_callback_model(m, p, sense, true, true), 0);
    VQsetModelIntParameter(m, VQ_IPARAM_NLP_PRINTLEVEL, 0);
    Outcome o = solve(m, 2, VQ_METHOD_NLP);
    ASSERT_EQ(o.rc, 0);
    EXPECT_NEAR(o.x[0], 1.6, 1e-6);
    EXPECT_NEAR(o.x[1], 1.2, 1e-6);
    EXPECT_NEAR(o.obj, p.fstar, 1e-6);
    double y[2] = {0, 0};
    ASSERT_EQ(VQgetDualSolution(m, y), 0);
    EXPECT_NEAR(y[0], -0.4 * sense, 1e-5);
    EXPECT_NEAR(y[1], -0.2 * sense, 1e-5);
  }
}

// A row without entries (as a reader writes for a model without rows) leaves
// one column facing one equality: the objective still decides the answer.
TEST(NlpEmptyRow, ObjectiveStillDecides) {
  using namespace nlpt;
  Problem p{"log", 1, {0.01}, {5}, {1}, ln(X(0)), {{C(0), 'E', 0}}, std::log(0.01)};
  TestEnv env;
  pVQmodel m = env.model();
  ASSERT_EQ(load_instruction_model(m, p, 1), 0);
  ASSERT_EQ(m->nCons, 1);
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_PRINTLEVEL, 0);
  Outcome o = solve(m, 1, VQ_METHOD_NLP);
  ASSERT_EQ(o.rc, 0);
  EXPECT_NEAR(o.obj, p.fstar, 1e-7);
}

// Infeasible and unbounded nonlinear models are never reported optimal.
TEST(NlpStatus, InfeasibleAndUnbounded) {
  using namespace nlpt;
  Problem infeasible{"infeasible", 2, {-10, -10}, {10, 10}, {0.5, 0.5}, sq(X(0)) + sq(X(1)),
                     {{sq(X(0)) + sq(X(1)), 'L', 1}, {X(0) + X(1), 'G', 3}}, 0};
  Problem unbounded{"unbounded", 2, {-1e30, -1e30}, {1e30, 1e30}, {1, 1}, -sq(X(0)) - X(1) * X(1), {}, 0};
  const struct {
    const Problem *p;
    int status;
  } cases[] = {{&infeasible, VQ_STATUS_LOCAL_INFEASIBLE}, {&unbounded, VQ_STATUS_UNBOUNDED}};
  for (const auto &c : cases) {
    TestEnv env;
    pVQmodel m = env.model();
    ASSERT_EQ(load_instruction_model(m, *c.p, 1), 0);
    VQsetModelIntParameter(m, VQ_IPARAM_NLP_PRINTLEVEL, 0);
    Outcome o = solve(m, c.p->n);
    EXPECT_EQ(o.status, c.status) << c.p->name << " rc " << o.rc;
  }
}

}  // namespace
