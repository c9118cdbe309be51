// The one door through which every cut generator of the search hands a cut
// row to the working model's pool: it applies the caller's cap and the row
// room of the basis pool, turns a one-variable cut on an integer column at
// the root into a bound change, marks the slack of an all-integer cut as an
// integer variable, and labels the stored cut with its class and flags.
#include <cmath>
#include <cstring>

#include "bnb/bnb_context.h"
#include "bnb/cut_pool.h"
#include "bnb/cuts/cut_loop.h"
#include "bnb/lmat.h"
#include "bnb/tree/tree.h"
#include "clib/base/model.h"

namespace {

struct TagClass {
  const char *tag;
  unsigned char code;
};
constexpr TagClass kTags[] = {
    {"GUB", 1},     {"CLIQUE", 1},   {"CLIQUE2", 1}, {"FLOS", 2},  {"FLOW", 2},     {"FLOWC", 2},
    {"LIFT", 3},    {"PLANLOC", 4},  {"DISAGG", 5},  {"GMRY", 7},  {"GMRY RU", 7},  {"GMRY RD", 7},
    {"COFR", 8},    {"GCDC", 9},     {"OBJCUT", 10}, {"BOBJ", 10}, {"OBJ", 10},     {"OBJCUT2", 10},
    {"MIGC", 12},   {"COV", 13},     {"KCOVER", 13}, {"ONEBIN", 14}, {"BINROW", 15}, {"BRANCH", 16},
    {"SB", 17},     {"HEU", 18},     {"CARD", 19},   {"ENUM", 19}, {"WH", 20},      {"GLB", 21},
    {"FLOP", 22},   {"IBOU", 23},    {"SOFTKNAP", 24}, {"LPROUND", 25}, {"PERSPECTIVE", 26}};

// A coefficient counts as integral when it is within zero_tol of a whole
// number that fits a 32-bit int.
bool integral_coef(double a, double zero_tol) {
  const double m = std::fabs(a);
  if (!(m + 0.5 < 2147483648.0)) return false;
  return std::fabs(std::trunc(m + 0.5) - m) < zero_tol;
}

// Rounds t away from zero by e and truncates toward zero; false when the
// result does not fit a 32-bit int.
bool round_bound(double t, double e, bool up_side, int *r) {
  const double v = up_side ? (t >= 0 ? t + e : t - e) : (t > 0 ? t + e : t - e);
  const double q = std::trunc(v);
  if (!(q >= -2147483646.0 && q <= 2147483645.0)) return false;
  *r = (int)q;
  return true;
}

// Bound path of a one-variable cut on integer column j: 2 when handled,
// 0 when the cut goes on as a row, 2015 when the model change failed.
int one_variable_bound(BnbContext *ctx, int sense, int j, double a, double rhs, double *row_adjust) {
  Model *m = ctx->model;
  const int k = ctx->ip.int_index[j];
  double *lb = m->padL, *ub = m->padU;
  const double t = rhs / a;
  const double e = std::max(1e-6, ctx->feas_tol);
  int r = 0;
  int infeasible = 0;
  if (sense * a > 0) {
    if (!round_bound(t, e, true, &r)) return 0;
    if (ub[j] > r && r >= lb[j]) {
      NodeModification ch{ctx->ip.int_ub[k], r, j, 0, MOD_INT_UB};
      if (upperbound_apply(&ch, ctx, 0, 0, &infeasible)) return 2015;
      ub[j] = ctx->ip.int_ub[k];
      if (ctx->ip.int_lb[k] == ctx->ip.int_ub[k]) ++ctx->n_fixed_ints;
    }
  } else {
    if (!round_bound(t, e, false, &r)) return 0;
    if (r <= ub[j] && r > lb[j]) {
      NodeModification ch{ctx->ip.int_lb[k], r, j, 0, MOD_INT_LB};
      if (lowerbound_apply(&ch, ctx, 0, 0, &infeasible)) return 2015;
      lb[j] = ctx->ip.int_lb[k];
      if (ctx->ip.int_lb[k] == ctx->ip.int_ub[k]) ++ctx->n_fixed_ints;
    }
  }
  if (ctx->ip.int_lb[k] == ctx->ip.int_ub[k]) {
    // The fixed column leaves the caller's per-row values.
    const double v = lb[j];
    if (const lmat *A = ctx->lp.acol) {
      for (int p = A->adjlist[j]; p < A->adjlist[j + 1]; ++p) {
        const int i = A->ind[p] < 0 ? ~A->ind[p] : A->ind[p];
        row_adjust[i] -= A->val[p] * v;
      }
    } else if (m->paiAcols && m->panAcols) {
      for (int p = m->paiAcols[j]; p < m->paiAcols[j] + m->panAcols[j]; ++p)
        if (m->paiArows[p] < ctx->lp.nrows) row_adjust[m->paiArows[p]] -= m->padAcoef[p] * v;
    }
  }
  return 2;
}

}  // namespace

