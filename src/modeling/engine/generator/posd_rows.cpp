// Positive-semidefinite rows: for every @POSD( X) statement one EP_POSD row
// (the packed lower triangle of X as triples of column, row position and
// column position) appended to the scalar row lists after the constraint
// rows, and for a full square matrix one symmetry row X(i, j) - X(j, i) = 0
// per mirrored pair, which ties the upper triangle to the lower one.
#include <algorithm>
#include <utility>
#include <vector>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/generator/generator_internal.h"
#include "modeling/engine/generator/row_internal.h"
#include "modeling/engine/generator/scalar_internal.h"
#include "modeling/engine/generator/scalar_rows.h"
#include "modeling/engine/model_storage.h"

namespace {

constexpr int kShapeNone = 0, kShapeDense = 1, kShapeLower = 2, kShapeUpper = 3;

struct PosdRows {
  int32_t *heap;
  EngineWorkArea *wa;
  ScalarRowList &l;
  int dirCapacity = 0;

  bool grow_directory(int want) {
    if (want <= dirCapacity) return true;
    int a = 0, b = 0, c = 0;
    if (!gen_cm_grow(l.row_start, 2, a, want) || !gen_cm_grow(l.row_length, 2, b, want) ||
        !gen_cm_grow(l.row_type, 1, c, want))
      return false;
    dirCapacity = std::min({a, b, c});
    return true;
  }
  bool room(int64_t words, int64_t margin) {
    if (int64_t(l.ins_count) + words <= l.ins_capacity) return true;
    int64_t want = int64_t(l.ins_count) + margin;
    return want <= kTvrMaxInt && gen_cm_grow(l.ins, 2, l.ins_capacity, int(want));
  }
  // 0-based column of element v, or -1 when it is no generated column.
  int column(int v) const {
    const GeneratorMaps &m = wa->gen_maps;
    if (v < 1 || v > wa->element_capacity || m.var_position <= 0) return -1;
    int q = TvrStore{heap, wa}.get(m.var_position, v);
    return (q > m.solved_out && q <= m.solved_out + m.generated_vars) ? q - m.solved_out - 1 : -1;
  }
};

}  // namespace

int checktriangularity_(int32_t *heap, EngineWorkArea *wa, int set) {
  if (set < 1 || set > wa->set_count) return kShapeNone;
  TvrStore st{heap, wa};
  int first = st.sf(&SetTable::prim_start, set), dim = st.sf(&SetTable::prim_start, set + 1) - first;
  if (dim != 2) return kShapeNone;
  int p1 = st.get(wa->sets.prim_list, first), p2 = st.get(wa->sets.prim_list, first + 1);
  if (st.sf(&SetTable::member_count, p1) != st.sf(&SetTable::member_count, p2)) return kShapeNone;
  if (st.sf(&SetTable::member_order, set) != 0) return kShapeDense;
  int state = kShapeNone;  // undecided
  int members = st.sf(&SetTable::member_count, set);
  for (int k = 1; k <= members; ++k) {
    int tuple[kTvrMaxDim];
    if (getderivedsetelement_(heap, wa, set, k, tuple) < 2) return kShapeNone;
    int i = tuple[0], j = tuple[1];
    if (state == kShapeNone) {
      if (j > i) state = kShapeUpper;
      else if (i > j) state = kShapeLower;
    } else if ((state == kShapeLower && j > i) || (state == kShapeUpper && i > j)) {
      return kShapeNone;
    }
  }
  return state == kShapeUpper ? kShapeUpper : kShapeLower;
}

