// Pivot column of the dual simplex and the active row copy.
//
// getcol solves for the entering column alpha_q = B^-1 a_q (and, under dual
// steepest edge, tau = B^-1 rho for the weight update), extracts the pivot
// element and checks it against the pivot tolerance and against the element
// the pivot row showed; a disagreement tightens the LU pivoting and asks for
// fresh factors.  row_update keeps each row of glp.arow split into the
// entries of active nonbasic columns (first glp.arowact[i]) and the rest.
// drecover turns the reduced costs of logical columns into the reported sign.
#include <cmath>
#include <utility>

#include "clib/simplex/simplex.h"

static void dset_ratrange3(glp *g, int site)
{
    if (g->ratrange != 3 && g->ratrange0 >= 3 && VQI_lu_set_ipar(g, LUOPT_NUM_CANDITS, 3) == 0) {
        if (g->prtfg)
            dlog(g, g->prtfg, "\n%c%6d %8.0f : set ratrange:%d (old:%d), ierr=%d, file=%s(%d)", g->phasechr, g->nfact,
                 g->iter, 3, g->ratrange, 0, "dgetcol", site);
        g->ratrange = 3;
    }
}

static void draise_mkweps(glp *g, double frac, int site)
{
    double cur = g->mkweps;
    if (VQI_lu_get_dpar(g, LUOPT_EPS_PIVREL, &cur) != 0) cur = g->mkweps;
    const double t = cur + g->mkweps * frac;
    if (t <= 0.9 && t >= g->mkweps) {
        VQI_lu_set_dpar(g, LUOPT_EPS_PIVREL, t);
        g->mkweps = t;
        if (g->prtfg)
            dlog(g, g->prtfg, "\n%c%6d %8.0f : new _mkweps:%g, fiter:%d, rcond:%g, cond2est:%g, file=%s(%d)",
                 g->phasechr, g->nfact, g->iter, t, g->fiter, g->rcond, g->cond2est, "dgetcol", site);
    }
}

int getcol_phase2(glp *g)
{
    const int psize = VQI_lu_eta_size(g);
    const int q = g->pivj, pivi = g->pivi, m = g->m;
    svec *w = g->wvec;
    const svcol &col = g->col[q];
    for (int k = 0; k < col.len; ++k) {
        w->ind[k] = col.ind[k];
        w->val[k] = col.val[k];
    }
    w->top = col.len;
    svec *pc = g->pivcol;
    if (g->stpedg == 1) {
        std::swap(g->bvec, g->binvi);
        if (g->lumode2) {
            VQI_lu_ftran2(g, w, pc, g->bvec, g->binvi, 1);
        } else {
            VQI_lu_ftran(g, w, pc, 1);
            VQI_lu_ftran(g, g->bvec, g->binvi, 0);
        }
        g->taunzsum += g->binvi->top < 0 ? m : g->binvi->top;
    } else {
        VQI_lu_ftran(g, w, pc, 1);
    }
    g->pivcoe = 0.0;
    if (pc->top < 0) {
        g->pivcoe = pc->val[pivi];
        pc->val[pivi] = 0.0;
        int cnt = 1;
        const double ze = g->aijtol;
        for (int i = 0; i < m; ++i)
            if (std::fabs(pc->val[i]) > ze) ++cnt;
        g->pivcl = cnt;
    } else {
        for (int k = 0; k < pc->top; ++k) {
            if (pc->ind[k] == pivi) {
                g->pivcoe = pc->val[k];
                pc->top -= 1;
                pc->ind[k] = pc->ind[pc->top];
                pc->val[k] = pc->val[pc->top];
                break;
            }
        }
        g->pivcl = pc->top + 1;
    }
    const double a = std::fabs(g->pivcoe);
    if (!(a >= g->pvteps)) {  // also catches NaN
        if (psize == 0) return 1;
        g->pivj = -1;
        dreq_wfact(g, WFACT_NUMERR, "dgetcol", 273);
        dset_ratrange3(g, 276);
        return 2;
    }
    if (std::fabs(std::fabs(g->pivcoe_d) - a) > g->pivbig) {
        if (psize == 0) {
            draise_mkweps(g, 0.2, 341);
            return g->cond2est > 1e12 ? 1 : 0;
        }
        g->pivj = -1;
        dreq_wfact(g, WFACT_NUMERR, "dgetcol", 318);
        draise_mkweps(g, 0.1, 321);
        dset_ratrange3(g, 325);
        return 2;
    }
    return 0;
}

int getcol(glp *g, int *fixlist)
{
    (void)fixlist;
    double t0 = (g->proflevel & 1) ? lt_tic_cputime() : 0.0;
    const int r = getcol_phase2(g);
    dprof_add(g, DPROF_GETCOL, t0);
    return r;
}

static inline void dswap_row_entries(glp *g, int r, int p, int c)
{
    svcol &row = g->rowmat[r];
    const int jp = row.ind[p], jc = row.ind[c];
    const int kp = row.pos[p], kc = row.pos[c];
    // The column-store entries point back at their row positions.
    g->col[jp].pos[kp] = c;
    g->col[jc].pos[kc] = p;
    std::swap(row.ind[p], row.ind[c]);
    std::swap(row.pos[p], row.pos[c]);
    std::swap(row.val[p], row.val[c]);
}

int row_update(glp *g)
{
    double t0 = (g->proflevel & 1) ? lt_tic_cputime() : 0.0;
    int fail = 0;
    const int v = g->vleave;
    if (v >= 0 && g->bpos[v] != -4) {
        const svcol &col = g->col[v];
        for (int k = 0; k < col.len && !fail; ++k) {
            const int r = col.ind[k];
            const int p = col.pos[k];
            const int c = g->arowact[r];
            if (p < 0 || c < 0 || c >= g->rowmat[r].len) { fail = 1; break; }
            if (p < c) continue;  // already active
            if (p != c) dswap_row_entries(g, r, p, c);
            g->arowact[r] += 1;
        }
    }
    const int q = g->pivj;
    if (!fail && q >= 0 && g->pivjstat != -4) {
        const svcol &col = g->col[q];
        for (int k = 0; k < col.len; ++k) {
            const int r = col.ind[k];
            const int p = col.pos[k];
            const int c = g->arowact[r] - 1;
            if (c < 0 || p < 0) { fail = 1; break; }
            if (p > c) continue;  // already inactive
            if (p != c) dswap_row_entries(g, r, p, c);
            g->arowact[r] -= 1;
        }
    }
    if (fail && g->prtfg) dlog(g, g->prtfg, "\nERROR: row update failed due to numerical issues");
    dprof_add(g, DPROF_ROW_UPDATE, t0);
    return fail;
}

int drecover(glp *g, double *v)
{
    const int n = g->n, nm = g->n + g->m;
    for (int j = n; j < nm; ++j) {
        const int s = g->bpos[j];
        if (s == -1 || s == -4) v[j] = -v[j];
    }
    return 0;
}
