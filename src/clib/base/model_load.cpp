// Loading the linear core of a model (objective, right-hand sides, row types,
// column-wise matrix with spare slots, bounds), variable types,
// semicontinuous columns and names; the column sort VQtransposeA; and the
// stale-solution reset that closes every structural load. Every loader checks
// all its input before it changes anything and copies what the caller gave.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bnb/cut_pool.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_services.h"
#include "clib/base/vq_internal.h"
#include "clib/simplex/model_stats.h"

namespace {

bool valid_row_type(char c) { return c == 'E' || c == 'G' || c == 'L' || c == 'N'; }

// Owned arrays of a linear load, built before the model is touched.
struct LPArrays {
  double *c = nullptr, *b = nullptr, *coef = nullptr, *l = nullptr, *u = nullptr;
  char *types = nullptr;
  int *starts = nullptr, *lens = nullptr, *rows = nullptr;
  void release() {
    vqi_free(&c);
    vqi_free(&b);
    vqi_free(&coef);
    vqi_free(&l);
    vqi_free(&u);
    vqi_free(&types);
    vqi_free(&starts);
    vqi_free(&lens);
    vqi_free(&rows);
  }
};

int load_lp(Model *m, int nCons, int nVars, int nSense, double dObjConst, const double *padC, const double *padB,
            const char *pszConTypes, int nAnnz, const int *paiAcols, const int *panAcols, const double *padAcoef,
            const int *paiArows, const double *padL, const double *padU) {
  if (nCons < 0 || nVars < 0 || nAnnz < 0) return 2012;
  if ((nVars && !padC) || (nCons && (!padB || !pszConTypes)) || (nAnnz && (!paiArows || !padAcoef)) || !paiAcols)
    return 2010;
  const int slots = paiAcols[nVars];
  if (paiAcols[0] < 0 || slots < 0) return 2048;
  if (nAnnz > slots) return 2053;
  if (nSense != 1 && nSense != -1) return 2007;
  if (!std::isfinite(dObjConst)) return 2025;
  for (int i = 0; i < nCons; ++i)
    if (!valid_row_type(pszConTypes[i])) return 2004;
  // Column starts and lengths.
  int64_t sum = 0;
  for (int j = 0; j < nVars; ++j) {
    int64_t room = (int64_t)paiAcols[j + 1] - paiAcols[j];
    if (panAcols) {
      if (panAcols[j] < 0 || panAcols[j] > room || room < 0) return 2050;
      sum += panAcols[j];
    } else {
      if (room < 0) return 2048;
      sum += room;
    }
  }
  if (nVars > 0 && paiAcols[nVars] > slots) return 2048;
  if (sum != nAnnz) return 2053;
  // Entries in use: row range and finite values.
  for (int j = 0; j < nVars; ++j) {
    int len = panAcols ? panAcols[j] : paiAcols[j + 1] - paiAcols[j];
    const int *r = paiArows + paiAcols[j];
    const double *v = padAcoef + paiAcols[j];
    for (int k = 0; k < len; ++k) {
      if (r[k] < 0 || r[k] >= nCons) return 2012;
      if (!std::isfinite(v[k])) return 2025;
    }
  }
  if (vqi_has_nonfinite(padC, nVars) || vqi_has_nonfinite(padB, nCons) || vqi_has_nan(padL, nVars) ||
      vqi_has_nan(padU, nVars))
    return 2025;

  // Everything checked: build the model's own arrays.
  const int nVarsAlloc = nVars > 1 ? nVars : 1;
  LPArrays a;
  int *marker = nullptr;
  if (vqi_new(&a.c, nVarsAlloc) || vqi_new(&a.b, (int64_t)nCons + 1) || vqi_new(&a.types, (int64_t)nCons + 1) ||
      vqi_new(&a.starts, (int64_t)nVarsAlloc + 1) || vqi_new(&a.rows, (int64_t)slots + 1, false) ||
      vqi_new(&a.coef, (int64_t)slots + 1, false) || vqi_new(&a.lens, nVarsAlloc) || vqi_new(&a.l, nVarsAlloc) ||
      vqi_new(&a.u, nVarsAlloc, false) || vqi_new(&marker, (int64_t)nCons + 1)) {
    a.release();
    vqi_free(&marker);
    return 2001;
  }
  if (nVars) memcpy(a.c, padC, sizeof(double) * nVars);
  if (nCons) {
    memcpy(a.b, padB, sizeof(double) * nCons);
    memcpy(a.types, pszConTypes, (size_t)nCons);
  }
  memcpy(a.starts, paiAcols, sizeof(int) * ((size_t)nVars + 1));
  if (slots) {
    memcpy(a.rows, paiArows, sizeof(int) * (size_t)slots);
    memcpy(a.coef, padAcoef, sizeof(double) * (size_t)slots);
  }
  a.rows[slots] = 0;
  a.coef[slots] = 0;
  // Merge repeated rows inside each column; markers hold position + 1.
  int kept = 0;
  for (int j = 0; j < nVars; ++j) {
    int beg = a.starts[j];
    int len = panAcols ? panAcols[j] : a.starts[j + 1] - beg;
    int k = beg;
    for (int e = beg; e < beg + len; ++e) {
      int r = a.rows[e];
      double v = a.coef[e];
      if (marker[r]) {
        a.coef[marker[r] - 1] += v;
      } else {
        a.rows[k] = r;
        a.coef[k] = v;
        marker[r] = k + 1;
        ++k;
      }
    }
    for (int e = beg; e < k; ++e) marker[a.rows[e]] = 0;
    // Freed slots become spare room.
    for (int e = k; e < beg + len; ++e) {
      a.rows[e] = 0;
      a.coef[e] = 0;
    }
    a.lens[j] = k - beg;
    kept += k - beg;
  }
  vqi_free(&marker);
  for (int j = 0; j < nVars; ++j) {
    a.l[j] = padL ? vqi_clamp_lb(padL[j]) : 0.0;
    a.u[j] = padU ? vqi_clamp_ub(padU[j]) : 1e30;
  }
  for (int j = nVars; j < nVarsAlloc; ++j) a.u[j] = 1e30;

  m->nCons = nCons;
  m->nVars = nVars;
  m->nConsAlloc = nCons;
  m->nVarsAlloc = nVarsAlloc;
  m->nAnnzAlloc = slots;
  m->nAnnz = kept;
  m->colsSorted = 0;
  m->nObjSense = nSense;
  m->dObjConst = dObjConst;
  m->padC = a.c;
  m->padB = a.b;
  m->pszConTypes = a.types;
  m->paiAcols = a.starts;
  m->panAcols = a.lens;
  m->paiArows = a.rows;
  m->padAcoef = a.coef;
  m->padL = a.l;
  m->padU = a.u;
  m->nStatus = VQ_STATUS_LOADED;
  if (m->stats) m->stats->current = 0;
  return 0;
}

}  // namespace

