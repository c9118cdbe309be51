// Branching-variable selection: the scores that rank the fractional integer
// candidates of a node from pseudocosts, fractionality, the gap to the
// incumbent and structural hints, the maximum-infeasibility rule, the
// maximum-coefficient and previous-branching rules, and the reduction of the
// candidates to the top-priority group. No LP is solved here.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "bnb/tree/tree_branch.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"

namespace {

struct Cand {
  double u, d, phi, edn, eup, lo, hi, s, T;
  int i, len, cls;
};

int col_length(const BnbContext *ctx, int c) {
  const lmat *a = ctx->lp.acol;
  if (a && c < a->nvec) return a->adjlist[c + 1] - a->adjlist[c];
  const Model *m = ctx->model;
  if (m && m->panAcols && c < m->nVars) return m->panAcols[c];
  if (m && m->paiAcols && c < m->nVars) return m->paiAcols[c + 1] - m->paiAcols[c];
  return 0;
}

Cand derive(const BnbContext *ctx, int c, double o, int v, bool mixing) {
  Cand k{};
  const ipdata &ip = ctx->ip;
  k.i = tree_int_index(ctx, c);
  double ao = std::fabs(o);
  k.u = o > 0 ? 1 - ao : ao;
  k.d = o > 0 ? ao : 1 - ao;
  if (ctx->lp.col_flags && (ctx->lp.col_flags[c] & 0x800)) k.u += 0.5, k.d += 0.5;
  k.phi = std::min(ao, 1 - ao);
  int i = k.i;
  double pd = (i >= 0 && ip.pcost_dn) ? ip.pcost_dn[i] : 0, pu = (i >= 0 && ip.pcost_up) ? ip.pcost_up[i] : 0;
  k.edn = pd * k.d;
  k.eup = pu * k.u;
  if (mixing && ip.est_valid && ip.est_up && i >= 0) {
    int f = ip.int_flags ? ip.int_flags[i] : 0;
    double sd = std::max(0.0, (double)ip.est_down[i]), su = std::max(0.0, (double)ip.est_up[i]);
    k.edn = (f & 0x2) ? (k.edn + sd) / 2 : sd;
    k.eup = (f & 0x1) ? (k.eup + su) / 2 : su;
  }
  k.lo = std::min(k.edn, k.eup);
  k.hi = std::max(k.edn, k.eup);
  double r = 1;
  if (i >= 0) {
    int64_t lb = ip.int_lb[i], ub = ip.int_ub[i];
    int64_t range = ub - lb;
    r = (double)range;
    if (range > 1 && range / 2 <= std::min<int64_t>(v - lb, ub - v)) r = (double)(range / 2);
  }
  k.s = std::max(r, 1.0);  // a fixed variable must not divide by a zero span
  k.len = col_length(ctx, c);
  k.cls = ctx->lp.col_class ? ctx->lp.col_class[c] : 0;
  k.T = 0;
  if (ctx->root_x) {
    double rx = ctx->root_x[c];
    double p = std::trunc(rx), q = rx - p;
    k.T = ctx->branch_top_val_diff_weight * (std::fabs(o - q) + std::fabs(p - v)) / (0.5 * std::fabs(v + p) + 1);
  }
  return k;
}

bool has_incumbent_cutoff(const BnbContext *ctx) { return ctx->prune_obj < 1e30; }

}  // namespace

int node_naiveSelectVar_feas(int n, const int32_t *cols, const double *o, BnbContext *ctx) {
  if (n <= 0) return -1;
  int lead = 0;
  double lphi = 0, llo = 0;
  for (int k = 0; k < n; ++k) {
    Cand c = derive(ctx, cols[k], o[k], 0, false);
    double lo = c.lo;
    if (c.cls == 3 || c.cls == 4) lo *= 0.9995;
    if (k == 0 || c.phi > 1.05 * lphi || (1.05 * c.phi > lphi && lo > llo)) {
      lead = k;
      lphi = c.phi;
      llo = lo;
    }
  }
  return lead;
}

