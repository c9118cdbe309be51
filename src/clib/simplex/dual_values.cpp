// Primal side of the dual simplex: basic values, row flags, pricing weights.
//
// The dual prices on the primal values: a basic variable outside its bounds
// is a candidate to leave.  This unit recomputes the basic values after each
// factorisation (compute_rhs), updates them and the dual pricing weights
// after each pivot (update_rhs), counts the primal infeasibilities and
// evaluates the objective (compute_pinfeas), and releases rejected rows.
// Phase 1 works on the auxiliary values glp.rhs1ph1 built from the lists of
// dual-infeasible columns (dual_redcost.cpp); phases 2 and 3 on glp.rhs1.
// The candidate list itself lives in dual_cand.cpp.
#include <cmath>
#include <utility>

#include "clib/simplex/simplex.h"

// Steepest-edge weight checks: a weight off its exact value by more than
// kDseFar either way counts as far off. kDseBadMax far-off leaving rows
// between two factorisations, or one far-off row among kDseSample rows
// checked on the fresh factors, have every weight recomputed.
static constexpr double kDseFar = 10.0;
static constexpr int kDseBadMax = 3;
static constexpr int kDseSample = 16;

// Flag row i of phases 2 and 3 after its value changed.
static inline void dflag_row2(glp *g, int i, int j)
{
    const double x = g->xb[i];
    if (g->lo[j] - g->reps < x && x < g->up[j] + g->reps) {
        g->rowkind[i] = '1';
    } else {
        g->rowkind[i] = '2';
        g->rcandroom -= 1;
    }
}

static inline void dflag_row1(glp *g, int i)
{
    const double v = g->rhs1ph1->val[i];
    if (-g->ceps < v && v < g->ceps) {
        g->rowkind[i] = '1';
    } else {
        g->rowkind[i] = '2';
        g->rcandroom -= 1;
    }
}

// Basic values of phases 2 and 3: B^-1 (rhs - sum of nonbasic columns at a bound).
void calc_rhs1_phase2(glp *g)
{
    double t0 = (g->proflevel & 1) ? lt_tic_cputime() : 0.0;
    const int m = g->m, nm = g->n + g->m;
    svec *b = g->bvec;
    for (int i = 0; i < m; ++i) b->val[i] = g->rhs[i];
    b->top = -1;
    for (int j = 0; j < nm; ++j) {
        const int s = g->bpos[j];
        double x;
        if (s == -1 || s == -4) x = g->lo[j];
        else if (s == -2) x = g->up[j];
        else continue;
        if (x == 0.0) continue;
        const int len = g->col[j].len;
        const int *ind = g->col[j].ind;
        const double *val = g->col[j].val;
        for (int k = 0; k < len; ++k) b->val[ind[k]] -= val[k] * x;
    }
    VQI_lu_ftran(g, b, g->wvec, 0);
    svec *w = g->wvec;
    if (w->top < 0) {
        std::swap(w->val, g->xb);
    } else {
        // A sparse answer to a dense right-hand side: scatter it.
        for (int i = 0; i < m; ++i) g->xb[i] = 0.0;
        for (int k = 0; k < w->top; ++k) g->xb[w->ind[k]] = w->val[k];
    }
    dprof_add(g, DPROF_CALC_RHS1, t0);
}

// Auxiliary values of phase 1: B^-1 (sum over dinflo - sum over dinfhi).
void calc_rhs1_phase1(glp *g)
{
    double t0 = (g->proflevel & 1) ? lt_tic_cputime() : 0.0;
    const int m = g->m;
    svec *b = g->bvec;
    for (int i = 0; i < m; ++i) b->val[i] = 0.0;
    b->top = -1;
    for (int pass = 0; pass < 2; ++pass) {
        const svec *l = pass == 0 ? g->dinflo : g->dinfhi;
        const double s = pass == 0 ? 1.0 : -1.0;
        for (int k = 0; k < l->top; ++k) {
            const int j = l->ind[k];
            if (j < 0) continue;
            const int len = g->col[j].len;
            const int *ind = g->col[j].ind;
            const double *val = g->col[j].val;
            for (int q = 0; q < len; ++q) b->val[ind[q]] += s * val[q];
        }
    }
    svec *r = g->rhs1ph1;
    VQI_lu_ftran(g, b, g->wvec, 0);
    svec *w = g->wvec;
    if (w->top < 0) {
        for (int i = 0; i < m; ++i) r->val[i] = w->val[i];
    } else {
        for (int i = 0; i < m; ++i) r->val[i] = 0.0;
        for (int k = 0; k < w->top; ++k) r->val[w->ind[k]] = w->val[k];
    }
    r->top = -1;
    dprof_add(g, DPROF_CALC_RHS1, t0);
}

