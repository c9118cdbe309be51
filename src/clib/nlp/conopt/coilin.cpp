// How a Model answers the NLP solver's questions: the matrix it reads once,
// row values and derivatives through the model's FDE entry, second
// derivatives (directional, or the Lagrangian Hessian of quadratic terms),
// the options, progress, and the final status and solution written into the
// model's SolutionRecord. Numbering handed to the solver is zero-based; row
// 0 is the objective and constraint i is row i + 1.
#include "clib/nlp/conopt/coilin.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bnb/lmat.h"
#include "clib/base/model.h"
#include "clib/base/nlp_paths.h"
#include "clib/base/solve_dispatch.h"
#include "clib/base/solve_services.h"
#include "clib/nlp/ctrylle/ctrylle.h"
#include "clib/nlp/nlp_pam.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"
#include "varko.h"

namespace {

const NLPPam kDefaultPam = [] {
  NLPPam p{};
  p.inf = 1e30;
  p.zero_tol = 1e-10;
  p.feastol = 1e-6;
  p.redgtol = 1e-7;
  p.obj_tol = 1e-8;
  p.bound_tol = 1e-7;
  p.itrlmt = 2147483647;
  p.errlim_per_row = 5;
  p.options_left = p.options_count = 27;
  p.print_level = 1;
  p.iters_per_logline = 50;
  return p;
}();

const NLPPam &pam(const Model *m) { return m->NLPPam ? *m->NLPPam : kDefaultPam; }

bool quadratic(const Model *m) { return m->nQCnnz > 0; }

// Model rows (-1 the objective) of the quadratic parts column j occurs in,
// ascending; from the model's column-wise quadratic pattern or its parent's.
const lmat *quad_cols(const Model *m) {
  if (m->pNLPmat1) return m->pNLPmat1;
  if (m->pParentModel && m->pParentModel->pNLPmat1) return m->pParentModel->pNLPmat1;
  return nullptr;
}

bool is_nl_position(const Model *m, int j, int pos) {
  if (!m->panNLPcols) return false;
  for (int k = 0; k < m->panNLPcols[j]; ++k)
    if (m->paiNLProws[m->paiNLPcols[j] + k] == pos) return true;
  return false;
}

// One entry of the matrix handed to the solver.
struct Entry {
  int row;
  double value;
  int flag;
};

// Entries of column j in the order ReadMatrix writes them.
void column_entries(Model *m, int j, std::vector<Entry> &out) {
  out.clear();
  const double zt = pam(m).zero_tol;
  const double c = m->padC ? m->padC[j] : 0.0;
  const int beg = m->paiAcols ? m->paiAcols[j] : 0, len = m->panAcols ? m->panAcols[j] : 0;
  if (!quadratic(m)) {
    const bool nlObj = m->nNLPobj > 0 && m->paiNLPobj && std::binary_search(m->paiNLPobj, m->paiNLPobj + m->nNLPobj, j);
    if (std::fabs(c) > zt || nlObj) out.push_back({0, c, nlObj ? 1 : 0});
    for (int k = 0; k < len; ++k)
      out.push_back({m->paiArows[beg + k] + 1, m->padAcoef[beg + k], is_nl_position(m, j, k) ? 1 : 0});
    return;
  }
  const lmat *qc = quad_cols(m);
  std::vector<int> qrows;
  if (qc && j < qc->nvec)
    for (int p = qc->adjlist[j]; p < qc->adjlist[j + 1]; ++p) qrows.push_back(qc->ind[p]);
  std::sort(qrows.begin(), qrows.end());
  const bool qObj = !qrows.empty() && qrows[0] == -1;
  if (std::fabs(c) > zt || qObj) out.push_back({0, c, qObj ? 1 : 0});
  std::vector<std::pair<int, double>> lin;
  for (int k = 0; k < len; ++k) lin.push_back({m->paiArows[beg + k], m->padAcoef[beg + k]});
  std::sort(lin.begin(), lin.end(), [](auto &a, auto &b) { return a.first < b.first; });
  size_t q = qObj ? 1 : 0;
  for (auto [r, v] : lin) {
    while (q < qrows.size() && qrows[q] < r) out.push_back({qrows[q++] + 1, 1.0, 1});
    if (q < qrows.size() && qrows[q] == r) {
      out.push_back({r + 1, v, 1});
      ++q;
    } else {
      out.push_back({r + 1, v, 0});
    }
  }
  while (q < qrows.size()) out.push_back({qrows[q++] + 1, 1.0, 1});
}

// The distinct Hessian pairs (row >= column) of all quadratic terms, column
// by column and by increasing row within a column.
template <class F>
void for_each_term(const Model *m, F fn) {
  for (int q = 0; q < m->nQCrows; ++q)
    for (int t = m->paiQCrowBeg[q]; t < m->paiQCrowBeg[q] + m->panQCrowNnz[q]; ++t) fn(m->paiQCrowIdx[q], t);
}

std::vector<std::pair<int, int>> lagr_pairs(const Model *m) {
  std::vector<std::pair<int, int>> p;
  for_each_term(m, [&](int, int t) {
    const int a = m->paiQCcols1[t], b = m->paiQCcols2[t];
    p.push_back({std::min(a, b), std::max(a, b)});
  });
  std::sort(p.begin(), p.end());
  p.erase(std::unique(p.begin(), p.end()), p.end());
  return p;
}

void ensure_sol(Model *m) {
  if (!m->sol) VQallocateSolution(m);
}

}  // namespace

