// The outside-solver table of an environment and the outside task of a
// model. A bridge installs its relay functions with VQinstalExternalSolver;
// a model whose VQ_IPARAM_SPLEX_USE_EXTERNAL names the installed vendor is
// then solved through an outside task: setup_external_task creates it and
// hands it the model's data and settings, optimizeExternalTask runs it and
// copies the result, checked, into the model's solution record.
#include "clib/base/outside_solver.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/solve_dispatch.h"
#include "clib/base/vq_internal.h"
#include "clib/common/xsolver_table.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"
#include "varko.h"

namespace {

using CreateModelFn = void *(*)(Model *, void *, int *);
using LoadLPFn = int (*)(Model *, void *, int, int, int, double *, double, double *, char *, int, int *, int *,
                         double *, int *, double *, double *);
using LoadVarTypeFn = int (*)(Model *, void *, char *);
using SetIntFn = int (*)(Model *, void *, int, int);
using SetDouFn = int (*)(Model *, void *, int, double);
using CbFn = int (*)(Model *, int, void *);
using SetCallbackFn = int (*)(Model *, void *, CbFn, void *);
using LogFn = int (*)(Model *, const char *, ...);
using SetLogFn = int (*)(Model *, void *, LogFn, void *);
using OptimizeFn = int (*)(Model *, void *, int, int *);
using GetSolFn = int (*)(Model *, void *, int, int *, int *, int *, int *, int *, int *, double *, double *,
                         double *, double *, double *, double *, double *, double *);
using GetInfoFn = int (*)(Model *, void *, int, void *);

template <class F>
F as(XSolverOp op) {
  return reinterpret_cast<F>(reinterpret_cast<void *>(op));
}

bool valid_status(int s) { return s >= 1 && s <= 14; }

int install(Env *env, int vendor, void *user, VQxsFunc *f) {
  // Required relays: createModel, deleteModel, loadLPData, loadBasis,
  // setModelIntParameter, setModelDouParameter, optimize, getInfo,
  // getTaskSolution (argument positions 2, 3, 4, 17, 18, 19, 20, 21, 22).
  static const int kRequired[] = {2, 3, 4, 17, 18, 19, 20, 21, 22};
  if (!env || !user) return 2010;
  for (int a : kRequired)
    if (!f[a - 1]) return 2010;
  auto *t = static_cast<ExternalSolverTable *>(calloc(1, sizeof(ExternalSolverTable)));
  if (!t) return 2001;
  VQdeleteExternalSolver(env);
  auto op = [&](int arg) { return reinterpret_cast<XSolverOp>(f[arg - 1]); };
  t->deleteEnv = reinterpret_cast<int (*)(void **)>(f[0]);
  t->createModel = reinterpret_cast<void *(*)(Model *, void *, int *)>(f[1]);
  t->deleteModel = reinterpret_cast<int (*)(void **)>(f[2]);
  t->loadLPData = op(4);
  t->modifyLowerBounds = op(5);
  t->modifyUpperBounds = op(6);
  t->modifyRHS = op(7);
  t->modifyAj = op(8);
  t->deleteAj = op(9);
  t->modifyObjective = op(10);
  t->modifyObjConstant = op(11);
  t->modifyConstraintType = op(12);
  t->addConstraints = op(13);
  t->addVariables = op(14);
  t->deleteConstraints = op(15);
  t->deleteVariables = op(16);
  t->loadBasis = op(17);
  t->setModelIntParameter = op(18);
  t->setModelDouParameter = op(19);
  t->optimize = op(20);
  t->getInfo = op(21);
  t->getTaskSolution = op(22);
  t->doBTRAN = op(23);
  t->doDenseBTRAN = op(24);
  t->doFTRAN = op(25);
  t->doDenseFTRAN = op(26);
  t->setProbAllocSizes = op(27);
  t->addEmptySpacesAcolumns = op(28);
  t->setEnvExitFunc = reinterpret_cast<int (*)(Env *, void *, EnvExitFunc, void *)>(f[28]);
  t->setCallback = op(30);
  t->setLOGfunc = op(31);
  t->solveMIP = op(32);
  t->loadVarType = op(33);
  t->vendor = vendor;
  t->user = user;
  env->xsolver = t;
  if (env->exitFunc && t->setEnvExitFunc) t->setEnvExitFunc(env, t->user, env->exitFunc, env->exitData);
  return 0;
}

int pass_settings(Model *model, ExternalSolverTable *t, void *task) {
  SetIntFn si = as<SetIntFn>(t->setModelIntParameter);
  SetDouFn sd = as<SetDouFn>(t->setModelDouParameter);
  struct Item {
    int id;
    bool dbl;
  };
  static const Item kFirst[] = {
      {VQ_IPARAM_SOLVER_CONCURRENT_OPTMODE, false}, {VQ_IPARAM_LP_PRINTLEVEL, false},
      {VQ_IPARAM_SPLEX_DPRICING, false},            {VQ_IPARAM_SPLEX_PPRICING, false},
      {VQ_IPARAM_SPLEX_REFACFRQ, false},            {VQ_IPARAM_LP_SCALE, false},
      {VQ_IPARAM_LP_ITRLMT, false},                 {VQ_IPARAM_PROB_TO_SOLVE, false},
      {VQ_IPARAM_LP_PRELEVEL, false},               {VQ_IPARAM_SPLEX_DUAL_PHASE, false},
      {VQ_IPARAM_SOLVER_PRE_ELIM_FILL, false},      {VQ_IPARAM_SOLVER_IUSOL, false},
      {VQ_DPARAM_SOLVER_FEASTOL, true},             {VQ_DPARAM_SOLVER_OPTTOL, true},
      {VQ_DPARAM_SOLVER_TIMLMT, true},              {VQ_IPARAM_NUM_THREADS, false},
      {VQ_DPARAM_CALLBACKFREQ, true}};
  static const Item kLast[] = {{VQ_IPARAM_MIP_PRINTLEVEL, false}, {VQ_DPARAM_MIP_RELOPTTOL, true},
                               {VQ_DPARAM_MIP_ABSOPTTOL, true},   {VQ_DPARAM_MIP_INTTOL, true},
                               {VQ_DPARAM_MIP_RELINTTOL, true},   {VQ_DPARAM_MIP_TIMLIM, true},
                               {VQ_IPARAM_MIP_TIMLIM, false}};
  auto pass = [&](const Item &it) {
    if (it.dbl) return sd(model, task, it.id, vqi_model_dou(model, it.id, 0.0));
    return si(model, task, it.id, vqi_model_int(model, it.id, 0));
  };
  for (const Item &it : kFirst)
    if (int rc = pass(it)) return rc;
  int rc;
  if (vqi_model_int(model, VQ_IPARAM_SOLVER_USECUTOFFVAL, 0))
    rc = sd(model, task, VQ_DPARAM_SOLVER_CUTOFFVAL, vqi_model_dou(model, VQ_DPARAM_SOLVER_CUTOFFVAL, 0.0));
  else
    rc = si(model, task, VQ_IPARAM_SOLVER_USECUTOFFVAL, 0);
  if (rc) return rc;
  for (const Item &it : kLast)
    if ((rc = pass(it))) return rc;
  return 0;
}

int continuous_cols(const Model *m) {
  if (!m->pszVarTypes) return m->nVars;
  int k = 0;
  for (int j = 0; j < m->nVars; ++j)
    if (m->pszVarTypes[j] == 'C') ++k;
  return k;
}

}  // namespace

