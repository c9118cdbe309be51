// The APISET store: solver-library parameters set by their numeric
// identifier, kept in one heap block of doubles (identifier, type, value per
// entry) in the order identifiers were first stored, and applied before
// every solve. The APISET dialogue, the listing HELP shows, and the two
// small input helpers that dialogues share (gettoken_).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "modeling/engine/api_params.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"

namespace {

bool response_empty(const EngineWorkArea *wa) {
  return wa->input_length == 0 || wa->input_cursor < 1 || wa->input_cursor > wa->input_length;
}

void discard_line(EngineWorkArea *wa) { wa->input_length = 0; }

// An optional sign and a number at the cursor; the number's error code
// (0 read, 1 no number, 2 beyond the largest number).
int read_signed_number(EngineWorkArea *wa, double &value) {
  double sign = 0;
  getsgn_(wa, sign);
  int error = 0;
  value = 0;
  getnum_(wa, error, value);
  if (sign < 0) value = -value;
  return error;
}

// "int" or "double" and the value, as the listing shows them.
void entry_line(char *line, size_t room, double id, double type, double value) {
  char v[48];
  if (type != 0) {
    tvr_format_g(v, sizeof v, value, 18, 6);
    std::snprintf(line, room, "%9d    double%s", static_cast<int>(id), v);
  } else {
    std::snprintf(line, room, "%9d    int%17lld", static_cast<int>(id), static_cast<long long>(std::trunc(value)));
  }
}

}  // namespace

void gettoken_(EngineWorkArea *wa, char *token) {
  std::memset(token, ' ', 32);
  int p = std::max(1, wa->input_cursor);
  int n = 0;
  while (p <= wa->input_length && wa->input_line[p - 1] != ' ') {
    if (n < 32) token[n++] = wa->input_line[p - 1];
    ++p;
  }
  wa->input_cursor = p;
}

void storeapiparam_(int32_t *heap, EngineWorkArea *wa, int id, int type, double value, int &status) {
  status = 0;
  EngineHeapLock lock;
  int k = 0;
  for (int i = 1; i <= wa->apiset_count && wa->apiset_block > 0; ++i) {
    double d = 0;
    _DGET(tvr_block(heap, wa, wa->apiset_block), 3 * i - 2, d);
    if (d == double(id)) {
      k = i;
      break;
    }
  }
  if (k == 0) {
    int want = 3 * (wa->apiset_count + 1);
    int count = want;
    int s = 0;
    int handle = wa->apiset_block;
    setblk_(6, count, heap, wa, handle, s);
    if (handle <= 0 || s != 0 || count < want) {
      // The store keeps its entries at their former size.
      if (handle > 0 && wa->apiset_count > 0) {
        int back = 3 * wa->apiset_count;
        setblk_(6, back, heap, wa, handle, s);
      } else if (handle > 0) {
        rlsblk_(wa, handle);
      }
      wa->apiset_block = handle;
      status = 1;
      return;
    }
    wa->apiset_block = handle;
    k = ++wa->apiset_count;
  }
  double *first = reinterpret_cast<double *>(tvr_block(heap, wa, wa->apiset_block));
  _DPUT(first, 3 * k - 2, double(id));
  _DPUT(first, 3 * k - 1, double(type));
  _DPUT(first, 3 * k, value);
  wa->apiset_changed = -1;
}

void clearapiparams_(EngineWorkArea *wa) {
  if (wa->apiset_count <= 0) return;
  rlsblk_(wa, wa->apiset_block);
  wa->apiset_count = 0;
  wa->apiset_changed = -1;
}

void dispapiparams_(int32_t *heap, EngineWorkArea *wa) {
  if (wa->apiset_count <= 0 || wa->apiset_block <= 0) return;
  std::FILE *unit = wa->console_stream;
  tvr_print(wa, unit, " Custom Varko API Parameter Settings:");
  blankl_(wa, unit, 1);
  tvr_print(wa, unit, "   Index    Type           Value");
  for (int i = 1; i <= wa->apiset_count; ++i) {
    double id = 0, type = 0, value = 0;
    {
      EngineHeapLock lock;
      const int32_t *first = tvr_block(heap, wa, wa->apiset_block);
      _DGET(first, 3 * i - 2, id);
      _DGET(first, 3 * i - 1, type);
      _DGET(first, 3 * i, value);
    }
    char line[96];
    entry_line(line, sizeof line, id, type, value);
    tvr_print(wa, unit, line);
  }
}