int node_naiveSelectVar2(int n, const int32_t *cols, const double *o, const int32_t *v, BnbContext *ctx,
                         const double *ref, double z, int depth) {
  if (n <= 0) return -1;
  if (ctx->branchrule == 2) return node_naiveSelectVar_feas(n, cols, o, ctx);
  double sign = ctx->lp.obj_sign, g = ctx->global_bound;
  double G = 1e30, Rg = 1;
  if (has_incumbent_cutoff(ctx)) {
    G = std::fabs(sign * z - ctx->prune_obj) + ctx->obj_improve_step;
    Rg = G / (std::fabs(ctx->prune_obj) + 1);
  }
  double wmin = ctx->score_w_min, wmax = ctx->score_w_max, M = std::max(wmin, wmax);
  int rule = ctx->pseudocost_rule;
  int best = 0, est = 0;
  double bestS = 0, lo_S = 0, hi_S = 0, lo_E = 0, hi_E = 0;
  for (int k = 0; k < n; ++k) {
    Cand c = derive(ctx, cols[k], o[k], v[k], true);
    double S;
    if (rule == 1 || rule == 2) {
      S = wmin * c.lo + M * c.phi / (100 * std::sqrt(c.s)) + wmax * c.hi;
    } else {
      S = wmin * c.lo + M * (0.48 / std::sqrt(c.s)) * c.phi + wmax * c.hi;
      if (c.lo > (std::fabs(g) + 1) * 1e-5) S *= 1.0005;
      if (rule == 0 || rule == 3) {
        if (Rg > 1e-5 && G < 1e30 && c.hi > G / 10) {
          double m = std::min(G, c.hi), dl = std::max(0.0, m - c.lo);
          S += 0.75 * m * wmin * dl / G - wmax * dl;
        }
        if (Rg > 1e-4 && G < 1e30 && std::fabs(sign * z - g) < (std::fabs(g) + 1) * 1e-5 && depth <= 10) {
          double m = std::min(G, c.lo);
          S += 0.1 * wmin * m * m / G;
        }
      }
      double a = (c.edn + c.eup) / 2;
      if (c.edn > 0.2 * a && c.eup > 0.2 * a) S += wmin * a;
      if (c.cls == 3 || c.cls == 4) S *= 0.9995;
      if (c.phi > 5e-6 * std::fabs(v[k] + 1.0)) S *= 50;
    }
    S += c.T;
    if (ref) {
      double dl = std::fabs(v[k] + o[k] - ref[cols[k]]);
      S *= dl > 0.5 ? 30 : dl > 0.25 ? 8 : dl > 0.1 ? 6 : dl > 0.01 ? 4 : dl > 0.001 ? 2 : dl > 1e-4 ? 1.5 : 1;
    }
    if (c.len > 5) S *= std::pow((double)(c.len - 5), 0.25);
    if (k == 0) {
      bestS = S, lo_S = c.lo, hi_S = c.hi;
      lo_E = c.lo, hi_E = c.hi;
      continue;
    }
    bool binary = c.i >= 0 && c.i < ctx->ip.n_bin;
    if (S > bestS || (S == bestS && binary)) best = k, bestS = S, lo_S = c.lo, hi_S = c.hi;
    bool take = c.hi >= G ? (G > hi_E || c.lo > lo_E) : (c.hi >= 1.01 * hi_E || (c.hi >= 0.99 * hi_E && c.lo > lo_E));
    if (take) est = k, lo_E = c.lo, hi_E = c.hi;
  }
  if (Rg > 1e-4 && hi_E > hi_S && std::fabs(z) > 0.01 * G && hi_E > G && (2 * lo_E > lo_S || G > 100 * lo_S))
    return est;
  return best;
}

