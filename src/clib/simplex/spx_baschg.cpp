// Direct basis exchange of a simplex instance without a pivot: an entering
// variable takes the basis position of a leaving one, which receives a
// nonbasic status. Used by the slack basis with a kept objective row and by
// the objective-row machinery.
#include "clib/simplex/simplex.h"

int vqi_spx_baschg(glp *g, int in, int out, int status, int *pos) {
  if (!g) return 2010;
  const int nt = g->n + g->m;
  if (in < 0 || in >= nt || out < 0 || out >= nt) return 2049;
  const int p = g->bpos[out];
  if (p < 0 || p >= g->m) return 2043;
  if (g->bpos[in] >= 0 && g->bpos[in] < g->m) return 2043;
  if (status < -4 || status > -1) return 2025;
  if (g->bhead[p] != out) return 2044;
  g->bhead[p] = in;
  g->bpos[in] = p;
  int st = status;
  if (out < g->n) {
    const bool lofin = g->lo[out] > -g->inf, upfin = g->up[out] < g->inf;
    if (!lofin && !upfin) st = BAS_FREE;
    else if (st == BAS_UPPER && !upfin && lofin) st = BAS_LOWER;
  } else {
    st = BAS_LOWER;
  }
  g->bpos[out] = st;
  g->vleavestat = st;
  if (pos) *pos = p;
  if (g->usedual) reset_nnb(g);
  else if (g->rowkind) g->rowkind[p] = 'N';
  g->stat = XSTAT_CONT;
  return 0;
}
