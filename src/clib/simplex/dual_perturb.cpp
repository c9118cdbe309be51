// Perturbation and stalling control of both simplex methods.
//
// dperturb moves the (nearly) zero reduced costs of nonbasic columns to their
// dual feasible side by small random amounts, recorded in glp.cshift; the
// dual progress checks and the degeneracy test call it.  vqi_prepert_obj is
// the optional random pre-perturbation of the structural costs.  pperturb
// moves basic variables sitting at a bound into the interior (primal), and
// pevent_noimp / pevent_nworse are the primal stall events that restart or
// end that perturbation.  Every random draw comes from the instance's own
// generator in a fixed order, so a solve repeats exactly.
#include <cmath>

#include "clib/simplex/simplex.h"

int vqi_prepert_obj(glp *g, double *shift, double *dj, double tol)
{
    for (int j = 0; j < g->n; ++j) {
        const double u = vqi_spx_urand(g);
        const double e = u * (10.0 * tol + 1e-7 * g->maxoc + 1e-5 * std::fabs(g->cost[j]));
        if (g->lo[j] > -1e30) {
            shift[j] += e;
            dj[j] += e;
        }
    }
    return 0;
}

// Bounds of h, the smallest clearly non-zero reduced cost that sizes the dual
// perturbation (each shift is about h^2 (1 + |cost|)). The lower bound was
// chosen by measurement, presolve off, dual simplex: 1e-4 against 5e-4 takes
// pilot87 from 12,121 to 7,815 iterations and leaves the netlib set's
// geometric mean of iterations 0.4% lower, every objective unchanged; the
// generated multicommodity and staircase LPs start above both bounds.
constexpr double kPertHMin = 1e-4;
constexpr double kPertHMax = 0.05;

static inline double dpert_h(double h) { return h < kPertHMin ? kPertHMin : (h < kPertHMax ? h : kPertHMax); }

int dperturb(glp *g, int reason)
{
    const int nm = g->n + g->m;
    if (g->prtfg >= 2) {
        const bool restart = g->perturb != 0;
        const char *what = restart ? "Restarting" : "Starting";
        if (reason == 0 || reason == 2)
            dlog(g, g->prtfg, "\n%s dual perturbation due to degeneracy... (toldeg-olddeg=%d, iter-olditer=%g)", what,
                 g->toldeg - g->olddeg, g->iter - g->olditer);
        else if (reason == 1)
            dlog(g, g->prtfg, "\n%s dual perturbation due to stalling... (nnoimp=%d,nworse=%d,badnum=%d)", what,
                 g->nnoimp, g->nworse, g->badnum);
        else if (reason == -1 && !restart)
            dlog(g, g->prtfg, "\nDual pre-perturbation...");
    }
    if (!g->perturb) g->perturb = 1;
    const double c = g->ceps;
    if (g->dualphase == 3) {
        double h = 1e50;
        for (int j = 0; j < nm; ++j) {
            const int s = g->bpos[j];
            if (s >= 0 || s == -4) continue;
            if (g->dj[j] > c && g->dj[j] < h) h = g->dj[j];
        }
        h = dpert_h(h);
        for (int j = 0; j < nm; ++j) {
            const int s = g->bpos[j];
            if (s >= 0 || !(g->dj[j] < c)) continue;
            const int k = vqi_spx_irand(g, 0, 2147483647);
            const double v = (std::fabs(g->cost[j]) * h + h) * h * ((double)nm + (double)(k % nm)) / nm + c;
            if (s == -1) { g->cshift[j] += v; g->dj[j] += v; }
            else if (s == -2) { g->cshift[j] -= v; g->dj[j] += v; }
        }
        return 0;
    }
    if (reason == -1 && (g->umode & 0x100)) return vqi_prepert_obj(g, g->cshift, g->dj, g->ceps);
    double h = 1e50;
    for (int j = 0; j < nm; ++j) {
        const int s = g->bpos[j];
        if (s >= 0 || s == -4) continue;
        const double a = std::fabs(g->dj[j]);
        if (a > c && a < h) h = a;
    }
    h = dpert_h(h);
    for (int j = 0; j < nm; ++j) {
        const int s = g->bpos[j];
        if (s >= 0 || !(std::fabs(g->dj[j]) < c)) continue;
        const int k = vqi_spx_irand(g, 0, nm - 1);
        const double v = (std::fabs(g->cost[j]) * h + h) * h * ((double)nm + (double)k) / nm + c;
        if (s == -1) { g->cshift[j] += v; g->dj[j] += v; }
        else if (s == -2) { g->cshift[j] -= v; g->dj[j] -= v; }
        else if (s == -3) {
            const double u = vqi_spx_urand(g);
            const double d = -c - g->dj[j] + 2.0 * c * u;
            g->cshift[j] += d;
            g->dj[j] += d;
        }
    }
    return 0;
}

