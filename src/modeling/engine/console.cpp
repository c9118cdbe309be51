// Console input and output: the one line printer every printed line passes
// through (with the capture of numbered messages for the host), blank and
// status lines, the heading of a numbered message, text dumps, the line
// reader for command and model lines (script buffer or TAKE files), and the
// log file of the API.
#include <algorithm>
#include <cstring>

#include "modeling/api/engine_env.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"

namespace {

std::FILE *unit_or_stdout(std::FILE *unit) { return unit ? unit : stdout; }

}  // namespace

void tvr_print_width(EngineWorkArea *wa, std::FILE *unit, const char *text, int len, int lineEnd, int width) {
  if (width < 2) width = 2;
  int n = std::max(0, std::min(len, width));
  const char *nul = n > 0 ? static_cast<const char *>(std::memchr(text, '\0', size_t(n))) : nullptr;
  int visible = nul ? static_cast<int>(nul - text) : n;
  int a = 0;  // kept length: last non-blank among the first W characters
  for (int i = visible; i > 0; --i)
    if (text[i - 1] != ' ') {
      a = i;
      break;
    }
  const char *src = text;
  if (a == 0) {  // an all-blank (or empty) line is a single blank
    src = " ";
    a = 1;
  }
  std::lock_guard<std::recursive_mutex> guard(wa->print_lock);
  if (wa->capture_on) {
    int room = wa->capture_limit - wa->capture_position - 3;
    int m = std::max(0, std::min(a, room));
    std::memcpy(wa->capture_buffer + wa->capture_position, src, size_t(m));
    wa->capture_position += m;
    if (lineEnd && wa->capture_position + 2 < wa->capture_limit) {
      wa->capture_buffer[wa->capture_position++] = '\r';
      wa->capture_buffer[wa->capture_position++] = '\n';
    }
  }
  int printed = std::min(a, width - 1);
  std::FILE *f = unit_or_stdout(unit);
  std::fwrite(src, 1, size_t(printed), f);
  if (lineEnd) std::fputc('\n', f);
}

void lprintlf_(EngineWorkArea *wa, std::FILE *unit, const char *text, int lineEnd, int len) {
  tvr_print_width(wa, unit, text, len, lineEnd, wa->settings.LINLEN);
}

void tvr_print_chars(EngineWorkArea *wa, std::FILE *unit, const char *text, int len) {
  if (len <= 0) return;
  std::lock_guard<std::recursive_mutex> guard(wa->print_lock);
  if (wa->capture_on) {
    int room = wa->capture_limit - wa->capture_position - 3;
    int m = std::max(0, std::min(len, room));
    std::memcpy(wa->capture_buffer + wa->capture_position, text, size_t(m));
    wa->capture_position += m;
  }
  std::fwrite(text, 1, size_t(len), unit_or_stdout(unit));
}

void lprint_(EngineWorkArea *wa, std::FILE *unit, const char *text, int len) {
  tvr_print_width(wa, unit, text, len, 1, wa->settings.LINLEN);
}

void tvr_print(EngineWorkArea *wa, std::FILE *unit, const char *text) {
  lprint_(wa, unit, text, static_cast<int>(std::strlen(text)));
}

void blankl_(EngineWorkArea *wa, std::FILE *unit, int count) {
  for (int i = 0; i < count; ++i) lprint_(wa, unit, " ", 1);
}

namespace {

void status_line(EngineWorkArea *wa, const char *lead, const char *text, int len) {
  if (wa->settings.TERSEO >= 2) return;
  char line[kTvrMaxLine + 1];
  int n = 0;
  while (n < len && n < 799 && text[n] != '\0') ++n;
  int ld = static_cast<int>(std::strlen(lead));
  n = std::min(n, kTvrMaxLine - ld);
  std::memcpy(line, lead, size_t(ld));
  std::memcpy(line + ld, text, size_t(n));
  lprint_(wa, wa->output_stream, line, ld + n);
  if (wa->console_stream != wa->output_stream) lprint_(wa, wa->console_stream, line, ld + n);
}

}  // namespace

