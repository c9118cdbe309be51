// Multistart local searches: the merit and distance filters that decide which
// trial points start a search, the serial, parallel and collecting passes
// over a population, loading of starting points, one local search with the
// run's remaining budget (and an optional retry with other crash or
// derivative settings), and the classification of its outcome.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "clib/base/kkt_pool.h"
#include "clib/base/model.h"
#include "clib/base/solve_dispatch.h"
#include "clib/nlp/mswquest/msw.h"
#include "clib/simplex/simplex.h"

namespace {

int print_level(Model *m) { return vqi_model_int(m, VQ_IPARAM_NLP_PRINTLEVEL, 1); }

// Counters of one pass (per thread in parallel passes, summed at the end).
struct PassCount {
  int qualified = 0, filtered = 0, D = 0, M = 0, E = 0, started = 0;
};

void charge(PassCount &c, int t, int u) {
  ++c.filtered;
  if (t == -1) ++c.E;
  else if (t == 0) ++c.M;
  else if (u == 0) ++c.D;
}

void pass_summary(MSWenv *env, const PassCount &c, bool serial, int T) {
  Model *m = env->model;
  const int pl = print_level(m), cnt = env->trialpop.count;
  if (pl > 0) {
    if (serial)
      VQlogmod(m, 1, "\nCompleted evaluating merit function (nevals=%d, threshold=%g)", env->ntrials.load(),
               env->merit_thres.load());
    if (c.D > 0) VQlogmod(m, 1, "\nD-filter excluded %d points (out of %d)", c.D, cnt);
    if (c.M > 0) VQlogmod(m, 1, "\nM-filter excluded %d points (out of %d)", c.M, cnt);
    if (c.E > 0) VQlogmod(m, 1, "\nE-filter excluded %d points (out of %d)", c.E, cnt);
    VQlogmod(m, 1,
             serial ? "\nLocal searches:%d (%d new), points: %d, qualified: %d, filtered: %d, skipped: %d, numerr: %d"
                    : "\nLocal searches:%d (%d new), points: %d, qualified: %d, filtered: %d, skipped: %d, numerr: %d "
                      "points",
             env->nstarts.load(), c.started, cnt, c.qualified, c.filtered, 0, c.E);
    if (!serial && c.started > 0) MSW_workload_report(env, "Optimization process", env->thr_worktime.data(), T);
  }
  if (c.qualified == 0 && c.E > 0) {
    if (c.D > 0) {
      env->filtmode &= ~(1 | 4);
      VQlogmod(m, pl > 0, "\nDisabled D-filters due to existence of numerical errors");
    }
    if (c.M > 0) {
      env->filtmode &= ~(2 | 8);
      VQlogmod(m, pl > 0, "\nDisabled M-filters due to existence of numerical errors");
    }
  }
}

int time_check(MSWenv *env) {
  const int tl = timelapsed(env->model, env->tstart, 13, 0, -1.0);
  return tl < 0 ? 2023 : (tl > 0 ? 2017 : 0);
}

bool qualifies(int t, int u) { return (u > 0 && t > 0) || (u <= 0 && t == 2); }

}  // namespace

int MSW_get_merit_pass(MSWenv *env, int q, int filt) {
  const MSWpoint &p = env->trialpop.pts[(size_t)q];
  if (p.pox >= kMswBad) return -1;
  if (p.pox < env->trialbest.prev_pox && p.pinf < env->feastol) return 2;
  int res = 1;
  const int pl = print_level(env->model);
  if (filt & 8) {
    bool passed = false;
    {
      std::lock_guard<std::mutex> lock(MswLocks::counters);
      if (env->merit_thres.load() > p.merit) {
        env->merit_thres.store(p.merit);
        env->nrejects.store(0);
        passed = true;
      }
    }
    if (!passed) {
      res = 0;
      if (env->nrejects.fetch_add(1) + 1 >= env->max_rejects) {
        std::lock_guard<std::mutex> lock(MswLocks::reset);
        if (env->nrejects.load() >= env->max_rejects) {
          const double old = env->merit_thres.load();
          env->merit_thres.store(old + 0.2 * (std::fabs(old) + 1));
          VQlogmod(env->model, pl > 4, "\nToo many rejections (>=%d), increased merit-threshold (old=%g, new=%g)",
                   env->nrejects.load(), old, env->merit_thres.load());
          env->nrejects.store(0);
        }
      }
    }
    VQlogmod(env->model, pl > 4, "pop=%d, sidx=%d, merit-threshold=%g, rejects=%d", env->pop - 1, q,
             env->merit_thres.load(), env->nrejects.load());
  }
  if (res && (filt & 2))
    for (int s = 0; s < env->startpop.count; ++s)
      if (std::fabs(env->startpop.pts[(size_t)s].merit - p.merit) <= env->poxdist_thres) return 0;
  return res;
}

