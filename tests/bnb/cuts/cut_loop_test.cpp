// Services of the cut loop: the door for new cuts, the objective-step
// lattice and the cut statistics report.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bnb/cut_pool.h"
#include "bnb/cuts/cut_loop.h"
#include "../tree/tree_fixture.h"

namespace {

TEST(ObjectiveStep, LatticeValuesBelowAndAbove) {
  const double nan = std::nan("");
  struct {
    double a, b, g, below, above;
  } cases[] = {
      {3, 5, 0, 0, 0},          {3, 5, 7, 6, 8},         {0, 4, 10, 8, 12},      {0, 0, 7, 7, 7},
      {1, 2, 20001, 20001, 20001}, {1e-9, 1, 5, 5, 5},  {-1, 2, 5, 5, 5},       {3, 5, -2, -2, -2},
      {3, 5, 15 + 1e-11, 15, 15},
  };
  for (const auto &c : cases) {
    EXPECT_DOUBLE_EQ(vqttngp(c.a, c.b, c.g), c.below) << c.a << " " << c.b << " " << c.g;
    EXPECT_DOUBLE_EQ(vqttngp_ge(c.a, c.b, c.g), c.above) << c.a << " " << c.b << " " << c.g;
  }
  EXPECT_TRUE(std::isnan(vqttngp(3, 5, nan)));
  EXPECT_EQ(vqttngp(nan, 5, 7), 7);
  EXPECT_EQ(vqttngp_ge(3, nan, 7), 7);
}

// Columns 0-3 binaries, 4-6 general integers in [0, 20], 7 a free integer.
struct AddCutFixture : TreeFixture {
  std::vector<double> adjust;
  int added = 0;
  AddCutFixture() : TreeFixture(4, 3, 3, 11), adjust(3, 0.0) {}
  int ncuts() { return cp_num_cuts(model); }
  int add(int sense, std::vector<int> ind, std::vector<double> val, double rhs, const char *tag = nullptr,
          double *row_adjust = nullptr, int basis = 0, int cap = 100) {
    return bnb_add_cut(&ctx, cap, sense, (int)ind.size(), ind.data(), val.data(), rhs, ctx.zero_tol, &added, 0,
                       row_adjust, basis, tag);
  }
};

TEST(AddCut, RowsBoundsAndRefusals) {
  AddCutFixture f;
  // Nothing above the drop tolerance: no row, a basis cut still counted.
  EXPECT_EQ(f.add(1, {0, 1}, {1e-12, 0}, 1, nullptr, nullptr, 1), 2);
  EXPECT_EQ(f.ncuts(), 0);
  EXPECT_EQ(f.ctx.nbasis_cuts, 1);
  EXPECT_EQ(f.ctx.nbasis_cut_nnz, 0);

  // One-variable cuts at the root become bounds: 2x <= 7 gives 3; 2x >= 7
  // gives 3 as well (rounded toward zero); an "E" cut only raises the lower
  // bound.
  EXPECT_EQ(f.add(1, {4}, {2}, 7, nullptr, f.adjust.data()), 2);
  EXPECT_EQ(f.model->padU[4], 3);
  EXPECT_EQ(f.ub(4), 3);
  EXPECT_EQ(f.add(-1, {5}, {2}, 7, nullptr, f.adjust.data()), 2);
  EXPECT_EQ(f.model->padL[5], 3);
  EXPECT_EQ(f.add(0, {6}, {1}, 4, nullptr, f.adjust.data()), 2);
  EXPECT_EQ(f.model->padL[6], 4);
  EXPECT_EQ(f.model->padU[6], 20);
  EXPECT_EQ(f.ncuts(), 0);

  // Without row_adjust, or below the root, the cut is a one-entry row.
  EXPECT_EQ(f.add(1, {4}, {2}, 5), 1);
  f.ctx.cut_node_depth = 2;
  EXPECT_EQ(f.add(1, {4}, {2}, 3, nullptr, f.adjust.data()), 1);
  f.ctx.cut_node_depth = 0;
  EXPECT_EQ(f.ncuts(), 2);
  EXPECT_EQ(f.added, 2);

  // The caller's cap.
  EXPECT_EQ(f.add(1, {0, 1}, {1, 1}, 1, nullptr, nullptr, 0, 2), -1);

  // The last row below the basis-pool capacity is kept for "OBJ".
  const int R = f.ctx.lp.nrows + f.ncuts();
  f.ctx.basis_rows_cap = R + 1;
  EXPECT_EQ(f.add(1, {0, 1}, {1, 1}, 1, "GUB"), -1);
  EXPECT_EQ(f.add(1, {0, 1}, {1, 1}, 1, "OBJ"), 1);
  f.ctx.basis_rows_cap = R + 1;
  EXPECT_EQ(f.add(1, {0, 1}, {1, 1}, 1, "OBJ"), -1);
  f.ctx.basis_rows_cap = -1;
}

TEST(AddCut, IntegralSlacksTinyRightHandSidesClassesAndFlags) {
  AddCutFixture f;
  const int base = f.ctx.lp.ncols + f.ctx.lp.nrows;
  struct {
    double rhs;
    bool all_integer;
  } slacks[] = {{4.0000000005, true}, {4.00001, false}, {2e7, false}};
  for (const auto &s : slacks) {
    const int k = f.ncuts();
    ASSERT_EQ(f.add(1, {4, 5, 6}, {1, 2, 3}, s.rhs), 1);
    EXPECT_EQ(f.ctx.ip.int_index[base + k], s.all_integer ? k : -1) << s.rhs;
  }
  int k = f.ncuts();
  ASSERT_EQ(f.add(1, {4, 5}, {1e3, 2e3}, 1e-8), 1);
  double rhs = -1;
  VQgetCutsRHS(f.model, 1, &k, &rhs);
  EXPECT_EQ(rhs, 0);

  struct {
    const char *tag;
    unsigned char cls, flags;
  } tags[] = {{"CLIQUE", 1, 0x60}, {"CLIQUE2", 1, 0x40}, {"GUB", 1, 0x40}, {"GMRY RU", 7, 0x40},
              {"PERSPECTIVE", 26, 0x40}, {"clique", 0, 0x40}, {nullptr, 0, 0x40}};
  for (const auto &t : tags) {
    k = f.ncuts();
    ASSERT_EQ(f.add(1, {0, 1}, {1, 1}, 1, t.tag), 1);
    unsigned char cls = 99, flags = 99;
    VQgetCutsClass(f.model, 1, &k, &cls);
    VQgetCutsFlag(f.model, 1, &k, &flags);
    EXPECT_EQ(cls, t.cls) << (t.tag ? t.tag : "null");
    EXPECT_EQ(flags, t.flags) << (t.tag ? t.tag : "null");
  }
  k = f.ncuts();
  ASSERT_EQ(f.add(1, {0, 4}, {1, 1}, 1, nullptr, nullptr, 1), 1);
  unsigned char flags = 0;
  VQgetCutsFlag(f.model, 1, &k, &flags);
  EXPECT_EQ(flags, CUT_FLAG_BASIS) << "a general integer: not all binary";
}

struct Captured : TestEnvModel {
  std::vector<std::string> lines;
  Captured() {
    model->logFunc = [](Model *, const char *text, void *data) {
      static_cast<std::vector<std::string> *>(data)->push_back(text);
    };
    model->logData = &lines;
  }
};

TEST(CutReport, LinesAndBlankLineRules) {
  struct Case {
    const char *what;
    void (*set)(CutStats &);
    std::vector<std::string> want;
  } cases[] = {
      {"nothing", [](CutStats &) {}, {}},
      {"negative coef", [](CutStats &s) { s.n_coef = -3; }, {}},
      {"clique only", [](CutStats &s) { s.n_clique = 5; }, {"\n Clique cuts added          :5"}},
      {"perspective only", [](CutStats &s) { s.n_persp = 2; }, {"\n Perspective cuts added    :2", "\n"}},
      {"gomory and flows",
       [](CutStats &s) {
         s.n_gomory = 4;
         s.n_flow = 1;
         s.n_flow2 = 2;
         s.n_obj = 1;
       },
       {"\n", "\n Obj cuts added             :1", "\n Flow cuts added            :3",
        "\n Gomory cuts added          :4", "\n"}},
  };
  for (const Case &c : cases) {
    Captured cap;
    CutStats s{};
    c.set(s);
    print_cuts_added(&s, cap.model);
    EXPECT_EQ(cap.lines, c.want) << c.what;
    EXPECT_GE(s.n_coef, 0);
  }
}

TEST(CutReport, CountersAddIntoTheMipSolutionRecord) {
  TestEnvModel t;
  double c = 1, b = 1, a = 1, lb = 0, ub = 1;
  int beg[] = {0, 1}, row = 0;
  char type = 'L';
  ASSERT_EQ(VQloadLPData(t.model, 1, 1, 1, 0, &c, &b, &type, 1, beg, nullptr, &a, &row, &lb, &ub), 0);
  ASSERT_EQ(VQmipallocateSolution(t.model), 0);
  CutStats s{};
  s.n_gomory = 1;
  s.n_mir = 2;
  s.n_disjun_b = 3;
  s.n_softknap = 4;
  s.n_card = 1;
  s.n_ecard = 1;
  add_cuts_mipsol(&s, t.model);
  add_cuts_mipsol(&s, t.model);
  int v = 0;
  struct {
    int item, want;
  } items[] = {{VQ_IINFO_MIP_GOMORY_CUTS, 12}, {11371, 8}, {VQ_IINFO_MIP_CARDGUB_CUTS, 4}, {VQ_IINFO_MIP_CLIQUE_CUTS, 0}};
  for (const auto &it : items) {
    v = -1;
    ASSERT_EQ(VQgetCutCount(t.model, it.item, &v), 0) << it.item;
    EXPECT_EQ(v, it.want) << it.item;
  }
}

TEST(CutWorkRecord, SetUpCarvesAndBuffersOnlyGrow) {
  AddCutFixture f;
  cutgenar g{};
  ASSERT_EQ(setup_cutgenar(&g, &f.ctx, 50), 1);
  const int m = f.ctx.lp.nrows, n = f.ctx.lp.ncols;
  EXPECT_EQ(g.row_iw2 - g.row_iw1, std::max(n, m));
  EXPECT_EQ(g.cand_list - g.row_pair, 2 * m + 1);
  EXPECT_EQ(g.list_cap, 50 + m + 0 + 1);
  EXPECT_LE(g.cand_list + g.list_cap - g.iwork, g.iwork_len);
  delete_cutgenar(&g);
  delete_cutgenar(&g);
  EXPECT_EQ(g.iwork, nullptr);

  CutWorkBuffers b{};
  ASSERT_EQ(alloc_bufs(&f.ctx, &b, 0, 1000, 100, 100), 1);
  const int dcap = b.dbuf_cap, icap = b.ibuf_cap;
  ASSERT_EQ(alloc_bufs(&f.ctx, &b, 0, 10, 10, 10), 1);
  EXPECT_EQ(b.dbuf_cap, dcap);
  EXPECT_EQ(b.ibuf_cap, icap);
  dealloc_buffers(&b);
  EXPECT_EQ(b.dbuf, nullptr);
}

}  // namespace