void vqbpost_(EngineWorkArea *wa, const char *, const char *text, int len) { status_line(wa, " ", text, len); }

void setpane0lock2_(EngineWorkArea *wa, const char *text, int len) { status_line(wa, "  ", text, len); }

void ptekod_(EngineWorkArea *wa, std::FILE *unit, int number) {
  char line[32];
  if (number > 99999 || number < -9999)
    std::snprintf(line, sizeof line, " [Error Code:*****]");
  else
    std::snprintf(line, sizeof line, " [Error Code:%5d]", number);
  blankl_(wa, unit, 1);
  tvr_print(wa, unit, line);
  blankl_(wa, unit, 1);
}

void record_(EngineWorkArea *wa, int flag) {
  std::lock_guard<std::recursive_mutex> guard(wa->print_lock);
  if (flag == 1) {
    wa->capture_position = 0;
    wa->capture_on = 1;
    return;
  }
  wa->capture_buffer[std::min(wa->capture_position, kTvrCaptureLimit)] = '\0';
  wa->capture_on = 0;
  wa->capture_position = 0;
  sigerror_(&wa->env, wa->CallbackMessageNumber, wa->capture_buffer);
}

void dmpstr_(EngineWorkArea *wa, int32_t *heap, int handle, int first, int count, int &out) {
  out = 0;
  blankl_(wa, wa->console_stream, 1);
  char line[kTvrMaxLine + 2];
  int n = std::max(0, std::min(count, wa->settings.LINLEN));
  line[0] = ' ';
  {
    EngineHeapLock lock;
    const char *chars = reinterpret_cast<const char *>(tvr_block(heap, wa, handle));
    std::memcpy(line + 1, chars + first - 1, size_t(n));
  }
  lprint_(wa, wa->console_stream, line, n + 1);
  blankl_(wa, wa->console_stream, 1);
}

void getkch_(const char *line, int &pos, int len, char &ch) {
  ch = ' ';
  if (pos > len) {
    pos = len + 1;
    return;
  }
  for (int p = std::max(pos + 1, 1); p <= len; ++p) {
    if (line[p - 1] != ' ') {
      pos = p;
      ch = line[p - 1];
      return;
    }
  }
  pos = len + 1;
}

namespace {

// Reads one raw line from the current input; returns its length, or -1 when
// the reader must return an empty line at once (end of input, a TAKE stack
// that ran out).
int read_raw_line(EngineWorkArea *wa, const char *prompt, int promptUnits, char *buf) {
  for (;;) {
    if (promptUnits > 1) {
      std::fwrite(prompt, 1, size_t(2 * promptUnits), stdout);
      std::fputs("\r\n", stdout);
    }
    if (wa->current_input == nullptr) {
      int count = 802;
      getcallinput_(&wa->env, buf, count);
      if (count == 0) {
        wa->input_exhausted = 1;
        return -1;
      }
      // A line longer than the reader's room loses its rest: it never runs
      // as a command of its own.
      tvr_skip_script_line(&wa->env);
      return count;
    }
    std::FILE *f = wa->current_input;
    if (std::fgets(buf, 802, f) == nullptr) {
      std::fclose(f);
      wa->take_stack[wa->take_level] = nullptr;
      wa->take_level--;
      if (wa->take_level > 0) {
        wa->current_input = wa->take_stack[wa->take_level];
        continue;
      }
      wa->take_level = 0;
      wa->current_input = nullptr;
      wa->input_length = 0;
      wa->input_cursor = 0;
      return -1;
    }
    int n = static_cast<int>(std::strlen(buf));
    if (n > 0 && buf[n - 1] == '\n') {
      buf[n - 1] = ' ';
      if (n > 1 && buf[n - 2] == '\r') buf[n - 2] = ' ';
    } else if (!std::feof(f)) {
      int c;  // drop the rest of an over-long line
      while ((c = std::fgetc(f)) != EOF && c != '\n') {
      }
    }
    if (n == 0 || buf[0] == '\0') return 0;
    return n;
  }
}

}  // namespace

