// Release and regrowth of model storage: the release of everything compiled
// and generated (children before the blocks that hold their handles, counts
// only after their blocks), the release of the generated part, and the growth
// of the set directory, the attribute element arrays (with their fresh
// layout after run-time member additions) and the generated-row table.
#include <algorithm>
#include <cstring>

#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

// The ten element arrays: value, mark, kind, type, reduced cost, two bounds,
// and the three stochastic arrays.
constexpr int kElementArrays = 10;
constexpr int kStochasticFirst = 7;
int EngineWorkArea::*const kElementField[kElementArrays] = {
    &EngineWorkArea::var_value_block,  &EngineWorkArea::elem_mark_block,   &EngineWorkArea::var_kind_block,
    &EngineWorkArea::elem_type_block,  &EngineWorkArea::elem_redcost_block, &EngineWorkArea::elem_lower_block,
    &EngineWorkArea::elem_upper_block, &EngineWorkArea::elem_stage_block,  &EngineWorkArea::elem_stoch2_block,
    &EngineWorkArea::elem_stoch3_block};
constexpr int kElementCode[kElementArrays] = {6, 2, 2, 2, 6, 6, 6, 2, 2, 2};

// The stochastic element and row arrays exist while the last solve was
// stochastic or once a stage has been declared: they grow and move with the
// other arrays then.
bool stochastic(const EngineWorkArea *wa) { return wa->stochastic_mode >= 0 || wa->stage_count > 0; }

// Copies element `from` of the arrays `src` to element `to` of `dst`; every
// array is carried, the stochastic ones while the model is stochastic.
void copy_element(const TvrStore &st, const int *src, const int *dst, int from, int to) {
  int n = stochastic(st.wa) ? kElementArrays : kStochasticFirst;
  for (int a = 0; a < n; ++a) {
    if (src[a] <= 0 || dst[a] <= 0) continue;
    if (kElementCode[a] == 6)
      st.dput(dst[a], to, st.dget(src[a], from));
    else
      st.put(dst[a], to, st.get(src[a], from));
  }
}

void current_arrays(const EngineWorkArea *wa, int *h) {
  for (int a = 0; a < kElementArrays; ++a) h[a] = wa->*kElementField[a];
}

int resize(int32_t *heap, EngineWorkArea *wa, int code, int count, int &handle) {
  int n = count, status = 0;
  setblk_(code, n, heap, wa, handle, status);
  return status;
}

void release_all(EngineWorkArea *wa, int *handles, int n) {
  for (int i = 0; i < n; ++i) rlsblk_(wa, handles[i]);
}

// The per-set arrays in the order they grow.
int SetTable::*const kSetArrays[] = {
    &SetTable::prim_start,   &SetTable::attr_start,  &SetTable::first_member, &SetTable::member_order,
    &SetTable::attr_base,    &SetTable::member_count, &SetTable::parent_start, &SetTable::allocated,
    &SetTable::cond_start,   &SetTable::tuple_handle, &SetTable::hash_handle,  &SetTable::hash_size,
    &SetTable::tuple_capacity, &SetTable::added_count, &SetTable::added_handle, &SetTable::added_capacity};

bool is_start_array(int SetTable::*f) {
  return f == &SetTable::prim_start || f == &SetTable::attr_start || f == &SetTable::parent_start ||
         f == &SetTable::cond_start;
}

}  // namespace

void tvr_fresh_element(int32_t *heap, EngineWorkArea *wa, int e) {
  TvrStore st{heap, wa};
  if (wa->var_value_block > 0) st.dput(wa->var_value_block, e, wa->settings.STARTP);
  if (wa->elem_mark_block > 0) st.put(wa->elem_mark_block, e, kTvrMaxInt);
  if (wa->var_kind_block > 0) st.put(wa->var_kind_block, e, 0);
  if (wa->elem_type_block > 0) st.put(wa->elem_type_block, e, 0);
  if (wa->elem_redcost_block > 0) st.dput(wa->elem_redcost_block, e, 0.0);
  setdefbounds_(heap, wa, e);
  if (stochastic(wa)) {
    if (wa->elem_stage_block > 0) st.put(wa->elem_stage_block, e, kTvrMaxInt);
    if (wa->elem_stoch2_block > 0) st.put(wa->elem_stoch2_block, e, 0);
  }
}

