// The model text store: the model exactly as typed, kept as one block of
// characters and one block of line starts in the run's heap, and the commands
// that fill it (MODEL and its relatives), list it (LOOK, SAVE), delete lines
// (DEL) and replace text in lines (ALTER). Entry k of the line-start block is
// the position of line k's first character; entry count+1 is one past the
// last character, so line k runs from entry k to entry k+1 - 1.
#include <algorithm>
#include <cstring>
#include <string>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_text.h"
#include "modeling/engine/neighbours.h"

namespace {

constexpr int kMaxBlock = 2147483640;
constexpr int kLineLimit = kMaxBlock - 1;       // lines of a model
constexpr int kCharLimit = kMaxBlock / 2;       // next free character position must stay below
constexpr int kInitialChars = 512;
constexpr int kInitialLines = 32;

int entry(int32_t *heap, const EngineWorkArea *wa, int k) {
  int v = 0;
  _IGET(tvr_block(heap, wa, wa->model_text_line_block), k, v);
  return v;
}

void set_entry(int32_t *heap, const EngineWorkArea *wa, int k, int v) {
  _IPUT(tvr_block(heap, wa, wa->model_text_line_block), k, v);
}

char *chars(int32_t *heap, const EngineWorkArea *wa) { return reinterpret_cast<char *>(tvr_block(heap, wa, wa->model_text_block)); }

// Sizes a block to exactly `want` elements; a growth that gives less counts
// as a failure and leaves the block at its former size.
bool size_block(int32_t *heap, EngineWorkArea *wa, int code, int &handle, int &size, int want) {
  int count = std::max(1, want);
  int status = 0;
  int old = size;
  setblk_(code, count, heap, wa, handle, status);
  if (handle <= 0) {
    size = 0;
    return false;
  }
  if (status != 0 || count < want) {
    int back = std::max(1, old);
    int s = 0;
    setblk_(code, back, heap, wa, handle, s);
    size = old;
    return false;
  }
  size = count;
  return true;
}

bool size_text(int32_t *heap, EngineWorkArea *wa, int want) {
  return size_block(heap, wa, 1, wa->model_text_block, wa->model_text_length, want);
}

bool size_lines(int32_t *heap, EngineWorkArea *wa, int want) {
  return size_block(heap, wa, 2, wa->model_text_line_block, wa->model_text_line_capacity, want);
}

// Trims both blocks to the text they hold; false when that fails.
bool trim(int32_t *heap, EngineWorkArea *wa) {
  if (wa->model_text_line_block <= 0) return true;
  int n = wa->model_text_line_count;
  int next = 0;
  {
    EngineHeapLock lock;
    next = entry(heap, wa, n + 1);
  }
  if (!size_lines(heap, wa, n + 2)) return false;
  return size_text(heap, wa, next);
}

// Starts an empty store at the initial sizes.
bool start_store(int32_t *heap, EngineWorkArea *wa, int chars0, int lines0) {
  rlscompandgen_(heap, wa);
  wa->model_text_line_count = 0;
  if (!size_text(heap, wa, chars0) || !size_lines(heap, wa, lines0)) return false;
  EngineHeapLock lock;
  set_entry(heap, wa, 1, 1);
  return true;
}

// Appends one line. 0 stored; otherwise the number of the message to raise.
int store_line(int32_t *heap, EngineWorkArea *wa, const char *text, int len) {
  int n = wa->model_text_line_count;
  if (n >= kLineLimit) return 1;
  int next = 0;
  {
    EngineHeapLock lock;
    next = entry(heap, wa, n + 1);
  }
  if (int64_t(next) + len >= kCharLimit) return 2;
  if (n + 2 >= wa->model_text_line_capacity) {
    int size = wa->model_text_line_capacity;
    idoub_(size);
    if (!size_lines(heap, wa, std::max(size, n + 3))) return 0 + 1000;
  }
  if (int64_t(next) + len > wa->model_text_length) {
    int size = wa->model_text_length;
    while (int64_t(size) < int64_t(next) + len && size < kMaxBlock) idoub_(size);
    if (!size_text(heap, wa, size)) return 1000;
  }
  EngineHeapLock lock;
  if (len > 0) std::memcpy(chars(heap, wa) + next - 1, text, size_t(len));
  set_entry(heap, wa, n + 2, next + len);
  wa->model_text_line_count = n + 1;
  return 0;
}

// Raises the message of a store failure; 1000 stands for message 0.
void raise_store(int32_t *heap, EngineWorkArea *wa, int code) { errmsh_(heap, wa, code >= 1000 ? 0 : code); }

// True when the line is END: the letters E, N, D (any case, blanks between
// them allowed) and nothing else non-blank.
bool is_end_line(const char *line, int len, char *letters) {
  const char want[3] = {'E', 'N', 'D'};
  int k = 0;
  for (int i = 0; i < len; ++i) {
    char c = line[i];
    if (c == ' ') continue;
    if (k == 3) return false;
    if (kshift_(c) != want[k]) return false;
    letters[k++] = c;
  }
  return k == 3;
}

// Start of the stored part of a line: a listing prefix of digits closed by
// "]" is dropped. Returns the offset of the first stored character.
int strip_number_prefix(const char *line, int len) {
  int p = 0;
  while (p < len && line[p] == ' ') ++p;
  while (p < len && line[p] >= '0' && line[p] <= '9') ++p;
  if (p < len && line[p] == ']') {
    int q = p + 1;
    int r = q;
    while (r < len && line[r] == ' ') ++r;
    return r >= len ? len : q;
  }
  return 0;
}

// Finishes a reading: trims the blocks and sets the hidden-model state.
void finish_reading(int32_t *heap, EngineWorkArea *wa, int kind, int firstNew, char *password, int &passwordLength) {
  if (!trim(heap, wa)) {
    errmsh_(heap, wa, 0);
    return;
  }
  if (kind == 2) {
    if (wa->model_text_line_count < firstNew) {
      errmsh_(heap, wa, 137);
      return;
    }
    int status = 0;
    blwfshdecrypt_(heap, wa, firstNew, password, passwordLength, status);
    if (status == 1) {
      errmsh_(heap, wa, 175);
      return;
    }
    if (status == 3) {
      errmsh_(heap, wa, 137);
      return;
    }
    if (status == 4) {
      errmsh_(heap, wa, 101);
      return;
    }
  }
  if (kind == 1) std::memset(password + 8, ' ', kTvrPasswordRoom - 8);
  wa->HiddenModelState = kind > 0 ? 2 : 0;
}

}  // namespace

