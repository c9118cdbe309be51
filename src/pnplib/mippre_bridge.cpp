// Callbacks of a reduced model that lead to the input model's callbacks.
//
// The reduced model that MIP presolve builds is searched in place of the
// input model, while the user registered the MIP, solution-insert,
// objective-insert, evaluation and Hessian callbacks on the input model.
// Each bridge here takes the call in reduced terms, maps the point back
// through the undo stack (never through a model: the input model's bounds
// are left alone) and calls the input model's callback with input data.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "bnb/bandb_pam.h"
#include "clib/base/model.h"
#include "clib/base/solve_services.h"
#include "pnplib/mip_pre.h"
#include "pnplib/poststack.h"
#include "varko.h"

namespace {

// The reduced point seen last; true when x differs from it (and stores it).
bool note_point(double *last, const double *x, int n, bool fresh) {
  if (!fresh)
    for (int i = 0; i < n && !fresh; ++i) fresh = x[i] != last[i];
  if (fresh) std::copy(x, x + n, last);
  return fresh;
}

// Maps the reduced point x into cb_x and hands the presolved bounds on to
// the stack of an outer presolve when the input model is itself reduced.
void map_point_back(poststack *ps, Model *in, const double *x) {
  int err = 0;
  mip_undo_pre_stack(ps, nullptr, ps->cb_x, x, &err);
  poststack *outer = in->pre_stack;
  if (outer && outer != ps && outer->cb_lb && outer->cb_ub && outer->cb_col_map && ps->cb_lb && ps->cb_ub)
    for (int i = 0; i < outer->nred && i < in->nVars; ++i) {
      const int j = outer->cb_col_map[i];
      if (j >= 0 && j < in->nVars) {
        outer->cb_lb[j] = ps->cb_lb[i];
        outer->cb_ub[j] = ps->cb_ub[i];
      }
    }
}

// Translates the reduced columns of a partial list into input columns;
// false when an entry is no reduced column.
bool map_index_list(const poststack *ps, const int *list, int count, int base, int *out) {
  for (int i = 0; i < count; ++i) {
    const long long k = static_cast<long long>(list[i]) - base;
    if (k < 0 || k >= ps->red_ncols) return false;
    out[i] = ps->cb_col_map[k];
  }
  return true;
}

bool bridge_ready(const Model *red, const Model *in, const poststack *ps) {
  return red && in && ps && ps->cb_x && ps->cb_last_x && ps->cb_col_map && ps->cb_par_idx && ps->cb_par_val &&
         ps->red_ncols == red->nVars;
}

// Moves an error word that the user's callback left in the input model to
// the reduced model, whose solver reads it.
void move_error(Model *in, Model *red) {
  if (in->nErrorCode) {
    red->nErrorCode = in->nErrorCode;
    in->nErrorCode = 0;
  }
}

bool integral(double v, double tol) { return std::fabs(v - std::nearbyint(v)) <= tol; }

}  // namespace

