// MIP presolve entry, its pass loop and the reduced model, and the checks
// of MIP points against the user's model: bounds, rows, semicontinuous
// columns, set constraints not held as rows, and integrality.
//
// mip_pre builds a working LP of the input model, runs the reduction passes
// over it while they shrink the model, writes every reduction that changes
// how a point maps back on the undo stack, and builds the reduced model
// whose points mip_undo_pre_stack maps back.
#include "pnplib/mip_pre.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bnb/bandb_pam.h"
#include "bnb/cgraph.h"
#include "bnb/lpdata.h"
#include "clib/base/model.h"
#include "clib/base/solve_services.h"
#include "pnplib/mipeli.h"
#include "pnplib/mippresl.h"
#include "pnplib/poststack.h"
#include "varko.h"

int bnb_timelapsed(Model *model, lt_time start, int location, int flag, double time_limit);

namespace {

// Working data of one run; frees what it holds on every path.
struct PreRun {
  lpdata lp{};
  bool lp_built = false;
  std::vector<double> obj;
  std::vector<int> col_nnz;
  std::vector<char> int_mark, bin_mark;
  std::vector<double> orig_lb, orig_ub;
  MipPresolveContext ctx{};
  MipPresolveStats stats{};
  cgraph *graph = nullptr;
  ~PreRun() {
    if (lp_built) lpdata_delete(&lp);
    cgraph_destroy(&graph);
  }
};

// Quadratic terms that all lie in the objective: such a model is presolved
// with the passes that never read the objective (fixed columns, empty and
// redundant rows), and its terms are carried into the reduced model.
bool objective_only_quadratic(const Model *m) {
  if (m->nQCnnz <= 0) return false;
  if (!m->paiQCrows) return false;
  for (int k = 0; k < m->nQCnnz; ++k)
    if (m->paiQCrows[k] != -1) return false;
  return true;
}

bool unsupported(const Model *m) {
  return (m->nQCnnz > 0 && !objective_only_quadratic(m)) || m->nNLPnnz > 0 || m->nNLPobj > 0 || m->nCones > 0 ||
         m->nPOSD > 0 || m->nSC > 0 || m->nSETS > 0;
}

// Level bits whose passes reason with the objective or substitute columns
// (dual fixing, singleton and doubleton substitution, implied integers,
// the eliminator): off while quadratic terms are present, since they read
// only the linear costs and cannot rewrite the quadratic terms.
constexpr int kObjectiveLevelBits = 2 | 16;

// The objective's quadratic terms over the reduced columns. Terms on
// removed (fixed) columns move into the linear costs c (reduced numbering)
// and the constant: a diagonal term q contributes q v^2 / 2, an
// off-diagonal one q v w, or q v times the surviving column. 0, or 2015
// when a term names a removed column that is not fixed.
int reduce_objective_terms(const Model *model, const MipPresolveContext &ctx, const std::vector<int> &cnew,
                           std::vector<double> &c, double *obj_const, std::vector<int> &r1, std::vector<int> &k1,
                           std::vector<int> &k2, std::vector<double> &q) {
  const int n = ctx.ncols;
  for (int t = 0; t < model->nQCnnz; ++t) {
    const int K = model->paiQCcols1[t], L = model->paiQCcols2[t];
    const double v = model->padQCcoef[t];
    if (K < 0 || K >= n || L < 0 || L >= n || model->paiQCrows[t] != -1) return 2015;
    const bool kr = cnew[K] < 0, lr = cnew[L] < 0;
    if ((kr && ctx.col_lb[K] != ctx.col_ub[K]) || (lr && ctx.col_lb[L] != ctx.col_ub[L])) return 2015;
    const double vk = ctx.col_lb[K], vl = ctx.col_lb[L];
    if (kr && lr) {
      *obj_const += K == L ? 0.5 * v * vk * vk : v * vk * vl;
    } else if (kr) {
      c[cnew[L]] += v * vk;
    } else if (lr) {
      c[cnew[K]] += v * vl;
    } else if (v != 0.0) {
      r1.push_back(-1);
      k1.push_back(cnew[K]);
      k2.push_back(cnew[L]);
      q.push_back(v);
    }
  }
  return 0;
}

}  // namespace

int print_newsize(MipPresolveContext *ctx, MipPresolveStats *stats, const char *tag, int pass, int print) {
  Model *m = stats->model;
  for (int j = 0; j < ctx->lp->ncols; ++j)
    if (ctx->col_nnz[j] >= 0 && ctx->int_mark[j] && !ctx->bin_mark[j] && ctx->col_lb[j] == 0 &&
        ctx->col_ub[j] == 1) {
      ctx->bin_mark[j] = 1;
      stats->bins_left++;
    }
  if (print && m && m->logFunc)
    VQlogmod(m, 1, "\n %s      %6u     %6u     %8u    %6u   %6u ", tag, static_cast<unsigned>(stats->rows_left),
             static_cast<unsigned>(stats->cols_left), static_cast<unsigned>(stats->nnz_left),
             static_cast<unsigned>(stats->ints_left), static_cast<unsigned>(stats->bins_left));
  (void)pass;
  const int r = bnb_timelapsed(m, ctx->start_time, 12, 0, ctx->time_limit);
  if (r > 0) return kPreTimeLimit;
  if (r < 0) return kPreInterrupt;
  return 0;
}

