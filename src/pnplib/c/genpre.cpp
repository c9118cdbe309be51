// General presolve driver and reduction loop: builds the working LP of one
// run from the caller's model, gives inequality rows explicit slack columns,
// sweeps the row and column checks and the other reductions until nothing
// changes, drops the slack columns it can, and builds the reduced model.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "clib/base/model.h"
#include "clib/base/solve_dispatch.h"
#include "clib/simplex/simplex.h"
#include "pnplib/c/genpre.h"
#include "varko.h"

namespace {

bool linear_col(const GenPresolveContext *ctx, int j) {
  return !(ctx->lp.cflag[j] & 16) && !(ctx->isint && ctx->isint[j]);
}


// Fixes column k at v through the singleton equality row i and deletes the row.
int fix_by_singleton_row(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st, int i) {
  int k = -1;
  double a = 0;
  for (const GpEnt &e : ctx->lp.row[i])
    if (e.val != 0.0 && ctx->colcnt[e.idx] >= 0) {
      k = e.idx;
      a = e.val;
      break;
    }
  if (k < 0) return 0;
  double v = ctx->rhs[i] / a;
  const double l = ctx->lb[k], u = ctx->ub[k];
  if (v < l - ctx->tol || v > u + ctx->tol) return -1;
  v = std::min(u, std::max(v, l));
  genpre_set_bounds(ctx, k, v, v);
  if (!genpre_remove_fixe(ctx, stack, k, st, i, i, l, u, 0, -1)) return 3;
  if (!genpre_delete_row(i, ctx, stack, st, 1)) return 3;
  return 2;
}

int check_rows(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st, int first, int final,
               int dflag, int *ddone) {
  GenPresolveLp &lp = ctx->lp;
  const double tol = ctx->tol, zt = lp.zerotol;
  bool changed = false, again = false;
  std::vector<int> sing;
  for (int i = 0; i < lp.nrows; ++i) {
    if (ctx->nonlinear) {
      const int r = genpre_linearise_row(ctx, i);
      if (r < 0) return -1;
      if (r > 0) changed = true;
    }
    if (lp.rflag[i] & (GP_RF_DELETED | GP_RF_NONLIN)) continue;
    const int t = lp.rtype[i];
    if (t == GP_ROW_N) {
      if (!genpre_delete_row(i, ctx, stack, st, 1)) return 3;
      changed = true;
      continue;
    }
    GpRowAct a;
    genpre_row_act(ctx, i, &a);
    const double b = ctx->rhs[i];
    bool infeas = false, del = false;
    if (t == GP_ROW_E) {
      if (a.cnt == 0) {
        infeas = std::fabs(b) > tol;
        del = !infeas;
      } else if (a.nlo == a.cnt && a.nup == a.cnt) {
        infeas = a.rlo < a.rup - tol || a.rlo < -tol || a.rup > tol;
        del = !infeas && std::fabs(a.rlo - a.rup) < zt && (!ctx->rstat || ctx->rstat[i] >= 0);
      }
    } else if (t == GP_ROW_L) {
      if (a.cnt == 1) {
        infeas = b < -tol;
        del = !infeas;
      } else {
        infeas = a.nlo == a.cnt && (a.rlo < -tol || (a.nup == a.cnt - 1 && a.rlo < a.rup - tol));
        del = !infeas && a.nup == a.cnt - 1 && (a.rup > -tol || (a.nlo == a.cnt && std::fabs(a.rlo - a.rup) < zt));
      }
    } else {
      if (a.cnt == 1) {
        infeas = b > tol;
        del = !infeas;
      } else {
        infeas = a.nup == a.cnt && (a.rup > tol || (a.nlo == a.cnt - 1 && a.rlo < a.rup - tol));
        del = !infeas && a.nlo == a.cnt - 1 && (a.rlo < tol || (a.nup == a.cnt && std::fabs(a.rlo - a.rup) < zt));
      }
    }
    if (infeas) return -1;
    if (del) {
      if (!genpre_delete_row(i, ctx, stack, st, 1)) return 3;
      changed = true;
      continue;
    }
    if (t == GP_ROW_E && a.cnt == 1) {
      if (final) continue;
      const int r = fix_by_singleton_row(ctx, stack, st, i);
      if (r < 0 || r > 2) return r;
      if (r) changed = again = true;
      continue;
    }
    if (first || final || a.cnt < 2) continue;
    if (t == GP_ROW_E && a.cnt == 2 && dflag && (ctx->level & 16)) {
      const int r = gen_eli_doubleton(ctx, st, stack, i);
      if (r < 0 || r > 2) return r;
      if (r) {
        *ddone = 1;
        changed = again = true;
        continue;
      }
    }
    // Column singletons of one row are parallel columns.
    sing.clear();
    for (const GpEnt &e : lp.row[i])
      if (e.val != 0.0 && ctx->colcnt[e.idx] == 1 && std::fabs(ctx->lb[e.idx] - ctx->ub[e.idx]) > ctx->tol0 &&
          linear_col(ctx, e.idx) && e.idx < lp.ncols - lp.nslack)
        sing.push_back(e.idx);
    if (sing.size() >= 2) {
      const int r = genpre_check_dup_sing(ctx, stack, st, sing);
      if (r < 0 || r > 2) return r;
      if (r) changed = again = true;
    }
  }
  return (changed ? 1 : 0) + (again ? 1 : 0);
}

int check_cols(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st, int first) {
  GenPresolveLp &lp = ctx->lp;
  const double tol = ctx->tol, tol0 = ctx->tol0, sig = lp.objsense;
  const int n = lp.ncols;
  bool changed = false, again = false;
  for (int j = 0; j < n; ++j) {
    if (ctx->colcnt[j] < 0) continue;
    double l = ctx->lb[j], u = ctx->ub[j];
    if (l - tol > u) return -(j + 1);
    if (l > u) {
      l = u = 0.5 * (l + u);
      genpre_set_bounds(ctx, j, l, u);
    }
    if (ctx->colcnt[j] == 0 && linear_col(ctx, j)) {
      const double c = ctx->cost[j];
      double v;
      if (sig * c > 0) {
        v = l;
        if (l <= -GP_INF) {
          if (std::fabs(c) >= tol0) return -(n + 1 + j);
          v = u < GP_INF ? u : 0.0;
        }
      } else if (c == 0) {
        if (l <= -GP_INF && u >= GP_INF) v = 0.0;
        else v = std::fabs(u) <= std::fabs(l) ? u : l;
      } else {
        v = u;
        if (u >= GP_INF) {
          if (std::fabs(c) >= tol0) return -(n + 1 + j);
          v = l > -GP_INF ? l : 0.0;
        }
      }
      genpre_set_bounds(ctx, j, v, v);
      if (!genpre_remove_fixe(ctx, stack, j, st, -1, -1, l, u, 0, -1)) return 3;
      changed = true;
      continue;
    }
    if (ctx->colcnt[j] == 1 && !first && l != u && linear_col(ctx, j)) {
      int r;
      double a;
      if (genpre_first_entry(ctx, j, &r, &a) && !(lp.rflag[r] & GP_RF_NONLIN) && std::fabs(a) > tol0 &&
          lp.rtype[r] == GP_ROW_E) {
        const int res = genpre_elim_implied_free(ctx, stack, st, j, r, a);
        if (res == 3) return 3;
        if (res) {
          changed = again = true;
          continue;
        }
        if (genpre_rowlen(ctx, r) == 2) {
          const int res = gen_eli_doubleton(ctx, st, stack, r);
          if (res < 0 || res > 2) return res;
          if (res) {
            changed = again = true;
            if (ctx->colcnt[j] < 0) continue;
          }
        }
      }
    }
    l = ctx->lb[j];
    u = ctx->ub[j];
    if (ctx->colcnt[j] >= 0 && u - l < tol0 && (!ctx->cstat || ctx->cstat[j] < 0)) {
      bool keep = false;
      if (u - l > tol0 / 1000)
        for (const GpEnt &e : lp.col[j])
          if (e.val != 0.0 && !(lp.rflag[e.idx] & GP_RF_DELETED) && std::fabs(e.val * (u - l)) > tol) keep = true;
      if (!keep) {
        if (!genpre_remove_fixe(ctx, stack, j, st, -1, -1, l, u, 0, -1)) return 3;
        changed = again = true;
      }
    }
  }
  return (changed ? 1 : 0) + (again ? 1 : 0);
}

// Simple presolve: row and column checks until they settle. Returns 0, -1,
// -2 or 3; *err receives 4 or 5 when a time check asks to stop.
int simple_spre(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st, double timelimit, int printlevel,
                int *changed, int *err, int dflag, int rowsonly, int *ddone) {
  *err = 0;
  *ddone = 0;
  *changed = 0;
  genpre_compact(ctx);
  bool any = false;
  // Forcing rows keep a basis intact; without one, single columns that
  // their rows pin are fixed. Bound tightening that leaves columns inside
  // their bounds is not run: postsolve could not map such bounds back.
  auto forcing = [&]() {
    genpre_compact(ctx);
    return (ctx->cstat || ctx->keepbasis) ? check_fors_rows(ctx, stack, st) : check_fors_vars(ctx, stack, st);
  };
  // An unboundedness verdict stands only when the forcing checks find the
  // model no worse: an infeasible model is never reported unbounded.
  auto unbounded = [&]() {
    if (!rowsonly && (ctx->level & 4)) {
      const int f = forcing();
      if (f < 0 || f == 3) return f;
    }
    return -2;
  };
again:
  for (int rep = 0;; ++rep) {
    int r = check_rows(ctx, stack, st, rep == 0, 0, dflag, ddone);
    if (r == -2) return unbounded();
    if (r < 0 || r > 2) return r;
    int c = 0;
    if (!rowsonly) {
      c = check_cols(ctx, stack, st, rep == 0);
      if (c < -ctx->lp.ncols) return unbounded();
      if (c < 0) return -1;
      if (c > 2) return c;
    }
    if (r || c) any = true;
    if (rep >= 1 && r != 2 && c != 2) break;
  }
  if (any) {
    const int e = genpre_log_pass(ctx, st, "sp1", 2, printlevel, timelimit, true);
    if (e) {
      *err = e;
      return 0;
    }
  }
  if (!rowsonly && (ctx->level & 4)) {
    const int f = forcing();
    if (f == 3) return 3;
    if (f < 0) return -1;
    if (f > 0) {
      const int e = genpre_log_pass(ctx, st, "spb", 4, printlevel, timelimit, true);
      if (e) {
        *err = e;
        return 0;
      }
      *changed = 1;
      any = false;
      genpre_compact(ctx);
      goto again;
    }
  }
  if (any || *changed) {
    genpre_compact(ctx);
    *changed = 1;
  }
  return 0;
}

}  // namespace

