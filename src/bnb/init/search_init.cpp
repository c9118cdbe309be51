// bnb_init_solve: the one-time analysis of the working LP after the root LP
// relaxation, before the tree grows. It classifies rows and columns, counts
// them into the MIP solution record, finds integral slacks and implied
// integers, the objective step, the GUB tables, branching priorities, the
// variable upper bounds and the problem class, and tries two cheap start
// solutions. Also the list of rows the rounding heuristics watch and the
// symmetry set-up at the start of the root routine.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bnb/init/init_view.h"
#include "bnb/init/search_init.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree.h"
#include "bnb/tree/tree_alloc.h"
#include "bnb/tree/tree_branch.h"
#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "clib/symmetry/symmetry.h"
#include "varko.h"

namespace {

inline int plain(int i) { return i < 0 ? ~i : i; }

using View = InitView;

// Cost-free general test of a double being integral within t.
bool near_int(double v, double t) { return std::fabs(v - std::nearbyint(v)) < t; }

void count_orientation(lpdata &lp) {
  const int n = lp.ncols;
  if (!lp.acol) return;
  for (int j = 0; j < n && j < lp.acol->nvec; ++j) {
    int pos = 0, neg = 0;
    for (int q = lp.acol->adjlist[j]; q < lp.acol->adjlist[j + 1]; ++q) {
      int r = plain(lp.acol->ind[q]);
      if (r >= lp.nrows) continue;
      int s = lp.row_sense[r];
      int fl = lp.row_flags[r];
      if (s != 1 && s != -1 && !(fl & LPD_ROW_EQ_AS_GE) && !(fl & LPD_ROW_EQ_AS_LE)) continue;
      double a = lp.acol->val[q] * ((s < 0 || (fl & LPD_ROW_EQ_AS_GE)) ? -1 : 1);
      if (a > 0) ++pos;
      else ++neg;
    }
    lp.col_uplocks[j] = pos;
    lp.col_dnlocks[j] = neg;
  }
}

// Column class histogram groups.
int col_hist_group(int cc) {
  switch (cc) {
    case 3: case 4: return 0;
    case 17: case 18: return 1;
    case 19: case 20: return 2;
    case 12: case 13: return 3;
    case 14: case 15: return 4;
    case 21: case 22: return 5;
    case 9: case 10: case 11: return 6;
    case 7: return 7;
    case 6: case 23: case 24: return 8;
    case 5: return 9;
    default: return -1;
  }
}

// Step 20: objective step, improvement step and the two-value description.
void objective_step(BnbContext *ctx) {
  View v(ctx);
  lpdata &lp = ctx->lp;
  ctx->obj_improve_step = 0;
  if (lp.obj_nnonlin != 0 || !ctx->ip.obj_int_only) return;
  const double zt = ctx->zero_tol;
  const double s = lp.obj_sense == -1 ? -1.0 : 1.0;
  double konst = 0, ideal = 0, cmin = 0, cmax = 0;
  bool ideal_ok = true;
  int nfree = 0, ndistinct = 0;
  double kept[2] = {0, 0};
  std::vector<double> mags;
  for (int j = 0; j < v.n; ++j) {
    double cj = v.c[j];
    bool fixed = v.lb[j] == v.ub[j];
    if (fixed || std::fabs(cj) <= zt) {
      if (fixed) konst += cj * v.lb[j];
      continue;
    }
    mags.push_back(std::fabs(cj));
    if (nfree == 0) cmin = cmax = cj;
    cmin = std::min(cmin, cj);
    cmax = std::max(cmax, cj);
    ++nfree;
    double d = s * cj;
    if (s * cj >= 0) {
      if (v.lb[j] > -1e30) ideal += cj * v.lb[j];
      else ideal_ok = false;
    } else {
      if (v.ub[j] < 1e30) ideal += cj * v.ub[j];
      else ideal_ok = false;
    }
    if (d < 0 && v.ub[j] < 1e30) d = -d;
    if (ndistinct == 0) {
      kept[0] = d;
      ndistinct = 1;
    } else if (ndistinct == 1) {
      if (std::fabs(d - kept[0]) > zt) {
        kept[1] = d;
        ndistinct = 2;
      }
    } else if (ndistinct == 2) {
      if (std::fabs(d - kept[0]) > zt && std::fabs(d - kept[1]) > zt) ndistinct = 3;
    }
  }
  if (ndistinct == 2 && ideal_ok) {
    ctx->obj_two_values = 1;
    ctx->obj_value_pair[0] = kept[0];
    ctx->obj_value_pair[1] = kept[1];
    ctx->obj_ideal = konst + ideal;
  } else {
    ctx->obj_two_values = 0;
    ctx->obj_ideal = 0;
  }
  // Without a free cost column there is no step (never a gcd over stale
  // buffer entries).
  double g = 0;
  if (nfree == 1) {
    g = mags[0];
  } else if (ndistinct == 2 && nfree >= 2) {
    g = vqgcdf(std::fabs(kept[0]), std::fabs(kept[1]), 1e-7);
  } else if (nfree >= 2) {
    double mm = std::max(std::fabs(cmin), std::fabs(cmax));
    double k = 1;
    if (mm > 1e8)
      while (mm > k * 1e8 && k < 1e5) k *= 10;
    double acc = mags[0] / k;
    for (size_t t = 1; t < mags.size() && acc > 0; ++t) acc = vqgcdf(acc, mags[t] / k, 1e-7);
    g = k * acc;
  }
  ctx->prev_obj_step = ctx->obj_unit;
  ctx->obj_unit = std::max(g, 0.0);
  double it = std::max(ctx->inttol, 0.001);
  ctx->obj_improve_step = g >= 100 ? std::max(0.0, g - it * g) : std::max(0.0, g - it);
  // The lattice of attainable objectives starts from the fixed columns'
  // costs, so node bounds are rounded up only to values a point can reach.
  ctx->obj_step_const = konst;
  ctx->obj_step_const_set = g > 0 ? 1 : 0;
}

// Step 23: branching priorities.
void set_priorities(BnbContext *ctx, int32_t *prio) {
  View v(ctx);
  lpdata &lp = ctx->lp;
  const int n = v.n;
  if (!prio) return;
  lpdata_set_varpriority_eq(&lp, &ctx->ip, v.lb, v.ub, ctx->model, lp.row_class, prio,
                            ctx->lp_sol.primal ? ctx->lp_sol.primal : nullptr);
  int p0 = 0;
  for (int j = 0; j < n; ++j) p0 = std::min(p0, static_cast<int>(prio[j]));
  for (int j = 0; j < n; ++j) {
    int cc = lp.col_class[j];
    int len = lp.acol->adjlist[j + 1] - lp.acol->adjlist[j];
    if ((cc == 3 || cc == 4 || cc == 21 || cc == 22) && len == 1 && v.c[j] == 0.0) {
      int r = plain(lp.acol->ind[lp.acol->adjlist[j]]);
      if (r < v.m && (lp.row_sense[r] == 1 || lp.row_sense[r] == -1) && !(lp.row_flags[r] & LPD_ROW_TIGHT_EQ))
        prio[j] = std::min(prio[j], p0 - 1);
    } else if ((cc == 14 || cc == 15) && v.c[j] == 0.0) {
      prio[j] = p0 < 0 ? p0 : -1;
    } else if (cc == 12 || cc == 13) {
      prio[j] = std::min(prio[j], -1);
    }
  }
  int64_t S = 0;
  int P = 0, F = 0, Bmin = -1, Gmax = -1;
  bool have_b = false, have_g = false;
  for (int j = 0; j < n; ++j) {
    S += std::abs(static_cast<int64_t>(prio[j]));
    if (j == 0 || prio[j] < P) P = prio[j];
    if (!v.is_int(j)) continue;
    if (lp.col_flags[j] & LPD_COL_IMPLIED_INT) ++F;
    if (v.is_bin(j)) {
      if (!have_b || prio[j] < Bmin) Bmin = prio[j];
      have_b = true;
    } else {
      if (!have_g || prio[j] > Gmax) Gmax = prio[j];
      have_g = true;
    }
  }
  bool changed = false;
  if (2 * F > ctx->ip.n_int) {
    for (int j = 0; j < n; ++j)
      if (v.is_int(j) && (lp.col_flags[j] & LPD_COL_IMPLIED_INT)) {
        prio[j] = Bmin - 1;
        P = std::min(P, static_cast<int>(prio[j]));
      }
    changed = true;
  }
  const int lift = 1 + (std::max(Gmax, 0) - std::max(Bmin, 0));
  if (have_g && (have_b || changed) && Bmin <= Gmax && ctx->branch_prio == 4) {
    for (int j = 0; j < n; ++j)
      if (v.is_bin(j)) prio[j] += lift;
    changed = true;
  }
  int nb = 0;
  double R = 0;
  for (int k = 0; k < ctx->ip.n_int; ++k) {
    int j = ctx->ip.int_cols[k];
    if (v.is_bin(j)) ++nb;
    else R += v.ub[j] - v.lb[j];
  }
  if ((nb < 30 && R > 5.0 * nb) || 5 * nb < ctx->ip.n_int - nb)
    for (int j = 0; j < n; ++j)
      if (v.is_bin(j)) prio[j] += lift;
  const int32_t *user = ctx->model->paiVarPriorities;
  if ((S == 0 && !changed) || ctx->branch_prio == 2) {
    if (user) {
      std::memcpy(prio, user, sizeof(int32_t) * n);
      ctx->branch_prio_arr = prio;
      ctx->branch_prio_kind = 2;
    } else {
      VQIFree(&prio);
      ctx->branch_prio_arr = nullptr;
      ctx->branch_prio_kind = 0;
    }
    return;
  }
  if (P < 0)
    for (int j = 0; j < n; ++j) prio[j] -= P;
  if (user)
    for (int j = 0; j < n; ++j) prio[j] += user[j];
  ctx->branch_prio_arr = prio;
  ctx->branch_prio_kind = 1;
}

void apply_cutoff(BnbContext *ctx) {
  if (ctx->cutoff_mode > 0) ctx->prune_obj = std::min(ctx->prune_obj, ctx->cutoff_obj * ctx->lp.obj_sign);
}

void hand_pool_refs(BnbContext *ctx) {
  ctx->nodes.num_bin = ctx->ip.n_bin;
  ctx->nodes.col_class = ctx->lp.col_class;
  ctx->nodes.int_index = ctx->ip.int_index;
}

}  // namespace