void print_banner_pre(Model *model) {
  if (model && model->logFunc)
    VQlogmod(model, 1, "\n\ntpre       ncons      nvars         nnzA      nint     nbin   ");
}

// The opening work of the first loop call: integer columns with huge
// bounds become continuous, fixed columns leave, huge costs fix or prove
// unboundedness.
static int mip_pre_loop_prepare(MipPresolveContext *ctx, MipPresolveStats *stats) {
  lpdata *lp = ctx->lp;
  poststack *ps = ctx->ps;
  const int sense = lp->obj_sense;
  for (int j = 0; j < lp->ncols; ++j) {
    if (ctx->col_nnz[j] < 0) continue;
    double &l = ctx->col_lb[j], &u = ctx->col_ub[j];
    if (l > u + ctx->feas_tol) return kPreInfeasible;
    if (std::fabs(u - l) < ctx->zero_tol) {
      if (u != l) mip_set_col_ub(ctx, j, l);
      const int ok = ctx->int_mark[j] ? remove_fixe_int(ctx, ps, j, stats, 1, 0) : remove_fixe_cont(ctx, ps, j, stats);
      if (!ok) return kPreNoRoom;
      continue;
    }
    if (ctx->int_mark[j] && (l >= 1e8 || u <= -1e8)) {
      ctx->int_mark[j] = 0;
      stats->ints_left--;
      if (ctx->bin_mark[j]) {
        ctx->bin_mark[j] = 0;
        stats->bins_left--;
      }
      continue;
    }
    const double c = ctx->obj[j];
    const bool quadratic = lp->col_flags && (lp->col_flags[j] & LPD_COL_NONLINEAR);
    if (!quadratic && std::fabs(c) * 1e-8 >= 1e30) {
      const double s = c * sense;
      if (s > 0 && l > -2147483646.0) {
        if (l == 0) {
          mip_set_col_ub(ctx, j, 0.0);
          const int ok = ctx->int_mark[j] ? remove_fixe_int(ctx, ps, j, stats, 1, 0) : remove_fixe_cont(ctx, ps, j, stats);
          if (!ok) return kPreNoRoom;
        }
      } else if (s < 0 && u < 2147483645.0) {
        if (u == 0) {
          mip_set_col_lb(ctx, j, 0.0);
          const int ok = ctx->int_mark[j] ? remove_fixe_int(ctx, ps, j, stats, 1, 0) : remove_fixe_cont(ctx, ps, j, stats);
          if (!ok) return kPreNoRoom;
        }
      } else {
        return kPreUnbounded;
      }
    }
  }
  return 0;
}

static int mip_pre_passes(MipPresolveContext *ctx, MipPresolveStats *stats, int level, int print, int first) {
  lpdata *lp = ctx->lp;
  int changed = 0;
  if (first) {
    const int r = mip_pre_loop_prepare(ctx, stats);
    if (r) return r;
  }
  // Each pass classifies the rows (removing fixed columns), deletes the
  // empty and redundant ones and fixes the columns of forcing rows; the
  // reductions of the later presolve passes plug in here. A pass that
  // removes fewer than 10 rows and 10 columns does not buy another one.
  for (int pass = 0; pass < 1000; ++pass) {
    const int rows0 = stats->rows_left, cols0 = stats->cols_left;
    int st = 0;
    if (mip_rowclass(ctx, ctx->ps, stats, &st)) return kPreNoRoom;
    if (st < 0) return kPreInfeasible;
    for (int i = 0; i < lp->nrows; ++i)
      if (!(lp->row_flags[i] & LPD_ROW_REMOVED) && lp->row_class[i] == 10) {
        const int r = delete_row(i, ctx, stats);
        if (r < 0 || r > 2) return r;
      }
    if (level & 2)
      for (int i = 0; i < lp->nrows; ++i) {
        const int r = mip_check_if_force_row(ctx, ctx->ps, stats, i);
        if (r == 3) return kPreNoRoom;
      }
    if ((level & 2)) {
      // Singleton rows and columns, doubletons and short-row propagation.
      const int r = mip_simple_pass(ctx, stats);
      if (r < 0 || r > 2) return r;
    }
    if (mip_rowclass(ctx, ctx->ps, stats, &st)) return kPreNoRoom;
    if (st < 0) return kPreInfeasible;
    for (int i = 0; i < lp->nrows; ++i)
      if (!(lp->row_flags[i] & LPD_ROW_REMOVED) && lp->row_class[i] == 10) delete_row(i, ctx, stats);
    const bool productive = stats->rows_left != rows0 || stats->cols_left != cols0;
    if (productive) {
      changed = 1;
      const int r = print_newsize(ctx, stats, "sp1", 2, print);
      if (r) return r;
    } else {
      const int r = bnb_timelapsed(stats->model, ctx->start_time, 12, 0, ctx->time_limit);
      if (r > 0) return kPreTimeLimit;
      if (r < 0) return kPreInterrupt;
    }
    if (rows0 - stats->rows_left < 10 && cols0 - stats->cols_left < 10) break;
  }
  return changed;
}

