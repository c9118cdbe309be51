// The reduced model of general presolve: turns the state a presolve run
// left in its working LP into a new Model of the caller's environment,
// pushes the row and column maps that tie it to the caller's model, and maps
// a point of the caller's model into the reduced space (start points).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/solve_services.h"
#include "clib/simplex/splex_pam.h"
#include "pnplib/c/genpre.h"
#include "varko.h"

namespace {

// The caller's quadratic terms on the reduced model: terms of two kept
// columns are renumbered; a column that presolve fixed turns its terms into
// linear coefficients of the other column or into constants (objective
// constant, right-hand side). Terms of deleted rows are dropped.
void fold_quadratic(GenPresolveContext *ctx, Model *model, const std::vector<int> &rowmap,
                    const std::vector<int> &colmap, std::vector<int> &qr, std::vector<int> &q1, std::vector<int> &q2,
                    std::vector<double> &qv) {
  GenPresolveLp &lp = ctx->lp;
  for (int k = 0; k < model->nQCnnz && model->paiQCrows; ++k) {
    const int r = model->paiQCrows[k], i = model->paiQCcols1[k], j = model->paiQCcols2[k];
    const double q = model->padQCcoef[k];
    if (r >= 0 && rowmap[r] < 0) continue;
    // The quadratic transfer rewrote the terms of the columns it eliminated.
    if (!ctx->qp.elim.empty() && (ctx->qp.elim[i] || ctx->qp.elim[j])) continue;
    const bool ki = colmap[i] >= 0, kj = colmap[j] >= 0;
    if (ki && kj) {
      qr.push_back(r >= 0 ? rowmap[r] : -1);
      q1.push_back(colmap[i]);
      q2.push_back(colmap[j]);
      qv.push_back(q);
      continue;
    }
    if (!ki && !kj) {
      const double c = i == j ? 0.5 * q * ctx->lb[i] * ctx->lb[i] : q * ctx->lb[i] * ctx->lb[j];
      if (r < 0) lp.objconst += c;
      else ctx->rhs[r] -= c;
      continue;
    }
    const int t = ki ? i : j;
    const double v = q * ctx->lb[ki ? j : i];
    if (std::fabs(v) < lp.zerotol) continue;
    if (r < 0) ctx->cost[t] += v;
    else genpre_set_coef(ctx, r, t, genpre_coef(ctx, r, t) + v);
  }
  // The transfer's new objective terms join the kept ones, equal column
  // pairs summed.
  const GenPresolveQpTerms &nq = ctx->qp;
  for (size_t t = 0; t < nq.qv.size(); ++t) {
    const int a = colmap[nq.qi[t]], b = colmap[nq.qj[t]];
    if (a < 0 || b < 0) continue;
    const int lo = std::min(a, b), hi = std::max(a, b);
    size_t s = 0;
    for (; s < qv.size(); ++s)
      if (qr[s] < 0 && std::min(q1[s], q2[s]) == lo && std::max(q1[s], q2[s]) == hi) break;
    if (s < qv.size()) {
      qv[s] += nq.qv[t];
    } else {
      qr.push_back(-1);
      q1.push_back(lo);
      q2.push_back(hi);
      qv.push_back(nq.qv[t]);
    }
  }
  for (size_t s = qv.size(); s-- > 0;)
    if (qv[s] == 0.0) {
      qr.erase(qr.begin() + s);
      q1.erase(q1.begin() + s);
      q2.erase(q2.begin() + s);
      qv.erase(qv.begin() + s);
    }
}

}  // namespace