int MSW_get_dist_pass(MSWenv *env, int q, int filt) {
  const double *x = env->trialpop.pts[(size_t)q].x.data();
  const int n = env->nvars;
  KKTPool *pool = env->pool;
  if (filt & 1)
    for (int j = 0; j < pool->nSols; ++j) {
      double r = pool->msw->radius[j];
      if (r < 1e-6) r = 1;
      if (KKT_dist(env->norm, x, pool->entries[j]->padX, n) <= r * env->xkktrad) return 0;
    }
  if (filt & 4)
    for (int s = 0; s < env->startpop.count; ++s) {
      const double *xs = env->startpop.pts[(size_t)s].x.data();
      double rho = KKT_dist(env->norm, xs, nullptr, n);
      if (rho < 1e-6) rho = 1;
      if (KKT_dist(env->norm, x, xs, n) <= rho * env->xnulrad) return 0;
    }
  return 1;
}

int MSW_loadInitialPoint(MSWenv *env, Model *m, const double *x, int print, int tid, MSWpop *sp) {
  Model *parent = m->pParentModel ? m->pParentModel : m;
  const int pl = print_level(parent);
  // Messages go through the model that runs the search: a worker's relay
  // belongs to its own thread.
  VQlogmod(m, print && pl > 0, "\nLoading starting point (tid=%d).", tid);
  if (int rc = VQloadVarStartPoint(m, const_cast<double *>(x))) return rc;
  if (!sp) return 0;
  if (sp->count == sp->cap) {
    sp->cap += 10;
    sp->pts.resize((size_t)sp->cap);
  }
  MSWpoint &p = sp->pts[(size_t)sp->count];
  p.x.assign(m->padPrimalStart, m->padPrimalStart + env->nvars);
  const int rc = MSW_eval_point(env, sp->pts, sp->count, MSW_row_weights(env), MSW_tid(env));
  if (rc) VQlogmod(m, pl > 0, "\nError evaluating starting point #%04d", sp->count);
  else
    VQlogmod(m, pl > 0, "\nEvaluated starting point #%04d, pox=%g, objval=%g, pinf=%g", sp->count, p.pox, p.obj,
             p.pinf);
  ++sp->count;
  return 0;
}

void MSW_saveInitialPoint(MSWpointset *set, const double *x, int n) {
  if (set->count == set->cap) {
    const int cap = std::max(1, 2 * set->cap);
    set->pts.resize((size_t)cap);
    set->cap = cap;
  }
  MSWpoint &p = set->pts[(size_t)set->count];
  p.x.assign(x, x + n);
  ++set->count;
}

