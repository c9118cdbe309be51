// The successive-LP warm start of the local NLP solve: the result table of
// the LP sub-problems, penalty columns, right-hand-side shifts and bound
// boxes that undo themselves, short work refused, defining columns with one
// LP and back-substitution, the penalty path far from feasibility, the
// Hock-Schittkowski table with the warm start on, and the caller's model
// and parameters unchanged after a solve, a stop or a time limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "../common/data_sets.h"
#include "../common/env_fixture.h"
#include "clib/base/model.h"
#include "clib/nlp/ctrylle/ctrylle.h"
#include "clib/nlp/nlp_pam.h"
#include "nlp_problems.h"
#include "varko.h"

namespace {

using namespace nlpt;

// Everything of a model the warm start must give back: dimensions, linear
// data (the NLP elements and the nonlinear objective placeholders excepted),
// the start point and every parameter.
struct Snapshot {
  int n = 0, m = 0, sense = 0;
  std::vector<double> c, b, l, u, a, start;
  std::vector<char> types;
  std::vector<int> ip;
  std::vector<double> dp;

  static Snapshot of(pVQmodel md) {
    Snapshot s;
    s.n = md->nVars;
    s.m = md->nCons;
    s.sense = md->nObjSense;
    std::vector<char> nlObj(s.n, 0);
    for (int q = 0; q < md->nNLPobj; ++q) nlObj[md->paiNLPobj[q]] = 1;
    for (int j = 0; j < s.n; ++j) {
      s.c.push_back(nlObj[j] ? 0.0 : md->padC[j]);
      s.l.push_back(md->padL[j]);
      s.u.push_back(md->padU[j]);
      std::vector<char> nl(md->panAcols[j], 0);
      for (int k = 0; md->panNLPcols && k < md->panNLPcols[j]; ++k) nl[md->paiNLProws[md->paiNLPcols[j] + k]] = 1;
      for (int k = 0; k < md->panAcols[j]; ++k) {
        s.a.push_back(md->paiArows[md->paiAcols[j] + k]);
        s.a.push_back(nl[k] ? 0.0 : md->padAcoef[md->paiAcols[j] + k]);
      }
    }
    s.b.assign(md->padB, md->padB + s.m);
    s.types.assign(md->pszConTypes, md->pszConTypes + s.m);
    if (md->padPrimalStart) s.start.assign(md->padPrimalStart, md->padPrimalStart + s.n);
    for (int id = 1000; id < 12000; ++id) {
      int iv = 0;
      double dv = 0;
      if (VQgetModelIntParameter(md, id, &iv) == 0) s.ip.insert(s.ip.end(), {id, iv});
      if (VQgetModelDouParameter(md, id, &dv) == 0) {
        s.dp.push_back(id);
        s.dp.push_back(dv);
      }
    }
    return s;
  }
  void expect_eq(const Snapshot &o) const {
    EXPECT_EQ(n, o.n);
    EXPECT_EQ(m, o.m);
    EXPECT_EQ(sense, o.sense);
    EXPECT_EQ(c, o.c);
    EXPECT_EQ(b, o.b);
    EXPECT_EQ(l, o.l);
    EXPECT_EQ(u, o.u);
    EXPECT_EQ(a, o.a);
    EXPECT_EQ(types, o.types);
    EXPECT_EQ(start, o.start);
    ASSERT_EQ(ip.size(), o.ip.size());
    for (size_t k = 0; k < ip.size(); k += 2) EXPECT_EQ(ip[k + 1], o.ip[k + 1]) << "parameter " << ip[k];
    ASSERT_EQ(dp.size(), o.dp.size());
    for (size_t k = 0; k < dp.size(); k += 2) EXPECT_EQ(dp[k + 1], o.dp[k + 1]) << "parameter " << dp[k];
  }
};

double row_violation(const Problem &p, const std::vector<double> &x) {
  double v = 0;
  for (const Row &r : p.rows) {
    const double a = eval(r.expr, x.data(), -1).v - r.rhs;
    v += r.type == 'E' ? std::fabs(a) : r.type == 'L' ? std::max(a, 0.0) : r.type == 'G' ? std::max(-a, 0.0) : 0.0;
  }
  return v;
}

// ---- LP sub-problem outcomes --------------------------------------------------------

TEST(SlpResultTable, EveryLpOutcomeMapsToItsCode) {
  const struct {
    int status, code, result;
  } cases[] = {
      {1, 0, 100}, {2, 0, 100}, {7, 0, 100}, {3, 0, 5},  {6, 0, 5},    {10, 0, 5},   {4, 0, 4},
      {5, 0, 1},   {12, 0, 1},  {14, 0, 1},  {9, 0, 6},  {8, 0, 6},    {14, 2001, 7}, {14, 2016, 3},
      {14, 2017, 9}, {1, 2019, 1}, {14, 2021, 1}, {14, 2023, 8}, {14, 2009, 6},
  };
  for (const auto &c : cases) {
    int r = -1;
    set_old_solstatus(c.status, c.code, &r);
    EXPECT_EQ(r, c.result) << "status " << c.status << " code " << c.code;
  }
}

// A small model with nonlinear rows E, L, G and linear rows L, G, E, N.
Problem mixed_rows() {
  E x = X(0), y = X(1);
  return {"mixed", 2, {-10, -10}, {10, 10}, {1, 1}, sq(x) + sq(y),
          {{sq(x) + y, 'E', 2}, {x * y, 'L', 4}, {sq(y) - x, 'G', -3}, {x + y, 'L', 5}, {x - y, 'G', -5},
           {x + 2 * y, 'E', 3}, {x - 3 * y, 'N', 0}},
          0};
}

TEST(SlpPenalties, ColumnsPerRowSenseAndDirection) {
  const Problem p = mixed_rows();
  TestEnv env;
  pVQmodel m = env.model();
  ASSERT_EQ(load_callback_model(m, p, 1, true), 0);
  // Adding columns drops a start point; the warm start keeps its own aside.
  ASSERT_EQ(VQloadVarStartPoint(m, nullptr), 0);
  const Snapshot before = Snapshot::of(m);
  int npen = 0;
  ASSERT_EQ(add_penalties_prob(3.0, m, &npen, 0, nullptr), 0);
  ASSERT_EQ(npen, 4);
  const double want[] = {1, -1, -1, 1};
  const int rowOf[] = {0, 0, 1, 2};
  for (int k = 0; k < 4; ++k) {
    const int j = 2 + k;
    ASSERT_EQ(m->panAcols[j], 1);
    EXPECT_EQ(m->paiArows[m->paiAcols[j]], rowOf[k]);
    EXPECT_EQ(m->padAcoef[m->paiAcols[j]], want[k]);
    EXPECT_EQ(m->padC[j], 3.0);
  }
  ASSERT_EQ(modify_penalties(m, npen, -5.0), 0);
  EXPECT_EQ(m->padC[5], 5.0);
  ASSERT_EQ(delete_penalties(m, npen), 0);
  Snapshot::of(m).expect_eq(before);

  // With a direction of zeros the E row gets nothing; L and G follow its sign.
  const double dir[] = {0, -1, 1, 0, 0, 0, 0};
  ASSERT_EQ(add_penalties_prob(1.0, m, &npen, 0, dir), 0);
  EXPECT_EQ(npen, 2);
  ASSERT_EQ(delete_penalties(m, npen), 0);
  // Every row relaxed (flag bit 1): E rows two columns, L and G one, N none.
  ASSERT_EQ(add_penalties_prob(1.0, m, &npen, 1, nullptr), 0);
  EXPECT_EQ(npen, 2 + 1 + 1 + 1 + 1 + 2);
  ASSERT_EQ(delete_penalties(m, npen), 0);
  Snapshot::of(m).expect_eq(before);

  SlpViolation v[] = {{0, 0.5}, {1, 7}, {2, 2}};
  std::qsort(v, 3, sizeof(SlpViolation), compare_inf);
  EXPECT_EQ(v[0].viol, 7);
  EXPECT_EQ(v[1].viol, 2);
  EXPECT_EQ(v[2].viol, 0.5);
}

TEST(SlpModelChanges, ShiftsAndBoxesUndoThemselves) {
  const Problem p = mixed_rows();
  TestEnv env;
  pVQmodel m = env.model();
  ASSERT_EQ(load_callback_model(m, p, 1, true), 0);
  const Snapshot before = Snapshot::of(m);
  ASSERT_EQ(perturb_rhs(m, 0.75), 0);
  EXPECT_EQ(m->padB[3], 5 - 0.75);   // linear L
  EXPECT_EQ(m->padB[4], -5 - 0.75);  // linear G
  EXPECT_EQ(m->padB[5], 3.0);        // linear E unchanged
  EXPECT_EQ(m->padB[1], 4.0);        // nonlinear L unchanged
  ASSERT_EQ(perturb_rhs(m, -0.75), 0);
  Snapshot::of(m).expect_eq(before);
  // A refused shift is passed on and changes nothing.
  EXPECT_EQ(perturb_rhs(m, std::nan("")), 2025);
  Snapshot::of(m).expect_eq(before);

  // Clamped box: huge bounds written as +-1e30 or cut to +-1e11.
  double lb[] = {-1e20, 2}, ub[] = {1e12, 3};
  ASSERT_EQ(modify_bounds(m, lb, ub, 1), 0);
  EXPECT_EQ(m->padL[0], -1e30);
  EXPECT_EQ(m->padU[0], 1e11);
  EXPECT_EQ(m->padL[1], 2.0);
  double l0[] = {-10, -10}, u0[] = {10, 10};
  ASSERT_EQ(modify_bounds(m, l0, u0, 0), 0);
  Snapshot::of(m).expect_eq(before);
  // A modification that fails is passed on and the earlier ones are undone.
  double bad[] = {-4, std::nan("")}, ub2[] = {4, 4};
  EXPECT_NE(modify_bounds(m, bad, ub2, 0), 0);
  Snapshot::of(m).expect_eq(before);
}

TEST(SlpWork, TooShortWorkIsRefusedWithoutTouchingThePoint) {
  const Problem p = mixed_rows();
  TestEnv env;
  pVQmodel m = env.model();
  ASSERT_EQ(load_callback_model(m, p, 1, true), 0);
  SlpMarks marks;
  ASSERT_EQ(mark_nlp(m, &marks), 0);
  EXPECT_EQ(marks.n_nlrows, 3);
  std::vector<double> x = {3, 4}, keep = x, lb = {-10, -10}, ub = {10, 10}, d(4, 0.0), r(8, 0.0);
  std::vector<double> f(8, 1.0);
  std::vector<int> iw(2, 0);
  int nfail = -1, result = 0, zero = 0;
  EXPECT_EQ(clgkilr(m, 0, x.data(), lb.data(), ub.data(), 4, &nfail, f.data(), d.data(), 4, iw.data(), 2, marks),
            2001);
  EXPECT_EQ(x, keep);
  double T = 0, M = 0, w = 1;
  EXPECT_EQ(lgtinx(m, 0, x.data(), lb.data(), ub.data(), &result, 1e30, &nfail, r.data(), &T, &M, 0, &w, d.data(),
                   iw.data(), 4, 2, marks, 0, &zero),
            2001);
  EXPECT_EQ(x, keep);
}

// The coordinate search lowers a large violation, and does nothing with
// VQ_IPARAM_NLP_USE_VARKO_CRASH 2.
TEST(SlpRepair, CoordinateSearchLowersViolationUnlessSwitchedOff) {
  const Problem p = mixed_rows();
  for (int crash : {1, 2}) {
    TestEnv env;
    pVQmodel m = env.model();
    ASSERT_EQ(load_callback_model(m, p, 1, true), 0);
    ASSERT_EQ(VQallocateSolution(m), 0);
    VQsetModelIntParameter(m, VQ_IPARAM_NLP_USE_VARKO_CRASH, crash);
    SlpMarks marks;
    ASSERT_EQ(mark_nlp(m, &marks), 0);
    std::vector<double> x = {3, 4}, keep = x, lb = {-10, -10}, ub = {10, 10}, r(7, 0.0);
    for (int i = 0; i < 7; ++i) r[i] = eval(p.rows[i].expr, x.data(), -1).v - p.rows[i].rhs;
    const double T0 = row_violation(p, x);
    double T = -1;
    ASSERT_EQ(clgkil_infeas(m, 0, x.data(), lb.data(), ub.data(), 100, r.data(), &T, marks, 0), 0);
    if (crash == 2) {
      EXPECT_EQ(x, keep);
    } else {
      EXPECT_LT(row_violation(p, x), T0);
      EXPECT_NEAR(T, row_violation(p, x), 1e-9);
    }
  }
}

TEST(SlpStartPoint, ShortSavedPointGrowsWithZeros) {
  TestEnv env;
  pVQmodel m = env.model();
  ASSERT_EQ(load_callback_model(m, mixed_rows(), 1, true), 0);
  double *saved = static_cast<double *>(malloc(sizeof(double)));
  saved[0] = 7;
  int flag = 1;
  ASSERT_EQ(restore_var_startpoint(m, &saved, &flag, 1), 0);
  EXPECT_EQ(saved, nullptr);
  EXPECT_EQ(flag, 0);
  ASSERT_NE(m->padPrimalStart, nullptr);
  EXPECT_EQ(m->padPrimalStart[0], 7.0);
  EXPECT_EQ(m->padPrimalStart[1], 0.0);
}

// ---- The LP sub-problem solve gives the model back ---------------------------------

TEST(SlpLpSolve, SettingsAndZeroedObjectiveComeBackOnEveryPath) {
  E x = X(0), y = X(1);
  Problem p{"lp", 2, {0, 0}, {10, 10}, {1, 1}, sq(x) + 3 * y, {{x + y, 'G', 2}, {sq(x) + y, 'L', 50}}, 0};
  TestEnv env;
  pVQmodel m = env.model();
  ASSERT_EQ(load_callback_model(m, p, 1, true), 0);
  VQsetModelIntParameter(m, VQ_IPARAM_SOLVER_USECUTOFFVAL, 1);
  VQsetModelDouParameter(m, VQ_DPARAM_SOLVER_CUTOFFVAL, 123.0);
  VQsetModelIntParameter(m, VQ_IPARAM_SOLVER_IPMSOL, 0);
  ASSERT_EQ(VQallocateSolution(m), 0);
  const Snapshot before = Snapshot::of(m);
  std::vector<int> iw(16, 0);
  std::vector<double> dw(16, 0.0), pt = {1, 1};
  for (int zero : {0, 1}) {
    // Counters add up over the sub-problems instead of starting afresh.
    m->sol->dSimplexIters = 1000;
    int st = -1;
    EXPECT_EQ(TLPoptimize(m, &st, 1, 0, pt.data(), iw.data(), dw.data(), 16, 16, zero), 0);
    EXPECT_TRUE(st == VQ_STATUS_OPTIMAL || st == VQ_STATUS_BASIC_OPTIMAL) << st;
    EXPECT_GE(m->sol->dSimplexIters, 1000);
    Snapshot::of(m).expect_eq(before);
  }
  // A time limit already used up: 2017 without a solve, result 9, and the
  // model as it was.
  VQsetModelDouParameter(m, VQ_DPARAM_SOLVER_TIMLMT, 0.0);
  const Snapshot limited = Snapshot::of(m);
  int st = -1, result = 0;
  const int rc = TLPoptimize(m, &st, -1, 0, nullptr, iw.data(), dw.data(), 16, 16, 1);
  EXPECT_EQ(rc, 2017);
  EXPECT_EQ(st, 14);
  set_old_solstatus(st, rc, &result);
  EXPECT_EQ(result, 9);
  Snapshot::of(m).expect_eq(limited);
}

// ---- Defining columns: one LP and back-substitution ---------------------------------

// min x1 + x2 over y_i - exp(x_i) = 0 (y free, cost-free), x1 + x2 >= 1,
// x1 - x2 <= 0.5, 0 <= x <= 10.
Problem exp_defined() {
  E x1 = X(0), x2 = X(1), y1 = X(2), y2 = X(3);
  return {"expdef", 4, {0, 0, -1e30, -1e30}, {10, 10, 1e30, 1e30}, {5, 5, 0, 0}, x1 + x2,
          {{y1 - ex(x1), 'E', 0}, {y2 - ex(x2), 'E', 0}, {x1 + x2, 'G', 1}, {x1 - x2, 'L', 0.5}},
          1.0};
}

// The callback form of exp_defined with y_i linear in its row and only x_i
// declared nonlinear there.
int load_exp_defined(pVQmodel m, const Problem &p, double y1coef = 1) {
  Columns a = pack_columns({{{0, 1}, {2, 1}, {3, 1}}, {{1, 1}, {2, 1}, {3, -1}}, {{0, y1coef}}, {{1, 1}}});
  double c[] = {1, 1, 0, 0}, b[] = {0, 0, 1, 0.5};
  char types[] = {'E', 'E', 'G', 'L', 0};
  std::vector<double> lo = p.lo, up = p.up;
  int rc = VQloadLPData(m, 4, 4, 1, 0, c, b, types, a.nnz(), a.beg.data(), a.len.data(), a.val.data(),
                        a.ind.data(), lo.data(), up.data());
  if (rc) return rc;
  int nb[] = {0, 1, 2, 2, 2}, nc[] = {1, 1, 0, 0}, nr[] = {0, 1, 0}, objv[] = {0};
  if ((rc = VQloadNLPData(m, nb, nc, nullptr, nr, 0, objv, nullptr))) return rc;
  void *data = const_cast<Problem *>(&p);
  if ((rc = VQsetFuncalc(m, func_cb, data)) || (rc = VQsetGradcalc(m, grad_cb, data, 0, nullptr))) return rc;
  return VQloadVarStartPoint(m, const_cast<double *>(p.x0.data()));
}

TEST(SlpStructured, DefiningColumnsSettleTheModelByOneLp) {
  const Problem p = exp_defined();
  for (bool instr : {false, true}) {
    SCOPED_TRACE(instr ? "instruction list" : "callbacks");
    TestEnv env;
    pVQmodel m = env.model();
    ASSERT_EQ(instr ? load_instruction_model(m, p, 1) : load_exp_defined(m, p), 0);
    VQsetModelIntParameter(m, VQ_IPARAM_NLP_PRINTLEVEL, 0);
    const Snapshot before = Snapshot::of(m);
    int result = 0, flag = 0, bad = -1;
    ASSERT_EQ(vq_lgtryl(m, &result, &flag, &bad, 0), 0);
    EXPECT_EQ(result, 100);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(bad, 0);
    std::vector<double> x(m->sol->padX, m->sol->padX + 4);
    EXPECT_NEAR(x[0] + x[1], 1.0, 1e-9);
    EXPECT_NEAR(x[2], std::exp(x[0]), 1e-9);
    EXPECT_NEAR(x[3], std::exp(x[1]), 1e-9);
    Snapshot::of(m).expect_eq(before);

    // The whole solve with the warm start ends where the local solve alone does.
    Outcome plain = solve(m, 4);
    VQsetModelIntParameter(m, VQ_IPARAM_NLP_USE_VARKO_CRASH, 1);
    Outcome warm = solve(m, 4);
    ASSERT_EQ(warm.rc, 0);
    EXPECT_NEAR(warm.obj, plain.obj, 1e-6);
    EXPECT_NEAR(warm.obj, 1.0, 1e-6);
    EXPECT_LE(row_violation(p, warm.x), 1e-6);
    VQsetModelIntParameter(m, VQ_IPARAM_NLP_USE_VARKO_CRASH, 0);
    Snapshot::of(m).expect_eq(before);
  }
}

// A nonlinear row whose nonlinear variables are all fixed (z w + x1 >= 4 at
// z = 2, w = 1.5) enters the LP as the linear row x1 >= 1: the settled point
// satisfies it, and the right-hand side comes back afterwards.
TEST(SlpStructured, RowWithFixedNonlinearVariablesBecomesLinear) {
  E x1 = X(0), x2 = X(1), y1 = X(2), y2 = X(3), z = X(4), w = X(5);
  Problem p{"fixedrow", 6, {0, 0, -1e30, -1e30, 2, 1.5}, {10, 10, 1e30, 1e30, 2, 1.5}, {5, 5, 0, 0, 2, 1.5},
            2 * x1 + x2,
            {{y1 - ex(x1), 'E', 0}, {y2 - ex(x2), 'E', 0}, {x1 + x2, 'G', 1}, {x1 - x2, 'L', 0.5},
             {z * w + x1, 'G', 4}},
            2.5};
  TestEnv env;
  pVQmodel m = env.model();
  Columns a = pack_columns({{{0, 1}, {2, 1}, {3, 1}, {4, 1}}, {{1, 1}, {2, 1}, {3, -1}}, {{0, 1}}, {{1, 1}},
                            {{4, 1}}, {{4, 1}}});
  double c[] = {2, 1, 0, 0, 0, 0}, b[] = {0, 0, 1, 0.5, 4};
  char types[] = {'E', 'E', 'G', 'L', 'G', 0};
  std::vector<double> lo = p.lo, up = p.up;
  ASSERT_EQ(VQloadLPData(m, 5, 6, 1, 0, c, b, types, a.nnz(), a.beg.data(), a.len.data(), a.val.data(),
                         a.ind.data(), lo.data(), up.data()),
            0);
  // Nonlinear: x1 in row 0, x2 in row 1, z and w in row 4.
  int nb[] = {0, 1, 2, 2, 2, 3, 4}, nc[] = {1, 1, 0, 0, 1, 1}, nr[] = {0, 1, 4, 4, 0}, objv[] = {0};
  ASSERT_EQ(VQloadNLPData(m, nb, nc, nullptr, nr, 0, objv, nullptr), 0);
  void *data = &p;
  ASSERT_EQ(VQsetFuncalc(m, func_cb, data), 0);
  ASSERT_EQ(VQsetGradcalc(m, grad_cb, data, 0, nullptr), 0);
  const Snapshot before = Snapshot::of(m);
  int result = 0, flag = 0, bad = -1;
  ASSERT_EQ(vq_lgtryl(m, &result, &flag, &bad, 0), 0);
  EXPECT_EQ(result, 100);
  EXPECT_EQ(flag, 1);
  std::vector<double> x(m->sol->padX, m->sol->padX + 6);
  EXPECT_LE(row_violation(p, x), 1e-9);
  EXPECT_NEAR(2 * x[0] + x[1], 2.5, 1e-9);
  Snapshot::of(m).expect_eq(before);
}

// A defining coefficient too small to divide by counts as missing: the
// back-substitution fails cleanly and the local solver is left to run.
TEST(SlpStructured, TinyDefiningCoefficientIsMissing) {
  const Problem p = exp_defined();
  TestEnv env;
  pVQmodel m = env.model();
  ASSERT_EQ(load_exp_defined(m, p, 1e-13), 0);
  SlpMarks marks;
  SlpDefining def;
  ASSERT_EQ(mark_nlp(m, &marks), 0);
  ASSERT_EQ(clgmodl(m, 0, &def, marks), 0);
  ASSERT_EQ(def.all_defined, 1);
  ASSERT_EQ(def.ndef, 2);
  std::vector<double> x = {0.5, 0.5, 0, 0};
  int flag = 0;
  ASSERT_EQ(clgadjv(m, x.data(), def, &flag), 0);
  EXPECT_EQ(flag, 1);
  for (double v : x) EXPECT_TRUE(std::isfinite(v));
  int result = 0, state = 0, bad = 0;
  ASSERT_EQ(vq_lgtryl(m, &result, &state, &bad, 0), 0);
  EXPECT_EQ(result, 6);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(bad, 0);
}

// ---- Penalty path -----------------------------------------------------------------------

Problem far_model();

TEST(SlpPenaltyPath, FarStartIsBroughtNearFeasibility) {
  const Problem p = far_model();
  TestEnv env;
  pVQmodel m = env.model();
  ASSERT_EQ(load_callback_model(m, p, 1, true), 0);
  std::vector<double> x0 = p.x0;
  const double far = row_violation(p, x0);
  ASSERT_GT(far, 1000);
  double mipStart[] = {1, 2, 3};
  ASSERT_EQ(VQloadMIPVarStartPoint(m, mipStart), 0);
  const Snapshot before = Snapshot::of(m);
  int result = 0, flag = 0, bad = 0;
  ASSERT_EQ(vq_lgtryl(m, &result, &flag, &bad, 0), 0);
  std::vector<double> xs(m->sol->padX, m->sol->padX + 3);
  EXPECT_LT(row_violation(p, xs), 1.0) << "result " << result;
  Snapshot::of(m).expect_eq(before);
  // The caller's MIP start survives the penalty columns.
  ASSERT_NE(m->padMIPStart, nullptr);
  EXPECT_EQ(std::vector<double>(m->padMIPStart, m->padMIPStart + 3), std::vector<double>(mipStart, mipStart + 3));
}

// One run of the LP step loop on a callback model with penalty columns of
// weight 10, from (x0, x1, 0, ...): the snapshot of the model with its
// penalty columns before the run, and what the run gave back.
struct StepLoopRun {
  TestEnv env;
  pVQmodel m = nullptr;
  int npen = 0, rc = -1, result = -1, nfail = 0;
  double T = 0, M = 0, w = 10.0;
  std::vector<double> x;
  Snapshot before;