int row_class_group(int cls) {
  switch (cls) {
    case 3: case 15: return 0;
    case 4: case 22: return 1;
    case 6: case 26: return 2;
    case 7: case 19: case 27: return 3;
    case 12: return 4;
    case 1: return 5;
    case 2: case 23: return 6;
    case 25: case 36: return 7;
    case 28: return 8;
    case 8: case 9: case 17: case 20: case 21: case 33: return 9;
    case 18: return 10;
    case 16: case 24: return 11;
    default: return -1;
  }
}

namespace {

// The twelve counters into a MIP solution record.
void store_row_counts(MIPSolutionRecord *rec, const int cnt[12]) {
  static const int to_main[12] = {0, 1, 2, 3, 4, 5, 6, -1, -1, -1, 7, 8};
  static const int to_more[12] = {-1, -1, -1, -1, -1, -1, -1, 0, 1, 2, -1, -1};
  for (int g = 0; g < 12; ++g) {
    if (to_main[g] >= 0) rec->nRowClass[to_main[g]] = cnt[g];
    else rec->nRowClassMore[to_more[g]] = cnt[g];
  }
}

}  // namespace

int bnb_init_solve(BnbContext *ctx) {
  lpdata &lp = ctx->lp;
  ipdata &ip = ctx->ip;
  Model *model = ctx->model;
  const int n = lp.ncols, m = lp.nrows;
  // 1.
  if (lp.row_rmax) lpdata_set_rmax(&lp, lp.row_rmax, nullptr);
  // 2. Column orientation counts.
  if (!lp.col_dnlocks) {
    if (tree_calloc(&lp.col_dnlocks, 2 * static_cast<uint64_t>(std::max(n, 1)))) return 2001;
    lp.col_uplocks = lp.col_dnlocks + n;
  }
  count_orientation(lp);
  // 3.
  if (ip.n_int > 0 && model && lp.arow && lp.acol) {
    View v(ctx);
    // 4. Row activity bounds.
    std::vector<double> rhs_work(static_cast<size_t>(m) + 1);
    if (lpdata_setup_rowbounds2(&lp, model, rhs_work.data(), 0, v.lb, v.ub, ip.int_index, ip.int_lb, ip.int_ub) !=
        1)
      return 2015;
    // 5. Priority array and row classification.
    int32_t *prio = ctx->branch_prio_arr;
    ctx->branch_prio_arr = nullptr;
    if (!prio && IntCalloc(&prio, std::max(n, 1), __FILE__, __LINE__)) prio = nullptr;
    {
      std::vector<int32_t> mark(static_cast<size_t>(m) + 1), gub(static_cast<size_t>(n) + 1),
          colmark(static_cast<size_t>(n) + 1);
      int32_t infeas = 0, ngub = 0, maxc = 0;
      if (lpdata_rowcla(&lp, model, lp.row_class, mark.data(), ctx->feas_tol, ctx->zero_tol, 0, ip.int_index,
                        ip.int_lb, ip.int_ub, &ngub, colmark.data(), &infeas, v.lb, v.ub, v.b, 0, nullptr, gub.data(),
                        &maxc) != 0) {
        ctx->branch_prio_arr = prio;
        return 2015;
      }
    }
    // 6.
    find_penalty_vars_rows(ctx);
    // 7. Row-class counters.
    int cnt[12] = {};
    int iknap = 0, iknap_row = -1;
    for (int i = 0; i < m; ++i) {
      int g = row_class_group(lp.row_class[i]);
      if (g >= 0) ++cnt[g];
      if (lp.row_class[i] == 1 || lp.row_class[i] == 28) {
        ++iknap;
        iknap_row = i;
      }
    }
    ctx->single_iknap_row = iknap == 0 ? 0 : (iknap == 1 ? iknap_row + 1 : -1);
    if (!ctx->is_internal && model->mipsol) {
      store_row_counts(model->mipsol, cnt);
      if (ctx->outer_model && ctx->outer_model->mipsol) store_row_counts(ctx->outer_model->mipsol, cnt);
    }
    // 8. Column classification.
    {
      std::vector<int32_t> partner(2 * static_cast<size_t>(n) + 1);
      lpdata_colcla(model, &lp, lp.col_class, lp.row_class, ip.int_index, nullptr, v.lb, v.ub, v.c, v.b,
                    partner.data(), 1, 1);
    }
    find_round_eq2_vars(ctx);
    find_level_round_vars(ctx);
    // 9. Column statistics.
    std::fill(ctx->col_class_hist, ctx->col_class_hist + 10, 0);
    ctx->max_int_cost = ctx->min_int_cost = 0;
    bool any_cost = false;
    for (int j = 0; j < n; ++j) {
      int g = col_hist_group(lp.col_class[j]);
      if (g >= 0) ++ctx->col_class_hist[g];
      if (v.is_int(j) && std::fabs(v.c[j]) > ctx->zero_tol) {
        double a = std::fabs(v.c[j]);
        if (!any_cost) ctx->max_int_cost = ctx->min_int_cost = a;
        ctx->max_int_cost = std::max(ctx->max_int_cost, a);
        ctx->min_int_cost = std::min(ctx->min_int_cost, a);
        any_cost = true;
      }
    }
    int introws = 0;
    for (int i = 0; i < m; ++i)
      if ((lp.row_flags[i] & LPD_ROW_INTCOEF) || lp.row_class[i] == 10) ++introws;
    if (introws == m && ip.n_int == n) {
      ctx->all_int_rows = 1;
      if (ctx->maxnonimp_cutpass > 0) ctx->maxnonimp_cutpass += 2;
    }
    // 10. Cones, semi-free rows, semicontinuous columns.
    bnb_find_if_free_conic(ctx, ctx->iwork);
    lpdata_set_semi_free_row(model, &lp, lp.col_class, lp.row_class, nullptr, nullptr, v.lb, v.ub, v.c, nullptr);
    find_round_semi_eq_vars(ctx);
    lpdata_delete_SClist(&ctx->sc_list);
    {
      std::vector<int32_t> paired(static_cast<size_t>(n) + 1);
      int nsc = lpdata_setup_SClist(model, &lp, &ip, v.lb, v.ub, v.b, &ctx->sc_list, paired.data(), nullptr);
      if (!ctx->is_internal && model->mipsol) model->mipsol->nSemiContCols = std::max(nsc, 0);
    }
    if (ctx->iwork && ctx->iwork_size >= ip.n_int + 1) {
      std::vector<int32_t> rmarks(static_cast<size_t>(m) + 1);
      double tol = std::min(1e-4, std::max(1e-5, ctx->inttol));
      if (lpdata_int_SC_lj(&lp, &ip, v.b, &ctx->sc_list, ctx->iwork, nullptr, tol, rmarks.data(), nullptr) == 1 &&
          ip.n_int > 0) {
        VQIFree(&ctx->sc_int_list);
        if (IntCalloc(&ctx->sc_int_list, ip.n_int, __FILE__, __LINE__) == 0)
          std::memcpy(ctx->sc_int_list, ctx->iwork, sizeof(int32_t) * ip.n_int);
      }
      std::fill(ctx->iwork, ctx->iwork + std::min<int64_t>(ctx->iwork_size, ip.n_int + 1), 0);
    }
    if (!ctx->is_internal && model->mipsol) {
      if (ctx->outer_model && ctx->outer_model->mipsol) {
        ctx->outer_model->mipsol->nSemiContCols = model->mipsol->nSemiContCols;
        ctx->outer_model->mipsol->nBigMCols[0] = model->mipsol->nBigMCols[0];
      }
      print_row_classes(model, ctx);
    }
    // 11. Big-M columns.
    {
      std::vector<int32_t> scratch(4 * static_cast<size_t>(n) + 8);
      double M = std::max(1e4, ctx->bigm_for_inttol);
      int b1 = lpdata_find_bigM_vars(&lp, &ip, v.lb, v.ub, v.b, scratch.data(), M, M / 100);
      int b2 = lpdata_find_bigM_vars2(&lp, &ip, v.lb, v.ub, v.b, scratch.data(), 1000, 1000);
      if (!ctx->is_internal && model->mipsol) {
        model->mipsol->nBigMCols[0] = std::max(0, b1 - 1);
        model->mipsol->nBigMCols[1] = b2;
      }
    }
    // 12. GUB tables.
    if (!ctx->gub_of_row && tree_calloc(&ctx->gub_of_row, static_cast<uint64_t>(std::max(m, 1)))) return 2001;
    int nplant = 0;
    ctx->num_gub = 0;
    for (int i = 0; i < m; ++i) {
      ctx->gub_of_row[i] = 0;
      int k = lp.row_class[i];
      if (k == 3 || k == 15) ctx->gub_of_row[i] = ++ctx->num_gub;
      if (k == 6 || k == 26) ++nplant;
    }
    VQIFree(&ctx->gub_rows);
    VQIFree(&ctx->gub_pair_block);
    VQIFree(&ctx->gub_bytes);
    {
      char *gr = static_cast<char *>(ctx->gub_records);
      VQIFree(&gr);
      ctx->gub_records = nullptr;
    }
    if (ctx->num_gub > 0) {
      const int64_t g = ctx->num_gub;
      char *rec = nullptr;
      if (IntCalloc(&ctx->gub_rows, 4 * g + n + 3, __FILE__, __LINE__) ||
          IntCalloc(&ctx->gub_pair_block, 2 * g, __FILE__, __LINE__) ||
          CharCalloc(&rec, g * 4 * static_cast<int64_t>(sizeof(int32_t)), __FILE__, __LINE__) ||
          CharCalloc(&ctx->gub_bytes, g, __FILE__, __LINE__))
        return 2001;
      ctx->gub_records = rec;
      if (!ctx->gub_cand && tree_calloc(&ctx->gub_cand, static_cast<uint64_t>(n) + 3)) return 2001;
      for (int i = 0; i < m; ++i)
        if (ctx->gub_of_row[i] > 0) ctx->gub_rows[ctx->gub_of_row[i] - 1] = i;
    }
    // 13. GUB membership.
    if (ctx->num_gub + nplant > 0) {
      if (!ctx->gub_of_col && tree_calloc(&ctx->gub_of_col, static_cast<uint64_t>(std::max(n, 1)))) return 2001;
      ctx->gub_disjoint = 1;
      for (int j = 0; j < n; ++j) {
        ctx->gub_of_col[j] = 0;
        if (!v.is_bin(j)) continue;
        int count = 0, best = -1, best_len = -1;
        double best_a = 0;
        for (int q = lp.acol->adjlist[j]; q < lp.acol->adjlist[j + 1]; ++q) {
          int r = plain(lp.acol->ind[q]);
          if (r >= m) continue;
          int k = lp.row_class[r];
          if (k != 3 && k != 15) continue;
          ++count;
          int len = lp.arow->adjlist[r + 1] - lp.arow->adjlist[r];
          if (len > best_len) {
            best_len = len;
            best = r;
            best_a = k == 15 ? -lp.acol->val[q] : lp.acol->val[q];
          }
        }
        if (count >= 2) ctx->gub_disjoint = 0;
        if (best >= 0) ctx->gub_of_col[j] = best_a > 0 ? best + 1 : -(best + 1);
      }
    }
    // 14. Integer slacks.
    auto int_slack = [&](int i) {
      ip.int_index[n + i] = -1;
      if (!(lp.row_flags[i] & LPD_ROW_INTCOEF)) return;
      int k = lp.row_class[i];
      bool ok = (k >= 1 && k <= 6) || k == 15 || k == 22 || k == 23 || k == 25 || k == 28 || k == 36;
      if (!ok && (k == 8 || k == 12)) {
        ok = true;
        for (int q = lp.arow->adjlist[i]; q < lp.arow->adjlist[i + 1] && ok; ++q) {
          int j = plain(lp.arow->ind[q]);
          if (v.lb[j] != v.ub[j] && !v.is_int(j)) ok = false;
        }
      }
      if (!ok) return;
      double a = std::fabs(v.b[i]);
      double r = std::floor(a + 0.5);
      if (std::fabs(a - r) < std::min(1e-8, (std::fabs(r) + 1) * ctx->zero_tol)) ip.int_index[n + i] = i;
    };
    if (ip.int_index_size >= n + m)
      for (int i = 0; i < m; ++i) int_slack(i);
    // 15.
    if (ctx->dwork && ctx->dwork_size >= n) std::memcpy(ctx->dwork, v.c, sizeof(double) * n);
    // 16. Inequalities met with equality by every optimum.
    {
      std::vector<int32_t> lock(static_cast<size_t>(n) + 1);
      int32_t neq = 0;
      lpdata_rowcla_eq(&lp, lp.row_class, lp.col_class, 0, nullptr, nullptr, 0.0, ctx->zero_tol, ip.int_index,
                       nullptr, &neq, nullptr, v.c, v.lb, v.ub, v.b, lock.data());
      // The row types change only on a working copy: the caller's own model
      // keeps its data.
      if (neq > 0 && ctx->outer_model && ctx->outer_model != model) {
        std::vector<int> rows;
        for (int i = 0; i < m; ++i)
          if (lp.row_flags[i] & LPD_ROW_TIGHT_EQ) rows.push_back(i);
        if (!rows.empty()) {
          std::string t(rows.size(), 'E');
          VQmodifyConstraintType(model, static_cast<int>(rows.size()), rows.data(), t.data());
        }
      }
    }
    // 17. Transport test.
    if (test_for_transport_problem(ctx)) {
      ctx->is_transport = 1;
      ctx->prob_class = 11;
      if (ctx->cutlevel_top & 4096) {
        ctx->cutlevel_top &= ~4096;
        VQsetModelIntParameter(model, VQ_IPARAM_MIP_CUTLEVEL_TOP, ctx->cutlevel_top);
      }
    }
    // 18. Implied integers: no column is proven integral until the search's
    // implied-integer analysis is linked in; rows whose columns are all
    // integer with integral data still get an integer slack.
    {
      const double cit = 1e-9;
      for (int i = 0; i < m && ip.int_index_size >= n + m; ++i) {
        int s = lp.row_sense[i];
        if ((s != 1 && s != -1) || ip.int_index[n + i] >= 0) continue;
        bool ok = lp.arow->adjlist[i + 1] > lp.arow->adjlist[i];
        for (int q = lp.arow->adjlist[i]; q < lp.arow->adjlist[i + 1] && ok; ++q) {
          int j = plain(lp.arow->ind[q]);
          double a = lp.arow->val[q];
          if (!v.is_int(j) && !(lp.col_flags[j] & LPD_COL_IMPLIED_INT)) ok = false;
          else if (std::fabs(a) != 1.0 && !(std::fabs(a - std::nearbyint(a)) <= cit)) ok = false;
        }
        if (ok && near_int(v.b[i], cit)) ip.int_index[n + i] = i;
      }
    }
    // 19. Objective integrality.
    if (!ip.obj_int_only) {
      ctx->implied_obj_cols = 0;
      bool done = true;
      for (int j = 0; j < n; ++j) {
        // A fixed column's cost is a constant of the objective.
        if (std::fabs(v.c[j]) <= ctx->zero_tol || v.is_int(j) || v.fixed(j)) continue;
        if (lp.col_flags[j] & LPD_COL_IMPLIED_INT) {
          ++ctx->implied_obj_cols;
        } else {
          done = false;
          break;
        }
      }
      if (done) ip.obj_int_only = 1;
    }
    // 20.
    objective_step(ctx);
    // 21. Variable upper bounds and GUB cover rows.
    setup_ivbndup(ctx, prio);
    look_for_gub_cover_rows(ctx);
    // 23. Branching priorities.
    set_priorities(ctx, prio);
    // 24. Knapsack objective bound.
    int result = 0;
    if (ctx->obj_unit > 0) {
      int st = 0;
      result = bnb_bound_knap_obj(ctx, &st);
    }
    // 25. Cutoff and the integrality tolerance of near-integral programs.
    apply_cutoff(ctx);
    if (lp.has_nonlinear == 0 && ctx->use_int_zero_tol && ctx->inttol > 1e-9 &&
        lpdata_check_if_zero_tol_prg(&lp, &ip, model, v.lb, v.ub)) {
      VQsetModelDouParameter(model, VQ_DPARAM_MIP_INTTOL, 1e-9);
      VQsetModelDouParameter(model, VQ_DPARAM_MIP_RELINTTOL, 1e-9);
      ctx->inttol = ctx->relinttol = 1e-9;
    }
    // 26.
    test_for_sb_sing_int(ctx);
    ctx->round_safe_except_eq_gub = test_if_round_except_eq_gub(ctx) ? 1 : 0;
    bnb_set_slack_bounds(ctx, v.lb, v.ub, 0);
    if (!ctx->round_rows && m > 0) {
      if (IntCalloc(&ctx->round_rows, m, __FILE__, __LINE__)) ctx->round_rows = nullptr;
    }
    init_round_row_array(ctx);
    if (ctx->prob_class != 11) ctx->prob_class = bnb_find_mip_prob_class(ctx);
    test_if_all_int_eq_null_get_mip(ctx);
    if ((ctx->prob_class == 10 || ctx->prob_class == 11) && !ip.est_up && ip.n_int > 0) {
      float *est = nullptr;
      if (tree_calloc(&est, 2 * static_cast<uint64_t>(ip.n_int)) == 0) {
        ip.est_up = est;
        ip.est_down = est + ip.n_int;
      }
    }
    hand_pool_refs(ctx);
    apply_cutoff(ctx);
    return result;
  }
  // 27.
  hand_pool_refs(ctx);
  apply_cutoff(ctx);
  return 0;
}

