// Opcode names of instruction code as they appear in text: both conversions
// are derived from the one code table of the instruction codes.
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "clib/io/mpi_format.h"
#include "clib/nlp/instruction_codes.h"

int str2code(const char *name) {
  if (!name || !*name) return -1;
  // Built once from the code table; a function-local static is thread-safe.
  static const std::unordered_map<std::string, int> byName = [] {
    std::unordered_map<std::string, int> m;
    for (int c = EP_FIRST_CODE; c <= EP_LAST_CODE; ++c) {
      const char *n = ep_code_name(c);
      if (*n) m.emplace(n, c);
    }
    m.emplace("EP_PUSH_SVAR", EP_PUSH_SPAR);
    return m;
  }();
  auto it = byName.find(name);
  return it == byName.end() ? -1 : it->second;
}

void code2str(int code, char *out) {
  if (!out) return;
  const char *n = ep_code_name(code);
  // Every name fits the caller's 14 bytes; the copy is bounded all the same.
  std::snprintf(out, 14, "%s", n);
}

bool mpi_needs_operand(int code) {
  const EpCodeInfo *e = ep_info(code);
  return e && e->layout != LY_SINGLE;
}
