// Index and name conversion: the printed forms of variables (X( A, B), "_C"
// names, scalar names), rows ("_R" names, bare numbers), derived-set members
// (tuples, by strides for dense sets), compact numbers, the object kind of a
// name and the variable index of a written element name. Also the storage
// arithmetic the executor, compiler and generator share with these forms.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "modeling/api/engine_env.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

// Appends characters while they fit in the room; false once one did not.
struct Writer {
  char *text;
  int room;
  int pos = 0;
  bool full = false;
  bool put(char c) {
    if (full || pos + 1 > room) return !(full = true);
    text[pos++] = c;
    return true;
  }
  bool put(const char *s, int n) {
    for (int i = 0; i < n; ++i)
      if (!put(s[i])) return false;
    return true;
  }
};

// Name of entry k of a list, without trailing blanks; 0 characters when the
// entry lies outside the list.
int list_name(int32_t *heap, EngineWorkArea *wa, const NameHashTable &t, int k, char *out) {
  if (k < 1 || k > t.count || t.names <= 0) return 0;
  int len = 0;
  getnam2_(reinterpret_cast<const char *>(tvr_block(heap, wa, t.names)), k, kTvrNameLength, out, len);
  return len;
}

void write_number(Writer &w, int64_t v) {
  char buf[32];
  int n = std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  w.put(buf, n);
}

// Member name of primitive member m of primitive set s.
int member_name(int32_t *heap, EngineWorkArea *wa, int s, int m, char *out) {
  TvrStore st{heap, wa};
  if (m < 1 || m > st.sf(&SetTable::member_count, s)) return 0;
  return list_name(heap, wa, wa->member_names, st.sf(&SetTable::first_member, s) + m - 1, out);
}

int prim_of(const TvrStore &st, int s, int i) {
  return st.get(st.wa->sets.prim_list, st.sf(&SetTable::prim_start, s) + i);
}

bool valid_set(const EngineWorkArea *wa, int s) {
  return s >= 1 && s <= wa->set_count && s <= wa->sets.capacity && wa->sets.prim_start > 0;
}

bool name_char(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_'; }

}  // namespace

void wrtrcnam_(EngineWorkArea *, const char *prefix, int width, int number, char *out) {
  char digits[24];
  int count = 0;
  nm2txt_(double(number), digits, count);
  int plen = int(std::strlen(prefix));
  std::memcpy(out, prefix, size_t(plen));
  int zeros = std::max(0, width - plen - count);
  std::memset(out + plen, '0', size_t(zeros));
  std::memcpy(out + plen + zeros, digits + 24 - count, size_t(count));
  out[plen + zeros + count] = '\0';
}

void nm2txt_(double value, char *text24, int &count) {
  char buf[40];
  _DOUBLE2TXT(std::fabs(value), buf);
  count = std::min(24, int(std::strlen(buf)));
  std::memset(text24, ' ', 24);
  std::memcpy(text24 + 24 - count, buf, size_t(count));
}

void ndx2nm_(const char *prefix, int prefixLength, int index, char *text8) {
  std::memset(text8, ' ', 8);
  int plen = std::min(prefixLength, 8);
  std::memcpy(text8, prefix, size_t(plen));
  if (plen <= 7) std::memset(text8 + plen, '0', size_t(8 - plen));
  char digits[24];
  int count = 0;
  nm2txt_(double(index), digits, count);
  count = std::min(count, 8);
  std::memcpy(text8 + 8 - count, digits + 24 - count, size_t(count));
}

void getnam_(const char *first, int k, char *text, int &length) { getnam2_(first, k, kTvrNameLength, text, length); }

int numberofdindices_(int32_t *heap, EngineWorkArea *wa, int s) {
  if (!valid_set(wa, s)) return -1;
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  int d = st.sf(&SetTable::prim_start, s + 1) - st.sf(&SetTable::prim_start, s);
  return d <= 0 ? 1 : d;
}

