// Matrix extraction: lmat copies of a model's constraint matrix that the
// solution methods work on instead of the model's own column storage (which
// keeps spare slots). The copies are read through the model's dimensions,
// its column getters and its column storage; small coefficients are dropped
// unless they are nonlinear entries.
#include "clib/base/model_extract.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/lmat.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"

namespace {

// Marks, for the entries of one column given by their rows, those that are
// nonlinear: one forward pass over both row lists, each in ascending order.
void mark_nonlinear(const int *rows, int len, const int *nlRows, int nNl, std::vector<char> &isNl) {
  isNl.assign((size_t)len, 0);
  int p = 0;
  for (int e = 0; e < len; ++e) {
    while (p < nNl && nlRows[p] < rows[e]) ++p;
    if (p < nNl && nlRows[p] == rows[e]) isNl[e] = 1;
  }
}

bool keep_entry(double v, double tol, int drop, bool nonlinear) {
  return std::fabs(v) > tol || (tol == 0.0 && drop == 0) || nonlinear;
}

}  // namespace

lmat *lmat_get_acol_model(Model *model, int xv, int xe, int f1, int fd, int *dropped, double tol) {
  if (dropped) *dropped = 0;
  int n = 0, m = 0, z = 0;
  if (VQgetDimensions(model, &n, &m, nullptr, &z, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
    return nullptr;
  if (n == 0) return nullptr;
  lmat *L = lmat_make(n, n + xv, z + xe);
  if (!L) return nullptr;
  std::vector<int> nl((size_t)m + 1);
  std::vector<char> isNl;
  int pos = 0;
  L->adjlist[0] = 0;
  for (int j = 0; j < n; ++j) {
    int len = 0;
    if (VQgetLPVariableDataj(model, j, nullptr, nullptr, nullptr, nullptr, &len, L->ind + pos, L->val + pos) ||
        pos + len > z + xe) {
      lmat_destroy(&L);
      return nullptr;
    }
    pos += len;
    L->adjlist[j + 1] = pos;
  }
  // Second pass in place: drop small linear entries.
  int out = 0;
  for (int j = 0; j < n; ++j) {
    const int beg = L->adjlist[j], end = L->adjlist[j + 1];
    int nNl = 0;
    VQgetNLPVariableDataj(model, j, &nNl, nullptr, nullptr);
    if (nNl > 0) {
      if ((size_t)nNl > nl.size()) nl.resize((size_t)nNl);
      VQgetNLPVariableDataj(model, j, &nNl, nl.data(), nullptr);
    }
    mark_nonlinear(L->ind + beg, end - beg, nl.data(), nNl, isNl);
    L->adjlist[j] = out;
    for (int e = beg; e < end; ++e) {
      double v = L->val[e];
      bool nonlinear = isNl[e - beg] != 0;
      if (!keep_entry(v, tol, fd, nonlinear)) {
        if (dropped) ++*dropped;
        continue;
      }
      if (nonlinear && f1 && std::fabs(v) <= tol) v = 1.0;
      L->ind[out] = L->ind[e];
      L->val[out] = v;
      ++out;
    }
  }
  L->adjlist[n] = out;
  return L;
}

lmat *lmat_get_arow_model(Model *model, int xv, int xe, int fv, int fd, double tol) {
  int n = 0, m = 0, z = 0, nlnz = 0;
  if (VQgetDimensions(model, &n, &m, nullptr, &z, nullptr, nullptr, &nlnz, nullptr, nullptr, nullptr, nullptr))
    return nullptr;
  lmat *L = fv ? lmat_make(m, m + xv, z + xe) : lmat_make_novals(m, m + xv, z + xe);
  if (!L) return nullptr;
  const Model *M = model;
  std::vector<int> cnt((size_t)m + 1, 0), nl((size_t)m + 1);
  std::vector<char> isNl;
  for (int j = 0; j < n; ++j) {
    const int beg = M->paiAcols[j], len = M->panAcols ? M->panAcols[j] : M->paiAcols[j + 1] - beg;
    for (int e = beg; e < beg + len; ++e) ++cnt[M->paiArows[e]];
  }
  L->adjlist[0] = 0;
  for (int i = 0; i < m; ++i) L->adjlist[i + 1] = L->adjlist[i] + cnt[i];
  if (L->adjlist[m] > z + xe) {
    lmat_destroy(&L);
    return nullptr;
  }
  std::fill(cnt.begin(), cnt.end(), 0);
  bool anyDropped = false;
  for (int j = 0; j < n; ++j) {
    const int beg = M->paiAcols[j], len = M->panAcols ? M->panAcols[j] : M->paiAcols[j + 1] - beg;
    int nNl = 0;
    if (nlnz > 0) {
      VQgetNLPVariableDataj(model, j, &nNl, nullptr, nullptr);
      if ((size_t)nNl > nl.size()) nl.resize((size_t)nNl);
      if (nNl > 0) VQgetNLPVariableDataj(model, j, &nNl, nl.data(), nullptr);
    }
    mark_nonlinear(M->paiArows + beg, len, nl.data(), nNl, isNl);
    for (int e = beg; e < beg + len; ++e) {
      const double v = M->padAcoef[e];
      const bool keep = nlnz > 0 ? keep_entry(v, tol, fd, isNl[e - beg] != 0) : (std::fabs(v) > tol || fd == 0);
      if (!keep) {
        anyDropped = true;
        continue;
      }
      const int i = M->paiArows[e];
      const int at = L->adjlist[i] + cnt[i]++;
      L->ind[at] = j;
      if (fv) L->val[at] = v;
    }
  }
  if (anyDropped) {
    int w = 0;
    for (int i = 0; i < m; ++i) {
      const int beg = L->adjlist[i];
      if (beg != w)
        for (int k = 0; k < cnt[i]; ++k) {
          L->ind[w + k] = L->ind[beg + k];
          if (fv) L->val[w + k] = L->val[beg + k];
        }
      L->adjlist[i] = w;
      w += cnt[i];
    }
    L->adjlist[m] = w;
  }
  return L;
}

lmat *lmat_get_arow_model_nlp(Model *model, int fv) {
  int n = 0, m = 0, z = 0;
  if (VQgetDimensions(model, &n, &m, nullptr, &z, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
    return nullptr;
  if (m == 0) return nullptr;
  lmat *L = fv ? lmat_make(m, m, z) : lmat_make_novals(m, m, z);
  if (!L) return nullptr;
  std::vector<int> cnt((size_t)m + 1, 0), rows((size_t)m + 1);
  int largest = 0;
  for (int j = 0; j < n; ++j) {
    int nNl = 0;
    VQgetNLPVariableDataj(model, j, &nNl, nullptr, nullptr);
    if (nNl > largest) largest = nNl;
    if (nNl <= 0) continue;
    if ((size_t)nNl > rows.size()) rows.resize((size_t)nNl);
    VQgetNLPVariableDataj(model, j, &nNl, rows.data(), nullptr);
    for (int k = 0; k < nNl; ++k) ++cnt[rows[k]];
  }
  L->adjlist[0] = 0;
  for (int i = 0; i < m; ++i) L->adjlist[i + 1] = L->adjlist[i] + cnt[i];
  std::fill(cnt.begin(), cnt.end(), 0);
  std::vector<double> vals((size_t)largest + 1);
  for (int j = 0; j < n; ++j) {
    int nNl = 0;
    VQgetNLPVariableDataj(model, j, &nNl, nullptr, nullptr);
    if (nNl <= 0) continue;
    VQgetNLPVariableDataj(model, j, &nNl, rows.data(), vals.data());
    for (int k = 0; k < nNl; ++k) {
      const int i = rows[k];
      const int at = L->adjlist[i] + cnt[i]++;
      L->ind[at] = j;
      if (fv) L->val[at] = vals[k];
    }
  }
  return L;
}
