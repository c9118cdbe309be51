// Temporary stand-ins for services the dual simplex calls that other units
// of the library have not landed yet (LU dispatch, basis update, driver
// services, settings accessors, log and random generator).  Every definition
// is weak: the real implementation replaces it as soon as it is linked, and
// each is removed from here once its owner lands it.  The LU stand-in keeps
// a dense explicit inverse per instance, enough for small problems.
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "clib/simplex/simplex.h"

#define WEAK __attribute__((weak))

namespace {
struct StubLU {
    int m = 0;
    std::vector<double> binv;  // row-major B^-1
    int nupd = 0;
    bool ok = false;
};
std::mutex g_mu;
std::map<const void *, StubLU> &lus()
{
    static std::map<const void *, StubLU> t;
    return t;
}
StubLU &lu_of(glp *g)
{
    std::lock_guard<std::mutex> lk(g_mu);
    return lus()[g];
}
int stub_fact(glp *g)
{
    StubLU &L = lu_of(g);
    const int m = g->m;
    L.m = m;
    L.nupd = 0;
    std::vector<double> B((size_t)m * m, 0.0);
    for (int i = 0; i < m; ++i) {
        const svcol &c = g->cols[g->rbas[i]];
        for (int k = 0; k < c.len; ++k) B[(size_t)c.ind[k] * m + i] = c.val[k];
    }
    std::vector<double> I((size_t)m * m, 0.0);
    for (int i = 0; i < m; ++i) I[(size_t)i * m + i] = 1.0;
    for (int col = 0; col < m; ++col) {
        int p = col;
        double best = std::fabs(B[(size_t)col * m + col]);
        for (int r = col + 1; r < m; ++r)
            if (std::fabs(B[(size_t)r * m + col]) > best) { best = std::fabs(B[(size_t)r * m + col]); p = r; }
        if (best < 1e-11) { L.ok = false; return 1; }
        if (p != col)
            for (int k = 0; k < m; ++k) {
                std::swap(B[(size_t)p * m + k], B[(size_t)col * m + k]);
                std::swap(I[(size_t)p * m + k], I[(size_t)col * m + k]);
            }
        const double d = B[(size_t)col * m + col];
        for (int k = 0; k < m; ++k) { B[(size_t)col * m + k] /= d; I[(size_t)col * m + k] /= d; }
        for (int r = 0; r < m; ++r) {
            if (r == col) continue;
            const double f = B[(size_t)r * m + col];
            if (f == 0.0) continue;
            for (int k = 0; k < m; ++k) {
                B[(size_t)r * m + k] -= f * B[(size_t)col * m + k];
                I[(size_t)r * m + k] -= f * I[(size_t)col * m + k];
            }
        }
    }
    L.binv.swap(I);
    L.ok = true;
    return 0;
}
void to_dense(const svec *in, int m, std::vector<double> &x)
{
    x.assign(m, 0.0);
    if (in->top < 0) for (int i = 0; i < m; ++i) x[i] = in->val[i];
    else for (int k = 0; k < in->top; ++k) x[in->ind[k]] += in->val[k];
}
}  // namespace

WEAK int VQI_lu_eta_size(glp *g) { return lu_of(g).nupd; }
WEAK int VQI_lu_ftran(glp *g, svec *in, svec *out, int flag)
{
    (void)flag;
    StubLU &L = lu_of(g);
    const int m = g->m;
    std::vector<double> x;
    to_dense(in, m, x);
    for (int i = 0; i < m; ++i) {
        double s = 0.0;
        for (int k = 0; k < m; ++k) s += L.binv[(size_t)i * m + k] * x[k];
        out->val[i] = s;
    }
    out->top = -1;
    out->ndense++;
    return 0;
}
WEAK int VQI_lu_ftran2(glp *g, svec *in1, svec *out1, svec *in2, svec *out2, int flag)
{
    VQI_lu_ftran(g, in1, out1, flag);
    VQI_lu_ftran(g, in2, out2, 0);
    return 0;
}
WEAK int VQI_lu_btran(glp *g, svec *in, svec *out)
{
    StubLU &L = lu_of(g);
    const int m = g->m;
    std::vector<double> x;
    to_dense(in, m, x);
    std::vector<double> y(m, 0.0);
    for (int k = 0; k < m; ++k) {
        if (x[k] == 0.0) continue;
        for (int i = 0; i < m; ++i) y[i] += x[k] * L.binv[(size_t)k * m + i];
    }
    // Answer sparse when few entries are nonzero, as the sparse solves do.
    int nz = 0;
    for (int i = 0; i < m; ++i) if (y[i] != 0.0) ++nz;
    if (2 * nz < m) {
        int k = 0;
        for (int i = 0; i < m; ++i) if (y[i] != 0.0) { out->ind[k] = i; out->val[k] = y[i]; ++k; }
        out->top = k;
        out->nsparse++;
    } else {
        for (int i = 0; i < m; ++i) out->val[i] = y[i];
        out->top = -1;
        out->ndense++;
    }
    return 0;
}
WEAK int VQI_lu_get_wfact(glp *) { return 0; }
WEAK int VQI_lu_tpos(glp *) { return 1; }
WEAK int VQI_lu_set_ipar(glp *, int, int) { return 0; }
WEAK int VQI_lu_set_dpar(glp *g, int id, double v) { if (id == LUOPT_EPS_PIVREL) g->mkweps = v; return 0; }
WEAK int VQI_lu_get_dpar(glp *g, int id, double *v) { if (id == LUOPT_EPS_PIVREL) *v = g->mkweps; return 0; }
WEAK void VQI_lu_reset_lusp(glp *) {}

