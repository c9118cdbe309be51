// Storing link values into the model: member names into a set, numbers into
// the variables behind scalars and attributes under a store mode, and the
// small block tools the links share (transposition, heap texts).
//
// The variables of a set's attributes lie member by member: attribute a of
// set X at member m is variable base(X) + (m - 1) * k + (a - a0), k being X's
// attribute count and a0 its first attribute.
#include <algorithm>
#include <cstring>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/links/text_links.h"

namespace {

constexpr int kStateData = 4;   // a state from here on: the value comes from the model's data
constexpr int kStateStored = 6;

int attribute_set(const TvrStore &st, const EngineWorkArea *wa, int a) { return st.get(wa->attr_set_block, a); }

}  // namespace

int putval_(int32_t *heap, EngineWorkArea *wa, int variable, double value, int mode) {
  if (mode < 0 || mode > 2) return 0;
  EngineHeapLock lock;
  if (variable < 1 || variable > wa->element_capacity || wa->var_value_block <= 0 || wa->var_kind_block <= 0)
    return 0;
  TvrStore st{heap, wa};
  int state = st.get(wa->var_kind_block, variable);
  if (mode == 0) {
    if (state < kStateData) st.dput(wa->var_value_block, variable, value);
    return 0;
  }
  if (mode == 1 && (state == 5 || state == 6)) {
    wa->MessageInt2 = variable;
    return 1;
  }
  st.dput(wa->var_value_block, variable, value);
  st.put(wa->var_kind_block, variable, kStateStored);
  if (wa->elem_mark_block > 0) st.put(wa->elem_mark_block, variable, 0);
  if (mode == 2 && wa->stochastic_mode >= 0 && wa->elem_stage_block > 0) st.put(wa->elem_stage_block, variable, kTvrMaxInt);
  return 0;
}

int loadattr_(int32_t *heap, EngineWorkArea *wa, int attribute, const double *values, int64_t count, int mode) {
  int first = 0, step = 0, members = 0;
  {
    EngineHeapLock lock;
    TvrStore st{heap, wa};
    if (attribute < 1 || attribute > wa->attribute_count) return 0;
    int X = attribute_set(st, wa, attribute);
    int a0 = st.sf(&SetTable::attr_start, X);
    step = st.sf(&SetTable::attr_start, X + 1) - a0;
    members = st.sf(&SetTable::member_count, X);
    first = st.sf(&SetTable::attr_base, X) + (attribute - a0);
  }
  // Never more values than the caller has.
  int64_t m = std::min<int64_t>(members, count);
  for (int64_t i = 0; i < m; ++i) {
    int r = putval_(heap, wa, int(first + i * step), values[i], mode);
    if (r != 0) return r;
  }
  return 0;
}

int loadem2_(int32_t *heap, EngineWorkArea *wa, const double *numbers, int64_t count, const int *objects,
             const int *types, int n, int mode) {
  int64_t at = 0;
  for (int i = 0; i < n; ++i) {
    if (types[i] < 4) {
      if (at >= count) return 0;
      int r = putval_(heap, wa, objects[i], numbers[at++], mode);
      if (r != 0) return r;
      continue;
    }
    int members = 0;
    {
      EngineHeapLock lock;
      TvrStore st{heap, wa};
      if (objects[i] < 1 || objects[i] > wa->attribute_count) continue;
      members = st.sf(&SetTable::member_count, attribute_set(st, wa, objects[i]));
    }
    int64_t take = std::min<int64_t>(members, count - at);
    int r = loadattr_(heap, wa, objects[i], numbers + at, take, mode);
    if (r != 0) return r;
    at += take;
  }
  return 0;
}

