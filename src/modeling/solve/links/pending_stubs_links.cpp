// Stand-ins for the storing services the links share with the text and
// pointer links (set members from a list of names, values into an attribute
// or a scalar), whose own module is built elsewhere. Each is weak: the
// module's definition replaces it. They store under the same rules.
#include <algorithm>
#include <cstring>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/model_storage.h"
#include "modeling/solve/links/backend_links.h"

#define TVR_PENDING __attribute__((weak))

TVR_PENDING void loadset_(int32_t *heap, EngineWorkArea *wa, int s, int nameBlock, int first, int count,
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

TVR_PENDING void loadattr_(int32_t *heap, EngineWorkArea *wa, int object, int single, const double *values,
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
