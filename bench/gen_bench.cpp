// Speed of the model generator's parallel scalarization: a generated model
// of m rows over n columns (1,000 x 1,000 by default, 10^6 nonzeros) is
// compiled, its rows are filed as the structural analysis leaves them, and
// the rows are scalarized with 1 and 8 threads; prints words, time and
// nonzeros per second for each thread count, and whether the lists agree.
// Usage: gen_bench [rows] [columns]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/generator/scalar_rows.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/model_text.h"

namespace {

int alloc(int32_t *heap, EngineWorkArea *wa, int &handle, int n) {
  int status = 0;
  setblk_(2, n, heap, wa, handle, status);
  return status;
}

// Files the rows of the one @FOR statement (a row per member of its set)
// and the objective, with every undecided element a generated variable.
bool file_rows(int32_t *heap, EngineWorkArea *wa) {
  TvrStore st{heap, wa};
  const int32_t *ptr = tvr_block(heap, wa, wa->code_ptr_block);
  std::vector<int> code, type, frame;
  for (int i = 1; i <= wa->code_ptr_count; ++i) {
    int a = ptr[i - 1], b = ptr[i];
    const int32_t *c = tvr_block(heap, wa, wa->code_block);
    int set = 0, rowAt = 0, t = 9;
    bool loop = false;
    for (int k = a; k < b;) {
      int n = std::max(1, cmp_instruction_words(c, k));
      if (c[k - 1] == OP_BEGFOR) loop = true;
      if (loop && set == 0 && c[k - 1] == OP_SETUP) {
        set = c[k];
        rowAt = k + n + 2;
      }
      if (c[k - 1] == OP_ENDROW && t == 9) t = c[k];
      k += n;
    }
    if (t < -2 || t > 2) continue;
    if (!loop) {
      code.push_back(a);
      type.push_back(t);
      frame.push_back(0);
    } else {
      for (int m = 1; m <= st.sf(&SetTable::member_count, set); ++m) {
        code.push_back(rowAt);
        type.push_back(t);
        frame.push_back(m);
      }
    }
  }
  int rows = int(code.size());
  if (grwrow_(heap, wa, rows + 1) != 0 || alloc(heap, wa, wa->row_index_block, rows) != 0) return false;
  GeneratorMaps &g = wa->gen_maps;
  if (alloc(heap, wa, g.row_order, rows + 1) || alloc(heap, wa, g.row_position, rows + 1)) return false;
  int at = 1;
  for (int r = 1; r <= rows; ++r) {
    st.put(wa->row_start_block, r, at);
    if (frame[size_t(r - 1)] > 0) st.put(wa->row_index_block, at++, frame[size_t(r - 1)]);
    st.put(wa->row_int_block[kRowFieldName], r, 0);
    st.put(wa->row_int_block[kRowFieldType], r, type[size_t(r - 1)]);
    st.put(wa->row_int_block[kRowFieldCode], r, code[size_t(r - 1)]);
    st.put(g.row_order, r, r);
    st.put(g.row_position, r, r);
    if (type[size_t(r - 1)] == -2 || type[size_t(r - 1)] == 2) g.objective_row = r;
  }
  st.put(wa->row_start_block, rows + 1, at);
  wa->row_count = rows;
  std::vector<int> vars;
  for (int e = 1; e <= wa->element_capacity; ++e)
    if ((e <= wa->scalar_elements || e > wa->element_capacity - wa->set_elements) && st.get(wa->var_kind_block, e) < 4)
      vars.push_back(e);
  if (alloc(heap, wa, g.var_position, wa->element_capacity) || alloc(heap, wa, g.var_order, int(vars.size()) + 1))
    return false;
  for (int e = 1; e <= wa->element_capacity; ++e) st.put(g.var_position, e, 0);
  for (size_t k = 0; k < vars.size(); ++k) {
    st.put(g.var_order, int(k) + 1, vars[k]);
    st.put(g.var_position, vars[k], int(k) + 1);
  }
  g.solved_out = 0;
  g.last_row = rows;
  g.generated_vars = int(vars.size());
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  long m = argc > 1 ? std::atol(argv[1]) : 1000, n = argc > 2 ? std::atol(argv[2]) : 1000;
  std::string text = "MODEL:\r\nSETS:\r\n R / 1.." + std::to_string(m) + " /;\r\n C / 1.." + std::to_string(n) +
                     " /: X;\r\nENDSETS\r\n MAX = @SUM( C( J): J * X( J));\r\n" +
                     " @FOR( R( I): @SUM( C( J): ( I + J) * X( J)) <= I);\r\nEND\r\n";
  std::unique_ptr<EngineWorkArea> wa(new EngineWorkArea());
  init_(wa.get());
  int64_t words = int64_t(1) << 26;
  int32_t *heap = static_cast<int32_t *>(std::malloc(size_t(words) * 4));
  wa->heap_words = words;
  intmem_(heap, wa.get());
  wa->heap_address = heap;
  loadmodel_(heap, wa.get(), text.data(), int(text.size()));
  if (!compile_(heap, wa.get(), 0) || !file_rows(heap, wa.get())) {
    std::printf("the model could not be compiled or filed\n");
    return 1;
  }
  long nonzeros = (m + 1) * n;
  std::vector<int32_t> first;
  bool same = true;
  for (int threads : {1, 8}) {
    wa->settings.NTHRDS = threads;
    int error = -1;
    auto t0 = std::chrono::steady_clock::now();
    scalarizemodel_p_(heap, wa.get(), error);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const ScalarRowList &l = wa->scalar;
    std::vector<int32_t> ins(l.ins, l.ins + l.ins_count);
    if (first.empty()) first = ins;
    else same = same && ins == first;
    std::printf("threads %d  rows %ld  nonzeros %ld  words %d  error %d  %.3f s  %.3g nonzeros/s\n", threads, m + 1,
                nonzeros, l.ins_count, error, secs, double(nonzeros) / secs);
  }
  std::printf("lists of 1 and 8 threads %s\n", same ? "agree" : "DIFFER");
  freescalarlists_(wa.get());
  freeconvexrows_(wa.get());
  std::free(heap);
  return same ? 0 : 1;
}
