// The evaluator entry and its main loop: argument checks, choice of work,
// the parallel stacks of the instruction list, the operand pushes, and the
// dispatch of every operator to its value, forward-derivative, reverse-tape,
// Taylor-vector, interval and structure rules.
#include "clib/nlp/executenlp/execute.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/nlp/executenlp/execute_frame.h"
#include "clib/nlp/gop_pam.h"
#include "clib/nlp/nlp_pam.h"
#include "clib/nlp/parsenlp.h"
#include "varko.h"

EvalWork *eval_work(InstructionList *il) {
  if (!il->evalWork) il->evalWork = new (std::nothrow) EvalWork();
  return il->evalWork;
}

void eval_work_free(InstructionList *il) {
  delete il->evalWork;
  il->evalWork = nullptr;
}

int VQaddNLFncList(Model *m, int code) {
  int n = m->nFuncList;
  int *list = m->paiFuncList;
  for (int i = 0; i < n; ++i)
    if (list && list[i] == code) return 0;
  // The list is kept sorted; it grows by one slot per new code (there are
  // fewer than 200 codes), so no fixed room limits it.
  if (vqi_grow(&m->paiFuncList, n, (int64_t)n + 1)) return 2001;
  list = m->paiFuncList;
  int p = n;
  while (p > 0 && list[p - 1] > code) {
    list[p] = list[p - 1];
    --p;
  }
  list[p] = code;
  m->nFuncList = n + 1;
  return 0;
}

// ---- Frame ------------------------------------------------------------------------

int Frame::grow(int need) {
  if (need < cap) return 0;
  int64_t c = cap > 0 ? cap : 64;
  while (c <= need) c *= 2;
  if (da_reserve(&il->valStack, c) || da_reserve(&il->derStack, c) || da_reserve(&il->lowStack, c) ||
      da_reserve(&il->uppStack, c) || ia_reserve(&il->infStack, c) || ia_reserve(&il->flagStack, c) ||
      ia_reserve(&il->lfStack, c) || ia_reserve(&il->qfStack, c))
    return 2001;
  bind();
  return 0;
}

void Frame::bind() {
  val = il->valStack.data;
  dev = il->derStack.data;
  lo = il->lowStack.data;
  up = il->uppStack.data;
  err = il->infStack.data;
  str = il->flagStack.data;
  lf = il->lfStack.data;
  qf = il->qfStack.data;
  cap = std::min({il->valStack.capacity, il->derStack.capacity, il->lowStack.capacity, il->uppStack.capacity,
                  il->infStack.capacity, il->flagStack.capacity, il->lfStack.capacity, il->qfStack.capacity});
}

int Frame::push() {
  if (int rc = grow(top + 2)) return rc;
  if (work == WORK_TAYLOR)
    if (int rc = hv_reserve(top + 2)) return rc;
  ++top;
  val[top] = 0;
  dev[top] = 0;
  err[top] = 0;
  str[top] = 0;
  lf[top] = -1;
  qf[top] = work == WORK_DERIVATIVE ? -2 : -1;
  lo[top] = up[top] = 0;
  return 0;
}

int Frame::hv_reserve(int slots) {
  const size_t need = (size_t)slots * (size_t)w->stride;
  if (w->hv.size() < need) w->hv.resize(std::max(need, w->hv.size() * 2));
  return 0;
}

// A constant entry: value c (also its interval).
int Frame::push_const(double c, int errCount) {
  if (int rc = push()) return rc;
  val[top] = c;
  err[top] = errCount;
  lo[top] = up[top] = c;
  if (work == WORK_TAYLOR) {
    double *v = hv(top);
    std::fill(v, v + w->hesLen, 0.0);
    v[1] = c;
  }
  return 0;
}

int Frame::push_var(int v, bool general) {
  if (v < 0 || v >= nVars) return 2067;
  if (int rc = push()) return rc;
  if (imode > 0) {
    lo[top] = lb[v];
    up[top] = ub[v];
  }
  switch (work) {
    case WORK_STRUCTURE: {
      int t;
      if (int rc = GetSpace(pool(), &t)) return rc;
      TermPool *p = pool();
      p->termVar[t] = v;
      p->termCoef[t] = 1.0;
      p->termFlag[t] = 0;
      lf[top] = t;
      break;
    }
    case WORK_BOUNDS_ONLY: break;
    case WORK_TAYLOR: {
      val[top] = x[v];
      double *h = hv(top);
      std::fill(h, h + w->hesLen, 0.0);
      h[1] = x[v];
      const int p = w->rowMap[v];
      if (p >= 0) {
        h[0] = general ? 1 : p + 2;
        if (w->hesOrder >= 1) h[2 + p] = 1.0;
      }
      break;
    }
    default:
      val[top] = x[v];
      if (work == WORK_DERIVATIVE) {
        if (rev) qf[top] = v;
        else dev[top] = v == dirVar ? 1.0 : 0.0;
      }
  }
  return 0;
}

