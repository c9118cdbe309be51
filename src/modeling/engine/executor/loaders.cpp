// Storing given values into variable slots (one scalar, or the elements of an
// attribute in member order), the format check of @FORMAT, and a few small
// text routines of the executor.
#include <algorithm>
#include <cstring>
#include <string>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/exec_services.h"
#include "modeling/engine/model_storage.h"

namespace {

constexpr int kGivenKind = 6;  // kind of a value that data supplied

}  // namespace

int tvr_attribute_slot(int32_t *heap, EngineWorkArea *wa, int a, int k) {
  if (a < 1 || a > wa->attr_names.count || wa->attr_set_block <= 0) return 0;
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  int s = st.get(wa->attr_set_block, a);
  if (s < 1 || s > wa->set_count) return 0;
  if (k < 1 || k > st.sf(&SetTable::member_count, s)) return 0;
  const int first = st.sf(&SetTable::attr_start, s);
  const int na = st.sf(&SetTable::attr_start, s + 1) - first;
  if (na <= 0) return 0;
  // Members added at run time and not yet laid out have slots of their own.
  const int laidOut = st.sf(&SetTable::member_count, s) - std::max(0, st.sf(&SetTable::added_count, s));
  int64_t v = 0;
  if (k <= laidOut) {
    const int base = st.sf(&SetTable::attr_base, s);
    if (base <= 0) return 0;
    v = base + int64_t(k - 1) * na + (a - first);
  } else if (st.sf(&SetTable::added_handle, s) > 0) {
    v = int64_t(st.get(st.sf(&SetTable::added_handle, s), k - laidOut)) + (a - first);
  }
  return v >= 1 && v <= wa->element_capacity ? int(v) : 0;
}

void loadscalar_(int32_t *heap, EngineWorkArea *wa, int slot, double value, int definitionCode) {
  if (slot <= 0 || slot > wa->element_capacity || wa->var_value_block <= 0) return;
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  st.dput(wa->var_value_block, slot, value);
  if (wa->var_kind_block > 0) st.put(wa->var_kind_block, slot, kGivenKind);
  if (wa->elem_mark_block > 0) st.put(wa->elem_mark_block, slot, definitionCode);
  if (wa->stochastic_mode >= 0) {
    if (wa->elem_stage_block > 0) st.put(wa->elem_stage_block, slot, kTvrMaxInt);
    if (wa->elem_stoch2_block > 0) st.put(wa->elem_stoch2_block, slot, 0);
  }
}

void loadattribute_(int32_t *heap, EngineWorkArea *wa, int attribute, const double *values, int count,
                    int definitionCode) {
  if (attribute < 1 || attribute > wa->attr_names.count || wa->attr_set_block <= 0) return;
  int members = 0;
  {
    EngineHeapLock lock;
    TvrStore st{heap, wa};
    int s = st.get(wa->attr_set_block, attribute);
    if (s >= 1 && s <= wa->set_count) members = st.sf(&SetTable::member_count, s);
  }
  const int m = std::min(count, members);
  for (int k = 1; k <= m; ++k) loadscalar_(heap, wa, tvr_attribute_slot(heap, wa, attribute, k), values[k - 1],
                                           definitionCode);
}

bool formatok_(char *text, bool numeric) {
  if (text[0] != '%') return false;
  int state = 1, width = 0, precision = 0;
  bool converted = false;
  for (char *c = text + 1; *c != '\0'; ++c) {
    if (*c == 'F') *c = 'f';
    if (*c == 'S') *c = 's';
    if (converted) return false;  // nothing may follow the conversion
    const char ch = *c;
    // Each state accepts its character or hands it on to the next state.
    if (state == 1) {
      state = 2;
      if (ch == ' ' || ch == '#' || ch == '+' || ch == '-') continue;
    }
    if (state == 2) {
      if (ch >= '0' && ch <= '9') {
        ++width;
        continue;
      }
      state = 3;
    }
    if (state == 3) {
      state = 4;
      if (ch == '.') continue;
    }
    if (state == 4) {
      if (ch >= '0' && ch <= '9') {
        ++precision;
        continue;
      }
      state = 5;
    }
    bool ok = numeric ? (ch == 'e' || ch == 'f' || ch == 'g' || ch == 'E' || ch == 'G') : ch == 's';
    if (!ok) return false;
    converted = true;
  }
  return width <= 2 && precision <= 2;
}

void loadstr_(const char *source, int n, char *target) {
  if (n > 0) std::memcpy(target, source, size_t(n));
}

int findlastblankinrange_(int32_t *heap, EngineWorkArea *wa, int block, int from, int to) {
  if (to < from || block <= 0) return to + 1;
  EngineHeapLock lock;
  const int64_t room = wa->blk_length[block] * 4;
  const char *t = reinterpret_cast<const char *>(tvr_block(heap, wa, block));
  for (int k = to; k >= from; --k)
    if (k >= 1 && k <= room && t[k - 1] == ' ') return k;
  return to + 1;
}

void dumpnames_(int32_t *heap, EngineWorkArea *wa, int block, int count) {
  if (block <= 0 || count <= 0) return;
  std::string line;
  {
    EngineHeapLock lock;
    const int64_t room = wa->blk_length[block] * 4;
    const char *t = reinterpret_cast<const char *>(tvr_block(heap, wa, block));
    int64_t at = 0;
    std::string names;
    for (int k = 0; k < count && at < room; ++k) {
      std::string name;
      while (at < room && t[at] != '\0') name.push_back(t[at++]);
      ++at;
      names += name;
      names.push_back('\n');
    }
    line = names;
  }
  size_t start = 0;
  while (start < line.size()) {
    size_t end = line.find('\n', start);
    tvr_print(wa, wa->output_stream, line.substr(start, end - start).c_str());
    start = end + 1;
  }
}
