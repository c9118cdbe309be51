// MIP presolve services: the sort orders of the reductions, the reduced
// model's callback bridges to the input model's callbacks, the objective
// shift over GUB equalities, the scaling of costly continuous columns and
// the integer columns of range two that become binaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "../bnb/mip_fixture.h"
#include "bnb/bandb_pam.h"
#include "clib/base/model.h"
#include "clib/base/nlp_paths.h"
#include "clib/base/solve_services.h"
#include "pnplib/mip_pre.h"
#include "pnplib/mippre_sort.h"
#include "pnplib/poststack.h"
#include "pnplib/mippresl.h"

#include "mippre_work.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One presolve run at the default level with its stack and reduced model,
// freed at the end of the scope.
struct Presolved {
  Model *in;
  poststack ps{};
  Model *red = nullptr;
  int rc = -1, outcome = -9;
  explicit Presolved(Model *m) : in(m) {
    Model *w = m;
    rc = mip_pre(m, &w, &ps, 3070, 100, 0, -1, 1e30, &outcome, 0, nullptr, nullptr, 1, 0, nullptr, 0);
    if (w != m) red = w;
  }
  ~Presolved() {
    if (red) VQdeleteModel(&red);
    deallocate_poststack(&ps);
  }
  // The input point of a reduced point.
  std::vector<double> undo(const std::vector<double> &xr) {
    std::vector<double> x(static_cast<size_t>(in->nVars));
    int err = 0;
    mip_undo_pre_stack(&ps, nullptr, x.data(), xr.data(), &err);
    EXPECT_EQ(err, 0);
    return x;
  }
  // The reduced objective at xr equals the input one at its input point.
  void expect_same_objective(const std::vector<double> &xr) {
    const std::vector<double> x = undo(xr);
    int e1 = 0, e2 = 0;
    EXPECT_NEAR(VQcalObjective(red, xr.data(), &e1), VQcalObjective(in, x.data(), &e2), 1e-9);
  }
};

int load_objective_terms(Model *m, std::vector<int> c1, std::vector<int> c2, std::vector<double> q) {
  std::vector<int> rows(q.size(), -1);
  return VQloadQCData(m, static_cast<int>(q.size()), rows.data(), c1.data(), c2.data(), q.data());
}

std::vector<int> indices(const std::vector<MipPreVecEl> &v) {
  std::vector<int> out;
  for (const auto &e : v) out.push_back(e.index);
  return out;
}

}  // namespace

TEST(MipPreSort, OrdersAndTies) {
  // Values within 1e-10 tie and fall back to the index.
  std::vector<MipPreVecEl> v = {{0, 7, 1.0}, {0, 3, 1.0 + 5e-11}, {0, 5, 0.5}};
  ASSERT_TRUE(mippre_sort(v.data(), v.size(), sizeof(MipPreVecEl), compare_vec2_el));
  EXPECT_EQ(indices(v), (std::vector<int>{5, 3, 7}));
  // |key| ascending; equal magnitudes keep their order.
  std::vector<MipPreIntPair> p = {{0, -2}, {1, 1}, {2, -1}, {3, 3}};
  ASSERT_TRUE(mippre_sort(p.data(), p.size(), sizeof(MipPreIntPair), compare_row_sort));
  std::vector<int> keys;
  for (auto &e : p) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<int>{1, -1, -2, 3}));
  // Descending keys, equal keys in their input order.
  p = {{0, 2}, {1, 9}, {2, 2}, {3, 5}};
  ASSERT_TRUE(mippre_sort(p.data(), p.size(), sizeof(MipPreIntPair), compare_2_int));
  std::vector<int> firsts;
  for (auto &e : p) firsts.push_back(e.first);
  EXPECT_EQ(firsts, (std::vector<int>{1, 3, 0, 2}));
  // NaN after every number, in both directions.
  std::vector<double> d = {3, kNaN, -1, 2, kNaN, 0};
  ASSERT_TRUE(mippre_sort(d.data(), d.size(), sizeof(double), compare_double));
  EXPECT_EQ(std::vector<double>(d.begin(), d.begin() + 4), (std::vector<double>{-1, 0, 2, 3}));
  EXPECT_TRUE(std::isnan(d[4]) && std::isnan(d[5]));
  v = {{0, 0, 1}, {0, 1, kNaN}, {0, 2, 4}, {0, 3, 2}};
  ASSERT_TRUE(mippre_sort(v.data(), v.size(), sizeof(MipPreVecEl), compare_vec_el_dec));
  EXPECT_EQ(indices(v), (std::vector<int>{2, 3, 0, 1}));
  std::vector<int> ints = {std::numeric_limits<int>::min(), 4, -7, 0};
  ASSERT_TRUE(mippre_sort(ints.data(), ints.size(), sizeof(int), compare_int));
  EXPECT_EQ(ints, (std::vector<int>{std::numeric_limits<int>::min(), -7, 0, 4}));
}

