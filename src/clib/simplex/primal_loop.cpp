// Primal simplex main loop (psimplex) and its feasibility-first form
// (psimplex_phase1_mode), the solution-pool check, the closing review of
// verdicts, and the small helpers shared by the primal units (status and
// refactorisation requests with their log lines, the pricing tolerance).
//
// There is no separate phase 1: while basic variables violate their bounds
// the loop minimises cost.x + bigM * (sum of violations). Verdicts are taken
// only on fresh factors; while updates are held they become refactorisation
// requests. A verdict reached on a modified problem (bound shifts, rejected or
// excluded columns) is not trusted: the modifications are undone and the loop
// goes on. An infeasibility verdict of the composite objective is confirmed
// by a pure feasibility pass before it is reported.
#include <atomic>
#include <cfloat>
#include <cmath>
#include <vector>

#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "clib/common/list.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"

#define PFX(g) (g)->phasechr, (g)->nfact, (g)->iter

static std::atomic<int> cntlp{0};

int vqi_spx_is_poolmode(const glp *g) {
  return g->model && g->model->SplexPam && (g->model->SplexPam->spx_switch & SPXSW_SOLPOOL) != 0;
}

int vqi_spx_call_dynobj(glp *g) {
  const int r = g->dynobjfn(g, 0, g->model ? g->model->SplexPam : nullptr);
  g->dynobjcnt = g->nintvio;
  return r;
}

static int pbupd_final(const glp *g) {
  return g->model && g->model->SplexPam && (g->model->SplexPam->spx_switch & SPXSW_BUPD_FINAL) != 0;
}

double ppriceeps(const glp *g) {
  double e = g->ceps;
  if (g->cepsoscal) e *= g->oscal;
  if (g->npinf > 0) e *= g->bigM;
  return e;
}

void psetwfact(glp *g, int r, const char *file, int line) {
  if (r < 0 || r >= GLP_NWFACTCNT) return;
  if (g->prtfg > 0) {
    const int top = g->simhist ? g->simhist->top : -1;
    VQlogmod(g->model, g->prtfg,
             "\n%c%6d %8.0f : new wfact(%d):%s (#cnt:%d), fiter=%d, npinf=%d, ndinf=%d, cbas=%d, pivj=%d, pivi=%d, "
             "vleave=%d, rdc=%g, top=%d, ceps=%g, reps=%g, mkweps=%g, pvteps=%g, file=%s(%d) %s%s %s",
             PFX(g), r, r < WFACT_COUNT ? szWFACT_[r] : "?", g->wfactcnt[r] + 1, g->fiter, g->npinf, g->ndinf,
             g->pivj >= 0 ? g->bpos[g->pivj] : -99, g->pivj, g->pivi, g->pivi >= 0 ? g->vleave : -1, g->rdc, top,
             g->ceps, g->reps, g->mkweps, g->pvteps, file, line, g->npinf == 0 ? "(PF)" : "",
             g->ndinf == 0 ? "(DF)" : "", "");
  }
  g->wfact = r;
  g->wfactcnt[r]++;
}

void psetxstat(glp *g, int s, const char *file, int line) {
  if (g->prtfg > 0) {
    VQlogmod(g->model, g->prtfg,
             "\n%c%6d %8.0f : new xstat(%d):%s (cur:%d), fiter=%d, npinf=%d, ndinf=%d(%d), pivj=%d, pivi=%d, "
             "vleave=%d, pvteps=%g, file=%s(%d) %s%s",
             PFX(g), s, (s >= 0 && s < XSTAT_COUNT) ? szXSTAT_[s] : "?", g->stat, g->fiter, g->npinf, g->ndinf,
             g->ndinf2, g->pivj, g->pivi, g->pivi >= 0 ? g->vleave : -1, g->pvteps, file, line,
             g->npinf == 0 ? "(PF)" : "", g->ndinf == 0 ? "(DF)" : "");
  }
  g->stat = s;
}

static void pswitch(glp *g, int line) {
  g->dpswitch++;
  if (g->stat != XSTAT_SWITCH) psetxstat(g, XSTAT_SWITCH, "psimplex", line);
}

