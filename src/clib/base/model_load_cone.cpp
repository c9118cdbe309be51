// Loading cones and positive-semidefinite blocks into a model, and writing
// the semidefinite data as C source text (used by the stochastic model's
// source writer). Each loader checks its whole input first, builds the new
// arrays and only then replaces the model's data, so a refused call leaves
// the model as it was.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "clib/base/model_nonlinear.h"
#include "clib/base/vq_internal.h"
#include "clib/simplex/model_stats.h"

namespace {

int load_cones(Model *m, int nCone, const char *types, const double *alpha, const int *beg, const int *cols) {
  if (nCone == 0) return 0;
  if (!m) return 2010;
  if (m->nNLPnnz + m->nNLPobj > 0) return 2030;
  int64_t total = 0;
  int rc = vqi_check_cones(m, nCone, types, alpha, beg, cols, nullptr, &total);
  if (rc) return rc;
  // Build the new arrays; the model changes only once all of them exist.
  char *t = nullptr, *cm = nullptr;
  double *al = nullptr;
  int *cb = nullptr, *cs = nullptr, *cc = nullptr;
  const int vcap = m->nVarsAlloc > 0 ? m->nVarsAlloc : 1;
  if (vqi_new(&t, (int64_t)nCone + 1) || vqi_new(&al, nCone) || vqi_new(&cb, (int64_t)nCone + 1) ||
      vqi_new(&cs, nCone) || vqi_new(&cc, total > 0 ? total : 1) || vqi_new(&cm, vcap)) {
    vqi_free(&t);
    vqi_free(&al);
    vqi_free(&cb);
    vqi_free(&cs);
    vqi_free(&cc);
    vqi_free(&cm);
    return 2001;
  }
  memcpy(t, types, (size_t)nCone);
  if (alpha) memcpy(al, alpha, sizeof(double) * (size_t)nCone);
  int run = 0;
  for (int k = 0; k < nCone; ++k) {
    int n = beg[k + 1] - beg[k];
    cb[k] = run;
    cs[k] = n;
    memcpy(cc + run, cols + beg[k], sizeof(int) * (size_t)n);
    run += n;
  }
  cb[nCone] = run;
  for (int64_t p = 0; p < run; ++p) cm[cc[p]] = 1;
  vqi_free_cone_data(m);
  m->pszConeTypes = t;
  m->padConeAlpha = al;
  m->paiConebegcone = cb;
  m->paiConeSize = cs;
  m->paiConecols = cc;
  m->pachConeMark = cm;
  m->nCones = nCone;
  m->nConeNnz = m->nConeNnzAlloc = run;
  m->nConeExtra = 0;
  nlchg::stale_reset(m);
  return VQI_LoadQCPStats(m);
}

int load_posd(Model *m, int nPOSD, const int *dim, const int *beg, const int *rowndx, const int *colndx,
              const int *varndx) {
  if (nPOSD == 0) return 0;
  if (!m || !dim || !beg || !rowndx || !colndx || !varndx) return 2010;
  if (nPOSD < 0) return 2012;
  std::vector<char> used((size_t)(m->nVars > 0 ? m->nVars : 1), 0);
  for (int k = 0; k < nPOSD; ++k) {
    int d = dim[k];
    if (d < 0 || (int64_t)d * (d + 1) / 2 > 0x7ffffff0) return 2012;
    if (beg[k] < 0 || beg[k + 1] < beg[k]) return 2012;
    for (int e = beg[k]; e < beg[k + 1]; ++e) {
      int r = rowndx[e], c = colndx[e], v = varndx[e];
      if (c < 0 || c > r || r >= d || v < 0 || v >= m->nVars) return 2012;
      if (used[v]) return 2032;
      used[v] = 1;
    }
  }
  POSDBlock *blocks = nullptr;
  if (vqi_new(&blocks, nPOSD)) return 2001;
  for (int k = 0; k < nPOSD; ++k) {
    POSDBlock &b = blocks[k];
    int d = dim[k];
    b.marker = -1;
    b.dim = d;
    b.nTri = (int)(((int64_t)d + (int64_t)d * d) / 2);
    b.nEntries = beg[k + 1] - beg[k];
    if (vqi_new(&b.paiTriVar, b.nTri > 0 ? b.nTri : 1, false)) {
      for (int i = 0; i < k; ++i) vqi_free(&blocks[i].paiTriVar);
      vqi_free(&blocks);
      return 2001;
    }
    for (int i = 0; i < (b.nTri > 0 ? b.nTri : 1); ++i) b.paiTriVar[i] = -1;
    for (int e = beg[k]; e < beg[k + 1]; ++e) {
      int r = rowndx[e];
      b.paiTriVar[(int64_t)r * (r + 1) / 2 + colndx[e]] = varndx[e];
    }
  }
  vqi_free_posd_data(m);
  m->pPOSDBlocks = blocks;
  m->nPOSD = m->nPOSDAlloc = nPOSD;
  int rc = nlchg::stale_reset(m);
  VQI_LoadPOSDStats(m);
  return rc;
}

// Writes a list of ints as " %d," with a line break about every twentieth.
void write_list(FILE *f, const char *head, const std::vector<int> &v, const char *tail, int last) {
  fputs(head, f);
  for (size_t i = 0; i < v.size(); ++i) {
    fprintf(f, " %d,", v[i]);
    if (i % 20 == 19) fputs("\n", f);
  }
  fprintf(f, tail, last);
}

}  // namespace

