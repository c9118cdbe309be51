// Internal declarations shared by the files of the simplex folder: the
// instance builder, the LU dispatch and basis update, the iteration loops and
// the driver services they call. Every owner adds declarations here; nothing
// is removed or changed once others write against it.
#pragma once

#include <cstdint>

#include "bnb/lt_timer.h"
#include "clib/simplex/glp.h"

struct Model;
struct Env;

// ===========================================================================
// Instance builder (glp.cpp)
// ===========================================================================
glp *lpini(Model *model, int objsense, int m, int n, const double *cost,
           const int *colbeg, double objconst, const int *collen, const int *rowidx,
           const double *val, const double *rhs, const double *lower,
           const double *upper, const char *rowtype, int *err);
glp *vqi_spx_glpsub(glp *parent, int rows, const int *rowlist, int k, const int *collist,
                    int tag, int keep, int *err);
int VQI_spx_malloc(glp *g);
int VQI_spx_mbuild2(glp *g, const double *cost, const int *colbeg, const int *collen,
                    const int *rowidx, const double *val, double objconst,
                    const double *rhs, const double *lower, const double *upper,
                    const char *rowtype);
int VQI_spx_mbuild3(glp *sub, glp *parent, int k, const int *collist,
                    const char *rowmask, int tag);
void freeglp(glp *g);
void freesparsv(svec *v);
void freesparsv2(svcol *cols);
Env *VQI_spx_getenv(glp *g);
Model *VQI_spx_getmod(glp *g);

// Work-vector helpers (glp.cpp): a vector of dimension dim, arrays dim + 1 long.
svec *vqi_svec_create(int dim);

// ===========================================================================
// LU dispatch (lu_iface.cpp)
// ===========================================================================
int VQI_lu_create(glp *g);
void VQI_lu_delete(glp *g);
int VQI_lu_fact(glp *g);
int VQI_lu_update(glp *g);
int VQI_lu_ftran(glp *g, svec *in, svec *out, int flag);
int VQI_lu_ftran2(glp *g, svec *in1, svec *out1, svec *in2, svec *out2, int flag);
int VQI_lu_btran(glp *g, svec *in, svec *out);
double VQI_lu_get_rcond(glp *g);
double VQI_lu_get_condest(glp *g, int type);
int VQI_lu_get_wfact(glp *g);
int VQI_lu_eta_size(glp *g);
int VQI_lu_num_pnonz(glp *g);
int VQI_lu_num_lnonz(glp *g);
int VQI_lu_num_unonz(glp *g);
int VQI_lu_num_spsize(glp *g);
int VQI_lu_npcand(glp *g);
int VQI_lu_lusp_len(glp *g);
void VQI_lu_reset_lusp(glp *g);
void VQI_lu_eta_roll(glp *g, int k);
int VQI_lu_tpos(glp *g);
int VQI_lu_set_ipar(glp *g, int id, int value);
int VQI_lu_get_ipar(glp *g, int id, int *value);
int VQI_lu_set_dpar(glp *g, int id, double value);
int VQI_lu_get_dpar(glp *g, int id, double *value);
int VQI_lu_set_vinfo(glp *g, int id, svec *v);
int VQI_lu_get_iinfo(glp *g, int id, int *value);
int VQI_lu_get_dinfo(glp *g, int id, double *value);
int VQI_lu_stat(glp *g);
int VQI_lu_get_rank(glp *g);
int VQI_lu_sing_num(glp *g, int *count);
int VQI_lu_sing_idx(glp *g, int *pos, int *row, int k);
void VQI_lu_disp_params(glp *g);
void *VQI_lu_profiles(glp *g);
int VQI_lu_num_profiled(glp *g);
int VQI_lu_redim(glp *g, int newdim);
int VQI_lu_dump(glp *g, const char *path);
// Path of the instance's last dump with a built path ("" before any).
const char *vqi_lu_dump_path(const glp *g);
int VQI_lu_sparsify(int n, svec *v, double ratio);
int VQI_lu_map_stat(glp *g);
// Column fetch and log callbacks handed to the sparse LU package.
int VQI_lu_datacol(void *userdata, int j, int **ind, double **val);
void VQI_lback_slu(void *lu, const char *text, void *userdata);

