// Read access to the working LP shared by the search-initialisation files:
// the row-wise and column-wise matrices of the lpdata, the working model's
// bounds, costs and right-hand sides, and the integer bounds of the ipdata.
#pragma once

#include <cstdint>

#include "bnb/bnb_context.h"
#include "clib/base/model.h"

struct InitView {
  BnbContext *ctx;
  lpdata &lp;
  ipdata &ip;
  int n, m;
  const double *lb, *ub, *c, *b;
  double zt = 1e-10;
  int s;  // objective sense: 1 minimise, -1 maximise
  explicit InitView(BnbContext *x)
      : ctx(x), lp(x->lp), ip(x->ip), n(x->lp.ncols), m(x->lp.nrows), lb(x->model->padL), ub(x->model->padU),
        c(x->model->padC), b(x->model->padB), s(x->lp.obj_sense == -1 ? -1 : 1) {}
  static int plain(int i) { return i < 0 ? ~i : i; }
  bool is_int(int j) const { return ip.int_index && ip.int_index[j] >= 0; }
  bool is_bin(int j) const {
    int k = is_int(j) ? ip.int_index[j] : -1;
    return k >= 0 && ip.int_lb[k] == 0 && ip.int_ub[k] == 1;
  }
  int64_t range(int j) const {
    int k = ip.int_index[j];
    return static_cast<int64_t>(ip.int_ub[k]) - ip.int_lb[k];
  }
  bool fixed(int j) const { return lb[j] == ub[j]; }
  int rb(int i) const { return lp.arow->adjlist[i]; }
  int re(int i) const { return lp.arow->adjlist[i + 1]; }
  int cb(int j) const { return lp.acol->adjlist[j]; }
  int ce(int j) const { return lp.acol->adjlist[j + 1]; }
  int rcol(int q) const { return plain(lp.arow->ind[q]); }
  int crow(int q) const { return plain(lp.acol->ind[q]); }
  int clen(int j) const { return ce(j) - cb(j); }
  int sense(int i) const { return lp.row_sense[i]; }
  int cls(int i) const { return lp.row_class[i]; }
  // A row takes part in the structure tests: not free, not of class 10, not removed.
  bool counts(int i) const { return sense(i) != -2 && cls(i) != 10 && !(lp.row_flags[i] & LPD_ROW_REMOVED); }
  // Coefficient oriented by -1 for rows of negative sense and class 15.
  double orient(int i, double a) const { return (sense(i) < 0 || cls(i) == 15) ? -a : a; }
};
