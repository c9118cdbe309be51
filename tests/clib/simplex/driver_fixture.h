// A small simplex instance built by hand for the driver tests: dense matrix
// in, column pools, bounds, costs and basis arrays out, owned by the fixture.
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

#include "clib/simplex/simplex.h"

struct MiniGlp {
  glp *g = nullptr;
  std::vector<void *> owned;

  template <class T>
  T *alloc(size_t n) {
    void *p = std::calloc(n ? n : 1, sizeof(T));
    owned.push_back(p);
    return static_cast<T *>(p);
  }

  // a: m x n row-major; slacks get +1 ('L'), -1 ('G') entries.
  MiniGlp(int m, int n, const std::vector<double> &a, const std::vector<double> &cost,
          const std::vector<double> &rhs, const std::vector<double> &lo,
          const std::vector<double> &up, const char *rowtypes = nullptr, int ringsize = 0) {
    g = static_cast<glp *>(std::calloc(1, sizeof(glp)));
    const int nt = n + m;
    g->m = m;
    g->n = n;
    g->inf = 1e30;
    g->reps = g->reps0 = 1e-7;
    g->ceps = g->ceps0 = 1e-7;
    g->oscal = 1.0;
    g->objsense = 1;
    g->bigM = 1e6;
    int nnz = 0;
    for (double v : a) nnz += v != 0.0;
    g->nzcap = nnz + m;
    g->col = alloc<svcol>(nt);
    int *ind = alloc<int>(g->nzcap);
    double *val = alloc<double>(g->nzcap);
    int p = 0;
    for (int j = 0; j < n; ++j) {
      g->col[j].ind = ind + p;
      g->col[j].val = val + p;
      for (int i = 0; i < m; ++i)
        if (a[i * n + j] != 0.0) {
          ind[p] = i;
          val[p] = a[i * n + j];
          ++p;
          g->col[j].len++;
        }
    }
    g->cost = alloc<double>(nt);
    g->rhs = alloc<double>(m);
    double *lob = alloc<double>(2 * nt), *upb = alloc<double>(2 * nt);
    g->lo = lob;
    g->lob = lob + nt;
    g->up = upb;
    g->upb = upb + nt;
    for (int i = 0; i < m; ++i) {
      const char t = rowtypes ? rowtypes[i] : 'L';
      g->col[n + i].ind = ind + p;
      g->col[n + i].val = val + p;
      ind[p] = i;
      val[p] = (t == 'G') ? -1.0 : 1.0;
      ++p;
      g->col[n + i].len = 1;
      g->rhs[i] = rhs[i];
      g->lo[n + i] = 0.0;
      g->up[n + i] = (t == 'E') ? 0.0 : (t == 'N' ? 1e30 : 1e30);
      if (t == 'N') g->lo[n + i] = -1e30;
    }
    for (int j = 0; j < n; ++j) {
      g->cost[j] = cost[j];
      g->lo[j] = lo[j];
      g->up[j] = up[j];
    }
    g->xwork = alloc<double>(nt);
    g->iwork = alloc<int>(nt);
    g->bpos = alloc<int>(nt);
    g->bhead = alloc<int>(m + 1);
    g->cmark = alloc<int>(nt);
    g->flipped = alloc<int>(nt);
    g->fliplist = alloc<int>(n + 1);
    g->xfull = alloc<double>(nt);
    g->dj = alloc<double>(nt);
    g->xb = alloc<double>(m + 1);
    g->rowkind = alloc<char>(m + 1);
    g->sbcandind = alloc<int>(nt);
    g->sbcandval = alloc<double>(nt);
    if (ringsize > 0) {
      for (simhist **r : {&g->simhist, &g->simhist2}) {
        *r = alloc<simhist>(1);
        (*r)->top = -1;
        (*r)->size = ringsize;
        (*r)->rec = alloc<simhistrec>(ringsize);
      }
      g->simhist->kind = 1;
      g->simhist2->kind = 2;
    }
  }
  ~MiniGlp() {
    if (g) {
      std::free(g->rscale);
      std::free(g->cscale);
      std::free(g->sbind);
      std::free(g->sbval);
      if (g->rowmat) {
        std::free(g->rowmat[0].ind);
        std::free(g->rowmat[0].pos);
        std::free(g->rowmat[0].val);
        std::free(g->rowmat);
      }
      if (g->n + g->m > 0 && g->col[0].pos) std::free(g->col[0].pos);
    }
    for (void *p : owned) std::free(p);
    std::free(g);
  }
  MiniGlp(const MiniGlp &) = delete;
  MiniGlp &operator=(const MiniGlp &) = delete;
};
