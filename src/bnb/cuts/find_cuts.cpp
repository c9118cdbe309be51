// The cut-class dispatcher: one separation round of the cut pass loop. It
// runs the separators of the classes the cut level enables in a fixed order
// (GUB structures, soft knapsacks, LP rounding, perspective cuts, column
// disaggregation, the scan of the candidate rows, bound covers, implied
// bounds and disaggregation, flow structures, mixed-integer rounds), charges
// their cuts to one budget and counts them by family.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "bnb/bnb_context.h"
#include "bnb/cut_pool.h"
#include "bnb/cuts/cut_loop.h"
#include "clib/base/model.h"

namespace {

constexpr int kGub = 2, kFlow = 4, kPlanloc = 16, kDisagg = 32, kCoefRed = 512, kSoftKnap = 32768,
              kLpRound = 65536;

int room(const SepArgs *a) { return a->left - a->reserved - *a->ncut; }

// Runs one separator and returns the rise of ncut it caused.
template <class F>
int counted(SepArgs *a, F f) {
  const int before = *a->ncut;
  f(a);
  return *a->ncut - before;
}

bool class_in(int c, std::initializer_list<int> set) {
  for (int v : set)
    if (c == v) return true;
  return false;
}

}  // namespace

int32_t *cut_stats_counter_of_tag(CutStats *s, const char *tag) {
  if (!s || !tag) return nullptr;
  struct Tag {
    const char *t;
    int32_t CutStats::*c;
  };
  static const Tag kTags[] = {{"LATC", &CutStats::n_lattice}, {"GMRY", &CutStats::n_mir},
                              {"MIGC", &CutStats::n_disjun},  {"COFR", &CutStats::n_coef},
                              {"GCDC", &CutStats::n_gcd},     {"LIFT", &CutStats::n_lift},
                              {"COV", &CutStats::n_cover},    {"FLOS", &CutStats::n_flow2},
                              {"FLOW", &CutStats::n_flow},    {"FLOP", &CutStats::n_pflow}};
  for (const Tag &t : kTags)
    if (std::strcmp(t.t, tag) == 0) return &(s->*t.c);
  return nullptr;
}

