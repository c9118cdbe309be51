// Outer approximation for mixed-integer models whose nonlinear rows and
// objective are convex: a mixed-integer linear master holds tangents of every
// nonlinear row (and of the objective through an epigraph column); each
// iteration solves the master, fixes the integers at its values in a
// continuous copy solved by the local NLP solver, keeps an improving answer
// as the incumbent and appends the tangents the master's point violates, an
// objective tangent and, for 0-1 models, a cut that excludes the master's
// assignment. Progress lines go to standard output.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/solve_dispatch.h"
#include "clib/nlp/gop_pam.h"
#include "clib/nlp/instruction_list.h"
#include "clib/nlp/slpsolve/slp.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

namespace {

// Rows gathered for one append: CSR-like entries per row.
struct Batch {
  std::vector<int> beg, cols;
  std::vector<double> vals, rhs;
  std::vector<char> types;
  void add(const std::vector<int> &c, const std::vector<double> &v, char t, double b) {
    beg.push_back((int)cols.size());
    cols.insert(cols.end(), c.begin(), c.end());
    vals.insert(vals.end(), v.begin(), v.end());
    types.push_back(t);
    rhs.push_back(b);
  }
  int append(Model *master) {
    if (types.empty()) return 0;
    beg.push_back((int)cols.size());
    std::vector<char> t = types;
    t.push_back(0);
    const int rc = VQaddConstraints(master, (int)rhs.size(), t.data(), nullptr, beg.data(), vals.data(), cols.data(),
                                    rhs.data());
    beg.pop_back();
    return rc;
  }
};

struct RowParts {
  std::vector<int> lin, V;
  std::vector<double> a;
};

RowParts row_parts(Model *m, const SlpModelData &d, int i) {
  RowParts p;
  for (int j = 0; j < m->nVars; ++j)
    for (int q = d.beg[(size_t)j]; q < d.beg[(size_t)j] + d.len[(size_t)j]; ++q) {
      if (d.rowIdx[(size_t)q] != i) continue;
      if (!d.nl[(size_t)q]) {
        p.lin.push_back(j);
        p.a.push_back(d.coef[(size_t)q]);
      } else {
        p.V.push_back(j);
      }
    }
  return p;
}

// Type of the tangents of row i. Tangent planes of a nonlinear equality
// meet only where the function is linear, so a master holding them is
// infeasible: a convex (concave) equality is relaxed to g <= 0 (g >= 0),
// which its tangents approximate from outside. The NLP sub-solves still
// hold the equality.
char oa_type(Model *m, int i) {
  const char t = m->pszConTypes[i];
  const EquationList &c = m->instrList->conList;
  const int p = t == 'E' && c.rowProp && i < c.nRows ? c.rowProp[i] : 0;
  if (p == 3 || p == 5) return 'L';
  if (p == 4 || p == 6) return 'G';
  return t;
}

// Tangent of row i (-1 the objective with epigraph column eta) at x; false
// when evaluation fails.
bool tangent(Model *m, const SlpModelData &d, int i, const RowParts &p, const double *x, int eta, double shift,
             Batch &b) {
  double g = 0;
  if (d.row_value(i, x, &g)) return false;
  std::vector<int> V = p.V;
  std::vector<double> grad;
  if (d.gradient(i, x, V, grad)) return false;
  double S = 0;
  for (size_t k = 0; k < p.lin.size(); ++k) S += p.a[k] * x[p.lin[k]];
  std::vector<int> cols = p.lin;
  std::vector<double> vals = p.a;
  double rhs = S - g;
  for (size_t k = 0; k < V.size(); ++k) {
    cols.push_back(V[k]);
    vals.push_back(grad[k]);
    rhs += grad[k] * x[V[k]];
  }
  const int sigma = m->nObjSense == -1 ? -1 : 1;
  char t = i < 0 ? (sigma == 1 ? 'L' : 'G') : oa_type(m, i);
  if (eta >= 0) {
    cols.push_back(eta);
    vals.push_back(-1);
  }
  if (t == 'L') rhs += shift;
  else if (t == 'G') rhs -= shift;
  b.add(cols, vals, t, rhs);
  return true;
}

RowParts objective_parts(Model *m, const SlpModelData &d) {
  RowParts p;
  p.V = d.Nf;
  for (int j = 0; j < m->nVars; ++j)
    if (m->padC[j] != 0) {
      p.lin.push_back(j);
      p.a.push_back(m->padC[j]);
    }
  return p;
}

int setup_master(Model *m, const SlpModelData &d, Model **out) {
  const int n = m->nVars, n1 = n + (d.Nf.empty() ? 0 : 1), sigma = m->nObjSense == -1 ? -1 : 1;
  const double eps = vqi_model_dou(m, VQ_DPARAM_NLP_FEASTOL, 1e-6);
  int err = 0;
  Model *master = slp_new_submodel(m, &err);
  if (!master) return err ? err : 2001;
  std::vector<double> lo(m->padL, m->padL + n), up(m->padU, m->padU + n), c(m->padC, m->padC + n);
  std::vector<char> vt(n1 + 1, 'C');
  for (int j = 0; j < n; ++j) vt[(size_t)j] = m->pszVarTypes ? m->pszVarTypes[j] : 'C';
  vt[(size_t)n1] = 0;
  double c0 = m->dObjConst;
  if (n1 > n) {
    std::fill(c.begin(), c.end(), 0.0);
    c.push_back(1);
    lo.push_back(-1e30);
    up.push_back(1e30);
    c0 = 0;
  }
  Batch b;
  std::vector<double> xw((size_t)n1, 0.0);
  auto init_tangents = [&](int i, const RowParts &p, int eta) {
    bool any = false;
    for (int step = 0; step < 3; ++step) {
      for (int j : p.V)
        xw[(size_t)j] = step == 0 ? m->padL[j] : (step == 1 ? m->padU[j] : (m->padL[j] + m->padU[j]) / 2);
      any |= tangent(m, d, i, p, xw.data(), eta, eps, b);
    }
    return any;
  };
  for (int i = 0; i < m->nCons; ++i) {
    RowParts p = row_parts(m, d, i);
    if (p.V.empty()) b.add(p.lin, p.a, m->pszConTypes[i], m->padB[i]);
    else init_tangents(i, p, -1);
  }
  if (n1 > n) init_tangents(-1, objective_parts(m, d), n);
  // Column-compressed form of the gathered rows.
  const int rows = (int)b.rhs.size();
  b.beg.push_back((int)b.cols.size());
  std::vector<int> cnt((size_t)n1 + 1, 0);
  for (int col : b.cols) ++cnt[(size_t)col + 1];
  for (int j = 0; j < n1; ++j) cnt[(size_t)j + 1] += cnt[(size_t)j];
  std::vector<int> cbeg(cnt), clen((size_t)n1), ridx(b.cols.size());
  std::vector<double> cval(b.cols.size());
  for (int j = 0; j < n1; ++j) clen[(size_t)j] = cnt[(size_t)j + 1] - cnt[(size_t)j];
  for (int r = 0; r < rows; ++r)
    for (int q = b.beg[(size_t)r]; q < b.beg[(size_t)r + 1]; ++q) {
      const int col = b.cols[(size_t)q], pos = cnt[(size_t)col]++;
      ridx[(size_t)pos] = r;
      cval[(size_t)pos] = b.vals[(size_t)q];
    }
  std::vector<char> types = b.types;
  types.push_back(0);
  int rc = VQloadLPData(master, rows, n1, sigma, c0, c.data(), b.rhs.data(), types.data(), (int)cval.size(),
                        cbeg.data(), clen.data(), cval.data(), ridx.data(), lo.data(), up.data());
  if (!rc) rc = VQloadVarType(master, vt.data());
  if (!rc && m->nSC > 0) {
    std::vector<double> scu((size_t)m->nSC);
    for (int k = 0; k < m->nSC; ++k) scu[(size_t)k] = m->padU[m->paiSCvars[k]];
    rc = VQloadSemiContData(master, m->nSC, m->paiSCvars, m->padSCl, scu.data());
  }
  if (rc) {
    VQdeleteModel(&master);
    return rc;
  }
  *out = master;
  return 0;
}

int add_cuts(Model *master, Model *m, const SlpModelData &d, const double *x, const std::vector<int> &I) {
  const double eps = vqi_model_dou(m, VQ_DPARAM_NLP_FEASTOL, 1e-6);
  Batch b;
  for (int i = 0; i < m->nCons; ++i) {
    RowParts p = row_parts(m, d, i);
    if (p.V.empty()) continue;
    double g = 0;
    if (d.row_value(i, x, &g)) continue;
    const char t = oa_type(m, i);
    if ((t == 'L' && g <= eps) || (t == 'G' && g >= -eps) || (t == 'E' && std::fabs(g) <= eps)) continue;
    tangent(m, d, i, p, x, -1, 0, b);
  }
  if (!d.Nf.empty()) tangent(m, d, -1, objective_parts(m, d), x, m->nVars, 0, b);
  bool allBinary = true;
  for (int j : I) allBinary &= m->pszVarTypes[j] == 'B';
  if (allBinary) {
    std::vector<int> cols;
    std::vector<double> vals;
    int ones = 0;
    for (int j : I) {
      cols.push_back(j);
      vals.push_back(x[j] < 0.5 ? 1 : -1);
      if (x[j] >= 0.5) ++ones;
    }
    b.add(cols, vals, 'G', 1 - ones);
  }
  return b.append(master);
}

}  // namespace

