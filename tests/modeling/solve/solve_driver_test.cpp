// The solve driver on models loaded straight into the solver library: the
// tiny LP as minimisation and maximisation (values, objective, duals with
// the engine's signs), concurrent strategies, back-substitution of the duals
// of solved-out rows, readback bounds, status translation, the K-best store,
// run limits and the parameter snapshot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "../engine/engine_fixture.h"
#include "modeling/engine/model_storage.h"
#include "modeling/api/engine_env.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/model_text.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/solve_bindings.h"
#include "modeling/solve/solve_driver.h"
#include "varko.h"

// Partial derivatives the back-substitution asks for, by (row, variable);
// the generator's evaluator stands behind this routine in the engine.
namespace {
std::map<std::pair<int, int>, double> g_derivatives;
}
double cmprtl_(int32_t *, EngineWorkArea *, int row, int var, int &error) {
  auto it = g_derivatives.find({row, var});
  error = 0;
  return it == g_derivatives.end() ? 0.0 : it->second;
}

namespace {

constexpr double kTol = 1e-7;

// One row of a small LP in engine terms: coefficients by column, sense
// ('L', 'G', 'E') and right-hand side.
struct LpRow {
  std::vector<double> a;
  char type;
  double rhs;
};

class SolveDriver : public ::testing::Test {
 protected:
  TestEngine e{1 << 20};
  EngineWorkArea *wa = e.wa.get();
  int32_t *heap = e.heap;

  void SetUp() override {
    ASSERT_TRUE(createvarko_(wa));
    e.capture();
    wa->stochastic_mode = -1;
    wa->model_text_line_count = 1;
  }
  void TearDown() override {
    rlsgenerated_(heap, wa);
    if (wa->solver_model) _FVQDELETEMODEL(&wa->solver_model);
    deletevarko_(wa);
    g_derivatives.clear();
  }

  int block(int code, int n) {
    int h = 0;
    EXPECT_TRUE(tvr_sized_block(heap, wa, code, n, h));
    return h;
  }
  void ints(int h, const std::vector<int> &v) {
    SolveHeap s{heap, wa};
    for (size_t i = 0; i < v.size(); ++i) s.iput(h, int(i) + 1, v[i]);
  }
  double dget(int h, int k) { return SolveHeap{heap, wa}.dget(h, k); }

  // Loads min or max c'x over the rows into a fresh library model (columns
  // with the given types) and fills the generated-model fields for an
  // identity mapping: engine variable j is column j, engine row 1 is the
  // objective and row i + 1 is library row i.
  void load(int sense, const std::vector<double> &c, const std::vector<LpRow> &rows,
            const std::string &types = "") {
    if (wa->solver_model) _FVQDELETEMODEL(&wa->solver_model);
    int error = 0;
    wa->solver_model = _FVQCREATEMODEL(wa->solver_env, &error);
    ASSERT_EQ(error, 0);
    const int n = int(c.size()), m = int(rows.size());
    std::vector<int> starts{0}, idx;
    std::vector<double> val, rhs, lo(size_t(n), 0.0), up(size_t(n), 1e30);
    std::string rowTypes;
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < m; ++i)
        if (rows[size_t(i)].a[size_t(j)] != 0) {
          idx.push_back(i);
          val.push_back(rows[size_t(i)].a[size_t(j)]);
        }
      starts.push_back(int(idx.size()));
    }
    for (const LpRow &r : rows) {
      rowTypes += r.type;
      rhs.push_back(r.rhs);
    }
    std::vector<double> cc = c;
    ASSERT_EQ(VQloadLPData(static_cast<pVQmodel>(wa->solver_model), m, n, sense == -2 ? 1 : -1, 0.0, cc.data(),
                           rhs.data(), rowTypes.data(), int(val.size()), starts.data(), nullptr, val.data(),
                           idx.data(), lo.data(), up.data()),
              0);
    if (!types.empty()) {
      std::string t = types;
      ASSERT_EQ(VQloadVarType(static_cast<pVQmodel>(wa->solver_model), t.data()), 0);
    }
    identity_map(sense, n, m, types);
  }

  void identity_map(int sense, int n, int m, const std::string &types = "") {
    wa->num_vars = wa->gen_maps.generated_vars = wa->var_count = wa->scalar_var_count = n;
    wa->num_rows = wa->gen_maps.last_row = m + 1;
    wa->gen_maps.objective_row = 1;
    wa->gen_maps.solved_out = 0;
    wa->num_int_vars = 0;
    for (char t : types) wa->num_int_vars += t != 'C';
    wa->gen_maps.var_order = block(2, n);
    wa->gen_maps.var_position = block(2, n);
    wa->gen_maps.row_order = block(2, m + 1);
    wa->row_sense_block = block(2, m + 1);
    wa->var_value_block = block(6, n);
    wa->var_redcost_block = block(6, n);
    std::vector<int> order, rorder{1}, sense_codes{sense};
    for (int j = 1; j <= n; ++j) order.push_back(j);
    for (int i = 1; i <= m; ++i) {
      rorder.push_back(i + 1);
      sense_codes.push_back(1);
    }
    ints(wa->gen_maps.var_order, order);
    ints(wa->gen_maps.var_position, order);
    ints(wa->gen_maps.row_order, rorder);
    ints(wa->row_sense_block, sense_codes);
  }

  // The generated order with `fixed` solved-out variables first: variables
  // 1..vars keep their positions, rowOrder gives the row at each position,
  // senses each row's sense code, and starts/vars the fixed variables of
  // each row.
  void solved_out(int fixed, int vars, const std::vector<int> &rowOrder, const std::vector<int> &senses,
                  const std::vector<int> &starts, const std::vector<int> &fixedVars) {
    const int rows = int(rowOrder.size());
    wa->gen_maps.solved_out = fixed;
    wa->var_count = wa->scalar_var_count = vars;
    wa->gen_maps.last_row = rows;
    std::vector<int> order;
    for (int v = 1; v <= vars; ++v) order.push_back(v);
    using Entry = std::tuple<int *, int, const std::vector<int> *>;
    for (auto [h, n, v] : {Entry{&wa->gen_maps.var_order, vars, &order}, {&wa->gen_maps.var_position, vars, &order},
                           {&wa->gen_maps.row_order, rows, &rowOrder}, {&wa->row_sense_block, rows, &senses},
                           {&wa->row_fixed_start_block, rows + 1, &starts},
                           {&wa->row_fixed_var_block, int(fixedVars.size()), &fixedVars}}) {
      *h = block(2, n);
      ints(*h, *v);
    }
    wa->var_value_block = block(6, vars);
    wa->var_redcost_block = block(6, vars);
  }

  // Reads an MPS file of the public sets into the solver model; false when
  // the file is absent.
  bool read_model(const std::string &file, bool integer) {
    if (std::FILE *f = std::fopen(file.c_str(), "rb"))
      std::fclose(f);
    else
      return false;
    int error = 0;
    wa->solver_model = _FVQCREATEMODEL(wa->solver_env, &error);
    EXPECT_EQ(_FVQREADMPSFILE(wa->solver_model, file.c_str(), 1), 0);
    int n = 0, m = 0;
    EXPECT_EQ(_FVQGETDIMENSIONS(wa->solver_model, &n, &m), 0);
    identity_map(-2, n, m);
    if (integer) wa->num_int_vars = wa->binary_var_count = n;
    return true;
  }

  void tiny_lp(int sense) {
    double f = sense == -2 ? -1.0 : 1.0;  // min -x1 - x2, or max x1 + x2
    load(sense, {f, f}, {{{1, 2}, 'L', 4}, {{3, 1}, 'L', 6}});
  }

  void expect_tiny_lp_answer(double objective) {
    EXPECT_EQ(wa->model_status, 1);
    EXPECT_NEAR(wa->objective_value, objective, kTol);
    EXPECT_NEAR(dget(wa->var_value_block, 1), 1.6, kTol);
    EXPECT_NEAR(dget(wa->var_value_block, 2), 1.2, kTol);
    EXPECT_TRUE(wa->primal_available);
    EXPECT_TRUE(wa->dual_available);
    EXPECT_NEAR(dget(wa->row_dual_block, 2), 0.4, kTol);
    EXPECT_NEAR(dget(wa->row_dual_block, 3), 0.2, kTol);
    EXPECT_NEAR(dget(wa->row_slack_block, 1), objective, kTol);
  }
};