void setapicom_(int32_t *heap, EngineWorkArea *wa) {
  char token[33];
  token[32] = '\0';
  int id = 0;
  for (;;) {
    getrsp_(wa, "API Parameter ID? ", 9);
    if (response_empty(wa)) {
      dispapiparams_(heap, wa);
      blankl_(wa, wa->console_stream, 1);
      return;
    }
    int error = 0;
    double v = 0;
    int start = wa->input_cursor;
    getnum_(wa, error, v);
    if (error != 0) {
      wa->input_cursor = start;
      gettoken_(wa, token);
      if (std::memcmp(token, "DEFAULT ", 8) == 0) {
        clearapiparams_(wa);
        blankl_(wa, wa->console_stream, 1);
        tvr_print(wa, wa->console_stream, " Default Varko API parameter values restored.");
        blankl_(wa, wa->console_stream, 1);
        return;
      }
      errmsh_(heap, wa, 228);
      discard_line(wa);
      continue;
    }
    v = std::min(v, double(kTvrMaxInt));
    wa->MessageInt0 = static_cast<int>(std::trunc(v));
    if (wa->MessageInt0 > 0 && double(wa->MessageInt0) == v) {
      id = wa->MessageInt0;
      break;
    }
    errmsh_(heap, wa, 228);
    discard_line(wa);
  }
  int type = 0;
  for (;;) {
    getrsp_(wa, "Int or Double?", 7);
    if (response_empty(wa)) return;
    gettoken_(wa, token);
    if (token[0] == ' ') continue;
    if (std::memcmp(token, "INT ", 4) == 0) {
      type = 0;
      break;
    }
    if (std::memcmp(token, "DOUBLE ", 7) == 0) {
      type = 1;
      break;
    }
    errmsh_(heap, wa, 229);
    discard_line(wa);
  }
  double value = 0;
  for (;;) {
    getrsp_(wa, "Parameter value?", 8);
    if (response_empty(wa)) return;
    double v = 0;
    if (read_signed_number(wa, v) == 1) {
      errmsh_(heap, wa, 230);
      discard_line(wa);
      continue;
    }
    if (type == 1) {
      value = v;
      break;
    }
    v = std::max(-double(kTvrMaxInt), std::min(v, double(kTvrMaxInt)));
    if (v != std::trunc(v)) {
      errmsh_(heap, wa, 230);
      discard_line(wa);
      continue;
    }
    value = v;
    break;
  }
  int status = 0;
  storeapiparam_(heap, wa, id, type, value, status);
  if (status > 0) errmsh_(heap, wa, 0);
  blankl_(wa, wa->console_stream, 1);
  dispapiparams_(heap, wa);
  blankl_(wa, wa->console_stream, 1);
}

// ---- RANGE and BIP --------------------------------------------------------------

void dorange_(int32_t *heap, EngineWorkArea *wa) {
  if (wa->model_text_line_count < 1) {
    errmsh_(heap, wa, 5);
    return;
  }
  if (wa->row_count == 0 && wa->variable_count == 0) {
    errmsh_(heap, wa, 88);
    return;
  }
  if (wa->generated.integer_count > 0) {
    errmsh_(heap, wa, 121);
    return;
  }
  if (wa->generated.quadratic_nonzeros > 0) {
    errmsh_(heap, wa, 232);
    return;
  }
  if (wa->settings.DUALCO != 2) {
    errmsh_(heap, wa, 122);
    return;
  }
  int current = 0;
  tstopt_(heap, wa, current);
  if (!current) errmsh_(heap, wa, 92);
  range_(heap, wa);
}

void getbip_(int32_t *heap, EngineWorkArea *wa) {
  getrsp_(wa, "BIP Value?", 5);
  if (!response_empty(wa)) {
    int start = wa->input_cursor;
    double v = 0;
    if (read_signed_number(wa, v) == 0) {
      wa->settings.HURDLE_VALUE = v;
      wa->settings.HURDLE = 1;
      char value[48], line[96];
      tvr_format_g(value, sizeof value, wa->settings.HURDLE_VALUE, 20, 8);
      std::snprintf(line, sizeof line, " Bound on integer solution:%s", value);
      tvr_print(wa, wa->console_stream, line);
      blankl_(wa, wa->console_stream, 1);
      return;
    }
    int p = start;
    while (p <= wa->input_length && wa->input_line[p - 1] == ' ') ++p;
    if (wa->input_length - p + 1 == 4 && std::memcmp(wa->input_line + p - 1, "NONE", 4) == 0) {
      tvr_print(wa, wa->console_stream, " Bound on integer solution: NONE");
      blankl_(wa, wa->console_stream, 1);
      wa->settings.HURDLE = 0;
      return;
    }
  }
  errmsh_(heap, wa, 61);
  wa->input_length = 0;
}