// The loop's sweeps: the simple passes until they stop shrinking the model,
// then (first sweep) the implied-integer scan, then the column eliminator;
// a productive eliminator buys another sweep.
int mip_pre_loop(MipPresolveContext *ctx, MipPresolveStats *stats, int level, int print, int first) {
  lpdata *lp = ctx->lp;
  int changed = 0;
  for (int sweep = 0; sweep < 4; ++sweep) {
    int r = mip_pre_passes(ctx, stats, level, print, first && sweep == 0);
    if (r < 0 || r > 2) return r;
    changed |= r;
    bool more = false;
    if (first && sweep == 0 && (level & 2)) {
      r = mip_find_ints_scale(ctx, ctx->ps, stats, 1);
      if (r == kPreNoRoom) return kPreNoRoom;
      if (r < 0) return kPreInfeasible;
      if (r > 0) {
        changed = 1;
        r = print_newsize(ctx, stats, "spi", 2, print);
        if (r) return r;
      }
    }
    if (level & 2) {
      // Complementary binary pairs x_a + x_b = 1 (or x_a = x_b) leave in one
      // batch.
      const int rows0 = stats->rows_left;
      r = mip_gub_doubleton_pass(ctx, stats);
      if (r == kPreNoRoom) return kPreNoRoom;
      if (r == 1) {
        changed = 1;
        r = print_newsize(ctx, stats, "sp3", 256, print);
        if (r) return r;
        more = rows0 - stats->rows_left >= 10;
      }
    }
    if (level & 16) {
      const int rows0 = stats->rows_left, cols0 = stats->cols_left;
      int infeasible = 0, time_status = 0;
      const bool few_ints = stats->ints_left * 10 < stats->cols_left;
      r = mip_eliminator(ctx, stats, sweep == 0 ? 0 : 1, ctx->elim_fill, few_ints, &infeasible, &time_status);
      if (infeasible) return kPreInfeasible;
      if (time_status) return time_status;
      if (r == kPreNoRoom) return kPreNoRoom;
      if (r == 1) {
        changed = 1;
        int st = 0;
        if (mip_rowclass(ctx, ctx->ps, stats, &st)) return kPreNoRoom;
        if (st < 0) return kPreInfeasible;
        for (int i = 0; i < lp->nrows; ++i)
          if (!(lp->row_flags[i] & LPD_ROW_REMOVED) && lp->row_class[i] == 10) delete_row(i, ctx, stats);
        r = print_newsize(ctx, stats, "eli", 16, print);
        if (r) return r;
        more = rows0 - stats->rows_left >= 10 || cols0 - stats->cols_left >= 10;
      }
    }
    if (!more) break;
  }
  if (changed && check_for_zero_coefs(ctx, ctx->ps, stats, 1000, 10) > 0) {
    int st = 0;
    if (mip_rowclass(ctx, ctx->ps, stats, &st)) return kPreNoRoom;
    if (st < 0) return kPreInfeasible;
  }
  return changed;
}

