// Information items: VQgetInfo answers read-only values of a model by
// identifier (dimensions, statistics, results and counters of the last LP,
// NLP, MIP, global, IIS and IUS runs, library version and platform), and the
// three predicates that classify identifiers as integer, double or text
// items. The values come from the model record, its solution and analysis
// records, the statistics record (filled on demand), the instruction list and
// the kept simplex instance; stochastic and profiler identifiers are passed on.
//
// Fields that hold counters named only by number:
//   MIPSolutionRecord: nCounters[0] 11356, [1] 11365, [2] 11361, [3] 14002;
//   dValues[0] primal infeasibility 11353, [1] integer infeasibility 11354,
//   [2] 11357, [3] objective at the last branch 11351; dInfoExtra 11369, 11370; tStart/tOpt/tHeu total, optimisation
//   and heuristic time; tStamps 11359, 11360, 11366.
//   GOPSolutionRecord: dCounts[0..2] LP, NLP, MIP solves, [3..5] simplex,
//   barrier, nonlinear iterations, [6] branch-and-bound iterations, [7] MIP
//   branches; nCounts[0] iteration of the last new solution, [1] boxes, [2]
//   active boxes, [3] maximum depth, [4] 11635, [5..7] 21520-21522;
//   dTimes[0] total, [1] first solution, [2] best solution, [3] 11633,
//   [4] 11634; dVals[0], [1] 11617, 11618.
//   ModelStats: 11067 ncol_1nz, 11068 nrow_1nz, 11069 geo_row_nz,
//   11070 geo_col_nz.
//   KKTPool: 11064 nTried, 11071 nRejected, 11072 nLocalOpt, 11714 nInfeas,
//   11715 nFeas, 11716 nSolsAlloc.
#include <omp.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "clib/base/kkt_pool.h"
#include "clib/base/model.h"
#include "clib/base/model_info.h"
#include "clib/base/model_internal.h"
#include "clib/base/params.h"
#include "clib/base/version.h"
#include "clib/nlp/instruction_list.h"
#include "clib/simplex/glp.h"
#include "clib/simplex/model_stats.h"
#include "clib/base/vq_internal.h"

int vqi_splex_cut_rows_flag(const Model *m);

