// Primal simplex pricing: one iteration from the choice of the entering
// column to the execution of the pivot (pgetpj), the dispatch to the partial
// and devex scans (pchuzc), the full reduced-cost recomputation after a
// refactorisation (pcalcrdc), and the handling of rejected columns: cycling
// control with its randomised choice, and the first suspicion of
// infeasibility or unboundedness.
#include <cmath>

#include "clib/simplex/simplex.h"

#define PFX(g) (g)->phasechr, (g)->nfact, (g)->iter

static void premove_pert(glp *g, int line) {
  if (g->prtfg)
    VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : removing perturbation(%d), file=%s(%d)", PFX(g), g->npert,
             "pgetpj", line);
  psetwfact(g, WFACT_ENDPERT, "pgetpj", line);
  g->perturb = 0;
}

static void pempty_actions(glp *g) {
  if (g->npshift > 0) {
    vqi_remove_pshifts(g);
    g->pflags |= 1;
  }
  if (g->reps2halve && g->reps_min < 0.5 * g->reps2) {
    g->reps2 *= 0.5;
    if (g->prtfg)
      VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : set reps2:%e, fiter=%d, file=%s(%d)", PFX(g), g->reps2,
               g->fiter, "pgetpj", 31);
  }
  if ((g->sflags & SFLAG_PFEAS) && 0.5 * g->ptval > 1e-12) {
    g->ptval *= 0.5;
    if (g->prtfg)
      VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : set ptval:%e, fiter=%d, file=%s(%d)", PFX(g), g->ptval,
               g->fiter, "pgetpj", 37);
  }
}

int pchuzc(glp *g) {
  g->rdc = 0.0;
  g->pivj = -1;
  if (g->numsp > 0) {
    const int j = g->sbind[g->numsp - 1];
    if (g->bpos[j] < -5) return -1;  // rejected in this pricing call
    if (g->flagmode != 1) ppdual(g);
    const svcol &c = g->col[j];
    double d = g->cost[j];
    for (int k = 0; k < c.len; k++) d -= c.val[k] * g->duals[c.ind[k]];
    g->rdc = d;
    g->dj[j] = d;
    g->spdir = d > 0 ? 1 : 0;
    g->pivj = j;
    return j;
  }
  const bool pool = vqi_spx_is_poolmode(g);
  if (g->stpedg == 2) {
    if (g->flagmode == 1) {
      pdscanfull(g);
    } else if (g->flagmode == 2) {
      pdupdrdc(g);
    } else {
      if (g->prtfg)
        VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : WARNING: invalid flag mode %d, expecting {1,2}.", PFX(g),
                 g->flagmode);
      // Reduced costs of unknown age: recompute them before scanning.
      pcalcrdc(g);
      pdscanfull(g);
    }
    if (g->ncand > 0 && g->dpivj >= 0) {
      g->pivj = g->dpivj;
      g->rdc = g->dj[g->pivj];
    } else {
      if (g->prtfg)
        VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : devex candid list empty, fiter=%d, scanned-full=%d. pivj:%d",
                 PFX(g), g->fiter, g->scannedfull, g->pivj);
      g->pivj = -1;
      pempty_actions(g);
    }
    return g->pivj;
  }
  if (g->flagmode != 1) ppdual(g);
  if (pool)
    pgetpLj(g);
  else if (g->ppartial == 1)
    pgetpj1(g);
  else if (g->ppartial == 3)
    pgetpj3(g);
  else if (g->ppartial == -1)
    pgetp0j(g);
  else
    pgetpj2(g);
  if (g->pivj >= 0) {
    g->rdc = g->dj[g->pivj];
  } else if (!pool) {
    if (g->prtfg)
      VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : ppart candid list empty, fiter=%d, scanned-full=%d.", PFX(g),
               g->fiter, g->scannedfull);
    pempty_actions(g);
  }
  return g->pivj;
}

