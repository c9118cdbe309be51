// Creation and tear-down of a multistart run's record: the settings copied
// from the model's nonlinear parameters (with the size defaults by the number
// of variables), the worker copies of the model with their callback relays,
// one random generator per thread, the populations and point sets.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "clib/base/kkt_pool.h"
#include "clib/base/model_internal.h"
#include "clib/base/solve_dispatch.h"
#include "clib/nlp/mswquest/msw.h"
#include "clib/nlp/nlp_pam.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"
#include "spex/random_generator.h"

namespace {

int iparam(Model *m, int id, int *v) { return VQgetModelIntParameter(m, id, v); }
int dparam(Model *m, int id, double *v) { return VQgetModelDouParameter(m, id, v); }

bool in_bnb(const Model *m) { return m->pBnbSearch || (m->SplexPam && m->SplexPam->in_mip); }

}  // namespace

void MSW_size_defaults(int n, int maxLocal, int *popsize, int *maxPop, int *refsize) {
  struct Row {
    int nmax, pop, maxpop;
  };
  static const Row rows[] = {{50, 3120, 100}, {100, 1740, 100}, {125, 1200, 50},
                             {250, 760, 30},  {500, 420, 20},   {2147483647, 180, 10}};
  const Row *r = rows;
  while (n > r->nmax) ++r;
  if (*popsize < 1) *popsize = r->pop;
  if (*maxPop < 1) *maxPop = std::max(maxLocal, r->maxpop);
  *refsize = (int)std::sqrt(2.0 * (double)*popsize + 1.0) / 2 + 1;
}

int create_pop_space(MSWenv *env, MSWpop *pop, int cap, int m, int n) {
  pop->count = 0;
  pop->cap = cap;
  pop->order = nullptr;
  pop->work.assign((size_t)std::max(1, env->nthreads), std::vector<double>((size_t)5 * n + m + 1, 0.0));
  pop->pts.assign((size_t)cap, MSWpoint{});
  for (MSWpoint &p : pop->pts) p.x.assign((size_t)n, 0.0);
  return 0;
}

int create_ref_space(MSWpointset *set, int cap, int n) {
  set->count = 0;
  set->cap = cap;
  set->pts.assign((size_t)cap, MSWpoint{});
  for (MSWpoint &p : set->pts) p.x.assign((size_t)n, 0.0);
  set->box = MSWboxstat{};
  set->box.lo.assign((size_t)n, 0.0);
  set->box.hi.assign((size_t)n, 0.0);
  return 0;
}

int MSW_set_worker_limits(void *, Model *model, Model *w) {
  if (int rc = VQsetModelIntParameter(w, VQ_IPARAM_NLP_SOLVER, 4)) return rc;
  if (!w->sol)
    if (int rc = VQallocateSolution(w)) return rc;
  if (w->SplexPam) w->SplexPam->in_msw = 1;
  (void)model;
  return 0;
}