int FDE_presolve(Model *red, void *, int base, int row, int type, double *x, int newpnt, int *parlist, int npar,
                 double *fval, double *partial, int *err) {
  if (!red || !x) return 2010;
  poststack *ps = red->pre_stack;
  Model *in = red->pre_parent;
  if (!bridge_ready(red, in, ps) || !in->fdeFunc) return 2015;
  const bool want_partials = npar > 0 && parlist && type > 1;
  if (npar < 0 || (want_partials && (npar > ps->red_ncols || !partial))) return 2010;
  // An index list that names no reduced column is refused before anything
  // is read through it.
  if (want_partials && !map_index_list(ps, parlist, npar, base, ps->cb_par_idx)) return 2010;
  const int r = base != 0 ? row - 1 : row;
  if (r < -1 || r >= ps->red_nrows) return 2010;
  const bool fresh = note_point(ps->cb_last_x, x, ps->red_ncols, newpnt != 0);
  if (fresh) map_point_back(ps, in, x);
  const int in_row = r >= 0 && ps->cb_row_map ? ps->cb_row_map[r] : r;
  SolutionRecord *saved_sol = in->sol;
  double *saved_l = in->padL, *saved_u = in->padU;
  in->sol = nullptr;
  if (ps->cb_lb && ps->cb_ub) {
    in->padL = ps->cb_lb;
    in->padU = ps->cb_ub;
  }
  double v = 0.0;
  const int rc = in->fdeFunc(in, in->fdeData, 0, in_row, type, ps->cb_x, fresh ? 1 : 0,
                             want_partials ? ps->cb_par_idx : nullptr, want_partials ? npar : 0, &v,
                             ps->cb_par_val, err);
  in->padL = saved_l;
  in->padU = saved_u;
  in->sol = saved_sol;
  move_error(in, red);
  if (want_partials)
    for (int i = 0; i < npar; ++i) partial[parlist[i] - base] = ps->cb_par_val[ps->cb_par_idx[i]];
  if (r < 0 && (type == 1 || type == 3) && red->dObjConst != in->dObjConst) v = v - red->dObjConst + in->dObjConst;
  if (fval) *fval = v;
  return rc;
}

int Hessdccalc_presolve(Model *red, void *, int row, double *x, double *vec, double *, double *, int newpnt,
                        int npar, int *parlist, double *out) {
  if (!red || !x || !vec) return 2010;
  poststack *ps = red->pre_stack;
  Model *in = red->pre_parent;
  if (!bridge_ready(red, in, ps) || !in->hessFunc || !ps->cb_hess || !ps->cb_hess_vec) return 2015;
  if (npar < 0 || npar > ps->red_ncols || (npar > 0 && !parlist)) return 2010;
  if (npar > 0 && !map_index_list(ps, parlist, npar, 0, ps->cb_par_idx)) return 2010;
  if (row < -1 || row >= ps->red_nrows) return 2010;
  // Both vectors decide whether the point is new; each is remembered.
  const bool fx = note_point(ps->cb_last_x, x, ps->red_ncols, newpnt != 0);
  const bool fv = note_point(ps->cb_hess, vec, ps->red_ncols, fx);
  const bool fresh = fx || fv;
  if (fresh) {
    map_point_back(ps, in, x);
    std::fill(ps->cb_hess_vec, ps->cb_hess_vec + in->nVars, 0.0);
    for (int i = 0; i < ps->red_ncols; ++i) {
      const int j = ps->cb_col_map[i];
      if (j >= 0 && j < in->nVars) ps->cb_hess_vec[j] = vec[i];
    }
  }
  const int in_row = row >= 0 && ps->cb_row_map ? ps->cb_row_map[row] : row;
  SolutionRecord *saved_sol = in->sol;
  in->sol = nullptr;
  const int rc = in->hessFunc(in, in->hessData, in_row, ps->cb_x, ps->cb_hess_vec, ps->cb_lb, ps->cb_ub,
                              fresh ? 1 : 0, npar, npar > 0 ? ps->cb_par_idx : nullptr, out);
  move_error(in, red);
  in->sol = saved_sol;
  return rc;
}

int layered_MIP_caller(Model *red, void *data, double obj, double *x) {
  Model *in = static_cast<Model *>(data);
  if (!in || !in->mipFunc) return 0;
  MIPSolutionRecord *rec = in->mipsol;
  poststack *ps = red ? red->pre_stack : nullptr;
  if (!rec || !rec->padX || !ps || !x) return 0;
  int err = 0;
  mip_undo_pre_stack(ps, nullptr, rec->padX, x, &err);
  rec->dObj = obj;
  if (const MIPSolutionRecord *rr = red->mipsol) {
    // The fields a MIP callback reads through the information items.
    rec->dBestBound = rr->dBestBound;
    rec->MIPstatus = rr->MIPstatus;
    rec->nInterim = rr->nInterim;
    rec->nInterimStatus = rr->nInterimStatus;
    rec->dInterimObj = rr->dInterimObj;
    rec->dSimplexIters = rr->dSimplexIters;
    rec->dBarrierIters = rr->dBarrierIters;
    rec->dNlpIters = rr->dNlpIters;
    rec->nLPs = rr->nLPs;
    rec->nBranches = rr->nBranches;
    rec->nActive = rr->nActive;
    rec->nNewSols = rr->nNewSols;
    rec->dAbsGap = rr->dAbsGap;
    rec->dRelGap = rr->dRelGap;
    std::copy(rr->nCounters, rr->nCounters + 6, rec->nCounters);
  }
  return in->mipFunc(in, in->mipData, obj, rec->padX);
}