int pscanfirstrdc(glp *g, int *scratch, double *dinfmax) {
  (void)scratch;
  const int nt = glp_nt(g);
  const double eps = ppriceeps(g);
  double dm = 0.0;
  int found = nt;
  for (int j = 0; j < nt; j++) {
    const int code = g->bpos[j];
    const double d = g->dj[j];
    if (code == BAS_FREE) {
      if (std::fabs(d) > eps) {
        found = j;
        break;
      }
      if (std::fabs(d) > dm) dm = std::fabs(d);
    } else if (code == BAS_LOWER) {
      if (d < -eps) {
        found = j;
        break;
      }
      if (d < 0 && -d > dm) dm = -d;
    } else if (code == BAS_UPPER) {
      if (d > eps) {
        found = j;
        break;
      }
      if (d > 0 && d > dm) dm = d;
    }
  }
  if (found < nt) g->pstart = 0;
  if (g->npinf > 0 && g->bigM > 0) dm /= g->bigM;
  if (dinfmax) *dinfmax = dm;
  return found;
}

void pcalcrdc(glp *g) {
  g->flagmode = 0;
  if (g->stpedg != 0)
    pddual(g);
  else
    ppdual(g);
  vqi_set_dynceps(g);
  const double eps = ppriceeps(g);
  if (g->stpedg == 2) {
    pdrdc(g, g->n, g->m, g->cost, g->col, g->bpos, eps, g->dj, g->duals, &g->ndinf);
    return;
  }
  const bool pool = vqi_spx_is_poolmode(g);
  for (int pass = 0; pass < 2; pass++) {
    if (pool || (g->ppartial != 2 && g->ppartial != 3)) {
      pprdc1(g);
      g->pstart = 0;
    } else if (g->ppartial == 2) {
      pprdc2(g);
      if (g->ndinf > 0) g->pstart = 0;
    } else {
      pprdc3(g);
      if (g->ndinf > 0) {
        g->pstart = 0;
        g->pend = g->ndinf;
      }
    }
    if (g->ndinf > 0) break;
    if (pass == 0 && g->npinf > 0) {
      double dm = 0.0;
      if (pscanfirstrdc(g, nullptr, &dm) >= glp_nt(g)) {
        if (g->prtfg)
          VQlogmod(g->model, g->prtfg,
                   "\n%c%6d %8.0f : WARNING: fullscan indicates dual feasibility at ceps=%e, dinfmax=%e, **npinf=%d",
                   PFX(g), g->ceps, dm, g->npinf);
        break;
      }
    }
    // The second pass sorts the whole list.
    g->pstart = 0;
  }
}

int prestore_rejlist(glp *g, int nreject) {
  const int nt = glp_nt(g);
  const double eps = ppriceeps(g);
  if (g->prtfg & PRTFG_COLREJ)
    VQlogmod(g->model, g->prtfg & PRTFG_COLREJ,
             "\n%c%6d %8.0f :reseting reject list: nreject=%u, ndinf=%u numsp=%u npinf=%u stat=%u ", PFX(g),
             (unsigned)nreject, (unsigned)g->ndinf, (unsigned)g->numsp, (unsigned)g->npinf, (unsigned)g->stat);
  int cnt = 0;
  for (int j = 0; j < nt; j++) {
    if (g->bpos[j] < -5) {
      g->bpos[j] += BAS_REJECT_OFFSET;
      const bool c = std::fabs(g->dj[j]) > eps;
      if (c) cnt++;
      if (g->prtfg & PRTFG_COLDETAIL)
        VQlogmod(g->model, g->prtfg & PRTFG_COLDETAIL, "\n%c%6d %8.0f :           + j=%u, rdc[j]=%g, count(eps)=%d",
                 PFX(g), (unsigned)j, g->dj[j], (int)c);
    }
  }
  if (g->prtfg & PRTFG_COLREJ)
    VQlogmod(g->model, g->prtfg & PRTFG_COLREJ,
             "\n%c%6d %8.0f :completed reseting, nreject=%d, restored _ndinfs=%d, pivj=%d, pivi=%d, pivcoe=%e", PFX(g),
             nreject, cnt, g->pivj, g->pivi, g->pivcoe);
  return cnt;
}

