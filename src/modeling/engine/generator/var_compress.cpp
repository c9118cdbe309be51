// Variable compression: scalar variables fill the per-variable blocks from
// the bottom and set-attribute variables from the top, so both groups grow
// without moving each other. Before a generation (and before reports walk
// the variables) the set-attribute group slides down against the scalar
// one, every list that holds numbers of the moved group follows, and the
// blocks are trimmed to the variables in use.
#include <algorithm>
#include <cstdio>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/generator/generator.h"
#include "modeling/engine/model_storage.h"

namespace {

// Every per-variable block with its element kind (true: doubles). The
// stochastic blocks exist only while the model has stages.
struct VarBlock {
  int EngineWorkArea::*field;
  bool isDouble;
};
constexpr VarBlock kVarBlocks[] = {
    {&EngineWorkArea::var_value_block, true},   {&EngineWorkArea::elem_mark_block, false},
    {&EngineWorkArea::var_kind_block, false},   {&EngineWorkArea::elem_type_block, false},
    {&EngineWorkArea::elem_redcost_block, true}, {&EngineWorkArea::elem_lower_block, true},
    {&EngineWorkArea::elem_upper_block, true},  {&EngineWorkArea::elem_stage_block, false},
    {&EngineWorkArea::elem_stoch2_block, false}, {&EngineWorkArea::elem_stoch3_block, false}};

void trace_pair(EngineWorkArea *wa, const char *label, int a, int b, bool two) {
  char line[128];
  if (two)
    std::snprintf(line, sizeof line, " %s%12d%12d", label, a, b);
  else
    std::snprintf(line, sizeof line, " %s%12d", label, a);
  tvr_print(wa, wa->output_stream, line);
}

}  // namespace

void compressvars_(int32_t *heap, EngineWorkArea *wa) {
  if (!heap) return;
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  const int C = wa->element_capacity, K = wa->scalar_elements, X = wa->set_elements;
  const int M = K + X;
  const int from = C - X + 1, to = K + 1;
  if (from > to && X > 0) {
    if (wa->trace_level >= 2) trace_pair(wa, "SLIDE VECTORS DOWN IN MEM, FROM, TO:", from, to, true);
    // Every block moves, the integer flag, the second double and the stage
    // blocks included: a block left behind would give the moved variables
    // the values of the slots they land on.
    for (const VarBlock &b : kVarBlocks) {
      int h = wa->*b.field;
      if (h <= 0) continue;
      // Upward copy: the target range starts below the source, so an
      // overlap never overwrites an entry before it is read.
      for (int j = to, i = from; j <= M; ++j, ++i) {
        if (b.isDouble)
          st.dput(h, j, st.dget(h, i));
        else
          st.put(h, j, st.get(h, i));
      }
    }
    const int shift = from - to;
    wa->compression_shift = shift;
    if (wa->trace_level >= 2) trace_pair(wa, "ADJUSTING ARRAY PTRS, JSLIDE:", shift, 0, false);
    int sets = std::min(wa->set_count, wa->sets.capacity);
    if (wa->sets.attr_base > 0)
      for (int k = 1; k <= sets; ++k) {
        int v = st.sf(&SetTable::attr_base, k);
        if (v > 0) st.sput(&SetTable::attr_base, k, v - shift);
      }
    for (auto [block, n] : {std::pair{wa->runtime_data_block, wa->runtime_data_count},
                            std::pair{wa->runtime_start_block, wa->runtime_start_count}}) {
      if (block <= 0) continue;
      for (int i = 1; i <= n; ++i) {
        int v = st.get(block, i);
        if (v > K) st.put(block, i, v - shift);
      }
    }
  }
  // Trim: the name table to the scalar names, the blocks to M entries.
  NameHashTable &names = wa->scalar_names;
  if (K >= 1 && names.names > 0 && names.capacity > K) {
    int cells = 8 * K, status = 0;
    setblk_(7, cells, heap, wa, names.names, status);
    if (status == 0) names.capacity = K;
  }
  if (M >= 1) {
    // A smaller size cannot fail; a failure leaves the old blocks in place.
    if (setvarblocks_(heap, wa, M) == 0) wa->element_capacity = M;
  }
  wa->variable_count = M;
  wa->elements_in_use = M;
  wa->compression_shift = 0;
}