TEST(MipPreSort, NonTransitiveTolerancesStayInBounds) {
  // A chain of values 0.6e-10 apart: neighbours tie, values two steps apart
  // do not, so the order is not transitive; NaNs are mixed in. The sort
  // must return a permutation with the NaNs last and every pair of values
  // more than the tolerance apart in ascending order.
  std::mt19937 rng(5);
  for (int n : {3, 17, 64, 1000}) {
    std::vector<MipPreVecEl> v;
    for (int i = 0; i < n; ++i) v.push_back({i, (i * 7919) % n, i % 11 == 5 ? kNaN : i * 0.6e-10 + (i % 3) * 1.0});
    std::shuffle(v.begin(), v.end(), rng);
    ASSERT_TRUE(mippre_sort(v.data(), v.size(), sizeof(MipPreVecEl), compare_vec2_el));
    std::vector<int> tags;
    for (auto &e : v) tags.push_back(e.tag);
    std::sort(tags.begin(), tags.end());
    for (int i = 0; i < n; ++i) ASSERT_EQ(tags[i], i) << n;
    size_t first_nan = v.size();
    for (size_t k = 0; k < v.size(); ++k)
      if (std::isnan(v[k].value)) {
        first_nan = k;
        break;
      }
    for (size_t k = first_nan; k < v.size(); ++k) EXPECT_TRUE(std::isnan(v[k].value)) << n;
    for (size_t k = 1; k < first_nan; ++k) EXPECT_LT(v[k - 1].value, v[k].value + 0.5) << n;
  }
}

namespace {

struct InsertCase {
  const char *what;
  std::vector<double> point;
  double incumbent;
  bool installed;
};

std::vector<double> g_insert_point;
int g_insert_calls = 0;

int user_insert(pVQmodel m, void *, double *x, int *n) {
  ++g_insert_calls;
  EXPECT_EQ(*n, m->nVars);
  std::copy(g_insert_point.begin(), g_insert_point.end(), x);
  return 1;
}

}  // namespace

TEST(MipPreBridge, InsertSolutionChecksTheInputModel) {
  // Minimise x0 + x1 - x2 over x0 binary, x1 integer in [-5, 5], x2 in
  // [0, 4] continuous, with x0 + x2 <= 3. The incumbent has objective 10.
  const std::vector<InsertCase> cases = {
      {"binary within the integer tolerance", {0.99999995, 0, 2}, 10, true},
      {"negative integer", {1, -3, 2}, 10, true},
      {"fractional binary", {0.5, 0, 2}, 10, false},
      {"row violated beyond feas_tol", {1, 0, 2.001}, 10, false},
      {"bound violated", {1, 0, -0.01}, 10, false},
      {"equal to the incumbent", {1, 5, 0}, 6, false},
      {"worse than the incumbent", {1, 5, 0}, 4, false},
      {"NaN value", {kNaN, 0, 2}, 10, false},
  };
  for (const auto &c : cases) {
    TestEnvModel t;
    DenseMip d{{{1, 0, 1}}, "L", {3}, {1, 1, -1}, {0, -5, 0}, {1, 5, 4}, "BIC"};
    ASSERT_EQ(load_dense(t.model, d), 0);
    ASSERT_EQ(VQmipallocateSolution(t.model), 0);
    MIPSolutionRecord *rec = t.model->mipsol;
    rec->MIPstatus = VQ_STATUS_FEASIBLE;
    rec->dObj = c.incumbent;
    std::fill(rec->padX, rec->padX + 3, -9.0);
    t.model->insMIPSolFunc = user_insert;
    g_insert_point = c.point;
    g_insert_calls = 0;
    EXPECT_EQ(layered_MIP_caller_install_mip(nullptr, t.model, nullptr, nullptr), 0) << c.what;
    EXPECT_EQ(g_insert_calls, 1) << c.what;
    if (c.installed) {
      EXPECT_EQ(std::vector<double>(rec->padX, rec->padX + 3), c.point) << c.what;
      EXPECT_NEAR(rec->dObj, c.point[0] + c.point[1] - c.point[2], 1e-12) << c.what;
    } else {
      EXPECT_EQ(rec->padX[0], -9.0) << c.what;
      EXPECT_EQ(rec->dObj, c.incumbent) << c.what;
    }
  }
  // Without a model or a callback nothing is called.
  EXPECT_EQ(layered_MIP_caller_install_mip(nullptr, nullptr, nullptr, nullptr), 0);
}

