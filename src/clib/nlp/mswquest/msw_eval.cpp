// Evaluation of multistart trial points: objective F, exact penalty P, merit
// M (weighted by the largest duals of the pool's solutions) and
// infeasibility I of each point, with rows repaired through their free
// column singletons on the way; serial and parallel population passes, the
// best trial point and its promotion into the pool as a feasible solution.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>
#include <cmath>
#include <vector>

#include "clib/base/kkt_pool.h"
#include "clib/base/model.h"
#include "clib/base/solve_dispatch.h"
#include "clib/base/solve_services.h"
#include "clib/nlp/mswquest/msw.h"
#include "clib/base/solve_log.h"
#include "clib/simplex/simplex.h"

namespace {

constexpr double kRepairTol = 2.220446049250313e-16;

double violation(char type, double s, double eps) {
  switch (type) {
    case 'G': return s > eps ? s : 0;
    case 'L': return s < -eps ? -s : 0;
    case 'E': return std::fabs(s) > eps ? std::fabs(s) : 0;
    default: return 0;
  }
}

int print_level(MSWenv *env) { return vqi_model_int(env->model, VQ_IPARAM_NLP_PRINTLEVEL, 1); }

}  // namespace

namespace {

thread_local int t_msw_tid = 0;

}  // namespace

std::mutex MswLocks::any, MswLocks::update, MswLocks::time_elapsed, MswLocks::memcopy, MswLocks::crtlc,
    MswLocks::reset, MswLocks::counters;

int MSW_tid(MSWenv *env) { return env->nthreads > 1 ? t_msw_tid : 0; }

double msw_wtime() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void msw_parallel_for(int T, int n, const std::function<void(int, int)> &fn) {
  T = std::max(1, T);
  const int chunk = n > 0 ? (n + T - 1) / T : 0;
  std::vector<std::exception_ptr> errs((size_t)T);
  auto body = [&](int t) {
    const int saved = t_msw_tid;
    t_msw_tid = t;
    if (t > 0) vqi_set_log_thread_number(t);
    try {
      for (int i = t * chunk; i < std::min(n, (t + 1) * chunk); ++i) fn(i, t);
    } catch (...) {
      errs[(size_t)t] = std::current_exception();
    }
    t_msw_tid = saved;
  };
  std::vector<std::thread> th;
  for (int t = 1; t < T; ++t) th.emplace_back(body, t);
  body(0);
  for (std::thread &x : th) x.join();
  for (auto &e : errs)
    if (e) std::rethrow_exception(e);
}

const double *MSW_row_weights(MSWenv *env) {
  return env->pool && env->pool->msw ? env->pool->msw->maxDual : nullptr;
}

int compare_pox(const MSWpoint &a, const MSWpoint &b) { return a.pox < b.pox ? -1 : (a.pox > b.pox ? 1 : 0); }

int compare_order(const MSWpoint &a, const MSWpoint &b) {
  if (a.tag != b.tag) return a.tag < b.tag ? -1 : 1;
  if (a.id != b.id) return a.id < b.id ? -1 : 1;
  return 0;
}

void MSW_workload_report(MSWenv *env, const char *title, const double *w, int T) {
  Model *m = env->model;
  double s = 0;
  for (int t = 0; t < T; ++t) s += w[t];
  VQlogmod(m, 1, "\n%s workload: %.2f secs\n  ", title, s);
  for (int k = 0; k < 10; ++k) VQlogmod(m, 1, "  %d ", k);
  VQlogmod(m, 1, "\n");
  VQlogmod(m, 1, "%d:|", 0);
  int row = 0;
  for (int t = 0; t < T; ++t) {
    VQlogmod(m, 1, "%.0f%%|", s > 0 ? 100 * w[t] / s : 0.0);
    if (t % 10 == 9 && t + 1 < T) VQlogmod(m, 1, "\n%d:|", ++row % 10);
  }
}

