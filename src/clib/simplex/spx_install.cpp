// Solution install: turns the result a simplex instance holds in internal form
// (scaled, minimisation form, mirrored columns, slack columns, basic values by
// basis position) into the model's solution record in the model's own terms,
// and judges the claimed outcome against the model's bounds and rows.
#include <algorithm>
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

namespace {

// The work of one solution install: the model's own arrays, the instance's
// scaling and sense, and the measures gathered on the way.
struct Install {
  Model *model;
  glp *g;
  SolutionRecord *sol;
  int stat;
  const double *x;
  double *y;
  int flag;
  int N = 0;  // index of the first slack
  int ncol = 0, nrow = 0;  // the model's columns and rows
  double pft = 0.0, sense = 1.0, oscal = 1.0;
  bool sc = false, recompute = false;
  const char *rtype = nullptr;
  const double *lb = nullptr, *ub = nullptr, *c = nullptr, *b = nullptr;
  // Outcome.
  double pobj = 0.0, dobj = 0.0;
  int pst = 12, dst = 12, bst = 14;
  // Measures.
  double pabs = 0.0, prel = 0.0, dabs = 0.0, drel = 0.0, dacc = 0.0;
  int nbas = 0, nfreebas = 0, nfixedbas = 0, nmoved = 0;
};

// Statuses and objective values by outcome. With no optimum the objective
// is the bound of the model's sense: an infeasible model +1e30 when
// minimised and -1e30 when maximised, an unbounded one the opposite.
void outcome_statuses(Install &t) {
  glp *g = t.g;
  t.pobj = t.dobj = g->objval;
  switch (t.stat) {
    case XSTAT_CONT: t.pobj = t.dobj = 1e30; t.pst = 5; t.dst = 3; break;
    case XSTAT_OPT: t.pst = 2; t.dst = 1; t.bst = 2; break;
    case XSTAT_INF: t.pobj = t.sense * 1e30; t.dobj = g->dobj; t.pst = 3; t.dst = 6; break;
    case XSTAT_INFORUNB: t.pobj = g->ddfeas; t.dobj = g->dobj; t.pst = 6; t.dst = 3; break;
    case XSTAT_UNB: t.pobj = -t.sense * 1e30; t.dobj = t.sol->dDobj; t.pst = 4; t.dst = 3; break;
    case XSTAT_CUTOFF: t.pst = 10; t.dst = 10; break;
    default: break;
  }
  t.recompute = (t.stat >= 6 && t.stat <= 10);
  if (t.flag && t.stat == XSTAT_OPT) g->pobj = g->dobj = g->objval;
  if (t.flag && t.stat >= 6 && t.stat <= 9) g->pobj = g->objval;
}

// Primal values, slacks and their infeasibility against the model's own
// bounds and rows; the objective of a point left by a limit.
void primal_measures(Install &t) {
  SolutionRecord *sol = t.sol;
  for (int j = 0; j < t.ncol; ++j) {
    const double xj = t.x[j];
    if (sol->padX) sol->padX[j] = xj;
    if (!t.lb || !t.ub) continue;
    double l = relax_lo(t.lb[j], t.pft), u = relax_up(t.ub[j], t.pft);
    double v = 0.0, bnd = 0.0;
    if (t.lb[j] > -1e30 && xj < l) {
      v = l - xj;
      bnd = t.lb[j];
    } else if (t.ub[j] < 1e30 && xj > u) {
      v = xj - u;
      bnd = t.ub[j];
    }
    if (v > 0.0) {
      if (v > t.pabs) t.pabs = v;
      double r = v / (std::fabs(bnd) + 1.0);
      if (r > t.prel) t.prel = r;
    }
  }

  // A solve stopped by a limit leaves a point that need not be optimal; its
  // objective is the one of the installed point, in the model's own terms.
  if (t.stat >= XSTAT_ITERLIM && t.stat <= XSTAT_CTRLC && t.c) {
    double v = t.model->dObjConst;
    for (int j = 0; j < t.ncol; ++j) v += t.c[j] * t.x[j];
    t.pobj = v;
  }

  for (int i = 0; i < t.nrow; ++i) {
    const char r = t.rtype ? t.rtype[i] : 'L';
    double s = t.x[t.N + i];
    if (r == 'G') s = -s;
    if (sol->padSlack) sol->padSlack[i] = s;
    double v = 0.0;
    if (r == 'G' && s > 0.0) v = s;
    else if (r == 'L' && s < 0.0) v = -s;
    else if (r == 'E') v = std::fabs(s);
    if (v > 0.0 && t.b && t.pft > 0.0 && std::fabs(t.b[i]) > 1.0) {
      v -= std::fabs(t.b[i]) * t.pft;
      if (v < 0.0) v = 0.0;
    }
    if (v > t.pabs) t.pabs = v;
    if (v > t.prel) t.prel = v;
  }
  if (t.flag) {
    t.g->ppfeas = t.pabs;
    t.g->pinf_rel = t.prel;
  }
  VQlogmod(t.model, t.g->prtfg > 0, "\nputsolution: prim infeas: max: %.8e, relmax= %.8e", t.pabs, t.prel);
}

// The model's status of column j from its instance status and its reduced
// cost d (already unflipped); counts basic, free basic and fixed basic
// columns.
int column_status(Install &t, int j, double d) {
  const glp *g = t.g;
  const bool flip = g->flipped && g->flipped[j];
  int st = g->bpos[j];
  if (st >= 0) {
    ++t.nbas;
    if (g->lo[j] <= -g->inf && g->up[j] >= g->inf) ++t.nfreebas;
    if (g->up[j] - g->lo[j] <= kEps52) ++t.nfixedbas;
  } else if (st == BAS_LOWER || st == BAS_UPPER) {
    if (flip) st = (st == BAS_LOWER) ? BAS_UPPER : BAS_LOWER;
  } else if (st == BAS_FREE || st == BAS_SUPER) {
    st = BAS_FREE;
  } else if (st == BAS_FIXED) {
    st = d >= 0.0 ? BAS_LOWER : BAS_UPPER;
  }
  return st;
}

// Duals of the rows, then reduced costs, statuses and dual infeasibility of
// the columns. A cutoff answer moves a boxed column whose reduced cost
// points the wrong way to its other bound and corrects the objectives.
void dual_measures(Install &t) {
  glp *g = t.g;
  SolutionRecord *sol = t.sol;
  const int N = t.N;
  t.dacc = t.model->dObjConst;
  for (int i = 0; i < t.nrow; ++i) {
    const bool grow = t.rtype && t.rtype[i] == 'G';
    if (g->usedual && grow) t.y[N + i] = -t.y[N + i];
    double d = t.y[N + i];
    if (t.sc) d *= g->rscale[i];
    d /= t.oscal;
    if (t.sense < 0) d = -d;
    if (sol->padY) sol->padY[i] = d;
    if (t.recompute && t.b) t.dacc += t.b[i] * d;
  }

  for (int j = 0; j < g->n; ++j) {
    const svcol &cj = g->col[j];
    double d = g->cost[j];
    for (int k = 0; k < cj.len; ++k) d -= cj.val[k] * t.y[N + cj.ind[k]];
    d /= (t.sc ? g->cscale[j] : 1.0) * t.oscal;
    if (g->flipped && g->flipped[j]) d = -d;
    int st = column_status(t, j, d);
    if (j >= t.ncol) continue;  // the objective column is not the model's

    if (t.lb && t.ub) {
      const double l = t.lb[j], u = t.ub[j];
      const bool flo = l > -1e30, fup = u < 1e30;
      double v = 0.0;
      if (flo && fup) {
        if (st >= 0 && d != 0.0) v = std::fabs(d);
        else if (st == BAS_LOWER && d < 0.0) v = -d;
        else if (st == BAS_UPPER && d > 0.0) v = d;
        if (t.stat == XSTAT_CUTOFF && st == BAS_LOWER && d < -g->ceps) {
          st = BAS_UPPER;
          double delta = d * (u - l) * t.sense;
          t.pobj += delta;
          t.dobj += delta;
          ++t.nmoved;
        } else if (t.stat == XSTAT_CUTOFF && st == BAS_UPPER && d > g->ceps) {
          st = BAS_LOWER;
          double delta = d * (u - l) * t.sense;
          t.pobj -= delta;
          t.dobj -= delta;
          ++t.nmoved;
        }
      } else if (flo) {
        if (d < 0.0) v = -d;
      } else if (fup) {
        if (d > 0.0) v = d;
      } else if (d != 0.0) {
        v = std::fabs(d);
      }
      const double cj0 = t.c ? std::fabs(t.c[j]) : 0.0;
      if (v > 0.0 && t.pft > 0.0 && cj0 > 1.0) {
        v -= cj0 * t.pft;
        if (v < 0.0) v = 0.0;
      }
      if (v > t.dabs) t.dabs = v;
      if (v / (cj0 + 1.0) > t.drel) t.drel = v / (cj0 + 1.0);
    }
    if (t.sense < 0) d = -d;
    if (t.recompute && t.lb && t.ub) {
      if (st == BAS_LOWER) t.dacc += t.lb[j] * d;
      else if (st == BAS_UPPER) t.dacc += t.ub[j] * d;
    }
    if (sol->padDj) sol->padDj[j] = d;
    if (sol->panColBasis) sol->panColBasis[j] = st;
  }
}

// Statuses of the rows and the dual infeasibility of their duals. 2015 for
// a status a row cannot have at this outcome.
int row_statuses(Install &t) {
  glp *g = t.g;
  SolutionRecord *sol = t.sol;
  int rc = 0;
  for (int i = 0; i < g->m && rc == 0; ++i) {
    int st = g->bpos[t.N + i];
    if (st >= 0) ++t.nbas;
    if (i >= t.nrow) continue;
    const char r = t.rtype ? t.rtype[i] : 'L';
    double yn = sol->padY ? sol->padY[i] : 0.0;
    if (t.sense < 0) yn = -yn;
    if (r == 'G') yn = -yn;
    double v = 0.0;
    int rs;
    if (st >= 0) {
      rs = st;
      v = std::fabs(yn);
    } else if (st == BAS_LOWER || st == BAS_FIXED) {
      rs = BAS_LOWER;
      if (st == BAS_LOWER && r != 'E' && yn > 0.0) v = yn;
    } else if (st == BAS_UPPER) {
      rs = BAS_LOWER;
      if (r != 'E') {
        if (t.stat < 6) rc = 2015;
        else if (yn < 0.0) v = -yn;
      }
    } else if (st == BAS_FREE || st == BAS_SUPER) {
      rs = BAS_LOWER;
      if (r != 'N' && t.stat > 5) rc = 2015;
    } else {
      rs = BAS_LOWER;
      rc = 2015;
    }
    if (rc) break;
    const double bi = t.b ? std::fabs(t.b[i]) : 0.0;
    if (v > 0.0 && t.pft > 0.0 && bi > 1.0) {
      v -= bi * t.pft;
      if (v < 0.0) v = 0.0;
    }
    if (v > t.dabs) t.dabs = v;
    if (v / (bi + 1.0) > t.drel) t.drel = v / (bi + 1.0);
    if (sol->panRowBasis) sol->panRowBasis[i] = rs;
  }
  if (t.flag) {
    g->ddfeas = t.dabs;
    g->dinf_rel = t.drel;
  }
  return rc;
}

void log_measures(const Install &t) {
  const glp *g = t.g;
  Model *model = t.model;
  if (g->prtfg <= 0) return;
  VQlogmod(model, 1, "\nputsolution: dual infeas: max: %.8e, relmax= %.8e", t.dabs, t.drel);
  VQlogmod(model, 1, "\nputsolution: nfreebas: %d: nfixedbas:%d", t.nfreebas, t.nfixedbas);
  if (g->objrow_keep && g->m > 0 && g->n > 0)
    VQlogmod(model, 1, "\nputsolution: pi_m=%g, cbas[%d]=%d, rbas[%d]=%d", t.y[t.N + g->m - 1], g->n - 1,
             g->bpos[g->n - 1], g->m - 1, g->bhead[g->m - 1]);
  VQlogmod(model, 1, "\nputsolution: pivj_act_max: %d: pivi_act_max:%d", model->colPivots.nTotal,
           model->rowPivots.nTotal);
}

// Records the outcome and judges it: a cutoff answer the objective does not
// support, and a claimed optimum over crossed bounds (infeasible, whatever
// presolve did before).
void record_outcome(Install &t) {
  glp *g = t.g;
  Model *model = t.model;
  SolutionRecord *sol = t.sol;
  sol->dPinf = t.prel;
  sol->dDinf = t.dabs;
  if (t.recompute) t.dobj = t.dacc;
  sol->dPobj = t.pobj;
  sol->dDobj = t.dobj;
  sol->nSolStatus = t.pst;
  sol->nDualStatus = t.dst;
  sol->nBasisStatus = t.bst;

  if (t.stat == XSTAT_CUTOFF && t.sense * t.dobj < t.sense * g->cutoffval) {
    model->nErrorCode = 2019;
    sol->nSolStatus = sol->nDualStatus = 12;
  }
  if (t.stat == XSTAT_OPT && t.pabs > 10.0 * g->reps) {
    bool crossed = false;
    for (int j = 0; j < g->n + g->m && !crossed; ++j) crossed = g->lo[j] > g->up[j] + 10.0 * g->reps;
    if (crossed) {
      sol->dPobj = t.sense * 1e30;
      set_model_status(model, 3);
      sol->nSolStatus = sol->nDualStatus = 3;
    }
  }
  if (t.nmoved && t.sense * sol->dPobj < t.sense * g->cutoffval) {
    model->nErrorCode = 2019;
    sol->nSolStatus = sol->nDualStatus = 12;
  }
}

}  // namespace

int putsolution(Model *model, SolutionRecord *sol, int stat, const double *x, double *y,
                int flag) {
  glp *g = model ? model->glp : nullptr;
  if (!g || !sol || !x || !y) return 2010;
  Install t{model, g, sol, stat, x, y, flag};
  const int o = (g->sflags & SFLAG_OBJROW) ? 1 : 0;
  t.N = g->n;
  t.ncol = std::clamp(g->n - o, 0, std::max(model->nVars, 0));
  t.nrow = std::clamp(g->m - o, 0, std::max(model->nCons, 0));
  t.pft = model->SplexPam ? model->SplexPam->solver_pert_feastol : 0.0;
  t.sense = g->objsense == -1 ? -1.0 : 1.0;
  t.sc = scaled(g);
  t.oscal = g->oscal != 0.0 ? g->oscal : 1.0;
  t.rtype = model->pszConTypes;
  t.lb = model->padL;
  t.ub = model->padU;
  t.c = model->padC;
  t.b = model->padB;

  outcome_statuses(t);
  primal_measures(t);
  dual_measures(t);
  const int rc = row_statuses(t);
  log_measures(t);
  record_outcome(t);
  if (rc) return rc;
  return t.nbas != g->m ? 2015 : 0;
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
