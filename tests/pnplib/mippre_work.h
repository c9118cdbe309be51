// A MIP presolve working context over a small model, built as mip_pre
// builds it, for the tests of single passes and primitives.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "../bnb/mip_fixture.h"
#include "bnb/lpdata.h"
#include "pnplib/mip_pre.h"
#include "pnplib/mippresl.h"
#include "pnplib/poststack.h"

// A presolve working context over a small model, as mip_pre builds it.
struct Work {
  TestEnvModel t;
  lpdata lp{};
  bool built = false;
  std::vector<double> obj;
  std::vector<int> nnz;
  std::vector<char> im, bm;
  poststack ps{};
  MipPresolveContext c{};
  MipPresolveStats st{};
  int n = 0, m = 0;

  explicit Work(const DenseMip &d) {
    EXPECT_EQ(load_dense(t.model, d), 0);
    n = t.model->nVars;
    m = t.model->nCons;
    EXPECT_EQ(lpdata_allocate(t.model, 1, 1, &lp, 0, 0, 1e-12, 0, 0, 0), 0);
    built = true;
    obj.assign(t.model->padC, t.model->padC + n);
    nnz.resize(static_cast<size_t>(n));
    im.assign(static_cast<size_t>(n), 0);
    bm.assign(static_cast<size_t>(n), 0);
    allocate_poststack(&ps, 16);
    ps.n = ps.nred = n;
    ps.col_mark = lp.col_flags;
    st.model = t.model;
    st.rows_left = m;
    st.cols_left = n;
    st.nnz_left = lp.acol->adjlist[n];
    for (int j = 0; j < n; ++j) {
      nnz[j] = lp.acol->adjlist[j + 1] - lp.acol->adjlist[j];
      if (!d.vtypes.empty() && d.vtypes[j] != 'C') {
        im[j] = 1;
        st.ints_left++;
        if (lp.lb[j] == 0 && lp.ub[j] == 1) {
          bm[j] = 1;
          st.bins_left++;
        }
      }
    }
    c.lp = &lp;
    c.col_lb = lp.lb;
    c.col_ub = lp.ub;
    c.rhs = lp.rhs;
    c.obj = obj.data();
    c.col_nnz = nnz.data();
    c.int_mark = im.data();
    c.bin_mark = bm.data();
    c.ps = &ps;
    c.zero_tol = 1e-10;
    c.feas_tol = 1e-7;
    c.int_tol = 1e-6;
    c.time_limit = -1;
    c.start_time = lt_get_cputime();
    c.model = t.model;
    c.ncols = n;
    c.nrows = m;
    c.elim_fill = 100;
    EXPECT_NE(lpdata_setup_rowbounds2(&lp, t.model, lp.rhs, 0, lp.lb, lp.ub, nullptr, nullptr, nullptr), 0);
  }
  ~Work() {
    if (built) lpdata_delete(&lp);
    deallocate_poststack(&ps);
  }
  bool dead_row(int i) const { return (lp.row_flags[i] & LPD_ROW_REMOVED) != 0; }
  // The input point of a reduced point given in the working columns (the
  // values of removed columns are ignored).
  std::vector<double> undo(std::vector<double> x) {
    int err = 0;
    mip_undo_pre_stack(&ps, nullptr, x.data(), x.data(), &err);
    EXPECT_EQ(err, 0);
    return x;
  }
  // Largest violation of the input model's rows and bounds at x.
  double violation(const std::vector<double> &x) {
    double pinf = 0, intpinf = 0;
    int eval_err = 0;
    EXPECT_EQ(mip_point_infeas(t.model, x.data(), &pinf, &intpinf, &eval_err), 1);
    return pinf;
  }
};