static void padd_bpert(glp *g, int j, double gch)
{
    const svcol &col = g->col[j];
    for (int q = 0; q < col.len; ++q) {
        const int k = col.ind[q];
        const double l = gch * col.val[q];
        g->bpert2 += (2.0 * g->bpert[k] + l) * l;
        g->bpert[k] += l;
    }
}

int pperturb0(glp *g)
{
    const int m = g->m;
    if (g->ptval > 2.220446049250313e-16 && g->npert != 0) g->ptval *= 0.2;
    if (g->prtfg) {
        if (g->perturb)
            dlog(g, g->prtfg, "\n%c%6d %8.0f : restarting perturbation(%d), ptval=%e, fiter=%d, file=%s(%d)",
                 g->phasechr, g->nfact, g->iter, g->npert, g->ptval, g->fiter, "pcommon", 301);
        else
            dlog(g, g->prtfg, "\n%c%6d %8.0f : starting   perturbation(%d), ptval=%e, fiter=%d, file=%s(%d)",
                 g->phasechr, g->nfact, g->iter, g->npert, g->ptval, g->fiter, "pcommon", 303);
    }
    if (!g->perturb) g->perturb = 1;
    g->npert += 1;
    for (int i = 0; i < m; ++i) {
        const double u = vqi_spx_urand(g);
        const int k = vqi_spx_irand(g, 0, m - 1);
        const double r = k + u * (k + 1);
        const int j = g->bhead[i];
        const double f = std::fmin(g->up[j] / 2.0, 1.0);
        double gch = 0.0;
        if (g->rowkind[i] == 'L') {
            gch = r * g->ptval * f / m * 0.5;
            g->xb[i] += gch;
            if (g->xb[i] - g->lo[j] > g->reps) g->rowkind[i] = 'N';
        } else if (g->rowkind[i] == 'U') {
            gch = -r * g->ptval * f / m * 0.5;
            g->xb[i] += gch;
            if (g->up[j] - g->xb[i] > g->reps) g->rowkind[i] = 'N';
        }
        g->pobj += g->objsense * (g->cost[j] * gch) / g->oscal;
        if (gch != 0.0 && g->bpert) padd_bpert(g, j, gch);
    }
    return 0;
}

int pperturb1(glp *g)
{
    const int m = g->m;
    if (g->prtfg) {
        if (g->perturb)
            dlog(g, g->prtfg, "\n%c%6d %8.0f : restarting perturbation(%d), ptval=%e, fiter=%d, file=%s(%d)",
                 g->phasechr, g->nfact, g->iter, g->npert, g->ptval, g->fiter, "pcommon", 153);
        else
            dlog(g, g->prtfg, "\n%c%6d %8.0f : starting   perturbation(%d), ptval=%e, fiter=%d, file=%s(%d)",
                 g->phasechr, g->nfact, g->iter, g->npert, g->ptval, g->fiter, "pcommon", 155);
    }
    if (!g->perturb) g->perturb = 1;
    if (g->ptval > 1e-16 && g->npert % 3 == 0 && g->npert != 0) g->ptval *= 0.5;
    g->npert += 1;
    const double f = 1.0 - g->ptval;
    for (int i = 0; i < m; ++i) {
        const double u = vqi_spx_urand(g);
        const int j = g->bhead[i];
        const double gv = u * g->reps * f;
        double h = 0.0;
        if (g->rowkind[i] == 'L') {
            const double nv = g->lo[j] + gv;
            h = nv - g->xb[i];
            g->xb[i] = nv;
            if (nv > g->lo[j] + g->reps) g->rowkind[i] = 'N';
        } else if (g->rowkind[i] == 'U') {
            const double nv = g->up[j] - gv;
            h = nv - g->xb[i];
            g->xb[i] = nv;
            if (g->up[j] - nv > g->reps) g->rowkind[i] = 'N';
        }
        g->pobj += g->objsense * (g->cost[j] * h) / g->oscal;
        if (h != 0.0 && g->bpert) padd_bpert(g, j, h);
    }
    return 0;
}

int pperturb(glp *g)
{
    return (g->umode & 0x20) ? pperturb1(g) : pperturb0(g);
}

static void pend_perturb(glp *g, int line_rm, int line_req)
{
    if (g->perturb && g->prtfg)
        dlog(g, g->prtfg, "\n%c%6d %8.0f : removing perturbation(%d), file=%s(%d)", g->phasechr, g->nfact, g->iter,
             g->npert, "pcommon", line_rm);
    g->perturb = 0;
    dreq_wfact(g, WFACT_ENDPERT, "pcommon", line_req);
}

static void pswitch_partial(glp *g)
{
    if (g->prtfg) dlog(g, g->prtfg, "\n%c%6d %8.0f : switch to partial", g->phasechr, g->nfact, g->iter);
    g->ppartial = 2;
    g->stpedg = 0;
    g->ppricing = 0;
}

