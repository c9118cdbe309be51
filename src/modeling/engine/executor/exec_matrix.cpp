// Matrix functions of the statement executor: an attribute over a dense
// two-dimensional set is a matrix (rows: the first parent's members,
// columns: the second's). @EIGEN, @CHOLESKY, @INVERSE, @DETERMINANT,
// @QRFACTOR and @REGRESS call the solver library's dense-matrix routines
// through their bindings; @TRANSPOSE and @MTXMUL are computed here; @QRAND
// fills an attribute with quasi-random numbers. Results are stored back
// into the output attributes and variables as computed in CALC.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/exec_frame.h"
#include "modeling/engine/executor/numeric/numeric.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

enum : int {
  kCodeEigen = 312, kCodeCholesky = 313, kCodeInvert = 314, kCodeTranspose = 315, kCodeDetStatement = 316,
  kCodeDetValue = 317, kCodeRegress = 318, kCodeQrand = 319, kCodeMtxMul = 320, kCodeQrFactor = 327
};

enum : int {
  kErrEigen = 123, kErrNotPosDef = 124, kErrRegress = 128, kErrCholesky = 129, kErrInvert = 130,
  kErrTranspose = 131, kErrQrandTarget = 132, kErrQrandCount = 133, kErrQrandDense = 134, kErrMtxMul = 135,
  kErrQrFactor = 140, kErrLibrary = 121
};

constexpr int kStatusComputed = 6;
constexpr int kLibraryNotPositiveDefinite = 2018;

using Vec = std::vector<double>;

int usage_error(int c) {
  switch (c) {
    case kCodeEigen: return kErrEigen;
    case kCodeCholesky: return kErrCholesky;
    case kCodeInvert: return kErrInvert;
    case kCodeTranspose: return kErrTranspose;
    case kCodeRegress: return kErrRegress;
    case kCodeQrFactor: return kErrQrFactor;
    default: return kExecCalcFormat;  // the determinant
  }
}

int most_outputs(int c) {
  switch (c) {
    case kCodeEigen: return 5;
    case kCodeTranspose: return 1;
    case kCodeRegress: return 7;
    case kCodeQrFactor: return 3;
    default: return 2;
  }
}

// The shape of an attribute: its set's dimension and member count, and for
// two dimensions the member counts of the parents.
struct Shape {
  int set = 0, dims = 0, members = 0, rows = 0, cols = 0;
  bool dense() const { return dims == 2 && int64_t(rows) * cols == members; }
  bool square() const { return dense() && rows == cols; }
};

Shape shape_of(ExecFrame &f, int a) {
  Shape sh;
  sh.set = f.attribute_set(a);
  if (sh.set < 1) return sh;
  TvrStore st{f.heap, f.wa};
  sh.members = st.sf(&SetTable::member_count, sh.set);
  sh.dims = isprim_(f.heap, f.wa, sh.set) ? 1 : numberofdindices_(f.heap, f.wa, sh.set);
  if (sh.dims == 2) {
    // The rows and columns are the members of the declared parents (which
    // may themselves be derived), else of the primitive ones.
    int list = f.wa->sets.parent_list, at = st.sf(&SetTable::parent_start, sh.set);
    if (list <= 0 || st.sf(&SetTable::parent_start, sh.set + 1) - at != 2) {
      list = f.wa->sets.prim_list;
      at = st.sf(&SetTable::prim_start, sh.set);
    }
    const int p1 = st.get(list, at), p2 = st.get(list, at + 1);
    if (!f.build_set(p1) || !f.build_set(p2)) return Shape{};
    st = TvrStore{f.heap, f.wa};
    sh.rows = st.sf(&SetTable::member_count, p1);
    sh.cols = st.sf(&SetTable::member_count, p2);
  }
  return sh;
}

