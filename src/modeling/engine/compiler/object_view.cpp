// The object view and the model outline: lists of display objects (type
// code, tree level, text) that describe a compiled model as a tree for a
// host. The object view is built in one pass after a solve; the outline
// would be filled while compiling, but nothing records into it here.
#include <algorithm>
#include <cstring>
#include <string>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

int textUsed(int32_t *heap, EngineWorkArea *wa, const ObjectList &l) {
  return l.count > 0 ? tvr_block(heap, wa, l.endBlock)[l.count - 1] : 0;
}

// Room for length more characters of text; false when the block cannot grow.
bool text_room(int32_t *heap, EngineWorkArea *wa, ObjectList &l, int used, int length) {
  if (used + length <= l.textCapacity) return true;
  int cap = 2 * (used + length) + 1024, status = 0;
  setblk_(1, cap, heap, wa, l.textBlock, status);
  if (status) return false;
  l.textCapacity = cap;
  return true;
}

int add(int32_t *heap, EngineWorkArea *wa, ObjectList &l, bool third, int type, int level, int thirdValue,
        const char *text, int length) {
  if (length < 0) length = 0;
  if (l.count + 1 > l.capacity) {
    int cap = 2 * l.capacity + 64;
    for (int *h : {&l.typeBlock, &l.levelBlock, &l.endBlock, &l.thirdBlock}) {
      if (h == &l.thirdBlock && !third) continue;
      int n = cap, status = 0;
      setblk_(2, n, heap, wa, *h, status);
      if (status) return 1;
    }
    l.capacity = cap;
  }
  int used = textUsed(heap, wa, l);
  if (!text_room(heap, wa, l, used, length)) return 1;
  std::memcpy(reinterpret_cast<char *>(tvr_block(heap, wa, l.textBlock)) + used, text, size_t(length));
  ++l.count;
  tvr_block(heap, wa, l.typeBlock)[l.count - 1] = type;
  tvr_block(heap, wa, l.levelBlock)[l.count - 1] = level;
  tvr_block(heap, wa, l.endBlock)[l.count - 1] = used + length;
  if (third) tvr_block(heap, wa, l.thirdBlock)[l.count - 1] = thirdValue;
  if (level == 1) l.lastHeading = type;
  return 0;
}

void get(int32_t *heap, EngineWorkArea *wa, const ObjectList &l, int index, int &type, int &level, int *third,
         char *text) {
  if (index < 1 || index > l.count) {
    type = level = -1;
    if (third) *third = -1;
    text[0] = 0;
    return;
  }
  type = tvr_block(heap, wa, l.typeBlock)[index - 1];
  level = tvr_block(heap, wa, l.levelBlock)[index - 1];
  if (third) *third = tvr_block(heap, wa, l.thirdBlock)[index - 1];
  int end = tvr_block(heap, wa, l.endBlock)[index - 1];
  int start = index > 1 ? tvr_block(heap, wa, l.endBlock)[index - 2] : 0;
  int n = std::min(end - start, 255);
  std::memcpy(text, reinterpret_cast<const char *>(tvr_block(heap, wa, l.textBlock)) + start, size_t(n));
  text[n] = 0;
}

void trim(int32_t *heap, EngineWorkArea *wa, ObjectList &l, bool third) {
  if (l.count <= 0) return;
  int used = std::max(1, textUsed(heap, wa, l)), status = 0;
  setblk_(1, used, heap, wa, l.textBlock, status);
  if (!status) l.textCapacity = used;
  for (int *h : {&l.typeBlock, &l.levelBlock, &l.endBlock, &l.thirdBlock}) {
    if (h == &l.thirdBlock && !third) continue;
    int n = l.count;
    setblk_(2, n, heap, wa, *h, status);
  }
  l.capacity = l.count;
}

void release(EngineWorkArea *wa, ObjectList &l) {
  for (int *h : {&l.typeBlock, &l.levelBlock, &l.endBlock, &l.thirdBlock, &l.textBlock}) rlsblk_(wa, *h);
  l.count = l.capacity = l.textCapacity = 0;
}

std::string name_of(int32_t *heap, EngineWorkArea *wa, const NameHashTable &t, int k) {
  char text[kTvrNameLength + 1];
  int len = 0;
  EngineHeapLock lock;
  getnam2_(reinterpret_cast<const char *>(tvr_block(heap, wa, t.names)), k, kTvrNameLength, text, len);
  return std::string(text, size_t(len));
}

}  // namespace

