// Post-solve services of a MIP solution: duals, reduced costs and a basis
// from the continuous problem with the integers fixed at their MIP values; a
// rounded point with an optional re-solve of the continuous part; the row
// slacks of the MIP solution; groups of identical columns. Every service
// leaves the model as it found it: bounds, parameters and solution records
// are put back on every path.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "bnb/bandb_pam.h"
#include "bnb/mip_solve.h"
#include "clib/base/model.h"
#include "clib/base/model_services.h"
#include "clib/base/params.h"
#include "clib/base/solve_services.h"
#include "clib/base/vq_internal.h"
#include "clib/nlp/nlp_pam.h"
#include "clib/simplex/splex_pam.h"
#include "pnplib/mip_pre.h"
#include "varko.h"

namespace {

bool mip_available(const Model *m) {
  return m->mipsol && m->mipsol->padX &&
         (m->mipsol->MIPstatus == 1 || m->mipsol->MIPstatus == 5 || m->mipsol->MIPstatus == 8);
}

bool nonlinear_for(const Model *m, bool with_cones) {
  return m->nQCnnz > 0 || m->nNLPnnz > 0 || m->nNLPobj > 0 || m->nInstrLoaded || (with_cones && m->nCones > 0);
}

// Column bounds changed for a re-solve, put back by restore().
struct BoundChanges {
  Model *m;
  std::vector<int> cols;
  std::vector<double> lo, up;  // former bounds
  void set(int j, double l, double u) {
    cols.push_back(j);
    lo.push_back(m->padL[j]);
    up.push_back(m->padU[j]);
    m->padL[j] = l;
    m->padU[j] = u;
  }
  void apply() {
    // Write through the modifiers so that derived solver data is discarded.
    std::vector<double> l(cols.size()), u(cols.size());
    for (size_t k = 0; k < cols.size(); ++k) {
      l[k] = m->padL[cols[k]];
      u[k] = m->padU[cols[k]];
      m->padL[cols[k]] = lo[k];
      m->padU[cols[k]] = up[k];
    }
    if (!cols.empty()) {
      VQmodifyLowerBounds(m, static_cast<int>(cols.size()), cols.data(), l.data());
      VQmodifyUpperBounds(m, static_cast<int>(cols.size()), cols.data(), u.data());
    }
  }
  void restore() {
    if (cols.empty()) return;
    VQmodifyLowerBounds(m, static_cast<int>(cols.size()), cols.data(), lo.data());
    VQmodifyUpperBounds(m, static_cast<int>(cols.size()), cols.data(), up.data());
    cols.clear();
  }
};

// Fixes the integer columns at the point x.
void fix_ints(Model *m, const double *x, bool curved, BoundChanges &bc) {
  const double t = m->BandBPam->mip_inttol, ft = m->BandBPam->feas_tol;
  for (int j = 0; j < m->nVars; ++j) {
    if (!m->pszVarTypes || m->pszVarTypes[j] == 'C') continue;
    const double l = m->padL[j], u = m->padU[j], v = x[j];
    double nl, nu;
    if (curved) {
      const double k = std::trunc(v + t);
      nl = std::max(l, std::min(k - t, v));
      nu = std::min(u, std::max(v, k + t));
    } else {
      const double k = std::copysign(std::trunc(std::fabs(v) + t), v);
      if (std::fabs(std::fabs(v) - std::fabs(k)) < ft) {
        nl = nu = k;
      } else {
        nl = std::min(v, k);
        nu = std::max(v, k);
      }
      nl = std::min(std::max(nl, l), u);
      nu = std::min(std::max(nu, l), u);
    }
    bc.set(j, nl, nu);
  }
}

// Fixes set members and semicontinuous columns at the MIP solution.
void fix_sets(Model *m, const double *x, BoundChanges &bc) {
  const double ft = m->BandBPam->feas_tol;
  auto cont = [&](int j) { return !m->pszVarTypes || m->pszVarTypes[j] == 'C'; };
  for (int s = 0; s < m->nSETS; ++s) {
    if (m->paiSETSoff && m->paiSETSoff[s]) continue;
    const int type = m->pszSETStype[s], n = m->panSETScnt[s];
    const int *mem = m->paiSETScols + m->paiSETSbegcol[s];
    for (int i = 0; i < n; ++i) {
      const int j = mem[i];
      if (!cont(j)) continue;
      if (type == 3) {
        const double v = x[j] >= 0.5 ? 1.0 : 0.0;
        bc.set(j, v, v);
      } else if ((type != 2 || n > 2) && std::fabs(x[j]) < ft) {
        bc.set(j, m->padL[j], 0.0);
      }
    }
  }
  for (int k = 0; k < m->nSC; ++k) {
    const int j = m->paiSCvars[k];
    const double s = m->padSCl[k];
    if (!(s > 0)) continue;
    if (x[j] < s - ft)
      bc.set(j, 0.0, 0.0);
    else
      bc.set(j, s, m->padU[j]);
  }
}

// Parameter blocks and solution records set aside for a re-solve.
struct ResolveFrame {
  Model *m;
  SplexPam lp;
  SolverPam common;
  NLPPam nlp;
  SolutionRecord *sol;
  MIPSolutionRecord *mipsol;
  explicit ResolveFrame(Model *model)
      : m(model), lp(*model->SplexPam), common(*model->SolverPam), nlp(*model->NLPPam), sol(model->sol),
        mipsol(model->mipsol) {
    m->sol = nullptr;
    m->mipsol = nullptr;
    VQfreeSolverMemory(m);
  }
  ~ResolveFrame() {
    *m->SplexPam = lp;
    *m->SolverPam = common;
    *m->NLPPam = nlp;
    VQdeleteSolution(&m->sol);
    m->sol = sol;
    VQmipdeleteSolution(&m->mipsol);
    m->mipsol = mipsol;
    VQfreeSolverMemory(m);
  }
};

// Solves the continuous problem; returns the code that counts (0 or 2019
// completed) and the status; *tol receives the feasibility tolerance in force.
int resolve(Model *m, bool curved, int *status, double *tol) {
  int st = 0, rc;
  *tol = m->SplexPam->solver_feastol;
  if (!curved) {
    const int top = m->BandBPam->mip_topopt;
    rc = VQoptimize(m, top, &st);
    if (st == 3 || st == 4 || st == 11 || st == 6) {
      if (st == 6)
        m->SplexPam->lp_prelevel = 0;
      else
        VQsetModelIntParameter(m, VQ_IPARAM_LP_SCALE, 0);
      m->SplexPam->solver_feastol = std::fmin(1e-5, 10 * m->SplexPam->solver_feastol);
      *tol = m->SplexPam->solver_feastol;
      rc = VQoptimize(m, top, &st);
      if (st == 3 || st == 4 || st == 11) rc = VQoptimize(m, top == 0 ? 2 : 0, &st);
    }
  } else {
    rc = VQoptimize(m, 3, &st);
    if (rc || st == 3 || st == 4 || st == 6) {
      m->NLPPam->print_level = 0;
      rc = VQoptimize(m, 4, &st);
    }
  }
  *status = st;
  return rc;
}

}  // namespace