namespace {

struct Seen {
  int calls = 0, row = -99, changed = -1;
  std::vector<double> x, dir;
  std::vector<int> vars;
};
Seen g_seen;

int user_fde(pVQmodel m, void *, int, int row, int, double *x, int changed, int *vars, int count, double *f,
             double *partials, int *) {
  ++g_seen.calls;
  g_seen.row = row;
  g_seen.changed = changed;
  g_seen.x.assign(x, x + m->nVars);
  g_seen.vars.assign(vars, vars + count);
  for (int k = 0; k < count; ++k) partials[vars[k]] = 10.0 + vars[k];
  *f = 100.0;
  return 0;
}

int user_hess(pVQmodel m, void *, int row, double *x, double *dir, double *, double *, int changed, int, int *,
              double *) {
  ++g_seen.calls;
  g_seen.row = row;
  g_seen.changed = changed;
  g_seen.x.assign(x, x + m->nVars);
  g_seen.dir.assign(dir, dir + m->nVars);
  return 0;
}

int g_mip_calls = 0;
std::vector<double> g_mip_point;
int user_mip(pVQmodel m, void *, double, double *x) {
  ++g_mip_calls;
  g_mip_point.assign(x, x + m->nVars);
  return 0;
}

// An input model of six columns whose first one is fixed at 3, presolved
// into a reduced model of five columns and two rows, with the bridge block
// of the evaluation callbacks filled by hand.
struct Bridged {
  TestEnvModel t;
  std::unique_ptr<Presolved> pre;
  poststack *ps = nullptr;
  Model *red = nullptr;
  std::vector<double> block;
  std::vector<int> maps, par_idx;
  Bridged() {
    DenseMip d{{{1, 1, 1, 0, 0, 0}, {0, 0, 1, 1, 1, 1}},
               "LL",
               {10, 8},
               {1, 1, 2, 3, 4, 5},
               {3, 0, 0, 0, 0, 0},
               {3, 4, 4, 4, 4, 4},
               "ICCCCC",
               -1};
    EXPECT_EQ(load_dense(t.model, d), 0);
    t.model->mipFunc = user_mip;
    EXPECT_EQ(VQmipallocateSolution(t.model), 0);
    pre = std::make_unique<Presolved>(t.model);
    EXPECT_EQ(pre->rc, 0);
    EXPECT_EQ(pre->outcome, 1);
    ps = &pre->ps;
    red = pre->red;
    if (!red) return;
    const int n = t.model->nVars, nr = red->nVars;
    block.assign(static_cast<size_t>(6 * n), 0.0);
    ps->cb_x = block.data();
    ps->cb_lb = ps->cb_x + n;
    ps->cb_ub = ps->cb_lb + n;
    ps->cb_par_val = ps->cb_ub + n;
    ps->cb_last_x = ps->cb_par_val + n;
    ps->cb_hess = ps->cb_last_x + n;
    ps->cb_hess_vec = ps->cb_par_val;
    maps = {0, 1};
    for (int j = 1; j < n; ++j) maps.push_back(j);
    ps->cb_row_map = maps.data();
    ps->cb_col_map = maps.data() + 2;
    par_idx.assign(static_cast<size_t>(nr), 0);
    ps->cb_par_idx = par_idx.data();
    t.model->fdeFunc = user_fde;
    t.model->hessFunc = user_hess;
  }
  ~Bridged() {
    // The blocks belong to the test, not to the stack.
    ps->cb_x = ps->cb_lb = ps->cb_ub = ps->cb_par_val = ps->cb_last_x = ps->cb_hess = ps->cb_hess_vec = nullptr;
    ps->cb_row_map = ps->cb_col_map = ps->cb_par_idx = nullptr;
  }
};

}  // namespace

TEST(MipPreBridge, EvaluationMapsPointsRowsAndIndexLists) {
  Bridged b;
  ASSERT_NE(b.red, nullptr);
  ASSERT_EQ(b.red->nVars, 5);
  g_seen = Seen{};
  std::vector<double> xr = {1, 2, 3, 4, 5}, part(5, -1.0);
  double f = 0;
  int err = 0;
  // Base 1: row 1 is reduced row 0, list entry 5 is reduced column 4.
  std::vector<int> list = {5, 2};
  EXPECT_EQ(FDE_presolve(b.red, nullptr, 1, 1, 3, xr.data(), 0, list.data(), 2, &f, part.data(), &err), 0);
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.row, 0);
  EXPECT_EQ(g_seen.changed, 1);
  EXPECT_EQ(g_seen.x, (std::vector<double>{3, 1, 2, 3, 4, 5}));
  EXPECT_EQ(g_seen.vars, (std::vector<int>{5, 2}));
  EXPECT_EQ(part[4], 15.0);
  EXPECT_EQ(part[1], 12.0);
  EXPECT_EQ(f, 100.0);
  // The same point again is not new; a change in one coordinate is.
  EXPECT_EQ(FDE_presolve(b.red, nullptr, 0, 1, 1, xr.data(), 0, nullptr, 0, &f, nullptr, &err), 0);
  EXPECT_EQ(g_seen.changed, 0);
  xr[3] = 4.5;
  EXPECT_EQ(FDE_presolve(b.red, nullptr, 0, 1, 1, xr.data(), 0, nullptr, 0, &f, nullptr, &err), 0);
  EXPECT_EQ(g_seen.changed, 1);
  EXPECT_EQ(g_seen.x[4], 4.5);
  // The objective's value carries the input model's constant.
  EXPECT_EQ(FDE_presolve(b.red, nullptr, 0, -1, 1, xr.data(), 0, nullptr, 0, &f, nullptr, &err), 0);
  EXPECT_DOUBLE_EQ(f, 100.0 - b.red->dObjConst + b.t.model->dObjConst);
  // Index lists and rows outside the reduced model are refused before the
  // user is called.
  const int calls = g_seen.calls;
  const std::vector<std::vector<int>> bad = {{6}, {0}, {1, -3}};
  for (const auto &l : bad) {
    std::vector<int> bl = l;
    EXPECT_EQ(FDE_presolve(b.red, nullptr, 1, 1, 2, xr.data(), 1, bl.data(), static_cast<int>(bl.size()), &f,
                           part.data(), &err),
              2010);
  }
  EXPECT_EQ(FDE_presolve(b.red, nullptr, 0, 2, 1, xr.data(), 1, nullptr, 0, &f, nullptr, &err), 2010);
  EXPECT_EQ(g_seen.calls, calls);
  // The Hessian bridge spreads the direction over the input columns; a new
  // direction alone makes the point new.
  std::vector<double> dir = {1, 0, 0, 0, 2};
  double out = 0;
  Hessdccalc_presolve(b.red, nullptr, 1, xr.data(), dir.data(), nullptr, nullptr, 0, 0, nullptr, &out);
  EXPECT_EQ(g_seen.dir, (std::vector<double>{0, 1, 0, 0, 0, 2}));
  EXPECT_EQ(g_seen.row, 1);
  dir[1] = 7;
  Hessdccalc_presolve(b.red, nullptr, 1, xr.data(), dir.data(), nullptr, nullptr, 0, 0, nullptr, &out);
  EXPECT_EQ(g_seen.changed, 1);
  EXPECT_EQ(g_seen.dir[2], 7.0);
}

