// Solution install: turns the result a simplex instance holds in internal form
// (scaled, minimisation form, mirrored columns, slack columns, basic values by
// basis position) into the model's solution record in the model's own terms,
// and judges the claimed outcome against the model's bounds and rows.
#include <cmath>
#include <cstdio>

#include "clib/base/model.h"
#include "clib/base/params.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"

namespace {

constexpr double kEps52 = 2.220446049250313e-16;

void set_model_status(Model *model, int status) {
  if (model->sol) model->sol->model_status = status;
  model->nStatus = status;
}

inline bool scaled(const glp *g) { return g->scale != 0 && g->rscale && g->cscale; }

// Relaxes a finite bound of magnitude above 1 by the perturbation tolerance.
inline double relax_lo(double b, double pft) {
  return (pft > 0.0 && b > -1e30 && std::fabs(b) > 1.0) ? b - std::fabs(b) * pft : b;
}
inline double relax_up(double b, double pft) {
  return (pft > 0.0 && b < 1e30 && std::fabs(b) > 1.0) ? b + std::fabs(b) * pft : b;
}

}  // namespace

int compsol(glp *g, const double *xb, double *x) {
  if (!g || !x) return 2010;
  const int nt = g->n + g->m;
  for (int i = 0; i < nt; ++i) {
    int b = g->bpos[i];
    double v;
    if (b >= 0) {
      v = xb ? xb[b] : 0.0;
      if (g->bshift && g->lo[i] > -g->inf) v += g->lo[i];
    } else if (b == BAS_LOWER) {
      v = g->lo[i];
    } else if (b == BAS_UPPER || b == BAS_FIXED) {
      v = g->up[i];
    } else {
      v = 0.0;
    }
    x[i] = v;
  }
  if (scaled(g)) {
    for (int j = 0; j < g->n; ++j) x[j] *= g->cscale[j];
    for (int i = 0; i < g->m; ++i) x[g->n + i] /= g->rscale[i];
  }
  for (int k = 0; k < g->nflip; ++k) {
    int j = g->fliplist[k];
    x[j] = -x[j];
  }
  return 0;
}

