// Trivial LP optimizer: models without rows (every variable at its best
// bound for its cost) or without columns (the empty activity against each
// right-hand side), solved without a simplex instance.
#include <cmath>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/solve_dispatch.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

double vqi_infeasible_obj(const Model *model) {
  return (model->nObjSense == -1 ? -1.0 : 1.0) * 1e30;
}

int vqi_answer_crossed_bounds(Model *model) {
  if (!model || !model->padL || !model->padU) return 0;
  const double tol = vqi_model_dou(model, VQ_DPARAM_SOLVER_FEASTOL, 1e-7);
  double worst = 0.0;
  for (int j = 0; j < model->nVars; ++j) {
    const double gap = model->padL[j] - model->padU[j];
    if (gap > tol && gap > worst) worst = gap;
  }
  if (worst == 0.0) return 0;
  if (!model->sol && VQallocateSolution(model)) return 2001;
  SolutionRecord *s = model->sol;
  s->model_status = s->nSolStatus = s->nDualStatus = VQ_STATUS_INFEASIBLE;
  s->nBasisStatus = VQ_STATUS_UNKNOWN;  // no basis to warm-start from
  s->dPobj = vqi_infeasible_obj(model);
  s->dPinf = worst;
  s->dDobj = s->dDinf = 0.0;
  s->dSimplexIters = s->dBarrierIters = 0;
  model->nStatus = VQ_STATUS_INFEASIBLE;
  VQlogmod(model, vqi_model_int(model, VQ_IPARAM_LP_PRINTLEVEL, 0) > 0,
           "\nCrossed column bounds (by %g): the model is infeasible.", worst);
  return 1;
}

int VQtrivialOptimizer(Model *model) {
  if (!model) return 2010;
  const int crossed = vqi_answer_crossed_bounds(model);
  if (crossed) return crossed == 1 ? 0 : crossed;
  int rc = VQallocateSolution(model);
  if (rc) return rc;
  const int top = vqi_is_top_level(model);
  SolutionRecord *s = model->sol;
  const double inf = model->env && model->env->infinity > 0 ? model->env->infinity : 1e30;
  s->dBarrierIters = s->dSimplexIters = 0;
  s->dPobj = model->dObjConst;
  s->model_status = 0;
  const int n = model->nVars, m = model->nCons;
  if (n > 0) {
    const int sense = model->nObjSense;
    for (int j = 0; j < n; ++j)
      if (s->padDj) s->padDj[j] = model->padC ? model->padC[j] : 0.0;
    if (sense != 1 && sense != -1) return 2007;
    for (int j = 0; j < n; ++j) {
      const double c = model->padC ? model->padC[j] : 0.0;
      const double l = model->padL[j], u = model->padU[j];
      double x;
      int st;
      bool unb = false;
      if ((c < 0 && sense == 1) || (c > 0 && sense == -1)) {
        x = u;
        st = -2;
        unb = u >= inf;
      } else if (c != 0) {
        x = l;
        st = -1;
        unb = l <= -inf;
      } else if (l <= -inf && u >= inf) {
        x = 0.0;
        st = -3;
      } else if (std::fabs(u) > std::fabs(l)) {
        x = l;
        st = -1;
      } else {
        x = u;
        st = -2;
      }
      if (s->padX) s->padX[j] = x;
      if (s->panColBasis) s->panColBasis[j] = st;
      if (unb) {
        s->model_status = 4;
        s->nSolStatus = 4;
        s->nDualStatus = 3;
        s->dPobj = sense == 1 ? -inf : inf;
      }
      if (s->model_status != 4) s->dPobj += c * x;
    }
    s->dDobj = s->dPobj;
    s->dPinf = s->dDinf = 0.0;
  } else {
    double ftol = 1e-7;
    VQgetModelDouParameter(model, VQ_DPARAM_SOLVER_FEASTOL, &ftol);
    s->model_status = 2;
    double pinf = 0.0;
    for (int i = 0; i < m; ++i) {
      const double r = model->padB[i];
      if (s->panRowBasis) s->panRowBasis[i] = i;
      if (s->padSlack) s->padSlack[i] = r;
      if (s->padY) s->padY[i] = 0.0;
      const char t = model->pszConTypes[i];
      bool bad = (t == 'E' && std::fabs(r) > ftol) || (t == 'G' && r > ftol) || (t == 'L' && r < -ftol);
      if (bad) {
        s->nDualStatus = 4;
        s->model_status = 3;
        s->nSolStatus = 3;
        s->nBasisStatus = 3;
        if (std::fabs(r) > pinf) pinf = std::fabs(r);
      }
    }
    if (s->model_status == 3) s->dPobj = vqi_infeasible_obj(model);
    s->dDobj = s->dPobj;
    s->dPinf = pinf;
    s->dDinf = 0.0;
  }
  if (s->model_status != 3 && s->model_status != 4) {
    s->model_status = 2;
    s->nDualStatus = 1;
    s->nSolStatus = 2;
    s->nBasisStatus = 2;
  }
  model->nStatus = s->model_status;
  rc = 0;
  if (model->cbFunc) {
    s->nFinalCallback = 1;
    int r = timelapsed(model, s->tStamp, 0, top, -1.0);
    if (r == 0 && model->cbFunc) r = timelapsed(model, s->tStamp, 0, top, -1.0);
    s->nFinalCallback = 0;
    if (r != 0) rc = 2023;
  }
  return rc;
}