TEST(MipPreBridge, MipCallbackSeesInputPoints) {
  Bridged b;
  ASSERT_NE(b.red, nullptr);
  ASSERT_EQ(b.red->mipFunc, layered_MIP_caller);
  g_mip_calls = 0;
  std::vector<double> xr = {1, 2, 3, 4, 5};
  EXPECT_EQ(b.red->mipFunc(b.red, b.red->mipData, 7.0, xr.data()), 0);
  EXPECT_EQ(g_mip_calls, 1);
  EXPECT_EQ(g_mip_point, (std::vector<double>{3, 1, 2, 3, 4, 5}));
  EXPECT_EQ(b.t.model->mipsol->dObj, 7.0);
  // Without a stack the bridge maps nothing and calls nobody.
  b.red->pre_stack = nullptr;
  EXPECT_EQ(layered_MIP_caller(b.red, b.t.model, 7.0, xr.data()), 0);
  EXPECT_EQ(g_mip_calls, 1);
  b.red->pre_stack = b.ps;
}

TEST(MipPreObjective, GubShiftKeepsTheObjectiveOnTheRow) {
  struct Case {
    const char *what;
    std::vector<double> row;
    double rhs;
    std::vector<double> cost;
    std::vector<double> want;  // empty: no shift
    double shift;
  };
  const std::vector<Case> cases = {
      {"most costs equal", {1, 1, 1}, 1, {5000, 5000, 7000}, {0, 0, 2000}, 5000},
      {"no run, all large", {1, 1, 1}, 1, {20000, 30000, 25000}, {0, 10000, 5000}, 20000},
      {"costs below 1000", {1, 1, 0}, 1, {500, 600, 0}, {}, 0},
      {"negated reading", {-1, -1, -1}, -1, {5000, 5000, 7000}, {0, 0, 2000}, 5000},
      {"complemented literal", {1, -1, 1}, 0, {5000, -5000, 7000}, {0, 0, 2000}, 5000},
      {"not a GUB row", {1, 1, 2}, 1, {5000, 5000, 7000}, {}, 0},
      {"mixed signs", {1, 1, 1}, 1, {-20000, 30000, 25000}, {}, 0},
  };
  for (const auto &c : cases) {
    // Row 0 is the equality; row 1 keeps the columns in a second row that
    // is no GUB row.
    Work w({{c.row, {1, 2, 3}}, "EL", {c.rhs, 5}, c.cost, {0, 0, 0}, {1, 1, 1}, "BBB"});
    const double k0 = w.lp.obj_const;
    const int r = check_gub_in_obj(&w.c, &w.st);
    if (c.want.empty()) {
      EXPECT_EQ(r, 0) << c.what;
      EXPECT_EQ(w.obj, c.cost) << c.what;
      continue;
    }
    EXPECT_EQ(r, 1) << c.what;
    EXPECT_EQ(w.obj, c.want) << c.what;
    // Every binary point on the row keeps its objective value.
    for (int p = 0; p < 8; ++p) {
      double lhs = 0, f0 = 0, f1 = w.lp.obj_const - k0;
      for (int j = 0; j < 3; ++j) {
        const double x = (p >> j) & 1;
        lhs += c.row[j] * x;
        f0 += c.cost[j] * x;
        f1 += w.obj[j] * x;
      }
      if (lhs == c.rhs) EXPECT_DOUBLE_EQ(f0, f1) << c.what << " point " << p;
    }
  }
  // A column in two GUB equalities stops the shift of both.
  Work w({{{1, 1, 0}, {0, 1, 1}}, "EE", {1, 1}, {5000, 5000, 5000}, {0, 0, 0}, {1, 1, 1}, "BBB"});
  EXPECT_EQ(check_gub_in_obj(&w.c, &w.st), 0);
}