static void dset_unit_weights(glp *g)
{
    for (int i = 0; i < g->m; ++i) g->dnorms[i] = 1.0;
}

double dual_row_norm2(glp *g, int i)
{
    svec *w = g->wvec, *b = g->bvec;
    w->top = 1;
    w->ind[0] = i;
    w->val[0] = 1.0;
    VQI_lu_btran(g, w, b);
    double s = 0.0;
    const int cnt = b->top < 0 ? g->m : b->top;
    for (int k = 0; k < cnt; ++k) s += b->val[k] * b->val[k];
    return s > 1e-8 ? s : 1.0;
}

// Steepest-edge weights from scratch.
static void dexact_weights(glp *g)
{
    for (int i = 0; i < g->m; ++i) g->dnorms[i] = dual_row_norm2(g, i);
}

// Whether the updated weights have drifted: the leaving rows met since the
// last factorisation, and a spread sample of rows checked on the fresh
// factors (a weight that is too large keeps its row from being chosen, so
// only a sample can show it).
static bool dweights_drifted(glp *g)
{
    if (g->dsebad >= kDseBadMax) return true;
    const int m = g->m;
    const int k = m < kDseSample ? m : kDseSample;
    if (k <= 0) return false;
    const int step = m / k, off = (int)((unsigned)g->nfact * 2654435761u % (unsigned)(step > 0 ? step : 1));
    for (int t = 0; t < k; ++t) {
        const int i = off + t * step;
        if (i >= m) break;
        const double e = dual_row_norm2(g, i), d = g->dnorms[i];
        if (d > kDseFar * e || kDseFar * d < e) return true;
    }
    return false;
}

// Weights after a factorisation that asks for a reset.
static void dinit_weights(glp *g)
{
    const int m = g->m;
    if (g->nobasis == 1) { dset_unit_weights(g); return; }
    switch (g->stpedg) {
    case 1:
        if (g->wfact == WFACT_INIT) {
            if (g->sflags & 2) {
                if (g->prtfg) VQlogmod(g->model, g->prtfg, "\nSetting dual norms to unity for reopt...");
                dset_unit_weights(g);
            } else {
                if (g->prtfg) VQlogmod(g->model, g->prtfg, "\nInitializing dual norms...");
                dexact_weights(g);
            }
        }
        // After a phase change the weights of phase 1 were kept up to date by
        // every pivot, so they carry over as they are.
        break;
    case 4:
        for (int i = 0; i < m; ++i) {
            int len = g->rowmat[i].len;
            g->dnorms[i] = len > 0 ? (double)len : 1.0;
        }
        break;
    default:
        dset_unit_weights(g);
        break;
    }
}

// Full sort, merge or dense count of the list after a recomputation.
static void dlist_after_recompute(glp *g, int phase1, bool forced)
{
    if (g->dpickrow != 0) {
        if (phase1) rhsfull_phase1(g); else rhsfull_phase2(g);
    } else if (forced) {
        if (phase1) rhssort_phase1(g); else rhssort_phase2(g);
    } else {
        if (phase1) rhsmerg_phase1(g); else rhsmerg_phase2(g);
    }
}

int compute_rhs(glp *g)
{
    double t0 = (g->proflevel & 1) ? lt_tic_cputime() : 0.0;
    if (!(g->sflags & 0x80)) vqi_set_dynreps(g);
    const int ph = g->dualphase;
    const int m = g->m;
    const double avg = g->pcolnz;
    const double T = (double)m * g->pcolal;
    bool forced = false;
    if (g->dpickrow == 0) {
        if (avg > T) {
            if (g->prtfg > 0) {
                if (ph == 3)
                    VQlogmod(g->model, g->prtfg, "\nSwitch to DENSE selection of row psize_=%u",
                             (unsigned)VQI_lu_eta_size(g));
                else
                    VQlogmod(g->model, g->prtfg, "\nSwitch to DENSE selection of row (pcolal = %f, m=%d)", avg, m);
            }
            g->dpickrow = 1;
        }
    } else if (avg <= T) {
        g->dpickrow = 0;
        if (g->prtfg > 0)
            VQlogmod(g->model, g->prtfg, "\nSwitch to SPARSE selection of row (pcolal = %f, m=%d)", avg, m);
        forced = true;
    }
    const int phase1 = (ph != 2 && ph != 3);
    if (phase1) calc_rhs1_phase1(g); else calc_rhs1_phase2(g);
    bool reset = false;
    if (ph == 2) reset = (g->wfact == WFACT_INIT || g->wfact == WFACT_PHASECHG);
    else reset = (g->wfact == WFACT_INIT);
    if (reset) {
        dinit_weights(g);
        forced = true;
    } else if (g->stpedg == 1 && g->fiter == 0 && g->nobasis != 1 && dweights_drifted(g)) {
        // The updated weights have drifted from the true norms (the update
        // is a recurrence and its rounding compounds on ill-conditioned
        // bases): rows with overstated weights would never be chosen.
        if (g->prtfg)
            VQlogmod(g->model, g->prtfg, "\nRecomputing dual norms (%d weights far off since the last factorisation)...",
                     g->dsebad);
        dexact_weights(g);
        forced = true;
    }
    g->dsebad = 0;
    dlist_after_recompute(g, phase1, forced);
    if (phase1 && g->ncinf == 0 && g->prtfg > 0)
        VQlogmod(g->model, g->prtfg, "\nWarning: pivot row candidate list is empty (%d)", g->dualphase);
    rhspar_reset(g, 1);
    dprof_add(g, DPROF_COMPUTE_RHS, t0);
    return 0;
}

