// One dual simplex iteration: leaving-row choice (dual pricing), pivot row,
// ratio test, pivot column, basis exchange and updates.
//
// getrow is called by the dual loop whenever no refactorisation is pending.
// The leaving row comes from the sorted candidate list (sparse mode) or from
// a scored scan of all rows (dense mode), one routine per phase.  When no row
// qualifies, the next event is recorded instead: a refactorisation request,
// the end of the perturbation, a phase change or a final status.  A row whose
// pivot turns out unusable on fresh factors is rejected (flag '3') and the
// choice is repeated.
#include <cmath>

#include "clib/simplex/simplex.h"

// Row score of the full scans: infeasibility squared over the row weight,
// randomised under dpickrow >= 2.
static inline double dscore(glp *g, int i, double inf)
{
    double s = inf * inf / g->dnorms[i];
    if (g->dpickrow >= 2) s *= 1.0 + 0.5 * g->dpickrow * vqi_spx_urand(g);
    return s;
}

static inline double dinfeas2(const glp *g, int i)
{
    const int j = g->bhead[i];
    const double x = g->xb[i];
    if (x - g->lo[j] < -g->reps) return g->lo[j] - x;
    if (x - g->up[j] > g->reps) return x - g->up[j];
    return 0.0;
}

static inline bool deligible1(const glp *g, int i)
{
    const int j = g->bhead[i];
    const double v = g->rhs1ph1->val[i];
    const double c = g->ceps;
    return (g->lo[j] == g->up[j] && std::fabs(v) > c) || (g->up[j] < 1e30 && v < -c) ||
           (g->lo[j] > -1e30 && v > c);
}

void dual_scan_full_phase1(glp *g)
{
    double best = -g->inf;
    g->pivi = -1;
    for (int i = 0; i < g->m; ++i) {
        if (g->rowkind[i] == '3' || !deligible1(g, i)) continue;
        const double sc = dscore(g, i, g->rhs1ph1->val[i]);
        if (sc > best) { best = sc; g->pivi = i; }
    }
}

void dual_scan_cand_phase1(glp *g)
{
    g->pivi = -1;
    for (int pass = 0; pass < 2; ++pass) {
        while (g->rcandpos < g->ncinf) {
            const int i = g->rcand[g->rcandpos++];
            if (g->rowkind[i] == '0' && deligible1(g, i)) { g->pivi = i; return; }
        }
        if (pass == 1) return;
        g->nmerge -= 1;
        if (g->nmerge < 0) return;
        rhsmerg_phase1(g);
    }
}

void dual_scan_full_phase2(glp *g)
{
    double best = -g->inf;
    g->pivi = -1;
    for (int i = 0; i < g->m; ++i) {
        if (g->rowkind[i] == '3') continue;
        const double d = dinfeas2(g, i);
        if (d == 0.0) continue;
        const double sc = dscore(g, i, d);
        if (sc > best) { best = sc; g->pivi = i; }
    }
}

// Walk the candidate list of phases 2 and 3 from the cursor; merge once on
// exhaustion.  Returns 0 with a row, 1 when the merge allowance is used up,
// 2 when the merged list is empty.
static int dwalk_list2(glp *g)
{
    g->pivi = -1;
    while (g->rcandpos < g->ncinf) {
        const int i = g->rcand[g->rcandpos++];
        if (g->rowkind[i] == '0') { g->pivi = i; return 0; }
    }
    g->nmerge -= 1;
    if (g->nmerge < 0) return 1;
    rhsmerg_phase2(g);
    if (g->ncinf == 0) return 2;
    g->pivi = g->rcand[g->rcandpos++];
    return 0;
}

// Leaving side of phases 2 and 3; false when the row is within tolerance.
static bool dside2(glp *g)
{
    const int i = g->pivi, j = g->bhead[i];
    const double x = g->xb[i];
    if (x - g->up[j] >= g->reps) { g->lvdir = 1; return true; }
    if (x - g->lo[j] <= -g->reps) { g->lvdir = 0; return true; }
    return false;
}

