// Set storage: allocation of a set's members (parents first, odometer order,
// dense or sparse, with membership conditions), the reservation of its
// attribute elements, membership tests, member-name lookup, name
// normalisation, the emptying of a set with everything derived from it, sort
// blocks and a small heap of integer tuples.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "modeling/api/engine_env.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/evaluator.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

// Message of an evaluator error code from 1 to 18 (0: none; a stack overflow,
// 8, and an invalid code, 18, have printed their own lines).
int evaluator_message(int code) {
  static const int kMessage[19] = {0, 69, 70, 216, 217, 69, 221, 0, 0, 0, 212, 219, 222, 140, 141, 67, 236, 175, 0};
  return (code >= 1 && code <= 18) ? kMessage[code] : 0;
}

int fail(int32_t *heap, EngineWorkArea *wa, int s, int first, int second) {
  if (first >= 0) errmsh_(heap, wa, first);
  wa->MessageInt1 = s;
  if (second >= 0) errmsh_(heap, wa, second);
  return 1;
}

int attr_count(const TvrStore &st, int s) { return st.sf(&SetTable::attr_start, s + 1) - st.sf(&SetTable::attr_start, s); }

// Reserves the attribute elements of set s at the top of the storage; status
// 0, or 1 after messages 0 and 177.
int reserve(int32_t *heap, EngineWorkArea *wa, int s) {
  TvrStore st{heap, wa};
  int64_t e = int64_t(attr_count(st, s)) * st.sf(&SetTable::member_count, s);
  int64_t used = int64_t(wa->scalar_elements) + wa->set_elements + e;
  if (e > kTvrMaxInt || used > kTvrMaxInt) return fail(heap, wa, s, 0, 177);
  if (used >= wa->element_capacity) {
    st.sput(&SetTable::attr_base, s, 0);
    int64_t cap = wa->element_capacity;
    int64_t grow = std::max<int64_t>({2 * (used - cap), 2 * cap, 256});
    if (cap + grow > kTvrMaxInt) grow = kTvrMaxInt - cap;
    if (cap + grow <= used || grwvr3_(heap, wa, int(grow)) != 0) return fail(heap, wa, s, 0, 177);
  }
  wa->set_elements += int(e);
  wa->elements_in_use = wa->scalar_elements + wa->set_elements;
  st.sput(&SetTable::attr_base, s, wa->element_capacity - wa->set_elements + 1);
  return 0;
}

// Builds the tuple of the current combination of the parents' running indexes.
int build_tuple(int32_t *heap, EngineWorkArea *wa, const int *parents, const int *idx, int np, int *tuple) {
  int p = 0;
  for (int i = 0; i < np; ++i) {
    if (isprim_(heap, wa, parents[i])) {
      tuple[p++] = idx[i];
    } else {
      int part[kTvrMaxDim];
      int n = getderivedsetelement_(heap, wa, parents[i], idx[i], part);
      if (n < 1 || p + n > kTvrMaxDim) return -1;
      std::memcpy(tuple + p, part, size_t(n) * 4);
      p += n;
    }
  }
  return p;
}

