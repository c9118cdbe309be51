// General presolve: the undo-record writers and the reductions every pass
// shares: removing a fixed column, deleting a row, eliminating a column
// through a doubleton equality row with the bound transfer to its partner.
// Each writer pushes the record postsolve needs and keeps the working LP,
// the column counts and the run's size record consistent.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "pnplib/c/genpre.h"

namespace {

bool row_live(const GenPresolveContext *ctx, int i) { return !(ctx->lp.rflag[i] & GP_RF_DELETED); }

// Active entries of column j (non-zero, row not deleted), leaving out row `skip`.
void collect_col(const GenPresolveContext *ctx, int j, int skip, std::vector<int> &idx, std::vector<double> &val) {
  idx.clear();
  val.clear();
  for (const GpEnt &e : ctx->lp.col[j])
    if (e.val != 0.0 && e.idx != skip && row_live(ctx, e.idx)) {
      idx.push_back(e.idx);
      val.push_back(e.val);
    }
}

// Active entries of row r (non-zero, column still in the model).
void collect_row(const GenPresolveContext *ctx, int r, std::vector<int> &idx, std::vector<double> &val) {
  idx.clear();
  val.clear();
  for (const GpEnt &e : ctx->lp.row[r])
    if (e.val != 0.0 && ctx->colcnt[e.idx] >= 0) {
      idx.push_back(e.idx);
      val.push_back(e.val);
    }
}

}  // namespace

// Sets the stored coefficient of (i, j) in both copies; inserts the entry in
// index order when it is missing and v is not 0.
void genpre_set_coef(GenPresolveContext *ctx, int i, int j, double v) {
  auto put = [v](std::vector<GpEnt> &vec, int key) {
    auto it = std::lower_bound(vec.begin(), vec.end(), key, [](const GpEnt &e, int k) { return e.idx < k; });
    if (it != vec.end() && it->idx == key) {
      it->val = v;
      return;
    }
    if (v != 0.0) vec.insert(it, GpEnt{key, v});
  };
  put(ctx->lp.row[i], j);
  put(ctx->lp.col[j], i);
}


double genpre_coef(const GenPresolveContext *ctx, int i, int j) {
  for (const GpEnt &e : ctx->lp.row[i])
    if (e.idx == j) return e.val;
  return 0.0;
}

int genpre_rowlen(const GenPresolveContext *ctx, int i) {
  if (i < static_cast<int>(ctx->actok.size()) && ctx->actok[i]) return ctx->act[i].cnt;
  int c = 0;
  for (const GpEnt &e : ctx->lp.row[i])
    if (e.val != 0.0 && ctx->colcnt[e.idx] >= 0) ++c;
  if (ctx->lp.rtype[i] == GP_ROW_L || ctx->lp.rtype[i] == GP_ROW_G) ++c;
  return c;
}

void genpre_mark_row(const GenPresolveContext *ctx, int i) {
  if (i >= 0 && i < static_cast<int>(ctx->actok.size())) ctx->actok[i] = 0;
}

void genpre_mark_col(const GenPresolveContext *ctx, int j) {
  for (const GpEnt &e : ctx->lp.col[j]) genpre_mark_row(ctx, e.idx);
}

void genpre_row_act(const GenPresolveContext *ctx, int i, GpRowAct *a) {
  if (ctx->actok.size() != static_cast<size_t>(ctx->lp.nrows)) {
    ctx->act.assign(ctx->lp.nrows, GpRowAct{});
    ctx->actok.assign(ctx->lp.nrows, 0);
  }
  if (ctx->actok[i]) {
    *a = ctx->act[i];
    return;
  }
  *a = GpRowAct{};
  double lo = 0.0, up = 0.0;
  for (const GpEnt &e : ctx->lp.row[i]) {
    if (e.val == 0.0 || ctx->colcnt[e.idx] < 0) continue;
    const double l = ctx->lb[e.idx], u = ctx->ub[e.idx];
    ++a->cnt;
    const double mn = e.val > 0 ? l : u, mx = e.val > 0 ? u : l;
    if (mn > -GP_BIG && mn < GP_BIG) {
      ++a->nlo;
      lo += e.val * mn;
    }
    if (mx > -GP_BIG && mx < GP_BIG) {
      ++a->nup;
      up += e.val * mx;
    }
  }
  // An inequality row keeps an implicit slack: a.x + s = b (L), a.x - s = b (G).
  const int t = ctx->lp.rtype[i];
  if (t == GP_ROW_L || t == GP_ROW_G) {
    ++a->cnt;
    if (t == GP_ROW_L) ++a->nlo;
    else ++a->nup;
  }
  a->rlo = ctx->rhs[i] - lo;
  a->rup = ctx->rhs[i] - up;
  ctx->act[i] = *a;
  ctx->actok[i] = 1;
}

