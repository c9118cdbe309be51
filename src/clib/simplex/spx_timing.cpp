// Progress timing of every solver: the one routine that reads the clock,
// dispatches the user's progress callback, polls the MIP solution-supply
// callbacks and notices a keyboard interrupt, and the process-wide interrupt
// flag with its SIGINT handler.
#include <csignal>
#include <cmath>
#include <cstdlib>

#include "bnb/bandb_pam.h"
#include "bnb/lt_timer.h"
#include "clib/base/model.h"
#include "clib/base/params.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"

namespace {

// Set by the SIGINT handler, cleared by the solve that reports it.
volatile std::sig_atomic_t g_ctrlc = 0;

void install_handler() {
  struct sigaction sa {};
  sa.sa_handler = VQcheckuserbreak;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
}

// A supplied point is accepted only when it holds the model's bounds and
// rows within the feasibility tolerance.
bool point_feasible(const Model *m, const double *x, double tol) {
  const int n = m->nVars, nr = m->nCons;
  for (int j = 0; j < n; ++j) {
    if (!std::isfinite(x[j])) return false;
    if (m->padL && x[j] < m->padL[j] - tol) return false;
    if (m->padU && x[j] > m->padU[j] + tol) return false;
  }
  if (nr <= 0) return true;
  if (!m->padB || !m->pszConTypes || !m->paiAcols || !m->paiArows || !m->padAcoef) return false;
  double *act = static_cast<double *>(std::calloc(static_cast<size_t>(nr), sizeof(double)));
  if (!act) return false;
  for (int j = 0; j < n; ++j) {
    const int beg = m->paiAcols[j];
    const int end = m->panAcols ? beg + m->panAcols[j] : m->paiAcols[j + 1];
    for (int k = beg; k < end; ++k) {
      const int i = m->paiArows[k];
      if (i >= 0 && i < nr) act[i] += m->padAcoef[k] * x[j];
    }
  }
  bool ok = true;
  for (int i = 0; i < nr && ok; ++i) {
    const double r = act[i] - m->padB[i];
    switch (m->pszConTypes[i]) {
      case 'L': ok = r <= tol; break;
      case 'G': ok = r >= -tol; break;
      case 'E': ok = std::fabs(r) <= tol; break;
      default: break;
    }
  }
  std::free(act);
  return ok;
}

void supply_mip_solution(Model *model) {
  MIPSolutionRecord *rec = model->mipsol;
  if (!rec) return;
  const double sense = model->nObjSense == -1 ? -1.0 : 1.0;
  const double bound = rec->MIPstatus == 5 ? sense * rec->dObj : 1e30;

  if (model->insMIPObjFunc) {
    double obj = 0.0;
    if (model->insMIPObjFunc(model, model->insMIPObjData, &obj) != 0 && bound > sense * obj) {
      rec->nInterimStatus = 5;
      rec->dInterimObj = obj;
    }
  }
  if (!model->insMIPSolFunc || model->nVars <= 0) return;
  if (!model->padInsSolX) {
    model->padInsSolX =
        static_cast<double *>(std::calloc(static_cast<size_t>(model->nVars), sizeof(double)));
    if (!model->padInsSolX) return;
  }
  int nvars = model->nVars;
  if (model->insMIPSolFunc(model, model->insMIPSolData, model->padInsSolX, &nvars) == 0) return;
  const double *x = model->padInsSolX;
  int nerr = 0;
  const double obj = VQcalObjective(model, x, &nerr);
  if (nerr) return;
  const double itol = model->BandBPam ? model->BandBPam->mip_inttol : 1e-6;
  if (model->pszVarTypes) {
    for (int j = 0; j < model->nVars; ++j) {
      const char t = model->pszVarTypes[j];
      if ((t == 'B' || t == 'I') && std::fabs(x[j] - std::nearbyint(x[j])) > itol) return;
    }
  }
  const double ftol = model->SplexPam ? model->SplexPam->solver_feastol : 1e-7;
  if (!point_feasible(model, x, ftol)) return;
  if (!(bound > sense * obj) || !rec->padX) return;
  for (int j = 0; j < model->nVars; ++j) rec->padX[j] = x[j];
  rec->dObj = obj;
  rec->MIPstatus = 5;
}

}  // namespace

void VQcheckuserbreak(int) {
  g_ctrlc = 1;
  install_handler();
}

void VQresetctrlc() {
  g_ctrlc = 0;
  install_handler();
}

int VQcheckctrlc() { return g_ctrlc; }

int timelapsed(Model *model, lt_time start, int where, int force, double tlim) {
  if (!model) return 0;
  bool timeup = false;
  if (tlim >= 0.0) {
    lt_time now = lt_get_cputime();
    lt_time d = lt_diff_time(&now, &start);
    if (tlim <= lt_get_dsec(d)) timeup = true;
  }
  const SplexPam *pam = model->SplexPam;
  const double freq = pam ? pam->callbackfreq : 0.5;
  const int mip_active = pam ? pam->in_mip : 0;
  int cbres = 0;
  // Reading the process time is a system call, made once per simplex
  // iteration here: only a model with a callback or hook to call needs it.
  if ((freq >= 0.0 || force) && (model->cbFunc || model->cbHook)) {
    lt_time now2 = lt_get_cputime2();
    lt_time d2 = lt_diff_time(&now2, &model->tLastCallback);
    const double since = lt_get_dsec(d2);
    if ((since >= freq || force) && !(where == 11 && mip_active)) {
      model->nCallbackMark = model->nCopyMark;
      if (model->cbFunc) cbres = model->cbFunc(model, where, model->cbData);
      if (model->cbHook) (void)model->cbHook(model, where, model->cbData);
      model->nCallbackMark = 0;
      cbres = -std::abs(cbres);
      model->tLastCallback = lt_get_cputime2();
    }
  }
  if ((freq >= 0.0 || force) && mip_active) supply_mip_solution(model);
  if (cbres != 0) return cbres;
  if (timeup) return 1;
  if (pam && pam->allow_cntrlbreak == 0) return 0;
  if (g_ctrlc) {
    VQresetctrlc();
    return -1;
  }
  return 0;
}