extern "C" {

VQ_API int VQgetDualMIPsolution(pVQmodel model, double *padPrimal, double *padDual, double *padRedcosts,
                                int *panCstatus, int *panRstatus) {
  return vqi_api_guard([&]() -> int {
    if (!model) return 2010;
    Model *m = model;
    const int print = vqi_mip_print_level(m);
    VQlogmod(m, print > 0,
             "\nComputing a dual MIP solution by resolving the model with\ninteger variables fixed at their optimal MIP values.");
    if (!mip_available(m)) return 2009;
    const int n = m->nVars, nr = m->nCons;
    std::vector<double> x(m->mipsol->padX, m->mipsol->padX + n), y(static_cast<size_t>(nr)), dj(static_cast<size_t>(n)),
        slack(static_cast<size_t>(nr) + 1);
    std::vector<int> cs(static_cast<size_t>(n)), rs(static_cast<size_t>(nr));
    const bool curved = nonlinear_for(m, true);
    int rc, st = 0;
    double tol = 1e-7;
    bool read = false;
    BoundChanges bc{m, {}, {}, {}};
    {
      ResolveFrame frame(m);
      const int saved_marker = m->SplexPam->in_dual;
      m->SplexPam->in_dual = 1;
      fix_ints(m, x.data(), curved, bc);
      fix_sets(m, x.data(), bc);
      bc.apply();
      VQsetModelIntParameter(m, VQ_IPARAM_DECOMPOSITION_TYPE, 1);
      VQlogmod(m, print > 0, "\nOptimizing the restricted LP for dual values...");
      rc = resolve(m, curved, &st, &tol);
      if (rc == 0 || rc == 2019) {
        if (st == 1 || st == 5 || st == 7 || st == 8 || st == 2) {
          rc = 0;
          VQgetPrimalSolution(m, x.data());
          VQgetReducedCosts(m, dj.data());
          VQgetDualSolution(m, y.data());
          VQgetSlacks(m, slack.data());
          const bool no_basis = !m->sol || m->sol->nBasisStatus == 13 || VQgetBasis(m, cs.data(), rs.data()) != 0;
          std::vector<int> fixed_at(static_cast<size_t>(n), -1);
          for (size_t k = 0; k < bc.cols.size(); ++k) fixed_at[bc.cols[k]] = static_cast<int>(k);
          auto former_status = [&](int j) {
            const double lo = fixed_at[j] >= 0 ? bc.lo[fixed_at[j]] : m->padL[j];
            const double up = fixed_at[j] >= 0 ? bc.up[fixed_at[j]] : m->padU[j];
            if (std::fabs(x[j] - lo) <= tol) return -1;
            if (std::fabs(x[j] - up) <= tol) return -2;
            return -4;
          };
          if (no_basis) {
            for (int j = 0; j < n; ++j) cs[j] = former_status(j);
            for (int i = 0; i < nr; ++i) {
              const char t = m->pszConTypes[i];
              rs[i] = t == 'G' ? (slack[i] < -tol ? -4 : -1) : t == 'L' ? (slack[i] > tol ? -4 : -1) : -1;
            }
          } else {
            for (int j = 0; j < n; ++j)
              if (fixed_at[j] >= 0 && cs[j] < 0) cs[j] = former_status(j);
          }
          read = true;
        } else if (st == 10) {
          rc = 0;
        } else {
          rc = 2019;
        }
      }
      m->SplexPam->in_dual = saved_marker;
      bc.restore();
    }
    if (read) {
      if (padPrimal) std::copy(x.begin(), x.end(), padPrimal);
      if (padDual) std::copy(y.begin(), y.end(), padDual);
      if (padRedcosts) std::copy(dj.begin(), dj.end(), padRedcosts);
      if (panCstatus) std::copy(cs.begin(), cs.end(), panCstatus);
      if (panRstatus) std::copy(rs.begin(), rs.end(), panRstatus);
    }
    VQlogmod(m, print > 0, "\nComputation of dual MIP solution %s (%d)\n", rc ? "FAILED" : "SUCCEEDED", rc);
    return rc;
  });
}

VQ_API int VQgetRoundMIPsolution(pVQmodel model, double *padX, double *padXround, double *pdObjRound,
                                 double *pdPfeasRound, int *pnStatus, int nResolve) {
  return vqi_api_guard([&]() -> int {
    if (!model) return 2010;
    Model *m = model;
    if (pnStatus) *pnStatus = 5;
    const double *src = padX;
    if (!src) {
      if (!mip_available(m)) return 2009;
      src = m->mipsol->padX;
    }
    const int n = m->nVars;
    std::vector<double> xr(static_cast<size_t>(n));
    double vio = 0, obj = 0;
    int slack_err = 0;
    int rc = 0;
    int r = mip_cal_round_feas_model(m, src, xr.data(), &vio, &obj, &slack_err);
    int st = 5;
    if (r < 0) {
      rc = 2001;
    } else if (r == 0) {
      st = 11;
      rc = 2019;
    }
    if (!rc) {
      if (pdObjRound) *pdObjRound = obj;
      if (pdPfeasRound) *pdPfeasRound = vio;
    }
    if (!rc && nResolve) {
      const bool curved = nonlinear_for(m, false);
      BoundChanges bc{m, {}, {}, {}};
      {
        ResolveFrame frame(m);
        fix_ints(m, xr.data(), curved, bc);
        bc.apply();
        double tol = 0;
        int rrc = resolve(m, curved, &st, &tol);
        if (rrc == 0 || rrc == 2019) {
          if (st == 1 || st == 2 || st == 5 || st == 7 || st == 8) {
            VQgetPrimalSolution(m, xr.data());
            rc = 0;
          } else if (st != 10) {
            rc = 2019;
          }
        } else {
          rc = rrc;
        }
        bc.restore();
      }
      if (pnStatus && (rc == 0 || rc == 2019)) *pnStatus = st;
      if (!rc) {
        int nerr = 0;
        obj = VQcalObjective(m, xr.data(), &nerr);
        std::vector<double> slacks(static_cast<size_t>(m->nCons) + 1);
        if (m->nCons > 0 && VQcalSlacks(m, xr.data(), slacks.data(), &nerr, 0, 0) == 0)
          vio = mip_slack_violation(m, slacks.data());
        if (pdObjRound) *pdObjRound = obj;
        if (pdPfeasRound) *pdPfeasRound = vio;
      }
    } else if (pnStatus && rc == 2019) {
      *pnStatus = st;
    }
    if (padXround && rc != 2001) std::copy(xr.begin(), xr.end(), padXround);
    const int print = vqi_mip_print_level(m);
    if (print != 0) {
      VQlogmod(m, 1, "\nMIP solution with integers rounded to the nearest integer (useOpti:%d)", nResolve);
      if (pnStatus) VQlogmod(m, 1, "\n Status (R)      = %u ", *pnStatus);
      VQlogmod(m, 1, "\n Objective (R)   = %f ", obj);
      VQlogmod(m, 1, "\n Primal inf. (R) = %.2e", vio);
      if (rc) VQlogmod(m, 1, "\n Warning: Rounding MIP solution returned error:%d", rc);
    }
    return rc;
  });
}

VQ_API int VQgetMIPSlacks(pVQmodel model, double *padSlacks) {
  return vqi_api_guard([&]() -> int {
    if (!model || !padSlacks) return 2010;
    if (!mip_available(model)) return 2009;
    std::vector<double> s(static_cast<size_t>(model->nCons) + 1);
    int nerr = 0;
    int rc = VQcalSlacks(model, model->mipsol->padX, s.data(), &nerr, 0, 0);
    // The evaluation's error is reported rather than hidden behind success.
    if (rc) return rc;
    if (nerr) return 2019;
    std::copy(s.begin(), s.begin() + model->nCons, padSlacks);
    return 0;
  });
}

VQ_API int VQgetDuplicateColumns(pVQmodel model, int nCheckVals, int *pnSets, int *paiSetsBeg, int *paiCols) {
  return vqi_api_guard([&]() -> int {
    if (!model || !pnSets) return 2010;
    *pnSets = 0;
    if (model->nStatus == 13) return 2031;
    // Columns grouped by their nonzero pattern (and values when asked).
    auto key_of = [&](int j) {
      const int b = model->paiAcols[j], l = model->panAcols[j];
      std::vector<std::pair<int, double>> e;
      for (int k = 0; k < l; ++k) e.push_back({model->paiArows[b + k], model->padAcoef[b + k]});
      std::sort(e.begin(), e.end());
      std::vector<double> key;
      for (auto &p : e) {
        key.push_back(p.first);
        if (nCheckVals) key.push_back(std::round(p.second * 1e10) / 1e10);
      }
      return key;
    };
    std::map<std::vector<double>, std::vector<int>> groups;
    std::vector<int> order;
    for (int j = 0; j < model->nVars; ++j) {
      if (model->panAcols[j] == 0) continue;
      auto &g = groups[key_of(j)];
      if (g.empty()) order.push_back(j);
      g.push_back(j);
    }
    int count = 0, len = 0;
    if (paiSetsBeg) paiSetsBeg[0] = 0;
    for (int head : order) {
      const std::vector<int> &g = groups[key_of(head)];
      if (g.size() < 2) continue;
      for (int j : g) {
        if (paiCols) paiCols[len] = j;
        ++len;
      }
      ++count;
      if (paiSetsBeg) paiSetsBeg[count] = len;
    }
    *pnSets = count;
    return 0;
  });
}

}  // extern "C"
