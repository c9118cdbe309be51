// A small hand-built simplex working instance for unit tests of the primal
// simplex routines that need no factorisation: n structural columns given
// densely by rows, one logical column per row with coefficient -1 (so the
// logical of row i equals the row activity), slack basis.
#pragma once

#include <cmath>
#include <vector>

#include "clib/simplex/simplex.h"

struct PrimalFixture {
  glp g{};
  std::vector<std::vector<int>> ci;
  std::vector<std::vector<double>> cv;
  std::vector<svcol> cols, rows;
  std::vector<std::vector<int>> ri;
  std::vector<std::vector<double>> rv;
  std::vector<double> cost, clb, cub, clb0, cub0, shiftamt, rhs, rhs1, dj, duals, norms, norms0, bpert, rowwork,
      ratval, pladder, spval;
  std::vector<int> cbas, rbas, shiftside, colflag, ratidx, pricelist, pwork, iwork2, splist;
  std::vector<char> rhsf;
  struct Vec {
    std::vector<int> ind;
    std::vector<double> val;
    svec v{};
    void init(int dim) {
      ind.assign(dim + 1, 0);
      val.assign(dim + 1, 0.0);
      v.top = 0;
      v.ind = ind.data();
      v.val = val.data();
    }
  } pivcol, wvec, rho, prow, bvec, sevec, rhs1ph1;

  // a: m rows of n coefficients; lo/up: bounds of the n columns then the m
  // logicals (row activity bounds).
  PrimalFixture(int m, int n, const std::vector<std::vector<double>> &a, const std::vector<double> &c,
                const std::vector<double> &lo, const std::vector<double> &up) {
    const int nt = n + m;
    g.m = m;
    g.n = n;
    ci.resize(nt);
    cv.resize(nt);
    ri.resize(m);
    rv.resize(m);
    int nz = 0;
    for (int j = 0; j < n; j++)
      for (int i = 0; i < m; i++)
        if (a[i][j] != 0.0) {
          ci[j].push_back(i);
          cv[j].push_back(a[i][j]);
          ri[i].push_back(j);
          rv[i].push_back(a[i][j]);
          nz++;
        }
    for (int i = 0; i < m; i++) {
      ci[n + i] = {i};
      cv[n + i] = {-1.0};
      ri[i].push_back(n + i);
      rv[i].push_back(-1.0);
      nz++;
    }
    cols.resize(nt);
    for (int j = 0; j < nt; j++) cols[j] = svcol{(int)ci[j].size(), 0, ci[j].data(), nullptr, cv[j].data()};
    rows.resize(m);
    for (int i = 0; i < m; i++) rows[i] = svcol{(int)ri[i].size(), 0, ri[i].data(), nullptr, rv[i].data()};
    g.col = cols.data();
    g.rowmat = rows.data();
    g.nonz = nz;
    cost.assign(nt, 0.0);
    for (int j = 0; j < n; j++) cost[j] = c[j];
    clb = lo;
    cub = up;
    clb0 = lo;
    cub0 = up;
    shiftamt.assign(nt, 0.0);
    shiftside.assign(nt, 0);
    rhs.assign(m, 0.0);
    rhs1.assign(m + 1, 0.0);
    dj.assign(nt, 0.0);
    duals.assign(m + 1, 0.0);
    norms.assign(nt, 0.0);
    norms0.assign(nt, 0.0);
    bpert.assign(m + 1, 0.0);
    rowwork.assign(m + 1, 0.0);
    ratval.assign(nt + 1, 0.0);
    ratidx.assign(nt + 1, 0);
    pladder.assign(60, 0.0);
    cbas.assign(nt, BAS_LOWER);
    rbas.assign(m, 0);
    colflag.assign(nt, 0);
    pricelist.assign(nt, 0);
    pwork.assign(2 * nt + 2, 0);
    iwork2.assign(2 * nt + 2, 0);
    rhsf.assign(m + 1, 'N');
    for (int i = 0; i < m; i++) {
      cbas[n + i] = i;
      rbas[i] = n + i;
    }
    for (int j = 0; j < n; j++)
      if (clb[j] <= -1e30 && cub[j] >= 1e30) cbas[j] = BAS_FREE;
    pivcol.init(m);
    wvec.init(m);
    rho.init(m);
    prow.init(nt);
    bvec.init(nt);
    sevec.init(m);
    rhs1ph1.init(m);
    g.cost = cost.data();
    g.lo = clb.data();
    g.up = cub.data();
    g.lob = clb0.data();
    g.upb = cub0.data();
    g.xwork = shiftamt.data();
    g.iwork = shiftside.data();
    g.rhs = rhs.data();
    g.xb = rhs1.data();
    g.dj = dj.data();
    g.duals = duals.data();
    g.norms = norms.data();
    g.norms0 = norms0.data();
    g.bpert = bpert.data();
    g.rowwork = rowwork.data();
    g.ratval = ratval.data();
    g.ratidx = ratidx.data();
    g.pladder = pladder.data();
    g.bpos = cbas.data();
    g.bhead = rbas.data();
    g.cmark = colflag.data();
    g.pricelist = pricelist.data();
    g.pwork = pwork.data();
    g.iwork2 = iwork2.data();
    g.rowkind = rhsf.data();
    g.pivcol = &pivcol.v;
    g.wvec = &wvec.v;
    g.binvi = &rho.v;
    g.pivrow = &prow.v;
    g.bvec = &bvec.v;
    g.sevec = &sevec.v;
    g.rhs1ph1 = &rhs1ph1.v;
    g.inf = 1e30;
    g.reps = g.reps0 = g.reps2 = 1e-7;
    g.ceps0 = 1e-7;
    g.ceps = 1e-7;
    g.pvteps = g.pvteps0 = 1e-8;
    g.pvteps_min = 1e-10;
    g.aijtol = 2.220446049250313e-16;
    g.bigM = 1e6;
    g.oscal = 1.0;
    g.objsense = 1;
    g.xray = -1;
    g.ncand = 10;
    g.stat = XSTAT_CONT;
    g.ppricing = -1;
    g.dpswitch = 1;
    g.refacfrq = 200;
    g.refacfrqmin = 50;
    g.kcycle = 5;
    g.phasechr = 'P';
  }
  // Dense pivot column (already carrying the entering direction).
  void setpivcol(const std::vector<double> &a) {
    for (int i = 0; i < g.m; i++) pivcol.val[i] = a[i];
    pivcol.v.top = -1;
  }
};
