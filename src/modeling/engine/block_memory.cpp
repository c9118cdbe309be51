// Block memory manager: set-up, create, resize, release and compaction of
// the numbered blocks of the per-run heap, block copies, the MEM report,
// growth policies and C-memory blocks. The directory is a set of fixed arrays
// in the work area, so taking or returning a handle costs no allocation.
#include "modeling/engine/block_memory.h"

#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

const int glbl6_[12] = {64, 2147483640, 2, 1, 4, 2, 4, 4, 8, 8, 8, 260};

std::recursive_mutex &tvr_heap_mutex() {
  static std::recursive_mutex m;
  return m;
}

namespace {

constexpr int64_t kParallelCopyWords = 65536;

int element_size(int code) { return (code >= 1 && code <= 9) ? glbl6_[2 + code] : 0; }

// Length rule: rounds the count up to whole 8-byte units and returns the
// block length in heap words (always even, so every block starts on an
// 8-byte boundary).
int64_t apply_length_rule(int code, int &count) {
  int size = element_size(code);
  int per = 8 / size;
  int64_t n = count;
  if (per > 1) n = (n + per - 1) / per * per;
  if (n > kTvrMaxInt) n = kTvrMaxInt;
  count = static_cast<int>(n);
  int64_t words = (n * size + 3) / 4;
  return (words + 1) / 2 * 2;
}

[[noreturn]] void storage_fault(const char *text) { throw EngineStorageFault{text}; }

void note_low_water(EngineWorkArea *wa) {
  wa->lowest_free_words = std::min(wa->lowest_free_words, wa->free_words);
  stsmem_(wa->free_words, wa->heap_words);
}

// Address-chain links: take h out of the chain, or put it between p and k.
void unlink_block(EngineWorkArea *wa, int h) {
  int pv = wa->blk_prev[h], nx = wa->blk_next[h];
  wa->blk_next[pv] = nx;
  wa->blk_prev[nx] = pv;
}

void link_between(EngineWorkArea *wa, int h, int p, int k) {
  wa->blk_next[p] = h;
  wa->blk_prev[h] = p;
  wa->blk_next[h] = k;
  wa->blk_prev[k] = h;
}

bool is_live(const EngineWorkArea *wa, int h) {
  return h >= 3 && h <= wa->handle_limit && wa->blk_start[h] > 0;
}

}  // namespace

void intmem_(int32_t *heap, EngineWorkArea *wa) {
  EngineHeapLock lock;
  freesort_(heap, wa);
  wa->heap_words &= ~int64_t(1);
  int limit = wa->handle_limit;
  wa->blk_start[1] = 1;
  wa->blk_length[1] = 0;
  wa->blk_prev[1] = 0;
  wa->blk_next[1] = 2;
  wa->blk_start[2] = wa->heap_words + 1;
  wa->blk_length[2] = 0;
  wa->blk_prev[2] = 1;
  wa->blk_next[2] = 0;
  wa->first_handle = 1;
  for (int j = 3; j <= limit; ++j) {
    wa->blk_start[j] = 0;
    wa->blk_length[j] = 0;
    wa->blk_next[j] = j + 1;
    wa->blk_prev[j] = j - 1;
  }
  if (limit >= 3) {
    wa->blk_next[limit] = 0;
    wa->blk_prev[3] = 0;
    wa->free_handle_head = 3;
  } else {
    wa->free_handle_head = 0;
  }
  wa->free_handles = wa->lowest_free_handles = std::max(0, limit - 2);
  wa->free_words = wa->lowest_free_words = wa->heap_words;
  wa->blk_length[0] = 0;
  wa->compactions = 0;
  wa->blocks_moved = 0;
  wa->compact_flag = 1;
  // No handle of an earlier heap may survive in the model state.
  wa->model_text_line_count = 0;
  wa->model_text_block = 0;
  wa->model_text_line_block = 0;
  wa->model_text_length = 0;
  wa->model_text_line_capacity = 0;
  wa->set_count = 0;
  wa->attribute_count = 0;
  wa->variable_count = 0;
  wa->row_count = 0;
  wa->compiled_flag = 0;
  wa->generated_flag = 0;
  wa->generated = GeneratedModel{};
  wa->gen = GeneratorState{};
  wa->apiset_block = 0;
  wa->apiset_count = 0;
  tvr_forget_model_storage(wa);
  // The compiler's own blocks (saved model text, title, procedure code, ...)
  // lay in the earlier heap too.
  wa->compile = CompileState{};
  wa->solution_text_block = wa->solution_text_length = wa->solution_stored = 0;
  for (int s = 1; s <= kTvrIncludeSlots; ++s) wa->include_buffer[s] = 0;
}

