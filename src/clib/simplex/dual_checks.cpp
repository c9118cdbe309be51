// Termination and progress checks of the dual simplex.
//
// The termination check runs on every pass of the dual loop: iteration and
// time limits, the user interrupt, the objective cutoff, and the verdict when
// no leaving row is left (requested as a refactorisation while updates are
// held, so that verdicts are taken on fresh factors).  The progress check
// runs once per factorisation: it measures progress, starts or restarts the
// cost perturbation when the method stalls, tightens the LU pivoting and
// hands over to the primal after repeated numerical trouble, and keeps the
// best basis.
#include <cmath>

#include "clib/simplex/simplex.h"

// Dual feasibility of nonbasic column j at tol (phase 3 holds the reduced
// costs of columns at an upper bound negated).
static inline bool dcol_infeasible(const glp *g, int j, double tol, bool ph3, bool exempt_fixed)
{
    const int s = g->bpos[j];
    if (s >= 0 || s == -4) return false;
    if (exempt_fixed && g->lo[j] == g->up[j]) return false;
    const double d = g->dj[j];
    if (s == -1) return d < -tol;
    if (s == -2) return ph3 ? d < -tol : d > tol;
    if (s == -3) return std::fabs(d) > tol;
    return false;
}

int check_if_feas_ceps(glp *g, double tol)
{
    const int nm = g->n + g->m;
    const bool ph3 = g->dualphase == 3;
    for (int j = 0; j < nm; ++j)
        if (dcol_infeasible(g, j, tol, ph3, true)) return 0;
    return 1;
}

int check_un_oscal_red(glp *g, double tol)
{
    if (g->oscal >= 1.0) return 0;
    const bool ph3 = g->dualphase == 3;
    int k = 0;
    for (int j = 0; j < g->n; ++j) {
        const int s = g->bpos[j];
        if (s >= 0 || s == -4) continue;
        const double d = g->dj[j] / g->oscal;
        bool bad = false;
        if (s == -1) bad = d < -tol;
        else if (s == -2) bad = ph3 ? d < -tol : d > tol;
        else if (s == -3) bad = std::fabs(d) > tol;
        if (bad) ++k;
    }
    return k;
}

int rescale_oscale(glp *g, double f)
{
    const int n = g->n, nm = g->n + g->m;
    for (int j = 0; j < n; ++j) {
        g->cost[j] *= f;
        g->dj[j] *= f;
    }
    for (int j = n; j < nm; ++j) g->dj[j] *= f;
    g->oscal = f;
    return 0;
}

static void dshift_dj(glp *g, int sign, bool ph3)
{
    // sign -1 removes the shifts from the reduced costs, +1 puts them back.
    const int nm = g->n + g->m;
    for (int j = 0; j < nm; ++j) {
        const int s = g->bpos[j];
        if (s == -1) g->dj[j] += sign * g->cshift[j];
        else if (s == -2) g->dj[j] += (ph3 ? -sign : sign) * g->cshift[j];
    }
}

static void dupdate_records(glp *g)
{
    g->prevobj = g->pertobj;
    g->prevsinf = g->pinfsum;
    g->prevnpinf = g->npinf;
    g->prevndinf = g->ndinf;
    g->prevdinfsum = g->dinfsum;
}