// The values of attribute a in member order, at most n of them.
Vec collect(ExecFrame &f, int a, int64_t n) {
  Vec out(size_t(std::max<int64_t>(n, 0)), 0.0);
  TvrStore st{f.heap, f.wa};
  for (int64_t j = 1; j <= n; ++j) {
    const int e = f.attribute_element(a, int(j));
    if (e >= 1 && e <= f.wa->element_capacity && f.wa->var_value_block > 0)
      out[size_t(j - 1)] = st.dget(f.wa->var_value_block, e);
  }
  return out;
}

void store_element(ExecFrame &f, int e, double v) {
  if (e < 1 || e > f.wa->element_capacity) return;
  TvrStore st{f.heap, f.wa};
  st.dput(f.wa->var_value_block, e, v);
  st.put(f.wa->var_kind_block, e, kStatusComputed);
  if (f.wa->elem_mark_block > 0) st.put(f.wa->elem_mark_block, e, f.pass - 1);
}

// Stores the values into an attribute (as many as both hold) or, for a
// variable, the first value.
void store(ExecFrame &f, const EvalStackEntry &out, const Vec &v) {
  if (v.empty()) return;
  if (out.kind == kindVariableRef) {
    store_element(f, out.ref, v[0]);
    return;
  }
  if (out.kind != kindAttributeRef) return;
  const Shape sh = shape_of(f, out.ref);
  const int64_t n = std::min<int64_t>(sh.members, int64_t(v.size()));
  for (int64_t j = 1; j <= n; ++j) store_element(f, f.attribute_element(out.ref, int(j)), v[size_t(j - 1)]);
}

Vec transposed(const Vec &a, int rows, int cols) {
  Vec t(a.size());
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) t[size_t(j) * rows + i] = a[size_t(i) * cols + j];
  return t;
}

bool is_attribute(const EvalStackEntry &e) { return e.kind == kindAttributeRef; }
bool is_variable(const EvalStackEntry &e) { return e.kind == kindVariableRef; }
bool is_omitted(const EvalStackEntry &e) { return e.kind == kindOmittedArg; }

ExecStep library_error(ExecFrame &f, int code) {
  f.err.intArgs[0] = code;
  std::memset(f.err.text1, ' ', sizeof f.err.text1);
  std::memcpy(f.err.text1, "Matrix Routines", 15);
  return f.fail(code == kLibraryNotPositiveDefinite ? kErrNotPosDef : kErrLibrary);
}

