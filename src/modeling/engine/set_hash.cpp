// Member tables of sparse sets: each set keeps its member tuples in a tuple
// block and finds a tuple's member number through its own hash block, sized
// to a prime four times the member capacity so at most one slot in eight is
// used. Dense sets append tuples without hashing.
#include <omp.h>

#include <cstring>

#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

constexpr int kParallelClearSlots = 1 << 16;

void clear_slots(int32_t *heap, EngineWorkArea *wa, int h, int size) {
  int32_t *slots = tvr_block(heap, wa, h);
  int threads = size >= kParallelClearSlots ? getuserthreadlimit_(wa) : 1;
#pragma omp parallel for num_threads(threads) schedule(static) if (threads > 1 && !omp_in_parallel())
  for (int i = 0; i < size; ++i) slots[i] = 0;
}

// Sizes a block of integers; status 0, else the table keeps its old block.
int size_ints(int32_t *heap, EngineWorkArea *wa, int &handle, int64_t count) {
  if (count > kTvrMaxInt) return 1;
  int n = int(count), status = 0, h = handle;
  setblk_(2, n, heap, wa, h, status);
  handle = h;
  return (status != 0 || (count > 0 && h <= 0)) ? 1 : 0;
}

// Enters member m at the first empty slot of its probe sequence; false when
// the table has no empty slot.
bool enter(const TvrStore &st, int k, int d, int m) {
  int size = st.sf(&SetTable::hash_size, k);
  int32_t *slots = st.ints(st.sf(&SetTable::hash_handle, k));
  const int32_t *tuple = st.ints(st.sf(&SetTable::tuple_handle, k)) + int64_t(m - 1) * d;
  int h = _HASH_FUNK_FI8(tuple, d, size);
  for (int i = 0; i < size; ++i) {
    if (slots[h - 1] == 0) {
      slots[h - 1] = m;
      return true;
    }
    h = h == size ? 1 : h + 1;
  }
  return false;
}

// Grows the member capacity to the next prime of twice the old one and
// enters every member again.
int grow_table(int32_t *heap, EngineWorkArea *wa, int k, int d) {
  TvrStore st{heap, wa};
  int c = st.sf(&SetTable::tuple_capacity, k);
  int n = st.sf(&SetTable::member_count, k);
  int64_t want = c > 50 ? 2 * int64_t(c) : 100;
  if (want > kTvrMaxInt / 4) return 1;
  int c2 = fprime_(int(want));
  int64_t s2 = fprime_(4 * c2);
  if (int64_t(c2) * d > kTvrMaxInt) return 1;
  wa->set_rehashes++;
  int th = st.sf(&SetTable::tuple_handle, k);
  if (size_ints(heap, wa, th, int64_t(c2) * d) != 0) {
    st.sput(&SetTable::tuple_handle, k, th);
    return 1;
  }
  st.sput(&SetTable::tuple_handle, k, th);
  st.sput(&SetTable::tuple_capacity, k, c2);
  // The new hash block is made before the old one goes, so a failure leaves
  // the old block, which still holds every member.
  int fresh = 0;
  if (size_ints(heap, wa, fresh, s2) != 0) {
    if (fresh > 0) rlsblk_(wa, fresh);
    return 1;
  }
  clear_slots(heap, wa, fresh, int(s2));
  int old = st.sf(&SetTable::hash_handle, k);
  int oldSize = st.sf(&SetTable::hash_size, k);
  st.sput(&SetTable::hash_handle, k, fresh);
  st.sput(&SetTable::hash_size, k, int(s2));
  for (int m = 1; m <= n; ++m) {
    if (!enter(st, k, d, m)) {
      st.sput(&SetTable::hash_handle, k, old);
      st.sput(&SetTable::hash_size, k, oldSize);
      rlsblk_(wa, fresh);
      return 1;
    }
  }
  rlsblk_(wa, old);
  return 0;
}

}  // namespace

int getsetdim_(int32_t *heap, EngineWorkArea *wa, int k) {
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  int d = st.sf(&SetTable::prim_start, k + 1) - st.sf(&SetTable::prim_start, k);
  return d <= 0 ? 1 : d;
}

int set_hash_init_(int32_t *heap, EngineWorkArea *wa, int k) {
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  for (int SetTable::*f : {&SetTable::tuple_handle, &SetTable::added_handle, &SetTable::hash_handle}) {
    int h = st.sf(f, k);
    rlsblk_(wa, h);
    st.sput(f, k, 0);
  }
  for (int SetTable::*f : {&SetTable::added_capacity, &SetTable::tuple_capacity, &SetTable::hash_size,
                           &SetTable::member_count})
    st.sput(f, k, 0);
  int d = getsetdim_(heap, wa, k);
  int c = fprime_(100);
  int s = fprime_(4 * c);
  int h = 0;
  if (size_ints(heap, wa, h, int64_t(c) * d) != 0) return 1;
  st.sput(&SetTable::tuple_handle, k, h);
  st.sput(&SetTable::tuple_capacity, k, c);
  h = 0;
  if (size_ints(heap, wa, h, c) != 0) return 1;
  st.sput(&SetTable::added_handle, k, h);
  st.sput(&SetTable::added_capacity, k, c);
  h = 0;
  if (size_ints(heap, wa, h, s) != 0) return 1;
  st.sput(&SetTable::hash_handle, k, h);
  st.sput(&SetTable::hash_size, k, s);
  clear_slots(heap, wa, h, s);
  return 0;
}