int node_select_maxcoef(int n, const int32_t *cols, BnbContext *ctx) {
  if (n <= 0) return -1;
  const Model *m = ctx->model;
  int best = 0;
  double bs = -1;
  for (int k = 0; k < n; ++k) {
    int c = cols[k];
    double s = 0;
    if (m && m->paiAcols && c < m->nVars) {
      int beg = m->paiAcols[c];
      int len = m->panAcols ? m->panAcols[c] : m->paiAcols[c + 1] - beg;
      for (int q = beg; q < beg + len; ++q) s += std::fabs(m->padAcoef[q]);
    }
    if (s > bs) bs = s, best = k;
  }
  return best;
}

int node_select_prev_branch(int n, const int32_t *cols, BnbContext *ctx, int node) {
  const lmat *ac = ctx->lp.acol, *ar = ctx->lp.arow;
  if (n <= 0 || !ac || !ar || node < 0) return -1;
  int p = tnode(ctx, node)->parent;
  if (p < 0) return -1;
  int pcol = tnode(ctx, p)->mod.index;
  int best = -1;
  long bf = 0, bg = 0;
  for (int k = 0; k < n; ++k) {
    int c = cols[k];
    if (c < 0 || c >= ac->nvec) continue;
    long f = 0, g = 0;
    for (int q = ac->adjlist[c]; q < ac->adjlist[c + 1]; ++q) {
      int r = ac->ind[q];
      if (r < 0 || r >= ar->nvec) continue;
      for (int e = ar->adjlist[r]; e < ar->adjlist[r + 1]; ++e) {
        int j = ar->ind[e];
        if (j < 0) j = -j - 1;
        int i = tree_int_index(ctx, j);
        if (j != c && i >= 0 && ctx->ip.int_lb[i] == ctx->ip.int_ub[i]) ++f;
        if (j == pcol) ++g;
      }
    }
    if (f > bf || (f == bf && g > bg)) best = k, bf = f, bg = g;
  }
  return (bf > 0 || bg > 0) ? best : -1;
}