  StepLoopRun(const Problem &p, double x0, double x1) : m(env.model()) {
    if (load_callback_model(m, p, 1, true) || add_penalties_prob(w, m, &npen, 0, nullptr)) return;
    before = Snapshot::of(m);
    const int n = m->nVars, rows = m->nCons;
    SlpMarks marks;
    mark_nlp(m, &marks);
    std::vector<double> lb(m->padL, m->padL + n), ub(m->padU, m->padU + n), r(rows + 1, 0.0);
    x.assign(n, 0.0);
    x[0] = x0;
    x[1] = x1;
    std::vector<double> dw(2 * rows + 5 * n + 1 + 4 * (n + rows), 0.0);
    std::vector<int> iw(3 * n + rows + 4, 0);
    int zero = 0;
    rc = lgtinx(m, npen, x.data(), lb.data(), ub.data(), &result, 1e30, &nfail, r.data(), &T, &M, 0, &w, dw.data(),
                iw.data(), (int)dw.size(), (int)iw.size(), marks, 0, &zero);
  }
  // The model as before but for the penalty costs, which follow the weight.
  void expect_model_back() {
    Snapshot after = Snapshot::of(m);
    const int n = m->nVars;
    for (int k = 0; k < npen; ++k) {
      EXPECT_EQ(m->padC[n - npen + k], std::fabs(w));
      after.c[n - npen + k] = before.c[n - npen + k];
    }
    after.expect_eq(before);
  }
};

// The LP step loop on a model with linear rows: boxes and shifts are undone,
// and a large remaining violation doubles the penalty weight, which the
// penalty columns' costs follow.
TEST(SlpPenaltyPath, StepLoopUndoesItsBoxesAndShifts) {
  const Problem p = far_model();
  for (double start : {1.0, 100.0}) {
    SCOPED_TRACE(start);
    StepLoopRun run(p, start, -start);
    ASSERT_EQ(run.rc, 0);
    EXPECT_TRUE(run.result == 0 || run.result == 100 || run.result == 1 || run.result == 4 || run.result == 5)
        << run.result;
    run.expect_model_back();
    EXPECT_EQ(run.w, run.T >= 1000 ? 20.0 : 10.0) << "T " << run.T;
    for (double v : run.x) EXPECT_TRUE(std::isfinite(v));
  }
}

// Rows that fail to evaluate at the point: the loop tightens its boxes after
// the failure, repairs the point after its last LP and still gives the model
// back as it was.
TEST(SlpPenaltyPath, StepLoopWithFailingRowsRepairsThePoint) {
  E x = X(0), y = X(1);
  Problem p{"logrow", 2, {-5, 0}, {10, 10}, {-1, 1}, sq(x - 2) + y, {{ln(x) + y, 'G', 1}, {x + y, 'L', 6}}, 0};
  StepLoopRun run(p, -1, 1);
  ASSERT_EQ(run.rc, 0);
  EXPECT_EQ(run.nfail, 0);
  EXPECT_GT(run.x[0], 0);
  run.expect_model_back();
}

TEST(SlpPenaltyPath, UnboundedObjectiveEndsWithStatus4) {
  Problem p{"unbounded", 2, {-1e30, -1e30}, {1e30, 1e30}, {1, 1}, -sq(X(0)) - X(1) * X(1), {}, 0};
  for (int crash : {1, 2}) {
    TestEnv env;
    pVQmodel m = env.model();
    ASSERT_EQ(load_instruction_model(m, p, 1), 0);
    VQsetModelIntParameter(m, VQ_IPARAM_NLP_PRINTLEVEL, 0);
    VQsetModelIntParameter(m, VQ_IPARAM_NLP_USE_VARKO_CRASH, crash);
    Outcome o = solve(m, 2);
    EXPECT_EQ(o.status, VQ_STATUS_UNBOUNDED) << "crash " << crash << " rc " << o.rc;
  }
}

// ---- Hock-Schittkowski table with the warm start --------------------------------------

struct HsCase {
  std::string name;
  bool instr;
  int crash;
};
class SlpHs : public ::testing::TestWithParam<HsCase> {};

TEST_P(SlpHs, SameStatusAndObjectiveAsWithout) {
  const HsCase &c = GetParam();
  const Problem &p = *find_problem(c.name);
  Outcome o[2];
  for (int k = 0; k < 2; ++k) {
    TestEnv env;
    pVQmodel m = env.model();
    ASSERT_EQ(c.instr ? load_instruction_model(m, p, 1) : load_callback_model(m, p, 1, true), 0);
    VQsetModelIntParameter(m, VQ_IPARAM_NLP_PRINTLEVEL, 0);
    VQsetModelIntParameter(m, VQ_IPARAM_NLP_USE_VARKO_CRASH, k ? c.crash : 0);
    const Snapshot before = Snapshot::of(m);
    o[k] = solve(m, p.n);
    Snapshot::of(m).expect_eq(before);
  }
  ASSERT_EQ(o[1].rc, o[0].rc);
  EXPECT_EQ(o[1].status, o[0].status);
  EXPECT_NEAR(o[1].obj, o[0].obj, 1e-6 * std::max(1.0, std::fabs(o[0].obj)));
  EXPECT_LE(row_violation(p, o[1].x), 1e-6 * (1 + p.rows.size()));
}

std::vector<HsCase> hs_cases() {
  std::vector<HsCase> v;
  for (const Problem &p : hs_problems())
    for (bool instr : {false, true})
      for (int crash : {1, 2}) v.push_back({p.name, instr, crash});
  return v;
}
INSTANTIATE_TEST_SUITE_P(Hs, SlpHs, ::testing::ValuesIn(hs_cases()), [](const auto &i) {
  return i.param.name + (i.param.instr ? "_instruction" : "_callback") + "_crash" + std::to_string(i.param.crash);
});

// ---- Stops inside the warm start ------------------------------------------------------------

int stop_at_once(pVQmodel, int, void *) { return 1; }

// A model whose warm start solves LPs at once: linear rows and a start point
// far from feasible.
Problem far_model() {
  E x = X(0), y = X(1), z = X(2);
  return {"far", 3, {-100, -100, 0}, {100, 100, 50}, {80, -70, 40}, sq(x - 1) + sq(y - 2) + z,
          {{sq(x) + sq(y), 'E', 25}, {x * y, 'G', 4}, {x + y + z, 'L', 20}, {x - y, 'G', -10}},
          0};
}

TEST(SlpSnapshot, StopOrTimeLimitInsideTheWarmStartLeaveTheModelAsItWas) {
  const Problem p = far_model();
  for (int which : {0, 1}) {
    SCOPED_TRACE(which ? "time limit" : "callback stop");
    TestEnv env;
    pVQmodel m = env.model();
    ASSERT_EQ(load_callback_model(m, p, 1, true), 0);
    VQsetModelIntParameter(m, VQ_IPARAM_NLP_PRINTLEVEL, 0);
    VQsetModelIntParameter(m, VQ_IPARAM_NLP_USE_VARKO_CRASH, 1);
    if (which) {
      VQsetModelDouParameter(m, VQ_DPARAM_SOLVER_TIMLMT, 1e-9);
    } else {
      VQsetModelDouParameter(m, VQ_DPARAM_CALLBACKFREQ, 0.0);
      VQsetCallback(m, stop_at_once, nullptr);
    }
    const Snapshot before = Snapshot::of(m);
    // The warm start alone ends at its first LP with the stop's result code.
    int result = 0, flag = 0, bad = 0;
    EXPECT_EQ(vq_lgtryl(m, &result, &flag, &bad, 0), which ? 2017 : 2023);
    EXPECT_EQ(result, which ? 9 : 8);
    EXPECT_EQ(flag, 1);
    Snapshot::of(m).expect_eq(before);
    // So does the whole solve.
    Outcome o = solve(m, p.n);
    EXPECT_EQ(o.rc, which ? 2017 : 2023);
    Snapshot::of(m).expect_eq(before);
  }
}

// ---- Public NL files ---------------------------------------------------------------------------

TEST(SlpNlFiles, ContinuousCouenneFilesSolveWithTheWarmStart) {
  const std::string dir = data_set_dir("nl");
  if (!std::ifstream(dir + "couenne_cube.nl")) GTEST_SKIP() << "no NL files under " << dir;
  for (const char *name : {"couenne_cube", "couenne_exp4", "couenne_geoid", "couenne_log", "couenne_prod",
                           "couenne_qquad", "couenne_sin", "couenne_small2"}) {
    // With the file's start point, and without one so that the warm start
    // always runs (a nearly feasible start point skips it).
    for (bool keepStart : {true, false}) {
      SCOPED_TRACE(std::string(name) + (keepStart ? " from its start point" : " without a start point"));
      TestEnvModel t;
      pVQmodel m = t.model;
      // Without the quadratic split, so that quadratic rows stay nonlinear
      // and the warm start takes them.
      VQsetModelIntParameter(m, VQ_IPARAM_NLP_QUADCHK, 0);
      ASSERT_EQ(VQreadNLFile(m, (dir + name + ".nl").c_str()), 0);
      if (!keepStart) {
        ASSERT_EQ(VQloadVarStartPoint(m, nullptr), 0);
      }
      VQsetModelIntParameter(m, VQ_IPARAM_NLP_USE_VARKO_CRASH, 1);
      const Snapshot before = Snapshot::of(m);
      int status = 0;
      ASSERT_EQ(VQoptimize(m, VQ_METHOD_FREE, &status), 0);
      EXPECT_TRUE(status == VQ_STATUS_LOCAL_OPTIMAL || status == VQ_STATUS_OPTIMAL ||
                  status == VQ_STATUS_BASIC_OPTIMAL)
          << "status " << status;
      double pinf = 0;
      VQgetInfo(m, VQ_DINFO_PINFEAS, &pinf);
      EXPECT_LE(pinf, 1e-6);
      Snapshot::of(m).expect_eq(before);
    }
  }
}

}  // namespace