TEST(MipPreObjective, CostlyContinuousColumnsAreScaled) {
  // Costs 1, 5e8, 2e7 and 3e7; the last column has a coefficient that would
  // fall below 1e-6 and stays.
  Work w({{{1, 1, 1, 1e-6}}, "L", {100}, {1, 5e8, 2e7, 3e7}, {0, 0, 0, 0}, {10, 10, 10, 10}, "CCCC"});
  EXPECT_EQ(scale_cont_cols(&w.c, &w.ps, &w.st), 1);
  EXPECT_DOUBLE_EQ(w.obj[0], 1);
  EXPECT_DOUBLE_EQ(w.obj[1], 5e6);
  EXPECT_DOUBLE_EQ(w.obj[2], 2e6);
  EXPECT_DOUBLE_EQ(w.obj[3], 3e7);
  EXPECT_DOUBLE_EQ(w.c.col_ub[1], 1000);
  EXPECT_DOUBLE_EQ(w.c.col_ub[2], 100);
  // A scaled value maps back to the input column.
  const std::vector<double> x = w.undo({1, 500, 50, 1});
  EXPECT_DOUBLE_EQ(x[1], 5);
  EXPECT_DOUBLE_EQ(x[2], 5);
  // Costs within the range leave every column alone.
  Work v({{{1, 1}}, "L", {100}, {1, 5e7}, {0, 0}, {10, 10}, "CC"});
  EXPECT_EQ(scale_cont_cols(&v.c, &v.ps, &v.st), 0);
}

TEST(MipPreEntry, IntegerOfRangeTwoBecomesBinary) {
  // x0 integer fixed at 2, x1 integer in [3, 4], x2 continuous; the reduced
  // model has x1 - 3 as a binary.
  TestEnvModel t;
  DenseMip d{{{1, 1, 1}, {0, 2, -1}}, "LG", {10, 2}, {1, -2, -1}, {2, 3, 0}, {2, 4, 9}, "IIC"};
  ASSERT_EQ(load_dense(t.model, d), 0);
  Presolved r(t.model);
  ASSERT_EQ(r.rc, 0);
  ASSERT_EQ(r.outcome, 1);
  ASSERT_NE(r.red, nullptr);
  ASSERT_EQ(r.red->nVars, 2);
  EXPECT_EQ(r.red->pszVarTypes[0], 'B');
  EXPECT_EQ(r.red->padL[0], 0);
  EXPECT_EQ(r.red->padU[0], 1);
  EXPECT_DOUBLE_EQ(r.red->dObjConst, 2 - 2 * 3);
  bool moved = false;
  for (int i = 0; i < r.ps.ilen; ++i) moved |= r.ps.istack[i] == POST_BOUND_MOVE;
  EXPECT_TRUE(moved);
  const std::vector<double> xr = {1, 0.5}, x = r.undo(xr);
  EXPECT_EQ(x, (std::vector<double>{2, 4, 0.5}));
  std::vector<double> back(2);
  EXPECT_EQ(mip_map_into_reduced(&r.ps, x.data(), back.data()), 0);
  EXPECT_EQ(back, xr);
}

TEST(MipPreEntry, FixedQuadraticTermsMoveIntoTheObjective) {
  // x0 integer fixed at 3, x1 continuous in [0, 5], x2 integer in [0, 4],
  // x0 + x1 + x2 >= 4, minimise x0 + x2 + (4 x0^2 + 2 x1^2 + 2 x2^2) / 2 +
  // 2 x0 x1 + x1 x2. Fixing x0 moves 18 into the constant and 6 onto x1's
  // cost.
  TestEnvModel t;
  DenseMip d{{{1, 1, 1}}, "G", {4}, {1, 0, 1}, {3, 0, 0}, {3, 5, 4}, "ICI"};
  ASSERT_EQ(load_dense(t.model, d), 0);
  ASSERT_EQ(load_objective_terms(t.model, {0, 0, 1, 1, 2}, {0, 1, 1, 2, 2}, {4, 2, 2, 1, 2}), 0);
  {
    Presolved r(t.model);
    ASSERT_EQ(r.rc, 0);
    ASSERT_EQ(r.outcome, 1);
    ASSERT_NE(r.red, nullptr);
    ASSERT_EQ(r.red->nVars, 2);
    EXPECT_DOUBLE_EQ(r.red->dObjConst, 3 + 18);
    EXPECT_DOUBLE_EQ(r.red->padC[0], 6);
    EXPECT_DOUBLE_EQ(r.red->padC[1], 1);
    ASSERT_EQ(r.red->nQCnnz, 3);
    for (const std::vector<double> &xr : {std::vector<double>{0, 1}, {2.5, 3}, {1, 0}}) r.expect_same_objective(xr);
  }
  // An integer of range two inside a quadratic term keeps its values: no
  // shift to a binary.
  {
    TestEnvModel v;
    DenseMip e{{{1, 1, 1}}, "G", {4}, {1, 0, 1}, {3, 3, 0}, {3, 4, 4}, "IIC"};
    ASSERT_EQ(load_dense(v.model, e), 0);
    ASSERT_EQ(load_objective_terms(v.model, {1}, {1}, {2}), 0);
    Presolved r(v.model);
    ASSERT_EQ(r.outcome, 1);
    ASSERT_NE(r.red, nullptr);
    EXPECT_EQ(r.red->padL[0], 3);
    EXPECT_EQ(r.red->padU[0], 4);
    EXPECT_EQ(r.red->pszVarTypes[0], 'I');
  }
  // A quadratic term in a row keeps the model out of presolve.
  TestEnvModel u;
  ASSERT_EQ(load_dense(u.model, d), 0);
  std::vector<int> rows = {0}, c1 = {1}, c2 = {1};
  std::vector<double> q = {2};
  ASSERT_EQ(VQloadQCData(u.model, 1, rows.data(), c1.data(), c2.data(), q.data()), 0);
  Presolved r(u.model);
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.outcome, 0);
  EXPECT_EQ(r.red, nullptr);
}