unsigned char cut_class_of_tag(const char *tag) {
  if (!tag) return 0;
  for (const TagClass &t : kTags)
    if (std::strcmp(t.tag, tag) == 0) return t.code;
  return 0;
}

int bnb_add_cut(BnbContext *ctx, int max_cuts, int sense, int nnz, const int *ind, const double *val, double rhs,
                double drop_tol, int *ncuts, int keep_small, double *row_adjust, int basis_cut, const char *tag) {
  if (!ctx || !ctx->model || !ncuts || nnz < 0 || (nnz > 0 && (!ind || !val)) || !std::isfinite(rhs)) return -1;
  Model *m = ctx->model;
  const int ncols = ctx->lp.ncols;
  for (int e = 0; e < nnz; ++e)
    if (ind[e] < 0 || ind[e] >= ncols || ind[e] >= m->nVars) return -1;
  int k = 0;
  VQgetCutsInfo(m, &k, nullptr);
  VQcheckFreeSpaceCutpool(m, nnz);
  if (*ncuts >= max_cuts) return -1;
  const double zt = ctx->zero_tol;
  int n_kept = 0, n_integral = 0, n_binary = 0, j1 = -1;
  double a_min = 1.0, a1 = 0;
  bool first = true;
  for (int e = 0; e < nnz; ++e) {
    const double a = val[e];
    if (!(std::fabs(a) > drop_tol)) continue;
    ++n_kept;
    a_min = first ? std::fabs(a) : std::min(a_min, std::fabs(a));
    first = false;
    j1 = ind[e];
    a1 = a;
    const int ik = ctx->ip.int_index ? ctx->ip.int_index[ind[e]] : -1;
    if (ik >= 0) {
      if (integral_coef(a, zt)) ++n_integral;
      if (m->padL && m->padU && m->padL[ind[e]] == 0.0 && m->padU[ind[e]] == 1.0) ++n_binary;
    }
  }
  if (std::fabs(rhs) < a_min * zt) rhs = 0;
  const double arhs = std::fabs(rhs);
  const bool all_integer =
      n_integral == n_kept && arhs < 1e7 && std::fabs(arhs - std::trunc(arhs + 0.5)) < 10 * zt;
  if (basis_cut) {
    ++ctx->nbasis_cuts;
    ctx->nbasis_cut_nnz += n_kept;
  }
  if (n_kept == 0) return 2;
  if (n_kept == 1 && ctx->cut_node_depth == 0 && row_adjust && ctx->ip.int_index && ctx->ip.int_index[j1] >= 0 &&
      m->padL && m->padU) {
    const int rc = one_variable_bound(ctx, sense, j1, a1, rhs, row_adjust);
    if (rc) return rc;
  }
  VQgetCutsInfo(m, &k, nullptr);
  const int64_t R = (int64_t)ctx->lp.nrows + k;
  if (ctx->basis_rows_cap != -1) {
    if (R >= ctx->basis_rows_cap) return -1;
    if (R >= ctx->basis_rows_cap - 1 && !(tag && std::strcmp(tag, "OBJ") == 0)) return -1;
  }
  const int64_t slot = (int64_t)ncols + ctx->lp.nrows + k;
  const int32_t *old_map = ctx->ip.int_index;
  if (slot + 1 > 0x7fffff00 || !ipdate_reallocate_var_num(&ctx->ip, (int)slot + 1)) return -1;
  if (ctx->nodes.int_index == old_map) ctx->nodes.int_index = ctx->ip.int_index;
  ctx->ip.int_index[slot] = all_integer ? k : -1;
  const char type = sense < 0 ? 'G' : (sense == 0 ? 'E' : 'L');
  const int beg[2] = {0, nnz};
  if (VQaddCuts(m, 1, nullptr, &type, beg, val, 1e-10, ind, &rhs, keep_small, max_cuts)) return -1;
  unsigned char flags = 0;
  if (basis_cut) flags |= CUT_FLAG_BASIS;
  if (tag && std::strcmp(tag, "CLIQUE") == 0) flags |= CUT_FLAG_CLIQUE;
  if (n_binary == n_kept) flags |= CUT_FLAG_BINARY;
  if (flags) VQsetCutsFlag(m, 1, &k, &flags);
  if (const unsigned char cls = cut_class_of_tag(tag)) VQsetCutsClass(m, 1, &k, &cls);
  ++*ncuts;
  return 1;
}