int addobjtoobjvw_(int32_t *heap, EngineWorkArea *wa, int type, int level, const char *text, int length) {
  return add(heap, wa, wa->compile.objectView, false, type, level, 0, text, length);
}

int getobjvwcount_(EngineWorkArea *wa) { return wa->compile.objectView.count; }

void getobjvwobj_(int32_t *heap, EngineWorkArea *wa, int index, int &type, int &level, char *text) {
  get(heap, wa, wa->compile.objectView, index, type, level, nullptr, text);
}

void trimobjvwmem_(int32_t *heap, EngineWorkArea *wa) { trim(heap, wa, wa->compile.objectView, false); }

void deleteobjvw_(int32_t *, EngineWorkArea *wa) { release(wa, wa->compile.objectView); }

int buildobjvw_(int32_t *heap, EngineWorkArea *wa) {
  deleteobjvw_(heap, wa);
  auto put = [&](int type, int level, const std::string &t) {
    return addobjtoobjvw_(heap, wa, type, level, t.data(), int(t.size())) == 0;
  };
  std::string title;
  gettitle_(heap, wa, title);
  if (!put(0, 0, title.empty() ? "MODEL:" : "MODEL " + title + ":")) return 1;
  TvrStore st{heap, wa};
  if (wa->set_count > 0) {
    if (!put(1, 1, "SETS:")) return 1;
    for (int s = 1; s <= wa->set_count; ++s) {
      std::string t = name_of(heap, wa, wa->set_names, s);
      int a = st.sf(&SetTable::parent_start, s), b = st.sf(&SetTable::parent_start, s + 1);
      if (b > a) {
        // The parents that fit in 253 characters.
        t += "( ";
        for (int i = a; i < b; ++i) {
          std::string piece = name_of(heap, wa, wa->set_names, st.get(wa->sets.parent_list, i)) + (i + 1 < b ? ", " : ")");
          if (t.size() + piece.size() > 253) break;
          t += piece;
        }
      }
      if (!put(6, 2, t)) return 1;
      for (int k = st.sf(&SetTable::attr_start, s); k < st.sf(&SetTable::attr_start, s + 1); ++k)
        if (!put(7, 3, name_of(heap, wa, wa->attr_names, k))) return 1;
    }
  }
  if (!put(17, 1, "ROWS:")) return 1;
  for (int r = 1; r <= wa->row_names.count; ++r)
    if (!put(12, 2, name_of(heap, wa, wa->row_names, r))) return 1;
  bool heading = false;
  for (int r = 1; r <= wa->row_count && wa->row_int_block[0] > 0; ++r) {
    if (st.get(wa->row_int_block[0], r) > 0) continue;
    if (!heading && !put(13, 2, "<UNNAMED ROWS>")) return 1;
    heading = true;
    if (!put(12, 3, std::to_string(r))) return 1;
  }
  if (wa->scalar_names.count > 0) {
    if (!put(16, 1, "SCALARS:")) return 1;
    for (int v = 1; v <= wa->scalar_names.count; ++v)
      if (!put(10, 2, name_of(heap, wa, wa->scalar_names, v))) return 1;
  }
  return 0;
}

int addobjtooutline_(int32_t *, EngineWorkArea *, int, int, int, const char *, int) { return 0; }

int appendtolastoutlineobject_(int32_t *heap, EngineWorkArea *wa, const char *text, int length) {
  ObjectList &l = wa->compile.outline;
  // Appending needs an object to append to.
  if (l.count <= 0 || length <= 0) return l.count <= 0 ? 1 : 0;
  int used = textUsed(heap, wa, l);
  if (!text_room(heap, wa, l, used, length)) return 1;
  std::memcpy(reinterpret_cast<char *>(tvr_block(heap, wa, l.textBlock)) + used, text, size_t(length));
  tvr_block(heap, wa, l.endBlock)[l.count - 1] = used + length;
  return 0;
}

int getoutlobjcount_(EngineWorkArea *wa) { return wa->compile.outline.count; }

void getoutlobj_(int32_t *heap, EngineWorkArea *wa, int index, int &type, int &level, int &third, char *text) {
  get(heap, wa, wa->compile.outline, index, type, level, &third, text);
}

void trimoutlinemem_(int32_t *heap, EngineWorkArea *wa) { trim(heap, wa, wa->compile.outline, true); }

void deleteoutline_(int32_t *, EngineWorkArea *wa) {
  release(wa, wa->compile.outline);
  wa->compile.outline.lastHeading = -1;
}