// LU option ids shared by all back ends.
enum : int {
  LUOPT_NUM_CANDITS = 1000,
  LUOPT_MAX_UPDATES = 1001,
  LUOPT_PRINT_LEVEL = 1002,
  LUOPT_UPDATE_TYPE = 1003,
  LUOPT_USE_PIVCOL = 1004,
  LUOPT_MEM_EXP = 1005,
  LUOPT_MODE = 1007,
  LUOPT_PROFILE = 1008,
  LUOPT_EPS_DIAG = 1100,
  LUOPT_EPS_NONZ = 1101,
  LUOPT_EPS_PIVABS = 1102,
  LUOPT_EPS_PIVREL = 1103,
  LUOPT_INI_RCOND = 1104,
  LUOPT_SPVTOL_UPDATE = 1105,
  LUOPT_SPVTOL_FTRAN = 1106,
  LUOPT_SPVTOL_BTRAN = 1107,
  LUINFO_CUR_ITER = 3001,
  LUINFO_CUR_LPCOUNT = 3002,
  LUINFO_SPDIR = 3003,
  LUINFO_PIVCOE = 3101,
  LUINFO_PIVCOL = 3202,
  LUINFO_OWNCOL = 3201,
  LUINFO_SIMPLEX_FIRST = 21500,
  LUINFO_SIMPLEX_LAST = 21503
};

// ===========================================================================
// Basis update, refactorisation and recovery (lu_update.cpp, lu_recover.cpp)
// ===========================================================================
int VQI_spx_bupdate(glp *g);
int VQI_spx_pupdate(glp *g);
int VQI_spx_refactor(glp *g);
int VQI_spx_save_curbas(glp *g, SavedBasis *sb);
int vqi_restore_bas(glp *g, SavedBasis *sb);
int vqi_restore_oldbas(glp *g);
int vqi_restore_bestbas(glp *g);
int vqi_restore_prevbas(glp *g, int rej);
int vqi_restore_prevfac(glp *g, int *nsteps);
int recover_basis1(glp *g, int *nfacts);
int recover_basis2(glp *g, int *nfacts, int *nart);
int recover_basis3(glp *g, int *nfacts, int *nrolls);
void vqi_reset_prgstats(glp *g);
void vqi_adjust_param(glp *g);

// Exported MUMPS hooks (lu_alt.cpp) are declared in include/varko.h.

// ===========================================================================
// Iteration loops (dual and primal simplex)
// ===========================================================================
int dsimplex(glp *g);
int psimplex(glp *g);
int psimplex_phase1_mode(glp *g);
int dlpini(glp *g, int *status);
int plpini(glp *g, int *status);
int pcalcstat(glp *g, double *cost, double *out);
int pchuzr2(glp *g);
int pdrdc(glp *g, int n, int m, const double *cost, svcol *cols, const int *status,
          double tol, double *rdc, double *duals, int *count);
int pgetcol(glp *g, int j);
int reset_nnb(glp *g);
int vqi_init_rhscndmax(glp *g);
int vqi_spx_ppivot_bassta(glp *g);
int vqi_spx_ppivot_step(glp *g);
int compute_rhs(glp *g);
// Squared norm of row i of the basis inverse (one backward solve; values
// below 1e-8 give 1).
double dual_row_norm2(glp *g, int i);
int compute_pinfeas(glp *g);
int compute_redcost(glp *g);
int compute_dinfeas(glp *g);

// ===========================================================================
// Driver services used by the loops and the basis update
// ===========================================================================
int VQI_spx_param(glp *g, int m, int n, int nzcap, const double *cost, int sense,
                  Model *model);
int vqi_chuz_scal(glp *g);
int VQI_spx_mscale(glp *g);
int vqi_mark_int(glp *g);
int vqi_spx_ret2err(int code);

int timelapsed(Model *model, lt_time start, int where, int force, double tlim);
void dprinfo2h(glp *g);
void dprinfo2(glp *g);
void pprinfo2h(glp *g);
void pprinfo2(glp *g);
void vqi_init_msg(glp *g);
void vqi_exit_msg(glp *g, int lp);
int vqi_numint(glp *g);
int fwrite_glp(glp *g, const char *name, int tag, int what);
void dbg_disp_simhist(glp *g, simhist *ring, double from);
void simhist_update(glp *g, simhist *ring);
int simhist_chkcyc(glp *g, simhist *ring, int start, int depth, int threshold, int kind);
int simhist_search_pivj(glp *g, int count, int j);

