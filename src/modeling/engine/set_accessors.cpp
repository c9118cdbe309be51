// Set and attribute facts as plain texts and numbers for the executor's text
// functions, charts and data links: member texts, NUL-separated member lists
// in character blocks, the second index set of an attribute, chart node
// labels, set and attribute numbers, and a one-line name display. Every text
// is cut to the room its caller gives, its closing NUL within that room.
#include <algorithm>
#include <cstring>
#include <string>

#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

constexpr int kMemberRoom = 512;

int member_text(int32_t *heap, EngineWorkArea *wa, int s, int m, char *out) {
  TvrStore st{heap, wa};
  if (m < 1 || m > st.sf(&SetTable::member_count, s) || wa->member_names.names <= 0) return 0;
  int k = st.sf(&SetTable::first_member, s) + m - 1;
  if (k < 1 || k > wa->member_names.count) return 0;
  int len = 0;
  getnam2_(st.chars(wa->member_names.names), k, kTvrNameLength, out, len);
  return len;
}

int prim_of(const TvrStore &st, int s, int i) {
  if (isprim_(st.heap, st.wa, s)) return s;
  return st.get(st.wa->sets.prim_list, st.sf(&SetTable::prim_start, s) + i);
}

bool valid_set(const EngineWorkArea *wa, int s) { return s >= 1 && s <= wa->set_count && wa->sets.prim_start > 0; }

// Puts a text into a character block sized to it; false when memory is short
// (the block is released then).
bool store_block(int32_t *heap, EngineWorkArea *wa, int &handle, const std::string &text) {
  int count = std::max<int>(1, int(text.size())), status = 0;
  setblk_(1, count, heap, wa, handle, status);
  if (status != 0 || handle <= 0) {
    rlsblk_(wa, handle);
    return false;
  }
  std::memcpy(tvr_block(heap, wa, handle), text.data(), text.size());
  return true;
}

int name_length(const char *name) {
  int n = 0;
  while (n < kTvrNameLength && name[n] && name[n] != ' ') ++n;
  return n;
}

}  // namespace

void getsetmembername_(int32_t *heap, EngineWorkArea *wa, int s, int k, int &room, char *text) {
  int r = room;
  room = 0;
  if (r <= 0) return;
  text[0] = '\0';
  if (!valid_set(wa, s)) return;
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  char name[kTvrNameLength];
  int pos = 0;
  if (isprim_(heap, wa, s)) {
    int n = std::min(member_text(heap, wa, s, k, name), r - 1);
    std::memcpy(text, name, size_t(std::max(n, 0)));
    pos = std::max(n, 0);
  } else if (r > 3) {
    int t[kTvrMaxDim];
    int d = getderivedsetelement_(heap, wa, s, k, t);
    text[pos++] = '(';
    text[pos++] = ' ';
    bool ok = true;
    for (int i = 0; i < d && ok; ++i) {
      if (i > 0) {
        if (pos < r - 2) {
          text[pos++] = ',';
          text[pos++] = ' ';
        } else {
          ok = false;
          break;
        }
      }
      int n = member_text(heap, wa, prim_of(st, s, i), t[i], name);
      for (int c = 0; c < n; ++c) {
        if (pos >= r - 1) {
          ok = false;
          break;
        }
        text[pos++] = name[c];
      }
    }
    if (ok && pos < r - 1) text[pos++] = ')';
  }
  text[pos] = '\0';
  room = pos;
}

int getsetmembers_(int32_t *heap, EngineWorkArea *wa, int s, int &handle, int &length) {
  EngineHeapLock lock;
  length = 0;
  int n = valid_set(wa, s) ? TvrStore{heap, wa}.sf(&SetTable::member_count, s) : 0;
  int used = 0, size = 0;
  char text[kMemberRoom];
  for (int k = 1; k <= n + 1; ++k) {
    int len = 0;
    if (k <= n) {
      len = kMemberRoom;
      getsetmembername_(heap, wa, s, k, len, text);
    }
    if (used + len + 2 > size) {
      int64_t want = std::max<int64_t>(2 * (int64_t(used) + len + 2), kMemberRoom);
      if (want > kTvrMaxInt) want = kTvrMaxInt;
      int count = int(want), status = 0;
      setblk_(1, count, heap, wa, handle, status);
      if (status != 0 || handle <= 0 || count < used + len + 2) {
        rlsblk_(wa, handle);
        return 1;
      }
      size = count;
    }
    char *b = reinterpret_cast<char *>(tvr_block(heap, wa, handle));
    std::memcpy(b + used, text, size_t(len));
    used += len;
    b[used++] = '\0';
  }
  int count = used, status = 0;
  setblk_(1, count, heap, wa, handle, status);
  length = used;
  return 0;
}

