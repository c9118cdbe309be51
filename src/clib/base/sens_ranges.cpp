// Sensitivity ranges of a basic optimal LP solution: how far each right-hand
// side, objective coefficient and variable bound may move while the final
// basis stays optimal. Each analysis is a ratio test on an FTRAN column or a
// BTRAN row of the basis the model keeps (basis_tools.cpp), in the caller's
// terms; a model solved without a kept simplex instance is re-solved by the
// primal simplex first. Models with quadratic, conic or nonlinear data are
// ranged by the local route VQgetNLPRanges.
#include <algorithm>
#include <cmath>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/solve_services.h"
#include "clib/base/vq_internal.h"
#include "clib/simplex/splex_pam.h"

namespace {

constexpr double kInf = 1e30;
// Pivot threshold of the ratio tests (kept with the MIP tolerances; no
// public parameter sets it).
constexpr double kPivTol = 1e-7;
constexpr double kZeroResult = 1e-6;

enum class RangeKind { Constraint, Objective, Bound };

const char *kind_name(RangeKind k) {
  return k == RangeKind::Constraint ? "Constraint" : k == RangeKind::Objective ? "Objective" : "Bound";
}
const char *kind_lower(RangeKind k) {
  return k == RangeKind::Constraint ? "constraint" : k == RangeKind::Objective ? "objective" : "bound";
}

int print_condition(Model *m, int *cond) {
  int lp = 0, nlp = 0;
  int rc = VQgetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, &lp);
  if (rc) return rc;
  rc = VQgetModelIntParameter(m, VQ_IPARAM_NLP_PRINTLEVEL, &nlp);
  if (rc) return rc;
  *cond = std::max(lp, nlp);
  return 0;
}

bool has_nonlinear(const Model *m) { return m->nNLPnnz + m->nNLPobj > 0; }

bool column_nonlinear(const Model *m, int j) {
  if (m->panNLPcols && m->panNLPcols[j] > 0) return true;
  if (m->paiNLPobj)
    for (int k = 0; k < m->nNLPobj; ++k)
      if (m->paiNLPobj[k] == j) return true;
  return false;
}

bool row_nonlinear(const Model *m, int i) { return m->panNLProwCnt && m->panNLProwCnt[i] > 0; }

int col_begin(const Model *m, int j) { return m->paiAcols[j]; }
int col_length(const Model *m, int j) {
  return m->panAcols ? m->panAcols[j] : m->paiAcols[j + 1] - m->paiAcols[j];
}

// Basis position -> variable (column j as j + 1, slack of row i as n + i + 1).
void build_basis_map(const Model *m, const SolutionRecord *s, std::vector<int> &map) {
  const int n = m->nVars, rows = m->nCons;
  map.assign(static_cast<size_t>(rows), 0);
  bool clash = false;
  auto claim = [&](int p, int v) {
    if (p < 0) return;
    if (p >= rows || map[p]) clash = true;
    else map[p] = v;
  };
  for (int j = 0; j < n; ++j) claim(s->panColBasis[j], j + 1);
  for (int i = 0; i < rows; ++i) claim(s->panRowBasis[i], n + i + 1);
  if (!clash) return;
  int p = 0;
  std::fill(map.begin(), map.end(), 0);
  for (int j = 0; j < n && p < rows; ++j)
    if (s->panColBasis[j] >= 0) map[p++] = j + 1;
  for (int i = 0; i < rows && p < rows; ++i)
    if (s->panRowBasis[i] >= 0) map[p++] = n + i + 1;
}

