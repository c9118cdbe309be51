// Command-line tokenizer and prompts: the cursor routines through which every
// command reads its arguments from the current input line (the next word, a
// sign, a number, a quoted text, a name list, a model line range), and the
// response reader that shows a prompt and reads a further line when the line
// holds nothing more.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"

namespace {

char line_at(const EngineWorkArea *wa, int p) { return p >= 1 && p <= wa->input_length ? wa->input_line[p - 1] : ' '; }

}  // namespace

void getrsp_(EngineWorkArea *wa, const char *prompt, int pairs) {
  int len = wa->input_length;
  int p = wa->input_cursor;
  if (len > 0 && p >= 1 && p <= len) {
    while (p <= len && wa->input_line[p - 1] != ' ') ++p;
    while (p <= len && wa->input_line[p - 1] == ' ') ++p;
    if (p <= len && wa->input_line[p - 1] != wa->comment_char) {
      wa->input_cursor = p;
      return;
    }
  }
  // Show the prompt (of more than one pair) and read a new line.
  char shown[2 * kTvrMaxLine + 2];
  int n = static_cast<int>(strnlen(prompt, size_t(2 * pairs)));
  std::memset(shown, ' ', size_t(2 * pairs));
  std::memcpy(shown, prompt, size_t(n));
  wa->input_length = 0;
  wa->input_cursor = 0;
  gettxt_(wa, shown, pairs, wa->input_line, wa->max_line_length, wa->input_cursor, wa->input_length, 1);
}

void nxchar_(EngineWorkArea *wa) {
  int p = wa->input_cursor + 1;
  while (p <= wa->input_length && wa->input_line[p - 1] == ' ') ++p;
  if (p <= wa->input_length && wa->input_line[p - 1] != wa->comment_char) {
    wa->input_cursor = p;
    return;
  }
  wa->input_length = 0;
  getrsp_(wa, wa->prompt_active, 1);
}

void nxblnk_(EngineWorkArea *wa, int flag) {
  int p = wa->input_cursor + 1;
  while (p <= wa->input_length && wa->input_line[p - 1] != ' ') ++p;
  if (flag & 1) wa->input_cursor = p;
}

double getsgn_(EngineWorkArea *wa, double &sign) {
  int p = std::max(1, wa->input_cursor);
  while (p <= wa->input_length && wa->input_line[p - 1] == ' ') ++p;
  char c = line_at(wa, p);
  sign = 0.0;
  if (p <= wa->input_length && (c == '+' || c == '-')) {
    sign = c == '+' ? 1.0 : -1.0;
    wa->input_cursor = p + 1;
  }
  return sign;
}

void getnum_(EngineWorkArea *wa, int &error, double &value) {
  int p = std::max(0, wa->input_cursor - 1);
  txt2nm_(wa, wa->input_line, p, wa->input_length, error, value);
  if (error == 0) wa->input_cursor = p;
}

void getcst_(EngineWorkArea *wa, char *text, int &length) {
  int saved = wa->input_cursor;
  length = 0;
  nxblnk_(wa, 1);
  int p = wa->input_cursor + 1;
  char q = line_at(wa, p);
  if (p <= wa->input_length && (q == '\'' || q == '"')) {
    int e = p + 1;
    while (e <= wa->input_length && wa->input_line[e - 1] != q) ++e;
    if (e <= wa->input_length) {
      for (int i = p + 1; i < e; ++i) text[length++] = kshift_(wa->input_line[i - 1]);
      wa->input_cursor = e;
      return;
    }
  }
  wa->input_cursor = saved;
}

void getcvn2_(EngineWorkArea *wa, char *text, int &length) {
  length = 0;
  nxblnk_(wa, 1);
  int depth = 0;
  char prev = 'x';  // the character before the first one examined counts as non-blank
  for (int p = wa->input_cursor; p <= wa->input_length; ++p) {
    char c = kshift_(wa->input_line[p - 1]);
    if (c == wa->comment_char) break;
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      depth = std::max(0, depth - 1);
    } else if (c == ' ') {
      if (depth > 0 || prev == ' ') {
        prev = c;
        continue;
      }
    }
    text[length++] = c;
    prev = c;
  }
}

void getcvn_(EngineWorkArea *wa, char *text, int &length) {
  length = 0;
  nxblnk_(wa, 1);
  for (int p = wa->input_cursor; p <= wa->input_length; ++p) {
    char c = kshift_(wa->input_line[p - 1]);
    if (c == wa->comment_char) break;
    if (c != ' ') text[length++] = c;
  }
}

int read1r_(EngineWorkArea *wa, int &line) {
  int saved = wa->input_cursor;
  int error = 0;
  double v = 0;
  getnum_(wa, error, v);
  line = 0;
  if (error != 0 || v > kTvrMaxInt || v != static_cast<double>(static_cast<int64_t>(v)) || v < 1 ||
      v > wa->model_text_line_count) {
    wa->input_cursor = saved;
    return 0;
  }
  line = static_cast<int>(v);
  wa->input_cursor++;  // onto the character after the number
  return line;
}

