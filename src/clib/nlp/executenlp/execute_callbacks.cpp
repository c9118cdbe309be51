// The evaluation callbacks that the instruction-list loader installs in a
// model (row value, partial derivatives, Hessian times a direction), and the
// sparse Jacobian and Hessian of a model for outside solvers. All of them
// reach the rows through the evaluator.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bnb/lt_timer.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_services.h"
#include "clib/base/solve_services.h"
#include "clib/base/vq_internal.h"
#include "clib/nlp/executenlp/execute.h"
#include "clib/nlp/loadnlp.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

namespace {

constexpr double kGradClamp = 9.99999000001e29;
constexpr double kFixedTol = 2.220446049250313e-15;

// A negative answer of the progress callback stops the evaluation.
bool interrupted(Model *m) {
  if (timelapsed(m, lt_get_cputime(), 14, 0, -1.0) < 0) {
    m->nErrorCode = 2023;
    return true;
  }
  return false;
}

bool instr_ready(Model *m) { return m && m->instrList && m->nInstrLoaded; }

}  // namespace

int VQFuncalcNLPCode(Model *m, void *, int row, double *x, int, double *f, double, void *) {
  if (!instr_ready(m)) return 2033;
  if (interrupted(m)) return 2023;
  InstructionList *il = m->instrList;
  il->nFunEvals++;
  int list = 1;
  if (row == -1) {
    list = 0;
    row = 0;
  } else if (row >= il->conList.nRows) {
    *f = 0.0;
    return 0;
  }
  double v = 0;
  const int rc = VQexecuteInstruct(m, 1, list, row, 0, 0, 0, x, nullptr, nullptr, &v, nullptr, nullptr, nullptr);
  if (rc) return rc;
  *f = v;
  return 0;
}

int VQGradcalcNLPCode(Model *m, void *, int row, double *x, double *lb, double *ub, int, int k, int *vars,
                      double *out) {
  if (!instr_ready(m)) return 2033;
  InstructionList *il = m->instrList;
  int rc = 0;
  if (interrupted(m)) {
    rc = 2023;
  } else {
    il->nGradEvals += k > 0 ? k : 0;
    int method = 0;
    rc = VQgetModelIntParameter(m, VQ_IPARAM_NLP_AUTODERIV, &method);
    if (rc == 0 && method != 1 && method != 2 && method != 3) rc = 2015;
    if (rc == 0) {
      for (int i = 0; i < k; ++i) out[i] = 0.0;
      const int m1 = il->conList.nRows;
      auto fixed = [&](int v) { return lb && ub && std::fabs(ub[v] - lb[v]) <= kFixedTol; };
      int list = 1, r = row;
      if (row == -1 || (method == 3 && (row < 0 || row >= m1))) {
        list = 0;
        r = 0;
      }
      const bool none = method != 3 && row >= m1;
      double *buf = il->varTable.gradWork;
      if (!buf) {
        EvalWork *w = eval_work(il);
        if (!w) return 2001;
        if ((int)w->grad.size() < il->varTable.nVars) w->grad.resize(il->varTable.nVars);
        buf = w->grad.data();
      }
      if (none) {
        // A row past the constraints has no terms.
      } else if (method == 1) {
        for (int i = 0; i < k && rc == 0; ++i) {
          const int v = vars[i];
          if (v < 0 || v >= il->varTable.nVars) {
            rc = 2025;
            break;
          }
          if (fixed(v)) continue;
          double val = 0, d = 0;
          rc = VQexecuteInstruct(m, 2, list, r, v, 0, 0, x, nullptr, nullptr, &val, &d, nullptr, nullptr);
          if (rc == 0) out[i] = d;
        }
      } else {
        std::fill(buf, buf + il->varTable.nVars, 0.0);
        double val = 0;
        if (method == 2)
          rc = VQexecuteInstruct(m, -2, list, r, 0, 0, 0, x, nullptr, nullptr, &val, buf, nullptr, nullptr);
        else
          rc = VQexecuteInstruct(m, 4, list, r, 1, 0, 0, x, nullptr, nullptr, &val, buf, nullptr, nullptr);
        if (rc == 0)
          for (int i = 0; i < k; ++i) {
            const int v = vars[i];
            if (v >= 0 && v < il->varTable.nVars && !fixed(v)) out[i] = buf[v];
          }
      }
    }
  }
  for (int i = 0; i < k; ++i) {
    if (out[i] > kGradClamp) out[i] = kGradClamp;
    else if (out[i] < -kGradClamp) out[i] = -kGradClamp;
  }
  return rc;
}