// The tiny LP gives the same prices as minimisation and as maximisation:
// the library's signs are mapped to the engine's convention.
TEST_F(SolveDriver, TinyLpAsMinAndMax) {
  for (int sense : {-2, 2}) {
    SCOPED_TRACE(sense);
    tiny_lp(sense);
    solveit_(heap, wa);
    expect_tiny_lp_answer(sense == -2 ? -2.8 : 2.8);
    EXPECT_NEAR(dget(wa->row_dual_block, 1), sense == -2 ? -1.0 : 1.0, kTol);
    _FVQDELETEMODEL(&wa->solver_model);
  }
}

// A column with a cost that is not at its bound's optimum shows the sign
// rule of reduced costs: negated for maximisation only.
TEST_F(SolveDriver, ReducedCostSignsForMinAndMax) {
  for (int sense : {-2, 2}) {
    SCOPED_TRACE(sense);
    double f = sense == -2 ? -1.0 : 1.0;
    // x3 is unattractive (cost against the objective's direction), stays 0.
    load(sense, {f, f, -f}, {{{1, 2, 1}, 'L', 4}, {{3, 1, 1}, 'L', 6}});
    solveit_(heap, wa);
    ASSERT_EQ(wa->model_status, 1);
    double library[3] = {};
    ASSERT_EQ(VQgetReducedCosts(static_cast<pVQmodel>(wa->solver_model), library), 0);
    EXPECT_GT(std::fabs(library[2]), 0.1);
    EXPECT_NEAR(dget(wa->var_redcost_block, 3), sense == 2 ? -library[2] : library[2], kTol);
    _FVQDELETEMODEL(&wa->solver_model);
  }
}

// An infeasible and an unbounded LP: a first answer of "infeasible or
// unbounded" is re-solved quietly once, never again from the re-solve.
TEST_F(SolveDriver, InfeasibleAndUnboundedLps) {
  struct Case {
    std::vector<double> c;
    std::vector<LpRow> rows;
    int status;
  } cases[] = {{{-1, -1}, {{{1, 1}, 'L', -1}}, 3}, {{-1, -1}, {{{1, -1}, 'L', 1}}, 4}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.status);
    load(-2, k.c, k.rows);
    solveit_(heap, wa);
    // Presolve may leave the two apart or not; either way one answer comes back.
    EXPECT_TRUE(wa->model_status == k.status || wa->model_status == 6) << wa->model_status;
    EXPECT_EQ(wa->solve_depth, 0);
    EXPECT_EQ(wa->quiet_resolve, 0);
    EXPECT_FALSE(wa->primal_available && wa->model_status == 1);
  }
}

