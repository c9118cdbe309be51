// The basis pool of a search: node bases stored packed, either in equal-size
// bit slots (2 bits a column, 1 bit a row) or as variable-length integer
// records in one store that is compacted when it fills. Sons share their
// parent's slot through a reference count.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "bnb/tree/tree.h"
#include "bnb/tree/tree_alloc.h"
#include "varko.h"

namespace {

constexpr double kInf = 1e30;

int region_start(const BasisPool *bp, int s) { return bp->slot_table[2 * s]; }
int region_len(const BasisPool *bp, int s) { return bp->slot_table[2 * s + 1]; }

// Status of a free nonbasic column: -4 between finite bounds, -3 when free.
int free_status(const Model *model, int j) {
  if (model) {
    double l = 0, u = 0;
    if (tree_model_col_bounds(model, j, &l, &u) && (l > -kInf || u < kInf)) return -4;
  }
  return -3;
}

int grow_fixed(BasisPool *bp, int add) {
  int64_t cap = (int64_t)bp->capacity + add;
  if (add <= 0 || cap > 0x3fffffff) return 2001;
  if (tree_realloc(&bp->slots, (uint64_t)cap * (uint64_t)bp->slot_bytes)) return 2001;
  if (tree_realloc(&bp->free_slots, (uint64_t)cap)) return 2001;
  if (tree_realloc(&bp->slot_rows, (uint64_t)cap)) return 2001;
  if (tree_realloc(&bp->refcount, (uint64_t)cap)) return 2001;
  std::memset(bp->slots + (size_t)bp->capacity * bp->slot_bytes, 0, (size_t)add * bp->slot_bytes);
  std::memset(bp->refcount + bp->capacity, 0, sizeof(int32_t) * add);
  bp->capacity = (int32_t)cap;
  return 0;
}

int grow_list_slots(BasisPool *bp) {
  int64_t cap = 2 * (int64_t)std::max(bp->slot_capacity, 1);
  if (cap > 0x1fffffff) return 2001;
  if (tree_realloc(&bp->slot_table, (uint64_t)(2 * cap))) return 2001;
  if (tree_realloc(&bp->list_free, (uint64_t)(2 * cap))) return 2001;
  if (tree_realloc(&bp->refcount, (uint64_t)cap)) return 2001;
  for (int64_t s = bp->slot_capacity; s < cap; ++s) {
    bp->slot_table[2 * s] = 0;
    bp->slot_table[2 * s + 1] = 0;
    bp->refcount[s] = 0;
  }
  bp->slot_capacity = (int32_t)cap;
  return 0;
}

// Moves every live record to the front of the store in start order; free
// slots lose their regions.
void compact_store(BasisPool *bp) {
  for (int k = 0; k < bp->list_free_count; ++k) {
    int e = bp->list_free[k];
    if (e >= 0) {
      bp->slot_table[2 * e + 1] = 0;
      bp->list_free[k] = -(e + 1);
    }
  }
  std::vector<std::pair<int, int>> live;
  for (int s = 0; s < bp->slots_used; ++s)
    if (region_len(bp, s) > 0) live.emplace_back(region_start(bp, s), s);
  std::sort(live.begin(), live.end());
  int pos = 0;
  for (auto &pr : live) {
    int s = pr.second;
    int len = std::abs(bp->store[pr.first]);
    if (pr.first != pos) std::memmove(bp->store + pos, bp->store + pr.first, sizeof(int32_t) * len);
    bp->slot_table[2 * s] = pos;
    bp->slot_table[2 * s + 1] = len;
    pos += len;
  }
  bp->freed_ints = 0;
  bp->store_used = pos;
}

int get_free_list_slot(BasisPool *bp, int L, int growth) {
  if (L < 2) return -1;
  // Best fit among free slots that still own a region.
  int best = -1, best_len = 0;
  for (int k = 0; k < bp->list_free_count; ++k) {
    int s = bp->list_free[k];
    if (s < 0) continue;
    int len = region_len(bp, s);
    if (len >= L && (best < 0 || len < best_len)) {
      best = k;
      best_len = len;
    }
  }
  if (best >= 0) {
    int s = bp->list_free[best];
    bp->list_free[best] = bp->list_free[--bp->list_free_count];
    bp->freed_ints = std::max(0, bp->freed_ints - L);
    return s;
  }
  bool no_bare_slot = true;
  for (int k = 0; k < bp->list_free_count && no_bare_slot; ++k)
    if (bp->list_free[k] < 0) no_bare_slot = false;
  if (((int64_t)bp->store_used + L >= bp->store_capacity || (bp->slots_used >= bp->slot_capacity && no_bare_slot)) &&
      (bp->list_free_count > 10 || bp->freed_ints > 1000))
    compact_store(bp);
  if ((int64_t)bp->store_used + L > bp->store_capacity) {
    if (growth == 0) return -1;
    int64_t cap = std::max<int64_t>(bp->store_capacity, 1);
    while (cap < (int64_t)bp->store_used + L) cap *= 2;
    if (cap > 0x7ffffff0 || tree_realloc(&bp->store, (uint64_t)cap + 1)) return -1;
    bp->store_capacity = (int32_t)cap;
  }
  int slot = -1;
  for (int k = 0; k < bp->list_free_count; ++k) {
    if (bp->list_free[k] < 0) {
      slot = -bp->list_free[k] - 1;
      bp->list_free[k] = bp->list_free[--bp->list_free_count];
      break;
    }
  }
  if (slot < 0) {
    if (bp->slots_used >= bp->slot_capacity && grow_list_slots(bp)) return -1;
    slot = bp->slots_used++;
  }
  bp->slot_table[2 * slot] = bp->store_used;
  bp->slot_table[2 * slot + 1] = L;
  bp->store_used += L;
  return slot;
}

bool valid_slot(const BasisPool *bp, int slot) {
  if (slot < 0) return false;
  return bp->fixed ? slot < bp->capacity : slot < bp->slot_capacity;
}

}  // namespace