extern "C" VQ_API int VQinstalExternalSolver(
    pVQenv env, int nVendor, void *pUser, VQxsFunc f1, VQxsFunc f2, VQxsFunc f3, VQxsFunc f4, VQxsFunc f5,
    VQxsFunc f6, VQxsFunc f7, VQxsFunc f8, VQxsFunc f9, VQxsFunc f10, VQxsFunc f11, VQxsFunc f12, VQxsFunc f13,
    VQxsFunc f14, VQxsFunc f15, VQxsFunc f16, VQxsFunc f17, VQxsFunc f18, VQxsFunc f19, VQxsFunc f20,
    VQxsFunc f21, VQxsFunc f22, VQxsFunc f23, VQxsFunc f24, VQxsFunc f25, VQxsFunc f26, VQxsFunc f27,
    VQxsFunc f28, VQxsFunc f29, VQxsFunc f30, VQxsFunc f31, VQxsFunc f32, VQxsFunc f33) {
  VQxsFunc f[33] = {f1,  f2,  f3,  f4,  f5,  f6,  f7,  f8,  f9,  f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33};
  return vqi_api_guard([&] { return install(env, nVendor, pUser, f); });
}

extern "C" VQ_API int VQdeleteExternalSolver(pVQenv env) try {
  if (!env) return 2010;
  ExternalSolverTable *t = env->xsolver;
  if (!t) return 0;
  for (ModelNode *p = env->modelList; p; p = p->next) {
    Model *m = p->model;
    if (!m || !m->pXTask) continue;
    if (t->deleteModel) t->deleteModel(&m->pXTask);
    m->pXTask = nullptr;
    VQsetModelIntParameter(m, VQ_IPARAM_SPLEX_USE_EXTERNAL, 0);
  }
  if (t->deleteEnv) t->deleteEnv(&t->user);
  free(t);
  env->xsolver = nullptr;
  return 0;
} VQI_API_CATCH(int)