int set_hash_lookup_member_(int32_t *heap, EngineWorkArea *wa, int k, const int *tuple, int &result) {
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  int size = st.sf(&SetTable::hash_size, k);
  int hh = st.sf(&SetTable::hash_handle, k);
  // A set without a table holds no member that hashing could find.
  if (size <= 0 || hh <= 0) {
    result = -1;
    return 0;
  }
  wa->set_lookups++;
  int d = getsetdim_(heap, wa, k);
  const int32_t *slots = st.ints(hh);
  const int32_t *tuples = st.ints(st.sf(&SetTable::tuple_handle, k));
  int h = _HASH_FUNK_FI8(tuple, d, size);
  for (int i = 0; i < size; ++i) {
    int m = slots[h - 1];
    if (m == 0) {
      result = h;
      return 0;
    }
    if (cmptup_(tuple, 1, tuples, (m - 1) * d + 1, d) == 0) {
      result = m;
      return kTvrTrue;
    }
    wa->set_collisions++;
    h = h == size ? 1 : h + 1;
  }
  result = -1;
  return 0;
}

int set_hash_add_member_(int32_t *heap, EngineWorkArea *wa, int k, const int *tuple) {
  EngineHeapLock lock;
  if (isprim_(heap, wa, k)) return 5;
  if (defprnt_(heap, wa, k) != 0) return 3;
  if (!validmember2_(heap, wa, k, tuple)) return 4;
  TvrStore st{heap, wa};
  int d = getsetdim_(heap, wa, k);
  int n = st.sf(&SetTable::member_count, k);
  int c = st.sf(&SetTable::tuple_capacity, k);
  if (c / 2 <= n || st.sf(&SetTable::hash_handle, k) <= 0) {
    if (grow_table(heap, wa, k, d) != 0) return 1;
  }
  int slot = 0;
  if (set_hash_lookup_member_(heap, wa, k, tuple, slot)) {
    err315setup_(heap, wa, k, slot);
    return 2;
  }
  if (slot <= 0) {
    // No free slot: grow once more, then give up rather than write nowhere.
    if (grow_table(heap, wa, k, d) != 0) return 1;
    if (set_hash_lookup_member_(heap, wa, k, tuple, slot) || slot <= 0) return 1;
  }
  st.put(st.sf(&SetTable::hash_handle, k), slot, n + 1);
  std::memcpy(st.ints(st.sf(&SetTable::tuple_handle, k)) + int64_t(n) * d, tuple, size_t(d) * 4);
  st.sput(&SetTable::member_count, k, n + 1);
  return 0;
}

int derived_set_add_member_(int32_t *heap, EngineWorkArea *wa, int k, const int *tuple) {
  EngineHeapLock lock;
  if (isprim_(heap, wa, k)) return 5;
  TvrStore st{heap, wa};
  int d = getsetdim_(heap, wa, k);
  int n = st.sf(&SetTable::member_count, k);
  int c = st.sf(&SetTable::tuple_capacity, k);
  if (n >= c) {
    int64_t c2 = c > 50 ? 2 * int64_t(c) : 100;
    if (c2 * d > kTvrMaxInt) return 1;
    int th = st.sf(&SetTable::tuple_handle, k);
    int failed = size_ints(heap, wa, th, c2 * d);
    st.sput(&SetTable::tuple_handle, k, th);
    if (failed) return 1;
    st.sput(&SetTable::tuple_capacity, k, int(c2));
  }
  std::memcpy(st.ints(st.sf(&SetTable::tuple_handle, k)) + int64_t(n) * d, tuple, size_t(d) * 4);
  st.sput(&SetTable::member_count, k, n + 1);
  return 0;
}

void set_hash_free_(int32_t *heap, EngineWorkArea *wa) {
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  SetTable &s = wa->sets;
  int count = std::min(wa->set_count, s.capacity);
  if (s.tuple_handle > 0) {
    for (int k = 1; k <= count; ++k) {
      int h = st.sf(&SetTable::tuple_handle, k);
      rlsblk_(wa, h);
      st.sput(&SetTable::tuple_handle, k, 0);
      if (s.hash_handle > 0) {
        h = st.sf(&SetTable::hash_handle, k);
        rlsblk_(wa, h);
        st.sput(&SetTable::hash_handle, k, 0);
      }
    }
  }
  if (s.added_handle > 0) {
    for (int k = 1; k <= count; ++k) {
      int h = st.sf(&SetTable::added_handle, k);
      rlsblk_(wa, h);
      st.sput(&SetTable::added_handle, k, 0);
    }
  }
  for (int SetTable::*f : {&SetTable::tuple_handle, &SetTable::hash_handle, &SetTable::hash_size,
                           &SetTable::tuple_capacity, &SetTable::member_count, &SetTable::added_count,
                           &SetTable::added_handle, &SetTable::added_capacity})
    rlsblk_(wa, s.*f);
}

void err315setup_(int32_t *heap, EngineWorkArea *wa, int k, int m) {
  std::memset(wa->MessageText1, ' ', sizeof wa->MessageText1);
  int len = int(sizeof wa->MessageText1);
  printsetmember_(heap, wa, k, m, wa->MessageText1, len);
  wa->MessageInt0 = len;
  wa->MessageInt2 = len;
  wa->MessageInt1 = k;
}