int putsolution(Model *model, SolutionRecord *sol, int stat, const double *x, double *y,
                int flag) {
  glp *g = model ? model->glp : nullptr;
  if (!g || !sol || !x || !y) return 2010;
  const int o = (g->sflags & SFLAG_OBJROW) ? 1 : 0;
  const int N = g->n;                       // index of the first slack
  int ncol = g->n - o, nrow = g->m - o;     // the model's columns and rows
  if (ncol > model->nVars) ncol = model->nVars;
  if (nrow > model->nCons) nrow = model->nCons;
  if (ncol < 0) ncol = 0;
  if (nrow < 0) nrow = 0;
  const double pft = model->SplexPam ? model->SplexPam->solver_pert_feastol : 0.0;
  const double sense = g->objsense == -1 ? -1.0 : 1.0;
  const double reps = g->reps, ceps = g->ceps;
  const bool sc = scaled(g);
  const double oscal = g->oscal != 0.0 ? g->oscal : 1.0;
  const char *rtype = model->pszConTypes;
  const double *lb = model->padL, *ub = model->padU, *c = model->padC, *b = model->padB;

  // Statuses and objective values by outcome. With no optimum the objective
  // is the bound of the model's sense: an infeasible model +1e30 when
  // minimised and -1e30 when maximised, an unbounded one the opposite.
  double pobj = g->objval, dobj = g->objval;
  int pst = 12, dst = 12, bst = 14;
  switch (stat) {
    case XSTAT_CONT: pobj = dobj = 1e30; pst = 5; dst = 3; break;
    case XSTAT_OPT: pst = 2; dst = 1; bst = 2; break;
    case XSTAT_INF: pobj = sense * 1e30; dobj = g->dobj; pst = 3; dst = 6; break;
    case XSTAT_INFORUNB: pobj = g->ddfeas; dobj = g->dobj; pst = 6; dst = 3; break;
    case XSTAT_UNB: pobj = -sense * 1e30; dobj = sol->dDobj; pst = 4; dst = 3; break;
    case XSTAT_CUTOFF: pst = 10; dst = 10; break;
    default: break;
  }
  const bool recompute = (stat >= 6 && stat <= 10);
  if (flag && stat == XSTAT_OPT) g->pobj = g->dobj = g->objval;
  if (flag && stat >= 6 && stat <= 9) g->pobj = g->objval;

  // Primal values and column infeasibility against the model's own bounds.
  double pabs = 0.0, prel = 0.0;
  for (int j = 0; j < ncol; ++j) {
    const double xj = x[j];
    if (sol->padX) sol->padX[j] = xj;
    if (!lb || !ub) continue;
    double l = relax_lo(lb[j], pft), u = relax_up(ub[j], pft);
    double v = 0.0, bnd = 0.0;
    if (lb[j] > -1e30 && xj < l) {
      v = l - xj;
      bnd = lb[j];
    } else if (ub[j] < 1e30 && xj > u) {
      v = xj - u;
      bnd = ub[j];
    }
    if (v > 0.0) {
      if (v > pabs) pabs = v;
      double r = v / (std::fabs(bnd) + 1.0);
      if (r > prel) prel = r;
    }
  }

  // A solve stopped by a limit leaves a point that need not be optimal; its
  // objective is the one of the installed point, in the model's own terms.
  if (stat >= XSTAT_ITERLIM && stat <= XSTAT_CTRLC && c) {
    double v = model->dObjConst;
    for (int j = 0; j < ncol; ++j) v += c[j] * x[j];
    pobj = v;
  }

  // Duals.
  double dacc = model->dObjConst;
  for (int i = 0; i < nrow; ++i) {
    const bool grow = rtype && rtype[i] == 'G';
    if (g->usedual && grow) y[N + i] = -y[N + i];
    double d = y[N + i];
    if (sc) d *= g->rscale[i];
    d /= oscal;
    if (sense < 0) d = -d;
    if (sol->padY) sol->padY[i] = d;
    if (recompute && b) dacc += b[i] * d;
  }

  // Slacks and row infeasibility.
  for (int i = 0; i < nrow; ++i) {
    const char t = rtype ? rtype[i] : 'L';
    double s = x[N + i];
    if (t == 'G') s = -s;
    if (sol->padSlack) sol->padSlack[i] = s;
    double v = 0.0;
    if (t == 'G' && s > 0.0) v = s;
    else if (t == 'L' && s < 0.0) v = -s;
    else if (t == 'E') v = std::fabs(s);
    if (v > 0.0 && b && pft > 0.0 && std::fabs(b[i]) > 1.0) {
      v -= std::fabs(b[i]) * pft;
      if (v < 0.0) v = 0.0;
    }
    if (v > pabs) pabs = v;
    if (v > prel) prel = v;
  }
  if (flag) {
    g->ppfeas = pabs;
    g->pinf_rel = prel;
  }
  VQlogmod(model, g->prtfg > 0, "\nputsolution: prim infeas: max: %.8e, relmax= %.8e", pabs,
           prel);

  // Reduced costs and column statuses; column dual infeasibility.
  int nbas = 0, nfreebas = 0, nfixedbas = 0, nmoved = 0;
  double dabs = 0.0, drel = 0.0;
  for (int j = 0; j < g->n; ++j) {
    const svcol &cj = g->col[j];
    double d = g->cost[j];
    for (int k = 0; k < cj.len; ++k) d -= cj.val[k] * y[N + cj.ind[k]];
    d /= (sc ? g->cscale[j] : 1.0) * oscal;
    const bool flip = g->flipped && g->flipped[j];
    if (flip) d = -d;
    int st = g->bpos[j];
    if (st >= 0) {
      ++nbas;
      if (g->lo[j] <= -g->inf && g->up[j] >= g->inf) ++nfreebas;
      if (g->up[j] - g->lo[j] <= kEps52) ++nfixedbas;
    } else if (st == BAS_LOWER || st == BAS_UPPER) {
      if (flip) st = (st == BAS_LOWER) ? BAS_UPPER : BAS_LOWER;
    } else if (st == BAS_FREE || st == BAS_SUPER) {
      st = BAS_FREE;
    } else if (st == BAS_FIXED) {
      st = d >= 0.0 ? BAS_LOWER : BAS_UPPER;
    }
    if (j >= ncol) continue;  // the objective column is not the model's

    if (lb && ub) {
      const bool flo = lb[j] > -1e30, fup = ub[j] < 1e30;
      double v = 0.0;
      if (flo && fup) {
        if (st >= 0 && d != 0.0) v = std::fabs(d);
        else if (st == BAS_LOWER && d < 0.0) v = -d;
        else if (st == BAS_UPPER && d > 0.0) v = d;
        if (stat == XSTAT_CUTOFF && st == BAS_LOWER && d < -ceps) {
          st = BAS_UPPER;
          double delta = d * (ub[j] - lb[j]) * sense;
          pobj += delta;
          dobj += delta;
          ++nmoved;
        } else if (stat == XSTAT_CUTOFF && st == BAS_UPPER && d > ceps) {
          st = BAS_LOWER;
          double delta = d * (ub[j] - lb[j]) * sense;
          pobj -= delta;
          dobj -= delta;
          ++nmoved;
        }
      } else if (flo) {
        if (d < 0.0) v = -d;
      } else if (fup) {
        if (d > 0.0) v = d;
      } else if (d != 0.0) {
        v = std::fabs(d);
      }
      const double cj0 = c ? std::fabs(c[j]) : 0.0;
      if (v > 0.0 && pft > 0.0 && cj0 > 1.0) {
        v -= cj0 * pft;
        if (v < 0.0) v = 0.0;
      }
      if (v > dabs) dabs = v;
      if (v / (cj0 + 1.0) > drel) drel = v / (cj0 + 1.0);
    }
    if (sense < 0) d = -d;
    if (recompute && lb && ub) {
      if (st == BAS_LOWER) dacc += lb[j] * d;
      else if (st == BAS_UPPER) dacc += ub[j] * d;
    }
    if (sol->padDj) sol->padDj[j] = d;
    if (sol->panColBasis) sol->panColBasis[j] = st;
  }

  // Row statuses.
  int rc = 0;
  for (int i = 0; i < g->m && rc == 0; ++i) {
    int st = g->bpos[N + i];
    if (st >= 0) ++nbas;
    if (i >= nrow) continue;
    const char t = rtype ? rtype[i] : 'L';
    double yn = sol->padY ? sol->padY[i] : 0.0;
    if (sense < 0) yn = -yn;
    if (t == 'G') yn = -yn;
    double v = 0.0;
    int rs;
    if (st >= 0) {
      rs = st;
      v = std::fabs(yn);
    } else if (st == BAS_LOWER || st == BAS_FIXED) {
      rs = BAS_LOWER;
      if (st == BAS_LOWER && t != 'E' && yn > 0.0) v = yn;
    } else if (st == BAS_UPPER) {
      rs = BAS_LOWER;
      if (t != 'E') {
        if (stat < 6) rc = 2015;
        else if (yn < 0.0) v = -yn;
      }
    } else if (st == BAS_FREE || st == BAS_SUPER) {
      rs = BAS_LOWER;
      if (t != 'N' && stat > 5) rc = 2015;
    } else {
      rs = BAS_LOWER;
      rc = 2015;
    }
    if (rc) break;
    const double bi = b ? std::fabs(b[i]) : 0.0;
    if (v > 0.0 && pft > 0.0 && bi > 1.0) {
      v -= bi * pft;
      if (v < 0.0) v = 0.0;
    }
    if (v > dabs) dabs = v;
    if (v / (bi + 1.0) > drel) drel = v / (bi + 1.0);
    if (sol->panRowBasis) sol->panRowBasis[i] = rs;
  }

  if (flag) {
    g->ddfeas = dabs;
    g->dinf_rel = drel;
  }
  if (g->prtfg > 0) {
    VQlogmod(model, 1, "\nputsolution: dual infeas: max: %.8e, relmax= %.8e", dabs, drel);
    VQlogmod(model, 1, "\nputsolution: nfreebas: %d: nfixedbas:%d", nfreebas, nfixedbas);
    if (g->objrow_keep && g->m > 0 && g->n > 0)
      VQlogmod(model, 1, "\nputsolution: pi_m=%g, cbas[%d]=%d, rbas[%d]=%d", y[N + g->m - 1],
               g->n - 1, g->bpos[g->n - 1], g->m - 1, g->bhead[g->m - 1]);
    VQlogmod(model, 1, "\nputsolution: pivj_act_max: %d: pivi_act_max:%d", model->colPivots.nTotal,
             model->rowPivots.nTotal);
    std::fflush(stdout);
  }

  sol->dPinf = prel;
  sol->dDinf = dabs;
  if (recompute) dobj = dacc;
  sol->dPobj = pobj;
  sol->dDobj = dobj;
  sol->nSolStatus = pst;
  sol->nDualStatus = dst;
  sol->nBasisStatus = bst;

  if (stat == XSTAT_CUTOFF && sense * dobj < sense * g->cutoffval) {
    model->nErrorCode = 2019;
    sol->nSolStatus = sol->nDualStatus = 12;
  }
  // Crossed internal bounds make a claimed optimum infeasible, whatever
  // presolve did before.
  if (stat == XSTAT_OPT && pabs > 10.0 * reps) {
    bool crossed = false;
    for (int j = 0; j < g->n + g->m && !crossed; ++j)
      crossed = g->lo[j] > g->up[j] + 10.0 * reps;
    if (crossed) {
      sol->dPobj = sense * 1e30;
      set_model_status(model, 3);
      sol->nSolStatus = sol->nDualStatus = 3;
    }
  }
  if (nmoved && sense * sol->dPobj < sense * g->cutoffval) {
    model->nErrorCode = 2019;
    sol->nSolStatus = sol->nDualStatus = 12;
  }
  if (rc) return rc;
  return nbas != g->m ? 2015 : 0;
}

