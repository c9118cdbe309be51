// Source reader of the model compiler: fills the line buffer of the work area
// from the model text with comments removed (each replaced by one blank), a
// line marker (NUL, the line number in four bytes, NUL, then a blank) at the
// start of every source line, and the sections of @FILE( files read in place
// of their reference. Sections of an include file are separated by "~"; the
// next reference to the same file resumes after the separator.
#include <cstdio>
#include <cstring>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"

namespace {

constexpr int kRefillAt = kCmpFileLine + 9;

const char *text_chars(int32_t *heap, const EngineWorkArea *wa) {
  return reinterpret_cast<const char *>(tvr_block(heap, wa, wa->model_text_block));
}

int line_start(int32_t *heap, const EngineWorkArea *wa, int k) {
  return tvr_block(heap, wa, wa->model_text_line_block)[k - 1];
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

struct Appender {
  CompileState &cs;
  void put(char c) { cs.buffer[++cs.bufferLength] = c; }
  void marker(int line) {
    put(0);
    char b[4];
    i2put_(line, b);
    for (char x : b) put(x);
    put(0);
    put(' ');
  }
};

// Next model-text character from the cursor, with the comment rule and quote
// tracking; skipped tells that a comment was passed. 0 at the end.
bool model_char(int32_t *heap, EngineWorkArea *wa, char &c, bool &skipped) {
  CompileState &cs = wa->compile;
  const char *t = text_chars(heap, wa);
  bool native = wa->model_syntax == 1;
  skipped = false;
  while (cs.MODPTR < cs.textEnd) {
    c = t[cs.MODPTR++];
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    if (native) {
      if (c == '!') {
        // To the end of the current source line.
        while (cs.readerLine < wa->model_text_line_count && line_start(heap, wa, cs.readerLine + 1) <= cs.MODPTR)
          ++cs.readerLine;
        int end = line_start(heap, wa, cs.readerLine + 1) - 1;
        if (end > cs.MODPTR) cs.MODPTR = end;
        skipped = true;
        continue;
      }
      return true;
    }
    if (cs.quoteState) {
      if (c == cs.quoteState) cs.quoteState = 0;
      return true;
    }
    if (c == '\'' || c == '"') {
      cs.quoteState = c;
      return true;
    }
    if (c == '!') {
      while (cs.MODPTR < cs.textEnd && t[cs.MODPTR] != ';') ++cs.MODPTR;
      if (cs.MODPTR < cs.textEnd) ++cs.MODPTR;
      skipped = true;
      continue;
    }
    return true;
  }
  return false;
}

// The model-text line that holds position p (1-based); advances readerLine.
bool advance_line(int32_t *heap, EngineWorkArea *wa, int p) {
  CompileState &cs = wa->compile;
  bool moved = false;
  while (cs.readerLine < wa->model_text_line_count && line_start(heap, wa, cs.readerLine + 1) <= p) {
    ++cs.readerLine;
    moved = true;
  }
  return moved;
}

void release_slot(EngineWorkArea *wa, int k) {
  CompileState &cs = wa->compile;
  if (cs.includeFile[k]) std::fclose(static_cast<std::FILE *>(cs.includeFile[k]));
  cs.includeFile[k] = nullptr;
  rlsblk_(wa, cs.includeLineBlock[k]);
  cs.includeName[k][0] = 0;
  cs.includeLineLength[k] = cs.includeLinePos[k] = cs.includeInComment[k] = 0;
  if (cs.includeSlot == k) cs.includeSlot = 0;
}

// Reads the next line of slot k into its line block; false at the end of the
// file, err 4 on a read error, 2 when the line cannot be stored.
bool read_file_line(int32_t *heap, EngineWorkArea *wa, int k, int &err) {
  CompileState &cs = wa->compile;
  std::FILE *f = static_cast<std::FILE *>(cs.includeFile[k]);
  std::string line;
  char chunk[kCmpFileLine + 2];
  bool any = false;
  // A line longer than the chunk is read whole, so no blank ever splits a token.
  while (std::fgets(chunk, sizeof chunk, f)) {
    any = true;
    size_t n = std::strlen(chunk);
    line.append(chunk, n);
    if (n > 0 && chunk[n - 1] == '\n') break;
  }
  if (!any) {
    if (std::ferror(f)) err = 4;
    return false;
  }
  line.push_back(' ');
  for (char &c : line)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  int n = int(line.size()), status = 0;
  setblk_(1, n, heap, wa, cs.includeLineBlock[k], status);
  if (status != 0) {
    err = 2;
    return false;
  }
  std::memcpy(tvr_block(heap, wa, cs.includeLineBlock[k]), line.data(), line.size());
  cs.includeLineLength[k] = int(line.size());
  cs.includeLinePos[k] = 0;
  return true;
}

// Next non-blank character of the current include file, comments skipped;
// 0 at the end of the file. sep tells that blanks, comments or lines passed.
int file_char(int32_t *heap, EngineWorkArea *wa, char &c, bool &sep, int &err) {
  CompileState &cs = wa->compile;
  int k = cs.includeSlot;
  sep = false;
  for (;;) {
    if (cs.includeLinePos[k] >= cs.includeLineLength[k]) {
      if (!read_file_line(heap, wa, k, err)) return err ? -1 : 0;
      sep = true;
    }
    const char *line = reinterpret_cast<const char *>(tvr_block(heap, wa, cs.includeLineBlock[k]));
    c = line[cs.includeLinePos[k]++];
    if (cs.includeInComment[k]) {
      if (c == ';') cs.includeInComment[k] = 0;
      continue;
    }
    if (c == ' ') {
      sep = true;
      continue;
    }
    if (c == '!') {
      cs.includeInComment[k] = 1;
      sep = true;
      continue;
    }
    return 1;
  }
}

// Handles "@FILE(" at the model-text cursor (just after "@"): true when it
// was a reference (the slot is then current), false to deliver "@" as is.
bool include_test(int32_t *heap, EngineWorkArea *wa, int &err) {
  CompileState &cs = wa->compile;
  const char *t = text_chars(heap, wa);
  int p = cs.MODPTR;
  const char *want = "FILE(";
  for (int i = 0; i < 5; ++i) {
    while (p < cs.textEnd && t[p] == ' ') ++p;
    if (p >= cs.textEnd || upper(t[p]) != want[i]) return false;
    ++p;
  }
  ++cs.volatileReferenceCount;
  while (p < cs.textEnd && t[p] == ' ') ++p;
  char name[kCmpIncludeName + 2];
  int n = 0;
  bool bad = false;
  if (p < cs.textEnd && (t[p] == '\'' || t[p] == '"')) {
    char q = t[p++];
    while (p < cs.textEnd && t[p] != q && t[p] != ')') {
      if (n <= kCmpIncludeName) name[n] = t[p];
      ++n;
      ++p;
    }
    if (p < cs.textEnd && t[p] == q) ++p;
    while (p < cs.textEnd && t[p] == ' ') ++p;
    if (p >= cs.textEnd || t[p] != ')') bad = true;
  } else {
    while (p < cs.textEnd && t[p] != ')') {
      if (n <= kCmpIncludeName) name[n] = t[p];
      ++n;
      ++p;
    }
    if (p >= cs.textEnd) bad = true;
  }
  if (n > kCmpIncludeName - 1) bad = true;
  name[n > kCmpIncludeName ? kCmpIncludeName : n] = 0;
  std::snprintf(cs.errorFileName, sizeof cs.errorFileName, "%s", name);
  if (bad) {
    err = 1;
    return true;
  }
  cs.MODPTR = p + 1;  // past ")"
  for (int k = 1; k <= kCmpIncludeSlots; ++k)
    if (cs.includeFile[k] && std::strcmp(cs.includeName[k], name) == 0) {
      cs.includeSlot = k;
      return true;
    }
  int slot = 0;
  for (int k = 1; k <= kCmpIncludeSlots && !slot; ++k)
    if (!cs.includeFile[k]) slot = k;
  if (!slot) {
    err = 2;
    return true;
  }
  std::FILE *f = std::fopen(name, "rb");
  if (!f) {
    err = 3;
    return true;
  }
  cs.includeFile[slot] = f;
  std::memcpy(cs.includeName[slot], name, size_t(n) + 1);
  cs.includeLineLength[slot] = cs.includeLinePos[slot] = cs.includeInComment[slot] = 0;
  cs.includeSlot = slot;
  return true;
}

// Appends the next piece of the character stream; false at the end of the
// text or on an error.
bool stream_piece(int32_t *heap, EngineWorkArea *wa, int &err) {
  CompileState &cs = wa->compile;
  Appender out{cs};
  while (cs.includeSlot > 0) {
    char c;
    bool sep;
    int r = file_char(heap, wa, c, sep, err);
    if (r < 0) return false;
    if (r == 0) {
      release_slot(wa, cs.includeSlot);
      out.put(' ');
      break;
    }
    if (c == '~') {
      // The section ends; the rest of the line stays for the next reference.
      cs.includeSlot = 0;
      out.put(' ');
      break;
    }
    if (sep) out.put(' ');
    out.put(c);
    return true;
  }
  char c;
  bool skipped;
  if (!model_char(heap, wa, c, skipped)) return false;
  if (skipped) out.put(' ');
  if (advance_line(heap, wa, cs.MODPTR)) out.marker(cs.readerLine);
  if (c == '@' && cs.includeSwitch >= 0 && !cs.quoteState) {
    if (include_test(heap, wa, err)) {
      if (err) return false;
      out.put(' ');
      return true;
    }
  }
  out.put(c);
  return true;
}

}  // namespace

void i2put_(int value, char *bytes) { std::memcpy(bytes, &value, 4); }
void i2xtr_(const char *bytes, int &value) { std::memcpy(&value, bytes, 4); }

void cmp_reader_reset(EngineWorkArea *wa) {
  CompileState &cs = wa->compile;
  cs.bufferLength = 0;
  cs.BUFFPTR = 0;
  cs.currentLine = 0;
  cs.lastMarkedLine = 0;
  cs.MODPTR = 0;
  cs.readerLine = 0;
  cs.quoteState = 0;
  cs.includeSwitch = 1;
  cs.memberNameMode = 11;
  int32_t *heap = wa->heap_address;
  cs.textEnd = 0;
  if (heap && wa->model_text_line_count > 0 && wa->model_text_line_block > 0)
    cs.textEnd = line_start(heap, wa, wa->model_text_line_count + 1) - 1;
}

void cmp_close_includes(EngineWorkArea *wa) {
  for (int k = 1; k <= kCmpIncludeSlots; ++k)
    if (wa->compile.includeFile[k] || wa->compile.includeLineBlock[k]) release_slot(wa, k);
  wa->compile.includeSlot = 0;
}

void filbuf_(int32_t *heap, EngineWorkArea *wa, int &err) {
  err = 0;
  CompileState &cs = wa->compile;
  int rest = cs.bufferLength - cs.BUFFPTR;
  char head[6];
  head[0] = 0;
  i2put_(cs.currentLine, head + 1);
  head[5] = 0;
  std::memmove(cs.buffer + 7, cs.buffer + cs.BUFFPTR + 1, size_t(rest > 0 ? rest : 0));
  std::memcpy(cs.buffer + 1, head, 6);
  cs.bufferLength = 6 + (rest > 0 ? rest : 0);
  cs.BUFFPTR = 0;
  while (cs.bufferLength < kCmpLineRoom - 8) {
    if (!stream_piece(heap, wa, err)) break;
  }
}

// Skips blanks, comments and line markers from BUFFPTR; the position of the
// next other character, or 0 at the end of the buffer.
static int skip_to_char(EngineWorkArea *wa, int p, bool setLine) {
  CompileState &cs = wa->compile;
  while (p < cs.bufferLength) {
    char c = cs.buffer[p + 1];
    if (c == ' ') {
      ++p;
    } else if (c == 0) {
      if (p + 6 <= cs.bufferLength && setLine) i2xtr_(cs.buffer + p + 2, cs.currentLine);
      p += 6;
    } else if (c == '!') {
      while (p < cs.bufferLength && cs.buffer[p + 1] != ';') ++p;
      ++p;
    } else {
      return p + 1;
    }
  }
  return 0;
}

char cmp_next_char(EngineWorkArea *wa) {
  CompileState &cs = wa->compile;
  int p = skip_to_char(wa, cs.BUFFPTR, true);
  if (p == 0) {
    cs.BUFFPTR = cs.bufferLength;
    return ' ';
  }
  cs.BUFFPTR = p;
  return cs.buffer[p];
}

char cmp_peek_char(int32_t *heap, EngineWorkArea *wa) {
  CompileState &cs = wa->compile;
  if (cs.bufferLength - cs.BUFFPTR <= kRefillAt && (cs.MODPTR < cs.textEnd || cs.includeSlot > 0)) {
    int err = 0;
    filbuf_(heap, wa, err);
  }
  int p = skip_to_char(wa, cs.BUFFPTR, false);
  return p == 0 ? ' ' : cs.buffer[p];
}
