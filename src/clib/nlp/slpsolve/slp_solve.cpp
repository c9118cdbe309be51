// Successive linear programming: every nonlinear function of the model is
// replaced by its first-order expansion at a linearisation point, the linear
// (or mixed-integer linear) approximation is solved on a sub-model, the
// answer is tested on the true nonlinear rows, the point moves and the
// sub-model is re-linearised in place until no row is violated, progress
// stalls or a limit is reached. Values and derivatives come from the
// instruction evaluator.
#include "clib/nlp/slpsolve/slp.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/solve_dispatch.h"
#include "clib/base/model_internal.h"
#include "clib/base/solve_services.h"
#include "clib/base/vq_internal.h"
#include "clib/nlp/executenlp/execute.h"
#include "clib/nlp/instruction_list.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

int VQloadData2Inst(Model *model);

SlpModelData::SlpModelData(Model *m) : model(m) {
  const int n = m->nVars, rows = m->nCons;
  // Quadratic terms (the model's quadratic data; the instruction list holds
  // the same terms as code) make their row and columns nonlinear.
  std::vector<std::vector<int>> qrows((size_t)n);
  std::vector<char> qobj((size_t)n, 0);
  for (int k = 0; k < m->nQCnnz && m->paiQCrows; ++k)
    for (int j : {m->paiQCcols1[k], m->paiQCcols2[k]}) {
      if (j < 0 || j >= n) continue;
      if (m->paiQCrows[k] < 0) qobj[(size_t)j] = 1;
      else if (m->paiQCrows[k] < rows) qrows[(size_t)j].push_back(m->paiQCrows[k]);
    }
  beg.assign((size_t)n + 1, 0);
  len.assign((size_t)n, 0);
  for (int j = 0; j < n; ++j) {
    beg[(size_t)j] = (int)rowIdx.size();
    std::vector<int> &q = qrows[(size_t)j];
    std::sort(q.begin(), q.end());
    q.erase(std::unique(q.begin(), q.end()), q.end());
    std::vector<char> seen(q.size(), 0);
    for (int k = 0; k < m->panAcols[j]; ++k) {
      const int i = m->paiArows[m->paiAcols[j] + k];
      const double a = m->padAcoef[m->paiAcols[j] + k];
      const auto it = std::lower_bound(q.begin(), q.end(), i);
      const bool quad = it != q.end() && *it == i;
      if (quad) seen[(size_t)(it - q.begin())] = 1;
      rowIdx.push_back(i);
      coef.push_back(a);
      nl.push_back(a == 0 || quad ? 1 : 0);
    }
    for (size_t t = 0; t < q.size(); ++t)
      if (!seen[t]) {
        rowIdx.push_back(q[t]);
        coef.push_back(0.0);
        nl.push_back(1);
      }
    len[(size_t)j] = (int)rowIdx.size() - beg[(size_t)j];
  }
  beg[(size_t)n] = (int)rowIdx.size();
  rowPos.assign((size_t)rows, -1);
  std::vector<char> nlRow((size_t)rows, 0);
  for (int j = 0; j < n; ++j)
    for (int p = beg[(size_t)j]; p < beg[(size_t)j] + len[(size_t)j]; ++p)
      if (nl[(size_t)p]) {
        nlRow[(size_t)rowIdx[(size_t)p]] = 1;
        if (C.empty() || C.back() != j) C.push_back(j);
      }
  for (int i = 0; i < rows; ++i)
    if (nlRow[(size_t)i]) {
      rowPos[(size_t)i] = (int)R.size();
      R.push_back(i);
    }
  if (m->paiNLPobj && m->nNLPobj > 0) Nf.assign(m->paiNLPobj, m->paiNLPobj + m->nNLPobj);
  for (int j = 0; j < n; ++j)
    if (qobj[(size_t)j]) Nf.push_back(j);
  std::sort(Nf.begin(), Nf.end());
  Nf.erase(std::unique(Nf.begin(), Nf.end()), Nf.end());
  for (int j : C) {
    std::vector<int> rs;
    for (int p = beg[(size_t)j]; p < beg[(size_t)j] + len[(size_t)j]; ++p)
      if (nl[(size_t)p]) rs.push_back(rowIdx[(size_t)p]);
    placeRows.push_back(rs);
  }
}

