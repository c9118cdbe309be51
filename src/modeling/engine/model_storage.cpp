// Release of compiled and generated model data and the name services that
// the run driver and the host hooks call. No model tables exist yet, so the
// release clears the model counters and a name lookup finds nothing.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"

void rlscompandgen_(int32_t *, EngineWorkArea *wa) {
  wa->compiled_flag = 0;
  wa->generated_flag = 0;
  wa->set_count = 0;
  wa->attribute_count = 0;
  wa->variable_count = 0;
  wa->row_count = 0;
}

void freesort_(int32_t *, EngineWorkArea *) {}

int fixaname_(char *name, int &length, int digitFlag, int &unchanged) {
  int n = length;
  int start = 0;
  while (start < n && name[start] == ' ') ++start;
  std::memmove(name, name + start, size_t(n - start));
  n -= start;
  if (n > kTvrNameLength) n = kTvrNameLength;
  unchanged = kTvrTrue;
  for (int i = 0; i < n; ++i) {
    char c = name[i];
    char u = kshift_(c);
    bool ok = (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
    if (!ok) u = '_';
    if (u != c) unchanged = 0;
    name[i] = u;
  }
  if (digitFlag && n > 0 && name[0] >= '0' && name[0] <= '9') {
    if (n == kTvrNameLength) n = kTvrNameLength - 1;
    std::memmove(name + 1, name, size_t(n));
    name[0] = '_';
    ++n;
    unchanged = 0;
  }
  length = n;
  return n > 0 ? kTvrTrue : 0;
}

void fndnmm_(int32_t *, EngineWorkArea *, const char *, int &kind, int &number) {
  kind = 0;
  number = 0;
}

void vdx2nh_(int32_t *, EngineWorkArea *, int index, char *text, int &length) {
  // Without the model's name tables every variable has the generated name
  // of a column beyond the model's own.
  char buf[32];
  int n = std::snprintf(buf, sizeof buf, "_C%d", index);
  int room = length;
  std::memset(text, ' ', size_t(std::max(0, room)));
  n = std::min(n, room);
  std::memcpy(text, buf, size_t(std::max(0, n)));
  length = std::max(0, n);
}