int MSW_create_workers0(MSWenv *env, Model *model) {
  const int T = env->nthreads;
  if (T < 1) return 2075;
  static const int kLevels[] = {VQ_IPARAM_LP_PRINTLEVEL, VQ_IPARAM_NLP_PRINTLEVEL, VQ_IPARAM_MIP_PRINTLEVEL};
  int saved[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    iparam(model, kLevels[k], &saved[k]);
    VQsetModelIntParameter(model, kLevels[k], 0);
  }
  int rc = 0;
  env->workers_mode = 0;
  env->workers.assign((size_t)T, nullptr);
  env->workers[0] = model;
  env->thr_worktime.assign((size_t)T + 1, 0.0);
  env->thr_searchtime.assign((size_t)T + 1, 0.0);
  env->thr_npoints.assign((size_t)T + 1, 0);
  if (T > 1) {
    vqi_free(&model->pWorkerModels);
    model->nWorkerModels = 0;
    model->pWorkerModels = static_cast<Model **>(calloc((size_t)T - 1, sizeof(Model *)));
    if (!model->pWorkerModels) rc = 2001;
  }
  for (int t = 1; t < T && !rc; ++t) {
    int err = 0;
    Model *w = VQcopyModel(model, &err);
    if (!w) {
      rc = err ? err : 2001;
      break;
    }
    timelapsed(model, model->sol ? model->sol->tStamp : env->tstart, 13, 1, -1.0);
    env->workers[t] = w;
    model->pWorkerModels[model->nWorkerModels++] = w;
    w->pParentModel = model;
    rc = MSW_set_worker_limits(nullptr, model, w);
  }
  if (!rc && T > 1) {
    env->slots = std::vector<MSWslot>((size_t)T);
    env->ctl = new MSWctl();
    MSWctl *c = env->ctl;
    c->continuous = env->nint == 0;
    c->nvars = env->nvars;
    c->sense = env->sense;
    c->x.assign((size_t)env->nvars, 0.0);
    c->worst = c->sense * 1e30;
    MSWslot &s0 = env->slots[0];
    s0.cbFunc = model->cbFunc;
    s0.cbData = model->cbData;
    s0.mipFunc = model->mipFunc;
    s0.mipData = model->mipData;
    const int ms = model->sol ? model->sol->model_status : 12;
    // Installed per worker index: worker t relays through slot t whichever
    // thread later runs it.
    for (int t = 0; t < T; ++t) {
      MSWslot &s = env->slots[(size_t)t];
      s.tid = t;
      s.ctl = c;
      s.model_status = ms;
      env->workers[(size_t)t]->cbFunc = MSW_thread_cbfun;
      env->workers[(size_t)t]->cbData = &s;
    }
  }
  for (int k = 0; k < 3; ++k) VQsetModelIntParameter(model, kLevels[k], saved[k]);
  if (rc) return rc;
  env->offspring.assign((size_t)3 * T, std::vector<double>((size_t)env->nvars, 0.0));
  env->noffspring = 3 * T;
  env->rgs.assign((size_t)T, nullptr);
  for (int t = 0; t < T; ++t) {
    env->rgs[(size_t)t] = VQcreateRG(model->env, -1);
    if (!env->rgs[(size_t)t]) return 2001;
    // (t + 1) * seed without signed overflow: wrap as unsigned.
    const unsigned seed = (unsigned)(t + 1) * (unsigned)env->rg_seed;
    vqi_set_rg_seed(env->rgs[(size_t)t], (int)seed);
  }
  env->rg = env->rgs[0];
  return 0;
}

