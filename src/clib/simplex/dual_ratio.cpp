// Dual ratio tests: the Harris two-pass test and the long-step
// (bound-flipping) test with its breakpoint heap, and the bound flips.
//
// Both read the pivot row glp.prow in the form dual_calc_pivrow reports
// (dense by column, or sparse by position).  In phases 1 and 2 the row keeps
// its natural signs and each entry is signed here by the leaving side and
// the column's bound status; phase 3 receives a row already signed so that
// every usable direction is a negative entry.
//
// Answers of the tests: 0 pivot found; 2 a refactorisation was requested or a
// final status set (a proof on fresh factors); 3 the leaving row is not
// infeasible beyond the tolerance (the pricing drops it); 4 no usable entry
// although no infeasibility can be proven (the pricing rejects the row).
#include <cmath>

#include "clib/simplex/simplex.h"

// ---------------------------------------------------------------------------
// Breakpoint heap.  Removed roots are stored in the slot the heap gives up,
// so after k removals the last k slots list the breakpoints taken, the most
// recent at the lowest slot.

static inline bool dbetter(double a, double b, bool ismax) { return ismax ? a > b : a < b; }

static void queue_put(bpqrec *h, int *cnt, int index, double ratio, bool ismax)
{
    int c = (*cnt)++;
    h[c].index = index;
    h[c].ratio = ratio;
    while (c > 0) {
        const int p = (c - 1) / 2;
        if (!dbetter(h[c].ratio, h[p].ratio, ismax)) break;
        const bpqrec t = h[c]; h[c] = h[p]; h[p] = t;
        c = p;
    }
}

void queue_put_min(bpqrec *h, int *cnt, int index, double ratio) { queue_put(h, cnt, index, ratio, false); }
void queue_put_max(bpqrec *h, int *cnt, int index, double ratio) { queue_put(h, cnt, index, ratio, true); }

// Removes the root; returns its slot (the new count) where it now rests.
int queue_take(bpqrec *h, int *cnt, bool ismax)
{
    const bpqrec root = h[0];
    const int last = --(*cnt);
    const bpqrec rec = h[last];
    int p = 0;
    if (last > 0) {
        for (;;) {
            const int l = 2 * p + 1, r = l + 1;
            if (l >= last) break;
            int c = l;
            if (r < last && !dbetter(h[l].ratio, h[r].ratio, ismax)) c = r;  // right child on ties
            if (!dbetter(h[c].ratio, rec.ratio, ismax)) break;
            h[p] = h[c];
            p = c;
        }
        h[p] = rec;
    }
    h[last] = root;
    return last;
}

static inline int dcol_of(const glp *g, int index, int dense)
{
    return dense ? index : g->pivrow->ind[index];
}

static inline double dentry_of(const glp *g, int index)
{
    return g->pivrow->val[index];  // dense: by column; sparse: by position
}

// ---------------------------------------------------------------------------
// Harris test.

// Harris view of one entry: b < 0 is the signed entry, d the reduced cost
// measured towards dual infeasibility; false when the entry is no candidate.
// In phases 1 and 2 the entry is signed by the leaving side and the column's
// bound status as the long-step queues do; in phase 1 a column listed as
// dual infeasible at its lower bound moves like one at its upper bound.
static inline bool dharris_entry(const glp *g, int j, double a, double *b, double *d)
{
    const int s = g->bpos[j];
    const double pv = g->pvteps;
    const double dj = g->dj[j];
    if (g->dualphase == 3) {
        if (!(a < -pv)) return false;
        if (s == -1 || s == -2) { *b = a; *d = dj; return true; }
        if (s == -3) { *b = a; *d = std::fabs(dj); return true; }
        return false;
    }
    const double F = g->cepsoscal ? g->ceps * g->oscal : g->ceps;
    const double ap = g->lvdir == 1 ? a : -a;
    if (s == -1) {
        if (ap > pv && (dj >= -F || g->dualphase == 2)) { *b = -ap; *d = dj; return true; }
        if (ap < -pv && dj < -F && g->dualphase != 2) { *b = ap; *d = -dj; return true; }
    } else if (s == -2) {
        if (ap < -pv) { *b = ap; *d = -dj; return true; }
    } else if (s == -3) {
        if (ap > pv && dj >= -F) { *b = -ap; *d = dj; return true; }
        if (ap < -pv && dj <= F) { *b = ap; *d = -dj; return true; }
    }
    return false;
}

