// Primal simplex initialisation (plpini) and crash basis (pcrashbas).
//
// plpini resets the loop's counters and progress records, chooses between
// partial and devex pricing, allocates the primal work arrays when absent and
// installs the starting basis: the caller's when given and valid, else a crash
// basis built on the slack basis, tested for its condition. pcrashbas moves
// columns to their upper bounds where that reduces row violations, puts
// singleton columns into equality rows and builds a triangular part of the
// basis from short columns.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "clib/common/list.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"

int double_comp(const void *a, const void *b) {
  const double x = **static_cast<const double *const *>(a);
  const double y = **static_cast<const double *const *>(b);
  if (x == y) return 0;
  if (x > y) return 1;
  return -1;
}

// Violation of value x against [l, u].
static inline double pviol(double x, double l, double u) {
  if (x < l) return l - x;
  if (x > u) return x - u;
  return 0.0;
}

// Makes column j basic in row position i; the old basic column becomes
// nonbasic fixed.
static void pcrash_enter(glp *g, int j, int i) {
  const int old = g->bhead[i];
  g->bpos[old] = BAS_FIXED;
  g->bpos[j] = i;
  g->bhead[i] = j;
  if (g->rowkind) g->rowkind[i] = (g->lo[j] <= -g->inf && g->up[j] >= g->inf) ? 'F' : 'N';
  g->nobasis = 0;
}

int pcrashbas(glp *g) {
  const int n = g->n, m = g->m;
  if (g->prtfg) VQlogmod(g->model, g->prtfg, "\nCrashing an initial primal basis..");
  std::vector<double> keys;
  std::vector<double *> kptr;
  std::vector<int> cand;
  try {
    keys.resize(n);
    kptr.resize(n);
    cand.resize(n);
  } catch (...) {
    g->nobasis = 1;
    if (g->prtfg) VQlogmod(g->model, g->prtfg, "\nRan out of memory. Reverting to identity matrix.");
    return 2;
  }
  double *r = g->xb;
  for (int i = 0; i < m; i++) r[i] = g->rhs[i];
  int nempty = 0;
  double djmin = 1e30;
  for (int j = 0; j < n; j++) {
    const svcol &c = g->col[j];
    if (c.len == 0) {
      nempty++;
      if (g->cost[j] < djmin) djmin = g->cost[j];
    }
    const int s = g->bpos[j];
    if ((s == BAS_LOWER || s == BAS_FIXED) && g->lo[j] != 0.0)
      for (int k = 0; k < c.len; k++) r[c.ind[k]] -= g->lo[j] * c.val[k];
  }
  // Value of the basic variable of row i for residual x (logical coefficient).
  auto basic_viol = [&](int i, double x) {
    const int b = g->bhead[i];
    const svcol &cb = g->col[b];
    double coef = 1.0;
    for (int k = 0; k < cb.len; k++)
      if (cb.ind[k] == i) {
        coef = cb.val[k];
        break;
      }
    const double v = coef != 0.0 ? x / coef : x;
    return pviol(v, g->lo[b], g->up[b]);
  };
  // Stage 3: bound moves.
  int nc = 0;
  for (int j = 0; j < n; j++) {
    if (g->up[j] < g->inf && g->bpos[j] != BAS_FIXED && g->bpos[j] < 0) {
      keys[j] = (g->up[j] - g->lo[j]) * g->cost[j];
      kptr[nc++] = &keys[j];
    }
  }
  std::qsort(kptr.data(), nc, sizeof(double *), double_comp);
  for (int t = 0; t < nc; t++) {
    const int j = static_cast<int>(kptr[t] - keys.data());
    const double d = g->up[j] - g->lo[j];
    const svcol &c = g->col[j];
    bool move;
    if (c.len == 0) {
      move = g->cost[j] < 0;
    } else {
      double ch = 0.0;
      for (int k = 0; k < c.len; k++) {
        const int i = c.ind[k];
        ch += basic_viol(i, r[i]) - basic_viol(i, r[i] - c.val[k] * d);
      }
      move = ch > 0 || (ch == 0 && g->cost[j] < 0);
    }
    if (move) {
      g->bpos[j] = BAS_UPPER;
      for (int k = 0; k < c.len; k++) r[c.ind[k]] -= c.val[k] * d;
    }
  }
  auto fixed_basic = [&](int i) {
    const int b = g->bhead[i];
    return g->lo[b] == g->up[b];
  };
  // Stages 4 and 5: singleton columns into rows with a fixed basic column.
  for (int sweep = 0; sweep < 2; sweep++) {
    for (int j = 0; j < n; j++) {
      const svcol &c = g->col[j];
      if (c.len != 1 || g->up[j] < g->inf || g->bpos[j] >= 0) continue;
      const int i = c.ind[0];
      const double a = c.val[0];
      if (!fixed_basic(i)) continue;
      g->nobasis = 0;
      if (sweep == 1 || g->lo[j] <= -g->inf || (a > 0 && r[i] >= 0) || (a < 0 && r[i] <= 0)) pcrash_enter(g, j, i);
    }
  }
  // Stage 6: triangular part on the rows whose basic column is fixed.
  std::vector<int> open, count, order;
  try {
    open.assign(m, 0);
    count.assign(n, 0);
    order.resize(n);
  } catch (...) {
    g->nobasis = 1;
    return 2;
  }
  for (int i = 0; i < m; i++) open[i] = fixed_basic(i) ? 1 : 0;
  const int noncand = 2 * m + 10;
  int bucket[11] = {0};
  for (int j = 0; j < n; j++) {
    const int s = g->bpos[j];
    const svcol &c = g->col[j];
    if ((s == BAS_LOWER || s == BAS_UPPER || s == BAS_FREE) && c.len < 10) {
      int ct = -1;
      for (int k = 0; k < c.len; k++)
        if (open[c.ind[k]]) ct++;
      count[j] = ct;
      if (ct >= 0 && ct <= 9) bucket[c.len]++;
    } else {
      count[j] = noncand;
    }
  }
  int start[11];
  int acc = 0;
  for (int L = 0; L <= 10; L++) {
    start[L] = acc;
    acc += bucket[L];
  }
  const int nord = acc;
  {
    int fill[11];
    for (int L = 0; L <= 10; L++) fill[L] = start[L];
    for (int j = 0; j < n; j++)
      if (count[j] >= 0 && count[j] <= 9 && count[j] != noncand) order[fill[g->col[j].len]++] = j;
  }
  (void)nord;
  for (int L = 1; L <= 9; L++) {
    for (int k = 0; k < L; k++) {
      for (int t = start[L]; t < start[L] + bucket[L]; t++) {
        const int j = order[t];
        if (count[j] < 0 || count[j] > k) continue;
        const svcol &c = g->col[j];
        int best = -1;
        double ba = -1.0;
        for (int e = 0; e < c.len; e++) {
          const int i = c.ind[e];
          if (open[i] && std::fabs(c.val[e]) > ba) {
            ba = std::fabs(c.val[e]);
            best = i;
          }
        }
        if (best < 0 || ba <= 0.0) {
          if (g->prtfg) VQlogmod(g->model, g->prtfg, "\nWARNING: pcrashbas encountered an exception.");
          count[j] = noncand;
          continue;
        }
        pcrash_enter(g, j, best);
        count[j] = noncand;
        for (int e = 0; e < c.len; e++) {
          const int i = c.ind[e];
          if (!open[i]) continue;
          open[i] = 0;
          const svcol &row = g->rowmat[i];
          for (int q = 0; q < row.len; q++) {
            const int jj = row.ind[q];
            if (jj < n && count[jj] >= 0 && count[jj] <= 9) count[jj]--;
          }
        }
      }
    }
  }
  if (g->prtfg) VQlogmod(g->model, g->prtfg, " ok.");
  if (nempty > 0 && g->prtfg)
    VQlogmod(g->model, g->prtfg, "\nWARNING: %d columns are empty (djmx:%g) %s.", nempty, djmin,
             djmin < 0 ? "*an xray may exist*" : "");
  return 0;
}

