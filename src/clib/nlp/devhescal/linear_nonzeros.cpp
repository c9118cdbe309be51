// The linear nonzeros of each row of a nonlinear model, as singly linked
// lists over the model's objective and column-ordered matrix: the
// derivative code assigns a row's linear coefficients from them without
// scanning the matrix.
#include "clib/nlp/devhescal/linear_nonzeros.h"

#include <algorithm>

#include "clib/base/model.h"
#include "clib/nlp/instruction_list.h"
#include "clib/nlp/loadnlp.h"

int SetupLNNZInfo(Model *m) {
  InstructionList *il = m->instrList;
  if (!il || il->nNlObjVars + il->nNlEntries <= 0) return 0;
  const int n = m->nVars, nc = m->nCons;
  int64_t store = 0;
  if (m->paiAcols && m->panAcols)
    for (int j = 0; j < n; ++j) store = std::max<int64_t>(store, (int64_t)m->paiAcols[j] + m->panAcols[j]);
  const int64_t len = (int64_t)n + store;
  if (len > 0x7ffffff0) return 2001;
  if (ia_reserve(&il->lnzRowStart, (int64_t)nc + 1) || ia_reserve(&il->lnzNext, std::max<int64_t>(len, 1)) ||
      ia_reserve(&il->lnzPos, std::max<int64_t>(len, 1)))
    return 2001;
  int *head = il->lnzRowStart.data, *next = il->lnzNext.data, *col = il->lnzPos.data;
  std::fill(head, head + nc + 1, 0);
  // A coefficient that is not a number counts as a nonzero.
  auto nonzero = [](double v) { return !(v == 0.0); };
  for (int i = 0; i < n; ++i)
    if (m->padC && nonzero(m->padC[i])) {
      col[i] = i;
      next[i] = head[0];
      head[0] = i + 1;
    }
  for (int j = 0; j < n && store > 0; ++j) {
    const int beg = m->paiAcols[j], end = beg + m->panAcols[j];
    for (int k = beg; k < end; ++k) {
      const int r = m->paiArows[k];
      if (r < 0 || r >= nc || !nonzero(m->padAcoef[k])) continue;
      col[n + k] = j;
      next[n + k] = head[r + 1];
      head[r + 1] = k + 1;
    }
  }
  il->lnzRowStart.count = nc + 1;
  il->lnzNext.count = il->lnzPos.count = (int)len;
  return 0;
}

int load_row_linear_coefs(const Model *m, int list, int row, double *grad) {
  const InstructionList *il = m->instrList;
  if (!grad) return 0;
  if (!il || !il->lnzRowStart.data || il->lnzRowStart.count != m->nCons + 1) return 2015;
  const int n = m->nVars;
  const int *head = il->lnzRowStart.data, *next = il->lnzNext.data, *col = il->lnzPos.data;
  if (list == 0) {
    if (row != 0) return 2015;
    for (int e = head[0]; e > 0; e = next[e - 1]) grad[e - 1] = m->padC[e - 1];
    return 0;
  }
  if (row < 0 || row >= m->nCons) return 2015;
  for (int e = head[row + 1]; e > 0; e = next[n + e - 1]) {
    const int k = e - 1;
    if (m->paiArows[k] != row) return 2015;
    grad[col[n + k]] = m->padAcoef[k];
  }
  return 0;
}