int MSW_opt_local(MSWenv *env, Model *m, KKTPool *pool, MSWpop *) {
  Model *parent = m->pParentModel ? m->pParentModel : m;
  int k;
  {
    std::lock_guard<std::mutex> lock(MswLocks::any);
    if (env->nstarts.load() < env->max_local) env->nstarts.fetch_add(1);
    k = env->nstarts.load();
    if (!parent->sol) VQallocateSolution(parent);
    if (parent->sol) parent->sol->nMswPass = k;
  }
  const int n = env->nvars, ppl = print_level(parent);
  if (ppl > 0) {
    const double nrm = m->padPrimalStart ? KKT_dist(2, m->padPrimalStart, nullptr, n) : 0.0;
    VQlogmod(m, 1, "\nStarting local search #%d, Norm of initial solution: %10e", k, nrm);
  }
  if (print_level(m) > 6) {
    const double B = vqi_model_dou(m, VQ_DPARAM_GOP_BNDLIM, 1e10);
    VQlogmod(m, 1, m->padPrimalStart ? "\nInitial point:\n" : "\nInitial point: <None>\n");
    for (int j = 0; j < n && m->padPrimalStart; ++j)
      VQlogmod(m, 1, "\t x[%07d] := %16.9e, lb:=%g, ub:=%g %s\n", j, m->padPrimalStart[j], m->padL[j], m->padU[j],
               std::fabs(m->padPrimalStart[j]) > B ? "(*)" : "");
  }
  if (m->cbFunc && (m->nWorkerModels > 0 || m->pParentModel) && timelapsed(m, env->tstart, 13, 1, -1.0)) return 2023;
  int crash = 0, deriv = 2, pre = 0, solver = 7, copy = 0;
  double itl = 0, tl = -1;
  VQgetModelIntParameter(m, VQ_IPARAM_NLP_USE_VARKO_CRASH, &crash);
  VQgetModelIntParameter(m, VQ_IPARAM_NLP_AUTODERIV, &deriv);
  if (env->crash_learned.load() >= 0) VQsetModelIntParameter(m, VQ_IPARAM_NLP_USE_VARKO_CRASH, env->crash_learned);
  if (env->autoderiv_learned.load() >= 0) VQsetModelIntParameter(m, VQ_IPARAM_NLP_AUTODERIV, env->autoderiv_learned);
  VQgetModelIntParameter(m, VQ_IPARAM_NLP_PRELEVEL, &pre);
  VQgetModelIntParameter(m, VQ_IPARAM_NLP_SOLVER, &solver);
  VQgetModelDouParameter(m, VQ_DPARAM_NLP_ITRLMT, &itl);
  VQgetModelDouParameter(m, VQ_DPARAM_SOLVER_TIMLMT, &tl);
  // Every way out gives back the limits and solver choices changed here.
  auto restore = [&] {
    VQsetModelIntParameter(m, VQ_IPARAM_NLP_PRELEVEL, pre);
    VQsetModelIntParameter(m, VQ_IPARAM_NLP_SOLVER, solver);
    VQsetModelDouParameter(m, VQ_DPARAM_NLP_ITRLMT, itl);
    VQsetModelDouParameter(m, VQ_DPARAM_SOLVER_TIMLMT, tl);
  };
  if (m->sol) m->sol->nLogLineCnt = 0;
  if (env->nlp_itlim >= 0) {
    const double used = pool->composite ? std::atomic_ref<double>(pool->composite->dMswIters[2]).load() : 0;
    if (env->nlp_itlim <= used) {
      restore();
      return 2016;
    }
    VQsetModelDouParameter(m, VQ_DPARAM_NLP_ITRLMT, env->nlp_itlim - used);
  }
  if (env->timlim >= 0) {
    lt_time now = lt_get_cputime();
    const double s = (double)lt_get_sec(lt_diff_time(&now, &env->tstart));
    if (env->timlim <= s) {
      restore();
      return 2016;
    }
    VQsetModelDouParameter(m, VQ_DPARAM_SOLVER_TIMLMT, env->timlim - s);
  }
  int rc = VQsetModelIntParameter(m, VQ_IPARAM_NLP_PRELEVEL, 0);
  if (!rc) rc = VQsetModelIntParameter(m, VQ_IPARAM_NLP_SOLVER, 7);
  if (!rc) rc = VQgetModelIntParameter(m, VQ_IPARAM_COPY_MODE, &copy);
  if (!rc) rc = VQsetModelIntParameter(m, VQ_IPARAM_COPY_MODE, 0);
  if (rc) {
    restore();
    return rc;
  }
  int status = 0;
  rc = VQoptimize(m, VQ_METHOD_NLP, &status);
  auto add_iters = [&] {
    if (!m->sol) return;
    m->sol->dMswIters[0] += m->sol->dBarrierIters;
    m->sol->dMswIters[1] += m->sol->dSimplexIters;
    m->sol->dMswIters[2] += m->sol->dNlpIters;
  };
  if ((env->prepmode & VQ_MSW_MODE_POWER_SOLVE) && (status == 9 || status == 11 || status == 12)) {
    auto good = [](int s) { return s == 1 || s == 4 || s == 5 || s == 8; };
    if (crash == env->crash_initial && env->crash_learned.load() < 0) {
      const int v = crash == 0 ? 1 : 0;
      add_iters();
      VQsetModelIntParameter(m, VQ_IPARAM_NLP_USE_VARKO_CRASH, v);
      rc = VQoptimize(m, VQ_METHOD_NLP, &status);
      if (good(status)) env->crash_learned.store(v);
    }
    if (!good(status) && deriv == env->autoderiv_initial && env->autoderiv_learned.load() < 0) {
      const int v = deriv == 0 ? 2 : 0;
      add_iters();
      VQsetModelIntParameter(m, VQ_IPARAM_NLP_AUTODERIV, v);
      rc = VQoptimize(m, VQ_METHOD_NLP, &status);
      if (good(status)) env->autoderiv_learned.store(v);
    }
  }
  double obj = 0;
  VQgetInfo(m, VQ_DINFO_POBJ, &obj);
  restore();
  add_iters();
  if (m->sol && pool->composite) {
    std::atomic_ref<double>(pool->composite->dMswIters[0]).fetch_add(m->sol->dBarrierIters);
    std::atomic_ref<double>(pool->composite->dMswIters[1]).fetch_add(m->sol->dSimplexIters);
    std::atomic_ref<double>(pool->composite->dMswIters[2]).fetch_add(m->sol->dNlpIters);
  }
  VQsetModelIntParameter(m, VQ_IPARAM_COPY_MODE, copy);
  VQlogmod(m, ppl > 0, "\nCompleted local search #%d, objval:%g, status:%d, error:%d", k, obj, status, rc);
  return rc;
}