// Enumerates the members of cur and finishes it; status 0 or 1.
int enumerate(int32_t *heap, EngineWorkArea *wa, int cur) {
  TvrStore st{heap, wa};
  int ps = st.sf(&SetTable::parent_start, cur);
  int np = st.sf(&SetTable::parent_start, cur + 1) - ps;
  if (np < 1 || np > kTvrMaxDim) return fail(heap, wa, cur, -1, 43);
  int parents[kTvrMaxDim], counts[kTvrMaxDim], idx[kTvrMaxDim];
  int order = -1;
  int64_t product = 1;
  bool empty = false;
  for (int i = 0; i < np; ++i) {
    parents[i] = st.get(wa->sets.parent_list, ps + i);
    counts[i] = st.sf(&SetTable::member_count, parents[i]);
    idx[i] = 1;
    if (st.sf(&SetTable::member_order, parents[i]) >= 0) order = 0;
    if (counts[i] <= 0) empty = true;
    product *= std::max(counts[i], 1);
    if (product > kTvrMaxInt) product = int64_t(kTvrMaxInt) + 1;
  }
  st.sput(&SetTable::member_order, cur, order);
  int d = getsetdim_(heap, wa, cur);
  if (empty) {
    st.sput(&SetTable::member_count, cur, 0);
    st.sput(&SetTable::first_member, cur, 0);
    if (reserve(heap, wa, cur) != 0) return 1;
    st.sput(&SetTable::allocated, cur, 1);
    return 0;
  }
  int c1 = st.sf(&SetTable::cond_start, cur), c2 = st.sf(&SetTable::cond_start, cur + 1);
  bool condition = c2 > c1;
  if (!condition && product * d > kTvrMaxInt) return fail(heap, wa, cur, 0, 177);
  int tuple[kTvrMaxDim];
  for (;;) {
    if (build_tuple(heap, wa, parents, idx, np, tuple) != d) return fail(heap, wa, cur, -1, 43);
    int status = 0;
    bool take = true;
    if (condition) {
      int error = 0, stop = 0;
      double value = 0, accumulator = 0;
      // The candidate member is the caller vector the condition reads.
      int varRef = xecute_(heap, wa, wa->sets.cond_code, c1, c2 - 1, nullptr, 0, tuple, stop, 0, error, accumulator,
                           value);
      if (varRef) return fail(heap, wa, cur, -1, 42);
      nwatsup_(wa, 0);
      int state = interruptcheck_ui_(wa);
      if (state == 1 || state == 3 || state == 4) return fail(heap, wa, cur, -1, 73);
      if (state == 2) return fail(heap, wa, cur, -1, 90);
      if (error == 7) return fail(heap, wa, cur, 0, 177);
      if (error == 9) return 1;
      if (error > 0) return fail(heap, wa, cur, evaluator_message(error) > 0 ? evaluator_message(error) : -1, 43);
      take = value != 0 || std::isnan(value);
      if (take)
        status = set_hash_add_member_(heap, wa, cur, tuple);
      else
        st.sput(&SetTable::member_order, cur, 0);
    } else if (order == -1) {
      status = derived_set_add_member_(heap, wa, cur, tuple);
    } else {
      status = set_hash_add_member_(heap, wa, cur, tuple);
    }
    if (status != 0) return fail(heap, wa, cur, 0, 177);
    int i = np - 1;
    while (i >= 0 && idx[i] >= counts[i]) idx[i--] = 1;
    if (i < 0) break;
    idx[i]++;
  }
  int n = st.sf(&SetTable::member_count, cur);
  st.sput(&SetTable::first_member, cur, 0);
  if (st.sf(&SetTable::member_order, cur) == -1) {
    // Dense: members are found by arithmetic, no hash table is kept.
    st.sput(&SetTable::tuple_capacity, cur, n);
    int h = st.sf(&SetTable::tuple_handle, cur), count = n * d, status = 0;
    if (count > 0 && h > 0) setblk_(2, count, heap, wa, h, status);
    st.sput(&SetTable::tuple_handle, cur, h);
    for (int SetTable::*f : {&SetTable::hash_handle, &SetTable::added_handle}) {
      int b = st.sf(f, cur);
      rlsblk_(wa, b);
      st.sput(f, cur, 0);
    }
    st.sput(&SetTable::hash_size, cur, 0);
    st.sput(&SetTable::added_capacity, cur, 0);
  }
  if (reserve(heap, wa, cur) != 0) return 1;
  st.sput(&SetTable::allocated, cur, 1);
  return 0;
}

bool same_name(const char *a, const char *b) {
  for (int i = 0; i < kTvrNameLength; ++i) {
    if (a[i] == ' ' && b[i] == ' ') return true;
    if (a[i] != b[i]) return false;
  }
  return true;
}

int sink(int n, int length, int *h, const int *tuples, int a, int moving) {
  for (;;) {
    int c = 2 * a;
    if (c > n) break;
    if (c + 1 <= n && cmptup_(tuples, h[c], tuples, h[c - 1], length) > 0) ++c;
    if (cmptup_(tuples, h[c - 1], tuples, moving, length) <= 0) break;
    h[a - 1] = h[c - 1];
    a = c;
  }
  h[a - 1] = moving;
  return a;
}

}  // namespace

int isprim_(int32_t *heap, EngineWorkArea *wa, int k) {
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  return st.sf(&SetTable::prim_start, k + 1) == st.sf(&SetTable::prim_start, k) ? kTvrTrue : 0;
}

