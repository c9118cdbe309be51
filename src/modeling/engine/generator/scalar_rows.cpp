// The list routines of the ScalarRowList: reserving and appending words and
// constants (global and per-row lists), the variable arrays, the convex-row
// store and the release of everything. Lists grow geometrically so that
// appending is amortised constant time.
#include "modeling/engine/generator/scalar_rows.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/generator/scalar_internal.h"

namespace {

void trace_allocation(EngineWorkArea *wa, bool ok, int capacity) {
  if (wa->trace_level <= 0) return;
  char line[96];
  std::snprintf(line, sizeof line, " %sSUCCESSFUL SCALAR INS ALLOCATION OF: %d", ok ? "" : "UN", capacity);
  std::lock_guard<std::recursive_mutex> guard(wa->print_lock);
  tvr_print(wa, wa->output_stream, line);
}

}  // namespace

bool gen_cm_resize(void *&ptr, int code, int &capacity, int want) {
  int n = want;
  int status = 0;
  setblkcm_(code, n, ptr, status);
  if (status != 0) return false;
  capacity = n;
  return true;
}

void addscalarins_(int32_t *, EngineWorkArea *wa, int word) {
  ScalarRowList &l = wa->scalar;
  l.ins[l.ins_count++] = word;
}

void checkfreeins_(int32_t *, EngineWorkArea *wa, int n, int &error) {
  ScalarRowList &l = wa->scalar;
  int64_t need = int64_t(l.ins_count) + n;
  error = 0;
  if (need <= l.ins_capacity) return;
  int64_t grown = l.ins_capacity >= 240000000 ? int64_t(float(need) * 1.1f)
                                              : std::max<int64_t>(2 * (int64_t(l.ins_capacity) + n), 1024);
  if (grown > kTvrMaxInt) grown = std::max<int64_t>(need, kTvrMaxInt);
  if (need > kTvrMaxInt || !gen_cm_grow(l.ins, 2, l.ins_capacity, int(grown))) {
    trace_allocation(wa, false, int(grown));
    error = 2;
    return;
  }
  int cap = l.ins_capacity;
  trace_allocation(wa, true, cap);
}

void addconsttolist_(int32_t *, EngineWorkArea *wa, double value, int &error) {
  ScalarRowList &l = wa->scalar;
  error = 0;
  if (l.const_count >= l.const_capacity) {
    if (!gen_cm_grow(l.consts, 6, l.const_capacity, std::max(2 * l.const_capacity, 1024))) {
      error = 2;
      return;
    }
  }
  l.consts[l.const_count++] = value;
  l.ins[l.ins_count++] = l.const_count + l.const_base - 1;
}

void addscalarins_p_(int32_t *&list, int &count, int word) { list[count++] = word; }

void addconsttolist_p_(int32_t *, EngineWorkArea *wa, double value, int32_t *&list, int &count, double *&constants,
                       int &constCount, int &constCapacity, int &error) {
  error = 0;
  if (constCount >= constCapacity) {
    if (!gen_cm_grow(constants, 6, constCapacity, std::max(2 * constCapacity, 32))) {
      error = 2;
      return;
    }
  }
  constants[constCount++] = value;
  list[count++] = wa->scalar.const_base + constCount - 1;
}