int dual_ratio1_harris(glp *g, int dense, double *theta_out, int *count, int *fixflag, int nfixslack)
{
    (void)nfixslack;
    const svec *p = g->pivrow;
    const double ce = g->ceps;
    double theta = -g->inf;
    int cnt = 0;
    int *list = g->ratidx;
    auto one = [&](int idx, int j, double a) {
        double b, d;
        if (!dharris_entry(g, j, a, &b, &d)) return;
        if (d < theta * b) {
            list[cnt++] = idx;
            const double t = (d + ce) / b;
            if (t > theta) theta = t;
        }
    };
    if (dense) {
        const int nm = g->n + g->m;
        for (int j = 0; j < nm; ++j)
            if (p->val[j] != 0.0 && g->bpos[j] < 0) one(j, j, p->val[j]);
    } else {
        for (int k = 0; k < p->top; ++k) {
            const int j = p->ind[k];
            if (g->bpos[j] < 0) one(k, j, p->val[k]);
        }
    }
    *theta_out = theta;
    *count = cnt;
    *fixflag = 0;
    if (theta <= -g->inf) {
        for (int k = 0; k < cnt; ++k) list[k] = 0;
        *count = 0;
        if (VQI_lu_eta_size(g) > 0) dreq_wfact(g, WFACT_CHKFSB, "dgetrow", 5568);
        else dset_xstat(g, XSTAT_INF, "dgetrow", 5572);
        g->pivj = -1;
        return 2;
    }
    return 0;
}

int dual_ratio2_harris(glp *g, int dense, int count, int fixflag, double theta)
{
    int *list = g->ratidx;
    g->pivj = -1;
    g->pivcoe_d = 0.0;
    double best = 0.0, bestd = 0.0;
    for (int k = 0; k < count; ++k) {
        const int idx = list[k];
        const int j = dcol_of(g, idx, dense);
        const double a = dentry_of(g, idx);
        double b, d;
        if (!dharris_entry(g, j, a, &b, &d)) continue;
        if (d / b > theta && b < best) {
            g->pivj = j;
            g->pivcoe_d = a;
            best = b;
            bestd = d;
        }
    }
    for (int k = 0; k < count; ++k) list[k] = 0;
    if (g->pivj < 0) {
        if (g->prtfg > 0) {
            dlog(g, g->prtfg, "\nDual min-ratio2 failed (ifixed=%d,l=%d)", fixflag, count);
            dlog(g, g->prtfg, "\nReturning numeric error. Try rejecting pivi=%d", g->pivi);
        }
        return 1;
    }
    // The step belongs to the winner alone; a reduced cost inside the
    // tolerance but on the wrong side gives a degenerate step.
    if (g->dualphase == 3) {
        g->mrat = g->dj[g->pivj] / g->pivcoe_d;
    } else {
        const double t = (bestd > 0.0 ? bestd : 0.0) / -best;
        g->mrat = g->lvdir == 1 ? t : -t;
    }
    // No bound flips come from this test.
    g->nbp = 1;
    g->nbpass = 1;
    return 0;
}

// ---------------------------------------------------------------------------
// Long-step test.

static inline double dlong_F(const glp *g) { return g->cepsoscal ? g->ceps * g->oscal : g->ceps; }

static bool dfixed_structural_leaves(const glp *g)
{
    const int r = g->bhead[g->pivi];
    return r < g->n && g->lo[r] == g->up[r];
}

// Fixed logical columns offered when a fixed structural column leaves and
// nothing else can enter.
static void dqueue_fixslack(glp *g, bpqrec *h, int dense, double G, int *cnt, bool ismax)
{
    const svec *p = g->pivrow;
    const double pv = g->pvteps;
    auto one = [&](int idx, int j, double a) {
        if (j < g->n || g->bpos[j] != -4 || !(std::fabs(a) > pv)) return;
        queue_put(h, cnt, idx, (std::fabs(g->dj[j]) + G) / std::fabs(a), ismax);
    };
    if (dense) {
        const int nm = g->n + g->m;
        for (int j = g->n; j < nm; ++j)
            if (p->val[j] != 0.0) one(j, j, p->val[j]);
    } else {
        for (int k = 0; k < p->top; ++k) one(k, p->ind[k], p->val[k]);
    }
}