int MSW_outcome(MSWenv *env, Model *m, int c, bool *stop) {
  const int s = m->sol ? m->sol->model_status : 12, e = m->nErrorCode;
  const bool log = print_level(m) > 0;
  *stop = false;
  auto say = [&](const char *fmt, auto... a) {
    VQlogmod(m, log, fmt, a...);
    VQlogmod(m, log, "\n");
  };
  if (c == 2015 || c == 2019) {
    ++env->n_unstable;
    say("\nWarning: Numeric or internal error, status = %d, error: %d", s, c);
    return 0;
  }
  *stop = true;
  if (c) {
    say("\nError: Solver failed, terminating with error code %d... ", c);
    return c;
  }
  if (e == 2001) {
    say("\nError: Out of nemory, status = %d\n", s);
    return 2001;
  }
  *stop = false;
  if (s == 10) {
    say("\nError: Objective was cuttoff, status = %d", s);
    return 0;
  }
  *stop = true;
  if (e == 2017 || e == 2016 || e == 2023) {
    say(e == 2017   ? "\nError: Iteration limit was reached, status = %d"
        : e == 2016 ? "\nWarning: Iteration limit was reached, status = %d"
                    : "\nWarning: Solver interrupt, status = %d",
        s);
    return e;
  }
  *stop = false;
  bool insert = false;
  switch (s) {
    case 1: case 2: case 8:
      ++env->n_optimal;
      say(s == 8 ? "\nLocal optimum found, status = %d" : "\nOptimum found, status = %d", s);
      insert = true;
      break;
    case 5:
      ++env->n_feasible;
      say("\nFeasible solution found, status = %d", s);
      insert = true;
      break;
    case 3: ++env->n_infeas; say("\nWarning: Model is infeasible, status = %d", s); return 0;
    case 9:
      ++env->n_infeas;
      ++env->n_locinfeas;
      say("\nWarning: Model is locally infeasible, status = %d", s);
      return 0;
    case 4:
      ++env->n_unbounded;
      *stop = true;
      say("\nWarning: Model is unbounded, status = %d", s);
      return 0;
    case 11: ++env->n_numerr; say("\nWarning: Numeric error, status = %d", s); return 0;
    default: ++env->n_unknown; say("\nWarning: Unexpected status, status = %d", s); return 0;
  }
  (void)insert;
  int rc = KKT_load_sol2kkt(m, m->sol, env->pool, env->nstarts.load(), print_level(m), nullptr);
  if (env->model->sol) {
    env->model->sol->nMswNsol = env->pool->nSols;
    const int b = std::atomic_ref<int>(env->pool->msw->bestIdx).load();
    if (b >= 0) env->model->sol->dMswObj = KKT_getObjAt(env->pool, b);
  }
  if (rc == 2023) {
    env->cutoff_hit = 1;
    *stop = true;
    return 2023;
  }
  // The caller's model (and its callback) is served by thread 0 only.
  const bool par = env->model->cbFunc && env->model->nWorkerModels > 0 && MSW_tid(env) == 0;
  if (!rc && par && timelapsed(env->model, env->tstart, 6, 1, -1.0)) rc = 2023;
  if (rc && par && timelapsed(env->model, env->tstart, 13, 1, -1.0)) rc = 2023;
  if (rc) *stop = true;
  return rc;
}

int check_model_solution(MSWenv *env, Model *model, int result) {
  bool stop = false;
  return MSW_outcome(env, model, result, &stop);
}