int setup_red_model(Model **reduced, Model *model, poststack *stack, GenPresolveContext *ctx, int *result,
                    int) {
  *result = 0;
  *reduced = nullptr;
  GenPresolveLp &lp = ctx->lp;
  const int m = lp.nrows, N = lp.ncols;
  std::vector<int> rowmap(m, -1), rowinv, colinv;
  bool removed = false;
  for (int i = 0; i < m; ++i) {
    if (lp.rflag[i] & GP_RF_DELETED) {
      removed = true;
      continue;
    }
    rowmap[i] = static_cast<int>(rowinv.size());
    rowinv.push_back(i);
  }
  std::vector<int> colmap(N, -1);
  for (int j = 0; j < N; ++j) {
    if (ctx->colcnt[j] < 0) {
      removed = true;
      continue;
    }
    colmap[j] = static_cast<int>(colinv.size());
    colinv.push_back(j);
  }
  if (!removed) return 0;
  std::vector<int> qr, q1, q2;
  std::vector<double> qv;
  fold_quadratic(ctx, model, rowmap, colmap, qr, q1, q2, qv);
  if (lp.nslack > 0) {
    stack->nextra = lp.nslack;
    stack->xextra = static_cast<double *>(std::calloc(2 * static_cast<size_t>(lp.nslack), sizeof(double)));
    stack->sextra = static_cast<int *>(std::calloc(static_cast<size_t>(lp.nslack), sizeof(int)));
    if (!stack->xextra || !stack->sextra) return 2001;
  }
  const int h = static_cast<int>(colinv.size()), k = static_cast<int>(rowinv.size());
  if (h == 0) {
    for (int i = 0; i < m; ++i)
      if (!(lp.rflag[i] & GP_RF_DELETED) && !genpre_delete_row(i, ctx, stack, nullptr, 0)) return 2001;
    *result = 2;
    return 0;
  }
  genpre_compact(ctx);
  std::vector<int> beg(h + 1, 0), idx;
  std::vector<double> val, c(h), l(h), u(h), b(k);
  std::vector<char> types(k + 1, 0);
  for (int t = 0; t < h; ++t) {
    const int j = colinv[t];
    beg[t] = static_cast<int>(idx.size());
    for (const GpEnt &e : lp.col[j]) {
      const int r = rowmap[e.idx];
      if (r < 0 || e.val == 0.0) continue;
      idx.push_back(r);
      val.push_back(e.val);
    }
    c[t] = ctx->cost[j];
    l[t] = ctx->lb[j];
    u[t] = ctx->ub[j];
  }
  beg[h] = static_cast<int>(idx.size());
  // A nonlinear row keeps the caller's right-hand side: the caller's
  // callback gives its whole value, fixed and eliminated columns included.
  auto nlrow = [&](int i) {
    return ctx->nonlinear && (lp.rflag[i] & GP_RF_NONLIN) && !ctx->nlcols[static_cast<size_t>(i)].empty();
  };
  for (int t = 0; t < k; ++t) {
    const int i = rowinv[t];
    b[t] = nlrow(i) ? (model->padB ? model->padB[i] : 0.0) : ctx->rhs[i];
    const int ty = lp.rtype[i];
    types[t] = ty == GP_ROW_L ? 'L' : ty == GP_ROW_G ? 'G' : ty == GP_ROW_N ? 'N' : 'E';
  }
  // The nonlinear pattern of the reduced model: the caller's nonlinear
  // entries of kept columns in kept nonlinear rows, and the kept columns of
  // a nonlinear objective. An objective whose nonlinear columns were all
  // fixed is evaluated once and becomes part of the constant.
  std::vector<int> nlb, nlc, nlr, nlobj;
  bool nlmodel = false;
  if (ctx->nonlinear) {
    const int n = model->nVars;
    for (int t = 0; t < h; ++t) {
      const int j = colinv[t];
      nlb.push_back(static_cast<int>(nlr.size()));
      for (int q = 0; j < n && model->panNLPcols && q < model->panNLPcols[j]; ++q) {
        const int r = model->paiArows[model->paiAcols[j] + model->paiNLProws[model->paiNLPcols[j] + q]];
        if (rowmap[r] >= 0 && nlrow(r)) nlr.push_back(rowmap[r]);
      }
      nlc.push_back(static_cast<int>(nlr.size()) - nlb.back());
    }
    nlb.push_back(static_cast<int>(nlr.size()));
    std::vector<double> p(static_cast<size_t>(n) + 1, 0.0);
    bool fixedonly = model->nNLPobj > 0;
    for (int q = 0; q < model->nNLPobj; ++q) {
      const int j = model->paiNLPobj[q];
      if (colmap[j] >= 0) {
        nlobj.push_back(colmap[j]);
        fixedonly = false;
      }
      p[static_cast<size_t>(j)] = ctx->lb[j];
    }
    if (fixedonly) {
      double v = 0.0;
      int nfail = 0;
      const int rc = model->fdeFunc(model, model->fdeData, 0, -1, 1, p.data(), 1, nullptr, 0, &v, nullptr, &nfail);
      if (rc || nfail) {
        *result = -2;
        return 0;
      }
      lp.objconst += v;
    }
    nlmodel = !nlr.empty() || !nlobj.empty();
  }
  // Column map under row map, one block: the row map is undone first.
  int *ip = get_post_stack_ispace(stack, h + k + 4);
  if (!ip) return 2001;
  int p = 0;
  for (int t = 0; t < h; ++t) ip[p++] = colinv[t];
  ip[p++] = h;
  ip[p++] = GENPRE_REC_COL_MAP;
  for (int t = 0; t < k; ++t) ip[p++] = rowinv[t];
  ip[p++] = k;
  ip[p++] = GENPRE_REC_ROW_MAP;
  stack->nred = h;

  int err = 0;
  Model *red = VQcreateModel(model->env, &err);
  if (!red) return err ? err : 2001;
  err = VQcopyParam(model, red, 0);
  if (!err) err = VQcopyStocParam(model, red);
  if (!err) {
    red->mipFunc = model->mipFunc;
    red->mipData = model->mipData;
    red->pParentModel = model->pParentModel ? model->pParentModel : model;
    if (red->SplexPam && model->SplexPam) red->SplexPam->in_relay = 0;
    err = VQloadLPData(red, k, h, lp.objsense < 0 ? -1 : 1, lp.objconst, c.data(), b.data(), types.data(),
                       beg[h], beg.data(), nullptr, val.data(), idx.data(), l.data(), u.data());
  }
  if (!err && !qv.empty())
    err = VQloadQCData(red, static_cast<int>(qv.size()), qr.data(), q1.data(), q2.data(), qv.data());
  if (!err && nlmodel) {
    nlr.push_back(0);
    nlobj.push_back(0);
    err = VQloadNLPData(red, nlb.data(), nlc.data(), nullptr, nlr.data(), static_cast<int>(nlobj.size()) - 1,
                        nlobj.data(), nullptr);
    if (!err) err = genpre_setup_bridge(red, model, stack, ctx, rowinv, colinv);
  }
  if (!err && ctx->cstat) {
    std::vector<int> cs(h), rs(k);
    for (int t = 0; t < h; ++t) cs[t] = ctx->cstat[colinv[t]] >= 0 ? 0 : ctx->cstat[colinv[t]];
    for (int t = 0; t < k; ++t) rs[t] = ctx->rstat[rowinv[t]] >= 0 ? 0 : ctx->rstat[rowinv[t]];
    (void)VQloadBasis(red, cs.data(), rs.data());
  }
  if (err) {
    VQdeleteModel(&red);
    return err;
  }
  *reduced = red;
  *result = 1;
  return 0;
}