void genpre_set_bounds(GenPresolveContext *ctx, int j, double l, double u) {
  ctx->lb[j] = l;
  ctx->ub[j] = u;
  genpre_mark_col(ctx, j);
}

void genpre_compact(GenPresolveContext *ctx) {
  GenPresolveLp &lp = ctx->lp;
  for (int j = 0; j < lp.ncols; ++j) {
    auto &v = lp.col[j];
    if (ctx->colcnt[j] < 0) {
      v.clear();
      continue;
    }
    v.erase(std::remove_if(v.begin(), v.end(),
                           [&](const GpEnt &e) { return e.val == 0.0 || (lp.rflag[e.idx] & GP_RF_DELETED); }),
            v.end());
    ctx->colcnt[j] = static_cast<int>(v.size());
  }
  for (int i = 0; i < lp.nrows; ++i) {
    auto &v = lp.row[i];
    if (lp.rflag[i] & GP_RF_DELETED) {
      v.clear();
      continue;
    }
    v.erase(std::remove_if(v.begin(), v.end(), [&](const GpEnt &e) { return e.val == 0.0 || ctx->colcnt[e.idx] < 0; }),
            v.end());
  }
}

int genpre_delete_row(int r, GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st, int adjust) {
  int *ip = get_post_stack_ispace(stack, 2);
  if (!ip) return 0;
  ip[0] = r;
  ip[1] = GENPRE_REC_DEL_ROW;
  ctx->lp.rflag[r] |= GP_RF_DELETED;
  if (adjust) {
    for (const GpEnt &e : ctx->lp.row[r])
      if (e.val != 0.0 && ctx->colcnt[e.idx] > 0) {
        --ctx->colcnt[e.idx];
        if (st) --st->nnz;
      }
  }
  if (st) --st->nrows;
  return 1;
}

int genpre_remove_fixe(GenPresolveContext *ctx, poststack *stack, int j, GenPresolveStats *st, int Q, int R,
                       double l, double u, int single, int K) {
  std::vector<int> rows;
  std::vector<double> vals;
  collect_col(ctx, j, -1, rows, vals);
  const int c = static_cast<int>(rows.size());
  const double x = ctx->lb[j], cj = ctx->cost[j];
  int *ip = get_post_stack_ispace(stack, c + 6);
  double *dp = ip ? get_post_stack_rspace(stack, c + 4) : nullptr;
  if (!dp) return 0;
  const bool comp = Q >= 0 && Q == R && (single || genpre_rowlen(ctx, Q) == 1);
  for (int k = 0; k < c; ++k) {
    ip[k] = rows[k];
    dp[k] = vals[k];
  }
  ip[c] = R;
  ip[c + 1] = Q;
  ip[c + 2] = comp ? -c - 1 : c;
  ip[c + 3] = K;
  ip[c + 4] = j;
  ip[c + 5] = GENPRE_REC_FIXED_COL;
  dp[c] = l;
  dp[c + 1] = u;
  dp[c + 2] = cj;
  dp[c + 3] = x;
  if (st) {
    --st->ncols;
    st->nnz -= c;
  }
  ctx->lp.objconst += cj * x;
  ctx->colcnt[j] = -1;
  for (int k = 0; k < c; ++k) {
    ctx->rhs[rows[k]] -= vals[k] * x;
    genpre_mark_row(ctx, rows[k]);
  }
  return 1;
}

