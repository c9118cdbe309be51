// Row-by-row generation of a linear model: each row is evaluated by the
// serial row evaluator into the (reused) global lists and handed to the
// solver library's row-wise loader at once, so only one row is held at a
// time. The library rejects a row that is not linear.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "modeling/api/engine_env.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/generator/row_internal.h"
#include "modeling/engine/generator/scalar_internal.h"
#include "modeling/engine/generator/scalar_rows.h"
#include "modeling/engine/model_storage.h"
#include "varko.h"

namespace {

constexpr int kNotLinear = 2054;

void set_error_text(EngineWorkArea *wa, const char *text) {
  std::memset(wa->MessageText2, ' ', sizeof wa->MessageText2);
  std::memcpy(wa->MessageText2, text, std::min(std::strlen(text), sizeof wa->MessageText2));
}

int solver_failure(EngineWorkArea *wa, const char *function, int code) {
  set_error_text(wa, function);
  wa->MessageInt1 = code;
  return 7;
}

int not_linear(int32_t *heap, EngineWorkArea *wa, int row) {
  std::memset(wa->MessageText2, ' ', sizeof wa->MessageText2);
  int length = int(sizeof wa->MessageText2) - 1;
  rdx2nh_(heap, wa, row, wa->MessageText2, length);
  wa->MessageInt1 = row;
  return 8;
}

int generate_rows(int32_t *heap, EngineWorkArea *wa) {
  ScalarRowList &l = wa->scalar;
  GeneratorMaps &m = wa->gen_maps;
  auto *model = static_cast<pVQmodel>(wa->solver_model);
  int e = 0;
  buildvtypearray_(heap, wa, e);
  if (e != 0) return e == 1 ? 1 : 6;
  bool hasObjective = m.objective_row > 0;
  int s = m.solved_out, L = m.last_row;
  int rows = std::max(0, L - s) - (hasObjective ? 1 : 0), n = m.generated_vars;
  l.dummy_row = (rows < 1 || n < 1) ? 1 : 0;
  int f = l.dummy_row;
  int code = VQloadLPInstRowWise(model, rows + f, 1, n + f, l.var_type, nullptr, nullptr, l.var_lower, l.var_upper);
  if (code != 0) return solver_failure(wa, "VQloadLPInstRowWise", code);
  if (!hasObjective) {
    double zero = 0.0;
    int index = 0;
    code = VQaddLRWNumbers(model, 1, &zero, &index);
    if (code != 0) return solver_failure(wa, "VQaddLRWNumbers", code);
    int words[2] = {1062, 0};
    code = VQaddLRWobjective(model, 1, 2, words, &index);
    if (code != 0) return solver_failure(wa, "VQaddLRWobjective", code);
    l.const_base = 1;
  } else {
    EngineHeapLock lock;
    gen_objective_first(heap, wa);
    l.const_base = 0;
  }
  vqbpost_(wa, "", " Generating linear program ...", 30);
  for (int p = s + 1; p <= L; ++p) {
    nwatsup_(wa, 0);
    int state = interruptcheck_ui_(wa);
    if (state == 1 || state == 4) return 9;
    if (state == 2) return 10;
    if (state == 3) return 11;
    if (state > 0) return 9;
    l.const_base += l.const_count;
    l.ins_count = 0;
    l.const_count = 0;
    int r = 0, t = 0;
    {
      EngineHeapLock lock;
      TvrStore st{heap, wa};
      r = st.get(m.row_order, p);
      t = wa->row_int_block[kRowFieldType] > 0 ? st.get(wa->row_int_block[kRowFieldType], r) : 0;
    }
    wa->MessageInt1 = r;
    int stage = 0, shape = 0, mark = 0;
    scalarize_row_(heap, wa, r, stage, shape, mark, e);
    if (e > 0) return e;
    int index = 0;
    if (l.const_count > 0) {
      // The numbers' positions follow from const_base; the per-number index
      // list is not needed (one int here would be overrun by a row with
      // several numbers).
      code = VQaddLRWNumbers(model, l.const_count, l.consts, nullptr);
      if (code != 0) return solver_failure(wa, "VQaddLRWNumbers", code);
    }
    if (p == s + 1 && hasObjective) {
      code = VQaddLRWobjective(model, t == -2 ? 1 : -1, l.ins_count, l.ins, &index);
      if (code == kNotLinear) return not_linear(heap, wa, r);
      if (code != 0) return solver_failure(wa, "VQaddLRWobjective", code);
    } else {
      char type = t == -1 ? 'G' : (t == 1 ? 'L' : 'E');
      code = VQaddLRWconstraint(model, type, l.ins_count, l.ins, &index);
      if (code == kNotLinear) return not_linear(heap, wa, r);
      if (code == 11 || code == 2019) {
        wa->MessageInt1 = r;
        return 16;
      }
      if (code != 0) return solver_failure(wa, "VQaddLRWconstraint", code);
    }
    if (l.ins_capacity > 1000000) {
      if (wa->trace_level > 0) {
        char line[96];
        std::snprintf(line, sizeof line, " TRIM BACK MAX INS FROM: %d TO: %d", l.ins_capacity, 1000000);
        tvr_print(wa, wa->output_stream, line);
      }
      int cap = 0;
      if (gen_cm_grow(l.ins, 2, cap, 1000000)) l.ins_capacity = cap;
    }
  }
  if (f) {
    int words[2] = {1063, n};
    int index = 0;
    code = VQaddLRWconstraint(model, 'E', 2, words, &index);
    if (code != 0) return solver_failure(wa, "VQaddLRWconstraint", code);
  }
  code = VQbuildLRWModel(model);
  if (code != 0) return solver_failure(wa, "VQbuildLRWModel", code);
  return 0;
}

}  // namespace

void scalarize_row_(int32_t *heap, EngineWorkArea *wa, int row, int &rowStage, int &rowShape, int &randomMark,
                    int &error) {
  rowShape = 0;
  randomMark = 0;
  int frame[60], length = 0, codeStart = 0;
  error = 0;
  {
    EngineHeapLock lock;
    if (!gen_load_frame(heap, wa, row, frame, length, codeStart, error)) return;
  }
  exec_(heap, wa, codeStart, frame, length, rowStage, rowShape, randomMark, error);
}

void genlprowbyrow_(int32_t *heap, EngineWorkArea *wa, int &error) {
  freescalarlists_(wa);
  freeconvexrows_(wa);
  wa->gen_maps.failure_claimed = 0;
  wa->gen_maps.internal_stop = nullptr;
  if (!wa->solver_model) {
    error = solver_failure(wa, "VQloadLPInstRowWise", VQERR_ILLEGAL_NULL_POINTER);
    return;
  }
  error = generate_rows(heap, wa);
  freescalarlists_(wa);
}