int allocset_(int32_t *heap, EngineWorkArea *wa, int k) {
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  if (k < 1 || k > wa->set_count) return fail(heap, wa, k, -1, 43);
  if (st.sf(&SetTable::allocated, k) > 0) return 0;
  int stack[kTvrSetStack];
  int top = 0;
  stack[top++] = k;
  while (top > 0) {
    int cur = stack[top - 1];
    bool pushed = false;
    int ps = st.sf(&SetTable::parent_start, cur), pe = st.sf(&SetTable::parent_start, cur + 1);
    for (int i = ps; i < pe; ++i) {
      int p = st.get(wa->sets.parent_list, i);
      if (st.sf(&SetTable::allocated, p) > 0) continue;
      if (top >= kTvrSetStack) return fail(heap, wa, cur, 85, 43);
      stack[top++] = p;
      pushed = true;
    }
    if (pushed) continue;
    --top;
    if (st.sf(&SetTable::allocated, cur) > 0) continue;
    if (st.sf(&SetTable::member_count, cur) > 0) {
      if (st.sf(&SetTable::attr_base, cur) <= 0 && reserve(heap, wa, cur) != 0) return 1;
      st.sput(&SetTable::allocated, cur, 1);
      continue;
    }
    windoz_();
    if (isprim_(heap, wa, cur)) {
      st.sput(&SetTable::allocated, cur, 1);
      continue;
    }
    if (enumerate(heap, wa, cur) != 0) return 1;
  }
  return 0;
}

int defprnt_(int32_t *heap, EngineWorkArea *wa, int k) {
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  int ps = st.sf(&SetTable::parent_start, k), pe = st.sf(&SetTable::parent_start, k + 1);
  for (int i = ps; i < pe; ++i) {
    int p = st.get(wa->sets.parent_list, i);
    if (st.sf(&SetTable::allocated, p) > 0) continue;
    if (allocset_(heap, wa, p) != 0) {
      wa->MessageInt1 = p;
      return 1;
    }
  }
  return 0;
}

int psendx_(int32_t *heap, EngineWorkArea *wa, const char *name, int &set) {
  EngineHeapLock lock;
  if (wa->set_count <= 0 || wa->member_names.count <= 0 || set > wa->set_count) return 0;
  TvrStore st{heap, wa};
  int lo = set <= 0 ? 1 : set, hi = set <= 0 ? wa->set_count : set;
  const char *names = st.chars(wa->member_names.names);
  for (int s = lo; s <= hi; ++s) {
    if (!isprim_(heap, wa, s)) continue;
    int first = st.sf(&SetTable::first_member, s), n = st.sf(&SetTable::member_count, s);
    for (int j = 1; j <= n; ++j) {
      if (same_name(name, names + int64_t(first + j - 2) * kTvrNameLength)) {
        if (set <= 0) set = s;
        return j;
      }
    }
  }
  return 0;
}

int validprim2_(int32_t *heap, EngineWorkArea *wa, int s, int m) {
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  return (m >= 1 && m <= st.sf(&SetTable::member_count, s)) ? kTvrTrue : 0;
}

int validmember2_(int32_t *heap, EngineWorkArea *wa, int k, const int *tuple) {
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  if (isprim_(heap, wa, k)) return validprim2_(heap, wa, k, tuple[0]);
  int p = 0;
  int ps = st.sf(&SetTable::parent_start, k), pe = st.sf(&SetTable::parent_start, k + 1);
  for (int i = ps; i < pe; ++i) {
    int par = st.get(wa->sets.parent_list, i);
    if (isprim_(heap, wa, par)) {
      if (!validprim2_(heap, wa, par, tuple[p])) return 0;
      ++p;
      continue;
    }
    int a = st.sf(&SetTable::prim_start, par), dim = st.sf(&SetTable::prim_start, par + 1) - a;
    if (st.sf(&SetTable::member_order, par) < 0) {
      for (int j = 0; j < dim; ++j)
        if (!validprim2_(heap, wa, st.get(wa->sets.prim_list, a + j), tuple[p + j])) return 0;
    } else {
      int found = 0;
      if (!set_hash_lookup_member_(heap, wa, par, tuple + p, found)) return 0;
    }
    p += dim;
  }
  return kTvrTrue;
}

int prntsparse_(int32_t *heap, EngineWorkArea *wa, int k) {
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  int ps = st.sf(&SetTable::parent_start, k), pe = st.sf(&SetTable::parent_start, k + 1);
  for (int i = ps; i < pe; ++i)
    if (st.sf(&SetTable::member_order, st.get(wa->sets.parent_list, i)) >= 0) return kTvrTrue;
  return 0;
}