int MSW_eval_sol(MSWenv *env, double *x, const double *wts, double *P, double *M, double *F, double *I, int t) {
  Model *m = env->nthreads > 1 ? env->workers[(size_t)t] : env->model;
  const int nr = env->ncons;
  double *slack = env->trialpop.work[(size_t)t].data() + 5 * (size_t)env->nvars;
  auto fail = [&] {
    *P = *M = *F = *I = kMswBad;
    return 2019;
  };
  int nerr = 0;
  if (VQcalSlacks(m, x, slack, &nerr, 0, 0) || nerr) return fail();
  double psum = 0, msum = 0, inf = 0;
  const double eps = env->feastol;
  auto visit = [&](int r, int c) -> bool {
    double a = 0;
    if (c >= 0) {
      for (int k = 0; k < m->panAcols[c]; ++k)
        if (m->paiArows[m->paiAcols[c] + k] == r) a = m->padAcoef[m->paiAcols[c] + k];
      if (!(std::fabs(a) > kRepairTol)) c = -1;
    }
    double &s = slack[r];
    if (std::fabs(s) >= 1e30) return false;
    const char type = m->pszConTypes ? m->pszConTypes[r] : 'N';
    if (c >= 0 && (type == 'G' || type == 'L' || type == 'E')) {
      x[c] += s / a;
      s = 0;
    }
    const double v = violation(type, s, eps);
    if (v > 0) {
      psum += env->penalty * v;
      msum += (wts ? wts[r] : 0.0) * v;
      inf = std::max(inf, v);
    }
    return true;
  };
  bool anyOrder = false;
  for (int i = 0; i < nr; ++i)
    if (env->free_order_row[(size_t)i] >= 0) anyOrder = true;
  if (anyOrder) {
    std::vector<char> seen((size_t)nr, 0);
    for (int i = 0; i < nr; ++i) {
      const int r = env->free_order_row[(size_t)i];
      if (r < 0) continue;
      seen[(size_t)r] = 1;
      if (!visit(r, env->free_order_var[(size_t)i])) return fail();
    }
    for (int r = 0; r < nr; ++r)
      if (!seen[(size_t)r] && !visit(r, -1)) return fail();
  } else {
    for (int r = 0; r < nr; ++r)
      if (!visit(r, -1)) return fail();
  }
  nerr = 0;
  double f = VQcalObjective(m, x, &nerr);
  if (!std::isfinite(f)) f = kMswBad;
  if (nerr || f >= kMswBad) return fail();
  *F = f;
  *P = psum + env->sense * f;
  *M = env->sense * f + msum;
  *I = inf;
  return 0;
}

int MSW_eval_point(MSWenv *env, std::vector<MSWpoint> &pts, int sidx, const double *wts, int t) {
  MSWpoint &p = pts[(size_t)sidx];
  const int rc = MSW_eval_sol(env, p.x.data(), wts, &p.pox, &p.merit, &p.obj, &p.pinf, t);
  env->trialbest.nevals.fetch_add(1);
  if (print_level(env) > 4) {
    std::lock_guard<std::mutex> lock(MswLocks::update);
    VQlogmod(env->model, 1, "\npop #%2d: sidx=%5d, F(x)=%14e, P(x)=%14e, M(x)=%14e, I(x)=%g, err:%d.", env->pop, sidx,
             p.obj, p.pox, p.merit, p.pinf, rc);
  }
  return rc;
}

namespace {

int eval_pop_st(MSWenv *env, MSWpop *pop, const double *wts, int *nerr) {
  int errs = 0, rc = 0;
  for (int i = 0; i < pop->count && !rc; ++i) {
    const int r = MSW_eval_point(env, pop->pts, i, wts, 0);
    if (r == 2019) {
      ++errs;
      VQlogmod(env->model, print_level(env) > 4, "\nErrors during evaluation of point %d ", i);
    } else if (r) {
      rc = r;
      break;
    }
    const int tl = timelapsed(env->model, env->tstart, 13, 0, -1.0);
    if (tl) env->model->nErrorCode = rc = tl < 0 ? 2023 : 2017;
  }
  *nerr += errs;
  return rc;
}

int eval_pop_mt(MSWenv *env, MSWpop *pop, const double *wts, int *nerr) {
  const int T = env->nthreads, cnt = pop->count;
  std::fill(env->thr_worktime.begin(), env->thr_worktime.begin() + T, 0.0);
  // Every point starts marked bad: one left unevaluated by a stop can never
  // pass for the best trial point.
  for (int i = 0; i < cnt; ++i) pop->pts[(size_t)i].pox = pop->pts[(size_t)i].merit = kMswBad;
  std::atomic<int> stop{0};
  std::vector<int> errCount((size_t)T, 0);
  msw_parallel_for(T, cnt, [&](int i, int t) {
    if (stop.load()) return;
    const double t0 = msw_wtime();
    int r = MSW_eval_point(env, pop->pts, i, wts, t);
    if (r == 2019) {
      ++errCount[(size_t)t];
      r = 0;
    }
    if (r) {
      int z = 0;
      stop.compare_exchange_strong(z, r);
    }
    if (t == 0 && !stop.load()) {
      int tl;
      {
        std::lock_guard<std::mutex> lock(MswLocks::time_elapsed);
        tl = timelapsed(env->model, env->tstart, 13, 0, -1.0);
      }
      if (tl) {
        int z = 0;
        if (stop.compare_exchange_strong(z, tl < 0 ? 2023 : 2017)) env->model->nErrorCode = stop.load();
      }
    }
    const double dt = msw_wtime() - t0;
    env->thr_worktime[(size_t)t] += dt;
    env->thr_searchtime[(size_t)t] += dt;
  });
  int errs = 0;
  for (int e : errCount) errs += e;
  *nerr += errs;
  return stop.load();
}

}  // namespace