// Cutoff test shared by both checks.  Answers 0 when the caller goes on, 1
// when it returns 0 at once.
static int dcutoff(glp *g, int *oscaldone, double *oscalfactor, double ceps0, bool ph3, int psize,
                   const int sites[4])
{
    if (!g->usecutoff || g->ndinf != 0 || !(g->compobj > g->objsense * g->cutoffval)) return 0;
    if ((g->perturb && g->ndinf2 > 0) || g->wfact != 0 ||
        (g->stat != XSTAT_CONT && g->stat != XSTAT_SWITCH))
        return 0;
    if (psize > 0) {
        dreq_wfact(g, WFACT_CHKFSB, "dsimplex", sites[0]);
        return 1;
    }
    if (g->perturb) dshift_dj(g, -1, ph3);
    if (*oscaldone == 0) {
        const int k = check_un_oscal_red(g, ceps0);
        if (k > 0) {
            g->ceps = ceps0;
            g->ndinf = k;
            dreq_wfact(g, WFACT_CHKOPT, "dsimplex", sites[1]);
            if (g->stat == XSTAT_SWITCH) dset_xstat(g, XSTAT_CONT, "dsimplex", sites[2]);
            *oscalfactor = g->oscal;
            *oscaldone = 1;
            for (int j = 0; j < g->n; ++j) g->cost[j] /= g->oscal;
            g->oscal = 1.0;
            return 1;
        }
    }
    if (*oscaldone == 1 && g->ceps > ceps0 && check_if_feas_ceps(g, ceps0) == 0) {
        if (g->perturb) dshift_dj(g, +1, ph3);
        return 0;
    }
    if (g->prtfg > 1) dlog(g, g->prtfg, "\nWarning: stopping at cutoff obj=%e ", g->compobj);
    dset_xstat(g, XSTAT_CUTOFF, "dsimplex", sites[3]);
    return 1;
}

// No leaving row on fresh factors while rows are counted infeasible: the
// rejected rows are released and the list rebuilt before any verdict.
static bool drelease_before_verdict(glp *g)
{
    if (g->npinf > 0 && g->rjlist && g->rjlist->top > 0) {
        vqi_unreject_allrow(g);
        dreq_wfact(g, WFACT_CHKFSB, "dsimplex", 1489);
        return true;
    }
    return false;
}

int check_terminate_phase12(glp *g, int *oscaldone, double *oscalfactor, double ceps0)
{
    const int psize = VQI_lu_eta_size(g);
    if (g->wfact != 0 || g->stat != XSTAT_CONT) return 0;
    if (psize > 0 && g->dualphase == 1 && g->ndinf == 0) {
        dreq_wfact(g, WFACT_PHASECHG, "dsimplex", 1425);
        return 0;
    }
    if (g->itrlim >= 0 && g->iter + g->iter0 > g->itrlim) {
        dset_xstat(g, XSTAT_ITERLIM, "dsimplex", 1441);
        return 0;
    }
    int r = timelapsed(g->model, g->time, 1, 0, g->timlim);
    if (r > 0) {
        dset_xstat(g, XSTAT_TIMELIM, "dsimplex", 1452);
        return r;
    }
    if (r < 0) {
        if (g->prtfg > 1) dlog(g, g->prtfg, "\nWarning: user break (stat = %d).", g->stat);
        return r;
    }
    if (g->ncinf == 0) {
        if (psize > 0) {
            dreq_wfact(g, WFACT_CHKFSB, "dsimplex", 1527);
        } else if (g->perturb) {
            if (g->ndinf > 0) dreq_wfact(g, WFACT_CHKUNB, "dsimplex", 1518);
            else if (g->npinf > 0) dreq_wfact(g, WFACT_CHKFSB, "dsimplex", 1513);
            else dreq_wfact(g, WFACT_CHKOPT, "dsimplex", 1509);
            g->perturb = 0;
            g->dualphase = 0;
        } else if (g->ndinf > 0) {
            dset_xstat(g, XSTAT_INFORUNB, "dsimplex", 1495);
        } else if (g->npinf > 0) {
            // Infeasible rows are counted but none is listed: not a proof.
            if (!drelease_before_verdict(g)) dset_xstat(g, XSTAT_SWITCH, "dsimplex", 1490);
        } else {
            dset_xstat(g, XSTAT_OPT, "dsimplex", 1486);
        }
        dupdate_records(g);
    }
    static const int sites[4] = {1642, 1591, 1592, 1637};
    dcutoff(g, oscaldone, oscalfactor, ceps0, false, psize, sites);
    return r;
}