namespace {

TEST(SimpleBounds, ListKeepsOneEntryPerSideAndRoundsIntegers) {
  AddCutFixture f;
  SimpleBoundList list{};
  cutgenar g{};
  ASSERT_EQ(setup_cutgenar(&g, &f.ctx, 10), 1);
  g.pass_link = &list;
  bnb_insert_new_bound_ctr(&g, 1, 4, &f.ctx, 7.2, 7.2);    // integer: 7
  bnb_insert_new_bound_ctr(&g, 1, 4, &f.ctx, 6.95, 6.95);  // within h of 7: 7
  bnb_insert_new_bound_ctr(&g, 1, 4, &f.ctx, 5.5, 5.5);    // smaller upper bound kept: 5
  bnb_insert_new_bound_ctr(&g, -1, 5, &f.ctx, 2.05, 2.05); // lower: 2 (within h)
  bnb_insert_new_bound_ctr(&g, -1, 5, &f.ctx, 2.5, 2.5);   // larger lower kept: 3
  bnb_insert_new_bound_ctr(&g, 1, 6, &f.ctx, 25, 25);      // no tightening: not recorded
  ASSERT_EQ(list.nbounds, 2);
  EXPECT_EQ(list.bound_col[0], 4);
  EXPECT_EQ(list.bound_val[0], 5);
  EXPECT_EQ(list.bound_col[1], -1 - 5);
  EXPECT_EQ(list.bound_val[1], 3);

  SimpleBoundList up{};
  up.nbounds = 1;
  up.bound_col[0] = 4;
  up.bound_val[0] = 3.7;
  EXPECT_EQ(insert_simple_bounds(&f.ctx, &up, nullptr, nullptr), 1);
  EXPECT_EQ(f.ub(4), 3);
  delete_cutgenar(&g);
}

}  // namespace