int setvarblocks_(int32_t *heap, EngineWorkArea *wa, int count) {
  EngineHeapLock lock;
  int first = 0;
  int n = (count == 0 || stochastic(wa)) ? kElementArrays : kStochasticFirst;
  for (int a = 0; a < n; ++a) {
    int status = resize(heap, wa, kElementCode[a], count, wa->*kElementField[a]);
    if (status != 0 && first == 0) first = status;
  }
  return first;
}

int grwvr3_(int32_t *heap, EngineWorkArea *wa, int needed) {
  EngineHeapLock lock;
  if (wa->attr_rebuild_flag) return mergedynamicsetattributes_(heap, wa, needed) != 0 ? 2 : 0;
  int b = wa->element_capacity;
  int64_t g64 = int64_t(b) + std::max(needed, 256);
  if (g64 > kTvrMaxInt) return 2;
  int g = int(g64);
  if (setvarblocks_(heap, wa, g) != 0) return 2;
  wa->element_capacity = g;
  for (int e = b + 1; e <= g; ++e) tvr_fresh_element(heap, wa, e);
  TvrStore st{heap, wa};
  if (b > 0) {
    int h[kElementArrays];
    current_arrays(wa, h);
    for (int i = 1; i <= wa->set_elements; ++i) {
      copy_element(st, h, h, b - i + 1, g - i + 1);
      tvr_fresh_element(heap, wa, b - i + 1);
    }
  }
  int shift = g - b;
  int count = std::min(wa->set_count, wa->sets.capacity);
  if (wa->sets.attr_base > 0)
    for (int k = 1; k <= count; ++k) {
      int base = st.sf(&SetTable::attr_base, k);
      if (base > 0) st.sput(&SetTable::attr_base, k, base + shift);
    }
  for (auto [block, n] : {std::pair{wa->runtime_data_block, wa->runtime_data_count},
                          std::pair{wa->runtime_start_block, wa->runtime_start_count}}) {
    if (block <= 0) continue;
    for (int i = 1; i <= n; ++i) {
      int v = st.get(block, i);
      if (v > wa->scalar_elements) st.put(block, i, v + shift);
    }
  }
  return 0;
}

int mergedynamicsetattributes_(int32_t *heap, EngineWorkArea *wa, int needed) {
  if (!wa->attr_rebuild_flag) return 0;
  return rebuildattrtables_(heap, wa, needed);
}

int rebuildattrtables_(int32_t *heap, EngineWorkArea *wa, int needed) {
  EngineHeapLock lock;
  int old[kElementArrays];
  current_arrays(wa, old);
  int n = stochastic(wa) ? kElementArrays : kStochasticFirst;
  for (int a = 0; a < n; ++a) wa->*kElementField[a] = 0;
  int64_t cap64 = int64_t(wa->element_capacity) + std::max(needed, 0);
  int status = cap64 > kTvrMaxInt ? 1 : setvarblocks_(heap, wa, int(cap64));
  if (status != 0) {
    // Keep the old arrays and layout: no attribute value is lost.
    for (int a = 0; a < n; ++a) {
      rlsblk_(wa, wa->*kElementField[a]);
      wa->*kElementField[a] = old[a];
    }
    return 1;
  }
  wa->attr_rebuild_flag = 0;
  wa->element_capacity = int(cap64);
  int fresh[kElementArrays];
  current_arrays(wa, fresh);
  TvrStore st{heap, wa};
  int p = wa->element_capacity + 1;
  int count = std::min(wa->set_count, wa->sets.capacity);
  for (int k = count; k >= 1; --k) {
    int members = st.sf(&SetTable::member_count, k);
    int na = st.sf(&SetTable::attr_start, k + 1) - st.sf(&SetTable::attr_start, k);
    int d = st.sf(&SetTable::added_count, k);
    if (d != 0) st.sput(&SetTable::added_count, k, 0);
    if (d > 0) {
      int h = st.sf(&SetTable::added_handle, k);
      st.sput(&SetTable::added_handle, k, 0);
      st.sput(&SetTable::added_capacity, k, 0);
      for (int e = d; e >= 1; --e) {
        p -= na;
        int from = h > 0 ? st.get(h, e) : 0;
        for (int a = 0; a < na && from > 0; ++a) copy_element(st, old, fresh, from + a, p + a);
      }
      rlsblk_(wa, h);
    }
    int base = st.sf(&SetTable::attr_base, k);
    if (base <= 0 && d <= 0) continue;
    int c = (members - std::max(d, 0)) * na;
    p -= c;
    st.sput(&SetTable::attr_base, k, p);
    for (int i = 0; i < c && base > 0; ++i) copy_element(st, old, fresh, base + i, p + i);
  }
  for (int e = 1; e <= wa->scalar_elements; ++e) copy_element(st, old, fresh, e, e);
  for (int e = wa->scalar_elements + 1; e <= wa->element_capacity - wa->set_elements; ++e)
    tvr_fresh_element(heap, wa, e);
  release_all(wa, old, n);
  return 0;
}

