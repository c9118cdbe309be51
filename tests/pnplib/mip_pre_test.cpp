// MIP presolve: the undo stack and its writers, postsolve of every record
// kind, the outcomes of mip_pre on small models, and the reduced models of
// MIPLIB 3 (LP relaxation between the published LP and integer optima, its
// optimum mapped back feasible for the input model).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../bnb/mip_fixture.h"
#include "bnb/bandb_pam.h"
#include "bnb/cgraph.h"
#include "clib/base/model.h"
#include "clib/base/solve_services.h"
#include "pnplib/mip_pre.h"
#include "pnplib/mippresl.h"
#include "pnplib/poststack.h"
#include "clib/io/io_services.h"

namespace {

// A stack filled by hand: records pushed as (ints, doubles).
struct HandStack {
  poststack ps{};
  HandStack(int norig, int nred) {
    allocate_poststack(&ps, 4);
    ps.n = norig;
    ps.nred = nred;
  }
  ~HandStack() { deallocate_poststack(&ps); }
  void push(std::vector<int> ints, std::vector<double> dbls) {
    int *pi = get_post_stack_ispace(&ps, static_cast<int>(ints.size()));
    ASSERT_NE(pi, nullptr);
    std::copy(ints.begin(), ints.end(), pi);
    if (!dbls.empty()) {
      double *pr = get_post_stack_rspace(&ps, static_cast<int>(dbls.size()));
      ASSERT_NE(pr, nullptr);
      std::copy(dbls.begin(), dbls.end(), pr);
    }
  }
  std::vector<double> undo(const std::vector<double> &xred, int *err, std::vector<double> x = {}) {
    if (x.empty()) x.assign(static_cast<size_t>(ps.n), 0.0);
    mip_undo_pre_stack(&ps, nullptr, x.data(), xred.empty() ? nullptr : xred.data(), err);
    return x;
  }
};

}  // namespace

TEST(MipPreStack, GrowthAndReservation) {
  poststack ps{};
  ASSERT_EQ(allocate_poststack(&ps, 10), 1);
  ps.ilen = 7;
  EXPECT_NE(get_post_stack_ispace(&ps, 2), nullptr);  // 9 < 10: no growth
  EXPECT_EQ(ps.icap, 10);
  ps.ilen = 7;
  int *p = get_post_stack_ispace(&ps, 3);  // 10 >= 10: grows to 3 + 16
  EXPECT_EQ(p, ps.istack + 7);
  EXPECT_EQ(ps.icap, 19);
  EXPECT_EQ(get_post_stack_ispace(&ps, -1), nullptr);
  EXPECT_EQ(get_post_stack_ispace(&ps, 2147483640), nullptr);  // no int overflow
  EXPECT_EQ(ps.ilen, 10);
  deallocate_poststack(&ps);
  EXPECT_EQ(ps.istack, nullptr);
  EXPECT_EQ(ps.icap, 0);
}

