// Pivot row of the dual simplex.
//
// For the leaving row chosen by the pricing, one backward solve gives rho
// (row pivi of the basis inverse) and the pivot row alpha = rho^T [A I] is
// formed over the active nonbasic columns only, either densely over all
// columns or by scattering through the zeroed work arrays ratval/ratidx
// when rho is sparse enough.  Either way the row leaves as a list of its
// nonzeros (glp.pivrow->top >= 0).  In phase 3 the signs are normalised so
// that every entering direction shows as a negative entry.
#include <cmath>

#include "clib/simplex/simplex.h"

void dual_calc_pivrow(glp *g, int *nfixslack, int *dense_form)
{
    const int m = g->m, n = g->n, nm = n + m;
    const int pivi = g->pivi;
    svec *w = g->wvec;
    w->top = 1;
    w->ind[0] = pivi;
    w->val[0] = 1.0;
    svec *rho = g->binvi;
    VQI_lu_btran(g, w, rho);

    const double c = rho->top < 0 ? (double)m : (double)rho->top;
    const double fi = (double)g->fiter;
    g->rhonz = (c + g->rhonz * fi) / (fi + 1.0);
    g->rhonzsum += c;
    g->rhonorm2 = 0.0;

    const int r = g->bhead[pivi];
    const bool fixedleave = r < n && g->lo[r] == g->up[r];
    int nfix = 0;
    const double ze = g->aijtol;
    svec *p = g->pivrow;
    const bool sparse = rho->top > 0 && (double)m * (double)n > 3.0 * (double)rho->top * (double)g->nonz;

    if (!sparse) {
        double *pv = p->val;
        for (int j = 0; j < nm; ++j) pv[j] = 0.0;
        auto use_row = [&](int i, double v) {
            g->rhonorm2 += v * v;
            const svcol &row = g->rowmat[i];
            const int act = g->arowact[i];
            for (int k = 0; k < act; ++k) pv[row.ind[k]] += row.val[k] * v;
            if (fixedleave) {
                const int l = n + i;
                if (g->lo[l] == g->up[l]) { pv[l] += v; ++nfix; }
            }
        };
        if (rho->top < 0) {
            for (int i = 0; i < m; ++i) {
                const double v = rho->val[i];
                if (std::fabs(v) > ze) use_row(i, v);
            }
        } else {
            for (int k = 0; k < rho->top; ++k) use_row(rho->ind[k], rho->val[k]);
        }
        pv[r] = 1.0;
        // Hand the row on as a list: the ratio test and the reduced-cost
        // update then walk only its nonzeros instead of every column with a
        // test that mispredicts on half-filled rows.  The compaction itself
        // is branch-free and runs in place (the write position never passes
        // the read position).  Phase 3 drops entries at the zero tolerance
        // as the sparse form does; the other phases keep every nonzero.
        const double drop = g->dualphase == 3 ? ze : 0.0;
        int *pind = p->ind;
        int cnt = 0;
        for (int j = 0; j < nm; ++j) {
            const double a = pv[j];
            pind[cnt] = j;
            pv[cnt] = a;
            cnt += (a > drop) | (a < -drop);
        }
        p->top = cnt;
        if (g->dualphase == 3) {
            const int lv = g->lvdir;
            for (int k = 0; k < cnt; ++k) {
                const int s = g->bpos[pind[k]];
                const double a = pv[k];
                if (s == -3) pv[k] = -std::fabs(a);
                else if (lv != 0 && s == -1) pv[k] = -a;
                else if (lv == 0 && s == -2) pv[k] = -a;
            }
        }
        p->ndense++;
        g->prownz = ((double)nm + g->prownz * fi) / (fi + 1.0);
        g->prownzsum += nm;
    } else {
        double *acc = g->ratval;
        int *mark = g->ratidx;
        int cnt = 0;
        for (int k = 0; k < rho->top; ++k) {
            const int i = rho->ind[k];
            const double v = rho->val[k];
            g->rhonorm2 += v * v;
            const svcol &row = g->rowmat[i];
            const int act = g->arowact[i];
            for (int q = 0; q < act; ++q) {
                const int j = row.ind[q];
                if (!mark[j]) { mark[j] = 1; p->ind[cnt++] = j; }
                acc[j] += row.val[q] * v;
            }
            if (fixedleave) {
                const int l = n + i;
                if (g->lo[l] == g->up[l]) {
                    if (!mark[l]) { mark[l] = 1; p->ind[cnt++] = l; }
                    acc[l] += v;
                    ++nfix;
                }
            }
        }
        if (!mark[r]) { mark[r] = 1; p->ind[cnt++] = r; }
        acc[r] = 1.0;
        const int kept = dgather_compact(p, cnt, acc, mark, ze);
        p->top = kept;
        if (g->dualphase == 3) {
            const int lv = g->lvdir;
            for (int k = 0; k < kept; ++k) {
                const int s = g->bpos[p->ind[k]];
                const double a = p->val[k];
                if (s == -3) p->val[k] = -std::fabs(a);
                else if (lv != 0 && s == -1) p->val[k] = -a;
                else if (lv == 0 && s == -2) p->val[k] = -a;
            }
        }
        p->nsparse++;
        g->prownz = ((double)kept + g->prownz * fi) / (fi + 1.0);
        g->prownzsum += kept;
    }
    *nfixslack = nfix;
    *dense_form = sparse ? 0 : 1;  // how it was built; the result is a list either way
}