namespace {

// Moves the candidates whose keep flag is set to the end of [from, n),
// keeping the others before them; the number moved.
int move_kept_to_end(int from, int n, int32_t *cols, double *o, int32_t *v, const std::vector<char> &keep) {
  std::vector<int32_t> c2, v2;
  std::vector<double> o2;
  int kept = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (int k = from; k < n; ++k) {
      if ((keep[k - from] != 0) != (pass == 1)) continue;
      c2.push_back(cols[k]);
      o2.push_back(o[k]);
      v2.push_back(v[k]);
      kept += pass;
    }
  std::copy(c2.begin(), c2.end(), cols + from);
  std::copy(o2.begin(), o2.end(), o + from);
  std::copy(v2.begin(), v2.end(), v + from);
  return kept;
}

// Transportation models: among the switch partners of each transportation
// row's entries the candidate of the largest cost times distance from 1 is
// preferred over the row's other candidate partners, and candidate entries
// whose partner is a candidate wait. The preferred candidates (untouched or
// chosen) go to the end of the list; their number, 0 when none is chosen.
int find_max_pri_transport_prg(int n, int32_t *cols, double *o, int32_t *v, BnbContext *ctx) {
  const lpdata &lp = ctx->lp;
  const double *x = ctx->lp_sol.primal;
  const lmat *A = lp.arow;
  const Model *m = ctx->model;
  if (!ctx->vub_switch || !x || !A || !lp.row_flags || !m || !m->padC || n <= 0) return 0;
  const int nc = lp.ncols;
  enum : char { kCand = 1, kChosen = 2, kPassed = 3, kExcluded = 4 };
  std::vector<char> mark(nc, 0);
  for (int k = 0; k < n; ++k)
    if (cols[k] >= 0 && cols[k] < nc) mark[cols[k]] = kCand;
  bool any_chosen = false;
  std::vector<int> partners;
  for (int r = 0; r < lp.nrows && r < A->nvec; ++r) {
    if (!(lp.row_flags[r] & 0x20000)) continue;
    partners.clear();
    int lead = -1;
    double lead_fig = 0, lead_y = 0;
    for (int q = A->adjlist[r]; q < A->adjlist[r + 1]; ++q) {
      int e = A->ind[q] < 0 ? -A->ind[q] - 1 : A->ind[q];
      if (e < 0 || e >= nc) continue;
      int w = std::abs(ctx->vub_switch[e]);
      if (w <= 0 || w > 2 * nc) continue;
      int k = w - 1;
      double y;
      if (k >= nc) {
        k -= nc;
        y = 1 - x[k];
      } else {
        y = x[k];
      }
      if (!mark[k]) continue;
      if (mark[e] == kCand) mark[e] = kExcluded;
      partners.push_back(k);
      double fig = std::fabs(m->padC[k]) * (1 - y);
      if (lead < 0 || fig > lead_fig + 1 || (fig >= lead_fig - 1 && y < lead_y)) lead = k, lead_fig = fig, lead_y = y;
    }
    if (lead < 0) continue;
    for (int k : partners)
      if (k != lead && mark[k] != kChosen) mark[k] = kPassed;
    mark[lead] = kChosen;
    any_chosen = true;
  }
  if (!any_chosen) return 0;
  std::vector<char> keep(n);
  for (int k = 0; k < n; ++k) keep[k] = cols[k] >= 0 && cols[k] < nc && (mark[cols[k]] == kCand || mark[cols[k]] == kChosen);
  return move_kept_to_end(0, n, cols, o, v, keep);
}

// GUB rows whose leading candidate member is nearly at its bound: the
// row's other candidates leave the group [n - g, n). The new group size, 0
// when nothing was dropped.
int find_max_frac_on_gubs(BnbContext *ctx, int n, int g, int32_t *cols, int32_t *v, double *o) {
  const lpdata &lp = ctx->lp;
  const double *x = ctx->lp_sol.primal;
  const lmat *A = lp.arow;
  if (!ctx->gub_of_row || ctx->num_gub <= 0 || !x || !A || !lp.row_class || g <= 0) return 0;
  const int nc = lp.ncols, from = n - g;
  std::vector<int> pos(nc, -1);
  for (int k = from; k < n; ++k)
    if (cols[k] >= 0 && cols[k] < nc) pos[cols[k]] = k - from;
  std::vector<char> keep(g, 1);
  bool dropped = false;
  for (int r = 0; r < lp.nrows && r < A->nvec; ++r) {
    if (ctx->gub_of_row[r] <= 0) continue;
    int cls = lp.row_class[r];
    if (cls != 3 && cls != 15) continue;
    double w = cls == 15 ? -1 : 1;
    int lead = -1;
    double best = -1;
    for (int q = A->adjlist[r]; q < A->adjlist[r + 1]; ++q) {
      int j = A->ind[q] < 0 ? -A->ind[q] - 1 : A->ind[q];
      if (j < 0 || j >= nc || pos[j] < 0) continue;
      double y = w * A->val[q] < 0 ? 1 - x[j] : x[j];
      if (y > best) best = y, lead = j;
    }
    if (lead < 0 || best < 0.9) continue;
    for (int q = A->adjlist[r]; q < A->adjlist[r + 1]; ++q) {
      int j = A->ind[q] < 0 ? -A->ind[q] - 1 : A->ind[q];
      if (j < 0 || j >= nc || pos[j] < 0 || j == lead || !keep[pos[j]]) continue;
      keep[pos[j]] = 0;
      dropped = true;
    }
  }
  if (!dropped) return 0;
  return move_kept_to_end(from, n, cols, o, v, keep);
}

}  // namespace