namespace {

int opt_pop_st(MSWenv *env, KKTPool *pool) {
  Model *m = env->model;
  const int pl = print_level(m);
  if (int rc = MSW_eval_pop(env, &env->trialpop, MSW_row_weights(env), &env->n_evalerr)) return rc;
  PassCount c;
  MSWpop &tp = env->trialpop;
  for (int q = 0; q < tp.count; ++q) {
    if (int rc = time_check(env)) return rc;
    const int t = MSW_get_merit_pass(env, q, env->filtmode);
    const int u = MSW_get_dist_pass(env, q, env->filtmode);
    env->ntrials.fetch_add(1);
    const MSWpoint &p = tp.pts[(size_t)q];
    if (!qualifies(t, u)) {
      charge(c, t, u);
      VQlogmod(m, pl > 2, "\nFiltered-out trial point #%04d (pop=%d), pox=%g, objval=%g, pinf=%g.", q, env->pop, p.pox,
               p.obj, p.pinf);
      continue;
    }
    VQlogmod(m, pl > 0, "\nTrial point #%04d qualifies (pop=%d), pox=%g, objval=%g, pinf=%g.", q, env->pop, p.pox,
             p.obj, p.pinf);
    if (int rc = MSW_loadInitialPoint(env, m, p.x.data(), 1, 0, &env->startpop)) return rc;
    ++c.qualified;
    ++c.started;
    const int r = MSW_opt_local(env, m, pool, &env->startpop);
    bool stop = false;
    const int out = MSW_outcome(env, m, r, &stop);
    if (out || env->n_unbounded.load() > 0 || env->nstarts.load() >= env->max_local) return out;
  }
  pass_summary(env, c, true, 1);
  return 0;
}

// Runs the local search of one qualified point loaded into worker t and
// handles its outcome; the result becomes the pass's stop code.
void search_on_worker(MSWenv *env, KKTPool *pool, int t, std::atomic<int> &stop) {
  Model *w = env->workers[(size_t)t];
  if (env->n_unbounded.load() > 0 || env->nstarts.load() >= env->max_local) return;
  const int r = MSW_opt_local(env, w, pool, &env->startpop);
  // Outcome handling updates the pool, which the distance tests of other
  // threads read inside the unnamed section: it takes the same lock.
  std::lock_guard<std::mutex> lock(MswLocks::any);
  if (!stop.load()) {
    bool s = false;
    const int out = MSW_outcome(env, w, r, &s);
    if (out) stop.store(out);
  }
}

int opt_pop_mt(MSWenv *env, KKTPool *pool) {
  Model *m = env->model;
  const int T = env->nthreads, pl = print_level(m);
  MSWpop &tp = env->trialpop;
  int rc = MSW_eval_pop(env, &tp, MSW_row_weights(env), &env->n_evalerr);
  if (rc == 2019 && !env->userstart_used && m->padPrimalStart && tp.count > 0) {
    std::copy(m->padPrimalStart, m->padPrimalStart + env->nvars, tp.pts[0].x.begin());
    rc = 0;
  }
  if (rc) return rc;
  const int L = (tp.count + T - 1) / T;
  std::vector<int> table((size_t)T * L, -1);
  for (int i = 0; i < tp.count; ++i) table[(size_t)(i % T) * L + i / T] = i;
  std::fill(env->thr_worktime.begin(), env->thr_worktime.begin() + T, 0.0);
  const int nth = std::max(1, std::min(env->max_local_root - env->nstarts.load(), T));
  std::atomic<int> stop{0};
  std::vector<PassCount> cnt((size_t)T);
  msw_parallel_for(nth, T * L, [&](int slot, int t) {
    const int q = table[(size_t)slot];
    if (stop.load() || q < 0) return;
    const double s0 = msw_wtime();
    PassCount &c = cnt[(size_t)t];
    bool qual = false;
    int tt = 0, u = 0;
    if (env->n_unbounded.load() == 0 && env->nstarts.load() < env->max_local) {
      {
        std::lock_guard<std::mutex> lock(MswLocks::any);
        const MSWpoint &p = tp.pts[(size_t)q];
        const bool forced = t == 0 && !env->userstart_used && m->padPrimalStart;
        tt = MSW_get_merit_pass(env, q, env->filtmode);
        u = MSW_get_dist_pass(env, q, env->filtmode);
        qual = forced || qualifies(tt, u);
        if (qual) {
          ++c.qualified;
          VQlogmod(env->workers[(size_t)t], pl > 0,
                   "\nTrial point #%04d qualifies (pop=%d, tid=%d), pox=%g, objval=%g, pinf=%g.", q,
                   env->pop, t, p.pox, p.obj, p.pinf);
          std::vector<double> start = forced ? std::vector<double>(m->padPrimalStart, m->padPrimalStart + env->nvars)
                                             : p.x;
          if (forced) env->userstart_used = 1;
          const int lr = MSW_loadInitialPoint(env, env->workers[(size_t)t], start.data(), 1, t, &env->startpop);
          if (lr) {
            int z = 0;
            stop.compare_exchange_strong(z, lr);
            qual = false;
          }
        }
      }
      if (qual && !stop.load()) {
        ++c.started;
        search_on_worker(env, pool, t, stop);
      } else if (!qual) {
        charge(c, tt, u);
      }
    }
    env->ntrials.fetch_add(1);
    const double dt = msw_wtime() - s0;
    env->thr_worktime[(size_t)t] += dt;
    env->thr_searchtime[(size_t)t] += dt;
  });
  PassCount sum;
  for (const PassCount &c : cnt) {
    sum.qualified += c.qualified;
    sum.filtered += c.filtered;
    sum.D += c.D;
    sum.M += c.M;
    sum.E += c.E;
    sum.started += c.started;
  }
  pass_summary(env, sum, false, T);
  return stop.load();
}

int opt_pop_collect_mt(MSWenv *env, KKTPool *pool) {
  Model *m = env->model;
  const int T = env->nthreads, pl = print_level(m);
  MSWpop &tp = env->trialpop;
  if (int rc = MSW_eval_pop(env, &tp, MSW_row_weights(env), &env->n_evalerr)) return rc;
  env->startstore.count = 0;
  const double th[3] = {env->poxdist_thres, env->xkktrad, env->xnulrad};
  auto put_back = [&] {
    env->poxdist_thres = th[0];
    env->xkktrad = th[1];
    env->xnulrad = th[2];
  };
  PassCount c;
  int scans = 0;
  for (;;) {
    ++scans;
    const int before = env->startstore.count;
    for (int q = 0; q < tp.count; ++q) {
      if (int rc = time_check(env)) {
        put_back();
        return rc;
      }
      const int t = MSW_get_merit_pass(env, q, env->filtmode);
      const int u = MSW_get_dist_pass(env, q, env->filtmode);
      const MSWpoint &p = tp.pts[(size_t)q];
      if (qualifies(t, u)) {
        VQlogmod(m, pl > 4, "\nSaved point #%04d as a qualified starting point (pop=%d), pox=%g, objval=%g, pinf=%g.", q,
                 env->pop, p.pox, p.obj, p.pinf);
        MSW_saveInitialPoint(&env->startstore, p.x.data(), env->nvars);
      } else {
        charge(c, t, u);
      }
    }
    // A scan that saves nothing new would repeat forever: stop there.
    if (env->startstore.count >= T || env->startstore.count == before) break;
    env->poxdist_thres /= 10;
    env->xkktrad /= 10;
    env->xnulrad /= 10;
  }
  c.qualified = env->startstore.count;
  VQlogmod(m, pl > 0, "\nSaved %d qualifying points in %d scans.", env->startstore.count, scans);
  std::fill(env->thr_worktime.begin(), env->thr_worktime.begin() + T, 0.0);
  const int k = std::min(env->startstore.count, T);
  std::atomic<int> stop{0};
  std::atomic<int> started{0};
  msw_parallel_for(T, k, [&](int i, int t) {
    if (stop.load()) return;
    const double s0 = msw_wtime();
    int lr;
    {
      std::lock_guard<std::mutex> lock(MswLocks::any);
      lr = MSW_loadInitialPoint(env, env->workers[(size_t)t], env->startstore.pts[(size_t)i].x.data(), 1, t,
                                &env->startpop);
    }
    if (lr) {
      int z = 0;
      stop.compare_exchange_strong(z, lr);
    } else {
      started.fetch_add(1);
      search_on_worker(env, pool, t, stop);
    }
    const double dt = msw_wtime() - s0;
    env->thr_worktime[(size_t)t] += dt;
    env->thr_searchtime[(size_t)t] += dt;
  });
  c.started = started.load();
  pass_summary(env, c, false, T);
  put_back();
  return stop.load();
}

}  // namespace

int MSW_opt_pop(MSWenv *env, KKTPool *pool) {
  int rc;
  if (env->nthreads < 2) rc = opt_pop_st(env, pool);
  else if (env->prepmode & VQ_MSW_MODE_PRECOLLECT) rc = opt_pop_collect_mt(env, pool);
  else rc = opt_pop_mt(env, pool);
  return rc ? rc : MSW_disp_best_sol(env, 0);
}