WEAK int VQI_spx_bupdate(glp *g)
{
    if (g->wfact != 0) {
        g->fiter = 0;
        const int s = stub_fact(g);
        g->nfact += 1;
        g->nupd = 0;
        if (s != 0) return 3;
        g->idbasis = 0;
        return 0;
    }
    if (g->pivi < 0) return 0;
    const int s = stub_fact(g);
    if (s != 0) { g->wfact = WFACT_BUPERR; return 3; }
    StubLU &L = lu_of(g);
    L.nupd = ++g->nupd;
    if (L.nupd >= (g->refacfrq > 0 ? g->refacfrq : 100)) { g->wfact = WFACT_LUSPACE; return 4; }
    return 0;
}
WEAK int VQI_spx_save_curbas(glp *g, SavedBasis *sb)
{
    if (sb && sb->cbas) std::memcpy(sb->cbas, g->cbas, sizeof(int) * (size_t)(g->n + g->m));
    return 0;
}

WEAK int timelapsed(Model *, lt_time, int, int, double) { return 0; }
WEAK void dprinfo2h(glp *) {}
WEAK void dprinfo2(glp *) {}
WEAK void vqi_init_msg(glp *) {}
WEAK void vqi_exit_msg(glp *, int) {}
WEAK int vqi_numint(glp *) { return 0; }
WEAK int fwrite_glp(glp *, const char *, int, int) { return 0; }
WEAK void simhist_update(glp *, simhist *) {}

WEAK void VQI_spx_set_biden(glp *g, int *cbas, int *rbas)
{
    const int n = g->n, m = g->m;
    if (!cbas) return;
    for (int j = 0; j < n; ++j) {
        if (g->clb[j] <= -g->inf && g->cub[j] >= g->inf) cbas[j] = -3;
        else if (g->clb[j] == g->cub[j]) cbas[j] = -4;
        else cbas[j] = -1;
    }
    for (int i = 0; i < m; ++i) {
        cbas[n + i] = rbas ? i : 0;
        if (rbas) rbas[i] = n + i;
    }
}
WEAK int vqi_copy_inibas(glp *g, const int *basis, int)
{
    const int nm = g->n + g->m;
    int k = 0;
    for (int j = 0; j < nm; ++j) {
        int s = basis[j];
        if (s >= 0) {
            if (k < g->m) { g->rbas[k] = j; g->cbas[j] = k; ++k; }
            else g->cbas[j] = -1;
        } else {
            if (g->clb[j] <= -g->inf && g->cub[j] >= g->inf) s = -3;
            else if (g->clb[j] == g->cub[j]) s = -4;
            g->cbas[j] = s;
        }
    }
    return k;
}
WEAK int countbas(glp *g, const char *)
{
    int k = 0;
    for (int j = 0; j < g->n + g->m; ++j) if (g->cbas[j] >= 0) ++k;
    return k == g->m ? 0 : (k > g->m ? 1 : 2);
}
WEAK void vqi_verify_objrow_bas(glp *) {}
WEAK int vqi_build_rows(glp *g) { return g->arow ? 0 : 1; }
WEAK int vqi_check_condest(glp *g, int *flag)
{
    const int s = stub_fact(g);
    if (s != 0) {
        VQI_spx_set_biden(g, g->cbas, g->rbas);
        if (flag) *flag = 1;
    }
    g->cond1est = 1.0;
    return 0;
}
WEAK int vqi_get_basis_cond1est(glp *g) { g->cond1est = 1.0; return 0; }
WEAK int vqi_backup_bnds(glp *g)
{
    const size_t nm = (size_t)(g->n + g->m);
    if (g->clb0) std::memcpy(g->clb0, g->clb, nm * sizeof(double));
    if (g->cub0) std::memcpy(g->cub0, g->cub, nm * sizeof(double));
    return 0;
}
WEAK int vqi_restore_bnds(glp *g)
{
    const size_t nm = (size_t)(g->n + g->m);
    if (g->clb0) std::memcpy(g->clb, g->clb0, nm * sizeof(double));
    if (g->cub0) std::memcpy(g->cub, g->cub0, nm * sizeof(double));
    return 0;
}
WEAK int vqi_truncate_bnds(glp *g)
{
    for (int j = 0; j < g->n + g->m; ++j) {
        if (g->clb[j] < -g->artbnd) g->clb[j] = -g->artbnd;
        if (g->cub[j] > g->artbnd) g->cub[j] = g->artbnd;
    }
    return 0;
}
WEAK int vqi_remove_pshifts(glp *) { return 0; }
WEAK int vqi_unreject_allcol(glp *g) { g->nrejcol = 0; return 0; }
WEAK int vqi_unexclude_allcol(glp *g) { g->nexcol = 0; return 0; }
WEAK void vqi_set_dynpvteps(glp *) {}
WEAK void vqi_set_dynreps(glp *) {}
WEAK void vqi_set_dynceps(glp *) {}
WEAK void vqi_do_eps2cond(glp *) {}
WEAK void vqi_undo_eps2cond(glp *g) { g->spxflags &= ~0x80; }
WEAK void vqi_init_expcyc(glp *) {}
WEAK int vqi_spx_is_prepert(glp *) { return 0; }

// Settings that no unit reaches yet: the quick-solve flag of MIP heuristic
// sub-models, solution-pool mode and its checks (primal loop).
WEAK int vqi_spx_quicksolve(const glp *) { return 0; }
WEAK int vqi_spx_is_poolmode(const glp *) { return 0; }
WEAK int vqi_spx_poollist_reset(glp *) { return 0; }
WEAK int vqi_check_optpool(glp *, int *, int *) { return 0; }

// Lets tests drop the stand-in state of an instance they free.
void dual_stub_forget(const void *g)
{
    std::lock_guard<std::mutex> lk(g_mu);
    lus().erase(g);
}