int put_maxpri_end(int n, int32_t *cols, double *o, int32_t *v, const int32_t *prio, int *group, int *excluded,
                   BnbContext *ctx, int pass) {
  *excluded = 0;
  auto swap_at = [&](int a, int b) {
    std::swap(cols[a], cols[b]);
    std::swap(o[a], o[b]);
    std::swap(v[a], v[b]);
  };
  if (n <= 0) {
    *group = 0;
    return 0;
  }
  // Front group: semicontinuous candidates below their threshold, then
  // general integers with a switch partner.
  int F = 0;
  const SClist &sc = ctx->sc_list;
  if (sc.n > 0 && sc.col_entry && ctx->lp.col_flags) {
    for (int k = F; k < n; ++k) {
      int c = cols[k];
      if (!(ctx->lp.col_flags[c] & 0x2000) || c >= sc.col_entry_size || sc.col_entry[c] <= 0) continue;
      double bound = sc.entries[sc.col_entry[c] - 1].lo_mult;
      if (v[k] < std::trunc(bound + 1e-5)) swap_at(F++, k);
    }
  }
  if (ctx->vub_switch) {
    for (int k = F; k < n; ++k) {
      int i = tree_int_index(ctx, cols[k]);
      if (i >= 0 && (int64_t)ctx->ip.int_ub[i] - ctx->ip.int_lb[i] > 1 && ctx->vub_switch[cols[k]] != 0)
        swap_at(F++, k);
    }
  }
  if (F == n) F = 0;
  int g = n - F;
  if (!prio && ctx->is_transport && pass == 0 && F == 0) {
    int t = find_max_pri_transport_prg(n, cols, o, v, ctx);
    if (t > 0) g = t;
  }
  if (prio && n > 0) {
    int p0 = prio[cols[0]];
    int same = 0, raises = 0;
    bool first = true;
    int P = 0;
    bool cls16 = ctx->branch_prio == 0 || ctx->branch_prio == 1 || ctx->branch_prio == 3;
    auto phi = [&](int k) { return std::min(std::fabs(o[k]), 1 - std::fabs(o[k])); };
    for (int k = F; k < n; ++k) {
      int p = prio[cols[k]];
      if (p == p0) ++same;
      if (phi(k) > 1e-4 && (first || p > P)) {
        P = p;
        first = false;
        ++raises;
      }
    }
    if (raises > 0 && same < n - F) {
      int end = n;
      for (int k = n - 1; k >= F; --k) {
        int c = cols[k];
        bool in = (prio[c] == P && phi(k) > 1e-4) || (cls16 && ctx->lp.col_class && ctx->lp.col_class[c] == 16);
        if (in) swap_at(k, --end);
      }
      g = n - end;
    }
  }
  if (pass == 0 && ctx->gub_of_col) {
    int kept = find_max_frac_on_gubs(ctx, n, g, cols, v, o);
    if (kept > 0) g = kept;
  }
  if (pass > 0) {
    // Continuous or fixed candidates of the group go to its end, excluded.
    int end = n;
    for (int k = n - 1; k >= n - g; --k) {
      int i = tree_int_index(ctx, cols[k]);
      if (i < 0 || ctx->ip.int_lb[i] == ctx->ip.int_ub[i]) {
        swap_at(k, --end);
        ++*excluded;
      }
    }
  }
  *group = g;
  return g;
}

void setup_clique_frac_reduced(BnbContext *ctx, int n, const int32_t *cols, const double *) {
  if (ctx->num_gub <= 0 || !ctx->gub_cand || !ctx->gub_of_col || !ctx->gub_of_row) return;
  for (int c = 0; c < ctx->lp.ncols; ++c) ctx->gub_cand[c] = 0;
  for (int k = 0; k < n; ++k) {
    int c = cols[k];
    int i = tree_int_index(ctx, c);
    if (i < 0 || ctx->ip.int_lb[i] == ctx->ip.int_ub[i]) continue;
    int r = std::abs(ctx->gub_of_col[c]) - 1;
    if (r >= 0 && r < ctx->lp.nrows && ctx->gub_of_row[r] > 0) ctx->gub_cand[c] = k + 1;
  }
}

// ---- Strong branching's pick and trial order -------------------------------------