// Ratio test over an FTRAN result (positions, values): how far the driving
// quantity may rise (inc) or fall (dec) before a basic variable hits a bound.
// Returns true when a nonlinear or equality variable fixes both at 0.
bool ratio_test(const Model *m, int cnt, const int *pos, const double *alpha, const double *x, double pivtol,
                const double *slack, const int *map, double *dec, double *inc) {
  const int n = m->nVars;
  for (int k = 0; k < cnt; ++k) {
    double a = alpha[k];
    if (std::fabs(a) <= pivtol) continue;
    const int p = pos[k];
    if (p < 0 || p >= m->nCons || map[p] <= 0) continue;
    const int v = map[p] - 1;
    double lo, up, val;
    if (v < n) {
      if (column_nonlinear(m, v)) {
        *dec = *inc = 0.0;
        return true;
      }
      lo = m->padL ? m->padL[v] : 0.0;
      up = m->padU ? m->padU[v] : kInf;
      val = x[v];
    } else {
      const int r = v - n;
      if (row_nonlinear(m, r)) {
        *dec = *inc = 0.0;
        return true;
      }
      const char t = m->pszConTypes ? m->pszConTypes[r] : 'E';
      if (t == 'E') {
        *dec = *inc = 0.0;
        return true;
      }
      if (t == 'L') {
        lo = 0.0;
        up = kInf;
      } else if (t == 'G') {
        a = -a;
        lo = -kInf;
        up = 0.0;
      } else {
        lo = -kInf;
        up = kInf;
      }
      val = slack[r];
    }
    if (lo <= -kInf && up >= kInf) continue;
    const double C = lo > -kInf ? (val - lo) / std::fabs(a) : kInf;
    const double W = up < kInf ? (up - val) / std::fabs(a) : kInf;
    if (a > 0) {
      *inc = std::min(*inc, C);
      *dec = std::min(*dec, W);
    } else {
      *dec = std::min(*dec, C);
      *inc = std::min(*inc, W);
    }
  }
  return false;
}

// Scratch of one analysis: solve work and the input and output lists.
struct RangeWork {
  TranWork tran;
  std::vector<int> inInd, outInd;
  std::vector<double> inVal, outVal;
  explicit RangeWork(int rows)
      : inInd(static_cast<size_t>(rows) + 1), outInd(static_cast<size_t>(rows) + 1),
        inVal(static_cast<size_t>(rows) + 1), outVal(static_cast<size_t>(rows) + 1) {}
};

// FTRAN of the first nIn entries of the work's input and the ratio test.
int ftran_ratio(Model *m, RangeWork &w, int nIn, const double *x, double pivtol, const double *slack, const int *map,
                double *dec, double *inc) {
  int nOut = 0;
  const int rc = vqi_sparse_tran(m, &w.tran, 1, nIn, w.inInd.data(), w.inVal.data(), &nOut, w.outInd.data(),
                                 w.outVal.data());
  if (rc) return rc;
  ratio_test(m, nOut, w.outInd.data(), w.outVal.data(), x, pivtol, slack, map, dec, inc);
  return 0;
}

