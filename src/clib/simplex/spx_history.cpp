// Pivot history of a simplex instance: two fixed-size rings of recent
// iterations (pivots and progress checks) appended to by the iteration loops,
// and the frequency tests on them that detect cycling.
#include "clib/base/model.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"

void simhist_update(glp *g, simhist *ring) {
  if (!g || !ring || !ring->rec || ring->size <= 0) return;
  if (ring->kind == 1 && (g->pivj < 0 || (g->pivi < 0 && g->pivi != -1))) return;
  if (g->prtfg & 0x800)
    VQlogmod(g->model, g->prtfg, "\n%c%6d %8.0f : histop=%d (%d)", g->phasechr, g->nfact, g->iter,
             ring->top, ring->size);

  int next = ring->top + 1;
  if (next >= ring->size) {
    ring->nwrap += 1;
    ring->top = 0;
    if (ring->oldest == 0) ring->oldest = 1;
  } else {
    ring->top = next;
    if (ring->nwrap > 0 && next == ring->oldest) {
      ring->oldest += 1;
      if (ring->oldest >= ring->size) ring->oldest = 0;
    }
  }

  simhistrec &r = ring->rec[ring->top];
  r.it = g->iter;
  r.pivj = g->pivj;
  r.pivi = g->pivi;
  r.pivbas = g->pivjstat;
  r.vleave = (g->pivi != -1) ? g->vleave : g->pivj;
  r.nrat = g->nratcand;
  r.npinf = g->npinf;
  r.ndinf = g->ndinf;
  r.per = g->perturb;
  r.mrat = g->mrat;
  r.pivcolnrm = g->pivcolnrm;
  r.pivrdc = g->pivrdc;
  r.pobj = g->pobj;
  r.dobj = g->dobj;
  r.sumpinf = g->sumpinf;
  r.sumdinf = g->sumdinf;
  r.maxpinf = g->maxpinf;
  r.maxdinf = g->maxdinf;
  r.presid = g->presid;
  r.fiter = g->fiter;
  r.nloop = g->nloop;
  r.pivcoe = g->pivcoe;
  r.deg = static_cast<double>(g->toldeg);
  r.nintvio = g->nintvio;
  r.nrestart = g->nrestart;
  r.dynobjcnt = g->dynobjcnt;
}

int simhist_chkcyc(glp *g, simhist *ring, int start, int depth, int threshold, int kind) {
  if (!g || !ring || !ring->rec || ring->top == -1) return -1;
  if (static_cast<double>(ring->size) > g->iter) return -1;
  const int size = ring->size;
  if (start < 0 || start >= size) start = ring->top;
  if (depth < 0) depth = size - 1;
  if (threshold < 0) threshold = 20;
  const int key = (kind == 2) ? ring->rec[start].vleave : ring->rec[start].pivj;

  int hitsA = 0, hitsB = 0;
  int k = start;
  for (int visited = 0; visited <= depth; ++visited) {
    k = (k == 0) ? size - 1 : k - 1;
    const simhistrec &r = ring->rec[k];
    if (r.pivj == key) ++hitsA;
    if (r.vleave == key) ++hitsB;
    if (hitsA >= threshold || hitsB >= threshold) {
      VQlogmod(g->model, g->prtfg,
               "\n%c%6d %8.0f : WARNING: cycling of pivot %d detected, pvteps=%e, kcycle=%d, fiter=%d..",
               g->phasechr, g->nfact, g->iter, key, g->pvteps, g->kcycle, g->fiter);
      return key;
    }
  }
  return -1;
}

int simhist_search_pivj(glp *g, int count, int j) {
  if (!g) return 0;
  simhist *ring = g->simhist;
  if (!ring || !ring->rec || ring->top < 0) return 0;
  const int size = ring->size;
  if (count >= size) count = size - 10;
  if (count < 0) return 0;
  int hits = 0, k = ring->top;
  for (int visited = 0; visited <= count; ++visited) {
    if (ring->rec[k].pivj == j) ++hits;
    k = (k == 0) ? size - 1 : k - 1;
  }
  return hits;
}

void vqi_reset_seqcyc(glp *) {}