namespace {

// Larger weight first, equal weights by the smaller position; NaN weights
// sort as the smallest, so the order is strict and total.
int compare_w_pos(const void *pa, const void *pb) {
  const PosWeight *a = static_cast<const PosWeight *>(pa), *b = static_cast<const PosWeight *>(pb);
  float wa = std::isnan(a->w) ? -INFINITY : a->w, wb = std::isnan(b->w) ? -INFINITY : b->w;
  if (wa > wb) return -1;
  if (wa < wb) return 1;
  return a->pos < b->pos ? -1 : a->pos > b->pos ? 1 : 0;
}

// Moves candidates whose two pseudocosts are not both learned to the tail;
// returns how many were moved.
int move_unlearned(int n, int32_t *cols, double *o, int32_t *v, const BnbContext *ctx) {
  int end = n;
  for (int k = 0; k < end;) {
    int i = tree_int_index(ctx, cols[k]);
    int f = (i >= 0 && ctx->ip.int_flags) ? ctx->ip.int_flags[i] : 0;
    if ((f & 0x3) == 0x3) {
      ++k;
      continue;
    }
    --end;
    std::swap(cols[k], cols[end]);
    std::swap(o[k], o[end]);
    std::swap(v[k], v[end]);
  }
  return n - end;
}

int int_range(const BnbContext *ctx, int i) { return i < 0 ? 0 : (int)std::min<int64_t>((int64_t)ctx->ip.int_ub[i] - ctx->ip.int_lb[i], 1 << 30); }

double obj_term(const BnbContext *ctx, int c, const Cand &k, double lo, double *boost) {
  double cc = ctx->lp.obj_sign * lpdata_obj_coef(&ctx->lp, c);
  double O = cc < 0 ? 0.5 * k.u * (-cc) : 0.5 * k.d * cc;
  if (ctx->lp.col_flags && (ctx->lp.col_flags[c] & 0x10)) {
    O += 10 * lo;
    *boost = 10;
  }
  return O;
}

void write_order(int n, PosWeight *pairs, int keep) {
  if (n - keep >= 2) qsort(pairs + keep, (size_t)(n - keep), sizeof(PosWeight), compare_w_pos);
  int32_t *order = reinterpret_cast<int32_t *>(pairs);
  for (int k = 0; k < n; ++k) order[k] = pairs[k].pos;
}

}  // namespace

int node_naiveSelectVar3(int n, int32_t *cols, double *o, int32_t *v, int *moved, BnbContext *ctx, double D) {
  *moved = move_unlearned(n, cols, o, v, ctx);
  int kept = n - *moved;
  if (kept <= 0) return -1;
  D = std::max(D, 1e-12);
  double wmin = ctx->score_w_min, wmax = ctx->score_w_max, M = std::max(wmin, wmax);
  int rule = ctx->pseudocost_rule;
  int best = -1;
  double bestS = 0, B = 1;
  double min_hi = 1e300;
  for (int k = 0; k < kept; ++k) min_hi = std::min(min_hi, derive(ctx, cols[k], o[k], v[k], false).hi);
  int passes = (min_hi < 1e-6 && kept > 1) ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    double tau = pass == 0 ? 5e-6 : 5e-4;
    for (int k = 0; k < kept; ++k) {
      Cand c = derive(ctx, cols[k], o[k], v[k], false);
      double O = obj_term(ctx, cols[k], c, c.lo, &B);
      double S;
      if (rule == 1 || rule == 2) {
        S = c.lo * wmin / D + 0.48 * std::min(c.d, c.u) * M / 100 + c.hi * wmax / D;
      } else {
        S = c.lo * wmin / D + 0.48 * std::min(c.d, c.u) * M + c.hi * wmax / D + 0.1 * O * M / D;
        if ((rule == 0 || rule == 3) && has_incumbent_cutoff(ctx)) S += 0.36 * (c.hi / D) * (c.hi / D) * M;
        if (int_range(ctx, c.i) > 20) S *= 0.99;
        if (c.lo > D && D != 1) S += 2 * c.hi * wmax / D;
        double a = (c.edn + c.eup) / 2;
        if (c.edn > 0.2 * a && c.eup > 0.2 * a && M > 0) S += 18.75 * a / D / M;
        if (c.phi > tau * std::fabs(v[k] + 1.0)) S *= pass == 0 ? 1.1 : M;
        if (c.cls == 3 || c.cls == 4) S *= 0.9995;
      }
      S += c.T;
      S *= B;
      if (best < 0 || S > bestS) best = k, bestS = S;
    }
  }
  return best;
}