void init_round_row_array(BnbContext *ctx) {
  if (!ctx->round_rows) return;
  lpdata &lp = ctx->lp;
  const int m = lp.nrows;
  ctx->round_row_count = 0;
  for (int i = 0; i < m; ++i) {
    int fl = lp.row_flags[i];
    int s = lp.row_sense[i];
    if ((fl & LPD_ROW_NONLINEAR) || s == -2) continue;
    bool ineq = s == 1 || s == -1;
    if (!ineq && !(fl & (0x40000 | LPD_ROW_LOCKED | LPD_ROW_EQ_AS_LE | LPD_ROW_EQ_AS_GE))) continue;
    bool add = false;
    for (int q = lp.arow->adjlist[i]; q < lp.arow->adjlist[i + 1] && !add; ++q) {
      int j = plain(lp.arow->ind[q]);
      if (ineq || (fl & (LPD_ROW_EQ_AS_LE | LPD_ROW_EQ_AS_GE))) {
        add = lp.col_class[j] == 3 || lp.col_class[j] == 4;
      } else {
        int len = lp.acol->adjlist[j + 1] - lp.acol->adjlist[j];
        add = len == lp.col_uplocks[j] + 1 || len == lp.col_dnlocks[j] + 1;
      }
    }
    if (add) ctx->round_rows[ctx->round_row_count++] = i;
  }
}

