// Simplex-side presolve, primal reductions (VQprep): bound tightening from row
// activities, fixing of columns whose bounds meet, removal of empty,
// redundant and free rows and of empty columns, and substitution of free and
// implied-free columns through equality rows, run in passes with the dual
// reductions of spx_presolve_dual.cpp; at the end tightened bounds that a row
// already implies are relaxed again. The result is a reduced LP and a
// postsolve record from which the eliminated columns are recomputed.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "clib/simplex/spx_presolve.h"
#include "clib/simplex/spx_presolve_work.h"

namespace {

constexpr int kSpare = 10000;

void del_entry(aelem &e) { e.col = -1; }

void push_step(PrepWork &w, int j, double v) {
  w.stepcol.push_back(j);
  w.stepval.push_back(v);
  w.stepbeg.push_back(static_cast<int>(w.stepcol.size()));
}

// Builds the entry pool and the row and column lists; rows list their
// entries in column order.
void builda(PrepWork &w, const blp *in) {
  const int n = w.n, m = w.m;
  const int nnz = in->colbeg[n];
  w.pool.resize(static_cast<size_t>(nnz) + kSpare);
  w.rowhead.assign(m, -1);
  w.colhead.assign(n, -1);
  std::vector<int> rowtail(m, -1);
  int used = 0;
  for (int j = 0; j < n; ++j) {
    int ctail = -1;
    for (int p = in->colbeg[j]; p < in->colbeg[j + 1]; ++p) {
      const int i = in->rowidx[p];
      if (in->val[p] == 0.0 || i < 0 || i >= m) continue;
      aelem &e = w.pool[used];
      e.val = in->val[p];
      e.row = i;
      e.col = j;
      e.nextr = -1;
      e.nextc = -1;
      if (ctail < 0) w.colhead[j] = used;
      else w.pool[ctail].nextc = used;
      ctail = used;
      if (rowtail[i] < 0) w.rowhead[i] = used;
      else w.pool[rowtail[i]].nextr = used;
      rowtail[i] = used;
      ++used;
    }
  }
  // The rest of the pool is the free list.
  w.freehead = -1;
  w.spare = 0;
  for (int k = static_cast<int>(w.pool.size()) - 1; k >= used; --k) {
    w.pool[k].col = -1;
    w.pool[k].row = -1;
    w.pool[k].nextc = w.freehead;
    w.freehead = k;
    ++w.spare;
  }
}

// Unlinks deleted entries from the lists and returns them to the free list.
void raempty(PrepWork &w) {
  for (int i = 0; i < w.m; ++i) {
    int *link = &w.rowhead[i];
    while (*link >= 0) {
      aelem &e = w.pool[*link];
      if (e.col < 0) *link = e.nextr;
      else link = &e.nextr;
    }
  }
  for (int j = 0; j < w.n; ++j) {
    int *link = &w.colhead[j];
    while (*link >= 0) {
      const int k = *link;
      aelem &e = w.pool[k];
      if (e.col < 0) {
        *link = e.nextc;
        e.row = -1;
        e.nextr = -1;
        e.nextc = w.freehead;
        w.freehead = k;
        ++w.spare;
      } else {
        link = &e.nextc;
      }
    }
  }
}

// Applying a new lower / upper bound of column j to the activity bounds of
// its rows; each changed row is handed to `touched`. A new lower bound moves
// the minimum activity of rows where the coefficient is positive and the
// maximum where it is negative; an upper bound the other way round. A bound
// that was infinite leaves the rows' count of infinite contributions.
template <class F>
void apply_bound(PrepWork &w, int j, double nb, bool lower, F touched) {
  double &bnd = lower ? w.lo[j] : w.up[j];
  const double ob = bnd;
  const bool oinf = lower ? ob <= -w.inf : ob >= w.inf;
  for (int k = w.colhead[j]; k >= 0; k = w.pool[k].nextc) {
    const aelem &e = w.pool[k];
    if (e.col < 0) continue;
    const int i = e.row;
    const bool towardMin = (e.val > 0) == lower;
    double &act = towardMin ? w.rmin[i] : w.rmax[i];
    if (oinf) {
      act += e.val * nb;
      --(towardMin ? w.nimin[i] : w.nimax[i]);
    } else {
      act += e.val * (nb - ob);
    }
    touched(i);
  }
  bnd = nb;
}

// Bound tightening from row activities over a queue of rows.
int bndtitan(PrepWork &w) {
  const int m = w.m;
  if (m <= 0) return 0;
  std::vector<int> q, inq;
  try {
    q.assign(m, 0);
    inq.assign(m, 0);
  } catch (const std::bad_alloc &) {
    return 0;
  }
  int head = 0, tail = 0, count = 0;
  for (int i = 0; i < m; ++i)
    if (w.rowcnt[i] >= 0) {
      q[tail] = i;
      inq[i] = 1;
      tail = (tail + 1) % m;
      ++count;
    }
  auto touched = [&](int i) {
    if (inq[i] || w.rtype[i] == -2 || w.rowcnt[i] < 0) return;
    q[tail] = i;
    inq[i] = 1;
    tail = (tail + 1) % m;
    ++count;
  };
  const double tol = w.ftol, step = 1000.0 * w.ftol;
  int wraps = 0;
  while (count > 0 && wraps < 10) {
    const int i = q[head];
    if (w.rtype[i] != -2) {
      if (w.nimin[i] == 0 && w.rmin[i] > tol) return i + 1;
      if (w.rtype[i] == 0 && w.nimax[i] == 0 && w.rmax[i] < -tol) return i + 1;
      for (int k = w.rowhead[i]; k >= 0; k = w.pool[k].nextr) {
        const aelem &e = w.pool[k];
        if (e.col < 0) continue;
        const int j = e.col;
        const bool li = w.lo[j] <= -w.inf, ui = w.up[j] >= w.inf;
        double nl = -w.inf, nu = w.inf;
        prep_tbound(e.val, w.rmin[i], w.nimin[i], w.lo[j], w.up[j], li, ui, w.inf, &nl, &nu);
        if (w.rtype[i] == 0) {
          double nl2 = -w.inf, nu2 = w.inf;
          prep_tbound(-e.val, -w.rmax[i], w.nimax[i], w.lo[j], w.up[j], li, ui, w.inf, &nl2,
                      &nu2);
          if (nl2 > nl) nl = nl2;
          if (nu2 < nu) nu = nu2;
        }
        if (nl > -1e8 && nl > w.lo[j] + step) {
          if (nl > w.up[j] + tol) return ~j;
          apply_bound(w, j, nl, true, touched);
        }
        if (nu < 1e8 && nu < w.up[j] - step) {
          if (nu < w.lo[j] - tol) return ~j;
          apply_bound(w, j, nu, false, touched);
        }
      }
    }
    inq[i] = 0;
    --count;
    if (++head == m) {
      head = 0;
      ++wraps;
    }
  }
  return 0;
}

// Fixes columns whose bounds meet at their midpoint.
int ckbound(PrepWork &w) {
  const double tol = w.ftol;
  for (int j = 0; j < w.n; ++j) {
    if (w.colcnt[j] < 0) continue;
    const double lo = w.lo[j], up = w.up[j];
    if (lo <= -w.inf || up >= w.inf) continue;
    if (lo > up + tol) return ~j;
    if (lo <= up - tol) continue;
    const double t = 0.5 * (lo + up);
    w.constant += w.cost[j] * t;
    for (int k = w.colhead[j]; k >= 0; k = w.pool[k].nextc) {
      aelem &e = w.pool[k];
      if (e.col < 0) continue;
      w.rhs[e.row] -= e.val * t;
      w.rowcnt[e.row]--;
      del_entry(e);
    }
    w.colcnt[j] = -2;
    push_step(w, j, t);
  }
  return 0;
}

// Marks empty, redundant and free rows and deletes their entries.
void rrempty(PrepWork &w) {
  for (int i = 0; i < w.m; ++i) {
    if (w.rowcnt[i] < 0) continue;
    if (w.rowcnt[i] == 0) {
      w.rowcnt[i] = -1;
      continue;
    }
    const bool freerow = w.rtype[i] == -2;
    const bool redundant = w.rtype[i] == 1 && w.nimax[i] == 0 && w.rmax[i] < w.ftol;
    if (!freerow && !redundant) continue;
    for (int k = w.rowhead[i]; k >= 0; k = w.pool[k].nextr) {
      aelem &e = w.pool[k];
      if (e.col < 0) continue;
      w.colcnt[e.col]--;
      del_entry(e);
    }
    w.rowcnt[i] = -2;
  }
}

// Removes empty columns at their best bound.
int rcempty(PrepWork &w) {
  const double tol = w.otol;
  for (int j = 0; j < w.n; ++j) {
    if (w.colcnt[j] != 0) continue;
    const double c = w.cost[j], lo = w.lo[j], up = w.up[j];
    double v;
    if (c > tol) {
      if (lo <= -w.inf) return ~j;
      v = lo;
    } else if (c < -tol) {
      if (up >= w.inf) return ~j;
      v = up;
    } else if (lo > -w.inf) {
      v = lo;
    } else {
      // The value within the bounds nearest 0.
      v = (up < 0.0) ? up : 0.0;
    }
    w.constant += c * v;
    w.colcnt[j] = -1;
    push_step(w, j, v);
  }
  return 0;
}

// Substitutes free and implied-free columns through equality rows; returns
// the number of substitutions.
int subfree(PrepWork &w, std::vector<int> &scatter) {
  const int n = w.n;
  prep_mkcbnd(w);
  // Candidates with the length of their shortest equality row.
  std::vector<int> rlen(n, -1);
  int maxlen = 0;
  for (int j = 0; j < n; ++j) {
    if (w.colcnt[j] <= 0) continue;
    int best = -1;
    for (int k = w.colhead[j]; k >= 0; k = w.pool[k].nextc) {
      const aelem &e = w.pool[k];
      if (e.col < 0) continue;
      const int i = e.row;
      if (w.rtype[i] != 0 || w.rowcnt[i] < 0) continue;
      if (best < 0 || w.rowcnt[i] < best) best = w.rowcnt[i];
    }
    if (best < 0) continue;
    const long long prod = static_cast<long long>(best - 2) * (w.colcnt[j] - 2);
    if (prod > w.fill + 2) continue;
    rlen[j] = best;
    if (best > maxlen) maxlen = best;
  }
  // Counting sort by row length, ties in column order.
  std::vector<int> start(maxlen + 2, 0), order;
  for (int j = 0; j < n; ++j)
    if (rlen[j] >= 0) start[rlen[j] + 1]++;
  for (int l = 0; l <= maxlen; ++l) start[l + 1] += start[l];
  order.assign(start[maxlen + 1], 0);
  for (int j = 0; j < n; ++j)
    if (rlen[j] >= 0) order[start[rlen[j]]++] = j;

  // Implied-free test, in candidate order.
  std::vector<int> qual;
  for (int j : order) {
    bool ok = false;
    switch (w.cbt[j]) {
      case 3: ok = true; break;
      case 0: ok = prep_implies_up(w, j) && prep_implies_lo(w, j); break;
      case 1: ok = prep_implies_up(w, j); break;
      case 2: ok = prep_implies_lo(w, j); break;
      default: break;
    }
    if (!ok) continue;
    if (!w.upinf(j)) prep_drop_up(w, j);
    if (!w.loinf(j)) prep_drop_lo(w, j);
    w.cbt[j] = 3;
    qual.push_back(j);
  }

  int nsub = 0;
  for (int j : qual) {
    if (w.colcnt[j] <= 0) continue;
    double M = 0.0;
    int r = -1, pk = -1;
    for (int k = w.colhead[j]; k >= 0; k = w.pool[k].nextc) {
      const aelem &e = w.pool[k];
      if (e.col < 0) continue;
      M = std::fmax(M, std::fabs(e.val));
      const int i = e.row;
      if (w.rtype[i] != 0 || w.rowcnt[i] < 0) continue;
      if (r < 0 || w.rowcnt[i] < w.rowcnt[r]) {
        r = i;
        pk = k;
      }
    }
    if (r < 0) continue;
    const double p = w.pool[pk].val;
    const int rl = w.rowcnt[r], cl = w.colcnt[j];
    if (std::fabs(p) < 0.1 * M) continue;
    if (static_cast<long long>(rl - 2) * (cl - 2) > w.fill + 2) continue;
    if (static_cast<long long>(w.fill) + cl + rl >= w.spare) continue;

    const double b = w.rhs[r];
    // Postsolve step: x_j = b/p - sum a_rk/p x_k.
    w.stepcol.push_back(j);
    w.stepval.push_back(b / p);
    w.constant += w.cost[j] * b / p;
    for (int k = w.rowhead[r]; k >= 0; k = w.pool[k].nextr) {
      const aelem &e = w.pool[k];
      if (e.col < 0 || e.col == j) continue;
      const double coef = -e.val / p;
      w.stepcol.push_back(e.col);
      w.stepval.push_back(coef);
      w.cost[e.col] += w.cost[j] * coef;
      w.colcnt[e.col]--;
    }
    w.stepbeg.push_back(static_cast<int>(w.stepcol.size()));

    // Eliminate j from its other rows: row i -= (a_ij/p) row r.
    for (int kj = w.colhead[j]; kj >= 0; kj = w.pool[kj].nextc) {
      aelem &ej = w.pool[kj];
      if (ej.col < 0 || ej.row == r) continue;
      const int i = ej.row;
      const double f = ej.val / p;
      w.rhs[i] -= b * f;
      for (int k = w.rowhead[i]; k >= 0; k = w.pool[k].nextr)
        if (w.pool[k].col >= 0) scatter[w.pool[k].col] = k;
      for (int k = w.rowhead[r]; k >= 0; k = w.pool[k].nextr) {
        const aelem &er = w.pool[k];
        if (er.col < 0 || er.col == j) continue;
        const int c = er.col;
        const double delta = -f * er.val;
        if (scatter[c] >= 0) {
          aelem &ei = w.pool[scatter[c]];
          ei.val += delta;
          if (std::fabs(ei.val) < w.ztol) {
            del_entry(ei);
            w.colcnt[c]--;
            w.rowcnt[i]--;
          }
        } else if (std::fabs(delta) >= w.ztol && w.freehead >= 0) {
          const int nk = w.freehead;
          aelem &ne = w.pool[nk];
          w.freehead = ne.nextc;
          --w.spare;
          ne.val = delta;
          ne.row = i;
          ne.col = c;
          ne.nextr = w.rowhead[i];
          w.rowhead[i] = nk;
          ne.nextc = w.colhead[c];
          w.colhead[c] = nk;
          w.colcnt[c]++;
          w.rowcnt[i]++;
        }
      }
      for (int k = w.rowhead[i]; k >= 0; k = w.pool[k].nextr)
        if (w.pool[k].col >= 0) scatter[w.pool[k].col] = -1;
      del_entry(ej);
      w.rowcnt[i]--;
    }
    for (int k = w.rowhead[r]; k >= 0; k = w.pool[k].nextr) del_entry(w.pool[k]);
    for (int k = w.colhead[j]; k >= 0; k = w.pool[k].nextc) del_entry(w.pool[k]);
    w.rowcnt[r] = -3;
    w.colcnt[j] = -(r + 3);
    ++nsub;
  }
  return nsub;
}

// Relaxes tightened bounds that a single row implies.
void bkbounds(PrepWork &w, int mode) {
  prep_comprmax(w);
  prep_mkcbnd(w);
  const double tol = w.ftol;
  for (int j = 0; j < w.n; ++j) {
    if (w.colcnt[j] < 0) continue;
    if (!w.upinf(j) && w.up[j] < w.up0[j] - tol && prep_implies_up(w, j)) {
      prep_drop_up(w, j);
      w.cbt[j] = w.loinf(j) ? 3 : 2;
    }
    if (mode != 1 && !w.loinf(j) && w.lo[j] > w.lo0[j] + tol && prep_implies_lo(w, j)) {
      prep_drop_lo(w, j);
      w.cbt[j] = w.upinf(j) ? 3 : 1;
    }
  }
}

template <class T>
T *copy_out(const std::vector<T> &v) {
  T *p = static_cast<T *>(std::malloc(sizeof(T) * (v.empty() ? 1 : v.size())));
  if (p && !v.empty()) std::memcpy(p, v.data(), sizeof(T) * v.size());
  return p;
}

// Writes the reduced LP and the postsolve record; false when memory runs out.
bool write_output(PrepWork &w, int mode, blp *out, rinfo *ri, int mr, int nr, int nzr) {
  std::vector<int> rmap(w.m), cmap(w.n);
  for (int i = 0, r = 0; i < w.m; ++i) rmap[i] = w.rowcnt[i] >= 0 ? r++ : w.rowcnt[i];
  for (int j = 0, c = 0; j < w.n; ++j) cmap[j] = w.colcnt[j] >= 0 ? c++ : w.colcnt[j];
  out->rows = mr;
  out->columns = nr;
  out->constant = w.constant;
  out->cost = static_cast<double *>(std::malloc(sizeof(double) * (nr + 1)));
  out->lower = static_cast<double *>(std::malloc(sizeof(double) * (nr + 1)));
  out->upper = static_cast<double *>(std::malloc(sizeof(double) * (nr + 1)));
  out->cbtype = static_cast<int *>(std::malloc(sizeof(int) * (nr + 1)));
  out->colbeg = static_cast<int *>(std::malloc(sizeof(int) * (nr + 1)));
  out->rowidx = static_cast<int *>(std::malloc(sizeof(int) * (nzr + 1)));
  out->val = static_cast<double *>(std::malloc(sizeof(double) * (nzr + 1)));
  out->rhs = static_cast<double *>(std::malloc(sizeof(double) * (mr + 1)));
  out->rowtype = static_cast<int *>(std::malloc(sizeof(int) * (mr + 1)));
  ri->rowmap = copy_out(rmap);
  ri->colmap = copy_out(cmap);
  ri->stepbeg = copy_out(w.stepbeg);
  ri->stepcol = copy_out(w.stepcol);
  ri->stepval = copy_out(w.stepval);
  if (!out->cost || !out->lower || !out->upper || !out->cbtype || !out->colbeg || !out->rowidx ||
      !out->val || !out->rhs || !out->rowtype || !ri->rowmap || !ri->colmap || !ri->stepbeg ||
      !ri->stepcol || !ri->stepval) {
    freeblp(out);
    freerinfo(ri);
    return false;
  }
  int p = 0;
  for (int j = 0; j < w.n; ++j) {
    const int c = cmap[j];
    if (c < 0) continue;
    out->cost[c] = w.cost[j];
    double lo = w.lo[j], up = w.up[j];
    if (mode != 0) {
      if (w.loinf(j)) lo = -w.inf;
      if (w.upinf(j)) up = w.inf;
    }
    out->lower[c] = lo;
    out->upper[c] = up;
    out->cbtype[c] = w.cbt[j];
    out->colbeg[c] = p;
    for (int k = w.colhead[j]; k >= 0; k = w.pool[k].nextc) {
      const aelem &e = w.pool[k];
      if (e.col < 0 || rmap[e.row] < 0) continue;
      out->rowidx[p] = rmap[e.row];
      out->val[p] = e.val;
      ++p;
    }
  }
  out->colbeg[nr] = p;
  for (int i = 0; i < w.m; ++i) {
    const int r = rmap[i];
    if (r < 0) continue;
    out->rhs[r] = w.rhs[i];
    out->rowtype[r] = w.rtype[i] == 0 ? 0 : 1;
  }
  ri->nsteps = static_cast<int>(w.stepbeg.size()) - 1;
  ri->m = w.m;
  ri->n = w.n;
  ri->status = 0;
  return true;
}

int run(PrepWork &w, const blp *in, PrepPam *pam, blp *out, rinfo *ri) {
  const int m = w.m, n = w.n;
  w.inf = pam->inf;
  w.ftol = pam->feastol;
  w.otol = pam->opttol;
  w.ztol = pam->zerotol;
  w.fill = pam->fill;
  const double inf = w.inf;
  w.cost.assign(in->cost, in->cost + n);
  w.rhs.assign(in->rhs, in->rhs + m);
  w.lo.resize(n);
  w.up.resize(n);
  for (int j = 0; j < n; ++j) {
    w.lo[j] = in->lower[j] <= -inf ? -inf : in->lower[j];
    w.up[j] = in->upper[j] >= inf ? inf : in->upper[j];
  }
  w.lo0 = w.lo;
  w.up0 = w.up;
  w.rtype.assign(in->rowtype, in->rowtype + m);
  w.constant = in->constant;
  w.rmin.assign(m, 0.0);
  w.rmax.assign(m, 0.0);
  w.nimin.assign(m, 0);
  w.nimax.assign(m, 0);
  w.cbt.assign(n, 0);
  w.stepbeg.reserve(static_cast<size_t>(in->colbeg[n]) / 5 + 10);
  w.stepbeg.push_back(0);
  builda(w, in);

  // Greater-or-equal rows become less-or-equal rows.
  w.rowcnt.assign(m, 0);
  w.colcnt.assign(n, 0);
  for (int i = 0; i < m; ++i) {
    if (w.rtype[i] != -1 && w.rtype[i] != 1 && w.rtype[i] != 0) w.rtype[i] = -2;
    const bool flip = w.rtype[i] == -1;
    if (flip) {
      w.rtype[i] = 1;
      w.rhs[i] = -w.rhs[i];
    }
    for (int k = w.rowhead[i]; k >= 0; k = w.pool[k].nextr) {
      if (flip) w.pool[k].val = -w.pool[k].val;
      w.rowcnt[i]++;
    }
  }
  for (int j = 0; j < n; ++j)
    for (int k = w.colhead[j]; k >= 0; k = w.pool[k].nextc)
      if (w.pool[k].val != 0.0) w.colcnt[j]++;
  int rc = rcempty(w);
  if (rc) return rc;

  std::vector<int> scatter(n, -1);
  auto primal_steps = [&]() -> int {
    prep_comprmax(w);
    int r = bndtitan(w);
    if (r) return r;
    r = ckbound(w);
    if (r) return r;
    rrempty(w);
    raempty(w);
    return 0;
  };
  for (int pass = 1;; ++pass) {
    rc = primal_steps();
    if (rc) return rc;
    if (pam->dual) {
      rc = dprep(w);
      if (rc) return rc;
      raempty(w);
      rc = primal_steps();
      if (rc) return rc;
    }
    if (!pam->subst) break;
    const int nsub = subfree(w, scatter);
    raempty(w);
    rc = rcempty(w);
    if (rc) return rc;
    int live = 0;
    for (int i = 0; i < m; ++i) live += w.rowcnt[i] >= 0;
    if (nsub <= 0 || live == 0) break;
    if (!(pass <= 10 || 50LL * nsub >= m)) break;
  }

  if (pam->relax != 0) bkbounds(w, pam->relax);
  else prep_mkcbnd(w);

  int mr = 0, nr = 0, nzr = 0;
  for (int i = 0; i < m; ++i) mr += w.rowcnt[i] >= 0;
  for (int j = 0; j < n; ++j)
    if (w.colcnt[j] >= 0) {
      ++nr;
      for (int k = w.colhead[j]; k >= 0; k = w.pool[k].nextc)
        if (w.pool[k].col >= 0 && w.rowcnt[w.pool[k].row] >= 0) ++nzr;
    }
  if (mr == 0 || nr == 0 || nzr == 0) return 0;
  if (!write_output(w, pam->relax, out, ri, mr, nr, nzr)) return 2 * m + 2 * n;
  return 0;
}

}  // namespace