int fixaname_(char *name, int &length, int options, int &unchanged) {
  unchanged = kTvrTrue;
  int n = length;
  if (n <= 0) return 0;
  int start = 0;
  while (start < n && name[start] == ' ') ++start;
  if (start == n) return 0;
  if (start > 0) {
    std::memmove(name, name + start, size_t(n - start));
    std::memset(name + n - start, ' ', size_t(start));
    n -= start;
  }
  if (n > kTvrNameLength) {
    n = kTvrNameLength;
    unchanged = 0;
  }
  if ((options & 1) && name[0] >= '0' && name[0] <= '9') {
    if (n == kTvrNameLength) n = kTvrNameLength - 1;
    std::memmove(name + 1, name, size_t(n));
    name[0] = '_';
    ++n;
    unchanged = 0;
  }
  for (int i = 0; i < n; ++i) {
    char c = name[i];
    char u = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    if (!((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_')) u = '_';
    if (u != c) unchanged = 0;
    name[i] = u;
  }
  length = n;
  return kTvrTrue;
}

void fixanametable_(int32_t *heap, EngineWorkArea *wa, int handle, int count, int options, int &empty, int &changed) {
  EngineHeapLock lock;
  empty = 0;
  changed = 0;
  if (handle <= 0) return;
  TvrStore st{heap, wa};
  for (int k = 1; k <= count; ++k) {
    char *e = st.chars(handle) + int64_t(k - 1) * kTvrNameLength;
    int len = kTvrNameLength;
    while (len > 0 && e[len - 1] == ' ') --len;
    if (len == 0) {
      empty = kTvrTrue;
      continue;
    }
    char name[kTvrNameLength + 1];
    std::memcpy(name, e, size_t(len));
    int unchanged = 0;
    fixaname_(name, len, options, unchanged);
    if (!unchanged) {
      ++changed;
      std::memset(e, ' ', kTvrNameLength);
      std::memcpy(e, name, size_t(len));
    }
  }
}

int nulloutset_(int32_t *heap, EngineWorkArea *wa, int k) {
  EngineHeapLock lock;
  if (k < 1 || k > wa->set_count || isprim_(heap, wa, k)) return 3;
  if (mergedynamicsetattributes_(heap, wa, 0) != 0) return 1;
  TvrStore st{heap, wa};
  int list[kTvrSetStack];
  int n = 0;
  list[n++] = k;
  for (int i = 0; i < n; ++i) {
    for (int h = 1; h <= wa->set_count; ++h) {
      int ps = st.sf(&SetTable::parent_start, h), pe = st.sf(&SetTable::parent_start, h + 1);
      for (int j = ps; j < pe; ++j) {
        if (st.get(wa->sets.parent_list, j) != list[i]) continue;
        if (n >= kTvrSetStack) return 4;
        list[n++] = h;
      }
    }
  }
  wa->model_status = 12;
  for (int i = 0; i < n; ++i) {
    int s = list[i];
    int order = st.sf(&SetTable::member_order, s);
    if (order > 0) rlsblk_(wa, order);
    st.sput(&SetTable::member_order, s, 0);
    wa->set_elements -= attr_count(st, s) * st.sf(&SetTable::member_count, s);
    wa->elements_in_use = wa->scalar_elements + wa->set_elements;
    st.sput(&SetTable::member_count, s, 0);
    st.sput(&SetTable::allocated, s, i == 0 ? 1 : 0);
    // The condition range stays: ranges are consecutive starts, so emptying
    // one would give its code to a neighbour; an emptied set is not
    // enumerated again and its children come out empty without evaluating it.
    st.sput(&SetTable::added_count, s, 0);
    if (set_hash_init_(heap, wa, s) != 0) return 1;
  }
  return rebuildattrtables_(heap, wa, 0) != 0 ? 1 : 0;
}

void freesort_(int32_t *heap, EngineWorkArea *wa) {
  EngineHeapLock lock;
  if (!heap || wa->sets.member_order <= 0) return;
  TvrStore st{heap, wa};
  int count = std::min(wa->set_count, wa->sets.capacity);
  for (int s = 1; s <= count; ++s) {
    int h = st.sf(&SetTable::member_order, s);
    if (h <= 0) continue;
    rlsblk_(wa, h);
    st.sput(&SetTable::member_order, s, 0);
  }
}

int cmptup_(const int *a, int pa, const int *b, int pb, int length) {
  for (int i = 0; i < length; ++i) {
    int x = a[pa - 1 + i], y = b[pb - 1 + i];
    if (x != y) return x > y ? 1 : -1;
  }
  return 0;
}

void ghepit_(int n, int length, int *h, const int *tuples) {
  for (int a = n / 2; a >= 1; --a) sink(n, length, h, tuples, a, h[a - 1]);
}

int ghepfr_(int n, int length, int *h, const int *tuples) {
  if (n < 2) return 1;
  int moving = h[n - 1];
  h[n - 1] = h[0];
  return sink(n - 1, length, h, tuples, 1, moving);
}