int vqi_cone_size_rule(char type, int64_t n) {
  switch (type) {
    case 'Q':
      return n >= 1 ? 0 : 2050;
    case 'R':
      return n >= 2 ? 0 : 2050;
    case 'E':
    case 'P':
      return n == 3 ? 0 : 2050;
    default:
      return 2004;
  }
}

int vqi_check_cones(const Model *m, int nCone, const char *types, const double *alpha, const int *beg,
                    const int *cols, const char *taken, int64_t *total) {
  if (!types || !beg || !cols) return 2010;
  if (nCone < 0 || beg[0] < 0) return 2012;
  // Marks of our own: the model's marks change only once the cones are in.
  std::vector<char> mark((size_t)(m->nVars > 0 ? m->nVars : 1), 0);
  *total = 0;
  for (int k = 0; k < nCone; ++k) {
    const int64_t n = (int64_t)beg[k + 1] - beg[k];
    int rc = vqi_cone_size_rule(types[k], n);
    if (rc) return rc;
    if (types[k] == 'P' && (!alpha || std::isnan(alpha[k]))) return 2004;
    for (int p = beg[k]; p < beg[k + 1]; ++p) {
      const int j = cols[p];
      if (j < 0 || j >= m->nVars || mark[j] || (taken && taken[j])) return 2049;
      mark[j] = 1;
    }
    *total += n;
  }
  if (alpha && vqi_has_nan(alpha, nCone)) return 2025;
  return 0;
}

int VQI_writePOSDDataSrc(Model *m, const char *path, const char *mode) {
  if (!m || m->nPOSD <= 0 || !m->pPOSDBlocks) return 2010;
  FILE *f = stdout;
  if (path) {
    f = fopen(path, mode ? mode : "wt");
    if (!f) return 2002;
  }
  std::vector<int> dims, begs, rows, cols, vars;
  int run = 0;
  for (int k = 0; k < m->nPOSD; ++k) {
    const POSDBlock &b = m->pPOSDBlocks[k];
    dims.push_back(b.dim);
    begs.push_back(run);
    for (int r = 0; r < b.dim; ++r) {
      for (int c = 0; c <= r; ++c) {
        int v = b.paiTriVar[(int64_t)r * (r + 1) / 2 + c];
        if (v < 0) continue;
        rows.push_back(r);
        cols.push_back(c);
        vars.push_back(v);
        ++run;
      }
    }
  }
  fputs("\n\n{ // begin POSD data\n", f);
  fprintf(f, "\nint nPOSD = %d;", m->nPOSD);
  write_list(f, "\nint paiPOSDdim[] = {\n", dims, "\n %d};", -1);
  write_list(f, "\nint paiPOSDbeg[] = {\n", begs, "\n %d };", run);
  write_list(f, "\nint paiPOSDrowndx[] = {\n", rows, "\n %d };", -1);
  write_list(f, "\nint paiPOSDcolndx[] = {\n", cols, "\n %d };", -1);
  write_list(f, "\nint paiPOSDvarndx[] = {\n", vars, "\n %d };", -1);
  fputs("\n} // end POSD data\n\n\n", f);
  if (path) fclose(f);
  else fflush(f);
  return 0;
}

extern "C" {

VQ_API int VQloadConeData(pVQmodel model, int nCone, char *pszConeTypes, double *padConeAlpha, int *paiConebegcone,
                          int *paiConecols) {
  return vqi_api_guard(
      [&]() { return load_cones(model, nCone, pszConeTypes, padConeAlpha, paiConebegcone, paiConecols); });
}

VQ_API int VQloadPOSDData(pVQmodel model, int nPOSD, int *paiPOSDdim, int *paiPOSDbeg, int *paiPOSDrowndx,
                          int *paiPOSDcolndx, int *paiPOSDvarndx) {
  return vqi_api_guard([&]() {
    return load_posd(model, nPOSD, paiPOSDdim, paiPOSDbeg, paiPOSDrowndx, paiPOSDcolndx, paiPOSDvarndx);
  });
}

}  // extern "C"