int coilin_itlim(double itrlmt, double used) {
  long long v;
  if (itrlmt < 0 || std::isnan(itrlmt)) v = INT_MAX;
  else if (itrlmt >= (double)INT_MAX) v = INT_MAX;
  else v = (long long)itrlmt;
  v -= (long long)std::max(0.0, used);
  return (int)std::max(0LL, v);
}

int coilin_setup_values(Model *m, CoilinSetup *o) {
  const NLPPam &p = pam(m);
  o->n = m->nVars;
  o->m1 = m->nCons + 1;
  o->quadratic = quadratic(m);
  if (o->quadratic) setup_arow_qc_nlp(m);
  for (int i = 0; i < m->nCons; ++i) {
    const char t = m->pszConTypes ? m->pszConTypes[i] : 'N';
    if (t != 'E' && t != 'G' && t != 'L' && t != 'N') return 2015;
  }
  std::vector<Entry> e;
  long long nz = 0, nl = 0;
  for (int j = 0; j < m->nVars; ++j) {
    column_entries(m, j, e);
    nz += (long long)e.size();
    for (const Entry &x : e) nl += x.flag;
  }
  if (nz > INT_MAX) return 2015;
  o->nz = (int)nz;
  o->nlnz = (int)nl;
  o->optDir = m->nObjSense == -1 ? 1 : -1;
  o->itLim = coilin_itlim(p.itrlmt, m->sol ? m->sol->dRunNlpIters : 0.0);
  o->errLim = (int)std::min<long long>(INT_MAX, (long long)o->m1 * std::max(0, p.errlim_per_row));
  const int nm = m->nVars - m->nCons;
  o->maxSup = p.maxsup > 0 ? p.maxsup : p.maxsup == 0 ? std::max(500, nm) : std::max(500, nm / 10);
  o->num2D = 0;
  if (o->quadratic) o->num2D = (int)lagr_pairs(m).size();
  return 0;
}

int coilin_readmatrix(Model *m, double *lower, double *curr, double *upper, int *type, double *rhs, int *colsta,
                      int *rowno, double *value, int *nlflag, int n, int m1, int nz) {
  if (n != m->nVars || m1 != m->nCons + 1) return 1;
  const double inf = pam(m).inf;
  for (int j = 0; j < n; ++j) {
    double l = m->padL[j] <= -inf ? -inf : m->padL[j];
    double u = m->padU[j] >= inf ? inf : m->padU[j];
    if (u >= inf && l > inf) l = inf;
    lower[j] = l;
    upper[j] = u;
    double x = m->sol && m->sol->padX ? m->sol->padX[j] : 0.0;
    if (x < l) x = u - l > 10 ? l + 1 : (l != 0 ? l : u);
    curr[j] = std::min(x, u);
  }
  type[0] = 3;
  rhs[0] = -m->dObjConst;
  std::vector<char> qrow(m->nCons, 0);
  if (quadratic(m))
    for (int q = 0; q < m->nQCrows; ++q)
      if (m->paiQCrowIdx[q] >= 0 && m->paiQCrowIdx[q] < m->nCons) qrow[m->paiQCrowIdx[q]] = 1;
  for (int i = 0; i < m->nCons; ++i) {
    switch (m->pszConTypes[i]) {
      case 'E': type[i + 1] = 0; break;
      case 'G': type[i + 1] = 1; break;
      case 'L': type[i + 1] = 2; break;
      case 'N': type[i + 1] = 3; break;
      default: return 1;  // refused; the set-up reports it
    }
    rhs[i + 1] = qrow[i] ? 0.0 : m->padB[i];
  }
  std::vector<Entry> e;
  int k = 0;
  for (int j = 0; j < n; ++j) {
    colsta[j] = k;
    column_entries(m, j, e);
    for (const Entry &x : e) {
      if (k >= nz) return 1;
      rowno[k] = x.row;
      value[k] = x.value;
      nlflag[k] = x.flag;
      ++k;
    }
  }
  colsta[n] = k;
  return k == nz ? 0 : 1;
}