int genpre_log_pass(GenPresolveContext *, GenPresolveStats *st, const char *tag, int code, int printlevel,
                    double timelimit, bool count) {
  Model *model = st->model;
  lt_time now = lt_get_cputime();
  lt_time d = lt_diff_time(&now, &st->start);
  if (printlevel > 0 && model->logFunc) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "\n %s      %6u     %6u     %8u      %.2f", tag, (unsigned)st->nrows,
                  (unsigned)st->ncols, (unsigned)st->nnz, lt_get_hsec(d) / 100.0);
    model->logFunc(model, buf, model->logData);
  }
  if (count) ++model->nPresolveProgress[0];
  model->nPresolveProgress[1] = code;
  model->nPresolveProgress[2] = st->nrows;
  model->nPresolveProgress[3] = st->ncols;
  model->nPresolveProgress[4] = st->nnz;
  model->nPresolveProgress[5] = st->nints;
  const int r = timelapsed(model, st->start, 12, 1, timelimit);
  if (r < 0) return 4;
  if (r > 0) return 5;
  return 0;
}

int genpre_fill_limit(const GenPresolveLp &lp, int fill) {
  if (fill <= 100) return fill;
  bool nonlinear = false;
  for (size_t j = 0; j < lp.cflag.size() && !nonlinear; ++j) nonlinear = (lp.cflag[j] & GP_RF_NONLIN) != 0;
  for (size_t i = 0; i < lp.rflag.size() && !nonlinear; ++i) nonlinear = (lp.rflag[i] & GP_RF_NONLIN) != 0;
  return nonlinear ? std::max(100, fill / 10) : fill;
}