TEST_F(SolveDriver, DualcoZeroLeavesNoPrices) {
  wa->settings.DUALCO = 0;
  tiny_lp(-2);
  solveit_(heap, wa);
  EXPECT_EQ(wa->model_status, 1);
  EXPECT_FALSE(wa->dual_available);
  EXPECT_EQ(dget(wa->row_dual_block, 2), 0.0);
  EXPECT_EQ(dget(wa->var_redcost_block, 1), 0.0);
}

// Concurrent strategies: each mix gives the optimum, the winner is named,
// more than four cores are capped at four.
TEST_F(SolveDriver, ConcurrentStrategiesReachTheOptimum) {
  struct Case {
    int cores;
    int lcore[4];
  } cases[] = {{2, {1, 2, 3, 4}}, {3, {3, 2, 1, 4}}, {4, {1, 3, 2, 4}}, {9, {2, 2, 2, 2}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cores);
    wa->settings.LCORES = c.cores;
    wa->settings.LCORE1 = c.lcore[0];
    wa->settings.LCORE2 = c.lcore[1];
    wa->settings.LCORE3 = c.lcore[2];
    wa->settings.LCORE4 = c.lcore[3];
    tiny_lp(-2);
    solveit_(heap, wa);
    expect_tiny_lp_answer(-2.8);
    EXPECT_NE(wa->concurrent_winner[0], '\0');
    int nv = 0, nc = 0;
    EXPECT_EQ(_FVQGETDIMENSIONS(wa->solver_model, &nv, &nc), 0);
    EXPECT_EQ(nv, 2);
    _FVQDELETEMODEL(&wa->solver_model);
  }
  EXPECT_NE(e.output().find(" First returning solver: "), std::string::npos);
  EXPECT_EQ(e.output().find("user interrupt"), std::string::npos);
}

TEST_F(SolveDriver, SecondPrimalWithoutBarrierIsRefused) {
  wa->settings.LCORES = 2;
  wa->settings.LCORE1 = 4;
  wa->settings.LCORE2 = 2;
  tiny_lp(-2);
  solveit_(heap, wa);
  EXPECT_EQ(wa->LastMessageNumber, 276);
  EXPECT_EQ(wa->model_status, 12);
}

// When no core succeeds (each stops at the iteration limit) the engine
// still holds a valid model and reports the limit.
TEST_F(SolveDriver, FailedConcurrentRunKeepsAValidModel) {
  wa->settings.LCORES = 3;
  wa->settings.LCORE1 = 1;
  wa->settings.LCORE2 = 2;
  wa->settings.LCORE3 = 3;
  wa->settings.ITRLIM = 1;
  if (!read_model(std::string(VARKO_SHARED_DATA) + "/netlib/afiro.mps.gz", false)) GTEST_SKIP() << "no afiro";
  const int n = wa->num_vars;
  solveit_(heap, wa);
  ASSERT_NE(wa->solver_model, nullptr);
  int nv = -1, nc = -1;
  EXPECT_EQ(_FVQGETDIMENSIONS(wa->solver_model, &nv, &nc), 0);
  EXPECT_EQ(nv, n);
  EXPECT_EQ(wa->concurrent_winner[0], '\0');
  EXPECT_NE(wa->model_status, 1);
}

// A solver column beyond the engine's variables is never stored into
// variable j; a row past the engine's row table is not written either.
TEST_F(SolveDriver, ReadbackStaysWithinTheEngineBlocks) {
  tiny_lp(-2);
  wa->var_count = wa->scalar_var_count = 1;  // column 2 has no engine variable
  SolveHeap h{heap, wa};
  h.dput(wa->var_value_block, 2, 99.0);
  solveit_(heap, wa);
  EXPECT_NEAR(dget(wa->var_value_block, 1), 1.6, kTol);
  EXPECT_EQ(dget(wa->var_value_block, 2), 99.0);
}

// y is fixed by its key row y = 1 and occurs in C1 (x1 + 2 x2 + y <= 5):
// back-substitution gives the key row the dual it has when y and its row
// go to the solver.
TEST_F(SolveDriver, BackSubstitutedDualMatchesTheFullModel) {
  // Full model: columns x1, x2, y; rows KR (y = 1), C1, C2.
  load(-2, {-1, -1, 0}, {{{0, 0, 1}, 'E', 1}, {{1, 2, 1}, 'L', 5}, {{3, 1, 0}, 'L', 6}});
  solveit_(heap, wa);
  ASSERT_EQ(wa->model_status, 1);
  const double fullKeyDual = dget(wa->row_dual_block, 2);
  const double fullC1Dual = dget(wa->row_dual_block, 3);
  EXPECT_NEAR(fullC1Dual, 0.4, kTol);
  _FVQDELETEMODEL(&wa->solver_model);

  // Reduced model: y solved out (C1 becomes x1 + 2 x2 <= 4). Engine
  // variables 1 = y, 2 = x1, 3 = x2; engine rows 1 obj, 2 KR, 3 C1, 4 C2.
  load(-2, {-1, -1}, {{{1, 2}, 'L', 4}, {{3, 1}, 'L', 6}});
  // y occurs in KR and C1.
  solved_out(1, 3, {2, 1, 3, 4}, {-2, 0, 1, 1}, {1, 1, 2, 3, 3}, {1, 1});
  g_derivatives = {{{2, 1}, 1.0}, {{3, 1}, 1.0}};
  solveit_(heap, wa);
  ASSERT_EQ(wa->model_status, 1);
  EXPECT_NEAR(dget(wa->row_dual_block, 3), fullC1Dual, kTol);
  EXPECT_NEAR(dget(wa->row_dual_block, 2), fullKeyDual, kTol);
  EXPECT_NEAR(dget(wa->var_value_block, 2), 1.6, kTol);
}