// ---- Reading model text ----------------------------------------------------

void getmod_(int32_t *heap, EngineWorkArea *wa, int mode, int syntax, int kind, int flags, char *password,
             int &passwordLength) {
  bool hasLines = wa->model_text_line_count > 0;
  if (mode == 1) {
    bool refused = (kind == 0 && wa->HiddenModelState > 0) || (kind > 0 && wa->HiddenModelState == 0 && hasLines) ||
                   kind == 1;
    if (refused) {
      errmsh_(heap, wa, 61);
      return;
    }
  }
  if (mode == 0 || !hasLines) {
    wa->HiddenModelState = 0;
    passwordLength = 0;
  }
  setvarkomod_(wa, syntax);
  nullname_();

  if (!(mode == 1 && hasLines)) {
    if (!start_store(heap, wa, kInitialChars, kInitialLines)) {
      errmsh_(heap, wa, 0);
      return;
    }
  }
  const int firstNew = wa->model_text_line_count + 1;

  // The command line itself as the first line.
  if ((wa->input_length >= wa->input_cursor && mode != 1) || (flags & 1)) {
    int r = store_line(heap, wa, wa->input_typed, wa->input_length);
    if (r) {
      raise_store(heap, wa, r);
      trim(heap, wa);
      return;
    }
    if (flags & 1) {
      finish_reading(heap, wa, kind, firstNew, password, passwordLength);
      return;
    }
  }

  const int maxLine = wa->max_line_length;
  int olderLine = 0;      // non-empty lines of an older hidden record
  int running = 0;        // its running character
  for (;;) {
    // Room for one more line of the longest length, and two spare entries.
    int next = 0;
    {
      EngineHeapLock lock;
      next = entry(heap, wa, wa->model_text_line_count + 1);
    }
    if (wa->model_text_length - next + 1 <= maxLine) {
      int size = std::max(wa->model_text_length, 2 * maxLine);
      while (size - next + 1 <= maxLine && size < kMaxBlock) idoub_(size);
      if (!size_text(heap, wa, size)) {
        errmsh_(heap, wa, 0);
        trim(heap, wa);
        return;
      }
    }
    if (wa->model_text_line_count + 3 >= wa->model_text_line_capacity) {
      int size = wa->model_text_line_capacity;
      idoub_(size);
      if (!size_lines(heap, wa, size)) {
        errmsh_(heap, wa, 0);
        trim(heap, wa);
        return;
      }
    }
    wa->input_length = 0;
    wa->input_cursor = 0;
    gettxt_(wa, wa->prompt_command, 1, wa->input_line, maxLine, wa->input_cursor, wa->input_length, 0);
    int len = wa->input_length;
    if (len == 0 && wa->input_exhausted && wa->current_input == nullptr) {
      // The script ended inside the model: the lines read so far stay.
      errmsh_(heap, wa, kTvrMessageNoEnd);
      break;
    }
    char line[kTvrLineRoom + 1];
    std::memcpy(line, wa->input_typed, size_t(len));
    char letters[3];
    if (is_end_line(line, len, letters)) {
      if (wa->model_syntax == 1 && mode == 0) {
        int r = store_line(heap, wa, letters, 3);
        if (r) {
          raise_store(heap, wa, r);
          trim(heap, wa);
          return;
        }
      }
      break;
    }
    if (kind == 1) {
      if (len == 0) continue;
      ++olderLine;
      char pwChar = ' ';
      ldkryp_(line, len, running, pwChar, olderLine);
      if (olderLine >= 2) password[(olderLine - 2) % kTvrPasswordRoom] = pwChar;
      if (len <= 0) continue;
    }
    int from = strip_number_prefix(line, len);
    int r = store_line(heap, wa, line + from, len - from);
    if (r) {
      raise_store(heap, wa, r);
      trim(heap, wa);
      return;
    }
  }
  finish_reading(heap, wa, kind, firstNew, password, passwordLength);
}