namespace {

bool push_orig_bound(poststack *ps, int j, bool upper, double old_v) {
  int *pi = get_post_stack_ispace(ps, 2);
  if (!pi) return false;
  double *pr = get_post_stack_rspace(ps, 1);
  if (!pr) {
    release_post_stack_ispace(ps, 2);
    return false;
  }
  pr[0] = old_v;
  pi[0] = upper ? ~j : j;
  pi[1] = POST_ORIG_BOUND;
  return true;
}

// Writes the tightened bounds of the working LP into the input model with
// records that restore them; false when the stack cannot grow (the bounds
// written so far are then put back).
bool write_bounds_into_model(PreRun &run, Model *model, poststack *ps) {
  const int n = run.ctx.ncols;
  for (int j = 0; j < n; ++j) {
    double l = run.ctx.col_lb[j], u = run.ctx.col_ub[j];
    if (l > run.orig_lb[j]) {
      if (!push_orig_bound(ps, j, false, run.orig_lb[j])) return false;
      VQmodifyLowerBounds(model, 1, &j, &l);
    }
    if (u < run.orig_ub[j]) {
      if (!push_orig_bound(ps, j, true, run.orig_ub[j])) return false;
      VQmodifyUpperBounds(model, 1, &j, &u);
    }
  }
  return true;
}

// Builds the reduced model from the live rows and columns of the working
// LP and pushes the column map. Returns 0 or an error code; *outcome 0 (the
// input model keeps the tightened bounds), 1 (reduced model) or 3 (every
// column removed).
int setup_red_model(PreRun &run, Model *model, poststack *ps, Model **red_out, int *outcome) {
  MipPresolveContext &ctx = run.ctx;
  lpdata &lp = run.lp;
  const int n = ctx.ncols, m = ctx.nrows;
  *outcome = 0;
  std::vector<int> cmap, rnew(static_cast<size_t>(m), -1);
  for (int j = 0; j < n; ++j)
    if (ctx.col_nnz[j] >= 0) cmap.push_back(j);
  int nr = 0;
  for (int i = 0; i < m; ++i)
    if (!(lp.row_flags[i] & LPD_ROW_REMOVED)) rnew[i] = nr++;
  const int nc = static_cast<int>(cmap.size());
  ps->objconst = lp.obj_const;
  if (nc == 0) {
    *outcome = 3;
    ps->nred = 0;
    return 0;
  }
  if (nc == n && nr == m && !ctx.changed && ps->ilen == 0) {
    // Nothing left the model: at most bounds moved, which go into the
    // input model itself.
    if (!write_bounds_into_model(run, model, ps)) {
      mip_pre_restore_model(ps, model);
      return 2001;
    }
    return 0;
  }
  std::vector<int> beg(static_cast<size_t>(nc) + 1, 0), rows;
  std::vector<double> vals, c(static_cast<size_t>(nc)), lb(static_cast<size_t>(nc)), ub(static_cast<size_t>(nc)),
      rhs(static_cast<size_t>(std::max(nr, 1)));
  std::string types(static_cast<size_t>(std::max(nr, 1)), 'L'), vtypes(static_cast<size_t>(nc), 'C');
  for (int i = 0; i < m; ++i) {
    if (rnew[i] < 0) continue;
    rhs[rnew[i]] = ctx.rhs[i];
    const int t = lp.row_sense[i];
    types[rnew[i]] = t == 0 ? 'E' : t == 1 ? 'L' : t == -1 ? 'G' : 'N';
  }
  double obj_const = lp.obj_const;
  std::vector<int> cnew(static_cast<size_t>(n), -1);
  for (int k = 0; k < nc; ++k) cnew[cmap[k]] = k;
  for (int k = 0; k < nc; ++k) {
    const int j = cmap[k];
    const lmat *A = lp.acol;
    c[k] = ctx.obj[j];
    lb[k] = ctx.col_lb[j];
    ub[k] = ctx.col_ub[j];
    // An integer column of range two, [N, N + 1], becomes the binary
    // x - N; columns of nonlinear terms keep their values.
    const double N = lb[k];
    const bool shift = ctx.int_mark[j] && N != 0 && ub[k] == N + 1 && std::fabs(N) < 2147483645.0 &&
                       N == std::floor(N) && !(lp.col_flags && (lp.col_flags[j] & LPD_COL_NONLINEAR));
    if (shift && !store_post_bound_move(j, ps, &ctx, N)) return 2001;
    for (int p = A->adjlist[j]; p < A->adjlist[j + 1]; ++p) {
      const int i = A->ind[p] < 0 ? ~A->ind[p] : A->ind[p];
      if (A->val[p] == 0.0 || i >= m || rnew[i] < 0) continue;
      rows.push_back(rnew[i]);
      vals.push_back(A->val[p]);
      if (shift) rhs[rnew[i]] -= A->val[p] * N;
    }
    beg[k + 1] = static_cast<int>(rows.size());
    if (shift) {
      obj_const += N * c[k];
      lb[k] = 0;
      ub[k] = 1;
    }
    if (ctx.int_mark[j]) vtypes[k] = lb[k] == 0 && ub[k] == 1 ? 'B' : 'I';
  }
  std::vector<int> qrows, qc1, qc2;
  std::vector<double> qv;
  if (model->nQCnnz > 0) {
    const int qrc = reduce_objective_terms(model, ctx, cnew, c, &obj_const, qrows, qc1, qc2, qv);
    if (qrc) return qrc;
  }
  ps->objconst = obj_const;
  if (rows.empty()) {
    rows.push_back(0);
    vals.push_back(0.0);
  }
  int err = 0;
  Model *red = VQcreateModel(model->env, &err);
  if (!red) return err ? err : 2001;
  err = VQloadLPData(red, nr, nc, lp.obj_sense, obj_const, c.data(), rhs.data(), types.data(), beg[nc],
                     beg.data(), nullptr, vals.data(), rows.data(), lb.data(), ub.data());
  if (!err) err = VQloadVarType(red, vtypes.data());
  if (!err && !qv.empty())
    err = VQloadQCData(red, static_cast<int>(qv.size()), qrows.data(), qc1.data(), qc2.data(), qv.data());
  if (!err) err = VQcopyAllPam(model, red);
  if (!err) err = mip_pre_install_bridges(model, red);
  int *pi = err ? nullptr : get_post_stack_ispace(ps, nc + 2);
  if (!err && !pi) err = 2001;
  if (err) {
    // A failed build leaves no half-built model behind.
    VQdeleteModel(&red);
    return err == 2001 ? 2001 : 2015;
  }
  std::copy(cmap.begin(), cmap.end(), pi);
  pi[nc] = nc;
  pi[nc + 1] = POST_COL_MAP;
  ps->nred = nc;
  ps->red_ncols = nc;
  ps->red_nrows = nr;
  ps->pre_ncols = n;
  red->logFunc = model->logFunc;
  red->userLogFunc = model->userLogFunc;
  red->logData = model->logData;
  red->root_model = model->root_model ? model->root_model : model;
  red->pre_parent = model;
  red->pre_stack = ps;
  if (model->padMIPStart || model->padPrimalStart) {
    const double *x0 = model->padMIPStart ? model->padMIPStart : model->padPrimalStart;
    std::vector<double> xr(static_cast<size_t>(nc));
    if (mip_map_into_reduced(ps, x0, xr.data()) == 0) VQloadMIPVarStartPoint(red, xr.data());
  }
  *red_out = red;
  *outcome = 1;
  return 0;
}

// A model whose every column presolve removed has its solution on the
// stack: it goes into the MIP solution record when it beats what is there.
void install_presolved_point(Model *model, poststack *ps, double feas_tol, double int_tol) {
  MIPSolutionRecord *rec = model->mipsol;
  if (!rec || !rec->padX || model->nVars <= 0) return;
  std::vector<double> x(static_cast<size_t>(model->nVars), 0.0);
  int err = 0;
  mip_undo_pre_stack(ps, nullptr, x.data(), nullptr, &err);
  if (err) return;
  double pinf = 0, intpinf = 0;
  int eval_err = 0;
  if (!mip_point_infeas(model, x.data(), &pinf, &intpinf, &eval_err) || eval_err || pinf > feas_tol ||
      intpinf > int_tol)
    return;
  int nerr = 0;
  const double f = VQcalObjective(model, x.data(), &nerr);
  if (nerr) return;
  const int sense = model->nObjSense < 0 ? -1 : 1;
  if (rec->MIPstatus == VQ_STATUS_FEASIBLE && sense * f >= sense * rec->dObj) return;
  std::copy(x.begin(), x.end(), rec->padX);
  rec->dObj = f;
  rec->MIPstatus = VQ_STATUS_FEASIBLE;
}

}  // namespace

