// General presolve: the substitution eliminator. An equality row is solved
// for one of its columns, which is substituted out of every other row and
// the objective; the row and the column leave the model. A free or implied
// free column drops its bounds; the column of a doubleton row that is not
// implied free hands its bounds to the row's other column; a singleton row
// fixes its column. Pivots are chosen to keep fill-in and coefficient growth
// small, starting with cheap candidates and widening the limits as the run
// goes on.
#include <algorithm>
#include <cmath>
#include <vector>

#include "pnplib/c/genpre.h"

namespace {

enum { ELI_FREE = 2, ELI_TESTED = 4, ELI_FILL_REJECTED = 8, ELI_SYM_REJECTED = 16 };

bool fin28(double v) { return v > -GP_BIG && v < GP_BIG; }

struct Ent {
  int idx;
  double val;
};

class Eliminator {
 public:
  Eliminator(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st, int fillLimit, bool singleton)
      : c_(*ctx), lp_(ctx->lp), stack_(stack), st_(st), E_(std::max(0, fillLimit)), single_(singleton) {
    n_ = lp_.ncols;
    m_ = lp_.nrows;
    state_.assign(n_, 0);
    fill_.assign(n_, 0);
    rowmax_.assign(m_, 0.0);
    listed_.assign(m_, 0);
    lost_.assign(m_, 0);
    mark_.assign(m_, 0);
    pos_.assign(m_, 0.0);
    ft_ = ctx->tol;
    tol_ = ctx->tol0;
    long nnz = 0;
    for (int i = 0; i < m_; ++i) {
      if (!live(i)) continue;
      int cnt = 0;
      for (const GpEnt &e : lp_.row[i])
        if (e.val != 0.0 && c_.colcnt[e.idx] >= 0) {
          ++cnt;
          rowmax_[i] = std::max(rowmax_[i], std::fabs(e.val));
        }
      nnz += cnt;
      if (lp_.rtype[i] == GP_ROW_E && (cnt == 1 || cnt == 2)) {
        dlist_.push_back(i);
        listed_[i] = 1;
      }
    }
    // New entries are bounded as a fixed store would bound them.
    room_ = n_ + std::max<long>(1000, m_) + nnz / 2;
  }

  // 1 when something was eliminated; *infeasible when a singleton row
  // proves the model infeasible; *failed when an undo record could not be
  // pushed.
  int run(bool *infeasible, bool *failed);

 private:
  bool live(int i) const { return !(lp_.rflag[i] & (GP_RF_DELETED | GP_RF_NONLIN)); }
  bool plain_col(int j) const { return !(lp_.cflag[j] & 16) && !(c_.isint && c_.isint[j]); }
  int rowlen(int i) const { return genpre_rowlen(&c_, i); }
  void colvec(int j, std::vector<Ent> &v) const {
    v.clear();
    for (const GpEnt &e : lp_.col[j])
      if (e.val != 0.0 && !(lp_.rflag[e.idx] & GP_RF_DELETED)) v.push_back({e.idx, e.val});
  }
  void rowvec(int r, std::vector<Ent> &v) {
    v.clear();
    rowmax_[r] = 0;
    for (const GpEnt &e : lp_.row[r])
      if (e.val != 0.0 && c_.colcnt[e.idx] >= 0) {
        v.push_back({e.idx, e.val});
        rowmax_[r] = std::max(rowmax_[r], std::fabs(e.val));
      }
  }
  bool refuse_size(double x, int i) const {
    const double w = rowmax_[i], h = tol_, l = 1000 * h;
    const int K = rowlen(i) - (lp_.rtype[i] == GP_ROW_L || lp_.rtype[i] == GP_ROW_G ? 1 : 0);
    return x < l * std::min(1.0, w) || (x >= 100 * std::max(w, 10.0) && (K > 3 || x > 1e8));
  }
  bool cancels(double x, int i) const { return x < tol_ * std::min(1.0, std::sqrt(tol_) * rowmax_[i]); }
  bool pivot_row(int j, const std::vector<Ent> &col, int G, double W, int J, int *row, double *piv);
  bool sym_pivot(int r, int j, double a, bool implfree, const std::vector<Ent> &col, const std::vector<Ent> &rv,
                 long *F, long *N);
  void partner_bounds(int j, double a, int k, double ck, double b, double *L, double *U) const;
  int do_pivot(int r, int j, double a, bool implfree, const std::vector<Ent> &col, const std::vector<Ent> &rv);
  int eliminate(int j, int r, double a, const std::vector<Ent> &col);
  int sort_cols(int J, int M, std::vector<int> &order);
  int parse_collist(int J, int M, bool *none);
  int parse_dlist(int M, bool *infeasible);