int getderivedsetelement_(int32_t *heap, EngineWorkArea *wa, int s, int k, int *tuple) {
  int n = numberofdindices_(heap, wa, s);
  if (n < 1 || n > kTvrMaxDim) return -1;
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  if (isprim_(heap, wa, s)) {
    tuple[0] = k;
    return 1;
  }
  if (st.sf(&SetTable::member_order, s) < 0) {
    int64_t stride[kTvrMaxDim];
    stride[n - 1] = 1;
    for (int i = n - 2; i >= 0; --i) stride[i] = stride[i + 1] * st.sf(&SetTable::member_count, prim_of(st, s, i + 1));
    int64_t r = int64_t(k) - 1;
    for (int i = 0; i < n; ++i) {
      int64_t q = stride[i] > 0 ? r / stride[i] : 0;
      tuple[i] = int(q + 1);
      if (stride[i] > 0) r %= stride[i];
    }
    return n;
  }
  int h = st.sf(&SetTable::tuple_handle, s);
  if (h <= 0 || k < 1 || k > st.sf(&SetTable::member_count, s)) return -1;
  std::memcpy(tuple, st.ints(h) + int64_t(k - 1) * n, size_t(n) * 4);
  return n;
}

// The set whose attribute run holds element v, with its run's base and
// attribute count; 0 when no run holds it.
int run_of(const TvrStore &st, int v, int &base, int &na) {
  EngineWorkArea *wa = st.wa;
  int count = std::min(wa->set_count, wa->sets.capacity);
  if (v <= wa->scalar_elements || wa->sets.attr_base <= 0) return 0;
  for (int s = 1; s <= count; ++s) {
    base = st.sf(&SetTable::attr_base, s);
    na = st.sf(&SetTable::attr_start, s + 1) - st.sf(&SetTable::attr_start, s);
    if (base > 0 && na > 0 && v >= base && int64_t(v) <= base + int64_t(na) * st.sf(&SetTable::member_count, s) - 1)
      return s;
  }
  return 0;
}

void vdx2nh_(int32_t *heap, EngineWorkArea *wa, int v, char *text, int &length) {
  int room = std::max(0, length);
  std::memset(text, ' ', size_t(room));
  Writer w{text, room};
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  int base = 0, na = 0;
  // Set elements sit at the top of the storage, above the count in use, so a
  // run is looked for before an index counts as a generated column.
  int s = v > 0 ? run_of(st, v, base, na) : 0;
  if (v > wa->elements_in_use && s == 0) {
    char name[64];
    wrtrcnam_(wa, "_C", std::min(wa->col_name_width, 40), v - wa->elements_in_use, name);
    int n = int(std::strlen(name));
    w.put(name, n);
    if (n < room) text[n] = '\0';
    length = w.pos;
    return;
  }
  char name[kTvrNameLength];
  if (v >= 1 && v <= wa->scalar_elements && v <= wa->scalar_names.count) {
    w.put(name, list_name(heap, wa, wa->scalar_names, v, name));
    length = w.pos;
    return;
  }
  if (s == 0) {
    // An index in no run: its number, rather than a read outside the tables.
    write_number(w, v);
    length = w.pos;
    return;
  }
  int off = v - base;
  int attr = st.sf(&SetTable::attr_start, s) + off % na;
  int j = off / na + 1;
  if (!w.put(name, list_name(heap, wa, wa->attr_names, attr, name)) || !w.put("( ", 2)) {
    length = w.pos;
    return;
  }
  int tuple[kTvrMaxDim];
  int d = getderivedsetelement_(heap, wa, s, j, tuple);
  bool prim = isprim_(heap, wa, s);
  for (int i = 0; i < d; ++i) {
    if (i > 0 && !w.put(", ", 2)) break;
    int ps = prim ? s : prim_of(st, s, i);
    if (!w.put(name, member_name(heap, wa, ps, tuple[i], name))) break;
  }
  if (d >= 1) w.put(')');
  length = w.pos;
}