int genpre_use_pre_stack_red_x(poststack *stack, double *xred, const double *x, const double *slack, int *list,
                               int listcap, double *scratch, int *count) {
  if (count) *count = 0;
  if (!stack || !xred || !x || !scratch) return 0;
  const int n = stack->n;
  for (int j = 0; j < n + stack->nextra; ++j) scratch[j] = j < n ? x[j] : 0.0;
  // Record tops from the top down, then replay from the bottom up.
  std::vector<int> tops;
  std::vector<int> rtops;
  int t = stack->ilen, u = stack->rlen;
  while (t > 0) {
    const int *s = stack->istack;
    const int code = s[t - 1];
    int ni = 0, nd = 0;
    switch (code) {
      case GENPRE_REC_DEL_ROW: ni = 2; break;
      case GENPRE_REC_FIXED_COL: {
        int c = s[t - 4];
        if (c < 0) c = -c - 1;
        ni = c + 6;
        nd = c + 4;
        break;
      }
      case GENPRE_REC_ELIM_ROW: {
        const int rl = s[t - 6], cj = s[t - 5], k = s[t - 3];
        ni = rl + cj + 5;
        nd = rl + cj + 3;
        if (k >= 0) {
          const int ck = s[t - 7];
          ni += ck;
          nd += ck + 2;
        }
        break;
      }
      case GENPRE_REC_COL_MAP:
      case GENPRE_REC_ROW_MAP: ni = s[t - 2] + 2; break;
      case GENPRE_REC_DUP_COL: ni = 3, nd = 6; break;
      case GENPRE_REC_FORCE_ROW: {
        const int c = s[t - 4], r2 = s[t - 3];
        ni = c + 4;
        nd = c;
        if (r2 >= 0) {
          const int c2 = s[t - 5];
          ni += c2 + 1;
          nd += c2;
        }
        break;
      }
      case GENPRE_REC_DUP_ROW: ni = s[t - 5] + 5, nd = 1; break;
      case GENPRE_REC_SLACK_COL: ni = 4; break;
      case GENPRE_REC_SLACK_DROP: ni = 4, nd = 2; break;
      case GENPRE_REC_ELIM_ROW_QP: {
        const int rl = s[t - 6], cj = s[t - 5];
        ni = rl + cj + 5;
        nd = rl + cj + 4;
        break;
      }
      default: t = 0; continue;
    }
    if (static_cast<int>(tops.size()) >= listcap) return 0;
    tops.push_back(t);
    rtops.push_back(u);
    if (list) list[tops.size() - 1] = t;
    t -= ni;
    u -= nd;
  }
  bool mapped = false;
  for (int q = static_cast<int>(tops.size()) - 1; q >= 0; --q) {
    const int *s = stack->istack;
    const int top = tops[q];
    const double *d = stack->rstack;
    const int code = s[top - 1];
    if (code == GENPRE_REC_SLACK_COL) {
      const int sigma = s[top - 4], i = s[top - 3], hcol = s[top - 2];
      scratch[hcol] = (slack ? slack[i] : 0.0) * sigma;
    } else if (code == GENPRE_REC_DUP_COL) {
      const int j = s[top - 3], k = s[top - 2];
      scratch[k] += d[rtops[q] - 1] * scratch[j];
    } else if (code == GENPRE_REC_COL_MAP) {
      const int h = s[top - 2];
      for (int c = 0; c < h; ++c) xred[c] = s[top - 2 - h + c] >= 0 ? scratch[s[top - 2 - h + c]] : 0.0;
      mapped = true;
    }
  }
  if (!mapped) std::memcpy(xred, scratch, sizeof(double) * static_cast<size_t>(n));
  if (count) *count = static_cast<int>(tops.size());
  return 1;
}