int node_create_BasicPool(BasisPool *bp, int size, int n, int R, int extra) {
  std::memset(bp, 0, sizeof *bp);
  if (size < 1) size = 1;
  if (n < 0 || R < 0 || extra < 0) return 2001;
  int64_t E = (int64_t)R + extra;
  int64_t f = ((int64_t)n / 4 + E / 8 + 3) / 4;
  int64_t l = (int64_t)R + ((int64_t)n - R) / 100 + 2;
  if (n + 2 < f && n + 2 < l) {
    bp->list_mode = 2;
    l = n + 2;
  }
  int rc = 0;
  if (f < l) {
    bp->fixed = 1;
    int64_t sb = n / 4 + (n % 4 ? 1 : 0) + E / 8 + (E % 8 ? 1 : 0) + 1;
    if (sb > 0x3fffffff) return 2001;
    bp->slot_bytes = (int32_t)sb;
    rc = tree_calloc(&bp->slots, (uint64_t)size * (uint64_t)sb);
    if (!rc) rc = tree_calloc(&bp->free_slots, (uint64_t)size);
    if (!rc) rc = tree_calloc(&bp->slot_rows, (uint64_t)size);
    if (!rc) rc = tree_calloc(&bp->refcount, (uint64_t)size);
    bp->capacity = size;
    bp->max_rows = (int32_t)E;
  } else {
    bp->fixed = 0;
    int64_t cap = (int64_t)size * std::max<int64_t>(f, 2);
    if (cap > 0x7ffffff0) cap = 0x7ffffff0;
    rc = tree_calloc(&bp->store, (uint64_t)cap + 1);
    if (!rc) rc = tree_calloc(&bp->slot_table, 2 * (uint64_t)size);
    if (!rc) rc = tree_calloc(&bp->list_free, 2 * (uint64_t)size);
    if (!rc) rc = tree_calloc(&bp->refcount, (uint64_t)size);
    bp->slot_capacity = size;
    bp->store_capacity = (int32_t)cap;
  }
  if (rc) {
    node_destroy_BasicPool(bp);
    return 2001;
  }
  return 0;
}

void node_destroy_BasicPool(BasisPool *bp) {
  if (!bp) return;
  VQIFree(&bp->slots);
  VQIFree(&bp->free_slots);
  VQIFree(&bp->slot_rows);
  VQIFree(&bp->store);
  VQIFree(&bp->slot_table);
  VQIFree(&bp->list_free);
  VQIFree(&bp->refcount);
  std::memset(bp, 0, sizeof *bp);
}

