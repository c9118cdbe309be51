// Name lists of model objects: 64-character names in a block of 8-character
// units with an open-addressing hash block beside them (linear probing, kept
// below half full), and the engine's hash functions.
#include <cstring>

#include "modeling/engine/model_storage.h"

namespace {

constexpr uint64_t kReduceAt = uint64_t(1) << 55;
constexpr int kNameUnits = 8;  // 8-character units per name

// Length of a name: the position of its last non-blank character.
int trimmed(const char *text, int n) {
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

int hash_name(const char *name, int length, int n) {
  char copy[kTvrNameLength + 1];
  if (length > kTvrNameLength) length = kTvrNameLength;
  if (length < 0) length = 0;
  std::memcpy(copy, name, size_t(length));
  copy[length] = '\0';
  return _HASH_FUNK_FC8(copy, n);
}

// First empty slot of the probe sequence from slot h; 0 when none.
int first_empty(const int32_t *slots, int size, int h) {
  for (int i = 0; i < size; ++i) {
    if (slots[h - 1] == 0) return h;
    h = h == size ? 1 : h + 1;
  }
  return 0;
}

int lookup(int32_t *heap, EngineWorkArea *wa, const NameHashTable &t, const char *name, int length, int low,
           int high) {
  if (t.hash <= 0 || t.hash_size <= 0 || t.names <= 0) return 0;
  if (length > kTvrNameLength) length = kTvrNameLength;
  if (length < 0) length = 0;
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  int h = hash_name(name, length, t.hash_size);
  const int32_t *slots = st.ints(t.hash);
  const char *names = st.chars(t.names);
  for (int i = 0; i < t.hash_size; ++i) {
    int e = slots[h - 1];
    if (e == 0) return -h;
    if (e >= low && e <= high) {
      const char *stored = names + int64_t(e - 1) * kTvrNameLength;
      if (trimmed(stored, kTvrNameLength) == length && std::memcmp(stored, name, size_t(length)) == 0) return e;
    }
    h = h == t.hash_size ? 1 : h + 1;
  }
  return 0;
}

}  // namespace

int _HASH_FUNK_FC8(const char *text, int n) {
  if (n <= 0) return 1;
  uint64_t h = 0;
  for (const char *p = text; *p; ++p) {
    h = h * 256 + uint64_t(int64_t(static_cast<signed char>(*p)));
    if (h >= kReduceAt) h %= uint64_t(n);
  }
  return int((h * 256) % uint64_t(n)) + 1;
}

int _HASH_FUNK_FI8(const int *v, int m, int n) {
  if (n <= 0 || m <= 0) return 1;
  uint64_t h = 0;
  for (int i = 0; i < m; ++i) {
    h = h * 256 + uint64_t(int64_t(v[i]));
    if (h >= kReduceAt) h %= uint64_t(n);
  }
  return int((h * 256) % uint64_t(n)) + 1;
}

int HASH_FUNK_FC(const char *text, int n) {
  if (n <= 0) return 1;
  int32_t h = 0;
  for (const char *p = text; *p; ++p) {
    h = int32_t(uint32_t(h) * 128u + uint32_t(int32_t(static_cast<signed char>(*p))));
    if (uint32_t(h) & 0xFF000000u) h %= n;
  }
  return int32_t(uint32_t(h) * 128u) % n + 1;
}

int _HASH_FUNK(const char *text, int n) {
  if (n <= 0) return 1;
  uint32_t h = 0;
  for (const char *p = text; *p; ++p) {
    h = h * 128u + uint32_t(int32_t(static_cast<signed char>(*p)));
    if (h & 0xFF000000u) h %= uint32_t(n);
  }
  return int((h * 128u) % uint32_t(n)) + 1;
}

int HASH_FUNK_FI(const int *v, int m, int n) {
  if (n <= 0 || m <= 0) return 1;
  uint32_t h = 0;
  for (int i = 0; i < m; ++i) {
    h += uint32_t(v[i]);
    if (h & 0xFF000000u) h %= uint32_t(n);
    h *= 128u;
  }
  return int(h % uint32_t(n)) + 1;
}

int fprime_(int n) {
  if (n <= 3) return n;
  if (n % 2 == 0) ++n;
  for (int d = 3;;) {
    if (n % d == 0) {
      n += 2;
      d = 3;
      continue;
    }
    if (n / d <= d) return n;
    d += 2;
  }
}

void getnam2_(const char *first, int k, int w, char *text, int &length) {
  const char *e = first + int64_t(w) * (k - 1);
  std::memcpy(text, e, size_t(w));
  length = trimmed(text, w);
}

void putnam_(const void *, char *first, int k, const char *text, int length) {
  char *e = first + int64_t(kTvrNameLength) * (k - 1);
  if (length > kTvrNameLength) length = kTvrNameLength;
  if (length < 0) length = 0;
  std::memcpy(e, text, size_t(length));
  std::memset(e + length, ' ', size_t(kTvrNameLength - length));
}

int grow_hash_table_(int32_t *heap, EngineWorkArea *wa, NameHashTable &t, int wanted) {
  EngineHeapLock lock;
  int old = t.hash_size;
  int64_t base = old > 0 ? 2 * int64_t(old) : 0;
  if (base < 64) base = 64;
  int64_t target = wanted > old ? wanted : base;
  if (target > kTvrMaxInt / 2 || target <= 2 * int64_t(t.count)) return 1;
  int size = fprime_(int(target));
  // The new block is made before the old one goes, so a failure leaves a
  // table that still finds every name.
  int fresh = 0, count = size, status = 0;
  setblk_(2, count, heap, wa, fresh, status);
  if (status != 0 || fresh <= 0) {
    if (fresh > 0) rlsblk_(wa, fresh);
    return 1;
  }
  TvrStore st{heap, wa};
  int32_t *slots = st.ints(fresh);
  std::memset(slots, 0, size_t(size) * 4);
  if (t.count > 0) {
    const char *names = st.chars(t.names);
    for (int k = 1; k <= t.count; ++k) {
      char name[kTvrNameLength];
      int len = 0;
      getnam2_(names, k, kTvrNameLength, name, len);
      int s = first_empty(slots, size, hash_name(name, len, size));
      if (s == 0) {
        rlsblk_(wa, fresh);
        return 1;
      }
      slots[s - 1] = k;
    }
  }
  rlsblk_(wa, t.hash);
  t.hash = fresh;
  t.hash_size = size;
  return 0;
}

int add_name_hash_(int32_t *heap, EngineWorkArea *wa, NameHashTable &t, const char *name, int length) {
  EngineHeapLock lock;
  if (length > kTvrNameLength) length = kTvrNameLength;
  if (length < 0) length = 0;
  // The stored name ends at its last non-blank character and a rebuild
  // hashes it so; the append hashes the same text, or the name would sit in
  // a slot its later lookups never probe.
  length = trimmed(name, length);
  if (t.count >= kTvrMaxInt / 2) return 1;
  if (t.count >= t.capacity) {
    int64_t cap = t.capacity > 32 ? 2 * int64_t(t.capacity) : 64;
    if (cap * kNameUnits > kTvrMaxInt) return 1;
    int units = int(cap * kNameUnits), status = 0, h = t.names;
    setblk_(7, units, heap, wa, h, status);
    t.names = h;
    if (status != 0 || h <= 0) return 1;
    t.capacity = int(cap);
  }
  if (2 * int64_t(t.count) + 1 >= t.hash_size || t.hash <= 0) {
    if (grow_hash_table_(heap, wa, t, 0) != 0) return 1;
  }
  TvrStore st{heap, wa};
  int32_t *slots = st.ints(t.hash);
  int s = first_empty(slots, t.hash_size, hash_name(name, length, t.hash_size));
  if (s == 0) return 1;  // cannot happen below half full; refuse rather than stop
  t.count += 1;
  putnam_(nullptr, st.chars(t.names), t.count, name, length);
  slots[s - 1] = t.count;
  return 0;
}

int add_name_hashd_(int32_t *heap, EngineWorkArea *wa, NameHashTable &t, const char *name, int length,
                    int &present) {
  int f = find_name_hash_(heap, wa, t, name, length);
  present = f > 0 ? f : 0;
  return add_name_hash_(heap, wa, t, name, length);
}

int find_name_hash_(int32_t *heap, EngineWorkArea *wa, const NameHashTable &t, const char *name, int length) {
  return lookup(heap, wa, t, name, length, 1, kTvrMaxInt);
}

int find_name_rng_hash_(int32_t *heap, EngineWorkArea *wa, const NameHashTable &t, const char *name, int length,
                        int low, int high) {
  return lookup(heap, wa, t, name, length, low, high);
}

void tvr_free_name_list(EngineWorkArea *wa, NameHashTable &t) {
  rlsblk_(wa, t.names);
  rlsblk_(wa, t.hash);
  t.count = t.capacity = t.hash_size = 0;
}