int ExternalSolver_log(Model *model, const char *line, ...) {
  if (!model || !model->logFunc || !line) return 0;
  char buf[1024];
  va_list ap;
  va_start(ap, line);
  vsnprintf(buf, sizeof buf, line, ap);
  va_end(ap);
  model->logFunc(model, buf, model->logData);
  return 0;
}

int ExternalSolvercbfunc(Model *model, int location, void *data) {
  if (!model) return 0;
  int r = 0;
  if (model->sol)
    r = timelapsed(model, model->sol->tStamp, location, 0, vqi_model_dou(model, VQ_DPARAM_SOLVER_TIMLMT, -1.0));
  else if (model->mipsol)
    r = timelapsed(model, model->mipsol->tStart, location, 0, vqi_model_dou(model, VQ_DPARAM_MIP_TIMLIM, -1.0));
  auto *info = static_cast<ExternalTaskInfo *>(data);
  const int kind = vqi_model_int(model, VQ_IPARAM_SPLEX_USE_EXTERNAL, 0);
  if (info && kind == 1) {
    if (r > 0) info->stop = 1;
    else if (r < 0) info->stop = -1;
  }
  return r;
}

int setup_external_task(Model *model, ExternalTaskInfo *info) {
  if (!model) return 2010;
  if (info) info->stop = 0;
  if (model->pXTask) return 0;
  ExternalSolverTable *t = model->env ? model->env->xsolver : nullptr;
  if (!t) return 2084;
  const int caller = info ? info->caller : 0;
  const int lpl = vqi_model_int(model, VQ_IPARAM_LP_PRINTLEVEL, 0);
  const int mpl = vqi_model_int(model, VQ_IPARAM_MIP_PRINTLEVEL, 0);
  if (std::max(lpl, mpl) > 2) {
    VQlogmod(model, 1, "\nSetting up external model, caller:%d", caller);
    VQlogmod(model, 1, "\n");
  }
  int err = 0;
  void *task = t->createModel(model, t->user, &err);
  if (err) {
    if (task && t->deleteModel) t->deleteModel(&task);
    return err;
  }
  if (!task) return 2015;
  model->pXTask = task;
  int rc = as<LoadLPFn>(t->loadLPData)(model, task, model->nCons, model->nVars, model->nObjSense, model->padC,
                                       model->dObjConst, model->padB, model->pszConTypes, model->nAnnz,
                                       model->paiAcols, model->panAcols, model->padAcoef, model->paiArows,
                                       model->padL, model->padU);
  if (rc) return rc;
  if (t->loadVarType && (rc = as<LoadVarTypeFn>(t->loadVarType)(model, task, model->pszVarTypes))) return rc;
  if ((rc = pass_settings(model, t, task))) return rc;
  if (t->setCallback)
    as<SetCallbackFn>(t->setCallback)(model, task, ExternalSolvercbfunc, info);
  if (t->setLOGfunc) {
    const bool integer = continuous_cols(model) < model->nVars;
    bool on;
    if (caller != 0) on = integer ? mpl >= 1 : lpl >= 1;
    else on = integer ? mpl >= 5 : lpl >= 1;
    as<SetLogFn>(t->setLOGfunc)(model, task, on ? ExternalSolver_log : nullptr, on ? model : nullptr);
  }
  return 0;
}

