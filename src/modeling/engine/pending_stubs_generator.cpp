// Stand-ins for the routines the model generator calls in modules that are
// not built yet: the structural analysis (a serial collection of the rows
// without fixed-variable reduction), the solver-log callbacks, the check
// for a model text and some listings. Each is weak; the module's own
// definition replaces it when it lands.
#include <algorithm>
#include <vector>

#include "modeling/api/engine_env.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/executor/statement_executor.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/generator/generator_internal.h"
#include "modeling/engine/generator/scalar_rows.h"

namespace {

// Appends the rows one generation-mode run of an expression produced to the
// row store; false when the store cannot grow or a second objective came.
bool file_rows(int32_t *heap, EngineWorkArea *wa, const GenerationLists &l, int rows, int objectiveRow, int &nerr) {
  GeneratorMaps &maps = wa->gen_maps;
  for (int n = 1; n <= rows; ++n) {
    int r = wa->row_count + 1;
    if (r + 1 > wa->row_capacity && grwrow_(heap, wa, std::max(2 * wa->row_capacity, r + 1)) != 0) {
      nerr = 24;
      return false;
    }
    int from = n == 1 ? 0 : l.list[kListRowFrameEnds][n - 2], to = l.list[kListRowFrameEnds][n - 1];
    int need = wa->row_index_count + (to - from);
    if (need > blocksize_(wa, wa->row_index_block) || wa->row_index_block <= 0) {
      int size = std::max(2 * need, 256), status = 0;
      setblk_(2, size, heap, wa, wa->row_index_block, status);
      if (status != 0) {
        nerr = 24;
        return false;
      }
    }
    EngineHeapLock lock;
    TvrStore st{heap, wa};
    st.put(wa->row_start_block, r, wa->row_index_count + 1);
    for (int k = from; k < to; ++k) st.put(wa->row_index_block, ++wa->row_index_count, l.list[kListRowFrames][k]);
    st.put(wa->row_start_block, r + 1, wa->row_index_count + 1);
    st.put(wa->row_int_block[kRowFieldName], r, l.list[kListRowNames][n - 1]);
    st.put(wa->row_int_block[kRowFieldType], r, l.list[kListRowTypes][n - 1]);
    st.put(wa->row_int_block[kRowFieldCode], r, l.list[kListRowStarts][n - 1]);
    wa->row_count = r;
    if (n == objectiveRow) {
      if (maps.objective_row != 0) {
        nerr = 17;
        return false;
      }
      maps.objective_row = r;
    }
  }
  return true;
}

}  // namespace

// Serial collection of the rows without fixed-variable reduction: every
// expression runs in generation mode, pass after pass until each is
// complete, and its rows are filed in expression order; nothing is solved
// out, and the row order is the identity.
__attribute__((weak)) void struck_p_(int32_t *heap, EngineWorkArea *wa, int, const int *, int, int &nerr) {
  GeneratorMaps &maps = wa->gen_maps;
  nerr = 0;
  maps.solved_out = 0;
  maps.last_row = 0;
  maps.objective_row = 0;
  wa->row_count = 0;
  wa->row_index_count = 0;
  const int count = wa->code_ptr_count;
  if (count < 1 || wa->code_ptr_block <= 0) return;
  std::vector<int32_t> marks(size_t(wa->variable_count) + 2, 0), marked(size_t(wa->variable_count) + 2, 0);
  std::vector<char> done(size_t(count) + 1, 0);
  int remaining = count;
  for (int pass = 1; pass <= 3 && remaining > 0; ++pass) {
    for (int i = 1; i <= count; ++i) {
      if (done[i]) continue;
      int first = 0, last = 0;
      {
        EngineHeapLock lock;
        first = TvrStore{heap, wa}.get(wa->code_ptr_block, i);
        last = TvrStore{heap, wa}.get(wa->code_ptr_block, i + 1) - 1;
      }
      int incomplete = 0, rows = 0, objectiveRow = 0, warn = 0, rowName = 0, lineMark = 0, code = 0;
      double result = 0;
      GenerationLists lists;
      ExecErrorRecord err;
      clear_exec_error(err);
      xecutes_p_(heap, wa, first, last, 0, incomplete, rows, marks.data(), marked.data(), objectiveRow, warn, pass,
                 result, rowName, lists, lineMark, err, code);
      bool ok = code == 0 || code == 25;
      if (!ok) {
        nerr = code <= 36 ? code + 2 : code + 5;
        wa->MessageInt0 = err.intArgs[0];
        wa->MessageInt1 = err.intArgs[1];
        wa->MessageInt2 = err.intArgs[2];
        wa->MessageReal1 = err.realArgs[0];
      } else {
        ok = file_rows(heap, wa, lists, rows, objectiveRow, nerr);
      }
      release_generation_lists(lists);
      if (!ok) return;
      if (!incomplete) {
        done[i] = 1;
        --remaining;
      }
    }
  }
  const int m = wa->row_count;
  for (int *h : {&maps.row_order, &maps.row_position}) {
    int size = std::max(m, 1), status = 0;
    setblk_(2, size, heap, wa, *h, status);
    if (status != 0) {
      nerr = 24;
      return;
    }
  }
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  for (int r = 1; r <= m; ++r) {
    st.put(maps.row_order, r, r);
    st.put(maps.row_position, r, r);
  }
  maps.last_row = m;
}

__attribute__((weak)) int solverlogcallb_(EngineWorkArea *) { return 0; }

__attribute__((weak)) int modelisempty_(int32_t *heap, EngineWorkArea *wa, int flag) {
  bool empty = wa->model_text_line_count < 1 || wa->model_text_block <= 0;
  if (empty && (flag & 1)) errmsh_(heap, wa, 5);
  return empty ? kTvrTrue : 0;
}

__attribute__((weak)) void shoprocs_(int32_t *, EngineWorkArea *) {}
__attribute__((weak)) void shostages_(int32_t *, EngineWorkArea *) {}
__attribute__((weak)) void dispscalarinslists_(int32_t *, EngineWorkArea *) {}