int SlpModelData::row_value(int r, const double *x, double *g) const {
  return VQFuncalcNLPCode(model, nullptr, r, const_cast<double *>(x), 0, g, 0, nullptr);
}

int SlpModelData::gradient(int r, const double *x, std::vector<int> &vars, std::vector<double> &out) const {
  out.assign(vars.size(), 0.0);
  if (vars.empty()) return 0;
  return VQGradcalcNLPCode(model, nullptr, r, const_cast<double *>(x), model->padL, model->padU, 1, (int)vars.size(),
                           vars.data(), out.data());
}

int SlpModelData::linearise(const double *x0, double *objConst, std::vector<double> &c, std::vector<double> &rhs,
                            std::vector<double> &a) const {
  Model *m = model;
  const int n = m->nVars;
  c.assign(m->padC, m->padC + n);
  *objConst = m->dObjConst;
  if (!Nf.empty()) {
    double f = 0;
    std::vector<int> v = Nf;
    std::vector<double> d;
    if (int rc = row_value(-1, x0, &f)) return rc;
    if (int rc = gradient(-1, x0, v, d)) return rc;
    std::vector<char> inNf((size_t)n, 0);
    double k = f;
    for (size_t t = 0; t < Nf.size(); ++t) {
      inNf[(size_t)Nf[t]] = 1;
      c[(size_t)Nf[t]] = d[t];
      k -= d[t] * x0[Nf[t]];
    }
    // Only the columns whose coefficient the LP keeps carry c_j x0_j.
    for (int j = 0; j < n; ++j)
      if (!inNf[(size_t)j]) k -= m->padC[j] * x0[j];
    *objConst = k;
  }
  rhs.assign(m->padB, m->padB + m->nCons);
  a = coef;
  for (int i : R) {
    double g = 0;
    if (int rc = row_value(i, x0, &g)) return rc;
    double s = -g;
    for (int j = 0; j < n; ++j)
      for (int p = beg[(size_t)j]; p < beg[(size_t)j] + len[(size_t)j]; ++p)
        if (rowIdx[(size_t)p] == i && !nl[(size_t)p]) s += coef[(size_t)p] * x0[j];
    rhs[(size_t)i] = s;
  }
  for (size_t t = 0; t < C.size(); ++t) {
    const int j = C[t];
    for (int p = beg[(size_t)j]; p < beg[(size_t)j] + len[(size_t)j]; ++p) {
      const int i = rowIdx[(size_t)p];
      if (!nl[(size_t)p]) continue;
      std::vector<int> v{j};
      std::vector<double> d;
      if (int rc = gradient(i, x0, v, d)) return rc;
      a[(size_t)p] = d[0];
      rhs[(size_t)i] += d[0] * x0[j];
    }
  }
  return 0;
}

void SlpModelData::check(const double *x, int *nviol, double *worst) const {
  const double eps = vqi_model_dou(model, VQ_DPARAM_NLP_FEASTOL, 1e-6);
  *nviol = 0;
  *worst = 0;
  for (int i : R) {
    double g = 0;
    if (row_value(i, x, &g)) {
      ++*nviol;
      *worst = 1e30;
      continue;
    }
    const char t = model->pszConTypes[i];
    const bool bad = (t == 'L' && g > eps) || (t == 'G' && g < -eps) || (t == 'E' && std::fabs(g) > eps);
    if (bad) {
      ++*nviol;
      *worst = std::max(*worst, std::fabs(g));
    }
  }
}

int slp_check_optimality(Model *m, double a, double b) {
  const double d = vqi_model_dou(m, VQ_DPARAM_NLP_REDGTOL, 1e-7), diff = std::fabs(a - b);
  return diff <= d || diff / std::max({std::fabs(a), std::fabs(b), 1.0}) <= d ? 1 : 0;
}