TEST(MipPreObjective, DualFixingLeavesQuadraticColumnsAlone) {
  // Minimise x^2 + x + 3y - 2z + w over x in [-1, 2], y in [1, 5], z in
  // [0, 4], w in [0, 3] with x + y - z <= 6 and w - x >= -1: y prefers 1 and
  // the row welcomes it, z prefers 4 and the row welcomes it; w prefers 0
  // but its ">=" row objects; x has a quadratic term and keeps its bounds.
  const DenseMip d{{{1, 1, -1, 0}, {-1, 0, 0, 1}}, "LG", {6, -1}, {1, 3, -2, 1}, {-1, 1, 0, 0}, {2, 5, 4, 3}, "CCCC"};
  Work w(d);
  ASSERT_EQ(load_objective_terms(w.t.model, {0}, {0}, {2}), 0);
  w.lp.col_flags[0] |= LPD_COL_NONLINEAR;
  EXPECT_EQ(mip_pre_obj_bound_tightening(&w.c, w.t.model), 2);
  EXPECT_EQ(w.c.col_ub[1], 1);
  EXPECT_EQ(w.c.col_lb[2], 4);
  EXPECT_EQ(w.c.col_lb[3], 0);
  EXPECT_EQ(w.c.col_ub[3], 3);
  EXPECT_EQ(w.c.col_lb[0], -1);
  EXPECT_EQ(w.c.col_ub[0], 2);
  // Through presolve: y and z leave with their values in the constant.
  TestEnvModel t;
  ASSERT_EQ(load_dense(t.model, d), 0);
  ASSERT_EQ(load_objective_terms(t.model, {0}, {0}, {2}), 0);
  Presolved r(t.model);
  ASSERT_EQ(r.outcome, 1);
  ASSERT_NE(r.red, nullptr);
  EXPECT_EQ(r.red->nVars, 2);
  EXPECT_DOUBLE_EQ(r.red->dObjConst, 3 * 1 - 2 * 4);
  EXPECT_EQ(r.undo({0.5, 1}), (std::vector<double>{0.5, 1, 4, 1}));
}

TEST(MipPreFeasibility, ConeMeasuresHonourTheHeads) {
  struct Case {
    char type;
    double a;
    std::vector<double> v;
    double want;
  };
  const double inf = 1e300;
  const std::vector<Case> cases = {
      {'Q', 0, {5, 3, 4}, 0},
      {'Q', 0, {4.9, 3, 4}, 25 - 4.9 * 4.9},
      {'Q', 0, {-5, 3, 4}, 5},           // negative head: no longer read as feasible
      {'R', 0, {1, 1, 1}, 0},
      {'R', 0, {-1, -1, 1}, 1},          // both heads negative
      {'P', 0.5, {4, 1, 2}, 0},
      {'P', 0.5, {4, 1, 3}, 1},
      {'P', 0.5, {-4, 1, 0}, 4},         // no power of a negative value
      {'E', 0, {1, 1, 0}, 0},
      {'E', 0, {0, 0, 0}, 0},            // closure at x1 = 0
      {'E', 0, {1, 0, -1}, 0},
      {'E', 0, {1, 0, 0.5}, 0.5},        // no division by zero
      {'E', 0, {-1, 0, 0}, 1},
      {'E', 0, {1, -1, 0}, 1},
      {'E', 0, {1, 1e-300, 1}, 1e30},    // overflow counts as violated
      {'Q', 0, {kNaN, 3, 4}, 1e30},      // NaN is never "no violation"
      {'R', 0, {inf, 0, 1}, 1},
  };
  for (const auto &c : cases)
    EXPECT_NEAR(mip_cone_member_violation(c.type, c.a, c.v.data(), static_cast<int>(c.v.size())), c.want,
                1e-9 * std::max(1.0, c.want))
        << c.type << " " << c.v[0] << " " << c.v[1] << " " << c.v[2];
  // On a model: the worst cone, not the sum, enters the point's violation.
  TestEnvModel t;
  DenseMip d{{{1, 0, 0, 0, 0, 0}}, "L", {100}, {0, 0, 0, 0, 0, 0}, {-10, -10, -10, -10, -10, -10},
             {10, 10, 10, 10, 10, 10}, "CCCCCC"};
  ASSERT_EQ(load_dense(t.model, d), 0);
  std::vector<int> beg = {0, 3, 6}, cols = {0, 1, 2, 3, 4, 5};
  std::string types = "QQ";
  std::vector<double> alpha = {0, 0};
  ASSERT_EQ(VQloadConeData(t.model, 2, types.data(), alpha.data(), beg.data(), cols.data()), 0);
  std::vector<double> x = {1, 1, 1, 1, 1, 1};  // each cone off by 1
  double pinf = 0, intpinf = 0;
  int err = 0;
  ASSERT_EQ(mip_point_infeas(t.model, x.data(), &pinf, &intpinf, &err), 1);
  EXPECT_DOUBLE_EQ(pinf, 1);
  x = {-2, 1, 1, 2, 1, 1};
  ASSERT_EQ(mip_point_infeas(t.model, x.data(), &pinf, &intpinf, &err), 1);
  EXPECT_DOUBLE_EQ(pinf, 2);
}

