// The multistart driver: one local search from the model's own point, a
// first population from the bound-centred seed, then repeated populations
// each followed by a pass of filtered local searches, until a limit ends the
// run. Distinct local solutions go to the model's multistart pool; the best
// one is loaded into the model at the end, and everything the run changed
// (bounds, callbacks, thread and solver parameters) is given back.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <new>

#include "clib/base/kkt_pool.h"
#include "clib/base/model.h"
#include "clib/base/solve_dispatch.h"
#include "clib/base/solve_services.h"
#include "clib/nlp/mswquest/msw.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"

namespace {

int print_level(Model *m) { return vqi_model_int(m, VQ_IPARAM_NLP_PRINTLEVEL, 1); }

int best_index(KKTPool *p) { return p && p->msw ? std::atomic_ref<int>(p->msw->bestIdx).load() : -1; }

bool in_bnb(const Model *m) { return m->pBnbSearch || (m->SplexPam && m->SplexPam->in_mip); }

// A parameter saved before the run and written back at its end.
struct SavedParam {
  Model *model = nullptr;
  int id = 0, value = 0;
  bool saved = false;
  int save_set(Model *m, int pid, int v) {
    if (!m) return 0;
    model = m;
    id = pid;
    if (int rc = VQgetModelIntParameter(m, pid, &value)) return rc;
    saved = true;
    return VQsetModelIntParameter(m, pid, v);
  }
  int restore() {
    if (!saved) return 0;
    saved = false;
    return VQsetModelIntParameter(model, id, value);
  }
};

void summary(MSWenv *env) {
  Model *m = env->model;
  KKTPool *pool = env->pool;
  const int pl = print_level(m);
  VQlogmod(m, 1, "\nTerminal filter mode: %d", env->filtmode);
  VQlogmod(m, 1, "\n\nSummary for %d multistarts in %d pops (trial points considered: %d):\n", env->nstarts.load(),
           env->pop, env->ntrials.load());
  VQlogmod(m, 1, "\n%-12s %8s", "STATUS", "#RUNs");
  VQlogmod(m, 1, "\n%-12s %8d (local: %d)", "Optimal:", env->n_optimal, env->n_optimal);
  VQlogmod(m, 1, "\n%-12s %8d", "Feasible:", env->n_feasible);
  VQlogmod(m, 1, "\n%-12s %8d (local: %d)", "Infeasible:", env->n_infeas, env->n_locinfeas);
  VQlogmod(m, 1, "\n%-12s %8d", "Unbounded:", env->n_unbounded.load());
  VQlogmod(m, 1, "\n%-12s %8d", "Unstable:", env->n_unstable);
  VQlogmod(m, 1, "\n%-12s %8d", "Unknown:", env->n_unknown);
  VQlogmod(m, 1, "\n%-12s %8d", "Nerror", env->n_numerr);
  VQlogmod(m, 1, "\n");
  MSW_disp_best_sol(env, 1);
  const int k = pool->nSols, n = env->nvars, best = best_index(pool);
  if (k <= 0) return;
  VQlogmod(m, 1, "\n\nSolution set has %d distinct solutions.", k);
  if (env->norm < 1) VQlogmod(m, 1, " Distance measure: L%s (tol:%g)", "inf", env->eucdist_thres);
  else VQlogmod(m, 1, " Distance measure: L%d (tol:%g)", env->norm, env->eucdist_thres);
  VQlogmod(m, 1, "\n\n%6s %6s %14s  %14s %14s %12s", "SOL-ID", "HITs", "OBJVAL", "||x*||", "||xo||", "RADIUS");
  for (int i = 0; i < k; ++i) {
    const double nx = KKT_dist(env->norm, pool->entries[i]->padX, nullptr, n);
    const double n0 = KKT_dist(env->norm, pool->msw->refPoints[i], nullptr, n);
    char x0[32];
    if (n0 < 0) snprintf(x0, sizeof x0, "%14s", "n/a");
    else snprintf(x0, sizeof x0, "%14.4e", n0);
    VQlogmod(m, 1, "\n%6d %6d %14g  %14.4e %s %12.3e", i, pool->msw->hits[i], KKT_getObjAt(pool, i), nx, x0,
             pool->msw->radius[i]);
    if (i == best) VQlogmod(m, 1, " (*,@%d)", pool->msw->bestTag + 1);
    else VQlogmod(m, 1, "    ");
  }
  if (env->n_unbounded.load() == 0) VQlogmod(m, 1, "\n\n(*) Estimated Global Optimal\n");
  if (pl > 2 && k > 1) {
    VQlogmod(m, 1, "\n\nDistances b/w solution pairs:");
    VQlogmod(m, 1, "\n%6s %6s %14s", "#x", "#y", "||x-y||");
    for (int j = 0; j < k; ++j)
      for (int i = j + 1; i < k; ++i)
        VQlogmod(m, 1, "\n%6d %6d %14.4e", j, i,
                 KKT_dist(env->norm, pool->entries[j]->padX, pool->entries[i]->padX, n));
  }
}

int local_and_classify(MSWenv *env, bool *stop) {
  const int r = MSW_opt_local(env, env->model, env->pool, &env->startpop);
  const int rc = check_model_solution(env, env->model, r);
  *stop = rc != 0 || env->nstarts.load() >= env->max_local || env->n_unbounded.load() > 0;
  return rc;
}

int run_phases(MSWenv *env) {
  Model *model = env->model;
  const int n = env->nvars, pl = print_level(model);
  const bool allFree = env->nfree > 0 && env->nfree == n - env->nfixed;
  if (env->nthreads == 1 || allFree) {
    bool stop = false;
    int rc = local_and_classify(env, &stop);
    if (stop) return rc;
    if (allFree) {
      VQlogmod(model, pl > 0, "\nWarning: all variables are free (have no finite bounds), multistart will terminate.\n");
      return 0;
    }
    init_rset_seed2(env, env->center.data(), n, env->bndlim);
    rc = MSW_init_ref_set(env, env->basepts, env->nbase);
    if (!rc) {
      rc = MSW_gen_pop(env, env->lb.data(), env->ub.data(), nullptr);
      if (rc == 2023) return 0;
    }
    if (!rc) rc = MSW_eval_pop(env, &env->trialpop, MSW_row_weights(env), &env->n_evalerr);
    if (!rc) rc = MSW_updt_refr_set(env, nullptr);
    if (rc) return rc;
    if (env->trialbest.pox >= 1e30) return 2019;
    VQlogmod(model, pl > 0, "\nPhase-I trial point #%04d qualifies as a starting point (pop=%d), poxval:%g, pinf:%g",
             env->trialbest.index, env->pop, env->trialbest.pox, env->trialbest.pinf);
    if ((rc = MSW_loadInitialPoint(env, model, env->trialbest.x.data(), 1, 0, &env->startpop))) return rc;
    rc = local_and_classify(env, &stop);
    if (stop) return rc;
  }
  int err = 0;
  MSW_loop_phase2(env, env->pool, &err);
  return err;
}

}  // namespace