int mip_pre(Model *model, Model **work_model, poststack *stack, int level, int elim_fill, int pre_print_level,
            double time_limit, double cutoff, int *result, int cutoff_flag, void *cgraph_in, cgraph **graph,
            int main_solve,
            int, const lt_time *start_time, int) {
  if (result) *result = kMipPreUnchanged;
  if (work_model) *work_model = model;
  if (graph) *graph = nullptr;
  if (!model) return 2010;
  if (!result) return 2010;
  if (level == 0 || model->nVars <= 0 || unsupported(model) || !model->BandBPam) return 0;
  poststack local{};
  poststack *ps = stack ? stack : &local;
  const lt_time t0 = lt_get_cputime();
  MIPSolutionRecord *rec = model->mipsol;
  const int entry_status = rec ? rec->MIPstatus : 0;
  const double entry_obj = rec ? rec->dObj : 0.0;
  const int print = model->logFunc ? pre_print_level : 0;

  PreRun run;
  BandBPam *pam = model->BandBPam;
  const double zero_tol = pam->zero_tol > 0 ? pam->zero_tol : 1e-10;
  const double feas_tol = pam->feas_tol > 0 ? pam->feas_tol : 1e-7;
  const double int_tol = pam->mip_inttol > 0 ? pam->mip_inttol : 1e-6;
  if (model->nQCnnz > 0) level &= ~kObjectiveLevelBits;
  int rc = 0;
  int outcome = 0;
  try {
    const int n = model->nVars, m = model->nCons;
    rc = lpdata_allocate(model, 1, 1, &run.lp, 0, 0, zero_tol / 100, 0, 0, 0);
    if (rc) return rc;
    run.lp_built = true;
    lpdata &lp = run.lp;
    if (!lp.acol || !lp.arow || !lp.row_nterms || !lp.lb) return 2015;
    run.obj.assign(model->padC ? model->padC : nullptr, model->padC ? model->padC + n : nullptr);
    run.obj.resize(static_cast<size_t>(n), 0.0);
    run.col_nnz.assign(static_cast<size_t>(n), 0);
    run.int_mark.assign(static_cast<size_t>(n), 0);
    run.bin_mark.assign(static_cast<size_t>(n), 0);
    run.orig_lb.assign(lp.lb, lp.lb + n);
    run.orig_ub.assign(lp.ub, lp.ub + n);
    if (!stack || ps->istack == nullptr) {
      if (!allocate_poststack(ps, 3 * (n + m) + 1)) return 2001;
    }
    ps->n = n;
    ps->nred = n;
    ps->model = model;
    ps->col_mark = lp.col_flags;

    MipPresolveContext &ctx = run.ctx;
    ctx.lp = &lp;
    ctx.col_lb = lp.lb;
    ctx.col_ub = lp.ub;
    ctx.rhs = lp.rhs;
    ctx.obj = run.obj.data();
    ctx.col_nnz = run.col_nnz.data();
    ctx.int_mark = run.int_mark.data();
    ctx.bin_mark = run.bin_mark.data();
    ctx.ps = ps;
    ctx.pam = pam;
    ctx.zero_tol = zero_tol;
    ctx.feas_tol = feas_tol;
    ctx.int_tol = int_tol;
    ctx.use_cutoff = cutoff_flag;
    ctx.cutoff_obj = cutoff;
    ctx.main_solve = main_solve;
    ctx.time_limit = time_limit;
    ctx.start_time = start_time ? *start_time : t0;
    ctx.caller_time = start_time;
    ctx.level = level;
    ctx.elim_fill = elim_fill >= 0 ? elim_fill : 100;
    ctx.model = model;
    ctx.ncols = n;
    ctx.nrows = m;
    ctx.changed = lp.n_dropped > 0;
    ctx.probe_enabled = 1;
    MipPresolveStats &stats = run.stats;
    stats.model = model;
    stats.rows_left = m;
    stats.cols_left = n;
    stats.nnz_left = lp.acol->adjlist[lp.acol->nvec];
    for (int j = 0; j < n; ++j) {
      run.col_nnz[j] = lp.acol->adjlist[j + 1] - lp.acol->adjlist[j];
      const char t = model->pszVarTypes ? model->pszVarTypes[j] : 'C';
      if (t != 'C' && t != 0) {
        run.int_mark[j] = 1;
        stats.ints_left++;
      }
    }
    // Conflict graph of the run; known edges come in for the binaries that
    // carry a cost.
    run.graph = cgraph_create(n, n + 100);
    if (!run.graph) return 2001;
    ctx.graph = run.graph;
    int status = 0;
    // Integer columns get integral bounds.
    for (int j = 0; j < n && status == 0; ++j) {
      if (!run.int_mark[j]) continue;
      double &l = lp.lb[j], &u = lp.ub[j];
      if (l > -2147483647.0 && l < 2147483646.0) {
        const double r = std::ceil(l - int_tol);
        if (r - l > zero_tol) l = r;
      }
      if (u < 2147483646.0 && u > -2147483647.0) {
        const double r = std::floor(u + int_tol);
        if (u - r > zero_tol) u = r;
      }
      if (u < l) status = -1;
      if (l == 0 && u == 1) {
        run.bin_mark[j] = 1;
        stats.bins_left++;
      }
    }
    for (int j = 0; j < n && status == 0; ++j)
      if (lp.lb[j] > lp.ub[j] + feas_tol) status = -1;
    if (cgraph_in && status == 0) {
      const cgraph *in = static_cast<const cgraph *>(cgraph_in);
      std::vector<int> keep(static_cast<size_t>(std::max(in->nvars, 0)), -1);
      for (int j = 0; j < std::min(n, in->nvars); ++j)
        if (run.bin_mark[j] && std::fabs(run.obj[j]) >= zero_tol) keep[j] = j;
      cgraph_copy(run.graph, in, keep.data(), 0);
    }
    if (status == 0 && !lpdata_setup_rowbounds2(&lp, model, lp.rhs, 0, lp.lb, lp.ub, nullptr, nullptr, nullptr))
      return 2015;
    if (status == 0 && model->nQCnnz > 0) mip_pre_obj_bound_tightening(&ctx, model);
    for (int j = 0; j < n; ++j)
      if (lp.lb[j] != run.orig_lb[j] || lp.ub[j] != run.orig_ub[j]) ctx.bounds_changed = 1;

    int loop = 0;
    if (status == 0) {
      if (print >= 1) print_banner_pre(model);
      loop = print_newsize(&ctx, &stats, "ini", 0, print);
      if (loop == 0) loop = mip_pre_loop(&ctx, &stats, level, print, 1);
      if ((loop == 1 || loop == 2) && (level & 128) && check_gub_in_obj(&ctx, &stats) > 0) {
        ctx.changed = 1;
        if (int r = print_newsize(&ctx, &stats, "spg", 128, print)) loop = r;
      }
      if (print >= 1) VQlogmod(model, 1, "\n\n");
    }
    if (status == 0) {
      if (loop == kPreInterrupt) {
        rc = 2023;
      } else if (loop == kPreTimeLimit) {
        if (!main_solve) rc = 2017;
        // A main solve goes on with the input model.
        ps->ilen = ps->rlen = 0;
        ctx.changed = 0;
        ctx.bounds_changed = 0;
        loop = -100;
      } else if (loop == kPreNoRoom) {
        rc = 2001;
      } else if (loop == kPreUnbounded) {
        status = -2;
      } else if (loop < 0) {
        status = -1;
      }
    }
    if (!rc && status == 0 && loop != -100 &&
        (loop > 0 || ctx.changed || ctx.bounds_changed || ps->ilen > 0)) {
      Model *red = nullptr;
      if (main_solve && scale_cont_cols(&ctx, ps, &stats) > 2) rc = 2001;
      if (!rc) rc = setup_red_model(run, model, ps, &red, &outcome);
      if (!rc && outcome == 1) {
        if (stack && work_model) {
          *work_model = red;
        } else {
          // A caller without a stack cannot map points back: it keeps its
          // own model.
          VQdeleteModel(&red);
          outcome = 0;
        }
      }
      if (!rc && outcome == 3) install_presolved_point(model, ps, feas_tol, int_tol);
    }
    // The search gets the graph over the columns of the model it searches.
    if (!rc && status == 0 && graph && cgraph_num_egdes(run.graph) > 10 && (outcome == 0 || outcome == 1)) {
      const bool reduced = outcome == 1 && *work_model != model;
      std::vector<int> map(static_cast<size_t>(n), -1);
      int k = 0;
      for (int j = 0; j < n; ++j)
        if (!reduced || run.col_nnz[j] >= 0) map[j] = k++;
      *graph = cgraph_create(k, (cgraph_num_egdes(run.graph) + 2) / 2);
      if (*graph) cgraph_copy(*graph, run.graph, map.data(), 1);
    }
    if (!rc) *result = status < 0 ? status : outcome;
    if (ps->istack) {
      reallocate_post_istack(ps, ps->ilen + 1);
      reallocate_post_rstack(ps, ps->rlen + 1);
    }
  } catch (const std::bad_alloc &) {
    rc = 2001;
  }
  if (rc && outcome == 0 && ps->ilen > 0 && ps->istack) {
    // Bounds written into the input model go back on every error path.
    mip_pre_restore_model(ps, model);
  }
  if (!stack) {
    if (!rc && *result == 0) mip_pre_restore_model(ps, model);
    deallocate_poststack(&local);
  }
  // An incumbent found during presolve is reported once.
  if (!rc && rec && model->mipFunc && rec->padX) {
    const int sense = model->nObjSense < 0 ? -1 : 1;
    const bool report = entry_status == VQ_STATUS_FEASIBLE
                            ? rec->MIPstatus == VQ_STATUS_FEASIBLE && sense * entry_obj > sense * rec->dObj
                            : rec->MIPstatus == VQ_STATUS_FEASIBLE;
    if (report) model->mipFunc(model, model->mipData, rec->dObj, rec->padX);
  }
  return rc;
}