namespace {

// Columns in one row (sum <= rhs, costs 1) and one cone over given members.
struct ConeRun {
  TestEnvModel t;
  std::unique_ptr<Presolved> pre;
  ConeRun(const std::vector<double> &lb, const std::vector<double> &ub, char type, const std::vector<int> &members,
          double rhs = 100) {
    const size_t n = lb.size();
    DenseMip d{{std::vector<double>(n, 1.0)}, "L", {rhs}, std::vector<double>(n, 1.0), lb, ub, std::string(n, 'C')};
    EXPECT_EQ(load_dense(t.model, d), 0);
    std::vector<int> beg = {0, static_cast<int>(members.size())}, cols = members;
    std::string types(1, type);
    std::vector<double> alpha = {0.5};
    EXPECT_EQ(VQloadConeData(t.model, 1, types.data(), alpha.data(), beg.data(), cols.data()), 0);
    pre = std::make_unique<Presolved>(t.model);
  }
  Presolved *operator->() { return pre.get(); }
};

}  // namespace

TEST(MipPreCones, FixedMembersSettleOrComeBack) {
  // Tail fixed at 3 and 4, head free: head >= 5 and the cone leaves.
  {
    ConeRun r({0, 3, 4}, {10, 3, 4}, 'Q', {0, 1, 2});
    ASSERT_EQ(r->rc, 0);
    ASSERT_EQ(r->outcome, 1);
    ASSERT_NE(r->red, nullptr);
    EXPECT_EQ(r->red->nVars, 1);
    EXPECT_EQ(r->red->nCones, 0);
    EXPECT_DOUBLE_EQ(r->red->padL[0], 5);
  }
  struct Bad {
    const char *what;
    std::vector<double> lb, ub;
    char type;
  };
  const std::vector<Bad> infeasible = {
      {"head bound below the tail's norm", {0, 3, 4}, {4.9, 3, 4}, 'Q'},
      {"every member fixed, violated", {4, 3, 4}, {4, 3, 4}, 'Q'},
      {"negative fixed head", {-5, 3, 0}, {-5, 3, 10}, 'Q'},
      {"rotated heads without room, tail above feas_tol", {0, 1, 0.5}, {0, 1, 0.5}, 'R'},
      {"rotated heads without room, free tail forced off zero", {0, 1, 0.5}, {0, 1, 3}, 'R'},
  };
  for (const auto &b : infeasible) {
    ConeRun r(b.lb, b.ub, b.type, {0, 1, 2});
    EXPECT_EQ(r->rc, 0) << b.what;
    EXPECT_EQ(r->outcome, -1) << b.what;
  }
  // Exponential and power cones whose fixed members leave one free member
  // become bounds on it and leave.
  struct Bound {
    const char *what;
    std::vector<double> lb, ub;
    char type;
    int col;  // the free member, the only reduced column
    double lo, hi;
  };
  const std::vector<Bound> bounds = {
      {"E: x1 = 1, x2 = 0 give x0 >= 1", {0, 1, 0}, {10, 1, 0}, 'E', 0, 1, 10},
      {"E: x0 = 1, x1 = 0 give x2 <= 0", {1, 0, -5}, {1, 0, 5}, 'E', 2, -5, 0},
      {"E: x0 = e, x1 = 1 give x2 <= 1", {std::exp(1.0), 1, -5}, {std::exp(1.0), 1, 5}, 'E', 2, -5, 1},
      {"P: x0 = 4, x1 = 1 give |x2| <= 2", {4, 1, -10}, {4, 1, 10}, 'P', 2, -2, 2},
      {"P: x1 = 1, x2 = 2 give x0 >= 4", {0, 1, 2}, {10, 1, 2}, 'P', 0, 4, 10},
  };
  for (const auto &b : bounds) {
    ConeRun r(b.lb, b.ub, b.type, {0, 1, 2});
    ASSERT_EQ(r->rc, 0) << b.what;
    ASSERT_EQ(r->outcome, 1) << b.what;
    ASSERT_NE(r->red, nullptr) << b.what;
    ASSERT_EQ(r->red->nVars, 1) << b.what;
    EXPECT_EQ(r->red->nCones, 0) << b.what;
    EXPECT_NEAR(r->red->padL[0], b.lo, 1e-12) << b.what;
    EXPECT_NEAR(r->red->padU[0], b.hi, 1e-12) << b.what;
    EXPECT_EQ(r->undo({b.lo})[b.col], b.lo) << b.what;
  }
  {
    ConeRun r({0, 1, 0}, {0.5, 1, 0}, 'E', {0, 1, 2});
    EXPECT_EQ(r->outcome, -1);
  }
  // Head fixed at 0: the free tail is forced to 0 and the cone leaves.
  {
    ConeRun r({0, -2, -3}, {0, 2, 3}, 'Q', {0, 1, 2});
    ASSERT_EQ(r->rc, 0);
    ASSERT_NE(r->red, nullptr);
    EXPECT_EQ(r->red->nCones, 0);
    for (int k = 0; k < r->red->nVars; ++k) {
      EXPECT_EQ(r->red->padL[k], 0);
      EXPECT_EQ(r->red->padU[k], 0);
    }
  }
  // Every member fixed and inside the cone: dropped, nothing left.
  {
    ConeRun r({5, 3, 4}, {5, 3, 4}, 'Q', {0, 1, 2});
    EXPECT_EQ(r->rc, 0);
    EXPECT_EQ(r->outcome, 3);
  }
  // One fixed tail member with other members free: it comes back as a fixed
  // column of the reduced cone without a second share of the row; column 3,
  // in no cone, is fixed at its cheap bound by dual fixing.
  {
    ConeRun r({0, 0, 2, 0}, {10, 10, 2, 10}, 'Q', {0, 1, 2}, 15);
    ASSERT_EQ(r->rc, 0);
    ASSERT_EQ(r->outcome, 1);
    ASSERT_NE(r->red, nullptr);
    ASSERT_EQ(r->red->nVars, 3);
    ASSERT_EQ(r->red->nCones, 1);
    EXPECT_EQ(r->red->padL[2], 2);
    EXPECT_EQ(r->red->padU[2], 2);
    EXPECT_EQ(r->red->padC[2], 0);
    EXPECT_DOUBLE_EQ(r->red->dObjConst, 2);
    int nnz = 0;
    std::vector<int> cols(4);
    char type = 0;
    ASSERT_EQ(VQgetConeDatai(r->red, 0, &type, nullptr, &nnz, cols.data()), 0);
    EXPECT_EQ(type, 'Q');
    EXPECT_EQ(std::vector<int>(cols.begin(), cols.begin() + nnz), (std::vector<int>{0, 1, 2}));
    // The reduced point's row and objective agree with the input model's.
    std::vector<double> xr = {5, 3, 2}, x = r->undo(xr), sr(2), s(2);
    EXPECT_EQ(x, (std::vector<double>{5, 3, 2, 0}));
    r->expect_same_objective(xr);
    int i1 = 0, i2 = 0;
    ASSERT_EQ(VQcalSlacks(r->red, xr.data(), sr.data(), &i1, 0, 0), 0);
    ASSERT_EQ(VQcalSlacks(r.t.model, x.data(), s.data(), &i2, 0, 0), 0);
    EXPECT_NEAR(sr[0], s[0], 1e-12);
  }
}