int node_naiveSelectVar_qp3(int n, int32_t *cols, double *o, int32_t *v, int *moved, BnbContext *ctx, double z) {
  bool inc = has_incumbent_cutoff(ctx);
  if (!inc) return node_naiveSelectVar3(n, cols, o, v, moved, ctx, 1);
  double D = std::max(1e-4, std::fabs(z - ctx->lp.obj_sign * ctx->prune_obj));
  int rule = ctx->pseudocost_rule;
  if (rule != 0 && rule != 3) return node_naiveSelectVar3(n, cols, o, v, moved, ctx, D);
  *moved = move_unlearned(n, cols, o, v, ctx);
  int kept = n - *moved;
  double wmin = ctx->score_w_min, wmax = ctx->score_w_max, M = std::max(wmin, wmax);
  int best = -1;
  double bestS = 0;
  for (int k = 0; k < kept; ++k) {
    Cand c = derive(ctx, cols[k], o[k], v[k], false);
    double S = wmin * c.lo + 0.48 * std::min(c.u, c.d) * M + wmax * c.hi + 0.75 * c.hi * c.hi * wmax / D;
    if (int_range(ctx, c.i) > 20) S *= 0.99;
    double a = (c.edn + c.eup) / 2;
    if (c.edn > 0.2 * a && c.eup > 0.2 * a && M > 0) S += 18.75 * a / M;
    if (c.hi >= D) S += M * c.hi;
    if (c.lo >= D) S += M * c.lo;
    if (c.phi > 5e-6 * std::fabs(v[k] + 1.0)) S *= 18.75;
    if (c.cls == 3 || c.cls == 4) S *= 1.0005;
    S += c.T;
    if (best < 0 || S > bestS) best = k, bestS = S;
  }
  return best;
}

void node_sortlist_useweigth(int n, const double *o, const int32_t *cols, const int32_t *v, BnbContext *ctx,
                             PosWeight *pairs, double D, double z, int keep) {
  D = std::max(D, 1e-12);
  double wmin = ctx->score_w_min, wmax = ctx->score_w_max, M = std::max(wmin, wmax);
  int rule = ctx->pseudocost_rule;
  bool inc = has_incumbent_cutoff(ctx);
  double g = inc ? std::fabs(ctx->prune_obj - ctx->lp.obj_sign * z) : 0;
  double B = 1;
  for (int k = 0; k < n; ++k) {
    Cand c = derive(ctx, cols[k], o[k], v[k], false);
    double cc = ctx->lp.obj_sign * lpdata_obj_coef(&ctx->lp, cols[k]);
    bool nonlinear = ctx->lp.col_flags && (ctx->lp.col_flags[cols[k]] & 0x10);
    double rho = 0;
    if (inc && g > 0 && !nonlinear) {
      double side = cc > 0 ? std::fabs(cc * c.u) : cc < 0 ? std::fabs(cc * c.d) : 0;
      if (side > 2 * g) {
        rho = side / g;
        if (side > 8 * g) c.edn = c.eup = c.lo = c.hi;
      }
    }
    double O = obj_term(ctx, cols[k], c, c.lo, &B);
    double W;
    if (rule == 1 || rule == 2) {
      W = c.lo * wmin / D + 0.48 * std::min(c.d, c.u) * M / 100 + c.hi * wmax / D;
    } else {
      W = c.lo * wmin / D + 0.48 * std::min(c.d, c.u) * M + c.hi * wmax / D + 0.1 * O * M / D;
      if (c.hi > 0.5 * D) W += c.hi * wmin / D;
      if (c.i >= 0 && (int64_t)ctx->ip.int_ub[c.i] - 1 == ctx->ip.int_lb[c.i]) W += 0.48 * std::max(c.d, c.u) * wmax / 10;
      double a = (c.edn + c.eup) / 2;
      if (c.edn > 0.3 * a && c.eup > 0.3 * a && M > 0) W += 18.75 * a / D / M;
      if (c.phi > 5e-4 * std::fabs(v[k] + 1.0)) W *= 18.75;
      W += c.T;
      if (c.cls == 3 || c.cls == 4) W *= 0.9995;
    }
    if (c.len > 5) W *= std::pow((double)(c.len - 5), 0.25);
    W *= B;
    if (rho > 0) W *= 10 * rho;
    pairs[k].pos = k;
    pairs[k].w = (float)W;
  }
  write_order(n, pairs, keep);
}

