// The dual simplex main loop (dsimplex) and the log and request helpers the
// dual routines share.
//
// One call initialises the dual state (dual_init.cpp), then loops: basis
// update or refactorisation, recomputation of reduced costs, dual
// infeasibilities and basic values after each factorisation, termination and
// progress checks (dual_checks.cpp) and one iteration (getrow,
// dual_pricing.cpp).  The loop ends when the exit status is final and the
// factors hold no updates; the exit sequence then undoes the temporary
// changes of the solve and writes the exit log.
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "clib/base/model.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"

void dlog(const glp *g, int level, const char *fmt, ...)
{
    if (level == 0 || g == nullptr || g->model == nullptr || fmt == nullptr) return;
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    VQlogmod(g->model, level, "%s", buf);
}

void dreq_wfact(glp *g, int r, const char *file, int site)
{
    if (g->prtfg > 0) {
        const int pj = g->pivj;
        dlog(g, g->prtfg,
             "\n%c%6d %8.0f : new wfact(%d):%s (#cnt:%d), fiter=%d, npinf=%d, ndinf=%d, cbas=%d, pivj=%d, pivi=%d, "
             "vleave=%d, rdc=%g, top=%d, ceps=%g, reps=%g, mkweps=%g, pvteps=%g, file=%s(%d) %s%s %s",
             g->phasechr, g->nfact, g->iter, r, (r >= 0 && r < WFACT_COUNT) ? szWFACT_[r] : "?",
             g->wfactcnt[r] + 1, g->fiter, g->npinf, g->ndinf, pj >= 0 ? g->bpos[pj] : -99, pj, g->pivi,
             g->pivi >= 0 ? g->vleave : -1, g->rdc, g->simhist ? g->simhist->top : -1, g->ceps, g->reps, g->mkweps,
             g->pvteps, file, site, g->npinf == 0 ? "(PF)" : "", g->ndinf == 0 ? "(DF)" : "",
             r == WFACT_BUPERR ? "(*BERR)" : "");
    }
    g->wfact = r;
    if (r >= 0 && r < GLP_NWFACTCNT) g->wfactcnt[r] += 1;
}

void dset_xstat(glp *g, int s, const char *file, int site)
{
    if (g->stat == s) return;
    if (g->prtfg > 0) {
        dlog(g, g->prtfg,
             "\n%c%6d %8.0f : new xstat(%d):%s (cur:%d), fiter=%d, npinf=%d, ndinf=%d(%d), pivj=%d, pivi=%d, "
             "vleave=%d, pvteps=%g, file=%s(%d) %s%s",
             g->phasechr, g->nfact, g->iter, s, (s >= 0 && s < XSTAT_COUNT) ? szXSTAT_[s] : "?", g->stat, g->fiter,
             g->npinf, g->ndinf, g->ndinf2, g->pivj, g->pivi, g->pivi >= 0 ? g->vleave : -1, g->pvteps, file, site,
             g->npinf == 0 ? "(PF)" : "", g->ndinf == 0 ? "(DF)" : "");
    }
    g->stat = s;
}

void dprof_add(glp *g, int slot, double t0)
{
    if (!(g->proflevel & 1) || g->prof == nullptr || slot < 0 || slot >= GLP_NPROF) return;
    g->prof->time[slot] += lt_tic_cputime() - t0;
    g->prof->count[slot] += 1.0;
}

double vqi_spx_urand(glp *g) { return VQgetDoubleRV(g->rg); }

int vqi_spx_irand(glp *g, int lo, int hi) { return VQgetInt32RV(g->rg, lo, hi); }