namespace {

// Reads one generated variable's type and bounds into entry k (1-based).
// Returns 1 for an integer variable, 2 for a binary one, else 0.
int classify_variable(const int32_t *order, const int32_t *intFlag, const double *lower, const double *upper,
                      int s, int k, double inf, ScalarRowList &l) {
  int v = order[s + k - 1];
  double lo = lower ? lower[v - 1] : 0.0, up = upper ? upper[v - 1] : inf;
  if (lo == 0.0 && up == -inf) {
    lo = -inf;
    up = inf;
  }
  int kind = 0;
  char t = 'C';
  if (intFlag && intFlag[v - 1] != 0) {
    kind = 1;
    t = 'I';
    if (lo == 0.0 && up == 1.0) {
      kind = 2;
      t = 'B';
    }
  }
  l.var_type[k - 1] = t;
  l.var_lower[k - 1] = lo;
  l.var_upper[k - 1] = up;
  return kind;
}

void build_variable_arrays(int32_t *heap, EngineWorkArea *wa, int &error, bool parallel) {
  ScalarRowList &l = wa->scalar;
  const GeneratorMaps &m = wa->gen_maps;
  l.integer_count = l.binary_count = 0;
  int n = m.generated_vars;
  char *t = nullptr;
  double *lo = nullptr, *up = nullptr;
  int c1 = 0, c2 = 0, c3 = 0;
  if (!gen_cm_grow(t, 1, c1, n + 1) || !gen_cm_grow(lo, 6, c2, n + 1) || !gen_cm_grow(up, 6, c3, n + 1)) {
    gen_cm_free(t);
    gen_cm_free(lo);
    gen_cm_free(up);
    error = 2;
    return;
  }
  gen_cm_free(l.var_type);
  gen_cm_free(l.var_lower);
  gen_cm_free(l.var_upper);
  l.var_type = t;
  l.var_lower = lo;
  l.var_upper = up;
  l.var_count = n;
  double inf = wa->engine_infinity > 0 ? wa->engine_infinity : kTvrHuge;
  // The heap blocks do not move while the block manager's lock is held.
  EngineHeapLock lock;
  const int32_t *order = m.var_order > 0 ? tvr_block(heap, wa, m.var_order) : nullptr;
  const int32_t *intFlag = wa->elem_type_block > 0 ? tvr_block(heap, wa, wa->elem_type_block) : nullptr;
  const double *lower =
      wa->elem_lower_block > 0 ? reinterpret_cast<const double *>(tvr_block(heap, wa, wa->elem_lower_block)) : nullptr;
  const double *upper =
      wa->elem_upper_block > 0 ? reinterpret_cast<const double *>(tvr_block(heap, wa, wa->elem_upper_block)) : nullptr;
  int s = m.solved_out;
  std::atomic<int> integers{0}, binaries{0};
  if (order) {
    double clock0 = 0;
    int h0 = 0;
    getime_(h0);
    clock0 = h0;
    int threads = parallel && n > 100 ? getuserthreadlimit_(wa) : 1;
#pragma omp parallel for num_threads(threads) schedule(static) if (threads > 1)
    for (int k = 1; k <= n; ++k) {
      int kind = classify_variable(order, intFlag, lower, upper, s, k, inf, l);
      if (kind >= 1) integers.fetch_add(1, std::memory_order_relaxed);
      if (kind == 2) binaries.fetch_add(1, std::memory_order_relaxed);
    }
    if (parallel && wa->trace_level > 0) {
      int h1 = 0;
      getime_(h1);
      char line[80];
      std::snprintf(line, sizeof line, " Buildvtypearray loop time: %.2f", (h1 - clock0) / 100.0);
      std::lock_guard<std::recursive_mutex> guard(wa->print_lock);
      tvr_print(wa, wa->output_stream, line);
      blankl_(wa, wa->output_stream, 1);
    }
  }
  l.integer_count = integers.load();
  l.binary_count = binaries.load();
  l.var_type[n] = 'C';
  l.var_lower[n] = 0.0;
  l.var_upper[n] = inf;
  error = 0;
}

}  // namespace

void buildvtypearray_(int32_t *heap, EngineWorkArea *wa, int &error) { build_variable_arrays(heap, wa, error, false); }

void buildvtypearray_p_(int32_t *heap, EngineWorkArea *wa, int &error) { build_variable_arrays(heap, wa, error, true); }

void storeconvexrow_(int32_t *, EngineWorkArea *wa, int row, int shape, int &error) {
  ScalarRowList &l = wa->scalar;
  error = 0;
  if (l.convex_count + 1 > l.convex_capacity) {
    int want = std::max(2 * l.convex_capacity, 256);
    int ca = 0, cb = 0;
    bool okA = gen_cm_grow(l.convex_rows, 2, ca, want);
    bool okB = okA && gen_cm_grow(l.convex_shapes, 2, cb, want);
    if (!okA || !okB) {
      error = 1;
      return;
    }
    l.convex_capacity = std::min(ca, cb);
  }
  l.convex_rows[l.convex_count] = row;
  l.convex_shapes[l.convex_count] = shape;
  ++l.convex_count;
}

void trimconvexrows_(EngineWorkArea *wa) {
  ScalarRowList &l = wa->scalar;
  if (l.convex_capacity <= 0) {
    freeconvexrows_(wa);
    return;
  }
  int ca = 0, cb = 0;
  bool okA = gen_cm_grow(l.convex_rows, 2, ca, l.convex_count);
  bool okB = gen_cm_grow(l.convex_shapes, 2, cb, l.convex_count);
  if (okA && okB) l.convex_capacity = std::min(ca, cb);
}

void freeconvexrows_(EngineWorkArea *wa) {
  ScalarRowList &l = wa->scalar;
  gen_cm_free(l.convex_rows);
  gen_cm_free(l.convex_shapes);
  l.convex_count = l.convex_capacity = 0;
}

void freescalarlists_(EngineWorkArea *wa) {
  ScalarRowList &l = wa->scalar;
  l.ins_count = l.ins_capacity = 0;
  l.const_count = l.const_capacity = 0;
  l.const_base = 0;
  gen_cm_free(l.consts);
  gen_cm_free(l.row_type);
  gen_cm_free(l.var_type);
  gen_cm_free(l.var_lower);
  gen_cm_free(l.var_upper);
  gen_cm_free(l.ins);
  gen_cm_free(l.row_start);
  gen_cm_free(l.row_length);
  gen_cm_free(l.solver_row_map);
  l.row_count = 0;
  l.solver_row_map_count = 0;
  l.var_count = 0;
  l.integer_count = l.binary_count = 0;
}
