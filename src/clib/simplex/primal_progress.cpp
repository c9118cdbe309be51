// Primal simplex progress and termination.
//
// Right after each factorisation the primal loop measures where it stands
// (pcalcstat: objective, primal and dual infeasibility measures), compares it
// with the previous check and the best point so far (pprogress: cycling,
// stalling, worsening, big-M growth, best basis, degeneracy perturbation), and
// turns a dual-feasible state into a verdict or a refactorisation request
// (pcheckterm).
#include <cmath>

#include "clib/simplex/simplex.h"

#define PFX(g) (g)->phasechr, (g)->nfact, (g)->iter

static inline void pdinf_add(int s, double d, double *sum, double *mx) {
  double v = 0.0;
  if (s == BAS_FREE)
    v = std::fabs(d);
  else if (s == BAS_UPPER && d > 0)
    v = d;
  else if (s == BAS_LOWER && d < 0)
    v = -d;
  if (v > 0) {
    *sum += v;
    if (v > *mx) *mx = v;
  }
}

int pcalcstat(glp *g, const double *cost, double objconst, double *obj, double *sinfp, double *pinfsump,
              double *dinfsump, double *pinfmaxp, double *dinfmaxp, int final) {
  const int n = g->n, m = g->m;
  double sum = 0.0, dsum = 0.0, dmax = 0.0;
  for (int j = 0; j < n; j++) {
    const int s = g->bpos[j];
    double v = 0.0;
    if (s >= 0)
      v = g->xb[s];
    else if (s == BAS_UPPER)
      v = g->up[j];
    else if (s == BAS_LOWER || s == BAS_FIXED)
      v = g->lo[j];
    sum += cost[j] * v;
    if (s < 0) pdinf_add(s, g->dj[j], &dsum, &dmax);
  }
  double psum = 0.0, pmax = 0.0, sinf = 0.0, cbn = 0.0, yn = 0.0;
  for (int i = 0; i < m; i++) {
    const int k = g->bhead[i];
    if (g->rowkind[i] != 'F') {
      const double l = g->lo[k], u = g->up[k], x = g->xb[i];
      double viol = 0.0;
      if (x < l)
        viol = l - x;
      else if (x > u)
        viol = x - u;
      if (viol > 0) {
        psum += viol;
        if (viol > pmax) pmax = viol;
        if (x < l - g->reps || x > u + g->reps) sinf += viol;
      }
    }
    cbn += cost[k] * cost[k];
    const int s = g->bpos[n + i];
    if (s < 0) pdinf_add(s, g->dj[n + i], &dsum, &dmax);
    if (g->duals) yn += g->duals[i] * g->duals[i];
  }
  if (g->npinf != 0 && g->bigM > 0) {
    dsum /= g->bigM;
    dmax /= g->bigM;
  }
  for (int s = 0; s < g->numsp; s++) sum += cost[g->sbind[s]] * g->sbval[s];
  const double osc = g->oscal != 0 ? g->oscal : 1.0;
  dsum /= osc;
  dmax /= osc;
  const double pobj = objconst + sum / osc;
  g->pobj = pobj;
  g->sinf = sinf;
  g->pinfsum = psum;
  g->dinfsum = dsum;
  g->pinfmax = pmax;
  g->dinfmax = dmax;
  if (obj) *obj = pobj;
  if (sinfp) *sinfp = sinf;
  if (pinfsump) *pinfsump = psum;
  if (dinfsump) *dinfsump = dsum;
  if (pinfmaxp) *pinfmaxp = pmax;
  if (dinfmaxp) *dinfmaxp = dmax;
  if (final) {
    g->cbnorm = std::sqrt(cbn);
    g->ynorm = std::sqrt(yn);
    g->objval = pobj * g->objsense;
    g->compobj = sinf * g->bigM + g->objval;
  }
  return 0;
}

int pcalcstat(glp *g, double *cost, double *out) {
  double v[6];
  pcalcstat(g, cost, g->objconst, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], 1);
  if (out)
    for (int k = 0; k < 6; k++) out[k] = v[k];
  return 0;
}

// Newest and previous record of a history ring (null when absent).
static void pringrecs(simhist_t *h, simhistrec **cur, simhistrec **prev) {
  *cur = *prev = nullptr;
  if (!h || !h->rec || h->top < 0) return;
  *cur = &h->rec[h->top];
  if (h->top > 0)
    *prev = &h->rec[h->top - 1];
  else if (h->nwrap > 0 && h->size > 1)
    *prev = &h->rec[h->size - 1];
}