void coilin_fdeval(Model *m, const double *x, double *g, double *jac, int row, const int *jcnm, int mode,
                   int *errcnt, int newpt, int nj) {
  if (!m->fdeFunc) return;
  m->fdeFunc(m, m->fdeData, 0, row - 1, mode, const_cast<double *>(x), newpt, const_cast<int *>(jcnm), nj, g, jac,
             errcnt);
}

void coilin_2ddir(Model *m, const double *x, const double *dx, double *d2g, int row, const int *jcnm, int newpt,
                  int *nodrv, int nj) {
  if (quadratic(m) && m->fdeFunc) {
    if (nj <= 0) return;
    // H dx is the gradient at dx less the gradient at 0 (the row's linear
    // coefficients).
    double f = 0.0;
    int err = 0;
    m->fdeFunc(m, m->fdeData, 0, row - 1, 2, const_cast<double *>(dx), newpt, const_cast<int *>(jcnm), nj, &f, d2g,
               &err);
    std::vector<double> zero(m->nVars, 0.0), lin(m->nVars, 0.0);
    m->fdeFunc(m, m->fdeData, 0, row - 1, 2, zero.data(), 1, const_cast<int *>(jcnm), nj, &f, lin.data(), &err);
    for (int k = 0; k < nj; ++k) d2g[jcnm[k]] -= lin[jcnm[k]];
    *nodrv = 0;
    return;
  }
  if (m->hessFunc) {
    if (nj == 0) return;
    if (*nodrv == 1) return;
    std::vector<int> cols(jcnm, jcnm + nj);
    std::vector<double> vals(nj);
    for (int k = 0; k < nj; ++k) vals[k] = d2g[jcnm[k]];
    const int rc = m->hessFunc(m, m->hessData, row - 1, const_cast<double *>(x), const_cast<double *>(dx), m->padL,
                               m->padU, newpt, nj, cols.data(), vals.data());
    for (int k = 0; k < nj; ++k) d2g[jcnm[k]] = vals[k];
    *nodrv = rc == 0 ? 0 : 1;
    return;
  }
  *nodrv = 1;
}

void coilin_2dlagr(Model *m, const double *u, int *rows, int *cols, double *vals, int *nodrv, int *nhess, int mode) {
  if (!quadratic(m) || m->nQCrows <= 0) {
    if (mode == 1) *nhess = 0;
    return;
  }
  const std::vector<std::pair<int, int>> pr = lagr_pairs(m);
  if (mode == 1) {
    *nhess = (int)pr.size();
    return;
  }
  if (mode == 2) {
    for (size_t k = 0; k < pr.size(); ++k) {
      rows[k] = pr[k].second;
      cols[k] = pr[k].first;
    }
    return;
  }
  if (mode != 3 || !u) {
    *nodrv = 1;
    return;
  }
  for_each_term(m, [&](int row, int t) {
    const int a = m->paiQCcols1[t], b = m->paiQCcols2[t];
    const std::pair<int, int> key{std::min(a, b), std::max(a, b)};
    const size_t k = std::lower_bound(pr.begin(), pr.end(), key) - pr.begin();
    vals[k] += m->padQCcoef[t] * u[row + 1];
  });
}