// Objective ranging of every column.
int objective_ranges(Model *m, const SolutionRecord *s, double *dec, double *inc) {
  const int n = m->nVars, rows = m->nCons;
  const double sense = m->nObjSense == -1 ? -1.0 : 1.0;
  const bool maxim = sense < 0;
  double zerotol = 2.220446049250313e-16;
  VQgetModelDouParameter(m, VQ_DPARAM_LP_AIJ_ZEROTOL, &zerotol);
  const int *cst = s->panColBasis, *rst = s->panRowBasis;
  const double *y = s->padY;

  // Reduced costs d = c - A^T y, duals of 1e-14 or less ignored.
  std::vector<double> d(static_cast<size_t>(n), 0.0);
  for (int j = 0; j < n; ++j) {
    double v = m->padC ? m->padC[j] : 0.0;
    const int beg = col_begin(m, j), len = col_length(m, j);
    for (int k = 0; k < len; ++k) {
      const double yi = y[m->paiArows[beg + k]];
      if (std::fabs(yi) > 1e-14) v -= m->padAcoef[beg + k] * yi;
    }
    d[j] = v;
  }
  // Row-wise copy of the nonbasic columns.
  std::vector<int> rowBeg(static_cast<size_t>(rows) + 1, 0), rowCol;
  std::vector<double> rowVal;
  int nNonbasic = 0;
  for (int j = 0; j < n; ++j) {
    if (cst[j] >= 0) continue;
    ++nNonbasic;
    const int beg = col_begin(m, j), len = col_length(m, j);
    for (int k = 0; k < len; ++k)
      if (std::fabs(m->padAcoef[beg + k]) >= zerotol) ++rowBeg[m->paiArows[beg + k] + 1];
  }
  for (int i = 0; i < rows; ++i) {
    rowBeg[i + 1] += rowBeg[i];
    if (rst[i] < 0) ++nNonbasic;
  }
  rowCol.resize(static_cast<size_t>(rowBeg[rows]));
  rowVal.resize(static_cast<size_t>(rowBeg[rows]));
  {
    std::vector<int> fill(rowBeg.begin(), rowBeg.end() - 1);
    for (int j = 0; j < n; ++j) {
      if (cst[j] >= 0) continue;
      const int beg = col_begin(m, j), len = col_length(m, j);
      for (int k = 0; k < len; ++k) {
        const double a = m->padAcoef[beg + k];
        if (std::fabs(a) < zerotol) continue;
        const int i = m->paiArows[beg + k];
        rowCol[fill[i]] = j;
        rowVal[fill[i]++] = a;
      }
    }
  }

  std::vector<double> alpha(static_cast<size_t>(n), 0.0), rho(static_cast<size_t>(rows), 0.0);
  std::vector<char> mark(static_cast<size_t>(n), 0);
  std::vector<int> touched, nbCols, nbRows;
  RangeWork w(rows);
  for (int c = 0; c < n; ++c)
    if (cst[c] < 0) nbCols.push_back(c);
  for (int i = 0; i < rows; ++i)
    if (rst[i] < 0) nbRows.push_back(i);
  std::vector<int> &outInd = w.outInd;
  std::vector<double> &outVal = w.outVal;

  for (int j = 0; j < n; ++j) {
    const int st = cst[j];
    const double lo = m->padL ? m->padL[j] : 0.0, up = m->padU ? m->padU[j] : kInf;
    if (st < 0) {
      if (st == -4) {
        dec[j] = inc[j] = 0.0;
        continue;
      }
      double t = sense * d[j];
      if (st == -2 || st == -3) t = -t;
      if (lo == up) t = std::fabs(t);
      const bool decOnly = (!maxim && st == -1) || (maxim && (st == -2 || st == -3));
      if (decOnly) {
        dec[j] = t;
        inc[j] = kInf;
      } else {
        inc[j] = t;
        dec[j] = kInf;
      }
      continue;
    }
    if (nNonbasic == 0) {
      dec[j] = inc[j] = kInf;
      continue;
    }
    // Pivot row of the basic column's position.
    int nOut = 0;
    w.inInd[0] = st;
    w.inVal[0] = 1.0;
    const int rc = vqi_sparse_tran(m, &w.tran, 0, 1, w.inInd.data(), w.inVal.data(), &nOut, outInd.data(),
                                   outVal.data());
    if (rc) return rc;
    for (int k = 0; k < nOut; ++k) {
      const int i = outInd[k];
      const double v = outVal[k];
      rho[i] = v;
      if (v == 0.0) continue;
      for (int q = rowBeg[i]; q < rowBeg[i + 1]; ++q) {
        const int c = rowCol[q];
        if (!mark[c]) {
          mark[c] = 1;
          touched.push_back(c);
        }
        alpha[c] += v * rowVal[q];
      }
    }
    double U = kInf, L = -kInf;
    bool stopped = false;
    auto consider = [&](double N, double O) {
      const double r = N / O;
      if (O > kPivTol) U = std::min(U, r);
      else if (O < -kPivTol) L = std::max(L, r);
    };
    for (size_t q = 0; q < nbCols.size() && !stopped; ++q) {
      const int c = nbCols[q];
      const int sc = cst[c];
      double N = sense * d[c], O = alpha[c];
      const double cl = m->padL ? m->padL[c] : 0.0, cu = m->padU ? m->padU[c] : kInf;
      if (sc == -4) {
        if (std::fabs(O) >= kPivTol) {
          U = L = 0.0;
          stopped = true;
        }
        continue;
      }
      if (sc == -2) {
        N = -N;
        O = -O;
      }
      if (cl == cu && N < 0) {
        N = -N;
        O = -O;
      }
      consider(N, O);
      if (L > -kZeroResult && U < kZeroResult) stopped = true;
    }
    for (size_t q = 0; q < nbRows.size() && !stopped; ++q) {
      const int i = nbRows[q];
      const int sr = rst[i];
      const char t = m->pszConTypes ? m->pszConTypes[i] : 'E';
      double N = t == 'E' ? 0.0 : -sense * y[i];
      double O = t == 'E' ? 0.0 : rho[i];
      if (sr == -4) {
        if (std::fabs(rho[i]) >= kPivTol) {
          U = L = 0.0;
          stopped = true;
        }
        continue;
      }
      if ((t == 'G' && sr == -1) || (t == 'E' && sr == -1 && N <= 0)) {
        N = -N;
        O = -O;
      }
      consider(N, O);
      if (L > -kZeroResult && U < kZeroResult) stopped = true;
    }
    for (int c : touched) {
      alpha[c] = 0.0;
      mark[c] = 0;
    }
    touched.clear();
    for (int k = 0; k < nOut; ++k) rho[outInd[k]] = 0.0;
    if (U >= -1e-4 && U < 0) U = 0.0;
    double v = -L;
    if (v >= -1e-4 && v < 0) v = 0.0;
    if (!maxim) {
      inc[j] = U;
      dec[j] = v;
    } else {
      inc[j] = v;
      dec[j] = U;
    }
  }
  return 0;
}