namespace {

TEST(BasisRow, CombinationOfRowsAndCuts) {
  AddCutFixture f;
  const int n = f.ctx.lp.ncols, m = f.ctx.lp.nrows;
  std::vector<int> mark(n, 0), out_ind(n + m + 10);
  std::vector<double> out_val(n + m + 10), lb(f.model->padL, f.model->padL + n), ub(f.model->padU, f.model->padU + n);
  std::vector<double> rhs(f.ctx.lp.rhs, f.ctx.lp.rhs + m);
  int n_out = -1;
  double r = -1;
  cal_basis_row(&f.ctx, rhs.data(), lb.data(), ub.data(), nullptr, nullptr, mark.data(), 0, nullptr, nullptr, &n_out,
                out_ind.data(), out_val.data(), &r);
  EXPECT_EQ(n_out, 0);
  EXPECT_EQ(r, 0);

  // Row 0 (an "L" row) plus the same row as a cut with multiplier -1: the
  // columns cancel, the two slacks stay.
  std::vector<int> cols;
  std::vector<double> vals;
  const lmat *R = f.ctx.lp.arow;
  for (int q = R->adjlist[0]; q < R->adjlist[1]; ++q) {
    cols.push_back(R->ind[q] < 0 ? -R->ind[q] - 1 : R->ind[q]);
    vals.push_back(R->val[q]);
  }
  ASSERT_EQ(f.add(1, cols, vals, rhs[0]), 1);
  int in_ind[] = {0, m};
  double in_val[] = {1.0, -1.0};
  cal_basis_row(&f.ctx, rhs.data(), lb.data(), ub.data(), nullptr, nullptr, mark.data(), 2, in_ind, in_val, &n_out,
                out_ind.data(), out_val.data(), &r);
  ASSERT_EQ(n_out, 2);
  EXPECT_EQ(out_ind[0], n);
  EXPECT_EQ(out_val[0], 1.0);
  EXPECT_EQ(out_ind[1], n + m);
  EXPECT_EQ(out_val[1], -1.0);
  EXPECT_NEAR(r, 0, 1e-12);
  for (int v : mark) EXPECT_EQ(v, 0);

  // An equality row has no slack entry; a fixed column at 2 with
  // coefficient 3 in a cut under multiplier 0.5 lowers the right-hand side by 3.
  f.ctx.lp.row_sense[1] = 0;
  ASSERT_EQ(f.add(1, {5, 6}, {3, 1}, 0), 1);
  lb[5] = ub[5] = 2;
  int in2[] = {1, m + 1};
  double v2[] = {0.0, 0.5};
  cal_basis_row(&f.ctx, rhs.data(), lb.data(), ub.data(), nullptr, nullptr, mark.data(), 2, in2, v2, &n_out,
                out_ind.data(), out_val.data(), &r);
  EXPECT_NEAR(r, -3.0, 1e-12);
  for (int t = 0; t < n_out; ++t) EXPECT_NE(out_ind[t], n + 1) << "no slack of the equality row";
  f.ctx.lp.row_sense[1] = 1;
}

TEST(BasisRow, ScoreOrder) {
  BasisRowScore a{0, 0.3f, 1, 0}, b{1, 0.1f, 5, 0}, c{2, 0.1f, 5, -3}, d{3, 0.1f, 5, 2};
  EXPECT_LT(compare_sortar_basrow_score(&a, &b), 0);
  EXPECT_GT(compare_sortar_basrow_score(&b, &a), 0);
  EXPECT_LT(compare_sortar_basrow_score(&c, &d), 0) << "|s3| descending";
  EXPECT_EQ(compare_sortar_basrow_score(&b, &b), 0);
}

}  // namespace