void doposd_(int32_t *heap, EngineWorkArea *wa, int &status) {
  status = 0;
  GeneratorState &g = wa->gen;
  g.symmetry_rows = 0;
  int P = g.posd_count;
  if (P < 1) return;
  EngineHeapLock lock;
  ScalarRowList &l = wa->scalar;
  const GeneratorMaps &m = wa->gen_maps;
  PosdRows rows{heap, wa, l};
  int c = m.last_row - m.solved_out + l.dummy_row - (m.objective_row > 0 ? 1 : 0);
  if (!rows.grow_directory(c + P)) {
    status = 1;
    return;
  }
  TvrStore st{heap, wa};
  for (int statement = 1; statement <= P; ++statement) {
    ++c;
    int attr = g.posd_attrs > 0 ? st.get(g.posd_attrs, statement) : 0;
    if (attr < 1 || attr > wa->attribute_count) {
      status = 2;
      return;
    }
    int set = st.get(wa->attr_set_block, attr);
    int shape = checktriangularity_(heap, wa, set);
    if (shape == kShapeNone) {
      status = 2;
      return;
    }
    int first = st.sf(&SetTable::prim_start, set);
    int n = st.sf(&SetTable::member_count, st.get(wa->sets.prim_list, first));
    int m0 = st.sf(&SetTable::member_count, set);
    int as = st.sf(&SetTable::attr_start, set), na = st.sf(&SetTable::attr_start, set + 1) - as;
    int ordinal = attr - as, base = st.sf(&SetTable::attr_base, set);
    if (!rows.room(3 * int64_t(m0) + 3, 3 * int64_t(m0) + 8003)) {
      status = 1;
      return;
    }
    l.row_start[c - 1] = l.ins_count;
    l.row_type[c - 1] = 'G';
    l.ins[l.ins_count++] = 1174;
    l.ins[l.ins_count++] = n;
    int countAt = l.ins_count;
    l.ins[l.ins_count++] = 0;
    int triples = 0;
    std::vector<std::pair<int, int>> mirrored;  // (column of X(i, j), member with i > j)
    for (int k = 1; k <= m0; ++k) {
      int q = rows.column(base + (k - 1) * na + ordinal);
      int tuple[kTvrMaxDim];
      if (q < 0 || getderivedsetelement_(heap, wa, set, k, tuple) < 2) {
        status = 2;
        return;
      }
      int i = tuple[0], j = tuple[1];
      if (shape == kShapeDense && i < j) continue;
      l.ins[l.ins_count++] = q;
      l.ins[l.ins_count++] = (shape == kShapeUpper ? j : i) - 1;
      l.ins[l.ins_count++] = (shape == kShapeUpper ? i : j) - 1;
      ++triples;
      l.ins[countAt] = triples;
      l.row_length[c - 1] = 3 * triples + 3;
      if (shape == kShapeDense && i > j) mirrored.push_back({q, k});
    }
    l.row_length[c - 1] = 3 * triples + 3;
    if (shape != kShapeDense) continue;
    if (!rows.grow_directory(c + int(mirrored.size()) + (P - statement) + 8000)) {
      status = 1;
      return;
    }
    for (auto [q, k] : mirrored) {
      int tuple[kTvrMaxDim];
      getderivedsetelement_(heap, wa, set, k, tuple);
      double at[2] = {double(tuple[1]), double(tuple[0])};
      int kinds[2] = {-16000, -16000};
      int w = 0;
      getvecvarindex_(heap, wa, ordinal + 1, set, 0, at, kinds, 2, w);
      int qw = rows.column(w);
      if (w < 1 || qw < 0) {
        status = 2;
        return;
      }
      if (!rows.room(5, 5 * int64_t(mirrored.size()) + 8000)) {
        status = 1;
        return;
      }
      ++c;
      ++g.symmetry_rows;
      l.row_start[c - 1] = l.ins_count;
      l.row_length[c - 1] = 5;
      l.row_type[c - 1] = 'E';
      for (int word : {1063, q, 1063, qw, 1002}) l.ins[l.ins_count++] = word;
    }
  }
  // The directory and the list are cut to what they hold.
  int a = 0, b = 0, t = 0;
  gen_cm_grow(l.row_start, 2, a, c);
  gen_cm_grow(l.row_length, 2, b, c);
  gen_cm_grow(l.row_type, 1, t, c);
  l.row_count = c;
  int cap = 0;
  if (gen_cm_grow(l.ins, 2, cap, l.ins_count)) l.ins_capacity = cap;
}