void getblk_(int code, int &count, int32_t *heap, EngineWorkArea *wa, int &handle, int &status) {
  EngineHeapLock lock;
  if (element_size(code) == 0 || wa->free_words * 4 < 8) {
    status = 2;
    handle = 0;
    count = 0;
    return;
  }
  if (wa->free_handle_head == 0) {
    status = 3;
    handle = 0;
    count = 0;
    return;
  }
  int h = wa->free_handle_head;
  wa->free_handle_head = wa->blk_next[h];
  if (wa->free_handle_head) wa->blk_prev[wa->free_handle_head] = 0;
  wa->free_handles--;
  wa->lowest_free_handles = std::min(wa->lowest_free_handles, wa->free_handles);
  status = 0;
  int64_t w = apply_length_rule(code, count);
  for (;;) {
    if (w > wa->free_words) {
      cmpact_(heap, wa);
      status = 1;
      count = static_cast<int>(std::min<int64_t>((wa->free_words * 4) / 8 * 8 / element_size(code), kTvrMaxInt));
      w = apply_length_rule(code, count);
      if (w > wa->free_words) {  // only for odd record sizes: give one element less
        count = static_cast<int>(wa->free_words * 4 / element_size(code));
        w = int64_t(count) * element_size(code) / 4 / 2 * 2;
      }
    }
    // First fit from the bottom of the heap.
    int p = 1;
    while (p != 2) {
      int k = wa->blk_next[p];
      int64_t end = wa->blk_start[p] + wa->blk_length[p];
      if (wa->blk_start[k] - end >= w) {
        wa->blk_start[h] = end;
        wa->blk_length[h] = w;
        link_between(wa, h, p, k);
        wa->free_words -= w;
        handle = h;
        note_low_water(wa);
        return;
      }
      p = k;
    }
    // After a compaction all free words lie in one gap below the top sentinel.
    cmpact_(heap, wa);
  }
}

void setblk_(int code, int &count, int32_t *heap, EngineWorkArea *wa, int &handle, int &status) {
  EngineHeapLock lock;
  if (count <= 0) {
    rlsblk_(wa, handle);
    status = 0;
    return;
  }
  if (handle <= 0) {
    int wanted = count;
    getblk_(code, count, heap, wa, handle, status);
    if (status == 2 || status == 3) {
      count = wanted;
      handle = 0;
    }
    return;
  }
  int h = handle;
  if (!is_live(wa, h)) storage_fault("SETBLK");
  if (element_size(code) == 0) {
    status = 2;
    return;
  }
  int64_t w = apply_length_rule(code, count);
  int64_t len = wa->blk_length[h];
  int64_t d = w - len;
  status = 0;
  if (d < 0) {
    wa->blk_length[h] = w;
    wa->free_words -= d;
    if (wa->blk_next[h] != 2) wa->compact_flag = 0;
  } else if (d == 0) {
    // nothing changes
  } else if (wa->blk_start[wa->blk_next[h]] - wa->blk_start[h] >= w) {
    wa->blk_length[h] = w;
    wa->free_words -= d;
  } else {
    // Relocation into a gap strictly longer than the new length, searching
    // from the top of the heap.
    bool moved = false;
    int i = 2;
    for (;;) {
      int j = wa->blk_prev[i];
      if (j == 0) break;
      if (wa->blk_start[i] - wa->blk_start[j] - wa->blk_length[j] > w) {
        int64_t dest = wa->blk_start[j] + wa->blk_length[j];
        movblk_(heap, wa, dest, wa->blk_start[h], len);
        wa->blocks_moved++;
        wa->blk_length[0] += len;
        if (wa->blk_prev[h] != j) {
          unlink_block(wa, h);
          link_between(wa, h, j, i);
        }
        wa->blk_start[h] = dest;
        wa->blk_length[h] = w;
        wa->free_words -= d;
        wa->compact_flag = 0;
        moved = true;
        break;
      }
      i = j;
    }
    if (!moved) {
      cmpact_(heap, wa);
      if (wa->free_words == 0) {
        status = 2;
        count = static_cast<int>(std::min<int64_t>(len * 4 / element_size(code), kTvrMaxInt));
      } else {
        int64_t g = d;
        int64_t newlen = w;
        if (d > wa->free_words) {
          g = wa->free_words;
          newlen = len + g;
          status = 1;
          count = static_cast<int>(std::min<int64_t>(newlen * 4 / element_size(code), kTvrMaxInt));
        }
        int nx = wa->blk_next[h];
        if (nx != 2) {
          int top = wa->blk_prev[2];
          int64_t last = wa->blk_start[top] + wa->blk_length[top] - 1;
          int64_t n = last - wa->blk_start[nx] + 1;
          if (n > 0) movbdn_(heap, last + g, last, n);
          wa->blk_length[0] += std::max<int64_t>(n, 0);
          for (int k = nx; k != 2; k = wa->blk_next[k]) {
            wa->blk_start[k] += g;
            wa->blocks_moved++;
          }
        }
        wa->blk_length[h] = newlen;
        wa->free_words -= g;
      }
    }
  }
  note_low_water(wa);
}