int grwset_(int32_t *heap, EngineWorkArea *wa) {
  EngineHeapLock lock;
  SetTable &s = wa->sets;
  int64_t c = int64_t(s.capacity) + kTvrSetGrowStep;
  if ((c + 1) * 8 > kTvrMaxInt) return 1;
  int first = resize(heap, wa, 7, int(c) * 8, wa->set_names.names);
  if (first == 0) wa->set_names.capacity = std::max(wa->set_names.capacity, int(c));
  for (int SetTable::*f : kSetArrays) {
    // A *_start array holds one entry more than there are sets.
    int status = resize(heap, wa, 2, int(c) + (is_start_array(f) ? 1 : 0), s.*f);
    if (status != 0 && first == 0) first = status;
  }
  if (first != 0) return first;
  // New entries start empty; the compiler fills what a declaration needs.
  TvrStore st{heap, wa};
  for (int SetTable::*f : kSetArrays) {
    int extra = is_start_array(f) ? 1 : 0;
    int lo = s.capacity + 1 + (extra && s.capacity > 0 ? 1 : 0);
    for (int k = lo; k <= int(c) + extra; ++k) st.put(s.*f, k, 0);
  }
  s.capacity = int(c);
  return 0;
}

int setrowmemblocks_(int32_t *heap, EngineWorkArea *wa, int rows) {
  EngineHeapLock lock;
  int first = 0;
  auto take = [&](int status) {
    if (status != 0 && first == 0) first = status;
  };
  take(resize(heap, wa, 2, rows + 1, wa->row_start_block));
  for (int &h : wa->row_int_block) take(resize(heap, wa, 2, rows, h));
  take(resize(heap, wa, 6, rows, wa->row_slack_block));
  take(resize(heap, wa, 6, rows, wa->row_dual_block));
  if (stochastic(wa))
    for (int &h : wa->row_stoch_block) take(resize(heap, wa, 2, rows, h));
  if (wa->block_count > 0) take(resize(heap, wa, 2, rows, wa->row_block_block));
  return first;
}

int grwrow_(int32_t *heap, EngineWorkArea *wa, int needed) {
  EngineHeapLock lock;
  int c = std::max(needed, 256);
  if (c >= kTvrMaxInt) return 1;
  int status = setrowmemblocks_(heap, wa, c);
  if (status != 0) return status;
  int old = wa->row_capacity;
  wa->row_capacity = c;
  TvrStore st{heap, wa};
  for (int r = old + 1; r <= c; ++r) {
    st.dput(wa->row_slack_block, r, 0.0);
    st.dput(wa->row_dual_block, r, 0.0);
    if (stochastic(wa)) {
      st.put(wa->row_stoch_block[0], r, kTvrMaxInt);
      st.put(wa->row_stoch_block[1], r, 0);
    }
    if (wa->block_count > 0) st.put(wa->row_block_block, r, 0);
  }
  return 0;
}

void releasesp_(EngineWorkArea *wa) {
  wa->stochastic_mode = -1;
  for (int &c : wa->stoch_counts) c = 0;
  wa->stoch_counts[0] = -kTvrMaxInt;
  for (int &h : wa->stoch_blocks) rlsblk_(wa, h);
  rlsblk_(wa, wa->elem_stage_block);
  rlsblk_(wa, wa->elem_stoch2_block);
  rlsblk_(wa, wa->elem_stoch3_block);
  for (int &h : wa->row_stoch_block) rlsblk_(wa, h);
  for (double &r : wa->stoch_results) r = -kTvrHuge;
  // The declared stochastic structure goes with the generated model: the
  // next generation declares it again from its first stage.
  StochasticTables &t = wa->stochastic;
  for (int *h : {&t.correlationList, &t.distributionStart, &t.distributionParams, &t.bindingStart, &t.bindingList,
                 &t.chanceRelation, &t.chanceProbability, &t.chanceObjective, &wa->stage_sample_block})
    rlsblk_(wa, *h);
  t = StochasticTables{};
  for (NameHashTable *names : {&wa->distribution_names, &wa->live_distribution_names, &wa->ccp_names})
    tvr_free_name_list(wa, *names);
  wa->stage_count = 0;
}