void VQI_spx_set_biden(glp *g, int *status, int *header);
void VQI_spx_set_biden2(glp *g, int *status, int *header);
int vqi_copy_inibas(glp *g, const int *status, int mode);
int countbas(glp *g, const char *who);
void vqi_verify_objrow_bas(glp *g);
int vqi_build_rows(glp *g);
int vqi_spx_baschg(glp *g, int in, int out, int status, int *pos);
int vqi_check_condest(glp *g, int *fellback);
// A re-solve of a branch-and-bound node LP on the kept instance: its start
// basis is a basis an earlier solve ended on, and the first refactorisation
// of the run judges the condition of its factors.
bool vqi_spx_mip_reopt(const glp *g);
int vqi_get_basis_cond1est(glp *g);
int vqi_backup_bnds(glp *g);
int vqi_restore_bnds(glp *g);
int vqi_truncate_bnds(glp *g);
int vqi_remove_pshifts(glp *g);
int vqi_reject_col(glp *g, int j, const char *file, int line);
int vqi_exclude_col(glp *g, int j, const char *file, int line);
int vqi_unreject_allcol(glp *g);
int vqi_unexclude_allcol(glp *g);
void vqi_calc_djnul(glp *g, const int *status, const double *dj, int *count, double tol);

void vqi_set_dynpvteps(glp *g);
void vqi_set_dynreps(glp *g);
void vqi_set_dynceps(glp *g);
void vqi_do_eps2cond(glp *g);
void vqi_undo_eps2cond(glp *g);
void vqi_init_expcyc(glp *g);
int vqi_spx_is_prepert(glp *g);
int vqi_reset_norms(glp *g, int restore);
void vqi_restore_pertold(glp *g);

void vqi_memset_dzero(double *a, int n);
void vqi_memset_izero(int *a, int n);
double vqi_spvec_norm2(const svec *v, int length);

// ===========================================================================
// Primal simplex (primal_*.cpp)
// ===========================================================================
// Services of other subsystems the primal loop calls (logging, random draws).
#include "varko.h"
extern "C" int VQlogmod(pVQmodel model, int level, const char *format, ...);
extern "C" double VQgetDoubleRV(pVQrg rg);
extern "C" int VQgetInt32RV(pVQrg rg, int low, int high);

// Perturbation and stall events of the primal (dual engineer's unit).
int pperturb(glp *g);
int pevent_noimp(glp *g, int *restarted);
int pevent_nworse(glp *g, int *restarted);

// Bits of the model's simplex switch word (SplexPam::spx_switch).
enum : int {
  SPXSW_SOLPOOL = 0x8000000,    // solution-pool mode: stepping over an optimal face
  SPXSW_BUPD_FINAL = 0x10000000 // a failed primal basis update ends the run (no hand-over)
};
// Solution-pool store of the model (solve dispatch): the hook stores the
// current point, answering 2001 on memory failure and *isnew 1 for a new point.
using SolPoolStoreFn = int (*)(Model *model, int a, int b, int *isnew);
SolPoolStoreFn vqi_solpool_store_hook(Model *model);
int vqi_solpool_count(Model *model);
int vqi_solpool_limit(Model *model);

// Main loop (primal_loop.cpp).
int vqi_check_optpool(glp *g, int *repeats, int *tries);
int vqi_psanity(glp *g);
int precover(glp *g, double *dj);
int vqi_spx_is_poolmode(const glp *g);
// The dynamic-objective hook glp.dynobjfn, installed by the objective driver:
// whether one is installed, and one call of it (instance, 0, the model's
// simplex parameter block) by the simplex loops, which records the count it
// reports in glp.dynobjcnt.
inline bool vqi_spx_has_dynobj(const glp *g) { return g->dynobjfn != nullptr; }
int vqi_spx_call_dynobj(glp *g);
// Log helpers shared by the primal units: the refactorisation-request and the
// status-change lines, then the assignment and its count.
void psetwfact(glp *g, int reason, const char *file, int line);
void psetxstat(glp *g, int status, const char *file, int line);
// Pricing tolerance: ceps, times oscal with cepsoscal, times bigM while
// primal infeasible.
double ppriceeps(const glp *g);

