// Solutions the caller already holds, taken in before a MIP is presolved and
// searched: the answer of an earlier solve, the variable start point, the MIP
// start point and a partial MIP start point of integer values. Each candidate
// is checked against the user's model; a feasible one that beats what is
// known becomes the known feasible solution (status FEASIBLE, its objective
// the cutoff) and is reported to the new-solution callback.
#include <cmath>
#include <cstring>
#include <vector>

#include "bnb/bandb_pam.h"
#include "bnb/mip_solve.h"
#include "clib/base/model.h"
#include "clib/base/solve_services.h"
#include "clib/nlp/nlp_pam.h"
#include "pnplib/mip_pre.h"
#include "varko.h"

extern "C" int VQgetRoundMIPsolution(Model *model, double *point, double *rounded, double *obj, double *pinf,
                                     int *status, int resolve);

namespace {

double mul(const Model *m) { return m->dObjPrintMul != 0 ? m->dObjPrintMul : 1.0; }

// A copy of the record's solution taken when it holds one (status 1, 5, 8).
struct SavedSol {
  bool have = false;
  std::vector<double> x;
  double obj = 0.0;
  int status = 0;
  int save(const Model *m) {
    const MIPSolutionRecord *r = m->mipsol;
    if (!r || !(r->MIPstatus == 1 || r->MIPstatus == 5 || r->MIPstatus == 8)) return 0;
    try {
      x.assign(r->padX, r->padX + m->nVars);
    } catch (...) {
      return 2001;
    }
    obj = r->dObj;
    status = r->MIPstatus;
    have = true;
    return 0;
  }
  void put_back(Model *m) const {
    if (!have) return;
    std::memcpy(m->mipsol->padX, x.data(), sizeof(double) * x.size());
    m->mipsol->dObj = obj;
    m->mipsol->MIPstatus = status;
  }
};

struct Check {
  bool err = false;  // the evaluation failed
  bool feasible = false;
  double pinf = 0, intpinf = 0;
};

// Checks the record's point against the model with the acceptance rule;
// nl_tol is the tolerance used for models with nonlinear terms.
Check check_record(Model *m, double nl_tol) {
  Check c;
  int err = 0, mismatch = 0;
  int ran = mip_check_feas_omodel(m, &c.pinf, &c.intpinf, &err, 1, 1, &mismatch);
  c.err = err != 0;
  const BandBPam *bp = m->BandBPam;
  const double tol = m->nNLPnnz + m->nQCnnz > 0 ? nl_tol : bp->feas_tol;
  c.feasible = ran && !c.err && c.intpinf < bp->mip_inttol && c.pinf < tol;
  return c;
}

// Installs the record's point as the known solution when it beats the cutoff
// in force and the saved solution; returns true when installed.
bool try_install(Model *m, const SavedSol &saved, int *known) {
  MIPSolutionRecord *r = m->mipsol;
  BandBPam *bp = m->BandBPam;
  const double sg = vqi_mip_obj_sign(m);
  if (bp->mip_usecutoffobj && !(r->dObj * sg < bp->mip_cutoffobj * sg)) return false;
  if (saved.have && !(r->dObj * sg < saved.obj * sg)) return false;
  r->MIPstatus = VQ_STATUS_FEASIBLE;
  bp->mip_usecutoffobj = 2;
  bp->mip_cutoffobj = r->dObj;
  if (known) *known = 1;
  if (m->mipFunc) m->mipFunc(m, m->mipData, r->dObj, r->padX);
  return true;
}

void log_values(Model *m, int print, const char *indent, const char *what, const Check &c) {
  if (print <= 0 || !m->logFunc) return;
  VQlogmod(m, 1, "\n%sObjvalue                         : %e  (%s)", indent, m->mipsol->dObj * mul(m), what);
  VQlogmod(m, 1, "\n%sInfeasibility of solution        : %2.1e", indent, c.pinf);
  VQlogmod(m, 1, "\n%sInteger infeasibility of solution: %2.1e\n\n", indent, c.intpinf);
}

double nl_start_tol(const Model *m) { return std::fmin(0.001, m->NLPPam ? m->NLPPam->feastol : 1e-6); }

}  // namespace

int check_mip_solution(Model *m, char *, int *known, int print) {
  MIPSolutionRecord *r = m ? m->mipsol : nullptr;
  if (!r || !(r->MIPstatus == 5 || r->MIPstatus == 1)) return 0;
  // Keep the point and its objective, clear every other word of the record.
  double *x = r->padX, *px = r->padPosdX, *py = r->padPosdY, *load = r->padThreadLoad;
  const int posd = r->nPosdDim;
  const double obj = r->dObj;
  std::memset(static_cast<void *>(r), 0, sizeof(*r));
  r->padX = x;
  r->padPosdX = px;
  r->padPosdY = py;
  r->padThreadLoad = load;
  r->nPosdDim = posd;
  r->dObj = obj;
  r->nLastLpType = r->nLastBranchStat = -1;
  r->dTimeToStop = 1e30;
  r->dBestBound = -m->nObjSense * 1e30;
  Check c = check_record(m, std::fmin(0.001, 10000 * m->BandBPam->feas_tol));
  if (c.feasible && try_install(m, SavedSol{}, known)) {
    r->dValues[0] = c.pinf;
    r->dValues[1] = c.intpinf;
    log_values(m, print, "", "current solution", c);
  }
  return 0;
}

