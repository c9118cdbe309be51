// Parallel scalarization: every row left after the structural analysis is
// evaluated into lists of its own by the row evaluator (first parallel
// loop), a serial pass lays the rows out, and a second parallel loop copies
// them into the global ScalarRowList. The result does not depend on the
// thread count: rows are placed by their slot, never by finishing order.
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "modeling/api/engine_env.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/generator/row_internal.h"
#include "modeling/engine/generator/scalar_internal.h"
#include "modeling/engine/generator/scalar_rows.h"
#include "modeling/engine/model_storage.h"

namespace {

std::shared_mutex &rows_heap_lock() {
  static std::shared_mutex m;
  return m;
}

}  // namespace

bool gen_load_frame(int32_t *heap, EngineWorkArea *wa, int r, int *frame, int &length, int &codeStart, int &error) {
  TvrStore st{heap, wa};
  int start = 1, end = 0;
  if (wa->row_start_block > 0) {
    start = st.get(wa->row_start_block, r);
    end = st.get(wa->row_start_block, r + 1) - 1;
  }
  length = std::max(0, end - start + 1);
  int name = wa->row_int_block[kRowFieldName] > 0 ? st.get(wa->row_int_block[kRowFieldName], r) : 0;
  if (length > 0 && name > 0) {
    length /= 2;
    start += length;
  }
  if (length > 60) {
    error = 4;
    return false;
  }
  for (int i = 0; i < length; ++i) frame[i] = st.get(wa->row_index_block, start + i);
  codeStart = wa->row_int_block[kRowFieldCode] > 0 ? st.get(wa->row_int_block[kRowFieldCode], r) : 0;
  return true;
}

namespace {

int row_type(int32_t *heap, EngineWorkArea *wa, int r) {
  return wa->row_int_block[kRowFieldType] > 0 ? TvrStore{heap, wa}.get(wa->row_int_block[kRowFieldType], r) : 0;
}

char type_letter(int t) { return t == -1 ? 'G' : (t == 1 ? 'L' : 'E'); }

void print_line(EngineWorkArea *wa, const char *line) {
  std::lock_guard<std::recursive_mutex> guard(wa->print_lock);
  tvr_print(wa, wa->output_stream, line);
}

// Words of the instruction at list[i] by the operand layout of generated rows.
int instruction_words(const int32_t *list, int i, int count) {
  switch (list[i]) {
    case 1062: case 1063: case 1092: case 1054: case 1057: case 1058: case 1069: case 1070:
      return 2;
    case 1174:
      return i + 2 < count ? 3 + 3 * list[i + 2] : 1;
    default:
      return 1;
  }
}

// At trace levels above 0: the label and the seconds since h0 (hundredths
// from getime_), then a blank line.
void trace_seconds(EngineWorkArea *wa, const char *label, int h0) {
  if (wa->trace_level <= 0) return;
  int h1 = 0;
  getime_(h1);
  char line[80];
  std::snprintf(line, sizeof line, "%s%.2f", label, (h1 - h0) / 100.0);
  print_line(wa, line);
  blankl_(wa, wa->output_stream, 1);
}

int interrupt_result(int state) {
  if (state == 1 || state == 4) return 9;
  if (state == 2) return 10;
  if (state == 3) return 11;
  return state > 0 ? 9 : 0;
}

}  // namespace

// Puts the objective row first among the rows to generate.
void gen_objective_first(int32_t *heap, EngineWorkArea *wa) {
  GeneratorMaps &m = wa->gen_maps;
  if (m.objective_row <= 0 || m.row_order <= 0 || m.row_position <= 0) return;
  TvrStore st{heap, wa};
  int p = st.get(m.row_position, m.objective_row), q = m.solved_out + 1;
  if (p <= q) return;
  int other = st.get(m.row_order, q);
  st.put(m.row_order, q, m.objective_row);
  st.put(m.row_order, p, other);
  st.put(m.row_position, m.objective_row, q);
  st.put(m.row_position, other, p);
}

void scalarize_row_p_(int32_t *heap, EngineWorkArea *wa, int row, int &rowStage, int &rowShape, int &randomMark,
                      int32_t *&list, int &count, double *&constants, int &constCount, int &error) {
  rowShape = 0;
  randomMark = 0;
  list = nullptr;
  count = 0;
  constants = nullptr;
  constCount = 0;
  int frame[60], length = 0, codeStart = 0;
  std::shared_lock<std::shared_mutex> shared(rows_heap_lock());
  gen_shared_lock_slot() = &rows_heap_lock();
  error = 0;
  if (gen_load_frame(heap, wa, row, frame, length, codeStart, error)) {
    if (wa->trace_level > 0) {
      char line[160];
      std::snprintf(line, sizeof line, "LOADING FRAME FOR ROW, FRAME LENGTH =%8d%8d", row, length);
      std::lock_guard<std::recursive_mutex> guard(wa->print_lock);
      tvr_print(wa, wa->output_stream, line);
      int at = std::snprintf(line, sizeof line, "FRAME: ");
      for (int i = 0; i < std::min(length, 5); ++i)
        at += std::snprintf(line + at, sizeof line - size_t(at), "%8d", frame[i]);
      tvr_print(wa, wa->output_stream, line);
    }
    exec_p_(heap, wa, codeStart, frame, length, rowStage, rowShape, randomMark, list, count, constants, constCount,
            error);
  }
  gen_shared_lock_slot() = nullptr;
}