int check_terminate_phase3(glp *g, int *oscaldone, double *oscalfactor, double ceps0)
{
    const int psize = VQI_lu_eta_size(g);
    if (g->wfact != 0 || (g->stat != XSTAT_CONT && g->stat != XSTAT_SWITCH)) return 0;
    if (g->itrlim >= 0 && g->iter + g->iter0 > g->itrlim) {
        dset_xstat(g, XSTAT_ITERLIM, "dsimplex", 1147);
        return 0;
    }
    const int r = timelapsed(g->model, g->time, 1, 0, g->timlim);
    if (r > 0) {
        dset_xstat(g, XSTAT_TIMELIM, "dsimplex", 1158);
        return 0;
    }
    if (r < 0) return r;
    static const int sites[4] = {1261, 1215, 1216, 1256};
    if (dcutoff(g, oscaldone, oscalfactor, ceps0, true, psize, sites)) return 0;
    if (g->dpickrow == 0 && g->ncinf == 0) {
        if (psize > 0) {
            dreq_wfact(g, WFACT_CHKOPT, "dsimplex", 1313);
        } else if (!g->perturb) {
            if (g->ndinf > 0) dset_xstat(g, XSTAT_SWITCH, "dsimplex", 1330);
            else if (g->npinf > 0) {
                // No listed row but counted infeasibilities: no proof, hand over.
                if (!drelease_before_verdict(g)) dset_xstat(g, XSTAT_SWITCH, "dsimplex", 1324);
            } else {
                dset_xstat(g, XSTAT_OPT, "dsimplex", 1327);
            }
        } else if (g->ndinf == 0) {
            dset_xstat(g, XSTAT_SWITCH, "dsimplex", 1330);
        } else {
            const int n = g->n;
            int moved = 0;
            for (int j = 0; j < n; ++j) {
                const int s = g->bpos[j];
                if (s == -1 && g->cshift[j] > g->ceps && g->dj[j] == 0.0 && g->up[j] < g->bndinf) {
                    g->dj[j] = g->cshift[j];
                    g->cshift[j] = 0.0;
                    g->bpos[j] = -2;
                    dreq_wfact(g, WFACT_CHKOPT, "dsimplex", 1289);
                    ++moved;
                } else if (s == -2 && g->cshift[j] < -g->ceps && g->dj[j] == 0.0 && g->up[j] < g->bndinf) {
                    g->dj[j] = -g->cshift[j];
                    g->cshift[j] = 0.0;
                    g->bpos[j] = -1;
                    dreq_wfact(g, WFACT_CHKOPT, "dsimplex", 1300);
                    ++moved;
                }
            }
            if (moved) {
                dreq_wfact(g, WFACT_CHKOPT, "dsimplex", 1313);
            } else {
                // The shifts alone keep the basis dual infeasible: the answer
                // without them is for the primal simplex to find.
                if (g->bigM < 1e20) g->bigM *= 10.0;
                g->perturb = 0;
                dshift_dj(g, -1, true);
                for (int j = 0; j < g->n + g->m; ++j) g->cshift[j] = 0.0;
                if (g->nshiftbas > 0) dreq_wfact(g, WFACT_CHKOPT, "dsimplex", 1378);
                else dset_xstat(g, XSTAT_SWITCH, "dsimplex", 1317);
            }
        }
        dupdate_records(g);
    }
    return 0;
}

static void dlower_ratrange(glp *g, int site)
{
    const int r = g->ratrange - 1;
    if (2 <= r && r <= g->ratrange0 && VQI_lu_set_ipar(g, LUOPT_NUM_CANDITS, r) == 0) {
        g->ratrange = r;
        if (g->prtfg)
            dlog(g, g->prtfg, "\n%c%6d %8.0f : new ratrange:%d (old:%d), ierr=%d, file=%s(%d)", g->phasechr, g->nfact,
                 g->iter, r, r + 1, 0, "dsimplex", site);
    }
}