// Floyd's bottom-up build of a heap from records stored in any order: linear
// in the count, where inserting them one by one costs a logarithm each.
static void queue_heapify(bpqrec *h, int cnt, bool ismax)
{
    for (int p0 = cnt / 2 - 1; p0 >= 0; --p0) {
        const bpqrec rec = h[p0];
        int p = p0;
        for (;;) {
            const int l = 2 * p + 1, r = l + 1;
            if (l >= cnt) break;
            int c = l;
            if (r < cnt && !dbetter(h[l].ratio, h[r].ratio, ismax)) c = r;
            if (!dbetter(h[c].ratio, rec.ratio, ismax)) break;
            h[p] = h[c];
            p = c;
        }
        h[p] = rec;
    }
}

// Breakpoint of one pivot-row entry in phases 2 and 3 before the artificial
// bounds; false when the entry gives none.  ap is the entry signed by the
// leaving side.
static inline bool dlong2_ratio(int s, double ap, double d, double F, double G, double pv, double *ratio)
{
    if (ap > pv) {
        if (s == -1) { *ratio = d >= -F ? (d + G) / ap : 0.0; return true; }
        if (s == -2) { *ratio = 0.0; return d > F; }
        if (s == -3) { *ratio = (d > F || d < -F) ? 0.0 : (d + G) / ap; return true; }
    } else if (ap < -pv) {
        if (s == -2) { *ratio = d <= F ? (d - G) / ap : 0.0; return true; }
        if (s == -1) { *ratio = 0.0; return d < -F; }
        if (s == -3) { *ratio = (d > F || d < -F) ? 0.0 : (d - G) / ap; return true; }
    }
    return false;
}

// The long-step pass of phase 2 takes the breakpoints in increasing ratio
// and stops at the first one it cannot pass.  A column whose range times its
// entry exceeds the initial infeasibility s0 can never be passed (the
// infeasibility only shrinks), so every breakpoint beyond the smallest such
// ratio is never reached: those are dropped before the heap is built, which
// keeps the heap to the few breakpoints that matter on long pivot rows.
int queue_dual_ratios_phase2(glp *g, bpqrec *h, int dense, int nfixslack, int *count)
{
    const double F = dlong_F(g), G = 0.995 * F, pv = g->pvteps;
    const int lv = g->lvdir;
    const svec *p = g->pivrow;
    const int *bpos = g->bpos;
    const double *dj = g->dj, *lo = g->lo, *up = g->up;
    const int r = g->bhead[g->pivi];
    const double s0 = lv == 1 ? g->xb[g->pivi] - g->up[r] : g->lo[r] - g->xb[g->pivi];
    int cnt = 0;
    double amax = 0.0, bound = HUGE_VAL;
    auto one = [&](int idx, int j, double a) __attribute__((always_inline)) {
        const int s = bpos[j];
        if (s >= 0) return;
        const double ap = lv == 1 ? a : -a;
        const double aa = std::fabs(ap);
        if (aa > amax) amax = aa;
        double t;
        if (!dlong2_ratio(s, ap, dj[j], F, G, pv, &t)) return;
        if (t > bound) return;
        h[cnt].index = idx;
        h[cnt].ratio = t;
        ++cnt;
        if ((up[j] - lo[j]) * aa > 1.000001 * s0) bound = t;  // margin against rounding
    };
    if (dense) {
        const int nm = g->n + g->m;
        const double *pvv = p->val;
        for (int j = 0; j < nm; ++j)
            if (pvv[j] != 0.0) one(j, j, pvv[j]);
    } else {
        for (int k = 0; k < p->top; ++k) one(k, p->ind[k], p->val[k]);
    }
    // Entries listed before the bound fell may lie beyond it.
    int kept = 0;
    for (int k = 0; k < cnt; ++k)
        if (h[k].ratio <= bound) h[kept++] = h[k];
    cnt = kept;
    queue_heapify(h, cnt, false);
    if (cnt == 0 && amax > 1e-10 && nfixslack > 0 && dfixed_structural_leaves(g))
        dqueue_fixslack(g, h, dense, G, &cnt, false);
    *count = cnt;
    return 0;
}