int genpre_store_elimination_row(GenPresolveContext *ctx, poststack *stack, int r, int j, int k) {
  std::vector<int> ri, ji, ki;
  std::vector<double> rv, jv, kv;
  collect_row(ctx, r, ri, rv);
  collect_col(ctx, j, r, ji, jv);
  if (k >= 0) collect_col(ctx, k, r, ki, kv);
  const int rl = static_cast<int>(ri.size()), cj = static_cast<int>(ji.size()) + 1;
  const int ck = k >= 0 ? static_cast<int>(ki.size()) + 1 : 0;
  const int ni = rl + cj + 5 + ck, nd = rl + cj + 3 + (k >= 0 ? ck + 2 : 0);
  int *ip = get_post_stack_ispace(stack, ni);
  double *dp = ip ? get_post_stack_rspace(stack, nd) : nullptr;
  if (!dp) return 0;
  int p = 0, q = 0;
  for (int t = 0; t < rl; ++t) ip[p++] = ri[t], dp[q++] = rv[t];
  for (size_t t = 0; t < ji.size(); ++t) ip[p++] = ji[t], dp[q++] = jv[t];
  if (k >= 0) {
    for (size_t t = 0; t < ki.size(); ++t) ip[p++] = ki[t], dp[q++] = kv[t];
    ip[p++] = ck;
    dp[q++] = ctx->cost[k];
    dp[q++] = ctx->ub[k];
    dp[q++] = ctx->lb[k];
  }
  ip[p++] = rl;
  ip[p++] = cj;
  ip[p++] = j;
  ip[p++] = k;
  ip[p++] = r;
  ip[p++] = GENPRE_REC_ELIM_ROW;
  dp[q++] = ctx->cost[j];
  dp[q++] = ctx->rhs[r];
  dp[q++] = ctx->ub[j];
  dp[q++] = ctx->lb[j];
  return 1;
}

bool genpre_first_entry(const GenPresolveContext *ctx, int j, int *row, double *a) {
  for (const GpEnt &e : ctx->lp.col[j])
    if (e.val != 0.0 && !(ctx->lp.rflag[e.idx] & GP_RF_DELETED)) {
      *row = e.idx;
      *a = e.val;
      return true;
    }
  return false;
}

void genpre_act_without(const GenPresolveContext *ctx, int k, double a, GpRowAct *s) {
  const double l = ctx->lb[k], u = ctx->ub[k];
  const double mn = a > 0 ? l : u, mx = a > 0 ? u : l;
  if (mn > -GP_BIG && mn < GP_BIG) --s->nlo, s->rlo += a * mn;
  if (mx > -GP_BIG && mx < GP_BIG) --s->nup, s->rup += a * mx;
}

void genpre_implied_by_row(const GenPresolveContext *ctx, int r, int k, double a, bool *hasL, double *L, bool *hasU,
                           double *U) {
  GpRowAct s;
  genpre_row_act(ctx, r, &s);
  genpre_act_without(ctx, k, a, &s);
  const int rest = s.cnt - 1;
  *hasL = *hasU = false;
  // a x_k = b - rest: the rest's maximum gives x_k's minimum for a > 0.
  if (a > 0) {
    if (s.nup == rest) *hasL = true, *L = s.rup / a;
    if (s.nlo == rest) *hasU = true, *U = s.rlo / a;
  } else {
    if (s.nlo == rest) *hasL = true, *L = s.rlo / a;
    if (s.nup == rest) *hasU = true, *U = s.rup / a;
  }
}

bool genpre_implied_free(const GenPresolveContext *ctx, int j, int r, double a) {
  const double l = ctx->lb[j], u = ctx->ub[j];
  bool hl, hu;
  double L = 0, U = 0;
  genpre_implied_by_row(ctx, r, j, a, &hl, &L, &hu, &U);
  const bool lfree = l <= -GP_INF || (hl && L >= l && (L >= -1e8 || L >= l / 1e8));
  const bool ufree = u >= GP_INF || (hu && U <= u && (U <= 1e8 || U <= u / 1e8));
  return lfree && ufree;
}

int genpre_elim_implied_free(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st, int j, int r,
                             double a) {
  GenPresolveLp &lp = ctx->lp;
  if (!genpre_implied_free(ctx, j, r, a)) return 0;
  if (ctx->cstat && ctx->cstat[j] < 0 && ctx->rstat[r] < 0) return 0;
  if (!genpre_store_elimination_row(ctx, stack, r, j, -1)) return 3;
  const double d = -ctx->cost[j] / a;
  for (const GpEnt &e : lp.row[r])
    if (e.idx != j && e.val != 0.0 && ctx->colcnt[e.idx] >= 0) ctx->cost[e.idx] += e.val * d;
  if (!genpre_delete_row(r, ctx, stack, st, 1)) return 3;
  if (st) --st->ncols;
  ctx->colcnt[j] = -1;
  lp.objconst -= ctx->rhs[r] * d;
  if (ctx->cstat) {
    ctx->cstat[j] = 0;
    ctx->rstat[r] = -1;
  }
  return 1;
}

