// The local NLP solve behind VQoptimize for nonlinear models: one or more
// passes, each checking the start point and solving through the linked
// (version 3) or loaded (version 4) solver interface; between passes the
// best point is kept and a retry may refine the final iterate. At the end a
// kept point may be restored, a feasibility check may downgrade the status,
// and the counters move into the totals. The progress lines of the solver
// callbacks are written here too.
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bnb/lt_timer.h"
#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/solve_dispatch.h"
#include "clib/base/solve_services.h"
#include "clib/nlp/conopt/coilin.h"
#include "clib/nlp/conopt/conopt_library.h"
#include "clib/nlp/ctrylle/ctrylle.h"
#include "clib/nlp/nlp_pam.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"
#include "varko.h"

// Row-wise nonlinear pattern of the model, built on first use (model store).
int vqi_nlp_row_pattern(Model *m);

namespace {

constexpr int kNoWarmStart = 100;

struct PassState {
  std::vector<double> *saved;
  double *bestPinf;
  double *bestObj;
  int restart;
  int *wsOptimal;
};

int print_level(const Model *m) { return m->NLPPam ? m->NLPPam->print_level : 0; }
double feastol(const Model *m) { return m->NLPPam ? m->NLPPam->feastol : 1e-6; }
double sense(const Model *m) { return m->nObjSense == -1 ? -1.0 : 1.0; }

// Column and row basis statuses of a point by bound activity.
void bound_basis(Model *m, SolutionRecord *s) {
  const double ft = feastol(m);
  for (int j = 0; j < m->nVars; ++j) {
    const double x = s->padX[j];
    if (std::fabs(x - m->padL[j]) < ft) s->panColBasis[j] = kBasAtLo;
    else if (std::fabs(x - m->padU[j]) < ft) s->panColBasis[j] = kBasAtUp;
    else s->panColBasis[j] = kBasSuper;
  }
  for (int i = 0; i < m->nCons; ++i) {
    const char t = m->pszConTypes[i];
    if (t == 'E' || t == 'L' || t == 'G') s->panRowBasis[i] = std::fabs(s->padSlack[i]) > ft ? kBasSuper : kBasAtLo;
    else s->panRowBasis[i] = kBasSuper;
  }
}

// Solve with the chosen interface; the code of the pass.
int run_solver(Model *m, int version) {
  SolutionRecord *s = m->sol;
  s->nSolStatus = 14;
  s->nDualStatus = 13;
  s->model_status = 12;
  const int pl = print_level(m);
  int rc = 0;
  if (version == 4) {
    ConoptLibrary *lib = static_cast<ConoptLibrary *>(m->env ? m->env->conopt : nullptr);
    rc = coilin_init_conopt4(m, lib);
    if (!rc) {
      const int r = coilin_solve4(m, lib);
      if (r == 105) rc = 2001;
      else if (r == 113) rc = 2015;
      else if (r != 0) {
        VQlogmod(m, pl > 0, "\nNLP solver failed (coi_err: %d)\n", r);
        rc = 2015;
      }
    }
    coilin_free4(m, lib);
    return rc;
  }
  int *cv = nullptr;
  rc = coilin_init_conopt3(m, &cv);
  double w = 1.0;
  while (!rc) {
    const int r = COILIN_Solve3(cv);
    if (r == 0) break;
    if (r == 105) {
      rc = 2001;
    } else if (r == 113) {
      COILIN_DEF_WorkFactor(cv, &w);
      w += 1.0;
      if (w > 5) {
        rc = 2001;
      } else {
        VQlogmod(m, pl > 0, "\nIncreasing workspace by %gx..", w);
        continue;
      }
    } else {
      VQlogmod(m, pl > 0, "\nNLP solver failed (coi_err: %d)\n", r);
      rc = 2015;
    }
  }
  coilin_free_conopt3(&cv);
  return rc;
}

// Warm start of a quadratic model without a start point: the LP of the
// objective linearised at a simple point inside the bounds, solved with the
// quadratic terms hidden. Only for models whose quadratic objective is their
// one quadratic row and that hold no other nonlinear data, so that the LP
// solve cannot come back to the NLP driver.
int barrier_warm_start(Model *m) {
  SolutionRecord *s = m->sol;
  s->dLastObj = 0;
  s->nNumInf = 0;
  s->dSumInf = 1.0;
  s->dDinf = 1.0;
  s->dPobj = s->dDobj = 0;
  const int n = m->nVars;
  for (int j = 0; j < n; ++j) s->padX[j] = std::min(m->padL[j] > 0 ? m->padL[j] + 1 : 0.0, m->padU[j]);
  if (!m->padQCwork || m->nQCrows != 1 || m->paiQCrowIdx[0] != -1 || m->nInstrLoaded || m->nNLPnnz > 0 ||
      m->nNLPobj > 0 || m->nCons == 0)
    return 0;
  std::vector<double> c(m->padC, m->padC + n), g = c;
  for (int t = m->paiQCrowBeg[0]; t < m->paiQCrowBeg[0] + m->panQCrowNnz[0]; ++t) {
    const int i = std::min(m->paiQCcols1[t], m->paiQCcols2[t]);
    g[i] += m->padQCcoef[t] * s->padX[i];
  }
  const int savedNnz = m->nQCnnz;
  const int ms = s->model_status, ps = s->nSolStatus, bs = s->nBasisStatus;
  m->nQCnnz = 0;
  std::copy(g.begin(), g.end(), m->padC);
  int rc = VQoptimize(m, VQ_METHOD_FREE, nullptr);
  std::copy(c.begin(), c.end(), m->padC);
  m->nQCnnz = savedNnz;
  s = m->sol;
  if (s) {
    s->model_status = ms;
    s->nSolStatus = ps;
    s->nBasisStatus = bs;
    s->nDualStatus = 13;
  }
  if (rc == 2018 || rc == 2019) {
    m->nErrorCode = 0;
    rc = 0;
  }
  return rc;
}

// The successive-LP warm start of a pass, with the model's partial start
// kept aside. *settled when the warm start decided the pass: the local
// solver is then not run and the pass ends with the code returned.
int slp_warm_start(Model *m, int pass, int *wsResult, int *wsFlag, int *wsBadRow, bool *settled) {
  SolutionRecord *s = m->sol;
  if (!m->padPrimalStart && pass == 0) {
    s->dLastObj = 0;
    s->nNumInf = 0;
    s->dSumInf = 1.0;
    s->dDinf = 1.0;
    s->dPobj = s->dDobj = 0;
  }
  int *pIdx = m->paiPartialStart;
  double *pVal = m->padPartialStart;
  const int pCnt = m->nPartialStart;
  m->paiPartialStart = nullptr;
  m->padPartialStart = nullptr;
  m->nPartialStart = 0;
  const int rc = vq_lgtryl(m, wsResult, wsFlag, wsBadRow, pass);
  m->paiPartialStart = pIdx;
  m->padPartialStart = pVal;
  m->nPartialStart = pCnt;
  if (rc || *wsFlag != 1 || *wsResult == 4 || *wsResult == 5) return rc;
  // The warm start settled the model.
  *settled = true;
  s = m->sol;
  s->dNlpIters = 1;
  s->dLastObj = s->dPobj;
  s->nNumInf = 0;
  s->dSumInf = 0;
  s->dDinf = 0;
  s->dDobj = s->dPobj;
  switch (*wsResult) {
    case 8: return 2023;
    case 7: return 2001;
    case 9: return 2017;
    default: return 0;
  }
}

// One pass: start point, warm start, solve.
int pass_loop(Model *m, int *wsResult, int *wsFlag, int *wsBadRow, PassState &st) {
  if (!m) return 2010;
  *st.wsOptimal = 0;
  NLPPam *p = m->NLPPam;
  const int version = p && p->conopt_ver == 4 ? 4 : 3;
  int rc = 0;
  if (version == 4) {
#pragma omp critical(vq_nlp_solver_loader)
    {
      if (m->env && !m->env->conopt) rc = VQloadConopt(m->env);
    }
    if (!rc && (!m->env || !m->env->conopt)) rc = 2080;
  }
  if (!rc) {
    if (!m->sol && (rc = VQallocateSolution(m))) return rc;
    SolutionRecord *s = m->sol;
    const int pass = *wsFlag;
    *wsResult = kNoWarmStart;
    *wsFlag = 0;
    bool nearlyFeasible = false;
    if (m->padPrimalStart) {
      std::copy(m->padPrimalStart, m->padPrimalStart + m->nVars, s->padX);
      if (pass == 0 && st.saved) std::copy(m->padPrimalStart, m->padPrimalStart + m->nVars, st.saved->begin());
      for (int j = 0; j < m->nVars; ++j) s->padX[j] = s->padX[j] < m->padL[j] ? m->padL[j] : std::min(s->padX[j], m->padU[j]);
      int e = 0, k = 0;
      VQcalSlacks(m, s->padX, s->padSlack, &e, 0, 0);
      const double pinf = do_slack_feas2(m, s->padSlack, &k);
      if (pass == 0 && e == 0) {
        int oe = 0;
        const double obj = VQcalObjective(m, s->padX, &oe);
        if (oe == 0) {
          *st.bestPinf = pinf;
          *st.bestObj = obj;
        }
      }
      s->dLastObj = 0;
      s->nNumInf = k;
      s->dSumInf = pinf;
      s->dDinf = 1.0;
      s->dPobj = 0;
      s->dDobj = 0;
      nearlyFeasible = pass == 0 && pinf <= 0.1;
    }
    bool settled = false;
    if (!nearlyFeasible && m->nQCnnz == 0 && !st.restart && p && p->use_varko_crash != 0) {
      rc = slp_warm_start(m, pass, wsResult, wsFlag, wsBadRow, &settled);
    } else if (!m->padPrimalStart && pass == 0 && m->nQCnnz > 0 && !st.restart) {
      rc = barrier_warm_start(m);
    }
    if (*wsResult == kNoWarmStart) *st.wsOptimal = 1;
    if (settled) return rc;
    if (!rc && *wsFlag == 1 && (*wsResult == 4 || *wsResult == 5)) {
      s = m->sol;
      s->model_status = s->nSolStatus = *wsResult == 4 ? 4 : 3;
      s->nDualStatus = 3;
    } else if (!rc) {
      rc = run_solver(m, version);
    }
  }
  // A negative iteration total is the time-limit mark of the progress callback.
  if (m->sol && m->sol->dNlpIters < 0) {
    m->nErrorCode = 2017;
    rc = 2017;
    m->sol->model_status = 14;
    m->sol->dNlpIters = -m->sol->dNlpIters - 1;
  }
  return rc;
}

// One progress line (and a header every 26 lines) of a single solve.
void single_line(Model *m, int force, bool msw) {
  SolutionRecord *s = m->sol;
  NLPPam *p = m->NLPPam;
  if (!s || !p || !m->logFunc || p->print_level < 1 || p->print_level > 10) return;
  const double it = s->dNlpIters + s->dRunNlpIters;
  const int per = std::max(1, p->iters_per_logline);
  if (!force && (long long)it % per != 0) return;
  if (s->nLogLineCnt % 26 == 0) {
    if (msw)
      VQlogmod(m, 1, "\n%6s  %5s  %5s  %16s  %11s  %11s  %16s  %8s", "Iter", "Pass", "nSol", "Objective", "Pinf(sum)",
               "Dinf(rgmax)", "Best", "Time");
    else
      VQlogmod(m, 1, "\n%6s  %5s  %5s  %16s  %11s  %11s  %8s", "Iter", "Phase", "nInf", "Objective", "Pinf(sum)",
               "Dinf(rgmax)", "Time");
    s->nLogLineCnt++;
  }
  lt_time now = lt_get_realtime();
  const double t = lt_get_dsec(lt_diff_time(&now, &s->tStamp));
  if (msw) {
    double best = s->dMswObj;
    if (std::fabs(best) >= 1e30 && s->dPinf <= p->feastol) best = s->dPobj;
    VQlogmod(m, 1, "\n%6g  %5u  %5u  %16.8e  %11.3e  %11.3e  %16.8e  %8.2f", it, (unsigned)s->nMswPass,
             (unsigned)s->nMswNsol, s->dPobj, s->dPinf, s->dDinf, best, t);
  } else {
    VQlogmod(m, 1, "\n%6g  %5u  %5u  %16.8e  %11.3e  %11.3e  %8.2f", it, (unsigned)s->nNlpPhase, (unsigned)s->nNumInf,
             s->dPobj, s->dPinf, s->dDinf, t);
  }
  s->nLogLineCnt++;
}

}  // namespace