int bound_range(Model *m, int j, const SolutionRecord *s, const int *map, RangeWork &w, double *dec,
                double *inc) {
  const double lo = m->padL ? m->padL[j] : 0.0, up = m->padU ? m->padU[j] : kInf;
  const double xj = s->padX[j];
  const int st = s->panColBasis[j];
  if (st >= 0 || st == -3) {
    *inc = lo <= -kInf ? kInf : xj - lo;
    *dec = up >= kInf ? kInf : up - xj;
    return 0;
  }
  *dec = *inc = kInf;
  if (st == -1) *inc = up >= kInf ? kInf : up - lo;
  else if (st == -2) *dec = lo <= -kInf ? kInf : up - lo;
  const int rows = m->nCons, beg = col_begin(m, j), len = col_length(m, j);
  int nIn = 0;
  for (int k = 0; k < len && nIn < rows; ++k) {
    w.inInd[nIn] = m->paiArows[beg + k];
    w.inVal[nIn++] = m->padAcoef[beg + k];
  }
  return ftran_ratio(m, w, nIn, s->padX, kPivTol, s->padSlack, map, dec, inc);
}

int nlp_ranges(Model *m, int *pnStatus, double *cdec, double *cinc, double *odec, double *oinc, double *bdec,
               double *binc) {
  if (!m) return 2010;
  if (pnStatus) *pnStatus = 0;
  int cond = 0;
  const int rc = print_condition(m, &cond);
  if (rc) return rc;
  VQlogmod(m, cond, "Range analysis is switching to NLP/QP mode\n");
  const SolutionRecord *s = m->sol;
  if (!s) return 2009;
  const int ps = s->nSolStatus, bs = s->nBasisStatus;
  if (!(ps == 1 || ps == 5 || ps == 7 || ps == 8) || !(bs == 1 || bs == 2 || bs == 14)) return 2009;
  (void)cdec, (void)cinc, (void)odec, (void)oinc, (void)bdec, (void)binc;
  // The local ranging re-solves a linearised copy with the nonlinear
  // solvers, which this library does not have yet.
  return 2029;
}

int lp_ranges(Model *m, RangeKind kind, double *dec, double *inc) {
  SolutionRecord *s = m->sol;
  if (!s || s->model_status != VQ_STATUS_BASIC_OPTIMAL || s->nBasisStatus != VQ_STATUS_BASIC_OPTIMAL) return 2009;
  if (!s->panColBasis || !s->panRowBasis || !s->padX || !s->padSlack || !s->padY) return 2009;
  if (!m->glp) {
    int pre = 0, plev = 0;
    VQgetModelIntParameter(m, VQ_IPARAM_LP_PRELEVEL, &pre);
    VQgetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, &plev);
    VQsetModelIntParameter(m, VQ_IPARAM_LP_PRELEVEL, 0);
    VQsetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, 0);
    int status = 0;
    const int rc = VQoptimize(m, VQ_METHOD_PSIMPLEX, &status);
    VQsetModelIntParameter(m, VQ_IPARAM_LP_PRELEVEL, pre);
    VQsetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, plev);
    const bool badRc = kind == RangeKind::Constraint ? (rc != 0 && rc != 2019) : rc != 0;
    if (status != VQ_STATUS_BASIC_OPTIMAL || badRc || !m->glp) {
      m->nErrorCode = 2019;
      return 2019;
    }
    if (kind == RangeKind::Constraint) m->nErrorCode = 0;
    s = m->sol;
    if (!s || !s->panColBasis || !s->panRowBasis || !s->padX || !s->padSlack || !s->padY) return 2009;
  }
  std::vector<int> map;
  build_basis_map(m, s, map);
  RangeWork w(m->nCons);
  int rc = 0;
  if (kind == RangeKind::Objective) {
    rc = objective_ranges(m, s, dec, inc);
  } else if (kind == RangeKind::Constraint) {
    for (int i = 0; i < m->nCons && !rc; ++i) {
      dec[i] = inc[i] = kInf;
      w.inInd[0] = i;
      w.inVal[0] = -1.0;
      rc = ftran_ratio(m, w, 1, s->padX, kPivTol, s->padSlack, map.data(), &dec[i], &inc[i]);
    }
  } else {
    for (int j = 0; j < m->nVars && !rc; ++j) rc = bound_range(m, j, s, map.data(), w, &dec[j], &inc[j]);
  }
  if (rc) return rc;
  const int count = kind == RangeKind::Constraint ? m->nCons : m->nVars;
  for (int k = 0; k < count; ++k) {
    if (std::fabs(dec[k]) < kZeroResult) dec[k] = 0.0;
    if (std::fabs(inc[k]) < kZeroResult) inc[k] = 0.0;
  }
  return 0;
}