void tvr_release_declarations(EngineWorkArea *wa) {
  DeclarationTables &d = wa->declarations;
  for (int *h : {&d.semicVariable, &d.semicLower, &d.semicUpper, &d.priorityVariable, &d.priorityValue, &d.sosType,
                 &d.sosCardinality, &d.sosMemberVariable, &d.sosMemberSet, &d.alldiffLower, &d.alldiffUpper,
                 &d.alldiffMemberVariable, &d.alldiffMemberFixed, &d.alldiffMemberSet})
    rlsblk_(wa, *h);
  d = DeclarationTables{};
}

void rlsgenerated_(int32_t *, EngineWorkArea *wa) {
  EngineHeapLock lock;
  wa->generated_flag = 0;
  GeneratedModel &g = wa->generated;
  for (int *h : {&g.column_starts, &g.row_numbers, &g.coefficients, &g.rhs, &g.row_types, &g.nonlinear_rows,
                 &g.saved_text, &g.row_map, &g.variable_map})
    rlsblk_(wa, *h);
  freematrix_(wa);
  g = GeneratedModel{};
  tvr_release_generator_state(wa);
  GeneratorMaps &maps = wa->gen_maps;
  for (int *h : {&maps.row_order, &maps.row_position, &maps.var_order, &maps.var_position}) rlsblk_(wa, *h);
  int cmemory = maps.cmemory;
  maps = GeneratorMaps{};
  maps.cmemory = cmemory;
  freescalarlists_(wa);
  freematrix_(wa);
  releasesp_(wa);
  freeconvexrows_(wa);
  wa->block_count = 0;
  rlsblk_(wa, wa->row_block_block);
}

void rlscompandgen_(int32_t *heap, EngineWorkArea *wa) {
  EngineHeapLock lock;
  wa->compiled_flag = 0;
  wa->variable_count = 0;
  if (!heap) return;
  rlsgenerated_(heap, wa);
  setvarblocks_(heap, wa, 0);

  rlsblk_(wa, wa->code_ptr_block);
  wa->code_ptr_count = 0;
  rlsblk_(wa, wa->code_flag_block);
  wa->code_flag_count = 0;
  rlsblk_(wa, wa->gen_name_block);
  wa->gen_name_count = wa->gen_name_capacity = 0;

  freesort_(heap, wa);
  SetTable &s = wa->sets;
  for (int SetTable::*f : {&SetTable::prim_start, &SetTable::attr_start, &SetTable::first_member,
                           &SetTable::member_order, &SetTable::attr_base, &SetTable::parent_start,
                           &SetTable::allocated, &SetTable::cond_start})
    rlsblk_(wa, s.*f);
  tvr_free_name_list(wa, wa->set_names);
  set_hash_free_(heap, wa);
  wa->set_count = 0;
  s.capacity = 0;
  rlsblk_(wa, s.prim_list);
  s.prim_list_count = s.prim_list_capacity = 0;
  rlsblk_(wa, s.parent_list);
  s.parent_list_count = s.parent_list_capacity = 0;
  rlsblk_(wa, s.cond_code);
  tvr_free_name_list(wa, wa->attr_names);
  rlsblk_(wa, wa->attr_set_block);
  wa->attribute_count = wa->attribute_capacity = 0;
  tvr_free_name_list(wa, wa->member_names);

  setvarblocks_(heap, wa, 0);
  wa->element_capacity = wa->elements_in_use = wa->scalar_elements = wa->set_elements = 0;
  wa->attr_rebuild_flag = 0;
  rlsblk_(wa, wa->row_start_block);
  for (int &h : wa->row_int_block) rlsblk_(wa, h);
  rlsblk_(wa, wa->row_slack_block);
  rlsblk_(wa, wa->row_dual_block);
  rlsblk_(wa, wa->row_index_block);
  wa->row_capacity = wa->row_count = wa->row_index_count = 0;
  for (NameHashTable *t : {&wa->row_names, &wa->scalar_names, &wa->submodel_names, &wa->sos_names,
                           &wa->distribution_names, &wa->live_distribution_names, &wa->ccp_names,
                           &wa->procedure_names, &wa->procarg_names, &wa->alldiff_names})
    tvr_free_name_list(wa, *t);
  rlsblk_(wa, wa->runtime_data_block);
  rlsblk_(wa, wa->runtime_start_block);
  wa->runtime_data_count = wa->runtime_start_count = 0;
  for (int i = 0; i < 8; ++i) {
    rlsblk_(wa, wa->further_blocks[i]);
    wa->further_counts[i] = 0;
  }
  if (wa->further_list_block > 0) {
    TvrStore st{heap, wa};
    for (int i = 1; i <= wa->further_list_count; ++i) {
      int h = st.get(wa->further_list_block, i);
      rlsblk_(wa, h);
    }
  }
  rlsblk_(wa, wa->further_list_block);
  wa->further_list_count = 0;
  for (int *h : {&wa->output_stream_block, &wa->output_op_end_block, &wa->literal_text_block,
                 &wa->output_expr_code_block, &wa->output_expr_start_block})
    rlsblk_(wa, *h);
  wa->output_stream_used = wa->output_stream_capacity = wa->output_op_count = wa->output_op_end_capacity = 0;
  wa->literal_text_used = 0;
  wa->output_expr_code_used = wa->output_expr_code_capacity = 0;
  wa->output_expr_count = wa->output_expr_start_capacity = 0;
  tvr_release_declarations(wa);

  deleteoutline_(heap, wa);
  for (int &h : wa->multi_solution_blocks) rlsblk_(wa, h);

  wa->code_used = 0;
  if (resize(heap, wa, 2, 1000, wa->code_block) != 0) errmsh_(heap, wa, 142);
}