ExecStep matrix_statement(ExecFrame &f, int c) {
  const int k = f.word(f.p + 1);
  const int usage = usage_error(c);
  const int inputs = c == kCodeRegress ? 2 : 1;
  if (k < 1 || k > most_outputs(c) || f.depth < k + inputs) return f.fail(usage);
  if (f.s[f.depth].kind == kindText) return f.fail(kExecTextOperand);
  const int outBase = f.depth - inputs - k + 1;  // first output
  EvalStackEntry *out = &f.s[outBase - 1];       // out[1..k]
  const EvalStackEntry &A = f.s[f.depth];
  if (!is_attribute(A)) return f.fail(usage);
  bool any = false;
  for (int i = 1; i <= k; ++i) {
    if (!is_attribute(out[i]) && !is_variable(out[i]) && !is_omitted(out[i])) return f.fail(usage);
    any = any || !is_omitted(out[i]);
  }
  if (!any) return f.fail(usage);
  for (int i = outBase; i <= f.depth; ++i)
    if (is_attribute(f.s[i]) && !f.build_set(f.attribute_set(f.s[i].ref))) return ExecStep::End;
  const Shape a = shape_of(f, A.ref);
  // Every matrix is dense: values are never read past those the set holds.
  if (c != kCodeRegress && !a.dense()) return f.fail(usage);
  auto same_shape = [&](const EvalStackEntry &e, int rows, int cols) {
    if (!is_attribute(e)) return false;
    const Shape s = shape_of(f, e.ref);
    return s.dense() && s.rows == rows && s.cols == cols;
  };
  const int m = a.rows, n = a.cols;
  switch (c) {
    case kCodeCholesky:
    case kCodeInvert: {
      if (!is_attribute(out[1]) && !is_omitted(out[1])) return f.fail(usage);
      if (k == 2 && !is_variable(out[2])) return f.fail(usage);
      if (!a.square()) return f.fail(usage);
      if (is_attribute(out[1]) && !same_shape(out[1], m, n)) return f.fail(usage);
      if (c == kCodeCholesky) {
        const Vec M = collect(f, A.ref, int64_t(m) * n);
        for (int i = 0; i < m; ++i)
          for (int j = 0; j < i; ++j)
            if (M[size_t(i) * n + j] != M[size_t(j) * n + i]) return f.fail(usage);
      }
      break;
    }
    case kCodeTranspose:
      if (!same_shape(out[1], n, m)) return f.fail(usage);
      break;
    case kCodeEigen:
    case kCodeQrFactor:
      for (int i = 1; i < k; ++i)
        if (is_variable(out[i])) return f.fail(usage);
      if (c == kCodeEigen && !a.square()) return f.fail(usage);
      if (c == kCodeQrFactor) {
        if (is_attribute(out[1]) && !same_shape(out[1], m, m)) return f.fail(usage);
        if (k >= 2 && is_attribute(out[2]) && !same_shape(out[2], m, n)) return f.fail(usage);
      }
      break;
    case kCodeDetStatement:
      if (!is_variable(out[k]) || (k == 2 && !is_variable(out[1])) || !a.square()) return f.fail(usage);
      break;
    default:
      break;
  }
  int code = 0, status = 0;
  Vec M, R, LR, LI, VI, Q, B, RES, Y;
  double scalar = 0, intercept = 0, stats[4] = {};
  int nobs = 0, npar = 0;
  try {
    if (c == kCodeRegress) {
      const EvalStackEntry &Ye = f.s[f.depth - 1];
      if (!is_attribute(Ye)) return f.fail(usage);
      const Shape y = shape_of(f, Ye.ref);
      // An empty Y set or an X whose members are no whole multiple of the
      // observations is refused before any value is read.
      if (y.dims != 1 || y.members < 1 || a.dims != 2 || a.members % y.members != 0) return f.fail(usage);
      nobs = y.members;
      npar = a.members / y.members;
      for (int i = 4; i <= k; ++i)
        if (!is_variable(out[i]) && !is_omitted(out[i])) return f.fail(usage);
      if (k >= 3 && !is_attribute(out[3]) && !is_omitted(out[3])) return f.fail(usage);
      if (k >= 2 && !is_variable(out[2]) && !is_omitted(out[2])) return f.fail(usage);
      if (is_variable(out[1]) && npar != 1) return f.fail(usage);
      if (is_attribute(out[1])) {
        const Shape b = shape_of(f, out[1].ref);
        if (b.dims != 1 || b.members != npar) return f.fail(usage);
      }
      if (k >= 3 && is_attribute(out[3])) {
        const Shape r = shape_of(f, out[3].ref);
        if (r.dims != 1 || r.members != nobs) return f.fail(usage);
      }
      M = collect(f, A.ref, a.members);
      Y = collect(f, Ye.ref, nobs);
      B.assign(size_t(npar), 0.0);
      RES.assign(size_t(nobs), 0.0);
      intercept = k >= 2 && is_variable(out[2]) ? 1.0 : 0.0;
      code = _FVQREGRESS(nobs, npar, Y.data(), M.data(), B.data(), intercept, RES.data(), stats);
    } else {
      M = collect(f, A.ref, int64_t(m) * n);
      if (c != kCodeDetStatement) R.assign(M.size(), 0.0);
      switch (c) {
        case kCodeEigen: {
          LR.assign(size_t(m), 0.0);
          LI.assign(size_t(m), 0.0);
          VI.assign(M.size(), 0.0);
          Vec spare(M.size(), 0.0), spare2(size_t(m), 0.0);
          code = _FVQGETEIGG(m, 'R', M.data(), LR.data(), LI.data(), R.data(), VI.data(), spare.data(),
                             spare2.data(), status);
          break;
        }
        case kCodeCholesky:
          code = _FVQGETMATRIXCHOLFACTOR(m, 'L', M.data(), R.data(), status);
          break;
        case kCodeInvert:
          code = _FVQGETMATRIXINVERSE(m, M.data(), R.data(), status);
          break;
        case kCodeQrFactor:
          Q.assign(size_t(m) * m, 0.0);
          code = _FVQGETMATRIXQRFACTOR(m, n, M.data(), Q.data(), R.data(), status);
          break;
        case kCodeDetStatement:
          code = _FVQGETMATRIXDETERMINANT(m, M.data(), scalar, status);
          break;
        case kCodeTranspose:
          R = transposed(M, m, n);
          break;
        default:
          break;
      }
    }
  } catch (const std::bad_alloc &) {
    return f.fail(kExecGeneratorMemory);
  }
  f.refresh();
  f.err.intArgs[0] = code;
  // The last output, when it is a variable, reports the failure instead of
  // an execution error.
  if (c != kCodeRegress && is_variable(out[k])) {
    store_element(f, out[k].ref, (code != 0 || status != 0) ? 1.0 : 0.0);
    code = 0;
  }
  if (code != 0) return library_error(f, code);
  switch (c) {
    case kCodeEigen:
      if (k >= 1) store(f, out[1], LR);
      if (k >= 2) store(f, out[2], transposed(R, m, n));
      if (k >= 3) store(f, out[3], LI);
      if (k >= 4) store(f, out[4], transposed(VI, m, n));
      break;
    case kCodeCholesky:
      for (int i = 0; i < m; ++i)
        for (int j = i + 1; j < n; ++j) R[size_t(i) * n + j] = 0.0;
      store(f, out[1], R);
      break;
    case kCodeInvert:
    case kCodeTranspose:
      store(f, out[1], R);
      break;
    case kCodeQrFactor:
      if (is_attribute(out[1])) {
        store(f, out[1], Q);
        if (k >= 2) store(f, out[2], R);
      }
      break;
    case kCodeDetStatement:
      store_element(f, out[1].ref, scalar);
      break;
    case kCodeRegress: {
      store(f, out[1], B);
      if (k >= 2) store(f, out[2], Vec{intercept});
      if (k >= 3) store(f, out[3], RES);
      for (int i = 4; i <= k; ++i) store(f, out[i], Vec{stats[i - 4]});
      break;
    }
    default:
      break;
  }
  f.depth = outBase - 1;
  f.refresh();
  ++f.p;
  return ExecStep::Continue;
}