int genpre_map_start_point(Model *model, const double *x) {
  poststack *P = model ? model->pPostStack : nullptr;
  Model *red = model ? model->pPrepModel : nullptr;
  if (!P || !red || !x || P->model != model || P->n != model->nVars || P->m != model->nCons) return 1;
  const int n = P->n, m = P->m;
  std::vector<double> slack(static_cast<size_t>(m) + 1), scratch(static_cast<size_t>(n + P->nextra) + 1);
  std::vector<double> xred(static_cast<size_t>(std::max(n, red->nVars)) + 1);
  std::vector<int> list(static_cast<size_t>(P->ilen) + 1);
  int nerr = 0, count = 0;
  if (VQcalSlacks(model, x, slack.data(), &nerr, 0, P->linonly) != 0) return 1;
  if (!genpre_use_pre_stack_red_x(P, xred.data(), x, slack.data(), list.data(), static_cast<int>(list.size()),
                                  scratch.data(), &count) ||
      count == 0)
    return 1;
  // A reduced model with other columns needs the column map among the records.
  bool mapped = red->nVars == n;
  for (int q = 0; q < count && !mapped; ++q) mapped = P->istack[list[q] - 1] == GENPRE_REC_COL_MAP;
  if (!mapped) return 1;
  return VQloadVarStartPoint(red, xred.data()) == 0 ? 0 : 1;
}