int vqi_spx_install_sol(glp *g, Model *model) {
  if (!g) return 2010;
  int code = 0, mstatus = -1;
  bool put = false, fill = false;
  switch (g->stat) {
    case XSTAT_CONT: mstatus = 14; fill = true; break;
    case XSTAT_OPT: mstatus = 2; put = fill = true; break;
    case XSTAT_INF: mstatus = 3; put = fill = true; break;
    case XSTAT_INFORUNB: mstatus = 6; put = fill = true; break;
    case XSTAT_UNB: mstatus = 4; put = fill = true; break;
    case XSTAT_ITERLIM: mstatus = 14; code = 2016; put = true; break;
    case XSTAT_TIMELIM: mstatus = 14; code = 2017; put = true; break;
    case XSTAT_CTRLC: mstatus = 14; code = 2023; break;
    case XSTAT_CUTOFF: mstatus = 10; put = fill = true; break;
    default:
      if (model)
        VQlogmod(model, 1, "\nWarning: Unexpected LP status %d in %s", g->stat,
                 "vqi_spx_install_sol");
      return 2015;
  }
  if (!model) {
    if (fill && g->xfull) compsol(g, g->xb, g->xfull);
    return code;
  }
  if (g->xfull) compsol(g, g->xb, g->xfull);
  if (!model->sol) {
    int rc = VQallocateSolution(model);
    if (rc) return rc;
  }
  set_model_status(model, mstatus);
  model->sol->dSimplexIters = g->iter0 + g->iter;
  if (put && g->xfull) {
    int rc = putsolution(model, model->sol, g->stat, g->xfull, g->dj, 1);
    if (model->nErrorCode == 2019) return 2019;
    if (rc && code == 0) return rc;  // an inconsistent basis is not a clean success
    return code;
  }
  model->sol->nSolStatus = 14;
  if (model->SplexPam) model->SplexPam->nosol = 1;
  return code;
}