void coilin_status(Model *m, int modsta, int solsta, int iter, double obj) {
  const bool worker = m->pParentModel || m->nWorkerModels > 0;
  if (!worker) vqi_log_conopt_progress_st(m, 1);
  else if (!(m->SplexPam && m->SplexPam->in_mip)) vqi_log_multis_progress_mt(m, 1);
  ensure_sol(m);
  SolutionRecord *s = m->sol;
  if (!s) return;
  s->dPobj = obj;
  // A negative total is the time-limit mark of the progress callback; it
  // stays for the driver to see.
  if (s->dNlpIters >= 0) s->dNlpIters = iter;
  auto set = [&](int model, int primal, int dual) {
    s->model_status = model;
    s->nSolStatus = primal;
    s->nDualStatus = dual;
    s->nBasisStatus = 14;
  };
  const bool normal = solsta == 1 || solsta == 4 || ((solsta == 2 || solsta == 8) && modsta == 7);
  if (normal && (solsta == 1 || solsta == 4) && modsta <= 1) set(1, 1, 12);
  else if (normal && (solsta == 1 || solsta == 4) && modsta == 2) set(8, 8, 12);
  else if (normal && modsta == 3) set(4, 4, 3);
  else if (normal && modsta == 4) set(3, 3, 3);
  else if (normal && modsta == 5) set(9, 9, 9);
  else if (normal && modsta == 6) set(12, 12, 12);
  else if (normal && modsta == 7) set(5, 5, 12);
  else if (solsta == 1 || solsta == 4) {
    // model status above 7: unchanged
  } else if (solsta == 2 || solsta == 8) {
    s->model_status = 14;
    if (!m->nErrorCode) m->nErrorCode = solsta == 8 ? 2023 : 2016;
    else if (solsta == 8 && m->nErrorCode != 2017) m->nErrorCode = 2023;
  } else if (solsta == 3) {
    s->model_status = 14;
    m->nErrorCode = 2001;
  } else if (solsta == 5) {
    set(11, 11, 12);
  } else {
    s->model_status = 14;
  }
  if (!(m->SplexPam && m->SplexPam->in_msw)) s->nFirstModelStatus = s->model_status;
  if (m->cbFunc) {
    const double run = s->dRunNlpIters;
    s->dNlpIters += run;
    timelapsed(m, s->tStamp, 4, 1, -1.0);
    s->dNlpIters -= run;
  }
}

void coilin_solution(Model *m, const double *xval, const double *xmar, const int *xbas, const double *ymar,
                     const int *ybas, int n, int m1) {
  ensure_sol(m);
  SolutionRecord *s = m->sol;
  if (!s || n != m->nVars || m1 != m->nCons + 1) return;
  if (m->fdeFunc) VQupdateNLPelements(m, xval, s, nullptr, nullptr, nullptr, nullptr, nullptr);
  const int rows = m->nCons;
  std::copy(xval, xval + n, s->padX);
  std::copy(xmar, xmar + n, s->padDj);
  for (int i = 0; i < rows; ++i) s->padY[i] = ymar[i + 1];
  double *slack = s->padSlack;
  for (int i = 0; i < rows; ++i) slack[i] = m->padB[i];
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < m->panAcols[j]; ++k) slack[m->paiArows[m->paiAcols[j] + k]] -= m->padAcoef[m->paiAcols[j] + k] * xval[j];
  int err = 0;
  double *x = const_cast<double *>(xval);
  if (m->fdeFunc) {
    if (quadratic(m)) {
      for (int q = 0; q < m->nQCrows; ++q) {
        const int r = m->paiQCrowIdx[q];
        if (r < 0 || r >= rows) continue;
        double v = 0.0;
        const int before = err;
        m->fdeFunc(m, m->fdeData, 0, r, 1, x, 1, nullptr, 0, &v, nullptr, &err);
        slack[r] = -v;
        if (err > before) s->nErrorRow = r;
      }
    } else if (m->nNLPnnz > 0) {
      std::vector<char> nl(rows, 0);
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < m->panNLPcols[j]; ++k)
          nl[m->paiArows[m->paiAcols[j] + m->paiNLProws[m->paiNLPcols[j] + k]]] = 1;
      int fresh = 1;
      for (int i = 0; i < rows; ++i) {
        if (!nl[i]) continue;
        double v = 0.0;
        const int before = err;
        m->fdeFunc(m, m->fdeData, 0, i, 1, x, fresh, nullptr, 0, &v, nullptr, &err);
        fresh = 0;
        slack[i] = m->padB[i] - v;
        if (err > before) s->nErrorRow = i;
      }
    }
  }
  const int ms = s->model_status;
  if (err > 0 && (ms == 1 || ms == 3 || ms == 4 || ms == 5 || ms == 8 || ms == 9 || ms == 12)) {
    s->nSolStatus = s->nDualStatus = 12;
    s->model_status = 11;
  }
  int cnt = 0;
  s->dPinf = do_slack_feas2(m, slack, &cnt);
  const double ft = pam(m).feastol;
  int basic = 0;
  for (int j = 0; j < n; ++j) {
    switch (xbas[j]) {
      case 0: s->panColBasis[j] = kBasAtLo; break;
      case 1: s->panColBasis[j] = kBasAtUp; break;
      case 2: s->panColBasis[j] = basic++; break;
      case 3: s->panColBasis[j] = kBasSuper; break;
      default: break;  // unknown status: the entry stays as it was
    }
  }
  for (int i = 0; i < rows; ++i) {
    switch (ybas[i + 1]) {
      case 2: s->panRowBasis[i] = basic++; break;
      case 3: s->panRowBasis[i] = kBasSuper; break;
      case 1: s->panRowBasis[i] = slack[i] > ft ? kBasSuper : kBasAtLo; break;
      case 0: s->panRowBasis[i] = slack[i] < -ft ? kBasSuper : kBasAtLo; break;
      default: break;
    }
  }
}

