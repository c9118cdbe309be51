// Loading a whole model written as instruction lists (VQloadInstruct,
// VQloadNLPCode): argument checks, the row classifier, the storing of the
// rows (borrowed from the caller or copied), the parse, and the hand-over
// of the linear part, the quadratic terms and the nonlinear structure to the
// model store. A failed load leaves the model as it was before the call.
#include <initializer_list>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_objpool.h"
#include "clib/base/solve_services.h"
#include "clib/base/vq_internal.h"
#include "clib/nlp/loadnlp.h"
#include "clib/nlp/devhescal/linear_nonzeros.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

// ---- Row classification -------------------------------------------------------------

namespace {

inline uint8_t worse(uint8_t a, uint8_t b) { return a > b ? a : b; }
inline uint8_t product_status(uint8_t a, uint8_t b) { return (a == 2 || b == 2 || (a == 1 && b == 1)) ? 2 : worse(a, b); }

}  // namespace

int CheckNonlinearRow(const int *code, long first, long end, int nVars, uint8_t **stack, int *stackCap, int base,
                      int *kind, int *flags) {
  (void)base;
  long top = 0;  // entries on the status stack
  bool stochastic = false;
  *kind = 0;
  auto reserve = [&](long more) -> int {
    if (top + more + 4 <= *stackCap) return 0;
    int64_t cap = *stackCap > 0 ? *stackCap : 64;
    while (cap < top + more + 4) cap *= 2;
    if (cap > 0x7ffffff0 || vqi_grow(stack, *stackCap, cap)) return 2001;
    *stackCap = (int)cap;
    return 0;
  };
  uint8_t *&s = *stack;
  for (long w = first; w < end;) {
    const int op = code[w];
    const long words = ep_instruction_words(code, w, end);
    if (words <= 0) return 2067;
    const long n = words > 1 ? code[w + 1] : 0;
    auto pop = [&](long k) { return top >= k ? (top -= k, true) : false; };
    switch (op) {
      case EP_NO_OP: break;
      case EP_PLUS: case EP_MINUS:
        if (!pop(1) || top < 1) return 2067;
        s[top - 1] = worse(s[top - 1], s[top]);
        break;
      case EP_MULTIPLY:
        if (!pop(1) || top < 1) return 2067;
        s[top - 1] = product_status(s[top - 1], s[top]);
        break;
      case EP_DIVIDE:
        if (!pop(1) || top < 1) return 2067;
        s[top - 1] = (s[top - 1] == 2 || s[top] > 0) ? 2 : worse(s[top - 1], s[top]);
        break;
      case EP_POSATE: case EP_NEGATE:
        if (top < 1) return 2067;
        break;
      case EP_PI: case EP_FALSE: case EP_TRUE: case EP_PUSH_STR: case EP_PUSH_NUM: case EP_PUSH_SPAR:
        if (reserve(1)) return 2001;
        s[top++] = 0;
        if (op == EP_PUSH_SPAR) stochastic = true;
        break;
      case EP_PUSH_VAR:
        if (n < 0 || n >= nVars) return 2067;
        if (reserve(1)) return 2001;
        s[top++] = 1;
        break;
      case EP_VPUSH_NUM: case EP_VPUSH_STR: case EP_VPUSH_VAR:
        if (n < 1) return 2067;
        if (reserve(n)) return 2001;
        for (long k = 0; k < n; ++k) {
          if (op == EP_VPUSH_VAR && (code[w + 2 + k] < 0 || code[w + 2 + k] >= nVars)) return 2067;
          s[top++] = op == EP_VPUSH_VAR ? 1 : 0;
        }
        break;
      case EP_USRCOD:
        if (n == kEpUsrcodMarker) *flags |= kRowHasMarker;
        break;
      case EP_IF: {
        if (top < 3) return 2067;
        top -= 2;
        uint8_t c = s[top - 1], a = s[top], b = s[top + 1];
        s[top - 1] = c == 0 ? worse(a, b) : 2;
        break;
      }
      case EP_SUM: case EP_AVG: {
        if (n < 1 || top < n) return 2067;
        uint8_t m = 0;
        for (long k = top - n; k < top; ++k) m = worse(m, s[k]);
        top -= n - 1;
        s[top - 1] = m;
        break;
      }
      case EP_SUMPROD: {
        const long m = code[w + 1], k = code[w + 2];
        if (m < 1 || k < 1 || m * k > top) return 2067;
        const long b = top - m * k;
        uint8_t r = 0;
        for (long i = 0; i < m; ++i) {
          uint8_t p = s[b + i];
          for (long v = 1; v < k; ++v) p = product_status(p, s[b + v * m + i]);
          r = worse(r, p);
        }
        top = b + 1;
        s[b] = r;
        break;
      }
      case EP_SUMIF: {
        if (n < 1 || top < 2 * n + 1) return 2067;
        const long b = top - (2 * n + 1);
        const uint8_t crit = s[b];
        uint8_t r = 0;
        for (long i = 0; i < n; ++i) {
          uint8_t t = (s[b + 1 + i] != 0 || crit != 0) ? 2 : 0;
          r = worse(r, product_status(t, s[b + 1 + n + i]));
        }
        top = b + 1;
        s[b] = r;
        break;
      }
      case EP_VLOOKUP: {
        const long c = code[w + 1], mode = code[w + 2];
        if (c < 1 || (mode != 0 && mode != 1) || top < 2 * c + 1) return 2067;
        const long b = top - (2 * c + 1);
        uint8_t r = s[b] != 0 ? 2 : 0;
        for (long i = 0; i < c && r != 2; ++i)
          if (s[b + 1 + i] != 0) r = 2;
        if (r != 2)
          for (long i = 0; i < 2 * c; ++i) r = worse(r, s[b + 1 + i]);
        top = b + 1;
        s[b] = r;
        break;
      }
      case EP_VMULT: {
        if (n < 1 || top < n) return 2067;
        uint8_t p = s[top - n];
        for (long k = top - n + 1; k < top; ++k) p = product_status(p, s[k]);
        top -= n - 1;
        s[top - 1] = p;
        break;
      }
      case EP_QUADPROD: {
        if (n < 1 || top < n * n + n) return 2067;
        top -= n * n + n - 1;
        s[top - 1] = 2;
        *flags |= kRowNeedsRewrite;
        break;
      }
      case EP_LSQ:
        if (top > 0) s[top - 1] = 2;
        *flags |= kRowNeedsRewrite;
        break;
      case EP_POSD: case EP_SETS: case EP_CARD: case EP_ALLDIFF:
        if (reserve(1)) return 2001;
        s[top++] = 0;
        *kind = 3;
        *flags |= kRowStructural;
        break;
      case EP_XNEXPMX: return 2067;
      default: {
        long args = ep_fixed_arity(op);
        switch (op) {
          case EP_USER: case EP_MIN: case EP_MAX: case EP_NPV: case EP_VAND: case EP_VOR: case EP_MULTINV:
          case EP_MLTNMINV: case EP_STDEV: case EP_LOGSUMEXP:
            if (n < 1) return 2067;
            args = n;
            break;
          case EP_LOGSUMAEXP:
            if (n < 1) return 2067;
            args = 2 * n;
            break;
          default: break;
        }
        if (args < 1 || top < args) return 2067;
        uint8_t r = 0;
        for (long k = top - args; k < top; ++k)
          if (s[k] > 0) r = 2;
        top -= args - 1;
        s[top - 1] = r;
        break;
      }
    }
    w += words;
  }
  if (top != 1) return 2067;
  if (s[0] == 2) *kind = 1;
  else if (stochastic && *kind != 3) *kind = 2;
  return 0;
}