int gen_pre_loop(GenPresolveContext *ctx, poststack *stack, int level, double timelimit, int fill, int printlevel,
                 GenPresolveStats *st, Model *, int *touched) {
  GenPresolveLp &lp = ctx->lp;
  *touched = 0;
  fill = genpre_fill_limit(lp, fill);
  bool runChanged = false;
  genpre_compact(ctx);
  bool ndel = false;
  for (int i = 0; i < lp.nrows; ++i)
    if (lp.rtype[i] == GP_ROW_N && !(lp.rflag[i] & (GP_RF_DELETED | GP_RF_NONLIN))) {
      if (!genpre_delete_row(i, ctx, stack, st, 1)) return 3;
      ndel = true;
    }
  if (ndel) {
    genpre_compact(ctx);
    runChanged = true;
  }
  bool reachedF = false;
  // Duplicate rows run at most budget + 1 times; a doubleton elimination
  // allows one more call.
  int duprowCalls = 0, duprowBudget = 2;
  bool singletonMode = true;
  for (;;) {
    bool sweep = false;
    if (level & 2) {
      int ch = 0, err = 0, dd = 0;
      const int r = simple_spre(ctx, stack, st, timelimit, printlevel, &ch, &err, reachedF ? 1 : 0, 0, &dd);
      if (r < 0 || r > 2) return r;
      if (err) return err;
      if (ch) sweep = true;
      if (dd) duprowBudget = duprowCalls;
    }
    if (level & 8) {
      const int r = genpre_dual_fixing(ctx, stack, st);
      if (r < 0 || r > 2) return r;
      if (r) {
        sweep = true;
        genpre_compact(ctx);
        const int e = genpre_log_pass(ctx, st, "sdb", 8, printlevel, timelimit, true);
        if (e) return e;
      }
    }
    if ((level & 64) && duprowCalls <= duprowBudget) {
      ++duprowCalls;
      const int r = genpre_dup_row(ctx, st, stack);
      if (r < 0) return -1;
      if (r == 3) return 3;
      if (r) {
        sweep = true;
        const int e = genpre_log_pass(ctx, st, "drp", 64, printlevel, timelimit, true);
        if (e) return e;
      }
    }
    if (level & 32) {
      const int r = genpre_dup_col(ctx, stack, st);
      if (r < 0 || r > 2) return r;
      if (r) {
        sweep = true;
        genpre_compact(ctx);
        const int e = genpre_log_pass(ctx, st, "dcp", 32, printlevel, timelimit, true);
        if (e) return e;
      }
    }
    if (!sweep && (level & 16)) {
      if (!reachedF && (level & 2)) {
        reachedF = true;
        int ch = 0, err = 0, dd = 0;
        const int r = simple_spre(ctx, stack, st, timelimit, printlevel, &ch, &err, 1, 1, &dd);
        if (r < 0 || r > 2) return r;
        if (err) return err;
        if (ch) sweep = true;
      }
      if (!sweep) {
        // Column singletons first; once they give nothing, every pivot.
        int infeas = 0;
        int r = genpre_eliminator(ctx, stack, st, singletonMode ? 1 : 0, fill, &infeas);
        if (r == 0 && !infeas && singletonMode) {
          singletonMode = false;
          r = genpre_eliminator(ctx, stack, st, 0, fill, &infeas);
        }
        if (infeas || r < 0) return -1;
        if (r == 3) return 3;
        if (r) {
          duprowBudget = duprowCalls;
          sweep = true;
          const int e = genpre_log_pass(ctx, st, "eli", 16, printlevel, timelimit, true);
          if (e) return e;
        }
      }
    }
    if (!sweep) break;
    *touched = 1;
    runChanged = true;
  }
  {
    int dd = 0;
    const int r = check_rows(ctx, stack, st, 1, 1, 0, &dd);
    if (r == 3) return 3;
    if (r < 0) return r;
    if (r > 0) {
      *touched = 1;
      runChanged = true;
      const int e = genpre_log_pass(ctx, st, "sp1", 2, printlevel, timelimit, true);
      if (e) return e;
    }
  }
  return runChanged ? 1 : 0;
}