namespace {

constexpr int kNA = 2009;

// Identifier ranges of the three item sets, inclusive.
struct IdRange {
  int lo, hi;
};

const IdRange kIntItems[] = {
    {11001, 11035}, {11037, 11038}, {11040, 11068}, {11071, 11072}, {11200, 11200}, {11205, 11212},
    {11214, 11216}, {11221, 11225}, {11229, 11231}, {11237, 11238}, {11241, 11241}, {11243, 11243},
    {11300, 11300}, {11303, 11336}, {11350, 11350}, {11352, 11352}, {11355, 11356}, {11361, 11361},
    {11365, 11365}, {11367, 11367}, {11371, 11374}, {11601, 11603}, {11605, 11616}, {11631, 11631},
    {11635, 11635}, {11703, 11703}, {11705, 11711}, {11714, 11716}, {11801, 11804}, {11850, 11852},
    {11856, 11861}, {11863, 11863}, {11875, 11877}, {11881, 11886}, {11888, 11888}, {11900, 11905},
    {11999, 11999}, {12952, 12952}, {12956, 12962}, {13207, 13216}, {13218, 13220}, {13222, 13223},
    {13225, 13225}, {13227, 13230}, {13232, 13232}, {13234, 13234}, {13236, 13236}, {13238, 13247},
    {13252, 13256}, {13259, 13286}, {13290, 13293}, {13299, 13304}, {13309, 13329}, {13341, 13341},
    {13343, 13343}, {13345, 13345}, {14000, 14002}};

const IdRange kDouItems[] = {
    {11036, 11036}, {11039, 11039}, {11069, 11070}, {11073, 11078}, {11201, 11204}, {11213, 11213},
    {11217, 11220}, {11226, 11228}, {11232, 11232}, {11239, 11240}, {11244, 11244}, {11301, 11302},
    {11347, 11349}, {11351, 11351}, {11353, 11354}, {11357, 11360}, {11362, 11364}, {11366, 11366},
    {11369, 11370}, {11375, 11375}, {11600, 11600}, {11604, 11604}, {11617, 11630}, {11633, 11634},
    {11700, 11702}, {11704, 11704}, {11712, 11713}, {11800, 11800}, {11853, 11855}, {11878, 11880},
    {12000, 12000}, {12050, 12053}, {12101, 12122}, {12251, 12257}, {13201, 13206}, {13217, 13217},
    {13221, 13221}, {13224, 13224}, {13226, 13226}, {13231, 13231}, {13233, 13233}, {13235, 13235},
    {13237, 13237}, {13248, 13251}, {13287, 13289}, {13294, 13298}, {13305, 13308}, {13340, 13340},
    {13342, 13342}, {14003, 14004}};

const IdRange kStrItems[] = {{11233, 11236}, {11242, 11242}, {11368, 11368}, {11632, 11632}, {11862, 11862},
                             {11887, 11887}, {12950, 12951}, {12953, 12955}, {13344, 13344}};

template <size_t N>
int in_ranges(const IdRange (&r)[N], int id) {
  for (const IdRange &x : r)
    if (id >= x.lo && id <= x.hi) return 1;
  return 0;
}

// Writers that answer 0 after storing a value.
int put_int(void *res, int v) {
  *static_cast<int *>(res) = v;
  return 0;
}
int put_dou(void *res, double v) {
  *static_cast<double *>(res) = v;
  return 0;
}
int put_text(void *res, const char *t) {
  strcpy(static_cast<char *>(res), t);
  return 0;
}

// Absence answers: the placeholder is written and 2009 returned.
int na_int(void *res, int v) {
  put_int(res, v);
  return kNA;
}
int na_dou(void *res, double v) {
  put_dou(res, v);
  return kNA;
}

// A count kept as a double, truncated; counts at or beyond 2^31 become
// 2147483647.
int trunc_count(double v) {
  if (!(v < 2147483647.0)) return 2147483647;
  if (v <= -2147483648.0) return 2147483647;
  int r = (int)v;
  return r < 0 ? 2147483647 : r;
}
// Plain truncation for the counts that have no saturation rule.
int trunc_plain(double v) {
  if (!(v < 2147483647.0)) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return (int)v;
}

// "|p1%|p2%|..." over the first `count` work amounts, at most 248 characters.
void thread_load_text(char *out, const double *work, int count) {
  if (count <= 1 || !work) {
    snprintf(out, 248, "|%.0f%%|", 100.0);
    return;
  }
  double sum = 0.0;
  for (int t = 0; t < count; ++t) sum += work[t];
  size_t used = 1;
  out[0] = '|';
  out[1] = 0;
  for (int t = 0; t < count && used < 248; ++t) {
    double share = sum > 0.0 ? 100.0 * work[t] / sum : 0.0;
    int w = snprintf(out + used, 248 - used, "%.0f%%|", share);
    if (w < 0) break;
    used += (size_t)w;
    if (used >= 248) {
      out[247] = 0;
      break;
    }
  }
}

int model_int_param(Model *m, int id) {
  int v = 0;
  VQgetModelIntParameter(m, id, &v);
  return v;
}

// Statistics record brought up to date (the loaders run when stale).
const ModelStats *current_stats(Model *m) {
  if (!m->stats) return nullptr;
  if (!m->stats->current) VQI_LoadAllStats(m);
  return m->stats;
}

bool has_instr_list(const Model *m) { return m->instrList != nullptr && m->nInstrLoaded != 0; }

int count_quadratic_vars(const Model *m) {
  if (m->nQCnnz <= 0 || m->nVars <= 0 || !m->paiQCcols1 || !m->paiQCcols2) return 0;
  int *mark = nullptr;
  if (vqi_new(&mark, m->nVars)) return 0;
  int n = 0;
  for (int k = 0; k < m->nQCnnz; ++k) {
    int a = m->paiQCcols1[k], b = m->paiQCcols2[k];
    if (a >= 0 && a < m->nVars && !mark[a]) mark[a] = 1, ++n;
    if (b >= 0 && b < m->nVars && !mark[b]) mark[b] = 1, ++n;
  }
  free(mark);
  return n;
}

int count_quadratic_blocks(const Model *m) {
  if (m->nQCnnz <= 0 || !m->panQCrowNnz) return 0;
  int n = 0;
  for (int k = 0; k < m->nQCrows; ++k)
    if (m->panQCrowNnz[k] > 0) ++n;
  return n;
}

int stage_name_len(const Model *m) {
  if (m->nStages <= 0 || !m->paiStageNameOff || !m->pszStageNameBuf) return 0;
  int last = m->paiStageNameOff[m->nStages - 1];
  return last + (int)strlen(m->pszStageNameBuf + last) + 1;
}

const KKTPool *first_pool(const Model *u) {
  if (u->pMultistartPool) return u->pMultistartPool;
  if (u->pLPObjPool) return u->pLPObjPool;
  return u->pMIPObjPool;
}

// ---- Item groups ----------------------------------------------------------

int info_library(int id, void *res) {
  switch (id) {
    case 990: return put_int(res, VQI_VER_MAJOR);
    case 991: return put_int(res, VQI_VER_MINOR);
    case 992: return put_int(res, VQI_VER_BUILD);
    case 993: return put_int(res, VQI_VER_REVISION);
    case 11236: VQgetLibArch(static_cast<char *>(res), nullptr); return 0;
    case 11237: {
      char code = 0;
      VQgetLibArch(nullptr, &code);
      return put_int(res, code);
    }
    case 11242: return put_text(res, "*?*");
    default: return 2010;
  }
}

// Dimensions and statistics; -1 when the identifier is not one of them.
int info_model(Model *m, int id, void *res) {
  int v = 0;
  switch (id) {
    case 11001: {
      int n = 0;
      for (int j = 0; j < m->nVars; ++j) {
        bool lin = m->padC && std::fabs(m->padC[j]) > 2.220446049250313e-16;
        bool nl = m->paiNLPobjPos && m->paiNLPobjPos[j] != 0;
        if (lin || nl) ++n;
      }
      return put_int(res, n);
    }
    case 11005: return put_int(res, count_quadratic_blocks(m));
    case 11009: return put_int(res, count_quadratic_vars(m));
    case 11010: { int rc = VQgetDimensions(m, nullptr, &v, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); if (!rc) put_int(res, v); return rc; }
    case 11011: { int rc = VQgetDimensions(m, &v, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); if (!rc) put_int(res, v); return rc; }
    case 11012: { int rc = VQgetDimensions(m, nullptr, nullptr, nullptr, &v, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); if (!rc) put_int(res, v); return rc; }
    case 11016: { int rc = VQgetDimensions(m, nullptr, nullptr, nullptr, nullptr, &v, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); if (!rc) put_int(res, v); return rc; }
    case 11017: { int rc = VQgetDimensions(m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &v, nullptr, nullptr, nullptr, nullptr); if (!rc) put_int(res, v); return rc; }
    case 11018: { int rc = VQgetDimensions(m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &v, nullptr, nullptr, nullptr); if (!rc) put_int(res, v); return rc; }
    case 11023: { int rc = VQgetDimensions(m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &v, nullptr, nullptr); if (!rc) put_int(res, v); return rc; }
    case 11024: { int rc = VQgetDimensions(m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &v, nullptr); if (!rc) put_int(res, v); return rc; }
    case 11033: { int rc = VQgetDimensions(m, nullptr, nullptr, &v, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); if (!rc) put_int(res, v); return rc; }
    case 11034: { int rc = VQgetDimensions(m, nullptr, nullptr, nullptr, nullptr, nullptr, &v, nullptr, nullptr, nullptr, nullptr, nullptr); if (!rc) put_int(res, v); return rc; }
    case 11035: { int rc = VQgetDimensions(m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &v); if (!rc) put_int(res, v); return rc; }
    case 11019: case 11020: case 11021: {
      int cons = 0, vars = 0, nnz = 0;
      int rc = 0;
      if (m->mipsol) {
        rc = VQgetReducedDim(m, &vars, &cons, &nnz, nullptr);
        if (rc) return rc;
      } else if (m->sol) {
        cons = m->sol->nRedCons, vars = m->sol->nRedVars, nnz = m->sol->nRedNnz;
      } else {
        return 0;
      }
      return put_int(res, id == 11019 ? cons : id == 11020 ? vars : nnz);
    }
    case 11022: {
      int rc = VQgetReducedDim(m, nullptr, nullptr, nullptr, &v);
      if (!rc) put_int(res, v);
      return rc;
    }
    case 11025: return put_int(res, m->nNLProws);
    case 11026: return put_int(res, m->nNLPvars);
    case 11036: case 11039:
      if (!has_instr_list(m)) return kNA;
      return put_dou(res, id == 11036 ? m->dCoefMin : m->dCoefMax);
    case 11037: case 11038: case 11040: case 11041:
      if (!has_instr_list(m)) return kNA;
      return put_int(res, id == 11037 ? m->nCoefMinCol : id == 11038 ? m->nCoefMinRow
                                     : id == 11040 ? m->nCoefMaxCol : m->nCoefMaxRow);
    case 11057:
      if (!has_instr_list(m)) return kNA;
      return put_int(res, m->instrList->objList.codeLen + m->instrList->conList.codeLen);
    case 11058:
      if (!has_instr_list(m)) return kNA;
      return put_int(res, m->instrList->numTable.count);
    case 11221: case 11222: case 11223: {
      if (!has_instr_list(m)) return kNA;
      const InstructionList *il = m->instrList;
      int64_t c = id == 11221 ? il->nFunEvals : id == 11222 ? il->nGradEvals : il->nHessEvals;
      return put_int(res, c > 2147483647 ? 2147483647 : (int)c);
    }
    case 11060: return put_int(res, omp_get_num_procs());
    case 11061: return put_int(res, m->nPOSD);
    case 11066: return put_int(res, m->nALLDIFF);
    case 11225: return put_int(res, stage_name_len(m));
    case 11241: return put_int(res, model_int_param(m, VQ_IPARAM_LP_OPRFREE));
    case 11243: return put_int(res, model_int_param(m, VQ_IPARAM_NLP_LINEARITY));
    case VQ_DINFO_GEN_PERCENT: return put_dou(res, m->dGenPercent);
    case VQ_IINFO_GEN_NONZ_TTL: return put_int(res, m->nGenNonzTtl);
    case VQ_IINFO_GEN_NONZ_NL: return put_int(res, m->nGenNonzNl);
    case VQ_IINFO_GEN_ROW_NL: return put_int(res, m->nGenRowNl);
    case VQ_IINFO_GEN_VAR_NL: return put_int(res, m->nGenVarNl);
    case 11999: return put_int(res, m->nErrorCode);
    case 11900:
    case 11901:
    case 11902:
    case 11903:
    case 11904:
    case 11905:
      // Presolve's counters exist only while presolve runs.
      if (!m->nPresolveProgress[6]) return kNA;
      return put_int(res, m->nPresolveProgress[id - 11900]);
    case 11242: {
      const char *name = VQI_model_type_str(m);
      return put_text(res, name && *name ? name : "*?*");
    }
    case 12950: {
      int rc = VQgetStocInfo(m, 12954, 0, res);
      if (rc != kNA) return rc;
      char *out = static_cast<char *>(res);
      snprintf(out, 1024, "%s", m->szSourceName);
      return 0;
    }
    case 12951: {
      char *out = static_cast<char *>(res);
      snprintf(out, 1024 - 510, "%s", m->szSourceName + 510);
      return 0;
    }
    case 12952: case 12956: {
      int rc = VQI_get_model_type(m, &v);
      if (!rc) put_int(res, v);
      return rc;
    }
    default: break;
  }
  // Statistics record items.
  switch (id) {
    case 11002: case 11046: case 11003: case 11004: case 11006: case 11007: case 11008: case 11013:
    case 11014: case 11015: case 11042: case 11043: case 11044: case 11045: case 11047: case 11048:
    case 11049: case 11050: case 11051: case 11052: case 11053: case 11054: case 11055: case 11056:
    case 11067: case 11068: case 11069: case 11070: {
      const ModelStats *st = current_stats(m);
      if (!st) return kNA;
      switch (id) {
        case 11002: case 11046: return put_int(res, st->nvar_sc);
        case 11003: return put_int(res, st->nsets);
        case 11004: return put_int(res, st->nvar_card + st->nvar_sos1 + st->nvar_sos2 + st->nvar_sos3);
        case 11006: return put_int(res, st->ncon_cont);
        case 11007: return put_int(res, st->ncon_int);
        case 11008: return put_int(res, st->ncon_bin);
        case 11013: return put_int(res, st->nbin);
        case 11014: return put_int(res, st->nint);
        case 11015: return put_int(res, st->ncont);
        case 11042: return put_int(res, st->nvar_card);
        case 11043: return put_int(res, st->nvar_sos1);
        case 11044: return put_int(res, st->nvar_sos2);
        case 11045: return put_int(res, st->nvar_sos3);
        case 11047: return put_int(res, st->ncon_l);
        case 11048: return put_int(res, st->ncon_e);
        case 11049: return put_int(res, st->ncon_g);
        case 11050: return put_int(res, st->ncon_r);
        case 11051: return put_int(res, st->ncon_n);
        case 11052: return put_int(res, st->nvar_lb);
        case 11053: return put_int(res, st->nvar_ub);
        case 11054: return put_int(res, st->nvar_box);
        case 11055: return put_int(res, st->nvar_free);
        case 11056: return put_int(res, st->nvar_fix);
        case 11067: return put_int(res, st->ncol_1nz);
        case 11068: return put_int(res, st->nrow_1nz);
        case 11069: return put_dou(res, st->geo_row_nz);
        default: return put_dou(res, st->geo_col_nz);
      }
    }
    default: return -1;
  }
}

int info_pool(const Model *user, int id, void *res) {
  const KKTPool *p = first_pool(user);
  if (!p) return put_int(res, 0);
  switch (id) {
    case 11065: return put_int(res, p->nSols);
    case 11064: return put_int(res, p->nTried);
    case 11071: return put_int(res, p->nRejected);
    case 11072: return put_int(res, p->nLocalOpt);
    case 11714: return put_int(res, p->nInfeas);
    case 11715: return put_int(res, p->nFeas);
    default: return put_int(res, p->nSolsAlloc);
  }
}

// LP and NLP solution record; -1 when the identifier is not one of them.
int info_sol(Model *m, int id, void *res) {
  const SolutionRecord *s = m->sol;
  const double po = m->nObjSense * 1e30, dobj = -m->nObjSense * 1e30;
  const bool inPlace = m->nQCnnz > 0 || vqi_model_ipmsol(m) != 0;
  const bool ipmReady = s && (inPlace || s->nIpmStatus != VQ_STATUS_UNLOADED);
  switch (id) {
    case 11200: return s ? put_int(res, s->nMethod - 1) : kNA;
    case 11201: return s ? put_dou(res, s->dPobj) : na_dou(res, po);
    case 11202: return s ? put_dou(res, s->dDobj) : na_dou(res, dobj);
    case 11203: return s ? put_dou(res, s->dPinf) : na_dou(res, 1e30);
    case 11204: return s ? put_dou(res, s->dDinf) : na_dou(res, 1e30);
    case 11205: return put_int(res, s ? s->model_status : m->nStatus);
    case 11206: return s ? put_int(res, s->nSolStatus) : kNA;
    case 11207: return s ? put_int(res, s->nDualStatus) : kNA;
    case 11208: return s ? put_int(res, s->nBasisStatus) : kNA;
    case 11209: return s ? put_int(res, trunc_plain(s->dBarrierIters)) : kNA;
    case 11210: return s ? put_int(res, trunc_plain(s->dSimplexIters)) : kNA;
    case 11211: return s ? put_int(res, trunc_plain(s->dNlpIters)) : kNA;
    case 11226: return s ? put_dou(res, s->dBarrierIters) : kNA;
    case 11227: return s ? put_dou(res, s->dSimplexIters) : kNA;
    case 11228: return s ? put_dou(res, s->dNlpIters) : kNA;
    case 11244: return s ? put_dou(res, s->dBarrierIters + s->dSimplexIters + s->dNlpIters) : kNA;
    case 11212: return s ? put_int(res, trunc_plain(s->dElapsed)) : kNA;
    case 11213: return s ? put_dou(res, s->dMswObj) : na_dou(res, po);
    case 11214: return s ? put_int(res, s->nMswPass) : kNA;
    case 11215: return s ? put_int(res, s->nMswNsol) : kNA;
    case 11216:
      if (!ipmReady) return kNA;
      return put_int(res, inPlace ? s->nSolStatus : s->nIpmStatus);
    case 11217: return ipmReady ? put_dou(res, inPlace ? s->dPobj : s->dIpmPobj) : na_dou(res, po);
    case 11218: return ipmReady ? put_dou(res, inPlace ? s->dDobj : s->dIpmDobj) : na_dou(res, dobj);
    case 11219: return ipmReady ? put_dou(res, inPlace ? s->dPinf : s->dIpmPinf) : na_dou(res, 1e30);
    case 11220: return ipmReady ? put_dou(res, inPlace ? s->dDinf : s->dIpmDinf) : na_dou(res, 1e30);
    case 11224:
      if (!s || s->nInfoCounter == 0) return kNA;
      return put_int(res, s->nInfoCounter > 0 ? s->nInfoCounter : 0);
    case 11229: return s ? put_int(res, s->nThreadsBar) : na_int(res, 0);
    case 11230: return s ? put_int(res, s->nThreadsNlp) : na_int(res, 0);
    case 11231: return s ? put_int(res, s->nThreadsSim) : na_int(res, 0);
    case 11233: case 11234: case 11235: {
      if (!s || s->nThreadWork <= 0) return kNA;
      int n = id == 11233 ? s->nThreadsNlp : id == 11234 ? s->nThreadsBar : s->nThreadsSim;
      if (n > s->nThreadWork) n = s->nThreadWork;
      thread_load_text(static_cast<char *>(res), s->dThreadWork, n);
      return 0;
    }
    case 11238: return s ? put_int(res, s->nPoolCounter) : kNA;
    case 11239: case 11240: {
      if (s) return put_dou(res, s->dInfoExtra[id - 11239]);
      double tol = 0.0;
      VQgetModelDouParameter(m, VQ_DPARAM_SOLVER_OPTTOL, &tol);
      return na_dou(res, tol != 0.0 ? 1.0 / tol : 1e30);
    }
    case 21001: case 21002: {
      if (!m->glp) return id == 21001 ? na_int(res, 0) : na_dou(res, 0.0);
      double it = m->glp->iter + m->glp->iter0;
      return id == 21001 ? put_int(res, trunc_plain(it)) : put_dou(res, it);
    }
    case 21003: case 21004: case 21005: case 21006: {
      if (!m->glp) return na_dou(res, 0.0);
      const glp *g = m->glp;
      const double v[4] = {g->pcolnzsum, g->prownzsum, g->rhonzsum, g->taunzsum};
      return put_dou(res, v[id - 21003]);
    }
    case 21500: case 21501: case 21502:
      return s ? put_int(res, s->nGopCounters[id - 21500]) : na_int(res, 0);
    case 22001: case 22002: case 22003:
      return s ? put_int(res, trunc_plain(s->dMswIters[id - 22001])) : kNA;
    case 22006: case 22007: case 22008: return s ? put_dou(res, s->dMswIters[id - 22006]) : kNA;
    case 22005: return s ? put_int(res, s->nLastNlpStatus) : kNA;
    default: return -1;
  }
}

double hsec_seconds(lt_time t) { return lt_get_hsec(t) / 100.0; }

// MIP record; -1 when the identifier is not one of them.
int info_mip(Model *m, int id, void *res) {
  MIPSolutionRecord *s = m->mipsol;
  const double po = m->nObjSense * 1e30, dobj = -m->nObjSense * 1e30;
  if (id == 11311) return put_int(res, s && s->dTimeToStop >= 0 ? trunc_plain(s->dTimeToStop) : -1);
  if ((id >= 11312 && id <= 11327) || (id >= 11371 && id <= 11373)) {
    int count = 0;
    int rc = VQgetCutCount(m, id, &count);
    if (!rc) put_int(res, count);
    return rc;
  }
  if (id == 11358) {
    double obj = 0.0, bound = s ? s->dBestBound : 1e30;
    bool avail = false;
    if (s) {
      if (s->nInterim) {
        avail = vqi_status_has_solution(s->nInterimStatus);
        obj = s->dInterimObj;
      } else {
        avail = vqi_status_has_solution(s->MIPstatus) || s->nTermState > 1;
        obj = s->dObj;
      }
    }
    if (!avail || std::fabs(bound) == 1e30) return put_dou(res, 1e30);
    double den = std::fmax(1.0, std::fmax(std::fabs(obj), std::fabs(bound)));
    return put_dou(res, std::fabs(obj - bound) / den);
  }
  switch (id) {
    case 11359: case 11360: case 11366: {
      if (!s) return put_dou(res, 0.0);
      int k = id == 11359 ? 0 : id == 11360 ? 1 : 2;
      return put_dou(res, lt_get_dsec(s->tStamps[k]));
    }
    case 11361: return put_int(res, s ? s->nCounters[2] : 0);
    case 11367: return s ? put_int(res, s->nThreads) : na_int(res, 0);
    case 11368: {
      char *out = static_cast<char *>(res);
      if (!s || !s->padThreadLoad) {
        thread_load_text(out, nullptr, 1);
        return kNA;
      }
      thread_load_text(out, s->padThreadLoad, s->nThreads);
      return 0;
    }
    case 11328: case 11329: case 11330: case 11331: case 11332: case 11333: case 11334: case 11335:
    case 11336: {
      if (!s) return na_int(res, 0);
      const MIPSolutionRecord *r = s->pSearch ? s->pSearch : s;
      return put_int(res, r->nRowClass[id - 11328]);
    }
    case 14000: return s ? put_int(res, trunc_count(s->dSimplexIters)) : na_int(res, 0);
    case 14001: return s ? put_int(res, s->nLPs) : na_int(res, 0);
    case 14002: return s ? put_int(res, s->nCounters[3]) : na_int(res, 0);
    case 14003: return s ? put_dou(res, s->dBestBound) : na_dou(res, dobj);
    case 14004: return s ? put_dou(res, s->dObj) : na_dou(res, dobj);
    case 21510: case 21511: case 21512: return s ? put_int(res, s->nGopCounters[id - 21510]) : na_int(res, 0);
    case 11355: {
      if (!vqi_splex_cut_rows_flag(m)) return kNA;
      if (!s) return put_int(res, 6);
      if (s->nHeuLevel >= 1) return put_int(res, 2);
      if (s->nStateFlags[0]) return put_int(res, 1);
      if (s->nStateFlags[1]) return put_int(res, 3);
      if (s->nStateCounter == 1) return put_int(res, 4);
      if (s->nStateCounter > 1) return put_int(res, 5);
      return put_int(res, s->nStateFlags[2] ? 0 : 6);
    }
    default: break;
  }
  switch (id) {
    case 11300: case 11301: case 11302: case 11353: case 11354: case 11303: case 11304: case 11305:
    case 11362: case 11363: case 11364: case 11375: case 11306: case 11307: case 11308: case 11309:
    case 11310: case 11347: case 11348: case 11349: case 11350: case 11351: case 11352: case 11356:
    case 11365: case 11357: case 11369: case 11370: case 11374: break;
    default: return -1;
  }
  if (!s) {
    if (id == 11301) return na_dou(res, po);
    if (id == 11302) return na_dou(res, dobj);
    if (id == 11353 || id == 11354) return na_dou(res, 1e30);
    return kNA;
  }
  switch (id) {
    case 11300: return put_int(res, vqi_mip_status(s));
    case 11301:
      if (s->nInterim)
        return vqi_status_has_solution(s->nInterimStatus) ? put_dou(res, s->dInterimObj) : kNA;
      if (vqi_status_has_solution(s->MIPstatus) || s->nTermState > 1) return put_dou(res, s->dObj);
      return na_dou(res, po);
    case 11302: return put_dou(res, s->dBestBound);
    case 11353: case 11354:
      if (s->nInterim) {
        if (!vqi_status_has_solution(s->nInterimStatus)) return kNA;
        return put_dou(res, id == 11353 ? s->dInterimPinf : s->dInterimIntPinf);
      }
      if (vqi_status_has_solution(s->MIPstatus) || s->nTermState > 1)
        return put_dou(res, s->dValues[id - 11353]);
      return na_dou(res, 1e30);
    case 11303: return put_int(res, trunc_count(s->dSimplexIters));
    case 11305: return put_int(res, trunc_count(s->dNlpIters));
    case 11304: return put_int(res, trunc_plain(s->dBarrierIters));
    case 11362: return put_dou(res, s->dSimplexIters);
    case 11363: return put_dou(res, s->dBarrierIters);
    case 11364: return put_dou(res, s->dNlpIters);
    case 11375: return put_dou(res, s->dSimplexIters + s->dBarrierIters + s->dNlpIters);
    case 11306: return put_int(res, s->nBranches);
    case 11307: return put_int(res, s->nNewSols);
    case 11308: return put_int(res, s->nLPs);
    case 11309: return put_int(res, s->nActive);
    case 11310: return put_int(res, s->nLastLpType);
    case 11347: return put_dou(res, hsec_seconds(s->tStart));
    case 11348: return put_dou(res, hsec_seconds(s->tOpt));
    case 11349: return put_dou(res, hsec_seconds(s->tHeu));
    case 11350: return s->nLastBranchStat != -1 ? put_int(res, s->nLastBranchStat) : kNA;
    case 11351: {
      int st = s->nLastBranchStat;
      if (st == 1 || st == 2 || st == 8) return put_dou(res, s->dValues[3]);
      return kNA;
    }
    case 11352: return put_int(res, s->nHeuLevel);
    case 11356: return put_int(res, s->nCounters[0]);
    case 11365: return put_int(res, s->nCounters[1]);
    case 11357: return put_dou(res, s->dValues[2]);
    case 11369: case 11370: return put_dou(res, s->dInfoExtra[id - 11369]);
    default: return put_int(res, s->nStrategyMask);  // 11374
  }
}

// Global-optimiser record; -1 when the identifier is not one of them.
int info_gop(Model *m, int id, void *res) {
  const GOPSolutionRecord *s = m->gopsol;
  const double po = m->nObjSense * 1e30, dobj = -m->nObjSense * 1e30;
  if (id == 11631) return s ? put_int(res, s->nThreads) : na_int(res, 0);
  if (id >= 21520 && id <= 21522) return s ? put_int(res, s->nCounts[5 + id - 21520]) : na_int(res, 0);
  if (id == 11600) {
    if (s && vqi_status_has_solution(s->GOPstatus)) return put_dou(res, s->dObj);
    return na_dou(res, po);
  }
  if (id == 11604) return s ? put_dou(res, s->dBestBound) : na_dou(res, dobj);
  if (id == 11617 || id == 11618) {
    if (s && vqi_status_has_solution(s->GOPstatus)) return put_dou(res, s->dVals[id - 11617]);
    return na_dou(res, 1e30);
  }
  if (id == 11632) {
    if (!s || !s->padThreadLoad) return kNA;
    thread_load_text(static_cast<char *>(res), s->padThreadLoad, s->nThreads);
    return 0;
  }
  // Counts kept as doubles: (int identifier, double identifier, value).
  struct Pair {
    int iid, did;
    double v;
  };
  if (!((id >= 11601 && id <= 11630) || id == 11633 || id == 11634 || id == 11635)) return -1;
  if (!s) return kNA;
  const Pair pairs[] = {{11606, 11622, s->dCounts[0]},
                        {11607, 11623, s->dCounts[1]},
                        {11608, 11624, s->dCounts[2]},
                        {11601, 11619, s->dCounts[3]},
                        {11602, 11620, s->dCounts[4]},
                        {11603, 11621, s->dCounts[5]},
                        {11612, 11626, s->dCounts[3] + s->dCounts[4] + s->dCounts[5]},
                        {11611, 11625, s->dCounts[6]},
                        {11613, 11627, s->dCounts[7]}};
  for (const Pair &p : pairs) {
    if (id == p.iid) return put_int(res, trunc_count(p.v));
    if (id == p.did) return put_dou(res, p.v);
  }
  switch (id) {
    case 11605: return put_int(res, s->GOPstatus);
    case 11609: return put_int(res, s->nCounts[0]);
    case 11610: return put_int(res, s->nCounts[1]);
    case 11614: return put_int(res, s->nCounts[2]);
    case 11616: return put_int(res, s->nCounts[3]);
    case 11635: return put_int(res, s->nCounts[4]);
    case 11615: return put_int(res, trunc_count(s->dTimes[0]));
    case 11630: return put_dou(res, s->dTimes[0]);
    case 11628: return put_dou(res, s->dTimes[1]);
    case 11629: return put_dou(res, s->dTimes[2]);
    case 11633: return put_dou(res, s->dTimes[3]);
    case 11634: return put_dou(res, s->dTimes[4]);
    default: return -1;
  }
}

// IIS and IUS records; -1 when the identifier is not one of them.
int info_iis(Model *m, const Model *user, int id, void *res) {
  const bool iisItem = (id >= 11027 && id <= 11030) || id == 11062 || id == 11063 ||
                       (id >= 11850 && id <= 11860 && id != 11861) || id == 11863;
  const bool iusItem = id == 11031 || id == 11032 || (id >= 11875 && id <= 11885) || id == 11888;
  if (id == 11862 || id == 11887) return kNA;
  if (!iisItem && !iusItem) return -1;
  const int running = m->IISPam ? m->IISPam->iis_running : 0;
  if (iisItem) {
    const IISInfo *r = m->iisinfo ? m->iisinfo : user->iisinfo;
    if (!r) return kNA;
    switch (id) {
      case 11027: return put_int(res, r->nSufRows);
      case 11028: return put_int(res, r->nIISRows);
      case 11029: return put_int(res, r->nSufBnds);
      case 11030: return put_int(res, r->nIISBnds);
      case 11062: return put_int(res, r->nSufInts);
      case 11063: return put_int(res, r->nIISInts);
      case 11850: case 11851: case 11852: return put_int(res, trunc_plain(r->dIters[id - 11850]));
      case 11853: case 11854: case 11855: return put_dou(res, r->dIters[id - 11853]);
      case 11856: return put_int(res, lt_get_sec(r->tTotal));
      case 11857: return put_int(res, running ? r->nActNodes : 0);
      case 11858: case 11859: case 11860: return put_int(res, r->nSolves[id - 11858]);
      default: return put_int(res, r->nSolves[3]);  // 11863
    }
  }
  const IUSInfo *r = m->iusinfo ? m->iusinfo : user->iusinfo;
  if (!r) return kNA;
  switch (id) {
    case 11031: return put_int(res, r->nSufCols);
    case 11032: return put_int(res, r->nIUSCols);
    case 11875: case 11876: case 11877: return put_int(res, trunc_plain(r->dIters[id - 11875]));
    case 11878: case 11879: case 11880: return put_dou(res, r->dIters[id - 11878]);
    case 11881: return put_int(res, lt_get_sec(r->tTotal));
    case 11882: return put_int(res, running ? r->nActNodes : 0);
    case 11883: case 11884: case 11885: return put_int(res, r->nSolves[id - 11883]);
    default: return put_int(res, r->nSolves[3]);  // 11888
  }
}

int info_answer(Model *m, int id, void *res) {
  switch (id) {
    case 990: case 991: case 992: case 993: case 1022: {
      int v = 0;
      int rc = VQgetModelIntParameter(m, id, &v);
      if (!rc) put_int(res, v);
      return rc;
    }
    case 11236: case 11237: return info_library(id, res);
    default: break;
  }
  Model *user = m->pParentModel ? m->pParentModel : m;
  int rc;
  if ((rc = info_model(m, id, res)) != -1) return rc;
  switch (id) {
    case 11064: case 11065: case 11071: case 11072: case 11714: case 11715: case 11716:
      return info_pool(user, id, res);
    default: break;
  }
  if ((rc = info_sol(m, id, res)) != -1) return rc;
  if ((rc = info_mip(m, id, res)) != -1) return rc;
  if ((rc = info_gop(m, id, res)) != -1) return rc;
  if ((rc = info_iis(m, user, id, res)) != -1) return rc;
  if (id >= 11700 && id <= 11713) return kNA;
  if (id == 11059) return VQgetStocInfo(m, 11059, -1, res);
  if (id == 13344) return m->spdata ? VQgetStocInfo(m, 13344, -1, res) : kNA;
  rc = VQgetStocInfo(m, id, -1, res);
  if (rc != kNA) return rc;
  return VQgetProfilerInfo(m, id, nullptr, static_cast<double *>(res));
}

}  // namespace

int int_info_ok(int id) { return in_ranges(kIntItems, id); }
int dou_info_ok(int id) { return in_ranges(kDouItems, id); }
int string_info_ok(int id) { return in_ranges(kStrItems, id); }
int string_par_ok(int) { return 0; }

void vqi_thread_load_text(char *out, const double *work, int count) { thread_load_text(out, work, count); }

extern "C" VQ_API int VQgetInfo(pVQmodel model, int nQuery, void *pvResult) try {
  if (!pvResult) return 0;
  if (!model) {
    switch (nQuery) {
      case 990: case 991: case 992: case 993: case 11236: case 11237: case 11242:
        return info_library(nQuery, pvResult);
      default: return 2010;
    }
  }
  if (nQuery == -99999) {
    *static_cast<Model **>(pvResult) = model->pParentModel;
    return 0;
  }
  try {
    return info_answer(model, nQuery, pvResult);
  } catch (const std::bad_alloc &) {
    return 2001;
  }
} VQI_API_CATCH(int)