int CheckNonlinearModel(Model *model, const int *code, const int *objStart, const int *objLen, const int *conStart,
                        const int *conLen, int base, int *kind, int *flags) {
  InstructionList *il = model->instrList;
  uint8_t *stack = nullptr;
  int cap = 0;
  int overall = 0, rc = 0;
  *flags = 0;
  for (int list = 0; list < 2 && !rc; ++list) {
    EquationList &e = list == 0 ? il->objList : il->conList;
    for (int i = 0; i < e.nRows; ++i) {
      const int *c = code ? code : e.code;
      long first = code ? (list == 0 ? objStart[i] : conStart[i]) : e.rowStart[i];
      long len = code ? (list == 0 ? objLen[i] : conLen[i]) : e.rowEnd[i] - e.rowStart[i];
      int k = 0;
      rc = CheckNonlinearRow(c, first, first + len, il->varTable.nVars, &stack, &cap, base, &k, flags);
      if (rc) {
        if (rc == 11 || rc == 2058 || rc == 2067) il->errRow = list == 0 ? -1 : i;
        break;
      }
      if (k == 1) overall = 1;
      else if (k == 2 || (k == 3 && list == 1)) overall = overall == 1 ? 1 : 2;
      if (list == 1 && k == 3) {
        e.rowFlags[i] |= 2;
        k = 0;
      } else if (k == 2) {
        k = 0;
      }
      e.rowClass[i] = k;
    }
  }
  *kind = overall;
  free(stack);
  return rc;
}

// ---- Storing the rows -------------------------------------------------------------------