// Two fixed variables: y2's key row is done first; y1's key row has a zero
// derivative with respect to y1, so its dual is undefined and nothing of it
// reaches y2's key row.
TEST_F(SolveDriver, ZeroDerivativeKeyRowIsUndefinedAndNotSpread) {
  load(-2, {-1, -1}, {{{1, 2}, 'L', 4}, {{3, 1}, 'L', 6}});
  // Engine variables 1 = y1, 2 = y2, 3 = x1, 4 = x2; rows 1 obj, 2 KR1
  // (holds y1 and y2), 3 KR2 (holds y2), 4 C1 (holds y2), 5 C2.
  solved_out(2, 4, {2, 3, 1, 4, 5}, {-2, 0, 0, 1, 1}, {1, 1, 3, 4, 5, 5}, {1, 2, 2, 2});
  g_derivatives = {{{2, 1}, 0.0}, {{2, 2}, 5.0}, {{3, 2}, 1.0}, {{4, 2}, 1.0}};
  solveit_(heap, wa);
  ASSERT_EQ(wa->model_status, 1);
  EXPECT_EQ(dget(wa->row_dual_block, 2), -kTvrHuge);
  EXPECT_NEAR(dget(wa->row_dual_block, 3), -0.4, kTol);
  EXPECT_TRUE(wa->dual_available);
}

// The library's statuses as the engine reports them.
TEST_F(SolveDriver, StatusTranslation) {
  struct Case {
    int library, objectiveRow, nonlinearRows, solverClass, engine;
  } cases[] = {{1, 1, 0, 4, 1},  {2, 1, 0, 4, 1},  {7, 1, 0, 4, 1},  {13, 1, 0, 4, 12}, {14, 1, 0, 4, 12},
               {1, 0, 0, 4, 5},  {8, 0, 0, 4, 5},  {3, 1, 0, 4, 3},  {4, 1, 0, 4, 4},   {6, 1, 0, 4, 6},
               {12, 1, 2, 4, 9}, {12, 1, 2, 2, 9}, {12, 1, 2, 3, 12}, {12, 1, 0, 4, 12}, {10, 1, 0, 4, 10}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.library);
    wa->gen_maps.objective_row = c.objectiveRow;
    wa->num_nonlinear_rows = c.nonlinearRows;
    wa->solver_in_use = c.solverClass;
    EXPECT_EQ(translatemodelstatus_(wa, c.library), c.engine);
  }
  // Through the library: a status it holds comes back translated.
  tiny_lp(-2);
  wa->gen_maps.objective_row = 0;
  wa->num_nonlinear_rows = 0;
  ASSERT_EQ(VQloadModelStatus(static_cast<pVQmodel>(wa->solver_model), 1, 0), 0);
  ASSERT_EQ(setmodelstatus_(wa), 0);
  EXPECT_EQ(wa->model_status, 5);
  EXPECT_EQ(wa->progress_int[kPrgStatus], 5);
  wa->num_rows = wa->num_vars = 0;
  ASSERT_EQ(setmodelstatus_(wa), 0);
  EXPECT_EQ(wa->model_status, 5);
}

// An LP reports no bound; K-best acceptance by status.
TEST_F(SolveDriver, BoundAndKbestAcceptance) {
  tiny_lp(-2);
  solveit_(heap, wa);
  EXPECT_EQ(wa->objective_bound, -kTvrHuge);
  for (auto [status, objective, ok] : {std::tuple{1, 1, true}, {2, 1, true}, {8, 1, true}, {5, 1, false},
                                       {5, 0, true}, {3, 1, false}, {12, 1, false}}) {
    wa->model_status = status;
    wa->gen_maps.objective_row = objective;
    EXPECT_EQ(kbestsolok_(wa) != 0, ok) << status;
  }
}

std::string miplib(const char *name) { return std::string(VARKO_SHARED_DATA) + "/miplib3/" + name + ".mps.gz"; }

// Small netlib LPs reach their known optima with one core and with three
// concurrent strategies.
TEST_F(SolveDriver, NetlibWithOneAndThreeCores) {
  std::map<std::string, double> optimum;
  {
    std::FILE *f = std::fopen((std::string(VARKO_SHARED_DATA) + "/netlib/optimal.csv").c_str(), "r");
    if (!f) GTEST_SKIP() << "netlib not present";
    char name[64];
    double value = 0;
    std::fscanf(f, "%*[^\n]\n");
    while (std::fscanf(f, "%63[^,],%lf\n", name, &value) == 2) optimum[name] = value;
    std::fclose(f);
  }
  for (const char *name : {"afiro", "sc50a", "sc50b", "adlittle", "blend", "kb2", "share2b", "sc105", "stocfor1"}) {
    for (int cores : {1, 3}) {
      SCOPED_TRACE(std::string(name) + " cores " + std::to_string(cores));
      if (wa->solver_model) _FVQDELETEMODEL(&wa->solver_model);
      if (!read_model(std::string(VARKO_SHARED_DATA) + "/netlib/" + name + ".mps.gz", false)) continue;
      wa->settings.LCORES = cores;
      wa->settings.LCORE1 = 3;
      wa->settings.LCORE2 = 2;
      wa->settings.LCORE3 = 1;
      solveit_(heap, wa);
      EXPECT_EQ(wa->model_status, 1);
      double expected = optimum[name];
      EXPECT_NEAR(wa->objective_value, expected, 1e-6 * std::max(1.0, std::fabs(expected)));
    }
  }
}