void prep_mkcbnd(PrepWork &w) {
  for (int j = 0; j < w.n; ++j) {
    const bool li = w.lo[j] <= -w.inf, ui = w.up[j] >= w.inf;
    w.cbt[j] = li ? (ui ? 3 : 1) : (ui ? 2 : 0);
  }
}

void prep_comprmax(PrepWork &w) {
  for (int i = 0; i < w.m; ++i) {
    w.rmin[i] = w.rmax[i] = -w.rhs[i];
    w.nimin[i] = w.nimax[i] = 0;
    if (w.rowcnt[i] < 0) continue;
    for (int k = w.rowhead[i]; k >= 0; k = w.pool[k].nextr) {
      const aelem &e = w.pool[k];
      if (e.col < 0) continue;
      const double a = e.val, lo = w.lo[e.col], up = w.up[e.col];
      const bool li = lo <= -w.inf, ui = up >= w.inf;
      if (a > 0) {
        if (ui) w.nimax[i]++;
        else w.rmax[i] += a * up;
        if (li) w.nimin[i]++;
        else w.rmin[i] += a * lo;
      } else {
        if (li) w.nimax[i]++;
        else w.rmax[i] += a * lo;
        if (ui) w.nimin[i]++;
        else w.rmin[i] += a * up;
      }
    }
  }
}