int check_start_point(Model *m, char *, int *known, int print, const double *point) {
  if (!m || !m->mipsol || !point) return 0;
  MIPSolutionRecord *r = m->mipsol;
  const BandBPam *bp = m->BandBPam;
  SavedSol saved;
  if (saved.save(m)) return 2001;
  std::memcpy(r->padX, point, sizeof(double) * m->nVars);
  int nerr = 0;
  r->dObj = VQcalObjective(m, r->padX, &nerr);
  Check c = check_record(m, nl_start_tol(m));
  if (nerr) c.err = true, c.feasible = false;
  int rc = 0;
  // Repair a point that misses the tolerances only slightly by rounding.
  if (!saved.have && !c.err && !c.feasible && (c.pinf > bp->feas_tol || c.intpinf > bp->mip_inttol) &&
      c.intpinf < std::fmin(1000 * bp->mip_inttol, 0.01) && c.pinf < std::fmin(1000 * bp->feas_tol, 0.001)) {
    std::vector<double> cand(r->padX, r->padX + m->nVars), rounded(static_cast<size_t>(m->nVars));
    double obj = 0, pinf = 1e30;
    int st = 0;
    int rrc = VQgetRoundMIPsolution(m, cand.data(), rounded.data(), &obj, &pinf, &st, 0);
    bool take = !rrc && pinf <= bp->feas_tol;
    if (!take && rrc != 2023) {
      rrc = VQgetRoundMIPsolution(m, cand.data(), rounded.data(), &obj, &pinf, &st, 1);
      take = !rrc && (st == 1 || st == 2 || st == 5 || st == 7 || st == 8) && pinf <= bp->feas_tol;
    }
    if (rrc == 2023) rc = 2023;
    if (take) {
      std::memcpy(r->padX, rounded.data(), sizeof(double) * m->nVars);
      r->dObj = obj;
      c = check_record(m, nl_start_tol(m));
    }
  }
  bool installed = false;
  if (c.feasible) {
    installed = try_install(m, saved, known);
    if (print > 0 && m->logFunc) VQlogmod(m, 1, installed ? "\nStartpoint info (*):" : "\nStartpoint info:");
    log_values(m, print, "", "startpoint", c);
  } else if (!c.err) {
    if (print > 0 && m->logFunc) VQlogmod(m, 1, "\nStartpoint info (not feasible):");
    log_values(m, print, "  ", "startpoint", c);
  }
  if (!installed) {
    if (saved.have)
      saved.put_back(m);
    else
      r->dObj = 0.0;
  }
  return rc;
}

int check_partial_mip_start_point(Model *m, char *, int *known, int level, int print, int count, const int *cols,
                                  const int *values, int num_int, lt_time) {
  if (!m || !m->mipsol || !(level & 2 || level & 4) || count <= 0 || !cols || !values || !m->pszVarTypes ||
      num_int <= 0)
    return 0;
  SavedSol saved;
  if (saved.save(m)) return 2001;
  std::vector<int> keep_cols;
  std::vector<double> keep_vals;
  for (int k = 0; k < count; ++k) {
    const int j = cols[k];
    if (j < 0 || j >= m->nVars) continue;
    const char t = m->pszVarTypes[j];
    const double v = values[k];
    if ((t == 'I' || t == 'B') && v >= m->padL[j] && v <= m->padU[j]) {
      keep_cols.push_back(j);
      keep_vals.push_back(v);
    }
  }
  if (static_cast<int>(keep_cols.size()) != num_int) return 0;
  const int n = static_cast<int>(keep_cols.size());
  std::vector<double> oldL(static_cast<size_t>(n)), oldU(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    oldL[k] = m->padL[keep_cols[k]];
    oldU[k] = m->padU[keep_cols[k]];
  }
  VQmodifyLowerBounds(m, n, keep_cols.data(), keep_vals.data());
  VQmodifyUpperBounds(m, n, keep_cols.data(), keep_vals.data());
  // The continuous part with the integers fixed: one LP solve.
  int st = 0;
  int rc = VQoptimize(m, 0, &st);
  bool solved = !rc && (st == 1 || st == 2);
  if (solved) VQgetPrimalSolution(m, m->mipsol->padX);
  VQmodifyLowerBounds(m, n, keep_cols.data(), oldL.data());
  VQmodifyUpperBounds(m, n, keep_cols.data(), oldU.data());
  bool installed = false;
  if (solved) {
    int nerr = 0;
    m->mipsol->dObj = VQcalObjective(m, m->mipsol->padX, &nerr);
    Check c = check_record(m, nl_start_tol(m));
    if (nerr) c.feasible = false;
    if (c.feasible) installed = try_install(m, saved, known);
    if (c.feasible || !c.err) log_values(m, print, "", "startpoint", c);
  }
  if (!installed) saved.put_back(m);
  return 0;
}
