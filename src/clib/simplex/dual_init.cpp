// Start of a dual simplex run: per-solve state, pricing mode, work arrays,
// bounds, the row-wise copy and the starting basis.
//
// dlpini resets the dual state and installs the starting basis through
// dsetbas, which accepts a caller's basis when it is complete and well
// conditioned and otherwise starts from the slack basis improved by the dual
// crash dcrashbas.  reset_nnb reorders every row of the row-wise copy so that
// the entries of active nonbasic columns come first; row_update keeps that
// order pivot by pivot.
#include <cstdint>
#include <utility>
#include <vector>

#include "clib/base/alloc.h"
#include "clib/simplex/simplex.h"

static inline bool dactive(int s) { return s == -1 || s == -2 || s == -3; }

int reset_nnb(glp *g)
{
    if (g->rowmat == nullptr || g->arowact == nullptr) return 0;
    for (int i = 0; i < g->m; ++i) {
        svcol &row = g->rowmat[i];
        int k = 0, l = row.len - 1;
        while (k <= l) {
            if (dactive(g->bpos[row.ind[k]])) { ++k; continue; }
            if (dactive(g->bpos[row.ind[l]])) {
                const int jk = row.ind[k], jl = row.ind[l];
                if (row.pos) {
                    g->col[jk].pos[row.pos[k]] = l;
                    g->col[jl].pos[row.pos[l]] = k;
                    std::swap(row.pos[k], row.pos[l]);
                }
                std::swap(row.ind[k], row.ind[l]);
                std::swap(row.val[k], row.val[l]);
            }
            --l;
        }
        g->arowact[i] = l + 1 > 0 ? l + 1 : 0;
    }
    return 0;
}

// Crash of a dual starting basis from the slack basis.
int dcrashbas(glp *g, int *cold)
{
    const int m = g->m, n = g->n;
    if (g->prtfg) dlog(g, g->prtfg, "\nCrashing an initial dual basis..");
    std::vector<int> freelist;
    for (int j = 0; j < n; ++j) {
        if (g->lo[j] == g->up[j]) {
            g->bpos[j] = -4;
        } else if (g->lo[j] <= -g->inf && g->up[j] >= g->inf) {
            if (g->dualphase == 3) {
                g->bpos[j] = -1;
            } else {
                g->bpos[j] = -3;
                if (g->col[j].len == 1) freelist.push_back(j);
            }
        } else {
            g->bpos[j] = -1;
        }
    }
    for (int i = 0; i < m; ++i) {
        g->bpos[n + i] = i;
        g->bhead[i] = n + i;
    }
    for (int j = 0; j < n; ++j) g->dj[j] = g->cost[j];
    for (int i = 0; i < m; ++i) g->dj[n + i] = 0.0;

    // Equality rows: a column singleton without a finite upper bound may
    // replace the row's fixed logical in the basis.
    for (int k = 0; k < m; ++k) {
        const int lg = g->bhead[k];
        if (lg < n || g->lo[lg] != 0.0 || g->up[lg] != 0.0) continue;
        const svcol &row = g->rowmat[k];
        if (row.len == 0) continue;
        int best = -1;
        double bestsc = -0.001, besta = 0.0;
        for (int e = 0; e < row.len; ++e) {
            const int c = row.ind[e];
            if (c >= n || g->up[c] < g->inf || g->col[c].len != 1 || g->bpos[c] < -3 || g->bpos[c] >= 0) continue;
            const double ac = row.val[e];
            if (ac == 0.0) continue;
            double sc = 0.0;
            for (int f = 0; f < row.len; ++f) {
                if (f == e) continue;
                const int cf = row.ind[f];
                if (g->up[cf] < g->inf) continue;
                const double A = g->dj[cf];
                const double w = A - row.val[f] * g->dj[c] / ac;
                if (A < 0) sc += -A;
                if (w < 0) sc += w;
            }
            if (sc > bestsc) { bestsc = sc; best = c; besta = ac; }
        }
        if (best < 0) continue;
        const double djc = g->dj[best];
        g->bpos[best] = k;
        g->bpos[lg] = -4;
        g->bhead[k] = best;
        *cold = 0;
        for (int f = 0; f < row.len; ++f) {
            const int cf = row.ind[f];
            if (cf == best) continue;
            g->dj[cf] -= row.val[f] * djc / besta;
        }
        g->dj[best] = 0.0;
    }
    if (!freelist.empty()) {
        if (g->prtfg) dlog(g, g->prtfg, "\nPivoting in %d superbasic columns.", (int)freelist.size());
        for (int c : freelist) {
            if (g->bpos[c] != -3) continue;
            const int r = g->col[c].ind[0];
            if (r < 0 || r >= m) continue;
            const int b = g->bhead[r];
            if (b < n) continue;
            g->bpos[c] = r;
            g->bhead[r] = c;
            g->bpos[b] = -1;
            *cold = 0;
        }
    }
    return 0;
}