int queue_dual_ratios_phase1(glp *g, bpqrec *h, int dense, int nfixslack, int *count)
{
    const double F = dlong_F(g), G = 0.995 * F, pv = g->pvteps;
    const int lv = g->lvdir;
    const svec *p = g->pivrow;
    int cnt = 0;
    double amax = 0.0;
    auto one = [&](int idx, int j, double a) {
        const int s = g->bpos[j];
        if (s >= 0) return;
        const double ap = lv == 1 ? a : -a;
        const double d = g->dj[j];
        if (std::fabs(ap) > amax) amax = std::fabs(ap);
        if (ap > pv) {
            if (s == -1) { if (d >= -F) queue_put(h, &cnt, idx, (d + G) / ap, false); }
            else if (s == -3) {
                if (d > F) queue_put(h, &cnt, idx, (d - G) / ap, false);
                else if (d >= -F) queue_put(h, &cnt, idx, (d + G) / ap, false);
            }
        } else if (ap < -pv) {
            if (s == -2) { if (d <= F) queue_put(h, &cnt, idx, (d - G) / ap, false); }
            else if (s == -1) { if (d < -F) queue_put(h, &cnt, idx, (d + G) / ap, false); }
            else if (s == -3) {
                if (d < -F) queue_put(h, &cnt, idx, (d + G) / ap, false);
                else if (d <= F) queue_put(h, &cnt, idx, (d - G) / ap, false);
            }
        }
    };
    if (dense) {
        const int nm = g->n + g->m;
        for (int j = 0; j < nm; ++j)
            if (p->val[j] != 0.0) one(j, j, p->val[j]);
    } else {
        for (int k = 0; k < p->top; ++k) one(k, p->ind[k], p->val[k]);
    }
    if (cnt == 0 && amax > 1e-10 && nfixslack > 0 && dfixed_structural_leaves(g))
        dqueue_fixslack(g, h, dense, G, &cnt, false);
    *count = cnt;
    return 0;
}

int queue_dual_ratios_phase3(glp *g, bpqrec *h, int dense, int nfixslack, int *count)
{
    const double c = std::fmax(g->ceps, 1e-8), pv = g->pvteps;
    const svec *p = g->pivrow;
    int cnt = 0;
    double amaxs = -1e300;
    auto one = [&](int idx, int j, double a) {
        const int s = g->bpos[j];
        if (s >= 0) return;
        if (a > amaxs) amaxs = a;
        if (!(a < -pv) || s == -4) return;
        const double d = g->dj[j];
        queue_put(h, &cnt, idx, s == -3 ? (c - std::fabs(d)) / a : (d + c) / a, true);
    };
    if (dense) {
        const int nm = g->n + g->m;
        for (int j = 0; j < nm; ++j)
            if (p->val[j] != 0.0) one(j, j, p->val[j]);
    } else {
        for (int k = 0; k < p->top; ++k) one(k, p->ind[k], p->val[k]);
    }
    if (cnt == 0 && !dense && amaxs > 1e-10 && nfixslack > 0 && dfixed_structural_leaves(g))
        dqueue_fixslack(g, h, dense, c, &cnt, true);
    *count = cnt;
    return 0;
}

// Failure exit of the long-step passes (no entering column).
static int dlong_fail(glp *g, int phase)
{
    const int psize = VQI_lu_eta_size(g);
    static const int sites[3][3] = {{4250, 4257, 4271}, {4530, 4537, 4551}, {5354, 0, 5359}};
    const int *st = sites[phase - 1];
    if (phase == 1) g->pivj = -1;
    if (psize > 0) {
        dreq_wfact(g, WFACT_CHKFSB, "dgetrow", st[0]);
        return 2;
    }
    if (phase != 3 && g->perturb) {
        dreq_wfact(g, WFACT_CHKFSB, "dgetrow", st[1]);
        if (g->prtfg) {
            if (phase == 1)
                dlog(g, g->prtfg, "\nEnding perturbation. psize_=%d, wfact=%d, stat=%d, npinf=%d, ncinf=%d", 0, 5,
                     g->stat, g->npinf, g->ncinf);
            else
                dlog(g, g->prtfg, "\nEnding perturbation. psize_=%d, wfact=%d, stat=%d, npinf=%d", 0, 5, g->stat,
                     g->npinf);
        }
        g->dualphase = 0;
        g->perturb = 0;
        return 2;
    }
    if (phase == 1) {
        // The auxiliary problem of phase 1 is always feasible: a row with no
        // entering column there proves nothing, it is numerical trouble.
        return 4;
    }
    dset_xstat(g, XSTAT_INF, "dgetrow", st[2]);
    return 2;
}

