// The entry of general presolve: reads the caller's model into the working
// LP of one run, runs slack creation, the reduction loop and slack removal,
// and builds the reduced model; all working data is freed before it returns,
// only the poststack and the reduced model survive.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "clib/base/model.h"
#include "clib/base/solve_dispatch.h"
#include "pnplib/c/genpre.h"
#include "varko.h"

namespace {

int row_code(char t) {
  switch (t) {
    case 'E': return GP_ROW_E;
    case 'L': return GP_ROW_L;
    case 'G': return GP_ROW_G;
    default: return GP_ROW_N;
  }
}

// Builds the context from the model: bounds, costs, right-hand sides, both
// copies of the matrix (entries at or below droptol left out).
void load_context(GenPresolveContext *ctx, Model *model, int E, double droptol) {
  const int n = model->nVars, m = model->nCons, N = n + E;
  ctx->dstore.assign(static_cast<size_t>(3 * N + m), 0.0);
  ctx->lb = ctx->dstore.data();
  ctx->ub = ctx->lb + N;
  ctx->cost = ctx->ub + N;
  ctx->rhs = ctx->cost + N;
  ctx->istore.assign(static_cast<size_t>(2 * N + m), 0);
  ctx->colcnt = ctx->istore.data();
  ctx->slackrow = ctx->colcnt + N;
  ctx->rowslack = ctx->slackrow + N;
  GenPresolveLp &lp = ctx->lp;
  lp.ncols = n;
  lp.nrows = m;
  lp.slackroom = E;
  lp.objsense = model->nObjSense == -1 ? -1.0 : 1.0;
  lp.objconst = model->dObjConst;
  lp.col.assign(N, {});
  lp.row.assign(m, {});
  lp.rtype.assign(m, GP_ROW_E);
  lp.rflag.assign(m, 0);
  lp.cflag.assign(N, 0);
  for (int j = 0; j < n; ++j) {
    ctx->lb[j] = model->padL ? model->padL[j] : 0.0;
    ctx->ub[j] = model->padU ? model->padU[j] : GP_INF;
    ctx->cost[j] = model->padC ? model->padC[j] : 0.0;
    if (!model->paiAcols) continue;
    const int beg = model->paiAcols[j];
    const int len = model->panAcols ? model->panAcols[j] : model->paiAcols[j + 1] - beg;
    auto &c = lp.col[j];
    for (int k = 0; k < len; ++k) {
      const double a = model->padAcoef[beg + k];
      if (std::fabs(a) > droptol) c.push_back(GpEnt{model->paiArows[beg + k], a});
    }
    std::sort(c.begin(), c.end(), [](const GpEnt &x, const GpEnt &y) { return x.idx < y.idx; });
    // Duplicate entries of one row are summed into one.
    size_t w = 0;
    for (size_t k = 0; k < c.size(); ++k) {
      if (w > 0 && c[w - 1].idx == c[k].idx) c[w - 1].val += c[k].val;
      else c[w++] = c[k];
    }
    c.resize(w);
    ctx->colcnt[j] = static_cast<int>(w);
  }
  for (int j = n; j < N; ++j) ctx->ub[j] = GP_INF;
  for (int i = 0; i < m; ++i) {
    ctx->rhs[i] = model->padB ? model->padB[i] : 0.0;
    lp.rtype[i] = row_code(model->pszConTypes ? model->pszConTypes[i] : 'E');
  }
  for (int j = 0; j < n; ++j)
    for (const GpEnt &e : lp.col[j]) lp.row[e.idx].push_back(GpEnt{j, e.val});
}

}  // namespace