// ---- Forms of the structure pass ------------------------------------------------------

void Frame::scale_entry(int k, double s) {
  TermPool *p = pool();
  for (int t = lf[k]; t >= 0; t = p->termNext[t])
    if (!p->termFlag[t]) p->termCoef[t] *= s;
  if (qf[k] >= 0) QCMult(p, qf[k], s);
  val[k] *= s;
}

int Frame::merge_lf(int A, int B, bool nonlinear) {
  if (lf[A] < 0 && lf[B] < 0) return 0;
  int res;
  if (MergExp(pool(), nonlinear ? 1 : 0, lf[B], lf[A], &res)) return 2067;
  lf[A] = res;
  lf[B] = -1;
  return 0;
}

void Frame::drop_quadratics(int upto) {
  if (qfSeen) FreeQFstk(pool(), qf, upto);
  qfSeen = 0;
}

// ---- Reverse tape ---------------------------------------------------------------------

// Records entry A as a node over the k operand entries A .. A + k - 1 with
// the given partials; constants are left out.
void Frame::tape_record(int A, int k, const double *g) {
  std::vector<int> &ns = w->nodeStart;
  if (nNodes == 0) ns.assign(1, 0), nChild = 0;
  for (int i = 0; i < k; ++i) {
    const int kind = qf[A + i];
    if (kind == -2) continue;
    const int link = kind >= 0 ? kind : -(lf[A + i] + 1);
    if ((size_t)nChild >= w->child.size()) {
      const size_t c = std::max<size_t>(256, w->child.size() * 2);
      w->child.resize(c);
      w->partial.resize(c);
    }
    w->child[nChild] = link;
    w->partial[nChild] = g[i];
    ++nChild;
  }
  if (ns.size() < (size_t)nNodes + 2) ns.resize(std::max<size_t>(nNodes + 2, ns.size() * 2));
  ns[nNodes + 1] = nChild;
  qf[A] = -1;
  lf[A] = nNodes;
  ++nNodes;
}

void Frame::tape_record_var_list(int first, int k, const double *g) { tape_record(first, k, g); }

void Frame::backward(int root, double *grad) {
  std::fill(grad, grad + nVars, 0.0);
  const int kind = qf[root];
  if (kind == -2) return;
  if (kind >= 0) {
    grad[kind] = 1.0;
    return;
  }
  const int last = lf[root];
  if ((int)w->adj.size() < last + 1) w->adj.resize(std::max<size_t>(last + 1, w->adj.size() * 2));
  double *adj = w->adj.data();
  std::fill(adj, adj + last + 1, 0.0);
  adj[last] = 1.0;
  const int *ns = w->nodeStart.data();
  const int *ch = w->child.data();
  const double *pa = w->partial.data();
  for (int k = last; k >= 0; --k) {
    const double a = adj[k];
    if (a == 0.0) continue;
    for (int c = ns[k]; c < ns[k + 1]; ++c) {
      const int l = ch[c];
      if (l >= 0) grad[l] += a * pa[c];
      else adj[-l - 1] += a * pa[c];
    }
  }
}

// ---- Taylor vectors --------------------------------------------------------------------