// ---- Installing and comparing whole texts -------------------------------------

void mcomp_(int32_t *heap, EngineWorkArea *wa, const char *text, int length, int &equal) {
  equal = 0;
  int n = wa->model_text_line_count;
  if (n <= 0 || wa->model_text_block <= 0 || wa->model_text_line_block <= 0) return;
  EngineHeapLock lock;
  const char *c = chars(heap, wa);
  // Old side: characters with a CR after every line but the last, then NUL.
  int line = 1, pos = entry(heap, wa, 1), lineEnd = entry(heap, wa, 2);
  auto nchold = [&]() -> char {
    if (pos < lineEnd) return c[pos - 1];
    return line >= n ? '\0' : '\r';
  };
  auto advance_old = [&]() {
    if (pos < lineEnd) {
      ++pos;
      return;
    }
    if (line < n) {
      ++line;
      pos = entry(heap, wa, line);
      lineEnd = entry(heap, wa, line + 1);
    }
  };
  // New side: the buffer up to the length given, line feeds dropped, then NUL.
  int q = 0;
  auto nchnew = [&]() -> char {
    while (q < length && text[q] == '\n') ++q;
    if (q >= length || text[q] == '\0') return '\0';
    return text[q];
  };
  auto advance_new = [&]() { ++q; };
  bool skipped = false;  // one line end more on either side is allowed
  for (;;) {
    char a = nchold(), b = nchnew();
    if (a == '\0' && b == '\0') {
      equal = kTvrTrue;
      return;
    }
    if (a == b) {
      advance_old();
      advance_new();
      continue;
    }
    if (!skipped && a == '\0' && b == '\r') {
      skipped = true;
      advance_new();
      continue;
    }
    if (!skipped && b == '\0' && a == '\r') {
      skipped = true;
      advance_old();
      continue;
    }
    return;
  }
}

