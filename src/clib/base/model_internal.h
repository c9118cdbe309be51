// Internal helpers shared by the model-store files: the common guard of the
// getters, safe growth of owned arrays, the release of a model's data, and
// the services of other subsystems that the model store calls.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "clib/base/alloc.h"
#include "clib/base/model.h"

// Common guard of the data and solution getters: null model 2010, unloaded
// model or a callback of a presolve working copy 2009.
inline int vqi_model_guard(const Model *model) {
  if (!model) return 2010;
  if (model->nStatus == VQ_STATUS_UNLOADED || model->nCallbackMark < 0) return 2009;
  return 0;
}

// Allocates a fresh array of `n` elements (zeroed when `zero`) into *p.
template <class T>
inline int vqi_new(T **p, int64_t n, bool zero = true) {
  *p = nullptr;
  if (n <= 0) return 0;
  void *m = zero ? calloc((size_t)n, sizeof(T)) : malloc((size_t)n * sizeof(T));
  if (!m) return 2001;
  *p = static_cast<T *>(m);
  return 0;
}

// Grows an owned array to `n` elements keeping the first `keep` ones and
// zeroing the rest. On failure the old array is left untouched, so a failed
// growth never loses data.
template <class T>
inline int vqi_grow(T **p, int64_t keep, int64_t n) {
  if (n <= 0) return 0;
  T *fresh = nullptr;
  if (vqi_new(&fresh, n, false)) return 2001;
  if (keep > n) keep = n;
  if (keep > 0 && *p) memcpy(fresh, *p, (size_t)keep * sizeof(T));
  else keep = 0;
  memset(fresh + keep, 0, (size_t)(n - keep) * sizeof(T));
  free(*p);
  *p = fresh;
  return 0;
}

template <class T>
inline void vqi_free(T **p) {
  if (p && *p) {
    free((void *)*p);
    *p = nullptr;
  }
}

// Owned copy of a text (null gives null); 2001 when memory is short.
int vqi_strdup(char **dst, const char *src);

// Clamps a bound into [-1e30, 1e30].
inline double vqi_clamp_lb(double v) { return v < -1e30 ? -1e30 : v; }
inline double vqi_clamp_ub(double v) { return v > 1e30 ? 1e30 : v; }

// Basis status of a column that enters nonbasic: at its lower bound (-1),
// at its upper bound (-2) when the lower one is infinite or larger in
// magnitude, free (-3) when both are infinite.
inline int vqi_entering_status(double lo, double up) {
  if (lo > -1e30 && !(std::fabs(up) < std::fabs(lo))) return -1;
  return up < 1e30 ? -2 : -3;
}

// True when any of the n values is NaN.
inline bool vqi_has_nan(const double *v, int64_t n) {
  if (!v) return false;
  for (int64_t i = 0; i < n; ++i)
    if (std::isnan(v[i])) return true;
  return false;
}

// True when any of the n values is NaN or infinite. Costs, matrix
// coefficients and right-hand sides must be finite; bounds may be infinite.
inline bool vqi_has_nonfinite(const double *v, int64_t n) {
  if (!v) return false;
  for (int64_t i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return true;
  return false;
}

// The rows of the cut pool that the LP carries after the model's rows while
// the cut-row flag is set; 0 otherwise.
int vqi_cut_rows(const Model *model);
// 1 while a MIP solve of the model is running.
int vqi_in_mip_solve(const Model *model);

// Releases the model's loaded data and the state derived from it (solutions,
// solver memory, names, lookup tables, quadratic, conic, set, nonlinear data,
// start points), keeping its parameters, item list, cut pool, statistics
// record and callbacks. Status becomes 13.
void vqi_release_model_data(Model *model);

// Frees the per-kind data of the model and zeroes their counts.
void vqi_free_cone_data(Model *model);
void vqi_free_sets_data(Model *model);
void vqi_free_sc_data(Model *model);
void vqi_free_posd_data(Model *model);
void vqi_free_alldiff_data(Model *model);
void vqi_free_qc_data(Model *model);
void vqi_free_nlp_pattern(Model *model);
void vqi_free_name_data(Model *model);
// Releases the variable-, constraint-, cone- and stage-name lookup tables.
void vqi_free_name_hashes(Model *model);
void vqi_free_var_hash(Model *model);
void vqi_free_con_hash(Model *model);
void vqi_free_cone_hash(Model *model);

// Parameter blocks of a model: byte copies of the environment's blocks (all
// but CommonPam) and the bound copy of its item list.
int vqi_model_copy_env_pams(Model *model);
void vqi_model_free_pams(Model *model);

// Stale-solution reset after a structural load.
void vqi_stale_solution_reset(Model *model);

// Block fields read by the getters (model_params.cpp).
int vqi_model_ipmsol(const Model *model);
int vqi_model_iis_getmode(const Model *model);
int vqi_model_print_levels(const Model *m, int *lp, int *mip, int *nlp);
int vqi_model_in_internal_use(const Model *m);

// The MIP status as reported: the interim status while a search runs,
// FEASIBLE when the termination state is above 1.
inline int vqi_mip_status(const MIPSolutionRecord *s) {
  if (s->nInterim) return s->nInterimStatus;
  if (s->MIPstatus != VQ_STATUS_FEASIBLE && s->nTermState > 1) return VQ_STATUS_FEASIBLE;
  return s->MIPstatus;
}
// 1 for the statuses that carry a solution: 1, 2, 5, 8.
inline bool vqi_status_has_solution(int st) {
  return st == VQ_STATUS_OPTIMAL || st == VQ_STATUS_BASIC_OPTIMAL || st == VQ_STATUS_FEASIBLE ||
         st == VQ_STATUS_LOCAL_OPTIMAL;
}
// Rows of the dual vector: nCons plus the cut-pool rows the LP carries.
inline int vqi_dual_rows(const Model *m) { return m->nCons + vqi_cut_rows(m); }

// Model classification (model_query.cpp).
int VQI_get_model_type(Model *model, int *type);
char *VQI_model_type_str(Model *model);
const char *vqi_get_model_szstatus(int status);

// Capacities and spare room (model_capacity.cpp); -1 leaves a size alone.
int vqi_set_prob_alloc_sizes(Model *m, int nCols, int nRows, int nQCrows, int nNnz, int nQCnnz, int nNLPnnz);
int vqi_add_empty_spaces_acolumns(Model *m, const int *extra);
int vqi_add_empty_spaces_nlp_acolumns(Model *m, const int *extra);
void vqi_free_row_aids(Model *m);