// Allocates a zeroed double array when absent.
static int pdalloc(double **p, uint64_t n) {
  if (*p) return 0;
  return DoubleCalloc(p, n, __FILE__, __LINE__);
}

static int psetbas(glp *g, int *basis) {
  const int m = g->m;
  if (basis) {
    g->nobasis = 0;
    const int k2 = vqi_copy_inibas(g, basis, 1);
    if (k2 == m) {
      if (g->prtfg)
        VQlogmod(g->model, g->prtfg, "\n(P) Setting specified basis (B) as initial basis (bhash=%llx).",
                 (unsigned long long)g->bhash);
      int r = vqi_check_condest(g, &g->nobasis);
      if (r == 2) return 1;
      if (g->nobasis == 1) {
        if (pcrashbas(g) == 2) return 1;
        r = vqi_check_condest(g, &g->nobasis);
        if (r == 2) return 1;
      }
    } else {
      if (g->prtfg) {
        VQlogmod(g->model, g->prtfg, "\nWARNING: psetbas purging invalid initial basis, k2=%d, m=%d, #ncalls=%d", k2, m,
                 -1);
        VQlogmod(g->model, g->prtfg, "\nWARNING: and reverting back to identity matrix");
      }
      g->nobasis = 1;
      VQI_spx_set_biden(g, g->bpos, g->bhead);
    }
  } else {
    g->nobasis = 1;
    VQI_spx_set_biden(g, g->bpos, g->bhead);
    if (pcrashbas(g) == 2) return 1;
    if (vqi_check_condest(g, &g->nobasis) == 2) return 1;
  }
  return 0;
}