// The presolved copy of a model: the reduced model of a MIP presolve run at
// the model's presolve level, or a copy with the tightened bounds when
// presolve removed nothing. The run's stack and graph are freed, so the copy
// has no way back to the model.
extern "C" pVQmodel VQcreatePrepModel(pVQmodel model, int *err) {
  if (err) *err = 0;
  if (!model) {
    if (err) *err = 2010;
    return nullptr;
  }
  if (!model->BandBPam) {
    if (err) *err = 2015;
    return nullptr;
  }
  poststack ps{};
  Model *red = model, *out = nullptr;
  int outcome = 0, rc = 0;
  try {
    rc = mip_pre(model, &red, &ps, model->BandBPam->mip_prelevel, model->BandBPam->mip_pre_elim_fill, 0, -1, 1e30,
                 &outcome, 0, nullptr, nullptr, 1, 0, nullptr, 0);
    if (!rc && outcome == 1 && red && red != model) {
      red->pre_stack = nullptr;
      out = red;
    } else if (!rc && outcome == 0) {
      out = VQcopyModel(model, &rc);
    }
  } catch (const std::bad_alloc &) {
    rc = 2001;
  }
  if (red && red != model && red != out) VQdeleteModel(&red);
  if (outcome == 0) mip_pre_restore_model(&ps, model);
  deallocate_poststack(&ps);
  if (err) *err = rc;
  return rc ? nullptr : out;
}