int node_get_free_basic(BasisPool *bp, int L, int growth) {
  if (!bp->fixed) {
    if (!bp->store) return -1;
    return get_free_list_slot(bp, L, growth);
  }
  if (!bp->slots) return -1;
  if (bp->free_count > 0) return bp->free_slots[--bp->free_count];
  if (bp->used >= bp->capacity) {
    if (growth == 0) return -1;
    if (grow_fixed(bp, growth == 1 ? bp->capacity : growth)) return -1;
  }
  return bp->used++;
}

int node_basis_record_length(const BasisPool *bp, const int *cstat, const int *rstat, int m, int n, int *mode1) {
  int basic = 0, at_lower = 0, at_upper = 0, free_nb = 0, nb_rows = 0;
  for (int j = 0; j < n; ++j) {
    if (cstat[j] >= 0) ++basic;
    else if (cstat[j] == -1) ++at_lower;
    else if (cstat[j] == -2) ++at_upper;
    else ++free_nb;
  }
  for (int i = 0; i < m; ++i) {
    if (rstat[i] >= 0) ++basic;
    else ++nb_rows;
  }
  if (mode1) *mode1 = at_upper < at_lower;
  if (bp->list_mode == 2) return 2 + at_lower + at_upper + free_nb + nb_rows;
  return 2 + basic + std::min(at_lower, at_upper) + free_nb;
}

int node_pack_basic(BasisPool *bp, int slot, const int *cstat, const int *rstat, int rows, int n, int L, int mode1) {
  if (!valid_slot(bp, slot) || rows < 0 || n < 0) return 2015;
  bp->refcount[slot] = 0;
  if (bp->fixed) {
    uint8_t *s = bp->slots + (size_t)slot * bp->slot_bytes;
    std::memset(s, 0, bp->slot_bytes);
    int basic = 0;
    for (int j = 0; j < n; ++j) {
      int code;
      if (cstat[j] >= 0) code = 1, ++basic;
      else if (cstat[j] == -1) code = 0;
      else if (cstat[j] == -2) code = 2;
      else code = 3;
      s[1 + j / 4] |= (uint8_t)(code << (2 * (j % 4)));
    }
    uint8_t *rp = s + 1 + (n + 3) / 4;
    int E = bp->max_rows;
    int kept = std::min(rows, E);
    for (int i = 0; i < E; ++i) {
      bool b = i >= kept || rstat[i] >= 0;
      if (b) {
        rp[i / 8] |= (uint8_t)(1u << (i % 8));
        ++basic;
      }
    }
    bp->slot_rows[slot] = kept;
    // Rows past the reserved room cannot be stored: the basis is then not
    // square in the slot, which the caller sees through the result.
    return (basic != E || rows > E) ? 1 : 0;
  }
  int start = region_start(bp, slot), len = region_len(bp, slot);
  // A region too short for the record is a broken pool, never a reason to
  // end the process.
  if (len < L || L < 2) return 2015;
  int32_t *rec = bp->store + start;
  int k = 2;
  auto put = [&](int32_t v) {
    if (k < L) rec[k] = v;
    ++k;
  };
  if (bp->list_mode == 2) {
    for (int j = 0; j < n; ++j) {
      if (cstat[j] >= 0) continue;
      if (cstat[j] == -1) put(j);
      else if (cstat[j] == -2) put(-(n + 1 + j));
      else put(-(j + 1));
    }
    for (int i = 0; i < rows; ++i)
      if (rstat[i] < 0) put(n + i);
  } else {
    // Basic variables ordered by their basis position.
    std::vector<std::pair<int, int>> basics;
    for (int j = 0; j < n; ++j)
      if (cstat[j] >= 0) basics.emplace_back(cstat[j], j);
    for (int i = 0; i < rows; ++i)
      if (rstat[i] >= 0) basics.emplace_back(rstat[i], n + i);
    std::stable_sort(basics.begin(), basics.end(),
                     [](const std::pair<int, int> &a, const std::pair<int, int> &b) { return a.first < b.first; });
    for (auto &b : basics) put(b.second);
    int listed = mode1 ? -2 : -1;
    for (int j = 0; j < n; ++j) {
      if (cstat[j] == listed) put(j);
      else if (cstat[j] < -2) put(-(j + 1));
    }
  }
  if (k != L) return 2015;
  rec[0] = (mode1 && bp->list_mode != 2) ? -L : L;
  rec[1] = rows;
  return 0;
}

