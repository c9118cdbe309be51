// Weak stand-ins for the link entry points that other parts of the data
// links provide: the export writer's object tables, host memory, the
// spreadsheet, database and R back ends. Each answers the failure its caller
// maps to the link's "not available" error; the real routines replace them.
#include <algorithm>
#include <cstring>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/model_storage.h"
#include "modeling/solve/links/backend_links.h"
#include "modeling/solve/links/text_links.h"

#define TVR_WEAK __attribute__((weak))

TVR_WEAK int textwriteobjects_(int32_t *, EngineWorkArea *, const std::string &, char, const int *, int) {
  return 6;
}
TVR_WEAK void pointerread_(int32_t *, EngineWorkArea *, const double *, const int *, const int *, int, int,
                           int &result) {
  result = 1;
}
TVR_WEAK void pointerwrite_(int32_t *, EngineWorkArea *, const double *, const int *, int, int, int &valueCount,
                            int &result) {
  valueCount = 0;
  result = 1;
}
TVR_WEAK void excelread_(int32_t *, EngineWorkArea *, const int *, const int *, int, int, int, int &status) {
  status = 6;
}
TVR_WEAK void excelwrite_(int32_t *, EngineWorkArea *, const int *, const int *, int, int, const int *,
                          int &status) {
  status = 16;
}
TVR_WEAK void odbcread_(int32_t *, EngineWorkArea *, const int *, const int *, int, int, int, int &status) {
  status = 3;
}
TVR_WEAK void odbcwrite_(int32_t *, EngineWorkArea *, const int *, const int *, int, int, const int *,
                         int &status) {
  status = 4;
}
TVR_WEAK int initr_(EngineWorkArea *wa) {
  if (wa->r_link_handle != 0) return 0;
  wa->r_link_handle = 0;
  wa->r_link_context = 0;
  return 7;
}
TVR_WEAK int _RTEVROQUERY(int64_t &, int64_t &, const char *) { return 7; }
TVR_WEAK void rread_(int32_t *, EngineWorkArea *, int, int, int, int, int, const char *, int, int &result) {
  result = 7;
}
TVR_WEAK void rwrite_(int32_t *, EngineWorkArea *, const int *, const int *, int, int, int &result) { result = 5; }
// Stand-ins for the storing services the links share with the text and
// pointer links (set members from a list of names, values into an attribute
// or a scalar), whose own module is built elsewhere. Each is weak: the
// module's definition replaces it. They store under the same rules.



TVR_WEAK void loadset_(int32_t *heap, EngineWorkArea *wa, int s, int nameBlock, int first, int count,
                          int &result) {
  std::vector<char> names;
  if (count > 0) {
    EngineHeapLock lock;
    const char *b = reinterpret_cast<const char *>(tvr_block(heap, wa, nameBlock)) +
                    int64_t(first - 1) * kTvrNameLength;
    names.assign(b, b + int64_t(count) * kTvrNameLength);
  }
  result = tvr_link_define_set(heap, wa, s, names.data(), count);
}

TVR_WEAK void loadattr_(int32_t *heap, EngineWorkArea *wa, int object, int single, const double *values,
                           int mode, int &result) {
  result = 0;
  if (single) {
    result = tvr_link_store_value(heap, wa, object, values[0], mode);
    return;
  }
  int s = 0, v = 0, step = 0;
  if (!tvr_link_attr_layout(heap, wa, object, s, v, step)) return;
  int m = getsetlength_(heap, wa, s);
  for (int k = 0; k < m && result == 0; ++k, v += step) result = tvr_link_store_value(heap, wa, v, values[k], mode);
}