void rdx2nh_(int32_t *heap, EngineWorkArea *wa, int r, char *text, int &length) {
  if (r <= 0) {
    length = 0;
    return;
  }
  int room = std::max(0, length);
  Writer w{text, room};
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  if (r > wa->row_count) {
    char name[64];
    wrtrcnam_(wa, "_R", std::min(wa->row_name_width, 40), r - wa->row_count, name);
    w.put(name, int(std::strlen(name)));
  } else {
    int nameNo = (wa->row_int_block[0] > 0 && r <= wa->row_capacity) ? st.get(wa->row_int_block[0], r) : 0;
    char name[kTvrNameLength];
    int n = list_name(heap, wa, wa->row_names, nameNo, name);
    if (nameNo <= 0 || n <= 0) {
      char digits[24];
      int c = 0;
      nm2txt_(double(r), digits, c);
      w.put(digits + 24 - c, c);
    } else {
      w.put(name, n);
      int a = 0, b = 0;
      if (wa->row_start_block > 0 && wa->row_index_block > 0) {
        a = st.get(wa->row_start_block, r);
        b = st.get(wa->row_start_block, r + 1);
      }
      int c = (b - a) / 2;
      if (a < 1 || b - 1 > wa->row_index_count) c = 0;
      if (c >= 1 && w.put("( ", 2)) {
        bool ok = true;
        for (int i = 0; i < c && ok; ++i) {
          if (i > 0) ok = w.put(", ", 2);
          int s = st.get(wa->row_index_block, a + i), m = st.get(wa->row_index_block, a + c + i);
          if (ok && valid_set(wa, s)) ok = w.put(name, member_name(heap, wa, s, m, name));
        }
        if (ok) w.put(')');
      }
    }
  }
  std::memset(text + w.pos, ' ', size_t(room - w.pos));
  length = w.pos;
}

void fndnmm_(int32_t *heap, EngineWorkArea *wa, const char *name, int &kind, int &index) {
  kind = 0;
  index = 0;
  int len = 0;
  while (len < kTvrNameLength && name[len] && name[len] != ' ') ++len;
  if (!heap) return;
  const struct {
    NameHashTable EngineWorkArea::*list;
    int kind;
  } kOrder[] = {{&EngineWorkArea::set_names, 1},        {nullptr, 3},
                {&EngineWorkArea::attr_names, 4},       {&EngineWorkArea::scalar_names, 5},
                {&EngineWorkArea::row_names, 2},        {&EngineWorkArea::submodel_names, 6},
                {&EngineWorkArea::sos_names, 7},        {&EngineWorkArea::distribution_names, 8},
                {&EngineWorkArea::live_distribution_names, 9}, {&EngineWorkArea::ccp_names, 10},
                {&EngineWorkArea::procedure_names, 11}, {&EngineWorkArea::procarg_names, 12},
                {&EngineWorkArea::alldiff_names, 13}};
  for (const auto &o : kOrder) {
    if (!o.list) {
      if (wa->compile_index_count <= 0) continue;
      char padded[kTvrNameLength];
      std::memset(padded, ' ', sizeof padded);
      std::memcpy(padded, name, size_t(len));
      int count = std::min(wa->compile_index_count, kTvrMaxDim), k = 0;
      ndxfn2_(padded, wa->compile_index_names, count, kTvrNameLength, k);
      if (k >= 1 && k <= count) {
        kind = o.kind;
        index = k;
        return;
      }
      continue;
    }
    const NameHashTable &t = wa->*o.list;
    if (t.count <= 0) continue;
    int e = find_name_hash_(heap, wa, t, name, len);
    if (e > 0) {
      kind = o.kind;
      index = e;
      return;
    }
  }
}

