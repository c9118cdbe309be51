// The multistart search for nonlinear models: one record (MSWenv) holds a
// run's settings, populations of trial points, the reference set they are
// combined from, the counters that end the run, the pool of distinct local
// solutions and, in a parallel run, one worker copy of the model and one
// random generator per thread. Thread t uses only worker t, generator t and
// its own buffers; shared values are atomics or are written under the
// locks of MswLocks.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "clib/base/model.h"
#include "varko.h"

struct KKTPool;

// The locks of the parallel passes: `any` is the section every pass shares
// (start-point tests and loading, local-search numbering, pool updates);
// the others guard one kind of shared write each.
struct MswLocks {
  static std::mutex any, update, time_elapsed, memcopy, crtlc, reset, counters;
};

// Runs fn(i, t) for i in [0, n) on T threads with a static schedule: thread t
// takes the t-th contiguous block of about n / T indices; the calling thread
// is thread 0. The passes use plain threads and mutexes rather than OpenMP
// regions so that the thread sanitizer sees every synchronisation.
void msw_parallel_for(int T, int n, const std::function<void(int i, int t)> &fn);
// Wall-clock seconds for the per-thread time accounts.
double msw_wtime();

constexpr int kMswEmptyId = -2147483647;
constexpr double kMswBad = 1e30;

struct MSWboxstat {
  std::vector<double> lo, hi;
  double lo_all = 1e30, hi_all = -1e30, mean_pox = 0, max_pinf = -1e30;
};

struct MSWpoint {
  int id = kMswEmptyId, seq = kMswEmptyId;
  double pox = kMswBad, merit = kMswBad, obj = kMswBad, pinf = kMswBad;
  std::vector<double> x;
  int tag = kMswEmptyId;
};

using MSWcmp = int (*)(const MSWpoint &, const MSWpoint &);

struct MSWpop {
  int count = 0, cap = 0;
  std::vector<MSWpoint> pts;
  std::vector<std::vector<double>> work;  // per thread: 5n mating values, then m slacks
  MSWcmp order = nullptr;
};

struct MSWpointset {
  int count = 0, cap = 0;
  MSWboxstat box;
  std::vector<MSWpoint> pts;
};

struct MSWtrialbest {
  int index = -1;
  std::atomic<int> nevals{0};
  double pox = kMswBad, prev_pox = kMswBad;
  std::vector<double> x;
  double pinf = 0;
};

struct MSWctl {
  int kind = 12;
  std::atomic<int> status{0};
  int nvars = 0;
  std::vector<double> x;
  double worst = 1e30;
  int sense = 1, logflag = 0, continuous = 1;
};

struct MSWslot {
  int tid = 0;
  std::atomic<int> status{0};
  int model_status = 0;
  MSWctl *ctl = nullptr;
  ModelMIPFunc mipFunc = nullptr;
  void *mipData = nullptr;
  ModelCallbackFunc cbFunc = nullptr;
  void *cbData = nullptr;
};

struct MSWenv {
  std::vector<MSWslot> slots;  // T > 1 only
  MSWctl *ctl = nullptr;
  MSWpop trialpop, startpop;
  MSWpointset refset, startstore;
  MSWtrialbest trialbest;
  std::vector<double> thr_worktime, thr_searchtime;
  std::vector<int> thr_npoints;
  int nbase = 3;
  std::vector<double> basepts[3];
  int refsize = 0, popsize = 0, startcap = 0;
  // Outcome counters, written inside the _check_model_solution section.
  int n_infeas = 0, n_locinfeas = 0, n_numerr = 0, n_unstable = 0, n_unknown = 0;
  std::atomic<int> n_unbounded{0};
  int n_evalerr = 0;
  std::atomic<int> nstarts{0};
  int noimp = 0, n_optimal = 0, n_feasible = 0;
  std::atomic<int> cutoff_hit{0};
  KKTPool *pool = nullptr;
  std::vector<int> colidx, free_order_var, free_order_row, varmark;
  int pop = 0, nfree_order = 0, sense = 1, ncons = 0, nvars = 0, nnlpvars = 1, nqcnz = 0, nnlpobjnz = 0, nnlpnz = 0;
  int nint = 0, nfree = 0, nfree_sb = 0, nfixed = 0;
  int max_local = 0, max_local_root = 0, max_local_tree = 0, prepmode = 272, filtmode = 5;
  int poolsize = 0;
  std::atomic<int> ntrials{0};
  int max_pop = 0, max_noimp = 10;
  double max_fevals = 0;
  std::atomic<int> nrejects{0};
  int bounds_changed = 0, userstart_used = 0;
  Model *model = nullptr;
  pVQrg rg = nullptr;
  std::vector<pVQrg> rgs;
  double penalty = 2560, nlp_itlim = 2147483647.0, timlim = -1;
  lt_time tstart{};
  int norm = 2;
  char msgbuf[2048] = {};
  double bndlim = 1e10;
  std::atomic<double> merit_thres{1e30};
  double cutoff_obj = -1e30;
  int use_cutoff = 0;
  double poxdist_thres = 0.01, xnulrad = 0.5, xkktrad = 0.85, eucdist_thres = 1e-3;
  int max_rejects = 25;
  double overlap = 0.1;
  int rmapmode = 1;
  double feastol = 1e-6;
  int rg_seed = 1019, nthreads = 1;
  std::atomic<int> crash_learned{-1}, autoderiv_learned{-1};
  int crash_initial = 0, autoderiv_initial = 2;
  std::vector<Model *> workers;
  std::vector<std::vector<double>> offspring;
  int noffspring = 0;
  std::vector<double> lb, ub;  // 2n each: working box, then the bounds found at the start
  double *lb_orig = nullptr, *ub_orig = nullptr;
  std::vector<double> center;
  int workers_mode = 0;
  std::vector<double> work_n, work_m;  // kept for the record's layout; never read
};

