// Solve paths for models that are not plain LPs. The NLP driver picks the
// local solver for nonlinear and quadratic models (general presolve reduces
// nothing yet, so the model is solved as loaded); the barrier entry runs the
// interior-point back end or an outside solver. Solvers that this library
// does not have answer 2029 through their entry points. The evaluation
// callbacks QP_Funcalc and QP_Gradcalc let nonlinear solvers evaluate
// quadratic rows, reading the structures setup_arow_qc_nlp builds.
#include "clib/base/nlp_paths.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bnb/lmat.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/outside_solver.h"
#include "clib/base/solve_dispatch.h"
#include "clib/base/solve_services.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"
#include "varko.h"

namespace {

bool has_ints(const Model *m) {
  if (m->nSETS > 0 || m->nSC > 0) return true;
  if (!m->pszVarTypes) return false;
  for (int j = 0; j < m->nVars; ++j)
    if (m->pszVarTypes[j] != 'C') return true;
  return false;
}

// Final progress report of a nonlinear or barrier solve.
int closing_callback(Model *m, int loc) {
  if (!m->cbFunc || !m->sol) return 0;
  return timelapsed(m, m->sol->tStamp, loc, vqi_is_top_level(m), -1.0) < 0 ? 2023 : 0;
}

// Block of a model row (-1 the objective), or -1 when the row has none.
int find_block(Model *m, int row) {
  if (m->paiQCrowPos && row + 1 >= 0 && row + 1 < m->nQCrowPosSize) return m->paiQCrowPos[row + 1] - 1;
  int &c = m->nQCSearchPos;
  if (c < 0 || c >= m->nQCrows || m->paiQCrowIdx[c] > row) c = 0;
  while (c < m->nQCrows && m->paiQCrowIdx[c] < row) ++c;
  return c < m->nQCrows && m->paiQCrowIdx[c] == row ? c : -1;
}

// A worker copy without structures of its own reads its parent's.
const Model *struct_owner(const Model *m) { return !m->pQmat && m->pParentModel ? m->pParentModel : m; }

}  // namespace

double qc_block_product(Model *m, int q, const double *x, double *y) {
  const int b = m->paiQCrowBeg[q], e = b + m->panQCrowNnz[q];
  for (int t = b; t < e; ++t) y[m->paiQCcols1[t]] = y[m->paiQCcols2[t]] = 0.0;
  for (int t = b; t < e; ++t) {
    const int i = m->paiQCcols1[t], j = m->paiQCcols2[t];
    const double c = m->padQCcoef[t];
    if (i != j) {
      y[j] += c * x[i];
      y[i] += c * x[j];
    } else {
      y[i] += c * x[i];
    }
  }
  double s = 0.0;
  for (int t = b; t < e; ++t) {
    const int i = m->paiQCcols1[t], j = m->paiQCcols2[t];
    // Each touched column counted once: the first term naming it clears a
    // marker in the second half of the work array.
    for (int k : {i, j}) {
      double &mark = y[m->nVars + k];
      if (mark == 0.0) {
        s += x[k] * y[k];
        mark = 1.0;
      }
    }
  }
  for (int t = b; t < e; ++t) y[m->nVars + m->paiQCcols1[t]] = y[m->nVars + m->paiQCcols2[t]] = 0.0;
  return 0.5 * s;
}

// The local NLP solver with fresh warm-start outcomes.
int local_solve(Model *m) {
  int wsResult = 0, wsFlag = 0, wsBadRow = 0;
  return conopt_slp2con3(m, 0, nullptr, &wsResult, &wsFlag, &wsBadRow);
}

