// Reduced costs and dual infeasibility of the dual simplex.
//
// After each factorisation the reduced costs are recomputed from the duals
// (compute_redcost) and the dual infeasibilities are treated by phase
// (compute_dinfeas): phase 1 lists them for the auxiliary problem and flips
// boxed columns, phase 2 removes them by small random cost shifts, phase 3
// (artificial bounds) moves or shifts them and from then on holds the
// reduced costs of columns at an upper bound negated.  choose_dual_phase
// moves between phases 1 and 2; update_redcost updates the reduced costs
// after each pivot; check_degeneracy may start the cost perturbation.
#include <cmath>

#include "clib/simplex/simplex.h"

static inline double dtol(const glp *g)
{
    return g->cepsoscal ? g->ceps * g->oscal : g->ceps;
}

int compute_redcost(glp *g)
{
    double t0 = (g->proflevel & 1) ? lt_tic_cputime() : 0.0;
    const int m = g->m, nm = g->n + g->m;
    g->cbnorm = 0.0;
    g->ynorm = 0.0;
    if (g->wfact == WFACT_CHKOPT || g->wfact == WFACT_CHKFSB) {
        if (g->prtfg && g->perturb)
            dlog(g, g->prtfg, "\n%c%6d %8.0f : Ending perturbation", g->phasechr, g->nfact, g->iter);
        g->perturb = 0;
    }
    const bool pert = g->perturb != 0;
    svec *w = g->wvec;
    double cb = 0.0;
    for (int i = 0; i < m; ++i) {
        const int j = g->bhead[i];
        const double c = pert ? g->cost[j] + g->cshift[j] : g->cost[j];
        w->val[i] = c;
        cb += c * c;
    }
    w->top = -1;
    svec *y = g->bvec;
    VQI_lu_btran(g, w, y);
    for (int j = 0; j < nm; ++j) {
        if (pert) {
            g->dj[j] = g->cost[j] + g->cshift[j];
        } else {
            g->dj[j] = g->cost[j];
            g->cshift[j] = 0.0;
        }
    }
    double yn = 0.0;
    auto sub_row = [&](int i, double yi) {
        const svcol &r = g->rowmat[i];
        for (int k = 0; k < r.len; ++k) g->dj[r.ind[k]] -= r.val[k] * yi;
    };
    if (y->top < 0) {
        const double ze = g->aijtol;
        for (int i = 0; i < m; ++i) {
            const double yi = y->val[i];
            yn += yi * yi;
            if (std::fabs(yi) > ze) sub_row(i, yi);
        }
    } else {
        for (int k = 0; k < y->top; ++k) {
            const double yi = y->val[k];
            yn += yi * yi;
            sub_row(y->ind[k], yi);
        }
    }
    g->cbnorm = std::sqrt(cb);
    g->ynorm = std::sqrt(yn);
    dprof_add(g, DPROF_COMPUTE_REDCOST, t0);
    return 0;
}

static inline void dbasic_err(glp *g, int j, double c)
{
    const double a = std::fabs(g->dj[j]);
    if (a > c) {
        g->nbaserr++;
        if (a > g->dbasmaxerr) g->dbasmaxerr = a;
    }
}

static inline bool dfixed(const glp *g, int j, int s)
{
    return s == -4 || g->lo[j] == g->up[j];
}

void compute_dinfeas_phase1(glp *g)
{
    const int nm = g->n + g->m;
    const double c = dtol(g);
    g->nbaserr = 0;
    g->dbasmaxerr = 0.0;
    if (g->wfact == WFACT_CHKOPT || g->wfact == WFACT_CHKFSB) {
        // Primal feasible but dual infeasible for the unshifted costs: the
        // primal simplex finishes from here.
        calc_rhs1_phase2(g);
        const int nd = g->ndinf;
        g->ndinf = 0;
        compute_pinfeas_phase2(g);
        g->ndinf = nd;
        if (g->npinf == 0 && g->ndinf2 != 0) {
            dset_xstat(g, XSTAT_SWITCH, "dredcost", 667);
            return;
        }
    }
    svec *lo = g->dinflo, *hi = g->dinfhi;
    lo->top = 0;
    hi->top = 0;
    double sum = 0.0;
    for (int j = 0; j < nm; ++j) {
        const int s = g->bpos[j];
        if (s >= 0) { dbasic_err(g, j, c); continue; }
        if (dfixed(g, j, s)) continue;
        const double d = g->dj[j];
        if (s == -2) {
            if (d > c) g->bpos[j] = -1;
            // a column moved to its lower bound is dual feasible there
        } else if (s == -1) {
            if (d < -c) {
                if (g->up[j] < 1e30) {
                    g->bpos[j] = -2;
                } else {
                    lo->ind[lo->top++] = j;
                    sum += -d;
                }
            }
        } else if (s == -3) {
            if (d > c) { hi->ind[hi->top++] = j; sum += d; }
            else if (d < -c) { lo->ind[lo->top++] = j; sum += -d; }
        }
    }
    g->dinfsum = sum;
    g->ndinf = lo->top + hi->top;
}