// p0033 as a MIP through the driver: status and objective from the
// incumbent, values integral.
TEST_F(SolveDriver, MipReachesItsOptimum) {
  if (!read_model(miplib("p0033"), true)) GTEST_SKIP() << "p0033 not present";
  const int n = wa->num_vars;
  solveit_(heap, wa);
  EXPECT_EQ(wa->solver_in_use, 3);
  EXPECT_EQ(wa->model_status, 1);
  EXPECT_NEAR(wa->objective_value, 3089.0, 1e-6 * 3089);
  EXPECT_TRUE(wa->primal_available);
  for (int j = 1; j <= n; ++j) {
    double x = dget(wa->var_value_block, j);
    EXPECT_NEAR(x, std::nearbyint(x), 1e-6);
  }
}

// KBESTS 3 on p0033: three solutions reported and stored, the first one
// selected again at the end.
TEST_F(SolveDriver, KbestRunOnP0033) {
  if (!read_model(miplib("p0033"), true)) GTEST_SKIP() << "p0033 not present";
  wa->settings.KBESTS = 3;
  ASSERT_TRUE(solvekbest_(heap, wa));
  EXPECT_EQ(wa->kbest_index, 3);
  std::vector<double> objectives(3);
  getmultimipobjvals_(heap, wa, objectives.data());
  EXPECT_NEAR(objectives[0], 3089.0, 1e-6 * 3089);
  EXPECT_LE(objectives[0], objectives[1] + 1e-6);
  EXPECT_LE(objectives[1], objectives[2] + 1e-6);
  EXPECT_NEAR(wa->objective_value, objectives[0], 1e-9);
  EXPECT_NE(e.output().find(" K-Best termination cause: Solution limit reached."), std::string::npos);
}

// @SOLVE through the driver: the solve runs and the debug dumps keep
// separate names (the MPI form no longer overwrites the MPS one).
TEST_F(SolveDriver, DriverSolveRestoresSettingsAndWritesDumps) {
  // @SOLVE generates the model from its text.
  std::string text = "MODEL:\r\n MIN = - X1 - X2;\r\n [C1] X1 + 2 * X2 <= 4;\r\n [C2] 3 * X1 + X2 <= 6;\r\nEND\r\n";
  loadmodel_(heap, wa, text.data(), int(text.size()));
  ASSERT_TRUE(compile_(heap, wa, 0)) << e.output();
  char dir[] = "/tmp/solve_dumpsXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir), 0);
  wa->trace_level = 1;
  wa->settings.TERSEO = 1;
  int r = solver_(heap, wa, 8, 0, nullptr, 0, 0, " ", 1, -1);
  wa->trace_level = 0;
  std::vector<std::string> names = {"TEVRO.MPS", "TEVRO.MPI", "TEVRO.VTX", "TEVRO.PAR"};
  std::vector<bool> present;
  for (const std::string &f : names) {
    std::FILE *h = std::fopen(f.c_str(), "r");
    present.push_back(h != nullptr);
    if (h) std::fclose(h);
    std::remove(f.c_str());
  }
  ASSERT_EQ(chdir(cwd), 0);
  rmdir(dir);
  EXPECT_TRUE(r & 1);
  // Writing the MPI dump leaves the model in instruction-list form, which
  // the library reports as a local optimum.
  EXPECT_TRUE(wa->model_status == 1 || wa->model_status == 8) << wa->model_status;
  EXPECT_NEAR(wa->objective_value, -2.8, kTol);
  EXPECT_EQ(present, std::vector<bool>(4, true));
  // Without dumps the same call reports the optimum, and the APISET list
  // given before it is there afterwards.
  wa->apiset_block = block(6, 3);
  SolveHeap h{heap, wa};
  h.dput(wa->apiset_block, 1, 4030);
  h.dput(wa->apiset_block, 3, 77);
  wa->apiset_count = 1;
  EXPECT_TRUE(solver_(heap, wa, 8, 0, nullptr, 0, 0, " ", 1, -1) & 1);
  EXPECT_EQ(wa->model_status, 1);
  EXPECT_EQ(wa->apiset_count, 1);
  ASSERT_GT(wa->apiset_block, 0);
  EXPECT_EQ(dget(wa->apiset_block, 1), 4030);
  EXPECT_EQ(dget(wa->apiset_block, 3), 77);
  EXPECT_EQ(wa->solve_depth, 0);
}

// A MIP without a readable solution leaves its objective undefined.
TEST_F(SolveDriver, InfeasibleMipLeavesTheObjectiveUndefined) {
  // x1 + x2 = 1.5 with both binary.
  load(-2, {1, 1}, {{{1, 1}, 'E', 1.5}}, "BB");
  solveit_(heap, wa);
  EXPECT_NE(wa->model_status, 1);
  EXPECT_FALSE(wa->primal_available);
  EXPECT_EQ(wa->objective_value, -kTvrHuge);
}