int ranges(Model *m, RangeKind kind, double *dec, double *inc) {
  if (!m || !dec || !inc) return 2010;
  SplexPam *sp = m->SplexPam;
  if (!sp) return 2009;
  sp->in_ranges = 1;
  int cond = 0;
  int rc = print_condition(m, &cond);
  if (rc) {
    sp->in_ranges = 0;
    return rc;
  }
  VQlogmod(m, cond, "\nPerforming %s range analysis\n", kind_lower(kind));
  const bool nonlinear = has_nonlinear(m);
  int nlpAsLp = 0;
  VQgetModelIntParameter(m, VQ_IPARAM_NLP_SOLVE_AS_LP, &nlpAsLp);
  bool nlpRoute = false;
  if (m->nQCnnz > 0) {
    nlpRoute = true;
  } else if (m->nCones > 0) {
    if (nonlinear) nlpRoute = true;
    else rc = 2009;
  } else if (nonlinear && nlpAsLp == 0) {
    nlpRoute = true;
  }
  if (!rc && nlpRoute && kind == RangeKind::Bound && m->pPrepModel) {
    int iusol = 0;
    VQgetModelIntParameter(m, VQ_IPARAM_SOLVER_IUSOL, &iusol);
    if (!iusol) rc = 2009;
  }
  if (!rc) {
    if (nlpRoute) {
      double *pairs[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
      const int slot = kind == RangeKind::Constraint ? 0 : kind == RangeKind::Objective ? 2 : 4;
      pairs[slot] = dec;
      pairs[slot + 1] = inc;
      rc = nlp_ranges(m, nullptr, pairs[0], pairs[1], pairs[2], pairs[3], pairs[4], pairs[5]);
    } else {
      rc = lp_ranges(m, kind, dec, inc);
    }
  }
  VQlogmod(m, cond, "%s range analysis %s (%d)\n", kind_name(kind), rc ? "FAILED" : "SUCCEEDED", rc);
  sp->in_ranges = 0;
  return rc;
}

}  // namespace

int clsrngr(Model *model, int k, double *dec, double *inc, const double *x, double pivtol, const double *slack,
            const int *basisMap) {
  if (!model || !dec || !inc || !x || !slack || !basisMap || !model->sol) return 2010;
  RangeWork w(model->nCons);
  if (k >= 0) {
    if (k >= model->nCons) return 2012;
    *dec = *inc = kInf;
    w.inInd[0] = k;
    w.inVal[0] = -1.0;
    return ftran_ratio(model, w, 1, x, pivtol, slack, basisMap, dec, inc);
  }
  const int j = -(k + 1);
  if (j >= model->nVars) return 2012;
  return bound_range(model, j, model->sol, basisMap, w, dec, inc);
}

extern "C" VQ_API int VQgetConstraintRanges(pVQmodel model, double *padDec, double *padInc) {
  return vqi_api_guard([&] { return ranges(model, RangeKind::Constraint, padDec, padInc); });
}

extern "C" VQ_API int VQgetObjectiveRanges(pVQmodel model, double *padDec, double *padInc) {
  return vqi_api_guard([&] { return ranges(model, RangeKind::Objective, padDec, padInc); });
}

extern "C" VQ_API int VQgetBoundRanges(pVQmodel model, double *padDec, double *padInc) {
  return vqi_api_guard([&] { return ranges(model, RangeKind::Bound, padDec, padInc); });
}

extern "C" VQ_API int VQgetNLPRanges(pVQmodel model, int *pnStatus, double *padCDec, double *padCInc,
                                     double *padODec, double *padOInc, double *padBDec, double *padBInc) {
  return vqi_api_guard([&] {
    if (!model) return 2010;
    SplexPam *sp = model->SplexPam;
    if (sp) sp->in_ranges = 1;
    const int rc = nlp_ranges(model, pnStatus, padCDec, padCInc, padODec, padOInc, padBDec, padBInc);
    if (sp) sp->in_ranges = 0;
    return rc;
  });
}
