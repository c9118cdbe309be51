// Host memory pointer links: the copy primitives over the pointers a host
// registered with VQsetPointerTvr, addressed by their 1-based position. The
// transfers built on them (reads and writes of model objects) live in
// links/pointer_transfer.cpp.
#include <algorithm>
#include <cstring>

#include "modeling/api/engine_env.h"
#include "modeling/engine/neighbours.h"

namespace {

// 0 when pointer k may be used, 1 when k lies outside 1 to the count. A
// list that never received a pointer is the same error: a transfer through
// it would report success and move nothing.
int check_pointer(EngineEnv **slot, int k) {
  EngineEnv *env = slot ? *slot : nullptr;
  if (!env || env->pointer_count == 0 || !env->pointers) return 1;
  if (k < 1 || k > env->pointer_count) return 1;
  return env->pointers[k - 1] ? 0 : 1;
}

}  // namespace

int putptrvals_(EngineEnv **slot, int k, int n, const double *values) {
  int c = check_pointer(slot, k);
  if (c) return 1;
  if (n > 0) std::memcpy((*slot)->pointers[k - 1], values, size_t(n) * sizeof(double));
  tvr_clearfp();
  return 0;
}

int putptrset_(EngineEnv **slot, int k, int n, const char *bytes) {
  int c = check_pointer(slot, k);
  if (c) return 1;
  if (n > 0) std::memcpy((*slot)->pointers[k - 1], bytes, size_t(n));
  return 0;
}

int getptrvals_(EngineEnv **slot, int k, int n, double *values) {
  int c = check_pointer(slot, k);
  if (c) return 1;
  if (n > 0) std::memcpy(values, (*slot)->pointers[k - 1], size_t(n) * sizeof(double));
  tvr_clearfp();
  return 0;
}

int getptrnames_(EngineEnv **slot, int k, int maxCount, int nameLength, char *names, int &stored, int &found) {
  stored = found = 0;
  int c = check_pointer(slot, k);
  if (c) return 1;
  const char *p = reinterpret_cast<const char *>((*slot)->pointers[k - 1]);
  while (*p) {
    char name[256];
    int len = 0;
    while (*p && *p != '\r' && *p != '\n') {
      if (*p != ' ' && len < int(sizeof name)) name[len++] = *p;
      ++p;
    }
    while (*p == '\r' || *p == '\n') ++p;
    if (len == 0) continue;
    ++found;
    if (stored < maxCount) {
      char *e = names + int64_t(stored) * nameLength;
      std::memset(e, ' ', size_t(nameLength));
      std::memcpy(e, name, size_t(std::min(len, nameLength)));
      ++stored;
    }
  }
  return 0;
}

void clrdbs_(char *text, int &length, int capacity) {
  std::memset(text, ' ', size_t(capacity));
  length = 0;
}