void compute_dinfeas_phase2(glp *g)
{
    const int nm = g->n + g->m;
    const double c = dtol(g);
    g->nbaserr = 0;
    g->dbasmaxerr = 0.0;
    svec *lo = g->dinflo, *hi = g->dinfhi;
    lo->top = 0;
    hi->top = 0;
    for (int j = 0; j < nm; ++j) {
        const int s = g->bpos[j];
        if (s >= 0) { dbasic_err(g, j, c); continue; }
        if (dfixed(g, j, s)) continue;
        const double d = g->dj[j];
        if ((s == -1 || s == -3) && d < -c) {
            const double t = vqi_spx_urand(g) * g->pertfact;
            g->cshift[j] += t - d;
            g->dj[j] = t;
            lo->top++;
            g->perturb = 1;
        } else if ((s == -2 || s == -3) && d > c) {
            const double t = vqi_spx_urand(g) * g->pertfact;
            g->cshift[j] += -t - d;
            g->dj[j] = -t;
            hi->top++;
            g->perturb = 1;
        }
    }
    g->ndinf = 0;
}

void compute_dinfeas_phase2r(glp *g)
{
    const int nm = g->n + g->m;
    const double c = dtol(g);
    const double eps = 2.220446049250313e-16;
    g->nbaserr = 0;
    g->dbasmaxerr = 0.0;
    svec *lo = g->dinflo, *hi = g->dinfhi;
    lo->top = 0;
    hi->top = 0;
    for (int j = 0; j < nm; ++j) {
        const int s = g->bpos[j];
        if (s >= 0) { dbasic_err(g, j, c); continue; }
        if (dfixed(g, j, s)) continue;
        double d = g->dj[j];
        const bool infeas = ((s == -1 || s == -3) && d < -c) || ((s == -2 || s == -3) && d > c);
        bool count = true;
        if (!infeas && (s == -1 || s == -2) && g->perturb && std::fabs(g->cshift[j]) > eps) {
            d -= g->cshift[j];
            g->dj[j] = d;
            g->cshift[j] = 0.0;
            count = false;
        } else if (!infeas) {
            continue;
        }
        if ((s == -1 || s == -3) && d < -c) {
            const double t = vqi_spx_urand(g) * g->pertfact;
            g->cshift[j] += t - d;
            g->dj[j] = t;
            if (count) lo->top++;
            g->perturb = 1;
        } else if ((s == -2 || s == -3) && d > c) {
            const double t = vqi_spx_urand(g) * g->pertfact;
            g->cshift[j] += -t - d;
            g->dj[j] = -t;
            if (count) hi->top++;
            g->perturb = 1;
        }
    }
    g->ndinf = 0;
}

void compute_dinfeas_phase3(glp *g)
{
    const int nm = g->n + g->m;
    const double c = dtol(g);
    const double e = std::fmin(1e-6, 100.0 * g->ceps);
    const double art = g->bndinf;
    g->nbaserr = 0;
    g->dbasmaxerr = 0.0;
    g->ndinf = 0;
    g->dinfsum = 0.0;
    for (int j = 0; j < nm; ++j) {
        int s = g->bpos[j];
        if (s >= 0) { dbasic_err(g, j, c); continue; }
        if (dfixed(g, j, s)) continue;
        double d = g->dj[j];
        if (s == -2 && g->up[j] >= art) {
            if (d > c) {
                g->bpos[j] = s = -1;
                if (g->lo[j] <= -art) { g->ndinf++; g->dinfsum += std::fabs(d); }
            } else if (d < -c) {
                g->ndinf++;
                g->dinfsum += std::fabs(d);
            } else {
                g->bpos[j] = s = -1;
            }
        }
        if (s == -1) {
            if (d < -c) {
                g->ndinf++;
                g->dinfsum += std::fabs(d);
                if (g->iter == 0 && g->up[j] <= art) {
                    g->bpos[j] = -2;
                    g->dj[j] = -d;
                } else {
                    const double t = vqi_spx_urand(g) * 9.0 * e + e;
                    g->cshift[j] += t - d;
                    g->dj[j] = t;
                    g->perturb = 1;
                }
            }
        } else if (s == -2) {
            if (d > c) {
                g->ndinf++;
                g->dinfsum += std::fabs(d);
                if (g->iter == 0) {
                    g->bpos[j] = -1;
                } else {
                    const double t = vqi_spx_urand(g) * 9.0 * e + e;
                    g->cshift[j] += -t - d;
                    g->dj[j] = t;
                    g->perturb = 1;
                }
            } else {
                g->dj[j] = -d;
            }
        } else if (s == -3) {
            if (std::fabs(d) > c) { g->ndinf++; g->dinfsum += std::fabs(d); }
        }
    }
}

