// Texts and console output of the statement executor: @WRITE and
// @WRITEFOR print the entries of their statement straight to the current
// output unit, @FORMAT, @NEWLINE and @NAME make new texts, @STRLEN measures
// one. Line breaks come only from texts that hold line feeds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/exec_frame.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

enum : int { kCodeWriteFor = 14, kCodeFormat = 89, kCodeStrlen = 90, kCodeNewline = 91, kCodeName = 93, kCodeWrite = 94 };

constexpr int kPrintPiece = 799;  // characters printed at once
constexpr int kNameRoom = 399;

// The console line width in force while a write prints: set on entry and
// put back however the write ends.
struct LineWidth {
  EngineWorkArea *wa;
  int saved;
  LineWidth(EngineWorkArea *w, int width) : wa(w), saved(w->settings.LINLEN) { w->settings.LINLEN = width; }
  ~LineWidth() { wa->settings.LINLEN = saved; }
  LineWidth(const LineWidth &) = delete;
  LineWidth &operator=(const LineWidth &) = delete;
};

}  // namespace

ExecStep ExecFrame::output(int c) {
  switch (c) {
    case kCodeWrite:
    case kCodeWriteFor:
      return write_items(c);
    case kCodeFormat:
      return format_text();
    case kCodeStrlen: {
      if (depth < 1) return fail(kExecUnsupportedCode);
      EvalStackEntry &e = s[depth];
      double n = 0;
      if (e.kind == kindText) {
        n = heapstringlength_(heap, wa, e.ref);
      } else {
        char buf[40];
        _DOUBLE2TXT(e.value, buf);
        n = double(std::strlen(buf));
      }
      e = EvalStackEntry{n, kindNumber, -1, 0};
      return ExecStep::Continue;
    }
    case kCodeNewline:
      return new_line();
    case kCodeName:
      return name_text();
    default:
      return ExecStep::NoBranch;
  }
}

ExecStep ExecFrame::write_items(int) {
  ++p;  // the item count: the statement's entries are printed instead
  const int n = local_stack_size();
  LineWidth width(wa, 800);
  std::FILE *unit = wa->output_stream;
  for (int k = stackBase + 1; k <= depth; ++k) {
    const EvalStackEntry &e = s[k];
    if (e.pendingError > 0 && pendingCount > 0) return raise_pending(k);
    if (e.kind == kindOmittedArg) continue;
    if (e.kind == kindText) {
      // Every character of the text is printed, trailing blanks included,
      // in pieces that fit the print buffer.
      const int length = heapstringlength_(heap, wa, e.ref);
      const char *t = text_chars(e.ref);
      for (int at = 0; at < length; at += kPrintPiece)
        tvr_print_chars(wa, unit, t + at, std::min(kPrintPiece, length - at));
      continue;
    }
    char buf[40];
    _DOUBLE2TXT(e.value, buf);
    tvr_print_chars(wa, unit, buf, int(std::strlen(buf)));
  }
  wa->eval_output.lastCount = n;
  depth = stackBase;
  release_texts();
  if (wa->settings.OROUTE > 0) printb_();
  if (unit) std::fflush(unit);
  return ExecStep::Continue;
}

ExecStep ExecFrame::format_text() {
  if (depth < 2) return fail(kExecUnsupportedCode);
  EvalStackEntry &a = s[depth - 1];
  EvalStackEntry &b = s[depth];
  const bool at = a.kind == kindText, bt = b.kind == kindText;
  const bool textMode = at && bt;
  EvalStackEntry *value = textMode ? &a : (at ? &b : &a);
  EvalStackEntry *tmpl = textMode ? &b : (at ? &a : &b);
  char f[40] = {};
  bool usable = at || bt;
  for (int attempt = 0; usable; ++attempt) {
    format_template_text(text_chars(tmpl->ref), f);
    if (formatok_(f, !textMode)) break;
    if (!textMode || attempt > 0) usable = false;
    else std::swap(value, tmpl);
  }
  if (!usable) {
    --depth;
    s[depth].ref = 0;
    err.intArgs[0] = 0;
    return defer_or_fail(s[depth], kExecFormat);
  }
  if (value->kind == kindPendingError) {
    EvalStackEntry carried = *value;
    --depth;
    s[depth].kind = carried.kind;
    s[depth].pendingError = carried.pendingError;
    return ExecStep::Continue;
  }
  char out[1024];
  int n = 0;
  if (textMode) {
    char v[800] = {};
    std::strncpy(v, text_chars(value->ref), sizeof v - 1);
    n = _SPRINTFS(out, int(sizeof out), f, v);
  } else {
    n = _SPRINTFD(out, int(sizeof out), f, value->value);
  }
  if (n < 0) n = 0;
  out[std::min(n, int(sizeof out) - 1)] = '\0';
  n = int(std::strlen(out));
  const int tmplHandle = tmpl->ref, valueHandle = textMode ? value->ref : 0;
  --depth;
  release_newest(tmplHandle);
  if (valueHandle) release_newest(valueHandle);
  int h = new_text(out, n);
  if (!h) return ExecStep::End;
  s[depth] = EvalStackEntry{double(n), kindText, h, 0};
  return ExecStep::Continue;
}

ExecStep ExecFrame::new_line() {
  if (depth < 1) return fail(kExecUnsupportedCode);
  EvalStackEntry &e = s[depth];
  if (e.kind != kindNumber) return fail(kExecNumberExpected);
  int n = 0;
  if (e.value > 256) n = 256;
  else if (e.value >= 1) n = int(std::trunc(e.value));
  char feeds[257];
  std::memset(feeds, '\n', size_t(n));
  int h = new_text(feeds, n);
  if (!h) return ExecStep::End;
  s[depth] = EvalStackEntry{double(n), kindText, h, 0};
  return ExecStep::Continue;
}

ExecStep ExecFrame::name_text() {
  if (depth < 1) return fail(kExecUnsupportedCode);
  EvalStackEntry &e = s[depth];
  char name[kNameRoom + 1];
  int length = kNameRoom;
  if (e.kind == kindVariableRef) {
    vdx2nh_(heap, wa, e.ref, name, length);
  } else if (e.kind == kindRowRef) {
    rdx2nh_(heap, wa, e.ref, name, length);
  } else {
    e.ref = 0;
    err.intArgs[0] = 4;
    return defer_or_fail(e, kExecReferenceExpected);
  }
  length = std::clamp(length, 0, kNameRoom);
  while (length > 0 && name[length - 1] == ' ') --length;
  int h = new_text(name, length);
  if (!h) return ExecStep::End;
  s[depth] = EvalStackEntry{double(length), kindText, h, 0};
  return ExecStep::Continue;
}