int VQloadInstRow(Model *model, int row, int list, const int *code, int first, int end, PendingBlocks *blocks) {
  InstructionList *il = model->instrList;
  EquationList &e = list == 0 ? il->objList : il->conList;
  e.rowStart[row] = e.codeLen;
  for (long w = first; w < end;) {
    const long words = ep_instruction_words(code, w, end);
    if (words <= 0) return 2067;
    const int op = code[w];
    if (op == EP_USRCOD && code[w + 1] == kEpUsrcodMarker) {
      w += words;  // the marker pair is consumed here, in the list's copy
      continue;
    }
    if (op == EP_POSD || op == EP_SETS || op == EP_CARD || op == EP_ALLDIFF) {
      // The block goes to the model's block data. A constraint of type G or
      // N that is the block alone becomes its block row: its code pushes the
      // block's number among the blocks of its kind (a number >= 0, so the
      // row always holds), and the block records the row. Elsewhere the
      // block leaves a zero.
      if (!blocks) return 2029;
      const bool own = list == 1 && w == first && w + words == end &&
                       (e.rowType[row] == 'G' || e.rowType[row] == 'N');
      const int *o = code + w + 1;
      const int nVars = il->varTable.nVars;
      auto var_ok = [&](int v) { return v >= 0 && v < nVars; };
      if (op == EP_SETS || op == EP_CARD) {
        const int k = o[1];
        for (int i = 0; i < k; ++i)
          if (!var_ok(o[2 + i])) return 2067;
        blocks->setType.push_back(op == EP_SETS ? (char)o[0] : (char)4);
        blocks->setCard.push_back(op == EP_SETS ? 0 : o[0]);
        blocks->setVars.insert(blocks->setVars.end(), o + 2, o + 2 + k);
        blocks->setBeg.push_back((int)blocks->setVars.size());
        blocks->setConRow.push_back(own ? row : -1);
      } else if (op == EP_ALLDIFF) {
        const int k = o[0];
        for (int i = 0; i < k; ++i)
          if (!var_ok(o[3 + i])) return 2067;
        blocks->adDim.push_back(k);
        blocks->adLo.push_back(o[1]);
        blocks->adUp.push_back(o[2]);
        blocks->adVars.insert(blocks->adVars.end(), o + 3, o + 3 + k);
        blocks->adBeg.push_back((int)blocks->adVars.size());
        blocks->adConRow.push_back(own ? row : -1);
      } else {
        const int d = o[0], k = o[1];
        for (int i = 0; i < k; ++i) {
          const int v = o[2 + 3 * i], r = o[3 + 3 * i], c = o[4 + 3 * i];
          if (!var_ok(v) || c < 0 || c > r || r >= d) return 2067;
          blocks->psdVar.push_back(v);
          blocks->psdRow.push_back(r);
          blocks->psdCol.push_back(c);
        }
        blocks->psdDim.push_back(d);
        blocks->psdBeg.push_back((int)blocks->psdVar.size());
        blocks->psdConRow.push_back(own ? row : -1);
      }
      int operand = -8;
      if (own) {
        const size_t number = op == EP_POSD ? blocks->psdDim.size() : op == EP_ALLDIFF ? blocks->adDim.size()
                                                                                       : blocks->setType.size();
        if (int rc = AddNumber(&il->numTable, &operand, (double)(number - 1))) return rc;
      }
      if (int rc = PushInstKode(&e, EP_PUSH_NUM)) return rc;
      if (int rc = PushInstKode(&e, operand)) return rc;
      w += words;
      continue;
    }
    if (int rc = PushInstExpr(code, &e, (int)w, (int)(w + words))) return rc;
    w += words;
  }
  e.rowEnd[row] = e.codeLen;
  e.rowLen[row] = e.rowEnd[row] - e.rowStart[row];
  return 0;
}

int VQloadInstModel(Model *model, int copy, const int *code, const int *objStart, const int *objLen,
                    const int *objSense, const int *conStart, const int *conLen, const char *conType,
                    PendingBlocks *blocks) {
  InstructionList *il = model->instrList;
  for (int list = 0; list < 2; ++list) {
    EquationList &e = list == 0 ? il->objList : il->conList;
    const int *start = list == 0 ? objStart : conStart;
    const int *len = list == 0 ? objLen : conLen;
    e.codeLen = 0;
    if (!copy && e.nRows > 0) {
      e.code = const_cast<int *>(code) + start[0];
      e.ownsCode = 0;
    }
    for (int i = 0; i < e.nRows; ++i) {
      if (list == 0) {
        if (objSense[i] == -1) e.rowType[i] = 'G';
        else if (objSense[i] == 1) e.rowType[i] = 'L';
        else return 2007;
      } else {
        e.rowType[i] = conType[i];
      }
      if (copy) {
        int rc = VQloadInstRow(model, i, list, code, start[i], start[i] + len[i], blocks);
        if (rc) {
          if (rc == 2058 || rc == 2067 || rc == 11) il->errRow = list == 0 ? -1 : i;
          return rc;
        }
      } else {
        e.rowLen[i] = len[i];
        e.rowStart[i] = start[i] - start[0];
        e.rowEnd[i] = e.rowStart[i] + len[i];
      }
    }
    e.codeLen = e.nRows > 0 ? e.rowEnd[e.nRows - 1] : 0;
    if (list == 1) e.rowStart[e.nRows] = e.codeLen;
  }
  return 0;
}

int vqi_load_progress(Model *m, int loc) {
  if (m->nCopyMark < 0 || !m->cbFunc) return 0;
  return timelapsed(m, lt_get_cputime(), loc, 1, -1.0) < 0 ? 2023 : 0;
}

// ---- The load ------------------------------------------------------------------------------