// ---- Driver -----------------------------------------------------------------
int conopt_mswopt(Model *model);
int MSW_loop_phase2(MSWenv *env, KKTPool *pool, int *err);
int MSW_updt_refr_set(MSWenv *env, double *meanPox);
int check_model_solution(MSWenv *env, Model *model, int result);
int MSW_disp_best_sol(MSWenv *env, int force);
int MSW_prnt_opt_sol(MSWenv *env, const char *path);
int MSW_getNumStarts(KKTPool *pool);
double MSW_getBestObj(KKTPool *pool, int sense);
int MSW_thread_cbfun(Model *worker, int loc, void *slot);
void MSW_worker_logfun(Model *worker, const char *msg, void *data);
int MSW_cberror(int cbResult);
// Percentage table of the per-thread times (first T entries of w) under the title.
void MSW_workload_report(MSWenv *env, const char *title, const double *w, int T);

// ---- Environment ---------------------------------------------------------------
MSWenv *MSW_create_env(Model *model, KKTPool *pool, int *err);
int MSW_delete_env(MSWenv *env);
int MSW_create_workers0(MSWenv *env, Model *model);
int MSW_set_worker_limits(void *unused, Model *model, Model *worker);
// Effective popsize, refsize and max_pop for n variables and the raw
// parameter values (below 1 takes the default by n).
void MSW_size_defaults(int n, int maxLocal, int *popsize, int *maxPop, int *refsize);
int create_pop_space(MSWenv *env, MSWpop *pop, int cap, int m, int n);
int create_ref_space(MSWpointset *set, int cap, int n);

// ---- Bounds --------------------------------------------------------------------
int MSW_get_bounds(MSWenv *env, double *lb, double *ub, double *lbOrig, double *ubOrig, double *center);
void MSW_get_bnd_stats(MSWenv *env, const double *oldL, const double *oldU, const double *newL, const double *newU,
                       int *tightened, int *loosened);
int build_free_order(Model *model, const double *lb, const double *ub, int *freeRow, int *freeVar, int *varmark,
                     int *count);
int MSW_dbg_bnd(MSWenv *env, const char *label, const double *x, const double *lb, const double *ub, int j, int k);

// ---- Reference set ---------------------------------------------------------------
void init_rset_seed2(MSWenv *env, const double *seed, int n, double thres);
int MSW_init_ref_set(MSWenv *env, std::vector<double> *base, int nbase);
int MSW_map_ref2cube(MSWenv *env, std::vector<MSWpoint> &pts, int count, MSWboxstat *box);
int MSW_map_cube2ref(MSWenv *env, std::vector<MSWpoint> &pts, int count, MSWboxstat *box);
int MSW_get_set_stats(MSWenv *env, std::vector<MSWpoint> &pts, int count, MSWboxstat *box);
// Scale W_j of a coordinate with an infinite side.
double MSW_unbounded_scale(MSWenv *env, int j);

// ---- Generation --------------------------------------------------------------------
int MSW_gen_pop(MSWenv *env, const double *lb, const double *ub, int *count);
int MSW_mate_ref_sol2_buf(MSWenv *env, MSWpop *pop, double **buf, const double *x1, const double *x2,
                          const double *lb, const double *ub, const int *varmark, int n, int i1, int i2, int t);

// ---- Evaluation ----------------------------------------------------------------------
int MSW_eval_sol(MSWenv *env, double *x, const double *weights, double *P, double *M, double *F, double *I, int t);
int MSW_eval_point(MSWenv *env, std::vector<MSWpoint> &pts, int sidx, const double *weights, int t);
int MSW_eval_pop(MSWenv *env, MSWpop *pop, const double *weights, int *nerr);
int MSW_updt_best_sol(MSWenv *env);
int compare_pox(const MSWpoint &a, const MSWpoint &b);
int compare_order(const MSWpoint &a, const MSWpoint &b);
// The pool's row weights (largest |dual| per row).
const double *MSW_row_weights(MSWenv *env);
// Number of the calling thread inside a pass (0 outside parallel regions).
int MSW_tid(MSWenv *env);

// ---- Filters and local searches ----------------------------------------------------------
int MSW_opt_pop(MSWenv *env, KKTPool *pool);
int MSW_get_merit_pass(MSWenv *env, int q, int filt);
int MSW_get_dist_pass(MSWenv *env, int q, int filt);
int MSW_loadInitialPoint(MSWenv *env, Model *model, const double *x, int print, int tid, MSWpop *startpop);
void MSW_saveInitialPoint(MSWpointset *set, const double *x, int n);
int MSW_opt_local(MSWenv *env, Model *model, KKTPool *pool, MSWpop *startpop);
// Outcome of one local search (shared by the driver and the passes): 0 to go on,
// or the code that stops the pass; *stop is set when the pass must end.
int MSW_outcome(MSWenv *env, Model *m, int c, bool *stop);
