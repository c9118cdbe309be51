// The column eliminator of MIP presolve: Gaussian elimination of columns
// through equality rows of the working LP, restricted to pivots that keep an
// optimal solution (the column is free or implied free, or the pivot row has
// two terms so that the column's bounds move onto the other column), keep
// integer columns integral and keep the numbers and the fill-in in check.
// It runs in sweeps whose caps on column length and fill-in grow from sweep
// to sweep. The batch substitution through two-column GUB equalities uses
// the same pivot.
//
// During a call the live part of the matrix is held in work arrays of the
// call's own (a row list of entries, a column list of rows); the working
// LP's matrices are rebuilt from them once at the end, so no exit path leaves
// the LP's matrix values overwritten.
#include "pnplib/mipeli.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "bnb/cgraph.h"
#include "bnb/lt_timer.h"
#include "clib/base/model.h"
#include "pnplib/mippre_iter.h"
#include "pnplib/mippresl.h"
#include "pnplib/poststack.h"

int bnb_timelapsed(Model *model, lt_time start, int location, int flag, double time_limit);

namespace {

struct Entry {
  int col;
  double val;
};
struct ColEnt {
  int row;
  double val;
};

using mippre::lb_fin;
using mippre::ub_fin;

struct Elim {
  MipPresolveContext *ctx = nullptr;
  lpdata *lp = nullptr;
  MipPresolveStats *stats = nullptr;
  std::vector<std::vector<Entry>> rows;  // live entries of each live row
  std::vector<std::vector<ColEnt>> colrows;  // entries of each column by row
  std::vector<int> count;                // live entries per column, -1 removed
  std::vector<double> row_max;
  std::vector<unsigned char> mark;       // search marks per column
  std::vector<int> fill_score;
  std::vector<int> pos;                  // scratch: 1 + position of a column in a row
  int nelim = 0;
  bool infeasible = false;
  bool changed = false;

  bool live_row(int r) const { return !(lp->row_flags[r] & (LPD_ROW_REMOVED | LPD_ROW_NONLINEAR)); }
  bool is_int(int j) const { return ctx->int_mark[j] != 0; }

  double coef(int r, int j) const {
    for (const ColEnt &e : colrows[j])
      if (e.row == r) return e.val;
    return 0.0;
  }

  // Keeps the column copy of entry (r, k) in step with the row copy.
  void set_coef(int r, int k, double v) {
    auto &l = colrows[k];
    for (size_t q = 0; q < l.size(); ++q)
      if (l[q].row == r) {
        if (v == 0.0) {
          l[q] = l.back();
          l.pop_back();
        } else {
          l[q].val = v;
        }
        return;
      }
    if (v != 0.0) l.push_back({r, v});
  }

  // The live rows that hold column j (dead rows leave its list).
  std::vector<int> rows_of(int j) {
    auto &l = colrows[j];
    size_t k = 0;
    for (const ColEnt &e : l)
      if (live_row(e.row) && e.val != 0.0) l[k++] = e;
    l.resize(k);
    std::vector<int> out;
    out.reserve(k);
    for (const ColEnt &e : l) out.push_back(e.row);
    return out;
  }

  void recompute(int r) {
    std::vector<int> cols;
    std::vector<double> vals;
    for (const Entry &e : rows[r]) {
      cols.push_back(e.col);
      vals.push_back(e.val);
    }
    int32_t nt = 0, nmin = 0, nmax = 0;
    double rmax = 0, rmin = 0;
    lpdata_cal_rowbounds_row(lp->row_sense[r], static_cast<int>(cols.size()), cols.data(), vals.data(), &nt,
                             ctx->rhs[r], &nmin, &nmax, &rmax, &rmin, ctx->col_lb, ctx->col_ub, nullptr, nullptr,
                             nullptr);
    lp->row_nterms[r] = nt;
    lp->row_nfin_min[r] = nmin;
    lp->row_nfin_max[r] = nmax;
    lp->row_res_max[r] = rmax;
    lp->row_res_min[r] = rmin;
    if (lp->row_flags[r] & LPD_ROW_UNRELIABLE) {
      lp->row_flags[r] &= ~LPD_ROW_UNRELIABLE;
      if (lp->n_unreliable_rows > 0) lp->n_unreliable_rows--;
    }
    double mx = 0;
    for (const Entry &e : rows[r]) mx = std::max(mx, std::fabs(e.val));
    row_max[r] = mx;
  }