int precover(glp *g, double *dj) {
  const int n = g->n;
  if (!g->duals) return 0;
  for (int i = 0; i < g->m; i++) {
    if ((g->prtfg & PRTFG_DUALCHK) && std::fabs(dj[n + i] - g->duals[i]) >= DBL_EPSILON) {
      const int j = n + i;
      VQlogmod(g->model, g->prtfg & PRTFG_DUALCHK, "\n i=%6d, rdc[j]=%16e dual[i]=%16e, cbas=%2d, lj=%16e, uj=%16e, %c",
               i, dj[j], g->duals[i], g->bpos[j], g->lo[j], g->up[j], g->bpos[j] >= 0 ? g->rowkind[g->bpos[j]] : ' ');
    }
    dj[n + i] = g->duals[i];
  }
  return 0;
}

int vqi_psanity(glp *g) {
  const int s = g->stat;
  if (s == XSTAT_OPT || s == XSTAT_INF || s == XSTAT_UNB) {
    if (g->perturb && g->prtfg) VQlogmod(g->model, g->prtfg, "\nWARNING: unexpected value 'perturb=%d'", g->perturb);
    const int ps = VQI_lu_eta_size(g);
    if ((g->wfact != 0 || ps > 0) && g->prtfg)
      VQlogmod(g->model, g->prtfg, "\nWARNING: unexpected value 'wfact=%d, psize=%d'", g->wfact, ps);
  }
  return 0;
}

int vqi_check_optpool(glp *g, int *repeats, int *tries) {
  int d = g->djnul ? static_cast<int>(list_count(g->djnul)) : 0;
  if (d == 0) {
    vqi_calc_djnul(g, g->bpos, g->dj, &d, g->ceps);
    if (d == 0) {
      if (g->stat != XSTAT_OPT) psetxstat(g, XSTAT_OPT, "psimplex", 801);
      return 0;
    }
    if (g->model && g->model->SplexPam && g->model->SplexPam->lp_printlevel > 1)
      VQlogmod(g->model, 1, "\nDegrees of freedom is %d", d);
  }
  SolPoolStoreFn store = vqi_solpool_store_hook(g->model);
  if (g->pivj >= 0 && g->pivi >= -1 && store) {
    int isnew = 0;
    if (store(g->model, 0, 0, &isnew) == 2001) return 2;
    const int lim = vqi_solpool_limit(g->model);
    if (isnew) {
      if (vqi_solpool_count(g->model) == lim) return 10;
      *repeats = 0;
      return 0;
    }
    (*repeats)++;
    (*tries)++;
    const int L = g->m < lim ? g->m : lim;
    const long long pw = d >= 30 ? (1LL << 30) : (1LL << d);
    const int K = pw < L ? static_cast<int>(pw) : L;
    if (*repeats == K) return 11;
    if (*tries == g->m) return 12;
  }
  return 0;
}

// Undoes bound shifts, column rejections and exclusions; returns how many of
// the three kinds were in force.
static int pundo_mods(glp *g) {
  int undone = 0;
  if (g->npshift != 0) {
    vqi_remove_pshifts(g);
    undone++;
  }
  if (g->nrejcol != 0) {
    vqi_unreject_allcol(g);
    undone++;
  }
  if (g->nexcol != 0) {
    vqi_unexclude_allcol(g);
    undone++;
  }
  return undone;
}

namespace {
struct PSaved {
  double ptval, bigM, ceps, reps, pshiftok;
};
void prestore_tols(glp *g, const PSaved &s) {
  g->ptval = s.ptval;
  g->ceps = s.ceps;
  g->reps = s.reps;
  g->pshiftok = static_cast<int>(s.pshiftok);
  g->pvteps = g->pvteps0;
}
// A limit or an interrupt stops the loop after pricing has entered a pivot
// into the basis headers but before the factors and the basic values follow
// it. Both are brought up to date here so that the point left behind (and
// installed for the caller) belongs to the current basis.
int pfinish_pivot(glp *g) {
  if (g->wfact == 0 && g->pivi == -2) return 0;
  if (!(g->wfact == 0 && g->pivi == -1)) {
    const int r = pbasupd(g);
    if (r != 0) return r;
  }
  const int st = g->stat;
  pdrhs(g);
  g->stat = st;
  g->pivi = -2;
  g->pivj = -1;
  return 0;
}
void psetbigm(glp *g, double v, int line) {
  g->bigM = v;
  if (g->prtfg)
    VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : set bigM:%e, file=%s(%d)", PFX(g), v, "psimplex", line);
}
}  // namespace