static void dend_perturbation(glp *g, int psize)
{
    if (g->perturb && g->prtfg)
        dlog(g, g->prtfg, "\nEnding perturbation. psize_=%d, wfact=%d, stat=%d, npinf=%d, ncinf=%d", psize, g->wfact,
             g->stat, g->npinf, g->ncinf);
    g->perturb = 0;
}

// Rebuild the list after rejected rows were released on fresh factors.
static void drebuild_list(glp *g)
{
    const int ph1 = g->dualphase != 2 && g->dualphase != 3;
    if (g->dpickrow != 0) { if (ph1) rhsfull_phase1(g); else rhsfull_phase2(g); }
    else if (ph1) rhssort_phase1(g);
    else rhssort_phase2(g);
    rhspar_reset(g, 0);
}

// Outcomes when no leaving row was chosen.  Answers 0 (event recorded) or 1
// (rows are left that were all rejected as numerically unusable).
static int dno_row(glp *g, int phase, int psize)
{
    static const int s_rej[4] = {0, 1920, 2413, 2413};
    if (g->rjlist && g->rjlist->top > 0) {
        if (phase == 2 && g->prtfg)
            dlog(g, g->prtfg,
                 "\n%c%6d %8.0f : no leaving vars (pivi=%d) yet rejected pivots. psize_=%d, wfact=%d, stat=%d, dpickrow=%d",
                 g->phasechr, g->nfact, g->iter, g->pivi, psize, g->wfact, g->stat, g->dpickrow);
        vqi_unreject_allrow(g);
        if (psize > 0) {
            dreq_wfact(g, WFACT_CHKFSB, "dgetrow", s_rej[phase]);
            return 0;
        }
        // Fresh factors: the released rows are candidates again.  When some
        // are still infeasible they were refused for numerical reasons and
        // nothing can be concluded from the empty choice.
        drebuild_list(g);
        if (g->ncinf > 0) return 1;
    }
    if (phase != 3 && g->nmerge < 0) {
        dreq_wfact(g, WFACT_MAXDMERGE, "dgetrow", phase == 1 ? 1871 : 2160);
        return 0;
    }
    if (phase == 1 && g->ncinf == 0) {
        dreq_wfact(g, WFACT_PHASECHG, "dgetrow", 1882);
        dend_perturbation(g, psize);
        return 0;
    }
    if (psize > 0) {
        if (phase == 3) dreq_wfact(g, WFACT_CHKOPT, "dgetrow", 2403);
        else dreq_wfact(g, WFACT_CHKFSB, "dgetrow", phase == 1 ? (g->perturb ? 1911 : 1896) : (g->perturb ? 2197 : 2179));
        return 0;
    }
    if (phase == 3) {
        dset_xstat(g, g->perturb ? XSTAT_SWITCH : XSTAT_OPT, "dgetrow", g->perturb ? 2391 : 2389);
        return 0;
    }
    if (g->perturb) {
        dreq_wfact(g, WFACT_CHKFSB, "dgetrow", phase == 1 ? 1900 : 2183);
        dend_perturbation(g, psize);
        g->dualphase = 0;
        return 0;
    }
    if (phase == 1) {
        if (g->stat != XSTAT_INFORUNB) g->stat = XSTAT_INFORUNB;
        return 0;
    }
    if (g->npinf != 0) {
        // Infeasible rows are counted but none can be chosen: not a proof of
        // infeasibility; the primal simplex takes over.
        dset_xstat(g, XSTAT_SWITCH, "dgetrow", 2172);
        return 0;
    }
    dset_xstat(g, XSTAT_OPT, "dgetrow", 2174);
    return 0;
}

