// Matrix data rebuilt from parsed instruction lists: the ordering and merging
// of quadratic terms for the quadratic-data loader, the sparsity pattern of
// the nonlinear part for the NLP-data loader, and the transpositions of the
// extracted linear entries from row order into column order.
#include <initializer_list>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "clib/base/model_internal.h"
#include "clib/nlp/loadnlp.h"

int qc_eliminate_dup_element(int bound, int row, int count, const int *var1, const int *var2, const double *vals,
                             int *outCount, int *outRow, int *outVar1, int *outVar2, double *outVal) {
  (void)bound;
  struct Term {
    int lo, hi;
    double v;
  };
  std::vector<Term> t((size_t)count);
  for (int k = 0; k < count; ++k)
    t[k] = {std::min(var1[k], var2[k]), std::max(var1[k], var2[k]), vals[k]};
  std::stable_sort(t.begin(), t.end(),
                   [](const Term &a, const Term &b) { return a.lo != b.lo ? a.lo < b.lo : a.hi < b.hi; });
  int out = *outCount;
  for (size_t k = 0; k < t.size();) {
    size_t e = k + 1;
    double v = t[k].v;
    while (e < t.size() && t[e].lo == t[k].lo && t[e].hi == t[k].hi) v += t[e++].v;
    outRow[out] = row;
    outVar1[out] = t[k].lo;
    outVar2[out] = t[k].hi;
    outVal[out] = v;
    ++out;
    k = e;
  }
  *outCount = out;
  return 0;
}

int sort_qc_maxtrix(int *count, int *rows, int *var1, int *var2, double *vals) {
  const int n = *count;
  if (n <= 0) return 0;
  int maxRow = -1, maxVar = 0;
  for (int k = 0; k < n; ++k) {
    maxRow = std::max(maxRow, rows[k]);
    maxVar = std::max(maxVar, std::max(var1[k], var2[k]));
  }
  // Counting sort by bucket row + 1 (objective first), stable inside a row.
  std::vector<int> start((size_t)maxRow + 3, 0);
  for (int k = 0; k < n; ++k) start[(size_t)rows[k] + 2]++;
  for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
  std::vector<int> v1((size_t)n), v2((size_t)n);
  std::vector<double> vv((size_t)n);
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (int k = 0; k < n; ++k) {
    int p = fill[(size_t)rows[k] + 1]++;
    v1[p] = var1[k], v2[p] = var2[k], vv[p] = vals[k];
  }
  *count = 0;
  for (size_t b = 0; b + 1 < start.size(); ++b) {
    const int from = start[b], to = start[b + 1];
    if (from == to) continue;
    qc_eliminate_dup_element(maxVar + 1, (int)b - 1, to - from, v1.data() + from, v2.data() + from, vv.data() + from,
                             count, rows, var1, var2, vals);
  }
  return 0;
}

int AllocNLM(InstructionList *il) {
  const int n = il->varTable.nVars;
  for (IntArray *a : {&il->nlmColStart, &il->nlmRow, &il->nlmColLen, &il->nlmObjVar}) ia_free(a);
  if (ia_reserve(&il->nlmColStart, (int64_t)n + 1) || ia_reserve(&il->nlmRow, std::max(1, il->nNlEntries)) ||
      ia_reserve(&il->nlmColLen, (int64_t)n + 1) || ia_reserve(&il->nlmObjVar, std::max(1, il->nNlObjVars)))
    return 2001;
  return 0;
}

// Fills the nonlinear structure from the column-wise entries. Columns are
// given plain starts (the model-store loader takes starts and lengths).
void GenNLMod(InstructionList *il) {
  const int n = il->varTable.nVars;
  const int *os = il->objColStart.data, *cs = il->conColStart.data;
  int q = 0;
  for (int j = 0; j < n; ++j)
    if (os[j + 1] - os[j] == 1 && il->objLinNonlin.data[os[j]]) il->nlmObjVar.data[q++] = j;
  il->nNlObjVars = q;
  int e = 0;
  for (int j = 0; j < n; ++j) {
    il->nlmColStart.data[j] = e;
    il->nlmColLen.data[j] = 0;
    for (int p = cs[j]; p < cs[j + 1]; ++p)
      if (il->conLinNonlin.data[p]) {
        il->nlmRow.data[e++] = il->conLinRow.data[p];
        il->nlmColLen.data[j]++;
      }
  }
  il->nlmColStart.data[n] = e;
  il->nNlEntries = e;
}

void FreeNLM(InstructionList *il) {
  if (!il) return;
  for (IntArray *a : {&il->nlmColStart, &il->nlmRow, &il->nlmColLen, &il->nlmObjVar}) ia_free(a);
}

int VQTransM_r(int nCols, int nRows, const int *rowCount, int *flags, int *colStart, int *idx, double *vals,
               int nEntries) {
  std::vector<int> r((size_t)std::max(nEntries, 1)), f((size_t)std::max(nEntries, 1));
  std::vector<double> v((size_t)std::max(nEntries, 1));
  for (int j = 0; j <= nCols; ++j) colStart[j] = 0;
  for (int k = 0; k < nEntries; ++k) colStart[idx[k] + 1]++;
  for (int j = 0; j < nCols; ++j) colStart[j + 1] += colStart[j];
  std::vector<int> fill(colStart, colStart + nCols + 1);
  int k = 0;
  for (int i = 0; i < nRows; ++i)
    for (int c = 0; c < rowCount[i]; ++c, ++k) {
      const int p = fill[idx[k]]++;
      r[p] = i, f[p] = flags[k], v[p] = vals[k];
    }
  std::copy(r.begin(), r.begin() + nEntries, idx);
  std::copy(f.begin(), f.begin() + nEntries, flags);
  std::copy(v.begin(), v.begin() + nEntries, vals);
  return 0;
}

int VQCCS2CRS_0(int m, int n, const int *colStart, const int *colLen, const int *rowIdx, const double *vals,
                int *rowStart, int *colIdx, double *outVals) {
  if (!colStart || !rowIdx || !rowStart) return 2010;
  for (int i = 0; i <= m; ++i) rowStart[i] = 0;
  auto len = [&](int j) { return colLen ? colLen[j] : colStart[j + 1] - colStart[j]; };
  for (int j = 0; j < n; ++j)
    for (int p = colStart[j]; p < colStart[j] + len(j); ++p) rowStart[rowIdx[p] + 1]++;
  for (int i = 0; i < m; ++i) rowStart[i + 1] += rowStart[i];
  std::vector<int> fill(rowStart, rowStart + m + 1);
  for (int j = 0; j < n; ++j)
    for (int p = colStart[j]; p < colStart[j] + len(j); ++p) {
      const int q = fill[rowIdx[p]]++;
      colIdx[q] = j;
      if (outVals && vals) outVals[q] = vals[p];
    }
  return 0;
}