// Basis status of the partner u of an eliminated doubleton column t.
void genpre_doubleton_basis(GenPresolveContext *ctx, int t, int u, int r, double prod) {
  if (!ctx->cstat) return;
  if (ctx->cstat[t] < 0 && ctx->cstat[u] >= 0 && ctx->rstat[r] < 0) {
    const int s = ctx->cstat[t];
    if (s == -1) ctx->cstat[u] = prod > 0 ? -2 : -1;
    else if (s == -2) ctx->cstat[u] = prod < 0 ? -2 : -1;
    else ctx->cstat[u] = -4;
  }
}

int gen_eli_doubleton(GenPresolveContext *ctx, GenPresolveStats *st, poststack *stack, int r) {
  GenPresolveLp &lp = ctx->lp;
  if (lp.rtype[r] != GP_ROW_E || (lp.rflag[r] & (GP_RF_DELETED | GP_RF_NONLIN))) return 0;
  const double t0 = ctx->tol0, ft = ctx->tol;
  int t = -1, u = -1;
  double v = 0, w = 0;
  int cand2 = -1;
  double v2 = 0;
  for (const GpEnt &e : lp.row[r]) {
    if (e.val == 0.0 || ctx->colcnt[e.idx] < 0 || (lp.cflag[e.idx] & 16)) continue;
    if (ctx->colcnt[e.idx] == 1 && t < 0) {
      t = e.idx;
      v = e.val;
    } else if (ctx->colcnt[e.idx] == 2 && cand2 < 0) {
      cand2 = e.idx;
      v2 = e.val;
    }
  }
  if (t < 0) {
    t = cand2;
    v = v2;
  }
  if (t < 0) return 0;
  for (const GpEnt &e : lp.row[r])
    if (e.val != 0.0 && ctx->colcnt[e.idx] >= 0 && e.idx != t) {
      u = e.idx;
      w = e.val;
    }
  if (u < 0 || (lp.cflag[u] & 16)) return 0;
  if (std::fabs(w) > 5 * std::fabs(v) + 1 || std::fabs(w) <= 1e-8) return 0;
  const double b = ctx->rhs[r];
  if (ctx->isint && ctx->isint[t]) {
    const double q1 = std::fabs(w / v), q2 = std::fabs(b / v);
    auto nearint = [t0](double z) { return std::fabs(z - std::round(z)) <= t0; };
    if (!ctx->isint[u] || q1 > 1e8 || q2 > 1e8 || !(nearint(q1) || nearint(q2))) return 0;
  }
  // Bounds on w x_u = b - v x_t.
  bool hasL = false, hasU = false;
  double L = -GP_INF, U = GP_INF;
  {
    const bool fl = ctx->lb[t] > -GP_INF, fu = ctx->ub[t] < GP_INF;
    double s1 = b - v * ctx->lb[t], s2 = b - v * ctx->ub[t];
    // For v > 0, s1 bounds w x_u from above and s2 from below.
    double wlo = -GP_INF, wup = GP_INF;
    bool hlo = false, hup = false;
    if (v > 0) {
      if (fl) wup = s1, hup = true;
      if (fu) wlo = s2, hlo = true;
    } else {
      if (fl) wlo = s1, hlo = true;
      if (fu) wup = s2, hup = true;
    }
    if (w > 0) {
      if (hlo) L = wlo / w, hasL = true;
      if (hup) U = wup / w, hasU = true;
    } else {
      if (hup) L = wup / w, hasL = true;
      if (hlo) U = wlo / w, hasU = true;
    }
  }
  if (hasL && hasU && U < L - t0) return 0;
  if (hasL && L - t0 > ctx->ub[u]) return 0;
  if (hasU && U < ctx->lb[u] - t0) return 0;
  int F = -1;
  double H = 0, g = 0, G = 0;
  bool gainsOnlyLower = false;
  if (ctx->colcnt[t] == 2) {
    for (const GpEnt &e : lp.col[t])
      if (e.idx != r && e.val != 0.0 && !(lp.rflag[e.idx] & GP_RF_DELETED)) {
        F = e.idx;
        H = e.val;
        break;
      }
    if (F < 0 || (lp.rflag[F] & GP_RF_NONLIN)) return 0;
    g = genpre_coef(ctx, F, u);
    G = g - w * H / v;
    double M = 0;
    for (const GpEnt &e : lp.row[F])
      if (e.val != 0.0 && ctx->colcnt[e.idx] >= 0) M = std::max(M, std::fabs(e.val));
    if (std::fabs(G) < t0) G = 0;
    if (!(std::fabs(G) < t0 * std::min(1.0, std::sqrt(t0) * M))) {
      if (std::fabs(G) < 1e3 * t0 * std::min(1.0, M)) return 0;
      if (std::fabs(G) >= 100 * std::max(M, 10.0) && (genpre_rowlen(ctx, F) > 3 || std::fabs(G) > 1e8)) return 0;
    }
    const double lu = ctx->lb[u], uu = ctx->ub[u];
    const bool oldL = lu > -GP_BIG, oldU = uu < GP_BIG;
    const double Lpp = std::max(oldL ? lu : -GP_INF, hasL ? L : -GP_INF);
    const double Upp = std::min(oldU ? uu : GP_INF, hasU ? U : GP_INF);
    const bool bothL = Lpp > -GP_BIG, bothU = Upp < GP_BIG;
    if (bothL && bothU) {
      if (Upp - Lpp > 1000 &&
          (std::max(lu, 10 * ctx->lb[t]) > Lpp || Upp > std::min(uu, 10 * ctx->ub[t]) || Upp - Lpp > 1e6))
        return 0;
    } else {
      if (!oldL && hasL) {
        if (L < -1000) return 0;
        gainsOnlyLower = true;
      }
      if (!oldU && hasU && U > 1000) return 0;
    }
  }
  if (hasL && L > ctx->lb[u] && L <= -1e8 && !gainsOnlyLower) return 0;
  if (hasU && U < ctx->ub[u] && U >= 1e8) return 0;

  if (!genpre_store_elimination_row(ctx, stack, r, t, u)) return 3;
  if (!genpre_delete_row(r, ctx, stack, st, 1)) return 3;
  genpre_doubleton_basis(ctx, t, u, r, w * v);
  genpre_set_bounds(ctx, u, hasL && L > ctx->lb[u] ? L : ctx->lb[u], hasU && U < ctx->ub[u] ? U : ctx->ub[u]);
  if (st) --st->ncols;
  ctx->colcnt[t] = -1;
  const double y = -ctx->cost[t] / v;
  ctx->cost[u] += w * y;
  lp.objconst -= y * b;
  if (F >= 0) {
    ctx->rhs[F] -= b * H / v;
    genpre_mark_row(ctx, F);
    genpre_set_coef(ctx, F, t, 0.0);
    if (g == 0.0) {
      if (G != 0.0) {
        genpre_set_coef(ctx, F, u, G);
        ++ctx->colcnt[u];
      } else if (st) {
        --st->nnz;
      }
    } else {
      if (st) --st->nnz;
      genpre_set_coef(ctx, F, u, G);
      if (G == 0.0) {
        --ctx->colcnt[u];
        if (st) --st->nnz;
      }
    }
  }
  if (ctx->lb[u] > ctx->ub[u] + ft) return -1;
  return 2;
}

