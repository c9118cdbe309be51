// Row-wise copy of the constraint matrix of a simplex instance: built by
// transposing the column copy, with every nonzero carrying the position of
// the same nonzero in the other copy. The columns come out sorted by row
// index on the way.
#include <cstdio>
#include <cstdlib>

#include "clib/base/model.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"

namespace {

void pool_free(svpool *p) {
  std::free(p->ind);
  std::free(p->pos);
  std::free(p->val);
  p->ind = p->pos = nullptr;
  p->val = nullptr;
  p->cap = 0;
  p->used = 0;
}

}  // namespace

int mattpos(glp *g, int nsrc, int ntgt, svcol *src, const int *order, svcol *tgt, svpool *pool) {
  for (int t = 0; t < ntgt; ++t) tgt[t].len = 0;
  long long total = 0;
  for (int s = 0; s < nsrc; ++s) {
    for (int k = 0; k < src[s].len; ++k) tgt[src[s].ind[k]].len += 1;
    total += src[s].len;
  }
  if (pool->cap < total) {
    long long cap = 45LL * ntgt + 2 * total;
    pool_free(pool);
    pool->ind = static_cast<int *>(std::malloc(static_cast<size_t>(cap) * sizeof(int)));
    pool->pos = static_cast<int *>(std::malloc(static_cast<size_t>(cap) * sizeof(int)));
    pool->val = static_cast<double *>(std::malloc(static_cast<size_t>(cap) * sizeof(double)));
    if (!pool->ind || !pool->pos || !pool->val || cap > 2147483647LL) {
      pool_free(pool);
      return 2;
    }
    pool->cap = static_cast<int>(cap);
    return 1;
  }

  const bool rows = (g && ntgt == g->m);
  const bool dbg = g && (g->prtfg & 0x20000);
  pool->used = 0;
  for (int t = 0; t < ntgt; ++t) {
    tgt[t].ind = pool->ind + pool->used;
    tgt[t].pos = pool->pos + pool->used;
    tgt[t].val = pool->val + pool->used;
    if (dbg && tgt[t].len == 0) {
      if (rows)
        VQlogmod(g->model, g->prtfg, "\nWARNING: %s %d is empty. rhs:%g", "row", t, g->rhs[t]);
      else
        VQlogmod(g->model, g->prtfg, "\nWARNING: %s %d is empty. obj:%g", "col", t,
                 t < g->n + g->m ? g->cost[t] : 0.0);
    }
    pool->used += tgt[t].len;
  }
  for (int t = 0; t < ntgt; ++t) tgt[t].len = 0;
  for (int q = 0; q < nsrc; ++q) {
    const int s = order ? order[q] : q;
    const svcol &c = src[s];
    for (int k = 0; k < c.len; ++k) {
      svcol &t = tgt[c.ind[k]];
      t.ind[t.len] = s;
      t.pos[t.len] = k;
      t.val[t.len] = c.val[k];
      t.len += 1;
    }
  }
  if (dbg) {
    const char *word = rows ? "row" : "col";
    VQlogmod(g->model, g->prtfg, "\nDumping empty %ss", word);
    for (int t = 0; t < ntgt; ++t)
      if (tgt[t].len == 1 && tgt[t].ind[0] >= g->n)
        VQlogmod(g->model, g->prtfg, "\nempty %s: %d", word, t);
    VQlogmod(g->model, g->prtfg, "\nDone dumping empty %ss.", word);
    std::fflush(stdout);
  }
  return 0;
}

int vqi_build_rows(glp *g) {
  if (!g) return 1;
  const int m = g->m, nt = g->n + g->m, nz = g->nzcap;
  if (nz < 0 || m < 0) return 1;
  svpool rp{};
  if (!g->rowmat) {
    svcol *rows = static_cast<svcol *>(std::calloc(static_cast<size_t>(m > 0 ? m : 1), sizeof(svcol)));
    if (!rows) return 1;
    rp.ind = static_cast<int *>(std::malloc(static_cast<size_t>(nz + 1) * sizeof(int)));
    rp.pos = static_cast<int *>(std::malloc(static_cast<size_t>(nz + 1) * sizeof(int)));
    rp.val = static_cast<double *>(std::malloc(static_cast<size_t>(nz + 1) * sizeof(double)));
    if (!rp.ind || !rp.pos || !rp.val) {
      pool_free(&rp);
      std::free(rows);
      return 1;
    }
    rp.cap = nz + 1;
    if (mattpos(g, nt, m, g->col, nullptr, rows, &rp) != 0) {
      pool_free(&rp);
      std::free(rows);
      return 1;
    }
    g->rowmat = rows;
    if (m == 0) {
      // No row keeps the pools; release them here.
      pool_free(&rp);
    }
  } else {
    rp.ind = g->rowmat[0].ind;
    rp.pos = g->rowmat[0].pos;
    rp.val = g->rowmat[0].val;
    rp.cap = nz + 1;
  }
  if (nt == 0 || g->col[0].pos) return 0;
  if (m == 0) return 0;

  // Back into the columns: sorted by row index, each entry knowing its
  // position in its row.
  svpool cp{};
  cp.ind = g->col[0].ind;
  cp.val = g->col[0].val;
  cp.pos = static_cast<int *>(std::malloc(static_cast<size_t>(nz > 0 ? nz : 1) * sizeof(int)));
  if (!cp.pos) return 1;
  cp.cap = nz;
  if (mattpos(g, m, nt, g->rowmat, nullptr, g->col, &cp) != 0) {
    std::free(cp.pos);
    return 1;
  }
  // And into the rows once more, so each row entry knows its column position.
  rp.used = 0;
  mattpos(g, nt, m, g->col, nullptr, g->rowmat, &rp);
  return 0;
}
