// Work with the final basis a model keeps after a simplex solve: forward and
// backward solves with the basis (sparse and dense), single basis exchanges,
// the extreme ray of an unbounded LP and a refactorisation on request. All
// values cross in the caller's terms: the simplex instance holds a scaled
// matrix (row factors rscale, column factors cscale) with some columns stored
// as their negatives (flipped), and every entry is converted on the way in
// and out. When an outside LP solver serves the model, the solves are
// relayed to it.
#include <cmath>
#include <vector>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/solve_services.h"
#include "clib/base/vq_internal.h"
#include "clib/common/xsolver_table.h"
#include "clib/simplex/glp.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"

namespace {

double row_factor(const glp *g, int i) { return g->scale && g->rscale ? g->rscale[i] : 1.0; }

// Factor that turns the instance's value of basic variable v into the
// caller's: cscale (negated when flipped) for a column, 1/rscale for a slack.
double var_factor(const glp *g, int v) {
  if (v < g->n) {
    double f = g->scale && g->cscale ? g->cscale[v] : 1.0;
    if (g->flipped && g->flipped[v]) f = -f;
    return f;
  }
  return 1.0 / row_factor(g, v - g->n);
}

bool served_outside(const Model *m) {
  return m->SplexPam && m->SplexPam->splex_use_external && m->env && m->env->xsolver;
}

// Relays of the outside solver take the model and its task first.
using XSparseTran = int (*)(Model *model, void *task, int *nIn, int *inInd, double *inVal, int *nOut, int *outInd,
                            double *outVal);
using XDenseTran = int (*)(Model *model, void *task, double *in, double *out);

template <class F>
F relay(XSolverOp op) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(op));
}

// Input entries (by row for FTRAN, by position for BTRAN) summed into the
// dense scratch and converted; the sparse input lists each index once. The
// scratch is left zeroed for the next call.
int load_input(const glp *g, int count, const int *ind, const double *val, bool byPosition, TranWork &w) {
  const int m = g->m;
  int top = 0, rc = 0;
  for (int k = 0; k < count; ++k) {
    const int i = ind[k];
    if (i < 0 || i >= m) {
      rc = 2012;
      break;
    }
    if (!w.seen[i]) {
      w.seen[i] = 1;
      w.in.ind[top++] = i;
    }
    w.dense[i] += val[k];
  }
  for (int k = 0; k < top; ++k) {
    const int i = w.in.ind[k];
    w.in.val[k] = w.dense[i] * (byPosition ? var_factor(g, g->bhead[i]) : row_factor(g, i));
    w.dense[i] = 0.0;
    w.seen[i] = 0;
  }
  w.in.top = top;
  return rc;
}

// Copies a solve result out: dense results list every index.
void store_output(const glp *g, const svec &out, bool byPosition, int *nOut, int *outInd, double *outVal) {
  const int m = g->m;
  auto conv = [&](int i, double x) {
    return byPosition ? x * var_factor(g, g->bhead[i]) : x * row_factor(g, i);
  };
  if (out.top < 0) {
    for (int i = 0; i < m; ++i) {
      outInd[i] = i;
      outVal[i] = conv(i, out.val[i]);
    }
    *nOut = m;
  } else {
    for (int k = 0; k < out.top; ++k) {
      outInd[k] = out.ind[k];
      outVal[k] = conv(out.ind[k], out.val[k]);
    }
    *nOut = out.top;
  }
}

int sparse_tran(Model *model, TranWork *work, bool forward, int *pnIn, int *inInd, double *inVal, int *pnOut,
                int *outInd, double *outVal) {
  if (!model) return 2010;
  if (served_outside(model)) {
    const ExternalSolverTable *t = model->env->xsolver;
    XSolverOp op = forward ? t->doFTRAN : t->doBTRAN;
    if (!model->pXTask || !op) return 2009;
    return relay<XSparseTran>(op)(model, model->pXTask, pnIn, inInd, inVal, pnOut, outInd, outVal) ? 2009 : 0;
  }
  glp *g = model->glp;
  if (!g) return 2009;
  if (!pnIn || !pnOut || !outInd || !outVal) return 2010;
  const int m = g->m, cnt = *pnIn;
  if (cnt < 0 || cnt > m) return 2012;
  if (cnt > 0 && (!inInd || !inVal)) return 2010;
  TranWork local;
  if (!work) work = &local;
  work->resize(m);
  // BTRAN input is by basis position, FTRAN input by row.
  int rc = load_input(g, cnt, inInd, inVal, !forward, *work);
  if (rc) return rc;
  rc = forward ? computeFtran(g, &work->in, &work->out) : computeBtran(g, &work->in, &work->out);
  if (rc) return 2009;
  store_output(g, work->out, forward, pnOut, outInd, outVal);
  return 0;
}