static int psimplex_core(glp *g) {
  PSaved sv{g->ptval, g->bigM, g->ceps, g->reps, static_cast<double>(g->pshiftok)};
  const int lp = ++cntlp;
  int psize = VQI_lu_eta_size(g);
  {
    std::vector<int> start;
    int *basis = nullptr;
    if (g->nobasis == 0) {
      start.assign(g->bpos, g->bpos + glp_nt(g));
      basis = start.data();
    }
    if (plpini(g, basis) != 0) {
      pundo_mods(g);
      return 2;
    }
  }
  if ((g->prtfg & PRTFG_DBGEXPORT) && lp >= 0) fwrite_glp(g, "psimplex", -lp, 0);
  if (g->cond1est > 1e12 && g->ratrange > 2 && g->ratrange0 >= g->ratrange - 1) {
    const int ierr = VQI_lu_set_ipar(g, LUOPT_NUM_CANDITS, g->ratrange - 1);
    if (ierr == 0) {
      if (g->prtfg)
        VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : new ratrange:%d (old:%d), ierr=%d, file=%s(%d)", PFX(g),
                 g->ratrange - 1, g->ratrange, ierr, "psimplex", 104);
      g->ratrange--;
    }
  }
  int nfix = 0;
  for (int i = 0; i < g->m; i++) {
    const int k = g->bhead[i];
    if (k < g->n && g->lo[k] == g->up[k]) nfix++;
  }
  g->nfixbas = nfix;
  int repeats = 0, tries = 0;
  if (g->prtfg)
    VQlogmod(g->model, g->prtfg,
             "\n%s primal simplex. (LP=%d, m=%d, n=%d, nonz=%d, nint=%d, xstat=%d, time:%d, tlim:%g, ilim:%g, "
             "shifts=%d, nfixbas:%d, pertmode:%d)",
             (g->sflags & SFLAG_REOPT) ? "Reentering" : "Entering", lp, g->m, g->n, g->nonz, vqi_numint(g),
             g->stat, 0, g->timlim, g->itrlim, -1, g->nfixbas, (g->umode & 0x20) ? 1 : 0);
  g->pivi = 0;
  g->pivj = -1;
  g->xray = -1;
  pprinfo2h(g);

  int rc = 0;
  bool to_exit = false;  // leave through the exit processing, skipping the closing block
  for (;;) {  // outer loop
    g->nrestart++;
    g->olditer = g->iter;
    bool resume = true;
    while (resume) {
      resume = false;
      while (g->stat == XSTAT_CONT && !to_exit) {
        // Step 1: basis update.
        bool skip_to_6 = false;
        if (g->wfact == 0 && g->pivi == -2) {
          skip_to_6 = true;
        } else if (!(g->wfact == 0 && g->pivi == -1)) {
          const int r = pbasupd(g);
          if (r != 0) {
            if (g->dpswitch < 3 && r != 2 && !pbupd_final(g))
              pswitch(g, 151);
            else
              rc = r;
            break;
          }
          psize = VQI_lu_eta_size(g);
          if (g->ppricing == -1) pckstp(g);
        }
        if (!skip_to_6) {
          // Step 2: basic values.
          pdrhs(g);
          if (g->stat != XSTAT_CONT) break;
          // Step 3: is a check due?
          bool due;
          if (vqi_spx_is_poolmode(g)) {
            due = true;
          } else if (vqi_spx_has_dynobj(g)) {
            vqi_spx_call_dynobj(g);
            due = !(g->dynobjmode == 1 && g->fiter != 0);
          } else {
            due = g->fiter == 0;
          }
          if (due) {
            // Step 4: reduced costs and statistics.
            pcalcrdc(g);
            pcalcstat(g, g->cost, g->objconst, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1);
            if (vqi_spx_is_poolmode(g)) {
              const int pr = vqi_check_optpool(g, &repeats, &tries);
              if (pr == 0) {
                if (g->stat == XSTAT_OPT) break;
              } else if (pr == 2 || pr == 11 || pr == 12) {
                pundo_mods(g);
                prestore_tols(g, sv);
                return pr;
              } else {
                rc = pr;
                to_exit = true;
                break;
              }
            }
            // Step 5: progress verdict.
            const int v = pprogress(g);
            if (v == 1) {
              if (g->prtfg) VQlogmod(g->model, g->prtfg, "\nWARNING: suspicious infeasibility certificate");
              psetxstat(g, XSTAT_INF, "psimplex", 185);
              break;
            }
            if (v == 3) {
              rc = 3;
              to_exit = true;
              break;
            }
            if (v == 4) continue;
            if (v == 2) pswitch(g, 191);
            if (g->stat != XSTAT_CONT) break;
            if (g->wfact != 0) {
              // A refactorisation is pending (a stall event ended the
              // perturbation): the next pass refactorises and checks again.
              if (g->prtfg)
                VQlogmod(g->model, g->prtfg, "\nWARNING: refactor wflag=%d turned on file=%s(%d)", g->wfact,
                         "psimplex", 198);
            } else {
              g->crcflag = 0;
              if (pcheckterm(g) != 0) break;
            }
          }
        }
        // Step 6: iteration log and history.
        if ((g->prtfg & PRTFG_ITERLOG) && g->fiter != 0) pprinfo2(g);
        if (g->simhist) simhist_update(g, g->simhist);
        // Step 7: price and pivot.
        if (g->wfact == 0) {
          if (pgetpj(g) > 0) break;
        }
        // Step 8: no leaving row.
        if (g->stat == XSTAT_CONT && g->pivi == -2 && g->wfact == 0) {
          if (psize == 0) {
            g->crcflag = 1;
            if (g->npinf == 0) {
              if (g->dpswitch > 2 || (g->pivj != -1 && std::fabs(g->dj[g->pivj]) >= 100 * g->ceps))
                psetxstat(g, XSTAT_UNB, "psimplex", 221);
              else
                pswitch(g, 223);
            } else {
              if (g->dpswitch > 2 || (g->pivj != -1 && g->prevsinf >= 100 * g->reps))
                psetxstat(g, XSTAT_INF, "psimplex", 227);
              else
                pswitch(g, 229);
            }
          } else if (!g->perturb) {
            psetwfact(g, WFACT_CHKFSB, "psimplex", 232);
          } else {
            if (g->prtfg)
              VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : removing perturbation(%d), file=%s(%d)", PFX(g),
                       g->npert, "psimplex", 235);
            g->perturb = 0;
            psetwfact(g, WFACT_ENDPERT, "psimplex", 237);
          }
        }
        // Step 9.
        vqi_psanity(g);
        // Step 10: iteration limit.
        if (g->itrlim >= 0 && g->itrlim <= g->iter0 + g->iter) {
          if (g->stat != XSTAT_ITERLIM) psetxstat(g, XSTAT_ITERLIM, "psimplex", 244);
          if (g->stat == XSTAT_ITERLIM) rc = pfinish_pivot(g);
          break;
        }
        // Step 11: time and interrupt.
        const int t = timelapsed(g->model, g->time, 0, 0, g->timlim);
        if (t > 0) {
          psetxstat(g, XSTAT_TIMELIM, "psimplex", 250);
          if (g->stat == XSTAT_TIMELIM) rc = pfinish_pivot(g);
          break;
        }
        if (t < 0) {
          const int r = g->stat == XSTAT_CONT ? pfinish_pivot(g) : 0;
          rc = r ? r : 9;
          to_exit = true;
          break;
        }
      }
      if (to_exit) break;
      // Closing block.
      const int undone = pundo_mods(g);
      const int s = g->stat;
      if (!undone || (s != XSTAT_OPT && s != XSTAT_INF && s != XSTAT_UNB && s != XSTAT_CUTOFF)) break;
      if (g->ndinf != 0) {
        if (g->badnum < 25) {
          g->pivi = -1;
          g->pivj = -1;
          g->stat = XSTAT_CONT;
          g->nrestart++;
          g->wfact = WFACT_INIT;
          g->olditer = g->iter;
          resume = true;
          continue;
        }
        break;
      }
      if (g->nrestart > 9) {
        pswitch(g, 281);
        break;
      }
      g->stat = XSTAT_CONT;
      if (g->stpedg == 2) {
        if (g->prtfg) VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : switch to partial", PFX(g));
        g->ppartial = 2;
        g->stpedg = 0;
        g->ppricing = 0;
      }
      g->pivi = -1;
      g->pivj = -1;
      // The values are recomputed for the restored bounds: at once on fresh
      // factors, through a refactorisation otherwise.
      if (g->fiter != 0) g->wfact = WFACT_INIT;
      resume = false;
      goto next_outer;
    }
    break;
  next_outer:;
  }

  // Exit processing.
  pcalcstat(g, g->cost, g->objconst, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1);
  if (g->stat != XSTAT_SWITCH) {
    if (rc == 0) vqi_get_basis_cond1est(g);
    const bool smallduals = g->dinfmax < g->ceps;
    const bool cut = (g->sflags & SFLAG_OBJCUT) != 0;
    // A verdict is turned into optimality only when the point is feasible
    // within the loaded tolerance.
    const bool feas = g->pinfmax <= sv.reps;
    if (g->stat == XSTAT_INF) {
      int ns = XSTAT_INF;
      if (!(g->sflags & SFLAG_PFEAS)) {
        if (cut && smallduals && feas) ns = XSTAT_OPT;
      } else {
        const double rl = g->m > 0 ? g->rhs[g->m - 1] : 0.0;
        if (smallduals && feas)
          ns = XSTAT_OPT;
        else if (cut && smallduals && g->pinfmax < std::fmax(1e-11 * rl, 1e-5) && feas)
          ns = XSTAT_OPT;
        else
          ns = XSTAT_SWITCH;
      }
      if (ns == XSTAT_SWITCH) {
        pswitch(g, 321);
      } else if (ns == XSTAT_OPT) {
        psetxstat(g, XSTAT_OPT, "psimplex", 323);
        if (g->prtfg) VQlogmod(g->model, g->prtfg, "\nWARNING: overridden infeasibility signal, set xstat:%d", 2);
      }
    } else if (g->stat == XSTAT_UNB) {
      int ns = XSTAT_UNB;
      if (!g->cepsoscal && g->dinfmax < g->ceps * g->oscal && feas) {
        ns = XSTAT_OPT;
      } else {
        const double e = std::floor(std::log10(DBL_EPSILON * (g->cond1est > 0 ? g->cond1est : 1.0))) + 1;
        const double T = std::pow(10.0, std::fmin(-1.0, e));
        if (T > g->dinfmax) ns = XSTAT_SWITCH;
      }
      if (ns != XSTAT_UNB) {
        if (ns == XSTAT_SWITCH)
          pswitch(g, 337);
        else
          psetxstat(g, ns, "psimplex", 339);
        if (g->prtfg) VQlogmod(g->model, g->prtfg, "\nWARNING: overridden unboundedness signal, set xstat:%d", ns);
      }
      if (g->prtfg && g->pinfmax > g->reps)
        VQlogmod(g->model, g->prtfg, "\nWARNING: unscaled infeasibility is %g", g->pinfmax);
    } else if (g->stat == XSTAT_OPT && !feas) {
      // Not within the feasibility tolerance: let the dual finish when allowed.
      if (g->prtfg)
        VQlogmod(g->model, g->prtfg, "\nWARNING: unscaled infeasibility is %g", g->pinfmax);
      if (g->dpswitch < 3) pswitch(g, 349);
    }
    if (g->stat != XSTAT_SWITCH) precover(g, g->dj);
  }
  pprinfo2(g);
  vqi_exit_msg(g, lp);
  pundo_mods(g);
  if (rc == 3 && g->prtfg) VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : numerical difficulties", PFX(g));
  if (rc != 9) {
    if (timelapsed(g->model, g->time, 0, 1, -1) < 0) rc = 9;
  }
  if (g->stat == XSTAT_OPT && g->wfact != 0)
    g->sflags |= SFLAG_OPTREFACT;
  else
    g->sflags &= ~SFLAG_OPTREFACT;
  if (g->lukind == LUKIND_CLU) VQI_lu_reset_lusp(g);
  if (g->stat == XSTAT_SWITCH && g->npinf != 0 && g->maxoc != 0) {
    if (g->bigM < 1e10 && g->maxoc > g->bigM * g->ceps / 100)
      psetbigm(g, std::fmin(g->maxoc * 100 / g->ceps, 1e10), 381);
    else if (g->bigM > 1e9)
      psetbigm(g, 1e10, 383);
  } else if (g->bigM != sv.bigM) {
    psetbigm(g, sv.bigM, 385);
  }
  if ((g->prtfg & PRTFG_HISTEXIT)) {
    if (g->simhist) dbg_disp_simhist(g, g->simhist, 0);
    if (g->simhist2) dbg_disp_simhist(g, g->simhist2, 0);
  }
  if (g->stat != XSTAT_SWITCH) prestore_tols(g, sv);
  return rc;
}