// Settings of the model's simplex parameter block.
static inline SplexPam *dpam(const glp *g) { return g->model ? g->model->SplexPam : nullptr; }
int vqi_spx_dratio(const glp *g) { const SplexPam *p = dpam(g); return p ? p->lp_dratio : 1; }
int vqi_spx_usecutoff(const glp *g) { const SplexPam *p = dpam(g); return p ? p->solver_usecutoffval : 0; }
double vqi_spx_cutoffval(const glp *g) { const SplexPam *p = dpam(g); return p ? p->solver_cutoffval : 0.0; }
void vqi_spx_clear_usecutoff(glp *g) { if (SplexPam *p = dpam(g)) p->solver_usecutoffval = 0; }
int vqi_spx_solver_mode(const glp *g) { const SplexPam *p = dpam(g); return p ? p->solver_mode : 0; }

static std::atomic<int> cntlp{0};

static void draise_pivtol(glp *g, int site)
{
    double cur = g->mkweps;
    if (VQI_lu_get_dpar(g, LUOPT_EPS_PIVREL, &cur) != 0) cur = g->mkweps;
    const double r = cur + 0.02;
    if (r <= 0.9 && r >= g->mkweps) {
        VQI_lu_set_dpar(g, LUOPT_EPS_PIVREL, r);
        g->mkweps = r;
        if (g->prtfg)
            dlog(g, g->prtfg, "\n%c%6d %8.0f : new _mkweps:%g, fiter:%d, rcond:%g, cond2est:%g, file=%s(%d)",
                 g->phasechr, g->nfact, g->iter, r, g->fiter, g->rcond, g->cond2est, "dsimplex", site);
    }
}

static void draise_reps(glp *g, int site)
{
    const double r = 10.0 * g->reps;
    if (g->reps_min <= r && r <= g->reps_max) {
        g->reps = r;
        if (g->prtfg)
            dlog(g, g->prtfg, "\n%c%6d %8.0f : new reps:%e (factor:%e), file=%s(%d)", g->phasechr, g->nfact, g->iter,
                 r, 10.0, "dsimplex", site);
    }
}

// Objective over the structural columns and, in phase 3, the scan for
// nonbasic columns resting on an artificial bound.
static double dexit_scan(glp *g, bool sum, int *artflag, int site1, int site2)
{
    const int n = g->n, nm = g->n + g->m;
    const bool ph3 = g->dualphase == 3;
    const double art = g->bndinf;
    double S = 0.0;
    for (int j = 0; j < nm; ++j) {
        const int s = g->bpos[j];
        if (sum && j < n) {
            double x;
            if (s >= 0) x = g->xb[s];
            else if (s == -1 || s == -4) x = g->lo[j];
            else if (s == -2) x = g->up[j];
            else x = 0.0;
            S += g->cost[j] * x;
        }
        if (!ph3) continue;
        if ((s == -1 || s == -4) && g->lo[j] <= -art) {
            g->bpos[j] = -3;
            if (!*artflag) dset_xstat(g, XSTAT_SWITCH, "dsimplex", site1);
            *artflag = 1;
            g->stat = XSTAT_SWITCH;
        } else if (s == -2 && g->up[j] >= art) {
            g->bpos[j] = g->lo[j] <= -art ? -3 : -1;
            if (!*artflag) dset_xstat(g, XSTAT_SWITCH, "dsimplex", site2);
            *artflag = 1;
            g->stat = XSTAT_SWITCH;
        }
    }
    return S;
}