static void dtrouble(glp *g, int phase1_stall, int site)
{
    g->badnum += 1;
    if (g->badnum >= 5) {
        if (phase1_stall && g->prtfg)
            dlog(g, g->prtfg, "\n%c%6d %8.0f : badnum threshold reached (cnt=%d)..", g->phasechr, g->nfact, g->iter,
                 g->badnum);
        dset_xstat(g, XSTAT_SWITCH, "dsimplex", site);
    }
    dperturb(g, 1);
}

static void dprepert(glp *g)
{
    if (vqi_spx_is_prepert(g)) dperturb(g, -1);
}

static void dreset_counters(glp *g)
{
    g->nworse = 0;
    g->badnum = 0;
    g->nnoimp = 0;
}

static void dprogress_end(glp *g)
{
    if (g->prtfg && g->stat != XSTAT_CONT) dlog(g, g->prtfg, "\ncheck progress have set stat=%u.", (unsigned)g->stat);
}

int check_progress_phase1(glp *g)
{
    if (g->stat == XSTAT_CONT) {
        const double mval = g->dinfsum;
        const double win = g->iter - g->olditer;
        const int deg = g->toldeg - g->olddeg;
        if (g->prevdinfsum - mval < g->imptol) {
            const int k = g->nnoimp + 1;
            if (k % 10 == 1 && k > 10) {
                const bool trouble = g->toldeg > 0 && (0.95 * win > deg || k > 100);
                if (trouble) {
                    g->nnoimp = 0;
                    g->badnum += 1;
                    if (g->badnum >= 5) {
                        if (g->prtfg)
                            dlog(g, g->prtfg, "\n%c%6d %8.0f : badnum threshold reached (cnt=%d)..", g->phasechr,
                                 g->nfact, g->iter, g->badnum);
                        dset_xstat(g, XSTAT_SWITCH, "dsimplex", 1789);
                    }
                    dlower_ratrange(g, 1784);
                    dperturb(g, 1);
                } else {
                    g->nnoimp = k;
                    dperturb(g, 2);
                }
            } else {
                g->nnoimp = k;
                if (k % 5 == 1 && k > 5 && deg == (int)win) dperturb(g, 2);
                else dprepert(g);
            }
        } else {
            if (g->bestdinfsum - g->imptol > mval) {
                dreset_counters(g);
                g->bestdinfsum = mval;
                VQI_spx_save_curbas(g, &g->bestbas);
            }
            dprepert(g);
        }
        dprogress_end(g);
    }
    g->prevsinf = g->pinfsum;
    g->prevnpinf = g->npinf;
    if (g->bestdinfsum >= 0) {
        if (g->dinfsum < g->bestdinfsum) g->bestdinfsum = g->dinfsum;
        if (g->ndinf < g->bestndinf) g->bestndinf = g->ndinf;
    } else {
        g->bestdinfsum = g->dinfsum;
        g->bestndinf = g->ndinf;
    }
    g->prevndinf = g->ndinf;
    g->prevdinfsum = g->dinfsum;
    return 0;
}

static void drecords23(glp *g)
{
    if (g->pinfsum < g->bestsinf) g->bestsinf = g->pinfsum;
    g->prevobj = g->pertobj;
    g->prevsinf = g->pinfsum;
    g->prevnpinf = g->npinf;
    if (g->npinf < g->bestnpinf) g->bestnpinf = g->npinf;
    g->prevndinf = g->ndinf;
    g->prevdinfsum = g->dinfsum;
}

static bool dnoprog_PD(const glp *g)
{
    const double tol = g->imptol;
    const bool P = (tol > g->prevsinf - g->pinfsum && g->npinf >= g->prevnpinf) ||
                   (g->bestsinf >= 0 && g->npinf >= g->bestnpinf && g->pinfsum + tol > g->bestsinf);
    const bool D = tol > g->prevdinfsum - g->dinfsum;
    return P && D;
}