// Phase-1 choice; answers as dual_find_pivi_phase2.
static int dual_find_pivi_phase1(glp *g, int psize, int *numerr)
{
    g->lvdir = -1;
    if (g->dpickrow == 0) dual_scan_cand_phase1(g);
    else dual_scan_full_phase1(g);
    if (g->pivi < 0) {
        *numerr = dno_row(g, 1, psize);
        return 3;
    }
    const int j = g->bhead[g->pivi];
    const double v = g->rhs1ph1->val[g->pivi];
    const double c = g->ceps;
    if (g->lo[j] == g->up[j]) {
        if (v >= c) g->lvdir = 0;
        else if (v <= -c) g->lvdir = 1;
    } else if (g->up[j] < 1e30 && v < -c) {
        g->lvdir = 1;
    } else if (g->lo[j] > -1e30 && v > c) {
        g->lvdir = 0;
    }
    return g->lvdir < 0 ? 2 : 0;
}

int dual_find_pivi_phase2(glp *g, int *fixlist, int psize, int *numerr)
{
    (void)fixlist;
    for (;;) {
        g->lvdir = -1;
        bool keep = false;
        if (g->pivikeep >= 0) {
            g->pivi = g->pivikeep;
            keep = true;
        } else if (g->dpickrow != 0) {
            dual_scan_full_phase2(g);
        } else {
            dwalk_list2(g);
        }
        if (g->pivi < 0) {
            *numerr = dno_row(g, 2, psize);
            return 3;
        }
        if (dside2(g)) return 0;
        if (keep && g->fiter == 0) {
            g->pivikeep = -1;
            g->pivi = -1;
            g->lvdir = -1;
            continue;
        }
        return 2;
    }
}

int dual_find_pivi_phase3(glp *g, int psize, int *numerr)
{
    g->lvdir = -1;  // each choice decides its own side
    if (g->dpickrow == 0) {
        const int r = dwalk_list2(g);
        if (r == 1) { dreq_wfact(g, WFACT_MAXDMERGE, "dgetrow", 2253); return 3; }
        if (r == 2) { dreq_wfact(g, WFACT_CHKOPT, "dgetrow", 2270); return 3; }
    } else {
        dual_scan_full_phase2(g);
        if (g->pivi < 0) {
            *numerr = dno_row(g, 3, psize);
            return 3;
        }
    }
    return dside2(g) ? 0 : 2;
}

// Rejects the current row.  Answers 0 (choose again), 1 (give up: numerical
// trouble) or 2 (refactorisation requested).
int dreject_row(glp *g, int psize)
{
    const int i = g->pivi;
    svec *rj = g->rjlist;
    g->rowkind[i] = '3';
    for (int k = 0; k < rj->top; ++k)
        if (rj->ind[k] == i) return 0;  // already listed
    if (rj->top + 1 > g->m) {
        if (g->prtfg) dlog(g, g->prtfg, "\n too many rject=%u n=%u ", (unsigned)rj->top, (unsigned)g->n);
        vqi_unreject_allrow(g);
        if (psize > 0) {
            dreq_wfact(g, WFACT_NUMERR, "dgetrow", 6150);
            return 2;
        }
        return 1;
    }
    rj->ind[rj->top++] = i;
    if (g->unrejcnt == 0) g->unrejcnt = 5;
    return 0;
}