void loadmodel_(int32_t *heap, EngineWorkArea *wa, const char *text, int length) {
  if (wa->model_text_line_count > 0) {
    int equal = 0;
    mcomp_(heap, wa, text, length, equal);
    if (equal) return;
  }
  wa->model_text_line_count = 0;
  if (!size_text(heap, wa, std::max(1, length)) || !size_lines(heap, wa, kInitialLines)) {
    errmsh_(heap, wa, 0);
    return;
  }
  {
    EngineHeapLock lock;
    set_entry(heap, wa, 1, 1);
  }
  if (length <= 0) return;
  int next = 1;
  int count = 0;
  int i = 0;
  auto close_line = [&]() -> bool {
    if (count + 2 >= wa->model_text_line_capacity) {
      int size = wa->model_text_line_capacity;
      idoub_(size);
      if (!size_lines(heap, wa, size)) return false;
    }
    ++count;
    EngineHeapLock lock;
    set_entry(heap, wa, count + 1, next);
    return true;
  };
  bool ok = true;
  while (ok) {
    char ch = i < length ? text[i] : '\0';
    if (ch == '\0') {
      ok = close_line();
      break;
    }
    if (ch == '\r') {
      while (i < length && text[i] == '\r') ++i;
      if (i < length && text[i] == '\n') ++i;
      ok = close_line();
      continue;
    }
    {
      EngineHeapLock lock;
      chars(heap, wa)[next - 1] = ch == '\t' ? ' ' : ch;
    }
    ++next;
    ++i;
  }
  wa->model_text_line_count = count;
  if (!ok || !trim(heap, wa)) errmsh_(heap, wa, 0);
}

// ---- Deleting and inserting lines ---------------------------------------------

void deline_(int32_t *heap, EngineWorkArea *wa, int first, int last) {
  int n = wa->model_text_line_count;
  first = std::max(first, 1);
  last = std::min(last, n);
  if (first > last) return;
  if (last == n) {
    wa->model_text_line_count = first - 1;
  } else {
    EngineHeapLock lock;
    int to = entry(heap, wa, first);
    int from = entry(heap, wa, last + 1);
    int end = entry(heap, wa, n + 1);
    char *c = chars(heap, wa);
    std::memmove(c + to - 1, c + from - 1, size_t(end - from));
    int shift = from - to;
    int removed = last - first + 1;
    for (int k = last + 1; k <= n + 1; ++k) set_entry(heap, wa, k - removed, entry(heap, wa, k) - shift);
    wa->model_text_line_count = n - removed;
  }
  if (!trim(heap, wa)) errmsh_(heap, wa, 0);
  if (wa->model_text_line_count == 0) wa->HiddenModelState = 0;
}

void insrtl_(int32_t *heap, EngineWorkArea *wa, const char *text, int len, int line, int &status) {
  int n = wa->model_text_line_count;
  if (len <= 0 || line < 1 || line > n + 1) {
    status = 1;
    return;
  }
  if (n + 1 >= wa->model_text_line_capacity) {
    status = 2;
    return;
  }
  int end = 0;
  {
    EngineHeapLock lock;
    end = entry(heap, wa, n + 1);
  }
  if (int64_t(end) + len >= kMaxBlock) {
    status = 3;
    return;
  }
  if (end + len > wa->model_text_length) {
    int former = wa->model_text_length;
    if (!size_text(heap, wa, end + len + 1)) {
      size_text(heap, wa, former + 1);
      status = 3;
      return;
    }
  }
  EngineHeapLock lock;
  char *c = chars(heap, wa);
  int at = entry(heap, wa, line);
  std::memmove(c + at - 1 + len, c + at - 1, size_t(end - at));
  std::memcpy(c + at - 1, text, size_t(len));
  for (int k = n + 1; k >= line; --k) set_entry(heap, wa, k + 1, entry(heap, wa, k) + len);
  set_entry(heap, wa, line, at);
  wa->model_text_line_count = n + 1;
  status = 0;
}

// ---- Listing -----------------------------------------------------------------------

void prtlnm_(EngineWorkArea *, int number, int width, char *text) {
  char buf[24];
  int n = std::snprintf(buf, sizeof buf, "%d", number);
  int pad = std::max(0, width - n);
  std::memset(text, ' ', size_t(pad));
  std::memcpy(text + pad, buf, size_t(n));
  text[pad + n] = ']';
}

int tvr_model_line(int32_t *heap, const EngineWorkArea *wa, int k, std::string &out) {
  out.clear();
  if (k < 1 || k > wa->model_text_line_count) return 0;
  EngineHeapLock lock;
  int a = entry(heap, wa, k), b = entry(heap, wa, k + 1);
  out.assign(chars(heap, wa) + a - 1, size_t(std::max(0, b - a)));
  return static_cast<int>(out.size());
}

