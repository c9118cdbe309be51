// Plain-array access to the values of one attribute, and the heap-text and
// block tools the links share: the variables of element r of attribute A of
// set S lie at the set's first slot + (A - first attribute of S) + (r - 1) x
// (attributes of S).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/model_storage.h"
#include "modeling/solve/links/links.h"
#include "modeling/solve/links/text_links.h"

namespace {

constexpr int kTextLimit = 800;
constexpr int kDoubleCode = 6;

int attribute_set(const TvrStore &st, int attribute) {
  const EngineWorkArea *wa = st.wa;
  if (attribute < 1 || attribute > wa->attr_names.count || wa->attr_set_block <= 0) return 0;
  int s = st.get(wa->attr_set_block, attribute);
  return s >= 1 && s <= wa->set_count ? s : 0;
}

}  // namespace

void strfrmhp_(int32_t *heap, EngineWorkArea *wa, int block, int start, char *buffer, int &length) {
  const std::string text = tvr_heap_text(heap, wa, block, start, kTextLimit - 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  length = int(text.size());
}

void transpose_(int32_t *heap, EngineWorkArea *wa, int &block, int p, int q, int &result) {
  result = 0;
  if (p <= 1 || q <= 1 || block <= 0) return;
  EngineHeapLock lock;
  int64_t n64 = int64_t(p) * q;
  int handle = 0, status = 0, count = int(std::min<int64_t>(n64, kTvrMaxInt));
  if (n64 > kTvrMaxInt) {
    result = 1;
    return;
  }
  setblk_(kDoubleCode, count, heap, wa, handle, status);
  if (status != 0 || handle <= 0) {
    rlsblk_(wa, handle);
    result = 1;
    return;
  }
  const double *from = reinterpret_cast<const double *>(tvr_block(heap, wa, block));
  std::vector<double> values(from, from + n64);
  transpose_(values, p, q);
  std::memcpy(tvr_block(heap, wa, handle), values.data(), size_t(n64) * sizeof(double));
  rlsblk_(wa, block);
  block = handle;
}