int dsimplex(glp *g)
{
    const int wfact0 = g->wfact;
    const double ceps0 = g->ceps;
    double oscalfactor = 1.0;
    int oscaldone = 0, artflag = 0;
    const int lp = ++cntlp;
    int psize = VQI_lu_eta_size(g);
    const int quick = vqi_spx_quicksolve(g);
    const int poolmode = vqi_spx_is_poolmode(g);
    int result = 0;
    std::vector<int> fixv;
    int *fixlist = nullptr;
    int pc1 = 0, pc2 = 0;
    // Factorisations since the last iteration: a run of refactorisations that
    // makes no pivot is numerical trouble, never an endless loop.
    int stuck = 0;
    int lastfact = g->nfact;
    double lastiter = g->iter;

    g->isdual = 1;
    if (quick) g->dualphase = 0;
    if (dlpini(g, g->nobasis ? nullptr : g->bpos) != 0) return 2;
    if ((g->prtfg & 0x20000000) && lp >= 0) fwrite_glp(g, nullptr, -lp, 3);
    g->pivi = 0;
    g->pivj = -1;
    if (wfact0 == 0 && psize == 0 && g->crcflag == 0 && (g->sflags & 0x200) && g->lukind != 3 &&
        VQI_lu_tpos(g) == 0) {
        g->wfact = 0;
        compute_redcost(g);
        compute_dinfeas(g);
        compute_rhs(g);
        compute_pinfeas(g);
        g->pivi = -1;
    }
    g->sflags &= ~0x200;

    {
        int k = 0;
        for (int i = 0; i < g->m; ++i) {
            const int j = g->bhead[i];
            if (j < g->n && g->lo[j] == g->up[j]) ++k;
        }
        g->nfixbas = k;
        if (k) {
            try {
                fixv.reserve(k);
            } catch (...) {
                result = 2;
            }
            if (result == 0) {
                for (int i = 0; i < g->m; ++i) {
                    const int j = g->bhead[i];
                    if (j < g->n && g->lo[j] == g->up[j]) fixv.push_back(j);
                }
                fixlist = fixv.data();
            }
        }
    }
    g->toldeg = 0;
    // The progress snapshot is taken after the first factorisation of this
    // call and then after every second one; the parity offset keeps the
    // factorisation count itself true.
    const int snap_par = (g->nfact & 1) ? 1 : 0;

    enum { GO_LOOP, GO_CONFIRM, GO_ANALYSIS, GO_EXIT } go = result ? GO_EXIT : GO_LOOP;
    if (go == GO_LOOP) {
        if (g->prtfg)
            dlog(g, g->prtfg,
                 "\n%s dual simplex.  (LP=%d, m=%d, n=%d, nonz=%d, nint=%d, xstat = %d, time:%d, tlim:%g, ilim:%g, "
                 "shifts=%d, nfixbas:%d)",
                 (g->sflags & 2) ? "Reentering" : "Entering", lp, g->m, g->n, g->nonz, vqi_numint(g), g->stat,
                 (int)lt_get_sec(g->time), g->timlim, g->itrlim, -1, g->nfixbas);
        dprinfo2h(g);
        g->olditer = g->iter;
    }

    while (go == GO_LOOP) {
        if (g->stat != XSTAT_CONT && psize == 0) {
            go = g->stat != XSTAT_SWITCH ? GO_CONFIRM : GO_ANALYSIS;
            break;
        }
        if (g->wfact != 0 || g->pivi >= 0) {
            int r, reps = 0;
            do {
                r = VQI_spx_bupdate(g);
            } while ((r == 1 || r == 4) && ++reps < 100);
            if (r == 1 || r == 4) r = 3;
            if (r == 2) { result = 2; go = GO_EXIT; break; }
            if (r == 3) {
                if (g->dpswitch >= 5) { result = 3; go = GO_EXIT; break; }
                g->dpswitch += 1;
                dset_xstat(g, XSTAT_SWITCH, "dsimplex", 310);
                go = GO_ANALYSIS;
                break;
            }
            g->pivi = -1;  // the pivot is now part of the factors
        }
        psize = VQI_lu_eta_size(g);
        if (g->nfact != lastfact) {
            lastfact = g->nfact;
            if (g->iter == lastiter) ++stuck;
            else { stuck = 0; lastiter = g->iter; }
            if (stuck > 60) {
                if (g->dpswitch >= 5 || quick) { result = 3; go = GO_EXIT; break; }
                g->dpswitch += 1;
                dset_xstat(g, XSTAT_SWITCH, "dsimplex", 320);
                go = GO_ANALYSIS;
                break;
            }
        }
        if (g->fiter == 0 || vqi_spx_has_dynobj(g) || poolmode) {
            if (vqi_spx_has_dynobj(g) && !poolmode) vqi_spx_call_dynobj(g);
            compute_redcost(g);
            compute_dinfeas(g);
            if (g->stat == XSTAT_SWITCH) { go = GO_ANALYSIS; break; }
            choose_dual_phase(g);
            compute_rhs(g);
            compute_pinfeas(g);
            if (poolmode) {
                const int r = vqi_check_optpool(g, &pc1, &pc2);
                if (r != 0) { result = r; go = GO_EXIT; break; }
                if (g->stat == XSTAT_OPT) { go = GO_CONFIRM; break; }
            }
        }
        double t0 = (g->proflevel & 1) ? lt_tic_cputime() : 0.0;
        const int tr = g->dualphase == 3 ? check_terminate_phase3(g, &oscaldone, &oscalfactor, ceps0)
                                      : check_terminate_phase12(g, &oscaldone, &oscalfactor, ceps0);
        dprof_add(g, DPROF_TERMINATE, t0);
        if (g->sflags & 0x80) vqi_undo_eps2cond(g);
        if (tr < 0) { result = 9; go = GO_EXIT; break; }
        if (g->stat == XSTAT_ITERLIM || g->stat == XSTAT_TIMELIM || g->stat == XSTAT_CUTOFF) {
            go = GO_CONFIRM;
            break;
        }
        if (g->fiter == 0 && g->wfact == 0) {
            if (g->dualphase == 3) check_progress_phase3(g, ceps0);
            else if (g->dualphase == 2) check_progress_phase2(g);
            else check_progress_phase1(g);
            if (((g->nfact + snap_par) & 1) != 0) {
                g->olddeg = g->toldeg;
                g->olditer = g->iter;
            }
            dprinfo2(g);
        } else if (vqi_spx_has_dynobj(g) || (g->prtfg & 0x10000)) {
            dprinfo2(g);
        }
        if (g->stat == XSTAT_SWITCH) { go = GO_ANALYSIS; break; }
        if (g->wfact == 0 && g->stat == XSTAT_CONT) {
            t0 = (g->proflevel & 1) ? lt_tic_cputime() : 0.0;
            const double it0 = g->iter;
            const int r = getrow(g, fixlist);
            dprof_add(g, DPROF_GETROW, t0);
            if (g->iter == it0 && g->wfact == 0) g->pivi = -1;  // no pivot to apply
            if (r == 1) {
                // No usable pivot is left: numerical trouble, not a proof of
                // infeasibility.  The primal simplex takes over while allowed.
                if (g->dpswitch >= 5 || quick) { result = 3; go = GO_EXIT; break; }
                g->dpswitch += 1;
                dset_xstat(g, XSTAT_SWITCH, "dsimplex", 450);
                go = GO_ANALYSIS;
                break;
            }
        }
        if (g->wfactchk && g->wfact == 0) {
            g->wfact = VQI_lu_get_wfact(g);
            if (g->wfact != 0 && g->prtfg > 0) {
                const int r = g->wfact;
                g->wfact = 0;
                dreq_wfact(g, r, "dsimplex", 477);
                g->wfactcnt[r] -= 1;
            }
            if (g->wfact >= 0 && g->wfact < GLP_NWFACTCNT) g->wfactcnt[g->wfact] += 1;
        }
    }

    if (go == GO_CONFIRM) {
        // Node re-solves need the estimate only to doubt an infeasibility.
        if (g->stat == XSTAT_INF || !vqi_spx_mip_reopt(g)) vqi_get_basis_cond1est(g);
        if (g->stat == XSTAT_INF && g->cond1est > 1e15) {
            g->dpswitch += 1;
            dset_xstat(g, XSTAT_SWITCH, "dsimplex", 496);
            if (g->prtfg) dlog(g, g->prtfg, "\nWARNING: ignoring infeasibility signal, set xstat:%d", XSTAT_SWITCH);
            VQI_spx_set_biden(g, g->bpos, g->bhead);
            draise_pivtol(g, 499);
            draise_reps(g, 501);
        }
        go = GO_ANALYSIS;
    }

    if (go == GO_ANALYSIS) {
        if ((g->sflags & 0x10) && g->stat == XSTAT_INF) {
            g->dpswitch += 1;
            dset_xstat(g, XSTAT_SWITCH, "dsimplex", 509);
            if (g->prtfg)
                dlog(g, g->prtfg, "\nWARNING: overridden infeasibility signal (proven to be primal feasible), set xstat:%d",
                     XSTAT_SWITCH);
            draise_pivtol(g, 513);
            if (g->cond1est > 1e8) draise_reps(g, 516);
        }
        double sum = 0.0;
        if (g->stat == XSTAT_OPT) sum = dexit_scan(g, true, &artflag, 542, 553);
        else if (g->dualphase == 3 && (g->stat == XSTAT_INF || g->stat == XSTAT_SWITCH))
            dexit_scan(g, false, &artflag, 581, 590);
        go = GO_EXIT;
        if ((g->stat == XSTAT_OPT || g->stat == XSTAT_INF) && g->perturb) {
            if (g->stat == XSTAT_INF && g->dpswitch > 50) {
                result = 3;
            } else {
                dset_xstat(g, XSTAT_SWITCH, "dsimplex", 623);
                if (g->prtfg)
                    dlog(g, g->prtfg, "\nEnding perturbation. wfact=%d, stat=%d, npinf=%d", g->wfact, XSTAT_SWITCH,
                         g->npinf);
                g->perturb = 0;
                g->dpswitch += 1;
            }
        } else if (g->stat == XSTAT_SWITCH) {
            if (g->prtfg && g->perturb)
                dlog(g, g->prtfg, "\nEnding perturbation. wfact=%d, stat=%d, npinf=%d", g->wfact, g->stat, g->npinf);
            g->perturb = 0;
            if (g->prtfg && artflag)
                dlog(g, g->prtfg, "\nWarning: some nonbasics are at artificial bounds. (stat = %d)", XSTAT_SWITCH);
            g->dpswitch += 1;
        }
        if (result == 0) {
            if (g->stat == XSTAT_OPT) g->objval = g->dobj = g->objsense * (sum / g->oscal + g->objconst);
            else if (g->stat == XSTAT_CUTOFF) g->objval = g->objsense * g->compobj;
        }
    }

    // Exit sequence.
    if (g->nrejcol) vqi_unreject_allcol(g);
    if (g->nexcol) vqi_unexclude_allcol(g);
    if (g->npshift) vqi_remove_pshifts(g);
    else vqi_restore_bnds(g);
    dprinfo2(g);
    g->prevobj = g->pertobj;
    g->prevsinf = g->pinfsum;
    g->prevdinfsum = g->dinfsum;
    g->prevnpinf = g->npinf;
    g->prevndinf = g->ndinf;
    if (g->pinfsum < g->bestsinf) g->bestsinf = g->pinfsum;
    if (g->npinf < g->bestnpinf) g->bestnpinf = g->npinf;
    vqi_exit_msg(g, lp);
    if (oscaldone) rescale_oscale(g, oscalfactor);
    if (g->stat == XSTAT_OPT && g->wfact != 0) g->sflags |= 0x200;
    else g->sflags &= ~0x200;
    if (g->lukind == 3) VQI_lu_reset_lusp(g);
    if (result != 9 && timelapsed(g->model, g->time, 1, 1, -1.0) < 0) result = 9;
    vqi_spx_clear_usecutoff(g);
    if (g->stat != XSTAT_SWITCH) {
        g->ceps = ceps0;
        g->pvteps = g->pvteps0;
        if (result != 2 && result != 3 && result != 9) drecover(g, g->dj);
    }
    return result;
}
