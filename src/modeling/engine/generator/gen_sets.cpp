// Special ordered, cardinality and all-different sets: the stores the
// executor fills while the model's statements run become the compressed,
// column-indexed arrays the solver library loads, members grouped by set in
// set order and in recording order inside a set. A member must be a column
// of the generated model: a variable the analysis solved out, or a
// parameter, is refused with a message rather than passed as a column that
// does not exist.
#include <algorithm>
#include <cstring>
#include <vector>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/generator/generator.h"
#include "modeling/engine/model_storage.h"

namespace {

// 0-based column of engine variable v, or -1 when v is no generated column.
int column_of(const TvrStore &st, const EngineWorkArea *wa, int v) {
  const GeneratorMaps &maps = wa->gen_maps;
  if (v < 1 || v > wa->variable_count || maps.var_position <= 0) return -1;
  int c = st.get(maps.var_position, v) - maps.solved_out;
  return (c >= 1 && c <= maps.generated_vars) ? c - 1 : -1;
}

bool allocate(int32_t *heap, EngineWorkArea *wa, int code, int count, int &handle) {
  int n = std::max(count, 1), status = 0;
  setblk_(code, n, heap, wa, handle, status);
  return status == 0;
}

}  // namespace

void freesosarrays_(EngineWorkArea *wa) {
  GeneratorState &g = wa->gen;
  for (int *h : {&g.sos_type_chars, &g.sos_begins, &g.sos_columns, &g.ad_sizes, &g.ad_begins, &g.ad_columns})
    rlsblk_(wa, *h);
}

void formatsos_(int32_t *heap, EngineWorkArea *wa, int &status) {
  GeneratorState &g = wa->gen;
  const int S = g.sos_set_count, E = g.sos_member_count;
  status = 0;
  {
    EngineHeapLock lock;
    TvrStore st{heap, wa};
    for (int i = 1; i <= S; ++i)
      if (st.get(g.sos_type, i) == 4 && st.get(g.sos_card, i) == -1) {
        wa->MessageInt0 = i;
        status = 3;
        return;
      }
  }
  if (!allocate(heap, wa, 1, S, g.sos_type_chars) || !allocate(heap, wa, 2, S + 1, g.sos_begins) ||
      !allocate(heap, wa, 2, E, g.sos_columns)) {
    status = 1;
    return;
  }
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  // Counting sort by set: begins[s] runs from the set's start to its end.
  std::vector<int> begins(S + 2, 0);
  for (int k = 1; k <= E; ++k) {
    int s = st.get(g.sos_member_set, k);
    if (s >= 1 && s <= S) ++begins[s];
  }
  for (int s = 1, sum = 0; s <= S; ++s) {
    int c = begins[s];
    begins[s] = sum;
    sum += c;
  }
  const double inf = wa->engine_infinity;
  for (int k = 1; k <= E; ++k) {
    int v = st.get(g.sos_member_var, k), s = st.get(g.sos_member_set, k);
    if (s < 1 || s > S) continue;
    int p = ++begins[s];
    int c = column_of(st, wa, v);
    if (c < 0) {
      wa->MessageInt0 = s;
      wa->MessageInt1 = v;
      status = 2;
      return;
    }
    double l = st.dget(wa->elem_lower_block, v), u = st.dget(wa->elem_upper_block, v);
    if (l == 0.0 && u == -inf) {  // the free mark
      l = -inf;
      u = inf;
    }
    if (l > 0 || u < 0 || l > u || (st.get(g.sos_type, s) == 3 && u < 1.0)) {
      wa->MessageInt0 = s;
      wa->MessageInt1 = v;
      status = 4;
      return;
    }
    st.put(g.sos_columns, p, c);
  }
  // The running ends shifted one place become 0-based starts; entry S + 1 is E.
  st.put(g.sos_begins, 1, 0);
  for (int s = 2; s <= S + 1; ++s) st.put(g.sos_begins, s, begins[s - 1]);
  char *types = st.chars(g.sos_type_chars);
  for (int s = 1; s <= S; ++s) types[s - 1] = char(st.get(g.sos_type, s));
}

void formatalldiff_(int32_t *heap, EngineWorkArea *wa, int &status) {
  GeneratorState &g = wa->gen;
  const int A = g.ad_set_count, D = g.ad_member_count;
  status = 0;
  if (!allocate(heap, wa, 2, A, g.ad_sizes) || !allocate(heap, wa, 2, A, g.ad_begins) ||
      !allocate(heap, wa, 2, D, g.ad_columns)) {
    status = 1;
    return;
  }
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  std::vector<int> sizes(A + 1, 0), begins(A + 1, 0);
  for (int k = 1; k <= D; ++k) {
    int s = st.get(g.ad_member_set, k);
    if (s >= 1 && s <= A) ++sizes[s];
  }
  for (int s = 1, t = 0; s <= A; ++s) {
    begins[s] = t;
    t += sizes[s];
    st.put(g.ad_sizes, s, sizes[s]);
    if (st.get(g.ad_lower, s) == kTvrMaxInt) {
      st.put(g.ad_lower, s, 1);
      st.put(g.ad_upper, s, sizes[s]);
    }
    st.put(g.ad_begins, s, begins[s]);
  }
  for (int k = 1; k <= D; ++k) {
    int v = st.get(g.ad_member_var, k), s = st.get(g.ad_member_set, k);
    if (s < 1 || s > A) continue;
    int c = column_of(st, wa, v);
    if (c < 0) {
      wa->MessageInt0 = 0;
      wa->MessageInt1 = v;
      status = 2;
      return;
    }
    st.put(g.ad_columns, ++begins[s], c);
  }
}