namespace {

TEST(RowActivityBounds, FiniteAndInfiniteSides) {
  AddCutFixture f;
  RowActivity a{};
  int ind[] = {0, 4};
  double val[] = {-1.0, 2.0};
  cal_row_bounds(&f.ctx, -1, 0, 2, ind, val, 1e-9, nullptr, nullptr, &a);
  EXPECT_EQ(a.min_finite, 1);
  EXPECT_EQ(a.max_finite, 1);
  EXPECT_EQ(a.min_act, -1.0);
  EXPECT_EQ(a.max_act, 40.0);
  EXPECT_EQ(a.amax, 2.0);
  EXPECT_EQ(a.amax_bin_neg, 1.0);
  EXPECT_EQ(a.nneg, 1);
  EXPECT_EQ(a.npos, 1);
  // Column 7 is free: both activities are infinite.
  int ind2[] = {4, 7};
  double val2[] = {1.0, 1.0};
  cal_row_bounds(&f.ctx, -1, 0, 2, ind2, val2, 1e-9, nullptr, nullptr, &a);
  EXPECT_EQ(a.min_finite, 0);
  EXPECT_EQ(a.max_finite, 0);
  RowActivity e{};
  cal_row_bounds(&f.ctx, -1, 0, 0, ind2, val2, 1e-9, nullptr, nullptr, &e);
  EXPECT_EQ(e.max_act, 0);
  EXPECT_EQ(e.min_finite, 1);
}

}  // namespace