void rlsblk_(EngineWorkArea *wa, int &handle) {
  if (handle <= 0) return;
  EngineHeapLock lock;
  int h = handle;
  if (!is_live(wa, h)) storage_fault("RLSBLK");
  if (!(wa->compact_flag == 1 && wa->blk_next[h] == 2)) wa->compact_flag = 0;
  wa->free_words += wa->blk_length[h];
  wa->blk_length[h] = 0;
  wa->blk_start[h] = 0;
  unlink_block(wa, h);
  wa->blk_next[h] = wa->free_handle_head;
  if (wa->free_handle_head) wa->blk_prev[wa->free_handle_head] = h;
  wa->free_handle_head = h;
  wa->blk_prev[h] = 0;
  handle = 0;
  wa->free_handles++;
  stsmem_(wa->free_words, wa->heap_words);
}

void cmpact_(int32_t *heap, EngineWorkArea *wa) {
  EngineHeapLock lock;
  if (wa->compact_flag == 1) return;
  wa->compactions++;
  int64_t p = 0;
  for (int k = wa->first_handle; k != 2; k = wa->blk_next[k]) {
    if (wa->blk_start[k] != p + 1) {
      movblk_(heap, wa, p + 1, wa->blk_start[k], wa->blk_length[k]);
      wa->blocks_moved++;
      wa->blk_length[0] += wa->blk_length[k];
      wa->blk_start[k] = p + 1;
    }
    p += wa->blk_length[k];
  }
  wa->compact_flag = 1;
}

void movblk_(int32_t *heap, EngineWorkArea *wa, int64_t to, int64_t from, int64_t count) {
  if (count <= 0 || to == from) return;
  bool overlap = (to < from && from < to + count) || (to >= from && to < from + count);
  // Small copies run on the calling thread: starting a team costs more than
  // it saves below a few hundred kilobytes.
  int threads = (overlap || count < kParallelCopyWords) ? 1 : getuserthreadlimit_(wa);
  char *base = reinterpret_cast<char *>(heap);
  int64_t units = count / 2;
  // Each unit moves two words; on one thread the copy ascends, which is safe
  // for the moves downwards that compaction and relocation make.
#pragma omp parallel for num_threads(threads) schedule(static) if (threads > 1)
  for (int64_t i = 0; i < units; ++i) {
    std::memcpy(base + (to - 1 + 2 * i) * 4, base + (from - 1 + 2 * i) * 4, 8);
  }
  if (count % 2) heap[to - 1 + count - 1] = heap[from - 1 + count - 1];
}

void movbdn_(int32_t *heap, int64_t to, int64_t from, int64_t count) {
  for (int64_t i = 0; i < count; ++i) heap[to - i - 1] = heap[from - i - 1];
}

void cloneb_(int32_t *heap, EngineWorkArea *wa, int source, int &dest, int &status) {
  status = 0;
  if (source == 0) return;
  EngineHeapLock lock;
  int n = static_cast<int>(wa->blk_length[source]);
  int st = 0;
  setblk_(2, n, heap, wa, dest, st);
  if (st > 0) {
    rlsblk_(wa, dest);
    status = 1;
    return;
  }
  if (n > 0) std::memmove(tvr_block(heap, wa, dest), tvr_block(heap, wa, source), size_t(wa->blk_length[source]) * 4);
}

int compb_(int32_t *heap, EngineWorkArea *wa, int h1, int h2) {
  if (h1 == 0 || h2 == 0) return 0;
  EngineHeapLock lock;
  if (wa->blk_length[h1] != wa->blk_length[h2]) return 0;
  return std::memcmp(tvr_block(heap, wa, h1), tvr_block(heap, wa, h2), size_t(wa->blk_length[h1]) * 4) == 0
             ? kTvrTrue
             : 0;
}