void prep_tbound(double a, double L, int k, double lo, double up, bool colinf_lo, bool colinf_up,
                 double inf, double *newlo, double *newup) {
  *newlo = -inf;
  *newup = inf;
  if (a > 0) {
    if (k == 0 && !colinf_lo) *newup = lo - L / a;
    else if (k == 1 && colinf_lo) *newup = -L / a;
  } else if (a < 0) {
    if (k == 0 && !colinf_up) *newlo = up - L / a;
    else if (k == 1 && colinf_up) *newlo = -L / a;
  }
}

bool prep_implies_up(const PrepWork &w, int j) {
  const bool li = w.loinf(j);
  const double tol = w.ftol, up = w.up[j], lo = w.lo[j];
  const int need = li ? 1 : 0;
  const double base = li ? 0.0 : lo;
  for (int k = w.colhead[j]; k >= 0; k = w.pool[k].nextc) {
    const aelem &e = w.pool[k];
    if (e.col < 0) continue;
    const int i = e.row;
    if (w.rowcnt[i] < 0 || w.rtype[i] == -2) continue;
    const double a = e.val;
    if (a > 0) {
      if (w.nimin[i] == need && up + tol > base - w.rmin[i] / a) return true;
    } else if (w.rtype[i] == 0) {
      if (w.nimax[i] == need && up + tol > base - w.rmax[i] / a) return true;
    }
  }
  return false;
}