int dsetbas(glp *g, int m, int n, int dphase, int *basis, int *cbas, double artbnd, int *rbas, int *cold,
            double *cost, double *clb, double *cub, svcol *cols, double *dj, svcol *arow)
{
    (void)n; (void)dphase; (void)artbnd; (void)cost; (void)clb; (void)cub; (void)cols; (void)dj; (void)arow;
    int r = 0;
    if (basis) {
        *cold = 0;
        const int k = vqi_copy_inibas(g, basis, 2);
        if (k == m) {
            if (g->prtfg)
                dlog(g, g->prtfg, "\n(D) Setting specified basis (B) as initial basis (bhash=%llx).", 0ULL);
            // A node re-solve over factors that are in place skips the
            // estimate: the refactorisation that starts the run checks the
            // condition of the new factors.
            r = vqi_spx_mip_reopt(g) && VQI_lu_stat(g) == 0 ? 0 : vqi_check_condest(g, cold);
            if (r == 2) return 2;
            if (*cold == 1) {
                dcrashbas(g, cold);
                r = vqi_check_condest(g, cold);
                if (r == 2) return 2;
            }
        } else {
            if (g->prtfg) {
                dlog(g, g->prtfg, "\nWARNING: dsetbas purging invalid initial basis, k2=%d, m=%d, #calls=%d", k, m, -1);
                dlog(g, g->prtfg, "\nWARNING: and reverting back to identity matrix");
            }
            VQI_spx_set_biden(g, cbas, rbas);
            r = 0;
        }
    } else {
        *cold = 1;
        dcrashbas(g, cold);
        r = vqi_check_condest(g, cold);
        if (r == 2) return 2;
    }
    VQI_spx_set_biden(g, g->oldbas.cbas, nullptr);
    if (*cold == 1) return r;
    if (countbas(g, "dsetbas") != 0) {
        VQI_spx_set_biden(g, cbas, rbas);
        r = 0;
    }
    vqi_verify_objrow_bas(g);
    return r;
}

int dlpini(glp *g, int *basis)
{
    const int m = g->m, nm = g->n + g->m;
    g->wfact = WFACT_INIT;
    g->rcandroom = g->rhscnd;
    g->nmerge = g->maxmerge;
    g->fiter = 0;
    g->spdir = 0;
    g->dpickrow = 0;
    g->prevobj = g->bestobj = -1e50;
    g->prevsinf = g->bestsinf = g->prevdinfsum = g->bestdinfsum = 1e30;
    g->sumpinf = g->sumdinf = 1e30;
    g->prevnpinf = g->prevndinf = g->bestnpinf = g->bestndinf = nm;
    g->nworse = g->nnoimp = g->badnum = 0;
    if (g->simhist) g->simhist->top = -1;
    if (g->simhist2) g->simhist2->top = -1;
    g->phasechr = 'D';
    g->normcnt = 5000;
    g->perturb = 0;
    g->pivikeep = -1;
    g->expperiod = 10000;
    g->expmaxcyc = 2;
    g->nrestart = 0;
    g->unrejcnt = 0;
    g->usecutoff = vqi_spx_usecutoff(g);
    g->cutoffval = vqi_spx_cutoffval(g);
    g->solver_mode = vqi_spx_solver_mode(g);

    const int quick = vqi_spx_quicksolve(g);
    switch (g->dpricing) {
    case 0: g->stpedg = 0; break;
    case 3: g->stpedg = 3; break;
    case 4: g->stpedg = 4; break;
    default: g->stpedg = 1; break;
    }
    if (quick) g->stpedg = 3;

    const uint64_t mm = m > 0 ? (uint64_t)m : 1, nn = nm > 0 ? (uint64_t)nm : 1;
    if ((g->stpedg != 0 || quick) && g->dnorms0 == nullptr && DoubleCalloc(&g->dnorms0, mm, __FILE__, __LINE__))
        return 1;
    if (g->dnorms == nullptr && DoubleCalloc(&g->dnorms, mm, __FILE__, __LINE__)) return 1;
    if (g->rcand == nullptr && IntCalloc(&g->rcand, mm, __FILE__, __LINE__)) return 1;
    if (g->cshift == nullptr && DoubleCalloc(&g->cshift, nn, __FILE__, __LINE__)) return 1;
    if (g->cshift0 == nullptr && DoubleCalloc(&g->cshift0, nn, __FILE__, __LINE__)) return 1;
    if (g->bpq == nullptr &&
        CharCalloc(reinterpret_cast<char **>(&g->bpq), nn * sizeof(bpqrec), __FILE__, __LINE__))
        return 1;
    if (vqi_spx_is_poolmode(g) && vqi_spx_poollist_reset(g) != 0) return 1;

    for (int i = 0; i < m; ++i) g->dnorms[i] = 0.0;
    for (int j = 0; j < nm; ++j) g->cshift[j] = 0.0;

    vqi_backup_bnds(g);
    if (g->dualphase == 3) vqi_truncate_bnds(g);
    if (vqi_build_rows(g) != 0) {
        vqi_restore_bnds(g);
        return 1;
    }
    if (dsetbas(g, m, g->n, g->dualphase, basis, g->bpos, g->bndinf, g->bhead, &g->nobasis, g->cost, g->lo, g->up,
                g->col, g->dj, g->rowmat) == 2) {
        vqi_restore_bnds(g);
        return 1;
    }
    vqi_init_expcyc(g);
    if (g->rowmat) reset_nnb(g);
    vqi_do_eps2cond(g);
    if (g->prtfg) vqi_init_msg(g);
    return 0;
}