void read2h_(int32_t *heap, EngineWorkArea *wa, int &first, int &last) {
  for (;;) {
    first = last = 0;
    getrsp_(wa, "Row?", 2);
    if (wa->input_length == 0 || wa->input_cursor > wa->input_length) return;
    int c = wa->input_cursor;
    if (c + 2 <= wa->input_length && std::memcmp(wa->input_line + c - 1, "ALL", 3) == 0) {
      first = 1;
      last = wa->model_text_line_count;
      wa->input_cursor = c + 3;
      return;
    }
    int a = 0;
    if (!read1r_(wa, a)) {
      wa->MessageInt0 = wa->model_text_line_count;
      errmsh_(heap, wa, 4);
      wa->input_length = 0;
      continue;
    }
    first = last = a;
    int after = wa->input_cursor;  // the character after the number is passed over
    int p = after + 1;
    while (p <= wa->input_length && wa->input_line[p - 1] == ' ') ++p;
    if (p > wa->input_length) return;
    wa->input_cursor = p;
    int b = 0;
    if (read1r_(wa, b)) {
      if (b >= first) {
        last = b;
        return;
      }
      wa->MessageInt0 = wa->model_text_line_count;
      errmsh_(heap, wa, 4);
      wa->input_length = 0;
      continue;
    }
    wa->input_cursor = after;
    return;
  }
}

void rdchar_(EngineWorkArea *wa, char comment, char &ch) {
  int p = wa->input_cursor;
  getkx2_(wa, comment, wa->input_line, p, wa->input_length, 0, ch);
  wa->input_cursor = p;
}

void ushift_(char *text, int len, char *copy) {
  std::memcpy(copy, text, size_t(std::max(0, len)));
  for (int i = 0; i < len; ++i) text[i] = kshift_(text[i]);
}

void stripblanks_(const char *text, char *result, int flag) {
  int n = static_cast<int>(strnlen(text, 799));
  int a = 0;
  while (a < n && text[a] == ' ') ++a;
  int b = n;
  while (b > a && text[b - 1] == ' ') --b;
  int m = 0;
  for (int i = a; i < b; ++i) result[m++] = (flag & 1) ? kshift_(text[i]) : text[i];
  result[m] = '\0';
}

void getrti_(int32_t *heap, EngineWorkArea *wa, int kind, int &result) {
  result = 0;
  if (wa->current_input == nullptr) {  // input from a TAKE file gets no header
    blankl_(wa, wa->console_stream, 1);
    tvr_print(wa, wa->console_stream,
              kind == 1 ? " Please input data values for the following variables:"
                        : " Please input starting values for the following variables:");
    blankl_(wa, wa->console_stream, 1);
  }
  int list = kind == 1 ? wa->runtime_data_block : wa->runtime_start_block;
  int count = kind == 1 ? wa->runtime_data_count : wa->runtime_start_count;
  for (int i = 1; i <= count && list > 0; ++i) {
    int index = 0;
    {
      EngineHeapLock lock;
      _IGET(tvr_block(heap, wa, list), i, index);
      if (index > wa->compression_shift) index -= wa->compression_shift;
      if (kind != 1 && wa->var_kind_block > 0) {
        int varKind = 0;
        _IGET(tvr_block(heap, wa, wa->var_kind_block), index, varKind);
        if (varKind >= 4) continue;
      }
    }
    getrtv_(heap, wa, index, result);
    if (result == 1) return;
  }
  result = 0;
}

void getrtv_(int32_t *heap, EngineWorkArea *wa, int index, int &result) {
  result = 0;
  if (wa->var_value_block <= 0) return;
  double value = 0;
  {
    EngineHeapLock lock;
    _DGET(tvr_block(heap, wa, wa->var_value_block), index, value);
  }
  if (std::fabs(value) < kTvrHuge) return;
  char prompt[kTvrLineRoom + 4];
  int room = std::max(1, std::min(wa->settings.LINLEN - 2, kTvrLineRoom));
  int len = room;
  vdx2nh_(heap, wa, index, prompt, len);
  while (len > 0 && prompt[len - 1] == ' ') --len;
  prompt[len++] = ' ';
  prompt[len++] = '?';
  if (len % 2) prompt[len++] = ' ';
  for (;;) {
    getrsp_(wa, prompt, len / 2);
    if (wa->input_length == 0 || wa->input_cursor < 1 || wa->input_cursor > wa->input_length) {
      result = 1;
      return;
    }
    double sign = 0, v = 0;
    int error = 0;
    getsgn_(wa, sign);
    getnum_(wa, error, v);
    if (error == 0) {
      if (sign < 0) v = -v;
      EngineHeapLock lock;
      _DPUT(tvr_block(heap, wa, wa->var_value_block), index, v);
      return;
    }
    blankl_(wa, wa->console_stream, 1);
    tvr_print(wa, wa->console_stream, "Invalid number, please retry!");
    blankl_(wa, wa->console_stream, 1);
  }
}