int dense_tran(Model *model, bool forward, double *in, double *out) {
  if (!model) return 2010;
  if (served_outside(model)) {
    const ExternalSolverTable *t = model->env->xsolver;
    XSolverOp op = forward ? t->doDenseFTRAN : t->doDenseBTRAN;
    if (!model->pXTask || !op) return 2009;
    return relay<XDenseTran>(op)(model, model->pXTask, in, out) ? 2009 : 0;
  }
  glp *g = model->glp;
  if (!g) return 2009;
  if (!in || !out) return 2010;
  const int m = g->m;
  TranWork w;
  w.resize(m);
  svec &vin = w.in, &vout = w.out;
  // The caller's vector is converted into scratch and so stays as it was.
  for (int i = 0; i < m; ++i) {
    if (forward) {
      vin.val[i] = in[i] * row_factor(g, i);
    } else {
      vin.val[i] = in[i] * var_factor(g, g->bhead[i]);
    }
  }
  vin.top = -1;
  const int rc = forward ? computeFtran(g, &vin, &vout) : computeBtran(g, &vin, &vout);
  if (rc) return 2009;
  std::vector<double> full(static_cast<size_t>(m), 0.0);
  if (vout.top < 0) {
    for (int i = 0; i < m; ++i) full[i] = vout.val[i];
  } else {
    for (int k = 0; k < vout.top; ++k) full[vout.ind[k]] = vout.val[k];
  }
  for (int i = 0; i < m; ++i) out[i] = full[i] * (forward ? var_factor(g, g->bhead[i]) : row_factor(g, i));
  return 0;
}

// Status the solution record shows for a nonbasic structural column: the
// instance keeps mirrored columns with lower and upper exchanged.
int record_status(const glp *g, int j, int st) {
  if (g->flipped && g->flipped[j]) {
    if (st == BAS_LOWER) return BAS_UPPER;
    if (st == BAS_UPPER) return BAS_LOWER;
  }
  return st;
}

int pivot_ij(Model *model, int jin, int kout, int status) {
  if (!model) return 2010;
  glp *g = model->glp;
  if (!g) return 2044;
  if (g->n != model->nVars || g->m != model->nCons) return 2015;
  const int n = g->n;
  // The status is given in the caller's terms; a mirrored column takes the
  // other side.
  int s = status;
  if (kout >= 0 && kout < n && g->flipped && g->flipped[kout] && (s == BAS_LOWER || s == BAS_UPPER))
    s = s == BAS_LOWER ? BAS_UPPER : BAS_LOWER;
  int pos = -1;
  const int rc = vqi_spx_baschg(g, jin, kout, s, &pos);
  if (rc) return rc;
  SolutionRecord *sol = model->sol;
  if (!sol) return 0;
  if (jin < n) {
    if (sol->panColBasis) sol->panColBasis[jin] = pos;
  } else if (sol->panRowBasis) {
    sol->panRowBasis[jin - n] = pos;
  }
  if (kout < n) {
    if (sol->panColBasis) sol->panColBasis[kout] = record_status(g, kout, g->bpos[kout]);
  } else if (sol->panRowBasis) {
    sol->panRowBasis[kout - n] = g->bpos[kout];
  }
  return 0;
}

int pivot_in(Model *model, const int *rows, int count) {
  if (!model || !rows) return 2010;
  if (count < 0 || count >= model->nCons) return 2025;
  SolutionRecord *sol = model->sol;
  if (!sol || !sol->panColBasis || !sol->panRowBasis) return 2010;
  const int n = model->nVars;
  for (int t = 0; t < count; ++t) {
    const int r = rows[t];
    if (r < 0 || r >= model->nCons) return 2052;
    if (sol->panRowBasis[r] >= 0) continue;
    int leave = -1;
    for (int j = 0; j < n && leave < 0; ++j)
      if (sol->panColBasis[j] == r) leave = j;
    if (leave < 0) return 2044;
    const int rc = pivot_ij(model, n + r, leave, BAS_LOWER);
    if (rc) return rc;
  }
  return 0;
}