// Initialisation (primal_init.cpp).
int pcrashbas(glp *g);
int double_comp(const void *a, const void *b);

// Basic values (primal_values.cpp).
void pdrhs(glp *g);

// Pivot execution (primal_pivot.cpp).
int vqi_spx_ppivot_swing(glp *g);
int pbasupd(glp *g);
void pckstp(glp *g);
int vqi_get_xray(glp *g, double *dj);
int vqi_num_dinfs(glp *g);

// Progress and termination (primal_progress.cpp). pcalcstat with an explicit
// objective constant, six outputs (objective, sum of violations beyond reps,
// sum of all violations, sum of dual infeasibilities, largest violation,
// largest dual infeasibility; any may be null) and the final flag; the glp
// fields pobj, sinf, pinfsum, dinfsum, pinfmax, dinfmax are always set. The
// three-argument form uses glp.objconst and the final flag, and writes the six
// values to out[0..5] when out is not null.
int pcalcstat(glp *g, const double *cost, double objconst, double *obj, double *sinf,
              double *pinfsum, double *dinfsum, double *pinfmax, double *dinfmax,
              int final);
int pprogress(glp *g);
int pcheckterm(glp *g);

// Pricing (primal_pricing.cpp).
int pgetpj(glp *g);
int pchuzc(glp *g);
void pcalcrdc(glp *g);
int pscanfirstrdc(glp *g, int *scratch, double *dinfmax);
int prestore_rejlist(glp *g, int nreject);

// Partial pricing (primal_partial.cpp).
void ppdual(glp *g);
void pprdc1(glp *g);
void pprdc2(glp *g);
void pprdc3(glp *g);
double pgetpj1(glp *g);
double pgetpj2(glp *g);
double pgetpj3(glp *g);
double pgetp0j(glp *g);
double pgetpLj(glp *g);
double ppscanfull(glp *g);

// Devex and steepest-edge weights (primal_weights.cpp).
void pddual(glp *g);
double pdscanfull(glp *g);
double pdupdrdc(glp *g);
double pdscancandy(glp *g);
void pupdnorm1(glp *g);
void pupdnorm2(glp *g);
void pupdnorm3(glp *g);
void pupdual(glp *g);
void pgetrow(glp *g, int flag);

// Ratio tests (primal_ratio.cpp).
int ratio1(glp *g, int type, double tp, double *step);
int ratio2(glp *g, double tp, double *step);
// Dual simplex (dual_*.cpp)
// ===========================================================================
#include "varko.h"

// Settings of the model's simplex parameter block read by the dual (solve
// dispatch / driver): VQ_IPARAM_LP_DRATIO, the quick-solve flag,
// VQ_IPARAM_SOLVER_USECUTOFFVAL (and its reset at the end of a dual run),
// VQ_DPARAM_SOLVER_CUTOFFVAL, VQ_IPARAM_SOLVER_MODE, solution-pool mode.
int vqi_spx_dratio(const glp *g);
int vqi_spx_quicksolve(const glp *g);
int vqi_spx_usecutoff(const glp *g);
double vqi_spx_cutoffval(const glp *g);
void vqi_spx_clear_usecutoff(glp *g);
int vqi_spx_solver_mode(const glp *g);
int vqi_spx_is_poolmode(const glp *g);
// Empties (or creates) the optimal-pool list glp.poollist; 0 or 2001.
int vqi_spx_poollist_reset(glp *g);
int vqi_check_optpool(glp *g, int *repeats, int *tries);

