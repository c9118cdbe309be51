// Problem classification of the search initialisation: the problem class
// code, the transport test, singleton switch binaries, penalty columns of
// rows, free conic columns, and the row and column hints the rounding
// heuristics read. Every routine only reads the working LP and sets flags and
// small tables; none of them fails.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/init/init_view.h"
#include "bnb/init/search_init.h"
#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

constexpr int32_t kRowAbsorb = 0x40000;     // equality row with an absorbing column
constexpr int32_t kColIneqOnly = 0x200000;  // column whose rows are inequalities or absorbing rows
constexpr int32_t kColOneBinding = 0x800000;
constexpr int32_t kColFreeConic = 0x40000;

using P = InitView;

}  // namespace

int bnb_find_mip_prob_class(BnbContext *ctx) {
  P p(ctx);
  if (p.m == 0) return 0;
  int base = 1;
  for (int j = 0; j < p.n; ++j)
    if (!p.fixed(j) && p.lp.col_class[j] != 3 && p.lp.col_class[j] != 4) base = 0;
  int I = 0, G = 0, L = 0, V = 0, S = 0, O = 0, PL = 0;
  bool complete = true;
  // Per-column row counts for the plant-location test.
  for (int i = 0; i < p.m; ++i) {
    if (p.lp.row_flags[i] & LPD_ROW_NONLINEAR) {
      complete = false;
      break;
    }
    if (!p.counts(i)) continue;
    int k = p.cls(i);
    if (k == 1) ++I;
    else if (k == 3 || k == 15) ++G;
    else if (k == 4 || k == 22) ++L;
    else if (k == 28) ++V;
    else if (k == 11) ++S;
    else if (k == 6 || k == 26 || k == 25 || k == 36) {
      bool ok = true;
      int nonfixed = 0, unit = 0, singles = 0, gen = 0;
      for (int q = p.rb(i); q < p.re(i) && ok; ++q) {
        int j = p.rcol(q);
        if (p.fixed(j)) continue;
        ++nonfixed;
        if (!p.is_int(j)) {
          ok = false;
          break;
        }
        int kk = p.ip.int_index[j];
        if (static_cast<int64_t>(p.ip.int_ub[kk]) - p.ip.int_lb[kk] >= 2) {
          if (++gen > 1 || p.clen(j) > 1) ok = false;
        } else if (std::fabs(std::fabs(p.lp.arow->val[q]) - 1) <= p.zt) {
          ++unit;
        }
        if (p.clen(j) == 1) ++singles;
      }
      if (ok && singles > 0 && unit >= nonfixed - 1) ++PL;
      else ++O;
    } else {
      ++O;
    }
  }
  int result = base;
  if (complete && O == 0 && S == 0 && PL == 0) {
    int h = 0, o = 0, g = 0;
    for (int j = 0; j < p.n; ++j) {
      if (p.fixed(j)) continue;
      ++h;
      bool pos = true, nonpos = true;
      int eq = 0;
      for (int q = p.cb(j); q < p.ce(j); ++q) {
        int i = p.crow(q);
        double a = p.lp.acol->val[q];
        if (!p.counts(i) || a == 0.0) continue;
        double oa = p.orient(i, a);
        if (oa > 0) nonpos = false;
        else pos = false;
        if (p.sense(i) == 0) ++eq;
      }
      if (pos || nonpos) {
        if (eq == 0) ++o;
        else if (eq == 1) ++g;
      }
    }
    if (G + I + 2 * V == 0 && o == h) return 13;
    if (I + 2 * V + L == 0) return o == h ? 5 : (h == o + g ? 8 : 3);
    if (V > 0) return o == h ? 7 : (h == o + g ? 8 : 4);
    return o == h ? 6 : (h == o + g ? 8 : 3);
  }
  if (G > 0) {
    // GUB-column test.
    std::vector<int32_t> gubcnt(p.n, 0);
    bool scanned = true;
    for (int i = 0; i < p.m; ++i) {
      if (p.lp.row_flags[i] & LPD_ROW_NONLINEAR) {
        scanned = false;
        break;
      }
      if (!p.counts(i) || (p.cls(i) != 3 && p.cls(i) != 15)) continue;
      for (int q = p.rb(i); q < p.re(i); ++q)
        if (p.lp.arow->val[q] != 0.0) ++gubcnt[p.rcol(q)];
    }
    if (scanned) {
      auto is_gub = [&](int i) { return p.cls(i) == 3 || p.cls(i) == 15; };
      bool all = true;
      for (int k = 0; k < p.ip.n_int && all; ++k) {
        int j = p.ip.int_cols[k];
        int gc = gubcnt[j];
        bool pass;
        if (gc == 0 && (p.lp.col_class[j] == 3 || p.lp.col_class[j] == 4)) {
          pass = true;
        } else if (gc <= 1) {
          pass = true;
          bool seen_pos = false, seen_neg = false;
          for (int q = p.cb(j); q < p.ce(j) && pass; ++q) {
            int i = p.crow(q);
            double a = p.lp.acol->val[q];
            if (!p.counts(i) || a == 0.0 || is_gub(i)) continue;
            if (p.sense(i) == 0) {
              if (p.cls(i) != 11) pass = false;
              break;
            }
            if (a * p.sense(i) > 0) seen_pos = true;
            else seen_neg = true;
            if (seen_pos && seen_neg) pass = false;
          }
        } else {
          int neq = 0, eq_row = -1, npos = 0, nneg = 0, pos_row = -1, neg_row = -1;
          pass = false;
          bool failed = false, done = false;
          for (int q = p.cb(j); q < p.ce(j) && !failed && !done; ++q) {
            int i = p.crow(q);
            double a = p.lp.acol->val[q];
            if (!p.counts(i) || a == 0.0) continue;
            if (p.sense(i) == 0) {
              if (p.cls(i) == 11) {
                pass = done = true;
                break;
              }
              if (++neq > 1) failed = true;
              eq_row = i;
              continue;
            }
            if (a * p.sense(i) > 0) {
              ++npos;
              pos_row = i;
            } else {
              ++nneg;
              neg_row = i;
            }
            if (npos > 0 && nneg > 0 && (neq > 0 || (npos > 1 && nneg > 1))) failed = true;
          }
          if (!done && !failed) {
            if (neq == 1) pass = is_gub(eq_row);
            else if (npos == 1 && is_gub(pos_row)) pass = true;
            else pass = nneg == 1 && is_gub(neg_row);
          }
        }
        if (!pass) all = false;
      }
      if (all) return 9;
    }
  }
  if (result == 0 && complete && PL == p.m) return 14;
  if (ctx->vub_switch) {
    bool ints_ok = true;
    for (int k = 0; k < p.ip.n_int && ints_ok; ++k) {
      int j = p.ip.int_cols[k];
      if (!(p.fixed(j) || (p.is_bin(j) && (p.lp.col_class[j] == 3 || p.lp.col_class[j] == 4)))) ints_ok = false;
    }
    if (ints_ok) {
      bool cost_ok = true, all_ok = true;
      int cost_cnt = 0, all_cnt = 0;
      for (int j = 0; j < p.n; ++j) {
        if (p.is_int(j)) continue;
        bool sw = ctx->vub_switch[j] != 0;
        ++all_cnt;
        if (!sw) all_ok = false;
        if (std::fabs(p.c[j]) > p.zt) {
          ++cost_cnt;
          if (!sw) cost_ok = false;
        }
      }
      if (cost_ok && cost_cnt > 0) return 10;
      if (all_ok && all_cnt > 0) return 12;
    }
  }
  return result;
}