void tvr_forget_model_storage(EngineWorkArea *wa) {
  for (NameHashTable *t : {&wa->set_names, &wa->attr_names, &wa->member_names, &wa->scalar_names, &wa->row_names,
                           &wa->submodel_names, &wa->sos_names, &wa->distribution_names,
                           &wa->live_distribution_names, &wa->ccp_names, &wa->procedure_names, &wa->procarg_names,
                           &wa->alldiff_names})
    *t = NameHashTable{};
  wa->sets = SetTable{};
  for (int a = 0; a < kElementArrays; ++a) wa->*kElementField[a] = 0;
  wa->attr_set_block = wa->attribute_capacity = 0;
  wa->element_capacity = wa->scalar_elements = wa->set_elements = wa->elements_in_use = 0;
  wa->attr_rebuild_flag = 0;
  wa->runtime_data_block = wa->runtime_start_block = 0;
  wa->runtime_data_count = wa->runtime_start_count = 0;
  wa->code_block = wa->code_used = wa->code_ptr_block = wa->code_ptr_count = 0;
  wa->code_flag_block = wa->code_flag_count = 0;
  wa->gen_name_block = wa->gen_name_count = wa->gen_name_capacity = 0;
  wa->row_capacity = wa->row_start_block = wa->row_slack_block = wa->row_dual_block = 0;
  for (int &h : wa->row_int_block) h = 0;
  for (int &h : wa->row_stoch_block) h = 0;
  wa->row_block_block = wa->row_index_block = wa->row_index_count = wa->block_count = 0;
  for (int *h : {&wa->gen_maps.row_order, &wa->gen_maps.row_position, &wa->gen_maps.var_order,
                 &wa->gen_maps.var_position})
    *h = 0;
  for (int &h : wa->further_blocks) h = 0;
  for (int &c : wa->further_counts) c = 0;
  wa->further_list_block = wa->further_list_count = 0;
  wa->declarations = DeclarationTables{};
  wa->output_stream_block = wa->output_stream_used = wa->output_stream_capacity = 0;
  wa->output_op_end_block = wa->output_op_count = wa->output_op_end_capacity = 0;
  wa->literal_text_block = wa->literal_text_used = 0;
  wa->output_expr_code_block = wa->output_expr_code_used = wa->output_expr_code_capacity = 0;
  wa->output_expr_start_block = wa->output_expr_count = wa->output_expr_start_capacity = 0;
  for (int &h : wa->multi_solution_blocks) h = 0;
  for (int &h : wa->stoch_blocks) h = 0;
}