int pivot_out(Model *model, const int *cols, int count) {
  if (!model || !cols) return 2010;
  if (count < 0 || count >= model->nVars) return 2025;
  SolutionRecord *sol = model->sol;
  if (!sol || !sol->panColBasis || !sol->panRowBasis) return 2010;
  const int n = model->nVars, m = model->nCons;
  int rc = 0;
  for (int t = 0; t < count; ++t) {
    const int c = cols[t];
    if (c < 0 || c >= n) return 2049;
    const int p = sol->panColBasis[c];
    if (p < 0) continue;
    int row = -1;
    if (p < m && sol->panRowBasis[p] < 0) {
      row = p;
    } else {
      for (int i = 0; i < m && row < 0; ++i)
        if (sol->panRowBasis[i] < 0) row = i;
    }
    // Without a nonbasic slack the exchange is refused by the basis change.
    rc = pivot_ij(model, row >= 0 ? n + row : -1, c, BAS_LOWER);
  }
  return rc;
}

// Availability test of the primal solution getter.
bool primal_available(const Model *model) {
  const SolutionRecord *s = model->sol;
  return s && s->model_status != VQ_STATUS_INFORUNB && model->nStatus != VQ_STATUS_UNLOADED &&
         (s->padX || model->nVars == 0) && s->nSolStatus != VQ_STATUS_UNLOADED && model->nCallbackMark >= 0;
}

int extreme_ray(Model *model, int *pnIndex, double *padCol, double *padRow) {
  if (!model || (!pnIndex && !padCol && !padRow)) return 2010;
  SolutionRecord *sol = model->sol;
  if (!primal_available(model) || sol->nBasisStatus == VQ_STATUS_UNLOADED) return 2009;
  const int n = model->nVars, m = model->nCons;
  if (!sol->panColBasis || !sol->panRowBasis || !sol->padDj || !sol->padY) return 2009;
  if (padCol)
    for (int j = 0; j < n; ++j) padCol[j] = 0.0;
  if (padRow)
    for (int i = 0; i < m; ++i) padRow[i] = 0.0;
  double tol = 1e-7;
  VQgetModelDouParameter(model, VQ_DPARAM_SOLVER_OPTTOL, &tol);
  const bool maxim = model->nObjSense == -1;

  // Entering variable and its direction, first match in index order.
  int enter = -1;
  double d = 0.0;
  for (int j = 0; j < n && enter < 0; ++j) {
    const int st = sol->panColBasis[j];
    const double rc_j = sol->padDj[j];
    if (st == BAS_LOWER && (maxim ? rc_j > tol : rc_j < -tol)) {
      enter = j;
      d = 1.0;
    } else if (st == BAS_UPPER && (maxim ? rc_j < -tol : rc_j > tol)) {
      enter = j;
      d = -1.0;
    }
  }
  for (int i = 0; i < m && enter < 0; ++i) {
    if (sol->panRowBasis[i] != BAS_LOWER) continue;
    const double y = sol->padY[i];
    if (maxim ? y < -tol : y > tol) {
      enter = n + i;
      d = 1.0;
    }
  }
  if (enter < 0) return 2015;

  std::vector<int> inInd(static_cast<size_t>(m) + 1), outInd(static_cast<size_t>(m) + 1);
  std::vector<double> inVal(static_cast<size_t>(m) + 1), outVal(static_cast<size_t>(m) + 1);
  int nIn = 0;
  if (enter < n) {
    const int beg = model->paiAcols[enter];
    const int len = model->panAcols ? model->panAcols[enter] : model->paiAcols[enter + 1] - beg;
    for (int k = 0; k < len; ++k) {
      inInd[nIn] = model->paiArows[beg + k];
      inVal[nIn++] = model->padAcoef[beg + k];
    }
  } else {
    const int i = enter - n;
    inInd[0] = i;
    inVal[0] = model->pszConTypes && model->pszConTypes[i] == 'G' ? -1.0 : 1.0;
    nIn = 1;
  }
  int nOut = 0;
  int rc = VQdoFTRAN(model, &nIn, inInd.data(), inVal.data(), &nOut, outInd.data(), outVal.data());
  if (rc) return rc;

  // Basis position -> variable, built once.
  std::vector<int> atPos(static_cast<size_t>(m), -1);
  for (int j = 0; j < n; ++j)
    if (sol->panColBasis[j] >= 0 && sol->panColBasis[j] < m) atPos[sol->panColBasis[j]] = j;
  for (int i = 0; i < m; ++i)
    if (sol->panRowBasis[i] >= 0 && sol->panRowBasis[i] < m) atPos[sol->panRowBasis[i]] = n + i;
  for (int k = 0; k < nOut; ++k) {
    const int p = outInd[k];
    if (p < 0 || p >= m || atPos[p] < 0) continue;
    const int v = atPos[p];
    const double x = -d * outVal[k];
    if (v < n) {
      if (padCol) padCol[v] = x;
    } else if (padRow) {
      padRow[v - n] = x;
    }
  }
  if (enter < n) {
    if (padCol) padCol[enter] = d;
    if (pnIndex) *pnIndex = enter;
  } else {
    if (padRow) padRow[enter - n] = d;
    if (pnIndex) *pnIndex = -(enter - n + 1);
  }
  return 0;
}

}  // namespace