// The vector of entry A becomes that of a function of the k operand
// entries A .. A + k - 1 with value v, first partials g, and (when given)
// second partials h (k x k) and third partials t (k x k x k).
void Frame::compose(int A, int k, double v, const double *g, const double *h, const double *t, int ld) {
  const int n = nRowVars;
  const int64_t len = w->hesLen;
  if ((int64_t)w->scratch.size() < len) w->scratch.resize(len);
  double *out = w->scratch.data();
  std::fill(out, out + len, 0.0);
  out[1] = v;
  if ((int)w->ibuf.size() < k) w->ibuf.resize(k);
  int *act = w->ibuf.data();
  int na = 0;
  for (int i = 0; i < k; ++i)
    if (hv(A + i)[0] != 0) act[na++] = i;
  const int order = w->hesOrder;
  if (na > 0) {
    out[0] = 1;
    if (order >= 1)
      for (int ii = 0; ii < na; ++ii) {
        const int i = act[ii];
        const double gi = g[i];
        if (gi == 0) continue;
        const double *in = hv(A + i);
        for (int p = 0; p < n; ++p) out[2 + p] += gi * in[2 + p];
      }
    if (order >= 2) {
      const int64_t hb = 2 + n;
      for (int ii = 0; ii < na; ++ii) {
        const int i = act[ii];
        const double *in = hv(A + i);
        if (g[i] != 0)
          for (int64_t q = 0; q < (int64_t)n * (n + 1) / 2; ++q) out[hb + q] += g[i] * in[hb + q];
        if (!h) continue;
        for (int jj = 0; jj < na; ++jj) {
          const int j = act[jj];
          const double hij = h[i * ld + j];
          if (hij == 0) continue;
          const double *jn = hv(A + j);
          for (int b = 0; b < n; ++b)
            for (int a = 0; a <= b; ++a) out[hb + (int64_t)b * (b + 1) / 2 + a] += hij * in[2 + a] * jn[2 + b];
        }
      }
    }
    if (order >= 3) {
      const int64_t hb = 2 + n, tb = 2 + n + (int64_t)n * (n + 1) / 2;
      auto H = [&](const double *vec, int a, int b) {
        if (a > b) std::swap(a, b);
        return vec[hb + (int64_t)b * (b + 1) / 2 + a];
      };
      for (int c = 0; c < n; ++c)
        for (int b = 0; b <= c; ++b)
          for (int a = 0; a <= b; ++a) {
            const int64_t idx = tb + (int64_t)c * (c + 1) * (c + 2) / 6 + (int64_t)b * (b + 1) / 2 + a;
            double s = 0;
            for (int ii = 0; ii < na; ++ii) {
              const int i = act[ii];
              const double *in = hv(A + i);
              s += g[i] * in[idx];
              if (h)
                for (int jj = 0; jj < na; ++jj) {
                  const int j = act[jj];
                  const double hij = h[i * ld + j];
                  if (hij == 0) continue;
                  const double *jn = hv(A + j);
                  s += hij * (H(in, a, b) * jn[2 + c] + H(in, a, c) * jn[2 + b] + H(in, b, c) * jn[2 + a]);
                }
              if (t)
                for (int jj = 0; jj < na; ++jj)
                  for (int ll = 0; ll < na; ++ll) {
                    const int j = act[jj], l = act[ll];
                    const double tv = t[(i * ld + j) * ld + l];
                    if (tv == 0) continue;
                    s += tv * in[2 + a] * hv(A + j)[2 + b] * hv(A + l)[2 + c];
                  }
            }
            out[idx] = s;
          }
    }
  }
  std::copy(out, out + len, hv(A));
}

void Frame::flat_vector(int A, double v) {
  double *o = hv(A);
  std::fill(o, o + w->hesLen, 0.0);
  o[0] = 1;
  o[1] = v;
}

// ---- Row-local numbering ------------------------------------------------------------------