std::vector<std::vector<int>> genpre_parallel_groups(const std::vector<int> &ids,
                                                     const std::vector<const std::vector<GpEnt> *> &ents, double tol) {
  // Candidates meet only within a bucket of the same index pattern.
  std::unordered_map<size_t, std::vector<int>> buckets;
  for (size_t k = 0; k < ids.size(); ++k) {
    if (ents[k]->empty()) continue;
    size_t h = 1469598103934665603ull;
    for (const GpEnt &e : *ents[k]) h = (h ^ static_cast<size_t>(e.idx)) * 1099511628211ull;
    buckets[h].push_back(static_cast<int>(k));
  }
  auto same = [&](int p, int q) {
    const std::vector<GpEnt> &A = *ents[p], &B = *ents[q];
    if (A.size() != B.size()) return false;
    const double ra = A[0].val, rb = B[0].val;
    for (size_t k = 0; k < A.size(); ++k) {
      if (A[k].idx != B[k].idx) return false;
      const double u = A[k].val / ra, v = B[k].val / rb;
      if (std::fabs(u - v) > tol * std::max(1.0, std::fabs(u))) return false;
    }
    return true;
  };
  std::vector<std::vector<int>> groups;
  std::vector<char> taken(ids.size(), 0);
  for (auto &kv : buckets) {
    const std::vector<int> &b = kv.second;
    for (size_t s = 0; s + 1 < b.size(); ++s) {
      if (taken[b[s]]) continue;
      std::vector<int> g{ids[b[s]]};
      for (size_t t = s + 1; t < b.size(); ++t)
        if (!taken[b[t]] && same(b[s], b[t])) {
          g.push_back(ids[b[t]]);
          taken[b[t]] = 1;
        }
      if (g.size() >= 2) groups.push_back(std::move(g));
    }
  }
  std::sort(groups.begin(), groups.end(), [](const auto &a, const auto &b) { return a[0] < b[0]; });
  return groups;
}

