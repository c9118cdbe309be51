// Checks on a model and its solution: the convexity check of the quadratic
// part (run by the barrier in its checking mode), and two diagnostics that
// nothing else calls: the optimality conditions of an LP solution and the
// comparison of two models' data, each reporting its findings in the log.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bnb/lt_timer.h"
#include "clib/base/model_check.h"
#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/nlp_paths.h"
#include "clib/base/solve_dispatch.h"
#include "clib/base/solve_services.h"
#include "clib/base/vq_internal.h"
#include "clib/simplex/glp.h"
#include "varko.h"

namespace {

int check_convexity(Model *model) {
  vqi_free(&model->paiColWork);
  model->nColWorkAlloc = 0;
  if (model->nStatus == VQ_STATUS_UNLOADED) {
    model->nErrorCode = 2031;
    return 2031;
  }
  model->nErrorCode = 0;
  const bool quad = model->nQCnnz > 0, cones = model->nCones > 0, posd = model->nPOSD > 0;
  const bool nlp = model->nNLPnnz + model->nNLPobj > 0 || model->nInstrLoaded;
  if (model->nCons == 0 || model->nVars == 0) return 0;
  if (!quad && !cones && !posd && !nlp) return 0;
  if (vqi_model_int(model, VQ_IPARAM_NLP_SOLVE_AS_LP, 0)) return 0;
  int rc;
  if (nlp) {
    rc = 2029;
  } else if (!quad && !posd) {
    return 0;  // cones alone are convex
  } else {
    if (model->qcCompressDue) compressQC(model);
    rc = VQallocateSolution(model);
    if (rc) return rc;
    model->sol->tStamp = lt_get_cputime();
    const int saved = vqi_model_int(model, VQ_IPARAM_IPM_CHECK_CONVEXITY, 0);
    VQsetModelIntParameter(model, VQ_IPARAM_IPM_CHECK_CONVEXITY, -1);
    rc = BarrierOptimizer(model, vqi_model_int(model, VQ_IPARAM_LP_PRINTLEVEL, 0),
                          vqi_model_int(model, VQ_IPARAM_LP_PRELEVEL, 0));
    VQsetModelIntParameter(model, VQ_IPARAM_IPM_CHECK_CONVEXITY, saved);
    if (model->nErrorCode == 2023) return 2023;
  }
  if (rc) model->nErrorCode = rc;
  return rc;
}

int verify(Model *model) {
  SolutionRecord *s = model->sol;
  if (!s) return 2010;
  const int pl = vqi_model_int(model, VQ_IPARAM_LP_PRINTLEVEL, 0);
  const int ps = s->nSolStatus;
  if (ps != 1 && ps != 2 && ps != 5) {
    VQlogmod(model, pl, "\nsolution status=%d\n", ps);
    return 2009;
  }
  if (s->model_status != 2 || !s->padX || !s->padY || !s->padSlack || !s->padDj) return 2009;
  const int m = model->nCons, n = model->nVars;
  const double inf = model->env ? model->env->infinity : 1e30;
  std::vector<double> act((size_t)m, 0.0);
  double P = 0, D = 0, pobj = 0, dobj = 0, PC = 0, DC = 0;
  for (int j = 0; j < n; ++j) {
    const double x = s->padX[j], l = model->padL[j], u = model->padU[j];
    if (x < l) P += (l - x) * (l - x);
    if (x > u) P += (x - u) * (x - u);
    double aty = 0;
    for (int p = model->paiAcols[j]; p < model->paiAcols[j] + model->panAcols[j]; ++p) {
      act[model->paiArows[p]] += model->padAcoef[p] * x;
      aty += model->padAcoef[p] * s->padY[model->paiArows[p]];
    }
    const double r = model->padC[j] - aty - s->padDj[j];
    D += r * r;
    pobj += model->padC[j] * x;
    const double d = s->padDj[j];
    if (l != 0 && l > -inf && d > 0) dobj += l * d;
    if (u != 0 && u < inf && d < 0) dobj += u * d;
    if (std::fabs(x - l) > 1e-13 && std::fabs(x - u) > 1e-13) {
      const double pc = std::fabs(x) * std::fabs(d);
      if (pc > 1e-14) PC += pc;
    }
  }
  for (int i = 0; i < m; ++i) {
    const char t = model->pszConTypes[i];
    const double sl = s->padSlack[i], y = s->padY[i], b = model->padB[i];
    if ((t == 'L' && sl < 0) || (t == 'G' && sl > 0)) P += sl * sl;
    const double a = t == 'E' ? act[i] : act[i] + sl;
    if (std::fabs(b - a) > 1e-12) P += (b - a) * (b - a);
    if ((t == 'L' && y > 0) || (t == 'G' && y < 0)) D += y * y;
    dobj += b * y;
    DC += std::fabs(y) * std::fabs(sl);
  }
  P = std::sqrt(P);
  D = std::sqrt(D);
  const double G = std::fabs(pobj - dobj) / (std::max(std::fabs(pobj), std::fabs(dobj)) + 1);
  if (P > 1e-8 || D > 1e-8 || G > 1e-8) {
    VQlogmod(model, pl, "\nPerror=%e  Derror=%e  OPTerror=%e\n", P, D, G);
    VQlogmod(model, pl, "\nWARNING: Dobj=%e  Pobj=%e\n", dobj, pobj);
  }
  if (DC > 1e-8 || PC > 1e-8) VQlogmod(model, pl, "\nDC=%e  PC=%e\n", DC, PC);
  return 0;
}

// First difference of two column-wise LPs, reported with the prefix given.
void compare_data(Model *log, const char *pre, int m1, int n1, int m2, int n2, const int *beg1, const int *len1,
                  const int *row1, const double *val1, const int *beg2, const int *len2, const int *row2,
                  const double *val2, const double *b1, const double *b2, const char *t1, const char *t2,
                  const double *c1, const double *c2, const double *l1, const double *l2, const double *u1,
                  const double *u2) {
  if (m1 != m2) {
    VQlogmod(log, 1, "\n%s: Number of constraints do not match\n", pre);
    return;
  }
  if (n1 != n2) {
    printf("%s: Number of variables do not match\n", pre);
    return;
  }
  auto len = [](const int *beg, const int *l, int j) { return l ? l[j] : beg[j + 1] - beg[j]; };
  for (int j = 0; j < n1; ++j) {
    const int k1 = len(beg1, len1, j), k2 = len(beg2, len2, j);
    if (k1 != k2) {
      VQlogmod(log, 1, "\n%s: Number of nonzeros in column %d do not match\n", pre, j);
      return;
    }
    for (int k = 0; k < k1; ++k)
      if (row1[beg1[j] + k] != row2[beg2[j] + k]) {
        VQlogmod(log, 1, "\n%s: Row indices in column %d do not match\n", pre, j);
        return;
      }
    for (int k = 0; k < k1; ++k)
      if (!(val1[beg1[j] + k] == val2[beg2[j] + k])) {
        VQlogmod(log, 1, "\n%s: Coefficients in column %d do not match\n", pre, j);
        return;
      }
  }
  for (int i = 0; i < m1; ++i) {
    if (!(b1[i] == b2[i])) {
      VQlogmod(log, 1, "\n%s: RHS coefficients do not match for constraint %d\n", pre, i);
      return;
    }
    if (t1 && t2 && t1[i] != t2[i]) {
      VQlogmod(log, 1, "\n%s: Constaint types do not match for constraint %d\n", pre, i);
      return;
    }
  }
  for (int j = 0; j < n1; ++j) {
    if (!(c1[j] == c2[j])) {
      VQlogmod(log, 1, "\n%s: Objective coefficients differ for column %d\n", pre, j);
      return;
    }
    if (!(l1[j] == l2[j])) {
      VQlogmod(log, 1, "\n%s: Lower bounds differ for column %d\n", pre, j);
      return;
    }
    if (!(u1[j] == u2[j])) {
      VQlogmod(log, 1, "\n%s: Upper bounds differ for column %d\n", pre, j);
      return;
    }
  }
}

}  // namespace

extern "C" VQ_API int VQcheckConvexity(pVQmodel model) {
  if (!model) return 2010;
  return vqi_api_guard([&] { return check_convexity(model); });
}

int VQverifyOptimality(Model *model) {
  if (!model) return 2010;
  return vqi_api_guard([&] { return verify(model); });
}

int VQcompareModels(Model *a, Model *b) {
  if (!a || !b) return 0;
  compare_data(a, "Error", a->nCons, a->nVars, b->nCons, b->nVars, a->paiAcols, a->panAcols, a->paiArows,
               a->padAcoef, b->paiAcols, b->panAcols, b->paiArows, b->padAcoef, a->padB, b->padB, a->pszConTypes,
               b->pszConTypes, a->padC, b->padC, a->padL, b->padL, a->padU, b->padU);
  return 0;
}
