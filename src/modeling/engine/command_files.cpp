// Command files (TAKE and the automatic "AUTOTV.DAT"), output diversion
// (DIVERT, RVRT) and pauses. Both are ten-deep stacks in the work area: the
// top TAKE file is the current input, the top DIVERT file the current output.
// The run driver unwinds both at the end of every run.
#include <algorithm>
#include <cstring>

#include "modeling/engine/engine.h"

namespace {

std::FILE *open_text(const char *name, int mode) { return _FOPEN(name, mode == 1 ? "r" : "w"); }

}  // namespace

void lunget2_(EngineWorkArea *wa, std::FILE *&handle, int mode) {
  handle = nullptr;
  wa->last_file_name[0] = '\0';
  nxblnk_(wa, 1);
  getrsp_(wa, "File name?", 5);
  if (wa->input_length == 0 || wa->input_cursor < 1 || wa->input_cursor > wa->input_length) return;
  char name[kTvrLineRoom + 1];
  int n = wa->input_length - wa->input_cursor + 1;
  std::memcpy(name, wa->input_typed + wa->input_cursor - 1, size_t(n));
  name[n] = '\0';
  std::memcpy(wa->last_file_name, name, size_t(n) + 1);
  wa->input_length = 0;
  handle = open_text(name, mode);
  if (!handle) {
    char upper[kTvrLineRoom + 1];
    for (int i = 0; i <= n; ++i) upper[i] = kshift_(name[i]);
    handle = open_text(upper, mode);
  }
  if (!handle) {
    tvr_set_message_text(wa->MessageText2, name, n);
    tvr_set_message_text(wa->MessageText1, name, n);
    errmsh_(wa->heap_address, wa, 7);
  }
}

void dotake_(EngineWorkArea *wa) {
  if (wa->take_level >= wa->take_limit) {
    errmsh_(wa->heap_address, wa, 6);
    return;
  }
  std::FILE *f = nullptr;
  lunget2_(wa, f, 1);
  if (!f) return;
  wa->input_length = 0;
  wa->take_level++;
  wa->take_stack[wa->take_level] = f;
  wa->current_input = f;
  wa->input_cursor = 1;
}

void autotv_(EngineWorkArea *wa) {
  std::FILE *f = _FOPEN("AUTOTV.DAT", "r");
  if (!f) return;
  wa->take_level = 1;
  wa->take_stack[1] = f;
  wa->current_input = f;
  wa->input_length = 0;
  wa->input_cursor = 0;
}

void closetakefiles_(EngineWorkArea *wa) {
  for (int level = wa->take_level; level >= 1; --level) _FCLOSE(wa->take_stack[level]);
  wa->take_level = 0;
  wa->current_input = nullptr;
}

void dodive_(EngineWorkArea *wa, int nameLength, const char *name, const char *mode, int &result) {
  if (wa->divert_level >= wa->divert_limit) {
    result = 1;
    return;
  }
  std::FILE *f = nullptr;
  if (nameLength < 1) {
    lunget2_(wa, f, 0);
    if (!f) {
      result = 2;
      return;
    }
  } else {
    // The name is used as given, up to its length; a name longer than the
    // room for a path is refused rather than cut into another name.
    char path[kTvrMaxLine + 1];
    if (nameLength > kTvrMaxLine) {
      tvr_set_message_text(wa->MessageText2, name, kTvrMaxLine);
      result = 2;
      return;
    }
    std::memcpy(path, name, size_t(nameLength));
    path[nameLength] = '\0';
    if (std::strlen(path) != size_t(nameLength) || !(f = _FOPEN(path, mode))) {
      tvr_set_message_text(wa->MessageText2, path, static_cast<int>(std::strlen(path)));
      tvr_set_message_text(wa->MessageText1, path, static_cast<int>(std::strlen(path)));
      result = 2;
      return;
    }
  }
  wa->divert_level++;
  wa->divert_saved[wa->divert_level] = wa->output_stream;
  wa->output_stream = f;
  result = 0;
}

void dorvrt_(EngineWorkArea *wa) {
  if (wa->divert_level <= 0) return;
  if (wa->output_stream && wa->output_stream != wa->console_stream) std::fclose(wa->output_stream);
  wa->output_stream = wa->divert_saved[wa->divert_level];
  wa->divert_saved[wa->divert_level] = nullptr;
  wa->divert_level--;
}

int paws_(EngineWorkArea *wa, const char *text, int &length) {
  if (length % 2) ++length;
  wa->input_length = 0;
  getrsp_(wa, text, length / 2);
  return 0;
}

void pause_(int32_t *, EngineWorkArea *wa) {
  std::FILE *saved = wa->current_input;
  wa->current_input = nullptr;
  int start = wa->input_cursor;
  const char *word = "PAUSE";
  int p = start, i = 0;
  while (i < 5 && p <= wa->input_length && wa->input_line[p - 1] == word[i]) {
    ++p;
    ++i;
  }
  if (i == 5) p = start + 5;
  char text[kTvrLineRoom + 2];
  int n = 0;
  if (p <= wa->input_length) {
    n = wa->input_length - p + 1;
    std::memcpy(text, wa->input_typed + p - 1, size_t(n));
  }
  text[n] = '\0';
  text[n + 1] = ' ';
  paws_(wa, text, n);
  wa->current_input = saved;
}