namespace {

bool col_basic(const GenPresolveContext *ctx, int j) { return ctx->cstat && ctx->cstat[j] >= 0; }

// A column singleton j (entry a in the equality row w holding one other
// column k) is eliminated through w; its bounds move onto k.
int singleton_partner(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st, int j, int w, double a) {
  GenPresolveLp &lp = ctx->lp;
  int k = -1;
  double b = 0;
  for (const GpEnt &e : lp.row[w])
    if (e.idx != j && e.val != 0.0 && ctx->colcnt[e.idx] >= 0) k = e.idx, b = e.val;
  if (k < 0 || lp.rtype[w] != GP_ROW_E) return 0;
  if (ctx->nlprotect && (lp.cflag[k] & GP_RF_NONLIN)) return 0;
  const double r = ctx->rhs[w];
  // b x_k = r - a x_j.
  double lo = -GP_INF, up = GP_INF;
  if (ctx->lb[j] > -GP_INF) (a > 0 ? up : lo) = r - a * ctx->lb[j];
  if (ctx->ub[j] < GP_INF) (a > 0 ? lo : up) = r - a * ctx->ub[j];
  double P = -GP_INF, Q = GP_INF;
  if (b > 0) {
    if (lo > -GP_INF) P = lo / b;
    if (up < GP_INF) Q = up / b;
  } else {
    if (up < GP_INF) P = up / b;
    if (lo > -GP_INF) Q = lo / b;
  }
  if (P > ctx->lb[k] && P <= -1e8) return 0;
  if (Q < ctx->ub[k] && Q >= 1e8) return 0;
  if (!genpre_store_elimination_row(ctx, stack, w, j, k)) return 3;
  if (!genpre_delete_row(w, ctx, stack, st, 1)) return 3;
  const double y = -ctx->cost[j] / a;
  ctx->cost[k] += b * y;
  if (st) --st->ncols;
  ctx->colcnt[j] = -1;
  lp.objconst -= r * y;
  genpre_doubleton_basis(ctx, j, k, w, a * b);
  genpre_set_bounds(ctx, k, std::max(P, ctx->lb[k]), std::min(Q, ctx->ub[k]));
  if (ctx->lb[k] > ctx->ub[k] + ctx->tol) return -1;
  if (ctx->ub[k] - ctx->lb[k] < ctx->tol0 && !col_basic(ctx, k)) {
    const double l = ctx->lb[k], u = ctx->ub[k];
    ctx->ub[k] = l;
    if (!genpre_remove_fixe(ctx, stack, k, st, -1, -1, l, u, 0, -1)) return 3;
  }
  return 2;
}

}  // namespace