double mip_slack_violation(const Model *model, const double *slacks) {
  double worst = 0.0;
  if (!model || !slacks || !model->pszConTypes) return 0.0;
  for (int i = 0; i < model->nCons; ++i) {
    double v;
    switch (model->pszConTypes[i]) {
      case 'E': v = std::fabs(slacks[i]); break;
      case 'L': v = -slacks[i]; break;
      case 'G': v = slacks[i]; break;
      default: continue;
    }
    worst = std::max(worst, v);
  }
  return worst;
}

namespace {

bool is_int_col(const Model *m, int j) {
  return m->pszVarTypes && m->pszVarTypes[j] != 'C' && m->pszVarTypes[j] != 0;
}

// Violation of the set constraints and semicontinuous columns that are not
// represented by appended rows.
double sets_violation(const Model *m, const double *x) {
  const double nz_tol = 1e-6;
  double worst = 0.0;
  if (!m->nSetsToMip2)
    for (int k = 0; k < m->nSC; ++k) {
      const int j = m->paiSCvars[k];
      const double t = m->padSCl[k], v = x[j];
      if (t > 0 && std::fabs(v) > nz_tol) worst = std::max(worst, std::min(std::fabs(v), std::max(0.0, t - v)));
    }
  if (m->nSetsToMip1) return worst;
  std::vector<double> mag;
  for (int s = 0; s < m->nSETS; ++s) {
    if (m->paiSETSoff && m->paiSETSoff[s]) continue;
    const int type = m->pszSETStype[s], beg = m->paiSETSbegcol[s], n = m->panSETScnt[s];
    const int *cols = m->paiSETScols + beg;
    if (type == 2) {
      // All non-zeros must sit in one adjacent pair.
      double best_out = 0.0;
      bool first = true;
      for (int p = 0; p + 1 < std::max(n, 2); ++p) {
        double out = 0.0;
        for (int q = 0; q < n; ++q)
          if (q != p && q != p + 1) out = std::max(out, std::fabs(x[cols[q]]));
        if (first || out < best_out) best_out = out;
        first = false;
      }
      if (best_out > nz_tol) worst = std::max(worst, best_out);
      continue;
    }
    int k = type == 4 ? (m->paiCARDnum ? m->paiCARDnum[s] : 1) : 1;
    mag.clear();
    for (int q = 0; q < n; ++q) mag.push_back(std::fabs(x[cols[q]]));
    std::sort(mag.begin(), mag.end(), std::greater<double>());
    if (k < n && mag[k] > nz_tol) worst = std::max(worst, mag[k]);
    if (type == 3) {
      double sum = 0.0;
      for (int q = 0; q < n; ++q) sum += x[cols[q]];
      worst = std::max(worst, std::fabs(sum - 1.0));
    }
  }
  return worst;
}

}  // namespace

double mip_cone_member_violation(char type, double a, const double *v, int n) {
  const double kHuge = 1e30;
  for (int k = 0; k < n; ++k)
    if (std::isnan(v[k])) return kHuge;
  // Sign of the heads: 'Q' needs x0 >= 0, 'R' and 'P' x0, x1 >= 0, 'E'
  // x1 >= 0. A head on the wrong side is a violation of its own size.
  double sign_vio = 0.0, t = 0.0, u = 0.0;
  int tail = 0;
  switch (type) {
    case 'Q':
      if (n < 1) return 0.0;
      sign_vio = std::max(0.0, -v[0]);
      t = v[0] * v[0];
      tail = 1;
      break;
    case 'R':
      if (n < 2) return 0.0;
      sign_vio = std::max({0.0, -v[0], -v[1]});
      t = 2.0 * std::max(v[0], 0.0) * std::max(v[1], 0.0);
      tail = 2;
      break;
    case 'P': {
      if (n < 3) return 0.0;
      sign_vio = std::max({0.0, -v[0], -v[1]});
      const double x0 = std::max(v[0], 0.0), x1 = std::max(v[1], 0.0);
      t = std::pow(x0, a) * std::pow(x1, 1.0 - a);
      u = std::fabs(v[2]);
      tail = 3;
      break;
    }
    case 'E':
      if (n < 3) return 0.0;
      if (v[1] > 0) {
        t = v[0];
        u = v[1] * std::exp(v[2] / v[1]);
      } else {
        // Closure at x1 = 0: x0 >= 0 and x2 <= 0.
        sign_vio = std::max({0.0, -v[1], -v[0], v[2]});
      }
      tail = 3;
      break;
    default:
      return 0.0;
  }
  for (int k = tail; k < n; ++k) u += v[k] * v[k];
  double vio = u > t ? u - t : 0.0;
  vio = std::max(vio, sign_vio);
  if (!(vio <= kHuge)) vio = kHuge;  // NaN or overflow count as violated
  return vio;
}

