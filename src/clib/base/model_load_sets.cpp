// Loading set constraints (SOS sets of type 1, 2 and 3 and cardinality
// sets) and all-different constraints into a model. Both loaders check their
// whole input first and change the model only once it is accepted.
#include <cstring>
#include <vector>

#include "clib/base/model_nonlinear.h"
#include "clib/base/vq_internal.h"
#include "clib/nlp/instruction_list.h"
#include "clib/simplex/model_stats.h"

namespace {

int load_sets(Model *m, int nSets, const char *types, const int *card, const int *beg, const int *cols) {
  if (nSets == 0) return 0;
  if (!m) return 2010;
  if (m->nSETS > 0) return 2030;
  int64_t total = 0;
  bool anyCard = false;
  int rc = vqi_check_sets(m, nSets, types, card, beg, cols, &total, &anyCard);
  if (rc) return rc;
  if (total > 0x7ffffff0) return 2001;
  char *t = nullptr;
  int *sb = nullptr, *sc = nullptr, *off = nullptr, *sm = nullptr, *cn = nullptr;
  if (vqi_new(&t, (int64_t)nSets + 1) || vqi_new(&sb, (int64_t)nSets + 1) || vqi_new(&sc, nSets) ||
      vqi_new(&off, nSets) || vqi_new(&sm, total > 0 ? total : 1) || (anyCard && vqi_new(&cn, nSets))) {
    vqi_free(&t);
    vqi_free(&sb);
    vqi_free(&sc);
    vqi_free(&off);
    vqi_free(&sm);
    vqi_free(&cn);
    return 2001;
  }
  memcpy(t, types, (size_t)nSets);
  if (cn) memcpy(cn, card, sizeof(int) * (size_t)nSets);
  int run = 0;
  for (int s = 0; s < nSets; ++s) {
    int n = beg[s + 1] - beg[s];
    sb[s] = run;
    sc[s] = n;
    if (n) memcpy(sm + run, cols + beg[s], sizeof(int) * (size_t)n);
    run += n;
  }
  sb[nSets] = run;
  vqi_free_sets_data(m);
  m->pszSETStype = t;
  m->paiCARDnum = cn;
  m->paiSETSbegcol = sb;
  m->panSETScnt = sc;
  m->paiSETSoff = off;
  m->paiSETScols = sm;
  m->nSETS = m->nSETSAlloc = nSets;
  m->nSETSnnz = m->nSETSnnzAlloc = run;
  nlchg::stale_reset(m);
  return VQI_LoadSETStats(m, 0, 0);
}

int load_alldiff(Model *m, int count, const int *sizes, const int *lower, const int *upper, const int *starts,
                 const int *members) {
  if (!m) return 2010;
  if (count > 0 && (!sizes || !lower || !upper || !starts || !members)) return 2010;
  if (count < 0) return 2012;
  for (int i = 0; i < count; ++i) {
    if (sizes[i] < 0 || starts[i] < 0) return 2012;
    for (int k = starts[i]; k < starts[i] + sizes[i]; ++k)
      if (members[k] < 0 || members[k] >= m->nVars) return 2012;
  }
  // Accepted: build the records, then change types and bounds.
  ALLDIFFCon *cons = nullptr;
  if (vqi_new(&cons, count)) return 2001;
  auto drop = [&](int upto) {
    for (int i = 0; i < upto; ++i) vqi_free(&cons[i].paiVars);
    vqi_free(&cons);
  };
  for (int i = 0; i < count; ++i) {
    ALLDIFFCon &c = cons[i];
    c.marker = -1;
    c.n = sizes[i];
    c.lower = lower[i];
    c.upper = upper[i];
    if (vqi_new(&c.paiVars, c.n > 0 ? c.n : 1, false)) {
      drop(i);
      return 2001;
    }
    if (c.n) memcpy(c.paiVars, members + starts[i], sizeof(int) * (size_t)c.n);
  }
  if (!m->pszVarTypes && count > 0) {
    const int cap = m->nVarsAlloc > 0 ? m->nVarsAlloc : 1;
    if (vqi_new(&m->pszVarTypes, cap, false)) {
      drop(count);
      return 2001;
    }
    memset(m->pszVarTypes, 'C', (size_t)cap);
  }
  vqi_free_alldiff_data(m);
  m->pALLDIFFCons = cons;
  m->nALLDIFF = m->nALLDIFFAlloc = count;
  InstructionList *il = m->nInstrLoaded ? m->instrList : nullptr;
  for (int i = 0; i < count; ++i) {
    const ALLDIFFCon &c = cons[i];
    const double lo = c.lower, up = c.upper;
    for (int k = 0; k < c.n; ++k) {
      int v = c.paiVars[k];
      if (m->pszVarTypes[v] == 'C') m->pszVarTypes[v] = 'I';
      if (m->padL[v] < lo) m->padL[v] = lo;
      if (m->padU[v] > up) m->padU[v] = up;
      if (il && v < il->varTable.nVars) {
        if (il->varTable.varType && il->varTable.varType[v] == 'C') il->varTable.varType[v] = 'I';
        if (il->varTable.lower && il->varTable.lower[v] < lo) il->varTable.lower[v] = lo;
        if (il->varTable.upper && il->varTable.upper[v] > up) il->varTable.upper[v] = up;
      }
    }
  }
  int rc = nlchg::stale_reset(m);
  VQI_LoadIntStats(m);
  VQI_LoadALLDIFFStats(m);
  return rc;
}

}  // namespace

int vqi_set_size_rule(int code, int64_t n) {
  switch (code) {
    case 1:
    case 3:
      return n >= 1 ? 0 : 2050;
    case 2:
      return n >= 2 ? 0 : 2050;
    case 4:
      return n >= 0 ? 0 : 2050;
    default:
      return 2004;
  }
}

int vqi_check_sets(const Model *m, int nSets, const char *types, const int *card, const int *beg, const int *cols,
                   int64_t *total, bool *anyCard) {
  if (!types || !beg || !cols) return 2010;
  if (nSets < 0 || beg[0] < 0) return 2012;
  std::vector<int> seen((size_t)(m->nVars > 0 ? m->nVars : 1), -1);
  *total = 0;
  *anyCard = false;
  for (int s = 0; s < nSets; ++s) {
    if (types[s] == 4) {
      if (!card) return 2010;
      if (card[s] < 0) return 2047;
      *anyCard = true;
    }
    const int64_t n = (int64_t)beg[s + 1] - beg[s];
    int rc = vqi_set_size_rule(types[s], n);
    if (rc) return rc;
    for (int p = beg[s]; p < beg[s + 1]; ++p) {
      const int j = cols[p];
      if (j < 0 || j >= m->nVars || seen[j] == s) return 2049;
      seen[j] = s;
    }
    *total += n;
  }
  return 0;
}

extern "C" {

VQ_API int VQloadSETSData(pVQmodel model, int nSETS, char *pszSETStype, int *paiCARDnum, int *paiSETSbegcol,
                          int *paiSETScols) {
  return vqi_api_guard(
      [&]() { return load_sets(model, nSETS, pszSETStype, paiCARDnum, paiSETSbegcol, paiSETScols); });
}

VQ_API int VQloadALLDIFFData(pVQmodel model, int nALLDIFF, int *paiAlldiffDim, int *paiAlldiffL, int *paiAlldiffU,
                             int *paiAlldiffBeg, int *paiAlldiffVar) {
  return vqi_api_guard([&]() {
    return load_alldiff(model, nALLDIFF, paiAlldiffDim, paiAlldiffL, paiAlldiffU, paiAlldiffBeg, paiAlldiffVar);
  });
}

}  // extern "C"