// True when some structural cost is non-zero (the composite objective then
// mixes costs and violations, so its infeasibility verdict needs a check).
static bool phas_costs(const glp *g) {
  if (g->maxoc > 0) return true;
  for (int j = 0; j < g->n; j++)
    if (g->cost[j] != 0.0) return true;
  return false;
}

int psimplex(glp *g) {
  const int r = psimplex_core(g);
  if (r == 0 && g->stat == XSTAT_INF && !(g->sflags & SFLAG_FEASFIRST) && phas_costs(g)) {
    // The composite objective can end at a violated point when big-M does not
    // dominate the costs: confirm with a pass on the violations alone, from
    // the current basis.
    if (g->prtfg) VQlogmod(g->model, g->prtfg, "\nVerifying infeasibility by a feasibility pass...");
    psetxstat(g, XSTAT_CONT, "psimplex", 411);
    g->nobasis = 0;
    g->flagmode = 1;
    return psimplex_phase1_mode(g);
  }
  return r;
}

int psimplex_phase1_mode(glp *g) {
  const int n = g->n, nt = glp_nt(g);
  const bool had_flag = (g->sflags & SFLAG_FEASFIRST) != 0;
  g->sflags |= SFLAG_FEASFIRST;
  if (!g->costsave) {
    if (DoubleCalloc(&g->costsave, static_cast<uint64_t>(nt) + 1, __FILE__, __LINE__) != 0) {
      g->costsave = nullptr;
      if (!had_flag) g->sflags &= ~SFLAG_FEASFIRST;
      return 2;
    }
  }
  for (int j = 0; j < n; j++) {
    g->costsave[j] = g->cost[j];
    g->cost[j] = 0.0;
  }
  const double bigM0 = g->bigM, maxoc0 = g->maxoc;
  g->maxoc = 0;
  g->bigM = 1;
  int r = psimplex(g);
  for (int j = 0; j < n; j++) g->cost[j] = g->costsave[j];
  g->bigM = bigM0;
  g->maxoc = maxoc0;
  if (r == 0 && g->stat == XSTAT_OPT) {
    psetxstat(g, XSTAT_CONT, "psimplex", 441);
    g->flagmode = 1;
    g->nobasis = 0;
    r = psimplex(g);
  } else if (r == 0 && g->stat == XSTAT_INF && g->iusol) {
    if (bigM0 < 1e10 && maxoc0 > bigM0 * g->ceps / 100)
      psetbigm(g, std::fmin(maxoc0 * 100 / g->ceps, 1e10), 447);
    else if (bigM0 > 1e9)
      psetbigm(g, 1e10, 449);
    psetxstat(g, XSTAT_CONT, "psimplex", 451);
    g->flagmode = 1;
    g->nobasis = 0;
    r = psimplex(g);
  } else if (r != 0 && g->npinf == 0) {
    double sum = 0.0;
    for (int j = 0; j < n; j++) {
      const int s = g->bpos[j];
      double v = 0.0;
      if (s == BAS_LOWER || s == BAS_FIXED)
        v = g->lo[j];
      else if (s == BAS_UPPER)
        v = g->up[j];
      else if (s >= 0)
        v = g->xb[s];
      sum += g->cost[j] * v;
    }
    g->pobj = sum / (g->oscal != 0 ? g->oscal : 1.0) + g->objconst;
    g->objval = g->pobj * g->objsense;
    if (g->prtfg) VQlogmod(g->model, g->prtfg, "\n#pivot = %g, optimal value = %f", g->iter, g->objval);
  }
  if (!had_flag) g->sflags &= ~SFLAG_FEASFIRST;
  return r;
}