double mip_cone_violation(Model *m, const double *x) {
  if (!m || !x || m->nCones <= 0) return 0.0;
  std::vector<int> cols(static_cast<size_t>(std::max(m->nVars, 1)));
  std::vector<double> v;
  double worst = 0.0;
  for (int k = 0; k < m->nCones; ++k) {
    char type = 0;
    double a = 0.0;
    int nnz = 0;
    if (VQgetConeDatai(m, k, nullptr, nullptr, &nnz, nullptr) || nnz < 0 || nnz > m->nVars) continue;
    if (VQgetConeDatai(m, k, &type, &a, &nnz, cols.data())) continue;
    v.clear();
    bool ok = true;
    for (int q = 0; q < nnz; ++q) {
      if (cols[q] < 0 || cols[q] >= m->nVars) ok = false;
      else v.push_back(x[cols[q]]);
    }
    if (ok) worst = std::max(worst, mip_cone_member_violation(type, a, v.data(), nnz));
  }
  return worst;
}

int mip_point_infeas(Model *m, const double *x, double *pinf, double *intpinf, int *eval_err) {
  if (pinf) *pinf = 0.0;
  if (intpinf) *intpinf = 0.0;
  if (eval_err) *eval_err = 0;
  if (!m || !x) return 0;
  double worst = 0.0, iworst = 0.0;
  for (int j = 0; j < m->nVars; ++j) {
    const double v = x[j];
    if (std::isnan(v)) {
      worst = 1e30;
      continue;
    }
    if (m->padL && m->padL[j] > -1e30) worst = std::max(worst, m->padL[j] - v);
    if (m->padU && m->padU[j] < 1e30) worst = std::max(worst, v - m->padU[j]);
    if (is_int_col(m, j)) iworst = std::max(iworst, std::fabs(v - std::floor(v + 0.5)));
  }
  if (m->nCons > 0) {
    std::vector<double> slacks;
    try {
      slacks.assign(static_cast<size_t>(m->nCons) + 1, 0.0);
    } catch (...) {
      return 0;
    }
    int info = 0;
    int rc = VQcalSlacks(m, x, slacks.data(), &info, 0, 0);
    if (rc || info) {
      if (eval_err) *eval_err = 1;
    } else {
      worst = std::max(worst, mip_slack_violation(m, slacks.data()));
    }
  }
  worst = std::max(worst, sets_violation(m, x));
  worst = std::max(worst, mip_cone_violation(m, x));
  if (pinf) *pinf = worst;
  if (intpinf) *intpinf = iworst;
  return 1;
}

int mip_check_feas_omodel(Model *model, double *pinf, double *intpinf, int *eval_err, int, int,
                          int *obj_mismatch) {
  if (obj_mismatch) *obj_mismatch = 0;
  if (eval_err) *eval_err = 0;
  if (!model || !model->mipsol || !model->mipsol->padX) return 0;
  MIPSolutionRecord *rec = model->mipsol;
  if (!mip_point_infeas(model, rec->padX, pinf, intpinf, eval_err)) return 0;
  int nerr = 0;
  double obj = VQcalObjective(model, rec->padX, &nerr);
  if (nerr) {
    if (eval_err) *eval_err = 1;
  } else if (obj_mismatch && std::fabs(obj - rec->dObj) > 1e-6 * (1.0 + std::fabs(rec->dObj))) {
    *obj_mismatch = 1;
  }
  return 1;
}

int mip_cal_round_feas_model(Model *model, const double *x, double *rounded, double *max_vio, double *obj,
                             int *slack_err) {
  if (slack_err) *slack_err = 0;
  if (!model || !x || !rounded) return -1;
  for (int j = 0; j < model->nVars; ++j) {
    double v = x[j];
    if (is_int_col(model, j) && std::fabs(v) < 1e8) {
      v = std::floor(v + 0.5);
      if (model->padL && v < model->padL[j]) v += 1.0;
      if (model->padU && v > model->padU[j]) v -= 1.0;
    }
    rounded[j] = v;
  }
  double vio = 0.0;
  if (model->nCons > 0) {
    std::vector<double> slacks;
    try {
      slacks.assign(static_cast<size_t>(model->nCons) + 1, 0.0);
    } catch (...) {
      return -1;
    }
    int info = 0;
    int rc = VQcalSlacks(model, rounded, slacks.data(), &info, 0, 0);
    if (rc || info) {
      if (slack_err) *slack_err = 1;
      return 0;
    }
    vio = mip_slack_violation(model, slacks.data());
  }
  vio = std::max(vio, mip_cone_violation(model, rounded));
  if (max_vio) *max_vio = vio;
  int nerr = 0;
  double f = VQcalObjective(model, rounded, &nerr);
  if (obj) *obj = f;
  if (nerr) {
    if (slack_err) *slack_err = 1;
    return 0;
  }
  return 1;
}