  // Is the bound of j implied by one of its rows (or absent)?
  bool implied_free(int j) {
    const double lb = ctx->col_lb[j], ub = ctx->col_ub[j];
    bool lo = !lb_fin(lb), up = !ub_fin(ub);
    for (int r : rows_of(j)) {
      if (lo && up) break;
      const double a = coef(r, j);
      bool hl = false, hu = false;
      double l = 0, u = 0;
      mippre::implied_by_record(lp->row_nterms[r], lp->row_nfin_min[r], lp->row_nfin_max[r], lp->row_res_min[r],
                                lp->row_res_max[r], lb, ub, a, &hl, &l, &hu, &u);
      // A bound counts as implied when the row's bound is at least as
      // tight, up to a relative hair.
      if (hu && ub_fin(ub) && u <= ub + 1e-9 * (1 + std::fabs(ub))) up = true;
      if (hl && lb_fin(lb) && l >= lb - 1e-9 * (1 + std::fabs(lb))) lo = true;
    }
    return lo && up;
  }
};

bool integral(double v, double tol) { return std::fabs(v - std::round(v)) <= tol; }

// Integrality screen of a pivot on (i, j) for an integer column j: the row
// keeps x_j integral when every other column is integer, every coefficient
// is integral and |p| = 1 with an integral right-hand side.
bool int_screen(const Elim &w, int i, int j, double p) {
  const MipPresolveContext *ctx = w.ctx;
  const double tol = std::min({ctx->int_tol, ctx->feas_tol, 1e-7});
  if (std::fabs(std::fabs(p) - 1) > ctx->zero_tol) return false;
  const double q = ctx->rhs[i] / p;
  if (std::fabs(q) >= 1e8 || !integral(q, tol)) return false;
  for (const Entry &e : w.rows[i]) {
    if (e.col == j) continue;
    if (!w.is_int(e.col) || std::fabs(e.val) > 1e8 || !integral(e.val, (std::fabs(e.val) + 1) * ctx->zero_tol))
      return false;
  }
  return true;
}

// Symbolic and numeric screen of a pivot on (i, j): false when a created
// coefficient is numerically unacceptable or one that nearly cancels would
// be left behind; else *fill receives the net fill-in.
bool sym_pivot(Elim &w, int i, int j, double p, long long *fill) {
  const auto &ri = w.rows[i];
  for (size_t q = 0; q < ri.size(); ++q) w.pos[ri[q].col] = static_cast<int>(q) + 1;
  long long created = 0;
  const double tiny = std::min(std::max(w.ctx->feas_tol, 1e-6), 1e-3);
  bool bad = false;
  for (int r : w.rows_of(j)) {
    if (r == i) continue;
    const double f = w.coef(r, j) / p;
    int present = 0;
    for (const Entry &e : w.rows[r]) {
      if (e.col == j || !w.pos[e.col]) continue;
      ++present;
      const double c = e.val - f * ri[w.pos[e.col] - 1].val;
      if (std::fabs(c) > 10 * w.ctx->zero_tol && std::fabs(c) < tiny * 1e-3) bad = true;
      if (std::fabs(c) > 1e8) bad = true;
    }
    for (const Entry &e : ri)
      if (e.col != j && std::fabs(f * e.val) > 1e8) bad = true;
    created += static_cast<long long>(ri.size()) - 1 - present;
    if (bad) break;
  }
  for (const Entry &e : ri) w.pos[e.col] = 0;
  if (bad) return false;
  *fill = created - static_cast<long long>(ri.size()) - static_cast<long long>(w.colrows[j].size() - 1);
  return true;
}

// Replaces column j by (b - sum of the other terms of ri) / p in every row
// of j but skip_row and in the objective; the rows changed are appended to
// touched.
void substitute(Elim &w, int j, const std::vector<Entry> &ri, double b, double p, int skip_row,
                std::vector<int> &touched) {
  MipPresolveContext *ctx = w.ctx;
  lpdata *lp = w.lp;
  for (size_t q = 0; q < ri.size(); ++q) w.pos[ri[q].col] = static_cast<int>(q) + 1;
  const std::vector<int> others = w.rows_of(j);
  for (int r : others) {
    if (r == skip_row) continue;
    const double f = w.coef(r, j) / p;
    auto &rr = w.rows[r];
    std::vector<char> seen(ri.size(), 0);
    size_t k = 0;
    for (size_t t = 0; t < rr.size(); ++t) {
      Entry e = rr[t];
      if (e.col == j) {
        w.count[j]--;
        w.set_coef(r, j, 0.0);
        continue;
      }
      if (w.pos[e.col]) {
        seen[w.pos[e.col] - 1] = 1;
        e.val -= f * ri[w.pos[e.col] - 1].val;
        if (std::fabs(e.val) <= 10 * ctx->zero_tol) {
          w.count[e.col]--;
          w.set_coef(r, e.col, 0.0);
          lp->row_flags[r] |= 0x800;
          continue;
        }
        w.set_coef(r, e.col, e.val);
      }
      rr[k++] = e;
    }
    rr.resize(k);
    for (size_t t = 0; t < ri.size(); ++t) {
      if (seen[t] || ri[t].col == j) continue;
      const double c = -f * ri[t].val;
      if (std::fabs(c) <= 10 * ctx->zero_tol) continue;
      rr.push_back({ri[t].col, c});
      w.count[ri[t].col]++;
      w.set_coef(r, ri[t].col, c);
    }
    ctx->rhs[r] -= f * b;
    lp->row_class[r] = 9;
    touched.push_back(r);
  }
  for (const Entry &e : ri) w.pos[e.col] = 0;
  // Objective.
  const double cj = ctx->obj[j];
  if (cj != 0.0) {
    for (const Entry &e : ri)
      if (e.col != j) ctx->obj[e.col] -= cj / p * e.val;
    lp->obj_const += cj * b / p;
  }
}

// Column j has left the model: counters, conflict graph, marks.
void drop_col(Elim &w, int j) {
  MipPresolveContext *ctx = w.ctx;
  w.stats->cols_left--;
  if (w.is_int(j)) {
    w.stats->ints_left--;
    if (ctx->bin_mark[j]) {
      ctx->bin_mark[j] = 0;
      w.stats->bins_left--;
    }
  }
  if (ctx->graph && j < ctx->graph->nvars) cgraph_delete_vertex(ctx->graph, j, 1);
  w.count[j] = -1;
  ctx->col_nnz[j] = -1;
  ctx->changed = 1;
  w.changed = true;
  w.nelim++;
}

// Fresh records for the rows a substitution changed; -1 when one of them
// proves infeasibility.
int refresh_rows(Elim &w, const std::vector<int> &touched) {
  for (int r : touched) {
    if (!w.live_row(r)) continue;
    w.recompute(r);
    if (mip_test_infeas_row(w.ctx->feas_tol, w.ctx->zero_tol, w.lp, r) < 0) return kPreInfeasible;
  }
  return 0;
}

// Column j leaves through row i: record, bounds of the other column of a
// two-term row, the other rows, the objective and the counters. 0, 3 when the
// record fails, -1 infeasible.
int do_pivot(Elim &w, poststack *ps, int i, int j, double p, bool free_col) {
  MipPresolveContext *ctx = w.ctx;
  lpdata *lp = w.lp;
  std::vector<Entry> ri = w.rows[i];
  std::vector<int> cols;
  std::vector<double> vals;
  for (const Entry &e : ri) {
    cols.push_back(e.col);
    vals.push_back(e.val);
  }
  const double b = ctx->rhs[i];
  if (!store_elimination_row2(ctx, ps, static_cast<int>(cols.size()), cols.data(), vals.data(), j, b, p))
    return kPreNoRoom;
  std::vector<int> touched;
  if (!free_col && ri.size() == 2) {
    // x_j = (b - a_o x_o) / p within j's bounds moves onto o.
    const Entry o = ri[0].col == j ? ri[1] : ri[0];
    const double lj = ctx->col_lb[j], uj = ctx->col_ub[j];
    double lo = -LPD_INF, hi = LPD_INF;
    // a_o x_o = b - p x_j.
    const double v1 = lb_fin(lj) ? (b - p * lj) / o.val : (p / o.val > 0 ? LPD_INF : -LPD_INF);
    const double v2 = ub_fin(uj) ? (b - p * uj) / o.val : (p / o.val > 0 ? -LPD_INF : LPD_INF);
    lo = std::min(v1, v2);
    hi = std::max(v1, v2);
    if (w.is_int(o.col)) {
      if (lo > -1e15) lo = std::ceil(lo - ctx->int_tol);
      if (hi < 1e15) hi = std::floor(hi + ctx->int_tol);
    }
    if (lo > ctx->col_lb[o.col]) ctx->col_lb[o.col] = lo;
    if (hi < ctx->col_ub[o.col]) ctx->col_ub[o.col] = hi;
    if (ctx->col_lb[o.col] > ctx->col_ub[o.col] + ctx->feas_tol) return kPreInfeasible;
    if (ctx->col_lb[o.col] > ctx->col_ub[o.col]) ctx->col_ub[o.col] = ctx->col_lb[o.col];
    ctx->bounds_changed = 1;
    for (int r : w.rows_of(o.col)) touched.push_back(r);
  }
  substitute(w, j, ri, b, p, i, touched);
  // Row i and column j leave.
  for (const Entry &e : ri) {
    if (e.col != j) w.count[e.col]--;
    w.mark[e.col] &= static_cast<unsigned char>(~(ELIM_HAS_PIVOT_ROW | ELIM_SEARCHED | ELIM_FILL_KNOWN | ELIM_REJECTED));
  }
  w.rows[i].clear();
  lp->row_flags[i] |= LPD_ROW_REMOVED;
  lp->row_class[i] = 10;
  w.stats->rows_left--;
  drop_col(w, j);
  return refresh_rows(w, touched);
}

// A column found only in inequalities whose cost pushes it against exactly
// one of them: at an optimum that row is tight unless j's own bound stops
// it first. When the row, read as an equality, implies both of j's bounds,
// the bound never stops it: the row becomes an equality and j leaves
// through it as an implied free column. The row, or -1.
int single_inequality_row(Elim &w, int j, const std::vector<int> &rows, double amin, double amax, double *p,
                          bool *free_col) {
  lpdata *lp = w.lp;
  int npos = 0, nneg = 0, last_pos = -1, last_neg = -1;
  for (int r : rows) {
    const int s = lp->row_sense[r];
    if (s != 1 && s != -1) return -1;
    if (s * w.coef(r, j) >= 0) {
      ++npos;
      last_pos = r;
    } else {
      ++nneg;
      last_neg = r;
    }
  }
  const double ct = w.ctx->obj[j] * lp->obj_sense;
  int r = -1;
  if (npos == 1 && ct <= 0) r = last_pos;
  else if (nneg == 1 && ct >= 0) r = last_neg;
  if (r < 0 || std::fabs(w.ctx->rhs[r]) >= 1e8) return -1;
  const double a = w.coef(r, j), aa = std::fabs(a);
  if (aa < 1e-4 || aa * 1e-8 >= amin || amax >= aa * 1e8) return -1;
  const long long len = static_cast<long long>(w.rows[r].size()), L = static_cast<long long>(rows.size());
  if ((L - 2) * (len - 2) - 2 >= 10) return -1;
  // The row's record without its slack is the record of the equality.
  const int s = lp->row_sense[r];
  const double lb = w.ctx->col_lb[j], ub = w.ctx->col_ub[j];
  bool hl = false, hu = false;
  double l = 0, u = 0;
  mippre::implied_by_record(lp->row_nterms[r] - 1, lp->row_nfin_min[r] - (s == 1), lp->row_nfin_max[r] - (s == -1),
                            lp->row_res_min[r], lp->row_res_max[r], lb, ub, a, &hl, &l, &hu, &u);
  const double tau = std::max(w.ctx->zero_tol, std::min(w.ctx->feas_tol, 1e-8));
  if (lb_fin(lb) && !(hl && l >= lb - tau)) return -1;
  if (ub_fin(ub) && !(hu && u <= ub + tau)) return -1;
  if (w.is_int(j) && !int_screen(w, r, j, a)) return -1;
  *p = a;
  *free_col = true;
  return r;
}

// Pivot row for column j: an equality through which j may leave. Free
// columns take the shortest acceptable row (the larger pivot on a tie);
// others only a two-term row. A column whose coefficients span more than
// eight orders of magnitude is never substituted.
int pivot_row(Elim &w, int j, bool *free_col, double *p) {
  const bool freej = w.implied_free(j);
  *free_col = freej;
  const std::vector<int> rows = w.rows_of(j);
  double amin = 1e300, amax = 0;
  for (int r : rows) {
    const double a = std::fabs(w.coef(r, j));
    if (a > 1e-10) amin = std::min(amin, a);
    amax = std::max(amax, a);
  }
  int best = -1;
  size_t best_len = 0;
  for (int r : rows) {
    if (w.lp->row_sense[r] != 0 || std::fabs(w.ctx->rhs[r]) >= 1e8) continue;
    const double a = w.coef(r, j), aa = std::fabs(a);
    const size_t len = w.rows[r].size();
    if (!freej && len != 2) continue;
    if (aa * 1e-8 >= amin || amax >= aa * 1e8) continue;
    // Relative pivot threshold; two-term rows and short rows get leeway.
    const double thr = 0.001 * w.row_max[r];
    if (!(aa >= thr || len == 2 || (aa >= thr / 100 && len < 5))) continue;
    if (w.is_int(j) && !int_screen(w, r, j, a)) continue;
    if (best < 0 || len < best_len || (len == best_len && aa > std::fabs(*p))) {
      best = r;
      best_len = len;
      *p = a;
    }
  }
  if (best >= 0 || freej || rows.size() >= 5) return best;
  return single_inequality_row(w, j, rows, amin, amax, p, free_col);
}

// One pass over the candidate columns. 1 something done, 0 nothing, -3 a
// record failed, -1 infeasible.
int parse_collist(Elim &w, poststack *ps, const std::vector<int> &cand, int len_cap, int cont_len_cap, int fill_cap,
                  int *time_status) {
  int done = 0;
  int since_check = 0;
  for (int j : cand) {
    if (++since_check >= 50) {
      since_check = 0;
      const int t = bnb_timelapsed(w.stats->model, w.ctx->start_time, 12, 0, w.ctx->time_limit);
      if (t) {
        *time_status = t > 0 ? kPreTimeLimit : kPreInterrupt;
        return done;
      }
    }
    const int g = w.count[j];
    if (g <= 0) continue;
    if (g > len_cap && (w.is_int(j) || g > cont_len_cap)) continue;
    bool free_col = false;
    double p = 0;
    w.mark[j] |= ELIM_SEARCHED;
    const int i = pivot_row(w, j, &free_col, &p);
    if (i < 0) continue;
    w.mark[j] |= ELIM_HAS_PIVOT_ROW;
    long long f = 0;
    const bool ok = sym_pivot(w, i, j, p, &f);
    if (!ok || f > fill_cap) {
      w.mark[j] |= ELIM_FILL_KNOWN | (ok ? 0 : ELIM_REJECTED);
      w.fill_score[j] = ok ? static_cast<int>(std::min<long long>(f, 1 << 30)) : 1 << 30;
      continue;
    }
    if (w.lp->row_sense[i] != 0) {
      // The single inequality j pushes against is tight at an optimum.
      w.lp->row_sense[i] = 0;
      w.recompute(i);
    }
    const int st = do_pivot(w, ps, i, j, p, free_col);
    if (st == kPreNoRoom) return -3;
    if (st < 0) {
      w.infeasible = true;
      return -1;
    }
    done = 1;
  }
  return done;
}

// Candidate columns ordered by their estimated fill-in.
std::vector<int> sort_cols_nnz(Elim &w, int len_cap, int cont_len_cap, int fill_cap) {
  const int n = w.lp->ncols, m = std::max(w.lp->nrows, 1);
  std::vector<std::pair<int, int>> keyed;
  for (int j = 0; j < n; ++j) {
    const int g = w.count[j];
    if (g < 1 || w.ctx->col_lb[j] == w.ctx->col_ub[j]) continue;
    if (w.lp->col_flags && (w.lp->col_flags[j] & LPD_COL_NONLINEAR)) continue;
    if (g > len_cap && (w.is_int(j) || g > cont_len_cap)) continue;
    const unsigned char f = w.mark[j];
    if ((f & ELIM_FILL_KNOWN) && w.fill_score[j] > fill_cap) continue;
    if ((f & ELIM_SEARCHED) && !(f & ELIM_HAS_PIVOT_ROW)) continue;
    int key;
    if (g <= 2) {
      key = g;
    } else {
      int e = n;
      for (int r : w.rows_of(j)) e = std::min<int>(e, static_cast<int>(w.rows[r].size()));
      key = e < 4 ? e : static_cast<int>(std::min<long long>(static_cast<long long>(g - 1) * (e - 1), m));
    }
    if (f & ELIM_FILL_KNOWN) key = std::min(std::max(g, w.fill_score[j] + 1), m);
    keyed.emplace_back(std::max(1, std::min(key, m)), j);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  std::vector<int> out;
  out.reserve(keyed.size());
  for (auto &k : keyed) out.push_back(k.second);
  return out;
}

// Loads the live part of the working LP into the call's arrays.
bool load(Elim &w) {
  MipPresolveContext *ctx = w.ctx;
  lpdata *lp = w.lp;
  const int n = lp->ncols, m = lp->nrows;
  w.rows.assign(static_cast<size_t>(m), {});
  w.colrows.assign(static_cast<size_t>(n), {});
  w.count.assign(static_cast<size_t>(n), 0);
  w.row_max.assign(static_cast<size_t>(m), 0.0);
  w.mark.assign(static_cast<size_t>(n), 0);
  w.fill_score.assign(static_cast<size_t>(n), 0);
  w.pos.assign(static_cast<size_t>(n), 0);
  for (int j = 0; j < n; ++j) w.count[j] = ctx->col_nnz[j] < 0 ? -1 : 0;
  for (int i = 0; i < m; ++i) {
    if (lp->row_flags[i] & LPD_ROW_REMOVED) continue;
    mippre::for_row(lp, i, [&](int k, double a, int) {
      if (ctx->col_nnz[k] < 0) return;
      w.rows[i].push_back({k, a});
      w.colrows[k].push_back({i, a});
      w.count[k]++;
    });
    if (w.live_row(i)) w.recompute(i);
  }
  return true;
}

// Rebuilds both matrices of the working LP from the call's arrays and sets
// the column counts. false when memory runs out (the LP is then unusable).
bool store(Elim &w) {
  MipPresolveContext *ctx = w.ctx;
  lpdata *lp = w.lp;
  const int n = lp->ncols, m = lp->nrows;
  std::vector<int> cnt(static_cast<size_t>(n), 0);
  long long nnz = 0;
  for (int i = 0; i < m; ++i) {
    if (lp->row_flags[i] & LPD_ROW_REMOVED) continue;
    for (const Entry &e : w.rows[i]) {
      cnt[e.col]++;
      ++nnz;
    }
  }
  if (nnz > 2000000000LL) return false;
  const int need = static_cast<int>(nnz);
  if (lp->acol->maxnnz < need && !lmat_resize_nnz(lp->acol, need + need / 8 + 16)) return false;
  if (lp->arow->maxnnz < need && !lmat_resize_nnz(lp->arow, need + need / 8 + 16)) return false;
  lmat *A = lp->acol;
  A->adjlist[0] = 0;
  for (int j = 0; j < n; ++j) A->adjlist[j + 1] = A->adjlist[j] + cnt[j];
  std::vector<int> fill(A->adjlist, A->adjlist + n);
  for (int i = 0; i < m; ++i) {
    if (lp->row_flags[i] & LPD_ROW_REMOVED) continue;
    for (const Entry &e : w.rows[i]) {
      const int q = fill[e.col]++;
      A->ind[q] = i;
      A->val[q] = e.val;
    }
  }
  // Rows ascending in each column: rows were walked in order.
  if (lmat_transpose(lp->acol, lp->arow) != LMAT_OK) return false;
  int total = 0;
  for (int j = 0; j < n; ++j)
    if (ctx->col_nnz[j] >= 0) {
      ctx->col_nnz[j] = cnt[j];
      total += cnt[j];
    }
  w.stats->nnz_left = total;
  return true;
}

// Rebuilds the matrices after a call that changed them and recomputes the
// records of the live rows from them; false when memory ran out.
bool finish(Elim &w) {
  bool ok = false;
  try {
    ok = store(w);
  } catch (const std::bad_alloc &) {
    ok = false;
  }
  if (!ok) return false;
  for (int i = 0; i < w.lp->nrows; ++i)
    if (!(w.lp->row_flags[i] & (LPD_ROW_REMOVED | LPD_ROW_NONLINEAR))) mip_recompute_row(w.ctx, i);
  return true;
}

}  // namespace

int mip_eliminator(MipPresolveContext *ctx, MipPresolveStats *stats, int mode, int fill_limit, int few_ints,
                   int *infeasible, int *time_status) {
  if (infeasible) *infeasible = 0;
  if (time_status) *time_status = 0;
  lpdata *lp = ctx->lp;
  if (!lp->acol || !lp->arow) return 0;
  Elim w;
  w.ctx = ctx;
  w.lp = lp;
  w.stats = stats;
  int result = 0;
  try {
    load(w);
  } catch (const std::bad_alloc &) {
    return 0;
  }
  const int m = stats->rows_left;
  int len_cap = 2, cont_len_cap = 2, fill_cap = 10;
  fill_limit = std::max(fill_limit, 0);
  const int fill_cap_max = std::min(fill_limit, 100);
  const int len_step_cap = std::min(m / 4, 32), len_floor = m / 4;
  int iteration = 0, tstat = 0;
  bool stop = false;
  try {
    for (int sweep = 0; sweep < 200 && !stop; ++sweep) {
      if (mode == 1) len_cap = 1;
      if (!few_ints || cont_len_cap < len_cap) cont_len_cap = len_cap;
      const int before = w.nelim;
      const std::vector<int> cand = sort_cols_nnz(w, len_cap, cont_len_cap, fill_cap);
      int wres = 0;
      if (cand.empty()) {
        if (iteration > 0 || mode != 0) break;
        if (len_cap > 16 && fill_cap == fill_limit) stop = true;
      } else {
        wres = parse_collist(w, ctx->ps, cand, len_cap, cont_len_cap, fill_cap, &tstat);
      }
      if (w.infeasible || tstat) break;
      if (wres == -3) {
        result = kPreNoRoom;
        break;
      }
      if (wres == 1) result = 1;
      const bool many = w.nelim - before > 50;
      if (mode == 0) {
        if (wres == 0 && len_cap >= 17 && fill_cap == fill_limit) stop = true;
        if (len_cap > len_step_cap) {
          if (fill_cap == fill_limit) len_cap = std::max(len_cap, len_floor);
          else fill_cap = fill_limit;
          if (w.nelim + stats->rows_left < 20 * w.nelim && fill_cap > 100) stop = true;
          ++iteration;
        } else if (wres == 1 && len_cap == 1) {
          len_cap *= 4;
        } else if (!(wres == 1 && many)) {
          if (fill_cap < fill_cap_max && len_cap > 8) fill_cap = std::min({4 * fill_cap, 100, fill_limit});
          else len_cap *= 4;
        }
      } else {
        if (wres == 0 && cont_len_cap >= 16 && cont_len_cap < 20) {
          fill_cap = fill_limit;
          cont_len_cap *= 2;
        }
        if (cont_len_cap < 16) {
          if (wres == 1 && cont_len_cap == 1) cont_len_cap = 4;
          else if (!(wres == 1 && cont_len_cap > 1 && many)) {
            if (fill_cap < fill_cap_max && cont_len_cap > 8) fill_cap = std::min({4 * fill_cap, 100, fill_limit});
            else cont_len_cap *= 4;
          }
        }
        ++iteration;
        if (w.nelim + stats->rows_left < 20 * w.nelim && fill_cap > 100) stop = true;
        if (!(wres != 0 || (few_ints && cont_len_cap < 3))) break;
      }
      if (iteration > 9) break;
    }
  } catch (const std::bad_alloc &) {
    result = result == 1 ? 1 : 0;
  }
  if (w.infeasible && infeasible) *infeasible = 1;
  if (tstat && time_status) *time_status = tstat;
  for (int i = 0; i < lp->nrows; ++i) lp->row_flags[i] &= ~(0x8 | 0x800);
  if (w.changed) {
    if (!finish(w)) return kPreNoRoom;
    if (result == 0) result = 1;
  }
  return result;
}

// ---- Batch substitution through two-column GUB equalities ------------------------

int mip_elim_doubleton_cons(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, const int *rows,
                            int nrows) {
  lpdata *lp = ctx->lp;
  if (!rows || nrows <= 0 || !lp->acol || !lp->arow) return 0;
  Elim w;
  w.ctx = ctx;
  w.lp = lp;
  w.stats = stats;
  try {
    load(w);
    std::vector<char> used(static_cast<size_t>(lp->ncols), 0);
    const double tiny = std::min(std::max(ctx->feas_tol, 1e-6), 1e-3);
    for (int t = 0; t < nrows; ++t) {
      const int r = rows[t];
      if (r < 0 || r >= lp->nrows || !w.live_row(r) || lp->row_sense[r] != 0 || w.rows[r].size() != 2) continue;
      Entry a = w.rows[r][0], b = w.rows[r][1];
      // C keeps the longer column; D leaves.
      if (w.count[b.col] > w.count[a.col]) std::swap(a, b);
      const int C = a.col, D = b.col;
      if (w.count[C] <= 0 || w.count[D] <= 0 || used[C] || used[D]) continue;
      if (lp->col_flags && ((lp->col_flags[C] | lp->col_flags[D]) & LPD_COL_NONLINEAR)) continue;
      // A merged coefficient that would nearly cancel blocks the pair.
      bool blocked = false;
      for (int s : w.rows_of(D)) {
        if (s == r) continue;
        const double c = w.coef(s, C) - a.val / b.val * w.coef(s, D);
        if (w.coef(s, C) != 0.0 && std::fabs(c) > ctx->zero_tol && std::fabs(c) < tiny) blocked = true;
      }
      if (blocked) continue;
      used[C] = used[D] = 1;
      const int st = do_pivot(w, ps, r, D, b.val, false);
      if (st == kPreNoRoom) return 2;
      if (st < 0) break;
    }
  } catch (const std::bad_alloc &) {
  }
  if (!w.changed) return 0;
  return finish(w) ? 1 : 2;
}

int mip_gub_doubleton_pass(MipPresolveContext *ctx, MipPresolveStats *stats) {
  lpdata *lp = ctx->lp;
  std::vector<int> list;
  auto binary = [&](int k) { return ctx->int_mark[k] && ctx->col_lb[k] == 0 && ctx->col_ub[k] == 1; };
  for (int i = 0; i < lp->nrows; ++i) {
    if (lp->row_flags[i] & (LPD_ROW_REMOVED | LPD_ROW_NONLINEAR) || lp->row_sense[i] != 0 || lp->row_nterms[i] != 2)
      continue;
    int k = 0, c[2] = {-1, -1};
    double v[2] = {0, 0};
    mippre::for_row(lp, i, [&](int col, double a, int) {
      if (ctx->col_nnz[col] < 0 || k >= 2) return;
      c[k] = col;
      v[k] = a;
      ++k;
    });
    if (k != 2 || !binary(c[0]) || !binary(c[1]) || std::fabs(std::fabs(v[0]) - std::fabs(v[1])) > ctx->zero_tol)
      continue;
    const double b = ctx->rhs[i] / std::fabs(v[0]);
    const bool gub = (v[0] * v[1] > 0 && std::fabs(std::fabs(b) - 1) <= ctx->zero_tol && b * v[0] > 0) ||
                     (v[0] * v[1] < 0 && std::fabs(b) <= ctx->zero_tol);
    if (gub) list.push_back(i);
  }
  if (list.size() < 3) return 0;
  const int r = mip_elim_doubleton_cons(ctx, ctx->ps, stats, list.data(), static_cast<int>(list.size()));
  return r == 2 ? kPreNoRoom : r;
}

// ---- Substitution through implication rows ------------------------------------

int mip_elim_impli_cons(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int e, const int *v,
                        const int *wcol, const double *E, const double *b) {
  lpdata *lp = ctx->lp;
  if (e <= 0 || !v || !wcol || !E || !b || !lp->acol || !lp->arow) return 0;
  Elim w;
  w.ctx = ctx;
  w.lp = lp;
  w.stats = stats;
  const double tiny = std::min(std::max(ctx->feas_tol, 1e-6), 1e-3);
  // 0 unprocessed, -1 taken, 1 dropped.
  std::vector<int> state(static_cast<size_t>(e), 0);
  int result = 0;
  try {
    load(w);
    std::vector<int> stamp(static_cast<size_t>(lp->ncols), 0);
    for (int pass = 2; pass < e + 3; ++pass) {
      bool open = false;
      for (int t = 0; t < e; ++t) {
        if (state[t] != 0) continue;
        const int vv = v[t], ww = wcol[t];
        if (vv < 0 || ww < 0 || vv >= lp->ncols || ww >= lp->ncols || vv == ww || w.count[vv] < 1 ||
            w.count[ww] < 1 || E[t] == 0.0) {
          state[t] = 1;
          continue;
        }
        // One implication per column and pass: the next pass sees the
        // columns as the earlier substitutions left them.
        if (stamp[vv] == pass || stamp[ww] == pass) {
          open = true;
          continue;
        }
        stamp[vv] = stamp[ww] = pass;
        state[t] = 1;
        // Bounds of v implied by w's bounds through x_w = E x_v - b.
        const double lw = ctx->col_lb[ww], uw = ctx->col_ub[ww];
        double il = -LPD_INF, iu = LPD_INF;
        if (E[t] > 0) {
          if (lb_fin(lw)) il = (b[t] + lw) / E[t];
          if (ub_fin(uw)) iu = (b[t] + uw) / E[t];
        } else {
          if (lb_fin(lw)) iu = (b[t] + lw) / E[t];
          if (ub_fin(uw)) il = (b[t] + uw) / E[t];
        }
        const double lv = ctx->col_lb[vv], uv = ctx->col_ub[vv];
        bool tighter;
        if (w.is_int(vv))
          tighter = (il > lv && il > -1e8 && std::ceil(il - ctx->int_tol) > lv) ||
                    (iu < uv && iu < 1e8 && std::floor(iu + ctx->int_tol) < uv);
        else
          tighter = (il > lv && il > -1e8) || iu < uv;
        if (tighter) continue;
        bool blocked = false;
        for (int s : w.rows_of(ww)) {
          const double c = w.coef(s, vv) + E[t] * w.coef(s, ww);
          if (w.coef(s, vv) != 0.0 && std::fabs(c) > ctx->zero_tol && std::fabs(c) < tiny) blocked = true;
        }
        if (blocked) continue;
        const int cols[2] = {vv, ww};
        const double vals[2] = {E[t], -1.0};
        if (!store_elimination_row2(ctx, ps, 2, cols, vals, ww, b[t], -1.0)) {
          result = 2;
          break;
        }
        std::vector<int> touched;
        substitute(w, ww, {{vv, E[t]}, {ww, -1.0}}, b[t], -1.0, -1, touched);
        drop_col(w, ww);
        state[t] = -1;
        result = 1;
        if (refresh_rows(w, touched) < 0) break;
      }
      if (!open || result == 2) break;
    }
  } catch (const std::bad_alloc &) {
  }
  if (w.changed && !finish(w)) return 2;
  return result;
}