static void dprogress23(glp *g, int phase3, double ceps0)
{
    (void)ceps0;
    const double mval = g->pertobj;
    const double A = std::fabs(mval - g->prevobj);
    const double win = g->iter - g->olditer;
    const int deg = g->toldeg - g->olddeg;
    bool stalled;
    if (!phase3)
        stalled = ((g->imprel * std::fabs(mval) > A && g->impmax > A) || g->imptol > A) && dnoprog_PD(g);
    else
        stalled = ((g->imprel * std::fabs(mval) > A) || g->imptol > A) && dnoprog_PD(g);
    const double drop = g->prevobj - mval;
    const bool worse = phase3 ? drop > g->imprel * std::fabs(mval) : (drop > g->imprel * std::fabs(mval) || drop > g->imptol);
    const int s_rr_stall = phase3 ? 2095 : 1954, s_rr_worse = phase3 ? 2110 : 1979;
    const int s_st_stall = phase3 ? 2099 : 1958, s_st_worse = phase3 ? 2116 : 1991;
    if (stalled) {
        const int k = g->nnoimp + 1;
        if (k % 10 == 1 && k > 10) {
            if (0.95 * win > deg || k > 100) {
                g->nnoimp = 0;
                if (phase3) {
                    const double c = 10.0 * g->ceps;
                    if (g->ceps_min <= c && c <= g->ceps_max) {
                        g->ceps = c;
                        if (g->prtfg)
                            dlog(g, g->prtfg, "\n%c%6d %8.0f : new ceps:%e (factor:%e), file=%s(%d)", g->phasechr,
                                 g->nfact, g->iter, c, 10.0, "dsimplex", 2094);
                    } else if (c < g->ceps_min) {
                        g->ceps = g->ceps_min;
                    }
                }
                dlower_ratrange(g, s_rr_stall);
                dtrouble(g, 0, s_st_stall);
            } else {
                g->nnoimp = k;
                dperturb(g, 2);
            }
        } else {
            g->nnoimp = k;
            if (!phase3 && k % 5 == 1 && k > 5 && deg == (int)win) dperturb(g, 2);
            else dprepert(g);
        }
    } else if (worse) {
        g->nworse += 1;
        if (g->nworse <= (phase3 ? 20 : 10)) {
            dprepert(g);
        } else {
            dlower_ratrange(g, s_rr_worse);
            g->nworse = 0;
            dtrouble(g, 0, s_st_worse);
        }
    } else {
        if (phase3) {
            if (g->bestsinf - g->reps > g->pinfsum) {
                dreset_counters(g);
                g->bestsinf = g->pinfsum;
            }
            if (g->compobj - g->bestobj > g->ceps) {
                dreset_counters(g);
                g->bestobj = g->compobj;
                VQI_spx_save_curbas(g, &g->bestbas);
            }
        } else if (g->compobj - g->bestobj > g->imptol) {
            dreset_counters(g);
            g->bestobj = g->compobj;
            VQI_spx_save_curbas(g, &g->bestbas);
        }
        dprepert(g);
    }
}

int check_progress_phase2(glp *g)
{
    if (g->stat == XSTAT_CONT) {
        dprogress23(g, 0, g->ceps);
        dprogress_end(g);
    }
    drecords23(g);
    return 0;
}

int check_progress_phase3(glp *g, double ceps0)
{
    if (g->stat == XSTAT_CONT) {
        dprogress23(g, 1, ceps0);
        dprogress_end(g);
    }
    drecords23(g);
    if (g->npinf == 0) {
        if (g->ndinf > 0) dset_xstat(g, XSTAT_SWITCH, "dsimplex", 2203);
        else if (g->ncinf > 0) dset_xstat(g, XSTAT_SWITCH, "dsimplex", 2184);
        else if (g->ceps > ceps0 && check_if_feas_ceps(g, ceps0) == 0) dset_xstat(g, XSTAT_SWITCH, "dsimplex", 2195);
        else dset_xstat(g, XSTAT_OPT, "dsimplex", 2193);
    }
    return 0;
}