void vqi_stale_solution_reset(Model *m) {
  if (m->sol) {
    m->sol->model_status = VQ_STATUS_LOADED;
    if (m->sol->nSolStatus != VQ_STATUS_UNLOADED) m->sol->nSolStatus = VQ_STATUS_UNKNOWN;
    m->sol->nMethod = 0;
    VQreallocateSolution(m);
  }
  if (!vqi_in_mip_solve(m)) VQmipdeleteSolution(&m->mipsol);
  VQfreeSolverMemory(m);
  if (m->stats) m->stats->current = 0;
}

int VQtransposeA(Model *m) {
  if (!m) return 2010;
  if (m->nCons <= 0 || m->nVars <= 0) return 0;
  const int nr = m->nCons, nc = m->nVars;
  std::vector<int> rowStart((size_t)nr + 1, 0);
  std::vector<int> col((size_t)m->nAnnz + 1);
  std::vector<double> val((size_t)m->nAnnz + 1);
  for (int j = 0; j < nc; ++j) {
    const int *r = m->paiArows + m->paiAcols[j];
    for (int k = 0; k < m->panAcols[j]; ++k) rowStart[r[k] + 1]++;
  }
  for (int i = 0; i < nr; ++i) rowStart[i + 1] += rowStart[i];
  std::vector<int> fill(rowStart.begin(), rowStart.end() - 1);
  for (int j = 0; j < nc; ++j) {
    int beg = m->paiAcols[j];
    for (int k = 0; k < m->panAcols[j]; ++k) {
      int p = fill[m->paiArows[beg + k]]++;
      col[p] = j;
      val[p] = m->padAcoef[beg + k];
    }
  }
  for (int j = 0; j < nc; ++j) m->panAcols[j] = 0;
  for (int i = 0; i < nr; ++i) {
    for (int p = rowStart[i]; p < rowStart[i + 1]; ++p) {
      int j = col[p];
      int slot = m->paiAcols[j] + m->panAcols[j]++;
      m->paiArows[slot] = i;
      m->padAcoef[slot] = val[p];
    }
  }
  if (m->cutpool) m->cutsValid = 0;
  m->colsSorted = 1;
  return 0;
}

extern "C" VQ_API int VQloadLPData(pVQmodel model, int nCons, int nVars, int dObjSense, double dObjConst,
                                   double *padC, double *padB, char *pszConTypes, int nAnnz, int *paiAcols,
                                   int *panAcols, double *padAcoef, int *paiArows, double *padL, double *padU) {
  if (!model) return 2010;
  if (model->nCons > 0 || model->nVars > 0) return 2030;
  return vqi_api_guard([&]() -> int {
    int rc = load_lp(model, nCons, nVars, dObjSense, dObjConst, padC, padB, pszConTypes, nAnnz, paiAcols,
                     panAcols, padAcoef, paiArows, padL, padU);
    if (rc == 0) rc = VQI_LoadBaseStats(model);
    if (rc != 0) vqi_release_model_data(model);
    return rc;
  });
}

