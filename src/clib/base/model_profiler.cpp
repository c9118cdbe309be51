// Profiler of a model: a table of profiled regions (calls and CPU time per
// region of the solver code) and a table of event counters. The solve
// routines create the tables, let sub-models share them, add into them and
// print them through the model log; callers read regions back with
// VQgetProfilerInfo and VQgetProfilerContext. Fresh tables are copies of two
// built-in schema tables; the model that created them (profOwner) frees them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_profiler.h"
#include "clib/base/model_services.h"
#include "clib/base/params.h"
#include "clib/base/vq_internal.h"

namespace {

const char *const kSimplexNames[46] = {
    "f_spx_begin", "f_VQI_ftran_pivcol", "f_VQI_ftran_binvi", "f_VQI_ftran_ylist", "f_VQI_ftran_blist",
    "f_VQI_ftran_rlist", "f_VQI_btran_binvi", "f_VQI_btran_dual", "f_VQI_bupdate", "f_VQI_lufactor",
    "f_update_basis_swap", "f_dchuzr", "f_dual_calc_pivrow", "f_dual_min_ratio", "f_getcol", "f_getrow",
    "f_update_redcost", "f_update_rhs", "f_ftran", "f_btran", "f_pchuzc", "f_pchuzr", "f_pdrdc",
    "f_pcalcrdc", "f_pscanfull", "f_pupdrdc", "f_VQI_btran_dualupd", "f_pbasupd", "f_check_rdc",
    "f_VQI_btran_wlist", "f_VQI_cond1est", "f_pivcol_stabchk", "f_row_update", "f_check_terminate",
    "f_compute_rhs", "f_compute_pinfeas", "f_compute_dinfeas", "f_compute_redcost", "f_spx_vio_list",
    "f_pcheckterm", "f_polish_basis", "f_VQI_ftran2", "f_dchuzr_scan", "f_dchuzr_full",
    "f_VQI_spx_refactor", "f_spx_end"};

const char *const kLuNames[20] = {
    "f_lu_begin", "f_lu_mull", "f_lu_ftran", "f_lu_btran", "f_lu_init_factor", "f_lu_rem_singleton_cols",
    "f_lu_rem_singleton_rows", "f_lu_do_kern", "f_lu_build_lt", "f_lu_build_uu", "f_lu_pickz_pivots",
    "f_lu_piv_singleton_rows", "f_lu_piv_singleton_cols", "f_lu_do_kern_row", "f_lu_update_row",
    "f_lu_calc_ut_size", "f_lu_init_ut", "f_lu_resize_lu", "f_lu_init_duff", "f_lu_end"};

const char *const kMipNames[24] = {
    "mip root lp", "mip total lp", "mip lp using primal simplex", "mip lp using dual simplex",
    "mip lp using barrier", "mip preprocessing", "mip feasibility pump", "mip heuristic on the top",
    "mip heuristic during bnb", "mip main bnb loop", "mip bnb loop on subproblem", "mip before best solution",
    "mip after best solution", "mip cut on the top", "mip cut during bnb", "mip lp not in bnb loop",
    "mip lp in main bnb loop", "mip lp in sub bnb loop", "mip node presolve", "mip bnb branching",
    "mip main bnb branching", "mip sub bnb branching", "submip with time limit", "submip with iteration limit"};

const char *const kGopNames[8] = {"GOP sub LP solver",       "GOP sub NLP solver",
                                  "GOP sub MIP solver",      "GOP sub GOP solver",
                                  "GOP LP based cons_prop",  "GOP NLP based cons_prop",
                                  "GOP re-optimize variable bound", "GOP setup sub model"};

const char *const kStocNames[12] = {
    "SP solve the Wait-See model", "SP solve the Deteq model",   "SP build the Deteq model",
    "SP solve with NBD method",    "SP build the event tree",    "SP solve the Benchmark model",
    "SP solve with SBD method",    "SP append block deteqe",     "SP append block nac",
    "SP load block deteqe ilist",  "SP append block nac ilist",  "SP append block deteqe ilist"};

const char *const kCounterNames[15] = {"mark simplex counters",
                                       "spx number of cutoff with numerr",
                                       "spx number of switches to psim",
                                       "spx number of switches to dsim",
                                       "spx number of free'd glps in reopt",
                                       "spx number of unknown status",
                                       "spx number of cutoff status",
                                       "#calls to setup_basic",
                                       "#calls to setup_basic+newglp",
                                       "spx #calls to lpini()",
                                       "spx #calls to freeglp",
                                       "#calls to VQsplexOptimize",
                                       "#calls to VQsplexReoptimize",
                                       "#calls to vqi_spx_solve",
                                       "#iters taken by polishing step"};

struct Schemas {
  ProfRegion regions[kProfEntries];
  ProfCounter counters[kProfEntries];
};

const Schemas &schemas() {
  static Schemas s;
  static std::once_flag once;
  std::call_once(once, [] {
    memset(&s, 0, sizeof s);
    for (int i = 0; i < kProfEntries; ++i) {
      vqi_prof_defn(s.regions, i, nullptr);
      snprintf(s.regions[i].szName, sizeof s.regions[i].szName, "sz_context_description_%03d", i);
      s.counters[i].nId = i;
      snprintf(s.counters[i].szName, sizeof s.counters[i].szName, "sz_counter_description_%03d", i);
    }
    for (int i = 0; i < 46; ++i) vqi_prof_defn(s.regions, i, kSimplexNames[i]);
    vqi_prof_defn(s.regions, 49, "f_iis_begin");
    vqi_prof_defn(s.regions, 50, "Necessary rows");
    vqi_prof_defn(s.regions, 51, "Necessary columns");
    vqi_prof_defn(s.regions, 52, "Sufficient rows");
    vqi_prof_defn(s.regions, 53, "Sufficient columns");
    vqi_prof_defn(s.regions, 59, "f_iis_end");
    for (int i = 0; i < 20; ++i) vqi_prof_defn(s.regions, 60 + i, kLuNames[i]);
    for (int i = 0; i < 24; ++i) vqi_prof_defn(s.regions, 101 + i, kMipNames[i]);
    for (int i = 0; i < 8; ++i) vqi_prof_defn(s.regions, 251 + i, kGopNames[i]);
    for (int i = 0; i < 12; ++i) vqi_prof_defn(s.regions, 401 + i, kStocNames[i]);
    vqi_prof_defn(s.regions, 500, "sz_last");
    for (int i = 0; i < 15; ++i) snprintf(s.counters[i].szName, sizeof s.counters[i].szName, "%s", kCounterNames[i]);
    snprintf(s.counters[101].szName, sizeof s.counters[101].szName, "%s", "submip with time limit");
    snprintf(s.counters[102].szName, sizeof s.counters[102].szName, "%s", "submip with iteration limit");
    snprintf(s.counters[500].szName, sizeof s.counters[500].szName, "%s", "last counter entry");
  });
  return s;
}

int profiler_level(const Model *m) { return m->SplexPam ? m->SplexPam->profiler_level : 0; }

bool can_print(const Model *m) { return m && m->logFunc && profiler_level(m) > 0; }

int last_id(int last) { return last < 0 ? kProfEntries - 2 : (last > kProfEntries - 2 ? kProfEntries - 2 : last); }

// Name of the last entry whose identifier is not above `last`.
template <class T>
const char *last_name(const T *first, int last) {
  const T *end = first;
  for (const T *e = first; e->nId <= last && e->nId < kProfEntries - 1; ++e) end = e;
  return end->szName;
}

// Other models of the environment that share the tables of `owner`.
void unhook_borrowers(Model *owner) {
  Env *env = owner->env;
  if (!env || !owner->profRegions) return;
  bool locked = env->mutexReady && env->mutex && pthread_mutex_lock(env->mutex) == 0;
  for (ModelNode *n = env->modelList; n; n = n->next) {
    Model *o = n->model;
    if (o && o != owner && o->profRegions == owner->profRegions) VQIprofUnHook(o);
  }
  if (locked) pthread_mutex_unlock(env->mutex);
}

}  // namespace