int find_cuts(SepArgs *a, int keep_eff, int *ngub, int agg_start, int gub_ok) {
  BnbContext *ctx = a->ctx;
  cutgenar *gen = a->gen;
  CutStats *stats = a->stats;
  *a->err = 0;
  if (a->left == 0) return 0;
  const int n = ctx->lp.ncols, m = ctx->lp.nrows;
  const int level = a->cut_level;
  const double cur_eff = a->eff;
  a->eff = ctx->abscuttol > 0 ? ctx->abscuttol : cur_eff;
  a->ib_tol = std::max(1e-5, 1e-6);
  int result = 0;
  for (int i = 0; i < m; ++i) gen->cand_list[i] = 0;
  find_list_clique_cuts(a);
  if (gen->col_tub) setup_ivbndup_tub(a);
  *ngub = 0;
  int gub_found = -1, nclique_imply = 0;
  const lpdata &lp = ctx->lp;
  int first_mixed = m, last_row_pos = 0, ndisagg_rows = 0, last_add = 0;

  // GUB structures.
  if (level & kGub) {
    if ((ctx->num_gub > 0 || gen->aux_n1 > 0) && !keep_eff && a->left - a->reserved >= 1 && !a->eff_lowered &&
        gub_ok) {
      gub_found = counted(a, bnb_gub);
      if (gub_found >= 1) {
        *ngub = gub_found;
        stats->n_gub += gub_found;
      }
    }
    if (int c = counted(a, bnb_check_imply_cuts); c > 0) {
      stats->n_clique += c;
      nclique_imply = c;
    }
    if (int c = counted(a, bnb_check_for_CROSS_cuts); c > 0) stats->n_gub += c;
    if (level == kGub) return 1;
  }
  // Soft knapsacks; the working LP records no soft rows yet.
  if (level == kSoftKnap) return 1;
  if (level & kLpRound) stats->n_lpround += counted(a, find_lp_rounding_cuts);
  stats->n_persp += counted(a, find_perspective_cuts);
  if (level & kDisagg) {
    stats->n_disagg += counted(a, find_invar_invbndup_cuts);
    stats->n_disagg += counted(a, find_ivbndlb_xj_cuts);
    stats->n_disagg += counted(a, find_GUBCOV_ivbndlb_xj_cuts);
    stats->n_disagg += counted(a, check_cut_cols);
  }

  // Row scan over the candidate rows.
  if (ctx->iwork) std::fill(ctx->iwork, ctx->iwork + std::min<int64_t>(n, ctx->iwork_size), 0);
  CutWorkBuffers *bufs = a->bufs;
  int *rind = bufs->ibuf;
  double *rval = bufs->dbuf;
  const lmat *R = lp.arow;
  const double *lb = gen->col_lb, *ub = gen->col_ub;
  for (int pos = 0; R && pos < gen->nrow_list; ++pos) {
    const int r = gen->row_pair[pos];
    if (r < 0 || r >= m) continue;
    const int type = lp.row_sense[r];
    const int cls = lp.row_class ? (unsigned char)lp.row_class[r] : 0;
    if (type <= -2) continue;
    if (class_in(cls, {25, 28, 36}) && first_mixed == m) first_mixed = pos;
    const int two_sided = type == 0 || (lp.row_flags && (lp.row_flags[r] & LPD_ROW_TIGHT_EQ));
    if (class_in(cls, {1, 3, 4, 11, 15, 22})) continue;
    if (lp.row_class && lp.row_class[r] < 0 && gub_found >= 11) continue;
    int s = 1;
    if (two_sided && ctx->lp_sol.duals && ctx->lp_sol.duals[r] < -1e-6)
      s = -1;
    else if ((type == -1 && !(lp.row_flags && (lp.row_flags[r] & LPD_ROW_TIGHT_EQ))) ||
             (type == 0 && gen->row_rhs[r] == 0))
      s = -1;
    double b = s * gen->row_rhs[r];
    int nnz = 0, nbin = 0, nunit = 0;
    double amin = 1e300, amax = 0;
    for (int p = R->adjlist[r]; p < R->adjlist[r + 1]; ++p) {
      const int j = R->ind[p];
      if (lb[j] == ub[j]) continue;
      const double v = s * R->val[p];
      rind[nnz] = j;
      rval[nnz++] = v;
      if (ctx->ip.int_index[j] >= 0 && lb[j] == 0 && ub[j] == 1) ++nbin;
      if (std::fabs(v) == 1) ++nunit;
      amin = std::min(amin, std::fabs(v));
      amax = std::max(amax, std::fabs(v));
    }
    if (nnz == 0) continue;
    last_row_pos = pos;
    last_add = 0;
    a->row = r, a->sign = 1, a->two_sided = two_sided, a->nnz = nnz, a->ind = rind, a->val = rval, a->b = b;
    if (!class_in(cls, {6, 26})) {
      if (counted(a, gen_im_bound_cuts) > 0) {
        gen->cand_list[r] = 1;
        continue;
      }
      if (two_sided) {
        a->sign = -1;
        if (counted(a, gen_im_bound_cuts) > 0) {
          gen->cand_list[r] = 1;
          continue;
        }
        a->sign = 1;
      }
    }
    CutScratch *sc = a->scratch;
    sc->cand_viol = 0, sc->cand_sense = 0, sc->cand_nnz = 0;
    bool planloc = class_in(cls, {6, 26});
    if (nbin >= 1 && nbin < nnz && (level & kDisagg)) {
      int c = counted(a, check_onebin_row);
      if (!c && two_sided) a->sign = -1, c = counted(a, check_onebin_row), a->sign = 1;
      if (c) {
        stats->n_disagg += c;
        gen->cand_list[r] = 1;
        continue;
      }
    } else if (nbin == nnz && nbin != nunit && !planloc) {
      if ((level & kPlanloc) && nclique_imply == 0) {
        int c = counted(a, check_bin_row);
        if (!c && two_sided) a->sign = -1, c = counted(a, check_bin_row), a->sign = 1;
        if (c) {
          stats->n_planloc += c;
          gen->cand_list[r] = 1;
          continue;
        }
      }
      planloc = false;
    }
    if (planloc && (level & kPlanloc)) {
      const bool try_it = (type < 0) ? (s < 0 || cls == 6) : ((s > 0 && cls == 6) || (s < 0 && cls == 26));
      if (try_it) {
        const int c = counted(a, make_planloc_cut);
        last_add = c > 0 ? 1 : 0;
        if (c > 0) {
          gen->cand_list[r] = 1;
          stats->n_planloc += c;
          if (a->reserved > 0) *a->nns += c;
          continue;
        }
      }
    }
    if (room(a) >= 1) {
      int row_arg = r;
      if (nbin == nnz && amax > 1e6 && amin > 1e3) {
        a->b /= 100;
        for (int e = 0; e < nnz; ++e) rval[e] /= 100;
        row_arg = -1;
      }
      a->row = row_arg;
      if ((level & kCoefRed) && 2 * nnz <= bufs->dbuf_cap && counted(a, check_reduced_row_cut) > 0) {
        gen->cand_list[r] = 1;
        continue;
      }
      if (counted(a, try_cut_no_cov) > 0) {
        gen->cand_list[r] = 1;
        continue;
      }
    }
    if (room(a) >= 1 && nbin < nnz && !(class_in(cls, {2, 5, 6, 23, 26}) && gub_found >= 10)) {
      // Both readings of a two-sided row separate on a copy of the row.
      const bool copy = two_sided && 2 * nnz + 2 <= std::min(bufs->ibuf_cap, bufs->dbuf_cap) / 2;
      const double b0 = a->b;
      for (int sigma = 1; sigma >= -1; sigma -= 2) {
        if (sigma < 0) {
          if (!copy) break;
          for (int e = 0; e < nnz; ++e) rval[e] = -rval[e];
          a->b = -b0;
        }
        a->sign = sigma;
        if (gen_knapsack_cov(a) == 0 && a->nnz > 0) bnb_vqlice2(a);
        if (!copy) break;
        if (sc->cand_sense != 0 && sc->cand_viol >= a->eff) break;
      }
      if (copy && !(sc->cand_sense != 0 && sc->cand_viol >= a->eff)) {
        last_add = 2;
        continue;
      }
    }
    if (sc->cand_sense != 0 && sc->cand_viol >= a->eff) {
      gen->cand_list[r] = 1;
      last_add = bnb_add_cut(ctx, a->left, sc->cand_sense, sc->cand_nnz, sc->cand_ind, sc->cand_val, sc->cand_rhs,
                             ctx->zero_tol, a->ncut, 0, gen->row_rhs, 0, sc->cand_tag);
      if (last_add == 1)
        if (int32_t *c = cut_stats_counter_of_tag(stats, sc->cand_tag)) ++*c;
    }
  }
  if (lp.col_flags)
    for (int j = 0; j < n; ++j) lp.col_flags[j] &= ~LPD_COL_GUB;

  if (last_add != -1) {
    if (level & kFlow) {
      if (int c = counted(a, check_bcover_rows); c > 0) {
        stats->n_coef += c;
        result = 1;
      }
    }
    if (level & kDisagg) {
      a->mode = 1;
      int c = 0;
      if (!a->eff_lowered) c = counted(a, find_implied_bound_cuts);
      if (c > 0 && a->reserved > 0) *a->nns += c;
      if (*a->err) goto end;
      counted(a, find_gen_disagg_cuts);
      ndisagg_rows = counted(a, find_disagg_cuts);
      a->mode = 0;
      c = counted(a, find_implied_bound_cuts);
      if (c > 0 && a->reserved > 0) *a->nns += c;
      if (*a->err) {
        result = 0;
        goto end;
      }
    }
    if ((level & kFlow) && gen->fs_count >= 1) {
      const int c = counted(a, find_pure_FS_cuts);
      if (a->reserved > 0) *a->nns += c;
      if (a->npasses < 3 && c < 3) gen->fs_live = 0;
      if (*a->err) {
        result = 0;
        goto end;
      }
    }
    find_mixed_cuts(a);
    int outcome = 0;
    if (*a->ncut - ndisagg_rows < 500) {
      const int a0 = *a->ncut;
      const int h = a0 > 200 ? 5 : -1;
      int k = agg_start == 0 ? -1 : 0, j = 0, t = 0, agg = a->agg_limit;
      for (;;) {
        find_mixed_agg_cuts(a, k, &agg, t, h, &outcome);
        if (k >= 3) break;
        const int c = *a->ncut;
        if (c - ndisagg_rows < 5 || (j == 0 && c == a0)) {
          if (k < 0) break;
        } else if (10 * a->min_eff <= a->eff || k != 0 || c - ndisagg_rows >= 10) {
          break;
        }
        t = 1 - t;
        k += (agg == 0 && k == 0) ? 2 : 1;
        if (*a->err) {
          result = 0;
          goto end;
        }
        ++j;
      }
      if (outcome > 0 && ctx->agg_effort < 50) ctx->agg_effort *= 2;
      if (outcome < 0 && ctx->agg_effort > 10) ctx->agg_effort /= 2;
    }
  }
  if ((level & kDisagg) && !a->eff_lowered) {
    a->mode = 1;
    counted(a, find_gen_disagg_cuts);
  }
  // Column bound disaggregation on the implied-bound references.
  if ((level & kDisagg) && gen->col_ivb_coef && gen->col_ivb && lp.col_flags) {
    const double *x = a->x;
    for (int j = 0; j < n; ++j) {
      if (lp.col_flags[j] & 0x1000) continue;
      const double c = gen->col_ivb_coef[j];
      const int ref = gen->col_ivb[j];
      if (!(c > 0) || lb[j] != 0 || ref < 1) continue;
      const int k = ref - 1;
      const bool comp = k >= n;
      const int bcol = comp ? k - n : k;
      if (bcol < 0 || bcol >= n || lb[bcol] != 0 || ub[bcol] != 1) continue;
      const double y = comp ? 1 - x[bcol] : x[bcol];
      if (!(x[j] + a->eff < c * y)) continue;
      int ind[2];
      double val[2];
      const double cb = comp ? -c : c, rhs = comp ? -c : 0;
      if (bcol < j)
        ind[0] = bcol, val[0] = cb, ind[1] = j, val[1] = -1;
      else
        ind[0] = j, val[0] = -1, ind[1] = bcol, val[1] = cb;
      if (bnb_add_cut(ctx, a->left, 1, 2, ind, val, rhs, ctx->zero_tol, a->ncut, 0, nullptr, 0, "DISAGG") != 1) break;
      ++stats->n_disagg;
    }
  }
end:
  if (*a->ncut != 0 && lp.col_flags)
    for (int j = 0; j < n; ++j) lp.col_flags[j] &= ~0x1000;
  if (gen->row_mark)
    for (int i = 0; i < m; ++i) gen->row_mark[i] &= ~(4 | 8);
  a->eff = cur_eff;
  (void)last_row_pos;
  return result;
}