MSWenv *MSW_create_env(Model *model, KKTPool *pool, int *err) {
  *err = 0;
  if (!model) {
    *err = 2010;
    return nullptr;
  }
  MSWenv *env = new (std::nothrow) MSWenv();
  if (!env) {
    *err = 2001;
    return nullptr;
  }
  auto fail = [&](int rc) {
    *err = rc;
    return env;
  };
  int n = 0, m = 0, ncont = 0, nlpvars = 0;
  if (int rc = VQgetInfo(model, VQ_IINFO_NUM_VARS, &n)) return fail(rc);
  if (int rc = VQgetInfo(model, VQ_IINFO_NUM_CONS, &m)) return fail(rc);
  VQgetInfo(model, VQ_IINFO_NUM_QC_NONZ, &env->nqcnz);
  VQgetInfo(model, VQ_IINFO_NUM_NLPOBJ_NONZ, &env->nnlpobjnz);
  VQgetInfo(model, VQ_IINFO_NUM_NLP_NONZ, &env->nnlpnz);
  if (VQgetInfo(model, VQ_IINFO_NUM_CONT, &ncont)) ncont = n;
  VQgetInfo(model, VQ_IINFO_NUM_NLP_VARS, &nlpvars);
  env->nvars = n;
  env->ncons = m;
  env->nint = n - ncont;
  env->nnlpvars = std::max(1, nlpvars);
  env->sense = model->nObjSense == -1 ? -1 : 1;
  env->model = model;
  env->pool = pool;
  if (pool && pool->msw) pool->msw->env = env;
  env->tstart = lt_get_cputime();
  env->lb.assign((size_t)2 * n + 1, 0.0);
  env->ub.assign((size_t)2 * n + 1, 0.0);
  env->lb_orig = env->lb.data() + n;
  env->ub_orig = env->ub.data() + n;
  env->center.assign((size_t)n + 1, 0.0);
  env->work_n.assign((size_t)n + 1, 0.0);
  env->work_m.assign((size_t)m + 1, 0.0);
  const double w = model->NLPPam ? model->NLPPam->penalty_weight : 256.0;
  env->penalty = 10 * w;
  if (model->sol && std::fabs(model->sol->dPobj) < 1e30 && 10 * std::fabs(model->sol->dPobj) > env->penalty)
    env->penalty = 10 * std::fabs(model->sol->dPobj);
  iparam(model, VQ_IPARAM_NLP_USE_VARKO_CRASH, &env->crash_initial);
  iparam(model, VQ_IPARAM_NLP_AUTODERIV, &env->autoderiv_initial);
  int T = 1, tg = 1;
  iparam(model, VQ_IPARAM_NLP_MSW_NUM_THREADS, &T);
  if (T <= 1 && !in_bnb(model)) {
    iparam(model, VQ_IPARAM_NUM_THREADS, &tg);
    T = std::max(std::max(T, tg), 1);
  }
  iparam(model, VQ_IPARAM_NLP_MAXLOCALSEARCH, &env->max_local_root);
  iparam(model, VQ_IPARAM_NLP_MAXLOCALSEARCH_TREE, &env->max_local_tree);
  iparam(model, VQ_IPARAM_NLP_MSW_PREPMODE, &env->prepmode);
  if (env->prepmode < 0) env->prepmode = 272;
  env->max_local = in_bnb(model) ? env->max_local_tree : env->max_local_root;
  const int pl = vqi_model_int(model, VQ_IPARAM_NLP_PRINTLEVEL, 1);
  if (env->nint > 0 && T > 1) {
    T = 1;
    VQlogmod(model, !in_bnb(model) && pl > 10, "\nReverted back to serial mode for MINLP.");
  }
  env->nthreads = T;
  iparam(model, VQ_IPARAM_NLP_MSW_MAXNOIMP, &env->max_noimp);
  if (env->max_noimp < 1) env->max_noimp = 10;
  env->popsize = -1;
  env->max_pop = -1;
  iparam(model, VQ_IPARAM_NLP_MSW_POPSIZE, &env->popsize);
  iparam(model, VQ_IPARAM_NLP_MSW_MAXPOP, &env->max_pop);
  MSW_size_defaults(n, env->max_local, &env->popsize, &env->max_pop, &env->refsize);
  env->max_fevals = (double)env->max_pop * (double)env->popsize;
  iparam(model, VQ_IPARAM_NLP_MSW_NORM, &env->norm);
  dparam(model, VQ_DPARAM_NLP_MSW_POXDIST_THRES, &env->poxdist_thres);
  dparam(model, VQ_DPARAM_NLP_MSW_XNULRAD_FACTOR, &env->xnulrad);
  dparam(model, VQ_DPARAM_NLP_MSW_XKKTRAD_FACTOR, &env->xkktrad);
  dparam(model, VQ_DPARAM_NLP_MSW_OVERLAP_RATIO, &env->overlap);
  dparam(model, VQ_DPARAM_NLP_MSW_EUCDIST_THRES, &env->eucdist_thres);
  iparam(model, VQ_IPARAM_NLP_MSW_RG_SEED, &env->rg_seed);
  iparam(model, VQ_IPARAM_NLP_MSW_FILTMODE, &env->filtmode);
  if (env->filtmode < 0) env->filtmode = 5;
  iparam(model, VQ_IPARAM_NLP_MSW_RMAPMODE, &env->rmapmode);
  if (env->rmapmode < 0) env->rmapmode = 1;
  dparam(model, VQ_DPARAM_NLP_FEASTOL, &env->feastol);
  dparam(model, VQ_DPARAM_GOP_BNDLIM, &env->bndlim);
  env->colidx.resize((size_t)n + 1);
  for (int j = 0; j < n; ++j) env->colidx[(size_t)j] = j;
  env->free_order_row.assign((size_t)m + 1, -1);
  env->free_order_var.assign((size_t)m + 1, -1);
  env->varmark.assign((size_t)n + 1, -1);
  if (int rc = MSW_create_workers0(env, model)) return fail(rc);
  create_ref_space(&env->refset, env->refsize, n);
  env->poolsize = std::max(env->popsize, (int)(3.0 * env->refsize * env->refsize * std::log((double)n + 2)));
  create_ref_space(&env->startstore, 10 * T, n);
  env->startstore.cap = 10 * T;
  for (int k = 0; k < 3; ++k) env->basepts[k].assign((size_t)n + 1, 0.0);
  create_pop_space(env, &env->trialpop, env->popsize, m, n);
  env->startcap = env->max_local_root;
  create_pop_space(env, &env->startpop, std::max(0, env->max_local_root), m, n);
  env->trialbest.x.resize((size_t)n + 1);
  for (int i = 0; i < n; ++i) env->trialbest.x[(size_t)i] = i * 0.0012345678912;
  env->pop = 0;
  dparam(model, VQ_DPARAM_NLP_ITRLMT, &env->nlp_itlim);
  dparam(model, VQ_DPARAM_SOLVER_TIMLMT, &env->timlim);
  dparam(model, VQ_DPARAM_NLP_CUTOFFOBJ, &env->cutoff_obj);
  iparam(model, VQ_IPARAM_NLP_USECUTOFFOBJ, &env->use_cutoff);
  env->max_rejects = 25;
  if (pl > 0) {
    const auto on = [&](int bit) { return (env->filtmode & bit) ? "filter enabled" : "filter disabled"; };
    VQlogmod(model, 1, "\n");
    VQlogmod(model, 1, "\nMultistart max. local searches..........: %d", env->max_local);
    VQlogmod(model, 1, "\nMultistart max. populations.............: %d", env->max_pop);
    VQlogmod(model, 1, "\nMultistart max. population size.........: %d (ref:%d)", env->popsize, env->refsize);
    VQlogmod(model, 1, "\nMultistart max. fevals..................: %g", env->max_fevals);
    VQlogmod(model, 1, "\nMultistart max. popultions w/ no improv.: %d", env->max_noimp);
    VQlogmod(model, 1, "\nMultistart prep. mode...................: %d", env->prepmode);
    VQlogmod(model, 1, "\nMultistart filter mode..................: %d", env->filtmode);
    VQlogmod(model, 1, "\nMultistart L(x,y) threshold.............: %g", env->eucdist_thres);
    VQlogmod(model, 1, "\nMultistart L(p(x),p(y)) threshold.......: %g (%s)", env->poxdist_thres, on(2));
    VQlogmod(model, 1, "\nMultistart xo radius factor.............: %g (%s)", env->xnulrad, on(4));
    VQlogmod(model, 1, "\nMultistart x* radius factor.............: %g (%s)", env->xkktrad, on(1));
    VQlogmod(model, 1, "\n");
  }
  return env;
}

int MSW_delete_env(MSWenv *env) {
  if (!env) return 0;
  Model *model = env->model;
  if (model && env->nthreads > 1 && !env->slots.empty()) {
    model->cbFunc = env->slots[0].cbFunc;
    model->cbData = env->slots[0].cbData;
    model->mipFunc = env->slots[0].mipFunc;
    model->mipData = env->slots[0].mipData;
  }
  for (size_t t = 1; t < env->workers.size(); ++t)
    if (env->workers[t]) {
      Model *w = env->workers[t];
      w->pParentModel = nullptr;
      VQdeleteModel(&w);
      env->workers[t] = nullptr;
    }
  if (model && model->pWorkerModels) {
    vqi_free(&model->pWorkerModels);
    model->nWorkerModels = 0;
  }
  env->slots.clear();
  delete env->ctl;
  env->ctl = nullptr;
  for (pVQrg &g : env->rgs) VQdisposeRG(&g);
  env->rgs.clear();
  env->rg = nullptr;
  if (env->pool && env->pool->msw && env->pool->msw->env == env) env->pool->msw->env = nullptr;
  // A second call finds nothing left to release.
  env->pool = nullptr;
  env->workers.clear();
  env->model = nullptr;
  return 0;
}