int VQoptimizeSLP_cMINLP(Model *m) {
  if (!m) return 2010;
  const int K = vqi_model_int(m, VQ_IPARAM_MIP_BRANCH_LIMIT, -1), sigma = m->nObjSense == -1 ? -1 : 1;
  const lt_time t0 = lt_get_cputime();
  auto elapsed = [&] {
    lt_time now = lt_get_cputime();
    return lt_get_dsec(lt_diff_time(&now, const_cast<lt_time *>(&t0)));
  };
  VQfreeMIPSolutionMemory(m);
  if (int rc = VQmipallocateSolution(m)) return rc;
  MIPSolutionRecord *ms = m->mipsol;
  ms->MIPstatus = 12;
  ms->dObj = 0;
  ms->dBestBound = -sigma * 1e30;
  SlpModelData d(m);
  Model *master = nullptr;
  if (int rc = setup_master(m, d, &master)) return rc;
  VQsetModelDouParameter(master, VQ_DPARAM_MIP_RELOPTTOL, 0.99);
  VQsetModelDouParameter(master, VQ_DPARAM_MIP_AOPTTIMLIM, 2);
  VQsetModelDouParameter(master, VQ_DPARAM_MIP_CUTOFFOBJ, sigma * 1e30);
  int err = 0;
  Model *nlp = VQcopyModel(m, &err);
  if (!nlp) {
    VQdeleteModel(&master);
    return err ? err : 2001;
  }
  nlp->logFunc = nullptr;
  nlp->logData = nullptr;
  std::vector<char> ct((size_t)m->nVars + 1, 'C');
  ct.back() = 0;
  VQloadVarType(nlp, ct.data());
  std::vector<int> I;
  for (int j = 0; j < m->nVars; ++j)
    if (m->pszVarTypes && m->pszVarTypes[j] != 'C') I.push_back(j);
  const double epsI = vqi_model_dou(m, VQ_DPARAM_MIP_INTTOL, 1e-6);
  const int method = m->GOPPam && m->GOPPam->loc_method > 0 ? m->GOPPam->loc_method : VQ_METHOD_NLP;
  bool incumbent = false;
  int rc = 0, s = 0;
  bool ended = false;
  for (int k = 1; !rc; ++k) {
    printf("time = %6.2f, niter = %d\n", elapsed(), k);
    if ((rc = VQsolveMIP(master, &s))) break;
    if (master->mipsol)
      printf("time = %6.2f, Lmodel status = %d, obj = %f, ncons = %d\n", elapsed(), s, master->mipsol->dObj,
             master->nCons);
    if (s == 3 || s == 10) {
      // Without an incumbent the model has no solution at all.
      if (incumbent) {
        ms->dBestBound = ms->dObj;
        ms->MIPstatus = 1;
      } else {
        ms->MIPstatus = 3;
      }
      ended = true;
      break;
    }
    if (!(s == 1 || s == 2 || s == 5 || s == 7 || s == 8) || !master->mipsol || !master->mipsol->padX) {
      // The master would be solved again unchanged: the run ends here.
      ended = true;
      break;
    }
    std::vector<double> xh(master->mipsol->padX, master->mipsol->padX + m->nVars);
    ms->dBestBound = sigma == 1 ? std::max(ms->dBestBound, master->mipsol->dBestBound)
                                : std::min(ms->dBestBound, master->mipsol->dBestBound);
    std::vector<double> lo, up;
    for (int j : I) {
      const double kj = std::floor(xh[(size_t)j] + epsI);
      lo.push_back(std::max(m->padL[j], std::min(kj - epsI, xh[(size_t)j])));
      up.push_back(std::min(m->padU[j], std::max(xh[(size_t)j], kj + epsI)));
    }
    if (!I.empty()) {
      VQmodifyLowerBounds(nlp, (int)I.size(), I.data(), lo.data());
      VQmodifyUpperBounds(nlp, (int)I.size(), I.data(), up.data());
    }
    VQloadVarStartPoint(nlp, xh.data());
    int t = 0;
    const int r = VQoptimize(nlp, method, &t);
    if (!mult_slverr_ok(r)) {
      rc = r;
      break;
    }
    if ((t == 1 || t == 2 || t == 5 || t == 7 || t == 8) && nlp->sol) {
      const double z = nlp->sol->dPobj;
      const double best = incumbent ? ms->dObj : sigma * 1e30;
      if (!incumbent || calc_gap(1, sigma * best, sigma * z, vqi_model_dou(m, VQ_DPARAM_GOP_FLTTOL, 1e-10)) >
                            vqi_model_dou(m, VQ_DPARAM_MIP_RELOPTTOL, 1e-9) ||
          sigma * best - sigma * z > vqi_model_dou(m, VQ_DPARAM_MIP_ABSOPTTOL, 0)) {
        std::copy(nlp->sol->padX, nlp->sol->padX + m->nVars, ms->padX);
        ms->dObj = ms->dBestBound = z;
        ms->MIPstatus = t == 2 ? 1 : t;
        incumbent = true;
        if ((rc = VQsetModelDouParameter(master, VQ_DPARAM_MIP_CUTOFFOBJ, z))) break;
        printf("time = %6.2f, new obj = %f*\n", elapsed(), z);
      }
    }
    if ((rc = add_cuts(master, m, d, xh.data(), I))) break;
    if (K > 0 && k >= K) {
      ended = true;
      break;
    }
  }
  // The sub-solves leave each integer column a band of width 2 epsI around
  // its value, and the NLP uses it: with large objective terms on 0-1
  // columns that moves the objective in the seventh digit. The incumbent is
  // solved once more with its integer columns fixed at their rounded
  // values, and kept only when that solve ends with a solution.
  if (!rc && incumbent && !I.empty()) {
    std::vector<double> v;
    for (int j : I) v.push_back(std::min(m->padU[j], std::max(m->padL[j], std::floor(ms->padX[j] + 0.5))));
    VQmodifyLowerBounds(nlp, (int)I.size(), I.data(), v.data());
    VQmodifyUpperBounds(nlp, (int)I.size(), I.data(), v.data());
    VQloadVarStartPoint(nlp, ms->padX);
    int t = 0;
    const int r = VQoptimize(nlp, method, &t);
    if (mult_slverr_ok(r) && (t == 1 || t == 2 || t == 5 || t == 7 || t == 8) && nlp->sol) {
      const bool closed = ms->dBestBound == ms->dObj;
      std::copy(nlp->sol->padX, nlp->sol->padX + m->nVars, ms->padX);
      ms->dObj = nlp->sol->dPobj;
      if (closed) ms->dBestBound = ms->dObj;
    }
  }
  if (ended) printf("time = %6.2f, status = %d, obj = %f, bnd = %f\n", elapsed(), ms->MIPstatus, ms->dObj, ms->dBestBound);
  fflush(stdout);
  VQdeleteModel(&master);
  VQdeleteModel(&nlp);
  return rc;
}

int mult_slverr_ok(int rc) {
  switch (rc) {
    case 0: case 2016: case 2017: case 2018: case 2019: case 2021: case 2037: case 2038: case 2039: return 1;
    default: return 0;
  }
}

double calc_gap(int kind, double a, double b, double floor) {
  const double d = a - b, mx = std::max(std::fabs(a), std::fabs(b));
  const double rel = mx < floor ? d : d / mx;
  if (kind == 0) return d;
  if (kind == 1) return rel;
  return std::fabs(rel) < std::fabs(d) ? rel : d;
}