bool prep_implies_lo(const PrepWork &w, int j) {
  const bool ui = w.upinf(j);
  const double tol = w.ftol, up = w.up[j], lo = w.lo[j];
  const int need = ui ? 1 : 0;
  const double base = ui ? 0.0 : up;
  for (int k = w.colhead[j]; k >= 0; k = w.pool[k].nextc) {
    const aelem &e = w.pool[k];
    if (e.col < 0) continue;
    const int i = e.row;
    if (w.rowcnt[i] < 0 || w.rtype[i] == -2) continue;
    const double a = e.val;
    if (a > 0) {
      if (w.rtype[i] == 0 && w.nimax[i] == need && lo - tol < base - w.rmax[i] / a) return true;
    } else {
      if (w.nimin[i] == need && lo - tol < base - w.rmin[i] / a) return true;
    }
  }
  return false;
}

void prep_drop_up(PrepWork &w, int j) {
  const double u = w.up[j];
  for (int k = w.colhead[j]; k >= 0; k = w.pool[k].nextc) {
    const aelem &e = w.pool[k];
    if (e.col < 0) continue;
    if (e.val > 0) {
      w.rmax[e.row] -= e.val * u;
      w.nimax[e.row]++;
    } else {
      w.rmin[e.row] -= e.val * u;
      w.nimin[e.row]++;
    }
  }
}