int make_slacks_into_vars(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st) {
  GenPresolveLp &lp = ctx->lp;
  genpre_compact(ctx);
  int added = 0;
  for (int i = 0; i < lp.nrows; ++i) {
    if (lp.rflag[i] & (GP_RF_DELETED | GP_RF_NONLIN)) continue;
    const int t = lp.rtype[i];
    if (t != GP_ROW_L && t != GP_ROW_G) continue;
    if (lp.nslack >= lp.slackroom) break;
    const int s = lp.ncols;
    const int sigma = t == GP_ROW_L ? 1 : -1;
    int *ip = get_post_stack_ispace(stack, 4);
    if (!ip) return 3;
    ip[0] = sigma;
    ip[1] = i;
    ip[2] = s;
    ip[3] = GENPRE_REC_SLACK_COL;
    ctx->colcnt[s] = 1;
    ctx->cost[s] = 0.0;
    if (ctx->cstat) {
      if (ctx->rstat[i] >= 0) {
        ctx->cstat[s] = ctx->rstat[i];
        ctx->rstat[i] = -1;
      } else {
        ctx->cstat[s] = -1;
      }
    }
    ctx->rowslack[i] = s + 1;
    ctx->slackrow[s] = i + 1;
    ctx->lb[s] = 0.0;
    ctx->ub[s] = GP_INF;
    lp.col[s].assign(1, GpEnt{i, static_cast<double>(sigma)});
    lp.row[i].push_back(GpEnt{s, static_cast<double>(sigma)});
    lp.rtype[i] = GP_ROW_E;
    genpre_mark_row(ctx, i);
    ++lp.ncols;
    ++lp.nslack;
    ++st->ncols;
    ++st->nnz;
    ++added;
  }
  return added ? 1 : 0;
}