int test_for_transport_problem(BnbContext *ctx) {
  P p(ctx);
  const double t = 1e-10;
  if (p.lp.has_nonlinear) return 0;
  std::vector<char> mark(p.m, 0);
  std::vector<int32_t> switch_rows(p.n, 0);
  for (int i = 0; i < p.m; ++i) {
    int s = p.sense(i);
    if (s == -2) continue;
    bool analysed = false;
    if (p.cls(i) == 12 && (s == 1 || s == -1)) {
      int y, x;
      double ay, ax, bb;
      if (get_sb_row(ctx, i, &y, &x, &ay, &ax, &bb)) {
        analysed = true;
        if (ax > 0 && p.lb[x] == 0 && ((std::fabs(bb) < t && ay < 0) || (ay > 0 && std::fabs(bb - ay) < t))) {
          double u = std::fabs(ay / ax);
          if (u < p.ub[x] && std::fabs(u - std::trunc(u + t)) > t) return 0;
          mark[i] = 1;
          ++switch_rows[y];
        }
      }
    }
    if (!analysed) {
      double r = s == -1 ? -p.b[i] : p.b[i];
      if (r < -t || std::fabs(r - std::nearbyint(r)) > t) return 0;
    }
  }
  auto arc = [&](int j) {
    int cnt = 0;
    for (int q = p.cb(j); q < p.ce(j); ++q) {
      int i = p.crow(q);
      if (mark[i]) continue;
      if (std::fabs(p.lp.acol->val[q]) != 1.0) return false;
      ++cnt;
    }
    if (cnt != 2) return false;
    return p.ub[j] >= 1e30 || (p.ub[j] <= 1e8 && std::fabs(p.ub[j] - std::nearbyint(p.ub[j])) <= t);
  };
  for (int j = 0; j < p.n; ++j) {
    if (p.lb[j] != 0) return 0;
    if (!p.is_int(j)) {
      if (!arc(j)) return 0;
    } else if (p.ub[j] == 1) {
      if (p.clen(j) != switch_rows[j]) return 0;
    } else if (!arc(j)) {
      return 0;
    }
  }
  for (int j = 0; j < p.n; ++j)
    if (!p.is_int(j)) p.lp.col_flags[j] |= LPD_COL_IMPLIED_INT;
  return 1;
}