namespace {

TEST(FixedColumnFolding, OnlyGlobalFixingsEnterPooledCuts) {
  AddCutFixture f;
  ASSERT_EQ(f.model->pBnbSearch, &f.ctx);
  ASSERT_EQ(f.add(1, {4, 5}, {3, 1}, 10), 1);
  std::vector<double> lb(f.model->padL, f.model->padL + f.n), ub(f.model->padU, f.model->padU + f.n);
  lb[4] = ub[4] = 2;  // a node's fixing: the search's global bounds are [0, 20]
  VQdeleteFixed(f.model, lb.data(), ub.data());
  int nnz = 0;
  VQgetCut(f.model, 0, nullptr, nullptr, nullptr, nullptr, &nnz, nullptr, nullptr, nullptr);
  EXPECT_EQ(nnz, 2);
  f.ctx.orig_lb[4] = f.ctx.orig_ub[4] = 2;  // fixed globally
  VQdeleteFixed(f.model, lb.data(), ub.data());
  VQgetCut(f.model, 0, nullptr, nullptr, nullptr, nullptr, &nnz, nullptr, nullptr, nullptr);
  EXPECT_EQ(nnz, 1);
  int k = 0;
  double rhs = 0;
  VQgetCutsRHS(f.model, 1, &k, &rhs);
  EXPECT_EQ(rhs, 4);
}

}  // namespace