void look2_(int32_t *heap, EngineWorkArea *wa, int first, int last, int frame, int cut, int numbers, int indent,
            int width, std::FILE *unit) {
  first = std::max(first, 1);
  last = std::min(last, wa->model_text_line_count);
  if (first > last) return;
  bool native = wa->model_syntax == 1;
  // A width of 0 or less lists whole lines whatever LINLEN is (SAVE).
  bool whole = width <= 0;
  if (frame && !native) tvr_print_width(wa, unit, " MODEL:", 7, 1, whole ? 16 : width);
  int digits = 1;
  for (int v = last; v >= 10; v /= 10) ++digits;
  bool numbered = numbers && !native;
  std::string line, shown;
  for (int k = first; k <= last; ++k) {
    tvr_model_line(heap, wa, k, line);
    shown.assign(size_t(std::max(0, indent)), ' ');
    // A whole listing is read back by the line reader, which takes lines
    // shorter than the longest input line: a line that its number would push
    // past that is written bare, which reads back the same.
    bool bare = whole && int64_t(line.size()) + digits + 1 + std::max(0, indent) >= wa->max_line_length - 1 &&
                strip_number_prefix(line.data(), static_cast<int>(line.size())) == 0;
    if (numbered && !bare) {
      char num[32];
      prtlnm_(wa, k, digits, num);
      shown.append(num, size_t(digits + 1));
    }
    shown += line;
    int n = static_cast<int>(shown.size());
    int w = whole ? n + 2 : width;
    if (!whole && n >= w) {
      if (!cut) {
        wa->MessageInt0 = k;
        errmsh_(heap, wa, 113);
        return;
      }
      n = w - 1;
    }
    tvr_print_width(wa, unit, shown.data(), n, 1, w);
  }
  if (frame && !native) tvr_print_width(wa, unit, " END", 4, 1, whole ? 16 : width);
}

// ---- ALTER ---------------------------------------------------------------------------