  GenPresolveContext &c_;
  GenPresolveLp &lp_;
  poststack *stack_;
  GenPresolveStats *st_;
  int E_;
  bool single_;
  int n_ = 0, m_ = 0;
  long room_ = 0;
  double ft_ = 1e-7, tol_ = 1e-10;
  int elim_ = 0;
  std::vector<unsigned char> state_;
  std::vector<int> fill_;
  std::vector<double> rowmax_;
  std::vector<int> dlist_;
  std::vector<char> listed_, lost_, mark_;
  std::vector<double> pos_;
  std::vector<Ent> col_, row_, part_;
};

bool Eliminator::pivot_row(int j, const std::vector<Ent> &col, int G, double W, int J, int *row, double *piv) {
  const double l = c_.lb[j], u = c_.ub[j];
  const bool isfree = u >= GP_BIG && l <= -GP_BIG;
  const int c = static_cast<int>(col.size());
  const double Wp = W * (1 + std::min(J / 16, 2));
  double v = u, t = l, big = 0, small = GP_INF, ba = 0;
  bool gotU = false, gotL = false;
  int best = -1, bk = 0;
  for (const Ent &e : col) {
    const int i = e.idx;
    const double a = e.val, aa = std::fabs(a);
    if (!live(i)) continue;
    big = std::max(big, aa);
    if (aa > 1e-10) small = std::min(small, aa);
    const int k = rowlen(i);
    if (k <= G && lp_.rtype[i] == GP_ROW_E && std::fabs(c_.rhs[i]) < 1e8 &&
        static_cast<double>(k) * (c - 2) - 2.0 * c + 2 <= Wp && small > 1e-8 * aa && 1e8 * aa > big &&
        (best < 0 || k < bk || (k == bk && aa > std::fabs(ba))) &&
        (aa >= 0.001 * rowmax_[i] || k == 2 || (aa >= 0.001 * rowmax_[i] / 100 && k <= 4))) {
      best = i;
      bk = k;
      ba = a;
    }
    if (aa > 1e-4) {
      GpRowAct s;
      genpre_row_act(&c_, i, &s);
      if (s.nlo <= k + 1 || s.nup <= k + 1) {
        bool hl, hu;
        double L = 0, U = 0;
        genpre_implied_by_row(&c_, i, j, a, &hl, &L, &hu, &U);
        if (hu && ((U <= v + 1e-10 && !gotU) || U <= v) && v <= 1e8) v = U, gotU = true;
        if (hl && ((L >= t - 1e-10 && !gotL) || L >= t) && t >= -1e8) t = L, gotL = true;
      }
    }
  }
  bool implfree = (l <= -GP_INF || (gotL && t >= l - 1e-10)) && (u >= GP_INF || (gotU && v <= u + 1e-10)) &&
                  v > t + ft_ && (!(fin28(l) && fin28(u)) || u - l > 100 * ft_);
  if (!implfree) implfree = isfree;
  state_[j] |= ELI_TESTED;
  if (implfree) state_[j] |= ELI_FREE;
  *row = best;
  *piv = ba;
  return best >= 0 && (implfree || bk == 2) && small > 1e-8 * std::fabs(ba) && big < 1e8 * std::fabs(ba);
}

// Bounds that the doubleton row a x_j + ck x_k = b gives x_k from x_j's.
void Eliminator::partner_bounds(int j, double a, int k, double ck, double b, double *L, double *U) const {
  (void)k;
  *L = -GP_INF;
  *U = GP_INF;
  const double lj = c_.lb[j], uj = c_.ub[j];
  if (a * ck > 0) {
    if (fin28(lj)) *U = (b - a * lj) / ck;
    if (fin28(uj)) *L = (b - a * uj) / ck;
  } else {
    if (fin28(lj)) *L = (b - a * lj) / ck;
    if (fin28(uj)) *U = (b - a * uj) / ck;
  }
}

bool Eliminator::sym_pivot(int r, int j, double a, bool implfree, const std::vector<Ent> &col,
                           const std::vector<Ent> &rv, long *F, long *N) {
  *F = 1 - static_cast<long>(col.size()) - static_cast<long>(rv.size());
  *N = 0;
  if (c_.cstat && (c_.cstat[j] < 0 || c_.rstat[r] >= 0)) return false;
  for (const Ent &e : col) pos_[e.idx] = e.val;
  bool ok = true;
  std::vector<int> touched;
  for (const Ent &p : rv) {
    const int k = p.idx;
    if (k == j) continue;
    if (lp_.cflag[k] & 16) {
      ok = false;
      break;
    }
    const double q = p.val / a;
    for (const GpEnt &e : lp_.col[k]) {
      const int i = e.idx;
      if (i == r || e.val == 0.0 || (lp_.rflag[i] & GP_RF_DELETED) || pos_[i] == 0.0) continue;
      const double x = std::fabs(e.val - pos_[i] * q);
      if (!mark_[i]) mark_[i] = 1, touched.push_back(i);
      if (cancels(x, i)) --*F;
      else if (refuse_size(x, i)) ok = false;
    }
    for (const Ent &e : col) {
      const int i = e.idx;
      if (i == r || mark_[i]) continue;
      const double x = std::fabs(q * e.val);
      if (x > tol_) ++*N;
      if (cancels(x, i)) continue;
      if (refuse_size(x, i)) ok = false;
      else ++*F;
    }
    for (int i : touched) mark_[i] = 0;
    touched.clear();
    if (!ok) break;
  }
  for (const Ent &e : col) pos_[e.idx] = 0.0;
  if (!ok) return false;
  if (rv.size() == 2 && !implfree && !(c_.lb[j] <= -GP_INF && c_.ub[j] >= GP_INF)) {
    const Ent &p = rv[0].idx == j ? rv[1] : rv[0];
    const int k = p.idx;
    if (c_.nlprotect && (lp_.cflag[k] & 16)) return false;
    double nl, nu;
    partner_bounds(j, a, k, p.val, c_.rhs[r], &nl, &nu);
    const double lk = c_.lb[k], uk = c_.ub[k];
    const double Lp = std::max(fin28(lk) ? lk : -GP_INF, fin28(nl) ? nl : -GP_INF);
    const double Up = std::min(fin28(uk) ? uk : GP_INF, fin28(nu) ? nu : GP_INF);
    const bool hasL = fin28(Lp), hasU = fin28(Up);
    if (hasL && hasU) {
      if (Up < Lp - tol_) return false;
      if (Up - Lp > 1000 &&
          (Lp < std::max(lk, 10 * c_.lb[j]) || Up > std::min(uk, 10 * c_.ub[j]) || Up - Lp > 1e6))
        return false;
    } else if (!hasL) {
      if (!fin28(uk) && fin28(nu) && nu > 1000) return false;
    } else {
      if (!fin28(lk) && fin28(nl) && nl < -1000) return false;
    }
  }
  return true;
}

// Substitutes x_j = (b_r - sum a_rk x_k) / a out of the model. Returns 1,
// or 3 when a partner fixed by the bound transfer cannot be recorded.
int Eliminator::do_pivot(int r, int j, double a, bool implfree, const std::vector<Ent> &col,
                         const std::vector<Ent> &rv) {
  const double e = c_.rhs[r] / a;
  lp_.objconst += c_.cost[j] * e;
  for (const Ent &p : rv) {
    const int k = p.idx;
    if (k == j) continue;
    const double q = p.val / a;
    c_.cost[k] -= c_.cost[j] * q;
    state_[k] &= ~(ELI_FREE | ELI_TESTED | ELI_FILL_REJECTED | ELI_SYM_REJECTED);
    for (const Ent &ce : col) {
      const int i = ce.idx;
      if (i == r) continue;
      const double old = genpre_coef(&c_, i, k);
      double x = old - ce.val * q;
      if (std::fabs(x) < 10 * tol_) {
        x = 0.0;
        if (old != 0.0) lost_[i] = 1;
      }
      if (x == 0.0 && old == 0.0) continue;
      genpre_set_coef(&c_, i, k, x);
      if (x != 0.0) rowmax_[i] = std::max(rowmax_[i], std::fabs(x));
    }
  }
  for (const Ent &ce : col) {
    const int i = ce.idx;
    if (i == r) continue;
    c_.rhs[i] -= e * ce.val;
    genpre_set_coef(&c_, i, j, 0.0);
    genpre_mark_row(&c_, i);
  }
  c_.colcnt[j] = -1;
  genpre_mark_row(&c_, r);
  for (const Ent &p : rv) {
    const int k = p.idx;
    if (k == j) continue;
    int cnt = 0;
    for (const GpEnt &ge : lp_.col[k])
      if (ge.val != 0.0 && ge.idx != r && !(lp_.rflag[ge.idx] & GP_RF_DELETED)) ++cnt;
    c_.colcnt[k] = cnt;
  }
  for (const Ent &ce : col) {
    const int i = ce.idx;
    if (i == r || listed_[i] || !live(i) || lp_.rtype[i] != GP_ROW_E) continue;
    const int k = rowlen(i);
    if (k == 1 || k == 2) {
      dlist_.push_back(i);
      listed_[i] = 1;
    }
  }
  if (rv.size() == 2 && !implfree) {
    const Ent &p = rv[0].idx == j ? rv[1] : rv[0];
    const int k = p.idx;
    double nl, nu;
    partner_bounds(j, a, k, p.val, c_.rhs[r], &nl, &nu);
    double lk = c_.lb[k], uk = c_.ub[k];
    if (nl > lk) lk = nl;
    if (nu < uk) uk = nu;
    genpre_set_bounds(&c_, k, lk, uk);
  }
  return 1;
}

// Records and performs one pivot; fixes a partner the bound transfer pinned.
// 1 done, -1 no record room.
int Eliminator::eliminate(int j, int r, double a, const std::vector<Ent> &col) {
  const bool implfree = state_[j] & ELI_FREE;
  int k = -1;
  if (row_.size() == 2 && !implfree) k = row_[0].idx == j ? row_[1].idx : row_[0].idx;
  if (!genpre_store_elimination_row(&c_, stack_, r, j, k)) return -1;
  do_pivot(r, j, a, implfree, col, row_);
  if (!genpre_delete_row(r, &c_, stack_, st_, 0)) return -1;
  ++elim_;
  if (st_) --st_->ncols;
  if (k >= 0 && c_.colcnt[k] >= 0 && std::fabs(c_.lb[k] - c_.ub[k]) < tol_) {
    const double l = c_.lb[k], u = c_.ub[k];
    c_.ub[k] = l;
    if (!genpre_remove_fixe(&c_, stack_, k, st_, -1, -1, l, u, 0, -1)) return -1;
  }
  return 1;
}

int Eliminator::sort_cols(int J, int M, std::vector<int> &order) {
  for (int i = 0; i < m_; ++i) {
    if (!lost_[i]) continue;
    lost_[i] = 0;
    if (rowlen(i) > 10) continue;
    for (const GpEnt &e : lp_.row[i])
      if (e.val != 0.0 && c_.colcnt[e.idx] >= 0 && fill_[e.idx] <= 10)
        state_[e.idx] &= ~(ELI_TESTED | ELI_FILL_REJECTED | ELI_SYM_REJECTED);
  }
  std::vector<int> key(n_, -1);
  int maxkey = 0;
  for (int j = 0; j < n_; ++j) {
    const int e = c_.colcnt[j];
    const unsigned s = state_[j];
    if (e <= 0 || e > J || c_.lb[j] == c_.ub[j] || !plain_col(j)) continue;
    if ((s & ELI_TESTED) && !(s & ELI_FREE)) continue;
    int kk;
    if (s & ELI_FILL_REJECTED) {
      if (fill_[j] <= M) kk = std::min(std::max(fill_[j] + 1, e), m_);
      else if ((s & ELI_TESTED) && e >= 4) continue;
      else kk = e;
    } else if ((s & ELI_TESTED) && (s & ELI_SYM_REJECTED) && e >= 4) {
      continue;
    } else if (e < 4) {
      kk = e;
    } else {
      int rmin = n_;
      for (const GpEnt &ge : lp_.col[j])
        if (ge.val != 0.0 && live(ge.idx)) rmin = std::min(rmin, rowlen(ge.idx));
      kk = rmin >= 4 ? (e - 1) * (rmin - 1) : rmin;
      kk = std::max(1, std::min(kk, m_));
    }
    key[j] = kk;
    maxkey = std::max(maxkey, kk);
  }
  std::vector<int> start(maxkey + 2, 0);
  for (int j = 0; j < n_; ++j)
    if (key[j] >= 1) ++start[key[j] + 1];
  for (int k = 1; k <= maxkey + 1; ++k) start[k] += start[k - 1];
  order.assign(start[maxkey + 1], 0);
  for (int j = 0; j < n_; ++j)
    if (key[j] >= 1) order[start[key[j]]++] = j;
  return static_cast<int>(order.size());
}

int Eliminator::parse_collist(int J, int M, bool *none) {
  std::vector<int> order;
  *none = sort_cols(J, M, order) == 0;
  if (*none) return 0;
  int done = 0;
  for (int j : order) {
    if (c_.colcnt[j] > J) break;
    if (c_.colcnt[j] <= 0 || !plain_col(j)) continue;
    colvec(j, col_);
    int r;
    double a;
    if (!pivot_row(j, col_, m_ + 1, 2.0 * M, J, &r, &a)) continue;
    rowvec(r, row_);
    long F, N;
    if (!sym_pivot(r, j, a, state_[j] & ELI_FREE, col_, row_, &F, &N)) {
      state_[j] |= ELI_SYM_REJECTED;
      continue;
    }
    if (F > M) {
      state_[j] |= ELI_FILL_REJECTED;
      fill_[j] = static_cast<int>(std::min<long>(F, 1 << 30));
      continue;
    }
    if (N >= room_) return done ? 2 : 3;
    room_ -= N;
    if (eliminate(j, r, a, col_) < 0) return done ? -2 : -3;
    ++done;
  }
  return done ? 1 : 0;
}

int Eliminator::parse_dlist(int M, bool *infeasible) {
  int done = 0;
  for (size_t p = 0; p < dlist_.size();) {
    const int r = dlist_[p];
    auto drop = [&]() {
      listed_[r] = 0;
      dlist_[p] = dlist_.back();
      dlist_.pop_back();
    };
    if (lp_.rflag[r] & GP_RF_DELETED) {
      drop();
      continue;
    }
    rowvec(r, row_);
    if (row_.size() == 1) {
      const int j = row_[0].idx;
      double x = c_.rhs[r] / row_[0].val;
      const double l = c_.lb[j], u = c_.ub[j];
      if (x < l - ft_ || x > u + ft_) {
        *infeasible = true;
        return done ? 1 : 0;
      }
      x = std::min(u, std::max(x, l));
      genpre_set_bounds(&c_, j, x, x);
      if (!genpre_remove_fixe(&c_, stack_, j, st_, r, r, l, u, 1, -1)) return 3;
      if (!genpre_delete_row(r, &c_, stack_, st_, 1)) return 3;
      drop();
      continue;
    }
    if (row_.size() != 2) {
      drop();
      continue;
    }
    bool gone = false, again = false;
    const std::vector<Ent> pair = row_;
    for (const Ent &cand : pair) {
      const int j = cand.idx;
      if (c_.colcnt[j] <= 0 || !plain_col(j)) continue;
      colvec(j, col_);
      int piv;
      double a;
      if (!pivot_row(j, col_, 2, 4.0 * M, 2, &piv, &a)) continue;
      rowvec(piv, row_);
      long F, N;
      if (!sym_pivot(piv, j, a, state_[j] & ELI_FREE, col_, row_, &F, &N)) {
        state_[j] |= ELI_SYM_REJECTED;
        if (piv != r) rowvec(r, row_);
        continue;
      }
      if (F > M) {
        state_[j] |= ELI_FILL_REJECTED;
        fill_[j] = static_cast<int>(std::min<long>(F, 1 << 30));
        if (piv != r) rowvec(r, row_);
        continue;
      }
      if (N >= room_) return done ? 2 : 3;
      room_ -= N;
      if (eliminate(j, piv, a, col_) < 0) return done ? -2 : -3;
      ++done;
      if (piv == r) gone = true;
      else again = true;
      break;
    }
    if (gone) drop();
    else if (!again) ++p;
  }
  return done ? 1 : 0;
}

int Eliminator::run(bool *infeasible, bool *failed) {
  *infeasible = false;
  *failed = false;
  int J = 2, M = 10, raises = 0, result = 0;
  bool stop = false;
  const int q = std::min(m_ / 4, 32);
  size_t lastStart = 0;
  auto raise = [&]() {
    if (M == E_) J = std::max(J, m_ / 4);
    else M = E_;
    if (20L * elim_ > elim_ + (st_ ? st_->nrows : m_) && M > 100) stop = true;
    ++raises;
  };
  auto grow = [&]() {
    if (M < std::min(E_, 100) && J > 8) M = std::min({4 * M, 100, E_});
    else J = 4 * J;
  };
  for (;;) {
    if (dlist_.size() != lastStart) {
      lastStart = dlist_.size();
      const int t = parse_dlist(M, infeasible);
      if (*infeasible) break;
      if (t < -1) {
        *failed = true;
        break;
      }
      if (t == 1 || t == 2) result = 1;
      if (t >= 2) break;
      continue;
    }
    const int before = elim_;
    bool none = false;
    const int t = parse_collist(single_ ? 1 : J, M, &none);
    if (t < 0) {
      *failed = true;
      break;
    }
    if (single_) {
      if (t == 1 || t == 2) result = 1;
      if (t != 1) break;
      continue;
    }
    if (none && raises > 0) break;
    if (t == 1 || t == 2) {
      result = 1;
      if (J > q) {
        raise();
        if (t >= 2 || raises >= 10 || stop) break;
        continue;
      }
      if (t == 2) break;
      if (elim_ - before > 50) continue;
      grow();
      if (stop) break;
      continue;
    }
    if (J > 16 && M == E_) stop = true;
    if (J > q) {
      raise();
      if (t >= 2 || raises >= 10 || stop) break;
      continue;
    }
    grow();
    if (t == 3 || stop) break;
  }
  for (int r : dlist_) listed_[r] = 0;
  return result;
}

}  // namespace

int genpre_eliminator(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st, int singleton, int fill,
                      int *infeasible) {
  *infeasible = 0;
  Eliminator eli(ctx, stack, st, fill, singleton != 0);
  bool inf = false, failed = false;
  const int r = eli.run(&inf, &failed);
  genpre_compact(ctx);
  if (st) {
    long nnz = 0;
    for (int j = 0; j < ctx->lp.ncols; ++j)
      if (ctx->colcnt[j] > 0) nnz += ctx->colcnt[j];
    st->nnz = static_cast<int>(nnz);
  }
  if (failed) return 3;
  *infeasible = inf ? 1 : 0;
  return r;
}