int MSW_cberror(int r) { return r < 0 ? 2023 : (r > 0 ? 2017 : 0); }

int MSW_getNumStarts(KKTPool *pool) {
  if (!pool || !pool->msw || !pool->msw->env) return 0;
  return static_cast<MSWenv *>(pool->msw->env)->nstarts.load();
}

double MSW_getBestObj(KKTPool *pool, int sense) {
  if (!pool) return sense == -1 ? -1e30 : 1e30;
  return KKT_getObjAt(pool, best_index(pool));
}

void MSW_worker_logfun(Model *worker, const char *msg, void *) {
  Model *p = worker ? worker->pParentModel : nullptr;
  if (p && p->logFunc) p->logFunc(p, msg, p->logData);
}

int MSW_thread_cbfun(Model *w, int loc, void *data) {
  auto *slot = static_cast<MSWslot *>(data);
  MSWctl *ctl = slot->ctl;
  const int st = ctl->status.load();
  if (st) {
    if (st == 2023) {
      int z = 0;
      if (slot->status.compare_exchange_strong(z, 2023))
        VQlogmodtid(w, ctl->logflag, "Received ctrl-break signal, status: %d", slot->model_status);
      return -1;
    }
    return 1;
  }
  if (loc != 12 && ctl->logflag) {
    double it = 0, a = 0, obj = 0;
    int cs = 0;
    VQgetProgressInfo(w, loc, VQ_DINFO_CUR_ITER, &it);
    VQgetProgressInfo(w, loc, ctl->continuous ? VQ_DINFO_SUB_PINF : VQ_DINFO_CUR_BEST_BOUND, &a);
    VQgetProgressInfo(w, loc, ctl->continuous ? VQ_DINFO_SUB_OBJ : VQ_DINFO_CUR_OBJ, &obj);
    VQgetProgressInfo(w, loc, VQ_IINFO_CUR_STATUS, &cs);
    VQlogmodtid(w, 1,
                ctl->continuous ? "iter:%8g, pinf:%.3e, objval:%13g, status:%3d" : "iter:%8g, bnd:%.3e, objval:%13g, status:%3d",
                it, a, obj, cs);
  }
  {
    std::lock_guard<std::mutex> lock(MswLocks::crtlc);
    if (VQcheckctrlc()) {
      ctl->status.store(2023);
      slot->status.store(2023);
      VQresetctrlc();
    }
  }
  if (slot->cbFunc && slot->tid == 0) return slot->cbFunc(w, loc, slot->cbData);
  return 0;
}