// Dual pricing weights after a pivot (pivcol holds alpha without its pivot entry).
static void dupdate_weights(glp *g)
{
    const int mode = g->stpedg;
    if (mode != 1 && mode != 3 && mode != 4) return;
    const int r = g->pivi;
    const double ar = g->pivcoe;
    if (ar == 0.0) return;
    const double wr = g->rhonorm2;
    double *w = g->dnorms;
    const svec *pc = g->pivcol;
    const int m = g->m;
    const double ze = g->aijtol;
    const double *tau = nullptr;
    const svec *rho = g->binvi;
    // Lower bound of a new weight: row i of the new inverse meets the leaving
    // column b in -a (a = alpha_i / alpha_r), so its squared norm is at least
    // a^2 / |b|^2.
    double lbf = 1.0;
    if (mode == 1) {
        const int v = g->vleave;
        if (v >= 0 && v < g->n + g->m) {
            const svcol &cl = g->col[v];
            double s2 = 0.0;
            for (int k = 0; k < cl.len; ++k) s2 += cl.val[k] * cl.val[k];
            if (s2 > 0.0) lbf = 1.0 / s2;
        }
        // The leaving row's weight against its exact value ||rho_r||^2: a
        // large gap shows the weights have drifted.
        if (w[r] > kDseFar * wr || kDseFar * w[r] < wr) g->dsebad += 1;
        if (rho->top >= 0) {
            for (int k = 0; k < rho->top; ++k) g->ratval[rho->ind[k]] = rho->val[k];
            tau = g->ratval;
        } else {
            tau = rho->val;
        }
    }
    auto one = [&](int i, double ai) {
        const double a = ai / ar;
        double v;
        if (mode == 1) {
            v = w[i] - 2.0 * a * tau[i] + a * a * wr;
            const double lo = a * a * lbf;
            if (v < lo) v = lo;
            if (v < 1e-8) v = 1e-8;
        } else if (mode == 3) {
            v = w[i] > a * a * wr ? w[i] : a * a * wr;
            if (v < 1e-8) v = 1.00000001;
        } else {
            const double c = a * a * wr - 2.0 * ai * ai;
            v = w[i] > c ? w[i] : c;
            if (v < 1e-8) v = 1.00000001;
        }
        w[i] = v;
    };
    if (pc->top < 0) {
        for (int i = 0; i < m; ++i) {
            const double ai = pc->val[i];
            if (i == r || std::fabs(ai) <= ze) continue;
            one(i, ai);
        }
    } else {
        for (int k = 0; k < pc->top; ++k) {
            const int i = pc->ind[k];
            if (i == r) continue;
            one(i, pc->val[k]);
        }
    }
    const double wn = wr / (ar * ar);
    if (mode == 1) w[r] = wn > 1e-8 ? wn : 1e-8;
    else if (mode == 3) w[r] = wn > 1.0 ? wn : 1.0;
    else w[r] = w[r] > wn ? w[r] : wn;
    if (mode == 1 && rho->top >= 0)
        for (int k = 0; k < rho->top; ++k) g->ratval[rho->ind[k]] = 0.0;
}

static void dmerge_trigger(glp *g, int phase1, int site)
{
    if (g->dpickrow != 0 || g->rcandroom >= 0) return;
    g->nmerge -= 1;
    if (g->nmerge >= 0) {
        if (phase1) rhsmerg_phase1(g); else rhsmerg_phase2(g);
    } else {
        dreq_wfact(g, WFACT_MAXDMERGE, "drhs", site);
    }
}