void gettxt_(EngineWorkArea *wa, const char *prompt, int promptUnits, char *line, int, int &cursor, int &length,
             int mode) {
  const char comment = wa->comment_char;
  if (length > 0 && cursor >= 1) {
    int p = cursor;
    while (p <= length && line[p - 1] != ' ') ++p;
    while (p <= length && line[p - 1] == ' ') ++p;
    if (p <= length) {
      cursor = p;
      if (!(mode == 1 && line[p - 1] == comment)) return;
    }
  }
  char buf[808];
  for (;;) {
    int n = read_raw_line(wa, prompt, promptUnits, buf);
    if (n <= 0) {
      length = 0;
      cursor = 0;
      wa->no_echo_next = 0;
      return;
    }
    int raw = n;
    n = std::min(n, wa->max_line_length);
    for (int i = 0; i < n; ++i) {
      char c = buf[i] == '\t' ? ' ' : buf[i];
      if (c == '\0') {
        n = i;
        break;
      }
      line[i] = c;
      wa->input_typed[i] = c;
    }
    int len = n;
    while (len > 0 && line[len - 1] == ' ') --len;
    for (int i = n; i < kTvrLineRoom; ++i) wa->input_typed[i] = ' ';
    length = len;
    if (len == 0) {
      cursor = 0;
      wa->no_echo_next = 0;
      return;
    }
    if (raw >= 799) {
      tvr_set_message_text(wa->MessageText1, line, std::min(len, 40));
      errmsh_(wa->heap_address, wa, 3);
    }
    if (mode > 0) {
      for (int i = 0; i < len; ++i)
        if (line[i] >= 'a' && line[i] <= 'z') line[i] = static_cast<char>(line[i] - 'a' + 'A');
    }
    // A line that answers a password prompt, or a HIDE or DBPWD command line
    // carrying its password, is never echoed.
    if (mode == 1 && tvr_line_carries_password(line, len)) wa->no_echo_next = 1;
    if ((wa->echo_flag || wa->settings.ECHOIN) && !wa->no_echo_next) {
      int first = 2;
      while (first <= len && line[first - 1] == ' ') ++first;
      char echo[kTvrMaxLine + 4];
      bool differs = promptUnits == 1 && first <= len &&
                     !(line[first - 1] == prompt[0] && (first < len ? line[first] : ' ') == prompt[1]);
      if (differs) {
        int m = std::min(len, 198);
        echo[0] = prompt[0];
        echo[1] = prompt[1];
        std::memcpy(echo + 2, wa->input_typed, size_t(m));
        lprint_(wa, wa->console_stream, echo, m + 2);
      } else {
        lprint_(wa, wa->console_stream, wa->input_typed, len);
      }
    }
    wa->no_echo_next = 0;
    int p = 1;
    while (p <= len && line[p - 1] == ' ') ++p;
    cursor = p;
    if (!(mode == 1 && line[p - 1] == comment)) return;
  }
}

void dvrtout_(EngineWorkArea *wa, const char *path, int &error) {
  error = 1;
  if (wa->console_stream && wa->console_stream == wa->output_stream) return;
  size_t n = path ? strnlen(path, 513) : 0;
  if (n == 0 || n > 512) return;  // an over-long path is refused, never cut into another name
  std::FILE *f = std::fopen(path, "w");
  if (!f) return;
  wa->console_stream = f;
  wa->output_stream = f;
  error = 0;
}

void rvrtout_(EngineWorkArea *wa) {
  // The log file is the terminal unit; a diversion still open points at
  // its own file and keeps it.
  if (wa->console_stream) {
    std::FILE *f = wa->console_stream;
    if (wa->output_stream == f) wa->output_stream = nullptr;
    for (int i = 1; i <= kTvrNestLimit; ++i)
      if (wa->divert_saved[i] == f) wa->divert_saved[i] = nullptr;
    std::fclose(f);
    wa->console_stream = nullptr;
  }
}