// The progress callback answers a stop request and records it.
TEST_F(SolveDriver, CallbacksAnswerStopRequests) {
  tiny_lp(-2);
  EXPECT_EQ(tevrcallbacksolve_(wa->solver_model, 0, wa), 0);
  EXPECT_EQ(wa->interrupt_state.load(), 0);
  EXPECT_EQ(tevrcallbacksimple2_(wa->solver_model, 0, wa), 0);
  // The end of a concurrent race stops every solver but is no interrupt.
  interruptsolvers_(wa);
  EXPECT_EQ(tevrcallbacksolve_(wa->solver_model, 0, wa), -1);
  EXPECT_EQ(tevrcallbacksimple2_(wa->solver_model, 0, wa), -1);
  EXPECT_EQ(wa->interrupt_state.load(), 0);
  wa->interrupt_state = 1;
  EXPECT_TRUE(tvr_report_interrupt(heap, wa));
  EXPECT_EQ(wa->LastMessageNumber, 73);
  clearinterrupts_(wa);
  EXPECT_EQ(wa->interrupt_state.load(), 0);
  EXPECT_EQ(wa->interrupt_all_solvers.load(), 0);
  // An interrupt pending before the solve ends it with its message.
  wa->interrupt_state = 2;
  solveit_(heap, wa);
  EXPECT_EQ(wa->LastMessageNumber, 90);
  EXPECT_EQ(wa->model_status, 12);
}

// A host callback answering non-zero stops the solve: the user interrupt
// (message 73). A run already past TIMLIM does not start the solver
// (message 90).
TEST_F(SolveDriver, HostStopAndTimeLimit) {
  EngineEnv env;
  int calls = 0;
  env.solver_data = &calls;
  env.solver_cb = [](pTVRenv, int, void *data) {
    ++*static_cast<int *>(data);
    return 1;
  };
  if (!read_model(miplib("p0033"), true)) GTEST_SKIP() << "p0033 not present";
  wa->env = &env;
  solveit_(heap, wa);
  EXPECT_GT(calls, 0);
  EXPECT_EQ(wa->LastMessageNumber, 73);
  EXPECT_NE(wa->model_status, 1);
  wa->env = nullptr;

  clearinterrupts_(wa);
  wa->OnceMessageCount = 0;
  wa->LastMessageNumber = 0;
  wa->settings.TIMLIM = 1;
  wa->run_clock_stop = 0;
  wa->run_clock_elapsed = 2.0;
  solveit_(heap, wa);
  EXPECT_EQ(wa->LastMessageNumber, 90);
  EXPECT_EQ(wa->settings.TIMLIM, 1);  // restored at the exit
}

// Trace lines: at most one per 10 seconds, the forced final line once,
// none at TERSEO 2.
TEST_F(SolveDriver, TraceLinesAreRateLimited) {
  auto lines = [&] {
    std::string out = e.output();
    int n = 0;
    for (size_t p = out.find("  OPTIMAL"); p != std::string::npos; p = out.find("  OPTIMAL", p + 1)) ++n;
    return n;
  };
  wa->solver_in_use = 4;
  wa->trace_lines_on = 1;
  wa->progress_int[kPrgIterations] = 12;
  wa->progress_int[kPrgStatus] = 1;
  wa->trace_line_counter = kTvrMaxInt / 2;
  wa->trace_last_time = -(kTvrMaxInt / 2);
  for (int i = 0; i < 5; ++i) trace_line_(wa, 0);
  EXPECT_EQ(lines(), 1);
  trace_line_(wa, -1);
  trace_line_(wa, -1);
  EXPECT_EQ(lines(), 2);
  EXPECT_NE(e.output().find("      Iters     Status     Objective        Suminf"), std::string::npos);
  wa->settings.TERSEO = 2;
  wa->trace_last_time = -(kTvrMaxInt / 2);
  trace_line_(wa, -1);
  EXPECT_EQ(lines(), 2);
}

TEST_F(SolveDriver, SolveTimeCap) {
  wa->run_clock_stop = 0;
  wa->run_clock_elapsed = 3.0;
  for (auto [tatslv, timlim, expected] : {std::tuple{10, 0, 13}, {10, 8, 8}, {0, 8, 8}, {10, 20, 13}}) {
    wa->settings.TATSLV = tatslv;
    wa->settings.TIMLIM = timlim;
    setsolverruntime_(wa);
    EXPECT_EQ(wa->settings.TIMLIM, expected);
    restoresolverruntime_(wa);
    EXPECT_EQ(wa->settings.TIMLIM, timlim);
  }
}

