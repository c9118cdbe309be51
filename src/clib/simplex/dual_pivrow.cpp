// Pivot row of the dual simplex.
//
// For the leaving row chosen by the pricing, one backward solve gives rho
// (row pivi of the basis inverse) and the pivot row alpha = rho^T [A I] is
// formed row-wise over the active nonbasic entries of the rows rho reaches.
// Two forms, chosen by the fill of the recent rows (glp.prownz, averaged
// since the last factorisation):
// - a list: the entries scatter through the zeroed work arrays
//   ratval/ratidx and the list of touched columns grows without a branch
//   (each entry is written at the list end and the end moves only for a
//   first touch), so a dense rho costs no more per entry than a sparse one
//   and no pass runs over all nt columns;
// - a dense accumulator over all nt columns, zeroed and compacted in one
//   pass each, which wins once the row itself fills a large share of them.
// Either way the row leaves as a list of its nonzeros (glp.pivrow->top >= 0).
// In phase 3 the signs are normalised so that every entering direction shows
// as a negative entry.
#include <cmath>

#include "clib/simplex/simplex.h"

namespace {

// Share of all columns the recent pivot rows must fill before the dense
// accumulator is used (measured: pilot87, rows about half full, gains with
// it; the multicommodity and staircase LPs, rows under a tenth, lose).
constexpr double kDenseRowShare = 0.3;

// Phase 3: every entering direction shows as a negative entry.
void phase3_signs(const glp *g, svec *p)
{
    const int lv = g->lvdir;
    for (int k = 0; k < p->top; ++k) {
        const int s = g->bpos[p->ind[k]];
        const double a = p->val[k];
        if (s == -3) p->val[k] = -std::fabs(a);
        else if (lv != 0 && s == -1) p->val[k] = -a;
        else if (lv == 0 && s == -2) p->val[k] = -a;
    }
}

// Calls use(i, v) for each entry of rho: every listed entry, or in dense
// form the rows above the zero tolerance. Returns the number of entries met.
template <class Use>
inline int for_each_rho(const svec *rho, int m, double ze, Use &&use)
{
    if (rho->top < 0) {
        int cnt = 0;
        for (int i = 0; i < m; ++i) {
            const double v = rho->val[i];
            if (std::fabs(v) > ze) { use(i, v); ++cnt; }
        }
        return cnt;
    }
    for (int k = 0; k < rho->top; ++k) use(rho->ind[k], rho->val[k]);
    return rho->top;
}

// Running mean of the entries of rho since the last factorisation; it
// chooses the form of the next backward solve. A dense result counts its
// actual nonzeros: counting it as full would keep every later solve dense
// once the mean passed the threshold, however sparse rho became.
inline void note_rho_fill(glp *g, int nrho)
{
    const double fi = (double)g->fiter;
    g->rhonz = ((double)nrho + g->rhonz * fi) / (fi + 1.0);
    g->rhonzsum += nrho;
}

void calc_pivrow_dense(glp *g, const svec *rho, int r, bool fixedleave, int *nfix)
{
    const int m = g->m, n = g->n, nm = n + m;
    const double ze = g->aijtol;
    const double fi = (double)g->fiter;
    svec *p = g->pivrow;
    double *pv = p->val;
    for (int j = 0; j < nm; ++j) pv[j] = 0.0;
    double rn2 = 0.0;
    auto use_row = [&](int i, double v) {
        rn2 += v * v;
        const svcol &row = g->rowmat[i];
        const int act = g->arowact[i];
        const int *rind = row.ind;
        const double *rval = row.val;
        for (int k = 0; k < act; ++k) pv[rind[k]] += rval[k] * v;
        if (fixedleave) {
            const int l = n + i;
            if (g->lo[l] == g->up[l]) { pv[l] += v; ++*nfix; }
        }
    };
    note_rho_fill(g, for_each_rho(rho, m, ze, use_row));
    g->rhonorm2 = rn2;
    pv[r] = 1.0;
    // Branch-free compaction in place (the write position never passes the
    // read position). Phase 3 drops entries at the zero tolerance as the
    // list form does; the other phases keep every nonzero.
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
    if (g->dualphase == 3) phase3_signs(g, p);
    p->ndense++;
    g->prownz = ((double)cnt + g->prownz * fi) / (fi + 1.0);
    g->prownzsum += cnt;
}

}  // namespace

void dual_calc_pivrow(glp *g, int *nfixslack, int *dense_form)
{
    const int m = g->m, n = g->n;
    const int pivi = g->pivi;
    svec *w = g->wvec;
    w->top = 1;
    w->ind[0] = pivi;
    w->val[0] = 1.0;
    svec *rho = g->binvi;
    VQI_lu_btran(g, w, rho);

    const double fi = (double)g->fiter;
    g->rhonorm2 = 0.0;

    const int r = g->bhead[pivi];
    const bool fixedleave = r < n && g->lo[r] == g->up[r];
    int nfix = 0;
    const double ze = g->aijtol;
    svec *p = g->pivrow;
    int *pind = p->ind;
    if (g->prownz > kDenseRowShare * (double)(n + m)) {
        calc_pivrow_dense(g, rho, r, fixedleave, &nfix);
        *nfixslack = nfix;
        *dense_form = 1;
        return;
    }
    double *acc = g->ratval;
    int *mark = g->ratidx;
    int cnt = 0;
    double rn2 = 0.0;
    auto use_row = [&](int i, double v) {
        rn2 += v * v;
        const svcol &row = g->rowmat[i];
        const int act = g->arowact[i];
        const int *rind = row.ind;
        const double *rval = row.val;
        // The count lives in a register for the loop: the stores through
        // pind and mark could alias it and would otherwise chain every
        // entry through memory.
        int c = cnt;
        for (int q = 0; q < act; ++q) {
            const int j = rind[q];
            pind[c] = j;
            c += mark[j] ^ 1;
            mark[j] = 1;
            acc[j] += rval[q] * v;
        }
        cnt = c;
        if (fixedleave) {
            const int l = n + i;
            if (g->lo[l] == g->up[l]) {
                if (!mark[l]) { mark[l] = 1; pind[cnt++] = l; }
                acc[l] += v;
                ++nfix;
            }
        }
    };
    note_rho_fill(g, for_each_rho(rho, m, ze, use_row));
    g->rhonorm2 = rn2;
    if (!mark[r]) { mark[r] = 1; pind[cnt++] = r; }
    acc[r] = 1.0;
    const int kept = dgather_compact(p, cnt, acc, mark, ze);
    p->top = kept;
    if (g->dualphase == 3) phase3_signs(g, p);
    p->nsparse++;
    g->prownz = ((double)kept + g->prownz * fi) / (fi + 1.0);
    g->prownzsum += kept;
    *nfixslack = nfix;
    *dense_form = 0;
}