int layered_MIP_caller_install_mip(Model *red, void *data, double *, int *) {
  Model *in = static_cast<Model *>(data);
  if (!in || in->nVars <= 0) return 0;
  poststack *ps = red ? red->pre_stack : nullptr;
  if (!in->padInsSolX) {
    // Room for every column the stack can name: reduced, input and created.
    const size_t len = static_cast<size_t>(red ? red->nVars : 0) + 2 * static_cast<size_t>(in->nVars) +
                       static_cast<size_t>(ps ? std::max(ps->nextra, 0) : 0) + 1;
    in->padInsSolX = static_cast<double *>(std::calloc(len, sizeof(double)));
  }
  if (!in->insMIPSolFunc || !in->padInsSolX) return 0;
  int nvars = in->nVars;
  if (in->insMIPSolFunc(in, in->insMIPSolData, in->padInsSolX, &nvars) == 0) return 0;
  MIPSolutionRecord *rec = in->mipsol;
  if (!rec || !rec->padX) return 0;
  const double *buf = in->padInsSolX;
  int nerr = 0;
  const double g = VQcalObjective(in, buf, &nerr);
  if (nerr || !std::isfinite(g)) return 0;
  const double s = in->nObjSense < 0 ? -1.0 : 1.0;
  const double old = rec->MIPstatus == VQ_STATUS_FEASIBLE ? s * rec->dObj : 1e30;
  // Not better than the incumbent: nothing is installed. The caller's buffer
  // is never written, so the answer stays 0 and the caller reads nothing
  // from it.
  if (!(old > s * g)) return 0;
  // The point is installed only when it holds on the input model: bounds
  // and rows within feas_tol, integer columns within int_tol of an integer
  // (of either sign).
  const BandBPam *pam = in->BandBPam;
  const double feas_tol = pam && pam->feas_tol > 0 ? pam->feas_tol : 1e-7;
  const double int_tol = pam && pam->mip_inttol > 0 ? pam->mip_inttol : 1e-6;
  for (int j = 0; j < in->nVars && in->pszVarTypes; ++j) {
    const char t = in->pszVarTypes[j];
    if ((t == 'B' || t == 'I') && !integral(buf[j], int_tol)) return 0;
  }
  double pinf = 0, intpinf = 0;
  int eval_err = 0;
  if (!mip_point_infeas(in, buf, &pinf, &intpinf, &eval_err) || eval_err || !(pinf <= feas_tol)) return 0;
  std::copy(buf, buf + in->nVars, rec->padX);
  rec->dObj = g;
  rec->MIPstatus = VQ_STATUS_FEASIBLE;
  return 0;
}

int layered_MIP_caller_install_mip_obj(Model *, void *data, double *obj) {
  Model *in = static_cast<Model *>(data);
  if (!in || !in->insMIPObjFunc) return 0;
  return in->insMIPObjFunc(in, in->insMIPObjData, obj);
}

int mip_pre_install_bridges(Model *model, Model *red) {
  if (!model || !red) return 2010;
  int rc = 0;
  if (model->mipFunc) rc = VQsetMIPCallback(red, layered_MIP_caller, model);
  if (!rc && model->insMIPSolFunc) rc = VQsetMIPCallbackInsMIPSol(red, layered_MIP_caller_install_mip, model);
  if (!rc && model->insMIPObjFunc) rc = VQsetMIPCallbackInsMIPObj(red, layered_MIP_caller_install_mip_obj, model);
  return rc;
}