int plpini(glp *g, int *basis) {
  const int n = g->n, m = g->m, nt = n + m;
  g->ncand = 10;
  g->fiter = 0;
  g->wfact = WFACT_INIT;
  g->phase = 1;
  g->crcflag = 1;
  g->prevobj = g->bestobj = g->prevsinf = g->prevdinfsum = g->bestsinf = g->bestdinfsum = 1e30;
  g->bestnpinf = g->prevndinf = nt;
  g->pivjstat = -1;
  g->pstart = 0;
  g->nworse = g->nnoimp = g->badnum = 0;
  g->reps2 = g->reps;
  g->npert = 0;
  g->perturb = 0;
  g->phasechr = 'P';
  g->isdual = 0;
  g->kcycle = 5;
  g->dinfmax = g->pinfmax = 0;
  g->normcnt = 5000;
  g->toldeg = 0;
  g->olddeg = 0;
  g->nrestart = 0;
  g->pflags = 0;
  if (g->simhist) g->simhist->top = -1;
  if (g->simhist2) g->simhist2->top = -1;
  for (int j = 0; j < nt; j++) g->dj[j] = g->cost[j];
  // Rejection and exclusion marks go together with their counters.
  if (g->cmark)
    for (int j = 0; j < nt; j++) g->cmark[j] &= ~(CMARK_REJECT | CMARK_EXCLUDE);
  g->nrejcol = 0;
  g->nexcol = 0;
  for (int j = 0; j < nt; j++)
    if (g->bpos[j] < -5) g->bpos[j] += BAS_REJECT_OFFSET;

  if (g->ppartial == 0) g->ppartial = 2;
  if ((g->ppricing != -1 && g->ppricing != 0 && g->numsp == 0) || (g->ppricing == -1 && g->dpswitch > 1))
    g->stpedg = 2;
  else
    g->stpedg = 0;

  int err = 0;
  err |= pdalloc(&g->duals, m + 1);
  if (!g->pricelist) err |= IntCalloc(&g->pricelist, nt, __FILE__, __LINE__);
  err |= pdalloc(&g->bpert, m + 1);
  err |= pdalloc(&g->rowwork, m + 1);
  err |= pdalloc(&g->norms, nt);
  err |= pdalloc(&g->norms0, nt);
  err |= pdalloc(&g->pladder, 60);
  // Work arrays over all columns: ratio candidates and the marked pivot-row
  // accumulator (nt + 1), the sort keys and candidate lists (2 nt + 2).
  err |= pdalloc(&g->ratval, nt + 1);
  if (!g->ratidx) err |= IntCalloc(&g->ratidx, nt + 1, __FILE__, __LINE__);
  if (!g->pwork) err |= IntCalloc(&g->pwork, 2 * nt + 2, __FILE__, __LINE__);
  if (!g->iwork2) err |= IntCalloc(&g->iwork2, 2 * nt + 2, __FILE__, __LINE__);
  if (!g->cmark) err |= IntCalloc(&g->cmark, nt, __FILE__, __LINE__);
  if (err) return 1;

  if (g->model && g->model->SplexPam) g->solver_mode = g->model->SplexPam->solver_mode;
  if (vqi_spx_is_poolmode(g)) {
    if (g->djnul)
      list_destroy_nodes(g->djnul);
    else if (!(g->djnul = list_create(UINT64_MAX)))
      return 1;
  }
  if (g->rhs1ph1)
    for (int i = 0; i < m; i++) g->rhs1ph1->val[i] = 0.0;
  for (int i = 0; i < m; i++) g->bpert[i] = 0.0;
  for (int i = 0; i < m; i++) g->rowwork[i] = 0.0;

  int e2;
  std::frexp(g->ceps > 0 ? g->ceps : 1e-7, &e2);
  g->pladder[0] = 0.0;
  for (int k = 1; k <= 58; k++) g->pladder[k] = std::ldexp(1.0, e2 + k - 1);
  g->pladder[59] = HUGE_VAL;
  g->plevel = 0;
  g->ncand = 10;

  g->nrdcupd = 0;
  if (vqi_build_rows(g) != 0) return 1;
  if (psetbas(g, basis) != 0) return 1;
  if (g->oldbas.cbas) VQI_spx_set_biden(g, g->oldbas.cbas, nullptr);
  if (g->nobasis != 1 && countbas(g, "psetbas") != 0) VQI_spx_set_biden(g, g->bpos, g->bhead);
  vqi_verify_objrow_bas(g);
  if (g->stpedg == 2) {
    vqi_reset_norms(g, 0);
    for (int j = 0; j < nt; j++) g->norms0[j] = g->norms[j];
  }
  vqi_init_expcyc(g);
  vqi_backup_bnds(g);
  vqi_do_eps2cond(g);
  if (g->prtfg) vqi_init_msg(g);
  return 0;
}
