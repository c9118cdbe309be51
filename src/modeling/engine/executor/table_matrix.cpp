// Small services of the statement executor: the argument check of @TABLE,
// the numerical integral of @INTEGRAL, the matrix product of @MTXMUL, shape
// tests of matrix attributes, the @QRAND seed, the renumbering of variable
// references after code ran, and the copy of a stored text.
#include <algorithm>
#include <cmath>
#include <vector>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/executor/exec_services.h"
#include "modeling/engine/executor/statement_executor.h"
#include "modeling/engine/model_storage.h"
#include "modeling/solve/links/links.h"

namespace {

// The relative change that ends the integration: 1e-8 held in single precision.
constexpr double kIntegralTolerance = 9.99999993922529e-9;
constexpr int kIntegralEstimates = 12;
constexpr int kTextLimit = 800;

bool valid_set(const EngineWorkArea *wa, int s) { return s >= 1 && s <= wa->set_count && wa->sets.prim_start > 0; }

int attribute_set(int32_t *heap, EngineWorkArea *wa, int a) { return tvr_attribute_set(heap, wa, a); }
int index_set(int32_t *heap, EngineWorkArea *wa, int s, int r) { return tvr_index_set(heap, wa, s, r); }

bool is_number(int kind) { return kind == kindNumber || kind == kindVariableRef; }

double variable_value(int32_t *heap, EngineWorkArea *wa, int slot) {
  if (slot < 1 || slot > wa->element_capacity || wa->var_value_block <= 0) return 0;
  EngineHeapLock lock;
  return TvrStore{heap, wa}.dget(wa->var_value_block, slot);
}

void set_variable(int32_t *heap, EngineWorkArea *wa, int slot, double v) {
  if (slot < 1 || slot > wa->element_capacity || wa->var_value_block <= 0) return;
  EngineHeapLock lock;
  TvrStore{heap, wa}.dput(wa->var_value_block, slot, v);
}

}  // namespace

int tvr_attribute_set(int32_t *heap, EngineWorkArea *wa, int a) {
  if (a < 1 || a > wa->attr_names.count || wa->attr_set_block <= 0) return 0;
  EngineHeapLock lock;
  int s = TvrStore{heap, wa}.get(wa->attr_set_block, a);
  return valid_set(wa, s) ? s : 0;
}

int tvr_index_set(int32_t *heap, EngineWorkArea *wa, int s, int r) {
  if (isprim_(heap, wa, s)) return s;
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  return st.get(wa->sets.prim_list, st.sf(&SetTable::prim_start, s) + r - 1);
}

int isparentofset_(int32_t *heap, EngineWorkArea *wa, int set, int candidate, int &position) {
  position = 0;
  if (!valid_set(wa, set)) return 0;
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  const int ps = st.sf(&SetTable::parent_start, set), pe = st.sf(&SetTable::parent_start, set + 1);
  for (int i = ps; i < pe; ++i)
    if (st.get(wa->sets.parent_list, i) == candidate) {
      position = i - ps + 1;
      return kTvrTrue;
    }
  return 0;
}

int tablecheck_(int32_t *heap, EngineWorkArea *wa, int n, const int32_t *handles, const int32_t *kinds,
                const double *values, int &object, int &position, int &horizontal, int *order) {
  object = position = horizontal = 0;
  if (n < 1) return 0;
  if (kinds[0] == kindAttributeRef) {
    object = attribute_set(heap, wa, handles[0]);
    if (object == 0) return 0;
    EngineHeapLock lock;
    position = handles[0] - TvrStore{heap, wa}.sf(&SetTable::attr_start, object) + 1;
  } else if (kinds[0] == kindSetRef && valid_set(wa, handles[0])) {
    object = handles[0];
  } else {
    return 0;
  }
  const int d = std::max(1, numberofdindices_(heap, wa, object));
  if (n != 1 && n != 2 && n != d + 1 && n != d + 2) return 0;
  auto natural = [&] {
    for (int i = 0; i < d; ++i) order[i] = i + 1;
  };
  if (n == 1) {
    natural();
    horizontal = d > 1 ? 1 : 0;
    return kTvrTrue;
  }
  if (n == 2 && kinds[1] == kindNumber) {
    natural();
    horizontal = int(values[1]);
    return kTvrTrue;
  }
  if (n != d + 1 && n != d + 2) return 0;
  std::vector<bool> seen(size_t(d) + 1, false);
  for (int i = 1; i <= d; ++i) {
    int pos = 0;
    if (kinds[i] == kindSetRef) {
      if (!isparentofset_(heap, wa, object, handles[i], pos)) return 0;
    } else if (kinds[i] == kindNumber) {
      pos = int(values[i]);
    } else {
      return 0;
    }
    if (pos < 1 || pos > d || seen[size_t(pos)]) return 0;
    seen[size_t(pos)] = true;
    order[i - 1] = pos;
  }
  horizontal = 1;
  if (n == d + 2) {
    if (kinds[d + 1] != kindNumber) return 0;
    int h = int(values[d + 1]);
    if (h < 1 || h > d) return 0;
    horizontal = h;
  }
  return kTvrTrue;
}