static void dlong_improve(glp *g, bpqrec *h, int nbp, int remaining, int dense)
{
    int slot = remaining;  // slot of the entering breakpoint
    const double prev_mrat = g->mrat;
    for (int s = remaining + 1; s <= nbp - 1; ++s) {
        if (!(std::fabs(g->pivcoe_d) <= g->pivbig / 10.0)) break;
        const double a = dentry_of(g, h[s].index);
        if (std::fabs(a) > std::fabs(g->pivcoe_d)) {
            const double old = g->pivcoe_d;
            g->pivj = dcol_of(g, h[s].index, dense);
            g->pivcoe_d = a;
            g->mrat = g->lvdir == 0 ? -h[s].ratio : h[s].ratio;
            g->nbpass = nbp - s;
            slot = s;
            if (g->prtfg & 0x400)
                dlog(g, g->prtfg & 0x400, "\n%c%6d %8.0f : dual ratio found new pivj=%d, pivcoe_d=%e (%e), mrat=%e (%e)",
                     g->phasechr, g->nfact, g->iter, g->pivj, a, old, h[s].ratio, std::fabs(prev_mrat));
        }
    }
    (void)slot;
}

int dual_ratios_long_phase2(glp *g, bpqrec *h, int nfixslack, int dense)
{
    int nbp = 0;
    const int r = g->bhead[g->pivi];
    double s = g->lvdir == 1 ? g->xb[g->pivi] - g->up[r] : g->lo[r] - g->xb[g->pivi];
    if (!(s > g->reps)) return 3;  // not infeasible beyond the tolerance: no proof of anything
    queue_dual_ratios_phase2(g, h, dense, nfixslack, &nbp);
    g->nbp = 0;
    g->nbpass = 0;
    g->mrat = -g->inf;
    int cnt = nbp, last = -1;
    while (cnt > 0 || last < 0) {
        if (s <= g->reps) break;
        if (cnt == 0) break;
        const int slot = queue_take(h, &cnt, false);
        last = slot;
        const double a = dentry_of(g, h[slot].index);
        const int j = dcol_of(g, h[slot].index, dense);
        const double t = std::fabs(s / a);
        const double range = g->up[j] - g->lo[j];
        if (t > range || (t == range && cnt > 0)) {
            s -= std::fabs(a) * range;
            if (cnt == 0) break;  // the last one enters
            continue;
        }
        break;
    }
    if (last >= 0) {
        g->pivj = dcol_of(g, h[last].index, dense);
        g->pivcoe_d = dentry_of(g, h[last].index);
        g->mrat = g->lvdir == 0 ? -h[last].ratio : h[last].ratio;
        g->nbp = nbp;
        g->nbpass = nbp - cnt;
        dlong_improve(g, h, nbp, cnt, dense);
    }
    if (g->mrat <= -g->inf) return dlong_fail(g, 2);
    return 0;
}

int dual_ratios_long_phase1(glp *g, bpqrec *h, int nfixslack, int dense)
{
    int nbp = 0;
    double s = -std::fabs(g->rhs1ph1->val[g->pivi]);
    const double ce = g->ceps;
    if (!(s < -ce)) return 3;
    queue_dual_ratios_phase1(g, h, dense, nfixslack, &nbp);
    g->nbp = 0;
    g->nbpass = 0;
    g->mrat = -g->inf;
    int cnt = nbp, last = -1;
    int p_slot = -1;
    bool p_pending = false;
    int enter = -1;
    while (cnt > 0) {
        const int slot = queue_take(h, &cnt, false);
        last = slot;
        const int j = dcol_of(g, h[slot].index, dense);
        const double a = dentry_of(g, h[slot].index);
        if (p_slot >= 0 && p_pending && std::fabs(h[p_slot].ratio) < std::fabs(h[slot].ratio)) {
            s += std::fabs(dentry_of(g, h[p_slot].index));
            if (s >= -ce) { enter = p_slot; break; }
            p_pending = false;
        }
        const int st = g->bpos[j];
        if (st == -1) {
            if (g->up[j] >= 1e30) s += std::fabs(a);
        } else if (st == -2) {
            // nothing
        } else {
            s += std::fabs(a);
        }
        if (st == -3) { p_slot = slot; p_pending = true; }
        if (s >= -ce) break;
    }
    if (enter < 0 && last >= 0) enter = (p_slot >= 0 && !p_pending) ? p_slot : last;
    if (enter >= 0) {
        g->pivj = dcol_of(g, h[enter].index, dense);
        g->pivcoe_d = dentry_of(g, h[enter].index);
        g->mrat = g->lvdir == 0 ? -h[enter].ratio : h[enter].ratio;
        g->nbp = nbp;
        g->nbpass = nbp - enter;
        dlong_improve(g, h, nbp, enter, dense);
    }
    if (g->mrat <= -g->inf) return dlong_fail(g, 1);
    return 0;
}