int coilin_progress(Model *m, const int *ints, int nint, const double *rls, int nrl) {
  SolutionRecord *s = m->sol;
  if (!s) return m->nErrorCode == 2023 ? 1 : 0;
  const double sense = m->nObjSense == -1 ? -1.0 : 1.0;
  s->dNlpIters = nint > 0 ? ints[0] : 0;
  s->nNlpPhase = nint > 1 ? ints[1] : 0;
  s->nNumInf = nint > 2 ? ints[2] : 0;
  s->dSumInf = s->dPinf = nrl > 0 ? rls[0] : 0.0;
  s->dPobj = s->dDobj = s->dLastObj = nrl > 1 ? rls[1] : 0.0;
  s->dDinf = nrl > 2 ? rls[2] : 0.0;
  if (s->nNlpPhase <= 2) {
    s->dPobj = s->dDobj = sense * 1e30;
    s->dPinf = 1.0;
  }
  const bool worker = m->pParentModel || m->nWorkerModels > 0;
  if (!worker) vqi_log_conopt_progress_st(m, 0);
  else if (!(m->SplexPam && m->SplexPam->in_mip)) vqi_log_multis_progress_mt(m, 0);
  if (m->nErrorCode == 2023) return 1;
  const double tlim = vqi_model_dou(m, VQ_DPARAM_SOLVER_TIMLMT, -1.0);
  const int t = timelapsed(m, s->tStamp, 4, 1, tlim);
  if (t > 0) {
    m->nErrorCode = 2017;
    s->dNlpIters = -(s->dNlpIters + 1);
    return 1;
  }
  return t < 0 ? 1 : 0;
}

void coilin_option(Model *m, char name[9], double *rval, int *ival, int *lval) {
  NLPPam *p = m->NLPPam;
  memset(name, ' ', 8);
  name[8] = 0;
  if (!p) return;
  if (p->options_left <= 0) {
    p->options_left = p->options_count;
    return;
  }
  const int k = --p->options_left;
  auto put = [&](const char *nm) { memcpy(name, nm, strlen(nm)); };
  auto bit = [&](int b) { return (p->xsmode & b) ? 1 : 0; };
  struct Bit {
    int k;
    const char *name;
    int mask;
  };
  static const Bit kBits[] = {{24, "DOHESS", 0x20000}, {23, "DO2DIR", 0x10000}, {22, "LKDEBG", 0x8000},
                              {21, "LSTRID", 0x4000},  {20, "LSTRIA", 0x2000},  {19, "LSTCRS", 0x1000},
                              {18, "LSSQRS", 0x800},   {17, "LSPRET", 0x200},   {16, "LSLACK", 0x80},
                              {15, "LSISMP", 0x40},    {14, "LSESQP", 0x20},    {13, "LS2PTJ", 0x2},
                              {12, "LS2NDI", 0x1}};
  for (const Bit &b : kBits)
    if (b.k == k) {
      put(b.name);
      *lval = bit(b.mask);
      return;
    }
  switch (k) {
    case 26: put("RTBNDT"); *rval = p->bound_tol; break;
    case 25: put("LFSTAL"); *ival = p->stall_itrlmt; break;
    case 11: put("LSSCAL"); *lval = vqi_model_int(m, VQ_IPARAM_LP_SCALE, 1) ? 1 : 0; break;
    case 10: put("LSPOST"); *lval = p->use_selconeval ? 1 : 0; break;
    case 9: put("RTREDG"); *rval = p->redgtol; break;
    case 8: put("LSESLP"); *lval = p->use_slp ? 1 : 0; break;
    case 7: put("LSANRM"); *lval = p->use_steepedge ? 1 : 0; break;
    case 6: put("LSTCRS"); *lval = p->use_crash ? 1 : 0; break;
    case 5: put("RTOBJR"); *rval = p->obj_tol; break;
    case 4: put("RTNWMA"); *rval = 2 * p->feastol; break;
    case 3: put("RTNWMI"); *rval = p->feastol; break;
    case 2: put("LFILOG"); *ival = 1; break;
    case 1: put("RTMAXJ"); *rval = 1e20; break;
    case 0: put("RTMAXV"); *rval = p->inf; break;
    default: break;
  }
}