static void dpivcol_stats(glp *g, int p)
{
    g->pcolnz = ((double)p * g->pcolnz + g->pivcl) / (double)(p + 1);
    g->pcolnzsum += g->pivcl;
}

static void update_rhs_phase23(glp *g, int phase3)
{
    const int p = VQI_lu_eta_size(g);
    dupdate_weights(g);
    const int q = g->pivj, r = g->pivi, v = g->vleave;
    double c, b;
    if (!phase3) {
        const int s = g->pivjstat;
        c = (s == -1 || s == -4) ? g->lo[q] : (s == -2 ? g->up[q] : 0.0);
        const int t = g->bpos[v];
        b = (t == -1 || t == -4) ? g->lo[v] : (t == -2 ? g->up[v] : 0.0);
    } else {
        c = g->pivjstat == -1 ? g->lo[q] : g->up[q];
        const int t = g->bpos[v];
        b = (t == -1 || t == -4) ? g->lo[v] : g->up[v];
    }
    const double theta = (g->xb[r] - b) / g->pivcoe;
    g->xb[r] = c + theta;
    dflag_row2(g, r, q);
    dpivcol_stats(g, p);
    const svec *pc = g->pivcol;
    if (theta != 0.0) {
        if (pc->top < 0) {
            const double ze = g->zdropcol ? g->aijtol : -1.0;
            for (int i = 0; i < g->m; ++i) {
                const double a = pc->val[i];
                if (i == r || a == 0.0 || std::fabs(a) <= ze) continue;
                g->xb[i] -= a * theta;
                dflag_row2(g, i, g->bhead[i]);
            }
        } else {
            for (int k = 0; k < pc->top; ++k) {
                const int i = pc->ind[k];
                if (i == r) continue;
                g->xb[i] -= pc->val[k] * theta;
                dflag_row2(g, i, g->bhead[i]);
            }
        }
    }
    dmerge_trigger(g, 0, phase3 ? 1859 : 1714);
}

// Phase-1 right-hand-side change from this iteration's list changes.
void update_rhs_swap_phase1(glp *g)
{
    double t0 = (g->proflevel & 1) ? lt_tic_cputime() : 0.0;
    svec *b = g->bvec;
    double *acc = g->ratval;
    int *mark = g->ratidx;
    int cnt = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const svec *l = pass == 0 ? g->dinflo : g->dinfhi;
        const double side = pass == 0 ? 1.0 : -1.0;
        for (int k = 0; k < l->top; ++k) {
            int e = l->ind[k];
            double s = side;
            if (e < 0) { e = ~e; s = -s; }
            const int len = g->col[e].len;
            const int *ind = g->col[e].ind;
            const double *val = g->col[e].val;
            for (int q = 0; q < len; ++q) {
                const int i = ind[q];
                if (!mark[i]) { mark[i] = 1; b->ind[cnt++] = i; }
                acc[i] += s * val[q];
            }
        }
    }
    const int kept = dgather_compact(b, cnt, acc, mark, g->ceps);
    b->top = kept;
    if (kept > 0) {
        VQI_lu_ftran(g, b, g->wvec, 0);
    } else {
        g->wvec->top = 0;
    }
    dprof_add(g, DPROF_SWAP_PHASE1, t0);
}

static void update_rhs_phase1(glp *g)
{
    const int p = VQI_lu_eta_size(g);
    dupdate_weights(g);
    update_rhs_swap_phase1(g);
    double *v = g->rhs1ph1->val;
    const svec *w = g->wvec;
    if (w->top < 0) {
        for (int i = 0; i < g->m; ++i) {
            if (w->val[i] == 0.0) continue;
            v[i] += w->val[i];
            dflag_row1(g, i);
        }
    } else {
        for (int k = 0; k < w->top; ++k) {
            const int i = w->ind[k];
            v[i] += w->val[k];
            dflag_row1(g, i);
        }
    }
    const int r = g->pivi;
    const double theta = v[r] / g->pivcoe;
    v[r] = theta;
    dflag_row1(g, r);
    dpivcol_stats(g, p);
    const svec *pc = g->pivcol;
    if (theta != 0.0) {
        if (pc->top < 0) {
            const double ze = g->zdropcol ? g->aijtol : -1.0;
            for (int i = 0; i < g->m; ++i) {
                const double a = pc->val[i];
                if (i == r || a == 0.0 || std::fabs(a) <= ze) continue;
                v[i] -= a * theta;
                dflag_row1(g, i);
            }
        } else {
            for (int k = 0; k < pc->top; ++k) {
                const int i = pc->ind[k];
                if (i == r) continue;
                v[i] -= pc->val[k] * theta;
                dflag_row1(g, i);
            }
        }
    }
    dmerge_trigger(g, 1, 1562);
}