void node_sortlist_useweigth_qp(int n, const double *o, const int32_t *cols, const int32_t *v, BnbContext *ctx,
                                PosWeight *pairs, double z, int flag, int keep) {
  bool inc3 = tree_has_incumbent(ctx);
  int rule = ctx->pseudocost_rule;
  double Dflag = inc3 ? std::max(1e-4, std::fabs(ctx->lp.obj_sign * z - ctx->prune_obj)) : 1;
  if (!has_incumbent_cutoff(ctx)) return node_sortlist_useweigth(n, o, cols, v, ctx, pairs, 1, z, keep);
  if (flag || !inc3 || (rule != 0 && rule != 3))
    return node_sortlist_useweigth(n, o, cols, v, ctx, pairs, flag || inc3 ? Dflag : 1, z, keep);
  double D = std::max(1e-4, std::fabs(z - ctx->best_obj));
  double wmin = ctx->score_w_min, wmax = ctx->score_w_max, M = std::max(wmin, wmax);
  const double *inc = ctx->model && ctx->model->mipsol ? ctx->model->mipsol->padX : nullptr;
  double gb = ctx->global_bound;
  for (int k = 0; k < n; ++k) {
    Cand c = derive(ctx, cols[k], o[k], v[k], false);
    double cc = ctx->lp.obj_sign * lpdata_obj_coef(&ctx->lp, cols[k]);
    if ((cc > 0 && std::fabs(cc * c.u) > 4 * D) || (cc < 0 && std::fabs(cc * c.d) > 4 * D)) c.edn = c.eup = c.lo = c.hi;
    double W = 0.48 * M * std::min(c.d, c.u) + wmax * c.hi + wmin * c.lo;
    if (c.hi > D / 10) W += 0.75 * wmin * c.hi * c.hi / D - wmax * c.hi;
    if (std::fabs(ctx->lp.obj_sign * z - gb) < (std::fabs(gb) + 1) * 1e-5) W += 5 * c.lo * c.lo / D * M;
    double a = (c.edn + c.eup) / 2;
    if (c.edn > 0.2 * a && c.eup > 0.2 * a && M > 0) W += 18.75 * a / M;
    if (c.phi / 100 > 5e-6 * std::fabs(v[k] + 1.0)) W *= 18.75;
    if (c.cls == 3 || c.cls == 4) W *= 0.9995;
    if (inc && c.i >= 0) {
      double y = inc[cols[k]];
      if (y > ctx->ip.int_lb[c.i] + 0.5 && 1 - c.phi >= 0.001) W *= 2 - c.phi;
      else if (y < ctx->ip.int_ub[c.i] - 0.5 && c.phi >= 0.001) W *= 1 + c.phi;
    }
    pairs[k].pos = k;
    pairs[k].w = (float)W;
  }
  write_order(n, pairs, keep);
}