// Log helpers of the dual units: a formatted line to the model's log, the
// refactorisation-request line with the request itself, the status-change
// line with the change, and the profiling record.
void dlog(const glp *g, int level, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
void dreq_wfact(glp *g, int reason, const char *file, int site);
void dset_xstat(glp *g, int status, const char *file, int site);
enum : int {
  DPROF_COMPUTE_RHS = 8,
  DPROF_CALC_RHS1 = 9,
  DPROF_UPDATE_RHS = 10,
  DPROF_SWAP_PHASE1 = 11,
  DPROF_COMPUTE_PINFEAS = 12,
  DPROF_COMPUTE_REDCOST = 13,
  DPROF_COMPUTE_DINFEAS = 14,
  DPROF_UPDATE_REDCOST = 15,
  DPROF_GETCOL = 16,
  DPROF_ROW_UPDATE = 17,
  DPROF_TERMINATE = 18,
  DPROF_GETROW = 19
};
void dprof_add(glp *g, int slot, double t0);
// Draws from the instance's generator glp.rg.
double vqi_spx_urand(glp *g);
int vqi_spx_irand(glp *g, int lo, int hi);

// Main loop, checks and initialisation.
int check_terminate_phase12(glp *g, int *oscaldone, double *oscalfactor, double ceps0);
int check_terminate_phase3(glp *g, int *oscaldone, double *oscalfactor, double ceps0);
int check_progress_phase1(glp *g);
int check_progress_phase2(glp *g);
int check_progress_phase3(glp *g, double ceps0);
int check_if_feas_ceps(glp *g, double tol);
int check_un_oscal_red(glp *g, double tol);
int rescale_oscale(glp *g, double f);
int dsetbas(glp *g, int m, int n, int dphase, int *basis, int *cbas, double artbnd, int *rbas, int *cold,
            double *cost, double *clb, double *cub, svcol *cols, double *dj, svcol *arow);
int dcrashbas(glp *g, int *cold);

// One iteration: pricing, pivot row, ratio tests, pivot column.
int getrow(glp *g, int *fixlist);
// Rejects row glp.pivi: 0 choose again, 1 give up (numerical trouble), 2 refactorise.
int dreject_row(glp *g, int psize);
void dual_scan_cand_phase1(glp *g);
void dual_scan_full_phase1(glp *g);
void dual_scan_full_phase2(glp *g);
int dual_find_pivi_phase2(glp *g, int *fixlist, int psize, int *numerr);
int dual_find_pivi_phase3(glp *g, int psize, int *numerr);
void dual_calc_pivrow(glp *g, int *nfixslack, int *dense_form);
// Ends a sparse gather: the cnt entries listed in v->ind were summed into acc
// and flagged in mark; moves those above drop in magnitude into v (index and
// value, in list order), clears acc and mark for the next gather and returns
// how many were kept.
inline int dgather_compact(svec *v, int cnt, double *acc, int *mark, double drop)
{
    int kept = 0;
    for (int k = 0; k < cnt; ++k) {
        const int i = v->ind[k];
        const double d = acc[i];
        acc[i] = 0.0;
        mark[i] = 0;
        v->ind[kept] = i;
        v->val[kept] = d;
        kept += (d > drop) | (d < -drop);
    }
    return kept;
}
int getcol(glp *g, int *fixlist);
int getcol_phase2(glp *g);
int row_update(glp *g);
int drecover(glp *g, double *v);
int dual_ratio1_harris(glp *g, int dense, double *theta, int *count, int *fixflag, int nfixslack);
int dual_ratio2_harris(glp *g, int dense, int count, int fixflag, double theta);
void queue_put_min(bpqrec *heap, int *count, int index, double ratio);
void queue_put_max(bpqrec *heap, int *count, int index, double ratio);
int queue_take(bpqrec *heap, int *count, bool ismax);
int queue_dual_ratios_phase1(glp *g, bpqrec *heap, int dense, int nfixslack, int *count);
int queue_dual_ratios_phase2(glp *g, bpqrec *heap, int dense, int nfixslack, int *count);
int queue_dual_ratios_phase3(glp *g, bpqrec *heap, int dense, int nfixslack, int *count);
int dual_ratios_long_phase1(glp *g, bpqrec *heap, int nfixslack, int dense);
int dual_ratios_long_phase2(glp *g, bpqrec *heap, int nfixslack, int dense);
int dual_ratios_long_phase3(glp *g, bpqrec *heap, int nfixslack, int dense);
int update_basis_swap(glp *g);

// Primal values, weights and the candidate list.
void calc_rhs1_phase1(glp *g);
void calc_rhs1_phase2(glp *g);
void update_rhs(glp *g);
void update_rhs_swap_phase1(glp *g);
void compute_pinfeas_phase2(glp *g);
void compute_pinfeas_phase3(glp *g);
void vqi_unreject_allrow(glp *g);
void bisort(int k, int *list, const double *key);
void rhspar_reset(glp *g, int full);
void rhssort_phase1(glp *g);
void rhssort_phase2(glp *g);
void rhsmerg_phase1(glp *g);
void rhsmerg_phase2(glp *g);
void rhsfull_phase1(glp *g);
void rhsfull_phase2(glp *g);

// Reduced costs and dual infeasibility.
void compute_dinfeas_phase1(glp *g);
void compute_dinfeas_phase2(glp *g);
void compute_dinfeas_phase2r(glp *g);
void compute_dinfeas_phase3(glp *g);
int choose_dual_phase(glp *g);
int update_redcost(glp *g);
int check_degeneracy(glp *g);

// Perturbation and stall events (dual cost shifts, primal value moves).
int dperturb(glp *g, int reason);
int vqi_prepert_obj(glp *g, double *shift, double *dj, double tol);
int pperturb(glp *g);
int pperturb0(glp *g);
int pperturb1(glp *g);
int pevent_noimp(glp *g, int *restarted);
int pevent_nworse(glp *g, int *restarted);
// Simplex driver: entry, solve loop, install, scaling and shared services
// (spx_*.cpp)
// ===========================================================================
// Entry and solve loop (spx_entry.cpp).
int VQsplexOptimize(Model *model, int method);
int VQsplexReoptimize(Model *model, int method);
int vqi_spx_solve(glp *g, Model *model, int mode);
int vqi_spx_switch_loop(glp *g);
void vqi_spx_switch_pord(glp *g);
// Maps a loop's return code to a library code and, for an error, sets the
// model status 14 and the model's last error.
int vqi_spx_ret2err(glp *g, int code);
void VQsplexResetTime(Model *model);

// Solution install (spx_install.cpp).
int vqi_spx_install_sol(glp *g, Model *model);
int compsol(glp *g, const double *xb, double *x);
struct SolutionRecord;
int putsolution(Model *model, SolutionRecord *sol, int stat, const double *x,
                double *y, int flag);

// Initial basis load (spx_loadbas.cpp).
int VQI_spx_loadbas(glp *g, const int *status, double *x);
int compare_sp(const void *a, const void *b);

// Scaling (spx_scale.cpp).
// Row factors applied to the bounds of the slack columns n..n+m-1: a slack
// keeps its coefficient +-1 while its row is multiplied by r[i], so a finite
// slack bound moves with the row (multiplied, or divided when inverse is set).
void vqi_scale_slack_bnds(int m, int n, double *lo, double *up, double inf, const double *r, int inverse);
int hyb_scaler(int m, int n, svcol *col, double *lo, double *up, double *rhs, double *cost,
               double inf, int prlevel, int dorows, int docols, glp *g);

// Coefficient ranges, number text, small routines (spx_services.cpp).
void coemax(int n, int m, const svcol *col, const double *cost, double *amax,
            double *amin, double *cmax, double *cmin);
void coemax1(int n, int m, const int *colbeg, const int *collen, const double *val,
             const double *cost, double *amax, double *amin, double *cmax, double *cmin);
void coemax2(int n, int m, const int *colbeg, const double *val, const double *cost,
             double *amax, double *amin, double *cmax, double *cmin);
void coemaxv(int n, int m, const double *rhs, const double *lo, const double *up,
             double inf, double *bmax, double *bmin, double *lmax, double *lmin,
             double *umax, double *umin);
const char *VQS_FormatDou(Model *model, int slot, int width, int decimals, double value);
const char *VQS_BadScaleMessage(Model *model, int slot, double ratio, double tol);
int VQV_FormatDou(char *buf, int width, int decimals, double value);

// Pivot history (spx_history.cpp).
void vqi_reset_seqcyc(glp *g);

// Tolerances and marks (spx_tol.cpp).
int vqi_backup_objv(glp *g, double *dst);
int vqi_restore_objv(glp *g, const double *src);
int vqi_remove_dshifts(glp *g);
int vqi_unreject_col(glp *g, int j, const char *file, int line);
int vqi_unexclude_col(glp *g, int j, const char *file, int line);
int vqi_mark_ddeg(glp *g, double tol);

// Basis load and recomputation (spx_basis.cpp).
int vqi_load_basis(glp *g, const int *rowstat, int m, const int *colstat, int n,
                   int *nbasic);
int vqi_minifix_bas(glp *g, const char *who);
// Gives structural column j of a kept instance the model bound v (lower when
// `lower` is 1, else upper) in place, keeping basis and factors so that the
// next solve starts warm; `code` is the model's basis code of the column
// (0 when none). Answers 1 when the instance must be rebuilt instead.
int vqi_set_col_bound(glp *g, int j, double v, int lower, int code);
// A kept instance can take in-place changes from the model: it was built from
// the model itself (not a presolved copy, a sifting master or with an
// objective row) and has its columns and `rows` rows.
bool vqi_glp_fits_model(const glp *g, const Model *m, int rows);
int vqi_calc_primal(glp *g, double *x, int withpert, int *ninf);

// Row-wise copy (spx_rowmat.cpp).
struct svpool {
  int *ind;
  int *pos;
  double *val;
  int used;
  int cap;
};
int mattpos(glp *g, int nsrc, int ntgt, svcol *src, const int *order, svcol *tgt,
            svpool *pool);

// Result getters and print levels (spx_results.cpp).
int computeFtran(glp *g, svec *in, svec *out);
int computeBtran(glp *g, svec *in, svec *out);
int VQI_sav_printlevel(Model *model, int level);
int VQI_restore_printlevel(Model *model);
int VQI_max_printlevel(Model *model);
int VQI_getenv_base_printlevel(Env *env, int *level);

// Progress timing and interrupts (spx_timing.cpp).
void VQcheckuserbreak(int sig);
void VQresetctrlc();
int VQcheckctrlc();

// Path helpers (spx_path.cpp).
extern "C" {
void lowercase(char *text);
int VQparseMacroName(const char *path, char *out);
}

// Sort helpers (spx_sort.cpp).
extern "C" {
int XSP_getRank_II(const int *keys, int count, int *order, int *positions, int keyrange);
void XSP_nqsort_DI(double *vals, int *keys, int count);
void XSP_nqsort_ID(int *vals, double *keys, int count);
}

// Diagnostics (spx_debug.cpp).
int fwrite_glprow(glp *g, const char *prefix, int tag);
Model *glp2model(glp *g, int *err);
double vec_normp(const void *x, int count, const char *type, double p);
double vecmax(const void *x, int count, const char *type);
double vecmin(const void *x, int count, const char *type);
double vec_absmax(const void *x, int count, const char *type, int skipzeros);
double vec_absmin(const void *x, int count, const char *type, int skipzeros);
double vqi_spvec_norminf(const svec *v, int length);
void dbg_disp_shifts(glp *g);
void dbg_simplex_iters(glp *g);

// Simplex-side presolve driver (spx_presolve.cpp).
int prepOptimize(Model *model, int method, int **status, double **x, int *done, int *hint,
                 Model **newmodel);
// Sifting (spx_sift.cpp).
int vqi_spx_sprint(glp *g, Model *model);
// Unscaled re-optimisation and basis polishing (spx_polish.cpp).
int vqi_unscale_opt(glp *g, int resolve, int strict);
int vqi_polish_basis(glp *g, Model *model);

// ===========================================================================
// Instance builder: calls into the objective-row machinery of the driver
// ===========================================================================
// Takes the objective row out of the rows and columns (mode 1 shrinks the
// LU back end, mode 2 re-creates it); 0 or an error code.
int vqi_remove_objrow(glp *g, int mode);

// ===========================================================================
// Shared helpers of the basis update (lu_update.cpp)
// ===========================================================================
// Stores refactorisation reason r in glp.wfact: logs the refactorisation-
// request line first when glp.prtfg > 0 (file/line name the caller's site,
// suffix ends the line), then sets glp.wfact and counts glp.wfactcnt[r].
void vqi_set_wfact(glp *g, int r, const char *file, int line, const char *suffix);
// Phase letter of the log-line prefix ('D' in the dual, 'P' in the primal).
char vqi_logchar(const glp *g);
// Undoes the pivot a failed LU update was made for and rejects its entering
// column (lu_recover.cpp).
void vqi_undo_failed_pivot(glp *g);