static int load_semicont(Model *m, int nSC, const int *paiVars, const double *padL, const double *padU) {
  if (nSC == 0) return 0;
  if (!m) return 2010;
  if (m->nSC > 0) return 2030;
  if (!paiVars || !padL || !padU) return 2010;
  if (nSC < 0) return 2012;
  // Check every column before anything changes.
  std::vector<int> pos((size_t)m->nVars, 0);
  for (int k = 0; k < nSC; ++k) {
    int j = paiVars[k];
    if (j < 0 || j >= m->nVars) return 2049;
    if (pos[j]) return 2032;
    pos[j] = k + 1;
  }
  if (vqi_has_nan(padL, nSC) || vqi_has_nan(padU, nSC)) return 2025;
  int *scpos = nullptr, *vars = nullptr;
  double *lev = nullptr;
  if (vqi_new(&scpos, m->nVars) || vqi_new(&vars, nSC, false) || vqi_new(&lev, nSC, false)) {
    vqi_free(&scpos);
    vqi_free(&vars);
    vqi_free(&lev);
    return 2001;
  }
  if (m->nVars) memcpy(scpos, pos.data(), sizeof(int) * (size_t)m->nVars);
  memcpy(vars, paiVars, sizeof(int) * (size_t)nSC);
  memcpy(lev, padL, sizeof(double) * (size_t)nSC);
  vqi_free_sc_data(m);
  m->paiSCpos = scpos;
  m->paiSCvars = vars;
  m->padSCl = lev;
  m->nSC = m->nSCAlloc = nSC;
  // The column itself ranges over [0, upper]; the level is kept apart.
  for (int k = 0; k < nSC; ++k) {
    int j = paiVars[k];
    m->padU[j] = vqi_clamp_ub(padU[k]);
    m->padL[j] = 0.0;
  }
  vqi_stale_solution_reset(m);
  return VQI_LoadSEMIStats(m);
}

extern "C" VQ_API int VQloadSemiContData(pVQmodel model, int nSC, int *paiVars, double *padL, double *padU) {
  return vqi_api_guard([&]() { return load_semicont(model, nSC, paiVars, padL, padU); });
}

static int load_var_type(Model *m, const char *types) {
  if (!m) return 2010;
  const int n = m->nVars;
  if (!types) {
    vqi_free(&m->pszVarTypes);
    if (m->stats) m->stats->current = 0;
    return VQI_LoadIntStats(m);
  }
  // Check and prepare in a copy; the caller's array is never written.
  std::vector<char> t(types, types + n);
  int nS = 0;
  for (int j = 0; j < n; ++j) {
    switch (t[j]) {
      case 'C':
      case 'I':
        break;
      case 'S':
        ++nS;
        break;
      case 'B':
        if (m->padL && m->padU && (m->padU[j] < 0 || m->padL[j] > 1)) return 2047;
        break;
      default:
        return 2041;
    }
  }
  if (nS > 0 && m->nSC > 0) return 2030;
  int cap = n > m->nVarsAlloc ? n : m->nVarsAlloc;
  char *stored = nullptr;
  if (vqi_new(&stored, cap > 0 ? cap : 1)) return 2001;
  std::vector<int> scVars;
  std::vector<double> scL, scU;
  if (nS) {
    scVars.reserve(nS);
    scL.reserve(nS);
    scU.reserve(nS);
  }
  for (int j = 0; j < n; ++j) {
    if (t[j] == 'B' && m->padL && m->padU) {
      m->padU[j] = m->padU[j] < 1 ? m->padU[j] : 1;
      m->padL[j] = m->padL[j] > 0 ? m->padL[j] : 0;
      if (m->padL[j] == m->padU[j]) t[j] = 'C';
    } else if (t[j] == 'S') {
      scVars.push_back(j);
      scL.push_back(m->padL ? m->padL[j] : 0.0);
      scU.push_back(m->padU ? m->padU[j] : 1e30);
      t[j] = 'C';
    }
    stored[j] = t[j];
  }
  for (int j = n; j < cap; ++j) stored[j] = 'C';
  vqi_free(&m->pszVarTypes);
  m->pszVarTypes = stored;
  VQmipdeleteSolution(&m->mipsol);
  if (m->stats) m->stats->current = 0;
  if (nS) {
    int rc = load_semicont(m, nS, scVars.data(), scL.data(), scU.data());
    if (rc) return rc;
  }
  return VQI_LoadIntStats(m);
}

extern "C" VQ_API int VQloadVarType(pVQmodel model, char *pszVarTypes) {
  return vqi_api_guard([&]() { return load_var_type(model, pszVarTypes); });
}