int pevent_noimp(glp *g, int *restarted)
{
    g->nnoimp += 1;
    if (g->nnoimp <= 10) return 0;
    if (g->ptval > 1e-10) {
        if (g->prtfg)
            dlog(g, g->prtfg, "\n%c%6d %8.0f : no improvements (cnt=%d).. ptval=%e", g->phasechr, g->nfact, g->iter,
                 g->nnoimp, g->ptval);
        pperturb(g);
        g->nnoimp = 0;
        *restarted = 1;
    } else if (g->perturb || g->nnoimp > 100) {
        if (g->prtfg)
            dlog(g, g->prtfg, "\n%c%6d %8.0f : no improvements (cnt=%d).. ptval threshold reached %e", g->phasechr,
                 g->nfact, g->iter, g->nnoimp, g->ptval);
        pend_perturb(g, 651, 653);
        if ((g->dpswitch != 0 || g->nnoimp > 100) && g->maxoc > 0) return 2;
    }
    if (g->toldeg > 0 && 0.9 * (g->iter - g->olditer) > g->toldeg - g->olddeg) {
        g->badnum += 1;
        if (g->badnum == 10) {
            if (g->stpedg != 2) return 0;
            pswitch_partial(g);
        }
    }
    if (g->badnum >= 25) {
        if (g->prtfg)
            dlog(g, g->prtfg, "\n%c%6d %8.0f : badnum threshold reached (cnt=%d)..", g->phasechr, g->nfact, g->iter,
                 g->badnum);
        if (!g->perturb) return (g->sflags & 0x10) ? 2 : 1;
        pend_perturb(g, 684, 686);
    }
    return 0;
}

static void pmkweps_double(glp *g)
{
    double d = g->mkweps;
    if (VQI_lu_get_dpar(g, LUOPT_EPS_PIVREL, &d) != 0) d = g->mkweps;
    if (d < 0.2 && 0.001 <= 2.0 * d && 2.0 * d <= 0.9) {
        const int rc = VQI_lu_set_dpar(g, LUOPT_EPS_PIVREL, 2.0 * d);
        g->mkweps = 2.0 * d;
        if ((rc == 0 || rc == 2010) && g->prtfg)
            dlog(g, g->prtfg, "\n%c%6d %8.0f : new mkweps:%g, fiter:%d, rcond:%g, cond2est:%g, file=%s(%d)",
                 g->phasechr, g->nfact, g->iter, 2.0 * d, g->fiter, g->rcond, g->cond2est, "pcommon", 778);
    }
}

int pevent_nworse(glp *g, int *restarted)
{
    const int c = g->nworse + 1;
    if (c > 20) {
        if (g->ptval > 1e-10) {
            g->nworse = c;
            if (g->prtfg) dlog(g, g->prtfg, "\n%c%6d %8.0f : inferior solutions", g->phasechr, g->nfact, g->iter);
            pperturb(g);
            *restarted = 1;
        }
        g->nworse = 0;
        g->badnum += 1;
        bool skip = false;
        if (g->badnum == 10) {
            if (g->stpedg != 2) {
                skip = true;
            } else {
                if (g->prtfg)
                    dlog(g, g->prtfg, "\n%c%6d %8.0f : severe degrading of solutions.", g->phasechr, g->nfact, g->iter);
                pswitch_partial(g);
            }
        }
        if (!skip && g->badnum >= 25) {
            if (g->sflags & 0x10) return 2;
            if (!g->perturb) return 1;
            pend_perturb(g, 744, 746);
        }
    } else {
        g->nworse = c;
        if (c % 4 == 0) {
            if (g->refacfrq > 100 && g->refacfrq - 10 >= g->refacfrqmin) {
                g->refacfrq -= 10;
                if (g->prtfg)
                    dlog(g, g->prtfg, "\n%c%6d %8.0f : new refactfrq:%d (change:%d), fiter=%d, file=%s(%d)",
                         g->phasechr, g->nfact, g->iter, g->refacfrq, -10, g->fiter, "pcommon", 756);
            }
            if (std::fabs(g->compobj) < 1e10 && g->sinf > 100.0 * g->reps && g->pobj + g->ceps > g->prevobj) {
                const double f = 0.2 * g->ceps;
                if (g->ceps_min <= f && f <= g->ceps_max) {
                    g->ceps = f;
                    if (g->prtfg)
                        dlog(g, g->prtfg, "\n%c%6d %8.0f : new ceps:%e (factor:%e), file=%s(%d)", g->phasechr,
                             g->nfact, g->iter, f, 0.2, "pcommon", 762);
                } else if (f < g->ceps_min) {
                    g->ceps = g->ceps_min;
                }
            }
        }
    }
    pmkweps_double(g);
    return 0;
}