int MSW_eval_pop(MSWenv *env, MSWpop *pop, const double *wts, int *nerr) {
  const int pl = print_level(env);
  VQlogmod(env->model, pl > 0, "\nEvaluating penalty function (pop=%d, noimprov=%d, popsize=%d).", env->pop,
           env->noimp, pop->count);
  const int before = *nerr;
  const double t0 = VQgetTic();
  // The pass's own stop code reaches the caller through the model's last
  // return code and the next time check.
  if (env->nthreads > 1) eval_pop_mt(env, pop, wts, nerr);
  else eval_pop_st(env, pop, wts, nerr);
  if (pl > 0) {
    VQlogmod(env->model, 1, "\nCompleted evaluating penalty function (numerr:%d), cputime:%g", *nerr - before,
             VQgetTic() - t0);
    if (env->nthreads > 1) {
      VQlogmod(env->model, 1, ", threads:%d", env->nthreads);
      MSW_workload_report(env, "Evaluation process", env->thr_worktime.data(), env->nthreads);
    }
  }
  return MSW_updt_best_sol(env);
}

int MSW_updt_best_sol(MSWenv *env) {
  MSWpop &tp = env->trialpop;
  Model *model = env->model;
  const int pl = print_level(env);
  if (tp.count <= 0) return 0;
  std::sort(tp.pts.begin(), tp.pts.begin() + tp.count,
            [](const MSWpoint &a, const MSWpoint &b) { return compare_pox(a, b) < 0; });
  tp.order = compare_pox;
  const MSWpoint &b = tp.pts[0];
  MSWtrialbest &tb = env->trialbest;
  if (b.pox < tb.pox) {
    tb.index = b.seq;
    tb.pinf = b.pinf;
    tb.prev_pox = tb.pox;
    tb.pox = b.pox;
    std::copy(b.x.begin(), b.x.end(), tb.x.begin());
    if (b.pinf > env->feastol) env->penalty *= 10;
  }
  if (b.pox >= kMswBad) {
    VQlogmod(model, pl > 0, "\nBest trial point had a bad poxval (%g), terminating.", b.pox);
    return 2019;
  }
  if (tb.pinf >= env->feastol) return 0;
  const int n = env->nvars, m = env->ncons;
  std::vector<double> sl((size_t)m + 1);
  int nerr = 0;
  if (VQcalSlacks(model, tb.x.data(), sl.data(), &nerr, 0, 0) || nerr) return 0;
  const double ft = vqi_model_dou(model, VQ_DPARAM_NLP_FEASTOL, 1e-6);
  for (int i = 0; i < m; ++i)
    if (violation(model->pszConTypes ? model->pszConTypes[i] : 'N', sl[(size_t)i], ft) > 0) return 0;
  KKTPool *pool = env->pool;
  for (int k = 0; k < pool->nSols; ++k)
    if (KKT_dist(env->norm, tb.x.data(), pool->entries[k]->padX, n) <= env->eucdist_thres) {
      VQlogmod(model, pl > 0, "\nBest trial point is too close to a local solution. Skipping.");
      return 0;
    }
  nerr = 0;
  const double F = VQcalObjective(model, tb.x.data(), &nerr);
  SolutionRecord rec{};
  std::vector<double> zn((size_t)n + 1, 0.0), zm((size_t)m + 1, 0.0);
  if (model->sol) rec = *model->sol;
  rec.padX = tb.x.data();
  rec.padSlack = sl.data();
  rec.padY = zm.data();
  rec.padDj = zn.data();
  rec.panColBasis = rec.panRowBasis = nullptr;
  rec.dPobj = F;
  rec.dPinf = 0;
  rec.model_status = rec.nBasisStatus = rec.nSolStatus = VQ_STATUS_FEASIBLE;
  rec.nDualStatus = VQ_STATUS_UNKNOWN;
  int idx = -1;
  // The entry is appended unless a stored solution lies within the distance
  // threshold, which the test above has excluded.
  const int saveLevel = pl;
  int rc = KKT_load_sol2kkt(model, &rec, pool, env->nstarts.load(), 0, &idx);
  (void)saveLevel;
  if (rc && rc != 2023) return rc;
  rc = 0;
  if (idx >= 0) {
    pool->msw->radius[idx] = 0;
    pool->msw->hits[idx] = 1;
  }
  SolutionRecord *s = model->sol;
  if (s && env->sense * s->dMswObj >= env->sense * F) s->dMswObj = F;
  if (env->use_cutoff && env->sense * env->cutoff_obj >= env->sense * F) {
    env->cutoff_hit = 1;
    rc = 2023;
  }
  if (model->cbFunc && model->nWorkerModels > 0 && timelapsed(model, env->tstart, 6, 1, -1.0)) rc = 2023;
  VQlogmod(model, pl > 0, "\nNew feasible trial solution #%d (hits=%d, radius=%g, delta=%g, poxval=%g)", idx, 1, 0.0,
           0.0, F);
  if (s) s->nMswNsol = pool->nSols;
  return rc;
}