int MSW_disp_best_sol(MSWenv *env, int force) {
  Model *m = env->model;
  if (print_level(m) <= 1 && !force) return 0;
  VQlogmod(m, 1, "\nBest trial poxval: %15g (pinf:%.2e)", env->trialbest.pox, env->trialbest.pinf);
  const int b = best_index(env->pool);
  if (b >= 0) VQlogmod(m, 1, "\nBest local objval: %15g (pinf:%.2e)", KKT_getObjAt(env->pool, b),
                       env->pool->entries[b]->dPinf);
  else VQlogmod(m, 1, "\nBest local objval: %15s (pinf:%s)", "N/A", "N/A");
  return 0;
}

int MSW_updt_refr_set(MSWenv *env, double *meanPox) {
  MSWpop &tp = env->trialpop;
  for (int i = 1; i < tp.count; ++i)
    if (compare_pox(tp.pts[(size_t)i - 1], tp.pts[(size_t)i]) > 0) return 2015;
  const int keep = std::min(tp.count, (int)std::floor(env->refset.count * env->overlap));
  double sum = 0;
  for (int i = 0; i < keep; ++i) {
    std::copy(tp.pts[(size_t)i].x.begin(), tp.pts[(size_t)i].x.end(), env->refset.pts[(size_t)i].x.begin());
    sum += tp.pts[(size_t)i].pox;
  }
  env->refset.count = keep;
  tp.count = 0;
  if (meanPox) *meanPox = keep > 0 ? sum / keep : 0;
  return 0;
}