int genpre_check_col_j(int j, GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st) {
  GenPresolveLp &lp = ctx->lp;
  if (ctx->colcnt[j] < 0) return 0;
  const double t0 = ctx->tol0, ft = ctx->tol;
  const double l = ctx->lb[j], u = ctx->ub[j];
  if (u < l - ft) return -1;
  const bool plain = !(lp.cflag[j] & GP_RF_NONLIN) && !(ctx->isint && ctx->isint[j]);
  int res = 0;
  if (ctx->colcnt[j] == 0) {
    if (!plain) return 0;
    const double c = ctx->cost[j] * lp.objsense;
    double nl = l, nu = u;
    if (c > 0) {
      if (l > -GP_INF) nu = l;
      else if (std::fabs(c) >= t0) return -2;
      else nl = nu = std::min(u, 0.0);
    } else if (c == 0) {
      nl = nu = std::max(l, std::min(u, 0.0));
    } else {
      if (u < GP_INF) nl = u;
      else if (std::fabs(c) >= t0) return -2;
      else nl = nu = std::max(l, 0.0);
    }
    genpre_set_bounds(ctx, j, nl, nu);
    if (std::fabs(nu - nl) < t0 && !genpre_remove_fixe(ctx, stack, j, st, -1, -1, l, u, 0, -1)) return 3;
    return 1;
  }
  if (ctx->colcnt[j] >= 2) {
    for (const GpEnt &e : lp.col[j]) {
      const int i = e.idx;
      if (e.val == 0.0 || (lp.rflag[i] & (GP_RF_DELETED | GP_RF_NONLIN)) || genpre_rowlen(ctx, i) != 1) continue;
      double v = ctx->rhs[i] / e.val;
      if (v < l - ft || v > u + ft) return -1;
      v = std::min(u, std::max(v, l));
      genpre_set_bounds(ctx, j, v, v);
      if (!genpre_remove_fixe(ctx, stack, j, st, i, i, l, u, 1, -1)) return 3;
      if (!genpre_delete_row(i, ctx, stack, st, 1)) return 3;
      return 1;
    }
  } else if (plain && l != u) {
    int w = -1;
    double a = 0;
    genpre_first_entry(ctx, j, &w, &a);
    if (w >= 0 && !(lp.rflag[w] & GP_RF_NONLIN) && std::fabs(a) > t0 && lp.rtype[w] == GP_ROW_E) {
      res = genpre_elim_implied_free(ctx, stack, st, j, w, a);
      if (res == 3) return 3;
      if (res == 1) return 2;
      if (genpre_rowlen(ctx, w) == 2) {
        res = singleton_partner(ctx, stack, st, j, w, a);
        if (res) return res;
      }
    }
  }
  if (ctx->colcnt[j] >= 0 && ctx->ub[j] - ctx->lb[j] < t0 && !col_basic(ctx, j)) {
    const double l2 = ctx->lb[j], u2 = ctx->ub[j];
    ctx->ub[j] = l2;
    if (!genpre_remove_fixe(ctx, stack, j, st, -1, -1, l2, u2, 0, -1)) return 3;
    return 2;
  }
  return res;
}

int genpre_check_sing_rows(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st,
                           const std::vector<int> &rows, std::vector<int> *forced, std::vector<char> *mark,
                           std::vector<int> *cand) {
  GenPresolveLp &lp = ctx->lp;
  const double ft = ctx->tol;
  int result = 0;
  for (const int i : rows) {
    if (lp.rflag[i] & (GP_RF_DELETED | GP_RF_NONLIN) || lp.rtype[i] != GP_ROW_E) continue;
    const int len = genpre_rowlen(ctx, i);
    if (len == 1) {
      int g = -1;
      double a = 0;
      for (const GpEnt &e : lp.row[i])
        if (e.val != 0.0 && ctx->colcnt[e.idx] >= 0) {
          g = e.idx;
          a = e.val;
          break;
        }
      if (g < 0) continue;
      const double l = ctx->lb[g], u = ctx->ub[g];
      const double v = ctx->rhs[i] / a;
      if (v < l - ft || v > u + ft) return -1;
      const double x = std::min(u, std::max(v, l));
      genpre_set_bounds(ctx, g, x, x);
      forced->push_back(g);
      if (!genpre_remove_fixe(ctx, stack, g, st, i, i, l, u, 1, -1)) return 3;
      if (!genpre_delete_row(i, ctx, stack, st, 1)) return 3;
      result = 1;
    } else if (len == 2) {
      int single = -1, partner = -1;
      for (const GpEnt &e : lp.row[i]) {
        if (e.val == 0.0 || ctx->colcnt[e.idx] < 0) continue;
        if (single < 0 && ctx->colcnt[e.idx] == 1 && !(lp.cflag[e.idx] & GP_RF_NONLIN)) single = e.idx;
        else if (ctx->colcnt[e.idx] >= 1) partner = e.idx;
      }
      if (single < 0) continue;
      int r = gen_eli_doubleton(ctx, st, stack, i);
      if (r < 0 || r > 2) return r;
      if (r == 0) continue;
      if (partner >= 0 && ctx->colcnt[partner] >= 0) {
        r = genpre_check_col_j(partner, ctx, stack, st);
        if (r < 0 || r > 2) return r;
        if (ctx->colcnt[partner] > 0 && !(*mark)[partner]) {
          (*mark)[partner] = 1;
          cand->push_back(partner);
        }
      }
      if (r != 0 && partner >= 0 && ctx->colcnt[partner] < 0) forced->push_back(partner);
      result = 1;
    }
  }
  return result;
}