void vqi_prof_defn(ProfRegion *table, int index, const char *name) {
  if (!table || index < 0 || index >= kProfEntries) return;
  table[index].nId = index;
  if (name) snprintf(table[index].szName, sizeof table[index].szName, "%s", name);
}

int VQIprofNew(Model *m) {
  if (!m) return 2010;
  if (m->profRegions) return 2030;
  const Schemas &s = schemas();
  auto *r = static_cast<ProfRegion *>(malloc(sizeof s.regions));
  auto *c = static_cast<ProfCounter *>(malloc(sizeof s.counters));
  if (!r || !c) {
    free(r);
    free(c);
    return 2001;
  }
  memcpy(r, s.regions, sizeof s.regions);
  memcpy(c, s.counters, sizeof s.counters);
  m->profRegions = r;
  m->profCounters = c;
  m->nProfRegions = m->nProfCounters = kProfEntries;
  m->profOwner = m;
  return 0;
}

int VQIprofHook(Model *m, Model *src) {
  if (!m || !src || !src->profRegions) return 2010;
  if (m == src) return 0;
  VQIprofDispose(m);
  m->profRegions = src->profRegions;
  m->profCounters = src->profCounters;
  m->nProfRegions = src->nProfRegions;
  m->nProfCounters = src->nProfCounters;
  m->profOwner = nullptr;
  return 0;
}