void update_rhs(glp *g)
{
    double t0 = (g->proflevel & 1) ? lt_tic_cputime() : 0.0;
    if (g->dualphase == 3) update_rhs_phase23(g, 1);
    else if (g->dualphase == 2) update_rhs_phase23(g, 0);
    else update_rhs_phase1(g);
    dprof_add(g, DPROF_UPDATE_RHS, t0);
}

static void compute_pinfeas_phase23(glp *g, int phase3)
{
    const int n = g->n, nm = g->n + g->m;
    const int pending = g->wfact;
    g->npinf = 0;
    g->pinfsum = 0.0;
    g->ndinf2 = 0;
    g->nshiftbas = 0;
    double S = 0.0, Sp = 0.0;
    const bool pert = g->perturb != 0;
    const bool cnt2 = g->ndinf == 0 && (!phase3 || pert);
    const double c = g->ceps;
    (void)n;
    for (int j = 0; j < nm; ++j) {
        const int s = g->bpos[j];
        double x;
        if (s >= 0) {
            x = g->xb[s];
            if (x < g->lo[j] - g->reps) { g->pinfsum += g->lo[j] - x; g->npinf++; }
            else if (x > g->up[j] + g->reps) { g->pinfsum += x - g->up[j]; g->npinf++; }
        } else if (s == -1 || s == -4) {
            x = g->lo[j];
        } else if (s == -2) {
            x = g->up[j];
        } else {
            x = 0.0;
        }
        if (x != 0.0) {
            S += g->cost[j] * x;
            if (pert) Sp += (g->cost[j] + g->cshift[j]) * x;
        }
        if (!cnt2 || g->lo[j] == g->up[j] || s == -4) continue;
        const double dj = g->dj[j];
        const double sh = g->cshift[j];
        if (s >= 0) {
            const bool big = std::fabs(sh) > c / 100.0;
            if (std::fabs(dj) > c || big) g->ndinf2++;
            if (big) g->nshiftbas++;
        } else if (s == -1) {
            if (dj - sh < -c) g->ndinf2++;
        } else if (s == -2) {
            if (phase3 ? (dj + sh < -c) : (dj - sh > c)) g->ndinf2++;
        } else if (s == -3) {
            if (phase3 ? std::fabs(dj) > c : std::fabs(dj - sh) > c) g->ndinf2++;
        }
    }
    g->compobj = S / g->oscal + g->objconst;
    g->pertobj = pert ? Sp / g->oscal + g->objconst : g->compobj;
    g->dobj = g->compobj * g->objsense;
    if (!phase3 && g->ncinf == 0 && g->npinf > 0 && g->prtfg > 0)
        VQlogmod(g->model, g->prtfg, "\nWarning: pivot row candidate list is empty (%d)", g->dualphase);
    if (phase3 && pending == WFACT_CHKOPT && g->npinf > 0)
        dset_xstat(g, XSTAT_SWITCH, "drhs", 2010);
}

void compute_pinfeas_phase2(glp *g) { compute_pinfeas_phase23(g, 0); }
void compute_pinfeas_phase3(glp *g) { compute_pinfeas_phase23(g, 1); }

int compute_pinfeas(glp *g)
{
    double t0 = (g->proflevel & 1) ? lt_tic_cputime() : 0.0;
    if (g->dualphase == 3) compute_pinfeas_phase3(g);
    else if (g->dualphase == 2) compute_pinfeas_phase2(g);
    g->wfact = 0;
    g->wfactcnt[0] += 1;
    dprof_add(g, DPROF_COMPUTE_PINFEAS, t0);
    return 0;
}

void vqi_unreject_allrow(glp *g)
{
    svec *rj = g->rjlist;
    if (rj == nullptr || rj->top <= 0) return;
    if (g->prtfg)
        VQlogmod(g->model, g->prtfg,
                 "\n%c%6d %8.0f : reseting %d rejected pivot row(s). pivi=%d, fiter=%d, condest2:%g, rcond:%g",
                 g->phasechr, g->nfact, g->iter, rj->top, g->pivi, g->fiter, g->cond2est, g->rcond);
    const int ph = g->dualphase;
    for (int k = 0; k < rj->top; ++k) {
        const int i = rj->ind[k];
        if (i < 0 || i >= g->m) continue;
        if (g->dpickrow != 0) g->rowkind[i] = '0';
        else if (ph == 2 || ph == 3) dflag_row2(g, i, g->bhead[i]);
        else dflag_row1(g, i);
    }
    rj->top = 0;
    g->unrejcnt = 0;
}