int compare_int(const void *a, const void *b) {
  const int x = *static_cast<const int *>(a), y = *static_cast<const int *>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Pool entries are ordered by their int rank, the first field of an entry.
int fn_compare_objrank(const void *a, const void *b) { return compare_int(a, b); }

int setup_arow_qc_nlp(Model *m) {
  if (!m || m->nQCnnz <= 0 || m->nQCrows <= 0) return 0;
  if (m->pQmat) return 0;
  const int n = m->nVars, B = m->nQCrows;
  std::vector<char> mark((size_t)n, 0);
  std::vector<int> cols;
  lmat *bv = lmat_make(B, B, m->nQCnnz * 2 + 1);
  if (!bv) return 2001;
  int nnz = 0;
  bool anyRow = false;
  bv->adjlist[0] = 0;
  for (int q = 0; q < B; ++q) {
    if (m->paiQCrowIdx[q] >= 0) anyRow = true;
    cols.clear();
    const int b = m->paiQCrowBeg[q], e = b + m->panQCrowNnz[q];
    for (int t = b; t < e; ++t)
      for (int k : {m->paiQCcols1[t], m->paiQCcols2[t]})
        if (!mark[k]) {
          mark[k] = 1;
          cols.push_back(k);
        }
    std::sort(cols.begin(), cols.end());
    for (int k : cols) {
      mark[k] = 0;
      bv->ind[nnz++] = k;
    }
    bv->adjlist[q + 1] = nnz;
  }
  // Variable blocks: per column the model rows it is quadratic in.
  lmat *vb = lmat_make(n, n, nnz + 1);
  if (!vb) {
    lmat_destroy(&bv);
    return 2001;
  }
  std::vector<int> cnt((size_t)n + 1, 0);
  for (int p = 0; p < nnz; ++p) ++cnt[bv->ind[p] + 1];
  for (int j = 0; j < n; ++j) cnt[j + 1] += cnt[j];
  for (int j = 0; j <= n; ++j) vb->adjlist[j] = cnt[j];
  for (int q = 0; q < B; ++q)
    for (int p = bv->adjlist[q]; p < bv->adjlist[q + 1]; ++p) vb->ind[cnt[bv->ind[p]]++] = m->paiQCrowIdx[q];
  lmat *lin = nullptr;
  if (anyRow) {
    // Linear part of the quadratic rows, row-wise; other rows empty.
    std::vector<int> rc((size_t)m->nCons + 1, 0);
    std::vector<char> quad((size_t)m->nCons, 0);
    for (int q = 0; q < B; ++q)
      if (m->paiQCrowIdx[q] >= 0) quad[m->paiQCrowIdx[q]] = 1;
    for (int j = 0; j < n; ++j)
      for (int p = m->paiAcols[j]; p < m->paiAcols[j] + m->panAcols[j]; ++p)
        if (quad[m->paiArows[p]]) ++rc[m->paiArows[p] + 1];
    for (int i = 0; i < m->nCons; ++i) rc[i + 1] += rc[i];
    lin = lmat_make(m->nCons, m->nCons, rc[m->nCons] + 1);
    if (!lin) {
      lmat_destroy(&bv);
      lmat_destroy(&vb);
      return 2001;
    }
    for (int i = 0; i <= m->nCons; ++i) lin->adjlist[i] = rc[i];
    for (int j = 0; j < n; ++j)
      for (int p = m->paiAcols[j]; p < m->paiAcols[j] + m->panAcols[j]; ++p) {
        const int r = m->paiArows[p];
        if (!quad[r]) continue;
        lin->ind[rc[r]] = j;
        lin->val[rc[r]++] = m->padAcoef[p];
      }
  }
  m->pQmat = bv;
  m->pNLPmat1 = vb;
  m->pNLPmat2 = lin;
  return 0;
}

int QP_Funcalc(Model *m, void *, int row, double *x, int, double *f, double, void *) {
  double v = 0.0;
  if (row < 0) {
    for (int j = 0; j < m->nVars; ++j) v += m->padC[j] * x[j];
  } else {
    const Model *o = struct_owner(m);
    v = -m->padB[row];
    if (o->pNLPmat2)
      for (int p = o->pNLPmat2->adjlist[row]; p < o->pNLPmat2->adjlist[row + 1]; ++p)
        v += o->pNLPmat2->val[p] * x[o->pNLPmat2->ind[p]];
  }
  const int q = find_block(m, row);
  if (q < 0) {
    printf("\n fault in QP funccalc 222 ");
    *f = 0.0;
    return 0;
  }
  if (!m->padQCwork) {
    printf("\n fault in QP funccalc 111 ");
    *f = v;
    return 0;
  }
  *f = v + qc_block_product(m, q, x, m->padQCwork);
  return 0;
}

int QP_Gradcalc(Model *m, void *, int row, double *x, double *lb, double *ub, int, int count, int *cols,
                double *partials) {
  for (int k = 0; k < count; ++k) partials[k] = 0.0;
  const int q = find_block(m, row);
  if (q < 0) {
    printf("\n fault in QP gradcalc 333 inrow=%u", (unsigned)row);
    printf("\n QClist[0]=%u ", m->nQCrows > 0 ? (unsigned)m->paiQCrowIdx[0] : 0u);
    return 0;
  }
  if (!m->padQCwork) return 0;
  double *y = m->padQCwork;
  qc_block_product(m, q, x, y);
  // Columns of the block marked in the second half of the work array.
  double *touched = y + m->nVars;
  const int b = m->paiQCrowBeg[q], e = b + m->panQCrowNnz[q];
  for (int t = b; t < e; ++t) touched[m->paiQCcols1[t]] = touched[m->paiQCcols2[t]] = 1.0;
  const Model *o = struct_owner(m);
  const lmat *lin = o->pNLPmat2;
  int p = lin && row >= 0 ? lin->adjlist[row] : 0;
  const int pe = lin && row >= 0 ? lin->adjlist[row + 1] : 0;
  for (int k = 0; k < count; ++k) {
    const int j = cols[k];
    if (lb && ub && lb[j] == ub[j]) continue;
    double g = touched[j] != 0.0 ? y[j] : 0.0;
    if (row < 0) {
      g += m->padC[j];
    } else {
      while (p < pe && lin->ind[p] < j) ++p;
      if (p < pe && lin->ind[p] == j) g += lin->val[p];
    }
    partials[k] = g;
  }
  for (int t = b; t < e; ++t) touched[m->paiQCcols1[t]] = touched[m->paiQCcols2[t]] = 0.0;
  return 0;
}

int BarrierOptimizer(Model *model, int printLevel, int presolveLevel) {
  if (!model) return 2010;
  const int ext = vqi_model_int(model, VQ_IPARAM_SPLEX_USE_EXTERNAL, 0);
  if (ext == 2 || ext == 9) {
    const int saved = vqi_model_int(model, VQ_IPARAM_LP_PRINTLEVEL, 0);
    VQsetModelIntParameter(model, VQ_IPARAM_LP_PRINTLEVEL, printLevel);
    const int rc = optimizeExternalTask(model, 3, presolveLevel);
    VQsetModelIntParameter(model, VQ_IPARAM_LP_PRINTLEVEL, saved);
    return rc;
  }
  const int rc = MOSEKoptimize(model, printLevel, presolveLevel);
  if ((rc == 2019 || rc == 2015) && (presolveLevel & 128) && model->nCones > 0) {
    const int r2 = MOSEKoptimize_pre(model, printLevel, presolveLevel);
    if (r2 >= 0) return r2;
  }
  return rc;
}

int do_the_nlp_opt(Model *model, int solver, int P) {
  if (!model) return 2010;
  if (model->nPOSD > 0) return 2006;
  bool installed = false;
  auto cleanup = [&](int rc) {
    if (installed) {
      model->funcFunc = nullptr;
      model->gradFunc = nullptr;
      model->fdeFunc = nullptr;
      model->fdeData = nullptr;
    }
    return rc;
  };
  for (;;) {
    const bool quad = model->nQCnnz > 0, cones = model->nCones > 0;
    if (quad || cones) {
      if (solver == 0 || solver == 3) {
        if (model->sol) model->sol->nMethod = VQ_METHOD_BARRIER + 1;
        int rc = BarrierOptimizer(model, vqi_model_int(model, VQ_IPARAM_LP_PRINTLEVEL, 0), P);
        if (rc == 2018) {
          VQsetModelIntParameter(model, VQ_IPARAM_NLP_CONVEX, 0);
          if (solver == 0 && !(model->SplexPam && model->SplexPam->in_mip)) {
            model->nErrorCode = 0;
            solver = 4;
            continue;  // the nonconvex model goes to the local solver
          }
          if (model->sol) model->sol->model_status = VQ_STATUS_NUMERICAL_ERROR;
          return 2018;
        }
        if (rc) return rc;
        return closing_callback(model, 2);
      }
      if (solver == 4 || solver == 7) {
        solver = 7;
        if (cones) return 2006;
      } else if (solver == 9) {
        if (cones) return 2006;
      } else if (solver == 5 || solver == 8) {
        // Both work on the instruction list, which holds the quadratic
        // terms as code; cones have no such form.
        if (cones) return 2006;
      } else if (solver != 10) {
        return 2006;
      }
    }
    if (quad && !model->funcFunc) {
      int rc = setup_arow_qc_nlp(model);
      if (rc) return rc;
      model->funcFunc = QP_Funcalc;
      model->gradFunc = QP_Gradcalc;
      model->fdeFunc = FDE_general;
      model->fdeData = nullptr;
      installed = true;
    }
    int rc;
    int rec = 0;
    switch (solver) {
      case 4:
      case 7:
        rc = vqi_model_int(model, VQ_IPARAM_NLP_CONOPT_VER, 3) >= 3 ? local_solve(model) : 2006;
        rec = 7;
        break;
      case 9: {
        const int ls = vqi_model_int(model, VQ_IPARAM_NLP_MAXLOCALSEARCH, 5);
        if (ls <= 0) return cleanup(2006);
        rc = ls == 1 ? local_solve(model) : conopt_mswopt(model);
        rec = ls == 1 ? 7 : 9;
        break;
      }
      case 10: {
        int st = 0;
        rc = vqi_ipopt_solve(model, &st);
        break;
      }
      case 8:
        rc = VQoptimizeSLP(model, nullptr);
        rec = 8;
        break;
      case 5:
        rc = VQsolveLSQ(model, nullptr);
        rec = 5;
        break;
      case 6:
        if (has_ints(model)) return cleanup(2029);
        rc = VQoptimizeQP(model, 0);
        rec = 6;
        break;
      default:
        return cleanup(2006);
    }
    if (rec && model->sol) model->sol->nMethod = rec + 1;
    if (!rc && (solver == 4 || solver == 7 || solver == 10 || solver == 9))
      rc = closing_callback(model, solver == 9 ? 13 : 4);
    return cleanup(rc);
  }
}

int VQoptimizeNLPsub(Model *model, int method) {
  if (!model) return 2010;
  int solver = method;
  if (method == 0 || method == 4) solver = vqi_model_int(model, VQ_IPARAM_NLP_SOLVER, 7);
  int P = solver == 8 ? 0 : vqi_model_int(model, VQ_IPARAM_NLP_PRELEVEL, 0);
  if (model->nQCnnz > 0 || model->nCones > 0) P = vqi_model_int(model, VQ_IPARAM_LP_PRELEVEL, 0);
  // General presolve reduces nothing yet: the model is solved as loaded.
  return do_the_nlp_opt(model, solver, P);
}

int VQoptimizeNLP(Model *model, int method) {
  if (!model) return 2010;
  const int saved = vqi_model_int(model, VQ_IPARAM_NLP_PRELEVEL, 0);
  int rc = VQoptimizeNLPsub(model, method);
  const bool msw = model->SplexPam && model->SplexPam->in_msw;
  if (!rc && model->sol && !msw && saved == 0 &&
      (model->sol->nSolStatus == VQ_STATUS_LOCAL_INFEASIBLE ||
       model->sol->nSolStatus == VQ_STATUS_NUMERICAL_ERROR)) {
    const bool log = vqi_model_int(model, VQ_IPARAM_NLP_PRINTLEVEL, 0) > 4;
    VQlogmod(model, log, "\nWARNING: Model status is VQ_STATUS_NUMERICAL_ERROR.");
    VQlogmod(model, log, "\nWARNING: Resolving with NLP presolver turned on");
    VQsetModelIntParameter(model, VQ_IPARAM_NLP_PRELEVEL, 126);
    rc = VQoptimizeNLPsub(model, method);
  }
  VQsetModelIntParameter(model, VQ_IPARAM_NLP_PRELEVEL, saved);
  return rc;
}