static int pprogress_body(glp *g) {
  g->sflags &= ~SFLAG_PROGIMP;
  if (g->simhist2) simhist_update(g, g->simhist2);
  simhistrec *cur, *prev;
  pringrecs(g->simhist2, &cur, &prev);
  if (vqi_spx_has_dynobj(g) && prev) return (cur->dynobjcnt >= prev->dynobjcnt) ? 5 : 0;
  if (vqi_spx_is_poolmode(g)) return 0;
  if (g->kcycle >= 20) {
    if (g->prtfg)
      VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : WARNING: cycling threshold (%d) reached", PFX(g), g->kcycle);
    return (g->dpswitch == 0 || g->dpswitch > 2) ? 3 : 2;
  }
  if (g->simhist2) {
    const int c = simhist_chkcyc(g, g->simhist2, -1, 15, 5, 2);
    if (c >= 0) {
      vqi_exclude_col(g, c, "pcommon", 401);
      g->kcycle++;
      int nr = -1;
      if (g->ratrange < 3 && g->ratrange0 > 3)
        nr = 4;
      else if (g->ratrange != 3 && g->ratrange0 > 2)
        nr = 3;
      if (nr > 0) {
        const int ierr = VQI_lu_set_ipar(g, LUOPT_NUM_CANDITS, nr);
        if (ierr == 0) {
          if (g->prtfg)
            VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : set ratrange:%d (old:%d), ierr=%d, file=%s(%d)", PFX(g),
                     nr, g->ratrange, ierr, "pcommon", 412);
          g->ratrange = nr;
        }
      }
    } else if (c == -2) {
      g->kcycle++;
    }
  }
  double pobj0 = g->prevobj, psinf0 = g->prevsinf;
  if (g->nfact >= 3 && prev && (g->sflags & SFLAG_BASRESTORED)) {
    pobj0 = prev->pobj;
    psinf0 = prev->sumpinf;
    g->prevobj = pobj0;
    g->prevsinf = psinf0;
  }
  double nw, old, best;
  if (psinf0 == 0 || std::fabs(g->sinf - psinf0) <= g->imptol) {
    if (g->sinf == 0) {
      nw = g->pobj;
      old = pobj0;
    } else {
      nw = g->pobj + g->bigM * g->sinf;
      old = psinf0 * g->bigM + pobj0;
    }
    best = g->bestobj;
  } else {
    nw = g->sinf;
    old = psinf0;
    best = g->bestsinf;
  }
  const double d = nw - old, a = std::fabs(old);
  int restarted = 0;
  const bool noimp = std::fabs(d) < g->imprel * a ||
                     (std::fabs(d) < g->imptol && std::fabs(d) < std::fmax(1e-4, a) * 1e-6);
  if (noimp) {
    const int r = pevent_noimp(g, &restarted);
    g->nimprove = 0;
    if (r) return r;
  } else {
    g->nnoimp = 0;
  }
  if (d <= g->imprel * a) {
    if (g->sinf <= std::fmax(0.0, g->bestsinf - 1e-12)) {
      if (std::fabs(g->pobj) > 1e9 && g->bestsinf > g->reps && g->sinf <= 0) {
        const double lim = std::fmax(std::fabs(g->pobj), 1000.0) / std::sqrt(g->ceps);
        while (g->bigM < lim && g->bigM < 4503599627370496.0) {
          g->bigM *= 10;
          if (g->prtfg)
            VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : new bigM:%e (factor:%e), file=%s(%d)", PFX(g), g->bigM,
                     10.0, "pcommon", 451);
        }
      }
      if (nw < best || g->pobj < g->bestobj) {
        g->bestobj = g->pobj;
        g->bestsinf = g->sinf;
        VQI_spx_save_curbas(g, &g->bestbas);
        g->nworse = 0;
        g->nimprove++;
        g->sflags |= SFLAG_PROGIMP;
        if (g->nimprove >= 31 && g->ratrange >= 1 && g->ratrange < g->ratrange0) {
          const int ierr = VQI_lu_set_ipar(g, LUOPT_NUM_CANDITS, g->ratrange + 1);
          if (ierr == 0) {
            if (g->prtfg)
              VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : new ratrange:%d (old:%d), ierr=%d, file=%s(%d)", PFX(g),
                       g->ratrange + 1, g->ratrange, ierr, "pcommon", 466);
            g->ratrange++;
          }
        }
      }
    }
  } else {
    if ((g->prtfg & PRTFG_HISTEXIT) && (g->prtfg & PRTFG_LUTRACE) && g->simhist2)
      dbg_disp_simhist(g, g->simhist2, 0);
    if (!(g->pobj - pobj0 > g->imptol) && g->sinf - psinf0 > 100 * g->reps) {
      const int r = pevent_nworse(g, &restarted);
      if (r) return r;
    }
  }
  g->prevsinf = g->sinf;
  g->prevobj = g->pobj;
  g->prevdinfsum = g->dinfsum;
  g->prevndinf = g->ndinf;
  const int w = g->wfact;
  const bool chk = w == WFACT_CHKOPT || w == WFACT_CHKFSB || w == WFACT_NUMERR || w == WFACT_CHKUNB;
  if (!restarted) {
    const double win = g->iter - g->olditer;
    if (g->nfact % 20 == 1 && g->nfact >= 3 && !chk && win > 0.75 * 20 * g->refacfrq &&
        !(g->sflags & SFLAG_PROGIMP)) {
      if (g->toldeg - g->olddeg > 0.9 * win && g->ptval > 1e-12 && g->iter != 0) {
        if (g->prtfg)
          VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : too many degenerate iterations.(%d/%g)", PFX(g),
                   g->toldeg - g->olddeg, win);
        pperturb(g);
      }
    } else if (vqi_spx_is_prepert(g)) {
      if (g->prtfg) VQlogmod(g->model, g->prtfg, "\nPrimal pre-perturbation...");
      pperturb(g);
    }
  }
  if (g->nfact % 20 == 1) {
    g->olddeg = g->toldeg;
    g->olditer = g->iter;
  }
  if (g->bestsinf < 0) {
    g->bestsinf = g->sinf;
    g->bestnpinf = g->npinf;
  } else {
    if (g->sinf < g->bestsinf) g->bestsinf = g->sinf;
    if (g->npinf < g->bestnpinf) g->bestnpinf = g->npinf;
  }
  if (g->dinfsum < g->bestdinfsum - g->ceps) g->bestdinfsum = g->dinfsum;
  return 0;
}