static void dset_ceps_scaled(glp *g, double f, int site)
{
    if (g->ceps_min <= f && f <= g->ceps_max) {
        g->ceps = f;
        if (g->prtfg)
            dlog(g, g->prtfg, "\n%c%6d %8.0f : new ceps:%e (factor:%e), file=%s(%d)", g->phasechr, g->nfact,
                 g->iter, f, 0.1, "dredcost", site);
    } else if (f < g->ceps_min) {
        g->ceps = g->ceps_min;
    }
}

int check_degeneracy(glp *g)
{
    const double win = g->iter - g->olditer;
    const int deg = g->toldeg - g->olddeg;
    if (g->dualphase == 2) {
        if ((g->nfact & 1) && (g->dinflo->top || g->dinfhi->top) && deg > 0.95 * win)
            dperturb(g, 0);
        if (g->badnum > 3 && g->nworse == 0 && std::fabs(g->pertobj) > 1e9 &&
            g->iter - g->toldeg > 0.05 * g->iter && (double)g->m > 3.0 * g->iter)
            g->badnum -= 1;
    } else if (g->dualphase == 3) {
        if (g->ndinf != 0) {
            if ((g->nfact & 1) && deg > 0.95 * win) {
                dperturb(g, 0);
                if (g->ndinf != 0) g->degpiv = 0;
            } else {
                g->degpiv = 0;
            }
        }
        if (!(g->ndinf - g->prevndinf > 10 && g->iter != 0 && g->wfact != WFACT_CHKOPT)) return 0;
        const int r = g->ratrange - 1;
        if (r >= 2 && r <= g->ratrange0) {
            const int rc = VQI_lu_set_ipar(g, LUOPT_NUM_CANDITS, r);
            if (rc == 0) {
                if (g->prtfg)
                    dlog(g, g->prtfg, "\n%c%6d %8.0f : new ratrange:%d (old:%d), ierr=%d, file=%s(%d)", g->phasechr,
                         g->nfact, g->iter, r, g->ratrange, rc, "dredcost", 474);
                g->ratrange = r;
            }
        }
        dset_ceps_scaled(g, 0.1 * g->ceps, 475);
        if (g->ratrange < 3 && g->ratrange0 >= 3) {
            const int rc = VQI_lu_set_ipar(g, LUOPT_NUM_CANDITS, 3);
            if (rc == 0) {
                if (g->prtfg)
                    dlog(g, g->prtfg, "\n%c%6d %8.0f : set ratrange:%d (old:%d), ierr=%d, file=%s(%d)", g->phasechr,
                         g->nfact, g->iter, 3, g->ratrange, rc, "dredcost", 477);
                g->ratrange = 3;
            }
        }
    }
    return 0;
}

int compute_dinfeas(glp *g)
{
    double t0 = (g->proflevel & 1) ? lt_tic_cputime() : 0.0;
    vqi_set_dynceps(g);
    if (g->dualphase == 3) compute_dinfeas_phase3(g);
    else if (g->dualphase == 2) {
        if (g->umode & 0x80) compute_dinfeas_phase2r(g);
        else compute_dinfeas_phase2(g);
    } else {
        compute_dinfeas_phase1(g);
    }
    if (g->nbaserr > 0 && g->prtfg > 0)
        dlog(g, g->prtfg,
             "\n%c%6d %8.0f :WARNING: fiter=%d, nbaserr=%d, dbasmaxerr=%e, ynorm=%g, cond2est:%g, rcond:%g, file=%s(%d)",
             g->phasechr, g->nfact, g->iter, g->fiter, g->nbaserr, g->dbasmaxerr, g->ynorm, g->cond2est, g->rcond,
             "dredcost", 1260);
    if (g->stat != XSTAT_SWITCH) check_degeneracy(g);
    dprof_add(g, DPROF_COMPUTE_DINFEAS, t0);
    return 0;
}

int choose_dual_phase(glp *g)
{
    if (g->dualphase == 3) return 0;
    if (g->dualphase == 2 && (g->dinflo->top || g->dinfhi->top)) g->perturb = 1;
    if (g->ndinf > 0 && (g->dualphase == 0 || g->dualphase == 2)) {
        if (g->prtfg > 0) dlog(g, g->prtfg, g->dualphase == 0 ? "\nPhase 1 started:" : "\nSwitched to phase 1:");
        g->dualphase = 1;
    } else if (g->ndinf == 0 && g->dualphase != 2) {
        if (g->prtfg > 0) dlog(g, g->prtfg, "\nPhase 2 started:");
        g->dualphase = 2;
    }
    return 0;
}