TEST(MipPreStack, WritersAndTopCheck) {
  HandStack h(3, 3);
  std::vector<int> marks(3, 0);
  h.ps.col_mark = marks.data();
  ASSERT_EQ(store_post_fixed_minbin(2, 0, 0, nullptr, nullptr, &h.ps), 1);
  EXPECT_EQ(h.ps.ilen, 3);
  EXPECT_EQ(h.ps.istack[0], 0);
  EXPECT_EQ(h.ps.istack[2], POST_FIXED_MINBIN);
  EXPECT_EQ(marks[2] & 0x40, 0x40);
  int err = 0;
  auto x = h.undo({}, &err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(x[2], 1.0);  // no literal: v stays 1
  ASSERT_EQ(store_post_bound_move(1, &h.ps, nullptr, 2.5), 1);
  EXPECT_EQ(check_last_num_on_stack(&h.ps, "test"), 0);
  x = h.undo({}, &err, {0, 1, 0});
  EXPECT_EQ(x[1], 3.5);
  h.ps.istack[h.ps.ilen - 1] = 99;  // corrupt top record
  EXPECT_EQ(check_last_num_on_stack(&h.ps, "test"), 2015);
}

TEST(MipPrePostsolve, ColumnMapAndFixedValues) {
  // Map (4, -1, 0) of reduced (7, 8, 9); a fixed column pushed before it.
  HandStack h(5, 3);
  h.push({1, POST_FIXED_CONT}, {2.5});
  h.push({4, -1, 0, 3, POST_COL_MAP}, {});
  int err = 0;
  auto x = h.undo({7, 8, 9}, &err, {1, 1, 1, 1, 1});
  EXPECT_EQ(err, 0);
  EXPECT_EQ(x, (std::vector<double>{9, 2.5, 0, 0, 7}));
  // Undoing again gives the same point.
  EXPECT_EQ(h.undo({7, 8, 9}, &err), x);

  HandStack e(3, 3);  // empty stack, norig = nred: x = xred
  EXPECT_EQ(e.undo({1, 2, 3}, &err), (std::vector<double>{1, 2, 3}));
  HandStack f(3, 2);  // norig != nred: x unchanged
  EXPECT_EQ(f.undo({1, 2}, &err, {5, 5, 5}), (std::vector<double>{5, 5, 5}));
}

TEST(MipPrePostsolve, RecordKinds) {
  struct Case {
    const char *what;
    std::vector<std::vector<int>> ints;
    std::vector<std::vector<double>> dbls;
    std::vector<double> start, want;
  };
  const std::vector<Case> cases = {
      // x0 = (b - 1*x1) / 2 = (1.8 - 1) / 2 = 0.4, marker -1 gives 1, +1 gives 0.
      {"elim f<0", {{1, 1, -1, 0, POST_ELIM_ROW}}, {{1.0, 2.0, 1.8, 0.0, 1.0}}, {0, 1, 0}, {1, 1, 0}},
      {"elim f>0", {{1, 1, 1, 0, POST_ELIM_ROW}}, {{1.0, 2.0, 1.8, 0.0, 1.0}}, {0, 1, 0}, {0, 1, 0}},
      {"elim near 1", {{1, 1, -1, 0, POST_ELIM_ROW}}, {{1.0, 1.0, 1.9999995, 0.0, 1.0}}, {0, 1, 0},
       {0.9999995, 1, 0}},
      {"fixed int", {{-4, 2, POST_FIXED_INT}}, {{}}, {0, 0, 0}, {0, 0, -4}},
      {"bound mul", {{0, POST_BOUND_MUL}}, {{-2.0}}, {3, 0, 0}, {-6, 0, 0}},
      {"mul move", {{0, POST_MUL_BOUND_MOVE}}, {{1.0, 2.0}}, {3, 0, 0}, {7, 0, 0}},
      {"inv bin", {{0, 1, POST_INV_BIN}}, {{}}, {1, 5, 0}, {1, 0, 0}},
      {"inv bin same", {{0, ~1, POST_INV_BIN}}, {{}}, {1, 5, 0}, {1, 1, 0}},
      // h = 2 is 1 unless a literal says otherwise: x0 = 1 forces 0.
      {"minbin", {{0, ~1, 2, 2, POST_FIXED_MINBIN}}, {{}}, {1, 1, 0}, {1, 1, 0}},
      // Integer merge P = x1 + 1*x0 = 5, with u_a at the integer infinity:
      // x1 takes its lower bound, x0 the rest.
      {"dup col", {{0, 1, ~2, POST_DUP_COL}}, {{0.0, 2147483645.0, 0.0, 3.0, 1.0}}, {0, 0, 5}, {5, 0, 5}},
      // Finite bounds: x1 takes hi = P - l_a when it fits its upper bound.
      {"dup col fits", {{0, 1, 2, POST_DUP_COL}}, {{0.0, 4.0, 0.0, 9.0, 1.0}}, {0, 0, 5}, {0, 5, 5}},
  };
  for (const auto &c : cases) {
    HandStack h(3, 3);
    for (size_t k = 0; k < c.ints.size(); ++k) h.push(c.ints[k], c.dbls[k]);
    int err = 0;
    auto x = c.start;
    mip_undo_pre_stack(&h.ps, nullptr, x.data(), x.data(), &err);
    EXPECT_EQ(err, 0) << c.what;
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(x[j], c.want[j], 1e-12) << c.what << " column " << j;
  }
}

TEST(MipPrePostsolve, SemicontinuousGroupAndCorruptCode) {
  // Four pairs (w_i = column i, z_i = column 4 + i), group binary value 2.5.
  HandStack h(8, 8);
  std::vector<int> ints;
  std::vector<double> dbls;
  for (int i = 3; i >= 0; --i) {
    ints.push_back(i);
    ints.push_back(4 + i + 1);
    dbls.push_back(1.0);
    dbls.push_back(10.0);
  }
  ints.push_back(4);
  ints.push_back(POST_SEMIBIN_DUP);
  h.push(ints, dbls);
  int err = 0;
  std::vector<double> x = {25, 0, 0, 0, 2.5, 0, 0, 0};
  mip_undo_pre_stack(&h.ps, nullptr, x.data(), x.data(), &err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(std::vector<double>(x.begin() + 4, x.end()), (std::vector<double>{1, 1, 0.5, 0}));
  EXPECT_EQ(std::vector<double>(x.begin(), x.begin() + 4), (std::vector<double>{10, 10, 5, 0}));

  // Code 12 in the middle: the record above it is applied, the one below not.
  HandStack c(2, 2);
  c.push({0, POST_FIXED_CONT}, {4.0});
  c.push({12}, {});
  c.push({1, POST_FIXED_CONT}, {6.0});
  x = {0, 0};
  mip_undo_pre_stack(&c.ps, nullptr, x.data(), x.data(), &err);
  EXPECT_EQ(err, 2015);
  EXPECT_EQ(x, (std::vector<double>{0, 6}));
  // A column map that names a column beyond the model is refused.
  HandStack d(2, 1);
  d.push({7, 1, POST_COL_MAP}, {});
  std::vector<double> xr = {1};
  mip_undo_pre_stack(&d.ps, nullptr, x.data(), xr.data(), &err);
  EXPECT_EQ(err, 2015);
}

namespace {

struct PreResult {
  int rc = -1, outcome = -99;
  pVQmodel red = nullptr;
};

PreResult presolve(pVQmodel m, poststack *ps, int level = 3070, cgraph *known = nullptr) {
  PreResult r;
  Model *red = m;
  r.rc = mip_pre(m, &red, ps, level, 100, 0, -1, 1e30, &r.outcome, 0, known, nullptr, 1, 0, nullptr, 0);
  r.red = red != m ? red : nullptr;
  return r;
}

}  // namespace

TEST(MipPreEntry, OutcomesOnSmallModels) {
  // x0 fixed at 3 (integer), x1 + x2 <= 4 stays.
  {
    TestEnvModel t;
    DenseMip d{{{1, 1, 1}, {0, 1, 1}}, "LL", {10, 4}, {1, 1, 1}, {3, 0, 0}, {3, 4, 4}, "ICC", -1};
    ASSERT_EQ(load_dense(t.model, d), 0);
    poststack ps{};
    auto r = presolve(t.model, &ps);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.outcome, 1);
    ASSERT_NE(r.red, nullptr);
    EXPECT_EQ(r.red->nVars, 2);
    EXPECT_EQ(r.red->pre_parent, t.model);
    EXPECT_EQ(r.red->pre_stack, &ps);
    EXPECT_DOUBLE_EQ(r.red->dObjConst, 3.0);
    bool fixed_record = false;
    for (int i = 0; i < ps.ilen; ++i) fixed_record |= ps.istack[i] == POST_FIXED_INT;
    EXPECT_TRUE(fixed_record);
    std::vector<double> xr = {1, 2}, x(3, -1);
    int err = 0;
    mip_undo_pre_stack(&ps, nullptr, x.data(), xr.data(), &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(x, (std::vector<double>{3, 1, 2}));
    std::vector<double> back(2);
    EXPECT_EQ(mip_map_into_reduced(&ps, x.data(), back.data()), 0);
    EXPECT_EQ(back, xr);
    VQdeleteModel(&r.red);
    deallocate_poststack(&ps);
  }
  struct Case {
    const char *what;
    DenseMip d;
    int level, outcome;
  };
  const std::vector<Case> cases = {
      {"crossed integer bounds", {{{1, 1}}, "L", {4}, {1, 1}, {0.5, 0}, {0.7, 4}, "IC"}, 3070, -1},
      {"huge cost unbounded below", {{{1, 1}}, "L", {4}, {1e40, 1}, {-1e30, 0}, {5, 4}, "CC"}, 3070, -2},
      {"fixed column violates its row", {{{1, 1}, {1, 0}}, "LE", {4, 2}, {1, 1}, {1, 0}, {1, 4}, "IC"}, 3070, -1},
      {"level 0 runs nothing", {{{1, 1}}, "L", {4}, {1, 1}, {3, 0}, {3, 4}, "IC"}, 0, 0},
      {"every column removed", {{{1, 1}}, "L", {4}, {1, 1}, {3, 1}, {3, 1}, "IC"}, 3070, 3},
  };
  for (const auto &c : cases) {
    TestEnvModel t;
    ASSERT_EQ(load_dense(t.model, c.d), 0) << c.what;
    poststack ps{};
    auto r = presolve(t.model, &ps, c.level);
    EXPECT_EQ(r.rc, 0) << c.what;
    EXPECT_EQ(r.outcome, c.outcome) << c.what;
    EXPECT_EQ(r.red, nullptr) << c.what;
    if (c.outcome == 3) {
      EXPECT_DOUBLE_EQ(ps.objconst, 4.0) << c.what;
    }
    if (r.red) VQdeleteModel(&r.red);
    deallocate_poststack(&ps);
  }
}

TEST(MipPreEntry, HugeCostFixesAtZeroAndForcingRows) {
  // Cost 1e40 on a column in [0, 5] fixes it at 0; 2x + 3y <= 0 forces
  // x = y = 0; z >= 1 - x keeps one column.
  TestEnvModel t;
  DenseMip d{{{2, 3, 0, 0}, {1, 0, 1, 0}, {0, 0, 1, 1}}, "LGL", {0, 1, 8},
             {1, 1, 1, 1e40}, {0, 0, 0, 0}, {4, 4, 4, 5}, "CICC"};
  ASSERT_EQ(load_dense(t.model, d), 0);
  poststack ps{};
  auto r = presolve(t.model, &ps);
  EXPECT_EQ(r.rc, 0);
  ASSERT_EQ(r.outcome, 1);
  ASSERT_NE(r.red, nullptr);
  EXPECT_EQ(r.red->nVars, 1);
  std::vector<double> xr = {1}, x(4, -1);
  int err = 0;
  mip_undo_pre_stack(&ps, nullptr, x.data(), xr.data(), &err);
  EXPECT_EQ(x, (std::vector<double>{0, 0, 1, 0}));
  VQdeleteModel(&r.red);
  deallocate_poststack(&ps);
}

TEST(MipPreEntry, FixedBinaryFixesItsConflicts) {
  // The forcing row -x0 <= -1 fixes x0 at 1; it has a cost, so the known
  // conflicts x0-x1 and x0-x2 fix x1 and x2 at 0, after which
  // x1 + x2 + x3 <= 2 is redundant.
  TestEnvModel t;
  DenseMip d{{{0, 1, 1, 1}, {-1, 0, 0, 0}}, "LL", {2, -1}, {2, 1, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, "BBBB", -1};
  ASSERT_EQ(load_dense(t.model, d), 0);
  cgraph *known = cgraph_create(4, 10);
  ASSERT_NE(known, nullptr);
  cgraph_add_edge(known, 0, 1, 0, 0);
  cgraph_add_edge(known, 0, 2, 0, 0);
  poststack ps{};
  auto r = presolve(t.model, &ps, 3070, known);
  EXPECT_EQ(r.rc, 0);
  ASSERT_EQ(r.outcome, 1);
  ASSERT_NE(r.red, nullptr);
  EXPECT_EQ(r.red->nVars, 1);
  EXPECT_EQ(r.red->nCons, 0);
  std::vector<double> xr = {1}, x(4, -1);
  int err = 0;
  mip_undo_pre_stack(&ps, nullptr, x.data(), xr.data(), &err);
  EXPECT_EQ(x, (std::vector<double>{1, 0, 0, 1}));
  VQdeleteModel(&r.red);
  deallocate_poststack(&ps);
  cgraph_destroy(&known);
}

TEST(MipPreEntry, BoundsOnlyPresolveIsUndone) {
  // Integer bounds [0.5, 3.7] round to [1, 3]; nothing leaves the model (the
  // costs pull both columns against the row), so the bounds go into the
  // input model and the undo puts them back.
  TestEnvModel t;
  DenseMip d{{{1, 1}}, "L", {5}, {-1, -1}, {0.5, 0}, {3.7, 3}, "IC"};
  ASSERT_EQ(load_dense(t.model, d), 0);
  poststack ps{};
  auto r = presolve(t.model, &ps);
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.outcome, 0);
  EXPECT_EQ(r.red, nullptr);
  EXPECT_EQ(t.model->padL[0], 1.0);
  EXPECT_EQ(t.model->padU[0], 3.0);
  mip_pre_restore_model(&ps, t.model);
  EXPECT_EQ(t.model->padL[0], 0.5);
  EXPECT_EQ(t.model->padU[0], 3.7);
  deallocate_poststack(&ps);
  // Without a stack nothing stays changed.
  auto r2 = presolve(t.model, nullptr);
  EXPECT_EQ(r2.rc, 0);
  EXPECT_EQ(t.model->padU[0], 3.7);
}

TEST(MipPreEntry, TimeLimit) {
  // A start time long past: the first size-table row hits the limit. A main
  // solve goes on with its own model; a nested solve gets 2017.
  TestEnvModel t;
  DenseMip d{{{1, 1, 1}, {0, 1, 1}}, "LL", {10, 4}, {1, 1, 1}, {3, 0, 0}, {3, 4, 4}, "ICC", -1};
  ASSERT_EQ(load_dense(t.model, d), 0);
  const lt_time long_ago{};
  for (int main_solve : {1, 0}) {
    poststack ps{};
    Model *red = t.model;
    int outcome = -99;
    const int rc = mip_pre(t.model, &red, &ps, 3070, 0, 0, 1.0, 1e30, &outcome, 0, nullptr, nullptr, main_solve, 0,
                           &long_ago, 0);
    EXPECT_EQ(rc, main_solve ? 0 : 2017);
    if (main_solve) EXPECT_EQ(outcome, 0);
    EXPECT_EQ(red, t.model);
    EXPECT_EQ(ps.ilen, 0);
    EXPECT_EQ(t.model->padL[0], 3.0);
    deallocate_poststack(&ps);
  }
}

TEST(MipPreEntry, PresolvedCopy) {
  int err = 0;
  EXPECT_EQ(VQcreatePrepModel(nullptr, &err), nullptr);
  EXPECT_EQ(err, 2010);
  TestEnvModel t;
  DenseMip d{{{1, 1, 1}, {0, 1, 1}}, "LL", {10, 4}, {1, 1, 1}, {3, 0, 0}, {3, 4, 4}, "ICC", -1};
  ASSERT_EQ(load_dense(t.model, d), 0);
  pVQmodel red = VQcreatePrepModel(t.model, &err);
  EXPECT_EQ(err, 0);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->nVars, 2);
  EXPECT_EQ(red->pre_stack, nullptr);
  EXPECT_EQ(t.model->nVars, 3);
  VQdeleteModel(&red);
}

namespace {

struct MiplibRow {
  double int_obj, lp_obj;
};

std::map<std::string, MiplibRow> miplib_table() {
  std::map<std::string, MiplibRow> out;
  std::ifstream f(miplib_dir() + "optimal.csv");
  std::string line;
  std::getline(f, line);
  while (std::getline(f, line)) {
    std::stringstream ss(line);
    std::string name, a, b;
    std::getline(ss, name, ',');
    std::getline(ss, a, ',');
    std::getline(ss, b, ',');
    try {
      out[name] = {std::stod(a), std::stod(b)};
    } catch (...) {
    }
  }
  return out;
}

// Presolves one instance, solves the reduced LP relaxation and maps its
// optimum back; the sizes removed are printed for the report.
void check_reduced_relaxation(const std::string &name, const MiplibRow &row) {
  TestEnvModel t;
  ASSERT_EQ(VQreadMPSFile(t.model, (miplib_dir() + name + ".mps.gz").c_str(), 0), 0) << name;
  const int n0 = t.model->nVars, m0 = t.model->nCons, z0 = t.model->nAnnz;
  // The input model's own LP relaxation, solved on a second copy when the
  // reduced one falls below the published value: that of a few instances
  // (p0548) is not the value of the file.
  auto input_lp = [&]() {
    TestEnvModel c;
    double v = 0;
    int st = 0;
    if (VQreadMPSFile(c.model, (miplib_dir() + name + ".mps.gz").c_str(), 0) != 0) return 1e300;
    std::string cont(static_cast<size_t>(n0), 'C');
    VQloadVarType(c.model, cont.data());
    if (VQoptimize(c.model, VQ_METHOD_FREE, &st) != 0) return 1e300;
    VQgetInfo(c.model, VQ_DINFO_POBJ, &v);
    return v;
  };
  poststack ps{};
  const auto t0 = std::chrono::steady_clock::now();
  auto r = presolve(t.model, &ps);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  ASSERT_EQ(r.rc, 0) << name;
  ASSERT_TRUE(r.outcome == 0 || r.outcome == 1) << name << " outcome " << r.outcome;
  pVQmodel lpm = r.red ? r.red : t.model;
  std::printf("[presolve] %-10s rows %6d -> %6d  cols %6d -> %6d  nnz %7d -> %7d  %.3fs\n", name.c_str(), m0,
              lpm->nCons, n0, lpm->nVars, z0, lpm->nAnnz, secs);
  // LP relaxation of the reduced model.
  std::string cont(static_cast<size_t>(lpm->nVars), 'C');
  std::string saved(lpm->pszVarTypes ? lpm->pszVarTypes : "", lpm->pszVarTypes ? lpm->nVars : 0);
  ASSERT_EQ(VQloadVarType(lpm, cont.data()), 0);
  int status = 0;
  ASSERT_EQ(VQoptimize(lpm, VQ_METHOD_FREE, &status), 0) << name;
  ASSERT_TRUE(status == VQ_STATUS_OPTIMAL || status == VQ_STATUS_BASIC_OPTIMAL) << name;
  double obj = 0;
  VQgetInfo(lpm, VQ_DINFO_POBJ, &obj);
  const double sg = t.model->nObjSense < 0 ? -1 : 1;
  double lower = sg * row.lp_obj - 1e-5 * std::max(1.0, std::fabs(row.lp_obj));
  if (sg * obj < lower) {
    const double lp_in = input_lp();
    lower = std::min(lower, sg * lp_in - 1e-6 * std::max(1.0, std::fabs(lp_in)));
  }
  EXPECT_GE(sg * obj, lower) << name;
  EXPECT_LE(sg * obj, sg * row.int_obj + 1e-6 * std::max(1.0, std::fabs(row.int_obj))) << name;
  std::vector<double> xr(static_cast<size_t>(lpm->nVars)), x(static_cast<size_t>(n0));
  ASSERT_EQ(VQgetPrimalSolution(lpm, xr.data()), 0);
  if (r.red) {
    int err = 0;
    mip_undo_pre_stack(&ps, nullptr, x.data(), xr.data(), &err);
    ASSERT_EQ(err, 0) << name;
    VQdeleteModel(&r.red);
  } else {
    if (!saved.empty()) VQloadVarType(lpm, saved.data());
    mip_pre_restore_model(&ps, t.model);
    x = xr;
  }
  double pinf = 0, intpinf = 0;
  int eval_err = 0;
  ASSERT_EQ(mip_point_infeas(t.model, x.data(), &pinf, &intpinf, &eval_err), 1);
  EXPECT_EQ(eval_err, 0);
  EXPECT_LE(pinf, 1e-6) << name;
  int nerr = 0;
  EXPECT_NEAR(VQcalObjective(t.model, x.data(), &nerr), obj, 1e-6 * std::max(1.0, std::fabs(obj))) << name;
  deallocate_poststack(&ps);
}

}  // namespace

TEST(MipPreMiplib, QuickInstancesReducedRelaxation) {
  if (!miplib_present()) GTEST_SKIP() << "no MIPLIB 3 data at " << miplib_dir();
  auto table = miplib_table();
  for (const char *name : {"p0033", "p0201", "stein27", "flugpl", "enigma", "lseu", "mod008", "misc03"})
    check_reduced_relaxation(name, table[name]);
}

TEST(MipPreMiplibSlow, AllInstancesReducedRelaxation) {
  if (!miplib_present()) GTEST_SKIP() << "no MIPLIB 3 data at " << miplib_dir();
  for (const auto &[name, row] : miplib_table()) check_reduced_relaxation(name, row);
}

TEST(MipPreMiplibSlow, SolveWithPresolveOnAndOff) {
  if (!miplib_present()) GTEST_SKIP() << "no MIPLIB 3 data at " << miplib_dir();
  auto table = miplib_table();
  // The first eight are the quick CI subset; khb05250 loses 50 columns in
  // presolve, so its answer comes back through the stack.
  for (const char *name : {"p0033", "p0201", "stein27", "flugpl", "enigma", "lseu", "mod008", "misc03", "khb05250"})
    for (int level : {3070, 0}) {
      TestEnvModel t;
      ASSERT_EQ(VQreadMPSFile(t.model, (miplib_dir() + name + ".mps.gz").c_str(), 0), 0) << name;
      ASSERT_EQ(VQsetModelIntParameter(t.model, VQ_IPARAM_MIP_PRELEVEL, level), 0);
      std::vector<double> lb(t.model->padL, t.model->padL + t.model->nVars);
      int status = 0;
      const int rc = VQsolveMIP(t.model, &status);
      if (rc == 2029) GTEST_SKIP() << "no branch-and-bound search in this build";
      ASSERT_EQ(rc, 0) << name << " level " << level;
      EXPECT_EQ(status, VQ_STATUS_OPTIMAL) << name << " level " << level;
      double obj = 0;
      VQgetInfo(t.model, VQ_DINFO_MIP_OBJ, &obj);
      const double opt = table[name].int_obj;
      EXPECT_NEAR(obj, opt, 1e-6 * std::max(1.0, std::fabs(opt))) << name << " level " << level;
      std::vector<double> x(static_cast<size_t>(t.model->nVars));
      ASSERT_EQ(VQgetMIPPrimalSolution(t.model, x.data()), 0);
      double pinf = 0, intpinf = 0;
      int eval_err = 0;
      mip_point_infeas(t.model, x.data(), &pinf, &intpinf, &eval_err);
      EXPECT_LE(pinf, 1e-6) << name << " level " << level;
      EXPECT_LE(intpinf, 1e-6) << name << " level " << level;
      EXPECT_EQ(std::vector<double>(t.model->padL, t.model->padL + t.model->nVars), lb) << name;
    }
}