namespace {

// Packs `n` names into one buffer with an offset per name; `extra` bytes are
// added at the end and the length is raised to `minLen`.
int pack_names(char *const *names, int n, int nOffsets, int minLen, int extra, char **buf, int **off, int *len) {
  int64_t total = 0;
  for (int i = 0; i < n; ++i) total += (int64_t)strlen(names[i]) + 1;
  total += extra;
  if (total < minLen) total = minLen;
  if (total > 0x7ffffff0) return 2001;
  *buf = nullptr;
  *off = nullptr;
  if (vqi_new(buf, total + 1) || vqi_new(off, nOffsets > 0 ? nOffsets : 1)) {
    vqi_free(buf);
    return 2001;
  }
  int64_t p = 0;
  for (int i = 0; i < n; ++i) {
    size_t l = strlen(names[i]) + 1;
    (*off)[i] = (int)p;
    memcpy(*buf + p, names[i], l);
    p += (int64_t)l;
  }
  if (nOffsets > n) (*off)[n] = (int)p;
  *len = (int)total;
  return 0;
}

}  // namespace

static int load_names(Model *m, const char *title, const char *obj, const char *rhs, const char *rng,
                      const char *bnd, char **conNames, char **varNames, char **coneNames) {
  if (!m) return 2010;
  bool doCons = conNames && m->nCons != 0;
  bool doVars = varNames != nullptr;
  bool doCones = coneNames && m->nCones > 0;
  for (int i = 0; doCons && i < m->nCons; ++i)
    if (!conNames[i]) return 2010;
  for (int i = 0; doVars && i < m->nVars; ++i)
    if (!varNames[i]) return 2010;
  for (int i = 0; doCones && i < m->nCones; ++i)
    if (!coneNames[i]) return 2010;
  // Build every replacement first, then swap them in.
  char *s[5] = {};
  const char *src[5] = {title, obj, rhs, rng, bnd};
  char *cb = nullptr, *vb = nullptr, *kb = nullptr;
  int *co = nullptr, *vo = nullptr, *ko = nullptr;
  int cl = 0, vl = 0, kl = 0;
  int rc = 0;
  for (int k = 0; k < 5 && !rc; ++k) rc = vqi_strdup(&s[k], src[k]);
  if (!rc && doCons) rc = pack_names(conNames, m->nCons, m->nCons + 1, m->nConNameBufLen, 0, &cb, &co, &cl);
  if (!rc && doVars) rc = pack_names(varNames, m->nVars, m->nVars, m->nVarNameBufLen, 0, &vb, &vo, &vl);
  if (!rc && doCones) rc = pack_names(coneNames, m->nCones, m->nCones + 1, 0, 1, &kb, &ko, &kl);
  if (rc) {
    for (char *&p : s) vqi_free(&p);
    vqi_free(&cb);
    vqi_free(&co);
    vqi_free(&vb);
    vqi_free(&vo);
    vqi_free(&kb);
    vqi_free(&ko);
    return rc;
  }
  char **dst[5] = {&m->pszTitle, &m->pszObjName, &m->pszRhsName, &m->pszRngName, &m->pszBndName};
  for (int k = 0; k < 5; ++k) {
    if (!src[k]) continue;
    vqi_free(dst[k]);
    *dst[k] = s[k];
  }
  if (doCons) {
    vqi_free(&m->pszConNameBuf);
    vqi_free(&m->paiConNameOff);
    vqi_free(&m->paszConNames);
    m->pszConNameBuf = cb;
    m->paiConNameOff = co;
    m->nConNameBufLen = cl;
    vqi_free_con_hash(m);
  }
  if (doVars) {
    vqi_free(&m->pszVarNameBuf);
    vqi_free(&m->paiVarNameOff);
    vqi_free(&m->paszVarNames);
    m->pszVarNameBuf = vb;
    m->paiVarNameOff = vo;
    m->nVarNameBufLen = vl;
    vqi_free_var_hash(m);
  }
  if (doCones) {
    vqi_free(&m->pszConeNameBuf);
    vqi_free(&m->paiConeNameOff);
    vqi_free(&m->paszConeNames);
    m->pszConeNameBuf = kb;
    m->paiConeNameOff = ko;
    vqi_free_cone_hash(m);
  }
  return 0;
}

extern "C" VQ_API int VQloadNameData(pVQmodel model, char *pszTitle, char *pszObjName, char *pszRhsName,
                                     char *pszRngName, char *pszBndName, char **paszConNames,
                                     char **paszVarNames, char **paszConeNames) {
  return vqi_api_guard([&]() {
    return load_names(model, pszTitle, pszObjName, pszRhsName, pszRngName, pszBndName, paszConNames,
                      paszVarNames, paszConeNames);
  });
}