void scalarizemodel_p_(int32_t *heap, EngineWorkArea *wa, int &error) {
  ScalarRowList &l = wa->scalar;
  GeneratorMaps &m = wa->gen_maps;
  error = 0;
  if (!m.cmemory) {
    print_line(wa, " MUST USE C MEMORY ALLOCATIONS");
    freescalarlists_(wa);
    freeconvexrows_(wa);
    error = 6;
    return;
  }
  freeconvexrows_(wa);
  freescalarlists_(wa);
  m.failure_claimed = 0;
  m.internal_stop = nullptr;
  {
    EngineHeapLock lock;
    gen_objective_first(heap, wa);
  }
  int s = m.solved_out, L = m.last_row, R = std::max(0, L - s);
  l.obj_sense = 1;
  l.obj_start = l.obj_length = 0;
  vqbpost_(wa, "", " Scalarizing model ...", 22);

  // Slots: the rows' own lists and counts, and later where each goes.
  std::vector<int32_t *> slotIns;
  std::vector<double *> slotConsts;
  std::vector<int> slotCount, slotConstCount, slotRow;
  std::vector<int64_t> wordStart, constStart;
  try {
    slotIns.assign(size_t(R), nullptr);
    slotConsts.assign(size_t(R), nullptr);
    slotCount.assign(size_t(R), 0);
    slotConstCount.assign(size_t(R), 0);
    slotRow.assign(size_t(R), 0);
  } catch (...) {
    error = 6;
    return;
  }
  auto release_slots = [&]() {
    int threads = getuserthreadlimit_(wa);
#pragma omp parallel for num_threads(threads) schedule(static) if (R >= 1 && threads > 1)
    for (int k = 0; k < R; ++k) {
      gen_cm_free(slotIns[size_t(k)]);
      gen_cm_free(slotConsts[size_t(k)]);
    }
  };
  auto fail = [&](int code) {
    error = code;
    release_slots();
    freescalarlists_(wa);
    freeconvexrows_(wa);
  };
  {
    EngineHeapLock lock;
    TvrStore st{heap, wa};
    for (int k = 0; k < R; ++k) slotRow[size_t(k)] = m.row_order > 0 ? st.get(m.row_order, s + 1 + k) : 0;
  }

  int h0 = 0;
  getime_(h0);
  std::atomic<int> errorWord{0}, interrupt{0}, progress{0};
  // A state the host set before the rows start stops them all, whichever
  // thread would have polled first.
  if (int state = interruptcheck_ui_(wa); state > 0) interrupt.store(state);
  std::mutex convexLock, progressLock;
  bool stochastic = wa->stochastic_mode >= 0;
  int threads = getuserthreadlimit_(wa);
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
  for (int k = 0; k < R; ++k) {
    if (errorWord.load(std::memory_order_relaxed) != 0 || interrupt.load(std::memory_order_relaxed) != 0) continue;
    int p = s + 1 + k;
    if (wa->trace_level > 3) {
      char line[64];
      std::snprintf(line, sizeof line, "(row,thread): %d %d", p, omp_get_thread_num());
      print_line(wa, line);
    }
    progress.fetch_add(1, std::memory_order_relaxed);
    if (omp_get_thread_num() == 0) {
      std::lock_guard<std::mutex> guard(progressLock);
      nwatsup_(wa, 0);
      if (interrupt.load() == 0) {
        int state = interruptcheck_ui_(wa);
        if (state > 0) interrupt.store(state);
      }
      if (interrupt.load() != 0) continue;
    }
    int r = slotRow[size_t(k)];
    int stage = -1, shape = 0, mark = 0, err = 0;
    scalarize_row_p_(heap, wa, r, stage, shape, mark, slotIns[size_t(k)], slotCount[size_t(k)],
                     slotConsts[size_t(k)], slotConstCount[size_t(k)], err);
    if (err != 0) {
      int expected = 0;
      errorWord.compare_exchange_strong(expected, err);
      continue;
    }
    if (stochastic && wa->row_stoch_block[kRowStochRandomMark] > 0) {
      std::shared_lock<std::shared_mutex> shared(rows_heap_lock());
      TvrStore{heap, wa}.put(wa->row_stoch_block[kRowStochRandomMark], r, mark);
    }
    if (shape > 0) {
      std::lock_guard<std::mutex> guard(convexLock);
      int e = 0;
      storeconvexrow_(heap, wa, r, shape, e);
      if (e != 0) {
        int expected = 0;
        errorWord.compare_exchange_strong(expected, 6);
      }
    }
  }
  if (errorWord.load() != 0) return fail(errorWord.load());
  if (interrupt.load() != 0) return fail(interrupt_result(interrupt.load()));
  // A row skipped for any reason leaves the model incomplete: it is never merged.
  for (int k = 0; k < R; ++k)
    if (!slotIns[size_t(k)]) return fail(6);
  trace_seconds(wa, " SCALARIZATION LOOP 1 TIME: ", h0);

  int e = 0;
  buildvtypearray_p_(heap, wa, e);
  if (e != 0) return fail(e == 1 ? 1 : 6);
  int dirCap = 0, c2 = 0, c3 = 0;
  if (!gen_cm_grow(l.row_start, 2, dirCap, R + 1) || !gen_cm_grow(l.row_length, 2, c2, R + 1) ||
      !gen_cm_grow(l.row_type, 1, c3, R + 1))
    return fail(6);

  bool hasObjective = m.objective_row > 0;
  int n = m.generated_vars;
  if (!hasObjective) {
    l.obj_sense = 1;
    l.obj_start = 0;
    l.obj_length = 2;
    if (!gen_cm_grow(l.ins, 2, l.ins_capacity, 256)) return fail(6);
    l.ins[l.ins_count++] = 1062;
    int cc = 0;
    addconsttolist_p_(heap, wa, 0.0, l.ins, l.ins_count, l.consts, l.const_count, l.const_capacity, cc);
    if (cc != 0) return fail(6);
  }
  int constraints = R - (hasObjective ? 1 : 0);
  l.dummy_row = (n < 1 || constraints < 1) ? 1 : 0;
  // The dummy row is the last constraint on both load paths (the row-wise
  // path can only append it), so constraint i is solver row i - 1 either way.
  if (l.dummy_row) {
    l.row_start[constraints] = l.ins_count;
    l.row_length[constraints] = 2;
    l.row_type[constraints] = 'E';
    if (l.ins_count + 2 > l.ins_capacity && !gen_cm_grow(l.ins, 2, l.ins_capacity, l.ins_count + 2)) return fail(6);
    l.ins[l.ins_count++] = 1063;
    l.ins[l.ins_count++] = n;
  }

  // Layout: where every slot's words and constants go.
  try {
    wordStart.assign(size_t(R) + 1, 0);
    constStart.assign(size_t(R) + 1, 0);
  } catch (...) {
    return fail(6);
  }
  int64_t W = l.ins_count, C = l.const_count;
  int j0 = R + 1;
  for (int k = 1; k <= R; ++k) {
    if (hasObjective && slotRow[size_t(k - 1)] == m.objective_row) j0 = k;
    wordStart[size_t(k)] = W + 1;
    constStart[size_t(k)] = C + 1;
    W += slotCount[size_t(k - 1)];
    C += slotConstCount[size_t(k - 1)];
  }
  if (W > kTvrMaxInt || C > kTvrMaxInt) return fail(6);
  if (!gen_cm_grow(l.ins, 2, l.ins_capacity, int(W)) || !gen_cm_grow(l.consts, 6, l.const_capacity, int(C)))
    return fail(6);
  l.ins_count = int(W);
  l.const_count = int(C);
  l.row_count = constraints + l.dummy_row;

  getime_(h0);
  std::vector<int> types(size_t(R), 0);
  {
    EngineHeapLock lock;
    for (int k = 0; k < R; ++k) types[size_t(k)] = row_type(heap, wa, slotRow[size_t(k)]);
  }
  threads = getuserthreadlimit_(wa);
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1) if (R >= 1 && threads > 1)
  for (int k = 1; k <= R; ++k) {
    size_t i = size_t(k - 1);
    int32_t *src = slotIns[i];
    int cnt = slotCount[i];
    int32_t *dst = l.ins + (wordStart[size_t(k)] - 1);
    int shift = int(constStart[size_t(k)] - 1);
    for (int w = 0; w < cnt;) {
      int words = std::min(instruction_words(src, w, cnt), cnt - w);
      dst[w] = src[w];
      if (src[w] == 1062 && words == 2) dst[w + 1] = src[w + 1] + shift;
      else
        for (int q = 1; q < words; ++q) dst[w + q] = src[w + q];
      w += words;
    }
    gen_cm_free(slotIns[i]);
    int t = types[i];
    if (hasObjective && slotRow[i] == m.objective_row) {
      l.obj_length = cnt;
      l.obj_start = int(wordStart[size_t(k)] - 1);
      l.obj_sense = t == -2 ? 1 : -1;
    } else {
      int d = k - (k > j0 ? 1 : 0);
      l.row_start[d - 1] = int(wordStart[size_t(k)] - 1);
      l.row_length[d - 1] = cnt;
      l.row_type[d - 1] = type_letter(t);
    }
    if (slotConstCount[i] > 0) std::memcpy(l.consts + (constStart[size_t(k)] - 1), slotConsts[i],
                                           size_t(slotConstCount[i]) * sizeof(double));
    gen_cm_free(slotConsts[i]);
  }
  trace_seconds(wa, " SCALARIZATION LOOP 2 TIME: ", h0);
  trimconvexrows_(wa);
}