int VQIprofUnHook(Model *m) {
  if (!m) return 2010;
  m->profRegions = nullptr;
  m->profCounters = nullptr;
  m->nProfRegions = m->nProfCounters = 0;
  return 0;
}

// Frees the tables only when the model owns them; models that still share
// them are unhooked first so that none keeps a dangling pointer.
int VQIprofDispose(Model *m) {
  if (!m) return 0;
  if (m->profOwner == m) {
    unhook_borrowers(m);
    free(m->profRegions);
    free(m->profCounters);
  }
  m->profRegions = nullptr;
  m->profCounters = nullptr;
  m->nProfRegions = m->nProfCounters = 0;
  m->profOwner = nullptr;
  return 0;
}

int VQIprofAccumRange(ProfRegion *target, int first, int last, const ProfRegion *source, int firstSrc) {
  if (!target || !source) return 2010;
  last = last_id(last);
  if (first < 0 || firstSrc < 0) return 2012;
  for (int t = first, s = firstSrc; t < kProfEntries - 1 && s < kProfEntries - 1; ++t, ++s) {
    if (target[t].nId > last) break;
    if (source[s].nCalls != 0) {
      target[t].nCalls += source[s].nCalls;
      target[t].dTime += source[s].dTime;
    }
  }
  return 0;
}

int VQIprofAccum(Model *m, Model *src) {
  if (!m || !src || !m->profRegions || !src->profRegions) return 2010;
  if (m->profRegions == src->profRegions) return 0;
  return VQIprofAccumRange(m->profRegions, 0, -1, src->profRegions, 0);
}

int VQIprofGetModeRange(int mode, int *first, int *last) {
  int f = 0, l = kProfEntries - 2;
  switch (mode) {
    case 1: f = 49, l = 59; break;
    case 2: f = 101, l = 250; break;
    case 4: f = 251, l = 400; break;
    case 128: f = 0, l = 45; break;
    case 256: f = 60, l = 79; break;
    default: break;
  }
  if (first) *first = f;
  if (last) *last = l;
  return l;
}

int VQIprofDisplay(Model *m, const ProfRegion *first, int last) {
  if (!first || !can_print(m)) return 0;
  last = last_id(last);
  VQlogmod(m, 1, "\n\nProfiler results covering region %s-%s\n", first->szName, last_name(first, last));
  VQlogmod(m, 1, "PRF| %32s (%3s) %10s %10s \n", "Profiled Context", "id", "calls", "cpu");
  VQlogmod(m, 1, "PRF| %32s (%3s) %10s %10s \n", "----------------", "---", "----------", "----------");
  for (const ProfRegion *e = first; e->nId <= last && e->nId < kProfEntries - 1; ++e)
    if (e->nCalls > 0) VQlogmod(m, 1, "PRF| %32s (%03d) %10d %10.3f\n", e->szName, e->nId, e->nCalls, e->dTime);
  return 0;
}

int VQIcounterDisplay(Model *m, const ProfCounter *first, int last) {
  if (!first || !can_print(m)) return 0;
  last = last_id(last);
  VQlogmod(m, 1, "\n\nEvent counter results covering region %s-%s\n", first->szName, last_name(first, last));
  VQlogmod(m, 1, "PRF| %32s (%3s) %10s \n", "Profiled Context", "id", "counter");
  VQlogmod(m, 1, "PRF| %32s (%3s) %10s \n", "----------------", "---", "----------");
  for (const ProfCounter *e = first; e->nId <= last && e->nId < kProfEntries - 1; ++e)
    if (e->nCount > 0) VQlogmod(m, 1, "PRF| %32s (%03d) %10d \n", e->szName, e->nId, e->nCount);
  return 0;
}

int VQIprofDisplayMode(Model *m, int mode) {
  if (!can_print(m) || !m->profRegions) return 0;
  switch (mode) {
    case 0: case 1: case 2: case 4: case 128: {
      int first = 0, last = 0;
      VQIprofGetModeRange(mode, &first, &last);
      return VQIprofDisplay(m, m->profRegions + first, last);
    }
    default: return 0;
  }
}

extern "C" VQ_API int VQgetProfilerInfo(pVQmodel model, int nId, int *pnCalls, double *pdTime) try {
  if (!model) return 2010;
  if (nId < 12000 || nId > 12499 || !model->profRegions) return 2009;
  const ProfRegion &e = model->profRegions[nId - 12000];
  if (pnCalls) *pnCalls = e.nCalls;
  if (pdTime) *pdTime = e.dTime;
  return 0;
} VQI_API_CATCH(int)

extern "C" VQ_API const char *VQgetProfilerContext(pVQmodel model, int nId) try {
  if (!model || nId < 12000 || nId > 12499 || !model->profRegions) return nullptr;
  return model->profRegions[nId - 12000].szName;
} VQI_API_CATCH(const char *)