namespace {

struct LoadArgs {
  int nCons, nObjs, nVars, nNumbers;
  const int *objSense;
  const char *conType, *varType;
  const int *code;
  int codeLen;
  const int *varIndex;
  const double *numbers, *start;
  const int *objStart, *objLen, *conStart, *conLen;
  const double *lower, *upper;
};

bool suppressed(const Model *m) { return m->nCopyMark < 0; }

int progress(Model *m, int loc) { return vqi_load_progress(m, loc); }

// Rows of each list lie in ascending, non-overlapping order inside one
// stretch of the caller's code: the condition for borrowing it.
bool stretch_ok(int n, const int *start, const int *len) {
  for (int i = 1; i < n; ++i)
    if ((int64_t)start[i - 1] + len[i - 1] > start[i]) return false;
  return true;
}

// Step 22 with the quadratic check on: the linear and constant parts of the
// quadratic rows come from their homogeneous terms; the matrix loses the
// zero entries of those rows. A term pairing a variable with 1 whose row
// has no entry in that column gets one.
int split_quadratic(InstructionList *il, int nCons) {
  const int n = il->varTable.nVars, unit = il->qcUnitVar;
  std::vector<char> quadRow((size_t)nCons + 1, 0);
  bool objQuad = false;
  // Every row that holds terms came as a term list, which is its whole
  // function: its linear part and constant come from the terms.
  for (int k = 0; k < il->nQC; ++k) {
    const int r = il->qcRow.data[k];
    if (r < 0) objQuad = true;
    else quadRow[r] = 1;
  }
  double *obj = il->objCoefDense.data;
  if (objQuad) {
    for (int j = 0; j < n; ++j) obj[j] = 0.0;
    il->objConst.data[0] = 0.0;
  }
  int *cs = il->conColStart.data;
  int *rows = il->conLinRow.data;
  double *vals = il->conLinVal.data;
  for (int j = 0; j < n; ++j)
    for (int p = cs[j]; p < cs[j + 1]; ++p)
      if (quadRow[rows[p]]) vals[p] = 0.0;
  for (int r = 0; r < nCons; ++r)
    if (quadRow[r]) il->conConst.data[r] = 0.0;
  struct Extra {
    int col, row;
    double val;
  };
  std::vector<Extra> extra;
  int kept = 0;
  for (int k = 0; k < il->nQC; ++k) {
    const int r = il->qcRow.data[k], a = il->qcVar1.data[k], b = il->qcVar2.data[k];
    const double v = il->qcVal.data[k];
    if (a == unit) {
      if (r < 0) {
        if (b == unit) il->objConst.data[0] += v;
        else obj[b] += 2.0 * v;
      } else if (b == unit) {
        il->conConst.data[r] -= v;
      } else {
        int *lo = rows + cs[b], *hi = rows + cs[b + 1];
        int *at = std::lower_bound(lo, hi, r);
        if (at != hi && *at == r) vals[at - rows] += 2.0 * v;
        else extra.push_back({b, r, 2.0 * v});
      }
      continue;
    }
    if (v == 0.0) continue;
    il->qcRow.data[kept] = r;
    il->qcVar1.data[kept] = a;
    il->qcVar2.data[kept] = b;
    il->qcVal.data[kept] = 2.0 * v;
    ++kept;
  }
  il->nQC = kept;
  // Rebuild the columns without zero entries, merging the extra entries in.
  std::sort(extra.begin(), extra.end(), [](const Extra &x, const Extra &y) {
    return x.col != y.col ? x.col < y.col : x.row < y.row;
  });
  const int64_t total = (int64_t)il->nConLinTerms + (int64_t)extra.size();
  if (ia_reserve(&il->conLinRow, total) || da_reserve(&il->conLinVal, total) || ia_reserve(&il->conLinNonlin, total))
    return 2001;
  rows = il->conLinRow.data;
  vals = il->conLinVal.data;
  int *nl = il->conLinNonlin.data;
  std::vector<int> nr((size_t)total), nf((size_t)total);
  std::vector<double> nv((size_t)total);
  int out = 0;
  size_t x = 0;
  for (int j = 0; j < n; ++j) {
    const int from = cs[j], to = cs[j + 1];
    cs[j] = out;
    int p = from;
    while (p < to || (x < extra.size() && extra[x].col == j)) {
      bool takeExtra = x < extra.size() && extra[x].col == j && (p >= to || extra[x].row < rows[p]);
      int r;
      double v;
      int f;
      if (takeExtra) {
        r = extra[x].row, v = extra[x].val, f = 0;
        ++x;
      } else {
        r = rows[p], v = vals[p], f = nl[p];
        ++p;
      }
      if (v == 0.0 && quadRow[r]) continue;
      nr[out] = r, nv[out] = v, nf[out] = f;
      ++out;
    }
  }
  cs[n] = out;
  std::copy(nr.begin(), nr.begin() + out, rows);
  std::copy(nv.begin(), nv.begin() + out, vals);
  std::copy(nf.begin(), nf.begin() + out, nl);
  il->nConLinTerms = out;
  return sort_qc_maxtrix(&il->nQC, il->qcRow.data, il->qcVar1.data, il->qcVar2.data, il->qcVal.data);
}

// Objectives 2 and up into the objective pool, one entry per objective.
int fill_objective_pool(Model *m, InstructionList *il, int sense) {
  const int nObjs = il->objList.nRows, n = il->varTable.nVars;
  ObjPoolList *pool = m->pObjPool;
  if (!pool || pool->nCount < nObjs || !pool->entries) return 2015;
  for (int k = 1; k < nObjs; ++k) {
    ObjPoolEntry &e = pool->entries[k];
    if (!e.padCoef || e.nCoefs < n) return 2015;
  }
  for (int k = 1; k < nObjs; ++k) {
    ObjPoolEntry &e = pool->entries[k];
    const double s = e.nSense == sense ? 1.0 : -1.0;
    const double *c = il->objCoefDense.data + (size_t)k * n;
    double logSum = 0.0;
    int cnt = 0;
    for (int j = 0; j < n; ++j) {
      e.padCoef[j] = s * c[j];
      if (std::fabs(c[j]) > 2.220446049250313e-16) {
        logSum += std::log(std::fabs(c[j]));
        ++cnt;
      }
    }
    e.dAux = -il->objConst.data[k] * s;
    e.dScale = cnt ? std::exp(logSum / cnt) : 1.0;
  }
  return 0;
}

// Convexity of the loaded rows from their property tags.
int convexity_flag(const InstructionList *il, int sense) {
  const int p = il->objList.rowProp[0];
  if (p == 0 || (p == 3 && sense == -1) || (p == 4 && sense == 1)) return 0;
  const EquationList &c = il->conList;
  for (int i = 0; i < c.nRows; ++i) {
    const char t = c.rowType[i];
    if (t == 'N') continue;
    const int q = c.rowProp[i];
    if (q == 0 || (q == 3 && t != 'L') || (q == 4 && t != 'G')) return 0;
  }
  return 1;
}

// The Hessian sparsity of the parse, kept aside while the model-store
// loaders (which release solver structures) run.
struct HessianSet {
  int nnz = 0;
  int *rows = nullptr, *cols = nullptr, *exact = nullptr, *start = nullptr;
  double *vals = nullptr;
  void take(Model *m) {
    JacobianStore &J = m->jac;
    nnz = J.nHessNnz, rows = J.paiHessRows, cols = J.paiHessCols, vals = J.padHessVals;
    exact = J.paiHessRowExact, start = J.paiHessRowStart;
    J.nHessNnz = 0;
    J.paiHessRows = J.paiHessCols = J.paiHessRowExact = J.paiHessRowStart = nullptr;
    J.padHessVals = nullptr;
  }
  void give(Model *m) {
    if (!rows && !exact) return;
    VQdeleteHessian(m);
    JacobianStore &J = m->jac;
    J.nHessNnz = nnz, J.paiHessRows = rows, J.paiHessCols = cols, J.padHessVals = vals;
    J.paiHessRowExact = exact, J.paiHessRowStart = start;
    rows = cols = exact = start = nullptr;
    vals = nullptr;
  }
  ~HessianSet() {
    vqi_free(&rows);
    vqi_free(&cols);
    vqi_free(&vals);
    vqi_free(&exact);
    vqi_free(&start);
  }
};

struct LoadState {
  Model *m = nullptr;
  int statusBefore = 0;
  HessianSet hess;
  PendingBlocks blocks;
  bool copy = false;
  bool lpLoaded = false;
  std::vector<int> scIdx;
  std::vector<double> scLo, scUp;
};

int load_body(LoadState &st, const LoadArgs &a) {
  Model *m = st.m;
  // A list left by an emptied model is renewed; its strings stay.
  if (m->instrList && (m->instrList->varTable.lower || m->instrList->objList.rowStart))
    if (int rc = vqi_renew_instruction(m)) return rc;
  if (int rc = VQallocateInstruction(m)) return rc;
  InstructionList *il = m->instrList;
  il->loadTime = 0.0;
  if (!suppressed(m)) {
    m->dGenPercent = 0.0;
    m->nGenNonzTtl = m->nGenNonzNl = m->nGenRowNl = m->nGenVarNl = 0;
  }
  if (int rc = progress(m, 7)) return rc;
  m->instLoading = 1;
  EquationList &ol = il->objList, &cl = il->conList;
  int64_t objWords = 0, conWords = 0;
  for (int i = 0; i < a.nObjs; ++i) objWords += a.objLen[i];
  for (int i = 0; i < a.nCons; ++i) conWords += a.conLen[i];
  ol.nRows = ol.rowCap = a.nObjs;
  cl.nRows = a.nCons;
  cl.rowCap = a.nCons + 1;
  ol.codeCap = (int)std::max<int64_t>(objWords, 64);
  cl.codeCap = (int)std::max<int64_t>(conWords, 64);
  ol.codeLen = cl.codeLen = ol.nAddedRows = cl.nAddedRows = 0;
  InstVariableTable &vt = il->varTable;
  vt.nVars = vt.capacity = a.nVars;
  vt.nInts = vt.nAdded = 0;
  il->numTable.count = a.nNumbers;
  il->numTable.capacity = std::max(1, a.nNumbers);
  il->numTable.nAdded = 0;
  vqi_set_builtin_constants(m, il);
  int linearz = 0, relax = 0, loadType = 0, quadChk = 0;
  VQgetModelIntParameter(m, VQ_IPARAM_NLP_LINEARZ, &linearz);
  VQgetModelIntParameter(m, VQ_IPARAM_NLP_CONVEXRELAX, &relax);
  VQgetModelIntParameter(m, VQ_IPARAM_INSTRUCT_LOADTYPE, &loadType);
  if (int rc = AllocSV0(il)) return rc;
  int kind = 0, flags = 0;
  if (int rc = CheckNonlinearModel(m, a.code, a.objStart, a.objLen, a.conStart, a.conLen, 0, &kind, &flags))
    return rc;
  // Rows that only the linearizer can rewrite, and the convex relaxation,
  // are not available yet.
  if ((flags & kRowNeedsRewrite) || relax != 0) return 2029;
  st.copy = loadType != 0 || relax != 0 || kind != 0 || (flags & (kRowHasMarker | kRowStructural)) ||
            !stretch_ok(a.nObjs, a.objStart, a.objLen) || !stretch_ok(a.nCons, a.conStart, a.conLen);
  if (kind == 2) kind = 0;
  if (int rc = AllocSV1(il, st.copy)) return rc;
  if (int rc = setjust_stv_space(il, -1, -1)) return rc;
  if (!m->paiFuncList) {
    if (vqi_new(&m->paiFuncList, 100)) return 2001;
    m->nFuncList = 0;
  }
  const double inf = 1e30;
  for (int j = 0; j < a.nVars; ++j) {
    vt.varIndex[j] = a.varIndex ? a.varIndex[j] : 0;
    vt.lower[j] = a.lower ? a.lower[j] : -inf;
    vt.upper[j] = a.upper ? a.upper[j] : inf;
    vt.start[j] = a.start ? a.start[j] : 0.0;
    if (vt.lower[j] > vt.upper[j]) return 2066;
  }
  for (int j = 0; j < a.nVars; ++j) {
    char t = a.varType ? a.varType[j] : 'C';
    if (t == 'I' || t == 'B') vt.nInts++;
    if (t == 'B') {
      if (vt.upper[j] < 0.0 || vt.lower[j] > 1.0) return 2047;
      vt.lower[j] = std::max(vt.lower[j], 0.0);
      vt.upper[j] = std::min(vt.upper[j], 1.0);
    } else if (t == 'S') {
      if (vt.lower[j] > 0.0) {
        st.scIdx.push_back(j);
        st.scLo.push_back(vt.lower[j]);
        st.scUp.push_back(vt.upper[j]);
        vt.lower[j] = 0.0;
      }
      t = 'C';
    } else if (t != 'C' && t != 'I') {
      return 2047;
    }
    vt.varType[j] = t;
  }
  if (a.nNumbers > 0) memcpy(il->numTable.values, a.numbers, sizeof(double) * (size_t)a.nNumbers);
  if (m->instStringsBuilt == -1)
    if (int rc = VQbuildStringData(m)) return rc;
  if (int rc = VQloadInstModel(m, st.copy, a.code, a.objStart, a.objLen, a.objSense, a.conStart, a.conLen,
                               a.conType, &st.blocks))
    return rc;
  m->nInstrLoaded = 1;
  il->errRow = -2;
  if (kind == 1) {
    int level = linearz != 0 ? linearz - 1 : (a.nVars <= 12 ? 2 : 0);
    if (level > 0)
      if (int rc = VQlinearizeModel(m, level)) return rc;
  }
  if (st.copy && vqi_new(&vt.gradWork, std::max(1, vt.nVars))) return 2001;
  const char ot = ol.rowType[0];
  const int sense = ot == 'L' ? 1 : ot == 'G' ? -1 : 0;
  if (!sense) return 2007;
  VQgetModelIntParameter(m, VQ_IPARAM_NLP_QUADCHK, &quadChk);
  il->quadCheck = quadChk ? 1 : 0;
  il->qcUnitVar = quadChk ? vt.nVars : -1;
  ol.rowCap = ol.nRows;
  cl.rowCap = cl.nRows + 1;
  if (int rc = AllocSV2(il)) return rc;
  il->lfFree = 0;
  if (int rc = VQparseModel(m)) return rc;
  st.hess.take(m);
  const int nc = cl.nRows, n = vt.nVars;
  if (il->quadCheck) {
    if (int rc = split_quadratic(il, nc)) return rc;
  } else {
    // The constants of nonlinear rows stay inside their code.
    if (il->nNlObjVars > 0) il->objConst.data[0] = 0.0;
    for (int j = 0; j < n; ++j)
      for (int p = il->conColStart.data[j]; p < il->conColStart.data[j + 1]; ++p)
        if (il->conLinNonlin.data[p]) il->conConst.data[il->conLinRow.data[p]] = 0.0;
  }
  std::vector<char> conTypes(cl.rowType, cl.rowType + nc + 1);
  int rc = VQloadLPData(m, nc, n, sense, il->objConst.data[0], il->objCoefDense.data, il->conConst.data,
                        conTypes.data(), il->nConLinTerms, il->conColStart.data, nullptr, il->conLinVal.data,
                        il->conLinRow.data, vt.lower, vt.upper);
  if (rc) return rc;
  st.lpLoaded = true;
  if (vt.nInts > 0 && (rc = VQloadVarType(m, vt.varType))) return rc;
  if (!st.blocks.empty()) {
    PendingBlocks &b = st.blocks;
    if (!b.setType.empty() && (rc = VQloadSETSData(m, (int)b.setType.size(), b.setType.data(), b.setCard.data(),
                                                   b.setBeg.data(), b.setVars.data())))
      return rc;
    if (!b.adDim.empty() && (rc = VQloadALLDIFFData(m, (int)b.adDim.size(), b.adDim.data(), b.adLo.data(),
                                                    b.adUp.data(), b.adBeg.data(), b.adVars.data())))
      return rc;
    if (!b.psdDim.empty() && (rc = VQloadPOSDData(m, (int)b.psdDim.size(), b.psdDim.data(), b.psdBeg.data(),
                                                  b.psdRow.data(), b.psdCol.data(), b.psdVar.data())))
      return rc;
    // Each block records the constraint that stands for it.
    for (int k = 0; k < m->nPOSD && k < (int)b.psdConRow.size() && m->pPOSDBlocks; ++k)
      m->pPOSDBlocks[k].marker = b.psdConRow[k];
    for (int k = 0; k < m->nALLDIFF && k < (int)b.adConRow.size() && m->pALLDIFFCons; ++k)
      m->pALLDIFFCons[k].marker = b.adConRow[k];
    if (!b.setConRow.empty()) {
      if (ia_reserve(&il->setRows, (int64_t)b.setConRow.size())) return 2001;
      for (size_t k = 0; k < b.setConRow.size(); ++k) il->setRows.data[k] = b.setConRow[k] + 1;
      il->setRows.count = (int)b.setConRow.size();
    }
  }
  if (ol.nRows > 1 && (rc = fill_objective_pool(m, il, sense))) return rc;
  const bool anyNl = il->nNlObjVars > 0 || il->nNlEntries > 0;
  if (anyNl) {
    if ((rc = AllocNLM(il))) return rc;
    GenNLMod(il);
    if (il->quadCheck) {
      if (il->nQC > 0 && (rc = VQloadQCData(m, il->nQC, il->qcRow.data, il->qcVar1.data, il->qcVar2.data,
                                             il->qcVal.data)))
        return rc;
    } else if ((rc = VQloadNLPData(m, il->nlmColStart.data, il->nlmColLen.data, nullptr, il->nlmRow.data,
                                   il->nNlObjVars, il->nlmObjVar.data, nullptr))) {
      return rc;
    }
    if ((rc = SetupLNNZInfo(m))) return rc;
  }
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_LINEARITY, anyNl ? 0 : 1);
  m->nGenNonzNl = 0;
  for (int p = 0; p < il->nConLinTerms; ++p) m->nGenNonzNl += il->conLinNonlin.data[p] ? 1 : 0;
  m->nGenVarNl = 0;
  for (int j = 0; j < n; ++j) m->nGenVarNl += il->nlVarFlag.data[j] ? 1 : 0;
  m->nGenRowNl = 0;
  for (int i = 0; i < nc; ++i) m->nGenRowNl += cl.rowClass[i] != 0 ? 1 : 0;
  const bool keepCode = anyNl || st.copy || il->strData.count > 0;
  if (keepCode) {
    if ((rc = VQsetFuncalc(m, reinterpret_cast<VQfuncalcFunc>(VQFuncalcNLPCode), nullptr))) return rc;
    int autoDeriv = 0, autoHess = 0, startPt = 0;
    VQgetModelIntParameter(m, VQ_IPARAM_NLP_AUTODERIV, &autoDeriv);
    VQgetModelIntParameter(m, VQ_IPARAM_NLP_AUTOHESS, &autoHess);
    VQgetModelIntParameter(m, VQ_IPARAM_NLP_STARTPOINT, &startPt);
    if (autoDeriv && (rc = VQsetGradcalc(m, reinterpret_cast<VQgradcalcFunc>(VQGradcalcNLPCode), nullptr, 0,
                                         nullptr)))
      return rc;
    if ((autoHess & 1) && (rc = VQsetHessdccalc(m, VQHessdccalcNLPCode, nullptr)))
      return rc;
    if (startPt && a.start && (rc = VQloadVarStartPoint(m, vt.start))) return rc;
  }
  if (!st.scIdx.empty() && (rc = VQloadSemiContData(m, (int)st.scIdx.size(), st.scIdx.data(), st.scLo.data(),
                                                     st.scUp.data())))
    return rc;
  m->nConvexFlag = convexity_flag(il, sense);
  if ((rc = progress(m, 9))) return rc;
  int subout = 0;
  VQgetModelIntParameter(m, VQ_IPARAM_INSTRUCT_SUBOUT, &subout);
  if (subout != 0 && anyNl && (rc = VQsuboutModel(m))) return rc;
  FreeNLM(il);
  FreeSV2(m);
  // A linear program with stochastic parameters gets its coefficient
  // expressions; the parameters are kept sorted by their index.
  if (il->stoLP && il->stoLP->count > 0) {
    qsort(il->stoLP->entries, (size_t)il->stoLP->count, sizeof(StvEntry), XSP_compareStvIndex);
    if (!anyNl && m->nQCnnz == 0 && (rc = StochLP_setup(m))) return rc;
  }
  // Keep the code: copy the borrowed stretches, or drop them for a purely
  // linear model.
  m->instrCodeModel = 1;
  if (!st.copy) {
    for (EquationList *e : {&ol, &cl}) {
      int *own = nullptr;
      if (keepCode) {
        if (vqi_new(&own, std::max(1, e->codeLen), false)) return 2001;
        if (e->codeLen) memcpy(own, e->code, sizeof(int) * (size_t)e->codeLen);
      }
      e->code = own;
      e->ownsCode = own != nullptr;
      e->codeCap = keepCode ? std::max(1, e->codeLen) : 0;
    }
  }
  m->nInstrLoaded = keepCode ? 1 : 0;
  st.hess.give(m);
  return 0;
}