int VQHessdccalcNLPCode(Model *m, void *, int row, double *x, double *dir, double *, double *, int, int k, int *vars,
                        double *out) {
  if (!instr_ready(m)) return 2033;
  InstructionList *il = m->instrList;
  int list = 1, r = row;
  if (row < 0 || row >= il->conList.nRows) {
    list = 0;
    r = 0;
  }
  if (interrupted(m)) return 2023;
  il->nHessEvals += k > 0 ? (int64_t)k * (k + 1) / 2 : 0;
  const int nv = il->varTable.nVars;
  bool any = false;
  for (int i = 0; i < k; ++i)
    if (vars[i] >= 0 && vars[i] < nv && dir[vars[i]] != 0) any = true;
  if (!any) {
    for (int i = 0; i < k; ++i) out[i] = 0.0;
    return 0;
  }
  if (int rc = VQexecuteInstruct(m, 4, list, r, 2, 0, 0, x, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
    return rc;
  const EvalWork *w = il->evalWork;
  const int n = (int)w->rowVec.size();
  for (int j = 0; j < k; ++j) {
    const int vj = vars[j];
    const int a = vj >= 0 && vj < nv ? w->rowMap[vj] : -1;
    double s = 0;
    // A variable outside the row's nonlinear part has no second derivative.
    if (a >= 0)
      for (int i = 0; i < k; ++i) {
        const int vi = vars[i];
        if (vi < 0 || vi >= nv || dir[vi] == 0) continue;
        const int b = w->rowMap[vi];
        if (b < 0) continue;
        s += dir[vi] * hes_res_value(w, n, a, b);
      }
    if (std::isnan(s)) s = 0;
    out[j] = std::clamp(s, -1e20, 1e20);
  }
  return 0;
}

// ---- Sparse Jacobian and Hessian of a model -------------------------------------------

namespace {

bool model_unloaded(const Model *m) { return m->nStatus == 13; }

// Quadratic block of row r (-1 the objective): first term and count.
bool qc_block(const Model *m, int r, int *beg, int *cnt) {
  if (m->nQCnnz <= 0 || !m->paiQCrowPos || r + 1 >= m->nQCrowPosSize) return false;
  const int b = m->paiQCrowPos[r + 1];
  if (b <= 0) return false;
  *beg = m->paiQCrowBeg[b - 1];
  *cnt = m->panQCrowNnz[b - 1];
  return *cnt > 0;
}

void free_jacobian(JacobianStore &j) {
  vqi_free(&j.paiRows);
  vqi_free(&j.paiCols);
  vqi_free(&j.padVals);
  vqi_free(&j.paiNlStart);
  vqi_free(&j.paiNlVar);
  vqi_free(&j.paiNlEntry);
  j.nNnz = j.nNnzAlloc = j.nNlPos = 0;
}

int build_jacobian(Model *m) {
  const int nr = m->nCons, n = m->nVars;
  std::vector<int> crsStart(nr + 1), crsCol(std::max(1, m->nAnnz));
  std::vector<double> crsVal(std::max(1, m->nAnnz));
  if (int rc = VQCCS2CRS_0(nr, n, m->paiAcols, m->panAcols, m->paiArows, m->padAcoef, crsStart.data(),
                           crsCol.data(), crsVal.data()))
    return rc;
  std::vector<int> start, col, nlStart, nlVar, nlEntry;
  std::vector<double> cval;
  std::vector<int> mark(n, 0);
  auto entry = [&](int v, double c) {
    if (mark[v]) return mark[v] - 1;
    col.push_back(v);
    cval.push_back(c);
    mark[v] = (int)col.size();
    return (int)col.size() - 1;
  };
  auto nl = [&](int v) {
    const int e = entry(v, 0.0);
    nlVar.push_back(v);
    nlEntry.push_back(e);
    return e;
  };
  auto quad_terms = [&](int r) {
    int beg, cnt;
    if (!qc_block(m, r, &beg, &cnt)) return false;
    for (int t = beg; t < beg + cnt; ++t) {
      nl(m->paiQCcols1[t]);
      if (m->paiQCcols2[t] != m->paiQCcols1[t]) nl(m->paiQCcols2[t]);
    }
    return true;
  };
  for (int i = 0; i <= nr; ++i) {
    start.push_back((int)col.size());
    nlStart.push_back((int)nlVar.size());
    const int rowStart = (int)col.size();
    if (i == 0) {
      for (int v = 0; v < n; ++v)
        if (m->padC && std::fabs(m->padC[v]) > 2.220446049250313e-16) entry(v, m->padC[v]);
      if (!quad_terms(-1) && m->nNLPobj > 0 && m->paiNLPobj)
        for (int q = 0; q < m->nNLPobj; ++q) {
          const int e = nl(m->paiNLPobj[q]);
          cval[e] = 0.0;
        }
    } else {
      const int r = i - 1;
      for (int p = crsStart[r]; p < crsStart[r + 1]; ++p) {
        const int e = entry(crsCol[p], crsVal[p]);
        if (crsVal[p] == 0.0) {
          nlVar.push_back(crsCol[p]);
          nlEntry.push_back(e);
        }
      }
      quad_terms(r);
    }
    for (size_t e = rowStart; e < col.size(); ++e) mark[col[e]] = 0;
  }
  start.push_back((int)col.size());
  nlStart.push_back((int)nlVar.size());
  // The Hessian structure of the model stays.
  JacobianStore &j = m->jac;
  free_jacobian(j);
  const int nnz = (int)col.size(), nnl = (int)nlVar.size();
  if (vqi_new(&j.paiRows, nr + 2) || vqi_new(&j.paiCols, std::max(1, nnz)) || vqi_new(&j.padVals, std::max(1, nnz)) ||
      vqi_new(&j.paiNlStart, nr + 2) || vqi_new(&j.paiNlVar, std::max(1, nnl)) ||
      vqi_new(&j.paiNlEntry, std::max(1, nnl))) {
    free_jacobian(j);
    return 2001;
  }
  std::copy(start.begin(), start.end(), j.paiRows);
  std::copy(col.begin(), col.end(), j.paiCols);
  std::copy(cval.begin(), cval.end(), j.padVals);
  std::copy(nlStart.begin(), nlStart.end(), j.paiNlStart);
  std::copy(nlVar.begin(), nlVar.end(), j.paiNlVar);
  std::copy(nlEntry.begin(), nlEntry.end(), j.paiNlEntry);
  j.nNnz = j.nNnzAlloc = nnz;
  j.nNlPos = nnl;
  // An empty structure still counts as built.
  if (nnz == 0) j.nNnz = 0;
  return 0;
}

int jac_values(Model *m, const double *x, double *vals) {
  const JacobianStore &j = m->jac;
  const int nr = m->nCons;
  std::vector<double> grad(std::max(1, m->nVars));
  std::vector<int> vars;
  std::vector<double> part;
  for (int i = 0; i <= nr; ++i) {
    int beg, cnt;
    const int p0 = j.paiNlStart[i], p1 = j.paiNlStart[i + 1];
    if (qc_block(m, i - 1, &beg, &cnt)) {
      int p = p0;
      for (int t = beg; t < beg + cnt; ++t) {
        const int v = m->paiQCcols1[t], w = m->paiQCcols2[t];
        const double q = m->padQCcoef[t];
        if (v == w) {
          vals[j.paiNlEntry[p++]] += q * x[v];
        } else {
          vals[j.paiNlEntry[p]] += q * x[w];
          vals[j.paiNlEntry[p + 1]] += q * x[v];
          p += 2;
        }
      }
      continue;
    }
    if (p1 == p0) continue;
    vars.assign(j.paiNlVar + p0, j.paiNlVar + p1);
    part.assign(vars.size(), 0.0);
    // Fixed variables keep their true partials: the bounds are not passed.
    const int rc = VQGradcalcNLPCode(m, nullptr, i - 1, const_cast<double *>(x), nullptr, nullptr, 1,
                                     (int)vars.size(), vars.data(), part.data());
    if (rc) return rc;
    for (int p = p0; p < p1; ++p) vals[j.paiNlEntry[p]] = part[p - p0];
  }
  return 0;
}

int build_quad_hessian(Model *m) {
  const int nr = m->nCons;
  std::vector<int> start, r1, r2;
  std::vector<double> v;
  for (int i = 0; i <= nr; ++i) {
    start.push_back((int)r1.size());
    int beg, cnt;
    if (qc_block(m, i - 1, &beg, &cnt))
      for (int t = beg; t < beg + cnt; ++t) {
        r1.push_back(m->paiQCcols1[t]);
        r2.push_back(m->paiQCcols2[t]);
        v.push_back(m->padQCcoef[t]);
      }
  }
  start.push_back((int)r1.size());
  VQdeleteHessian(m);
  JacobianStore &j = m->jac;
  const int nnz = (int)r1.size();
  if (vqi_new(&j.paiHessRowExact, nr + 1) || vqi_new(&j.paiHessRowStart, nr + 2) ||
      vqi_new(&j.paiHessRows, std::max(1, nnz)) || vqi_new(&j.paiHessCols, std::max(1, nnz)) ||
      vqi_new(&j.padHessVals, std::max(1, nnz))) {
    VQdeleteHessian(m);
    return 2001;
  }
  std::copy(start.begin(), start.end(), j.paiHessRowStart);
  std::fill(j.paiHessRowExact, j.paiHessRowExact + nr + 1, 1);
  std::copy(r1.begin(), r1.end(), j.paiHessRows);
  std::copy(r2.begin(), r2.end(), j.paiHessCols);
  std::copy(v.begin(), v.end(), j.padHessVals);
  j.nHessNnz = nnz;
  return 0;
}

}  // namespace

extern "C" {

VQ_API int VQinitJac(pVQmodel model) {
  return vqi_api_guard([&] {
    if (!model) return 2010;
    if (model_unloaded(model)) return 2031;
    if (model->jac.paiRows) return 0;
    return build_jacobian(model);
  });
}

VQ_API int VQgetJac(pVQmodel model, int *pnNnz, int *pnObjNnz, int *paiRowStart, int *paiCols, double *padVals,
                    double *padX) {
  return vqi_api_guard([&] {
    if (!model) return 2010;
    if (model_unloaded(model)) return 2031;
    if (padX ? !padVals : !(pnNnz || pnObjNnz || paiRowStart || paiCols)) return 2010;
    if (!model->jac.paiRows)
      if (int rc = build_jacobian(model)) return rc;
    const JacobianStore &j = model->jac;
    const int nr = model->nCons, nnz = j.paiRows[nr + 1];
    if (pnNnz) *pnNnz = nnz;
    if (pnObjNnz) *pnObjNnz = j.paiRows[1];
    if (paiRowStart) std::copy(j.paiRows, j.paiRows + nr + 2, paiRowStart);
    if (paiCols) std::copy(j.paiCols, j.paiCols + nnz, paiCols);
    if (padVals) std::copy(j.padVals, j.padVals + nnz, padVals);
    if (padX) return jac_values(model, padX, padVals);
    return 0;
  });
}

VQ_API int VQgetHess(pVQmodel model, int *pnNnz, int *paiRowStart, int *paiVar1, int *paiVar2, double *padVals,
                     double *padX) {
  return vqi_api_guard([&] {
    if (!model) return 2010;
    if (model_unloaded(model)) return 2031;
    if (padX && !padVals) return 2010;
    JacobianStore &j = model->jac;
    const bool nonlinear = model->nNLPobj > 0 || model->nNLPnnz > 0;
    if (!j.paiHessRowStart) {
      if (model->nQCnnz > 0) {
        if (int rc = build_quad_hessian(model)) return rc;
      } else if (nonlinear) {
        return 2009;
      }
    }
    const int nr = model->nCons;
    const int nnz = j.paiHessRowStart ? j.paiHessRowStart[nr + 1] : 0;
    if (pnNnz) *pnNnz = nnz;
    if (paiRowStart) {
      if (j.paiHessRowStart) std::copy(j.paiHessRowStart, j.paiHessRowStart + nr + 2, paiRowStart);
      else std::fill(paiRowStart, paiRowStart + nr + 2, 0);
    }
    if (nnz > 0) {
      if (paiVar1) std::copy(j.paiHessRows, j.paiHessRows + nnz, paiVar1);
      if (paiVar2) std::copy(j.paiHessCols, j.paiHessCols + nnz, paiVar2);
      if (padVals) std::copy(j.padHessVals, j.padHessVals + nnz, padVals);
    }
    if (!padX || nnz == 0 || !(model->nQCnnz > 0 || nonlinear)) return 0;
    for (int i = 0; i <= nr; ++i) {
      const int s = j.paiHessRowStart[i], e = j.paiHessRowStart[i + 1];
      if (e == s || (j.paiHessRowExact && j.paiHessRowExact[i])) continue;
      const int list = i == 0 ? 0 : 1, row = i == 0 ? 0 : i - 1;
      if (int rc = VQexecuteInstruct(model, 4, list, row, 2, 0, 0, padX, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr))
        return rc;
      const EvalWork *w = model->instrList->evalWork;
      const int n = (int)w->rowVec.size();
      for (int q = s; q < e; ++q) {
        const int a = w->rowMap[j.paiHessRows[q]], b = w->rowMap[j.paiHessCols[q]];
        padVals[q] = (a < 0 || b < 0) ? 0.0 : hes_res_value(w, n, a, b);
      }
    }
    return 0;
  });
}

}  // extern "C"