int blocksize_(const EngineWorkArea *wa, int handle) {
  if (handle < 1 || handle > wa->handle_limit) return 0;
  return static_cast<int>(wa->blk_length[handle]);
}

void mem_(EngineWorkArea *wa) {
  int64_t hw, lfw, fw, moved, topfree;
  int limit, lfh, fh, blocks, comps;
  {
    EngineHeapLock lock;
    hw = wa->heap_words;
    lfw = wa->lowest_free_words;
    fw = wa->free_words;
    moved = wa->blk_length[0];
    limit = wa->handle_limit;
    lfh = wa->lowest_free_handles;
    fh = wa->free_handles;
    blocks = wa->blocks_moved;
    comps = wa->compactions;
    int t = wa->blk_prev[2];
    topfree = hw - wa->blk_start[t] - wa->blk_length[t];
  }
  double ratio = fw < 1 ? 0.0 : 1.0 - double(topfree) / double(fw);
  char line[128];
  FILE *out = wa->output_stream;
  auto put = [&](const char *fmt, const char *label, long long v) {
    std::snprintf(line, sizeof line, fmt, label, v);
    lprint_(wa, out, line, static_cast<int>(std::strlen(line)));
  };
  blankl_(wa, out, 1);
  put("%-30s%16lld", "  Total generator memory", (long long)(hw * 4));
  put("%-30s%16lld", "  Peak generator memory usage", (long long)((hw - lfw) * 4));
  put("%-32s%14lld", "  Current generator memory usage", (long long)((hw - fw) * 4));
  blankl_(wa, out, 1);
  put("%-22s%24lld", "  Total handles", limit);
  put("%-22s%24lld", "  Peak handle usage", limit - lfh);
  put("%-22s%24lld", "  Current handle usage", limit - fh);
  blankl_(wa, out, 1);
  put("%-22s%24lld", "  Total bytes moved", (long long)(moved * 4));
  put("%-22s%24lld", "  Total blocks moved", blocks);
  put("%-22s%24lld", "  Total heap compacts", comps);
  blankl_(wa, out, 1);
  std::snprintf(line, sizeof line, "%-32s%14.3f", "  Fragmentation ratio", ratio);
  lprint_(wa, out, line, static_cast<int>(std::strlen(line)));
  blankl_(wa, out, 1);
}

void dumpmem_(EngineWorkArea *wa) {
  EngineHeapLock lock;
  char line[96];
  for (int k = wa->first_handle;; k = wa->blk_next[k]) {
    std::snprintf(line, sizeof line, " BLOCK: %d SIZE: %lld", k, (long long)wa->blk_length[k]);
    lprint_(wa, wa->output_stream, line, static_cast<int>(std::strlen(line)));
    if (k == 2 || k == 0) break;
  }
}

int ldoub_(int &size, int need) {
  const int64_t m = 2147483640 / 16;
  int64_t old = size, sum = int64_t(size) + need, next;
  if (sum < m) {
    next = 2 * sum;
  } else {
    next = std::min<int64_t>(std::max(old + m, sum), 2147483640);
  }
  next = std::min<int64_t>(next, 2147483640);
  size = static_cast<int>(next);
  return next - old >= need ? kTvrTrue : 0;
}

void idoub_(int &size) { size = size > 1073741820 ? 2147483640 : 2 * size; }

int _FVQMALLOC(void *&ptr, int64_t bytes) {
  if (bytes <= 0) bytes = 8;
  if (!ptr) {
    void *p = std::malloc(size_t(bytes));
    if (!p) return 1;
    ptr = p;
    return 0;
  }
  void *p = std::realloc(ptr, size_t(bytes));
  if (!p) return 1;
  ptr = p;
  return 0;
}

void _FVQFREE(void *&ptr) { std::free(ptr); }

void setblkcm_(int code, int &count, void *&ptr, int &status) {
  int size = element_size(code);
  int64_t n = std::max(0, count);
  n = (n + 31) / 32 * 32;
  int64_t bytes = std::max<int64_t>(8, n * (size ? size : 1));
  if (size == 0 || _FVQMALLOC(ptr, bytes) != 0) {
    status = 1;
    count = 0;
    return;
  }
  status = 0;
  count = static_cast<int>(std::min<int64_t>(n, kTvrMaxInt));
}

void rlsblkcm_(void *&ptr) {
  if (ptr) {
    _FVQFREE(ptr);
    ptr = nullptr;
  }
}