int getvx3_(int32_t *heap, EngineWorkArea *wa, const char *text, int length) {
  char s[kTvrMaxLine + 1];
  int n = 0;
  for (int i = 0; i < length && text[i] && n < kTvrMaxLine; ++i)
    if (text[i] != ' ') s[n++] = text[i];
  s[n] = '\0';
  int p = 0;
  while (p < n && s[p] != '(') {
    if (!name_char(s[p]) || p >= kTvrNameLength) return 0;
    ++p;
  }
  if (p == 0) return 0;
  char name[kTvrNameLength + 1];
  std::memcpy(name, s, size_t(p));
  name[p] = '\0';
  int kind = 0, index = 0;
  fndnmm_(heap, wa, name, kind, index);
  if (kind == 5) return p == n ? index : 0;
  if (kind != 4 || p >= n || wa->attr_set_block <= 0) return 0;
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  int set = st.get(wa->attr_set_block, index);
  int d = numberofdindices_(heap, wa, set);
  if (d < 1 || d > kTvrMaxDim) return 0;
  bool prim = isprim_(heap, wa, set);
  double values[kTvrMaxDim];
  int kinds[kTvrMaxDim] = {};
  int q = p + 1;
  for (int i = 0; i < d; ++i) {
    int start = q;
    while (q < n && s[q] != ',' && s[q] != ')') {
      if (!name_char(s[q]) || q - start >= kTvrNameLength) return 0;
      ++q;
    }
    if (q >= n || q == start) return 0;
    bool last = i == d - 1;
    if ((s[q] == ')') != last) return 0;
    int ps = prim ? set : prim_of(st, set, i);
    int first = st.sf(&SetTable::first_member, ps), count = st.sf(&SetTable::member_count, ps);
    int e = find_name_rng_hash_(heap, wa, wa->member_names, s + start, q - start, first, first + count - 1);
    if (e <= 0) return 0;
    values[i] = e - first + 1;
    ++q;
  }
  if (q != n) return 0;
  int result = 0;
  getvecvarindex_(heap, wa, index - st.sf(&SetTable::attr_start, set) + 1, set, 0, values, kinds, d, result);
  return result < 0 ? 0 : result;
}

void getvecvarindex_(int32_t *heap, EngineWorkArea *wa, int attrPos, int s, int check, const double *values,
                     const int *kinds, int last, int &result) {
  result = -1;
  int d = numberofdindices_(heap, wa, s);
  if (d < 1 || last < d) return;
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  const double *v = values + (last - d);
  const int *kd = kinds ? kinds + (last - d) : nullptr;
  int tuple[kTvrMaxDim];
  bool prim = isprim_(heap, wa, s);
  for (int i = 0; i < d; ++i) {
    if (check == 1 && kd && (kd[i] == kTvrKindVariableRef || kd[i] == kTvrKindVariableDependent)) {
      result = -2;
      return;
    }
    double r = std::round(v[i]);  // halves away from zero: 2.5 is member 3
    int ps = prim ? s : prim_of(st, s, i);
    if (!(r >= 1 && r <= st.sf(&SetTable::member_count, ps))) return;
    tuple[i] = int(r);
  }
  int m = 0;
  if (prim) {
    m = tuple[0];
  } else if (st.sf(&SetTable::member_order, s) < 0) {
    int64_t j = 0;
    for (int i = 0; i < d; ++i) j = j * st.sf(&SetTable::member_count, prim_of(st, s, i)) + (tuple[i] - 1);
    if (j + 1 > st.sf(&SetTable::member_count, s)) return;
    m = int(j + 1);
  } else if (!set_hash_lookup_member_(heap, wa, s, tuple, m)) {
    return;
  }
  if (attrPos <= 0) {
    result = prim ? st.sf(&SetTable::first_member, s) + m - 1 : (m - 1) * d + 1;
    return;
  }
  int na = st.sf(&SetTable::attr_start, s + 1) - st.sf(&SetTable::attr_start, s);
  int laidOut = st.sf(&SetTable::member_count, s) - std::max(0, st.sf(&SetTable::added_count, s));
  if (m <= laidOut) {
    int base = st.sf(&SetTable::attr_base, s);
    if (base > 0) result = int(base + int64_t(m - 1) * na + attrPos - 1);
  } else if (st.sf(&SetTable::added_handle, s) > 0) {
    result = st.get(st.sf(&SetTable::added_handle, s), m - laidOut) + attrPos - 1;
  }
}

void gtattr_(int32_t *heap, EngineWorkArea *wa, int i, char *name, int &length) {
  EngineHeapLock lock;
  length = list_name(heap, wa, wa->attr_names, i, name);
}

void gtsclr_(int32_t *heap, EngineWorkArea *wa, int i, char *name, int &length) {
  EngineHeapLock lock;
  length = list_name(heap, wa, wa->scalar_names, i, name);
}