namespace {

struct PGetpj {
  glp *g;
  int psize = 0;
  int nreject = 0, ninf = 0, reject_cyc = 0;
  int *cyclist;

  void reject(int j, char letter) {
    if (g->prtfg & PRTFG_COLREJ)
      VQlogmod(g->model, g->prtfg & PRTFG_COLREJ,
               "\n%c%6d %8.0f :getpj loop rejecting pivj=%d, pivi=%d, pivcn=%e, pivcl=%d, cbas[pivj]=%d, "
               "npinf=%d(%c), ndinf=%d, numsp=%d, psize=%d",
               PFX(g), j, g->pivi, g->pivcn, g->pivcl, g->bpos[j], g->npinf, letter, g->ndinf, g->numsp, psize);
    if (g->bpos[j] >= -4 && g->bpos[j] < 0) g->bpos[j] -= BAS_REJECT_OFFSET;
    nreject++;
  }

  // Step 5: trial of column j. Returns 1 to choose again, 0 when the pass is over.
  int trial(int j) {
    const bool pool = vqi_spx_is_poolmode(g);
    if (pgetcol(g, j) == -1) {
      reject(j, 'G');
      return 1;
    }
    if ((g->pflags & 2) && simhist_search_pivj(g, 20, j) > 0) {
      if (reject_cyc < glp_nt(g)) cyclist[reject_cyc++] = j;
      reject(j, 'C');
      return 1;
    }
    const int pivi = pchuzr2(g);
    if (pivi == -3) {
      reject(j, g->npinf > 0 ? 'I' : 'U');
      return 1;
    }
    if (g->mrat >= g->inf && g->up[j] >= g->inf) {
      const bool hasent = g->pivcl > 0;
      if (hasent && psize > 0) {
        if (g->npinf > 0) {
          ninf++;
          reject(j, 'I');
          return 1;
        }
        if (g->perturb)
          premove_pert(g, 301);
        else {
          g->xray = j;
          psetwfact(g, WFACT_CHKUNB, "pgetpj", 305);
        }
      } else if (hasent) {
        if (g->npinf > 0) {
          ninf++;
          reject(j, 'I');
          return 1;
        }
        if (g->numsp > 0) {
          reject(j, 'F');
          return 1;
        }
        if (g->perturb)
          premove_pert(g, 315);
        else if (pool) {
          reject(j, 'R');
          return 1;
        } else {
          g->xray = j;
          if (g->stat != XSTAT_UNB) psetxstat(g, XSTAT_UNB, "pgetpj", 321);
        }
      } else {
        if (g->npinf > 0 && g->numsp == 0) {
          reject(j, 'R');
          return 1;
        }
        if (g->npinf == 0 && g->numsp == 0) {
          if (g->perturb)
            premove_pert(g, 329);
          else {
            g->xray = j;
            if (psize > 0)
              psetwfact(g, WFACT_CHKUNB, "pgetpj", 333);
            else if (g->stat != XSTAT_UNB)
              psetxstat(g, XSTAT_UNB, "pgetpj", 335);
          }
        }
      }
      return 0;
    }
    if (g->numsp == 0) {
      if (g->up[j] < g->inf && g->mrat > g->up[j] - g->lo[j]) g->pivi = -1;
    } else {
      const double v = g->sbval[g->numsp - 1];
      if ((g->spdir == 1 && g->mrat > v - g->lo[j]) || (g->spdir != 1 && g->mrat > g->up[j] - v)) g->pivi = -1;
    }
    return 0;
  }

  // Full pricing with every exclusion lifted; the choice goes to glp.pivj.
  void fullrescan() {
    if (g->nexcol) vqi_unexclude_allcol(g);
    if (g->stpedg == 2) {
      pdscanfull(g);
      g->pivj = g->dpivj;
    } else {
      if (g->flagmode != 1) ppdual(g);
      ppscanfull(g);
    }
  }
};

}  // namespace