int remove_slacks_vars(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st) {
  GenPresolveLp &lp = ctx->lp;
  genpre_compact(ctx);
  int removed = 0;
  const int first = lp.ncols - lp.nslack;
  for (int j = first; j < lp.ncols; ++j) {
    if (ctx->colcnt[j] != 1 || ctx->cost[j] != 0.0 || lp.col[j].empty()) continue;
    const int r = lp.col[j][0].idx;
    const double a = lp.col[j][0].val;
    if (lp.rtype[r] != GP_ROW_E || (lp.rflag[r] & (GP_RF_DELETED | GP_RF_NONLIN))) continue;
    GpRowAct s;
    genpre_row_act(ctx, r, &s);
    genpre_act_without(ctx, j, a, &s);
    const int rest = s.cnt - 1;
    const double l = ctx->lb[j], u = ctx->ub[j];
    const bool lfi = l <= -GP_BIG || (s.nup == rest && a > 0 && l <= s.rup / a) ||
                     (s.nlo == rest && a < 0 && l <= s.rlo / a);
    const bool ufi = u >= GP_BIG || (s.nup == rest && a < 0 && u >= s.rup / a) ||
                     (s.nlo == rest && a > 0 && u >= s.rlo / a);
    if (!((lfi && u < 1e8) || (ufi && l > -1e8))) continue;
    if (ctx->cstat) ctx->rstat[r] = ctx->cstat[j] < 0 ? -1 : 0;
    double v;
    int type;
    if (l > -GP_BIG && ufi) {
      v = l;
      type = a > 0 ? GP_ROW_L : GP_ROW_G;
    } else {
      v = u;
      type = a > 0 ? GP_ROW_G : GP_ROW_L;
    }
    ctx->rhs[r] -= v * a;
    lp.rtype[r] = type;
    genpre_mark_row(ctx, r);
    ctx->colcnt[j] = -1;
    --st->ncols;
    --st->nnz;
    int *ip = get_post_stack_ispace(stack, 4);
    double *dp = ip ? get_post_stack_rspace(stack, 2) : nullptr;
    if (!dp) return 3;
    ip[0] = type == GP_ROW_L ? 1 : -1;
    ip[1] = r;
    ip[2] = j;
    ip[3] = GENPRE_REC_SLACK_DROP;
    dp[0] = a;
    dp[1] = v;
    ++removed;
  }
  if (removed) genpre_compact(ctx);
  return removed ? 1 : 0;
}
