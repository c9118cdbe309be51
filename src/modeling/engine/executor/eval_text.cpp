// Texts in the evaluator: literals, member names, object names, formatted
// values and line feeds; joining, repeating and comparing texts; and the
// output item list that @WRITE and @WRITEFOR fill for the output functions.
// Every text lives in a character block of the heap that the evaluation
// releases when it ends.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "modeling/engine/engine.h"
#include "modeling/engine/executor/eval_frame.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

char upper_(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

int heapstringlength_(int32_t *heap, EngineWorkArea *wa, int block) {
  if (block <= 0) return 0;
  const char *t = reinterpret_cast<const char *>(tvr_block(heap, wa, block));
  int64_t room = wa->blk_length[block] * 4;
  int64_t n = 0;
  while (n < room && t[n]) ++n;
  return int(std::min<int64_t>(n, kTvrMaxInt));
}

int hstrcmpw_(int32_t *heap, EngineWorkArea *wa, int first, int second) {
  const char *a = reinterpret_cast<const char *>(tvr_block(heap, wa, first));
  const char *b = reinterpret_cast<const char *>(tvr_block(heap, wa, second));
  for (int64_t i = 0;; ++i) {
    char x = a[i], y = b[i];
    if (x == '\0') return y == '\0' ? 0 : -1;
    if (y == '\0') return 1;
    if (x == '*' || y == '*') return 0;
    if (x == '%' || y == '%') continue;
    x = upper_(x);
    y = upper_(y);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
  }
}

// The format text of a template: "%" and at most 30 body characters.
void format_template_text(const char *t, char *out) {
  char head[33] = {};
  std::strncpy(head, t, 32);
  const char *b = head;
  while (*b == ' ') ++b;
  if (*b == '%') ++b;
  else b = head;
  out[0] = '%';
  std::strncpy(out + 1, b, 30);
  out[31] = '\0';
  // The conversion letter is read in either case.
  size_t n = std::strlen(out);
  if (n > 1 && out[n - 1] == 'F') out[n - 1] = 'f';
  if (n > 1 && out[n - 1] == 'S') out[n - 1] = 's';
}

namespace {

template <typename T>
bool grow(T *&block, int64_t &capacity, int64_t needed) {
  if (needed <= capacity) return true;
  int64_t n = std::max<int64_t>(needed, 256);
  void *q = std::realloc(block, size_t(n) * sizeof(T));
  if (!q) return false;
  block = static_cast<T *>(q);
  capacity = n;
  return true;
}

}  // namespace

namespace {

// Resizes a text block in place; false when it cannot keep its handle.
bool resize_block(int32_t *heap, EngineWorkArea *wa, int handle, int64_t characters) {
  if (characters > int64_t(kTvrMaxInt) || characters < 1) return false;
  int count = int(characters), st = 0, h = handle;
  setblk_(1, count, heap, wa, h, st);
  return st == 0 && h == handle;
}

char *block_chars(int32_t *heap, EngineWorkArea *wa, int handle) {
  return reinterpret_cast<char *>(tvr_block(heap, wa, handle));
}

}  // namespace

bool tvr_join_text_blocks(int32_t *heap, EngineWorkArea *wa, int x, int64_t m, int y, int64_t n) {
  if (!resize_block(heap, wa, x, m + n + 1)) return false;
  char *a = block_chars(heap, wa, x);
  const char *b = block_chars(heap, wa, y);
  std::memcpy(a + m, b, size_t(n));
  a[m + n] = '\0';
  if (!resize_block(heap, wa, y, 1)) return false;
  block_chars(heap, wa, y)[0] = '\0';
  return true;
}

bool tvr_repeat_text_block(int32_t *heap, EngineWorkArea *wa, int y, double count, int64_t &length) {
  double kx = std::trunc(count);
  int64_t L = heapstringlength_(heap, wa, y);
  int64_t k = kx < 0 || std::isnan(kx) ? 0 : (kx > double(kTvrMaxInt) ? int64_t(kTvrMaxInt) + 1 : int64_t(kx));
  // Sized in 64 bits: a result beyond the heap's largest block is refused.
  int64_t total = k * L + 1;
  if (L > 0 && (k > int64_t(kTvrMaxInt) || total > int64_t(kTvrMaxInt) || total > wa->free_words * 4)) return false;
  if (total > L + 1 && !resize_block(heap, wa, y, total)) return false;
  char *t = block_chars(heap, wa, y);
  for (int64_t j = 2; j <= k; ++j) std::memcpy(t + (j - 1) * L, t, size_t(L));
  t[k * L] = '\0';
  length = k * L;
  return true;
}

bool EvalFrame::join_texts() {
  EvalStackEntry &x = s[depth - 1];
  EvalStackEntry &y = s[depth];
  if (merge(2)) return true;
  int64_t m = int64_t(x.value), n = int64_t(y.value);
  bool ok = tvr_join_text_blocks(heap, wa, x.ref, m, y.ref, n);
  refresh();
  if (!ok) return fail(kEvalMemory), false;
  x.value = double(m + n);
  --depth;
  return true;
}

bool EvalFrame::repeat_text() {
  EvalStackEntry &x = s[depth - 1];
  EvalStackEntry &y = s[depth];
  if (merge(2)) return true;
  int64_t length = 0;
  bool ok = tvr_repeat_text_block(heap, wa, y.ref, x.value, length);
  refresh();
  if (!ok) return fail(kEvalMemory), false;
  int handle = y.ref;
  --depth;
  s[depth] = EvalStackEntry{double(length), kindText, handle, 0};
  return true;
}

bool EvalFrame::write_items() {
  EvalOutputList *out = report.output;
  EvalOutputList scratch{};
  if (!out) out = &scratch;
  int moved = 0;
  for (int i = 1; i <= depth; ++i) {
    EvalStackEntry &e = s[i];
    if (out->itemCount >= out->itemCapacity) {
      int64_t cap = std::max<int64_t>(2 * int64_t(out->itemCount), 256), c1 = out->itemCapacity, c2 = c1;
      if (!grow(out->itemKinds, c1, cap) || !grow(out->itemPositions, c2, cap)) return fail(kEvalMemory), false;
      out->itemCapacity = int(cap);
    }
    if (!pending.empty() && e.pendingError > 0) {
      // The error is reported: its entry ends on top.
      s[1] = e;
      depth = 1;
      finished = true;
      return false;
    }
    int item = out->itemCount++;
    if (e.kind == kindText) {
      int64_t len = heapstringlength_(heap, wa, e.ref);
      int64_t need = out->textLength + len + 2;
      if (need >= out->textCapacity) {
        int64_t cap = out->textCapacity;
        if (!grow(out->text, cap, std::max<int64_t>(2 * need + 2, 256))) return fail(kEvalMemory), false;
        out->textCapacity = cap;
      }
      out->itemKinds[item] = 1;
      out->itemPositions[item] = out->textLength + 1;
      std::memcpy(out->text + out->textLength, text_chars(e.ref), size_t(len));
      out->text[out->textLength + len] = '\0';
      out->textLength = ((out->textLength + len + 1 + 3) / 4) * 4;
    } else {
      if (out->numberCount >= out->numberCapacity) {
        int64_t cap = out->numberCapacity;
        if (!grow(out->numbers, cap, std::max<int64_t>(2 * int64_t(out->numberCount) + 2, 256)))
          return fail(kEvalMemory), false;
        out->numberCapacity = int(cap);
      }
      out->numbers[out->numberCount] = e.value;
      out->itemKinds[item] = 0;
      out->itemPositions[item] = ++out->numberCount;
    }
    ++moved;
  }
  out->lastCount = moved;
  depth = 0;
  release_all_texts();
  return true;
}

bool EvalFrame::format() {
  if (!need(2)) return false;
  EvalStackEntry &a = s[depth - 1];
  EvalStackEntry &b = s[depth];
  bool at = a.kind == kindText, bt = b.kind == kindText;
  if (!at && !bt) return fail(kEvalFormat), false;
  bool textMode = at && bt;
  EvalStackEntry *value = nullptr, *tmpl = nullptr;
  if (textMode) {
    value = &a;
    tmpl = &b;
  } else {
    tmpl = at ? &a : &b;
    value = at ? &b : &a;
  }
  char f[40];
  for (int attempt = 0;; ++attempt) {
    if (!pending.empty() && tmpl->pendingError > 0) return fail(kEvalFormat), false;
    format_template_text(text_chars(tmpl->ref), f);
    if (formatok_(f, !textMode)) break;
    if (!textMode || attempt > 0) return fail(kEvalFormat), false;
    std::swap(value, tmpl);
  }
  char out[1024];
  int n = 0;
  if (textMode) {
    char v[801] = {};
    std::strncpy(v, text_chars(value->ref), 800);
    n = _SPRINTFS(out, int(sizeof out), f, v);
  } else {
    // The checked printers refuse a format that holds no conversion of the
    // value's kind (the format check accepts one that ends early).
    n = _SPRINTFD(out, int(sizeof out), f, value->value);
  }
  n = std::clamp(n, 0, int(sizeof out) - 1);
  int tmplHandle = tmpl->ref, valueHandle = textMode ? value->ref : 0;
  int carried = pending.empty() ? 0 : value->pendingError;
  depth -= 1;
  release_text(tmplHandle);
  if (valueHandle) release_text(valueHandle);
  int h = new_text(out, n);
  if (!h) return false;
  s[depth] = EvalStackEntry{double(n), kindText, h, 0};
  if (carried > 0) {
    s[depth].pendingError = carried;
    s[depth].kind = kindPendingError;
  }
  return true;
}

bool EvalFrame::text_opcode(int c) {
  switch (c) {
    case 13: {  // PUSH STR
      int n = std::max(word(p + 1), 0);
      int words = (n + 3) / 4;
      if (depth >= kEvalStackLimit) return stack_overflow(), false;
      std::vector<char> chars(size_t(words) * 4 + 1);
      for (int i = 0; i < words; ++i) {
        int32_t w = word(p + 2 + i);
        std::memcpy(chars.data() + 4 * i, &w, 4);
      }
      p += 2 + words;
      int h = new_text(chars.data(), n);
      if (!h) return false;
      s[++depth] = EvalStackEntry{double(n), kindText, h, 0};
      return true;
    }
    case 15: {  // PUSHSETN
      int set = word(p + 1);
      p += 2;
      if (set < 1 || set > wa->set_count) return invalid_code(c), false;
      bool built = ensure_set(set);
      int d = std::max(numberofdindices_(heap, wa, set), 1);
      if (!need(d)) return false;
      int b = depth - d + 1;
      if (!built) return set_not_built(b, set);
      double vals[kTvrMaxDim];
      int kinds[kTvrMaxDim];
      if (int carried = take_entries(b, d, vals, kinds)) return carry(b, carried), true;
      if (textCount >= kEvalTextLimitCount) {
        report.errorIntArgs[0] = pc;
        return fail(kEvalTextLimit), false;
      }
      int handle = 0, length = 0;
      int code = printsetmembername_(heap, wa, set, vals, kinds, d, 0, handle, length);
      refresh();
      if (code == 0 && handle > 0) {
        texts[textCount++] = handle;
        s[b] = EvalStackEntry{double(length), kindText, handle, 0};
        return true;
      }
      if (handle > 0) rlsblk_(wa, handle);
      if (code == 1) return fail(kEvalMemory), false;
      if (code == 2 || code == 3) {
        report.errorIntArgs[0] = set;
        set_number(s[b], 0);
        return record(s[b], kEvalMemberName);
      }
      set_number(s[b], 0);
      return true;
    }
    case 14:
    case 94:
      p += 2;
      return write_items();
    case 89:
      p += 1;
      return format();
    case 90: {  // STRLEN
      if (!need(1)) return false;
      p += 1;
      EvalStackEntry &e = s[depth];
      if (e.kind != kindText) return fail(kEvalTextExpected), false;
      e.kind = kindNumber;
      e.ref = -1;
      return true;
    }
    case 91: {  // NEWLINE
      if (!need(1)) return false;
      p += 1;
      EvalStackEntry &e = s[depth];
      if (e.kind == kindText) return fail(kEvalNumberExpected), false;
      double v = std::trunc(e.value);
      int n = v < 1 || std::isnan(v) ? 0 : (v > 256 ? 256 : int(v));
      char lf[256];
      std::memset(lf, '\n', sizeof lf);
      int h = new_text(lf, n);
      if (!h) return false;
      s[depth] = EvalStackEntry{double(n), kindText, h, 0};
      return true;
    }
    case 93: {  // NAME
      if (!need(1)) return false;
      p += 1;
      EvalStackEntry &e = s[depth];
      if (e.kind != kindVariableRef && e.kind != kindRowRef) {
        if (!pending.empty() && e.pendingError > 0) return true;
        report.errorIntArgs[0] = 4;
        return record(e, kEvalReference);
      }
      char name[400];
      int len = 399;
      if (e.kind == kindVariableRef)
        vdx2nh_(heap, wa, e.ref, name, len);
      else
        rdx2nh_(heap, wa, e.ref, name, len);
      len = std::clamp(len, 0, 399);
      while (len > 0 && (name[len - 1] == ' ' || name[len - 1] == '\0')) --len;
      int h = new_text(name, len);
      if (!h) return false;
      s[depth] = EvalStackEntry{double(len), kindText, h, 0};
      return true;
    }
    default:
      invalid_code(c);
      return false;
  }
}