void TranWork::resize(int m) {
  if (m <= dim && ind.size() > 0) return;
  dim = m;
  ind.assign(static_cast<size_t>(m) + 1, 0);
  val.assign(static_cast<size_t>(m) + 1, 0.0);
  ind2.assign(static_cast<size_t>(m) + 1, 0);
  val2.assign(static_cast<size_t>(m) + 1, 0.0);
  dense.assign(static_cast<size_t>(m) + 1, 0.0);
  seen.assign(static_cast<size_t>(m) + 1, 0);
  in = svec{};
  out = svec{};
  in.ind = ind.data();
  in.val = val.data();
  out.ind = ind2.data();
  out.val = val2.data();
}

int vqi_sparse_tran(Model *model, TranWork *work, int forward, int nIn, const int *inInd, const double *inVal,
                    int *pnOut, int *outInd, double *outVal) {
  return sparse_tran(model, work, forward != 0, &nIn, const_cast<int *>(inInd), const_cast<double *>(inVal), pnOut,
                     outInd, outVal);
}

int is_tran_ok(Model *model) {
  if (!model) return 0;
  if (served_outside(model)) {
    const ExternalSolverTable *t = model->env->xsolver;
    if (t->doBTRAN && t->doFTRAN) {
      if (!model->pXTask || !model->sol || model->sol->nBasisStatus == VQ_STATUS_UNLOADED) return 0;
      int zero = 0, nOut = 0;
      return relay<XSparseTran>(t->doBTRAN)(model, model->pXTask, &zero, nullptr, nullptr, &nOut, nullptr,
                                                       nullptr) == 0;
    }
  }
  const glp *g = model->glp;
  return g && (g->stat == XSTAT_OPT || g->stat == XSTAT_INF || g->stat == XSTAT_INFORUNB || g->stat == XSTAT_UNB);
}

extern "C" VQ_API int VQdoBTRAN(pVQmodel model, int *pnInLen, int *paiInInd, double *padInVal, int *pnOutLen,
                                int *paiOutInd, double *padOutVal) {
  return vqi_api_guard([&] { return sparse_tran(model, nullptr, false, pnInLen, paiInInd, padInVal, pnOutLen, paiOutInd, padOutVal); });
}

extern "C" VQ_API int VQdoFTRAN(pVQmodel model, int *pnInLen, int *paiInInd, double *padInVal, int *pnOutLen,
                                int *paiOutInd, double *padOutVal) {
  return vqi_api_guard([&] { return sparse_tran(model, nullptr, true, pnInLen, paiInInd, padInVal, pnOutLen, paiOutInd, padOutVal); });
}

int VQdoDenseBTRAN(Model *model, double *padIn, double *padOut) {
  return vqi_api_guard([&] { return dense_tran(model, false, padIn, padOut); });
}

int VQdoDenseFTRAN(Model *model, double *padIn, double *padOut) {
  return vqi_api_guard([&] { return dense_tran(model, true, padIn, padOut); });
}

extern "C" VQ_API int VQdoPivotij(pVQmodel model, int nEnter, int nLeave, int nStatus) {
  return vqi_api_guard([&] { return pivot_ij(model, nEnter, nLeave, nStatus); });
}

extern "C" VQ_API int VQdoPivotIn(pVQmodel model, int *paiRows, int nRows) {
  return vqi_api_guard([&] { return pivot_in(model, paiRows, nRows); });
}

extern "C" VQ_API int VQdoPivotOut(pVQmodel model, int *paiCols, int nCols) {
  return vqi_api_guard([&] { return pivot_out(model, paiCols, nCols); });
}

extern "C" VQ_API int VQgetExtremeRay(pVQmodel model, int *pnIndex, double *padColRay, double *padRowRay) {
  return vqi_api_guard([&] { return extreme_ray(model, pnIndex, padColRay, padRowRay); });
}
