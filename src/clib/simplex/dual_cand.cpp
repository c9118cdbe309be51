// Leaving-row candidate list of the dual simplex.
//
// In sparse row-choice mode the dual keeps the infeasible rows in glp.rcand,
// sorted by decreasing infeasibility measure (squared infeasibility over the
// row weight), so the pricing takes the next candidate without a scan.  The
// values side (dual_values.cpp) builds the list after each factorisation
// (full sort or merge) and merges it whenever the allowance of newly
// infeasible rows is used up; the pricing merges it when its cursor reaches
// the end.  Flags in glp.rhsf: '0' listed, '1' feasible, '2' newly infeasible
// or touched since the last build, '3' rejected by the pricing.
#include <cmath>

#include "clib/simplex/simplex.h"

// Infeasibility key of row i in phases 2 and 3; returns false for a row that
// is strictly inside its bounds widened by reps.
static inline bool dual_row_key2(const glp *g, int i, bool strict_out, double *key)
{
    const int j = g->bhead[i];
    const double x = g->xb[i];
    const double lo = g->lo[j], up = g->up[j];
    double d;
    if (strict_out) {
        // Full sort and merge: a value exactly at the widened bound counts.
        if (x <= lo - g->reps) d = lo - x;
        else if (x >= up + g->reps) d = x - up;
        else return false;
    } else {
        if (x < lo - g->reps) d = lo - x;
        else if (x > up + g->reps) d = x - up;
        else return false;
    }
    *key = d * d / g->dnorms[i];
    return true;
}

void bisort(int k, int *list, const double *key)
{
    if (k < 2) return;
    int *h = list - 1;  // 1-based heap positions
    auto K = [&](int p) { return key[h[p]]; };
    for (int p0 = 1; p0 <= k; ++p0) {
        int p = p0;
        while (p > 1 && K(p) < K(p / 2)) {
            int t = h[p]; h[p] = h[p / 2]; h[p / 2] = t;
            p /= 2;
        }
    }
    for (int s = k; s >= 2; --s) {
        int t = h[1]; h[1] = h[s]; h[s] = t;
        int p = 1;
        for (;;) {
            int c = 2 * p;
            if (c >= s) break;
            int take;
            if (K(p) > K(c)) {
                take = (c + 1 < s && K(c) > K(c + 1)) ? c + 1 : c;
            } else {
                if (c + 1 < s && K(p) > K(c + 1)) take = c + 1;
                else break;
            }
            t = h[p]; h[p] = h[take]; h[take] = t;
            p = take;
        }
    }
}

void rhspar_reset(glp *g, int full)
{
    g->rcandroom = g->rhscnd;
    if (full) g->nmerge = g->maxmerge;
    g->rcandpos = 0;
}

int vqi_init_rhscndmax(glp *g)
{
    double p = std::pow((double)g->m, g->mergefact);
    int k = (p >= 2147483647.0 || !(p == p)) ? 2147483647 : (int)p;
    return k > 20 ? k : 20;
}

// Full sorts: rebuild the list from all rows, rejected rows included.
void rhssort_phase2(glp *g)
{
    const int m = g->m;
    int k = 0;
    for (int i = 0; i < m; ++i) {
        double key;
        if (dual_row_key2(g, i, true, &key)) {
            g->ratval[i] = key;
            g->rowkind[i] = '0';
            g->rcand[k++] = i;
        } else {
            g->rowkind[i] = '1';
        }
    }
    g->ncinf = k;
    bisort(k, g->rcand, g->ratval);
    for (int p = 0; p < k; ++p) g->ratval[g->rcand[p]] = 0.0;
    g->rcandpos = 0;
}

