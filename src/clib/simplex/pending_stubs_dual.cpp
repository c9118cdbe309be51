// Temporary stand-ins for services the dual simplex calls that other units
// of the library have not landed yet (LU dispatch, basis update, driver
// settings).  Every definition is weak: the real implementation replaces it
// as soon as it is linked, and each is removed from here once its owner
// lands it.
#include <cstring>

#include "clib/simplex/simplex.h"

#define WEAK __attribute__((weak))

// Basis update: refactorise when a reason is pending, else apply the pivot.
WEAK int VQI_spx_bupdate(glp *g)
{
    if (g->wfact != 0) {
        g->fiter = 0;
        const int s = VQI_lu_fact(g);
        g->nfact += 1;
        g->nupd = 0;
        if (s == 2) return 2;
        if (s != 0) return 3;
        g->nobasis = 0;
        return 0;
    }
    if (g->pivi < 0) return 0;
    const int s = VQI_lu_update(g);
    if (s == 2) return 2;
    if (s == 1 || s == 3) { g->wfact = WFACT_BUPERR; g->wfactcnt[WFACT_BUPERR]++; return 1; }
    g->nupd += 1;
    if (s == 4 || VQI_lu_eta_size(g) >= (g->refacfrq > 0 ? g->refacfrq : 100)) {
        g->wfact = WFACT_LUSPACE;
        return 4;
    }
    return 0;
}
WEAK int VQI_spx_save_curbas(glp *g, SavedBasis *sb)
{
    if (sb && sb->cbas) std::memcpy(sb->cbas, g->bpos, sizeof(int) * (size_t)(g->n + g->m));
    return 0;
}

WEAK int vqi_numint(glp *) { return 0; }

// Settings that no unit reaches yet: the quick-solve flag of MIP heuristic
// sub-models, solution-pool mode and its checks (primal loop).
WEAK int vqi_spx_quicksolve(const glp *) { return 0; }
WEAK int vqi_spx_is_poolmode(const glp *) { return 0; }
WEAK int vqi_spx_poollist_reset(glp *) { return 0; }
WEAK int vqi_check_optpool(glp *, int *, int *) { return 0; }