void vqi_log_conopt_progress_st(Model *m, int force) {
  if (!m) return;
  single_line(m, force, m->SplexPam && m->SplexPam->in_msw);
}

// Until multistart keeps a pool of its own, a worker writes the line of a
// single solve; the lines of parallel workers are serialised.
void vqi_log_multis_progress_mt(Model *m, int force) {
  if (!m) return;
#pragma omp critical(vq_nlp_progress_log)
  single_line(m, force, false);
}

int count_zero_direc(Model *m, const double *x, int *nerr) {
  if (nerr) *nerr = 0;
  if (!m || !x) return 0;
  std::vector<double> grad;
  std::vector<int> idx;
  try {
    grad.assign(2 * (size_t)m->nVars + 1, 0.0);
    idx.assign((size_t)m->nVars + 1, 0);
  } catch (...) {
    return 0;
  }
  int big = 0;
  VQupdateNLPelements(m, x, nullptr, nerr, grad.data(), idx.data(), nullptr, &big);
  return big;
}

int conopt_slp2con3(Model *m, int, void *, int *wsResult, int *wsFlag, int *wsBadRow) {
  if (!m) return 2010;
  int dummy[3] = {0, 0, 0};
  if (!wsResult) wsResult = &dummy[0];
  if (!wsFlag) wsFlag = &dummy[1];
  if (!wsBadRow) wsBadRow = &dummy[2];
  SplexPam *sp = m->SplexPam;
  const int savedMark = sp ? sp->in_nlp : 0;
  if (sp) sp->in_nlp = 1;
  auto clear_mark = [&] {
    if (sp) sp->in_nlp = savedMark;
  };
  if (!m->sol && VQallocateSolution(m)) {
    m->nErrorCode = 2001;
    clear_mark();
    return 2001;
  }
  SolutionRecord *s = m->sol;
  s->dPinf = 0;
  if (m->nNLPnnz > 0) vqi_nlp_row_pattern(m);
  int solver = 7;
  if (int rc = VQgetModelIntParameter(m, VQ_IPARAM_NLP_SOLVER, &solver)) {
    clear_mark();
    return rc;
  }
  s->nErrorRow = -1;
  if (solver != 9) s->dNlpIters = s->dSimplexIters = s->dBarrierIters = 0;
  const int n = m->nVars;
  std::vector<double> saved((size_t)n + 1, 0.0), start;
  if (m->padPrimalStart) start.assign(m->padPrimalStart, m->padPrimalStart + n);
  NLPPam *p = m->NLPPam;
  const int pl = print_level(m);
  const double ft = feastol(m);
  VQlogmod(m, pl > 0, "\nNLP local optimizer started.\n");
  const int passes = std::max(1, p ? (int)std::min(p->max_retry, 2147483647.0) : 1);
  double bestPinf = -1, bestObj = 0;
  int restoreStatus = 5, ended58 = 0, wsOptimal = 0, F = 0, prevRestart = 0, j = 0;
  for (j = 0; j < passes; ++j) {
    *wsFlag = j;
    if (j >= 1)
      VQlogmod(m, pl > 0, "\nNLP retry #%d to refine the final iterate (status:%d, pinfeas: %g).", j, s->model_status,
               bestPinf);
    int restart = 0;
    const int ms0 = s->model_status;
    if (j >= 1 && bestPinf >= 0 && !prevRestart && (ms0 == 11 || ms0 == 12 || ms0 == 14) && bestPinf < ft) {
      std::copy(saved.begin(), saved.begin() + n, s->padX);
      s->dPinf = bestPinf;
      s->dPobj = bestObj;
      s->model_status = s->nSolStatus = restoreStatus;
      restart = 1;
    }
    if (j >= 1 && m->padPrimalStart) {
      if (j == 3 && s->dRunNlpIters <= m->nCons + 2) std::fill(m->padPrimalStart, m->padPrimalStart + n, 0.0);
      else std::copy(s->padX, s->padX + n, m->padPrimalStart);
    }
    PassState st{&saved, &bestPinf, &bestObj, restart, &wsOptimal};
    F = pass_loop(m, wsResult, wsFlag, wsBadRow, st);
    prevRestart = restart;
    s = m->sol;
    s->dRunNlpIters += s->dNlpIters;
    s->dNlpIters = 0;
    VQlogmod(m, pl > 100, "\npass:%d, obj:%g, pfeas:%g, status:%d (err: %d).", j, s->dPobj, s->dPinf, s->nSolStatus, F);
    const int ms = s->model_status;
    if (F != 0 || m->nErrorCode || ms == 1) break;
    if (wsOptimal && (ms == 8 || ms == 9)) break;
    auto save_best = [&](int status) {
      std::copy(s->padX, s->padX + n, saved.begin());
      bestPinf = s->dPinf;
      bestObj = s->dPobj;
      restoreStatus = status;
    };
    bool stop = false;
    switch (ms) {
      case 3: case 6: case 9: case 12: case 14:
        if (*wsFlag == 1) stop = true;
        else if (s->nSolStatus == 12 && (bestPinf < 0 || bestPinf > s->dPinf)) save_best(5);
        break;
      case 5:
        if (ended58) {
          stop = true;
          break;
        }
        [[fallthrough]];
      case 8:
        if (*wsFlag == 1) {
          stop = true;
          break;
        }
        if (bestPinf > s->dPinf || bestPinf < 0 || sense(m) * bestObj > sense(m) * s->dPobj) save_best(s->nSolStatus);
        ++ended58;
        break;
      case 11:
        if (*wsFlag == 1) stop = true;
        break;
      default: stop = true; break;
    }
    if (stop) break;
  }
  const int last = std::min(j, passes - 1);
  VQlogmod(m, pl > 0, "\n\nNLP local optimizer terminated, obj:%g, pfeas:%g, status:%d (err: %d).", s->dPobj, s->dPinf,
           s->nSolStatus, F);
  const int ms = s->model_status;
  bool restored = false;
  if (last > 0 && bestPinf >= 0 && (ms == 11 || ((ms == 12 || ms == 14) && bestPinf < ft))) {
    std::copy(saved.begin(), saved.begin() + n, s->padX);
    int e = 0;
    VQcalSlacks(m, s->padX, s->padSlack, &e, 0, 0);
    s->dPinf = bestPinf;
    s->dPobj = bestObj;
    if (bestPinf <= ft) {
      s->model_status = s->nSolStatus = restoreStatus;
    } else if (ms == 11) {
      s->model_status = s->nSolStatus = s->nDualStatus = 11;
    } else {
      s->model_status = s->nSolStatus = 12;
    }
    s->nBasisStatus = 14;
    bound_basis(m, s);
    restored = true;
  }
  const int fchk = p ? p->feaschk : 0;
  if (!restored && bestPinf > ft && fchk != 0 && *wsResult == kNoWarmStart &&
      (s->model_status == 1 || s->model_status == 5 || s->model_status == 8)) {
    int e = 0, k = 0;
    VQcalSlacks(m, s->padX, s->padSlack, &e, 0, 0);
    s->dPinf = do_slack_feas2(m, s->padSlack, &k);
    if (fchk == 2) s->model_status = s->nSolStatus = 12;
    else s->model_status = s->nSolStatus = s->dPinf <= std::max(1e-8, 10 * ft) ? 5 : 12;
    VQlogmod(m, pl > 0, "\nWarning: NLP solution status downgraded to %d (pinf:%e)", s->nSolStatus, s->dPinf);
  }
  if (*wsFlag == 1 && *wsResult == 6 && *wsBadRow > 0) {
    s->model_status = 11;
    s->nErrorRow = *wsBadRow - 1;
  }
  int result = F ? F : m->nErrorCode;
  if (F && !m->nErrorCode) m->nErrorCode = F;
  if (!start.empty() && m->padPrimalStart) std::copy(start.begin(), start.end(), m->padPrimalStart);
  s->dNlpIters = s->dRunNlpIters;
  s->dBarrierIters += s->dRunBarIters;
  s->dSimplexIters += s->dRunSimIters;
  s->dRunNlpIters = s->dRunBarIters = s->dRunSimIters = 0;
  if (!(sp && sp->in_msw)) s->nFirstModelStatus = s->model_status;
  if (s->dPinf <= ft && s->model_status == 3) {
    int k = 0;
    s->dPinf = do_slack_feas2(m, s->padSlack, &k);
  }
  if (pl > 0 && m->logFunc) m->logFunc(m, "\n", m->logData);
  if (timelapsed(m, s->tStamp, 4, 1, -1.0) < 0) result = 2023;
  const int fm = s->model_status;
  if (fm == 1 || fm == 2 || fm == 5 || fm == 8) {
    int e = 0;
    s->dPobj = VQcalObjective(m, s->padX, &e);
  }
  s->dDobj = s->dPobj;
  clear_mark();
  return result;
}