void gtrown_(int32_t *heap, EngineWorkArea *wa, int i, char *name, int &length) {
  EngineHeapLock lock;
  length = 0;
  if (i < 1 || i > std::min(wa->row_count, wa->row_capacity) || wa->row_int_block[0] <= 0) return;
  TvrStore st{heap, wa};
  length = list_name(heap, wa, wa->row_names, st.get(wa->row_int_block[0], i), name);
}

int isnone_(const char *text, int length) {
  if (length != 4) return 0;
  for (int i = 0; i < 4; ++i)
    if ((text[i] & ~0x20) != "NONE"[i]) return 0;
  return kTvrTrue;
}

int get2dimsetexpanded2_(int32_t *heap, EngineWorkArea *wa, int s, int &handle, int &length) {
  length = 0;
  if (numberofdindices_(heap, wa, s) != 2) return 0;
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  int n = st.sf(&SetTable::member_count, s);
  int p1 = prim_of(st, s, 0), p2 = prim_of(st, s, 1);
  // All from-names, then all to-names, each ended by a NUL, and a closing NUL.
  std::string out, second;
  for (int k = 1; k <= n; ++k) {
    int t[kTvrMaxDim];
    if (getderivedsetelement_(heap, wa, s, k, t) != 2) return 0;
    char name[kTvrNameLength];
    out.append(name, size_t(member_name(heap, wa, p1, t[0], name)));
    out.push_back('\0');
    second.append(name, size_t(member_name(heap, wa, p2, t[1], name)));
    second.push_back('\0');
  }
  out += second;
  out.push_back('\0');
  int count = std::max<int>(1, int(out.size())), status = 0;
  setblk_(1, count, heap, wa, handle, status);
  if (status != 0 || handle <= 0) {
    rlsblk_(wa, handle);
    return 0;
  }
  std::memcpy(st.chars(handle), out.data(), out.size());
  length = int(out.size());
  return kTvrTrue;
}

void printoutofrangev_(int32_t *heap, EngineWorkArea *wa, int element, int attr, const double *subs, char *buf,
                       int &length, int size) {
  length = 0;
  if (size > 0) std::memset(buf, ' ', size_t(size));
  if (attr < 1 || attr > wa->attr_names.count || element < 1 || element > wa->element_capacity ||
      wa->attr_set_block <= 0)
    return;
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  int d = numberofdindices_(heap, wa, st.get(wa->attr_set_block, attr));
  Writer w{buf, std::min(size, wa->MaxLineLength > 0 ? wa->MaxLineLength : size)};
  char name[kTvrNameLength];
  bool ok = w.put(name, list_name(heap, wa, wa->attr_names, attr, name)) && w.put('(');
  for (int i = 0; i < d && ok; ++i) {
    char num[40];
    _DOUBLE2TXT(subs[i], num);
    ok = (i == 0 || w.put(',')) && w.put(num, int(std::strlen(num)));
  }
  if (ok) w.put(')');
  length = w.pos;
}

void printsetmember_(int32_t *heap, EngineWorkArea *wa, int s, int member, char *text, int &length) {
  Writer w{text, std::max(0, length)};
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  char name[kTvrNameLength];
  if (!valid_set(wa, s)) {
    length = 0;
    return;
  }
  if (isprim_(heap, wa, s)) {
    w.put(name, member_name(heap, wa, s, member, name));
  } else {
    int t[kTvrMaxDim];
    int d = getderivedsetelement_(heap, wa, s, member, t);
    bool ok = d < 2 || w.put('(');
    for (int i = 0; i < d && ok; ++i)
      ok = (i == 0 || w.put(',')) && w.put(name, member_name(heap, wa, prim_of(st, s, i), t[i], name));
    if (ok && d >= 2) w.put(')');
  }
  length = w.pos;
}

void setdefbounds_(int32_t *heap, EngineWorkArea *wa, int element) {
  TvrStore st{heap, wa};
  if (wa->elem_lower_block > 0) st.dput(wa->elem_lower_block, element, 0.0);
  // With NONNEG 1 a variable is non-negative by default; otherwise the pair
  // (0, -1e307) marks it free.
  if (wa->elem_upper_block > 0)
    st.dput(wa->elem_upper_block, element, wa->settings.NONNEG == 1 ? kTvrHuge : -kTvrHuge);
}