char shiftk_(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void getstr_(EngineWorkArea *wa, char *out, char delimiter, int &length) {
  length = -1;
  int p = wa->input_cursor;
  while (p <= wa->input_length && wa->input_line[p - 1] == ' ') ++p;
  if (p > wa->input_length || wa->input_line[p - 1] != delimiter) return;
  int q = p + 1;
  while (q <= wa->input_length && wa->input_line[q - 1] != delimiter) ++q;
  if (q > wa->input_length) return;
  length = q - p - 1;
  std::memcpy(out, wa->input_typed + p, size_t(length));
  // The closing delimiter opens the next string.
  wa->input_cursor = q;
}

void txtswp_(const char *oldText, int oldLength, const char *newText, int newLength, const char *line, int lineLength,
             char *out, int maxLength, int &outLength, int &count, int &error) {
  outLength = 0;
  count = 0;
  error = 0;
  int i = 0;
  while (i < lineLength) {
    bool match = oldLength > 0 && i + oldLength <= lineLength;
    for (int j = 0; match && j < oldLength; ++j)
      if (shiftk_(line[i + j]) != shiftk_(oldText[j])) match = false;
    if (match) {
      if (outLength + newLength > maxLength) {
        error = 3;
        return;
      }
      std::memcpy(out + outLength, newText, size_t(newLength));
      outLength += newLength;
      i += oldLength;
      ++count;
    } else {
      if (outLength + 1 > maxLength) {
        error = 3;
        return;
      }
      out[outLength++] = line[i++];
    }
  }
}

void alter_(int32_t *heap, EngineWorkArea *wa, int line, const char *oldText, int oldLength, const char *newText,
            int newLength, int &count, int &error) {
  count = 0;
  error = 0;
  if (line < 1 || line > wa->model_text_line_count) {
    error = 4;
    return;
  }
  std::string text;
  tvr_model_line(heap, wa, line, text);
  std::string out(size_t(wa->max_line_length) + 1, ' ');
  int outLength = 0;
  txtswp_(oldText, oldLength, newText, newLength, text.data(), static_cast<int>(text.size()), out.data(),
          wa->max_line_length, outLength, count, error);
  if (error || count == 0) return;
  if (outLength == 0) {
    error = 2;
    return;
  }
  int n = wa->model_text_line_count;
  deline_(heap, wa, line, line);
  // The deletion trimmed the blocks: make room for the line again.
  if (wa->model_text_line_capacity < n + 2 && !size_lines(heap, wa, n + 2)) {
    error = 3;
    return;
  }
  int status = 0;
  insrtl_(heap, wa, out.data(), outLength, line, status);
  if (status == 3 || status == 2) error = 3;
  if (status == 1) error = 1;
}

void altbos_(int32_t *heap, EngineWorkArea *wa) {
  int first = 0, last = 0;
  read2h_(heap, wa, first, last);
  if (first < 1) {
    errmsh_(heap, wa, 61);
    return;
  }
  if (first > std::min(last, wa->model_text_line_count)) return;
  // Blank what was consumed, so the strings are looked for behind it.
  for (int p = 1; p < wa->input_cursor && p <= wa->input_length; ++p) wa->input_line[p - 1] = ' ';
  int p = std::max(1, wa->input_cursor);
  while (p <= wa->input_length && wa->input_line[p - 1] == ' ') ++p;
  if (p > wa->input_length) {
    wa->input_length = 0;
    getrsp_(wa, "'Old string'New string'?", 12);
  } else {
    wa->input_cursor = p;
  }
  char oldText[kTvrLineRoom], newText[kTvrLineRoom];
  int oldLength = -1, newLength = -1;
  int start = wa->input_cursor;
  for (char delimiter : {'\'', '"'}) {
    wa->input_cursor = start;
    getstr_(wa, oldText, delimiter, oldLength);
    if (oldLength < 0) continue;
    getstr_(wa, newText, delimiter, newLength);
    break;
  }
  // An empty old string would match everywhere without moving on.
  if (oldLength <= 0 || newLength < 0) {
    errmsh_(heap, wa, 61);
    return;
  }
  std::FILE *saved = wa->output_stream;
  if (wa->current_input == nullptr) wa->output_stream = wa->console_stream;
  bool listed = false;
  for (int k = first; k <= last; ++k) {
    int count = 0, error = 0;
    alter_(heap, wa, k, oldText, oldLength, newText, newLength, count, error);
    if (error) {
      errmsh_(heap, wa, 348);
      break;
    }
    if (count > 0 && wa->HiddenModelState == 0) {
      if (!listed) blankl_(wa, wa->output_stream, 1);
      listed = true;
      look2_(heap, wa, k, k, 0, 0, 1, 0, wa->settings.LINLEN, wa->output_stream);
    }
  }
  if (listed) blankl_(wa, wa->output_stream, 1);
  wa->output_stream = saved;
  trim(heap, wa);
}

// ---- Copies -------------------------------------------------------------------------

void clntxt_(char *text, int length) {
  for (int i = 0; i < length; ++i)
    if (text[i] == '\0') {
      std::memset(text + i + 1, ' ', size_t(length - i - 1));
      return;
    }
}

int getmodelsize_(int32_t *heap, EngineWorkArea *wa) {
  int n = wa->model_text_line_count;
  if (n <= 0) return 1;
  EngineHeapLock lock;
  return entry(heap, wa, n + 1) - 1 + 2 * n + 1;
}

int getmodel_(int32_t *heap, EngineWorkArea *wa, char *buffer) {
  int n = wa->model_text_line_count;
  int m = 0;
  std::string line;
  for (int k = 1; k <= n; ++k) {
    tvr_model_line(heap, wa, k, line);
    std::memcpy(buffer + m, line.data(), line.size());
    m += static_cast<int>(line.size());
    buffer[m++] = '\r';
    buffer[m++] = '\n';
  }
  buffer[m] = '\0';
  return m;
}

void savmod_(int32_t *heap, EngineWorkArea *wa, int &handle, int &length) {
  length = 0;
  int n = wa->model_text_line_count;
  int total = 0;
  if (n > 0 && wa->model_text_line_block > 0) {
    EngineHeapLock lock;
    total = entry(heap, wa, n + 1) - 1;
  }
  if (total <= 0) {
    rlsblk_(wa, handle);
    return;
  }
  int size = 0;
  if (!size_block(heap, wa, 1, handle, size, total)) {
    rlsblk_(wa, handle);
    return;
  }
  EngineHeapLock lock;
  std::memcpy(tvr_block(heap, wa, handle), chars(heap, wa), size_t(total));
  length = total;
}