bool slp_is_mixed(const Model *m) {
  if (m->nSETS > 0 || m->nSC > 0) return true;
  if (!m->pszVarTypes) return false;
  for (int j = 0; j < m->nVars; ++j)
    if (m->pszVarTypes[j] != 'C') return true;
  return false;
}

Model *slp_new_submodel(Model *m, int *err) {
  Model *sub = VQcreateModel(m->env, err);
  if (!sub) return nullptr;
  VQsetModelDouParameter(sub, VQ_DPARAM_SOLVER_TIMLMT, vqi_model_dou(m, VQ_DPARAM_SOLVER_TIMLMT, -1));
  VQsetModelDouParameter(sub, VQ_DPARAM_MIP_TIMLIM, vqi_model_dou(m, VQ_DPARAM_MIP_TIMLIM, -1));
  sub->cbFunc = m->cbFunc;
  sub->cbData = m->cbData;
  VQsetModelIntParameter(sub, VQ_IPARAM_LP_PRINTLEVEL, 0);
  VQsetModelIntParameter(sub, VQ_IPARAM_MIP_PRINTLEVEL, 0);
  VQsetModelIntParameter(sub, VQ_IPARAM_NLP_PRINTLEVEL, 0);
  VQsetModelIntParameter(sub, VQ_IPARAM_NLP_SOLVER, 7);
  sub->pParentModel = m;
  return sub;
}

namespace {

double start_value(double l, double u) {
  const bool lf = l > -1e30, uf = u < 1e30;
  if (lf && uf) return (l + u) / 2;
  if (lf) return l;
  if (uf) return u;
  return 0;
}

// Tangent planes of the rows that the model declares convex or concave
// (its constraint-property list): at x, a convex row of type L or E that x
// violates gets the L row grad.x <= -g(x) + grad.x0, a concave row of type G
// or E the G row. Rows whose evaluation fails are left out.
int add_one_tangent_plane_cut(Model *sub, const SlpModelData &d, const double *x) {
  const Model *m = d.model;
  const ConPropList &cp = m->instrList->conProps;
  const double eps = vqi_model_dou(sub, VQ_DPARAM_NLP_FEASTOL, 1e-6);
  std::vector<int> beg, cols;
  std::vector<double> vals, rhs;
  std::vector<char> types;
  std::vector<double> grad;
  for (int k = 0; k < cp.count; ++k) {
    const ConPropEntry &e = cp.entries[k];
    if (e.row < 0 || e.row >= m->nCons) continue;
    const char t = m->pszConTypes[e.row];
    const bool cvx = (e.prop == 3 || e.prop == 5) && (t == 'L' || t == 'E');
    const bool ccv = (e.prop == 4 || e.prop == 6) && (t == 'G' || t == 'E');
    if (!cvx && !ccv) continue;
    double g = 0;
    if (d.row_value(e.row, x, &g)) continue;
    char type = 0;
    if (cvx && g > eps) type = 'L';
    else if (ccv && g < -eps) type = 'G';
    if (!type) continue;
    std::vector<int> vars(e.members, e.members + e.nMembers);
    if (d.gradient(e.row, x, vars, grad)) continue;
    double b = -g;
    beg.push_back((int)cols.size());
    for (size_t q = 0; q < vars.size(); ++q) {
      cols.push_back(vars[q]);
      vals.push_back(grad[q]);
      b += grad[q] * x[vars[q]];
    }
    types.push_back(type);
    rhs.push_back(b);
  }
  if (types.empty()) return 0;
  beg.push_back((int)cols.size());
  types.push_back(0);
  return VQaddConstraints(sub, (int)rhs.size(), types.data(), nullptr, beg.data(), vals.data(), cols.data(),
                          rhs.data());
}

bool has_cut_candidates(const Model *m) { return m->instrList && m->instrList->conProps.count > 0; }

// With a point, one pass at it; without, six passes along the segment from
// the lower to the upper bound vector. An infinite bound is replaced by the
// start value of that column, so every pass point is finite.
int add_tangent_plane_cuts(Model *sub, const SlpModelData &d, const double *x, const std::vector<double> &x0) {
  if (!has_cut_candidates(d.model)) return 0;
  if (x) return add_one_tangent_plane_cut(sub, d, x);
  const Model *m = d.model;
  const int n = m->nVars;
  std::vector<double> p((size_t)n);
  for (int t = 0; t <= 5; ++t) {
    for (int j = 0; j < n; ++j) {
      const double l = m->padL[j] > -1e30 ? m->padL[j] : x0[(size_t)j];
      const double u = m->padU[j] < 1e30 ? m->padU[j] : x0[(size_t)j];
      p[(size_t)j] = l + (u - l) * t / 5.0;
    }
    if (int rc = add_one_tangent_plane_cut(sub, d, p.data())) return rc;
  }
  return 0;
}

}  // namespace