int load_nlp_code(Model *m, const LoadArgs &a) {
  if (!m) return 2010;
  if (m->nCons > 0 || m->nVars > 0) return 2030;
  if (a.nCons < 0 || a.nVars < 1 || a.codeLen < 1 || a.nObjs < 0 || a.nNumbers < 0) return 2064;
  if ((a.nCons && !a.conType) || (a.nObjs && !a.objSense) || !a.code || (a.nNumbers && !a.numbers) ||
      (a.nObjs && (!a.objStart || !a.objLen)) || (a.nCons && (!a.conStart || !a.conLen)))
    return 2010;
  if (a.nObjs == 0) return 2007;
  // Every row must lie inside the code, and the rows together fit in it.
  int64_t total = 0;
  for (int list = 0; list < 2; ++list) {
    const int cnt = list == 0 ? a.nObjs : a.nCons;
    const int *s = list == 0 ? a.objStart : a.conStart, *l = list == 0 ? a.objLen : a.conLen;
    for (int i = 0; i < cnt; ++i) {
      if (s[i] < 0 || l[i] < 0 || (int64_t)s[i] + l[i] > a.codeLen) return 2065;
      total += l[i];
    }
  }
  if (total > a.codeLen) return 2065;
  for (int i = 0; i < a.nCons; ++i)
    if (!strchr("EGLN", a.conType[i]) || !a.conType[i]) return 2024;
  LoadState st;
  st.m = m;
  st.statusBefore = m->nStatus;
  int rc = load_body(st, a);
  InstructionList *il = m->instrList;
  if (rc == 0) {
    m->nStatus = VQ_STATUS_LOADED;
    if (m->nFuncList > 0) {
      qsort(m->paiFuncList, (size_t)m->nFuncList, sizeof(int), compare_int_sort);
    } else {
      vqi_free(&m->paiFuncList);
    }
    m->instLoading = 0;
    return 0;
  }
  const int errRow = il ? il->errRow : -2;
  // Releasing the model's data would delete the list too: it is handled here.
  m->instrList = nullptr;
  if (st.lpLoaded) vqi_release_model_data(m);
  m->instrList = il;
  if (m->nFuncList == 0) vqi_free(&m->paiFuncList);
  if (il) {
    if (!st.copy) {
      for (EquationList *e : {&il->objList, &il->conList})
        if (!e->ownsCode) e->code = nullptr;
    }
    FreeNLM(il);
    // String constants loaded before the call stay with the model.
    vqi_renew_instruction(m);
  }
  m->nInstrLoaded = 0;
  m->instLoading = 0;
  m->nStatus = st.statusBefore;
  if (rc == 2067 || rc == 2058 || rc == 2019 || rc == 11) {
    // The failing row stays reachable through VQgetErrorRowIndex.
    if ((m->sol || VQallocateSolution(m) == 0) && m->sol) {
      m->sol->nErrorRow = errRow;
      m->sol->model_status = VQ_STATUS_NUMERICAL_ERROR;
    }
    if (rc == 11) rc = 2019;
  }
  return rc;
}

}  // namespace