int pprogress(glp *g) {
  const int r = pprogress_body(g);
  pprinfo2(g);
  return r;
}

static int pcheckterm_body(glp *g) {
  if (g->ndinf != 0 && g->numsp == 0) return 0;
  if (g->numsp != 0) {
    if (g->pivi == -2 && g->npinf != 0 && g->ndinf != 0) {
      if (g->perturb) {
        if (g->prtfg)
          VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : removing perturbation(%d), file=%s(%d)", PFX(g), g->npert,
                   "pcommon", 601);
        psetwfact(g, WFACT_ENDPERT, "pcommon", 602);
        g->perturb = 0;
      }
      if (g->stat != XSTAT_SWITCH) psetxstat(g, XSTAT_SWITCH, "pcommon", 605);
      return 2;
    }
    return 0;
  }
  if (g->perturb) {
    if (g->prtfg)
      VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : removing perturbation(%d), file=%s(%d)", PFX(g), g->npert,
               "pcommon", 611);
    psetwfact(g, WFACT_ENDPERT, "pcommon", 612);
    g->perturb = 0;
    return 0;
  }
  if (VQI_lu_eta_size(g) > 0) {
    psetwfact(g, g->npinf != 0 ? WFACT_CHKFSB : WFACT_CHKOPT, "pcommon", 617);
    return 0;
  }
  if (g->npinf != 0) {
    if (g->stat != XSTAT_INF) psetxstat(g, XSTAT_INF, "pcommon", 621);
    return 1;
  }
  if (vqi_spx_is_poolmode(g)) return 0;
  if (g->stat != XSTAT_OPT) psetxstat(g, XSTAT_OPT, "pcommon", 626);
  return 1;
}

int pcheckterm(glp *g) {
  const int r = pcheckterm_body(g);
  if (!vqi_spx_is_poolmode(g) && (g->sflags & SFLAG_EPS2COND)) vqi_undo_eps2cond(g);
  return r;
}