TEST_F(SolveDriver, RunLimitsOnTheModel) {
  tiny_lp(-2);
  auto param = [&](int id) {
    int v = 0;
    EXPECT_EQ(_FVQGETMODELINTPARAMETER(wa->solver_model, id, &v), 0);
    return v;
  };
  wa->settings.ITRLIM = 0;
  wa->settings.TIMLIM = 60;
  wa->run_clock_stop = 0;
  wa->run_clock_elapsed = 75.0;
  // The library keeps "no limit" as -1 or as its largest integer.
  auto unlimited = [](int v) { return v == -1 || v == 2147483647; };
  passrunlimitstoapi_(wa, 0);
  EXPECT_TRUE(unlimited(param(VQ_IPARAM_LP_ITRLMT)));
  EXPECT_EQ(param(VQ_IPARAM_IPM_MAX_ITERATIONS), 2147483640);
  EXPECT_EQ(param(VQ_IPARAM_SOLVER_TIMLMT), 1);
  EXPECT_EQ(param(VQ_IPARAM_MIP_TIMLIM), 1);
  wa->settings.ITRLIM = 500;
  wa->run_clock_elapsed = 10.0;
  passrunlimitstoapi_(wa, 1);
  EXPECT_TRUE(unlimited(param(VQ_IPARAM_LP_ITRLMT)));
  EXPECT_TRUE(unlimited(param(VQ_IPARAM_SOLVER_TIMLMT)));
  EXPECT_EQ(param(VQ_IPARAM_IIS_TIME_LIMIT), 50);
}