int test_for_sb_sing_int(BnbContext *ctx) {
  P p(ctx);
  int found = 0;
  for (int k = 0; k < p.ip.n_int; ++k) {
    int j = p.ip.int_cols[k];
    if (p.clen(j) != 1) continue;
    int r = p.crow(p.cb(j));
    if (r >= p.m || p.cls(r) != 12 || (p.sense(r) != 1 && p.sense(r) != -1)) continue;
    int y, x;
    double ay, ax, bb;
    if (!get_sb_row(ctx, r, &y, &x, &ay, &ax, &bb) || y != j) continue;
    if (!(p.is_int(x) || (p.lp.col_flags[x] & LPD_COL_IMPLIED_INT)) || ax <= 0 || p.lb[x] != 0) continue;
    if (!(p.lp.obj_sense * ay * p.c[j] < 0)) continue;
    if (!((ay < 0 && std::fabs(bb) < p.zt) || (ay > 0 && std::fabs(bb - ay) < p.zt))) continue;
    if (!ctx->sb_sing_switch) {
      if (IntCalloc(&ctx->sb_sing_switch, std::max(p.n, 1), __FILE__, __LINE__) ||
          DoubleCalloc(&ctx->sb_sing_val, std::max(p.n, 1), __FILE__, __LINE__)) {
        VQIFree(&ctx->sb_sing_switch);
        VQIFree(&ctx->sb_sing_val);
        return 0;
      }
    }
    ctx->sb_sing_switch[x] = ay < 0 ? j + 1 : p.n + 1 + j;
    ctx->sb_sing_val[x] = 1.0;
    ++found;
  }
  return found;
}