int MSW_loop_phase2(MSWenv *env, KKTPool *pool, int *err) {
  Model *m = env->model;
  const int pl = print_level(m);
  int k0 = pool->nSols, rc = 0;
  env->merit_thres = 1e30;
  init_rset_seed2(env, env->center.data(), env->nvars, env->bndlim);
  rc = MSW_init_ref_set(env, env->basepts, env->nbase);
  while (!rc) {
    if (env->pop >= env->max_pop) {
      VQlogmod(m, pl > 0, "\nPopulation limit %d has been reached.", env->max_pop);
      break;
    }
    if ((double)env->ntrials.load() >= env->max_fevals) {
      VQlogmod(m, pl > 0, "\nSample evaluation limit %g has been reached.", env->max_fevals);
      break;
    }
    if (env->noimp >= env->max_noimp) {
      VQlogmod(m, pl > 0, "\nNo-improvement limit %d has been reached.", env->max_noimp);
      VQlogmod(m, pl > 0, " Disabling distance filters.");
      env->filtmode &= 8;
      env->noimp = 0;
    }
    rc = MSW_gen_pop(env, env->lb.data(), env->ub.data(), nullptr);
    if (rc == 2023) {
      rc = 0;
      break;
    }
    if (rc) break;
    if ((rc = MSW_opt_pop(env, pool))) break;
    if (env->nstarts.load() >= env->max_local || env->n_unbounded.load() > 0) break;
    if ((rc = MSW_updt_refr_set(env, nullptr))) break;
    init_rset_seed2(env, env->trialbest.x.data(), env->nvars, env->bndlim);
    if ((rc = MSW_init_ref_set(env, env->basepts, env->nbase))) break;
    const int tl = timelapsed(m, env->tstart, 13, 1, env->timlim);
    if (tl) {
      rc = tl < 0 ? 2023 : 2017;
      break;
    }
    const int k = pool->nSols;
    env->noimp = k > k0 ? 0 : env->noimp + 1;
    k0 = k;
  }
  if (err) *err = rc;
  return 0;
}

int MSW_prnt_opt_sol(MSWenv *env, const char *path) {
  FILE *f = path ? fopen(path, "w") : stdout;
  if (!f) return 2002;
  Model *m = env->model;
  const int n = env->nvars, nr = env->ncons;
  double *sl = env->trialpop.work[0].data() + 5 * (size_t)n;
  int e = 0;
  VQcalSlacks(m, env->trialbest.x.data(), sl, &e, 0, 0);
  fprintf(f, "\n");
  fprintf(f, "\n\n%-22sSummary of Optimization Results\n", "");
  fprintf(f, "\n\n%-5sTotal number of function evaluations%-20s%15d", "", "", env->trialbest.nevals.load());
  fprintf(f, "\n\n%-5sObjective function value %-4s%20.10f", "", "", env->trialbest.pox);
  fprintf(f, "\n\n%-5sEstimated optimal solution vector (components)", "");
  char lab[64];
  for (int i = 0; i < n; ++i) {
    snprintf(lab, sizeof lab, "%-s %-d", "Variable", i);
    fprintf(f, "\n%-5s%-6d%-3s%-20s%20.10f", "", i + 1, "", lab, env->trialbest.x[(size_t)i]);
  }
  fprintf(f, "\n\n%-5sConstraint function (component) values at optimum estimate", "");
  double worst = 0;
  for (int i = 0; i < nr; ++i) {
    snprintf(lab, sizeof lab, "%-s %-d", "Constraint", i);
    fprintf(f, "\n%-5s%-6d%-3s%-20s%20.10f", "", i + 1, "", lab, sl[i]);
    const char t = m->pszConTypes ? m->pszConTypes[i] : 'N';
    const double s = sl[i], ft = env->feastol;
    if ((t == 'G' && s > ft) || (t == 'L' && s < -ft) || (t == 'E' && std::fabs(s) > ft))
      worst = std::max(worst, std::fabs(s));
  }
  fprintf(f, "\n");
  if (env->feastol > worst)
    fprintf(f, "\n\n%-5sAll stated constraints are met within tolerance%-8s%20.10f", "", "", env->feastol);
  else fprintf(f, "\n\n%-5sInfeasible solution: maximal constraint violation%-8s%20.10f", "", "", worst);
  fprintf(f, "\n\n");
  if (path) fclose(f);
  else fflush(f);
  return 0;
}