// Phase-1 update with the list changes of this iteration (e >= 0 joins, ~e leaves).
static void update_redcost_phase1(glp *g)
{
    svec *lo = g->dinflo, *hi = g->dinfhi;
    lo->top = 0;
    hi->top = 0;
    if (g->pivj < 0) return;
    if (g->mrat == 0.0) { g->degpiv = 1; return; }
    const double c = dtol(g);
    const double mr = g->mrat;
    const double ze = g->zdroprow ? g->aijtol : -1.0;
    double ds = 0.0;
    int dn = 0;
    auto one = [&](int j, double rj) {
        if (rj == 0.0 || std::fabs(rj) <= ze) return;
        const int s = g->bpos[j];
        if (s == -4) return;
        const double old = g->dj[j];
        const double nw = old - mr * rj;
        g->dj[j] = nw;
        const bool ob = old < -c, oa = old > c;
        const bool nb = nw < -c, na = nw > c;
        if (s == -2) {
            if (na) g->bpos[j] = -1;
        } else if (s == -1) {
            if (nb) {
                if (g->up[j] < 1e30) g->bpos[j] = -2;
                else if (ob) ds += old - nw;
                else { lo->ind[lo->top++] = j; ds += -nw; dn++; }
            } else if (ob) {
                lo->ind[lo->top++] = ~j; ds += old; dn--;
            }
        } else if (s == -3) {
            if (na) {
                if (ob) { lo->ind[lo->top++] = ~j; hi->ind[hi->top++] = j; ds += nw + old; }
                else if (oa) ds += nw - old;
                else { hi->ind[hi->top++] = j; ds += nw; dn++; }
            } else if (nb) {
                if (oa) { lo->ind[lo->top++] = j; hi->ind[hi->top++] = ~j; ds += -nw - old; }
                else if (ob) ds += old - nw;
                else { lo->ind[lo->top++] = j; ds += -nw; dn++; }
            } else {
                if (oa) { hi->ind[hi->top++] = ~j; ds += -old; dn--; }
                else if (ob) { lo->ind[lo->top++] = ~j; ds += old; dn--; }
            }
        } else if (s >= 0 && j == g->pivj) {
            if (ob && (g->pivjstat == -3 || g->pivjstat == -1)) { lo->ind[lo->top++] = ~j; ds += old; dn--; }
            else if (oa && g->pivjstat == -3) { hi->ind[hi->top++] = ~j; ds += -old; dn--; }
        }
    };
    const svec *p = g->pivrow;
    if (p->top < 0) {
        const int nm = g->n + g->m;
        for (int j = 0; j < nm; ++j) one(j, p->val[j]);
    } else {
        for (int k = 0; k < p->top; ++k) one(p->ind[k], p->val[k]);
    }
    g->dinfsum += ds;
    g->ndinf += dn;
}

int update_redcost(glp *g)
{
    double t0 = (g->proflevel & 1) ? lt_tic_cputime() : 0.0;
    const svec *p = g->pivrow;
    const int nm = g->n + g->m;
    if (g->dualphase == 3) {
        if (g->degpiv == 0 && g->pivj >= 0) {
            const double th = -g->dj[g->pivj] / g->pivcoe_d;
            if (th != 0.0) {
                if (p->top < 0) {
                    for (int j = 0; j < nm; ++j)
                        if (p->val[j] != 0.0) g->dj[j] += th * p->val[j];
                } else {
                    for (int k = 0; k < p->top; ++k) g->dj[p->ind[k]] += th * p->val[k];
                }
                g->dj[g->vleave] = std::fabs(g->dj[g->vleave]);
            }
        }
        // Columns flipped by the long-step test stay feasible at their new bound.
        if (g->nbpass > 1 && g->bpq) {
            for (int s = g->nbp - g->nbpass + 1; s <= g->nbp - 1; ++s) {
                if (s < 0) continue;
                int j = g->bpq[s].index;
                if (p->top >= 0) j = p->ind[j];
                g->dj[j] = std::fabs(g->dj[j]);
            }
        }
    } else if (g->dualphase == 2) {
        if (g->pivj >= 0 && g->mrat != 0.0) {
            const double mr = g->mrat;
            const double ze = g->zdroprow ? g->aijtol : -1.0;
            if (p->top < 0) {
                for (int j = 0; j < nm; ++j) {
                    const double r = p->val[j];
                    if (r != 0.0 && std::fabs(r) > ze) g->dj[j] -= mr * r;
                }
            } else {
                for (int k = 0; k < p->top; ++k) {
                    const double r = p->val[k];
                    if (std::fabs(r) > ze) g->dj[p->ind[k]] -= mr * r;
                }
            }
            g->dj[g->pivj] = 0.0;
        }
    } else {
        update_redcost_phase1(g);
    }
    dprof_add(g, DPROF_UPDATE_REDCOST, t0);
    return 0;
}