double execprocxy_(int32_t *heap, EngineWorkArea *wa, int procedure, double x, int &xSlot, int &ySlot,
                   int &status) {
  status = 0;
  const double savedX = variable_value(heap, wa, xSlot), savedY = variable_value(heap, wa, ySlot);
  set_variable(heap, wa, xSlot, x);
  const int before = wa->element_capacity;
  execproc_(heap, wa, procedure, status);
  // A run that grew the variable blocks moved every slot above the scalars.
  const int shift = wa->element_capacity - before;
  if (shift != 0) {
    if (xSlot > wa->scalar_elements) xSlot += shift;
    if (ySlot > wa->scalar_elements) ySlot += shift;
  }
  const double f = status == 0 ? variable_value(heap, wa, ySlot) : 0.0;
  set_variable(heap, wa, xSlot, savedX);
  set_variable(heap, wa, ySlot, savedY);
  return f;
}

double integral_(int32_t *heap, EngineWorkArea *wa, const double *values, const int32_t *handles,
                 const int32_t *kinds, int &status) {
  status = 0;
  if (kinds[0] != kindProcedureRef || kinds[1] != kindVariableRef || !is_number(kinds[2]) ||
      !is_number(kinds[3]) || kinds[4] != kindVariableRef) {
    status = 1;
    return -1;
  }
  const int procedure = handles[0];
  int xSlot = handles[1], ySlot = handles[4];
  const double a = values[2], b = values[3];
  auto f = [&](double x) { return execprocxy_(heap, wa, procedure, x, xSlot, ySlot, status); };
  const double fa = f(a);
  if (status != 0) return 0;
  const double fb = f(b);
  if (status != 0) return 0;
  double u = f((a + b) / 2);
  if (status != 0) return 0;
  double sum = 0, h = (b - a) / 2, denominator = 6, previous = 1, estimate = 0;
  int64_t v = 1;
  for (int i = 1; i <= kIntegralEstimates; ++i) {
    estimate = (fa + fb + 2 * sum + 4 * u) / denominator;
    if (i >= 2) {
      const double change = std::fabs(estimate - previous) / std::max(std::fabs(estimate), std::fabs(previous));
      if (std::isnan(change) || change <= kIntegralTolerance) break;
    }
    // Halve the intervals: the v new midpoints lie between the old points.
    v *= 2;
    h /= 2;
    double fresh = 0;
    for (int64_t j = 1; j <= v; ++j) {
      fresh += f(a - h + (double(j) / double(v)) * (b - a));
      if (status != 0) return 0;
    }
    previous = estimate;
    denominator *= 2;
    sum += u;
    u = fresh;
  }
  return (b - a) * estimate;
}

bool tvr_set_is_dense(int32_t *heap, EngineWorkArea *wa, int set) {
  if (!valid_set(wa, set)) return false;
  const int d = numberofdindices_(heap, wa, set);
  if (isprim_(heap, wa, set)) return true;
  int64_t product = 1;
  for (int r = 1; r <= d; ++r) {
    product *= getsetlength_(heap, wa, index_set(heap, wa, set, r));
    if (product > kTvrMaxInt) return false;
  }
  return product == getsetlength_(heap, wa, set);
}