int test_if_round_except_eq_gub(BnbContext *ctx) {
  P p(ctx);
  int eq_gubs = 0;
  std::vector<double> best(p.m, 0.0);
  for (int i = 0; i < p.m; ++i) {
    int s = p.sense(i);
    if ((p.cls(i) == 3 || p.cls(i) == 15) && s == 0) ++eq_gubs;
    if (p.lp.row_flags[i] & LPD_ROW_SEMIFREE) continue;
    if (p.cls(i) != 9 || (s != 1 && s != -1) || !ctx->gub_of_col) continue;
    int cont = -1;
    double acont = 0;
    bool ok = true;
    for (int q = p.rb(i); q < p.re(i) && ok; ++q) {
      int j = p.rcol(q);
      if (p.is_bin(j)) continue;
      if (cont >= 0 || p.is_int(j) || (p.lp.col_class[j] != 3 && p.lp.col_class[j] != 4)) ok = false;
      cont = j;
      acont = p.lp.arow->val[q] * s;
    }
    if (!ok || cont < 0) continue;
    double sum = 0;
    std::vector<int> used;
    for (int q = p.rb(i); q < p.re(i); ++q) {
      int j = p.rcol(q);
      if (j == cont) continue;
      double a = p.lp.arow->val[q] * s;
      if (a <= 0) continue;
      int g = ctx->gub_of_col[j];
      if (g > 0) {
        if (best[g - 1] == 0) used.push_back(g - 1);
        best[g - 1] = std::max(best[g - 1], a);
      } else {
        sum += a;
      }
    }
    for (int g : used) {
      sum += best[g];
      best[g] = 0;
    }
    double bound = p.lp.col_class[cont] == 4 ? p.ub[cont] : p.lb[cont];
    if (std::fabs(bound) < 1e30 && sum <= p.b[i] * s - acont * bound) p.lp.row_flags[i] |= LPD_ROW_SEMIFREE;
  }
  if (eq_gubs == 0) return 0;
  for (int k = 0; k < p.ip.n_int; ++k) {
    int j = p.ip.int_cols[k];
    if (p.fixed(j)) continue;
    if (p.lp.col_flags[j] & LPD_COL_NONLINEAR) return 0;
    int cc = p.lp.col_class[j];
    if (cc == 3 || cc == 4 || cc == 17 || cc == 18 || cc == 21 || cc == 22) continue;
    if (!p.is_bin(j)) return 0;
    if (p.clen(j) == 0) return 1;
    int P_ = 0, N = 0, U = 0, D = 0;
    for (int q = p.cb(j); q < p.ce(j); ++q) {
      int i = p.crow(q);
      if ((p.lp.row_flags[i] & LPD_ROW_SEMIFREE) || p.sense(i) == -2) continue;
      double a = p.lp.acol->val[q];
      if (p.sense(i) == 0) {
        if (p.cls(i) != 3 && p.cls(i) != 15) return 0;
        if (p.orient(i, a) > 0) ++P_;
        else ++N;
      } else {
        if (a * p.sense(i) > 0) ++U;
        else ++D;
      }
      if ((U > 0 && D > 0) || (P_ > 0 && N > 0)) return 0;
    }
    if (P_ > 0) {
      if (!(N == 0 && D == 0)) return 1;
    } else if (!(N > 0 && U == 0)) {
      return 1;
    }
  }
  return 1;
}

void find_round_eq2_vars(BnbContext *ctx) {
  P p(ctx);
  for (int i = 0; i < p.m; ++i) {
    int &fl = p.lp.row_flags[i];
    if (p.sense(i) != 0 || (fl & LPD_ROW_NONLINEAR) || (fl & kRowAbsorb)) continue;
    for (int q = p.rb(i); q < p.re(i); ++q) {
      int j = p.rcol(q);
      int cf = p.lp.col_flags[j];
      if ((p.clen(j) == 1 || (cf & LPD_COL_DETERMINED)) && !(cf & LPD_COL_NONLINEAR)) {
        fl |= kRowAbsorb;
        break;
      }
    }
  }
  for (int j = 0; j < p.n; ++j) {
    int &cf = p.lp.col_flags[j];
    if ((cf & (LPD_COL_DETERMINED | LPD_COL_NONLINEAR)) || (p.lp.col_class[j] != 5 && p.lp.col_class[j] != 7))
      continue;
    bool ok = true;
    for (int q = p.cb(j); q < p.ce(j) && ok; ++q) {
      int i = p.crow(q);
      int fl = p.lp.row_flags[i];
      ok = (fl & LPD_ROW_REMOVED) || p.sense(i) == 1 || p.sense(i) == -1 || (fl & kRowAbsorb);
    }
    if (ok) cf |= kColIneqOnly;
  }
}

void find_round_semi_eq_vars(BnbContext *ctx) {
  P p(ctx);
  for (int j = 0; j < p.n; ++j) {
    int &cf = p.lp.col_flags[j];
    int cc = p.lp.col_class[j];
    if ((cf & LPD_COL_NONLINEAR) || (cc != 5 && cc != 6 && cc != 7)) continue;
    int binding = 0;
    for (int q = p.cb(j); q < p.ce(j); ++q) {
      int i = p.crow(q);
      int fl = p.lp.row_flags[i];
      if (fl & LPD_ROW_REMOVED) continue;
      bool free_ineq = (p.sense(i) == 1 || p.sense(i) == -1) && (fl & LPD_ROW_SEMIFREE);
      if (!free_ineq) ++binding;
    }
    if (binding <= 1) cf |= kColOneBinding;
  }
}