TEST(MipPreQuadratic, SingletonTermMovesThroughItsRow) {
  // y + p + k = 4, p + 2k >= 1; minimise 3y + p - y p + p^2 + k^2 with y
  // free and p, k in [0, 10]. y leaves through its row: -y p becomes
  // -4p + p^2 + k p, the costs take 3y's share and the constant 12.
  auto load = [](pVQmodel m, bool partner_in_row) {
    DenseMip d{{{1, partner_in_row ? 1.0 : 0.0, 1}, {0, 1, 2}}, "EG", {4, 1}, {3, 1, 0}, {-1e30, 0, 0},
               {1e30, 10, 10}, "CCC"};
    EXPECT_EQ(load_dense(m, d), 0);
    EXPECT_EQ(load_objective_terms(m, {0, 1, 2}, {1, 1, 2}, {-1, 2, 2}), 0);
  };
  TestEnvModel t;
  load(t.model, true);
  {
    Presolved r(t.model);
    ASSERT_EQ(r.outcome, 1);
    ASSERT_NE(r.red, nullptr);
    ASSERT_EQ(r.red->nVars, 2);
    EXPECT_EQ(r.red->nCons, 1);
    EXPECT_EQ(r.red->nQCnnz, 3);
    EXPECT_DOUBLE_EQ(r.red->dObjConst, 12);
    EXPECT_DOUBLE_EQ(r.red->padC[0], -6);
    EXPECT_DOUBLE_EQ(r.red->padC[1], -3);
    for (const std::vector<double> &xr : {std::vector<double>{1, 2}, {0, 0}, {3.5, 0.25}}) {
      EXPECT_DOUBLE_EQ(r.undo(xr)[0], 4 - xr[0] - xr[1]);
      r.expect_same_objective(xr);
    }
  }
  // The partner outside the singleton's row: nothing moves.
  TestEnvModel u;
  load(u.model, false);
  Presolved r(u.model);
  EXPECT_EQ(r.rc, 0);
  EXPECT_TRUE(!r.red || r.red->nVars == 3);
}

TEST(MipPreQuadratic, MovedTermsMergeOrFailTheBuild) {
  QpTransferList tl;
  tl.c1 = {1, 0};
  tl.c2 = {2, 2};
  tl.val = {-0.5, 1.5};
  std::vector<int> cnew = {0, 1, 2};
  std::vector<int> rows = {-1, -1}, c1 = {1, 0}, c2 = {2, 0};
  std::vector<double> v = {0.5, 3};
  ASSERT_EQ(insert_new_qp_els(tl, cnew, rows, c1, c2, v), 1);
  // (1, 2) cancels; (0, 0) stays; (0, 2) is new.
  EXPECT_EQ(c1, (std::vector<int>{0, 0}));
  EXPECT_EQ(c2, (std::vector<int>{0, 2}));
  EXPECT_EQ(v, (std::vector<double>{3, 1.5}));
  // A moved term on a column without a reduced index leaves the arrays alone.
  cnew = {0, -1, 1};
  std::vector<int> r2 = {-1}, a2 = {0}, b2 = {0};
  std::vector<double> v2 = {1};
  EXPECT_EQ(insert_new_qp_els(tl, cnew, r2, a2, b2, v2), 0);
  EXPECT_EQ(v2, (std::vector<double>{1}));
}