int gen_pre(Model *model, Model **reduced, poststack *stack, int level, int fill, int printlevel,
            double timelimit, int *status, int basismode, int skiptypes, int nlprotect, int keepinfeas,
            int linonly) {
  if (reduced) *reduced = nullptr;
  if (status) *status = 0;
  if (!model || !reduced || !stack || !status) return 2010;
  const int n = model->nVars, m = model->nCons;
  if (!model->logFunc) printlevel = 0;
  stack->level = level;
  stack->linonly = linonly;
  // Conic data are not reduced here: such a model is solved as it stands,
  // and so is a nonlinear one that is to be treated as linear or that has no
  // evaluation callback. Quadratic and nonlinear terms mark their rows and
  // columns, which the reductions then leave alone; fixed columns are folded
  // out of quadratic terms when the reduced model is built, and nonlinear
  // rows are evaluated at points mapped back into the caller's space.
  const bool nonlinear = model->nNLPnnz + model->nNLPobj > 0;
  if (model->nCones > 0 || model->nPOSD > 0 || (nonlinear && (linonly || !model->fdeFunc || model->nQCnnz > 0)))
    return 0;
  int E = 0;
  for (int i = 0; i < m; ++i)
    if (!model->pszConTypes || model->pszConTypes[i] != 'E') ++E;
  GenPresolveContext ctx;
  const double aijtol = vqi_model_dou(model, VQ_DPARAM_LP_AIJ_ZEROTOL, 2.22e-16);
  const double zt = std::max(1e-10, aijtol);
  load_context(&ctx, model, E, zt / 100);
  ctx.lp.zerotol = zt;
  for (int k = 0; k < model->nQCnnz && model->paiQCrows; ++k) {
    ctx.lp.cflag[model->paiQCcols1[k]] |= GP_RF_NONLIN;
    ctx.lp.cflag[model->paiQCcols2[k]] |= GP_RF_NONLIN;
    if (model->paiQCrows[k] >= 0) ctx.lp.rflag[model->paiQCrows[k]] |= GP_RF_NONLIN;
  }
  if (nonlinear) genpre_mark_nonlinear(&ctx, model);
  ctx.tol0 = zt;
  ctx.tol = vqi_model_dou(model, VQ_DPARAM_SOLVER_FEASTOL, 1e-7);
  ctx.otol = vqi_model_dou(model, VQ_DPARAM_SOLVER_OPTTOL, 1e-7);
  ctx.level = level;
  ctx.nlprotect = nlprotect;
  ctx.keepbasis = (basismode == 0 || basismode == 2) ? 1 : 0;
  if (!allocate_poststack(stack, 3 * (n + m) + 4)) return 2001;
  stack->objsense = ctx.lp.objsense < 0 ? -1 : 1;
  stack->n = n;
  stack->m = m;
  stack->keepbasis = ctx.keepbasis;
  stack->nlprotect = nlprotect;
  stack->model = model;
  if (basismode == 0) {
    ctx.bstore.assign(static_cast<size_t>(n + E + m), -1);
    ctx.cstat = ctx.bstore.data();
    ctx.rstat = ctx.cstat + n + E;
    if (VQgetBasis(model, ctx.cstat, ctx.rstat) != 0) {
      ctx.bstore.clear();
      ctx.cstat = ctx.rstat = nullptr;
    }
  }
  GenPresolveStats st;
  st.model = model;
  st.nrows = m;
  st.ncols = n;
  for (int j = 0; j < n; ++j) st.nnz += ctx.colcnt[j];
  if (!skiptypes && model->pszVarTypes) {
    ctx.cstore.assign(static_cast<size_t>(n + E), 0);
    ctx.isint = ctx.cstore.data();
    for (int j = 0; j < n; ++j)
      if (model->pszVarTypes[j] != 'C') {
        ctx.isint[j] = 1;
        ++st.nints;
      }
  }
  st.start = model->sol ? model->sol->tStamp : lt_get_cputime();
  if (model->sol && st.start.sec == 0 && st.start.msec == 0) st.start = lt_get_cputime();

  int err = 0, changed = 0, touched = 0;
  if (level != 0) {
    std::memset(model->nPresolveProgress, 0, sizeof model->nPresolveProgress);
    model->nPresolveProgress[6] = 1;
    if (printlevel > 0) model->logFunc(model, "\n\ntpre       ncons      nvars         nnzA      time", model->logData);
    if (make_slacks_into_vars(&ctx, stack, &st) == 3) err = 2001;
    int r = 0;
    if (!err) {
      r = genpre_log_pass(&ctx, &st, "ini", 0, printlevel, timelimit, false);
      if (r == 0) r = gen_pre_loop(&ctx, stack, level, timelimit, fill, printlevel, &st, model, &touched);
    }
    if (!err) {
      if (r == 4) err = 2023;
      else if (r == 5) err = 2017;
      else if (r == 3) err = 2001;
      else if (r == -2) *status = -2;
      else if (r < 0) *status = -1;
      else if (r > 0) changed = 1;
    }
  }
  if (!err && *status >= 0 && (level & 16) && model->nQCnnz > 0) {
    const int q = check_qp_transfer_vars(&ctx, model, &st, stack);
    if (q == 3) err = 2001;
    else if (q == 1) {
      changed = 1;
      const int r = genpre_log_pass(&ctx, &st, "spq", 2, printlevel, timelimit, true);
      if (r == 4) err = 2023;
      else if (r == 5) err = 2017;
    }
  }
  if (!err && (changed || (touched && *status < 0 && keepinfeas))) {
    const int rs = remove_slacks_vars(&ctx, stack, &st);
    if (rs == 3) err = 2001;
    else if (rs == 1 && level != 0) (void)genpre_log_pass(&ctx, &st, "end", 2, printlevel, -1.0, true);
    if (!err) {
      int result = 0;
      err = setup_red_model(reduced, model, stack, &ctx, &result, linonly);
      stack->prestatus = *status;
      if (!err) {
        if (result < -1) *status = -3;
        else if (result == -1) err = 2001;
        else if (result == 0) {
          *status = 0;
          stack->ilen = stack->rlen = 0;
        } else if (result == 1) {
          if (*status >= 0) *status = 1;
        } else if (result == 2) {
          stack->objconst = ctx.lp.objconst;
          if (*status >= 0) *status = 2;
        }
      }
    }
  }
  model->nPresolveProgress[6] = 0;
  if (printlevel > 0) model->logFunc(model, "\n", model->logData);
  if (stack->istack) reallocate_post_istack(stack, stack->ilen + 1);
  if (stack->rstack) reallocate_post_rstack(stack, stack->rlen + 1);
  return err;
}