// Block structure without declarations is one block for every row; with
// declarations each solver row gets its row's block, the objective skipped.
TEST_F(SolveDriver, BlockStructurePassed) {
  tiny_lp(-2);
  auto blocks = [&](std::vector<int> &rows) {
    int count = 0, type = 0;
    rows.assign(2, -9);
    std::vector<int> cols(2, -1);
    EXPECT_EQ(_FVQGETBLOCKSTRUCTURE(wa->solver_model, &count, rows.data(), cols.data(), &type), 0);
    return count;
  };
  int status = -1;
  std::vector<int> rows;
  passblockstructuretoapi_(heap, wa, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(wa->block_count, 1);
  EXPECT_EQ(blocks(rows), 1);
  EXPECT_EQ(rows, (std::vector<int>{0, 0}));
  wa->block_decl_count = 2;
  wa->row_block_block = block(2, 3);
  ints(wa->row_block_block, {0, 2, 1});
  passblockstructuretoapi_(heap, wa, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(wa->block_count, 3);
  EXPECT_EQ(blocks(rows), 3);
  EXPECT_EQ(rows, (std::vector<int>{2, 1}));
}

// Priorities go to the columns of their variables; a solved-out variable's
// entry is dropped and a later entry for the same variable wins.
TEST_F(SolveDriver, PrioritiesByColumn) {
  load(-2, {1, 1}, {{{1, 1}, 'L', 4}});
  // Engine variable 1 is solved out; 2 and 3 are columns 1 and 2.
  solved_out(1, 3, {2, 1, 3}, {0, -2, 1}, {1, 1, 1, 1}, {});
  wa->priority_count = 4;
  wa->priority_var_block = block(2, 4);
  wa->priority_value_block = block(2, 4);
  ints(wa->priority_var_block, {1, 3, 3, 2});
  ints(wa->priority_value_block, {9, 5, 7, 0});
  int status = -1;
  passprioritiestoapi_(heap, wa, status);
  EXPECT_EQ(status, 0);
  std::string file = std::string(testing::TempDir()) + "solve_prio.ord";
  ASSERT_EQ(VQwriteVarPriorities(static_cast<pVQmodel>(wa->solver_model), file.c_str(), 0), 0);
  std::FILE *f = std::fopen(file.c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::string text;
  char buf[256];
  while (std::fgets(buf, sizeof buf, f)) text += buf;
  std::fclose(f);
  std::remove(file.c_str());
  char name1[16], name2[16];
  int p1 = -1, p2 = -1;
  ASSERT_EQ(std::sscanf(text.c_str(), "%15s %d %15s %d", name1, &p1, name2, &p2), 4) << text;
  EXPECT_EQ(p1, 0);  // variable 2: its last entry is 0
  EXPECT_EQ(p2, 7);  // variable 3: the later of 5 and 7
}

// IPSTRT 6 passes the integer variables' values truncated toward zero; a
// linear model without integers gets no starting point.
TEST_F(SolveDriver, StartingPointModes) {
  load(-2, {1, 1, 1}, {{{1, 1, 1}, 'L', 10}}, "ICI");
  SolveHeap h{heap, wa};
  wa->var_integer_block = block(2, 3);
  ints(wa->var_integer_block, {1, 0, 1});
  h.dput(wa->var_value_block, 1, 2.7);
  h.dput(wa->var_value_block, 2, 0.5);
  h.dput(wa->var_value_block, 3, -2.7);
  wa->settings.IPSTRT = 6;
  int status = -1;
  ypasspointtoapi_(heap, wa, status);
  EXPECT_EQ(status, 0);
  int count = 0, cols[3] = {}, values[3] = {};
  ASSERT_EQ(VQgetMIPVarStartPointPartial(static_cast<pVQmodel>(wa->solver_model), &count, cols, values), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(cols[0], 0);
  EXPECT_EQ(values[0], 2);
  EXPECT_EQ(cols[1], 2);
  EXPECT_EQ(values[1], -2);
}

// Integrality of variables that never reach the solver is the distance to
// the nearest integer.
TEST_F(SolveDriver, VariableValueChecks) {
  wa->var_count = 1;
  wa->gen_maps.solved_out = wa->gen_maps.generated_vars = 0;
  wa->gen_maps.var_order = block(2, 1);
  wa->var_value_block = block(6, 1);
  wa->var_integer_block = block(2, 1);
  wa->var_lower_bound_block = block(6, 1);
  wa->var_upper_bound_block = block(6, 1);
  ints(wa->gen_maps.var_order, {1});
  SolveHeap h{heap, wa};
  struct Case {
    double x;
    int integer;
    double lo, up;
    int message;
  } cases[] = {{2.9999999, 1, 0, 10, 0}, {-3.0000001, 1, -10, 10, 0}, {2.5, 1, 0, 10, 350}, {3e9, 1, 0, 1e10, 350},
               {11, 0, 0, 10, 349},      {-1, 0, 0, -kTvrHuge, 0},    {5, 0, 0, 10, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.x);
    wa->LastMessageNumber = 0;
    h.dput(wa->var_value_block, 1, c.x);
    h.iput(wa->var_integer_block, 1, c.integer);
    h.dput(wa->var_lower_bound_block, 1, c.lo);
    h.dput(wa->var_upper_bound_block, 1, c.up);
    EXPECT_EQ(checkvarvalues_(heap, wa) != 0, c.message == 0);
    EXPECT_EQ(wa->LastMessageNumber, c.message);
  }
}

// Stored solutions come back exactly; a number outside the store changes
// nothing.
TEST_F(SolveDriver, KbestStoreSavesAndRestores) {
  tiny_lp(-2);
  solveit_(heap, wa);
  SolveHeap h{heap, wa};
  for (int k = 1; k <= 3; ++k) {
    wa->kbest_index = k;
    wa->objective_value = -10.0 * k;
    wa->model_status = k == 2 ? 8 : 1;
    wa->progress_int[kPrgIterations] = 100 + k;
    h.dput(wa->var_value_block, 1, k + 0.5);
    h.dput(wa->row_slack_block, 3, k * 2.0);
    int error = -1;
    savemultisol_(heap, wa, error);
    ASSERT_EQ(error, 0);
  }
  int error = 0;
  restoremultisol_(heap, wa, 2, error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(wa->objective_value, -20.0);
  EXPECT_EQ(wa->model_status, 8);
  EXPECT_EQ(wa->reported_iterations, 102);
  EXPECT_EQ(dget(wa->var_value_block, 1), 2.5);
  EXPECT_EQ(dget(wa->row_slack_block, 3), 4.0);
  for (int bad : {0, 4}) {
    restoremultisol_(heap, wa, bad, error);
    EXPECT_EQ(error, 2);
    EXPECT_EQ(wa->objective_value, -20.0);
  }
  std::vector<double> objectives(3);
  getmultimipobjvals_(heap, wa, objectives.data());
  EXPECT_EQ(objectives, (std::vector<double>{-10, -20, -30}));
}

TEST_F(SolveDriver, ParameterSnapshotRestoresSetValues) {
  int ib = 0, db = 0;
  wa->settings.TERSEO = 0;
  wa->settings.FLFTOL = 1e-7;
  saveparams_(heap, wa, ib, db);
  ASSERT_GT(ib, 0);
  wa->settings.TERSEO = 2;
  wa->settings.FLFTOL = 1e-3;
  restparams_(heap, wa, ib, db);
  EXPECT_EQ(wa->settings.TERSEO, 0);
  EXPECT_EQ(wa->settings.FLFTOL, 1e-7);
  EXPECT_EQ(ib, 0);
  EXPECT_EQ(db, 0);
  EXPECT_EQ(strlen0_("AB\0CD", 5), 2);
  EXPECT_EQ(strlen0_("ABCDE", 5), 5);
}

// Bindings that compute from several queries.
TEST_F(SolveDriver, ComputedBindings) {
  tiny_lp(-2);
  int sets = -1, members = -1;
  EXPECT_EQ(_FVQGETALLDIFFDATACOUNT(wa->solver_model, &sets, &members), 0);
  EXPECT_EQ(sets, 0);
  EXPECT_EQ(members, 0);
  int count = -1;
  EXPECT_EQ(_FVQGETQCEXPRESSIONCOUNT(wa->solver_model, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(_FVQGETQCVARCOUNT(wa->solver_model, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(_FVQGETOBJECTIVENZCOUNT(wa->solver_model, &count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(_FVQWRITELPFILE(wa->solver_model, "x.lp"), VQERR_NOT_SUPPORTED);
  _FVQWRITETOSOLVERLOG(nullptr, "nothing");
  // Names packed without separators.
  char *names[3] = {const_cast<char *>("X"), const_cast<char *>("YY"), const_cast<char *>("Z")};
  char *rowName[1] = {const_cast<char *>("R")};
  load(-2, {1, 1, 1}, {{{1, 1, 1}, 'L', 4}});
  ASSERT_EQ(_FVQLOADNAMEDATAVAR(wa->solver_model, names), 0);
  ASSERT_EQ(_FVQLOADNAMEDATAROW(wa->solver_model, rowName), 0);
  char title[256] = {}, obj[256] = {}, rhs[256] = {}, rng[256] = {}, bnd[256] = {}, rowNames[256] = {},
       varNames[256] = {};
  int rowEnds[1] = {}, varEnds[3] = {};
  ASSERT_EQ(_FVQGETNAMEDATA(wa->solver_model, title, obj, rhs, rng, bnd, rowEnds, rowNames, varEnds, varNames), 0);
  EXPECT_EQ(std::string(varNames, 4), "XYYZ");
  EXPECT_EQ(varEnds[0], 1);
  EXPECT_EQ(varEnds[1], 3);
  EXPECT_EQ(varEnds[2], 4);
}

}  // namespace