namespace {

int optimize_external(Model *model, int method, int presolveLevel) {
  const int k = vqi_model_int(model, VQ_IPARAM_SPLEX_USE_EXTERNAL, 0);
  Env *env = model->env;
  if (!env) return 2010;
  ExternalSolverTable *t = env->xsolver;
  int rc = 0;
  if (k == 2 || k == 4 || k == 7 || k == 12) {
    char path[512] = "";
    if (VQgetXSolverLibrary(env, k, path) != 0 || strlen(path) <= 1) {
      if ((rc = VQsetXSolverLibrary(env, k, nullptr))) return rc;
      t = env->xsolver;
    }
  }
  if (!t) return 2084;
  if (t->vendor != k) {
    VQlogmod(model, 1, "\nWarning: installed library's vendor_id (%d) does not match associated parameter (%d)",
             t->vendor, k);
    return 2084;
  }
  ExternalTaskInfo info{0, 0};
  if (!model->pXTask && (rc = setup_external_task(model, &info))) return rc;
  void *task = model->pXTask;
  SetIntFn si = as<SetIntFn>(t->setModelIntParameter);
  SetDouFn sd = as<SetDouFn>(t->setModelDouParameter);
  // Callback frequency by the time limit, never slower than the model asks
  // for when a progress callback is installed.
  const double tlim = vqi_model_dou(model, VQ_DPARAM_SOLVER_TIMLMT, -1.0);
  double freq = tlim > 3000 ? 60 : (tlim > 100 ? 10 : (tlim > 10 ? 3 : 1));
  if (model->cbFunc) freq = std::min(freq, std::max(1.0, vqi_model_dou(model, VQ_DPARAM_CALLBACKFREQ, 0.5)));
  sd(model, task, VQ_DPARAM_CALLBACKFREQ, freq);
  int pre = presolveLevel;
  if (model->SplexPam && model->SplexPam->prepmode) VQgetEnvIntParameter(env, VQ_IPARAM_LP_PRELEVEL, &pre);
  si(model, task, VQ_IPARAM_LP_PRELEVEL, pre);

  rc = VQallocateSolution(model);
  if (rc) return rc;
  SolutionRecord *s = model->sol;
  int st = 0;
  rc = as<OptimizeFn>(t->optimize)(model, task, method, &st);
  int grc = 0;
  if (!rc)
    grc = as<GetSolFn>(t->getTaskSolution)(model, task, 0, &s->model_status, &s->nSolStatus, &s->nDualStatus,
                                           &s->nBasisStatus, s->panColBasis, s->panRowBasis, s->padX, s->padSlack,
                                           s->padY, s->padDj, &s->dPobj, &s->dDobj, &s->dPinf, &s->dDinf);
  if (!valid_status(s->nDualStatus)) s->nDualStatus = VQ_STATUS_UNLOADED;
  if (!valid_status(s->nBasisStatus)) s->nBasisStatus = VQ_STATUS_UNLOADED;
  if (grc || !valid_status(s->nSolStatus) || !valid_status(s->model_status)) {
    s->nSolStatus = VQ_STATUS_UNLOADED;
    s->model_status = VQ_STATUS_UNKNOWN;
    if (!rc) rc = 2015;
  }
  if (s->nSolStatus == VQ_STATUS_BASIC_OPTIMAL) s->nBasisStatus = VQ_STATUS_BASIC_OPTIMAL;
  if (s->nBasisStatus != VQ_STATUS_UNLOADED && s->panColBasis && s->panRowBasis) {
    const double tol = 10 * vqi_model_dou(model, VQ_DPARAM_SOLVER_FEASTOL, 1e-7);
    int basic = 0;
    bool bad = false;
    for (int j = 0; j < model->nVars; ++j) {
      int &v = s->panColBasis[j];
      if (v == -3 || v == -4) {
        const bool freeCol = model->padL[j] <= -1e30 && model->padU[j] >= 1e30;
        const bool zero = s->padX && std::fabs(s->padX[j]) < tol;
        v = (s->nSolStatus != 12 && s->nSolStatus != 13 && zero && freeCol) ? -3 : -4;
      } else if (v >= 0) {
        ++basic;
      } else if (v != -1 && v != -2) {
        bad = true;
      }
    }
    for (int i = 0; i < model->nCons; ++i) {
      int &v = s->panRowBasis[i];
      if (v == -3 || v == -4) v = (s->padSlack && std::fabs(s->padSlack[i]) < tol) ? -3 : -4;
      else if (v >= 0) ++basic;
      else v = -1;
    }
    if (bad || basic != model->nCons) s->nBasisStatus = VQ_STATUS_UNLOADED;
  }
  if (info.stop) {
    rc = info.stop > 0 ? 2017 : 2023;
    if (s->nSolStatus != VQ_STATUS_UNLOADED) s->nSolStatus = VQ_STATUS_LOADED;
  }
  if (t->getInfo) {
    int v = 0;
    if (as<GetInfoFn>(t->getInfo)(model, task, 11227, &v) == 0) s->dSimplexIters += v;
    v = 0;
    if (as<GetInfoFn>(t->getInfo)(model, task, 11226, &v) == 0) s->dBarrierIters += v;
  }
  return rc;
}

}  // namespace

int optimizeExternalTask(Model *model, int method, int presolveLevel) {
  if (!model) return 2010;
  const int rc = vqi_api_guard([&] { return optimize_external(model, method, presolveLevel); });
  model->nErrorCode = rc;
  return rc;
}