ExecStep determinant_value(ExecFrame &f) {
  const int a = f.word(f.p + 1);
  ++f.p;
  if (!f.build_set(f.attribute_set(a))) return ExecStep::End;
  const Shape sh = shape_of(f, a);
  if (!sh.square()) return f.fail(kExecCalcFormat);
  double det = 0;
  int status = 0, code = 0;
  try {
    Vec M = collect(f, a, int64_t(sh.rows) * sh.cols);
    code = _FVQGETMATRIXDETERMINANT(sh.rows, M.data(), det, status);
  } catch (const std::bad_alloc &) {
    return f.fail(kExecGeneratorMemory);
  }
  f.refresh();
  f.err.intArgs[0] = code;
  // A value the library could not compute is never pushed as if it were one.
  if (code != 0) return library_error(f, code);
  return f.push_value(det, kindNumber, -1) ? ExecStep::Continue : ExecStep::End;
}

ExecStep matrix_product(ExecFrame &f) {
  if (f.depth < 3) return f.fail(kErrMtxMul);
  const EvalStackEntry &A = f.s[f.depth - 2], &B = f.s[f.depth - 1], &C = f.s[f.depth];
  if (!is_attribute(A) || !is_attribute(B) || !is_attribute(C)) return f.fail(kErrMtxMul);
  for (const EvalStackEntry *e : {&A, &B, &C})
    if (!f.build_set(f.attribute_set(e->ref))) return ExecStep::End;
  const Shape a = shape_of(f, A.ref), b = shape_of(f, B.ref), c = shape_of(f, C.ref);
  if (!a.dense() || !b.dense() || !c.dense() || b.cols != c.rows || a.rows != b.rows || a.cols != c.cols)
    return f.fail(kErrMtxMul);
  Vec P;
  try {
    const Vec x = collect(f, B.ref, b.members), y = collect(f, C.ref, c.members);
    P.assign(size_t(a.members), 0.0);
    for (int i = 0; i < b.rows; ++i)
      for (int l = 0; l < b.cols; ++l) {
        const double v = x[size_t(i) * b.cols + l];
        for (int j = 0; j < c.cols; ++j) P[size_t(i) * c.cols + j] += v * y[size_t(l) * c.cols + j];
      }
  } catch (const std::bad_alloc &) {
    return f.fail(kExecGeneratorMemory);
  }
  store(f, A, P);
  f.depth -= 3;
  return ExecStep::Continue;
}