int dual_ratios_long_phase3(glp *g, bpqrec *h, int nfixslack, int dense)
{
    int nbp = 0;
    queue_dual_ratios_phase3(g, h, dense, nfixslack, &nbp);
    g->nbp = nbp;
    g->nbpass = 0;
    g->mrat = -g->inf;
    const int r = g->bhead[g->pivi];
    double x = g->xb[g->pivi];
    int cnt = nbp, enter = -1;
    while (cnt > 0) {
        const int slot = queue_take(h, &cnt, true);
        if (cnt == 0) { enter = slot; break; }
        const int j = dcol_of(g, h[slot].index, dense);
        const double a = dentry_of(g, h[slot].index);
        const double s = g->lvdir != 0 ? g->up[r] - x : x - g->lo[r];
        const double t = std::fabs(s / a);
        const double range = g->up[j] - g->lo[j];
        if (range == t || (range < t && t < g->bndinf / 100.0)) {
            if (g->lvdir != 0) x += a * range; else x -= a * range;
            continue;
        }
        enter = slot;
        break;
    }
    if (enter >= 0) {
        g->pivj = dcol_of(g, h[enter].index, dense);
        g->pivcoe_d = dentry_of(g, h[enter].index);
        g->mrat = h[enter].ratio;
        g->nbpass = nbp - enter;
    }
    if (g->mrat <= -g->inf) return dlong_fail(g, 3);
    return 0;
}

int update_basis_swap(glp *g)
{
    const int k = g->nbpass;
    if (k <= 1) return 0;
    const int m = g->m, nbp = g->nbp;
    const int dense = g->pivrow->top < 0;
    // The flipped columns touch few rows: gather their sum as a sparse
    // vector (accumulator and row marks are the ratio test's scratch, all
    // zero between tests) so the solve can stay sparse.
    svec *w = g->wvec;
    double *acc = g->ratval;
    int *mark = g->ratidx;
    int cnt = 0;
    for (int s = nbp - 1; s >= nbp - k + 1; --s) {
        const int j = dcol_of(g, g->bpq[s].index, dense);
        double delta = g->up[j] - g->lo[j];
        const int st = g->bpos[j];
        if (st == -1) { g->bpos[j] = -2; delta = -delta; }
        else if (st == -2) { g->bpos[j] = -1; }
        if (delta != 0.0 && std::isfinite(delta)) {
            const svcol &col = g->col[j];
            for (int q = 0; q < col.len; ++q) {
                const int i = col.ind[q];
                if (!mark[i]) { mark[i] = 1; w->ind[cnt++] = i; }
                acc[i] += delta * col.val[q];
            }
        }
    }
    const int kept = dgather_compact(w, cnt, acc, mark, 0.0);
    w->top = kept;
    if (kept == 0) return 0;
    svec *b = g->bvec;
    VQI_lu_ftran(g, w, b, 0);
    auto apply = [&](int i, double v) {
        if (v == 0.0) return;
        g->xb[i] += v;
        const int j = g->bhead[i];
        if (g->lo[j] - g->xb[i] < g->reps && g->up[j] - g->xb[i] > -g->reps) {
            g->rowkind[i] = '1';
        } else {
            g->rowkind[i] = '2';
            g->rcandroom -= 1;
        }
    };
    if (b->top < 0) {
        for (int i = 0; i < m; ++i) apply(i, b->val[i]);
    } else {
        for (int q = 0; q < b->top; ++q) apply(b->ind[q], b->val[q]);
    }
    return 0;
}