void rhssort_phase1(glp *g)
{
    const int m = g->m;
    const double *v = g->rhs1ph1->val;
    int k = 0;
    for (int i = 0; i < m; ++i) {
        if (std::fabs(v[i]) > g->ceps) {
            g->ratval[i] = v[i] * v[i] / g->dnorms[i];
            g->rowkind[i] = '0';
            g->rcand[k++] = i;
        } else {
            g->rowkind[i] = '1';
        }
    }
    g->ncinf = k;
    bisort(k, g->rcand, g->ratval);
    for (int p = 0; p < k; ++p) g->ratval[g->rcand[p]] = 0.0;
    g->rcandpos = 0;
}

// Shared second half of the merges: the infeasible rows carry their key in
// ratval and are flagged '0' (old candidates) or '2' (new ones).
static void rhsmerg_common(glp *g)
{
    const int m = g->m;
    int *rc = g->rcand;
    int *pl = g->ratidx;
    const double *key = g->ratval;
    char *f = g->rowkind;

    // Count the old candidates still listed; mark each one met so that a row
    // flagged '0' without being in the list is not lost (it is relisted as new).
    int kold = 0;
    for (int p = 0; p < g->ncinf; ++p) {
        int i = rc[p];
        if (i >= 0 && i < m && f[i] == '0') { f[i] = '4'; ++kold; }
    }
    // Place the kept rows: a descending front run from position 0, the rows
    // that break it into the back of the old area, filling downward.
    int front = 0, back = kold - 1;
    for (int p = 0; p < g->ncinf; ++p) {
        int i = rc[p];
        if (i < 0 || i >= m || f[i] != '4') continue;
        f[i] = '5';  // placed
        if (front == 0 || key[i] <= key[pl[front - 1]]) pl[front++] = i;
        else pl[back--] = i;
    }
    int total = kold;
    for (int i = 0; i < m; ++i) {
        char c = f[i];
        if (c == '5') f[i] = '0';
        else if (c == '2' || c == '0') { pl[total++] = i; f[i] = '0'; }
    }
    if (front < total) {
        bisort(total - front, pl + front, key);
        int a = 0, b = front, o = 0;
        while (a < front && b < total) {
            if (key[pl[a]] > key[pl[b]]) rc[o++] = pl[a++];
            else rc[o++] = pl[b++];
        }
        while (a < front) rc[o++] = pl[a++];
        while (b < total) rc[o++] = pl[b++];
    } else {
        for (int p = 0; p < total; ++p) rc[p] = pl[p];
    }
    g->ncinf = total;
    for (int p = 0; p < total; ++p) { g->ratval[rc[p]] = 0.0; pl[p] = 0; }
    rhspar_reset(g, 0);
}

void rhsmerg_phase2(glp *g)
{
    const int m = g->m;
    for (int i = 0; i < m; ++i) {
        if (g->rowkind[i] == '3') continue;
        double key;
        if (!dual_row_key2(g, i, true, &key)) { g->rowkind[i] = '1'; continue; }
        g->ratval[i] = key;
        if (g->rowkind[i] != '0') g->rowkind[i] = '2';
    }
    rhsmerg_common(g);
}

void rhsmerg_phase1(glp *g)
{
    const int m = g->m;
    const double *v = g->rhs1ph1->val;
    const double c = g->ceps;
    for (int i = 0; i < m; ++i) {
        if (g->rowkind[i] == '3') continue;
        if (-c < v[i] && v[i] < c) { g->rowkind[i] = '1'; continue; }
        g->ratval[i] = v[i] * v[i] / g->dnorms[i];
        if (g->rowkind[i] != '0') g->rowkind[i] = '2';
    }
    rhsmerg_common(g);
}

void rhsfull_phase2(glp *g)
{
    int k = 0;
    double key;
    for (int i = 0; i < g->m; ++i)
        if (dual_row_key2(g, i, false, &key)) ++k;
    g->ncinf = k;
}

void rhsfull_phase1(glp *g)
{
    int k = 0;
    const double *v = g->rhs1ph1->val;
    for (int i = 0; i < g->m; ++i)
        if (std::fabs(v[i]) > g->ceps) ++k;
    g->ncinf = k;
}