int bnb_initialize_symmetry(BnbContext *ctx) {
  Model *model = ctx->model;
  if (model && model->mipsol) model->mipsol->nSearchFlags &= ~1;
  ctx->orbital_on = 0;
  if (!model) return 0;
  int nlp_nz = 0, nlp_obj = 0, nz = 0;
  VQgetDimensions(model, nullptr, nullptr, nullptr, &nz, nullptr, nullptr, &nlp_nz, &nlp_obj, nullptr, nullptr,
                  nullptr);
  const int mode = ctx->symmetry_mode;
  if (!(mode > 0 || (mode == -1 && nz <= 50000))) return 0;
  if (nlp_nz > 0 || nlp_obj > 0 || ctx->ip.n_int <= 0) return 0;
  // The search runs at level 2 (all generators); the model's own setting is
  // put back afterwards.
  int old_level = -1;
  VQgetModelIntParameter(model, VQ_IPARAM_FIND_SYMMETRY_LEVEL, &old_level);
  VQsetModelIntParameter(model, VQ_IPARAM_FIND_SYMMETRY_LEVEL, 2);
  int err = 0;
  VQIdeleteSymInfo(&ctx->sym);
  ctx->sym = VQIsearchSymInfo(model, &err);
  VQsetModelIntParameter(model, VQ_IPARAM_FIND_SYMMETRY_LEVEL, old_level);
  if (err) return err;
  if (!ctx->sym || ctx->sym->num_generators == 0) return 0;
  auto use = [&] {
    ctx->orbital_on = 1;
    if (model->mipsol) model->mipsol->nSearchFlags |= 1;
    ctx->prelevel_tree &= ~(2 | 32 | 128);
  };
  if (mode == -1) {
    const int int_orbits = ctx->sym->num_int_orbits;
    int r = int_orbits > 0 ? ctx->ip.n_int / int_orbits : 0;
    bool on = (nz <= 10000 && r >= 2) || (nz > 10000 && nz <= 20000 && r >= 5) || (nz > 20000 && nz <= 50000 && r >= 50);
    if (on) use();
    ctx->strongbranchlevel = 0;
    ctx->strongbranchdonum = 0;
    ctx->cutlevel_tree = 0;
    if (!on) ctx->symmetry_mode = 0;
  } else if (mode == 2) {
    use();
  } else if (mode == 1) {
    // Symmetry-breaking cuts are added by the cut machinery once it is
    // linked in; the orbits are kept for it.
    if (ctx->iwork_size < 3LL * ctx->lp.ncols) return 2001;
  }
  return 0;
}