int slp_add_tangent_plane_cuts(Model *sub, Model *m, const double *x) {
  if (!sub || !m) return 2010;
  if (!has_cut_candidates(m)) return 0;
  SlpModelData d(m);
  std::vector<double> x0((size_t)m->nVars);
  for (int j = 0; j < m->nVars; ++j) x0[(size_t)j] = start_value(m->padL[j], m->padU[j]);
  return add_tangent_plane_cuts(sub, d, x, x0);
}

extern "C" VQ_API int VQoptimizeSLP(pVQmodel model, int *pnStatus) {
  return vqi_api_guard([&]() -> int {
    if (!model) return 2010;
    if (!model->instrList || !model->nInstrLoaded) {
      if (int rc = VQloadData2Inst(model)) return rc;
      if (!model->instrList) return 2033;
    }
    Model *m = model;
    const lt_time t0 = lt_get_cputime();
    auto elapsed = [&] {
      lt_time now = lt_get_cputime();
      return lt_get_dsec(lt_diff_time(&now, const_cast<lt_time *>(&t0)));
    };
    const bool mixed = slp_is_mixed(m);
    const double T = vqi_model_dou(m, VQ_DPARAM_SOLVER_TIMLMT, -1), M = vqi_model_dou(m, VQ_DPARAM_MIP_TIMLIM, -1);
    double tau = T;
    if (mixed) tau = (T > 0 && M > 0) ? std::min(T, M) : (T > 0 ? T : M);
    SlpModelData d(m);
    const int n = m->nVars, rows = m->nCons, sigma = m->nObjSense == -1 ? -1 : 1;
    const InstructionList *il = m->instrList;
    auto prop = [&](const EquationList &l, int i) { return l.rowProp && i < l.nRows ? l.rowProp[i] : 0; };
    bool convex = d.Nf.empty() || (sigma == 1 ? prop(il->objList, 0) == 3 : prop(il->objList, 0) == 4);
    for (int i : d.R) {
      const char t = m->pszConTypes[i];
      const int p = prop(il->conList, i);
      if (t == 'E' || (t == 'L' && p != 3 && p != 5) || (t == 'G' && p != 4 && p != 6)) convex = false;
    }
    std::vector<double> x0((size_t)n);
    for (int j = 0; j < n; ++j)
      x0[(size_t)j] = m->padPrimalStart ? std::min(m->padU[j], std::max(m->padL[j], m->padPrimalStart[j]))
                                        : start_value(m->padL[j], m->padU[j]);
    int err = 0;
    Model *sub = slp_new_submodel(m, &err);
    if (!sub) return err ? err : 2001;
    double k0 = 0;
    std::vector<double> c, rhs, a;
    int rc = d.linearise(x0.data(), &k0, c, rhs, a);
    if (!rc) {
      std::vector<int> beg, len, idx;
      std::vector<double> val;
      for (int j = 0; j < n; ++j) {
        beg.push_back((int)idx.size());
        len.push_back(d.len[(size_t)j]);
        for (int p = d.beg[(size_t)j]; p < d.beg[(size_t)j] + d.len[(size_t)j]; ++p) {
          idx.push_back(d.rowIdx[(size_t)p]);
          val.push_back(a[(size_t)p]);
        }
      }
      beg.push_back((int)idx.size());
      std::vector<char> types(m->pszConTypes, m->pszConTypes + rows);
      types.push_back(0);
      std::vector<double> lo(m->padL, m->padL + n), up(m->padU, m->padU + n);
      rc = VQloadLPData(sub, rows, n, sigma, k0, c.data(), rhs.data(), types.data(), (int)val.size(), beg.data(),
                        len.data(), val.data(), idx.data(), lo.data(), up.data());
      if (!rc && m->pszVarTypes) rc = VQloadVarType(sub, m->pszVarTypes);
      if (!rc && m->nSC > 0) {
        std::vector<double> scu((size_t)m->nSC);
        for (int k = 0; k < m->nSC; ++k) scu[(size_t)k] = m->padU[m->paiSCvars[k]];
        rc = VQloadSemiContData(sub, m->nSC, m->paiSCvars, m->padSCl, scu.data());
      }
    }
    // Initial cuts: a failure here does not end the solve.
    if (!rc) (void)add_tangent_plane_cuts(sub, d, nullptr, x0);
    if (!rc) rc = mixed ? (m->mipsol ? 0 : VQmipallocateSolution(m)) : (m->sol ? 0 : VQallocateSolution(m));
    const bool log = m->logFunc && vqi_model_int(m, VQ_IPARAM_NLP_PRINTLEVEL, 1) > 0;
    double best = sigma * 1e30, zhat = 0, F = 0;
    int stall = 0, prevViol = (int)d.R.size() + 1, viol = 0, lastViol = 0;
    double prevWorst = 1e30, worst = 0;
    bool haveSub = false, stored = false;
    std::vector<double> xhat((size_t)n);
    for (int k = 1; !rc; ++k) {
      ++stall;
      if (tau > 0) {
        if (elapsed() > tau) {
          rc = 2017;
          break;
        }
        VQsetModelDouParameter(sub, mixed ? VQ_DPARAM_MIP_TIMLIM : VQ_DPARAM_SOLVER_TIMLMT, tau - elapsed());
      }
      int st = 0;
      if (mixed) {
        if (haveSub) VQloadMIPVarStartPoint(sub, xhat.data());
        rc = VQsolveMIP(sub, &st);
      } else {
        rc = VQoptimize(sub, VQ_METHOD_FREE, &st);
      }
      if (rc) break;
      bool last = false, gotX = false;
      if (mixed) gotX = sub->mipsol && sub->mipsol->padX && (st == 1 || st == 2 || st == 5 || st == 7 || st == 8);
      else gotX = sub->sol && sub->sol->padX && vqi_status_has_solution(st);
      if (gotX) {
        std::copy(mixed ? sub->mipsol->padX : sub->sol->padX, (mixed ? sub->mipsol->padX : sub->sol->padX) + n,
                  xhat.begin());
        zhat = mixed ? sub->mipsol->dObj : sub->sol->dPobj;
        haveSub = true;
      }
      if (!gotX) {
        viol = rows;
        worst = 1e30;
        last = true;
      } else {
        d.check(xhat.data(), &viol, &worst);
        F = zhat;
        if (!d.Nf.empty()) d.row_value(-1, xhat.data(), &F);
        if (viol == 0) {
          // Compared with the best before it is updated.
          if (sigma * F < sigma * best) stall = 0;
          best = sigma == 1 ? std::min(best, F) : std::max(best, F);
          if (mixed) {
            MIPSolutionRecord *s = m->mipsol;
            std::copy(xhat.begin(), xhat.end(), s->padX);
            s->dObj = F;
            s->dBestBound = zhat;
            s->MIPstatus = st == 2 ? 1 : st;
          } else {
            SolutionRecord *s = m->sol;
            std::copy(xhat.begin(), xhat.end(), s->padX);
            if (s->padDj && sub->sol->padDj) std::copy(sub->sol->padDj, sub->sol->padDj + n, s->padDj);
            if (s->padY && sub->sol->padY) std::copy(sub->sol->padY, sub->sol->padY + rows, s->padY);
            s->dPobj = F;
            s->model_status = s->nSolStatus = st == 2 ? 1 : st;
            int ne = 0;
            if (s->padSlack) VQcalSlacks(m, s->padX, s->padSlack, &ne, 0, 0);
          }
          stored = true;
          last = d.Nf.empty() || slp_check_optimality(m, zhat, F);
          // An unmoved point would repeat the same LP.
          if (!last) x0 = xhat;
        } else if (viol < prevViol || worst < prevWorst) {
          x0 = xhat;
        } else {
          last = true;
        }
        prevViol = viol;
        prevWorst = worst;
      }
      lastViol = viol;
      if ((n > 0 && k >= n) || stall >= 5) last = true;
      if (!last) {
        rc = d.linearise(x0.data(), &k0, c, rhs, a);
        if (!rc && !d.Nf.empty()) {
          rc = VQmodifyObjConstant(sub, k0);
          std::vector<int> cols = d.Nf;
          std::vector<double> cv;
          for (int j : cols) cv.push_back(c[(size_t)j]);
          if (!rc) rc = VQmodifyObjective(sub, (int)cols.size(), cols.data(), cv.data());
        }
        if (!rc && !d.R.empty()) {
          std::vector<int> rr = d.R;
          std::vector<double> rv;
          for (int i : rr) rv.push_back(rhs[(size_t)i]);
          rc = VQmodifyRHS(sub, (int)rr.size(), rr.data(), rv.data());
        }
        for (size_t t = 0; t < d.C.size() && !rc; ++t) {
          const int j = d.C[t];
          std::vector<int> rr;
          std::vector<double> vv;
          for (int p = d.beg[(size_t)j]; p < d.beg[(size_t)j] + d.len[(size_t)j]; ++p) {
            if (!d.nl[(size_t)p]) continue;
            rr.push_back(d.rowIdx[(size_t)p]);
            vv.push_back(a[(size_t)p]);
          }
          rc = VQmodifyAj(sub, j, (int)rr.size(), rr.data(), vv.data());
        }
        if (!rc) rc = add_tangent_plane_cuts(sub, d, x0.data(), x0);
        if (rc) break;
      }
      if (tau >= 0 && elapsed() >= tau) {
        rc = 2017;
        break;
      }
      if (timelapsed(m, t0, 6, 0, tau) < 0) {
        rc = 2023;
        break;
      }
      if (log) {
        if (k == 1) VQlogmod(m, 1, "%6s  %5s  %16s  %16s  %8s\n", "Iter", "nInf", "Objective", "Pinf(sum)", "Time(s)");
        VQlogmod(m, 1, "%6u  %5u  %16.8e  %16.8e  %8.2f\n", (unsigned)k, (unsigned)viol, gotX ? F : zhat, worst,
                 elapsed());
      }
      if (last) break;
    }
    // Wrap-up.
    int status = 12;
    if (mixed && m->mipsol) {
      MIPSolutionRecord *s = m->mipsol;
      if (!d.Nf.empty() && haveSub && stored) {
        s->dBestBound = zhat;
        s->MIPstatus = slp_check_optimality(m, zhat, s->dObj) ? (convex ? 1 : 8) : 5;
      }
      // A stored feasible solution is never reported infeasible.
      if (lastViol > 0 && !stored) s->MIPstatus = 3;
      status = s->MIPstatus;
    } else if (m->sol) {
      SolutionRecord *s = m->sol;
      s->dElapsed = elapsed();
      if (!d.Nf.empty() && haveSub && stored) {
        s->dDobj = zhat;
        s->model_status = s->nSolStatus = slp_check_optimality(m, zhat, s->dPobj) ? (convex ? 1 : 8) : 5;
      }
      if (lastViol > 0 && !stored) s->model_status = s->nSolStatus = 3;
      status = s->model_status;
    }
    if (pnStatus) *pnStatus = status;
    VQdeleteModel(&sub);
    m->nErrorCode = rc;
    return rc;
  });
}