int loadset_(int32_t *heap, EngineWorkArea *wa, int s, const std::vector<std::string> &names, size_t first,
             size_t count) {
  if (s < 1 || s > wa->set_count) return 5;
  if (first + count > names.size()) return 3;
  TvrStore st{heap, wa};
  if (st.sf(&SetTable::member_count, s) > 0) return 2;
  const bool primitive = isprim_(heap, wa, s) != 0;
  int d = primitive ? 1 : getsetdim_(heap, wa, s);
  std::vector<int> parents;
  if (!primitive) {
    if (d < 1 || count % size_t(d) != 0) return 3;
    if (defprnt_(heap, wa, s) != 0) return 5;
    EngineHeapLock lock;
    int a = st.sf(&SetTable::parent_start, s), b = st.sf(&SetTable::parent_start, s + 1);
    for (int i = a; i < b; ++i) parents.push_back(st.get(wa->sets.parent_list, i));
    if (int(parents.size()) != d) return 3;
    st.sput(&SetTable::first_member, s, 0);
    st.sput(&SetTable::member_order, s, 0);
  }
  size_t records = count / size_t(d);
  for (size_t h = 0; h < records; ++h) {
    if (primitive) {
      const std::string &name = names[first + h];
      if (h > 0) {
        int pf = 0;
        {
          EngineHeapLock lock;
          pf = st.sf(&SetTable::first_member, s);
        }
        if (find_name_rng_hash_(heap, wa, wa->member_names, name.data(), int(name.size()), pf, pf + int(h) - 1) > 0) {
          tvr_set_message_text(wa->MessageText1, name.data(), int(name.size()));
          wa->MessageInt1 = s;
          wa->MessageInt2 = int(name.size());
          return 6;
        }
      }
      if (add_name_hash_(heap, wa, wa->member_names, name.data(), int(name.size())) != 0) return 1;
      EngineHeapLock lock;
      if (h == 0) st.sput(&SetTable::first_member, s, wa->member_names.count);
      st.sput(&SetTable::member_count, s, int(h + 1));
      continue;
    }
    int tuple[kTvrMaxDim] = {};
    for (int i = 0; i < d; ++i) {
      const std::string &name = names[first + h * size_t(d) + size_t(i)];
      int p = parents[size_t(i)];
      int pf = 0, pn = 0;
      {
        EngineHeapLock lock;
        pf = st.sf(&SetTable::first_member, p);
        pn = st.sf(&SetTable::member_count, p);
      }
      int m = pn > 0 ? find_name_rng_hash_(heap, wa, wa->member_names, name.data(), int(name.size()), pf,
                                          pf + pn - 1)
                     : 0;
      if (m <= 0) {
        tvr_set_message_text(wa->MessageText2, name.data(), int(name.size()));
        return 4;
      }
      tuple[i] = m - pf + 1;
    }
    int r = set_hash_add_member_(heap, wa, s, tuple);
    if (r != 0) return r == 1 ? 1 : r == 2 ? 6 : r == 3 ? 5 : 4;
  }
  {
    EngineHeapLock lock;
    st.sput(&SetTable::member_count, s, int(records));
    st.sput(&SetTable::allocated, s, 0);
    st.sput(&SetTable::attr_base, s, 0);
  }
  if (allocset_(heap, wa, s) != 0) {
    wa->MessageInt1 = wa->MessageInt2;
    return 5;
  }
  return 0;
}

void transpose_(std::vector<double> &block, int64_t P, int64_t Q) {
  if (P <= 1 || Q <= 1 || int64_t(block.size()) < P * Q) return;
  std::vector<double> out(size_t(P * Q));
  for (int64_t i = 0; i < P; ++i)
    for (int64_t j = 0; j < Q; ++j) out[size_t(j * P + i)] = block[size_t(i * Q + j)];
  std::copy(out.begin(), out.end(), block.begin());
}

std::string tvr_heap_text(int32_t *heap, EngineWorkArea *wa, int block, int64_t start, int64_t limit) {
  if (block <= 0 || block > kTvrHandleLimit || wa->blk_start[block] <= 0 || start < 1) return std::string();
  EngineHeapLock lock;
  const char *t = reinterpret_cast<const char *>(tvr_block(heap, wa, block));
  const int64_t room = wa->blk_length[block] * 4;
  int64_t i = start - 1, n = 0;
  while (i + n < room && n < limit && t[i + n]) ++n;
  return i < room ? std::string(t + i, size_t(n)) : std::string();
}

std::string strfrmhp_(int32_t *heap, EngineWorkArea *wa, int block) {
  const int width = wa->text_line_width > 0 ? wa->text_line_width : kTvrMaxLine;
  return tvr_heap_text(heap, wa, block, 1, std::max(1, width - 1));
}