int find_penalty_vars_rows(BnbContext *ctx) {
  P p(ctx);
  VQIFree(&ctx->penalty_col_of_row);
  std::vector<int32_t> pen(p.m, 0);
  int found = 0;
  for (int i = 0; i < p.m; ++i) {
    int k = p.cls(i);
    if (k != 9 && k != 25 && k != 36) continue;
    int other = -1, nother = 0, nbin = 0;
    for (int q = p.rb(i); q < p.re(i); ++q) {
      int j = p.rcol(q);
      if (p.fixed(j)) continue;
      if (p.is_bin(j)) {
        ++nbin;
      } else {
        ++nother;
        other = j;
      }
    }
    if (nother == 1 && nbin >= 2 && (p.clen(other) > 1 || std::fabs(p.c[other]) > p.zt)) {
      pen[i] = other + 1;
      ++found;
    }
  }
  if (found && IntCalloc(&ctx->penalty_col_of_row, std::max(p.m, 1), __FILE__, __LINE__) == 0)
    std::copy(pen.begin(), pen.end(), ctx->penalty_col_of_row);
  return found;
}

int bnb_find_if_free_conic(BnbContext *ctx, int32_t *) {
  P p(ctx);
  Model *model = ctx->model;
  if (!model || model->nCones <= 0 || !model->paiConebegcone || !model->paiConecols || !model->pszConeTypes)
    return 0;
  std::vector<int32_t> ncone(p.n, 0);
  for (int k = 0; k < model->nCones; ++k)
    for (int q = model->paiConebegcone[k]; q < model->paiConebegcone[k + 1]; ++q) {
      int j = model->paiConecols[q];
      if (j >= 0 && j < p.n) ++ncone[j];
    }
  int marked = 0;
  for (int k = 0; k < model->nCones; ++k) {
    char t = model->pszConeTypes[k];
    if (t != 'Q' && t != 'R') continue;
    int heads = t == 'R' ? 2 : 1;
    bool qualified = false;
    int idx = 0;
    for (int q = model->paiConebegcone[k]; q < model->paiConebegcone[k + 1]; ++q, ++idx) {
      int j = model->paiConecols[q];
      if (j < 0 || j >= p.n) continue;
      if (idx < heads) {
        bool free_ok = (p.ub[j] >= 1e30 && p.lb[j] <= 0) || (p.ub[j] >= 0 && p.lb[j] <= -1e30);
        if (!p.is_int(j) && !p.fixed(j) && free_ok && (p.lp.col_flags[j] & LPD_COL_CONE_HEAD) && p.clen(j) == 0 &&
            ncone[j] == 1) {
          p.lp.col_flags[j] |= kColFreeConic;
          qualified = true;
          ++marked;
        }
        continue;
      }
      if (!qualified) break;
      if (--ncone[j] == 0) {
        p.lp.col_flags[j] |= kColFreeConic;
        ++marked;
      }
    }
  }
  return marked;
}

// ---- Services ---------------------------------------------------------------------

double vqgcdf(double a, double b, double tol) {
  a = std::fabs(a);
  b = std::fabs(b);
  if (a < b) std::swap(a, b);
  for (int it = 0; it < 200 && b > tol; ++it) {
    double r = std::fmod(a, b);
    if (r > b - tol) r = 0;
    a = b;
    b = r;
  }
  return a > tol ? a : 0.0;
}

int get_sb_row(BnbContext *ctx, int i, int *y, int *x, double *ay, double *ax, double *bb) {
  P p(ctx);
  if (i < 0 || i >= p.m) return 0;
  int s = p.sense(i) == -1 ? -1 : 1;
  int yy = -1, xx = -1, nb = 0, no = 0;
  double a_y = 0, a_x = 0, r = p.b[i];
  for (int q = p.rb(i); q < p.re(i); ++q) {
    int j = p.rcol(q);
    double a = p.lp.arow->val[q];
    if (a == 0.0) continue;
    if (p.fixed(j)) {
      r -= a * p.lb[j];
      continue;
    }
    if (p.is_bin(j)) {
      ++nb;
      yy = j;
      a_y = a;
    } else {
      ++no;
      xx = j;
      a_x = a;
    }
  }
  if (nb != 1 || no != 1) return 0;
  *y = yy;
  *x = xx;
  *ay = s * a_y;
  *ax = s * a_x;
  *bb = s * r;
  return 1;
}