int conopt_mswopt(Model *model) {
  if (!model) return 2010;
  if (!model->sol)
    if (int rc = VQallocateSolution(model)) return rc;
  const int pl = print_level(model);
  int T1 = 1, T2 = 1;
  VQgetModelIntParameter(model, VQ_IPARAM_NLP_MSW_NUM_THREADS, &T1);
  VQgetModelIntParameter(model, VQ_IPARAM_NUM_THREADS, &T2);
  SavedParam saved[8];
  int rc = 0;
  if (T1 > 1 || T2 > 1) {
    Model *ms[2] = {model, model->pPrepModel};
    for (int k = 0; k < 2 && !rc; ++k) {
      if (!ms[k]) continue;
      rc = saved[3 * k].save_set(ms[k], VQ_IPARAM_IPM_NUM_THREADS, 1);
      if (!rc) rc = saved[3 * k + 1].save_set(ms[k], VQ_IPARAM_SOLVER_CONCURRENT_OPTMODE, 0);
      if (!rc) rc = saved[3 * k + 2].save_set(ms[k], VQ_IPARAM_GOP_NUM_THREADS, 1);
    }
    if (!rc) rc = saved[6].save_set(model, VQ_IPARAM_NLP_CONOPT_VER, 3);
    if (!rc && model->pPrepModel) rc = saved[7].save_set(model->pPrepModel, VQ_IPARAM_NLP_CONOPT_VER, 3);
  }
  auto restore_all = [&] {
    for (SavedParam &s : saved)
      if (s.id == VQ_IPARAM_NLP_CONOPT_VER ? s.value > 0 : true) s.restore();
  };
  if (rc) {
    restore_all();
    return rc;
  }
  KKT_delete(model->pMultistartPool, -1);
  model->pMultistartPool = KKT_create_pool(model, 6, &rc);
  KKTPool *pool = model->pMultistartPool;
  MSWenv *env = nullptr;
  if (!rc) env = MSW_create_env(model, pool, &rc);
  if (rc) {
    if (env) MSW_delete_env(env);
    delete env;
    restore_all();
    return rc;
  }
  SolutionRecord *s = model->sol;
  SplexPam *sp = model->SplexPam;
  const int savedMsw = sp ? sp->in_msw : 0;
  if (s->nMswMark == 1 && !in_bnb(model)) {
    // A model solved by multistart before: one local search.
    for (int k = 0; k < 3; ++k) s->dMswIters[k] = k == 0 ? s->dBarrierIters : (k == 1 ? s->dSimplexIters : s->dNlpIters);
    if (sp) sp->in_msw = 1;
    s->nLastStatus = s->model_status;
    s->nMswPass = env->max_local;
    rc = MSW_opt_local(env, model, pool, &env->startpop);
    s = model->sol;
    s->dMswObj = s->dPobj;
    if (s->nSolStatus == 8 || (s->nSolStatus == 5 && s->nLastStatus != 8 && s->nLastStatus != 5))
      s->nLastStatus = s->nSolStatus;
    timelapsed(model, env->tstart, 13, 1, -1.0);
    s->dBarrierIters = s->dMswIters[0];
    s->dSimplexIters = s->dMswIters[1];
    s->dNlpIters = s->dMswIters[2];
    s->dMswIters[0] = s->dMswIters[1] = s->dMswIters[2] = 0;
    if (sp) sp->in_msw = savedMsw;
    restore_all();
    MSW_delete_env(env);
    delete env;
    return rc;
  }
  if (sp) sp->in_msw = 1;
  s->dMswObj = env->sense * 1e30;
  s->nMswPass = s->nMswNsol = 0;
  s->dBarrierIters = s->dSimplexIters = s->dNlpIters = 0;
  s->dMswIters[0] = s->dMswIters[1] = s->dMswIters[2] = 0;
  rc = MSW_get_bounds(env, env->lb.data(), env->ub.data(), env->lb_orig, env->ub_orig, env->center.data());
  if (!rc && env->nfixed < env->nvars) rc = run_phases(env);
  else if (!rc) {
    bool stop = false;
    rc = local_and_classify(env, &stop);
  }
  // Termination: every path after the environment exists comes here.
  const int T = env->nthreads;
  if (saved[6].value > 0) saved[6].restore();
  if (saved[7].value > 0) saved[7].restore();
  if (T > 1 && env->max_local_root < env->nstarts.load()) {
    env->max_local_root = env->nstarts.load();
    VQsetModelIntParameter(model, VQ_IPARAM_NLP_MAXLOCALSEARCH, env->max_local_root);
  }
  restore_all();
  s = model->sol;
  s->nMswPass = env->nstarts.load();
  if (env->bounds_changed) {
    VQmodifyLowerBounds(model, env->nvars, env->colidx.data(), env->lb_orig);
    VQmodifyUpperBounds(model, env->nvars, env->colidx.data(), env->ub_orig);
  }
  // The caller's model gets back its own crash and derivative settings.
  VQsetModelIntParameter(model, VQ_IPARAM_NLP_USE_VARKO_CRASH, env->crash_initial);
  VQsetModelIntParameter(model, VQ_IPARAM_NLP_AUTODERIV, env->autoderiv_initial);
  if (pl > 0 && T > 1) MSW_workload_report(env, "Overall", env->thr_searchtime.data(), T);
  if (pl > 0 && rc) {
    char text[1024] = {};
    VQgetErrorMessage(model->env, rc, text);
    VQlogmod(model, 1, "\n\nMultistart terminated with error code %d.", rc);
    VQlogmod(model, 1, "\n%s", text);
  }
  const int best = best_index(pool);
  if ((rc == 2019 && best >= 0) || (rc == 2023 && env->cutoff_hit.load())) rc = 0;
  if (pl > 0) {
    if (!rc) VQlogmod(model, 1, "\n\nMultistart terminated successfully.");
    summary(env);
  }
  s->nMswMark = 1;
  if (env->n_unbounded.load() > 0) {
    s->nSolStatus = s->model_status = s->nLastStatus = VQ_STATUS_UNBOUNDED;
  } else if (best < 0 && env->n_infeas > 0) {
    s->model_status = env->n_locinfeas > 0 ? VQ_STATUS_LOCAL_INFEASIBLE : VQ_STATUS_INFEASIBLE;
    s->nLastStatus = s->nSolStatus;
  } else if (best < 0 && env->n_unstable > 0) {
    s->model_status = VQ_STATUS_LOADED;
    s->nLastStatus = s->nSolStatus;
    model->nErrorCode = rc = 2019;
  } else if (best < 0 && env->n_numerr > 0) {
    s->model_status = s->nLastStatus = VQ_STATUS_NUMERICAL_ERROR;
    model->nErrorCode = rc = 0;
  } else if (best < 0) {
    s->model_status = s->nLastStatus = s->nSolStatus;
  } else {
    KKT_load_kkt2sol(model, pool, best);
    s = model->sol;
    VQloadVarStartPoint(model, s->padX);
    int e = 0;
    VQcalSlacks(model, s->padX, s->padSlack, &e, 0, 0);
    s->dMswObj = s->dPobj;
    s->nMswNsol = pool->nSols;
    model->nErrorCode = rc;
  }
  if (model->cbFunc) {
    const int tl = timelapsed(model, env->tstart, 13, 1, -1.0);
    if (tl) rc = tl < 0 ? 2023 : 2017;
  }
  if (sp) sp->in_msw = savedMsw;
  if (pool->composite) {
    s->dBarrierIters = pool->composite->dMswIters[0];
    s->dSimplexIters = pool->composite->dMswIters[1];
    s->dNlpIters = pool->composite->dMswIters[2];
  }
  s->nThreadsNlp = T;
  if (T >= 2) {
    s->nThreadWork = std::min(T + 1, 64);
    for (int t = 0; t < s->nThreadWork; ++t) s->dThreadWork[t] = env->thr_searchtime[(size_t)t];
  }
  s->dMswIters[0] = s->dMswIters[1] = s->dMswIters[2] = 0;
  MSW_delete_env(env);
  delete env;
  return rc;
}