static int dmake_pivot(glp *g, int *fixlist, int longstep)
{
    const int ph = g->dualphase;
    const int q = g->pivj, r = g->pivi;
    if (ph == 3) {
        update_basis_swap(g);
        if (g->dj[q] > g->ceps) {
            g->degpiv = 0;
        } else {
            g->degpiv += 1;
            if (g->perturb) {
                if (g->bpos[q] == -1) g->cshift[q] -= g->dj[q];
                else g->cshift[q] += g->dj[q];
                g->dj[q] = 0.0;
            }
        }
        if (g->ceps > g->dj[q]) g->toldeg += 1;
    } else {
        if (ph == 2) update_basis_swap(g);
        if (std::fabs(g->mrat) > g->ceps) {
            g->degpiv = 0;
        } else {
            g->degpiv = 1;
            g->toldeg += 1;
        }
    }
    const int v = g->bhead[r];
    g->vleave = v;
    g->bhead[r] = q;
    if (g->lo[v] == g->up[v]) {
        if (ph != 3 && g->degpiv != 0) g->toldeg -= 1;
        g->bpos[v] = -4;
        if (v < g->n && fixlist) {
            for (int k = 0; k < g->nfixbas; ++k) {
                if (fixlist[k] == v) {
                    fixlist[k] = fixlist[--g->nfixbas];
                    break;
                }
            }
        }
    } else {
        g->bpos[v] = g->lvdir != 0 ? -2 : -1;
    }
    g->vleavestat = g->bpos[v];
    g->pivjstat = g->bpos[q];
    g->bpos[q] = r;
    g->fiter += 1;
    if (row_update(g) != 0) return 1;
    if (g->simhist) simhist_update(g, g->simhist);
    update_redcost(g);
    update_rhs(g);
    g->iter += 1;
    if (longstep) g->nbflip += g->nbpass - 1;
    return 0;
}

int getrow(glp *g, int *fixlist)
{
    if (g->dynpvt) vqi_set_dynpvteps(g);
    const int maxtries = g->m + 2;
    for (int tries = 0;; ++tries) {
        const int psize = VQI_lu_eta_size(g);
        g->pivj = -1;
        g->pivi = -1;
        if (tries > maxtries) return 1;
        int numerr = 0, ans;
        if (g->dualphase == 3) ans = dual_find_pivi_phase3(g, psize, &numerr);
        else if (g->dualphase == 2) ans = dual_find_pivi_phase2(g, fixlist, psize, &numerr);
        else ans = dual_find_pivi_phase1(g, psize, &numerr);
        g->pivikeep = -1;
        if (ans == 3) return numerr ? 1 : 0;
        if (ans == 2) {
            dreq_wfact(g, WFACT_CHKFSB, "dgetrow", 6101);
            g->pivi = -1;
            return 2;
        }
        if (g->pivi < 0) return 0;

        int nfixslack = 0, built_dense = 0;
        dual_calc_pivrow(g, &nfixslack, &built_dense);
        const int dense = 0;  // the row always comes as a list
        if (g->binvi->top == 0) {
            if (psize < 1) return 1;
            dreq_wfact(g, WFACT_CHKFSB, "dgetrow", 6123);
            return 2;
        }

        const int dratio = vqi_spx_dratio(g);
        const int longstep = (dratio == 1 || dratio == 2);
        int rt;
        if (longstep) {
            // Phase 3 offers the fixed logicals only for rows built sparse.
            if (g->dualphase == 3) rt = dual_ratios_long_phase3(g, g->bpq, built_dense ? 0 : nfixslack, dense);
            else if (g->dualphase == 2) rt = dual_ratios_long_phase2(g, g->bpq, nfixslack, dense);
            else rt = dual_ratios_long_phase1(g, g->bpq, nfixslack, dense);
            if (rt == 2) {
                if (g->pivi >= 0) g->pivikeep = g->pivi;
                return 2;
            }
        } else {
            double theta = 0.0;
            int count = 0, fixflag = 0;
            rt = dual_ratio1_harris(g, dense, &theta, &count, &fixflag, nfixslack);
            if (rt == 2) return 2;
            if (rt == 0 && dual_ratio2_harris(g, dense, count, fixflag, theta) == 1) return 1;
        }
        if (rt == 3) {
            // The row is within tolerance after all: drop it from this choice.
            g->rowkind[g->pivi] = '1';
            continue;
        }
        if (rt == 4) {
            const int rr = dreject_row(g, psize);
            if (rr != 0) return rr;
            continue;
        }

        const int a = getcol(g, fixlist);
        if (a == 2) return 2;
        if (a == 1) {
            const int rr = dreject_row(g, psize);
            if (rr != 0) return rr;
            continue;
        }
        if (g->pivi < 0 || g->pivj < 0) return a;
        return dmake_pivot(g, fixlist, longstep);
    }
}
