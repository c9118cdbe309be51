// Ranged rows: a ranged row keeps its range value R in the model's padR.
// Solvers know only the row types E, G, L and N, so VQincorporateRanges
// rewrites each ranged row as an equality with one bounded slack column of
// its own (added through VQaddVariables, the row types changed through
// VQmodifyConstraintType); VQgetRangeData returns the stored range values.
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_ranges.h"
#include "clib/simplex/model_stats.h"
#include "clib/base/vq_internal.h"

namespace {

bool is_ranged(const Model *m, int i, const int *flags) {
  char t = m->pszConTypes ? m->pszConTypes[i] : 'N';
  // An N row carries no restriction: a slack would turn it into an equality.
  if (t == 'N' || t == 'n') return false;
  double r = m->padR ? m->padR[i] : 0.0;
  if (r != 0.0 || std::isnan(r)) return true;
  return flags && flags[i] && t != 'E';
}

int incorporate(Model *m, const int *flags) {
  std::vector<int> rows;
  for (int i = 0; i < m->nCons; ++i)
    if (is_ranged(m, i, flags)) rows.push_back(i);
  const int k = (int)rows.size();
  if (m->stats) m->stats->ncon_r = k;
  if (k == 0) return 0;

  std::vector<std::string> names(k);
  std::vector<char *> namePtrs(k);
  std::vector<int> beg(k + 1), len(k, 1), arows(k);
  std::vector<double> coef(k), lo(k, 0.0), up(k);
  std::vector<int> changeRows;
  std::vector<char> changeTypes;
  for (int c = 0; c < k; ++c) {
    int i = rows[c];
    char buf[32];
    snprintf(buf, sizeof buf, "slk%05d", c);
    names[c] = buf;
    namePtrs[c] = names[c].data();
    beg[c] = c;
    arows[c] = i;
    double r = m->padR ? m->padR[i] : 0.0;
    char t = m->pszConTypes[i];
    if (t == 'E') {
      if (r > 0) coef[c] = -1.0, up[c] = r;
      else coef[c] = 1.0, up[c] = -r;
    } else if (t == 'L') {
      coef[c] = 1.0, up[c] = std::fabs(r);
    } else {  // G
      coef[c] = -1.0, up[c] = std::fabs(r);
    }
    if (t != 'E') {
      changeRows.push_back(i);
      changeTypes.push_back('E');
    }
  }
  beg[k] = k;
  int rc = VQaddVariables(m, k, nullptr, namePtrs.data(), beg.data(), len.data(), coef.data(), arows.data(),
                          nullptr, lo.data(), up.data());
  if (rc) return rc;
  if (changeRows.empty()) return 0;
  return VQmodifyConstraintType(m, (int)changeRows.size(), changeRows.data(), changeTypes.data());
}

}  // namespace

int VQincorporateRanges(Model *m, const int *flags) {
  if (!m) return 2010;
  if (m->nCons > 0 && !m->pszConTypes) return 2009;
  try {
    return incorporate(m, flags);
  } catch (const std::bad_alloc &) {
    return 2001;
  }
}

extern "C" VQ_API int VQgetRangeData(pVQmodel model, double *padR) try {
  if (!model) return 2010;
  if (model->nStatus == VQ_STATUS_UNLOADED || model->nCallbackMark < 0 || model->nAvailable || !model->padR)
    return 2009;
  if (padR && model->nCons > 0) memcpy(padR, model->padR, sizeof(double) * (size_t)model->nCons);
  return 0;
} VQI_API_CATCH(int)