void prep_drop_lo(PrepWork &w, int j) {
  const double l = w.lo[j];
  for (int k = w.colhead[j]; k >= 0; k = w.pool[k].nextc) {
    const aelem &e = w.pool[k];
    if (e.col < 0) continue;
    if (e.val > 0) {
      w.rmin[e.row] -= e.val * l;
      w.nimin[e.row]++;
    } else {
      w.rmax[e.row] -= e.val * l;
      w.nimax[e.row]++;
    }
  }
}

void freeblp(blp *lp) {
  if (!lp) return;
  std::free(lp->cost);
  std::free(lp->colbeg);
  std::free(lp->rowidx);
  std::free(lp->val);
  std::free(lp->rhs);
  std::free(lp->lower);
  std::free(lp->upper);
  std::free(lp->cbtype);
  std::free(lp->rowtype);
  *lp = blp();
}

void freerinfo(rinfo *ri) {
  if (!ri) return;
  std::free(ri->stepbeg);
  std::free(ri->stepval);
  std::free(ri->stepcol);
  std::free(ri->rowmap);
  std::free(ri->colmap);
  *ri = rinfo();
}

int VQprep(Model *, const blp *in, PrepPam *pam, blp *out, rinfo *ri) {
  if (!in || !pam || !out || !ri) return 2010;
  const int m = in->rows, n = in->columns;
  *out = blp();
  *ri = rinfo();
  if (m < 0 || n < 0 || !in->colbeg || (n > 0 && (!in->cost || !in->lower || !in->upper)) ||
      (m > 0 && (!in->rhs || !in->rowtype)) || (in->colbeg[n] > 0 && (!in->rowidx || !in->val)))
    return 2010;
  try {
    PrepWork w;
    w.m = m;
    w.n = n;
    const int rc = run(w, in, pam, out, ri);
    if (rc) {
      freeblp(out);
      freerinfo(ri);
    }
    return rc;
  } catch (const std::bad_alloc &) {
    freeblp(out);
    freerinfo(ri);
    return 2 * m + 2 * n;
  }
}