int getdimensionlength_(int32_t *heap, EngineWorkArea *wa, int set, int r) {
  if (!valid_set(wa, set)) return -1;
  const int d = numberofdindices_(heap, wa, set);
  if (r < 1 || r > d) return -1;
  return getsetlength_(heap, wa, index_set(heap, wa, set, r));
}

int issquare_(int32_t *heap, EngineWorkArea *wa, int set) {
  if (!valid_set(wa, set) || numberofdindices_(heap, wa, set) != 2) return 0;
  return getdimensionlength_(heap, wa, set, 1) == getdimensionlength_(heap, wa, set, 2) ? kTvrTrue : 0;
}

int issymmetric_(int32_t *heap, EngineWorkArea *wa, int attribute) {
  const int s = attribute_set(heap, wa, attribute);
  if (s == 0 || !issquare_(heap, wa, s) || !tvr_set_is_dense(heap, wa, s)) return 0;
  const int n = getdimensionlength_(heap, wa, s, 1);
  for (int i = 2; i <= n; ++i)
    for (int j = 1; j < i; ++j) {
      const double x = variable_value(heap, wa, tvr_attribute_slot(heap, wa, attribute, (i - 1) * n + j));
      const double y = variable_value(heap, wa, tvr_attribute_slot(heap, wa, attribute, (j - 1) * n + i));
      if (!(x == y)) return 0;
    }
  return kTvrTrue;
}

int mtxmul_(int32_t *heap, EngineWorkArea *wa, int a, int b, int c, int definitionCode) {
  const int sa = attribute_set(heap, wa, a), sb = attribute_set(heap, wa, b), sc = attribute_set(heap, wa, c);
  for (int s : {sa, sb, sc})
    if (s == 0 || numberofdindices_(heap, wa, s) != 2 || !tvr_set_is_dense(heap, wa, s)) return 2;
  const int m = getdimensionlength_(heap, wa, sa, 1), n = getdimensionlength_(heap, wa, sa, 2);
  const int p = getdimensionlength_(heap, wa, sb, 2);
  if (getdimensionlength_(heap, wa, sb, 1) != m || getdimensionlength_(heap, wa, sc, 1) != p ||
      getdimensionlength_(heap, wa, sc, 2) != n)
    return 2;
  std::vector<double> A, B, C;
  try {
    A.assign(size_t(m) * n, 0.0);
    B.assign(size_t(m) * p, 0.0);
    C.assign(size_t(p) * n, 0.0);
  } catch (const std::bad_alloc &) {
    return 1;
  }
  int count = 0, status = 0;
  getattrvalues_(heap, wa, b, 0, count, B.data(), status);
  if (status != 0 || count != m * p) return 1;
  getattrvalues_(heap, wa, c, 0, count, C.data(), status);
  if (status != 0 || count != p * n) return 1;
  for (int i = 0; i < m; ++i)
    for (int k = 0; k < n; ++k) {
      double sum = 0;
      for (int j = 0; j < p; ++j) sum += B[size_t(i) * p + j] * C[size_t(j) * n + k];
      A[size_t(i) * n + k] = sum;
    }
  loadattribute_(heap, wa, a, A.data(), m * n, definitionCode);
  return 0;
}

int seedqrand_(double value) {
  double m = std::fabs(value);
  if (!(m <= double(kTvrMaxInt))) m = kTvrMaxInt;  // not-a-number is capped too
  const int seed = int(m);
  return seed <= 0 ? 777 : seed;
}

void updatevarindexstack_(int32_t *, EngineWorkArea *wa, EvalStackEntry *entries, int height, int shift) {
  if (shift == 0 || height <= 0) return;
  for (int k = 1; k <= height; ++k)
    if (entries[k].kind == kindVariableRef && entries[k].ref > wa->scalar_elements) entries[k].ref += shift;
}

void stringfromhandle_(int32_t *heap, EngineWorkArea *wa, int block, char *text, int &length) {
  length = -1;
  if (block <= 0) return;
  EngineHeapLock lock;
  const int64_t room = wa->blk_length[block] * 4;
  const char *t = reinterpret_cast<const char *>(tvr_block(heap, wa, block));
  for (int k = 1; k <= kTextLimit && k <= room; ++k) {
    text[k - 1] = t[k - 1];
    if (t[k - 1] == '\0') {
      length = k;
      return;
    }
  }
}