extern "C" {

VQ_API int VQloadNLPCode(pVQmodel model, int nCons, int nObjs, int nVars, int nNumbers, int *panObjSense,
                         char *pszConType, char *pszVarType, int *panInstruct, int nInstruct, int *paiVars,
                         double *padNumVal, double *padVarVal, int *paiObjBeg, int *panObjLen, int *paiConBeg,
                         int *panConLen, double *padLB, double *padUB) {
  return vqi_api_guard([&]() {
    LoadArgs a{nCons,     nObjs,     nVars,      nNumbers,  panObjSense, pszConType, pszVarType,
               panInstruct, nInstruct, paiVars, padNumVal, padVarVal,   paiObjBeg,  panObjLen,
               paiConBeg, panConLen, padLB,     padUB};
    return load_nlp_code(model, a);
  });
}

VQ_API int VQloadInstruct(pVQmodel model, int nCons, int nObjs, int nVars, int nNumbers, int *panObjSense,
                          char *pszConType, char *pszVarType, int *panInstruct, int nInstruct, int *paiVars,
                          double *padNumVal, double *padVarVal, int *paiObjBeg, int *panObjLen, int *paiConBeg,
                          int *panConLen, double *padLB, double *padUB) {
  return vqi_api_guard([&] {
    return VQloadNLPCode(model, nCons, nObjs, nVars, nNumbers, panObjSense, pszConType, pszVarType, panInstruct,
                         nInstruct, paiVars, padNumVal, padVarVal, paiObjBeg, panObjLen, paiConBeg, panConLen, padLB,
                         padUB);
  });
}

}  // extern "C"