int pgetpj(glp *g) {
  if (g->normcnt < 1) vqi_reset_norms(g, 0);
  PGetpj st;
  st.g = g;
  st.psize = VQI_lu_eta_size(g);
  st.cyclist = g->bvec->ind;
  if (g->dynpvt) vqi_set_dynpvteps(g);
  g->scannedfull = 0;
  g->rdc = 1e30;
  g->sflags &= ~SFLAG_XRAY;
  g->pflags &= ~2;
  if ((g->nworse || g->nnoimp) && g->simhist) {
    if (simhist_chkcyc(g, g->simhist, -1, 50, g->kcycle, 1) >= 0) {
      g->pflags |= 2;
      g->kcycle++;
    }
  }
  const bool pool = vqi_spx_is_poolmode(g);
  int ret = 0;
  int guard = 0;
restart:
  st.nreject = st.ninf = st.reject_cyc = 0;
  for (;;) {
    g->pivj = -1;
    g->pivi = -2;
    int j = pchuzc(g);
    bool again = false;
    while (j >= 0) {
      if (st.trial(j)) {
        g->pivj = -1;
        g->pivi = -2;
        j = pchuzc(g);
        continue;
      }
      break;
    }
    // Step 6: after the pass.
    const int left = st.nreject > 0 ? prestore_rejlist(g, st.nreject) : 0;
    if (g->pivj >= 0 || g->stat != XSTAT_CONT || g->numsp > 0 || g->pivi != -2 || st.nreject == 0) break;
    if (g->prtfg)
      VQlogmod(g->model, g->prtfg,
               "\n%c%6d %8.0f : WARNING: no pivots possible, dealing with %d post-rejections, left=%d, (pivj=%d, "
               "pivi=%d) fiter=%d",
               PFX(g), st.nreject, left, g->pivj, g->pivi, g->fiter);
    if (st.psize > 0) {
      if (g->perturb)
        premove_pert(g, 401);
      else if (g->npinf > 0)
        psetwfact(g, WFACT_CHKFSB, "pgetpj", 403);
      else {
        g->xray = -1;
        psetwfact(g, WFACT_CHKUNB, "pgetpj", 406);
      }
      break;
    }
    if (g->scannedfull && g->prtfg)
      VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : WARNING: reperforming a full-pricing, pvteps=%g..", PFX(g),
               g->pvteps);
    // Verdicts below rest on a full pricing over every column.
    st.fullrescan();
    const bool infeas = g->npinf > 0;
    bool random = false;
    if (left > 0) {
      if (st.reject_cyc > 0)
        random = true;
      else if (st.nreject == st.ninf || left == st.nreject) {
        if (g->prtfg)
          VQlogmod(g->model, g->prtfg,
                   infeas ? "\n%c%6d %8.0f : WARNING: %d (%d inf) rejections indicates infeasibility, left:%d.."
                          : "\n%c%6d %8.0f : WARNING: %d (%d inf) rejections indicates unboundedness, left:%d..",
                   PFX(g), st.nreject, st.ninf, left);
        if (!infeas) g->xray = g->pivj;
        const int s = infeas ? XSTAT_INF : XSTAT_UNB;
        if (g->stat != s) psetxstat(g, s, "pgetpj", 421);
        ret = 1;
      } else {
        if (g->stat != XSTAT_SWITCH) psetxstat(g, XSTAT_SWITCH, "pgetpj", 424);
        ret = 2;
      }
    } else {
      if (g->perturb) {
        premove_pert(g, 428);
        g->pivj = -1;
        g->pivi = -2;
        break;
      }
      if (st.reject_cyc > 0)
        random = true;
      else if (infeas) {
        if (g->stat != XSTAT_INF) psetxstat(g, XSTAT_INF, "pgetpj", 435);
        ret = 1;
      } else if (g->ndinf == 0) {
        // The full pricing finds no attractive column: the basis is optimal.
        if (g->stat != XSTAT_OPT) psetxstat(g, XSTAT_OPT, "pgetpj", 439);
        ret = 1;
      } else {
        g->xray = g->pivj;
        if (g->stat != XSTAT_UNB) psetxstat(g, XSTAT_UNB, "pgetpj", 443);
        ret = 1;
      }
    }
    if (!random) {
      if (g->pflags & 2) psetwfact(g, WFACT_CYCLING, "pgetpj", 447);
      return ret;
    }
    int icyc = VQgetInt32RV(g->rg, 0, st.reject_cyc - 1);
    if (icyc == 0 && st.reject_cyc > 1) icyc = VQgetInt32RV(g->rg, 0, st.reject_cyc - 1);
    j = st.cyclist[icyc];
    if (g->prtfg)
      VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f :WARNING: reject_cyc=%u, icyc=%d, randomized pivj=%d, file=%s(%d)",
               PFX(g), (unsigned)st.reject_cyc, icyc, j, "pgetpj", 455);
    g->pflags &= ~2;
    st.nreject = st.ninf = st.reject_cyc = 0;
    g->pivj = j;
    g->pivi = -2;
    g->rdc = g->dj[j];
    again = st.trial(j) != 0;
    if (!again) break;
    // The randomised column was refused as well: price again.
    if (++guard > 4) break;
  }
  // Step 7.
  g->vleave = -2;
  g->pivjstat = -9;
  if (g->pivi == -1 && g->pivj >= 0 && g->simhist && g->simhist->top >= 0 && g->simhist->rec) {
    const simhistrec &h = g->simhist->rec[g->simhist->top];
    if (h.pivj == g->pivj && h.pivi == -1) {
      if (g->fiter > 0) {
        psetwfact(g, WFACT_CYCLING, "pgetpj", 501);
      } else if (!pool) {
        // The column stays out of pricing until the next full reduced-cost
        // pass, through its rejection mark (its status stays a true bound
        // status for the value computations).
        st.reject(g->pivj, 'S');
        g->bpos[g->pivj] += BAS_REJECT_OFFSET;
        vqi_reject_col(g, g->pivj, "pgetpj", 507);
        if (++guard <= 4) goto restart;
        g->pivj = -1;
        g->pivi = -2;
      } else {
        g->pivj = -1;
        g->pivi = -2;
      }
    }
  }
  if (g->wfact == 0 && g->pivi >= 0 && g->stat != XSTAT_UNB) {
    const int q = g->pivj;
    vqi_spx_ppivot_bassta(g);
    // An unbounded ray met while updates are held is checked on fresh factors.
    if (g->stat == XSTAT_UNB && st.psize > 0) {
      g->stat = XSTAT_CONT;
      g->xray = q;
      psetwfact(g, WFACT_CHKUNB, "pgetpj", 521);
    }
  }
  // Step 8.
  if (g->wfact == 0 && g->stat == XSTAT_CONT) {
    if (g->pivi == -2) {
      if (st.psize > 0) {
        const int r = pcheckterm(g);
        if (r) ret = r;
      } else if (g->perturb) {
        premove_pert(g, 531);
      } else if (g->npinf > 0) {
        g->stat = XSTAT_INF;
      } else if (g->ndinf > 0) {
        if (g->nexcol > 0 || !g->scannedfull) {
          st.fullrescan();
          if (g->pivj >= 0) {
            g->xray = g->pivj;
            psetwfact(g, WFACT_CHKUNB, "pgetpj", 539);
          } else {
            g->stat = XSTAT_OPT;
          }
        } else {
          g->stat = XSTAT_UNB;
        }
      } else {
        g->stat = XSTAT_OPT;
      }
    } else if (g->pivi == -1 && g->pivj >= 0) {
      vqi_spx_ppivot_swing(g);
    } else if (g->pivi >= 0) {
      vqi_spx_ppivot_step(g);
    }
  }
  if (pool) {
    g->wfact = WFACT_CHKOPT;
  }
  if (g->pflags & 2) psetwfact(g, WFACT_CYCLING, "pgetpj", 551);
  return ret;
}