int node_unpack_basic(BasisPool *bp, int slot, int *cstat, int *rstat, int rows, int n, int *stored_rows,
                      const Model *model) {
  if (!valid_slot(bp, slot) || rows < 0 || n < 0) return 0;
  if (bp->fixed) {
    const uint8_t *s = bp->slots + (size_t)slot * bp->slot_bytes;
    const uint8_t *rp = s + 1 + (n + 3) / 4;
    int basic = 0;
    for (int j = 0; j < n; ++j) {
      int code = (s[1 + j / 4] >> (2 * (j % 4))) & 3;
      if (code == 1) cstat[j] = 0, ++basic;
      else if (code == 0) cstat[j] = -1;
      else if (code == 2) cstat[j] = -2;
      else cstat[j] = free_status(model, j);
    }
    for (int i = 0; i < rows; ++i) {
      bool b = i >= bp->max_rows || ((rp[i / 8] >> (i % 8)) & 1);
      rstat[i] = b ? 0 : -1;
      if (b) ++basic;
    }
    if (stored_rows) *stored_rows = bp->slot_rows[slot];
    if (basic != rows) {
      VQlogmod(const_cast<Model *>(model), model != nullptr, "\n fault in unpack1 ib=%u n_cons=%u\n", (unsigned)basic,
               (unsigned)rows);
      return 0;
    }
    return 1;
  }
  int start = region_start(bp, slot), len = region_len(bp, slot);
  if (len < 2) return 0;
  const int32_t *rec = bp->store + start;
  int L = std::abs(rec[0]);
  int srows = rec[1];
  if (L < 2 || L > len) return 0;
  if (stored_rows) *stored_rows = srows;
  int keep = std::min(srows, rows);
  for (int i = keep; i < rows; ++i) rstat[i] = 0;
  if (bp->list_mode == 2) {
    for (int j = 0; j < n; ++j) cstat[j] = 0;
    for (int i = 0; i < keep; ++i) rstat[i] = 0;
    for (int k = 2; k < L; ++k) {
      int e = rec[k];
      if (e >= n) {
        if (e - n < keep) rstat[e - n] = -1;
      } else if (e >= 0) {
        cstat[e] = -1;
      } else if (e <= -(n + 1)) {
        int j = -e - n - 1;
        if (j < n) cstat[j] = -2;
      } else {
        cstat[-e - 1] = free_status(model, -e - 1);
      }
    }
    return 1;
  }
  bool mode1 = rec[0] < 0;
  for (int j = 0; j < n; ++j) cstat[j] = mode1 ? -1 : -2;
  for (int i = 0; i < keep; ++i) rstat[i] = -1;
  int k = 2, pos = 0;
  for (; k < L && pos < srows; ++k, ++pos) {
    int e = rec[k];
    if (e >= 0 && e < n) cstat[e] = pos;
    else if (e >= n && e - n < keep) rstat[e - n] = pos;
  }
  for (; k < L; ++k) {
    int e = rec[k];
    if (e >= 0 && e < n) cstat[e] = mode1 ? -2 : -1;
    else if (e < 0 && -e - 1 < n) cstat[-e - 1] = free_status(model, -e - 1);
  }
  return 1;
}

int node_usebasic(const BasisPool *bp, int slot) {
  if (!valid_slot(bp, slot)) return -1;
  return bp->refcount[slot];
}

void node_inc_usebasic(BasisPool *bp, int slot) {
  if (valid_slot(bp, slot)) ++bp->refcount[slot];
}

void node_dec_usebasic(BasisPool *bp, int slot) {
  if (valid_slot(bp, slot) && bp->refcount[slot] > 0) --bp->refcount[slot];
}

void node_make_basic_free(BasisPool *bp, int slot) {
  if (!valid_slot(bp, slot)) return;
  if (bp->fixed) {
    if (bp->free_count < bp->capacity) bp->free_slots[bp->free_count++] = slot;
    return;
  }
  if (bp->list_free_count >= bp->slot_capacity) return;
  int len = region_len(bp, slot);
  if (len > 0) {
    bp->list_free[bp->list_free_count++] = slot;
    bp->freed_ints += std::abs(bp->store[region_start(bp, slot)]);
  } else {
    bp->list_free[bp->list_free_count++] = -(slot + 1);
  }
}