ExecStep quasi_random(ExecFrame &f) {
  const int j = f.word(f.p + 1);
  ++f.p;
  if (j < 0 || j > 1 || f.depth < 1 || f.depth > 2) return f.fail(kErrQrandCount);
  if (f.depth == 1) {
    int hundredths = 0;
    getime_(hundredths);
    if (!f.push_value(double(hundredths / 100), kindNumber, -1)) return ExecStep::End;
  }
  const EvalStackEntry &seedEntry = f.s[2];
  if (seedEntry.kind != kindNumber && seedEntry.kind != kindVariableRef && seedEntry.kind != kindVariableDependent)
    return f.fail(kExecCalcFormat);
  const double sv = std::fabs(seedEntry.value);
  int seed = std::isfinite(sv) ? int(std::fmod(std::trunc(sv), 2147483646.0)) + 1 : 1;
  const EvalStackEntry &target = f.s[1];
  if (!is_attribute(target)) return f.fail(kErrQrandTarget);
  if (!f.build_set(f.attribute_set(target.ref))) return ExecStep::End;
  const Shape sh = shape_of(f, target.ref);
  if (sh.dims != 2) return f.fail(kExecCalcFormat);
  if (!sh.dense()) return f.fail(kErrQrandDense);
  // A set, or a first parent, without members has nothing to fill.
  if (sh.rows > 0 && sh.members > 0) {
    const int rows = sh.rows, cols = sh.members / rows;
    try {
      Vec values(size_t(rows) * cols, 0.0), work(size_t(rows), 0.0);
      std::vector<int> divisions(size_t(cols), 0);
      if (_VQQRANDF(rows, cols, values.data(), seed, divisions.data(), work.data()) != 0)
        return f.fail(kExecGeneratorMemory);
      store(f, target, values);
    } catch (const std::bad_alloc &) {
      return f.fail(kExecGeneratorMemory);
    }
  }
  f.depth = 0;
  return ExecStep::Continue;
}

}  // namespace

ExecStep ExecFrame::matrix(int c) {
  switch (c) {
    case kCodeEigen:
    case kCodeCholesky:
    case kCodeInvert:
    case kCodeTranspose:
    case kCodeDetStatement:
    case kCodeRegress:
    case kCodeQrFactor:
      return matrix_statement(*this, c);
    case kCodeDetValue:
      return determinant_value(*this);
    case kCodeMtxMul:
      return matrix_product(*this);
    case kCodeQrand:
      return quasi_random(*this);
    default:
      return ExecStep::NoBranch;
  }
}