int printsetmembername_(int32_t *heap, EngineWorkArea *wa, int s, const double *values, const int *kinds, int last,
                        int check, int &handle, int &length) {
  EngineHeapLock lock;
  length = 0;
  int answer = 0;
  getvecvarindex_(heap, wa, 0, s, check, values, kinds, last, answer);
  if (answer == -2) return 3;
  if (answer < 0) return 2;
  TvrStore st{heap, wa};
  char name[kTvrNameLength];
  std::string out;
  if (isprim_(heap, wa, s)) {
    int len = 0;
    getnam2_(st.chars(wa->member_names.names), answer, kTvrNameLength, name, len);
    out.assign(name, size_t(len));
  } else {
    int d = numberofdindices_(heap, wa, s);
    int m = (answer + d - 1) / d;
    int t[kTvrMaxDim];
    d = getderivedsetelement_(heap, wa, s, m, t);
    for (int i = 0; i < d; ++i) {
      if (i > 0) out += "   ";
      out.append(name, size_t(member_text(heap, wa, prim_of(st, s, i), t[i], name)));
    }
  }
  if (!store_block(heap, wa, handle, out + '\0')) return 1;
  length = int(out.size());
  return 0;
}

int getindexset_(int32_t *heap, EngineWorkArea *wa, const char *attr, int room, char *text, int &dim, int &count) {
  dim = 0;
  count = 0;
  int kind = 0, a = 0;
  fndnmm_(heap, wa, attr, kind, a);
  if (kind != 4 || wa->attr_set_block <= 0) return 0;
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  int s = st.get(wa->attr_set_block, a);
  dim = numberofdindices_(heap, wa, s);
  if (dim != 2) return 0;
  int p = prim_of(st, s, 1);
  count = st.sf(&SetTable::member_count, p);
  if (count == 0) return 0;
  int places = 0;
  char name[kTvrNameLength];
  for (int m = 1; m <= count; ++m) {
    int n = member_text(heap, wa, p, m, name);
    for (int c = 0; c <= n; ++c, ++places)
      if (places < room) text[places] = c < n ? name[c] : '\0';
  }
  return places;
}

int getsetindex_(int32_t *heap, EngineWorkArea *wa, const char *name) {
  int kind = 0, index = 0;
  fndnmm_(heap, wa, name, kind, index);
  return index;
}

void getnodelabels_(int32_t *heap, EngineWorkArea *wa, int kind, const int *attrs, int room, char *text, int &count) {
  count = 0;
  if (wa->attr_set_block <= 0) return;
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  int n = kind == 6 ? 4 : 2;
  for (int i = 0; i < n; ++i)
    if (attrs[i] < 1 || attrs[i] > wa->attr_names.count) return;
  int s = st.get(wa->attr_set_block, attrs[0]);
  for (int i = 1; i < n; ++i)
    if (st.get(wa->attr_set_block, attrs[i]) != s) return;
  int handle = 0, length = 0, labels = 0;
  bool ok;
  if (kind == 6) {
    ok = numberofdindices_(heap, wa, s) == 2 && get2dimsetexpanded2_(heap, wa, s, handle, length);
    labels = 2 * st.sf(&SetTable::member_count, s);
  } else {
    ok = getsetmembers_(heap, wa, s, handle, length) == 0;
    labels = st.sf(&SetTable::member_count, s);
  }
  if (ok && length <= room && handle > 0) {
    std::memcpy(text, st.chars(handle), size_t(length));
    count = labels;
  }
  rlsblk_(wa, handle);
}

int getsetlength_(int32_t *heap, EngineWorkArea *wa, int s) {
  if (!valid_set(wa, s)) return 0;
  EngineHeapLock lock;
  return TvrStore{heap, wa}.sf(&SetTable::member_count, s);
}

int getattrindex_(int32_t *heap, EngineWorkArea *wa, const char *attr) {
  if (wa->attr_names.count <= 0) return 0;
  int e = find_name_hash_(heap, wa, wa->attr_names, attr, name_length(attr));
  return e > 0 ? e : 0;
}

int getattrset_(int32_t *heap, EngineWorkArea *wa, const char *attr) {
  int a = getattrindex_(heap, wa, attr);
  if (a <= 0 || wa->attr_set_block <= 0) return 0;
  EngineHeapLock lock;
  return TvrStore{heap, wa}.get(wa->attr_set_block, a);
}

int cleannames_(int32_t *heap, EngineWorkArea *wa, int &handle, int &length) {
  EngineHeapLock lock;
  int fresh = 0, count = std::max(length, 1), status = 0;
  setblk_(1, count, heap, wa, fresh, status);
  if (status != 0 || fresh <= 0) {
    rlsblk_(wa, fresh);
    return 1;
  }
  const char *src = reinterpret_cast<const char *>(tvr_block(heap, wa, handle));
  char *dst = reinterpret_cast<char *>(tvr_block(heap, wa, fresh));
  int kept = 0;
  for (int i = 0; i < length; ++i) {
    char c = src[i];
    if (c == ' ' || c == '(' || c == ')') continue;
    dst[kept++] = c == ',' ? '\0' : c;
  }
  rlsblk_(wa, handle);
  count = kept;
  setblk_(1, count, heap, wa, fresh, status);
  handle = fresh;
  length = kept;
  return 0;
}

void dispname_(EngineWorkArea *wa, const char *text, int n) {
  int w = wa->settings.LINLEN;
  std::string line(size_t(std::max(w - n - 10, 0)), ' ');
  int shown = std::max(0, std::min(n, w - 10));
  line.append(text + (n - shown), size_t(shown));
  line.append(10, ' ');
  lprint_(wa, wa->output_stream, line.c_str(), int(line.size()));
}