void coilin_message(Model *m, const char *line, int minLevel) {
  if (pam(m).print_level > minLevel && m->logFunc) VQlogmod(m, 1, "\n%s", line);
}

void coilin_errmsg(Model *m, int row, int col, const char *text, size_t len) {
  if (pam(m).print_level <= 1 || !m->logFunc) return;
  if (row == -1) VQlogmod(m, 1, "\nVariable %d : ", col);
  else if (col == -1) VQlogmod(m, 1, "\nEquation %d : ", row);
  else VQlogmod(m, 1, "\nVariable %d appearing in Equation %d : ", col, row);
  char buf[256];
  const size_t k = std::min(len, sizeof buf - 1);
  memcpy(buf, text, k);
  buf[k] = 0;
  VQlogmod(m, 1, "\n%s", buf);
}

void coilin_triord(Model *, int mode, int action, int eq, int var, int inf, double value, double residual) {
  if (mode == -1) printf("\n The preprocessing transformation are described below in detection order:'\n\n");
  else if (mode == -2) printf("\n The order of the critical transformations is:\n\n");
  switch (action) {
    case 1:
      if (inf == 1) printf("Equation %6d solved with respect to variable %6d. Value=  +Infinity\n", eq, var);
      else if (inf) printf("Equation %6d solved with respect to variable %6d. Value=  -Infinity\n", eq, var);
      else printf("Equation %6d solved with respect to variable %6d. Value= %18f\n", eq, var, value);
      break;
    case 2: printf("Variable %6d fixed at value= %18f\n", var, value); break;
    case 3: printf("Equation %6d is dependent (all variables are fixed).\n", eq); break;
    case 4: printf("Equation %6d is redundant (will later be solved with respect to the slack.\n", eq); break;
    case 5: printf("Equation %6d turned into lower bound on variable %6d. Bound= %18f\n", eq, var, value); break;
    case 6: printf("Equation %6d turned into upper bound on variable %6d. Bound= %18f\n", eq, var, value); break;
    case 7: printf("Ranged Equation %6d turned into two bounds on variable %6d. Bound= %18f\n", eq, var, value); break;
    case 8: printf("Variable %6d forced to lower bound= %18f\n", var, value); break;
    case 9: printf("Variable %6d forced to upper bound= %18f\n", var, value); break;
    case 10: printf("Variable %6d forced to implied bound= %18f\n", var, value); break;
    case 11:
      printf("Previous variables were forced by equation %6d binding as a less than or equal constraint.\n", eq);
      break;
    case 12:
      printf("Previous variables were forced by equation %6d binding as a greater than or equal constraint.\n", eq);
      break;
    case 13:
      printf("Equation %6d cannot be solved with respect to variable %6d due to bounds. Value= %18f\n", eq, var, value);
      break;
    case 14:
      printf("Equation %6d cannot be solved with respect to variable %6d. Infeasibility has local minimum at %18f\n",
             eq, var, value);
      break;
    case 15:
      printf("Equation %6d is still infeasible after the above variables have been moved to the best bounds.\n", eq);
      break;
    case 16: printf("Equation %6d cannot be solved. No free variables left.\n", eq); break;
    default: printf("Pretriangular action= %6d not implemented yet.\n", action); return;
  }
  if (residual != 0) printf("Residual after last transformation= %18f\n", residual);
}