int setup_row_nlvar_vec(Model *m, int row, int list, int rangeStart, int rangeEnd, const double *x, int *n) {
  InstructionList *il = m->instrList;
  EvalWork *w = eval_work(il);
  if (!w) return 2001;
  const int nv = il->varTable.nVars;
  if ((int)w->rowMap.size() < nv) w->rowMap.assign(nv, -1);
  for (int v : w->rowVec) w->rowMap[v] = -1;
  w->rowVec.clear();
  w->linVar.clear();
  w->linCoef.clear();
  w->keyList = -1;
  w->keyRow = -2;
  if (row < -1) return 2015;
  const EquationList &e = list == 0 ? il->objList : il->conList;
  if (row >= e.nRows) return 2015;
  const int s = row >= 0 ? e.rowStart[row] : rangeStart, t = row >= 0 ? e.rowEnd[row] : rangeEnd;
  int rc = VQexecuteInstruct(m, 0, list, -1, 0, s, t, x, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (rc != 0 && rc != 2019 && rc != 2058) return rc;
  const TermPool &p = w->pool;
  for (int term = il->lfStack.data[0]; term >= 0; term = p.termNext[term])
    if (p.termFlag[term]) {
      w->rowVec.push_back(p.termVar[term]);
    } else {
      w->linVar.push_back(p.termVar[term]);
      w->linCoef.push_back(p.termCoef[term]);
    }
  std::sort(w->rowVec.begin(), w->rowVec.end());
  for (size_t p = 0; p < w->rowVec.size(); ++p) w->rowMap[w->rowVec[p]] = (int)p;
  w->keyList = list;
  w->keyRow = row;
  w->keyStart = s;
  w->keyEnd = t;
  *n = (int)w->rowVec.size();
  return 0;
}

double hes_res_value(const EvalWork *w, int n, int a, int b) {
  if (a > b) std::swap(a, b);
  return w->hesRes[2 + n + (size_t)b * (b + 1) / 2 + a];
}

// ---- Entry ----------------------------------------------------------------------------------------

namespace {

int run(Model *m, int mode, int list, int row, int dirVar, int rangeStart, int rangeEnd, const double *x,
        const double *lb, const double *ub, double *valOut, double *devOut, double *loOut, double *upOut) {
  if (!m) return 2010;
  InstructionList *il = m->instrList;
  if (!il || !m->nInstrLoaded) return 2033;
  if (list != 0 && list != 1) return 2025;
  const EquationList &e = list == 0 ? il->objList : il->conList;
  if (row < -1 || row >= e.nRows) return 2025;
  if (row == -1) {
    if (rangeStart < 0 || rangeStart > rangeEnd || rangeEnd > e.codeLen) return 2025;
  } else {
    rangeStart = e.rowStart[row];
    rangeEnd = e.rowEnd[row];
  }
  Frame f;
  f.m = m;
  f.il = il;
  f.mode = mode;
  f.list = list;
  f.row = row;
  f.nVars = il->varTable.nVars;
  if (mode == -3) mode = 3;
  int order = 0;
  if (mode == 0) {
    f.work = WORK_STRUCTURE;
  } else if (mode >= 1 && mode <= 4 && x) {
    f.work = valOut ? WORK_VALUE : WORK_BOUNDS_ONLY;
    if (mode == 4) {
      f.work = WORK_TAYLOR;
      order = dirVar;
    } else if (devOut) {
      f.work = WORK_DERIVATIVE;
    }
  } else if (mode == -2 && x) {
    if (devOut) {
      f.work = WORK_DERIVATIVE;
      f.rev = 1;
    }
  }
  if (lb && ub && (loOut || upOut)) f.imode = 1;
  if (f.work == WORK_DERIVATIVE && (dirVar < 0 || dirVar >= f.nVars)) return 2025;
  if (f.work == WORK_BOUNDS_ONLY && f.imode < 0) return 2010;
  f.dirVar = dirVar;
  f.x = x;
  f.lb = lb;
  f.ub = ub;
  f.code = e.code;
  f.end = rangeEnd;
  f.w = eval_work(il);
  if (!f.w) return 2001;
  EvalWork *w = f.w;
  double nudge = 0;
  if (m->GOPPam) nudge = m->GOPPam->gop_flttol;
  else VQgetModelDouParameter(m, VQ_DPARAM_GOP_FLTTOL, &nudge);
  f.K = EvalConsts{il->instConst[0], il->instConst[1], il->instConst[2], il->instConst[3], il->instConst[4], nudge};
  if (f.work == WORK_STRUCTURE) {
    int q = 0;
    VQgetModelIntParameter(m, VQ_IPARAM_NLP_QUADCHK, &q);
    f.quadchk = q != 0;
    // Forms of an earlier pass are not kept: the pool starts empty.
    if (w->pool.termNext.empty()) {
      if (InitLF(&w->pool, f.nVars)) return 2001;
    } else {
      ResetLF(&w->pool);
    }
  }
  f.bind();
  if (f.cap < 64 && f.grow(64)) return 2001;
  if (f.work == WORK_TAYLOR) {
    // The row-local numbering is cached by list, row and code range.
    int n = (int)w->rowVec.size();
    if (w->keyList != list || w->keyRow != row || w->keyStart != rangeStart || w->keyEnd != rangeEnd) {
      const double *px = x;
      if (int rc = setup_row_nlvar_vec(m, row, list, rangeStart, rangeEnd, px, &n)) return rc;
      f.bind();
    }
    f.nRowVars = n;
    const int64_t nn = n;
    int64_t len;
    switch (order) {
      case 0: len = 2; break;
      case 1: len = nn + 2; break;
      case 2: len = nn + nn * (nn + 1) / 2 + 2; break;
      case 3: len = nn + nn * (nn + 1) / 2 + nn * (nn + 1) * (nn + 2) / 6 + 2; break;
      default: return 2025;
    }
    if (len > ((int64_t)1 << 40)) return 2001;
    w->hesLen = len;
    w->stride = std::max<int64_t>(len, 10);
    w->hesOrder = order;
    if (w->hesRes.size() < (size_t)w->stride) w->hesRes.resize(w->stride);
    f.hv_reserve(10);
    // A quadratic row's Hessian is constant: a call that wants only second
    // derivatives takes it from the cache.
    if (order == 2 && row >= 0 && e.rowClass && e.rowClass[row] == 2 && !valOut && !devOut) {
      const size_t slot = list == 0 ? 0 : (size_t)row + 1;
      if (slot < w->qpCache.size()) {
        const EvalWork::QuadHessian &q = w->qpCache[slot];
        if (q.n == n && q.start == rangeStart && q.end == rangeEnd && !q.h.empty()) {
          std::fill(w->hesRes.begin(), w->hesRes.begin() + len, 0.0);
          w->hesRes[0] = 1;
          std::copy(q.h.begin(), q.h.end(), w->hesRes.begin() + 2 + n);
          return 0;
        }
      }
    }
  }
  f.top = -1;
  f.nNodes = 0;
  f.nChild = 0;
  int rc = 0;
  for (f.pos = rangeStart; f.pos < f.end; ++f.pos) {
    const int op = f.code[f.pos];
    if (op > EP_LAST_CODE || op < 0) {
      rc = 2067;
      break;
    }
    if ((rc = run_instruction(f, op))) break;
  }
  if (rc == 11) return 2019;
  if (rc) return rc;
  if (f.top != 0) return 2067;
  if (!(f.imode > 0 && !valOut)) {
    if (f.err[0] > 0) rc = 2019;
    if (f.str[0] != 0) rc = 2058;
  }
  if (f.work == WORK_STRUCTURE && row >= 0 && e.rowClass) {
    int cls;
    if (f.quadchk) cls = f.qfSeen ? 2 : (f.nlSeen ? 1 : 0);
    else cls = (f.qfSeen || f.nlSeen) ? 1 : 0;
    e.rowClass[row] = cls;
  }
  if (f.work == WORK_DERIVATIVE && f.rev && devOut) {
    const double v0 = f.val[0];
    f.backward(0, devOut);
    f.val[0] = v0;
  }
  if (f.work == WORK_TAYLOR) {
    std::copy(f.hv(0), f.hv(0) + w->hesLen, w->hesRes.data());
    if (rc == 0 && order >= 2 && row >= 0 && e.rowClass && e.rowClass[row] == 2) {
      const size_t slot = list == 0 ? 0 : (size_t)row + 1;
      if (w->qpCache.size() <= slot) w->qpCache.resize(slot + 1);
      EvalWork::QuadHessian &q = w->qpCache[slot];
      const int n = f.nRowVars;
      q.start = rangeStart;
      q.end = rangeEnd;
      q.n = n;
      q.h.assign(w->hesRes.begin() + 2 + n, w->hesRes.begin() + 2 + n + (size_t)n * (n + 1) / 2);
    }
    if (order == 1 && devOut) {
      // Partials of the row's nonlinear variables, then the coefficients of
      // its linear ones; other variables keep what the array holds.
      for (int p = 0; p < f.nRowVars; ++p) devOut[w->rowVec[p]] = w->hesRes[2 + p];
      for (size_t q = 0; q < w->linVar.size(); ++q) devOut[w->linVar[q]] = w->linCoef[q];
    }
  }
  if (f.work == WORK_DERIVATIVE && !f.rev && devOut) *devOut = f.dev[0];
  if (valOut) *valOut = f.val[0];
  if (loOut) *loOut = f.lo[0];
  if (upOut) *upOut = f.up[0];
  return rc;
}

}  // namespace

int VQexecuteInstruct(Model *model, int mode, int list, int row, int dirVar, int rangeStart, int rangeEnd,
                      const double *x, const double *lb, const double *ub, double *val, double *dev, double *lo,
                      double *up) {
  try {
    return run(model, mode, list, row, dirVar, rangeStart, rangeEnd, x, lb, ub, val, dev, lo, up);
  } catch (const std::bad_alloc &) {
    return 2001;
  } catch (const std::length_error &) {
    return 2001;
  }
}
